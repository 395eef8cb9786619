#include "billing/vypocet.h"

#include "billing/porce.h"
#include "billing/pravidla.h"
#include "billing/ulohy.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/daycodes.h"
#include "platform/clock.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace billing {

ChybaVypoctu::ChybaVypoctu(const QString &zprava) : std::runtime_error(zprava.toStdString()), m_zprava(zprava) {}

VypocetObsazen::VypocetObsazen() : ChybaVypoctu(ZamekVypoctu::zpravaObsazeno()) {}

Ulohy vychoziUlohy()
{
    Ulohy u;
    u.PocetPorciDni = PocetPorciDni;
    u.Neplatici = ulohy::Neplatici;
    u.SmazTypPlatby = ulohy::SmazTypPlatby;
    u.Karta = ulohy::Karta;
    u.VyberJrZ = ulohy::VyberJrZ;
    u.Sumarne = ulohy::Sumarne;
    u.Sporoziro = ulohy::Sporoziro;
    u.Slozenky = ulohy::Slozenky;
    u.Hotove = ulohy::Hotove;
    u.Banky = ulohy::Banky;
    u.Faktury = ulohy::Faktury;
    u.smazZaNula = ulohy::smazZaNula;
    u.smazOstaCen = ulohy::smazOstaCen;
    u.pravPlatby = ulohy::pravPlatby;
    return u;
}

namespace {

void kontrolujMesic(int mesic)
{
    if (mesic < 1 || mesic > 12)
        throw ChybaVypoctu(QStringLiteral("Měsíc výpočtu musí být 1 až 12 (zadáno %1).").arg(mesic));
}

QString cisla(const QList<int> &seznam)
{
    QStringList s;
    for (int n : seznam)
        s << QString::number(n);
    return s.join(QLatin1Char(','));
}

// Quoted order codes that the rule counts at one VAT rate.
QString kodySazby(core::SazbaDph sazba)
{
    QStringList kody;
    for (char ch = '!'; ch <= '~'; ++ch) {
        if (core::sazbaDph(QString(QLatin1Char(ch))) == sazba)
            kody << QStringLiteral("'%1'").arg(QLatin1Char(ch));
    }
    return kody.join(QLatin1Char(','));
}

}  // namespace

Vypocet::Vypocet(common::ProgramContext &ctx, ParametryVypoctu &p, Ulohy ulohy, Prubeh &prubeh,
                 PracovniSoubor *dbf)
    : m_ctx(ctx), m_p(p), m_ulohy(std::move(ulohy)), m_prubeh(prubeh), m_dbf(dbf)
{
}

db::Connection &Vypocet::conn()
{
    if (!m_ctx.ZConnection1)
        throw ChybaVypoctu(QStringLiteral("Databáze není připojena."));
    return *m_ctx.ZConnection1;
}

void Vypocet::prikaz(const QString &sql)
{
    conn().exec(sql);
    ++m_prikazu;
}

void Vypocet::skript(const QStringList &prikazy)
{
    QStringList soubor{QStringLiteral("START TRANSACTION;")};
    for (const QString &p : prikazy)
        soubor << p + QLatin1Char(';');
    soubor << QStringLiteral("commit;");
    platform::writeTextLines(platform::WinPath(QStringLiteral("a.txt")), soubor);

    db::ScriptRunner runner(conn());
    runner.setScript(soubor.mid(1, soubor.size() - 2).join(QLatin1Char('\n')));
    runner.execute(true);
    m_prikazu += runner.statementCount();
}

void Vypocet::vytvorPomD(const QString &select, const QString &index)
{
    prikaz(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS pomD"));
    prikaz(QStringLiteral("CREATE TEMPORARY TABLE pomD ")
           + (index.isEmpty() ? QString() : QStringLiteral("(INDEX (%1)) ").arg(db::Name(index).text)) + select);
}

int Vypocet::dnyVMesici(int mesic)
{
    kontrolujMesic(mesic);
    db::Query q(conn());
    q.addSql(QStringLiteral("select ? from dni where srok=?"), db::Name(QStringLiteral("m%1").arg(mesic)), m_ctx.srok);
    q.open();
    ++m_prikazu;
    if (q.isEmpty())
        throw ChybaVypoctu(QStringLiteral("Školní rok %1 nemá kalendář (řádek tabulky dni). Doplňte ho a výpočet spusťte znovu.")
                               .arg(m_ctx.srok));
    return int(q.field(0).asInteger());
}

int Vypocet::jakdph()
{
    db::Query q(conn());
    q.addSql(QStringLiteral("select jakdph from dni where srok=?"), m_ctx.srok);
    q.open();
    ++m_prikazu;
    return q.isEmpty() ? 0 : int(q.field(0).asInteger());
}

std::optional<QString> Vypocet::podminkaTrid()
{
    const std::optional<QStringList> tridy = tridyFiltru(m_p.filtrTrid);
    if (!tridy)
        return std::nullopt;
    if (tridy->isEmpty())
        return QStringLiteral("0=1");
    return db::sql(conn(), QStringLiteral("trida IN (?)"), *tridy);
}

void Vypocet::PocetPorci()
{
    const int m = m_p.mesicVypoctu;
    m_prubeh.hlavni(10, 1);
    const int dnu = m_p.rezim < rvPrehledTridy ? dnyVMesici(m) : 0;
    const std::optional<QString> tridy = podminkaTrid();
    const QString filtr = tridy ? db::sql(conn(), QStringLiteral(" and j.id IN (select id from zaci where srok=? and "), m_ctx.srok)
                                      + *tridy + QLatin1Char(')')
                                : QString();

    // Month rows: every row of the month that passes the filter, cancelled months included;
    // only kind 1 keeps its regular payment, and a cancelled month has no serving days.
    m_prubeh.hlavni(10, 3);
    {
        db::Transaction t(conn());
        prikaz(db::sql(conn(),
                       QStringLiteral("INSERT into disketa (id,mesic,rok,sazba,jidlo,zrusen,datum,pzal,celkem)"
                                      " select j.id,j.mesic,j.rok,j.sazba,j.jidlo,j.zrusen,?,j.pzal,? from jidlo j"
                                      " where j.srok=? and j.mesic=?"),
                       platform::Clock::now(), dnu, m_ctx.srok, m)
               + filtr);
        prikaz(QStringLiteral("UPDATE disketa SET pzal=0 where jidlo<>1"));
        prikaz(QStringLiteral("UPDATE disketa SET celkem=0 where zrusen<>''"));
        t.commit();
    }

    // Day counts of the rows whose month is not cancelled as a whole, one statement for all:
    // any cancellation code counts (serving day or not); mode 150 counts the issued days by
    // VAT rate, mode 300 builds the day string.
    m_prubeh.hlavni(10, 5);
    QStringList odhlasky, snizena, zakladni, znaky;
    const QString kodySnizene = kodySazby(core::SazbaDph::Snizena);
    const QString kodyZakladni = kodySazby(core::SazbaDph::Zakladni);
    for (int den = 1; den <= 31; ++den) {
        const QString c = QStringLiteral("j.") + db::Name(core::sloupecOdhlasky(den)).text;
        const QString o = QStringLiteral("j.") + db::Name(core::sloupecObjednavky(den)).text;
        odhlasky << QStringLiteral("(%1<>'')").arg(c);
        snizena << QStringLiteral("(BINARY %1 IN (%2))").arg(o, kodySnizene);
        zakladni << QStringLiteral("(BINARY %1 IN (%2))").arg(o, kodyZakladni);
        if (m_p.rozdelit == 2)
            znaky << QStringLiteral("IF(%1<>'',%1,IF(%2<>'',%2,'-'))").arg(c, o);
        else
            znaky << QStringLiteral("IF(%1<>'',%1,'-')").arg(c);
    }
    QString set = QStringLiteral("d.odhlasek=") + odhlasky.join(QLatin1Char('+'));
    if (m_p.rezim == rvVykazDPH)
        set += QStringLiteral(",d.dni9=") + snizena.join(QLatin1Char('+')) + QStringLiteral(",d.dni19=")
            + zakladni.join(QLatin1Char('+'));
    if (m_p.rezim == rvPrehledTridy)
        set += QStringLiteral(",d.dni=CONCAT(") + znaky.join(QLatin1Char(',')) + QLatin1Char(')');
    skript({db::sql(conn(),
                    QStringLiteral("UPDATE disketa d JOIN jidlo j ON j.srok=? and j.mesic=? and j.id=d.id and j.jidlo=d.jidlo"),
                    m_ctx.srok, m)
            + QStringLiteral(" SET ") + set + QStringLiteral(" where j.zrusen=''")});

    // Amounts; the server applies the assignments left to right, so kcpocet uses the new pocet.
    m_prubeh.hlavni(10, 8);
    skript({QStringLiteral("UPDATE disketa SET kccelkem=celkem*sazba,pocet=celkem-odhlasek,kcodhlasek=odhlasek*sazba,"
                           "kcpocet=pocet*sazba")});
    m_prubeh.hlavni(10, 10);
}

void Vypocet::DosadJmeno()
{
    m_prubeh.hlavni(10, 1);
    const int jak = jakdph();
    const int r = m_p.rezim;
    db::Transaction t(conn());
    if (r == rvSeznamJRZ)
        prikaz(QStringLiteral("delete from disketa where jidlo<>1"));
    vytvorPomD(db::sql(conn(), QStringLiteral("select * from zaci where srok=?"), m_ctx.srok), QStringLiteral("id"));
    m_prubeh.hlavni(10, 3);

    // The diner's data; a row without a diner of the school year keeps empty data.
    prikaz(QStringLiteral("UPDATE disketa d, pomD z SET d.jmeno=z.jmeno,d.ulice=z.ulice,d.psc=z.psc,d.mesto=z.mesto,"
                          "d.cislo_zaka=z.cislo_zaka,d.trida=z.trida,d.datumnaroz=z.datumnaroz,d.karta=z.karta,"
                          "d.skupina=z.skupina,d.ucet=z.ucet,d.kod_banky=z.kod_banky,d.spec_symb=z.spec_symb,"
                          "d.telefon=z.telefon,d.email=z.email,d.heslo=z.heslo,d.cena1=z.cena1,d.cena2=z.cena2,"
                          "d.cena3=z.cena3,d.cena4=z.cena4,d.cena5=z.cena5,d.cena6=z.cena6,d.cena7=z.cena7,"
                          "d.dph=z.dph,d.typplatby=LEFT(z.ucet,1) where d.id=z.id"));
    dosadTypPlatby();
    m_prubeh.hlavni(10, 5);

    // Regular payment and one-time advance (kind 1 only).
    if (r >= 1 && r <= 99)
        prikaz(QStringLiteral("UPDATE disketa d, pomD z SET d.pzal=z.pzal where d.jidlo=1 and d.id=z.id"));
    const QString zaloha = QStringLiteral("UPDATE disketa d, pomD z SET d.jr_zaloha=z.jr_zaloha where d.jidlo=1 and d.id=z.id");
    if (r != rvSeznamJRZ)
        prikaz(zaloha + QStringLiteral(" and d.mesic=z.jrz_mesic"));
    if (r == rvSeznam)
        prikaz(zaloha);
    if (r == rvSeznamJRZ) {
        // While the deduction month is still ahead in school-year order (September to August).
        prikaz(zaloha + QStringLiteral(" and z.jrz_mesic=0"));
        prikaz(zaloha + QStringLiteral(" and d.mesic>8 and d.mesic<z.jrz_mesic"));
        prikaz(zaloha + QStringLiteral(" and z.jrz_mesic<9 and (d.mesic>8 or d.mesic<z.jrz_mesic)"));
    }
    prikaz(QStringLiteral("UPDATE disketa SET kc=kcpocet+pzal-jr_zaloha"));
    m_prubeh.hlavni(10, 7);

    // VAT split of the days eaten; a rate outside the groups keeps the month step's counts.
    const QString bezDph = cisla(sazbySkupiny(SkupinaDph::BezDph));
    const QString snizena = cisla(sazbySkupiny(SkupinaDph::Snizena));
    const QString zakladni = cisla(sazbySkupiny(SkupinaDph::Zakladni));
    prikaz(QStringLiteral("UPDATE disketa SET dni0=pocet,dni9=0,dni19=0 where dph IN (%1)").arg(bezDph));
    prikaz(QStringLiteral("UPDATE disketa SET dni0=0,dni9=pocet,dni19=0 where dph IN (%1)").arg(snizena));
    if (jak == int(ZakladDph::Objednano))
        prikaz(QStringLiteral("UPDATE disketa SET dni0=0,dni9=0,dni19=pocet where dph IN (%1)").arg(zakladni));
    if (jak == int(ZakladDph::VydanoObjednano))
        prikaz(QStringLiteral("UPDATE disketa SET dni19=pocet-dni9 where dph IN (%1) and dni9+dni19<>pocet").arg(zakladni));
    prikaz(QStringLiteral("UPDATE disketa SET zakl0=dni0*sazba"));
    // Each tax uses the base stored just before it in the same statement.
    const KonstantyDph k = konstantyDph(m_p.rokVypoctu);
    prikaz(QStringLiteral("UPDATE disketa SET zakl9=dni9*sazba*100/%1,zakl19=dni19*sazba*100/%2,"
                          "dan9=zakl9*%3/100,dan19=zakl19*%4/100")
               .arg(k.snizenaDelitel)
               .arg(k.zakladniDelitel)
               .arg(k.snizenaSazba)
               .arg(k.zakladniSazba));
    t.commit();
    m_prubeh.hlavni(10, 10);
}

void Vypocet::dosadTypPlatby()
{
    prikaz(db::sql(conn(), QStringLiteral("UPDATE disketa SET typplatby=? where kod_banky<>''"), typPlatby::banka));
    if (m_ctx.maSporoziro)
        prikaz(db::sql(conn(), QStringLiteral("UPDATE disketa SET typplatby=? where kod_banky=?"), typPlatby::sporoziro,
                       kodSporitelny));
}

void Vypocet::DosadCastku()
{
    m_prubeh.hlavni(10, 1);
    db::Transaction t(conn());
    prikaz(db::sql(conn(),
                   QStringLiteral("UPDATE jidlo j JOIN disketa d ON d.id=j.id and d.jidlo=j.jidlo"
                                  " SET j.castka=d.kc,j.pzal=d.pzal where j.srok=? and j.mesic=?"),
                   m_ctx.srok, m_p.mesicVypoctu));
    t.commit();
    m_prubeh.hlavni(10, 10);
}

void Vypocet::DosadVS()
{
    m_prubeh.hlavni(10, 1);
    // What a row needs to stay: the diner of the request, and a class among the filter's.
    QStringList zustava;
    if (m_p.idZaka != 0)
        zustava << db::sql(conn(), QStringLiteral("id=?"), m_p.idZaka);
    if (const std::optional<QString> tridy = podminkaTrid())
        zustava << *tridy;
    const QString podminka = zustava.isEmpty() ? QString() : QLatin1Char('(') + zustava.join(QStringLiteral(" and ")) + QLatin1Char(')');

    // One warning for each class of the remaining rows that has no price row.
    {
        db::Query q(conn());
        q.addSql(QStringLiteral("select distinct d.trida from disketa d"));
        q.addSql(QStringLiteral(" where not exists (select 1 from ceny c where c.srok=? and c.trida=d.trida)"), m_ctx.srok);
        if (!podminka.isEmpty())
            q.addSql(QStringLiteral(" and ") + podminka);
        q.addSql(QStringLiteral(" order by ") + db::czechText(QStringLiteral("d.trida")));
        q.open();
        ++m_prikazu;
        for (q.first(); !q.eof(); q.next())
            m_prubeh.varovani(QStringLiteral("neni trida ") + q.field(0).asString());
    }
    m_prubeh.hlavni(10, 5);

    vytvorPomD(db::sql(conn(), QStringLiteral("select * from ceny where srok=?"), m_ctx.srok), QStringLiteral("trida"));
    QStringList prikazy;
    if (!podminka.isEmpty())
        prikazy << QStringLiteral("DELETE from disketa where not ") + podminka;
    // The class's part is joined as Windows-1250 text: the server will not join the padded
    // numbers with a column in some collations (latin2_czech_cs).
    prikazy << QStringLiteral("UPDATE disketa d, pomD c SET d.vs=Concat(%1Right(d.rok,2),Right(concat('0',d.mesic),2),"
                              "CONVERT(c.vars USING cp1250),Right(concat('0',d.cislo_zaka),2)) where d.trida=c.trida")
                   .arg(m_p.jenJRZ == 1 ? QStringLiteral("'9',") : QString());
    skript(prikazy);
    m_prubeh.hlavni(10, 10);
}

QList<Vypocet::Krok> Vypocet::kroky() const
{
    const Ulohy &u = m_ulohy;
    const int r = m_p.rezim;
    const Krok pocetPorci{"PocetPorci", nullptr, &Vypocet::PocetPorci};
    const Krok dosadJmeno{"DosadJmeno", nullptr, &Vypocet::DosadJmeno};
    const Krok dosadVS{"DosadVS", nullptr, &Vypocet::DosadVS};
    if (r == rvPravPlatby)
        return {{"pravPlatby", &u.pravPlatby}};
    if (r == rvKartaZaka)
        return {{"Karta", &u.Karta}, dosadJmeno, dosadVS};
    if (r == rvNeplatici || r == rvNeplaticiUhrady)
        return {{"Neplatici", &u.Neplatici}, dosadJmeno, dosadVS, {"SmazTypPlatby", &u.SmazTypPlatby}};
    if (r > rvPrehledTridy && r < 310)
        return {{"PocetPorciDni", &u.PocetPorciDni}};
    if (r >= 0 && r <= 9) {
        QList<Krok> k;
        if (m_p.jenJRZ == 1)
            k = {{"VyberJrZ", &u.VyberJrZ}, {"obdobiZaloh", nullptr, &Vypocet::obdobiZaloh}};
        else
            k = {pocetPorci, dosadJmeno, {"DosadCastku", nullptr, &Vypocet::DosadCastku}};
        k << dosadVS;
        const QList<Krok> konce = {{"Sumarne", &u.Sumarne}, {"Sporoziro", &u.Sporoziro}, {"Slozenky", &u.Slozenky},
                                   {"Hotove", &u.Hotove},   {"Banky", &u.Banky},         {"Faktury", &u.Faktury}};
        if (r < konce.size())
            k << konce[r];
        return k;
    }
    if (r >= 100 && r <= 199)
        return {pocetPorci, dosadJmeno, dosadVS};
    if (r == rvPrehledTridy)
        return {pocetPorci, dosadJmeno, dosadVS, {"smazZaNula", &u.smazZaNula}};
    // The other-prices print keeps the month rows of one meal kind with the diners' prices.
    if (r == rvOstatniCeny)
        return {pocetPorci, dosadJmeno, dosadVS, {"smazOstaCen", &u.smazOstaCen}};
    return {};
}

void Vypocet::obdobiZaloh()
{
    // The advance bills carry the request's period, which their symbol then names.
    prikaz(db::sql(conn(), QStringLiteral("UPDATE disketa SET mesic=?,rok=?"), m_p.mesicVypoctu, m_p.rokVypoctu));
}

void Vypocet::spust(ZamekVypoctu &zamek)
{
    const QList<Krok> plan = kroky();
    for (const Krok &k : plan) {
        if (k.uloha && !*k.uloha)
            throw ChybaVypoctu(QStringLiteral("Výpočet v režimu %1 zatím program neumí (chybí krok %2).")
                                   .arg(m_p.rezim)
                                   .arg(QLatin1String(k.jmeno)));
        if (k.vlastni == &Vypocet::PocetPorci)
            kontrolujMesic(m_p.mesicVypoctu);
    }
    conn();
    if (!zamek.ziskej())
        throw VypocetObsazen();
    m_prubeh.hlavni(100, 0);
    if (m_dbf)
        m_dbf->vyprazdni();
    prikaz(QStringLiteral("TRUNCATE disketa"));
    for (const Krok &k : plan) {
        if (k.uloha)
            (*k.uloha)(*this);
        else
            (this->*k.vlastni)();
    }
}

}  // namespace billing

#include "billing/vypocet.h"

#include "billing/pravidla.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/daycodes.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"

namespace billing {

ChybaVypoctu::ChybaVypoctu(const QString &zprava) : std::runtime_error(zprava.toStdString()), m_zprava(zprava) {}

VypocetObsazen::VypocetObsazen() : ChybaVypoctu(ZamekVypoctu::zpravaObsazeno()) {}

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

Vypocet::Vypocet(common::ProgramContext &ctx, ParametryVypoctu &p, Ulohy ulohy, platform::ProgressWithParts prubeh,
                 Varovani varovani, PracovniSoubor *dbf)
    : m_ctx(ctx), m_p(p), m_ulohy(std::move(ulohy)), m_prubeh(std::move(prubeh)), m_varovani(std::move(varovani)), m_dbf(dbf)
{
    for (platform::Progress *progress : {&m_prubeh.overall, &m_prubeh.part}) {
        if (!*progress)
            *progress = [](int, int) {};
    }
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
    m_prubeh.overall(1, 10);
    const int dnu = m_p.rezim < rvPrehledTridy ? dnyVMesici(m) : 0;
    const std::optional<QString> tridy = podminkaTrid();
    const QString filtr = tridy ? db::sql(conn(), QStringLiteral(" and j.id IN (select id from zaci where srok=? and "), m_ctx.srok)
                                      + *tridy + QLatin1Char(')')
                                : QString();

    // Day counts of a row whose month is not cancelled as a whole: any cancellation code
    // counts (serving day or not); mode 150 counts the issued days by VAT rate, mode 300
    // builds the day string.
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
    const QString vcelku = QStringLiteral("j.zrusen=''");   // the month not cancelled as a whole
    const auto kdyzVcelku = [&](const QString &vyraz, const QString &jinak) {
        return QStringLiteral("IF(%1,%2,%3)").arg(vcelku, vyraz, jinak);
    };
    // A cancelled month has no serving days; only kind 1 keeps its regular payment.
    const QString celkem = kdyzVcelku(QString::number(dnu), QStringLiteral("0"));
    const QString odhlasek = kdyzVcelku(odhlasky.join(QLatin1Char('+')), QStringLiteral("0"));
    QStringList sloupce = {QStringLiteral("id"),    QStringLiteral("mesic"),  QStringLiteral("rok"),
                           QStringLiteral("sazba"), QStringLiteral("jidlo"),  QStringLiteral("zrusen"),
                           QStringLiteral("datum"), QStringLiteral("pzal"),   QStringLiteral("celkem"),
                           QStringLiteral("odhlasek")};
    QStringList hodnoty = {QStringLiteral("j.id"),    QStringLiteral("j.mesic"), QStringLiteral("j.rok"),
                           QStringLiteral("j.sazba"), QStringLiteral("j.jidlo"), QStringLiteral("j.zrusen"),
                           db::sql(conn(), QStringLiteral("?"), platform::Clock::now()),
                           QStringLiteral("IF(j.jidlo=1,j.pzal,0)"), celkem, odhlasek};
    if (m_p.rezim == rvVykazDPH) {
        sloupce << QStringLiteral("dni9") << QStringLiteral("dni19");
        hodnoty << kdyzVcelku(snizena.join(QLatin1Char('+')), QStringLiteral("0"))
                << kdyzVcelku(zakladni.join(QLatin1Char('+')), QStringLiteral("0"));
    }
    if (m_p.rezim == rvPrehledTridy) {
        sloupce << QStringLiteral("dni");
        hodnoty << kdyzVcelku(QStringLiteral("CONCAT(") + znaky.join(QLatin1Char(',')) + QLatin1Char(')'), QStringLiteral("''"));
    }

    // Every row of the month that passes the filter, cancelled months included, with its
    // counts and amounts in one statement. The day counts are taken once per row in a derived
    // table (its LIMIT keeps the server from merging it into the outer select, which would
    // count the days again for each amount), the amounts from them; the rows go in as the
    // month's rows come, by diner and kind.
    m_prubeh.overall(3, 10);
    QStringList vnitrni, vnejsi;
    for (int i = 0; i < sloupce.size(); ++i) {
        vnitrni << hodnoty[i] + QStringLiteral(" AS ") + sloupce[i];
        vnejsi << QStringLiteral("x.") + sloupce[i];
    }
    sloupce << QStringLiteral("kccelkem") << QStringLiteral("pocet") << QStringLiteral("kcodhlasek") << QStringLiteral("kcpocet");
    vnejsi << QStringLiteral("x.celkem*x.sazba") << QStringLiteral("x.celkem-x.odhlasek") << QStringLiteral("x.odhlasek*x.sazba")
           << QStringLiteral("(x.celkem-x.odhlasek)*x.sazba");
    {
        db::Transaction t(conn());
        // The month's rows through the index by year and month where there is one: else the
        // server reads every month of the year (the primary key's srok), twelve times the rows.
        db::withIndexHint(conn(), QStringLiteral("jidlo"), {QStringLiteral("srok"), QStringLiteral("mesic")},
                          [&](const QString &index) {
                              prikaz(QStringLiteral("INSERT into disketa (") + sloupce.join(QLatin1Char(','))
                                     + QStringLiteral(") select ") + vnejsi.join(QLatin1Char(','))
                                     + QStringLiteral(" from (select ") + vnitrni.join(QLatin1Char(','))
                                     + QStringLiteral(" from jidlo j") + index
                                     + db::sql(conn(), QStringLiteral(" where j.srok=? and j.mesic=?"), m_ctx.srok, m)
                                     + filtr + QStringLiteral(" LIMIT 18446744073709551615) x ORDER BY x.id, x.jidlo"));
                          });
        t.commit();
    }
    m_prubeh.overall(10, 10);
}

void Vypocet::DosadJmeno()
{
    m_prubeh.overall(1, 10);
    const int jak = jakdph();
    const int r = m_p.rezim;
    db::Transaction t(conn());
    if (r == rvSeznamJRZ)
        prikaz(QStringLiteral("delete from disketa where jidlo<>1"));
    m_prubeh.overall(3, 10);

    // The diner's data, the payment type, the regular payment and the one-time advance (kind
    // 1 only) in one statement; a row without a diner of the school year keeps empty data.
    // Every value comes from the diner's row: the server may assign a join's columns in any order.
    QString typ = db::sql(conn(), QStringLiteral("IF(z.kod_banky<>'',?,LEFT(z.ucet,1))"), typPlatby::banka);
    if (m_ctx.maSporoziro)
        typ = db::sql(conn(), QStringLiteral("IF(z.kod_banky=?,?,"), kodSporitelny, typPlatby::sporoziro) + typ
              + QLatin1Char(')');
    QString set = QStringLiteral(
        "d.jmeno=z.jmeno,d.ulice=z.ulice,d.psc=z.psc,d.mesto=z.mesto,d.cislo_zaka=z.cislo_zaka,d.trida=z.trida,"
        "d.datumnaroz=z.datumnaroz,d.karta=z.karta,d.skupina=z.skupina,d.ucet=z.ucet,d.kod_banky=z.kod_banky,"
        "d.spec_symb=z.spec_symb,d.telefon=z.telefon,d.email=z.email,d.heslo=z.heslo,d.cena1=z.cena1,d.cena2=z.cena2,"
        "d.cena3=z.cena3,d.cena4=z.cena4,d.cena5=z.cena5,d.cena6=z.cena6,d.cena7=z.cena7,d.dph=z.dph,d.typplatby=")
        + typ;
    // The diner's current regular payment replaces the month's in modes 1 to 99.
    if (r >= 1 && r <= 99)
        set += QStringLiteral(",d.pzal=IF(d.jidlo=1,z.pzal,d.pzal)");
    // The advance: in its deduction month; in mode 100 on every kind-1 row; in mode 101 while
    // the deduction month is still ahead in school-year order (September to August).
    QString zaloha = QStringLiteral("d.mesic=z.jrz_mesic");
    if (r == rvSeznam)
        zaloha = QStringLiteral("1");
    if (r == rvSeznamJRZ)
        zaloha = QStringLiteral("z.jrz_mesic=0 or (d.mesic>8 and d.mesic<z.jrz_mesic)"
                                " or (z.jrz_mesic<9 and (d.mesic>8 or d.mesic<z.jrz_mesic))");
    set += QStringLiteral(",d.jr_zaloha=IF(d.jidlo=1 and (%1),z.jr_zaloha,d.jr_zaloha)").arg(zaloha);
    prikaz(db::sql(conn(), QStringLiteral("UPDATE disketa d JOIN zaci z ON z.srok=? and z.id=d.id SET "), m_ctx.srok) + set);
    m_prubeh.overall(5, 10);

    // The amount due, the VAT split of the days eaten and the bases and taxes, one statement
    // whose assignments the server applies left to right: each uses the values set before it.
    // A rate outside the groups keeps the month step's counts.
    const QString bezDph = QStringLiteral("dph IN (%1)").arg(cisla(sazbySkupiny(SkupinaDph::BezDph)));
    const QString snizena = QStringLiteral("dph IN (%1)").arg(cisla(sazbySkupiny(SkupinaDph::Snizena)));
    const QString zakladni = QStringLiteral("dph IN (%1)").arg(cisla(sazbySkupiny(SkupinaDph::Zakladni)));
    QString dni0 = QStringLiteral("IF(%1,pocet,IF(%2,0,dni0))").arg(bezDph, snizena);
    QString dni9 = QStringLiteral("IF(%1,0,IF(%2,pocet,dni9))").arg(bezDph, snizena);
    QString dni19 = QStringLiteral("IF(%1 or %2,0,dni19)").arg(bezDph, snizena);
    if (jak == int(ZakladDph::Objednano)) {
        dni0 = QStringLiteral("IF(%1,0,%2)").arg(zakladni, dni0);
        dni9 = QStringLiteral("IF(%1,0,%2)").arg(zakladni, dni9);
        dni19 = QStringLiteral("IF(%1,pocet,%2)").arg(zakladni, dni19);
    }
    if (jak == int(ZakladDph::VydanoObjednano))
        dni19 = QStringLiteral("IF(%1 and dni9+dni19<>pocet,pocet-dni9,%2)").arg(zakladni, dni19);
    const KonstantyDph k = konstantyDph(m_p.rokVypoctu);
    prikaz(QStringLiteral("UPDATE disketa SET kc=kcpocet+pzal-jr_zaloha,dni0=%1,dni9=%2,dni19=%3,zakl0=dni0*sazba,"
                          "zakl9=dni9*sazba*100/%4,zakl19=dni19*sazba*100/%5,dan9=zakl9*%6/100,dan19=zakl19*%7/100")
               .arg(dni0, dni9, dni19)
               .arg(k.snizenaDelitel)
               .arg(k.zakladniDelitel)
               .arg(k.snizenaSazba)
               .arg(k.zakladniSazba));
    t.commit();
    m_prubeh.overall(10, 10);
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
    m_prubeh.overall(1, 10);
    db::Transaction t(conn());
    prikaz(db::sql(conn(),
                   QStringLiteral("UPDATE jidlo j JOIN disketa d ON d.id=j.id and d.jidlo=j.jidlo"
                                  " SET j.castka=d.kc,j.pzal=d.pzal where j.srok=? and j.mesic=?"),
                   m_ctx.srok, m_p.mesicVypoctu));
    t.commit();
    m_prubeh.overall(10, 10);
}

void Vypocet::DosadVS()
{
    m_prubeh.overall(1, 10);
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
            if (m_varovani)
                m_varovani(QStringLiteral("neni trida ") + q.field(0).asString());
    }
    m_prubeh.overall(5, 10);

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
    m_prubeh.overall(10, 10);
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
    m_prubeh.overall(0, 100);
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

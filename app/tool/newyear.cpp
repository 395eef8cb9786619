#include "app/tool/newyear.h"

#include "platform/base/clock.h"
#include "platform/db/transaction.h"
#include "platform/db/zamek.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <array>

namespace tool {

namespace {

constexpr int kDelkaTridy = 3;          // zaci.trida, ceny.trida

void odmitni(const QString &text) { throw db::DbError(text + QStringLiteral(" Nic nebylo zapsáno.")); }

core::SkolniRok rokZeSroku(const QString &srok) { return {srok.left(4).toInt(), srok.mid(4, 4).toInt()}; }

QString textRoku(const core::SkolniRok &r) { return core::textSkolnihoRoku(r.skolniRokOd, r.skolniRokDo); }

QString sroku(const core::SkolniRok &r) { return core::srok(r.skolniRokOd, r.skolniRokDo); }

// The template year: the one named, else the latest with a calendar row.
core::SkolniRok vzorovyRok(db::Connection &conn, const QString &vzor)
{
    if (vzor.isEmpty()) {
        const QString srok = conn.selectTexts(QStringLiteral("select max(srok) from dni")).value(0).value(0);
        if (srok.isEmpty())
            odmitni(QStringLiteral("V databázi školy není žádný školní rok, podle kterého by šlo nový založit."));
        // A year that has not begun was made ahead already: a second run makes nothing more.
        const core::SkolniRok r = rokZeSroku(srok);
        if (QDate(r.skolniRokOd, 9, 1) > platform::Clock::today())
            odmitni(QStringLiteral("Nejnovější školní rok %1 ještě nezačal, nový rok je tedy už založen. Rok po něm založíte, "
                                   "až když ho uvedete jako vzor (--template %1).").arg(textRoku(r)));
        return r;
    }
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/]?(\\d{4})$"));
    const auto m = re.match(vzor.trimmed());
    const core::SkolniRok r{m.captured(1).toInt(), m.captured(2).toInt()};
    if (!m.hasMatch() || r.skolniRokDo != r.skolniRokOd + 1)
        odmitni(QStringLiteral("Vzorový rok zapište jako 2025-2026."));
    if (conn.selectTexts(db::sql(conn, QStringLiteral("select 1 from dni where srok=?"), sroku(r))).isEmpty())
        odmitni(QStringLiteral("Vzorový školní rok %1 v databázi školy není.").arg(textRoku(r)));
    return r;
}

// The price column of a meal kind in `ceny` and `zaci`.
db::Name sazbaJidla(int k) { return db::Name(k == 1 ? QStringLiteral("sazba") : QStringLiteral("sazba%1").arg(k)); }

}  // namespace

QMap<QString, QString> ctiMapuTrid(const QString &text)
{
    QMap<QString, QString> mapa;
    const QStringList radky = text.split(QLatin1Char('\n'));
    for (int i = 0; i < radky.size(); ++i) {
        const QString radek = radky[i].trimmed();
        if (radek.isEmpty() || radek.startsWith(QLatin1Char('#')))
            continue;
        const int rovna = radek.indexOf(QLatin1Char('='));
        const QString z = radek.left(rovna).trimmed(), na = radek.mid(rovna + 1).trimmed();
        if (rovna < 0 || z.isEmpty())
            odmitni(QStringLiteral("Řádek %1 mapy tříd není ve tvaru „stará=nová“ (pro odcházející třídu „9A=“).").arg(i + 1));
        if (z.size() > kDelkaTridy || na.size() > kDelkaTridy)
            odmitni(QStringLiteral("Řádek %1 mapy tříd: třída má nejvýš %2 znaky.").arg(i + 1).arg(kDelkaTridy));
        if (mapa.contains(z))
            odmitni(QStringLiteral("Třída %1 je v mapě tříd dvakrát (řádek %2).").arg(z).arg(i + 1));
        mapa.insert(z, na);
    }
    return mapa;
}

int dnyVydeje(int rok, int mesic, bool vikend)
{
    int dny = 0;
    for (int d = 1; d <= core::pocetDniMesice(rok, mesic); ++d)
        dny += vikend || QDate(rok, mesic, d).dayOfWeek() <= 5 ? 1 : 0;
    return dny;
}

namespace {

// A year already in the database is not founded again over its rows.
void odmitniZalozenyRok(db::Connection &conn, const core::SkolniRok &rok)
{
    const QString novy = sroku(rok);
    const QStringList uz = conn.selectTexts(db::sql(conn, QStringLiteral(
        "select (select count(*) from dni where srok=?), (select count(*) from ceny where srok=?),"
        " (select count(*) from zaci where srok=?), (select count(*) from jidlo where srok=?),"
        " (select count(*) from neprit where srok=?)"), novy, novy, novy, novy, novy)).value(0);
    for (const QString &pocet : uz) {
        if (pocet != QLatin1String("0"))
            odmitni(QStringLiteral("Školní rok %1 už v databázi školy je (má kalendář, třídy nebo strávníky).").arg(textRoku(rok)));
    }
}

// The template's classes, exactly as written; the map names none other.
QStringList tridyVzoru(db::Connection &conn, const core::SkolniRok &vzor, const QMap<QString, QString> &mapa)
{
    QStringList tridy;
    for (const QStringList &r : conn.selectTexts(db::sql(conn, QStringLiteral("select trida from ceny where srok=? order by trida"), sroku(vzor))))
        tridy << r.value(0);
    for (auto it = mapa.cbegin(); it != mapa.cend(); ++it) {
        for (const QString &trida : {it.key(), it.value()}) {
            if (!trida.isEmpty() && !tridy.contains(trida))
                odmitni(QStringLiteral("Třída %1 z mapy tříd ve vzorovém roce %2 není (Servis → Třídy).").arg(trida, textRoku(vzor)));
        }
    }
    return tridy;
}

// The template's classes that have diners, in its order, with their counts.
struct TridyStravniku {
    QStringList poradi;
    QMap<QString, int> poTridach;
};

// Where each diner goes, counted into the result as carried over or leaving; two diners from
// different classes must not meet with one number.
TridyStravniku rozmistiStravniky(db::Connection &conn, const QMap<QString, QString> &mapa, const QStringList &tridy,
                                 ZalozenyRok &vysledek)
{
    struct Misto {
        QString trida, jmeno;
    };
    QHash<QPair<QString, int>, Misto> cisla;
    TridyStravniku t;
    for (const QStringList &r : conn.selectTexts(db::sql(
             conn, QStringLiteral("select trida, cislo_zaka, jmeno from zaci where srok=? order by trida, cislo_zaka, id"),
             sroku(vysledek.vzor)))) {
        const QString z = r.value(0), na = mapa.value(z, z);
        if (!t.poTridach.contains(z))
            t.poradi << z;
        ++t.poTridach[z];
        if (na.isEmpty()) {
            ++vysledek.odchazi;
            continue;
        }
        if (!tridy.contains(na))
            odmitni(QStringLiteral("Třída %1 (strávník %2) nemá ve vzorovém roce %3 ceny; doplňte ji v nabídce Servis → Třídy, "
                                   "nebo ji uveďte v mapě tříd.").arg(na, r.value(2), textRoku(vysledek.vzor)));
        ++vysledek.prevedeno;
        const int cislo = r.value(1).toInt();
        if (cislo == 0)
            continue;
        const auto klic = qMakePair(na, cislo);
        if (const auto it = cisla.constFind(klic); it != cisla.cend() && it->trida != z)
            odmitni(QStringLiteral("Strávníci %1 (třída %2) a %3 (třída %4) by ve třídě %5 měli stejné číslo žáka %6. Upravte mapu "
                                   "tříd nebo číslo žáka ve vzorovém roce.")
                        .arg(it->jmeno, it->trida, r.value(2), z, na)
                        .arg(cislo));
        cisla.insert(klic, Misto{z, r.value(2)});
    }
    return t;
}

// The calendar: what the school set carried, the serving days counted for the new months;
// a month the template did not serve in stays without serving days. dni: the template's row
// (pocetjidel, vikend, m1..m12).
void zalozKalendar(db::Connection &conn, const QStringList &dni, const core::SkolniRok &vzor, const core::SkolniRok &rok)
{
    const bool vikend = dni.value(1).toInt() == 1;
    std::array<int, 12> mesice{};
    for (int m = 1; m <= 12; ++m) {
        if (dni.value(1 + m).toInt() != 0)
            mesice[size_t(m - 1)] = dnyVydeje(core::kalendarniRok(m, rok.skolniRokOd, rok.skolniRokDo), m, vikend);
    }
    conn.exec(db::sql(conn, QStringLiteral("insert into dni (srok, pocetjidel, vikend, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12,"
                                           " cena1, cena2, cena3, cena4, cena5, cena6, cena7, jidlo1, jidlo2, jidlo3, jidlo4, jidlo5,"
                                           " jidlo6, vyber1, vyber2, vyber3, vyber4, vyber5, vyber6, cislojidla, jakdph, barva1, barva2,"
                                           " barva3, barva4, barva5, barva6)"
                                           " select ?, pocetjidel, vikend, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                                           " cena1, cena2, cena3, cena4, cena5, cena6, cena7, jidlo1, jidlo2, jidlo3, jidlo4, jidlo5,"
                                           " jidlo6, vyber1, vyber2, vyber3, vyber4, vyber5, vyber6, cislojidla, jakdph, barva1, barva2,"
                                           " barva3, barva4, barva5, barva6 from dni where srok=?"),
                      sroku(rok), mesice[0], mesice[1], mesice[2], mesice[3], mesice[4], mesice[5], mesice[6], mesice[7],
                      mesice[8], mesice[9], mesice[10], mesice[11], sroku(vzor)));
}

// The classes and their prices as the template has them.
void zalozCeny(db::Connection &conn, const QString &stary, const QString &novy)
{
    conn.exec(db::sql(conn, QStringLiteral("insert into ceny (srok, trida, OZNACENI, sazba, sazba2, sazba3, sazba4, sazba5, sazba6,"
                                           " skupina, vars, dph, cena1, cena2, cena3, cena4, cena5, cena6, cena7)"
                                           " select ?, trida, OZNACENI, sazba, sazba2, sazba3, sazba4, sazba5, sazba6,"
                                           " skupina, vars, dph, cena1, cena2, cena3, cena4, cena5, cena6, cena7 from ceny where srok=?"),
                      novy, stary));
}

// The months of a school year as a derived table (mesic, rok).
QString mesiceRokuSql(db::Connection &conn, const core::SkolniRok &rok)
{
    QStringList mesiceRoku;
    for (const core::MesicRoku &m : core::mesiceSkolnihoRoku(rok.skolniRokOd, rok.skolniRokDo))
        mesiceRoku << db::sql(conn, QStringLiteral("select ? as mesic, ? as rok"), m.mesic, m.rok);
    return QStringLiteral("(") + mesiceRoku.join(QStringLiteral(" union all ")) + QStringLiteral(")");
}

// The diners of class z of the template year into class na of the new year: the rows a new
// diner gets, with the same id and the prices of the new class.
void prevedTridu(db::Connection &conn, const QString &z, const QString &na, int pocetjidel, const QString &mesiceSql,
                 const QString &stary, const QString &novy)
{
    // The class's diners with the row of their new class in the template year.
    const QString odkud = db::sql(conn, QStringLiteral(" from zaci z join ceny c on c.srok=z.srok and ")
                                            + db::exactText(QStringLiteral("c.trida")) + QStringLiteral("=?"),
                                  na);
    const QString kde = db::sql(conn, QStringLiteral(" where z.srok=? and ") + db::exactText(QStringLiteral("z.trida"))
                                          + QStringLiteral("=?"),
                                stary, z);
    // Money, advances and regular payments stay in the old year.
    conn.exec(db::sql(conn, QStringLiteral("insert into zaci (id, srok, jmeno, ulice, mesto, psc, datumnaroz, cislo_zaka, trida, skupina,"
                                           " sazba, dph, cena1, cena2, cena3, cena4, cena5, cena6, cena7, pzal, jr_zaloha, jrz_mesic,"
                                           " ucet, kod_banky, spec_symb, karta, blokace, telefon, email, heslo)"
                                           " select z.id, ?, z.jmeno, z.ulice, z.mesto, z.psc, z.datumnaroz, z.cislo_zaka, c.trida,"
                                           " c.skupina, c.sazba, c.dph, c.cena1, c.cena2, c.cena3, c.cena4, c.cena5, c.cena6, c.cena7,"
                                           " 0, 0, 0, z.ucet, z.kod_banky, z.spec_symb, z.karta, z.blokace, z.telefon, z.email, z.heslo"),
                      novy)
              + odkud + kde);
    for (int k = 1; k <= pocetjidel; ++k) {
        // A meal kind the diner had cancelled for the whole year stays cancelled.
        conn.exec(db::sql(conn, QStringLiteral("insert into jidlo (id, srok, mesic, rok, jidlo, trida, sazba, zrusen)"
                                               " select z.id, ?, m.mesic, m.rok, ?, c.trida, c.?,"
                                               " if((select count(*) from jidlo o where o.srok=z.srok and o.id=z.id and o.jidlo=?"
                                               " and o.zrusen='Z')=12, 'Z', ' ')"),
                          novy, k, sazbaJidla(k), k)
                  + odkud + QStringLiteral(" join ") + mesiceSql + QStringLiteral(" m") + kde);
        // The diner's standing absences go on.
        conn.exec(db::sql(conn, QStringLiteral("insert into neprit (srok, id, trida, jidlo, neprit1, neprit2, neprit3, neprit4, neprit5,"
                                               " neprit6, neprit7, neprit8, neprit9)"
                                               " select ?, z.id, c.trida, ?, coalesce(n.neprit1, ' '), coalesce(n.neprit2, ' '),"
                                               " coalesce(n.neprit3, ' '), coalesce(n.neprit4, ' '), coalesce(n.neprit5, ' '),"
                                               " coalesce(n.neprit6, ' '), coalesce(n.neprit7, ' '), coalesce(n.neprit8, ' '),"
                                               " coalesce(n.neprit9, ' ')"),
                          novy, k)
                  + odkud + db::sql(conn, QStringLiteral(" left join neprit n on n.srok=z.srok and n.id=z.id and n.jidlo=?"), k)
                  + kde);
    }
}

}  // namespace

ZalozenyRok zalozSkolniRok(db::Connection &conn, const QString &vzor, const QMap<QString, QString> &mapa, int waitMs)
{
    ZalozenyRok vysledek;
    vysledek.vzor = vzorovyRok(conn, vzor);
    vysledek.rok = {vysledek.vzor.skolniRokOd + 1, vysledek.vzor.skolniRokDo + 1};
    const QString stary = sroku(vysledek.vzor), novy = sroku(vysledek.rok);

    // No workstation founds a diner in the template year while its diners are carried over.
    db::Zamek zamek(conn, QStringLiteral("noveid"));
    if (!zamek.ziskej(waitMs))
        odmitni(QStringLiteral("Jiná stanice právě zakládá strávníka. Počkejte chvíli a spusťte příkaz znovu."));
    db::Transaction transakce(conn);

    odmitniZalozenyRok(conn, vysledek.rok);
    const QStringList dni = conn.selectTexts(db::sql(
        conn, QStringLiteral("select pocetjidel, vikend, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12 from dni where srok=?"), stary))
                                .value(0);
    const int pocetjidel = qBound(1, dni.value(0).toInt(), 6);
    const QStringList tridy = tridyVzoru(conn, vysledek.vzor, mapa);
    const TridyStravniku stravnici = rozmistiStravniky(conn, mapa, tridy, vysledek);

    zalozKalendar(conn, dni, vysledek.vzor, vysledek.rok);
    zalozCeny(conn, stary, novy);
    const QString mesiceSql = mesiceRokuSql(conn, vysledek.rok);
    for (const QString &z : stravnici.poradi) {
        const QString na = mapa.value(z, z);
        vysledek.tridy << PrechodTridy{z, na, stravnici.poTridach.value(z)};
        if (!na.isEmpty())
            prevedTridu(conn, z, na, pocetjidel, mesiceSql, stary, novy);
    }
    transakce.commit();
    return vysledek;
}

}  // namespace tool

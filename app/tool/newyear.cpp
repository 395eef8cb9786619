#include "app/tool/newyear.h"

#include "app/tool/schoolschema.h"
#include "common/core/karta.h"
#include "platform/base/clock.h"
#include "platform/db/transaction.h"
#include "platform/db/zamek.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>

namespace tool {

namespace {

constexpr int kDelkaTridy = 3;          // zaci.trida, ceny.trida

void odmitni(const QString &text, const QString &dodatek = {})
{
    throw db::DbError(text + QStringLiteral(" Nic nebylo zapsáno.") + dodatek);
}

core::SkolniRok rokZeSroku(const QString &srok) { return {srok.left(4).toInt(), srok.mid(4, 4).toInt()}; }

QString textRoku(const core::SkolniRok &r) { return core::textSkolnihoRoku(r.skolniRokOd, r.skolniRokDo); }

QString sroku(const core::SkolniRok &r) { return core::srok(r.skolniRokOd, r.skolniRokDo); }

// A school year written "2025-2026" (or "20252026"); none when it is not so written.
std::optional<core::SkolniRok> rokZTextu(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/]?(\\d{4})$"));
    const auto m = re.match(text.trimmed());
    const core::SkolniRok r{m.captured(1).toInt(), m.captured(2).toInt()};
    if (!m.hasMatch() || r.skolniRokDo != r.skolniRokOd + 1)
        return std::nullopt;
    return r;
}

bool rokVDatabazi(db::Connection &conn, const core::SkolniRok &r)
{
    return !conn.selectTexts(db::sql(conn, QStringLiteral("select 1 from dni where srok=?"), sroku(r))).isEmpty();
}

QString posledniSrok(db::Connection &conn) { return conn.selectTexts(QStringLiteral("select max(srok) from dni")).value(0).value(0); }

// The diners of the template year the new year lacks (founded there after the new year was
// made, or deleted in it), but those of a class the map lets leave: for the clerk to found on
// the card in the new year. Empty when there are none.
QString chybejiciStravnici(db::Connection &conn, const core::SkolniRok &vzor, const core::SkolniRok &rok, const MapaTrid &mapa)
{
    QStringList radky;
    for (const QStringList &r : conn.selectTexts(db::sql(
             conn, QStringLiteral("select z.jmeno, z.id, z.trida from zaci z where z.srok=?"
                                  " and not exists (select 1 from zaci n where n.srok=? and n.id=z.id) order by z.trida, z.jmeno, z.id"),
             sroku(vzor), sroku(rok)))) {
        if (!mapa.kam(r.value(2)).isEmpty())
            radky << QStringLiteral("  %1 (id %2), třída %3").arg(r.value(0).trimmed(), r.value(1), r.value(2));
    }
    if (radky.isEmpty())
        return {};
    return QStringLiteral("\nStrávníci roku %1, kteří v roce %2 nejsou (založení v roce %1 až po založení roku %2, nebo v něm "
                          "smazaní); kdo má v roce %2 jíst, toho založte na kartě v roce %2 (Servis → Školní rok):\n")
               .arg(textRoku(vzor), textRoku(rok))
           + radky.join(QLatin1Char('\n'));
}

// The template year: the one named, else the latest with a calendar row.
core::SkolniRok vzorovyRok(db::Connection &conn, const QString &vzor, const MapaTrid &mapa)
{
    if (vzor.isEmpty()) {
        const QString srok = posledniSrok(conn);
        if (srok.isEmpty())
            odmitni(QStringLiteral("V databázi školy není žádný školní rok, podle kterého by šlo nový založit."));
        // A year that has not begun was made ahead already: a second run makes nothing more.
        const core::SkolniRok r = rokZeSroku(srok);
        if (QDate(r.skolniRokOd, 9, 1) > platform::Clock::today())
            odmitni(QStringLiteral("Nejnovější školní rok %1 ještě nezačal, nový rok je tedy už založen. Rok po něm založíte, "
                                   "až když ho uvedete jako vzor (--template %1).").arg(textRoku(r)),
                    chybejiciStravnici(conn, {r.skolniRokOd - 1, r.skolniRokDo - 1}, r, mapa));
        return r;
    }
    const std::optional<core::SkolniRok> r = rokZTextu(vzor);
    if (!r)
        odmitni(QStringLiteral("Vzorový rok zapište jako 2025-2026."));
    if (!rokVDatabazi(conn, *r))
        odmitni(QStringLiteral("Vzorový školní rok %1 v databázi školy není.").arg(textRoku(*r)));
    return *r;
}

// The price column of a meal kind in `ceny` and `zaci`.
db::Name sazbaJidla(int k) { return db::Name(k == 1 ? QStringLiteral("sazba") : QStringLiteral("sazba%1").arg(k)); }

// The template's serving months in school-year order. dni: its row (pocetjidel, vikend, m1..m12).
QList<core::MesicRoku> mesiceVydeje(const QStringList &dni, const core::SkolniRok &vzor)
{
    QList<core::MesicRoku> vydej;
    for (const core::MesicRoku &m : core::mesiceSkolnihoRoku(vzor.skolniRokOd, vzor.skolniRokDo)) {
        if (dni.value(1 + m.mesic).toInt() != 0)
            vydej << m;
    }
    return vydej;
}

}  // namespace

QString MapaTrid::kam(const QString &z) const
{
    for (const auto &radek : radky) {
        if (radek.first == z)
            return radek.second;
    }
    return z;
}

int MapaTrid::poradi(const QString &z) const
{
    for (int i = 0; i < radky.size(); ++i) {
        if (radky[i].first == z)
            return i;
    }
    return int(radky.size());
}

MapaTrid ctiMapuTrid(const QString &text)
{
    MapaTrid mapa;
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
        if (mapa.poradi(z) < mapa.radky.size())
            odmitni(QStringLiteral("Třída %1 je v mapě tříd dvakrát (řádek %2).").arg(z).arg(i + 1));
        mapa.radky << qMakePair(z, na);
    }
    return mapa;
}

namespace {

// A year already in the database is not founded again over its rows.
void odmitniZalozenyRok(db::Connection &conn, const core::SkolniRok &vzor, const core::SkolniRok &rok, const MapaTrid &mapa)
{
    const QString novy = sroku(rok);
    const QStringList uz = conn.selectTexts(db::sql(conn, QStringLiteral(
        "select (select count(*) from dni where srok=?), (select count(*) from ceny where srok=?),"
        " (select count(*) from zaci where srok=?), (select count(*) from jidlo where srok=?),"
        " (select count(*) from neprit where srok=?), (select count(*) from svatky where srok=?)"),
        novy, novy, novy, novy, novy, novy)).value(0);
    for (const QString &pocet : uz) {
        if (pocet != QLatin1String("0"))
            odmitni(QStringLiteral("Školní rok %1 už v databázi školy je (má kalendář, svátky, třídy nebo strávníky).").arg(textRoku(rok)),
                    chybejiciStravnici(conn, vzor, rok, mapa));
    }
}

// The template's classes, exactly as written; the map names none other.
QStringList tridyVzoru(db::Connection &conn, const core::SkolniRok &vzor, const MapaTrid &mapa)
{
    QStringList tridy;
    for (const QStringList &r : conn.selectTexts(db::sql(conn, QStringLiteral("select trida from ceny where srok=? order by trida"), sroku(vzor))))
        tridy << r.value(0);
    for (const auto &radek : mapa.radky) {
        for (const QString &trida : {radek.first, radek.second}) {
            if (!trida.isEmpty() && !tridy.contains(trida))
                odmitni(QStringLiteral("Třída %1 z mapy tříd ve vzorovém roce %2 není (Servis → Třídy).").arg(trida, textRoku(vzor)));
        }
    }
    return tridy;
}

// A diner of the template year and where he goes.
struct Stravnik {
    int id = 0;
    QString jmeno, z, na;
    int cislo = 0;
};

// The template's classes that have diners, in its order, with their counts, and the carried
// diners.
struct TridyStravniku {
    QStringList poradi;
    QMap<QString, int> poTridach;
    QList<Stravnik> prevedeni;
};

QString kdo(const Stravnik &s) { return QStringLiteral("%1 (id %2, ze třídy %3)").arg(s.jmeno.trimmed()).arg(s.id).arg(s.z); }

// Pupil numbers in the new classes: a number two diners of different old classes would share
// stays with the class that comes first in the map; the other one is refused, or with
// precislovat given the next free number of the new class. Two diners of one old class keep
// what they had (older data holds such pairs, and zeros).
QList<NoveCislo> cislaVNovychTridach(QList<Stravnik> &prevedeni, const MapaTrid &mapa, bool precislovat)
{
    QList<Stravnik *> poradi;
    for (Stravnik &s : prevedeni)
        poradi << &s;
    std::stable_sort(poradi.begin(), poradi.end(), [&](const Stravnik *a, const Stravnik *b) {
        return std::make_pair(mapa.poradi(a->z), a->z) < std::make_pair(mapa.poradi(b->z), b->z);
    });
    QHash<QPair<QString, int>, const Stravnik *> drzitel;
    QList<Stravnik *> kolize;
    QStringList zpravy;
    for (Stravnik *s : poradi) {
        if (s->cislo == 0)
            continue;
        const auto klic = qMakePair(s->na, s->cislo);
        const auto it = drzitel.constFind(klic);
        if (it == drzitel.cend()) {
            drzitel.insert(klic, s);
        } else if ((*it)->z != s->z) {
            kolize << s;
            zpravy << QStringLiteral("Číslo žáka %1 by ve třídě %2 měl už %3 i %4; strávníci by dostali stejný variabilní symbol.")
                          .arg(s->cislo)
                          .arg(s->na, kdo(**it), kdo(*s));
        }
    }
    if (kolize.isEmpty())
        return {};
    if (!precislovat)
        odmitni(QStringLiteral("Toto číslo žáka již existuje!\n") + zpravy.join(QLatin1Char('\n'))
                + QStringLiteral("\nUpravte mapu tříd, nebo spusťte příkaz znovu s volbou --renumber: strávníci třídy, která je "
                                 "v mapě později, dostanou v nové třídě další volná čísla."));
    QList<NoveCislo> zmeny;
    for (Stravnik *s : kolize) {
        QSet<int> obsazena;
        for (auto it = drzitel.cbegin(); it != drzitel.cend(); ++it) {
            if (it.key().first == s->na)
                obsazena.insert(it.key().second);
        }
        const std::optional<int> volne = core::volneCisloZaka(obsazena);
        if (!volne)
            odmitni(QStringLiteral("Ve třídě %1 nezbylo volné číslo žáka (1 až 99) pro strávníka %2.").arg(s->na, kdo(*s)));
        zmeny << NoveCislo{s->id, s->jmeno.trimmed(), s->z, s->na, s->cislo, *volne};
        s->cislo = *volne;
        drzitel.insert(qMakePair(s->na, *volne), s);
    }
    return zmeny;
}

// Where each diner goes, counted into the result as carried over or leaving. The rows are read
// with a shared lock: what the new year gets is what was checked, until the commit.
TridyStravniku rozmistiStravniky(db::Connection &conn, const MapaTrid &mapa, const QStringList &tridy, ZalozenyRok &vysledek)
{
    TridyStravniku t;
    for (const QStringList &r : conn.selectTexts(db::sql(
             conn, QStringLiteral("select trida, cislo_zaka, jmeno, id from zaci where srok=? order by trida, cislo_zaka, id"
                                  " lock in share mode"),
             sroku(vysledek.vzor)))) {
        const QString z = r.value(0), na = mapa.kam(z);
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
        t.prevedeni << Stravnik{r.value(3).toInt(), r.value(2), z, na, r.value(1).toInt()};
    }
    return t;
}

// The calendar: what the school set carried, the serving days counted for the new months less
// the holidays; a month the template did not serve in stays without serving days. dni: the
// template's row (pocetjidel, vikend, m1..m12).
std::array<int, 12> zalozKalendar(db::Connection &conn, const QStringList &dni, const core::SkolniRok &vzor,
                                  const core::SkolniRok &rok, const QList<QDate> &svatky)
{
    const bool vikend = dni.value(1).toInt() == 1;
    std::array<int, 12> mesice{};
    for (int m = 1; m <= 12; ++m) {
        if (dni.value(1 + m).toInt() != 0)
            mesice[size_t(m - 1)] = core::dnyVydeje(core::kalendarniRok(m, rok.skolniRokOd, rok.skolniRokDo), m, vikend, svatky);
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
    return mesice;
}

void zalozSvatky(db::Connection &conn, const core::SkolniRok &rok, const QList<QDate> &svatky)
{
    QStringList radky;
    for (const QDate &d : svatky)
        radky << db::sql(conn, QStringLiteral("(?, ?, ?)"), sroku(rok), d.month(), d.day());
    conn.exec(QStringLiteral("insert into svatky (srok, mesic, den) values ") + radky.join(QStringLiteral(", ")));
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
                 const QList<core::MesicRoku> &vydej, const QString &stary, const QString &novy)
{
    // July and August often have no serving days and their boxes stay unticked: a kind cancelled
    // in every serving month of the template (in all twelve when it served in none) was stopped.
    QStringList mesice;
    for (int m = 1; m <= 12; ++m) {
        if (vydej.isEmpty() || std::ranges::any_of(vydej, [m](const core::MesicRoku &v) { return v.mesic == m; }))
            mesice << db::sql(conn, QStringLiteral("?"), m);
    }
    const QString zrusenoVsude = QStringLiteral(" and o.zrusen='Z' and o.mesic in (") + mesice.join(QStringLiteral(", "))
                                 + db::sql(conn, QStringLiteral("))=?"), int(mesice.size()));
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
        // A meal kind the diner had stopped stays cancelled all year.
        conn.exec(db::sql(conn, QStringLiteral("insert into jidlo (id, srok, mesic, rok, jidlo, trida, sazba, zrusen)"
                                               " select z.id, ?, m.mesic, m.rok, ?, c.trida, c.?,"
                                               " if((select count(*) from jidlo o where o.srok=z.srok and o.id=z.id and o.jidlo=?"),
                          novy, k, sazbaJidla(k), k)
                  + zrusenoVsude + QStringLiteral(", 'Z', ' ')") + odkud + QStringLiteral(" join ") + mesiceSql + QStringLiteral(" m") + kde);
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

// Carried diners the clerk must look at: those who had cancelled every meal kind from some
// month to the template's last serving month (carried as eating all the same, unless every kind
// was cancelled in every serving month), and those whose regular payment stayed behind.
void stravniciKOprave(db::Connection &conn, int pocetjidel, const QList<core::MesicRoku> &vydej, const QList<Stravnik> &prevedeni,
                      ZalozenyRok &vysledek)
{
    const QString stary = sroku(vysledek.vzor);
    QHash<QPair<int, int>, QSet<int>> zruseno;   // (id, kind) -> cancelled months
    for (const QStringList &r : conn.selectTexts(db::sql(
             conn, QStringLiteral("select id, jidlo, mesic from jidlo where srok=? and zrusen='Z' and jidlo between 1 and ?"), stary,
             pocetjidel)))
        zruseno[qMakePair(r.value(0).toInt(), r.value(1).toInt())].insert(r.value(2).toInt());
    QHash<int, platform::Money> platby;
    for (const QStringList &r : conn.selectTexts(db::sql(conn, QStringLiteral("select id, pzal from zaci where srok=? and pzal<>0"), stary)))
        platby.insert(r.value(0).toInt(), platform::Money::parse(r.value(1)).value_or(platform::Money()));

    for (const Stravnik &s : prevedeni) {
        if (platby.contains(s.id))
            vysledek.pravidelnePlatby << StravnikKOprave{s.id, s.jmeno.trimmed(), s.na, {}, platby.value(s.id)};
        if (vydej.isEmpty())
            continue;
        // The first serving month from which every kind is cancelled to the last one.
        qsizetype od = 0;
        bool celyRok = true;
        for (int k = 1; k <= pocetjidel; ++k) {
            const QSet<int> z = zruseno.value(qMakePair(s.id, k));
            qsizetype i = vydej.size();
            while (i > 0 && z.contains(vydej[i - 1].mesic))
                --i;
            od = std::max(od, i);
            celyRok = celyRok && i == 0;
        }
        if (od < vydej.size() && !celyRok)
            vysledek.prestaliJist << StravnikKOprave{s.id, s.jmeno.trimmed(), s.na, vydej[od], {}};
    }
}

}  // namespace

ZalozenyRok zalozSkolniRok(db::Connection &conn, const QString &vzor, const MapaTrid &mapa, const VolbyRoku &volby)
{
    // An older layout (tables without transactions, a column the rows need) would be left half made.
    if (const QList<schoolschema::Difference> rozdily = schoolschema::check(conn); !rozdily.isEmpty())
        odmitni(QStringLiteral("Databáze školy %1 není aktuální, nový školní rok by do ní nešel založit celý:\n%2\n"
                               "Upravte ji nejdřív příkazem obedar-db upgrade (jako správce serveru, např. obedar-db upgrade "
                               "--database %1 --user root) a pak spusťte newyear znovu.")
                    .arg(conn.settings().database, schoolschema::report(rozdily)));

    ZalozenyRok vysledek;
    vysledek.vzor = vzorovyRok(conn, vzor, mapa);
    vysledek.rok = {vysledek.vzor.skolniRokOd + 1, vysledek.vzor.skolniRokDo + 1};
    const QString stary = sroku(vysledek.vzor), novy = sroku(vysledek.rok);

    // No workstation founds a diner in the template year while its diners are carried over.
    db::Zamek zamek(conn, core::zamekUlozeniStravniku());
    if (!zamek.ziskej(volby.cekaniMs))
        odmitni(QStringLiteral("Jiná stanice právě zakládá strávníka. Počkejte chvíli a spusťte příkaz znovu."));
    db::Transaction transakce(conn);

    odmitniZalozenyRok(conn, vysledek.vzor, vysledek.rok, mapa);
    const QStringList dni = conn.selectTexts(db::sql(
        conn, QStringLiteral("select pocetjidel, vikend, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12 from dni where srok=?"), stary))
                                .value(0);
    const int pocetjidel = qBound(1, dni.value(0).toInt(), 6);
    const QList<core::MesicRoku> vydej = mesiceVydeje(dni, vysledek.vzor);
    vysledek.vikend = dni.value(1).toInt() == 1;
    const QStringList tridy = tridyVzoru(conn, vysledek.vzor, mapa);
    TridyStravniku stravnici = rozmistiStravniky(conn, mapa, tridy, vysledek);
    vysledek.precislovani = cislaVNovychTridach(stravnici.prevedeni, mapa, volby.precislovat);

    vysledek.svatky = core::statniSvatky(vysledek.rok);
    vysledek.dnyVydeje = zalozKalendar(conn, dni, vysledek.vzor, vysledek.rok, vysledek.svatky);
    zalozSvatky(conn, vysledek.rok, vysledek.svatky);
    zalozCeny(conn, stary, novy);
    const QString mesiceSql = mesiceRokuSql(conn, vysledek.rok);
    for (const QString &z : stravnici.poradi) {
        const QString na = mapa.kam(z);
        vysledek.tridy << PrechodTridy{z, na, stravnici.poTridach.value(z)};
        if (!na.isEmpty())
            prevedTridu(conn, z, na, pocetjidel, mesiceSql, vydej, stary, novy);
    }
    for (const NoveCislo &c : vysledek.precislovani)
        conn.exec(QStringLiteral("update zaci set cislo_zaka=? where srok=? and id=?"), c.nove, novy, c.id);
    stravniciKOprave(conn, pocetjidel, vydej, stravnici.prevedeni, vysledek);
    transakce.commit();
    return vysledek;
}

QString icoSkoly(db::Connection &conn)
{
    return conn.selectTexts(QStringLiteral("select ico from banka where ico<>'' limit 1")).value(0).value(0).trimmed();
}

core::SkolniRok rokSkoly(db::Connection &conn, const QString &rok)
{
    const QString srok = posledniSrok(conn);
    if (srok.isEmpty())
        throw db::DbError(QStringLiteral("V databázi školy není žádný školní rok."));
    const core::SkolniRok posledni = rokZeSroku(srok);
    if (rok.isEmpty())
        return posledni;
    const std::optional<core::SkolniRok> r = rokZTextu(rok);
    if (!r)
        throw db::DbError(QStringLiteral("Školní rok zapište jako 2026-2027."));
    if (!rokVDatabazi(conn, *r))
        throw db::DbError(QStringLiteral("Školní rok %1 v databázi školy není.").arg(textRoku(*r)));
    // An older year would write its old classes over the new ones of every carried diner.
    if (*r != posledni)
        throw db::DbError(QStringLiteral("Třídy a skupiny se do online databáze zapisují jen za nejnovější školní rok %1 (bez volby "
                                         "--year, nebo --year %1); rok %2 by převedeným strávníkům vrátil staré třídy. Nic nebylo "
                                         "zapsáno.")
                              .arg(textRoku(posledni), textRoku(*r)));
    return *r;
}

int zapisStravnikyOnline(db::Connection &skola, db::Connection &online, const core::SkolniRok &rok, const QString &ico)
{
    const QList<QStringList> stravnici = skola.selectTexts(
        db::sql(skola, QStringLiteral("select id, jmeno, trida, skupina from zaci where srok=? order by id"), sroku(rok)));
    int nalezeno = 0;
    db::Transaction transakce(online);
    for (const QStringList &s : stravnici)
        nalezeno += int(online.exec(db::sql(online, core::onlineZapisStravnika(), s.value(1), s.value(2), s.value(3), s.value(0).toInt(), ico)));
    transakce.commit();
    return nalezeno;
}

}  // namespace tool

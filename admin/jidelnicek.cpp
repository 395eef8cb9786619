/*
 * Rules of the weekly menu. seznamSvatku packs the holiday table into one text that barvaDne
 * searches when it colours a day. novyTyden drops the oldest week from the DBF menu and appends
 * the following one. skriptJidelnicku builds SQL lines for an online menu covering a school year,
 * and novaHesla gives every diner a random PIN. The DBF helpers open and close their tables
 * themselves, except novyTyden, which leaves its table open.
 */
#include "admin/jidelnicek.h"

#include "common/core/daycodes.h"
#include "common/core/texthelpers.h"
#include "dbf/dataset.h"
#include "platform/db/statement.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/files.h"

#include <QLocale>
#include <QRandomGenerator>

#include <stdexcept>

namespace admin {

namespace {

QString znackaDne(int den, int mesic)
{
    // The a and b around each entry make a search match whole entries only: the mark a4.1b is not
    // found inside a14.1b or a4.11b.
    return QStringLiteral("a%1.%2b").arg(den).arg(mesic);
}

std::optional<QDate> datumRadku(dbf::TDsDbfTable &t)
{
    const std::optional<dbf::Date> d = t.FieldByName("DATUM").AsDate();
    // An empty DATUM gives no date, and novyTyden then starts the new week from the coming Monday.
    if (!d)
        return std::nullopt;
    int y, m, day;
    dbf::DecodeDate(*d, y, m, day);
    return QDate(y, m, day);
}

}  // namespace

QString seznamSvatku(dbf::TDsDbfTable &svatky)
{
    QString seznam;
    platform::openDbfTable(svatky);
    for (svatky.First(); !svatky.Eof(); svatky.Next())
        seznam += znackaDne(svatky.FieldByName("DEN").AsInteger(), svatky.FieldByName("MESIC").AsInteger());
    svatky.Close();
    return seznam;
}

std::optional<int> barvaDne(const QDate &datum, bool vikend, const QString &svatky)
{
    // Weekday numbers run from Monday 1 to Sunday 7, so 6 and 7 are the weekend; this test runs
    // before the holiday test.
    if (!vikend && datum.dayOfWeek() > 5)
        return core::barvaVikendu;
    if (svatky.contains(znackaDne(datum.day(), datum.month())))
        return core::barvaSvatku;
    return std::nullopt;
}

QString textDne(const QDate &datum)
{
    return QLocale(QLocale::Czech, QLocale::CzechRepublic).toString(datum, QStringLiteral("dd.MM.yy dddd"));
}

QDate pristiPondeli(const QDate &dnes)
{
    // 8 - dayOfWeek is never 0: from a Wednesday (3) it adds 5, from a Monday 7, from a Sunday 1.
    return dnes.addDays(8 - dnes.dayOfWeek());
}

void novyTyden(dbf::TDsDbfTable &jidelnicek, int pocetjidel, const QDate &dnes)
{
    const int tyden = 7 * pocetjidel;
    jidelnicek.Close();
    // The table is closed, unfiltered and reopened, so a filter set elsewhere does not change the
    // row count checked below.
    jidelnicek.SetFiltered(false);
    platform::openDbfTable(jidelnicek);
    const auto radku = int(jidelnicek.VisibleRecords().size());
    if (radku > 0 && radku < tyden)
        throw std::runtime_error(QStringLiteral("Jídelníček (JIDELNIC.DBF) má jen %1 řádků, týden jich má %2 (7 dní × %3 "
                                                "jídel). Nový týden nebyl založen, nic nebylo smazáno.\n"
                                                "Obnovte soubor JIDELNIC.DBF ze zálohy.")
                                     .arg(radku)
                                     .arg(tyden)
                                     .arg(pocetjidel)
                                     .toStdString());
    // The last day is read before the old week goes: a table of one week keeps its dates.
    std::optional<QDate> posledni;
    if (radku > 0) {
        jidelnicek.Last();
        posledni = datumRadku(jidelnicek);
    }
    // Without a last date, d is the Sunday before the coming Monday, so d+1 to d+7 run from Monday
    // to Sunday.
    const QDate d = posledni ? *posledni : pristiPondeli(dnes).addDays(-1);

    jidelnicek.First();
    // With pocetjidel 2 this makes 14 calls of Delete, starting from the first row; an empty table
    // skips the loop.
    for (int i = 0; i < tyden && radku > 0; ++i)
        jidelnicek.Delete();
    jidelnicek.PackTable();
    jidelnicek.Close();
    jidelnicek.Open();
    // Meal kind is the outer loop, so the new rows lie kind by kind, each kind's seven days in
    // date order.
    for (int c = 1; c <= pocetjidel; ++c) {
        for (int i = 1; i <= 7; ++i) {
            const QDate den = d.addDays(i);
            jidelnicek.Append();
            jidelnicek.FieldByName("DATUM").SetAsDate(*dbf::MakeDate(den.year(), den.month(), den.day()));
            jidelnicek.FieldByName("DENTX").SetAsString(platform::encodeCp1250(textDne(den)).toStdString());
            jidelnicek.FieldByName("JIDLO").SetAsString(std::to_string(c));
            jidelnicek.Post();
        }
    }
    jidelnicek.First();
}

QStringList skriptJidelnicku(db::Connection &conn, const QString &ico, int pocetjidel, int skolniRokOd)
{
    QStringList radky;
    radky << db::sql(conn, QStringLiteral("delete from jidelnicek WHERE ICO=?;"), ico);
    const QString icoSql = db::sql(conn, QStringLiteral(" ICO = ?"), ico);
    for (int j = 1; j <= pocetjidel; ++j) {
        // Starting on 31 August and stepping before each row makes 1 September the first date. The
        // 366 steps end on 31 August of the next year when the span holds a 29 February, and on 1
        // September otherwise.
        QDate den(skolniRokOd, 8, 31);
        for (int i = 0; i < 366; ++i) {
            den = den.addDays(1);
            // Each row is five list entries: a bare INSERT, the ICO part quoted once above and
            // reused, DATUM, JIDLO and a lone semicolon.
            radky << QStringLiteral("INSERT into jidelnicek SET") << icoSql
                  << db::sql(conn, QStringLiteral(",DATUM = ?"), core::datumSQL(den))
                  << db::sql(conn, QStringLiteral(",JIDLO = ?"), QString::number(j)) << QStringLiteral(";");
        }
    }
    return radky;
}

void novaHesla(dbf::TDsDbfTable &zaci)
{
    platform::openDbfTable(zaci);
    for (zaci.First(); !zaci.Eof(); zaci.Next()) {
        zaci.Edit();
        // The upper end of bounded is exclusive, so 10000 keeps every PIN at four digits.
        zaci.FieldByName("heslo").SetAsString(std::to_string(QRandomGenerator::system()->bounded(1000, 10000)));
        zaci.Post();
    }
    zaci.Close();
}

}  // namespace admin

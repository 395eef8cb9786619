/*
 * Applies each diner's weekly absence pattern to one month. denPodleVzoru classifies a single day
 * in memory. zapisTrvaleOdhlasky turns each day that is not skipped into an SQL condition that
 * mirrors it: the day's weekday column or its week-parity column is non-empty. One transaction
 * then refills disketa with per-weekday counts and updates the meal-day columns. The same
 * condition text is used both for the counts and for the updates, so the printed counts match the
 * days that were written.
 */
#include "diners/trvaleodhlasky.h"

#include "billing/vypocet.h"
#include "billing/zamek.h"
#include "common/core/daycodes.h"
#include "common/core/datamodel.h"
#include "common/core/schoolyear.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QSet>

namespace diners {

// Example: a Saturday (weekday 6) with vikend false is Vynechan whatever the pattern says. A
// Tuesday in an odd ISO week with lichyTyden set is Odhlasen. Otherwise den[w - 1] decides, index
// 0 being Monday.
DenVzoru denPodleVzoru(const VzorNepritomnosti &vzor, const QDate &den, bool vikend, bool svatek)
{
    const int w = den.dayOfWeek();
    if ((w >= 6 && !vikend) || svatek)
        return DenVzoru::Vynechan;
    const bool lichy = den.weekNumber() % 2 == 1;
    if ((vzor.lichyTyden && lichy) || (vzor.sudyTyden && !lichy) || vzor.den[w - 1])
        return DenVzoru::Odhlasen;
    return DenVzoru::Ponechan;
}

bool mesicVOknuTrvalych(int mesic, const QDate &pondeli)
{
    // Example: a Monday in month 3 blocks month 3. If Monday + 14 days already lies in month 4, it
    // also blocks month 4.
    return pondeli.month() == mesic || pondeli.addDays(14).month() == mesic;
}

namespace {

// The pattern of alias n cancels day d: as denPodleVzoru, the day's weekday and week parity
// being known here.
QString podminkaDne(db::Connection &conn, const QDate &d)
{
    // Example: a Wednesday in an even ISO week gives "(n.neprit3<>'' or n.neprit9<>'')". In an odd
    // week the second column is neprit8.
    return db::sql(conn, QStringLiteral("(n.?<>'' or n.?<>'')"), db::Name(QStringLiteral("neprit%1").arg(d.dayOfWeek())),
                   db::Name(d.weekNumber() % 2 == 1 ? QStringLiteral("neprit8") : QStringLiteral("neprit9")));
}

const QString kVzorNeniPrazdny = QStringLiteral(
    "(n.neprit1<>'' or n.neprit2<>'' or n.neprit3<>'' or n.neprit4<>'' or n.neprit5<>'' or n.neprit6<>''"
    " or n.neprit7<>'' or n.neprit8<>'' or n.neprit9<>'')");

}  // namespace

int zapisTrvaleOdhlasky(db::Connection &conn, billing::ZamekVypoctu &zamek, const TrvaleOdhlasky &t)
{
    // The lock is taken before any read, so a busy lock leaves the database untouched.
    if (!zamek.ziskej())
        throw billing::VypocetObsazen();
    QSet<int> svatky;
    for (const QStringList &r :
         conn.selectTexts(db::sql(conn, QStringLiteral("select den from svatky where srok=? and mesic=?"), t.srok, t.mesic)))
        svatky.insert(r.value(0).toInt());

    QStringList prirazeni;
    QStringList dnyTydne[7];   // per weekday: the conditions of its days that may be cancelled
    for (int d = 1; d <= core::pocetDniMesice(t.rok, t.mesic); ++d) {
        const QDate den(t.rok, t.mesic, d);
        // The all-true pattern is only used to ask whether the day is Vynechan; only that outcome
        // matters here.
        VzorNepritomnosti vsechno;
        std::fill(std::begin(vsechno.den), std::end(vsechno.den), true);
        if (denPodleVzoru(vsechno, den, t.vikend, svatky.contains(d)) == DenVzoru::Vynechan)
            continue;
        const QString podminka = podminkaDne(conn, den);
        const auto nastav = [&](const QString &sloupec, QLatin1String kod) {
            // Yields "j.col=if(condition, code, j.col)", so a day the pattern does not select
            // keeps its stored value.
            return db::sql(conn, QStringLiteral("j.?=if(%1,?,j.?)").arg(podminka), db::Name(sloupec), kod, db::Name(sloupec));
        };
        prirazeni << nastav(core::sloupecOdhlasky(d), core::kodOdhlasky::trvala)
                  << nastav(core::sloupecObjednavky(d), core::kodObjednavky::neobjednano);
        dnyTydne[den.dayOfWeek() - 1] << podminka;
    }
    QStringList pocty;
    // The conditions are summed as 0/1 values, so cena1 for a month with four eligible Mondays
    // ranges from 0 to 4. A weekday with no eligible day gets a plain 0.
    for (const QStringList &podminky : dnyTydne)
        pocty << (podminky.isEmpty() ? QStringLiteral("0") : podminky.join(QLatin1Char('+')));

    // Pattern rows with their diner and a meal month open for the month.
    const QString radky = db::sql(conn,
                                  QStringLiteral(" from neprit n join zaci z on z.srok=n.srok and z.id=n.id"
                                                 " join jidlo j on j.srok=n.srok and j.id=n.id and j.jidlo=n.jidlo and j.mesic=?"
                                                 " where n.srok=? and j.zrusen='' and "),
                                  t.mesic, t.srok)
                          + kVzorNeniPrazdny;

    db::Transaction transaction(conn);
    conn.exec(QStringLiteral("delete from disketa"));
    // The returned count is the number of rows inserted into disketa.
    const int vysledku = int(conn.exec(
        db::sql(conn, QStringLiteral("insert into disketa (id, jmeno, trida, mesic, rok, jidlo, cena1, cena2, cena3, cena4, cena5,"
                                     " cena6, cena7) select n.id, z.jmeno, z.trida, ?, ?, n.jidlo, "),
                t.mesic, t.rok)
        + pocty.join(QLatin1Char(',')) + radky));
    // When every day of the month is skipped, there is nothing to set and no update is sent.
    if (!prirazeni.isEmpty())
        conn.exec(QStringLiteral("update neprit n join zaci z on z.srok=n.srok and z.id=n.id join jidlo j on j.srok=n.srok and j.id=n.id"
                                 " and j.jidlo=n.jidlo set ")
                  + prirazeni.join(QLatin1Char(','))
                  + db::sql(conn, QStringLiteral(" where j.mesic=? and n.srok=? and j.zrusen='' and "), t.mesic, t.srok)
                  + kVzorNeniPrazdny);
    // Commits only after the delete, the insert and the update have all run.
    transaction.commit();
    return vysledku;
}

}  // namespace diners

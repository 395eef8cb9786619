/*
 * Cancels meals for whole classes over a range of days. Empty class names are dropped and meal
 * kinds become text. The school year's holidays are read, and dnyKOdhlaseni keeps the range's
 * weekdays that are not holidays. Those days are grouped by month, so each month needs one update
 * of the meal rows joined to their diners. All months run in one transaction that is committed
 * only after the last one. naDen advances by the day count of each finished month.
 */
#include "diners/odhlaskatridy.h"

#include "common/core/datamodel.h"
#include "common/core/daycodes.h"
#include "common/core/schoolyear.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QMap>
#include <QSet>

namespace diners {

bool datumVeSkolnimRoce(const QDate &datum, int skolniRokOd, int skolniRokDo)
{
    // An invalid date is never in the year; otherwise its year must equal the calendar year
    // kalendarniRok gives for its month.
    return datum.isValid() && datum.year() == core::kalendarniRok(datum.month(), skolniRokOd, skolniRokDo);
}

bool rozsahZasahujeOkno(const QDate &od, const QDate &do_, const QDate &pondeli)
{
    // Both ends are inclusive, so a range ending exactly on pondeli or starting exactly on pondeli
    // + 14 counts as touching.
    return od <= pondeli.addDays(14) && do_ >= pondeli;
}

QList<QDate> dnyKOdhlaseni(const QDate &od, const QDate &do_, const std::function<bool(const QDate &)> &jeSvatek)
{
    QList<QDate> dny;
    // Inclusive of both ends; od after do_ gives an empty list.
    for (QDate d = od; d <= do_; d = d.addDays(1)) {
        if (!core::jeVikend(d) && !jeSvatek(d))
            dny << d;
    }
    return dny;
}

int odhlasTridy(db::Connection &conn, const OdhlaskaTridy &odhlaska,
                const platform::Progress &naDen)
{
    QStringList tridy;
    for (const QString &t : odhlaska.tridy) {
        if (!t.isEmpty())
            tridy << t;
    }
    QStringList druhy;
    for (int k : odhlaska.druhy)
        druhy << QString::number(k);
    // With no usable class or no kind there is nothing to write: 0 comes back before any holiday
    // read or transaction.
    if (tridy.isEmpty() || druhy.isEmpty())
        return 0;

    // Holidays match by month and day only, within the school year srok.
    QSet<QPair<int, int>> svatky;   // (month, day)
    for (const QStringList &r : conn.selectTexts(db::sql(conn, QStringLiteral("select mesic, den from svatky where srok=?"), odhlaska.srok)))
        svatky.insert({r.value(0).toInt(), r.value(1).toInt()});
    const QList<QDate> dny = dnyKOdhlaseni(odhlaska.od, odhlaska.do_, [&](const QDate &d) {
        return svatky.contains({d.month(), d.day()});
    });

    // One set-based statement per month, all of them kept or none.
    QMap<int, QList<int>> dnyMesice;   // month -> days, in the range's order
    // QMap iterates by month number, so poradi keeps first-seen order; a range from December into
    // January is then written December first.
    QList<int> poradi;
    for (const QDate &d : dny) {
        if (!dnyMesice.contains(d.month()))
            poradi << d.month();
        dnyMesice[d.month()] << d.day();
    }
    db::Transaction transaction(conn);
    int zapsano = 0;
    int hotovo = 0;
    for (int mesic : poradi) {
        QStringList prirazeni;
        for (int den : dnyMesice.value(mesic))
            prirazeni << db::sql(conn, QStringLiteral("j.?=?"), db::Name(core::sloupecOdhlasky(den)), core::kodOdhlasky::kancelar);
        // j.zrusen='' leaves months cancelled as a whole untouched; the affected-row count of each
        // month's statement is summed.
        const quint64 radku = conn.exec(
            QStringLiteral("update jidlo j join zaci z on z.srok=j.srok and z.id=j.id set ") + prirazeni.join(QLatin1Char(','))
            + db::sql(conn,
                      QStringLiteral(" where j.srok=? and j.mesic=? and j.zrusen='' and j.jidlo in (?) and ")
                          + db::exactText(QStringLiteral("z.trida")) + QStringLiteral(" in (?)"),
                      odhlaska.srok, mesic, druhy, tridy));
        zapsano += int(radku);
        hotovo += int(dnyMesice.value(mesic).size());
        // Progress is days finished out of all days to cancel, e.g. 9 of 21 after a first month of
        // 9 days.
        platform::report(naDen, hotovo, int(dny.size()));
    }
    // An exception thrown by any month's statement skips this commit.
    transaction.commit();
    return zapsano;
}

}  // namespace diners

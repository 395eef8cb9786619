/*
 * Reads a class's meal months for one month into grid rows, labels the rows, reads the school's
 * online state to decide whether a write is refused, and writes the edited cancellation codes
 * back. The caller keeps each row's kody as the ZapisRadku's nactene and passes the grid cells
 * back in bunky. zapisMrizku locks those rows, compares them with nactene, and updates them only
 * when all of them still match.
 */
#include "diners/mrizkatridy.h"

#include "common/core/datamodel.h"
#include "common/core/daycodes.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QHash>

namespace diners {

namespace {

// j.den1, ..., j.den31 (or j.jidlo1, ..., j.jidlo31)
QString sloupceDni(QString (*sloupec)(int) = core::sloupecOdhlasky)
{
    // Both column sets go into one select list, and kodyRadku reads them back by their unprefixed
    // names.
    QStringList s;
    for (int d = 1; d <= 31; ++d)
        s << QStringLiteral("j.") + sloupec(d);
    return s.join(QLatin1Char(','));
}

// The 31 codes of one kind: the cancellation or the order codes.
QStringList kodyRadku(db::Query &q, QString (*sloupec)(int) = core::sloupecOdhlasky)
{
    // Entry d - 1 holds day d, read through core::prectenyText, the same reading that zapisMrizku
    // compares against.
    QStringList kody;
    for (int d = 1; d <= 31; ++d)
        kody << core::prectenyText(q.field(sloupec(d)).asString());
    return kody;
}

bool mesicObsahuje(int mesic, int rok, const QDate &d) { return d.month() == mesic && d.year() == rok; }

}  // namespace

bool mesicVOknuTerminalu(int mesic, int rok, const QDate &pondeli)
{
    // A 14-day window touches at most two months, and every month is longer than 14 days, so any
    // month it touches contains the Monday or the day 13 later. Example: Monday 29 Jan 2024 ends
    // on 11 Feb, so months 1 and 2 of 2024 are refused.
    return mesicObsahuje(mesic, rok, pondeli) || mesicObsahuje(mesic, rok, pondeli.addDays(13));
}

QList<RadekMrizky> nactiMrizku(db::Connection &conn, const QString &srok, const QString &trida, int mesic, int pocetjidel)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select z.id, z.jmeno, z.blokace, j.jidlo, j.sazba, j.zrusen, ") + sloupceDni() + QLatin1Char(',')
             + sloupceDni(core::sloupecObjednavky));
    // The inner join drops diners who have no meal month for this month and kind.
    q.addSql(QStringLiteral("from zaci z join jidlo j on j.srok=z.srok and j.id=z.id and j.mesic=? and j.jidlo between 1 and ?"),
             mesic, pocetjidel);
    // Ordering by name, then id, then kind keeps each diner's rows together, and jmenaRadku relies
    // on that.
    q.addSql(QStringLiteral("where z.srok=? and z.trida=? order by ") + db::czechText(QStringLiteral("z.jmeno"))
                 + QStringLiteral(", z.id, j.jidlo"),
             srok, trida);
    q.open();
    QList<RadekMrizky> radky;
    for (q.first(); !q.eof(); q.next()) {
        RadekMrizky r;
        r.zrusen = core::priznakNastaven(q.field(QStringLiteral("zrusen")).asString());
        // A cancelled month that has a price keeps its row; only a cancelled month at zero price
        // is left out.
        if (r.zrusen && q.field(QStringLiteral("sazba")).asMoney() == platform::Money())
            continue;
        r.id = int(q.field(QStringLiteral("id")).asInteger());
        r.jidlo = int(q.field(QStringLiteral("jidlo")).asInteger());
        r.jmeno = q.field(QStringLiteral("jmeno")).asString();
        r.blokace = core::prectenyText(q.field(QStringLiteral("blokace")).asString()) == QLatin1String("B");
        r.kody = kodyRadku(q);
        r.objednavky = kodyRadku(q, core::sloupecObjednavky);
        radky << r;
    }
    return radky;
}

QStringList jmenaRadku(const QList<RadekMrizky> &radky)
{
    QStringList jmena;
    QString predchozi;
    for (const RadekMrizky &r : radky) {
        // Names longer than 30 characters stay whole. Adjacent rows with equal filled names,
        // whether the same diner's next kind or a namesake, blank the second name.
        const QString vyplnene = r.jmeno.rightJustified(30, QLatin1Char(' '));
        if (vyplnene == predchozi)
            jmena << QString(30, QLatin1Char(' '));
        else
            jmena << (r.blokace ? r.jmeno + QStringLiteral(" BLOKACE") : vyplnene);
        // The filled form is kept even for a blocked diner, so that diner's next kind is blank as
        // well.
        predchozi = vyplnene;
    }
    return jmena;
}

StavSkoly prectiStavSkoly(db::Connection &online, const QString &ico)
{
    db::Query q(online);
    q.addSql(QStringLiteral("select POSLZMENA, PRECTENO, ZAPSANO, STOP_OD, STOP_DO from skola where ICO=?"), ico);
    q.open();
    StavSkoly s;
    // Without a row the dates stay invalid and both times stay empty, so zakazOnline refuses at
    // every time: any "HH:mm" text sorts after an empty stopDo.
    if (q.isEmpty())
        return s;
    s.poslzmena = q.field(QStringLiteral("POSLZMENA")).asDateTime();
    s.precteno = q.field(QStringLiteral("PRECTENO")).asDateTime();
    s.zapsano = q.field(QStringLiteral("ZAPSANO")).asDateTime();
    s.stopOd = core::prectenyText(q.field(QStringLiteral("STOP_OD")).asString());
    s.stopDo = core::prectenyText(q.field(QStringLiteral("STOP_DO")).asString());
    return s;
}

QString zakazOnline(const StavSkoly &skola, const QTime &ted)
{
    // drive(a, b) is true when b is set and a is either unset or older; an unset b never counts as
    // newer.
    const auto drive = [](const QDateTime &a, const QDateTime &b) {
        if (!b.isValid())
            return false;
        return !a.isValid() || a < b;
    };
    if (drive(skola.precteno, skola.poslzmena))
        return QStringLiteral("Na serveru jsou změny, proveďte příjem dat.");
    if (drive(skola.precteno, skola.zapsano))
        return QStringLiteral("Bylo odesláno na server, proveďte příjem dat.");
    const QString cas = ted.toString(QStringLiteral("HH:mm"));
    // Zero-padded "HH:mm" texts sort as times, and both bounds are inclusive. With 06:00 to 14:30,
    // a write at 14:30 passes and one at 14:31 is refused.
    if (cas < skola.stopOd || cas > skola.stopDo)
        return QStringLiteral("Nelze! Pouze v čase od ") + skola.stopOd + QStringLiteral(" do ") + skola.stopDo;
    return {};
}

bool zapisMrizku(db::Connection &conn, const QString &srok, int mesic, const QList<ZapisRadku> &radky)
{
    if (radky.isEmpty())
        return true;
    db::Transaction transaction(conn);
    QStringList ids;
    for (const ZapisRadku &r : radky)
        ids << QString::number(r.id);
    db::Query q(conn);
    q.addSql(QStringLiteral("select j.id, j.jidlo, ") + sloupceDni());
    // "for update" locks the rows until the transaction ends, so no other write can come between
    // the comparison and the update.
    q.addSql(QStringLiteral("from jidlo j where j.srok=? and j.mesic=? and j.id in (?) for update"), srok, mesic, ids);
    q.open();
    QHash<QPair<int, int>, QStringList> ulozene;
    for (q.first(); !q.eof(); q.next())
        ulozene.insert({int(q.field(QStringLiteral("id")).asInteger()), int(q.field(QStringLiteral("jidlo")).asInteger())}, kodyRadku(q));

    // Every row is compared before any update runs, so a changed or missing row returns false
    // before commit with nothing written.
    QList<QPair<const ZapisRadku *, QStringList>> zmeny;
    for (const ZapisRadku &r : radky) {
        const auto it = ulozene.constFind({r.id, r.jidlo});
        if (it == ulozene.constEnd() || *it != r.nactene)
            return false;
        QStringList nove = *it;
        // Cells past day 31 are ignored, and days without a cell keep their stored code.
        for (int d = 0; d < r.bunky.size() && d < 31; ++d)
            nove[d] = core::kodZMrizkyTridy(r.bunky.at(d));
        if (nove != *it)
            zmeny.append({&r, nove});
    }
    for (const auto &[r, nove] : zmeny) {
        QStringList prirazeni;
        for (int d = 1; d <= 31; ++d) {
            // An empty code is stored as the blank code, and a changed row gets all 31 columns
            // set, including the unchanged days.
            const QString kod = nove.at(d - 1).isEmpty() ? QString(core::kodOdhlasky::zadny) : nove.at(d - 1);
            prirazeni << db::sql(conn, QStringLiteral("?=?"), db::Name(core::sloupecOdhlasky(d)), kod);
        }
        conn.exec(QStringLiteral("update jidlo set ") + prirazeni.join(QLatin1Char(','))
                  + db::sql(conn, QStringLiteral(" where srok=? and id=? and mesic=? and jidlo=?"), srok, r->id, mesic, r->jidlo));
    }
    transaction.commit();
    return true;
}

}  // namespace diners

/*
 * Loads the meal-kind-1 rows of the months a terminal window spans, plus the school year's
 * holidays, then walks the window day by day. It either builds the day characters a card record
 * sends or merges characters read back, writing the changed day columns at once. The constructor
 * fills the in-memory rows, and both dnyProTerminal and nactiDny go through projdi. projdi groups
 * positions by month, skips months of another school year and stops at the first month with no
 * row. Each day's codes are also updated in memory, so a later walk over the same object sees the
 * new values.
 */
#include "exchange/windowmonths.h"

#include "common/core/datamodel.h"
#include "common/core/schoolyear.h"
#include "exchange/cardrecord.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace terminal {

namespace {

int klicSvatku(int mesic, int den)
{
    // Day is below 100, so each date gets its own key: 12 March gives 312.
    return mesic * 100 + den;
}

} // namespace

MesiceOkna::MesiceOkna(db::Connection& conn, const QString& srok, const QDate& pondeli, int id)
    : m_conn(conn), m_srok(srok), m_pondeli(pondeli)
{
    db::Query q(conn);
    // The months of the first day and of the last position: fourteen days span at most two months,
    // and when both are the same month the IN list simply repeats it.
    q.addSql(QStringLiteral("select * from jidlo where srok=? and jidlo=1 and mesic in (?,?)"), srok,
             pondeli.month(), datumPozice(pondeli, dnuOkna).month());
    if (id != 0)
        q.addSql(QStringLiteral(" and id=?"), id);
    q.open();
    const int sloupecId = q.fieldIndex(QStringLiteral("id"));
    const int sloupecMesic = q.fieldIndex(QStringLiteral("mesic"));
    const int sloupecZrusen = q.fieldIndex(QStringLiteral("zrusen"));
    // Index 0 stays unused so that days index by their number; the column positions are looked up
    // once, not per row.
    std::array<std::pair<int, int>, 32> sloupceDnu{};
    for (int den = 1; den <= 31; ++den)
        sloupceDnu[den] = {q.fieldIndex(core::sloupecOdhlasky(den)),
                           q.fieldIndex(core::sloupecObjednavky(den))};
    for (q.first(); !q.eof(); q.next()) {
        Mesic mesic;
        mesic.zrusen = core::priznakNastaven(q.field(sloupecZrusen).asString());
        for (int den = 1; den <= 31; ++den)
            mesic.dny[den] = {q.field(sloupceDnu[den].first).asString(),
                              q.field(sloupceDnu[den].second).asString()};
        // QHash::insert replaces, so a second row for the same diner and month keeps only the last
        // one read.
        m_mesice.insert({int(q.field(sloupecId).asInteger()), int(q.field(sloupecMesic).asInteger())},
                       mesic);
    }
    q.close();

    db::Query sv(conn);
    sv.addSql(QStringLiteral("select mesic, den from svatky where srok=?"), srok);
    sv.open();
    for (sv.first(); !sv.eof(); sv.next())
        m_svatky.insert(klicSvatku(int(sv.field(0).asInteger()), int(sv.field(1).asInteger())));
}

bool MesiceOkna::svatek(const QDate& datum) const
{
    return m_svatky.contains(klicSvatku(datum.month(), datum.day()));
}

QList<QList<int>> MesiceOkna::poziceMesicu() const
{
    QList<QList<int>> skupiny;
    int mesic = 0;
    // A new group starts each time the month changes: positions 1–7 in one month and 8–14 in the
    // next give {{1..7},{8..14}}.
    for (int pozice = 1; pozice <= dnuOkna; ++pozice) {
        const int m = datumPozice(m_pondeli, pozice).month();
        if (m != mesic)
            skupiny.append(QList<int>());
        mesic = m;
        skupiny.last() << pozice;
    }
    return skupiny;
}

bool MesiceOkna::veSkolnimRoce(const QDate& datum) const
{
    const core::SkolniRok rok = core::skolniRokDne(datum);
    return core::srok(rok.skolniRokOd, rok.skolniRokDo) == m_srok;
}

int MesiceOkna::projdi(int id, const NaDen& naDen, const MimoRok& mimoRok)
{
    db::Transaction transakce(m_conn);
    for (const QList<int>& pozice : poziceMesicu()) {
        const int m = datumPozice(m_pondeli, pozice.first()).month();
        // Days of another school year (a window across 31 August) are not this year's rows.
        if (!veSkolnimRoce(datumPozice(m_pondeli, pozice.first()))) {
            // Every position of such a month goes to mimoRok; no row is looked up and nothing is
            // written.
            for (int p : pozice)
                mimoRok(p);
            continue;
        }
        const auto radek = m_mesice.find({id, m});
        if (radek == m_mesice.end()) {
            transakce.commit(); // the months before it stay written
            // Month numbers are never 0, so a nonzero result always means a missing row.
            return m;
        }
        Zmeny zmeny;
        for (int p : pozice) {
            const QDate datum = datumPozice(m_pondeli, p);
            naDen(p, datum, *radek, zmeny);
        }
        zapis(id, m, zmeny);
    }
    transakce.commit();
    return 0;
}

OdeslaneDny MesiceOkna::dnyProTerminal(int id)
{
    OdeslaneDny vysledek;
    vysledek.chybejiciMesic = projdi(id, [&](int p, const QDate& datum, Mesic& mesic, Zmeny& zmeny) {
        core::KodyDne& kody = mesic.dny[datum.day()];
        const core::OdeslanyDen den = core::denProTerminal(kody, svatek(datum), p, mesic.zrusen,
                                                           core::Odesilatel::Terminal);
        // Only the order column is written, and only when the normalised value differs, though the
        // in-memory codes always take the new ones.
        if (den.kody.objednavka != kody.objednavka)
            zmeny.append({core::sloupecObjednavky(datum.day()), den.kody.objednavka});
        kody = den.kody;
        vysledek.dny += den.znak;
    }, [&](int) { vysledek.dny += QLatin1Char('*'); });
    // A partial string is dropped, so the caller gets empty dny with the missing month while the
    // earlier months stay written.
    if (vysledek.chybejiciMesic != 0)
        vysledek.dny.clear();
    return vysledek;
}

PrijateDny MesiceOkna::nactiDny(int id, const QString& dny)
{
    // Checked before the transaction opens, so a wrong length writes nothing.
    if (dny.size() != dnuOkna)
        throw std::invalid_argument("terminal merge: 14 day characters expected");
    PrijateDny vysledek;
    vysledek.chybejiciMesic = projdi(id, [&](int p, const QDate& datum, Mesic& mesic, Zmeny& zmeny) {
        core::KodyDne& kody = mesic.dny[datum.day()];
        // Positions are 1-based and the string 0-based.
        const core::KodyDne nove = core::slucSTerminalem(kody, dny.at(p - 1), svatek(datum), p);
        vysledek.dny.append({datum, kody, nove});
        // Both columns are appended even when unchanged, so each month inside the school year gets
        // an UPDATE.
        zmeny.append({core::sloupecOdhlasky(datum.day()), nove.odhlaska});
        zmeny.append({core::sloupecObjednavky(datum.day()), nove.objednavka});
        kody = nove;
    }, [](int) {});
    return vysledek;
}

void MesiceOkna::zapis(int id, int mesic, const Zmeny& zmeny)
{
    if (zmeny.isEmpty())
        return;
    QStringList sety;
    for (const auto& [sloupec, hodnota] : zmeny)
        sety << db::sql(m_conn, QStringLiteral("?=?"), db::Name(sloupec), hodnota);
    const quint64 radku = m_conn.exec(
        QStringLiteral("UPDATE jidlo SET ") + sety.join(u',')
        + db::sql(m_conn, QStringLiteral(" WHERE srok=? AND id=? AND mesic=? AND jidlo=1"), m_srok, id,
                  mesic));
    // A zero count throws before projdi commits, so that month's walk ends there.
    if (radku == 0)
        throw db::DbError(QStringLiteral("Měsíc %1 strávníka %2 mezitím zmizel z databáze. "
                                         "Zkontrolujte strávníka a přenos opakujte.")
                              .arg(mesic)
                              .arg(id));
}

} // namespace terminal

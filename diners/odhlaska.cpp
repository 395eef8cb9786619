/*
 * Turns a start date into the grid's day columns, holds the grid texts with their toggle rules,
 * and moves one diner's codes between the jidlo rows and the grid. DataOdhlasky::otevri runs
 * first, loading the meal names and the holidays that jeSvatek answers from. A load (cti2 or
 * ctiTerm) fills a grid that priprav has laid out. A write (zapis2 or zapisTerm) gathers ZapisDne
 * entries, and zapisDny stores them inside a ZapisMesicu. ZQueryJ is shared: najdiMesic moves its
 * current row, and every later field read or edit works on that row.
 */
#include "diners/odhlaska.h"

#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/core/texthelpers.h"
#include "exchange/terminalfiles.h"
#include "platform/base/clock.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"

namespace diners {

namespace {

// Columns of the terminal window; the card record's day characters cover these same positions.
constexpr int kSloupcuOkna = 14;
// Most day columns a grid gets, the label column not counted.
constexpr int kNejvicSloupcu = 36;

bool jeVRoce(const QDate &datum, const core::SkolniRok &rok)
{
    return core::skolniRokDne(datum) == rok;
}

// A blank code as the grid shows it.
QString doMrizky(const QString &kod)
{
    return core::jePrazdny(kod) ? QString(core::kodOdhlasky::zadny) : kod;
}

// Writes to the meal months in one transaction. Rolled back, the rows the query holds no
// longer match the server, so the query is closed: the next load reads them afresh.
class ZapisMesicu {
public:
    ZapisMesicu(db::Connection &conn, db::Query &mesice) : m_transakce(conn), m_mesice(mesice) {}
    // Reached without commit only when something between construction and commit throws. The body
    // runs before the members are destroyed, so the query is cancelled and closed before the
    // transaction object goes.
    ~ZapisMesicu()
    {
        if (!m_hotovo) {
            m_mesice.cancel();
            m_mesice.close();
        }
    }
    void commit()
    {
        m_transakce.commit();
        // Set only after commit returns, so a commit that throws still closes the query.
        m_hotovo = true;
    }

private:
    db::Transaction m_transakce;
    db::Query &m_mesice;
    bool m_hotovo = false;
};

}  // namespace

QString DnyMrizky::textMesice() const
{
    QString text = QString::number(mesicPrvni);
    if (mesicOkna != mesicPrvni)
        text += QStringLiteral(" , ") + QString::number(mesicOkna);
    return text;
}

bool DnyMrizky::mimoRok(int sloupec) const
{
    // Column 0 and columns past the last date give an invalid date, so they also count as outside
    // the year.
    const QDate d = datum(sloupec);
    return !d.isValid() || !jeVRoce(d, rok);
}

bool DnyMrizky::vikendNeboSvatek(int sloupec) const
{
    return core::jeVikendovySloupec(znacky, sloupec) || core::jeSvatecniSloupec(znacky, sloupec);
}

DnyMrizky dnyMrizky(const QDate &start, bool odPondeli, const core::SkolniRok &rok,
                    const std::function<bool(const QDate &)> &jeSvatek)
{
    DnyMrizky dny;
    dny.rok = rok;
    // Qt numbers Monday as 1, so this steps back to Monday: Wednesday 31 Jan 2024 (day 3) gives
    // Monday 29 Jan.
    const QDate prvni = odPondeli ? start.addDays(1 - start.dayOfWeek()) : start;
    dny.mesicPrvni = prvni.month();
    dny.mesicOkna = prvni.addDays(kSloupcuOkna - 1).month();
    for (int c = 1; c <= kNejvicSloupcu; ++c) {
        const QDate datum = prvni.addDays(c - 1);
        // Example from 29 Jan 2024: column 14 is 11 Feb, so mesicOkna is 2. Columns continue
        // through 29 Feb (column 32) and stop at 1 Mar, giving 32 day columns.
        if (c > kSloupcuOkna && datum.month() != dny.mesicOkna)
            break;
        dny.datumy << datum;
    }
    // The holiday table matches day and month only, so without the year test a date of another
    // school year with the same day and month would be marked.
    dny.znacky = core::oznacSloupce(dny.datumy, [&](const QDate &d) { return jeVRoce(d, rok) && jeSvatek(d); });
    return dny;
}

std::optional<int> barvaSloupce(const DnyMrizky &dny, int sloupec)
{
    // The out-of-year test comes first, so its colour outranks the weekend and holiday colours.
    if (dny.mimoRok(sloupec))
        return barvaMimoRok;
    return core::barvaSloupce(core::jeVikendovySloupec(dny.znacky, sloupec),
                              core::jeSvatecniSloupec(dny.znacky, sloupec));
}

// ---- MrizkaOdhlasky ----

void MrizkaOdhlasky::priprav(Rezim rezim, const DnyMrizky &dny, const QStringList &nazvyJidel)
{
    m_rezim = rezim;
    m_dny = dny;
    // Cleared so that an earlier live read's characters cannot reach the next zapisTerm.
    znakyTerminalu.clear();
    QStringList popisky = {QStringLiteral(" den"), QStringLiteral(" měsíc")};
    if (rezim == Rezim::Terminal)
        popisky << QStringLiteral("     oběd") << QStringLiteral(" terminál");
    else
        popisky << nazvyJidel;
    // Terminal mode has four rows; database mode has two plus one per name given. Every row gets
    // pocetSloupcu cells, all empty except the label.
    m_bunky.assign(size_t(popisky.size()), QStringList());
    for (int r = 0; r < popisky.size(); ++r) {
        QStringList &radek = m_bunky[size_t(r)];
        radek.fill(QString(), pocetSloupcu());
        radek[0] = popisky[r];
    }
    for (int c = 1; c < pocetSloupcu(); ++c) {
        // Column 0 keeps its label; the header texts start at column 1.
        m_bunky[radekDen][c] = core::zahlaviDen(dny.datum(c));
        m_bunky[radekMesic][c] = core::zahlaviMesic(dny.datum(c));
    }
}

QString MrizkaOdhlasky::text(int radek, int sloupec) const
{
    if (radek < 0 || radek >= pocetRadku())
        return {};
    // QStringList::value gives an empty text for a column outside the row.
    return m_bunky[size_t(radek)].value(sloupec);
}

void MrizkaOdhlasky::setText(int radek, int sloupec, const QString &text)
{
    // Writes outside the grid are dropped without notice.
    if (radek < 0 || radek >= pocetRadku() || sloupec < 0 || sloupec >= pocetSloupcu())
        return;
    m_bunky[size_t(radek)][sloupec] = text;
}

bool MrizkaOdhlasky::prepni(int radek, int sloupec, bool druheJidlo)
{
    // Only code rows and day columns toggle; the header rows and the label column never do.
    if (radek < prvniRadekJidel || radek >= pocetRadku() || sloupec < 1 || sloupec >= pocetSloupcu())
        return false;
    if (m_dny.mimoRok(sloupec) || !core::bunkaSePrepina(m_dny.znacky, sloupec, text(radek, sloupec)))
        return false;
    // In terminal mode only the oběd row toggles. In database mode the meal-kind-1 row is locked
    // while druheJidlo is set.
    if (m_rezim == Rezim::Terminal ? radek != radekObed : (druheJidlo && radek == prvniRadekJidel))
        return false;
    // kancelar turns back into the blank code, and any other text becomes kancelar.
    const bool zruseno = text(radek, sloupec) == core::kodOdhlasky::kancelar;
    setText(radek, sloupec, zruseno ? QString(core::kodOdhlasky::zadny) : QString(core::kodOdhlasky::kancelar));
    return true;
}

bool MrizkaOdhlasky::maNabidku(int radek, int sloupec) const
{
    return m_rezim == Rezim::Terminal && radek == radekTerminal && sloupec >= 1
        && sloupec <= posledniSloupecNabidky && sloupec < pocetSloupcu() && !m_dny.mimoRok(sloupec);
}

// ---- DataOdhlasky ----

DataOdhlasky::DataOdhlasky(db::Connection &conn, const common::ProgramContext &ctx)
    : ZQueryZa(conn), ZQueryJ(conn), ZQuerySv(conn), ZQuery2(conn), m_conn(conn), m_ctx(ctx)
{
}

void DataOdhlasky::otevri()
{
    // ZQuery2 is closed before and after, because the same query runs the journal statements in
    // zapisTerm.
    ZQuery2.close();
    ZQuery2.clearSql();
    ZQuery2.addSql(QStringLiteral("select * from dni where srok=?"), m_ctx.srok);
    ZQuery2.open();
    m_nazvy.clear();
    // Always six entries, all empty when the year has no dni row.
    for (int k = 1; k <= 6; ++k)
        m_nazvy << (ZQuery2.isEmpty() ? QString() : ZQuery2.field(QStringLiteral("jidlo%1").arg(k)).asString());
    ZQuery2.close();

    ZQuerySv.close();
    ZQuerySv.clearSql();
    ZQuerySv.addSql(QStringLiteral("select * from svatky where srok=?"), m_ctx.srok);
    // The holidays stay open for jeSvatek until zavri.
    ZQuerySv.open();
}

void DataOdhlasky::zavri()
{
    ZQuerySv.close();
    ZQueryZa.close();
    ZQueryJ.close();
}

QString DataOdhlasky::nazevJidla(int k) const
{
    // k counts from 1; any k outside 1..6 gives an empty name.
    return m_nazvy.value(k - 1);
}

QStringList DataOdhlasky::nazvyJidel() const
{
    // A pocetjidel above six still gives only the six names.
    return m_nazvy.mid(0, m_ctx.pocetjidel);
}

bool DataOdhlasky::jeSvatek(const QDate &datum)
{
    // False while the holidays are closed. The lookup matches day and month, not the year.
    return ZQuerySv.isActive() && ZQuerySv.locate(QStringLiteral("den;mesic"), {datum.day(), datum.month()});
}

core::SkolniRok DataOdhlasky::rok() const
{
    return {m_ctx.skolniRokOd, m_ctx.skolniRokDo};
}

bool DataOdhlasky::ctiStravnika(int id)
{
    ZQueryZa.close();
    ZQueryZa.clearSql();
    ZQueryZa.addSql(QStringLiteral("select * from zaci where srok=? and id=?"), m_ctx.srok, id);
    ZQueryZa.open();
    return !ZQueryZa.isEmpty();
}

void DataOdhlasky::ctiMesice(int id)
{
    ZQueryJ.close();
    ZQueryJ.clearSql();
    ZQueryJ.addSql(QStringLiteral("select * from jidlo where srok=? and id=?"), m_ctx.srok, id);
    ZQueryJ.open();
}

QString DataOdhlasky::karta()
{
    return ZQueryZa.isEmpty() ? QString() : ZQueryZa.field(QStringLiteral("karta")).asString();
}

QString DataOdhlasky::skupina()
{
    return ZQueryZa.isEmpty() ? QString() : ZQueryZa.field(QStringLiteral("skupina")).asString();
}

bool DataOdhlasky::najdiMesic(int id, int mesic, int jidlo)
{
    // On success this meal month becomes ZQueryJ's current row. mesicZrusen and the day fields
    // read from it, so a locate must come before them.
    return ZQueryJ.locate(QStringLiteral("id;mesic;jidlo"), {id, mesic, jidlo});
}

bool DataOdhlasky::mesicZrusen()
{
    return core::priznakNastaven(ZQueryJ.field(QStringLiteral("zrusen")).asString());
}

Hlaseni DataOdhlasky::cti2(int id, MrizkaOdhlasky &mrizka)
{
    // A missing diner is not reported here.
    ctiStravnika(id);
    ctiMesice(id);
    const DnyMrizky &dny = mrizka.dny();
    for (int k = 1; k <= m_ctx.pocetjidel; ++k) {
        // Each kind reads only the row of column 1's month, and every column takes the
        // day-of-month field of that row.
        if (!najdiMesic(id, dny.mesicPrvni, k))
            return QStringLiteral("nenašel 1m j") + QString::number(k);
        const bool zrusen = mesicZrusen();
        for (int c = 1; c < mrizka.pocetSloupcu(); ++c) {
            QString text;
            // A cancelled month shows core::zrusenyMesic in every column, even on weekends.
            // Otherwise weekends and holidays show the blank code whatever is stored.
            if (zrusen)
                text = core::zrusenyMesic;
            else if (dny.vikendNeboSvatek(c))
                text = core::kodOdhlasky::zadny;
            else
                text = doMrizky(ZQueryJ.field(core::sloupecOdhlasky(dny.datum(c).day())).asString());
            mrizka.setText(MrizkaOdhlasky::prvniRadekJidel + k - 1, c, text);
        }
    }
    return {};
}

Hlaseni DataOdhlasky::ctiTerm(int id, MrizkaOdhlasky &mrizka)
{
    ctiStravnika(id);
    ctiMesice(id);
    const DnyMrizky &dny = mrizka.dny();
    // Before anything is filled, the meal-kind-1 months of column 1 and column 14 must exist
    // whenever those days lie in the year.
    if (!dny.mimoRok(1) && !najdiMesic(id, dny.mesicPrvni, 1))
        return QStringLiteral("nenašel 1m");
    if (dny.mesicOkna != dny.mesicPrvni && !dny.mimoRok(kSloupcuOkna) && !najdiMesic(id, dny.mesicOkna, 1))
        return QStringLiteral("nenašel 2m");

    QList<ZapisDne> zapisy;
    int mesic = 0;
    for (int c = 1; c < mrizka.pocetSloupcu(); ++c) {
        if (dny.mimoRok(c)) {
            mrizka.setText(MrizkaOdhlasky::radekObed, c, QString());
            mrizka.setText(MrizkaOdhlasky::radekTerminal, c, QString());
            continue;
        }
        const QDate datum = dny.datum(c);
        // mesic starts at 0, so the first in-year column always locates its month; after that a
        // locate happens only when the month changes.
        if (datum.month() != mesic) {
            mesic = datum.month();
            if (!najdiMesic(id, mesic, 1))
                return QStringLiteral("nenašel měsíc");
        }
        const QString ulozena = ZQueryJ.field(core::sloupecObjednavky(datum.day())).asString();
        QString odhlaska = doMrizky(ZQueryJ.field(core::sloupecOdhlasky(datum.day())).asString());
        QString objednavka = doMrizky(ulozena);
        const bool zrusen = mesicZrusen();
        if (zrusen) {
            odhlaska = core::zrusenyMesic;
            objednavka = core::kodObjednavky::zadny;
        }
        // A weekend or holiday gets blank codes and is never queued. Any other day queues its
        // order code only when the normalisation changed it from the stored text.
        if (dny.vikendNeboSvatek(c)) {
            if (!zrusen)
                odhlaska = core::kodOdhlasky::zadny;
            objednavka = core::kodObjednavky::zadny;
        } else {
            objednavka = core::normalizujObjednavku(odhlaska, objednavka);
            if (core::prectenyText(objednavka) != core::prectenyText(ulozena))
                zapisy.append({mesic, 1, core::sloupecObjednavky(datum.day()), objednavka});
        }
        mrizka.setText(MrizkaOdhlasky::radekObed, c, odhlaska);
        mrizka.setText(MrizkaOdhlasky::radekTerminal, c, objednavka);
    }

    // The transaction starts here, after every early return, and stores only the normalised order
    // codes.
    ZapisMesicu zapis(m_conn, ZQueryJ);
    zapisDny(id, zapisy);
    zapis.commit();
    return {};
}

void DataOdhlasky::slucSTerminalem(MrizkaOdhlasky &mrizka, const QString &dnyTerminalu,
                                   const std::function<bool(const QDate &)> &jeSvatek)
{
    const DnyMrizky &dny = mrizka.dny();
    // Stops at position 14, at the last column or at the end of the terminal's text, whichever
    // comes first.
    for (int p = 1; p <= kSloupcuOkna && p < mrizka.pocetSloupcu() && p <= dnyTerminalu.size(); ++p) {
        // Days of another year and cancelled months keep their codes.
        if (dny.mimoRok(p) || mrizka.text(MrizkaOdhlasky::radekObed, p) == core::zrusenyMesic)
            continue;
        const core::KodyDne stare{mrizka.text(MrizkaOdhlasky::radekObed, p),
                                  mrizka.text(MrizkaOdhlasky::radekTerminal, p)};
        const core::KodyDne nove = core::slucSTerminalem(stare, dnyTerminalu.at(p - 1), jeSvatek(dny.datum(p)), p);
        mrizka.setText(MrizkaOdhlasky::radekObed, p, doMrizky(nove.odhlaska));
        mrizka.setText(MrizkaOdhlasky::radekTerminal, p, doMrizky(nove.objednavka));
    }
    // The whole text is kept so that zapisTerm can send back the terminal's own characters for
    // out-of-year positions.
    mrizka.znakyTerminalu = dnyTerminalu;
}

Hlaseni DataOdhlasky::zapis2(int id, const MrizkaOdhlasky &mrizka)
{
    if (!ctiStravnika(id))
        return QStringLiteral("nenašel");
    const DnyMrizky &dny = mrizka.dny();
    QList<ZapisDne> zapisy;
    for (int k = 1; k <= m_ctx.pocetjidel; ++k) {
        const int radek = MrizkaOdhlasky::prvniRadekJidel + k - 1;
        // Reset for each kind, since each kind has its own meal-month rows.
        int mesic = 0;
        for (int c = 1; c < mrizka.pocetSloupcu(); ++c) {
            QString text = mrizka.text(radek, c);
            // Cancelled-month cells and days of another year are never stored; weekend and holiday
            // cells store the blank code.
            if (text == core::zrusenyMesic || dny.mimoRok(c))
                continue;
            if (dny.vikendNeboSvatek(c))
                text = core::kodOdhlasky::zadny;
            const QDate datum = dny.datum(c);
            if (datum.month() != mesic) {
                mesic = datum.month();
                // A missing month returns before anything is written, because the writes wait
                // until both loops end.
                if (!najdiMesic(id, mesic, k))
                    return QStringLiteral("nenašel měsíc, karta,jidlo");
            }
            zapisy.append({mesic, k, core::sloupecOdhlasky(datum.day()), text});
        }
    }
    ZapisMesicu zapis(m_conn, ZQueryJ);
    zapisDny(id, zapisy);
    zapis.commit();
    return {};
}

Hlaseni DataOdhlasky::zapisTerm(int id, const MrizkaOdhlasky &mrizka, QString &dnyKarty)
{
    // Cleared first: a missing diner leaves it empty, and a missing month leaves the characters
    // gathered up to that point.
    dnyKarty.clear();
    if (!ctiStravnika(id))
        return QStringLiteral("nenašel");
    const DnyMrizky &dny = mrizka.dny();
    QList<ZapisDne> zapisy;
    QStringList zurnal;
    // Taken once, so every journal row of this write carries the same datcas and zapis.
    const QString cas = casZapisu(platform::Clock::now());
    int mesic = 0;
    for (int c = 1; c < mrizka.pocetSloupcu(); ++c) {
        const QDate datum = dny.datum(c);
        QString odhlaska = mrizka.text(MrizkaOdhlasky::radekObed, c);
        QString objednavka = mrizka.text(MrizkaOdhlasky::radekTerminal, c);
        const bool zrusen = odhlaska == core::zrusenyMesic;
        QChar znak;
        if (dny.mimoRok(c)) {
            // Not ours to change: the terminal gets back what it had.
            znak = c <= mrizka.znakyTerminalu.size() ? mrizka.znakyTerminalu.at(c - 1) : QChar(u'*');
        } else if (dny.vikendNeboSvatek(c)) {
            znak = u'*';
            odhlaska = core::kodOdhlasky::zadny;
            objednavka = core::kodObjednavky::zadny;
        } else {
            objednavka = core::normalizujObjednavku(odhlaska, objednavka);
            znak = objednavka.at(0);
        }
        // Each of columns 1 to 14 adds one character, whether in-year, out-of-year or cancelled,
        // so a grid of at least 14 columns gives 14.
        if (c <= kSloupcuOkna)
            dnyKarty += znak;
        // A cancelled month still gives its card character, but no journal row and no code write.
        if (dny.mimoRok(c) || zrusen)
            continue;

        if (datum.month() != mesic) {
            mesic = datum.month();
            if (!najdiMesic(id, mesic, 1))
                return QStringLiteral("nenašel měsíc, karta");
        }
        const QString ulozena = ZQueryJ.field(core::sloupecObjednavky(datum.day())).asString();
        // Compared without surrounding blanks; a change adds a journal row holding the stored and
        // the new order code.
        if (ulozena.trimmed() != objednavka.trimmed()) {
            zurnal << db::sql(m_conn,
                              QStringLiteral("INSERT into zmeny SET id=?,datum=?,jidlo= \"1\",obj_p=?,obj_n=?,datcas=?,"
                                             "odkud=\"x\",zapis=?;"),
                              id, core::datumSQL(datum), ulozena, objednavka, cas, cas);
        }
        zapisy.append({mesic, 1, core::sloupecOdhlasky(datum.day()), odhlaska});
        zapisy.append({mesic, 1, core::sloupecObjednavky(datum.day()), objednavka});
    }

    ZapisMesicu zapis(m_conn, ZQueryJ);
    // Journal rows run first, inside the same transaction as the codes, and each statement is
    // written to a text file before it runs.
    for (const QString &prikaz : std::as_const(zurnal)) {
        ZQuery2.close();
        ZQuery2.setSql(prikaz);
        platform::writeTextLines(platform::WinPath(QStringLiteral(".\\a.txt")), {prikaz});
        ZQuery2.execSql();
    }
    zapisDny(id, zapisy);
    zapis.commit();
    return {};
}

void DataOdhlasky::zapisDny(int id, const QList<ZapisDne> &zapisy)
{
    // Row by row: only the days whose code differs from the stored one.
    for (qsizetype i = 0; i < zapisy.size();) {
        const ZapisDne &prvni = zapisy[i];
        // Each run of consecutive entries with the same month and kind is one row, located again
        // here. A missing row throws, so ZapisMesicu never reaches commit. Example: zapis2 over 29
        // Jan to 11 Feb with two kinds queues kind 1 Jan, kind 1 Feb, kind 2 Jan, kind 2 Feb: four
        // rows and four locates.
        if (!najdiMesic(id, prvni.mesic, prvni.jidlo))
            throw db::DbError(QStringLiteral("Měsíc %1 jídla %2 strávníka %3 chybí.").arg(prvni.mesic).arg(prvni.jidlo).arg(id));
        bool upraveno = false;
        for (; i < zapisy.size() && zapisy[i].mesic == prvni.mesic && zapisy[i].jidlo == prvni.jidlo; ++i) {
            db::Field pole = ZQueryJ.field(zapisy[i].sloupec);
            // Texts that core::prectenyText reads as equal leave the field alone, and a row with
            // no difference is neither edited nor posted.
            if (core::prectenyText(pole.asString()) == core::prectenyText(zapisy[i].hodnota))
                continue;
            if (!upraveno) {
                ZQueryJ.edit();
                upraveno = true;
            }
            pole.setString(zapisy[i].hodnota);
        }
        if (upraveno)
            ZQueryJ.post();
    }
}

QString casZapisu(const QDateTime &cas)
{
    return terminal::textDataCasu(cas);
}

}  // namespace diners

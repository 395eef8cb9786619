/*
 * Reads the unread online changes and checks each row with `prectiZmenu`. The good rows are
 * written into the main database by `ZapisZmen`, and every read row is then marked through
 * `skriptPrecteni`. `PrijemOnline` drives the whole receive: it takes the receive lock and fixes
 * the server's time once in `m_ted`. It then reads the rows in ident order and builds the protocol
 * from group queries and a scratch table limited to the good idents. Only after that does it apply
 * the changes and run the marking script last. A failure before the marking leaves rows unread,
 * and `zapisZmeny` notices rows already journaled, so a repeat adds no second journal row.
 */
#include "exchange/onlinedownload.h"

#include "common/core/datamodel.h"
#include "common/core/schoolyear.h"
#include "common/core/texthelpers.h"
#include "exchange/denik.h"
#include "exchange/onlinerules.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/db/transaction.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/base/zpravy.h"

#include <utility>

namespace exchange {

namespace {

const QString kodyObjednavky = QStringLiteral("012345ABCDEF");

bool jedenZnak(const QString& kod, const QString& sada)
{
    // Exactly one character from the set; an empty code fails on its size.
    return kod.size() == 1 && sada.contains(kod);
}

// Both lines of a group query of the protocol, over the changes that are written.
QString skupinovyDotaz(db::Connection& conn, const QString& ico, const QString& zapsane, const QString& podminka)
{
    // The text has no ";" until the one podminka ends with, so podminka always closes the
    // statement.
    return db::sql(conn, QStringLiteral("select *,count(*) as kolik from zmeny WHERE precteno is null and ICO=?"),
                   ico)
        + zapsane + u'\n' + podminka;
}

// Counts cancellations per day, meal kind and group, whatever the previous choice was.
const QString odhlaskyPodle = QStringLiteral(
    " and OBJ_N='0' group by datum,jidlo,skupina order by datum,jidlo,skupina;");
// The scratch table keeps each cancellation at its own previous choice for the summary.
const QString odhlaskyPodleVolby = QStringLiteral(
    " and OBJ_N='0' group by datum,jidlo,skupina,obj_p order by datum,jidlo,skupina,obj_p;");
// Grouped by the new choice, so each chosen code is counted apart. Used for section 2 and for the
// scratch table.
const QString prihlaskyPodle = QStringLiteral(
    " and OBJ_P='0' group by datum,jidlo,skupina,obj_n order by datum,jidlo,skupina,obj_n;");

// Whether the journal of the diner's day and meal kind ends on a row of no online change: the
// row written last, as the journal numbers its rows (their times come from the server's and the
// workstations' clocks, to the second).
bool denikKonciMimoOnline(db::Connection& skola, int id, const QDate& datum, const QString& jidlo)
{
    // An empty journal for the day gives "" through the QList defaults, so the answer is false.
    return skola
               .selectTexts(db::sql(skola,
                                    QStringLiteral("select ident is null from zmeny where id=? and datum=? and jidlo=?"
                                                   " order by poradi desc limit 1"),
                                    id, datum, jidlo))
               .value(0)
               .value(0)
           == u"1";
}

} // namespace

// The checks run in order, and the first one that fails decides the reason; the fields after it
// are not read.
std::variant<ZmenaOnline, VadnaZmena> prectiZmenu(db::Query& q, const QString& srok)
{
    const QString ident = q.field(QStringLiteral("ident")).asString();
    const auto vadna = [&ident](const QString& popis) { return VadnaZmena{ident, popis}; };
    const auto text = [&q](const char* sloupec) { return q.field(QString::fromLatin1(sloupec)).asString(); };

    ZmenaOnline z;
    bool cislo = false;
    // A non-numeric ident returns with its raw text. `prijmi` then leaves such a row out of the
    // marking, so it stays unread.
    z.ident = ident.toLongLong(&cislo);
    if (!cislo)
        return vadna(QStringLiteral("ident není číslo"));
    z.id = text("id").toInt(&cislo);
    if (!cislo)
        return vadna(QStringLiteral("ID strávníka „%1“ není číslo").arg(text("id")));
    z.datum = q.field(QStringLiteral("datum")).asDate();
    if (!z.datum.isValid())
        return vadna(QStringLiteral("ID %1: den „%2“ není platné datum").arg(z.id).arg(text("datum")));
    // Compared as text with the day's school year; the message rebuilds srok from its first four
    // characters and the rest.
    const core::SkolniRok rok = core::skolniRokDne(z.datum);
    if (core::srok(rok.skolniRokOd, rok.skolniRokDo) != srok)
        return vadna(QStringLiteral("ID %1: den %2 nepatří do školního roku %3")
                         .arg(z.id)
                         .arg(z.datum.toString(QStringLiteral("d.M.yyyy")),
                              core::textSkolnihoRoku(srok.left(4).toInt(), srok.mid(4).toInt())));
    z.jidlo = text("jidlo");
    if (!jedenZnak(z.jidlo, QStringLiteral("123456")))
        return vadna(QStringLiteral("ID %1: druh jídla „%2“ neznáme").arg(z.id).arg(z.jidlo));
    z.objN = text("obj_n");
    if (!jedenZnak(z.objN, kodyObjednavky))
        return vadna(QStringLiteral("ID %1: nová objednávka „%2“ není známý kód").arg(z.id).arg(z.objN));
    z.objP = text("obj_p");
    // A blank previous code is accepted; only a non-blank one must be a known code.
    if (!z.objP.isEmpty() && !jedenZnak(z.objP, kodyObjednavky))
        return vadna(QStringLiteral("ID %1: předchozí objednávka „%2“ není známý kód").arg(z.id).arg(z.objP));
    // No check here: an empty DATCAS leaves an invalid time.
    z.datcas = q.field(QStringLiteral("DATCAS")).asDateTime();
    z.maTyp = !q.field(QStringLiteral("TYP")).isNull();
    return z;
}

QStringList skriptPrecteni(db::Connection& online, const QString& ico, const QStringList& identy, const QString& kdy)
{
    // All updates take the same @ted, so rows and school share one moment.
    QStringList skript{QStringLiteral("BEGIN;"), db::sql(online, QStringLiteral("SET @ted=?;"), kdy)};
    // With no idents, only the school's PRECTENO moves, as `bezZmen` needs.
    if (!identy.isEmpty())
        skript << db::sql(online, QStringLiteral("UPDATE zmeny SET precteno=@ted WHERE ident IN (?);"), identy);
    skript << db::sql(online, QStringLiteral("UPDATE skola SET precteno=@ted WHERE ICO=?;"), ico)
           << QStringLiteral("commit;");
    return skript;
}

ZapisZmen::ZapisZmen(db::Connection& skola, QString srok) : m_skola(skola), m_srok(std::move(srok))
{
    // Every diner id of the year is loaded once, so `zapisZmeny` rejects unknown ids without a
    // query per change.
    db::Query q(m_skola);
    q.addSql(QStringLiteral("select id from zaci where srok=?"), m_srok);
    q.open();
    for (q.first(); !q.eof(); q.next())
        m_zaci.insert(int(q.field(0).asInteger()));
}

QString ZapisZmen::zapisZmeny(const ZmenaOnline& z)
{
    // Nothing is written for an unknown diner, neither journal nor month.
    if (!m_zaci.contains(z.id))
        return QStringLiteral("nenašel strávníka, ID %1").arg(z.id);
    // Written before by a receive or pass that ended before its mark: the journal has its row.
    // Matched on what it says too, as an ident alone could come from another online database.
    const QString zapsano = m_skola.selectTexts(db::sql(
        m_skola,
        QStringLiteral("select count(*) from zmeny where ident=? and id=? and datum=? and jidlo=? and obj_p=? and obj_n=?"),
        z.ident, z.id, z.datum, z.jidlo, z.objP, z.objN)).value(0).value(0);
    const QString odkud = z.maTyp ? QStringLiteral("m") : QStringLiteral("i");
    const int den = z.datum.day();
    // First write: the journal row carries the ident, and `zapis` left empty takes the server's
    // NOW().
    if (zapsano == u"0") {
        zapisDoDeniku(m_skola, {z.id, z.datum, z.jidlo, z.objP, z.objN, core::datumCasSQL(z.datcas), odkud, std::nullopt,
                                z.ident});
    } else {
        // Written again: where the day's journal ends on a row of no online change (the
        // terminal's older order, read over it since) and the day holds another code, the
        // journal says why it ends with this change's code. The change's own row keeps its
        // ident alone.
        const QList<QStringList> ted = m_skola.selectTexts(db::sql(
            m_skola, QStringLiteral("select ? from jidlo where srok=? and id=? and jidlo=? and mesic=?"),
            db::Name(core::sloupecObjednavky(den)), m_srok, z.id, z.jidlo.toInt(), z.datum.month()));
        // A row is added only when the journal ends outside online changes, the month row exists
        // and its code differs from the new one, ignoring blanks at either end.
        if (denikKonciMimoOnline(m_skola, z.id, z.datum, z.jidlo) && !ted.isEmpty()
            && ted[0].value(0).trimmed() != z.objN.trimmed())
            zapisDoDeniku(m_skola, {z.id, z.datum, z.jidlo, ted[0].value(0), z.objN, core::datumCasSQL(z.datcas), odkud,
                                    std::nullopt, std::nullopt});
    }
    // The codes again all the same: the unattended pass may have read the terminal's older ones
    // over them since.
    const QString odhlaska = z.objN == u"0" ? QStringLiteral("i") : QStringLiteral(" ");
    const quint64 radku = m_skola.exec(
        QStringLiteral("UPDATE jidlo SET ?=?, ?=? WHERE srok=? AND id=? AND jidlo=? AND mesic=?"),
        db::Name(core::sloupecOdhlasky(den)), odhlaska, db::Name(core::sloupecObjednavky(den)), z.objN, m_srok,
        z.id, z.jidlo.toInt(), z.datum.month());
    // The journal row written above stays, because `zapis` commits whatever this returns.
    if (radku == 0)
        return QStringLiteral("nenašel měsíc %1 , id %2").arg(z.datum.month()).arg(z.id);
    return {};
}

void ZapisZmen::zapis(const QList<ZmenaOnline>& zmeny, const PoZapisu& poZapisu)
{
    for (const ZmenaOnline& z : zmeny) {
        // One transaction per change: a message is not a failure and is committed, while a thrown
        // failure stops the loop before its commit.
        db::Transaction transakce(m_skola);
        const QString hlaseni = zapisZmeny(z);
        transakce.commit();
        // Called only after the commit, so the callback sees written changes alone.
        if (poZapisu)
            poZapisu(z, hlaseni);
    }
}

PrijemOnline::PrijemOnline(db::Connection& skola, db::Connection& online, QString srok, QString ico,
                           Skript spustSkript)
    : m_skola(skola), m_online(online), m_srok(std::move(srok)), m_ico(std::move(ico)),
      m_spust(std::move(spustSkript))
{
    // The ico becomes part of the scratch table's name in `souhrn`.
    if (!platneIco(m_ico))
        throw db::DbError(QStringLiteral("IČO školy „%1“ neobsahuje jen číslice. Opravte je v údajích školy.")
                              .arg(m_ico));
    // Only created here; the lock is taken by `zamkni`.
    m_zamek = std::make_unique<ZamekPrijmu>(m_skola, m_ico);
    if (!m_spust)
        m_spust = [this](const QStringList& radky) {
            db::ScriptRunner runner(m_online);
            for (const QString& radek : radky)
                runner.addLine(radek);
            runner.execute(true);   // a failing statement leaves no transaction open
        };
}

qint64 PrijemOnline::pocetNeprectenych()
{
    zamkni();
    // Fixes the time before counting, so a later `bezZmen` or `prijmi` marks nothing written after
    // the count.
    ted();
    db::Query q(m_online);
    q.addSql(QStringLiteral("select count(*) as pocet from zmeny WHERE precteno is null and ICO=?;"), m_ico);
    q.open();
    return q.field(0).asInteger();
}

void PrijemOnline::zamkni()
{
    if (!m_zamek->ziskej())
        throw PrijemObsazen();
}

// A change the site writes after this moment, even within its second, stays unread for the
// upload's guard: PRECTENO never says more was read than was.
QString PrijemOnline::ted()
{
    // Only the first call asks the server; later calls on this object reuse that moment.
    if (m_ted.isEmpty())
        m_ted = m_online.selectTexts(QStringLiteral("select NOW()")).value(0).value(0);
    return m_ted;
}

void PrijemOnline::bezZmen()
{
    zamkni();
    m_spust(skriptPrecteni(m_online, m_ico, {}, ted()));
}

QList<SkupinaZmen> PrijemOnline::skupiny(const QString& podminka, const QString& zapsane)
{
    db::Query q(m_online);
    q.setSql(skupinovyDotaz(m_online, m_ico, zapsane, podminka));
    q.open();
    QList<SkupinaZmen> vysledek;
    for (q.first(); !q.eof(); q.next())
        vysledek.append({q.field(QStringLiteral("dentx")).asString(), q.field(QStringLiteral("jidlo")).asString(),
                         q.field(QStringLiteral("skupina")).asString(),
                         int(q.field(QStringLiteral("kolik")).asInteger())});
    return vysledek;
}

QList<RadekSouhrnu> PrijemOnline::souhrn(const QString& zapsane)
{
    // One scratch table per school, rebuilt on each receive.
    const db::Name tabulka(QStringLiteral("tmp") + m_ico);
    const QStringList skript = {
        QStringLiteral("START TRANSACTION;"),
        db::sql(m_online, QStringLiteral("DROP table IF EXISTS ?;"), tabulka),
        db::sql(m_online, QStringLiteral("CREATE table ?"), tabulka),
        skupinovyDotaz(m_online, m_ico, zapsane, odhlaskyPodleVolby),
        db::sql(m_online, QStringLiteral("INSERT into ?"), tabulka),
        skupinovyDotaz(m_online, m_ico, zapsane, prihlaskyPodle),
        QStringLiteral("commit;"),
    };
    // The script is also saved as "a.txt" in the current folder before it runs.
    platform::writeTextLines(platform::WinPath(QStringLiteral("a.txt")), skript);
    m_spust(skript);

    db::Query q(m_online);
    // Sorted by day, meal kind and group first, as `souhrnZmen` needs for its grouping.
    q.addSql(QStringLiteral("select * from ? order by datum, jidlo, skupina, obj_p, obj_n;"), tabulka);
    q.open();
    QList<RadekSouhrnu> radky;
    for (q.first(); !q.eof(); q.next()) {
        const auto text = [&q](const char* sloupec) { return q.field(QString::fromLatin1(sloupec)).asString(); };
        radky.append({text("datum"), text("jidlo"), text("skupina"), text("dentx"), text("obj_p"), text("obj_n"),
                      int(q.field(QStringLiteral("kolik")).asInteger())});
    }
    return radky;
}

PrijemOnline::Vysledek PrijemOnline::prijmi(platform::Zpravy& zpravy, const ZapisZmen::PoZapisu& poZapisu)
{
    zamkni();
    const QString ted = this->ted();
    QList<ZmenaOnline> zmeny;
    Vysledek vysledek;
    QStringList vadneIdenty;
    {
        db::Query q(m_online);
        q.addSql(QStringLiteral("select * from zmeny WHERE precteno is null and ICO=? order by ident;"), m_ico);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            auto zmena = prectiZmenu(q, m_srok);
            if (auto* dobra = std::get_if<ZmenaOnline>(&zmena)) {
                zmeny << *dobra;
                continue;
            }
            // A bad row with a numeric ident is marked read too, so it does not come back on the
            // next receive.
            const VadnaZmena& vadna = std::get<VadnaZmena>(zmena);
            vysledek.vadne << vadna;
            bool cislo = false;
            vadna.ident.toLongLong(&cislo);
            if (cislo)
                vadneIdenty << vadna.ident;
        }
        // Counts every row read, good and bad alike.
        vysledek.prectenych = q.recordCount();
    }

    // The sections count only what was read now and is written.
    QStringList dobreIdenty;
    for (const ZmenaOnline& z : zmeny)
        dobreIdenty << QString::number(z.ident);
    // With no good rows, " and FALSE" leaves all three sections empty.
    const QString zapsane = dobreIdenty.isEmpty()
        ? QStringLiteral(" and FALSE")
        : db::sql(m_online, QStringLiteral(" and ident IN (?)"), dobreIdenty);
    const QList<SkupinaZmen> odhlasky = skupiny(odhlaskyPodle, zapsane);
    const QList<SkupinaZmen> prihlasky = skupiny(prihlaskyPodle, zapsane);
    // The protocol is written before any change is applied.
    platform::writeTextLines(platform::WinPath(souborIzmeny),
                             protokolZmen(odhlasky, prihlasky, souhrn(zapsane), vysledek.vadne, platform::Clock::now()));

    ZapisZmen(m_skola, m_srok).zapis(zmeny, [&](const ZmenaOnline& z, const QString& hlaseni) {
        if (!hlaseni.isEmpty())
            zpravy << hlaseni;
        if (poZapisu)
            poZapisu(z, hlaseni);
    });
    // Runs only after every change is committed, with the time taken before the rows were read.
    m_spust(skriptPrecteni(m_online, m_ico, dobreIdenty + vadneIdenty, ted));
    return vysledek;
}

} // namespace exchange

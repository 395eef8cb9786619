/*
 * Writes diners to the school database. New and existing diner saves run the caller's writer
 * inside one transaction under a shared server lock, after the pupil-number check, so the id, the
 * number and the rows are decided and written together. A diner card's month and pattern rows are
 * built as multi-row INSERTs: plain ones for a new diner, and for an existing one with an update
 * on a duplicate key. Further helpers record a returned chip, delete one school year of a diner,
 * check that a year has a calendar and list other holders of a pupil number.
 */
#include "common/register.h"

#include "common/core/karta.h"
#include "common/core/schoolyear.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/zamek.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace common {

// Takes the largest id in zaci over every school year and adds one. zalozStravnika calls it only
// after taking the lock and inside its transaction, so a founding at another workstation does not
// read the same maximum before this one commits.
int noveIdStravnika(db::Connection &conn)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select max(id) as maxid from zaci"));
    q.open();
    return int(q.field(QStringLiteral("maxid")).asInteger()) + 1;
}

namespace {

// How long zamkniStravniky waits for the diners' lock (10 000 ms) before the caller gives up with
// its message.
constexpr int kCekaniNaZamek = 10000;   // ms

// Value for a one-character flag column: the letter when set, otherwise one space. For example,
// flag(true, "Z") gives "Z" and flag(false, "Z") gives " ".
QString flag(bool set, const char *letter) { return set ? QString::fromLatin1(letter) : QStringLiteral(" "); }

// The month and pattern rows of the card as multi-row INSERTs. With prepsat a row that exists
// (by the table's key) takes the card's values instead and keeps the rest; rows whose month
// carries no regular payment never have their pzal touched.
void zapisRadky(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo, int pocetjidel,
                const RadkyStravnika &radky, bool prepsat)
{
    // Months the diner has already: a missing one of a kind without prices is not eaten.
    QSet<QPair<int, int>> ulozene;
    // Stored months are read only when overwriting and some kind is bezCen; otherwise ulozene
    // stays empty and is never consulted.
    const bool bezCen = std::find(radky.bezCen.begin(), radky.bezCen.end(), true) != radky.bezCen.end();
    if (prepsat && bezCen) {
        for (const QStringList &r : conn.selectTexts(
                 db::sql(conn, QStringLiteral("select jidlo, mesic from jidlo where srok=? and id=?"), srok, radky.id)))
            ulozene.insert({r.value(0).toInt(), r.value(1).toInt()});
    }
    QStringList sPlatbou, bezPlatby, vzory;
    // Kinds run from 1 to pocetjidel, capped at 6 because the card arrays hold six kinds. Each
    // kind gives one row per month that mesiceSkolnihoRoku yields and one pattern row.
    for (int k = 1; k <= pocetjidel && k <= 6; ++k) {
        for (const core::MesicRoku &mr : core::mesiceSkolnihoRoku(skolniRokOd, skolniRokDo)) {
            // mr.mesic is the calendar month and indexes the card's array from 0, so month 9 reads
            // index 8.
            const MesicJidla &m = radky.mesice[size_t(k - 1)][size_t(mr.mesic - 1)];
            // A month is cancelled when the card cancels it, or, when overwriting a bezCen kind,
            // when the diner has no row for it yet. For example, if kind 2 is bezCen and only
            // months 9–12 are stored, the other months are created with Z.
            const bool zrusen =
                m.zrusen || (prepsat && radky.bezCen[size_t(k - 1)] && !ulozene.contains({k, mr.mesic}));
            // Only kind 1 months marked sPzal go to the statement that writes pzal. Every other
            // month uses a column list without pzal, so an update on a duplicate key leaves its
            // stored pzal unchanged.
            if (k == 1 && m.sPzal)
                sPlatbou << db::sql(conn, QStringLiteral("(?,?,?,?,?,?,?,?,?)"), radky.id, srok, mr.mesic, mr.rok, k,
                                    radky.trida, m.sazba, flag(zrusen, "Z"), m.pzal);
            else
                bezPlatby << db::sql(conn, QStringLiteral("(?,?,?,?,?,?,?,?)"), radky.id, srok, mr.mesic, mr.rok, k,
                                     radky.trida, m.sazba, flag(zrusen, "Z"));
        }
        // Nine flags per kind, written as T or a space into neprit1 to neprit9.
        const auto &n = radky.neprit[size_t(k - 1)];
        vzory << db::sql(conn, QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?)"), srok, radky.id, radky.trida, k,
                         flag(n[0], "T"), flag(n[1], "T"), flag(n[2], "T"), flag(n[3], "T"), flag(n[4], "T"),
                         flag(n[5], "T"), flag(n[6], "T"), flag(n[7], "T"), flag(n[8], "T"));
    }
    // vloz skips an empty list, so no INSERT without values is sent. With prepsat it appends the
    // given assignments, which copy only the listed columns from the new row into an existing one.
    const auto vloz = [&](const QString &hlavicka, const QStringList &hodnoty, const QString &zmena) {
        if (hodnoty.isEmpty())
            return;
        conn.exec(hlavicka + hodnoty.join(QLatin1Char(',')) + (prepsat ? QStringLiteral(" on duplicate key update ") + zmena : QString()));
    };
    vloz(QStringLiteral("insert into jidlo (id,srok,mesic,rok,jidlo,trida,sazba,zrusen,pzal) values "), sPlatbou,
         QStringLiteral("sazba=values(sazba),zrusen=values(zrusen),pzal=values(pzal)"));
    vloz(QStringLiteral("insert into jidlo (id,srok,mesic,rok,jidlo,trida,sazba,zrusen) values "), bezPlatby,
         QStringLiteral("sazba=values(sazba),zrusen=values(zrusen)"));
    // The pattern update copies all nine neprit columns. trida is inserted but not updated, so an
    // existing pattern row keeps its stored class.
    QStringList vzor;
    for (int i = 1; i <= 9; ++i)
        vzor << QStringLiteral("neprit%1=values(neprit%1)").arg(i);
    vloz(QStringLiteral("insert into neprit (srok,id,trida,jidlo,neprit1,neprit2,neprit3,neprit4,neprit5,neprit6,"
                        "neprit7,neprit8,neprit9) values "),
         vzory, vzor.join(QLatin1Char(',')));
}

// The diners' lock (named for the new id it first guarded): another workstation holds it only
// while it writes one diner (or the new year's diners).
bool zamkniStravniky(db::Connection &conn, db::Zamek &zamek, const char *proc)
{
    // The lock must be taken outside any transaction. The Transaction opened after it commits
    // while zamek is still held; a caller's outer transaction would commit only after the lock is
    // gone.
    if (conn.inTransaction())
        throw std::logic_error(std::string(proc) + " inside an open transaction");
    return zamek.ziskej(kCekaniNaZamek);
}

// Throws CisloZakaObsazeno with the clerk's message when another diner holds the number. Number 0
// and an empty class pass unchecked.
void overCisloZaka(db::Connection &conn, const CisloZaka &cislo, int id)
{
    if (const QString zprava = zpravaCislaZaka(conn, cislo, id); !zprava.isEmpty())
        throw CisloZakaObsazeno(zprava);
}

}  // namespace

// The order matters: lock first, then the transaction, then the id is read and the number checked
// inside it. The commit runs before zamek is destroyed on return, so the lock covers the whole
// write. If zapis throws, commit is never reached.
int zalozStravnika(db::Connection &conn, const CisloZaka &cislo, const std::function<void(int id)> &zapis)
{
    db::Zamek zamek(conn, core::zamekUlozeniStravniku());
    if (!zamkniStravniky(conn, zamek, "zalozStravnika"))
        throw db::DbError(QStringLiteral("Nového strávníka teď nelze založit: jiné pracoviště právě zakládá strávníka. "
                                         "Počkejte chvíli a zkuste to znovu."));
    db::Transaction transaction(conn);
    const int id = noveIdStravnika(conn);
    overCisloZaka(conn, cislo, id);
    zapis(id);
    transaction.commit();
    return id;
}

// The default CisloZaka has number 0, which zpravaCislaZaka does not check, so this overload
// founds a diner without a number check.
int zalozStravnika(db::Connection &conn, const std::function<void(int id)> &zapis)
{
    return zalozStravnika(conn, {}, zapis);
}

// Takes the same lock as zalozStravnika, so this number check cannot interleave with one in a
// concurrent founding. id keeps the diner's own row out of the check.
void ulozStravnika(db::Connection &conn, int id, const CisloZaka &cislo, const std::function<void()> &zapis)
{
    db::Zamek zamek(conn, core::zamekUlozeniStravniku());
    if (!zamkniStravniky(conn, zamek, "ulozStravnika"))
        throw db::DbError(QStringLiteral("Strávníka teď nelze uložit: jiné pracoviště právě zapisuje strávníka. "
                                         "Počkejte chvíli a zkuste to znovu."));
    db::Transaction transaction(conn);
    overCisloZaka(conn, cislo, id);
    zapis();
    transaction.commit();
}

// hellers()/100 is integer division, so hellers are cut off, not rounded. For example, 123 456
// hellers (1 234,56 Kč) become 1 234 Kč.
platform::Money pravidelnaPlatbaMesice(platform::Money pzal) { return platform::Money::crowns(pzal.hellers() / 100); }

void overKalendarRoku(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo)
{
    // One dni row for srok is enough to pass; the year's days are not checked further.
    if (conn.selectTexts(db::sql(conn, QStringLiteral("select 1 from dni where srok=?"), srok)).isEmpty())
        throw db::DbError(QStringLiteral("Školní rok %1 nemá v databázi školy kalendář, strávníka do něj nelze založit. "
                                         "Zvolte jiný školní rok v nabídce Servis → Školní rok, nebo ať správce založí chybějící rok na serveru "
                                         "příkazem „obedar-db newyear“.")
                              .arg(core::textSkolnihoRoku(skolniRokOd, skolniRokDo)));
}

void zalozRadkyStravnika(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                         int pocetjidel, const RadkyStravnika &radky)
{
    db::Transaction transaction(conn);
    // prepsat is false: plain INSERTs with no duplicate-key clause, and stored months are never
    // read.
    zapisRadky(conn, srok, skolniRokOd, skolniRokDo, pocetjidel, radky, false);
    transaction.commit();
}

void ulozRadkyStravnika(db::Connection &conn, const QString &srok, int skolniRokOd, int skolniRokDo,
                        int pocetjidel, const RadkyStravnika &radky)
{
    db::Transaction transaction(conn);
    // prepsat is true: existing rows take the card's values, and missing months of bezCen kinds
    // are created cancelled.
    zapisRadky(conn, srok, skolniRokOd, skolniRokDo, pocetjidel, radky, true);
    transaction.commit();
}

void zapisVracenouKartu(db::Connection &conn, db::Query &zak, const QString &karta)
{
    // A single clock reading feeds both datum (the whole date-time) and cas (its time as H:mm:ss,
    // for example 8:05:00), so the two columns agree.
    const QDateTime ted = platform::Clock::now();
    const auto text = [&zak](const char *sloupec) { return zak.field(QLatin1String(sloupec)).asString(); };
    conn.exec(QStringLiteral("insert into karty (id,jmeno,ulice,mesto,psc,trida,cislo_zaka,datum,cas,karta)"
                             " values (?,?,?,?,?,?,?,?,?,?)"),
              zak.field(QStringLiteral("id")).asInteger(), text("jmeno"), text("ulice"), text("mesto"), text("psc"),
              text("trida"), zak.field(QStringLiteral("cislo_zaka")).asInteger(), ted,
              ted.time().toString(QStringLiteral("H:mm:ss")), karta);
}

void smazStravnika(db::Connection &conn, const QString &srok, int id)
{
    db::Transaction transaction(conn);
    // The three deletes commit together. Rows of the same id in other school years are untouched.
    conn.exec(QStringLiteral("delete from zaci where srok=? and id=?"), srok, id);
    conn.exec(QStringLiteral("delete from jidlo where srok=? and id=?"), srok, id);
    conn.exec(QStringLiteral("delete from neprit where srok=? and id=?"), srok, id);
    transaction.commit();
}

QString zpravaCislaZaka(db::Connection &conn, const CisloZaka &cislo, int id)
{
    // Number 0 means no number given yet, and an empty class makes no variable symbol, so neither
    // is checked.
    if (cislo.cislo == 0 || cislo.trida.isEmpty())
        return {};
    const QStringList drzitele = drziteleCislaZaka(conn, cislo.srok, cislo.trida, cislo.cislo, id);
    if (drzitele.isEmpty())
        return {};
    // The first arg fills %1 with the number; the two-string arg fills %2 with the class and %3
    // with the joined holders.
    return QStringLiteral("Toto číslo žáka již existuje!\nČíslo %1 má ve třídě %2 už %3; strávníci by dostali stejný "
                          "variabilní symbol. Zvolte jiné číslo, nebo si nechte navrhnout volné tlačítkem „?“.")
        .arg(cislo.cislo)
        .arg(cislo.trida, drzitele.join(QStringLiteral(", ")));
}

QStringList drziteleCislaZaka(db::Connection &conn, const QString &srok, const QString &trida, int cisloZaka, int id)
{
    QStringList drzitele;
    // id<>? leaves out the diner being saved, so re-saving a diner with its own number finds no
    // holder. For a new diner, id is one above the largest stored id.
    for (const QStringList &r : conn.selectTexts(db::sql(conn,
             QStringLiteral("select jmeno, id from zaci where srok=? and trida=? and cislo_zaka=? and id<>? order by id"),
             srok, trida, cisloZaka, id)))
        drzitele << QStringLiteral("%1 (id %2)").arg(r.value(0).trimmed(), r.value(1));
    return drzitele;
}

}  // namespace common

#include "exchange/onlineupload.h"

#include "common/core/datamodel.h"
#include "common/core/daycodes.h"
#include "common/core/texthelpers.h"
#include "exchange/onlinerules.h"
#include "exchange/terminalfiles.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/base/money.h"

#include <QHash>
#include <QSet>

#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

namespace exchange {

namespace {

constexpr int kDnuDopredu = 14;
constexpr int kDnuZpet = 28;

// Values quoted once through the statement builder and encoded for the server; the value
// lines repeat few of them.
class Quoted {
public:
    explicit Quoted(db::Connection &conn) : m_conn(conn) {}
    const QByteArray &operator()(const QString &value)
    {
        auto it = m_cache.constFind(value);
        if (it == m_cache.constEnd())
            it = m_cache.insert(value, db::Connection::encode(db::sql(m_conn, QStringLiteral("?"), value)));
        return *it;
    }

    // The value itself, encoded, for binding.
    const QByteArray &raw(const QString &value)
    {
        auto it = m_raw.constFind(value);
        if (it == m_raw.constEnd())
            it = m_raw.insert(value, db::Connection::encode(value));
        return *it;
    }

private:
    db::Connection &m_conn;
    QHash<QString, QByteArray> m_cache, m_raw;
};

const QByteArray kKonecRadku("\r\n");

// The meal months of the windows' months, found by diner, kind and month.
class MealMonths {
public:
    MealMonths(db::Connection &conn, const QString &srok, const QStringList &months, int kinds) : m_q(conn)
    {
        if (months.isEmpty() || kinds < 1)
            return;
        // Through the index by year and month where there is one, not every month of the year.
        db::withIndexHint(conn, QStringLiteral("jidlo"), {QStringLiteral("srok"), QStringLiteral("mesic")},
                          [&](const QString &index) {
                              m_q.close();
                              m_q.clearSql();
                              m_q.addSql(QStringLiteral("select * from jidlo") + index);
                              m_q.addSql(QStringLiteral(" where srok=? and mesic in (?) and jidlo between 1 and ?"), srok,
                                         months, kinds);
                              m_q.open();
                          });
        const int id = m_q.fieldIndex(QStringLiteral("id"));
        const int kind = m_q.fieldIndex(QStringLiteral("jidlo"));
        const int month = m_q.fieldIndex(QStringLiteral("mesic"));
        m_zrusen = m_q.fieldIndex(QStringLiteral("zrusen"));
        for (int d = 1; d <= 31; ++d) {
            m_den[d] = m_q.fieldIndex(core::sloupecOdhlasky(d));
            m_jidlo[d] = m_q.fieldIndex(core::sloupecObjednavky(d));
        }
        for (int r = 0; r < m_q.recordCount(); ++r) {
            m_q.moveTo(r);
            m_rows.insert(key(int(m_q.field(id).asInteger()), int(m_q.field(kind).asInteger()),
                              int(m_q.field(month).asInteger())),
                          r);
        }
    }

    // Moves to the row; false when there is none.
    bool find(int id, int kind, int month)
    {
        const auto it = m_rows.constFind(key(id, kind, month));
        if (it == m_rows.constEnd())
            return false;
        m_q.moveTo(*it);
        return true;
    }
    bool zrusen() { return core::priznakNastaven(m_q.field(m_zrusen).asString()); }
    QString odhlaska(int day) { return m_q.field(m_den[day]).asString(); }
    QString objednavka(int day) { return m_q.field(m_jidlo[day]).asString(); }

private:
    static qint64 key(int id, int kind, int month) { return (qint64(id) * 16 + kind) * 16 + month; }

    db::Query m_q;
    QHash<qint64, int> m_rows;
    int m_zrusen = -1;
    int m_den[32] = {};
    int m_jidlo[32] = {};
};

// Order codes that the upload normalised, one UPDATE per month, kind, day and new code.
class Normalisations {
public:
    void add(int month, int kind, int day, const QString &code, int id)
    {
        m_ids[{month, kind, day, code}] << QString::number(id);
    }

    void write(db::Connection &conn, const QString &srok)
    {
        if (m_ids.empty())
            return;
        db::Transaction t(conn);
        for (const auto &[k, ids] : m_ids) {
            const auto &[month, kind, day, code] = k;
            conn.exec(QStringLiteral("update jidlo set ?=? where srok=? and mesic=? and jidlo=? and id in (?)"),
                      db::Name(core::sloupecObjednavky(day)), code, srok, month, kind, ids);
        }
        t.commit();
    }

private:
    std::map<std::tuple<int, int, int, QString>, QStringList> m_ids;
};

// Value lines of one multi-row INSERT as the file holds them: its head line, a row's lines
// ending in ")," but the last, a line "," between diners, and a last line ";". The server gets
// the rows in parts of kRadkuVCasti (one statement of tens of thousands of rows costs it more
// to take in), or bound as arrays where it takes them.
class ValueLines {
public:
    static constexpr int kRadkuVCasti = 1000;

    // head: the text's first line, "INSERT into t (columns) VALUES"; the arrays go with the
    // same INSERT of one row of "?".
    ValueLines(const char *head, int columns) : m_head(head), m_bulk(std::make_shared<db::BulkRows>(bulkSql(head, columns), columns)) {}

    void startDiner() { m_newDiner = true; }
    // The same rows' values for binding; each row ended by endRow().
    db::BulkRows &bulk() { return *m_bulk; }
    // The text to append the next line to.
    QByteArray &next()
    {
        if (m_rows > 0) {
            if (m_rows % kRadkuVCasti == 0)
                m_parts.last().second = m_text.size();
            m_text += m_newDiner ? QByteArrayView("\r\n,\r\n") : QByteArrayView(",\r\n");
        }
        if (m_rows % kRadkuVCasti == 0)
            m_parts.append({m_text.size(), -1});
        m_newDiner = false;
        ++m_rows;
        return m_text;
    }
    int rows() const { return m_rows; }
    // The statement as the file holds it, or nothing when it has no rows.
    QByteArray file() const
    {
        if (m_rows == 0)
            return {};
        return m_head + kKonecRadku + m_text + kKonecRadku + QByteArrayLiteral(";\r\n");
    }
    // The statement as sent: its parts, each with the head, and its rows for arrays.
    db::EncodedStatement statement() const
    {
        db::EncodedStatement out;
        out.parts.reserve(m_parts.size());
        for (const auto &[from, to] : m_parts) {
            const qsizetype end = to < 0 ? m_text.size() : to;
            QByteArray part = m_head + kKonecRadku;
            part += QByteArrayView(m_text).sliced(from, end - from);
            out.parts << part;
        }
        if (m_bulk->rows() != m_rows)
            throw db::DbError(QStringLiteral("Řádků pro hromadné vložení je %1, v textu příkazu %2: %3")
                                  .arg(m_bulk->rows())
                                  .arg(m_rows)
                                  .arg(QString::fromLatin1(m_head)));
        out.bulk = m_bulk;
        return out;
    }

private:
    static QByteArray bulkSql(const char *head, int columns)
    {
        QByteArray marks = QByteArray("?,").repeated(columns);
        marks.chop(1);
        return QByteArray(head).trimmed() + " (" + marks + ')';
    }

    QByteArray m_head;
    std::shared_ptr<db::BulkRows> m_bulk;
    QByteArray m_text;
    QList<std::pair<qsizetype, qsizetype>> m_parts;   // from, to (-1: the end)
    bool m_newDiner = false;
    int m_rows = 0;
};

// The script's text and its statements as the runner sends them.
class ScriptText {
public:
    void comment(const QString &line) { m_text += db::Connection::encode(line) + kKonecRadku; }
    // A statement of one line; sql without its ";".
    void statement(const QString &sql)
    {
        const QByteArray raw = db::Connection::encode(sql);
        m_text += raw + QByteArrayLiteral(";\r\n");
        m_statements.append({m_index++, {raw}, nullptr});
    }
    // A statement of several lines; nothing when it has no rows.
    void lines(const ValueLines &values)
    {
        if (values.rows() == 0)
            return;
        m_text += values.file();
        db::EncodedStatement s = values.statement();
        s.index = m_index++;
        m_statements.append(std::move(s));
    }
    QByteArray text() const { return m_text; }
    QList<db::EncodedStatement> statements() const { return m_statements; }

private:
    QByteArray m_text;
    QList<db::EncodedStatement> m_statements;
    int m_index = 0;
};

qint64 count(db::Connection &conn, const QString &table, const QString &ico)
{
    db::Query q(conn);
    q.addSql(QStringLiteral("select count(*) as pocet from ? WHERE ICO=?"), db::Name(table), ico);
    q.open();
    return q.field(QStringLiteral("pocet")).asInteger();
}

// What the upload reads of the school year besides the meal months.
struct SchoolYear {
    int kinds = 0;
    QSet<int> holidays;   // month * 100 + day
    QList<int> diners;

    bool holiday(const QDate &d) const { return holidays.contains(d.month() * 100 + d.day()); }
};

SchoolYear readSchoolYear(db::Connection &conn, const QString &srok)
{
    SchoolYear y;
    db::Query q(conn);
    auto reopen = [&](const QString &pattern) {
        q.close();
        q.clearSql();
        q.addSql(pattern, srok);
        q.open();
    };
    reopen(QStringLiteral("select pocetjidel from dni where srok=?"));
    y.kinds = q.isEmpty() ? 0 : int(q.field(0).asInteger());
    reopen(QStringLiteral("select mesic, den from svatky where srok=?"));
    for (q.first(); !q.eof(); q.next())
        y.holidays.insert(int(q.field(0).asInteger()) * 100 + int(q.field(1).asInteger()));
    reopen(QStringLiteral("select id from zaci where srok=? order by id"));
    for (q.first(); !q.eof(); q.next())
        y.diners << int(q.field(0).asInteger());
    return y;
}

// The `uhrady` rows: each kind-1 meal month before this month with the other kinds' bills of
// that month added to its own, a NULL amount as 0.00, and no date for a payment older than
// 1000 days. A row takes two lines.
ValueLines paymentLines(db::Connection &conn, Quoted &q, const UploadInput &in, int kinds, const platform::Progress &progress)
{
    ValueLines out("INSERT into uhrady (ICO,ID,MESIC,ROK,CASTKA,UHRAZENO,DAT_UHRADY) values", 7);
    const QDate today = in.now.date();
    db::Query read(conn);
    read.addSql(QStringLiteral("select j.id, j.mesic, j.rok, j.castka, j.uhrazeno, j.dat_uhrady,"
                               " (select sum(o.castka) from jidlo o where o.srok=j.srok and o.id=j.id and o.mesic=j.mesic"
                               " and o.rok=j.rok and o.jidlo between 2 and ?) as ostatni"
                               " from jidlo j where j.srok=? and j.jidlo=1 and j.rok*100+j.mesic<?"
                               " order by j.id, j.rok, j.mesic"),
                kinds, in.srok, today.year() * 100 + today.month());
    read.open();
    const QByteArray ico = q(in.ico);
    const QByteArray icoRaw = q.raw(in.ico);
    for (read.first(); !read.eof(); read.next()) {
        platform::report(progress, read.recNo() + 1, read.recordCount());
        const QByteArray id = QByteArray::number(read.field(0).asInteger());
        const QString mesic = QString::number(read.field(1).asInteger());
        const QString rok = QString::number(read.field(2).asInteger());
        const QString castka = (read.field(3).asMoney() + read.field(6).asMoney()).toSql();
        const QString uhrazeno = read.field(4).asMoney().toSql();
        const QDate paid = read.field(5).asDate();
        const bool dated = paid.isValid() && paid.daysTo(today) <= 1000;
        out.startDiner();
        QByteArray &line = out.next();
        line += '(' + ico + ',' + id + ',' + q(mesic) + ',' + q(rok) + ',' + q(castka) + ',' + q(uhrazeno) + kKonecRadku;
        line += dated ? ',' + q(core::datumSQL(paid)) + ')' : QByteArray(", null)");

        db::BulkRows &row = out.bulk();
        for (const QByteArray &v : {icoRaw, id, q.raw(mesic), q.raw(rok), q.raw(castka), q.raw(uhrazeno)})
            row.add(v);
        if (dated)
            row.add(q.raw(core::datumSQL(paid)));
        else
            row.addNull();
        row.endRow();
    }
    return out;
}

// The days of the two windows, which stop at the school year's ends (this year's rows hold no
// other year's days), and the months they fall in.
struct Windows {
    QList<QDate> ahead, back;
    QStringList months;
};

Windows dayWindows(const UploadInput &in)
{
    const QDate today = in.now.date();
    Windows w;
    auto take = [&](QList<QDate> &window, const QDate &d) {
        if (!veSkolnimRoce(d, in.skolniRokOd, in.skolniRokDo))
            return;
        window << d;
        if (!w.months.contains(QString::number(d.month())))
            w.months << QString::number(d.month());
    };
    for (int d = 1; d <= kDnuDopredu; ++d)
        take(w.ahead, today.addDays(d));
    for (int d = 1; d <= kDnuZpet; ++d)
        take(w.back, today.addDays(1 - d));
    return w;
}

// A value line of `objed` or `prehled`. DATUM and DENTX of a day; for the coming days also
// DATUM_UZ and DATUM_UZ2, the serving days before it, which go into the rows rather than into
// one UPDATE per day afterwards.
class DayLines {
public:
    DayLines(db::Connection &online, Quoted &q, const QByteArray &ico, const UploadInput &in, const SchoolYear &year,
             const Windows &w)
        : m_q(q), m_ico(ico), m_icoRaw(db::Connection::encode(in.ico))
    {
        const QDate today = in.now.date();
        auto serving = [&](const QDate &d) { return !year.holiday(d) && !(core::jeVikend(d) && !in.vikend); };
        const QList<QDate> uz = datumyUz(today, kDnuDopredu, 1, serving);
        const QList<QDate> uz2 = datumyUz(today, kDnuDopredu, 2, serving);
        for (const QDate &d : w.ahead + w.back) {
            m_dayValues.insert(d, db::Connection::encode(db::sql(online, QStringLiteral("?,?"), d, textDne(d))));
            m_dayRaw.insert(d, {datum(d), db::Connection::encode(textDne(d))});
        }
        for (int d = 1; d <= kDnuDopredu; ++d) {
            m_uzValues.insert(today.addDays(d),
                              db::Connection::encode(db::sql(online, QStringLiteral(",?,?"), uz[d - 1], uz2[d - 1])));
            m_uzRaw.insert(today.addDays(d), {datum(uz[d - 1]), datum(uz2[d - 1])});
        }
    }

    // Appends the line to line.
    void operator()(ValueLines &lines, int id, int k, const QByteArray &kind, const QDate &d, const QString &jine,
                    const QString &code)
    {
        QByteArray &line = lines.next();
        line += '(';
        line += m_ico;
        line += ',';
        line += QByteArray::number(id);
        line += ',';
        line += kind;
        line += ',';
        line += m_dayValues.value(d);
        line += ',';
        line += m_q(jine);
        line += ',';
        line += m_q(code);
        line += m_uzValues.value(d);
        line += ')';

        db::BulkRows &row = lines.bulk();
        row.add(m_icoRaw);
        char number[16];
        row.add(QByteArrayView(number, std::snprintf(number, sizeof number, "%d", id)));
        row.add(QByteArrayView(number, std::snprintf(number, sizeof number, "%d", k)));
        const auto &[datumDne, dentx] = m_dayRaw[d];
        row.add(datumDne);
        row.add(dentx);
        row.add(m_q.raw(jine));
        row.add(m_q.raw(code));
        if (const auto uz = m_uzRaw.constFind(d); uz != m_uzRaw.constEnd()) {
            for (const QByteArray &v : {uz->first, uz->second}) {
                if (v.isNull())
                    row.addNull();
                else
                    row.add(v);
            }
        }
        row.endRow();
    }

private:
    // yyyy-mm-dd, null for no date.
    static QByteArray datum(const QDate &d) { return d.isValid() ? d.toString(u"yyyy-MM-dd").toLatin1() : QByteArray(); }

    Quoted &m_q;
    QByteArray m_ico, m_icoRaw;
    QHash<QDate, QByteArray> m_dayValues, m_uzValues;
    QHash<QDate, std::pair<QByteArray, QByteArray>> m_dayRaw, m_uzRaw;
};

// The lines of both windows, diner by diner and kind by kind, with the order codes the
// coming days normalised.
class WindowLines {
public:
    WindowLines(MealMonths &rows, const SchoolYear &year, bool vikend, DayLines &line, const platform::Progress &days)
        : m_rows(rows), m_year(year), m_vikend(vikend), m_line(line), m_days(days)
    {
    }

    // The coming days of diner id's kind k (quoted: kind); the first day without its meal
    // month ends it.
    std::optional<MissingMonth> coming(int id, int k, const QByteArray &kind, const QList<QDate> &days)
    {
        for (int d = 0; d < days.size(); ++d) {
            platform::report(m_days, d + 1, kDnuDopredu);
            const QDate day = days[d];
            if (!m_rows.find(id, k, day.month()))
                return MissingMonth{day.month(), id};
            const QString jine = core::znackaDneOnline(m_year.holiday(day), core::jeVikend(day), m_vikend, m_rows.zrusen());
            QString code;
            if (jine.isEmpty()) {
                const QString stored = m_rows.objednavka(day.day());
                code = core::normalizujObjednavku(m_rows.odhlaska(day.day()), stored);
                if (code != stored)
                    normalised.add(day.month(), k, day.day(), code, id);
            }
            m_line(objed, id, k, kind, day, jine, code);
        }
        return std::nullopt;
    }

    // The past days of diner id's kind k with the state of each.
    std::optional<MissingMonth> past(int id, int k, const QByteArray &kind, const QList<QDate> &days)
    {
        for (int d = 0; d < days.size(); ++d) {
            platform::report(m_days, d + 1, kDnuZpet + 1);
            const QDate day = days[d];
            if (!m_rows.find(id, k, day.month()))
                return MissingMonth{day.month(), id};
            const QString jine = core::znackaDneOnline(m_year.holiday(day), core::jeVikend(day), m_vikend, m_rows.zrusen());
            const QString stav =
                jine.isEmpty() ? core::stavMinulehoDne(m_rows.odhlaska(day.day()), m_rows.objednavka(day.day())) : QString();
            m_line(prehled, id, k, kind, day, jine, stav);
        }
        return std::nullopt;
    }

    Normalisations normalised;
    ValueLines objed{"INSERT into objed (ICO,ID,JIDLO,DATUM,DENTX,JINE,OBJ,DATUM_UZ,DATUM_UZ2) VALUES ", 9};
    ValueLines prehled{"INSERT into prehled (ICO,ID,JIDLO,DATUM,DENTX,JINE,STAV) VALUES ", 7};

private:
    MealMonths &m_rows;
    const SchoolYear &m_year;
    bool m_vikend;
    DayLines &m_line;
    const platform::Progress &m_days;
};

// One transaction from the deletes to the procedure: a failure leaves the online rows as
// they were. No ALTER TABLE ... KEYS in it, as DDL would commit half an upload. The runner's
// guard owns the transaction; its lines stay in the text for a run by hand.
ScriptText uploadScript(db::Connection &online, const UploadInput &in, const ValueLines &uhrady,
                        const WindowLines &lines, UploadScript &out)
{
    out.objed = lines.objed.file();
    out.prehled = lines.prehled.file();
    ScriptText s;
    s.comment(QStringLiteral("# ") + terminal::textDataCasu(in.now));
    s.statement(QStringLiteral("START TRANSACTION"));
    s.statement(db::sql(online, QStringLiteral("UPDATE skola SET ZAPSANO=\"1999-09-09\" WHERE ICO=?"), in.ico));
    s.statement(db::sql(online, QStringLiteral("delete from objed WHERE ICO=?"), in.ico));
    s.statement(db::sql(online, QStringLiteral("delete from prehled WHERE ICO=?"), in.ico));
    s.statement(db::sql(online, QStringLiteral("delete from uhrady WHERE ICO=?"), in.ico));
    s.lines(uhrady);
    s.lines(lines.objed);
    s.lines(lines.prehled);
    s.statement(db::sql(online, QStringLiteral("CALL `jidelnicek_dopln`(?)"), in.ico));
    s.statement(db::sql(online, QStringLiteral("UPDATE skola SET ZAPSANO=NOW() WHERE ICO=?"), in.ico));
    s.statement(QStringLiteral("UNLOCK TABLES"));
    s.statement(QStringLiteral("commit"));
    return s;
}

}  // namespace

OnlineUpload::OnlineUpload(db::Connection &school, db::Connection &online, UploadInput input)
    : m_school(school), m_online(online), m_in(std::move(input))
{
    if (!platneIco(m_in.ico))
        throw db::DbError(QStringLiteral("IČO školy \"%1\" neobsahuje jen číslice.").arg(m_in.ico));
}

bool OnlineUpload::onlineChangesUnread()
{
    db::Query q(m_online);
    q.addSql(QStringLiteral("select PRECTENO, POSLZMENA from skola WHERE ICO=?"), m_in.ico);
    q.open();
    if (q.isEmpty())
        return false;
    const QDateTime precteno = q.field(QStringLiteral("PRECTENO")).asDateTime();
    const QDateTime zmena = q.field(QStringLiteral("POSLZMENA")).asDateTime();
    if (!zmena.isValid())
        return false;
    // Whole seconds: a change of the receive's own second may have come after its read.
    return !precteno.isValid() || precteno <= zmena;
}

std::variant<UploadScript, MissingMonth> OnlineUpload::build(const platform::ProgressWithParts &progress)
{
    Quoted q(m_online);
    const QByteArray ico = q(m_in.ico);
    const SchoolYear year = readSchoolYear(m_school, m_in.srok);
    UploadScript out;
    if (year.diners.isEmpty() || year.kinds < 1)
        return out;

    const Windows windows = dayWindows(m_in);
    MealMonths rows(m_school, m_in.srok, windows.months, year.kinds);
    DayLines line(m_online, q, ico, m_in, year, windows);
    WindowLines lines(rows, year, m_in.vikend, line, progress.part);
    for (int i = 0; i < year.diners.size(); ++i) {
        const int id = year.diners[i];
        platform::report(progress.overall, i + 1, int(year.diners.size()));
        lines.objed.startDiner();
        lines.prehled.startDiner();
        for (int k = 1; k <= year.kinds; ++k) {
            const QByteArray kind = q(QString::number(k));
            if (const auto missing = lines.coming(id, k, kind, windows.ahead))
                return *missing;
            if (const auto missing = lines.past(id, k, kind, windows.back))
                return *missing;
        }
    }
    lines.normalised.write(m_school, m_in.srok);

    const ValueLines uhrady = paymentLines(m_school, q, m_in, year.kinds, progress.part);
    out.uhradyRows = uhrady.rows();
    out.diners = int(year.diners.size());
    out.objedRows = lines.objed.rows();
    out.prehledRows = lines.prehled.rows();
    const ScriptText script = uploadScript(m_online, m_in, uhrady, lines, out);
    out.script = script.text();
    out.statements = script.statements();
    return out;
}

OnlineUpload::Count OnlineUpload::checkCounts(const UploadScript &script)
{
    if (count(m_online, QStringLiteral("objed"), m_in.ico) != script.objedRows)
        return Count::Objed;
    if (count(m_online, QStringLiteral("prehled"), m_in.ico) != script.prehledRows)
        return Count::Prehled;
    if (count(m_online, QStringLiteral("uhrady"), m_in.ico) != script.uhradyRows)
        return Count::Uhrady;
    return Count::Ok;
}

}  // namespace exchange

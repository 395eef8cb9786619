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

#include <map>
#include <optional>
#include <tuple>

namespace exchange {

namespace {

constexpr int kDnuDopredu = 14;
constexpr int kDnuZpet = 28;

// Values quoted once through the statement builder; the value lines repeat few of them.
class Quoted {
public:
    explicit Quoted(db::Connection &conn) : m_conn(conn) {}
    QString operator()(const QString &value)
    {
        auto it = m_cache.constFind(value);
        if (it == m_cache.constEnd())
            it = m_cache.insert(value, db::sql(m_conn, QStringLiteral("?"), value));
        return *it;
    }

private:
    db::Connection &m_conn;
    QHash<QString, QString> m_cache;
};

// The meal months of the windows' months, found by diner, kind and month.
class MealMonths {
public:
    MealMonths(db::Connection &conn, const QString &srok, const QStringList &months, int kinds) : m_q(conn)
    {
        if (months.isEmpty() || kinds < 1)
            return;
        m_q.addSql(QStringLiteral("select * from jidlo where srok=? and mesic in (?) and jidlo between 1 and ?"),
                   srok, months, kinds);
        m_q.open();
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

// Value lines of one multi-row INSERT: a diner's lines end in ")," but the last, and a line
// "," stands between diners.
class ValueLines {
public:
    void startDiner() { m_newDiner = true; }
    void add(const QString &line)
    {
        if (!m_lines.isEmpty()) {
            if (m_newDiner)
                m_lines << QStringLiteral(",");
            else
                m_lines.last() += QLatin1Char(',');
        }
        m_newDiner = false;
        m_lines << line;
        ++m_rows;
    }
    int rows() const { return m_rows; }
    // The statement, or nothing when it has no rows.
    QStringList statement(const QString &head) const
    {
        if (m_rows == 0)
            return {};
        return QStringList{head} + m_lines + QStringList{QStringLiteral(";")};
    }

private:
    QStringList m_lines;
    bool m_newDiner = false;
    int m_rows = 0;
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

// The `uhrady` INSERT: each kind-1 meal month before this month with the other kinds' bills
// of that month added to its own, a NULL amount as 0.00, and no date for a payment older than
// 1000 days. Empty when there is no such month.
QStringList paymentLines(db::Connection &conn, Quoted &q, const UploadInput &in, int kinds,
                         const UploadProgress &report, int &rows)
{
    const QDate today = in.now.date();
    db::Query read(conn);
    read.addSql(QStringLiteral("select j.id, j.mesic, j.rok, j.castka, j.uhrazeno, j.dat_uhrady,"
                               " (select sum(o.castka) from jidlo o where o.srok=j.srok and o.id=j.id and o.mesic=j.mesic"
                               " and o.rok=j.rok and o.jidlo between 2 and ?) as ostatni"
                               " from jidlo j where j.srok=? and j.jidlo=1 and j.rok*100+j.mesic<?"
                               " order by j.id, j.rok, j.mesic"),
                kinds, in.srok, today.year() * 100 + today.month());
    read.open();
    const QString ico = q(in.ico);
    QStringList lines;
    for (read.first(); !read.eof(); read.next()) {
        report(2, read.recNo() + 1, read.recordCount());
        if (!lines.isEmpty())
            lines << QStringLiteral(",");
        const platform::Money castka = read.field(3).asMoney() + read.field(6).asMoney();
        lines << QLatin1Char('(') + ico + QLatin1Char(',') + QString::number(read.field(0).asInteger())
                     + QLatin1Char(',') + q(QString::number(read.field(1).asInteger())) + QLatin1Char(',')
                     + q(QString::number(read.field(2).asInteger())) + QLatin1Char(',') + q(castka.toSql())
                     + QLatin1Char(',') + q(read.field(4).asMoney().toSql());
        const QDate paid = read.field(5).asDate();
        lines << (paid.isValid() && paid.daysTo(today) <= 1000 ? QLatin1Char(',') + q(core::datumSQL(paid)) + QLatin1Char(')')
                                                                : QStringLiteral(", null)"));
        ++rows;
    }
    if (lines.isEmpty())
        return {};
    return QStringList{QStringLiteral("INSERT into uhrady (ICO,ID,MESIC,ROK,CASTKA,UHRAZENO,DAT_UHRADY) values")} + lines
           + QStringList{QStringLiteral(";")};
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
    DayLines(db::Connection &online, Quoted &q, const QString &ico, const UploadInput &in, const SchoolYear &year,
             const Windows &w)
        : m_q(q), m_ico(ico)
    {
        const QDate today = in.now.date();
        auto serving = [&](const QDate &d) { return !year.holiday(d) && !(core::jeVikend(d) && !in.vikend); };
        const QList<QDate> uz = datumyUz(today, kDnuDopredu, 1, serving);
        const QList<QDate> uz2 = datumyUz(today, kDnuDopredu, 2, serving);
        for (const QDate &d : w.ahead + w.back)
            m_dayValues.insert(d, db::sql(online, QStringLiteral("?,?"), d, textDne(d)));
        for (int d = 1; d <= kDnuDopredu; ++d)
            m_uzValues.insert(today.addDays(d), db::sql(online, QStringLiteral(",?,?"), uz[d - 1], uz2[d - 1]));
    }

    QString operator()(int id, const QString &kind, const QDate &d, const QString &jine, const QString &code)
    {
        QString line;
        line.reserve(120);
        line.append(QLatin1Char('(')).append(m_ico).append(QLatin1Char(',')).append(QString::number(id));
        line.append(QLatin1Char(',')).append(kind).append(QLatin1Char(',')).append(m_dayValues.value(d));
        line.append(QLatin1Char(',')).append(m_q(jine)).append(QLatin1Char(',')).append(m_q(code));
        return line.append(m_uzValues.value(d)).append(QLatin1Char(')'));
    }

private:
    Quoted &m_q;
    QString m_ico;
    QHash<QDate, QString> m_dayValues, m_uzValues;
};

// The lines of both windows, diner by diner and kind by kind, with the order codes the
// coming days normalised.
class WindowLines {
public:
    WindowLines(MealMonths &rows, const SchoolYear &year, bool vikend, DayLines &line, const UploadProgress &report)
        : m_rows(rows), m_year(year), m_vikend(vikend), m_line(line), m_report(report)
    {
    }

    // The coming days of diner id's kind k (quoted: kind); the first day without its meal
    // month ends it.
    std::optional<MissingMonth> coming(int id, int k, const QString &kind, const QList<QDate> &days)
    {
        for (int d = 0; d < days.size(); ++d) {
            m_report(2, d + 1, kDnuDopredu);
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
            objed.add(m_line(id, kind, day, jine, code));
        }
        return std::nullopt;
    }

    // The past days of diner id's kind k with the state of each.
    std::optional<MissingMonth> past(int id, int k, const QString &kind, const QList<QDate> &days)
    {
        for (int d = 0; d < days.size(); ++d) {
            m_report(2, d + 1, kDnuZpet + 1);
            const QDate day = days[d];
            if (!m_rows.find(id, k, day.month()))
                return MissingMonth{day.month(), id};
            const QString jine = core::znackaDneOnline(m_year.holiday(day), core::jeVikend(day), m_vikend, m_rows.zrusen());
            const QString stav =
                jine.isEmpty() ? core::stavMinulehoDne(m_rows.odhlaska(day.day()), m_rows.objednavka(day.day())) : QString();
            prehled.add(m_line(id, kind, day, jine, stav));
        }
        return std::nullopt;
    }

    Normalisations normalised;
    ValueLines objed, prehled;

private:
    MealMonths &m_rows;
    const SchoolYear &m_year;
    bool m_vikend;
    DayLines &m_line;
    const UploadProgress &m_report;
};

// One transaction from the deletes to the procedure: a failure leaves the online rows as
// they were. No ALTER TABLE ... KEYS in it, as DDL would commit half an upload.
QStringList uploadScript(db::Connection &online, const UploadInput &in, const QStringList &uhrady,
                         const UploadScript &out)
{
    QStringList s;
    s << QStringLiteral("# ") + terminal::textDataCasu(in.now)
      << QStringLiteral("START TRANSACTION;")
      << db::sql(online, QStringLiteral("UPDATE skola SET ZAPSANO=\"1999-09-09\" WHERE ICO=?;"), in.ico)
      << db::sql(online, QStringLiteral("delete from objed WHERE ICO=?;"), in.ico)
      << db::sql(online, QStringLiteral("delete from prehled WHERE ICO=?;"), in.ico)
      << db::sql(online, QStringLiteral("delete from uhrady WHERE ICO=?;"), in.ico);
    s << uhrady << out.objed << out.prehled;
    s << db::sql(online, QStringLiteral("CALL `jidelnicek_dopln`(?);"), in.ico)
      << db::sql(online, QStringLiteral("UPDATE skola SET ZAPSANO=NOW() WHERE ICO=?;"), in.ico)
      << QStringLiteral("UNLOCK TABLES;") << QStringLiteral("commit;");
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

std::variant<UploadScript, MissingMonth> OnlineUpload::build(const UploadProgress &progress)
{
    const UploadProgress report = [&](int bar, int value, int maximum) {
        if (progress)
            progress(bar, value, maximum);
    };
    Quoted q(m_online);
    const QString ico = q(m_in.ico);
    const SchoolYear year = readSchoolYear(m_school, m_in.srok);
    UploadScript out;
    if (year.diners.isEmpty() || year.kinds < 1)
        return out;

    const Windows windows = dayWindows(m_in);
    MealMonths rows(m_school, m_in.srok, windows.months, year.kinds);
    DayLines line(m_online, q, ico, m_in, year, windows);
    WindowLines lines(rows, year, m_in.vikend, line, report);
    for (int i = 0; i < year.diners.size(); ++i) {
        const int id = year.diners[i];
        report(1, i + 1, int(year.diners.size()));
        lines.objed.startDiner();
        lines.prehled.startDiner();
        for (int k = 1; k <= year.kinds; ++k) {
            const QString kind = q(QString::number(k));
            if (const auto missing = lines.coming(id, k, kind, windows.ahead))
                return *missing;
            if (const auto missing = lines.past(id, k, kind, windows.back))
                return *missing;
        }
    }
    lines.normalised.write(m_school, m_in.srok);

    const QStringList uhrady = paymentLines(m_school, q, m_in, year.kinds, report, out.uhradyRows);
    out.diners = int(year.diners.size());
    out.objedRows = lines.objed.rows();
    out.prehledRows = lines.prehled.rows();
    out.objed = lines.objed.statement(QStringLiteral("INSERT into objed (ICO,ID,JIDLO,DATUM,DENTX,JINE,OBJ,DATUM_UZ,DATUM_UZ2) VALUES "));
    out.prehled = lines.prehled.statement(QStringLiteral("INSERT into prehled (ICO,ID,JIDLO,DATUM,DENTX,JINE,STAV) VALUES "));
    out.script = uploadScript(m_online, m_in, uhrady, out);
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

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
    const QDate today = m_in.now.date();
    Quoted q(m_online);
    const QString ico = q(m_in.ico);
    const SchoolYear year = readSchoolYear(m_school, m_in.srok);
    UploadScript out;
    if (year.diners.isEmpty() || year.kinds < 1)
        return out;

    // The windows stop at the school year's ends: this year's rows hold no other year's days.
    QList<QDate> ahead, back;
    QStringList months;
    auto take = [&](QList<QDate> &window, const QDate &d) {
        if (!veSkolnimRoce(d, m_in.skolniRokOd, m_in.skolniRokDo))
            return;
        window << d;
        if (!months.contains(QString::number(d.month())))
            months << QString::number(d.month());
    };
    for (int d = 1; d <= kDnuDopredu; ++d)
        take(ahead, today.addDays(d));
    for (int d = 1; d <= kDnuZpet; ++d)
        take(back, today.addDays(1 - d));
    MealMonths rows(m_school, m_in.srok, months, year.kinds);

    // DATUM and DENTX of a day; for the coming days also DATUM_UZ and DATUM_UZ2, the serving
    // days before it, which go into the rows rather than into one UPDATE per day afterwards.
    auto serving = [&](const QDate &d) { return !year.holiday(d) && !(core::jeVikend(d) && !m_in.vikend); };
    const QList<QDate> uz = datumyUz(today, kDnuDopredu, 1, serving);
    const QList<QDate> uz2 = datumyUz(today, kDnuDopredu, 2, serving);
    QHash<QDate, QString> dayValues, uzValues;
    for (const QDate &d : ahead + back)
        dayValues.insert(d, db::sql(m_online, QStringLiteral("?,?"), d, textDne(d)));
    for (int d = 1; d <= kDnuDopredu; ++d)
        uzValues.insert(today.addDays(d), db::sql(m_online, QStringLiteral(",?,?"), uz[d - 1], uz2[d - 1]));
    auto valueLine = [&](int id, const QString &kind, const QDate &d, const QString &jine, const QString &code) {
        QString line;
        line.reserve(120);
        line.append(QLatin1Char('(')).append(ico).append(QLatin1Char(',')).append(QString::number(id));
        line.append(QLatin1Char(',')).append(kind).append(QLatin1Char(',')).append(dayValues.value(d));
        line.append(QLatin1Char(',')).append(q(jine)).append(QLatin1Char(',')).append(q(code));
        return line.append(uzValues.value(d)).append(QLatin1Char(')'));
    };

    Normalisations normalised;
    ValueLines objed, prehled;
    for (int i = 0; i < year.diners.size(); ++i) {
        const int id = year.diners[i];
        report(1, i + 1, int(year.diners.size()));
        objed.startDiner();
        prehled.startDiner();
        for (int k = 1; k <= year.kinds; ++k) {
            const QString kind = q(QString::number(k));
            for (int d = 0; d < ahead.size(); ++d) {
                report(2, d + 1, kDnuDopredu);
                const QDate day = ahead[d];
                if (!rows.find(id, k, day.month()))
                    return MissingMonth{day.month(), id};
                const QString jine = core::znackaDneOnline(year.holiday(day), core::jeVikend(day), m_in.vikend, rows.zrusen());
                QString code;
                if (jine.isEmpty()) {
                    const QString stored = rows.objednavka(day.day());
                    code = core::normalizujObjednavku(rows.odhlaska(day.day()), stored);
                    if (code != stored)
                        normalised.add(day.month(), k, day.day(), code, id);
                }
                objed.add(valueLine(id, kind, day, jine, code));
            }
            for (int d = 0; d < back.size(); ++d) {
                report(2, d + 1, kDnuZpet + 1);
                const QDate day = back[d];
                if (!rows.find(id, k, day.month()))
                    return MissingMonth{day.month(), id};
                const QString jine = core::znackaDneOnline(year.holiday(day), core::jeVikend(day), m_in.vikend, rows.zrusen());
                const QString stav =
                    jine.isEmpty() ? core::stavMinulehoDne(rows.odhlaska(day.day()), rows.objednavka(day.day())) : QString();
                prehled.add(valueLine(id, kind, day, jine, stav));
            }
        }
    }
    normalised.write(m_school, m_in.srok);

    const QStringList uhrady = paymentLines(m_school, q, m_in, year.kinds, report, out.uhradyRows);
    out.diners = int(year.diners.size());
    out.objedRows = objed.rows();
    out.prehledRows = prehled.rows();
    out.objed = objed.statement(QStringLiteral("INSERT into objed (ICO,ID,JIDLO,DATUM,DENTX,JINE,OBJ,DATUM_UZ,DATUM_UZ2) VALUES "));
    out.prehled = prehled.statement(QStringLiteral("INSERT into prehled (ICO,ID,JIDLO,DATUM,DENTX,JINE,STAV) VALUES "));

    // One transaction from the deletes to the procedure: a failure leaves the online rows as
    // they were. No ALTER TABLE ... KEYS in it, as DDL would commit half an upload.
    QStringList &s = out.script;
    s << QStringLiteral("# ") + terminal::textDataCasu(m_in.now)
      << QStringLiteral("START TRANSACTION;")
      << db::sql(m_online, QStringLiteral("UPDATE skola SET ZAPSANO=\"1999-09-09\" WHERE ICO=?;"), m_in.ico)
      << db::sql(m_online, QStringLiteral("delete from objed WHERE ICO=?;"), m_in.ico)
      << db::sql(m_online, QStringLiteral("delete from prehled WHERE ICO=?;"), m_in.ico)
      << db::sql(m_online, QStringLiteral("delete from uhrady WHERE ICO=?;"), m_in.ico);
    s << uhrady << out.objed << out.prehled;
    s << db::sql(m_online, QStringLiteral("CALL `jidelnicek_dopln`(?);"), m_in.ico)
      << db::sql(m_online, QStringLiteral("UPDATE skola SET ZAPSANO=NOW() WHERE ICO=?;"), m_in.ico)
      << QStringLiteral("UNLOCK TABLES;") << QStringLiteral("commit;");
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

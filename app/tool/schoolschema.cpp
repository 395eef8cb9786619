/*
 * Builds the school and online schema scripts from the program's resources and compares the school
 * script with the database the connection has selected, producing Difference entries that each say
 * what differs, what the clerk loses and which statements mend it. tables() parses the script's
 * CREATE TABLE statements. present() reads the server's information_schema once, and compare()
 * matches the two table by table. check() runs that comparison under bounded lock waits. upgrade()
 * takes the named lock, repeats check(), tests the user's rights and any rounding confirmation,
 * and then runs every statement in list order while counting the ones done. report() turns the
 * same list into text for the clerk.
 */
#include "app/tool/schoolschema.h"

#include "app/tool/grants.h"
#include "platform/db/script.h"
#include "platform/db/zamek.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <mysqld_error.h>

#include <optional>

namespace schoolschema {

namespace {

// The charset is tested before the file is read. Every "CHARSET=cp1250" in the script becomes the
// requested set, so asking for utf8mb4 rewrites each table option and asking for cp1250 leaves the
// text as it is. A resource that will not open throws std::logic_error, which a handler for
// DbError does not catch.
QString resource(const QString &name, const QString &charset)
{
    if (!isKnownCharset(charset))
        throw db::DbError(QStringLiteral("Znaková sada %1 není podporována (jen cp1250, latin2, utf8mb4).").arg(charset));
    QFile f(QStringLiteral(":/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::logic_error("schema script missing from the program");
    return QString::fromUtf8(f.readAll()).replace(QStringLiteral("CHARSET=cp1250"), QStringLiteral("CHARSET=") + charset);
}

struct Column {
    QString name;
    QString definition;   // as the script writes it
    // Filled from the first "DECIMAL(p,s)" on the column's line, so "x DECIMAL(8,2) NOT NULL"
    // gives 8 and 2.
    int precision = 0;    // DECIMAL(precision, scale); 0 for other types
    int scale = 0;
};

struct Index {
    QString name;         // empty: the primary key
    QStringList columns;
};

struct Table {
    QString name;
    QString create;       // its CREATE TABLE statement
    QList<Column> columns;
    Index primaryKey;
    QList<Index> indexes;
};

// Lower-cased so the lists compare equal with the lower(COLUMN_NAME) values present() reads. For
// example, "a, B" gives "a" and "b".
QStringList columnList(const QString &text)
{
    QStringList cols;
    for (const QString &c : text.split(QLatin1Char(',')))
        cols << c.trimmed().toLower();
    return cols;
}

// A line-based parser that relies on the script's layout. The CREATE TABLE header sits on the
// statement's first line and each column or key sits on a line of its own. Statements other than
// CREATE TABLE are skipped. Table names are lower-cased, while column names keep the script's
// case.
QList<Table> tables(const QString &script)
{
    static const QRegularExpression createRe(QStringLiteral("^\\s*CREATE TABLE (\\w+) \\("));
    static const QRegularExpression keyRe(QStringLiteral("^KEY (\\w+) \\(([^)]*)\\)"));
    static const QRegularExpression primaryRe(QStringLiteral("^PRIMARY KEY \\(([^)]*)\\)"));
    static const QRegularExpression decimalRe(QStringLiteral("DECIMAL\\((\\d+),(\\d+)\\)"));
    QList<Table> result;
    for (const QString &statement : db::splitScript(script)) {
        const QString body = statement.trimmed();
        const auto m = createRe.match(body);
        if (!m.hasMatch())
            continue;
        Table t;
        t.name = m.captured(1).toLower();
        t.create = body;
        // mid(1) drops the header line that createRe already matched.
        for (QString line : body.split(QLatin1Char('\n')).mid(1)) {
            line = line.trimmed();
            // The trailing comma is dropped so the line can be reused whole in ADD COLUMN and
            // MODIFY COLUMN clauses.
            if (line.endsWith(QLatin1Char(',')))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(QLatin1String("--")) || line.startsWith(QLatin1Char(')')))
                continue;
            if (const auto k = keyRe.match(line); k.hasMatch()) {
                t.indexes << Index{k.captured(1), columnList(k.captured(2))};
            } else if (const auto p = primaryRe.match(line); p.hasMatch()) {
                t.primaryKey = Index{{}, columnList(p.captured(1))};
            } else {
                Column c;
                // The column's name is the line's first word, and the whole line is its
                // definition.
                c.name = line.section(QLatin1Char(' '), 0, 0);
                c.definition = line;
                if (const auto d = decimalRe.match(line); d.hasMatch()) {
                    c.precision = d.captured(1).toInt();
                    c.scale = d.captured(2).toInt();
                }
                t.columns << c;
            }
        }
        result << t;
    }
    return result;
}

// What the program cannot do while part of a table is missing; the billing's work table and
// the card's month and pattern rows are what the menu can be kept away from.
const QStringList kBillingItems = {QStringLiteral("Poetporc1"), QStringLiteral("Pehledtdy1"), QStringLiteral("Vytovn1"),
                                   QStringLiteral("VkazDPH1"), QStringLiteral("Ostatnceny1"), QStringLiteral("Vpisneplati1"),
                                   QStringLiteral("Tisk2"), QStringLiteral("iskseznamu1")};
const QStringList kCardItems = {QStringLiteral("Zaloen1"), QStringLiteral("Oprava1")};
// The online receive keeps each change's ident in the journal, so that a change written again is
// journalled once.
const QStringList kOnlineItems = {QStringLiteral("Internet1")};

// Fields go in the order what, effect, menu items, statements, rounding. The table's name picks
// the effect and the menu items. Any table not listed gets the generic effect and no menu items.
Difference missingPart(const QString &table, const QString &what, const QString &statement)
{
    Difference d{what, {}, {}, {statement}, {}};
    if (table == QLatin1String("disketa")) {
        d.effect = QStringLiteral("nelze počítat vyúčtování ani tisknout přehledy měsíce");
        d.menuItems = kBillingItems;
    } else if (table == QLatin1String("jidlo") || table == QLatin1String("neprit") || table == QLatin1String("zaci")) {
        d.effect = QStringLiteral("nelze zakládat ani opravovat karty strávníků");
        d.menuItems = kCardItems;
    } else if (table == QLatin1String("zmeny")) {
        d.effect = QStringLiteral("nelze přijímat změny z internetu");
        d.menuItems = kOnlineItems;
    } else {
        d.effect = QStringLiteral("práce, která je potřebuje, skončí chybou databáze");
    }
    return d;
}

QString textOf(const QStringList &cols) { return cols.join(QLatin1Char(',')); }

// The character set and collation of the school's text (those of `zaci`), which a table the
// upgrade adds takes too, so that its text compares with the other tables'.
std::pair<QString, QString> schoolCharset(db::Connection &conn)
{
    // The collation of the zaci table is joined to the applicability view to find the character
    // set it belongs to.
    const auto rows = conn.selectTexts(QStringLiteral(
        "select c.CHARACTER_SET_NAME, c.COLLATION_NAME from information_schema.TABLES t"
        " join information_schema.COLLATION_CHARACTER_SET_APPLICABILITY c on c.COLLATION_NAME=t.TABLE_COLLATION"
        " where t.TABLE_SCHEMA=DATABASE() and t.TABLE_NAME='zaci'"));
    // If zaci is missing or its set is not one of the three known sets, the database default is
    // used. If that is unknown too, the result is cp1250 with an empty collation.
    if (!rows.isEmpty() && isKnownCharset(rows.first().value(0)))
        return {rows.first().value(0), rows.first().value(1)};
    const QStringList db = conn.selectTexts(QStringLiteral("select @@character_set_database, @@collation_database")).value(0);
    return isKnownCharset(db.value(0)) ? std::pair{db.value(0), db.value(1)} : std::pair{QStringLiteral("cp1250"), QString()};
}

// Bounds the session's waits for a table or rows another session holds, as long as it lives;
// the server's own limit (a day, as it comes) would leave the clerk before a blank window.
class BoundedWaits {
public:
    // The session's current values are read before they are overwritten, so the destructor can put
    // them back.
    BoundedWaits(db::Connection &conn, int seconds) : m_conn(conn)
    {
        m_was = conn.selectTexts(QStringLiteral("select @@session.lock_wait_timeout, @@session.innodb_lock_wait_timeout")).value(0);
        conn.exec(db::sql(conn, QStringLiteral("SET SESSION lock_wait_timeout=?, innodb_lock_wait_timeout=?"), seconds, seconds));
    }
    ~BoundedWaits()
    {
        try {
            m_conn.exec(db::sql(m_conn, QStringLiteral("SET SESSION lock_wait_timeout=?, innodb_lock_wait_timeout=?"),
                                m_was.value(0).toLongLong(), m_was.value(1).toLongLong()));
        } catch (const db::DbError &) {
            // A lost session starts again with the server's values.
        }
    }
    // Copying is deleted because each copy's destructor would restore the values again.
    BoundedWaits(const BoundedWaits &) = delete;
    BoundedWaits &operator=(const BoundedWaits &) = delete;

private:
    db::Connection &m_conn;
    QStringList m_was;
};

// Both limits that BoundedWaits sets end with this server error when they run out.
bool waitedTooLong(const db::DbError &e) { return e.code() == ER_LOCK_WAIT_TIMEOUT; }

// How many values of a floating-point column the exact type would change, and the largest
// change: empty when none. Names come from our script and the server's own list.
QString roundedValues(db::Connection &conn, const QString &table, const Column &c)
{
    const QString exact = QStringLiteral("cast(%1 as decimal(%2,%3))").arg(c.name).arg(c.precision).arg(c.scale);
    const QStringList r = conn.selectTexts(QStringLiteral("select count(*), max(abs(cast(%1 as decimal(65,10)) - %2)) from %3 where %1 <> %2")
                                               .arg(c.name, exact, table))
                              .value(0);
    const int count = r.value(0).toInt();
    if (count == 0)
        return {};
    QString largest = r.value(1);
    // Trailing zeros and a bare dot are trimmed, so "0.0040000000" becomes "0.004" and is shown as
    // "0,004".
    while (largest.contains(QLatin1Char('.')) && (largest.endsWith(QLatin1Char('0')) || largest.endsWith(QLatin1Char('.'))))
        largest.chop(1);
    // The Czech noun form follows the count: 1 takes one form, 2 to 4 take another, and 5 or more
    // take a third.
    const QString values = count == 1 ? QStringLiteral("hodnotu") : count < 5 ? QStringLiteral("hodnoty") : QStringLiteral("hodnot");
    return QStringLiteral("v tabulce %1, sloupci %2 úprava zaokrouhlí na %3 desetinná místa %4 %5 (největší změna %6)")
        .arg(table, c.name)
        .arg(c.scale)
        .arg(count)
        .arg(values, largest.replace(QLatin1Char('.'), QLatin1Char(',')));
}

const QString kCloseElsewhere = QStringLiteral("Zavřete program na ostatních stanicích (a jiné programy, které s databází "
                                               "školy pracují) a zkuste to znovu.");

}  // namespace

// The match is exact and case-sensitive against the three sets the scripts may be rewritten to.
bool isKnownCharset(const QString &charset)
{
    return charset == QLatin1String("cp1250") || charset == QLatin1String("latin2") || charset == QLatin1String("utf8mb4");
}

QString schoolScript(const QString &charset) { return resource(QStringLiteral("school.sql"), charset); }

QString onlineScript(const QString &charset) { return resource(QStringLiteral("online.sql"), charset); }

namespace {

// Declared here so check() can call compare(), which is defined further down in the anonymous
// namespace.
QList<Difference> compare(db::Connection &conn);

}  // namespace

// A connection with no selected database is refused before anything is read. The waits stay
// bounded only for this call, and that limit covers the reads in roundedValues. A lock timeout
// becomes a Czech message that keeps the server's code and text. Every other error passes through
// unchanged.
QList<Difference> check(db::Connection &conn, int waitSeconds)
{
    if (conn.selectTexts(QStringLiteral("select DATABASE()")).value(0).value(0).isEmpty())
        throw db::DbError(QStringLiteral("Není vybrána databáze školy."));
    const BoundedWaits waits(conn, waitSeconds);
    try {
        return compare(conn);
    } catch (const db::DbError &e) {
        if (!waitedTooLong(e))
            throw;
        throw db::DbError(QStringLiteral("Databázi školy teď nelze zkontrolovat: s její tabulkou právě pracuje jiná stanice. ")
                              + kCloseElsewhere,
                          e.code(), e.detail().isEmpty() ? e.message() : e.detail());
    }
}

namespace {

// The school's tables as the server has them, read once for the whole comparison.
struct Present {
    QHash<QString, QString> engines;                       // table -> engine
    QHash<QString, QHash<QString, QStringList>> columns;   // table -> column -> type, precision, scale, nullable
    QHash<QString, QHash<QString, QStringList>> indexes;   // table -> index -> columns in order
};

// Table and column names are lower-cased to match the parsed script. Index names keep their case,
// so the primary key is found as "PRIMARY". Ordering by SEQ_IN_INDEX keeps each index's columns in
// key order.
Present present(db::Connection &conn)
{
    Present p;
    for (const QStringList &r : conn.selectTexts(QStringLiteral(
             "select lower(TABLE_NAME), ENGINE from information_schema.TABLES where TABLE_SCHEMA=DATABASE()")))
        p.engines.insert(r.value(0), r.value(1));
    for (const QStringList &r : conn.selectTexts(QStringLiteral(
             "select lower(TABLE_NAME), lower(COLUMN_NAME), DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE"
             " from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE()")))
        p.columns[r.value(0)][r.value(1)] = r.mid(2);
    for (const QStringList &r : conn.selectTexts(QStringLiteral(
             "select lower(TABLE_NAME), INDEX_NAME, lower(COLUMN_NAME) from information_schema.STATISTICS"
             " where TABLE_SCHEMA=DATABASE() order by TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX")))
        p.indexes[r.value(0)][r.value(1)] << r.value(2);
    return p;
}

using PresentColumns = QHash<QString, QStringList>;
using PresentIndexes = QHash<QString, QStringList>;

// The saves roll back only in a table with transactions.
std::optional<Difference> engineDifference(const Table &t, const QString &engine)
{
    // Any engine other than InnoDB, compared without regard to case, yields an ALTER to InnoDB.
    if (engine.compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return Difference{QStringLiteral("tabulka %1 neumí transakce (%2)").arg(t.name, engine),
                      QStringLiteral("nepovedený zápis v ní může zůstat zapsaný jen zčásti"),
                      {},
                      {QStringLiteral("ALTER TABLE %1 ENGINE=InnoDB").arg(t.name)},
                      {}};
}

// Our columns the table lacks, each added where ours has it. Returns whether the numbering
// column added brings the primary key with it.
bool missingColumns(const Table &t, const PresentColumns &cols, const PresentIndexes &idx, QList<Difference> &out)
{
    bool keyWithColumn = false;
    QString previous;
    for (const Column &c : t.columns) {
        const QString name = c.name.toLower();
        // Each missing column goes after the column that precedes it in the script, even if that
        // one is missing too, because the statements run in order. With script columns a, b, c and
        // only b missing, the clause is "ADD COLUMN b ... AFTER a".
        const QString place = previous.isEmpty() ? QStringLiteral(" FIRST") : QStringLiteral(" AFTER ") + previous;
        previous = c.name;
        if (cols.contains(name))
            continue;
        QString statement = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2%3").arg(t.name, c.definition, place);
        // A numbering column comes with its key, as the server requires.
        if (c.definition.contains(QLatin1String("AUTO_INCREMENT")) && t.primaryKey.columns == QStringList{name}
            && !idx.contains(QStringLiteral("PRIMARY"))) {
            statement += QStringLiteral(", ADD PRIMARY KEY (%1)").arg(c.name);
            keyWithColumn = true;
        }
        out << missingPart(t.name, QStringLiteral("v tabulce %1 chybí sloupec %2").arg(t.name, c.name), statement);
    }
    return keyWithColumn;
}

// A table's amount columns narrower than ours or kept as floating-point numbers.
struct NarrowAmounts {
    QStringList fewerDecimals, fewerWhole, floating;
    QStringList changes;    // MODIFY COLUMN clauses
    QStringList rounding;   // values the exact type changes
};

// Only columns that the script gives as DECIMAL and the table already has are examined. For a
// narrower decimal, each part is widened to the larger of the two. With the script at DECIMAL(8,2)
// and the table at DECIMAL(10,1), the whole digits are max(6,9) = 9 and the decimals are max(2,1)
// = 2, which gives DECIMAL(11,2). That column is listed under fewerDecimals only.
NarrowAmounts narrowAmounts(db::Connection &conn, const Table &t, const PresentColumns &cols)
{
    NarrowAmounts a;
    for (const Column &c : t.columns) {
        const QString name = c.name.toLower();
        if (!cols.contains(name))
            continue;
        const QStringList &is = cols.value(name);
        const QString type = is.value(0).toLower();
        const int precision = is.value(1).toInt(), scale = is.value(2).toInt();
        QString definition = c.definition;
        // A floating-point column is changed to the script's own definition unchanged. The rows
        // that change would alter are counted first, so the upgrade can ask for confirmation.
        if (c.precision > 0 && (type == QLatin1String("double") || type == QLatin1String("float") || type == QLatin1String("real"))) {
            // Kept as exact amounts; the server rounds each value to our decimals.
            a.floating << c.name;
            if (const QString r = roundedValues(conn, t.name, c); !r.isEmpty())
                a.rounding << r;
        } else if (c.precision > 0 && type == QLatin1String("decimal")
                   && (scale < c.scale || precision - scale < c.precision - c.scale)) {
            // Wider in both whole digits and decimals than either, so no value is cut or rounded.
            const int wholeDigits = qMax(c.precision - c.scale, precision - scale), decimals = qMax(c.scale, scale);
            // The replacement relies on the script writing "DECIMAL(p,s)" with no space, the same
            // text decimalRe matched.
            definition.replace(QStringLiteral("DECIMAL(%1,%2)").arg(c.precision).arg(c.scale),
                               QStringLiteral("DECIMAL(%1,%2)").arg(wholeDigits + decimals).arg(decimals));
            if (scale < c.scale)
                a.fewerDecimals << c.name;
            if (precision - scale < c.precision - c.scale)
                a.fewerWhole << c.name;
        } else {
            continue;
        }
        // A column that may be empty stays so.
        if (is.value(3) == QLatin1String("YES"))
            definition.replace(QStringLiteral("NOT NULL"), QStringLiteral("NULL"));
        a.changes << QStringLiteral("MODIFY COLUMN ") + definition;
    }
    return a;
}

// A table's amounts are mended together, in one statement.
std::optional<Difference> amountsDifference(const Table &t, const NarrowAmounts &a)
{
    if (a.changes.isEmpty())
        return std::nullopt;
    const QString names = QStringLiteral(", ");
    QStringList what, effect;
    if (!a.fewerDecimals.isEmpty()) {
        what << QStringLiteral("v tabulce %1 mají částky %2 méně desetinných míst").arg(t.name, a.fewerDecimals.join(names));
        effect << (t.name == QLatin1String("disketa") ? QStringLiteral("základ a daň DPH se mohou od ceny lišit o haléř")
                                                      : QStringLiteral("částky se ukládají méně přesně"));
    }
    if (!a.fewerWhole.isEmpty()) {
        what << QStringLiteral("v tabulce %1 mají částky %2 méně míst před desetinnou čárkou").arg(t.name, a.fewerWhole.join(names));
        effect << QStringLiteral("větší částky se do nich nevejdou a jejich zápis skončí chybou");
    }
    if (!a.floating.isEmpty()) {
        what << QStringLiteral("v tabulce %1 jsou částky %2 uloženy jako přibližná čísla s plovoucí čárkou").arg(t.name, a.floating.join(names));
        effect << QStringLiteral("částky se mohou od správných lišit o zlomky haléřů a součty nemusí souhlasit");
    }
    effect << a.rounding;
    return Difference{what.join(QStringLiteral("; ")), effect.join(QStringLiteral("; ")), {},
                      {QStringLiteral("ALTER TABLE %1 ").arg(t.name) + a.changes.join(QStringLiteral(", "))},
                      a.rounding};
}

std::optional<Difference> keyDifference(const Table &t, const PresentIndexes &idx, bool keyWithColumn)
{
    // There is nothing to add when the script has no primary key for the table, when the table
    // already has PRIMARY, or when the key arrives with a missing column.
    if (t.primaryKey.columns.isEmpty() || idx.contains(QStringLiteral("PRIMARY")) || keyWithColumn)
        return std::nullopt;
    Difference d = missingPart(t.name, QStringLiteral("tabulka %1 nemá klíč (%2)").arg(t.name, textOf(t.primaryKey.columns)),
                               QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(t.name, textOf(t.primaryKey.columns)));
    // Only the effect text is replaced here. The menu items that missingPart set for these tables
    // stay.
    if (t.name == QLatin1String("jidlo") || t.name == QLatin1String("neprit"))
        d.effect = QStringLiteral("zápis karty strávníka by mohl zdvojit řádky, proto nelze zakládat ani opravovat karty");
    return d;
}

// What work a missing index slows down, as the clerk knows it.
QString slowedBy(const QString &table, const QStringList &columns)
{
    // A missing zmeny(ident) index slows the receive, any other zmeny index slows the history, and
    // an index on any other table slows billing and the month's prints.
    if (table == QLatin1String("zmeny") && columns == QStringList{QStringLiteral("ident")})
        return QStringLiteral("příjem změn z internetu");
    if (table == QLatin1String("zmeny"))
        return QStringLiteral("historie strávníka");
    return QStringLiteral("vyúčtování a tisky měsíce");
}

// Our indexes no index of the table begins with: each table(columns), the statement adding it
// and the work it serves.
void missingIndexes(const Table &t, const PresentIndexes &idx, QStringList &names, QStringList &statements,
                    QStringList &slowed)
{
    // An index counts as covered when some existing index, PRIMARY included, begins with the same
    // columns in the same order. Existing (a,b,c) covers (a,b), but (b,a) does not.
    for (const Index &i : t.indexes) {
        bool covered = false;
        for (const QStringList &has : idx)
            covered = covered || has.mid(0, i.columns.size()) == i.columns;
        if (covered)
            continue;
        // A school's own index may bear our name on other columns: ours takes a free name.
        QSet<QString> taken;
        for (auto it = idx.cbegin(); it != idx.cend(); ++it)
            taken.insert(it.key().toLower());
        QString name = i.name;
        // The first free name is taken, checked without regard to case: ix, then ix_2, then ix_3,
        // and so on.
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = QStringLiteral("%1_%2").arg(i.name).arg(n);
        names << QStringLiteral("%1(%2)").arg(t.name, textOf(i.columns));
        statements << QStringLiteral("ALTER TABLE %1 ADD KEY %2 (%3)").arg(t.name, name, textOf(i.columns));
        // The slowed work is listed once, even when several tables share it.
        if (const QString work = slowedBy(t.name, i.columns); !slowed.contains(work))
            slowed << work;
    }
}

// Listed by kind, in the order the upgrade mends them: tables, engines, columns, amounts, keys.
QList<Difference> compare(db::Connection &conn)
{
    const Present p = present(conn);
    // The script is parsed in the school's own charset, so a table created from it gets that set.
    // The collation is added after the CREATE only when it is a plain name, because it goes into
    // the statement as text.
    auto [charset, collation] = schoolCharset(conn);
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9_]+$"));
    if (!plainName.match(collation).hasMatch())
        collation.clear();
    QList<Difference> missingTables, engines, columns, amounts, keys;
    QStringList slowerNames, slower, slowed;
    for (const Table &t : tables(schoolScript(charset))) {
        if (!p.engines.contains(t.name)) {
            missingTables << missingPart(t.name, QStringLiteral("chybí tabulka %1").arg(t.name),
                                         collation.isEmpty() ? t.create : t.create + QStringLiteral(" COLLATE=") + collation);
            // A missing table is created whole, so none of its other checks apply.
            continue;
        }
        if (auto d = engineDifference(t, p.engines.value(t.name)))
            engines << *d;
        const PresentColumns cols = p.columns.value(t.name);
        const PresentIndexes idx = p.indexes.value(t.name);
        const bool keyWithColumn = missingColumns(t, cols, idx, columns);
        if (auto d = amountsDifference(t, narrowAmounts(conn, t, cols)))
            amounts << *d;
        if (auto d = keyDifference(t, idx, keyWithColumn))
            keys << *d;
        missingIndexes(t, idx, slowerNames, slower, slowed);
    }
    // The missing indexes as one line: they only cost time.
    if (!slower.isEmpty())
        keys << Difference{QStringLiteral("chybí indexy %1").arg(slowerNames.join(QStringLiteral(", "))),
                           slowed.join(QStringLiteral(", ")) + QStringLiteral(" poběží pomaleji"), {}, slower, {}};
    // Plain indexes come after every primary key because the missing-indexes line is appended to
    // keys last.
    return missingTables + engines + columns + amounts + keys;
}

}  // namespace

QStringList grantLines(db::Connection &conn)
{
    QStringList lines;
    // MariaDB lists the grants of the enabled roles with the account's; MySQL 8 only when asked.
    QString statement = QStringLiteral("SHOW GRANTS");
    try {
        // If this select fails, the plain SHOW GRANTS stays. The USING form is built only for a
        // non-MariaDB server whose CURRENT_ROLE() is a list of quoted `name`@`host` entries. That
        // form also keeps any other text out of the statement.
        const QStringList r = conn.selectTexts(QStringLiteral("select CURRENT_ROLE(), VERSION() like '%MariaDB%'")).value(0);
        static const QRegularExpression roleList(QStringLiteral("^`[^`]+`@`[^`]*`(,`[^`]+`@`[^`]*`)*$"));
        if (r.value(1) == QLatin1String("0") && roleList.match(r.value(0)).hasMatch())
            statement = QStringLiteral("SHOW GRANTS FOR CURRENT_USER() USING ") + r.value(0);
    } catch (const db::DbError &) {
        // A server without roles.
    }
    // Each grant line is the first column of its row.
    for (const QStringList &r : conn.selectTexts(statement))
        lines << r.value(0);
    return lines;
}

QStringList missingRights(db::Connection &conn, const QList<Difference> &differences)
{
    // With nothing to mend, no rights are needed, so the grants are not read. Otherwise all four
    // rights on the current database are required, whatever the differences are.
    if (differences.isEmpty())
        return {};
    const QString database = conn.selectTexts(QStringLiteral("select DATABASE()")).value(0).value(0);
    const QSet<QString> has = core::grantedRights(grantLines(conn), database);
    QStringList missing;
    for (const char *right : {"CREATE", "ALTER", "INSERT", "INDEX"}) {
        if (!has.contains(QLatin1String(right)))
            missing << QLatin1String(right);
    }
    return missing;
}

bool rounds(const QList<Difference> &differences)
{
    // True when any difference carries values that its change would round.
    for (const Difference &d : differences) {
        if (!d.rounding.isEmpty())
            return true;
    }
    return false;
}

int upgrade(db::Connection &conn, int waitSeconds, bool roundingConfirmed)
{
    // One workstation at a time; the next finds what the first did.
    db::Zamek zamek(conn, QStringLiteral("uprava"));
    // A false from ziskej ends the call before the schema is read or changed. Running check() only
    // after the lock is taken lets a workstation that waited see what the previous one already
    // mended.
    if (!zamek.ziskej())
        throw db::DbError(QStringLiteral("Databázi školy právě upravuje jiná stanice. Počkejte, až skončí, a spusťte program "
                                         "(nebo úpravu) znovu. Nic nebylo změněno."));
    const QList<Difference> differences = check(conn, waitSeconds);
    const QStringList rights = missingRights(conn, differences);
    if (!rights.isEmpty())
        throw db::DbError(QStringLiteral("Databázi školy nelze upravit: uživatel %1 nemá na ní práva %2. "
                                         "Úpravu musí spustit správce serveru. Nic nebylo změněno.")
                              .arg(conn.settings().user, rights.join(QStringLiteral(", "))),
                          1142);
    // When a change would round stored values, the call refuses until it is repeated with
    // roundingConfirmed set, and the refusal lists every rounding.
    if (rounds(differences) && !roundingConfirmed) {
        QStringList what;
        for (const Difference &d : differences)
            what << d.rounding;
        throw db::DbError(QStringLiteral("Úprava databáze školy by změnila uložené hodnoty (%1). Nic nebylo změněno; úpravu spusťte "
                                         "znovu a zaokrouhlení potvrďte.")
                              .arg(what.join(QStringLiteral("; "))));
    }
    // The waits are bounded again because the ones check() set were restored when it returned.
    const BoundedWaits waits(conn, waitSeconds);
    // done counts statements, not differences. A failure leaves the earlier statements in place,
    // since each ALTER or CREATE commits on its own.
    int done = 0;
    for (const Difference &d : differences) {
        for (const QString &statement : d.statements) {
            try {
                conn.exec(statement);
            } catch (const db::DbError &e) {
                const QString doneText = done == 0 ? QStringLiteral("Nic nebylo změněno.")
                                                   : QStringLiteral("Hotové kroky (%1) zůstávají, úpravu lze spustit znovu.").arg(done);
                const QString serverText = e.detail().isEmpty() ? e.message() : e.detail();
                static const QRegularExpression tableRe(QStringLiteral("^\\w+ TABLE (\\w+)"));
                // The table's name is taken from the statement's opening "<verb> TABLE name", so
                // "ALTER TABLE zaci ADD ..." gives zaci.
                const QString table = tableRe.match(statement).captured(1);
                QString why;
                if (waitedTooLong(e))
                    why = QStringLiteral("s tabulkou %1 právě pracuje jiná stanice. %2").arg(table, kCloseElsewhere);
                else if (e.code() == ER_DUP_ENTRY)   // a key over rows that repeat it: the rows must be put right first
                    why = QStringLiteral("v tabulce jsou řádky se stejným klíčem; zdvojené řádky musí správce databáze nejdřív "
                                         "sloučit nebo smazat.");
                else if (e.code() == ER_TABLEACCESS_DENIED_ERROR || e.code() == ER_DBACCESS_DENIED_ERROR
                         || e.code() == ER_SPECIFIC_ACCESS_DENIED_ERROR)
                    why = QStringLiteral("uživatel %1 na to nemá právo. Úpravu musí spustit správce serveru.").arg(conn.settings().user);
                else if (e.code() == ER_WARN_DATA_OUT_OF_RANGE)
                    why = QStringLiteral("některá částka v tabulce %1 se do nového sloupce nevejde; opravte ji a úpravu spusťte znovu.")
                              .arg(table);
                else
                    why = QStringLiteral("server změnu tabulky %1 odmítl.").arg(table);
                throw db::DbError(QStringLiteral("Úprava databáze školy se zastavila (%1): %2 %3").arg(d.what, why, doneText), e.code(),
                                  serverText);
            }
            ++done;
        }
    }
    // Returns the number of statements run, which is 0 when nothing differed.
    return done;
}

QString report(const QList<Difference> &differences)
{
    // Each difference becomes a dash line with its what text, followed by an indented effect line.
    // An empty list gives an empty string.
    QStringList lines;
    for (const Difference &d : differences)
        lines << QStringLiteral("– %1:\n   %2").arg(d.what, d.effect);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace schoolschema

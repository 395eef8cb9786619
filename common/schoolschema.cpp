/*
 * Compares the school database with the schema described by the program's built-in script, and
 * brings the database up to date. tables() parses the script's CREATE TABLE statements into
 * columns, decimal sizes, a primary key and indexes. check() reads information_schema and turns
 * each gap into a Difference with a description, its effect, the menu items it blocks and the
 * statements that close it. upgrade() takes a server lock, checks again, refuses if the user lacks
 * rights, then runs the statements in order and counts them. report() turns the differences into
 * text for the clerk.
 */
#include "common/schoolschema.h"

#include "platform/db/script.h"
#include "platform/db/zamek.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace schoolschema {

namespace {

// Reads a script from the program's resources and rewrites every CHARSET=cp1250 to the requested
// set. An unknown set is refused before the file is read, so only the three known sets reach the
// SQL.
QString resource(const QString &name, const QString &charset)
{
    if (!isKnownCharset(charset))
        throw db::DbError(QStringLiteral("Znaková sada %1 není podporována (jen cp1250, latin2, utf8mb4).").arg(charset));
    QFile f(QStringLiteral(":/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::logic_error("schema script missing from the program");
    return QString::fromUtf8(f.readAll()).replace(QStringLiteral("CHARSET=cp1250"), QStringLiteral("CHARSET=") + charset);
}

// One column line of a CREATE TABLE, as tables() parses it.
struct Column {
    QString name;
    QString definition;   // as the script writes it
    int precision = 0;    // DECIMAL(precision, scale); 0 for other types
    int scale = 0;
};

struct Index {
    QString name;         // empty: the primary key
    QStringList columns;
};

// A table as the script defines it. When the table is missing, create itself becomes the statement
// that adds it.
struct Table {
    QString name;
    QString create;       // its CREATE TABLE statement
    QList<Column> columns;
    Index primaryKey;
    QList<Index> indexes;
};

// Splits a key's column list, so "srok, id" gives srok and id. Names are trimmed and lower-cased
// to match what check reads from information_schema.
QStringList columnList(const QString &text)
{
    QStringList cols;
    for (const QString &c : text.split(QLatin1Char(',')))
        cols << c.trimmed().toLower();
    return cols;
}

// Relies on the script's layout: a statement starts with "CREATE TABLE name (" and then has one
// definition per line. Statements of any other kind are skipped.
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
        // mid(1) skips the CREATE TABLE line itself. The trailing comma is dropped so the line can
        // be reused inside ALTER statements.
        for (QString line : body.split(QLatin1Char('\n')).mid(1)) {
            line = line.trimmed();
            if (line.endsWith(QLatin1Char(',')))
                line.chop(1);
            // Blank lines, comment lines and the closing-parenthesis line hold no column.
            if (line.isEmpty() || line.startsWith(QLatin1String("--")) || line.startsWith(QLatin1Char(')')))
                continue;
            if (const auto k = keyRe.match(line); k.hasMatch()) {
                t.indexes << Index{k.captured(1), columnList(k.captured(2))};
            } else if (const auto p = primaryRe.match(line); p.hasMatch()) {
                t.primaryKey = Index{{}, columnList(p.captured(1))};
            } else {
                Column c;
                // Any other line is a column: its name is the text before the first space, and the
                // whole line is kept as the definition for ADD COLUMN and MODIFY COLUMN.
                c.name = line.section(QLatin1Char(' '), 0, 0);
                c.definition = line;
                // For example, DECIMAL(10,2) gives precision 10 and scale 2. Other types keep
                // precision 0, which check reads as not an amount.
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

// The effect and menu items depend on the table. disketa blocks the billing items; jidlo, neprit
// and zaci block the card items; any other table only warns of database errors.
Difference missingPart(const QString &table, const QString &what, const QString &statement)
{
    Difference d{what, {}, {}, {statement}};
    if (table == QLatin1String("disketa")) {
        d.effect = QStringLiteral("nelze počítat vyúčtování ani tisknout přehledy měsíce");
        d.menuItems = kBillingItems;
    } else if (table == QLatin1String("jidlo") || table == QLatin1String("neprit") || table == QLatin1String("zaci")) {
        d.effect = QStringLiteral("nelze zakládat ani opravovat karty strávníků");
        d.menuItems = kCardItems;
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
    // Takes the character set of the collation zaci itself uses. If that set is not one of the
    // known three, it falls back to the database default; if that is unknown too, it uses cp1250
    // with no collation.
    const auto rows = conn.selectTexts(QStringLiteral(
        "select c.CHARACTER_SET_NAME, c.COLLATION_NAME from information_schema.TABLES t"
        " join information_schema.COLLATION_CHARACTER_SET_APPLICABILITY c on c.COLLATION_NAME=t.TABLE_COLLATION"
        " where t.TABLE_SCHEMA=DATABASE() and t.TABLE_NAME='zaci'"));
    if (!rows.isEmpty() && isKnownCharset(rows.first().value(0)))
        return {rows.first().value(0), rows.first().value(1)};
    const QStringList db = conn.selectTexts(QStringLiteral("select @@character_set_database, @@collation_database")).value(0);
    return isKnownCharset(db.value(0)) ? std::pair{db.value(0), db.value(1)} : std::pair{QStringLiteral("cp1250"), QString()};
}

}  // namespace

bool isKnownCharset(const QString &charset)
{
    return charset == QLatin1String("cp1250") || charset == QLatin1String("latin2") || charset == QLatin1String("utf8mb4");
}

QString schoolScript(const QString &charset) { return resource(QStringLiteral("school.sql"), charset); }

QString onlineScript(const QString &charset) { return resource(QStringLiteral("online.sql"), charset); }

QList<Difference> check(db::Connection &conn)
{
    // An empty DATABASE() result means no schema is selected, and every query below filters on it.
    if (conn.selectTexts(QStringLiteral("select DATABASE()")).value(0).value(0).isEmpty())
        throw db::DbError(QStringLiteral("Není vybrána databáze školy."));
    QHash<QString, QString> present;   // table -> engine
    for (const QStringList &r : conn.selectTexts(QStringLiteral(
             "select lower(TABLE_NAME), ENGINE from information_schema.TABLES where TABLE_SCHEMA=DATABASE()")))
        present.insert(r.value(0), r.value(1));
    QHash<QString, QHash<QString, QStringList>> columns;   // table -> column -> type, precision, scale, nullable
    for (const QStringList &r : conn.selectTexts(QStringLiteral(
             "select lower(TABLE_NAME), lower(COLUMN_NAME), DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE"
             " from information_schema.COLUMNS where TABLE_SCHEMA=DATABASE()")))
        columns[r.value(0)][r.value(1)] = r.mid(2);
    QHash<QString, QHash<QString, QStringList>> indexes;   // table -> index -> columns in order
    // Index columns are ordered by SEQ_IN_INDEX, so each list keeps the key's column order for the
    // prefix comparison below.
    for (const QStringList &r : conn.selectTexts(QStringLiteral(
             "select lower(TABLE_NAME), INDEX_NAME, lower(COLUMN_NAME) from information_schema.STATISTICS"
             " where TABLE_SCHEMA=DATABASE() order by TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX")))
        indexes[r.value(0)][r.value(1)] << r.value(2);

    auto [charset, collation] = schoolCharset(conn);
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9_]+$"));
    // The collation is pasted into SQL text unquoted, so anything other than a plain name is
    // dropped. A new table then gets the charset's default collation.
    if (!plainName.match(collation).hasMatch())
        collation.clear();
    // The script is parsed with the school's character set substituted, so a missing table is
    // created in the same set as zaci.
    const QList<Table> ours = tables(schoolScript(charset));
    // Differences are gathered by kind and joined in this order: tables, engines, columns,
    // amounts, keys. upgrade runs them in that order, so added columns exist before any key over
    // them.
    QList<Difference> missingTables, engines, missingColumns, narrower, keys;
    QStringList slowerNames, slower;
    for (const Table &t : ours) {
        if (!present.contains(t.name)) {
            missingTables << missingPart(t.name, QStringLiteral("chybí tabulka %1").arg(t.name),
                                         collation.isEmpty() ? t.create : t.create + QStringLiteral(" COLLATE=") + collation);
            continue;
        }
        // The saves roll back only in a table with transactions.
        if (present.value(t.name).compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) != 0)
            engines << Difference{QStringLiteral("tabulka %1 neumí transakce (%2)").arg(t.name, present.value(t.name)),
                                  QStringLiteral("nepovedený zápis v ní může zůstat zapsaný jen zčásti"),
                                  {},
                                  {QStringLiteral("ALTER TABLE %1 ENGINE=InnoDB").arg(t.name)}};
        const auto &cols = columns.value(t.name);
        const auto &idx = indexes.value(t.name);
        bool keyWithColumn = false;
        // place puts an added column after the script's previous column, or first if it has none.
        // For example, script columns a, b and c with b missing give "ADD COLUMN b ... AFTER a".
        // previous also moves past missing columns, which are added in the same order.
        QString previous;   // a new column goes where ours has it
        QStringList narrowNames, narrowChanges;
        for (const Column &c : t.columns) {
            const QString name = c.name.toLower();
            const QString place = previous.isEmpty() ? QStringLiteral(" FIRST") : QStringLiteral(" AFTER ") + previous;
            previous = c.name;
            if (!cols.contains(name)) {
                QString statement = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2%3").arg(t.name, c.definition, place);
                // A numbering column comes with its key, as the server requires.
                if (c.definition.contains(QLatin1String("AUTO_INCREMENT")) && t.primaryKey.columns == QStringList{name}
                    && !idx.contains(QStringLiteral("PRIMARY"))) {
                    statement += QStringLiteral(", ADD PRIMARY KEY (%1)").arg(c.name);
                    keyWithColumn = true;
                }
                missingColumns << missingPart(t.name, QStringLiteral("v tabulce %1 chybí sloupec %2").arg(t.name, c.name), statement);
                continue;
            }
            const QStringList &is = cols.value(name);
            const int precision = is.value(1).toInt(), scale = is.value(2).toInt();
            // Only a decimal column with fewer decimals or fewer whole digits than the script's is
            // changed. For example, script DECIMAL(10,2) against stored DECIMAL(8,3) has 8 against
            // 5 whole digits, so the column becomes DECIMAL(11,3): 8 whole digits and 3 decimals.
            if (c.precision > 0 && is.value(0).compare(QLatin1String("decimal"), Qt::CaseInsensitive) == 0
                && (scale < c.scale || precision - scale < c.precision - c.scale)) {
                // Wider in both whole digits and decimals than either, so no value is cut or rounded;
                // a column that may be empty stays so.
                const int wholeDigits = qMax(c.precision - c.scale, precision - scale), decimals = qMax(c.scale, scale);
                QString definition = c.definition;
                // The replace looks for the script's exact DECIMAL(p,s) text, as decimalRe matched
                // it.
                definition.replace(QStringLiteral("DECIMAL(%1,%2)").arg(c.precision).arg(c.scale),
                                   QStringLiteral("DECIMAL(%1,%2)").arg(wholeDigits + decimals).arg(decimals));
                // When IS_NULLABLE is YES, the column stays nullable: the script's NOT NULL
                // becomes NULL.
                if (is.value(3) == QLatin1String("YES"))
                    definition.replace(QStringLiteral("NOT NULL"), QStringLiteral("NULL"));
                narrowNames << c.name;
                narrowChanges << QStringLiteral("MODIFY COLUMN ") + definition;
            }
        }
        // A table's narrower amounts are widened together, in one statement.
        if (!narrowNames.isEmpty())
            narrower << Difference{
                QStringLiteral("v tabulce %1 mají částky %2 méně desetinných míst").arg(t.name, narrowNames.join(QStringLiteral(", "))),
                t.name == QLatin1String("disketa") ? QStringLiteral("základ a daň DPH se mohou od ceny lišit o haléř")
                                                   : QStringLiteral("částky se ukládají méně přesně"),
                {},
                {QStringLiteral("ALTER TABLE %1 ").arg(t.name) + narrowChanges.join(QStringLiteral(", "))}};
        // A key is added only when the script has one, the table has no index named PRIMARY, and
        // no key came with an added column.
        if (!t.primaryKey.columns.isEmpty() && !idx.contains(QStringLiteral("PRIMARY")) && !keyWithColumn) {
            Difference d = missingPart(t.name, QStringLiteral("tabulka %1 nemá klíč (%2)").arg(t.name, textOf(t.primaryKey.columns)),
                                       QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(t.name, textOf(t.primaryKey.columns)));
            if (t.name == QLatin1String("jidlo") || t.name == QLatin1String("neprit"))
                d.effect = QStringLiteral("zápis karty strávníka by mohl zdvojit řádky, proto nelze zakládat ani opravovat karty");
            keys << d;
        }
        for (const Index &i : t.indexes) {
            bool covered = false;
            // An index counts as present when any existing index, the primary key included, begins
            // with its columns in the same order. For example, KEY (srok,id) is covered by PRIMARY
            // (srok,id,mesic).
            for (const QStringList &has : idx)
                covered = covered || has.mid(0, i.columns.size()) == i.columns;
            if (!covered) {
                slowerNames << QStringLiteral("%1(%2)").arg(t.name, textOf(i.columns));
                slower << QStringLiteral("ALTER TABLE %1 ADD KEY %2 (%3)").arg(t.name, i.name, textOf(i.columns));
            }
        }
    }
    // The missing indexes as one line: they only cost time.
    if (!slower.isEmpty())
        keys << Difference{QStringLiteral("chybí indexy %1").arg(slowerNames.join(QStringLiteral(", "))),
                           QStringLiteral("vyúčtování a tisky měsíce poběží pomaleji"), {}, slower};
    return missingTables + engines + missingColumns + narrower + keys;
}

// Nothing is asked for when nothing differs. Otherwise the user's global and schema grants are
// read. GRANTEE is built as 'user'@'host' from CURRENT_USER(), and the schema is matched with LIKE
// because a grant's schema name may be a pattern.
QStringList missingRights(db::Connection &conn, const QList<Difference> &differences)
{
    if (differences.isEmpty())
        return {};
    QSet<QString> has;
    for (const QStringList &r : conn.selectTexts(QStringLiteral(
             "select PRIVILEGE_TYPE from information_schema.USER_PRIVILEGES"
             " where GRANTEE=CONCAT('''', REPLACE(CURRENT_USER(), '@', '''@'''), '''')"
             " union select PRIVILEGE_TYPE from information_schema.SCHEMA_PRIVILEGES"
             " where GRANTEE=CONCAT('''', REPLACE(CURRENT_USER(), '@', '''@'''), '''') and DATABASE() like TABLE_SCHEMA")))
        has.insert(r.value(0).toUpper());
    QStringList missing;
    // Every one of these rights that neither query returned is listed as missing.
    for (const char *right : {"CREATE", "ALTER", "INSERT", "INDEX"}) {
        if (!has.contains(QLatin1String(right)))
            missing << QLatin1String(right);
    }
    return missing;
}

int upgrade(db::Connection &conn)
{
    // One workstation at a time; the next finds what the first did.
    db::Zamek zamek(conn, QStringLiteral("uprava"));
    if (!zamek.ziskej())
        throw db::DbError(QStringLiteral("Databázi školy právě upravuje jiná stanice. Počkejte, až skončí, a spusťte program "
                                         "(nebo úpravu) znovu. Nic nebylo změněno."));
    const QList<Difference> differences = check(conn);
    const QStringList rights = missingRights(conn, differences);
    // Missing rights stop the run before any statement executes; the error carries code 1142.
    if (!rights.isEmpty())
        throw db::DbError(QStringLiteral("Databázi školy nelze upravit: uživatel %1 nemá na ní práva %2. "
                                         "Úpravu musí spustit správce serveru. Nic nebylo změněno.")
                              .arg(conn.settings().user, rights.join(QStringLiteral(", "))),
                          1142);
    // done counts executed statements, not differences. On a failure, the message reports how many
    // steps succeeded; those stay, and a rerun starts from a fresh check.
    int done = 0;
    for (const Difference &d : differences) {
        for (const QString &statement : d.statements) {
            try {
                conn.exec(statement);
            } catch (const db::DbError &e) {
                // A key over rows that repeat it: the rows must be put right first.
                const QString why = e.code() == 1062 ? QStringLiteral("v tabulce jsou řádky se stejným klíčem; zdvojené řádky musí "
                                                                      "správce databáze nejdřív sloučit nebo smazat.")
                                                     : e.message();
                throw db::DbError(QStringLiteral("Úprava databáze školy se zastavila (%1): %2 Hotové kroky (%3) zůstávají, "
                                                 "úpravu lze spustit znovu.")
                                      .arg(d.what, why)
                                      .arg(done),
                                  e.code(), e.detail());
            }
            ++done;
        }
    }
    return done;
}

// One entry per difference: its description after a dash, and its effect indented on the next
// line. Statements and menu items are not shown.
QString report(const QList<Difference> &differences)
{
    QStringList lines;
    for (const Difference &d : differences)
        lines << QStringLiteral("– %1:\n   %2").arg(d.what, d.effect);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace schoolschema

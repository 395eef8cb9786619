/*
 * Keeps a whole result set in memory and lets callers browse and edit it as a cursor over rows.
 * Field is a view on one column of a Query and reads or writes the cell under the cursor. open()
 * sends the SQL through Connection, stores the rows and column metadata, decides whether every
 * column comes from one table, and matches that table's primary key to the selected columns.
 * edit() and append() copy values into a buffer that setCell changes. post() turns the changed
 * columns into an UPDATE or INSERT and then reloads the row from the server; moving the cursor
 * posts first.
 */
#include "platform/db/query.h"

#include <mysql.h>

namespace db {

namespace {

// Columns of these types hold numbers as text: maxLength then reports 0, and locate compares their
// values as amounts. YEAR and BIT count as numeric here.
bool isNumericType(int t)
{
    switch (t) {
    case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL: case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG: case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR: case MYSQL_TYPE_BIT:
        return true;
    default:
        return false;
    }
}

// Names arrive in the connection's Windows-1250 with an explicit length, so they are decoded from
// exactly that many bytes.
QString nameOf(const char *s, unsigned len) { return Connection::decode(QByteArray(s, int(len))); }

}  // namespace

// ---- Field ----

QString Field::name() const { return m_q->m_cols[m_index].name; }

// Labels are stored under the lowercased name by setDisplayLabel, so the lookup ignores case; a
// field without a label shows its own name.
QString Field::displayLabel() const { return m_q->m_labels.value(name().toLower(), name()); }

// Goes through cell(), so while editing it reports the buffer's value, and with no current row the
// field reads as null.
bool Field::isNull() const { return !m_q->cell(m_index).has_value(); }

bool Field::isNumeric() const { return m_q->m_cols[m_index].numeric; }

bool Field::isInteger() const
{
    switch (m_q->m_cols[m_index].type) {
    case MYSQL_TYPE_TINY: case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24: case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

bool Field::isDate() const
{
    const int t = m_q->m_cols[m_index].type;
    return t == MYSQL_TYPE_DATE || t == MYSQL_TYPE_NEWDATE;
}

bool Field::isDateTime() const
{
    const int t = m_q->m_cols[m_index].type;
    return t == MYSQL_TYPE_DATETIME || t == MYSQL_TYPE_TIMESTAMP;
}

bool Field::isBlob() const { return m_q->m_cols[m_index].blob; }

// Numeric columns report 0. For other columns the server's length counts bytes, which under
// Windows-1250 is also the number of characters.
int Field::maxLength() const { return m_q->m_cols[m_index].numeric ? 0 : m_q->m_cols[m_index].length; }

bool Field::isRequired() const { return m_q->m_cols[m_index].required; }

QString Field::asString() const
{
    const auto &c = m_q->cell(m_index);
    // Both a NULL cell and a cell holding a single space read as the empty text; locate treats " "
    // the same way.
    if (!c || *c == " ")
        return QString();
    return Connection::decode(*c);
}

qint64 Field::asInteger() const
{
    const auto &c = m_q->cell(m_index);
    // NULL or blank cells give 0 instead of raising.
    if (!c || c->trimmed().isEmpty())
        return 0;
    bool ok = false;
    qint64 v = c->trimmed().toLongLong(&ok);
    // Example: "12.50" fails toLongLong; if Money::parse gives 1250 hellers, integer division
    // gives 12. Text that neither parser accepts raises DbError naming the value and the field.
    if (!ok) {
        // Decimal column read as a whole number: drop the fraction as a conversion would.
        if (auto m = platform::Money::parse(QString::fromLatin1(*c)))
            return m->hellers() / 100;
        throw DbError(QStringLiteral("\"%1\" není celé číslo (pole %2).").arg(asString(), name()));
    }
    return v;
}

platform::Money Field::asMoney() const
{
    const auto &c = m_q->cell(m_index);
    if (!c || c->trimmed().isEmpty())
        return platform::Money();
    // Uses parseExact, not the looser parse used by asInteger; an empty or NULL cell gives a
    // default Money instead of raising.
    if (auto m = platform::Money::parseExact(QString::fromLatin1(*c)))
        return *m;
    throw DbError(QStringLiteral("\"%1\" není částka (pole %2).").arg(asString(), name()));
}

QDate Field::asDate() const
{
    const auto &c = m_q->cell(m_index);
    // Only the leading yyyy-MM-dd part is read, so a DATETIME cell also yields its date. Shorter
    // text or NULL gives an invalid QDate.
    if (!c || c->size() < 10)
        return QDate();
    return QDate::fromString(QString::fromLatin1(c->left(10)), QStringLiteral("yyyy-MM-dd"));
}

QDateTime Field::asDateTime() const
{
    const auto &c = m_q->cell(m_index);
    if (!c || c->size() < 10)
        return QDateTime();
    const QString s = QString::fromLatin1(*c);
    // A DATE cell of exactly ten characters becomes midnight of that day. Longer text is cut to 19
    // characters, which drops any fractional seconds.
    if (s.size() == 10)
        return QDateTime(asDate(), QTime(0, 0));
    return QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Each setter goes through setCell, which raises unless the query is in Edit or Insert; encode
// raises on characters Windows-1250 cannot hold.
void Field::setString(const QString &v) { m_q->setCell(m_index, Connection::encode(v)); }

void Field::setInteger(qint64 v) { m_q->setCell(m_index, QByteArray::number(v)); }

void Field::setMoney(platform::Money v) { m_q->setCell(m_index, v.toSql().toLatin1()); }

void Field::setDate(const QDate &v)
{
    // An invalid date is stored as NULL, never as empty text.
    if (v.isValid())
        m_q->setCell(m_index, v.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
    else
        m_q->setCell(m_index, std::nullopt);
}

void Field::setDateTime(const QDateTime &v)
{
    if (v.isValid())
        m_q->setCell(m_index, v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
    else
        m_q->setCell(m_index, std::nullopt);
}

void Field::setNull() { m_q->setCell(m_index, std::nullopt); }

// ---- Query ----

Query::Query(Connection &conn) : m_conn(conn) {}

Query::~Query() = default;

void Query::clearSql() { m_sql.clear(); }

void Query::addSql(const QString &line) { m_sql << line; }

void Query::setSql(const QString &text) { m_sql = text.split(QLatin1Char('\n')); }

void Query::open()
{
    // An open query is not rerun; refresh() or close() then open() does that.
    if (isActive())
        return;
    m_conn.send(Connection::encode(sql()));
    MYSQL *my = m_conn.handle();
    const Result res(mysql_store_result(my));
    // With no result set, a nonzero field count means the statement failed on the server.
    // Otherwise it returned no rows, and any further results of a multi-statement text are drained
    // before refusing, so the session can take the next command.
    if (!res) {
        if (mysql_field_count(my) != 0)
            m_conn.raise();
        while (mysql_next_result(my) == 0) {
        }
        throw DbError(QStringLiteral("Příkaz nevrátil žádná data: %1").arg(sql().left(200)));
    }
    m_cols.clear();
    m_rows.clear();
    const unsigned n = mysql_num_fields(res.get());
    MYSQL_FIELD *fields = mysql_fetch_fields(res.get());
    QString table;
    QString database;
    // Stays true only while every column names the same non-empty original table. A join or a
    // computed column such as COUNT(*), whose original table is empty, clears m_table, and
    // requireWritable then refuses edits.
    bool single = true;
    for (unsigned i = 0; i < n; ++i) {
        const MYSQL_FIELD &f = fields[i];
        Column c;
        c.name = nameOf(f.name, f.name_length);
        c.orgName = nameOf(f.org_name, f.org_name_length);
        c.orgTable = nameOf(f.org_table, f.org_table_length);
        c.type = f.type;
        c.primaryKey = f.flags & PRI_KEY_FLAG;
        c.autoIncrement = f.flags & AUTO_INCREMENT_FLAG;
        // Required means not auto-increment, and either part of the primary key or NOT NULL
        // without a default.
        c.required = !c.autoIncrement && (c.primaryKey || ((f.flags & NOT_NULL_FLAG) && (f.flags & NO_DEFAULT_VALUE_FLAG)));
        c.numeric = isNumericType(f.type);
        // The connection speaks Windows-1250: a byte a character.
        c.length = int(std::min<unsigned long>(f.length, 0x7fffffff));
        // BLOB types without BINARY_FLAG are TEXT columns, so they are not counted as blobs and
        // still take part in row identity.
        c.blob = (f.flags & BINARY_FLAG) && (f.type == MYSQL_TYPE_BLOB || f.type == MYSQL_TYPE_TINY_BLOB
                                              || f.type == MYSQL_TYPE_MEDIUM_BLOB || f.type == MYSQL_TYPE_LONG_BLOB);
        if (c.orgTable.isEmpty() || (!table.isEmpty() && c.orgTable != table))
            single = false;
        table = c.orgTable;
        database = nameOf(f.db, f.db_length);
        m_cols.push_back(c);
    }
    m_table = single ? table : QString();
    m_database = single ? database : QString();
    m_rows = fetchRows(res.get());
    // Further result sets are read and discarded so the connection is ready for the next
    // statement.
    while (mysql_next_result(my) == 0) {
        const Result extra(mysql_store_result(my));
    }
    m_keyCols.clear();
    m_missingKey.clear();
    // For each key column, in key order, the result column with the same original name (ignoring
    // case) is recorded. A key column the query did not select goes to m_missingKey, which blocks
    // editing. A key column that is found is required unless it is auto-increment, whatever its
    // flags say.
    if (!m_table.isEmpty()) {
        for (const QString &key : m_conn.primaryKey(m_database, m_table)) {
            int found = -1;
            for (size_t i = 0; i < m_cols.size() && found < 0; ++i) {
                if (m_cols[i].orgName.compare(key, Qt::CaseInsensitive) == 0)
                    found = int(i);
            }
            if (found < 0) {
                m_missingKey << key;
            } else {
                m_keyCols.push_back(found);
                m_cols[size_t(found)].required = !m_cols[size_t(found)].autoIncrement;
            }
        }
    }
    m_state = State::Browse;
    // The state is already Browse, so first() only places the cursor on row 0 (or -1 when there
    // are no rows).
    first();
}

void Query::close()
{
    // Drops rows, columns and any pending edit buffer without posting it; the SQL text and the
    // display labels stay.
    m_state = State::Inactive;
    m_rows.clear();
    m_cols.clear();
    m_buffer.clear();
    m_pos = -1;
    m_eof = m_bof = true;
}

std::vector<int> Query::rowIdentity() const
{
    // A complete primary key identifies a row. Without one, every non-blob column is used, so a
    // keyless table matches rows by all their comparable values.
    if (!m_keyCols.empty() && m_missingKey.isEmpty())
        return m_keyCols;
    std::vector<int> all;
    for (size_t i = 0; i < m_cols.size(); ++i) {
        if (!m_cols[i].blob)
            all.push_back(int(i));
    }
    return all;
}

void Query::refresh()
{
    // The position, the current row and the identity columns are taken before close(), which
    // clears the columns. A pending edit is discarded, not posted.
    const int pos = m_pos;
    Row current;
    if (pos >= 0 && pos < recordCount())
        current = m_rows[size_t(pos)];
    const std::vector<int> identity = rowIdentity();
    close();
    open();
    if (current.empty() || m_rows.empty())
        return;
    // Example: the cursor was at row 5 with id 42; if id 42 is now at row 3, the cursor lands
    // there; if it is gone, the cursor goes to min(5, count-1). Two NULL cells count as equal,
    // since both are empty optionals.
    for (int r = 0; r < recordCount(); ++r) {
        bool same = true;
        for (int c : identity)
            same = same && size_t(c) < current.size() && m_rows[size_t(r)][size_t(c)] == current[size_t(c)];
        if (same) {
            moveTo(r);
            return;
        }
    }
    moveTo(std::min(pos, recordCount() - 1));
}

quint64 Query::execSql() { return m_conn.exec(sql()); }

void Query::requireBrowse(const char *what) const
{
    // Only an Inactive query is refused; in Edit or Insert the navigation methods post the buffer
    // themselves.
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Dotaz není otevřen (%1).").arg(QLatin1String(what)));
}

void Query::first()
{
    requireBrowse("first");
    // Moving while editing posts the buffer first, so a failing post raises before the cursor
    // moves.
    if (m_state != State::Browse)
        post();
    m_pos = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

void Query::last()
{
    requireBrowse("last");
    if (m_state != State::Browse)
        post();
    // In an empty result m_pos becomes -1 and both bof and eof are set.
    m_pos = int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
}

void Query::next()
{
    requireBrowse("next");
    if (m_state != State::Browse)
        post();
    m_bof = false;
    // At the last row the position stays and eof is set, so a loop of "while not eof: use row;
    // next()" visits each row once.
    if (m_pos + 1 < recordCount())
        ++m_pos;
    else
        m_eof = true;
}

void Query::prior()
{
    requireBrowse("prior");
    if (m_state != State::Browse)
        post();
    m_eof = false;
    // At row 0 the position stays and bof is set.
    if (m_pos > 0)
        --m_pos;
    else
        m_bof = true;
}

void Query::moveTo(int row)
{
    requireBrowse("moveTo");
    // A row out of range is ignored: nothing is posted and the cursor does not move.
    if (row < 0 || row >= recordCount())
        return;
    if (m_state != State::Browse)
        post();
    m_pos = row;
    m_bof = m_eof = false;
}

QStringList Query::fieldNames() const
{
    QStringList out;
    for (const auto &c : m_cols)
        out << c.name;
    return out;
}

void Query::setDisplayLabel(const QString &field, const QString &label) { m_labels.insert(field.toLower(), label); }

int Query::fieldIndex(const QString &name) const
{
    // Ignores case. With duplicate names, such as two id columns from a join, the first one wins.
    for (size_t i = 0; i < m_cols.size(); ++i) {
        if (m_cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Field Query::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Pole %1 nenalezeno.").arg(name));
    return Field(this, i);
}

const Cell &Query::cell(int col) const
{
    // An unknown column, or no current row, reads as this static empty cell, so readers see NULL
    // instead of failing.
    static const Cell none;
    if (col < 0 || col >= fieldCount())
        return none;
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[size_t(col)];
    if (m_pos < 0 || m_pos >= recordCount())
        return none;
    return m_rows[size_t(m_pos)][size_t(col)];
}

void Query::setCell(int col, Cell value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Pole %1 nelze změnit: záznam není v režimu úprav.").arg(m_cols[size_t(col)].name));
    m_buffer[size_t(col)] = std::move(value);
    // Marks the column so post writes only the columns that were set, even when a value equals the
    // old one.
    m_changed[size_t(col)] = true;
}

bool Query::locate(const QString &keyFields, const QVariantList &values, bool caseInsensitive)
{
    requireBrowse("locate");
    // Field names are separated by ";", for example "name;city" with two values. Names are checked
    // before any pending edit is posted.
    const QStringList keys = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (keys.size() != values.size())
        throw DbError(QStringLiteral("Hledání: počet polí (%1) neodpovídá počtu hodnot.").arg(keyFields));
    std::vector<int> idx;
    for (const QString &k : keys) {
        const int i = fieldIndex(k.trimmed());
        if (i < 0)
            throw DbError(QStringLiteral("Pole %1 nenalezeno.").arg(k));
        idx.push_back(i);
    }
    if (m_state != State::Browse)
        post();
    for (int r = 0; r < recordCount(); ++r) {
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k) {
            const Cell &c = m_rows[size_t(r)][size_t(idx[k])];
            const QVariant &v = values[int(k)];
            // A null value matches only NULL cells.
            if (v.isNull()) {
                match = !c.has_value();
                continue;
            }
            if (!c) {
                match = false;
                continue;
            }
            const QString want = v.toString();
            // Numeric columns compare as amounts, so "5" matches "5.00"; text that does not parse
            // never matches.
            if (m_cols[size_t(idx[k])].numeric) {
                const auto a = platform::Money::parse(QString::fromLatin1(*c));
                const auto b = platform::Money::parse(want);
                match = a && b && *a == *b;
            } else {
                QString have = Connection::decode(*c);
                if (have == QLatin1String(" "))
                    have.clear();
                match = have.compare(want, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
            }
        }
        if (match) {
            // The first matching row becomes current; when nothing matches, the cursor stays where
            // it was.
            moveTo(r);
            return true;
        }
    }
    return false;
}

void Query::requireWritable()
{
    requireBrowse("edit");
    if (m_readOnly)
        throw DbError(QStringLiteral("Data nelze měnit (jen pro čtení)."));
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("Data tohoto dotazu nelze měnit (nejde o jednu tabulku)."));
    // Without the whole key a write could not be sure to hit a single row.
    if (!m_missingKey.isEmpty())
        throw DbError(QStringLiteral("Data tohoto dotazu nelze měnit: dotaz nenačetl celý klíč tabulky %1 (chybí %2).")
                          .arg(m_table, m_missingKey.join(QStringLiteral(", "))));
}

void Query::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    requireWritable();
    if (m_pos < 0)
        throw DbError(QStringLiteral("Není vybrán žádný záznam."));
    // The buffer starts as a copy of the current row, so post can still build its WHERE from the
    // untouched cached row.
    m_buffer = m_rows[size_t(m_pos)];
    m_changed.assign(m_cols.size(), false);
    m_state = State::Edit;
}

void Query::append()
{
    if (m_state != State::Browse)
        post();
    requireWritable();
    m_buffer.assign(m_cols.size(), std::nullopt);
    m_changed.assign(m_cols.size(), false);
    // Remembered so cancel() can restore the cursor and post() can insert the new row right after
    // it.
    m_savedPos = m_pos;
    m_state = State::Insert;
}

void Query::cancel()
{
    // Outside Edit and Insert this only clears the buffer.
    if (m_state == State::Insert)
        m_pos = m_savedPos;
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_buffer.clear();
}

QString Query::columnRef(int col) const
{
    // Uses the column's original name, so a column selected under an alias writes back to its real
    // column. Backticks inside a name are doubled.
    QString n = m_cols[size_t(col)].orgName;
    if (n.isEmpty())
        n = m_cols[size_t(col)].name;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

QString Query::sqlValue(const Cell &c)
{
    if (!c)
        return QStringLiteral("NULL");
    // Every value, numbers included, goes through quote() as quoted text.
    return m_conn.quote(Connection::decode(*c));
}

QString Query::whereForRow(const Row &row)
{
    QStringList parts;
    for (int i : rowIdentity())
        parts << columnRef(i) + QStringLiteral("<=>") + sqlValue(row[size_t(i)]);
    if (parts.isEmpty())
        throw DbError(QStringLiteral("Záznam nelze určit: tabulka %1 nemá klíč.").arg(m_table));
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "))
        + (m_keyCols.empty() ? QStringLiteral(" LIMIT 1") : QString());
}

// Finds a row just inserted: by its key when every key column got a value, else by the values
// it was given (the server filled in the rest).
QString Query::whereForInserted()
{
    // Example: an auto-increment id that was left unset already holds lastInsertId, so the key
    // counts as known. A composite key with one plain column left unset falls back to matching the
    // values that were given.
    bool keyKnown = !m_keyCols.empty();
    for (int i : m_keyCols)
        keyKnown = keyKnown && (m_changed[size_t(i)] || m_cols[size_t(i)].autoIncrement);
    if (keyKnown)
        return whereForRow(m_buffer);
    QStringList parts;
    for (size_t i = 0; i < m_cols.size(); ++i) {
        if (m_changed[i] || m_cols[i].autoIncrement)
            parts << columnRef(int(i)) + QStringLiteral("<=>") + sqlValue(m_buffer[i]);
    }
    if (parts.isEmpty())
        return QStringLiteral(" LIMIT 1");
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1");
}

static QString quoteTable(const QString &t)
{
    QString n = t;
    n.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

void Query::reloadRow(int pos, const QString &where)
{
    QStringList cols;
    // Reselects every column of the single table by original name. When no row comes back, the
    // cached row keeps the values it was given.
    for (size_t i = 0; i < m_cols.size(); ++i)
        cols << columnRef(int(i));
    const QByteArray raw = Connection::encode(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                              + quoteTable(m_table) + where);
    m_conn.send(raw);
    const Result res(mysql_store_result(m_conn.handle()));
    if (!res)
        m_conn.raise();
    std::vector<Row> fresh = fetchRows(res.get());
    if (!fresh.empty())
        m_rows[size_t(pos)] = std::move(fresh.front());
}

void Query::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // The hook runs before anything is written and may still set cells, since the query is still
    // in Edit or Insert.
    if (m_beforePost)
        m_beforePost(*this);
    if (m_state == State::Edit) {
        QStringList sets;
        for (size_t i = 0; i < m_cols.size(); ++i) {
            if (m_changed[i])
                sets << columnRef(int(i)) + QLatin1Char('=') + sqlValue(m_buffer[i]);
        }
        // An edit with no changed column writes nothing but still returns to Browse.
        if (!sets.isEmpty()) {
            const Row &old = m_rows[size_t(m_pos)];
            const quint64 n = m_conn.exec(QStringLiteral("UPDATE ") + quoteTable(m_table) + QStringLiteral(" SET ")
                                          + sets.join(QLatin1Char(',')) + whereForRow(old));
            // exec counts matched rows, so setting a value unchanged still counts. Zero means the
            // row as first read is no longer there.
            if (n == 0)
                throw DbError(QStringLiteral("Záznam se nepodařilo uložit: v tabulce %1 už není (změnil jej jiný uživatel?).").arg(m_table));
            // Built from the buffer because this edit may have changed key values; the reload must
            // find the row under its new values.
            const QString where = whereForRow(m_buffer);
            m_rows[size_t(m_pos)] = m_buffer;
            reloadRow(m_pos, where);
        }
    } else {
        QStringList cols, vals;
        for (size_t i = 0; i < m_cols.size(); ++i) {
            if (m_changed[i]) {
                cols << columnRef(int(i));
                vals << sqlValue(m_buffer[i]);
            }
        }
        m_conn.exec(QStringLiteral("INSERT INTO ") + quoteTable(m_table) + QStringLiteral(" (") + cols.join(QLatin1Char(','))
                    + QStringLiteral(") VALUES (") + vals.join(QLatin1Char(',')) + QLatin1Char(')'));
        for (size_t i = 0; i < m_cols.size(); ++i) {
            if (m_cols[i].autoIncrement && !m_changed[i])
                m_buffer[i] = QByteArray::number(m_conn.lastInsertId());
        }
        const QString where = whereForInserted();
        // The row goes right after the row that was current at append(), or at the end when there
        // was none.
        const int pos = m_savedPos < 0 ? recordCount() : m_savedPos + 1;
        m_rows.insert(m_rows.begin() + pos, m_buffer);
        m_pos = pos;
        // What the server stored (defaults, blanks dropped), so later edits find the row.
        reloadRow(pos, where);
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_bof = m_eof = false;
}

void Query::deleteRow()
{
    // Deleting an unposted new row just discards it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending Edit is discarded, not posted, before deleting.
    cancel();
    requireWritable();
    if (m_pos < 0)
        throw DbError(QStringLiteral("Není vybrán žádný záznam."));
    const quint64 n = m_conn.exec(QStringLiteral("DELETE FROM ") + quoteTable(m_table) + whereForRow(m_rows[size_t(m_pos)]));
    // Gone either way: deleted now, or by another workstation before.
    m_rows.erase(m_rows.begin() + m_pos);
    if (m_pos >= recordCount())
        m_pos = recordCount() - 1;
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
    // Raised only after the row is removed and the cursor fixed, so the cached rows stay
    // consistent with the server.
    if (n == 0)
        throw DbError(QStringLiteral("Záznam už v tabulce %1 není (smazal jej jiný uživatel?).").arg(m_table));
}

platform::ReportData Query::reportData(bool currentRowOnly) const
{
    platform::ReportData d;
    d.fieldNames = fieldNames();
    // When there is no current row, the report holds only the field names.
    if (currentRowOnly) {
        if (m_pos >= 0 && m_pos < recordCount())
            d.rows << rowTexts(m_rows[size_t(m_pos)]);
    } else {
        for (const Row &row : m_rows)
            d.rows << rowTexts(row);
    }
    return d;
}

}  // namespace db

/*
 * Turns server and client error codes into Czech messages for the clerk: a duplicate key, a text
 * too long for its column, a character the column cannot store, and a server that cannot be
 * reached or has dropped the connection. For a long text, the column's width is looked up in
 * information_schema when that column name has one width across the database. An empty result
 * means the code has no translation here.
 */
#include "platform/db/servererror.h"

#include "platform/db/connection.h"
#include "platform/db/rows.h"

#include <QRegularExpression>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <optional>

namespace db {

namespace {

// Characters the column holds, when the school's database has one width for that column name.
std::optional<int> columnWidth(Connection &conn, const QString &column)
{
    // Any database error during the lookup only drops the width, so translating one error never
    // raises another.
    try {
        const QList<QStringList> rows = conn.selectTexts(
            db::sql(conn, QStringLiteral("select distinct character_maximum_length from information_schema.columns"
                                         " where table_schema=database() and column_name=?"),
                    column));
        bool ok = false;
        // A width counts only when a single distinct value comes back; none, several, or one that
        // is not a positive number give nothing.
        const int width = rows.size() == 1 ? rows.front().value(0).toInt(&ok) : 0;
        return ok && width > 0 ? std::optional<int>(width) : std::nullopt;
    } catch (const DbError &) {
        return std::nullopt;
    }
}

}  // namespace

QString translateServerError(Connection &conn, unsigned code, const QString &serverText)
{
    const QString database = conn.settings().database;
    switch (code) {
    case ER_DUP_ENTRY:
        return QStringLiteral("Takový záznam už existuje. Zadejte jinou hodnotu, nebo změnu zrušte.");
    case ER_DATA_TOO_LONG: {
        // "Data too long for column 'oznaceni' at row 1": the first quoted name is the column.
        const QString column = QRegularExpression(QStringLiteral("'([^']+)'")).match(serverText).captured(1);
        // Without a quoted name in the text, the message names no column.
        if (column.isEmpty())
            return QStringLiteral("Text je pro svůj sloupec příliš dlouhý. Zkraťte jej.");
        if (const std::optional<int> width = columnWidth(conn, column))
            return QStringLiteral("Text pro sloupec %1 je příliš dlouhý: vejde se do něj nejvýše %2 znaků. Zkraťte jej.")
                .arg(column)
                .arg(*width);
        return QStringLiteral("Text pro sloupec %1 je příliš dlouhý. Zkraťte jej.").arg(column);
    }
    case ER_TRUNCATED_WRONG_VALUE_FOR_FIELD: {
        // "Incorrect string value: '\x96' for column `db`.`zaci`.`jmeno` at row 1": a letter the
        // column's character set lacks (a school database in latin2, say). Other values: as they are.
        if (!serverText.startsWith(QLatin1String("Incorrect string value")))
            return QString();
        // Skips any backquoted schema and table names and keeps the last one, so
        // `db`.`zaci`.`jmeno` yields jmeno; without a match the message leaves out the column.
        const QRegularExpressionMatch names = QRegularExpression(QStringLiteral("column (?:`[^`]*`\\.)*`([^`]+)`")).match(serverText);
        const QString where = names.hasMatch() ? QStringLiteral(" pro sloupec ") + names.captured(1) : QString();
        return QStringLiteral("Text%1 obsahuje znak, který databáze školy neumí uložit. Nahraďte ho obyčejným znakem "
                              "(například pomlčku „–“ znakem „-“) a akci opakujte.")
            .arg(where);
    }
    // These messages name the database from the connection's settings, read once above.
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
        return QStringLiteral("Nelze se připojit k databázi %1: server není dostupný. Zkontrolujte, že počítač se "
                              "serverem běží a síť funguje (server a port jsou v obedars.ini), a akci opakujte.")
            .arg(database);
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
        return QStringLiteral("Nelze se připojit k databázi %1: spojení se serverem se přerušilo. Zkontrolujte síť "
                              "a akci opakujte.")
            .arg(database);
    default:
        return QString();
    }
}

}  // namespace db

#include "app/tool/grants.h"

#include <QRegularExpression>

namespace core {

namespace {

// A database name of a grant (`zs\_%`) as a pattern: "%" any text, "_" any character, "\" takes
// the next character as it is.
bool matches(const QString &pattern, const QString &database)
{
    QString re;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\') && i + 1 < pattern.size())
            re += QRegularExpression::escape(QString(pattern[++i]));
        else if (c == QLatin1Char('%'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re)).match(database).hasMatch();
}

const QStringList kAll = {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                          QStringLiteral("DELETE"), QStringLiteral("CREATE"), QStringLiteral("DROP"),
                          QStringLiteral("INDEX"), QStringLiteral("ALTER"), QStringLiteral("CREATE USER")};

}  // namespace

QSet<QString> grantedRights(const QStringList &grantLines, const QString &database)
{
    // GRANT <rights> ON <target> TO <account> [IDENTIFIED ...] [WITH GRANT OPTION ...]
    static const QRegularExpression grantRe(QStringLiteral("^GRANT (.+?) ON (?:(?:TABLE|PROCEDURE|FUNCTION|PACKAGE)"
                                                           " )?(\\S+) TO "));
    QSet<QString> rights;
    for (const QString &line : grantLines) {
        const QRegularExpressionMatch m = grantRe.match(line.trimmed());
        if (!m.hasMatch())
            continue;
        const QString target = m.captured(2);
        if (target != QLatin1String("*.*")) {
            static const QRegularExpression databaseRe(QStringLiteral("^`((?:[^`]|``)*)`\\.\\*$"));
            const QRegularExpressionMatch d = databaseRe.match(target);
            if (!d.hasMatch() || database.isEmpty() || !matches(d.captured(1).replace(QStringLiteral("``"), QStringLiteral("`")), database))
                continue;
        }
        // A column list ("SELECT (jmeno, ulice)") kept whole, so that its commas split nothing.
        static const QRegularExpression columnsRe(QStringLiteral("\\s*\\([^)]*\\)"));
        const QStringList granted = m.captured(1).replace(columnsRe, QStringLiteral("()")).split(QStringLiteral(", "));
        for (const QString &right : granted) {
            const QString r = right.trimmed().toUpper();
            if (r == QLatin1String("ALL PRIVILEGES") || r == QLatin1String("ALL")) {
                for (const QString &a : kAll) {
                    if (a != QLatin1String("CREATE USER") || target == QLatin1String("*.*"))   // a server-wide right only
                        rights.insert(a);
                }
            } else if (!r.contains(QLatin1Char('(')) && r != QLatin1String("USAGE")) {   // a column's right is no table's
                rights.insert(r);
            }
        }
        if (line.contains(QLatin1String(" WITH GRANT OPTION")))
            rights.insert(QStringLiteral("GRANT OPTION"));
    }
    return rights;
}

}  // namespace core

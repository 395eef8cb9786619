#pragma once

#include "platform/base/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <type_traits>

namespace db {

class Connection;

// A column or table name we built ourselves (such as "den" + a day number): letters, digits
// and "_" only, refused otherwise. Goes into the text as it stands.
struct Name {
    explicit Name(QString n);
    QString text;
};

// One value for a "?" of a statement, formatted by its type.
class Arg {
public:
    Arg(std::nullptr_t) : m_kind(Null) {}
    Arg(const QString &s) : m_kind(Text), m_text(s) {}
    Arg(const char *s) : m_kind(Text), m_text(QString::fromUtf8(s)) {}
    Arg(QLatin1String s) : m_kind(Text), m_text(s) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Arg(T n) : m_kind(Raw), m_text(QString::number(n)) {}
    Arg(bool) = delete;   // flags are letters: pass "A" or " "
    Arg(platform::Money m) : m_kind(Raw), m_text(m.toSql()) {}
    Arg(const QDate &d);                  // 'yyyy-mm-dd'; an invalid date is NULL
    Arg(const QDateTime &t);              // 'yyyy-mm-dd h:mm:ss'; an invalid time is NULL
    Arg(const QStringList &items) : m_kind(List), m_list(items) {}   // 'a','b' quoted one by one
    Arg(const Name &n) : m_kind(Raw), m_text(n.text) {}
    template <class T>
    Arg(const std::optional<T> &v) : Arg(v ? Arg(*v) : Arg(nullptr)) {}

    QString sql(Connection &conn) const;

private:
    enum Kind { Null, Raw, Text, List };
    Kind m_kind;
    QString m_text;
    QStringList m_list;
};

// Puts the arguments into the "?" marks of pattern, in order. Marks inside quotes, backquotes
// and comments are left alone; a count that does not match is an error (DbError).
QString bind(Connection &conn, const QString &pattern, std::initializer_list<Arg> args);

// A text column (a name or expression we built) compared letter for letter whatever character
// set its table keeps: taken into the connection's Windows-1250 with its binary collation.
// "COLLATE cp1250_bin" on the column itself fails on a latin2 or utf8mb4 column.
QString exactText(const QString &column);

// A text column (a name or expression we built) for "order by", in Czech alphabetical order
// (Ch after H, Ř after R) whatever character set and collation its table keeps.
QString czechText(const QString &column);

template <class... A>
QString sql(Connection &conn, const QString &pattern, const A &...args)
{
    return bind(conn, pattern, {Arg(args)...});
}

}  // namespace db

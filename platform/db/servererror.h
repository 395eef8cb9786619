#pragma once

#include <QString>

namespace db {

class Connection;

// The clerk's message for an error that the server or the client library reported: Czech where
// the clerk can act on it (a row that exists already, text too long for its column, a server out
// of reach or gone); empty where there is none and the server's own text stands alone.
// conn is the connection the error came from (asked for a column's width).
QString translateServerError(Connection &conn, unsigned code, const QString &serverText);

}  // namespace db

#pragma once

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct st_mysql_res;

namespace db {

// A stored result, freed however the reading ends. It no longer needs its session: it may
// outlive a connection the error path has closed.
struct FreeResult {
    void operator()(st_mysql_res *res) const;
};
using Result = std::unique_ptr<st_mysql_res, FreeResult>;

// One value as the server sent it; nullopt for NULL.
using Cell = std::optional<QByteArray>;
using Row = std::vector<Cell>;

// Reads every remaining row of a result.
std::vector<Row> fetchRows(st_mysql_res *res);

// The row's values as text (Windows-1250 decoded; NULL gives the empty text).
QStringList rowTexts(const Row &row);

}  // namespace db

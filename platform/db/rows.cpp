/*
 * Converts a stored MySQL result into rows: fetchRows copies each value with its reported length,
 * and rowTexts decodes each cell from Windows-1250.
 */
#include "platform/db/rows.h"

#include "platform/base/cp1250.h"

#include <mysql.h>

namespace db {

void FreeResult::operator()(MYSQL_RES *res) const { mysql_free_result(res); }

std::vector<Row> fetchRows(MYSQL_RES *res)
{
    std::vector<Row> rows;
    const unsigned n = mysql_num_fields(res);
    while (MYSQL_ROW r = mysql_fetch_row(res)) {
        unsigned long *lens = mysql_fetch_lengths(res);
        Row row(n);
        for (unsigned i = 0; i < n; ++i) {
            // A null pointer is NULL and leaves the cell nullopt; the length keeps values that
            // contain zero bytes whole.
            if (r[i])
                row[i] = QByteArray(r[i], int(lens[i]));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList rowTexts(const Row &row)
{
    QStringList texts;
    texts.reserve(int(row.size()));
    for (const Cell &c : row)
        texts << (c ? platform::fromCp1250(*c) : QString());
    return texts;
}

}  // namespace db

#pragma once

#include <QList>
#include <QStringList>

namespace platform {

// The rows a print receives: field names and, per row, the values as text.
struct ReportData {
    QStringList fieldNames;
    QList<QStringList> rows;
};

}  // namespace platform

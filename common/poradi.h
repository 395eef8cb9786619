#pragma once

#include <QString>

namespace common {

// Diners by class, then by name, both in Czech alphabetical order: the columns of an
// "order by". With an alias ("pomZ") the columns are that table's.
QString poradiStravniku(const QString &alias = QString());

}  // namespace common

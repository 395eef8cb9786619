#pragma once

#include <Qt>

namespace platform {

// Item data roles our table models answer beyond Qt's own.
enum CellRole {
    // Characters a text cell takes at the most (its column's width); 0 or none: no limit.
    MaxLengthRole = Qt::UserRole + 100,
};

}  // namespace platform

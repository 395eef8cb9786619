#pragma once

#include <QDialog>

namespace db {
class Query;
}

namespace common {
class DbGrid;
}

// "Seznam uživatelů čipu": the chip's rows of the chip history, every column of karty.
class TFsezncipu : public QDialog {
    Q_OBJECT
public:
    // ZQueryK: the open history rows; shown read-only.
    TFsezncipu(db::Query &ZQueryK, QWidget *parent = nullptr);

    common::DbGrid *DBGrid1() const { return m_grid; }

private:
    common::DbGrid *m_grid;
};

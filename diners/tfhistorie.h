#pragma once

#include "common/formular.h"

#include <memory>

namespace common {
struct ProgramContext;
class DbGrid;
class QueryModel;
}
namespace db {
class Query;
}

// "Historie": a diner's rows of the change journal; a double click anywhere in the grid, or
// Enter in it, prints them (an empty history: the name and class).
class TFhistorie : public common::Formular {
    Q_OBJECT
public:
    explicit TFhistorie(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFhistorie() override;

    // The journal rows of one diner.
    void nastavZaka(int id);
    db::Query &ZQueryH() { return *m_query; }
    common::DbGrid *suiDBGrid1() const { return m_grid; }

    QString jmenoZaka;
    QString tridaZaka;


private:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void suiDBGrid1DblClick();

    std::unique_ptr<db::Query> m_query;
    common::QueryModel *m_model = nullptr;
    common::DbGrid *m_grid;
};

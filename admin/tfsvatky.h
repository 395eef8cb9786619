#pragma once

#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"

#include <QDialog>

class QPushButton;

namespace common {
struct ProgramContext;
class DbGrid;
class DbNavigator;
class QueryModel;
}  // namespace common

// "Svátky": the holidays of the school year; "Kontrola dne" clears the cancellations
// recorded on the selected holiday.
class TFsvatky : public QDialog {
    Q_OBJECT
public:
    // Opens the year's holidays (a database error leaves the dialog unmade).
    explicit TFsvatky(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFsvatky() override;

    db::Query ZQuery1;   // the year's holidays
    db::Query ZQuery2;   // statement of "Kontrola dne"
    platform::Dotaz suiMessageDialog1;
    common::DbGrid *DBGrid1() const { return m_grid; }

    // "Kontrola dne".
    void suiButton1Click();

public slots:
    // Posts what was typed first; when that fails, stays open unless the clerk drops it.
    void done(int result) override;

private:
    common::ProgramContext &m_ctx;
    common::QueryModel *m_model;
    common::DbGrid *m_grid;
    common::DbNavigator *m_navigator;
};

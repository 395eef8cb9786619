#pragma once

#include "common/formular.h"
#include "platform/db/query.h"

class BarvaBox;
class QCheckBox;
class QGridLayout;
class QGroupBox;

namespace common {
struct ProgramContext;
class FieldBinder;
}  // namespace common

// "Deník": the school year's calendar row of table dni. The row is held in editing from the
// show to "Zapsat"; closing any other way discards the change.
class TFdenik : public common::Formular {
    Q_OBJECT
public:
    // Opens the year's row and puts it into editing (a year without its row starts a new one).
    explicit TFdenik(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFdenik() override;

    db::Query ZQuery1;

    // "Zapsat".
    void suiButton1Click();

public slots:
    void done(int result) override;

protected:
    void FormShow() override;

private:
    QGroupBox *skupinaDny();     // serving days of the months, the calendar fields and the years
    QGroupBox *skupinaCeny();    // names of the other prices
    QGroupBox *skupinaJidla();   // meal kinds
    QGridLayout *radaDole();

    common::ProgramContext &m_ctx;
    common::FieldBinder *m_binder;
    BarvaBox *m_barvy[6];
    QCheckBox *m_vikend;
};

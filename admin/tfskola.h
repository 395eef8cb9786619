#pragma once

#include "common/formular.h"
#include "platform/db/query.h"

namespace common {
struct ProgramContext;
class FieldBinder;
}  // namespace common

// "Škola": the single school record of table banka. The row is held in editing from the show
// to "Zapsat"; on an empty table the first "Zapsat" creates it.
class TFskola : public common::Formular {
    Q_OBJECT
public:
    explicit TFskola(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFskola() override;

    db::Query ZQuery1;

    // "Zapsat".
    void suiButton1Click();

public slots:
    void done(int result) override;

protected:
    void FormShow() override;

private:
    common::FieldBinder *m_binder;
};

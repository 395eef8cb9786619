#pragma once

#include "common/formular.h"
#include "platform/db/query.h"

class QLineEdit;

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

    // "Zapsat": refuses a collection account or postal file number of the wrong form.
    void suiButton1Click();
    // Leaving the collection account or the postal file number: its form, with a message
    // and the focus back when it is wrong. False then.
    bool kontrola(QLineEdit *edit);

public slots:
    void done(int result) override;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    common::FieldBinder *m_binder;
    QLineEdit *m_ucet = nullptr;
    QLineEdit *m_souborSlozenky = nullptr;
};

#pragma once

#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"

#include <QDialog>

class QLineEdit;

namespace common {
struct ProgramContext;
}

// "Čtečka": turns a chip reader's scan into the chip number and refuses a chip that a diner
// of the school year holds. The reader types into the scan field and ends with Enter, which
// moves the focus on; leaving the scan field reads the chip.
class TFctecka : public QDialog {
    Q_OBJECT
public:
    explicit TFctecka(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFctecka() override;

    // "Karta" → "Hledat čip": who has or had a chip.
    static void hledatCip(common::ProgramContext &ctx);

    // In: the mode, "karta" (who has or had the chip) or empty (a chip for the diner card).
    // Out: the chip read; unchanged when none was taken.
    QString cip;

    QLineEdit *suiEdit1;   // the scan
    QLineEdit *Edit1;      // behind it: only takes the focus
    db::Query ZQuery1;     // the year's diners
    db::Query ZQueryK;     // the chip's history
    platform::Dotaz dotaz;

    // Reads the scan (the scan field's exit).
    void suiEdit1Exit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void odmitni(const QString &text);

    common::ProgramContext &m_ctx;
    bool m_cte = false;
};

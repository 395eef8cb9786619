#pragma once

// Controls the dialogs of several folders share: buttons and the month period.

#include <QObject>
#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace common {

struct ProgramContext;

QPushButton *tlacitko(QWidget *parent, const QString &name, const QString &text);

// The month period: a month spin (1..12) and a read-only four-digit year box that follows the
// month by the school year's calendar years on every change.
class ObdobiMesice : public QObject {
    Q_OBJECT
public:
    ObdobiMesice(const ProgramContext &ctx, QWidget *parent);

    QSpinBox *suiSpinEdit1;
    QLineEdit *suiNumberEdit2;
    // Spin, "/", year.
    QHBoxLayout *layout() const { return m_layout; }

    int mesic() const;
    int rok() const;
    // The month, and the year with it (emits zmena).
    void nastav(int mesic);

signals:
    void zmena();

private:
    void prepocti();

    const ProgramContext &m_ctx;
    QHBoxLayout *m_layout;
};

}  // namespace common

#pragma once

// Controls the dialogs of several folders share: buttons, radio groups, the month period, the
// class box's picks and the print of a query's rows.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>

class QButtonGroup;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;

namespace db {
class Query;
}
namespace platform {
class TSestava;
}

namespace common {

struct ProgramContext;

QPushButton *tlacitko(QWidget *parent, const QString &name, const QString &text);

// The buttons under a dialog: its action on the left, "Zpět" on the right.
QHBoxLayout *radekTlacitek(QPushButton *akce, QPushButton *zpet);

// The body of a dialog run by a choice: its fields, the box of choices, then the action
// suiButton1 with this caption on the left and "Zpět" (suiButton2, closes the dialog) on the
// right. Gives the action.
QPushButton *teloVolby(QDialog *dialog, QLayout *pole, QGroupBox *volby, const QString &akce);

// A progress bar of that name, hidden until work runs.
QProgressBar *prubeh(QWidget *parent, const QString &name);

// A radio group in the box suiRadioGroup1: buttons suiRadioGroup1_0, _1, ... with these
// captions, their ids the positions, the first one chosen.
QButtonGroup *skupinaVoleb(QGroupBox *box, const QStringList &volby);
// The same from a table whose rows have a caption `nazev`.
template <class Volba, std::size_t N>
QButtonGroup *skupinaVoleb(QGroupBox *box, const Volba (&volby)[N])
{
    QStringList nazvy;
    for (const Volba &v : volby)
        nazvy << QString::fromUtf8(v.nazev);
    return skupinaVoleb(box, nazvy);
}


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

// A class box: suiEdit1 with its "?" (suiButton3) and, with viceTrid, "S" (suiButton4).
struct PoleTridy {
    QHBoxLayout *radek;
    QLineEdit *suiEdit1;
    QPushButton *jedna;
    QPushButton *vice;   // nullptr without viceTrid
};
PoleTridy poleTridy(QWidget *parent, bool viceTrid);

// "?" of a class box: the class of the picker's row when the picker closes with a choice; the
// box keeps what it had when the picker is closed without one.
void zvolTridu(ProgramContext &ctx, QLineEdit *box, QWidget *parent);
// "S" of a class box: the selected classes as "5A,6B" when the picker closes with "OK" (nothing
// selected empties the box); closed without a choice, the box keeps what it had.
void zvolTridy(ProgramContext &ctx, QLineEdit *box, QWidget *parent);

// Prints the query's rows through the template: the designer under "/ES", else the preview.
void tiskni(platform::TSestava &sestava, db::Query &rows, QWidget *parent);

}  // namespace common

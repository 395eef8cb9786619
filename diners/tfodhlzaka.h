#pragma once

#include "common/formular.h"
#include "diners/odhlaska.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"

#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QSpinBox;
class QTableView;
class TRaDBSearch;

namespace common {
struct ProgramContext;
}

namespace diners {
class MrizkaModel;
}

// "Odhláška strávníka": one diner's meals cancelled or restored day by day. Database mode
// shows every meal kind of the chosen month; terminal mode (the terminal folder is set and
// the second-meal box is not ticked) shows meal kind 1 over the terminal window with its
// order codes.
class TFodhlzaka : public common::Formular {
    Q_OBJECT
public:
    explicit TFodhlzaka(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFodhlzaka() override;

    QString cestaTerminalu;      // [Regina] cesta; empty: no terminal features
    bool terminalZive = false;   // the window marker exists and the second-meal box is not ticked

    const diners::MrizkaOdhlasky &mrizka() const { return m_mrizka; }
    QTableView *JvgStringGrid1() const { return m_grid; }

    // Handlers.
    void FormShow() override;
    void FormClose();
    void suiButton1Click();        // "Hledej F3"
    void suitempButton17Click();   // "Načti F5"
    void suitempButton15Click();   // "Zapsat"
    void suiButton2Click();        // "Zpět"
    void suitempButton18Click();   // "Konec"
    void suiCheckBox1Click();
    void suiSpinEdit1Change();
    void JvgStringGrid1DblClick();
    void JvgStringGrid1SelectCell(int sloupec, int radek);
    // Background of a grid cell as a colour value; nullopt for the default.
    std::optional<int> JvgStringGrid1GetCellStyle(int sloupec, int radek) const;
    void cbClick();
    void LMDGlobalHotKey1KeyDown();   // F3
    void LMDGlobalHotKey2KeyDown();   // F5

public slots:
    void done(int result) override;

private:
    void vytvorHlavicku();
    void vytvorMrizku();
    void vytvorPanelAKlavesy();
    void propoj();
    void DniP();
    void ctiTerm();
    void zapisTerm();
    void DniP2();
    void cti2();
    void zapis2();

    // Live terminal mode: the diner's card record read before the edit and sent back after it.
    diners::Hlaseni ctiZTerminalu();
    diners::Hlaseni posliDoTerminalu(const QString &dnyKarty);

    void pripravMrizku(diners::Rezim rezim, const QDate &start, bool odPondeli, int vyskaMrizky);
    void zobrazMesic();    // a loaded month: panel open, "Zapsat" enabled
    void sbalPanel();      // panel collapsed, dialog back to its small height
    void povolVolby(bool povolit);   // check box and month box
    void ukazMesic(bool ukazat);     // month box, year box and "/"
    void hlaseni(const QString &text);
    // Runs a load or a write: false after its message or a database error was shown.
    bool proved(const std::function<diners::Hlaseni()> &akce);

    common::ProgramContext &m_ctx;
    diners::DataOdhlasky m_data;
    diners::MrizkaOdhlasky m_mrizka;
    db::Query ZQuery1;   // the diners of the school year for the search
    platform::Dotaz dotaz;

    QLineEdit *suiEdit1;   // class
    QLineEdit *suiEdit2;   // name
    QLineEdit *suiEdit3;   // chip
    QLineEdit *suiEdit4;   // id
    QSpinBox *suiSpinEdit1;
    QLineEdit *suiNumberEdit2;
    QLabel *Label6;
    QLabel *LabelMesic;
    QCheckBox *suiCheckBox1;
    QPushButton *suiButton1;
    QPushButton *Button17;
    QPushButton *Button18;
    QFrame *suiImagePanel2;
    QPushButton *Button15;
    QPushButton *suiButton2;
    QTableView *m_grid;
    diners::MrizkaModel *m_model;
    QComboBox *cb;
    QShortcut *LMDGlobalHotKey1;
    QShortcut *LMDGlobalHotKey2;
    TRaDBSearch *RaDBSearch1;
    int m_vyskaMrizky = 0;
};

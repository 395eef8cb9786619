#pragma once

#include "common/formular.h"
#include "dbf/dataset.h"
#include "payments/disketazamek.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;

namespace platform {
class DbfTableModel;
}

// "Tisk složenek": the postal orders of a settlement run of kind "Složenky". On show the rows of
// disketa become one record per diner and bill in "DISKETA.DBF", each with its amount in words,
// and the file is kept as the month's postal-order archive for the postal payment import.
// Opened by the settlement dialog with the month of the run.
class TFtisksl : public common::Formular {
    Q_OBJECT
public:
    explicit TFtisksl(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFtisksl() override;

    QString rokSouboru;     // "2027"
    QString mesicSouboru;   // "9", "11"
    // The billing run's lock; without one the dialog takes none.
    std::unique_ptr<payments::DisketaZamek> zamek;
    // Started with "/ES": "Tisk jedné" opens the template in the designer.
    bool rezimNavrhu;

    QTableView *DBGrid1;
    QComboBox *suiComboBox1;    // printer layout
    QCheckBox *suiCheckBox1;    // "bez nulových řádek"
    QPushButton *suiButton2;    // "Tisk jedné"
    QPushButton *suiButton3;    // "Tisk všech"
    QPushButton *suiButton4;    // "Konec"
    dbf::TDsDbfTable Dbf1{"Dbf1"};
    platform::TSestava Sestava1;
    platform::Dotaz dotaz;

    void suiCheckBox1Click();
    void suiButton2Click();
    void suiButton3Click();

    // The template of a printer layout (item index of suiComboBox1).
    static QString sablona(int index);

protected:
    void FormShow() override;

public slots:
    void done(int result) override;

private:
    void napln();
    void ukazSloupce();
    void nastavSablonu();

    common::ProgramContext &m_ctx;
    platform::DbfTableModel *m_model = nullptr;
};

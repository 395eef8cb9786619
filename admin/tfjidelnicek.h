#pragma once

#include "dbf/dataset.h"
#include "platform/widgets/dotaz.h"

#include "common/formular.h"

class QPushButton;
class QTabWidget;

namespace common {
struct ProgramContext;
class DbGrid;
}  // namespace common
namespace platform {
class DbfTableModel;
}

// "Jídelníček": the menu texts of the coming days in JIDELNIC.DBF of the program folder, one
// page per meal kind; "Nový týden" drops the oldest week and adds the next one. With "/ES" two
// tools: "SQL" (empty online menu rows for the school year) and "pin" (online passwords).
class TFjidelnicek : public common::Formular {
    Q_OBJECT
public:
    // designMode: the program was started with "/ES".
    TFjidelnicek(common::ProgramContext &ctx, QWidget *parent = nullptr, bool designMode = false);
    ~TFjidelnicek() override;

    dbf::TDsDbfTable DbfJNicek{"DbfJNicek"};   // JIDELNIC.DBF
    dbf::TDsDbfTable DbfSv{"DbfSv"};           // SVATKY.DBF
    dbf::TDsDbfTable Dbf2{"Dbf2"};             // zaci.dbf
    platform::Dotaz dotaz{QStringLiteral("Obedar"), {QStringLiteral("Ano"), QStringLiteral("Zpět")},
                          platform::DotazIcon::Warning};

    QTabWidget *suiPageControl1 = nullptr;
    QWidget *suiTabSheet[6] = {};
    common::DbGrid *DBGrid[6] = {};
    QPushButton *suiButton2 = nullptr;   // "SQL"
    QPushButton *suiButton4 = nullptr;   // "pin"

    // The holiday list of the last show.
    const QString &svatky() const { return m_svatky; }

    void suiButton1Click();   // "Nový týden"
    void suiButton2Click();   // "SQL"
    void suiButton4Click();   // "pin"

protected:
    void FormShow() override;

public slots:
    // Hands a cell being typed into to the table (a refused one is dropped only when the clerk
    // says so) and closes JIDELNIC.DBF.
    void done(int result) override;

private:
    bool ulozRozepsane();
    void ukazSloupce();

    common::ProgramContext &m_ctx;
    bool m_designMode;
    platform::DbfTableModel *DataSource1 = nullptr;
    QString m_svatky;
    int m_pocetVyber[6] = {};
};

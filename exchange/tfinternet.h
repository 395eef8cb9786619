#pragma once

#include "common/formular.h"
#include "platform/base/progress.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/zpravy.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QLabel;
class QProgressBar;
class QPushButton;

namespace exchange {
class OknoAutomatu;
class RezimAutomatu;
}  // namespace exchange
namespace db {
class Connection;
class Query;
class ScriptError;
class ScriptRunner;
}  // namespace db

// "Internet": the exchange with the online ordering database. Other dialogs create it unshown
// only to run their online scripts through its runner.
class TFinternet : public common::Formular {
    Q_OBJECT
public:
    explicit TFinternet(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFinternet() override;

    // The online script runner on ZConnectionO (which it connects when needed). A caller
    // clears it, adds its lines, calls spustSkript and clears it again.
    db::ScriptRunner &ZSQLProcessor1();
    // Runs the runner's script as one transaction. A failing statement runs
    // ZSQLProcessor1Error; the error then goes on to the caller. hesla: values (online
    // passwords) that "inter.err" must not show.
    void spustSkript(const QStringList &hesla = {});

    void suiButton1Click();   // "odeslání"
    void suiButton2Click();   // "příjem"
    void suiButton4Click();   // "Automat"
    void suiButton5Click();   // "kontrola"

    // The unattended mode, made by "Automat"; null before.
    exchange::RezimAutomatu *automat() const { return m_automat.get(); }
    // Where the mode waits: the tray where the desktop has one (tests put their own).
    std::function<std::unique_ptr<exchange::OknoAutomatu>(const QList<QWidget *> &okna)> vytvorOknoAutomatu;

    // The terminal folder, read on show.
    QString cesta() const { return m_cesta; }

    QPushButton *suiButton1;   // "odeslání"
    QPushButton *suiButton2;   // "příjem"
    QPushButton *suiButton3;   // "Nastavení"
    QPushButton *suiButton4;   // "Automat"
    QPushButton *suiButton5;   // "kontrola"
    QPushButton *suiButton6;   // "Zpět"
    QProgressBar *suiProgressBar1;
    QProgressBar *suiProgressBar2;
    QLabel *suiLabel1;
    platform::Dotaz dotaz;

protected:
    void FormShow() override;

public slots:
    void done(int result) override;

private:
    friend class TFinternetWork;
    // The upload under the terminal folder's and the online locks; what the clerk is told goes
    // to zpravy, shown once the locks are let go.
    void odeslani(platform::Zpravy &zpravy);
    db::Connection &ZConnectionO();
    void ZSQLProcessor1Error(const db::ScriptError &error, const QStringList &hesla);
    void chybaSql();   // "Nastala chyba SQL.", then the window closes
    void zprava(const QString &text, platform::DotazIcon icon);
    void zprava(const platform::Zprava &z) { zprava(z.text, z.icon); }
    bool icoPlatne();
    void zapniPrace(bool zapnout);
    // The upload's progress on the two bars.
    platform::ProgressWithParts prubehOdeslani();
    void ukazPrubeh();
    // Copies the upload script as written to "a.txt" at zapsano into "c:\zalobds\"; false when
    // that folder could not be made (the caller tells the clerk).
    bool zalohujSkript(const QByteArray &skript, const QDateTime &zapsano);
    // Clears the runner, runs the lines through spustSkript and clears it again.
    void spustRadky(const QStringList &radky);
    void pruchodAutomatu(platform::Zpravy &zpravy);

    common::ProgramContext &m_ctx;
    std::unique_ptr<db::ScriptRunner> m_runner;
    std::unique_ptr<db::Query> m_query2;   // ZQuery2, online
    QString m_cesta;
    QElapsedTimer m_prubehCas;
    std::pair<int, int> m_celkem, m_dilci;   // value and maximum of each bar
    std::unique_ptr<exchange::RezimAutomatu> m_automat;
    bool m_bezObsluhy = false;   // a pass runs: no box, the window stays
    bool m_chybaPoZamku = false;   // a button holds the online lock: its catch shows the box
};

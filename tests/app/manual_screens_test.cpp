// "Pomoc" → "Popis programu": the clerk's manual is built beside the program, and its absence is told.
#include "app/tform1.h"
#include "app/wiring.h"
#include "tests/app/mainwindow_fixture.h"

#include "platform/widgets/dotaz.h"
#include "tests/support/qstring_print.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

using namespace testsupport;

namespace {

// Takes the documents the program hands to the desktop instead of opening a viewer.
class Prohlizec : public QObject {
    Q_OBJECT
public:
    // Registering this object as the handler of "file" URLs sends every local file the program
    // asks the desktop to open to otevri instead of a viewer; the destructor unregisters it so
    // that later tests get the default handling back.
    Prohlizec() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "otevri"); }
    ~Prohlizec() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Local paths handed over, in call order; empty means nothing was opened.
    QStringList otevreno;

public slots:
    void otevri(const QUrl &url) { otevreno << url.toLocalFile(); }
};

TEST(ManualScreens, TheBuiltManualIsReadableCzechText)
{
    // Runs pdftotext on the built manual, writing the text to standard output ("-") and waiting up
    // to 60 seconds. simplified() turns line breaks into single spaces, so a heading split across
    // lines in the PDF still matches as one phrase.
    const QString pdf = QStringLiteral(OBEDAR_MANUAL_PDF);
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    ASSERT_EQ(text.exitCode(), 0) << text.readAllStandardError().toStdString();
    const QString obsah = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    // Each chapter heading, one menu path and the settings file name must appear in the extracted
    // text; the literals are UTF-8, hence fromUtf8.
    for (const char *kapitola : {"Obedar – popis programu", "Denní práce", "Výměna dat",
                                 "Měsíční vyúčtování a úhrady", "Na konci měsíce", "Nastavení a školní rok", "Zálohování",
                                 "Karta → Založení", "Úhrada z banky", "obedars.ini"})
        EXPECT_TRUE(obsah.contains(QString::fromUtf8(kapitola))) << kapitola;
}

class ManualMenuTest : public MainWindowTest {};

// With no obedars.pdf in the program folder, the item must show exactly the missing-file message,
// naming the full path and the folder, and hand nothing to the desktop. After the built manual is
// copied there, the same item hands over exactly that one path.
TEST_F(ManualMenuTest, OpensTheManualOfTheWorkingFolderOrSaysItIsMissing)
{
    HlavniOkno okno;
    Prohlizec prohlizec;
    const QString pdf = dir.filePath(QStringLiteral("obedars.pdf"));
    {
        // The scripted answers live only in this block, so they are checked before the copy and
        // the second trigger.
        platform::ScriptedAnswers answers;
        answers.expect(QStringLiteral("Popis programu %1 nebyl nalezen. Zkopírujte soubor obedars.pdf do složky %2, "
                                      "ze které se program spouští, nebo program nainstalujte znovu.")
                           .arg(pdf, dir.path()));
        okno.f.menuItem(QStringLiteral("Popisprogramu1"))->trigger();
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_TRUE(prohlizec.otevreno.isEmpty());
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(OBEDAR_MANUAL_PDF), pdf));
    okno.f.menuItem(QStringLiteral("Popisprogramu1"))->trigger();
    EXPECT_EQ(prohlizec.otevreno, QStringList({pdf}));
}

}  // namespace

#include "manual_screens_test.moc"

/*
 * Checks that modal UI no test prepared for never blocks a run. An unscripted Dotaz, a showError,
 * a QMessageBox and a dialog with no ModalDriver each become a non-fatal failure that carries
 * their text, and each still returns a result. A second test shows that a test's own
 * ScriptedAnswers or ModalDriver stands in front of that catch-all. A third test checks that
 * WorkingFolder restores the folder while an exception unwinds.
 */
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "tests/support/workingfolder.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The statements the failure checks watch may not use locals: they report here.
int g_result = -1;

void unscriptedDotaz()
{
    platform::Dotaz dotaz(QStringLiteral("Pozor"), {QStringLiteral("Ano"), QStringLiteral("Ne")});
    dotaz.text = QStringLiteral("Nečekaná otázka?");
    g_result = dotaz.execute();
}

void unscriptedError() { platform::showError(QStringLiteral("Nečekaná chyba")); }

void messageBox()
{
    g_result = QMessageBox::warning(nullptr, QStringLiteral("Varování"), QStringLiteral("Systémové okno"));
}

void undrivenDialog()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bez ovladače"));
    g_result = platform::showModal(dialog);
}

// Whatever box or dialog comes unexpected, the test fails with its text and goes on at once.
TEST(CatchAll, UnexpectedBoxesAndDialogsFailWithTheirTextAndDoNotWait)
{
    QElapsedTimer clock;
    clock.start();

    EXPECT_NONFATAL_FAILURE(unscriptedDotaz(), "Nečekaná otázka?");
    EXPECT_EQ(g_result, 2) << "counts as closed";
    EXPECT_NONFATAL_FAILURE(unscriptedError(), "Nečekaná chyba");

    // Reset first, so a value other than -1 afterwards proves that the message box returned, not
    // that an earlier check left a value behind.
    g_result = -1;
    EXPECT_NONFATAL_FAILURE(messageBox(), "Varování: Systémové okno");
    EXPECT_NE(g_result, -1) << "the box came back";

    g_result = -1;
    EXPECT_NONFATAL_FAILURE(undrivenDialog(), "Bez ovladače");
    EXPECT_EQ(g_result, QDialog::Rejected);

    // If any of the four had waited for input, the test would hang or run past this ten-second
    // bound.
    EXPECT_LT(clock.elapsed(), 10000);
}

// What a test expects passes untouched: its own script answers, its driver drives.
TEST(CatchAll, ExpectedBoxesAndDrivenDialogsPass)
{
    {
        // Scoped, so this script answers only inside the block; pending() at 0 proves the one
        // expected question was asked and used.
        platform::ScriptedAnswers answers;
        answers.expect(QStringLiteral("Nečekaná otázka?"), 1);
        unscriptedDotaz();
        EXPECT_EQ(g_result, 1);
        EXPECT_EQ(answers.pending(), 0);
    }
    // The driver accepts each dialog it is handed, and its shown() lists their titles.
    platform::ModalDriver driver([](QDialog &d) { d.accept(); });
    undrivenDialog();
    EXPECT_EQ(g_result, QDialog::Accepted);
    EXPECT_EQ(driver.shown(), QStringList{QStringLiteral("Bez ovladače")});
}

TEST(WorkingFolder, PutsThePreviousFolderBackAlsoAfterAnError)
{
    const QString before = QDir::currentPath();
    QTemporaryDir dir;
    try {
        testsupport::WorkingFolder working(dir.path());
        // The temporary path is compared in canonical form, since the working folder may come back
        // with links resolved.
        EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
        // The exception leaves the scope by unwinding, so only WorkingFolder's destructor can have
        // put the folder back.
        throw std::runtime_error("half-way");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(QDir::currentPath(), before);
}

}  // namespace

// The designer lays the print out once typing pauses, on a thread of its own: keystrokes start
// no layout, the window never waits for one, and a layout overtaken by further typing is
// dropped unseen.
#include "platform/base/clock.h"
#include "platform/print/layoutworker.h"
#include "platform/widgets/modal.h"
#include "platform/print/report.h"
#include "platform/print/reportdesigner.h"
#include "../test_app.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <stdexcept>

namespace {

using platform::LayoutWorker;
using platform::PrintLayout;

// A layout whose text is its name; held at the gate until the test opens it.
LayoutWorker::Job job(const char *name, QSemaphore *gate = nullptr, std::atomic<int> *ran = nullptr)
{
    return [name, gate, ran] {
        if (gate)
            gate->tryAcquire(1, 30000);   // never for ever, should the test go wrong
        if (ran)
            ++*ran;
        if (QByteArray(name).startsWith("throw"))
            throw std::runtime_error("Pole KC se nevejde.");
        platform::PrintedPage page;
        page.texts << platform::PrintedPage::Text{QRectF(), QString::fromLatin1(name), QFont(), Qt::AlignLeft};
        PrintLayout layout;
        layout.pages << page;
        return layout;
    };
}

class LayoutWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApp();
        QObject::connect(&worker, &LayoutWorker::done, [this](const PrintLayout &l) { shown << l.text(); });
        QObject::connect(&worker, &LayoutWorker::failed, [this](const QString &m) { failed << m; });
    }
    LayoutWorker worker;
    QStringList shown;
    QStringList failed;
};

TEST_F(LayoutWorkerTest, ALongLayoutLeavesTheWindowFreeAndOnlyTheNewestAskIsShown)
{
    QSemaphore gate;
    std::atomic<int> ran = 0;
    worker.start(job("first", &gate, &ran));
    // start returned while the first layout still runs: the window goes on.
    EXPECT_TRUE(worker.isBusy());
    worker.start(job("second", nullptr, &ran));
    worker.start(job("third", nullptr, &ran));
    EXPECT_EQ(worker.started(), 1) << "one layout at a time";
    gate.release();
    worker.waitForDone();
    EXPECT_EQ(ran, 2) << "the overtaken second ask never runs";
    EXPECT_EQ(shown, QStringList({"third"})) << "the first is stale once the third is asked for";
    EXPECT_FALSE(worker.isBusy());

    // Handed on through the window's own events, without anyone waiting for it.
    worker.start(job("alone"));
    QElapsedTimer limit;
    limit.start();
    while (shown.size() < 2 && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(shown, QStringList({"third", "alone"}));

    // A layout that throws is told, and nothing is shown for it.
    worker.start(job("throw"));
    worker.waitForDone();
    EXPECT_EQ(failed, QStringList({"Pole KC se nevejde."}));
    EXPECT_EQ(shown.size(), 2);
}

class DesignerPauseTest : public ProgramDirTest {
protected:
    void design(const std::function<void(platform::ReportDesigner &)> &drive)
    {
        writeBytes("vlastni.pts", "title: Seznam\ncolumn: jmeno | Jméno | 20\n");
        platform::TSestava r;
        r.setTemplateName(QStringLiteral("vlastni.pts"));
        r.setData({{"jmeno"}, {{"Novák Jan"}, {"Malá Eva"}}});
        platform::ReportLog log(false);
        platform::ModalDriver driver([&](QDialog &d) {
            drive(dynamic_cast<platform::ReportDesigner &>(d));
            platform::clickButton(d, QStringLiteral("Zavřít"));
        });
        r.Edit();
        EXPECT_EQ(driver.shown(), QStringList({"Návrh sestavy – vlastni.pts"}));
    }
    platform::FakeTime time{QDateTime(QDate(2026, 12, 12), QTime(9, 0))};
};

TEST_F(DesignerPauseTest, KeystrokesStartNoLayoutUntilTypingPauses)
{
    design([](platform::ReportDesigner &designer) {
        const int opened = designer.layouts()->started();
        EXPECT_EQ(opened, 1) << "laid out on opening";
        designer.editor()->moveCursor(QTextCursor::End);
        // Each keystroke a moment short of the pause after the one before: no layout at all.
        for (const char key : QByteArray("footer: konec")) {
            QTest::keyClick(designer.editor(), key);
            platform::Waits::wait(platform::ReportDesigner::kPauseMs - 1);
        }
        EXPECT_TRUE(designer.editor()->toPlainText().endsWith(QStringLiteral("footer: konec")));
        EXPECT_EQ(designer.layouts()->started(), opened);
        EXPECT_FALSE(designer.shown().text().contains(QStringLiteral("konec")));
        // The pause complete: one layout, of the whole line.
        platform::Waits::wait(1);
        EXPECT_EQ(designer.layouts()->started(), opened + 1);
        EXPECT_TRUE(designer.shown().text().contains(QStringLiteral("konec"))) << designer.shown().text().toStdString();
    });
}

}  // namespace

// The memory a long print leaves goes back to the system once, when the program is idle after it:
// never while the print's pages are held (its preview open), never after a short print.
#include "platform/base/clock.h"
#include "platform/base/processmemory.h"
#include "platform/widgets/modal.h"
#include "tests/platform/print/preview_fixture.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QPrintPreviewDialog>

#include <gtest/gtest.h>

namespace {

using namespace platform;

class IdleTrimTest : public PreviewFixture {
protected:
    IdleTrimTest()
    {
        // What the tests before left to give back is given back here.
        const IdleTrim earlier([] {}, 0);
        idle();
    }

    // Rows enough for a print of that many pages, on the fixture's template.
    void rows(int pages)
    {
        ReportData data{{"JMENO"}, {}};
        for (int i = 0; i < pages * 80; ++i)
            data.rows << QStringList{QStringLiteral("Strávník %1").arg(i)};
        report.setData(data);
    }

    // The event loop run until it has nothing to do, then the idle trim's delay passed.
    static void idle()
    {
        QEventLoop loop;
        const auto blocks = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                                             &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(blocks);
        Waits::wait(IdleTrim::kDelayMs);
    }

    FakeTime time{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    int trims = 0;
};

TEST_F(IdleTrimTest, AfterALongPrintTheIdleProgramTrimsOnceNeverWhileItsPagesAreHeld)
{
    const struct {
        const char *what;
        int pages;
        bool preview;   // else written to a PDF
        int trims;
    } cases[] = {
        {"a long preview", 120, true, 1},
        {"a long PDF", 120, false, 1},
        {"a short preview", 3, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const IdleTrim idleTrim([this] { ++trims; });
        trims = 0;
        rows(c.pages);
        if (c.preview) {
            bool shown = false;
            ModalDriver driver([&](QDialog &d) {
                shown = qobject_cast<QPrintPreviewDialog *>(&d) != nullptr;
                idle();
                idle();
                EXPECT_EQ(trims, 0) << "the preview open";
            });
            report.Preview();
            EXPECT_TRUE(shown);
        } else {
            ASSERT_TRUE(report.renderPdf(dir.filePath(QStringLiteral("dlouha.pdf"))));
        }
        EXPECT_EQ(trims, 0) << "the print trims nothing itself";
        idle();
        EXPECT_EQ(trims, c.trims);
        idle();
        EXPECT_EQ(trims, c.trims) << "once";
    }
}

}  // namespace

// A long job shown on a window's progress bar: the bar and the controls come back however the
// job ends, alone or nested with the busy scope.

#include "platform/widgets/busyscope.h"
#include "platform/widgets/progressscope.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// A dialog like the price change: its bar hidden until a job runs, the button that starts it,
// a button off before the job, a note the job shows.
struct Okno {
    // Declared first, so the dialog exists before the members below pass its address as their
    // parent. It is also destroyed last, taking the widgets it owns with it.
    QDialog dialog;
    QProgressBar *bar = new QProgressBar(&dialog);
    QPushButton *spustit = new QPushButton(QStringLiteral("Změnit"), &dialog);
    QPushButton *zapsat = new QPushButton(QStringLiteral("Zapsat"), &dialog);
    QLabel *poznamka = new QLabel(QStringLiteral("Odesílám data na internet..."), &dialog);

    Okno()
    {
        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : {static_cast<QWidget *>(bar), static_cast<QWidget *>(spustit), static_cast<QWidget *>(zapsat),
                           static_cast<QWidget *>(poznamka)})
            layout->addWidget(w);
        // This is the state before any job, which expectBack compares against once a job is over.
        bar->hide();
        poznamka->hide();
        zapsat->setEnabled(false);
        // The dialog is shown because isVisible() is false for every child of a window that is not
        // shown, which would let the visibility checks pass whatever the scope does.
        dialog.show();
    }

    // As it was before the job, and as every job leaves it.
    void expectBack(const char *when) const
    {
        SCOPED_TRACE(when);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(poznamka->isVisible());
        EXPECT_TRUE(dialog.isEnabled());
        EXPECT_TRUE(spustit->isEnabled());
        EXPECT_FALSE(zapsat->isEnabled()) << "a button off before stays off";
    }
};

// Where a BusyScope on the dialog sits against the job: absent, opened and closed within the
// ProgressScope's life, or opened before it and ended only after it.
enum class Busy { None, Inside, Outside };

TEST(ProgressScope, TheDialogIsBackAfterTheJobEndsOrThrowsAloneOrNestedWithTheBusyScope)
{
    const struct {
        const char *what;
        Busy busy;
        bool throws;
    } cases[] = {
        {"ends", Busy::None, false},
        {"throws", Busy::None, true},
        {"ends, a busy scope inside", Busy::Inside, false},
        {"throws inside a busy scope inside", Busy::Inside, true},
        {"ends inside a busy scope", Busy::Outside, false},
        {"throws inside a busy scope", Busy::Outside, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each case, so one case's leftovers cannot make the next one pass.
        Okno o;
        std::optional<platform::BusyScope> outer;
        if (c.busy == Busy::Outside)
            outer.emplace(&o.dialog);
        bool caught = false;
        try {
            // zapsat is handed over while already off, and the scope has to leave it off at the
            // end rather than switch on every control it took.
            platform::ProgressScope prace(o.bar, {o.spustit, o.zapsat});
            prace.hideAtEnd(o.poznamka);
            EXPECT_TRUE(o.bar->isVisible());
            EXPECT_EQ(o.bar->value(), 0);
            EXPECT_FALSE(o.spustit->isEnabled());
            // The note is shown only after hideAtEnd has registered it, and expectBack then
            // requires it hidden.
            o.poznamka->show();
            {
                std::optional<platform::BusyScope> inner;
                if (c.busy == Busy::Inside)
                    inner.emplace(&o.dialog);
                bool repainted = false;
                // Queued, so the lambda runs only if something processes the dialog's events, and
                // the step is the only call in between.
                QMetaObject::invokeMethod(&o.dialog, [&] { repainted = true; }, Qt::QueuedConnection);
                prace.steps()(3, 10);
                EXPECT_TRUE(repainted) << "the step lets window messages through";
                EXPECT_EQ(o.bar->maximum(), 10);
                EXPECT_EQ(o.bar->value(), 3);
            }
            EXPECT_FALSE(o.spustit->isEnabled()) << "an inner busy scope ends inside the job";
            EXPECT_TRUE(o.bar->isVisible());
            // Thrown after the checks, so the ProgressScope's destructor runs during unwinding,
            // before the catch block looks at the dialog.
            if (c.throws)
                throw std::runtime_error("spojení přerušeno");
        } catch (const std::runtime_error &) {
            // With an outer busy scope still alive, the dialog is not expected back yet, so only
            // the other cases check it here.
            caught = true;
            // Where a dialog shows its error box.
            if (c.busy != Busy::Outside)
                o.expectBack("the error box comes");
        }
        EXPECT_EQ(caught, c.throws);
        // The outer busy scope outlives the job, so spustit stays off until its reset.
        if (c.busy == Busy::Outside) {
            EXPECT_FALSE(o.spustit->isEnabled()) << "the window is still busy";
            outer.reset();
        }
        o.expectBack("after the job");
    }
}

TEST(ProgressScope, ABarShownAtTheFirstStepStaysAsItWasUntilThenAndATotalOfNoneIsBusy)
{
    Okno o;
    // Counts every valueChanged, to show that constructing the scope sets no value on the bar
    // before the first step.
    QSignalSpy hodnoty(o.bar, &QProgressBar::valueChanged);
    {
        platform::ProgressScope prace(o.bar, {o.spustit}, platform::ProgressScope::Shown::AtFirstStep);
        EXPECT_FALSE(o.bar->isVisible());
        EXPECT_FALSE(o.spustit->isEnabled());
        EXPECT_EQ(hodnoty.count(), 0) << "no value before the job's first";
        // A total of zero gives the range 0..0, which QProgressBar draws as a busy indicator
        // instead of a fraction.
        prace.step(0, 0);
        EXPECT_TRUE(o.bar->isVisible());
        EXPECT_EQ(o.bar->minimum(), 0);
        EXPECT_EQ(o.bar->maximum(), 0) << "busy, no steps known";
        prace.step(1, 1);
        EXPECT_EQ(o.bar->value(), 1);
    }
    o.expectBack("after the job");
}

// The new year's files, billing's days: the part bar comes with its step's parts and goes when
// the overall bar moves on; each report lets the window repaint.
TEST(ProgressScope, ThePartBarGoesWhenTheOverallBarMovesOn)
{
    Okno o;
    auto *dilci = new QProgressBar(&o.dialog);
    dilci->hide();
    const platform::ProgressWithParts prubeh = platform::progressOnBars(o.bar, dilci);
    int repaints = 0;
    // Each call posts a queued increment that only an event-processing report can run.
    const auto repaint = [&] { QMetaObject::invokeMethod(&o.dialog, [&] { ++repaints; }, Qt::QueuedConnection); };

    repaint();
    prubeh.overall(20, 100);
    EXPECT_TRUE(o.bar->isVisible());
    EXPECT_FALSE(dilci->isVisible());
    for (int soubor = 0; soubor <= 6; ++soubor) {
        repaint();
        prubeh.part(soubor, 6);
        EXPECT_TRUE(dilci->isVisible());
        EXPECT_EQ(dilci->value(), soubor);
        EXPECT_EQ(dilci->maximum(), 6);
    }
    repaint();
    prubeh.overall(30, 100);
    EXPECT_FALSE(dilci->isVisible());
    EXPECT_EQ(o.bar->value(), 30);
    EXPECT_EQ(o.bar->maximum(), 100);
    // Nine reports in all: overall 20, seven part reports for 0 through 6, and overall 30, each of
    // which has run its posted increment.
    EXPECT_EQ(repaints, 9);

    // Once the part bar is deleted, the next two reports must not touch it, and the overall bar
    // still moves.
    delete dilci;
    prubeh.part(1, 2);
    prubeh.overall(40, 100);
    EXPECT_EQ(o.bar->value(), 40) << "a bar gone with its window is left alone";
}

}  // namespace

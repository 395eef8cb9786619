/*
 * Drives a window's progress bars during a long job. showProgress sets a bar's range and value and
 * shows it. progressOnBars and ProgressScope::steps wrap that in callbacks that also process
 * window messages, so the window repaints between steps. ProgressScope switches the given controls
 * off when it is built; when it is destroyed it hides the bar and the hideAtEnd widgets and gives
 * each control back its recorded state. Widgets are held through QPointer, so one destroyed
 * meanwhile is skipped.
 */
#include "platform/widgets/progressscope.h"

#include "platform/base/clock.h"

#include <QWidget>

namespace platform {

void showProgress(QProgressBar &bar, int done, int total)
{
    bar.setRange(0, total);
    bar.setValue(done);
    bar.show();
}

ProgressWithParts progressOnBars(QProgressBar *overall, QProgressBar *part)
{
    // The lambdas hold QPointer copies, so a bar deleted while the job still reports is skipped
    // rather than touched.
    const QPointer<QProgressBar> overallBar(overall), partBar(part);
    return {[overallBar, partBar](int done, int total) {
                // A report on the overall bar starts a new part, so the part bar stays hidden
                // until that part reports its own step.
                if (partBar)
                    partBar->hide();
                if (overallBar)
                    showProgress(*overallBar, done, total);
                processMessages();
            },
            [partBar](int done, int total) {
                if (partBar)
                    showProgress(*partBar, done, total);
                processMessages();
            }};
}

ProgressScope::ProgressScope(QProgressBar *bar, const QList<QWidget *> &controls, Shown shown) : m_bar(bar)
{
    for (QWidget *c : controls) {
        if (!c)
            continue;
        // Its own state: a control inside a window already switched off (BusyScope) is not off itself.
        m_controls.append({c, !c->testAttribute(Qt::WA_ForceDisabled)});
        c->setEnabled(false);
    }
    // With AtFirstStep the bar is left as it is until the first step calls showProgress.
    if (m_bar && shown == Shown::FromStart) {
        m_bar->setValue(0);
        m_bar->show();
    }
}

ProgressScope::~ProgressScope()
{
    if (m_bar)
        m_bar->hide();
    for (const QPointer<QWidget> &w : std::as_const(m_hidden)) {
        if (w)
            w->hide();
    }
    // A control that was off before the scope stays off, because each one gets back the flag
    // recorded in the constructor.
    for (const auto &[control, wasOn] : std::as_const(m_controls)) {
        if (control)
            control->setEnabled(wasOn);
    }
}

void ProgressScope::hideAtEnd(QWidget *widget) { m_hidden.append(widget); }

void ProgressScope::step(int done, int total) const
{
    if (m_bar)
        showProgress(*m_bar, done, total);
    processMessages();
}

Progress ProgressScope::steps() const
{
    // The lambda captures this, so the returned Progress must not be called after the scope has
    // ended.
    return [this](int done, int total) { step(done, total); };
}

}  // namespace platform

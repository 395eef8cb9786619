#pragma once

#include "platform/base/progress.h"

#include <QList>
#include <QPointer>
#include <QProgressBar>

#include <utility>

class QWidget;

namespace platform {

// One step of a long job on a bar: done of total (a total of 0: busy, no steps known); the bar
// shows.
void showProgress(QProgressBar &bar, int done, int total);

// A job's progress with parts on two bars: each report shows on its bar and lets the window
// repaint; the part bar goes when the overall bar moves on.
ProgressWithParts progressOnBars(QProgressBar *overall, QProgressBar *part);

// A long job a window shows on its progress bar. For the lifetime of the object the controls
// that start the job are off and the bar shows (from 0, or from the job's first step); when the
// scope ends, also by an exception, the bar and what the job showed beside it (hideAtEnd) are
// hidden and every control is as it was before. Work that holds a lock or a transaction nests a
// BusyScope inside it (the whole window then takes no input); a box telling how the job ended
// comes once the scope has ended, the window back as it was.
class ProgressScope {
public:
    enum class Shown { FromStart, AtFirstStep };

    explicit ProgressScope(QProgressBar *bar, const QList<QWidget *> &controls = {}, Shown shown = Shown::FromStart);
    ~ProgressScope();
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // Hidden as well when the scope ends: a bar of the job's parts, a note it shows.
    void hideAtEnd(QWidget *widget);
    // The job's progress on the bar (showProgress), then the window's messages processed so that
    // it repaints.
    void step(int done, int total) const;
    // step as the progress a job reports through.
    Progress steps() const;

private:
    QPointer<QProgressBar> m_bar;
    QList<std::pair<QPointer<QWidget>, bool>> m_controls;   // each with whether it was on
    QList<QPointer<QWidget>> m_hidden;
};

}  // namespace platform

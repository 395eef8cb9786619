#pragma once

#include "platform/print/reportlayout.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace platform {

// Lays out a print on a thread of its own, so the window never waits for it. One layout runs
// at a time; of those asked for while it runs only the newest runs next, and only the layout
// of the newest ask is handed on: an older one is dropped unseen.
class LayoutWorker : public QObject {
    Q_OBJECT
public:
    // Runs on the worker's thread: it must read nothing the window thread changes.
    using Job = std::function<PrintLayout()>;

    explicit LayoutWorker(QObject *parent = nullptr);
    // Waits for the layout running.
    ~LayoutWorker() override;

    void start(Job job);
    bool isBusy() const { return m_thread != nullptr; }
    // Waits until the newest layout asked for has been handed on.
    void waitForDone();
    // Layouts begun so far.
    int started() const { return m_started; }

signals:
    void done(const platform::PrintLayout &layout);
    // The layout threw: what it said.
    void failed(const QString &message);

private:
    struct Result {
        PrintLayout layout;
        QString error;
    };

    void launch(Job job);
    void finished(quint64 serial);

    QThread *m_thread = nullptr;
    quint64 m_serial = 0;
    std::shared_ptr<Result> m_result;
    Job m_next;
    int m_started = 0;
};

}  // namespace platform

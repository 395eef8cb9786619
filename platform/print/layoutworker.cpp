/*
 * Runs PrintLayout jobs on a QThread one at a time, keeping only the newest waiting job. Each
 * launch gets a fresh shared Result and a new serial. The thread writes only that Result, and the
 * finished signal, delivered on the worker's thread, collects it. A waiting job is then launched
 * instead of emitting anything; otherwise done or failed is emitted. waitForDone goes through the
 * same path synchronously.
 */
#include "platform/print/layoutworker.h"

#include <QThread>

#include <exception>
#include <utility>

namespace platform {

LayoutWorker::LayoutWorker(QObject *parent) : QObject(parent) {}

LayoutWorker::~LayoutWorker()
{
    // This waits but emits nothing: the last layout is never handed on.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void LayoutWorker::start(Job job)
{
    if (m_thread)
        m_next = std::move(job);   // replaces any ask still waiting: it is stale now
    else
        launch(std::move(job));
}

void LayoutWorker::launch(Job job)
{
    auto result = std::make_shared<Result>();
    m_result = result;
    const quint64 serial = ++m_serial;
    ++m_started;
    // The lambda holds its own reference to Result, so the thread's writes stay valid even after
    // m_result is reset.
    m_thread = QThread::create([job = std::move(job), result] {
        try {
            result->layout = job();
        } catch (const std::exception &e) {
            result->error = QString::fromUtf8(e.what());
        } catch (...) {
            result->error = QStringLiteral("Sestavu se nepodařilo rozvrhnout.");
        }
    });
    // Delivered on this object's thread; a serial already handled by waitForDone is ignored.
    connect(m_thread, &QThread::finished, this, [this, serial] { finished(serial); });
    m_thread->start();
}

void LayoutWorker::finished(quint64 serial)
{
    // A queued finished for a serial that waitForDone already handled, or for a replaced thread,
    // is ignored.
    if (!m_thread || serial != m_serial)
        return;
    // Waiting ensures the thread has fully returned before it is deleted.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const std::shared_ptr<Result> result = std::exchange(m_result, nullptr);
    if (m_next) {
        launch(std::exchange(m_next, nullptr));   // the result just ended is stale
        return;
    }
    if (result->error.isEmpty())
        emit done(result->layout);
    else
        emit failed(result->error);
}

void LayoutWorker::waitForDone()
{
    while (m_thread) {
        m_thread->wait();
        // The loop repeats because finished may launch the waiting job.
        finished(m_serial);
    }
}

}  // namespace platform

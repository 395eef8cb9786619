/*
 * Acts as the outside terminal system on the clock: a QTimer drives tick, which looks for the
 * request file once per scanEveryMs, reads it and applies its lines to the in-memory cards, then
 * writes the answer files and deletes the request in the order set by `order`. At most one delayed
 * step is pending at a time, a delayed answer in m_answerAt or a delayed delete in m_removeAt, and
 * while one is pending no new request is scanned. read fills m_output and m_status, and answer
 * writes them later, so each answer reflects the last request read.
 */
#include "terminal_standin.h"

#include "platform/base/clock.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString request = QStringLiteral("Request.cfg");

}  // namespace

TerminalStandIn::TerminalStandIn(const QString &folder, int tickMs) : m_folder(folder)
{
    connect(&m_timer, &QTimer::timeout, this, &TerminalStandIn::tick);
    m_timer.start(tickMs);
}

QString TerminalStandIn::path(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

void TerminalStandIn::setDay(const QString &chip, int position, QChar day)
{
    // Day characters start at index 14 of a record, so position 1 writes index 14 and position 3
    // writes index 16.
    cards[chip][14 + position - 1] = day;
}

QString TerminalStandIn::days(const QString &chip) const
{
    // An unknown chip gives an empty record and so an empty day string.
    return cards.value(chip).mid(14, 14);
}

TerminalStandIn::Order TerminalStandIn::orderOfThisRun()
{
    const QByteArray order = qgetenv("OBEDAR_STANDIN_ORDER");
    if (order == "answer-first")
        return Order::AnswerThenTake;
    if (order == "answer-first-late" || order == "answer-first-slow")
        return Order::AnswerThenTakeLater;
    return Order::TakeThenAnswer;
}

int TerminalStandIn::takeLaterOfThisRun()
{
    return qgetenv("OBEDAR_STANDIN_ORDER") == "answer-first-slow" ? 1500 : 250;
}

void TerminalStandIn::tick()
{
    const QDateTime now = platform::Clock::now();
    // A pending delete blocks scanning too; once it is done, the next scan still waits a full
    // scanEveryMs.
    if (m_removeAt) {
        if (now < *m_removeAt)
            return;  // the request it answered is still there
        m_removeAt.reset();
        removeRequest();
        m_nextScan = now.addMSecs(scanEveryMs);
        return;
    }
    // TakeThenAnswer has already deleted the request in the scan path, so only the two
    // answer-first orders delete here.
    const auto answerAndTake = [&] {
        answer();
        if (order == Order::AnswerThenTake)
            removeRequest();
        else if (order == Order::AnswerThenTakeLater)
            m_removeAt = now.addMSecs(takeLaterMs);
    };
    if (m_answerAt) {
        if (now < *m_answerAt)
            return;  // one request at a time
        m_answerAt.reset();
        answerAndTake();
        m_nextScan = now.addMSecs(scanEveryMs);
        return;
    }
    // m_nextScan is invalid before the first scan, so the first tick scans at once.
    if (m_nextScan.isValid() && now < m_nextScan)
        return;
    m_nextScan = now.addMSecs(scanEveryMs);
    // With leaveRequest set, the file stays unread, so no answer is ever written for it.
    if (leaveRequest || !QFile::exists(path(request)))
        return;
    read();
    // A silent terminal system takes the request and never answers, whatever its order.
    if (order == Order::TakeThenAnswer || silent)
        removeRequest();
    if (silent)
        return;
    // With answerAfterMs 2000, the answer is due 2000 ms after the request was taken, and until
    // then each tick returns early.
    if (answerAfterMs > 0) {
        m_answerAt = now.addMSecs(answerAfterMs);
        return;
    }
    answerAndTake();
}

void TerminalStandIn::removeRequest()
{
    QFile::remove(path(request));
}

void TerminalStandIn::read()
{
    QFile file(path(request));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();

    QStringDecoder decode("windows-1250");
    // A final CRLF leaves an empty last item, which is dropped, so "O11\r\n" gives one line and
    // counts as one taken.
    QStringList lines = QString(decode(bytes)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    rawRequests << bytes;
    requests << lines;

    // Output.txt is written only when this request held a "Y" or "P0001" line.
    m_output.clear();
    m_read = false;
    for (const QString &line : lines) {
        if (line == u"O00") {
            running = false;
        } else if (line == u"O11") {
            running = true;
        } else if (line == u"C") {
            ++clears;
            cards.clear();
            chips.clear();
        } else if (line.startsWith(u"W11")) {
            week1 = line.mid(3);
        } else if (line.startsWith(u"W21")) {
            week2 = line.mid(3);
        } else if (line == u"Y") {
            m_read = true;
            for (const QString &chip : std::as_const(chips))
                m_output << cards.value(chip);
        } else if (line.startsWith(u"P0001")) {
            m_read = true;
            if (cards.contains(line.mid(5)))
                m_output << cards.value(line.mid(5));
        } else if (line.startsWith(u'Q')) {
            store(line);
        }
    }
    // Default status is "lines taken,records written", e.g. one read line finding its card gives
    // "1,1"; the offsets skew either field.
    m_status = statusLine.value_or(QStringLiteral("%1,%2")
                                      .arg(lines.size() + takenOffset)
                                      .arg(m_output.size() + writtenOffset));
}

void TerminalStandIn::store(const QString &record)
{
    const QString chip = record.mid(5, 8);
    // The chip is the 8 characters from index 5; a new chip is appended to chips, while a known
    // one is overwritten in place and keeps its position.
    if (record.mid(56, 9) == u"CipZrusen") {
        cards.remove(chip);
        chips.removeAll(chip);
        return;
    }
    if (!cards.contains(chip))
        chips << chip;
    cards[chip] = record;
}

void TerminalStandIn::answer()
{
    // Output.txt is written before rexcom.sta, so once the status exists the output is already
    // complete.
    if (m_read && writeOutput)
        writeLines(QStringLiteral("Output.txt"), m_output + extraOutput);
    writeLines(QStringLiteral("rexcom.sta"), {m_status});
}

void TerminalStandIn::writeLines(const QString &name, const QStringList &lines) const
{
    QStringEncoder encode("windows-1250");
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += QByteArray(encode(lines.at(i)));
        // lineEnd goes between lines, and after the last one only if finalLineEnd is set; an empty
        // list writes an empty file.
        if (i + 1 < lines.size() || finalLineEnd)
            bytes += lineEnd;
    }
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

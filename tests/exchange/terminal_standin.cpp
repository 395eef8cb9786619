#include "terminal_standin.h"

#include "platform/base/clock.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString request = QStringLiteral("Request.cfg");

}  // namespace

TerminalStandIn::TerminalStandIn(const QString &folder, int tickMs) : folder_(folder)
{
    connect(&timer_, &QTimer::timeout, this, &TerminalStandIn::tick);
    timer_.start(tickMs);
}

QString TerminalStandIn::path(const QString &name) const
{
    return QDir(folder_).filePath(name);
}

void TerminalStandIn::setDay(const QString &chip, int position, QChar day)
{
    cards[chip][14 + position - 1] = day;
}

QString TerminalStandIn::days(const QString &chip) const
{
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
    if (removeAt_) {
        if (now < *removeAt_)
            return;  // the request it answered is still there
        removeAt_.reset();
        removeRequest();
        nextScan_ = now.addMSecs(scanEveryMs);
        return;
    }
    const auto answerAndTake = [&] {
        answer();
        if (order == Order::AnswerThenTake)
            removeRequest();
        else if (order == Order::AnswerThenTakeLater)
            removeAt_ = now.addMSecs(takeLaterMs);
    };
    if (answerAt_) {
        if (now < *answerAt_)
            return;  // one request at a time
        answerAt_.reset();
        answerAndTake();
        nextScan_ = now.addMSecs(scanEveryMs);
        return;
    }
    if (nextScan_.isValid() && now < nextScan_)
        return;
    nextScan_ = now.addMSecs(scanEveryMs);
    if (leaveRequest || !QFile::exists(path(request)))
        return;
    read();
    // A silent terminal system takes the request and never answers, whatever its order.
    if (order == Order::TakeThenAnswer || silent)
        removeRequest();
    if (silent)
        return;
    if (answerAfterMs > 0) {
        answerAt_ = now.addMSecs(answerAfterMs);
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
    QStringList lines = QString(decode(bytes)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    rawRequests << bytes;
    requests << lines;

    output_.clear();
    read_ = false;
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
            read_ = true;
            for (const QString &chip : std::as_const(chips))
                output_ << cards.value(chip);
        } else if (line.startsWith(u"P0001")) {
            read_ = true;
            if (cards.contains(line.mid(5)))
                output_ << cards.value(line.mid(5));
        } else if (line.startsWith(u'Q')) {
            store(line);
        }
    }
    status_ = statusLine.value_or(QStringLiteral("%1,%2")
                                      .arg(lines.size() + takenOffset)
                                      .arg(output_.size() + writtenOffset));
}

void TerminalStandIn::store(const QString &record)
{
    const QString chip = record.mid(5, 8);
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
    if (read_ && writeOutput)
        writeLines(QStringLiteral("Output.txt"), output_ + extraOutput);
    writeLines(QStringLiteral("rexcom.sta"), {status_});
}

void TerminalStandIn::writeLines(const QString &name, const QStringList &lines) const
{
    QStringEncoder encode("windows-1250");
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += QByteArray(encode(lines.at(i)));
        if (i + 1 < lines.size() || finalLineEnd)
            bytes += lineEnd;
    }
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

#pragma once

// A stand-in of the outside meal-terminal system. It speaks only the file protocol: it
// watches its folder for "Request.cfg", reads it (Windows-1250, CRLF), deletes it and
// answers with "Output.txt" (written whole) and then "rexcom.sta" ("lines taken,lines
// written"); in the other orders it answers first and deletes the request after. It knows
// nothing of the program's code; it follows the clock, so under FakeTime it acts inside the
// program's waits.

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class TerminalStandIn : public QObject {
public:
    // tickMs: how often it gets a chance to act; 0 under FakeTime (once per processed
    // batch of window messages), a few ms when it runs on real time.
    explicit TerminalStandIn(const QString &folder, int tickMs = 0);

    // When it deletes the request it has read. The environment variable OBEDAR_STANDIN_ORDER
    // ("answer-first", "answer-first-late", "answer-first-slow": 1.5 s later) sets the order
    // of every stand-in of a test run.
    enum class Order {
        TakeThenAnswer,       // deletes it, then answers
        AnswerThenTake,       // answers, then deletes it at once
        AnswerThenTakeLater,  // answers, and deletes it takeLaterMs later
    };
    Order order = orderOfThisRun();
    int takeLaterMs = takeLaterOfThisRun();   // by default longer than a poll of a one-card exchange
    static Order orderOfThisRun();
    static int takeLaterOfThisRun();

    // How it behaves.
    int scanEveryMs = 100;      // looks for a request this often, and not right after answering
    int answerAfterMs = 0;      // from taking a request to answering: slow or late
    bool silent = false;        // takes requests and never answers
    bool leaveRequest = false;  // never takes a request
    std::optional<QString> statusLine;  // answers with this status line instead
    int takenOffset = 0;        // added to field 1 (wrong counts)
    int writtenOffset = 0;      // added to field 2
    QStringList extraOutput;    // further lines after the answer (not card records)
    QByteArray lineEnd = "\r\n";
    bool finalLineEnd = true;
    bool writeOutput = true;    // false: the status names lines that never come

    // What the terminals hold: card records by chip, in the order they came.
    QStringList chips;
    QMap<QString, QString> cards;
    QString week1, week2;  // dates of "W11" and "W21"
    bool running = false;
    int clears = 0;        // "C" lines seen

    // Every request taken: its bytes and its lines.
    QList<QByteArray> rawRequests;
    QList<QStringList> requests;

    // A diner marks a day at a terminal: day character of window position 1..14.
    void setDay(const QString &chip, int position, QChar day);
    QString days(const QString &chip) const;

    QString path(const QString &name) const;

private:
    void tick();
    void read();
    void answer();
    void removeRequest();
    void store(const QString &record);
    void writeLines(const QString &name, const QStringList &lines) const;

    QString m_folder;
    QTimer m_timer;
    QDateTime m_nextScan;
    std::optional<QDateTime> m_answerAt;
    std::optional<QDateTime> m_removeAt;
    QStringList m_output;
    bool m_read = false;
    QString m_status;
};

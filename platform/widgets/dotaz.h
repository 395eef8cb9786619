#pragma once

#include "platform/base/zpravy.h"  // DotazIcon

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <stdexcept>

class QWidget;

namespace platform {

// The program's message box: caption, text, one to three buttons and an icon.
// execute() gives 1, 2 or 3 for the pressed button; closing the window gives 2.
class Dotaz {
public:
    explicit Dotaz(QString caption = QStringLiteral("Pozor"), QStringList buttons = {QStringLiteral("OK")},
                   DotazIcon icon = DotazIcon::Stop);

    QString caption;
    QString text;
    QStringList buttons;  // the first three are shown
    DotazIcon icon;
    // The button Enter presses at first. A question whose first answer destroys or
    // overwrites something makes it the harmless one.
    int defaultAnswer = 1;

    int execute(QWidget *parent = nullptr) const;
};

// Plain box with the text and one "OK" button. An empty caption is the
// application's name.
void showMessage(const QString &text, const QString &caption = QString(), QWidget *parent = nullptr);
// The same with the warning icon: a refusal, or work that was not done.
void showWarning(const QString &text, const QString &caption = QString(), QWidget *parent = nullptr);

// The application's standard error message: the error's text under the
// application's name, with the error icon.
void showError(const std::exception &error, QWidget *parent = nullptr);
void showError(const QString &text, QWidget *parent = nullptr);

// One box as the script saw it.
struct ShownBox {
    enum Kind { DotazBox, Message, Error };
    Kind kind = DotazBox;
    QString caption;
    QString text;
    QStringList buttons;
    DotazIcon icon = DotazIcon::Stop;
    int defaultAnswer = 1;
    int answer = 0;
};

// Thrown by the default failure handler of ScriptedAnswers.
class ScriptError : public std::logic_error {
public:
    explicit ScriptError(const QString &message);
};

// Answers every box from a script while it lives (tests). Boxes must come in the order expected;
// each text is checked (whole or part) and the scripted answer returned. An unexpected box, a
// text that does not fit, an answer the box cannot give or a box shown while this thread holds a
// server lock or an open transaction (unless a BoxyPodZamkem lives) goes to the failure handler
// (default: throw ScriptError) and the box counts as closed (2); a modal window opened meanwhile
// goes there too. Every box is recorded in shown().
class ScriptedAnswers {
public:
    using FailureHandler = std::function<void(const QString &)>;

    explicit ScriptedAnswers(FailureHandler onFailure = {});
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers &) = delete;
    ScriptedAnswers &operator=(const ScriptedAnswers &) = delete;

    ScriptedAnswers &expect(const QString &text, int answer = 1);
    ScriptedAnswers &expectContains(const QString &part, int answer = 1);
    const QList<ShownBox> &shown() const { return m_shown; }
    // Expectations not met yet.
    qsizetype pending() const { return m_expected.size() - m_next; }

    // Used by the boxes: the answer to a box.
    int answer(ShownBox box);
    // Used by showModal: reports the modal window opened while a lock or transaction is held.
    static void checkWindow(const QString &title);

private:
    struct Expected {
        QString text;
        bool contains;
        int answer;
    };
    void fail(const QString &message);

    FailureHandler m_onFailure;
    QList<Expected> m_expected;
    qsizetype m_next = 0;
    QList<ShownBox> m_shown;
    ScriptedAnswers *m_previous;
};

}  // namespace platform

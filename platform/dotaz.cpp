/*
 * Message boxes and questions for the clerk all go through showBox, which returns the 1-based
 * number of the button pressed. While a ScriptedAnswers object is active, no box is shown. The
 * script checks each box against the next expected text and returns the scripted answer, reporting
 * mismatches through its handler or as a ScriptError. Scripts nest: each remembers the script
 * active before it and restores it when destroyed.
 */
#include "platform/dotaz.h"

#include "platform/zamky.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>

namespace platform {

namespace {

ScriptedAnswers *&activeScript()
{
    // One pointer for the whole process, not per thread.
    static ScriptedAnswers *script = nullptr;
    return script;
}

QString applicationTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Obedar") : name;
}

// A lone CR breaks the line in the system's boxes.
QString displayText(QString text)
{
    // CRLF goes first, so it becomes one break rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QStyle::StandardPixmap pixmapOf(DotazIcon icon)
{
    switch (icon) {
    case DotazIcon::Stop: return QStyle::SP_MessageBoxCritical;
    case DotazIcon::Warning: return QStyle::SP_MessageBoxWarning;
    case DotazIcon::Info: return QStyle::SP_MessageBoxInformation;
    case DotazIcon::Question: return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxCritical;
}

int showBox(ShownBox box, QWidget *parent)
{
    if (activeScript())
        return activeScript()->answer(std::move(box));

    QDialog dialog(parent);
    dialog.setWindowTitle(box.caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *row = new QHBoxLayout;
    // Plain messages show no icon; questions and errors do.
    if (box.kind != ShownBox::Message) {
        auto *icon = new QLabel(&dialog);
        icon->setPixmap(dialog.style()->standardIcon(pixmapOf(box.icon)).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
    }
    auto *label = new QLabel(displayText(box.text), &dialog);
    // Plain text, so a "<" in the message is not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < box.buttons.size(); ++i) {
        auto *button = new QPushButton(box.buttons[i], &dialog);
        if (i == 0)
            button->setDefault(true);
        // done(i + 1) makes the first button 1. exec returns 0 when the box is closed or escaped.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(i + 1); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const int result = dialog.exec();
    // A closed box answers 2, the same as the second button. A question with "Ano" and "Ne"
    // therefore reads closing as "Ne".
    return result >= 1 && result <= box.buttons.size() ? result : 2;  // closed: 2
}

}  // namespace

Dotaz::Dotaz(QString caption, QStringList buttons, DotazIcon icon)
    : caption(std::move(caption)), buttons(std::move(buttons)), icon(icon)
{
}

int Dotaz::execute(QWidget *parent) const
{
    // At most three buttons are shown; with none, a single "OK" is shown.
    QStringList shown = buttons.mid(0, 3);
    if (shown.isEmpty())
        shown << QStringLiteral("OK");
    return showBox({ShownBox::DotazBox, caption, text, shown, icon}, parent);
}

void showMessage(const QString &text, const QString &caption, QWidget *parent)
{
    showBox({ShownBox::Message, caption.isEmpty() ? applicationTitle() : caption, text, {QStringLiteral("OK")},
             DotazIcon::Info},
            parent);
}

void showError(const QString &text, QWidget *parent)
{
    showBox({ShownBox::Error, applicationTitle(), text, {QStringLiteral("OK")}, DotazIcon::Stop}, parent);
}

void showError(const std::exception &error, QWidget *parent)
{
    showError(QString::fromUtf8(error.what()), parent);
}

ScriptError::ScriptError(const QString &message) : std::logic_error(message.toStdString()) {}

ScriptedAnswers::ScriptedAnswers(FailureHandler onFailure)
    : onFailure_(std::move(onFailure)), previous_(activeScript())
{
    activeScript() = this;
}

ScriptedAnswers::~ScriptedAnswers()
{
    activeScript() = previous_;
    // Unshown expectations are reported rather than thrown, through the handler if set, else on
    // stderr.
    if (pending() == 0)
        return;
    const QString message =
        QStringLiteral("%1 expected box(es) never shown, first: \"%2\"").arg(pending()).arg(expected_[next_].text);
    if (onFailure_)
        onFailure_(message);
    else
        std::fprintf(stderr, "ScriptedAnswers: %s\n", qPrintable(message));
}

ScriptedAnswers &ScriptedAnswers::expect(const QString &text, int answer)
{
    expected_.append({text, false, answer});
    return *this;
}

ScriptedAnswers &ScriptedAnswers::expectContains(const QString &part, int answer)
{
    expected_.append({part, true, answer});
    return *this;
}

ScriptedAnswers &ScriptedAnswers::refuseUnderLock()
{
    refuseUnderLock_ = true;
    return *this;
}

int ScriptedAnswers::answer(ShownBox box)
{
    // Starts as 2, the answer a closed box gives, so every failure path returns that.
    box.answer = 2;
    // Counts the process's held server locks, so this catches boxes shown while any connection
    // holds one.
    if (refuseUnderLock_ && drzeneZamky() > 0)
        fail(QStringLiteral("box \"%1\" shown while a server lock is held").arg(box.text));
    if (next_ >= expected_.size()) {
        shown_.append(box);
        fail(QStringLiteral("unexpected box: \"%1\"").arg(box.text));
        // Reached when the handler returns instead of throwing. The box is recorded and answered
        // as closed.
        return box.answer;
    }
    // The expectation is used up even when the box does not fit, so later boxes are checked
    // against the following ones.
    const Expected &want = expected_[next_++];
    const bool fits = want.contains ? box.text.contains(want.text) : box.text == want.text;
    // 2 is always allowed, even on a one-button box, because it is what closing the box gives.
    const bool answerable = want.answer >= 1 && (want.answer <= box.buttons.size() || want.answer == 2);
    if (fits && answerable)
        box.answer = want.answer;
    shown_.append(box);
    if (!fits)
        fail(QStringLiteral("box \"%1\" shown where \"%2\" was expected").arg(box.text, want.text));
    else if (!answerable)
        fail(QStringLiteral("box \"%1\" has no answer %2").arg(box.text).arg(want.answer));
    return box.answer;
}

void ScriptedAnswers::fail(const QString &message)
{
    if (onFailure_)
        onFailure_(message);
    else
        throw ScriptError(message);
}

}  // namespace platform

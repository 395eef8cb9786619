/*
 * Shows the program's message boxes as dialogs built by hand. While a ScriptedAnswers object
 * lives, each box goes to that object instead and nothing is shown. Dotaz::execute and the
 * showMessage, showWarning and showError functions each pack their arguments into a ShownBox and
 * pass it to showBox, which gives the 1-based number of the pressed button. ScriptedAnswers
 * objects stack: each constructor makes itself the active script and keeps the one before, and the
 * destructor puts that one back, so they must end in reverse order of creation. answer() uses up
 * the expectations in order, records each box and sends every mismatch to fail(). The destructor
 * reports expectations that were never met.
 */
#include "platform/widgets/dotaz.h"

#include "platform/base/zamky.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// A function-local static, so the active script is one process-wide slot that stays null while no
// script lives. It is returned by reference so the ScriptedAnswers constructor and destructor can
// set it.
ScriptedAnswers *&activeScript()
{
    static ScriptedAnswers *script = nullptr;
    return script;
}

QString applicationTitle()
{
    // The caption of boxes given none; a fixed name stands in when no display name is set.
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Obedar") : name;
}

// A lone CR breaks the line in the system's boxes.
QString displayText(QString text)
{
    // Order matters: CRLF pairs are turned into one LF first. Replacing lone CRs first would make
    // each "\r\n" two line breaks. For example, "a\r\nb\rc" becomes "a\nb\nc".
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
    // Reached only for a value outside the cases listed in the switch.
    return QStyle::SP_MessageBoxCritical;
}

// The free area of the screen the box opens on: its owner's, else the primary one.
QRect freeArea(const QWidget *parent)
{
    const QScreen *screen = parent ? parent->window()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A fixed rectangle is used when not even a primary screen is reported.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The dialog is on the stack and every widget below is parented to it, so all of them are deleted
// when this function returns.
int showBox(ShownBox box, QWidget *parent)
{
    // With a script active no window is made, and the script's answer is the result.
    if (activeScript())
        return activeScript()->answer(std::move(box));

    QDialog dialog(parent);
    dialog.setWindowTitle(box.caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *row = new QHBoxLayout;
    // A plain message has no icon; a warning always has its own.
    if (box.kind != ShownBox::Message || box.icon == DotazIcon::Warning) {
        auto *icon = new QLabel(&dialog);
        // The name lets findChild look the icon label up.
        icon->setObjectName(QStringLiteral("ikona"));
        icon->setPixmap(dialog.style()->standardIcon(pixmapOf(box.icon)).pixmap(32, 32));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
    }
    const QString text = displayText(box.text);
    auto *label = new QLabel(text, &dialog);
    // Plain text, so a message containing "<" is never taken as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    // The row goes in now but gets the label or a scroll area only later, once the width is known.
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Keeps the default inside the buttons; with two buttons, 0 becomes 1 and 5 becomes 2. Every
    // caller here passes at least one button, which std::clamp needs so its upper bound is not
    // below 1.
    const int defaultAnswer = std::clamp(box.defaultAnswer, 1, int(box.buttons.size()));
    for (int i = 0; i < box.buttons.size(); ++i) {
        auto *button = new QPushButton(box.buttons[i], &dialog);
        if (i + 1 == defaultAnswer) {
            button->setDefault(true);
            button->setFocus();
        }
        // Button i ends the dialog with i + 1, so the first button gives 1. Capturing the dialog
        // by reference holds because the buttons die with it.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(i + 1); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Lines as written up to a readable width, wrapped beyond it; the box no wider than
    // the screen, wide enough for its title, and a text too tall for the screen scrolls.
    const QRect free = freeArea(parent);
    const QFontMetrics fm = label->fontMetrics();
    const int beside = 70;   // icon, spacing and margins beside the text
    // widest is 80 average characters, at least 200 px. most caps that by the free width and never
    // drops below 100. With 7 px characters on a 1920 px screen, widest is 560 and most is
    // min(560, 1790) = 560.
    const int widest = std::max(fm.averageCharWidth() * 80, 200);
    const int most = std::max(std::min(widest, free.width() - beside - 60), 100);
    int natural = 0;
    int word = 0;   // a line breaks between words only: a long path stays whole
    for (const QString &line : text.split(u'\n')) {
        // natural is the widest written line, plus 1 px.
        natural = std::max(natural, fm.horizontalAdvance(line) + 1);
        // word is the widest single word, which sets a lower bound on the width because a word is
        // never broken.
        for (const QString &w : line.split(u' '))
            word = std::max(word, fm.horizontalAdvance(w) + 1);
    }
    // The title bar holds the window's icon, the title (in a system font often larger and bold
    // than the box's) and the window's own buttons.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    // pointSizeF() is not above 0 when the font is sized in pixels, so whichever size is set is
    // scaled by 5/4.
    if (titleFont.pointSizeF() > 0)
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    else
        titleFont.setPixelSize(titleFont.pixelSize() * 5 / 4);
    const int title = QFontMetrics(titleFont).horizontalAdvance(box.caption) + 160;
    // Example: natural 300, most 560, title 400 (so title - beside = 330), word 120 gives max(300,
    // 330, 120) = 330, still under the screen cap. A 2000 px line gives min(2000, 560) = 560. A
    // word wider than most wins over most, but never over the screen cap.
    const int width = std::min(std::max({std::min(natural, most), title - beside, word}), free.width() - beside - 60);
    // At least 100 px, even on a very small screen.
    const int tallest = std::max(free.height() - 200, 100);
    // With word wrap on, heightForWidth gives the wrapped height at that width.
    if (label->heightForWidth(width) > tallest) {
        auto *scroll = new QScrollArea(&dialog);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(label);
        // The label gets its whole wrapped height, so the scroll area scrolls over it vertically
        // only.
        label->setFixedSize(width, label->heightForWidth(width));
        // The scroll bar's width is added so it does not cover the text.
        scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width(), tallest);
        row->addWidget(scroll, 1);
    } else {
        label->setFixedWidth(width);
        row->addWidget(label, 1);
    }

    const int result = dialog.exec();
    // Any result outside 1..count, such as the 0 from closing the window, becomes 2.
    return result >= 1 && result <= box.buttons.size() ? result : 2;  // closed: 2
}

}  // namespace

Dotaz::Dotaz(QString caption, QStringList buttons, DotazIcon icon)
    : caption(std::move(caption)), buttons(std::move(buttons)), icon(icon)
{
}

int Dotaz::execute(QWidget *parent) const
{
    // Only the first three buttons are shown. An empty list gets one "OK", so showBox never sees
    // an empty list.
    QStringList shown = buttons.mid(0, 3);
    if (shown.isEmpty())
        shown << QStringLiteral("OK");
    // defaultAnswer is passed through unchecked; showBox clamps it.
    return showBox({ShownBox::DotazBox, caption, text, shown, icon, defaultAnswer}, parent);
}

void showMessage(const QString &text, const QString &caption, QWidget *parent)
{
    // The Info icon goes with it, but a Message with Info is drawn without an icon.
    showBox({ShownBox::Message, caption.isEmpty() ? applicationTitle() : caption, text, {QStringLiteral("OK")},
             DotazIcon::Info},
            parent);
}

void showWarning(const QString &text, const QString &caption, QWidget *parent)
{
    // A Message with the Warning icon is the one Message kind that shows its icon.
    showBox({ShownBox::Message, caption.isEmpty() ? applicationTitle() : caption, text, {QStringLiteral("OK")},
             DotazIcon::Warning},
            parent);
}

void showError(const QString &text, QWidget *parent)
{
    // Always under the application's title, whatever window the error came from.
    showBox({ShownBox::Error, applicationTitle(), text, {QStringLiteral("OK")}, DotazIcon::Stop}, parent);
}

void showError(const std::exception &error, QWidget *parent)
{
    // The exception's text is read as UTF-8.
    showError(QString::fromUtf8(error.what()), parent);
}

// std::logic_error keeps the message as the UTF-8 bytes from toStdString.
ScriptError::ScriptError(const QString &message) : std::logic_error(message.toStdString()) {}

// Every script refuses a box under a lock unless a BoxyPodZamkem lives.
ScriptedAnswers::ScriptedAnswers(FailureHandler onFailure)
    : m_onFailure(std::move(onFailure)), m_previous(activeScript())
{
    // m_previous was taken in the initializer list before this overwrite, so the earlier script
    // comes back in the destructor.
    activeScript() = this;
}

ScriptedAnswers::~ScriptedAnswers()
{
    // Restored first, so reporting below runs with the previous script active.
    activeScript() = m_previous;
    // Without a handler, leftovers are printed to stderr instead of thrown: a throwing destructor,
    // noexcept by default, would end the program.
    if (pending() == 0)
        return;
    const QString message =
        QStringLiteral("%1 expected box(es) never shown, first: \"%2\"").arg(pending()).arg(m_expected[m_next].text);
    if (m_onFailure)
        m_onFailure(message);
    else
        std::fprintf(stderr, "ScriptedAnswers: %s\n", qPrintable(message));
}

ScriptedAnswers &ScriptedAnswers::expect(const QString &text, int answer)
{
    // The whole text must match exactly. Returning *this lets expectations be chained.
    m_expected.append({text, false, answer});
    return *this;
}

ScriptedAnswers &ScriptedAnswers::expectContains(const QString &part, int answer)
{
    // A substring match.
    m_expected.append({part, true, answer});
    return *this;
}


int ScriptedAnswers::answer(ShownBox box)
{
    // Starts at 2, so every failure path returns the answer of a closed box.
    box.answer = 2;
    // Checked before an expectation is used up. With the default handler this throws, so the box
    // is neither recorded nor counted.
    if (const QString drzi = QString::fromLatin1(coDrziVlakno()); !drzi.isEmpty() && !BoxyPodZamkem::povoleny())
        fail(QStringLiteral("box \"%1\" shown while %2 is held").arg(box.text, drzi));
    // A box past the last expectation is still recorded before failing.
    if (m_next >= m_expected.size()) {
        m_shown.append(box);
        fail(QStringLiteral("unexpected box: \"%1\"").arg(box.text));
        return box.answer;
    }
    // The expectation is used up even when it does not fit, so the next box is compared with the
    // one after it.
    const Expected &want = m_expected[m_next++];
    const bool fits = want.contains ? box.text.contains(want.text) : box.text == want.text;
    // The answer must name a shown button, or be 2, which is always allowed. With one button, 2 is
    // accepted and 3 is not.
    const bool answerable = want.answer >= 1 && (want.answer <= box.buttons.size() || want.answer == 2);
    if (fits && answerable)
        box.answer = want.answer;
    // Recorded with the answer actually returned.
    m_shown.append(box);
    if (!fits)
        fail(QStringLiteral("box \"%1\" shown where \"%2\" was expected").arg(box.text, want.text));
    else if (!answerable)
        fail(QStringLiteral("box \"%1\" has no answer %2").arg(box.text).arg(want.answer));
    return box.answer;
}

void ScriptedAnswers::checkWindow(const QString &title)
{
    const QString drzi = QString::fromLatin1(coDrziVlakno());
    // Static, so it reports through whichever script is active; with none, nothing happens.
    if (activeScript() && !drzi.isEmpty() && !BoxyPodZamkem::povoleny())
        activeScript()->fail(QStringLiteral("modal window \"%1\" opened while %2 is held").arg(title, drzi));
}

void ScriptedAnswers::fail(const QString &message)
{
    if (m_onFailure)
        m_onFailure(message);
    else
        throw ScriptError(message);
}

}  // namespace platform

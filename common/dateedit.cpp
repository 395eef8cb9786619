/*
 * Implements the date field. Text typed by the clerk is read into a date by core::ctenyDatum, with
 * today passed as the reference, and take() is the one place where the shown text and m_date are
 * brought together and dateChanged is emitted. check() runs on Enter and when the focus leaves;
 * when it fails it shows a message box, and m_checking stops the focus changes the box causes from
 * checking again. A failed leave by mouse creates a short-lived ClickStop, so the click that moved
 * the focus does nothing. The calendar popup is created on the first open and reused, and a day
 * picked in it also goes through take().
 */
#include "common/dateedit.h"

#include "common/core/texthelpers.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace common {

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    // A trailing arrow action inside the edit opens the same calendar as F4.
    QAction *open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("calendar"));
    open->setToolTip(QStringLiteral("Kalendář (F4)"));
    connect(open, &QAction::triggered, this, &DateEdit::openCalendar);
}

void DateEdit::setDisplayFormat(const QString &format)
{
    m_format = format;
    // updateGeometry makes layouts ask minimumSizeHint again, because the widest date depends on
    // the format; with no valid date the text is left as it is.
    updateGeometry();
    if (m_date.isValid())
        setText(m_date.toString(m_format));
}

QSize DateEdit::minimumSizeHint() const
{
    // The line edit's own minimum holds one widest character; a date holds the widest date.
    QSize size = QLineEdit::minimumSizeHint();
    const QFontMetrics fm = fontMetrics();
    // A date with a two-digit day and a two-digit month in the display format, plus one digit of
    // slack. The base hint already counts one maxWidth character, so only the excess is added, and
    // never a negative amount.
    const int date = fm.horizontalAdvance(QDate(2026, 12, 28).toString(m_format)) + fm.horizontalAdvance(QLatin1Char('0'));
    size.rwidth() += qMax(0, date - fm.maxWidth());
    return size;
}

void DateEdit::setDate(const QDate &date) { take(date.isValid() ? date : QDate()); }

QDate DateEdit::date() const
{
    return core::ctenyDatum(text(), platform::Clock::today()).value_or(QDate());
}

void DateEdit::take(const QDate &date)
{
    // The text is rewritten to the display format even when the date is unchanged, so a typed
    // "150319" is shown in full on leaving.
    const QString shown = date.isValid() ? date.toString(m_format) : QString();
    if (text() != shown)
        setText(shown);
    // The signal fires only when the date differs, which includes going from a date to null and
    // back.
    if (date == m_date)
        return;
    m_date = date;
    emit dateChanged(date);
}

bool DateEdit::check()
{
    // date() and check() both read the text itself rather than m_date, so what was just typed
    // counts before any leave.
    const std::optional<QDate> typed = core::ctenyDatum(text(), platform::Clock::today());
    if (typed) {
        take(*typed);
        return true;
    }
    // A nested call, made while the message box is open, returns false without showing a second
    // box.
    if (m_checking)
        return false;
    m_checking = true;
    platform::Dotaz box;
    box.text = QStringLiteral("„%1“ není platné datum. Napište ho například jako 15.3.2019 nebo 150319, "
                              "nebo pole vymažte.")
                   .arg(text().trimmed());
    box.execute(this);
    // The focus comes back with the text selected so the clerk can retype. m_checking is cleared
    // only afterwards, so the focus moves the box caused are ignored.
    setFocus(Qt::OtherFocusReason);
    selectAll();
    m_checking = false;
    return false;
}

namespace {

// Eats the mouse press that is on its way to the widget clicked: the focus did not leave, so
// neither does the click act (a button's work would run on a date that is none).
class ClickStop : public QObject {
public:
    explicit ClickStop(QObject *parent) : QObject(parent)
    {
        // The filter is installed on the whole application because the press goes to another
        // widget. Its deletion is posted at once, so a press that never comes leaves no filter
        // behind.
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });   // the press comes at once or not at all
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        // Only the first press or double click is eaten. The filter removes itself, so later
        // clicks pass even before deleteLater runs.
        qApp->removeEventFilter(this);
        return true;
    }
};

}  // namespace

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window taking the focus (a box, the calendar, the window left) is no leaving.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason || m_checking
        || (m_calendar && m_calendar->isVisible()))
        return;
    // On a good date the field reports that the clerk left it. On a bad date after a mouse click,
    // the click that took the focus is eaten; with Tab, check() has already put the focus back.
    if (check())
        emit exited();
    else if (event->reason() == Qt::MouseFocusReason)
        new ClickStop(this);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        openCalendar();
        return;
    }
    // A bad date on Enter is accepted here so the key goes no further, for example to a default
    // button; a good date passes to QLineEdit as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !check()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::openCalendar()
{
    if (!m_calendar) {
        // The calendar is created with this widget as parent and the Popup flag, so it is a window
        // of its own; while it is visible, focusOutEvent does not check.
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("kalendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setLocale(QLocale(QLocale::Czech, QLocale::Czechia));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        // Both activated (Enter or a double click) and clicked pick a day: the popup is hidden,
        // the date is taken and the focus goes back to the field.
        const auto pick = [this](const QDate &date) {
            m_calendar->hide();
            take(date);
            setFocus(Qt::OtherFocusReason);
        };
        connect(m_calendar, &QCalendarWidget::activated, this, pick);
        connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    }
    // Opens on the typed date when the text reads as one, otherwise on today.
    const QDate shown = date();
    m_calendar->setSelectedDate(shown.isValid() ? shown : platform::Clock::today());
    m_calendar->adjustSize();
    QRect place(mapToGlobal(rect().bottomLeft()), m_calendar->sizeHint());
    if (const QScreen *s = screen()) {
        const QRect free = s->availableGeometry();
        // The popup goes below the field. If it would run past the bottom of the screen it goes
        // above the field instead; then it is kept within the screen's left and right edges and
        // not above its top.
        if (place.bottom() > free.bottom())
            place.moveBottom(mapToGlobal(rect().topLeft()).y() - 1);
        place.moveLeft(qBound(free.left(), place.left(), free.right() - place.width() + 1));
        place.moveTop(qMax(place.top(), free.top()));
    }
    m_calendar->setGeometry(place);
    m_calendar->show();
    // PopupFocusReason is one of the reasons focusOutEvent ignores, so moving into the calendar
    // does not check the field.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

}  // namespace common

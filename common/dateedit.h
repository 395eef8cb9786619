#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace common {

// The program's date field. Empty is a value of its own (a NULL date); the clerk types
// "15.3.2019", "15.03.2019" or "150319", and on leaving the field the text becomes the
// date in the display format. Text that is no date is refused with a message and the
// focus stays. F4, Alt+Down or the button opens a Czech calendar on the shown date or today.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // Invalid: empty.
    void setDate(const QDate &date);
    // The date the text holds; invalid when it is empty or no date.
    QDate date() const;
    bool isEmpty() const { return text().trimmed().isEmpty(); }

    void setDisplayFormat(const QString &format);

    // Takes the typed text; false (after the message, with the focus kept) when it is no date.
    bool check();

    // The calendar: open while shown (tests look at it).
    void openCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

    // Never narrower than a whole date of the display format beside the calendar button.
    QSize minimumSizeHint() const override;

signals:
    void dateChanged(const QDate &date);
    // The clerk left the field with a date or empty.
    void exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void take(const QDate &date);

    QString m_format = QStringLiteral("d.M.yyyy");
    QDate m_date;
    QCalendarWidget *m_calendar = nullptr;
    bool m_checking = false;
};

}  // namespace common

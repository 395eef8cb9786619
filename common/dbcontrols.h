#pragma once

#include "common/dateedit.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QValidator;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace db {
class Query;
}

namespace common {

// What a bound edit holds: text, a whole number, or an amount shown with the decimal comma.
enum class FieldKind { Text, Integer, Amount };

// Lets through what an amount may be typed as: "-12", "12,5", "12.50".
QValidator *amountValidator(QObject *parent);

// What an empty amount edit means once the clerk leaves it: nothing, or 0,00.
enum class PrazdnaCastka { Prazdna, Nula };
// An amount edit shows what it holds as an amount once the clerk leaves it: "570" becomes
// "570,00" ("1 570,00" with grouped thousands). Text that is no amount stays as typed for
// the check that names it.
void ukazujCastku(QLineEdit *edit, PrazdnaCastka prazdna = PrazdnaCastka::Prazdna, bool seskupit = false);

// Binds edit controls to the fields of one query's current row, as data-aware controls:
// load() shows the row, and a change by the clerk puts the row into editing and writes the
// field. Nothing is posted here. Failures go to the application's error message.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(db::Query &query, QObject *parent = nullptr);

    db::Query &query() const { return m_query; }

    // maxLength 0: a text takes what its column holds.
    void lineEdit(QLineEdit *edit, const QString &field, FieldKind kind = FieldKind::Text, int maxLength = 0);
    // Ticked when the field holds on; writes on or off.
    void checkBox(QCheckBox *box, const QString &field, const QString &on, const QString &off);
    void spinBox(QSpinBox *spin, const QString &field);
    // The item's index is the stored number.
    void comboIndex(QComboBox *combo, const QString &field);
    void dateEdit(DateEdit *edit, const QString &field);

    // Shows the current row (empty controls when the query is closed or has no row).
    void load();
    // Puts the row into editing when it is not yet (a new row stays inserted).
    void startEditing();

private:
    void write(const std::function<void()> &change);
    bool hasRow() const;

    db::Query &m_query;
    QList<std::function<void()>> m_shows;   // one per control: shows its field
    bool m_loading = false;
};

}  // namespace common

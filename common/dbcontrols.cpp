/*
 * Binds widgets to the fields of a db::Query row. Each bind call adds a show lambda to m_shows,
 * which load() runs, and connects the widget's change signal to write(); write() puts the row into
 * editing and applies the change. m_loading is set while load() runs, so the signals that the show
 * lambdas cause do not write the shown values back. Amount edits also get a validator and, through
 * ukazujCastku, a new format when editing finishes.
 */
#include "common/dbcontrols.h"

#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/money.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace common {

QValidator *amountValidator(QObject *parent)
{
    // An optional minus, any digits, then optionally a dot or comma with up to two decimals. The
    // empty text, "-" and "12," all match, so typing is never blocked halfway.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*([.,]\\d{0,2})?")), parent);
}

void ukazujCastku(QLineEdit *edit, PrazdnaCastka prazdna, bool seskupit)
{
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, prazdna, seskupit] {
        QString text = edit->text();
        // Spaces and no-break spaces are removed first, so a grouped "1 570,00" reads back as an
        // amount.
        text.remove(QChar(0xA0)).remove(QLatin1Char(' '));
        std::optional<platform::Money> castka;
        // Empty text becomes zero only under PrazdnaCastka::Nula; under Prazdna it stays empty.
        if (text.isEmpty())
            castka = prazdna == PrazdnaCastka::Nula ? std::optional(platform::Money()) : std::nullopt;
        else
            castka = platform::Money::parseExact(text);
        // When parseExact finds no amount, the text stays untouched.
        if (castka)
            edit->setText(seskupit ? castka->toDisplay() : castka->toText());
    });
}

FieldBinder::FieldBinder(db::Query &query, QObject *parent) : QObject(parent), m_query(query) {}

// Editing and inserting always have a row. Browsing has one only when recNo is not negative, and
// any other state counts as no row.
bool FieldBinder::hasRow() const
{
    const auto state = m_query.state();
    return state == db::Query::State::Edit || state == db::Query::State::Insert
        || (state == db::Query::State::Browse && m_query.recNo() >= 0);
}

void FieldBinder::startEditing()
{
    // Only a browsed row is put into edit; an inserted row stays in Insert.
    if (m_query.state() == db::Query::State::Browse)
        m_query.edit();
}

void FieldBinder::write(const std::function<void()> &change)
{
    // Skipped during load(). Otherwise an error from entering edit or setting the field is shown,
    // not passed on, and the widget keeps the clerk's value.
    if (m_loading)
        return;
    try {
        startEditing();
        change();
    } catch (const std::exception &e) {
        platform::showError(e);
    }
}

void FieldBinder::load()
{
    // The shows run in the order the controls were bound.
    m_loading = true;
    for (const auto &show : std::as_const(m_shows))
        show();
    m_loading = false;
}

void FieldBinder::lineEdit(QLineEdit *edit, const QString &field, FieldKind kind, int maxLength)
{
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // Integer edits take an optional minus and digits only.
    if (kind == FieldKind::Integer)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), edit));
    else if (kind == FieldKind::Amount) {
        edit->setValidator(amountValidator(edit));
        ukazujCastku(edit);
    }
    // The column's length is read from the active query at each load, and only for text edits
    // without a limit of their own.
    m_shows.append([this, edit, field, kind, maxLength] {
        // Without a limit of its own a text takes no more than its column holds.
        if (kind == FieldKind::Text && maxLength <= 0 && m_query.isActive() && m_query.field(field).maxLength() > 0)
            edit->setMaxLength(m_query.field(field).maxLength());
        QString text;
        // No row or a null field shows empty. Amounts use toText, the plain form without grouping.
        if (hasRow() && !m_query.field(field).isNull()) {
            db::Field f = m_query.field(field);
            if (kind == FieldKind::Amount)
                text = f.asMoney().toText();
            else if (kind == FieldKind::Integer)
                text = QString::number(f.asInteger());
            else
                text = f.asString();
        }
        edit->setText(text);
    });
    // textEdited fires only for the clerk's typing, not for setText in load, so each keystroke is
    // written to the field.
    connect(edit, &QLineEdit::textEdited, this, [this, field, kind](const QString &text) {
        write([&] {
            db::Field f = m_query.field(field);
            if (kind == FieldKind::Text)
                f.setString(text);
            else if (kind == FieldKind::Integer)
                f.setInteger(text.toLongLong());   // empty and "-" store 0
            else
                f.setMoney(platform::Money::parse(text).value_or(platform::Money()));
        });
    });
}

void FieldBinder::checkBox(QCheckBox *box, const QString &field, const QString &on, const QString &off)
{
    m_shows.append([this, box, field, on] {
        // Ticked only when the field equals on, trimmed; off or any other value shows unticked.
        box->setChecked(hasRow() && m_query.field(field).asString() == on.trimmed());
    });
    // The change is written untrimmed, as on or off.
    connect(box, &QCheckBox::toggled, this, [this, field, on, off](bool checked) {
        write([&] { m_query.field(field).setString(checked ? on : off); });
    });
}

void FieldBinder::spinBox(QSpinBox *spin, const QString &field)
{
    m_shows.append([this, spin, field] {
        // With no row the spin box shows its minimum. The valueChanged that setValue causes is
        // stopped in write() by m_loading.
        spin->setValue(hasRow() ? int(m_query.field(field).asInteger()) : spin->minimum());
    });
    connect(spin, &QSpinBox::valueChanged, this, [this, field](int value) {
        write([&] { m_query.field(field).setInteger(value); });
    });
}

void FieldBinder::comboIndex(QComboBox *combo, const QString &field)
{
    m_shows.append([this, combo, field] {
        // Index -1 clears the combo when there is no row.
        combo->setCurrentIndex(hasRow() ? int(m_query.field(field).asInteger()) : -1);
    });
    connect(combo, &QComboBox::currentIndexChanged, this, [this, field](int index) {
        // A cleared combo (index -1) is never written.
        if (index >= 0)
            write([&] { m_query.field(field).setInteger(index); });
    });
}

void FieldBinder::dateEdit(DateEdit *edit, const QString &field)
{
    m_shows.append([this, edit, field] {
        edit->setDate(hasRow() ? m_query.field(field).asDate() : QDate());
    });
    connect(edit, &DateEdit::dateChanged, this, [this, field](const QDate &date) {
        write([&] { m_query.field(field).setDate(date); });
    });
    // A date typed in full counts before the field is left (a shortcut may save at once).
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field] {
        // Only empty text, or text that already reads as a date, is written; a date typed partway
        // waits. dateChanged writes again when the field is left.
        if (edit->isEmpty() || edit->date().isValid())
            write([&] { m_query.field(field).setDate(edit->date()); });
    });
}

}  // namespace common

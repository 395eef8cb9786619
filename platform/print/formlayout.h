#pragma once

#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include <QString>
#include <QStringList>

namespace platform {

// A field's text as it fits its box: the font steps down by half points to kFieldFloor (the floor
// itself tried last), and what is still too wide is cut after its last whole word that fits
// (inside a word only when the first one does not fit). A number (an amount, a count, a date, a
// symbol) is never cut: one still too wide at the floor is returned whole with fits false. Nor is
// a figure among a text's words (a house number, a postcode: figurePieces) dropped or split: the
// text wraps into the lines that the free height below the field's top holds (room), from the
// largest size whose lines take every figure whole; with no such size fits is false, and tooWide
// names the number or figure wider than the box even at the floor (empty: the room is short).
struct FittedField {
    static constexpr double kFieldFloor = 6;   // points
    QString text;
    QStringList below;   // the wrapped lines under the first
    double size = 0;
    bool fits = true;
    QString tooWide;
};
FittedField fitField(const QString &text, double size, bool mono, double width, bool number = false, double room = 0);

// A pre-printed form: one page of the template's size per row, each field at its x/y moved by
// the offset, kept to its box (a field without a width to the paper's right edge). A number too
// wide for its box refuses the print, naming the field.
PrintLayout layoutForms(const ReportTemplate &t, const ReportData &data, const QStringList &parameters);

// Fields of a pre-printed form that cannot print as placed, measured with the print's fonts: a
// field that leaves its page with its text's height (the offset added), or one of an amount, a
// count or a date too narrow for the widest such value (99 999,99, 9999, 30.12.2026) even in the
// smallest font, as is a text field of a variable symbol (VS, 9999999999), a postcode (PSC,
// 123 45) or an account (UCET, 000019-2000145399/0800): numbers are never cut.
QList<TemplateProblem> formFieldProblems(const ReportTemplate &t);

// Text fields of a form too narrow for the widest figure this print puts in them (a parameter's
// value, the rows' values: a number whole, a figure among a text's words) even in the smallest
// font, one problem a line ("Šablona sestavy, řádek 4: ..."); those judged by their names
// already are not repeated.
QStringList reportNarrowFields(const ReportTemplate &t, const ReportData &data, const QStringList &parameters);

}  // namespace platform

#pragma once

#include "platform/reportlayout.h"
#include "platform/reporttemplate.h"

#include <QString>
#include <QStringList>

namespace platform {

// A field's text as it fits its box: the font steps down by half points to kFieldFloor, and what
// is still too wide is cut after its last whole word that fits (inside a word only when the
// first one does not fit).
struct FittedField {
    static constexpr double kFieldFloor = 6;   // points
    QString text;
    double size = 0;
};
FittedField fitField(const QString &text, double size, bool mono, double width);

// A pre-printed form: one page of the template's size per row, each field at its x/y moved by
// the offset, kept to its box (a field without a width to the paper's right edge).
PrintLayout layoutForms(const ReportTemplate &t, const ReportData &data, const QStringList &parameters);

}  // namespace platform

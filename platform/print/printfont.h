#pragma once

#include "platform/print/reporttemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace platform {

// The fonts of a print and their metrics at the layout's resolution (1/1200 inch), each made once
// per thread.
QFont printFont(double size, bool bold = false, bool mono = false);
QFontMetricsF printMetrics(const QFont &font);

Qt::Alignment qtAlign(ReportTemplate::Align align);

// Lines of text no wider than width in the font, as QTextLayout breaks them: between words, and
// inside a word wider than a line (a combining sequence stays whole; at least one character a
// line, so a width narrower than one character still moves on). Blanks at a line's end go. A
// figure (figurePieces: "1234/56b", "123 45") that fits a line is never broken across lines.
QStringList wrappedText(const QString &text, const QFont &font, double width);

}  // namespace platform

#pragma once

#include "platform/reporttemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace platform {

// The fonts of a print and their metrics at the layout's resolution (1/1200 inch).
QFont printFont(double size, bool bold = false, bool mono = false);
QFontMetricsF printMetrics(const QFont &font);

Qt::Alignment qtAlign(ReportTemplate::Align align);

// Pieces of a word no wider than width each, broken between characters; at least one
// character a piece, so a width narrower than one character still moves on.
QStringList brokenWord(const QString &word, const QFontMetricsF &fm, double width);

// Lines of text no wider than width, broken between words; a word wider than a line breaks
// inside itself.
QStringList wrappedText(const QString &text, const QFontMetricsF &fm, double width);

}  // namespace platform

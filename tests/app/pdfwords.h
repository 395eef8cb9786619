/*
 * Turns a rendered PDF into data a test can query. readPdf runs pdftotext -bbox to get each word
 * with its box, groups the words into lines by their bottom edges, and renders each page with
 * pdftocairo to measure its widest horizontal stroke. PdfPage holds one page and answers whether a
 * text stands whole on one line, or where its first word lies. PdfPages asks the same across all
 * pages. If pdftotext yields nothing, the split finds no "<page " and the result is empty.
 */
#pragma once

// A printed PDF as a reader sees it: the words of each page with their boxes (pdftotext -bbox),
// gathered into lines, and the extent of the table's ruled lines (pdftocairo -svg). Units are
// points (1/72 inch) from the page's top left corner.

#include <QFile>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTextDocumentFragment>

#include <algorithm>

struct PdfWord {
    QRectF box;
    QString text;
};

struct PdfPage {
    double width = 0;
    double height = 0;
    QList<PdfWord> words;
    QList<QList<PdfWord>> lines;   // words of one baseline, left to right
    double tableWidth = 0;         // widest ruled horizontal line

    static QString normal(QString s) { return s.replace(QChar(0xA0), QLatin1Char(' ')).simplified(); }

    QString lineText(int i) const
    {
        QStringList w;
        for (const PdfWord &word : lines[i])
            w << word.text;
        // Words are joined with single spaces, and normal() then collapses any doubled spaces from
        // words that carried their own.
        return normal(w.join(QLatin1Char(' ')));
    }
    // Some line holds the text as whole words.
    bool hasLine(const QString &text) const
    {
        // Padding both the wanted text and each line with one space on either side keeps matches
        // on word boundaries: "12" is found in "Lipová 12 x" but not in "Lipová 123".
        const QString wanted = QLatin1Char(' ') + normal(text) + QLatin1Char(' ');
        for (int i = 0; i < lines.size(); ++i) {
            if ((QLatin1Char(' ') + lineText(i) + QLatin1Char(' ')).contains(wanted))
                return true;
        }
        return false;
    }
    // The first word of that text, or an empty box.
    QRectF find(const QString &text) const
    {
        for (const PdfWord &w : words) {
            // Only the first word of text is compared, so find("Vrchlického 12") returns the first
            // "Vrchlického" anywhere on the page, whatever follows it.
            if (normal(w.text) == normal(text).section(QLatin1Char(' '), 0, 0))
                return w.box;
        }
        // A default QRectF is null, which callers can test with isNull().
        return {};
    }
};

class PdfPages : public QList<PdfPage> {
public:
    bool hasWhole(const QString &text) const
    {
        // True as soon as one page has the text whole on a line; false when there are no pages.
        return std::any_of(begin(), end(), [&](const PdfPage &p) { return p.hasLine(text); });
    }
};

inline QString runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    // Waits at most 60 seconds, then reads whatever output exists; a tool that failed to start
    // gives an empty string.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline PdfPages readPdf(const QString &pdf)
{
    PdfPages pages;
    const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    // Splitting on "<page " leaves everything before the first page in parts[0], which the loop
    // skips. Each later part gets the prefix back so pageRe can match its attributes.
    const QStringList parts = html.split(QStringLiteral("<page "));
    for (int i = 1; i < parts.size(); ++i) {
        const QString part = QStringLiteral("<page ") + parts[i];
        PdfPage page;
        const auto pm = pageRe.match(part);
        page.width = pm.captured(1).toDouble();
        page.height = pm.captured(2).toDouble();
        for (auto it = wordRe.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            // Word text in the bbox output is HTML-escaped, so it is decoded through a text
            // fragment; "&amp;" becomes "&".
            page.words << PdfWord{box, QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText()};
        }
        QList<PdfWord> sorted = page.words;
        // After a stable sort by bottom edge, a word starts a new line when its bottom is more
        // than 1 point from the bottom of the current line's first word. Bottoms 100.0, 100.8 and
        // 101.3 give {100.0, 100.8} and {101.3}.
        std::stable_sort(sorted.begin(), sorted.end(), [](const PdfWord &a, const PdfWord &b) { return a.box.bottom() < b.box.bottom(); });
        for (const PdfWord &w : sorted) {
            if (page.lines.isEmpty() || std::abs(page.lines.last().first().box.bottom() - w.box.bottom()) > 1.0)
                page.lines << QList<PdfWord>();
            page.lines.last() << w;
        }
        // Each line is then ordered by left edge, the order lineText joins it in.
        for (auto &line : page.lines)
            std::stable_sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
        // Ruled lines: the page as SVG, each path's horizontal moves.
        QTemporaryDir dir;
        const QString svg = dir.filePath(QStringLiteral("page.svg"));
        // -f and -l with the same value render page i alone. Pages are 1-based, which matches i
        // because parts[0] is skipped.
        runTool(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), QStringLiteral("-f"), QString::number(i),
                                               QStringLiteral("-l"), QString::number(i), pdf, svg});
        QFile f(svg);
        if (f.open(QIODevice::ReadOnly)) {
            // Only paths whose style sets a stroke width count. The first value of an optional
            // matrix transform serves as the scale, and 1.0 is used without one.
            static const QRegularExpression pathRe(QStringLiteral("<path style=\"[^\"]*stroke-width[^\"]*\" d=\"([^\"]*)\"(?: transform=\"matrix\\(([\\d.-]+),)?"));
            static const QRegularExpression segmentRe(QStringLiteral("M ([\\d.-]+) ([\\d.-]+) L ([\\d.-]+) ([\\d.-]+)"));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto it = pathRe.globalMatch(text); it.hasNext();) {
                const auto path = it.next();
                const double scale = path.captured(2).isEmpty() ? 1.0 : path.captured(2).toDouble();
                for (auto seg = segmentRe.globalMatch(path.captured(1)); seg.hasNext();) {
                    const auto m = seg.next();
                    // A segment is horizontal when its two y values differ by less than 0.01. Its
                    // length times the scale can raise tableWidth: "M 10 50 L 310 50" under
                    // matrix(0.5,… gives 150.
                    if (std::abs(m.captured(2).toDouble() - m.captured(4).toDouble()) < 0.01)
                        page.tableWidth =
                            std::max(page.tableWidth, scale * std::abs(m.captured(3).toDouble() - m.captured(1).toDouble()));
                }
            }
        }
        pages << page;
    }
    return pages;
}

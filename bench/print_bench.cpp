// Print engine benchmark: the cash settlement that comes with the program over 3000 and 30 000
// generated rows, laid out and written to a PDF; the template check of a text of 2000 bad lines;
// a table of 1000 text columns by 40 rows laid out. Each case checks its own answer and prints
// one line (the settlement: the fastest of three runs).
//   print_bench [ROWS...]      default: 3000 30000
#include "platform/print/formlayout.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>

using namespace platform;

namespace {

const QDate kPrinted(2026, 12, 12);

// Diners of classes of 25, each with a month's meals and amounts in the thousands; every tenth
// name is long enough to take two lines.
ReportData settlementRows(int count)
{
    ReportData d{{"TRIDA", "MESIC", "ROK", "JMENO", "SAZBA", "POCET", "KCPOCET", "PZAL", "JR_ZALOHA", "KC", "VS"}, {}};
    d.rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int days = 10 + i % 12;
        d.rows << QStringList{QStringLiteral("%1%2").arg(1 + i / 25 % 9).arg(QChar(u'A' + i / 225)), "12", "2026",
                              QStringLiteral("Příjmení%1 Jméno%2").arg(i).arg(i % 10 ? QString() : QStringLiteral(" Druhé Třetí")), "38.00", QString::number(days),
                              QStringLiteral("%1.00").arg(38 * days), "0.00", i % 10 ? "0.00" : "1200.00",
                              QStringLiteral("%1.00").arg(38 * days + (i % 10 ? 0 : 1200)), QStringLiteral("2612%1").arg(i, 6, 10, QChar(u'0'))};
    }
    return d;
}

// The fastest of three runs, as the machine is shared.
bool settlement(int rows, const QString &folder)
{
    const ReportTemplate t = ReportTemplate::parse(*reportTemplateText(QStringLiteral("vyhotove.pts"), QString()));
    const ReportData data = settlementRows(rows);
    qint64 best = -1, bestLayout = 0;
    bool ok = true;
    int pages = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const PrintLayout l = layoutReport(t, data, {}, kPrinted);
        const qint64 layoutMs = timer.elapsed();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + QStringLiteral("/settlement%1.pdf").arg(rows));
        printLayout(l, printer);
        const qint64 ms = timer.elapsed();
        if (best < 0 || ms < best) {
            best = ms;
            bestLayout = layoutMs;
        }
        // Every diner once.
        qsizetype names = 0;
        for (const PrintedPage &p : l.pages) {
            for (const auto &text : p.texts)
                names += text.text.startsWith(QStringLiteral("Příjmení"));
        }
        ok = ok && l.refusal.isEmpty() && names == rows && QFileInfo(printer.outputFileName()).size() > 0;
        pages = int(l.pages.size());
    }
    std::printf("settlement rows=%d pages=%d layout_ms=%lld ms=%lld%s\n", rows, pages, bestLayout, best, ok ? "" : " FAILED");
    return ok;
}

bool problems()
{
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral("column: F%1 | Pole | 10 | vlevo").arg(i);
    QElapsedTimer timer;
    timer.start();
    const QStringList found = ReportTemplate::problems(lines.join(QLatin1Char('\n')));
    const qint64 ms = timer.elapsed();
    const bool ok = found.size() == 2000;
    std::printf("problems lines=2000 found=%d ms=%lld%s\n", int(found.size()), ms, ok ? "" : " FAILED");
    return ok;
}

bool textColumns()
{
    QString tmpl = QStringLiteral("orientation: landscape\n");
    ReportData data;
    for (int k = 0; k < 1000; ++k) {
        tmpl += QStringLiteral("column: T%1 | Sloupec %1 | 12\n").arg(k);
        data.fieldNames << QStringLiteral("T%1").arg(k);
    }
    const QStringList words = {"Nováková", "Šťastná", "Eliška", "Louňovice", "Palackého", "Mnichovice", "Černý", "Ota"};
    for (int r = 0; r < 40; ++r) {
        QStringList row;
        for (int k = 0; k < 1000; ++k)
            row << words[(r + k) % words.size()] + QLatin1Char(' ') + words[(r * 3 + k) % words.size()];
        data.rows << row;
    }
    const ReportTemplate t = ReportTemplate::parse(tmpl);
    QElapsedTimer timer;
    timer.start();
    const PrintLayout l = layoutReport(t, data, {}, kPrinted);
    const qint64 ms = timer.elapsed();
    const bool ok = !l.pages.isEmpty();
    std::printf("textcolumns columns=1000 rows=40 pages=%d ms=%lld%s\n", int(l.pages.size()), ms, ok ? "" : " FAILED");
    if (!ok)
        std::printf("%s\n", qPrintable(l.refusal));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {3000, 30000};
    QTemporaryDir folder;
    if (!qEnvironmentVariableIsEmpty("OBEDAR_KEEP_PRINTS")) {   // to look at the PDFs
        folder.setAutoRemove(false);
        std::fprintf(stderr, "PDFs in %s\n", qPrintable(folder.path()));
    }
    bool ok = true;
    for (int rows : sizes)
        ok = settlement(rows, folder.path()) && ok;
    ok = problems() && ok;
    ok = textColumns() && ok;
    return ok ? 0 : 1;
}

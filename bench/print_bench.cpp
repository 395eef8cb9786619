// Print engine benchmark: the cash settlement that comes with the program over 3000 and 30 000
// generated rows, laid out and written to a PDF, and the memory held after it; four settlements of
// 30 000 rows in a row, the heap trimmed after each print or once when idle after them; the template
// check of a text of 2000 bad lines; a table of 60 text columns by 400 rows laid out (1000 columns
// are refused); the designer handed a layout of 240 pages, and a key typed then. Each case checks
// its own answer and prints one line (the settlement: the fastest of three runs). The heap is set
// as the program sets it.
//   print_bench [ROWS...]      default: 3000 30000
#include "platform/base/paths.h"
#include "platform/base/processmemory.h"
#include "platform/print/formlayout.h"
#include "platform/print/layoutworker.h"
#include "platform/print/pagesview.h"
#include "platform/print/report.h"
#include "platform/print/reportdesigner.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace platform;

namespace {

const QDate kPrinted(2026, 12, 12);

// The memory the process holds, in MB.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096 / (1024 * 1024);
}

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

const ReportTemplate &settlementTemplate()
{
    static const ReportTemplate t = parseReportTemplate(*reportTemplateText(QStringLiteral("vyhotove.pts"), QString()));
    return t;
}

// One print of the settlement to a PDF, as the program writes it, its pages held until then.
struct Printed {
    qint64 layoutMs = 0;
    qint64 ms = 0;
    int pages = 0;
    bool ok = false;
};
Printed printSettlement(const ReportData &data, const QString &pdf)
{
    Printed out;
    const MemoryInUse memory;
    QElapsedTimer timer;
    timer.start();
    const PrintLayout l = layoutReport(settlementTemplate(), data, {}, kPrinted);
    out.layoutMs = timer.elapsed();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printLayout(l, printer);
    out.ms = timer.elapsed();
    // Every diner once.
    qsizetype names = 0;
    for (const PrintedPage &p : l.pages) {
        for (const auto &text : p.texts)
            names += text.text.startsWith(QStringLiteral("Příjmení"));
    }
    out.ok = l.refusal.isEmpty() && names == data.rows.size() && QFileInfo(pdf).size() > 0;
    out.pages = int(l.pages.size());
    return out;
}

// The fastest of three runs, as the machine is shared.
bool settlement(int rows, const QString &folder)
{
    const ReportData data = settlementRows(rows);
    Printed best;
    bool ok = true;
    for (int run = 0; run < 3; ++run) {
        const Printed p = printSettlement(data, folder + QStringLiteral("/settlement%1.pdf").arg(rows));
        if (run == 0 || p.ms < best.ms)
            best = p;
        ok = ok && p.ok;
    }
    // The memory held once the print is over, and how much of it a trim would still give back.
    const double held = residentMb();
    trimHeap();
    std::printf("settlement rows=%d pages=%d layout_ms=%lld ms=%lld rss_mb_after=%.0f trimmable_mb=%.0f%s\n", rows, best.pages,
                best.layoutMs, best.ms, held, held - residentMb(), ok ? "" : " FAILED");
    return ok;
}

// Long prints one after another, the heap trimmed after each (trimEach) or only by the program's
// idle trim once they are over: the time of each, and the memory held after the last and after
// the idle trim. Both start from a trimmed heap.
bool longPrints(bool trimEach, int rows, int count, const QString &folder)
{
    const ReportData data = settlementRows(rows);
    trimHeap();
    QEventLoop loop;
    int trims = 0;
    const IdleTrim idleTrim([&] { trimHeap(); ++trims; loop.quit(); }, 0);
    qint64 layoutMs = 0, ms = 0;
    QStringList each;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        const Printed p = printSettlement(data, folder + QStringLiteral("/long%1.pdf").arg(i));
        if (trimEach)
            trimHeap();
        layoutMs += p.layoutMs;
        ms += p.ms;
        each << QString::number(p.ms);
        ok = ok && p.ok;
    }
    const double after = residentMb();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);   // no idle trim: FAILED
    loop.exec();
    ok = ok && trims == 1;
    std::printf("longprints trim=%s rows=%d prints=%d layout_ms=%lld each_ms=%s ms=%lld rss_mb_after=%.0f rss_mb_idle=%.0f%s\n",
                trimEach ? "each" : "idle", rows, count, layoutMs, qPrintable(each.join(QLatin1Char('/'))), ms, after, residentMb(),
                ok ? "" : " FAILED");
    return ok;
}

bool problems()
{
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral("column: F%1 | Pole | 10 | vlevo").arg(i);
    QElapsedTimer timer;
    timer.start();
    const QStringList found = reportTemplateProblems(lines.join(QLatin1Char('\n')));
    const qint64 ms = timer.elapsed();
    const bool ok = found.size() == 2000;
    std::printf("problems lines=2000 found=%d ms=%lld%s\n", int(found.size()), ms, ok ? "" : " FAILED");
    return ok;
}

// A table of text columns by rows; the layout, or its refusal when the columns cannot keep a
// letter's width each.
bool textColumns(int columns, int rows, bool fits)
{
    ReportData data;
    for (int k = 0; k < columns; ++k)
        data.fieldNames << QStringLiteral("T%1").arg(k);
    const QStringList words = {"Nováková", "Šťastná", "Eliška", "Louňovice", "Palackého", "Mnichovice", "Černý", "Ota"};
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int k = 0; k < columns; ++k)
            row << words[(r + k) % words.size()] + QLatin1Char(' ') + words[(r * 3 + k) % words.size()];
        data.rows << row;
    }
    // Made without the template check, which refuses the 1000 columns already.
    ReportTemplate t;
    t.landscape = true;
    for (int k = 0; k < columns; ++k)
        t.columns << ReportTemplate::Column{data.fieldNames[k], QStringLiteral("Sloupec %1").arg(k), 12};
    QElapsedTimer timer;
    timer.start();
    const PrintLayout l = layoutReport(t, data, {}, kPrinted);
    const qint64 ms = timer.elapsed();
    const bool ok = fits ? !l.pages.isEmpty() : l.refusal.startsWith(QStringLiteral("Sloupce tabulky"));
    std::printf("textcolumns columns=%d rows=%d pages=%d refused=%d ms=%lld%s\n", columns, rows, int(l.pages.size()),
                int(!l.refusal.isEmpty()), ms, ok ? "" : " FAILED");
    if (!ok)
        std::printf("%s\n", qPrintable(l.refusal));
    return ok;
}

// The designer over a print of 240 pages: the layout handed over (the preview repainted) and a key
// typed into the template then, each until the window is painted again.
bool designerRepaint(const QString &folder)
{
    setProgramDir(folder);
    TSestava report;
    report.setTemplateName(QStringLiteral("vyhotove.pts"));
    // As many rows as make about 240 pages.
    ReportData data = settlementRows(8000);
    const ReportTemplate t = parseReportTemplate(*reportTemplateText(QStringLiteral("vyhotove.pts"), QString()));
    PrintLayout layout = layoutReport(t, data, {}, kPrinted);
    data.rows.resize(std::min<qsizetype>(data.rows.size(), data.rows.size() * 241 / layout.pages.size()));
    layout = layoutReport(t, data, {}, kPrinted);
    report.setData(data);
    ReportDesigner designer(report);
    designer.show();
    designer.layouts()->waitForDone();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    emit designer.layouts()->done(layout);
    designer.repaint();
    const qint64 repaintMs = timer.elapsed();
    timer.restart();
    QPlainTextEdit *editor = designer.editor();
    editor->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(editor, &press);
    designer.repaint();
    const qint64 keyMs = timer.elapsed();
    const int painted = designer.preview()->paintedPages();
    const bool ok = designer.shown().pages.size() == layout.pages.size() && painted >= 1 && painted <= 3;
    std::printf("designer_repaint pages=%d painted=%d ms=%lld key_ms=%lld%s\n", int(layout.pages.size()), painted, repaintMs, keyMs,
                ok ? "" : " FAILED");
    setProgramDir(QString());
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    keepLargeBuffers();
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
    for (bool trimEach : {true, false})
        ok = longPrints(trimEach, 30000, 4, folder.path()) && ok;
    ok = problems() && ok;
    ok = textColumns(60, 400, true) && ok;
    ok = textColumns(1000, 40, false) && ok;
    ok = designerRepaint(folder.path()) && ok;
    return ok ? 0 : 1;
}

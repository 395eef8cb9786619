#include "platform/print/report.h"

#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/base/processmemory.h"
#include "platform/print/reportdesigner.h"
#include "platform/print/reportlayout.h"
#include "platform/print/reporttemplate.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace platform {

namespace {

ReportLog *&activeLog()
{
    static ReportLog *log = nullptr;
    return log;
}

// True when the log takes the print instead of a window.
bool logged(const TSestava &report, ReportMode mode)
{
    if (!activeLog())
        return false;
    activeLog()->add({report.templateName(), report.Parametry, report.data(), report.TiskJedenZaznam, mode});
    return activeLog()->recordOnly();
}

// The rows as they are, under the reason the template cannot print them.
ReportTemplate plainTemplate(const QString &name, const QString &problem, const QStringList &parameters,
                             const ReportData &data)
{
    ReportTemplate t;
    t.titles << name << problem;
    for (int i = 0; i < parameters.size(); ++i)
        t.titles << QStringLiteral("%1: %2").arg(i + 1).arg(parameters[i]);
    for (int k = 0; k < data.fieldNames.size(); ++k) {
        qsizetype width = data.fieldNames[k].size();
        for (const QStringList &row : data.rows)
            width = std::max(width, row.value(k).size());
        t.columns << ReportTemplate::Column{data.fieldNames[k], data.fieldNames[k], int(std::min<qsizetype>(width, 30)),
                                            ReportTemplate::Align::Left, ReportTemplate::Format::Text};
    }
    t.landscape = t.columns.size() > 8;
    return t;
}

// The preview by keyboard: Tab goes along the tool bar, left to right, and on to the page;
// Ctrl+P prints. The print dialog is shown as every other dialog is; refused: why the print
// cannot go on the printer's paper (the clerk is told instead), asked before the print dialog
// and again after it.
void previewByKeys(QPrintPreviewDialog &dialog, QPrinter &printer, const std::function<QString()> &refused)
{
    auto *bar = dialog.findChild<QToolBar *>();
    auto *page = dialog.findChild<QPrintPreviewWidget *>();
    if (!bar || !page)
        return;
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    QAction *print = nullptr;
    QList<QWidget *> order;
    for (QAction *action : bar->actions()) {
        QWidget *w = bar->widgetForAction(action);
        if (!w)
            continue;
        if (auto *button = qobject_cast<QToolButton *>(w)) {
            button->setFocusPolicy(Qt::TabFocus);   // a tool bar's buttons take no focus of their own
            order << button;
        } else if (w->focusPolicy() & Qt::TabFocus) {
            order << w;   // the zoom
        } else {
            for (QWidget *inner : w->findChildren<QWidget *>())   // the page number
                if (inner->focusPolicy() & Qt::TabFocus)
                    order << inner;
        }
        if (action->text() == printText)
            print = action;
    }
    // The page's view takes the focus first: the arrows and Page Down move the page at once.
    QWidget *view = page;
    for (QWidget *inner : page->findChildren<QWidget *>()) {
        if (inner->focusPolicy() & Qt::TabFocus) {
            view = inner;
            break;
        }
    }
    order << view;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    view->setFocus();
    if (!print)
        return;
    print->setShortcut(QKeySequence::Print);
    print->setToolTip(QStringLiteral("%1 (%2)").arg(print->text(), QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
    QObject::disconnect(print, &QAction::triggered, &dialog, nullptr);
    QObject::connect(print, &QAction::triggered, &dialog, [&dialog, &printer, page, refused] {
        if (const QString why = refused(); !why.isEmpty()) {
            showError(why, &dialog);
            return;
        }
        QPrintDialog choice(&printer, &dialog);
        if (showModal(choice) != QDialog::Accepted)
            return;
        // A paper or orientation chosen in the print dialog: refused as in the preview, which
        // stays open showing why.
        if (const QString why = refused(); !why.isEmpty()) {
            page->updatePreview();
            showError(why, &dialog);
            return;
        }
        page->print();
        dialog.accept();
    });
}

// Pages laid out for one paper that does not hold them (a form turned, a paper smaller than the
// form) would be cut at its edge, and a form on a larger paper would land in its corner: refused
// instead, naming the paper.
QString paperRefusal(const PrintLayout &pages, const QPageLayout &paper)
{
    const QSizeF need = pages.page.fullRect(QPageLayout::Millimeter).size();
    const QSizeF have = paper.fullRect(QPageLayout::Millimeter).size();
    const bool holds = need.width() <= have.width() + 0.5 && need.height() <= have.height() + 0.5;
    const bool same = holds && need.width() >= have.width() - 0.5 && need.height() >= have.height() - 0.5;
    if (same || (holds && !pages.fixedPaper))
        return QString();
    const auto mm = [](double v) { return QString::number(qRound(v)); };
    const QString name = paper.pageSize().id() == QPageSize::Custom ? QString() : QStringLiteral(" (%1)").arg(paper.pageSize().name());
    return QStringLiteral("Sestava se tiskne na papír %1 x %2 mm, zvolený papír měří %3 x %4 mm%5: %6. V náhledu vraťte "
                          "orientaci nebo papír (Nastavení strany), v dialogu tisku zvolte papír %1 x %2 mm.")
        .arg(mm(need.width()), mm(need.height()), mm(have.width()), mm(have.height()), name,
             holds ? QStringLiteral("formulář by vyšel v jeho rohu") : QStringLiteral("tisk by byl na jeho okraji useknutý"));
}

// The reason on the page of the preview.
void paintRefusal(const QString &why, QPrinter &printer)
{
    QPainter painter(&printer);
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    const int margin = printer.resolution() / 2;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(12);
    painter.setFont(font);
    painter.setPen(QColor(0xb0, 0, 0));
    painter.drawText(page.adjusted(margin, margin, -margin, -margin), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, why);
}

bool samePaper(const QPageLayout &a, const QPageLayout &b)
{
    return a.orientation() == b.orientation() && a.pageSize().isEquivalentTo(b.pageSize());
}

// The template a print goes by. A school's own copy in the program folder comes first; one that
// cannot be read or printed gives way to the template that comes with the program, with a warning
// naming the copy and its lines. Without a template that reads, parsed is empty and problem says why.
ReportTemplateChoice chooseReportTemplate(const QString &name, const QString &programFolderPath)
{
    auto unreadable = [](const QString &path, const std::invalid_argument &e) {
        return QStringLiteral("Šablonu %1 nelze přečíst: %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what()));
    };
    ReportTemplateChoice out;
    const std::optional<QString> own = readReportTemplateFile(programFolderPath);
    if (own) {
        try {
            out.parsed = parseReportTemplate(*own);
            return out;
        } catch (const std::invalid_argument &e) {
            out.problem = unreadable(programFolderPath, e);
        }
    }
    const QString shippedPath = shippedReportTemplatePath(name);
    const std::optional<QString> shipped = readReportTemplateFile(shippedPath);
    if (!shipped) {
        if (!own)
            out.problem = QStringLiteral("Šablona %1 nebyla nalezena.").arg(QDir::toNativeSeparators(programFolderPath));
        return out;   // the reason heads the rows printed as they are
    }
    try {
        out.parsed = parseReportTemplate(*shipped);
    } catch (const std::invalid_argument &e) {
        if (!own)
            out.problem = unreadable(shippedPath, e);
        return out;
    }
    if (own) {
        out.problem.clear();
        out.warning = QStringLiteral("Šablonu školy %1 nelze přečíst:\n%2\n\nTiskne se šablona dodaná s programem. "
                                     "Šablonu školy opravte v návrhu sestavy (program spuštěný s /ES).")
                          .arg(QDir::toNativeSeparators(programFolderPath), reportTemplateProblems(*own).join(QLatin1Char('\n')));
    }
    return out;
}

}  // namespace

QString TSestava::templatePath() const
{
    return WinPath(m_templateName, programDir());
}

ReportTemplateChoice TSestava::chooseTemplate() const
{
    return chooseReportTemplate(m_templateName, templatePath());
}

ReportTemplateChoice TSestava::templateFromText(const QString &text) const
{
    ReportTemplateChoice choice;
    try {
        choice.parsed = parseReportTemplate(text);
    } catch (const std::invalid_argument &e) {
        choice.problem = QStringLiteral("Šablonu %1 nelze přečíst: %2").arg(templatePath(), QString::fromUtf8(e.what()));
    }
    return choice;
}

PrintLayout TSestava::layout(const ReportTemplateChoice &choice, const QDate &printed,
                             const std::optional<QPageLayout> &paper) const
{
    // No print shows a password, whatever its template asks.
    const ReportData data = withoutPasswords(m_data);
    if (choice.parsed)
        return layoutReport(*choice.parsed, data, Parametry, printed, paper);
    // The rows as they are: a table, or where the page takes no table of so many fields, a block
    // of "field value" lines a row.
    ReportTemplate plain = plainTemplate(m_templateName, choice.problem, Parametry, data);
    PrintLayout out = layoutReport(plain, data, {}, printed, paper);
    if (out.refusal.isEmpty() || plain.columns.isEmpty())
        return out;
    for (const ReportTemplate::Column &c : std::as_const(plain.columns))
        plain.form << ReportTemplate::FormLine{c.field, c.field};
    plain.columns.clear();
    plain.landscape = false;
    return layoutReport(plain, data, {}, printed, paper);
}

PrintLayout TSestava::layout() const
{
    return layout(chooseTemplate(), Clock::today());
}

bool TSestava::landscape() const
{
    return layout().page.orientation() == QPageLayout::Landscape;
}

QString TSestava::title(const ReportTemplateChoice &choice) const
{
    if (choice.parsed) {
        if (const QString title = reportTitle(*choice.parsed, Parametry); !title.isEmpty())
            return title;
    }
    return QFileInfo(m_templateName).fileName();
}

bool TSestava::renderPdf(const QString &path) const
{
    const MemoryInUse memory;   // the pages, until the PDF is written
    const ReportTemplateChoice choice = chooseTemplate();
    const PrintLayout pages = layout(choice, Clock::today());
    if (pages.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title(choice));
    printLayout(pages, printer);
    return QFileInfo(path).size() > 0;
}

bool TSestava::nothingToPrint(const ReportTemplateChoice &choice) const
{
    // A template that does not read prints the rows as they are, under the reason.
    return m_data.rows.isEmpty() && choice.parsed && choice.parsed->positioned();
}

void TSestava::Preview(QWidget *parent)
{
    // One template for the whole print: the check, the warning, the title and every layout.
    const ReportTemplateChoice choice = chooseTemplate();
    if (nothingToPrint(choice)) {
        showWarning(QStringLiteral("Není co tisknout."), QString(), parent);
        return;
    }
    if (logged(*this, ReportMode::Preview))
        return;
    if (!choice.warning.isEmpty()) {
        Dotaz box(QStringLiteral("Šablona sestavy"), {QStringLiteral("OK")}, DotazIcon::Warning);
        box.text = choice.warning;
        box.execute(parent);
    }
    const QDate printed = Clock::today();
    const QString printTitle = title(choice);
    const MemoryInUse memory;   // the pages, until the preview is closed
    PrintLayout pages = layout(choice, printed);
    if (!pages.refusal.isEmpty()) {
        showError(pages.refusal, parent);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(pages.page.pageSize());
    printer.setPageOrientation(pages.page.orientation());
    printer.setDocName(printTitle);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(printTitle);
    dialog.resize(1100, 700);   // as the designer: a page read without zooming (kept on the screen at show)
    // Why the paper chosen in the preview cannot be printed: shown above the tool bar and on the page.
    auto *refusal = new QLabel(&dialog);
    refusal->setObjectName(QStringLiteral("odmitnuti"));
    refusal->setWordWrap(true);
    refusal->setStyleSheet(QStringLiteral("color: #b00000"));
    refusal->setContentsMargins(8, 6, 8, 6);
    refusal->hide();
    if (auto *box = qobject_cast<QBoxLayout *>(dialog.layout()))   // above the tool bar
        box->insertWidget(0, refusal);
    // The page setup or the orientation buttons change the printer's paper: the table is laid
    // out again for it. A paper the print does not fit shows and prints no page, only why; the
    // first paper's pages come back with it.
    PrintLayout shown = pages;
    // Why the print cannot go on a paper (empty: it can), its pages for it left in shown.
    const auto refusedOn = [this, &pages, &shown, &choice, printed](const QPageLayout &paper) {
        if (samePaper(paper, pages.page) || pages.fixedPaper)
            shown = pages;
        else if (!samePaper(paper, shown.page))
            shown = layout(choice, printed, QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF()));
        return shown.refusal.isEmpty() ? paperRefusal(shown, paper)
                                       : QStringLiteral("Na papír zvolený v náhledu sestavu vytisknout nelze. ") + shown.refusal;
    };
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&shown, refusedOn, refusal](QPrinter *target) {
        const QString why = refusedOn(target->pageLayout());
        refusal->setText(why);
        refusal->setVisible(!why.isEmpty());
        if (why.isEmpty())
            paintLayout(shown, *target);
        else if (target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture)
            paintRefusal(why, *target);   // the preview's pages: the reason in place of the pages painted before
        // A print of a refused paper paints nothing: no page is written.
    });
    previewByKeys(dialog, printer, [&printer, refusedOn] { return refusedOn(printer.pageLayout()); });
    showModal(dialog);
}

void TSestava::tiskni(QWidget *parent)
{
    if (isDesignMode())
        Edit(parent);
    else
        Preview(parent);
}

void TSestava::Edit(QWidget *parent)
{
    if (logged(*this, ReportMode::Edit))
        return;
    ReportDesigner dialog(*this, parent);
    showModal(dialog);
}

ReportLog::ReportLog(bool recordOnly) : m_recordOnly(recordOnly), m_previous(activeLog())
{
    activeLog() = this;
}

ReportLog::~ReportLog()
{
    activeLog() = m_previous;
}

bool isDesignMode(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first().toUpper() == QStringLiteral("/ES");
}

namespace {

std::optional<bool> &designModeOverride()
{
    static std::optional<bool> value;
    return value;
}

}  // namespace

bool isDesignMode()
{
    if (designModeOverride())
        return *designModeOverride();
    return isDesignMode(QCoreApplication::arguments().mid(1));
}

DesignModeOverride::DesignModeOverride(bool designMode) : m_previous(designModeOverride())
{
    designModeOverride() = designMode;
}

DesignModeOverride::~DesignModeOverride()
{
    designModeOverride() = m_previous;
}

}  // namespace platform

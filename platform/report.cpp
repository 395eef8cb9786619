/*
 * Drives a print from the report component. It strips passwords from the rows, parses the template
 * or picks the stored one, and lays the print out with layoutReport. A template that cannot be
 * used falls back to a plain listing of the rows. Preview and Edit first offer the print to the
 * innermost live ReportLog. ReportLog and DesignModeOverride each swap a static value and restore
 * the previous one when destroyed, so nested instances must end in reverse order.
 */
#include "platform/report.h"

#include "platform/clock.h"
#include "platform/dotaz.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/reportdesigner.h"
#include "platform/reportlayout.h"
#include "platform/reporttemplate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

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
    // Every Preview or Edit is recorded while a log is active, even one that then opens its
    // window.
    activeLog()->add({report.templateName(), report.Parametry, report.data(), report.TiskJedenZaznam, mode});
    return activeLog()->recordOnly();
}

// The rows as they are, under the reason the template cannot print them.
ReportTemplate plainTemplate(const QString &name, const QString &problem, const QStringList &parameters,
                             const ReportData &data)
{
    ReportTemplate t;
    // The titles are the template name, the reason, then one "n: value" line per parameter,
    // numbered from 1.
    t.titles << name << problem;
    for (int i = 0; i < parameters.size(); ++i)
        t.titles << QStringLiteral("%1: %2").arg(i + 1).arg(parameters[i]);
    for (int k = 0; k < data.fieldNames.size(); ++k) {
        qsizetype width = data.fieldNames[k].size();
        for (const QStringList &row : data.rows)
            width = std::max(width, row.value(k).size());
        // A column is as wide as its field name or longest value, capped at 30. A 5-letter name
        // with a 42-character value gets 30.
        t.columns << ReportTemplate::Column{data.fieldNames[k], data.fieldNames[k], int(std::min<qsizetype>(width, 30)),
                                            ReportTemplate::Align::Left, ReportTemplate::Format::Text};
    }
    t.landscape = t.columns.size() > 8;
    return t;
}

}  // namespace

QString TSestava::templatePath() const
{
    return WinPath(templateName_, programDir());
}

PrintLayout TSestava::layout(const std::optional<QString> &templateText, const std::optional<QPageLayout> &paper) const
{
    // No print shows a password, whatever its template asks.
    const ReportData data = withoutPasswords(data_);
    ReportTemplateChoice choice;
    if (templateText) {
        try {
            choice.parsed = ReportTemplate::parse(*templateText);
        } catch (const std::invalid_argument &e) {
            // A given text comes from the designer's editor. Its parse error becomes the reason
            // shown above the plain listing, together with the template's path.
            choice.problem = QStringLiteral("Šablonu %1 nelze přečíst: %2").arg(templatePath(), QString::fromUtf8(e.what()));
        }
    } else {
        choice = chooseReportTemplate(templateName_, templatePath());
    }
    if (choice.parsed)
        return layoutReport(*choice.parsed, data, Parametry, Clock::today(), paper);
    // No parameters are passed here because plainTemplate has already printed them in its titles.
    return layoutReport(plainTemplate(templateName_, choice.problem, Parametry, data), data, {}, Clock::today(), paper);
}

QString TSestava::templateWarning() const
{
    // Chooses the template again on every call, just as title does.
    return chooseReportTemplate(templateName_, templatePath()).warning;
}

bool TSestava::landscape() const
{
    return layout().page.orientation() == QPageLayout::Landscape;
}

QString TSestava::title() const
{
    if (const auto t = chooseReportTemplate(templateName_, templatePath()).parsed) {
        if (const QString title = reportTitle(*t, Parametry); !title.isEmpty())
            return title;
    }
    return QFileInfo(templateName_).fileName();
}

bool TSestava::renderPdf(const QString &path) const
{
    const PrintLayout pages = layout();
    // A refused layout has no pages, so nothing is written and the result is false. Success is
    // judged by a non-empty file.
    if (pages.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title());
    printLayout(pages, printer);
    return QFileInfo(path).size() > 0;
}

bool TSestava::nothingToPrint() const
{
    if (!data_.rows.isEmpty())
        return false;
    try {
        const auto text = reportTemplateText(templateName_, templatePath());
        // Only a positioned template with no rows is empty. A missing template gives false, so its
        // rows print plainly.
        return text && ReportTemplate::parse(*text).positioned();
    } catch (const std::invalid_argument &) {
        return false;   // printed as it is, under the reason
    }
}

void TSestava::Preview(QWidget *parent)
{
    // Checked before the log, so an empty print is neither recorded nor previewed.
    if (nothingToPrint()) {
        showMessage(QStringLiteral("Není co tisknout."), QString(), parent);
        return;
    }
    if (logged(*this, ReportMode::Preview))
        return;
    if (const QString warning = templateWarning(); !warning.isEmpty()) {
        Dotaz box(QStringLiteral("Šablona sestavy"), {QStringLiteral("OK")}, DotazIcon::Warning);
        box.text = warning;
        box.execute(parent);
    }
    PrintLayout pages = layout();
    // The refusal is shown instead of an empty preview.
    if (!pages.refusal.isEmpty()) {
        showError(pages.refusal, parent);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Full page with the layout's paper, because the layout places everything itself, margins
    // included.
    printer.setFullPage(true);
    printer.setPageSize(pages.page.pageSize());
    printer.setPageOrientation(pages.page.orientation());
    printer.setDocName(title());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title());
    dialog.resize(1100, 700);   // as the designer: a page read without zooming (kept on the screen at show)
    // The page setup or the orientation buttons change the printer's paper: the table is laid
    // out again for it.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &pages](QPrinter *target) {
        const QPageLayout paper = target->pageLayout();
        if (!pages.fixedPaper && (paper.orientation() != pages.page.orientation() ||
                                  !paper.pageSize().isEquivalentTo(pages.page.pageSize()))) {
            // A paper whose width the numbers do not fit keeps the pages laid out before.
            if (PrintLayout other = layout(std::nullopt, QPageLayout(paper.pageSize(), paper.orientation(), QMarginsF()));
                other.refusal.isEmpty())
                pages = std::move(other);
        }
        paintLayout(pages, *target);
    });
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

ReportLog::ReportLog(bool recordOnly) : recordOnly_(recordOnly), previous_(activeLog())
{
    activeLog() = this;
}

ReportLog::~ReportLog()
{
    activeLog() = previous_;
}

bool isDesignMode(const QStringList &arguments)
{
    // The first argument is compared after upper-casing, so "/es" counts as well.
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
    // Index 0 is the program itself and is skipped.
    return isDesignMode(QCoreApplication::arguments().mid(1));
}

DesignModeOverride::DesignModeOverride(bool designMode) : previous_(designModeOverride())
{
    designModeOverride() = designMode;
}

DesignModeOverride::~DesignModeOverride()
{
    designModeOverride() = previous_;
}

}  // namespace platform

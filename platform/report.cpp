#include "platform/report.h"

#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/reporttemplate.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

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

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

void addList(QVBoxLayout *layout, QDialog *dialog, const QString &title, const QStringList &items)
{
    layout->addWidget(new QLabel(title, dialog));
    auto *list = new QListWidget(dialog);
    list->addItems(items);
    layout->addWidget(list);
}

}  // namespace

QString TSestava::templatePath() const
{
    return WinPath(templateName_, programDir());
}

QString TSestava::html() const
{
    QString problem;
    if (const auto text = reportTemplateText(templateName_, templatePath())) {
        try {
            return renderReportHtml(ReportTemplate::parse(*text), data_, Parametry);
        } catch (const std::invalid_argument &e) {
            problem = QStringLiteral("Šablonu %1 nelze přečíst: %2").arg(templatePath(), QString::fromUtf8(e.what()));
        }
    } else {
        problem = QStringLiteral("Šablona %1 nebyla nalezena.").arg(templatePath());
    }
    // Without a usable template the rows are still printed, under the reason.
    QString out = QStringLiteral("<html><body><h2>%1</h2>").arg(escaped(templateName_));
    out += QStringLiteral("<p><i>%1</i></p>").arg(escaped(problem));
    if (!Parametry.isEmpty()) {
        out += QStringLiteral("<p>");
        for (int i = 0; i < Parametry.size(); ++i)
            out += QStringLiteral("%1: %2<br/>").arg(i + 1).arg(escaped(Parametry[i]));
        out += QStringLiteral("</p>");
    }
    out += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    for (const QString &field : data_.fieldNames)
        out += QStringLiteral("<th>%1</th>").arg(escaped(field));
    out += QStringLiteral("</tr>");
    for (const QStringList &row : data_.rows) {
        out += QStringLiteral("<tr>");
        for (const QString &value : row)
            out += QStringLiteral("<td>%1</td>").arg(escaped(value));
        out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</table></body></html>");
    return out;
}

bool TSestava::landscape() const
{
    const auto text = reportTemplateText(templateName_, templatePath());
    try {
        return text && ReportTemplate::parse(*text).landscape;
    } catch (const std::invalid_argument &) {
        return false;
    }
}

bool TSestava::renderPdf(const QString &path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QTextDocument document;
    document.setHtml(html());
    document.print(&printer);
    return QFileInfo(path).size() > 0;
}

void TSestava::Preview(QWidget *parent)
{
    if (logged(*this, ReportMode::Preview))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Náhled – %1").arg(templateName_));
    QTextDocument document;
    document.setHtml(html());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *target) { document.print(target); });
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
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Návrh sestavy – %1").arg(templateName_));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Šablona: %1").arg(templatePath()), &dialog));
    addList(layout, &dialog, QStringLiteral("Pole:"), data_.fieldNames);
    addList(layout, &dialog, QStringLiteral("Parametry:"), Parametry);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zavřít"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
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
    return !arguments.isEmpty() && arguments.first().toUpper() == QStringLiteral("/ES");
}

bool isDesignMode()
{
    return isDesignMode(QCoreApplication::arguments().mid(1));
}

}  // namespace platform

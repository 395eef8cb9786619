/*
 * Template designer behind "/ES". An editor holds the template's text, with the print's field
 * names and numbered parameters listed beside it and a print preview to the right. Each text
 * change runs refresh, which parses the text to set the problem label, lays the print out with the
 * report's own layout call, and asks the preview to repaint. The preview's paintRequested draws
 * m_layout, so the preview shows whatever refresh last stored. save writes the editor's text to
 * the template path through QSaveFile.
 */
#include "platform/reportdesigner.h"

#include "platform/clock.h"
#include "platform/dotaz.h"
#include "platform/report.h"
#include "platform/reporttemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

namespace platform {

namespace {

// Adds a caption and a read-only-use list to layout, both owned by parent, and caps the list at
// 110 units high so the editor keeps the room.
QListWidget *list(QVBoxLayout *layout, QWidget *parent, const QString &title, const QStringList &items)
{
    layout->addWidget(new QLabel(title, parent));
    auto *l = new QListWidget(parent);
    l->addItems(items);
    l->setMaximumHeight(110);
    layout->addWidget(l);
    return l;
}

}  // namespace

ReportDesigner::ReportDesigner(const TSestava &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(QStringLiteral("Návrh sestavy – %1").arg(QFileInfo(report.templateName()).fileName()));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Šablona: %1").arg(QDir::toNativeSeparators(report.templatePath())), this));

    auto *splitter = new QSplitter(this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_editor = new QPlainTextEdit(left);
    m_editor->setObjectName(QStringLiteral("sablona"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    m_editor->setFont(mono);
    m_editor->setPlainText(reportTemplateText(report.templateName(), report.templatePath()).value_or(QString()));
    leftLayout->addWidget(m_editor, 3);
    m_problem = new QLabel(left);
    m_problem->setObjectName(QStringLiteral("chyba"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    leftLayout->addWidget(m_problem);
    list(leftLayout, left, QStringLiteral("Pole:"), report.data().fieldNames);
    QStringList parameters;
    for (int i = 0; i < report.Parametry.size(); ++i)
        parameters << QLatin1Char('%') + QString::number(i + 1) + QStringLiteral(": ") + report.Parametry[i];
    list(leftLayout, left, QStringLiteral("Parametry:"), parameters);

    m_preview = new QPrintPreviewWidget(&m_printer, splitter);
    m_preview->setObjectName(QStringLiteral("nahled"));
    // Paints only the stored layout; refresh must set m_layout before it triggers a repaint.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { paintLayout(m_layout, *p); });
    splitter->addWidget(left);
    splitter->addWidget(m_preview);
    splitter->setSizes({480, 620});
    layout->addWidget(splitter, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = new QPushButton(QStringLiteral("Uložit"), this);
    save->setToolTip(QStringLiteral("Uloží šablonu školy do složky programu; šablona dodaná s programem se nemění."));
    auto *close = new QPushButton(QStringLiteral("Zavřít"), this);
    for (QPushButton *b : {save, close}) {
        // No button becomes the dialog's default, so Enter never saves or closes the dialog by
        // accident.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after the editor is filled and the label and preview exist. Setting the text
    // earlier would otherwise run refresh on unset widgets.
    connect(m_editor, &QPlainTextEdit::textChanged, this, &ReportDesigner::refresh);
    resize(1100, 700);
    // Lays out the text loaded from the file once, since loading it fired no refresh.
    refresh();
}

void ReportDesigner::refresh()
{
    const QString text = m_editor->toPlainText();
    try {
        const ReportTemplate t = ReportTemplate::parse(text);
        // Fields the rows lack print empty: named, not refused (a template may serve several prints).
        m_problem->setText(m_report.data().fieldNames.isEmpty()
                               ? QString()
                               : reportUnknownFields(t, m_report.data()).join(QLatin1Char('\n')));
    } catch (const std::invalid_argument &e) {
        m_problem->setText(QString::fromUtf8(e.what()));
        // With no good layout yet, the code falls through: layout then prints the rows plainly
        // under the parse error.
        if (!m_layout.pages.isEmpty())
            return;   // the last good page stays
    }
    m_layout = m_report.layout(text);
    // The printer takes the paper of the new layout, which may switch orientation, before the
    // preview repaints.
    m_printer.setFullPage(true);
    m_printer.setPageSize(m_layout.page.pageSize());
    m_printer.setPageOrientation(m_layout.page.orientation());
    m_preview->updatePreview();
}

bool ReportDesigner::save()
{
    QSaveFile file(m_report.templatePath());
    // QSaveFile writes to a temporary file and replaces the template only on commit, so a failed
    // write leaves the old copy whole.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(m_editor->toPlainText().toUtf8());
        if (file.commit())
            return true;
    }
    // Reached when either opening or committing fails; errorString gives the reason from whichever
    // step failed.
    showError(QStringLiteral("Šablonu se nepodařilo uložit do %1 (%2). Zkontrolujte, že do složky programu lze zapisovat.")
                  .arg(QDir::toNativeSeparators(m_report.templatePath()), file.errorString()),
              this);
    return false;
}

}  // namespace platform

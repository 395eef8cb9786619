/*
 * Runs the template designer: the template's text on the left, checked at every change, and its
 * print on the right, laid out again once typing pauses. check() fills m_notes and m_parsed from
 * the text. relayout() hands a copy of the report and the chosen template to a LayoutWorker, whose
 * done or failed result comes back through showLayout or the failed handler into m_layout and
 * m_printRefusal. showProblems joins the notes and the refusal under the editor. save() writes the
 * school's copy only when refused() finds no line that blocks the print.
 */
#include "platform/print/reportdesigner.h"

#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/formlayout.h"
#include "platform/print/layoutworker.h"
#include "platform/print/pagesview.h"
#include "platform/print/report.h"
#include "platform/print/reporttemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <functional>

namespace platform {

namespace {

// The factor handed to zoomIn and zoomOut on each press of the zoom buttons.
constexpr double kZoomStep = 1.25;

// A list of plain items under an object name, so that findChild can reach it by that name.
QListWidget *list(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(name);
    l->addItems(items);
    return l;
}

// What each template line takes, in the clerk's words.
QString help()
{
    return QStringLiteral(
        "<p>Řádek šablony je <b>klíč: hodnota</b>, části hodnoty dělí <b>|</b>, řádek s <b>#</b> je poznámka.</p>"
        "<p><b>title:</b> nadpis sestavy (i více řádků); %1, %2… jsou parametry tisku.<br>"
        "<b>orientation:</b> landscape – stránka na šířku.<br>"
        "<b>group:</b> POLE | nadpis {POLE} – skupiny se součty, kdykoli se pole změní.<br>"
        "<b>column:</b> POLE | záhlaví | šířka ve znacích | left, right, center | text, money, int, date, "
        "datetime, mono – sloupec tabulky. Pole <b>-</b> je sloupec záměrně prázdný (podpis).<br>"
        "<b>sum:</b> POLE, POLE – sčítané sloupce, za skupinu a celkem.<br>"
        "<b>total:</b> popisek řádku celkem. <b>footer:</b> text pod tabulkou.<br>"
        "<b>form:</b> POLE | popisek – místo tabulky blok „popisek: hodnota“ za každý řádek.<br>"
        "<b>page:</b> šířka x výška v mm – předtištěný formulář, jedna strana na řádek.<br>"
        "<b>field:</b> POLE nebo %n | x | y v mm | písmo v bodech | šířka v mm (0 bez omezení) | "
        "zarovnání | formát – pole na stránce formuláře.<br>"
        "<b>offset:</b> x | y v mm – posun všech polí, aby tiskárna trefila formulář.</p>");
}

}  // namespace

// The editor's setPlainText in buildEditor runs before textChanged is connected, so no check fires
// then; the constructor calls check() and relayout() itself at its end, and the first print shows
// without waiting for a pause.
ReportDesigner::ReportDesigner(const TSestava &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(QStringLiteral("Návrh sestavy – %1").arg(QFileInfo(report.templateName()).fileName()));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Šablona: %1").arg(QDir::toNativeSeparators(report.templatePath())), this));
    auto *splitter = new QSplitter(this);
    QWidget *left = buildEditor(splitter);
    QWidget *right = buildPreview(splitter);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setSizes({440, 660});
    layout->addWidget(splitter, 1);
    layout->addLayout(buildButtons());

    // Each keystroke is checked at once; the print is laid out again once typing pauses.
    m_worker = new LayoutWorker(this);
    connect(m_worker, &LayoutWorker::done, this, &ReportDesigner::showLayout);
    // A layout that fails puts its message where a refusal goes, beneath the template's own notes.
    connect(m_worker, &LayoutWorker::failed, this, [this](const QString &message) {
        m_printRefusal = message;
        showProblems();
    });
    m_pause = new Casovac(this);
    m_pause->setInterval(kPauseMs);
    // The pause is switched off before relayout, so each pause in typing lays the print out once.
    connect(m_pause, &Casovac::timeout, this, [this] {
        m_pause->setEnabled(false);
        relayout();
    });
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        check();
        m_pause->setEnabled(true);
    });
    resize(1100, 700);
    check();
    relayout();
}

// The template's text, what is wrong with it, and the help, fields and parameters beneath.
QWidget *ReportDesigner::buildEditor(QWidget *parent)
{
    auto *left = new QWidget(parent);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_editor = new QPlainTextEdit(left);
    m_editor->setObjectName(QStringLiteral("sablona"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    m_editor->setFont(mono);
    // With no template text found, the editor starts empty.
    m_editor->setPlainText(reportTemplateText(m_report.templateName(), m_report.templatePath()).value_or(QString()));
    leftLayout->addWidget(m_editor, 1);
    m_problem = new QLabel(left);
    m_problem->setObjectName(QStringLiteral("chyba"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    leftLayout->addWidget(m_problem);
    auto *tabs = new QTabWidget(left);
    tabs->setObjectName(QStringLiteral("napoveda"));
    auto *helpText = new QTextBrowser(tabs);
    helpText->setHtml(help());
    tabs->addTab(helpText, QStringLiteral("Nápověda"));
    // The field list leaves out password fields, as every print does.
    tabs->addTab(list(tabs, QStringLiteral("pole"), withoutPasswords(m_report.data()).fieldNames), QStringLiteral("Pole"));
    QStringList parameters;
    // Numbered from 1, so the list reads as the template writes it: the first parameter shows as
    // "%1: value".
    for (int i = 0; i < m_report.Parametry.size(); ++i)
        parameters << QLatin1Char('%') + QString::number(i + 1) + QStringLiteral(": ") + m_report.Parametry[i];
    tabs->addTab(list(tabs, QStringLiteral("parametry"), parameters), QStringLiteral("Parametry"));
    tabs->setMinimumHeight(280);
    leftLayout->addWidget(tabs, 1);
    return left;
}

// The preview under its zoom buttons.
QWidget *ReportDesigner::buildPreview(QWidget *parent)
{
    auto *right = new QWidget(parent);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *zoomBar = new QHBoxLayout;
    m_preview = new PagesView(right);
    m_preview->setObjectName(QStringLiteral("nahled"));
    // An empty key sequence means the button has no shortcut; only the two steps of zoom get one.
    const struct {
        const char *caption;
        const char *tip;
        QKeySequence key;
        std::function<void()> act;
    } zooms[] = {
        {"Oddálit", "Zmenší náhled (Ctrl+-)", QKeySequence::ZoomOut, [this] { m_preview->zoomOut(kZoomStep); }},
        {"Přiblížit", "Zvětší náhled (Ctrl++)", QKeySequence::ZoomIn, [this] { m_preview->zoomIn(kZoomStep); }},
        {"Na šířku", "Stránka na celou šířku náhledu", QKeySequence(), [this] { m_preview->fitToWidth(); }},
        {"Celá strana", "Celá stránka v náhledu", QKeySequence(), [this] { m_preview->fitInView(); }},
    };
    for (const auto &z : zooms) {
        auto *b = new QPushButton(QString::fromUtf8(z.caption), right);
        b->setToolTip(QString::fromUtf8(z.tip));
        b->setAutoDefault(false);
        if (!z.key.isEmpty())
            b->setShortcut(z.key);
        // The label is refreshed after each button's action, besides the zoomChanged signal the
        // view sends.
        connect(b, &QPushButton::clicked, this, [this, act = z.act] {
            act();
            showZoom();
        });
        zoomBar->addWidget(b);
    }
    m_zoom = new QLabel(right);
    m_zoom->setObjectName(QStringLiteral("zvetseni"));
    zoomBar->addWidget(m_zoom);
    zoomBar->addStretch();
    rightLayout->addLayout(zoomBar);
    rightLayout->addWidget(m_preview, 1);
    m_preview->fitToWidth();
    connect(m_preview, &PagesView::zoomChanged, this, &ReportDesigner::showZoom);
    return right;
}

QLayout *ReportDesigner::buildButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *save = new QPushButton(QStringLiteral("Uložit"), this);
    save->setToolTip(QStringLiteral("Uloží šablonu školy do složky programu; šablona dodaná s programem se nemění."));
    auto *close = new QPushButton(QStringLiteral("Zavřít"), this);
    // With autoDefault off no button becomes the dialog's default, so Enter presses neither Save
    // nor Close.
    for (QPushButton *b : {save, close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

// Line problems come first: while there are any, m_parsed stays empty and the print is not laid
// out from this text.
void ReportDesigner::check()
{
    const QString text = m_editor->toPlainText();
    m_notes = reportTemplateProblems(text);
    m_parsed.reset();
    if (!m_notes.isEmpty()) {
        m_printRefusal.clear();   // the template's own lines say what is wrong
        showProblems();
        return;
    }
    // Parsed only once reportTemplateProblems finds nothing in the same text.
    m_parsed = parseReportTemplate(text);
    // A field too narrow for the figures this print puts in it is refused at saving; fields the
    // rows lack print empty: named, not refused (a template may serve several prints).
    const ReportData data = withoutPasswords(m_report.data());
    m_notes = reportNarrowFields(*m_parsed, data, m_report.Parametry);
    // Unknown fields are named only when the rows carry field names; with none, that check is
    // skipped.
    if (!data.fieldNames.isEmpty())
        m_notes += reportUnknownFields(*m_parsed, data);
    showProblems();
}

void ReportDesigner::showProblems()
{
    // The template's notes come first and the refusal of the print goes last.
    QStringList lines = m_notes;
    if (!m_printRefusal.isEmpty())
        lines << m_printRefusal;
    m_problem->setText(lines.join(QLatin1Char('\n')));
}

// What blocks saving: the lines that do not read, else the fields too narrow for this print's
// figures. Unknown fields are named by check() but never block a save.
QStringList ReportDesigner::refused(const QString &text) const
{
    QStringList bad = reportTemplateProblems(text);
    if (bad.isEmpty())
        bad = reportNarrowFields(parseReportTemplate(text), withoutPasswords(m_report.data()), m_report.Parametry);
    return bad;
}

// Three cases. A parsed text is laid out. A text that does not parse keeps the page already shown.
// With no page shown yet, templateFromText gives no template and the reason, so the rows are laid
// out as they are under it.
void ReportDesigner::relayout()
{
    ReportTemplateChoice choice;
    if (m_parsed)
        choice.parsed = m_parsed;
    else if (!m_layout.pages.isEmpty())
        return;   // the last good page stays
    else
        choice = m_report.templateFromText(m_editor->toPlainText());   // the rows under the reason
    // The worker lays out a copy of the print: nothing it reads changes meanwhile. The rows
    // printed as they are under a template that does not read are no refusal of the school's.
    m_worker->start([report = m_report, choice, printed = Clock::today()] {
        PrintLayout l = report.layout(choice, printed);
        // The rows printed under the reason are shown, not refused.
        if (!choice.parsed)
            l.refusal.clear();
        return l;
    });
    // With instant waits, relayout returns only after the layout is done and showLayout has run.
    if (Waits::isInstant())
        m_worker->waitForDone();
}

// The refusal is always shown, but a refused layout replaces the pages only while none is shown.
// If the first layout is refused, its empty pages go in; a later refusal leaves the last good
// pages in place.
void ReportDesigner::showLayout(const PrintLayout &layout)
{
    // Under the template's own problems, why its print is refused; the last good page stays.
    m_printRefusal = layout.refusal;
    showProblems();
    if (!layout.refusal.isEmpty() && !m_layout.pages.isEmpty())
        return;
    m_layout = layout;
    m_preview->showPages(m_layout);
}

void ReportDesigner::showZoom()
{
    // A factor of 1.25 reads "125 %".
    m_zoom->setText(QStringLiteral("%1 %").arg(qRound(m_preview->zoomFactor() * 100)));
}

// The editor's text is checked before any write, so a refused template leaves the file as it was.
// QSaveFile writes the UTF-8 text aside and replaces the school's copy only on commit. Returns
// true only when commit succeeds; the copy that comes with the program is never written.
bool ReportDesigner::save()
{
    const QString path = QDir::toNativeSeparators(m_report.templatePath());
    if (const QStringList bad = refused(m_editor->toPlainText()); !bad.isEmpty()) {
        showError(QStringLiteral("Šablonu nelze uložit, tyto řádky nejdou přečíst:\n%1\n\nOpravte je a uložte znovu; "
                                 "soubor %2 zůstal beze změny.")
                      .arg(bad.join(QLatin1Char('\n')), path),
                  this);
        return false;
    }
    QSaveFile file(m_report.templatePath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(m_editor->toPlainText().toUtf8());
        if (file.commit())
            return true;
    }
    // Reached when open or commit fails; errorString names which, and the old file stays.
    showError(QStringLiteral("Šablonu se nepodařilo uložit do %1 (%2). Zkontrolujte, že do složky programu lze zapisovat.")
                  .arg(path, file.errorString()),
              this);
    return false;
}

}  // namespace platform

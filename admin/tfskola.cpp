/*
 * Edits the single row of table banka. The constructor makes one line edit per kPole entry and
 * binds it to its column through m_binder; a check box for SUM_DLE_UCTU goes right after
 * MAX_RADKU. FormShow opens the table, puts the row into edit or append mode and loads the binder.
 * The collection account and postal file number are checked when the clerk leaves them (through
 * eventFilter) and again on "Zapsat", which posts the row. done closes the query whatever the
 * result.
 */
#include "admin/tfskola.h"

#include "common/context.h"
#include "common/core/ucty.h"
#include "common/dbcontrols.h"
#include "platform/widgets/dotaz.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One bound edit of the form. A null popis gives a row with an empty label, which is how the
// address takes three lines.
struct Pole {
    const char *popis;   // nullptr: a further line of the one above
    const char *sloupec;
    common::FieldKind druh;
    int delka;   // 0: what the column holds
    const char *napoveda;
};

// Top to bottom.
const Pole kPole[] = {
    {"Adresa", "NAZEV", common::FieldKind::Text, 0, nullptr},
    {nullptr, "ADRESA", common::FieldKind::Text, 0, nullptr},
    {nullptr, "POSTA", common::FieldKind::Text, 0, nullptr},
    {"IČO", "ICO", common::FieldKind::Text, 0, nullptr},
    {"Účet", "SLOZ_UCET", common::FieldKind::Text, 0, nullptr},
    {"Název banky", "SLOZ_BANKA", common::FieldKind::Text, 0, nullptr},
    {"Den zúčtování", "DEN_PLATBY", common::FieldKind::Integer, 2, nullptr},
    {"Max. řádků v souboru", "MAX_RADKU", common::FieldKind::Integer, 9, nullptr},
    {"Sběrný účet sporožiro", "UCET", common::FieldKind::Text, 0, "Pokud není vyplněn nepracuje se se Sporožirem"},
    {"Číslo organizace", "ORG", common::FieldKind::Integer, 9, nullptr},
    {"Číslo souboru", "SOUBOR", common::FieldKind::Integer, 2, nullptr},
    {"Číslo souboru složenky", "SOUBOR_SLOZE", common::FieldKind::Text, 7, nullptr},
};

}  // namespace

TFskola::TFskola(common::ProgramContext &ctx, QWidget *parent) : Formular(parent), ZQuery1(common::hlavniSpojeni(ctx))
{
    setObjectName(QStringLiteral("Fskola"));
    setWindowTitle(QStringLiteral("Škola"));
    m_binder = new common::FieldBinder(ZQuery1, this);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    for (const Pole &p : kPole) {
        // The column name both names the edit and selects the special cases below by string
        // comparison, so a column renamed in kPole must be renamed in those comparisons too.
        const QString sloupec = QLatin1String(p.sloupec);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("suiDBEdit") + sloupec);
        m_binder->lineEdit(edit, sloupec, p.druh, p.delka);
        if (p.napoveda)
            edit->setToolTip(QString::fromUtf8(p.napoveda));
        // IČO is shown but cannot be edited here.
        if (sloupec == QLatin1String("ICO"))
            edit->setReadOnly(true);
        if (sloupec == QLatin1String("UCET"))
            m_ucet = edit;
        if (sloupec == QLatin1String("SOUBOR_SLOZE"))
            m_souborSlozenky = edit;
        if (p.druh == common::FieldKind::Integer)
            edit->setMaximumWidth(90);
        form->addRow(p.popis ? QString::fromUtf8(p.popis) : QString(), edit);
        // The check box is bound with "A" and "N" as its two stored values and gets a row with no
        // label.
        if (sloupec == QLatin1String("MAX_RADKU")) {
            auto *sum = new QCheckBox(QStringLiteral("Sumarizovat podle účtu"), this);
            sum->setObjectName(QStringLiteral("suiDBCheckBoxSum"));
            m_binder->checkBox(sum, QStringLiteral("SUM_DLE_UCTU"), QStringLiteral("A"), QStringLiteral("N"));
            form->addRow(QString(), sum);
        }
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *zapsat = new QPushButton(QStringLiteral("Zapsat"), this);
    zapsat->setObjectName(QStringLiteral("suiButton1"));
    zapsat->setAutoDefault(false);
    buttons->addWidget(zapsat);
    layout->addLayout(buttons);
    connect(zapsat, &QPushButton::clicked, this, &TFskola::suiButton1Click);
    // Both pointers were set in the loop because kPole holds UCET and SOUBOR_SLOZE; without those
    // entries these calls would dereference null.
    m_ucet->installEventFilter(this);
    m_souborSlozenky->installEventFilter(this);
    resize(460, height());
}

bool TFskola::kontrola(QLineEdit *edit)
{
    // The check depends on which edit is given: m_ucet gets the collection-account rule and any
    // other edit the postal-file rule. An empty message means the text is valid.
    const QString chyba = edit == m_ucet ? core::chybaSbernehoUctu(edit->text())
                                         : core::chybaSouboruSlozenky(edit->text());
    if (chyba.isEmpty())
        return true;
    platform::Dotaz box(windowTitle(), {QStringLiteral("OK")}, platform::DotazIcon::Stop);
    box.text = chyba;
    box.execute(this);
    // The focus goes back through a queued call, so it lands after the message box has closed and
    // after the focus change that was in progress.
    QMetaObject::invokeMethod(edit, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    return false;
}

bool TFskola::eventFilter(QObject *watched, QEvent *event)
{
    // A move to another control of the dialog, not to a box or another window.
    if (isVisible() && event->type() == QEvent::FocusOut && (watched == m_ucet || watched == m_souborSlozenky)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            kontrola(static_cast<QLineEdit *>(watched));
    }
    // The event is never consumed here; the base filter still decides.
    return Formular::eventFilter(watched, event);
}

TFskola::~TFskola() = default;

void TFskola::FormShow()
{
    // A failure to open is reported, but the binder still loads whatever the query holds.
    try {
        ZQuery1.close();
        ZQuery1.clearSql();
        ZQuery1.addSql(QStringLiteral("select * from banka"));
        ZQuery1.open();
        // An empty table gets its row on the first "Zapsat".
        if (ZQuery1.isEmpty())
            ZQuery1.append();
        else
            ZQuery1.edit();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    m_binder->load();
}

void TFskola::suiButton1Click()
{
    // Because of short-circuiting, the postal file number is checked only when the account passes,
    // so at most one message appears.
    if (!kontrola(m_ucet) || !kontrola(m_souborSlozenky))
        return;
    try {
        // When posting fails, the dialog stays open with the row still in editing.
        ZQuery1.post();
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    accept();
}

void TFskola::done(int result)
{
    // Runs for accept and reject alike, so the query is closed however the dialog ends.
    ZQuery1.close();
    QDialog::done(result);
}

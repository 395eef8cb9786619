/*
 * Cancels meals for whole classes over a date range ("Odhláška třídy"). The "S" button fills
 * m_tridy and its read-only text through the class picker. Each date edit is checked against the
 * school year when it loses focus, and leaving "Datum od" copies its date into "Datum do".
 * FormShow labels the six meal boxes from the year's dni row, then shows and ticks only the meal
 * kinds the year uses. "Odhlásit" checks the dates, the range, the school year, the terminal
 * window, the classes and the meal kinds in that order. It then runs diners::odhlasTridy under a
 * progress scope and a busy scope, and closes with accept only on success.
 */
#include "diners/tfodhltridy.h"

#include "common/context.h"
#include "common/ovladace.h"
#include "common/dateedit.h"
#include "common/tridy.h"
#include "diners/odhlaskatridy.h"
#include "diners/oknomrizky.h"
#include "exchange/terminalfiles.h"
#include "platform/widgets/busyscope.h"
#include "platform/widgets/progressscope.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/widgets/dotaz.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Odhláška třídy");

// An empty edit holds an invalid date.
bool prazdne(const common::DateEdit *e) { return !e->date().isValid(); }

}  // namespace

TFodhltridy::TFodhltridy(common::ProgramContext &ctx, QWidget *parent) : diners::FormularObdobi(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fodhltridy"));
    setWindowTitle(kCaption);

    auto *form = new QFormLayout;
    auto *radek = new QHBoxLayout;
    suiEdit1 = new QLineEdit(this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    suiEdit1->setReadOnly(true);
    auto *s = diners::tlacitko(this, QStringLiteral("suiButton3"), QStringLiteral("S"));
    s->setFixedWidth(30);
    radek->addWidget(suiEdit1);
    radek->addWidget(s);
    form->addRow(QStringLiteral("Třída"), radek);
    DateEdit1 = datum(QStringLiteral("DateEdit1"));
    DateEdit2 = datum(QStringLiteral("DateEdit2"));
    form->addRow(QStringLiteral("Datum od"), DateEdit1);
    form->addRow(QStringLiteral("Datum do"), DateEdit2);

    auto *jidla = new QGridLayout;
    // There is one box per meal kind, two per grid row, all hidden until FormShow knows how many
    // kinds the year uses.
    for (int i = 0; i < 6; ++i) {
        m_jidla[i] = new QCheckBox(this);
        m_jidla[i]->setObjectName(QStringLiteral("suiCheckBox%1").arg(i + 1));
        m_jidla[i]->hide();
        jidla->addWidget(m_jidla[i], i / 2, i % 2);
    }

    suiProgressBar1 = common::prubeh(this, QStringLiteral("suiProgressBar1"));
    odhlasit = diners::tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Odhlásit"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(jidla);
    layout->addStretch();
    layout->addWidget(suiProgressBar1);
    layout->addWidget(odhlasit, 0, Qt::AlignRight);

    connect(s, &QPushButton::clicked, this, &TFodhltridy::suiButton3Click);
    // Copying the date makes a one-day cancellation need only "Datum od". "Datum do" is checked
    // again when it loses focus itself.
    priOdchodu(DateEdit1, [this] {
        kontrolaRoku(DateEdit1);
        DateEdit2->setDate(DateEdit1->date());
    });
    priOdchodu(DateEdit2, [this] { kontrolaRoku(DateEdit2); });
    connect(odhlasit, &QPushButton::clicked, this, &TFodhltridy::suiButton1Click);
    resize(350, 230);
}

void TFodhltridy::zprava(const QString &text) { diners::zprava(this, kCaption, text); }

void TFodhltridy::FormShow()
{
    QStringList nazvy;
    try {
        const QList<QStringList> dni = m_ctx.ZConnection1->selectTexts(db::sql(
            *m_ctx.ZConnection1, QStringLiteral("select jidlo1, jidlo2, jidlo3, jidlo4, jidlo5, jidlo6 from dni where srok=?"),
            m_ctx.srok));
        // When there is no dni row for srok, or the query throws, value(0) yields an empty list
        // and every box gets an empty text.
        nazvy = dni.value(0);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    for (int i = 0; i < 6; ++i) {
        m_jidla[i]->setText(nazvy.value(i).trimmed());
        // For example, pocetjidel 4 shows and ticks boxes 1 to 4 and hides 5 and 6, which are also
        // unticked.
        const bool pouzite = i < m_ctx.pocetjidel;
        m_jidla[i]->setVisible(pouzite);
        m_jidla[i]->setChecked(pouzite);
    }
    // The class is chosen first; its field only shows the choice.
    findChild<QPushButton *>(QStringLiteral("suiButton3"))->setFocus();
}

void TFodhltridy::suiButton3Click()
{
    if (!m_ctx.tridy)
        return;
    try {
        // If the picker throws, the earlier choice of classes stays; the focus moves to "Datum od"
        // in either case.
        const common::VybraneTridy v = m_ctx.tridy->vyberTridy();
        m_tridy = v.tridy;
        suiEdit1->setText(v.text);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    DateEdit1->setFocus();
}

// Warns about a date of another school year and keeps the focus in its edit.
bool TFodhltridy::kontrolaRoku(common::DateEdit *edit)
{
    // An empty date passes, so leaving an unfinished field does not trap the focus there.
    return prazdne(edit) || kontrolaSkolnihoRoku(m_ctx, edit, kCaption, QStringLiteral("Rok neodpovídá období!"));
}

void TFodhltridy::suiButton1Click()
{
    if (prazdne(DateEdit1) || prazdne(DateEdit2)) {
        zprava(QStringLiteral("Vyplňte Datum od a Datum do."));
        return;
    }
    diners::OdhlaskaTridy o;
    o.srok = m_ctx.srok;
    o.tridy = m_tridy;
    o.od = DateEdit1->date();
    o.do_ = DateEdit2->date();
    // The same day as both "od" and "do" is allowed; only a reversed range is refused.
    if (o.do_ < o.od) {
        zprava(QStringLiteral("Interval datumů není správný!"));
        DateEdit2->setFocus();
        return;
    }
    // Meal months are found by month number within this school year: another year's day
    // would land in this year's row.
    if (!diners::datumVeSkolnimRoce(o.od, m_ctx.skolniRokOd, m_ctx.skolniRokDo)
        || !diners::datumVeSkolnimRoce(o.do_, m_ctx.skolniRokOd, m_ctx.skolniRokDo)) {
        zprava(QStringLiteral("Rok neodpovídá období!"));
        return;
    }
    try {
        // When the terminal files hold a marker and the range reaches the window starting at its
        // Monday, the cancellation is refused until the terminal data is received. With no marker
        // the check is skipped. A read error stops the click.
        if (const auto znacka = terminal::prectiZnackuOkna(); znacka && diners::rozsahZasahujeOkno(o.od, o.do_, znacka->pondeli)) {
            zprava(QStringLiteral("Nelze! Datumy jsou v rozsahu terminálu.   Proveďte příjem z terminálu. ")
                   + znacka->pondeli.toString(QStringLiteral("dd.MM.yyyy")));
            return;
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    if (o.tridy.isEmpty()) {
        zprava(QStringLiteral("Vyberte třídy tlačítkem \"S\"."));
        return;
    }
    // Box i stands for meal kind i + 1. Only visible, ticked boxes add their kind.
    for (int k = 1; k <= 6; ++k) {
        if (!m_jidla[k - 1]->isHidden() && m_jidla[k - 1]->isChecked())
            o.druhy << k;
    }
    if (o.druhy.isEmpty()) {
        zprava(QStringLiteral("Zaškrtněte alespoň jedno jídlo."));
        return;
    }
    try {
        // The work lets window messages through ...
        const platform::ProgressScope prace(suiProgressBar1, {odhlasit});
        // ... with the months' rows locked in its transaction: nothing else starts meanwhile.
        const platform::BusyScope busy(this);
        // prace.steps() reports progress to the bar. If an exception is thrown, the error is shown
        // and the dialog stays open with its entries, so the clerk can try again.
        diners::odhlasTridy(*m_ctx.ZConnection1, o, prace.steps());
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    accept();
}

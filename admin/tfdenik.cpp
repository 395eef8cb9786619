/*
 * A dialog that edits the one row of table dni for the current school year: serving days per
 * month, calendar fields, price names, meal kinds and general settings. Most widgets are bound
 * through a FieldBinder to ZQuery1, which the constructor opens and leaves in an editing state.
 * The six BarvaBox colours are not bound and are copied by hand: into the boxes in FormShow, and
 * back into barva1 to barva6 on Zapsat. Zapsat posts the row and closes the dialog, and done
 * closes the query on every exit.
 */
#include "admin/tfdenik.h"

#include "admin/barvabox.h"
#include "common/context.h"
#include "common/dbcontrols.h"
#include "platform/widgets/dotaz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Serving-day columns in school-year order.
const int kMesice[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};

QSpinBox *spin(QWidget *parent, const QString &name, int min, int max)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    return s;
}

}  // namespace

TFdenik::TFdenik(common::ProgramContext &ctx, QWidget *parent)
    : Formular(parent), ZQuery1(common::hlavniSpojeni(ctx)), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fdenik"));
    setWindowTitle(QStringLiteral("Deník"));

    // Every posted row gets the current srok, so a row appended for a year that had none carries
    // that year.
    ZQuery1.setBeforePost([this](db::Query &q) { q.field(QStringLiteral("srok")).setString(m_ctx.srok); });
    ZQuery1.addSql(QStringLiteral("select * from dni where srok=?"), m_ctx.srok);
    ZQuery1.open();
    // With no row for the school year a new one is appended, otherwise the existing one is edited;
    // either way the query is in an editing state before any widget is loaded.
    if (ZQuery1.isEmpty())
        ZQuery1.append();
    else
        ZQuery1.edit();
    // The binder must exist before the group builders below, which register their widgets with it;
    // load fills them all once the layout is complete.
    m_binder = new common::FieldBinder(ZQuery1, this);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    top->addWidget(skupinaDny());
    top->addWidget(skupinaCeny());
    top->addWidget(skupinaJidla());
    layout->addLayout(radaDole());

    m_binder->load();
}

TFdenik::~TFdenik() = default;

// Serving days of the months, the calendar fields and the years.
QGroupBox *TFdenik::skupinaDny()
{
    auto *dnyBox = new QGroupBox(QStringLiteral("Dny"), this);
    auto *dny = new QGridLayout(dnyBox);
    // i % 6 and (i / 6) * 2 put M9 to M2 in the first label-and-field column pair and M3 to M8 in
    // the second, six rows each.
    for (int i = 0; i < 12; ++i) {
        const QString sloupec = QStringLiteral("M%1").arg(kMesice[i]);
        auto *edit = new QLineEdit(dnyBox);
        edit->setObjectName(QStringLiteral("suiDBEdit") + sloupec);
        edit->setFixedWidth(32);
        m_binder->lineEdit(edit, sloupec, common::FieldKind::Integer, 2);
        dny->addWidget(new QLabel(sloupec, dnyBox), i % 6, (i / 6) * 2);
        dny->addWidget(edit, i % 6, (i / 6) * 2 + 1);
    }
    auto *datum = new common::DateEdit(dnyBox);
    datum->setObjectName(QStringLiteral("suiDBDateEdit1"));
    m_binder->dateEdit(datum, QStringLiteral("DATUM"));
    auto *tyden = new QLineEdit(dnyBox);
    tyden->setObjectName(QStringLiteral("suiDBEditTyden"));
    m_binder->lineEdit(tyden, QStringLiteral("TYDEN"), common::FieldKind::Integer);
    auto *rokOd = new QLineEdit(dnyBox);
    rokOd->setObjectName(QStringLiteral("suiEditRokOd"));
    // The school years are shown read-only and filled in FormShow from the program context, not
    // from the row.
    rokOd->setReadOnly(true);
    auto *rokDo = new QLineEdit(dnyBox);
    rokDo->setObjectName(QStringLiteral("suiEditRokDo"));
    rokDo->setReadOnly(true);
    // The four fields below start at row 6, under the twelve months, each label spanning two
    // columns.
    int row = 6;
    for (auto [caption, widget] : {std::pair<const char *, QWidget *>{"Datum", datum}, {"týden", tyden},
                                   {"Rok od", rokOd}, {"Rok do", rokDo}}) {
        dny->addWidget(new QLabel(QString::fromUtf8(caption), dnyBox), row, 0, 1, 2);
        dny->addWidget(widget, row++, 2, 1, 2);
    }
    return dnyBox;
}

// Names of the other prices.
QGroupBox *TFdenik::skupinaCeny()
{
    auto *cenyBox = new QGroupBox(QStringLiteral("Ostatní ceny"), this);
    auto *ceny = new QGridLayout(cenyBox);
    for (int i = 1; i <= 7; ++i) {
        auto *edit = new QLineEdit(cenyBox);
        edit->setObjectName(QStringLiteral("suiDBEditCena%1").arg(i));
        m_binder->lineEdit(edit, QStringLiteral("CENA%1").arg(i), common::FieldKind::Text);
        edit->setMinimumWidth(130);
        ceny->addWidget(new QLabel(QStringLiteral("Cena %1").arg(i), cenyBox), i - 1, 0);
        ceny->addWidget(edit, i - 1, 1);
    }
    // The empty row 7 below the seven price rows takes the spare height, keeping the prices at the
    // top.
    ceny->setRowStretch(7, 1);
    return cenyBox;
}

// Meal kinds: name, number of choices, tab colour on the diner card.
QGroupBox *TFdenik::skupinaJidla()
{
    auto *jidlaBox = new QGroupBox(QStringLiteral("Jídla"), this);
    auto *jidla = new QGridLayout(jidlaBox);
    jidla->addWidget(new QLabel(QStringLiteral("Název"), jidlaBox), 0, 1);
    jidla->addWidget(new QLabel(QStringLiteral("Výběr jídel"), jidlaBox), 0, 2);
    jidla->addWidget(new QLabel(QStringLiteral("Barva"), jidlaBox), 0, 3);
    for (int k = 1; k <= 6; ++k) {
        auto *nazev = new QLineEdit(jidlaBox);
        nazev->setObjectName(QStringLiteral("suiEditJ%1").arg(k));
        m_binder->lineEdit(nazev, QStringLiteral("JIDLO%1").arg(k), common::FieldKind::Text);
        nazev->setMinimumWidth(130);
        auto *vyber = spin(jidlaBox, QStringLiteral("suiSpinEditVybJ%1").arg(k), 0, 9);
        m_binder->spinBox(vyber, QStringLiteral("VYBER%1").arg(k));
        // The colour boxes are not given to the binder; FormShow loads them and suiButton1Click
        // writes them back.
        m_barvy[k - 1] = new BarvaBox(jidlaBox);
        m_barvy[k - 1]->setObjectName(QStringLiteral("suiColorBox%1").arg(k));
        jidla->addWidget(new QLabel(QStringLiteral("Jídlo %1").arg(k), jidlaBox), k, 0);
        jidla->addWidget(nazev, k, 1);
        jidla->addWidget(vyber, k, 2);
        jidla->addWidget(m_barvy[k - 1], k, 3);
    }
    jidla->setRowStretch(7, 1);
    return jidlaBox;
}

// "Počet typů jídel", "Číslo jídla", "DPH podle", the weekend and "Zapsat".
QGridLayout *TFdenik::radaDole()
{
    auto *dole = new QGridLayout;
    // Between one and six meal kinds, the same six the Jídla group shows.
    auto *pocet = spin(this, QStringLiteral("suiDBSpinEditPocet"), 1, 6);
    m_binder->spinBox(pocet, QStringLiteral("POCETJIDEL"));
    auto *cislo = spin(this, QStringLiteral("suiDBSpinEditCislo"), 0, 99);
    m_binder->spinBox(cislo, QStringLiteral("CISLOJIDLA"));
    auto *cisloLabel = new QLabel(QStringLiteral("Číslo jídla"), this);
    for (QWidget *w : {static_cast<QWidget *>(cislo), static_cast<QWidget *>(cisloLabel)})
        w->setToolTip(QStringLiteral("ze kterého se počítají ostatní ceny"));
    auto *dph = new QComboBox(this);
    dph->setObjectName(QStringLiteral("suiDBComboBoxDph"));
    dph->addItems({QStringLiteral("Objednáno"), QStringLiteral("Vydáno"), QStringLiteral("Vydáno (objednáno)")});
    // JAKDPH holds the index of the chosen entry, 0 to 2.
    m_binder->comboIndex(dph, QStringLiteral("JAKDPH"));
    m_vikend = new QCheckBox(QStringLiteral("vaříme o víkendu"), this);
    m_vikend->setObjectName(QStringLiteral("suiDBCheckBoxVikend"));
    // The weekend field is stored as the text 1 or 0.
    m_binder->checkBox(m_vikend, QStringLiteral("VIKEND"), QStringLiteral("1"), QStringLiteral("0"));
    dole->addWidget(new QLabel(QStringLiteral("Počet typů jídel"), this), 0, 0);
    dole->addWidget(pocet, 0, 1);
    dole->addWidget(cisloLabel, 1, 0);
    dole->addWidget(cislo, 1, 1);
    dole->addWidget(new QLabel(QStringLiteral("DPH podle"), this), 0, 2);
    dole->addWidget(dph, 0, 3);
    dole->addWidget(m_vikend, 1, 2, 1, 2);
    dole->setColumnStretch(4, 1);
    auto *zapsat = new QPushButton(QStringLiteral("Zapsat"), this);
    zapsat->setObjectName(QStringLiteral("suiButton1"));
    // Not auto-default, so pressing Enter in a field does not press Zapsat.
    zapsat->setAutoDefault(false);
    dole->addWidget(zapsat, 1, 5);
    // Along the rows: "Počet typů jídel", "DPH podle", then "Číslo jídla" and the weekend below.
    setTabOrder(pocet, dph);
    setTabOrder(dph, cislo);
    setTabOrder(cislo, m_vikend);
    setTabOrder(m_vikend, zapsat);
    connect(zapsat, &QPushButton::clicked, this, &TFdenik::suiButton1Click);
    return dole;
}

void TFdenik::FormShow()
{
    // Both fields are found by the object names given in skupinaDny; renaming them there would
    // make findChild return null here.
    findChild<QLineEdit *>(QStringLiteral("suiEditRokOd"))->setText(QString::number(m_ctx.skolniRokOd));
    findChild<QLineEdit *>(QStringLiteral("suiEditRokDo"))->setText(QString::number(m_ctx.skolniRokDo));
    // Only an existing row has stored colours; on an appended row every box stays on the window
    // colour it started with.
    if (ZQuery1.state() == db::Query::State::Edit) {
        for (int k = 1; k <= 6; ++k)
            m_barvy[k - 1]->setBarva(ZQuery1.field(QStringLiteral("barva%1").arg(k)).asInteger());
    }
}

void TFdenik::suiButton1Click()
{
    try {
        for (int k = 1; k <= 6; ++k)
            ZQuery1.field(QStringLiteral("barva%1").arg(k)).setInteger(m_barvy[k - 1]->barva());
        ZQuery1.post();
    } catch (const std::exception &e) {
        // The row stays in editing; the clerk may correct it or leave.
        platform::showError(e, this);
        return;
    }
    // The setting is copied only after a successful post, so the rest of the program sees the new
    // weekend setting without rereading the row.
    m_ctx.vikend = m_vikend->isChecked();
    accept();
}

void TFdenik::done(int result)
{
    // Anything not written by "Zapsat" is dropped.
    ZQuery1.close();
    QDialog::done(result);
}

/*
 * Edits one diner's card as a modal dialog, for a new diner (Tag 0) or an existing one (Tag is the
 * id). The fields are bound through a FieldBinder to the temporary table pomzaci, which FormShow
 * fills with a copy of the diner's zaci row or with one fresh row. The tabs per meal kind hold
 * month prices, month cancellations and weekly patterns, read from jidlo and neprit. Leaving some
 * fields runs checks through eventFilter. Saving validates, gathers the tabs into RadkyStravnika,
 * writes the diner, and then passes chip changes to the terminals and the diner to the online
 * database.
 */
#include "diners/tfkarta.h"

#include "common/context.h"
#include "common/core/karta.h"
#include "common/core/ucty.h"
#include "common/dbcontrols.h"
#include "common/register.h"
#include "common/tridy.h"
#include "diners/tfctecka.h"
#include "exchange/cardrecord.h"
#include "exchange/terminalexchange.h"
#include "exchange/terminalfiles.h"
#include "exchange/tfinternet.h"
#include "platform/widgets/busyscope.h"
#include "platform/base/clock.h"
#include "platform/db/script.h"
#include "platform/db/transaction.h"
#include "platform/base/files.h"
#include "platform/base/inifile.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "platform/widgets/wincolor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Upper bound of tabs; the count actually used is min(pocetjidel, kDruhu), so pocetjidel 8 still
// gives 6 tabs and 3 gives 3.
constexpr int kDruhu = 6;   // meal kinds a card can show
// Month columns of a tab in school-year order.
const int kMesice[] = {9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8};
// Captions of the nine weekly-pattern boxes, numbered 1..9 by position; boxes 6 and 7 ("So", "Ne")
// are disabled in FormShow when the weekend is off.
const char *const kTrvale[] = {"Po", "Út", "St", "Čt", "Pá", "So", "Ne", "LT", "ST"};

// The "a" between month and kind keeps names apart, e.g. month 1 kind 11 and month 11 kind 1 give
// "suiNumberEdit1a11" and "suiNumberEdit11a1"; the lookup helpers rebuild these exact names for
// findChild.
QString nazevCeny(int m, int k) { return QStringLiteral("suiNumberEdit%1a%2").arg(m).arg(k); }
QString nazevZruseni(int m, int k) { return QStringLiteral("suiCheckBox%1a%2").arg(m).arg(k); }
// The "t" keeps pattern boxes apart from cancellation boxes of the same numbers, e.g.
// "suiCheckBox6t1" against "suiCheckBox6a1".
QString nazevTrvale(int n, int k) { return QStringLiteral("suiCheckBox%1t%2").arg(n).arg(k); }

// autoDefault is off, so a focused button does not become the dialog's default and Enter in a
// field does not press it; a width of 0 leaves the size to the layout.
QPushButton *tlacitko(QWidget *parent, const QString &name, const QString &text, int width = 0)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

QLabel *popis(QWidget *parent, const QString &text) { return new QLabel(text, parent); }

// Short aliases for the field kinds handed to novePole.
constexpr auto T = common::FieldKind::Text;
constexpr auto I = common::FieldKind::Integer;
constexpr auto A = common::FieldKind::Amount;

// A move of the focus to another control of the card, not to a box or another window.
bool opousti(QEvent *event)
{
    // Only a loss of focus can mean leaving a field.
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // A window activation or a popup, such as the message box a check opens, takes focus without
    // the clerk leaving the field; counting it would run the same check again.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

// All four queries use the main connection; dotaz is a template that each message or question
// copies and then adjusts.
TFkarta::TFkarta(common::ProgramContext &ctx, QWidget *parent)
    : Formular(parent), ZTable2(common::hlavniSpojeni(ctx)), ZQuery2(common::hlavniSpojeni(ctx)),
      ZQueryJ(common::hlavniSpojeni(ctx)), ZQueryNep(common::hlavniSpojeni(ctx)),
      dotaz(QStringLiteral("Pozor"), {QStringLiteral("OK"), QStringLiteral("Zpět")}, platform::DotazIcon::Stop),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fkarta"));
    setWindowTitle(QStringLiteral("Karta strávníka"));
    // These SQL texts are replaced by clearSql/addSql before each use; ZTable2's is opened only
    // after FormShow has created the temporary pomzaci.
    ZQueryJ.setSql(QStringLiteral("select * from jidlo"));
    ZQueryNep.setSql(QStringLiteral("select * from neprit"));
    ZTable2.setSql(QStringLiteral("select * from pomzaci"));
    // Every novePole registers its edit with this binder, so the groups below must be built after
    // it exists.
    m_binder = new common::FieldBinder(ZTable2, this);

    auto *layout = new QVBoxLayout(this);
    auto *horni = new QHBoxLayout;
    layout->addLayout(horni);

    // Tab goes down the fields as the card lists them: the class (and with it the prices)
    // before the pupil number, which is checked within that class.
    QList<QWidget *> poradi;
    // The groups append their focusable controls to poradi in card order, and that list alone
    // decides the Tab chain.
    horni->addWidget(skupinaStravnik(poradi), 3);
    horni->addWidget(skupinaPlatba(poradi), 3);
    auto *zalohy = skupinaZalohy(poradi);
    auto *vpravo = new QVBoxLayout;
    vpravo->addWidget(zalohy);
    horni->addLayout(vpravo, 2);
    // The advances group is built and put on the right first, so its controls come before the
    // other prices in poradi.
    vpravo->addWidget(skupinaCeny(poradi));

    suiPageControl1 = new QTabWidget(this);
    suiPageControl1->setObjectName(QStringLiteral("suiPageControl1"));
    // Tab k sits at index k-1, which FormShow, radkyZKarty and the colouring rely on.
    for (int k = 1; k <= kDruhu; ++k)
        suiPageControl1->addTab(vytvorZalozku(k), QStringLiteral(" %1 ").arg(k));
    layout->addWidget(suiPageControl1);
    layout->addLayout(radaTlacitek());

    // Each pair is chained, e.g. [a, b, c] gives a→b and b→c; a widget that is not in poradi keeps
    // Qt's default order.
    for (qsizetype i = 1; i < poradi.size(); ++i)
        QWidget::setTabOrder(poradi[i - 1], poradi[i]);

    connect(m_volneCislo, &QPushButton::clicked, this, &TFkarta::volneCisloZaka);
    connect(m_cist, &QPushButton::clicked, this, &TFkarta::ctiCip);
    // "Zpět" drops the unsaved pomzaci row and leaves without writing anything.
    connect(suiButton2, &QPushButton::clicked, this, [this] {
        ZTable2.close();
        reject();
    });
    connect(suiButton1, &QPushButton::clicked, this, &TFkarta::suiButton1Click);
    connect(suiButton6, &QPushButton::clicked, this, &TFkarta::suiButton6Click);
    connect(suiButton9, &QPushButton::clicked, this, &TFkarta::suiButton9Click);
    // Focus leaving these five fields is routed to their checks in eventFilter.
    m_cisloZaka->installEventFilter(this);
    m_kodBanky->installEventFilter(this);
    m_ucet->installEventFilter(this);
    m_karta->installEventFilter(this);
    m_trida->installEventFilter(this);
}

TFkarta::~TFkarta() = default;

// The name "suiDBEdit"+column is how editPole and FormShow find the edit again; a width of 0
// leaves the width to the layout.
QLineEdit *TFkarta::novePole(QWidget *parent, const QString &sloupec, common::FieldKind druh, int delka, int sirka)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("suiDBEdit") + sloupec);
    m_binder->lineEdit(e, sloupec, druh, delka);
    if (sirka > 0)
        e->setFixedWidth(sirka);
    return e;
}

// Who the diner is.
QGroupBox *TFkarta::skupinaStravnik(QList<QWidget *> &poradi)
{
    auto *osoba = new QGroupBox(QStringLiteral("Strávník"), this);
    auto *go = new QGridLayout(osoba);
    // The id is shown but read only, takes focus only by a click, and is not added to poradi.
    auto *id = novePole(osoba, "id", I, 0, 60);
    id->setReadOnly(true);
    id->setFocusPolicy(Qt::ClickFocus);   // shown, not a stop of Tab
    go->addWidget(popis(osoba, QStringLiteral("Jméno")), 0, 0);
    auto *jmeno = novePole(osoba, "jmeno", T, 30);
    jmeno->setMinimumWidth(200);
    go->addWidget(jmeno, 0, 1, 1, 2);
    go->addWidget(id, 0, 3);
    go->addWidget(popis(osoba, QStringLiteral("Ulice")), 1, 0);
    auto *ulice = novePole(osoba, "ulice", T, 30);
    go->addWidget(ulice, 1, 1, 1, 3);
    go->addWidget(popis(osoba, QStringLiteral("PSČ, Pošta")), 2, 0);
    auto *psc = novePole(osoba, "psc", T, 6, 60);
    go->addWidget(psc, 2, 1);
    auto *mesto = novePole(osoba, "mesto", T, 30);
    go->addWidget(mesto, 2, 2, 1, 2);
    auto *narozen = new common::DateEdit(osoba);
    narozen->setObjectName(QStringLiteral("suiDBDateEditdatumnaroz"));
    m_binder->dateEdit(narozen, QStringLiteral("datumnaroz"));
    go->addWidget(popis(osoba, QStringLiteral("Dat. narození")), 3, 0);
    go->addWidget(narozen, 3, 1, 1, 2);
    go->addWidget(popis(osoba, QStringLiteral("Telefon")), 4, 0);
    auto *telefon = novePole(osoba, "telefon", T, 15);
    go->addWidget(telefon, 4, 1, 1, 2);
    go->addWidget(popis(osoba, QStringLiteral("E-mail")), 5, 0);
    auto *email = novePole(osoba, "email", T, 50);
    go->addWidget(email, 5, 1, 1, 3);
    auto *heslo = novePole(osoba, "heslo", T, 15);
    heslo->setEchoMode(QLineEdit::PasswordEchoOnEdit);   // not left on the screen
    // Only gives a password on the card of a new diner; on an existing one it also sets it online,
    // see suiButton9Click.
    suiButton9 = tlacitko(osoba, QStringLiteral("suiButton9"), QStringLiteral("n"), 28);
    suiButton9->setToolTip(QStringLiteral("nastav na internetu základní heslo"));
    go->addWidget(popis(osoba, QStringLiteral("Heslo")), 6, 0);
    go->addWidget(heslo, 6, 1, 1, 2);
    go->addWidget(suiButton9, 6, 3, Qt::AlignLeft);
    go->setRowStretch(7, 1);
    // Tab order of the diner group; the id is left out.
    poradi << jmeno << ulice << psc << mesto << narozen << telefon << email << heslo << suiButton9;
    return osoba;
}

// Class, prices, chip and payment.
QGroupBox *TFkarta::skupinaPlatba(QList<QWidget *> &poradi)
{
    auto *platba = new QGroupBox(QStringLiteral("Třída a platba"), this);
    auto *gp = new QGridLayout(platba);
    // "suiButton3" is also found by name in eventFilter to tell a click on the class pick from
    // leaving the class.
    auto *vyberTridy = tlacitko(platba, QStringLiteral("suiButton3"), QStringLiteral("?"), 28);
    auto *vyberSkupiny = tlacitko(platba, QStringLiteral("suiButton4"), QStringLiteral("?"), 28);
    m_volneCislo = tlacitko(platba, QStringLiteral("suiButton5"), QStringLiteral("?"), 28);
    m_cist = tlacitko(platba, QStringLiteral("suiButton7"), QStringLiteral("Č"), 28);
    // The pupil number is checked against the class, so the class comes first in poradi.
    m_cisloZaka = novePole(platba, "cislo_zaka", I, 2, 40);
    m_kodBanky = novePole(platba, "kod_banky", T, 4, 50);
    gp->addWidget(popis(platba, QStringLiteral("Třída")), 0, 0);
    m_trida = novePole(platba, "trida", T, 0, 50);
    gp->addWidget(m_trida, 0, 1);
    gp->addWidget(vyberTridy, 0, 2);
    gp->addWidget(popis(platba, QStringLiteral("Skupina")), 1, 0);
    auto *skupina = novePole(platba, "skupina", T, 0, 50);
    gp->addWidget(skupina, 1, 1);
    gp->addWidget(vyberSkupiny, 1, 2);
    gp->addWidget(popis(platba, QStringLiteral("DPH")), 2, 0);
    auto *dph = novePole(platba, "dph", I, 2, 50);
    gp->addWidget(dph, 2, 1);
    gp->addWidget(popis(platba, QStringLiteral("Č.žáka")), 3, 0);
    gp->addWidget(m_cisloZaka, 3, 1);
    gp->addWidget(m_volneCislo, 3, 2);
    gp->addWidget(popis(platba, QStringLiteral("Karta")), 4, 0);
    m_karta = novePole(platba, "karta", T, 8, 90);
    gp->addWidget(m_karta, 4, 1);
    gp->addWidget(m_cist, 4, 2);
    auto *ucet = new QHBoxLayout;
    m_ucet = novePole(platba, "ucet", T, 17, 130);
    ucet->addWidget(m_ucet);
    ucet->addWidget(popis(platba, QStringLiteral("/")));
    ucet->addWidget(m_kodBanky);
    gp->addWidget(popis(platba, QStringLiteral("Účet")), 5, 0);
    gp->addLayout(ucet, 5, 1, 1, 3);
    // Shown under the account field as a hint to its accepted forms.
    gp->addWidget(popis(platba, QStringLiteral("(*,H,F)")), 6, 1);
    gp->addWidget(popis(platba, QStringLiteral("s.s.")), 7, 0);
    auto *specSymb = novePole(platba, "spec_symb", T, 10, 100);
    gp->addWidget(specSymb, 7, 1, 1, 2);
    gp->setColumnStretch(3, 1);
    gp->setRowStretch(8, 1);
    // The class button takes the chosen class with its prices; the group button takes group, DPH
    // and prices but keeps the class.
    connect(vyberTridy, &QPushButton::clicked, this, [this] { vyberCeny(true); });
    connect(vyberSkupiny, &QPushButton::clicked, this, [this] { vyberCeny(false); });
    poradi << m_trida << vyberTridy << skupina << vyberSkupiny << dph << m_cisloZaka << m_volneCislo << m_karta
           << m_cist << m_ucet << m_kodBanky << specSymb;
    return platba;
}

// Advances and the regular payment.
QGroupBox *TFkarta::skupinaZalohy(QList<QWidget *> &poradi)
{
    auto *zalohy = new QGroupBox(QStringLiteral("Zálohy"), this);
    auto *gz = new QGridLayout(zalohy);
    auto *jrzMesic = new QSpinBox(zalohy);
    jrzMesic->setObjectName(QStringLiteral("suiDBSpinEditjrz_mesic"));
    // 0..12: 0 and the months of the year.
    jrzMesic->setRange(0, 12);
    m_binder->spinBox(jrzMesic, QStringLiteral("jrz_mesic"));
    // "platí od" and its month are not bound to the table; only radkyZKarty reads them, to mark
    // the months that get the regular payment, and FormShow starts the month at the current one.
    platiOd = new QCheckBox(QStringLiteral("platí od"), zalohy);
    platiOd->setObjectName(QStringLiteral("suiCheckBoxPlatiOd"));
    platiOdMesic = new QSpinBox(zalohy);
    platiOdMesic->setObjectName(QStringLiteral("suiSpinEditPlatiOd"));
    platiOdMesic->setRange(1, 12);
    auto *blokace = new QCheckBox(QStringLiteral("Blokace"), zalohy);
    blokace->setObjectName(QStringLiteral("suiDBCheckBoxblokace"));
    // Stored as "B" when checked and a space when not.
    m_binder->checkBox(blokace, QStringLiteral("blokace"), QStringLiteral("B"), QStringLiteral(" "));
    gz->addWidget(popis(zalohy, QStringLiteral("Jedn. záloha")), 0, 0);
    auto *jrZaloha = novePole(zalohy, "jr_zaloha", A, 12, 80);
    gz->addWidget(jrZaloha, 0, 1);
    gz->addWidget(popis(zalohy, QStringLiteral("Odpočet JRZ")), 1, 0);
    gz->addWidget(jrzMesic, 1, 1);
    gz->addWidget(popis(zalohy, QStringLiteral("Pravidelná platba")), 2, 0);
    auto *pzal = novePole(zalohy, "pzal", A, 12, 80);
    gz->addWidget(pzal, 2, 1);
    gz->addWidget(platiOd, 3, 0);
    gz->addWidget(platiOdMesic, 3, 1);
    gz->addWidget(blokace, 4, 0);
    poradi << jrZaloha << jrzMesic << pzal << platiOd << platiOdMesic << blokace;
    return zalohy;
}

// Other prices, captioned from the calendar row.
QGroupBox *TFkarta::skupinaCeny(QList<QWidget *> &poradi)
{
    auto *ostatni = new QGroupBox(QStringLiteral("Ostatní ceny"), this);
    auto *gc = new QGridLayout(ostatni);
    // Seven prices whose captions FormShow takes from the year's dni row; they stay blank when
    // that row is missing.
    for (int i = 1; i <= 7; ++i) {
        m_cenaLabel[i - 1] = popis(ostatni, QString());
        m_cenaLabel[i - 1]->setObjectName(QStringLiteral("suiLabelCena%1").arg(i));
        gc->addWidget(m_cenaLabel[i - 1], i - 1, 0);
        // poradi.last() is the edit just made, reused to place it in the grid.
        poradi << novePole(ostatni, QStringLiteral("cena%1").arg(i), A, 12, 70);
        gc->addWidget(poradi.last(), i - 1, 1);
    }
    return ostatni;
}

QHBoxLayout *TFkarta::radaTlacitek()
{
    auto *dole = new QHBoxLayout;
    suiButton1 = tlacitko(this, QStringLiteral("suiButton1"), QStringLiteral("Zapsat"), 90);
    suiButton2 = tlacitko(this, QStringLiteral("suiButton2"), QStringLiteral("Zpět"), 90);
    suiButton6 = tlacitko(this, QStringLiteral("suiButton6"), QStringLiteral("Smazat"), 90);
    dole->addStretch();
    dole->addWidget(suiButton1);
    dole->addWidget(suiButton2);
    dole->addSpacing(40);
    dole->addWidget(suiButton6);
    return dole;
}

// Row 0 holds the months in school-year order, row 1 the prices, row 2 the cancellations and row 3
// the weekly pattern with the mark and clear buttons.
QWidget *TFkarta::vytvorZalozku(int k)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet%1").arg(k));
    auto *g = new QGridLayout(page);
    g->setHorizontalSpacing(4);
    for (int i = 0; i < 12; ++i) {
        const int m = kMesice[i];
        auto *mesic = new QLabel(QString::number(m), page);
        mesic->setAlignment(Qt::AlignCenter);
        auto *sazba = new QLineEdit(page);
        sazba->setObjectName(nazevCeny(m, k));
        // The validator and ukazujCastku shape what is typed; radkyZKarty still rejects any text
        // that does not parse as an amount.
        sazba->setValidator(common::amountValidator(sazba));
        common::ukazujCastku(sazba);
        sazba->setAlignment(Qt::AlignRight);
        sazba->setFixedWidth(56);
        g->addWidget(mesic, 0, i + 1);
        g->addWidget(sazba, 1, i + 1);
    }
    // Made after every price, so that Tab goes along the rows.
    for (int i = 0; i < 12; ++i) {
        auto *zrusen = new QCheckBox(page);
        zrusen->setObjectName(nazevZruseni(kMesice[i], k));
        g->addWidget(zrusen, 2, i + 1, Qt::AlignCenter);
    }
    g->addWidget(new QLabel(QStringLiteral("Cena"), page), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Zrušen"), page), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Trvalé "), page), 3, 0);
    // Pattern boxes take columns 1..9, which leaves columns 11 and 12 for the two buttons.
    for (int n = 1; n <= 9; ++n) {
        auto *box = new QCheckBox(QString::fromUtf8(kTrvale[n - 1]), page);
        box->setObjectName(nazevTrvale(n, k));
        g->addWidget(box, 3, n);
    }
    auto *oznac = tlacitko(page, QStringLiteral("suiButtonOznac%1").arg(k), QStringLiteral("X"), 28);
    oznac->setToolTip(QStringLiteral("Označí všechny položky Zrušen"));
    auto *odznac = tlacitko(page, QStringLiteral("suiButtonOdznac%1").arg(k), QString(), 28);
    odznac->setToolTip(QStringLiteral("Odznačí všechny položky Zrušen"));
    g->addWidget(oznac, 3, 11, Qt::AlignCenter);
    g->addWidget(odznac, 3, 12, Qt::AlignCenter);
    g->setColumnStretch(13, 1);
    connect(oznac, &QPushButton::clicked, this, [this, k] { oznacZruseni(k, true); });
    connect(odznac, &QPushButton::clicked, this, [this, k] { oznacZruseni(k, false); });
    return page;
}

// findChild searches the whole dialog by name and gives null for a kind above kDruhu; callers stay
// within min(pocetjidel, kDruhu).
QLineEdit *TFkarta::suiNumberEdit(int m, int k) const { return findChild<QLineEdit *>(nazevCeny(m, k)); }

QCheckBox *TFkarta::zrusenBox(int m, int k) const { return findChild<QCheckBox *>(nazevZruseni(m, k)); }

QCheckBox *TFkarta::trvaleBox(int n, int k) const { return findChild<QCheckBox *>(nazevTrvale(n, k)); }

// The year's calendar is checked before a blank card (id 0) opens.
void TFkarta::zalozeni(common::ProgramContext &ctx)
{
    common::overKalendarRoku(common::hlavniSpojeni(ctx), ctx.srok, ctx.skolniRokOd, ctx.skolniRokDo);
    otevri(ctx, 0);
}

void TFkarta::oprava(common::ProgramContext &ctx)
{
    // Without a search window there is nothing to pick, and the call does nothing.
    if (!ctx.search)
        return;
    ctx.search->najdi();
    // A tag of 0 means no diner was chosen, so no card opens.
    if (const int id = ctx.search->najdiTag())
        otevri(ctx, id);
}

// The year's list ZQueryZa is reopened so the card starts from fresh rows; the guard closes it
// however the dialog ends, including by an exception.
void TFkarta::otevri(common::ProgramContext &ctx, int id)
{
    if (!ctx.ZQueryZa)
        throw db::DbError(QStringLiteral("Seznam strávníků není připraven: nejprve otevřete školní rok."));
    db::Query &za = *ctx.ZQueryZa;
    za.close();
    za.open();
    const auto zavri = qScopeGuard([&za] { za.close(); });
    TFkarta karta(ctx, ctx.mainWindow);
    // FormShow reads Tag, so it must be set before the dialog is shown.
    karta.Tag = id;
    platform::showModal(karta);
}

void TFkarta::FormShow()
{
    // Filling the card runs queries and table copies; the cursor shows that work while it lasts.
    const platform::BusyCursor busy;
    try {
        db::Connection &conn = common::hlavniSpojeni(m_ctx);
        // Tabs beyond the school's meal count are neither filled nor shown.
        const int druhu = std::min<int>(m_ctx.pocetjidel, kDruhu);

        // Captions of the other prices and the colours of the tabs.
        ZQuery2.close();
        ZQuery2.clearSql();
        ZQuery2.addSql(QStringLiteral("select * from dni where srok=?"), m_ctx.srok);
        ZQuery2.open();
        // Without a dni row for the year the captions stay empty and the tabs keep the normal
        // window colour.
        const bool maDni = !ZQuery2.isEmpty();
        for (int i = 1; i <= 7; ++i)
            m_cenaLabel[i - 1]->setText(maDni ? ZQuery2.field(QStringLiteral("cena%1").arg(i)).asString() : QString());
        for (int k = 1; k <= kDruhu; ++k) {
            QWidget *page = suiPageControl1->widget(k - 1);
            const QColor okno = QApplication::palette().color(QPalette::Window);
            const QColor barva =
                maDni ? platform::colorFromWindows(ZQuery2.field(QStringLiteral("barva%1").arg(k)).asInteger(), okno)
                      : okno;
            QPalette pal = page->palette();
            pal.setColor(QPalette::Window, barva);
            // Captions of disabled boxes stay readable on any colour.
            pal.setColor(QPalette::Disabled, QPalette::WindowText,
                         barva.lightness() < 128 ? QColor(200, 200, 200) : QColor(90, 90, 90));
            page->setPalette(pal);
            page->setAutoFillBackground(true);
        }
        ZQuery2.close();

        // A temporary table lives as long as the connection, so one left by an earlier card would
        // make the CREATE fail.
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS pomzaci"));
        suiButton1->setEnabled(true);
        ZTable2.close();
        // An existing diner: the tabs are read first, then pomzaci becomes a copy of the one zaci
        // row of this year and id.
        if (Tag != 0) {
            nactiMesice();
            conn.exec(QStringLiteral("CREATE TEMPORARY TABLE pomzaci\nselect * from zaci where srok=?\n and id=?"),
                      m_ctx.srok, Tag);
            ZTable2.open();
        } else {
            // A new diner has nothing to delete; "limit 0" copies only the columns of zaci.
            suiButton6->hide();
            conn.exec(QStringLiteral("CREATE TEMPORARY TABLE pomzaci select * from zaci limit 0"));
            ZTable2.open();
            // The single appended row starts with id 0, the current year, account "H" and zero
            // advances; zalozNoveho sets the real id.
            ZTable2.append();
            ZTable2.field(QStringLiteral("id")).setInteger(0);
            ZTable2.field(QStringLiteral("srok")).setString(m_ctx.srok);
            ZTable2.field(QStringLiteral("ucet")).setString(QStringLiteral("H"));
            ZTable2.field(QStringLiteral("pzal")).setMoney(platform::Money());
            ZTable2.field(QStringLiteral("jr_zaloha")).setMoney(platform::Money());
            ZTable2.field(QStringLiteral("jrz_mesic")).setInteger(0);
        }
        // The chip as loaded; saving compares against it to see whether the terminals and the
        // returned-card record need updating.
        puvodniKarta = ZTable2.field(QStringLiteral("karta")).asString();
        // The class whose prices the card now holds; tridaExit acts only when the typed class
        // differs from it.
        m_tridaCen = ZTable2.field(QStringLiteral("trida")).asString();

        if (!m_ctx.vikend) {
            for (int k = 1; k <= druhu; ++k) {
                // Boxes 6 and 7 are Saturday and Sunday.
                trvaleBox(6, k)->setEnabled(false);
                trvaleBox(7, k)->setEnabled(false);
            }
        }
        // Tab 1 is always shown; e.g. with druhu 3 tabs 4..6 are hidden.
        for (int k = 2; k <= kDruhu; ++k)
            suiPageControl1->setTabVisible(k - 1, k <= druhu);
        platiOdMesic->setValue(platform::Clock::today().month());
        // Copies the prepared row into the bound fields; it must come after the row exists.
        m_binder->load();
        // Set by name so the cursor starts in the name, not in the read-only id before it.
        findChild<QLineEdit *>(QStringLiteral("suiDBEditjmeno"))->setFocus();   // not the id before it
    } catch (const std::exception &e) {
        // After a failure the fields still show whatever was read before it.
        m_binder->load();
        platform::showError(e, this);
    }
}

// Month prices, whole-month cancellations and the weekly pattern of an existing diner. A row
// that is missing leaves its controls empty rather than showing another row's values.
void TFkarta::nactiMesice()
{
    // Both queries are rebuilt for this year and diner only, so locate below searches just that
    // diner's rows.
    ZQueryJ.close();
    ZQueryJ.clearSql();
    ZQueryJ.addSql(QStringLiteral("select * from jidlo where srok=?"), m_ctx.srok);
    ZQueryJ.addSql(QStringLiteral(" and id=?"), Tag);
    ZQueryJ.open();
    ZQueryNep.close();
    ZQueryNep.clearSql();
    ZQueryNep.addSql(QStringLiteral("select * from neprit where srok=?"), m_ctx.srok);
    ZQueryNep.addSql(QStringLiteral(" and id=?"), Tag);
    ZQueryNep.open();
    const int druhu = std::min<int>(m_ctx.pocetjidel, kDruhu);
    for (int k = 1; k <= druhu; ++k) {
        // The pattern row of this kind; without one all nine boxes are cleared.
        const bool maVzor = ZQueryNep.locate(QStringLiteral("id;jidlo"), {Tag, k});
        for (int n = 1; n <= 9; ++n)
            trvaleBox(n, k)->setChecked(maVzor && !ZQueryNep.field(QStringLiteral("neprit%1").arg(n)).asString().isEmpty());
        for (int m = 1; m <= 12; ++m) {
            // The row for this month and kind, e.g. none for month 7 kind 2 leaves that price
            // empty and its cancellation unchecked.
            const bool maMesic = ZQueryJ.locate(QStringLiteral("id;mesic;jidlo"), {Tag, m, k});
            suiNumberEdit(m, k)->setText(maMesic ? ZQueryJ.field(QStringLiteral("sazba")).asMoney().toText() : QString());
            zrusenBox(m, k)->setChecked(maMesic && !ZQueryJ.field(QStringLiteral("zrusen")).asString().isEmpty());
        }
    }
    ZQueryJ.close();
    ZQueryNep.close();
}

// Shows a stop message with only "OK", built from the template, then optionally returns focus to a
// field.
void TFkarta::hlaska(const QString &text, QWidget *focus)
{
    platform::Dotaz box = dotaz;
    box.text = text;
    box.buttons = {QStringLiteral("OK")};
    box.icon = platform::DotazIcon::Stop;
    box.execute(this);
    if (focus)
        QMetaObject::invokeMethod(focus, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

bool TFkarta::eventFilter(QObject *watched, QEvent *event)
{
    // Checks run only while the card is shown and only when focus really goes to another control
    // of it.
    if (isVisible() && opousti(event)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Tab and Shift+Tab count as moving on even onto a button that a click would exempt.
        const bool tabem = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (watched == m_cisloZaka) {
            // Towards "Zpět" or the free-number button "?" (clicked or reached by Tab, as its
            // refusal tells the clerk to) the number is not checked; saving checks it.
            QWidget *dalsi = QApplication::focusWidget();
            if (dalsi != suiButton2 && dalsi != m_volneCislo)
                cisloZakaExit();
        } else if (watched == m_trida) {
            // Towards "Zpět" nothing is taken; the class pick brings its own prices. Tab passes
            // the pick on the way on.
            QWidget *dalsi = QApplication::focusWidget();
            // A click on the class pick skips the check, as the pick brings its own class; Tab
            // onto it still checks.
            if (dalsi != suiButton2 && (tabem || dalsi != findChild<QPushButton *>(QStringLiteral("suiButton3"))))
                tridaExit();
        } else if (watched == m_ucet || watched == m_karta || watched == m_kodBanky) {
            // Towards "Zpět" or "Smazat" what is typed will not be saved.
            QWidget *dalsi = QApplication::focusWidget();
            // Nothing is checked on the way out or to deletion.
            if (dalsi == suiButton2 || dalsi == suiButton6)
                return QDialog::eventFilter(watched, event);
            // Towards the reader a new chip replaces the typed one; towards the account the
            // clerk may change the account instead of its bank code.
            if (watched == m_ucet)
                ucetExit();
            else if (watched == m_karta && (tabem || dalsi != m_cist))
                kartaExit();
            else if (watched == m_kodBanky && dalsi != m_ucet)
                kodBankyExit();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Refuses an empty or non-integer number; otherwise looks for another diner of this year with the
// same number in the same class.
void TFkarta::cisloZakaExit()
{
    const QString text = m_cisloZaka->text().trimmed();
    bool cislo = false;
    const int cisloZaka = text.toInt(&cislo);
    if (text.isEmpty()) {
        hlaska(QStringLiteral("Není vyplněno číslo žáka. Napište je, nebo si nechte navrhnout volné tlačítkem „?“."),
               m_cisloZaka);
        return;
    }
    if (!cislo) {
        hlaska(QStringLiteral("Číslo žáka „%1“ není celé číslo.").arg(text), m_cisloZaka);
        return;
    }
    try {
        ZQuery2.close();
        ZQuery2.clearSql();
        ZQuery2.addSql(QStringLiteral("select * from zaci"));
        ZQuery2.addSql(QStringLiteral(" where cislo_zaka = ?"), cisloZaka);
        ZQuery2.addSql(QStringLiteral(" and trida=?"), ZTable2.field(QStringLiteral("trida")).asString());
        // The diner's own row is excluded, so keeping one's own number is never reported as taken;
        // a new diner has id 0 there.
        ZQuery2.addSql(QStringLiteral(" and id<>?"), ZTable2.field(QStringLiteral("id")).asInteger());
        ZQuery2.addSql(QStringLiteral(" and srok=?"), m_ctx.srok);
        platform::writeTextLines(platform::WinPath(QStringLiteral(".\\a.txt")), ZQuery2.sql().split(QLatin1Char('\n')));
        ZQuery2.open();
        // Only the presence of a row matters.
        const bool obsazeno = !ZQuery2.isEmpty();
        ZQuery2.close();
        if (obsazeno)
            hlaska(QStringLiteral("Toto číslo žáka již existuje!"), m_cisloZaka);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

// True only when zpravaCislaZaka has nothing to object; a message or an exception makes it false,
// which stops saving.
bool TFkarta::cisloZakaVeTride()
{
    try {
        const QString zprava = common::zpravaCislaZaka(common::hlavniSpojeni(m_ctx), cisloZaka(),
                                                       int(ZTable2.field(QStringLiteral("id")).asInteger()));
        if (zprava.isEmpty())
            return true;
        hlaska(zprava, m_cisloZaka);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    return false;
}

// The year, class and number currently in pomzaci, used for both checks and saving.
common::CisloZaka TFkarta::cisloZaka()
{
    return {m_ctx.srok, ZTable2.field(QStringLiteral("trida")).asString(),
            int(ZTable2.field(QStringLiteral("cislo_zaka")).asInteger())};
}

// Collects the numbers used in this class from the year's list and lets core::volneCisloZaka pick
// one that is not among them.
void TFkarta::volneCisloZaka()
{
    try {
        if (!m_ctx.ZQueryZa)
            throw db::DbError(QStringLiteral("Seznam strávníků není připraven."));
        db::Query &za = *m_ctx.ZQueryZa;
        if (!za.isActive())
            za.open();
        const QString trida = ZTable2.field(QStringLiteral("trida")).asString();
        QSet<int> obsazena;
        // The whole list is scanned and only rows of the card's class are kept.
        for (za.first(); !za.eof(); za.next()) {
            if (za.field(QStringLiteral("trida")).asString() == trida)
                obsazena.insert(int(za.field(QStringLiteral("cislo_zaka")).asInteger()));
        }
        const std::optional<int> volne = core::volneCisloZaka(obsazena);
        // No free number left, so the class is full and nothing is changed.
        if (!volne) {
            hlaska(QStringLiteral("Tato třída má 99 žáků!"), m_cisloZaka);
            return;
        }
        // The row is put into editing before the field changes, and the binder reloads so the edit
        // shows the new number.
        m_binder->startEditing();
        ZTable2.field(QStringLiteral("cislo_zaka")).setInteger(*volne);
        m_binder->load();
        m_cisloZaka->setFocus();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFkarta::kodBankyExit()
{
    // Checked against the account, as the bank code's rules depend on it.
    if (const QString chyba = core::chybaKoduBanky(m_ucet->text(), m_kodBanky->text()); !chyba.isEmpty())
        hlaska(chyba, m_kodBanky);
}

// A format error is refused outright; an account that passes format but fails the weighted digit
// sum only asks.
void TFkarta::ucetExit()
{
    const QString ucet = m_ucet->text();
    if (const QString chyba = core::chybaUctu(ucet); !chyba.isEmpty()) {
        hlaska(chyba, m_ucet);
        return;
    }
    // Questions come only for numbers that are otherwise valid and whose weights do not match.
    if (!core::cisloUctuPlatne(ucet) || core::vahyUctuSedi(ucet))
        return;
    platform::Dotaz otazka = dotaz;
    otazka.text = QStringLiteral("Číslo účtu %1 neprošlo kontrolou českých čísel účtů (vážený součet číslic). "
                                 "Porovnejte je s podklady strávníka. Ponechat je?")
                      .arg(ucet);
    otazka.buttons = {QStringLiteral("Ponechat"), QStringLiteral("Opravit")};
    otazka.icon = platform::DotazIcon::Warning;
    // Any answer other than "Ponechat" (1), closing the box included, puts the cursor back in the
    // account.
    if (otazka.execute(this) != 1)
        QMetaObject::invokeMethod(m_ucet, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

void TFkarta::kartaExit()
{
    // cipZPole may first rewrite the field into the reader's form, so the check sees what will be
    // saved.
    if (const QString chyba = core::chybaCipu(cipZPole()); !chyba.isEmpty())
        hlaska(chyba, m_karta);
}

// The chip as typed, its characters read as the reader reads them.
QString TFkarta::cipZPole()
{
    // The field is written back only when the conversion changed it, leaving unchanged text
    // untouched.
    const QString typed = ZTable2.field(QStringLiteral("karta")).asString();
    const QString cip = core::cipJakoZeCtecky(typed);
    if (cip != typed) {
        m_binder->startEditing();
        ZTable2.field(QStringLiteral("karta")).setString(cip);
        m_binder->load();
    }
    return cip;
}

// Returns false at the first error in the array's order, with focus put on the field concerned.
bool TFkarta::vstupyPlatne()
{
    const QString ucet = ZTable2.field(QStringLiteral("ucet")).asString();
    // The entries are built in order before any is tested, so cipZPole normalises the chip even
    // when the group has an error.
    const std::pair<QString, QWidget *> chyby[] = {
        {core::chybaSkupiny(ZTable2.field(QStringLiteral("skupina")).asString()), editPole(QStringLiteral("skupina"))},
        {core::chybaCipu(cipZPole()), m_karta},
        {core::chybaUctu(ucet), m_ucet},
        {core::chybaKoduBanky(ucet, ZTable2.field(QStringLiteral("kod_banky")).asString()), m_kodBanky},
    };
    for (const auto &[chyba, pole] : chyby) {
        if (!chyba.isEmpty()) {
            hlaska(chyba, pole);
            return false;
        }
    }
    return true;
}

void TFkarta::vyberCeny(bool sTridou)
{
    // Without a class list nothing can be picked.
    if (!m_ctx.tridy)
        return;
    const QString predtim = ZTable2.field(QStringLiteral("trida")).asString();
    try {
        // The list calls back with the chosen ceny row; prevezmiCeny copies from it, then the
        // binder shows the result.
        m_ctx.tridy->vyberProKartu([&](db::Query &c) { prevezmiCeny(c, sTridou); });
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    m_binder->load();
    // A changed class can make the pupil number collide, so it is checked again.
    if (ZTable2.field(QStringLiteral("trida")).asString() != predtim)
        cisloZakaVeTride();
}

// Copies group, DPH, the class rate and the seven other prices of row c into the card, and fills
// all twelve month prices of each shown kind.
void TFkarta::prevezmiCeny(db::Query &c, bool sTridou)
{
    const int druhu = std::min<int>(m_ctx.pocetjidel, kDruhu);
    // Puts the row into editing before any field is written.
    m_binder->startEditing();
    if (sTridou) {
        ZTable2.field(QStringLiteral("trida")).setString(c.field(QStringLiteral("trida")).asString());
        // m_tridaCen follows the class only when the class itself is taken, so a group-only pick
        // leaves the compare base as it was.
        m_tridaCen = c.field(QStringLiteral("trida")).asString();
    }
    for (const char *text : {"skupina", "dph"})
        ZTable2.field(QLatin1String(text)).setString(c.field(QLatin1String(text)).asString());
    ZTable2.field(QStringLiteral("sazba")).setMoney(c.field(QStringLiteral("sazba")).asMoney());
    for (int i = 1; i <= 7; ++i) {
        const QString cena = QStringLiteral("cena%1").arg(i);
        ZTable2.field(cena).setMoney(c.field(cena).asMoney());
    }
    // Kind 1 takes the class's price, kind k its rate sazba k.
    for (int k = 1; k <= druhu; ++k) {
        // With druhu 3 the months of kinds 1, 2 and 3 get sazba, sazba2 and sazba3; months typed
        // by hand before are overwritten.
        const QString sazba = k == 1 ? QStringLiteral("sazba") : QStringLiteral("sazba%1").arg(k);
        const QString text = c.field(sazba).asMoney().toText();
        for (int m = 1; m <= 12; ++m)
            suiNumberEdit(m, k)->setText(text);
    }
}

// True means saving may go on. An empty or unchanged class passes; a class without a price list
// for the year fails.
bool TFkarta::tridaExit()
{
    const QString trida = ZTable2.field(QStringLiteral("trida")).asString();
    if (trida.isEmpty() || trida == m_tridaCen)
        return true;   // an empty class is refused when saving
    try {
        db::Query c(common::hlavniSpojeni(m_ctx));
        c.addSql(QStringLiteral("select * from ceny where srok=? and trida=?"), m_ctx.srok, trida);
        c.open();
        if (c.isEmpty()) {
            hlaska(QStringLiteral("Třída „%1“ nemá v tomto školním roce ceník, strávník by platil 0 Kč. Zapište ji se "
                                  "sazbami v „Servis“ → „Třídy“, nebo vyberte třídu tlačítkem „?“.")
                       .arg(trida),
                   m_trida);
            return false;
        }
        // The class as stored in ceny is what is kept.
        const QString nova = c.field(QStringLiteral("trida")).asString();
        // A new diner takes the class's prices without a question; an existing one may keep the
        // month prices.
        if (Tag != 0) {
            platform::Dotaz otazka = dotaz;
            otazka.text = QStringLiteral("Strávník přechází z třídy „%1“ do třídy „%2“. Převzít skupinu, DPH a ceny "
                                         "třídy %2 a přepsat jimi ceny všech měsíců?")
                              .arg(m_tridaCen, nova);
            otazka.buttons = {QStringLiteral("Převzít"), QStringLiteral("Ponechat ceny")};
            otazka.icon = platform::DotazIcon::Question;
            otazka.defaultAnswer = 2;   // Enter keeps the month rates
            // Anything but "Převzít" (1), closing included, keeps the prices.
            if (otazka.execute(this) != 1) {
                // The class changes, the diner's prices stay.
                m_binder->startEditing();
                ZTable2.field(QStringLiteral("trida")).setString(nova);
                m_tridaCen = nova;
                m_binder->load();
                return cisloZakaVeTride();
            }
        }
        prevezmiCeny(c, true);
        m_binder->load();
        return cisloZakaVeTride();
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return false;
    }
}

// Opens the reader dialog and copies a chip it reads into the card.
void TFkarta::ctiCip()
{
    try {
        TFctecka ctecka(m_ctx, this);
        // Cleared first, so a reader closed without reading leaves the card's chip as it was.
        ctecka.cip.clear();
        platform::showModal(ctecka);
        if (!ctecka.cip.isEmpty()) {
            m_binder->startEditing();
            ZTable2.field(QStringLiteral("karta")).setString(ctecka.cip);
            m_binder->load();
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFkarta::oznacZruseni(int k, bool zrusen)
{
    // Sets all twelve month cancellations of kind k together.
    for (int m = 1; m <= 12; ++m)
        zrusenBox(m, k)->setChecked(zrusen);
}

QLineEdit *TFkarta::editPole(const QString &sloupec) const
{
    return findChild<QLineEdit *>(QStringLiteral("suiDBEdit") + sloupec);
}

db::Query &TFkarta::seznamZaku()
{
    // Opens the year's list when needed, so callers can locate rows in it.
    if (!m_ctx.ZQueryZa)
        throw db::DbError(QStringLiteral("Seznam strávníků není připraven."));
    if (!m_ctx.ZQueryZa->isActive())
        m_ctx.ZQueryZa->open();
    return *m_ctx.ZQueryZa;
}

// Takes a snapshot of the current row of zak, so the caller must position it first.
TFkarta::Stravnik TFkarta::stravnikZ(db::Query &zak) const
{
    const auto text = [&zak](const char *sloupec) { return zak.field(QLatin1String(sloupec)).asString(); };
    return {int(zak.field(QStringLiteral("id")).asInteger()), text("jmeno"), text("trida"), text("skupina"),
            text("karta"), text("heslo")};
}

// The tabs as rows: month prices, whole-month cancellations, the regular payment from the
// "platí od" month on (kind 1), and the weekly patterns. A price that is not an amount is
// refused with a message.
bool TFkarta::radkyZKarty(common::RadkyStravnika &radky)
{
    radky.id = Tag;
    radky.trida = ZTable2.field(QStringLiteral("trida")).asString();
    // Computed once and given to every month; only months marked sPzal use it.
    const platform::Money pzal = common::pravidelnaPlatbaMesice(ZTable2.field(QStringLiteral("pzal")).asMoney());
    const int druhu = std::min<int>(m_ctx.pocetjidel, kDruhu);
    for (int k = 1; k <= druhu; ++k) {
        // A kind counts as having no prices until any of its month edits has text.
        radky.bezCen[size_t(k - 1)] = true;
        for (int m = 1; m <= 12; ++m) {
            QLineEdit *edit = suiNumberEdit(m, k);
            const QString text = edit->text().trimmed();
            if (!text.isEmpty())
                radky.bezCen[size_t(k - 1)] = false;
            const std::optional<platform::Money> sazba =
                text.isEmpty() ? platform::Money() : platform::Money::parseExact(text);
            if (!sazba) {
                // The tab of the bad price is brought forward before the message, so the focused
                // edit is visible.
                suiPageControl1->setCurrentIndex(k - 1);
                hlaska(QStringLiteral("Cena jídla %1 v měsíci %2 („%3“) není částka. Opravte ji, nebo ji smažte.")
                           .arg(k)
                           .arg(m)
                           .arg(text),
                       edit);
                return false;
            }
            common::MesicJidla &mesic = radky.mesice[size_t(k - 1)][size_t(m - 1)];
            mesic.sazba = *sazba;
            mesic.zrusen = zrusenBox(m, k)->isChecked();
            // Only kind 1, with "platí od" checked, and the months that
            // core::platiPravidelnaPlatba counts from the chosen month get the regular payment.
            mesic.sPzal = k == 1 && platiOd->isChecked() && core::platiPravidelnaPlatba(m, platiOdMesic->value());
            mesic.pzal = pzal;
        }
        for (int n = 1; n <= 9; ++n)
            radky.neprit[size_t(k - 1)][size_t(n - 1)] = trvaleBox(n, k)->isChecked();
    }
    return true;
}

// Checks in this order: class set, class change (which may take new prices), group set, pupil
// number, the other fields and the month prices; only then is anything written.
void TFkarta::suiButton1Click()
{
    if (ZTable2.field(QStringLiteral("trida")).asString().isEmpty()) {
        hlaska(QStringLiteral("Není vyplněna třída!"), editPole(QStringLiteral("trida")));
        return;
    }
    if (!tridaExit())
        return;
    if (ZTable2.field(QStringLiteral("skupina")).asString().isEmpty()) {
        hlaska(QStringLiteral("Není vyplněna skupina!"), editPole(QStringLiteral("skupina")));
        return;
    }
    if (!cisloZakaVeTride() || !vstupyPlatne())
        return;
    common::RadkyStravnika radky;
    if (!radkyZKarty(radky))
        return;

    // A line from an earlier attempt must not be reused for the old chip.
    radekStareKarty.clear();
    // Disabled for the save, so a second click cannot start another write.
    suiButton1->setEnabled(false);
    try {
        // The save waits for the new-diner lock and for the terminals with their folder's lock
        // held: the card takes nothing else meanwhile ("Smazat" above all).
        const platform::BusyScope busy(this);
        const bool novy = Tag == 0;
        // Both return the diner as now stored in the year's list.
        const Stravnik zak = novy ? zalozNoveho(radky) : ulozStavajiciho(radky);
        // Only an existing diner whose chip changed from a previous one has a line to read back
        // from the terminals.
        if (!novy && !puvodniKarta.isEmpty() && zak.karta != puvodniKarta)
            ctiZTerminalu(zak);
        // Any new chip goes to the terminals, with the old chip's line when there was one.
        if (!zak.karta.isEmpty() && zak.karta != puvodniKarta)
            zapisDoTerminalu(zak);
        // Online writing happens only when an ICO is set.
        if (!m_ctx.ico.isEmpty())
            zapisOnline(zak, novy);
    } catch (const common::CisloZakaObsazeno &e) {
        // Taken at another workstation meanwhile; nothing was written, the clerk picks another.
        suiButton1->setEnabled(true);
        hlaska(QString::fromUtf8(e.what()), m_cisloZaka);
        return;
    } catch (const std::exception &e) {
        // The save button stays disabled after a failure.
        selhalo(e);   // only "Zpět" is left
        return;
    }
    accept();
}

// Closes the year's list so its cached rows are not used after a failed write.
void TFkarta::selhalo(const std::exception &e)
{
    // The year's list may show what was rolled back; it is read afresh when next needed.
    if (m_ctx.ZQueryZa)
        m_ctx.ZQueryZa->close();
    platform::showError(e, this);
}

// Inside ulozStravnika's callback the diner's row in the year's list is overwritten column by
// column from pomzaci, then the month and pattern rows are saved.
TFkarta::Stravnik TFkarta::ulozStavajiciho(const common::RadkyStravnika &radky)
{
    db::Connection &conn = common::hlavniSpojeni(m_ctx);
    db::Query &za = seznamZaku();
    common::ulozStravnika(conn, Tag, cisloZaka(), [&] {
        // The row may have been deleted at another workstation; the callback then fails instead of
        // writing.
        if (!za.locate(QStringLiteral("id"), {Tag}))
            throw db::DbError(QStringLiteral("Strávník č. %1 už v seznamu strávníků není (smazal jej jiný uživatel?). "
                                             "Kartu zavřete tlačítkem Zpět.")
                                  .arg(Tag));
        za.edit();
        for (const QString &sloupec : ZTable2.fieldNames()) {
            const db::Field z = ZTable2.field(sloupec);
            db::Field na = za.field(sloupec);
            // Null stays null; any other value goes over as text.
            if (z.isNull())
                na.setNull();
            else
                na.setString(z.asString());
        }
        za.post();
        common::ulozRadkyStravnika(conn, m_ctx.srok, m_ctx.skolniRokOd, m_ctx.skolniRokDo, m_ctx.pocetjidel, radky);
        // A changed chip records the old one as returned.
        if (!puvodniKarta.isEmpty() && za.field(QStringLiteral("karta")).asString() != puvodniKarta)
            common::zapisVracenouKartu(conn, za, puvodniKarta);
    });
    return stravnikZ(za);
}

// radky is taken by value because its id is filled in once zalozStravnika gives the new id.
TFkarta::Stravnik TFkarta::zalozNoveho(common::RadkyStravnika radky)
{
    db::Connection &conn = common::hlavniSpojeni(m_ctx);
    const int id = common::zalozStravnika(conn, cisloZaka(), [&](int noveId) {
        m_binder->startEditing();
        // The new id goes into pomzaci, and the row is posted before it is copied into zaci.
        ZTable2.field(QStringLiteral("id")).setInteger(noveId);
        ZTable2.post();
        conn.exec(QStringLiteral("INSERT into zaci select * from pomzaci"));
        radky.id = noveId;
        common::zalozRadkyStravnika(conn, m_ctx.srok, m_ctx.skolniRokOd, m_ctx.skolniRokDo, m_ctx.pocetjidel, radky);
    });
    // After the insert the year's list is reopened so it contains the new diner, whose row is
    // returned.
    ZTable2.close();
    db::Query &za = seznamZaku();
    za.close();
    za.open();
    if (!za.locate(QStringLiteral("id"), {id}))
        throw db::DbError(QStringLiteral("Nový strávník č. %1 se v seznamu strávníků nenašel.").arg(id));
    return stravnikZ(za);
}

// Asks the terminals for the old chip's line; without the window mark or a chip nothing is asked.
void TFkarta::ctiZTerminalu(const Stravnik &zak)
{
    if (zak.karta.isEmpty() || !terminal::existujeZnackaOkna())
        return;
    const terminal::VysledekVymeny v = terminal::vymenaSTerminalem(
        common::hlavniSpojeni(m_ctx), terminal::cestaTerminalu(), terminal::Volajici::KartaCteni, terminal::pozadavekCteniKarty(puvodniKarta));
    if (!v.hotovo()) {
        hlaska(terminal::zpravaChyby(terminal::Volajici::KartaCteni, v.stav), nullptr);
        return;
    }
    // The first line of the reply, used when the new chip is written.
    radekStareKarty = v.odpoved.value(0);
}

// Sends the new chip with the diner's group sign and name; when the old chip's line is known it
// also goes as the cancelled one.
void TFkarta::zapisDoTerminalu(const Stravnik &zak)
{
    if (zak.karta.isEmpty() || !terminal::existujeZnackaOkna())
        return;
    const QString zaznam = terminal::zaznamNoveKarty(zak.karta, terminal::znakSkupiny(zak.skupina), radekStareKarty,
                                                     terminal::jmenoJedneKarty(zak.jmeno));
    const QString zrusena = radekStareKarty.isEmpty() ? QString() : terminal::radekStareKarty(radekStareKarty);
    const terminal::VysledekVymeny v = terminal::vymenaSTerminalem(
        common::hlavniSpojeni(m_ctx), terminal::cestaTerminalu(), terminal::Volajici::KartaZapis, terminal::pozadavekZmenyKarty(zrusena, zaznam));
    if (!v.hotovo())
        hlaska(terminal::zpravaChyby(terminal::Volajici::KartaZapis, v.stav), nullptr);
}

namespace {

// The online password of a new diner who has none: a setting, by default the one the
// ordering site expects.
QString zakladniHeslo()
{
    return platform::IniFile(QStringLiteral(".\\obedars.ini"))
        .readString(QStringLiteral("Online"), QStringLiteral("zakladniHeslo"), QStringLiteral("kOpUrZ4tme"));
}

// Throws when no online connection is set, so no statement is ever built without one.
db::Connection &onlineSpojeni(const common::ProgramContext &ctx)
{
    if (!ctx.ZConnectionO)
        throw db::DbError(QStringLiteral("Spojení s internetovou databází není připraveno."));
    return *ctx.ZConnectionO;
}

}  // namespace

// Runs the lines as one script through the exchange window's runner, passing the passwords apart
// from the lines.
void TFkarta::spustOnline(const QStringList &radky, const QStringList &hesla)
{
    // The exchange window is never shown: only its script runner and error handling serve.
    TFinternet internet(m_ctx, this);
    db::ScriptRunner &runner = internet.ZSQLProcessor1();
    // Cleared before and after, so no lines from another run are executed.
    runner.clear();
    for (const QString &radek : radky)
        runner.addLine(radek);
    internet.spustSkript(hesla);
    runner.clear();
}

// Writes the diner online in one BEGIN…commit script; a new diner gets a password.
void TFkarta::zapisOnline(const Stravnik &zak, bool novy)
{
    db::Connection &o = onlineSpojeni(m_ctx);
    QStringList radky{QStringLiteral("BEGIN;")};
    QStringList hesla;
    if (novy) {
        const QString heslo = zak.heslo.isEmpty() ? zakladniHeslo() : zak.heslo;
        hesla << heslo;
        // Delete then insert by ICO and ID, so a row left online under the same id is replaced
        // rather than doubled.
        radky << db::sql(o, QStringLiteral("DELETE from zaci where ICO=?"), m_ctx.ico)
              << db::sql(o, QStringLiteral(" and ID=?;"), zak.id) << QStringLiteral("INSERT into zaci ")
              << db::sql(o, QStringLiteral("SET ICO=?"), m_ctx.ico) << db::sql(o, QStringLiteral(" ,ID=?"), zak.id)
              << db::sql(o, QStringLiteral(" ,JMENO=?"), zak.jmeno) << db::sql(o, QStringLiteral(" ,TRIDA=?"), zak.trida)
              << db::sql(o, QStringLiteral(" ,SKUPINA=?"), zak.skupina)
              << db::sql(o, QStringLiteral(" ,HESLO=?;"), heslo);
    } else {
        // The parameters follow the order the core statement expects: name, class, group, id, ICO.
        radky << db::sql(o, core::onlineZapisStravnika() + QLatin1Char(';'), zak.jmeno, zak.trida, zak.skupina, zak.id, m_ctx.ico);
    }
    radky << QStringLiteral("commit;");
    spustOnline(radky, hesla);
}

// Deletes the diner after a question whose default is "Zpět"; the returned-card record and the
// deletion run in one transaction.
void TFkarta::suiButton6Click()
{
    const QString jmeno = ZTable2.field(QStringLiteral("jmeno")).asString();
    platform::Dotaz otazka = dotaz;
    otazka.text = QStringLiteral("Opravdu smazat strávníka %1 ?\nBudou smazány veškeré informace.\nTato akce je nevratná!")
                      .arg(jmeno);
    otazka.buttons = {QStringLiteral("OK"), QStringLiteral("Zpět")};
    otazka.icon = platform::DotazIcon::Warning;
    otazka.defaultAnswer = 2;
    if (otazka.execute(this) != 1)
        return;
    try {
        db::Connection &conn = common::hlavniSpojeni(m_ctx);
        db::Query &za = seznamZaku();
        db::Transaction transaction(conn);
        if (!za.locate(QStringLiteral("id"), {Tag}))
            throw db::DbError(QStringLiteral("Strávník č. %1 už v seznamu strávníků není (smazal jej jiný uživatel?).")
                                  .arg(Tag));
        // A returned card is recorded only when the card shows a chip.
        if (!ZTable2.field(QStringLiteral("karta")).asString().isEmpty())
            common::zapisVracenouKartu(conn, za, puvodniKarta);
        za.close();
        common::smazStravnika(conn, m_ctx.srok, Tag);
        transaction.commit();
    } catch (const std::exception &e) {
        selhalo(e);
        return;
    }
    // Reached only after the commit.
    accept();
}

// Gives a diner without a password a random one from 1000 to 9999; on an existing diner it then
// also resets it online after confirmation.
void TFkarta::suiButton9Click()
{
    if (m_ctx.ico.isEmpty())
        return;
    try {
        QString heslo = ZTable2.field(QStringLiteral("heslo")).asString();
        if (heslo.isEmpty()) {
            // bounded's upper limit is exclusive, so the password always has four digits.
            heslo = QString::number(QRandomGenerator::global()->bounded(1000, 10000));
            m_binder->startEditing();
            ZTable2.field(QStringLiteral("heslo")).setString(heslo);
            m_binder->load();
        }
        // A new diner's password is only put into the field; saving sends it.
        if (Tag == 0)
            return;
        platform::Dotaz otazka = dotaz;
        otazka.text = QStringLiteral("Opravdu nulovat heslo strávníka \n%1 ?\nHeslo bude nastaveno na %2")
                          .arg(ZTable2.field(QStringLiteral("jmeno")).asString(), heslo);
        otazka.buttons = {QStringLiteral("OK"), QStringLiteral("Zpět")};
        otazka.icon = platform::DotazIcon::Warning;
        otazka.defaultAnswer = 2;
        if (otazka.execute(this) != 1)
            return;
        db::Connection &o = onlineSpojeni(m_ctx);
        const int id = int(ZTable2.field(QStringLiteral("id")).asInteger());
        // The whole update runs as one script, with the password also passed on its own.
        spustOnline({QStringLiteral("BEGIN;"), db::sql(o, QStringLiteral("UPDATE zaci SET heslo=?"), heslo),
                     db::sql(o, QStringLiteral(" WHERE id = ? and ICO=?;"), id, m_ctx.ico), QStringLiteral("commit;")},
                    {heslo});
        platform::Dotaz hotovo = dotaz;
        hotovo.text = QStringLiteral("Heslo změněno.");
        hotovo.buttons = {QStringLiteral("OK")};
        hotovo.icon = platform::DotazIcon::Info;
        hotovo.execute(this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

// Every way of closing the dialog closes the card's queries and pomzaci.
void TFkarta::done(int result)
{
    ZQueryJ.close();
    ZQueryNep.close();
    ZTable2.close();
    QDialog::done(result);
}

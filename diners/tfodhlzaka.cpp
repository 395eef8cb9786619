/*
 * Runs the dialog for one diner's cancellations. F3 or "Hledej" picks a diner from ZQuery1, and
 * that enables "Načti" (F5). "Načti" builds m_mrizka in terminal or database mode, fills it
 * through m_data and, only on success, opens the grid panel and enables "Zapsat". MrizkaModel
 * shows m_mrizka in the table view. The order-code combo box floats over the current cell wherever
 * m_mrizka offers a choice. "Zapsat" writes in the mode the grid was built with. In live terminal
 * mode it also sends the card record to the terminal, then collapses the dialog back to its small
 * height.
 */
#include "diners/tfodhlzaka.h"

#include "common/context.h"
#include "common/core/schoolyear.h"
#include "common/search.h"
#include "exchange/cardrecord.h"
#include "exchange/terminalexchange.h"
#include "exchange/terminalfiles.h"
#include "platform/widgets/busyscope.h"
#include "platform/base/clock.h"
#include "platform/db/statement.h"
#include "platform/widgets/keyboard.h"
#include "platform/widgets/wincolor.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>

namespace diners {

// The grid's cells as the view shows them: bold, centred, fixed rows and column grey,
// day columns painted by the dialog's cell style.
class MrizkaModel : public QAbstractTableModel {
public:
    // The model is parented to the form and reads the grid and the cell colours through references
    // to it.
    MrizkaModel(TFodhlzaka &form, MrizkaOdhlasky &mrizka) : QAbstractTableModel(&form), m_form(form), m_mrizka(mrizka) {}

    // An empty reset tells the view that row and column counts may have changed; it is needed
    // after every re-preparation or reload of m_mrizka.
    void obnov()
    {
        beginResetModel();
        endResetModel();
    }
    // A toggle or combo choice changes a single cell, so only that index is repainted.
    void zmenaBunky(int radek, int sloupec)
    {
        const QModelIndex i = index(radek, sloupec);
        emit dataChanged(i, i);
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_mrizka.pocetRadku(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        // A grid with no rows also reports no columns, so the view draws nothing before a load.
        return parent.isValid() || m_mrizka.pocetRadku() == 0 ? 0 : m_mrizka.pocetSloupcu();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_mrizka.text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        // Fixed cells take the button colour; day cells take the form's colour value converted
        // from a Windows colour, or nothing when the form gives none.
        case Qt::BackgroundRole:
            if (pevna(index))
                return QApplication::palette().button();
            if (const auto barva = m_form.JvgStringGrid1GetCellStyle(index.column(), index.row()))
                return platform::colorFromWindows(*barva, QColor());
            return {};
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Fixed cells can't be selected; day cells can.
        return pevna(index) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    static bool pevna(const QModelIndex &index)
    {
        // The header rows above the first meal row and the label column 0 are fixed.
        return index.row() < MrizkaOdhlasky::prvniRadekJidel || index.column() == 0;
    }

    TFodhlzaka &m_form;
    MrizkaOdhlasky &m_mrizka;
};

}  // namespace diners

namespace {

constexpr int kSirka = 900;
constexpr int kVyska = 160;
constexpr int kNejmensiSirka = 570;
constexpr int kVyskaPanelu = 46;
constexpr int kHorniOkrajMrizky = 125;
constexpr int kSirkaSloupce = 22;
constexpr int kSirkaPopisku = 60;
constexpr int kSirkaPoslednihoSloupce = 20;
constexpr int kVyskaZahlavi = 16;
constexpr int kVyskaRadku = 21;

QLineEdit *jenProCteni(QWidget *parent, const char *jmeno, const QRect &kde)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(jmeno));
    e->setReadOnly(true);
    e->setGeometry(kde);
    return e;
}

QLabel *popisek(QWidget *parent, const QString &text, const QRect &kde)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(kde);
    return l;
}

QPushButton *tlacitko(QWidget *parent, const char *jmeno, const QString &text, const QRect &kde)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(jmeno));
    // With auto-default off, a focused button does not become the dialog's default button for
    // Enter.
    b->setAutoDefault(false);
    b->setGeometry(kde);
    return b;
}

}  // namespace

// Every widget is created before zakazBehemVymeny and propoj use the button pointers.
TFodhlzaka::TFodhlzaka(common::ProgramContext &ctx, QWidget *parent)
    : common::Formular(parent), m_ctx(ctx), m_data(*ctx.ZConnection1, ctx), ZQuery1(*ctx.ZConnection1),
      dotaz(QStringLiteral("Obedar"), {QStringLiteral("OK")}, platform::DotazIcon::Stop)
{
    setObjectName(QStringLiteral("Fodhlzaka"));
    setWindowTitle(QStringLiteral("Odhláška strávníka"));
    vytvorHlavicku();
    vytvorMrizku();
    vytvorPanelAKlavesy();

    // An exchange with the terminal keeps window messages going: nothing starts meanwhile.
    for (QPushButton *spoustec : {suiButton1, Button17, Button15, suiButton2, Button18})
        terminal::zakazBehemVymeny(spoustec);
    propoj();

    // The dialog opens collapsed with "Zapsat" off; the grid is shown only by a successful load.
    Button15->setEnabled(false);
    sbalPanel();
    setFixedSize(kSirka, kVyska);
}

// The diner, the month and the buttons above the grid.
void TFodhlzaka::vytvorHlavicku()
{
    popisek(this, QStringLiteral("Třída"), {10, 12, 38, 24});
    suiEdit1 = jenProCteni(this, "suiEdit1", {50, 12, 45, 24});
    popisek(this, QStringLiteral("Jméno"), {105, 12, 42, 24});
    suiEdit2 = jenProCteni(this, "suiEdit2", {150, 12, 215, 24});
    popisek(this, QStringLiteral("Karta"), {375, 12, 38, 24});
    suiEdit3 = jenProCteni(this, "suiEdit3", {415, 12, 80, 24});
    popisek(this, QStringLiteral("id"), {503, 12, 15, 24});
    suiEdit4 = jenProCteni(this, "suiEdit4", {518, 12, 42, 24});

    popisek(this, QStringLiteral("Měsíc"), {10, 46, 42, 24});
    LabelMesic = popisek(this, QString(), {55, 46, 60, 24});
    LabelMesic->setObjectName(QStringLiteral("LabelMesic"));
    suiSpinEdit1 = new QSpinBox(this);
    suiSpinEdit1->setObjectName(QStringLiteral("suiSpinEdit1"));
    // The year beside the month comes from the school year in suiSpinEdit1Change.
    suiSpinEdit1->setRange(1, 12);
    suiSpinEdit1->setGeometry(120, 46, 50, 24);
    Label6 = popisek(this, QStringLiteral("/"), {176, 46, 8, 24});
    Label6->setObjectName(QStringLiteral("Label6"));
    suiNumberEdit2 = jenProCteni(this, "suiNumberEdit2", {188, 46, 55, 24});
    suiNumberEdit2->setMaxLength(4);
    suiCheckBox1 = new QCheckBox(this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    suiCheckBox1->setGeometry(260, 46, 300, 24);

    suiButton1 = tlacitko(this, "suiButton1", QStringLiteral("Hledej F3"), {10, 82, 110, 30});
    Button17 = tlacitko(this, "Button17", QStringLiteral("Načti F5"), {130, 82, 110, 30});
    Button18 = tlacitko(this, "Button18", QStringLiteral("Konec"), {450, 82, 110, 30});
    // "Načti" stays off until a diner has been found.
    Button17->setEnabled(false);
}

// The day grid with its order-code box, hidden until a month is loaded.
void TFodhlzaka::vytvorMrizku()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("JvgStringGrid1"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // A minimum section size of 1 lets the fixed widths and heights set in pripravMrizku hold.
    m_grid->horizontalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; they change only through toggling and the combo box.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont tucne = m_grid->font();
    tucne.setBold(true);
    tucne.setPixelSize(11);   // ".12" fits a day column
    m_grid->setFont(tucne);
    m_grid->setTextElideMode(Qt::ElideNone);
    m_grid->setWordWrap(false);
    m_model = new diners::MrizkaModel(*this, m_mrizka);
    m_grid->setModel(m_model);
    m_grid->move(10, kHorniOkrajMrizky);
    m_grid->hide();

    // Being a child of the viewport lets the combo box take visualRect coordinates directly.
    cb = new QComboBox(m_grid->viewport());
    cb->setObjectName(QStringLiteral("cb"));
    cb->addItems(core::kodObjednavky::nabidka());
    cb->hide();
}

// The panel of "Zapsat" and "Zpět", the F3 and F5 keys and the diner search.
void TFodhlzaka::vytvorPanelAKlavesy()
{
    suiImagePanel2 = new QFrame(this);
    suiImagePanel2->setObjectName(QStringLiteral("suiImagePanel2"));
    suiImagePanel2->setFrameShape(QFrame::StyledPanel);
    Button15 = tlacitko(suiImagePanel2, "Button15", QStringLiteral("Zapsat"), {10, 8, 110, 30});
    suiButton2 = tlacitko(suiImagePanel2, "suiButton2", QStringLiteral("Zpět"), {130, 8, 110, 30});

    LMDGlobalHotKey1 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    LMDGlobalHotKey1->setObjectName(QStringLiteral("LMDGlobalHotKey1"));
    LMDGlobalHotKey2 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    LMDGlobalHotKey2->setObjectName(QStringLiteral("LMDGlobalHotKey2"));
    // F3 is enabled by FormShow once the search query is open; F5 is enabled by a found diner.
    LMDGlobalHotKey1->setEnabled(false);
    LMDGlobalHotKey2->setEnabled(false);

    RaDBSearch1 = new TRaDBSearch(this);
    RaDBSearch1->setObjectName(QStringLiteral("RaDBSearch1"));
    RaDBSearch1->DataSet = &ZQuery1;
    RaDBSearch1->SearchKind = TSearchKind::skContext;
}

// Buttons, check box, month box, grid and keys to their handlers.
void TFodhlzaka::propoj()
{
    connect(suiButton1, &QPushButton::clicked, this, &TFodhlzaka::suiButton1Click);
    connect(Button17, &QPushButton::clicked, this, &TFodhlzaka::suitempButton17Click);
    connect(Button18, &QPushButton::clicked, this, &TFodhlzaka::suitempButton18Click);
    connect(Button15, &QPushButton::clicked, this, &TFodhlzaka::suitempButton15Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFodhlzaka::suiButton2Click);
    connect(suiCheckBox1, &QCheckBox::clicked, this, &TFodhlzaka::suiCheckBox1Click);
    connect(suiSpinEdit1, &QSpinBox::valueChanged, this, &TFodhlzaka::suiSpinEdit1Change);
    // The index is made current first, because JvgStringGrid1DblClick reads the current index.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        m_grid->setCurrentIndex(i);
        JvgStringGrid1DblClick();
    });
    platform::toggleCellsByKeys(*m_grid, [this](const QModelIndex &) { JvgStringGrid1DblClick(); });
    // Each move of the current cell places or hides the order-code combo box.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &i) { JvgStringGrid1SelectCell(i.column(), i.row()); });
    connect(cb, &QComboBox::activated, this, &TFodhlzaka::cbClick);
    connect(LMDGlobalHotKey1, &QShortcut::activated, this, &TFodhlzaka::LMDGlobalHotKey1KeyDown);
    connect(LMDGlobalHotKey2, &QShortcut::activated, this, &TFodhlzaka::LMDGlobalHotKey2KeyDown);
}

TFodhlzaka::~TFodhlzaka()
{
    // ZQuery1 is a member and is destroyed before the child search widget, so the search drops its
    // pointer to it here.
    RaDBSearch1->DataSet = nullptr;
}

void TFodhlzaka::done(int result)
{
    // The query and the data are closed on every path that ends the dialog through done().
    FormClose();
    common::Formular::done(result);
}

void TFodhlzaka::hlaseni(const QString &text)
{
    dotaz.text = text;
    dotaz.execute(this);
}

void TFodhlzaka::FormShow()
{
    const QDate dnes = platform::Clock::today();
    {
        // The blocker stops setValue from firing; the explicit call below sets the year even when
        // the month did not change.
        const QSignalBlocker ticho(suiSpinEdit1);
        suiSpinEdit1->setValue(dnes.month());
    }
    suiSpinEdit1Change();
    cestaTerminalu = terminal::cestaTerminalu();
    try {
        m_data.otevri();
        // The box carries the name of meal kind 2 and shows only with a terminal folder and
        // exactly two meal kinds.
        suiCheckBox1->setText(m_data.nazevJidla(2));
        suiCheckBox1->setVisible(!cestaTerminalu.isEmpty() && m_ctx.pocetjidel == 2);
        terminalZive = !cestaTerminalu.isEmpty() && terminal::existujeZnackaOkna();
        // In live terminal mode the grid starts from today, so the month and year boxes are
        // hidden.
        ukazMesic(!terminalZive);

        suiButton1->setEnabled(false);
        LMDGlobalHotKey1->setEnabled(false);
        setFixedSize(kSirka, kVyska);
        Button15->setEnabled(false);
        sbalPanel();
        ZQuery1.close();
        ZQuery1.clearSql();
        // tjm is "name # class", the text the search matches and the list is ordered by.
        ZQuery1.addSql(QStringLiteral("select id,concat(jmeno,\" # \",trida) as tjm, concat(trida,\" \") as trida,"
                                      " concat(jmeno,\" \") as jmeno from zaci"));
        ZQuery1.addSql(QStringLiteral(" where srok=? order by ") + db::czechText(QStringLiteral("tjm")), m_ctx.srok);
        ZQuery1.open();
        common::popisStravnika(ZQuery1);
        // The search is enabled only after the query opened; an exception leaves F3 and "Hledej"
        // off.
        suiButton1->setEnabled(true);
        LMDGlobalHotKey1->setEnabled(true);
        suiButton1->setFocus();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFodhlzaka::FormClose()
{
    ZQuery1.close();
    m_data.zavri();
}

void TFodhlzaka::suiButton1Click()
{
    // While a new diner is sought, load, write and the panel go away, so a grid loaded for one
    // diner can't be written for another.
    LMDGlobalHotKey1->setEnabled(false);
    Button17->setEnabled(false);
    LMDGlobalHotKey2->setEnabled(false);
    Button15->setEnabled(false);
    sbalPanel();
    try {
        // A successful search leaves ZQuery1 on the chosen row, whose fields fill the header
        // edits.
        if (ZQuery1.isActive() && RaDBSearch1->Execute(QStringLiteral("tjm"), 500)) {
            suiEdit1->setText(ZQuery1.field(QStringLiteral("trida")).asString());
            suiEdit2->setText(ZQuery1.field(QStringLiteral("jmeno")).asString());
            suiEdit4->setText(ZQuery1.field(QStringLiteral("id")).asString());
            suiEdit3->clear();   // the chip comes with the load
            Button17->setEnabled(true);
            LMDGlobalHotKey2->setEnabled(true);
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    // F3 and the options come back whatever the search's outcome.
    LMDGlobalHotKey1->setEnabled(true);
    povolVolby(true);
}

void TFodhlzaka::suitempButton17Click()
{
    LMDGlobalHotKey2->setEnabled(false);
    povolVolby(false);
    // Terminal mode needs a terminal folder and the box unticked; with no folder, database mode is
    // used even though the box is hidden.
    if (!cestaTerminalu.isEmpty() && !suiCheckBox1->isChecked()) {
        DniP();
        ctiTerm();
    } else {
        DniP2();
        cti2();
    }
}

void TFodhlzaka::suitempButton15Click()
{
    // The write follows the mode the grid was built with, not the current state of the box.
    if (m_mrizka.rezim() == diners::Rezim::Terminal)
        zapisTerm();
    else
        zapis2();
    povolVolby(true);
}

void TFodhlzaka::suiButton2Click()
{
    povolVolby(true);
    Button15->setEnabled(false);
    sbalPanel();
}

void TFodhlzaka::suitempButton18Click()
{
    close();
}

void TFodhlzaka::suiCheckBox1Click()
{
    // Ticking switches to the chosen month from the database; unticking returns to live terminal
    // mode only while the window marker exists.
    if (suiCheckBox1->isChecked()) {
        terminalZive = false;
        ukazMesic(true);
    } else if (terminal::existujeZnackaOkna()) {
        terminalZive = true;
        ukazMesic(false);
    }
}

void TFodhlzaka::suiSpinEdit1Change()
{
    // The calendar year is derived from the month within the school-year span.
    suiNumberEdit2->setText(QString::number(core::kalendarniRok(suiSpinEdit1->value(), m_ctx.skolniRokOd, m_ctx.skolniRokDo)));
}

void TFodhlzaka::JvgStringGrid1DblClick()
{
    const QModelIndex i = m_grid->currentIndex();
    // prepni reports whether the cell changed, and only then is the cell repainted.
    if (i.isValid() && m_mrizka.prepni(i.row(), i.column(), suiCheckBox1->isChecked()))
        m_model->zmenaBunky(i.row(), i.column());
}

void TFodhlzaka::JvgStringGrid1SelectCell(int sloupec, int radek)
{
    if (!m_mrizka.maNabidku(radek, sloupec)) {
        cb->hide();
        return;
    }
    const QRect bunka = m_grid->visualRect(m_model->index(radek, sloupec));
    // The combo box is twice the cell's width at the cell's position; findText gives -1, no
    // selection, for text not in the list.
    cb->setGeometry(bunka.x(), bunka.y(), bunka.width() * 2, bunka.height());
    cb->setCurrentIndex(cb->findText(m_mrizka.text(radek, sloupec)));
    cb->show();
    cb->raise();
}

std::optional<int> TFodhlzaka::JvgStringGrid1GetCellStyle(int sloupec, int radek) const
{
    // Header rows and the label column get no colour; day columns are coloured by their day.
    if (radek < diners::MrizkaOdhlasky::prvniRadekJidel || sloupec < 1)
        return std::nullopt;
    return diners::barvaSloupce(m_mrizka.dny(), sloupec);
}

void TFodhlzaka::cbClick()
{
    const QModelIndex i = m_grid->currentIndex();
    // The current cell is checked again, since it may have moved since the box was shown.
    if (i.isValid() && m_mrizka.maNabidku(i.row(), i.column())) {
        m_mrizka.setText(i.row(), i.column(), cb->currentText());
        m_model->zmenaBunky(i.row(), i.column());
    }
    cb->hide();
}

void TFodhlzaka::LMDGlobalHotKey1KeyDown()
{
    // The key acts only while its button is enabled, so both follow the same state.
    if (suiButton1->isEnabled())
        suiButton1Click();
}

void TFodhlzaka::LMDGlobalHotKey2KeyDown()
{
    if (Button17->isEnabled())
        suitempButton17Click();
}

void TFodhlzaka::pripravMrizku(diners::Rezim rezim, const QDate &start, bool odPondeli, int vyskaMrizky)
{
    cb->hide();
    const diners::DnyMrizky dny =
        diners::dnyMrizky(start, odPondeli, m_data.rok(), [this](const QDate &d) { return m_data.jeSvatek(d); });
    // Building the grid with the day list and meal names replaces the previous grid, so the model
    // is reset right after.
    m_mrizka.priprav(rezim, dny, m_data.nazvyJidel());
    m_model->obnov();
    LabelMesic->setText(dny.textMesice());

    const int sloupcu = m_mrizka.pocetSloupcu();
    // Column 0 is 60 wide, days 22 and the last column 20; header rows are 16 high and meal rows
    // 21.
    m_grid->setColumnWidth(0, kSirkaPopisku);
    for (int c = 1; c < sloupcu; ++c)
        m_grid->setColumnWidth(c, c == sloupcu - 1 ? kSirkaPoslednihoSloupce : kSirkaSloupce);
    for (int r = 0; r < m_mrizka.pocetRadku(); ++r)
        m_grid->setRowHeight(r, r < diners::MrizkaOdhlasky::prvniRadekJidel ? kVyskaZahlavi : kVyskaRadku);
    // With 32 columns the grid is 32 * 22 + 65 = 769 wide and the dialog 804; the dialog never
    // gets narrower than 570. The height stays until zobrazMesic sets it.
    const int sirkaMrizky = sloupcu * kSirkaSloupce + 65;
    m_grid->resize(sirkaMrizky, vyskaMrizky);
    m_vyskaMrizky = vyskaMrizky;
    setFixedSize(std::max(sirkaMrizky + 35, kNejmensiSirka), height());
}

void TFodhlzaka::DniP()
{
    // Live mode starts today, laid out from Monday; otherwise on the 1st of the chosen month. The
    // grid height is 77.
    const QDate start = terminalZive ? platform::Clock::today()
                                     : QDate(suiNumberEdit2->text().toInt(), suiSpinEdit1->value(), 1);
    pripravMrizku(diners::Rezim::Terminal, start, terminalZive, 77);
}

void TFodhlzaka::DniP2()
{
    // Height grows with the meal kinds: 2 kinds give 2 * 22 + 33 = 77, 3 give 99.
    pripravMrizku(diners::Rezim::Databaze, QDate(suiNumberEdit2->text().toInt(), suiSpinEdit1->value(), 1), false,
                  m_ctx.pocetjidel * 22 + 33);
}

// An empty message means success. A message is shown in the dialog and an exception as an error,
// and both return false.
bool TFodhlzaka::proved(const std::function<diners::Hlaseni()> &akce)
{
    try {
        const diners::Hlaseni h = akce();
        if (h.isEmpty())
            return true;
        hlaseni(h);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    return false;
}

void TFodhlzaka::cti2()
{
    const bool nacteno = proved([this] { return m_data.cti2(suiEdit4->text().toInt(), m_mrizka); });
    // The chip and the model are refreshed even after a failed load, but the grid is shown only on
    // success.
    suiEdit3->setText(m_data.karta());
    m_model->obnov();
    if (nacteno)
        zobrazMesic();
}

void TFodhlzaka::ctiTerm()
{
    bool nacteno = proved([this] { return m_data.ctiTerm(suiEdit4->text().toInt(), m_mrizka); });
    suiEdit3->setText(m_data.karta());
    // The terminal is read only after a successful database read, with a chip, a terminal folder
    // and live mode.
    if (nacteno && !suiEdit3->text().isEmpty() && !cestaTerminalu.isEmpty() && terminalZive)
        nacteno = proved([this] { return ctiZTerminalu(); });
    m_model->obnov();
    if (nacteno)
        zobrazMesic();
}

diners::Hlaseni TFodhlzaka::ctiZTerminalu()
{
    const std::optional<terminal::ZnackaOkna> znacka = terminal::prectiZnackuOkna();
    if (!znacka)
        return QStringLiteral("Nebylo provedeno odeslání do terminalu");
    // The marker must be from a send made today; otherwise the message gives the last send.
    if (znacka->odeslano != platform::Clock::today())
        return QStringLiteral("Nebylo provedeno odeslání do terminalu- poslední ") + znacka->textOdeslani;
    // The wait holds the terminal folder's lock: the grid, its keys and closing wait too.
    const platform::BusyScope busy(this);
    const terminal::VysledekVymeny vysledek = terminal::vymenaSTerminalem(
        *m_ctx.ZConnection1, cestaTerminalu, terminal::Volajici::OdhlaskaCteni, terminal::pozadavekCteniKarty(suiEdit3->text()));
    if (!vysledek.hotovo())
        return terminal::zpravaChyby(terminal::Volajici::OdhlaskaCteni, vysledek.stav);
    // Only the first response line is parsed; a line that can't be read reports the ChybaQ state.
    const std::optional<terminal::PrectenyZaznam> zaznam = terminal::prectiZaznamKarty(vysledek.odpoved.value(0));
    if (!zaznam)
        return terminal::zpravaChyby(terminal::Volajici::OdhlaskaCteni, terminal::VysledekVymeny::Stav::ChybaQ);
    // The terminal's days are merged into the grid already filled from the database, with holidays
    // from m_data.
    diners::DataOdhlasky::slucSTerminalem(m_mrizka, zaznam->dny, [this](const QDate &d) { return m_data.jeSvatek(d); });
    return {};
}

void TFodhlzaka::zapis2()
{
    // "Zapsat" goes off during the write. On success the panel collapses; otherwise it stays open
    // with "Zapsat" off.
    Button15->setEnabled(false);
    if (proved([this] { return m_data.zapis2(suiEdit4->text().toInt(), m_mrizka); }))
        sbalPanel();
}

void TFodhlzaka::zapisTerm()
{
    Button15->setEnabled(false);
    // The record is sent under the same conditions under which it was read in ctiTerm.
    const bool odeslat = !suiEdit3->text().isEmpty() && !cestaTerminalu.isEmpty() && terminalZive;
    if (odeslat) {
        // A record the terminals cannot take: refused before the rows are written.
        const QString chyba = terminal::chybaZakaProZaznam(suiEdit1->text().trimmed(), suiEdit2->text().trimmed(),
                                                           suiEdit3->text(), m_data.skupina());
        if (!chyba.isEmpty()) {
            hlaseni(QStringLiteral("Nic se nezapsalo ani neodeslalo do terminálu: strávník má na kartě strávníka chybný "
                                   "čip nebo skupinu. Opravte je a zapište znovu.\n")
                    + chyba);
            Button15->setEnabled(true);
            return;
        }
    }
    QString dnyKarty;
    // zapisTerm fills dnyKarty, which becomes the days of the record sent below.
    if (!proved([&] { return m_data.zapisTerm(suiEdit4->text().toInt(), m_mrizka, dnyKarty); }))
        return;
    if (odeslat && !proved([&] { return posliDoTerminalu(dnyKarty); })) {
        // The rows are written; "Zapsat" again sends the record again.
        Button15->setEnabled(true);
        return;
    }
    sbalPanel();
}

diners::Hlaseni TFodhlzaka::posliDoTerminalu(const QString &dnyKarty)
{
    // The record is built from the chip, the group character, the written days and the diner's
    // name.
    const QString zaznam = terminal::zaznamKarty(suiEdit3->text(), terminal::znakSkupiny(m_data.skupina()), dnyKarty,
                                                 terminal::jmenoJedneKarty(suiEdit2->text()));
    const platform::BusyScope busy(this);
    const terminal::VysledekVymeny vysledek =
        terminal::vymenaSTerminalem(*m_ctx.ZConnection1, cestaTerminalu, terminal::Volajici::OdhlaskaZapis, {zaznam});
    return vysledek.hotovo() ? QString() : terminal::zpravaChyby(terminal::Volajici::OdhlaskaZapis, vysledek.stav);
}

void TFodhlzaka::zobrazMesic()
{
    m_grid->show();
    // The panel sits 10 below the grid: for a grid 77 high it is at 212 and the dialog is 292
    // high.
    suiImagePanel2->setGeometry(10, kHorniOkrajMrizky + m_vyskaMrizky + 10, width() - 20, kVyskaPanelu);
    setFixedSize(width(), m_vyskaMrizky + 215);
    Button15->setEnabled(true);
}

void TFodhlzaka::sbalPanel()
{
    cb->hide();
    m_grid->hide();
    // The collapsed panel is 1 high at the grid's top edge.
    suiImagePanel2->setGeometry(10, kHorniOkrajMrizky, width() - 20, 1);
    setFixedSize(width(), kVyska);
}

void TFodhlzaka::povolVolby(bool povolit)
{
    suiCheckBox1->setEnabled(povolit);
    suiSpinEdit1->setEnabled(povolit);
}

void TFodhlzaka::ukazMesic(bool ukazat)
{
    suiSpinEdit1->setVisible(ukazat);
    suiNumberEdit2->setVisible(ukazat);
    Label6->setVisible(ukazat);
}

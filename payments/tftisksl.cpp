/*
 * Shows the postal-order slips of one settlement run. On show it takes the run's lock where one is
 * set, sums the disketa rows into one DBF record per diner and bill with the amount in words,
 * writes that file to the month's postal-order archive and lists it in the grid. The printer
 * layout picked in the combo box chooses the report template. The print buttons pass either the
 * current record or the whole table to the report, with four school values read from banka.
 * FormShow has to run before printing, because napln opens Dbf1 and creates the grid model. done
 * stores the layout index and releases the lock.
 */
#include "payments/tftisksl.h"

#include "billing/disketadbf.h"
#include "billing/tfdisketa.h"
#include "billing/zamek.h"
#include "common/context.h"
#include "common/core/texthelpers.h"
#include "common/poradi.h"
#include "payments/bankexport.h"
#include "platform/base/clock.h"
#include "platform/db/query.h"
#include "platform/widgets/dbfmodel.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/base/inifile.h"
#include "platform/widgets/formstorage.h"
#include "platform/widgets/keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("Ftisksl");
// Settings key for suiComboBox1's index under the kForm section: read in the constructor, written
// in done.
const QString kRozvrzeni = QStringLiteral("suiComboBox1_ItemIndex");
// The grid's columns in order, with their titles.
const QList<QPair<QString, QString>> kSloupce = {
    {"CISLO_ZAKA", "Číslo žáka"}, {"JMENO", "Jméno"}, {"ULICE", "Ulice"}, {"MESTO", "Město"}, {"PSC", "PSČ"},
    {"VS", "VS"},                 {"TRIDA", "Třída"}, {"MESIC", "Měsíc"}, {"KC", "Kč"}};

// Gives the position of a DBF field name in kSloupce, or -1 when the grid does not show the field.
// The list holds upper-case names, so callers upper-case first: "VS" gives 5, "ID" gives -1.
// ukazSloupce uses the result both to hide columns and to order them.
int poradiSloupce(const QString &pole)
{
    for (int at = 0; at < kSloupce.size(); ++at)
        if (kSloupce[at].first == pole)
            return at;
    return -1;
}

}  // namespace

TFtisksl::TFtisksl(common::ProgramContext &ctx, QWidget *parent)
    : common::Formular(parent),
      rezimNavrhu(platform::isDesignMode()),
      dotaz(QStringLiteral("Tisk složenek"), {QStringLiteral("OK")}, platform::DotazIcon::Warning),
      m_ctx(ctx)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Tisk složenek"));
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    platform::tabLeavesGrid(*DBGrid1);   // the layout, the options and the buttons by Tab
    layout->addWidget(DBGrid1, 1);

    auto *volby = new QHBoxLayout;
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    suiComboBox1->addItems({QStringLiteral("Ostatní "), QStringLiteral("Canon LBP 3000"), QStringLiteral("Brother DCP 7010")});
    suiCheckBox1 = new QCheckBox(QStringLiteral("bez nulových řádek"), this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    volby->addWidget(suiComboBox1);
    volby->addWidget(suiCheckBox1);
    volby->addStretch();
    suiButton2 = new QPushButton(QStringLiteral("Tisk jedné"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton3 = new QPushButton(QStringLiteral("Tisk všech"), this);
    suiButton3->setObjectName(QStringLiteral("suiButton3"));
    suiButton4 = new QPushButton(QStringLiteral("Konec"), this);
    suiButton4->setObjectName(QStringLiteral("suiButton4"));
    for (QPushButton *b : {suiButton2, suiButton3, suiButton4}) {
        b->setAutoDefault(false);
        volby->addWidget(b);
    }
    layout->addLayout(volby);
    connect(suiCheckBox1, &QCheckBox::clicked, this, &TFtisksl::suiCheckBox1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFtisksl::suiButton2Click);
    connect(suiButton3, &QPushButton::clicked, this, &TFtisksl::suiButton3Click);
    connect(suiButton4, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 420);

    // Layout 0's template is set as a start; nastavSablonu replaces it with the combo's choice
    // before each print.
    Sestava1.setTemplateName(sablona(0));
    const int index = platform::FormStorage(kForm).readInteger(kRozvrzeni, 0);
    // A stored index outside the three items, such as -1 or 5, falls back to 0.
    suiComboBox1->setCurrentIndex(index >= 0 && index < suiComboBox1->count() ? index : 0);
    // The filter that the "bez nulových řádek" box turns on and off through SetFiltered; it hides
    // rows whose kc is not above zero.
    Dbf1.SetFilter("kc>0");
}

TFtisksl::~TFtisksl()
{
    // The model was built over Dbf1, so it is deleted before the table is closed.
    delete m_model;
    m_model = nullptr;
    Dbf1.Close();
}

QString TFtisksl::sablona(int index)
{
    // Combo index 1 gives tisl2.pts and 2 gives tisl3.pts; any other index, including 0
    // ("Ostatní") and -1, gives tisl.pts.
    switch (index) {
    case 1:
        return QStringLiteral("tisl2.pts");
    case 2:
        return QStringLiteral("tisl3.pts");
    default:
        return QStringLiteral("tisl.pts");
    }
}

void TFtisksl::FormShow()
{
    // Both print buttons stay disabled unless filling succeeds, so a busy lock or an exception
    // leaves the dialog showing only the message.
    for (QPushButton *b : {suiButton2, suiButton3})
        b->setEnabled(false);
    try {
        // Closing first lets napln rebind and empty the file when the dialog is shown again.
        Dbf1.Close();
        // Held while the dialog stays open, by design: the clerk prints the slips from the rows
        // it prepared in disketa, and its boxes wait with the lock held.
        if (zamek && !zamek->ziskej()) {
            dotaz.text = billing::ZamekVypoctu::zpravaObsazeno();
            dotaz.execute(this);
            return;
        }
        // With no zamek set, no lock is taken and filling goes ahead.
        napln();
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    for (QPushButton *b : {suiButton2, suiButton3})
        b->setEnabled(true);
}

void TFtisksl::napln()
{
    // Dbf1 is bound to the disketa DBF before the query runs and emptied after it, so the grouped
    // rows replace whatever an earlier run left in the file.
    billing::bindDisketaDbf(Dbf1, *m_ctx.DsDatabase1);
    db::Query ZQuery1(common::hlavniSpojeni(m_ctx));
    // Summing kc per group merges the several disketa rows of one diner and bill. For example,
    // rows of 300 and 225 Kč under one VS and month become one row of 525 Kč. Rows follow the
    // program's diner order, with id breaking ties.
    ZQuery1.setSql(QStringLiteral("select cislo_zaka,ulice,mesto,psc,id,vs,jmeno,trida,mesic,rok, sum(kc) as kc from disketa"
                                  " group by trida,jmeno,id,vs,mesic,rok,cislo_zaka,ulice,mesto,psc"
                                  " order by ")
                   + common::poradiStravniku() + QStringLiteral(",id"));
    ZQuery1.open();
    billing::emptyDisketaDbf(Dbf1);
    QStringList columns = ZQuery1.fieldNames();
    // Column names are the query's fields plus SLOVY, so each values list below must match them:
    // every field in query order, then the words.
    columns << QStringLiteral("SLOVY");
    const int kc = ZQuery1.fieldIndex(QStringLiteral("kc"));
    const int id = ZQuery1.fieldIndex(QStringLiteral("id"));
    QSet<qint64> stravnici;
    for (ZQuery1.first(); !ZQuery1.eof(); ZQuery1.next()) {
        QStringList values;
        for (int i = 0; i < ZQuery1.fieldCount(); ++i)
            values << ZQuery1.field(i).asString();
        // The words come from the summed kc in hellers, so 525,00 Kč is passed as 52500.
        values << core::castkaSlovy(ZQuery1.field(kc).asMoney().hellers());
        billing::appendDisketaRow(Dbf1, columns, values);
        // Collects the ids written, for a run limited to some diners.
        stravnici.insert(ZQuery1.field(id).asInteger());
        // Keeps the window responsive while a long run is copied.
        platform::processMessages();
    }
    ZQuery1.close();

    // The month's archive; a run for some classes or one diner replaces only their orders.
    const QString archiv = payments::PostalOrderArchive::path(rokSouboru, mesicSouboru);
    // The archive path is built from rokSouboru and mesicSouboru, so the caller must set them
    // before the dialog is shown.
    QString problem;
    // With the archive folder missing, nothing is archived but the slips are still listed. The
    // message is kept in problem and shown only after the grid is filled, so the clerk sees both.
    if (!QFileInfo(archiv).absoluteDir().exists()) {
        Dbf1.Close();
        problem = QStringLiteral("Ve složce programu chybí složka slo, proto se složenky tohoto měsíce neuložily do "
                                 "archivu a úhrady složenek je nenajdou. Složenky můžete vytisknout; pak složku slo "
                                 "založte a tisk složenek otevřete znovu.");
    } else {
        // jen stays unset for a full run. A run narrowed by a class filter or a single diner id
        // passes the ids collected above.
        std::optional<QSet<qint64>> jen;
        if (m_ctx.disketa && (!m_ctx.disketa->filtrTrid.isEmpty() || m_ctx.disketa->idZaka != 0))
            jen = stravnici;
        payments::PostalOrderArchive::write(Dbf1, archiv, jen);
    }

    // The check box's state is applied before opening, so a repeated show keeps the clerk's
    // choice.
    Dbf1.SetFiltered(suiCheckBox1->isChecked());
    Dbf1.Open();
    // The model and column titles are created on the first fill only; later fills reload the same
    // model.
    if (!m_model) {
        m_model = new platform::DbfTableModel(Dbf1, this);
        QHash<QString, QString> titulky;
        for (const auto &[pole, titulek] : kSloupce)
            titulky.insert(pole, titulek);
        m_model->setTitles(titulky);
        DBGrid1->setModel(m_model);
    }
    m_model->reload();
    ukazSloupce();
    // Selecting row 0 gives "Tisk jedné" a current row without a click.
    DBGrid1->selectRow(0);
    if (!problem.isEmpty()) {
        dotaz.text = problem;
        dotaz.execute(this);
    }
}

void TFtisksl::ukazSloupce()
{
    QHeaderView *header = DBGrid1->horizontalHeader();
    // Fields not listed in kSloupce, such as id, rok and SLOVY, stay in the table for the report
    // but are hidden in the grid.
    for (int i = 0; i < m_model->columnCount(); ++i)
        DBGrid1->setColumnHidden(i, poradiSloupce(m_model->fieldName(i).toUpper()) < 0);
    // Each listed field is moved to its kSloupce position. Working upward from position 0 keeps
    // earlier placements, because a move to at only shifts the sections from at onward. Visual
    // indices are looked up fresh because earlier moves change them.
    for (int at = 0; at < kSloupce.size(); ++at) {
        for (int i = 0; i < m_model->columnCount(); ++i) {
            if (poradiSloupce(m_model->fieldName(i).toUpper()) == at)
                header->moveSection(header->visualIndex(i), at);
        }
    }
    DBGrid1->resizeColumnsToContents();
}

void TFtisksl::suiCheckBox1Click()
{
    try {
        // The model is reloaded and row 0 reselected even if switching the filter threw, so the
        // grid matches whatever state the table is in.
        Dbf1.SetFiltered(suiCheckBox1->isChecked());
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    if (m_model) {
        m_model->reload();
        DBGrid1->selectRow(0);
    }
}

void TFtisksl::nastavSablonu()
{
    // With no item chosen (-1), the template set earlier stays.
    if (suiComboBox1->currentIndex() >= 0)
        Sestava1.setTemplateName(sablona(suiComboBox1->currentIndex()));
    // The school's name, address and account, where the form has them.
    db::Query banka(common::hlavniSpojeni(m_ctx));
    banka.setSql(QStringLiteral("select nazev, adresa, posta, sloz_ucet from banka"));
    banka.open();
    Sestava1.Parametry.clear();
    // Parametry gets exactly four strings in the select's order: name, address, post office and
    // account. Without a banka row, all four are empty, so the template still finds four.
    for (int i = 0; i < 4; ++i)
        Sestava1.Parametry << (banka.eof() ? QString() : banka.field(i).asString().trimmed());
}

void TFtisksl::suiButton2Click()
{
    Sestava1.TiskJedenZaznam = true;
    try {
        nastavSablonu();
        // If the table is not open, for example after a failed show, no data is set before the
        // report opens.
        if (Dbf1.Active() && m_model) {
            // The grid row is mapped to a DBF record number through the model, because the grid
            // row differs from the record number while the filter hides rows. A value of 0 or less
            // leaves Dbf1 on its current record.
            const qint64 recNo = m_model->recNoOfRow(DBGrid1->currentIndex().row());
            if (recNo > 0)
                Dbf1.SetRecNo(recNo);
            Sestava1.setData(platform::dbfReportData(Dbf1, true));
        }
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    // Design mode, read once in the constructor, opens the template in the editor instead of the
    // preview; only this button does so.
    if (rezimNavrhu)
        Sestava1.Edit(this);
    else
        Sestava1.Preview(this);
}

void TFtisksl::suiButton3Click()
{
    Sestava1.TiskJedenZaznam = false;
    try {
        nastavSablonu();
        Sestava1.setData(platform::dbfReportData(Dbf1));
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    Sestava1.Preview(this);
}

void TFtisksl::done(int result)
{
    try {
        // done runs for "Konec", Escape and closing alike, so the layout is saved and the lock
        // released on every way out. An error here is shown, but the dialog still closes.
        platform::FormStorage(kForm).writeInteger(kRozvrzeni, suiComboBox1->currentIndex());
        if (zamek)
            zamek->uvolni();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
    QDialog::done(result);
}

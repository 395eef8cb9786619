/*
 * Shows the school year's classes with their prices in an editable grid, and also serves other
 * dialogs as a modal class picker. The integer Tag selects the mode: showEvent reads it to switch
 * the grid between editing and picking, and done reads it to decide whether the class query is
 * closed at once or left open. Each pick method gets the query from ZQueryTr and guards it with a
 * TFtridyPick. It then sets Tag, runs the dialog modally and reads the current or selected rows
 * before the guard closes the query.
 */
#include "common/tridy.h"

#include "common/context.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// These indexes follow from sloupce: six base columns (0..5), then the seven prices, then the five
// extra rates. So CENA3 is column 8 and SAZBA4 is column 15.
constexpr int kPrvniCena = 6;     // columns 6..12: CENA1..CENA7
constexpr int kPrvniSazba = 13;   // columns 13..17: SAZBA2..SAZBA6
constexpr int kSloupecDph = 5;

QList<common::GridColumn> sloupce()
{
    QList<common::GridColumn> c = {
        {QStringLiteral("TRIDA"), QStringLiteral("Třída"), 35, true},
        {QStringLiteral("OZNACENI"), QStringLiteral("Popis"), 70, true},
        {QStringLiteral("SAZBA"), QStringLiteral("Sazba"), 50, true},
        {QStringLiteral("SKUPINA"), QStringLiteral("Skupina"), 44, true},
        {QStringLiteral("VARS"), QStringLiteral("VarS"), 30, true},
        {QStringLiteral("DPH"), QStringLiteral("DPH"), 30, true},
    };
    for (int i = 1; i <= 7; ++i)
        c.append({QStringLiteral("CENA%1").arg(i), QString(), 65, true});
    for (int k = 2; k <= 6; ++k)
        c.append({QStringLiteral("SAZBA%1").arg(k), QStringLiteral("Sazba %1").arg(k), 50, true});
    return c;
}

}  // namespace

// A pick reads the class list and never changes it; the class query is restored after the
// pick, also when reading the row fails.
class TFtridyPick {
public:
    // The guard's lifetime frames one modal pick. Its destructor runs only after the pick method's
    // return value has been built, so the current row can still be read there.
    TFtridyPick(TFtridy &form, db::Query &q) : m_form(form), m_q(q) { m_q.setReadOnly(true); }
    ~TFtridyPick()
    {
        m_form.Tag = TFtridy::Idle;
        m_q.close();
        m_q.setReadOnly(false);
        m_form.DBGrid1()->queryModel()->reload();
    }

private:
    TFtridy &m_form;
    db::Query &m_q;
};

TFtridy::TFtridy(common::ProgramContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Ftridy"));
    setWindowTitle(QStringLiteral("Seznam tříd"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new common::DbGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    m_navigator = new common::DbNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    bottom->addWidget(m_navigator);
    m_napoveda = new QLabel(QStringLiteral("Mezerník nebo klik označí či odznačí třídu, Enter převezme označené."), this);
    m_napoveda->setObjectName(QStringLiteral("LabelVice"));
    m_napoveda->hide();
    bottom->addWidget(m_napoveda);
    bottom->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("suiButton1"));
    // OK becomes the default button only in pick mode (see showEvent), so in the editing mode
    // Enter is left to the grid.
    m_ok->setAutoDefault(false);
    bottom->addWidget(m_ok);
    layout->addLayout(bottom);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The click before it toggled the row: a double click always takes it.
        if (Tag == ViceTrid && index.isValid())
            m_grid->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        accept();
    });
    // The width is 734 pixels plus 50 per meal. This is the one-meal width; FormShow recomputes it
    // from the context.
    resize(734 + 50, 380);
}

TFtridy::~TFtridy() = default;

db::Query &TFtridy::ZQueryTr()
{
    db::Connection &conn = common::hlavniSpojeni(m_ctx);
    // The query, its calendar companion and the model are rebuilt whenever the main connection
    // differs from the one they were made on. The grid and navigator are then pointed at the new
    // model.
    if (!m_query || m_conn != &conn) {
        m_conn = &conn;
        m_query = std::make_unique<db::Query>(*m_conn);
        m_query->setBeforePost([this](db::Query &q) { ZQueryTrBeforePost(q); });
        m_dni = std::make_unique<db::Query>(*m_conn);
        delete m_model;
        m_model = new common::QueryModel(*m_query, this);
        m_model->setColumns(sloupce());
        m_grid->setQueryModel(m_model);
        m_navigator->setGrid(m_grid);
    }
    return *m_query;
}

void TFtridy::ZQueryTrBeforePost(db::Query &q)
{
    // Every class row belongs to the current school year.
    q.field(QStringLiteral("srok")).setString(m_ctx.srok);
}

void TFtridy::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only a programmatic show reconfigures the mode and reloads the rows.
    if (!event->spontaneous()) {
        // A pick only picks: Enter takes the current row, typing finds a class, Tab leaves the grid.
        const bool pick = Tag == JednaTrida || Tag == ViceTrid;
        m_grid->setPickMode(pick);
        m_ok->setDefault(pick);
        m_napoveda->setVisible(Tag == ViceTrid);
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFtridy::FormShow()
{
    try {
        db::Query &q = ZQueryTr();
        m_dni->close();
        m_dni->clearSql();
        m_dni->addSql(QStringLiteral("select * from dni where srok=?"), m_ctx.srok);
        m_dni->open();
        // A price the calendar row leaves unnamed is titled by its number.
        for (int i = 1; i <= 7; ++i) {
            const QString title = m_dni->isEmpty() ? QString() : m_dni->field(QStringLiteral("cena%1").arg(i)).asString().trimmed();
            m_model->setColumnTitle(kPrvniCena + i - 1, title.isEmpty() ? QStringLiteral("Cena %1").arg(i) : title);
        }
        m_dni->close();

        // Extra rates appear only up to the meal count. With pocetjidel 3, SAZBA2 and SAZBA3
        // (columns 13, 14) show and the rest hide, and the width becomes 734 + 150 = 884.
        for (int k = 2; k <= 6; ++k)
            m_model->setColumnVisible(kPrvniSazba + k - 2, m_ctx.pocetjidel >= k);
        resize(734 + 50 * m_ctx.pocetjidel, height());

        q.close();
        q.clearSql();
        q.addSql(QStringLiteral("select * from ceny where srok=?"), m_ctx.srok);
        q.addSql(QStringLiteral(" order by ") + db::czechText(QStringLiteral("trida")));
        q.open();
        if (q.fieldIndex(QStringLiteral("DPH")) >= 0)
            m_model->setColumnTitle(kSloupecDph, q.field(QStringLiteral("DPH")).name());
        m_model->reload();
        m_grid->fitWindowToColumns();
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFtridy::closeQuery()
{
    if (!m_query)
        return;
    m_query->close();
    m_model->reload();
}

void TFtridy::done(int result)
{
    // What the clerk typed is kept: the cell being typed into and the row being edited are
    // posted first. What cannot be posted is dropped only when the clerk says so.
    if (m_model && !m_grid->saveOrDrop())
        return;
    // Picks leave the query open for the caller, who reads and closes it.
    if (Tag == Idle || Tag == ZMenu)
        closeQuery();
    QDialog::done(result);
}

void TFtridy::otevriZMenu()
{
    // Tag must be set before showModal because showEvent reads it to choose the editing mode.
    Tag = ZMenu;
    platform::showModal(*this);
    Tag = Idle;
}

QString TFtridy::vyberTridu(const std::function<void(db::Query &)> &read)
{
    db::Query &q = ZQueryTr();
    TFtridyPick pick(*this, q);
    Tag = JednaTrida;
    platform::showModal(*this);
    Tag = Idle;
    // The dialog result is ignored here, so cancelling still takes the current row. An inactive
    // query or one without rows gives an empty string and read is not called.
    if (!q.isActive() || q.isEmpty())
        return {};
    if (read)
        read(q);
    return q.field(QStringLiteral("trida")).asString();
}

std::optional<QString> TFtridy::zvolTridu()
{
    db::Query &q = ZQueryTr();
    TFtridyPick pick(*this, q);
    Tag = JednaTrida;
    const int result = platform::showModal(*this);
    Tag = Idle;
    if (result != QDialog::Accepted || !q.isActive() || q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("trida")).asString();
}

common::VybraneTridy TFtridy::vyberTridy()
{
    db::Query &q = ZQueryTr();
    common::VybraneTridy v;
    {
        TFtridyPick pick(*this, q);
        Tag = ViceTrid;
        m_grid->setMultiSelect(true);
        // potvrzeno records only how the dialog closed; the selected rows are collected either
        // way.
        v.potvrzeno = platform::showModal(*this) == QDialog::Accepted;
        Tag = Idle;
        if (q.isActive()) {
            const QList<int> selected = m_grid->selectedRowNumbers();
            // Rows are matched by recNo against the grid's selected row numbers while the query is
            // walked from its first row. The result therefore keeps the query's order, not the
            // click order.
            for (q.first(); !q.eof(); q.next()) {
                if (selected.contains(q.recNo()))
                    v.tridy << q.field(QStringLiteral("trida")).asString();
            }
        }
        m_grid->setMultiSelect(false);
    }
    v.text = v.tridy.join(QLatin1Char(','));
    // m_conn is the connection ZQueryTr settled on at the top of this call.
    v.sqlList = m_conn->quoteList(v.tridy);
    return v;
}

bool TFtridy::vyberProKartu(const std::function<void(db::Query &)> &read)
{
    db::Query &q = ZQueryTr();
    TFtridyPick pick(*this, q);
    Tag = JednaTrida;
    const int result = platform::showModal(*this);
    Tag = Idle;
    const bool ok = result == QDialog::Accepted && q.isActive() && !q.isEmpty();
    if (ok && read)
        read(q);
    return ok;
}

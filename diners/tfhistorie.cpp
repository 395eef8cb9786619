/*
 * Shows a diner's change history from zmeny in a read-only grid and prints it. nastavZaka only
 * sets the query for a diner id; FormShow opens it, builds the seven columns with their alignments
 * and scrolls to the last entry. A double-click anywhere in the grid, or a bare Enter, prints the
 * whole query through kartazh.pts with jmenoZaka and tridaZaka as parameters.
 */
#include "diners/tfhistorie.h"

#include "common/context.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "diners/oknomrizky.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/print/report.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// A delegate that forces one horizontal alignment on every cell of a column, always vertically
// centred, whatever the model asks for.
class Zarovnani : public QStyledItemDelegate {
public:
    Zarovnani(Qt::Alignment a, QObject *parent) : QStyledItemDelegate(parent), m_a(a) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = m_a | Qt::AlignVCenter;
    }

private:
    Qt::Alignment m_a;
};

}  // namespace

TFhistorie::TFhistorie(common::ProgramContext &ctx, QWidget *parent)
    : common::Formular(parent), m_query(std::make_unique<db::Query>(*ctx.ZConnection1))
{
    setObjectName(QStringLiteral("Fhistorie"));
    setWindowTitle(QStringLiteral("Historie"));
    m_query->setReadOnly(true);
    m_grid = new common::DbGrid(this);
    m_grid->setObjectName(QStringLiteral("suiDBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    // Anywhere in the grid, below the rows and in an empty history too; Enter in the grid alike.
    m_grid->viewport()->installEventFilter(this);
    m_grid->installEventFilter(this);
    resize(540, 400);
}

TFhistorie::~TFhistorie() = default;

void TFhistorie::nastavZaka(int id)
{
    // Closes any earlier result; the new query is opened only in FormShow.
    m_query->close();
    m_query->clearSql();
    m_query->addSql(QStringLiteral("select * from zmeny where id=?"), QString::number(id));
}

void TFhistorie::FormShow()
{
    try {
        m_query->open();
    } catch (const std::exception &e) {
        platform::showError(e, this);
        return;
    }
    m_model = new common::QueryModel(*m_query, this);
    m_model->setColumns({
        {QStringLiteral("DATUM"), QStringLiteral("Datum"), 70},
        {QStringLiteral("JIDLO"), QStringLiteral("Jídlo"), 30},
        {QStringLiteral("OBJ_P"), QStringLiteral("Původní"), 60},
        {QStringLiteral("OBJ_N"), QStringLiteral("Změna"), 60},
        // Both are texts holding a date and time.
        {QStringLiteral("DATCAS"), QStringLiteral("   Provedeno"), 110, true, common::CellFormat::DateTime},
        {QStringLiteral("ODKUD"), QStringLiteral("Kde"), 40},
        {QStringLiteral("ZAPIS"), QStringLiteral("  Zapsáno do historie"), 110, true, common::CellFormat::DateTime},
    });
    m_grid->setQueryModel(m_model);
    // The order must match the setColumns list above; seven entries, matching the loop bound.
    const Qt::Alignment zarovnani[] = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                       Qt::AlignLeft,  Qt::AlignHCenter, Qt::AlignLeft};
    for (int c = 0; c < 7; ++c)
        m_grid->setItemDelegateForColumn(c, new Zarovnani(zarovnani[c], m_grid));
    m_grid->fitWindowToColumns();
    // The newest entries in view.
    if (!m_query->isEmpty())
        m_model->moveTo(m_query->recordCount() - 1);
}

bool TFhistorie::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        suiDBGrid1DblClick();
        // Consumed even off the rows, so a double-click on empty space prints too.
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        // Only a plain Enter, keypad or main, prints; Enter with any other modifier goes to the
        // grid.
        if (enter && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held Enter prints once; its repeats are swallowed without printing.
            if (!key.isAutoRepeat())
                suiDBGrid1DblClick();
            return true;
        }
    }
    return common::Formular::eventFilter(watched, event);
}

void TFhistorie::suiDBGrid1DblClick()
{
    try {
        platform::TSestava Sestava1;
        Sestava1.setTemplateName(QStringLiteral("kartazh.pts"));
        Sestava1.Parametry = {jmenoZaka, tridaZaka};
        // The whole query is printed, not just the selected row.
        diners::tiskni(Sestava1, *m_query, this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

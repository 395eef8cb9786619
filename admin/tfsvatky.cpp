/*
 * Lists the school year's holidays in an editable grid and clears the cancellations recorded on
 * one of them. The constructor opens ZQuery1 on svatky for the context's srok, ordered by month
 * and day, and shows DEN and MESIC through the model, the grid and a navigator without its edit
 * button. suiButton1Click takes the current record's day and month and blanks that day's
 * cancellation column in jidlo for the month and year. done saves or drops grid edits before it
 * closes the query.
 */
#include "admin/tfsvatky.h"

#include "common/context.h"
#include "common/core/datamodel.h"
#include "common/dbgrid.h"
#include "common/querymodel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFsvatky::TFsvatky(common::ProgramContext &ctx, QWidget *parent)
    : QDialog(parent), ZQuery1(common::hlavniSpojeni(ctx)), ZQuery2(common::hlavniSpojeni(ctx)),
      suiMessageDialog1(QStringLiteral("Svátky"), {QStringLiteral("OK")}, platform::DotazIcon::Info), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Fsvatky"));
    setWindowTitle(QStringLiteral("Svátky"));
    suiMessageDialog1.text = QStringLiteral("Kontrola proběhla.");

    // Each posted row gets srok just before posting, so a holiday typed into the grid belongs to
    // the open year even though the grid has no srok column.
    ZQuery1.setBeforePost([this](db::Query &q) { q.field(QStringLiteral("srok")).setString(m_ctx.srok); });
    ZQuery1.addSql(QStringLiteral("select * from svatky where srok=?"), m_ctx.srok);
    ZQuery1.addSql(QStringLiteral(" order by mesic,den"));
    ZQuery1.open();

    auto *layout = new QVBoxLayout(this);
    m_grid = new common::DbGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new common::QueryModel(ZQuery1, this);
    m_model->setColumns({{QStringLiteral("DEN"), QStringLiteral("Den"), 60, true},
                         {QStringLiteral("MESIC"), QStringLiteral("Měsíc"), 60, true}});
    m_grid->setQueryModel(m_model);
    layout->addWidget(m_grid, 1);

    m_navigator = new common::DbNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setGrid(m_grid);
    m_navigator->button(QStringLiteral("nbEdit"))->hide();
    layout->addWidget(m_navigator);

    auto *buttons = new QHBoxLayout;
    auto *kontrola = new QPushButton(QStringLiteral("Kontrola dne"), this);
    kontrola->setObjectName(QStringLiteral("suiButton1"));
    kontrola->setAutoDefault(false);
    auto *zpet = new QPushButton(QStringLiteral("Zpět"), this);
    zpet->setObjectName(QStringLiteral("suiButton2"));
    zpet->setAutoDefault(false);
    buttons->addWidget(kontrola);
    buttons->addStretch();
    buttons->addWidget(zpet);
    layout->addLayout(buttons);
    connect(kontrola, &QPushButton::clicked, this, &TFsvatky::suiButton1Click);
    connect(zpet, &QPushButton::clicked, this, &QDialog::reject);
    resize(260, 380);
}

TFsvatky::~TFsvatky() = default;

void TFsvatky::suiButton1Click()
{
    try {
        // A pending grid edit is finished first so that the current record holds what was typed;
        // if that fails, nothing more happens.
        if (!m_grid->finishEditing())
            return;
        // With no current record and nothing in editing there is no day to check.
        if (!m_model->isEditing() && ZQuery1.recNo() < 0)
            throw db::DbError(QStringLiteral("Seznam svátků je prázdný: nejprve zapište svátek, jehož den se má zkontrolovat."));
        const qint64 den = ZQuery1.field(QStringLiteral("den")).asInteger();
        const qint64 mesic = ZQuery1.field(QStringLiteral("mesic")).asInteger();
        // The day is limited to 1..31 because it selects a column through sloupecOdhlasky.
        if (den < 1 || den > 31)
            throw db::DbError(QStringLiteral("Den svátku musí být číslo od 1 do 31."));
        // Only the cancellation code of the day: the order codes stay.
        ZQuery2.clearSql();
        // The column is passed as a db::Name, not a value. For day 5 the statement sets column
        // sloupecOdhlasky(5) to the empty string in every jidlo row of that month and year.
        ZQuery2.addSql(QStringLiteral("UPDATE jidlo SET ?=\"\""), db::Name(core::sloupecOdhlasky(int(den))));
        ZQuery2.addSql(QStringLiteral(" where mesic=?"), mesic);
        ZQuery2.addSql(QStringLiteral(" and srok=?"), m_ctx.srok);
        ZQuery2.execSql();
        suiMessageDialog1.execute(this);
    } catch (const std::exception &e) {
        platform::showError(e, this);
    }
}

void TFsvatky::done(int result)
{
    // When saveOrDrop returns false, the dialog stays open; otherwise the query is closed and the
    // model reloaded before the dialog ends.
    if (!m_grid->saveOrDrop())
        return;
    ZQuery1.close();
    m_model->reload();
    QDialog::done(result);
}

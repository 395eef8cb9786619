/*
 * Read-only dialog that shows every field of an already open query in a DbGrid through a
 * QueryModel. Each column width comes from a table keyed by the lowercased field name, with 80 for
 * any other name. The dialog width is 20 plus the sum of all column widths.
 */
#include "diners/tfsezncipu.h"

#include "common/dbgrid.h"
#include "common/querymodel.h"
#include "platform/db/query.h"

#include <QHash>
#include <QVBoxLayout>

TFsezncipu::TFsezncipu(db::Query &ZQueryK, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Fsezncipu"));
    setWindowTitle(QStringLiteral("Seznam uživatelů čipu"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new common::DbGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid);

    const QHash<QString, int> sirky = {
        {QStringLiteral("id"), 45},     {QStringLiteral("jmeno"), 160}, {QStringLiteral("ulice"), 130},
        {QStringLiteral("mesto"), 110}, {QStringLiteral("psc"), 50},    {QStringLiteral("trida"), 40},
        {QStringLiteral("cislo_zaka"), 70}, {QStringLiteral("datum"), 130}, {QStringLiteral("cas"), 70},
        {QStringLiteral("karta"), 75},
    };
    QList<common::GridColumn> sloupce;
    int sirka = 20;
    for (const QString &name : ZQueryK.fieldNames()) {
        // Example: fields ID, jmeno and datum get 45, 160 and 130, so the dialog is 20 + 335 = 355
        // wide.
        sloupce.append({name, name, sirky.value(name.toLower(), 80), true});
        sirka += sloupce.last().width;
    }
    // Set before the model wraps the query, so the grid cannot edit the caller's rows.
    ZQueryK.setReadOnly(true);
    auto *model = new common::QueryModel(ZQueryK, this);
    model->setColumns(sloupce);
    m_grid->setQueryModel(model);
    resize(sirka, 220);
}

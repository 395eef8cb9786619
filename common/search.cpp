/*
 * Lets the user pick a row of a db::Query through the search dialog. TRaDBSearch keeps only the
 * names in Fields that its DataSet really has and passes them to ExecuteSearchForm.
 * ExecuteSearchForm builds a TSearchForm2 over the data set, ticks its check boxes by the search
 * kind, and shows it as a modal dialog. najdi uses both to choose a diner: it refills ZQuery1 from
 * zaci for ctx.srok, captions the fields, and searches on tjm. It then reads the id of the row the
 * query was left on.
 */
#include "common/search.h"

#include "common/context.h"
#include "common/poradi.h"
#include "common/searchform.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"

#include <QCheckBox>
#include <QWidget>

TRaDBSearch::TRaDBSearch(QWidget *owner) : QObject(owner) {}

QWidget *TRaDBSearch::owner() const
{
    return qobject_cast<QWidget *>(parent());
}

bool TRaDBSearch::Execute(const QString &initialField, int width)
{
    QStringList fields;
    // Unknown names are dropped. For example, Fields {"jmeno","x"} passes {"jmeno"}. If no name
    // survives, the empty list makes the form offer every non-blob field. A null DataSet also
    // gives an empty list, and ExecuteSearchForm then returns false.
    for (const QString &name : std::as_const(Fields)) {
        if (DataSet && DataSet->fieldIndex(name) >= 0)
            fields << name;
    }
    return ExecuteSearchForm(DataSet, fields, initialField, width, SearchKind, owner());
}

bool ExecuteSearchForm(db::Query *dataSet, const QStringList &fields, const QString &initialField, int width,
                       TSearchKind kind, QWidget *owner)
{
    if (!dataSet)
        return false;
    TSearchForm2 form(owner, width, initialField, fields, *dataSet);
    // A data set with no searchable field gets no dialog at all.
    if (!form.usable())
        return false;
    // Ticked as the clerk would tick them: the list is built, and in context mode it holds every value.
    if (kind == TSearchKind::skExtended || kind == TSearchKind::skContext)
        form.ckExtendedSearch->setChecked(true);
    // The extended box is ticked first, so its handler has already shown ckContext and filled the
    // list before the context box filters it.
    if (kind == TSearchKind::skContext)
        form.ckContext->setChecked(true);
    // On acceptance the data set stays on the chosen row. Any other result makes the form move it
    // back to the row it stood on when the form was built.
    return platform::showModal(form) == QDialog::Accepted;
}

namespace common {

void popisStravnika(db::Query &q)
{
    q.setDisplayLabel(QStringLiteral("tjm"), QStringLiteral("Jméno # třída"));
    q.setDisplayLabel(QStringLiteral("jmeno"), QStringLiteral("Jméno"));
    q.setDisplayLabel(QStringLiteral("trida"), QStringLiteral("Třída"));
    q.setDisplayLabel(QStringLiteral("id"), QStringLiteral("ID strávníka"));
}

void najdi(const ProgramContext &ctx, db::Query &ZQuery1, TRaDBSearch &RaDBSearch1)
{
    // Cleared first, so a failure never hands the previous diner to the caller.
    RaDBSearch1.Tag = 0;
    try {
        ZQuery1.close();
        ZQuery1.clearSql();
        // tjm joins name and class into one field, so a single search matches either part.
        ZQuery1.addSql(QStringLiteral("select id,trida,jmeno,concat(jmeno,\" # \",trida) as tjm from zaci"));
        // The placeholder is bound to ctx.srok.
        ZQuery1.addSql(QStringLiteral(" where srok=?"), ctx.srok);
        ZQuery1.addSql(QStringLiteral(" order by ") + poradiStravniku());
        ZQuery1.open();
        popisStravnika(ZQuery1);
        RaDBSearch1.DataSet = &ZQuery1;
        // After acceptance ZQuery1 stands on the chosen row, so its id field is the chosen diner.
        if (RaDBSearch1.Execute(QStringLiteral("tjm"), 500))
            RaDBSearch1.Tag = int(ZQuery1.field(QStringLiteral("id")).asInteger());
    } catch (const std::exception &e) {
        RaDBSearch1.Tag = 0;
        platform::showError(e, RaDBSearch1.owner());
    }
    // Closed on both paths, so Tag must already hold the id by this point.
    ZQuery1.close();
}

}  // namespace common

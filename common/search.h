#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Query;
}

namespace common {
struct ProgramContext;
}

// How the search dialog opens: simple search, with the list of values, or with the list
// filtered by a part of the text.
enum class TSearchKind { skNormal, skExtended, skContext };

// Finds a row of an open data set through the search dialog; the data set stays on the
// chosen row. The data set belongs to the caller, who clears DataSet before destroying it.
class TRaDBSearch : public QObject {
    Q_OBJECT
public:
    explicit TRaDBSearch(QWidget *owner = nullptr);

    db::Query *DataSet = nullptr;
    TSearchKind SearchKind = TSearchKind::skContext;
    QStringList Fields;   // fields offered, by name; empty: every field that qualifies
    int Tag = 0;          // free for the caller

    QWidget *owner() const;
    // True when the clerk took a row ("převzít").
    bool Execute(const QString &initialField, int width);
};

// Runs the search dialog over dataSet; true when it closed with "převzít". False without a
// data set or without a field to search (then nothing is shown).
bool ExecuteSearchForm(db::Query *dataSet, const QStringList &fields, const QString &initialField, int width,
                       TSearchKind kind, QWidget *owner);

namespace common {

// Captions of the diner search's fields (id, trida, jmeno, tjm) for the search dialog.
void popisStravnika(db::Query &q);

// The main window's diner search: lists the diners of the school year in ZQuery1 and leaves
// the chosen diner's id in RaDBSearch1.Tag, 0 when nothing was chosen (also when the query
// fails, after the error was shown).
void najdi(const ProgramContext &ctx, db::Query &ZQuery1, TRaDBSearch &RaDBSearch1);

}  // namespace common

#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace db {
class Connection;
class Query;
}  // namespace db

namespace common {
struct ProgramContext;
class DbGrid;
class DbNavigator;
class QueryModel;

// Classes picked in a several-classes pick, in the list's order.
struct VybraneTridy {
    QStringList tridy;
    QString text;      // "5A,6B": for display; never for SQL
    QString sqlList;   // "'5A','6B'": quoted item by item for an IN list; empty when nothing was picked
    bool potvrzeno = false;   // the picker closed with "OK"

    bool isEmpty() const { return tridy.isEmpty(); }
};

}  // namespace common

// "Seznam tříd": the school year's classes with their prices, and the class picker
// of the other dialogs. Resident: created once, reads the program context only when shown.
class TFtridy : public QDialog {
    Q_OBJECT
public:
    // Modes in Tag.
    enum { Idle = 0, JednaTrida = 1, ZMenu = 9, ViceTrid = 11 };

    explicit TFtridy(common::ProgramContext &ctx, QWidget *parent = nullptr);
    ~TFtridy() override;

    int Tag = Idle;

    // The class query on the main connection (made on first use).
    db::Query &ZQueryTr();
    common::DbGrid *DBGrid1() const { return m_grid; }
    common::DbNavigator *DBNavigator1() const { return m_navigator; }

    // "Servis" → "Třídy": the list may be edited.
    void otevriZMenu();
    // One class: the current row when the picker closes, however it closes; read gets the
    // query on that row (only when there is one). Gives the row's class, empty without rows.
    QString vyberTridu(const std::function<void(db::Query &)> &read = {});
    // One class for a class box: the current row's class when the picker closes with "OK" (or a
    // double click); nullopt when it is closed without a choice or the list has no rows.
    std::optional<QString> zvolTridu();
    // Several classes: the selected rows in the list's order.
    common::VybraneTridy vyberTridy();
    // The diner card's pick: read gets the current row only when the picker closes with "OK".
    // Gives whether it did.
    bool vyberProKartu(const std::function<void(db::Query &)> &read);

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    // Posts a pending change first; when that fails, stays open unless the clerk drops it.
    void done(int result) override;

private:
    void FormShow();
    void ZQueryTrBeforePost(db::Query &q);
    void closeQuery();

    common::ProgramContext &m_ctx;
    db::Connection *m_conn = nullptr;
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<db::Query> m_dni;    // ZQuery2
    common::QueryModel *m_model = nullptr;
    common::DbGrid *m_grid;
    common::DbNavigator *m_navigator;
    QPushButton *m_ok;
    QLabel *m_napoveda;   // how to pick several classes
};

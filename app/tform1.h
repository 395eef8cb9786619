#pragma once

#include "common/context.h"
#include "common/search.h"
#include "dbf/dataset.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/widgets/dotaz.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLabel;

namespace platform {
class AppHotKey;
}

// The main window: menu bar, status bar and the program context the dialogs read.
class TForm1 : public QMainWindow, public common::DinerSearch {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    common::ProgramContext &context() { return m_ctx; }
    db::Connection ZConnection1;
    db::Connection ZConnectionO;
    db::Query ZQueryZa;
    db::Query ZQuery1;
    platform::Dotaz dotaz;
    dbf::TDsDatabase DsDatabase1{"DsDatabase1"};

    // The show handler; also run again after the school-year dialog closes.
    void FormShow();
    // True when the last FormShow ran to its end.
    bool yearReady() const { return m_yearReady; }

    // A menu item by its component name ("Zaloen1", "Terminl1", "N1", ...).
    QAction *menuItem(const QString &component) const;
    // Attaches what a menu item opens; items without a handler stay disabled. A name that is
    // no menu item (or a separator) throws std::invalid_argument.
    void setHandler(const QString &component, std::function<void()> handler);

    // Diner search of the school year (common::DinerSearch).
    void najdi() override;
    int najdiTag() const override { return RaDBSearch1->Tag; }
    TRaDBSearch *RaDBSearch1;

    void JvApplicationHotKey1HotKey();
    void Popisprogramu1Click();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Item {
        QAction *action = nullptr;
        bool yearBound = true;
        bool allowedByShow = true;   // FormShow's own enabling (Terminál, Internet, update check)
        std::function<void()> handler;
    };
    void buildMenu();
    void updateEnabled();
    void setAllowed(const QString &component, bool allowed);
    // Takes the menu item (or separator) of that name out of the menu.
    void hideMenuItem(const QString &component);
    // Once per run: the school database compared with ours, an upgrade offered, and the items
    // that cannot work on it meanwhile switched off.
    void kontrolaDatabaze();

    common::ProgramContext m_ctx;
    QHash<QString, Item> m_items;
    QLabel *m_status = nullptr;
    bool m_yearReady = false;
    bool m_schemaChecked = false;
    QStringList m_schemaBlocked;
    std::unique_ptr<platform::AppHotKey> m_hotKey;
};

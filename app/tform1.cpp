/*
 * Main window: builds the menu bar from the kMenu table and keeps each item's action, handler,
 * show-time permission and year binding in m_items, keyed by component name. updateEnabled enables
 * an item only when it has a handler, is allowed, its school year is ready (if it is year-bound),
 * and no schema difference has blocked it. FormShow runs on each non-spontaneous show: it reads
 * the settings, configures both database connections, checks the school schema once, and loads the
 * year's data into the shared context m_ctx. m_yearReady is set only when FormShow reaches its
 * end. Each triggered handler's exception is shown in an error dialog instead of leaving the event
 * loop.
 */
#include "app/tform1.h"

#include "app/tool/settings.h"
#include "common/core/schoolyear.h"
#include "app/tool/schoolschema.h"
#include "platform/base/clock.h"
#include "platform/dbffiles/dbftable.h"
#include "platform/widgets/dotaz.h"
#include "platform/base/files.h"
#include "platform/widgets/formstorage.h"
#include "platform/widgets/hotkey.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/widgets/opendocument.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>

#include <stdexcept>

namespace {

// The component becomes both the action's objectName and its key in m_items; menuItem, setHandler
// and hideMenuItem look items up by it.
struct MenuEntry {
    const char *menu;
    const char *caption;    // nullptr: separator
    const char *component;
    bool yearBound;
};

// The menu bar in order; items that do not depend on an opened school year are marked false.
// "&" marks the letter that opens a menu with Alt and picks an item in its open menu.
const MenuEntry kMenu[] = {
    {"&Karta", "&Založení", "Zaloen1", true},
    {"&Karta", "&Oprava", "Oprava1", true},
    {"&Karta", "&Tisk karty", "Tisk2", true},
    {"&Karta", nullptr, "N4", true},
    {"&Karta", "Tisk &seznamu", "iskseznamu1", true},
    {"&Karta", "&Hledat čip", "Hledatip1", true},
    {"&Odhláška", "&Strávníka", "Strvnka1", true},
    {"&Odhláška", "Třídy - &celé", "dy2", true},
    {"&Odhláška", "&Třídy - strávníka", "Odhlaskatridystravnika1", true},
    {"&Odhláška", "T&rvalé odhlášky", "rvalodhlky1", true},
    {"&Odhláška", nullptr, "N1", true},
    {"&Odhláška", "T&erminál", "Terminl1", true},
    {"&Odhláška", "&Internet", "Internet1", true},
    {"&Tisk", "&Počet porcí", "Poetporc1", true},
    {"&Tisk", "Pře&hled třídy", "Pehledtdy1", true},
    {"&Tisk", nullptr, "N3", true},
    {"&Tisk", "&Vyúčtování", "Vytovn1", true},
    {"&Tisk", nullptr, "N2", true},
    {"&Tisk", "Výkaz &DPH", "VkazDPH1", true},
    {"&Tisk", "&Ostatní ceny", "Ostatnceny1", true},
    {"Ú&hrada", "Výpis &neplatičů", "Vpisneplati1", true},
    {"Ú&hrada", "&Zápis úhrady", "Zpishrady1", true},
    {"Ú&hrada", "Úhrada z &banky", "Uhradazbanky1", true},
    {"Ú&hrada", "Úhrada &faktur", "Uhradafaktur1", true},
    {"Ú&hrada", "Úhrada s&porožiro", "Uhradasporoiro1", true},
    {"Ú&hrada", "Úhrada &složenky", "Uhradaslozenky1", true},
    {"&Servis", "&Jídelníček", "Jidelnicek1", true},
    {"&Servis", nullptr, "N7", true},
    {"&Servis", "&Zálohování", "Zlohovn1", false},
    {"&Servis", nullptr, "N5", true},
    {"&Servis", "Š&kola", "Skola1", false},
    {"&Servis", "S&vátky", "Svtky1", true},
    {"&Servis", "&Deník", "Denk1", true},
    {"&Servis", "&Třídy", "dy1", true},
    {"&Servis", "&Nové ceny", "Novceny1", true},
    {"&Servis", "Sk&upiny", "Skupiny1", true},
    {"&Servis", nullptr, "N6", true},
    {"&Servis", "Školní &rok", "kolnrok1", false},
    {"&Pomoc", "&Popis programu", "Popisprogramu1", false},
    {"&Pomoc", "&Kontrola nové verze", "Kontrolanovverze1", false},
    {"Ko&nec", "&Opravdu", "Opravdu1", false},
};

const QString kLogOn = QStringLiteral("LogON");

}  // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent), ZQueryZa(ZConnection1), ZQuery1(ZConnection1)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Obedar"));
    // The context holds pointers to members, so they are valid only while the form lives.
    m_ctx.ZConnection1 = &ZConnection1;
    m_ctx.ZConnectionO = &ZConnectionO;
    m_ctx.ZQueryZa = &ZQueryZa;
    m_ctx.DsDatabase1 = &DsDatabase1;
    platform::useProgramFolders(DsDatabase1);
    // This relative name stands until FormShow step 10 replaces it with the program folder's
    // absolute path.
    DsDatabase1.SetDatabaseName(".\\");
    DsDatabase1.SetConnected(true);
    m_ctx.search = this;
    m_ctx.mainWindow = this;
    // Parented to the form, so Qt deletes it together with the window.
    RaDBSearch1 = new TRaDBSearch(this);
    RaDBSearch1->setObjectName(QStringLiteral("RaDBSearch1"));
    RaDBSearch1->DataSet = &ZQuery1;
    RaDBSearch1->SearchKind = TSearchKind::skContext;

    buildMenu();
    m_status = new QLabel(QStringLiteral("Školní rok"), this);
    m_status->setObjectName(QStringLiteral("suiStatusBar1"));
    m_status->setMinimumWidth(150);
    statusBar()->addWidget(m_status);
    statusBar()->setSizeGripEnabled(false);
    // The window is fixed at 520 pixels wide and just tall enough for the menu bar, the status bar
    // and 40 pixels more.
    setFixedSize(520, menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 40);

    // F10 opens the first menu, as in Windows programs; the arrows go on from there.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("F10"));
    connect(f10, &QShortcut::activated, this, [this] {
        // Guarded so F10 does nothing on an empty menu bar.
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().constFirst());
    });

    setHandler(QStringLiteral("Popisprogramu1"), [this] { Popisprogramu1Click(); });
    setHandler(QStringLiteral("Opravdu1"), [this] { close(); });
    // Ctrl+Shift+F10 shows the name of the school database in use.
    m_hotKey = std::make_unique<platform::AppHotKey>(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10),
                                                     [this] { JvApplicationHotKey1HotKey(); });
    // Restores the position that closeEvent saves.
    platform::FormStorage(QStringLiteral("Form1")).restorePosition(*this);
}

TForm1::~TForm1() = default;

void TForm1::buildMenu()
{
    QHash<QString, QMenu *> menus;
    for (const MenuEntry &e : kMenu) {
        const QString menuName = QString::fromUtf8(e.menu);
        // The reference into the hash lets the first use of a menu name create its menu, so menus
        // appear in the order the table first names them.
        QMenu *&menu = menus[menuName];
        if (!menu)
            menu = menuBar()->addMenu(menuName);
        // Separators get an Item too, so hideMenuItem can hide one such as "N1".
        QAction *a = e.caption ? menu->addAction(QString::fromUtf8(e.caption)) : menu->addSeparator();
        const QString component = QString::fromLatin1(e.component);
        a->setObjectName(component);
        Item item;
        item.action = a;
        item.yearBound = e.yearBound;
        m_items.insert(component, item);
        if (e.caption) {
            // The handler is looked up when the item fires, not when it is connected, so a handler
            // set later by setHandler is the one that runs.
            connect(a, &QAction::triggered, this, [this, component] {
                const Item &it = m_items[component];
                if (!it.handler)
                    return;
                try {
                    it.handler();
                } catch (const std::exception &ex) {
                    platform::showError(ex, this);
                }
            });
        }
    }
    // No item has a handler yet at this point, so every item starts disabled.
    updateEnabled();
}

QAction *TForm1::menuItem(const QString &component) const
{
    auto it = m_items.constFind(component);
    return it == m_items.constEnd() ? nullptr : it->action;
}

void TForm1::setHandler(const QString &component, std::function<void()> handler)
{
    auto it = m_items.find(component);
    // A misspelt name would leave its item dead without a word.
    if (it == m_items.end())
        throw std::invalid_argument("setHandler: no menu item " + component.toStdString());
    // A separator cannot be triggered, so a handler on it would never run.
    if (it->action->isSeparator())
        throw std::invalid_argument("setHandler: " + component.toStdString() + " is a separator");
    it->handler = std::move(handler);
    updateEnabled();
}

void TForm1::setAllowed(const QString &component, bool allowed)
{
    // This takes effect only at the next updateEnabled.
    m_items[component].allowedByShow = allowed;
}

void TForm1::hideMenuItem(const QString &component)
{
    // Unknown names are ignored.
    if (QAction *a = menuItem(component))
        a->setVisible(false);
}

void TForm1::updateEnabled()
{
    for (Item &it : m_items) {
        if (it.action->isSeparator())
            continue;
        // Separators are skipped above; every other item needs all four conditions at once.
        it.action->setEnabled(it.handler && it.allowedByShow && (!it.yearBound || m_yearReady)
                              && !m_schemaBlocked.contains(it.action->objectName()));
    }
}

void TForm1::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; FormShow runs only for shows the program itself starts.
    if (!e->spontaneous())
        FormShow();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    platform::FormStorage(QStringLiteral("Form1")).savePosition(*this);
    QMainWindow::closeEvent(e);
}

void TForm1::FormShow()
{
    // Cleared first, so year-bound items stay disabled if any step below throws.
    m_yearReady = false;
    try {
        // 1
        setAllowed(QStringLiteral("Terminl1"), false);
        setAllowed(QStringLiteral("Internet1"), false);
        updateEnabled();
        // 2
        if (app::settingsFile().readString(QStringLiteral("Regina"), QStringLiteral("cesta"), QString()).isEmpty()) {
            hideMenuItem(QStringLiteral("Hledatip1"));
            hideMenuItem(QStringLiteral("N1"));
            hideMenuItem(QStringLiteral("Terminl1"));
        }
        // 3
        const qint16 n = qint16(app::schoolYearIndex());
        const QDate today = platform::Clock::today();
        // An index outside the list leaves the year bounds in m_ctx as they were.
        if (n >= 0 && n < core::seznamSkolnichRoku(today).size()) {
            const core::SkolniRok rok = core::skolniRokZeSeznamu(n, today);
            m_ctx.skolniRokOd = qint16(rok.skolniRokOd);
            m_ctx.skolniRokDo = qint16(rok.skolniRokDo);
            if (core::jeAktualniSkolniRok(n, today)) {
                setAllowed(QStringLiteral("Terminl1"), true);
                setAllowed(QStringLiteral("Internet1"), true);
            }
        }
        // 4
        ZConnection1.setSettings(app::schoolConnectionSettings());
        ZConnectionO.setSettings(app::onlineConnectionSettings());
        // 5
        m_ctx.srok = core::srok(m_ctx.skolniRokOd, m_ctx.skolniRokDo);
        // Before the first read: a table an older school database lacks can be added first.
        if (!m_schemaChecked)
            kontrolaDatabaze();
        // 6
        ZQuery1.close();
        ZQuery1.clearSql();
        ZQuery1.addSql(QStringLiteral("select * from dni where srok=?"), m_ctx.srok);
        ZQuery1.open();
        // Both values come from the first row found for the year.
        m_ctx.pocetjidel = qint16(ZQuery1.field(QStringLiteral("pocetjidel")).asInteger());
        m_ctx.vikend = ZQuery1.field(QStringLiteral("vikend")).asInteger() == 1;
        ZQuery1.close();
        // 7
        ZQuery1.clearSql();
        ZQuery1.addSql(QStringLiteral("select * from banka"));
        ZQuery1.open();
        m_ctx.maSporoziro = !ZQuery1.field(QStringLiteral("ucet")).asString().isEmpty();
        m_ctx.ico = ZQuery1.field(QStringLiteral("ico")).asString();
        // Without an ICO in the bank row, the internet items, the menu item "Jidelnicek1" and its
        // separator are hidden.
        if (m_ctx.ico.isEmpty()) {
            hideMenuItem(QStringLiteral("Internet1"));
            hideMenuItem(QStringLiteral("Jidelnicek1"));
            hideMenuItem(QStringLiteral("N7"));
        }
        ZQuery1.close();
        // 8
        setAllowed(QStringLiteral("Kontrolanovverze1"), true);
        // 9
        m_ctx.statusText = QStringLiteral("Školní rok ") + core::textSkolnihoRoku(m_ctx.skolniRokOd, m_ctx.skolniRokDo);
        m_status->setText(m_ctx.statusText);
        // 10
        DsDatabase1.SetDatabaseName((QDir(platform::programDir()).absolutePath() + QLatin1Char('/')).toLocal8Bit().toStdString());
        // 11
        if (QAction *a = menuItem(QStringLiteral("Uhradasporoiro1")))
            a->setVisible(m_ctx.maSporoziro);
        // 12
        ZQueryZa.close();
        ZQueryZa.clearSql();
        // The pupils' query is prepared here but not opened.
        ZQueryZa.addSql(QStringLiteral("select * from zaci where srok=?"), m_ctx.srok);
        // Set only after every step has succeeded; year-bound items become usable at the
        // updateEnabled call below.
        m_yearReady = true;
    } catch (const std::exception &e) {
        // A failure leaves ZQuery1 closed, and updateEnabled then disables every year-bound item
        // because m_yearReady is false.
        ZQuery1.close();
        updateEnabled();
        platform::showError(e, this);
        return;
    }
    updateEnabled();
}

void TForm1::kontrolaDatabaze()
{
    QList<schoolschema::Difference> rozdily;
    try {
        rozdily = schoolschema::check(ZConnection1);
    } catch (const db::DbError &e) {
        // Without a session the work that follows says why; otherwise the clerk learns once
        // that the check did not run, and the next start tries again.
        if (ZConnection1.isConnected()) {
            m_schemaChecked = true;
            platform::showError(db::DbError(QStringLiteral("Databázi školy se nepodařilo zkontrolovat (%1). Program pracuje dál, "
                                                           "ale případné chybějící části databáze neohlásí. Při příštím spuštění "
                                                           "se kontrola zopakuje; když selže znovu, ať správce spustí na serveru "
                                                           "„obedar-db check“.")
                                                .arg(e.message()),
                                            e.code(), e.detail()),
                                this);
        }
        return;
    }
    m_schemaChecked = true;
    if (rozdily.isEmpty())
        return;
    // This decides both the wording of the question and whether upgrade may round values.
    const bool zaokrouhli = schoolschema::rounds(rozdily);
    platform::Dotaz otazka(QStringLiteral("Databáze školy"), {QStringLiteral("Upravit"), QStringLiteral("Neupravovat")},
                           platform::DotazIcon::Question);
    otazka.text = QStringLiteral("Databáze školy se liší od toho, s čím program počítá:\n") + schoolschema::report(rozdily)
                  + (zaokrouhli ? QStringLiteral("\n\nUpravit ji teď? Uvedené hodnoty se zaokrouhlí, ostatní řádky zůstanou beze "
                                                 "změny. (Stejnou úpravu provede i příkaz „obedar-db upgrade“ na serveru.)")
                                : QStringLiteral("\n\nUpravit ji teď? Všechny řádky zůstanou. (Stejnou úpravu provede i příkaz "
                                                 "„obedar-db upgrade“ na serveru.)"));
    if (otazka.execute(this) == 1) {
        try {
            schoolschema::upgrade(ZConnection1, schoolschema::kWaitSeconds, zaokrouhli);
            // Checked again after the upgrade, so only the differences that remain block menu
            // items.
            rozdily = schoolschema::check(ZConnection1);
            if (rozdily.isEmpty())
                platform::showMessage(QStringLiteral("Databáze školy je upravena."), QString(), this);
        } catch (const db::DbError &e) {
            platform::showError(e, this);
            try {
                rozdily = schoolschema::check(ZConnection1);
            } catch (const db::DbError &) {
                // Still held elsewhere: what was found before the upgrade stands.
            }
        }
    }
    // m_schemaBlocked only grows. The blocking takes effect at the updateEnabled that ends
    // FormShow or runs in its catch.
    QStringList nazvy;
    for (const schoolschema::Difference &d : rozdily) {
        for (const QString &polozka : d.menuItems) {
            QAction *a = menuItem(polozka);
            if (a && !m_schemaBlocked.contains(polozka)) {
                m_schemaBlocked << polozka;
                // The Alt marker is dropped so the clerk reads the plain caption.
                nazvy << a->text().remove(QLatin1Char('&'));
            }
        }
    }
    if (!nazvy.isEmpty())
        platform::showWarning(QStringLiteral("Dokud databáze školy není upravena, nelze použít: %1.")
                                  .arg(nazvy.join(QStringLiteral(", "))),
                              QString(), this);
}

void TForm1::najdi()
{
    common::najdi(m_ctx, ZQuery1, *RaDBSearch1);
}

void TForm1::JvApplicationHotKey1HotKey()
{
    // A piece of information, not an error: the main box's caption and buttons, the information icon.
    platform::Dotaz box = dotaz;
    box.text = ZConnection1.settings().database;
    box.icon = platform::DotazIcon::Info;
    box.execute(this);
}

void TForm1::Popisprogramu1Click()
{
    // The manual is looked for in the current folder, not in programDir.
    const QString pdf = QDir(platform::currentDir()).absoluteFilePath(QStringLiteral("obedars.pdf"));
    if (!QFileInfo(pdf).isFile()) {
        platform::showError(QStringLiteral("Popis programu %1 nebyl nalezen. Zkopírujte soubor obedars.pdf do složky "
                                           "%2, ze které se program spouští, nebo program nainstalujte znovu.")
                                .arg(QDir::toNativeSeparators(pdf), QDir::toNativeSeparators(platform::currentDir())),
                            this);
        return;
    }
    // Reached only when the file exists, so a failure here means the system has no program to open
    // it.
    if (!platform::openDocument(pdf))
        platform::showError(QStringLiteral("Popis programu %1 nelze otevřít. Nainstalujte prohlížeč souborů PDF "
                                           "a zkuste to znovu.")
                                .arg(QDir::toNativeSeparators(pdf)),
                            this);
}

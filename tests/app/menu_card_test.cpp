#include "app/tform1.h"
#include "app/wiring.h"
#include "common/tridy.h"
#include "platform/clock.h"
#include "platform/dotaz.h"
#include "platform/inifile.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "tests/common/core/qstring_print.h"
#include "tests/support/testdb.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// The main window on a school of its own, with the menu wired as at start.
class MenuCardTest : public SchoolDbTest {
protected:
    MenuCardTest() : time(QDateTime(QDate(2026, 12, 12), QTime(10, 0)))
    {
        oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        platform::setProgramDir(dir.path());
        platform::IniFile ini(dir.filePath(QStringLiteral("obedars.ini")));
        ini.writeString(QStringLiteral("LogON"), QStringLiteral("database"), school.name());
        ini.writeString(QStringLiteral("LogON"), QStringLiteral("port"), QString::number(school.settings().port));
        ini.writeString(QStringLiteral("Regina"), QStringLiteral("cesta"), QStringLiteral("c:\\regina\\"));
        ini.writeString(QStringLiteral("TFrok"), QStringLiteral("suiComboBox1_ItemIndex"), QStringLiteral("19"));
        school.run(QStringLiteral(
            "INSERT INTO dni (srok, pocetjidel, vikend) VALUES ('20262027', 1, 0);"
            "INSERT INTO banka (nazev, ico) VALUES ('ZŠ', '');"
            "INSERT INTO zaci (id, srok, jmeno, trida) VALUES (5, '20262027', 'Novák Jan', '5A');"));
    }
    ~MenuCardTest() override
    {
        platform::setProgramDir(QString());
        QDir::setCurrent(oldDir);
    }

    platform::FakeTime time;
    QTemporaryDir dir;
    QString oldDir;
};

TEST_F(MenuCardTest, ItemsOpenTheirDialogs)
{
    TForm1 f;
    TFtridy tridy(f.context(), &f);
    f.context().tridy = &tridy;
    app::wireMenu(f);
    f.FormShow();
    ASSERT_TRUE(f.yearReady());

    const struct {
        const char *component;
        const char *title;
    } items[] = {
        {"Skola1", "Škola"}, {"Svtky1", "Svátky"}, {"Denk1", "Deník"}, {"Hledatip1", "Čtečka"},
        {"Zaloen1", "Karta strávníka"},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.component);
        QAction *a = f.menuItem(QLatin1String(item.component));
        ASSERT_TRUE(a->isEnabled());
        platform::ModalDriver driver([&](QDialog &) {});
        a->trigger();
        EXPECT_EQ(driver.shown(), QStringList({QString::fromUtf8(item.title)}));
    }

    // "Oprava": the search first, then the chosen diner's card.
    platform::ModalDriver driver([&](QDialog &d) {
        if (d.windowTitle() == QStringLiteral("Hledat")) {
            d.accept();
            return;
        }
        EXPECT_TRUE(f.ZQueryZa.isActive());
        EXPECT_EQ(platform::child<QLineEdit>(d, "suiDBEditjmeno").text(), "Novák Jan");
    });
    f.menuItem(QStringLiteral("Oprava1"))->trigger();
    EXPECT_EQ(driver.shown(), QStringList({"Hledat", "Karta strávníka"}));
    EXPECT_FALSE(f.ZQueryZa.isActive());
}

}  // namespace

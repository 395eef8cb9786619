#include "app/openitem.h"
#include "app/tform1.h"
#include "app/wiring.h"
#include "platform/base/paths.h"

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The main window keeps its position beside the program: here in a folder of the test's own.
class MenuWiringTest : public ::testing::Test {
protected:
    MenuWiringTest() { platform::setProgramDir(dir.path()); }
    ~MenuWiringTest() override { platform::setProgramDir(QString()); }

    QTemporaryDir dir;
};

TEST_F(MenuWiringTest, EveryWiredNameIsAMenuItem)
{
    TForm1 f;
    EXPECT_NO_THROW(app::wireMenu(f));
    // Windows a lower folder opens are wired with the menu, or their buttons open nothing.
    EXPECT_TRUE(f.context().nastaveniInternetu) << "the online exchange's \"Nastavení\"";

    // A misspelt name or a separator is an error, not an item that silently stays dead.
    for (const char *name : {"dy99", "DY1", "", "N1"})
        EXPECT_THROW(f.setHandler(QLatin1String(name), [] {}), std::invalid_argument) << name;
}

TEST_F(MenuWiringTest, OpenClicksTheNamedItemOnce)
{
    TForm1 f;
    int clicks = 0;
    f.setHandler(QStringLiteral("Skola1"), [&] { ++clicks; });   // needs no school year
    qputenv("OBEDAR_OPEN", "Skola1");
    app::openItemFromEnvironment(f);
    qunsetenv("OBEDAR_OPEN");
    EXPECT_EQ(clicks, 0) << "not before the event loop runs";
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);

    // Without the variable nothing is clicked.
    app::openItemFromEnvironment(f);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

}  // namespace

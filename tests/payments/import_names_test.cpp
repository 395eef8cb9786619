// Names of payment files that come from outside: the imports work on the file they found in
// the chosen folder and never on a path its name would make.
#include "payments/tfslozen.h"
#include "payments/tfzbanky.h"

#include "import_fixture.h"

#include <QFileInfo>

using namespace importtest;

namespace {

class ImportNamesTest : public ImportTest {
protected:
    // A statement and a postal file that would pay diners 7 and 21 if they were read.
    void platby()
    {
        archiv(QStringLiteral("kb/KB1903.dbf"), {{"190310507", "425.00", 7, 7, QStringLiteral("Nováková Eliška"), "5A", 3, "2019"}});
        archiv(QStringLiteral("slo/SLO1903.dbf"), {{"190310521", "123.50", 21, 0, QStringLiteral("Nováková Eliška"), "5A", 3, "2019"}});
        mesic(7, 3, 2019);
        mesic(21, 3, 2019);
    }
    static QStringList soubory(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }
};

TEST_F(ImportNamesTest, ANameThatLeadsOutOfTheFolderIsRefusedAndNothingOutsideIsTouched)
{
    platby();
    const QStringList nezaplaceno = mesice();
    enum class Import { Banka, Slozenky };
    struct Case {
        const char *what;
        Import import;
        QString name;      // the file in the chosen folder
        QString outside;   // the file beside the chosen folder that the name points at
        bool link;         // the file is a link to the outside one
        const char *hlaska;
    };
    const QList<Case> cases = {
        {"statement named ..\\", Import::Banka, QStringLiteral("..\\obet.gpc"), QStringLiteral("obet.gpc"), false,
         "obsahuje znak „\\“ nebo „/“"},
        {"postal file leading two folders up", Import::Slozenky, QStringLiteral("SL0001.x\\..\\..\\precious.doc"),
         QStringLiteral("precious.doc"), false, "obsahuje znak „\\“ nebo „/“"},
        {"statement that is a link", Import::Banka, QStringLiteral("odkaz.gpc"), QStringLiteral("obet.gpc"), true,
         "je jen odkaz"},
        {"postal file that is a link", Import::Slozenky, QStringLiteral("SL0001.002"), QStringLiteral("precious.doc"), true,
         "je jen odkaz"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The name, resolved again, would lead to <case>/<outside>, beside the chosen <case>/vyber.
        const QString base = zdroj.filePath(QString::number(++n));
        const QString chosen = base + QStringLiteral("/vyber");
        ASSERT_TRUE(QDir().mkpath(chosen));
        const QString outside = base + u'/' + c.outside;
        ASSERT_TRUE(QFile::copy(fixture(c.import == Import::Banka ? QStringLiteral("vypis.gpc") : QStringLiteral("SL0001.001")),
                                outside));
        const QByteArray outsideBytes = obsah(outside);
        const QString inside = chosen + u'/' + c.name;
        if (c.link)
            ASSERT_TRUE(QFile::link(outside, inside));
        else
            ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("hlavicky.gpc")), inside));

        platform::ScriptedAnswers answers;
        answers.expectContains(QString::fromUtf8(c.hlaska));
        std::unique_ptr<payments::ImportDialog> form;
        if (c.import == Import::Banka)
            form = std::make_unique<TFzbanky>(ctx);
        else
            form = std::make_unique<TFslozen>(ctx);
        importuj(*form, c.name, {}, chosen);
        EXPECT_EQ(answers.pending(), 0);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.shown()[0].text.contains(c.name)) << answers.shown()[0].text.toStdString();
        EXPECT_EQ(answers.shown()[0].icon, platform::DotazIcon::Stop);

        EXPECT_EQ(m_nahledu, 0) << "no protocol";
        EXPECT_EQ(mesice(), nezaplaceno) << "nothing booked";
        EXPECT_EQ(obsah(outside), outsideBytes) << "the outside file stays as it was";
        EXPECT_EQ(soubory(base), QStringList({c.outside}));
        EXPECT_EQ(soubory(chosen), QStringList({c.name})) << "the chosen file stays where it was";
        EXPECT_EQ(soubory(program.filePath("gpc")), QStringList());
        EXPECT_EQ(soubory(program.filePath("pslo")), QStringList());
        EXPECT_FALSE(QFileInfo::exists(zdroj.filePath(c.outside))) << "nothing written further up";
    }
}

// The processed file goes into gpc under its own name, even one the path layer would take for
// a drive ("c:"), and is taken from the folder the clerk listed.
TEST_F(ImportNamesTest, TheProcessedFileIsMovedFromTheListedFolderIntoGpcUnderItsOwnName)
{
    platby();
    const QString jina = zdroj.filePath(QStringLiteral("jina"));
    ASSERT_TRUE(QDir().mkpath(jina));
    soubor(QStringLiteral("vypis.gpc"), QStringLiteral("c:vypis.gpc"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("hlavicky.gpc")), jina + QStringLiteral("/c:vypis.gpc")));
    TFzbanky form(ctx);
    platform::ReportLog log;
    platform::ModalDriver driver([&](QDialog &) {
        platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), zdroj.path());
        platform::clickButton(form, QStringLiteral("Načíst"));
        form.LMDListBox1->setCurrentItem(form.LMDListBox1->findItems(QStringLiteral("c:vypis.gpc"), Qt::MatchExactly).value(0));
        // Another folder typed after the list was read changes nothing of what is processed.
        platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), jina);
        platform::clickButton(form, QStringLiteral("Zpracování souboru"));
    });
    platform::showModal(form);
    EXPECT_EQ(driver.shown(), QStringList({"Úhrada z banky"}));
    EXPECT_EQ(log.entries().size(), 1);
    EXPECT_EQ(mesice().value(0), "7/3/1 425.00 2019-03-14") << "the listed statement was booked";
    EXPECT_EQ(soubory(program.filePath("gpc")), QStringList({"c:vypis.gpc"}));
    EXPECT_EQ(obsah(program.filePath("gpc/c:vypis.gpc")), obsah(fixture(QStringLiteral("vypis.gpc"))));
    EXPECT_FALSE(QFileInfo::exists(zdroj.filePath(QStringLiteral("c:vypis.gpc"))));
    EXPECT_EQ(soubory(jina), QStringList({"c:vypis.gpc"})) << "the other folder's file is untouched";
    EXPECT_FALSE(QFileInfo::exists(platform::driveRoot() + QStringLiteral("/vypis.gpc")));
}

}  // namespace

// The savings-bank file's name is made of the school's collection account: an account that
// would make it a path elsewhere is refused before anything is written.
#include "payments/tfsporo.h"

#include "common/context.h"
#include "platform/base/clock.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "platform/base/paths.h"
#include "tests/support/qstring_print.h"
#include "tests/support/testdb.h"
#include "tests/support/workingfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

using namespace testsupport;

namespace {

// Every file and folder under a folder, as paths relative to it; the program's own settings
// file aside.
QStringList strom(const QString &root)
{
    QStringList out;
    // Hidden entries count, and the walk descends into every subfolder.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(root).relativeFilePath(it.next());
        if (!(path.startsWith(QStringLiteral("program/")) && path.endsWith(QStringLiteral(".ini"))))
            out << path;
    }
    // Sorting makes the before and after lists comparable, whatever order the iterator visits
    // entries in.
    out.sort();
    return out;
}

// The chosen folder lies two levels below the temporary root, the program folder beside it.
class SavingsNameTest : public SchoolDbTest {
protected:
    void SetUp() override
    {
        // With the chosen folder two levels down, "..\..\" or "../../" from it lands on the
        // temporary root, which this test watches.
        ASSERT_TRUE(QDir(koren.path()).mkpath(QStringLiteral("jedna/dva/cil")));
        ASSERT_TRUE(QDir(koren.path()).mkpath(QStringLiteral("program")));
        // TearDown clears the program folder again, so later tests do not write into this
        // temporary one.
        platform::setProgramDir(koren.filePath(QStringLiteral("program")));
        pracovni = std::make_unique<WorkingFolder>(koren.filePath(QStringLiteral("program")));
        ctx.ZConnection1 = &conn;
        ctx.maSporoziro = true;
        // A single type-S disketa row gives the form something it would write, so the refusal has
        // to come before any writing.
        conn.exec(QStringLiteral("insert into disketa (id, jmeno, trida, ucet, kod_banky, vs, kc, mesic, rok, jidlo,"
                                 " typplatby) values (17, 'Adámek Jan', '5.A', '1234567890', '0800', '2703050101',"
                                 " 400, 3, 2027, 1, 'S')"));
    }
    void TearDown() override
    {
        // WorkingFolder is released before the program folder is cleared, the reverse of the order
        // SetUp set them up in.
        pracovni.reset();
        platform::setProgramDir(QString());
    }

    QTemporaryDir koren;
    std::unique_ptr<WorkingFolder> pracovni;
    platform::FakeTime time{QDateTime(QDate(2027, 3, 14), QTime(10, 0))};
    common::ProgramContext ctx;
};

TEST_F(SavingsNameTest, AHostileCollectionAccountWritesNothingAnywhere)
{
    const QString cil = koren.filePath(QStringLiteral("jedna/dva/cil"));
    const QStringList predtim = strom(koren.path());
    // The filesystem root is also listed, to catch a path that escapes the temporary folder
    // altogether.
    const QStringList korenDisku = QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden);
    // The accounts climb out with backslashes, with slashes, with a leading "..", or through a
    // middle part, and the last one contains a space. Each must draw the same refusal.
    for (const char *ucet : {"a\\..\\..\\12", "x/../../.12", "../../1234567890", "12345678/../90", "19-20001453 9"}) {
        SCOPED_TRACE(ucet);
        // Each pass starts from a single banka row holding just that account.
        conn.exec(QStringLiteral("delete from banka"));
        conn.exec(QStringLiteral("insert into banka (nazev, ucet, den_platby, soubor, org) values ('ZŠ', ?, 5, 7, 4512)"),
                  QString::fromLatin1(ucet));
        platform::ScriptedAnswers answers;
        // The message must quote the account exactly as it is stored.
        answers.expectContains(QStringLiteral("Sběrný účet „%1“ nemá správný tvar").arg(QLatin1String(ucet)));
        TFsporo form(ctx);
        platform::ModalDriver driver([&](QDialog &) {
            platform::setLineEdit(form, QStringLiteral("DirectoryEdit1"), cil);
            platform::clickButton(form, QStringLiteral("Vytvoř soubor"));
        });
        EXPECT_EQ(platform::showModal(form), QDialog::Rejected);
        EXPECT_EQ(driver.shown(), QStringList({"Soubor do spořitelny"}));
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(strom(koren.path()), predtim) << "nothing in or outside the chosen folder, no spori.txt";
        EXPECT_EQ(QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::Hidden), korenDisku);
        // soubor stays at the inserted 7, so the refusal changes nothing in the database either.
        EXPECT_EQ(firstValue(conn, QStringLiteral("select soubor from banka")), "7");
    }
}

} // namespace

/*
 * Checks that the folder chooser opened by DirectoryEdit::browse shows a folder's kind and change
 * time in Czech. The test switches the application to Czech and creates a folder with a fixed
 * modification time. A ModalDriver callback then reads the open file dialog's proxy model before
 * the dialog closes.
 */
#include "common/directoryedit.h"
#include "platform/base/czech.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The folder chooser speaks Czech where the Czech Qt catalogue has the text: a folder's kind and
// its time by the Czech locale, whatever the machine's language.
TEST(FolderChooser, ShowsKindAndTimeOfAFolderInCzech)
{
    // Without the Czech catalogue none of the expected texts below can appear, so the test stops
    // here rather than failing on every check.
    ASSERT_TRUE(platform::useCzech(*qApp)) << "the Czech Qt translations are installed";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Jaro")));
    const QString jaro = dir.filePath(QStringLiteral("Jaro"));
    const qint64 cas = QDateTime(QDate(2026, 12, 12), QTime(22, 15)).toSecsSinceEpoch();
    // utimensat takes two times, access then modification; both get the same second, so the
    // modified column has a known value to compare.
    const struct timespec casy[2] = {{cas, 0}, {cas, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(jaro).constData(), casy, 0), 0);

    common::DirectoryEdit edit;
    edit.InitialDir = dir.path();
    QString druh, zmeneno;
    platform::ModalDriver chooser([&](QDialog &d) {
        auto *dialog = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        QAbstractProxyModel *proxy = dialog->proxyModel();
        ASSERT_NE(proxy, nullptr);
        auto *files = qobject_cast<QFileSystemModel *>(proxy->sourceModel());
        ASSERT_NE(files, nullptr);
        const auto radek = [&] { return proxy->mapFromSource(files->index(jaro)); };
        // QFileSystemModel fills its detail columns in the background, so the test waits up to 5
        // seconds for the kind column (2) to be non-empty before it reads columns 2 and 3.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !radek().siblingAtColumn(2).data().toString().isEmpty(); }, 5000));
        druh = radek().siblingAtColumn(2).data().toString();
        zmeneno = radek().siblingAtColumn(3).data().toString();
    });
    // browse runs the dialog modally; the driver's callback runs while it is shown and records the
    // dialog titles for the check below.
    edit.browse();
    EXPECT_EQ(chooser.shown(), QStringList({"Vyberte složku"}));
    EXPECT_EQ(druh, "Složka");
    EXPECT_EQ(zmeneno, "12.12.26 22:15");
}

}  // namespace

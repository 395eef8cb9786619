/*
 * Checks that after platform::useCzech the standard Qt dialogs, the line edit's context menu and
 * QLocale formatting come in Czech, whatever the machine's language. buttonTexts collects the
 * visible push-button labels that the ModalDriver callbacks compare.
 */
#include "common/directoryedit.h"
#include "platform/base/czech.h"
#include "platform/widgets/modal.h"
#include "tests/support/qstring_print.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Only visible push buttons, with the '&' of keyboard accelerators removed so "&Zrušit" matches
// "Zrušit".
QStringList buttonTexts(const QWidget &dialog)
{
    QStringList texts;
    for (const QAbstractButton *b : dialog.findChildren<QAbstractButton *>()) {
        if (b->isVisible() && qobject_cast<const QPushButton *>(b))
            texts << b->text().remove(u'&');
    }
    return texts;
}

// The program at start: Czech whatever the machine's language.
class CzechTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::useCzech(*qApp)) << "the Czech Qt translations are installed"; }
};

TEST_F(CzechTest, StandardDialogsAndNumbersAreCzech)
{
    // The folder chooser of the folder fields.
    common::DirectoryEdit folder;
    // Checks the folder chooser's button labels while it is open; browse() opens it, and its title
    // is checked afterwards.
    platform::ModalDriver chooser([&](QDialog &d) {
        ASSERT_TRUE(qobject_cast<QFileDialog *>(&d));
        const QStringList texts = buttonTexts(d);
        EXPECT_TRUE(texts.contains(QStringLiteral("Vybrat"))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Zrušit"))) << texts.join(u'|').toStdString();
    });
    folder.browse();
    EXPECT_EQ(chooser.shown(), QStringList({"Vyberte složku"}));

    // The print dialog that the preview's printer button opens.
    QPrinter printer;
    QPrintDialog print(&printer);
    platform::ModalDriver printing([&](QDialog &d) {
        const QStringList texts = buttonTexts(d);
        EXPECT_TRUE(texts.contains(QStringLiteral("Tisk"))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Zrušit"))) << texts.join(u'|').toStdString();
    });
    // The callback checks the print dialog's labels; shown() must count exactly one dialog.
    platform::showModal(print);
    EXPECT_EQ(printing.shown().size(), 1);

    // The edit fields' context menu.
    QLineEdit edit;
    // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction *a : menu->actions())
        actions << a->text().section(u'\t', 0, 0).remove(u'&');
    EXPECT_TRUE(actions.contains(QStringLiteral("Vložit"))) << actions.join(u'|').toStdString();

    // Dates and numbers by the Czech locale, whatever LANG says.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1\u00A0234,50"));
    // The standalone, nominative name of month 3.
    EXPECT_EQ(QLocale().standaloneMonthName(3), QStringLiteral("březen"));
}

}  // namespace

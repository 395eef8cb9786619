// Tab in the windows the menu's dialogs open (the search, the class pick, "Historie", a print
// preview, the settlement's hand-over dialogs with "Tisk složenek") visits their controls in
// reading order and leaves no control the clerk cannot reach.
#include "tests/app/taborder.h"
#include "tests/support/hledani.h"

#include <QAbstractButton>
#include <QAction>
#include <QPrintPreviewDialog>
#include <gtest/gtest.h>

using namespace testsupport;
using taborder::TabOrderTest;

namespace {

// The button of the dialog that opens another window: by object name, or by caption.
QAbstractButton *opener(QDialog &d, const char *name)
{
    if (auto *b = d.findChild<QAbstractButton *>(QLatin1String(name)))
        return b;
    return &platform::buttonByText(d, QString::fromUtf8(name));
}

TEST_F(TabOrderTest, EveryWindowAMenuDialogOpensTabsInReadingOrder)
{
    school.run(QStringLiteral("INSERT INTO neprit (srok, id, jidlo, neprit1) VALUES ('20262027', 5, 1, 'T');"));
    HlavniOkno okno;
    TForm1 &f = okno.f;
    f.show();
    platform::ScriptedAnswers boxes([](const QString &) {});
    platform::ReportLog previews(false);   // the previews shown
    // Dialog title, then the buttons pressed in it once its Tab round is checked.
    const QHash<QString, QStringList> opens = {
        {QStringLiteral("Karta strávníka"), {QStringLiteral("suiButton3")}},   // the class pick "?"
        {QStringLiteral("Odhláška třídy"), {QStringLiteral("S")}},             // the several-class pick
        {QStringLiteral("Strávník"), {QStringLiteral("Historie odhlášek")}},
        // A print preview: the list of permanent cancellations, which Novák Jan has on Mondays.
        {QStringLiteral("Seznam třídy"), {QStringLiteral("Trvalé odhlášky"), QStringLiteral("Tisk")}},
    };
    bool handedOver = false;
    QHash<QString, QString> firstFocus;
    platform::ModalDriver driver([&](QDialog &d) {
        firstFocus[d.windowTitle()] = taborder::describe(d.focusWidget());
        checkTabOrder(d);
        const QString title = d.windowTitle();
        if (title == QStringLiteral("Hledat")) {
            hledej(d, QStringLiteral("Novák Jan"));
            return;
        }
        for (const QString &name : opens.value(title)) {
            QAbstractButton *b = opener(d, name.toUtf8().constData());
            ASSERT_TRUE(b->isEnabled()) << name.toStdString();
            b->click();
        }
        if (title == QStringLiteral("Vyúčtování") && !handedOver) {
            handedOver = true;
            openHandOverDialogs(d, f.context());
        }
    });
    for (const char *item : {"Zaloen1", "Tisk2", "iskseznamu1", "dy2", "Vytovn1"}) {
        SCOPED_TRACE(item);
        QAction *a = f.menuItem(QLatin1String(item));
        ASSERT_TRUE(a->isEnabled() && a->isVisible());
        a->trigger();
    }
    const QStringList shown = driver.shown();
    for (const char *okno : {"Seznam tříd", "Hledat", "Historie", "Tisk složenek"})
        EXPECT_TRUE(checked.contains(QString::fromUtf8(okno))) << okno << " not checked: " << checked.join(u'|').toStdString();
    EXPECT_GE(checked.size(), 10) << checked.join(u'|').toStdString();
    EXPECT_EQ(checked, shown) << "every window shown was checked";
    // A window opens with the focus on what the clerk does first, never on a shown value.
    EXPECT_EQ(firstFocus.value(QStringLiteral("Odhláška třídy")), "suiButton3") << "the class pick \"S\"";
    bool preview = false;
    for (const platform::ReportRecord &r : previews.entries())
        preview = preview || r.mode == platform::ReportMode::Preview;
    QStringList texts;
    for (const platform::ShownBox &b : boxes.shown())
        texts << b.text;
    EXPECT_TRUE(preview) << "a print preview was opened: " << shown.join(u'|').toStdString() << " / "
                         << texts.join(u'|').toStdString();
}

}  // namespace

// The icon a box shows: a warning (a refusal, work not done) the warning icon, a plain message none.
#include "platform/widgets/dotaz.h"
#include "platform/widgets/modal.h"
#include "../test_app.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace {

using platform::DotazIcon;

TEST(BoxIcon, AWarningShowsTheWarningIconAndAPlainMessageNone)
{
    // Dialogs need a QApplication; testApp makes one once, offscreen unless a platform is already
    // set.
    testApp();
    const struct {
        const char *name;
        std::function<void()> show;
        std::optional<QStyle::StandardPixmap> icon;
    } cases[] = {
        {"showWarning", [] { platform::showWarning(QStringLiteral("Není co tisknout.")); }, QStyle::SP_MessageBoxWarning},
        {"showError", [] { platform::showError(QStringLiteral("Chyba připojení.")); }, QStyle::SP_MessageBoxCritical},
        {"a question",
         [] {
             // A question box built directly with two buttons; execute blocks like the helper
             // functions do.
             platform::Dotaz d(QStringLiteral("Potvrzení"), {QStringLiteral("Smazat"), QStringLiteral("Zpět")},
                               DotazIcon::Question);
             d.text = QStringLiteral("Smazat záznam?");
             d.execute();
         },
         QStyle::SP_MessageBoxQuestion},
        {"showMessage", [] { platform::showMessage(QStringLiteral("hotovo")); }, std::nullopt},
    };
    for (const auto &c : cases) {
        bool shown = false;
        QImage seen;
        // Each show call blocks in the box's own loop, so this timer fires while the box is open.
        // It reads the label named ikona, if there is one, then clicks the last button so the call
        // returns.
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            shown = true;
            if (auto *icon = box->findChild<QLabel *>(QStringLiteral("ikona")))
                seen = icon->pixmap().toImage();
            const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
            ASSERT_FALSE(buttons.isEmpty());
            buttons.back()->click();
        });
        c.show();
        EXPECT_TRUE(shown) << c.name;
        // showMessage shows no icon, so nothing should have been read.
        if (!c.icon) {
            EXPECT_TRUE(seen.isNull()) << c.name << ": no icon";
            continue;
        }
        // The expected image is the current style's standard icon drawn at 32 by 32; the match
        // holds only if the box draws the same pixmap at that size.
        const QImage expected = testApp().style()->standardIcon(*c.icon).pixmap(32, 32).toImage();
        EXPECT_FALSE(seen.isNull()) << c.name << ": an icon";
        EXPECT_EQ(seen, expected) << c.name << ": its own icon";
    }
}

}  // namespace

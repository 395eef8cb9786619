/*
 * Lets the environment variable OBEDAR_OPEN click one menu item after start-up.
 */
#include "app/openitem.h"

#include "app/tform1.h"

#include <QAction>
#include <QTimer>

#include <cstdio>

namespace app {

void openItemFromEnvironment(TForm1 &form1)
{
    const QString component = qEnvironmentVariable("OBEDAR_OPEN");
    if (component.isEmpty())
        return;
    // A zero-delay timer fires only once app.exec() runs, after the window is shown; form1 lives
    // in main, so the reference outlives the lambda.
    QTimer::singleShot(0, &form1, [&form1, component] {
        QAction *item = form1.menuItem(component);
        if (!item || item->isSeparator() || !item->isEnabled()) {
            std::fprintf(stderr, "OBEDAR_OPEN: %s is no enabled menu item\n", qPrintable(component));
            return;
        }
        item->trigger();
    });
}

}  // namespace app

#include "app/tform1.h"
#include "billing/tfdisketa.h"
#include "common/tridy.h"
#include "app/openitem.h"
#include "app/wiring.h"
#include "platform/base/czech.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/keyboard.h"
#include "platform/base/paths.h"
#include "platform/base/processmemory.h"
#include "platform/widgets/placement.h"
#include "platform/widgets/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The name of its settings and folders, and the one in window titles.
    QApplication::setApplicationName(QStringLiteral("obedar"));
    QApplication::setApplicationDisplayName(QStringLiteral("Obedar"));
    // Installed for every user (/usr/bin), the program keeps what belongs in its folder (the DBF
    // tables, kb/, slo/, window positions) in the workstation folder it is started in.
    const QString bin = QCoreApplication::applicationDirPath();
    if (bin.startsWith(QLatin1String("/usr/")) || !QFileInfo(bin).isWritable())
        platform::setProgramDir(QDir::currentPath());
    // Czech dates, numbers and Qt's own texts whatever the machine's language.
    platform::useCzech(app);
    // Every dialog opens wholly on the screen of its owner.
    platform::keepDialogsOnScreen(app);
    // obedar-start (run from the desktop, without a terminal) could not prepare the workstation's
    // folder: the clerk reads why in a window.
    if (const QString startError = qEnvironmentVariable("OBEDAR_START_ERROR"); !startError.isEmpty()) {
        platform::showError(startError);
        return 1;
    }
    // Enter presses the focused button, as Space does.
    platform::enterPressesFocusedButton(app);
    // Tab passes the read-only fields.
    platform::tabPassesReadOnlyFields(app);
    // Long prints keep their large buffers in the heap instead of mapping them page by page.
    platform::keepLargeBuffers();
    // The memory a long print left goes back to the system once, when the program is idle after it.
    const platform::IdleTrim idleTrim;
    // One running program per user: a second start brings the first one's window forward.
    platform::SingleInstance guard;
    if (!guard.isFirst())
        return 0;

    TForm1 form1;
    guard.setMainWindow(&form1);
    TFtridy ftridy(form1.context(), &form1);
    TFdisketa fdisketa(form1.context(), &form1);
    form1.context().tridy = &ftridy;
    form1.context().disketa = &fdisketa;
    app::wireMenu(form1);
    form1.show();
    app::openItemFromEnvironment(form1);
    return app.exec();
}

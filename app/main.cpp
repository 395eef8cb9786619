#include "app/tform1.h"
#include "billing/tfdisketa.h"
#include "common/tridy.h"
#include "app/openitem.h"
#include "app/wiring.h"
#include "platform/base/czech.h"
#include "platform/widgets/dotaz.h"
#include "platform/widgets/keyboard.h"
#include "platform/base/paths.h"
#include "platform/widgets/placement.h"
#include "platform/widgets/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("obedar"));
    QApplication::setApplicationDisplayName(QStringLiteral("Obedar"));
    // Installed for every user (/usr/bin), the program keeps what belongs in its folder (the DBF
    // tables, kb/, slo/, window positions) in the workstation folder it is started in.
    const QString bin = QCoreApplication::applicationDirPath();
    if (bin.startsWith(QLatin1String("/usr/")) || !QFileInfo(bin).isWritable())
        platform::setProgramDir(QDir::currentPath());
    platform::useCzech(app);
    platform::keepDialogsOnScreen(app);
    // obedar-start (run from the desktop, without a terminal) could not prepare the workstation's
    // folder: the clerk reads why in a window.
    if (const QString startError = qEnvironmentVariable("OBEDAR_START_ERROR"); !startError.isEmpty()) {
        platform::showError(startError);
        return 1;
    }
    platform::enterPressesFocusedButton(app);
    platform::tabPassesReadOnlyFields(app);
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

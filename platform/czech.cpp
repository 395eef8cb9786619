/*
 * Makes Czech the default locale and installs Qt's own Czech translations once per application,
 * marking the translator by its object name so a repeated call finds it and only sets the locale
 * again.
 */
#include "platform/czech.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

bool useCzech(QCoreApplication &app)
{
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    QLocale::setDefault(czech);
    const QString name = QStringLiteral("obedarQtCs");
    if (app.findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto *qt = new QTranslator(&app);
    qt->setObjectName(name);
    if (!qt->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Translations not found: the translator is dropped and false returned, while the default
        // locale stays Czech.
        delete qt;
        return false;
    }
    app.installTranslator(qt);
    return true;
}

}  // namespace platform

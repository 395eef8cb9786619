#include "platform/base/czech.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

namespace {

// Qt's Czech texts. Qt 6 asks some of them under a context the Czech catalogue still keeps
// under its older name (the file dialog's "Folder", "Drive", "File"): those are looked up there.
class CzechQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        const QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (!text.isEmpty() || !context)
            return text;
        static const struct {
            const char *context;
            const char *older;
        } kOlderContexts[] = {{"QAbstractFileIconProvider", "QFileDialog"}, {"QAbstractFileIconProvider", "QFileSystemModel"}};
        for (const auto &alias : kOlderContexts) {
            if (qstrcmp(context, alias.context) != 0)
                continue;
            const QString older = QTranslator::translate(alias.older, sourceText, disambiguation, n);
            if (!older.isEmpty())
                return older;
        }
        return text;
    }
};

}  // namespace

bool useCzech(QCoreApplication &app)
{
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    QLocale::setDefault(czech);
    const QString name = QStringLiteral("obedarQtCs");
    if (app.findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto *qt = new CzechQtTexts(&app);
    qt->setObjectName(name);
    if (!qt->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    app.installTranslator(qt);
    return true;
}

}  // namespace platform

/*
 * A folder path box that clerks can type into. A trailing folder-icon action, F4 or Alt+Down opens
 * a non-native folder dialog, and a proxy model re-formats the dialog's file times by the
 * program's locale. A chosen folder becomes both the text and InitialDir. load and save keep both
 * values under keys built from the edit's objectName(), so the name must be set before either
 * call, and two edits with the same name in one form would share keys.
 */
#include "common/directoryedit.h"

#include "platform/base/inifile.h"
#include "platform/widgets/formstorage.h"
#include "platform/widgets/modal.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>

namespace common {

namespace {

// The chooser's file times by the program's (Czech) locale: the file system model formats them
// by the machine's.
class CzechFileTimes : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // If the dialog's source model is not a file system model, the cast gives null and every
        // role falls through to the base class unchanged.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole && index.column() == kTimeColumn)
            return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kTimeColumn = 3;   // name, size, kind, time
};

}  // namespace

DirectoryEdit::DirectoryEdit(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(untouchedText());
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("browse"));
    pick->setToolTip(QStringLiteral("Vybrat složku (F4)"));
    connect(pick, &QAction::triggered, this, &DirectoryEdit::browse);
}

void DirectoryEdit::load(const platform::FormStorage &storage)
{
    const QString text = storage.readString(objectName() + QStringLiteral("_Text"), QString());
    // A stored text equal to the hint is read back as empty, so the placeholder shows instead of a
    // literal hint the clerk would have to delete.
    setText(text == untouchedText() ? QString() : text);
    InitialDir = storage.readString(objectName() + QStringLiteral("_InitialDir"), QString());
}

void DirectoryEdit::save(platform::FormStorage &storage) const
{
    storage.writeString(objectName() + QStringLiteral("_Text"), text());
    storage.writeString(objectName() + QStringLiteral("_InitialDir"), InitialDir);
}

void DirectoryEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        browse();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DirectoryEdit::browse()
{
    QFileDialog dialog(this, QStringLiteral("Vyberte složku"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new CzechFileTimes(&dialog));
    // An empty InitialDir falls back to the typed text only when the clerk typed something. For
    // example, InitialDir "" with text "C:\Data" starts there. An untouched box with no InitialDir
    // leaves the dialog's own default folder.
    const QString start = InitialDir.isEmpty() && !isUntouched() ? text() : InitialDir;
    if (!start.isEmpty())
        dialog.setDirectory(start);
    if (platform::showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The dialog returns '/' separators, and the text is shown in the platform's native form.
    const QString chosen = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    setText(chosen);
    InitialDir = chosen;
}

}  // namespace common

#pragma once

#include <QLineEdit>
#include <QString>

namespace platform {
class FormStorage;
}

namespace common {

// The folder picker of the file dialogs: a text the clerk may type, and a button that
// picks a folder starting at InitialDir (F4 or Alt+Down, as a date field opens its calendar).
// Starts empty with the hint "Vyberte cíl".
class DirectoryEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DirectoryEdit(QWidget *parent = nullptr);

    static QString untouchedText() { return QStringLiteral("Vyberte cíl"); }
    // Empty, or the hint stored as text by an earlier version.
    bool isUntouched() const { return text().trimmed().isEmpty() || text() == untouchedText(); }

    QString InitialDir;

    // The text and the initial folder in the form-position file, under the edit's name.
    void load(const platform::FormStorage &storage);
    void save(platform::FormStorage &storage) const;

    // The folder dialog; the chosen folder becomes the text and the initial folder.
    void browse();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

}  // namespace common

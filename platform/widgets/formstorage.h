#pragma once

#include <QString>

class QWidget;

namespace platform {

// The form-position file: "<program name>.ini" in the program folder (program
// name from the application name in lower case, "obedar" when unset), one
// section per form.
class FormStorage {
public:
    explicit FormStorage(QString formName);

    static QString fileName();

    // Position (Left, Top) of the window, and with withState its state as
    // WindowState (0 normal, 1 minimised, 2 maximised).
    void savePosition(const QWidget &window, bool withState = false);
    // Moves the window to the stored position (and state); false when nothing
    // is stored. A minimised state comes back as normal.
    bool restorePosition(QWidget &window, bool withState = false) const;

    // Other values kept under the form's section.
    QString readString(const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &key, int defaultValue) const;
    bool readBool(const QString &key, bool defaultValue) const;
    void writeString(const QString &key, const QString &value);
    void writeInteger(const QString &key, int value);
    void writeBool(const QString &key, bool value);

private:
    QString m_section;
};

}  // namespace platform

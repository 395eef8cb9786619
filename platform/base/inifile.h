#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

// The platform's conversion error: text that is not a whole number.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message);
};

// Whole number of text the way the platform converts it (leading blanks, a
// sign, decimal digits, or hexadecimal after "$" or "0x"; 32 bits). Throws
// ConversionError '"x" is not a valid integer value' otherwise.
int toInteger(const QString &text);

// A Windows INI file in Windows-1250. Sections and keys are matched without
// regard to case; a missing file, section or key gives the default. Each call
// finds (WinPath, so ".\obedars.ini" is in the current folder) and reads the
// file afresh, so the object is only a name.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Throws ConversionError when the stored value is not a whole number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // A stored number: 0 is false, any other true; other text gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Sets one key and rewrites the file keeping every other line; a missing
    // key is added at the end of its section, a missing section at the end.
    // Throws FileError when the file cannot be written or the value has
    // characters Windows-1250 cannot hold.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // Empties the key wherever it stands: in every section of that name, each line of it,
    // keeping the key's own spelling. A file without the key is left untouched.
    void emptyEverywhere(const QString &section, const QString &key);
    void writeBool(const QString &section, const QString &key, bool value);

private:
    QString m_path;
};

}  // namespace platform

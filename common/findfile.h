#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Lists what a folder holds, optionally with every subfolder, into Files as full paths.
// Names are matched the Windows way: case-blind, "*.*" is every name, "NAME.*" also finds
// "NAME". Entries of one folder come sorted by name (case-blind); subfolders are searched
// breadth-first and folder links are never followed.
class TFindFile {
public:
    // Attribute bits of the search mask.
    enum Attribute : unsigned {
        ffReadOnly = 1,
        ffHidden = 2,
        ffSystem = 4,
        ffVolumeID = 8,
        ffDirectory = 16,
        ffArchive = 32,
    };

    QString Directory;   // Windows or local form; a missing trailing separator is added
    QString Filter = QStringLiteral("*.*");
    bool Recurse = false;
    // Plain files are always found; hidden ones (names starting with ".") only with ffHidden,
    // folders only with ffDirectory.
    unsigned Attributes = ffReadOnly | ffHidden | ffSystem | ffArchive;
    QStringList Files;

    std::function<void(TFindFile &)> BeforeExecute;
    std::function<void(TFindFile &)> AfterExecute;
    // Called with each folder (ending in "/") before it is searched; abort ends the run.
    std::function<void(TFindFile &, const QString &path, bool &abort)> OnNewPath;

    void Execute();

    // Whether name fits a Windows file-name pattern.
    static bool matches(const QString &name, const QString &filter);

private:
    bool searchFolder(const QString &path);
};

#pragma once

#include <QString>

namespace platform {

// Folder of the executable, without a trailing slash. setProgramDir overrides
// it (tests); an empty text restores the real one.
QString programDir();
void setProgramDir(const QString &dir);

// The current folder, without a trailing slash.
QString currentDir();

// Local folder that stands for the drive root "c:\": $OBEDAR_C_ROOT, or the
// folder "c" under the program folder when the variable is unset or empty.
QString driveRoot();

// Maps a Windows-style name ("c:\regina\_kdy.slo", ".\obedars.ini", "kb\",
// "DISKETA.DBF") to a local path. Backslashes become slashes, any drive root
// goes to driveRoot(), a relative name resolves against base (default: the
// current folder), and every existing component is found without regard to
// case; components that do not exist keep the given spelling. A trailing
// separator is kept. Local absolute paths ("/home/...") pass through with the
// same case-blind lookup.
QString WinPath(const QString &name, const QString &base = QString());

}  // namespace platform

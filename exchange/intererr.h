#pragma once

// "inter.err": the log of online scripts that failed, in the current folder.

#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace exchange {

inline constexpr QLatin1String souborInterErr{"inter.err"};

// Appends one entry: a line of dashes, "DL " + the time, "radek " + the failing statement's
// index (from 0), "chyba " + the message, "--" and the whole script. Every hidden text (an
// online password as it stands quoted in the script) is written as '*****'. Throws
// platform::FileError when the file cannot be written.
void zapisInterErr(const QString &soubor, const QDateTime &kdy, int radek, const QString &chyba,
                   const QString &skript, const QStringList &skryte);

}  // namespace exchange

#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

// A local file could not be read or written; what() is a Czech message (UTF-8).
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message);
};

// Copies from to to (replacing to) and gives the copy the source's
// modification time. The copy takes to's place only once complete, so a
// failed copy leaves to as it was. False when the copy failed.
bool copyFileKeepDate(const QString &from, const QString &to);

// Lines of a Windows-1250 text file; CR, LF and CRLF all end a line, and the
// last line's ending is optional. Throws FileError when the file cannot be read.
QStringList readTextLines(const QString &path);

// Writes the lines as Windows-1250, each ended by CRLF, replacing the file.
// Text that Windows-1250 cannot hold, or a failed write, throws FileError and
// leaves the file as it was.
void writeTextLines(const QString &path, const QStringList &lines);
// The same for text already encoded (its lines ended by CRLF).
void writeTextBytes(const QString &path, const QByteArray &bytes);

// Windows-1250 bytes of text; throws FileError naming the characters that
// Windows-1250 cannot hold.
QByteArray encodeCp1250(const QString &text);

// Starts a program with the arguments as given (no shell) and returns at once.
// False when it could not be started.
bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingDir = QString());

// Runs a program (no shell) and waits for its end. Its exit code, or -1 when
// it could not be started or crashed.
int runProgramAndWait(const QString &program, const QStringList &arguments,
                      const QString &workingDir = QString());

}  // namespace platform

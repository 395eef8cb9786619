/*
 * Provides file helpers for the program: copying a file while keeping its modification time,
 * reading and writing Windows-1250 text line by line, writing bytes with a FileError that names a
 * full disk, and starting external programs either detached or waiting for them. Writes go through
 * QSaveFile, so the target is replaced only after the whole content has been written.
 */
#include "platform/base/files.h"

#include "platform/base/cp1250.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>

namespace platform {

FileError::FileError(const QString &message) : std::runtime_error(message.toStdString()) {}

bool copyFileKeepDate(const QString &from, const QString &to)
{
    const QFileInfo source(from);
    if (!source.isFile())
        return false;
    // Copying a file onto itself counts as done.
    if (QFileInfo(to).absoluteFilePath() == source.absoluteFilePath())
        return true;
    // Written under a temporary name beside to, which it replaces only once complete.
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        // Reads in chunks of 1 MiB. An empty chunk before the end counts as a read error, and
        // cancelWriting then leaves `to` as it was.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit())
        return false;
    // The modification time is set on the committed copy, which is reopened for this. If that step
    // fails, the result is false even though the copy is already in place.
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) &&
           copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
}

QStringList readTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, file.errorString()));
    const QString text = fromCp1250(file.readAll());

    QStringList lines;
    qsizetype start = 0;
    // CR, LF and CRLF each end a line, and CRLF counts as one break. For example, "a\r\nb\n" gives
    // "a" and "b", while "a\n\nb" gives "a", "", "b". A final break adds no empty line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

QByteArray encodeCp1250(const QString &text)
{
    QString bad;
    const std::optional<QByteArray> bytes = toCp1250(text, &bad);
    if (!bytes)
        throw FileError(
            QStringLiteral("Text obsahuje znaky, které nelze uložit v kódování Windows-1250: %1").arg(bad));
    return *bytes;
}

void writeTextLines(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    // Every line, the last included, ends with CRLF. A character without a Windows-1250 byte
    // throws before anything is written.
    for (const QString &line : lines)
        bytes += encodeCp1250(line) + "\r\n";
    writeTextBytes(path, bytes);
}

void writeTextBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // errno is cleared so that only a failure of this write is read from it.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The library says "Unknown error" when the disk fills up.
        const bool plny = errno == ENOSPC || errno == EDQUOT
            || (file.error() == QFileDevice::WriteError
                && QStorageInfo(QFileInfo(path).absolutePath()).bytesAvailable() < bytes.size());
        // Besides ENOSPC and EDQUOT, a plain write error also counts as a full disk when the
        // folder has fewer free bytes than the content needs.
        if (plny)
            throw FileError(QStringLiteral("Soubor %1 nelze zapsat: disk je plný. Uvolněte na něm místo a akci opakujte.")
                                .arg(path));
        throw FileError(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
    }
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    // Returns only whether the program started; it does not wait for it.
    return QProcess::startDetached(program, arguments, workingDir);
}

int runProgramAndWait(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    // Waits without a timeout, with the program's output forwarded to this process's channels.
    // Failing to start and a crash both give -1.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace platform

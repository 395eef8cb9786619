/*
 * Builds a ZIP archive with libzip. zip_open creates the archive or truncates an existing one, and
 * each entry is added as a file source under its UTF-8 name with its modification time. zip_close
 * then writes everything. Any failure after the open goes through fail, which discards the archive
 * unwritten and throws FileError.
 */
#include "platform/transfer/zip.h"

#include "platform/base/files.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace platform {

namespace {

// The text of the last error recorded on this archive.
QString zipErrorText(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

}  // namespace

void writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    if (entries.isEmpty())   // libzip would delete an archive left empty
        throw FileError(QStringLiteral("Archiv %1 by byl prázdný.").arg(path));
    // zip_open stores its error code here; without an archive the text is built through a
    // zip_error_t.
    int code = 0;
    // libzip writes into a temporary file beside path and renames it on zip_close.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw FileError(QStringLiteral("Archiv %1 nelze vytvořit: %2").arg(path, text));
    }
    // zip_discard frees the archive without writing anything at path; the throw then leaves the
    // loop.
    auto fail = [&](const QString &message) {
        zip_discard(archive);
        throw FileError(message);
    };
    for (const ZipEntry &entry : entries) {
        const QFileInfo info(entry.file);
        if (!info.isFile())
            fail(QStringLiteral("Soubor %1 pro archiv nebyl nalezen.").arg(entry.file));
        // Start 0 and length -1 take the whole file, which libzip reads only when zip_close runs.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(entry.file).constData(), 0, -1);
        if (!source)
            fail(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(entry.file, zipErrorText(archive)));
        // With ZIP_FL_OVERWRITE, a later entry with the same name replaces an earlier one.
        const zip_int64_t index =
            zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller; a source it accepts
            // belongs to the archive.
            zip_source_free(source);
            fail(QStringLiteral("Soubor %1 nelze přidat do archivu: %2").arg(entry.name, zipErrorText(archive)));
        }
        if (zip_file_set_mtime(archive, zip_uint64_t(index), time_t(info.lastModified().toSecsSinceEpoch()), 0) < 0)
            fail(QStringLiteral("Soubor %1 nelze přidat do archivu: %2").arg(entry.name, zipErrorText(archive)));
    }
    // The files are read and the archive is written here, so read errors of the sources surface at
    // this point.
    if (zip_close(archive) < 0)
        fail(QStringLiteral("Archiv %1 nelze zapsat: %2").arg(path, zipErrorText(archive)));
}

}  // namespace platform

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// Windows-1250: the character set of the databases and of the clerk's text files.
QString fromCp1250(const QByteArray &bytes);

// Byte of one character, or -1 when Windows-1250 cannot hold it.
int cp1250Byte(QChar c);

// nullopt when some character has no Windows-1250 byte; those characters go to badChars.
std::optional<QByteArray> toCp1250(const QString &text, QString *badChars = nullptr);

}  // namespace platform

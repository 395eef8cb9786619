/*
 * Translates text buffers in place between a table's code page and the program's, byte by byte
 * through that page's read or write table. Pages not marked translating leave the buffer as it is.
 */
#include "dbf/codepages.h"

namespace dbf {

namespace {
void translate(const std::uint8_t* table, char* buffer, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        buffer[i] = static_cast<char>(table[static_cast<std::uint8_t>(buffer[i])]);
}
}  // namespace

void TranslateRead(CP_TYPE cp, char* buffer, std::size_t length) {
    const CodePageInfo& page = CodePageOf(cp);
    if (page.translating) translate(page.readTable, buffer, length);
}

void TranslateWrite(CP_TYPE cp, char* buffer, std::size_t length) {
    const CodePageInfo& page = CodePageOf(cp);
    if (page.translating) translate(page.writeTable, buffer, length);
}

}  // namespace dbf

/*
 * Checks a field list and builds the whole image of an empty table in memory before it touches the
 * disk. The image is a 32-byte header, one 32-byte descriptor per field, a 0x0D byte and a final
 * 0x1A byte. The file is created only when absent, written and synced, and removed again if either
 * step fails.
 */
#include "dbf/create.h"

#include "dbf/ansi.h"
#include "dbf/file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace dbf {

namespace {

// A name has 1 to 10 ASCII letters, digits or underscores and cannot start with a digit: "_A1"
// passes, while "1A" and "A-B" fail.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return !(name[0] >= '0' && name[0] <= '9');
}

// Sets length to the field's width in a record and reports whether the definition is allowed; for
// an unknown type, length is left as it was.
Result check(const FieldDef& f, int& length) {
    if (!plainName(f.name)) return Result::InvalidFieldName;
    switch (f.type) {
    case 'C':
        length = f.length;
        return f.length >= 1 && f.length <= 254 && f.decimals == 0 ? Result::Ok : Result::InvalidFieldSize;
    case 'N': case 'F':
        length = f.length;
        // A nonzero decimal count must leave two places, so width 5 allows up to 3 decimals and
        // widths 1 and 2 allow none.
        return f.length >= 1 && f.length <= 20 && f.decimals >= 0 && (f.decimals == 0 || f.decimals <= f.length - 2)
                   ? Result::Ok : Result::InvalidFieldSize;
    case 'D': length = 8; return Result::Ok;
    case 'L': length = 1; return Result::Ok;
    default: return Result::InvalidFieldType;
    }
}

}  // namespace

Result DbfCreateTable(const std::string& fileName, std::span<const FieldDef> fields, const CreateOptions& options) {
    // With at most 255 fields of at most 254 bytes, the header length (at most 8193) and the
    // record width (at most 64771) each fit the two bytes they get.
    if (fields.empty() || fields.size() > 255) return Result::TooManyFields;
    std::string header(32, '\0');
    // Starts at 1, so a record is one byte wider than its fields: C10 plus N8 gives 19.
    int recordLength = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        int length = 0;
        if (const Result r = check(f, length); r != Result::Ok) return r;
        // Each name is compared with every earlier one, so "Amt" after "AMT" is rejected.
        for (std::size_t j = 0; j < i; ++j)
            if (AnsiSameText(fields[j].name, f.name)) return Result::DuplicateFieldName;
        std::string d(32, '\0');
        // The name is 10 bytes at most, so byte 10 of the descriptor stays zero.
        std::memcpy(d.data(), f.name.data(), f.name.size());
        d[11] = f.type;
        d[16] = static_cast<char>(length);
        d[17] = static_cast<char>(f.type == 'N' || f.type == 'F' ? f.decimals : 0);
        header += d;
        recordLength += length;
    }
    header += '\x0D';

    int y, m, d;
    DecodeDate(options.Today ? options.Today() : SystemToday(), y, m, d);
    header[0] = static_cast<char>(options.version);
    // Years 1900 to 2155 fit one byte as an offset from 1900; any other year is stored as 0.
    header[1] = static_cast<char>(y >= 1900 && y <= 2155 ? y - 1900 : 0);
    header[2] = static_cast<char>(m);
    header[3] = static_cast<char>(d);
    // The length counts the 0x0D byte but not the 0x1A added after it: two fields give 32 + 64 + 1
    // = 97, stored low byte first.
    header[8] = static_cast<char>(header.size() & 0xFF);
    header[9] = static_cast<char>(header.size() >> 8);
    header[10] = static_cast<char>(recordLength & 0xFF);
    header[11] = static_cast<char>(recordLength >> 8);
    header[29] = static_cast<char>(options.languageDriver);
    header += '\x1A';

    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Result::CannotCreateFile;
    File file;
    file.adopt(fd);
    // A failed write or sync closes the partial file before removing it.
    if (!file.writeAt(0, header.data(), header.size()) || !file.sync()) {
        file.close();
        ::unlink(fileName.c_str());
        return Result::CannotWriteFile;
    }
    return Result::Ok;
}

}  // namespace dbf

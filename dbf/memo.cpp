/*
 * Finds the memo file that sits beside a table and reads values out of it by block number. Open
 * picks the extension from the level, matches the file name in any letter case and keeps the first
 * 512 bytes as the header. locate turns a block number into the start and length of a value, using
 * the header's block size and, at every level except 1, an 8-byte header at the start of each
 * block. Size and Read both go through locate, so each call reads the file size and that block
 * header again. A block number of zero or below stands for an empty value and never touches the
 * file.
 */
#include "dbf/memo.h"

#include "dbf/ansi.h"
#include "dbf/utils.h"

#include <sys/stat.h>

#include <filesystem>

namespace dbf {

namespace {

// The file in the table's folder whose name equals base + ext in any letter case.
std::string findMemoFile(const std::string& tableFile, const char* ext) {
    const std::filesystem::path table(tableFile);
    // Only the stem of the table's name is kept, so "data/Orders.dbf" with ".dbt" asks for
    // "Orders.dbt".
    const std::string wanted = table.stem().string() + ext;
    std::error_code ec;
    // A bare file name has no parent path, so the current folder is searched then.
    const std::filesystem::path folder = table.has_parent_path() ? table.parent_path() : ".";
    // The exact name is tried first, which skips scanning the folder; errors from exists or the
    // iterator go into ec and count as no match.
    if (std::filesystem::exists(folder / wanted, ec)) return (folder / wanted).string();
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (AnsiSameText(entry.path().filename().string(), wanted)) return entry.path().string();
    // An empty name means no memo file; Open then leaves the handle closed.
    return {};
}

}  // namespace

void TDbfBlobHandle::Open(const std::string& tableFile, int level, bool readOnly, bool exclusive) {
    m_level = level;
    // Level 5 gets ".fpt" and every other level ".dbt".
    m_fileName = findMemoFile(tableFile, level == 5 ? ".fpt" : ".dbt");
    // With no file found or opened, isOpen stays false and locate answers CannotSeekFile.
    if (m_fileName.empty() || !m_file.open(m_fileName, readOnly, exclusive)) return;
    std::size_t got = 0;
    // Zeroing first leaves bytes past the end of a short file as zero; a header of zeros gives a
    // block size of 0 at levels 2 to 5, which locate answers with InvalidBlock.
    m_header.fill(0);
    m_file.readAt(0, m_header.data(), m_header.size(), got);
}

Result TDbfBlobHandle::locate(std::int64_t block, std::int64_t& dataStart, std::uint64_t& size) const {
    if (!m_file.isOpen()) return Result::CannotSeekFile;
    struct stat st {};
    // The size is taken from the open descriptor on every call, so a file that grew after Open is
    // seen at its current length.
    if (::fstat(m_file.fd(), &st) != 0) return Result::CannotSeekFile;
    const auto fileSize = static_cast<std::uint64_t>(st.st_size);

    // Level 1, and any level outside 2 to 5, keeps this fixed size.
    std::uint64_t blockSize = 512;
    // Levels 2 to 4 keep the size little-endian in header bytes 20 to 23; level 5 keeps it
    // big-endian in bytes 6 and 7, so bytes 0x00, 0x40 there give 64.
    if (m_level >= 2 && m_level <= 4)
        blockSize = m_header[20] | m_header[21] << 8 | m_header[22] << 16 | static_cast<std::uint64_t>(m_header[23]) << 24;
    else if (m_level == 5)
        blockSize = static_cast<std::uint64_t>(m_header[6]) << 8 | m_header[7];
    if (blockSize == 0) return Result::InvalidBlock;

    // With 512-byte blocks, block 3 starts at byte 1536.
    const std::uint64_t position = static_cast<std::uint64_t>(block) * blockSize;  // block < 2^31, size < 2^32
    if (m_level == 1) {
        if (position >= fileSize) return Result::CannotReadFile;
        dataStart = static_cast<std::int64_t>(position);
        // At level 1 the value runs from the block start up to the two-byte end mark; a negative
        // result means no mark was found.
        const std::int64_t end = FindInFile(m_file.fd(), dataStart, "\x1A\x1A", 2);
        // Without the end mark the value is one block, as far as the file holds it.
        size = end < 0 ? std::min<std::uint64_t>(512, fileSize - position)
                       : static_cast<std::uint64_t>(end) - position;
        return Result::Ok;
    }
    // At the other levels each block begins with 8 bytes whose last four hold the length.
    std::uint8_t head[8];
    std::size_t got = 0;
    if (position + 8 > fileSize || !m_file.readAt(static_cast<std::int64_t>(position), head, 8, got) || got < 8)
        return Result::CannotReadFile;
    if (m_level == 5) {
        // Level 5 stores the length big-endian and counts only the value's bytes.
        size = static_cast<std::uint64_t>(head[4]) << 24 | head[5] << 16 | head[6] << 8 | head[7];
    } else {
        // Levels 2 to 4 store it little-endian and count the 8 header bytes too, so a length of 20
        // gives a 12-byte value.
        const std::uint64_t length = head[4] | head[5] << 8 | head[6] << 16 | static_cast<std::uint64_t>(head[7]) << 24;
        if (length < 8) return Result::InvalidBlock;
        size = length - 8;
    }
    // The whole value must lie inside the file.
    if (position + 8 + size > fileSize) return Result::InvalidBlock;
    dataStart = static_cast<std::int64_t>(position + 8);
    return Result::Ok;
}

Result TDbfBlobHandle::Size(std::int64_t block, std::uint64_t& size) const {
    size = 0;
    // A block of zero or below reports an empty value without reading the file.
    if (block <= 0) return Result::Ok;
    std::int64_t start = 0;
    return locate(block, start, size);
}

Result TDbfBlobHandle::Read(std::int64_t block, std::uint64_t offset, char* buffer, std::size_t count,
                            std::size_t& got) const {
    got = 0;
    if (block <= 0) return Result::Ok;
    std::int64_t start = 0;
    std::uint64_t size = 0;
    if (const Result r = locate(block, start, size); r != Result::Ok) return r;
    // An offset equal to the size is allowed and reads nothing.
    if (offset > size) return Result::InvalidBlobOffset;
    // With a size of 100, offset 90 and count 50, only 10 bytes are asked for.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset));
    if (want > 0 && !m_file.readAt(start + static_cast<std::int64_t>(offset), buffer, want, got))
        return Result::CannotReadFile;
    // EndOfBlob whenever fewer than count bytes arrived, as in the 10-of-50 case above, even
    // though those bytes are valid.
    return got < count ? Result::EndOfBlob : Result::Ok;
}

}  // namespace dbf

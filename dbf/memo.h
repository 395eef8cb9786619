#pragma once

// Memo files (.dbt, .fpt): read-only access to the values memo fields point at.

#include "dbf/file.h"
#include "dbf/result.h"

#include <array>
#include <cstdint>
#include <string>

namespace dbf {

class TDbfBlobHandle {
public:
    // Opens the memo file beside the table (".fpt" at level 5, ".dbt" otherwise, any letter case)
    // in the table's mode; a missing memo file is not an error.
    void Open(const std::string& tableFile, int level, bool readOnly, bool exclusive);
    bool isOpen() const { return m_file.isOpen(); }
    const std::string& fileName() const { return m_fileName; }

    // Size in bytes of the value in block n (n > 0). 3 without a memo file, 4 when the block
    // header lies past the end, 57 for a block size of 0, a length below the block header or a
    // value that runs past the end of the file.
    Result Size(std::int64_t block, std::uint64_t& size) const;
    // Reads up to count bytes of the value in block n from offset; got is what was read.
    // 32 when fewer than count bytes remain.
    Result Read(std::int64_t block, std::uint64_t offset, char* buffer, std::size_t count, std::size_t& got) const;

private:
    Result locate(std::int64_t block, std::int64_t& dataStart, std::uint64_t& size) const;

    File m_file;
    std::string m_fileName;
    int m_level = 0;
    std::array<std::uint8_t, 512> m_header{};
};

}  // namespace dbf

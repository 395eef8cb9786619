#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dbf {

// A table file opened through POSIX calls. Exclusive opens take an exclusive advisory lock
// (flock), shared opens a shared one, so an exclusive open and any other open exclude each other.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    // false when the file cannot be opened or is held exclusively (or, for exclusive, held at all).
    bool open(const std::string& path, bool readOnly, bool exclusive);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Reads up to length bytes at offset; got receives how many were read. false on an I/O error.
    bool readAt(std::int64_t offset, void* buffer, std::size_t length, std::size_t& got) const;
    // Writes all length bytes at offset; false when not all could be written.
    bool writeAt(std::int64_t offset, const void* buffer, std::size_t length) const;
    bool truncate(std::int64_t size) const;
    bool sync() const;

    // Takes over an already opened and locked descriptor.
    void adopt(int fd);

private:
    int m_fd = -1;
};

}  // namespace dbf

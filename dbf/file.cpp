/*
 * Wraps one POSIX file descriptor and closes it on destruction. Opening takes a non-blocking
 * flock. A move hands the descriptor over and leaves -1 behind. Positioned reads and writes loop
 * until the whole range is done.
 */
#include "dbf/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace dbf {

File::~File() { close(); }

File::File(File&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

bool File::open(const std::string& path, bool readOnly, bool exclusive) {
    // Closing first means reopening drops the old descriptor and its lock.
    close();
    const int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    int rc;
    // The call is retried when a signal interrupts it. LOCK_NB makes a lock held by another open
    // fail at once instead of waiting.
    do {
        rc = ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // If the lock fails, the new descriptor is closed, so m_fd stays -1.
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void File::close() {
    // The exchange sets m_fd to -1 before closing, so a second close does nothing.
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

void File::adopt(int fd) {
    close();
    m_fd = fd;
}

bool File::readAt(std::int64_t offset, void* buffer, std::size_t length, std::size_t& got) const {
    got = 0;
    auto* p = static_cast<char*>(buffer);
    // pread may return fewer bytes than asked, so the loop resumes where it stopped. End of file
    // (n == 0) returns true with got short, and callers must compare got.
    while (got < length) {
        const ssize_t n = ::pread(m_fd, p + got, length - got, offset + static_cast<std::int64_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool File::writeAt(std::int64_t offset, const void* buffer, std::size_t length) const {
    std::size_t done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < length) {
        const ssize_t n = ::pwrite(m_fd, p + done, length - done, offset + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write that makes no progress would loop forever, so it counts as a failure.
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool File::truncate(std::int64_t size) const { return ::ftruncate(m_fd, size) == 0; }

bool File::sync() const { return ::fsync(m_fd) == 0; }

}  // namespace dbf

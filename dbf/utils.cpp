/*
 * Small helpers: whole-value wildcard matching, byte-order reversal, backslash path endings,
 * boolean text, a byte search through a file and splitting of ';' field lists. Both wildcard entry
 * points share one template and differ only in the comparer passed in: exact, or through the
 * Windows-1251 upper-case table. FindInFile reads with pread at explicit offsets, so the
 * descriptor's file position is left unchanged.
 */
#include "dbf/utils.h"

#include "dbf/codepages.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace dbf {

namespace {

struct ExactEq {
    bool operator()(char a, char b) const { return a == b; }
};

struct UpperEq {
    const std::uint8_t* upper = UpperCase1251();
    // Bytes are cast to unsigned before indexing, so characters above 127 look up entries 128..255
    // rather than a negative index.
    bool operator()(char a, char b) const {
        return a == b || upper[static_cast<std::uint8_t>(a)] == upper[static_cast<std::uint8_t>(b)];
    }
};

// part matches value at pos, character by character, oneChar matching anything.
template <class Eq>
bool matchesAt(std::string_view value, std::size_t pos, std::string_view part, char oneChar, const Eq& eq) {
    if (pos + part.size() > value.size()) return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (part[i] != oneChar && !eq(value[pos + i], part[i])) return false;
    return true;
}

template <class Eq>
bool matchWildcard(std::string_view value, std::string_view pattern, char oneChar, char manyChars, const Eq& eq) {
    if (pattern.empty()) return false;
    const std::size_t firstMany = pattern.find(manyChars);
    // With no many-character mark, the lengths must be equal and every position must match.
    if (firstMany == std::string_view::npos)
        return value.size() == pattern.size() && matchesAt(value, 0, pattern, oneChar, eq);

    const std::string_view prefix = pattern.substr(0, firstMany);
    if (!matchesAt(value, 0, prefix, oneChar, eq)) return false;
    std::size_t pos = prefix.size();
    std::size_t p = firstMany;
    const std::size_t lastMany = pattern.rfind(manyChars);
    // Each part between many marks is matched at its leftmost place after the previous one.
    // Example: "abcd" against "a*c*" gives prefix "a", then middle "c" found at 2, so pos becomes
    // 3, and the empty suffix then matches at 4.
    while (true) {
        while (p < pattern.size() && pattern[p] == manyChars) ++p;
        if (p > lastMany) break;  // what follows is the final part
        const std::size_t next = pattern.find(manyChars, p);
        const std::string_view middle = pattern.substr(p, next - p);
        bool found = false;
        for (; pos + middle.size() <= value.size(); ++pos) {
            if (matchesAt(value, pos, middle, oneChar, eq)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
        pos += middle.size();
        p = next;
    }
    const std::string_view suffix = pattern.substr(p);
    // The suffix is anchored at the end and may not overlap characters already used by the prefix
    // or the middles.
    if (suffix.size() > value.size() - pos) return false;
    return matchesAt(value, value.size() - suffix.size(), suffix, oneChar, eq);
}

}  // namespace

bool MatchWildcard(std::string_view value, std::string_view pattern, char oneChar, char manyChars) {
    return matchWildcard(value, pattern, oneChar, manyChars, ExactEq{});
}

bool MatchWildcardText(std::string_view value, std::string_view pattern, char oneChar, char manyChars) {
    return matchWildcard(value, pattern, oneChar, manyChars, UpperEq{});
}

std::uint32_t SwapBytes32(std::uint32_t v) {
    // Example: 0x11223344 becomes 0x44332211.
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

std::uint64_t SwapBytes64(std::uint64_t v) {
    return (static_cast<std::uint64_t>(SwapBytes32(static_cast<std::uint32_t>(v))) << 32) |
           SwapBytes32(static_cast<std::uint32_t>(v >> 32));
}

std::string AddPathDelimiter(std::string_view folder) {
    std::string out(folder);
    if (out.empty() || out.back() == '\\') return out;
    // A lone letter such as "C" becomes "C:\".
    if (out.size() == 1 && ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z')))
        return out + ":\\";
    return out + "\\";
}

const char* BoolToText(bool value) { return value ? "True" : "False"; }

std::int64_t FindInFile(int fd, std::int64_t start, const void* pattern, std::size_t length) {
    constexpr std::size_t kPiece = 8192;
    // A pattern longer than one piece is refused, because a match cut off at a piece end must fit
    // whole into the next read.
    if (length == 0 || length > kPiece || start < 0) return -1;
    const auto* pat = static_cast<const unsigned char*>(pattern);
    std::vector<unsigned char> buf(kPiece);
    std::int64_t pieceStart = start;
    while (true) {
        ssize_t got;
        do {
            got = ::pread(fd, buf.data(), kPiece, pieceStart);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) return -1;
        const auto n = static_cast<std::size_t>(got);
        // Whole matches inside the piece.
        for (std::size_t i = 0; i + length <= n; ++i)
            if (buf[i] == pat[0] && std::memcmp(&buf[i], pat, length) == 0)
                return pieceStart + static_cast<std::int64_t>(i);
        // A match cut off by the end of the piece: the next piece starts there.
        std::size_t partial = n;
        // Only the last length-1 bytes can start a cut-off match; each candidate is compared over
        // just the bytes left in the piece.
        for (std::size_t i = n >= length ? n - length + 1 : 0; i < n; ++i) {
            if (std::memcmp(&buf[i], pat, n - i) == 0) {
                partial = i;
                break;
            }
        }
        if (n < kPiece) return -1;  // end of file: a partial match counts as not found
        // Starting the next read at the cut-off match lets it be found whole there. Example: a
        // 4-byte pattern whose first 2 bytes end an 8192-byte piece moves pieceStart forward by
        // 8190.
        pieceStart += static_cast<std::int64_t>(partial == 0 ? n : partial);
    }
}

std::vector<std::string_view> SplitFieldList(std::string_view list) {
    std::vector<std::string_view> names;
    // An empty or all-blank list gives no names. The returned views point into list, which must
    // outlive them.
    if (list.find_first_not_of(' ') == std::string_view::npos) return names;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string_view name = list.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        names.push_back(name);
        if (end == list.size()) return names;
        start = end + 1;
    }
}

}  // namespace dbf

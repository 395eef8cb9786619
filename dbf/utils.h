#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

// Wildcard match of a whole value: oneChar matches any one character, manyChars any run
// (also none). An empty pattern matches nothing.
bool MatchWildcard(std::string_view value, std::string_view pattern, char oneChar = '?', char manyChars = '*');
// The same, two characters being equal also when the Windows-1251 upper-case table maps them alike.
bool MatchWildcardText(std::string_view value, std::string_view pattern, char oneChar = '?', char manyChars = '*');

std::uint32_t SwapBytes32(std::uint32_t value);
std::uint64_t SwapBytes64(std::uint64_t value);

// "" stays "", "x\" stays, a drive letter gets ":\", anything else gets "\".
std::string AddPathDelimiter(std::string_view folder);

const char* BoolToText(bool value);

// The names of a field list ("ID;MESIC"): split at ";", blanks around each name dropped. An empty
// or blank list names no field; an empty name beside a separator stays, a name no field has.
std::vector<std::string_view> SplitFieldList(std::string_view list);

// Absolute position of the first occurrence of pattern at or after start in the open file fd,
// or -1. Reads at most 8192 bytes at a time.
std::int64_t FindInFile(int fd, std::int64_t start, const void* pattern, std::size_t length);

}  // namespace dbf

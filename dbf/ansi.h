#pragma once

// The program's own text rules: Windows-1250 bytes compared and cased the Czech way.

#include <cstdint>
#include <string>
#include <string_view>

namespace dbf {

// Windows-1250 case tables (Czech, Slovak, Polish and the other letters of the page).
const std::uint8_t* UpperCase1250();
const std::uint8_t* LowerCase1250();

std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

// Equal when the texts differ at most in letter case (locale-aware).
bool AnsiSameText(std::string_view a, std::string_view b);

// Czech ordering: letters first by base letter (c < č < d, h < ch < i, r < ř, s < š, z < ž),
// then by accent, then (AnsiCompareStr only) by case. <0, 0 or >0.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);

}  // namespace dbf

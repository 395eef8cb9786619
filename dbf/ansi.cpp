/*
 * Builds byte tables for Windows-1250 once, on first use: each byte's upper case, lower case and a
 * three-level sort weight. These tables drive case mapping and Czech-order comparison. weights
 * turns a string into one weight per letter and joins c followed by h into the separate letter ch.
 * compare then checks every primary weight, then every accent rank, then, when case counts,
 * capitals, and finally the raw bytes. AnsiSameText uses only the upper-case table, byte for byte.
 */
#include "dbf/ansi.h"

#include <array>
#include <vector>

namespace dbf {

namespace {

// Primary weights of the Czech alphabet, in order; "ch" sorts as a letter of its own after h.
enum : std::uint16_t { kA = 1001, kB, kC, kCcaron, kD, kE, kF, kG, kH, kCh, kI, kJ, kK, kL, kM, kN, kO, kP, kQ,
                       kR, kRcaron, kS, kScaron, kT, kU, kV, kW, kX, kY, kZ, kZcaron };

std::uint16_t asciiPrimary(char lower) {
    static const std::uint16_t kOrder[26] = {kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
                                             kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ};
    // lower must be 'a'..'z'; the Tables constructor is the only caller.
    return kOrder[lower - 'a'];
}

struct Letter {
    std::uint8_t upper, lower;
    std::uint16_t primary;
};

// Accented letters of Windows-1250 with their capitals; the primary weight is the base letter's
// unless Czech sorts the letter on its own.
const Letter kAccented[] = {
    {0xC0, 0xE0, kR},       {0xC1, 0xE1, kA},      {0xC2, 0xE2, kA},      {0xC3, 0xE3, kA},
    {0xC4, 0xE4, kA},       {0xC5, 0xE5, kL},      {0xC6, 0xE6, kC},      {0xC7, 0xE7, kC},
    {0xC8, 0xE8, kCcaron},  {0xC9, 0xE9, kE},      {0xCA, 0xEA, kE},      {0xCB, 0xEB, kE},
    {0xCC, 0xEC, kE},       {0xCD, 0xED, kI},      {0xCE, 0xEE, kI},      {0xCF, 0xEF, kD},
    {0xD0, 0xF0, kD},       {0xD1, 0xF1, kN},      {0xD2, 0xF2, kN},      {0xD3, 0xF3, kO},
    {0xD4, 0xF4, kO},       {0xD5, 0xF5, kO},      {0xD6, 0xF6, kO},      {0xD8, 0xF8, kRcaron},
    {0xD9, 0xF9, kU},       {0xDA, 0xFA, kU},      {0xDB, 0xFB, kU},      {0xDC, 0xFC, kU},
    {0xDD, 0xFD, kY},       {0xDE, 0xFE, kT},      {0x8A, 0x9A, kScaron}, {0x8C, 0x9C, kS},
    {0x8D, 0x9D, kT},       {0x8E, 0x9E, kZcaron}, {0x8F, 0x9F, kZ},      {0xA3, 0xB3, kL},
    {0xA5, 0xB9, kA},       {0xAA, 0xBA, kS},      {0xAF, 0xBF, kZ},      {0xBC, 0xBE, kL},
};

struct Tables {
    std::array<std::uint8_t, 256> upper{}, lower{};
    std::array<std::uint16_t, 256> primary{};
    std::array<std::uint8_t, 256> secondary{};  // 0 plain letter, else the accent's rank
    std::array<std::uint8_t, 256> tertiary{};   // 1 capital

    Tables() {
        for (int b = 0; b < 256; ++b) {
            upper[b] = lower[b] = static_cast<std::uint8_t>(b);
            // Unlisted bytes weigh their own value (0..255), while digits are lifted to 548..557.
            // Since letters start at 1001, the order is other characters, then digits, then
            // letters.
            primary[b] = static_cast<std::uint16_t>(b >= '0' && b <= '9' ? 500 + b : b);
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            const auto l = static_cast<std::uint8_t>(c), u = static_cast<std::uint8_t>(c - 'a' + 'A');
            upper[l] = u;
            lower[u] = l;
            primary[l] = primary[u] = asciiPrimary(c);
            tertiary[u] = 1;
        }
        std::uint8_t rank = 1;
        for (const Letter& x : kAccented) {
            upper[x.lower] = x.upper;
            lower[x.upper] = x.lower;
            primary[x.lower] = primary[x.upper] = x.primary;
            // č, ř, š and ž carry their own primary weight, so their accent rank is 0. Every other
            // table letter takes the next rank in table order, so accented forms of one base
            // letter differ only at the second level.
            const bool ownLetter = x.primary == kCcaron || x.primary == kRcaron || x.primary == kScaron ||
                                   x.primary == kZcaron;
            secondary[x.lower] = secondary[x.upper] = ownLetter ? 0 : rank++;
            tertiary[x.upper] = 1;
        }
        // Sharp s has no capital here; it sorts with s and after every accent rank of the table.
        primary[0xDF] = kS;  // sharp s
        secondary[0xDF] = rank;
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

struct Weight {
    std::uint16_t primary;
    std::uint8_t secondary, tertiary;
};

std::vector<Weight> weights(std::string_view s) {
    const Tables& t = tables();
    std::vector<Weight> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if ((b == 'c' || b == 'C') && i + 1 < s.size() && (s[i + 1] == 'h' || s[i + 1] == 'H')) {
            // The tertiary weight of ch packs both letters' case: "ch" 0, "cH" 1, "Ch" 2, "CH" 3.
            // The pair counts as one position in the length tie-break.
            out.push_back({kCh, 0, static_cast<std::uint8_t>(t.tertiary[b] * 2 + t.tertiary[static_cast<std::uint8_t>(s[i + 1])])});
            ++i;
            continue;
        }
        out.push_back({t.primary[b], t.secondary[b], t.tertiary[b]});
    }
    return out;
}

template <class Key>
int compareBy(const std::vector<Weight>& a, const std::vector<Weight>& b, Key key) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (key(a[i]) != key(b[i])) return key(a[i]) < key(b[i]) ? -1 : 1;
    // Equal prefixes leave the shorter string first, e.g. "AB" before "ABC".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int compare(std::string_view a, std::string_view b, bool caseSensitive) {
    const auto wa = weights(a), wb = weights(b);
    // Each level runs over the whole strings before the next level starts. For "ár" against "as",
    // the primary r < s gives -1 and the accent on á is never consulted.
    if (const int r = compareBy(wa, wb, [](const Weight& w) { return w.primary; })) return r;
    if (const int r = compareBy(wa, wb, [](const Weight& w) { return w.secondary; })) return r;
    // AnsiCompareText stops here, so "a" and "A" compare equal. With case counted, lower 0 <
    // capital 1 puts "a" before "A".
    if (!caseSensitive) return 0;
    if (const int r = compareBy(wa, wb, [](const Weight& w) { return w.tertiary; })) return r;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0;  // what the weights do not tell apart
}

std::string mapped(std::string_view text, const std::uint8_t* table) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(table[static_cast<std::uint8_t>(c)]);
    return out;
}

}  // namespace

const std::uint8_t* UpperCase1250() { return tables().upper.data(); }
const std::uint8_t* LowerCase1250() { return tables().lower.data(); }

std::string AnsiUpperCase(std::string_view text) { return mapped(text, UpperCase1250()); }
std::string AnsiLowerCase(std::string_view text) { return mapped(text, LowerCase1250()); }

bool AnsiSameText(std::string_view a, std::string_view b) {
    // Only case is folded: "á" and "a" differ, and texts of different lengths never match.
    if (a.size() != b.size()) return false;
    const std::uint8_t* up = UpperCase1250();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (up[static_cast<std::uint8_t>(a[i])] != up[static_cast<std::uint8_t>(b[i])]) return false;
    return true;
}

int AnsiCompareStr(std::string_view a, std::string_view b) { return compare(a, b, true); }
int AnsiCompareText(std::string_view a, std::string_view b) { return compare(a, b, false); }

}  // namespace dbf

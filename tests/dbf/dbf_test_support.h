/*
 * Helpers for tests that need DBF files on disk. TableSpec describes a table, BuildDbf turns it
 * into file bytes on top of BuildHeader, and SmallTable fills a spec with one fixed three-field
 * layout. TempDirTest creates a fresh folder in SetUp and removes it in TearDown; its write helper
 * stores bytes there through WriteAll and returns the full path.
 */
#pragma once

// Builds small DBF files byte by byte for the engine's tests.

#include "dbf_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dbftest {

struct TableSpec {
    std::vector<FieldSpec> fields;
    std::vector<std::string> records;  // field bytes without the flag
    std::vector<bool> deleted;         // same length as records, or empty
    std::uint8_t version = 0x03;
    std::uint8_t languageDriver = 0;
    bool endMarker = true;
    std::uint8_t date[3] = {119, 9, 1};
};

inline std::string BuildDbf(const TableSpec& t) {
    std::string s = BuildHeader(t.fields, static_cast<std::uint32_t>(t.records.size()), t.version, t.languageDriver, t.date);
    const auto length = static_cast<std::size_t>(RecordLengthOf(t.fields));
    for (std::size_t i = 0; i < t.records.size(); ++i) {
        // A record counts as deleted only when its flag exists and is set, so a deleted vector
        // shorter than records leaves the remaining records live.
        const bool del = i < t.deleted.size() && t.deleted[i];
        std::string rec = t.records[i];
        // Short record text is padded with blanks, and long text is cut, to the record length
        // minus the flag byte.
        rec.resize(length - 1, ' ');
        s += (del ? '*' : ' ') + rec;
    }
    if (t.endMarker) s += '\x1A';
    return s;
}

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "dbf_test_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the string's own buffer is passed and
        // afterwards holds the name of the created folder.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string write(const std::string& name, const std::string& bytes) {
        const auto p = m_dir / name;
        WriteAll(p, bytes);
        return p.string();
    }

    std::filesystem::path m_dir;
};

// Three-field record: ID N(5), NAME C(10), DATE D.
inline TableSpec SmallTable(int records) {
    TableSpec t;
    t.fields = {{"ID", 'N', 5}, {"NAME", 'C', 10}, {"DATUM", 'D', 8}};
    for (int i = 1; i <= records; ++i) {
        char buf[64];
        // For i = 3 the month is 1 + 3 % 12 = 4 and the day is 1 + 3 % 28 = 4, giving ID 3
        // right-aligned in five characters, REC3 left-aligned in ten, and 20190404.
        std::snprintf(buf, sizeof buf, "%5dREC%-7d2019%02d%02d", i, i, 1 + i % 12, 1 + i % 28);
        t.records.emplace_back(buf);
    }
    return t;
}

}  // namespace dbftest

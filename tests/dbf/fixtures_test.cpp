// Tables made by outside tools read by the engine, and tables the engine changed read by
// outside readers (python3-dbfread, Perl XBase). Both sides are compared in the .expect form
// that tests/dbf/fixtures/make_fixtures.sh writes.
#include "dbf/api.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace dbf;
using namespace dbftest;

namespace {

// Scripts and fixtures are located from the source tree given by OBEDAR_SOURCE_DIR.
const std::filesystem::path kSource = OBEDAR_SOURCE_DIR;
const std::filesystem::path kFixtures = kSource / "tests/dbf/fixtures";

// One rec line of a listing: its deleted flag and its cells, kept in listed order.
struct Row {
    bool deleted = false;
    std::vector<std::pair<std::string, std::string>> cells;  // field name, "kind:value" or "-"
};

// Keeps only lines that begin with rec and a tab. The first tab field is skipped, the second is
// the deleted flag, where only "1" means deleted, and each later field is split at its first '='
// into a name and a cell. For example, rec, 0, ID=n:1 gives a live row with ID mapped to n:1.
std::vector<Row> parseExpect(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("rec\t", 0) != 0) continue;
        std::istringstream cells(line);
        std::string cell;
        Row row;
        std::getline(cells, cell, '\t');
        std::getline(cells, cell, '\t');
        row.deleted = cell == "1";
        while (std::getline(cells, cell, '\t')) {
            const auto eq = cell.find('=');
            row.cells.emplace_back(cell.substr(0, eq), cell.substr(eq + 1));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Turns each pair of hex digits into one byte and drops a trailing odd digit, so "414" gives "A".
std::string unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Why the engine's reading of one field differs from the cell, or "" when it agrees.
std::string compareCell(const TDbfHandle& h, const char* rec, const std::string& name, const std::string& cell) {
    const TDbfField* f = h.FieldByName(name);
    if (!f) return "no field " + name;
    const Value v = f->GetData(rec, h.CodePage());
    // The first two characters are the kind tag, such as s: or n:, and the rest is its text; a
    // bare "-" means null.
    const std::string kind = cell.substr(0, 2), text = cell.size() > 2 ? cell.substr(2) : "";
    // An empty memo may have no block, block 0, or a block holding no text.
    if (cell == "-") return IsNull(v) || f->typeLetter() == 'M' ? "" : name + " should be null";
    // Text cells are hex encoded and are compared byte for byte after unhex.
    if (kind == "s:") {
        const auto* s = std::get_if<std::string>(&v);
        return s && *s == unhex(text) ? "" : name + " text differs";
    }
    if (kind == "n:") {
        if (const auto* d = std::get_if<double>(&v)) {  // a binary double (Visual FoxPro B)
            return *d == std::stod(text) ? "" : name + " double differs: " + text;
        }
        // Decimals are compared at the larger of the two scales, so values written with different
        // numbers of decimals can still match.
        const auto ours = f->AsDecimal(rec), theirs = ParseDecimal(text);
        if (!ours || !theirs) return name + " number missing";
        const int scale = std::max(ours->scale, theirs->scale);
        return Rescale(*ours, scale) == Rescale(*theirs, scale) ? "" : name + " number differs: " + text;
    }
    if (kind == "d:") {
        const auto* d = std::get_if<Date>(&v);
        if (!d) return name + " date missing";
        int y, m, day;
        DecodeDate(*d, y, m, day);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, day);
        return text == buf ? "" : name + " date differs";
    }
    if (kind == "l:") {
        const auto* b = std::get_if<bool>(&v);
        return b && *b == (text == "T") ? "" : name + " logical differs";
    }
    if (kind == "t:") {
        const auto* t = std::get_if<DateTime>(&v);
        if (!t) return name + " date and time missing";
        // The value is in milliseconds: whole days give the day number and the remainder gives the
        // time of day. For example, 3 * 86400000 + 3723000 is day 3 at 01:02:03.
        const auto ms = static_cast<std::int64_t>(t->ms);
        int y, m, day;
        DecodeDate(Date{static_cast<std::int32_t>(ms / 86400000)}, y, m, day);
        const int secs = static_cast<int>(ms % 86400000 / 1000);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", y, m, day, secs / 3600, secs / 60 % 60, secs % 60);
        return text == buf ? "" : name + " date and time differs: " + buf;
    }
    if (kind == "m:") {  // the memo value, read from the memo file
        std::string memo;
        // The text is read through the handle from the memo file, using this record's bytes to
        // find the reference.
        const Result r = h.ReadMemo(f->number(), std::span<const char>(rec, h.RecordLength()), memo);
        if (r != Result::Ok) return name + " memo not read: " + ResultMessage(r);
        return memo == unhex(text) ? "" : name + " memo differs (" + std::to_string(memo.size()) + " bytes)";
    }
    // A kind tag this function does not know is reported rather than passed.
    return name + " unknown cell " + cell;
}

// The engine's records (deleted ones included) against the rows, live and deleted ones each in order.
void expectSameRecords(TDbfHandle& h, const std::vector<Row>& rows, const std::string& what) {
    // Deleted records are walked too, because the listings include them.
    h.SetShowDeleted(true);
    ASSERT_EQ(h.First(), Result::Ok);
    // Indexed by the deleted flag: slot 0 collects live records and slot 1 deleted ones, each in
    // file order. Only the order within each kind is compared, not where deleted records sit among
    // live ones.
    std::vector<std::vector<char>> ours[2];
    std::vector<char> rec(h.RecordLength());
    RecordInfo info;
    while (h.Next(rec, &info) == Result::Ok) ours[info.deleted].push_back(rec);
    // Holds up to 64 rows of each kind, matched by position with the engine's records of the same
    // kind.
    const Row* theirs[2][64] = {};
    std::size_t counts[2] = {0, 0};
    for (const Row& r : rows) theirs[r.deleted][counts[r.deleted]++] = &r;
    for (int del = 0; del < 2; ++del) {
        // An ASSERT failure returns from this function, so cells are compared only when the counts
        // agree.
        ASSERT_EQ(ours[del].size(), counts[del]) << what << (del ? " deleted" : " live");
        for (std::size_t i = 0; i < counts[del]; ++i)
            for (const auto& [name, cell] : theirs[del][i]->cells)
                EXPECT_EQ(compareCell(h, ours[del][i].data(), name, cell), "") << what << " record " << i;
    }
}

TEST(dbf_Fixtures, TablesOfOutsideToolsReadAsTheirReadersRead) {
    const char* names[] = {"xbase_db3_memo", "xbase_db4_memo", "xbase_fox_memo", "xbase_db4_cp1250",
                           "pydbf_db3_memo", "pydbf_fox_memo", "pydbf_vfp_memo", "shapelib_cp1250"};
    // The header level expected for each table in names, matched by position.
    const int levels[] = {1, 2, 5, 2, 1, 5, 5, 2};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string base = (kFixtures / names[i]).string();
        std::unique_ptr<TDbfHandle> h;
        ASSERT_EQ(DbfOpenTable(base + ".dbf", true, false, h), Result::Ok) << names[i];
        EXPECT_EQ(h->header().level(), levels[i]) << names[i];
        const auto rows = parseExpect(ReadAll(base + ".expect"));
        ASSERT_FALSE(rows.empty()) << names[i];
        expectSameRecords(*h, rows, names[i]);
    }
}

// dBase III, dBase IV, FoxPro and Visual FoxPro memo files, values spanning blocks among them,
// read as python3-dbfread reads them.
TEST(dbf_Fixtures, MemoValuesAsDbfreadReadsThem) {
    const char* names[] = {"xbase_db3_memo", "xbase_db4_memo", "xbase_fox_memo",
                           "pydbf_db3_memo", "pydbf_fox_memo", "pydbf_vfp_memo"};
    for (const char* name : names) {
        const std::string base = (kFixtures / name).string();
        std::unique_ptr<TDbfHandle> h;
        ASSERT_EQ(DbfOpenTable(base + ".dbf", true, false, h), Result::Ok) << name;
        ASSERT_TRUE(h->memoFile().isOpen()) << name;
        const auto rows = parseExpect(ReadAll(base + ".dbfread"));
        // Each .dbfread listing holds five records.
        ASSERT_EQ(rows.size(), 5u) << name;
        expectSameRecords(*h, rows, name);
        // The 600-letter value spans blocks.
        std::string memo;
        ASSERT_EQ(DbfLocate(h.get(), "ID", Value(std::int32_t{4})), Result::Ok) << name;
        ASSERT_EQ(h->ReadMemo(h->FieldByName("POZN")->number(), {}, memo), Result::Ok) << name;
        EXPECT_EQ(memo.size(), 600u) << name;
    }
}

// Works on copies in the temporary folder, so tests can change tables without touching the
// fixtures.
class dbf_MemoFixture : public TempDirTest {
protected:
    // A copy of a fixture table, with its memo file or without.
    std::unique_ptr<TDbfHandle> copy(const std::string& name, const char* memoExt, bool withMemo) {
        // When withMemo is false only the .dbf is copied, so the table opens with its memo file
        // absent.
        const std::string path = write(name + ".dbf", ReadAll(kFixtures / (name + ".dbf")));
        if (withMemo) write(name + memoExt, ReadAll(kFixtures / (name + memoExt)));
        std::unique_ptr<TDbfHandle> h;
        EXPECT_EQ(DbfOpenTable(path, false, true, h), Result::Ok);
        return h;
    }
};

TEST_F(dbf_MemoFixture, MissingMemoFileAndBlockPastTheEndGiveCodes) {
    for (const auto& [name, ext] : {std::pair{"xbase_db4_memo", ".dbt"}, std::pair{"pydbf_fox_memo", ".fpt"},
                                    std::pair{"pydbf_vfp_memo", ".fpt"}, std::pair{"xbase_db3_memo", ".dbt"}}) {
        // Without the memo file, asking for a memo's size fails with CannotSeekFile.
        auto h = copy(name, ext, false);
        const int pozn = h->FieldByName("POZN")->number();
        std::vector<char> rec(h->RecordLength());
        ASSERT_EQ(h->Next(rec), Result::Ok);
        std::uint64_t size = 1;
        EXPECT_EQ(h->GetBlobSize(pozn, rec, size), Result::CannotSeekFile) << name;
        h.reset();

        h = copy(name, ext, true);
        ASSERT_EQ(h->Next(rec), Result::Ok);
        const TDbfField& f = *h->FieldByName("POZN");
        // The memo reference is replaced by a block past the end of the copied memo file: binary
        // bytes when the field is four wide, ten digits otherwise. Both the size query and the
        // read then fail with CannotReadFile.
        ASSERT_EQ(h->SetField(pozn, rec, f.length() == 4 ? Value(Bytes{std::string("\x10\x27\0\0", 4)})
                                                         : Value(Bytes{"     10000"})),
                  Result::Ok);
        EXPECT_EQ(h->GetBlobSize(pozn, rec, size), Result::CannotReadFile) << name;
        std::string memo;
        EXPECT_EQ(h->ReadMemo(pozn, rec, memo), Result::CannotReadFile) << name;
        // A failed read leaves the text empty.
        EXPECT_TRUE(memo.empty());
        // Memo values are never written.
        EXPECT_EQ(DbfWriteBlob(h.get(), 3, 0), Result::FieldIsReadOnly);
        EXPECT_EQ(DbfTruncateBlob(h.get(), 0), Result::FieldIsReadOnly);
        // A field that is not a memo is refused with NotABlobField, which is checked before any
        // file access.
        EXPECT_EQ(h->GetBlobSize(h->FieldByName("ID")->number(), rec, size), Result::NotABlobField);
    }
}

class dbf_Damaged : public TempDirTest {};

// Every cut of a real table, and every header byte set to 0xFF, opens with a code or reads
// what is there; nothing is read past the data (the sanitizer build checks that).
TEST_F(dbf_Damaged, TruncatedAndCorruptedTablesGiveCodes) {
    for (const char* name : {"xbase_db3_memo", "pydbf_fox_memo", "shapelib_cp1250"}) {
        const std::string good = ReadAll(kFixtures / (std::string(name) + ".dbf"));
        std::vector<std::string> variants;
        // Every prefix of the file, from empty to one byte short, plus 96 copies with one of the
        // first 96 bytes set to 0xFF.
        for (std::size_t cut = 0; cut < good.size(); ++cut) variants.push_back(good.substr(0, cut));
        for (std::size_t at = 0; at < 96; ++at) {
            variants.push_back(good);
            variants.back()[at] = '\xFF';
        }
        for (const std::string& bytes : variants) {
            std::unique_ptr<TDbfHandle> h;
            // Each variant overwrites the same d.dbf in the test's folder.
            const Result r = DbfOpenTable(write("d.dbf", bytes), true, false, h);
            if (r != Result::Ok) {
                // An open may fail only with one of these three codes.
                EXPECT_TRUE(r == Result::CannotReadFile || r == Result::InvalidDatabaseFile || r == Result::TableCrypted)
                    << name << " " << bytes.size() << " " << int(r);
                continue;
            }
            std::vector<char> rec(h->RecordLength());
            Value v;
            h->SetShowDeleted(true);
            // A table that opens must give every field of every record, deleted ones included, and
            // then walks back with Prior until it stops.
            while (h->Next(rec) == Result::Ok)
                for (int i = 1; i <= h->header().fieldCount(); ++i) ASSERT_EQ(h->GetField(i, rec, v), Result::Ok);
            while (h->Prior() == Result::Ok) {
            }
        }
    }
}

// Runs a shell command and returns its standard output. It returns an empty string if popen fails,
// and a nonzero exit status fails the test.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0) << command;
    return out;
}

class dbf_RoundTrip : public TempDirTest {};

// Appends, updates, deletes and packs with the engine, then asks the outside readers.
TEST_F(dbf_RoundTrip, OutsideReadersReadWhatTheEngineWrote) {
    for (const char* name : {"xbase_db4_cp1250", "shapelib_cp1250"}) {
        const std::string path = write(std::string(name) + ".dbf", ReadAll(kFixtures / (std::string(name) + ".dbf")));
        std::unique_ptr<TDbfHandle> h;
        ASSERT_EQ(DbfOpenTable(path, false, true, h), Result::Ok);
        const int id = h->FieldByName("ID")->number(), jmeno = h->FieldByName("JMENO")->number(),
                  kc = h->FieldByName("KC")->number();
        std::vector<char> rec(h->RecordLength());
        // Appends records with ID 10, 11 and 12 and KC 0.05, 1.05 and 2.05, since a scale of 2
        // turns 99999 into 999.99 below. OK is true only for the second.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(h->InitRecord(rec), Result::Ok);
            ASSERT_EQ(h->SetField(id, rec, std::int32_t{10 + i}), Result::Ok);
            ASSERT_EQ(h->SetField(jmeno, rec, std::string("\x8Elu\x9Do\x75\xE8k\xFD k\xF9\xF2 ") + char('A' + i)), Result::Ok);
            ASSERT_EQ(h->SetField(kc, rec, Decimal{100 * i + 5, 2}), Result::Ok);
            // DATUM and OK are set only where the table has them.
            if (const TDbfField* d = h->FieldByName("DATUM")) {
                ASSERT_EQ(h->SetField(d->number(), rec, *MakeDate(2024, 2, 29)), Result::Ok);
            }
            if (const TDbfField* l = h->FieldByName("OK")) {
                ASSERT_EQ(h->SetField(l->number(), rec, i == 1), Result::Ok);
            }
            ASSERT_EQ(h->AppendRecord(rec), Result::Ok);
        }
        // Update the first record, delete the second and the appended 11, pack, then delete the
        // appended 12 without packing.
        ASSERT_EQ(h->First(), Result::Ok);
        ASSERT_EQ(h->Next(rec), Result::Ok);
        ASSERT_EQ(h->SetField(kc, rec, Decimal{99999, 2}), Result::Ok);
        ASSERT_EQ(h->SetField(jmeno, rec, std::string("Zm\xECn\xECno")), Result::Ok);
        ASSERT_EQ(h->UpdateRecord(rec), Result::Ok);
        // Next without a buffer moves onto the second record, which DeleteRecord then marks.
        ASSERT_EQ(h->Next(), Result::Ok);
        ASSERT_EQ(h->DeleteRecord(), Result::Ok);
        ASSERT_EQ(h->Locate("ID", Value(std::int32_t{11}), {}), Result::Ok);
        ASSERT_EQ(h->DeleteRecord(), Result::Ok);
        // Live records are counted before packing, and packing must keep exactly that many.
        std::uint32_t live = 0;
        for (h->First(); h->Next() == Result::Ok;) ++live;
        ASSERT_EQ(h->PackTable(), Result::Ok);
        EXPECT_EQ(h->RecordCount(), live);
        // ID 12 is deleted after the pack, so it stays in the file, marked deleted, for the
        // readers to report.
        ASSERT_EQ(h->Locate("ID", Value(std::int32_t{12}), {}), Result::Ok);
        ASSERT_EQ(h->DeleteRecord(), Result::Ok);

        // Both scripts print the listing form read by parseExpect. Their rows include deleted
        // records and must match the engine's own walk of the same file.
        const std::string viaDbfread = run("/usr/bin/python3 " + (kSource / "tests/dbf/read_dbfread.py").string() + " " + path);
        const std::string viaXBase = run("perl " + (kSource / "tests/dbf/read_xbase.pl").string() + " " + path);
        for (const std::string& out : {viaDbfread, viaXBase}) {
            const auto rows = parseExpect(out);
            ASSERT_EQ(rows.size(), h->RecordCount()) << name << "\n" << out;
            expectSameRecords(*h, rows, std::string(name) + " " + out.substr(0, out.find('\n')));
        }
        // What was written is what was meant.
        const auto rows = parseExpect(viaDbfread);
        // The first row must read the same through both outside readers.
        EXPECT_EQ(rows[0].cells, parseExpect(viaXBase)[0].cells);
        bool changed = false, appended = false, deleted12 = false;
        for (const Row& r : rows) {
            for (const auto& [field, cell] : r.cells) {
                // changed looks for the updated KC, appended looks for a JMENO cell with the given
                // hex text, and deleted12 looks for the record deleted after packing.
                changed |= field == "KC" && (cell == "n:999.99");
                appended |= field == "JMENO" && cell == "s:" "8e6c759d6f75e86bfd206bf9f22041";
                deleted12 |= r.deleted && field == "ID" && cell == "n:12";
            }
        }
        EXPECT_TRUE(changed && appended && deleted12) << name << "\n" << viaDbfread;
    }
}

}  // namespace

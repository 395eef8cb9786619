// Table operations: open modes, append, update, delete, pack, empty, locate, flat calls.
#include "dbf/api.h"
#include "dbf_test_support.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <functional>
#include <locale>

using namespace dbf;
using namespace dbftest;

namespace {

// Fixture for one table at a time: create writes the file and opens m_h, and the helpers build
// records and list ids through that handle.
class dbf_TableTest : public TempDirTest {
protected:
    std::string m_path;
    std::unique_ptr<TDbfHandle> m_h;

    // Writes date the header 15 March 2024.
    static constexpr char kWriteDate[] = "\x7C\x03\x0F";

    // Writes t.dbf from the spec and opens it with Today pinned, so every write stamps kWriteDate;
    // by default the table is writable and held exclusively.
    Result create(const TableSpec& t, bool readOnly = false, bool exclusive = true) {
        m_path = write("t.dbf", BuildDbf(t));
        OpenOptions o;
        o.Today = [] { return *MakeDate(2024, 3, 15); };
        return DbfOpenTable(m_path, readOnly, exclusive, m_h, &o);
    }
    // Builds a record for this table's layout: InitRecord blanks the buffer, then field 1 gets the
    // id and field 2 the name. EXPECT is used because a function that returns a value cannot use
    // ASSERT.
    std::vector<char> record(int id, const std::string& name) {
        std::vector<char> rec(m_h->RecordLength());
        EXPECT_EQ(m_h->InitRecord(rec), Result::Ok);
        EXPECT_EQ(m_h->SetField(1, rec, std::int32_t{id}), Result::Ok);
        EXPECT_EQ(m_h->SetField(2, rec, name), Result::Ok);
        return rec;
    }
    // Lists field 1 of each record the handle visits, read as a double; deleted records are
    // skipped, so a table with record 2 deleted gives {1, 3}.
    std::vector<double> ids() {
        std::vector<double> out;
        m_h->First();
        Value v;
        while (m_h->Next() == Result::Ok) {
            m_h->GetField(1, {}, v);
            out.push_back(std::get<double>(v));
        }
        return out;
    }
};

// Sets a file size limit for the test and restores it afterwards.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored so that a write past the limit fails with an error the library can report
    // instead of ending the process. Only the soft limit is lowered, so the destructor can raise
    // it again.
    explicit FileSizeLimit(rlim_t bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit r = m_old;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    // Limits in force before this object, restored by the destructor.
    rlimit m_old{};
};

TEST_F(dbf_TableTest, OpenFailures) {
    std::unique_ptr<TDbfHandle> h;
    EXPECT_EQ(DbfOpenTable((m_dir / "missing.dbf").string(), true, false, h), Result::CannotOpenFile);
    EXPECT_EQ(h, nullptr);
    std::string bad = BuildDbf(SmallTable(1));
    // Changing the first header byte is enough to make the file unreadable as a table.
    bad[0] = 0x31;
    EXPECT_EQ(DbfOpenTable(write("bad.dbf", bad), true, false, h), Result::InvalidDatabaseFile);
    ASSERT_EQ(create(SmallTable(1)), Result::Ok);
    // A unique_ptr that already holds a table is refused, and the open table in it is kept.
    EXPECT_EQ(DbfOpenTable(m_path, true, false, m_h), Result::InvalidHandle);  // variable already holds a table
    EXPECT_NE(m_h, nullptr);
}

TEST_F(dbf_TableTest, ExclusiveOpenKeepsOtherHandlesOut) {
    m_path = write("t.dbf", BuildDbf(SmallTable(1)));
    struct Case {
        bool firstExclusive, secondExclusive;
        Result second;
    };
    // Exclusive access on either side shuts the second open out; only two shared opens succeed.
    // The second open is read-only, so read-only access does not get round the lock.
    const Case cases[] = {{true, false, Result::CannotOpenFile},
                          {true, true, Result::CannotOpenFile},
                          {false, true, Result::CannotOpenFile},
                          {false, false, Result::Ok}};
    for (const Case& c : cases) {
        std::unique_ptr<TDbfHandle> a, b;
        ASSERT_EQ(DbfOpenTable(m_path, false, c.firstExclusive, a), Result::Ok);
        EXPECT_EQ(DbfOpenTable(m_path, true, c.secondExclusive, b), c.second);
        // Closing a releases its lock before the next case; b is released when it goes out of
        // scope at the end of the iteration.
        ASSERT_EQ(DbfCloseTable(a), Result::Ok);
        EXPECT_EQ(a, nullptr);
    }
    std::unique_ptr<TDbfHandle> again;
    EXPECT_EQ(DbfOpenTable(m_path, false, true, again), Result::Ok);  // the lock went with the close
}

TEST_F(dbf_TableTest, AppendAfterThreeRecordsWritesMarkerAndCount) {
    TableSpec t;
    // Header 32 bytes plus 32 per field plus the terminator byte: 32 + 2 * 32 + 1 = 97. Record:
    // flag byte plus field widths: 1 + 20 + 29 = 50.
    t.fields = {{"ID", 'N', 20}, {"NAME", 'C', 29}};  // header 97, record 50
    t.records = {"1", "2", "3"};
    // A header date other than kWriteDate, so the check below shows that the append wrote a new
    // date.
    t.date[0] = 101;
    t.date[1] = 2;
    t.date[2] = 3;
    ASSERT_EQ(create(t), Result::Ok);
    ASSERT_EQ(m_h->header().headerLength(), 97);
    ASSERT_EQ(m_h->RecordLength(), 50);
    ASSERT_EQ(m_h->AppendRecord(record(4, "FOUR")), Result::Ok);
    const std::string bytes = ReadAll(m_path);
    // 97 header bytes plus 4 records of 50 bytes plus the marker: 97 + 200 + 1 = 298, with the
    // marker at index 297.
    ASSERT_EQ(bytes.size(), 298u);
    EXPECT_EQ(bytes[297], '\x1A');
    EXPECT_EQ(bytes.substr(1, 3), kWriteDate);  // not the date read at open
    // The count 4 as four little-endian bytes.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x04\0\0\0", 4));
    EXPECT_EQ(m_h->RecNo(), 4);
    Value v;
    ASSERT_EQ(m_h->GetField(2, {}, v), Result::Ok);  // the new record is current
    EXPECT_EQ(v, Value(std::string("FOUR")));
}

TEST_F(dbf_TableTest, AppendToEmptyTable) {
    ASSERT_EQ(create(SmallTable(0)), Result::Ok);
    const auto rec = record(7, "SEVEN");
    ASSERT_EQ(DbfAppendRecord(m_h.get(), rec), Result::Ok);
    const std::string bytes = ReadAll(m_path);
    const std::size_t hl = m_h->header().headerLength();
    // Header, the one record, and the marker, with nothing left between them.
    ASSERT_EQ(bytes.size(), hl + rec.size() + 1);
    EXPECT_EQ(bytes.substr(hl, rec.size()), std::string(rec.begin(), rec.end()));
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 1);
    EXPECT_EQ(ids(), std::vector<double>{7});
}

TEST_F(dbf_TableTest, AppendReportsWritesThatFail) {
    ASSERT_EQ(create(SmallTable(2)), Result::Ok);
    const auto rec = record(3, "THREE");
    // The file length without the 0x1A marker, which is where the appended record starts.
    const std::size_t size = ReadAll(m_path).size() - 1;  // without the marker
    {
        // One byte short of the record, so the record cannot be written and the count stays at 2.
        FileSizeLimit limit(size + rec.size() - 1);  // the record itself cannot be written
        EXPECT_EQ(m_h->AppendRecord(rec), Result::CannotWriteFile);
    }
    EXPECT_EQ(m_h->RecordCount(), 2u);
    EXPECT_EQ(ids(), (std::vector<double>{1, 2}));
    {
        // Room for the whole record but not the marker after it; the call fails, yet the record
        // and the new count are already written.
        FileSizeLimit limit(size + rec.size());  // the record fits, the marker does not
        EXPECT_EQ(m_h->AppendRecord(rec), Result::CannotWriteFile);
    }
    EXPECT_EQ(m_h->RecordCount(), 3u);  // the record and the header were written
    // Releases the exclusive handle so the file can be opened again and read back from disk.
    m_h.reset();
    ASSERT_EQ(DbfOpenTable(m_path, true, false, m_h), Result::Ok);
    EXPECT_EQ(ids(), (std::vector<double>{1, 2, 3}));
}

TEST_F(dbf_TableTest, WritesOnReadOnlyTableRefusedAndNothingChanges) {
    // Read-only and exclusive, so no other handle can change the file during the test.
    ASSERT_EQ(create(SmallTable(3), true, true), Result::Ok);
    const std::string before = ReadAll(m_path);
    std::vector<char> rec(m_h->RecordLength(), ' ');
    // Makes record 1 current, so update and delete are refused for being read-only and not for
    // lacking a current record.
    ASSERT_EQ(m_h->Next(), Result::Ok);
    const std::pair<const char*, std::function<Result()>> calls[] = {
        {"append", [&] { return m_h->AppendRecord(rec); }},
        {"update", [&] { return m_h->UpdateRecord(rec); }},
        {"delete", [&] { return m_h->DeleteRecord(); }},
        {"pack", [&] { return m_h->PackTable(); }},
        {"empty", [&] { return m_h->EmptyTable(); }},
    };
    for (const auto& [what, call] : calls) EXPECT_EQ(call(), Result::TableIsReadOnly) << what;
    // A refused call must not touch any byte of the file.
    EXPECT_EQ(ReadAll(m_path), before);
}

TEST_F(dbf_TableTest, UpdateRewritesCurrentRecordAndCache) {
    ASSERT_EQ(create(SmallTable(3)), Result::Ok);
    std::vector<char> rec(m_h->RecordLength());
    ASSERT_EQ(m_h->Next(), Result::Ok);
    // The second Next moves to record 2 and copies its bytes into rec, so the update starts from
    // the stored record.
    ASSERT_EQ(m_h->Next(rec), Result::Ok);
    ASSERT_EQ(m_h->SetField(2, rec, std::string("CHANGED")), Result::Ok);
    ASSERT_EQ(m_h->UpdateRecord(rec), Result::Ok);
    Value v;
    // Reading back through the handle gives the new name, so its cached copy of the record was
    // updated as well as the file.
    ASSERT_EQ(m_h->GetField(2, {}, v), Result::Ok);
    EXPECT_EQ(v, Value(std::string("CHANGED")));
    const std::string bytes = ReadAll(m_path);
    EXPECT_EQ(bytes.substr(m_h->header().recordOffset(2), rec.size()), std::string(rec.begin(), rec.end()));
    EXPECT_EQ(bytes.substr(1, 3), kWriteDate);
}

TEST_F(dbf_TableTest, DeleteChangesOnlyTheFlagByteAndTheDate) {
    ASSERT_EQ(create(SmallTable(3)), Result::Ok);
    std::string before = ReadAll(m_path);
    // The expected file differs from the original in the date bytes, which the delete rewrites to
    // kWriteDate.
    before.replace(1, 3, kWriteDate);
    ASSERT_EQ(m_h->Next(), Result::Ok);
    ASSERT_EQ(m_h->Next(), Result::Ok);
    ASSERT_EQ(DbfDeleteRecord(m_h.get()), Result::Ok);
    std::string expected = before;
    // Deleting writes '*' into the flag byte at the start of record 2 and changes nothing else.
    expected[static_cast<std::size_t>(m_h->header().recordOffset(2))] = '*';
    EXPECT_EQ(ReadAll(m_path), expected);
    EXPECT_EQ(ids(), (std::vector<double>{1, 3}));
    m_h->SetRecNo(2);
    // SetRecNo can still reach the deleted record, and GetCurrent reports it as deleted.
    EXPECT_EQ(m_h->GetCurrent(), Result::DeletedRecord);  // the cache saw the flag too
    ASSERT_EQ(m_h->UndeleteRecord(), Result::Ok);
    // Undeleting writes the flag back, so the file returns to its state after the first dated
    // write.
    EXPECT_EQ(ReadAll(m_path), before);
}

TEST_F(dbf_TableTest, UpdateAndDeleteOutsideTheRecordsAreRefused) {
    ASSERT_EQ(create(SmallTable(2)), Result::Ok);
    const std::string before = ReadAll(m_path);
    std::vector<char> rec(m_h->RecordLength(), 'X');
    // 0 is before the first record and 3 is past the last of two; -1 and 100 are out of range too.
    // Each one is refused for both calls.
    for (std::int64_t n : {0, 3, -1, 100}) {
        m_h->SetRecNo(n);
        EXPECT_EQ(m_h->UpdateRecord(rec), Result::NotACurrentRecord) << n;
        EXPECT_EQ(m_h->DeleteRecord(), Result::NotACurrentRecord) << n;
    }
    EXPECT_EQ(ReadAll(m_path), before);
}

TEST_F(dbf_TableTest, PackKeepsLiveRecordsInOrder) {
    TableSpec t = SmallTable(5);
    // Records 2 and 4 are deleted, so packing leaves 1, 3 and 5.
    t.deleted = {false, true, false, true, false};
    ASSERT_EQ(create(t), Result::Ok);
    ASSERT_EQ(m_h->Next(), Result::Ok);
    ASSERT_EQ(DbfPackTable(m_h.get()), Result::Ok);
    EXPECT_EQ(m_h->RecordCount(), 3u);
    // After packing there is no current record and the cache is empty; the old positions no longer
    // fit the new file.
    EXPECT_EQ(m_h->RecNo(), 0);
    EXPECT_EQ(m_h->cacheCount(), 0);
    const std::string bytes = ReadAll(m_path);
    // Header, three records and the marker.
    EXPECT_EQ(bytes.size(), m_h->header().headerLength() + 3u * m_h->RecordLength() + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(bytes.substr(1, 3), kWriteDate);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 3);
    EXPECT_EQ(ids(), (std::vector<double>{1, 3, 5}));
    // The handle keeps working on the packed file, and still holds it exclusively.
    ASSERT_EQ(m_h->AppendRecord(record(6, "SIX")), Result::Ok);
    EXPECT_EQ(ids(), (std::vector<double>{1, 3, 5, 6}));
    std::unique_ptr<TDbfHandle> other;
    // The packed file is still held exclusively, so a shared open is refused.
    EXPECT_EQ(DbfOpenTable(m_path, true, false, other), Result::CannotOpenFile);
    m_h.reset();
    ASSERT_EQ(DbfOpenTable(m_path, true, false, m_h), Result::Ok);
    EXPECT_EQ(ids(), (std::vector<double>{1, 3, 5, 6}));
}

TEST_F(dbf_TableTest, PackTakesOnlyCountedRecords) {
    TableSpec t = SmallTable(3);
    std::string bytes = BuildDbf(t);
    bytes.pop_back();                                  // no marker
    // A space flag and 23 bytes placed after the counted records with no change to the count;
    // packing copies only the three records the header counts.
    bytes += " " + std::string(23, 'Z') + "\x1A";      // an uncounted record after the last one
    m_path = write("t.dbf", bytes);
    ASSERT_EQ(DbfOpenTable(m_path, false, true, m_h), Result::Ok);
    ASSERT_EQ(m_h->PackTable(), Result::Ok);
    EXPECT_EQ(m_h->RecordCount(), 3u);
    EXPECT_EQ(ReadAll(m_path).size(), m_h->header().headerLength() + 3u * m_h->RecordLength() + 1);
}

TEST_F(dbf_TableTest, PackNeedsExclusiveAndLeavesTheTableWhenItFails) {
    TableSpec t = SmallTable(50);
    t.deleted.assign(50, false);
    t.deleted[0] = true;
    ASSERT_EQ(create(t, false, false), Result::Ok);
    const std::string before = ReadAll(m_path);
    // Pack and empty both need exclusive access; on a shared handle they report TableIsBusy and
    // the file stays as it was.
    EXPECT_EQ(m_h->PackTable(), Result::TableIsBusy);
    EXPECT_EQ(m_h->EmptyTable(), Result::TableIsBusy);
    EXPECT_EQ(ReadAll(m_path), before);
    m_h.reset();
    ASSERT_EQ(DbfOpenTable(m_path, false, true, m_h), Result::Ok);
    {
        // Half the old size is too small for the 49 live records, so writing the packed copy
        // fails.
        FileSizeLimit limit(before.size() / 2);  // the new file cannot be written in full
        EXPECT_EQ(m_h->PackTable(), Result::CannotWriteFile);
    }
    EXPECT_EQ(ReadAll(m_path), before);
    EXPECT_EQ(m_h->RecordCount(), 50u);
    // The record count in the header is still 50, and the 49 visible ids show that only record 1
    // stays hidden.
    EXPECT_EQ(ids().size(), 49u);
    std::size_t files = 0;
    // m_dir holds only t.dbf, so any second regular file would be a partly written copy left by
    // the failed pack.
    for (const auto& e : std::filesystem::directory_iterator(m_dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);  // no half-written file left behind
}

TEST_F(dbf_TableTest, EmptyLeavesTheHeaderOnly) {
    ASSERT_EQ(create(SmallTable(4)), Result::Ok);
    ASSERT_EQ(m_h->Next(), Result::Ok);
    ASSERT_EQ(DbfEmptyTable(m_h.get()), Result::Ok);
    const std::string bytes = ReadAll(m_path);
    // Only the header and the marker remain.
    EXPECT_EQ(bytes.size(), m_h->header().headerLength() + 1u);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(bytes.substr(1, 3), kWriteDate);
    // The count bytes are all zero.
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
    EXPECT_EQ(m_h->RecNo(), 0);
    // With no records, the first Next already reaches the end.
    EXPECT_EQ(m_h->Next(), Result::EndOfFile);
}

TEST_F(dbf_TableTest, InitRecordBlanksAndAutoincOne) {
    TableSpec t;
    t.fields = {{"A", 'C', 3}, {"N", '+', 4}};
    ASSERT_EQ(create(t), Result::Ok);
    // The 'x' filler shows that InitRecord writes every byte of the buffer, the flag byte
    // included.
    std::vector<char> rec(m_h->RecordLength(), 'x');
    ASSERT_EQ(m_h->InitRecord(rec), Result::Ok);
    // Flag byte and the 3-byte C field become spaces; the 4 bytes of the '+' field get the fixed
    // start value shown.
    EXPECT_EQ(std::string(rec.begin(), rec.end()), std::string("    \x80\x00\x00\x01", 8));
}

// ---------------------------------------------------------------- Locate

class dbf_LocateTest : public dbf_TableTest {
protected:
    void SetUp() override {
        dbf_TableTest::SetUp();
        TableSpec t;
        // The widths add up to 5 + 2 + 12 + 8 + 8 + 1 + 4 = 40, so each record string below holds
        // exactly the field data, and the flag byte is not part of it.
        t.fields = {{"ID", 'N', 5}, {"MESIC", 'N', 2}, {"JMENO", 'C', 12}, {"KC", 'N', 8, 2}, {"DATUM", 'D', 8},
                    {"ZRUSEN", 'L', 1}, {"CISLO", 'I', 4}};
        t.records = {
            std::string("    5 9Novak          12.5020190901T\x80\0\0\x07", 40),
            std::string("    5 1O'Brien         2.5020190902F\x80\0\0\x08", 40),
            std::string("    6 9NOVAKOVA       -1.0020190903 \x80\0\0\x09", 40),
            std::string("    8 9\xBC" "ubo\xA3          -1.0020190903 \x80\0\0\x0A", 40),
        };
        t.deleted = {false, false, false, false};
        ASSERT_EQ(create(t), Result::Ok);
    }
    // Gives the record number on success and the result code negated on failure, so one number in
    // each case table covers both outcomes.
    std::int64_t found(std::string_view keys, const std::vector<Value>& values, LocateOptions o = {}) {
        const Result r = m_h->Locate(keys, values, o);
        return r == Result::Ok ? m_h->RecNo() : -static_cast<int>(r);
    }
};

TEST_F(dbf_LocateTest, ExpressionText) {
    struct Case {
        const char* keys;
        std::vector<Value> values;
        bool single;
        Result result;
        const char* expression;
    };
    const Case cases[] = {
        {"ID;MESIC", {std::int32_t{5}, std::int32_t{9}}, false, Result::Ok, "(FIELD('ID')=5)AND(FIELD('MESIC')=9)"},
        {" ID ; MESIC ", {5.0, 9.0}, false, Result::Ok, "(FIELD('ID')=5)AND(FIELD('MESIC')=9)"},
        {"KC", {2.5}, false, Result::Ok, "(FIELD('KC')=2.5)"},
        {"KC", {Decimal{250, 2}}, false, Result::Ok, "(FIELD('KC')=2.50)"},
        {"DATUM", {*MakeDate(2019, 9, 1)}, false, Result::Ok, "(FIELD('DATUM')='01.09.2019')"},
        {"JMENO", {std::string("O'Brien")}, false, Result::Ok, "(FIELD('JMENO')='O''Brien')"},
        {"ZRUSEN", {true}, false, Result::Ok, "(FIELD('ZRUSEN')=True)"},
        {"ID;MESIC", {std::int32_t{5}}, true, Result::InvalidParameter, ""},
        {"ID;MESIC", {std::int32_t{5}}, false, Result::InvalidParameter, ""},
        {"ID;NOSUCH", {std::int32_t{5}, std::int32_t{9}}, false, Result::FieldNotFound, ""},
        {"", {std::int32_t{5}}, false, Result::InvalidParameter, ""},
        {"ID", {std::string("5)OR(1=1")}, false, Result::InvalidParameter, ""},
    };
    for (const Case& c : cases) {
        std::string e;
        EXPECT_EQ(m_h->LocateExpression(c.keys, c.values, c.single, e), c.result) << c.keys;
        if (c.result == Result::Ok) {
            EXPECT_EQ(e, c.expression) << c.keys;
        }
    }
}

TEST_F(dbf_LocateTest, FindsTheFirstMatchingRecord) {
    struct Case {
        const char* keys;
        std::vector<Value> values;
        LocateOptions options;
        std::int64_t recNo;  // negative: the result code
    };
    // The two LocateOptions flags, as these cases show: the first makes text compare without case
    // ("novak" finds Novak), the second lets '*' match any rest of the text ("NOVAK*" finds
    // NOVAKOVA). With only the first set, '*' is an ordinary character.
    const Case cases[] = {
        {"ID;MESIC", {std::int32_t{5}, std::int32_t{9}}, {}, 1},
        {"id;mesic", {5.0, 1.0}, {}, 2},
        {"ID;MESIC", {std::string("6"), std::string("9")}, {}, 3},
        {"KC", {2.5}, {}, 2},
        {"KC", {Decimal{-100, 2}}, {}, 3},
        {"KC", {12.499999}, {}, -15},
        {"JMENO", {std::string("O'Brien")}, {}, 2},
        {"JMENO", {std::string("novak")}, {}, -15},
        {"JMENO", {std::string("novak")}, {true, false}, 1},
        {"JMENO", {std::string("NOVAK*")}, {}, -15},
        {"JMENO", {std::string("NOVAK*")}, {false, true}, 3},
        {"JMENO", {std::string("nov*")}, {true, true}, 1},
        {"JMENO", {std::string("\xBE" "ubo\xB3")}, {true, false}, 4},   // ľ/Ľ and ł/Ł by locale
        {"JMENO", {std::string("\xBE" "ubo*")}, {true, true}, -15},       // the wildcard's own table
        {"JMENO", {std::string("\xBC" "ubo*")}, {true, true}, 4},
        {"DATUM", {*MakeDate(2019, 9, 3)}, {}, 3},
        {"ZRUSEN", {false}, {}, 2},
        {"CISLO", {std::int32_t{9}}, {}, 3},
        {"ID", {std::int32_t{7}}, {}, -15},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(found(cases[i].keys, cases[i].values, cases[i].options), cases[i].recNo) << "case " << i;
}

TEST_F(dbf_LocateTest, NotFoundKeepsTheCurrentRecordAndSkipsDeleted) {
    // Record 2 is current before the searches.
    ASSERT_EQ(m_h->Next(), Result::Ok);
    ASSERT_EQ(m_h->Next(), Result::Ok);
    EXPECT_EQ(DbfLocate(m_h.get(), "ID", Value(std::int32_t{99})), Result::RecordNotFound);
    // A search that finds nothing leaves the current record where it was.
    EXPECT_EQ(m_h->RecNo(), 2);
    EXPECT_EQ(DbfLocate(m_h.get(), "ID;MESIC", Value(std::int32_t{5})), Result::InvalidParameter);
    ASSERT_EQ(m_h->DeleteRecord(), Result::Ok);
    // Once record 2 is deleted, Locate skips it until deleted records are shown.
    EXPECT_EQ(found("JMENO", {std::string("O'Brien")}), -15);
    m_h->SetShowDeleted(true);
    EXPECT_EQ(found("JMENO", {std::string("O'Brien")}), 2);
}

// The number's text has a "." whatever the locale says.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(dbf_LocateTest, FloatKeyWrittenWithPointUnderCommaLocale) {
    // The C++ global locale and the C numeric locale are both switched; the Czech locale may not
    // be installed, so its absence does not fail the test.
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const bool czech = std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") != nullptr;
    std::string e;
    EXPECT_EQ(m_h->LocateExpression("KC", std::vector<Value>{2.5}, false, e), Result::Ok);
    EXPECT_EQ(e, "(FIELD('KC')=2.5)");
    std::vector<char> rec(m_h->RecordLength());
    ASSERT_EQ(m_h->InitRecord(rec), Result::Ok);
    ASSERT_EQ(m_h->SetField(4, rec, 3.5), Result::Ok);
    // KC starts after the flag byte and the ID, MESIC and JMENO fields: 1 + 5 + 2 + 12 = 20, and
    // its 8 bytes with 2 decimals hold "    3.50".
    EXPECT_EQ(std::string(rec.data() + 1 + 5 + 2 + 12, 8), "    3.50");
    // Both locales are put back so later tests format numbers as before.
    if (czech) std::setlocale(LC_NUMERIC, "C");
    std::locale::global(old);
}

// ---------------------------------------------------------------- flat calls without a table

TEST(dbf_FlatCalls, EveryCallWithoutTableGivesInvalidHandle) {
    // Each flat call gets a null pointer or an empty unique_ptr and must refuse it without
    // touching the other arguments.
    TDbfHandle* none = nullptr;
    std::vector<char> rec(8);
    std::int64_t n = 0;
    std::uint32_t count = 0;
    Value v;
    std::unique_ptr<TDbfHandle> empty;
    const std::pair<const char*, std::function<Result()>> calls[] = {
        {"close", [&] { return DbfCloseTable(empty); }},
        {"pack", [&] { return DbfPackTable(none); }},
        {"empty", [&] { return DbfEmptyTable(none); }},
        {"first", [&] { return DbfFirst(none); }},
        {"last", [&] { return DbfLast(none); }},
        {"next", [&] { return DbfNext(none); }},
        {"prior", [&] { return DbfPrior(none); }},
        {"current", [&] { return DbfGetCurrent(none); }},
        {"get recno", [&] { return DbfGetRecNo(none, n); }},
        {"set recno", [&] { return DbfSetRecNo(none, 1); }},
        {"clear filter", [&] { return DbfClearFilter(none); }},
        {"init", [&] { return DbfInitRecord(none, rec); }},
        {"append", [&] { return DbfAppendRecord(none, rec); }},
        {"insert", [&] { return DbfInsertRecord(none, rec); }},
        {"update", [&] { return DbfUpdateRecord(none, rec); }},
        {"delete", [&] { return DbfDeleteRecord(none); }},
        {"count", [&] { return DbfRecordCount(none, count); }},
        {"locate", [&] { return DbfLocate(none, "ID", Value(std::int32_t{1})); }},
        {"get field", [&] { return DbfGetField(none, 1, {}, v); }},
        {"set field", [&] { return DbfSetField(none, 1, rec, v); }},
    };
    for (const auto& [what, call] : calls) EXPECT_EQ(call(), Result::InvalidHandle) << what;
    // RecordLength returns a length and not a Result, so with no table it gives 0.
    EXPECT_EQ(DbfRecordLength(none), 0);
}

}  // namespace

// Cursor moves, record cache and result codes.
#include "dbf/api.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace dbf;
using namespace dbftest;

namespace {

class dbf_CursorTest : public TempDirTest {
protected:
    // Opens a fresh table built from t with the given cache size and deleted-record setting.
    std::unique_ptr<TDbfHandle> open(const TableSpec& t, int bufferRecords = 10, bool showDeleted = false) {
        OpenOptions o;
        o.BufferRecords = bufferRecords;
        o.ShowDeleted = showDeleted;
        std::unique_ptr<TDbfHandle> h;
        EXPECT_EQ(DbfOpenTable(write("t.dbf", BuildDbf(t)), true, false, h, &o), Result::Ok);
        return h;
    }
};

// A filter that rejects records by number, read through the handle's RecNo as the cursor moves.
class RejectRecords : public RecordFilter {
public:
    explicit RejectRecords(std::vector<std::int64_t> numbers) : m_numbers(std::move(numbers)) {}
    bool Accepts(const TDbfHandle& t) override {
        return std::find(m_numbers.begin(), m_numbers.end(), t.RecNo()) == m_numbers.end();
    }

private:
    std::vector<std::int64_t> m_numbers;
};

// Three forward reads fill rec with records 1..3, whose first field is the record number. The
// fourth Next runs off the end and leaves RecNo at 4, one past the last, where further Next calls
// keep it. Prior from there returns record 3.
TEST_F(dbf_CursorTest, ForwardRunsOffTheEndAndPriorComesBack) {
    auto h = open(SmallTable(3));
    ASSERT_EQ(h->First(), Result::Ok);
    std::vector<char> rec(h->RecordLength());
    RecordInfo info;
    for (std::uint32_t n = 1; n <= 3; ++n) {
        ASSERT_EQ(h->Next(rec, &info), Result::Ok);
        EXPECT_EQ(info.recNo, n);
        Value id;
        ASSERT_EQ(h->GetField(1, rec, id), Result::Ok);
        EXPECT_EQ(id, Value(double(n)));
    }
    EXPECT_EQ(h->Next(rec, &info), Result::EndOfFile);
    EXPECT_EQ(h->RecNo(), 4);
    EXPECT_EQ(h->Next(), Result::EndOfFile);
    EXPECT_EQ(h->RecNo(), 4);
    ASSERT_EQ(h->Prior(rec, &info), Result::Ok);
    EXPECT_EQ(info.recNo, 3u);
}

TEST_F(dbf_CursorTest, PriorFromFirstGivesBeginAndNextGivesFirst) {
    auto h = open(SmallTable(3));
    ASSERT_EQ(h->Next(), Result::Ok);
    // Prior from record 1 reaches the start and sets RecNo to 0, and Next from there reads record
    // 1 again.
    EXPECT_EQ(h->Prior(), Result::BeginOfFile);
    EXPECT_EQ(h->RecNo(), 0);
    ASSERT_EQ(h->Next(), Result::Ok);
    EXPECT_EQ(h->RecNo(), 1);
    // Last and First place the cursor past an end, at 4 and 0, without reading a record, so
    // GetCurrent there reports the end or the start.
    ASSERT_EQ(h->Last(), Result::Ok);
    EXPECT_EQ(h->RecNo(), 4);
    EXPECT_EQ(h->GetCurrent(), Result::EndOfFile);
    ASSERT_EQ(h->First(), Result::Ok);
    EXPECT_EQ(h->GetCurrent(), Result::BeginOfFile);
    // Record numbers set outside the records: moves come back to them.
    h->SetRecNo(-7);
    // Next from -7 reads record 1, and Prior from 2^40 reads record 3, the last.
    ASSERT_EQ(h->Next(), Result::Ok);
    EXPECT_EQ(h->RecNo(), 1);
    h->SetRecNo(INT64_C(1) << 40);
    ASSERT_EQ(h->Prior(), Result::Ok);
    EXPECT_EQ(h->RecNo(), 3);
}

TEST_F(dbf_CursorTest, DeletedRecordsSkippedUnlessShown) {
    TableSpec t = SmallTable(3);
    t.deleted = {false, true, false};
    // Record 2 is deleted. When hidden, the second Next skips to record 3. When shown, it returns
    // record 2 flagged deleted with kStatusDeleted.
    for (bool show : {false, true}) {
        auto h = open(t, 10, show);
        RecordInfo info;
        ASSERT_EQ(h->Next(), Result::Ok);
        ASSERT_EQ(h->Next({}, &info), Result::Ok);
        EXPECT_EQ(info.recNo, show ? 2u : 3u);
        EXPECT_EQ(info.deleted, show);
        EXPECT_EQ(info.status, show ? TDbfHandle::kStatusDeleted : TDbfHandle::kStatusLive);
    }
}

TEST_F(dbf_CursorTest, OnlyAnAsteriskMarksARecordDeleted) {
    std::string bytes = BuildDbf(SmallTable(4));
    // Records start after the 32-byte header, three 32-byte field descriptors and a terminator
    // byte. Each record is 24 bytes with its deletion flag first, and only '*' marks it deleted,
    // not '\0', 'X' or ' '.
    const std::size_t first = 32 + 3 * 32 + 1, length = 24;
    const char flags[] = {'*', '\0', 'X', ' '};
    for (std::size_t i = 0; i < 4; ++i) bytes[first + i * length] = flags[i];
    std::unique_ptr<TDbfHandle> h;
    ASSERT_EQ(DbfOpenTable(write("t.dbf", bytes), true, false, h), Result::Ok);
    h->SetShowDeleted(true);
    std::vector<bool> deleted;
    RecordInfo info;
    while (h->Next({}, &info) == Result::Ok) deleted.push_back(info.deleted);
    EXPECT_EQ(deleted, (std::vector<bool>{true, false, false, false}));
}

TEST_F(dbf_CursorTest, GetCurrentOnDeletedOrRejectedRecord) {
    TableSpec t = SmallTable(3);
    t.deleted = {false, true, false};
    auto h = open(t);
    // With record 2 deleted and hidden, GetCurrent returns DeletedRecord yet still fills info.
    // With deleted records shown, it is Ok. When a filter rejects the record, or the cursor is
    // beyond the table, it is EndOfFile.
    h->SetRecNo(2);
    RecordInfo info;
    EXPECT_EQ(h->GetCurrent({}, &info), Result::DeletedRecord);
    EXPECT_TRUE(info.deleted);
    h->SetShowDeleted(true);
    EXPECT_EQ(h->GetCurrent(), Result::Ok);
    h->SetFilter(std::make_unique<RejectRecords>(std::vector<std::int64_t>{2}));
    EXPECT_EQ(h->GetCurrent(), Result::EndOfFile);
    h->SetRecNo(99);
    EXPECT_EQ(h->GetCurrent(), Result::EndOfFile);
    EXPECT_STREQ(ResultMessage(Result::DeletedRecord), "The cursor is positioned on a record that has been deleted");
}

// With records 1, 3 and 5 rejected, forward reads see 2 and 4, and backward reads see 4 and 2.
// Once the filter is cleared, Next from the start reads record 1.
TEST_F(dbf_CursorTest, FilterSkipsRecordsBothWays) {
    auto h = open(SmallTable(5));
    h->SetFilter(std::make_unique<RejectRecords>(std::vector<std::int64_t>{1, 3, 5}));
    std::vector<std::int64_t> seen;
    while (h->Next() == Result::Ok) seen.push_back(h->RecNo());
    EXPECT_EQ(seen, (std::vector<std::int64_t>{2, 4}));
    seen.clear();
    while (h->Prior() == Result::Ok) seen.push_back(h->RecNo());
    EXPECT_EQ(seen, (std::vector<std::int64_t>{4, 2}));
    h->ClearFilter();
    ASSERT_EQ(h->Next(), Result::Ok);
    EXPECT_EQ(h->RecNo(), 1);
}

// With 10 records cached, forward reads load the block starting at the first missed record: 1..10,
// 11..20, then the 5 left from 21. Backward reads load the block ending at the missed record:
// 16..25, 6..15, then 1..10. The last block holds 10 rather than 5 because it never starts before
// record 1.
TEST_F(dbf_CursorTest, CacheFillsInBlocksBothWays) {
    auto h = open(SmallTable(25), 10);
    using Fill = std::pair<std::int64_t, std::int64_t>;
    std::vector<Fill> fills;
    auto note = [&] {
        // Notes a fill only when the cache window differs from the last one noted.
        const Fill f{h->cacheFirst(), h->cacheCount()};
        if (fills.empty() || fills.back() != f) fills.push_back(f);
    };
    while (h->Next() == Result::Ok) note();
    EXPECT_EQ(fills, (std::vector<Fill>{{1, 10}, {11, 10}, {21, 5}}));
    fills.clear();
    h = open(SmallTable(25), 10);
    ASSERT_EQ(h->Last(), Result::Ok);
    while (h->Prior() == Result::Ok) note();
    EXPECT_EQ(fills, (std::vector<Fill>{{16, 10}, {6, 10}, {1, 10}}));
}

// A size of 0 caches one record, so the second Next reloads the cache at record 2.
TEST_F(dbf_CursorTest, BufferRecordsZeroBehavesAsOne) {
    auto h = open(SmallTable(3), 0);
    ASSERT_EQ(h->Next(), Result::Ok);
    EXPECT_EQ(h->cacheCount(), 1);
    ASSERT_EQ(h->Next(), Result::Ok);
    EXPECT_EQ(h->cacheFirst(), 2);
}

TEST_F(dbf_CursorTest, FieldReadsWithoutBufferUseTheCurrentRecord) {
    auto h = open(SmallTable(3));
    Value v;
    // Without a buffer, GetField reads the current record, and there is none before the first
    // move. Fields are numbered 1..3 here, and a buffer shorter than RecordLength is refused.
    EXPECT_EQ(h->GetField(2, {}, v), Result::NotACurrentRecord);
    ASSERT_EQ(h->Next(), Result::Ok);
    ASSERT_EQ(h->Next(), Result::Ok);
    ASSERT_EQ(h->GetField(2, {}, v), Result::Ok);
    EXPECT_EQ(v, Value(std::string("REC2")));
    EXPECT_EQ(h->GetField(0, {}, v), Result::InvalidParameter);
    EXPECT_EQ(h->GetField(4, {}, v), Result::InvalidParameter);
    std::vector<char> small(3);
    EXPECT_EQ(h->Next(small), Result::InvalidParameter);
}

// The header counts more records than the file holds: only the whole records held are walked,
// the same ones both ways.
TEST_F(dbf_CursorTest, TruncatedFileEndsTheWalk) {
    std::string bytes = BuildDbf(SmallTable(10));
    // Removes the end-of-file byte, seven whole 24-byte records and 5 bytes of the third record,
    // leaving 2 whole records and 19 bytes of the third.
    bytes.resize(bytes.size() - 1 - 7 * 24 - 5);  // 2 whole records and a piece of the third
    std::unique_ptr<TDbfHandle> h;
    ASSERT_EQ(DbfOpenTable(write("t.dbf", bytes), true, false, h), Result::Ok);
    int seen = 0;
    Result r;
    while ((r = h->Next()) == Result::Ok) ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(r, Result::EndOfFile);
    // RecordCount reports the 2 whole records rather than the header's 10. Walking back from the
    // end sees records 2 and 1 before the start.
    EXPECT_EQ(h->RecordCount(), 2u);
    ASSERT_EQ(h->Last(), Result::Ok);
    ASSERT_EQ(h->Prior(), Result::Ok);
    EXPECT_EQ(h->RecNo(), 2);
    ASSERT_EQ(h->Prior(), Result::Ok);
    EXPECT_EQ(h->Prior(), Result::BeginOfFile);
}

// Codes 1..61 each have a message, and 0 and 62 have empty ones. DbfCheck passes Ok silently and
// throws EDatabaseError for TableIsBusy, carrying both its message and its code.
TEST(dbf_Result, SixtyOneMessages) {
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {{0, ""},
                          {1, "Access denied"},
                          {2, "Cannot open file"},
                          {15, "Record not found"},
                          {24, "Table is busy"},
                          {29, "Begin of file"},
                          {30, "End of file"},
                          {42, "Invalid handle"},
                          {45, "Invalid parameter"},
                          {50, "Invalid database checksum or invalid crypt algorithm"},
                          {61, "Unexpected identifier"},
                          {62, ""}};
    for (const Case& c : cases) EXPECT_STREQ(ResultMessage(static_cast<Result>(c.code)), c.message) << c.code;
    for (int i = 1; i <= 61; ++i) EXPECT_STRNE(ResultMessage(static_cast<Result>(i)), "") << i;
    EXPECT_NO_THROW(DbfCheck(Result::Ok));
    try {
        DbfCheck(Result::TableIsBusy);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Table is busy");
        EXPECT_EQ(e.code(), Result::TableIsBusy);
    }
}

}  // namespace

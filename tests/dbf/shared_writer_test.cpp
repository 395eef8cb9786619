// A table held shared while another program appends to it: our updates keep its records.
#include "dbf/api.h"
#include "dbf/dataset.h"
#include "dbf_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dbf;
using namespace dbftest;

namespace {

// Reads the record count stored little-endian in header bytes 4 to 7 of the raw file, so the test
// checks what reached disk and not what a handle holds in memory.
std::uint32_t countInFile(const std::string& bytes) {
    std::uint32_t n = 0;
    std::memcpy(&n, bytes.data() + 4, 4);  // little-endian on every machine we build for
    return n;
}

class dbf_SharedWriterTest : public TempDirTest {
protected:
    // The other program's append of records 4 and 5.
    enum class Writer { SecondHandle, RawFile };

    void appendElsewhere(Writer how) {
        if (how == Writer::SecondHandle) {
            std::unique_ptr<TDbfHandle> other;
            // The second writable handle can open only because our handle was opened without
            // exclusive access; an exclusive open on either side gives CannotOpenFile.
            ASSERT_EQ(DbfOpenTable(m_path, false, false, other), Result::Ok);
            for (int id : {4, 5}) {
                std::vector<char> rec(other->RecordLength());
                ASSERT_EQ(other->InitRecord(rec), Result::Ok);
                ASSERT_EQ(other->SetField(1, rec, std::int32_t{id}), Result::Ok);
                ASSERT_EQ(other->SetField(2, rec, std::string("OTHER") + std::to_string(id)), Result::Ok);
                ASSERT_EQ(other->AppendRecord(rec), Result::Ok);
            }
            return;
        }
        // Written as a program of its own would: the records at the end, then the count.
        const TableSpec more = SmallTable(5);
        std::string bytes = ReadAll(m_path);
        // Plus one for the flag byte, which the loop below writes as a space before each record's
        // field data.
        const std::size_t length = more.records[0].size() + 1;
        // Cutting the 0x1A marker off lets the two new records follow the third one directly; the
        // marker is added back after them.
        const std::size_t end = bytes.size() - 1;  // over the 0x1A marker
        bytes.resize(end);
        for (int i : {3, 4}) bytes += ' ' + more.records[static_cast<std::size_t>(i)];
        bytes += '\x1A';
        const std::uint32_t count = 5;
        std::memcpy(bytes.data() + 4, &count, 4);
        ASSERT_EQ(bytes.size(), end + 2 * length + 1);
        WriteAll(m_path, bytes);
    }

    // Opens a fresh read-only handle so the names come from the file and not from our handle's
    // cache; EXPECT is used because ASSERT cannot return from a function that returns a value.
    std::vector<std::string> namesInFile() {
        std::unique_ptr<TDbfHandle> fresh;
        EXPECT_EQ(DbfOpenTable(m_path, true, false, fresh), Result::Ok);
        std::vector<std::string> out;
        if (!fresh) return out;
        Value v;
        while (fresh->Next() == Result::Ok) {
            fresh->GetField(2, {}, v);
            out.push_back(std::get<std::string>(v));
        }
        return out;
    }

    std::string m_path;
};

TEST_F(dbf_SharedWriterTest, AnUpdateKeepsTheRecordsAnotherProgramAppended) {
    struct Case {
        const char* what;
        Writer writer;
        bool throughDataset;
    };
    const Case cases[] = {
        {"second handle, our handle updates", Writer::SecondHandle, false},
        {"raw file append, our handle updates", Writer::RawFile, false},
        {"second handle, our dataset posts an edit", Writer::SecondHandle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new three-record table, so one case's edit and append never
        // carry into the next.
        m_path = write("shared.dbf", BuildDbf(SmallTable(3)));
        OpenOptions o;
        // Pins the date that a write puts into header bytes 1 to 3; the handle cases check it
        // below.
        o.Today = [] { return *MakeDate(2024, 3, 15); };

        std::unique_ptr<TDbfHandle> ours;
        TDsDatabase db;
        TDsDbfTable table;
        if (c.throughDataset) {
            db.SetDatabaseName(m_dir.string());
            table.SetDatabase(&db);
            table.SetTableName("shared.dbf");
            table.Open();
            table.First();
            table.Next();
            ASSERT_EQ(table.RecNo(), 2);
        } else {
            // Opened shared and moved to record 2: the first Next goes from before record 1 to
            // record 1.
            ASSERT_EQ(DbfOpenTable(m_path, false, false, ours, &o), Result::Ok);
            ASSERT_EQ(ours->Next(), Result::Ok);
            ASSERT_EQ(ours->Next(), Result::Ok);
        }

        appendElsewhere(c.writer);
        // An ASSERT that fails inside appendElsewhere returns only from that helper, so the test
        // has to stop here itself.
        if (HasFatalFailure()) return;
        const std::string before = ReadAll(m_path);
        ASSERT_EQ(countInFile(before), 5u);

        if (c.throughDataset) {
            table.Edit();
            table.FieldByName("NAME").SetAsString("CHANGED");
            table.Post();
        } else {
            std::vector<char> rec(ours->RecordLength());
            ASSERT_EQ(ours->GetCurrent(rec), Result::Ok);
            ASSERT_EQ(ours->SetField(2, rec, std::string("CHANGED")), Result::Ok);
            ASSERT_EQ(ours->UpdateRecord(rec), Result::Ok);
        }

        const std::string after = ReadAll(m_path);
        // Our handle saw a count of 3 at open; writing that count back would leave records 4 and 5
        // in the file but uncounted.
        EXPECT_EQ(countInFile(after), 5u) << "the other program's records stay counted";
        EXPECT_EQ(namesInFile(), (std::vector<std::string>{"REC1", "CHANGED", "REC3", c.writer == Writer::RawFile ? "REC4" : "OTHER4",
                                                           c.writer == Writer::RawFile ? "REC5" : "OTHER5"}));
        // Only the record and the date bytes changed.
        ASSERT_EQ(after.size(), before.size());
        // Header bytes 1 to 3 hold the date, which the update may rewrite; every other header
        // byte, the count included, must stay as it was.
        for (std::size_t i = 0; i < 32; ++i) {
            if (i < 1 || i > 3) {
                EXPECT_EQ(after[i], before[i]) << "header byte " << i;
            }
        }
        // The dataset path opens without the pinned Today, so its date bytes are not checked.
        if (!c.throughDataset) {
            EXPECT_EQ(after.substr(1, 3), "\x7C\x03\x0F") << "dated by the update";
        }
        table.Close();
    }
}

}  // namespace

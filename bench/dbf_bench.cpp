// DBF engine benchmark over a generated table in the layout of DISKETA.DBF.
//   dbf_bench generate FILE [RECORDS]   writes the table (every record live)
//   dbf_bench mark-deleted FILE         marks every third record deleted (for an outside pack)
//   dbf_bench run FILE                  times the operations on copies of FILE
//   dbf_bench                           all of it on its own 200,000-record table
#include "dbf/api.h"
#include "tests/dbf/dbf_builder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace dbf;
using dbftest::FieldSpec;

namespace {

// Builds the 56-field layout that generate checks for: 25 fields in the list, the seven CENA1 to
// CENA7 fields, then 24 more appended at the end. The record layout follows the order of this
// list.
std::vector<FieldSpec> disketaFields() {
    std::vector<FieldSpec> f = {
        {"ID", 'N', 8},         {"JMENO", 'C', 30},     {"ULICE", 'C', 30},      {"MESTO", 'C', 30},
        {"PSC", 'C', 6},        {"CISLO_ZAKA", 'N', 3}, {"TRIDA", 'C', 3},       {"SKUPINA", 'C', 1},
        {"SAZBA", 'N', 10, 2},  {"PZAL", 'N', 10, 2},   {"JR_ZALOHA", 'N', 10, 2}, {"UCET", 'C', 17},
        {"KOD_BANKY", 'C', 4},  {"SPEC_SYMB", 'C', 10}, {"TYPPLATBY", 'C', 1},   {"MESIC", 'N', 2},
        {"ROK", 'C', 4},        {"VS", 'C', 10},        {"CELKEM", 'N', 4},      {"KCCELKEM", 'N', 10, 2},
        {"ODHLASEK", 'N', 4},   {"KCODHLASEK", 'N', 10, 2}, {"POCET", 'N', 4},   {"KCPOCET", 'N', 10, 2},
        {"KC", 'N', 10, 2},
    };
    for (int i = 1; i <= 7; ++i) f.push_back({"CENA" + std::to_string(i), 'N', 10, 2});
    f.insert(f.end(), {{"ZRUSEN", 'C', 1}, {"SLOVY", 'C', 40}, {"OBJ1", 'N', 8}, {"OBJ2", 'N', 8}, {"OBJ3", 'N', 8},
                       {"VYD1", 'N', 4}, {"VYD2", 'N', 4}, {"VYD3", 'N', 4}, {"KARTA", 'C', 10},
                       {"CASTKA", 'N', 10, 2}, {"DAT_UHRADY", 'D', 8}, {"UHRAZENO", 'N', 10, 2}, {"DNI", 'C', 31},
                       {"DPH", 'N', 5, 2}, {"DNI0", 'N', 3}, {"DNI9", 'N', 3}, {"DNI19", 'N', 3},
                       {"ZAKL0", 'N', 10, 2}, {"ZAKL9", 'N', 10, 2}, {"ZAKL19", 'N', 10, 2}, {"DAN9", 'N', 10, 2},
                       {"DAN19", 'N', 10, 2}, {"DATUM", 'D', 8}, {"JIDLO", 'N', 2}});
    return f;
}

// Gives the VS text for record i as ten zero-padded digits. For example, i=1 gives "9000000001"
// and i=200000 gives "9000200000", so each generated record has its own VS and the last one can be
// found again by run.
std::string vsOf(long i) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%010ld", 9000000000L + i);
    return buf;
}

// Fills a record through the engine's field writes; the table's first record is a template.
void fillRecord(TDbfHandle& h, std::vector<char>& rec, long i) {
    // rec is one buffer reused for every record, so it is initialised each time before the chosen
    // fields are written. The date's day is 1+i%28, which is never above 28, so MakeDate gets a
    // day that exists in any month.
    h.InitRecord(rec);
    // Fields the table lacks are skipped rather than failing, because FieldByName gives null for
    // them.
    const auto set = [&](const char* name, const Value& v) {
        if (const TDbfField* f = h.FieldByName(name)) f->SetData(rec.data(), v, h.CodePage());
    };
    set("ID", std::int32_t(i));
    set("JMENO", std::string("Nov\xE1k Ji\xF8\xED ") + std::to_string(i));
    set("ULICE", std::string("Dlouh\xE1 ") + std::to_string(i % 300));
    set("MESTO", std::string("Praha"));
    set("PSC", std::string("11000"));
    set("TRIDA", std::string("5.A"));
    set("MESIC", std::int32_t(1 + i % 12));
    set("ROK", std::string("2024"));
    set("VS", vsOf(i));
    set("KC", Decimal{(i % 5 == 0) ? 0 : 100 * (i % 2000) + 50, 2});
    set("CENA1", Decimal{3250, 2});
    set("SLOVY", std::string("sto dvacet"));
    set("DATUM", *MakeDate(2024, 1 + i % 12, 1 + i % 28));
}

// Writes a header with no records and an end byte first, then reopens the file through the engine
// and appends count records with ids 1 to count. run's expected answers depend on ids starting at
// 1.
int generate(const std::string& path, long count) {
    const auto fields = disketaFields();
    // The count must stay in step with disketaFields; any other count stops before the file is
    // touched.
    if (fields.size() != 56) {
        std::fprintf(stderr, "layout has %zu fields\n", fields.size());
        return 1;
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << dbftest::BuildHeader(fields, 0) << '\x1A';
    }
    std::unique_ptr<TDbfHandle> h;
    // Opens with the same argument pattern openOrDie uses for exclusive access. A failing append
    // returns 1 and leaves a partly written table.
    if (DbfOpenTable(path, false, true, h) != Result::Ok) return 1;
    std::vector<char> rec(h->RecordLength());
    for (long i = 1; i <= count; ++i) {
        fillRecord(*h, rec, i);
        if (h->AppendRecord(rec) != Result::Ok) return 1;
    }
    return 0;
}

// Deletes records 3, 6, 9 and so on, which is records/3 records. With 10 records, numbers 3, 6 and
// 9 go and 7 remain, which matches run's kept = records - records/3.
int markDeleted(const std::string& path) {
    std::unique_ptr<TDbfHandle> h;
    if (DbfOpenTable(path, false, true, h) != Result::Ok) return 1;
    while (h->Next() == Result::Ok)
        if (h->RecNo() % 3 == 0 && h->DeleteRecord() != Result::Ok) return 1;
    return 0;
}

// One line per case: name key=value ... ms=<t>. A wrong answer is reported and fails the run.
bool failed = false;

// The timing includes whatever the work does, including opening the table. The note the work
// returns is printed before the time.
template <class F>
void timed(const char* name, F&& work) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string note = work();
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-26s %s ms=%.1f\n", name, note.c_str(), ms);
}

// Returns "key=got" even on a mismatch, so the printed line shows the wrong value, and the
// expected value goes to stderr.
std::string check(const char* key, long got, long want) {
    if (got != want) {
        std::fprintf(stderr, "wrong answer: %s=%ld, expected %ld\n", key, got, want);
        failed = true;
    }
    return std::string(key) + "=" + std::to_string(got);
}

// Any open error ends the process with status 1. The second DbfOpenTable argument is the inverse
// of exclusive, and BufferRecords is passed through OpenOptions.
std::unique_ptr<TDbfHandle> openOrDie(const std::string& path, bool exclusive, int bufferRecords = 100) {
    OpenOptions o;
    o.BufferRecords = bufferRecords;
    std::unique_ptr<TDbfHandle> h;
    if (const Result r = DbfOpenTable(path, !exclusive, exclusive, h, &o); r != Result::Ok) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), ResultMessage(r));
        std::exit(1);
    }
    return h;
}

int run(const std::string& path) {
    const std::string work = path + ".work";
    // The handle is only used to read the count and is destroyed at the end of the statement.
    const long records = static_cast<long>(openOrDie(path, false)->RecordCount());
    // fillRecord sets KC to 0 when i%5==0 and to at least 0.50 otherwise, so ids 1..records leave
    // records/5 zero values. For example, 200000 records give 160000 positive values.
    const long positive = records - records / 5;  // every fifth KC is 0
    // The same scan is run with 10- and 100-record buffers so that the effect of BufferRecords
    // shows up side by side.
    for (int buffer : {10, 100}) {
        const std::string name = "scan_3_fields_buffer" + std::to_string(buffer);
        timed(name.c_str(), [&] {
            auto h = openOrDie(path, false, buffer);
            Value v;
            std::size_t bytes = 0;
            long rows = 0;
            while (h->Next() == Result::Ok) {
                for (const char* field : {"JMENO", "KC", "VS"}) {
                    // Looking up the field by name inside the loop is part of the timed work. Only
                    // string values add to bytes, so KC does not count.
                    h->GetField(h->FieldByName(field)->number(), {}, v);
                    if (const auto* s = std::get_if<std::string>(&v)) bytes += s->size();
                }
                ++rows;
            }
            return check("rows", rows, records) + " text_bytes=" + std::to_string(bytes);
        });
    }
    timed("filter_kc>0_by_hand", [&] {
        auto h = openOrDie(path, false);
        const TDbfField* kc = h->FieldByName("KC");
        long n = 0;
        while (h->Next() == Result::Ok) {
            // An empty result from AsDecimal counts as not positive. The bool then adds 0 or 1.
            const auto v = kc->AsDecimal(h->CurrentRecord());
            n += v && v->units > 0;
        }
        return check("rows", n, positive);
    });
    timed("filter_kc>0_expression", [&] {
        auto h = openOrDie(path, false);
        DbfSetFilter(h.get(), "kc>0");
        long n = 0;
        while (h->Next() == Result::Ok) ++n;
        return check("rows", n, positive);
    });
    timed("locate_last_by_vs", [&] {
        auto h = openOrDie(path, false);
        // The last record's VS should be found at record number records. On failure the negated
        // result code is reported, so it cannot match.
        const Result r = h->Locate("VS", Value(vsOf(records)), {});
        return check("found", r == Result::Ok ? static_cast<long>(h->RecNo()) : -static_cast<long>(r), records);
    });
    // Each writing case works on a fresh copy so that the source table stays unchanged for later
    // runs.
    std::filesystem::copy_file(path, work, std::filesystem::copy_options::overwrite_existing);
    timed("append_20000", [&] {
        auto h = openOrDie(work, true);
        std::vector<char> rec(h->RecordLength());
        const long first = static_cast<long>(h->RecordCount()) + 1;
        // Ids continue after the existing count, so appended records get VS values not already in
        // the table.
        for (long i = first; i < first + 20000; ++i) {
            fillRecord(*h, rec, i);
            if (h->AppendRecord(rec) != Result::Ok) return check("appended", i - first, 20000);
        }
        return check("records", static_cast<long>(h->RecordCount()), records + 20000);
    });
    std::filesystem::copy_file(path, work, std::filesystem::copy_options::overwrite_existing);
    // Deleting happens outside the timing, so only the pack itself is measured.
    if (markDeleted(work) != 0) return 1;
    timed("pack_every_third_deleted", [&] {
        auto h = openOrDie(work, true);
        const Result r = h->PackTable();
        const long kept = r == Result::Ok ? static_cast<long>(h->RecordCount()) : -1;
        const long size = static_cast<long>(std::filesystem::file_size(work));
        const long want = records - records / 3;
        // The expected file size is the header, the kept records and one end byte, the same shape
        // that generate writes.
        return check("kept", kept, want) + " " +
               check("bytes", size, static_cast<long>(h->header().headerLength()) + want * h->RecordLength() + 1);
    });
    std::filesystem::remove(work);
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    // RECORDS is read with atol and defaults to 200000.
    if (cmd == "generate" && argc >= 3) return generate(argv[2], argc > 3 ? std::atol(argv[3]) : 200000);
    if (cmd == "mark-deleted" && argc == 3) return markDeleted(argv[2]);
    if (cmd == "run" && argc == 3) return run(argv[2]);
    if (argc == 1) {  // builds its own 200,000-record table in a temporary folder
        std::string dir = (std::filesystem::temp_directory_path() / "dbf_bench_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string itself, so dir then names the folder it
        // created.
        if (!mkdtemp(dir.data())) return 1;
        const std::string table = dir + "/DISKETA.DBF";
        // run is only reached when generate succeeded. The folder is removed in either case.
        const int rc = generate(table, 200000) != 0 ? 1 : run(table);
        std::filesystem::remove_all(dir);
        return rc;
    }
    std::fprintf(stderr, "usage: dbf_bench [generate FILE [RECORDS] | mark-deleted FILE | run FILE]\n");
    // Any other argument pattern prints the usage and returns 2.
    return 2;
}

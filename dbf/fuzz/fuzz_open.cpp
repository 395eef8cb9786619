// libFuzzer target: any bytes as a table file; open, walk both ways reading every field, search.
#include "dbf/api.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Built once per process; the process id keeps parallel runs from sharing one file.
std::string tablePath() {
    static const std::string path = "/tmp/dbf_fuzz_" + std::to_string(::getpid()) + ".dbf";
    return path;
}
}  // namespace

// Removes the input's table file when the run ends.
struct RemoveFile {
    const std::string& path;
    ~RemoveFile() { ::unlink(path.c_str()); }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = tablePath();
    // Declared after path, so it is destroyed first while the path it refers to still exists.
    RemoveFile remove{path};
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    dbf::OpenOptions options;
    // A three-record cache forces frequent refills on both walks.
    options.BufferRecords = 3;
    // The input's size picks the deleted-record setting and the filter text, so both variants get
    // exercised.
    options.ShowDeleted = size % 2 == 0;
    options.CodePage = dbf::CP_TYPE::dBASE_CSY_cp852;
    std::unique_ptr<dbf::TDbfHandle> h;
    if (dbf::DbfOpenTable(path, false, true, h, &options) != dbf::Result::Ok) return 0;
    std::vector<char> rec(h->RecordLength());
    dbf::Value v;
    try {
        // A text that fails to compile throws EFilterError, which is ignored here so the walks
        // still run.
        dbf::DbfSetFilter(h.get(), size % 3 == 0 ? "kc>0" : "(FIELD('ID')=5)AND(FIELD('MESIC')=9)");
    } catch (const dbf::EFilterError&) {
    }
    int steps = 0;
    // steps is shared, so the backward walk below stops once the total reaches 400.
    while (h->Next(rec) == dbf::Result::Ok && ++steps < 200)
        for (int i = 1; i <= h->header().fieldCount(); ++i) {
            // The empty span makes GetField read the cached current record.
            h->GetField(i, {}, v);
            h->header().field(i - 1).AsString(rec.data(), h->CodePage());
            h->header().field(i - 1).AsDateTime(rec.data());
        }
    while (h->Prior() == dbf::Result::Ok && ++steps < 400) {
    }
    if (h->header().fieldCount() > 0) h->Locate(h->header().field(0).name(), dbf::Value(std::int32_t{1}), {});
    h->InitRecord(rec);
    // Append and pack run only on small tables to bound each run's work.
    if (h->RecordCount() < 100) {
        h->AppendRecord(rec);
        h->PackTable();
    }
    return 0;
}

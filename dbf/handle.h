#pragma once

#include "dbf/codepages.h"
#include "dbf/file.h"
#include "dbf/format.h"
#include "dbf/memo.h"
#include "dbf/parser.h"
#include "dbf/result.h"
#include "dbf/values.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

struct OpenOptions {
    int BufferRecords = 100;  // cache capacity in records; below 1 counts as 1
    bool ShowDeleted = false;
    CP_TYPE CodePage = CP_TYPE::ascii_ANSI;
    std::function<Date()> Today;  // the date a write puts in the header; the system's when empty
};

// Record information of the record last read: number, status (0 live, 3 deleted).
struct RecordInfo {
    std::uint32_t recNo = 0;
    std::uint8_t status = 0;
    bool deleted = false;
};

class TDbfHandle;

// Record test applied by the cursor's moves on the current record.
class RecordFilter {
public:
    virtual ~RecordFilter() = default;
    virtual bool Accepts(const TDbfHandle& table) = 0;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

// An open table: file, header, record cache, current record number and filter.
class TDbfHandle {
public:
    static constexpr std::uint8_t kStatusLive = 0;
    static constexpr std::uint8_t kStatusDeleted = 3;

    // Opens an existing table; 2, 3, 4, 40, 48 as the open fails (out stays empty).
    static Result Open(const std::string& fileName, bool readOnly, bool exclusive, const OpenOptions* options,
                       std::unique_ptr<TDbfHandle>& out);
    ~TDbfHandle();

    const TDbfHeader& header() const { return m_header; }
    std::uint32_t RecordCount() const { return m_header.recordCount(); }
    std::uint16_t RecordLength() const { return m_header.recordLength(); }
    const std::string& fileName() const { return m_fileName; }
    bool readOnly() const { return m_readOnly; }
    bool exclusive() const { return m_exclusive; }

    bool ShowDeleted() const { return m_showDeleted; }
    void SetShowDeleted(bool on) { m_showDeleted = on; }
    CP_TYPE CodePage() const { return m_codePage; }
    void SetCodePage(CP_TYPE cp) { m_codePage = cp; }

    // Navigation; a record buffer, when given, must hold at least RecordLength() bytes (else 45).
    Result First();
    Result Last();
    Result Next(std::span<char> record = {}, RecordInfo* info = nullptr);
    Result Prior(std::span<char> record = {}, RecordInfo* info = nullptr);
    Result GetCurrent(std::span<char> record = {}, RecordInfo* info = nullptr);
    std::int64_t RecNo() const { return m_current; }
    void SetRecNo(std::int64_t n) { m_current = n; }

    // The record last read (field reads without a buffer use it); nullptr when none.
    const char* CurrentRecord() const;

    void SetFilter(std::unique_ptr<RecordFilter> filter) { m_filter = std::move(filter); }
    // Installs a filter-language text with its options (FilterOption bits). A text that is not a
    // valid expression throws EFilterError and stays installed, so that no record passes until
    // another filter is set or the filter is cleared.
    void SetFilterText(std::string_view text, std::uint8_t options);
    const std::string& FilterText() const;
    void ClearFilter();

    // Fields (1-based numbers); an empty record span reads the current record (27 when none).
    const TDbfField* FieldByName(std::string_view name) const { return m_header.fieldByName(name); }
    Result GetField(int fieldNo, std::span<const char> record, Value& value) const;
    Result SetField(int fieldNo, std::span<char> record, const Value& value) const;

    // Memo values (M, B, P fields; an empty record span reads the current record): 26 for a
    // field of another type, else the memo file's codes (TDbfBlobHandle). M text passes
    // through the code page. Memo values are never written: writes are refused with 21.
    Result GetBlobSize(int fieldNo, std::span<const char> record, std::uint64_t& size) const;
    Result ReadBlob(int fieldNo, std::span<const char> record, std::uint64_t offset, char* buffer, std::size_t count,
                    std::size_t& got) const;
    Result ReadMemo(int fieldNo, std::span<const char> record, std::string& value) const;
    const TDbfBlobHandle& memoFile() const { return m_blob; }

    // Record writes.
    Result InitRecord(std::span<char> record) const;
    Result AppendRecord(std::span<const char> record);
    Result UpdateRecord(std::span<const char> record);
    Result DeleteRecord();
    Result UndeleteRecord();
    Result PackTable();
    Result EmptyTable();

    // Searches for the first accepted record whose key fields (names joined by ";") equal the
    // values; a single value serves one field only.
    Result Locate(std::string_view keyFields, std::span<const Value> values, LocateOptions options);
    Result Locate(std::string_view keyFields, const Value& value, LocateOptions options);
    // The filter-language text of such a search, e.g. (FIELD('ID')=5)AND(FIELD('MESIC')=9);
    // quotes inside values and names are doubled.
    Result LocateExpression(std::string_view keyFields, std::span<const Value> values, bool singleValue,
                            std::string& expression) const;

    // Record cache state, for inspection.
    std::int64_t cacheFirst() const { return m_cacheFirst; }
    std::int64_t cacheCount() const { return m_cacheCount; }

private:
    struct LocateKey;
    TDbfHandle() = default;
    Result readRecord(std::int64_t n, bool backwards, std::span<char> record);
    bool cached(std::int64_t n) const { return m_cacheCount > 0 && n >= m_cacheFirst && n < m_cacheFirst + m_cacheCount; }
    char* cacheSlot(std::int64_t n) { return m_cache.data() + (n - m_cacheFirst) * RecordLength(); }
    bool accepted();
    Result visit(RecordInfo* info);
    Result setFlag(char flag);
    Result writeHeader();
    Result blockOf(int fieldNo, std::span<const char> record, std::int64_t& block) const;
    void dropCache();
    Result locateKeys(std::string_view keyFields, std::span<const Value> values, bool singleValue,
                      std::vector<LocateKey>& keys) const;
    Result locate(std::string_view keyFields, std::span<const Value> values, bool singleValue, LocateOptions options);

    File m_file;
    TDbfHeader m_header;
    std::string m_fileName;
    bool m_readOnly = false;
    bool m_exclusive = false;
    bool m_showDeleted = false;
    CP_TYPE m_codePage = CP_TYPE::ascii_ANSI;
    std::function<Date()> m_today;
    std::unique_ptr<RecordFilter> m_filter;
    std::unique_ptr<TDsDbParser> m_parser;  // the filter-language filter; null: none
    TDbfBlobHandle m_blob;
    std::vector<char> m_cache;
    std::int64_t m_cacheCapacity = 1;
    std::int64_t m_cacheFirst = 0;
    std::int64_t m_cacheCount = 0;
    std::int64_t m_current = 0;
    std::int64_t m_currentSlot = -1;  // record number whose cache slot is the current record
};

}  // namespace dbf

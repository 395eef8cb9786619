#pragma once

// Flat operations on an open table. Every one returns a result code; a null table gives 42.

#include "dbf/handle.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dbf {

// The database error that a non-zero result code becomes, or a component's own error (code 0).
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(Result code) : std::runtime_error(ResultMessage(code)), m_code(code) {}
    explicit EDatabaseError(const std::string& message) : std::runtime_error(message), m_code(Result::Ok) {}
    Result code() const { return m_code; }

private:
    Result m_code;
};

// A table the engine gave no handle for.
class ENoResultSet : public EDatabaseError {
public:
    ENoResultSet() : EDatabaseError(std::string("Error creating cursor handle")) {}
};

// Code 0 does nothing; any other code throws EDatabaseError with its message.
void DbfCheck(Result code);

Result DbfOpenTable(const std::string& fileName, bool readOnly, bool exclusive, std::unique_ptr<TDbfHandle>& handle,
                    const OpenOptions* options = nullptr);
Result DbfCloseTable(std::unique_ptr<TDbfHandle>& handle);
Result DbfPackTable(TDbfHandle* h);
Result DbfEmptyTable(TDbfHandle* h);
Result DbfFirst(TDbfHandle* h);
Result DbfLast(TDbfHandle* h);
Result DbfNext(TDbfHandle* h, std::span<char> record = {}, RecordInfo* info = nullptr);
Result DbfPrior(TDbfHandle* h, std::span<char> record = {}, RecordInfo* info = nullptr);
Result DbfGetCurrent(TDbfHandle* h, std::span<char> record = {}, RecordInfo* info = nullptr);
Result DbfGetRecNo(TDbfHandle* h, std::int64_t& recNo);
Result DbfSetRecNo(TDbfHandle* h, std::int64_t recNo);
// Installs the filter-language text; throws EFilterError ("Invalid filter expression.") when it
// is not a valid expression.
Result DbfSetFilter(TDbfHandle* h, std::string_view text, std::uint8_t options = 0);
Result DbfClearFilter(TDbfHandle* h);
Result DbfInitRecord(TDbfHandle* h, std::span<char> record);
Result DbfAppendRecord(TDbfHandle* h, std::span<const char> record);
Result DbfInsertRecord(TDbfHandle* h, std::span<const char> record);
Result DbfUpdateRecord(TDbfHandle* h, std::span<const char> record);
Result DbfDeleteRecord(TDbfHandle* h);
Result DbfRecordCount(TDbfHandle* h, std::uint32_t& count);
Result DbfLocate(TDbfHandle* h, std::string_view keyFields, std::span<const Value> values, LocateOptions options = {});
Result DbfLocate(TDbfHandle* h, std::string_view keyFields, const Value& value, LocateOptions options = {});
Result DbfGetField(TDbfHandle* h, int fieldNo, std::span<const char> record, Value& value);
Result DbfSetField(TDbfHandle* h, int fieldNo, std::span<char> record, const Value& value);
// Memo values: sizes and reads; open and free do nothing; writes are refused with 21
// "Field is read only" (the engine never changes a memo).
Result DbfGetBlobSize(TDbfHandle* h, std::span<const char> record, int fieldNo, std::uint64_t& size);
Result DbfReadBlob(TDbfHandle* h, std::span<const char> record, int fieldNo, std::size_t& got, char* buffer,
                   std::size_t count, std::uint64_t offset);
Result DbfOpenBlob(TDbfHandle* h);
Result DbfFreeBlob(TDbfHandle* h);
Result DbfWriteBlob(TDbfHandle* h, std::size_t count, std::uint64_t position);
Result DbfTruncateBlob(TDbfHandle* h, std::uint64_t position);
// A length, not a code: 0 without a table.
int DbfRecordLength(TDbfHandle* h);

}  // namespace dbf

/*
 * Exposes a TDbfHandle's methods as free functions that return result codes, turning a null handle
 * into InvalidHandle before any call. The table is owned by the caller's unique_ptr, which open
 * fills and close resets. DbfCheck turns any code other than Ok into an EDatabaseError carrying
 * that code.
 */
#include "dbf/api.h"

namespace dbf {

void DbfCheck(Result code) {
    if (code != Result::Ok) throw EDatabaseError(code);
}

Result DbfOpenTable(const std::string& fileName, bool readOnly, bool exclusive, std::unique_ptr<TDbfHandle>& handle,
                    const OpenOptions* options) {
    // The handle's own Open fills handle; options may be null.
    return TDbfHandle::Open(fileName, readOnly, exclusive, options, handle);
}

Result DbfCloseTable(std::unique_ptr<TDbfHandle>& handle) {
    // Closing an already closed table reports InvalidHandle. Otherwise resetting the pointer
    // destroys the handle.
    if (!handle) return Result::InvalidHandle;
    handle.reset();
    return Result::Ok;
}

// Expands to the whole return statement. Methods that return nothing are wrapped in a comma
// expression that yields Ok, as in (h->ClearFilter(), Result::Ok).
#define DBF_WITH_HANDLE(call) return h ? (call) : Result::InvalidHandle

Result DbfPackTable(TDbfHandle* h) { DBF_WITH_HANDLE(h->PackTable()); }
Result DbfEmptyTable(TDbfHandle* h) { DBF_WITH_HANDLE(h->EmptyTable()); }
Result DbfFirst(TDbfHandle* h) { DBF_WITH_HANDLE(h->First()); }
Result DbfLast(TDbfHandle* h) { DBF_WITH_HANDLE(h->Last()); }
Result DbfNext(TDbfHandle* h, std::span<char> record, RecordInfo* info) { DBF_WITH_HANDLE(h->Next(record, info)); }
Result DbfPrior(TDbfHandle* h, std::span<char> record, RecordInfo* info) { DBF_WITH_HANDLE(h->Prior(record, info)); }
Result DbfGetCurrent(TDbfHandle* h, std::span<char> record, RecordInfo* info) {
    DBF_WITH_HANDLE(h->GetCurrent(record, info));
}
// With a null handle, recNo is left untouched.
Result DbfGetRecNo(TDbfHandle* h, std::int64_t& recNo) { DBF_WITH_HANDLE((recNo = h->RecNo(), Result::Ok)); }
Result DbfSetRecNo(TDbfHandle* h, std::int64_t recNo) { DBF_WITH_HANDLE((h->SetRecNo(recNo), Result::Ok)); }
Result DbfSetFilter(TDbfHandle* h, std::string_view text, std::uint8_t options) {
    DBF_WITH_HANDLE((h->SetFilterText(text, options), Result::Ok));
}
Result DbfClearFilter(TDbfHandle* h) { DBF_WITH_HANDLE((h->ClearFilter(), Result::Ok)); }
Result DbfInitRecord(TDbfHandle* h, std::span<char> record) { DBF_WITH_HANDLE(h->InitRecord(record)); }
Result DbfAppendRecord(TDbfHandle* h, std::span<const char> record) { DBF_WITH_HANDLE(h->AppendRecord(record)); }
// Inserting goes through AppendRecord, the same call DbfAppendRecord makes.
Result DbfInsertRecord(TDbfHandle* h, std::span<const char> record) { DBF_WITH_HANDLE(h->AppendRecord(record)); }
Result DbfUpdateRecord(TDbfHandle* h, std::span<const char> record) { DBF_WITH_HANDLE(h->UpdateRecord(record)); }
Result DbfDeleteRecord(TDbfHandle* h) { DBF_WITH_HANDLE(h->DeleteRecord()); }
Result DbfRecordCount(TDbfHandle* h, std::uint32_t& count) { DBF_WITH_HANDLE((count = h->RecordCount(), Result::Ok)); }
Result DbfLocate(TDbfHandle* h, std::string_view keyFields, std::span<const Value> values, LocateOptions options) {
    DBF_WITH_HANDLE(h->Locate(keyFields, values, options));
}
Result DbfLocate(TDbfHandle* h, std::string_view keyFields, const Value& value, LocateOptions options) {
    DBF_WITH_HANDLE(h->Locate(keyFields, value, options));
}
Result DbfGetField(TDbfHandle* h, int fieldNo, std::span<const char> record, Value& value) {
    DBF_WITH_HANDLE(h->GetField(fieldNo, record, value));
}
Result DbfSetField(TDbfHandle* h, int fieldNo, std::span<char> record, const Value& value) {
    DBF_WITH_HANDLE(h->SetField(fieldNo, record, value));
}

Result DbfGetBlobSize(TDbfHandle* h, std::span<const char> record, int fieldNo, std::uint64_t& size) {
    DBF_WITH_HANDLE(h->GetBlobSize(fieldNo, record, size));
}
Result DbfReadBlob(TDbfHandle* h, std::span<const char> record, int fieldNo, std::size_t& got, char* buffer,
                   std::size_t count, std::uint64_t offset) {
    // The flat order (record, field, got, buffer, count, offset) is rearranged into the handle's
    // order (field, record, offset, buffer, count, got).
    DBF_WITH_HANDLE(h->ReadBlob(fieldNo, record, offset, buffer, count, got));
}
// Nothing happens here, yet a null handle still reports InvalidHandle.
Result DbfOpenBlob(TDbfHandle* h) { DBF_WITH_HANDLE(Result::Ok); }
Result DbfFreeBlob(TDbfHandle* h) { DBF_WITH_HANDLE(Result::Ok); }
Result DbfWriteBlob(TDbfHandle* h, std::size_t, std::uint64_t) { DBF_WITH_HANDLE(Result::FieldIsReadOnly); }
Result DbfTruncateBlob(TDbfHandle* h, std::uint64_t) { DBF_WITH_HANDLE(Result::FieldIsReadOnly); }

#undef DBF_WITH_HANDLE

int DbfRecordLength(TDbfHandle* h) { return h ? h->RecordLength() : 0; }

}  // namespace dbf

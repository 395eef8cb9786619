#pragma once

// The folder component TDsDatabase and the dataset component TDsDbfTable: a DBF file in a folder
// opened, walked, filtered, edited and packed the way the program's forms use a dataset.

#include "dbf/api.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dbf {

class TDsDbfTable;

// A folder of DBF files; every table bound to it opens its files there.
class TDsDatabase {
public:
    explicit TDsDatabase(std::string name = "DsDatabase1");
    ~TDsDatabase();
    TDsDatabase(const TDsDatabase&) = delete;
    TDsDatabase& operator=(const TDsDatabase&) = delete;

    const std::string& Name() const { return m_name; }

    // Connecting needs a DatabaseName ("Database name missing"); disconnecting closes every
    // table bound to the folder, in the order they were bound.
    bool Connected() const { return m_connected; }
    void SetConnected(bool on);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // The folder, absolute or relative to the current folder ("kb\", ".\", "c:\data").
    const std::string& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(std::string name);
    // Changing either disconnects first; every table bound here then opens that way.
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool on);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);

    // Turns a Windows file name (folder and table file) into a local path; by default
    // backslashes become "/" and the file is found without regard to case.
    void SetPathResolver(std::function<std::string(const std::string&)> resolver);
    std::string ResolvePath(const std::string& windowsName) const;

    // The date writes put in a table's header; the system's when not set.
    std::function<Date()> Today;

    const std::vector<TDsDbfTable*>& Tables() const { return m_tables; }

private:
    friend class TDsDbfTable;
    void bind(TDsDbfTable* table);
    void unbind(TDsDbfTable* table);
    [[noreturn]] void fail(const std::string& message) const;

    std::string m_name;
    std::string m_databaseName;
    std::string m_connectedName;  // the folder copied when connecting
    bool m_connected = false;
    bool m_exclusive = false;
    bool m_readOnly = false;
    std::function<std::string(const std::string&)> m_resolver;
    std::vector<TDsDbfTable*> m_tables;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What a change of the table means to a view of it.
enum class DataEvent { Opened, Closed, Scrolled, RecordChanged, DataSetChanged };

// A field definition: the descriptor's name (a repeated name gets "_1", "_2", ...), type, size.
struct TDsFieldDef {
    std::string name;
    TFieldType dataType = TFieldType::ftUnknown;
    int size = 0;
    int fieldNo = 0;  // descriptor number, from 1
    bool readOnly = false;
};

// One field of the active row.
class TDsField {
public:
    TDsField(TDsDbfTable& table, const TDsFieldDef& def) : m_table(table), m_def(def) {}

    const std::string& FieldName() const { return m_def.name; }
    TFieldType DataType() const { return m_def.dataType; }
    int Size() const { return m_def.size; }
    int FieldNo() const { return m_def.fieldNo; }
    const TDbfField& Descriptor() const;

    bool IsNull() const;
    Value AsValue() const;  // std::monostate when null
    // Text as the field holds it: C as read, N the stored number, D as yyyy-mm-dd, L "T"/"F",
    // memo fields the memo text; null is "".
    std::string AsString() const;
    std::optional<Decimal> AsDecimal() const;  // N, F, I; nullopt when null
    std::int32_t AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    std::optional<Date> AsDate() const;

    // Only in the edit and insert states; text longer than the field is cut to its width.
    void SetValue(const Value& value);
    void Clear() { SetValue(Value{}); }
    void SetAsString(const std::string& text);
    void SetAsDecimal(Decimal value) { SetValue(value); }
    void SetAsInteger(std::int32_t value) { SetValue(value); }
    void SetAsDate(Date value) { SetValue(value); }

private:
    TDsDbfTable& m_table;
    TDsFieldDef m_def;
};

class TDsDbfTable {
public:
    explicit TDsDbfTable(std::string name = "Dbf1");
    ~TDsDbfTable();
    TDsDbfTable(const TDsDbfTable&) = delete;
    TDsDbfTable& operator=(const TDsDbfTable&) = delete;

    const std::string& Name() const { return m_name; }

    // Properties that change only while the table is closed.
    TDsDatabase* Database() const { return m_database; }
    void SetDatabase(TDsDatabase* database);
    const std::string& TableName() const { return m_tableName; }
    void SetTableName(std::string name);
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool on);  // stays true while the folder component's is
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool on);
    int BufferRecords() const { return m_bufferRecords; }
    void SetBufferRecords(int records);  // 0 or less is ignored

    // Properties that take effect at once.
    CP_TYPE CodePage() const { return m_codePage; }
    void SetCodePage(CP_TYPE cp);
    bool ShowDeleted() const { return m_showDeleted; }
    void SetShowDeleted(bool on);
    // A filter that does not compile throws EFilterError and leaves the three as they were,
    // while the open table passes no record until a filter is applied again.
    const std::string& Filter() const { return m_filter; }
    void SetFilter(std::string text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool on);
    std::uint8_t FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(std::uint8_t options);

    // The folder's file: AddPathDelimiter(folder) + TableName with the extension ".dbf".
    std::string FileName() const;

    void Open();
    void Close();
    bool Active() const { return m_handle != nullptr; }
    void SetActive(bool on) { on ? Open() : Close(); }
    DataSetState State() const { return m_state; }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_rowRecNo == 0 && m_state != DataSetState::Insert; }
    // The physical record number of the active row (deleted and filtered records count).
    std::int64_t RecNo() const;
    void SetRecNo(std::int64_t recNo);
    // The header's count, deleted records included; -1 when closed.
    std::int64_t RecordCount() const;

    // Field definitions: rebuilt at every open; on a closed table read from the file when it opens.
    const std::vector<TDsFieldDef>& FieldDefs();
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TDsField& Fields(int index) { return *m_fields.at(static_cast<std::size_t>(index)); }
    // Names without regard to case; FieldByName throws "Field 'X' not found".
    TDsField* FindField(std::string_view name);
    TDsField& FieldByName(std::string_view name);

    void Append();
    void Insert();  // new records always go to the end of the file
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a row being edited.
    void CheckBrowseMode();

    // Moves to the first record whose key fields (joined by ";") hold the values; a row being
    // edited is posted first. False when nothing is found or values are fewer than fields.
    bool Locate(std::string_view keyFields, std::span<const Value> values, LocateOptions options = {});
    bool Locate(std::string_view keyFields, const Value& value, LocateOptions options = {});
    // The result fields (joined by ";") of the record Locate finds, which becomes the active row;
    // nullopt when nothing is found. An empty list of result fields gives no values.
    std::optional<std::vector<Value>> Lookup(std::string_view keyFields, std::span<const Value> values,
                                             std::string_view resultFields);

    // Both need the table opened exclusively and not read-only; EmptyTable does nothing on a
    // closed table.
    void PackTable();
    void EmptyTable();

    // Reads a record's image without moving the active row; false when it is not visible
    // (deleted and hidden, filtered out, or out of range).
    bool ReadRecord(std::int64_t recNo, std::vector<char>& image) const;
    // The numbers of the records a walk from the first to the last visits (filter and deleted
    // records applied), without moving the active row.
    std::vector<std::int64_t> VisibleRecords() const;
    // A field's value in a record image read by ReadRecord.
    Value ValueIn(const std::vector<char>& image, const TDsField& field) const;

    // Listeners of changes (views of the table); the id removes it again.
    int AddListener(std::function<void(DataEvent)> listener);
    void RemoveListener(int id);

    std::function<void()> BeforePost, AfterPost, AfterScroll;

    TDbfHandle* Handle() const { return m_handle.get(); }

private:
    friend class TDsField;
    friend class TDsDatabase;
    [[noreturn]] void fail(const std::string& message) const;
    void checkInactive() const;
    void checkActive() const;
    void raise(Result code) const;
    void applyFilter(const std::string& text, bool filtered, std::uint8_t options);
    void changeFilter(const std::string& text, bool filtered, std::uint8_t options);
    void buildFieldDefs(const TDbfHeader& header);
    void setRow(const std::vector<char>& image, std::int64_t recNo);
    void clearRow();
    bool fetch(Result r, const std::vector<char>& image, const RecordInfo& info);
    bool located(Result r);
    void notify(DataEvent event);
    const char* rowData() const;  // the row field operations work on; null when none
    std::string memoText(const TDsField& field) const;

    std::string m_name;
    TDsDatabase* m_database = nullptr;
    std::string m_tableName;
    bool m_exclusive = false;
    bool m_readOnly = false;
    int m_bufferRecords = 10;
    CP_TYPE m_codePage = CP_TYPE::ascii_ANSI;
    bool m_showDeleted = false;
    std::string m_filter;
    bool m_filtered = false;
    std::uint8_t m_filterOptions = 0;

    std::unique_ptr<TDbfHandle> m_handle;
    DataSetState m_state = DataSetState::Inactive;
    std::vector<TDsFieldDef> m_fieldDefs;
    std::vector<std::unique_ptr<TDsField>> m_fields;
    std::vector<char> m_row;
    std::int64_t m_rowRecNo = 0;  // 0: no active row
    bool m_eof = true, m_bof = true;
    bool m_modified = false;
    std::vector<char> m_savedRow;  // the row before Edit or Append, for Cancel
    std::int64_t m_savedRecNo = 0;
    mutable std::map<int, std::string> m_memoCache;  // memo text of the active row, by field number
    std::map<int, std::function<void(DataEvent)>> m_listeners;
    int m_nextListener = 1;
};

}  // namespace dbf

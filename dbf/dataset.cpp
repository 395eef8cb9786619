/*
 * Implements a folder component that tracks the tables bound to it and a dataset component that
 * works through a DBF handle. The table keeps its own copy of the active row in m_row and its
 * physical number in m_rowRecNo, where 0 means no row. Every move reads an image from the handle
 * and passes it through fetch into that copy. Field objects read that copy through the descriptors
 * and, in the edit and insert states, write into it through the handle's SetField; Post writes it
 * back by appending or updating. Nearly every move, filter change and structural operation first
 * calls CheckBrowseMode, which posts a modified row or drops an unmodified one, and changes reach
 * views through notify.
 */
#include "dbf/dataset.h"

#include "dbf/ansi.h"
#include "dbf/utils.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace dbf {

namespace {

// Backslashes become "/" and the file is found in its folder without regard to case.
std::string defaultResolve(const std::string& windowsName) {
    std::string path = windowsName;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code ec;
    const std::filesystem::path p(path);
    // A path that exists exactly as given is returned after only the slash conversion.
    if (std::filesystem::exists(p, ec)) return path;
    // A bare file name is looked up in the current folder.
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : ".";
    // If the folder cannot be listed, ec is set, the loop does not run, and the converted path is
    // returned. Only the file name part is matched without regard to case; the first match wins.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (AnsiSameText(entry.path().filename().string(), p.filename().string()))
            return p.has_parent_path() ? entry.path().string() : entry.path().filename().string();
    return path;
}

// The name with its extension replaced by ext (added when it has none).
std::string changeExtension(const std::string& name, const char* ext) {
    const std::size_t slash = name.find_last_of("\\/:");
    const std::size_t dot = name.rfind('.');
    // A dot counts only after the last separator: "stock.old" gives "stock.dbf", and
    // "c:\data.v2\stock" gives "c:\data.v2\stock.dbf".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name.substr(0, dot) + ext;
    return name + ext;
}

std::string dateText(Date d) {
    int y, m, day;
    DecodeDate(d, y, m, day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, day);
    return buf;
}

}  // namespace

// ------------------------------------------------------------------ TDsDatabase

TDsDatabase::TDsDatabase(std::string name) : m_name(std::move(name)) {}

// Closes every bound table first. It then clears their back pointers so their own destructors do
// not unbind from this object.
TDsDatabase::~TDsDatabase() {
    SetConnected(false);
    for (TDsDbfTable* t : m_tables) t->m_database = nullptr;
}

void TDsDatabase::fail(const std::string& message) const { throw EDatabaseError(m_name + ": " + message); }

void TDsDatabase::SetConnected(bool on) {
    if (on == m_connected) return;
    if (on) {
        if (m_databaseName.empty()) fail("Database name missing");
        // Connecting only checks that a name is set and copies it; the folder itself is not
        // checked until a table opens.
        m_connectedName = m_databaseName;
        m_connected = true;
        return;
    }
    // Loops over a copy so that a Closed listener that rebinds a table cannot disturb the loop.
    const std::vector<TDsDbfTable*> tables = m_tables;
    for (TDsDbfTable* t : tables) t->Close();
    m_connected = false;
    m_connectedName.clear();
}

void TDsDatabase::SetDatabaseName(std::string name) {
    if (name == m_databaseName) return;
    m_databaseName = std::move(name);
    // While connected, the copy follows the new name, so tables opened afterwards use the new
    // folder while open ones keep their handles.
    if (m_connected) m_connectedName = m_databaseName;
}

void TDsDatabase::SetExclusive(bool on) {
    if (on == m_exclusive) return;
    // Every bound table is closed before the flag changes.
    SetConnected(false);
    m_exclusive = on;
}

void TDsDatabase::SetReadOnly(bool on) {
    if (on == m_readOnly) return;
    SetConnected(false);
    m_readOnly = on;
}

void TDsDatabase::SetPathResolver(std::function<std::string(const std::string&)> resolver) {
    m_resolver = std::move(resolver);
}

std::string TDsDatabase::ResolvePath(const std::string& windowsName) const {
    // A resolver, once set, replaces the default search entirely.
    return m_resolver ? m_resolver(windowsName) : defaultResolve(windowsName);
}

void TDsDatabase::bind(TDsDbfTable* table) { m_tables.push_back(table); }

void TDsDatabase::unbind(TDsDbfTable* table) { std::erase(m_tables, table); }

// ------------------------------------------------------------------ TDsField

const TDbfField& TDsField::Descriptor() const { return m_table.m_handle->header().field(m_def.fieldNo - 1); }

bool TDsField::IsNull() const {
    const char* row = m_table.rowData();
    if (!row) return true;
    // A memo counts as null when its text is empty, which reads it through the memo cache.
    if (m_def.dataType == TFieldType::ftMemo) return AsString().empty();
    return Descriptor().IsNull(row);
}

Value TDsField::AsValue() const {
    const char* row = m_table.rowData();
    if (!row) return {};
    return Descriptor().GetData(row, m_table.m_codePage);
}

// The checks run in order: a descriptor that yields a decimal is formatted from it, then dates and
// logicals are converted, and anything else is the descriptor's own text.
std::string TDsField::AsString() const {
    const char* row = m_table.rowData();
    if (!row) return {};
    const TDbfField& f = Descriptor();
    if (f.fieldType() == TFieldType::ftMemo) return m_table.memoText(*this);
    const Value v = f.GetData(row, m_table.m_codePage);
    if (dbf::IsNull(v)) return {};
    if (const auto d = f.AsDecimal(row)) return FormatDecimal(*d);
    if (const auto* date = std::get_if<Date>(&v)) return dateText(*date);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "T" : "F";
    return f.AsString(row, m_table.m_codePage);
}

std::optional<Decimal> TDsField::AsDecimal() const {
    const char* row = m_table.rowData();
    return row ? Descriptor().AsDecimal(row) : std::nullopt;
}

std::int32_t TDsField::AsInteger() const {
    const char* row = m_table.rowData();
    return row ? Descriptor().AsInteger(row) : 0;
}

double TDsField::AsFloat() const {
    const char* row = m_table.rowData();
    return row ? Descriptor().AsFloat(row) : 0;
}

bool TDsField::AsBoolean() const {
    const Value v = AsValue();
    const auto* b = std::get_if<bool>(&v);
    return b && *b;
}

std::optional<Date> TDsField::AsDate() const {
    const Value v = AsValue();
    if (const auto* d = std::get_if<Date>(&v)) return *d;
    return std::nullopt;
}

void TDsField::SetValue(const Value& value) {
    TDsDbfTable& t = m_table;
    // Refused outside Edit and Insert, and for read-only (auto-increment), memo, binary and
    // graphic fields.
    if (t.m_state != DataSetState::Edit && t.m_state != DataSetState::Insert) t.fail("Dataset not in edit or insert mode");
    if (m_def.readOnly || m_def.dataType == TFieldType::ftMemo || m_def.dataType == TFieldType::ftTypedBinary ||
        m_def.dataType == TFieldType::ftGraphic)
        t.fail("Field '" + m_def.name + "' cannot be modified");
    // A failing SetField throws with its code before the row is marked modified.
    t.raise(t.m_handle->SetField(m_def.fieldNo, t.m_row, value));
    // Marks the row so that CheckBrowseMode posts it instead of dropping it.
    t.m_modified = true;
}

void TDsField::SetAsString(const std::string& text) {
    // Empty text clears the field whatever its type.
    if (text.empty()) return Clear();
    switch (Descriptor().typeLetter()) {
    case 'N': case 'F': case 'I': case '+': {
        const auto d = ParseDecimal(text);
        if (!d) m_table.fail("'" + text + "' is not a valid number for field '" + m_def.name + "'");
        if (Descriptor().typeLetter() == 'I' || Descriptor().typeLetter() == '+') {
            // Integer fields take the number at scale 0, which must fit in 32 bits: "3000000000"
            // is rejected.
            const auto units = Rescale(*d, 0);
            if (!units || *units < INT32_MIN || *units > INT32_MAX)
                m_table.fail("'" + text + "' is not a valid integer for field '" + m_def.name + "'");
            return SetValue(static_cast<std::int32_t>(*units));
        }
        return SetValue(*d);
    }
    case 'D': {
        int y = 0, m = 0, d = 0;
        std::optional<Date> date;
        // The text must read as year-month-day joined by "-"; a day MakeDate refuses also fails.
        if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3) date = MakeDate(y, m, d);
        if (!date) m_table.fail("'" + text + "' is not a valid date for field '" + m_def.name + "'");
        return SetValue(*date);
    }
    case 'L':
        // Only T, t, Y and y give true; any other non-empty text stores false.
        return SetValue(text == "T" || text == "t" || text == "Y" || text == "y");
    default:
        return SetValue(text);
    }
}

// ------------------------------------------------------------------ TDsDbfTable

TDsDbfTable::TDsDbfTable(std::string name) : m_name(std::move(name)) {}

TDsDbfTable::~TDsDbfTable() {
    // A destructor must not throw, so errors from closing are dropped.
    try {
        Close();
    } catch (...) {
    }
    // m_database is null here if the folder component was destroyed first.
    if (m_database) m_database->unbind(this);
}

void TDsDbfTable::fail(const std::string& message) const { throw EDatabaseError(m_name + ": " + message); }

void TDsDbfTable::checkInactive() const {
    if (Active()) fail("Cannot perform this operation on an open dataset");
}

void TDsDbfTable::checkActive() const {
    if (!Active()) fail("Cannot perform this operation on a closed dataset");
}

void TDsDbfTable::raise(Result code) const {
    if (code != Result::Ok) throw EDatabaseError(code);
}

void TDsDbfTable::SetDatabase(TDsDatabase* database) {
    // SetDatabase keeps the folder's list of tables in step with this pointer.
    checkInactive();
    if (database == m_database) return;
    if (m_database) m_database->unbind(this);
    m_database = database;
    if (m_database) m_database->bind(this);
}

void TDsDbfTable::SetTableName(std::string name) {
    checkInactive();
    m_tableName = std::move(name);
}

void TDsDbfTable::SetExclusive(bool on) {
    checkInactive();
    // The folder's flag is read only at this call: with the folder exclusive, SetExclusive(false)
    // still stores true.
    m_exclusive = on || (m_database && m_database->Exclusive());
}

void TDsDbfTable::SetReadOnly(bool on) {
    checkInactive();
    m_readOnly = on || (m_database && m_database->ReadOnly());
}

void TDsDbfTable::SetBufferRecords(int records) {
    checkInactive();
    if (records > 0) m_bufferRecords = records;
}

void TDsDbfTable::SetCodePage(CP_TYPE cp) {
    if (cp == m_codePage) return;
    m_codePage = cp;
    if (!Active()) return;
    // The cached memo text was decoded with the old code page, so it is dropped, and views are
    // told to redraw.
    m_handle->SetCodePage(cp);
    m_memoCache.clear();
    notify(DataEvent::DataSetChanged);
}

void TDsDbfTable::SetShowDeleted(bool on) {
    if (on == m_showDeleted) return;
    m_showDeleted = on;
    if (!Active()) return;
    m_handle->SetShowDeleted(on);
    // The rows again around the current one.
    std::vector<char> image(m_handle->RecordLength());
    RecordInfo info;
    m_handle->SetRecNo(m_rowRecNo);
    // Stays on the active record when it is still visible. With no row, or when GetCurrent reports
    // an end because the record is now hidden, the table goes to First instead.
    if (m_rowRecNo == 0 || !fetch(m_handle->GetCurrent(image, &info), image, info)) First();
    notify(DataEvent::DataSetChanged);
}

void TDsDbfTable::applyFilter(const std::string& text, bool filtered, std::uint8_t options) {
    // A filter is in force only when Filtered is on and the text is non-empty; otherwise any
    // filter on the handle is cleared.
    if (filtered && !text.empty()) DbfSetFilter(m_handle.get(), text, options);
    else DbfClearFilter(m_handle.get());
}

void TDsDbfTable::changeFilter(const std::string& text, bool filtered, std::uint8_t options) {
    if (Active()) {
        // Posts or drops a pending edit before the visible set can change; an unchanged triple
        // then returns early.
        CheckBrowseMode();
        if (text == m_filter && filtered == m_filtered && options == m_filterOptions) return;
        applyFilter(text, filtered, options);  // throws before anything is stored
    }
    // On a closed table, nothing is applied here: the stored values are applied by Open.
    m_filter = text;
    m_filtered = filtered;
    m_filterOptions = options;
    if (Active()) {
        First();
        notify(DataEvent::DataSetChanged);
    }
}

void TDsDbfTable::SetFilter(std::string text) { changeFilter(text, m_filtered, m_filterOptions); }
void TDsDbfTable::SetFiltered(bool on) { changeFilter(m_filter, on, m_filterOptions); }
void TDsDbfTable::SetFilterOptions(std::uint8_t options) { changeFilter(m_filter, m_filtered, options); }

std::string TDsDbfTable::FileName() const {
    // Uses the folder copied at connect time when connected, else the current DatabaseName; with
    // no folder component, the name is neither prefixed nor resolved.
    const std::string folder = m_database ? (m_database->Connected() ? m_database->m_connectedName : m_database->DatabaseName())
                                         : std::string();
    const std::string windowsName = AddPathDelimiter(folder) + changeExtension(m_tableName, ".dbf");
    return m_database ? m_database->ResolvePath(windowsName) : windowsName;
}

void TDsDbfTable::buildFieldDefs(const TDbfHeader& header) {
    m_fieldDefs.clear();
    for (const TDbfField& f : header.fields()) {
        TDsFieldDef def;
        def.name = f.name();
        const auto taken = [&](const std::string& n) {
            return std::any_of(m_fieldDefs.begin(), m_fieldDefs.end(),
                               [&](const TDsFieldDef& d) { return AnsiSameText(d.name, n); });
        };
        // Names that collide without regard to case get suffixes: "AMT", "amt", "Amt" become
        // "AMT", "amt_1", "Amt_1"? No: the third tries "Amt_1", finds it taken, and becomes
        // "Amt_2".
        for (int k = 1; taken(def.name); ++k) def.name = f.name() + "_" + std::to_string(k);
        def.dataType = f.fieldType();
        switch (f.fieldType()) {
        case TFieldType::ftString: case TFieldType::ftMemo: case TFieldType::ftTypedBinary:
        case TFieldType::ftGraphic: case TFieldType::ftDBaseOle:
            // Only text and blob types carry a size; every other type gets 0.
            def.size = f.length();
            break;
        default:
            def.size = 0;
        }
        def.fieldNo = f.number();
        def.readOnly = f.fieldType() == TFieldType::ftAutoInc;
        m_fieldDefs.push_back(def);
    }
}

const std::vector<TDsFieldDef>& TDsDbfTable::FieldDefs() {
    if (!Active() && m_database && !m_tableName.empty()) {
        std::unique_ptr<TDbfHandle> h;
        // The file is opened read-only and not exclusive, and the handle is released at the end of
        // the block; if it fails to open, the previous definitions are kept.
        if (DbfOpenTable(FileName(), true, false, h) == Result::Ok) buildFieldDefs(h->header());
    }
    return m_fieldDefs;
}

void TDsDbfTable::Open() {
    if (Active()) return;
    if (!m_database) fail("Missing Database property");
    if (m_tableName.empty()) fail("Missing TableName property");
    // Connecting first makes a missing folder name fail before the file is touched.
    m_database->SetConnected(true);
    OpenOptions o;
    o.BufferRecords = m_bufferRecords;
    o.ShowDeleted = m_showDeleted;
    o.CodePage = m_codePage;
    o.Today = m_database->Today;
    std::unique_ptr<TDbfHandle> h;
    // An Ok result without a handle throws ENoResultSet on the next line.
    raise(DbfOpenTable(FileName(), m_readOnly, m_exclusive, h, &o));
    if (!h) throw ENoResultSet();
    m_handle = std::move(h);
    try {
        applyFilter(m_filter, m_filtered, m_filterOptions);
    } catch (...) {
        // When the stored filter fails, the handle is dropped so the table stays closed.
        m_handle.reset();
        throw;
    }
    buildFieldDefs(m_handle->header());
    m_fields.clear();
    for (const TDsFieldDef& def : m_fieldDefs) m_fields.push_back(std::make_unique<TDsField>(*this, def));
    // Sets a blank row of the record's width so field access has a buffer of the right size before
    // First runs.
    m_row.assign(m_handle->RecordLength(), ' ');
    m_state = DataSetState::Browse;
    m_modified = false;
    notify(DataEvent::Opened);
    First();
}

void TDsDbfTable::Close() {
    if (!Active()) return;
    // The state and the field objects go before the handle is closed, so views told Closed see an
    // inactive table.
    m_state = DataSetState::Inactive;
    m_fields.clear();
    clearRow();
    DbfCloseTable(m_handle);
    notify(DataEvent::Closed);
}

void TDsDbfTable::setRow(const std::vector<char>& image, std::int64_t recNo) {
    m_row = image;
    m_rowRecNo = recNo;
    // Memo text belongs to one row, so a new row invalidates the cache.
    m_memoCache.clear();
}

void TDsDbfTable::clearRow() {
    m_rowRecNo = 0;
    m_eof = m_bof = true;
    m_memoCache.clear();
}

// Takes a fetched record as the active row; false for the ends of the data; other codes raise.
bool TDsDbfTable::fetch(Result r, const std::vector<char>& image, const RecordInfo& info) {
    if (r == Result::BeginOfFile || r == Result::EndOfFile) return false;
    raise(r);
    setRow(image, info.recNo);
    return true;
}

void TDsDbfTable::First() {
    checkActive();
    CheckBrowseMode();
    std::vector<char> image(m_handle->RecordLength());
    RecordInfo info;
    m_handle->First();
    // The handle's First followed by Next gives the first visible record. An empty result leaves
    // no row with both ends set, and AfterScroll and Scrolled still fire.
    if (fetch(m_handle->Next(image, &info), image, info)) {
        m_bof = true;
        m_eof = false;
    } else {
        clearRow();
    }
    if (AfterScroll) AfterScroll();
    notify(DataEvent::Scrolled);
}

void TDsDbfTable::Last() {
    checkActive();
    CheckBrowseMode();
    std::vector<char> image(m_handle->RecordLength());
    RecordInfo info;
    m_handle->Last();
    // Mirrors First from the far end: Last, then Prior.
    if (fetch(m_handle->Prior(image, &info), image, info)) {
        m_eof = true;
        m_bof = false;
    } else {
        clearRow();
    }
    if (AfterScroll) AfterScroll();
    notify(DataEvent::Scrolled);
}

void TDsDbfTable::Next() {
    checkActive();
    CheckBrowseMode();
    // With no row, or already at the end, only Eof is set and no event fires.
    if (m_eof || m_rowRecNo == 0) {
        m_eof = true;
        return;
    }
    std::vector<char> image(m_handle->RecordLength());
    RecordInfo info;
    // Other calls can leave the handle elsewhere, so it is put back on the active row before
    // stepping.
    m_handle->SetRecNo(m_rowRecNo);
    if (fetch(m_handle->Next(image, &info), image, info)) {
        m_bof = false;
        if (AfterScroll) AfterScroll();
        notify(DataEvent::Scrolled);
    } else {
        // At the end, the active row stays and only Eof is set.
        m_eof = true;
    }
}

void TDsDbfTable::Prior() {
    checkActive();
    CheckBrowseMode();
    if (m_bof || m_rowRecNo == 0) {
        m_bof = true;
        return;
    }
    std::vector<char> image(m_handle->RecordLength());
    RecordInfo info;
    m_handle->SetRecNo(m_rowRecNo);
    if (fetch(m_handle->Prior(image, &info), image, info)) {
        m_eof = false;
        if (AfterScroll) AfterScroll();
        notify(DataEvent::Scrolled);
    } else {
        m_bof = true;
    }
}

std::int64_t TDsDbfTable::RecNo() const {
    checkActive();
    return m_rowRecNo;
}

void TDsDbfTable::SetRecNo(std::int64_t recNo) {
    checkActive();
    CheckBrowseMode();
    // Asking for the current number does nothing and fires no event.
    if (recNo == m_rowRecNo) return;
    std::vector<char> image(m_handle->RecordLength());
    RecordInfo info;
    m_handle->SetRecNo(recNo);
    const Result r = m_handle->GetCurrent(image, &info);
    if (r != Result::Ok) {
        // On failure, the handle goes back to the active row. An end code, meaning the record is
        // hidden or out of range, becomes RecordNotFound; other codes are raised as they are.
        m_handle->SetRecNo(m_rowRecNo);
        raise(r == Result::BeginOfFile || r == Result::EndOfFile ? Result::RecordNotFound : r);
    }
    setRow(image, recNo);
    m_eof = m_bof = false;
    if (AfterScroll) AfterScroll();
    notify(DataEvent::Scrolled);
}

std::int64_t TDsDbfTable::RecordCount() const {
    std::uint32_t n = 0;
    // Returns -1 both when closed and when the count cannot be read.
    return Active() && DbfRecordCount(m_handle.get(), n) == Result::Ok ? static_cast<std::int64_t>(n) : -1;
}

TDsField* TDsDbfTable::FindField(std::string_view name) {
    for (auto& f : m_fields)
        if (AnsiSameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

TDsField& TDsDbfTable::FieldByName(std::string_view name) {
    TDsField* f = FindField(name);
    if (!f) fail("Field '" + std::string(name) + "' not found");
    return *f;
}

const char* TDsDbfTable::rowData() const {
    if (!Active()) return nullptr;
    // While editing or inserting, the row buffer is returned even without a record number, so a
    // new record's fields can be read.
    if (m_state == DataSetState::Browse && m_rowRecNo == 0) return nullptr;
    return m_row.data();
}

std::string TDsDbfTable::memoText(const TDsField& field) const {
    // The method is const but fills the mutable cache; a failed ReadMemo throws before anything is
    // cached.
    if (const auto it = m_memoCache.find(field.FieldNo()); it != m_memoCache.end()) return it->second;
    std::string text;
    raise(m_handle->ReadMemo(field.FieldNo(), m_row, text));
    m_memoCache[field.FieldNo()] = text;
    return text;
}

void TDsDbfTable::Append() {
    checkActive();
    CheckBrowseMode();
    // The saved row and number let Cancel restore the browse row; m_rowRecNo itself is kept until
    // Post.
    m_savedRow = m_row;
    m_savedRecNo = m_rowRecNo;
    raise(m_handle->InitRecord(m_row));
    m_memoCache.clear();
    m_state = DataSetState::Insert;
    m_modified = false;
    notify(DataEvent::RecordChanged);
}

void TDsDbfTable::Insert() { Append(); }

void TDsDbfTable::Edit() {
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
    // With no active row, Edit starts an insert instead.
    if (m_rowRecNo == 0) return Append();
    m_savedRow = m_row;
    m_savedRecNo = m_rowRecNo;
    m_state = DataSetState::Edit;
    m_modified = false;
}

void TDsDbfTable::Post() {
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
    // BeforePost runs first, so throwing from it leaves the row unposted and the state unchanged.
    if (BeforePost) BeforePost();
    const bool inserting = m_state == DataSetState::Insert;
    if (inserting) {
        raise(DbfAppendRecord(m_handle.get(), m_row));
        // The appended record becomes the active row under the number the handle reports.
        m_rowRecNo = m_handle->RecNo();
        m_eof = m_bof = false;
    } else {
        // The handle may have moved since Edit, so it is set to the row before updating.
        m_handle->SetRecNo(m_rowRecNo);
        raise(DbfUpdateRecord(m_handle.get(), m_row));
    }
    m_state = DataSetState::Browse;
    m_modified = false;
    m_memoCache.clear();
    if (AfterPost) AfterPost();
    // An insert changes the number of rows, so views get DataSetChanged rather than RecordChanged.
    notify(inserting ? DataEvent::DataSetChanged : DataEvent::RecordChanged);
}

void TDsDbfTable::Cancel() {
    // Needs no active table: a closed table is Inactive and returns here.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
    m_row = m_savedRow;
    m_rowRecNo = m_savedRecNo;
    m_state = DataSetState::Browse;
    m_modified = false;
    m_memoCache.clear();
    notify(DataEvent::RecordChanged);
}

void TDsDbfTable::CheckBrowseMode() {
    checkActive();
    // An unmodified row is dropped, so an Append with no field set adds nothing.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) m_modified ? Post() : Cancel();
}

void TDsDbfTable::Delete() {
    checkActive();
    // Deleting a row not yet posted only drops it.
    if (m_state == DataSetState::Insert) return Cancel();
    CheckBrowseMode();
    if (m_rowRecNo == 0) fail("Cannot perform this operation on an empty dataset");
    const std::int64_t deleted = m_rowRecNo;
    m_handle->SetRecNo(deleted);
    raise(DbfDeleteRecord(m_handle.get()));
    // The next visible record, else the one before, else none.
    std::vector<char> image(m_handle->RecordLength());
    RecordInfo info;
    if (!fetch(m_handle->Next(image, &info), image, info)) {
        m_handle->SetRecNo(deleted);
        // Falls back to the record before the deleted one, setting Eof, and to no row when neither
        // exists; AfterScroll is not called.
        if (fetch(m_handle->Prior(image, &info), image, info)) m_eof = true;
        else clearRow();
    }
    notify(DataEvent::DataSetChanged);
}

bool TDsDbfTable::Locate(std::string_view keyFields, std::span<const Value> values, LocateOptions options) {
    checkActive();
    CheckBrowseMode();  // an edit is posted, never dropped by the move
    return located(DbfLocate(m_handle.get(), keyFields, values, options));
}

bool TDsDbfTable::Locate(std::string_view keyFields, const Value& value, LocateOptions options) {
    checkActive();
    CheckBrowseMode();
    return located(DbfLocate(m_handle.get(), keyFields, value, options));
}

bool TDsDbfTable::located(Result r) {
    // Any failure code counts as not found and leaves the active row as it was.
    if (r != Result::Ok) return false;
    std::vector<char> image(m_handle->RecordLength());
    RecordInfo info;
    if (!fetch(m_handle->GetCurrent(image, &info), image, info)) return false;
    m_eof = m_bof = false;
    if (AfterScroll) AfterScroll();
    notify(DataEvent::Scrolled);
    return true;
}

std::optional<std::vector<Value>> TDsDbfTable::Lookup(std::string_view keyFields, std::span<const Value> values,
                                                      std::string_view resultFields) {
    if (!Locate(keyFields, values)) return std::nullopt;
    std::vector<Value> out;
    // An unknown result field throws from FieldByName after the row has already moved.
    for (std::string_view name : SplitFieldList(resultFields)) out.push_back(FieldByName(name).AsValue());
    return out;
}

void TDsDbfTable::PackTable() {
    checkActive();
    CheckBrowseMode();
    raise(DbfPackTable(m_handle.get()));
    First();  // the records moved: the rows are read again
    notify(DataEvent::DataSetChanged);
}

void TDsDbfTable::EmptyTable() {
    if (!Active()) return;
    CheckBrowseMode();
    raise(DbfEmptyTable(m_handle.get()));
    // The row buffer keeps its bytes, but with no record number rowData returns null in Browse.
    clearRow();
    notify(DataEvent::DataSetChanged);
}

bool TDsDbfTable::ReadRecord(std::int64_t recNo, std::vector<char>& image) const {
    if (!Active()) return false;
    image.resize(m_handle->RecordLength());
    // The handle's position is saved and restored, so a following Next on the table is not
    // disturbed.
    const std::int64_t keep = m_handle->RecNo();
    m_handle->SetRecNo(recNo);
    const Result r = m_handle->GetCurrent(image);
    m_handle->SetRecNo(keep);
    return r == Result::Ok;
}

std::vector<std::int64_t> TDsDbfTable::VisibleRecords() const {
    std::vector<std::int64_t> out;
    if (!Active()) return out;
    const std::int64_t keep = m_handle->RecNo();
    m_handle->First();
    while (m_handle->Next() == Result::Ok) out.push_back(m_handle->RecNo());
    m_handle->SetRecNo(keep);
    return out;
}

Value TDsDbfTable::ValueIn(const std::vector<char>& image, const TDsField& field) const {
    // An image shorter than a record gives an empty value instead of reading past its end.
    if (!Active() || image.size() < m_handle->RecordLength()) return {};
    return field.Descriptor().GetData(image.data(), m_codePage);
}

int TDsDbfTable::AddListener(std::function<void(DataEvent)> listener) {
    m_listeners[m_nextListener] = std::move(listener);
    // Ids start at 1 and only grow, so a removed id is never reused.
    return m_nextListener++;
}

void TDsDbfTable::RemoveListener(int id) { m_listeners.erase(id); }

void TDsDbfTable::notify(DataEvent event) {
    // Calls a copy of the map, so a listener may add or remove listeners, itself included, while
    // being called.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) listener(event);
}

}  // namespace dbf

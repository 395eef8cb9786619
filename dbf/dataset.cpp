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
    if (std::filesystem::exists(p, ec)) return path;
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (AnsiSameText(entry.path().filename().string(), p.filename().string()))
            return p.has_parent_path() ? entry.path().string() : entry.path().filename().string();
    return path;
}

// The name with its extension replaced by ext (added when it has none).
std::string changeExtension(const std::string& name, const char* ext) {
    const std::size_t slash = name.find_last_of("\\/:");
    const std::size_t dot = name.rfind('.');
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

TDsDatabase::TDsDatabase(std::string name) : name_(std::move(name)) {}

TDsDatabase::~TDsDatabase() {
    SetConnected(false);
    for (TDsDbfTable* t : tables_) t->database_ = nullptr;
}

void TDsDatabase::fail(const std::string& message) const { throw EDatabaseError(name_ + ": " + message); }

void TDsDatabase::SetConnected(bool on) {
    if (on == connected_) return;
    if (on) {
        if (databaseName_.empty()) fail("Database name missing");
        connectedName_ = databaseName_;
        connected_ = true;
        return;
    }
    const std::vector<TDsDbfTable*> tables = tables_;
    for (TDsDbfTable* t : tables) t->Close();
    connected_ = false;
    connectedName_.clear();
}

void TDsDatabase::SetDatabaseName(std::string name) {
    if (name == databaseName_) return;
    databaseName_ = std::move(name);
    if (connected_) connectedName_ = databaseName_;
}

void TDsDatabase::SetExclusive(bool on) {
    if (on == exclusive_) return;
    SetConnected(false);
    exclusive_ = on;
}

void TDsDatabase::SetReadOnly(bool on) {
    if (on == readOnly_) return;
    SetConnected(false);
    readOnly_ = on;
}

void TDsDatabase::SetPathResolver(std::function<std::string(const std::string&)> resolver) {
    resolver_ = std::move(resolver);
}

std::string TDsDatabase::ResolvePath(const std::string& windowsName) const {
    return resolver_ ? resolver_(windowsName) : defaultResolve(windowsName);
}

void TDsDatabase::bind(TDsDbfTable* table) { tables_.push_back(table); }

void TDsDatabase::unbind(TDsDbfTable* table) { std::erase(tables_, table); }

// ------------------------------------------------------------------ TDsField

const TDbfField& TDsField::Descriptor() const { return table_.handle_->header().field(def_.fieldNo - 1); }

bool TDsField::IsNull() const {
    const char* row = table_.rowData();
    if (!row) return true;
    if (def_.dataType == TFieldType::ftMemo) return AsString().empty();
    return Descriptor().IsNull(row);
}

Value TDsField::AsValue() const {
    const char* row = table_.rowData();
    if (!row) return {};
    return Descriptor().GetData(row, table_.codePage_);
}

std::string TDsField::AsString() const {
    const char* row = table_.rowData();
    if (!row) return {};
    const TDbfField& f = Descriptor();
    if (f.fieldType() == TFieldType::ftMemo) return table_.memoText(*this);
    const Value v = f.GetData(row, table_.codePage_);
    if (dbf::IsNull(v)) return {};
    if (const auto d = f.AsDecimal(row)) return FormatDecimal(*d);
    if (const auto* date = std::get_if<Date>(&v)) return dateText(*date);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "T" : "F";
    return f.AsString(row, table_.codePage_);
}

std::optional<Decimal> TDsField::AsDecimal() const {
    const char* row = table_.rowData();
    return row ? Descriptor().AsDecimal(row) : std::nullopt;
}

std::int32_t TDsField::AsInteger() const {
    const char* row = table_.rowData();
    return row ? Descriptor().AsInteger(row) : 0;
}

double TDsField::AsFloat() const {
    const char* row = table_.rowData();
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
    TDsDbfTable& t = table_;
    if (t.state_ != DataSetState::Edit && t.state_ != DataSetState::Insert) t.fail("Dataset not in edit or insert mode");
    if (def_.readOnly || def_.dataType == TFieldType::ftMemo || def_.dataType == TFieldType::ftTypedBinary ||
        def_.dataType == TFieldType::ftGraphic)
        t.fail("Field '" + def_.name + "' cannot be modified");
    t.raise(t.handle_->SetField(def_.fieldNo, t.row_, value));
    t.modified_ = true;
}

void TDsField::SetAsString(const std::string& text) {
    if (text.empty()) return Clear();
    switch (Descriptor().typeLetter()) {
    case 'N': case 'F': case 'I': case '+': {
        const auto d = ParseDecimal(text);
        if (!d) table_.fail("'" + text + "' is not a valid number for field '" + def_.name + "'");
        if (Descriptor().typeLetter() == 'I' || Descriptor().typeLetter() == '+') {
            const auto units = Rescale(*d, 0);
            if (!units || *units < INT32_MIN || *units > INT32_MAX)
                table_.fail("'" + text + "' is not a valid integer for field '" + def_.name + "'");
            return SetValue(static_cast<std::int32_t>(*units));
        }
        return SetValue(*d);
    }
    case 'D': {
        int y = 0, m = 0, d = 0;
        std::optional<Date> date;
        if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &m, &d) == 3) date = MakeDate(y, m, d);
        if (!date) table_.fail("'" + text + "' is not a valid date for field '" + def_.name + "'");
        return SetValue(*date);
    }
    case 'L':
        return SetValue(text == "T" || text == "t" || text == "Y" || text == "y");
    default:
        return SetValue(text);
    }
}

// ------------------------------------------------------------------ TDsDbfTable

TDsDbfTable::TDsDbfTable(std::string name) : name_(std::move(name)) {}

TDsDbfTable::~TDsDbfTable() {
    try {
        Close();
    } catch (...) {
    }
    if (database_) database_->unbind(this);
}

void TDsDbfTable::fail(const std::string& message) const { throw EDatabaseError(name_ + ": " + message); }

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
    checkInactive();
    if (database == database_) return;
    if (database_) database_->unbind(this);
    database_ = database;
    if (database_) database_->bind(this);
}

void TDsDbfTable::SetTableName(std::string name) {
    checkInactive();
    tableName_ = std::move(name);
}

void TDsDbfTable::SetExclusive(bool on) {
    checkInactive();
    exclusive_ = on || (database_ && database_->Exclusive());
}

void TDsDbfTable::SetReadOnly(bool on) {
    checkInactive();
    readOnly_ = on || (database_ && database_->ReadOnly());
}

void TDsDbfTable::SetBufferRecords(int records) {
    checkInactive();
    if (records > 0) bufferRecords_ = records;
}

void TDsDbfTable::SetCodePage(CP_TYPE cp) {
    if (cp == codePage_) return;
    codePage_ = cp;
    if (!Active()) return;
    handle_->SetCodePage(cp);
    memoCache_.clear();
    notify(DataEvent::DataSetChanged);
}

void TDsDbfTable::SetShowDeleted(bool on) {
    if (on == showDeleted_) return;
    showDeleted_ = on;
    if (!Active()) return;
    handle_->SetShowDeleted(on);
    // The rows again around the current one.
    std::vector<char> image(handle_->RecordLength());
    RecordInfo info;
    handle_->SetRecNo(rowRecNo_);
    if (rowRecNo_ == 0 || !fetch(handle_->GetCurrent(image, &info), image, info)) First();
    notify(DataEvent::DataSetChanged);
}

void TDsDbfTable::applyFilter(const std::string& text, bool filtered, std::uint8_t options) {
    if (filtered && !text.empty()) DbfSetFilter(handle_.get(), text, options);
    else DbfClearFilter(handle_.get());
}

void TDsDbfTable::changeFilter(const std::string& text, bool filtered, std::uint8_t options) {
    if (Active()) {
        CheckBrowseMode();
        if (text == filter_ && filtered == filtered_ && options == filterOptions_) return;
        applyFilter(text, filtered, options);  // throws before anything is stored
    }
    filter_ = text;
    filtered_ = filtered;
    filterOptions_ = options;
    if (Active()) {
        First();
        notify(DataEvent::DataSetChanged);
    }
}

void TDsDbfTable::SetFilter(std::string text) { changeFilter(text, filtered_, filterOptions_); }
void TDsDbfTable::SetFiltered(bool on) { changeFilter(filter_, on, filterOptions_); }
void TDsDbfTable::SetFilterOptions(std::uint8_t options) { changeFilter(filter_, filtered_, options); }

std::string TDsDbfTable::FileName() const {
    const std::string folder = database_ ? (database_->Connected() ? database_->connectedName_ : database_->DatabaseName())
                                         : std::string();
    const std::string windowsName = AddPathDelimiter(folder) + changeExtension(tableName_, ".dbf");
    return database_ ? database_->ResolvePath(windowsName) : windowsName;
}

void TDsDbfTable::buildFieldDefs(const TDbfHeader& header) {
    fieldDefs_.clear();
    for (const TDbfField& f : header.fields()) {
        TDsFieldDef def;
        def.name = f.name();
        const auto taken = [&](const std::string& n) {
            return std::any_of(fieldDefs_.begin(), fieldDefs_.end(),
                               [&](const TDsFieldDef& d) { return AnsiSameText(d.name, n); });
        };
        for (int k = 1; taken(def.name); ++k) def.name = f.name() + "_" + std::to_string(k);
        def.dataType = f.fieldType();
        switch (f.fieldType()) {
        case TFieldType::ftString: case TFieldType::ftMemo: case TFieldType::ftTypedBinary:
        case TFieldType::ftGraphic: case TFieldType::ftDBaseOle:
            def.size = f.length();
            break;
        default:
            def.size = 0;
        }
        def.fieldNo = f.number();
        def.readOnly = f.fieldType() == TFieldType::ftAutoInc;
        fieldDefs_.push_back(def);
    }
}

const std::vector<TDsFieldDef>& TDsDbfTable::FieldDefs() {
    if (!Active() && database_ && !tableName_.empty()) {
        std::unique_ptr<TDbfHandle> h;
        if (DbfOpenTable(FileName(), true, false, h) == Result::Ok) buildFieldDefs(h->header());
    }
    return fieldDefs_;
}

void TDsDbfTable::Open() {
    if (Active()) return;
    if (!database_) fail("Missing Database property");
    if (tableName_.empty()) fail("Missing TableName property");
    database_->SetConnected(true);
    OpenOptions o;
    o.BufferRecords = bufferRecords_;
    o.ShowDeleted = showDeleted_;
    o.CodePage = codePage_;
    o.Today = database_->Today;
    std::unique_ptr<TDbfHandle> h;
    raise(DbfOpenTable(FileName(), readOnly_, exclusive_, h, &o));
    if (!h) throw ENoResultSet();
    handle_ = std::move(h);
    try {
        applyFilter(filter_, filtered_, filterOptions_);
    } catch (...) {
        handle_.reset();
        throw;
    }
    buildFieldDefs(handle_->header());
    fields_.clear();
    for (const TDsFieldDef& def : fieldDefs_) fields_.push_back(std::make_unique<TDsField>(*this, def));
    row_.assign(handle_->RecordLength(), ' ');
    state_ = DataSetState::Browse;
    modified_ = false;
    notify(DataEvent::Opened);
    First();
}

void TDsDbfTable::Close() {
    if (!Active()) return;
    state_ = DataSetState::Inactive;
    fields_.clear();
    clearRow();
    DbfCloseTable(handle_);
    notify(DataEvent::Closed);
}

void TDsDbfTable::setRow(const std::vector<char>& image, std::int64_t recNo) {
    row_ = image;
    rowRecNo_ = recNo;
    memoCache_.clear();
}

void TDsDbfTable::clearRow() {
    rowRecNo_ = 0;
    eof_ = bof_ = true;
    memoCache_.clear();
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
    std::vector<char> image(handle_->RecordLength());
    RecordInfo info;
    handle_->First();
    if (fetch(handle_->Next(image, &info), image, info)) {
        bof_ = true;
        eof_ = false;
    } else {
        clearRow();
    }
    if (AfterScroll) AfterScroll();
    notify(DataEvent::Scrolled);
}

void TDsDbfTable::Last() {
    checkActive();
    CheckBrowseMode();
    std::vector<char> image(handle_->RecordLength());
    RecordInfo info;
    handle_->Last();
    if (fetch(handle_->Prior(image, &info), image, info)) {
        eof_ = true;
        bof_ = false;
    } else {
        clearRow();
    }
    if (AfterScroll) AfterScroll();
    notify(DataEvent::Scrolled);
}

void TDsDbfTable::Next() {
    checkActive();
    CheckBrowseMode();
    if (eof_ || rowRecNo_ == 0) {
        eof_ = true;
        return;
    }
    std::vector<char> image(handle_->RecordLength());
    RecordInfo info;
    handle_->SetRecNo(rowRecNo_);
    if (fetch(handle_->Next(image, &info), image, info)) {
        bof_ = false;
        if (AfterScroll) AfterScroll();
        notify(DataEvent::Scrolled);
    } else {
        eof_ = true;
    }
}

void TDsDbfTable::Prior() {
    checkActive();
    CheckBrowseMode();
    if (bof_ || rowRecNo_ == 0) {
        bof_ = true;
        return;
    }
    std::vector<char> image(handle_->RecordLength());
    RecordInfo info;
    handle_->SetRecNo(rowRecNo_);
    if (fetch(handle_->Prior(image, &info), image, info)) {
        eof_ = false;
        if (AfterScroll) AfterScroll();
        notify(DataEvent::Scrolled);
    } else {
        bof_ = true;
    }
}

std::int64_t TDsDbfTable::RecNo() const {
    checkActive();
    return rowRecNo_;
}

void TDsDbfTable::SetRecNo(std::int64_t recNo) {
    checkActive();
    CheckBrowseMode();
    if (recNo == rowRecNo_) return;
    std::vector<char> image(handle_->RecordLength());
    RecordInfo info;
    handle_->SetRecNo(recNo);
    const Result r = handle_->GetCurrent(image, &info);
    if (r != Result::Ok) {
        handle_->SetRecNo(rowRecNo_);
        raise(r == Result::BeginOfFile || r == Result::EndOfFile ? Result::RecordNotFound : r);
    }
    setRow(image, recNo);
    eof_ = bof_ = false;
    if (AfterScroll) AfterScroll();
    notify(DataEvent::Scrolled);
}

std::int64_t TDsDbfTable::RecordCount() const {
    std::uint32_t n = 0;
    return Active() && DbfRecordCount(handle_.get(), n) == Result::Ok ? static_cast<std::int64_t>(n) : -1;
}

TDsField* TDsDbfTable::FindField(std::string_view name) {
    for (auto& f : fields_)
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
    if (state_ == DataSetState::Browse && rowRecNo_ == 0) return nullptr;
    return row_.data();
}

std::string TDsDbfTable::memoText(const TDsField& field) const {
    if (const auto it = memoCache_.find(field.FieldNo()); it != memoCache_.end()) return it->second;
    std::string text;
    raise(handle_->ReadMemo(field.FieldNo(), row_, text));
    memoCache_[field.FieldNo()] = text;
    return text;
}

void TDsDbfTable::Append() {
    checkActive();
    CheckBrowseMode();
    savedRow_ = row_;
    savedRecNo_ = rowRecNo_;
    raise(handle_->InitRecord(row_));
    memoCache_.clear();
    state_ = DataSetState::Insert;
    modified_ = false;
    notify(DataEvent::RecordChanged);
}

void TDsDbfTable::Insert() { Append(); }

void TDsDbfTable::Edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (rowRecNo_ == 0) return Append();
    savedRow_ = row_;
    savedRecNo_ = rowRecNo_;
    state_ = DataSetState::Edit;
    modified_ = false;
}

void TDsDbfTable::Post() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (BeforePost) BeforePost();
    const bool inserting = state_ == DataSetState::Insert;
    if (inserting) {
        raise(DbfAppendRecord(handle_.get(), row_));
        rowRecNo_ = handle_->RecNo();
        eof_ = bof_ = false;
    } else {
        handle_->SetRecNo(rowRecNo_);
        raise(DbfUpdateRecord(handle_.get(), row_));
    }
    state_ = DataSetState::Browse;
    modified_ = false;
    memoCache_.clear();
    if (AfterPost) AfterPost();
    notify(inserting ? DataEvent::DataSetChanged : DataEvent::RecordChanged);
}

void TDsDbfTable::Cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    row_ = savedRow_;
    rowRecNo_ = savedRecNo_;
    state_ = DataSetState::Browse;
    modified_ = false;
    memoCache_.clear();
    notify(DataEvent::RecordChanged);
}

void TDsDbfTable::CheckBrowseMode() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) modified_ ? Post() : Cancel();
}

void TDsDbfTable::Delete() {
    checkActive();
    if (state_ == DataSetState::Insert) return Cancel();
    CheckBrowseMode();
    if (rowRecNo_ == 0) fail("Cannot perform this operation on an empty dataset");
    const std::int64_t deleted = rowRecNo_;
    handle_->SetRecNo(deleted);
    raise(DbfDeleteRecord(handle_.get()));
    // The next visible record, else the one before, else none.
    std::vector<char> image(handle_->RecordLength());
    RecordInfo info;
    if (!fetch(handle_->Next(image, &info), image, info)) {
        handle_->SetRecNo(deleted);
        if (fetch(handle_->Prior(image, &info), image, info)) eof_ = true;
        else clearRow();
    }
    notify(DataEvent::DataSetChanged);
}

bool TDsDbfTable::Locate(std::string_view keyFields, std::span<const Value> values, LocateOptions options) {
    checkActive();
    CheckBrowseMode();  // an edit is posted, never dropped by the move
    return located(DbfLocate(handle_.get(), keyFields, values, options));
}

bool TDsDbfTable::Locate(std::string_view keyFields, const Value& value, LocateOptions options) {
    checkActive();
    CheckBrowseMode();
    return located(DbfLocate(handle_.get(), keyFields, value, options));
}

bool TDsDbfTable::located(Result r) {
    if (r != Result::Ok) return false;
    std::vector<char> image(handle_->RecordLength());
    RecordInfo info;
    if (!fetch(handle_->GetCurrent(image, &info), image, info)) return false;
    eof_ = bof_ = false;
    if (AfterScroll) AfterScroll();
    notify(DataEvent::Scrolled);
    return true;
}

std::optional<std::vector<Value>> TDsDbfTable::Lookup(std::string_view keyFields, std::span<const Value> values,
                                                      std::string_view resultFields) {
    if (!Locate(keyFields, values)) return std::nullopt;
    std::vector<Value> out;
    std::size_t start = 0;
    while (start <= resultFields.size()) {
        std::size_t end = resultFields.find(';', start);
        if (end == std::string_view::npos) end = resultFields.size();
        std::string_view name = resultFields.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        out.push_back(FieldByName(name).AsValue());
        start = end + 1;
    }
    return out;
}

void TDsDbfTable::PackTable() {
    checkActive();
    CheckBrowseMode();
    raise(DbfPackTable(handle_.get()));
    First();  // the records moved: the rows are read again
    notify(DataEvent::DataSetChanged);
}

void TDsDbfTable::EmptyTable() {
    if (!Active()) return;
    CheckBrowseMode();
    raise(DbfEmptyTable(handle_.get()));
    clearRow();
    notify(DataEvent::DataSetChanged);
}

bool TDsDbfTable::ReadRecord(std::int64_t recNo, std::vector<char>& image) const {
    if (!Active()) return false;
    image.resize(handle_->RecordLength());
    const std::int64_t keep = handle_->RecNo();
    handle_->SetRecNo(recNo);
    const Result r = handle_->GetCurrent(image);
    handle_->SetRecNo(keep);
    return r == Result::Ok;
}

std::vector<std::int64_t> TDsDbfTable::VisibleRecords() const {
    std::vector<std::int64_t> out;
    if (!Active()) return out;
    const std::int64_t keep = handle_->RecNo();
    handle_->First();
    while (handle_->Next() == Result::Ok) out.push_back(handle_->RecNo());
    handle_->SetRecNo(keep);
    return out;
}

Value TDsDbfTable::ValueIn(const std::vector<char>& image, const TDsField& field) const {
    if (!Active() || image.size() < handle_->RecordLength()) return {};
    return field.Descriptor().GetData(image.data(), codePage_);
}

int TDsDbfTable::AddListener(std::function<void(DataEvent)> listener) {
    listeners_[nextListener_] = std::move(listener);
    return nextListener_++;
}

void TDsDbfTable::RemoveListener(int id) { listeners_.erase(id); }

void TDsDbfTable::notify(DataEvent event) {
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(event);
}

}  // namespace dbf

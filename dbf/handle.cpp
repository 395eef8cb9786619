#include "dbf/handle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace dbf {

namespace {

constexpr char kDeletedFlag = '*';
constexpr char kLiveFlag = ' ';

// A pack's new file; removed unless it took the table's place.
struct PackFile {
    std::string path;
    File file;
    bool placed = false;
    ~PackFile() {
        if (file.isOpen() && !placed) {
            file.close();
            ::unlink(path.c_str());
        }
    }
};

}  // namespace

Result TDbfHandle::Open(const std::string& fileName, bool readOnly, bool exclusive, const OpenOptions* options,
                        std::unique_ptr<TDbfHandle>& out) {
    if (out) return Result::InvalidHandle;
    const OpenOptions defaults;
    const OpenOptions& opt = options ? *options : defaults;
    std::unique_ptr<TDbfHandle> h(new TDbfHandle());
    if (!h->file_.open(fileName, readOnly, exclusive)) return Result::CannotOpenFile;
    if (const Result r = h->header_.open(h->file_); r != Result::Ok) return r;
    // A count beyond what the file holds would walk records that are not there.
    struct stat st {};
    if (::fstat(h->file_.fd(), &st) != 0) return Result::CannotReadFile;
    const std::int64_t held = std::max<std::int64_t>(st.st_size - h->header_.headerLength(), 0) / h->RecordLength();
    if (held < static_cast<std::int64_t>(h->RecordCount())) h->header_.setRecordCount(static_cast<std::uint32_t>(held));
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    h->fileName_ = resolved ? resolved : fileName;
    std::free(resolved);
    h->readOnly_ = readOnly;
    h->exclusive_ = exclusive;
    h->showDeleted_ = opt.ShowDeleted;
    h->codePage_ = opt.CodePage;
    h->today_ = opt.Today ? opt.Today : SystemToday;
    h->cacheCapacity_ = std::max(opt.BufferRecords, 1);
    h->cache_.resize(static_cast<std::size_t>(h->cacheCapacity_) * h->RecordLength());
    h->blob_.Open(h->fileName_, h->header_.level(), readOnly, exclusive);
    out = std::move(h);
    return Result::Ok;
}

TDbfHandle::~TDbfHandle() = default;

const char* TDbfHandle::CurrentRecord() const {
    if (!cached(currentSlot_)) return nullptr;
    return cache_.data() + (currentSlot_ - cacheFirst_) * RecordLength();
}

void TDbfHandle::dropCache() {
    cacheFirst_ = 0;
    cacheCount_ = 0;
    currentSlot_ = -1;
}

Result TDbfHandle::readRecord(std::int64_t n, bool backwards, std::span<char> record) {
    const std::size_t length = RecordLength();
    if (!record.empty() && record.size() < length) return Result::InvalidParameter;
    if (!cached(n)) {
        const std::int64_t first = backwards ? std::max<std::int64_t>(n - cacheCapacity_ + 1, 1) : n;
        std::size_t got = 0;
        if (!file_.readAt(header_.recordOffset(first), cache_.data(), cache_.size(), got)) {
            dropCache();
            return Result::CannotReadFile;
        }
        cacheFirst_ = first;
        cacheCount_ = static_cast<std::int64_t>(got / length);
        if (!cached(n)) return backwards ? Result::BeginOfFile : Result::EndOfFile;
    }
    currentSlot_ = n;
    if (!record.empty()) std::memcpy(record.data(), cacheSlot(n), length);
    return Result::Ok;
}

bool TDbfHandle::accepted() { return (!filter_ || filter_->Accepts(*this)) && (!parser_ || parser_->Accepts()); }

void TDbfHandle::SetFilterText(std::string_view text, std::uint8_t options) {
    if (!parser_) parser_ = std::make_unique<TDsDbParser>(*this);
    parser_->SetExpression(text);
    parser_->SetOptions(options);
    std::string why;
    if (!text.empty() && !parser_->Compile(&why)) throw EFilterError(why);
}

const std::string& TDbfHandle::FilterText() const {
    static const std::string none;
    return parser_ ? parser_->Expression() : none;
}

void TDbfHandle::ClearFilter() {
    filter_.reset();
    parser_.reset();
}

// Status of the record just read; Ok when the move may stop on it.
Result TDbfHandle::visit(RecordInfo* info) {
    const bool deleted = cacheSlot(current_)[0] == kDeletedFlag;
    if (info) *info = RecordInfo{static_cast<std::uint32_t>(current_), deleted ? kStatusDeleted : kStatusLive, deleted};
    return (deleted && !showDeleted_) || !accepted() ? Result::RecordNotFound : Result::Ok;
}

// Every write marks the header with today's date, as dBase does.
Result TDbfHandle::writeHeader() {
    header_.setLastUpdate(today_());
    return header_.write(file_);
}

Result TDbfHandle::First() {
    current_ = 0;
    return Result::Ok;
}

Result TDbfHandle::Last() {
    current_ = static_cast<std::int64_t>(RecordCount()) + 1;
    return Result::Ok;
}

Result TDbfHandle::Next(std::span<char> record, RecordInfo* info) {
    const std::int64_t count = RecordCount();
    if (current_ < 0) current_ = 0;  // a record number set before the start
    while (true) {
        if (current_ <= count) ++current_;
        if (current_ > count) return Result::EndOfFile;
        if (const Result r = readRecord(current_, false, record); r != Result::Ok) return r;
        if (visit(info) == Result::Ok) return Result::Ok;
    }
}

Result TDbfHandle::Prior(std::span<char> record, RecordInfo* info) {
    current_ = std::min<std::int64_t>(current_, static_cast<std::int64_t>(RecordCount()) + 1);  // set past the end
    while (true) {
        if (current_ > 0) --current_;
        if (current_ <= 0) {
            current_ = 0;
            return Result::BeginOfFile;
        }
        if (const Result r = readRecord(current_, true, record); r != Result::Ok) return r;
        if (visit(info) == Result::Ok) return Result::Ok;
    }
}

Result TDbfHandle::GetCurrent(std::span<char> record, RecordInfo* info) {
    if (current_ > static_cast<std::int64_t>(RecordCount())) return Result::EndOfFile;
    if (current_ < 1) return Result::BeginOfFile;
    if (const Result r = readRecord(current_, false, record); r != Result::Ok) return r;
    const bool deleted = cacheSlot(current_)[0] == kDeletedFlag;
    if (info) *info = RecordInfo{static_cast<std::uint32_t>(current_), deleted ? kStatusDeleted : kStatusLive, deleted};
    if (!accepted()) return Result::EndOfFile;
    return deleted && !showDeleted_ ? Result::DeletedRecord : Result::Ok;
}

Result TDbfHandle::GetField(int fieldNo, std::span<const char> record, Value& value) const {
    if (fieldNo < 1 || fieldNo > header_.fieldCount()) return Result::InvalidParameter;
    const char* rec = record.data();
    if (record.empty()) {
        rec = CurrentRecord();
        if (!rec) return Result::NotACurrentRecord;
    } else if (record.size() < RecordLength()) {
        return Result::InvalidParameter;
    }
    value = header_.field(fieldNo - 1).GetData(rec, codePage_);
    return Result::Ok;
}

Result TDbfHandle::SetField(int fieldNo, std::span<char> record, const Value& value) const {
    if (fieldNo < 1 || fieldNo > header_.fieldCount() || record.size() < RecordLength())
        return Result::InvalidParameter;
    return header_.field(fieldNo - 1).SetData(record.data(), value, codePage_);
}

Result TDbfHandle::blockOf(int fieldNo, std::span<const char> record, std::int64_t& block) const {
    block = 0;
    if (fieldNo < 1 || fieldNo > header_.fieldCount()) return Result::InvalidParameter;
    const TDbfField& f = header_.field(fieldNo - 1);
    if (f.fieldType() != TFieldType::ftMemo && f.fieldType() != TFieldType::ftTypedBinary &&
        f.fieldType() != TFieldType::ftGraphic)
        return Result::NotABlobField;
    Value v;
    if (const Result r = GetField(fieldNo, record, v); r != Result::Ok) return r;
    if (const auto* n = std::get_if<std::int32_t>(&v)) block = *n;
    return Result::Ok;
}

Result TDbfHandle::GetBlobSize(int fieldNo, std::span<const char> record, std::uint64_t& size) const {
    size = 0;
    std::int64_t block = 0;
    if (const Result r = blockOf(fieldNo, record, block); r != Result::Ok) return r;
    return blob_.Size(block, size);
}

Result TDbfHandle::ReadBlob(int fieldNo, std::span<const char> record, std::uint64_t offset, char* buffer,
                            std::size_t count, std::size_t& got) const {
    got = 0;
    std::int64_t block = 0;
    if (const Result r = blockOf(fieldNo, record, block); r != Result::Ok) return r;
    const Result r = blob_.Read(block, offset, buffer, count, got);
    if (header_.field(fieldNo - 1).typeLetter() == 'M') TranslateRead(codePage_, buffer, got);
    return r;
}

Result TDbfHandle::ReadMemo(int fieldNo, std::span<const char> record, std::string& value) const {
    value.clear();
    std::uint64_t size = 0;
    if (const Result r = GetBlobSize(fieldNo, record, size); r != Result::Ok) return r;
    value.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    const Result r = ReadBlob(fieldNo, record, 0, value.data(), value.size(), got);
    value.resize(got);
    return r;
}

Result TDbfHandle::InitRecord(std::span<char> record) const {
    if (record.size() < RecordLength()) return Result::InvalidParameter;
    std::memset(record.data(), ' ', RecordLength());
    for (const TDbfField& f : header_.fields())
        if (f.typeLetter() == '+') f.SetData(record.data(), std::int32_t{1}, codePage_);
    return Result::Ok;
}

Result TDbfHandle::AppendRecord(std::span<const char> record) {
    if (readOnly_) return Result::TableIsReadOnly;
    if (record.size() < RecordLength()) return Result::InvalidParameter;
    const std::uint32_t count = RecordCount();
    if (count == UINT32_MAX) return Result::InvalidParameter;
    const std::int64_t n = static_cast<std::int64_t>(count) + 1;
    if (!file_.writeAt(header_.recordOffset(n), record.data(), RecordLength())) return Result::CannotWriteFile;
    header_.setRecordCount(count + 1);
    if (const Result r = writeHeader(); r != Result::Ok) {
        header_.setRecordCount(count);  // the file still counts the old records
        return r;
    }
    // The new record becomes current and joins the cache.
    if (!(cacheCount_ > 0 && cacheCount_ < cacheCapacity_ && cacheFirst_ + cacheCount_ == n)) {
        cacheFirst_ = n;
        cacheCount_ = 0;
    }
    ++cacheCount_;
    std::memcpy(cacheSlot(n), record.data(), RecordLength());
    current_ = n;
    currentSlot_ = n;
    return header_.writeEndMarker(file_);
}

Result TDbfHandle::UpdateRecord(std::span<const char> record) {
    if (readOnly_) return Result::TableIsReadOnly;
    if (record.size() < RecordLength()) return Result::InvalidParameter;
    if (current_ < 1 || current_ > static_cast<std::int64_t>(RecordCount())) return Result::NotACurrentRecord;
    if (!file_.writeAt(header_.recordOffset(current_), record.data(), RecordLength())) return Result::CannotWriteFile;
    if (cached(current_)) std::memcpy(cacheSlot(current_), record.data(), RecordLength());
    // The date only: the count is not ours to write back here.
    header_.setLastUpdate(today_());
    return header_.writeLastUpdate(file_);
}

Result TDbfHandle::setFlag(char flag) {
    if (readOnly_) return Result::TableIsReadOnly;
    if (current_ < 1 || current_ > static_cast<std::int64_t>(RecordCount())) return Result::NotACurrentRecord;
    if (!file_.writeAt(header_.recordOffset(current_), &flag, 1)) return Result::CannotWriteFile;
    if (cached(current_)) cacheSlot(current_)[0] = flag;
    return writeHeader();
}

Result TDbfHandle::DeleteRecord() { return setFlag(kDeletedFlag); }

Result TDbfHandle::UndeleteRecord() { return setFlag(kLiveFlag); }

// Writes the kept records into a new file beside the table and puts it in the table's place,
// so that a failure at any step leaves the table as it was.
Result TDbfHandle::PackTable() {
    if (!exclusive_) return Result::TableIsBusy;
    if (readOnly_) return Result::TableIsReadOnly;

    struct stat st {};
    if (::fstat(file_.fd(), &st) != 0) return Result::CannotReadFile;
    PackFile tmp;
    tmp.path = fileName_ + ".packXXXXXX";
    const int fd = ::mkostemp(tmp.path.data(), O_CLOEXEC);
    if (fd < 0) return Result::CannotWriteFile;
    tmp.file.adopt(fd);
    const File& out = tmp.file;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, st.st_mode & 07777) != 0) return Result::CannotWriteFile;

    const std::size_t headerLength = header_.headerLength();
    std::vector<char> head(headerLength);
    std::size_t got = 0;
    if (!file_.readAt(0, head.data(), headerLength, got) || got < headerLength) return Result::CannotReadFile;

    const std::size_t length = RecordLength();
    const std::int64_t chunk = std::max<std::int64_t>(cacheCapacity_, static_cast<std::int64_t>((1 << 16) / length + 1));
    std::vector<char> buf(static_cast<std::size_t>(chunk) * length);
    const std::int64_t count = RecordCount();
    std::int64_t kept = 0;
    std::int64_t writePos = static_cast<std::int64_t>(headerLength);
    for (std::int64_t n = 1; n <= count; n += chunk) {
        const std::int64_t want = std::min(chunk, count - n + 1);
        if (!file_.readAt(header_.recordOffset(n), buf.data(), static_cast<std::size_t>(want) * length, got))
            return Result::CannotReadFile;
        const std::size_t whole = got / length;
        std::size_t live = 0;
        for (std::size_t i = 0; i < whole; ++i) {
            const char* rec = buf.data() + i * length;
            if (rec[0] == kDeletedFlag) continue;
            if (live != i) std::memmove(buf.data() + live * length, rec, length);
            ++live;
        }
        if (live > 0 && !out.writeAt(writePos, buf.data(), live * length)) return Result::CannotWriteFile;
        writePos += static_cast<std::int64_t>(live * length);
        kept += static_cast<std::int64_t>(live);
        if (whole < static_cast<std::size_t>(want)) break;  // the file ends before the count
    }

    TDbfHeader packed = header_;
    packed.setRecordCount(static_cast<std::uint32_t>(kept));
    packed.setLastUpdate(today_());
    std::memcpy(head.data(), packed.bytes(), packed.fixedSize());
    if (!out.writeAt(0, head.data(), headerLength) || packed.writeEndMarker(out) != Result::Ok || !out.sync() ||
        ::rename(tmp.path.c_str(), fileName_.c_str()) != 0)
        return Result::CannotWriteFile;
    tmp.placed = true;
    file_ = std::move(tmp.file);
    header_ = std::move(packed);
    current_ = 0;
    dropCache();
    return Result::Ok;
}

Result TDbfHandle::EmptyTable() {
    if (!exclusive_) return Result::TableIsBusy;
    if (readOnly_) return Result::TableIsReadOnly;
    const std::uint32_t count = RecordCount();
    header_.setRecordCount(0);
    if (const Result r = writeHeader(); r != Result::Ok) {
        header_.setRecordCount(count);
        return r;
    }
    current_ = 0;
    dropCache();
    if (!file_.truncate(header_.headerLength())) return Result::CannotWriteFile;
    return header_.writeEndMarker(file_);
}

}  // namespace dbf

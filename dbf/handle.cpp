/*
 * Implements the open table: a cursor over fixed-length records read through a cache of whole
 * records, field and memo access, and record writes. Open checks the header's record count against
 * the file's size and sizes the cache. Next, Prior and GetCurrent move m_current, and readRecord
 * loads the cache window around it, noting in m_currentSlot the record that bufferless field reads
 * use. Moves skip records hidden as deleted or rejected by either filter. Writes go to the file
 * first, then bring the header and any cached copy in step; PackTable and EmptyTable reset the
 * position and drop the cache.
 */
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

// The first byte of every record is its deletion flag.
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
    // A handle already held in out is refused rather than replaced.
    if (out) return Result::InvalidHandle;
    const OpenOptions defaults;
    const OpenOptions& opt = options ? *options : defaults;
    std::unique_ptr<TDbfHandle> h(new TDbfHandle());
    if (!h->m_file.open(fileName, readOnly, exclusive)) return Result::CannotOpenFile;
    if (const Result r = h->m_header.open(h->m_file); r != Result::Ok) return r;
    // A count beyond what the file holds would walk records that are not there.
    struct stat st {};
    if (::fstat(h->m_file.fd(), &st) != 0) return Result::CannotReadFile;
    // Whole records the file can hold after its header; a file shorter than its header counts
    // zero. Example: 1000 bytes, header 200, record length 50 gives 16, so a header claiming 20 is
    // cut to 16.
    const std::int64_t held = std::max<std::int64_t>(st.st_size - h->m_header.headerLength(), 0) / h->RecordLength();
    if (held < static_cast<std::int64_t>(h->RecordCount())) h->m_header.setRecordCount(static_cast<std::uint32_t>(held));
    // The resolved path is kept so PackTable's new file lands beside the real table and its rename
    // replaces it; when realpath fails, the name as given is used.
    char* resolved = ::realpath(fileName.c_str(), nullptr);
    h->m_fileName = resolved ? resolved : fileName;
    std::free(resolved);
    h->m_readOnly = readOnly;
    h->m_exclusive = exclusive;
    h->m_showDeleted = opt.ShowDeleted;
    h->m_codePage = opt.CodePage;
    h->m_today = opt.Today ? opt.Today : SystemToday;
    // The cache is one buffer of m_cacheCapacity whole records, at least one.
    h->m_cacheCapacity = std::max(opt.BufferRecords, 1);
    h->m_cache.resize(static_cast<std::size_t>(h->m_cacheCapacity) * h->RecordLength());
    h->m_blob.Open(h->m_fileName, h->m_header.level(), readOnly, exclusive);
    out = std::move(h);
    return Result::Ok;
}

TDbfHandle::~TDbfHandle() = default;

const char* TDbfHandle::CurrentRecord() const {
    // Follows m_currentSlot, not m_current, so this is null after dropCache or once a refill has
    // evicted the record last read.
    if (!cached(m_currentSlot)) return nullptr;
    return m_cache.data() + (m_currentSlot - m_cacheFirst) * RecordLength();
}

void TDbfHandle::dropCache() {
    m_cacheFirst = 0;
    m_cacheCount = 0;
    m_currentSlot = -1;
}

Result TDbfHandle::readRecord(std::int64_t n, bool backwards, std::span<char> record) {
    const std::size_t length = RecordLength();
    if (!record.empty() && record.size() < length) return Result::InvalidParameter;
    if (!cached(n)) {
        // On a miss the whole cache is refilled: forward starting at n, or backwards as the window
        // ending at n. Example: capacity 3, backwards to 10 loads 8 to 10; backwards to 2 is
        // clamped to start at 1, loading 1 to 3.
        const std::int64_t first = backwards ? std::max<std::int64_t>(n - m_cacheCapacity + 1, 1) : n;
        std::size_t got = 0;
        if (!m_file.readAt(m_header.recordOffset(first), m_cache.data(), m_cache.size(), got)) {
            dropCache();
            return Result::CannotReadFile;
        }
        m_cacheFirst = first;
        // A short read near the file's end keeps only whole records; if n is still not among them
        // the move reports BeginOfFile or EndOfFile, and the new window stays loaded.
        m_cacheCount = static_cast<std::int64_t>(got / length);
        if (!cached(n)) return backwards ? Result::BeginOfFile : Result::EndOfFile;
    }
    m_currentSlot = n;
    // With an empty span the call only makes n the current record.
    if (!record.empty()) std::memcpy(record.data(), cacheSlot(n), length);
    return Result::Ok;
}

// Both the RecordFilter and the filter-language parser must pass; either may be absent.
bool TDbfHandle::accepted() { return (!m_filter || m_filter->Accepts(*this)) && (!m_parser || m_parser->Accepts()); }

void TDbfHandle::SetFilterText(std::string_view text, std::uint8_t options) {
    // The parser is made once and reused; text and options are set before compiling, so a failed
    // compile leaves that text installed. An empty text is not compiled.
    if (!m_parser) m_parser = std::make_unique<TDsDbParser>(*this);
    m_parser->SetExpression(text);
    m_parser->SetOptions(options);
    std::string why;
    if (!text.empty() && !m_parser->Compile(&why)) throw EFilterError(why);
}

const std::string& TDbfHandle::FilterText() const {
    // Static, so the returned reference stays valid when no parser exists.
    static const std::string none;
    return m_parser ? m_parser->Expression() : none;
}

void TDbfHandle::ClearFilter() {
    m_filter.reset();
    m_parser.reset();
}

// Status of the record just read; Ok when the move may stop on it.
Result TDbfHandle::visit(RecordInfo* info) {
    // Relies on readRecord having just cached m_current. The filters are not evaluated for hidden
    // deleted records, and RecordNotFound tells the moving loop to keep going.
    const bool deleted = cacheSlot(m_current)[0] == kDeletedFlag;
    if (info) *info = RecordInfo{static_cast<std::uint32_t>(m_current), deleted ? kStatusDeleted : kStatusLive, deleted};
    return (deleted && !m_showDeleted) || !accepted() ? Result::RecordNotFound : Result::Ok;
}

// Every write marks the header with today's date, as dBase does.
Result TDbfHandle::writeHeader() {
    m_header.setLastUpdate(m_today());
    return m_header.write(m_file);
}

Result TDbfHandle::First() {
    // Positions before record 1, so the next Next reads record 1; Last likewise positions past the
    // end for Prior.
    m_current = 0;
    return Result::Ok;
}

Result TDbfHandle::Last() {
    m_current = static_cast<std::int64_t>(RecordCount()) + 1;
    return Result::Ok;
}

Result TDbfHandle::Next(std::span<char> record, RecordInfo* info) {
    const std::int64_t count = RecordCount();
    if (m_current < 0) m_current = 0;  // a record number set before the start
    while (true) {
        // m_current stops at count + 1, so repeated calls keep answering EndOfFile and a later
        // Prior starts from the last record. Example: count 5, current 5 becomes 6 and EndOfFile;
        // another call stays at 6.
        if (m_current <= count) ++m_current;
        if (m_current > count) return Result::EndOfFile;
        if (const Result r = readRecord(m_current, false, record); r != Result::Ok) return r;
        if (visit(info) == Result::Ok) return Result::Ok;
    }
}

Result TDbfHandle::Prior(std::span<char> record, RecordInfo* info) {
    m_current = std::min<std::int64_t>(m_current, static_cast<std::int64_t>(RecordCount()) + 1);  // set past the end
    while (true) {
        if (m_current > 0) --m_current;
        if (m_current <= 0) {
            // Reaching the start leaves the position at 0, ready for Next to read record 1.
            m_current = 0;
            return Result::BeginOfFile;
        }
        if (const Result r = readRecord(m_current, true, record); r != Result::Ok) return r;
        if (visit(info) == Result::Ok) return Result::Ok;
    }
}

Result TDbfHandle::GetCurrent(std::span<char> record, RecordInfo* info) {
    // Reads the current record without moving or skipping: a hidden deleted record answers
    // DeletedRecord, and one the filters reject answers EndOfFile.
    if (m_current > static_cast<std::int64_t>(RecordCount())) return Result::EndOfFile;
    if (m_current < 1) return Result::BeginOfFile;
    if (const Result r = readRecord(m_current, false, record); r != Result::Ok) return r;
    const bool deleted = cacheSlot(m_current)[0] == kDeletedFlag;
    if (info) *info = RecordInfo{static_cast<std::uint32_t>(m_current), deleted ? kStatusDeleted : kStatusLive, deleted};
    if (!accepted()) return Result::EndOfFile;
    return deleted && !m_showDeleted ? Result::DeletedRecord : Result::Ok;
}

Result TDbfHandle::GetField(int fieldNo, std::span<const char> record, Value& value) const {
    if (fieldNo < 1 || fieldNo > m_header.fieldCount()) return Result::InvalidParameter;
    const char* rec = record.data();
    // An empty span means the record last read, taken from the cache.
    if (record.empty()) {
        rec = CurrentRecord();
        if (!rec) return Result::NotACurrentRecord;
    } else if (record.size() < RecordLength()) {
        return Result::InvalidParameter;
    }
    value = m_header.field(fieldNo - 1).GetData(rec, m_codePage);
    return Result::Ok;
}

Result TDbfHandle::SetField(int fieldNo, std::span<char> record, const Value& value) const {
    if (fieldNo < 1 || fieldNo > m_header.fieldCount() || record.size() < RecordLength())
        return Result::InvalidParameter;
    // Changes only the buffer; nothing reaches the file until AppendRecord or UpdateRecord.
    return m_header.field(fieldNo - 1).SetData(record.data(), value, m_codePage);
}

Result TDbfHandle::blockOf(int fieldNo, std::span<const char> record, std::int64_t& block) const {
    block = 0;
    if (fieldNo < 1 || fieldNo > m_header.fieldCount()) return Result::InvalidParameter;
    const TDbfField& f = m_header.field(fieldNo - 1);
    if (f.fieldType() != TFieldType::ftMemo && f.fieldType() != TFieldType::ftTypedBinary &&
        f.fieldType() != TFieldType::ftGraphic)
        return Result::NotABlobField;
    Value v;
    if (const Result r = GetField(fieldNo, record, v); r != Result::Ok) return r;
    // The block number is the field's value when it decodes to an int32; any other value leaves 0,
    // which is passed on to the memo file.
    if (const auto* n = std::get_if<std::int32_t>(&v)) block = *n;
    return Result::Ok;
}

Result TDbfHandle::GetBlobSize(int fieldNo, std::span<const char> record, std::uint64_t& size) const {
    size = 0;
    std::int64_t block = 0;
    if (const Result r = blockOf(fieldNo, record, block); r != Result::Ok) return r;
    return m_blob.Size(block, size);
}

Result TDbfHandle::ReadBlob(int fieldNo, std::span<const char> record, std::uint64_t offset, char* buffer,
                            std::size_t count, std::size_t& got) const {
    got = 0;
    std::int64_t block = 0;
    if (const Result r = blockOf(fieldNo, record, block); r != Result::Ok) return r;
    const Result r = m_blob.Read(block, offset, buffer, count, got);
    // Only M text is translated from the code page, over the bytes actually read, whatever the
    // read returned.
    if (m_header.field(fieldNo - 1).typeLetter() == 'M') TranslateRead(m_codePage, buffer, got);
    return r;
}

Result TDbfHandle::ReadMemo(int fieldNo, std::span<const char> record, std::string& value) const {
    value.clear();
    std::uint64_t size = 0;
    if (const Result r = GetBlobSize(fieldNo, record, size); r != Result::Ok) return r;
    // Sized to the reported length, then trimmed to what was read.
    value.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    const Result r = ReadBlob(fieldNo, record, 0, value.data(), value.size(), got);
    value.resize(got);
    return r;
}

Result TDbfHandle::InitRecord(std::span<char> record) const {
    if (record.size() < RecordLength()) return Result::InvalidParameter;
    // Spaces also leave the deletion flag live; autoincrement '+' fields start at 1.
    std::memset(record.data(), ' ', RecordLength());
    for (const TDbfField& f : m_header.fields())
        if (f.typeLetter() == '+') f.SetData(record.data(), std::int32_t{1}, m_codePage);
    return Result::Ok;
}

Result TDbfHandle::AppendRecord(std::span<const char> record) {
    if (m_readOnly) return Result::TableIsReadOnly;
    if (record.size() < RecordLength()) return Result::InvalidParameter;
    const std::uint32_t count = RecordCount();
    // count + 1 would wrap the 32-bit count.
    if (count == UINT32_MAX) return Result::InvalidParameter;
    const std::int64_t n = static_cast<std::int64_t>(count) + 1;
    // The record is written before the header, so a failure here leaves the stored count
    // unchanged.
    if (!m_file.writeAt(m_header.recordOffset(n), record.data(), RecordLength())) return Result::CannotWriteFile;
    m_header.setRecordCount(count + 1);
    if (const Result r = writeHeader(); r != Result::Ok) {
        m_header.setRecordCount(count);  // the file still counts the old records
        return r;
    }
    // The new record becomes current and joins the cache.
    if (!(m_cacheCount > 0 && m_cacheCount < m_cacheCapacity && m_cacheFirst + m_cacheCount == n)) {
        m_cacheFirst = n;
        m_cacheCount = 0;
    }
    ++m_cacheCount;
    std::memcpy(cacheSlot(n), record.data(), RecordLength());
    m_current = n;
    m_currentSlot = n;
    // The end marker goes after the new last record.
    return m_header.writeEndMarker(m_file);
}

Result TDbfHandle::UpdateRecord(std::span<const char> record) {
    if (m_readOnly) return Result::TableIsReadOnly;
    if (record.size() < RecordLength()) return Result::InvalidParameter;
    if (m_current < 1 || m_current > static_cast<std::int64_t>(RecordCount())) return Result::NotACurrentRecord;
    if (!m_file.writeAt(m_header.recordOffset(m_current), record.data(), RecordLength())) return Result::CannotWriteFile;
    // Keeps any cached copy equal to the file so later reads see the new bytes.
    if (cached(m_current)) std::memcpy(cacheSlot(m_current), record.data(), RecordLength());
    // The date only: the count is not ours to write back here.
    m_header.setLastUpdate(m_today());
    return m_header.writeLastUpdate(m_file);
}

Result TDbfHandle::setFlag(char flag) {
    if (m_readOnly) return Result::TableIsReadOnly;
    if (m_current < 1 || m_current > static_cast<std::int64_t>(RecordCount())) return Result::NotACurrentRecord;
    // Only the flag byte is written; the whole header is then rewritten to carry the date.
    if (!m_file.writeAt(m_header.recordOffset(m_current), &flag, 1)) return Result::CannotWriteFile;
    if (cached(m_current)) cacheSlot(m_current)[0] = flag;
    return writeHeader();
}

Result TDbfHandle::DeleteRecord() { return setFlag(kDeletedFlag); }

Result TDbfHandle::UndeleteRecord() { return setFlag(kLiveFlag); }

// Writes the kept records into a new file beside the table and puts it in the table's place,
// so that a failure at any step leaves the table as it was.
Result TDbfHandle::PackTable() {
    // Pack needs the table opened exclusive and writable.
    if (!m_exclusive) return Result::TableIsBusy;
    if (m_readOnly) return Result::TableIsReadOnly;

    struct stat st {};
    // The original's permission bits are copied onto the new file below.
    if (::fstat(m_file.fd(), &st) != 0) return Result::CannotReadFile;
    PackFile tmp;
    tmp.path = m_fileName + ".packXXXXXX";
    // mkostemp fills in the XXXXXX inside tmp.path, so that path stays right for the rename and
    // the cleanup.
    const int fd = ::mkostemp(tmp.path.data(), O_CLOEXEC);
    if (fd < 0) return Result::CannotWriteFile;
    tmp.file.adopt(fd);
    const File& out = tmp.file;
    // The new file is locked before it replaces the table, since it becomes m_file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, st.st_mode & 07777) != 0) return Result::CannotWriteFile;

    const std::size_t headerLength = m_header.headerLength();
    std::vector<char> head(headerLength);
    std::size_t got = 0;
    // The whole header, field descriptors included, is copied; only its fixed part is replaced
    // later.
    if (!m_file.readAt(0, head.data(), headerLength, got) || got < headerLength) return Result::CannotReadFile;

    const std::size_t length = RecordLength();
    // Records per read: at least the cache capacity and enough to pass 64 KiB. Example: record
    // length 100 gives 65536 / 100 + 1 = 656 records, 65600 bytes.
    const std::int64_t chunk = std::max<std::int64_t>(m_cacheCapacity, static_cast<std::int64_t>((1 << 16) / length + 1));
    std::vector<char> buf(static_cast<std::size_t>(chunk) * length);
    const std::int64_t count = RecordCount();
    std::int64_t kept = 0;
    std::int64_t writePos = static_cast<std::int64_t>(headerLength);
    for (std::int64_t n = 1; n <= count; n += chunk) {
        const std::int64_t want = std::min(chunk, count - n + 1);
        if (!m_file.readAt(m_header.recordOffset(n), buf.data(), static_cast<std::size_t>(want) * length, got))
            return Result::CannotReadFile;
        const std::size_t whole = got / length;
        std::size_t live = 0;
        // Live records are moved down in place, keeping their order, so one write stores each
        // chunk's survivors.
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

    // A copy, so m_header changes only once the rename has succeeded.
    TDbfHeader packed = m_header;
    packed.setRecordCount(static_cast<std::uint32_t>(kept));
    packed.setLastUpdate(m_today());
    std::memcpy(head.data(), packed.bytes(), packed.fixedSize());
    // Synced before the rename so the replacement is complete on disk; after it, placed stops
    // PackFile from deleting the table.
    if (!out.writeAt(0, head.data(), headerLength) || packed.writeEndMarker(out) != Result::Ok || !out.sync() ||
        ::rename(tmp.path.c_str(), m_fileName.c_str()) != 0)
        return Result::CannotWriteFile;
    tmp.placed = true;
    m_file = std::move(tmp.file);
    m_header = std::move(packed);
    // Record numbers have changed, so the position returns to the start and the cache is dropped.
    m_current = 0;
    dropCache();
    return Result::Ok;
}

Result TDbfHandle::EmptyTable() {
    if (!m_exclusive) return Result::TableIsBusy;
    if (m_readOnly) return Result::TableIsReadOnly;
    const std::uint32_t count = RecordCount();
    // The header is written with count 0 before truncating; if that write fails the in-memory
    // count is restored and the file keeps its records.
    m_header.setRecordCount(0);
    if (const Result r = writeHeader(); r != Result::Ok) {
        m_header.setRecordCount(count);
        return r;
    }
    m_current = 0;
    dropCache();
    // Cut back to the header, then the end marker is written after it.
    if (!m_file.truncate(m_header.headerLength())) return Result::CannotWriteFile;
    return m_header.writeEndMarker(m_file);
}

}  // namespace dbf

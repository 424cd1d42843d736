/*
 * Stores chart libraries as files: a header, a length word, the record of templates, then for each
 * item a block table followed by its blocks. PWLibStream knows this layout and works through
 * virtual byte calls; PWWinLibStream supplies them over a CFile and adds locking, temporary files
 * and saving, while PWMacLibStream refuses the work. The calls share io_ (the file in use),
 * startPosition_ (the base of stored offsets), itemData_ (the item in hand) and formatCode_. A
 * file is opened first, then its header is read or written, then items are added or read, and
 * SaveLibrary rewrites everything into a new file that takes the old one's name.
 */
#include "ui/library/library_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/keyed_store.h"
#include "data/cell_table.h"
#include "data/range_commands.h"
#include "platform/bytes.h"
#include "platform/file/cfile.h"
#include "platform/file/tempfile.h"
#include "platform/mfc/file_exceptions.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/uisink/uisink.h"
#include "toolbox/memory.h"
#include "translate/document/library_conversion.h"
#include "translate/streams/file_exception_report.h"
#include "translate/streams/io_mem_manager.h"
#include "ui/library/chart_library.h"

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;
using pwbytes::PutU32LE;
using pwstream::BlockEntry;
using pwstream::StreamHeader;

namespace {

constexpr int32_t kErrHeader = pwstream::kErrHeader;
// The library reuses the document streams' codes under its own names, so a failed write is
// reported with the value of kErrTablePrefix.
constexpr int32_t kErrWrite = pwstream::kErrTablePrefix;
constexpr int32_t kErrItem = pwstream::kErrTableEntries;
constexpr int32_t kErrRead = pwstream::kErrRead;
constexpr int32_t kErrNotAvailable = pwstream::kErrWriteRefused;
constexpr int32_t kErrNoMemory = pwstream::kErrNoMemory;
constexpr const char* kTempPrefix = "_pw";

LibraryFileFactory& Factory() {
  // Built on first use, so a factory can be installed before this file's other statics would
  // exist.
  static LibraryFileFactory factory;
  return factory;
}

// The caller owns the file returned, whether it comes from an installed factory or is a plain
// CFile.
CFile* NewLibraryFile() {
  if (Factory()) return Factory()();
  return new CFile;
}

// Zero for a null handle and also for one whose block pointer is null, so callers need no test of
// their own.
int64_t SizeOf(Handle h) { return h && *h ? int64_t(pwml_GetHandleSize(h)) : 0; }

// The bytes are copied out, so the handle may be resized or disposed while the caller still uses
// them.
std::vector<uint8_t> BytesOf(Handle h) {
  const int64_t n = SizeOf(h);
  if (n <= 0) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + n);
}

// Null only when the handle could not be made; no bytes give a handle of length zero.
Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = pwml_NewHandle(Size(bytes.size()));
  if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// 0 with the descriptor in *fd when this process now holds the file's lock; EWOULDBLOCK when
// another holds it; another errno when the file cannot be opened.
int LockFile(const QString& path, int* fd) {
  *fd = -1;
  const int d = ::open(Encoded(path).constData(), O_RDONLY | O_CLOEXEC);
  if (d < 0) return errno;
  // The lock belongs to this descriptor, not to the CFile opened beside it, so the descriptor must
  // stay open for as long as the file is to be held. LOCK_NB makes a held file answer at once
  // instead of waiting.
  if (::flock(d, LOCK_EX | LOCK_NB) != 0) {
    // errno is kept before close, which may change it.
    const int e = errno == EAGAIN ? EWOULDBLOCK : errno;
    ::close(d);
    return e;
  }
  *fd = d;
  return 0;
}

void CloseLock(int* fd) {
  if (*fd >= 0) ::close(*fd);
  *fd = -1;
}

// The mask can only be read by replacing it, so it is set to zero and put straight back. A mask of
// 022 gives 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// Maps a block id as stored in the file to the item's handle. Ids outside the list give null,
// which ReadBlock and WriteBlock take as nothing to do; the loops from 1 to kBlockCount
// dereference the result untested, so each id in that range needs a case here.
Handle* LibraryItemData::Block(int32_t id) {
  switch (id) {
    case 1: return &charts;
    case 2: return &picture;
    case 3: return &elements;
    case 4: return &cellTables;
    case 5: return &dataLinks;
    case 6: return &fonts;
    case 7: return &block7;
    case 8: return &block8;
    case 9: return &block9;
    case 10: return &block10;
    default: return nullptr;
  }
}

// Each slot is cleared after its handle goes, so a second call finds nothing left to dispose.
void LibraryItemData::DisposeBlocks() {
  for (int32_t id = 1; id <= pwlibrary::kBlockCount; ++id) {
    Handle* slot = Block(id);
    if (*slot) pwml_DisposeHandle(*slot);
    *slot = nullptr;
  }
}

// The held handles are extras made by the conversions, which the blocks refer to. They go after
// the blocks, through the conversions' own dispose call.
void LibraryItemData::DisposeItem() {
  DisposeBlocks();
  for (Handle h : held) PWIO::IODisposeHandle(h);
  held.clear();
}

// Hands back the factory that was replaced, so the caller can reinstall it afterwards.
LibraryFileFactory SetLibraryFileFactory(LibraryFileFactory factory) {
  LibraryFileFactory old = std::move(Factory());
  Factory() = std::move(factory);
  return old;
}

// ---------------------------------------------------------------------------------------------
// PWLibStream

PWLibStream::PWLibStream() { blockCount_ = pwlibrary::kBlockCount; }

PWLibStream::~PWLibStream() = default;

// The whole-document operations do not apply to a library. Some record kErrNotAvailable, while
// ReadFile and WritePages just return 0.
int32_t PWLibStream::WriteFile(CArchive*, Handle) {
  Fail(kErrNotAvailable);
  return 0;
}
int32_t PWLibStream::ReadFile(CArchive*, Handle) { return 0; }
int32_t PWLibStream::WritePages(Handle) { return 0; }
int32_t PWLibStream::SerializeDataSheets(bool) {
  Fail(kErrNotAvailable);
  return 0;
}
int32_t PWLibStream::SerializeOleItems(bool) {
  Fail(kErrNotAvailable);
  return 0;
}
int32_t PWLibStream::SerializeWindowPlacement(bool) {
  Fail(kErrNotAvailable);
  return 0;
}

// Lays out an empty table: the count at byte 0, a zero word at byte 4, then 12 bytes an entry for
// id, offset and length. Id 3 therefore stands at byte 8 + 12 * 2 = 32. AddItem fills in the
// offsets and lengths as the blocks are written.
int32_t PWLibStream::NewBlockTable() {
  // A table left by reading an item can have another size, and the copy below needs exactly this
  // one.
  if (blockTable_ && SizeOf(blockTable_) != pwlibrary::kBlockTableSize) {
    pwml_DisposeHandle(blockTable_);
    blockTable_ = nullptr;
  }
  if (!blockTable_) blockTable_ = pwml_NewHandleClear(pwlibrary::kBlockTableSize);
  if (!blockTable_) {
    Fail(kErrNoMemory);
    return 0;
  }
  uint8_t table[pwlibrary::kBlockTableSize] = {};
  PutU32LE(table, uint32_t(pwlibrary::kBlockCount));
  for (int32_t i = 0; i < pwlibrary::kBlockCount; ++i) PutU32LE(table + 8 + 12 * i, uint32_t(i + 1));
  std::memcpy(*blockTable_, table, sizeof(table));
  blockCount_ = pwlibrary::kBlockCount;
  return 1;
}

// Writes one block at the current position and notes where it went, relative to startPosition_. A
// block the item lacks succeeds with length 0, which ReadBlock later skips.
int32_t PWLibStream::WriteBlock(BlockEntry* entry) {
  if (!itemData_) {
    Fail(kLibErrMissingArgument);
    return 0;
  }
  entry->offset = GetPosition() - startPosition_;
  entry->length = 0;
  Handle* slot = itemData_->Block(entry->id);
  if (!slot || !*slot) return 1;
  Handle block = *slot;
  const int32_t code = itemData_->formatCode;
  Handle out = block;
  // Only these kinds have a layout that depends on the format code; the picture and blocks 7 to 10
  // are written as they are.
  switch (entry->id) {
    case 1: out = PWIO::LibraryChartsToFileVersion(block, code); break;
    case 3: out = PWIO::LibraryElementsToFileVersion(block, code); break;
    case 4: out = PWIO::LibraryCellListToFileVersion(block, code); break;
    case 5: out = PWIO::LibraryGatherToFileVersion(block, code); break;
    case 6: out = PWIO::LibraryFontListToFileVersion(block, code); break;
    default: break;
  }
  if (!out) {
    Fail(kErrWrite);
    return 0;
  }
  const std::vector<uint8_t> bytes = BytesOf(out);
  // A conversion may hand back the block itself, which still belongs to the item; only a new
  // handle is disposed here.
  if (out != block) pwml_DisposeHandle(out);
  if (!bytes.empty() && !WriteBytes(bytes.data(), int32_t(bytes.size()))) return 0;
  entry->length = int32_t(bytes.size());
  return 1;
}

// Replaces blockTable_ with the table at the current position, its words in this machine's order.
// The entries are not checked here; ReadBlock tests each offset and length when it uses them.
int32_t PWLibStream::ReadBlockTable() {
  if (blockTable_) {
    pwml_DisposeHandle(blockTable_);
    blockTable_ = nullptr;
  }
  uint8_t prefix[pwstream::kTablePrefixSize];
  if (!ReadBytes(prefix, sizeof(prefix))) {
    Fail(kErrRead);
    return 0;
  }
  const int32_t count = SwapLong(GetI32LE(prefix));
  const int32_t reserved = SwapLong(GetI32LE(prefix + 4));
  // The count is the file's word: its entries must lie in the file before anything is made.
  const int64_t left = int64_t(GetLength()) - GetPosition();
  // The product is taken in 64 bits, so a huge count cannot wrap round to a small size and pass.
  if (count < 0 || int64_t(count) * pwstream::kBlockEntrySize > left) {
    Fail(kErrRead);
    return 0;
  }
  std::vector<uint8_t> table(size_t(pwstream::kTablePrefixSize) +
                             size_t(count) * pwstream::kBlockEntrySize);
  PutU32LE(table.data(), uint32_t(count));
  PutU32LE(table.data() + 4, uint32_t(reserved));
  if (count > 0 && !ReadBytes(table.data() + pwstream::kTablePrefixSize,
                              int32_t(table.size()) - pwstream::kTablePrefixSize)) {
    Fail(kErrRead);
    return 0;
  }
  // An entry is made of 32-bit words only, so the swap can walk the table four bytes at a time;
  // the prefix words have been through SwapLong above.
  if (Swapped()) {
    for (size_t at = pwstream::kTablePrefixSize; at < table.size(); at += 4)
      PutU32LE(table.data() + at, uint32_t(SwapLong(GetI32LE(table.data() + at))));
  }
  blockTable_ = HandleOf(table);
  if (!blockTable_) {
    Fail(kErrNoMemory);
    return 0;
  }
  blockCount_ = count;
  return 1;
}

// Fetches one block into the item's slot and converts it. Unknown ids and empty blocks count as
// success and leave the item as it was.
int32_t PWLibStream::ReadBlock(BlockEntry* entry) {
  if (!itemData_) {
    Fail(kLibErrMissingArgument);
    return 0;
  }
  Handle* slot = itemData_->Block(entry->id);
  if (!slot || entry->length == 0) return 1;
  // The sum is made in 64 bits, so an offset and length near the 32-bit limit are compared with
  // the file's length without overflowing.
  const int64_t at = int64_t(startPosition_) + entry->offset;
  if (entry->offset < 0 || entry->length < 0 || at + entry->length > GetLength() ||
      !SetPosition(int32_t(at))) {
    Fail(kErrRead);
    return 0;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(entry->length));
  if (!ReadBytes(bytes.data(), entry->length)) {
    Fail(kErrRead);
    // A picture or a block kept as stored may fail to read without costing the whole item: its
    // slot stays as it was and ReadItem goes on to the next entry.
    const bool opaque = entry->id == 2 || entry->id >= 7;
    return opaque ? 1 : 0;
  }
  Handle block = HandleOf(bytes);
  if (!block) {
    Fail(kErrNoMemory);
    return 0;
  }
  if (*slot) pwml_DisposeHandle(*slot);  // an id the table names twice
  *slot = block;
  // The slot must already hold the block, because SwapBlock replaces it there with the converted
  // one.
  return SwapBlock(entry, block);
}

// Turns a block just read from the file's format into the program's, not its byte order: a swapped
// stream returns at once. On success the slot holds the converted handle.
int32_t PWLibStream::SwapBlock(BlockEntry* entry, Handle block) {
  if (Swapped()) return 1;
  // The version in the header that was read comes first. During SaveLibrary formatCode_ already
  // names the new format while items still come from the old file.
  const int32_t code = header_.version > 0 ? header_.version : formatCode_;
  Handle* slot = itemData_ ? itemData_->Block(entry->id) : nullptr;
  if (!slot) return 0;
  // Remembering how many handles exist now lets HoldMadeHandles tell this conversion's handles
  // from earlier ones.
  const int32_t madeBefore = PWIO::IOMemManager().HandlesAllocated();
  Handle out = nullptr;
  switch (entry->id) {
    case 1: out = PWIO::LibraryChartsFromFileVersion(block, code, false); break;
    case 3:
      out = PWIO::LibraryElementsFromFileVersion(block, code, false);
      // A code-60 element list that does not convert is kept as stored.
      if (!out && code == kLibraryCode60) {
        HoldMadeHandles(madeBefore, nullptr);
        return 1;
      }
      break;
    case 4: out = PWIO::LibraryCellListFromFileVersion(block, code, false); break;
    case 5: out = PWIO::LibraryGatherFromFileVersion(block, code, false); break;
    case 6: out = PWIO::LibraryFontListFromFileVersion(block, code, false); break;
    case 2:
    case 7:
    case 8:
    case 9:
    case 10: return 1;
    default: return 0;
  }
  HoldMadeHandles(madeBefore, out);
  // The stored form goes whether or not the conversion worked. The slot then holds the result or
  // null, so DisposeItem does not dispose the old block a second time.
  pwml_DisposeHandle(block);
  *slot = out;
  if (!out) {
    Fail(kErrItem);
    return 0;
  }
  return 1;
}

void PWLibStream::HoldMadeHandles(int32_t madeBefore, Handle result) {
  // Besides its result a conversion leaves only what the result refers to by slot; nothing
  // else owns those handles, so the item does, and a failed conversion leaves none.
  std::vector<Handle> made;
  // The order number tells when a handle was made: with madeBefore 7, those numbered 8 and up that
  // are still live came from this conversion.
  PWIO::PWIOMemManager& books = PWIO::IOMemManager();
  for (const auto& [h, order] : books.AllocationOrder())
    if (order > madeBefore && h != result && books.LiveHandles().count(h)) made.push_back(h);
  // The handles are gathered first and dealt with afterwards, so disposing one does not disturb
  // the books while they are walked.
  for (Handle h : made) {
    if (result && itemData_) itemData_->held.push_back(h);
    else PWIO::IODisposeHandle(h);
  }
}

// Writes the header, a four-byte length and the record in the layout of formatCode_, which must be
// set beforehand. SaveLibrary calls it twice on one file and relies on both writes having the same
// size.
bool PWLibStream::WriteHeaderAndRecord(Handle record, int16_t count) {
  StreamHeader h;
  h.tableOffset = pwstream::kHeaderSize;
  h.magic = kLibraryMagic;
  h.version = formatCode_;
  h.byteOrder = int16_t(hostByteOrder_);
  h.count = count;
  if (!WriteHeader(h)) {
    Fail(kErrWrite);
    return false;
  }
  // The conversion works on behalf of a record that the library goes on using, so only the
  // converted handle is disposed.
  Handle stored = PWIO::LibraryRecordToFileVersion(record, formatCode_);
  if (!stored) {
    Fail(kErrWrite);
    return false;
  }
  const std::vector<uint8_t> bytes = BytesOf(stored);
  pwml_DisposeHandle(stored);
  uint8_t length[4];
  PutU32LE(length, uint32_t(bytes.size()));
  if (!WriteBytes(length, 4)) return false;
  return bytes.empty() || WriteBytes(bytes.data(), int32_t(bytes.size()));
}

bool PWLibStream::WriteLibraryHeader(CFile* file, CPWLibrary* library) {
  ClearError();
  if (readOnly_) {
    Fail(kLibErrReadOnly);
    return false;
  }
  if (!library || !file) {
    Fail(kLibErrMissingArgument);
    return false;
  }
  CWaitCursor wait;
  library_ = library;
  io_ = file;
  ClearItemHeader();
  startPosition_ = GetPosition();
  // The format for writing is chosen afresh here, so a format left by an earlier read does not
  // carry over.
  formatCode_ = GetFormatCode();
  const bool ok =
      WriteHeaderAndRecord(library->GetRecord(), int16_t(library->CountItems(3)));
  io_ = nullptr;
  return ok;
}

namespace {

// The stored record must hold exactly what its count says (memory images) or at least the
// smallest form of that many templates (the portable layout).
bool StoredRecordFits(const std::vector<uint8_t>& stored, int32_t code) {
  // The count lies in bytes 2 and 3, so anything shorter than four bytes has none to test.
  if (stored.size() < 4) return false;
  const int64_t size = int64_t(stored.size());
  if (code == kLibraryCode70) {
    // Two templates need at least 5 + 15 * 2 = 35 bytes; more is accepted, since their stored size
    // varies.
    const int64_t n = GetU16LE(stored.data() + 2);
    return 5 + 15 * n <= size;
  }
  const int64_t n = GetI16LE(stored.data() + 2);
  if (n < 0) return false;
  if (code == kLibraryCode50)
    return size == pwlibrary::kRecordHeadSizeV5 + n * pwlibrary::kTemplateSizeV5;
  if (code <= kLibraryCode36) return true;  // the translator bounds the version-3 image
  return size == pwlibrary::kRecordHeadSize + n * pwlibrary::kTemplateSize;
}

}  // namespace

// Replaces the contents of the library's record with the one in the file. All checks and the
// conversion run on separate copies, so a bad file is refused before the record is touched. The
// record's handle stays the same, and so do references to it.
bool PWLibStream::ReadLibraryHeader(CFile* file, CPWLibrary* library) {
  ClearError();
  if (!library || !file) {
    Fail(kLibErrMissingArgument);
    return false;
  }
  CWaitCursor wait;
  io_ = file;
  library_ = library;
  startPosition_ = GetPosition();
  // Failures after this point leave through here, so that io_ does not go on pointing at the
  // caller's file.
  const auto fail = [this](int32_t code) {
    Fail(code);
    io_ = nullptr;
    return false;
  };
  StreamHeader h;
  if (!ReadHeader(&h)) return fail(kErrRead);
  if (h.magic != kLibraryMagic || !CheckByteOrder(h) || h.version <= 0) return fail(kErrHeader);
  // Files of the other byte order are not read beyond their header.
  if (Swapped()) return fail(kErrHeader);
  header_ = h;
  uint8_t lengthBytes[4];
  if (!ReadBytes(lengthBytes, 4)) return fail(kErrRead);
  const int32_t length = GetI32LE(lengthBytes);
  // The length comes from the file, so it is held against the bytes left before a buffer of that
  // size is made.
  if (length < 0 || int64_t(length) > int64_t(GetLength()) - GetPosition()) return fail(kErrRead);
  std::vector<uint8_t> stored(static_cast<size_t>(length));
  if (length > 0 && !ReadBytes(stored.data(), length)) return fail(kErrRead);
  if (!StoredRecordFits(stored, h.version)) return fail(kErrHeader);
  Handle source = HandleOf(stored);
  if (!source) return fail(kErrNoMemory);
  Handle converted = PWIO::LibraryRecordFromFileVersion(source, h.version, false);
  pwml_DisposeHandle(source);
  if (!converted || !pwlibrary::RecordSizeMatches(converted)) {
    if (converted) pwml_DisposeHandle(converted);
    return fail(kErrHeader);
  }
  Handle record = library->GetRecord();
  // The id belongs to the library in memory, not to the file, so it is saved here and written back
  // at byte 4 once the stored record has been copied over it.
  const int32_t id = pwlibrary::RecordLibraryId(record);
  const std::vector<uint8_t> bytes = BytesOf(converted);
  pwml_DisposeHandle(converted);
  pwml_SetHandleSize(record, Size(bytes.size()));
  // The size is read back because that is how a failed resize shows; copying without this test
  // could run past the handle.
  if (SizeOf(record) != int64_t(bytes.size())) return fail(kErrNoMemory);
  std::memcpy(*record, bytes.data(), bytes.size());
  PutU32LE(*record + 4, uint32_t(id));
  formatCode_ = h.version;
  io_ = nullptr;
  return true;
}

// Appends an item at the end of the file: a blank table, the blocks, then the table again with
// their places filled in. The template gets its offset only when all of this worked, so a failure
// leaves it pointing where it did.
bool PWLibStream::AddItem(LibraryTemplate* t, LibraryItemData* data) {
  if (readOnly_) {
    Fail(kLibErrReadOnly);
    return false;
  }
  if (!t || !data || !io_) {
    Fail(kLibErrMissingArgument);
    return false;
  }
  const int32_t end0 = GetLength();
  if (!SetPosition(end0)) return false;
  itemData_ = data;
  const int32_t p = end0;
  bool ok = NewBlockTable() != 0;
  const auto writeTable = [this]() {
    uint8_t table[pwlibrary::kBlockTableSize];
    std::memcpy(table, *blockTable_, sizeof(table));
    return WriteBytes(table, sizeof(table)) != 0;
  };
  // This first copy only reserves the room; the blocks have to start behind it, and their offsets
  // are not known yet.
  ok = ok && writeTable();
  for (int32_t i = 0; ok && i < pwlibrary::kBlockCount; ++i) {
    BlockEntry e{};
    ok = EntryAt(i, &e) && WriteBlock(&e);
    if (ok) {
      // The table is dereferenced only after WriteBlock, whose conversions allocate memory.
      uint8_t* at = reinterpret_cast<uint8_t*>(*blockTable_) + 8 + 12 * i;
      PutU32LE(at + 4, uint32_t(e.offset));
      PutU32LE(at + 8, uint32_t(e.length));
    }
  }
  if (ok) {
    const int32_t end = GetPosition();
    // Goes back to overwrite the blank table, then returns to the end so the position stands
    // behind the whole item.
    ok = SetPosition(p) && writeTable() && SetPosition(end);
  }
  itemData_ = nullptr;
  if (!ok) {
    Fail(kErrWrite);
    return false;
  }
  t->blockTableOffset = p - startPosition_;
  modified_ = true;
  return true;
}

// Reads all blocks of one item, or none: when an entry fails, whatever was already read is
// disposed. On success the caller owns the blocks and the held handles and releases them with
// DisposeItem.
bool PWLibStream::ReadItem(const LibraryTemplate* t, LibraryItemData* data) {
  // The slots are emptied, not disposed, so the caller must have released anything the item held.
  // They are null even when the call is refused below, which lets DisposeItem run in any case.
  if (data) {
    for (int32_t id = 1; id <= pwlibrary::kBlockCount; ++id) *data->Block(id) = nullptr;
    data->held.clear();
  }
  if (!t || !data || !io_) {
    Fail(kLibErrMissingArgument);
    return false;
  }
  itemData_ = data;
  data->formatCode = t->formatCode;
  // Item offsets count from the start of the file, whatever position an earlier header call left
  // behind.
  startPosition_ = 0;
  const int32_t offset = t->blockTableOffset;
  bool ok = offset >= 0 && int64_t(offset) + pwstream::kTablePrefixSize <= GetLength() &&
            SetPosition(offset);
  if (!ok) Fail(kErrRead);
  ok = ok && ReadBlockTable();
  // The count is the one the file gave, so a table with fewer or more than the usual blocks can be
  // read.
  for (int32_t i = 0; ok && i < blockCount_; ++i) {
    BlockEntry e{};
    ok = EntryAt(i, &e) && ReadBlock(&e);
  }
  if (!ok) {
    Fail(kErrItem);
    data->DisposeItem();
  }
  itemData_ = nullptr;
  return ok;
}

// Reads only the picture, for callers that do not need the rest of the item. An item without one
// gives false and a null handle.
bool PWLibStream::ReadItemPicture(const LibraryTemplate* t, Handle* picture) {
  if (picture) *picture = nullptr;
  if (!t || !picture || !io_) {
    Fail(kLibErrMissingArgument);
    return false;
  }
  LibraryItemData own;
  own.formatCode = t->formatCode;
  itemData_ = &own;
  startPosition_ = 0;
  const int32_t offset = t->blockTableOffset;
  bool ok = offset >= 0 && int64_t(offset) + pwstream::kTablePrefixSize <= GetLength() &&
            SetPosition(offset);
  if (!ok) Fail(kErrRead);
  ok = ok && ReadBlockTable();
  for (int32_t i = 0; ok && i < blockCount_; ++i) {
    BlockEntry e{};
    // Entries other than the picture are passed over unread, and the first picture entry ends the
    // search.
    if (!EntryAt(i, &e) || e.id != 2) continue;
    ok = ReadBlock(&e);
    break;
  }
  itemData_ = nullptr;
  *picture = own.picture;
  // The picture now belongs to the caller; without clearing this slot DisposeItem would dispose it
  // too.
  own.picture = nullptr;
  own.DisposeItem();
  return ok && *picture != nullptr;
}

// Closes the gaps left by deleted templates in the record itself; the file is untouched. Because
// kept never passes i, a template is written only over one already read: of three with the second
// deleted, the third moves to index 1 and the count becomes 2.
bool PWLibStream::PurgeDeletedItems() {
  if (!modified_ || readOnly_) return true;
  if (!library_) return false;
  Handle record = library_->GetRecord();
  const int16_t n = pwlibrary::RecordCount(record);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    LibraryTemplate t;
    if (!pwlibrary::GetTemplate(record, i, &t)) break;
    if (t.state & kTemplateDeleted) continue;
    t.state = 0;
    pwlibrary::PutTemplate(record, kept++, t);
  }
  pwbytes::PutU16LE(*record + 2, uint16_t(kept));
  // The size must follow the count exactly, as the record's size is compared with it when a
  // library is read.
  pwml_SetHandleSize(record, Size(pwlibrary::kRecordHeadSize + kept * pwlibrary::kTemplateSize));
  return true;
}

// Reverses the number fields of a record in place and leaves its other bytes alone. False means it
// is too short even for the head.
bool PWLibStream::SwapLibraryRecord(Handle record) {
  if (!record || SizeOf(record) < pwlibrary::kRecordHeadSize) return false;
  const auto swap16 = [&](int64_t at) {
    auto* p = reinterpret_cast<uint8_t*>(*record) + at;
    std::swap(p[0], p[1]);
  };
  const auto swap32 = [&](int64_t at) {
    auto* p = reinterpret_cast<uint8_t*>(*record) + at;
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
  };
  swap16(0);
  swap16(2);
  swap32(4);
  // The count can be read only after the swap at byte 2 above, so the record must arrive in the
  // other byte order.
  const int16_t n = pwlibrary::RecordCount(record);
  for (int32_t i = 0; i < n; ++i) {
    const int64_t at = pwlibrary::kRecordHeadSize + int64_t(i) * pwlibrary::kTemplateSize;
    // The count may promise more templates than the record holds; the swap stops at the last whole
    // one.
    if (at + pwlibrary::kTemplateSize > SizeOf(record)) break;
    swap16(at + 6);
    swap32(at + 136);
    swap32(at + 140);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// PWWinLibStream

PWWinLibStream::PWWinLibStream() { fileByteOrder_ = kLibraryByteOrderHost; }

PWWinLibStream::~PWWinLibStream() { ReleaseFile(); }

// Asks the file of the running operation and, outside one, the open library. No file and a failing
// file both give 0.
int32_t PWWinLibStream::GetLength() {
  CFile* file = io_ ? io_ : file_;
  if (!file) return 0;
  try {
    return int32_t(uint32_t(file->GetLength()));
  } catch (const CFileException&) {
    return 0;
  }
}

int32_t PWWinLibStream::GetPosition() {
  CFile* file = io_ ? io_ : file_;
  if (!file) return 0;
  try {
    return int32_t(uint32_t(file->GetPosition()));
  } catch (const CFileException&) {
    return 0;
  }
}

int32_t PWWinLibStream::SetPosition(int32_t position) {
  CFile* file = io_ ? io_ : file_;
  if (!file) return 0;
  try {
    // The position is taken as unsigned, matching GetPosition: 3,000,000,000 is returned there as
    // a negative number and still seeks to the same place here.
    file->Seek(LONGLONG(uint32_t(position)), CFile::begin);
    return 1;
  } catch (const CFileException& e) {
    Report(e);
    return 0;
  }
}

int32_t PWWinLibStream::WriteHeader(const StreamHeader& header) {
  // The format code picks the layout, so it must be set before the header is written. From
  // kLibraryCode70 on, only the item count is taken from the header passed in.
  if (formatCode_ < kLibraryCode70) return PWStreamBase::WriteHeader(header);
  uint8_t common[pwlibrary::kCommonHeaderSize];
  pwlibrary::EncodeCommonHeader(header.count, common);
  return WriteBytes(common, sizeof(common));
}

// Accepts both header layouts and gives them back in one form. The plain one is tried first; if
// its magic number does not fit, reading starts again at byte 0 for the common one. Either way the
// position ends up behind the header, where the record's length stands.
int32_t PWWinLibStream::ReadHeader(StreamHeader* header) {
  uint8_t bytes[pwlibrary::kCommonHeaderSize] = {};
  if (!ReadBytes(bytes, pwstream::kHeaderSize)) return 0;
  LibraryFileHeader h = pwlibrary::DecodeHeader(bytes);
  if (h.magic != kLibraryMagic) {
    // A small file can be shorter than the full common header, so no more is asked for than the
    // file has.
    const int64_t size = std::min<int64_t>(GetLength(), pwlibrary::kCommonHeaderSize);
    if (!SetPosition(0) || !ReadBytes(bytes, int32_t(size)) ||
        !pwlibrary::CommonHeaderToHeader(bytes, size, &h) || !SetPosition(h.headerLength)) {
      Fail(kErrHeader);
      return 0;
    }
    // Callers are given the plain header's length here, as the position has already been moved
    // past the real one.
    h.headerLength = pwstream::kHeaderSize;
  }
  header->tableOffset = h.headerLength;
  header->magic = h.magic;
  header->version = h.formatCode;
  header->byteOrder = h.byteOrder;
  header->count = h.itemCount;
  return 1;
}

int32_t PWWinLibStream::WriteBytes(const void* bytes, int32_t count) {
  if (readOnly_ || !io_) return 0;
  // An exception from Write is not caught here as in ReadBytes; it ends the operation and is
  // reported by RunOnFile, so writes depend on running inside it.
  if (count > 0) io_->Write(bytes, UINT(count));
  return 1;
}

int32_t PWWinLibStream::ReadBytes(void* bytes, int32_t count) {
  if (!io_) return 0;
  if (count <= 0) return 1;
  UINT got = 0;
  try {
    got = io_->Read(bytes, UINT(count));
  } catch (const CFileException& e) {
    Report(e);
    return 0;
  }
  // Fewer bytes than asked for is a failure, even though the file itself raised no error.
  if (got == UINT(count)) return 1;
  Fail(kErrRead);
  return 0;
}

bool PWWinLibStream::Report(const CFileException& e) {
  PWIO::ReportFileException(e);
  // An error already noted is kept, so the first cause is the one callers see. The result is false
  // in every case, which lets callers return it directly.
  if (GetError() == 0) OverwriteError(e.m_cause);
  return false;
}

// Makes the file the target of all byte calls while the operation runs, and turns a file exception
// into a reported failure. The previous target is put back afterwards, which lets CopyItem read
// from one file and write to another.
bool PWWinLibStream::RunOnFile(CFile* file, const std::function<bool()>& operation) {
  if (!file) {
    Fail(kLibErrMissingArgument);
    return false;
  }
  CFile* outer = io_;
  io_ = file;
  bool ok = false;
  try {
    ok = operation();
  } catch (const CFileException& e) {
    ok = Report(e);
  }
  io_ = outer;
  return ok;
}

void PWWinLibStream::ReleaseFile() {
  delete file_;
  file_ = nullptr;
  CloseLock(&lockFd_);
  // A name still pending means the new library never got its first header written, so the
  // temporary file is removed instead of being left in the folder.
  if (!pendingTemp_.isEmpty()) ::unlink(Encoded(pendingTemp_).constData());
  pendingTemp_.clear();
}

// Tries for writing with a lock first, then settles for reading only if the file is held or
// protected. False means there is no such file; other failures are thrown.
bool PWWinLibStream::Open(const QString& path, bool create) {
  readOnly_ = false;
  ReleaseFile();
  if (create) return OpenNew(path);
  CFile* file = NewLibraryFile();
  CFileException error;
  int cause = CFileException::none;
  LONG osError = -1;
  if (openReadOnly_) {
    // Asking for read-only access is treated as a refused write, which leads straight to the
    // second attempt below.
    cause = CFileException::accessDenied;
  } else if (file->Open(path, CFile::modeReadWrite | CFile::shareDenyWrite, &error)) {
    int fd = -1;
    const int e = LockFile(path, &fd);
    if (e == 0) {
      file_ = file;
      lockFd_ = fd;
      path_ = path;
      return true;
    }
    // Abort closes without raising an exception, and the same object can then be opened again for
    // reading.
    file->Abort();
    cause = e == EWOULDBLOCK ? int(CFileException::sharingViolation)
                             : CFileException::ErrnoToException(e);
    osError = e;
  } else {
    cause = error.m_cause;
    osError = error.m_lOsError;
  }
  if (cause == CFileException::sharingViolation || cause == CFileException::accessDenied) {
    CFileException again;
    // This attempt denies others nothing and takes no lock, so a library that another process
    // holds for writing can still be looked at.
    if (file->Open(path, CFile::modeRead | CFile::shareDenyNone, &again)) {
      file_ = file;
      path_ = path;
      readOnly_ = true;
      return true;
    }
    cause = again.m_cause;
    osError = again.m_lOsError;
  }
  delete file;
  if (cause == CFileException::fileNotFound) return false;
  throw CFileException(cause, osError, path);
}

// Creates the library under a temporary name and leaves any existing file in place.
// WriteHeaderToFile gives it the real name; until then path_ holds that name and pendingTemp_ the
// one on disk.
bool PWWinLibStream::OpenNew(const QString& path) {
  // A file that another holds is not replaced under it.
  if (QFileInfo::exists(path)) {
    int fd = -1;
    const int e = LockFile(path, &fd);
    // The lock was only a question whether someone else holds the file, so it is released at once.
    CloseLock(&fd);
    if (e == EWOULDBLOCK) throw CFileException(CFileException::sharingViolation, e, path);
    if (::access(Encoded(path).constData(), W_OK) != 0)
      throw CFileException(CFileException::accessDenied, errno, path);
  }
  const QFileInfo info(path);
  // The temporary file lies in the library's own folder, because rename cannot move a file to
  // another file system.
  const QString temp = pwfile::CreateTempFile(info.absolutePath(), kTempPrefix);
  if (temp.isEmpty()) {
    const int cause = QFileInfo(info.absolutePath()).isDir() ? int(CFileException::accessDenied)
                                                             : int(CFileException::badPath);
    throw CFileException(cause, -1, path);
  }
  ::chmod(Encoded(temp).constData(), NewFileMode());
  CFile* file = NewLibraryFile();
  CFileException error;
  if (!file->Open(temp, CFile::modeReadWrite | CFile::shareDenyWrite, &error)) {
    delete file;
    ::unlink(Encoded(temp).constData());
    // The exception names the library the user asked for, not the temporary file.
    throw CFileException(error.m_cause, error.m_lOsError, path);
  }
  int fd = -1;
  // The lock goes with the open file and not its name, so it still holds after the rename. If it
  // cannot be had, the descriptor is -1 and the file is used without one.
  LockFile(temp, &fd);
  file_ = file;
  lockFd_ = fd;
  path_ = path;
  pendingTemp_ = temp;
  return true;
}

bool PWWinLibStream::Close() {
  io_ = nullptr;
  if (!file_) return false;
  bool ok = true;
  try {
    // A file that is still pending is about to be removed by ReleaseFile, so there is no point in
    // flushing it.
    if (!readOnly_ && pendingTemp_.isEmpty()) file_->Flush();
    file_->Close();
  } catch (const CFileException& e) {
    ok = Report(e);
  }
  ReleaseFile();
  return ok;
}

// Writes the header and record at the start of the open file and, for a new library, completes its
// creation by renaming it.
bool PWWinLibStream::WriteHeaderToFile(CPWLibrary* library) {
  if (!file_) {
    ClearError();
    Fail(kLibErrMissingArgument);
    return false;
  }
  bool ok = RunOnFile(file_, [&] {
    // The seek is inside the operation so that an exception from it is reported as well.
    file_->Seek(0, CFile::begin);
    return WriteLibraryHeader(file_, library);
  });
  if (!ok || pendingTemp_.isEmpty()) return ok;
  // The new file takes the library's name only once its start is written.
  try {
    file_->Flush();
  } catch (const CFileException& e) {
    return Report(e);
  }
  // The rename replaces an existing library in one step, and file_ stays open on the same file
  // under its new name. If it fails, the name stays pending and ReleaseFile removes the temporary
  // file.
  if (::rename(Encoded(pendingTemp_).constData(), Encoded(path_).constData()) != 0) {
    Fail(errno);
    return false;
  }
  pendingTemp_.clear();
  return true;
}

bool PWWinLibStream::ReadHeaderFromFile(CPWLibrary* library) {
  if (!file_) {
    ClearError();
    Fail(kLibErrMissingArgument);
    return false;
  }
  return RunOnFile(file_, [&] {
    file_->Seek(0, CFile::begin);
    return ReadLibraryHeader(file_, library);
  });
}

bool PWWinLibStream::AddItem(LibraryTemplate* t, LibraryItemData* data) {
  if (readOnly_ || !file_) return false;
  ClearError();
  // This changes the caller's own data: the cell tables are cut to the selected ranges before they
  // are stored.
  if (data) TrimCellTables(data);
  return RunOnFile(file_, [&] {
    // ReadItem seeks to a template's offset from the start of the file, so the offsets are written
    // from there too.
    startPosition_ = 0;
    return PWLibStream::AddItem(t, data);
  });
}

bool PWWinLibStream::ReadItem(const LibraryTemplate* t, LibraryItemData* data) {
  ClearError();
  if (!file_) {
    if (data) {
      for (int32_t id = 1; id <= pwlibrary::kBlockCount; ++id) *data->Block(id) = nullptr;
      data->held.clear();
    }
    Fail(kLibErrMissingArgument);
    return false;
  }
  return RunOnFile(file_, [&] { return PWLibStream::ReadItem(t, data); });
}

bool PWWinLibStream::ReadItemPicture(const LibraryTemplate* t, Handle* picture) {
  ClearError();
  if (picture) *picture = nullptr;
  if (!file_) {
    Fail(kLibErrMissingArgument);
    return false;
  }
  return RunOnFile(file_, [&] { return PWLibStream::ReadItemPicture(t, picture); });
}

// Copies one item from the open library to the end of another file. AddItem then sets the
// template's offset to the place in the destination, so t must be a copy that may change, not the
// library's own template.
bool PWWinLibStream::CopyItem(LibraryTemplate* t, CFile* destination) {
  LibraryItemData own;
  // The base class's versions are called directly, so a copied item is not trimmed again and the
  // error is not cleared between steps.
  if (!RunOnFile(file_, [&] { return PWLibStream::ReadItem(t, &own); })) {
    OverwriteError(kErrItem);
    return false;
  }
  const bool ok = RunOnFile(destination, [&] {
    startPosition_ = 0;
    return PWLibStream::AddItem(t, &own);
  });
  own.DisposeItem();
  return ok;
}

// Writes the whole library to a temporary file and renames it over the old one. Until the rename
// the old file stays open and unchanged, so a failure only costs the temporary file. An unmodified
// or read-only library returns true with nothing written.
bool PWWinLibStream::SaveLibrary(CPWLibrary* library) {
  if (!modified_ || readOnly_) return true;
  if (!file_ || !library) return false;
  ClearError();
  CWaitCursor wait;
  library_ = library;
  PurgeDeletedItems();
  // The record is written with the new offsets from a copy, so that a failed save leaves the
  // library's record pointing into its own file.
  Handle work = library->GetRecord();
  // This puts a new handle in work; the library's own record is not affected by the changes made
  // to it below.
  if (pwml_HandToHand(&work) != noErr || !work) {
    Fail(kErrNoMemory);
    return false;
  }
  const QString temp = pwfile::CreateTempFile(QFileInfo(path_).absolutePath(), kTempPrefix);
  if (temp.isEmpty()) {
    pwml_DisposeHandle(work);
    Fail(CFileException::accessDenied);
    return false;
  }
  struct stat st {};
  // The new file takes over the old one's permission bits, since the rename would otherwise change
  // who may use the library.
  const mode_t mode = ::stat(Encoded(path_).constData(), &st) == 0 ? (st.st_mode & 07777)
                                                                    : NewFileMode();
  ::chmod(Encoded(temp).constData(), mode);
  CFile* out = NewLibraryFile();
  int outLock = -1;
  const int32_t savedCode = formatCode_;
  const int16_t count = pwlibrary::RecordCount(work);
  CFileException error;
  bool ok = out->Open(temp, CFile::modeReadWrite | CFile::shareDenyWrite, &error);
  if (!ok) Report(error);
  if (ok) LockFile(temp, &outLock);
  // The record goes out first with the old offsets, only to take up its room, because the items
  // have to be appended behind it.
  ok = ok && RunOnFile(out, [&] {
    startPosition_ = 0;
    formatCode_ = GetFormatCode();
    return WriteHeaderAndRecord(work, count);
  });
  for (int32_t i = 0; ok && i < count; ++i) {
    LibraryTemplate t;
    // CopyItem changes the offset in t, and PutTemplate carries it into the working record.
    ok = pwlibrary::GetTemplate(work, i, &t) && CopyItem(&t, out) && pwlibrary::PutTemplate(work, i, t);
  }
  // The record has the same size, so the second copy overwrites the first exactly.
  ok = ok && RunOnFile(out, [&] {
    out->Seek(0, CFile::begin);
    if (!WriteHeaderAndRecord(work, count)) return false;
    // Flushing before the rename lets a late write error show while the old file still has its
    // name.
    out->Flush();
    return true;
  });
  if (ok && ::rename(Encoded(temp).constData(), Encoded(path_).constData()) != 0) {
    Fail(errno);
    ok = false;
  }
  if (!ok) {
    if (GetError() == 0) Fail(kErrWrite);
    // The old file remains the open one, so its format code has to come back with it.
    formatCode_ = savedCode;
    delete out;
    CloseLock(&outLock);
    ::unlink(Encoded(temp).constData());
    pwml_DisposeHandle(work);
    return false;
  }
  // The old file and its lock are given up only now that the new one has the name; its own lock
  // was taken before the rename.
  delete file_;
  CloseLock(&lockFd_);
  file_ = out;
  lockFd_ = outLock;
  // From here blocks are read from the new file, so the version that SwapBlock looks at must
  // change along with it.
  header_.version = formatCode_;
  Handle record = library->GetRecord();
  const std::vector<uint8_t> bytes = BytesOf(work);
  pwml_DisposeHandle(work);
  // The sizes agree because the copy was taken after the purge. Writing into the existing handle
  // keeps references to the record good.
  if (SizeOf(record) == int64_t(bytes.size())) std::memcpy(*record, bytes.data(), bytes.size());
  itemData_ = nullptr;
  modified_ = false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// PWMacLibStream

PWMacLibStream::PWMacLibStream() { fileByteOrder_ = kLibraryByteOrderHost; }
PWMacLibStream::~PWMacLibStream() = default;

// This kind of stream has no bytes to work on: the calls fail, some recording kErrNotAvailable and
// others just returning false.
int32_t PWMacLibStream::SetPosition(int32_t) {
  Fail(kErrNotAvailable);
  return 0;
}
int32_t PWMacLibStream::WriteBytes(const void*, int32_t) {
  Fail(kErrNotAvailable);
  return 0;
}
int32_t PWMacLibStream::ReadBytes(void*, int32_t) {
  Fail(kErrNotAvailable);
  return 0;
}
bool PWMacLibStream::Open(const QString&, bool) { return false; }

bool PWMacLibStream::Close() {
  // No resource file is ever opened here, so neither step can fail; the report stays for them.
  int32_t error = 0;
  resourceFile_ = -1;
  if (tempPath_[0] != 0) {
    if (::unlink(tempPath_) != 0) error = errno;
    tempPath_[0] = 0;
  }
  if (error == 0) return true;
  pwui::MessageBox(0,
                   QStringLiteral("An Unknown Error Occurred Converting Library Item: %1").arg(error),
                   QString(), MB_OK);
  return false;
}

bool PWMacLibStream::WriteLibraryHeader(CFile*, CPWLibrary*) {
  Fail(kErrNotAvailable);
  return false;
}
bool PWMacLibStream::WriteHeaderToFile(CPWLibrary*) {
  Fail(kErrNotAvailable);
  return false;
}
bool PWMacLibStream::SaveLibrary(CPWLibrary*) {
  Fail(kErrNotAvailable);
  return false;
}
bool PWMacLibStream::ReadLibraryHeader(CFile*, CPWLibrary*) { return false; }
bool PWMacLibStream::ReadHeaderFromFile(CPWLibrary*) { return false; }
bool PWMacLibStream::AddItem(LibraryTemplate*, LibraryItemData*) {
  Fail(kErrNotAvailable);
  return false;
}
bool PWMacLibStream::ReadItem(const LibraryTemplate*, LibraryItemData*) { return false; }
bool PWMacLibStream::ReadItemPicture(const LibraryTemplate*, Handle* picture) {
  // The caller's handle is cleared even though nothing is read, as in the other streams.
  if (picture) *picture = nullptr;
  return false;
}

// ---------------------------------------------------------------------------------------------

PWLibStream* MakeLibStreamForExtension(const QString& path) {
  // Only the text behind the last dot counts and case does not matter: "a.b.LB7" gets the common
  // stream, a name without a dot the other. The caller owns the result.
  const int32_t dot = int32_t(path.lastIndexOf(QLatin1Char('.')));
  const bool common =
      dot >= 0 && path.mid(dot + 1).compare(QLatin1String("lb7"), Qt::CaseInsensitive) == 0;
  if (common) return new PWCommonLibStream;
  return new PWWinLibStream;
}

PWLibStream* MakeLibStreamForFile(const QString& path) {
  const int32_t code = pwlibrary::IdentifyLibraryFile(path);
  // Here the file's contents decide, not its name. A negative code gives null, and zero selects
  // the stream that refuses to read.
  if (code < 0) return nullptr;
  PWLibStream* stream = nullptr;
  if (code == kLibraryCode70) stream = new PWCommonLibStream;
  else if (code != 0) stream = new PWWinLibStream;
  else stream = new PWMacLibStream;
  // Code 0 is not passed on as a format; such a stream is marked with kLibraryCode50.
  stream->SetFileFormatCode(code != 0 ? code : kLibraryCode50);
  return stream;
}

// ---------------------------------------------------------------------------------------------
// Trimming the cell tables

namespace {

// The bounds are inclusive, so columns 3 to 5 are three wide. The fields stand in stored order,
// left before top, while CellRect below starts with top.
struct RangeRect {
  int32_t left, top, right, bottom;
  bool operator==(const RangeRect&) const = default;
};

// A rectangle takes 16 bytes and a broken tail is ignored: 40 bytes hold two.
int32_t RectCount(Handle ranges) { return int32_t(SizeOf(ranges) / 16); }

RangeRect RectAt(Handle ranges, int32_t i) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*ranges) + int64_t(i) * 16;
  return {GetI32LE(p), GetI32LE(p + 4), GetI32LE(p + 8), GetI32LE(p + 12)};
}

// Record 1 of a chart's nested block in the data links, copied out; empty when absent.
std::vector<uint8_t> LinkRecord(Handle links, int16_t chartId, int32_t* block) {
  *block = links ? KeyedStoreFind(links, 0, int16_t(-chartId)) : 0;
  // The nested block is filed under the negated chart id, so chart 5 is looked up as -5.
  if (*block <= 0) return {};
  const int32_t size = KeyedStoreSize(links, *block, 1);
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (KeyedStoreGet(links, *block, 1, bytes.data(), size) != kStatusOK) return {};
  return bytes;
}

void PutLinkRecord(Handle links, int16_t chartId, const std::vector<uint8_t>& bytes) {
  const int32_t block = KeyedStoreFind(links, 0, int16_t(-chartId));
  // Only an existing nested block is written to; a chart without links does not gain one.
  if (block > 0) KeyedStorePut(links, block, 1, bytes.data(), int32_t(bytes.size()));
}

}  // namespace

// Cuts each chart's cell table down to its selected range and moves the ranges in its data links
// to match. True also covers the cases with nothing to cut. False means a new table could not be
// made or stored, and d->cellTables then still holds the old store.
bool TrimCellTables(LibraryItemData* d) {
  if (!d || !d->rangesValid || !d->allRanges || !d->selectedRanges || !d->charts) return true;
  struct Chart {
    int16_t id;
    RangeRect all, selected;
    bool trim;
  };
  std::vector<Chart> charts;
  const int32_t n = KeyedStoreCount(d->charts, 0);
  // Charts and rectangles are matched by position, the k-th chart with rectangle k - 1, so the
  // shorter of the two lists sets how many charts have ranges.
  const int32_t rects = std::min(RectCount(d->allRanges), RectCount(d->selectedRanges));
  bool anyDiffers = false;
  for (int32_t k = 1; k <= n; ++k) {
    int16_t key = 0;
    if (KeyedStoreNthKey(d->charts, 0, k, &key) <= 0) break;
    if (k > rects) {
      charts.push_back({key, {}, {}, false});  // no ranges of its own: kept as it is
      continue;
    }
    Chart c{key, RectAt(d->allRanges, k - 1), RectAt(d->selectedRanges, k - 1), false};
    int32_t block = 0;
    std::vector<uint8_t> link = LinkRecord(d->dataLinks, key, &block);
    if (link.size() >= 9) {
      // This bit is cleared for each chart with ranges, trimmed or not. The record is a copy, so
      // it has to be put back to take effect.
      link[8] &= uint8_t(~16);
      PutLinkRecord(d->dataLinks, key, link);
    }
    // A selection that is empty, reversed or outside the chart's data cannot be cut out.
    const int64_t width = int64_t(c.selected.right) - c.selected.left + 1;
    const int64_t height = int64_t(c.selected.bottom) - c.selected.top + 1;
    c.trim = !(c.all == c.selected) && width >= 1 && height >= 1 &&
             width <= kSheetLastColumn + 1 && height <= kSheetLastRow + 1 &&
             c.selected.left >= c.all.left && c.selected.top >= c.all.top;
    anyDiffers = anyDiffers || c.trim;
    charts.push_back(c);
  }
  // With no chart to cut, the old store is kept and no tables are copied.
  if (!anyDiffers || !d->cellTables) return true;
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  if (!store) return false;
  // The new store replaces the old one whole, so charts that are not cut must be carried over too;
  // one without a table is simply left out.
  for (const Chart& c : charts) {
    Handle table = KeyedStoreGetHandle(d->cellTables, 0, c.id);
    if (!table) continue;
    if (!c.trim) {
      KeyedStorePutHandle(store, 0, c.id, table);
      pwml_DisposeHandle(table);
      continue;
    }
    const int32_t width = c.selected.right - c.selected.left + 1;
    const int32_t height = c.selected.bottom - c.selected.top + 1;
    Handle cut = NewCellTable();
    // Positions in the table count from the corner of the full range. With columns 2 to 9 in all
    // and 4 to 6 selected, left is 2 and the cut takes table columns 2 to 4.
    const int32_t left = c.selected.left - c.all.left;
    const int32_t top = c.selected.top - c.all.top;
    const CellRect from{top, left, top + height - 1, left + width - 1};
    // The reset takes the last row and column, not their number, hence the minus one.
    const bool copied = cut && ResetCellTable(cut, height - 1, width - 1) == kStatusOK &&
                        CopyTableRange(table, cut, from, 0) != 0 &&
                        KeyedStorePutHandle(store, 0, c.id, cut) == kStatusOK;
    if (cut) pwml_DisposeHandle(cut);
    pwml_DisposeHandle(table);
    if (!copied) {
      pwml_DisposeHandle(store);
      return false;
    }
    // The links move by as much as the cut took away in front: a full range from column 2 and a
    // selection from 4 give -2, so a range at column 4 ends at 2.
    int32_t rowShift = c.all.top - c.selected.top;
    // A selection starting at 1 after a full range from 0 would give -1; adding one brings the
    // shift back to 0, and the ranges keep their rows. Columns follow the same rule.
    if (rowShift != 0 && c.selected.top == 1) rowShift += 1;
    int32_t columnShift = c.all.left - c.selected.left;
    if (columnShift != 0 && c.selected.left == 1) columnShift += 1;
    int32_t block = 0;
    std::vector<uint8_t> link = LinkRecord(d->dataLinks, c.id, &block);
    if (link.size() < 16) continue;
    // The count is the record's word: only ranges that lie in the record are moved.
    const int32_t count = std::max<int32_t>(0, GetI16LE(link.data() + 12));
    // The ranges begin at byte 16, so a record of 48 bytes holds two, even if its count says five.
    const int32_t fit = int32_t((link.size() - 16) / 16);
    for (int32_t i = 0; i < std::min(count, fit); ++i) {
      uint8_t* r = link.data() + 16 + 16 * i;
      // Each range is stored as left, top, right, bottom, so the column and row shifts alternate.
      PutU32LE(r, uint32_t(GetI32LE(r) + columnShift));
      PutU32LE(r + 4, uint32_t(GetI32LE(r + 4) + rowShift));
      PutU32LE(r + 8, uint32_t(GetI32LE(r + 8) + columnShift));
      PutU32LE(r + 12, uint32_t(GetI32LE(r + 12) + rowShift));
    }
    PutLinkRecord(d->dataLinks, c.id, link);
  }
  // The old store goes only after all charts have been read from it.
  pwml_DisposeHandle(d->cellTables);
  d->cellTables = store;
  return true;
}

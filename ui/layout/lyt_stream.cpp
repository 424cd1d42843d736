/*
 * Saves a document's layouts and backgrounds as a stream of numbered blocks and reads such
 * streams, and older layout files, into a document. Both readers go through the data twice: a
 * checking pass decodes it and places nothing, and a second pass places it. Each drawing ends in
 * PlaceDrawing, which relies on the names, conflict answers and page sizes gathered before it, and
 * on backgrounds coming before the layouts that refer to them. FinishRead then carries replaced
 * layouts over to the slides that use them.
 */
#include "ui/layout/lyt_stream.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <set>

#include "core/core_vars.h"
#include "core/fill_handle.h"
#include "core/port_links.h"
#include "core/window_records.h"
#include "document/byte_order.h"
#include "document/stored_record_check.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/object_blocks.h"
#include "objects/object_list.h"
#include "objects/old_object_list.h"
#include "objects/old_pages.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/file/cfile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file_exceptions.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "text/fonts/font_table.h"
#include "text/fonts/length_prefixed_name.h"
#include "translate/document/library_conversion.h"
#include "ui/layout/layout_template.h"
#include "ui/layout/lyt_doc.h"

using namespace pwstream;
using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

constexpr int32_t kFontEntrySize = 68;
constexpr int32_t kOldNameSize = 64;
constexpr int32_t kOldNameUnits = 62;
constexpr int32_t kFillBlock = 2048;
constexpr int32_t kRulerBlockOffset = 104;  // the window record's units, ruler and grid block
constexpr int32_t kRulerBlockSize = 48;
constexpr int16_t kPageReplaced = 0x80;
constexpr int16_t kPageNotInMemory = 0x20;
constexpr UINT kStringLayoutPattern = 4209;
constexpr UINT kStringBackgroundPattern = 4210;
constexpr UINT kStringUnknownError = 4409;
constexpr UINT kStringCommonName = 32791;
constexpr int32_t kOldDrawingRecordSize = 62;
constexpr int32_t kOldPageSizeRecord = 20;
constexpr int32_t kOldNameRecord = 32;
constexpr int16_t kMsgRefresh = 14;

LytAddReplaceChooser gChooser = nullptr;
bool gReading = false;

// The flag stands for the whole of a read, whichever way it ends.
struct ReadingFlag {
  // The style set flag's earlier value is kept and put back, but gReading simply becomes false, so
  // two of these must not be nested.
  ReadingFlag() : before(SetStyleSetReadFlag(true)) { gReading = true; }
  ~ReadingFlag() {
    gReading = false;
    SetStyleSetReadFlag(before);
  }
  bool before;
};

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

bool UsableDoc(Handle doc) { return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize; }

// Returns a copy of the page entries, so callers may add pages or free lists while they walk it;
// changes to an entry do not reach the document. The count is held to what the list has room for:
// 10 pages claimed with room for 8 give 8.
std::vector<PageEntry> Pages(Handle doc) {
  std::vector<PageEntry> out;
  if (!UsableDoc(doc)) return out;
  const DocRecord* d = DocRecordOf(doc);
  Handle list = H(d->pageList);
  if (!list || !*list) return out;
  const int32_t n = std::min<int32_t>(d->pageCount, pwml_GetHandleSize(list) / kPageEntrySize);
  const auto* pages = reinterpret_cast<const PageEntry*>(*list);
  out.assign(pages, pages + n);
  return out;
}

WindowRecord* DrawingOf(const PageEntry& page) {
  Handle w = H(page.windowRecord);
  return w && *w && pwml_GetHandleSize(w) >= int32_t(sizeof(WindowRecord)) ? WindowRecordOf(w) : nullptr;
}

char* LinkOf(Handle drawing) {
  const WindowRecord* w = WindowRecordOf(drawing);
  Handle link = w ? H(w->selectionRecord) : nullptr;
  return link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize ? *link : nullptr;
}

QString EntryName(const PageEntry& entry) {
  const int length = std::min<int>(entry.title[0], 63);
  return QString::fromUtf8(reinterpret_cast<const char*>(entry.title + 1), length);
}

// A page's title holds a length byte and at most 63 bytes of UTF-8: whole characters only.
void SetPageTitle(PageEntry* page, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  SetPageEntryTitle(page, bytes.constData(), size_t(bytes.size()));
}

QString Text(UINT id) { return pwresources::LoadStringResource(int32_t(id)).value_or(QString()); }

// The page of a 20-byte page size record: its third and fourth fields are the page's height and
// width in page units, as the document's own record keeps them.
LRect PageOfSizeRecord(const uint8_t* record) {
  return LRect{0, 0, pwbytes::GetI32LE(record + 8), pwbytes::GetI32LE(record + 12)};
}

bool Fits(const BlockEntry& entry, int64_t need) { return entry.length >= 0 && need <= entry.length; }

}  // namespace

// Returns the chooser that was set before, so a caller can put it back. With none set,
// ResolveNameConflicts takes the answer "add".
LytAddReplaceChooser SetLytAddReplaceChooser(LytAddReplaceChooser chooser) { return std::exchange(gChooser, chooser); }

bool IsStyleSetReading() { return gReading; }

// Cuts the text to kLytNameUnits and clears the unused units, so the fixed-size record written
// from it holds nothing left over. The target is not touched: ResolveNameConflicts can rename an
// entry without changing where it goes.
void PWLytStream::NameEntry::Set(const QString& text) {
  length = int16_t(std::min<qsizetype>(text.size(), kLytNameUnits));
  std::fill(std::begin(units), std::end(units), u'\0');
  for (int i = 0; i < length; ++i) units[i] = char16_t(text.at(i).unicode());
}

PWLytStream::PWLytStream(CLytDoc* owner_) : owner(owner_) { blockCount_ = kLytBlockCount; }

PWLytStream::~PWLytStream() {
  DisposeTemporaries();
  if (blockTable_) {
    pwml_DisposeHandle(blockTable_);
    blockTable_ = nullptr;
  }
}

// May be called repeatedly, since each handle is set to nullptr once freed. The font table must be
// ended with EndFontTableApplication before its handle goes.
void PWLytStream::DisposeTemporaries() {
  for (Handle* h : {&fontTable, &colourTable, &colourList}) {
    if (!*h) continue;
    if (h == &fontTable) EndFontTableApplication(*h);
    pwml_DisposeHandle(*h);
    *h = nullptr;
  }
  backgroundIdMap.clear();
  backgroundNames.clear();
  layoutNames.clear();
}

GrafPtr PWLytStream::CanvasPort() const {
  if (owner && owner->GetEditCanvas()) return owner->GetEditCanvas()->GetPort();
  return GetCurrentCanvasPort();
}

// Builds an empty table: the block count, then one entry per block with ids from 1 and offset and
// length 0. Write fills in the rest once each block's place is known.
int32_t PWLytStream::NewBlockTable() {
  if (blockTable_) pwml_DisposeHandle(blockTable_);
  blockTable_ = pwml_NewHandleClear(kTablePrefixSize + kLytBlockCount * kBlockEntrySize);
  if (!blockTable_) return 0;
  PutU32LE(*blockTable_, kLytBlockCount);
  for (int32_t i = 0; i < kLytBlockCount; ++i) PutU32LE(*blockTable_ + kTablePrefixSize + i * kBlockEntrySize, uint32_t(i + 1));
  blockCount_ = kLytBlockCount;
  return 1;
}

// Nothing needs swapping here, because ReadPass refuses a stream whose byte order is not
// kOrderLittle.
int32_t PWLytStream::SwapBlock(BlockEntry*, Handle) { return 1; }

// ---- writing ----

bool PWLytStream::Write(CArchive* archive, Handle doc) {
  BeginOperation(archive, doc);
  writeBackgrounds_.clear();
  writeLayouts_.clear();
  if (!UsableDoc(doc)) {
    SetError(kErrHeader);
    return false;
  }
  for (const PageEntry& page : Pages(doc)) {
    const WindowRecord* w = DrawingOf(page);
    // A drawing with either of these flags stays out of the stream. A page flagged as both
    // background and layout counts as a background.
    if (!w || (w->flags & (kWindowNotLayoutDocs | kWindowBlankBackground))) continue;
    if (page.pageFlags & kPageBackground) writeBackgrounds_.push_back(page.pageId);
    else if (page.pageFlags & kPageLayoutTemplate) writeLayouts_.push_back(page.pageId);
  }
  bool ok = false;
  try {
    const StreamHeader h{kHeaderSize, kStreamMagic, kLytLayoutHeaderVersion, kOrderLittle,
                         int16_t(writeBackgrounds_.size() + writeLayouts_.size())};
    // The table is written here with zero offsets to reserve its place right after the header, and
    // once more at the end over the same bytes, when the offsets are known.
    ok = WriteHeader(h) && NewBlockTable() && WriteHandle(blockTable_);
    if (ok) {
      Handle savedDoc = SetCurrentDocRecord(doc);
      fontTable = CollectUsedFonts();
      SetCurrentDocRecord(savedDoc);
      // The layout header holds 16-bit fields: version at 0, font count at 2, layouts at 4,
      // backgrounds at 6 and the common background's page id at 8. A font table of 204 bytes gives
      // 204 / 68 = 3 fonts.
      std::memset(layoutHeader, 0, sizeof layoutHeader);
      PutU16LE(layoutHeader, kLytLayoutHeaderVersion);
      PutU16LE(layoutHeader + 2, uint16_t(fontTable ? pwml_GetHandleSize(fontTable) / kFontEntrySize : 0));
      PutU16LE(layoutHeader + 4, uint16_t(writeLayouts_.size()));
      PutU16LE(layoutHeader + 6, uint16_t(writeBackgrounds_.size()));
      PutU16LE(layoutHeader + 8, uint16_t(DocRecordOf(doc)->backgroundPageId));
      ok = WriteBytes(layoutHeader, sizeof layoutHeader);
    }
    for (int32_t i = 0; ok && i < kLytBlockCount; ++i) {
      BlockEntry entry{i + 1, 0, 0};
      ok = WriteBlock(&entry);
      // The address is worked out after WriteBlock, for each entry anew, so it does not depend on
      // the table staying in place meanwhile. The id at the entry's start is already there; offset
      // and length go to +4 and +8.
      uint8_t* e = reinterpret_cast<uint8_t*>(*blockTable_) + kTablePrefixSize + i * kBlockEntrySize;
      PutU32LE(e + 4, uint32_t(entry.offset));
      PutU32LE(e + 8, uint32_t(entry.length));
    }
    if (ok) {
      const int32_t end = GetPosition();
      ok = SetPosition(startPosition() + kHeaderSize) && WriteHandle(blockTable_) && SetPosition(end);
    }
  } catch (const CException&) {
    ok = false;
  }
  if (fontTable) {
    pwml_DisposeHandle(fontTable);
    fontTable = nullptr;
  }
  if (!ok && GetError() == 0) SetError(kErrRead);
  return ok;
}

// Writes one fixed-size record per page. A page that cannot be found leaves a record of zeros, so
// that the places of later names do not shift; an empty list writes nothing and succeeds.
bool PWLytStream::WriteNames(const std::vector<int16_t>& pages) {
  std::vector<uint8_t> bytes(pages.size() * kLytNameSize, 0);
  for (size_t i = 0; i < pages.size(); ++i) {
    PageEntry entry{};
    if (!GetPageById(document(), pages[i], &entry)) continue;
    NameEntry name;
    name.Set(EntryName(entry));
    uint8_t* at = bytes.data() + i * kLytNameSize;
    PutU16LE(at, uint16_t(name.length));
    for (int u = 0; u < kLytNameUnits; ++u) PutU16LE(at + 2 + 2 * u, name.units[u]);
  }
  return bytes.empty() || WriteBytes(bytes.data(), int32_t(bytes.size()));
}

// Writes for each page a fixed record, then a tag with the length, then the object list's data.
// The order must match WriteNames, because ReadDrawings pairs names and drawings by index. A page
// without a drawing fails the whole write.
bool PWLytStream::WriteDrawings(const std::vector<int16_t>& pages) {
  for (int16_t id : pages) {
    PageEntry entry{};
    if (!GetPageById(document(), id, &entry)) return false;
    Handle drawing = H(entry.windowRecord);
    const WindowRecord* w = DrawingOf(entry);
    if (!w) return false;
    uint8_t record[kLytDrawingRecordSize] = {};
    const char* link = LinkOf(drawing);
    PutU16LE(record, uint16_t(link ? GetI16LE(link + kPageLinkBackgroundId) : -1));
    PutU16LE(record + 2, uint16_t(id));
    PutU16LE(record + 4, uint16_t(w->zoomNumerator));
    PutU16LE(record + 6, uint16_t(w->zoomDenominator));
    std::memcpy(record + 8, reinterpret_cast<const uint8_t*>(w) + kRulerBlockOffset, kRulerBlockSize);
    Handle list = H(w->objectList);
    FillHandleControl fill{};
    if (!NewFillHandle(&fill, kFillBlock)) {
      SetError(kErrNoMemory);
      return false;
    }
    if (!WriteObjectListBlocks(list, &fill)) {
      DisposeFillHandle(&fill);
      return false;
    }
    // TrimFillHandle hands the data over as an ordinary handle, freed below after writing; when
    // building the list fails, DisposeFillHandle frees it instead.
    Handle data = TrimFillHandle(&fill);
    const int32_t length = data ? pwml_GetHandleSize(data) : 0;
    uint8_t tag[8];
    PutU32LE(tag, kLytObjectTag);
    PutU32LE(tag + 4, uint32_t(length));
    const bool ok = WriteBytes(record, sizeof record) && WriteBytes(tag, sizeof tag) && (!data || WriteHandle(data));
    if (data) pwml_DisposeHandle(data);
    if (!ok) return false;
  }
  return true;
}

// Offsets count from startPosition(), so the stream need not begin at the start of the file. The
// length is what the case wrote: an id without a case, such as 5 or 10, writes nothing and gets
// length 0, but ReadBlock uses those two as steps.
int32_t PWLytStream::WriteBlock(BlockEntry* entry) {
  const int32_t before = GetPosition();
  entry->offset = before - startPosition();
  bool ok = true;
  Handle doc = document();
  switch (entry->id) {
    case 1: ok = WriteBytes(DocRecordOf(doc)->pageLayout, 20); break;
    case 2:
      ok = !fontTable || WriteHandle(fontTable);
      if (fontTable) pwml_DisposeHandle(fontTable);
      fontTable = nullptr;
      break;
    case 3: ok = WriteNames(writeBackgrounds_); break;
    case 4: ok = WriteNames(writeLayouts_); break;
    case 6: ok = WriteDrawings(writeBackgrounds_); break;
    case 7: ok = WriteDrawings(writeLayouts_); break;
    case 8: ok = WriteHandle(H(DocRecordOf(doc)->colorTable)); break;
    case 9: ok = WriteHandle(H(DocRecordOf(doc)->customColors)); break;
    default: break;
  }
  entry->length = GetPosition() - before;
  return ok ? 1 : 0;
}

// ---- reading ----

bool PWLytStream::Read(CArchive* archive, Handle doc) {
  // A file that fails part way would leave in the document what it had placed by then: it is
  // read whole once without placing anything, and only then for real.
  checking_ = true;
  const bool whole = ReadPass(archive, doc);
  checking_ = false;
  if (!whole) return false;
  // The checking pass has moved the position, so it must go back to the start of the stream before
  // the placing pass reads the header again.
  if (!SetPosition(startPosition())) {
    SetError(kErrRead);
    return false;
  }
  return ReadPass(archive, doc);
}

bool PWLytStream::ReadPass(CArchive* archive, Handle doc) {
  ReadingFlag flag;
  BeginOperation(archive, doc);
  readCancelled = false;
  pageSizeDiffers = false;
  DisposeTemporaries();
  if (!UsableDoc(doc)) {
    SetError(kErrHeader);
    return false;
  }
  bool ok = false;
  try {
    StreamHeader h;
    if (!ReadHeader(&h)) return false;
    // A file of the other order would have its own records taken unswapped: it is refused before
    // anything changes.
    if (h.magic != kStreamMagic || h.byteOrder != kOrderLittle) {
      SetError(kErrHeader);
      return false;
    }
    fileByteOrder_ = kOrderLittle;
    header_ = h;
    containerVersion_ = h.version;
    if (!ReadBlockTable()) return false;
    if (!ReadBytes(layoutHeader, sizeof layoutHeader)) return false;
    layoutVersion_ = GetI16LE(layoutHeader);
    const int16_t layouts = GetI16LE(layoutHeader + 4), backgrounds = GetI16LE(layoutHeader + 6);
    if (layouts < 0 || backgrounds < 0) {
      SetError(kErrRead);
      return false;
    }
    // Checked before the vectors are sized, so that counts from the file are backed by real bytes
    // of the stream.
    if (!TableFits(layouts, backgrounds)) {
      SetError(kErrRead);
      return false;
    }
    backgroundIdMap.assign(size_t(backgrounds), {int16_t(-1), int16_t(-1)});
    backgroundNames.assign(size_t(backgrounds), NameEntry{});
    layoutNames.assign(size_t(layouts), NameEntry{});
    ok = true;
    // Blocks run in table order, and the order carries meaning: names come before the conflicts of
    // block 5, backgrounds of block 6 before the layouts of block 7 that link to them, and block
    // 10 finishes the read.
    for (int32_t i = 0; ok && i < blockCount(); ++i) {
      BlockEntry entry{};
      if (!EntryAt(i, &entry)) break;
      ok = ReadBlock(&entry) != 0;
    }
  } catch (const CException&) {
    SetError(kErrRead);
    ok = false;
  }
  if (!ok) FinishAfterFailure();
  DisposeTemporaries();
  return ok;
}

// Tests the table entries against the stream's length and the counts in the layout header before
// anything is allocated from them. The sums are 64-bit, so offset plus length cannot wrap. Ids
// without a case need only lie within the stream.
bool PWLytStream::TableFits(int16_t layouts, int16_t backgrounds) {
  const int64_t length = int64_t(GetLength()) - startPosition();
  const int32_t nameSize = containerVersion_ > 8 ? kLytNameSize : kOldNameSize;
  const int16_t fonts = GetI16LE(layoutHeader + 2);
  const int64_t drawingMinimum = kLytDrawingRecordSize + 8;
  for (int32_t i = 0; i < blockCount(); ++i) {
    BlockEntry e{};
    if (!EntryAt(i, &e)) return false;
    if (e.offset < 0 || e.length < 0 || int64_t(e.offset) + e.length > length) return false;
    switch (e.id) {
      case 1: if (e.length < 20) return false; break;
      case 2: if (fonts < 0 || e.length != int64_t(fonts) * kFontEntrySize) return false; break;
      case 3: if (e.length < int64_t(backgrounds) * nameSize) return false; break;
      case 4: if (e.length < int64_t(layouts) * nameSize) return false; break;
      case 6: if (e.length < int64_t(backgrounds) * drawingMinimum) return false; break;
      case 7: if (e.length < int64_t(layouts) * drawingMinimum) return false; break;
      default: break;
    }
  }
  return true;
}

// The slot's old handle is freed first, and the slot gets a new one only when the whole block has
// been read, so after a failure it is empty. A block of length 0 gives a valid, empty handle.
bool PWLytStream::ReadHandleBlock(const BlockEntry& entry, Handle* slot) {
  if (*slot) pwml_DisposeHandle(*slot);
  *slot = nullptr;
  if (entry.length < 0 || int64_t(entry.offset) + entry.length > GetLength()) {
    SetError(kErrRead);
    return false;
  }
  Handle h = pwml_NewHandle(entry.length);
  if (!h) {
    SetError(kErrNoMemory);
    return false;
  }
  if (entry.length > 0) {
    pwml_HLock(h);
    const int32_t got = ReadBytes(*h, entry.length);
    pwml_HUnlock(h);
    if (!got) {
      pwml_DisposeHandle(h);
      SetError(kErrRead);
      return false;
    }
  }
  *slot = h;
  return true;
}

// Fills as many names as the vector already holds. Containers above version 8 store UTF-16 units
// behind a 16-bit length; older ones store a length byte and text in code page 932.
bool PWLytStream::ReadNames(const BlockEntry& entry, std::vector<NameEntry>* names) {
  const bool wide = containerVersion_ > 8;
  const int32_t size = wide ? kLytNameSize : kOldNameSize;
  if (!Fits(entry, int64_t(names->size()) * size)) {
    SetError(kErrRead);
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  for (NameEntry& name : *names) {
    if (!ReadBytes(bytes.data(), size)) return false;
    name = NameEntry{};
    if (wide) {
      name.length = int16_t(std::clamp<int>(GetI16LE(bytes.data()), 0, kLytNameUnits));
      for (int u = 0; u < name.length; ++u) name.units[u] = char16_t(pwbytes::GetU16LE(bytes.data() + 2 + 2 * u));
    } else {
      const int length = std::min<int>(bytes[0], size - 1);
      QString text = pwcodepage::ToUnicode(932, QByteArrayView(reinterpret_cast<const char*>(bytes.data() + 1), length));
      name.Set(text.left(kOldNameUnits));
    }
    name.target = -1;
  }
  return true;
}

bool PWLytStream::ResolveNameConflicts() {
  int answer = 0;
  const QString file = QFileInfo(filePath_).fileName();
  for (const PageEntry& page : Pages(document())) {
    if (!(page.pageFlags & kPageKindBits) || page.title[0] == 0) continue;
    const QString existing = EntryName(page);
    for (std::vector<NameEntry>* names : {&backgroundNames, &layoutNames}) {
      for (NameEntry& name : *names) {
        if (name.length == 0 || name.Text() != existing) continue;
        if (answer == 0) answer = gChooser ? gChooser(existing) : kAnswerAdd;
        if (answer == kAnswerAdd) {
          name.Set(QStringLiteral("%1 (%2)").arg(name.Text(), file));
        } else if (answer == kAnswerReplace) {
          name.target = page.pageId;
        } else {
          return false;
        }
      }
    }
  }
  return true;
}

int32_t PWLytStream::ReadBlock(BlockEntry* entry) {
  if (entry->offset < 0 || !SetPosition(startPosition() + entry->offset)) {
    SetError(kErrRead);
    return 0;
  }
  Handle doc = document();
  switch (entry->id) {
    case 1:
      if (!Fits(*entry, 20)) {
        SetError(kErrRead);
        return 0;
      }
      return ReadBytes(loadedPageSize, 20);
    case 2: {
      const int16_t fonts = GetI16LE(layoutHeader + 2);
      if (fonts < 0 || entry->length != fonts * kFontEntrySize) {
        SetError(kErrRead);
        return 0;
      }
      if (!ReadHandleBlock(*entry, &fontTable)) return 0;
      if (entry->length > 0) RemapFontTable(fontTable);
      return 1;
    }
    case 3: return ReadNames(*entry, &backgroundNames);
    case 4: return ReadNames(*entry, &layoutNames);
    case 5:
      // The checking pass must not ask about conflicts, or the user would be asked twice.
      // currentPageSize is not filled then, but PlaceDrawing returns before it would use it.
      if (checking_) return 1;
      if (!ResolveNameConflicts()) {
        // A cancelled read returns 0 without setting an error; readCancelled is what tells it from
        // a failure.
        readCancelled = true;
        return 0;
      }
      std::memcpy(currentPageSize, DocRecordOf(doc)->pageLayout, 20);
      // Only bytes 8 to 15 count, the height and width that PageOfSizeRecord reads; other
      // differences in the record do not cause objects to be moved.
      pageSizeDiffers = std::memcmp(currentPageSize + 8, loadedPageSize + 8, 8) != 0;
      return 1;
    case 6:
    case 7:
      if (readCancelled) return 0;
      return ReadDrawings(*entry, entry->id == 7);
    case 8: return readCancelled ? 0 : ReadHandleBlock(*entry, &colourTable);
    case 9: return readCancelled ? 0 : ReadHandleBlock(*entry, &colourList);
    case 10:
      if (readCancelled) return 0;
      if (checking_) return 1;
      if (readOptions & kReadColours) InstallColours(colourTable, colourList);
      // InstallColours makes its own copies, so these handles are still freed here. They are set
      // to nullptr so that DisposeTemporaries does not free them again.
      if (colourTable) pwml_DisposeHandle(colourTable);
      if (colourList) pwml_DisposeHandle(colourList);
      colourTable = colourList = nullptr;
      FinishRead();
      return 1;
    default: return 1;
  }
}

// Reads one drawing for each name, in the same order. left counts the bytes of the block not yet
// used up, so a length in the file cannot lead past the block's end.
bool PWLytStream::ReadDrawings(const BlockEntry& entry, bool layouts) {
  const std::vector<NameEntry>& names = layouts ? layoutNames : backgroundNames;
  const int16_t fileCommon = GetI16LE(layoutHeader + 8);
  int64_t left = entry.length;
  for (size_t i = 0; i < names.size(); ++i) {
    uint8_t record[kLytDrawingRecordSize];
    uint8_t tag[8];
    bool ok = left >= kLytDrawingRecordSize + 8 && ReadBytes(record, sizeof record) && ReadBytes(tag, sizeof tag);
    const uint32_t length = ok ? GetU32LE(tag + 4) : 0;
    // length is compared with left in 64 bits before it is used as an allocation size. The tests
    // hang on ok, so nothing is allocated after a short read or a wrong tag.
    ok = ok && GetU32LE(tag) == kLytObjectTag && layoutVersion_ > 7 &&
         int64_t(length) <= left - kLytDrawingRecordSize - 8;
    Handle data = nullptr;
    if (ok) {
      data = pwml_NewHandle(int32_t(length));
      ok = data != nullptr;
      if (ok && length > 0) {
        pwml_HLock(data);
        ok = ReadBytes(*data, int32_t(length));
        pwml_HUnlock(data);
      }
    }
    left -= kLytDrawingRecordSize + 8 + int64_t(length);
    if (!ok) {
      if (data) pwml_DisposeHandle(data);
      OverwriteError(kLytErrDrawing);
      return false;
    }
    if (!PlaceDrawing(record, data, false, layouts, int32_t(i), fileCommon, layouts && layoutVersion_ < 7)) {
      OverwriteError(kLytErrDrawing);
      return false;
    }
  }
  return true;
}

// Decodes one drawing and puts it into a page of the document: the page named by the conflict
// answer, the common background or a new page. It owns data from the call on and frees it whatever
// the result. The list it builds belongs to the page on success and is disposed of on failure. A
// kind not asked for in readOptions returns true, so the read goes on.
bool PWLytStream::PlaceDrawing(const uint8_t record[kLytDrawingRecordSize], Handle data, bool oldForm, bool layouts,
                               int32_t index, int16_t fileCommonId, bool version6) {
  if (!(readOptions & (layouts ? kReadLayouts : kReadBackgrounds))) {
    if (data) pwml_DisposeHandle(data);
    return true;
  }
  Handle doc = document();
  GrafPtr port = CanvasPort();
  if (!port || !owner) {
    if (data) pwml_DisposeHandle(data);
    return false;
  }
  Handle list = nullptr;
  if (oldForm) {
    // The flattened handle is emptied by the reading, and stays the caller's.
    list = data ? UnflattenObjectList(data, port) : nullptr;
    if (data) pwml_DisposeHandle(data);
  } else {
    const int32_t code = layoutVersion_ == 7 ? 36 : layoutVersion_ == 8 ? 50 : layoutVersion_ == 9 ? 60 : 70;
    Handle converted = data ? PWIO::LibraryElementsFromFileVersion(data, code, false) : nullptr;
    // The conversion may return data itself or another handle. Each is freed exactly once: data
    // here when it differs, or below when the conversion failed, and converted after the list is
    // read.
    if (converted && converted != data) pwml_DisposeHandle(data);
    if (!converted && data) pwml_DisposeHandle(data);
    list = converted ? ReadObjectListBlocks(converted, port, GetPortPageId(port)) : nullptr;
    if (converted) pwml_DisposeHandle(converted);
  }
  if (!list) return false;
  // In the checking pass the decoding itself was the test, so the list is thrown away before the
  // document is touched.
  if (checking_) {
    DisposeObjectList(list, port);
    return true;
  }
  CollectObjectFonts(port, list);
  if (version6) {
    const ObjectListHeader* header = ObjectListHeaderOf(list);
    for (int16_t i = header ? header->head : -1; i >= 0;) {
      ObjectRecord* r = ObjectRecordAt(list, i);
      if (!r) break;
      if (r->kind == kPlaceholderGraph31) r->kind = kPlaceholderGraph;
      i = r->next;
    }
  }

  std::vector<NameEntry>& names = layouts ? layoutNames : backgroundNames;
  NameEntry& name = names[size_t(index)];
  const int16_t filePageId = GetI16LE(record + 2);
  int16_t chosen = 0;
  bool replaced = false;
  if (name.target >= 1) {
    chosen = int16_t(name.target);
    replaced = true;
  } else {
    chosen = layouts ? owner->CreateLayout(0) : owner->CreateBackground(0, kWindowBackgroundKind);
  }
  if (!layouts && !replaced && chosen > 0 && filePageId == fileCommonId) {
    // The file's common background takes the place of the document's: the two pages exchange
    // their contents, and the common page keeps its id and flag.
    const int16_t common = DocRecordOf(doc)->backgroundPageId;
    PageEntry* a = nullptr;
    PageEntry* b = nullptr;
    // Say the common page is 3 and the new page is 12. Their object lists are swapped, both in the
    // page entries and in the drawings, which must name the same list; chosen becomes 3, and page
    // 12 keeps the document's former background under a new unique name.
    if (common > 0 && common != chosen && FindPage(doc, common, &a) && FindPage(doc, chosen, &b)) {
      std::swap(a->objectList, b->objectList);
      WindowRecord* wa = DrawingOf(*a);
      WindowRecord* wb = DrawingOf(*b);
      if (wa && wb) std::swap(wa->objectList, wb->objectList);
      const int16_t former = chosen;
      chosen = common;
      name.Set(Text(kStringCommonName));
      RebuildIdTables(doc);
      const QString unique = owner->MakeUniqueDrawingName(kWindowBackgroundKind);
      PageEntry* moved = nullptr;
      if (FindPage(doc, former, &moved)) {
        SetPageTitle(moved, unique);
      }
    }
  }
  PageEntry entry{};
  if (chosen <= 0 || !GetPageById(doc, chosen, &entry) || !DrawingOf(entry)) {
    DisposeObjectList(list, port);
    return false;
  }
  if (!layouts) {
    // Records which page a background of the file became, say 7 to 12. A layout placed later whose
    // record names background 7 then gets its link set to page 12 and that page's drawing.
    backgroundIdMap[size_t(index)] = {filePageId, chosen};
  } else if (readOptions & kReadBackgrounds) {
    const int16_t fileBackground = GetI16LE(record);
    for (const auto& [inFile, given] : backgroundIdMap) {
      if (inFile != fileBackground || given <= 0) continue;
      PageEntry bg{};
      if (!GetPageById(doc, given, &bg)) break;
      if (char* link = LinkOf(H(entry.windowRecord))) {
        PutU32LE(link + kPageLinkBackgroundDrawing, bg.windowRecord);
        PutU16LE(link + kPageLinkBackgroundId, uint16_t(given));
      }
      break;
    }
  }
  // The list about to be replaced. After the exchange above it is the one the new page was created
  // with, since the former common background now lies in the other page.
  Handle old = H(DrawingOf(entry)->objectList);
  if (old && old != list) DisposeObjectList(old, port);

  // Name: the incoming one, else the first free "untitled" of the kind.
  QString text = name.Text();
  if (text.isEmpty()) {
    // taken holds the names of the document's pages of this kind and the incoming ones, so a
    // number is not given that a later name in the file will use. If "Untitled (1)" is taken, the
    // next try is "Untitled (2)".
    std::set<QString> taken;
    for (const PageEntry& page : Pages(doc))
      if (page.pageFlags & (layouts ? kPageLayoutTemplate : kPageBackground)) taken.insert(EntryName(page));
    for (const NameEntry& n : names) taken.insert(n.Text());
    const QString pattern = Text(layouts ? kStringLayoutPattern : kStringBackgroundPattern);
    for (int n = 1; n < 100000; ++n) {
      QString candidate = pattern.isEmpty() ? QStringLiteral("Untitled (%1)").arg(n) : QString(pattern).replace(QStringLiteral("%d"), QString::number(n));
      if (!taken.count(candidate)) {
        text = candidate;
        break;
      }
    }
  }
  PageEntry* page = nullptr;
  if (!FindPage(doc, chosen, &page)) {
    DisposeObjectList(list, port);
    return false;
  }
  page->objectList = pwbytes::ToSlot(list);
  if (replaced) {
    // FinishRead looks for this flag to know which layouts must be merged into slides, and
    // replacedSinceFinish_ lets FinishAfterFailure do the same when a later drawing fails.
    page->pageFlags |= kPageReplaced;
    replacedSinceFinish_ = true;
  }
  SetPageTitle(page, text);
  WindowRecord* w = DrawingOf(*page);
  w->objectList = pwbytes::ToSlot(list);
  // The page takes the receiving document's size, both its page and its drawing extent.
  const LRect docPage = PageOfSizeRecord(currentPageSize);
  if (docPage.bottom > 0 && docPage.right > 0) {
    w->pageHeight = w->documentHeight = docPage.bottom;
    w->pageWidth = w->documentWidth = docPage.right;
  }
  w->zoomNumerator = w->zoomDenominator = 1;
  uint8_t* raw = reinterpret_cast<uint8_t*>(w);
  // The file's copy of this block starts at byte 8 of the record, so block offset 4 is record byte
  // 12, 16 is 24 and 32 is 40. Only these ranges and the first two bytes are taken; the rest of
  // the block keeps the page's values.
  raw[kRulerBlockOffset] = record[8];
  raw[kRulerBlockOffset + 1] = record[9];
  std::memcpy(raw + kRulerBlockOffset + 4, record + 12, 8);     // the two grid spacings
  std::memcpy(raw + kRulerBlockOffset + 16, record + 24, 10);   // the grid steps with their two bytes
  std::memcpy(raw + kRulerBlockOffset + 32, record + 40, 10);
  const LRect from = PageOfSizeRecord(loadedPageSize), to = PageOfSizeRecord(currentPageSize);
  // A page of no size gives no places to keep.
  if (pageSizeDiffers && from.bottom > 0 && from.right > 0 && to.bottom > 0 && to.right > 0)
    RelocateObjectsForPageSize(port, list, !layouts, from, to);
  return true;
}

// Puts copies of the colour tables into the document; the caller keeps its own handles, and a null
// one leaves that table unchanged.
void PWLytStream::InstallColours(Handle table, Handle list) {
  Handle doc = document();
  if (!UsableDoc(doc)) return;
  auto replace = [&](uint32_t DocRecord::*field, Handle from) {
    if (!from) return;
    Handle copy = pwml_NewHandle(pwml_GetHandleSize(from));
    if (!copy) return;
    std::memcpy(*copy, *from, size_t(pwml_GetHandleSize(from)));
    Handle before = H(DocRecordOf(doc)->*field);
    DocRecordOf(doc)->*field = pwbytes::ToSlot(copy);
    if (before && pwml_IsHandleValid(before)) pwml_DisposeHandle(before);
  };
  replace(&DocRecord::colorTable, table);
  replace(&DocRecord::customColors, list);
  if (PWDocumentBridge* bridge = GetDocRecordBridge(doc)) {
    bridge->BuildDocumentColors();
    bridge->SetDirty(1);
  }
}

// Does nothing unless a page was replaced since the last FinishRead. Then slides must still
// receive the replaced layouts and the flags must be cleared, although the read as a whole failed.
void PWLytStream::FinishAfterFailure() {
  if (replacedSinceFinish_) FinishRead();
}

// Goes through the ordinary slides in memory and merges the objects of a replaced layout into each
// slide that uses it. A failed merge ends that loop, but kPageReplaced is still cleared on the
// pages, so that the next read starts without old marks.
void PWLytStream::FinishRead() {
  replacedSinceFinish_ = false;
  Handle doc = document();
  std::vector<PageEntry> pages = Pages(doc);
  for (const PageEntry& slide : pages) {
    const WindowRecord* w = DrawingOf(slide);
    if ((slide.pageFlags & (kPageNotInMemory | kPageKindBits)) || !w ||
        (w->flags & (kWindowBackgroundKind | kWindowLayoutKind)))
      continue;
    const char* link = LinkOf(H(slide.windowRecord));
    const int16_t layoutId = link ? GetI16LE(link + kPageLinkLayoutId) : -1;
    if (layoutId <= 0) continue;
    PageEntry layout{};
    if (!GetPageById(doc, layoutId, &layout) || !(layout.pageFlags & kPageReplaced)) continue;
    if (!MergeLayoutObjects(H(layout.objectList), H(w->objectList))) {
      pwui::MessageBox(0, Text(kStringUnknownError), QString(), MB_OK | MB_ICONERROR);
      break;
    }
  }
  const DocRecord* d = DocRecordOf(doc);
  Handle list = H(d->pageList);
  if (!list || !*list) return;
  auto* all = reinterpret_cast<PageEntry*>(*list);
  const int32_t n = std::min<int32_t>(d->pageCount, pwml_GetHandleSize(list) / kPageEntrySize);
  for (int32_t i = 0; i < n; ++i) all[i].pageFlags &= ~kPageReplaced;
}

// ---- older layout files ----

int32_t PWLytStream::ReadOldLayoutFile(const QString& path, int32_t options) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) return error.m_cause ? error.m_cause : kOldLayoutInvalid;
  return ReadOldLayout(&file, path, options);
}

int32_t PWLytStream::ReadOldLayout(CFile* file, const QString& path, int32_t options) {
  // As a style set: a file that fails part way would leave what it had placed by then, so it is
  // read whole once without placing anything, and only then for real.
  if (!file) return kOldLayoutInvalid;
  checking_ = true;
  int32_t result = kOldLayoutInvalid;
  try {
    result = ReadOldLayoutPass(file, path, options);
  } catch (...) {
    // checking_ must not stay set after an exception, or a later placing pass would place nothing.
    checking_ = false;
    throw;
  }
  checking_ = false;
  if (result != 0) return result;
  file->SeekToBegin();
  return ReadOldLayoutPass(file, path, options);
}

int32_t PWLytStream::ReadOldLayoutPass(CFile* file, const QString& path, int32_t options) {
  ReadingFlag flag;
  readOptions = options;
  filePath_ = path;
  readCancelled = false;
  DisposeTemporaries();
  Handle doc = owner && owner->docBridge ? owner->docBridge->GetDocRecord() : nullptr;
  if (!UsableDoc(doc)) doc = GetCurrentDocRecord();
  document_ = doc;
  if (!UsableDoc(doc) || !file) return kOldLayoutInvalid;
  // Every way out, the early returns too.
  struct Finisher {
    PWLytStream* stream;
    ~Finisher() { stream->FinishAfterFailure(); }
  } finisher{this};
  int32_t result = 0;
  try {
    uint8_t header[kOldLayoutHeaderSize];
    if (file->Read(header, sizeof header) != sizeof header) return kOldLayoutEndOfFile;
    // The first two bytes give the file's byte order. Read as little-endian, 02 01 gives 0x0102
    // and needs no change, while 01 02 gives 0x0201 and has the header swapped before its fields
    // are read.
    const bool swapped = pwbytes::GetU16LE(header) == 0x0201;
    if (swapped) {
      if (!pwbyteorder::SwapRecordOfKind(0, header, kOldLayoutHeaderSize)) return kOldLayoutInvalid;
    } else if (pwbytes::GetU16LE(header) != 0x0102) {
      return kOldLayoutInvalid;
    }
    const int16_t version = GetI16LE(header + 2);
    if (version <= 5 || version > 10) return kOldLayoutInvalid;
    const int16_t layouts = GetI16LE(header + 6), backgrounds = GetI16LE(header + 8);
    const int16_t fileCommon = GetI16LE(header + 10);
    if (layouts < 0 || backgrounds < 0) return kOldLayoutInvalid;
    const int64_t fileLength = int64_t(file->GetLength());

    // A tagged block: the tag, the length, the data, converted for the file's order and
    // checked for its kind. nullptr data skips; short: 14.
    auto readTagged = [&](int16_t kind, std::vector<uint8_t>* out, int32_t recordSize) -> int32_t {
      uint8_t tl[8];
      if (file->Read(tl, 8) != 8) return kOldLayoutEndOfFile;
      uint32_t length = GetU32LE(tl + 4);
      if (swapped) length = __builtin_bswap32(length);
      const int64_t at = int64_t(file->GetPosition());
      if (int64_t(length) > fileLength - at) return kOldLayoutEndOfFile;
      std::vector<uint8_t> data(length);
      if (length && file->Read(data.data(), length) != length) return kOldLayoutEndOfFile;
      // Short records are filled up with zeros and long ones cut, before swapping and checking.
      // Callers copy from fixed offsets, so they need the full size: a 40-byte drawing record
      // becomes 62 bytes.
      if (recordSize > 0) data.resize(size_t(recordSize), 0);
      if (swapped && !data.empty() && !pwbyteorder::SwapRecordOfKind(kind, data.data(), int32_t(data.size())))
        return kOldLayoutInvalid;
      if (!pwbyteorder::CheckStoredRecord(kind, data.data(), int32_t(data.size()), 0)) return kOldLayoutInvalid;
      *out = std::move(data);
      return 0;
    };

    std::vector<uint8_t> pageSize, fonts;
    if (int32_t e = readTagged(1, &pageSize, kOldPageSizeRecord)) return e;
    std::memcpy(loadedPageSize, pageSize.data(), 20);
    if (readTagged(2, &fonts, 0)) return kOldLayoutEndOfFile;
    if (!fonts.empty() && fonts.size() % kFontEntrySize == 0) {
      fontTable = pwml_NewHandle(int32_t(fonts.size()));
      if (fontTable) {
        std::memcpy(*fontTable, fonts.data(), fonts.size());
        RemapFontTable(fontTable);
      }
    }
    backgroundIdMap.assign(size_t(backgrounds), {int16_t(-1), int16_t(-1)});
    backgroundNames.assign(size_t(backgrounds), NameEntry{});
    layoutNames.assign(size_t(layouts), NameEntry{});
    for (std::vector<NameEntry>* names : {&backgroundNames, &layoutNames}) {
      for (NameEntry& name : *names) {
        std::vector<uint8_t> bytes;
        if (readTagged(3, &bytes, kOldNameRecord)) return kOldLayoutInvalid;
        char16_t wide[1 + kLytNameUnits] = {};
        const int16_t units = ConvertLengthPrefixedName(bytes.data(), int32_t(bytes.size()), 2 * (1 + kLytNameUnits), wide);
        name.Set(QString::fromUtf16(wide + 1, units));
      }
    }
    // Cancelling returns 0 like success, so callers must look at readCancelled.
    if (!checking_ && !ResolveNameConflicts()) {
      DisposeTemporaries();
      return 0;
    }
    std::memcpy(currentPageSize, DocRecordOf(doc)->pageLayout, 20);
    pageSizeDiffers = std::memcmp(currentPageSize + 8, loadedPageSize + 8, 8) != 0;
    layoutVersion_ = version;
    // Backgrounds go first, so that backgroundIdMap is filled when the layouts look up theirs.
    for (bool layoutKind : {false, true}) {
      const size_t n = layoutKind ? layoutNames.size() : backgroundNames.size();
      for (size_t i = 0; i < n; ++i) {
        std::vector<uint8_t> old, objects;
        if (readTagged(7, &old, kOldDrawingRecordSize) || readTagged(5, &objects, 0)) return kOldLayoutInvalid;
        uint8_t record[kLytDrawingRecordSize] = {};
        // Spreads the 62-byte record over the newer form that PlaceDrawing reads. Bytes 0 to 3 are
        // the background and page ids and stay in place, as do 8 and 9; old bytes 10 to 17 move to
        // 12 to 19, 18 to 27 to 24 to 33, and 28 to 37 to 40 to 49. The rest is zero.
        std::memcpy(record, old.data(), 4);
        record[8] = old[8];
        record[9] = old[9];
        std::memcpy(record + 12, old.data() + 10, 4);
        std::memcpy(record + 16, old.data() + 14, 4);
        std::memcpy(record + 24, old.data() + 18, 10);
        std::memcpy(record + 40, old.data() + 28, 10);
        Handle data = pwml_NewHandle(int32_t(objects.size()));
        if (!data) return kOldLayoutInvalid;
        if (!objects.empty()) std::memcpy(*data, objects.data(), objects.size());
        if (!PlaceDrawing(record, data, true, layoutKind, int32_t(i), fileCommon, layoutKind && version == 6))
          return kOldLayoutInvalid;
      }
    }
    if (checking_) {
      DisposeTemporaries();
      return 0;
    }
    FinishRead();
    if (readOptions & kReadColours) {
      Handle table = H(DocRecordOf(doc)->colorTable);
      // A table too short for the colours stays as it is.
      if (table && *table && pwml_GetHandleSize(table) >= kOldColourOffset + kOldColourBytes) {
        Handle copy = pwml_NewHandle(pwml_GetHandleSize(table));
        if (copy) {
          table = H(DocRecordOf(doc)->colorTable);
          std::memcpy(*copy, *table, size_t(pwml_GetHandleSize(table)));
          // The older header carries only part of the colour table, so its bytes are laid over a
          // copy of the document's present table and the rest is kept.
          std::memcpy(*copy + kOldColourOffset, header + 16, kOldColourBytes);
          InstallColours(copy, nullptr);
          pwml_DisposeHandle(copy);
        }
      }
    }
    if (GrafPtr port = CanvasPort()) CallWindowProc(port, kMsgRefresh, nullptr);
  } catch (const CFileException& e) {
    // CFileException derives from CException, so it must be caught first for its cause to be
    // returned.
    result = e.m_cause ? e.m_cause : kOldLayoutInvalid;
  } catch (const CException&) {
    result = kOldLayoutInvalid;
  }
  DisposeTemporaries();
  return result;
}

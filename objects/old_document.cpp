/*
 * Brings a document held in the old layout up to the current one, in memory. The upgrade clears a
 * range of the document header, gives the pages window records built from their stored records,
 * links the pages to their master and layout pages, then frees the stored records and sets the
 * upgraded flag. The order matters: linking searches the window flags that opening a page sets,
 * and opening reads the stored records. The steps share the document handle and its page list,
 * whose blocks can move when memory is allocated, so entries are copied or fetched again around
 * such calls.
 */
#include "objects/old_document.h"

#include <QString>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/memory_reserves.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "objects/canvas_engine_services.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_attributes.h"
#include "objects/old_pages.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/input/input.h"
#include "platform/resources/string_table.h"

using pwbytes::FromSlot;
using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;
using pwbytes::ToSlot;

namespace {

// The cleared part is bytes 224 to 1903 of the header; whatever must outlive the upgrade is copied
// out first.
constexpr int32_t kClearedFrom = 224;
constexpr int32_t kClearedLength = 1680;
constexpr int32_t kDocDisposedHandles[] = {308, 928};  // owned by the record, inside the cleared part
constexpr int16_t kDefaultResolution = 72;
constexpr int32_t kPageSizeSlack = 5;
constexpr int16_t kPageViewsStored = 0x2;
constexpr int16_t kPlainPageBits = kPageBackground | kPageLayoutTemplate;
// The stored page links of a page's selection record: the background (master) page's window
// record and id, and the object lists of its layout template and background pages.
constexpr int32_t kLinkMasterWindow = 152;
constexpr int32_t kLinkMasterId = 156;
constexpr int32_t kLinkTemplateId = 164;
constexpr int32_t kLinkTemplateList = 162;
constexpr int32_t kLinkMasterList = 166;
constexpr int32_t kSelectionChartList = 170;

Handle H(uint32_t slot) { return FromSlot<char*>(slot); }
// A handle shorter than the header is refused here, so later code can read fixed header offsets
// without checking the size again.
bool UsableDoc(Handle doc) { return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize; }
bool Usable(Handle h, int32_t size) { return h && pwml_IsHandleValid(h) && *h && pwml_GetHandleSize(h) >= size; }

// The document of the port's window comes first, and the current document stands in when the port
// has none that is usable. Nil when neither is.
Handle DocOfPort(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(port ? GetPortWindowRecord(port) : nullptr);
  Handle doc = w ? H(w->docRecord) : nullptr;
  return UsableDoc(doc) ? doc : (UsableDoc(GetCurrentDocRecord()) ? GetCurrentDocRecord() : nullptr);
}

// The count is limited to the entries the list's handle can hold: a record that says 10 with room
// for 7 gives 7. A missing list or a count of zero or less gives 0.
int16_t PageCount(Handle doc) {
  const DocRecord* d = DocRecordOf(doc);
  Handle pages = d ? H(d->pageList) : nullptr;
  if (!pages || !*pages || d->pageCount <= 0) return 0;
  const int64_t fit = pwml_GetHandleSize(pages) / kPageEntrySize;
  return int16_t(d->pageCount < fit ? d->pageCount : fit);
}

// The index must be below PageCount, as nothing is checked here. The pointer is good only until
// memory moves, so callers that go on to allocate copy the entry.
PageEntry* PageAt(Handle doc, int16_t index) {
  return reinterpret_cast<PageEntry*>(*H(DocRecordOf(doc)->pageList)) + index;
}

// The window flags of a page's record, 0 without one.
uint32_t PageWindowFlags(const PageEntry& page) {
  if (page.windowRecord == kClosedWindowRecord) return 0;
  Handle record = H(page.windowRecord);
  return Usable(record, int32_t(sizeof(WindowRecord))) ? WindowRecordOf(record)->flags : 0;
}

// The page id is the upper half of the 32-bit word: 0x00050002 gives page 5.
int16_t CurrentPageOf(Handle doc) { return int16_t(GetU32LE(*doc + kDocCurrentWindowWord) >> 16); }

// The title is a length byte followed by code page 932 text; a length byte above 63 is cut to 63,
// so the read stays within 64 bytes.
QString PageTitle(const PageEntry& page) {
  const int length = page.title[0] < 64 ? page.title[0] : 63;
  return pwcodepage::ToUnicode(932, QByteArrayView(reinterpret_cast<const char*>(page.title + 1), length));
}

// The high bit tells that the key is down at this moment; the low bit is ignored.
bool KeyDown(int vk) { return (pwinput::GetAsyncKeyState(vk) & 0x8000) != 0; }

// The page a reference names: the page of that id, else the first page whose window has the
// fallback flag; its index, or -1.
int16_t ResolvePageReference(Handle doc, int32_t id, uint32_t fallbackFlag) {
  const int16_t count = PageCount(doc);
  // Ids of 0 and -1 name no page and go straight to the flag search, as does an id that no page
  // has.
  if (id > 0)
    for (int16_t i = 0; i < count; ++i)
      if (PageAt(doc, i)->pageId == id) return i;
  for (int16_t i = 0; i < count; ++i)
    if (PageWindowFlags(*PageAt(doc, i)) & fallbackFlag) return i;
  return -1;
}

// The document's slot is zeroed before anything is freed, so the header never points at a freed
// array. Calling this again is harmless.
void DisposeStoredRecords(Handle doc) {
  Handle array = H(GetU32LE(*doc + kDocStoredRecords));
  PutU32LE(*doc + kDocStoredRecords, 0);
  if (!array || !pwml_IsHandleValid(array)) return;
  const int64_t count = *array ? pwml_GetHandleSize(array) / 4 : 0;
  for (int64_t i = 0; i < count; ++i) {
    Handle h = H(GetU32LE(*array + i * 4));
    if (h && pwml_IsHandleValid(h)) pwml_DisposeHandle(h);
  }
  pwml_DisposeHandle(array);
}

// The page's stored record, grown to the full size when the writer's was shorter; nil when
// there is none.
Handle StoredRecordOf(Handle doc, int16_t pageIndex) {
  Handle array = H(GetU32LE(*doc + kDocStoredRecords));
  if (!array || !*array || !pwml_IsHandleValid(array)) return nullptr;
  // Page 0 is therefore read at byte 4, page 1 at byte 8.
  const int64_t at = int64_t(pageIndex + 1) * 4;  // the document's own record comes first
  if (at + 4 > pwml_GetHandleSize(array)) return nullptr;
  Handle stored = H(GetU32LE(*array + at));
  if (!stored || !pwml_IsHandleValid(stored) || !*stored) return nullptr;
  const int32_t size = int32_t(pwml_GetHandleSize(stored));
  if (size >= kStoredRecordSize) return stored;
  // The new block is zero-filled, so fields the shorter record lacked read as 0. It takes the old
  // one's slot in the array, which goes on owning it. If the allocation fails, the short record
  // stays in the array and the page opens as if it had none.
  Handle grown = pwml_NewHandleClear(kStoredRecordSize);
  if (!grown) return nullptr;
  std::memcpy(*grown, *stored, size_t(size));
  pwml_DisposeHandle(stored);
  PutU32LE(*array + at, ToSlot(grown));
  return grown;
}

// Rounds to the nearest whole number, halves away from zero.
void ScaleBy(int32_t* value, double factor) { *value = int32_t(std::lround(*value * factor)); }

}  // namespace

// Answers 1 even when there is no document or it was upgraded before, so the result does not tell
// whether work was done. The flag tested here is set at the very end, which keeps a second call
// from clearing the header again.
int16_t UpgradeOldDocument(GrafPtr port) {
  Handle doc = DocOfPort(port);
  if (!doc || (uint32_t(DocRecordOf(doc)->docFlags) & kDocUpgradedFlag)) return 1;
  // 1. The header keeps what a current record keeps.
  const SignedByte state = pwml_HGetState(doc);
  // The header stays locked while raw offsets are read and written around calls that dispose of
  // memory.
  pwml_HLock(doc);
  DocRecord* d = DocRecordOf(doc);
  const uint32_t bridge = d->docBridge, beside = d->customNames, docInfo = d->docInfo;
  uint8_t pageLayout[sizeof d->pageLayout];
  std::memcpy(pageLayout, d->pageLayout, sizeof pageLayout);
  uint8_t name[4 + 2 + 2 * kDocNameChars];
  std::memcpy(name, *doc + kDocNameWord, sizeof name);
  ClearPrintRecords(doc);
  // These handles must go before the clearing, which wipes the only slots shown here that lead to
  // them.
  for (int32_t at : kDocDisposedHandles) {
    Handle h = H(GetU32LE(*doc + at));
    if (h && pwml_IsHandleValid(h)) pwml_DisposeHandle(h);
  }
  std::memset(*doc + kClearedFrom, 0, kClearedLength);
  d = DocRecordOf(doc);
  d->docBridge = bridge;
  d->customNames = beside;
  d->docInfo = docInfo;
  std::memcpy(d->pageLayout, pageLayout, sizeof pageLayout);
  std::memcpy(*doc + kDocNameWord, name, sizeof name);
  PutU16LE(*doc + kDocCurrentPageId, 0xFFFF);
  d->tableSheetId = -1;
  d->currentSheetId = -1;
  InitIdTables(doc, -1);
  // The lock ends before pages are opened: the data sheet entries lie inside this same handle, and
  // opening a page may add one.
  pwml_HSetState(doc, state);
  // 2. Every stored page gets a window record.
  RebuildIdTables(doc);
  int16_t pageNumber = 0;
  for (int16_t i = 0; i < PageCount(doc); ++i) {
    // A copy, since opening the page can move the page list. OpenOldPage looks up the live entry
    // by id and writes the results there itself.
    PageEntry entry = *PageAt(doc, i);
    Handle stored = StoredRecordOf(doc, i);
    OpenOldPage(port, &entry, stored, pageNumber);
    if (!(entry.pageFlags & kPlainPageBits)) ++pageNumber;
  }
  // 3.
  RelinkPageTemplates(port, doc);
  d = DocRecordOf(doc);
  for (int16_t i = 0; i < d->sheetCount; ++i) {
    SheetEntry* s = SheetEntriesOf(doc) + i;
    // Stops at the first entry that would reach past the end of the handle, whatever the sheet
    // count says.
    if (int64_t(kDocSheets) + int64_t(i + 1) * kSheetEntrySize > pwml_GetHandleSize(doc)) break;
    s->scrollOrigin[0] = s->scrollOrigin[1] = 0;
  }
  // Built a second time because linking may have added a page.
  RebuildIdTables(doc);
  DisposeStoredRecords(doc);
  DocRecordOf(doc)->docFlags |= int32_t(kDocUpgradedFlag);
  return 1;
}

// Builds the page's window record on a temporary port, then hands record and selection to the live
// page entry. Returns 0 when there is no entry or document, or when the window cannot be made; the
// entry is then unchanged.
int16_t OpenOldPage(GrafPtr port, PageEntry* entry, Handle stored, int16_t) {
  Handle doc = DocOfPort(port);
  if (!entry || !doc) return 0;
  if (stored && !Usable(stored, kStoredRecordSize)) stored = nullptr;
  // 1.
  const QString named = pwresources::LoadStringResource(kOldPageNameString).value_or(QString()).left(kOldPageNameChars);
  // 2. The user's way of reading a page drawn at the screen's resolution.
  if (stored && KeyDown(VK_SHIFT) && KeyDown(VK_CONTROL) && KeyDown('R')) {
    // This precedes the resolution test below, so on a 96 dpi screen the page counts as a 96 page
    // there and is later scaled by 72/96. The document is marked dirty because its stored data
    // changed.
    PutU16LE(*stored + kStoredResolution, uint16_t(GetScreenDpiX()));
    DocRecordOf(doc)->docFlags |= int32_t(kDocDirtyFlag);
  }
  // 3.
  uint32_t bits = 0;
  if (entry->pageFlags & kPageLayoutTemplate) {
    bits |= kOldPageTemplateWindow;
    if (!named.isEmpty() && PageTitle(*entry).startsWith(named, Qt::CaseInsensitive)) bits |= kOldPageNamedBackground;
  }
  if (entry->pageFlags & kPageBackground) {
    bits |= kOldPageLayoutWindow;
    if (entry->pageId == CurrentPageOf(doc)) bits |= kOldPageCurrentMaster;
  }
  if (stored) {
    const int16_t resolution = GetI16LE(*stored + kStoredResolution);
    // Flags put into the stored record reach the window through ApplyStoredPageSetup, which
    // replaces the window's flags as a whole. Without a stored record they travel in the window
    // description instead.
    if (resolution != 96 && resolution != 120) PutU32LE(*stored + kStoredFlags, GetU32LE(*stored + kStoredFlags) | bits);
  }
  // 4. The page's window record, on a port of its own while it is made.
  WindowDescription desc{};
  desc.kind = 2;
  desc.pageId = entry->pageId;
  desc.flags = (stored ? 0 : bits) | kWindowDescNoNativeWindow;
  if (!ScrollWindowProc(kWindowMsgCreate, nullptr, &desc) || !desc.result) return 0;
  GrafPtr page = desc.result;
  Handle record = GetPortWindowRecord(page);
  // A page with both bits gets type 1, since the background bit is tested first.
  SetWindowProcType(record, (entry->pageFlags & kPageBackground) ? 1 : (entry->pageFlags & kPageLayoutTemplate) ? 2 : 0);
  int16_t down = 1, across = 1;
  if ((entry->pageFlags & kPageViewsStored) && stored) {
    down = GetI16LE(*stored + kStoredPaper);
    across = GetI16LE(*stored + kStoredPaper + 2);
  }
  // The bit has served its purpose once the two numbers are read, and the entry goes back to the
  // list without it.
  entry->pageFlags = int16_t(entry->pageFlags & ~kPageViewsStored);
  Handle list = H(entry->objectList);
  WindowRecord* w = WindowRecordOf(record);
  w->docRecord = ToSlot(doc);
  w->objectList = entry->objectList;
  w->pageId = entry->pageId;
  // The page is measured at 72 at least; a record that came with less is raised in both
  // directions.
  if (w->resolution < kDefaultResolution) w->resolution = w->resolutionV = kDefaultResolution;
  // 5.
  if (stored) {
    ApplyStoredPageSetup(record, stored);
    // Fetched again, as the call above may have moved the record.
    w = WindowRecordOf(record);
    const uint32_t zoom = GetU32LE(*stored + kStoredZoom);
    // A zoom of zero means none was stored, and the window keeps the one it was created with.
    if (zoom) std::memcpy(&w->zoomNumerator, &zoom, sizeof zoom);
  }
  // The view numbers stand over the stored paper word.
  w->pagesDown = down > 0 ? down : 1;
  w->pagesAcross = across > 0 ? across : 1;
  // 6.
  if (!MemoryIsLow() && list) ConvertOldTextObjects(page, list);
  if (!(WindowRecordOf(record)->flags & kOldPageNoSizing)) SizePageWindow(page, record);
  // The page keeps its stored selection record (its layer links) when it has one.
  Handle selection = H(entry->selectionRecord);
  if (Usable(selection, kSelectionRecordSize)) {
    WindowRecordOf(record)->selectionRecord = ToSlot(selection);
    NewSelectionRecord(page, false);
    PutU32LE(*selection + kSelectionChartList, 0);
  } else {
    selection = NewSelectionRecord(page, true);
  }
  // The records stay with the page, whose window opens when it is shown.
  PageEntry* live = nullptr;
  // The live entry is searched for by id because the calls above may have moved the list. Copying
  // it back lets the caller see the new handles.
  if (FindPage(doc, entry->pageId, &live) && live) {
    live->pageFlags = int16_t((entry->pageFlags | kPageOpenWindowFirst));
    live->windowRecord = ToSlot(record);
    live->selectionRecord = ToSlot(selection);
    // The port is temporary and freed just below, so the entry must not keep it.
    live->port = 0;
    *entry = *live;
  }
  FreeTemporaryPort(page);
  // Checked after each page, so the document has a sheet to work with even when none was stored.
  if (DocRecordOf(doc)->sheetCount == 0) AddDataSheet(0, doc, false);
  return 1;
}

// Needs the window records made by OpenOldPage, since the fallback search reads their flags. Pages
// without a full-size selection record are passed over.
void RelinkPageTemplates(GrafPtr, Handle doc) {
  if (!UsableDoc(doc)) return;
  const int16_t count = PageCount(doc);
  bool hasLayoutPage = false;
  for (int16_t i = 0; i < count; ++i) {
    const PageEntry page = *PageAt(doc, i);
    if (PageWindowFlags(page) & kOldPageDefaultLayout) hasLayoutPage = true;
    Handle selection = H(page.selectionRecord);
    if (!Usable(selection, kSelectionRecordSize)) continue;
    const int32_t masterId = GetI32LE(*selection + kLinkMasterId);
    const int32_t templateId = GetI32LE(*selection + kLinkTemplateId);
    int16_t master = -1, layout = -1;
    if (page.pageFlags & kPageLayoutTemplate) {
      layout = ResolvePageReference(doc, templateId, kOldPageDefaultLayout);
    } else {
      // A background page gets no master, and a template page gets neither a master nor the named
      // background: it looks for the default layout page instead.
      if (!(page.pageFlags & kPageBackground)) master = ResolvePageReference(doc, masterId, kOldPageCurrentMaster);
      layout = ResolvePageReference(doc, templateId, kOldPageNamedBackground);
    }
    // A page found as its own layout is left without one, so that it does not refer to itself.
    if (layout == i) layout = -1;
    const PageEntry* m = master >= 0 ? PageAt(doc, master) : nullptr;
    const PageEntry* l = layout >= 0 ? PageAt(doc, layout) : nullptr;
    PutU32LE(*selection + kLinkMasterWindow, m ? m->windowRecord : 0);
    PutU32LE(*selection + kLinkMasterId, uint32_t(m ? int32_t(m->pageId) : -1));
    PutU32LE(*selection + kLinkMasterList, m ? m->objectList : 0);
    PutU32LE(*selection + kLinkTemplateList, l ? l->objectList : 0);
  }
  // A default layout page is added only when no page has that flag and the document's name is
  // empty.
  if (hasLayoutPage || GetI16LE(*doc + kDocNameLength) != 0) return;
  Handle saved = GetCurrentDocRecord();
  // NewCanvasWindow takes no document, so this one is made current for the call and the former one
  // is put back afterwards.
  SetCurrentDocRecord(doc);
  const int16_t before = PageCount(doc);
  NewCanvasWindow(2);
  // A larger count is the sign that a page was made; the new page is taken to be the last entry.
  if (PageCount(doc) > before) {
    const PageEntry made = *PageAt(doc, int16_t(PageCount(doc) - 1));
    if (made.windowRecord != kClosedWindowRecord)
      if (WindowRecord* w = WindowRecordOf(H(made.windowRecord))) w->flags |= kOldPageDefaultLayout;
  }
  SetCurrentDocRecord(saved);
}

// Sets the right and bottom edges from the page size in pixels, leaving the top left corner in
// place. A page 600 pixels wide with its left edge at 10 ends at 10 + 605 = 615.
void SizePageWindow(GrafPtr port, Handle pageSetup) {
  WindowRecord* w = WindowRecordOf(pageSetup);
  if (!w) return;
  const int32_t width = LToPix(port, w->pageWidth) + kPageSizeSlack;
  const int32_t height = LToPix(port, w->pageHeight) + kPageSizeSlack;
  w = WindowRecordOf(pageSetup);
  w->bounds.right = int16_t(w->bounds.left + width);
  w->bounds.bottom = int16_t(w->bounds.top + height);
}

// Copies the stored setup into the window record with lengths converted to 72 units per inch. The
// stored record itself is left unscaled.
void ApplyStoredPageSetup(Handle pageSetup, Handle stored) {
  WindowRecord* w = WindowRecordOf(pageSetup);
  if (!w || !Usable(stored, kStoredRecordSize)) return;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(*stored);
  w->flags = GetU32LE(s + kStoredFlags) | 1u;
  int16_t resolution = GetI16LE(s + kStoredResolution);
  // A resolution outside the accepted range is read as 72, so the lengths are then taken as they
  // stand.
  if (resolution < kLowestStoredResolution || resolution > kHighestStoredResolution) resolution = kDefaultResolution;
  int32_t height = GetI32LE(s + kStoredPageHeight), width = GetI32LE(s + kStoredPageWidth);
  uint8_t margins[48];
  std::memcpy(margins, s + kStoredMargins, sizeof margins);
  if (resolution != kDefaultResolution) {
    // From 96 the factor is 0.75, so a width of 816 becomes 612; from 120 it is 0.6, and 1020
    // becomes 612.
    const double factor = double(kDefaultResolution) / resolution;
    ScaleBy(&height, factor);
    ScaleBy(&width, factor);
    // The grid steps, as whole and as fractional units (window record offsets 108, 112, 120, 136).
    for (int32_t at : {4, 8}) {
      int32_t v = GetI32LE(margins + at);
      ScaleBy(&v, factor);
      PutU32LE(margins + at, uint32_t(v));
    }
    for (int32_t at : {16, 32}) {
      double v;
      std::memcpy(&v, margins + at, sizeof v);
      v *= factor;
      std::memcpy(margins + at, &v, sizeof v);
    }
  }
  uint8_t* r = reinterpret_cast<uint8_t*>(w);
  std::memcpy(r + offsetof(WindowRecord, gridSettings), s + kStoredPageSetup, 40);
  // These four bytes cover the down and across page counts, which OpenOldPage sets again after
  // this call.
  std::memcpy(r + offsetof(WindowRecord, pagesDown), s + kStoredPaper, 4);
  std::memcpy(r + offsetof(WindowRecord, displayUnit), margins, sizeof margins);
  w->pageHeight = height;
  w->pageWidth = width;
  // Must agree with the scaled lengths; keeping the stored resolution would have them converted
  // twice.
  w->resolution = w->resolutionV = kDefaultResolution;
  // On a page wider or higher than the limit, the preferences' 48-byte block replaces the one just
  // copied, provided the preferences are long enough and of a late enough version.
  Handle prefs = GetPrefsHandle();
  if (prefs && *prefs && pwml_GetHandleSize(prefs) >= kPrefsRulerSettings + 48 &&
      (width > kWideMarginsPage || height > kWideMarginsPage) && GetI16LE(*prefs) > kWideMarginsPrefsVersion)
    std::memcpy(r + offsetof(WindowRecord, displayUnit), *prefs + kPrefsRulerSettings, 48);
}

// Without the request the hook answers 1, the same answer a finished upgrade gives, and leaves the
// document untouched.
void InstallOldDocumentUpgrade() {
  // Only after the old-document reader's request: the records the translation library reads
  // take their flags word from the file, where the upgraded flag may be missing.
  SetOldDocumentUpgrader(
      [](GrafPtr port) { return GetRegenerateAfterReadRequest() ? UpgradeOldDocument(port) : int16_t(1); });
}

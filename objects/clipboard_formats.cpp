/*
 * Fills two tables of paste formats in order of preference, and turns clipboard data into objects
 * on a drawing port. A paste picks the first table entry the data object offers, then runs the
 * branch for that format, which validates the raw bytes, copies them into a handle and gives them
 * to an installed service that makes the object. A missing service makes its step fail or be
 * passed over. Copying goes the other way, flattening the scrap handles into one block of
 * length-prefixed parts. The registered format ids, tables and texts are shared state that needs
 * the setup call first.
 */
#include "objects/clipboard_formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/bridges.h"
#include "model/dirty_units.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "core/port_links.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/globalmem/globalmem.h"
#include "platform/metafile/emf_format.h"
#include "platform/metafile/metafile.h"
#include "platform/win32/clipboard.h"
#include "toolbox/ports.h"

namespace {

// The paste entries hold bare pointers into these buffers, so the texts must live as long as the
// tables, which is why they are static.
struct EntryText {
  WCHAR name[kPasteTextChars];
  WCHAR result[kPasteTextChars];
};

// Together with the result, remembers that setup has run even when it failed, so a missing string
// is not looked up again until a reset.
bool gSetUp = false;
int16_t gSetUpResult = 0;
UINT gLibraryFormat = 0;
UINT gDrawingFormat = 0;
OLEUIPASTEENTRY gFull[kFullPasteEntries];
OLEUIPASTEENTRY gCanvas[kCanvasPasteEntries];
EntryText gTexts[kFullPasteEntries];

// One row of the setup table. A registered format is given by the address of its id; format counts
// only when that pointer is nil.
struct EntrySpec {
  UINT* registered;  // nil for a standard format
  UINT format;
  DWORD medium;
  int32_t nameString;
  int32_t resultString;
};

// Answers false for a missing or an empty string. The buffer is ended at its start first, so the
// table does not begin from an earlier text.
bool LoadText(int32_t id, WCHAR* buffer) {
  buffer[0] = 0;
  return GetWinString(id, buffer, kPasteTextChars) > 0;
}

}  // namespace

// Answers 1 when every name and result text was loaded, else 0. The tables are filled either way,
// so pasting works even with missing texts. Repeated calls answer the first result.
int16_t SetupWindowsClipboardFormats() {
  if (gSetUp) return gSetUpResult;
  gSetUp = true;
  // Both ids must be known before the specs are read below, because the loop copies their values
  // into the entries.
  gLibraryFormat = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60Library"));
  gDrawingFormat = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60Drawing"));
  // The row order is the order of preference: when the data offers both a library block and plain
  // text, the library block wins because it stands first. The indexes in canvasOrder below refer
  // to these rows.
  const EntrySpec specs[kFullPasteEntries] = {
      {&gLibraryFormat, 0, TYMED_HGLOBAL, 3419, 3419},
      {&gDrawingFormat, 0, TYMED_HGLOBAL, 3423, 3423},
      {nullptr, CF_DIB, TYMED_HGLOBAL, 3431, 3463},
      {nullptr, CF_TIFF, TYMED_HGLOBAL, 3443, 3463},
      {nullptr, CF_ENHMETAFILE, TYMED_ENHMF, 3439, 3463},
      {nullptr, CF_METAFILEPICT, TYMED_MFPICT, 3435, 3463},
      {nullptr, CF_TEXT, TYMED_HGLOBAL, 3427, 3459},
  };
  bool allLoaded = true;
  for (int i = 0; i < kFullPasteEntries; ++i) {
    const EntrySpec& s = specs[i];
    OLEUIPASTEENTRY& e = gFull[i];
    e = OLEUIPASTEENTRY{};
    e.fmtetc.cfFormat = CLIPFORMAT(s.registered ? *s.registered : s.format);
    e.fmtetc.ptd = nullptr;
    e.fmtetc.dwAspect = DVASPECT_CONTENT;
    e.fmtetc.lindex = -1;
    e.fmtetc.tymed = s.medium;
    // LoadText stands left of the && so that it runs even after an earlier failure; the other way
    // round, one missing string would leave all later texts unloaded.
    allLoaded = LoadText(s.nameString, gTexts[i].name) && allLoaded;
    allLoaded = LoadText(s.resultString, gTexts[i].result) && allLoaded;
    e.lpstrFormatName = gTexts[i].name;
    e.lpstrResultText = gTexts[i].result;
    e.dwFlags = 0;
  }
  // With a target object: library, TIFF, DIB, enhanced metafile, metafile picture.
  const int canvasOrder[kCanvasPasteEntries] = {0, 3, 2, 4, 5};
  // The copies share their text pointers with the full table. The drawing format and plain text
  // are left out, so neither is chosen when there is a target.
  for (int i = 0; i < kCanvasPasteEntries; ++i) gCanvas[i] = gFull[canvasOrder[i]];
  gSetUpResult = allLoaded ? 1 : 0;
  return gSetUpResult;
}

// 0 until setup has run. A reset does not clear it, so the last id stays readable.
uint32_t GetLibraryClipboardFormat() { return gLibraryFormat; }
uint32_t GetDrawingClipboardFormat() { return gDrawingFormat; }
const OLEUIPASTEENTRY* GetPasteEntries() { return gFull; }
const OLEUIPASTEENTRY* GetCanvasPasteEntries() { return gCanvas; }

// Only makes the next setup run in full; the ids, tables and texts keep their contents until then.
void ResetWindowsClipboardFormats() {
  gSetUp = false;
  gSetUpResult = 0;
}

// ---------------------------------------------------------------------------------------------
// The library block and pasting.

namespace {

constexpr int16_t kPasteTool = 4;
constexpr size_t kBmpFileHeader = 14;
constexpr size_t kInfoHeader = 40;
constexpr uint32_t kBiBitfields = 3;
constexpr int16_t kCentimetres = 1;
constexpr int16_t kFileTypeTIFF = 1, kFileTypeBMP = 2;
const LRect kTextPasteRect{18432, 18432, 36864, 147456};

const ClipboardPasteServices& Services() { return GetClipboardPasteServices(); }

// A nil handle and one whose block is gone both count as empty, so callers can measure any scrap
// slot without a test of their own.
size_t HandleBytes(Handle h) { return h && *h ? size_t(pwml_GetHandleSize(h)) : 0; }

// The canvas whose window the clipboard is opened with; nil when there is none or it is dead.
HWND LiveCanvasWindow() {
  // The port is checked before the canvas is asked for its window.
  CPWCanvas* canvas = GetCurrentCanvas();
  if (!canvas || !IsCanvasPortLive(canvas)) return 0;
  return canvas->GetWindowHandle();
}

// 0 when the port is nil or has no window record.
int16_t PageIdOf(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  return w ? w->pageId : 0;
}

// Internal units are 256 to the point, so an inch (2.54 cm) comes to 72 points.
double ToPoints(double centimetres) {
  double internal = 0;
  UnitsToInternal(kCentimetres, centimetres, &internal);
  return internal / 256.0;
}

Rect PointsRect(double widthCm, double heightCm) {
  // Nearest: the unit conversions leave a point a hair below a whole number.
  return Rect{0, 0, int16_t(std::lround(ToPoints(heightCm))), int16_t(std::lround(ToPoints(widthCm)))};
}

// The bytes of a clipboard format as a global copy read with the canvas window; empty when the
// format is not there or the clipboard cannot be opened.
// The owner opens the clipboard; none: the live canvas window.
bool ReadClipboardFormat(UINT format, QByteArray* out, HWND owner = 0) {
  const HWND window = owner ? owner : LiveCanvasWindow();
  if (!window || !pwclipboard::OpenClipboard(window)) return false;
  // The handle still belongs to the clipboard, so its bytes are copied before the clipboard is
  // closed. A format that is present with no bytes still counts as read.
  const HANDLE32 data = pwclipboard::GetClipboardData(format);
  bool ok = false;
  if (data) {
    *out = pwglobalmem::GlobalBytes(data);
    ok = true;
  }
  pwclipboard::CloseClipboard();
  return ok;
}

}  // namespace

// Each part is a 32-bit little-endian length followed by its bytes, without padding: a 10-byte
// handle takes 14 bytes, an empty one just the 4 of its length. The caller owns the block and
// keeps the scrap handles; nil when the total passes 32 bits signed or memory runs out.
Handle BuildLibraryBlock(const Handle scrap[kScrapHandleCount]) {
  size_t total = kLibraryBlockLengths;
  for (int k = 0; k < kScrapHandleCount; ++k) total += HandleBytes(scrap[k]);
  if (total > size_t(INT32_MAX)) return nullptr;
  Handle block = pwml_NewHandleClear(Size(total));
  if (!block) return nullptr;
  size_t at = 0;
  for (int number : kLibraryBlockOrder) {
    // The order table holds handle numbers from 1, hence the subtraction; SplitLibraryBlock uses
    // the same table to put the parts back.
    Handle h = scrap[number - 1];
    const size_t n = HandleBytes(h);
    pwbytes::PutU32LE(*block + at, uint32_t(n));
    if (n) std::memcpy(*block + at + 4, *h, n);
    at += 4 + n;
  }
  return block;
}

// The reverse of BuildLibraryBlock, in two passes: the first checks the lengths, the second
// allocates and copies. On success the caller owns every handle; on failure all slots are nil, so
// there is nothing to dispose.
bool SplitLibraryBlock(const void* bytes, size_t length, Handle out[kScrapHandleCount]) {
  for (int k = 0; k < kScrapHandleCount; ++k) out[k] = nullptr;
  if (!bytes) return false;
  const auto* p = static_cast<const uint8_t*>(bytes);
  // Every length is checked against what is left before anything is allocated.
  size_t at = 0;
  uint32_t lengths[kScrapHandleCount];
  for (int i = 0; i < kScrapHandleCount; ++i) {
    if (length - at < 4 || at > length) return false;
    lengths[i] = pwbytes::GetU32LE(p + at);
    at += 4;
    // Compared with the bytes left rather than added to the position first, so a huge length
    // cannot wrap. It also keeps the position within the block, which the subtractions here rely
    // on.
    if (lengths[i] > length - at) return false;
    at += lengths[i];
  }
  // The parts must fill the block exactly; even one byte left over refuses it.
  if (at != length) return false;
  at = 0;
  for (int i = 0; i < kScrapHandleCount; ++i) {
    const uint32_t n = lengths[i];
    // An empty part becomes a handle of size 0, not nil, so later code must ask HandleBytes
    // whether a part holds anything.
    Handle h = pwml_NewHandle(Size(n));
    if (!h) {
      // Frees the parts already made and clears their slots.
      DisposeScrapHandles(out);
      return false;
    }
    if (n) std::memcpy(*h, p + at + 4, n);
    out[kLibraryBlockOrder[i] - 1] = h;
    at += 4 + n;
  }
  return true;
}

// Clears each slot as it goes, so calling it again, or with slots that were never filled, does
// nothing.
void DisposeScrapHandles(Handle scrap[kScrapHandleCount]) {
  for (int k = 0; k < kScrapHandleCount; ++k) {
    if (scrap[k]) pwml_DisposeHandle(scrap[k]);
    scrap[k] = nullptr;
  }
}

bool PutLibraryBlockOnClipboard(const void* bytes, int32_t length, HWND owner) {
  if (!bytes || length < 0) return false;
  // No clipboard viewer window exists here: the canvas window opens the clipboard.
  const HWND window = owner ? owner : LiveCanvasWindow();
  if (!window || !pwclipboard::OpenClipboard(window)) return false;
  // The clipboard takes a global memory block, so the bytes are copied and the caller keeps its
  // own.
  const HGLOBAL copy = pwglobalmem::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(length));
  bool put = false;
  if (copy) {
    if (void* p = pwglobalmem::GlobalLock(copy)) {
      std::memcpy(p, bytes, size_t(length));
      pwglobalmem::GlobalUnlock(copy);
      // Once this succeeds the memory belongs to the system and must not be freed here; only a
      // block that was not handed over is freed below.
      put = pwclipboard::SetClipboardData(GetLibraryClipboardFormat(), copy) != 0;
    }
    if (!put) pwglobalmem::GlobalFree(copy);
  }
  pwclipboard::CloseClipboard();
  return put;
}

bool CopyScrapRecordToClipboard(const Handle scrap[kScrapHandleCount]) {
  if (!scrap) return false;
  Handle block = BuildLibraryBlock(scrap);
  if (!block) return false;
  // The callee gets a bare pointer into the block while it allocates memory, so the block must not
  // move until it returns.
  pwml_HLock(block);
  const bool put = PutLibraryBlockOnClipboard(*block, pwml_GetHandleSize(block));
  pwml_DisposeHandle(block);
  return put;
}

bool CopySelectionAsLibraryBlock(GrafPtr port) {
  if (!port || !Services().buildSelectionScrap) return false;
  Handle scrap[kScrapHandleCount] = {};
  int32_t value = 0;
  const int16_t flags = IsPlainDrawingWindow(port) ? 5 : 4;
  bool put = false;
  // Only an answer of 1 counts as a scrap. The clipboard gets a copy, so the handles are disposed
  // below whatever happened, including any filled before a failure.
  if (Services().buildSelectionScrap(port, scrap, 0, &value, flags) == 1) put = CopyScrapRecordToClipboard(scrap);
  DisposeScrapHandles(scrap);
  return put;
}

// The index of the first entry in table order that the data offers, so the table and not the data
// decides the preference; -1 for none.
int FindFirstAvailableFormat(const pwclipboard::ClipboardDataObject* data, const OLEUIPASTEENTRY* table, int count) {
  if (!data || !table) return -1;
  for (int i = 0; i < count; ++i)
    if (data->IsDataAvailable(table[i].fmtetc.cfFormat, &table[i].fmtetc)) return i;
  return -1;
}

// Setup comes first because the registered ids are 0 before it. The answer points into a static
// table and is not to be freed; nil when no format fits.
const OLEUIPASTEENTRY* ChoosePasteEntry(const pwclipboard::ClipboardDataObject* data, bool hasTarget) {
  SetupWindowsClipboardFormats();
  const OLEUIPASTEENTRY* table = hasTarget ? GetCanvasPasteEntries() : GetPasteEntries();
  const int i = FindFirstAvailableFormat(data, table, hasTarget ? kCanvasPasteEntries : kFullPasteEntries);
  return i < 0 ? nullptr : table + i;
}

int16_t PasteFromClipboard(GrafPtr port) {
  if (!port) return 0;
  UpdateSelectionInfo(port);
  if (Services().setDrawingTool) Services().setDrawingTool(port, kPasteTool);
  pwclipboard::ClipboardDataObject data;
  if (!data.AttachClipboard()) return 0;
  // The flag must be 0 here, since PasteFormat refuses any other value.
  const int16_t pasted = PasteFromDataObject(port, &data, 0);
  data.Release();
  return pasted;
}

int16_t PasteFromDataObject(GrafPtr port, pwclipboard::ClipboardDataObject* data, int16_t flag) {
  if (!port || !data) return 0;
  // The search answers an index from 1, so target counts from 0 and is -1 when no frame is
  // selected. Only then, and only with Shift down, is a layout placeholder asked for.
  int16_t target = int16_t(FindSelectedFrameObject(port) - 1);
  if (target < 0 && ShiftKeyDown() && Services().layoutPlaceholderTarget)
    target = Services().layoutPlaceholderTarget(port);
  const OLEUIPASTEENTRY* entry = ChoosePasteEntry(data, target >= 0);
  if (!entry) return 0;
  const int16_t pasted = PasteFormat(entry, port, data, flag, target);
  // The document is marked changed only after something was really pasted.
  if (pasted) SetDocDirty(1);
  return pasted;
}

int16_t PasteFormat(const OLEUIPASTEENTRY* entry, GrafPtr port, pwclipboard::ClipboardDataObject* data, int16_t flag,
                    int16_t target) {
  // A nonzero flag pastes nothing.
  if (!entry || !port || !data || flag) return 0;
  const UINT format = entry->fmtetc.cfFormat;
  // The two private formats and text do not take their bytes from data: the private ones open the
  // clipboard again, and text leaves the reading to its service.
  if (format == GetLibraryClipboardFormat()) return PastePrivateFormat(port, kPrivateLibrary, nullptr, target >= 0);
  if (format == GetDrawingClipboardFormat()) return PastePrivateFormat(port, kPrivateDrawing, nullptr, target >= 0);
  if (format == CF_TEXT) return PasteTextAsNewTextObject(port);
  STGMEDIUM medium;
  // From here each branch must fall through to the release at the end; an early return would leak
  // the medium.
  if (!data->GetData(format, &medium, &entry->fmtetc)) return 0;
  int16_t pasted = 0;
  if (format == CF_METAFILEPICT) {
    // Both metafile kinds ignore the target and become new picture objects; only TIFF and DIB
    // pictures can go into it.
    pasted = PasteMetafilePict(port, medium.hMetaFilePict);
  } else if (format == CF_ENHMETAFILE) {
    pasted = PasteEnhMetafile(port, medium.hEnhMetaFile);
  } else if (format == CF_TIFF) {
    const QByteArray bytes = pwglobalmem::GlobalBytes(medium.hGlobal);
    if (Handle h = pwml_NewHandle(Size(bytes.size()))) {
      if (!bytes.isEmpty()) std::memcpy(*h, bytes.constData(), size_t(bytes.size()));
      PicHandle picture =
          Services().importGraphicAsPicture ? Services().importGraphicAsPicture(h, kFileTypeTIFF) : nullptr;
      pwml_DisposeHandle(h);
      // The picture is handed over for good: the callee keeps or kills it.
      if (picture) pasted = PastePictureIntoTarget(port, picture, target);
    }
  } else if (format == CF_DIB) {
    const QByteArray bytes = pwglobalmem::GlobalBytes(medium.hGlobal);
    pasted = PasteDIB(port, bytes.constData(), size_t(bytes.size()), target);
  }
  pwclipboard::ReleaseStgMedium(&medium);
  return pasted;
}

int16_t PastePrivateFormat(GrafPtr port, int16_t kind, Handle* outList, int16_t hasTarget) {
  if (outList) *outList = nullptr;
  if (!port) return 0;
  // Both drawing kinds read the same format and differ only in what becomes of the list: one
  // inserts it, the other hands it to the caller.
  const UINT format = kind == kPrivateLibrary ? GetLibraryClipboardFormat() : GetDrawingClipboardFormat();
  QByteArray bytes;
  if (!ReadClipboardFormat(format, &bytes)) return 0;
  if (kind == kPrivateLibrary) return PasteLibraryBlock(port, bytes.constData(), size_t(bytes.size()), hasTarget);
  if (kind == kPrivateDrawing) return PasteDrawingBlock(port, bytes.constData(), size_t(bytes.size()));
  // Only the list kind is left here, and it needs somewhere to put its list. On success that list
  // is the caller's to dispose.
  if (kind != kPrivateDrawingList || !outList || !Services().readObjectListBlocks) return 0;
  Handle flat = pwml_NewHandle(Size(bytes.size()));
  if (!flat) return 0;
  if (!bytes.isEmpty()) std::memcpy(*flat, bytes.constData(), size_t(bytes.size()));
  *outList = Services().readObjectListBlocks(flat, port, PageIdOf(port));
  pwml_DisposeHandle(flat);
  return *outList ? 1 : 0;
}

int16_t PasteLibraryBlock(GrafPtr port, const void* bytes, size_t length, int16_t hasTarget) {
  if (!port) return 0;
  LibraryItemRecord item;
  // A refused block leaves no handles behind, so returning at once leaks nothing.
  if (!SplitLibraryBlock(bytes, length, item.handles)) return 0;
  int16_t pasted = 0;
  // The target gets the first offer. If it declines, the item is inserted as if there were no
  // target.
  if (hasTarget && Services().offerLibraryItemToTarget) pasted = Services().offerLibraryItemToTarget(&item, port) ? 1 : 0;
  if (!pasted && Services().insertLibraryItem) {
    int16_t first = 0, count = 0;
    // Tested by size because an empty third part arrives as a handle of size 0.
    const int16_t noData = HandleBytes(item.handles[2]) == 0 ? 1 : 0;
    if (Services().insertLibraryItem(&item, port, 0, 0, &first, &count, noData)) {
      // Runs after the insertion because it needs the range of objects just added, as first and
      // count.
      if (Services().linkInsertedCharts) Services().linkInsertedCharts(port, first, count);
      pasted = 1;
    }
  }
  DisposeScrapHandles(item.handles);
  return pasted;
}

int16_t PasteDrawingBlock(GrafPtr port, const void* bytes, size_t length) {
  // Handle sizes are 32 bits signed, so a longer block is refused before the cast.
  if (!port || !bytes || !Services().readObjectListBlocks || length > size_t(INT32_MAX)) return 0;
  Handle flat = pwml_NewHandle(Size(length));
  if (!flat) return 0;
  if (length) std::memcpy(*flat, bytes, length);
  Handle list = Services().readObjectListBlocks(flat, port, PageIdOf(port));
  pwml_DisposeHandle(flat);
  if (!list) return 0;
  const int16_t pasted =
      Services().insertObjectsAtViewCentre ? Services().insertObjectsAtViewCentre(port, list) : int16_t(0);
  // The list is disposed whether or not the insertion worked, so nothing may hold on to it
  // afterwards.
  DisposeObjectList(list, nullptr);
  return pasted ? 1 : 0;
}

int16_t PasteLibraryToLibrary(GrafPtr port, const void* bytes, size_t length) {
  LibraryItemRecord item;
  if (!SplitLibraryBlock(bytes, length, item.handles)) return 0;
  int16_t hasCellFormats = HandleBytes(item.handles[3]) ? 1 : 0;
  if (Services().confirmLibraryItemData) Services().confirmLibraryItemData(&item, &hasCellFormats);
  if (hasCellFormats) {
    for (int k : {3, 4}) {
      if (item.handles[k]) pwml_DisposeHandle(item.handles[k]);
      // The slot is cleared so that the final DisposeScrapHandles does not dispose the handle a
      // second time.
      item.handles[k] = nullptr;
    }
  }
  // Unlike the other pastes this answers the service's own status, not 0 or 1; without the service
  // it is 0.
  const int16_t status = Services().addItemToOpenLibrary ? Services().addItemToOpenLibrary(&item, port) : int16_t(0);
  DisposeScrapHandles(item.handles);
  return status;
}

int16_t PasteLibraryFromClipboard(GrafPtr port) {
  // Needed before the test below, which would otherwise ask for format 0.
  SetupWindowsClipboardFormats();
  if (!pwclipboard::IsClipboardFormatAvailable(GetLibraryClipboardFormat())) return 0;
  QByteArray bytes;
  // The library window's own window opens the clipboard: no canvas need be open.
  const auto owner = HWND(reinterpret_cast<uintptr_t>(pwml_GetPortNativeWindow(port)));
  // If the port has no native window, the owner is 0 and the live canvas window is used after all.
  if (!ReadClipboardFormat(GetLibraryClipboardFormat(), &bytes, owner)) return 0;
  return PasteLibraryToLibrary(port, bytes.constData(), size_t(bytes.size()));
}

// Takes over the picture in every case, so the caller must not use or kill it afterwards. Without
// a target, or when the target has no placeholder settings, the picture becomes a new object.
int16_t PastePictureIntoTarget(GrafPtr port, PicHandle picture, int16_t target) {
  if (!picture) return 0;
  uint8_t settings[kPlaceholderSettingsSize] = {};
  const bool placeholder =
      target >= 0 && Services().getPlaceholderSettings && Services().getPlaceholderSettings(port, settings);
  if (!placeholder) {
    int16_t index = 0;
    // Success needs both a true answer and a nonzero index. The picture then stays with the new
    // object and is not killed.
    if (port && Services().newPictureObject && Services().newPictureObject(port, picture, &index) && index) {
      HiliteSelectedObjects(port, GetPortObjectList(port));
      return 1;
    }
    pwml_KillPicture(picture);
    return 0;
  }
  const int16_t placed =
      Services().placePictureInTarget ? Services().placePictureInTarget(port, picture, target, settings) : int16_t(0);
  // Killed even when it was placed, unlike a picture that became an object of its own.
  pwml_KillPicture(picture);
  return placed ? 1 : 0;
}

bool EnhMetafileRectInPoints(const void* header, size_t length, Rect* out) {
  if (!header || !out || length < pwmetafile::kEmfHeaderMinBytes) return false;
  const auto* p = static_cast<const uint8_t*>(header);
  // The first record must be the header (type 1) and carry the enhanced metafile signature; other
  // bytes are refused before any size is read.
  if (pwbytes::GetU32LE(p) != 1 || pwbytes::GetU32LE(p + offsetof(pwmetafile::ENHMETAHEADER, dSignature)) != 0x464D4520)
    return false;
  const auto at = [p](size_t offset) { return double(pwbytes::GetI32LE(p + offset)); };
  constexpr size_t bounds = offsetof(pwmetafile::ENHMETAHEADER, rclBounds);
  constexpr size_t frame = offsetof(pwmetafile::ENHMETAHEADER, rclFrame);
  constexpr size_t device = offsetof(pwmetafile::ENHMETAHEADER, szlDevice);
  constexpr size_t millimetres = offsetof(pwmetafile::ENHMETAHEADER, szlMillimeters);
  double cm[2];
  for (int axis = 0; axis < 2; ++axis) {
    // Rectangles are stored left, top, right, bottom and sizes cx, cy, each 4 bytes, so offset 0
    // picks the horizontal fields and 4 the vertical; 8 more gives the opposite edge.
    const size_t a = size_t(axis) * 4;  // left/right or top/bottom
    const double frameSpan = at(frame + 8 + a) - at(frame + a);
    const double boundsSpan = at(bounds + 8 + a) - at(bounds + a);
    const double ratio = at(millimetres + a) != 0 ? at(device + a) / at(millimetres + a) : 0;
    // The pixels per millimetre cancel out; a header without them gives the same term.
    const double boundsTerm = ratio != 0 ? boundsSpan / ratio / 25.4 * ratio : boundsSpan / 25.4;
    // The frame is in hundredths of a millimetre, so 0.001 turns it into centimetres. A frame span
    // of 10000 with a bounds span of 254 gives (10000 + 10) * 0.001 = 10.01 cm, which rounds to
    // 284 points; the frame alone would give 283.
    cm[axis] = (frameSpan + boundsTerm) * 0.001;
  }
  *out = PointsRect(cm[0], cm[1]);
  return true;
}

bool MetafilePictRectInPoints(int32_t mapMode, int32_t xExt, int32_t yExt, Rect* out) {
  if (!out) return false;
  double factor = 0;
  // Each factor is the centimetres in one unit of the mode. In twips an extent of 1440 gives 2.54
  // cm, so 72 points. An unknown mode fails, and the picture is then not pasted.
  switch (mapMode) {
    case MM_TEXT: factor = 1; break;
    case MM_HIMETRIC:
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: factor = 0.001; break;
    case MM_LOMETRIC: factor = 0.01; break;
    case MM_HIENGLISH: factor = 0.00254; break;
    case MM_LOENGLISH: factor = 0.0254; break;
    case MM_TWIPS: factor = 2.54 / 1440; break;
    default: return false;
  }
  // Widened to double before abs, because the lowest 32-bit integer has no positive counterpart.
  const double x = std::abs(double(xExt)), y = std::abs(double(yExt));
  *out = PointsRect(x * factor, y * factor);
  return true;
}

int16_t PasteEnhMetafile(GrafPtr port, HENHMETAFILE emf) {
  if (!port || !emf) return 0;
  // Called without a buffer this answers the size needed; the second call must then deliver
  // exactly that many bytes.
  const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  if (size == 0) return 0;
  Handle bits = pwml_NewHandle(Size(size));
  if (!bits) return 0;
  Rect rect{};
  int16_t made = 0;
  if (GetEnhMetaFileBits(emf, size, reinterpret_cast<BYTE*>(*bits)) == size &&
      EnhMetafileRectInPoints(*bits, size, &rect) && Services().newMetafilePictureObject) {
    // The service receives the handle itself, so on success it must not be disposed here. The
    // metafile stays the caller's.
    made = Services().newMetafilePictureObject(port, bits, &rect, 0);
  }
  // A made object keeps the bits.
  if (!made) pwml_DisposeHandle(bits);
  return made ? 1 : 0;
}

int16_t PasteMetafilePict(GrafPtr port, HGLOBAL pict) {
  if (!port || !pict) return 0;
  const QByteArray block = pwglobalmem::GlobalBytes(pict);
  // The fields are read at fixed offsets below, so a shorter block is refused first.
  if (block.size() < qsizetype(sizeof(METAFILEPICT))) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(block.constData());
  const int32_t mm = pwbytes::GetI32LE(p + offsetof(METAFILEPICT, mm));
  const int32_t xExt = pwbytes::GetI32LE(p + offsetof(METAFILEPICT, xExt));
  const int32_t yExt = pwbytes::GetI32LE(p + offsetof(METAFILEPICT, yExt));
  const HMETAFILE mf = pwbytes::GetU32LE(p + offsetof(METAFILEPICT, hMF));
  Rect rect{};
  // The size comes from the picture's own mode and extents, not from the converted header, and is
  // settled before any conversion work is done.
  if (!MetafilePictRectInPoints(mm, xExt, yExt, &rect)) return 0;
  const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  if (size == 0) return 0;
  std::vector<BYTE> bits(size);
  if (GetMetaFileBitsEx(mf, size, bits.data()) != size) return 0;
  // Gives the conversion the original mode and extents to scale by; the metafile itself travels as
  // bits, so its handle is left 0.
  METAFILEPICT converted{mm, xExt, yExt, 0};
  const HENHMETAFILE emf = SetWinMetaFileBits(size, bits.data(), pwgdi::ScreenDC(), &converted);
  if (!emf) return 0;
  const UINT emfSize = GetEnhMetaFileBits(emf, 0, nullptr);
  Handle emfBits = emfSize ? pwml_NewHandle(Size(emfSize)) : nullptr;
  int16_t made = 0;
  if (emfBits && GetEnhMetaFileBits(emf, emfSize, reinterpret_cast<BYTE*>(*emfBits)) == emfSize &&
      Services().newMetafilePictureObject)
    made = Services().newMetafilePictureObject(port, emfBits, &rect, 0);
  if (emfBits && !made) pwml_DisposeHandle(emfBits);
  // The enhanced metafile was made here and its bits are already copied, so it is deleted whether
  // or not an object was made.
  DeleteEnhMetaFile(emf);
  return made ? 1 : 0;
}

// Puts a 14-byte file header before a packed DIB so that the BMP importer can read it. The sizes
// in the DIB are checked against its real length first; nil when they do not fit. The caller
// disposes the handle.
Handle DIBToBMPFile(const void* dib, size_t length) {
  if (!dib || length < kInfoHeader || length > size_t(INT32_MAX) - kBmpFileHeader) return nullptr;
  const auto* p = static_cast<const uint8_t*>(dib);
  const uint32_t headerSize = pwbytes::GetU32LE(p);
  if (headerSize < kInfoHeader || headerSize > length) return nullptr;
  const int64_t width = pwbytes::GetI32LE(p + 4);
  const int64_t height = pwbytes::GetI32LE(p + 8);
  const uint32_t planes = pwbytes::GetU16LE(p + 12);
  const uint32_t bpp = pwbytes::GetU16LE(p + 14);
  const uint32_t compression = pwbytes::GetU32LE(p + 16);
  const uint32_t sizeImage = pwbytes::GetU32LE(p + 20);
  const uint32_t used = pwbytes::GetU32LE(p + 32);
  uint64_t colours = used;
  // A count of 0 means the full palette for up to 8 bits per pixel: 256 entries at 8 bits, none at
  // 24.
  if (!colours) colours = bpp * planes <= 8 ? (uint64_t(1) << (bpp * planes)) : 0;
  // A 40-byte header with bit fields is followed by its three masks.
  const uint64_t masks = headerSize == kInfoHeader && compression == kBiBitfields ? 12 : 0;
  // Worked out in 64 bits, so a huge colour count cannot wrap and is caught by the next check. A
  // 40-byte header at 8 bits with a full palette gives 40 + 1024 + 14 = 1078.
  const uint64_t bitsOffset = headerSize + 4 * colours + masks + kBmpFileHeader;
  if (bitsOffset - kBmpFileHeader > length) return nullptr;
  const uint64_t left = length - (bitsOffset - kBmpFileHeader);
  uint64_t imageSize = sizeImage;
  // A DIB may leave its image size 0; it is then worked out from rows padded to 4 bytes. A width
  // of 10 at 24 bits takes 32 bytes a row, and a height of -5 (stored top down) counts as 5 rows,
  // so 160 bytes.
  if (!imageSize) {
    // Rows of at most 2^34 bytes; their count is checked by division, so nothing overflows.
    const uint64_t rowBytes = uint64_t((int64_t(bpp) * (width < 0 ? -width : width) + 31) / 32) * 4;
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    if (rowBytes && rows > left / rowBytes) return nullptr;
    imageSize = rowBytes * rows;
  }
  if (imageSize > left) return nullptr;
  // Cleared so that the reserved header bytes, which are not written below, are 0.
  Handle file = pwml_NewHandleClear(Size(kBmpFileHeader + length));
  if (!file) return nullptr;
  auto* f = reinterpret_cast<uint8_t*>(*file);
  f[0] = 'B';
  f[1] = 'M';
  // The size field ends with the image, although any bytes after it are copied too.
  pwbytes::PutU32LE(f + 2, uint32_t(bitsOffset + imageSize));
  pwbytes::PutU32LE(f + 10, uint32_t(bitsOffset));
  std::memcpy(f + kBmpFileHeader, dib, length);
  return file;
}

int16_t PasteDIB(GrafPtr port, const void* dib, size_t length, int16_t target) {
  Handle file = DIBToBMPFile(dib, length);
  if (!file) return 0;
  PicHandle picture =
      Services().importGraphicAsPicture ? Services().importGraphicAsPicture(file, kFileTypeBMP) : nullptr;
  // The importer's file copy is finished with here whether or not a picture came back.
  pwml_DisposeHandle(file);
  return picture ? PastePictureIntoTarget(port, picture, target) : int16_t(0);
}

// The new object gets a fixed rectangle in internal units, whatever the length of the text.
int16_t PasteTextAsNewTextObject(GrafPtr port) {
  if (!port || !Services().pasteTextIntoNewTextObject) return 0;
  return Services().pasteTextIntoNewTextObject(port, &kTextPasteRect) ? 1 : 0;
}

// Walks the records of a Windows metafile until both a window origin and a window extent are
// found. When it answers false, one of the two outputs may already have been written.
bool ReadMetafileWindowOrgExt(const void* wmf, size_t length, POINT* origin, SIZE* extent) {
  constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
  constexpr size_t kPlaceableHeader = 22, kMetaHeader = 18;
  constexpr uint16_t kSetWindowOrg = 0x20B, kSetWindowExt = 0x20C;
  if (!wmf || !origin || !extent) return false;
  const auto* p = static_cast<const uint8_t*>(wmf);
  size_t at = 0;
  // The placeable header is optional; without its key the standard header starts at byte 0.
  if (length >= 4 && pwbytes::GetU32LE(p) == kPlaceableKey) at = kPlaceableHeader;
  if (length < at + kMetaHeader) return false;
  // Counted in 16-bit words: the usual 9 stand for 18 bytes.
  const size_t headerWords = pwbytes::GetU16LE(p + at + 2);
  if (headerWords * 2 < kMetaHeader || headerWords * 2 > length - at) return false;
  at += headerWords * 2;
  bool haveOrigin = false, haveExtent = false;
  // A record is at least 6 bytes: a 4-byte size in words and a 2-byte function number.
  while (length - at >= 6) {
    const uint64_t bytes = uint64_t(pwbytes::GetU32LE(p + at)) * 2;
    const uint16_t function = pwbytes::GetU16LE(p + at + 4);
    // Function 0 ends the metafile. A size below 6 bytes would stall the walk or misread it, and
    // one beyond the bytes left would run past the end.
    if (bytes < 6 || bytes > length - at || function == 0) break;
    if (bytes >= 10 && (function == kSetWindowOrg || function == kSetWindowExt)) {
      // The parameters come last first: y, then x.
      const int16_t y = pwbytes::GetI16LE(p + at + 6);
      const int16_t x = pwbytes::GetI16LE(p + at + 8);
      // Only the first origin and the first extent count. A negative height is turned positive,
      // while the width keeps its sign.
      if (function == kSetWindowOrg && !haveOrigin) {
        *origin = POINT{x, y};
        haveOrigin = true;
      } else if (function == kSetWindowExt && !haveExtent) {
        *extent = SIZE{x, y < 0 ? -y : y};
        haveExtent = true;
      }
      if (haveOrigin && haveExtent) return true;
    }
    at += size_t(bytes);
  }
  return false;
}

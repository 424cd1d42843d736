/*
 * Gives the core checked disposal, bounded string conversion, key and event polling, tool-tracking
 * records, dialog placement, grid snapping and text widths. Long drawings poll through
 * CommandPeriodDown and UserEventPending, which have separate throttles but share the cached stop
 * answer: while it is true, UserEventPending reports nothing. Routines that take a port look up
 * its window record through RecordOfPort and do without the window's part when there is none. The
 * throttles, string buffers and font-busy flag are plain globals without locking, so calls must
 * not run concurrently.
 */
#include "core/utilities.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <cmath>

#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/undo_record.h"
#include "core/font_services.h"
#include "core/number_conversion.h"
#include "core/memory_reserves.h"
#include "core/resource_handles.h"
#include "core/window_record.h"
#include "core/attribute_blocks.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/lowmem/lowmem.h"
#include "platform/messages/queue.h"
#include "platform/registry/registry.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

constexpr uint32_t kPollTicks = 15;
constexpr uint32_t kUserEventWaitTicks = 120;
constexpr int16_t kScrollBarInset = 15;
constexpr int16_t kDialogInset = 16;

// A 32-bit tick deadline; the first poll is always due.
struct PollThrottle {
  bool started = false;
  uint32_t deadline = 0;
  // Whether a poll is due now; when it is, the next one is kPollTicks ahead.
  bool Due() {
    const uint32_t now = pwml_TickCount();
    // The signed difference keeps the test right when the tick count wraps: with deadline 5 and
    // now 0xFFFFFFFE it is -7, so the poll is not due yet.
    if (started && int32_t(now - deadline) < 0) return false;
    started = true;
    deadline = now + kPollTicks;
    return true;
  }
};

PollThrottle gCommandPeriodThrottle;
bool gCommandPeriodAnswer = false;
PollThrottle gUserEventThrottle;
int16_t gFrameToolAreaHeight = 0;

unsigned char gSharedPString[256];
char16_t gSharedWideString[256];

WindowRecord* RecordOfPort(GrafPtr port) { return WindowRecordOf(GetPortWindowRecord(port)); }

void ReadKeyMap(uint8_t keys[16]) {
  // Cleared first, so any byte GetKeys does not fill reads as keys up.
  std::memset(keys, 0, 16);
  pwml_GetKeys(keys);
}

// The input messages the Event Manager reports under each mask bit.
struct MaskMessage {
  EventMask bit;
  UINT message;
};
constexpr MaskMessage kMaskMessages[] = {{mDownMask, WM_LBUTTONDOWN},
                                         {mUpMask, WM_LBUTTONUP},
                                         {keyDownMask, WM_KEYDOWN},
                                         {keyUpMask, WM_KEYUP}};

// Takes the masked input events out of the queue without running them: a paint or a click
// dispatched here would run inside the drawing pass that asked.
void DiscardInputEvents(EventMask mask) {
  for (const MaskMessage& m : kMaskMessages)
    if (mask & m.bit) pwmessages::DiscardMessages(0, m.message, m.message);
}

// Whether a mouse-down at a screen point interrupts the drawing of the port.
bool MouseDownCounts(GrafPtr port, Point where) {
  // A window with anyClick set is interrupted by a click anywhere, so the position is not
  // examined.
  if (const WindowRecord* r = RecordOfPort(port); r && r->anyClick) return true;
  WindowPtr other = nullptr;
  pwml_MacFindWindow(where, &other);
  if (other && other != reinterpret_cast<WindowPtr>(port)) return true;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  // GlobalToLocal converts for the current port, so this port is made current for the conversion
  // and the caller's port is put back afterwards.
  if (saved != port) pwml_MacSetPort(port);
  Point local = where;
  pwml_GlobalToLocal(&local);
  if (saved != port) pwml_MacSetPort(saved);
  // The scroll bars along the right and the bottom are not the content.
  const Rect& pr = port->portRect;
  // With a portRect from 0 to 300 vertically, v = 284 is still content and 285 belongs to the
  // scroll bar. A click in the content does not interrupt; one on the bars or outside does.
  const bool inside = local.v >= pr.top && local.v < pr.bottom - kScrollBarInset &&
                      local.h >= pr.left && local.h < pr.right - kScrollBarInset;
  return !inside;
}

// trunc(trunc((c + sign(c) * trunc(g / 2)) / s) * s); c unchanged for a spacing that is not
// positive.
int32_t SnapCoordinate(int32_t c, int32_t g, double s) {
  // Written as a negated comparison so that a NaN spacing is caught too and never reaches the
  // division.
  if (!(s > 0) || !std::isfinite(s)) return c;
  const int32_t half = g / 2;
  // Half a step away from zero turns truncation into rounding to the nearest grid line. With g =
  // 10 and s = 10.0, 17 becomes 22 and snaps to 20, 14 becomes 19 and snaps to 10, and -17 snaps
  // to -20.
  const double shifted = double(c) + (c > 0 ? half : c < 0 ? -half : 0);
  const double snapped = std::trunc(std::trunc(shifted / s) * s);
  // Converting an out-of-range double to int32_t is undefined, so such a point stays where it was.
  if (snapped > 2147483647.0 || snapped < -2147483648.0) return c;
  return int32_t(snapped);
}

bool IsBadValue(const void* p) {
  const auto v = reinterpret_cast<uintptr_t>(p);
  // Where pointers are 64 bits wide, a 32-bit -1 widened without sign differs from the full-width
  // -1, so both are tested.
  return v == 0 || v == ~uintptr_t(0) || v == 0xFFFFFFFFu || v == 0xCCCCCCCCu;
}
}  // namespace

bool IsValidHandle(Handle h) {
  if (IsBadValue(h)) return false;
  // A fault while reading the master pointer counts as invalid, so it is checked, not touched.
  if (!pwlowmem::IsReadable(h, sizeof(char*))) return false;
  // An emptied handle, whose master pointer is null, counts as invalid as well, so
  // DisposeHandleChecked passes it by.
  return !IsBadValue(*h);
}

bool IsValidPointer(const void* p) { return !IsBadValue(p) && pwlowmem::IsReadable(p, 1); }

void DisposeHandleChecked(Handle h) {
  if (IsValidHandle(h)) pwml_DisposeHandle(h);
}

void DisposePtrChecked(Ptr p) {
  if (IsValidPointer(p)) pwml_DisposePtr(p);
}

Handle NewHandleClearWrap(Size size) { return pwml_NewHandleClear(size); }

Ptr NewPtrClearWrap(Size size) { return pwml_NewPtrClear(size); }

Handle CopyHandle(Handle h) {
  if (!h) return nullptr;
  // An empty handle has no block to measure; its copy is a new handle of size zero.
  const Size n = *h ? pwml_GetHandleSize(h) : 0;
  Handle copy = pwml_NewHandle(n);
  // Both master pointers are read after the allocation, because NewHandle may move blocks; a
  // pointer taken from h earlier could be stale.
  if (copy && n > 0) std::memcpy(*copy, *h, size_t(n));
  return copy;
}

void ZeroBytes(void* p, int32_t n) {
  if (p && n > 0) std::memset(p, 0, size_t(n));
}

int16_t CopyPString(const unsigned char* source, unsigned char* dest, int32_t destSize) {
  if (!dest || destSize <= 0) return 0;
  // One byte of the buffer is kept for the length: "Hello" into destSize 4 stores the length 3 and
  // "Hel". A null source gives an empty string.
  const int32_t n = source ? std::min<int32_t>(source[0], destSize - 1) : 0;
  if (n > 0) std::memmove(dest + 1, source + 1, size_t(n));
  dest[0] = uint8_t(n);
  return int16_t(n);
}

unsigned char* AppendPString(unsigned char* dest, const unsigned char* source) {
  if (!dest || !source) return dest;
  // dest must have room for the full 256 bytes, as no size is passed. With 250 characters there
  // already, a 10-character source adds only its first 5.
  const int32_t n = std::min<int32_t>(source[0], 255 - dest[0]);
  std::memmove(dest + 1 + dest[0], source + 1, size_t(n));
  dest[0] = uint8_t(dest[0] + n);
  return dest;
}

void CToPStringN(const char* source, unsigned char* dest, int32_t n) {
  if (!dest || n <= 0) return;
  const int32_t limit = std::min<int32_t>(n - 1, 255);
  int32_t len = 0;
  while (source && len < limit && source[len]) ++len;
  // The text is moved before the length byte is written, so source and dest may be the same
  // buffer; the other order would overwrite the first character.
  if (len > 0) std::memmove(dest + 1, source, size_t(len));
  dest[0] = uint8_t(len);
}

char* PStringToCStringN(const unsigned char* source, char* dest, int32_t n) {
  if (!dest || n <= 0) return dest;
  // The length is read before anything is written, which lets the conversion run in place; one
  // byte of dest is kept for the zero.
  const int32_t len = source ? std::min<int32_t>(source[0], n - 1) : 0;
  if (len > 0) std::memmove(dest, source + 1, size_t(len));
  dest[len] = 0;
  return dest;
}

void WideCToPString(char16_t* s, int32_t n) {
  if (!s || n <= 0) return;
  int32_t len = 0;
  while (len < n - 1 && s[len]) ++len;
  // Shifts the text up one element to free the first for the length. In a buffer of 3, "ab"
  // becomes 2, 'a', 'b', and the terminator is gone.
  std::memmove(s + 1, s, size_t(len) * sizeof(char16_t));
  s[0] = char16_t(len);
}

void WidePToCString(char16_t* s, int32_t n) {
  if (!s || n <= 0) return;
  // The stored length is limited to the buffer, leaving one element for the terminator.
  const int32_t len = std::min<int32_t>(s[0], n - 1);
  std::memmove(s, s + 1, size_t(len) * sizeof(char16_t));
  s[len] = 0;
}

void NormalizeRect(Rect* r) {
  if (!r) return;
  if (r->top > r->bottom) std::swap(r->top, r->bottom);
  if (r->left > r->right) std::swap(r->left, r->right);
}

bool RectsOverlap(const Rect* a, const Rect* b) {
  if (!a || !b) return false;
  // A Rect may sit at any address: its fields go to std::max and std::min as copies.
  return std::max<int>(a->top, b->top) < std::min<int>(a->bottom, b->bottom) &&
         std::max<int>(a->left, b->left) < std::min<int>(a->right, b->right);
}

void DisposeToolTracking(Handle record) {
  if (!record || !*record) return;
  // A record with a procedure leaves the companion to that procedure; the companion slot is
  // followed only when the id is 0, and is read before the record holding it is freed.
  const uint32_t procId = pwbytes::GetU32LE(*record + kToolTrackingProc);
  if (procId != 0) {
    // The tool disposes of what it owns; the record itself goes afterwards.
    if (auto* proc = pwregistry::ProcedureByIdAs<void(Handle)>(procId)) proc(record);
    DisposeHandleChecked(record);
    return;
  }
  const uint32_t companion = pwbytes::GetSlot(*record + kToolTrackingCompanion);
  if (companion != 0) DisposeHandleChecked(pwbytes::FromSlot<char*>(companion));
  DisposeHandleChecked(record);
}

bool IsDBCSCodePage(uint32_t codePage) {
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 10001:
    case 50220:
    case 50225:
    case 51932:
    case 52936:
      return true;
    default:
      return false;
  }
}

bool KeyMapShift(const uint8_t keyMap[16]) { return keyMap[7] & 0x01; }
bool KeyMapOption(const uint8_t keyMap[16]) { return keyMap[7] & 0x08; }
bool KeyMapCommandPeriod(const uint8_t keyMap[16]) {
  // Both bits must be down in the same reading; the one in byte 6 is the command bit that
  // KeyMapModifiers also tests.
  return (keyMap[6] & 0x80) && (keyMap[5] & 0x80);
}
int16_t KeyMapModifiers(const uint8_t keyMap[16]) {
  int16_t m = 0;
  if (keyMap[6] & 0x80) m |= kModifierCommand;
  if (KeyMapShift(keyMap)) m |= kModifierShift;
  if (KeyMapOption(keyMap)) m |= kModifierOption;
  return m;
}

// --- Keyboard and event polling ---

bool ShiftKeyDown() {
  uint8_t keys[16];
  ReadKeyMap(keys);
  return KeyMapShift(keys);
}

bool OptionKeyDown() {
  uint8_t keys[16];
  ReadKeyMap(keys);
  return KeyMapOption(keys);
}

int16_t GetModifierKeys() {
  uint8_t keys[16];
  ReadKeyMap(keys);
  return KeyMapModifiers(keys);
}

bool CommandPeriodDown() {
  // Between polls the answer may be up to 15 ticks old. UserEventPending reads the same cached
  // value without refreshing it.
  if (gCommandPeriodThrottle.Due()) {
    uint8_t keys[16];
    ReadKeyMap(keys);
    gCommandPeriodAnswer = KeyMapCommandPeriod(keys);
  }
  return gCommandPeriodAnswer;
}

bool UserEventPending(GrafPtr port) {
  if (!port || gCommandPeriodAnswer) return false;
  // False can also mean that no poll was due; an event already waiting is then seen by a later
  // call.
  if (!gUserEventThrottle.Due()) return false;
  EventRecord event{};
  // EventAvail only looks, so an event that interrupts the drawing stays queued for the normal
  // event loop to handle.
  if (!pwml_EventAvail(kCoreEventMask, &event)) return false;
  if (event.what == mouseDown && MouseDownCounts(port, event.where)) return true;
  if (event.what == keyDown && (event.modifiers & kModifierCommand)) return true;
  // The first event was not a reason to stop, so the waiting input is dropped. Any input arriving
  // within the next 120 ticks then interrupts, whatever its kind; if none comes, the call has
  // blocked for that long.
  DiscardInputEvents(kCoreEventMask);
  const uint32_t start = pwml_TickCount();
  // The unsigned subtraction gives the elapsed ticks correctly even when the counter wraps during
  // the wait.
  while (pwml_TickCount() - start < kUserEventWaitTicks) {
    EventRecord next{};
    if (pwml_EventAvail(kCoreEventMask, &next)) return true;
  }
  return false;
}

uint32_t WaitNextTick() {
  const uint32_t start = pwml_TickCount();
  uint32_t now = start;
  while ((now = pwml_TickCount()) == start) {
  }
  return now;
}

void ResetPollingThrottles() {
  gCommandPeriodThrottle = PollThrottle{};
  // The answer has to go with its throttle: a leftover true would keep UserEventPending silent
  // until the next CommandPeriodDown poll.
  gCommandPeriodAnswer = false;
  gUserEventThrottle = PollThrottle{};
}

// --- Tool tracking ---

Handle NewToolTracking(GrafPtr port, Size size) {
  // A smaller request is raised to the 14 bytes of fixed fields, so the writes below and
  // DisposeToolTracking's reads stay within the block.
  Handle record = pwml_NewHandleClear(std::max<Size>(size, kToolTrackingData));
  if (pwml_MemError() != noErr) pwml_Debugger();
  if (!record) return nullptr;
  pwbytes::PutSlot(*record + kToolTrackingPort, port);
  pwbytes::PutU16LE(*record + kToolTrackingState, 1);
  // Without a window record the returned handle is the only reference, and the caller must keep
  // it.
  if (WindowRecord* r = RecordOfPort(port)) r->toolTracking = pwbytes::ToSlot(record);
  return record;
}

void ClearToolTracking(GrafPtr port) {
  WindowRecord* r = RecordOfPort(port);
  if (!r || !r->toolTracking) return;
  if (GetDebugChecks() && r->toolTracking < 0x10000) pwml_Debugger();
  Handle dropped = pwbytes::FromSlot<char*>(r->toolTracking);
  // The window lets go before the release, since the record's disposal routine may run there and
  // must not find the window still pointing at a dying record.
  r->toolTracking = 0;
  // An undo record the window never took has no other owner.
  ReleaseUntakenUndoRecord(dropped);
}

// --- Clip and rectangles ---

RgnHandle SaveClipRgn() {
  // Each saved region must reach RestoreClipRgn once, with the same port current: SetClip acts on
  // the current port, and the region is disposed there.
  RgnHandle saved = pwml_NewRgn();
  if (saved) pwml_GetClip(saved);
  return saved;
}

void RestoreClipRgn(RgnHandle saved) {
  if (!saved) return;
  pwml_SetClip(saved);
  pwml_DisposeRgn(saved);
}

bool ClipRectToView(Rect* rect) {
  if (!rect) return false;
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  if (const WindowRecord* r = RecordOfPort(port)) {
    const Rect view = r->contentRect;
    // SectRect writes the result over the input; when nothing is shared it returns false and
    // leaves an empty rectangle.
    return pwml_SectRect(rect, &view, rect);
  }
  return rect->bottom > rect->top && rect->right > rect->left;
}

void SetFrameToolAreaHeight(int16_t height) { gFrameToolAreaHeight = height; }

void CentreDialogRect(Rect* rect, bool vertical) {
  if (!rect) return;
  const int32_t screenWidth = pwscreen::GetSystemMetrics(SM_CXSCREEN);
  const int32_t screenHeight = pwscreen::GetSystemMetrics(SM_CYSCREEN);
  const int32_t width = rect->right - rect->left;
  const int32_t height = rect->bottom - rect->top;
  // On a screen 1024 wide, a dialog 300 wide gets left 362 and right 662. A dialog wider than the
  // screen gets a negative left.
  const int32_t left = (screenWidth - width) / 2;
  rect->left = int16_t(left);
  rect->right = int16_t(left + width);
  if (!vertical) return;
  // With a screen height of 768, a menu bar of 20, a tool area of 40 and the inset of 16, the room
  // is 692, so a dialog 200 high gets top 246.
  int32_t room = screenHeight - LMGetMBarHeight() - gFrameToolAreaHeight;
  if (!(GetPrefsWord(1) & kPrefsNoDialogInset)) room -= kDialogInset;
  const int32_t top = (room - height) / 2;
  rect->top = int16_t(top);
  rect->bottom = int16_t(top + height);
}

// --- Versions, scripts and strings ---

bool IsJapaneseVersion() {
  Handle vers = LoadResourceHandle("vers", 1);
  if (!vers) return false;
  // The 'vers' record: version bytes, stage, release, then the big-endian region code.
  const bool japanese =
      pwml_GetHandleSize(vers) >= 6 && int16_t(pwbytes::GetU16BE(*vers + 4)) == kRegionJapan;
  DisposeResourceHandle(vers);
  return japanese;
}

int16_t GetTextScriptChoice() {
  // The conditional applies to the whole "or": either test being true gives 0.
  return IsJapaneseVersion() || pwml_GetScriptManagerVariable(-2) == 1 ? 0 : 3;
}

const unsigned char* GetIndStringShared(int16_t listId, int16_t index) {
  // The Resource Manager leaves the buffer alone when it holds no such list.
  gSharedPString[0] = 0;
  // The result is valid until the next call, which GetIndStringWide also makes; a caller needing
  // two strings at once must copy the first.
  pwml_GetIndString(gSharedPString, listId, index);
  return gSharedPString;
}

const char16_t* GetIndStringWide(int16_t listId, int16_t index) {
  const unsigned char* p = GetIndStringShared(listId, index);
  const QString text = pwcodepage::ToUnicode(
      pwcodepage::GetACP(), QByteArrayView(reinterpret_cast<const char*>(p + 1), p[0]));
  // The last element of the 256 is kept for the terminating zero.
  const qsizetype n = std::min<qsizetype>(text.size(), 255);
  std::memcpy(gSharedWideString, text.utf16(), size_t(n) * sizeof(char16_t));
  gSharedWideString[n] = 0;
  return gSharedWideString;
}

// --- Grid ---

int32_t SnapPointToGrid(GrafPtr port, LPoint* point) {
  const WindowRecord* r = RecordOfPort(port);
  if (!r || !point) return 0;
  const uint8_t ruler = reinterpret_cast<const uint8_t*>(r)[kRulerFlagsOffset];
  // The integer step supplies only the half-step for rounding; the double is the spacing actually
  // used, so fractional grids do not drift. The horizontal axis is snapped even when the return
  // value is 0.
  if (ruler & kRulerSnapHorizontal) point->h = SnapCoordinate(point->h, r->gridStepH, r->gridStepHF);
  if (!(ruler & kRulerSnapVertical)) return 0;
  point->v = SnapCoordinate(point->v, r->gridStepV, r->gridStepVF);
  return point->v;
}

// --- Drawing helpers ---

void CycleForeColor() {
  RGBColor color{};
  pwml_GetForeColor(&color);
  // The red steps through 10000, 20000, ... and from 55535 starts again.
  color.red = color.red >= 55535 ? 10000 : uint16_t(color.red + 10000);
  pwml_RGBForeColor(&color);
  GdiFlush();
}

void PicCommentText(const char* text) {
  unsigned char pascal[256];
  CToPStringN(text ? text : "", pascal, 256);
  // The block holds the length byte and the text: "abc" takes 4 bytes. A null text still sends a
  // comment, one zero byte long.
  Handle data = pwml_NewHandle(pascal[0] + 1);
  if (!data) return;
  std::memcpy(*data, pascal, size_t(pascal[0]) + 1);
  pwml_PicComment(kPicCommentText, int16_t(pascal[0] + 1), data);
  pwml_DisposeHandle(data);
}

Size CompactMemoryNow() { return pwml_CompactMem(kGrowZoneBytes); }


namespace {
bool gCoreFontBusy = false;

// The width table of the current port's font, and its size; false without metrics.
bool CurrentFontTable(uint16_t word, Handle* table, int32_t* size) {
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  FontInfoRecord info{};
  if (!port || !GetFontInfoForPort(&info, word, port)) return false;
  *table = pwbytes::FromSlot<char*>(info.widthTable);
  *size = port->txSize;
  // 1024 bytes are 256 widths of 4 bytes, so ScaledWidth can index with any byte value unchecked.
  return IsValidHandle(*table) && pwml_GetHandleSize(*table) >= 1024;
}

int32_t ScaledWidth(Handle table, uint8_t ch, int32_t size) {
  const int32_t width = int32_t(pwbytes::GetU32LE(*table + 4 * ch));
  // For a width of 0x8000 (half, in 16.16 fixed point) and size 13, FixMul(32768, 3328) is 1664,
  // and the shift gives 6: the fraction is dropped.
  return pwml_FixMul(width, size * 256) >> 8;
}
}  // namespace

int32_t BytesWidthInFont(const uint8_t* bytes, int32_t count) {
  Handle table = nullptr;
  int32_t size = 0;
  if (!bytes || count <= 0 || !CurrentFontTable(0, &table, &size)) return 0;
  // The earlier value is restored rather than cleared, so a caller that had already raised the
  // flag keeps it.
  const bool wasBusy = gCoreFontBusy;
  gCoreFontBusy = true;
  int32_t sum = 0;
  // Each width is cut to whole units before adding, so ten characters of 6.5 add up to 60, not 65.
  for (int32_t i = 0; i < count; ++i) sum += ScaledWidth(table, bytes[i], size);
  gCoreFontBusy = wasBusy;
  return sum;
}

int32_t CharWidthInFont(uint8_t ch, uint16_t word) {
  Handle table = nullptr;
  int32_t size = 0;
  // Unlike BytesWidthInFont, this leaves the busy flag alone.
  if (!CurrentFontTable(word, &table, &size)) return 0;
  return ScaledWidth(table, ch, size);
}

bool CoreFontBusy() { return gCoreFontBusy; }

bool SetCoreFontBusy(bool busy) {
  // Callers pass the returned value back when done, so nested uses unwind correctly.
  const bool was = gCoreFontBusy;
  gCoreFontBusy = busy;
  return was;
}

#pragma once
// Small routines the procedural core calls everywhere.
#include <cstdint>

#include "core/port_links.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// nil, -1 and the debug fill 0xCCCCCCCC are never handles or pointers.
bool IsValidHandle(Handle h);
bool IsValidPointer(const void* p);
// The core's usual disposal: only what the two tests accept is disposed.
void DisposeHandleChecked(Handle h);
void DisposePtrChecked(Ptr p);

Handle NewHandleClearWrap(Size size);
Ptr NewPtrClearWrap(Size size);
// A new handle holding a copy of h's bytes; nil for nil or when memory fails.
Handle CopyHandle(Handle h);
void ZeroBytes(void* p, int32_t n);

// Length-prefixed strings: a length byte and at most 255 bytes of text. Buffer sizes count the
// length byte, so a buffer of n bytes holds at most n - 1 characters.
int16_t CopyPString(const unsigned char* source, unsigned char* dest, int32_t destSize);
unsigned char* AppendPString(unsigned char* dest, const unsigned char* source);
void CToPStringN(const char* source, unsigned char* dest, int32_t n);
char* PStringToCStringN(const unsigned char* source, char* dest, int32_t n);
// In place, in a buffer of n 16-bit elements; the length element of the wide length-prefixed
// form is the first one.
void WideCToPString(char16_t* s, int32_t n);
void WidePToCString(char16_t* s, int32_t n);

void NormalizeRect(Rect* r);
// True when the two rectangles share an area (touching edges do not count).
bool RectsOverlap(const Rect* a, const Rect* b);

// The tracking state of the drawing tool active in a window, in one handle: the window port, a
// state word (1 at creation), the tool's message procedure (a procedure id, 0 for none), which
// is called with the handle when the record goes, and a companion handle that goes with the
// record when there is no procedure; then the tool's own data.
inline constexpr int32_t kToolTrackingPort = 0;
inline constexpr int32_t kToolTrackingState = 4;
inline constexpr int32_t kToolTrackingProc = 6;
inline constexpr int32_t kToolTrackingCompanion = 10;
inline constexpr int32_t kToolTrackingData = 14;
using ToolTrackingProc = void (*)(Handle record);
// Disposes the record and what it owns; nothing for nil or an empty handle.
void DisposeToolTracking(Handle record);

// The one-line helpers of the core.
inline void ClearLong(int32_t* p) { *p = 0; }
inline bool HandleHasBlock(Handle h) { return h && *h; }
inline void* SamePointer(void* p) { return p; }

// True for the ANSI code pages whose characters may take two bytes.
bool IsDBCSCodePage(uint32_t codePage);

// The 16-byte key map of the Event Manager, read at the bits of the modifier keys.
inline constexpr int16_t kModifierCommand = 0x100;
inline constexpr int16_t kModifierShift = 0x200;
inline constexpr int16_t kModifierOption = 0x800;
bool KeyMapShift(const uint8_t keyMap[16]);
bool KeyMapOption(const uint8_t keyMap[16]);
bool KeyMapCommandPeriod(const uint8_t keyMap[16]);
int16_t KeyMapModifiers(const uint8_t keyMap[16]);

// --- Keyboard and event polling through the Event Manager ---
bool ShiftKeyDown();
bool OptionKeyDown();
// Ctrl 0x100, Shift 0x200, Alt 0x800, read on every call.
int16_t GetModifierKeys();
// The user's request to stop a long operation (Ctrl with the keypad's decimal key); polled at
// most once every 15 ticks, the cached answer in between.
bool CommandPeriodDown();
// The input events a long drawing looks at; update events are never taken from the queue.
inline constexpr EventMask kCoreEventMask = mDownMask | mUpMask | keyDownMask | keyUpMask;
// Whether a pending user event should interrupt a long drawing of the port.
bool UserEventPending(GrafPtr port);
// Busy-waits for the tick count to change; the new count.
uint32_t WaitNextTick();
// The polling throttles back to their start, for a fresh core.
void ResetPollingThrottles();

// --- The window's tool-tracking record ---
// A zero-filled record of size bytes (never less than its fixed fields) holding the port and the
// state 1, stored as the window's toolTracking; nil when memory fails. A record already there is
// not disposed.
Handle NewToolTracking(GrafPtr port, Size size);
// Forgets the window's toolTracking handle without disposing it, unless it is an undo record the
// window never took (objects/object_undo.h), which has no other owner.
void ClearToolTracking(GrafPtr port);

// --- Clip and rectangles ---
RgnHandle SaveClipRgn();
// SetClip from the saved region, which is then disposed; nothing for nil.
void RestoreClipRgn(RgnHandle saved);
// The rectangle cut to the content of the current port's window (unchanged without one);
// whether anything is left.
bool ClipRectToView(Rect* rect);
// Centres the rectangle on the main screen horizontally and, when vertical is set, in the screen
// height less the menu bar, the frame's tool area and 16 pixels (unless preference bit 0x400).
void CentreDialogRect(Rect* rect, bool vertical);
inline constexpr uint32_t kPrefsNoDialogInset = 0x400;
// The height of the main frame's tool area, kept by the application shell (0 without one).
void SetFrameToolAreaHeight(int16_t height);

// --- Versions, scripts and strings ---
// Whether the program's 'vers' resource 1 has region code 14.
bool IsJapaneseVersion();
inline constexpr int16_t kRegionJapan = 14;
// 0 for the Japanese version or when Script Manager variable -2 reads 1, else 3.
int16_t GetTextScriptChoice();
// GetIndString into the shared 256-byte length-prefixed buffer (empty when there is none).
const unsigned char* GetIndStringShared(int16_t listId, int16_t index);
// The same string widened from the ANSI code page into the shared wide buffer (at most 255
// characters and a zero).
const char16_t* GetIndStringWide(int16_t listId, int16_t index);

// --- Grid ---
// The window record's ruler flags: the second byte of its ruler settings (the unit is the first).
inline constexpr int32_t kRulerFlagsOffset = 105;
inline constexpr uint8_t kRulerSnapHorizontal = 0x08;
inline constexpr uint8_t kRulerSnapVertical = 0x10;
// Snaps the point to the window's grid on the axes whose snapping is on; the new vertical
// coordinate, or 0 when vertical snapping is off.
int32_t SnapPointToGrid(GrafPtr port, LPoint* point);

// --- Drawing helpers ---
// Raises the red of the foreground colour by 10000 (from above 55535 back to 10000), sets it and
// flushes the drawing batch.
void CycleForeColor();
inline constexpr int16_t kPicCommentText = 192;
// The zero-terminated text (at most 255 bytes) as a length-prefixed string, sent as picture
// comment 192.
void PicCommentText(const char* text);

// --- Memory ---
// Compacts the heap for the core's grow-zone size; the largest free block.
Size CompactMemoryNow();

// --- Element text ---
struct ObjectRecord;
// Text rotation bits of an element's flags: one of the two quarter-turn bits alone turns the text
// by 90 or 270 degrees (both together by 180); 0x40 without 0x02 keeps the text in a frame turned
// by any angle, stored with the flattened text.
inline constexpr uint32_t kElementRotationMask = 0xC0000;
inline constexpr uint32_t kElementTurn90 = 0x40000;
inline constexpr uint32_t kElementTurn270 = 0x80000;
inline constexpr uint32_t kElementRotatedFrame = 0x40;
inline constexpr uint32_t kElementRotatedFrameOff = 0x02;
// (GetElementTextRect: objects/element_text_rect.h)

// --- Text widths in the current port's font ---
// The sum over the bytes of each one's width in the current port's font (its font, size and face,
// character-set word 0), FixMul(width in the width table, size * 256) >> 8 each; 0 when the font
// manager gives no metrics. The font-busy flag is raised during the sum.
int32_t BytesWidthInFont(const uint8_t* bytes, int32_t count);
// The width of one character in the current port's font with the given character-set word,
// scaled by the font size as BytesWidthInFont scales each byte.
int32_t CharWidthInFont(uint8_t ch, uint16_t word);
// The text engine's busy flag: raised while a width sum runs and while text is laid out or drawn.
bool CoreFontBusy();
// Sets the flag; the previous value.
bool SetCoreFontBusy(bool busy);

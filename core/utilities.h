#pragma once
// Small routines the procedural core calls everywhere.
#include <cstdint>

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

#pragma once
// The Toolbox's basic types at their Toolbox sizes. A Handle is a native char** into the Memory
// Manager's master-pointer table, which lives below 4 GiB, so it also fits a 32-bit record field.
#include <cstddef>
#include <cstdint>

using Ptr = char*;
using Handle = char**;
using Size = int32_t;
using OSErr = int16_t;
using OSStatus = int32_t;
using Boolean = unsigned char;
using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using SignedByte = int8_t;
using Byte = uint8_t;
using Fixed = int32_t;
using Fract = int32_t;
using UniChar = char16_t;
using OSType = uint32_t;
using ResType = uint32_t;

#ifndef PWML_API
#define PWML_API extern "C" __attribute__((visibility("default")))
#endif

// Toolbox result codes that several managers share.
inline constexpr OSErr noErr = 0;
inline constexpr OSErr unimpErr = -4;
inline constexpr OSErr fnfErr = -43;
inline constexpr OSErr memFullErr = -108;
inline constexpr OSErr nilHandleErr = -109;
inline constexpr OSErr memAdrErr = -110;
inline constexpr OSErr noDeviceOrBitmapErr = -155;
inline constexpr OSErr resCallsWithoutQTErr = -193;
inline constexpr OSErr qtEntryMissingErr = -5500;

// Start-up and shutdown statuses of the library (outside the 16-bit Toolbox range on purpose).
inline constexpr int16_t pwmlQuickTimeRequiredErr = 20020;
inline constexpr int16_t pwmlShutdownExceptionErr = 20021;

// --- Toolbox utilities, files and events: shared records and types ---

using StringPtr = unsigned char*;
using ConstStringPtr = const unsigned char*;
using ConstStr255Param = const unsigned char*;
using Str255 = unsigned char[256];
using ScrapType = uint32_t;
using ScriptCode = int16_t;
using EventMask = uint16_t;

inline constexpr OSErr paramErr = -50;

#pragma pack(push, 1)
// v then h; travels by value as one 32-bit word with v in the low half.
struct Point {
  int16_t v;
  int16_t h;
};
// QuickDraw rectangle, in the Toolbox's field order.
struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
#pragma pack(pop)
static_assert(sizeof(Point) == 4 && offsetof(Point, v) == 0 && offsetof(Point, h) == 2);
static_assert(sizeof(Rect) == 8 && offsetof(Rect, top) == 0 && offsetof(Rect, left) == 2 &&
              offsetof(Rect, bottom) == 4 && offsetof(Rect, right) == 6);

// --- Colour records the core exchanges with the system colours ---
#pragma pack(push, 1)
struct RGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};
#pragma pack(pop)
static_assert(sizeof(RGBColor) == 6);

#pragma once
// Offscreen drawing records: a rectangle's worth of pixels in an offscreen world that the core
// draws into and then copies into the current port. Also the square thumbnail picture of a
// canvas and the hex text of a one-bit icon pattern. Main thread only.
#include <cstdint>

#include "toolbox/pwml.h"

// Filled by NewOffscreen and owned by the caller; never leaves memory.
struct OffscreenRecord {
  int16_t depth = 0;  // 8 or 32, or 1 for the one-bit variant
  int32_t state = 0;  // kOffscreenMade once made
  GDHandle savedDevice = nullptr;
  CGrafPtr savedWorld = nullptr;
  GWorldPtr world = nullptr;
  GrafPtr savedPort = nullptr;
  GrafPtr oneBitPort = nullptr;  // a 108-byte port (a colour port with the colour flag)
  BitMap* bitMap = nullptr;      // the plain one-bit port's bit map
  Rect oneBitBounds{};
  GDHandle savedOneBitDevice = nullptr;
  CTabHandle colorTableCopy = nullptr;  // the colour variant's own table
  Handle bits = nullptr;                // one-bit pixels, rows of OneBitRowBytes bytes
  BitMap savedPortBits{};                // the plain port's bit map fields while drawing
  PixMapHandle ownPixMap = nullptr;     // the colour one-bit port's pixel map, when we made it
  Rect rect{};  // top-left at 0, 0
};

inline constexpr int32_t kOffscreenMade = 0x00010001;
inline constexpr int32_t kOneBitQDVersion = 0x200;  // below it the one-bit variant is made

// The bytes of one row of one-bit pixels of a rectangle.
inline int16_t OneBitRowBytes(const Rect& r) { return int16_t((r.right - r.left + 15) / 16 * 2); }

bool NewOffscreen(OffscreenRecord* record, const Rect* rect, int16_t depth, CTabHandle colorTable,
                  int16_t colourFlag);
void DisposeOffscreen(OffscreenRecord* record, int16_t colourFlag);
Boolean BeginOffscreenDrawing(OffscreenRecord* record, int16_t keepWorld, int16_t colourFlag);
int16_t EndOffscreenDrawing(OffscreenRecord* record, int16_t status, int16_t colourFlag);
void GetOffscreenBits(OffscreenRecord* record, const BitMap** out);
// offset is (v, h): where the record's top-left lands in the current port.
void CopyOffscreenToPort(OffscreenRecord* record, Point offset, int16_t mode, int16_t colourFlag);
PicHandle OffscreenToPicture(OffscreenRecord* record, int16_t colourFlag);

void SetCurrentOffscreen(OffscreenRecord* record);
OffscreenRecord* GetCurrentOffscreen();
// The previous record of the current pair (nil when there is none).
OffscreenRecord* GetPreviousOffscreen();

// Draws the picture (resource id, else the given one in the rectangle) through an 8-bit record
// into the same place of the current port.
bool DrawPictureViaOffscreen(int16_t pictureId, PicHandle picture, const Rect* rect);
// Draws the picture (released after drawing) into an 8-bit record and records that again.
bool RasterizePicture(PicHandle picture, PicHandle* out, const Rect* rect);
// Locks a record's handle keeping its master pointer for state 1, unlocks it otherwise; nothing
// when the state does not change.
void SetRecordHandleLock(Handle h, int16_t* state, int16_t newState);


inline constexpr int16_t kIconPatternKind = 10000;
inline constexpr int kIconPatternHexChars = 67;  // with the three blanks; the buffer needs one more
// The 16 x 16 tile of entry index (from 1) as four blank-separated groups of 16 hex digits;
// 64 zeros for another kind, a missing resource or an entry outside it.
void GetIconPatternHex(int16_t kind, int16_t index, char* out);

// Forgets the current pair, for a fresh core.
void ResetOffscreenState();

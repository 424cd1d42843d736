#pragma once
// The QuickDraw records that cross between the library and the program, at their Toolbox sizes.
// Fields that hold a handle or a pointer are 32-bit slots (everything they name lives below
// 4 GiB); procedure fields hold procedure ids. Read and write the slots with platform/bytes.h.
#include "toolbox/mactypes.h"

#pragma pack(push, 1)

// RGBColor comes from toolbox/mactypes.h.

// One byte a row, bit 7 the left pixel.
struct Pattern {
  uint8_t pat[8];
};

// A rowBytes with kPixMapFlag set marks a PixMap.
struct BitMap {
  uint32_t baseAddr;  // slot
  int16_t rowBytes;
  Rect bounds;
};

struct PixMap {
  uint32_t baseAddr;  // slot: the pixels
  int16_t rowBytes;
  Rect bounds;
  int16_t pmVersion;
  int16_t packType;
  int32_t packSize;
  Fixed hRes;
  Fixed vRes;
  int16_t pixelType;
  int16_t pixelSize;
  int16_t cmpCount;
  int16_t cmpSize;
  int32_t planeBytes;
  uint32_t pmTable;  // slot: ColorTable handle
  int32_t pmReserved;
};

struct PixPat {
  int16_t patType;
  uint32_t patMap;    // slot: PixMap handle
  uint32_t patData;   // slot: handle
  uint32_t patXData;  // slot: handle
  int16_t patXValid;
  uint32_t patXMap;  // slot: handle
  Pattern pat1Data;
};

struct ColorSpec {
  int16_t value;
  RGBColor rgb;
};
struct ColorTable {
  int32_t ctSeed;
  int16_t ctFlags;
  int16_t ctSize;  // entries less one
  ColorSpec ctTable[1];
};

struct Cursor {
  int16_t data[16];
  int16_t mask[16];
  Point hotSpot;
};

// A region: a small handle that carries a drawing-layer region and a copy of its bounding box.
struct MacRegion {
  int16_t rgnSize;  // always 16
  Rect rgnBBox;
  int16_t reserved;
  uint32_t gdiRegion;  // HRGN, owned by the handle
};

struct GrafPort {
  int16_t device;
  BitMap portBits;
  Rect portRect;
  uint32_t visRgn;   // slot: MacRegion handle
  uint32_t clipRgn;  // slot: MacRegion handle
  Pattern bkPat;
  Pattern fillPat;
  Point pnLoc;
  Point pnSize;  // v the height, h the width
  int16_t pnMode;
  Pattern pnPat;
  int16_t pnVis;
  int16_t txFont;
  uint8_t txFace;
  uint8_t filler;
  int16_t txMode;
  int16_t txSize;
  int32_t spExtra;
  int32_t fgColor;
  int32_t bkColor;
  int16_t colrBit;
  int16_t patStretch;
  uint32_t picSave;    // slot: handle
  uint32_t rgnSave;    // slot, or the recording context while a region is open
  uint32_t polySave;   // slot: handle
  uint32_t grafProcs;  // slot: QDProcs
};

struct CGrafPort {
  int16_t device;
  uint32_t portPixMap;  // slot: PixMap handle
  int16_t portVersion;
  uint32_t grafVars;  // slot: handle
  int16_t chExtra;
  int16_t pnLocHFrac;
  Rect portRect;
  uint32_t visRgn;    // slot: MacRegion handle
  uint32_t clipRgn;   // slot: MacRegion handle
  uint32_t bkPixPat;  // slot: PixPat handle
  RGBColor rgbFgColor;
  RGBColor rgbBkColor;
  Point pnLoc;
  Point pnSize;
  int16_t pnMode;
  uint32_t pnPixPat;    // slot: PixPat handle
  uint32_t fillPixPat;  // slot: PixPat handle
  int16_t pnVis;
  int16_t txFont;
  uint8_t txFace;
  uint8_t filler;
  int16_t txMode;
  int16_t txSize;
  int32_t spExtra;  // the memory context (HDC) of an offscreen world
  int32_t fgColor;
  int32_t bkColor;
  int16_t colrBit;
  int16_t patStretch;
  uint32_t picSave;
  uint32_t rgnSave;
  uint32_t polySave;
  uint32_t grafProcs;  // slot: CQDProcs
};

// Tables of bottleneck procedures; each slot holds a procedure id.
struct QDProcs {
  uint32_t textProc, lineProc, rectProc, rRectProc, ovalProc, arcProc, polyProc, rgnProc, bitsProc,
      commentProc, txMeasProc, getPicProc, putPicProc;
};
struct CQDProcs {
  uint32_t textProc, lineProc, rectProc, rRectProc, ovalProc, arcProc, polyProc, rgnProc, bitsProc,
      commentProc, txMeasProc, getPicProc, putPicProc, opcodeProc;
  uint32_t reserved[6];
};

// The QuickDraw globals, exported as _qd.
struct QDGlobals {
  uint8_t privates[76];
  int32_t randSeed;
  BitMap screenBits;
  Cursor arrow;
  Pattern dkGray;
  Pattern ltGray;
  Pattern gray;
  Pattern black;
  Pattern white;
  uint32_t thePort;  // slot: GrafPort
};

#pragma pack(pop)

static_assert(sizeof(RGBColor) == 6 && sizeof(Pattern) == 8);
static_assert(sizeof(BitMap) == 14 && offsetof(BitMap, rowBytes) == 4 &&
              offsetof(BitMap, bounds) == 6);
static_assert(sizeof(PixMap) == 50);
static_assert(offsetof(PixMap, rowBytes) == 4 && offsetof(PixMap, bounds) == 6 &&
              offsetof(PixMap, pmVersion) == 14 && offsetof(PixMap, packType) == 16 &&
              offsetof(PixMap, packSize) == 18 && offsetof(PixMap, hRes) == 22 &&
              offsetof(PixMap, vRes) == 26 && offsetof(PixMap, pixelType) == 30 &&
              offsetof(PixMap, pixelSize) == 32 && offsetof(PixMap, cmpCount) == 34 &&
              offsetof(PixMap, cmpSize) == 36 && offsetof(PixMap, planeBytes) == 38 &&
              offsetof(PixMap, pmTable) == 42 && offsetof(PixMap, pmReserved) == 46);
static_assert(sizeof(PixPat) == 28);
static_assert(offsetof(PixPat, patMap) == 2 && offsetof(PixPat, patData) == 6 &&
              offsetof(PixPat, patXData) == 10 && offsetof(PixPat, patXValid) == 14 &&
              offsetof(PixPat, patXMap) == 16 && offsetof(PixPat, pat1Data) == 20);
static_assert(sizeof(ColorSpec) == 8 && offsetof(ColorTable, ctTable) == 8);
static_assert(sizeof(Cursor) == 68);
static_assert(sizeof(MacRegion) == 16 && offsetof(MacRegion, rgnBBox) == 2 &&
              offsetof(MacRegion, gdiRegion) == 12);
static_assert(sizeof(GrafPort) == 108);
static_assert(offsetof(GrafPort, portBits) == 2 && offsetof(GrafPort, portRect) == 16 &&
              offsetof(GrafPort, visRgn) == 24 && offsetof(GrafPort, clipRgn) == 28 &&
              offsetof(GrafPort, bkPat) == 32 && offsetof(GrafPort, fillPat) == 40 &&
              offsetof(GrafPort, pnLoc) == 48 && offsetof(GrafPort, pnSize) == 52 &&
              offsetof(GrafPort, pnMode) == 56 && offsetof(GrafPort, pnPat) == 58 &&
              offsetof(GrafPort, pnVis) == 66 && offsetof(GrafPort, txFont) == 68 &&
              offsetof(GrafPort, txFace) == 70 && offsetof(GrafPort, txMode) == 72 &&
              offsetof(GrafPort, txSize) == 74 && offsetof(GrafPort, spExtra) == 76 &&
              offsetof(GrafPort, fgColor) == 80 && offsetof(GrafPort, bkColor) == 84 &&
              offsetof(GrafPort, colrBit) == 88 && offsetof(GrafPort, patStretch) == 90 &&
              offsetof(GrafPort, picSave) == 92 && offsetof(GrafPort, rgnSave) == 96 &&
              offsetof(GrafPort, polySave) == 100 && offsetof(GrafPort, grafProcs) == 104);
static_assert(sizeof(CGrafPort) == 108);
static_assert(offsetof(CGrafPort, portPixMap) == 2 && offsetof(CGrafPort, portVersion) == 6 &&
              offsetof(CGrafPort, grafVars) == 8 && offsetof(CGrafPort, chExtra) == 12 &&
              offsetof(CGrafPort, pnLocHFrac) == 14 && offsetof(CGrafPort, portRect) == 16 &&
              offsetof(CGrafPort, visRgn) == 24 && offsetof(CGrafPort, clipRgn) == 28 &&
              offsetof(CGrafPort, bkPixPat) == 32 && offsetof(CGrafPort, rgbFgColor) == 36 &&
              offsetof(CGrafPort, rgbBkColor) == 42 && offsetof(CGrafPort, pnLoc) == 48 &&
              offsetof(CGrafPort, pnSize) == 52 && offsetof(CGrafPort, pnMode) == 56 &&
              offsetof(CGrafPort, pnPixPat) == 58 && offsetof(CGrafPort, fillPixPat) == 62 &&
              offsetof(CGrafPort, pnVis) == 66 && offsetof(CGrafPort, txFont) == 68 &&
              offsetof(CGrafPort, spExtra) == 76 && offsetof(CGrafPort, grafProcs) == 104);
static_assert(sizeof(QDProcs) == 52 && sizeof(CQDProcs) == 80);
static_assert(sizeof(QDGlobals) == 206);
static_assert(offsetof(QDGlobals, randSeed) == 76 && offsetof(QDGlobals, screenBits) == 80 &&
              offsetof(QDGlobals, arrow) == 94 && offsetof(QDGlobals, dkGray) == 162 &&
              offsetof(QDGlobals, ltGray) == 170 && offsetof(QDGlobals, gray) == 178 &&
              offsetof(QDGlobals, black) == 186 && offsetof(QDGlobals, white) == 194 &&
              offsetof(QDGlobals, thePort) == 202);

using GrafPtr = GrafPort*;
using CGrafPtr = CGrafPort*;
using GWorldPtr = CGrafPort*;
using WindowPtr = GrafPort*;
using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;
using PixPatHandle = PixPat**;
using CTabHandle = ColorTable**;
using RgnHandle = MacRegion**;
using QDErr = int16_t;
using GWorldFlags = uint32_t;
// Graphics devices are not emulated: every device answer is null.
struct GDevice;
using GDHandle = GDevice**;

inline constexpr int16_t kPixMapFlag = int16_t(0x8000);
inline constexpr uint16_t kColorPortVersion = 0xC000;

// Transfer modes.
inline constexpr int16_t srcCopy = 0, srcOr = 1, srcXor = 2, srcBic = 3, notSrcCopy = 4,
                         notSrcOr = 5, notSrcXor = 6, notSrcBic = 7, patCopy = 8, patOr = 9,
                         patXor = 10, patBic = 11, notPatCopy = 12, notPatOr = 13, notPatXor = 14,
                         notPatBic = 15;

// Pixel formats an offscreen world can be asked for.
inline constexpr uint32_t k32BGRAPixelFormat = 0x42475241;  // 'BGRA'
inline constexpr uint32_t k32ABGRPixelFormat = 0x41424752;  // 'ABGR'

// The QuickDraw globals; pwml_InitGraf fills them.
PWML_API QDGlobals _qd;

// Makes the screen port on first use and fills _qd. thePortOut (may be null) is a port slot, such
// as the thePort field of the program's own QDGlobals copy; it gets the screen port.
PWML_API void pwml_InitGraf(void* thePortOut);

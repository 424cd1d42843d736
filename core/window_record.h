#pragma once
// The record that hangs on every port of a canvas or window, in a 584-byte relocatable handle.
// Handles and procedures are 32-bit slots (procedures as ids of the procedure table); the record
// is copied between windows as bytes, so every field stays where it is.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

inline constexpr uint32_t kWindowChangedFlag = 0x1;
inline constexpr uint32_t kWindowCreateRulerFlags = 0x18;
inline constexpr uint32_t kNoMarginFlag = 0x40;
inline constexpr uint32_t kWindowFeedbackFlag = 0x400000;
// Drawing kinds of layouts and backgrounds.
inline constexpr uint32_t kWindowBackgroundKind = 0x200;
inline constexpr uint32_t kWindowLayoutKind = 0x2000;
inline constexpr uint32_t kWindowNotLayoutDocs = 0x80000;  // the blank layout: never the layout document's
inline constexpr uint32_t kWindowCommonBackground = 0x100000;
inline constexpr uint32_t kWindowBlankBackground = 0x200000;
// The layout-id record of a layout template: eight 16-bit words, the page id in the last.
inline constexpr int32_t kLayoutIdRecordSize = 16;
inline constexpr int32_t kLayoutIdRecordPageWord = 7;
// A page whose window closed keeps this in place of its record handle.
inline constexpr uint32_t kClosedWindowRecord = 0x50FF8001u;
// The current tool's codes of the text tool: the engine's own, and the one the tool palette's
// text tool hands the canvas. Both are the text tool to a click: over a text it edits that text.
inline constexpr int16_t kTextToolCode = 34;
inline constexpr int16_t kPaletteTextToolCode = 77;
inline constexpr bool IsTextToolCode(int16_t tool) { return tool == kTextToolCode || tool == kPaletteTextToolCode; }

#pragma pack(push, 1)
struct WindowRecord {
  uint32_t windowProc;         // 0: procedure id of the window's message procedure
  uint32_t flags;              // 4
  Rect bounds;                 // 8: the window's bounds from its description
  Rect contentRect;            // 16: content area in port pixels (the update clip)
  Point paletteSize;           // 24: tool palette area left of and above the content
  Point subViewSize;           // 28: ruler area, added to paletteSize
  int16_t anyClick;            // 32: every mouse-down counts as a user interruption
  int16_t notifyValue;         // 34: last value of NotifyWindow
  int16_t activateFlag;        // 36: activation also sends message 14
  int16_t windowStyle;         // 38
  LPoint scrollOrigin;         // 40
  int32_t pageHeight;          // 48
  int32_t pageWidth;           // 52
  int16_t pagesDown;           // 56
  int16_t pagesAcross;         // 58
  int32_t pageCounts;          // 60: across in the high word, down in the low word
  int16_t zoomNumerator;       // 64
  int16_t zoomDenominator;     // 66
  int16_t zoomChanged;         // 68
  int16_t reserved70;          // 70
  int32_t readCleared;         // 72: cleared when a document was read
  int32_t pageSize;            // 76: 5120 at creation
  uint32_t toolTracking;       // 80: ToolTrackingRecord handle
  int16_t currentTool;         // 84
  int16_t reserved86;          // 86
  uint32_t selectionRecord;    // 88
  uint32_t objectList;         // 92
  uint32_t printRecord;        // 96
  uint32_t textRecord;         // 100
  uint8_t displayUnit;         // 104: 0 inches, 1 centimetres (the metric flag), ...
  uint8_t reserved105[3];      // 105
  int32_t gridStepH;           // 108
  int32_t gridStepV;           // 112
  int32_t reserved116;         // 116
  double gridStepHF;           // 120
  uint8_t reserved128[8];      // 128
  double gridStepVF;           // 136
  uint8_t reserved144[8];      // 144
  uint8_t gridSettings[40];    // 152: grid and ruler settings copied from page to page
  int32_t documentHeight;      // 192
  int32_t documentWidth;       // 196
  Rect margins;                // 200
  Rect subViewRect;            // 208
  int16_t pendingUpdateSet;    // 216
  int16_t mapRectsOn;          // 218
  LRect pendingUpdate;         // 220
  LRect mapDisplayRect;        // 236
  LRect mapPageRect;           // 252
  uint32_t palette;            // 268: the window's palette (8-bit screens)
  int16_t maxScrollBar[2];     // 272: vertical and horizontal scroll bar maxima
  uint32_t layoutIdRecord;     // 276: a layout template's eight-word layout-id record (handle)
  uint8_t reserved280[248];    // 280
  int16_t reserved528;         // 528: -1 at creation
  int16_t pageId;              // 530: -1 at creation
  int16_t targetObject;        // 532
  int32_t cutShortTicks;       // 534: tick count at which drawing was last cut short, 0 never
  uint8_t reserved538[2];      // 538
  int32_t savedZoom;           // 540
  uint8_t reserved544[4];      // 544
  uint32_t word548;            // 548: copied from the current canvas where GDI+ is reported
  uint32_t docRecord;          // 552
  int16_t updating;            // 556
  uint8_t reserved558[2];      // 558
  uint32_t canvasRecord;       // 560: canvas record whose palette record holds the 8-bit colours
  uint8_t reserved564[10];     // 564
  int16_t resolution;          // 574: dots per inch of page coordinates, 0 meaning 72
  int16_t resolutionV;         // 576: the vertical one, set with it
  uint8_t reserved578[2];      // 578
  uint32_t currentDC;          // 580: device context of the drawing in progress
};
#pragma pack(pop)

static_assert(sizeof(WindowRecord) == 584);
static_assert(offsetof(WindowRecord, flags) == 4 && offsetof(WindowRecord, contentRect) == 16 &&
              offsetof(WindowRecord, paletteSize) == 24 && offsetof(WindowRecord, scrollOrigin) == 40 &&
              offsetof(WindowRecord, pageHeight) == 48 && offsetof(WindowRecord, pagesDown) == 56 &&
              offsetof(WindowRecord, zoomNumerator) == 64 && offsetof(WindowRecord, readCleared) == 72 &&
              offsetof(WindowRecord, pageSize) == 76 && offsetof(WindowRecord, currentTool) == 84 &&
              offsetof(WindowRecord, selectionRecord) == 88 && offsetof(WindowRecord, objectList) == 92 &&
              offsetof(WindowRecord, printRecord) == 96 && offsetof(WindowRecord, displayUnit) == 104 &&
              offsetof(WindowRecord, gridStepH) == 108 && offsetof(WindowRecord, gridStepHF) == 120 &&
              offsetof(WindowRecord, gridStepVF) == 136 && offsetof(WindowRecord, gridSettings) == 152 &&
              offsetof(WindowRecord, reserved528) == 528 && offsetof(WindowRecord, pageId) == 530 &&
              offsetof(WindowRecord, targetObject) == 532 &&
              offsetof(WindowRecord, maxScrollBar) == 272 && offsetof(WindowRecord, layoutIdRecord) == 276 && offsetof(WindowRecord, cutShortTicks) == 534 &&
              offsetof(WindowRecord, word548) == 548 && offsetof(WindowRecord, savedZoom) == 540 &&
              offsetof(WindowRecord, docRecord) == 552 && offsetof(WindowRecord, updating) == 556 &&
              offsetof(WindowRecord, resolution) == 574 &&
              offsetof(WindowRecord, resolutionV) == 576 && offsetof(WindowRecord, currentDC) == 580);

inline WindowRecord* WindowRecordOf(Handle h) {
  return h && *h ? reinterpret_cast<WindowRecord*>(*h) : nullptr;
}

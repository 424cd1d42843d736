#pragma once
// Services of objects that carry text: a port's text settings from a text style, the numbering
// of a page's text and bulleted-text objects, measuring a string with the platform fonts for the
// chart builders, and the geometry of free-transformed text boxes (flag 0x40: rotated or
// skewed as a parallelogram): their outline, corners, skew test and drawing transform.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;
struct TextStyle;

// Record flags of text objects.
inline constexpr uint32_t kObjTextFlag2 = 0x2;
inline constexpr uint32_t kObjFreeTransform = 0x40;
// A text object made from a layout title keeps this in record bytes 52-55.
inline constexpr int32_t kLayoutTitleMark = 100;
inline constexpr int32_t kLayoutTitleMarkOffset = 52;
// Chart objects with this part count in the text numbering.
inline constexpr int16_t kNumberedChartPart = 31;

#pragma pack(push, 1)
// The geometry of one free-transformed text box, worked out by the chart engine's text box
// routines; a local of its callers.
struct TextTransformRecord {
  LPoint boundsTopLeft;        // 0
  LPoint boundsBottomRight;    // 8
  LPoint geometryTopLeft;      // 16
  LPoint geometryBottomRight;  // 24
  LPoint origin;               // 32
  int16_t flag2;               // 40: the record's flag 0x2
  int32_t textWidth;           // 42: page units, from a text layout
  int32_t textHeight;          // 46
  int32_t textThird;           // 50: carried, not used here
  int32_t pixelWidth;          // 54: pixels + 1
  int32_t pixelHeight;         // 58
  LPoint corners[4];           // 62: top-left, top-right, bottom-right, bottom-left
  int32_t a, b, c, d;          // 94: 2 x 2 transform (a, b; c, d), 1/256 units
  LPoint offset;               // 110
  uint32_t record;             // 118: slot of the object's record
  uint8_t placement[24];       // 122: the placement block given to GetTextBoxCorners
  int16_t placementWord;       // 146
  uint16_t rotation;           // 148: the object's rotation code
  uint8_t reserved150[210];    // 150
};
#pragma pack(pop)
static_assert(sizeof(TextTransformRecord) == 360);
static_assert(offsetof(TextTransformRecord, flag2) == 40 && offsetof(TextTransformRecord, corners) == 62 &&
              offsetof(TextTransformRecord, a) == 94 && offsetof(TextTransformRecord, record) == 118);

// The font of MeasureStringGdip: a font number and a size in points.
struct MeasureFont {
  int16_t font;
  int8_t size;
};

// What FillTextPlacement copies out of a 24-byte placement block: its first five 32-bit fields.
struct TextPlacementContext {
  int32_t fields[5] = {};
  const uint8_t* placement = nullptr;  // the block, remembered
};

void SetPortTextStyle(const TextStyle* style);
// font = low 16 bits of packed[0], size = its third byte scaled by the window's zoom (at least
// 2, unchanged at 1:1), face = its top byte, colour index = the second byte of packed[1].
void SetPortTextFromPacked(GrafPtr port, const uint32_t packed[2]);

// Numbers the page's text (34, 121) and bulleted-text (49, 122) objects back to front: chartId
// the ordinal, chartPart the sequence in its family; locked ones negated. 1.
int16_t RenumberTextObjects(GrafPtr port, Handle list);

// Width and height in page units (the string's box + 1 pixel, times 256) through the out
// arguments; the answer is the font's descent in points, rounded, plus 1.
int16_t MeasureStringGdip(const char16_t* text, const MeasureFont* request, int32_t* width,
                          int32_t* height);

int16_t FillTextTransformRecord(GrafPtr port, const ObjectRecord* record, TextTransformRecord* t,
                                Handle layout);
void ScaleLPointForOutput(LPoint* point);
// A new polygon: the closed 5-point outline of the text box in local pixels (nil when memory
// fails).
Handle TextObjectOutline(GrafPtr port, const ObjectRecord* record);
// A new 40-byte handle: four corners and the first again (nil when memory fails).
Handle GetTextBoxCorners(const ObjectRecord* record, const uint8_t placement[24], int16_t word);
uint8_t IsTextTransformUnskewed(GrafPtr port, const ObjectRecord* record, Handle layout);
void SetTextTransform(pwgdiplus::Graphics* graphics, GrafPtr port, const ObjectRecord* record,
                      Handle layout);
void FillTextPlacement(TextPlacementContext* context, const uint8_t placement[24]);

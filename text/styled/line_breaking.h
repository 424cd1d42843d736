#pragma once
// Where a line of styled text ends: per-character widths of the current run's width table, the
// word break of single-byte text, the character break of double-byte text, tab stops and the
// height of the line. Also the block measurer of chart text.
#include <cstdint>

#include "core/page_point_rect.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

// One measured character of the line: its width (after AccumulatePositions its right edge from
// the line start), ascent, ascent plus descent, and room below the line.
struct MeasuredChar {
  int32_t width;
  int32_t ascent;
  int32_t descent;
  int32_t extra;
};
static_assert(sizeof(MeasuredChar) == 16);
inline constexpr int32_t kMeasuredHeaderBytes = 8;

inline constexpr int32_t kDefaultTabInterval = 9216;  // half an inch
// The block measurer's wrap width when none is given: 23040 points.
inline constexpr int32_t kNoWrapWidth = 0x5A0000;

// Break classes of a byte: 2 tab, 1 return, space and hyphen, 0 any other.
int32_t BreakClass(uint8_t byte);

// The measured characters of the current line (count in the header) and their start offset.
MeasuredChar* MeasuredChars(StyledTextContext* context);
int32_t MeasuredStart(const StyledTextContext* context);
int32_t MeasuredCount(const StyledTextContext* context);

// The run's width of a byte in page units; asDoubleByte gives twice the width of byte 129.
int32_t CharWidth(const StyledTextContext* context, uint8_t byte, bool asDoubleByte);
// The width of wide text drawn in the port's current font, in the run's page units: characters
// that font lacks count as wide as the face that draws them instead. -1 without a device context.
int32_t DrawnCharWidth(StyledTextContext* context, const char16_t* text, int32_t count);
// The width of the double-byte character at bytes, measured on the port's device context.
int32_t DoubleByteWidth(StyledTextContext* context, const uint8_t* bytes);
// value plus the extra leading a double-byte system gives the current run's font when it has no
// leading of its own.
int32_t DBCSExtraLeading(const StyledTextContext* context, int32_t value);
// The extra leading of a font of the given ascent + descent in pixels.
int32_t ExtraLeadingForHeight(int32_t pixels);

int32_t FindLineEnd(StyledTextContext* context, int32_t start, int32_t* runIndex, int32_t maxWidth);
int32_t MeasureLine(StyledTextContext* context, int32_t start, int32_t* runIndex, int32_t maxWidth);
int32_t WordBreak(StyledTextContext* context);
int32_t DBCSBreak(StyledTextContext* context, int32_t start, int32_t runIndex);
int32_t TabLayout(StyledTextContext* context, int32_t end, int32_t maxWidth);
void AccumulatePositions(StyledTextContext* context, int32_t end);
void LineMetrics(StyledTextContext* context, int32_t end);

int32_t SegmentLength(const uint8_t* bytes, int32_t pos, int32_t end);
int32_t SumWidths(StyledTextContext* context, int32_t index, int32_t count);
// Bytes before the first byte of the locale's decimal string, or count.
int32_t DecimalOffset(const uint8_t* bytes, int32_t count);

// A chart label to measure: wide text, its runs (starts in characters of the text) and the
// wrap width (0 or less: none); width and height are written.
struct TextBlock {
  const char16_t* text = nullptr;
  int32_t length = 0;
  const StyleRun* runs = nullptr;
  int32_t runCount = 0;
  int32_t wrapWidth = 0;
  int32_t width = 0;
  int32_t height = 0;
};
void MeasureTextBlock(GrafPtr port, TextBlock* block);

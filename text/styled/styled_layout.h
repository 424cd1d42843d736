#pragma once
// Layout of a styled text into its lines, and the geometric questions of editing and drawing:
// where a line starts, where an offset lies, which offset lies under a point, which lines are
// visible, how tall the text is. Coordinates are page units.
#include <cstdint>

#include "core/page_point_rect.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

// The resolution of the port's window, 72 without one.
int32_t PortResolution(GrafPtr port);
// The run's font metrics into the context: widths, ascent and height in points.
void LoadRunMetrics(StyledTextContext* context);
// What a context's output hook is: told of each run made current while text is written out.
using StyledOutputHook = void (*)(StyledTextContext* context, int32_t runIndex);
// Makes run n of the record current (first telling the output hook); 0 when it already was,
// else 1.
int32_t SelectRunFont(StyledTextContext* context, int32_t n);
// Makes a run current that is not one of the record's (the block measurer's runs).
void SelectStyleRun(StyledTextContext* context, const StyleRun& run);

// Lays out the whole text of the record held in the context.
void LayoutStyledText(StyledTextContext* context);
// Level mode: the paragraph's spacing applied to the context's line.
void ApplyParagraphSpacing(StyledTextContext* context, int32_t paragraphStart, int32_t formatIndex,
                           int32_t lineEnd);
// The visible byte count of the line once tabs, returns and spaces at its end are taken off;
// the visible width is stored.
int32_t TrimTrailingBlanks(StyledTextContext* context, int32_t lineStart, int32_t visibleCount);
// The left of the current line's first character; when not positioning the justification extra
// goes to the port too.
int32_t LineStartX(StyledTextContext* context, bool positioning);
void DistributeJustifySpace(StyledTextContext* context);

LRect LineRectOfIndex(Handle record, int32_t n);
int32_t FindVisibleLines(StyledTextContext* context, const LRect& rect);
int32_t VisibleLinesOfPort(StyledTextContext* context);
int32_t SetVisibleLRect(StyledTextContext* context, const LRect& rect);

// Where an offset or a point lies: the line's rectangle (for an offset, narrowed to the
// character: left and right its edges), the line index and the offset (within the line for
// OffsetToLPoint, in the text for LPointToOffset).
struct TextPosition {
  LRect rect{};
  int32_t line = 0;
  int32_t offset = 0;
};
void OffsetToLPoint(StyledTextContext* context, int32_t offset, TextPosition* result);
int32_t LPointToOffset(StyledTextContext* context, int32_t h, int32_t v, TextPosition* result);
bool HitTaggedRun(Handle record, LPoint point, int32_t* runIndex);
// The word around the offset: [*start, *end).
void WordBoundsAt(StyledTextContext* context, int32_t offset, int32_t* start, int32_t* end);
int32_t CountByteInRange(StyledTextContext* context, int32_t start, int32_t count, uint8_t value);
int32_t SegmentToTab(StyledTextContext* context, int32_t start, int32_t count);

int32_t GetStyledTextHeight(Handle record);

// The line's tallest run for the core's line-height question; installed at start-up.
void InstallStyledTextServices();

// The indents and spacing of paragraph entry formatIndex in level mode, read from the level
// records after the format header; false when the table holds none.
struct ParagraphLevelFormat {
  int32_t leftIndent = 0;
  int32_t firstIndent = 0;
  int16_t lineSpacing = 100;
  int16_t spaceBefore = 0;
  int16_t spaceAfter = 0;
};
bool ParagraphLevelOf(const StyledTextRecord& record, int32_t formatIndex, ParagraphLevelFormat* out);
int32_t ParagraphCountOf(const StyledTextRecord& record);

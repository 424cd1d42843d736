#pragma once
// Chart labels (chart text objects) as PostScript: the filled frame, then the lines run by run
// through the text codes inside a transformed context, or as glyph outlines for text that no
// PostScript font can show. The line walk is shared with the PDF labels.
#include <cstdint>

#include "objects/kinds/ps_element.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct ObjectRecord;
struct TextStyle;

namespace pwoutput {

inline constexpr int16_t kLabelCentred = 2;
inline constexpr int16_t kLabelRight = 4;
// While set in the record's flags the line heights are left as they are.
inline constexpr uint32_t kLabelKeepLineHeight = 0x08000000;
// Bytes of UTF-8 that one show takes (the element's text holds one more, the zero).
inline constexpr int32_t kLabelShowBytes = kPSElementTextSize - 1;

// The walk over the lines and runs of a measured label. The pointers are into the locked text
// record; all lengths in LPoint units (24.8 points) unless said.
struct LabelLayout {
  int16_t lineCount = 0;
  int32_t spacing = 0;  // the record's leading
  int32_t ascent = 0;   // the font's ascent, LPoint units; 0 when unknown
  int32_t scriptAscent = 0;  // the ascent of the superscripts' and subscripts' smaller font
  int32_t lineStep = 0;  // from a line to the next as the window steps them; 0 when unknown
  int32_t fullSize = 0;  // points: the size the window draws the label at; 0 when unknown
  int32_t width = 0;    // the text's width
  int32_t left = 0;     // where lines start
  int16_t alignment = 0;
  int32_t total = 0;  // the height of the lines done
  bool keepLineHeight = false;
  // the current line
  int16_t line = 0;
  int16_t runIndex = 0;
  const uint8_t* runText = nullptr;  // UTF-16LE
  int16_t runLength = 0;
  uint8_t runKind = 0;
  int32_t lineHeight = 0;
  int32_t lineTop = 0;
  // the record
  const uint8_t* runs = nullptr;
  int32_t runCount = 0;
  const uint8_t* text = nullptr;
  int32_t textLength = 0;  // characters
  int32_t run = -1;        // the table index of the run PSNextRun gave
};

// Cleared, then filled from the locked text record at header (its run table's size read as 16
// bits), at line 0 with no run.
void InitLabelLayout(LabelLayout* layout, const void* header, int32_t headerBytes);
void PSLineHeight(LabelLayout* layout);
// The ascent, in LPoint units, of the style's font at size points as the window draws it; 0 when
// the font cannot be made.
int32_t LabelFontAscent(const TextStyle& style, double size);
// The window's step from one line of the label's text to the next at size points, before
// superscripts and subscripts add to it: the font's cell ascent, or 1.1 of the size for a family
// it draws as outlines. LPoint units.
int32_t LabelLineStep(const TextStyle& style, int32_t size);
// The ascents and the line step of the label's font at its full size.
void SetLabelFontMetrics(LabelLayout* layout, const TextStyle& style, int32_t size);
// How far a run's baseline lies below the line's (negative: above), where the window draws it.
// LPoint units.
int32_t LabelRunShift(const LabelLayout* layout, uint8_t runKind);
// The top of a line of the label drawn as outlines, in points from the label's top, as the window
// places it: lines 1.1 of the size apart (the full size when the layout knows it), 6 points more
// for each superscript or subscript before.
double LabelOutlineLineTop(const LabelLayout* layout, int16_t line, double size);
// The percentage of the size that superscripts and subscripts take.
int32_t LabelScriptSizePercent();
int32_t PSLineIndent(const LabelLayout* layout);
int32_t PSRunAdvance(const LabelLayout* layout);
int32_t PSLineWidth(const LabelLayout* layout);
bool PSNextRun(LabelLayout* layout);

// 1 when written (or nothing to write: no frame, a paint of none).
int16_t PSWriteLabelRect(GrafPtr port, const ObjectRecord* record);
void PSWriteLabelLines(LabelLayout* layout, const void* header, PSElement* element);
// The answer of a chart text to the PostScript message; data is its ElementData. 1 for a hidden
// label, else 0.
int16_t PSWriteChartLabel(GrafPtr port, void* data);

// Hands the chart text objects their PostScript writer; at start-up.
void InstallChartLabelPostScript();

}  // namespace pwoutput

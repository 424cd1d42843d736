#pragma once
// Styled text objects as PostScript and PDF: the object's box through the rectangle procedure,
// then its text line by line and run by run, each run one positioned show of the operator
// procedure with its font and colour sent only when they change. Old-style text is not written
// into a PDF; the user is told once per object.
#include <cstdint>
#include <string>
#include <vector>

#include "core/page_point_rect.h"
#include "objects/kinds/ps_element.h"
#include "objects/object_procs.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

namespace pwoutput {

// Set while an EPS file is written: the text goes inside its object's transform and clip.
extern int16_t gPSExportingEPS;

// The walk over one open text: copies of its bytes, line table, runs and format, the line and
// run being written, and what measuring left.
struct PSTextContext {
  StyledTextRecord record{};
  std::string text;
  std::vector<StyledLine> lines;
  std::vector<StyleRun> runs;
  TextFormatHeader format{};
  StyleRun run{};      // the run whose style is current
  int32_t line = 0;    // index of the line being written
  int32_t lineTop = 0;
  int32_t runWidth = 0;     // of the last run measured
  int32_t blankExtra = 0;   // justification space after each blank of the line
  GrafPtr port = nullptr;
  int16_t (*send)(int16_t code, PSElement* element) = nullptr;
  uint32_t pdfPage = 0;  // the PDF page's context id when the text goes into a PDF
};

// The turned text box: the origin corner, the ends of the two axes and their lengths.
struct PSTextBoundsRecord {
  LPoint p1{}, p2{}, p3{};
  int32_t e1 = 0, e2 = 0;
  LRect rect{};
};

// 0 after writing; 1 when the object is skipped.
int16_t EmitStyledText(GrafPtr port, ElementData* data, int16_t message);
// The output routine of the text objects' messages 59 and 127.
int16_t StyledTextOutputRoutine(int16_t message, GrafPtr port, void* data);
// Gives the text objects' messages 59 and 127 this routine; at start-up.
void InstallStyledTextOutput();
// The text of an open record (not rich) through the element, as EmitStyledText writes it.
// With send, the text's operators go to it instead of the operator procedure.
// pdfPage: the PDF page the paragraphs' bullets go to (0 for PostScript).
void EmitStyledTextRecord(GrafPtr port, Handle record, PSElement* element,
                          int16_t (*send)(int16_t, PSElement*) = nullptr, uint32_t pdfPage = 0);

void EmitTextLine(PSElement* element, PSTextContext* context, int16_t* runIndex);
int16_t LayoutTextRun(PSElement* element, PSTextContext* context, int32_t y, int32_t x, int16_t runStart,
                      int16_t length);
int16_t MeasureTextRun(PSTextContext* context, PSElement* element, const int32_t* position, int16_t length);
int16_t SetRunFont(PSElement* element, PSTextContext* context);
int16_t SetRunColour(PSElement* element, PSTextContext* context, uint8_t colourIndex);
void GetTextBounds(const ObjectRecord* object, PSTextBoundsRecord* bounds, PSElement* element);

// The force flag: the next font and colour go out even when unchanged.
void ForceNextTextStyle();

}  // namespace pwoutput

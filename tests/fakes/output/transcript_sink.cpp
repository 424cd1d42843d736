/*
 * Writes each output call as a line of text and answers with a status or a paint mode, so that
 * shape code runs without producing real PostScript or PDF. The PostScript and PDF sides share
 * PaintCodeOf, which reduces an object's attributes to one of four painting codes; the PDF side
 * then maps that code to its own mode. Values set by a test take precedence over the derived ones.
 * All calls append to the same vector, so the transcript also shows how the two sides interleave.
 */
#include "tests/fakes/output/transcript_sink.h"

#include <cstring>

#include "objects/object_attributes.h"
#include "objects/object_list.h"

namespace pwfake {

namespace {
std::string Pt(LPoint p) { return "(" + std::to_string(p.v) + ", " + std::to_string(p.h) + ")"; }
}  // namespace

int16_t PaintCodeOf(const uint8_t attributes[32], bool withFill) {
  ObjectAttributes a;
  // Copied into a typed struct rather than cast, since the byte array need not be aligned for it;
  // the struct must fit in the 32 bytes.
  std::memcpy(&a, attributes, sizeof a);
  // The top bit of fillMode is masked off: with fillPattern 1, a fillMode of 0x80 gives no fill,
  // while 0x81 leaves 1 and does.
  const bool fill = withFill && (a.fillPattern != 1 || (a.fillMode & 0x7F) != 0);
  const bool stroke = a.linePattern != 1 && a.lineWidth != 0;
  if (fill && stroke) return kPSFillStroke;
  if (fill) return kPSFill;
  if (stroke) return kPSStroke;
  return kPSNewPath;
}

void TranscriptSink::InitPSElement(PSElement*) { lines.push_back("InitPSElement"); }
void TranscriptSink::PSEmit(const char* text) { lines.push_back(std::string("PSEmit ") + text); }
void TranscriptSink::PSEmitComment(const char* text) { lines.push_back(std::string("PSEmitComment ") + text); }

int16_t TranscriptSink::PSBeginShape(PSElement* element, int16_t withFill) {
  // Any answer of 0 or more set by the test replaces the derived code, and withFill then has no
  // effect.
  const int16_t code = beginShapeAnswer >= 0 ? beginShapeAnswer : PaintCodeOf(element->attributes, withFill != 0);
  lines.push_back("PSBeginShape " + std::to_string(code));
  return code;
}

int16_t TranscriptSink::PSOperatorProc(int16_t operation, PSElement* e) {
  std::string line = "PSOperatorProc " + std::to_string(operation);
  // Only the points an operation uses are written; for other operations the line ends at the
  // number, so stale points in the element can't upset a comparison.
  if (operation == kPSMoveTo || operation == kPSLineTo) line += " " + Pt(e->point1);
  if (operation == kPSCurveTo) line += " " + Pt(e->point1) + " " + Pt(e->point2) + " " + Pt(e->point3);
  lines.push_back(line);
  return 1;
}

void TranscriptSink::EmitArcCurves(PSElement*, const LRect* box, int32_t start, int32_t sweep) {
  lines.push_back("EmitArcCurves (" + std::to_string(box->top) + ", " + std::to_string(box->left) + ", " +
                  std::to_string(box->bottom) + ", " + std::to_string(box->right) + ") " +
                  std::to_string(start) + " " + std::to_string(sweep));
}

int16_t TranscriptSink::PdfSetGraphicsState(uint32_t, const ObjectRecord* object, int16_t* mode) {
  int16_t m = pdfMode;
  if (m < 0) {
    // Fill is always allowed here, as this call has no withFill argument to rule it out.
    const int16_t code = PaintCodeOf(object->attributes, true);
    m = code == kPSFillStroke ? kPdfPaintFillStroke
        : code == kPSFill     ? kPdfPaintFill
        : code == kPSStroke   ? kPdfPaintStroke
                              : kPdfPaintNone;
  }
  *mode = m;
  lines.push_back("PdfSetGraphicsState " + std::to_string(m));
  // The mode is stored and the line written even when a test sets a failing status.
  return pdfStatus;
}

void TranscriptSink::PdfEmitComment(uint32_t, const char* text) {
  lines.push_back(std::string("PdfEmitComment ") + text);
}

int16_t TranscriptSink::PdfGraphicsPaint(uint32_t, const pwgdiplus::GraphicsPath* path, int16_t mode,
                                         int16_t close) {
  pwgdiplus::RectF b;
  if (path) path->GetBounds(&b);
  char box[96];
  // Left, top, width and height rounded to whole units, unlike EmitArcCurves, which writes top,
  // left, bottom and right. Without a path the text is built but not used.
  std::snprintf(box, sizeof box, " [%.0f %.0f %.0f %.0f]", b.X, b.Y, b.Width, b.Height);
  lines.push_back("PdfGraphicsPaint " + std::to_string(mode) + (close ? " closed" : " open") +
                  (path ? box : " no path"));
  return paintStatus;
}

int16_t TranscriptSink::PdfSaveState(uint32_t) {
  lines.push_back("PdfSaveState");
  return 0;
}
int16_t TranscriptSink::PdfRestoreState(uint32_t) {
  lines.push_back("PdfRestoreState");
  return 0;
}
int16_t TranscriptSink::PdfClip(uint32_t) {
  lines.push_back("PdfClip");
  return 0;
}

int16_t TranscriptSink::PdfConcat(uint32_t, const float* m) {
  char text[160];
  std::snprintf(text, sizeof text, "PdfConcat [%.3f %.3f %.3f %.3f %.3f %.3f]", m[0], m[1], m[2], m[3], m[4], m[5]);
  lines.push_back(text);
  return 0;
}

std::string TranscriptSink::Joined() const {
  std::string s;
  // Every line ends in a newline, the last one too; an empty transcript gives an empty string.
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace pwfake

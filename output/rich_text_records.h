#pragma once
// Rich text to PostScript and PDF: while an EPS or PDF export runs, the RTF renderer hands its
// display list here item by item; fonts and the text colour are kept, and each text run and
// underline bar is written as PostScript text or PDF text (glyph outlines where no font serves).
#include <QImage>
#include <cstdint>
#include <vector>

#include "objects/kinds/ps_element.h"
#include "objects/object_procs.h"
#include "platform/richedit/rtf_render.h"
#include "text/rtf/gdiplus_rtf_renderer.h"


namespace pwoutput {

struct RichTextFontEntry {
  uint32_t index = 0;
  void* pdfFont = nullptr;  // HPDF_Font; none without a TrueType file
  LOGFONTW font{};
};

// A PDF underline, drawn after the text object's text.
struct RichTextUnderline {
  float x1 = 0, x2 = 0, y = 0, width = 0, red = 0, green = 0, blue = 0;
};

// A picture of the text, drawn on the PDF page after the text object: the list's pixels at the
// text's origin, in points.
struct RichTextImage {
  QImage image;
  float x = 0, y = 0, width = 0, height = 0;
};

struct RichTextPlayContext {
  std::vector<RichTextFontEntry> fonts;
  int current = -1;      // the font table's selected entry
  float lastWidth = 0;   // of the last run, in list units
  PSElement* record = nullptr;
  bool pdf = false;
  void* pdfDoc = nullptr;   // HPDF_Doc
  void* pdfPage = nullptr;  // HPDF_Page
  bool pdfFontMissing = false;
  float originX = 0, originY = 0;  // the text's top left on the page, in points (the PDF outline road)
  // The last run's extent on the PostScript road, in 24.8 points.
  int32_t extentTop = 0, extentLeft = 0, extentBottom = 0, extentRight = 0;
  std::vector<RichTextUnderline> underlines;
  std::vector<RichTextImage> images;
};

// The play's pictures onto the page, their top left at (x, y) points of the page's top-down space;
// outside a text object. Each is an image XObject, with a soft mask where it has transparency.
void DrawRichTextImages(void* pdfDoc, void* pdfPage, const RichTextPlayContext& play, double x, double y);
// A picture of the text as PostScript: its pixels over white as the procedure set's colour image,
// at (x, y) points, width by height, inside a save and restore of its own.
void WriteRichTextImagePS(const QImage& image, double x, double y, double width, double height);

// The play the records go to; null: none. Answers the one before.
RichTextPlayContext* SetRichTextPlay(RichTextPlayContext* play);
// The PDF text colour, kept from one play to the next.
const float* RichTextPdfColour();
// Where a run's glyphs start: (left - 4, bottom - (bottom - top) * 0.18).
void RichTextRunStart(const RECT& bounds, float* x, float* y);
// The screen road's run continuation: the x a run at (x, y) of the width is drawn at, so that
// runs of one line do not overlap; a line at least twice as far down starts afresh.
float RichTextContinueRun(float x, float y, float width);
void ResetRichTextRuns();
// The callback of the renderer's output route: always true. Without an export flag the runs
// and bars are drawn on the play's graphics (the screen road).
bool RichTextRecordProc(const pwrichedit::RenderItem& item, RTFPlayData* data);
// The text object's rich text written through the renderer: PostScript while the EPS export runs,
// PDF text on the job's page while the PDF export runs; record is the open styled text. 0.
int16_t RichTextWritePS(GrafPtr port, ElementData* data, PSElement* element, Handle record);
int16_t RichTextWritePDF(GrafPtr port, ElementData* data, PSElement* element, Handle record);
// While it lives, the font pass of rich texts has a scratch graphics to lay them out on, so that
// their fonts are registered with the others (none is drawn).
class RichTextFontPassScope {
 public:
  RichTextFontPassScope();
  ~RichTextFontPassScope();
  RichTextFontPassScope(const RichTextFontPassScope&) = delete;
  RichTextFontPassScope& operator=(const RichTextFontPassScope&) = delete;

 private:
  struct Scratch;
  Scratch* scratch_ = nullptr;
};
// Installs the route on the renderer.
void InstallRichTextOutput();

}  // namespace pwoutput

#include "output/rich_text_records.h"

#include <hpdf.h>

#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/pwmessages.h"
#include "core/screen_dpi.h"
#include "core/utilities.h"
#include "draw/glyph_outline_font.h"
#include "draw/pen_colour.h"
#include "objects/object_attributes.h"
#include "output/export_flags.h"
#include "output/pdf_fonts.h"
#include "output/pdf_painter.h"
#include "platform/fonts/fonts.h"
#include "output/ps_driver.h"
#include "output/ps_embedded_fonts.h"
#include "output/ps_operator.h"
#include "model/current_graphics.h"
#include "objects/object_list.h"
#include "text/fonts/font_table.h"
#include "text/rtf/rich_text_object.h"
#include "text/styled/styled_text.h"
#include "text/styled/text_element.h"

namespace pwoutput {
namespace {

// Where a run's glyphs start, left of its bounds.
constexpr LONG kScreenRunShift = 4;

RichTextPlayContext* gPlay = nullptr;
float gPdfColour[3] = {0, 0, 0};
// The screen road: where the last run of a line ended and began; zeroed before each play.
float gNextX = 0, gLastX = 0, gLastY = 0;
COLORREF gScreenColour = 0;  // the text brush, black at each play

int16_t Operator(int16_t code, PSElement* e) { return gPSOperatorProc ? gPSOperatorProc(code, e) : PSOperatorProc(code, e); }

TextStyle StyleOf(const PSElement* e) {
  TextStyle s{};
  std::memcpy(&s, e->textStyle, sizeof s);
  return s;
}
void StoreStyle(PSElement* e, const TextStyle& s) { std::memcpy(e->textStyle, &s, sizeof s); }

int32_t To24_8(double points) { return int32_t(points * 256.0); }

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

bool NeedsOutlines(const std::u16string& text) {
  for (const char16_t c : text)
    if (c > 255) return true;
  return false;
}

float RunWidth(const pwrichedit::RenderItem& item) {
  double w = 0;
  for (const INT d : item.dx) w += d;
  return float(w);
}

// Where the window sets each character of a run after the run's start, in the run's units: the
// advances of its screen font, which are whole pixels, where a file's font would take its own
// finer widths and so end a run wider than the window draws it.
struct PlacedChar {
  std::u16string text;  // one character, a pair of halves when it needs two
  float at;
};
std::vector<PlacedChar> WindowPlaces(const LOGFONTW& font, const std::u16string& text) {
  GlyphOutlineFont outline;
  outline.SetFont(&font, true);
  std::vector<PlacedChar> placed;
  float at = 0;
  for (size_t i = 0; i < text.size();) {
    const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] < 0xE000;
    const size_t step = pair ? 2 : 1;
    placed.push_back(PlacedChar{text.substr(i, step), at});
    const wchar_t next = i + step < text.size() ? wchar_t(text[i + step]) : 0;
    if (const int advance = outline.GetAdvance(wchar_t(text[i]), next); advance > 0) at += float(advance);
    i += step;
  }
  return placed;
}

void CreateFont(const pwrichedit::RenderItem& item, bool collecting) {
  RichTextFontEntry entry;
  entry.index = item.index;
  entry.font = item.font;
  const bool bold = item.font.lfWeight > 400, italic = item.font.lfItalic != 0;
  const char16_t* face = reinterpret_cast<const char16_t*>(item.font.lfFaceName);
  if (gPDFExporting) {
    const bool file = HasPdfFontFile(face, italic, bold);
    if (collecting) {
      if (!file) NoteLogFontUsed(&item.font);
    } else if (gPlay) {
      // A face without a file is written in the one the window falls back to.
      entry.pdfFont = PdfFaceFont(HPDF_Doc(gPlay->pdfDoc), HPDF_Page(gPlay->pdfPage), face, italic, bold, {});
      gPlay->pdfFontMissing = !entry.pdfFont;
    }
  } else if (gPSExportingEPS && collecting) {
    NoteLogFontUsed(&item.font);
  }
  if (!gPlay) return;
  for (RichTextFontEntry& e : gPlay->fonts)
    if (e.index == entry.index) {
      e = entry;
      return;
    }
  gPlay->fonts.push_back(entry);
}

void SelectFont(const pwrichedit::RenderItem& item, double scale, bool collecting) {
  if (!gPlay) return;
  int found = -1;
  for (size_t i = 0; i < gPlay->fonts.size(); ++i)
    if (gPlay->fonts[i].index == item.index) {
      found = int(i);
      break;
    }
  if (found < 0) return;
  gPlay->current = found;
  const RichTextFontEntry& entry = gPlay->fonts[size_t(found)];
  if (collecting) return;
  if (gPSExportingEPS && gPlay->record) {
    // The font operator sizes the font from the screen's resolution; the size is the run's.
    const int32_t dpi = GetScreenDpiX() > 0 ? GetScreenDpiX() : 96;
    gPlay->record->logFont = entry.font;
    const double points = std::abs(entry.font.lfHeight * scale);
    gPlay->record->logFont.lfHeight = -LONG(std::ceil(points * dpi / 72.0 - 1e-9));
    gPlay->record->haveLogFont = 1;
  } else if (gPDFExporting && !gPlay->pdfFontMissing && entry.pdfFont) {
    HPDF_Page_SetFontAndSize(HPDF_Page(gPlay->pdfPage), HPDF_Font(entry.pdfFont),
                             HPDF_REAL(-(entry.font.lfHeight * scale)));
  }
}

void SetTextColour(COLORREF colour, bool collecting) {
  if (collecting || !gPlay) return;
  const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  if (gPSExportingEPS && gPlay->record) {
    RGBColor c{uint16_t(r / 255.0 * 65535), uint16_t(g / 255.0 * 65535), uint16_t(b / 255.0 * 65535)};
    TextStyle s = StyleOf(gPlay->record);
    s.color = uint8_t(FindDocColorIndex(gPlay->record->port, &c));
    StoreStyle(gPlay->record, s);
  } else if (gPDFExporting) {
    gPdfColour[0] = r / 255.0f, gPdfColour[1] = g / 255.0f, gPdfColour[2] = b / 255.0f;
    HPDF_Page_SetRGBFill(HPDF_Page(gPlay->pdfPage), gPdfColour[0], gPdfColour[1], gPdfColour[2]);
  }
}

LOGFONTW ScaledFont(const LOGFONTW& lf, double scale) {
  LOGFONTW out = lf;
  out.lfHeight = LONG(lf.lfHeight * scale);
  return out;
}

void WritePSRun(const pwrichedit::RenderItem& item, double scale, float gx, float gy) {
  PSElement* e = gPlay->record;
  const LOGFONTW lf = gPlay->current >= 0 ? gPlay->fonts[size_t(gPlay->current)].font : e->logFont;
  if (NeedsOutlines(item.text)) {
    ObjectAttributes a{};
    std::memcpy(&a, e->attributes, sizeof a);
    const ObjectAttributes saved = a;
    a.fillColor = StyleOf(e).color;
    a.fillPattern = 3;
    std::memcpy(e->attributes, &a, sizeof a);
    Operator(kPSFillColour, e);
    std::memcpy(e->attributes, &saved, sizeof saved);
    // The window's outlines of the run, where it draws them (from its glyph start, at its
    // size in list units), taken to points: written with the plain path operators, since the
    // procedure set's round each point to the device and lose thin strokes, and filled by the
    // nonzero rule, by which overlapping strokes of a glyph stay filled.
    GlyphOutlineFont outline;
    outline.SetFont(&lf, true);
    pwgdiplus::GraphicsPath path;
    const std::wstring text = Wide(item.text);
    outline.AddTextToPath(&path, text.c_str(), gx, float(item.bounds.top));
    float dx = 0, dy = 0;
    RichTextShadowPass(&dx, &dy);
    const QPainterPath glyphs = QTransform(scale, 0, 0, scale, dx, dy).map(path.ToQPainterPath());
    const float startX = float(gx * scale), startY = float(item.reference.y * scale);
    const QByteArray narrow = QString::fromUtf16(item.text.data(), qsizetype(item.text.size())).toUtf8().left(240);
    PSEmit(("% Text:  " + narrow.toStdString() + "\r").c_str());
    PSWriteGlyphOutlines(glyphs, IsEmboldenedFace(reinterpret_cast<const char16_t*>(lf.lfFaceName), lf.lfItalic != 0,
                                                  lf.lfWeight > 400)
                                     ? EmboldenedStrokeWidth(std::abs(lf.lfHeight) * scale)
                                     : 0);
    const pwgdiplus::PointF at{float((gx + RunWidth(item)) * scale), startY};
    gPlay->extentTop = gPlay->extentBottom = To24_8(startY);
    gPlay->extentLeft = To24_8(startX);
    gPlay->extentRight = To24_8(at.X);
    return;
  }
  Operator(kPSTextFont, e);
  Operator(kPSTextColour, e);
  std::string ansi;
  for (const char16_t c : item.text) ansi += char(uint8_t(c));
  // The run starts where the window draws it; a shadow's run beside it.
  float dx = 0, dy = 0;
  RichTextShadowPass(&dx, &dy);
  const double x = gx * scale + dx, y = gy * scale + dy;
  const double width = RunWidth(item) * scale;
  // The run's start x is kept, so that an underline lies under the text.
  gPlay->extentTop = gPlay->extentBottom = To24_8(y);
  gPlay->extentLeft = To24_8(x);
  gPlay->extentRight = To24_8(x + width);
  EnsureEmbeddedGlyphs(ansi.data(), ansi.size());
  std::string quoted(ansi.size() * 4 + 1, '\0');
  PSEscapeString(ansi.c_str(), quoted.data(), 0, 0);
  quoted.resize(std::strlen(quoted.c_str()));
  // Each character where the window sets it: tx takes the positions, the last character's first.
  const std::vector<PlacedChar> placed = WindowPlaces(lf, item.text);
  std::string line;
  int count = 0;
  for (auto c = placed.rbegin(); c != placed.rend(); ++c) {
    line += PSReal(x + c->at * scale);
    if (++count % 11 == 0) {
      PSEmit((line + "\r").c_str());
      line.clear();
    }
  }
  PSEmit((line + "(" + quoted + ") {show} " + PSReal(y) + " 0 tx\r").c_str());
}

void WritePDFRun(const pwrichedit::RenderItem& item, double scale, float gx, float gy) {
  HPDF_Page page = HPDF_Page(gPlay->pdfPage);
  // The run starts where the window draws it; a shadow's run beside it.
  float dx = 0, dy = 0;
  RichTextShadowPass(&dx, &dy);
  const double x = gx * scale + dx, y = gy * scale + dy;
  // The run in the face that draws it in the window: the run's own, or the Japanese default face
  // for characters its own lacks.
  HPDF_Font runFont = nullptr;
  if (!gPlay->pdfFontMissing && gPlay->current >= 0) {
    const LOGFONTW& lf = gPlay->fonts[size_t(gPlay->current)].font;
    runFont = PdfFaceFont(HPDF_Doc(gPlay->pdfDoc), page, reinterpret_cast<const char16_t*>(lf.lfFaceName),
                          lf.lfItalic != 0, lf.lfWeight > 400, item.text);
  }
  if (runFont) {
    const HPDF_Font font = HPDF_Page_GetCurrentFont(page);
    const HPDF_REAL size = HPDF_Page_GetCurrentFontSize(page);
    if (runFont != font) HPDF_Page_SetFontAndSize(page, runFont, size);
    HPDF_Page_MoveTextPos(page, HPDF_REAL(x), HPDF_REAL(-y));
    // The plain, bold and italic faces of a one-weight family are one font: the run's face decides
    // how it is drawn.
    const LOGFONTW& lf = gPlay->fonts[size_t(gPlay->current)].font;
    const bool bold = lf.lfWeight > 400, italic = lf.lfItalic != 0;
    const PdfFaceDrawing drawing = PdfFaceDrawingOf(
        PdfTextFace(reinterpret_cast<const char16_t*>(lf.lfFaceName), italic, bold, item.text), italic, bold);
    const bool emboldened = BeginEmboldenedText(page, drawing.emboldened, size);
    // Each character where the window sets it; a move is from the last one's start.
    double last = 0;
    for (const PlacedChar& c : WindowPlaces(lf, item.text)) {
      if (c.at * scale != last) HPDF_Page_MoveTextPos(page, HPDF_REAL(c.at * scale - last), 0);
      last = c.at * scale;
      ShowPdfText(page, QString::fromUtf16(c.text.data(), qsizetype(c.text.size())).toUtf8().constData(),
                  drawing.slanted);
    }
    EndEmboldened(page, emboldened);
    HPDF_Page_MoveTextPos(page, HPDF_REAL(-x - last), HPDF_REAL(y));
    if (runFont != font && font) HPDF_Page_SetFontAndSize(page, font, size);
    return;
  }
  if (gPlay->current < 0) return;
  // The painter takes a path in screen pixels to points: the outlines are made at the screen's
  // size of the run, not at its size in points, which the painter would shrink once more.
  const int32_t dpi = GetScreenDpiY() > 0 ? GetScreenDpiY() : 96;
  const double toScreen = scale * dpi / 72.0;
  GlyphOutlineFont outline;
  const LOGFONTW scaled = ScaledFont(gPlay->fonts[size_t(gPlay->current)].font, toScreen);
  outline.SetFont(&scaled, true);
  pwgdiplus::GraphicsPath path;
  const std::wstring text = Wide(item.text);
  outline.AddTextToPath(&path, text.c_str(), 0, float(item.bounds.top * toScreen));
  HPDF_Page_EndText(page);
  PdfEmitComment(page, "Outline Text");
  HPDF_Page_GSave(page);
  HPDF_Page_SetLineWidth(page, 0.1f);
  HPDF_Page_SetRGBStroke(page, 0, 0, 0);
  HPDF_Page_SetRGBFill(page, 0, 0, 0);
  HPDF_Page_Concat(page, 1, 0, 0, 1, HPDF_REAL(gPlay->originX + x), HPDF_REAL(gPlay->originY + dy));
  pwgdiplus::RectF box;
  path.GetBounds(&box);
  gPlay->lastWidth = float(box.Width / toScreen);
  PdfGraphicsPaint(page, &path, 1003, false);
  HPDF_Page_GRestore(page);
  HPDF_Page_BeginText(page);
  // A new text object starts from the page's matrix: the runs after this one stand upright from
  // the text's top left again.
  HPDF_Page_SetTextMatrix(page, 1, 0, 0, -1, HPDF_REAL(gPlay->originX), HPDF_REAL(gPlay->originY));
}

void Bar(const pwrichedit::RenderItem& item, double scale) {
  if (gPSExportingEPS && gPlay->record) {
    const int32_t k = StyleOf(gPlay->record).size;
    const int32_t lw = k * 128 / 12, d = k * 256 / 12 + 256;
    PSEmit(("gsave n " + PSLValue(lw) + "w " + PSLValue(gPlay->extentRight) + PSLValue(gPlay->extentBottom + d) +
            "m " + PSLValue(gPlay->extentLeft) + PSLValue(gPlay->extentTop + d) + "L stroke grestore\r")
               .c_str());
  } else if (gPDFExporting) {
    RichTextUnderline u;
    // Under the run as the window draws it, from the run's glyph start.
    const float x = float((item.reference.x - kScreenRunShift) * scale);
    u.x1 = x;
    u.x2 = x + float(gPlay->lastWidth * scale);
    u.y = float(item.bounds.bottom * scale);
    u.width = float(item.extent.cy * scale);
    u.red = gPdfColour[0], u.green = gPdfColour[1], u.blue = gPdfColour[2];
    gPlay->underlines.push_back(u);
  }
}

// Screen output: runs as filled glyph outlines in the text colour (the graphics has no driver
// strings), moved along so that runs of one line do not overlap; bars as lines.
void DrawScreenRun(const pwrichedit::RenderItem& item, pwgdiplus::Graphics* g, float gx, float gy) {
  const float width = RunWidth(item);
  const float x = RichTextContinueRun(gx, gy, width);
  if (!g || !gPlay || gPlay->current < 0) return;
  GlyphOutlineFont outline;
  outline.SetFont(&gPlay->fonts[size_t(gPlay->current)].font, true);
  pwgdiplus::GraphicsPath path;
  const std::wstring text = Wide(item.text);
  // On a printer's page the run is kept as text too, over its outlines.
  std::vector<std::pair<QPointF, QString>> placed;
  const bool keep = g->KeepsPrintedText();
  outline.AddTextToPath(&path, text.c_str(), x, float(item.bounds.top), keep ? &placed : nullptr);
  const pwgdiplus::SolidBrush brush(pwgdiplus::Color(uint8_t(gScreenColour & 0xFF), uint8_t((gScreenColour >> 8) & 0xFF),
                                                     uint8_t((gScreenColour >> 16) & 0xFF)));
  g->FillPath(&brush, &path);
  // A bold face that its family has no file for is its lighter one drawn heavier, as in a PDF.
  const LOGFONTW& lf = gPlay->fonts[size_t(gPlay->current)].font;
  if (IsEmboldenedFace(reinterpret_cast<const char16_t*>(lf.lfFaceName), lf.lfItalic != 0, lf.lfWeight > 400)) {
    pwgdiplus::Color colour;
    brush.GetColor(&colour);
    const pwgdiplus::Pen pen(colour, float(EmboldenedStrokeWidth(std::abs(lf.lfHeight))));
    g->DrawPath(&pen, &path);
  }
  if (keep)
    if (const QFont* font = pwfonts::QFontOf(outline.Font())) {
      // The kept text is unseen: a bold the family has no file for would be made by drawing each
      // glyph twice, half a pixel apart, and a reader of the file would part the word at the copies.
      QFont kept = *font;
      if (IsEmboldenedFace(reinterpret_cast<const char16_t*>(lf.lfFaceName), lf.lfItalic != 0, lf.lfWeight > 400))
        kept.setBold(false);
      g->KeepPrintedText(kept, placed);
    }
}

void DrawScreenBar(const pwrichedit::RenderItem& item, pwgdiplus::Graphics* g) {
  if (!g) return;
  const float x = float(item.reference.x), y = float(item.bounds.bottom);
  const pwgdiplus::Pen pen(pwgdiplus::Color(uint8_t(gScreenColour & 0xFF), uint8_t((gScreenColour >> 8) & 0xFF),
                                            uint8_t((gScreenColour >> 16) & 0xFF)),
                           float(item.extent.cy));
  g->DrawLine(&pen, x - 4, y, x - 4 + (gPlay ? gPlay->lastWidth : 0), y);
}

// Pictures go out at no more than this resolution: more pixels would not show.
constexpr double kImageOutputDpi = 300;

QImage OutputImage(const QImage& image, double widthPoints, double heightPoints) {
  const int most = std::max(1, int(std::ceil(widthPoints * kImageOutputDpi / 72.0)));
  const int mostH = std::max(1, int(std::ceil(heightPoints * kImageOutputDpi / 72.0)));
  if (image.width() <= most && image.height() <= mostH) return image;
  return image.scaled(std::min(image.width(), most), std::min(image.height(), mostH), Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
}

void Picture(const pwrichedit::RenderItem& item, double scale) {
  // The window moves a picture with the runs, left of its place.
  const double x = (item.reference.x - kScreenRunShift) * scale, y = item.reference.y * scale;
  const double w = item.extent.cx * scale, h = item.extent.cy * scale;
  if (gPSExportingEPS && gPlay->record) {
    WriteRichTextImagePS(item.image, x, y, w, h);
  } else if (gPDFExporting) {
    RichTextImage image;
    image.image = OutputImage(item.image, w, h);
    image.x = float(x), image.y = float(y), image.width = float(w), image.height = float(h);
    gPlay->images.push_back(std::move(image));
  }
}

bool OutputActive() { return gPSExportingEPS || gPDFExporting; }
void ResetState() {
  gNextX = gLastX = gLastY = 0;
  gScreenColour = 0;
}

}  // namespace

RichTextPlayContext* SetRichTextPlay(RichTextPlayContext* play) {
  RichTextPlayContext* previous = gPlay;
  gPlay = play;
  return previous;
}

const float* RichTextPdfColour() { return gPdfColour; }

void ResetRichTextRuns() { ResetState(); }

float RichTextContinueRun(float x, float y, float width) {
  if (y >= 2 * gLastY) gNextX = 0;
  float at = x;
  if (gLastX >= x) {
    gNextX = x + width;
  } else if (gNextX > x) {
    at = gNextX;
    gNextX += width;
  } else {
    gNextX = x + width;
  }
  gLastX = x;
  gLastY = y;
  return at;
}

void RichTextRunStart(const RECT& bounds, float* x, float* y) {
  *x = float(bounds.left - kScreenRunShift);
  *y = float(bounds.bottom - (bounds.bottom - bounds.top) * 0.18);
}

bool RichTextRecordProc(const pwrichedit::RenderItem& item, RTFPlayData* data) {
  const bool collecting = data && data->optionWords[1] != 0;
  const int reference = data && data->referenceDpi > 0 ? data->referenceDpi : 96;
  // The list's units are pixels of the reference device; the output's are points.
  const double scale = 72.0 / double(reference);
  switch (item.type) {
    case pwrichedit::kItemSetTextAlign:
      return true;
    case pwrichedit::kItemSetTextColor:
      if (!OutputActive()) gScreenColour = item.color;
      SetTextColour(item.color, collecting);
      return true;
    case pwrichedit::kItemCreateFont:
      CreateFont(item, collecting);
      return true;
    case pwrichedit::kItemSelectObject:
      SelectFont(item, scale, collecting);
      return true;
    case pwrichedit::kItemTextOut: {
      if (item.text.empty() || collecting || !gPlay) return true;
      float gx = 0, gy = 0;
      RichTextRunStart(item.bounds, &gx, &gy);
      gPlay->lastWidth = RunWidth(item);
      if (gPSExportingEPS && gPlay->record)
        WritePSRun(item, scale, gx, gy);
      else if (gPDFExporting && gPlay->pdfPage)
        WritePDFRun(item, scale, gx, gy);
      else if (!OutputActive())
        DrawScreenRun(item, data ? data->graphics : nullptr, gx, gy);
      return true;
    }
    case pwrichedit::kItemBitBlt:
      if (collecting) return true;
      if (!item.image.isNull()) {
        // On the screen road a picture is played as it is (PlayScreen).
        if (OutputActive() && gPlay && item.extent.cx > 0 && item.extent.cy > 0) Picture(item, scale);
        return true;
      }
      if (!OutputActive())
        DrawScreenBar(item, data ? data->graphics : nullptr);
      else if (gPlay)
        Bar(item, scale);
      return true;
    case pwrichedit::kItemHighlight:
      // A run's background box belongs to the run's text record, of which only the glyphs are
      // drawn: a character's background colour never covers what lies under the text.
      return true;
    default:
      return true;
  }
}

namespace {

// The text rectangle's top left on the page, in points.
void TextOrigin(Handle record, const ObjectRecord* object, double* x, double* y) {
  LPoint origin{object->bounds.top, object->bounds.left};
  if (record && pwml_GetHandleSize(record) >= int32_t(sizeof(StyledTextRecord))) {
    const StyledTextRecord* t = reinterpret_cast<const StyledTextRecord*>(*record);
    if (t->textRect.right > t->textRect.left) origin = LPoint{t->textRect.top, t->textRect.left};
  }
  PSLocalToPage(&origin);
  *x = origin.h / 256.0;
  *y = origin.v / 256.0;
}

// Draws the object through the rich text routine with the play installed; the renderer hands
// the items to the route.
void PlayObject(GrafPtr port, ElementData* data, RichTextPlayContext* play) {
  const ObjectProc rich = SetRichTextRoutine(nullptr);
  SetRichTextRoutine(rich);
  if (!rich) return;
  // Nothing is drawn on it: the route takes the items.
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  {
    pwgdiplus::Graphics graphics(&image);
    pwgdiplus::Graphics* const savedGraphics = gCurrentGraphics;
    gCurrentGraphics = &graphics;
    RichTextPlayContext* const saved = SetRichTextPlay(play);
    SetRTFRenderOption(1);
    rich(kObjMsgDraw, port, data->record);
    SetRTFRenderOption(0);
    SetRichTextPlay(saved);
    gCurrentGraphics = savedGraphics;
  }
}

}  // namespace

int16_t RichTextWritePS(GrafPtr port, ElementData* data, PSElement* element, Handle record) {
  if (!data || !data->record || !element) return 0;
  RichTextPlayContext play;
  play.record = element;
  double x = 0, y = 0;
  TextOrigin(record, data->record, &x, &y);
  PSEmit(("gsave " + PSReal(x) + PSReal(y) + "translate\r").c_str());
  PlayObject(port, data, &play);
  PSEmit("grestore\r");
  return 0;
}

int16_t RichTextWritePDF(GrafPtr port, ElementData* data, PSElement* element, Handle record) {
  if (!data || !data->record || !gPSContext || !gPSContext->pdfPage) return 0;
  RichTextPlayContext play;
  play.record = element;
  play.pdf = true;
  play.pdfDoc = gPSContext->pdfDoc;
  play.pdfPage = gPSContext->pdfPage;
  double x = 0, y = 0;
  TextOrigin(record, data->record, &x, &y);
  play.originX = float(x), play.originY = float(y);
  HPDF_Page page = HPDF_Page(play.pdfPage);
  // A text turned by any angle: the element's matrix turns its unturned frame onto the page.
  const bool turned = data->record->flags & kElementRotatedFrame;
  if (turned) {
    HPDF_Page_GSave(page);
    HPDF_Page_Concat(page, HPDF_REAL(element->operands[0] / 256.0), HPDF_REAL(element->operands[1] / 256.0),
                     HPDF_REAL(element->operands[2] / 256.0), HPDF_REAL(element->operands[3] / 256.0),
                     HPDF_REAL(element->operands[4] / 256.0), HPDF_REAL(element->operands[5] / 256.0));
  }
  HPDF_Page_SetRGBFill(page, gPdfColour[0], gPdfColour[1], gPdfColour[2]);
  // The page is flipped; the text is set upright from the text's top left.
  HPDF_Page_BeginText(page);
  HPDF_Page_SetTextMatrix(page, 1, 0, 0, -1, HPDF_REAL(x), HPDF_REAL(y));
  PlayObject(port, data, &play);
  HPDF_Page_EndText(page);
  DrawRichTextImages(play.pdfDoc, play.pdfPage, play, x, y);
  for (const RichTextUnderline& u : play.underlines) {
    HPDF_Page_GSave(page);
    HPDF_Page_SetRGBStroke(page, u.red, u.green, u.blue);
    HPDF_Page_SetLineWidth(page, u.width);
    HPDF_Page_MoveTo(page, HPDF_REAL(x + u.x1), HPDF_REAL(y + u.y));
    HPDF_Page_LineTo(page, HPDF_REAL(x + u.x2), HPDF_REAL(y + u.y));
    HPDF_Page_Stroke(page);
    HPDF_Page_GRestore(page);
  }
  if (turned) HPDF_Page_GRestore(page);
  return 0;
}

void WriteRichTextImagePS(const QImage& source, double x, double y, double width, double height) {
  if (source.isNull() || width <= 0 || height <= 0) return;
  QImage image = OutputImage(source, width, height).convertToFormat(QImage::Format_ARGB32);
  static constexpr char kHex[] = "0123456789ABCDEF";
  PSEmit("/tsave save def\r");
  PSEmit((PSReal(width) + PSReal(height) + PSReal(x) + PSReal(y)).c_str());
  PSEmit((std::to_string(image.width()) + " " + std::to_string(image.height()) + " 8 DoColorImage\r").c_str());
  std::string line;
  for (int row = 0; row < image.height(); ++row) {
    const QRgb* p = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    line.clear();
    line.reserve(size_t(image.width()) * 6 + 1);
    for (int i = 0; i < image.width(); ++i) {
      // PostScript has no transparency: the picture lies on white paper.
      const int a = qAlpha(p[i]);
      for (const int c : {qRed(p[i]), qGreen(p[i]), qBlue(p[i])}) {
        const int v = (c * a + 255 * (255 - a) + 127) / 255;
        line += kHex[v >> 4];
        line += kHex[v & 0x0F];
      }
    }
    line += '\r';
    if (PSEmit(line.c_str()) != 0) break;
  }
  PSEmit("tsave restore\r");
}

void DrawRichTextImages(void* pdfDoc, void* pdfPage, const RichTextPlayContext& play, double x, double y) {
  HPDF_Doc doc = HPDF_Doc(pdfDoc);
  HPDF_Page page = HPDF_Page(pdfPage);
  if (!doc || !page) return;
  for (const RichTextImage& item : play.images) {
    if (item.image.isNull()) continue;
    const QImage argb = item.image.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    std::vector<HPDF_BYTE> rgb(size_t(w) * size_t(h) * 3), alpha(size_t(w) * size_t(h));
    bool transparent = false;
    for (int row = 0; row < h; ++row) {
      const QRgb* p = reinterpret_cast<const QRgb*>(argb.constScanLine(row));
      for (int i = 0; i < w; ++i) {
        const size_t at = size_t(row) * size_t(w) + size_t(i);
        rgb[at * 3] = HPDF_BYTE(qRed(p[i]));
        rgb[at * 3 + 1] = HPDF_BYTE(qGreen(p[i]));
        rgb[at * 3 + 2] = HPDF_BYTE(qBlue(p[i]));
        alpha[at] = HPDF_BYTE(qAlpha(p[i]));
        transparent = transparent || qAlpha(p[i]) != 255;
      }
    }
    HPDF_Image image = HPDF_LoadRawImageFromMem(doc, rgb.data(), HPDF_UINT(w), HPDF_UINT(h), HPDF_CS_DEVICE_RGB, 8);
    if (!image) {
      HPDF_ResetError(doc);
      continue;
    }
    if (transparent) {
      HPDF_Image mask = HPDF_LoadRawImageFromMem(doc, alpha.data(), HPDF_UINT(w), HPDF_UINT(h), HPDF_CS_DEVICE_GRAY, 8);
      if (!mask || HPDF_Image_AddSMask(image, mask) != HPDF_OK) HPDF_ResetError(doc);
    }
    // The page runs top down: the image's first row goes at the top.
    HPDF_Page_GSave(page);
    HPDF_Page_Concat(page, item.width, 0, 0, -item.height, HPDF_REAL(x + item.x), HPDF_REAL(y + item.y + item.height));
    HPDF_Page_ExecuteXObject(page, image);
    HPDF_Page_GRestore(page);
  }
}

struct RichTextFontPassScope::Scratch {
  QImage image{1, 1, QImage::Format_ARGB32_Premultiplied};
  pwgdiplus::Graphics graphics{&image};
  pwgdiplus::Graphics* saved = nullptr;
};

RichTextFontPassScope::RichTextFontPassScope() {
  if (gCurrentGraphics) return;
  scratch_ = new Scratch;
  scratch_->saved = gCurrentGraphics;
  gCurrentGraphics = &scratch_->graphics;
}

RichTextFontPassScope::~RichTextFontPassScope() {
  if (!scratch_) return;
  gCurrentGraphics = scratch_->saved;
  delete scratch_;
}

namespace {

// The items the record callback takes (a run's highlight goes with its text); a block transfer with
// an image is a picture, played as it is.
bool TakenByRecords(const pwrichedit::RenderItem& item) {
  switch (item.type) {
    case pwrichedit::kItemSetTextAlign:
    case pwrichedit::kItemSetTextColor:
    case pwrichedit::kItemSelectObject:
    case pwrichedit::kItemCreateFont:
    case pwrichedit::kItemTextOut:
    case pwrichedit::kItemHighlight:
      return true;
    case pwrichedit::kItemBitBlt:
      return item.image.isNull();
    default:
      return false;
  }
}

// The screen road: one play context for the list, its runs drawn at their glyph positions.
void PlayScreen(const pwrichedit::RenderList& list, RTFPlayData* data) {
  if (!data || !data->graphics) return;
  RichTextPlayContext play;
  RichTextPlayContext* previous = SetRichTextPlay(&play);
  ResetState();
  pwrichedit::RenderList one(1);
  for (const pwrichedit::RenderItem& item : list) {
    if (TakenByRecords(item)) {
      RichTextRecordProc(item, data);
    } else {
      one[0] = item;
      // The runs are drawn from four pixels left of their place: a picture goes with them, so
      // that it keeps its place between them.
      if (item.type == pwrichedit::kItemBitBlt && !item.image.isNull()) {
        one[0].reference.x -= kScreenRunShift;
        one[0].bounds.left -= kScreenRunShift;
        one[0].bounds.right -= kScreenRunShift;
      }
      pwrichedit::PlayRenderList(one, data->graphics);
    }
  }
  SetRichTextPlay(previous);
}

}  // namespace

void InstallRichTextOutput() {
  RTFOutputRoute route;
  route.playScreen = PlayScreen;
  route.outputActive = OutputActive;
  route.resetState = ResetState;
  route.record = RichTextRecordProc;
  SetRTFOutputRoute(route);
}

}  // namespace pwoutput

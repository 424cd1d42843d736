/*
 * Writes styled text objects as PostScript or PDF by walking their lines, style runs and pieces.
 * EmitStyledText draws the object's rectangle, opens the text, works out its matrix and picks the
 * rich text, PDF or plain writer. The plain walk sends font, colour and positioned text codes, and
 * for PDF the same walk sends them to SendPdfText instead. What was last sent is remembered
 * program-wide so that unchanged fonts and colours are not repeated; each walk therefore starts by
 * forcing both out.
 */
#include "output/ps_styled_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QString>

#include "core/font_services.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/pdf_fonts.h"
#include "output/pdf_painter.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "output/rich_text_records.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/char_placement.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "text/fonts/font_table.h"
#include "text/styled/bullet_levels_seam.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_layout.h"
#include "text/styled/text_element.h"
#include "toolbox/fonts.h"

namespace pwoutput {

int16_t gPSExportingEPS = 0;

namespace {

// Lengths are in 1/256 point.
constexpr int32_t kOnePoint = 256;
// 16 points, added below the object's bounds.
constexpr int32_t kBoundsDrop = 4096;
constexpr int32_t kDefaultTabStep = 36 * kOnePoint;
constexpr uint8_t kTab = '\t';
constexpr uint8_t kReturn = '\r';

// What was sent last, for the whole program.
struct LastSent {
  // A colour index is 0 to 255, so -1 matches none and the next colour is sent.
  int16_t font = -1, size = -1, face = -1, script = -1, colour = -1;
} gLast;
// While this is set, SetRunFont and SetRunColour send even what has not changed. They do not clear
// it themselves; EmitStyledTextRecord does.
bool gForce = false;

TextStyle StyleOf(const PSElement* e) {
  TextStyle s;
  std::memcpy(&s, e->textStyle, sizeof s);
  return s;
}
void StoreStyle(PSElement* e, const TextStyle& s) { std::memcpy(e->textStyle, &s, sizeof s); }

// The context's own procedure comes first, then the installed one, then the PostScript writer.
// This is how the PDF walk redirects the codes.
int16_t Send(PSTextContext* c, int16_t code, PSElement* e) {
  if (c && c->send) return c->send(code, e);
  if (gPSOperatorProc) return gPSOperatorProc(code, e);
  return PSOperatorProc(code, e);
}

// Finds the last run that starts at or before the offset; the runs must be in order of start and
// there must be at least one. With starts 0, 5 and 9, offset 8 gives run 1 and offset 20 gives run
// 2. Of several runs with one start the last wins.
int32_t RunIndexAt(const PSTextContext* c, int32_t offset) {
  int32_t n = 0;
  const int32_t last = int32_t(c->runs.size()) - 1;
  while (n < last && c->runs[size_t(n) + 1].start <= offset) ++n;
  return n;
}

// The low byte of charset is the character set; RunFont reads pitch and family from the high byte.
bool IsDoubleByteRun(const StyleRun& run) { return IsDBCSCharset(run.charset & 0xFF); }

bool IsLead(const StyleRun& run, uint8_t byte) {
  return IsDoubleByteRun(run) && pwcodepage::IsDBCSLeadByteEx(pwfonts::CodePageOfCharset(BYTE(run.charset & 0xFF)), byte);
}

// The font of a run on a screen context, for measuring.
class RunFont {
 public:
  // Each early return leaves font_ at 0, which dc() reports as 0, so a caller sees a font that
  // cannot be made as no context.
  explicit RunFont(const StyleRun& run) {
    char16_t name[kFontNameChars + 1] = {};
    if (!GetFontNameForNumber(run.font, name) || !name[0]) return;
    LOGFONTW lf{};
    pwfonts::SetFaceName(lf, QString::fromUtf16(name));
    lf.lfCharSet = BYTE(run.charset & 0xFF);
    lf.lfPitchAndFamily = BYTE((run.charset >> 8) & 0xFF);
    // A negative height asks for the character height without internal leading. The point size is
    // used as pixels, so one measured pixel counts as one point.
    lf.lfHeight = -run.size;
    lf.lfWeight = (run.face & kFaceBold) ? 700 : 400;
    lf.lfItalic = (run.face & kFaceItalic) ? 1 : 0;
    lf.lfUnderline = (run.face & kFaceUnderline) ? 1 : 0;
    font_ = pwfonts::CreateFontIndirectW(&lf);
    if (!font_) return;
    dc_ = CreateCompatibleDC(0);
    old_ = SelectObject(dc_, font_);
  }
  ~RunFont() {
    if (dc_) {
      // The old font is selected again first, because a font must not be deleted while a context
      // holds it.
      SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (font_) pwfonts::DeleteFont(font_);
  }
  // A copy would delete the same font and context twice.
  RunFont(const RunFont&) = delete;
  RunFont& operator=(const RunFont&) = delete;
  HDC dc() const { return font_ ? dc_ : 0; }
  // The advance of each byte (a pair's on its lead byte), in 1/256 point; false when it fails.
  bool Advances(const StyleRun& run, const char* text, int count, std::vector<int32_t>* out) const {
    out->assign(size_t(count), 0);
    // No bytes to measure counts as success as long as the font exists.
    if (!dc() || count <= 0) return dc() != 0;
    const DWORD info = GetFontLanguageInfo(dc_);
    // Fonts with kerning are measured as a whole, since each advance then depends on its
    // neighbours; other fonts are measured one character at a time.
    if (info != GCP_ERROR && (info & GCP_USEKERNING)) {
      std::vector<int> dx(size_t(count), 0);
      std::vector<char> copy(text, text + count);
      GCP_RESULTSA results{};
      results.lStructSize = sizeof results;
      results.lpDx = dx.data();
      DWORD flags = GCP_USEKERNING;
      if (info & GCP_REORDER) flags |= GCP_REORDER;
      if (info & GCP_GLYPHSHAPE) flags |= GCP_GLYPHSHAPE;
      if (!GetCharacterPlacementA(dc_, copy.data(), count, 0, &results, flags)) return false;
      for (int k = 0; k < count; ++k) (*out)[size_t(k)] = dx[size_t(k)] * kOnePoint;
      return true;
    }
    for (int k = 0; k < count;) {
      // A lead byte that is the last byte counts as a single one, so the measuring never reads
      // past count.
      const int n = IsLead(run, uint8_t(text[k])) && k + 1 < count ? 2 : 1;
      SIZE size{};
      if (!GetTextExtentPoint32A(dc_, text + k, n, &size)) return false;
      (*out)[size_t(k)] = size.cx * kOnePoint;
      k += n;
    }
    return true;
  }
  // A missing font answers 0 too, which EmitTextLine treats like a font without external leading.
  int32_t Leading() const {
    TEXTMETRICW tm{};
    return dc() && GetTextMetricsW(dc_, &tm) ? tm.tmExternalLeading : 0;
  }

 private:
  HFONT font_ = 0;
  HDC dc_ = 0;
  HGDIOBJ old_ = 0;
};

// One piece of a line: bytes [start, start + length) of one run, with its x from the line start.
struct Piece {
  int32_t start = 0, length = 0, run = 0, x = 0;
};

// The line's pieces cut at run ends and after tabs, the tabs and the line's trailing returns
// dropped; the width of the visible part and its blank count.
std::vector<Piece> LinePieces(PSTextContext* c, int32_t start, int32_t length, int32_t* width, int32_t* blanks) {
  std::vector<Piece> pieces;
  int32_t end = start + length;
  while (end > start && (uint8_t(c->text[size_t(end) - 1]) == kReturn || c->text[size_t(end) - 1] == '\n')) --end;
  // Two ends are kept: pieces run up to end, trailing blanks included, but width and blank count
  // stop at visibleEnd, so that trailing blanks do not shift centred, right aligned or justified
  // lines.
  int32_t visibleEnd = end;
  while (visibleEnd > start && (c->text[size_t(visibleEnd) - 1] == ' ' || uint8_t(c->text[size_t(visibleEnd) - 1]) == kTab))
    --visibleEnd;
  int32_t x = 0, visibleWidth = 0;
  *blanks = 0;
  for (int32_t at = start; at < end;) {
    const int32_t n = RunIndexAt(c, at);
    const int32_t runEnd = n + 1 < int32_t(c->runs.size()) ? std::min(end, c->runs[size_t(n) + 1].start) : end;
    // The fallback to end makes sure each round moves forward, even if the next run does not start
    // beyond this place.
    int32_t stop = runEnd > at ? runEnd : end;
    bool tab = false;
    for (int32_t i = at; i < stop; ++i)
      if (uint8_t(c->text[size_t(i)]) == kTab) {
        stop = i + 1;
        tab = true;
        break;
      }
    // The tab is left out of the piece's length, while stop lies behind it, so the tab is passed
    // over and never drawn.
    Piece p{at, stop - at - (tab ? 1 : 0), n, x};
    const StyleRun run = c->runs[size_t(n)];
    RunFont font(run);
    std::vector<int32_t> advances;
    font.Advances(run, c->text.data() + at, p.length, &advances);
    for (int32_t i = 0; i < p.length; ++i) {
      x += advances[size_t(i)];
      if (at + i < visibleEnd) {
        visibleWidth = x;
        if (c->text[size_t(at + i)] == ' ') ++*blanks;
      }
    }
    if (tab) {
      // Moves on to the next multiple of 9216. From 5000 that is 9216; from exactly 9216 it is
      // 18432, so a tab always takes some room.
      x = ((x / kDefaultTabStep) + 1) * kDefaultTabStep;
    }
    if (p.length > 0) pieces.push_back(p);
    at = stop;
  }
  *width = visibleWidth;
  return pieces;
}

// Cuts a piece to what the element's text can hold without splitting a two-byte character: with
// one byte of room left, a pair goes whole to the next piece.
int32_t PieceEnd(const PSTextContext* c, const StyleRun& run, int32_t start, int32_t end) {
  int32_t at = start;
  while (at < end) {
    const int32_t n = IsLead(run, uint8_t(c->text[size_t(at)])) && at + 1 < end ? 2 : 1;
    if (at + n - start > kPSElementTextMax) break;
    at += n;
  }
  return at;
}

// The text of the older records as PDF text: each piece in the face that draws it in the window,
// at the place the layout gives it. What no face can show is counted as left out.
struct PdfTextState {
  HPDF_Doc doc = nullptr;
  HPDF_Page page = nullptr;
  int16_t font = 0, face = 0, size = 12, charset = 0;
};
// The codes bring no page with them and the text code relies on the font set by an earlier one, so
// both are kept here. EmitStyledTextPdf fills this before the walk and clears it afterwards.
PdfTextState gPdfText;

// Stands in for the PostScript writer during a PDF walk, so it has the same signature. The font
// code just records its values; the font itself is chosen when the text arrives, because the
// choice depends on the characters to be shown.
int16_t SendPdfText(int16_t code, PSElement* e) {
  const TextStyle s = StyleOf(e);
  HPDF_Page page = gPdfText.page;
  switch (code) {
    case kPSTextFont:
      gPdfText.font = s.font, gPdfText.face = s.face, gPdfText.size = s.size, gPdfText.charset = int16_t(s.styleKey);
      return 0;
    case kPSTextColour: {
      float rgb[3];
      GetColorListRGB(s.color, rgb);
      HPDF_Page_SetRGBFill(page, rgb[0], rgb[1], rgb[2]);
      return 0;
    }
    case kPSShowPositioned: {
      const QByteArray bytes(e->text, qsizetype(std::strlen(e->text)));
      if (bytes.isEmpty()) return 0;
      // Double-byte character sets are decoded with their own code page, and all others as 1252.
      const UINT codePage = IsDBCSCharset(gPdfText.charset & 0xFF)
                                ? pwfonts::CodePageOfCharset(BYTE(gPdfText.charset & 0xFF))
                                : 1252;
      const QString text = pwcodepage::ToUnicode(codePage, bytes);
      const std::u16string chars = text.toStdU16String();
      HPDF_Font font = PdfTextFont(gPdfText.doc, page, gPdfText.font, gPdfText.face, chars);
      if (!font) {
        NotePdfTextLeftOut();
        return 0;
      }
      // LayoutTextRun stored the baseline one point too high, so that point is added back here. A
      // position of 5120 and a baseline of 25344 give x 20 and y 100.
      const double x = e->positions[0] / 256.0, y = (e->baseline + kOnePoint) / 256.0;
      HPDF_Page_BeginText(page);
      HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(gPdfText.size > 0 ? gPdfText.size : 12));
      // The -1 flips the glyphs, which would otherwise stand upside down in page coordinates that
      // grow downwards.
      HPDF_Page_SetTextMatrix(page, 1, 0, 0, -1, HPDF_REAL(x), HPDF_REAL(y));
      char16_t own[kFontNameChars + 1] = {};
      if (!GetFontNameForNumber(gPdfText.font, own)) own[0] = 0;
      const bool italic = gPdfText.face & kFaceItalic, bold = gPdfText.face & kFaceBold;
      const PdfFaceDrawing drawing = PdfFaceDrawingOf(PdfTextFace(own, italic, bold, chars), italic, bold);
      const bool emboldened = BeginEmboldenedText(page, drawing.emboldened, gPdfText.size);
      ShowPdfText(page, text.toUtf8().constData(), drawing.slanted);
      EndEmboldened(page, emboldened);
      HPDF_Page_EndText(page);
      return 0;
    }
    default:
      return 0;
  }
}

// A text turned by any angle keeps its lines in its unturned frame: the element's matrix takes
// that frame, on the page, onto the turned one, as the window turns it (about the frame's centre).
// False for a text not so turned, or open for editing (it is edited unturned).
bool TurnedFrameMatrix(const ObjectRecord* object, Handle record, PSElement* e) {
  if (!(object->flags & kElementRotatedFrame) || TextAngleOf(object, record) % 360 == 0) return false;
  Handle extra = pwbytes::FromSlot<char*>(RecordOf(record)->extraData);
  // The size is checked before the record is read from the handle.
  if (!IsValidHandle(extra) || pwml_GetHandleSize(extra) < int32_t(sizeof(RotatedFrameRecord))) return false;
  const RotatedFrameRecord frame = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra));
  const LRect& f = frame.frame;
  LPoint from[3] = {{f.top, f.left}, {f.top, f.right}, {f.bottom, f.left}};
  // The corners go round the frame, so entry 3 is the bottom left one. Three corners are enough to
  // fix the matrix.
  LPoint to[3] = {frame.corners[0], frame.corners[1], frame.corners[3]};
  // Both sets are taken to the page first, since the text positions that the matrix acts on are
  // page coordinates as well.
  for (LPoint* p : {&from[0], &from[1], &from[2], &to[0], &to[1], &to[2]}) PSLocalToPage(p);
  const double across = double(from[1].h) - from[0].h, down = double(from[2].v) - from[0].v;
  // A frame without width or height has no such matrix; the operands then keep what GetTextBounds
  // put there.
  if (across == 0 || down == 0) return false;
  // a and b say where one step across goes, c and d where one step down goes, and tx and ty carry
  // the top left corner to its new place. A frame of 100 by 50 points at the page origin, turned a
  // quarter clockwise about its centre, has its top left corner at (75, -25). The operands are
  // then 0, 256, -256, 0, 19200 and -6400.
  const double a = (to[1].h - to[0].h) / across, b = (to[1].v - to[0].v) / across;
  const double c = (to[2].h - to[0].h) / down, d = (to[2].v - to[0].v) / down;
  const double tx = to[0].h - (a * from[0].h + c * from[0].v), ty = to[0].v - (b * from[0].h + d * from[0].v);
  const double m[6] = {a * 256, b * 256, c * 256, d * 256, tx, ty};
  for (int i = 0; i < 6; ++i) e->operands[i] = int32_t(std::lround(m[i]));
  return true;
}

void EmitStyledTextPdf(GrafPtr port, Handle record, PSElement* e, uint32_t page, bool turned) {
  if (!gPSContext || !gPSContext->pdfPage) return;
  gPdfText = PdfTextState{};
  gPdfText.doc = static_cast<HPDF_Doc>(gPSContext->pdfDoc);
  gPdfText.page = static_cast<HPDF_Page>(gPSContext->pdfPage);
  // The save and restore keep the turned matrix and the text colours from reaching what is drawn
  // next on the page.
  HPDF_Page_GSave(gPdfText.page);
  if (turned)
    HPDF_Page_Concat(gPdfText.page, HPDF_REAL(e->operands[0] / 256.0), HPDF_REAL(e->operands[1] / 256.0),
                     HPDF_REAL(e->operands[2] / 256.0), HPDF_REAL(e->operands[3] / 256.0),
                     HPDF_REAL(e->operands[4] / 256.0), HPDF_REAL(e->operands[5] / 256.0));
  EmitStyledTextRecord(port, record, e, SendPdfText, page);
  HPDF_Page_GRestore(gPdfText.page);
  // Cleared so that no document or page pointer outlives the walk.
  gPdfText = PdfTextState{};
}

int16_t AlignmentCode(uint16_t flags) {
  switch (flags & kStyledAlignMask) {
    case kStyledAlignCentre: return 2;
    case kStyledAlignRight: return 4;
    // Both alignment bits together mean justified.
    case kStyledAlignMask: return 128;
    default: return 1;
  }
}

}  // namespace

// The force lasts until a walk has sent its first font and colour.
void ForceNextTextStyle() { gForce = true; }

// The font code goes out before the colour: it sets the element's colour to 255 and forgets the
// last colour sent, so the SetRunColour that follows sends again even for an unchanged index.
// Answers 1 when something was sent.
int16_t SetRunFont(PSElement* e, PSTextContext* c) {
  if (!e || !c) return 0;
  const StyleRun& r = c->run;
  if (!gForce && r.font == gLast.font && r.size == gLast.size && r.face == gLast.face && r.charset == gLast.script)
    return 0;
  TextStyle s = StyleOf(e);
  s.font = r.font;
  s.size = int8_t(r.size);
  s.face = r.face;
  s.styleKey = r.charset;
  s.color = 255;
  StoreStyle(e, s);
  gLast.font = r.font;
  gLast.size = r.size;
  gLast.face = r.face;
  gLast.script = r.charset;
  gLast.colour = -1;
  Send(c, kPSTextFont, e);
  return 1;
}

int16_t SetRunColour(PSElement* e, PSTextContext* c, uint8_t colourIndex) {
  if (!e) return 0;
  if (!gForce && colourIndex == gLast.colour) return 0;
  TextStyle s = StyleOf(e);
  s.color = colourIndex;
  StoreStyle(e, s);
  gLast.colour = colourIndex;
  Send(c, kPSTextColour, e);
  return 1;
}

// Measures the bytes in the element's text and fills one position for each byte; the end of the
// last one goes into runWidth. From 5120, advances of 1536 and 1024 give positions 5120 and 6656
// and a width of 2560. On failure the positions and the width are left as they were.
int16_t MeasureTextRun(PSTextContext* c, PSElement* e, const int32_t* position, int16_t length) {
  if (!c || !e) return 0;
  const int32_t count = std::clamp<int32_t>(length, 0, kPSElementTextMax);
  RunFont font(c->run);
  if (!font.dc()) return 0;
  std::vector<int32_t> advances;
  if (!font.Advances(c->run, e->text, count, &advances)) return 0;
  int32_t x = position ? position[0] : e->positions[0];
  e->positions[0] = x;
  for (int32_t k = 1; k <= count; ++k) {
    x += advances[size_t(k) - 1];
    if (k < count) e->positions[k] = x;
  }
  c->runWidth = x - e->positions[0];
  return 1;
}

int16_t LayoutTextRun(PSElement* e, PSTextContext* c, int32_t y, int32_t x, int16_t runStart, int16_t length) {
  if (!e || !c) return 0;
  (void)runStart;
  // One point above the real baseline; SendPdfText adds it back.
  e->baseline = y - kOnePoint;
  e->positions[0] = x;
  const int32_t start = x;
  if (MeasureTextRun(c, e, &start, length)) return 1;
  // Without a font: an even spread of the run's size.
  const int32_t count = std::clamp<int32_t>(length, 0, kPSElementTextMax);
  // Half the size for each byte: size 12 gives steps of 12 * 256 / 2 = 1536, or 6 points. The
  // answer is 0, but positions and width are filled and can be used.
  for (int32_t k = 1; k < count; ++k) e->positions[k] = x + k * c->run.size * kOnePoint / 2;
  c->runWidth = count * c->run.size * kOnePoint / 2;
  return 0;
}

// Needs the entry after the current line, whose start marks where this line ends; the last entry
// is therefore never drawn as a line.
void EmitTextLine(PSElement* e, PSTextContext* c, int16_t* runIndex) {
  if (!e || !c || c->line + 1 >= int32_t(c->lines.size())) return;
  const StyledLine line = c->lines[size_t(c->line)];
  const int32_t start = line.start;
  // Clamped so that a bad end can neither lie before the start nor run past the text.
  const int32_t length = std::clamp<int32_t>(c->lines[size_t(c->line) + 1].start, start, int32_t(c->text.size())) - start;
  const bool paragraphStart = start == 0 || uint8_t(c->text[size_t(start) - 1]) == kReturn;
  // The last line and a line that ends in a return close their paragraph, and such lines are not
  // stretched.
  const bool paragraphEnd = c->line + 2 >= int32_t(c->lines.size()) ||
                            (length > 0 && uint8_t(c->text[size_t(start + length) - 1]) == kReturn);
  int32_t baseline = c->lineTop + line.ascent;
  {
    RunFont font(c->runs[size_t(RunIndexAt(c, start))]);
    // A font without external leading has its baseline moved two points down.
    if (font.Leading() == 0) baseline += 2 * kOnePoint;
  }
  int32_t width = 0, blanks = 0;
  const std::vector<Piece> pieces = LinePieces(c, start, length, &width, &blanks);
  // In level mode the paragraph's level gives the indent, as in the window; its first line has none.
  ParagraphLevelFormat level{};
  const bool levelMode = (c->record.flags & kStyledLevelMode) && ParagraphLevelOf(c->record, line.formatIndex, &level);
  const int32_t left = c->record.textRect.left + (levelMode ? level.leftIndent
                                                            : c->format.leftIndent + (paragraphStart ? c->format.firstIndent : 0));
  const int32_t right = c->record.textRect.right - c->format.rightIndent;
  int32_t x0 = left;
  c->blankExtra = 0;
  switch (c->record.flags & kStyledAlignMask) {
    case kStyledAlignCentre: x0 = left + (right - left - width) / 2; break;
    case kStyledAlignRight: x0 = right - width; break;
    case kStyledAlignMask:
      // Shares the free room among the visible blanks: 51200 of room, a width of 48640 and 5
      // blanks give 512 each, or 2 points. A line that is already too wide is left alone.
      if (!paragraphEnd && blanks > 0 && right - left > width) c->blankExtra = (right - left - width) / blanks;
      break;
    default: break;
  }
  // The pieces' x values were measured without justification, so the space added so far on this
  // line is carried along here and added to each later piece.
  int32_t extraSoFar = 0;
  for (const Piece& p : pieces) {
    c->run = c->runs[size_t(p.run)];
    if (runIndex) *runIndex = int16_t(p.run);
    SetRunFont(e, c);
    // With kStyledColourOne set, colour index 1 replaces the run's own.
    SetRunColour(e, c, (c->record.flags & kStyledColourOne) ? uint8_t(1) : uint8_t(c->run.colorIndex & 0xFF));
    // v grows downwards, so a positive shift raises the text.
    const int32_t y = baseline - c->run.baselineShift;
    int32_t x = x0 + p.x + extraSoFar;
    // A piece longer than the element's text goes out in several parts, each starting where the
    // last one ended.
    for (int32_t at = p.start; at < p.start + p.length;) {
      const int32_t end = PieceEnd(c, c->run, at, p.start + p.length);
      const int16_t n = int16_t(end - at);
      std::memcpy(e->text, c->text.data() + at, size_t(n));
      e->text[n] = 0;
      LPoint page{y, x};
      PSLocalToPage(&page);
      // The justification space goes after each blank.
      auto spread = [&]() {
        // A blank moves all characters behind it. For "a b" with 512 extra, the first two
        // positions stay and the third moves by 512. Space owed for a blank at the very end is
        // returned, so the next part starts that much further on.
        int32_t extra = 0;
        for (int32_t k = 1; k < n; ++k) {
          if (c->text[size_t(at + k) - 1] == ' ') extra += c->blankExtra;
          e->positions[k] += extra;
        }
        if (n > 0 && c->text[size_t(end) - 1] == ' ') extra += c->blankExtra;
        return extra;
      };
      if (c->run.shadowOn) {
        // The shadow is drawn first so that the text covers it; its offsets are whole points. Its
        // layout overwrites the element's positions and baseline, which is why the text is laid
        // out and spread again afterwards.
        LayoutTextRun(e, c, page.v + c->run.shadowDy * kOnePoint, page.h + c->run.shadowDx * kOnePoint, int16_t(at), n);
        spread();
        SetRunColour(e, c, c->run.shadowColorIndex);
        Send(c, kPSShowPositioned, e);
        SetRunColour(e, c, uint8_t(c->run.colorIndex & 0xFF));
      }
      LayoutTextRun(e, c, page.v, page.h, int16_t(at), n);
      const int32_t extra = spread();
      Send(c, kPSShowPositioned, e);
      x = x + c->runWidth + extra;
      extraSoFar += extra;
      at = end;
    }
  }
  pwml_SpaceExtra(0);
  BulletLevel bullet;
  // In level mode the bullet belongs to the first line of a paragraph, and it is drawn after that
  // line's text.
  if (levelMode && paragraphStart && !(c->record.flags & kStyledFirstLineOnly) &&
      ParagraphBulletLevel(SlotHandle(c->record.formats), line.formatIndex, &bullet)) {
    StyledTextContext bulletContext{};
    bulletContext.record = c->record;
    bulletContext.line = line;
    bulletContext.currentLine = c->line;
    bulletContext.lineRect = LRect{c->lineTop, c->record.textRect.left, c->lineTop + line.height, c->record.textRect.right};
    bulletContext.port = c->port;
    DrawParagraphBullet(&bulletContext, int32_t(bullet.bulletSize) * kOnePoint, true, c->pdfPage);
    // The bullet's font went out: the next run's font and colour go out again.
    gLast = LastSent{};
  }
}

// Finds the text's own axes inside the object's rectangle: p1 is the corner where the text starts,
// p2 the end of its line direction and p3 the end of its downward direction, with e1 and e2 the
// lengths of the two. For quarter turns e1 is therefore the rectangle's height. For 0x80000 the
// text runs from the bottom left corner up to the top left one.
void GetTextBounds(const ObjectRecord* object, PSTextBoundsRecord* b, PSElement* e) {
  if (!object || !b) return;
  const LRect r = object->bounds;
  const uint32_t flags = object->flags;
  b->rect = r;
  switch (flags & kElementRotationMask) {
    case 0xC0000:
      *b = PSTextBoundsRecord{{r.bottom, r.right}, {r.bottom, r.left}, {r.top, r.right}, r.right - r.left, r.bottom - r.top, r};
      break;
    case 0x80000:
      *b = PSTextBoundsRecord{{r.bottom, r.left}, {r.top, r.left}, {r.bottom, r.right}, r.bottom - r.top, r.right - r.left, r};
      break;
    case 0x40000:
      *b = PSTextBoundsRecord{{r.top, r.right}, {r.bottom, r.right}, {r.top, r.left}, r.bottom - r.top, r.right - r.left, r};
      break;
    default:
      b->p1 = LPoint{r.top, r.left};
      b->p2 = LPoint{r.top, r.right};
      b->p3 = LPoint{r.bottom, r.left};
      b->e1 = r.right - r.left;
      b->e2 = r.bottom - r.top;
      if (e) PSSetIdentityMatrix(e);
      return;
  }
  if (!e) return;
  // The unit vectors of the two axes in 24.8, the origin corner as the translation.
  const auto term = [](int32_t d, int32_t extent) { return extent ? int32_t(int64_t(d) * 256 / extent) : 0; };
  // For 0x80000 this gives 0, -256, 256, 0 and then the left and bottom edges: a step along the
  // line goes up, and a step to the next line goes right.
  e->operands[0] = term(b->p2.h - b->p1.h, b->e1);
  e->operands[1] = term(b->p2.v - b->p1.v, b->e1);
  e->operands[2] = term(b->p3.h - b->p1.h, b->e2);
  e->operands[3] = term(b->p3.v - b->p1.v, b->e2);
  e->operands[4] = b->p1.h;
  e->operands[5] = b->p1.v;
}

// Copies text, lines and runs out of their handles before anything is drawn, so the walk does not
// depend on the handles staying in place. Each count is held to what its handle really contains,
// and a record without text, a run or a complete line writes nothing.
void EmitStyledTextRecord(GrafPtr port, Handle record, PSElement* e, int16_t (*send)(int16_t, PSElement*),
                          uint32_t pdfPage) {
  if (!IsValidHandle(record) || !e) return;
  PSTextContext c;
  c.port = port;
  c.send = send;
  c.pdfPage = pdfPage;
  c.record = *RecordOf(record);
  Handle text = SlotHandle(c.record.text), lines = SlotHandle(c.record.lines), runs = SlotHandle(c.record.runs);
  Handle formats = SlotHandle(c.record.formats);
  if (!IsValidHandle(text) || !IsValidHandle(lines) || !IsValidHandle(runs) || c.record.textLength <= 0) return;
  const int32_t textBytes = std::min<int32_t>(c.record.textLength, pwml_GetHandleSize(text));
  // The record's closing space is not part of the text.
  c.text.assign(*text, size_t(std::max(textBytes - 1, 0)));
  // One entry more than there are lines, because the extra one marks the end of the last line.
  const int32_t lineEntries = std::min<int32_t>(c.record.lineCount + 1, pwml_GetHandleSize(lines) / int32_t(sizeof(StyledLine)));
  const auto* l = reinterpret_cast<const StyledLine*>(*lines);
  c.lines.assign(l, l + std::max(lineEntries, 0));
  // The last run entry is left out of the walk.
  const int32_t runEntries = std::min<int32_t>(c.record.runCount - 1, pwml_GetHandleSize(runs) / int32_t(sizeof(StyleRun)));
  if (runEntries <= 0 || c.lines.size() < 2) return;
  const auto* rs = reinterpret_cast<const StyleRun*>(*runs);
  c.runs.assign(rs, rs + runEntries);
  // Without a complete format header the context keeps its default format.
  if (IsValidHandle(formats) && pwml_GetHandleSize(formats) >= int32_t(sizeof(TextFormatHeader)))
    std::memcpy(&c.format, *formats, sizeof c.format);
  TextStyle s = StyleOf(e);
  s.align = uint8_t(AlignmentCode(c.record.flags));
  StoreStyle(e, s);
  e->point1 = LPoint{c.record.textRect.top, c.record.textRect.left};
  PSLocalToPage(&e->point1);
  c.lineTop = c.record.textRect.top;
  // Other output may have changed the font since the last walk, so the first font and colour must
  // go out whatever is remembered.
  gForce = true;
  for (c.line = 0; c.line + 1 < int32_t(c.lines.size()); ++c.line) {
    c.run = c.runs[size_t(RunIndexAt(&c, c.lines[size_t(c.line)].start))];
    SetRunFont(e, &c);
    SetRunColour(e, &c, (c.record.flags & kStyledColourOne) ? uint8_t(1) : uint8_t(c.run.colorIndex & 0xFF));
    // From here on repeated settings are dropped: EmitTextLine asks for the same font and colour
    // again, and nothing is sent for them.
    gForce = false;
    int16_t runIndex = 0;
    EmitTextLine(e, &c, &runIndex);
    c.lineTop += c.lines[size_t(c.line)].height;
  }
  gForce = false;
}

int16_t EmitStyledText(GrafPtr port, ElementData* data, int16_t message) {
  if (!data || !data->record) return 1;
  // The mode can be read by setting it, so it is set to 0 and put straight back.
  const int16_t skipMode = SetSkipPageObjectsMode(0);
  SetSkipPageObjectsMode(skipMode);
  // In mode -1, objects of a kind above 99 are skipped altogether, their rectangle included.
  if (skipMode == -1 && data->record->kind > 99) return 1;
  const bool pdf = message == kObjMsgPDF;
  // Drawn before the text, so that the object's fill lies behind it. It also comes before the test
  // for an empty text, so an empty text object still shows its rectangle.
  RectObjectProc(pdf ? kObjMsgPDF : kObjMsgPostScript, port, data);
  // The record may have moved: the walks keep their lists locked, but a copy is all we need.
  ObjectRecord object;
  std::memcpy(&object, data->list && data->index >= 0 && ObjectRecordAt(data->list, data->index)
                           ? ObjectRecordAt(data->list, data->index)
                           : data->record,
              sizeof object);
  PSElement e;
  InitPSElement(&e);
  e.bounds = object.bounds;
  e.bounds.bottom += kBoundsDrop;
  e.objectRecord = data->record;
  e.port = port;
  std::memcpy(e.attributes, object.attributes, sizeof e.attributes);
  // A text open for editing is written as it stands; otherwise it is unflattened for the walk.
  Handle open = pwbytes::FromSlot<char*>(object.data2);
  // A handle too small for a styled text record does not count as open for editing.
  if (!IsValidHandle(open) || pwml_GetHandleSize(open) < int32_t(sizeof(StyledTextRecord))) open = nullptr;
  Handle record = open ? open : OpenObjectText(port, &object, true);
  if (!record) return 0;
  // Frees the text just when it was opened here; one open for editing still belongs to its object.
  const auto done = [&]() {
    if (!open) DisposeStyledText(record);
  };
  if (RecordOf(record)->textLength == 0) {
    done();
    return 0;
  }
  PSTextBoundsRecord bounds;
  GetTextBounds(&object, &bounds, &e);
  // Must follow GetTextBounds, whose operands it replaces when the text is turned by a free angle
  // and otherwise leaves alone.
  const bool turned = TurnedFrameMatrix(&object, record, &e);
  // Opens the state that applies the matrix; the kPSEndPicture below closes it, and nothing
  // returns in between.
  if (gPSExportingEPS) Send(nullptr, kPSBeginPicture, &e);
  if (RecordOf(record)->flags & kStyledRichText) {
    if (gPSExportingEPS)
      RichTextWritePS(port, data, &e, record);
    else if (pdf)
      RichTextWritePDF(port, data, &e, record);
    else if (const ObjectProc rich = SetRichTextRoutine(nullptr)) {
      // The installed routine can be read by setting another, so it is put back before it is
      // called.
      SetRichTextRoutine(rich);
      rich(kObjMsgDraw, port, data->record);
    }
  } else if (pdf) {
    EmitStyledTextPdf(port, record, &e, uint32_t(data->words[0]), turned);
  } else {
    EmitStyledTextRecord(port, record, &e);
  }
  done();
  if (gPSExportingEPS) Send(nullptr, kPSEndPicture, &e);
  return 0;
}

int16_t StyledTextOutputRoutine(int16_t message, GrafPtr port, void* data) {
  return EmitStyledText(port, static_cast<ElementData*>(data), message);
}

}  // namespace pwoutput

namespace pwoutput {

// Text objects reach this output through the installed routine, and the rich text writers are
// installed in the same step.
void InstallStyledTextOutput() {
  SetTextOutputRoutine(StyledTextOutputRoutine);
  InstallRichTextOutput();
}

}  // namespace pwoutput

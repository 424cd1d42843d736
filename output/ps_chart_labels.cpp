#include "output/ps_chart_labels.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_text_object.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/plain_label_measure.h"
#include "core/text_run_list.h"
#include "core/utilities.h"
#include "draw/glyph_outline_font.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/chart_text_record.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/text_box_corners.h"
#include "objects/text_object.h"
#include "output/ps_driver.h"
#include "output/ps_embedded_fonts.h"
#include "output/ps_font_names.h"
#include "output/ps_operator.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdiplus/text.h"

namespace pwoutput {
namespace {

using pwbytes::GetI16LE;
using pwbytes::GetU16LE;

// A superscript or subscript widens the window's steps between the label's lines by this much.
constexpr int32_t kScriptLineGrowth = 6 * 256;
// The window raises a superscript's top by 3 points and drops a subscript's by 6.
constexpr int32_t kSuperscriptRise = 3 * 256;
constexpr int32_t kSubscriptDrop = 6 * 256;
// The record's flag for a label drawn in the chart's own transform.
constexpr uint32_t kLabelChartTransform = 0x40;

float RunFloat(const uint8_t* run, int32_t offset) {
  float f;
  std::memcpy(&f, run + offset, sizeof f);
  return std::isfinite(f) ? f : 0.0f;
}
const uint8_t* RunAt(const LabelLayout* l, int32_t i) { return l->runs + i * kTextRunSize; }
int16_t RunLine(const uint8_t* run) { return GetI16LE(run + kRunLine); }
bool IsScript(uint8_t kind) { return kind & (kRunSuperscript | kRunSubscript); }

// The superscript and subscript runs with text on the lines up to the line given.
int32_t ScriptRunsThrough(const LabelLayout* l, int32_t line) {
  int32_t n = 0;
  for (int32_t i = 0; i < l->runCount; ++i) {
    const uint8_t* run = RunAt(l, i);
    n += RunLine(run) <= line && IsScript(run[kRunFlags]) && GetI16LE(run + kRunLength) >= 1;
  }
  return n;
}

int16_t CallOperator(int16_t code, PSElement* e) { return gPSOperatorProc ? gPSOperatorProc(code, e) : int16_t(1); }

// UTF-16LE characters from p, n code units, as UTF-8 pieces of at most kLabelShowBytes bytes cut
// at character boundaries; each piece with its count of code units.
struct Piece {
  std::string utf8;
  int32_t units = 0;
};
std::vector<Piece> Utf8Pieces(const uint8_t* p, int32_t n) {
  std::vector<Piece> pieces(1);
  for (int32_t i = 0; i < n;) {
    uint32_t c = GetU16LE(p + 2 * i);
    int32_t used = 1;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
      const uint32_t low = GetU16LE(p + 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), used = 2;
    }
    if (c >= 0xD800 && c < 0xE000 && used == 1) c = 0xFFFD;  // a lone surrogate
    char b[4];
    int len;
    if (c < 0x80) b[0] = char(c), len = 1;
    else if (c < 0x800) b[0] = char(0xC0 | (c >> 6)), b[1] = char(0x80 | (c & 0x3F)), len = 2;
    else if (c < 0x10000)
      b[0] = char(0xE0 | (c >> 12)), b[1] = char(0x80 | ((c >> 6) & 0x3F)), b[2] = char(0x80 | (c & 0x3F)), len = 3;
    else
      b[0] = char(0xF0 | (c >> 18)), b[1] = char(0x80 | ((c >> 12) & 0x3F)), b[2] = char(0x80 | ((c >> 6) & 0x3F)),
      b[3] = char(0x80 | (c & 0x3F)), len = 4;
    if (int32_t(pieces.back().utf8.size()) + len > kLabelShowBytes) pieces.emplace_back();
    pieces.back().utf8.append(b, size_t(len));
    pieces.back().units += used;
    i += used;
  }
  return pieces;
}

std::wstring WideOf(const uint8_t* p, int32_t n) {
  std::wstring w;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t c = GetU16LE(p + 2 * i);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n) {
      const uint32_t low = GetU16LE(p + 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), ++i;
    }
    w += wchar_t(c);
  }
  return w;
}

const TextStyle* StyleOf(const ObjectRecord* r) { return reinterpret_cast<const TextStyle*>(r->attributes); }

void ShadowCopy(GrafPtr port, void* data) { PSWriteChartLabel(port, data); }

// Every run of every line as glyph outlines, in points from the label's top-left.
void WriteOutlines(LabelLayout* layout, const TextStyle& style, const pwgdiplus::RectF& box) {
  const double size = style.size > 0 ? style.size : 12;
  for (int16_t line = 1; line <= layout->lineCount; ++line) {
    const double y = LabelOutlineLineTop(layout, line, size);
    double lineWidth = 0;
    for (int32_t i = 0; i < layout->runCount; ++i)
      if (RunLine(RunAt(layout, i)) == line) lineWidth += RunFloat(RunAt(layout, i), kRunWidth);
    double x = 0;
    if (layout->alignment == kLabelRight) x = box.Width - lineWidth;
    else if (layout->alignment == kLabelCentred) x = (box.Width - lineWidth) / 2;
    if (x < 0) x = 0;
    for (int32_t i = 0; i < layout->runCount; ++i) {
      const uint8_t* run = RunAt(layout, i);
      if (RunLine(run) != line) continue;
      const uint8_t kind = run[kRunFlags];
      const int32_t start = GetI16LE(run + kRunStart), length = GetI16LE(run + kRunLength);
      if (start < 0 || length <= 0 || start + length > layout->textLength) continue;
      const double runSize = IsScript(kind) ? size * LabelScriptSizePercent() / 100 : size;
      TextStyle runStyle = style;
      LOGFONTW lf{};
      TextStyleLogFont(&runStyle, runSize, &lf);
      GlyphOutlineFont font;
      font.SetFont(&lf, true);
      // The position is the baseline: the smaller font's lower ascent is in the shift.
      const double shift = layout->scriptAscent > 0 ? LabelRunShift(layout, kind) / 256.0
                           : (kind & kRunSuperscript)  ? -kSuperscriptRise / 256.0
                           : (kind & kRunSubscript)    ? kSubscriptDrop / 256.0
                                                       : 0.0;
      pwgdiplus::PointF at(float(x + style.styleByte27), float(y + shift + style.styleByte28));
      const std::wstring text = WideOf(layout->text + 2 * start, length);
      // The window's outlines as plain paths: the procedure set's rounding path operators and
      // even-odd fill lost thin and overlapping strokes of Japanese glyphs.
      pwgdiplus::GraphicsPath path;
      font.AddBaselineTextToPath(&path, text.c_str(), at.X, at.Y);
      // The comment in the label's own code page, as the window's text writer puts it.
      const QByteArray narrow =
          pwcodepage::FromUnicode(pwfonts::CodePageOfCharset(0), QString::fromWCharArray(text.c_str())).left(240);
      PSEmitComment(("Text:  " + narrow).constData());
      PSWriteGlyphOutlines(path.ToQPainterPath(), 0);
      x += RunFloat(run, kRunWidth);
    }
  }
}

}  // namespace

void InitLabelLayout(LabelLayout* layout, const void* header, int32_t headerBytes) {
  *layout = LabelLayout{};
  const auto* h = static_cast<const uint8_t*>(header);
  if (!h || headerBytes < kRunListHeaderSize) return;
  int32_t runBytes = RunListRunBytes(h);
  if (runBytes > headerBytes - kRunListHeaderSize) runBytes = headerBytes - kRunListHeaderSize;
  layout->runCount = runBytes / kTextRunSize;
  layout->runs = h + kRunListHeaderSize;
  layout->lineCount = GetI16LE(h + kRunListLineCount);
  layout->spacing = pwbytes::GetI32LE(h + kRunListLeading);
  // Page units of the whole-point ascent; the caller puts the font's own in when it can.
  layout->ascent = int32_t(std::lround(LToPixD(GetCurrentCanvasPort(), pwbytes::GetI32LE(h + kRunListAscent)) * 256));
  layout->width = pwbytes::GetI32LE(h + kRunListWidth);
  const int32_t textOffset = RunListTextOffset(h);
  if (textOffset > headerBytes) return;  // no text inside the record
  layout->text = h + textOffset;
  layout->textLength = std::min<int32_t>((headerBytes - textOffset) / 2, GetU16LE(h + kRunListCharCount));
}

void PSLineHeight(LabelLayout* layout) {
  if (layout->keepLineHeight) return;
  double h = 0;
  for (int32_t i = 0; i < layout->runCount; ++i) {
    const uint8_t* run = RunAt(layout, i);
    if (RunLine(run) != layout->line) continue;
    h = std::max<double>(h, RunFloat(run, kRunHeight));
    if (IsScript(run[kRunFlags])) h += 3;
  }
  layout->lineHeight = int32_t(h) * 256;
  // The shows put the text's baseline on lineTop. The line's bottom (plus a point) put it a
  // descent and more below where the screen draws it, which is the line's top plus the ascent.
  if (layout->ascent > 0) {
    if (layout->lineStep > 0) {
      // The window puts line n at (n - 1) steps, each step widened by every superscript and
      // subscript of the lines before: this line's height is the difference to the next one's.
      const int32_t line = layout->line;
      const auto topOf = [layout](int32_t n) {
        return int64_t(n - 1) * (layout->lineStep + int64_t(kScriptLineGrowth) * ScriptRunsThrough(layout, n - 1));
      };
      layout->lineHeight = int32_t(topOf(line + 1) - topOf(line));
    }
    layout->lineTop = layout->total + layout->ascent;
    return;
  }
  const int32_t dpi = GetScreenDpiY() > 0 ? GetScreenDpiY() : 96;
  layout->lineTop = int32_t(layout->total + layout->lineHeight - layout->spacing * (72.0 / dpi) / 2 + 256);
}

int32_t LabelScriptSizePercent() {
  // Full size when the preferences' second long asks for it.
  int32_t percent = 80;
  if (Handle prefs = GetPrefsHandle(); IsValidHandle(prefs) && pwml_GetHandleSize(prefs) >= 8)
    if (pwbytes::GetU32LE(*prefs + 4) & 0x8) percent = 100;
  return percent <= 0 || percent > 100 ? 100 : percent;
}

int32_t LabelLineStep(const TextStyle& style, int32_t size) {
  char16_t face[kFontNameChars] = {};
  if (size <= 0 || !GetFontNameForNumber(style.font, face)) return 0;
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(face));
  if (family.GetLastStatus() != pwgdiplus::Ok) return int32_t(std::lround(1.1 * size * 256));
  const int fontStyle = (style.face & 1 ? pwgdiplus::FontStyleBold : 0) | (style.face & 2 ? pwgdiplus::FontStyleItalic : 0) |
                        (style.face & 4 ? pwgdiplus::FontStyleUnderline : 0);
  const double em = std::max<int>(family.GetEmHeight(fontStyle), 1);
  return int32_t(std::lround((size / em * family.GetCellAscent(fontStyle) + 0.005) * 256));
}

void SetLabelFontMetrics(LabelLayout* layout, const TextStyle& style, int32_t size) {
  layout->fullSize = size;
  const int32_t ascent = LabelFontAscent(style, size);
  if (ascent <= 0) return;
  layout->ascent = ascent;
  layout->scriptAscent = LabelFontAscent(style, size * LabelScriptSizePercent() / 100.0);
  layout->lineStep = LabelLineStep(style, size);
}

int32_t LabelRunShift(const LabelLayout* layout, uint8_t kind) {
  if (!IsScript(kind)) return 0;
  if (layout->ascent > 0 && layout->scriptAscent > 0) {
    // The window places a run by its top: the smaller font's baseline is its ascent less high.
    const int32_t smaller = layout->ascent - layout->scriptAscent;
    return (kind & kRunSuperscript) ? -kSuperscriptRise - smaller : kSubscriptDrop - smaller;
  }
  const int32_t half = layout->spacing / 2;
  return (kind & kRunSuperscript) ? -half : half;
}

double LabelOutlineLineTop(const LabelLayout* layout, int16_t line, double size) {
  if (layout->fullSize > 0) size = layout->fullSize;
  return (line - 1) * (1.1 * size + kScriptLineGrowth / 256.0 * ScriptRunsThrough(layout, line - 1));
}

int32_t LabelFontAscent(const TextStyle& style, double size) {
  char16_t face[kFontNameChars] = {};
  if (size <= 0 || !GetFontNameForNumber(style.font, face)) return 0;
  const double dpi = std::max<int32_t>(GetScreenDpiX(), 1);
  const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(face));
  double ascent = 0;  // pixels
  if (family.GetLastStatus() == pwgdiplus::Ok) {
    const int bold = style.face & 1 ? pwgdiplus::FontStyleBold : 0, italic = style.face & 2 ? pwgdiplus::FontStyleItalic : 0;
    const pwgdiplus::Font font(&family, float(size), bold | italic, pwgdiplus::UnitPoint);
    if (font.GetLastStatus() != pwgdiplus::Ok) return 0;
    ascent = QFontMetricsF(font.ToQFont()).ascent();
  } else {
    // The window draws a family it cannot make as the outlines of the font of that name.
    LOGFONTW lf;
    TextStyleLogFont(&style, size * dpi / 72.0, &lf);
    ascent = QFontMetricsF(pwfonts::QFontForLogFont(lf)).ascent();
  }
  return int32_t(std::lround(ascent * 72.0 / dpi * 256));
}

int32_t PSLineWidth(const LabelLayout* layout) {
  double w = 0;
  for (int32_t i = 0; i < layout->runCount; ++i)
    if (RunLine(RunAt(layout, i)) == layout->line) w += RunFloat(RunAt(layout, i), kRunWidth);
  return int32_t(w * 256);
}

int32_t PSLineIndent(const LabelLayout* layout) {
  int32_t indent = 0;
  if (layout->alignment == kLabelRight) indent = layout->width - PSLineWidth(layout);
  else if (layout->alignment == kLabelCentred) indent = (layout->width - PSLineWidth(layout)) / 2;
  return indent < 0 ? 0 : indent;
}

int32_t PSRunAdvance(const LabelLayout* layout) {
  if (layout->run < 0 || layout->run >= layout->runCount) return 0;
  return int32_t(RunFloat(RunAt(layout, layout->run), kRunWidth) * 256);
}

bool PSNextRun(LabelLayout* layout) {
  ++layout->runIndex;
  layout->run = -1;
  layout->runText = nullptr;
  layout->runLength = 0;
  layout->runKind = 0;
  int16_t seen = 0;
  int32_t i = 0;
  for (; i < layout->runCount; ++i) {
    if (RunLine(RunAt(layout, i)) != layout->line) continue;
    if (++seen == layout->runIndex) break;
  }
  if (i >= layout->runCount) return false;
  const uint8_t* run = RunAt(layout, i);
  const int32_t start = GetI16LE(run + kRunStart);
  int32_t length = GetI16LE(run + kRunLength);
  layout->run = i;
  layout->runKind = run[kRunFlags];
  // A run that says it passes the text takes what the text has.
  if (start >= 0 && start < layout->textLength) {
    if (length > layout->textLength - start) length = layout->textLength - start;
    layout->runText = layout->text + 2 * start;
    layout->runLength = int16_t(length < 0 ? 0 : length);
  }
  for (int32_t j = i + 1; j < layout->runCount; ++j)
    if (RunLine(RunAt(layout, j)) == layout->line) return true;
  return false;
}

void PSWriteLabelLines(LabelLayout* layout, const void*, PSElement* element) {
  for (layout->line = 1; layout->line <= layout->lineCount; ++layout->line) {
    layout->runIndex = 0;
    PSLineHeight(layout);
    int32_t x = layout->left + PSLineIndent(layout);
    element->point1 = element->point2 = LPoint{layout->lineTop, x};
    bool more;
    do {
      more = PSNextRun(layout);
      const uint8_t kind = layout->runKind;
      const int32_t shift = LabelRunShift(layout, kind);
      const int32_t advance = PSRunAdvance(layout);
      const std::vector<Piece> pieces = Utf8Pieces(layout->runText, layout->runText ? layout->runLength : 0);
      // A long run goes out as several shows, each advanced by its share of the run's width.
      int32_t done = 0;
      for (const Piece& piece : pieces) {
        if (piece.utf8.empty()) continue;
        std::memcpy(element->text, piece.utf8.data(), piece.utf8.size());
        element->text[piece.utf8.size()] = 0;
        const int32_t px = x + (layout->runLength ? int32_t(int64_t(advance) * done / layout->runLength) : 0);
        element->point1 = element->point2 = LPoint{layout->lineTop + shift, px};
        CallOperator(IsScript(kind) ? kPSShowSmallText : kPSShowText, element);
        done += piece.units;
      }
      element->text[0] = 0;
      if (!pieces.front().utf8.empty()) {
        x += advance;
        if (reinterpret_cast<const TextStyle*>(element->textStyle)->face & 4) CallOperator(kPSUnderline, element);
      }
    } while (more);
    layout->total += layout->lineHeight;
  }
}

int16_t PSWriteLabelRect(GrafPtr port, const ObjectRecord* given) {
  PSElement element;
  InitPSElement(&element);
  if (!given) return 1;
  // A copy: the emits may move the list the record lies in.
  const ObjectRecord copy = *given;
  const ObjectRecord* record = &copy;
  const TextStyle* style = StyleOf(record);
  if (style->styleByte11 == 1) return 1;
  auto* attributes = reinterpret_cast<ObjectAttributes*>(element.attributes);
  // The window's colours of the frame: a two-colour pattern or a tint takes its back colour too.
  attributes->fillColor = style->styleByte10;
  attributes->fillBackColor = style->styleByte25;
  attributes->fillPattern = style->styleByte11;
  element.bounds = record->bounds;
  element.objectRecord = record;
  element.port = port;
  const int16_t paint = ChoosePaintOperator(&element, 1);
  if (paint == kPSNewPath) return 1;
  // The frame's corners from its top-left, the first again last; turned with the label.
  const LRect b = record->bounds;
  LPoint corners[5] = {{b.top, b.left}, {b.top, b.right}, {b.bottom, b.right}, {b.bottom, b.left}, {b.top, b.left}};
  if (record->flags & kLabelChartTransform) {
    TextTransformRecord t;
    FillTextTransformRecord(nullptr, record, &t, nullptr);
    ComputeTextBoxCorners(&t);
    for (int i = 0; i < 4; ++i) corners[i] = t.corners[i];
    corners[4] = corners[0];
  }
  for (int i = 0; i < 5; ++i) {
    element.point1 = corners[i];
    CallOperator(i == 0 ? kPSMoveTo : kPSLineTo, &element);
  }
  CallOperator(paint, &element);
  return 1;
}

int16_t PSWriteChartLabel(GrafPtr port, void* data) {
  auto* e = static_cast<ElementData*>(data);
  if (!e || !e->record) return 0;
  // A copy: the record lives in the list, which the text's handles may move.
  const ObjectRecord record = *e->record;
  const TextStyle style = *StyleOf(&record);
  if (style.styleFlags & 0x02) return 1;
  if (style.textShadowOn) DrawObjectShadow(port, data, ShadowCopy, 0);
  PSWriteLabelRect(port, &record);
  PSElement element;
  InitPSElement(&element);
  element.objectRecord = &record;
  element.port = port;
  element.bounds = record.bounds;
  Handle text = GetObjectTextMetrics(&record);
  if (!text) return 0;
  if (pwml_GetHandleSize(text) >= kRunListHeaderSize && RunListRunBytes(*text) == 0) {
    std::vector<char16_t> chars(size_t(TextRecordCharCount(text)) + 1);
    GetTextString(text, chars.data(), int32_t(chars.size()));
    FontManagerMeasureTextRuns(chars.data(), &style, &text, 0);
  }
  pwml_HLock(text);
  LabelLayout layout;
  InitLabelLayout(&layout, *text, int32_t(pwml_GetHandleSize(text)));
  layout.keepLineHeight = record.flags & kLabelKeepLineHeight;
  layout.alignment = (style.align & 0xC0) == 0x40 ? kLabelCentred : (style.align & 0xC0) == 0x80 ? kLabelRight : 0;
  SetLabelFontMetrics(&layout, style, style.size);
  if (layout.runCount > 0) {
    PSSetIdentityMatrix(&element);
    if (record.flags & kLabelChartTransform) {
      TextTransformRecord t;
      FillTextTransformRecord(nullptr, &record, &t, text);
      ComputeTextBoxTransform(&t);
      const int32_t matrix[4] = {t.a, t.b, t.c, t.d};
      std::memcpy(element.operands, matrix, sizeof matrix);
    }
  }
  const int64_t determinant =
      int64_t(element.operands[0]) * element.operands[3] - int64_t(element.operands[1]) * element.operands[2];
  if (layout.runCount > 0 && determinant != 0) {
    LPoint origin{record.geometry.top, record.geometry.left};
    PSLocalToPage(&origin);
    std::memcpy(element.textStyle, &style, sizeof style);
    // A show writes the run's bytes in the label's font's own encoding, which no character past
    // ASCII keeps (the label's UTF-8 read as Latin-1 gave "90Â°" for "90°"): those go as outlines.
    bool outlines = IsMissingFont(style.font);
    for (int32_t i = 0; i < layout.textLength && !outlines; ++i)
      outlines = GetU16LE(layout.text + 2 * i) > 127;
    if (!outlines) {
      element.operands[4] = origin.h;
      element.operands[5] = origin.v;
      CallOperator(kPSTextFont, &element);
      CallOperator(kPSBeginPicture, &element);
      PSWriteLabelLines(&layout, *text, &element);
      CallOperator(kPSEndPicture, &element);
    } else {
      pwgdiplus::RectF box;
      GetObjectRectF(&record, &box);
      auto* attributes = reinterpret_cast<ObjectAttributes*>(element.attributes);
      const uint8_t savedPattern = attributes->fillPattern, savedColour = attributes->fillColor;
      attributes->fillPattern = 3;
      attributes->fillColor = style.color;
      CallOperator(kPSFillColour, &element);
      attributes->fillPattern = savedPattern;
      attributes->fillColor = savedColour;
      // The first baseline one ascent down, as the window draws it: the size put it too high for
      // fonts that reach above their em. Down is the label's own: a turned label's baseline
      // lies an ascent along its turned vertical, not the page's.
      const int32_t size = style.size > 0 ? style.size : 12;
      const int64_t ascent = LabelFontAscent(style, size) > 0 ? LabelFontAscent(style, size) : size * 256;
      element.operands[4] = int32_t(origin.h + ascent * element.operands[2] / 256);
      element.operands[5] = int32_t(origin.v + ascent * element.operands[3] / 256);
      CallOperator(kPSBeginPicture, &element);
      WriteOutlines(&layout, style, box);
      CallOperator(kPSEndPicture, &element);
    }
  }
  pwml_HUnlock(text);
  pwml_DisposeHandle(text);
  return 0;
}

void InstallChartLabelPostScript() {
  // Only the PostScript writer is ours; the PDF ones stay as they are.
  ChartTextOutputProcs procs = SetChartTextOutputProcs({});
  procs.postScript = PSWriteChartLabel;
  SetChartTextOutputProcs(procs);
}

}  // namespace pwoutput

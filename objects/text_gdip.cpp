/*
 * Draws a text object's runs line by line through the current GDI+ graphics, or adds their
 * outlines to a collector's path. DrawTextObjectGdip does the work for both entry points: it
 * paints the background, gets a text handle with runs in it, picks DrawString or glyph outlines,
 * then measures each line before placing its runs. A failed DrawString restarts the object with
 * outlines. The graphics state saved at the start and the text handle are given back on the way
 * out, and file-level state remembers which way the last layout was drawn.
 */
#include "objects/text_gdip.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/plain_label_measure.h"
#include "core/port_links.h"
#include "core/render_flags.h"
#include "core/text_run_list.h"
#include "objects/gdiplus_objects.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/chart_text_record.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/point_list.h"
#include "objects/text_box_corners.h"
#include "objects/text_object.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdiplus/text.h"

using namespace pwgdiplus;

namespace {
constexpr uint8_t kAlignMask = 0x87;
// Patterns below this one paint no colour.
constexpr uint8_t kFirstPaintedPattern = 3;
constexpr uint8_t kAlignLeft = 1;
constexpr uint8_t kAlignCentre = 2;
constexpr uint32_t kPrefFullSizeScripts = 8;
constexpr int32_t kPrefFlagsOffset = 4;

bool gLastUsedOutlines = false;

struct Run {
  uint8_t flags;
  int32_t start, length, line;
};

// The handle holds a header, the run table and then the characters, two bytes each. textOffset is
// where the characters begin, and textChars is how many the handle's size leaves room for.
std::vector<Run> RunsOf(Handle h, int32_t* textOffset, int32_t* textChars) {
  std::vector<Run> runs;
  const Size size = pwml_GetHandleSize(h);
  const int32_t bytes = RunListRunBytes(*h);
  *textOffset = kRunListHeaderSize + bytes;
  *textChars = size > *textOffset ? int32_t((size - *textOffset) / 2) : 0;
  // A handle too short for its own run table gives no runs, so the loop below never reads past the
  // end.
  if (size < *textOffset) return runs;
  for (int32_t i = 0; i + kTextRunSize <= bytes; i += kTextRunSize) {
    const char* r = *h + kRunListHeaderSize + i;
    runs.push_back(Run{uint8_t(r[kRunFlags]), pwbytes::GetI16LE(r + kRunStart), pwbytes::GetI16LE(r + kRunLength),
                       pwbytes::GetI16LE(r + kRunLine)});
  }
  return runs;
}

// The run is cut to the characters that exist: start 8 and length 5 over 10 characters give the
// last two, and a run starting past the end gives an empty string.
QString RunText(Handle h, int32_t textOffset, int32_t textChars, const Run& run) {
  const int32_t start = std::clamp(run.start, 0, textChars);
  const int32_t end = std::clamp(run.start + run.length, start, textChars);
  QString s;
  for (int32_t i = start; i < end; ++i) s.append(QChar(pwbytes::GetU16LE(*h + textOffset + 2 * i)));
  return s;
}

bool IsScript(const Run& run) { return run.flags & (kRunSuperscript | kRunSubscript); }

// Whether the transformed box of a flag-0x40 object is more than a turn.
bool Shears(GrafPtr port, const ObjectRecord* object, Handle layout) {
  // Equal magnitudes on both diagonals mean a turn, a mirror or an even scale. A turn of 30
  // degrees gives 222, 128, -128, 222 and passes; 256, 0, 64, 256 leans the text and counts as
  // shear.
  TextTransformRecord t;
  FillTextTransformRecord(port, object, &t, layout);
  ComputeTextBoxTransform(&t);
  return !(std::abs(t.a) == std::abs(t.d) && std::abs(t.b) == std::abs(t.c));
}

// The glyph outline font: a logical font's platform font, whose glyph contours go into paths.
class GlyphOutlineFont {
 public:
  void SetFont(const LOGFONTW& lf) { font_ = pwfonts::QFontForLogFont(lf); }
  void AddTextToPath(GraphicsPath* path, const QString& text, PointF at) const {
    AddTextOutline(path, font_, text, at);
  }

 private:
  QFont font_;
};
}  // namespace

bool IsOutlineOnlyFace(const char16_t* face) {
  if (!face) return false;
  const QString f = QString::fromUtf16(face);
  return f.compare(u"Taz SemiLight", Qt::CaseInsensitive) == 0 ||
         f.compare(u"Stone Sans ITC TT", Qt::CaseInsensitive) == 0;
}

int32_t SuperscriptPercentage() {
  Handle prefs = GetPrefsHandle();
  int32_t percent = 80;
  // The size is checked before the flags are read, so a missing or short preferences handle leaves
  // the percentage at 80.
  if (prefs && *prefs && pwml_GetHandleSize(prefs) >= kPrefFlagsOffset + 4 &&
      (pwbytes::GetU32LE(*prefs + kPrefFlagsOffset) & kPrefFullSizeScripts))
    percent = 100;
  return percent <= 0 || percent > 100 ? 100 : percent;
}

// Calls that return before the layout step leave the earlier answer standing.
bool LastTextDrawUsedOutlines() { return gLastUsedOutlines; }

int16_t DrawTextObjectGdip(GrafPtr port, ObjectRecord* source, TextOutlineCollector* collector) {
  if (!source) return 0;
  // Only read, and kept apart from the list, which may move while the text is measured.
  ObjectRecord self;
  std::memcpy(&self, source, sizeof self);
  ObjectRecord* object = &self;
  // 1-2: the box and the scales.
  RectF box;
  GetObjectRectF(object, &box);
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  const double zoom = pwdraw::GetPortZoom(port);
  // A window without a resolution counts as 72. With a 96 dpi screen both factors are then 4/3; a
  // window resolution of 96 makes deviceFactor 1 and leaves pointFactor at 4/3.
  const double resolution = w && w->resolution ? w->resolution : 72;
  const double dpi = std::max<int32_t>(GetScreenDpiX(), 1);
  const double deviceFactor = dpi / resolution;
  const double pointFactor = dpi / 72.0;
  // 3: the graphics.
  if (!w || !w->currentDC) return 0;
  Graphics* g = gCurrentGraphics;
  if (!g || g->GetLastStatus() != Ok) return 0;
  // From here on, each way out has to restore this state, or the smoothing modes and the text
  // transform would stay on the shared graphics.
  GraphicsState state = g->Save();
  const auto smooth = [g] {
    g->SetSmoothingMode(SmoothingModeAntiAlias);
    g->SetCompositingQuality(CompositingQualityHighQuality);
    g->SetTextRenderingHint(TextRenderingHintAntiAlias);
  };
  smooth();
  if (!collector) {
    // A text's fill is its own: the pattern in styleByte11, the colours in styleByte10 and
    // styleByte25. Read as a shape's attributes, the block would take the font number for the
    // pattern and box every text whose font is not the first.
    const auto* ts = reinterpret_cast<const TextStyle*>(object->attributes);
    if (ts->styleByte11 >= kFirstPaintedPattern) {
      // The fill works on a second copy whose attribute block is overwritten with shape
      // attributes. The object itself must keep its TextStyle, which is read again below.
      ObjectRecord filled;
      std::memcpy(&filled, object, sizeof filled);
      ObjectAttributes fill{};
      fill.fillPattern = ts->styleByte11;
      fill.fillColor = ts->styleByte10;
      fill.fillBackColor = ts->styleByte25;
      fill.linePattern = 1;
      fill.lineWidth = 256;
      std::memcpy(filled.attributes, &fill, sizeof fill);
      FillObjectPolygonGdip(g, port, &filled);
    }
  }

  // 4: the measured text.
  TextStyle style;
  std::memcpy(&style, object->attributes, sizeof style);
  Handle text = GetObjectTextMetrics(object);
  if (!text) {
    g->Restore(state);
    return 0;
  }
  // Text that carries no runs yet is laid out first from its plain string; the extra character
  // leaves room for the terminator. If there are still no runs, nothing is drawn and the result is
  // 0.
  if (RunListRunBytes(*text) == 0) {
    std::vector<char16_t> chars(size_t(TextRecordCharCount(text)) + 1);
    GetTextString(text, chars.data(), int32_t(chars.size()));
    FontManagerMeasureTextRuns(chars.data(), &style, &text, 0);
    if (!*text || RunListRunBytes(*text) == 0) {
      pwml_DisposeHandle(text);
      g->Restore(state);
      return 0;
    }
  }
  // Pointers into the text are formed from *text throughout the drawing, so the block must not
  // move until it is unlocked at the end.
  pwml_HLock(text);

  // 5: the family, and whether to draw outlines.
  const bool deviceRendering = GetRenderFlags().pointUnitRender || gRecordingMetafile;
  const bool metafileRendering = gRecordingMetafile != 0;
  char16_t face[kFontNameChars] = {};
  GetFontNameForNumber(style.font, face);
  const FontFamily family(face);
  // Outlines are used when they are being collected, when the font family is not found, for the
  // outline-only faces, and for a sheared box in device rendering. The last test comes last
  // because it has to build the transform.
  bool usePath = collector || family.GetLastStatus() == FontFamilyNotFound || IsOutlineOnlyFace(face) ||
                 ((object->flags & kObjFreeTransform) && deviceRendering && Shears(port, object, text));

  // 6: style and sizes.
  const int fontStyle = (style.face & 1 ? FontStyleBold : 0) | (style.face & 2 ? FontStyleItalic : 0) |
                        (style.face & 4 ? FontStyleUnderline : 0);
  // The run list keeps its width in 1/256 point: 25600 is 100 points.
  const double textWidthPoints = pwbytes::GetI32LE(*text + kRunListWidth) / 256.0;
  const uint8_t align = style.align & kAlignMask;
  std::unique_ptr<Color> colour(pwdraw::NewLineGdipColor(pwdraw::GetDocColorTableForPort(port), object, 1));
  // Without a colour there is no brush. The loop below then stops before drawing, the clean-up
  // still runs and the result is still 1.
  std::unique_ptr<SolidBrush> brush(colour ? new SolidBrush(*colour) : nullptr);
  int32_t textOffset = 0, textChars = 0;
  const std::vector<Run> runs = RunsOf(text, &textOffset, &textChars);

  // Runs at most twice: only the DrawString branch asks for another pass, and it sets usePath
  // first, which shuts that branch.
  for (bool again = true; again;) {
    again = false;
    // At 96 dpi the device case shrinks the font by 0.75, so 12 points at zoom 1 become 9.
    // Outlines and metafiles keep the full size.
    const double baseScale = usePath || !deviceRendering || metafileRendering ? 1.0 : 72.0 / dpi;
    const double size = baseScale * style.size * zoom;
    const double scriptSize = size * SuperscriptPercentage() / 100.0;
    // 7: layout. Lengths of the text (line height, script shifts) are points: the world is in
    // pixels, so they are taken by the point factor.
    GlyphOutlineFont normalOutline, scriptOutline;
    std::unique_ptr<Font> normalFont, scriptFont;
    double lineHeight, boxWidth;
    if (usePath) {
      LOGFONTW lf;
      TextStyleLogFont(&style, size * pointFactor, &lf);
      normalOutline.SetFont(lf);
      TextStyleLogFont(&style, scriptSize * pointFactor, &lf);
      scriptOutline.SetFont(lf);
      // For 12 points at 96 dpi and zoom 1 this is 12 * 1.1 * 4/3, or 17.6 pixels.
      lineHeight = size * 1.1 * pointFactor;
      boxWidth = textWidthPoints * pointFactor * zoom;
    } else {
      normalFont = std::make_unique<Font>(&family, float(size), fontStyle, UnitPoint);
      scriptFont = std::make_unique<Font>(&family, float(scriptSize), fontStyle, UnitPoint);
      // Ascent and em height are both in the font's design units, so their quotient turns the
      // point size into the height of the ascent.
      lineHeight = (size / family.GetEmHeight(fontStyle) * family.GetCellAscent(fontStyle) + 0.005) * pointFactor;
      boxWidth = textWidthPoints * deviceFactor * zoom;
    }
    // Set in each pass, so a text that fell back to outlines reports true.
    gLastUsedOutlines = usePath;
    // 8: brush and transform.
    if (!brush) break;
    SetTextTransform(g, port, object, text);
    // 9: line by line.
    const StringFormat* typographic = StringFormat::GenericTypographic();
    size_t next = 0;
    // Lines count from 1 and the runs must be in rising line order. A number that no run carries
    // still advances the line, which leaves a blank line's height on the page.
    for (int32_t line = 1; next < runs.size(); ++line) {
      size_t end = next;
      while (end < runs.size() && runs[end].line <= line) ++end;
      if (end == next) continue;  // a line without runs
      // 9.1: the line's width.
      double lineWidth = 0;
      // The whole line is measured before any of it is drawn, because centred and right-aligned
      // text needs the full width to find its start.
      for (size_t i = next; i < end; ++i) {
        const QString s = RunText(text, textOffset, textChars, runs[i]);
        if (usePath) {
          GraphicsPath p;
          (IsScript(runs[i]) ? scriptOutline : normalOutline).AddTextToPath(&p, s, PointF(0, 0));
          RectF b;
          p.GetBounds(&b);
          lineWidth += b.Width;
        } else {
          RectF b;
          g->MeasureString(reinterpret_cast<const WCHAR*>(s.utf16()), int(s.size()),
                           IsScript(runs[i]) ? scriptFont.get() : normalFont.get(),
                           RectF(0, 0, float(2 * lineHeight), float(2 * lineHeight)), typographic, &b);
          lineWidth += b.Width;
        }
      }
      // 9.2: the start.
      double x = align == kAlignLeft ? 0 : align == kAlignCentre ? (boxWidth - lineWidth) / 2 : boxWidth - lineWidth;
      const double lineY = (line - 1) * lineHeight;
      // 9.3: the runs. A script run makes the line height (of the lines after it) taller.
      for (size_t i = next; i < end && !again; ++i) {
        const Run& run = runs[i];
        if (run.length < 1) continue;
        const QString s = RunText(text, textOffset, textChars, run);
        double y = lineY;
        if (IsScript(run)) {
          // At zoom 1 and 96 dpi the line height grows by 8 pixels for each script run; a
          // superscript is raised by 4 pixels and a subscript lowered by 8. The run's own y was
          // taken from lineY, so the growth does not move it.
          lineHeight += 6 * zoom * pointFactor;
          y += (run.flags & kRunSuperscript ? -3 : 6) * zoom * pointFactor;
        }
        if (usePath) {
          GraphicsPath p;
          (IsScript(run) ? scriptOutline : normalOutline).AddTextToPath(&p, s, PointF(float(x), float(y)));
          RectF b;
          p.GetBounds(&b);
          if (collector) {
            collector->path->AddPath(&p, true);
          } else {
            g->FillPath(brush.get(), &p);
          }
          // Glyph contours carry no underline, so the outline branch adds its own line below the
          // run's bounds. DrawString gets its underline from the font style.
          if (style.face & 4) {
            const float underY = float(b.GetBottom() + 2 * zoom);
            if (collector) {
              GraphicsPath u;
              u.AddLine(b.GetLeft(), underY, b.GetRight(), underY);
              collector->path->AddPath(&u, false);
            } else {
              const Pen pen(*colour, float(1.25 * zoom));
              g->DrawLine(&pen, b.GetLeft(), underY, b.GetRight(), underY);
            }
          }
          // The bounds already include the starting x, so the right edge is the next run's start;
          // the other branch has to add a width instead.
          x = b.GetRight();
        } else {
          const Font* f = IsScript(run) ? scriptFont.get() : normalFont.get();
          const WCHAR* chars = reinterpret_cast<const WCHAR*>(s.utf16());
          if (g->DrawString(chars, int(s.size()), f, PointF(float(x), float(y)), typographic, brush.get()) != Ok) {
            // One failed run: the whole object again, as outlines.
            g->Restore(state);
            // Restoring drops the text transform, which would otherwise be applied twice when the
            // next pass sets it. It also drops the smoothing chosen after the first save, so that
            // is set again.
            state = g->Save();
            smooth();
            usePath = true;
            again = true;
            break;
          }
          RectF b;
          g->MeasureString(chars, int(s.size()), f, RectF(0, 0, float(2 * lineHeight), float(2 * lineHeight)),
                           typographic, &b);
          x += b.Width;
        }
      }
      next = end;
    }
    // 10: the brush for the collector.
    if (!again && collector) collector->brush = brush->Clone();
  }
  // 11: cleanup.
  g->Restore(state);
  pwml_HUnlock(text);
  pwml_DisposeHandle(text);
  return 1;
}

int16_t DrawTextObject(GrafPtr port, ObjectRecord* object) { return DrawTextObjectGdip(port, object, nullptr); }

// The object drawn is the collector's own record; without a path, or without a record, the result
// is 0. The brush is written only when a colour was found, so the caller should start it at null.
int16_t CollectTextObjectOutline(GrafPtr port, TextOutlineCollector* collector) {
  if (!collector || !collector->path) return 0;
  return DrawTextObjectGdip(port, collector->record, collector);
}

/*
 * Splits a label at its two-unit markers into a linked list of runs, measures them in screen
 * pixels, wraps lines that are too wide and writes everything into one flat block. MeasureTextRuns
 * drives this: MakeFonts prepares a normal and a script font, ParseLabelRuns builds the list, a
 * first pass sizes whole runs and lines, and a second pass splits runs in place if the widest line
 * exceeds the wrap width. Widths come from glyph advances or, for outline faces, from the bounds
 * of a painter path. The block holds the header, the run records and the UTF-16 text in that
 * order, with little-endian values.
 */
#include "text/fonts/label_runs.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "text/fonts/font_manager.h"

namespace {

constexpr uint8_t kBold = 1, kItalic = 2, kUnderline = 4;
// Used when the wrap width is 0, so that ordinary labels keep their own lines.
constexpr int32_t kNoWrap = 32767;
// Pixels by which a line may exceed the wrap width before it is split.
constexpr int32_t kWrapSlack = 2;
constexpr int32_t kScriptPercent = 80, kFullScriptPercent = 100;
constexpr uint32_t kFullSizeScriptsBit = 0x8;  // in the preferences' second long
constexpr int32_t kPrefsOptionLong = 4;
constexpr int32_t kScriptLineExtra = 3;

// Reads two units, so the caller must know that a second one exists. A backslash and a vertical
// bar introduce the same markers; 0 means ordinary text.
uint8_t MarkerFlag(const char16_t* s) {
  if (s[0] != u'\\' && s[0] != u'|') return 0;
  switch (s[1]) {
    case u'r': return kRunLineBreak;
    case u'+': return kRunSuperscript;
    case u'-': return kRunSubscript;
    case u'=': return kRunNormal;
    default: return 0;
  }
}

// The bits are copied rather than read through a cast pointer, which would break the aliasing
// rules.
void PutF32LE(uint8_t* at, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  pwbytes::PutU32LE(at, bits);
}

bool IsScript(uint8_t flags) { return flags & (kRunSuperscript | kRunSubscript); }

int32_t LabelLength(const char16_t* label) {
  int32_t n = 0;
  if (label)
    while (label[n] && n < 0xFFFF) ++n;
  return n;
}

// The fonts a label is measured in: the face and its two sizes, and how.
struct LabelFonts {
  // Set when the family cannot be resolved or for one particular face; runs are then measured from
  // path bounds.
  bool outline = false;
  QRawFont normal, script;     // at the pixel sizes of the screen
  QFont normalOutline, scriptOutline;  // at a pixel size of the point size
  double dpi = 96;
  int32_t ascent = 0, descent = 0, leading = 0;  // points
};

int32_t ScriptPercent() {
  int32_t percent = kScriptPercent;
  // The option long sits at bytes 4 to 7, so a shorter preferences block leaves the default of 80
  // percent.
  if (Handle prefs = GetPrefsHandle(); IsValidHandle(prefs) && pwml_GetHandleSize(prefs) >= 8)
    if (pwbytes::GetU32LE(*prefs + kPrefsOptionLong) & kFullSizeScriptsBit) percent = kFullScriptPercent;
  return percent <= 0 || percent > 100 ? 100 : percent;
}

QFont StyledQFont(const QFont& base, uint8_t face) {
  QFont f = base;
  f.setBold(face & kBold);
  f.setItalic(face & kItalic);
  f.setUnderline(face & kUnderline);
  return f;
}

QRawFont RawAt(const QFont& font, double pixels) {
  QRawFont raw = QRawFont::fromFont(font);
  if (raw.isValid()) raw.setPixelSize(pixels);
  return raw;
}

QFont OutlineFont(const TextStyle& style, int32_t points) {
  TextStyle copy = style;
  // The size field is a signed byte, hence the clamp to 127. The height below is taken from the
  // unclamped points, negative because that asks for character height rather than cell height.
  copy.size = int8_t(std::clamp(points, 1, 127));
  LOGFONTW lf{};
  if (!GetLogFontForText(0, &copy, &lf)) lf.lfHeight = -points;
  lf.lfHeight = -points;
  return pwfonts::QFontForLogFont(lf);
}

bool MakeFonts(const TextStyle& style, LabelFonts* fonts) {
  fonts->dpi = std::max(1, GetScreenDpiX());
  char16_t face[kFontNameChars] = {};
  QString name;
  if (GetFontNameForNumber(style.font, face)) name = QString::fromUtf16(face);
  const QString family = pwfonts::ResolveFontFamily(name);
  fonts->outline = family.isEmpty() || name.compare(u"Taz SemiLight", Qt::CaseInsensitive) == 0;
  const double size = double(style.size);
  const double scriptSize = double(ScriptPercent()) * size / 100.0;
  QFont base;
  if (fonts->outline) {
    fonts->normalOutline = StyledQFont(OutlineFont(style, style.size), style.face);
    // The script size is cut to whole points here: 80 percent of 12 is 9.6, which becomes 9. The
    // raw font branch below keeps the fraction.
    fonts->scriptOutline = StyledQFont(OutlineFont(style, int32_t(scriptSize)), style.face);
    base = fonts->normalOutline;
    // Characters are measured at the size of the outlines they split, which for a size of 0 is
    // the face's default size.
    fonts->normal = RawAt(base, fonts->normalOutline.pixelSize() * fonts->dpi / 72.0);
    fonts->script = RawAt(fonts->scriptOutline, fonts->scriptOutline.pixelSize() * fonts->dpi / 72.0);
  } else {
    base = StyledQFont(QFont(family), style.face);
    // Points become pixels: size 12 at 96 dpi gives 16, and its 80 percent script 12.8.
    fonts->normal = RawAt(base, size * fonts->dpi / 72.0);
    fonts->script = RawAt(base, scriptSize * fonts->dpi / 72.0);
  }
  QRawFont design = QRawFont::fromFont(base);
  if (!design.isValid() || !fonts->normal.isValid()) return false;
  // At a pixel size equal to the units per em, the metrics come out in design units. An ascent of
  // 1854 with 2048 units at size 12 is 10.86, stored as 10.
  design.setPixelSize(design.unitsPerEm());
  const double scale = size / design.unitsPerEm();
  const double ascent = design.ascent(), descent = design.descent();
  const double spacing = ascent + descent + design.leading();
  fonts->ascent = int32_t(scale * ascent);
  fonts->descent = int32_t(scale * descent);
  // Taken as the truncated total less the two truncated parts, so that the three add up to the
  // line spacing; rounding or a negative leading cannot push it below 0.
  fonts->leading = std::max(0, int32_t(scale * spacing) - fonts->ascent - fonts->descent);
  return true;
}

double Advance(const QRawFont& raw, const QString& text) {
  // An invalid font measures 0. MakeFonts does not check the script font, so this case can arise.
  if (text.isEmpty() || !raw.isValid()) return 0;
  const QList<quint32> glyphs = raw.glyphIndexesForString(text);
  double width = 0;
  for (const QPointF& a : raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances)) width += a.x();
  return width;
}

// A run's text measured in screen pixels, as a string box.
void MeasurePixels(const LabelFonts& fonts, uint8_t flags, const QString& text, double* width,
                   double* height) {
  const bool script = IsScript(flags);
  *width = *height = 0;
  if (text.isEmpty()) return;
  if (fonts.outline) {
    QPainterPath path;
    path.addText(0, 0, script ? fonts.scriptOutline : fonts.normalOutline, text);
    // The box covers the shapes of this text, so the height varies with the letters, whereas the
    // raw font branch takes its height from the font.
    const QRectF box = path.boundingRect();
    *width = box.width() * fonts.dpi / 72.0;
    *height = box.height() * fonts.dpi / 72.0 * 1.25;
    return;
  }
  // The typographic string box leaves trailing white space out of the width.
  qsizetype visible = text.size();
  while (visible > 0 && text.at(visible - 1).isSpace()) --visible;
  const QRawFont& raw = script ? fonts.script : fonts.normal;
  *width = Advance(raw, text.left(visible));
  *height = raw.ascent() + raw.descent() + raw.leading();
}

// The widths of each character of the text alone, in pixels.
std::vector<double> CharacterWidths(const LabelFonts& fonts, uint8_t flags, const QString& text) {
  const QRawFont& raw = IsScript(flags) ? fonts.script : fonts.normal;
  std::vector<double> widths(size_t(text.size()), 0.0);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair's whole width is put on its first unit and 0 on its second, so the vector
    // keeps one element per UTF-16 unit.
    if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()) continue;
    const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    widths[size_t(i)] = Advance(raw, text.mid(i, n));
  }
  return widths;
}

// Pixels to points: 16 pixels at 96 dpi are stored as 12.
void StoreRunSize(const LabelFonts& fonts, TextRun* run, double width, double height) {
  run->width = float(width * 72.0 / fonts.dpi);
  run->height = float(height * 72.0 / fonts.dpi);
}

// How many characters of a run that overflows the line go on it.
int32_t PlacedCharacters(const QString& text, const std::vector<double>& widths, int32_t lineWidth,
                         int32_t wrap) {
  const int32_t n = int32_t(text.size());
  // The characters are counted after what already stands on the line, and one that would exactly
  // reach the wrap width does not fit.
  double width = lineWidth;
  int32_t fit = 0;
  while (fit < n && width + widths[size_t(fit)] < wrap) width += widths[size_t(fit++)];
  if (fit >= n) return n;
  // Back to a soft-break opportunity or a white space, then over the white space.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
  int32_t at = fit;
  while (at > 0) {
    // Setting the position before asking makes the finder test this very index; the search moves
    // back one unit at a time towards the run's start.
    finder.setPosition(at);
    if (finder.isAtBoundary() || text.at(at).isSpace()) break;
    --at;
  }
  while (at < n && text.at(at).isSpace()) ++at;
  if (at > 0) return at;
  // No break in the run: characters go on until the wrap width is reached, at least one.
  width = lineWidth;
  at = 0;
  // Taking one character before testing the width guarantees progress; a result of 0 would make
  // the second pass split the same run without end.
  do width += widths[size_t(at++)];
  while (at < n && width < wrap);
  return at;
}

}  // namespace

// Run starts and lengths leave the markers out. H|-2|=O gives three runs: H at 0, a subscript 2 at
// 3 and a normal O at 6, each of length 1. The caller frees the list with FreeTextRuns.
TextRun* ParseLabelRuns(const char16_t* label) {
  const int32_t n = LabelLength(label);
  if (n == 0) return nullptr;
  TextRun* head = nullptr;
  TextRun* current = nullptr;
  uint16_t line = 1;
  const auto open = [&](uint8_t flags, int32_t start) {
    auto* run = new TextRun;
    run->flags = flags;
    run->start = uint16_t(start);
    run->line = line;
    if (current) current->next = run; else head = run;
    current = run;
  };
  int32_t i = 0;
  // Text ahead of the first marker needs a run of its own; a label that starts with a marker has
  // none of kind kRunFirst.
  if (i + 1 >= n || !MarkerFlag(label)) open(kRunFirst, 0);
  while (i < n) {
    const uint8_t flag = i + 1 < n ? MarkerFlag(label + i) : 0;
    if (!flag) {
      ++i;
      continue;
    }
    if (current) current->length = uint16_t(i - current->start);
    // Raised before the new run is opened, because open stamps the run with the current line.
    if (flag == kRunLineBreak) ++line;
    open(flag, i + 2);
    i += 2;
  }
  // A marker at the very end leaves an empty run, so a closing line break still counts as a line.
  if (current) current->length = uint16_t(std::max(0, n - current->start));
  return head;
}

int32_t CountTextRuns(const TextRun* list) {
  int32_t n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

void FreeTextRuns(TextRun* list) {
  // The nodes are gathered first so that each next pointer is read while its node still exists.
  std::vector<TextRun*> runs;
  for (; list; list = list->next) runs.push_back(list);
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) delete *it;
}

int16_t MeasureTextRuns(const char16_t* label, const TextStyle* style, Handle out, int32_t wrapWidth) {
  // Nothing has been allocated or marked busy until MakeFonts succeeds, so these early returns
  // have nothing to undo.
  if (!style || !IsValidHandle(out)) return paramErr;
  const int32_t length = LabelLength(label);
  const QString text = length ? QString::fromUtf16(label, length) : QString();
  LabelFonts fonts;
  if (!MakeFonts(*style, &fonts)) return paramErr;
  const bool busy = SetCoreFontBusy(true);
  // The wrap width has 8 fraction bits, which are dropped: 25600 means 100 pixels.
  int32_t wrap = wrapWidth >> 8;
  if (wrap == 0) wrap = kNoWrap;

  TextRun* runs = ParseLabelRuns(label);
  // First pass: each run as a whole; lines and the label in pixels.
  double labelWidth = 0, labelHeight = 0;
  double lineWidth = 0, lineHeight = 0;
  bool lineScript = false;
  int32_t lines = 0;
  for (TextRun* run = runs; run; run = run->next) {
    double width, height;
    MeasurePixels(fonts, run->flags, text.mid(run->start, run->length), &width, &height);
    StoreRunSize(fonts, run, width, height);
    lineWidth += width;
    lineHeight = std::max(lineHeight, height);
    lineScript = lineScript || IsScript(run->flags);
    // The last run of a line closes it: its height joins the total and the line's sums start again
    // from zero.
    if (!run->next || run->next->line > run->line) {
      if (lineScript) lineHeight += kScriptLineExtra;
      labelWidth = std::max(labelWidth, lineWidth);
      labelHeight += lineHeight;
      lineWidth = lineHeight = 0;
      lineScript = false;
      lines = run->line;
    }
  }

  // Second pass: runs wider than what is left of the line are split where a line may break.
  if (labelWidth > wrap + kWrapSlack) {
    // Kept as a divisor for the average line height, and at least 1 so that it cannot divide by
    // zero.
    const double firstPassLines = std::max(1, lines);
    int32_t width = 0;
    int32_t count = 1;
    int32_t widest = 0;
    for (TextRun* run = runs; run; run = run->next) {
      if (run->flags & kRunLineBreak) {
        width = 0;
        ++count;
      }
      // Lines are numbered afresh, since each split pushes the later runs down.
      run->line = uint16_t(count);
      const QString part = text.mid(run->start, run->length);
      double w, h;
      MeasurePixels(fonts, run->flags, part, &w, &h);
      if (width + w <= wrap + kWrapSlack) {
        // The running width drops each run's fraction, while the stored run size keeps it.
        width += int32_t(w);
        StoreRunSize(fonts, run, w, h);
      } else {
        const std::vector<double> widths = CharacterWidths(fonts, run->flags, part);
        const int32_t placed = PlacedCharacters(part, widths, width, wrap);
        if (placed < int32_t(part.size())) {
          auto* rest = new TextRun;
          // The rest keeps its script flags and gains a line break, so it continues in the same
          // style on a new line. Linked in right after this run, it is the next one visited and
          // can be split again.
          rest->flags = uint8_t(run->flags | kRunLineBreak);
          rest->start = uint16_t(run->start + placed);
          rest->length = uint16_t(run->length - placed);
          rest->next = run->next;
          run->next = rest;
          run->length = uint16_t(placed);
        }
        // Measured again as a string, because the summed single characters lack kerning and
        // include trailing spaces.
        MeasurePixels(fonts, run->flags, text.mid(run->start, run->length), &w, &h);
        StoreRunSize(fonts, run, w, h);
        width += int32_t(w);
      }
      widest = std::max(widest, width);
    }
    labelWidth = widest;
    // Every line as tall as an average line of the first pass.
    labelHeight = count * (labelHeight / firstPassLines);
    lines = count;
  }

  // The header, the runs and the text.
  GrafPtr port = GetCurrentCanvasPort();
  int32_t resolution = 72;
  if (port)
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)))
      if (w->resolution) resolution = w->resolution;
  // Converts screen pixels to the window's resolution: 72 against 96 dpi gives 0.75.
  const double r = double(resolution) / fonts.dpi;
  const int32_t runCount = CountTextRuns(runs);
  // Runs are counted after the splitting, so that the block has room for those added by the second
  // pass.
  const int32_t size = kRunListHeaderBytes + kStoredRunBytes * runCount + 2 * length;
  pwml_SetHandleSize(out, size);
  if (pwml_MemError() != noErr || pwml_GetHandleSize(out) != size) {
    FreeTextRuns(runs);
    // The earlier busy state is put back on this path as well as at the normal end.
    SetCoreFontBusy(busy);
    return memFullErr;
  }
  // Taken after the resize, which may have moved the block.
  uint8_t* b = reinterpret_cast<uint8_t*>(*out);
  // Padded, scaled and stored with 8 fraction bits: 97.5 pixels at 0.75 give (97.5 + 2.5) * 0.75 =
  // 75, written as 19200.
  pwbytes::PutU32LE(b + kRunListWidth, uint32_t(int32_t((labelWidth + 2.5) * r) << 8));
  pwbytes::PutU32LE(b + kRunListHeight, uint32_t(int32_t((labelHeight + 1.5) * r) << 8));
  pwbytes::PutU32LE(b + kRunListAscent, uint32_t(PixToL(port, fonts.ascent)));
  pwbytes::PutU32LE(b + kRunListDescent, uint32_t(PixToL(port, fonts.descent)));
  pwbytes::PutU16LE(b + kRunListCharacters, uint16_t(length));
  pwbytes::PutU16LE(b + kRunListLines, uint16_t(lines));
  pwbytes::PutU32LE(b + kRunListLeading, uint32_t(PixToL(port, fonts.leading)) & 0xFFFF);
  pwbytes::PutU16LE(b + kRunListRunBytes, uint16_t(kStoredRunBytes * runCount));
  uint8_t* at = b + kRunListHeaderBytes;
  for (const TextRun* run = runs; run; run = run->next, at += kStoredRunBytes) {
    pwbytes::PutU32LE(at, 0);
    at[4] = run->flags;
    at[5] = 0;
    pwbytes::PutU16LE(at + 6, run->start);
    pwbytes::PutU16LE(at + 8, run->length);
    pwbytes::PutU16LE(at + 10, run->line);
    PutF32LE(at + 12, run->width);
    PutF32LE(at + 16, run->height);
  }
  // The loop above leaves the pointer just past the last record, where the text begins. It is
  // copied with its markers, since the run starts index the full label, and without a terminator.
  for (int32_t i = 0; i < length; ++i) pwbytes::PutU16LE(at + 2 * i, uint16_t(label[i]));
  FreeTextRuns(runs);
  SetCoreFontBusy(busy);
  return noErr;
}

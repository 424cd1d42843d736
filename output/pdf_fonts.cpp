#include "output/pdf_fonts.h"

#include <QString>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_text_object.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/plain_label_measure.h"
#include "core/text_run_list.h"
#include "core/utilities.h"
#include "draw/glyph_outline_font.h"
#include "core/screen_dpi.h"
#include "objects/chart_text_record.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/text_box_corners.h"
#include "objects/text_object.h"
#include "output/pdf_painter.h"
#include "output/ps_driver.h"
#include "output/ps_font_names.h"
#include "output/ps_operator.h"
#include "platform/bytes.h"
#include "platform/fonts/char_placement.h"
#include "platform/fonts/fontconfig_families.h"
#include "platform/fonts/glyph_outline.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"

namespace pwoutput {

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetU16LE;

constexpr uint32_t kLabelChartTransform = 0x40;
constexpr uint8_t kLabelHidden = 0x02;
constexpr uint8_t kFaceBold = 0x01;
constexpr uint8_t kFaceItalic = 0x02;
constexpr uint8_t kFaceUnderline = 0x04;
constexpr uint16_t kOutlineKind = 22;
constexpr int kFontNameChars = 32;
constexpr int kPathBytes = 1000;
// The outline stroke that draws a face heavier, in em.
constexpr double kEmboldenedStroke = 0.03;

// Keyed by font number and face: a bold title must not be set in the plain face loaded first for
// its number's tick labels.
std::map<std::pair<int16_t, uint8_t>, HPDF_Font> gFontMap;
std::set<int16_t> gEmbeddable;
std::set<int16_t> gRefused;
std::map<std::tuple<std::u16string, bool, bool>, HPDF_Font> gFaceFonts;  // the document's, by face

QString Wide(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

QString StyleWords(bool bold, bool italic) {
  if (bold && italic) return QStringLiteral(" Bold Italic");
  if (bold) return QStringLiteral(" Bold");
  if (italic) return QStringLiteral(" Italic");
  return {};
}

// The installed family that draws the name on the screen ("Arial" gives its substitute).
QString Substituted(const QString& name) {
  const QString resolved = pwfonts::ResolveFontFamily(name);
  return resolved.isEmpty() ? name : resolved;
}

bool BeyondLatin1(const QString& name) {
  return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 256; });
}

// A name with a character beyond Latin-1 becomes its family's English name; false when no
// installed family has that name.
bool EnglishName(QString* name) {
  if (!BeyondLatin1(*name)) return true;
  const QString english = pwfonts::EnglishFamilyName(*name);
  if (english.isEmpty()) return false;
  *name = english;
  return true;
}

std::string FontFileOf(const QString& fullName) {
  const std::u16string wide = fullName.toStdU16String();
  char path[kPathBytes];
  if (!FindFontFile(reinterpret_cast<const WCHAR*>(wide.c_str()), path, kPathBytes)) return {};
  return path;
}

// The styled face's file. A family without the style's file (the Japanese families here have one
// upright weight) gives the nearest it has, drawn as the window draws it: a lighter file heavier
// (*emboldened), an upright one slanted (*slanted).
std::string StyledFileOf(const QString& family, bool italic, bool bold, bool* emboldened, bool* slanted) {
  // The exact face first, then the italic's upright file, then the lighter files.
  const bool tries[4][2] = {{bold, italic}, {bold, false}, {false, italic}, {false, false}};
  for (const auto& t : tries) {
    if ((t[0] && !bold) || (t[1] && !italic)) continue;
    const std::string file = FontFileOf(family + StyleWords(t[0], t[1]));
    if (file.empty()) continue;
    if (emboldened) *emboldened = bold && !t[0];
    if (slanted) *slanted = italic && !t[1];
    return file;
  }
  return {};
}

std::string StyledFontFile(const char16_t* name, bool italic, bool bold, bool* emboldened = nullptr,
                           bool* slanted = nullptr) {
  if (emboldened) *emboldened = false;
  if (slanted) *slanted = false;
  QString family = Substituted(Wide(name));
  if (!EnglishName(&family)) return {};
  return StyledFileOf(family, italic, bold, emboldened, slanted);
}

// The fonts loaded from a lighter file for a bold face, in the current document.
std::set<HPDF_Font> gEmboldened;

const TextStyle* StyleOf(const ObjectRecord* r) { return reinterpret_cast<const TextStyle*>(r->attributes); }

double RunSize(double labelSize, uint8_t kind) {
  return (kind & (kRunSuperscript | kRunSubscript)) ? labelSize * LabelScriptSizePercent() / 100.0 : labelSize;
}

// How far a run's text rises above its line's baseline, in points: where the window draws it when
// the label's font is known.
HPDF_REAL RunRise(const LabelLayout& layout, uint8_t kind) {
  if (layout.scriptAscent > 0) return HPDF_REAL(-LabelRunShift(&layout, kind) / 256.0);
  return (kind & kRunSuperscript) ? 4 : (kind & kRunSubscript) ? -3 : 0;
}

std::string Utf8Of(const uint8_t* text, int32_t units) {
  if (!text || units <= 0) return {};
  std::u16string wide(size_t(units), u'\0');
  for (int32_t i = 0; i < units; ++i) wide[size_t(i)] = char16_t(GetU16LE(text + 2 * i));
  return QString::fromStdU16String(wide).toStdString();
}

std::u16string LabelText(Handle text) {
  std::vector<char16_t> chars(size_t(TextRecordCharCount(text)) + 1);
  GetTextString(text, chars.data(), int32_t(chars.size()));
  return std::u16string(chars.data());
}

int32_t RunCountOf(Handle text) {
  if (!text || pwml_GetHandleSize(text) < kRunListHeaderSize) return 0;
  return RunListRunBytes(*text) / kTextRunSize;
}

void ShadowCopy(GrafPtr port, void* data) { PdfPaintChartLabel(port, data); }

float RunFloat(const uint8_t* run, int32_t offset) {
  float f;
  std::memcpy(&f, run + offset, sizeof f);
  return std::isfinite(f) ? f : 0.0f;
}

// The label's text as glyph outlines in screen pixels from its top-left, line by line as the
// PostScript outlines place it.
void AddLabelOutlineToPath(const LabelLayout& layout, const TextStyle& style, const pwgdiplus::RectF& box,
                           pwgdiplus::GraphicsPath* path) {
  const int32_t dpi = GetScreenDpiY() > 0 ? GetScreenDpiY() : 96;
  const double k = dpi / 72.0;
  const double size = style.size > 0 ? style.size : 12;
  for (int16_t line = 1; line <= layout.lineCount; ++line) {
    const double y = LabelOutlineLineTop(&layout, line, size);
    double lineWidth = 0;
    for (int32_t i = 0; i < layout.runCount; ++i) {
      const uint8_t* run = layout.runs + i * kTextRunSize;
      if (GetI16LE(run + kRunLine) == line) lineWidth += RunFloat(run, kRunWidth);
    }
    double x = 0;
    if (layout.alignment == kLabelRight) x = box.Width - lineWidth;
    else if (layout.alignment == kLabelCentred) x = (box.Width - lineWidth) / 2;
    if (x < 0) x = 0;
    for (int32_t i = 0; i < layout.runCount; ++i) {
      const uint8_t* run = layout.runs + i * kTextRunSize;
      if (GetI16LE(run + kRunLine) != line) continue;
      const uint8_t kind = run[kRunFlags];
      const int32_t start = GetI16LE(run + kRunStart), length = GetI16LE(run + kRunLength);
      if (start < 0 || length <= 0 || start + length > layout.textLength) continue;
      TextStyle runStyle = style;
      LOGFONTW lf{};
      TextStyleLogFont(&runStyle, RunSize(size, kind) * k, &lf);
      GlyphOutlineFont font;
      font.SetFont(&lf, true);
      // Placed by its top, as the window places it: 3 points up, or 6 down.
      const double shift = (kind & kRunSuperscript) ? -3 : (kind & kRunSubscript) ? 6 : 0;
      std::wstring text;
      for (int32_t c = 0; c < length; ++c) text += wchar_t(GetU16LE(layout.text + 2 * (start + c)));
      font.AddTextToPath(path, text.c_str(), float(x * k), float((y + shift) * k));
      x += RunFloat(run, kRunWidth);
    }
  }
}

// The five corners of the label's frame in page units, the first again last.
void FrameCorners(const ObjectRecord& record, LPoint corners[5]) {
  const LRect b = record.bounds;
  const LPoint plain[5] = {{b.top, b.left}, {b.top, b.right}, {b.bottom, b.right}, {b.bottom, b.left}, {b.top, b.left}};
  std::copy(plain, plain + 5, corners);
  if (record.flags & kLabelChartTransform) {
    TextTransformRecord t;
    FillTextTransformRecord(nullptr, &record, &t, nullptr);
    ComputeTextBoxCorners(&t);
    for (int i = 0; i < 4; ++i) corners[i] = t.corners[i];
    corners[4] = corners[0];
  }
}

// The record and its text handle for the length of one label; the caller's element points at
// the copy meanwhile, since the list the record lies in may move.
struct LabelCall {
  ElementData* element;
  ObjectRecord* kept;
  ObjectRecord copy;
  Handle text = nullptr;
  explicit LabelCall(ElementData* e) : element(e), kept(e->record) {
    std::memcpy(&copy, e->record, sizeof copy);
    e->record = &copy;
  }
  ~LabelCall() {
    if (text) {
      pwml_HUnlock(text);
      pwml_DisposeHandle(text);
    }
    element->record = kept;
  }
  LabelCall(const LabelCall&) = delete;
  LabelCall& operator=(const LabelCall&) = delete;
};

int16_t OutlineBranch(HPDF_Page page, const ObjectRecord& record, const TextStyle& style, const LabelLayout& layout,
                      const HPDF_REAL m[6]) {
  PdfEmitComment(page, "Outline Label");
  // Only what the outline needs: a text style's other bytes would read as a dash or a blend.
  ObjectRecord outline = record;
  outline.kind = kOutlineKind;
  ObjectAttributes a{};
  a.lineWidth = 64;
  a.linePattern = 3;
  a.fillPattern = 3;
  a.lineColor = style.color;
  a.fillColor = style.color;
  std::memcpy(outline.attributes, &a, sizeof a);
  HPDF_Page_GSave(page);
  int16_t paint = 1000;
  if (PdfSetGraphicsState(page, &outline, &paint, 0)) {
    HPDF_Page_GRestore(page);
    return 0;
  }
  if (paint == 1000) {
    HPDF_Page_GRestore(page);
    return 1;
  }
  HPDF_Page_Concat(page, m[0], m[1], m[2], m[3], m[4], m[5]);
  pwgdiplus::GraphicsPath path;
  pwgdiplus::RectF box;
  GetObjectRectF(&record, &box);
  AddLabelOutlineToPath(layout, style, box, &path);
  PdfGraphicsPaint(page, &path, 1003, false);
  HPDF_Page_GRestore(page);
  return 0;
}

// libharu gives a UTF-8 font its encoder's own CID ranges as the ToUnicode map, which readers
// refuse, so no text could be found or copied. Its codes are the characters' UTF-16 units, so the
// map is the identity: row by row (a range may not cross its first byte), surrogates left out.
std::string IdentityToUnicode() {
  std::vector<std::string> rows;
  char row[40];
  for (int high = 0; high < 256; ++high) {
    if (high >= 0xD8 && high <= 0xDF) continue;
    std::snprintf(row, sizeof row, "<%02X00> <%02XFF> <%02X00>\n", high, high, high);
    rows.emplace_back(row);
  }
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  for (size_t i = 0; i < rows.size(); i += 100) {
    const size_t n = std::min<size_t>(100, rows.size() - i);
    map += std::to_string(n) + " beginbfrange\n";
    for (size_t k = i; k < i + n; ++k) map += rows[k];
    map += "endbfrange\n";
  }
  map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return map;
}

void MendToUnicode(HPDF_Font font) {
  auto* map = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
  if (!map || !map->stream) return;
  static const std::string identity = IdentityToUnicode();
  HPDF_MemStream_FreeData(map->stream);
  HPDF_Stream_WriteStr(map->stream, identity.c_str());
}

}  // namespace

namespace {
uint32_t gDocumentSerial = 0;
}  // namespace

uint32_t PdfDocumentSerial() { return gDocumentSerial; }

void ResetPdfFontMap() {
  ++gDocumentSerial;
  gFaceFonts.clear();
  gFontMap.clear();
  gEmboldened.clear();
}

bool IsEmboldenedPdfFont(HPDF_Font font) { return gEmboldened.count(font) != 0; }

bool IsEmboldenedFace(const char16_t* name, bool italic, bool bold) {
  bool emboldened = false;
  return bold && !StyledFontFile(name, italic, bold, &emboldened).empty() && emboldened;
}

double EmboldenedStrokeWidth(double size) { return size * kEmboldenedStroke; }

bool IsSlantedFace(const char16_t* name, bool italic, bool bold) {
  bool slanted = false;
  return italic && !StyledFontFile(name, italic, bold, nullptr, &slanted).empty() && slanted;
}

PdfFaceDrawing PdfFaceDrawingOf(const char16_t* name, bool italic, bool bold) {
  PdfFaceDrawing d;
  if (!name || (!italic && !bold)) return d;
  StyledFontFile(name, italic, bold, &d.emboldened, &d.slanted);
  return d;
}

void ShowPdfText(HPDF_Page page, const char* utf8, bool slanted) {
  if (!slanted) {
    HPDF_Page_ShowText(page, utf8);
    return;
  }
  // The glyphs lean in text space, y up, as the window leans them; the matrix goes back after, so
  // that the next move starts from the run's start as it would have.
  const HPDF_TransMatrix t = HPDF_Page_GetTextMatrix(page);
  const HPDF_Point at = HPDF_Page_GetCurrentTextPos(page);
  const HPDF_REAL k = HPDF_REAL(kSimulatedItalicSlant);
  HPDF_Page_SetTextMatrix(page, t.a, t.b, t.c + k * t.a, t.d + k * t.b, at.x, at.y);
  HPDF_Page_ShowText(page, utf8);
  HPDF_Page_SetTextMatrix(page, t.a, t.b, t.c, t.d, t.x, t.y);
}

bool BeginEmboldenedText(HPDF_Page page, bool emboldened, double size) {
  if (!page || !emboldened) return false;
  const HPDF_RGBColor fill = HPDF_Page_GetRGBFill(page);
  HPDF_Page_SetRGBStroke(page, fill.r, fill.g, fill.b);
  HPDF_Page_SetLineWidth(page, HPDF_REAL(std::max(0.1, EmboldenedStrokeWidth(size))));
  HPDF_Page_SetTextRenderingMode(page, HPDF_FILL_THEN_STROKE);
  return true;
}

bool BeginEmboldened(HPDF_Page page, HPDF_Font font, double size) {
  return BeginEmboldenedText(page, gEmboldened.count(font) != 0, size);
}

void EndEmboldened(HPDF_Page page, bool begun) {
  if (begun) HPDF_Page_SetTextRenderingMode(page, HPDF_FILL);
}

namespace {
int32_t gTextsLeftOut = 0;
}  // namespace

void NotePdfTextLeftOut() { ++gTextsLeftOut; }
int32_t PdfTextsLeftOut() { return gTextsLeftOut; }

void ResetPdfFontChecks() {
  gTextsLeftOut = 0;
  gEmbeddable.clear();
  gRefused.clear();
}

bool HasPdfFontFile(const char16_t* name, bool italic, bool bold) { return !StyledFontFile(name, italic, bold).empty(); }

HPDF_Font LoadPdfFont(HPDF_Doc doc, HPDF_Page, const char16_t* name, bool italic, bool bold) {
  if (!doc) return nullptr;
  bool emboldened = false;
  const std::string path = StyledFontFile(name, italic, bold, &emboldened);
  if (path.empty()) return nullptr;
  const char* loaded = nullptr;
  if (path.find(".ttf") != std::string::npos || path.find(".TTF") != std::string::npos)
    loaded = HPDF_LoadTTFontFromFile(doc, path.c_str(), HPDF_TRUE);
  else if (path.find(".ttc") != std::string::npos || path.find(".TTC") != std::string::npos)
    loaded = HPDF_LoadTTFontFromFile2(doc, path.c_str(), 0, HPDF_TRUE);
  else
    return nullptr;
  HPDF_Font font = loaded ? HPDF_GetFont(doc, loaded, "UTF-8") : nullptr;
  // A font libharu cannot take leaves its error in the document, which would fail the save: the
  // label is drawn as its outline instead.
  if (!font) HPDF_ResetError(doc);
  else MendToUnicode(font);
  if (font && emboldened) gEmboldened.insert(font);
  return font;
}

HPDF_Font GetPdfFont(HPDF_Doc doc, HPDF_Page page, const PSElement* element) {
  if (!element) return nullptr;
  TextStyle style;
  std::memcpy(&style, element->textStyle, sizeof style);
  const std::pair<int16_t, uint8_t> key{style.font, uint8_t(style.face & (kFaceBold | kFaceItalic))};
  if (const auto it = gFontMap.find(key); it != gFontMap.end()) return it->second;
  char16_t name[kFontNameChars] = {};
  if (!GetFontNameForNumber(style.font, name)) return nullptr;
  HPDF_Font font = LoadPdfFont(doc, page, name, style.face & kFaceItalic, style.face & kFaceBold);
  if (font) gFontMap[key] = font;
  return font;
}

bool HasGlyph(HDC dc, char16_t c) {
  const WCHAR ch = c;
  WORD glyph = 0;
  if (GetGlyphIndicesW(dc, &ch, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 0xFFFFFFFF) return false;
  return glyph != 0xFFFF;
}

bool CanEmbedPdfFont(const char16_t* text, int16_t fontNumber, int16_t face) {
  if (gEmbeddable.count(fontNumber)) return true;
  if (gRefused.count(fontNumber)) return false;
  char16_t native[kFontNameChars] = {};
  if (!GetFontNameForNumber(fontNumber, native)) {
    gRefused.insert(fontNumber);
    return false;
  }
  QString family = Substituted(Wide(native));
  const bool bold = face & kFaceBold, italic = face & kFaceItalic;
  if (EnglishName(&family)) {
    if (StyledFileOf(family, italic, bold, nullptr, nullptr).empty()) {
      gRefused.insert(fontNumber);
      return false;
    }
  }
  // The font mapper here matches families, not full names: the style goes in as weight and slant.
  const std::u16string face16 = family.toStdU16String();
  HFONT font = pwfonts::CreateFontW(0, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                    reinterpret_cast<const WCHAR*>(face16.c_str()));
  if (!font) return false;
  HDC dc = pwgdi::ScreenDC();
  const HGDIOBJ old = SelectObject(dc, font);
  bool all = true;
  for (const char16_t* p = text; p && *p && all; ++p) all = HasGlyph(dc, *p);
  SelectObject(dc, old);
  DeleteObject(font);
  (all ? gEmbeddable : gRefused).insert(fontNumber);
  return all;
}

namespace {

// The program's Japanese default face; the font layer gives it the installed family standing for it.
constexpr char16_t kJapaneseDefaultFace[] = u"Meiryo UI";

// Whether the styled face has a glyph for every character, each character asked once per face.
bool FaceHasGlyphs(const char16_t* name, bool bold, bool italic, const std::u16string& text) {
  static std::map<std::tuple<QString, bool, bool, char16_t>, bool> known;
  const QString family = Substituted(Wide(name));
  std::u16string asked;
  for (const char16_t c : text) {
    if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t') continue;
    const auto it = known.find({family, bold, italic, c});
    if (it != known.end()) {
      if (!it->second) return false;
    } else if (asked.find(c) == std::u16string::npos) {
      asked += c;
    }
  }
  if (asked.empty()) return true;
  const std::u16string face16 = family.toStdU16String();
  HFONT font = pwfonts::CreateFontW(0, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                    reinterpret_cast<const WCHAR*>(face16.c_str()));
  if (!font) return false;
  HDC dc = pwgdi::ScreenDC();
  const HGDIOBJ old = SelectObject(dc, font);
  bool all = true;
  for (const char16_t c : asked) {
    const bool has = HasGlyph(dc, c);
    known[{family, bold, italic, c}] = has;
    all = all && has;
  }
  SelectObject(dc, old);
  DeleteObject(font);
  return all;
}

HPDF_Font FaceFont(HPDF_Doc doc, HPDF_Page page, const char16_t* name, bool italic, bool bold) {
  const auto key = std::make_tuple(std::u16string(name), bold, italic);
  if (const auto it = gFaceFonts.find(key); it != gFaceFonts.end()) return it->second;
  HPDF_Font font = LoadPdfFont(doc, page, name, italic, bold);
  gFaceFonts[key] = font;
  return font;
}

}  // namespace

const char16_t* PdfTextFace(const char16_t* name, bool italic, bool bold, const std::u16string& text) {
  if (name && *name && HasPdfFontFile(name, italic, bold) && FaceHasGlyphs(name, bold, italic, text)) return name;
  if (HasPdfFontFile(kJapaneseDefaultFace, italic, bold) && FaceHasGlyphs(kJapaneseDefaultFace, bold, italic, text))
    return kJapaneseDefaultFace;
  return nullptr;
}

HPDF_Font PdfFaceFont(HPDF_Doc doc, HPDF_Page page, const char16_t* name, bool italic, bool bold,
                      const std::u16string& text) {
  const char16_t* chosen = PdfTextFace(name, italic, bold, text);
  return chosen ? FaceFont(doc, page, chosen, italic, bold) : nullptr;
}

HPDF_Font PdfTextFont(HPDF_Doc doc, HPDF_Page page, int16_t fontNumber, int16_t face, const std::u16string& text) {
  char16_t name[kFontNameChars] = {};
  if (!GetFontNameForNumber(fontNumber, name)) name[0] = 0;
  return PdfFaceFont(doc, page, name, face & kFaceItalic, face & kFaceBold, text);
}

int16_t PdfPaintLabelRect(GrafPtr, HPDF_Page page, const ObjectRecord* object) {
  if (!object) return 0;
  const TextStyle* style = StyleOf(object);
  const uint8_t pattern = style->styleByte11, colour = style->styleByte10;
  if (pattern == 1) return 0;
  PdfEmitComment(page, "Label Rect");
  ObjectRecord frame;
  std::memcpy(&frame, object, sizeof frame);
  ObjectAttributes a{};
  a.fillPattern = pattern;
  a.fillColor = colour;
  a.fillParam1 = colour;  // where a chart text's fill colour is read
  std::memcpy(frame.attributes, &a, sizeof a);
  int16_t paint = 1000;
  if (int16_t s = PdfSetGraphicsState(page, &frame, &paint, 0)) return s;
  if (paint == 1000) return 1;
  LPoint corners[5];
  FrameCorners(frame, corners);
  for (int i = 0; i < 5; ++i) {
    const HPDF_REAL x = HPDF_REAL(corners[i].h / 256.0), y = HPDF_REAL(corners[i].v / 256.0);
    if (i == 0)
      HPDF_Page_MoveTo(page, x, y);
    else
      HPDF_Page_LineTo(page, x, y);
  }
  return int16_t(HPDF_Page_Fill(page));
}

namespace {
// The label being written is in the Japanese default face, its own lacking a glyph.
bool gLabelInFallbackFace = false;
// How the label's face is drawn from the file it has.
PdfFaceDrawing gLabelDrawing;

// Where the window puts the baseline of the layout's line, in points from the label's top: a text
// its own face cannot show steps as the window's outlines of it do.
double LineBaseline(const LabelLayout* layout) {
  if (gLabelInFallbackFace && layout->ascent > 0 && layout->fullSize > 0)
    return layout->ascent / 256.0 + LabelOutlineLineTop(layout, int16_t(layout->line), layout->fullSize);
  return layout->lineTop / 256.0;
}
}  // namespace

void PdfShowLabelText(HPDF_Page page, LabelLayout* layout, const void*, PSElement* element, HPDF_Font font) {
  TextStyle style;
  std::memcpy(&style, element->textStyle, sizeof style);
  const double labelSize = style.size;
  PdfEmitComment(page, "Label");
  HPDF_REAL x0 = 0, y0 = 0, w = 0, previous = 0;
  // Every line after the first is first moved down by the leading: its own move takes that back,
  // so that it stands on its line's top as the others do.
  const HPDF_REAL leading = HPDF_Page_GetTextLeading(page);
  layout->total = 0;
  const bool emboldened = BeginEmboldenedText(page, gLabelDrawing.emboldened, labelSize);
  for (layout->line = 1; layout->line <= layout->lineCount; ++layout->line) {
    layout->runIndex = 0;
    if (layout->line > 1) {
      HPDF_Page_MoveTextPos(page, -(x0 + w), -y0);
      HPDF_Page_MoveToNextLine(page);
      w = 0;
    }
    PSLineHeight(layout);
    const int32_t left = layout->left + PSLineIndent(layout);
    x0 = HPDF_REAL(left / 256.0);
    y0 = HPDF_REAL(-LineBaseline(layout) + (layout->line - 1) * leading);
    element->point1 = element->point2 = LPoint{layout->lineTop, left};
    HPDF_Page_MoveTextPos(page, x0, y0);
    bool more;
    do {
      more = PSNextRun(layout);
      const uint8_t kind = layout->runKind;
      const std::string utf8 = Utf8Of(layout->runText, layout->runLength);
      if (utf8.empty()) continue;
      const HPDF_REAL rise = RunRise(*layout, kind);
      HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(RunSize(labelSize, kind)));
      HPDF_Page_MoveTextPos(page, previous, 0);
      HPDF_Page_MoveTextPos(page, 0, rise);
      ShowPdfText(page, utf8.c_str(), gLabelDrawing.slanted);
      HPDF_Page_MoveTextPos(page, 0, -rise);
      previous = HPDF_Page_TextWidth(page, utf8.c_str());
      w += previous;
    } while (more);
    layout->total += layout->lineHeight;
  }
  EndEmboldened(page, emboldened);
}

void PdfUnderlineLabel(HPDF_Page page, LabelLayout* layout, const void*, PSElement* element, HPDF_Font font,
                       const HPDF_REAL m[6]) {
  TextStyle style;
  std::memcpy(&style, element->textStyle, sizeof style);
  float rgb[3];
  GetColorListRGB(style.color, rgb);
  HPDF_Page_SetRGBStroke(page, rgb[0], rgb[1], rgb[2]);
  if (!(style.face & kFaceUnderline)) return;
  HPDF_Page_GSave(page);
  HPDF_Page_Concat(page, m[0], m[1], m[2], m[3], m[4], m[5]);
  PdfEmitComment(page, "Underline label");
  layout->total = 0;
  for (layout->line = 1; layout->line <= layout->lineCount; ++layout->line) {
    layout->runIndex = 0;
    PSLineHeight(layout);
    HPDF_REAL x = HPDF_REAL((layout->left + PSLineIndent(layout)) / 256.0);
    // A point below the line's own baseline: the line number times it was right for the first only.
    const HPDF_REAL y = HPDF_REAL(LineBaseline(layout) + 1);
    bool more;
    do {
      more = PSNextRun(layout);
      const uint8_t kind = layout->runKind;
      const std::string utf8 = Utf8Of(layout->runText, layout->runLength);
      if (utf8.empty()) continue;
      HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(RunSize(style.size, kind)));
      const HPDF_REAL rise = -RunRise(*layout, kind);
      HPDF_Page_MoveTo(page, x, y + rise);
      x += HPDF_Page_TextWidth(page, utf8.c_str());
      HPDF_Page_LineTo(page, x, y + rise);
      HPDF_Page_Stroke(page);
    } while (more);
    layout->total += layout->lineHeight;
  }
  HPDF_Page_GRestore(page);
}

int16_t PdfPaintChartLabel(GrafPtr port, void* data) {
  auto* e = static_cast<ElementData*>(data);
  if (!e || !e->record) return 0;
  HPDF_Page page = PdfPageOfContextId(uint32_t(e->words[0]));
  if (!page || !gPSContext) return 0;
  HPDF_Doc doc = static_cast<HPDF_Doc>(gPSContext->pdfDoc);
  LabelCall call(e);
  ObjectRecord& record = call.copy;
  TextStyle style;
  std::memcpy(&style, record.attributes, sizeof style);
  if (style.styleFlags & kLabelHidden) return 1;
  if (style.textShadowOn) DrawObjectShadow(port, data, ShadowCopy, 0);
  PdfPaintLabelRect(port, page, &record);

  PSElement element;
  InitPSElement(&element);
  element.objectRecord = &record;
  element.port = port;
  element.bounds = record.bounds;
  const int8_t fullSize = style.size;
  style.size = int8_t(std::lround(style.size * 0.95));
  std::memcpy(record.attributes, &style, sizeof style);
  std::memcpy(element.textStyle, &style, sizeof style);
  call.text = GetObjectTextMetrics(&record);
  if (!call.text) return 0;
  if (RunCountOf(call.text) == 0) {
    const std::u16string chars = LabelText(call.text);
    FontManagerMeasureTextRuns(chars.c_str(), &style, &call.text, 0);
    if (!call.text || RunCountOf(call.text) == 0) return 0;
  }
  pwml_HLock(call.text);
  LabelLayout layout;
  InitLabelLayout(&layout, *call.text, int32_t(pwml_GetHandleSize(call.text)));
  layout.keepLineHeight = record.flags & kLabelKeepLineHeight;
  layout.alignment = (style.align & 0xC0) == 0x40 ? kLabelCentred : (style.align & 0xC0) == 0x80 ? kLabelRight : 0;
  // The lines stand where the window draws them, at the full size.
  SetLabelFontMetrics(&layout, style, fullSize);
  TextTransformRecord frame;
  FillTextTransformRecord(port, &record, &frame, call.text);

  PSSetIdentityMatrix(&element);
  if (record.flags & kLabelChartTransform) {
    ComputeTextBoxTransform(&frame);
    element.operands[0] = frame.a, element.operands[1] = frame.b;
    element.operands[2] = frame.c, element.operands[3] = frame.d;
  }
  LPoint origin{record.geometry.top, record.geometry.left};
  PSLocalToPage(&origin);
  HPDF_REAL m[6];
  for (int i = 0; i < 4; ++i) m[i] = HPDF_REAL(element.operands[i] / 256.0);
  m[4] = HPDF_REAL(origin.h / 256.0);
  m[5] = HPDF_REAL(origin.v / 256.0);
  if (m[0] * m[3] - m[1] * m[2] == 0) return 0;

  float rgb[3];
  GetColorListRGB(style.color, rgb);
  HPDF_Page_SetRGBFill(page, rgb[0], rgb[1], rgb[2]);
  // The face that draws the label in the window: its own, or the Japanese default face where its
  // own lacks a glyph.
  const std::u16string chars = LabelText(call.text);
  HPDF_Font font = PdfTextFont(doc, page, style.font, style.face, chars);
  {
    char16_t own[kFontNameChars] = {};
    if (!GetFontNameForNumber(style.font, own)) own[0] = 0;
    const char16_t* face = PdfTextFace(own, style.face & kFaceItalic, style.face & kFaceBold, chars);
    gLabelInFallbackFace = face && face != own;
    gLabelDrawing = PdfFaceDrawingOf(face, style.face & kFaceItalic, style.face & kFaceBold);
  }
  // A label of no size is no size the PDF can set text at: it takes the outline road, as a face
  // without a file does.
  if (!font || style.size <= 0) return OutlineBranch(page, record, style, layout, m) == 1 ? 1 : 0;
  // The text is set upright in the flipped page.
  HPDF_Page_BeginText(page);
  HPDF_Page_SetTextMatrix(page, m[0], m[1], -m[2], -m[3], m[4], m[5]);
  const int32_t metrics = frame.textWidth + frame.textHeight + frame.textThird;
  HPDF_Page_SetTextLeading(page, HPDF_REAL(1.4 * (metrics / 256.0)));
  PdfShowLabelText(page, &layout, *call.text, &element, font);
  HPDF_Page_EndText(page);
  PdfUnderlineLabel(page, &layout, *call.text, &element, font, m);
  return 0;
}

int16_t PdfCheckChartLabelFont(GrafPtr, void* data) {
  // Only while a PDF job is open: its driver leaves no operator procedure.
  if (!gPSContext || gPSOperatorProc) return 0;
  auto* e = static_cast<ElementData*>(data);
  if (!e || !e->record) return 0;
  // A copy: fetching the text may move the list the record lies in.
  const ObjectRecord record = *e->record;
  TextStyle style;
  std::memcpy(&style, record.attributes, sizeof style);
  Handle text = GetObjectTextMetrics(&record);
  if (!text) return 0;
  const std::u16string chars = LabelText(text);
  pwml_DisposeHandle(text);
  char16_t name[kFontNameChars] = {};
  if (!GetFontNameForNumber(style.font, name)) name[0] = 0;
  return PdfTextFace(name, style.face & kFaceItalic, style.face & kFaceBold, chars) ? 1 : 0;
}

void InstallChartLabelPdf() {
  ChartTextOutputProcs procs = SetChartTextOutputProcs({});
  procs.pdf = PdfPaintChartLabel;
  procs.pdfFontCheck = PdfCheckChartLabelFont;
  SetChartTextOutputProcs(procs);
}

}  // namespace pwoutput

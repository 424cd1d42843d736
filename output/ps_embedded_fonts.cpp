/*
 * Carries faces a printer may lack into the PostScript output as Type 3 fonts, defined empty and
 * filled with glyph procedures as texts use them. EmitEmbeddedFont defines a font and ties it to a
 * number, NoteSelectedPSFont records the number in use, and EnsureEmbeddedGlyphs, called before
 * the text is shown, writes the glyphs its bytes still need. The maps and the selection are shared
 * by these calls and last until ResetEmbeddedFonts. PSWriteGlyphOutlines stands apart: it paints
 * outlines directly, without a font.
 */
#include "output/ps_embedded_fonts.h"

#include <QPainterPath>
#include <QRectF>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "draw/glyph_outline_font.h"
#include "output/pdf_fonts.h"
#include "output/ps_driver.h"
#include "platform/win32/fonts.h"

namespace pwoutput {
namespace {

// The glyphs are drawn on an em of this many units, the font matrix's inverse.
constexpr int kEm = 1000;

struct CarriedFont {
  std::string name;
  std::unique_ptr<GlyphOutlineFont> outlines;
  bool emboldened = false;
  // Indexed by character code; set once the code's procedure has been emitted, so each is written
  // once per font.
  std::array<bool, 256> written{};
};

std::map<std::string, CarriedFont> gFonts;  // by the name defined
std::map<int, std::string> gEntries;        // fnt__n: the name it is carried under
int gSelected = -1;

// The status is dropped here because the context keeps the job's first error.
void Emit(const std::string& text) { PSEmit(text.c_str()); }

// Whole units only, halves rounded away from zero: -12.5 gives "-13". With no decimals, the locale
// cannot alter the text.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", int(std::lround(v)));
  return text;
}

// The Latin-1 encoding's codes with no glyph name: nothing is defined for them.
bool Unnamed(int code) { return code < 0x20 || (code >= 0x7F && code <= 0x8F) || code == 0x99 || code == 0x9C; }

// One glyph's procedure: its advance and box for the cache, then its outline filled (and, for an
// emboldened face, stroked as the window strokes it).
std::string GlyphProcedure(CarriedFont& font, int code) {
  GlyphOutlineFont& outline = *font.outlines;
  const wchar_t ch = wchar_t(code);
  pwgdiplus::GraphicsPath path;
  outline.AddGlyphToPath(ch, pwgdiplus::PointF(0, 0), MAT2{{0, 1}, {0, 0}, {0, 0}, {0, 1}}, &path);
  // A negative advance is written as 0.
  const int advance = std::max(0, outline.GetAdvance(ch, 0));
  const QPainterPath p = path.ToQPainterPath();
  const double stroke = font.emboldened ? EmboldenedStrokeWidth(kEm) : 0;
  std::string text = "{" + Number(advance) + " 0 ";
  // A blank glyph, such as a space, still needs its advance: 250 gives "{250 0 0 0 0 0
  // setcachedevice}".
  if (p.isEmpty()) return text + "0 0 0 0 setcachedevice}";
  // The outline comes y down; glyph space runs up.
  const QRectF box = p.boundingRect().adjusted(-stroke, -stroke, stroke, stroke);
  // Negating y swaps top and bottom, and rounding goes outwards so the box never cuts the outline:
  // top -700.4 and bottom 10.2 become 701 and -11.
  text += Number(std::floor(box.left())) + " " + Number(std::floor(-box.bottom())) + " " + Number(std::ceil(box.right())) +
          " " + Number(std::ceil(-box.top())) + " setcachedevice newpath";
  for (int i = 0; i < p.elementCount(); ++i) {
    const QPainterPath::Element e = p.elementAt(i);
    const std::string at = " " + Number(e.x) + " " + Number(-e.y);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        // Closes the previous contour before a new one starts; the last is closed after the loop.
        if (i > 0) text += " closepath";
        text += at + " moveto";
        break;
      case QPainterPath::LineToElement:
        text += at + " lineto";
        break;
      case QPainterPath::CurveToElement:
        text += at;
        break;
      case QPainterPath::CurveToDataElement:
        text += at;
        // A cubic arrives as one CurveTo and two data elements, so the operator waits until all
        // three points are written.
        if (i + 1 >= p.elementCount() || p.elementAt(i + 1).type != QPainterPath::CurveToDataElement) text += " curveto";
        break;
    }
    if (i % 8 == 7) text += "\r";
  }
  text += " closepath";
  // Filling consumes the path, so gsave and grestore keep it for the stroke.
  if (font.emboldened) text += " gsave fill grestore " + Number(stroke) + " setlinewidth 1 setlinejoin stroke}";
  else text += " fill}";
  return text;
}

}  // namespace

// Without this, a font defined in an earlier output would count as already present in the next and
// its definition would be left out.
void ResetEmbeddedFonts() {
  gFonts.clear();
  gEntries.clear();
  gSelected = -1;
}

bool IsResidentPSFont(const char* psName) {
  static const char* const kBase[] = {
      "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic", "Helvetica", "Helvetica-Bold",
      "Helvetica-Oblique", "Helvetica-BoldOblique", "Helvetica-Narrow", "Helvetica-Narrow-Bold",
      "Helvetica-Narrow-Oblique", "Helvetica-Narrow-BoldOblique", "Courier", "Courier-Bold", "Courier-Oblique",
      "Courier-BoldOblique", "Symbol", "ZapfDingbats", "ZapfChancery-MediumItalic", "AvantGarde-Book",
      "AvantGarde-BookOblique", "AvantGarde-Demi", "AvantGarde-DemiOblique", "Bookman-Demi", "Bookman-DemiItalic",
      "Bookman-Light", "Bookman-LightItalic", "NewCenturySchlbk-Roman", "NewCenturySchlbk-Italic",
      "NewCenturySchlbk-Bold", "NewCenturySchlbk-BoldItalic", "Palatino-Roman", "Palatino-Italic", "Palatino-Bold",
      "Palatino-BoldItalic"};
  if (!psName) return false;
  for (const char* name : kBase)
    if (std::strcmp(name, psName) == 0) return true;
  return false;
}

std::string EmitEmbeddedFont(int n, const char* psName, const char16_t* face, bool bold, bool italic) {
  if (!psName || !face || IsResidentPSFont(psName)) return psName ? psName : "";
  const bool emboldened = IsEmboldenedFace(face, italic, bold);
  // An italic drawn from the upright file has its upright's name: its leant glyphs go under one
  // of their own, or the face carried first would serve both.
  const bool slanted = IsSlantedFace(face, italic, bold);
  const std::string name = std::string(psName) + (emboldened ? "-Emboldened" : "") + (slanted ? "-Slanted" : "");
  // Recorded before the check below, so several numbers can share one carried font.
  gEntries[n] = name;
  if (gFonts.count(name)) return name;
  CarriedFont& font = gFonts[name];
  font.name = name;
  font.emboldened = emboldened;
  LOGFONTW lf{};
  // A negative height asks for the em itself, not the cell, to be 1000 units, matching the 0.001
  // font matrix.
  lf.lfHeight = -kEm;
  lf.lfWeight = bold ? 700 : 400;
  lf.lfItalic = italic ? 1 : 0;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = WCHAR(face[i]);
  font.outlines = std::make_unique<GlyphOutlineFont>();
  font.outlines->SetFont(&lf, true);
  // Its glyphs are added to CharProcs as the texts use them; an unknown one shows nothing.
  Emit("%%BeginResource: font " + name + "\r");
  Emit("10 dict begin\r/FontType 3 def\r/FontName /" + name + " def\r/PaintType 0 def\r");
  Emit("/FontMatrix [0.001 0 0 0.001 0 0] def\r/FontBBox [0 0 0 0] def\r");
  Emit("/Encoding /ISOLatin1Encoding where {pop ISOLatin1Encoding} {StandardEncoding} ifelse def\r");
  Emit("/CharProcs 256 dict def\rCharProcs /.notdef {0 0 0 0 0 0 setcachedevice} put\r");
  // An undefined glyph name is swapped for .notdef, which draws nothing and has no advance.
  Emit("/BuildGlyph {exch /CharProcs get exch 2 copy known not {pop /.notdef} if get exec} bind def\r");
  Emit("/BuildChar {1 index /Encoding get exch get 1 index /BuildGlyph get exec} bind def\r");
  // definefont makes the font dictionary read-only but not the CharProcs inside it, so glyphs can
  // still be added later.
  Emit("currentdict end\r/" + name + " exch definefont pop\r%%EndResource\r");
  return name;
}

void NoteSelectedPSFont(int n) { gSelected = n; }

void EnsureEmbeddedGlyphs(const char* bytes, size_t length) {
  const auto entry = gEntries.find(gSelected);
  if (!bytes || entry == gEntries.end()) return;
  const auto found = gFonts.find(entry->second);
  if (found == gFonts.end() || !found->second.outlines) return;
  CarriedFont& font = found->second;
  for (size_t i = 0; i < length; ++i) {
    // Through uint8_t, since a signed char would turn 0xE9 into -23 instead of 233.
    const int code = uint8_t(bytes[i]);
    if (font.written[size_t(code)] || Unnamed(code)) continue;
    font.written[size_t(code)] = true;
    // Named as the font's encoding names the code, which the copies the file makes of it keep.
    Emit("/" + font.name + " findfont dup /CharProcs get exch /Encoding get " + std::to_string(code) + " get\r" +
         GlyphProcedure(font, code) + " put\r");
  }
}

void PSWriteGlyphOutlines(const QPainterPath& glyphs, double emboldenWidth) {
  PSEmit("sf newpath\r");
  std::string line;
  for (int i = 0; i < glyphs.elementCount(); ++i) {
    const QPainterPath::Element g = glyphs.elementAt(i);
    // No separator is added here, so the text from PSReal must end with one.
    line += PSReal(g.x) + PSReal(g.y);
    if (g.type == QPainterPath::MoveToElement) line += "moveto ";
    else if (g.type == QPainterPath::LineToElement) line += "lineto ";
    else if (g.type == QPainterPath::CurveToDataElement &&
             (i + 1 >= glyphs.elementCount() || glyphs.elementAt(i + 1).type != QPainterPath::CurveToDataElement))
      line += "curveto ";
    // A break may fall inside a curve: the points already written wait on the operand stack.
    if (line.size() > 200) {
      PSEmit((line + "\r").c_str());
      line.clear();
    }
  }
  PSEmit((line + "\r").c_str());
  if (emboldenWidth > 0)
    PSEmit(("gsave fill grestore " + PSReal(emboldenWidth) + "setlinewidth 1 setlinejoin stroke\r").c_str());
  else
    PSEmit("fill\r");
  PSEmit("UseMacFill {rscrn} if\r");
}

}  // namespace pwoutput

/*
 * Turns the text of one element into PostScript, either as shown strings or as glyph outlines.
 * PSTextOperator picks a routine by code, and the routines read the style, points and positions
 * that the caller has put in the element. Font and colour have to go out before the text, because
 * showing uses whatever font and colour are then current in the output. Selecting them also
 * records spot and black flags in the element.
 */
#include "output/ps_text_operators.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QString>

#include "chart/current_chart.h"
#include "core/font_services.h"
#include "draw/patterns.h"
#include "core/screen_dpi.h"
#include "objects/object_attributes.h"
#include "objects/picto_fill.h"
#include "output/ps_colour.h"
#include "output/ps_driver.h"
#include "output/ps_embedded_fonts.h"
#include "output/ps_font_names.h"
#include "output/ps_glyph_outlines.h"
#include "output/ps_operator.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "text/fonts/font_table.h"

namespace pwoutput {

// Nonzero makes PSIsOutlineText answer 1 for TrueType fonts too, so their text goes out as paths.
int16_t gPSTrueTypePaths = 0;

int16_t CurrentOutputChartType() { return CurrentChart().chartType; }

namespace {

// With this colour index SelectFont sends no colour, and the one already current stays in force.
constexpr uint8_t kNoTextColour = 255;
// The chart types whose texts take the colour of the object's blend.
constexpr int16_t kBlendTextChartA = 75;
constexpr int16_t kBlendTextChartB = 76;
constexpr uint8_t kFaceUnderline = 0x04;
constexpr uint8_t kFaceOutline = 0x08;
constexpr uint8_t kFaceLineThrough = 0x40;

// The style is held as raw bytes, so this returns a copy. Changes to it reach the element only
// through StoreStyle.
TextStyle StyleOf(const PSElement* e) {
  TextStyle s;
  std::memcpy(&s, e->textStyle, sizeof s);
  return s;
}
void StoreStyle(PSElement* e, const TextStyle& s) { std::memcpy(e->textStyle, &s, sizeof s); }

uint16_t ScriptOf(const TextStyle& s) { return uint16_t(s.styleKey); }

void Emit(const std::string& text) { PSEmit(text.c_str()); }

// The text escaped, trailing blanks off; an escape takes at most four bytes per byte.
std::string Escaped(const PSElement* e) {
  // The bounded length keeps the read inside the field even when the text has no terminator.
  const size_t length = strnlen(e->text, kPSElementTextSize - 1);
  std::string source(e->text, length);
  // Three source bytes get 13: four for each and one for the terminator.
  std::vector<char> out(length * 4 + 1);
  PSEscapeString(source.c_str(), out.data(), 0, 1);
  return out.data();
}

// The glyphs of the text's characters, where the file carries the current font.
void Carry(const PSElement* e) { EnsureEmbeddedGlyphs(e->text, strnlen(e->text, kPSElementTextSize - 1)); }

// Outlines filled with the current colour ("closepath fill"), which the font's text set.
constexpr int16_t kPaintCurrentColour = 256;

// Stepping one byte at a time is right because the scan ends at the first lead byte, so no trail
// byte is ever tested. A lead byte in last place has no partner and does not count; empty text
// gives false.
bool HasDoubleByteCharacter(const char* text, int32_t length, uint8_t charset) {
  const UINT codePage = pwfonts::CodePageOfCharset(charset);
  for (int32_t i = 0; i + 1 < length; ++i)
    if (pwcodepage::IsDBCSLeadByteEx(codePage, BYTE(text[i]))) return true;
  return false;
}

// Nothing is put between the two numbers, so PSLValue's text has to bring its own separator.
std::string Point(const LPoint& p) { return PSLValue(p.h) + PSLValue(p.v); }

const char* ShowOperator(const TextStyle& s) { return (s.face & kFaceOutline) ? "oshow" : "show"; }

// When the spot test yields 1 this is 256, the same value as kPaintCurrentColour; otherwise it is
// 0.
int16_t PaintMode(const TextStyle& s) { return int16_t(PSIsSpotTextColor(s.color) * 256); }

const char* Overprint(bool on) { return on ? "true setoverprint\r" : "false setoverprint\r"; }

void SetFlag(PSElement* e, int16_t bit, bool on) { e->flags = int16_t(on ? e->flags | bit : e->flags & ~bit); }

// The spot colour of the text when it is one, written; colourText is rebuilt by it.
bool TextSpot(PSElement* e, const TextStyle& s, bool black, std::string* colourText) {
  const int16_t pattern = s.styleByte11, colour = s.color, back = s.styleByte10;
  // With colour 0 and back 5, for example, the spot call below gets 5, and its third argument is
  // false to tell that the back colour was used.
  const bool needsSpot = pattern == 2 || pattern == 3 || GetPatternTintIndex(pattern) == 0 || colour == 0 || back == 0;
  if (!needsSpot) return false;
  return PSWriteSpotColor(colour ? colour : back, pattern, colour != 0, black, colourText, e, 1) != 0;
}

// Rebuilds the packed style from the element's LOGFONT. Colour and pattern bytes keep their
// values, and the face byte does too if the font can't be created.
void LogFontStyle(PSElement* e) {
  TextStyle s = StyleOf(e);
  const LOGFONTW& lf = e->logFont;
  // The extra zeroed character ends the name even when lfFaceName fills its whole array.
  WCHAR face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, sizeof lf.lfFaceName);
  s.font = GetFontNumberForName(face);
  const int32_t dpi = GetScreenDpiX() > 0 ? GetScreenDpiX() : 96;
  // Pixels become points: at 96 dpi a height of -16 gives 72 / 96 * -16 = -12, stored as 12.
  s.size = int8_t(uint8_t(std::abs(int32_t(72.0 / dpi * lf.lfHeight))));
  // The character set sits in the low byte, which is why later tests mask the key with 0xFF.
  s.styleKey = int16_t(lf.lfPitchAndFamily << 8 | lf.lfCharSet);
  if (const HFONT font = pwfonts::CreateFontIndirectW(&lf)) {
    HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) s.face = uint8_t((tm.tmItalic ? 2 : 0) | (tm.tmUnderlined ? 4 : 0) | (tm.tmWeight > 500 ? 1 : 0));
    // The old font goes back first, since GDI must not delete a font that is still selected into a
    // device context.
    SelectObject(dc, old);
    DeleteDC(dc);
    pwfonts::DeleteFont(font);
  }
  StoreStyle(e, s);
}

// The LOGFONT has to be folded in before the style is copied, or the old font would be selected.
// Outline text gets colour and overprint but no setfont, as its glyphs are drawn as paths.
int16_t SelectFont(PSElement* e) {
  if (e->haveLogFont) LogFontStyle(e);
  const TextStyle s = StyleOf(e);
  const bool outline = PSIsOutlineText(e);
  bool black = false, spot = false;
  std::string colour;
  if (s.color != kNoTextColour) {
    const int16_t chartType = CurrentOutputChartType();
    const PSCMYK c = outline && (chartType == kBlendTextChartA || chartType == kBlendTextChartB) ? PSBlendColor(e)
                                                                                                : GetColorCMYK(s.color);
    colour = PSColourText(c);
    // Only pure K counts as black, and black text is set to overprint.
    black = c == PSCMYK{{0, 0, 0, 1}};
    spot = TextSpot(e, s, black, &colour);
  }
  if (outline) {
    if (s.color == kNoTextColour) return 1;
    SetFlag(e, kPSTextBlack, black);
    PSEmit(Overprint(black));
    SetFlag(e, kPSTextSpot, spot);
    if (!spot) Emit("0 g\n" + colour + "cmyk\n");
    return 1;
  }
  if (s.color != kNoTextColour) {
    SetFlag(e, kPSTextSpot, spot);
    // This is skipped for a spot colour, which PSWriteSpotColor has already written.
    if (!spot) Emit(colour + "setcmykcolor\r");
  }
  SetFlag(e, kPSTextBlack, black);
  PSEmit(Overprint(black));
  const int n = FindFontInList(gPSContext, s.font, s.face, s.styleKey);
  NoteSelectedPSFont(n);
  const int size = s.size;
  // List index 3 at size 12 gives "fnt__3 [12 0 0 12 0 0] makefont setfont", a matrix that scales
  // both axes alike.
  Emit("fnt__" + std::to_string(n) + " [" + std::to_string(size) + " 0 0 " + std::to_string(size) + " 0 0] makefont setfont\r");
  return 1;
}

// A double-byte character of a double-byte font: no font of the document defines it for a reader.
bool HasDoubleByteText(const PSElement* e) {
  const TextStyle s = StyleOf(e);
  const int32_t length = int32_t(strnlen(e->text, kPSElementTextMax));
  return IsDBCSCharset(ScriptOf(s) & 0xFF) && HasDoubleByteCharacter(e->text, length, uint8_t(ScriptOf(s) & 0xFF));
}

// The two outline branches move to the point first and pass no positions. For the string branch
// the glyphs must be carried before the show is sent.
int16_t ShowText(PSElement* e) {
  const TextStyle s = StyleOf(e);
  if (PSIsOutlineText(e)) {
    Emit(Point(e->point1) + " m\n");
    EmitGlyphOutlines(e, nullptr, PaintMode(s));
    return 1;
  }
  if (HasDoubleByteText(e)) {
    // As the positioned text's: the glyphs as outlines in the colour the font's text took.
    Emit(Point(e->point1) + " m\n");
    EmitGlyphOutlines(e, nullptr, kPaintCurrentColour);
    return 1;
  }
  Carry(e);
  Emit(Point(e->point1) + " m (" + Escaped(e) + ") " + ShowOperator(s) + "\r");
  return 1;
}

int16_t ShowSymbol(PSElement* e) {
  const TextStyle s = StyleOf(e);
  if (PSIsOutlineText(e)) {
    Emit(Point(e->point1) + " m\r");
    // The mode is one above that of ordinary text, so 1 or 257 where the spot test yields 0 or 1.
    EmitGlyphOutlines(e, nullptr, int16_t(PaintMode(s) + 1));
    return 1;
  }
  Emit("(" + Escaped(e) + ") " + Point(e->point1) + " showsym\r");
  return 1;
}

// The translation and scale apply to this text alone, so each branch has to close the gsave with
// its own grestore.
int16_t ShowSmallText(PSElement* e) {
  const TextStyle s = StyleOf(e);
  const std::string prefix = "gsave " + Point(e->point1) + "m currentpoint translate " + PSLValue(205) + PSLValue(205);
  if (PSIsOutlineText(e)) {
    Emit(prefix + "scale\n");
    EmitGlyphOutlines(e, nullptr, PaintMode(s));
    PSEmit("grestore\n");
    return 1;
  }
  if (HasDoubleByteText(e)) {
    Emit(prefix + "scale\n");
    EmitGlyphOutlines(e, nullptr, kPaintCurrentColour);
    PSEmit("grestore\n");
    return 1;
  }
  Carry(e);
  Emit(prefix + "scale (" + Escaped(e) + ") " + ShowOperator(s) + " grestore\r");
  return 1;
}

int16_t Underline(PSElement* e) {
  const int32_t size = StyleOf(e).size;
  // Multiplying before dividing keeps precision in integers: size 10 gives an offset of 2560 / 12
  // = 213 and a width of 1280 / 12 = 106.
  const int32_t u = size * 256 / 12, w = size * 128 / 12;
  Carry(e);
  Emit("gsave n " + PSLValue(w) + "w " + PSLValue(e->point2.h) + PSLValue(e->point2.v + u) + "m ");
  // The interpreter measures the string, so the line is as long as the text in the current font,
  // without trailing blanks.
  Emit("(" + Escaped(e) + ") stringwidth rlineto stroke \r");
  PSEmit("grestore \r");
  return 1;
}

// Draws from point2 to point1 without measuring, so both must already hold the ends. Size 12 lifts
// the line by 1024 and makes it 128 wide.
int16_t LineThrough(PSElement* e) {
  const int32_t size = StyleOf(e).size;
  const int32_t u = size * 256 / 3, w = size * 128 / 12;
  Emit("gsave n " + PSLValue(w) + "w " + PSLValue(e->point2.h) + PSLValue(e->point2.v - u) + "m " +
       PSLValue(e->point1.h) + PSLValue(e->point1.v - u) + "L stroke grestore\n");
  return 1;
}

int16_t ShowPositioned(PSElement* e) {
  const TextStyle s = StyleOf(e);
  if (PSIsOutlineText(e)) {
    // Underline and LineThrough start from point2, so it is set to the run's first position before
    // they are called.
    e->point2 = LPoint{e->baseline, e->positions[0]};
    EmitGlyphOutlines(e, e->positions, PaintMode(s));
    if (s.face & kFaceUnderline) PSOperatorProc(kPSUnderline, e);
    if (s.face & kFaceLineThrough) PSOperatorProc(kPSLineThrough, e);
    return 1;
  }
  const int32_t length = int32_t(strnlen(e->text, kPSElementTextMax));
  if (length == 0) return 1;
  const int step = IsDBCSCharset(ScriptOf(s) & 0xFF) ? 2 : 1;
  if (step == 2 && HasDoubleByteCharacter(e->text, length, uint8_t(ScriptOf(s) & 0xFF))) {
    // No font of the document is defined for a reader with its double-byte characters: the
    // glyphs go as outlines, as a chart label's characters beyond 8 bits do, filled in the colour
    // the font's text took.
    e->point2 = LPoint{e->baseline, e->positions[0]};
    EmitGlyphOutlines(e, e->positions, kPaintCurrentColour);
    if (s.face & kFaceUnderline) PSOperatorProc(kPSUnderline, e);
    if (s.face & kFaceLineThrough) PSOperatorProc(kPSLineThrough, e);
    return 1;
  }
  Carry(e);
  std::string t = Escaped(e);
  // tx takes one position per character shown: none for the trimmed blanks, or the stack keeps them.
  int32_t shown = length;
  while (shown > 0 && e->text[shown - 1] == ' ') --shown;
  // Text of blanks alone is trimmed to nothing. The raw blanks are then shown with all their
  // positions, so that string and positions still match in number.
  if (t.empty()) {
    t.assign(e->text, size_t(length));
    shown = length;
  }
  std::string text;
  if (step == 1) {
    std::string line;
    // Positions are pushed last to first, which leaves the first character's on top: 10, 20, 30 go
    // out as 30 20 10.
    for (int32_t i = shown - 1, count = 1; i >= 0; --i, ++count) {
      line += PSLValue(e->positions[i]);
      // Output lines are broken after 11 numbers, so 25 positions take lines of 11, 11 and 3.
      if (count % 11 == 0) {
        Emit(line + "\r");
        line.clear();
      }
    }
    Emit(line + "\r");
    text = "(" + t + ") {" + ShowOperator(s) + "} ";
  } else {
    // Single-byte text in a double-byte font passes just its starting position to ktx.
    text = "(" + t + ") " + PSLValue(e->positions[0]);
  }
  text += PSLValue(e->baseline);
  // The last operand is the underline amount, 1 for size 12, and 0 means no underline.
  text += (s.face & kFaceUnderline) ? PSReal(s.size / 12.0) : std::string(" 0");
  text += step == 2 ? " ktx\r" : " tx\r";
  Emit(text);
  return 1;
}

int16_t SetTextColour(PSElement* e) {
  const TextStyle s = StyleOf(e);
  int16_t colour = s.color;
  // Colour index 1 gives way to the picto colour while one is set; a negative gPictoColorIndex
  // means none.
  if (colour == 1 && gPictoColorIndex >= 0) colour = gPictoColorIndex;
  std::string text = PSColourText(GetColorCMYK(colour));
  // The call may rewrite the colour text through the pointer, so a refusal sends whatever it left
  // there.
  if (PSWriteSpotColor(colour, 3, 1, 0, &text, e, 1)) {
    SetFlag(e, kPSTextSpot, true);
    return 1;
  }
  SetFlag(e, kPSTextSpot, false);
  if (PSIsOutlineText(e))
    Emit("0 g\n" + text + "cmyk\n");
  else
    Emit(text + "setcmykcolor\r");
  return 1;
}

}  // namespace

int16_t PSIsOutlineText(const PSElement* e) {
  if (!e) return 0;
  const TextStyle s = StyleOf(e);
  // The last font's answer, while an export keeps its glyphs: a marker at every point asks twice.
  thread_local struct {
    uint32_t run = 0;
    int16_t font = 0;
    bool symbol = false;
  } last;
  const uint32_t run = GlyphOutlineKeepingRun();
  // Run 0 means nothing is being kept, so the name is looked up on each call. Otherwise a new run
  // or another font number renews the answer.
  if (!run || last.run != run || last.font != s.font) {
    char16_t name[kFontNameChars + 1] = {};
    last.symbol = GetFontNameForNumber(s.font, name) &&
                  QString::fromUtf16(name).compare(QStringLiteral("VexaSymbol"), Qt::CaseInsensitive) == 0;
    last.run = run;
    last.font = s.font;
  }
  if (last.symbol) return 1;
  // Only the name test is remembered. The path switch and the style key are read afresh, so
  // changing them takes effect at once.
  return gPSTrueTypePaths && IsTrueTypeFontWord(s.styleKey) ? 1 : 0;
}

// The result is 1 in every case, including a null element or an unknown code, so it tells the
// caller nothing about what was written.
int16_t PSTextOperator(int16_t code, PSElement* e) {
  if (!e) return 1;
  switch (code) {
    case kPSTextFont:
      return SelectFont(e);
    case kPSShowText:
      return ShowText(e);
    case kPSShowSymbol:
      return ShowSymbol(e);
    case kPSShowSmallText:
      return ShowSmallText(e);
    case kPSUnderline:
      return Underline(e);
    case kPSShowPositioned:
      return ShowPositioned(e);
    case kPSTextColour:
      return SetTextColour(e);
    case kPSLineThrough:
      return LineThrough(e);
    default:
      return 1;
  }
}

}  // namespace pwoutput

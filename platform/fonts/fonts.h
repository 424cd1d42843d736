#pragma once
// Fonts: the family list, logical fonts as QFont, text metrics and extents, and the font objects
// (HFONT ids of the object registry) that device contexts draw with.
//
// The family list is the alias names of :/fonts/aliases.tsv whose substitute is installed, in the
// table's order, then the installed families sorted. Aliases ("Arial", "ＭＳ Ｐゴシック",
// "Segoe UI", ...) are the Windows names that documents keep; they are applied with
// QFont::insertSubstitutions, so a QFont of an alias draws with its substitute. Metrics are those
// of the 96-dpi virtual screen: one logical unit is one pixel.
#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/win32/fonts.h"

namespace pwfonts {

struct FontFamily {
  QString name;             // as documents and the font list carry it
  QString resolved;         // the installed family that draws it
  // The family's own name in English ("ＭＳ Ｐゴシック": "MS PGothic"), never a substitute's.
  QString englishName;
  QList<BYTE> charSets;     // those the family covers, the preferred first
  BYTE pitchAndFamily = 0;  // LOGFONT form: pitch in the low bits, family in the high nibble
  bool alias = false;
};

// The family list, built once (safe from the font worker thread).
const std::vector<FontFamily>& FontFamilies();
QStringList FontFamilyNames();
// The entry of a name (exact, as the font list compares), null when absent.
const FontFamily* FindFontFamily(const QString& name);
// The installed family that a name draws with ("Arial" gives its substitute); empty when neither
// the name nor a substitute is installed.
QString ResolveFontFamily(const QString& name);
// The alias whose English name is name and whose own name differs ("MS PGothic" gives
// "ＭＳ Ｐゴシック"), so that text written with English names reads back with its faces; name
// itself when there is none. An installed family the list names otherwise (its name in another
// language) gives the list's name.
QString LocalFamilyName(const QString& name);
// Builds the list again (tests install aliases or fonts meanwhile).
void ReloadFontFamilies();

// Enumeration as EnumFontFamiliesExW does it: for an empty face name every family once for each
// character set it covers (DEFAULT_CHARSET) or the families covering lfCharSet; for a face name
// that family only. Returns the last answer of the procedure (which stops it with 0), 1 when
// nothing was enumerated. The device context is not used: fonts are those of the screen.
int EnumFontFamiliesExW(HDC dc, const LOGFONTW* font, FONTENUMPROCW proc, LPARAM data, DWORD flags);

// The QFont of a logical font at 96 dpi. A face starting with "@" (vertical) draws with its
// face; an empty or unknown face takes the default family of its character set and pitch.
QFont QFontForLogFont(const LOGFONTW& lf);
// The face of a logical font as text (at most 31 characters).
QString FaceName(const LOGFONTW& lf);
void SetFaceName(LOGFONTW& lf, const QString& face);
// The code page that narrow text of a character set is in (DEFAULT_CHARSET: the ANSI code page).
UINT CodePageOfCharset(BYTE charSet);

// Font objects.
HFONT CreateFontIndirectW(const LOGFONTW* lf);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const WCHAR* face);
bool IsFont(HFONT font);
// False when font is not a live font object.
bool DeleteFont(HFONT font);
bool GetFontLogFont(HFONT font, LOGFONTW* lf);
// The QFont of a font object; null when font is not one.
const QFont* QFontOf(HFONT font);
// Live font objects, for leak checks.
size_t LiveFonts();

// Metrics and extents of a font object (false when font is not one).
bool GetFontTextMetrics(HFONT font, TEXTMETRICW* tm);
bool GetFontTextExtentW(HFONT font, const WCHAR* text, int count, SIZE* size);
// Narrow text in the code page of the font's character set.
bool GetFontTextExtentA(HFONT font, const char* text, int count, SIZE* size);
// Advance widths of the characters first to last.
bool GetFontCharWidthW(HFONT font, UINT first, UINT last, INT* widths);
// Narrow text of the font decoded for drawing.
QString NarrowTextForFont(HFONT font, const char* text, int count);

// The same for a QFont, for callers that hold no font object.
void TextMetricsOf(const QFont& font, const LOGFONTW& lf, TEXTMETRICW* tm);
SIZE TextExtentOf(const QFont& font, const QString& text);

}  // namespace pwfonts

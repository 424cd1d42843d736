/*
 * Answers Win32 text questions for the font selected into a device context. GetCharacterPlacementA
 * first cuts the bytes into characters, then looks up kerning and widths by UTF-16 unit, and at
 * the end spreads the results back over the bytes; results stays untouched when a width cannot be
 * had. GetGlyphIndicesW needs no such cutting and asks Qt's raw font about one UTF-16 unit at a
 * time.
 */
#include "platform/fonts/char_placement.h"

#include <map>
#include <utility>
#include <vector>

#include <QRawFont>
#include <QString>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/fonts/glyph_outline.h"
#include "platform/gdi/text.h"
#include "platform/host/host_application.h"

DWORD GetFontLanguageInfo(HDC dc) {
  if (!pwgdi::TextFontOfDC(dc)) return GCP_ERROR;
  return GetKerningPairsW(dc, 0, nullptr) > 0 ? GCP_USEKERNING : 0;
}

DWORD GetCharacterPlacementA(HDC dc, const char* text, int count, int maxExtent, GCP_RESULTSA* results, DWORD flags) {
  (void)maxExtent;
  const HFONT font = pwgdi::TextFontOfDC(dc);
  if (!font || count < 0 || (!text && count)) return 0;
  LOGFONTW lf{};
  pwfonts::GetFontLogFont(font, &lf);
  const UINT cp = pwfonts::CodePageOfCharset(lf.lfCharSet);
  // The characters with the byte each starts at.
  std::vector<std::pair<int, UINT>> characters;
  for (int i = 0; i < count;) {
    // A lead byte that ends the text has no trail byte and counts as a character of one byte.
    const int n = pwcodepage::IsDBCSLeadByteEx(cp, BYTE(text[i])) && i + 1 < count ? 2 : 1;
    const QString decoded = pwfonts::NarrowTextForFont(font, text + i, n);
    characters.emplace_back(i, decoded.isEmpty() ? UINT(BYTE(text[i])) : UINT(decoded.at(0).unicode()));
    i += n;
  }
  std::map<std::pair<UINT, UINT>, int> kerning;
  if (flags & GCP_USEKERNING) {
    // The first call, without a buffer, answers the number of pairs; the second fills the table,
    // and its own answer bounds the loop.
    const DWORD pairs = GetKerningPairsW(dc, 0, nullptr);
    std::vector<KERNINGPAIR> table(pairs);
    const DWORD got = pairs ? GetKerningPairsW(dc, pairs, table.data()) : 0;
    for (DWORD k = 0; k < got; ++k) kerning[{table[k].wFirst, table[k].wSecond}] = table[k].iKernAmount;
  }
  std::vector<int> dx(size_t(count), 0);
  int width = 0;
  for (size_t k = 0; k < characters.size(); ++k) {
    INT advance = 0;
    if (!GetCharWidth32W(dc, characters[k].second, characters[k].second, &advance)) return 0;
    // With advances 10 and 8 and a kerning of -2 between them, dx becomes 8 and 8 and width 16;
    // the last character has no partner.
    if (k + 1 < characters.size()) {
      const auto it = kerning.find({characters[k].second, characters[k + 1].second});
      if (it != kerning.end()) advance += it->second;
    }
    dx[size_t(characters[k].first)] = advance;
    width += advance;
  }
  if (results) {
    if (results->lpDx)
      for (int i = 0; i < count; ++i) results->lpDx[i] = dx[size_t(i)];
    if (results->lpOrder)
      for (int i = 0; i < count; ++i) results->lpOrder[i] = UINT(i);
    if (results->lpOutString)
      for (int i = 0; i < count; ++i) results->lpOutString[i] = text[i];
    results->nGlyphs = UINT(count);
    results->nMaxFit = count;
  }
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  return DWORD(width & 0xFFFF) | DWORD(tm.tmHeight & 0xFFFF) << 16;
}

DWORD GetGlyphIndicesW(HDC dc, const WCHAR* text, int count, WORD* glyphs, DWORD flags) {
  constexpr DWORD kError = 0xFFFFFFFF;
  const QFont* font = pwfonts::QFontOf(pwgdi::TextFontOfDC(dc));
  if (!font || count < 0 || (count && (!text || !glyphs))) return kError;
  // The raw font needs the window system's font database.
  if (!pwhost::GuiAvailable()) return kError;
  const QRawFont raw = QRawFont::fromFont(*font);
  if (!raw.isValid()) return kError;
  for (int i = 0; i < count; ++i) {
    const QChar c{char16_t(text[i])};
    quint32 index = 0;
    // n is the room in index on the way in and the number of glyphs on the way out, so it is set
    // afresh for each unit. A surrogate half is taken as missing, so a character outside the basic
    // plane gives two missing entries.
    int n = 1;
    if (!c.isSurrogate() && raw.supportsCharacter(c) && raw.glyphIndexesForChars(&c, 1, &index, &n) && n == 1)
      glyphs[i] = WORD(index);
    else
      glyphs[i] = (flags & GGI_MARK_NONEXISTING_GLYPHS) ? WORD(0xFFFF) : WORD(0);
  }
  return DWORD(count);
}

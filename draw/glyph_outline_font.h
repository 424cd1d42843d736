#pragma once
// Text turned into the outlines of its glyphs, read from the font through the glyph-outline
// query: as figures of a GDI+ path, or as PostScript path operators written through the
// PostScript writer that the output installs at start-up.
#include <QPointF>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/fonts/glyph_outline.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/fonts.h"

// The PostScript writer's two emits; until the output installs them nothing is written.
struct GlyphPSWriter {
  void (*write)(const char* text) = nullptr;
  void (*writeComment)(const char* text) = nullptr;
};
GlyphPSWriter SetGlyphPSWriter(const GlyphPSWriter& writer);  // the writer replaced

// Status codes of one glyph.
inline constexpr int kGlyphDone = 0;
inline constexpr int kGlyphNoDC = 1;
inline constexpr int kGlyphNoMemory = 3;
inline constexpr int kGlyphBadContour = 6;
inline constexpr int kGlyphQueryFailed = 7;

class GlyphOutlineFont {
 public:
  GlyphOutlineFont() = default;
  ~GlyphOutlineFont();
  GlyphOutlineFont(const GlyphOutlineFont&) = delete;
  GlyphOutlineFont& operator=(const GlyphOutlineFont&) = delete;

  void SetFont(const LOGFONTW* lf, bool yAxisDown);
  // (x, y) is the top of the line; the number of characters placed. With placed, each
  // character's baseline point goes there too, as a printed page keeps it as text.
  int AddTextToPath(pwgdiplus::GraphicsPath* path, const wchar_t* text, float x, float y,
                    std::vector<std::pair<QPointF, QString>>* placed = nullptr);
  // As AddTextToPath, from the baseline at (x, y).
  int AddBaselineTextToPath(pwgdiplus::GraphicsPath* path, const wchar_t* text, float x, float y,
                            std::vector<std::pair<QPointF, QString>>* placed = nullptr);
  // From the position, which it advances; the number of characters written.
  int WriteTextAsPostScript(const wchar_t* text, pwgdiplus::PointF* position, uint16_t flags);
  int AddGlyphToPath(wchar_t ch, pwgdiplus::PointF origin, MAT2 transform, pwgdiplus::GraphicsPath* path);
  int WriteGlyphAsPostScript(wchar_t ch, pwgdiplus::PointF origin, MAT2 transform);
  // In the font's units; -1 on failure.
  int GetAdvance(wchar_t ch, wchar_t next);

  HFONT Font() const { return font_; }
  int PairCount() const { return int(pairs_.size()); }

 private:
  struct Piece;
  template <class Sink>
  int WalkGlyph(wchar_t ch, MAT2 transform, Sink&& sink);

  HFONT font_ = 0;
  bool yAxisDown_ = true;
  std::vector<KERNINGPAIR> pairs_;
};

// "%.3f" with its trailing zeros and a bare decimal point dropped, then a blank; appended.
void FormatPSNumber(const float* value, char* text);

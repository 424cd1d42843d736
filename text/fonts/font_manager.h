#pragma once
// The font managers: the core's vocabulary of fonts (a 16-bit font number, a size in points and
// face bits) translated to platform fonts. PWFontMgr is what the core sees; PWWinFontMgr, its
// one implementation, keeps the font map's answers, a width table per distinct logical font a
// port asks for, and one cached font for drawing. The core reaches it through plain entry points
// (below, and the ones the manager installs into core/font_services).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/font_services.h"
#include "core/page_point_rect.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win32/fonts.h"
#include "text/fonts/label_runs.h"
#include "toolbox/pwml.h"

struct TextStyle;
class QThread;
struct FontThreadParameter;

// The Toolbox width-table layout: 256 widths (16.16 fixed device pixels), then the table's
// fields, 1072 bytes in all. The manager fills the widths, the font number and both output
// factors (256: 1.0 in 8.8 fixed).
inline constexpr int32_t kWidthTableSize = 1072;
inline constexpr int32_t kWidthTableFontNumber = 1036;
inline constexpr int32_t kWidthTableVOutput = 1060;
inline constexpr int32_t kWidthTableHOutput = 1062;

struct WidthTableEntry {
  int32_t index = 0;  // the list's length when it was built
  Handle widthTable = nullptr;
  int32_t ascent = 0, descent = 0, leading = 0, widMax = 0;  // 16.16 fixed device pixels
  LOGFONTW lf{};  // the key
};

// A ratio of 1:1 (numerator and denominator in the low and high 16 bits).
inline constexpr int32_t kUnitRatio = 65537;
// No given character set for GetCharsetAndPitch.
inline constexpr int16_t kNoCharset = -1;

// A run of a text object drawn at an angle: what the object supplies.
struct RotatedTextRun {
  GrafPtr port = nullptr;  // nil: the current canvas port
  int16_t angle = 0;       // whole degrees
  uint16_t word = 0;       // character-set word
  uint8_t face = 0;
  LRect frame{};
  LPoint pen{};  // page units; advanced by the run's width
};

class PWFontMgr {
 public:
  virtual ~PWFontMgr() = default;
  virtual int16_t GetFontInfo(GrafPtr port, FontInfoRecord* out, uint16_t word) = 0;
  virtual bool FontNameForNumber(int16_t number, char16_t* name) = 0;
  virtual int16_t FontNumberForName(const char16_t* name) = 0;
  virtual uint16_t GetCharsetAndPitch(TextStyle* style, int16_t given) = 0;
  virtual int32_t GetDefaultUIFontName(char16_t* out, int32_t capacity) = 0;
  virtual int16_t MeasureTextRuns(const char16_t* label, const TextStyle* style, Handle out,
                                  int32_t wrapWidth) = 0;
};

class PWWinFontMgr : public PWFontMgr {
 public:
  PWWinFontMgr();
  ~PWWinFontMgr() override;
  PWWinFontMgr(const PWWinFontMgr&) = delete;
  PWWinFontMgr& operator=(const PWWinFontMgr&) = delete;

  int16_t GetFontInfo(GrafPtr port, FontInfoRecord* out, uint16_t word) override;
  bool FontNameForNumber(int16_t number, char16_t* name) override;
  int16_t FontNumberForName(const char16_t* name) override;
  uint16_t GetCharsetAndPitch(TextStyle* style, int16_t given) override;
  int32_t GetDefaultUIFontName(char16_t* out, int32_t capacity) override;
  // Label measuring (text/fonts/label_runs).
  int16_t MeasureTextRuns(const char16_t* label, const TextStyle* style, Handle out,
                          int32_t wrapWidth) override;
  virtual void FlushWidthTables();
  virtual bool GetFontExtraName(int16_t number, char16_t* name);
  virtual QThread* StartFontEnumeration(FontThreadParameter* parameter);
  virtual bool ReceiveFontMap(void* block);
  virtual bool FindWidthTable(const LOGFONTW* lf, WidthTableEntry** out);
  virtual bool GetLogFontForText(HDC dc, const TextStyle* style, LOGFONTW* lf, int32_t size);
  virtual bool BuildWidthTable(HDC dc, const LOGFONTW* lf, WidthTableEntry** out);
  virtual bool AddWidthTable(WidthTableEntry* entry);

  // 0 when the context or the widths are missing, else 1.
  int16_t FillCharWidths(HDC dc, int32_t* widths, int32_t fallback);
  // Hands out the cached font for lf (made anew when lf differs); the caller selects it and must
  // not delete it. False when no font could be made.
  bool SelectCachedFont(HDC dc, const LOGFONTW* lf, HFONT* out);
  // The font for a style at a zoom ratio, escapement in tenths of a degree, size (-1: the
  // style's), through the cached font.
  bool MakeFontForText(HDC dc, const TextStyle* style, HFONT* out, int32_t ratio,
                       int32_t escapement, int32_t size);
  void DrawRotatedText(bool flag, const char16_t* text, int32_t start, int32_t length,
                       RotatedTextRun* run);
  // The logical font DrawRotatedText draws with (steps up to its height rule); false without a
  // port.
  bool RotatedRunLogFont(const RotatedTextRun& run, GrafPtr port, LOGFONTW* lf);

  size_t WidthTableCount() const { return tables_.size(); }

 private:
  std::vector<std::unique_ptr<WidthTableEntry>> tables_;
  HFONT cachedFont_ = 0;
  LOGFONTW cachedLogFont_{};
};

// The one instance.
PWWinFontMgr& TheFontManager();
// Live PWWinFontMgr objects.
int32_t FontManagerInstances();
// Installs the manager's operations into the core (number and name questions, port metrics, the
// character-set word of text font records and styles, label measuring, the stop at Toolbox
// shutdown). Repeatable.
void InstallFontManager();

// Entry points of the core (each forwards to the one instance).
uint16_t GetFontCharsetAndPitchOf(TextStyle* style);  // the word is stored into the style too
uint8_t GetFontPitchForCharset(TextStyle* style, uint8_t charset);
bool GetLogFontForText(HDC dc, const TextStyle* style, LOGFONTW* lf);
bool FindWidthTable(const LOGFONTW* lf, WidthTableEntry** out);
void DrawRotatedTextRun(bool flag, const char16_t* text, int32_t start, int32_t length,
                        RotatedTextRun* run);
// Flushes the width tables and deletes every holder of the font map.
void DisposeFontTables();

// The point turned clockwise on the screen about the centre by the angle, as the glyphs of a
// turned run are (sine and cosine worked out from degrees when they are not 0), each
// coordinate truncated.
void RotatePointAbout(POINT* point, POINT centre, double sine, double cosine, int32_t degrees);

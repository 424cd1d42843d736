#pragma once
// The symbol picker: a button that shows one character of a symbol font in its face and drops a
// grid of the font's characters 32 to 255. Neither draws plot symbols itself: the button asks
// its parent to draw its character into a bitmap (PWM_DRAWSYMBOL) and the palette asks its
// owner for the whole grid (PWM_DRAWSYMBOLGRID), so that the symbols look as the chart draws
// them. Plain font characters the palette can draw on its own.
#include <cstddef>
#include <cstdint>

#include "objects/canvas_win.h"
#include "platform/win32/types.h"
#include "toolbox/quickdraw.h"
#include "ui/format/palette_button.h"
#include "ui/format/palette_menu.h"

inline constexpr UINT kSymbolArrowBitmap = 2931;
inline constexpr UINT kSymbolPaletteTitle = 4278;
inline constexpr int kSymbolFirstCode = 32;
inline constexpr int kSymbolCellCount = 224;
inline constexpr int kSymbolColumns = 16;
inline constexpr uint8_t kSymbolDrawAsPlotSymbol = 0x04;

// The record of PWM_DRAWSYMBOL and PWM_DRAWSYMBOLGRID: a text style, the bitmap to draw into and,
// for a grid, its count, columns and cell.
#pragma pack(push, 1)
struct SymbolSampleRequest {
  int16_t font;           // 0
  int8_t size;            // 2
  uint8_t sizeHigh;       // 3
  uint8_t reserved4;      // 4
  uint8_t colour;         // 5: colour index
  uint8_t reserved6[2];   // 6
  int16_t symbol;         // 8: the (first) character code
  uint8_t reserved10[14]; // 10
  uint8_t flags;          // 24: kSymbolDrawAsPlotSymbol
  uint8_t background;     // 25: 0 white, else black
  uint8_t reserved26[4];  // 26
  int16_t charSetWord;    // 30
  uint8_t zero[8];        // 32
  HBITMAP bitmap;         // 40
  int32_t count;          // 44
  int32_t columns;        // 48
  RECT cell;              // 52
};
#pragma pack(pop)
static_assert(sizeof(SymbolSampleRequest) == 68);
static_assert(offsetof(SymbolSampleRequest, colour) == 5 && offsetof(SymbolSampleRequest, symbol) == 8 &&
              offsetof(SymbolSampleRequest, flags) == 24 && offsetof(SymbolSampleRequest, background) == 25 &&
              offsetof(SymbolSampleRequest, charSetWord) == 30 && offsetof(SymbolSampleRequest, bitmap) == 40 &&
              offsetof(SymbolSampleRequest, count) == 44 && offsetof(SymbolSampleRequest, columns) == 48 &&
              offsetof(SymbolSampleRequest, cell) == 52);

// The request as the canvas's sample drawing takes it.
SymbolSample ToSymbolSample(const SymbolSampleRequest& request);
COLORREF SymbolBackground(const SymbolSampleRequest& request);

class CSymbolPalette : public CPaletteMenu {
 public:
  // The second argument is not kept: the character set comes with SetSymbolSet.
  CSymbolPalette(int font, int ignored);
  ~CSymbolPalette() override;

  void BuildItems(int mode) override;
  // *code is a character code on both sides; the cell passed on is code - 32, at least 0.
  int TrackPopup(CWnd* owner, POINT* at, int* code) override;
  void DrawCell(HDC dc, int index, const RECT& rect) override;
  void DrawItem(HDC dc, int previous, int index, int frameMode) override;

  void SetSymbolSet(int font, int charSetWord);
  BOOL SetOwnerDrawn(CWnd* owner, BOOL flag);
  void RebuildCacheFor(CWnd* owner);

  // State, for the owners and the tests.
  int16_t FontNumber() const { return fontNumber_; }
  int16_t CharSetWord() const { return charSetWord_; }
  BOOL IsOwnerDrawn() const { return ownerDrawn_; }
  BOOL IsCacheInvalid() const { return cacheInvalid_; }
  HBITMAP Cache() const { return cache_; }
  int CacheBuilds() const { return cacheBuilds_; }
  GrafPtr Port() const { return port_; }
  // Cell 0's rectangle at the origin, and the grid's rectangle.
  RECT CellAtOrigin() const;
  RECT GridRect() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void RebuildCache(HDC target, HDC memory, const RECT& client);
  void OnPaintSymbols();
  SymbolSampleRequest Request(int16_t code) const;
  void DrawFontCharacter(HDC dc, int code, const RECT& rect);
  void ReleaseBitmaps();

  GrafPtr port_ = nullptr;
  int16_t fontNumber_ = 0;
  BOOL drawingCache_ = FALSE;
  BOOL ownerDrawn_ = FALSE;
  BOOL cacheInvalid_ = TRUE;
  HBITMAP cache_ = 0;
  HBITMAP cellBitmap_ = 0;
  int16_t charSetWord_ = 0;
  int32_t textSize_ = 10;
  int cacheBuilds_ = 0;
};

class CSymbolButton : public CPaletteButton {
 public:
  CSymbolButton();
  ~CSymbolButton() override;

  CPaletteMenu* GetPalette() override { return symbolPalette_; }
  void DrawFace(HDC dc, const RECT& r) override;
  // Codes below -1 or above 255 are ignored; the previous code.
  int SetSelection(int code) override;
  void SetSymbol(int code) { SetSelection(code); }
  BOOL DropDown(int mouseButton) override;

  // The font and charset/pitch word, passed to the palette; built-in symbols (on) or the font's
  // characters (off).
  void SetSymbolFont(int font, int charSetWord);
  BOOL SetBuiltIn(BOOL on);

  CSymbolPalette* Palette() const { return symbolPalette_; }
  int16_t FontNumber() const { return fontNumber_; }
  int16_t CharSetWord() const { return charSetWord_; }
  const RECT& FaceRectOfButton() const { return faceRect_; }
  HBITMAP FaceBitmap() const { return faceBitmap_; }
  // The arrow images (closed, open, closed), shared by every symbol button.
  static const CImageList& SymbolArrowImages();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MakeFace();
  void OnPaintButton();
  void OnNcPaintButton();
  BOOL OnEraseArrowColumn(HDC dc);
  void OnDestroyButton();

  CSymbolPalette* symbolPalette_ = nullptr;
  int16_t fontNumber_ = 0;
  int16_t charSetWord_ = 0;
  HBITMAP faceBitmap_ = 0;
  RECT faceRect_{0, 0, 0, 0};
};

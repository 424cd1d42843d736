#pragma once
// The fill colour control of the colours page: a foreground swatch over a background swatch;
// a click on either opens a colour palette under it, and the choice goes to the parent as
// message 35869 (kind 5 foreground, 6 background; the colour index).
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"
#include "ui/colour/color_palette.h"
#include "ui/format/palette_window.h"

class QWidget;

inline constexpr UINT kForeBackChoiceMessage = 35869;
inline constexpr WPARAM kForeBackForeground = 5;
inline constexpr WPARAM kForeBackBackground = 6;

class CForeBackCtrl : public CWnd {
 public:
  CForeBackCtrl() = default;
  ~CForeBackCtrl() override;
  CForeBackCtrl(const CForeBackCtrl&) = delete;
  CForeBackCtrl& operator=(const CForeBackCtrl&) = delete;

  BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id, QWidget* parentWidget = nullptr);
  void DestroyWindow();

  void SetForeground(int index, COLORREF colour);
  void SetBackground(int index, COLORREF colour);
  // Takes the main window's colour set again and the swatches' colours from it by their indices.
  void RefreshColors();
  // Tracks the palette of that swatch; TRUE on a choice, which is stored and posted.
  BOOL OpenPalette(BOOL foreground);

  RECT ForeRect() const;
  RECT BackRect() const;
  int ForeIndex() const { return foreIndex_; }
  int BackIndex() const { return backIndex_; }
  COLORREF ForeColor() const { return foreColor_; }
  COLORREF BackColor() const { return backColor_; }
  UINT GetDlgCtrlID() const { return id_; }
  CColorPalette& Palette() { return palette_; }
  pwpalette::FramedWindow& Window() { return window_; }
  QWidget* GetWidget() const { return window_.Client(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void InvalidateSwatch(const RECT& swatch);
  void OnPaint();

  CColorPalette palette_;
  pwpalette::FramedWindow window_;
  int foreIndex_ = 1;
  int backIndex_ = 0;
  COLORREF foreColor_ = RGB(0, 0, 0);
  COLORREF backColor_ = RGB(255, 255, 255);
  UINT id_ = 0;
};

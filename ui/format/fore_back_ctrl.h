#pragma once
// The foreground and background colour control: a background swatch up and to the left under a
// foreground swatch down and to the right; a click on either pops up the colour palette of that
// colour, and a choice goes to the owner as message 35869 (5 foreground, 6 background; the index).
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
  // Pointer states.
  enum { kOverFore = 0, kOverBack = 1, kForePressed = 2, kBackPressed = 3, kNone = 4 };

  CForeBackCtrl();
  ~CForeBackCtrl() override;
  CForeBackCtrl(const CForeBackCtrl&) = delete;
  CForeBackCtrl& operator=(const CForeBackCtrl&) = delete;

  BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id, QWidget* parentWidget = nullptr);
  void DestroyWindow();

  void SetForeground(int index, COLORREF colour);
  void SetBackground(int index, COLORREF colour);
  // Both palettes take the main window's colour set again, and the swatches with an index their
  // colours from it.
  void RefreshColors();
  // The keyboard's way to a palette: it pops up at the swatch's top-left corner. TRUE on a
  // choice, which is stored and posted.
  BOOL PopUpPalette(BOOL foreground);

  RECT ForeRect() const { return foreRect_; }
  RECT BackRect() const { return backRect_; }
  int ForeIndex() const { return foreIndex_; }
  int BackIndex() const { return backIndex_; }
  COLORREF ForeColor() const { return foreColor_; }
  COLORREF BackColor() const { return backColor_; }
  int GetPointerState() const { return state_; }
  UINT GetDlgCtrlID() const { return id_; }
  CColorPalette& Palette(BOOL foreground = TRUE) { return foreground ? forePalette_ : backPalette_; }
  pwpalette::FramedWindow& Window() { return window_; }
  QWidget* GetWidget() const { return window_.Client(); }
  // The tip of the swatch under a client point (the text after the string's line break), empty
  // elsewhere.
  QString TipAt(POINT client) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Layout();
  void RedrawRect(const RECT& swatch, bool now);
  void OnPaint();
  void OnMouseMove(POINT pt);
  void OnLButtonDown(POINT pt);
  // which 0 foreground, 1 background; anything else beeps.
  int PopUp(int which, POINT screen);

  CColorPalette forePalette_;
  CColorPalette backPalette_;
  pwpalette::FramedWindow window_;
  HPALETTE screenPalette_ = 0;
  RECT client_{};
  RECT foreRect_{};
  RECT backRect_{};
  COLORREF foreColor_ = RGB(255, 255, 255);
  COLORREF backColor_ = RGB(0, 0, 0);
  int foreIndex_ = 1;
  int backIndex_ = 0;
  int state_ = kNone;
  BOOL enabled_ = TRUE;
  HWND savedCapture_ = 0;
  bool hasSavedCapture_ = false;
  UINT id_ = 0;
};

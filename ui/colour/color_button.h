#pragma once
// The push button with which dialogs pick one colour of the document's colour set: a swatch of
// the current colour with a drop arrow beside it; a press (either mouse button, Space or Select)
// opens the button's own colour palette under it. A choice is kept and posted to the owner as
// WM_COLOR_CHOICE (the address of the button's colour, its control id).
#include <QString>

#include "platform/mfc/image_list.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"
#include "ui/colour/color_palette.h"
#include "ui/format/palette_window.h"

class QWidget;

class CColorButton : public CWnd {
 public:
  DECLARE_DYNAMIC(CColorButton)
  CColorButton();
  ~CColorButton() override;
  CColorButton(const CColorButton&) = delete;
  CColorButton& operator=(const CColorButton&) = delete;

  // A child window at rect (parent client coordinates) in the parent's widget (or the one given).
  BOOL Create(DWORD style, DWORD exStyle, const RECT& rect, HWND parent, UINT id, QWidget* parentWidget = nullptr);
  void DestroyWindow();

  virtual void SetFrameStyle(int style) { frameStyle_ = style; }
  virtual void SetColorIndex(int index);
  virtual void SetColor(COLORREF color);
  virtual COLORREF GetColor() const { return color_; }
  virtual int GetColorIndex() const { return colorIndex_; }
  virtual void DropDown(int mouseButton);
  void SetPaletteTitle(const QString& title) { palette_.SetTitle(title); }
  void SetSwatchWhenDisabled(BOOL show) { swatchWhenDisabled_ = show; }

  RECT ContentRect() const;
  RECT SwatchRect() const;
  POINT ArrowPoint() const;

  void SetOwner(HWND owner) { owner_ = owner; }
  HWND GetOwner() const;
  UINT GetDlgCtrlID() const { return id_; }
  BOOL EnableWindow(BOOL enable);
  BOOL IsWindowEnabled() const { return window_.IsEnabled(); }
  pwpalette::FramedWindow& Window() { return window_; }
  QWidget* GetWidget() const { return window_.Client(); }
  CColorPalette& Palette() { return palette_; }

  // State, for tests.
  int OwnFrame() const { return ownFrame_; }
  BOOL IsHover() const { return hover_; }
  int Dropped() const { return dropped_; }
  int FrameStyle() const { return frameStyle_; }
  BOOL IsFocused() const { return focused_; }
  BOOL ShowsSwatchWhenDisabled() const { return swatchWhenDisabled_; }
  HPALETTE ScreenPalette() const { return screenPalette_; }
  const RECT& FrameRect() const { return frameRect_; }
  // The arrow images (closed, open, closed), shared by every colour button.
  static const CImageList& ArrowImages();

  static constexpr HWND kNoSavedCapture = HWND(0xFFFFFFFFu);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  void OnFocus(bool focused);
  void OnMouseMove(POINT pt);
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnNcPaint();
  void OnKeyDown(UINT key);
  void RedrawAll(UINT extra = 0);

 private:
  CColorPalette palette_;
  HPALETTE screenPalette_ = 0;
  COLORREF color_ = 0;
  int colorIndex_ = 0;
  int ownFrame_ = -1;
  BOOL hover_ = FALSE;
  int dropped_ = 0;
  int frameStyle_ = 0;
  HWND savedCapture_ = kNoSavedCapture;
  RECT frameRect_{0, 0, 0, 0};
  BOOL focused_ = FALSE;
  BOOL swatchWhenDisabled_ = TRUE;

  pwpalette::FramedWindow window_;
  HWND owner_ = 0;
  UINT id_ = 0;
};

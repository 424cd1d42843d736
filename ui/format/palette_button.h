#pragma once
// The push button of every drop-down picker: a flat button that shows the current choice in its
// face and a small drop arrow at its right, and drops its pop-up palette under itself on a
// click or Space. The owner learns a new choice from WM_PALETTE_CHOICE (the choice, the
// button's control id). Subclasses own the palette, return it from GetPalette and draw the
// choice in DrawFace.
#include <QString>

#include "platform/mfc/image_list.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"
#include "ui/format/palette_window.h"

class CPaletteMenu;
class QWidget;

inline constexpr UINT kPaletteArrowBitmap = 2847;

class CPaletteButton : public CWnd {
 public:
  DECLARE_DYNAMIC(CPaletteButton)
  CPaletteButton();
  ~CPaletteButton() override;
  CPaletteButton(const CPaletteButton&) = delete;
  CPaletteButton& operator=(const CPaletteButton&) = delete;

  // A child window at rect (parent client coordinates) in the parent's widget (or the one
  // given); owner (the parent when 0) receives the choices. FALSE when it cannot be made.
  BOOL Create(DWORD style, DWORD exStyle, const RECT& rect, HWND parent, UINT id,
              QWidget* parentWidget = nullptr);
  void DestroyWindow();

  virtual CPaletteMenu* GetPalette() = 0;
  virtual void DrawFace(HDC dc, const RECT& face) = 0;
  void SetFrameStyle(int style) { frameStyle_ = style; }
  int GetSelection() const { return selection_; }
  // The previous choice; a negative index or one at or above the palette's item count stores 0.
  virtual int SetSelection(int index);
  // Opens the palette under the button (above it near the work area's bottom) and tracks it;
  // TRUE when the palette ended with a choice, which is then stored and posted.
  virtual BOOL DropDown(int mouseButton);

  // Geometry of the client area, by the frame the button has.
  RECT ContentRect() const;
  RECT FaceRect() const;
  POINT ArrowPoint() const;

  void SetOwner(HWND owner) { owner_ = owner; }
  HWND GetOwner() const;
  UINT GetDlgCtrlID() const { return id_; }
  BOOL EnableWindow(BOOL enable);
  BOOL IsWindowEnabled() const { return window_.IsEnabled(); }
  pwpalette::FramedWindow& Window() { return window_; }
  QWidget* GetWidget() const { return window_.Client(); }

  // State, for subclasses and tests.
  int OwnFrame() const { return ownFrame_; }
  BOOL IsHover() const { return hover_; }
  int Dropped() const { return dropped_; }
  int FrameStyle() const { return frameStyle_; }
  BOOL IsFocused() const { return focused_; }
  BOOL IsPaletteBuilt() const { return paletteBuilt_; }
  const RECT& FrameRect() const { return frameRect_; }
  // The arrow images (closed, open, closed), shared by every button.
  static const CImageList& ArrowImages();

  static constexpr HWND kNoSavedCapture = HWND(0xFFFFFFFFu);

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate();
  void OnDestroy();
  void OnEnable();
  void OnFocus(bool focused);
  void OnMouseMove(POINT pt);
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnNcPaint();
  void OnKeyDown(UINT key);
  void RedrawAll(UINT extra = 0);
  void EnsurePaletteBuilt();

  CPaletteMenu* palette_ = nullptr;
  int selection_ = -1;
  // How far right of the button's left edge the palette opens.
  int dropIndent_ = 10;

 private:
  int ownFrame_ = -1;
  BOOL hover_ = FALSE;
  int dropped_ = 0;
  int frameStyle_ = 0;
  HWND savedCapture_ = kNoSavedCapture;
  RECT frameRect_{0, 0, 0, 0};
  BOOL paletteBuilt_ = FALSE;
  BOOL focused_ = FALSE;
  BOOL eraseOnPaint_ = FALSE;

  pwpalette::FramedWindow window_;
  HWND owner_ = 0;
  UINT id_ = 0;
  HFONT font_ = 0;
};

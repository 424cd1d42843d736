#pragma once
// The page window the program's bars and dialogs use: a three-dimensional strip along one edge,
// the shown page in a three-dimensional or push-button frame, the rest in the button face, and
// every selection and mouse message passed on to the owner.
#include "ui/controls/tab_ctl_3d.h"

// Options of the window besides the strip's own bits (0xFF0, passed on to the strip).
inline constexpr UINT kTabWnd3DFrame = 0x001;
inline constexpr UINT kTabWndButtonFrame = 0x002;

class PWTabWind3D : public PWTabWindBase {
 public:
  DECLARE_DYNAMIC(PWTabWind3D)
  static CObject* CreateObject();
  PWTabWind3D();
  ~PWTabWind3D() override;

  BOOL CreateTabWindow(CWnd* parent, DWORD style, UINT id, QWidget* parentWidget = nullptr) override;
  BOOL CreateTabStrip(DWORD style, UINT id) override;
  void GetPageRect(RECT* rect) const override;
  void RecalcLayout() override;

  // The old flags; a change re-lays the window, turns the strip and repaints.
  UINT SetTabFlags(UINT newFlags);
  UINT GetTabFlags() const { return flags_; }
  void EnablePage(CWnd* page, bool enable);
  bool IsPageEnabled(CWnd* page) const;
  void SetTabFont(HFONT font, BOOL redraw);
  void SetSelectedTabFont(HFONT font, BOOL redraw);
  HFONT GetTabFont() const;
  HFONT GetSelectedTabFont() const;
  PWTabCtl3D* GetStrip3D() const { return static_cast<PWTabCtl3D*>(strip_); }
  int GetStripHeight() const { return stripHeight_; }
  int GetStripWidth() const { return stripWidth_; }

  void FillColorRect(HDC dc, int x, int y, int cx, int cy, COLORREF color);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  void OnEraseBackground(HDC dc);
  void SetStripSizes();

  int stripHeight_ = 30;
  int stripWidth_ = 30;
  UINT flags_ = 0;
};

#pragma once
// The program's tab strip: raised three-dimensional tabs along one edge, each with an optional
// 16 by 16 icon and a label (turned a quarter for the strips at the sides), disabled tabs etched,
// a tip per tab, and clicks turned into selections.
#include "ui/controls/button_panel.h"
#include "ui/controls/tab_ctl.h"

// The strip's options, in the low bits of its window style.
inline constexpr DWORD TabStyle3DBorder = 0x01;
inline constexpr DWORD TabStyleBottom = 0x10;
inline constexpr DWORD TabStyleTop = 0x20;
inline constexpr DWORD TabStyleLeft = 0x40;
inline constexpr DWORD TabStyleRight = 0x80;
inline constexpr DWORD TabStyleFlatSelection = 0x100;
inline constexpr DWORD kTabPlacementBits = 0xF0;

class PWTab3d : public PWTab {
 public:
  PWTab3d() { width = 90; }
  RECT rect{0, 0, 0, 0};
  HICON icon = 0;  // not the strip's to destroy
  bool enabled = true;
};

class PWTabCtl3D : public PWTabCtlBase {
 public:
  DECLARE_DYNAMIC(PWTabCtl3D)
  PWTabCtl3D();
  ~PWTabCtl3D() override;

  void InitResources(DWORD style) override;
  PWTab* NewTab() override;
  void RecalcLayout() override;
  void OnSelectionChanged(int index) override;
  void FreeResources() override;
  void SetTabIconByName(int index, const QString& resourceName, int cx, int cy) override;
  void SetTabIconById(int index, int resourceId, int cx, int cy) override;
  void SetTabIcon(int index, HICON icon) override;
  void InvalidateTab(int index) override;
  // The tab under the point gives the tool: its rectangle, id index + 1 and a copy of its tip
  // (new[]; the caller deletes it). index + 1, or -1 when no tab is there.
  virtual intptr_t OnToolHitTest(POINT point, TOOLINFOW* info) const;

  // 1 to 14, after the base's.
  virtual void CreateFonts();
  virtual void EnableTab(int index, bool enable);
  virtual bool IsTabEnabled(int index) const;
  virtual BOOL ModifyTabStyle(DWORD remove, DWORD add, UINT swpFlags);
  virtual BOOL SetTabFontFrom(HFONT font, int which, BOOL redraw);
  virtual BOOL GetTabRect(int index, RECT* outRect) const;
  virtual void DrawTab(HDC dc, int index);
  virtual void FillColorRect(HDC dc, int x, int y, int cx, int cy, COLORREF color);
  virtual void DrawTabEdgesBottom(HDC dc, PWTab3d* tab, DWORD style);
  virtual void DrawTabEdgesTop(HDC dc, PWTab3d* tab, DWORD style);
  virtual void DrawTabEdgesLeft(HDC dc, PWTab3d* tab, DWORD style);
  virtual void DrawTabEdgesRight(HDC dc, PWTab3d* tab, DWORD style);
  virtual void DrawTabLabel(HDC dc, PWTab3d* tab, DWORD style);
  virtual void DrawEtched(HDC dc, int cx, int cy);

  HFONT GetFont(int which) const { return which == 0 || which == 1 ? fonts_[which] : 0; }
  bool ShowsLabels() const { return showLabels_; }
  DWORD GetTabStyle() const;
  PWTab3d* Tab(int index) const { return static_cast<PWTab3d*>(GetTabAt(index)); }

 protected:
  bool HitTestTab(int index, POINT point) const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  // The label length of a tab, measured with the selected tab's font.
  int LabelWidth(const PWTab3d* tab) const;
  // The escapement of the current placement, tenths of a degree.
  int PlacementEscapement(DWORD style) const;

  HFONT fonts_[2] = {0, 0};
  HPEN pens_[2] = {0, 0};
  HPEN shadowPen_ = 0;
  HPEN lightPen_ = 0;
  HBRUSH brushes_[2] = {0, 0};
  COLORREF textColor_ = 0;
  COLORREF selectedTextColor_ = 0;
  bool showLabels_ = true;
  QObject* toolTip_ = nullptr;
};

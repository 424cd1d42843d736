#pragma once
// The document manager: a sizing bar of the main frame with a tab window over the two navigator
// trees, "文書" the slides and "データ" the data sheets. Every navigator message of the documents,
// views and the data window comes here; the bar relays it to the tree or trees concerned, turns a
// rename in one tree into a message to the other, and drops registry records neither tree shows.
#include <cstdint>

#include "platform/mfc/sizing_control_bar.h"
#include "ui/layout/navigator_items.h"

class CDocument;
class CFrameWnd;
class CView;
class CWnd;
class DNData;
class DNSlides;
class DNTreeBase;
class PWTabWind3D;

// The navigator's messages besides those of core/pwmessages.h.
inline constexpr UINT PWM_NAVSLIDESHOWN = 35946;   // the view: a slide's item id
inline constexpr UINT PWM_NAVCHARTEVENT = 35948;   // the view: a chart's item id
inline constexpr UINT PWM_NAVRENAMEDCHART = 35949; // a tree (posted): the tree, the chart's id
inline constexpr UINT PWM_NAVRENAMEDSHEET = 35951; // a tree (posted): the tree, the sheet's id
inline constexpr UINT PWM_NAVUNUSED = 35939;       // nobody sends it
inline constexpr UINT kNavTreeId = 195;
inline constexpr UINT kNavTabWindowId = 0xE900;

class PWNavigatorBar : public CSizingControlBar {
 public:
  DECLARE_DYNAMIC(PWNavigatorBar)
  explicit PWNavigatorBar(CFrameWnd* frame = nullptr);
  ~PWNavigatorBar() override;

  // The kit's bar, then the tab window over both trees, the caption and fonts. FALSE only when
  // the kit's bar cannot be made; trees that cannot be made leave the bar hidden without them.
  BOOL Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
              DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP) override;
  // Empties the registry and destroys both trees' windows before the kit's handling.
  BOOL DestroyWindow() override;
  CFrameWnd* GetFrame() const { return frame_; }
  DNSlides* GetSlidesTree() const { return slidesTree; }
  DNData* GetDataTree() const { return dataTree; }
  PWTabWind3D* GetTabWindow() const { return tabWindow; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The tab window gets the client rectangle below 4 pixels, both trees its page rectangle.
  void LayoutChildren();
  // With reportOnly the selected tab; otherwise the selected tab's tree is shown, the other
  // hidden. -1 without a tab window.
  int SwitchToSelectedTab(BOOL reportOnly);
  // The navigator context menu with only Rename enabled, at a screen point.
  void ShowBarMenu(QPoint screen);

 protected:
  void OnDockStateChanged() override;
  // Opened again, the bar lays its tab window out and shows the selected tab's tree.
  void OnCollapse(BOOL collapsed) override;

 private:
  LRESULT RelayDocumentEvent(WPARAM wParam, LPARAM lParam);
  LRESULT RelayChartEvent(WPARAM wParam, LPARAM lParam);
  LRESULT RelayToOther(UINT message, WPARAM sender, LPARAM id);
  void OnTabSelected(int index);
  void Prune();
  void DeleteCaptionFonts();

  PWTabWind3D* tabWindow = nullptr;
  DNData* dataTree = nullptr;
  DNSlides* slidesTree = nullptr;
  CFrameWnd* frame_;
  HFONT captionFonts_[2] = {0, 0};
};

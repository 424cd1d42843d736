#pragma once
// The layout window's edit bar: the layout list, the placeholder buttons, the background menu
// button, the rulers-and-grids menu, the end-of-editing button, a stretching label and the zoom
// group (zoom button with a press-and-hold zoom menu, the zoom field and its up-down control). It
// drives the layout editing view through its owner frame and through the layout window.
#include <functional>

#include <QLabel>
#include <QSpinBox>
#include <QString>

#include "platform/mfc/tool_bar.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/zoom_edit.h"

class CBkMenuButton;
class CFlatCombo;
class CLytEditView;
class QToolButton;

inline constexpr UINT kLayoutBarResource = 3973;
inline constexpr UINT kLayoutBarList = 33117;
inline constexpr UINT kLayoutBarTitle = 32803;
inline constexpr UINT kLayoutBarBackground = 32784;
inline constexpr UINT kLayoutBarRulers = 32785;
inline constexpr UINT kLayoutBarEndEditing = 32786;
inline constexpr UINT kLayoutBarLabel = 32790;
inline constexpr UINT kLayoutBarZoom = 32787;
inline constexpr UINT kLayoutBarZoomField = 32788;
inline constexpr UINT kLayoutBarZoomSpin = 32789;
inline constexpr UINT kLayoutBarListImages = 4184;
inline constexpr UINT kLayoutBarBackgroundMenu = 4001;
inline constexpr UINT kLayoutBarRulersMenu = 4005;
inline constexpr UINT kLayoutBarRulersImages = 4010;
inline constexpr UINT kLayoutBarZoomMenu = 184;
inline constexpr UINT kLayoutBarZoomImages = 2957;
inline constexpr UINT kLayoutBarHoldTimer = 7263;
inline constexpr UINT kLayoutBarHoldMs = 500;
inline constexpr UINT kLayoutBarZoomOff = 1765;
inline constexpr int kLayoutBarListWidth = 160;

// Messages of the layout bar.
inline constexpr UINT PWM_GETZOOM = 33859;               // lParam a double* that gets the factor
inline constexpr UINT PWM_SETZOOM = 33878;               // new, previous percentage
inline constexpr UINT PWM_EDITLAYOUT = 40140;            // lParam the chosen layout's item data
inline constexpr UINT PWM_UPDATEBACKGROUNDMENU = 33823;  // lParam the button's menu
inline constexpr UINT PWM_GETBACKGROUNDNAME = 33824;     // wParam the button's id, lParam a 256-unit buffer

// The zoom spinner: each arrow step is handed to the bar, which moves the position itself when
// the owner takes the new zoom.
class CLayoutZoomSpin : public QSpinBox {
 public:
  explicit CLayoutZoomSpin(QWidget* parent = nullptr) : QSpinBox(parent) {}
  std::function<void(int)> onStep;
  void stepBy(int steps) override {
    if (onStep) onStep(steps);
  }
};

class CEditLayoutBar : public CFlatToolBar {
 public:
  DECLARE_DYNAMIC(CEditLayoutBar)
  CEditLayoutBar();
  ~CEditLayoutBar() override;

  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& borders = RECT{},
                UINT id = AFX_IDW_TOOLBAR) override;
  // The buttons of the resource with their prompts and tool tips from the string table.
  BOOL LoadToolBar(UINT resourceId);

  // Stores the size (its width plus 2) and lays the embedded controls out, making them first.
  void LayoutEmbeddedControls(SIZE available);
  // Makes the six embedded controls and the rulers menu; a failed step ends it silently.
  void CreateEmbeddedControls();
  // The factor (1.0 = 100 %) as a whole percentage in the zoom field, the spinner at its step.
  void SetZoomPercentage(double factor);
  // Button 32787 as a check box, pressed or not.
  void SetZoomButtonPressed(BOOL pressed);
  // The zoom menu when the point (bar client coordinates) lies on the zoom button: FALSE when it
  // was shown or the button is missing, TRUE when the point is elsewhere.
  BOOL TrackZoomMenu(int x, int y, BOOL rightButton);
  // The zoom menu (popup 184 with its images), with the zoom-off item and a separator first.
  BOOL BuildZoomMenu(PWContextMenu& menu, BOOL withZoomOff);
  // The layout window's active layout editing view; null at any missing step.
  CLytEditView* GetLayoutEditView() const;

  // The spinner's notification: delta steps from the owner's view's zoom. FALSE without a view,
  // without an answer, or for a step outside the nine.
  BOOL OnSpinDelta(int delta);
  // A press on the bar at a point of its client area (the tool hit test runs on it).
  void OnLButtonDown(QPoint point);
  void OnRButtonDown(QPoint point);
  // The command of the button under a point of the bar's client area; 0 for none.
  UINT HitTest(QPoint point) const;
  // The place of button id in the bar's client coordinates; empty when it is missing.
  QRect ButtonRect(UINT id) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnButton(UINT id) override;

  SIZE GetAvailableSize() const { return available_; }
  CFlatCombo* GetLayoutList() const { return list_; }
  CBkMenuButton* GetBackgroundButton() const { return background_; }
  QLabel* GetEditLabel() const { return label_; }
  CPWZoomEdit* GetZoomField() const { return zoomField_; }
  CLayoutZoomSpin* GetZoomSpinner() const { return zoomSpin_; }
  PWContextMenu* GetBackgroundMenu() const { return backgroundMenu_; }
  PWContextMenu& GetRulersMenu() { return rulersMenu_; }
  int GetLabelWidth() const { return labelWidth_; }
  uintptr_t GetHoldTimer() const { return holdTimer_; }
  QString GetZoomText() const { return zoomText_; }
  int GetZoomStep() const { return zoomStep_; }

 protected:
  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;

 private:
  void OnHoldTimer();
  void TrackRulersMenu();
  LRESULT OnUpdateBackgroundMenu(PWContextMenu* menu);
  LRESULT OnGetBackgroundName(char16_t* buffer);
  void OnListSelChange(int index);
  void SetSpinStep(int step);
  QToolButton* ButtonOf(UINT id) const;
  void FocusView();

  SIZE available_{0, 0};
  CFlatCombo* list_ = nullptr;  // children of the bar's tool bar
  CBkMenuButton* background_ = nullptr;
  QLabel* label_ = nullptr;
  CPWZoomEdit* zoomField_ = nullptr;
  CLayoutZoomSpin* zoomSpin_ = nullptr;
  PWContextMenu* backgroundMenu_ = nullptr;  // owned by the background button
  PWContextMenu rulersMenu_;
  bool rulersLoaded_ = false;
  bool listImagesLoaded_ = false;
  uintptr_t holdTimer_ = 0;
  int labelWidth_ = 1;
  int zoomStep_ = 5;
  QString zoomText_;
  int current_ = 100;
  QObject* pressFilter_ = nullptr;
};

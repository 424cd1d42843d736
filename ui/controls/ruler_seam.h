#pragma once
// The ruler beside a canvas until the controls subsystem's own exists: a plain strip of the given
// thickness along the left (orientation 0) or top (1) edge of its parent, which records the
// pointer lines, tracking rectangles, text modes and redraws it is asked for.
#include <memory>
#include <optional>
#include <vector>

#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class QWidget;

inline constexpr int kRulerVertical = 0;
inline constexpr int kRulerHorizontal = 1;

class CPWRuler : public CWnd {
 public:
  DECLARE_DYNAMIC(CPWRuler)
  CPWRuler();
  ~CPWRuler() override;
  CPWRuler(const CPWRuler&) = delete;
  CPWRuler& operator=(const CPWRuler&) = delete;

  // A child window of class "PWRulerWnd" fitted to the parent; FALSE when it cannot be made.
  BOOL Create(HWND parent, int orientation, UINT id, int thickness);
  BOOL IsWindow() const;
  void DestroyWindow();
  QWidget* GetWidget() const;

  // A vertical ruler covers x 0 to thickness from y thickness - 2 down, a horizontal one y 0 to
  // thickness from x thickness - 2 across.
  void FitToParent();
  void Redraw(BOOL now);
  // The inverted pointer line at a position along the ruler.
  void SetMousePosition(int position);
  // The inverted tracking rectangle; null clears it.
  void SetTrackingRect(const RECT* rect);
  // 0 leaves text mode, 1 enters it with a text layout record.
  void SetTextMode(int mode, const void* layout);
  void SetCornerButton(CWnd* button) { cornerButton_ = button; }
  CWnd* GetCornerButton() const { return cornerButton_; }

  int GetOrientation() const { return orientation_; }
  int GetThickness() const { return thickness_; }

  // What the ruler was asked, in order.
  std::vector<int> pointerLines;
  std::vector<std::optional<RECT>> trackingRects;
  std::vector<int> textModes;
  int redrawCount = 0;

 private:
  int orientation_ = kRulerVertical;
  int thickness_ = 17;
  CWnd* cornerButton_ = nullptr;
  QWidget* widget_ = nullptr;  // deleted with its window
};

#pragma once
// A view that lives in the layout window: the layout list, the layout editing view and the blank
// view. The window stacks their widgets and shows one at a time; a view that goes leaves it.
#include <memory>

#include <QWidget>

#include "platform/mfc/document.h"

class CLayoutWindow;

class CLayoutPaneView : public CView {
 public:
  DECLARE_DYNAMIC(CLayoutPaneView)
  CLayoutPaneView() = default;
  ~CLayoutPaneView() override;
  CLayoutPaneView(const CLayoutPaneView&) = delete;
  CLayoutPaneView& operator=(const CLayoutPaneView&) = delete;

  // The view's widget, made once in parent.
  QWidget* CreateWidget(QWidget* parent);
  QWidget* Widget() const { return widget_.get(); }
  virtual void OnInitialUpdate() {}
  // The window made the view its active one (TRUE) or another view (FALSE).
  virtual void OnActivateView(BOOL activate) { (void)activate; }

  UINT GetDlgCtrlID() const { return ctrlId_; }
  void SetDlgCtrlID(UINT id) { ctrlId_ = id; }
  // The layout window the view was made in; null before and after.
  CLayoutWindow* GetParentFrame() const { return frame_; }

 protected:
  virtual std::unique_ptr<QWidget> MakeWidget(QWidget* parent);

 private:
  friend class CLayoutWindow;
  CLayoutWindow* frame_ = nullptr;
  UINT ctrlId_ = 0;
  std::unique_ptr<QWidget> widget_;
};

/*
 * Makes a view's widget on first request and owns it; a dying view leaves its frame before its
 * widget is destroyed.
 */
#include "ui/layout/layout_pane_view.h"

#include <QWidget>

#include "ui/layout/layout_window.h"

IMPLEMENT_DYNAMIC(CLayoutPaneView, CView)

CLayoutPaneView::~CLayoutPaneView() {
  if (frame_) frame_->RemoveView(this);
  widget_.reset();
}

QWidget* CLayoutPaneView::CreateWidget(QWidget* parent) {
  if (!widget_) widget_ = MakeWidget(parent);
  return widget_.get();
}

std::unique_ptr<QWidget> CLayoutPaneView::MakeWidget(QWidget* parent) { return std::make_unique<QWidget>(parent); }

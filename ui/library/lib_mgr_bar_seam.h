#pragma once
// The library manager bar until the libraries subsystem's own exists: a sizing bar holding an
// empty library list. No library is ever open, so it refuses drops and new windows.
#include <QPoint>
#include <QPointer>
#include <QListWidget>

#include "platform/mfc/sizing_control_bar.h"
#include "toolbox/pwml.h"

class QWidget;
class CFrameWnd;

// The list control of the library manager; the window under a point is tested for it.
class CLibListCtrl : public CWnd {
 public:
  DECLARE_DYNAMIC(CLibListCtrl)
  CLibListCtrl();
  ~CLibListCtrl() override;
  CLibListCtrl(const CLibListCtrl&) = delete;
  CLibListCtrl& operator=(const CLibListCtrl&) = delete;

  QListWidget* GetList() const { return list_; }
  // The list control that widget belongs to (it or one of its parents); null when none.
  static CLibListCtrl* FromWidget(const QWidget* widget);
  // The list control under a screen point; null when none.
  static CLibListCtrl* FromScreenPoint(QPoint screen);

 private:
  QPointer<QListWidget> list_;  // owned by the bar's content once placed, else by this object
  friend class LibMgrBar;
  bool placed_ = false;
};

class LibMgrBar : public CSizingControlBar {
 public:
  DECLARE_DYNAMIC(LibMgrBar)
  explicit LibMgrBar(CFrameWnd* frame = nullptr);
  ~LibMgrBar() override;

  // The sizing bar with its library list.
  BOOL Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
              DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP) override;
  CLibListCtrl* GetListCtrl() { return &list_; }
  CFrameWnd* GetFrame() const { return frame_; }

  int GetOpenLibraryCount() const { return 0; }
  // Non-zero when the bar has no current library or it refuses additions: always, since no
  // library is ever open.
  BOOL RefusesNewItems() const { return GetOpenLibraryCount() == 0; }
  // The current library's kind (bit 1 = chart library), and whether a list has a selection.
  int GetCurrentLibraryKind() const { return 0; }
  BOOL HasSelection() const { return FALSE; }
  // A new window's port for the core; null without a library.
  GrafPtr NewWindowPort(int16_t first, int16_t second);
  // Applies the selected item to the canvas: 0 without a library.
  int ApplySelectedItem(void* canvas);

  // The new-library and open-library commands: the bar is shown (through its dock site); no
  // library can be made or opened yet, so FALSE.
  BOOL OnNewLibrary();
  BOOL OnOpenLibrary();

 private:
  void ShowBar();
  CFrameWnd* frame_;
  CLibListCtrl list_;
};

int GetOpenLibraryCount(const LibMgrBar* bar);

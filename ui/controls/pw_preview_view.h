#pragma once
// The print preview's window: the preview bar (dialog bar 4167) over the pages that the document
// view's print overrides draw into the preview printer. Next, previous, one or two pages and the
// zooms are served here; print, the header/footer settings and close go to the owner.
#include <functional>
#include <map>

#include <QSize>
#include <QWidget>

#include "platform/win32/types.h"

class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

inline constexpr int kPreviewBarTemplate = 4167;
inline constexpr UINT kPreviewClose = 58112;
inline constexpr UINT kPreviewNumPage = 58113;
inline constexpr UINT kPreviewNext = 58114;
inline constexpr UINT kPreviewPrev = 58115;
inline constexpr UINT kPreviewPrint = 58116;
inline constexpr UINT kPreviewZoomIn = 58117;
inline constexpr UINT kPreviewZoomOut = 58118;
inline constexpr UINT kPreviewSettings = 32840;

class CPWPreviewView : public QWidget {
  Q_OBJECT
 public:
  // paint draws every page of the job into the printer it is given; command gets 58116, 32840
  // and 58112.
  CPWPreviewView(QPrinter* printer, std::function<void(QPrinter*)> paint, std::function<void(UINT)> command,
                 QWidget* parent);
  ~CPWPreviewView() override;

  // The scroll area of the view: 100 x 100 in MM_TEXT, set here.
  void OnInitialUpdate();
  QSize GetTotalScrollSize() const { return totalSize_; }

  QPrintPreviewWidget* GetPreviewWidget() const { return preview_; }
  QPushButton* GetBarButton(UINT id) const;
  QWidget* GetBar() const { return bar_; }
  int GetPageCount() const;
  int GetCurrentPage() const;
  // 1 or 2 pages side by side.
  int GetPagesShown() const { return twoPages_ ? 2 : 1; }

 private:
  void OnBarButton(UINT id);
  void UpdateBar();

  QPrintPreviewWidget* preview_ = nullptr;
  QWidget* bar_ = nullptr;
  std::map<UINT, QPushButton*> buttons_;
  std::function<void(UINT)> command_;
  QSize totalSize_;
  bool twoPages_ = false;
};

// The abort procedure of a print job: pumps what waits (the program's queue and Qt's events)
// while the printing window's Cancel has not been pressed. FALSE when cancelled, or when a quit
// request was seen (it stays for the main loop).
BOOL PrintAbortProc(HDC dc, int error);

#pragma once
// The data tool bar until the program's flat tool bars with their entry field exist: a bar of the
// data window's commands with the entry field that shows the current cell's text, the always-open
// button, the owner frame it works for and the moves it asks of the data window. It is always
// docked at the top of its window, so it is never floating and never hidden with the window.
#include <memory>

#include <QString>

#include "platform/win32/fonts.h"
#include "platform/win32/types.h"

class CFrameWnd;
class QAction;
class QLineEdit;
class QToolBar;
class QWidget;

// The data tool bar's resource, its entry field and the buttons of the data window.
inline constexpr UINT kDataToolBarId = 48;
inline constexpr UINT kDataEntryFieldId = 32772;
inline constexpr UINT kDataEntryPlaceholder = 32848;
inline constexpr UINT kDataBarAlwaysOpen = 32879;
// Bitmaps of the bar with the always-open button down and up.
inline constexpr int kDataBarBitmapOpen = 5143;
inline constexpr int kDataBarBitmapClosed = 5137;
// The entry field is never narrower.
inline constexpr int kDataEntryMinWidth = 150;

class CEditToolBar {
 public:
  CEditToolBar();
  ~CEditToolBar();
  CEditToolBar(const CEditToolBar&) = delete;
  CEditToolBar& operator=(const CEditToolBar&) = delete;

  // The bar in parent, sending its commands and requests to the window frame; FALSE when it has
  // a window already.
  BOOL Create(QWidget* parent, HWND frame);
  BOOL IsWindow() const { return bar_ != nullptr; }
  void DestroyWindow();
  QToolBar* GetToolBar() const { return bar_; }
  void SetWindowText(const QString& title);
  int Height() const;
  BOOL IsVisible() const;
  // Hidden together with its window (a floating bar only; this one docks).
  BOOL IsTemporarilyHidden() const { return FALSE; }
  BOOL IsFloating() const { return FALSE; }
  void Show(bool show);

  BOOL IsAlwaysOpen() const { return alwaysOpen_; }
  // 0; negative when the bar has no always-open button.
  int SetAlwaysOpen(BOOL on, BOOL force);
  int BitmapLoads() const { return bitmapLoads_; }
  int LoadedBitmap() const { return loadedBitmap_; }
  void SetOwnerFrame(CFrameWnd* frame) { owner_ = frame; }
  CFrameWnd* GetOwnerFrame() const { return owner_; }

  // Stretches the placeholder to the rest of the bar's width (at least 150) and puts the entry
  // field over it, made on first use.
  void LayoutEntryField();
  QLineEdit* GetEntryField() const { return entry_; }
  BOOL IsEntryFieldLive() const { return entry_ && laidOut_; }
  QString GetEntryText() const;
  void SetEntryText(const QString& text);
  // The field's font; FALSE while it has none.
  BOOL GetEntryLogFont(LOGFONTW* out) const;
  LOGFONTW GetDefaultLogFont() const;
  void ApplyEntryFont(const LOGFONTW& font);
  // Sends the move request (direction 1 left, 2 right, 3 up, 4 down, 6 to the grid) to the frame.
  LRESULT RequestMove(WPARAM wParam, int direction);
  QAction* ButtonOf(UINT id) const;

 private:
  QToolBar* bar_ = nullptr;
  QLineEdit* entry_ = nullptr;
  QAction* placeholder_ = nullptr;
  HWND frame_ = 0;
  CFrameWnd* owner_ = nullptr;
  BOOL alwaysOpen_ = FALSE;
  int bitmapLoads_ = 0;
  int loadedBitmap_ = 0;
  bool hasFont_ = false;
  bool laidOut_ = false;
  LOGFONTW font_{};
};

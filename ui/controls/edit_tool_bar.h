#pragma once
// The data window's edit bar: its data commands, the always-open button and one wide edit field in
// which the current cell's text is typed. The field's key hook reports a finished entry (the text
// and how the entry ended) to the bar's owner, the data window. The bar is docked at the top of its
// window, so it never floats and is never hidden with the window.
#include <memory>

#include <QString>

#include "platform/win32/fonts.h"
#include "platform/win32/types.h"
#include "ui/controls/mbcs_edit.h"
#include "ui/controls/subclass_wnd.h"

class CFrameWnd;
class CEditToolBar;
class QAction;
class QObject;
class QToolBar;
class QWidget;

// The bar's resource, its edit field and the buttons the bar acts on itself.
inline constexpr UINT kDataToolBarId = 48;
inline constexpr UINT kDataEntryFieldId = 32772;
inline constexpr UINT kDataEntrySpacer = 32849;
inline constexpr UINT kDataEntryPlaceholder = 32848;
inline constexpr UINT kDataBarAlwaysOpen = 32879;
// The bar's images with the always-open button down and up.
inline constexpr int kDataBarBitmapOpen = 5143;
inline constexpr int kDataBarBitmapClosed = 5137;
inline constexpr int kDataBarImageWidth = 32;
// The edit field is never narrower.
inline constexpr int kDataEntryMinWidth = 150;

// Messages of the edit bar to its owner and to itself.
inline constexpr UINT PWM_EDITBARTEXT = 34980;         // wParam the new text (UTF-16, NUL-ended), lParam the reason
inline constexpr UINT PWM_HOOKEDITFIELD = 35908;       // posted to the bar itself after its creation

// How an entry in the field ended.
inline constexpr int kEditBarShiftTab = 1;
inline constexpr int kEditBarTab = 2;
inline constexpr int kEditBarUp = 3;
inline constexpr int kEditBarReturnOrDown = 4;
inline constexpr int kEditBarFocusLost = 6;

// The key hook of the edit field.
class CEditBarFrameHook : public CSubclassWnd2 {
 public:
  DECLARE_DYNAMIC(CEditBarFrameHook)
  CEditBarFrameHook() = default;
  ~CEditBarFrameHook() override;

  // Remembers the bar and the field and hooks the field's window.
  BOOL Attach(CEditToolBar* bar, QWidget* edit);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The field's text when it last got the focus.
  const QString& GetStartText() const { return start_; }

 private:
  friend class EditFieldWatch;
  // Reports the field's text when it differs from the remembered one.
  void Finish(int reason);
  void SetModifiers(bool shift, bool control) {
    shift_ = shift;
    control_ = control;
  }

  CEditToolBar* bar_ = nullptr;
  QWidget* edit_ = nullptr;
  QObject* watch_ = nullptr;
  QString start_;
  bool shift_ = false;
  bool control_ = false;
  bool swallowChar_ = false;
};

class CEditToolBar {
 public:
  CEditToolBar();
  virtual ~CEditToolBar();
  CEditToolBar(const CEditToolBar&) = delete;
  CEditToolBar& operator=(const CEditToolBar&) = delete;

  // The bar in parent, sending its commands and reports to the window owner; FALSE when it has a
  // window already. The field's hook is attached by the message the bar posts itself.
  BOOL Create(QWidget* parent, HWND owner);
  BOOL IsWindow() const { return bar_ != nullptr; }
  HWND GetSafeHwnd() const { return hwnd_; }
  void DestroyWindow();
  QToolBar* GetToolBar() const { return bar_; }
  void SetWindowText(const QString& title);
  int Height() const;
  BOOL IsVisible() const;
  BOOL IsTemporarilyHidden() const { return FALSE; }
  BOOL IsFloating() const { return FALSE; }
  void Show(bool show);

  // Shows whether the data window stays open: the bar's images from bitmap 5143 (pinned) or
  // 5137, when the state changes or force is set, and button 32879 pressed or not. 0; 0 without
  // any other change when the bitmap is missing; the negative index without button 32879.
  int SetPinned(BOOL pinned, BOOL force);
  BOOL IsPinned() const { return pinned_; }
  BOOL IsAlwaysOpen() const { return pinned_; }
  int SetAlwaysOpen(BOOL on, BOOL force) { return SetPinned(on, force); }
  // The bitmap the images came from last, and how often they were replaced.
  int LoadedBitmap() const { return loadedBitmap_; }
  int BitmapLoads() const { return bitmapLoads_; }
  void SetOwnerFrame(CFrameWnd* frame) { owner_ = frame; }
  CFrameWnd* GetOwnerFrame() const { return owner_; }

  // Sizes the edit field to the bar's free width (at least 150), making it on first use. FALSE
  // without the placeholder button.
  BOOL LayoutEditField();
  void LayoutEntryField() { LayoutEditField(); }
  // The field's font from a description; when the field had no font of its own, the layout runs.
  BOOL SetEditFont(const LOGFONTW* description);
  CMBCSEdit* GetEntryField() const { return entry_; }
  BOOL IsEntryFieldLive() const { return entry_ && laidOut_; }
  QString GetEntryText() const;
  void SetEntryText(const QString& text);
  // The field's font; FALSE while it has none.
  BOOL GetEntryLogFont(LOGFONTW* out) const;
  LOGFONTW GetDefaultLogFont() const;
  void ApplyEntryFont(const LOGFONTW& font) { SetEditFont(&font); }

  // The window that shows the bar's fly-by help.
  virtual void SetStatusWindow(HWND status) { status_ = status; }
  HWND GetStatusWindow() const { return status_; }
  // Sends the finished entry to the owner; its answer.
  virtual LRESULT NotifyEditText(const QString* text, int reason);
  // Fly-by help of button command hit (-1: none) in the status window.
  virtual BOOL SetStatusText(int hit);
  BOOL IsStatusShown() const { return statusShown_; }

  QAction* ButtonOf(UINT id) const;
  CEditBarFrameHook& GetHook() { return hook_; }

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  QToolBar* bar_ = nullptr;
  CMBCSEdit* entry_ = nullptr;
  QAction* placeholder_ = nullptr;
  QObject* tips_ = nullptr;
  HWND hwnd_ = 0;
  HWND frame_ = 0;
  HWND status_ = 0;
  CFrameWnd* owner_ = nullptr;
  BOOL pinned_ = FALSE;
  int bitmapLoads_ = 0;
  int loadedBitmap_ = 0;
  bool hasFont_ = false;
  bool laidOut_ = false;
  bool statusShown_ = false;
  int lastStatus_ = -1;
  LOGFONTW font_{};
  CEditBarFrameHook hook_;
};

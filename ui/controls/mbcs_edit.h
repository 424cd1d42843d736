#pragma once
// The edit fields where users type names and labels. An MBCSFilter is a hook on the edit's own
// window that passes every message on unchanged and owns the font the edit shows; CMBCSEdit
// carries one, installed when the edit is made, on request for an edit a dialog attaches, or at
// the latest when the edit first takes the focus. CPWExampleEdit is a read-only example field
// that never keeps the focus.
#include <QLineEdit>
#include <QPointer>

#include "platform/win32/fonts.h"
#include "platform/win32/types.h"
#include "ui/controls/subclass_wnd.h"

static_assert(sizeof(LOGFONTW) == 92);

inline constexpr UINT WM_SETFONT = 0x0030;

class MBCSFilter : public CSubclassWnd2 {
 public:
  DECLARE_DYNAMIC(MBCSFilter)
  MBCSFilter() = default;
  // Unhooks first, then the font goes.
  ~MBCSFilter() override;

  // Stores the edit and installs the filter on its window (none for a null edit). A font made
  // before goes onto the edit now.
  BOOL HookEdit(QLineEdit* edit);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // FALSE for no description or one equal in all its bytes to the stored one, or when the font
  // cannot be made; else the new font replaces the old one, goes onto a hooked edit, TRUE.
  BOOL SetFilterFont(const LOGFONTW* description);

  HFONT GetFilterFont() const { return m_font; }
  const LOGFONTW& GetFontDescription() const { return m_logFont; }
  QLineEdit* GetEdit() const { return m_edit; }

 private:
  void ApplyFont();

  QLineEdit* m_edit = nullptr;
  HFONT m_font = 0;
  LOGFONTW m_logFont{};
};

class CMBCSEdit : public QLineEdit {
 public:
  explicit CMBCSEdit(QWidget* parent = nullptr);
  ~CMBCSEdit() override;

  // The edit made as a child window (WM_CREATE): geometry, id, then the filter unless deferred.
  // -1 when the creation is stopped, else 0.
  int Create(const RECT& rect, UINT id);
  virtual int OnCreate();
  // For a holder that attaches the edit to an existing dialog control: the filter waits for
  // HookNow.
  void SetDeferred(BOOL deferred) { m_deferred = deferred ? TRUE : FALSE; }
  BOOL HookNow();
  BOOL SetEditFont(const LOGFONTW* description) { return m_filter.SetFilterFont(description); }

  BOOL IsInstalled() const { return m_installed; }
  BOOL IsDeferred() const { return m_deferred; }
  UINT GetDlgCtrlID() const { return m_id; }
  MBCSFilter& GetFilter() { return m_filter; }

 protected:
  // The focus coming through the message loop installs a filter that was not installed yet.
  void focusInEvent(QFocusEvent* event) override;

  MBCSFilter m_filter;
  BOOL m_installed = FALSE;
  BOOL m_deferred = FALSE;
  UINT m_id = 0;
};

// The read-only example field: the focus goes on to the parent's OK button, and the right button
// shows no menu.
class CPWExampleEdit : public QLineEdit {
 public:
  explicit CPWExampleEdit(QWidget* parent = nullptr);
  // The parent's OK control (IDOK); without one the parent's default push button serves.
  void SetOkButton(QWidget* ok) { m_ok = ok; }
  QWidget* OkButton() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QPointer<QWidget> m_ok;
};

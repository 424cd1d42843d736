#pragma once
// The combo box of the tool bars and dense dialogs: items with images, a flat frame that rises
// while the mouse is over it and sinks while it is pressed, type-ahead by the first letter, and
// a tool tip with the whole item text when the box is too narrow for it. A hook on the combo's
// window hands its mouse and character input to the flat combo.
#include <QComboBox>
#include <QPointer>
#include <QString>

#include "platform/win32/types.h"
#include "ui/controls/subclass_wnd.h"

class CFlatCombo;
class QPainter;

class CFlatComboFrameHook : public CSubclassWnd2 {
 public:
  DECLARE_DYNAMIC(CFlatComboFrameHook)
  CFlatComboFrameHook() = default;
  ~CFlatComboFrameHook() override;
  // Stores both and hooks the inner combo's window.
  void HookCombo(CFlatCombo* owner, QWidget* inner);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CFlatCombo* owner_ = nullptr;
  HWND inner_ = 0;
};

class CFlatCombo : public QComboBox {
 public:
  enum { kNormal = 1, kHot = 2, kPressed = 4 };

  explicit CFlatCombo(QWidget* parent = nullptr);
  ~CFlatCombo() override;

  // The control made with its combo style (CBS_DROPDOWN or CBS_DROPDOWNLIST: a list to drop
  // down) and id, whose string's second line is its prompt; the hook goes on it. -1 when stopped.
  int Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
  UINT GetDlgCtrlID() const { return id_; }

  // Case-sensitive, from start (0 when negative) to the end, no wrap; -1 when none.
  virtual int FindStringExact(int start, const QString& text) const;
  // Items beginning with the prefix, case ignored, from start to the end and then from the top.
  virtual int FindString(int start, const QString& prefix) const;
  virtual int AddString(const QString& text);
  virtual int InsertString(int index, const QString& text);

  // The flat frame of the hover state over the control's rectangle.
  void DrawFlatFrame(QPainter& painter) const;
  int GetHoverState() const { return hover_; }
  // The tip for the current item: its text when the box is too narrow for it, else the prompt.
  QString TipText();
  const QString& GetTipText() const { return tip_; }
  // The window that had the focus when a list was dropped down with the mouse.
  static QWidget* GetFocusBeforeDrop();

  // The input the hook hands on.
  void OnLButtonDown();
  void OnLButtonUp();
  void TrackHover(QPoint point);
  void OnChar(char16_t ch, int repeat);

  void hidePopup() override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class CFlatComboFrameHook;
  void Redraw() { update(); }
  bool Dropped() const;

  CFlatComboFrameHook hook_;
  int hover_ = kNormal;
  QString tip_;
  DWORD style_ = 0x0003;
  UINT id_ = 0;
};

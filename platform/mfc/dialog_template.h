#pragma once
// Dialog templates and the controls made from them. A template gives the dialog's size and its
// controls in dialog units; a unit is a quarter of the base width and an eighth of the base height
// of the dialog font, measured as the system measures it (the average letter width and the font's
// height), so a template sized for "Segoe UI" 9 holds the CJK user interface font of that size
// that is shown. The controls keep the class library's names and notify their dialog as the
// system's controls do.
#include <cstdint>
#include <vector>

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/mfc/wnd.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"

class CDialog;
class QTimer;

// Styles the templates use.
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr DWORD SS_LEFT = 0x0;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
// The item's text names an icon resource ("#<number>"), drawn at the icon's own size.
inline constexpr DWORD SS_ICON = 0x3;
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr DWORD SS_NOPREFIX = 0x80;
inline constexpr DWORD ES_NUMBER = 0x2000;
inline constexpr DWORD CBS_DROPDOWN = 0x2;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x3;
inline constexpr DWORD UDS_WRAP = 0x1;
inline constexpr DWORD UDS_SETBUDDYINT = 0x2;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x4;
inline constexpr DWORD UDS_AUTOBUDDY = 0x10;
inline constexpr DWORD UDS_ARROWKEYS = 0x20;
inline constexpr DWORD UDS_HORZ = 0x40;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x80;
inline constexpr DWORD TBS_AUTOTICKS = 0x1;
inline constexpr DWORD TBS_VERT = 0x2;
inline constexpr DWORD TBS_NOTICKS = 0x10;
inline constexpr DWORD LBS_NOTIFY = 0x1;
inline constexpr DWORD LBS_SORT = 0x2;
// Notification codes of a list box in WM_COMMAND's high word, sent only for the user's own
// choices, as the system's list box does.
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;

// The control classes of a template item.
enum class DialogItemClass { Static, Button, Edit, ComboBox, UpDown, Slider, ListBox };

struct DialogItem {
  DialogItemClass itemClass;
  int id;
  QString text;
  int x, y, cx, cy;  // dialog units
  DWORD style = 0;
};

struct DialogTemplate {
  int cx = 0, cy = 0;  // dialog units
  QString caption;
  std::vector<DialogItem> items;
};

// Registers the template of a dialog or page id (a later one replaces it); templates live for the
// process.
void RegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate);
const DialogTemplate* FindDialogTemplate(UINT id);

// The base units of the dialog font, in pixels.
QSize DialogBaseUnits();
// Dialog units to pixels, as MapDialogRect does (MulDiv, rounded).
QRect MapDialogRect(const QRect& units);
QSize MapDialogSize(int cx, int cy);
// The font of dialogs: the CJK user interface face at 9 points.
QFont DialogFont();
// Makes the widget of one item in parent, placed in pixels; the dialog then registers it.
QWidget* MakeDialogItem(const DialogItem& item, QWidget* parent);

// A control of a dialog, reached through its id once DDX_Control (or Attach) tied it.
class CDlgControl : public CWnd {
 public:
  void Attach(CDialog* dialog, int id);
  QWidget* GetWidget() const { return widget_.data(); }
  int GetDlgCtrlID() const { return id_; }
  BOOL IsAttached() const { return widget_ != nullptr; }
  void EnableWindow(BOOL enable);
  BOOL IsWindowEnabled() const;
  void ShowWindow(BOOL show);
  BOOL IsWindowVisible() const;
  void SetWindowText(const QString& text);
  QString GetWindowText() const;
  void SetFocus();

 protected:
  CDialog* dialog_ = nullptr;
  int id_ = 0;
  QPointer<QWidget> widget_;
};

class CStatic : public CDlgControl {};

class CButton : public CDlgControl {
 public:
  int GetCheck() const;  // BST_UNCHECKED 0, BST_CHECKED 1, BST_INDETERMINATE 2
  void SetCheck(int check);
};

class CEdit : public CDlgControl {
 public:
  void SetSel(int start, int end);
  void LimitText(int count);
};

class CComboBox : public CDlgControl {
 public:
  int AddString(const QString& text);
  int InsertString(int index, const QString& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);  // CB_ERR (-1) for an index out of range (-1 clears)
  uintptr_t GetItemData(int index) const;
  int SetItemData(int index, uintptr_t data);
  int FindStringExact(int start, const QString& text) const;
  QString GetLBText(int index) const;
};

// A list of texts, sorted when the template says so; one entry chosen at a time.
class CListBox : public CDlgControl {
 public:
  // The entry's index; a sorted list puts it in its order.
  int AddString(const QString& text);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;  // LB_ERR (-1) when none is chosen
  int SetCurSel(int index);  // -1 for an index out of range (-1 clears)
  QString GetText(int index) const;
  int FindStringExact(int start, const QString& text) const;
  // The width the list scrolls across, in pixels.
  void SetHorizontalExtent(int width);
  int GetHorizontalExtent() const;
};

// The notification of an up-down before its position changes: iPos the present position, iDelta
// the proposed change; a non-zero answer keeps the position.
inline constexpr UINT UDN_DELTAPOS = UINT(-722);
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};
struct UDACCEL {
  UINT nSec;
  UINT nInc;
};

// The arrows of an up-down; held down it steps again and again, by the increment of the
// acceleration entry for the seconds held (the tick count of the process clock).
class UpDownWidget : public QWidget {
  Q_OBJECT
 public:
  UpDownWidget(DWORD style, QWidget* parent);
  DWORD style() const { return style_; }
  int lower = 0, upper = 100, pos = 0;
  std::vector<UDACCEL> accel{{0, 1}, {2, 5}, {5, 20}};
  QPointer<QWidget> buddy;
  // One step up (+1) or down (-1) at the acceleration of the press; what the arrows and keys do.
  void Step(int direction);
  void SetPosition(int position);  // clamped; the buddy shows it with UDS_SETBUDDYINT
  std::function<LRESULT(const NMUPDOWN&)> notifyDelta;
  std::function<void(int pos)> notifyScroll;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DWORD style_;
  int heldDirection_ = 0;
  uint32_t pressTicks_ = 0;
  QTimer* repeat_;
};

class CSpinButtonCtrl : public CDlgControl {
 public:
  void SetRange32(int lower, int upper);
  void GetRange32(int& lower, int& upper) const;
  int SetPos32(int pos);  // the previous position
  int GetPos32() const;
  // The buddy control (by id, in the same dialog); arrow keys in it step with UDS_ARROWKEYS.
  void SetBuddy(int buddyId);
  int GetBuddyId() const;
  BOOL SetAccel(int count, const UDACCEL* accel);
  std::vector<UDACCEL> GetAccel() const;

 private:
  UpDownWidget* UpDown() const;
};

// Codes of a slider's WM_HSCROLL/WM_VSCROLL.
inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
inline constexpr UINT TB_ENDTRACK = 8;

class CSliderCtrl : public CDlgControl {
 public:
  void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetTicFreq(int frequency);
  void SetPos(int pos);
  int GetPos() const;
  void SetLineSize(int size);
  void SetPageSize(int size);
};

#pragma once
// A drop-down combo box whose list shows a check box before every item. A click in an item's box
// ticks or unticks it without closing the list or changing the selection, and tells the owner
// (message 33888: the item, its new state); a click on the text selects as in any combo box. The
// closed box may show a fixed text of its own in place of the selection. The ticks live in a hook
// on the drop-down list, put on when the list first shows.
#include <cstdint>

#include <QComboBox>
#include <QString>

#include "platform/win32/types.h"
#include "ui/controls/subclass_wnd.h"

class CCheckCombo;

// Combo box styles, and the list message that clears the ticks.
inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
// To the owner after a click that toggled a tick: wParam the item, lParam GetCheck's answer.
inline constexpr UINT PWM_CHECKCOMBOTOGGLED = 33888;

// Item states and actions of DrawItem.
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

class CSubclassListBox : public CSubclassWnd2 {
 public:
  CSubclassListBox();
  ~CSubclassListBox() override;
  CSubclassListBox(const CSubclassListBox&) = delete;
  CSubclassListBox& operator=(const CSubclassListBox&) = delete;

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void HookList(CCheckCombo* combo, HWND list);

  // The item's bit mask when ticked, else 0 (also outside the store).
  UINT GetCheck(int item) const;
  // False for an item outside the store, which then changes nothing.
  bool ToggleCheck(int item);
  const uint8_t* CheckBits() const { return checkBits; }
  int StoreSize() const { return storeSize; }

 private:
  CCheckCombo* combo = nullptr;
  int32_t storeSize = 128;
  uint8_t* checkBits = nullptr;
};

// One item as DrawItem paints it: the edit part (ODS_COMBOBOXEDIT) or a row of the list.
struct CheckComboDrawItem {
  int itemID = -1;
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  QRect rcItem;
};

class CCheckCombo : public QComboBox {
 public:
  explicit CCheckCombo(QWidget* parent = nullptr);
  ~CCheckCombo() override;

  // Takes the style and, when it has an owner-draw bit and strings (or the low style bit),
  // places the box in parent at rect with its control id; else makes nothing and answers -1.
  int Create(DWORD style, const RECT& rect, QWidget* parent, UINT id);
  DWORD Style() const { return style_; }
  UINT ControlId() const { return id_; }

  UINT GetCheck(int item) const { return listHook.GetCheck(item); }
  bool ToggleCheck(int item) { return listHook.ToggleCheck(item); }
  // A drop-down list only: "" shows the selection again; any other text is shown in its place.
  void SetEditText(const QString& text);
  // What the closed box shows.
  QString GetWindowText() const;
  bool HasCustomText() const { return (flags & 0x1) != 0; }

  // The window that hears of toggled ticks; without one, the nearest ancestor with a window.
  void SetOwnerWindow(HWND owner) { owner_ = owner; }
  HWND OwnerWindow() const;
  // The list's window, 0 before the list first showed.
  HWND ListWindow() const { return listHook.HookedWindow(); }
  const CSubclassListBox& ListHook() const { return listHook; }

  // The row height of the list (the first item's, as measured).
  int GetItemHeight() const;
  // The first item visible in the list.
  int GetTopIndex() const;
  // The item whose check box holds the point (list coordinates), else -1.
  int HitTestCheckBox(QPoint point) const;
  RECT GetCheckBoxRect(int item) const;
  // An item's size with the box's font: text width plus height, text height plus 2.
  QSize MeasureItem(int itemID) const;
  void DrawItem(QPainter* painter, const CheckComboDrawItem& item) const;
  virtual QString GetItemText(int index) const;
  int CompareItem() const { return 0; }

  // The list is hooked the first time it shows.
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class CSubclassListBox;
  CSubclassListBox listHook;
  uint32_t flags = 0;
  QString customText;
  DWORD style_ = CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
  UINT id_ = 0;
  HWND owner_ = 0;
};

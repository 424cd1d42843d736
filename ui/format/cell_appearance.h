#pragma once
// The appearance panel of the cell properties dialog: border style, colour and sides, the
// alignment and the cell colour. It writes its choices into the dialog's cell value and marks
// what it changed in the dialog's change word; it never touches cells itself.
#include <cstdint>

#include <QString>

#include "data/cell_info.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "ui/colour/color_button.h"

class PWRichEdit;
class QStyledItemDelegate;

// Between the cell properties dialog and its panels. 34872 to the dialog: wParam the panel,
// lParam the address of a PWCellInfo pointer, which it fills (answer non-zero).
inline constexpr UINT WM_GET_CELL_VALUE = 34872;
// To a panel, lParam the cell value: write your state into it; show it.
inline constexpr UINT WM_COLLECT_CELL_VALUE = 34873;
inline constexpr UINT WM_SHOW_CELL_VALUE = 34875;

// What a panel needs of the dialog that hosts it; the dialog implements it.
class CellPropsPanelOwner {
 public:
  virtual ~CellPropsPanelOwner() = default;
  // The dialog's window: it answers WM_GET_CELL_VALUE and takes the keys a panel passes on.
  virtual HWND GetOwnerWindow() const = 0;
  virtual uint32_t* GetChangeFlags() = 0;
  virtual void EnableApply(BOOL enable) = 0;
  // 1 ordinary cells, 2 heading cells.
  virtual uint8_t GetSelectionFlags() const = 0;
  // The sample window, null while there is none.
  virtual PWRichEdit* GetSampleWindow() = 0;
  // FALSE keeps the dialog's activation from reloading the panels (around a panel's own message
  // box), TRUE lets it again.
  virtual void EnableActivateRefresh(BOOL enable) { (void)enable; }
  // Whether the dialog's Apply button is enabled; FALSE while there is none.
  virtual BOOL IsApplyEnabled() const { return FALSE; }
};

inline constexpr UINT kAppearancePanelId = 78;
void RegisterAppearanceTemplate();

// Change bits of the dialog's word that this panel sets.
inline constexpr uint32_t kChangeCellColor = 0x1;
inline constexpr uint32_t kChangeBorderSides = 0x2;
inline constexpr uint32_t kChangeBorderColor = 0x4;
inline constexpr uint32_t kChangeBorderStyle = 0x8;
inline constexpr uint32_t kChangeHorizontal = 0x10;
inline constexpr uint32_t kChangeVertical = 0x20;
inline constexpr uint32_t kAppearanceChangeBits = 0x7F;

class CCPAppearance : public CDialog {
 public:
  DECLARE_DYNAMIC(CCPAppearance)
  enum : int {
    kIdBorderColor = 3063, kIdCellColor = 3064, kIdStyleList = 3065, kIdTop = 3066, kIdBottom = 3067, kIdLeft = 3068,
    kIdRight = 3069, kIdAllSides = 3070, kIdColorLabel = 3080, kIdStyleLabel = 1020, kIdAllBorders = 1026,
    kIdSelectedBorders = 1027, kIdLeftAlign = 941, kIdCentreAlign = 944, kIdRightAlign = 949, kIdTopAlign = 954,
    kIdMiddleAlign = 958, kIdBottomAlign = 962, kIdVerticalLabel = 1151, kIdHorizontalLabel = 1156,
  };
  static constexpr int kStyleCount = 7;
  static constexpr UINT kNoneString = 1001, kTabString = 1132;
  static constexpr UINT kTipNeedsLine = 973, kTipBorderColor = 975, kTipCellColor = 977;
  explicit CCPAppearance(CWnd* parent = nullptr);
  ~CCPAppearance() override;

  // The panel's window as a child of parent (the dialog's tab window); FALSE when made already.
  BOOL Create(QWidget* parent);
  void SetOwner(CellPropsPanelOwner* owner) { m_owner = owner; }
  CellPropsPanelOwner* GetOwner() const { return m_owner; }
  void EnableApply(BOOL enable);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  void ShowCellValue(PWCellInfo* value);
  void CollectCellValue(PWCellInfo* value);
  void OnStyleChanged();
  void RefreshSample();
  void OnColorChosen(int id);
  // The tip of a control, empty for one that has none from the panel.
  QString ToolTipText(int controlId) const;

  // State, for tests.
  int Horizontal() const { return horizontal; }
  int Vertical() const { return vertical; }
  int SideChoice() const { return sideChoice; }
  int StyleSelection() const;
  COLORREF SavedBorderColor() const { return savedBorderColor; }
  CColorButton& BorderColorButton() { return borderColorButton; }
  CColorButton& CellColorButton() { return cellColorButton; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void MarkChanged(uint32_t bits);
  void OnAlign(uint32_t bit);
  void OnStyleListChange();
  void OnSideClicked(int id);
  void EnableSides(BOOL enable);
  void OnAllSides();
  void SetTips();
  friend class AppearanceStyleDelegate;

  CellPropsPanelOwner* m_owner = nullptr;
  CStatic colorLabel;
  CListBox styleList;
  CColorButton cellColorButton;
  CColorButton borderColorButton;
  int horizontal = -1;
  int vertical = -1;
  int bottomSide = 0;
  int leftSide = 0;
  int rightSide = 0;
  int topSide = 0;
  int sideChoice = 0;
  COLORREF savedBorderColor = 0;
  int previousStyle = 0;
  QStyledItemDelegate* delegate_ = nullptr;
  BOOL bordersEnabled_ = TRUE;
};

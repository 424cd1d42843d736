#pragma once
// The sort dialog of the data window "並べ替え": the rows of the selected cells of the current
// data sheet sorted by up to three key columns of the selection, each ascending or descending.
// Apply sorts and stays open; OK sorts when a change is still pending, then closes. Each sort
// is one undoable action of the data sheet.
#include <array>

#include "model/data_link.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

class PWGridCtl;

inline constexpr UINT kDataSortTemplate = 358;

inline constexpr int kSortKey1 = 652;
inline constexpr int kSortKey2 = 1756;
inline constexpr int kSortKey3 = 1757;
inline constexpr int kSortAscending1 = 1758;
inline constexpr int kSortDescending1 = 1759;
inline constexpr int kSortAscending2 = 1760;
inline constexpr int kSortDescending2 = 1761;
inline constexpr int kSortAscending3 = 1762;
inline constexpr int kSortDescending3 = 1763;
inline constexpr int kSortApply = 106;
inline constexpr int kSortHelp = 9;

// The undo kind of a sort of data-sheet cells.
inline constexpr int kSortUndoKind = 10;

class CDataSortDlg : public CDialog {
 public:
  DECLARE_DYNAMIC(CDataSortDlg)
  CDataSortDlg(PWDataBridge* bridge, CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void UpdateEnabling();
  // Whether Apply was enabled before.
  BOOL SetApply(BOOL on);
  // 1 when the rows were sorted.
  int DoSort();

  int GetOrder(int key) const { return m_order[size_t(key)]; }
  const CellRect& GetSelection() const { return m_selection; }
  int IsApplyPending() const { return m_applyPending; }

 private:
  // The grid control behind the bridge, when it has one.
  PWGridCtl* Grid() const;

  std::array<CButton, 6> m_radios;
  std::array<CComboBox, 3> m_keys;
  std::array<int, 3> m_order{0, 0, 0};
  PWDataBridge* m_pDataBridge;
  // top, left, bottom, right as the grid's selection gave them.
  CellRect m_selection{0, 0, 0, 0};
  int m_applyPending = 0;
};

// The data window's Sort: the dialog run modally on the bridge; its answer (IDOK or IDCANCEL).
int RunDataSortDialog(PWDataBridge* bridge, CWnd* parent);

/*
 * Sorts the selected rows of a data sheet by up to three key columns. The constructor registers
 * the layout, OnInitDialog takes the grid's selection once and fills the key lists from its
 * columns, and DoSort later turns the chosen list rows into key columns for the bridge.
 * m_applyPending ties these together: a changed key or radio sets it, DoSort does nothing without
 * it, and OK sorts only while it is set. The grid is looked up through the bridge on each use;
 * without one the lists hold just the "none" row and DoSort returns 0.
 */
#include "ui/dialogs/data_sort_dlg.h"

#include <string>

#include <QWidget>

#include "core/user_guide.h"
#include "grid/grid_ctl.h"
#include "grid/grid_ctl_data_grid.h"
#include "grid/win_data_bridge.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CDataSortDlg, CDialog)

namespace {

constexpr int kFrameId = -1;
constexpr int kStrNoKey = 3673;
constexpr int kKeyIds[3] = {kSortKey1, kSortKey2, kSortKey3};
constexpr int kRadioIds[6] = {kSortAscending1, kSortDescending1, kSortAscending2,
                              kSortDescending2, kSortAscending3, kSortDescending3};

void RegisterTemplate() {
  // Each constructor calls this, but the layout is built once: later calls find it registered.
  if (FindDialogTemplate(kDataSortTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 232;
  t.cy = 130;
  t.caption = QStringLiteral("並べ替え");
  t.items = {{C::Button, kFrameId, QStringLiteral(" 並べ替えの基準の選択 "), 7, 7, 160, 116, BS_GROUPBOX}};
  const char16_t* labels[3] = {u"第1(&F):", u"第2(&S):", u"第3(&T):"};
  const char16_t* ascending[3] = {u"昇順(&G)", u"昇順(&C)", u"昇順(&N)"};
  const char16_t* descending[3] = {u"降順(&D)", u"降順(&E)", u"降順(&I)"};
  for (int k = 0; k < 3; ++k) {
    // The three key rows start at y = 20, 54 and 88; the last radio pair ends at 88 + 16 + 10 =
    // 114, inside the group box, which ends at 123.
    const int y = 20 + k * 34;
    t.items.push_back({C::Static, kFrameId, QString::fromUtf16(labels[k]), 15, y + 2, 34, 9, SS_LEFT});
    t.items.push_back({C::ComboBox, kKeyIds[k], QString(), 52, y, 106, 12,
                       CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP});
    // WS_GROUP on the ascending radio starts a pair that runs to the next WS_GROUP control, so
    // DDX_Radio gives 0 for ascending and 1 for descending within each pair.
    t.items.push_back({C::Button, kRadioIds[2 * k], QString::fromUtf16(ascending[k]), 52, y + 16, 50, 10,
                       BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP});
    t.items.push_back({C::Button, kRadioIds[2 * k + 1], QString::fromUtf16(descending[k]), 106, y + 16,
                       50, 10, BS_AUTORADIOBUTTON});
  }
  t.items.push_back({C::Button, IDOK, QStringLiteral("OK"), 175, 7, 50, 14,
                     BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP});
  t.items.push_back({C::Button, IDCANCEL, QStringLiteral("キャンセル"), 175, 25, 50, 14, WS_TABSTOP});
  t.items.push_back({C::Button, kSortApply, QStringLiteral("適用(&A)"), 175, 43, 50, 14, WS_TABSTOP | WS_DISABLED});
  t.items.push_back({C::Button, kSortHelp, QStringLiteral("ヘルプ"), 175, 61, 50, 14, WS_TABSTOP});
  RegisterDialogTemplate(kDataSortTemplate, std::move(t));
}

}  // namespace

CDataSortDlg::CDataSortDlg(PWDataBridge* bridge, CWnd* parent)
    : CDialog(kDataSortTemplate, parent), m_pDataBridge(bridge) {
  RegisterTemplate();
}

PWGridCtl* CDataSortDlg::Grid() const {
  // dynamic_cast of a null pointer gives null, so a null bridge, a bridge of another kind and a
  // missing grid all end as nullptr, which the callers test for.
  auto* bridge = dynamic_cast<PWWinDataBridge*>(m_pDataBridge);
  auto* data = bridge ? dynamic_cast<PWGridCtlDataGrid*>(bridge->GetGrid()) : nullptr;
  return data ? data->GetGridCtl() : nullptr;
}

void CDataSortDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (size_t i = 0; i < m_radios.size(); ++i) DDX_Control(dx, kRadioIds[i], m_radios[i]);
  for (size_t k = 0; k < m_keys.size(); ++k) DDX_Control(dx, kKeyIds[k], m_keys[k]);
  DDX_Radio(dx, kSortAscending1, m_order[0]);
  DDX_Radio(dx, kSortAscending2, m_order[1]);
  DDX_Radio(dx, kSortAscending3, m_order[2]);
}

BOOL CDataSortDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // 1.
  const QString none = pwresources::LoadStringResource(kStrNoKey).value_or(QStringLiteral("<なし>"));
  for (CComboBox& key : m_keys) key.AddString(none);
  // 2.
  if (PWGridCtl* grid = Grid()) {
    int firstCol = 0, lastCol = 0;
    int32_t firstRow = 0, lastRow = 0;
    if (grid->GetSelectionRect(&firstCol, &firstRow, &lastCol, &lastRow) == 0)
      m_selection = CellRect{firstRow, firstCol, lastRow, lastCol};
    for (int column = m_selection.left; column <= m_selection.right; ++column) {
      std::u16string name;
      grid->GetColumnTitle(column, &name);
      // The list row is the column's place in the selection plus one, as row 0 is "none". With
      // columns 3 to 5 selected, row 1 is column 3 and row 3 is column 5.
      for (CComboBox& key : m_keys) key.AddString(QString::fromStdU16String(name));
    }
  }
  // 3.
  m_keys[0].SetCurSel(1);
  m_keys[1].SetCurSel(0);
  m_keys[2].SetCurSel(0);
  UpdateEnabling();
  // Has to follow UpdateEnabling, which turns Apply on as its last step.
  SetApply(FALSE);
  return TRUE;
}

void CDataSortDlg::UpdateEnabling() {
  UpdateData(TRUE);
  // Row 0 ("none") and -1 (nothing chosen) both count as no key. A key opens only when the ones
  // before it are set.
  const BOOL second = m_keys[0].GetCurSel() > 0;
  const BOOL third = second && m_keys[1].GetCurSel() > 0;
  m_keys[1].EnableWindow(second);
  m_radios[2].EnableWindow(second);
  m_radios[3].EnableWindow(second);
  m_keys[2].EnableWindow(third);
  m_radios[4].EnableWindow(third);
  m_radios[5].EnableWindow(third);
  SetApply(TRUE);
}

BOOL CDataSortDlg::SetApply(BOOL on) {
  const BOOL before = IsDlgItemEnabled(kSortApply);
  m_applyPending = on ? 1 : 0;
  EnableDlgItem(kSortApply, on);
  // Apply may hold the focus when it is switched off, so the focus moves to OK.
  if (!on)
    if (QWidget* ok = GetDlgItem(IDOK)) ok->setFocus();
  return before;
}

int CDataSortDlg::DoSort() {
  // 1.
  PWGridCtl* grid = Grid();
  if (!grid || !m_applyPending) return 0;
  // 2.
  UpdateData(TRUE);
  m_applyPending = 0;
  // 3.
  int16_t keys[3];
  int16_t orders[3];
  for (size_t k = 0; k < 3; ++k) {
    const int chosen = m_keys[k].GetCurSel();
    // The key is an offset from the selection's left column, or -1 for none: with columns 3 to 5
    // selected, row 2 gives key 1, which is column 4.
    keys[k] = int16_t(chosen <= 0 ? -1 : chosen - 1);
    // The radios count 0 and 1, the bridge takes 1 for ascending and 2 for descending.
    orders[k] = int16_t(m_order[k] == 1 ? 2 : 1);
  }
  // 4. Row 0 holds the column titles, which never move.
  CellRect range = m_selection;
  if (range.top == 0) range.top = 1;
  // 5.
  const int16_t sheet = int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex()));
  // 6.
  const RECT rect{range.left, range.top, range.right, range.bottom};
  // Recorded while the cells still have their old order, so it must stay ahead of SortRange.
  grid->RecordEdit(kSortUndoKind, &rect, 0, 0);
  // 7.
  if (!m_pDataBridge->SortRange(sheet, range, keys[0], keys[1], keys[2], orders[0], orders[1], orders[2]))
    return 0;
  // 8. The charts drawn from the sorted columns follow, as after any bulk change of a sheet.
  grid->RefreshGrid(FALSE);
  grid->NotifyDataChanged(sheet, 1, range.left, range.right);
  SetApply(FALSE);
  return 1;
}

void CDataSortDlg::OnOK() {
  if (m_applyPending) DoSort();
  CDialog::OnOK();
}

BOOL CDataSortDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && (id == kSortKey1 || id == kSortKey2 || id == kSortKey3)) {
    UpdateEnabling();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    // A click on any of the six radios makes a sort pending, even if it changes nothing.
    for (int radio : kRadioIds)
      if (id == radio) {
        SetApply(TRUE);
        return TRUE;
      }
    if (id == kSortApply) {
      DoSort();
      return TRUE;
    }
    if (id == kSortHelp) {
      OpenUserGuide(int(kDataSortTemplate));
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

int RunDataSortDialog(PWDataBridge* bridge, CWnd* parent) {
  CDataSortDlg dialog(bridge, parent);
  return int(dialog.DoModal());
}

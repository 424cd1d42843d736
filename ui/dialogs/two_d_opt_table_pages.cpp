/*
 * Lays out and runs the three pages that set a table chart's row and column arrangement, its
 * headers and rules, and its cell sizes and margins. Constructing a page makes sure the dialog
 * templates are registered. At initialisation the values already in the members are shown and
 * copied as baselines, and the dirty mask is cleared. A change in a control then reads the
 * controls back, compares the members with those baselines and marks one bit per setting or group
 * of settings; a non-zero mask enables Apply. OnApply reads the controls once more and hands the
 * whole page to its step in the sheet.
 */
#include "ui/dialogs/two_d_opt_table_pages.h"

#include <algorithm>
#include <iterator>

#include "ui/dialogs/options_page_kit.h"
#include "ui/dialogs/two_d_opt_sheet.h"

IMPLEMENT_OPTIONS_PAGE(C2DOptTableLayout)
IMPLEMENT_OPTIONS_PAGE(C2DOptTableElements)
IMPLEMENT_OPTIONS_PAGE(C2DOptTableCells)

using namespace optkit;

namespace {

using C = DialogItemClass;
constexpr DWORD kCellSpin = kBuddySpin;
// Upper end for height and width, used by both the check in DoDataExchange and the spin range, so
// that arrows and typing stop at the same value.
constexpr int kMaxSize = 32767;
// Bounds the margin spins only; the check in DoDataExchange works with -kMaxMargin to kMaxMargin.
constexpr int kLeastMargin = -6;
constexpr int kMaxMargin = 16383;

// Builds one row: label, number field, spin and unit text. The offsets are chained: with x = 15
// the field starts at 51 and is 32 wide, so the spin touches it at 83 and the unit follows at 96.
// The texts sit 2 units lower than the field to line up with the digits in it.
std::vector<DialogItem> CellField(const char* label, int edit, int spin, int x, int y) {
  return {
      {C::Static, -1, T(label), x, y + 2, 34, 8, SS_LEFT},
      {C::Edit, edit, QString(), x + 36, y, 32, 12, ES_NUMBER | WS_TABSTOP},
      {C::UpDown, spin, QString(), x + 68, y, 10, 12, kCellSpin},
      {C::Static, -1, T("ポイント"), x + 81, y + 2, 30, 8, SS_LEFT},
  };
}

}  // namespace

void RegisterTwoDTableTemplates() {
  // The initialiser of a local static runs once, so each page constructor can call this function
  // and only the first call registers anything.
  static const bool registered = [] {
    using L = C2DOptTableLayout;
    // Each ascending button opens its radio group and the descending one must follow directly:
    // DDX_Radio counts from the first button of a group, and the order members rely on 0 for
    // ascending and 1 for descending.
    RegisterPage(kTableLayoutPageId, "レイアウト",
                 {
                     {C::Button, -1, T(" 位置 "), 7, 5, 191, 60, BS_GROUPBOX},
                     {C::Static, -1, T("行 :"), 15, 19, 24, 8, SS_LEFT},
                     {C::Static, L::kIdRowSource, T("データの行"), 42, 19, 80, 8, SS_LEFT},
                     {C::Static, -1, T("列 :"), 15, 32, 24, 8, SS_LEFT},
                     {C::Static, L::kIdColumnSource, T("データの列"), 42, 32, 80, 8, SS_LEFT},
                     {C::Button, L::kIdSwap, T("行と列の入れ替え(&T)"), 15, 45, 90, 14, WS_TABSTOP},
                     {C::Button, -1, T(" 順序 "), 7, 71, 191, 44, BS_GROUPBOX},
                     {C::Static, -1, T("行 :"), 15, 85, 24, 8, SS_LEFT},
                     {C::Button, L::kIdRowsAscending, T("昇順(&S)"), 42, 84, 60, 10, kFirstRadio},
                     {C::Button, L::kIdRowsDescending, T("降順(&D)"), 110, 84, 60, 10, kRadio},
                     {C::Static, -1, T("列 :"), 15, 100, 24, 8, SS_LEFT},
                     {C::Button, L::kIdColumnsAscending, T("昇順(&C)"), 42, 99, 60, 10, kFirstRadio},
                     {C::Button, L::kIdColumnsDescending, T("降順(&E)"), 110, 99, 60, 10, kRadio},
                 });
    using E = C2DOptTableElements;
    RegisterPage(kTableElementsPageId, "要素",
                 {
                     {C::Button, -1, T("ヘッダー"), 7, 5, 191, 56, BS_GROUPBOX},
                     {C::Button, -1, T(" 罫線 "), 7, 67, 191, 42, BS_GROUPBOX},
                     {C::Button, E::kIdRowHeader, T("行(&R)"), 15, 18, 60, 10, kCheck},
                     {C::Button, E::kIdRowHeaderRule, T("罫線の表示(&S)"), 90, 18, 100, 10, kCheck},
                     {C::Button, E::kIdColumnHeader, T("列(&C)"), 15, 38, 60, 10, kCheck},
                     {C::Button, E::kIdColumnHeaderRule, T("罫線の表示(&B)"), 90, 38, 100, 10, kCheck},
                     {C::Button, E::kIdHorizontalRules, T("横(&H)"), 15, 81, 60, 10, kCheck},
                     {C::Button, E::kIdVerticalRules, T("縦(&V)"), 15, 94, 60, 10, kCheck},
                 });
    using K = C2DOptTableCells;
    std::vector<DialogItem> cells = {
        {C::Button, -1, T(" サイズ "), 7, 5, 191, 40, BS_GROUPBOX},
        {C::Button, -1, T(" 罫線 "), 7, 50, 191, 40, BS_GROUPBOX},
    };
    // Two rows for each group box: y 15 and 29 fall in the size box, which spans 5 to 45, and y 60
    // and 74 in the rule box, which spans 50 to 90.
    for (auto field : {CellField("高さ(&H):", K::kIdHeight, K::kIdHeightSpin, 15, 15),
                       CellField("幅(&W):", K::kIdWidth, K::kIdWidthSpin, 15, 29),
                       CellField("横(&O):", K::kIdHorizontalMargin, K::kIdHorizontalMarginSpin, 15, 60),
                       CellField("縦(&V):", K::kIdVerticalMargin, K::kIdVerticalMarginSpin, 15, 74)})
      cells.insert(cells.end(), field.begin(), field.end());
    cells.push_back({C::Static, -1, QString(), 7, 97, 191, 1, SS_LEFT});
    cells.push_back({C::Button, K::kIdAutoSize, T("セルサイズの調整(&Z)"), 7, 105, 110, 10, kCheck});
    cells.push_back({C::Button, K::kIdDefault, T("デフォルト(&D)"), 138, 103, 60, 14, WS_TABSTOP});
    RegisterPage(kTableCellsPageId, "セル", std::move(cells));
    return true;
  }();
  (void)registered;
}

// ---- table layout

C2DOptTableLayout::C2DOptTableLayout() : COptionsPageBase(kTableLayoutPageId) { RegisterTwoDTableTemplates(); }

// Exchanges only the two sort orders. m_bTransposed has no control that holds it, so UpdateData
// neither reads nor overwrites it.
void C2DOptTableLayout::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Radio(dx, kIdColumnsAscending, m_nColumnOrder);
  DDX_Radio(dx, kIdRowsAscending, m_nRowOrder);
}

void C2DOptTableLayout::TakeBaselines() {
  transposedBase_ = m_bTransposed;
  columnOrderBase_ = m_nColumnOrder;
  rowOrderBase_ = m_nRowOrder;
}

// Shows m_bTransposed as the two source texts, the only place where the user sees it. Call it
// after each change of the flag.
void C2DOptTableLayout::ShowSources() {
  const QString rows = QString::fromUtf8("データの行");
  const QString columns = QString::fromUtf8("データの列");
  SetDlgItemText(kIdRowSource, m_bTransposed ? columns : rows);
  SetDlgItemText(kIdColumnSource, m_bTransposed ? rows : columns);
}

BOOL C2DOptTableLayout::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  ShowSources();
  return TRUE;
}

// Toggles the flag, renews the texts and lets OnTableOrder do the comparison. The flag survives
// the second UpdateData there because it takes no part in the exchange.
void C2DOptTableLayout::OnSwapRowsColumns() {
  UpdateData(TRUE);
  m_bTransposed = !m_bTransposed;
  ShowSources();
  OnTableOrder();
}

void C2DOptTableLayout::OnTableOrder() {
  UpdateData(TRUE);
  // Each test is against the baseline, not the previous value: swapping twice brings m_bTransposed
  // back to transposedBase_, and bit 0x1 is then reported as unchanged.
  MarkDirty(0x1, m_bTransposed != transposedBase_);
  MarkDirty(0x4, m_nColumnOrder != columnOrderBase_);
  MarkDirty(0x2, m_nRowOrder != rowOrderBase_);
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptTableLayout::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdSwap}, {}, {})) {
    OnSwapRowsColumns();
    return TRUE;
  }
  if (IsValueCommand(wParam, {kIdColumnsAscending, kIdColumnsDescending, kIdRowsAscending, kIdRowsDescending}, {},
                     {})) {
    OnTableOrder();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptTableLayout::OnApply() {
  UpdateData(TRUE);
  // The step receives the page itself, so the members have to be current before the call. Apply is
  // switched off only if no dirty bit is left afterwards; this method clears none itself.
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyTableLayout(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- table elements

C2DOptTableElements::C2DOptTableElements() : COptionsPageBase(kTableElementsPageId) { RegisterTwoDTableTemplates(); }

void C2DOptTableElements::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Check(dx, kIdColumnHeaderRule, m_bColumnHeaderRule);
  DDX_Check(dx, kIdColumnHeader, m_bColumnHeader);
  DDX_Check(dx, kIdHorizontalRules, m_bHorizontalRules);
  DDX_Check(dx, kIdRowHeader, m_bRowHeader);
  DDX_Check(dx, kIdRowHeaderRule, m_bRowHeaderRule);
  DDX_Check(dx, kIdVerticalRules, m_bVerticalRules);
}

void C2DOptTableElements::TakeBaselines() {
  // The order here fixes the indexes used in OnTableElementOption: 0 column header rule, 1 column
  // header, 2 horizontal rules, 3 row header, 4 row header rule, 5 vertical rules.
  const int values[6] = {m_bColumnHeaderRule, m_bColumnHeader, m_bHorizontalRules,
                         m_bRowHeader,        m_bRowHeaderRule, m_bVerticalRules};
  std::copy(std::begin(values), std::end(values), base_);
}

// A header's rule can be chosen only while the header is shown and the rules in the same direction
// are on: the row header goes with horizontal rules, the column header with vertical ones. Works
// from the members, so UpdateData(TRUE) must come first.
void C2DOptTableElements::EnableRules() {
  EnableDlgItem(kIdRowHeaderRule, m_bRowHeader && m_bHorizontalRules);
  EnableDlgItem(kIdColumnHeaderRule, m_bColumnHeader && m_bVerticalRules);
}

BOOL C2DOptTableElements::OnInitDialog() {
  CDialog::OnInitDialog();
  TakeBaselines();
  m_dwDirty = 0;
  EnableRules();
  return TRUE;
}

void C2DOptTableElements::OnTableElementOption() {
  UpdateData(TRUE);
  // A header and its rule share one bit, so a change in either marks the pair.
  MarkDirty(0x1, m_bColumnHeader != base_[1] || m_bColumnHeaderRule != base_[0]);
  MarkDirty(0x2, m_bRowHeader != base_[3] || m_bRowHeaderRule != base_[4]);
  MarkDirty(0x4, m_bHorizontalRules != base_[2]);
  MarkDirty(0x8, m_bVerticalRules != base_[5]);
  EnableRules();
  // Rules turned on over headers that have none: the headers' rules come with them.
  if ((m_dwDirty & 0x8) && m_bVerticalRules && !m_bColumnHeader && !m_bColumnHeaderRule) {
    m_bColumnHeaderRule = 1;
    m_dwDirty |= 0x1;
    UpdateData(FALSE);
  }
  if ((m_dwDirty & 0x4) && m_bHorizontalRules && !m_bRowHeader && !m_bRowHeaderRule) {
    m_bRowHeaderRule = 1;
    m_dwDirty |= 0x2;
    UpdateData(FALSE);
  }
  SetModified(m_dwDirty != 0);
}

BOOL C2DOptTableElements::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam,
                     {kIdColumnHeaderRule, kIdColumnHeader, kIdHorizontalRules, kIdRowHeader, kIdRowHeaderRule,
                      kIdVerticalRules},
                     {}, {})) {
    OnTableElementOption();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

BOOL C2DOptTableElements::OnApply() {
  UpdateData(TRUE);
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyTableElements(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

// ---- table cells

C2DOptTableCells::C2DOptTableCells() : COptionsPageBase(kTableCellsPageId) { RegisterTwoDTableTemplates(); }

void C2DOptTableCells::DoDataExchange(CDataExchange* dx) {
  COptionsPageBase::DoDataExchange(dx);
  DDX_Text(dx, kIdHeight, m_nCellHeight);
  DDV_MinMaxInt(dx, m_nCellHeight, 0, kMaxSize);
  DDX_Check(dx, kIdAutoSize, m_bAutoSize);
  DDX_Text(dx, kIdHorizontalMargin, m_nHorizontalMargin);
  DDV_MinMaxInt(dx, m_nHorizontalMargin, -kMaxMargin, kMaxMargin);
  DDX_Text(dx, kIdVerticalMargin, m_nVerticalMargin);
  DDV_MinMaxInt(dx, m_nVerticalMargin, -kMaxMargin, kMaxMargin);
  DDX_Text(dx, kIdWidth, m_nCellWidth);
  DDV_MinMaxInt(dx, m_nCellWidth, 0, kMaxSize);
}

void C2DOptTableCells::TakeBaselines() {
  // These indexes do not follow the dirty bits: width is last here, at index 4, but has bit 0x2,
  // and auto size is index 1 with bit 0x10. OnCellOption has to keep both orders.
  const int values[5] = {m_nCellHeight, m_bAutoSize, m_nHorizontalMargin, m_nVerticalMargin, m_nCellWidth};
  std::copy(std::begin(values), std::end(values), base_);
}

BOOL C2DOptTableCells::OnInitDialog() {
  CDialog::OnInitDialog();
  EtchLines(this);
  TakeBaselines();
  m_dwDirty = 0;
  const struct {
    int spin, edit, lower, upper, step;
  } spins[] = {{kIdHeightSpin, kIdHeight, 0, kMaxSize, 5},
               {kIdWidthSpin, kIdWidth, 0, kMaxSize, 5},
               {kIdHorizontalMarginSpin, kIdHorizontalMargin, kLeastMargin, kMaxMargin, 1},
               {kIdVerticalMarginSpin, kIdVerticalMargin, kLeastMargin, kMaxMargin, 1}};
  // The fields already hold their values, since CDialog::OnInitDialog has written them. Each spin
  // takes its range before its position because the position is clamped to the range in force.
  for (const auto& s : spins) {
    CSpinButtonCtrl spin;
    spin.Attach(this, s.spin);
    spin.SetBuddy(s.edit);
    spin.SetRange32(s.lower, s.upper);
    // A single entry gives a constant step: 5 for height and width, 1 for the margins.
    const UDACCEL accel{1, UINT(s.step)};
    spin.SetAccel(1, &accel);
    spin.SetPos32(GetDlgItemInt(s.edit));
  }
  // Set last, so that changes signalled while fields and spins are being filled are ignored by
  // OnCellEditChange and cannot mark the page.
  m_bReady = TRUE;
  return TRUE;
}

void C2DOptTableCells::OnCellOption() {
  // Without a window there are no controls to read, so the members stay as they are.
  if (!GetSafeWidget()) return;
  UpdateData(TRUE);
  MarkDirty(0x10, m_bAutoSize != base_[1]);
  MarkDirty(0x1, m_nCellHeight != base_[0]);
  MarkDirty(0x4, m_nHorizontalMargin != base_[2]);
  MarkDirty(0x8, m_nVerticalMargin != base_[3]);
  MarkDirty(0x2, m_nCellWidth != base_[4]);
  SetModified(m_dwDirty != 0);
}

void C2DOptTableCells::OnCellEditChange() {
  // The writes of the initialisation are no changes.
  if (m_bReady) OnCellOption();
}

void C2DOptTableCells::OnCellDefault() {
  // What the defaults are is not settled; the button only enables Apply.
  SetModified(TRUE);
}

BOOL C2DOptTableCells::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (IsValueCommand(wParam, {kIdAutoSize}, {}, {})) {
    OnCellOption();
    return TRUE;
  }
  // The edits go through OnCellEditChange and its ready test, while the check box above calls
  // OnCellOption directly.
  if (IsValueCommand(wParam, {}, {}, {kIdHeight, kIdHorizontalMargin, kIdVerticalMargin, kIdWidth})) {
    OnCellEditChange();
    return TRUE;
  }
  if (IsValueCommand(wParam, {kIdDefault}, {}, {})) {
    OnCellDefault();
    return TRUE;
  }
  return COptionsPageBase::OnCommand(wParam, lParam);
}

// Handles the position notice of the four spins and ignores other scroll codes. It takes the same
// guarded path as typing, so positions set during initialisation do not count either.
void C2DOptTableCells::OnVScroll(UINT code, UINT, int controlId) {
  // A spin has written its field, which sends no text change of its own here: the field's change
  // is what the page reads.
  if (code != SB_THUMBPOSITION) return;
  if (controlId == kIdHeightSpin || controlId == kIdWidthSpin || controlId == kIdHorizontalMarginSpin ||
      controlId == kIdVerticalMarginSpin)
    OnCellEditChange();
}

BOOL C2DOptTableCells::OnApply() {
  UpdateData(TRUE);
  // Same course as on the other two pages: read, hand over, and keep Apply enabled while any bit
  // remains.
  const BOOL result = ApplyThroughSheet([this](C2DOptSheet& sheet) { return sheet.ApplyTableCells(*this); });
  if (!m_dwDirty) SetModified(FALSE);
  return result;
}

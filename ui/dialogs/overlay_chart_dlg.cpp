/*
 * Runs a modal dialog that lays a second chart type over part of the current chart. BuildWindow
 * swaps a placeholder for the thumbnail list, and OnInitDialog then reads the canvas's settings,
 * builds the type table and lists the entries that IsTypeOffered accepts for the base chart. Three
 * numberings meet here: a list row, an index into table_ (what selected_ and the row data hold)
 * and a chart type number, so a row must go through EntryData before it can index the table. Edits
 * gather in the m_b members and m_settings, and ApplyOverlay hands them to the canvas.
 * RecordAppliedStep runs before ApplyOverlay on both paths that apply.
 */
#include "ui/dialogs/overlay_chart_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/user_guide.h"
#include "core/image_list_loading.h"
#include "model/canvas.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(COverlayChartDlg, CCancelDialog)

namespace {

using O = COverlayChartDlg;

// Bits of chartFlags_. The first decides whether types 1 and 17 or types 2 and 18 are offered for
// one family of base types; the second changes the captions of the two axis boxes.
constexpr uint32_t kFlagHorizontal = 0x20, kFlagTwoValueAxes = 0x10000;
// Thumbnails are 72 pixels square and stand three to a row, so the fifth listed entry (index 4)
// goes to x = 4 % 3 * 72 = 72, y = 4 / 3 * 72 = 72.
constexpr int kThumbnail = 72, kPerRow = 3;

// Image, chart type and gallery group of each entry, in the list's order.
struct EntrySeed {
  int16_t image, type, group;
};
// The order here is the order on the screen and does not follow the image numbers: the ninth entry
// shows image 4. Table indexes kept in selected_ and in the row data follow this order too. Rows
// and kEntryCount must change together, because missing rows would be filled with zeros without an
// error.
constexpr EntrySeed kSeeds[O::kEntryCount] = {
    {0, 2, 0},    {1, 18, 0},   {3, 63, 0},   {5, 65, 0},   {9, 70, 0},   {11, 72, 0},  {12, 1, 0},   {13, 17, 0},
    {4, 64, 0},   {6, 66, 0},   {10, 71, 0},  {14, 73, 0},  {7, 68, 0},   {8, 69, 0},   {2, 62, 0},   {44, 3, 1},
    {45, 10, 1},  {46, 14, 1},  {47, 20, 1},  {48, 21, 1},  {50, 28, 1},  {49, 27, 1},  {51, 45, 1},  {53, 74, 1},
    {52, 46, 1},  {17, 26, 2},  {15, 9, 2},   {21, 75, 2},  {22, 76, 2},  {16, 22, 2},  {19, 39, 2},  {18, 30, 2},
    {20, 42, 2},  {23, 4, 3},   {24, 41, 3},  {25, 11, 4},  {26, 19, 4},  {27, 38, 4},  {28, 40, 5},  {29, 33, 6},
    {30, 36, 6},  {31, 24, 6},  {32, 32, 6},  {33, 49, 7},  {34, 53, 7},  {35, 54, 7},  {36, 55, 7},  {37, 56, 7},
    {38, 59, 7},  {39, 60, 7},  {40, 61, 7},  {41, 43, 8},  {42, 44, 8},  {43, 50, 8},  {54, 5, 9},   {55, 7, 10},
    {56, 16, 11}, {57, 23, 11}, {58, 6, 12},  {59, 8, 13},  {62, 25, 13}, {63, 29, 13}, {60, 34, 13}, {61, 35, 13},
};

bool In(int32_t v, std::initializer_list<int32_t> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

// A string that is missing becomes an empty text, so callers need no check.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

void RegisterTemplate() {
  // The constructor calls this for each dialog made, and the template needs registering once.
  if (FindDialogTemplate(kOverlayTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 238;
  t.cy = 241;
  t.caption = QStringLiteral("オーバーレイ");
  // The static with kIdList merely reserves the place that BuildWindow gives to the thumbnail
  // list. The up-down has no UDS_AUTOBUDDY, so SetupFirstSeries has to name its field.
  t.items = {
      {C::Button, O::kIdShow, QStringLiteral("オーバーレイグラフの表示(&S)"), 7, 7, 160, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Static, O::kIdList, QString(), 7, 20, 162, 120, SS_LEFT},
      {C::Static, O::kIdTypeName, QStringLiteral("グラフの形式"), 7, 143, 162, 10, SS_CENTER},
      {C::Button, O::kIdSeriesGroup, QStringLiteral("シリーズの選択"), 7, 156, 162, 36, BS_GROUPBOX},
      {C::Static, O::kIdFirstLabel, QStringLiteral("複合グラフの最初のシリーズ(&F)"), 13, 170, 100, 8, SS_LEFT},
      {C::Edit, O::kIdFirst, QString(), 114, 168, 22, 12, WS_TABSTOP | ES_NUMBER},
      {C::UpDown, O::kIdFirstSpin, QString(), 136, 168, 10, 12,
       UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
      {C::Button, O::kIdAuto, QStringLiteral("自動(&U)"), 13, 181, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, O::kIdSeparate, QStringLiteral("\nオーバーレイの凡例を個別に表示"), 7, 194, 162, 18,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, O::kIdAxisGroup, QStringLiteral("\n追加する軸を表示"), 7, 212, 162, 24, BS_GROUPBOX},
      {C::Button, O::kIdValueAxis, QStringLiteral("値軸(&V)"), 13, 222, 60, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, O::kIdCategoryAxis, QStringLiteral("カテゴリ軸(&C)"), 80, 222, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("OK"), 178, 7, 54, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 178, 25, 54, 14, WS_TABSTOP},
      {C::Button, O::kIdApply, QStringLiteral("適用(&A)"), 178, 43, 54, 14, WS_TABSTOP | WS_DISABLED},
      {C::Button, O::kIdHelpButton, QStringLiteral("ヘルプ"), 178, 61, 54, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kOverlayTemplate, std::move(t));
}

}  // namespace

COverlayChartDlg::COverlayChartDlg(CWnd* parent, PWDrawingWindow* window)
    : CCancelDialog(kOverlayTemplate, parent), window_(window) {
  // The base class has been given the number alone; the template must be registered before the
  // dialog's window is built from it.
  RegisterTemplate();
}

COverlayChartDlg::~COverlayChartDlg() = default;

// The first-series field and the Auto box are not exchanged here. They are read straight from
// their controls, and their values live in m_settings.
void COverlayChartDlg::DoDataExchange(CDataExchange* dx) {
  CCancelDialog::DoDataExchange(dx);
  DDX_Check(dx, kIdShow, m_bShow);
  DDX_Check(dx, kIdCategoryAxis, m_bCategoryAxis);
  DDX_Check(dx, kIdValueAxis, m_bValueAxis);
  DDX_Check(dx, kIdSeparate, m_bSeparate);
  DDX_Text(dx, kIdTypeName, m_strTypeName);
}

void COverlayChartDlg::BuildWindow() {
  CCancelDialog::BuildWindow();
  QWidget* dialog = GetSafeWidget();
  // The placeholder supplies the geometry and the stacking position, so both are taken before it
  // is deleted. The list is then entered under the same id, which lets GetDlgItem(kIdList) and the
  // enabling code find it.
  QWidget* place = GetDlgItem(kIdList);
  if (!dialog || !place) return;
  auto* list = new CChartListCtrl(dialog);
  list->setFont(DialogFont());
  list->setGeometry(place->geometry());
  list->stackUnder(place);
  delete place;
  AddDlgItem(kIdList, list);
  // Qt reports row -1 when no row is current, for instance after the list is cleared; that must
  // not reach OnTypeChanged as a choice.
  QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int row) {
    if (row >= 0) OnTypeChanged(row);
  });
  list->SetDoubleClickHandler([this] { OnTypeDoubleClick(); });
  list->SetKillFocusHandler([this] { OnTypeListKillFocus(); });
  if (auto* name = qobject_cast<QLabel*>(GetDlgItem(kIdTypeName))) name->setAlignment(Qt::AlignCenter);
}

// Gives null as long as the id still belongs to the placeholder static, or to nothing, so callers
// check the result.
CChartListCtrl* COverlayChartDlg::GetList() const { return dynamic_cast<CChartListCtrl*>(GetDlgItem(kIdList)); }

std::unique_ptr<OverlayTypeEntry[]> COverlayChartDlg::BuildTypeTable() {
  // The non-throwing form lets a failed allocation come back as null, which OnInitDialog turns
  // into a message and then an exception.
  std::unique_ptr<OverlayTypeEntry[]> table(new (std::nothrow) OverlayTypeEntry[kEntryCount]);
  if (!table) return table;
  for (int i = 0; i < kEntryCount; ++i) {
    OverlayTypeEntry& e = table[size_t(i)];
    e.image = kSeeds[i].image;
    e.chartType = kSeeds[i].type;
    e.group = kSeeds[i].group;
    e.nameId = 11000 + e.chartType;
    e.variant = 0;
    // At most 255 units are copied into the 256 of the array, and the zero fill comes first, so a
    // terminator always remains. OnTypeChanged relies on it when it reads the name back without a
    // length.
    const QString name = Text(e.nameId).left(255);
    std::fill(std::begin(e.name), std::end(e.name), u'\0');
    std::copy(name.utf16(), name.utf16() + name.size(), e.name);
  }
  return table;
}

// The entry's group is tested first and overrules the type rules below it. A base type of 0, which
// stands for settings that could not be read, fails the range test, so the list stays empty. For
// base type 2 the offers are 3, 4 and 14, plus 2 and 18 when flag 0x20 is clear or 1 and 17 when
// it is set.
bool COverlayChartDlg::IsTypeOffered(const OverlayTypeEntry& entry, int32_t type, uint32_t flags) {
  if (In(entry.group, {6, 7, 8, 9, 11, 12, 13, 14, 15, 18})) return false;
  if (type < 1 || type > 73) return false;
  const int32_t t = entry.chartType;
  if (In(type, {1, 17, 73})) return In(t, {1, 3, 17});
  if (In(type, {2, 3, 4, 10, 14, 18, 20, 72}))
    return In(t, {3, 4, 14}) || ((flags & kFlagHorizontal) ? In(t, {1, 17}) : In(t, {2, 18}));
  if (In(type, {9, 27})) return In(t, {9, 27});
  if (In(type, {26, 28})) return In(t, {26, 28});
  if (In(type, {61, 62})) return t == type;
  if (In(type, {63, 65})) return In(t, {63, 65});
  if (In(type, {64, 66})) return In(t, {64, 66});
  if (In(type, {68, 69})) return t == type;
  if (type == 70) return In(t, {70, 3});
  if (type == 71) return In(t, {71, 3});
  return false;
}

void COverlayChartDlg::ReadOverlaySettings() {
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  // Cleared before the canvas is looked for, so without one the dialog sees overlay type 0, which
  // means no overlay.
  std::memset(&m_settings, 0, sizeof m_settings);
  if (!canvas) return;
  chartId_ = canvas->GetCurrentChartId();
  canvas->GetOverlaySettings(chartId_, &m_settings);
  // The chart's own type and flags, as the header record holds them.
  infoRead_ = chartId_ > 0 && m_settings.baseType > 0;
  chartType_ = infoRead_ ? m_settings.baseType : 0;
  chartFlags_ = infoRead_ ? m_settings.chartFlags : 0;
  // The boxes are taken from the settings when an overlay exists; otherwise the members keep the
  // values they have.
  if (m_settings.overlayType > 0) {
    m_bValueAxis = m_settings.valueAxisBox ? 1 : 0;
    m_bCategoryAxis = m_settings.categoryAxisBox ? 1 : 0;
    m_bSeparate = m_settings.separateLegends ? 1 : 0;
  }
}

int COverlayChartDlg::SeriesCount() {
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  return canvas ? canvas->GetEngineSeriesCount() : 0;
}

// The up-down has UDS_SETBUDDYINT, so setting its position also writes the number into the
// first-series field.
void COverlayChartDlg::SetSpinPos(int pos) {
  CSpinButtonCtrl spin;
  spin.Attach(this, kIdFirstSpin);
  spin.SetPos32(pos);
}

BOOL COverlayChartDlg::OnInitDialog() {
  CCancelDialog::OnInitDialog();
  CChartListCtrl* list = GetList();
  if (!thumbnails_.IsCreated()) LoadImageList(&thumbnails_, kThumbnail, kThumbnailBitmap, LR_LOADMAP3DCOLORS);
  if (list) list->SetImageList(&thumbnails_);
  ReadOverlaySettings();
  // From here on 0 means that the chart has no overlay, and selected_ stays -1.
  const int32_t t = m_settings.overlayType > 0 ? m_settings.overlayType : 0;
  if (!table_) {
    table_ = BuildTypeTable();
    if (!table_) {
      pwui::MessageBox(m_hWnd, Text(kMessageNoTable), QString(), MB_OK | MB_ICONERROR);
      // This throws, so the code below may use table_ without a check.
      AfxThrowMemoryException();
    }
  }
  selected_ = -1;
  if (t != 0)
    for (int i = 0; i < entries_; ++i)
      if (table_[size_t(i)].chartType == t && table_[size_t(i)].variant == 0) {
        selected_ = i;
        break;
      }
  // The rows must exist before SelectCurrentType can look for the one that carries selected_.
  FillTypeList();
  SelectCurrentType();
  SetupFirstSeries(m_settings.firstSeries);
  RefreshAxisBoxes();
  if (m_settings.overlayType > 0) {
    m_bShow = 1;
    UpdateData(FALSE);
  }
  EnableOverlayControls(m_bShow != 0);
  // This has to come last: choosing a row above runs OnTypeChanged, which enables Apply when the
  // type name changes from the empty text. Opening the dialog is not a change to apply.
  EnableApply(FALSE);
  return FALSE;
}

void COverlayChartDlg::FillTypeList() {
  CChartListCtrl* list = GetList();
  if (!list) return;
  const bool visible = list->isVisible();
  if (visible) list->setUpdatesEnabled(false);
  list->clear();
  std::vector<QPoint> places;
  listed_ = 0;
  for (int i = 0; i < entries_; ++i) {
    // Entries that are refused get no row, so rows and table indexes drift apart. The table index
    // therefore travels as the row's data.
    if (!IsTypeOffered(table_[size_t(i)], chartType_, chartFlags_)) continue;
    list->AppendEntry(table_[size_t(i)].image, quintptr(i));
    places.emplace_back((listed_ % kPerRow) * kThumbnail, (listed_ / kPerRow) * kThumbnail);
    ++listed_;
  }
  list->LayOutEntries();
  // Row i and place i were appended together in the loop above, so they match. The places are set
  // after LayOutEntries has run.
  for (int i = 0; i < int(places.size()); ++i) list->SetEntryPosition(i, places[size_t(i)]);
  list->FitContentsToEntries();
  if (visible) list->setUpdatesEnabled(true);
  list->viewport()->update();
}

std::vector<int32_t> COverlayChartDlg::ListedTypes() const {
  std::vector<int32_t> types;
  if (CChartListCtrl* list = GetList())
    for (int i = 0; i < list->count(); ++i) types.push_back(table_[size_t(list->EntryData(i))].chartType);
  return types;
}

// Ends by writing the members to the controls, so a caller must first have read anything the user
// changed or it is lost; OnShowOverlay does so with UpdateData(TRUE). The list gets the focus for
// a moment, and the control that had it gets it back.
void COverlayChartDlg::SelectCurrentType() {
  CChartListCtrl* list = GetList();
  if (!list) return;
  QWidget* focused = QApplication::focusWidget();
  list->setFocus();
  int item = selected_ >= 0 ? list->FindEntry(quintptr(selected_)) : -1;
  // With no chosen type, or one that is not offered for this base chart, the first row is taken.
  // The count check below covers an empty list.
  if (item < 0) item = 0;
  if (item < list->count()) {
    list->setCurrentRow(item, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(item));
  }
  if (focused) focused->setFocus();
  UpdateData(FALSE);
}

// Turns the stored number into the one the user sees; a stored 0 starts from the last series. For
// base types 72 and 73 both the upper bound and the number drop by one. With 6 series and a stored
// 4, such a chart shows 3 in the range 2 to 5, while another shows 4 in the range 2 to 6.
// ValidateFirstSeries adds the one back.
void COverlayChartDlg::SetupFirstSeries(int f) {
  const int n = SeriesCount();
  if (f == 0) f = n;
  lower_ = n < 2 ? 1 : 2;
  upper_ = n;
  if (BaseUsesFirstColumn()) {
    // The base line is the first data column: the user counts the series without it.
    upper_ = SeriesCount() - 1;
    f = f - 1;
  }
  CSpinButtonCtrl spin;
  spin.Attach(this, kIdFirstSpin);
  spin.SetBuddy(kIdFirst);
  // The range goes in before the position, because an up-down keeps its position within its range.
  spin.SetRange32(lower_, upper_);
  // Still 0 here means that there are no series, or that a stored 1 was lowered above. The middle
  // is shown instead: with 6 series, (6 + 1) / 2 + 1 = 4.
  if (f == 0) f = (n + 1) / 2 + 1;
  spin.SetPos32(f);
  const bool automatic = m_settings.flags & kOverlayAutomaticFirstSeries;
  CheckDlgButton(kIdAuto, automatic);
  if (automatic) {
    EnableDlgItem(kIdFirst, FALSE);
    EnableDlgItem(kIdFirstSpin, FALSE);
  }
}

void COverlayChartDlg::RefreshAxisBoxes() {
  // Reading and writing back at once brings members and boxes into step without changing a value
  // the user set.
  UpdateData(TRUE);
  UpdateData(FALSE);
  EnableDlgItem(kIdValueAxis, TRUE);
  EnableDlgItem(kIdCategoryAxis, TRUE);
  if (chartFlags_ & kFlagTwoValueAxes) {
    SetDlgItemText(kIdValueAxis, Text(2501));
    SetDlgItemText(kIdCategoryAxis, Text(2502));
  }
}

void COverlayChartDlg::EnableOverlayControls(bool on) {
  EnableDlgItem(kIdAuto, on);
  const bool automatic = IsDlgButtonChecked(kIdAuto);
  // With the overlay on and Auto checked, the field and its up-down are left as they are, which is
  // disabled. Turning the overlay off disables them whatever Auto says.
  if (!on || !automatic) {
    EnableDlgItem(kIdFirst, on);
    EnableDlgItem(kIdFirstSpin, on);
  }
  for (int id : {kIdList, kIdSeparate, kIdCategoryAxis, kIdValueAxis}) EnableDlgItem(id, on);
  if (on) {
    SelectCurrentType();
    RefreshAxisBoxes();
  }
}

BOOL COverlayChartDlg::EnableApply(BOOL enable) {
  const BOOL was = IsDlgItemEnabled(kIdApply);
  EnableDlgItem(kIdApply, enable);
  return was;
}

void COverlayChartDlg::OnShowOverlay() {
  const int was = m_bShow;
  UpdateData(TRUE);
  // The old value is compared with the box, so a click that leaves the state the same neither
  // rebuilds the selection nor enables Apply.
  if (m_bShow != was) {
    EnableOverlayControls(m_bShow != 0);
    EnableApply(TRUE);
  }
}

void COverlayChartDlg::OnTypeChanged(int item) {
  CChartListCtrl* list = GetList();
  if (!list || !table_ || item < 0 || item >= list->count()) return;
  // The argument is a row, while selected_ holds the table index that the row carries.
  selected_ = int(list->EntryData(item));
  const QString name = QString::fromUtf16(table_[size_t(selected_)].name);
  // Apply is enabled by a change of name, so choosing the same type again leaves it alone.
  if (name != m_strTypeName) {
    m_strTypeName = name;
    SetDlgItemText(kIdTypeName, name);
    EnableApply(TRUE);
  }
}

void COverlayChartDlg::OnTypeListKillFocus() {
  CChartListCtrl* list = GetList();
  const int item = list ? list->GetSelectedEntry() : -1;
  if (item < 0 || selected_ < 0) return;
  list->DrawEntryWhileUnfocused(item, CChartListCtrl::kDrawFocus);
}

void COverlayChartDlg::OnTypeDoubleClick() {
  // A double click applies as Apply does, and so leaves its step for Cancel to take back.
  if (CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr) RecordAppliedStep(canvas, kUndoOverlay);
  if (ApplyOverlay()) EnableApply(FALSE);
}

// An empty or non-numeric field counts as 0, which lies below lower_, so the lower bound is put in
// the field. A number within the bounds is stored in the chart's own counting: for base types 72
// and 73 a shown 3 becomes 4.
void COverlayChartDlg::ValidateFirstSeries() {
  bool ok = false;
  const int v = GetDlgItemText(kIdFirst).trimmed().toInt(&ok);
  const int value = ok ? v : 0;
  if (value < lower_) {
    SetSpinPos(lower_);
  } else if (value > upper_) {
    SetSpinPos(upper_);
  } else {
    m_settings.firstSeries = int16_t(BaseUsesFirstColumn() ? value + 1 : value);
    EnableApply(TRUE);
  }
}

void COverlayChartDlg::OnAutoFirstSeries() {
  if (IsDlgButtonChecked(kIdAuto)) {
    m_settings.flags |= kOverlayAutomaticFirstSeries;
    const int n = SeriesCount();
    // The automatic start is the series after the middle. With 6 series the field shows 4, or 3
    // for base types 72 and 73, and both are stored as 4. The field must be written before
    // ValidateFirstSeries below, which reads it back.
    SetSpinPos(BaseUsesFirstColumn() ? (n + 1) / 2 : (n + 1) / 2 + 1);
    EnableDlgItem(kIdFirst, FALSE);
    EnableDlgItem(kIdFirstSpin, FALSE);
  } else {
    m_settings.flags &= ~kOverlayAutomaticFirstSeries;
    EnableDlgItem(kIdFirst, TRUE);
    EnableDlgItem(kIdFirstSpin, TRUE);
  }
  ValidateFirstSeries();
  EnableApply(TRUE);
}

bool COverlayChartDlg::ApplyOverlay() {
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (!canvas || !table_) return false;
  const int16_t chartId = canvas->GetCurrentChartId();
  // Type 0 removes the overlay. It is sent when the box is off or no type is chosen, whatever the
  // other settings hold.
  m_settings.overlayType = int16_t(m_bShow && selected_ >= 0 ? table_[size_t(selected_)].chartType : 0);
  m_settings.valueAxisBox = m_bValueAxis;
  m_settings.categoryAxisBox = m_bCategoryAxis;
  m_settings.separateLegends = m_bSeparate;
  // Auto with no stored number takes the one in the field, so that the canvas is not handed 0.
  if (IsDlgButtonChecked(kIdAuto) && m_settings.firstSeries == 0) ValidateFirstSeries();
  return canvas->SetOverlaySettings(chartId, &m_settings, true) != 0;
}

BOOL COverlayChartDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kIdShow:
      if (code == BN_CLICKED) OnShowOverlay();
      return TRUE;
    case kIdValueAxis:
    case kIdCategoryAxis:
      if (code == BN_CLICKED) EnableApply(TRUE);
      return TRUE;
    case kIdSeparate:
      if (code == BN_CLICKED) {
        RefreshAxisBoxes();
        EnableApply(TRUE);
      }
      return TRUE;
    case kIdAuto:
      if (code == BN_CLICKED) OnAutoFirstSeries();
      return TRUE;
    case kIdFirst:
      // Text changes enable Apply only while the field has the focus, so numbers the dialog writes
      // while setting up do not count as edits. The flag falls after the validation, which may
      // itself correct the field.
      if (code == EN_SETFOCUS) {
        focused_ = true;
      } else if (code == EN_CHANGE) {
        if (focused_) EnableApply(TRUE);
      } else if (code == EN_KILLFOCUS) {
        ValidateFirstSeries();
        focused_ = false;
      }
      return TRUE;
    case kIdHelpButton:
      if (code == BN_CLICKED) OpenUserGuide(int(kOverlayTemplate));
      return TRUE;
    default: break;
  }
  // Read before the base class handles the command, since handling OK normally ends the dialog. OK
  // applies when Apply was enabled, so closing an unchanged dialog records no step.
  const bool applyWanted = IsDlgItemEnabled(kIdApply);
  const BOOL routed = CCancelDialog::OnCommand(wParam, lParam);
  const bool apply = code == BN_CLICKED && (id == kIdApply || (id == IDOK && applyWanted));
  if (apply) {
    UpdateData(TRUE);
    if (CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr) RecordAppliedStep(canvas, kUndoOverlay);
    if (ApplyOverlay()) EnableApply(FALSE);
  }
  return routed;
}

BOOL COverlayChartDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // NMHDR is the first member of NMUPDOWN, so the code can be read for other notifications too. A
  // result of 0 lets the up-down make its step.
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (n && int(wParam) == kIdFirstSpin && n->hdr.code == UDN_DELTAPOS) {
    EnableApply(TRUE);
    *result = 0;
    return TRUE;
  }
  return CCancelDialog::OnNotify(wParam, lParam, result);
}

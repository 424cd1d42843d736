/*
 * Shows the settings of one chart axis at a time and writes the user's changes straight into the
 * sheet's request records. OnInitDialog must run first: it fetches the requests, the units and the
 * axis kind that the other methods work from. OnSetActive then restores the axis chosen on the
 * sheet and loads it through OnSelectAxis. Lists and check boxes change flag words as soon as they
 * are used, while typed numbers are stored when their field loses the focus. The page's loaded
 * flag keeps text set by the code from counting as an edit, and OnApply marks which parts of the
 * requests are to be written.
 */
#include "ui/axis/axis_appearance.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QComboBox>
#include <QWidget>

#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"

IMPLEMENT_DYNAMIC(CAxisAppearance, CPropertyPage)

namespace {

using C = CAxisAppearance;

// A string id that isn't found gives an empty text, so a control is left blank instead of the page
// failing.
QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

// The records are plain bytes, so fields are copied out instead of read through a cast pointer.
// That works at offsets that are not aligned for the type and breaks no aliasing rule.
template <typename T>
T Read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

constexpr int kStrAxisError = 3490;
// Without UDS_SETBUDDYINT the control puts no number into its edit. These up-downs serve lengths
// with decimals, whose next text is worked out in StepField.
constexpr DWORD kPageSpin = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;  // 0x34
// With UDS_SETBUDDYINT the control writes its whole-number position into its edit itself, which
// the interval and first item fields count on.
constexpr DWORD kBuddyIntSpin = kPageSpin | UDS_SETBUDDYINT;                 // 0x36
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;

DialogItem Label(int id, const char* text, int x, int y, int cx, DWORD style = 0) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, style};
}
DialogItem Group(int id, const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
DialogItem Spin(int id, int x, int y, DWORD style) { return {DialogItemClass::UpDown, id, T("Spin1"), x, y, 10, 12, style}; }
DialogItem List(int id, int x, int y, int cx) { return {DialogItemClass::ComboBox, id, QString(), x, y, cx, 12, kList}; }

// Controls the template leaves hidden or disabled.
const int kTemplateHidden[] = {C::kIdShowSecondary, C::kIdCrossAxisLabel, C::kIdCrossAxis, C::kIdMoveTicks,
                               C::kIdCategoryHeading, C::kIdAutoInterval, C::kIdAutoLabel, C::kIdIntervalLabel,
                               C::kIdInterval, C::kIdIntervalSpin, C::kIdIntervalUnit, C::kIdFirstLabel, C::kIdFirst,
                               C::kIdFirstSpin, C::kIdFirstUnit};
// These wait for LoadPosition or OnPositionChange, which enable them while the axis stands at a
// value.
const int kTemplateDisabled[] = {C::kIdCrossLabel, C::kIdCross, C::kIdCrossSpin};

// The four lengths' unit labels.
const int kUnitLabels[] = {C::kIdLengthUnit, C::kIdMajorUnit, C::kIdDistanceUnit, C::kIdMinorUnit};

// The axis flags of placement and of the category ticks.
constexpr uint32_t kSecondSide = 0x300, kAtValue = 0xC0, kCrossesSecondary = 0x2000000, kTicksMoved = 0x400000,
                   kAutoInterval = 0x800000, kCopiedToSecondary = 0x10000, kCopiedToSecondaryAlso = 0x1;
// The tick records' styles: outside, inside, and the bit every style but none sets.
constexpr uint32_t kOutside = 0x1, kInside = 0x2, kTicksDrawn = 0x4;
constexpr uint32_t kGridShown = 0x8;
// The secondary request's "shown" word; the category interval and first tick, each minus 1.
constexpr int kShownWord = 112, kIntervalAt = 162, kFirstAt = 164;

// The flag word sits 32 bytes into the axis record. Placement, category tick and copy flags share
// it, so callers read it, change their own bits and put the whole word back.
uint32_t FlagsOf(const ChartAttrRequest* r) { return Read<uint32_t>(r->axisRec + 32); }
void SetFlagsOf(ChartAttrRequest* r, uint32_t flags) { std::memcpy(r->axisRec + 32, &flags, 4); }

// Codes 1 to 4 take the strings 3634 to 3637, so code 2 gives 3635. Any other code falls back to
// 3633.
int UnitString(int16_t units) { return units >= 1 && units <= 4 ? 3633 + units : 3633; }

}  // namespace

// The minor tick controls and the category controls are laid over the same area: the headings of
// both stand at 156, 106. ShowCategoryControls must therefore keep one of the two sets hidden.
void CAxisAppearance::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("外観");
  t.items = {
      List(kIdSelector, 6, 4, 90),
      Check(kIdShowSecondary, "2次軸の表示(&S)", 104, 5, 90),
      Group(kIdFrame, "", 2, 18, 296, 150),
      Group(kIdLengthGroup, " 軸の長さ ", 8, 24, 136, 28),
      Label(kIdLengthLabel, "長さ(&L):", 14, 37, 36),
      Edit(kIdLength, 52, 35, 40),
      Spin(kIdLengthSpin, 92, 35, kPageSpin),
      Label(kIdLengthUnit, "Centimeters", 106, 37, 36),
      Group(kIdPlaceGroup, " 配置 ", 8, 56, 136, 108),
      Label(kIdPositionLabel, "位置(&C):", 14, 70, 36),
      List(kIdPosition, 52, 68, 86),
      Label(kIdCrossLabel, "値(&V):", 14, 88, 36),
      Edit(kIdCross, 52, 86, 76),
      Spin(kIdCrossSpin, 128, 86, kBuddyIntSpin),
      Label(kIdCrossAxisLabel, "対象(&O)", 14, 106, 36),
      List(kIdCrossAxis, 52, 104, 86),
      Label(kIdDistanceLabel, "距離(&F):", 14, 124, 36),
      Edit(kIdDistance, 52, 122, 40),
      Spin(kIdDistanceSpin, 92, 122, kPageSpin),
      Label(kIdDistanceUnit, "Centimeters", 106, 124, 36),
      Group(kIdTickGroup, " 目盛 ", 150, 24, 142, 140),
      Label(kIdMajorLabel, "主目盛 ", 156, 36, 30),
      Label(kIdMajorStyleLabel, "スタイル(&E):", 160, 50, 44),
      List(kIdMajorStyle, 206, 48, 80),
      Label(kIdMajorLengthLabel, "長さ(&N):", 160, 66, 44),
      Edit(kIdMajor, 206, 64, 40),
      Spin(kIdMajorSpin, 246, 64, kPageSpin),
      Label(kIdMajorUnit, "Centimeters", 258, 66, 32),
      Check(kIdMajorGrid, "グリッドの表示(&W)", 160, 80, 90),
      Check(kIdMoveTicks, "目盛の移動(&M)", 160, 92, 90),
      Label(kIdMinorLabel, "副目盛", 156, 106, 30),
      Label(kIdMinorStyleLabel, "スタイル(&T):", 160, 120, 44),
      List(kIdMinorStyle, 206, 118, 80),
      Label(kIdMinorLengthLabel, "長さ(&H):", 160, 136, 44),
      Edit(kIdMinor, 206, 134, 40),
      Spin(kIdMinorSpin, 246, 134, kPageSpin),
      Label(kIdMinorUnit, "Centimeters", 258, 136, 32),
      Check(kIdMinorGrid, "グリッドの表示(&G)", 160, 150, 90),
      Label(kIdCategoryHeading, "目盛/グリッドの表示 ", 156, 106, 80),
      Check(kIdAutoInterval, "", 160, 119, 10),
      // The units' words take three or four Japanese characters: the edits give them the room.
      Label(kIdAutoLabel, "自動", 172, 120, 18),
      Label(kIdIntervalLabel, "間隔(&Y):", 192, 120, 34),
      Edit(kIdInterval, 226, 118, 22),
      Spin(kIdIntervalSpin, 248, 118, kBuddyIntSpin),
      Label(kIdIntervalUnit, "項目ごと", 260, 120, 31),
      Label(kIdFirstLabel, "開始(&R):", 192, 138, 34),
      Edit(kIdFirst, 226, 136, 22),
      Spin(kIdFirstSpin, 248, 136, kBuddyIntSpin),
      Label(kIdFirstUnit, "項目め", 260, 138, 31),
  };
  RegisterDialogTemplate(kTemplateId, std::move(t));
}

// The template is registered by the first page built and found again by later ones, so building
// the page repeatedly does not register it twice.
CAxisAppearance::CAxisAppearance() : CPropertyPage(kTemplateId) {
  if (!FindDialogTemplate(kTemplateId)) RegisterTemplate();
}
CAxisAppearance::~CAxisAppearance() = default;

// Gives null when the page has no sheet or sits in one of another type, so callers test the result
// before using it.
CAxisDialogPropSheet* CAxisAppearance::Sheet() const { return dynamic_cast<CAxisDialogPropSheet*>(GetSheet()); }

// Ids without a widget are skipped, so a list may name controls that were not created.
void CAxisAppearance::Show(std::initializer_list<int> ids, bool show) {
  for (int id : ids)
    if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

void CAxisAppearance::Enable(std::initializer_list<int> ids, bool enable) {
  for (int id : ids) EnableDlgItem(id, enable);
}

// Order matters here: the requests and the kind must be known before the lists are filled, and the
// category mode before PlaceLines picks its lower label. No axis values are loaded yet; that waits
// for OnSetActive.
BOOL CAxisAppearance::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  for (int id : kTemplateHidden)
    if (QWidget* w = GetDlgItem(id)) w->hide();
  for (int id : kTemplateDisabled) EnableDlgItem(id, FALSE);
  pwaxis::KeepDefaultSpinRange({GetDlgItem(kIdLengthSpin), GetDlgItem(kIdDistanceSpin), GetDlgItem(kIdMajorSpin), GetDlgItem(kIdMinorSpin)});
  CAxisDialogPropSheet* sheet = Sheet();
  // Without the proper sheet there is nothing to edit. OnSetActive tests the primary request for
  // the same reason before it loads.
  if (!sheet) return TRUE;
  // These point at the sheet's own requests, so each change made on the page is at once a change
  // to the sheet's data. The units are kept as a pointer too and read anew at each use.
  m_pPrimary = sheet->GetPrimaryRequest();
  m_pSecondary = sheet->GetSecondaryRequest();
  m_pCrossing = sheet->GetCrossingRequest();
  m_pCrossingSecondary = sheet->GetCrossingSecondaryRequest();
  m_pUnits = sheet->GetUnits();
  m_kind = sheet->GetAxisKind();
  // 2.
  m_bCategoryMode = m_kind == 2 || m_kind == 3;
  ShowCategoryControls(m_bCategoryMode);
  // 3. Unsorted: the primary first whatever the texts.
  if (auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector))) {
    // The order is fixed because OnSelectAxis and ListedRequest go by index: 0 is the primary
    // axis, 1 the secondary.
    selector->addItem(S(3887));
    selector->addItem((Read<uint32_t>(m_pSecondary->axisRec + 32) & 0x20000000u) ? S(3916) : S(3888));
  }
  // 4.
  if (auto* position = qobject_cast<QComboBox*>(GetDlgItem(kIdPosition))) {
    // The index carries the meaning, not the text: 0 clears the side bits, 1 sets them, and the
    // value entry comes last. For axes 3 and 4 the two side texts are added in the opposite order
    // of their ids, while the indexes mean the same.
    if (m_pPrimary->axis == 1 || m_pSecondary->axis == 2) {
      position->addItem(S(3921));
      position->addItem(S(3922));
    } else if (m_pPrimary->axis == 3 || m_pSecondary->axis == 4) {
      position->addItem(S(3924));
      position->addItem(S(3923));
    }
    auto* cross = qobject_cast<QComboBox*>(GetDlgItem(kIdCrossAxis));
    if (m_bCategoryMode || m_kind == 4 || m_kind == 5) {
      // The value entry is added whatever the axis, so an axis of neither direction has it alone,
      // at index 0 instead of 2. LoadPosition and OnPositionChange test for a count of 1 because
      // of this.
      position->addItem(S(3928));
      if (cross) cross->addItems({S(28726), S(28727)});
    } else {
      position->addItem(S(3925));
      if (cross) cross->addItems({S(28724), S(28725)});
    }
  }
  // 5.
  for (int id : kUnitLabels) SetDlgItemText(id, S(UnitString(*m_pUnits)));
  // 6.
  for (int id : {kIdMinorStyle, kIdMajorStyle})
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(id))) list->addItems({S(28720), S(28721), S(28722), S(28723)});
  // 7.
  PlaceLines();
  // 8.
  if (m_kind == 31 || m_kind == 32) {
    // These two kinds have no selector, placement or grid controls. Their axis is set to 3, so the
    // loaders take the width of the frame as its length; this must be done before OnSetActive
    // loads the values.
    Show({kIdSelector, kIdShowSecondary, kIdFrame, kIdPosition, kIdDistance, kIdDistanceSpin, kIdCrossSpin,
          kIdPositionLabel, kIdDistanceLabel, kIdCrossLabel, kIdMajorGrid, kIdMinorGrid, kIdCross, kIdDistanceUnit,
          kIdPlaceGroup},
         false);
    m_pPrimary->axis = 3;
  }
  // 9.
  return TRUE;
}

// Each rule runs at half the height of its label, from just right of the text to just short of the
// group's edge. QRect::right() is the last pixel inside, hence the first + 1: a label 30 wide at x
// 100 has right() 129, and its rule starts at 131.
void CAxisAppearance::PlaceLines() {
  QWidget* group = GetDlgItem(kIdTickGroup);
  QWidget* upper = GetDlgItem(kIdMajorLabel);
  QWidget* lower = GetDlgItem(m_bCategoryMode ? kIdCategoryHeading : kIdMinorLabel);
  if (!group || !upper || !lower) return;
  auto line = [&](QWidget* label) {
    const QRect r = label->geometry();
    const int y = r.top() + r.height() / 2;
    return RECT{r.right() + 1 + 1, y, group->geometry().right() + 1 - 10, y};
  };
  // Kept as rectangles of no height, because CloseUpForTickSettings shifts them together with the
  // controls.
  m_rcUpper = line(upper);
  m_rcLower = line(lower);
  // The etched lines: a shadow line with a highlight one a pixel right and down.
  QWidget* root = GetSafeWidget();
  for (const RECT& r : {m_rcUpper, m_rcLower})
    pwaxis::PlaceEtchedRule(root, pwaxis::EtchedLine{POINT{r.left, r.top}, POINT{r.right, r.top}});
}

// The choice of axis lives on the sheet, so that it survives leaving the page. OnKillActive hands
// it back.
BOOL CAxisAppearance::OnSetActive() {
  if (CAxisDialogPropSheet* sheet = Sheet()) m_bPrimarySelected = sheet->IsPrimaryAxisSelected();
  if (auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector))) {
    // Only the start of the item has to match, so a longer wording of the secondary axis that
    // begins with the same text is found too.
    const QString prefix = m_bPrimarySelected ? S(3887) : S(3888);
    for (int i = 0; i < selector->count(); ++i)
      if (selector->itemText(i).startsWith(prefix)) {
        selector->setCurrentIndex(i);
        break;
      }
  }
  if (m_pPrimary) OnSelectAxis();
  // Must follow OnSelectAxis, which shows the secondary check box again when the secondary axis is
  // selected.
  if (CAxisDialogPropSheet* sheet = Sheet(); sheet && sheet->IsTickSettingsOnly()) HideForTickSettings();
  return CPropertyPage::OnSetActive();
}

BOOL CAxisAppearance::OnKillActive() {
  if (CAxisDialogPropSheet* sheet = Sheet()) sheet->SetPrimaryAxisSelected(m_bPrimarySelected);
  return CPropertyPage::OnKillActive();
}

// Index 1 means the secondary axis; anything else, even a missing list, is taken as the primary.
// The selected flag is set before the load because LoadSecondaryShown reads it to decide what to
// enable.
void CAxisAppearance::OnSelectAxis() {
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
  if (selector && selector->currentIndex() == 1) {
    Show({kIdShowSecondary}, true);
    m_bPrimarySelected = false;
    if (m_bCategoryMode) LoadCategoryAxis(m_pSecondary);
    else LoadValueAxis(m_pSecondary);
    // The loader has just set this check box from the primary request, so the controls now follow
    // the state stored there.
    EnableForSecondaryShown(IsDlgButtonChecked(kIdShowSecondary));
  } else {
    Show({kIdShowSecondary}, false);
    EnableForSecondaryShown(TRUE);
    EnableDlgItem(kIdPlaceGroup, TRUE);
    m_bPrimarySelected = true;
    if (m_bCategoryMode) LoadCategoryAxis(m_pPrimary);
    else LoadValueAxis(m_pPrimary);
  }
  // LoadPosition gives these kinds the label of a value axis, so the wording is replaced after the
  // load. Done earlier, it would be overwritten.
  if (m_kind == 4 || m_kind == 5) SetDlgItemText(kIdCrossLabel, S(3927));
}

// The check box that shows the secondary axis is left out, otherwise it could not be switched on
// again. The interval and crossing value controls are left out as well: EnableInterval and
// LoadPosition decide about those.
void CAxisAppearance::EnableForSecondaryShown(BOOL enable) {
  Enable({kIdAutoLabel,     kIdPositionLabel,   kIdMajorStyleLabel, kIdFirstUnit,        kIdFirstLabel,
          kIdCategoryHeading, kIdFirstSpin,     kIdFirst,           kIdAutoInterval,     kIdMinorUnit,
          kIdDistanceUnit,  kIdMajorUnit,       kIdLengthUnit,      kIdMinorSpin,        kIdMajorSpin,
          kIdDistanceSpin,  kIdLengthSpin,      kIdMajor,           kIdMinor,            kIdDistance,
          kIdLength,        kIdMajorStyle,      kIdMinorStyle,      kIdPosition,         kIdMinorGrid,
          kIdMajorGrid,     kIdMinorLabel,      kIdTickGroup,       kIdMinorStyleLabel,  kIdDistanceLabel,
          kIdMajorLabel,    kIdMinorLengthLabel, kIdMajorLengthLabel, kIdLengthLabel,    kIdLengthGroup,
          kIdMoveTicks},
         enable != FALSE);
}

// Shows one of the two sets that share the lower half of the tick group and hides the other. A
// category axis has interval and first item there instead of minor ticks.
void CAxisAppearance::ShowCategoryControls(BOOL category) {
  const bool on = category != FALSE;
  Show({kIdAutoLabel, kIdIntervalLabel, kIdFirstLabel, kIdIntervalUnit, kIdFirstUnit, kIdCategoryHeading,
        kIdAutoInterval, kIdMoveTicks, kIdInterval, kIdFirst, kIdIntervalSpin, kIdFirstSpin},
       on);
  Show({kIdMinorLabel, kIdMinorStyleLabel, kIdMinorUnit, kIdMinorLengthLabel, kIdMinorGrid, kIdMinor, kIdMinorStyle,
        kIdMinorSpin},
       !on);
}

// Used when the sheet offers tick settings alone. After hiding the rest, it moves the tick group
// into the space left free.
void CAxisAppearance::HideForTickSettings() {
  Show({kIdFrame,    kIdAutoLabel,  kIdMoveTicks,  kIdPlaceGroup,  kIdLengthGroup,  kIdShowSecondary, kIdAutoInterval,
        kIdFirstSpin, kIdIntervalSpin, kIdCrossSpin, kIdDistanceSpin, kIdLengthSpin, kIdFirst,          kIdInterval,
        kIdCross,    kIdDistance,   kIdLength,     kIdSelector,    kIdPosition,     kIdDistanceLabel, kIdLengthLabel,
        kIdFirstLabel, kIdCategoryHeading, kIdIntervalLabel, kIdCrossLabel, kIdDistanceUnit, kIdLengthUnit,
        kIdPositionLabel},
       false);
  CloseUpForTickSettings();
}

// Shifts the tick group and what lies in its columns to the left and up, then shrinks the page. In
// template units the group stands at 150, 24, the length group at x 8 and the selector at y 4, so
// the shift is 142 and 20 and an edit at 206, 64 lands at 64, 44.
void CAxisAppearance::CloseUpForTickSettings() {
  QWidget* root = GetSafeWidget();
  QWidget* ticks = GetDlgItem(kIdTickGroup);
  QWidget* left = GetDlgItem(kIdLengthGroup);
  QWidget* top = GetDlgItem(kIdSelector);
  // OnSetActive comes here at each activation. Without the flag, each visit would shift the
  // controls and shrink the page once more.
  if (m_bClosedUp || !root || !ticks || !left || !top) return;
  m_bClosedUp = true;
  // To the left edge of the length group and up to the selector's row.
  const int dx = ticks->x() - left->x(), dy = ticks->y() - top->y();
  // Whatever starts inside the tick group's columns moves with it, the etched rules included.
  for (QObject* child : root->children())
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && w->x() >= ticks->x())
      w->move(w->x() - dx, w->y() - dy);
  for (RECT* r : {&m_rcUpper, &m_rcLower}) {
    r->left -= dx;
    r->right -= dx;
    r->top -= dy;
    r->bottom -= dy;
  }
  // The page loses just as much as the controls moved, so the margins to the right of and below
  // the tick group stay as they were.
  root->setFixedSize(root->width() - dx, root->height() - dy);
}

// Fills the controls of a value axis from one request. The loaded flag is off meanwhile, because
// setting the text of an edit sends EN_CHANGE and would mark the page as modified.
void CAxisAppearance::LoadValueAxis(ChartAttrRequest* r) {
  CAxisDialogPropSheet* sheet = Sheet();
  if (!r || !sheet) return;
  // 1.
  m_bValuesLoaded = false;
  // 2. A secondary axis shows the crossing secondary's value and ends, which is where the
  // engine reads it when the axis flags ask for it.
  ChartAttrRequest* c = (r->axis == 1 || r->axis == 3) ? m_pCrossing : m_pCrossingSecondary;
  // The two ends may be stored in either order, so they are sorted for StepField: a start of 100
  // and an end of 0 give a low of 0 and a high of 100.
  const double start = Read<double>(c->axisRec + 56), end = Read<double>(c->axisRec + 40);
  m_crossingHigh = start < end ? end : start;
  m_crossingLow = start < end ? start : end;
  // 3.
  SetDlgItemText(kIdCross, pwaxis::FormatTrimmedNumber(Read<double>(c->axisRec + 88)));
  int32_t lower = 0, upper = 0;
  // The up-down counts in 32-bit whole numbers while the ends are doubles, so its range is worked
  // out separately from the limits kept for StepField.
  pwaxis::CrossingUpDownRange(m_crossingLow, m_crossingHigh, &lower, &upper);
  if (auto* spin = qobject_cast<UpDownWidget*>(GetDlgItem(kIdCrossSpin))) {
    spin->lower = lower;
    spin->upper = upper;
  }
  // 4.
  LoadPosition(r);
  // 5.
  SetDlgItemText(kIdDistance, pwaxis::LengthText(sheet, Read<int32_t>(r->axisRec + 168)));
  // The unit code is held in two records, and both are brought into line with the sheet. Only the
  // code is rewritten; the stored lengths keep their numbers.
  if (Read<int16_t>(r->axisRec + 166) != *m_pUnits) {
    std::memcpy(r->axisRec + 166, m_pUnits, 2);
    std::memcpy(r->recM62Head, m_pUnits, 2);
  }
  // 6.
  int32_t length = 0;
  // The length isn't stored by itself but follows from the frame: the height for axes 1 and 2, the
  // width for 3 and 4, and 0 for any other. A frame from left 100 to right 500 gives axis 3 a
  // length of 400.
  if (r->axis == 1 || r->axis == 2) length = r->frame.bottom - r->frame.top;
  else if (r->axis == 3 || r->axis == 4) length = r->frame.right - r->frame.left;
  SetDlgItemText(kIdLength, pwaxis::LengthText(sheet, length));
  // 7.
  CheckDlgButton(kIdMajorGrid, (Read<uint32_t>(r->recM3 + 32) & kGridShown) != 0);
  CheckDlgButton(kIdMinorGrid, (Read<uint32_t>(r->recM4 + 32) & kGridShown) != 0);
  LoadTickStyle(kIdMajorStyle, r->recM5);
  LoadTickStyle(kIdMinorStyle, r->recM6);
  // 8.
  SetDlgItemText(kIdMajor, pwaxis::LengthText(sheet, Read<int32_t>(r->recM62 + 0)));
  // The tick lengths lie side by side in one record, the major one at offset 0 and the minor one
  // at offset 4. RefuseLength reads them from the same places.
  SetDlgItemText(kIdMinor, pwaxis::LengthText(sheet, Read<int32_t>(r->recM62 + 4)));
  // 9.
  LoadSecondaryShown();
  // 10.
  m_bValuesLoaded = true;
}

// Does the same for a category axis as LoadValueAxis for a value axis, but leaves out the minor
// ticks and grid, whose controls are hidden, and adds the category ticks.
void CAxisAppearance::LoadCategoryAxis(ChartAttrRequest* r) {
  CAxisDialogPropSheet* sheet = Sheet();
  if (!r || !sheet) return;
  m_bValuesLoaded = false;
  ChartAttrRequest* c = (r->axis == 1 || r->axis == 3) ? m_pCrossing : m_pCrossingSecondary;
  const double start = Read<double>(c->axisRec + 56), end = Read<double>(c->axisRec + 40);
  m_crossingHigh = start < end ? end : start;
  m_crossingLow = start < end ? start : end;
  // Categories are counted in whole numbers, so the fraction is dropped for display: 3.7 shows as
  // 3. The stored value isn't changed by this.
  const double crossing = std::trunc(Read<double>(c->axisRec + 88));
  SetDlgItemText(kIdCross, pwaxis::FormatTrimmedNumber(crossing));
  int32_t lower = 0, upper = 0;
  pwaxis::CrossingUpDownRange(m_crossingLow, m_crossingHigh, &lower, &upper);
  if (auto* spin = qobject_cast<UpDownWidget*>(GetDlgItem(kIdCrossSpin))) {
    spin->lower = lower;
    spin->upper = upper;
    // The position must match the text shown, or the first click would step from an old position.
    spin->pos = pwaxis::SaturatingLength(crossing);
  }
  // The category tick up-downs run over the axis' own categories.
  const double own = std::fabs(Read<double>(r->axisRec + 56) - Read<double>(r->axisRec + 40));
  for (int id : {kIdFirstSpin, kIdIntervalSpin})
    if (auto* spin = qobject_cast<UpDownWidget*>(GetDlgItem(id))) {
      spin->lower = 1;
      spin->upper = pwaxis::SaturatingLength(own);
    }
  LoadPosition(r);
  SetDlgItemText(kIdDistance, pwaxis::LengthText(sheet, Read<int32_t>(r->axisRec + 168)));
  if (Read<int16_t>(r->axisRec + 166) != *m_pUnits) {
    std::memcpy(r->axisRec + 166, m_pUnits, 2);
    std::memcpy(r->recM62Head, m_pUnits, 2);
  }
  int32_t length = 0;
  if (r->axis == 1 || r->axis == 2) length = r->frame.bottom - r->frame.top;
  else if (r->axis == 3 || r->axis == 4) length = r->frame.right - r->frame.left;
  SetDlgItemText(kIdLength, pwaxis::LengthText(sheet, length));
  CheckDlgButton(kIdMajorGrid, (Read<uint32_t>(r->recM3 + 32) & kGridShown) != 0);
  LoadTickStyle(kIdMajorStyle, r->recM5);
  SetDlgItemText(kIdMajor, pwaxis::LengthText(sheet, Read<int32_t>(r->recM62 + 0)));
  LoadSecondaryShown();
  LoadCategoryTicks(r);
  m_bValuesLoaded = true;
}

// EN_CHANGE comes for the user's typing and for text set by the code alike. The flag tells them
// apart.
void CAxisAppearance::OnChangeField() {
  if (m_bValuesLoaded) SetModified(TRUE);
}

// Routes the controls' messages. Typing only marks the page as modified; the number reaches the
// request when the field loses the focus, so half-typed values are not stored.
BOOL CAxisAppearance::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  CAxisDialogPropSheet* sheet = Sheet();
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kIdSelector: OnSelectAxis(); return TRUE;
      case kIdPosition: OnPositionChange(); return TRUE;
      case kIdMajorStyle: OnMajorTickStyle(); return TRUE;
      case kIdMinorStyle: OnMinorTickStyle(); return TRUE;
      default: break;
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdMajorGrid: OnMajorGrid(); return TRUE;
      case kIdMinorGrid: OnMinorGrid(); return TRUE;
      case kIdShowSecondary: OnShowSecondaryAxis(); return TRUE;
      case kIdAutoInterval: OnAutoInterval(); return TRUE;
      case kIdMoveTicks: OnMoveTicks(); return TRUE;
      default: break;
    }
  }
  if (code == EN_CHANGE && (id == kIdLength || id == kIdDistance || id == kIdCross || id == kIdInterval ||
                            id == kIdMinor || id == kIdFirst || id == kIdMajor)) {
    OnChangeField();
    return TRUE;
  }
  if (code == EN_KILLFOCUS && sheet) {
    const QString text = GetDlgItemText(id);
    const bool was = m_bValuesLoaded;
    m_bValuesLoaded = false;  // the text written back is not a change of the user's
    // Tested before any commit, so a refused length never reaches the request. The flag is still
    // off while RefuseLength restores the old text.
    if (!LengthFits(id, text)) {
      RefuseLength(id);
      m_bValuesLoaded = was;
      return TRUE;
    }
    switch (id) {
      // The length commits return the text to show, so the field ends up with the committed value
      // in place of what was typed.
      case kIdLength: SetDlgItemText(id, pwaxis::CommitAxisLength(sheet, text)); break;
      case kIdDistance: SetDlgItemText(id, pwaxis::CommitDistance(sheet, text)); break;
      case kIdMajor: SetDlgItemText(id, pwaxis::CommitMajorTickLength(sheet, text)); break;
      case kIdMinor: SetDlgItemText(id, pwaxis::CommitMinorTickLength(sheet, text)); break;
      case kIdCross: pwaxis::CommitCrossingValue(sheet, text); break;
      case kIdInterval: OnKillFocusInterval(); break;
      case kIdFirst: OnKillFocusFirstItem(); break;
      // Some other control lost the focus: the flag is put back before the base class takes the
      // message, as it would otherwise stay off.
      default: m_bValuesLoaded = was; return CPropertyPage::OnCommand(wParam, lParam);
    }
    m_bValuesLoaded = was;
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Steps the number now in the field, even one not yet committed, and shows the result. It writes
// to no request itself; the new text is stored like typed text, on losing the focus.
void CAxisAppearance::StepField(int field, int delta) {
  SetModified(TRUE);
  const double value = pwaxis::ParseFieldNumber(GetDlgItemText(field));
  const int16_t units = m_pUnits ? *m_pUnits : 0;
  // For the lengths a negative delta means up. The crossing value is tested the other way round,
  // with delta >= 0; its up-down runs over a range set by the loaders.
  const bool raise = delta < 0;
  QString text;
  switch (field) {
    case kIdLength: text = pwaxis::FormatTrimmedNumber(pwaxis::StepAxisLength(units, value, raise)); break;
    case kIdDistance: text = pwaxis::FormatTrimmedNumber(pwaxis::StepDistance(units, value, raise)); break;
    case kIdMajor:
    case kIdMinor: text = pwaxis::FormatTrimmedNumber(pwaxis::StepTickLength(units, value, raise)); break;
    case kIdCross: {
      const double after = pwaxis::StepCrossingValue(value, delta >= 0, m_crossingLow, m_crossingHigh);
      text = pwaxis::CrossingStepText(value, after);
      break;
    }
    default: return;
  }
  SetDlgItemText(field, text);
}

// UDN_DELTAPOS arrives before the position changes, and a result of 0 lets the change go ahead.
BOOL CAxisAppearance::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (!n || n->hdr.code != UDN_DELTAPOS) return CPropertyPage::OnNotify(wParam, lParam, result);
  int field = 0;
  switch (int(wParam)) {
    case kIdLengthSpin: field = kIdLength; break;
    case kIdDistanceSpin: field = kIdDistance; break;
    case kIdMajorSpin: field = kIdMajor; break;
    case kIdMinorSpin: field = kIdMinor; break;
    case kIdCrossSpin: field = kIdCross; break;
    // These two up-downs write their number into the edit themselves, so StepField is bypassed and
    // only the automatic interval has to be dropped.
    case kIdIntervalSpin: OnSpinInterval(), *result = 0; return TRUE;
    case kIdFirstSpin: OnSpinFirstItem(), *result = 0; return TRUE;
    default: return CPropertyPage::OnNotify(wParam, lParam, result);
  }
  StepField(field, n->iDelta);
  *result = 0;
  return TRUE;
}

// The values are already in the requests; what remains is to mark the parts to be written. With
// tick settings only, nothing is marked here.
BOOL CAxisAppearance::OnApply() {
  CAxisDialogPropSheet* sheet = Sheet();
  if (sheet && !sheet->IsTickSettingsOnly() && m_pPrimary) {
    int32_t* dirty = nullptr;
    // For this kind only the primary request is marked; the secondary and the crossing one are
    // left alone.
    if (m_kind == 31) {
      sheet->GetDirtyFlags(m_pPrimary->axis, &dirty);
      *dirty |= 0x22F1;
    } else {
      // Category mode leaves bits 0xA0 out of the masks. In both modes the primary's mask has bit
      // 0x4, which the secondary's lacks: 0x22F5 against 0x22F1, and 0x2255 against 0x2251.
      sheet->GetDirtyFlags(m_pPrimary->axis, &dirty);
      *dirty |= m_bCategoryMode ? 0x2255 : 0x22F5;
      uint32_t minorGrid = Read<uint32_t>(m_pSecondary->recM4 + 32);
      // A secondary axis that isn't shown must not keep its minor grid lines. The bit is cleared
      // before the request is marked, so the cleared state is what gets written.
      if ((minorGrid & 0x8u) && !IsDlgButtonChecked(kIdShowSecondary)) {
        minorGrid &= ~0x8u;
        std::memcpy(m_pSecondary->recM4 + 32, &minorGrid, 4);
      }
      sheet->GetDirtyFlags(m_pSecondary->axis, &dirty);
      *dirty |= m_bCategoryMode ? 0x2251 : 0x22F1;
      sheet->GetDirtyFlags(m_pCrossing->axis, &dirty);
      *dirty |= 0x1;
    }
  }
  return CPropertyPage::OnApply();
}

// ---- Placement, ticks and grid lines ----

// A length whose page units, or the frame's end it sets, lie beyond 32 bits would be stored cut
// to the largest one while the field shows the number typed.
bool CAxisAppearance::LengthFits(int id, const QString& text) const {
  CAxisDialogPropSheet* sheet = Sheet();
  // Crossing value, interval and first item are no lengths and pass unchecked; the category fields
  // are limited in CommitCategoryField.
  if (!sheet || (id != kIdLength && id != kIdDistance && id != kIdMajor && id != kIdMinor)) return true;
  const double pageUnits =
      pwaxis::DisplayToInternal(*sheet->GetUnits(), pwaxis::ParseFieldNumber(text), pwaxis::SheetResolution(sheet));
  double from = 0;
  // Setting the axis length moves the far end of the primary frame, so the sum has to fit. From a
  // left edge of 1000, a length of 2147483000 would end at 2147484000, above the limit of
  // 2147483647, and is refused.
  if (id == kIdLength) {
    const ChartAttrRequest* primary = sheet->GetPrimaryRequest();
    from = primary->axis == 1 ? primary->frame.top : primary->frame.left;
  }
  const double end = from + pageUnits;
  // Compared as doubles, before any conversion to 32 bits could lose the excess. A value that is
  // not a number fails the comparison and is refused too.
  return end <= double(INT32_MAX) && end >= double(INT32_MIN);
}

// Told with 3490, the field put back to the length stored and the focus given back to it.
void CAxisAppearance::RefuseLength(int id) {
  CAxisDialogPropSheet* sheet = Sheet();
  const ChartAttrRequest* r = SelectedRequest();
  if (!sheet || !r) return;
  int32_t stored = 0;
  // The axis length comes from the primary frame whichever axis is selected, as in LengthFits. The
  // distance and the tick lengths come from the selected request.
  if (id == kIdLength) {
    const ChartAttrRequest* primary = sheet->GetPrimaryRequest();
    stored = primary->axis == 1 || primary->axis == 2 ? primary->frame.bottom - primary->frame.top
                                                      : primary->frame.right - primary->frame.left;
  } else {
    stored = Read<int32_t>(id == kIdDistance ? r->axisRec + 168 : r->recM62 + (id == kIdMajor ? 0 : 4));
  }
  pwui::MessageBox(m_hWnd, pwresources::LoadStringResource(kStrAxisError).value_or(QString()), QString(), MB_OK);
  SetDlgItemText(id, pwaxis::LengthText(sheet, stored));
  if (QWidget* edit = GetDlgItem(id)) edit->setFocus(Qt::OtherFocusReason);
}

ChartAttrRequest* CAxisAppearance::SelectedRequest() const { return m_bPrimarySelected ? m_pPrimary : m_pSecondary; }

// Goes by the list itself instead of the selected flag: index 0 gives the primary request,
// anything else the secondary. The tick style and grid handlers use it.
ChartAttrRequest* CAxisAppearance::ListedRequest() const {
  auto* selector = qobject_cast<QComboBox*>(GetDlgItem(kIdSelector));
  return selector && selector->currentIndex() == 0 ? m_pPrimary : m_pSecondary;
}

// Turns the placement bits into a list index. Standing at a value outranks the side bits, and only
// then are the crossing value controls enabled.
void CAxisAppearance::LoadPosition(const ChartAttrRequest* r) {
  const uint32_t flags = FlagsOf(r);
  int item = (flags & kSecondSide) ? 1 : 0;
  Enable({kIdCrossLabel, kIdCross, kIdCrossSpin}, false);
  auto* cross = qobject_cast<QComboBox*>(GetDlgItem(kIdCrossAxis));
  if (cross) cross->setCurrentIndex(0);
  // A category axis stands at a value only with both bits, a value axis with either.
  const bool atValue = m_bCategoryMode ? (flags & kAtValue) == kAtValue : (flags & kAtValue) != 0;
  // With just 0x40 of the two bits in 0xC0 set, a value axis shows the value entry, while a
  // category axis still shows the side given by its other bits.
  if (atValue) {
    item = 2;
    Enable({kIdCrossLabel, kIdCross, kIdCrossSpin}, true);
    if (cross) cross->setCurrentIndex((flags & kCrossesSecondary) ? 1 : 0);
  }
  SetDlgItemText(kIdCrossLabel, S(m_bCategoryMode ? 3927 : 3926));
  // An axis of neither direction has the value position alone.
  if (auto* position = qobject_cast<QComboBox*>(GetDlgItem(kIdPosition)))
    position->setCurrentIndex(position->count() == 1 ? 0 : item);
}

// Writes the chosen placement into the selected request. Each choice clears the bits of the
// others: flags of 0x100 become 0xC0 when the value entry is picked.
void CAxisAppearance::OnPositionChange() {
  SetModified(TRUE);
  auto* position = qobject_cast<QComboBox*>(GetDlgItem(kIdPosition));
  ChartAttrRequest* r = SelectedRequest();
  if (!position || !r || position->currentIndex() < 0) return;
  // A list with a single entry holds only the value position, so its index 0 stands for item 2.
  const int item = position->count() == 1 ? 2 : position->currentIndex();
  uint32_t flags = FlagsOf(r);
  // The value choice sets both bits of 0xC0, which LoadPosition demands of a category axis before
  // it shows that entry again.
  if (item == 0) flags &= ~(kSecondSide | kAtValue);
  else if (item == 1) flags = (flags | kSecondSide) & ~kAtValue;
  else flags = (flags | kAtValue) & ~kSecondSide;
  SetFlagsOf(r, flags);
  Enable({kIdCrossLabel, kIdCross, kIdCrossSpin}, item == 2);
}

// The list runs outside, inside, both, none. Only the outside and inside bits are looked at, so a
// record with just the drawn bit shows as none.
void CAxisAppearance::LoadTickStyle(int list, const uint8_t* record) {
  const uint32_t flags = Read<uint32_t>(record + 32);
  const bool outside = flags & kOutside, inside = flags & kInside;
  const int item = outside && inside ? 2 : inside ? 1 : outside ? 0 : 3;
  if (auto* box = qobject_cast<QComboBox*>(GetDlgItem(list))) box->setCurrentIndex(item);
}

// The reverse of LoadTickStyle. Going from outside to inside turns 0x5 into 0x6: the drawn bit
// stays, and the side bits are swapped.
void CAxisAppearance::OnTickStyle(int list, uint8_t* record) {
  SetModified(TRUE);
  auto* box = qobject_cast<QComboBox*>(GetDlgItem(list));
  uint32_t flags = Read<uint32_t>(record + 32);
  switch (box ? box->currentIndex() : -1) {
    case 0: flags = (flags | kOutside | kTicksDrawn) & ~kInside; break;
    case 1: flags = (flags | kInside | kTicksDrawn) & ~kOutside; break;
    case 2: flags |= kOutside | kInside | kTicksDrawn; break;
    // No ticks, or no choice in the list, clears the whole flag word and not just the three style
    // bits.
    default: flags = 0; break;
  }
  std::memcpy(record + 32, &flags, 4);
}

void CAxisAppearance::OnMajorTickStyle() {
  if (ChartAttrRequest* r = ListedRequest()) OnTickStyle(kIdMajorStyle, r->recM5);
}
void CAxisAppearance::OnMinorTickStyle() {
  if (ChartAttrRequest* r = ListedRequest()) OnTickStyle(kIdMinorStyle, r->recM6);
}

// An automatic check box has already changed its state when the click is reported, so the box is
// read as the new setting. Only the grid bit changes; the rest of the word is kept.
void CAxisAppearance::OnGrid(int box, uint8_t* record) {
  SetModified(TRUE);
  uint32_t flags = Read<uint32_t>(record + 32);
  flags = IsDlgButtonChecked(box) ? flags | kGridShown : flags & ~kGridShown;
  std::memcpy(record + 32, &flags, 4);
}

void CAxisAppearance::OnMajorGrid() {
  if (ChartAttrRequest* r = ListedRequest()) OnGrid(kIdMajorGrid, r->recM3);
}
void CAxisAppearance::OnMinorGrid() {
  if (ChartAttrRequest* r = ListedRequest()) OnGrid(kIdMinorGrid, r->recM4);
}

// ---- The secondary axis ----

void CAxisAppearance::LoadSecondaryShown() {
  if (!m_pPrimary) return;
  // One word in the primary request holds the shown state for both directions: bit 0x1 for axis 1,
  // bit 0x2 for any other.
  const uint32_t bit = m_pPrimary->axis == 1 ? 0x1 : 0x2;
  if (Read<uint32_t>(m_pPrimary->rec108) & bit) {
    CheckDlgButton(kIdShowSecondary, TRUE);
    EnableForSecondaryShown(TRUE);
  } else {
    CheckDlgButton(kIdShowSecondary, FALSE);
    // With the secondary axis not shown, the controls stay usable only while the primary axis is
    // selected.
    EnableForSecondaryShown(m_bPrimarySelected);
  }
}

// The shown state is held twice, as a bit in the primary request and as a 16-bit word in the
// secondary one, and both are set here so that they agree. With primary axis 3 and a word of 0x1,
// checking the box gives 0x3 and clearing it gives 0x1 again.
void CAxisAppearance::OnShowSecondaryAxis() {
  if (!m_pPrimary || !m_pSecondary) return;
  SetModified(TRUE);
  const bool shown = IsDlgButtonChecked(kIdShowSecondary);
  const uint32_t bit = m_pPrimary->axis == 1 ? 0x1 : 0x2;
  uint32_t word = Read<uint32_t>(m_pPrimary->rec108);
  word = shown ? word | bit : word & ~bit;
  std::memcpy(m_pPrimary->rec108, &word, 4);
  const int16_t state = shown ? 1 : 0;
  std::memcpy(m_pSecondary->axisRec + kShownWord, &state, 2);
  if (shown) {
    // A newly shown secondary axis takes over one of two flags from the primary. The first
    // outranks the second: with both set, only kCopiedToSecondary is passed on. Hiding the axis
    // again doesn't take the flag back.
    const uint32_t main = FlagsOf(m_pPrimary);
    if (main & kCopiedToSecondary) SetFlagsOf(m_pSecondary, FlagsOf(m_pSecondary) | kCopiedToSecondary);
    else if (main & kCopiedToSecondaryAlso) SetFlagsOf(m_pSecondary, FlagsOf(m_pSecondary) | kCopiedToSecondaryAlso);
  }
  EnableForSecondaryShown(shown);
}

// ---- Category ticks ----

void CAxisAppearance::EnableInterval(bool enable) {
  Enable({kIdInterval, kIdIntervalSpin, kIdIntervalUnit, kIdIntervalLabel}, enable);
}

// An automatic interval locks the interval field but not the first item. Both numbers are stored
// one lower than shown, so a stored 0 appears as 1.
void CAxisAppearance::LoadCategoryTicks(const ChartAttrRequest* r) {
  const uint32_t flags = FlagsOf(r);
  const bool automatic = flags & kAutoInterval;
  CheckDlgButton(kIdAutoInterval, automatic);
  EnableInterval(!automatic);
  SetDlgItemText(kIdInterval, QString::number(Read<int16_t>(r->axisRec + kIntervalAt) + 1));
  SetDlgItemText(kIdFirst, QString::number(Read<int16_t>(r->axisRec + kFirstAt) + 1));
  CheckDlgButton(kIdMoveTicks, (flags & kTicksMoved) != 0);
}

// Changes only the flag and the enabled state; the interval number in the record is kept and
// counts again once the switch is off.
void CAxisAppearance::OnAutoInterval() {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  const bool automatic = IsDlgButtonChecked(kIdAutoInterval);
  SetFlagsOf(r, automatic ? FlagsOf(r) | kAutoInterval : FlagsOf(r) & ~kAutoInterval);
  EnableInterval(!automatic);
  SetModified(TRUE);
}

// An interval set by hand and an automatic one exclude each other, so the check box, the flag and
// the enabled state are changed together.
void CAxisAppearance::DropAutoInterval(ChartAttrRequest* r) {
  CheckDlgButton(kIdAutoInterval, FALSE);
  if (r) SetFlagsOf(r, FlagsOf(r) & ~kAutoInterval);
  EnableInterval(true);
}

// Stores a typed interval or first item, one lower than shown: "5" is kept as 4. Text that doesn't
// start with a number reads as 0 and becomes 1; 99999 becomes 32767, kept as 32766, so adding 1 on
// loading cannot leave the 16-bit range.
void CAxisAppearance::CommitCategoryField(int field, int offset) {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  const QByteArray text = GetDlgItemText(field).toLatin1();
  long typed = std::strtol(text.constData(), nullptr, 10);
  // No interval or first tick below the first category, nor beyond what the record holds.
  if (typed < 1) typed = 1;
  if (typed > 32767) typed = 32767;
  const int value = int(typed);
  // The number actually used is written back, so that a limited or unreadable entry doesn't stay
  // in the field.
  SetDlgItemText(field, QString::number(value));
  // Leaving the field with its number unchanged must neither mark the page as modified nor switch
  // off the automatic interval.
  if (value == Read<int16_t>(r->axisRec + offset) + 1) return;
  const int16_t stored = int16_t(value - 1);
  std::memcpy(r->axisRec + offset, &stored, 2);
  // Only the interval contradicts the automatic setting; typing another first item leaves it on.
  if (field == kIdInterval) DropAutoInterval(r);
  SetModified(TRUE);
}

void CAxisAppearance::OnKillFocusInterval() { CommitCategoryField(kIdInterval, kIntervalAt); }
void CAxisAppearance::OnKillFocusFirstItem() { CommitCategoryField(kIdFirst, kFirstAt); }

// The control supplies the number itself. It reaches the record through CommitCategoryField when
// the edit loses the focus.
void CAxisAppearance::OnSpinInterval() {
  SetModified(TRUE);
  DropAutoInterval(SelectedRequest());
}
void CAxisAppearance::OnSpinFirstItem() {
  SetModified(TRUE);
  DropAutoInterval(SelectedRequest());
}

// Acts on the selected axis alone. LoadCategoryTicks reads the same bit back when that axis is
// shown again.
void CAxisAppearance::OnMoveTicks() {
  ChartAttrRequest* r = SelectedRequest();
  if (!r) return;
  const bool moved = IsDlgButtonChecked(kIdMoveTicks);
  SetFlagsOf(r, moved ? FlagsOf(r) | kTicksMoved : FlagsOf(r) & ~kTicksMoved);
  SetModified(TRUE);
}

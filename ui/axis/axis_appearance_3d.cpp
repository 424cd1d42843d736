/*
 * Shows and edits the look of one axis of a 3D chart, working directly on the byte records of the
 * sheet's primary request. OnInitDialog fixes the request, the mode and the picture; OnSetActive
 * then takes the place shared through the sheet, and LoadValues fills the controls. OnCommand,
 * OnNotify and WindowProc route user actions to handlers that change the records or the fields.
 * m_nPlace ties them together: 0 is undecided, 1 to 4 is one place and 5 is all four, and it
 * selects the tick records that are read and written. OnApply only raises the sheet's dirty bits,
 * since the edits already stand in the records.
 */
#include "ui/axis/axis_appearance_3d.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QComboBox>
#include <QWidget>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"

IMPLEMENT_DYNAMIC(CAxisAppearance3D, CPropertyPage)

bool g3DAxesSwapped = false;

namespace pwaxis {

// The remainder keeps the sign of v, so -2.5 gives -0.5 and still counts as having a fraction.
bool HasFraction(double v) { return std::fmod(v, 1.0) != 0.0; }

// Counts the decimals needed to show v without trailing zeros, ten at most. It reads ever longer
// tails of the ten-decimal text until one is not zero: 0.125 prints as 0.1250000000, the last
// eight digits are the first tail with a value, and 11 - 8 gives 3.
int CountDecimals(double v) {
  // The largest double takes 309 digits before the point, so with the point, ten decimals and a
  // sign it still fits in 400 bytes.
  char text[400];
  std::snprintf(text, sizeof text, "%.10f", v);
  const size_t n = std::strlen(text);
  for (size_t i = 1; i <= 10 && i <= n; ++i)
    if (std::strtoll(text + n - i, nullptr, 10) != 0) return int(11 - i);
  // Reached when the fraction is too small for ten decimals, as with 1e-12, where every tail reads
  // as zero.
  return 10;
}

// Gives the shortest plain form without an exponent: 2.50 becomes "2.5" and 3.0 becomes "3". The
// fields are rewritten with it after an edit, while lengths loaded from the records go through
// LengthText and keep two decimals.
QString Format3DNumber(double v) {
  char text[400];
  // Whole values of any size: an integer conversion would be undefined past 32 bits.
  if (HasFraction(v)) std::snprintf(text, sizeof text, "%.*f", CountDecimals(v), v);
  else std::snprintf(text, sizeof text, "%.0f", v);
  return QString::fromLatin1(text);
}

}  // namespace pwaxis

namespace {

using C = CAxisAppearance3D;

QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

// UDS_AUTOBUDDY takes the control created just before the spin as its buddy, so in the templates
// each Spin must directly follow its Edit. Putting a label between the two would attach the spin
// to the label.
constexpr DWORD kPageSpin = UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
// With UDS_SETBUDDYINT the control itself writes its whole-number position into the field. The
// length spins do without it because lengths have decimals; OnSpinLength writes their text.
constexpr DWORD kBuddyIntSpin = kPageSpin | UDS_SETBUDDYINT;
constexpr int kNoId = -1;

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Group(const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, kNoId, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx = 10) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
// The first button of a radio group passes WS_GROUP as extra; the buttons after it leave it out,
// so that they clear each other when one is clicked.
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | extra};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
DialogItem Spin(int id, int x, int y, DWORD style) { return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, style}; }

// Where the picture of the box stands, in dialog units.
constexpr int kImageX = 14, kImageY = 108, kImageCx = 40, kImageCy = 44;

// rec55: the flags and where the lengths and crossing slots of axes 3, 1 and 5 lie.
constexpr int kRec55Flags = 8;
// When this bit of the rec55 flags is set, the tick direction lies in bits 0x400 and 0x800 of the
// tick flags instead of 0x40 and 0x80. LoadDirection and OnTickDirection must choose the pair in
// the same way.
constexpr uint32_t kSecondDirectionPair = 0x20;
// Tick records: flags and length.
constexpr int kTickFlags = 32, kTickLength = 36;
// Independent bits of one tick record's flag word, one for each tick check box, so a tick can show
// in several of these positions at once: 0x21 is outside and side.
constexpr uint32_t kOutside = 0x01, kOnPlane = 0x10, kOnSide = 0x20;
// The data grid bit of recM181 and recM182.
constexpr int kDataGridAt = 32;
constexpr uint32_t kDataGrid = 0x8;
// The axis record.
constexpr int kAxisFlags = 32, kAxisEndA = 40, kAxisEndB = 56, kIntervalAt = 162, kFirstAt = 164;
constexpr uint32_t kLogScale = 0x1, kAutoInterval = 0x800000;

uint32_t U32(const uint8_t* p) { return pwbytes::GetU32LE(p); }
void PutU32(uint8_t* p, uint32_t v) { pwbytes::PutU32LE(p, v); }
void PutI32(uint8_t* p, int32_t v) { pwbytes::PutU32LE(p, uint32_t(v)); }
// The records are plain bytes with no promise of alignment for a double, so the value is copied
// out rather than read through a cast pointer.
double Double(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
void PutDouble(uint8_t* p, double v) { std::memcpy(p, &v, 8); }

// The rec313 bit of each place, by axis.
int PlaceBit(int16_t axis, int place) {
  static constexpr int kAxis5[] = {3, 4, 1, 2}, kAxis3[] = {10, 9, 12, 11}, kAxis1[] = {6, 5, 8, 7};
  const int* row = axis == 3 ? kAxis3 : axis == 1 ? kAxis1 : kAxis5;
  return row[place - 1];
}

// The two word bits a plane or side grid box stands for; the first is the one loading reads.
struct GridBit { int word; uint16_t bit; };
// Writes go to both bits and reads look at the first only, so the two must be changed together.
// For axis 5 the side box stands for bit 0x1 of the word at 40 and bit 0x8 of the word at 38.
// Returns false and leaves out untouched for an axis other than 5, 3 and 1.
bool GridBits(int16_t axis, bool side, GridBit out[2]) {
  switch (axis) {
    case 5:
      out[0] = side ? GridBit{40, 0x1} : GridBit{40, 0x8};
      out[1] = side ? GridBit{38, 0x8} : GridBit{38, 0x1};
      return true;
    case 3:
      out[0] = side ? GridBit{40, 0x10} : GridBit{40, 0x8};
      out[1] = side ? GridBit{46, 0x8} : GridBit{46, 0x10};
      return true;
    case 1:
      out[0] = side ? GridBit{38, 0x10} : GridBit{38, 0x1};
      out[1] = side ? GridBit{46, 0x1} : GridBit{46, 0x10};
      return true;
    default: return false;
  }
}

// An axis without grid bits reads as not shown; the order of the && keeps the unfilled bits array
// from being used.
bool GridShown(const uint8_t* record, int16_t axis, bool side) {
  GridBit bits[2];
  return GridBits(axis, side, bits) && (pwbytes::GetU16LE(record + bits[0].word) & bits[0].bit);
}

void RegisterValueTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("値の外観");
  // The third group frame runs from y 72 to 166 and its radio buttons end at 106. The space below
  // them is left for the picture, which OnInitDialog creates at y 108 with a height of 44; an item
  // added there would lie under it.
  t.items = {
      Group(" 軸の長さ ", 6, 4, 132, 30),
      Label(kNoId, "長さ(&L):", 12, 18, 40),
      Edit(C::kIdAxisLength, 54, 16, 40),
      Spin(C::kIdAxisLengthSpin, 94, 16, kPageSpin),
      Label(C::kIdUnits, "", 108, 18, 28),
      Group(" 軸の配置 ", 6, 38, 132, 30),
      Label(kNoId, "交点の値(&V):", 12, 52, 44),
      Edit(C::kIdCrossing, 58, 50, 54),
      Spin(C::kIdCrossingSpin, 112, 50, kBuddyIntSpin),
      Group(" 適用先 ", 6, 72, 132, 94),
      Radio(C::kIdAllPlaces, "すべての目盛(&I)", 14, 84, 110, WS_GROUP),
      Radio(C::kIdOnePlace, "1か所のみ(&K)", 14, 96, 110),
      Group(" 目盛 ", 144, 4, 150, 84),
      Label(kNoId, "座標平面上", 184, 14, 40),
      Label(kNoId, "側面", 226, 14, 26),
      Label(kNoId, "外側", 256, 14, 26),
      Label(kNoId, "主目盛", 150, 28, 32),
      Check(C::kIdMajorPlane, "", 196, 27),
      Check(C::kIdMajorSide, "", 230, 27),
      Check(C::kIdMajorOutside, "", 260, 27),
      Label(kNoId, "副目盛", 150, 42, 32),
      Check(C::kIdMinorPlane, "", 196, 41),
      Check(C::kIdMinorSide, "", 230, 41),
      Check(C::kIdMinorOutside, "", 260, 41),
      Label(kNoId, "長さ(&E):", 150, 58, 30),
      Edit(C::kIdMajorLength, 180, 56, 30),
      Spin(C::kIdMajorLengthSpin, 210, 56, kPageSpin),
      Label(kNoId, "長さ(&N):", 224, 58, 30),
      Edit(C::kIdMinorLength, 254, 56, 26),
      Spin(C::kIdMinorLengthSpin, 280, 56, kPageSpin),
      Label(kNoId, "目盛の方向(&D):", 150, 74, 56),
      {DialogItemClass::ComboBox, C::kIdDirection, QString(), 208, 72, 80, 12, CBS_DROPDOWN | WS_TABSTOP},
      Group(" グリッド ", 144, 92, 150, 74),
      Label(kNoId, "座標平面上", 184, 102, 40),
      Label(kNoId, "側面", 226, 102, 26),
      Label(kNoId, "主目盛", 150, 116, 32),
      Check(C::kIdMajorGridPlane, "", 196, 115),
      Check(C::kIdMajorGridSide, "", 230, 115),
      Check(C::kIdMajorGridData, "データ上", 250, 115, 42),
      Label(kNoId, "副目盛", 150, 132, 32),
      Check(C::kIdMinorGridPlane, "", 196, 131),
      Check(C::kIdMinorGridSide, "", 230, 131),
      Check(C::kIdMinorGridData, "データ上", 250, 131, 42),
  };
  RegisterDialogTemplate(C::kValueTemplateId, std::move(t));
}

void RegisterCategoryTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("カテゴリ軸の概観");
  // This form has no crossing field and no minor tick or minor grid controls, and has the interval
  // and first item instead. Code serving both forms must therefore allow for a control that does
  // not exist.
  t.items = {
      Group(" 軸の長さ ", 6, 4, 132, 30),
      Label(kNoId, "長さ(&L):", 12, 18, 40),
      Edit(C::kIdAxisLength, 54, 16, 40),
      Spin(C::kIdAxisLengthSpin, 94, 16, kPageSpin),
      Label(C::kIdUnits, "", 108, 18, 28),
      Group(" 適用先 ", 6, 72, 132, 94),
      Radio(C::kIdAllPlaces, "すべての目盛(&T)", 14, 84, 110, WS_GROUP),
      Radio(C::kIdOnePlace, "1か所のみ(&S)", 14, 96, 110),
      Group(" 目盛 ", 144, 4, 150, 70),
      Label(kNoId, "座標平面上", 184, 14, 40),
      Label(kNoId, "側面", 226, 14, 26),
      Label(kNoId, "外側", 256, 14, 26),
      Label(kNoId, "主目盛", 150, 28, 32),
      Check(C::kIdMajorPlane, "", 196, 27),
      Check(C::kIdMajorSide, "", 230, 27),
      Check(C::kIdMajorOutside, "", 260, 27),
      Label(kNoId, "長さ :", 150, 44, 30),
      Edit(C::kIdMajorLength, 180, 42, 30),
      Spin(C::kIdMajorLengthSpin, 210, 42, kPageSpin),
      Label(kNoId, "目盛の方向(&D):", 150, 60, 56),
      {DialogItemClass::ComboBox, C::kIdDirection, QString(), 208, 58, 80, 12, CBS_DROPDOWN | WS_TABSTOP},
      Group(" グリッド ", 144, 78, 150, 36),
      Label(kNoId, "座標平面上", 184, 88, 40),
      Label(kNoId, "側面", 226, 88, 26),
      Label(kNoId, "主目盛", 150, 100, 32),
      Check(C::kIdMajorGridPlane, "", 196, 99),
      Check(C::kIdMajorGridSide, "", 230, 99),
      Group(" 目盛/グリッドの表示 ", 144, 118, 150, 48),
      Label(C::kIdAutoLabel, "自動", 268, 124, 20),
      Label(C::kIdIntervalLabel, "間隔(&E):", 150, 136, 34),
      Edit(C::kIdInterval, 186, 134, 30),
      Spin(C::kIdIntervalSpin, 216, 134, kBuddyIntSpin),
      Label(C::kIdIntervalUnit, "項目ごと", 228, 136, 36),
      Check(C::kIdAutoInterval, "", 270, 135),
      Label(C::kIdFirstLabel, "開始(&R):", 150, 152, 34),
      Edit(C::kIdFirst, 186, 150, 30),
      Spin(C::kIdFirstSpin, 216, 150, kBuddyIntSpin),
      Label(C::kIdFirstUnit, "項目め", 228, 152, 36),
  };
  RegisterDialogTemplate(C::kCategoryTemplateId, std::move(t));
}

// Runs while the arguments of the base constructor are being worked out, so both templates are
// registered before CPropertyPage is given an id, whichever form is built first. A value other
// than 1 means the category form.
UINT TemplateOf(int valueForm) {
  if (!FindDialogTemplate(C::kValueTemplateId) || !FindDialogTemplate(C::kCategoryTemplateId))
    C::RegisterTemplates();
  return valueForm == 1 ? C::kValueTemplateId : C::kCategoryTemplateId;
}

}  // namespace

void CAxisAppearance3D::RegisterTemplates() {
  RegisterValueTemplate();
  RegisterCategoryTemplate();
}

CAxisAppearance3D::CAxisAppearance3D() : CAxisAppearance3D(1) {}

CAxisAppearance3D::CAxisAppearance3D(int valueForm)
    : CPropertyPage(TemplateOf(valueForm)),
      form_(valueForm == 1 ? 1 : 0) {}

CAxisAppearance3D::~CAxisAppearance3D() = default;

// Yields null when the page stands in some other kind of sheet, which is why the callers test the
// result before using it.
CAxisDialogPropSheet* CAxisAppearance3D::Sheet() const { return dynamic_cast<CAxisDialogPropSheet*>(GetSheet()); }

BOOL CAxisAppearance3D::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Done before the early return below, so the length spins are set up even when there is no axis
  // sheet.
  pwaxis::KeepDefaultSpinRange({GetDlgItem(kIdAxisLengthSpin), GetDlgItem(kIdMajorLengthSpin), GetDlgItem(kIdMinorLengthSpin)});
  CAxisDialogPropSheet* sheet = Sheet();
  if (!sheet) return TRUE;
  m_pPrimary = sheet->GetPrimaryRequest();
  const int16_t type = pwbytes::GetI16LE(m_pPrimary->chartRec);
  // These chart types exchange the axes. The flag is a global, set again each time a page is
  // initialised under its sheet, so it describes the chart of the latest one. Axes 3 and 1 then
  // get mode 3, for which LoadValues fills neither the value-only nor the category-only controls.
  g3DAxesSwapped = type == 16 || type == 23 || type == 24 || type == 25 || type == 29;
  UINT bitmap = 0;
  switch (m_pPrimary->axis) {
    case 5: bitmap = 342, m_nMode = 1; break;
    case 3: bitmap = 343, m_nMode = g3DAxesSwapped ? 3 : 0; break;
    case 1: bitmap = 344, m_nMode = g3DAxesSwapped ? 3 : 0; break;
    default: break;
  }
  if (bitmap) m_image.LoadImages(bitmap, 50);
  const QRect at = MapDialogRect(QRect(kImageX, kImageY, kImageCx, kImageCy));
  // The right and bottom edges are built from width and height because QRect::right() and bottom()
  // lie one less than left plus width and top plus height, while a RECT's edges are exclusive.
  const RECT r{at.left(), at.top(), at.left() + at.width(), at.top() + at.height()};
  if (!m_image.GetWidget()) m_image.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, r, m_hWnd, kIdPlaceImage, GetSafeWidget());
  m_pUnits = sheet->GetUnits();
  const int16_t units = *m_pUnits;
  // Units 1 to 4 take strings 3634 to 3637; any other value falls back to 3633.
  SetDlgItemText(kIdUnits, S(units >= 1 && units <= 4 ? 3633 + units : 3633));
  if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdDirection))) {
    list->clear();
    // The order matters: OnTickDirection and LoadDirection work with the entry's index, where 0 is
    // the straight bit alone, 1 the bent bit and 2 both.
    list->addItems({S(4172), S(4174), S(4176)});
  }
  return TRUE;
}

BOOL CAxisAppearance3D::OnSetActive() {
  // Must come before LoadValues, which reads m_nPlace to find its tick records and makes a choice
  // itself when the sheet still holds 0.
  if (CAxisDialogPropSheet* sheet = Sheet()) m_nPlace = sheet->GetCurrentPlace();
  if (m_pPrimary) LoadValues(m_pPrimary, m_nMode);
  return CPropertyPage::OnSetActive();
}

BOOL CAxisAppearance3D::OnKillActive() {
  // Hands the place back to the sheet, so that the next activation resumes with it instead of
  // choosing again.
  if (CAxisDialogPropSheet* sheet = Sheet()) sheet->SetCurrentPlace(m_nPlace);
  return CPropertyPage::OnKillActive();
}

// Byte offset in rec55 of this axis's length, or -1 when there is no request or the axis is
// another one. A result of 0 or more therefore also proves that m_pPrimary is set, and the length
// handlers rely on this.
int CAxisAppearance3D::LengthOffset() const {
  switch (m_pPrimary ? m_pPrimary->axis : 0) {
    case 5: return 20;
    case 3: return 12;
    case 1: return 16;
    default: return -1;
  }
}

// One slot for each axis, loaded and stored alike whichever axes the chart exchanges.
int CAxisAppearance3D::CrossingOffset() const {
  switch (m_pPrimary ? m_pPrimary->axis : 0) {
    case 3: return 32;
    case 1: return 48;
    case 5: return 64;
    default: return -1;
  }
}

bool CAxisAppearance3D::LogAxis() const { return m_pPrimary && (U32(m_pPrimary->axisRec + kAxisFlags) & kLogScale); }

// "%.2f" of the display length; the 3D lengths are not scaled by the window's resolution.
QString CAxisAppearance3D::LengthText(int32_t pageUnits) const {
  return pwaxis::TwoDecimals(pwaxis::InternalToDisplay(m_pUnits ? *m_pUnits : 0, pageUnits, 0));
}

void CAxisAppearance3D::CheckAllPlaces(bool all) { CheckRadioButton(kIdAllPlaces, kIdOnePlace, all ? kIdAllPlaces : kIdOnePlace); }

namespace {
// Compares only the flag word and the length of the four records; differences in their other bytes
// do not count. Equal records let LoadValues start with all places selected.
bool PlacesEqual(const uint8_t (*quad)[40]) {
  for (int i = 1; i < 4; ++i)
    if (U32(quad[i] + kTickFlags) != U32(quad[0] + kTickFlags) || U32(quad[i] + kTickLength) != U32(quad[0] + kTickLength))
      return false;
  return true;
}
}  // namespace

bool CAxisAppearance3D::MajorPlacesEqual() const { return m_pPrimary && PlacesEqual(m_pPrimary->quadA); }
bool CAxisAppearance3D::MinorPlacesEqual() const { return m_pPrimary && PlacesEqual(m_pPrimary->quadB); }

template <typename F>
void CAxisAppearance3D::ForPlaceRecords(uint8_t (*quad)[40], F f) {
  // Places 1 to 4 reach a single record. Everything else, including the undecided 0, reaches all
  // four, so a caller that must not write while undecided has to test for that first, as
  // CommitTickLength does.
  if (m_nPlace >= 1 && m_nPlace <= 4) {
    f(quad[m_nPlace - 1]);
    return;
  }
  for (int i = 0; i < 4; ++i) f(quad[i]);
}

// Fills the controls from the records and settles the place if it is still 0. Mode 1 adds the
// minor ticks, the minor and data grids and the crossing; mode 0 adds the interval and the first
// item. The place has to be settled before the tick fields are read, since it decides which record
// they show.
void CAxisAppearance3D::LoadValues(ChartAttrRequest* r, int mode) {
  if (!r) return;
  const int16_t axis = r->axis;
  // 1.
  CheckDlgButton(kIdMajorGridPlane, GridShown(r->recM254, axis, false));
  CheckDlgButton(kIdMajorGridSide, GridShown(r->recM254, axis, true));
  // 2.
  if (mode == 1) {
    CheckDlgButton(kIdMajorGridData, (U32(r->recM181 + kDataGridAt) & kDataGrid) != 0);
    CheckDlgButton(kIdMinorGridPlane, GridShown(r->recM255, axis, false));
    CheckDlgButton(kIdMinorGridSide, GridShown(r->recM255, axis, true));
    CheckDlgButton(kIdMinorGridData, (U32(r->recM182 + kDataGridAt) & kDataGrid) != 0);
  }
  // 3.
  if (m_nPlace == 0) {
    // In mode 1 the minor records must agree too. Otherwise the page would open on all places
    // while the minor ticks shown belonged to the first record alone.
    const bool equal = mode == 1 ? MajorPlacesEqual() && MinorPlacesEqual() : MajorPlacesEqual();
    if (equal) {
      m_nPlace = 5;
      m_image.SetSelection(4);
    }
    CheckAllPlaces(equal);
  }
  if (m_nPlace == 0) {
    // With unequal records the first place marked in rec313 is opened, tried in the order 3, 2, 1,
    // 4. For axis 3, with only bits 9 and 10 set, place 3 fails on bit 12 and place 2 matches bit
    // 9. Place 3 is used when none is marked.
    const uint32_t marked = U32(r->rec313);
    for (int place : {3, 2, 1, 4})
      if (marked & (1u << PlaceBit(axis, place))) {
        m_nPlace = place;
        break;
      }
    if (m_nPlace == 0) m_nPlace = 3;
  }
  // 4.
  const int entry = m_nPlace >= 1 && m_nPlace <= 4 ? m_nPlace - 1 : 0;
  // Place 5 has no record of its own and shows the first one.
  const uint8_t* major = r->quadA[entry];
  const uint8_t* minor = r->quadB[entry];
  // The picture counts from 0 and the page from 1: selections 0 to 3 are places 1 to 4, and
  // selection 4 is all of them.
  m_image.SetSelection(m_nPlace - 1);
  CheckAllPlaces(m_nPlace == 5);
  Redraw();
  // 5.
  const uint32_t majorFlags = U32(major + kTickFlags);
  CheckDlgButton(kIdMajorSide, (majorFlags & kOnSide) != 0);
  CheckDlgButton(kIdMajorPlane, (majorFlags & kOnPlane) != 0);
  CheckDlgButton(kIdMajorOutside, (majorFlags & kOutside) != 0);
  SetDlgItemText(kIdMajorLength, LengthText(pwbytes::GetI32LE(major + kTickLength)));
  // 6.
  if (mode == 1) {
    SetDlgItemText(kIdMinorLength, LengthText(pwbytes::GetI32LE(minor + kTickLength)));
    const uint32_t minorFlags = U32(minor + kTickFlags);
    CheckDlgButton(kIdMinorSide, (minorFlags & kOnSide) != 0);
    CheckDlgButton(kIdMinorPlane, (minorFlags & kOnPlane) != 0);
    CheckDlgButton(kIdMinorOutside, (minorFlags & kOutside) != 0);
  }
  // 7.
  if (const int at = LengthOffset(); at >= 0)
    SetDlgItemText(kIdAxisLength, LengthText(pwbytes::GetI32LE(r->rec55 + at)));
  // 8.
  if (mode == 1 && CrossingOffset() >= 0) {
    const bool log = LogAxis();
    double a = Double(r->axisRec + kAxisEndA), b = Double(r->axisRec + kAxisEndB);
    // A log axis stores its ends as exponents: 0 and 3 become 1 and 1000 before the spin range is
    // taken from them. The ends may stand in either order, hence fmin and fmax below.
    if (log) a = std::pow(10.0, a), b = std::pow(10.0, b);
    int32_t lower = 0, upper = 0;
    pwaxis::CrossingUpDownRange(std::fmin(a, b), std::fmax(a, b), &lower, &upper);
    if (auto* spin = qobject_cast<UpDownWidget*>(GetDlgItem(kIdCrossingSpin))) {
      spin->lower = lower;
      spin->upper = upper;
    }
    const double slot = Double(r->rec55 + CrossingOffset());
    SetDlgItemText(kIdCrossing, pwaxis::Format3DNumber(log ? std::pow(10.0, slot) : slot));
  }
  // 9.
  if (mode == 0) {
    const bool automatic = U32(r->axisRec + kAxisFlags) & kAutoInterval;
    CheckDlgButton(kIdAutoInterval, automatic);
    EnableInterval(!automatic);
    // Interval and first item are stored one less than shown, so a stored 0 appears as 1.
    // CommitCategoryField takes the one off again.
    SetDlgItemText(kIdInterval, QString::number(pwbytes::GetI16LE(r->axisRec + kIntervalAt) + 1));
    SetDlgItemText(kIdFirst, QString::number(pwbytes::GetI16LE(r->axisRec + kFirstAt) + 1));
    for (int id : {kIdIntervalSpin, kIdFirstSpin})
      if (auto* spin = qobject_cast<UpDownWidget*>(GetDlgItem(id))) {
        // The spin stops at 200, but a typed number may be higher; CommitCategoryField accepts up
        // to 32767.
        spin->lower = 1;
        spin->upper = 200;
      }
  }
  // 10.
  LoadDirection();
}

void CAxisAppearance3D::LoadDirection() {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdDirection));
  if (!list || !m_pPrimary) return;
  const bool second = U32(m_pPrimary->rec55 + kRec55Flags) & kSecondDirectionPair;
  const uint32_t straight = second ? 0x400 : 0x40, bent = second ? 0x800 : 0x80;
  const int entry = m_nPlace >= 1 && m_nPlace <= 4 ? m_nPlace - 1 : 0;
  const uint32_t major = U32(m_pPrimary->quadA[entry] + kTickFlags);
  const uint32_t minor = U32(m_pPrimary->quadB[entry] + kTickFlags);
  // Outside minor ticks take their straight bit from the minor record.
  const bool first = (minor & kOutside) ? (minor & straight) != 0 : (major & straight) != 0;
  const bool both = first && (major & bent);
  // With the first pair of bits and the ticks not outside, flags 0x40 give entry 0, 0xC0 entry 2
  // and 0x80 entry 1. Flags with neither bit also give entry 1.
  list->setCurrentIndex(both ? 2 : first ? 0 : 1);
}

void CAxisAppearance3D::Redraw() {
  // repaint() draws at once, whereas update() would wait for the event loop.
  if (QWidget* w = m_image.GetWidget()) w->repaint();
}

// Changes no record by itself: the four places keep their own settings until the next tick edit,
// which ForPlaceRecords then carries to all of them.
void CAxisAppearance3D::OnAllPlaces() {
  m_image.SetSelection(4);
  m_nPlace = 5;
  Redraw();
}

// The picture shown is place 1's, so place 1 is the one edited from here on: edits meant for one
// edge would otherwise still reach all four.
void CAxisAppearance3D::OnOnePlace() {
  m_image.EnableWindow(TRUE);
  m_image.SetSelection(0);
  // Reloading is needed only if another place was being edited; the fields would otherwise still
  // show that place's ticks while edits went to place 1.
  const bool changed = m_nPlace != 1;
  m_nPlace = 1;
  Redraw();
  if (changed && m_pPrimary) LoadValues(m_pPrimary, m_nMode);
}

LRESULT CAxisAppearance3D::OnPlacePicked() {
  const int picked = m_image.GetSelection();
  // A selection outside 0 to 4 leaves the current place as it is.
  if (picked >= 0 && picked <= 4) m_nPlace = picked + 1;
  CheckAllPlaces(m_nPlace == 5);
  LoadValues(m_pPrimary, m_nMode);
  SetModified(TRUE);
  return 0;
}

void CAxisAppearance3D::OnTickBox(int id) {
  if (!m_pPrimary) return;
  const bool major = id == kIdMajorPlane || id == kIdMajorSide || id == kIdMajorOutside;
  const uint32_t bit = (id == kIdMajorPlane || id == kIdMinorPlane) ? kOnPlane
                       : (id == kIdMajorSide || id == kIdMinorSide) ? kOnSide : kOutside;
  const bool on = IsDlgButtonChecked(id);
  // Only the bit of the clicked box changes in each record reached. With all places selected,
  // places whose other flags differ keep those differences.
  ForPlaceRecords(major ? m_pPrimary->quadA : m_pPrimary->quadB, [&](uint8_t* record) {
    const uint32_t flags = U32(record + kTickFlags);
    PutU32(record + kTickFlags, on ? flags | bit : flags & ~bit);
  });
  SetModified(TRUE);
}

void CAxisAppearance3D::OnGridBox(int id) {
  if (!m_pPrimary) return;
  const bool major = id == kIdMajorGridPlane || id == kIdMajorGridSide;
  const bool side = id == kIdMajorGridSide || id == kIdMinorGridSide;
  uint8_t* record = major ? m_pPrimary->recM254 : m_pPrimary->recM255;
  const bool on = IsDlgButtonChecked(id);
  GridBit bits[2];
  // Sets or clears both bits together. Checking the side box of axis 1 sets 0x10 in the word at 38
  // and 0x1 in the word at 46; the other bits of these words are kept.
  if (GridBits(m_pPrimary->axis, side, bits))
    for (const GridBit& b : bits) {
      const uint16_t word = pwbytes::GetU16LE(record + b.word);
      pwbytes::PutU16LE(record + b.word, on ? uint16_t(word | b.bit) : uint16_t(word & ~b.bit));
    }
  SetModified(TRUE);
}

void CAxisAppearance3D::OnDataGrid(int id) {
  if (!m_pPrimary) return;
  uint8_t* record = id == kIdMajorGridData ? m_pPrimary->recM181 : m_pPrimary->recM182;
  const uint32_t flags = U32(record + kDataGridAt);
  PutU32(record + kDataGridAt, IsDlgButtonChecked(id) ? flags | kDataGrid : flags & ~kDataGrid);
  SetModified(TRUE);
}

void CAxisAppearance3D::OnTickDirection() {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdDirection));
  if (!list || !m_pPrimary) return;
  const bool second = U32(m_pPrimary->rec55 + kRec55Flags) & kSecondDirectionPair;
  const uint32_t straight = second ? 0x400 : 0x40, bent = second ? 0x800 : 0x80;
  uint32_t set = 0;
  switch (list->currentIndex()) {
    case 0: set = straight; break;
    case 1: set = bent; break;
    case 2: set = straight | bent; break;
    default: break;
  }
  ForPlaceRecords(m_pPrimary->quadA, [&](uint8_t* record) {
    // Both direction bits are cleared before the chosen ones are set, and the other flags stay.
    // Choosing entry 2 with the second pair turns 0x431 into 0xC31: 0x400 is cleared and set
    // again, 0x800 is added and 0x31 remains.
    PutU32(record + kTickFlags, (U32(record + kTickFlags) & ~(straight | bent)) | set);
  });
  SetModified(TRUE);
}

void CAxisAppearance3D::EnableInterval(bool enable) {
  // The first-item controls are left out on purpose of this list: they stay usable while the
  // interval is automatic.
  for (int id : {kIdIntervalUnit, kIdIntervalLabel, kIdIntervalSpin, kIdInterval}) EnableDlgItem(id, enable);
}

void CAxisAppearance3D::OnAutoInterval() {
  if (!m_pPrimary) return;
  const bool automatic = IsDlgButtonChecked(kIdAutoInterval);
  const uint32_t flags = U32(m_pPrimary->axisRec + kAxisFlags);
  // The interval stored in the record is not touched, so switching the automatic off brings back
  // the number still in the field.
  PutU32(m_pPrimary->axisRec + kAxisFlags, automatic ? flags | kAutoInterval : flags & ~kAutoInterval);
  EnableInterval(!automatic);
  SetModified(TRUE);
}

void CAxisAppearance3D::OnChangeAxisLength() {
  const int at = LengthOffset();
  // The focus flag separates typing from text the page writes itself: filling the field in
  // LoadValues must not mark the page as modified.
  if (!m_bLengthFocus || at < 0 || !m_pUnits) return;
  const double typed = pwaxis::ParseFieldNumber(GetDlgItemText(kIdAxisLength));
  const int32_t length = pwaxis::SaturatingLength(pwaxis::DisplayToInternal(*m_pUnits, typed, 0));
  // Compared in internal units, so retyping the same length in another form, such as 5.0 for 5,
  // does not count as a change. Storing is left to the loss of focus, so half-typed numbers never
  // reach the record.
  if (length != pwbytes::GetI32LE(m_pPrimary->rec55 + at)) SetModified(TRUE);
}

void CAxisAppearance3D::OnKillFocusAxisLength() {
  const int at = LengthOffset();
  if (at < 0 || !m_pUnits) return;
  const double typed = pwaxis::ParseFieldNumber(GetDlgItemText(kIdAxisLength));
  PutI32(m_pPrimary->rec55 + at, pwaxis::SaturatingLength(pwaxis::DisplayToInternal(*m_pUnits, typed, 0)));
  // Written after the record and with the focus flag still set: a change notice raised by this
  // text finds the stored length equal to the typed one and marks nothing.
  SetDlgItemText(kIdAxisLength, pwaxis::Format3DNumber(typed));
  m_bLengthFocus = false;
}

void CAxisAppearance3D::OnChangeCrossing() {
  if (m_bCrossingFocus) SetModified(TRUE);
}

// A log axis keeps the crossing as a power, as it keeps its ends: the field shows ten to it and a
// typed value goes back as its logarithm; a value that has none leaves the slot as it was.
void CAxisAppearance3D::OnKillFocusCrossing() {
  const int at = CrossingOffset();
  // Mode 1 is also the only mode in which LoadValues fills this field. As with the lengths, an
  // offset of 0 or more guarantees the request.
  if (m_nMode != 1 || at < 0) return;
  const double typed = pwaxis::ParseFieldNumber(GetDlgItemText(kIdCrossing));
  double shown = typed;
  if (LogAxis()) {
    // A slot of 2 shows as 100. Typing 1000 stores 3; typing 0 or -5 stores nothing, and the field
    // returns to 100 because the text is rebuilt from the slot.
    if (typed > 0) PutDouble(m_pPrimary->rec55 + at, std::log10(typed));
    shown = std::pow(10.0, Double(m_pPrimary->rec55 + at));
  } else {
    PutDouble(m_pPrimary->rec55 + at, typed);
  }
  SetDlgItemText(kIdCrossing, pwaxis::Format3DNumber(shown));
  m_bCrossingFocus = false;
}

// Shared by the major and minor lengths, the caller passing the matching four records. The control
// is tested because the category form has no minor length field.
void CAxisAppearance3D::CommitTickLength(int field, uint8_t (*quad)[40]) {
  if (!m_pPrimary || !m_pUnits || !GetDlgItem(field)) return;
  const double typed = pwaxis::ParseFieldNumber(GetDlgItemText(field));
  const int32_t length = pwaxis::SaturatingLength(pwaxis::DisplayToInternal(*m_pUnits, typed, 0));
  // Without this test an undecided place 0 would count as all four in ForPlaceRecords and
  // overwrite every record.
  if (m_nPlace >= 1 && m_nPlace <= 5)
    ForPlaceRecords(quad, [&](uint8_t* record) { PutI32(record + kTickLength, length); });
  SetDlgItemText(field, pwaxis::Format3DNumber(typed));
}

void CAxisAppearance3D::OnKillFocusMajorLength() {
  if (m_pPrimary) CommitTickLength(kIdMajorLength, m_pPrimary->quadA);
}
void CAxisAppearance3D::OnKillFocusMinorLength() {
  if (m_pPrimary) CommitTickLength(kIdMinorLength, m_pPrimary->quadB);
}

void CAxisAppearance3D::CommitCategoryField(int field, int offset) {
  if (!m_pPrimary || !GetDlgItem(field)) return;
  double typed = std::trunc(pwaxis::ParseFieldNumber(GetDlgItemText(field)));
  // The number is limited while still a double, as converting one beyond the range of int would be
  // undefined. 7.9 is cut to 7 and stored as 6; 0 becomes 1 and is stored as 0; the largest stored
  // value, 32766, still fits the signed 16-bit slot.
  if (typed < 1) typed = 1;
  if (typed > 32767) typed = 32767;
  const int value = int(typed);
  // Leaving the field unchanged must not mark the page as modified, so an equal value ends here.
  if (value == pwbytes::GetI16LE(m_pPrimary->axisRec + offset) + 1) return;
  pwbytes::PutU16LE(m_pPrimary->axisRec + offset, uint16_t(value - 1));
  SetModified(TRUE);
}

void CAxisAppearance3D::OnKillFocusInterval() { CommitCategoryField(kIdInterval, kIntervalAt); }
void CAxisAppearance3D::OnKillFocusFirstItem() { CommitCategoryField(kIdFirst, kFirstAt); }

// Steps the number in the field, not the record. Only the sign of delta counts; how far one step
// goes is decided by StepAxisLength from the unit and the current number.
void CAxisAppearance3D::OnSpinLength(int field, int delta) {
  SetModified(TRUE);
  if (!m_pUnits) return;
  const double typed = pwaxis::ParseFieldNumber(GetDlgItemText(field));
  // The 3D lengths share the axis length's steps and limits, 100 inches at most in any unit.
  SetDlgItemText(field, pwaxis::Format3DNumber(pwaxis::StepAxisLength(*m_pUnits, typed, delta < 0)));
}

// Notification codes a case does not handle break out of the switch and reach the base class at
// the end, so they are not lost.
BOOL CAxisAppearance3D::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kIdAllPlaces:
      if (code != BN_CLICKED) break;
      OnAllPlaces();
      return TRUE;
    case kIdOnePlace:
      if (code != BN_CLICKED) break;
      OnOnePlace();
      return TRUE;
    case kIdMajorPlane: case kIdMajorSide: case kIdMajorOutside:
    case kIdMinorPlane: case kIdMinorSide: case kIdMinorOutside:
      if (code != BN_CLICKED) break;
      OnTickBox(id);
      return TRUE;
    case kIdMajorGridPlane: case kIdMajorGridSide: case kIdMinorGridPlane: case kIdMinorGridSide:
      if (code != BN_CLICKED) break;
      OnGridBox(id);
      return TRUE;
    case kIdMajorGridData: case kIdMinorGridData:
      if (code != BN_CLICKED) break;
      OnDataGrid(id);
      return TRUE;
    case kIdAutoInterval:
      if (code != BN_CLICKED) break;
      OnAutoInterval();
      return TRUE;
    case kIdDirection:
      // Only a choice counts; typing into the list's field changes nothing.
      if (code == CBN_SELCHANGE) OnTickDirection();
      return TRUE;
    case kIdAxisLength:
      if (code == EN_SETFOCUS) OnSetFocusAxisLength();
      else if (code == EN_CHANGE) OnChangeAxisLength();
      else if (code == EN_KILLFOCUS) OnKillFocusAxisLength();
      else break;
      return TRUE;
    case kIdCrossing:
      if (code == EN_SETFOCUS) OnSetFocusCrossing();
      else if (code == EN_CHANGE) OnChangeCrossing();
      else if (code == EN_KILLFOCUS) OnKillFocusCrossing();
      else break;
      return TRUE;
    case kIdMajorLength: case kIdMinorLength: case kIdInterval: case kIdFirst:
      // These four fields are read only when they lose the focus. Changes while typing are
      // answered here without any action, and other codes go to the base class.
      if (code != EN_KILLFOCUS) return code == EN_CHANGE ? TRUE : CPropertyPage::OnCommand(wParam, lParam);
      if (id == kIdMajorLength) OnKillFocusMajorLength();
      else if (id == kIdMinorLength) OnKillFocusMinorLength();
      else if (id == kIdInterval) OnKillFocusInterval();
      else OnKillFocusFirstItem();
      return TRUE;
    default: break;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CAxisAppearance3D::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // Every notification starts with an NMHDR, so reading the code through NMUPDOWN is valid for any
  // sender. The fields behind it, such as iDelta, may be read only after this test has passed.
  if (!n || n->hdr.code != UDN_DELTAPOS) return CPropertyPage::OnNotify(wParam, lParam, result);
  switch (int(wParam)) {
    case kIdAxisLengthSpin: OnSpinLength(kIdAxisLength, n->iDelta); break;
    case kIdMajorLengthSpin: OnSpinLength(kIdMajorLength, n->iDelta); break;
    case kIdMinorLengthSpin: OnSpinLength(kIdMinorLength, n->iDelta); break;
    // The spin writes its number into the field itself, so the page only has to note the change.
    // The interval and first-item spins below work the same way and need nothing here. A result of
    // 0 lets the step go ahead.
    case kIdCrossingSpin: SetModified(TRUE); break;
    case kIdIntervalSpin: case kIdFirstSpin: break;
    default: return CPropertyPage::OnNotify(wParam, lParam, result);
  }
  *result = 0;
  return TRUE;
}

LRESULT CAxisAppearance3D::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // lParam carries the id of the sending picture; the same message with another id is left to the
  // base class.
  if (message == kMsgPlacePicked && UINT(lParam) == UINT(kIdPlaceImage)) return OnPlacePicked();
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL CAxisAppearance3D::OnApply() {
  if (CAxisDialogPropSheet* sheet = Sheet(); sheet && m_pPrimary) {
    int32_t* dirty = nullptr;
    sheet->GetSharedDirtyFlags(m_pPrimary->axis, &dirty);
    // Five bits are raised for every axis and two more depend on it: axis 5 gives 0x49f, axis 3
    // gives 0x13f and axis 1 gives 0x25f. They are combined with the flags already there, because
    // those are shared and may hold bits set elsewhere.
    int32_t groups = 0x1f;
    switch (m_pPrimary->axis) {
      case 5: groups |= 0x480; break;
      case 3: groups |= 0x120; break;
      case 1: groups |= 0x240; break;
      default: break;
    }
    *dirty |= groups;
  }
  return CPropertyPage::OnApply();
}

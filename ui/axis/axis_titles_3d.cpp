/*
 * Edits the title and tick-label settings of one chart axis, which the request holds as four title
 * blocks and four label blocks, one of each per place in the chart. OnInitDialog takes the request
 * from the sheet, OnSetActive takes the current place, and Load fills the controls from that
 * place's blocks. Places run from 1 to 4, 5 means all four together, and 0 means none is chosen
 * yet, which Load settles. The title and label handlers change a working copy and write it back to
 * the chosen places, while the interval goes straight into the axis record. Text in an edit field
 * is stored when the field loses focus, and OnApply raises the sheet's dirty flags.
 */
#include "ui/axis/axis_titles_3d.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <QComboBox>
#include <QLineEdit>

#include "grid/grid_ctl.h"
#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"

IMPLEMENT_DYNAMIC(CAxisTitlesLabels3D, CAxisPage)

namespace {

using C = CAxisTitlesLabels3D;

// A string missing from the table becomes an empty QString, so callers need no check of their own.
QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

constexpr int kStrBadInterval = 3507;
// A text field is 64 units of 16 bits: one for the character count and up to 63 for the
// characters. At 128 bytes it fits a title block but not a 52-byte label block.
constexpr int kTitleSize = 180, kLabelSize = 52, kTextUnits = 64, kMostChars = 63;
// Bits of the flag word that title and label blocks both keep at kAtFlags. kStraight and kBent
// exclude each other, and with neither set the angle at kAtStand counts.
constexpr uint32_t kShown = 0x1, kStraight = 0x10, kBent = 0x20;
constexpr uint32_t kModeA = 0x40;  // record 55's flags at 8
// Byte offsets in the axis record: the two ends are 64-bit floating-point numbers, the interval a
// signed 16-bit integer.
constexpr int kAxisMaximum = 40, kAxisMinimum = 56, kAxisInterval = 146;
// Byte offsets in the request's axisDocBlock, which holds the title's cell link. There is one link
// for the axis, not one for each place.
constexpr int kLinkKind = 8, kLinkRow = 12, kLinkColumn = 16, kLinkText = 28;
// The order must match entries 2 to 5 of the stand lists filled in OnInitDialog, since Load and
// OnStand convert between the two by adding or subtracting 2.
constexpr int16_t kStands[] = {0, 90, 180, 270};
// Image positions in dialog units.
constexpr int kImageX = 14, kImageY = 44, kImageCx = 40, kImageCy = 30;

// The rec313 bit of each place, by axis.
int PlaceBit(int16_t axis, int place) {
  static constexpr int kAxis5[] = {3, 4, 1, 2}, kAxis3[] = {10, 9, 12, 11}, kAxis1[] = {6, 5, 8, 7};
  // An axis other than 3 and 1 uses the row of axis 5.
  const int* row = axis == 3 ? kAxis3 : axis == 1 ? kAxis1 : kAxis5;
  // The place must be 1 to 4; 0 and 5 have no bit. Axis 3 with place 3 reads kAxis3[2] and gives
  // bit 12.
  return row[place - 1];
}

uint32_t U32(const uint8_t* p) { return pwbytes::GetU32LE(p); }

// The interval's upper bound: the whole part of the axis's greater end.
double RangeTop(const uint8_t* axisRec) {
  // Taking the greater end keeps the bound right when the axis record holds its ends in reverse.
  // Ends of 0 and 12.7 give 12. The result can be non-finite, so callers test it before converting
  // to int.
  return std::trunc(std::max(pwbytes::GetF64LE(axisRec + kAxisMaximum), pwbytes::GetF64LE(axisRec + kAxisMinimum)));
}

// Decodes the counted text of a title block. The stored count is held to 63, so a damaged count
// cannot carry the loop past the text field.
QString TextOf(const uint8_t* block) {
  const int n = std::clamp<int>(pwbytes::GetU16LE(block + C::kAtText), 0, kMostChars);
  QString s;
  for (int i = 0; i < n; ++i) s.append(QChar(pwbytes::GetU16LE(block + C::kAtText + 2 * (i + 1))));
  return s;
}
// Writes the form TextOf reads, cutting the text at 63 characters. Clearing all 128 bytes first
// leaves no remains of a longer earlier text behind the new one.
void PutText(uint8_t* at, const QString& text) {
  const int n = std::min<int>(int(text.size()), kMostChars);
  std::memset(at, 0, 2 * kTextUnits);
  pwbytes::PutU16LE(at, uint16_t(n));
  for (int i = 0; i < n; ++i) pwbytes::PutU16LE(at + 2 * (i + 1), text[i].unicode());
}

// _wtoi: leading blanks, a sign and digits; held within 32 bits.
int ReadWhole(const QString& text) {
  // Reading stops at the first character that is not a digit, so "12abc" gives 12, while an empty
  // field or "abc" gives 0, which CommitInterval refuses.
  const QString t = text.trimmed();
  int i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  long long v = 0;
  // The cap at 2^40 keeps a long run of digits from overflowing the 64-bit sum, yet lies far
  // enough beyond the int range for the final clamp to saturate.
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) v = std::min<long long>(v * 10 + (t[i].unicode() - u'0'), 1LL << 40);
  return int(std::clamp<long long>(negative ? -v : v, INT_MIN, INT_MAX));
}

// A typed rotation, its fraction dropped, held within the 16-bit field.
int16_t SaturatingTurn(double v) {
  // NaN has to go first: clamp would let it through, and converting it to an integer is undefined.
  // Otherwise 45.9 gives 45, -45.9 gives -45 and 40000 gives 32767.
  if (std::isnan(v)) return 0;
  return int16_t(std::clamp(std::trunc(v), double(INT16_MIN), double(INT16_MAX)));
}

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, 0};
}
DialogItem Box(const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, -1, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
DialogItem Edit(int id, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP | extra};
}
DialogItem Spin(int id, int x, int y, DWORD extra) {
  return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, UDS_ALIGNRIGHT | UDS_ARROWKEYS | extra};
}
DialogItem List(int id, int x, int y, int cx) {
  return {DialogItemClass::ComboBox, id, QString(), x, y, cx, 12, CBS_DROPDOWNLIST | WS_TABSTOP};
}

}  // namespace

// Builds the page's layout in dialog units. The turn spins carry UDS_SETBUDDYINT and write their
// edit fields themselves; the interval spin does not, and its steps go through OnIntervalSpin. The
// cell field is disabled because it only displays the link.
void CAxisTitlesLabels3D::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 310;
  t.cy = 170;
  t.caption = T("表題とラベル");
  t.items = {
      Box(" 適用先 ", 6, 4, 92, 78),
      {DialogItemClass::Button, C::kIdAllPlaces, T("すべての目盛(&I)"), 12, 16, 80, 10,
       BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
      {DialogItemClass::Button, C::kIdOnePlace, T("1か所のみ(&K)"), 12, 28, 80, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
      Box("", 102, 4, 100, 92),
      Check(C::kIdShowTitle, "表題の表示(&S)", 108, 4, 80),
      Check(C::kIdTitleAuto, "自動回転(&R)", 108, 18, 80),
      Label(C::kIdTitleTurnLabel, "回転(&O):", 108, 34, 40),
      Edit(C::kIdTitleTurn, 150, 32, 30),
      Spin(C::kIdTitleTurnSpin, 180, 32, UDS_SETBUDDYINT),
      Label(C::kIdTitleStandLabel, "軸に対する角度(&X)", 108, 50, 90),
      List(C::kIdTitleStand, 108, 62, 88),
      Box("", 206, 4, 98, 120),
      Check(C::kIdShowLabels, "ラベルの表示(&L)", 212, 4, 80),
      Check(C::kIdLabelAuto, "自動回転(&U)", 212, 18, 80),
      Label(C::kIdLabelTurnLabel, "回転(&N):", 212, 34, 40),
      Edit(C::kIdLabelTurn, 254, 32, 30),
      Spin(C::kIdLabelTurnSpin, 284, 32, UDS_SETBUDDYINT),
      Label(C::kIdLabelStandLabel, "軸に対する角度(&W)", 212, 50, 90),
      List(C::kIdLabelStand, 212, 62, 88),
      Label(C::kIdIntervalLabel, "表示間隔(&E)", 212, 84, 80),
      Edit(C::kIdInterval, 212, 96, 30),
      Spin(C::kIdIntervalSpin, 242, 96, 0),
      Label(C::kIdIntervalNoun, "ラベルごと", 256, 98, 44),
      Label(-1, "軸の表題(&T):", 6, 104, 50),
      Edit(C::kIdTitle, 58, 102, 144),
      Label(-1, "セル(&C):", 6, 122, 50),
      Edit(C::kIdCell, 58, 120, 60, WS_DISABLED),
      Label(-1, "ヒント : 軸の表題を編集すると、データセルとのリンクが解除されます。", 6, 142, 298, 16),
  };
  RegisterDialogTemplate(C::kTemplateId, std::move(t));
}

namespace {
// Runs while the base constructor's argument is being evaluated, so the template is registered
// before CAxisPage receives its id. Later pages find it and skip the registration.
UINT Template() {
  if (!FindDialogTemplate(C::kTemplateId)) C::RegisterTemplate();
  return C::kTemplateId;
}
}  // namespace

CAxisTitlesLabels3D::CAxisTitlesLabels3D() : CAxisPage(Template()) {}

// Reads the bit afresh on each call, and gives false while there is no request. When it is set,
// Load hides the stand lists.
bool CAxisTitlesLabels3D::ModeA() const { return m_pMain && (U32(m_pMain->rec55 + 8) & kModeA); }

// Decides both whether OnInitDialog leaves the interval controls visible and whether
// CommitInterval accepts a value. The chart type is the first 16-bit field of the chart record.
bool CAxisTitlesLabels3D::HasInterval() const {
  if (!m_pMain || m_pMain->axis == 5) return false;
  const int16_t type = pwbytes::GetI16LE(m_pMain->chartRec);
  return !(type == 16 || type == 23 || type == 24 || type == 25 || type == 29);
}

BOOL CAxisTitlesLabels3D::OnInitDialog() {
  CAxisPage::OnInitDialog();
  // 1.
  CAxisDialogPropSheet* sheet = AxisSheet();
  if (!sheet) return TRUE;
  m_pMain = sheet->GetPrimaryRequest();
  m_pTwin = sheet->GetSecondaryRequest();
  // 2.
  const int16_t axis = m_pMain->axis;
  const UINT bitmap = axis == 5 ? 342 : axis == 3 ? 343 : axis == 1 ? 344 : 0;
  if (bitmap) m_image.LoadImages(bitmap, 50);
  // Creates the picture only once, so a repeated initialisation keeps the existing widget.
  if (!m_image.GetWidget()) {
    const QRect at = MapDialogRect(QRect(kImageX, kImageY, kImageCx, kImageCy));
    // QRect::right() is left + width - 1, whereas a RECT's right edge lies just outside the area,
    // so both far edges are computed from the size.
    const RECT r{at.left(), at.top(), at.left() + at.width(), at.top() + at.height()};
    m_image.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, r, m_hWnd, kIdPlaceImage, GetSafeWidget());
  }
  if (!HasInterval())
    for (int id : {kIdIntervalLabel, kIdIntervalNoun, kIdInterval, kIdIntervalSpin})
      if (QWidget* w = GetDlgItem(id)) w->hide();
  // 3.
  for (int id : {kIdTitleStand, kIdLabelStand})
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(id)); list && list->count() == 0)
      list->addItems({S(4178), S(4182), QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"),
                      QStringLiteral("270")});
  // 4.
  SetSpinRange32(kIdTitleTurnSpin, 0, 360);
  // The range limits the arrows only. A typed turn passes through CommitTurn, which holds it to 16
  // bits.
  SetSpinRange32(kIdLabelTurnSpin, 0, 360);
  for (auto [spin, edit] : {std::pair{kIdTitleTurnSpin, kIdTitleTurn}, std::pair{kIdLabelTurnSpin, kIdLabelTurn}}) {
    CSpinButtonCtrl s;
    s.Attach(this, spin);
    if (s.IsAttached()) s.SetBuddy(edit);
  }
  return TRUE;
}

BOOL CAxisTitlesLabels3D::OnSetActive() {
  // The sheet carries the chosen place from page to page. It must be fetched before Load, which
  // picks the blocks to show by it, and OnKillActive hands it back.
  if (CAxisDialogPropSheet* sheet = AxisSheet()) m_nPlace = sheet->GetCurrentPlace();
  Load();
  return CAxisPage::OnSetActive();
}

BOOL CAxisTitlesLabels3D::OnKillActive() {
  if (CAxisDialogPropSheet* sheet = AxisSheet()) sheet->SetCurrentPlace(m_nPlace);
  return CAxisPage::OnKillActive();
}

// ---- Loading ----

void CAxisTitlesLabels3D::Load() {
  ChartAttrRequest* r = m_pMain;
  if (!r) return;
  // 1.
  if (m_nPlace == 0) {
    // Only the flag words are compared. Places whose flags agree count as equal even if their
    // texts or turns differ.
    bool equal = true;
    for (int i = 1; i < 4; ++i)
      equal = equal && U32(r->quadC[i] + kAtFlags) == U32(r->quadC[0] + kAtFlags) &&
              U32(r->quadD[i] + kAtFlags) == U32(r->quadD[0] + kAtFlags);
    if (equal) {
      m_nPlace = 5;
    } else {
      // The first marked place in the order 3, 2, 1, 4 wins. On axis 3 with bits 9 and 10 set,
      // place 3 (bit 12) is passed over and place 2 (bit 9) is taken. With no mark the choice
      // falls to 3.
      const uint32_t marked = U32(r->rec313);
      for (int place : {3, 2, 1, 4})
        if (marked & (1u << PlaceBit(r->axis, place))) {
          m_nPlace = place;
          break;
        }
      if (m_nPlace == 0) m_nPlace = 3;
    }
  }
  CheckRadioButton(kIdAllPlaces, kIdOnePlace, m_nPlace == 5 ? kIdAllPlaces : kIdOnePlace);
  // The picture counts from 0: selections 0 to 3 are the single places and 4 is all of them.
  m_image.SetSelection(m_nPlace - 1);
  if (QWidget* w = m_image.GetWidget()) w->update();
  // With all places chosen, the first block stands for the four, matching what ReadCopy hands to
  // the handlers.
  const int entry = m_nPlace >= 1 && m_nPlace <= 4 ? m_nPlace - 1 : 0;
  const uint8_t* title = r->quadC[entry];
  const uint8_t* label = r->quadD[entry];
  // 2.
  const bool modeA = ModeA();
  for (int id : {kIdTitleStandLabel, kIdTitleStand, kIdLabelStandLabel, kIdLabelStand})
    if (QWidget* w = GetDlgItem(id)) w->setVisible(!modeA);
  if (!modeA)
    for (auto [id, block] : {std::pair{kIdTitleStand, title}, std::pair{kIdLabelStand, label}}) {
      auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
      if (!list) continue;
      const uint32_t flags = U32(block + kAtFlags);
      const int16_t stand = pwbytes::GetI16LE(block + kAtStand);
      // The two flags take precedence over the stored angle, which may still hold an earlier value
      // while one of them is set.
      if (flags & kStraight) list->setCurrentIndex(0);
      else if (flags & kBent) list->setCurrentIndex(1);
      else
        for (int i = 0; i < 4; ++i)
          if (stand == kStands[i]) list->setCurrentIndex(2 + i);
    }
  // 3.
  CheckDlgButton(kIdTitleAuto, (U32(title + kAtFlags) & AutoBit()) ? TRUE : FALSE);
  CheckDlgButton(kIdLabelAuto, (U32(label + kAtFlags) & AutoBit()) ? TRUE : FALSE);
  // 4.
  SetDlgItemText(kIdTitleTurn, QString::number(pwbytes::GetI16LE(title + TurnAt())));
  SetDlgItemText(kIdLabelTurn, QString::number(pwbytes::GetI16LE(label + TurnAt())));
  // 5.
  CheckDlgButton(kIdShowTitle, (U32(title + kAtFlags) & kShown) ? TRUE : FALSE);
  CheckDlgButton(kIdShowLabels, (U32(label + kAtFlags) & kShown) ? TRUE : FALSE);
  // EnableGroup reads the check boxes rather than the blocks, so this has to follow the steps that
  // set them.
  EnableGroup(true);
  EnableGroup(false);
  // 6.
  SetDlgItemText(kIdTitle, TextOf(title));
  // 7.
  const int16_t link = pwbytes::GetI16LE(r->axisDocBlock + kLinkKind);
  // A kind of zero or less means no linked cell, and the cell field is then emptied.
  if (link > 0) {
    char16_t reference[kTextUnits] = {};
    PWGridCtl::FormatCellReference(int(pwbytes::GetI32LE(r->axisDocBlock + kLinkColumn)),
                                   pwbytes::GetI32LE(r->axisDocBlock + kLinkRow), reference, kTextUnits);
    SetDlgItemText(kIdCell, QString::fromUtf16(reference));
  } else {
    SetDlgItemText(kIdCell, QString());
  }
  // 8.
  if (r->axis != 5) {
    const double bound = RangeTop(r->axisRec);
    // The spin needs a range of at least 1 to 1, so a top below 1 or a non-finite one becomes 1.
    // An axis ending at 12.7 gives 1 to 12.
    SetSpinRange32(kIdIntervalSpin, 1, std::isfinite(bound) ? int(std::clamp(bound, 1.0, double(INT_MAX))) : 1);
    SetDlgItemText(kIdInterval, QString::number(pwbytes::GetI16LE(r->axisRec + kAxisInterval)));
  }
}

// The turn controls need the part to be shown and its automatic turn to be off; the stand list and
// the automatic box need only the first. The interval belongs to the labels and follows their box.
void CAxisTitlesLabels3D::EnableGroup(bool title) {
  const bool shown = IsDlgButtonChecked(title ? kIdShowTitle : kIdShowLabels);
  const bool automatic = IsDlgButtonChecked(title ? kIdTitleAuto : kIdLabelAuto);
  const int group[] = {title ? kIdTitleAuto : kIdLabelAuto, title ? kIdTitleStandLabel : kIdLabelStandLabel,
                       title ? kIdTitleStand : kIdLabelStand};
  for (int id : group) EnableDlgItem(id, shown);
  for (int id : {title ? kIdTitleTurnLabel : kIdLabelTurnLabel, title ? kIdTitleTurn : kIdLabelTurn,
                 title ? kIdTitleTurnSpin : kIdLabelTurnSpin})
    EnableDlgItem(id, shown && !automatic);
  if (!title)
    for (int id : {kIdIntervalLabel, kIdInterval, kIdIntervalSpin, kIdIntervalNoun}) EnableDlgItem(id, shown);
}

// ---- Working copies ----

void CAxisTitlesLabels3D::ReadCopy(bool title, uint8_t* copy) const {
  const int size = title ? kTitleSize : kLabelSize;
  // Clearing first gives the caller a defined, all-zero block when there is no request or the
  // place is out of range. WriteCopy refuses the same cases, so such a block never reaches the
  // request.
  std::memset(copy, 0, size_t(size));
  if (!m_pMain || m_nPlace < 1 || m_nPlace > 5) return;
  const int entry = m_nPlace == 5 ? 0 : m_nPlace - 1;
  std::memcpy(copy, title ? m_pMain->quadC[entry] : m_pMain->quadD[entry], size_t(size));
}

// Stores the whole block, not just the changed field. With place 5, one edit therefore gives all
// four places every setting of the first block; with place 2, only entry 1 is written.
void CAxisTitlesLabels3D::WriteCopy(bool title, const uint8_t* copy) {
  if (!m_pMain || m_nPlace < 1 || m_nPlace > 5) return;
  const int size = title ? kTitleSize : kLabelSize;
  for (int i = 0; i < 4; ++i)
    if (m_nPlace == 5 || m_nPlace == i + 1)
      std::memcpy(title ? m_pMain->quadC[i] : m_pMain->quadD[i], copy, size_t(size));
}

// ---- Handlers ----

void CAxisTitlesLabels3D::OnShow(bool title) {
  uint8_t copy[kTitleSize];
  ReadCopy(title, copy);
  const uint32_t flags = U32(copy + kAtFlags);
  pwbytes::PutU32LE(copy + kAtFlags, IsDlgButtonChecked(title ? kIdShowTitle : kIdShowLabels) ? flags | kShown : flags & ~kShown);
  WriteCopy(title, copy);
  // Must follow the click, since it takes the new state from the check box.
  EnableGroup(title);
  SetModified(TRUE);
}

void CAxisTitlesLabels3D::OnAuto(bool title) {
  uint8_t copy[kTitleSize];
  ReadCopy(title, copy);
  const uint32_t flags = U32(copy + kAtFlags);
  pwbytes::PutU32LE(copy + kAtFlags, IsDlgButtonChecked(title ? kIdTitleAuto : kIdLabelAuto) ? flags | AutoBit() : flags & ~AutoBit());
  WriteCopy(title, copy);
  EnableGroup(title);
  SetModified(TRUE);
}

void CAxisTitlesLabels3D::OnStand(bool title) {
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(title ? kIdTitleStand : kIdLabelStand));
  if (!list) return;
  uint8_t copy[kTitleSize];
  ReadCopy(title, copy);
  uint32_t flags = U32(copy + kAtFlags);
  const int index = list->currentIndex();
  // Entries 0 and 1 each set one flag and clear the other, leaving the stored angle alone. Entries
  // 2 to 5 clear both and store an angle: entry 3 stores kStands[1], which is 90.
  if (index == 0) flags = (flags | kStraight) & ~kBent;
  else if (index == 1) flags = (flags | kBent) & ~kStraight;
  else if (index >= 2 && index <= 5) {
    flags &= ~(kStraight | kBent);
    pwbytes::PutU16LE(copy + kAtStand, uint16_t(kStands[index - 2]));
  }
  pwbytes::PutU32LE(copy + kAtFlags, flags);
  WriteCopy(title, copy);
  SetModified(TRUE);
}

void CAxisTitlesLabels3D::CommitTurn(bool title) {
  uint8_t copy[kTitleSize];
  ReadCopy(title, copy);
  const int16_t turn = SaturatingTurn(pwaxis::ParseFieldNumber(GetDlgItemText(title ? kIdTitleTurn : kIdLabelTurn)));
  pwbytes::PutU16LE(copy + TurnAt(), uint16_t(turn));
  WriteCopy(title, copy);
  SetModified(TRUE);
}

void CAxisTitlesLabels3D::CommitTitle() {
  if (!m_pMain) return;
  uint8_t copy[kTitleSize];
  ReadCopy(true, copy);
  const QString text = GetDlgItemText(kIdTitle);
  // Leaving the field without a change ends here, so merely passing through it touches neither the
  // blocks nor the cell link.
  if (text == TextOf(copy)) return;
  SetModified(TRUE);
  PutText(copy + kAtText, text);
  WriteCopy(true, copy);
  // Kept as it stands: the link takes a linked code and the text, and no group writes them.
  const int16_t axis = m_pMain->axis;
  // Axis 1 gives 3, axis 3 gives 2 and axis 5 gives 4. An empty title gives 0, which Load takes as
  // no link.
  const int16_t kind = text.isEmpty() ? 0 : int16_t(axis <= 2 ? 3 : axis <= 4 ? 2 : 4);
  pwbytes::PutU16LE(m_pMain->axisDocBlock + kLinkKind, uint16_t(kind));
  PutText(m_pMain->axisDocBlock + kLinkText, text);
}

void CAxisTitlesLabels3D::CommitInterval() {
  // The message box and the focus change below can make the field lose focus again and call this
  // method a second time; m_refusing stops that from raising another message.
  if (!m_pMain || m_refusing || !HasInterval()) return;
  const int value = ReadWhole(GetDlgItemText(kIdInterval));
  const double b = RangeTop(m_pMain->axisRec);
  const int bound = std::isfinite(b) ? int(std::clamp(b, double(INT_MIN), double(INT_MAX))) : 1;
  // The record's field is 16 bits wide, so 32767 is the limit even on a longer axis. With an axis
  // top of 12.7, 12 is accepted and 13 refused; a refusal leaves the record as it was.
  if (value <= 0 || value > bound || value > INT16_MAX) {
    m_refusing = true;
    pwui::MessageBox(m_hWnd, QString::asprintf(S(kStrBadInterval).toUtf8().constData(), value, bound), QString(), MB_OK);
    SetSpinPos16(kIdIntervalSpin, 1);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdInterval))) {
      edit->setFocus(Qt::OtherFocusReason);
      edit->selectAll();
    }
    m_refusing = false;
    return;
  }
  // An unchanged value returns before m_intervalChanged is set, so OnApply does not flag the axis
  // record for it.
  if (value == pwbytes::GetI16LE(m_pMain->axisRec + kAxisInterval)) return;
  pwbytes::PutU16LE(m_pMain->axisRec + kAxisInterval, uint16_t(value));
  SetSpinPos16(kIdIntervalSpin, value);
  m_intervalChanged = true;
  SetModified(TRUE);
}

void CAxisTitlesLabels3D::OnIntervalSpin(int delta) {
  if (!m_pMain) return;
  const double b = RangeTop(m_pMain->axisRec);
  const int bound = std::min<int>(INT16_MAX, std::isfinite(b) ? int(std::clamp(b, 1.0, double(INT_MAX))) : 1);
  CSpinButtonCtrl spin;
  spin.Attach(this, kIdIntervalSpin);
  const int position = spin.IsAttached() ? spin.GetPos32() : 1;
  // The notification arrives before the control moves, so the new value is the old position plus
  // the step. At position 12 with a bound of 12, a step of 1 stays at 12.
  const int value = std::clamp(position + delta, 1, std::max(1, bound));
  pwbytes::PutU16LE(m_pMain->axisRec + kAxisInterval, uint16_t(value));
  m_intervalChanged = true;
  SetModified(TRUE);
}

void CAxisTitlesLabels3D::OnPlace(bool all) {
  m_image.SetSelection(all ? 4 : 0);
  // Choosing one place starts at place 1. As the place is no longer 0, Load shows it without
  // making its own choice.
  m_nPlace = all ? 5 : 1;
  // The shown settings become those of the place the next edit starts from.
  Load();
}

LRESULT CAxisTitlesLabels3D::OnPlacePicked() {
  const int picked = m_image.GetSelection();
  // A selection outside 0 to 4 keeps the current place.
  if (picked >= 0 && picked <= 4) m_nPlace = picked + 1;
  Load();
  SetModified(TRUE);
  return 0;
}

BOOL CAxisTitlesLabels3D::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdShowTitle: OnShow(true); return TRUE;
      case kIdShowLabels: OnShow(false); return TRUE;
      case kIdTitleAuto: OnAuto(true); return TRUE;
      case kIdLabelAuto: OnAuto(false); return TRUE;
      case kIdAllPlaces: OnPlace(true); return TRUE;
      case kIdOnePlace: OnPlace(false); return TRUE;
      // A plain click needs no action, as the picture reports a pick through kMsgPlacePicked in
      // WindowProc.
      case kIdPlaceImage: return TRUE;
      default: break;
    }
  }
  // Notification codes are reused between control classes, so the code means a list selection only
  // together with these ids.
  if (code == CBN_SELCHANGE && (id == kIdTitleStand || id == kIdLabelStand)) {
    OnStand(id == kIdTitleStand);
    return TRUE;
  }
  if (id == kIdTitleTurn || id == kIdLabelTurn || id == kIdInterval || id == kIdTitle) {
    switch (code) {
      case EN_SETFOCUS: m_editing = true; return TRUE;
      case EN_CHANGE:
        // Load also changes these fields by setting their text. Only a change made while m_editing
        // is set, between gaining and losing focus, marks the page as modified.
        if (m_editing) SetModified(TRUE);
        return TRUE;
      case EN_KILLFOCUS:
        if (id == kIdTitle) CommitTitle();
        else if (id == kIdInterval) CommitInterval();
        else CommitTurn(id == kIdTitleTurn);
        m_editing = false;
        return TRUE;
      default: break;
    }
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisTitlesLabels3D::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  // Only spin steps are handled here. The zero result returned for them lets the control carry out
  // its move.
  if (!n || n->hdr.code != UDN_DELTAPOS) return CAxisPage::OnNotify(wParam, lParam, result);
  switch (int(wParam)) {
    case kIdTitleTurnSpin: case kIdLabelTurnSpin: SetModified(TRUE); break;
    case kIdIntervalSpin: OnIntervalSpin(n->iDelta); break;
    default: return CAxisPage::OnNotify(wParam, lParam, result);
  }
  *result = 0;
  return TRUE;
}

LRESULT CAxisTitlesLabels3D::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgPlacePicked && UINT(lParam) == UINT(kIdPlaceImage)) return OnPlacePicked();
  return CAxisPage::WindowProc(message, wParam, lParam);
}

BOOL CAxisTitlesLabels3D::OnApply() {
  if (CAxisDialogPropSheet* sheet = AxisSheet(); sheet && m_pMain) {
    int32_t* dirty = nullptr;
    sheet->GetSharedDirtyFlags(m_pMain->axis, &dirty);
    const int32_t places = m_pMain->axis == 5 ? 0x24000 : m_pMain->axis == 3 ? 0x9000 : m_pMain->axis == 1 ? 0x12000 : 0;
    // Bit 0x1 and the axis's place bits are raised on every apply, whichever setting was edited.
    // An axis other than 5, 3 and 1 adds no place bits.
    if (dirty) *dirty |= 0x1 | places;
    // The interval lives in the axis record, which a category page flags only when it changed
    // something of its own.
    if (m_intervalChanged) *sheet->GetDirtFlags(m_pMain->axis) |= 0x1;
  }
  // Cleared so that a later apply flags the axis record only after a further interval change.
  m_intervalChanged = false;
  return CAxisPage::OnApply();
}

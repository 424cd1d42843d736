/*
 * Runs two property pages for an angular axis: one for its start, end, step and reference angles,
 * automatic switches, end labels and direction, the other for showing its grids. On opening, each
 * page takes the primary and secondary requests from the axis sheet and fills its controls from
 * the primary's record bytes. Clicks write back into those bytes at once, and typed numbers do so
 * when their edit loses focus. OnApply therefore copies no values; it marks the changed record
 * groups in the sheet's dirt flags and leaves the rest to the base class.
 */
#include "ui/axis/axis_angle.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/bytes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"

IMPLEMENT_DYNAMIC(CAxisAngleValue, CPropertyPage)
IMPLEMENT_DYNAMIC(CAxisAngleAppearance, CPropertyPage)

namespace {

using V = CAxisAngleValue;
using A = CAxisAngleAppearance;

QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
// The literals hold Japanese text, so they must reach the compiler's output as UTF-8.
QString T(const char* text) { return QString::fromUtf8(text); }

// The axis record's places.
constexpr int kFlags = 32, kEnd = 40, kStart = 56, kMajor = 72, kMinorCount = 82, kAutoStart = 184, kAutoEnd = 200;
// A set bit means the value is automatic and its edit is disabled. All four live in the word at
// kFlags.
constexpr uint32_t kAutoStartBit = 0x400, kAutoEndBit = 0x800, kAutoMajorBit = 0x1000, kAutoMinorBit = 0x2000;
// Record 74: its flags word and the reference angle.
constexpr int kPolarFlags = 0, kReference = 8;
// A clear kClockwiseBit means counterclockwise; there is no third state.
constexpr uint32_t kLabelAtStartBit = 0x40, kLabelAtEndBit = 0x80, kClockwiseBit = 0x100;
// The grid records' flags word and its "shown" bit.
constexpr int kGridFlags = 32;
constexpr uint32_t kGridShown = 0x8;

// Dirt of the pages' groups: the axis record and record 74; the two grid records.
constexpr uint32_t kValueGroups = 0x8001, kGridGroups = 0x30, kAxisGroup = 0x1;

// Copies the eight bytes out instead of casting the pointer, since a record is a plain byte array
// with no promise of alignment for a double. The bytes are taken in the machine's own order.
double D(const uint8_t* record, int at) {
  double v;
  std::memcpy(&v, record + at, 8);
  return v;
}
void SetD(uint8_t* record, int at, double v) { std::memcpy(record + at, &v, 8); }

// 400 bytes hold even the largest double: 309 digits before the point, plus a sign and the six
// decimals of %f.
QString Printf(const char* format, double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, v);
  return QString::fromLatin1(buffer);
}
// The whole part printed as a double: an angle beyond 32 bits prints as what it is.
QString Whole(double v) {
  // Truncating -0.4 gives negative zero, which would print as "-0"; the test replaces it with
  // plain zero.
  const double t = std::trunc(v);
  return Printf("%.0f", t == 0 ? 0.0 : t);
}

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Box(const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, -1, T(text), x, y, cx, cy, BS_GROUPBOX};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
// The first button of a set takes WS_GROUP through extra, which marks where its automatic radio
// group begins.
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | extra};
}
DialogItem Edit(int id, int x, int y, int cx) { return {DialogItemClass::Edit, id, QString(), x, y, cx, 12, WS_TABSTOP}; }
// UDS_AUTOBUDDY pairs the arrows with the control created just before them, so in a template each
// UpDown must directly follow its Edit. Without UDS_SETBUDDYINT the control does not write the
// edit's text itself; Spin does that.
DialogItem UpDown(int id, int x, int y) {
  return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12, UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS};
}

struct FieldRule {
  int field;
  double low, high;
};
// Inclusive limits for Commit and Spin. The table also tells OnCommand which ids are number
// fields, so an edit without a row here is neither tracked for changes nor committed.
constexpr FieldRule kRules[] = {
    {V::kIdStart, -360, 360}, {V::kIdEnd, -360, 360}, {V::kIdMajor, 0, 360}, {V::kIdReference, -360, 360},
    {V::kIdMinor, 1, 200},
};
const FieldRule* RuleOf(int field) {
  for (const FieldRule& r : kRules)
    if (r.field == field) return &r;
  return nullptr;
}

}  // namespace

namespace pwaxis {

// 45 prints as "45" and 45.5 as "45.5000"; the automatic form below prints 45.5 as "45.500000".
QString FormatAngle(double v) { return std::fmod(v, 1.0) != 0 ? Printf("%.4f", v) : Whole(v); }
QString FormatAutomaticAngle(double v) { return std::fmod(v, 1.0) != 0 ? Printf("%f", v) : Whole(v); }

}  // namespace pwaxis

// ---- The value page ----

void CAxisAngleValue::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 310;
  t.cy = 170;
  t.caption = T("値");
  t.items = {
      Box(" 角度の設定 ", 6, 6, 132, 80),
      Label(-1, "基準角(&R):", 14, 22, 56),
      Edit(kIdReference, 72, 20, 44),
      UpDown(kIdReferenceSpin, 116, 20),
      Label(-1, "増加 :", 14, 42, 56),
      Radio(kIdClockwise, "時計回り(&C)", 24, 54, 100, WS_GROUP),
      Radio(kIdCounterClockwise, "反時計回り(&O)", 24, 68, 100),
      Box(" 角度の設定 ", 146, 6, 158, 100),
      Label(-1, "自動", 240, 16, 22),
      Label(-1, "ラベル", 266, 16, 30),
      Label(-1, "開始(&S):", 154, 32, 30),
      Edit(kIdStart, 188, 30, 44),
      Check(kIdAutoStart, "  ", 246, 31, 12),
      Check(kIdLabelAtStart, "", 274, 31, 12),
      Label(-1, "終了(&E):", 154, 48, 30),
      Edit(kIdEnd, 188, 46, 44),
      Check(kIdAutoEnd, "", 246, 47, 12),
      Check(kIdLabelAtEnd, "", 274, 47, 12),
      Label(-1, "主目盛の角度(&N):", 154, 66, 60),
      Edit(kIdMajor, 214, 64, 22),
      UpDown(kIdMajorSpin, 236, 64),
      Check(kIdAutoMajor, "", 246, 65, 12),
      Label(-1, "副目盛数(&M):", 154, 84, 60),
      Edit(kIdMinor, 214, 82, 22),
      UpDown(kIdMinorSpin, 236, 82),
      Check(kIdAutoMinor, "", 246, 83, 12),
  };
  RegisterDialogTemplate(kTemplateId, std::move(t));
}

// The base receives just the template's id here. The template is registered in the body by the
// first page built, and later pages find it already there.
CAxisAngleValue::CAxisAngleValue() : CPropertyPage(kTemplateId) {
  if (!FindDialogTemplate(kTemplateId)) RegisterTemplate();
}

// Under any sheet other than the axis sheet the page gets no requests and its controls stay
// unfilled. TRUE leaves the initial focus to the dialog code.
BOOL CAxisAngleValue::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  pwaxis::KeepDefaultSpinRange({GetDlgItem(kIdReferenceSpin), GetDlgItem(kIdMajorSpin), GetDlgItem(kIdMinorSpin)});
  auto* sheet = dynamic_cast<CAxisDialogPropSheet*>(GetSheet());
  if (!sheet) return TRUE;
  m_pPrimary = sheet->GetPrimaryRequest();
  m_pSecondary = sheet->GetSecondaryRequest();
  LoadValues();
  return TRUE;
}

// Angles are shown without their fraction, so a stored 45.75 appears as 45, while the records
// themselves are not written here.
void CAxisAngleValue::LoadValues() {
  if (!m_pPrimary) return;
  const uint8_t* a = m_pPrimary->axisRec;
  // 1.
  SetDlgItemText(kIdStart, Whole(D(a, kStart)));
  SetDlgItemText(kIdEnd, Whole(D(a, kEnd)));
  SetDlgItemText(kIdMajor, Whole(D(a, kMajor)));
  SetDlgItemText(kIdReference, Whole(D(m_pPrimary->rec74, kReference)));
  SetDlgItemText(kIdMinor, QString::number(pwbytes::GetI16LE(a + kMinorCount)));
  // The texts just set count as changes, as the edits report them.
  OnChangeField();
  // 2.
  const uint32_t flags = pwbytes::GetU32LE(a + kFlags);
  // Each row ties a flag bit to its check box and to the field number EnableValueField expects. An
  // automatic value gets its box checked and its edit disabled.
  const struct {
    uint32_t bit;
    int box, field;
  } autos[] = {{kAutoStartBit, kIdAutoStart, 3}, {kAutoEndBit, kIdAutoEnd, 4}, {kAutoMajorBit, kIdAutoMajor, 1},
               {kAutoMinorBit, kIdAutoMinor, 2}};
  for (const auto& s : autos) {
    const bool on = flags & s.bit;
    CheckDlgButton(s.box, on);
    EnableValueField(!on, s.field);
  }
  // 3.
  const uint32_t polar = pwbytes::GetU32LE(m_pPrimary->rec74 + kPolarFlags);
  // Clears the other buttons in the id range from the first to the last argument, so the two
  // direction ids must stay in this order with no unrelated button id between them.
  CheckRadioButton(kIdClockwise, kIdCounterClockwise, (polar & kClockwiseBit) ? kIdClockwise : kIdCounterClockwise);
  // 4.
  CheckDlgButton(kIdLabelAtStart, (polar & kLabelAtStartBit) != 0);
  CheckDlgButton(kIdLabelAtEnd, (polar & kLabelAtEndBit) != 0);
}

// The field numbers are 1 major, 2 minor, 3 start and 4 end, as used in LoadValues and
// OnAutoSwitch; other numbers do nothing.
void CAxisAngleValue::EnableValueField(BOOL enable, int field) {
  switch (field) {
    case 1: EnableDlgItem(kIdMajor, enable); break;
    case 2: EnableDlgItem(kIdMinor, enable); break;
    case 3: EnableDlgItem(kIdStart, enable); break;
    case 4: EnableDlgItem(kIdEnd, enable); break;
    default: break;
  }
}

void CAxisAngleValue::OnChangeField() { SetModified(TRUE); }

// Changes the flag word in the request's record as soon as the box is clicked. An id that is not
// one of the four boxes returns before anything is written.
void CAxisAngleValue::OnAutoSwitch(int box) {
  if (!m_pPrimary) return;
  uint8_t* a = m_pPrimary->axisRec;
  uint32_t bit = 0;
  int field = 0;
  switch (box) {
    case kIdAutoStart: bit = kAutoStartBit, field = 3; break;
    case kIdAutoEnd: bit = kAutoEndBit, field = 4; break;
    case kIdAutoMajor: bit = kAutoMajorBit, field = 1; break;
    case kIdAutoMinor: bit = kAutoMinorBit, field = 2; break;
    default: return;
  }
  const uint32_t was = pwbytes::GetU32LE(a + kFlags);
  const bool on = IsDlgButtonChecked(box);
  // Turning on automatic start or end shows the angle kept at the separate automatic place, while
  // the manual angle at kStart or kEnd is not overwritten here. Major and minor keep their text,
  // and switching off restores none.
  if (on) {
    if (box == kIdAutoStart) SetDlgItemText(kIdStart, pwaxis::FormatAutomaticAngle(D(a, kAutoStart)));
    if (box == kIdAutoEnd) SetDlgItemText(kIdEnd, pwaxis::FormatAutomaticAngle(D(a, kAutoEnd)));
  }
  const uint32_t now = on ? was | bit : was & ~bit;
  pwbytes::PutU32LE(a + kFlags, now);
  EnableValueField(!on, field);
  if (now != was) SetModified(TRUE);
}

// Any box other than kIdLabelAtStart is taken for the end label, so callers must pass one of the
// two label ids, as OnCommand does.
void CAxisAngleValue::OnLabelBox(int box) {
  if (!m_pPrimary) return;
  const uint32_t bit = box == kIdLabelAtStart ? kLabelAtStartBit : kLabelAtEndBit;
  const uint32_t was = pwbytes::GetU32LE(m_pPrimary->rec74 + kPolarFlags);
  const uint32_t now = IsDlgButtonChecked(box) ? was | bit : was & ~bit;
  pwbytes::PutU32LE(m_pPrimary->rec74 + kPolarFlags, now);
  if (now != was) SetModified(TRUE);
}

// Unlike the check boxes, it marks the page as changed on each click, even when the chosen
// direction was already set.
void CAxisAngleValue::OnDirection(bool clockwise) {
  if (!m_pPrimary) return;
  const uint32_t was = pwbytes::GetU32LE(m_pPrimary->rec74 + kPolarFlags);
  pwbytes::PutU32LE(m_pPrimary->rec74 + kPolarFlags, clockwise ? was | kClockwiseBit : was & ~kClockwiseBit);
  SetModified(TRUE);
}

// Runs when an edit loses focus: parses the text, limits it to the field's range, writes the
// record and puts the stored value back in the edit. The order check compares the typed angle with
// the other end in the record, not with that end's text, and equal angles pass without a message.
void CAxisAngleValue::Commit(int field) {
  const FieldRule* rule = RuleOf(field);
  if (!rule || !m_pPrimary) return;
  uint8_t* a = m_pPrimary->axisRec;
  const double typed = pwaxis::ParseFieldNumber(GetDlgItemText(field));
  // An end on the wrong side of the other is told, and the typed angle is taken as any other.
  if ((field == kIdStart && D(a, kEnd) < typed) || (field == kIdEnd && D(a, kStart) > typed))
    pwui::MessageBox(m_hWnd, S(kStrDirectionFixed), QString(), MB_OK);
  // Typing 400 as the start gives value 360 and inRange false: 360 is stored and shown, but this
  // step does not mark the page. The typing itself has already done so through EN_CHANGE.
  const bool inRange = typed >= rule->low && typed <= rule->high;
  const double value = typed < rule->low ? rule->low : typed > rule->high ? rule->high : typed;
  // The minor count is a 16-bit integer, not a double, so it takes its own path: 7.9 is stored and
  // shown as 7. The limits 1 to 200 keep the conversion within range.
  if (field == kIdMinor) {
    const int16_t count = int16_t(std::trunc(value));
    if (inRange && count != pwbytes::GetI16LE(a + kMinorCount)) SetModified(TRUE);
    pwbytes::PutU16LE(a + kMinorCount, uint16_t(count));
    SetDlgItemText(field, QString::number(count));
    return;
  }
  // The reference angle lies in record 74, the other angles in the axis record, so record and
  // offset must be chosen together.
  uint8_t* record = field == kIdReference ? m_pPrimary->rec74 : a;
  const int at = field == kIdStart ? kStart : field == kIdEnd ? kEnd : field == kIdMajor ? kMajor : kReference;
  if (inRange && value != D(record, at)) SetModified(TRUE);
  SetD(record, at, value);
  SetDlgItemText(field, pwaxis::FormatAngle(value));
}

// A negative delta raises the number by 5 and any other lowers it by 5, whatever the delta's size.
// From 358 up gives 363, limited to 360; a minor count of 3 down gives -2, limited to 1. Just the
// text changes here; the record is written when Commit runs for the field.
void CAxisAngleValue::Spin(int field, int delta) {
  const FieldRule* rule = RuleOf(field);
  if (!rule) return;
  double v = pwaxis::ParseFieldNumber(GetDlgItemText(field)) + (delta < 0 ? 5 : -5);
  if (v < rule->low) v = rule->low;
  if (v > rule->high) v = rule->high;
  SetDlgItemText(field, Whole(v));
}

// Clicks are matched by control id first. Number fields then mark the page on each text change,
// but reach the record on losing focus, so half-typed numbers are not limited or stored. Whatever
// is left goes to the base class.
BOOL CAxisAngleValue::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdAutoStart: case kIdAutoEnd: case kIdAutoMajor: case kIdAutoMinor: OnAutoSwitch(id); return TRUE;
      case kIdLabelAtStart: case kIdLabelAtEnd: OnLabelBox(id); return TRUE;
      case kIdClockwise: OnDirection(true); return TRUE;
      case kIdCounterClockwise: OnDirection(false); return TRUE;
      default: break;
    }
  }
  if (RuleOf(id)) {
    if (code == EN_CHANGE) {
      OnChangeField();
      return TRUE;
    }
    if (code == EN_KILLFOCUS) {
      Commit(id);
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// The arrows are identified by the control id in wParam and mapped to their edits. A null lParam,
// another notification or an unknown id goes to the base. The zero result lets the control move
// its own position, which Spin does not use, as it starts from the edit's text.
BOOL CAxisAngleValue::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (!n || n->hdr.code != UDN_DELTAPOS) return CPropertyPage::OnNotify(wParam, lParam, result);
  int field = 0;
  switch (int(wParam)) {
    case kIdReferenceSpin: field = kIdReference; break;
    case kIdMajorSpin: field = kIdMajor; break;
    case kIdMinorSpin: field = kIdMinor; break;
    default: return CPropertyPage::OnNotify(wParam, lParam, result);
  }
  Spin(field, n->iDelta);
  *result = 0;
  return TRUE;
}

// The values are already in the records, so this adds the dirt marks: axis record and record 74
// for the primary axis, the axis record alone for the secondary. The bits are combined with those
// already set, so marks from the other page survive.
BOOL CAxisAngleValue::OnApply() {
  if (auto* sheet = dynamic_cast<CAxisDialogPropSheet*>(GetSheet()); sheet && m_pPrimary) {
    *sheet->GetDirtFlags(m_pPrimary->axis) |= kValueGroups;
    *sheet->GetDirtFlags(m_pSecondary->axis) |= kAxisGroup;
  }
  return CPropertyPage::OnApply();
}

// ---- The appearance page ----

void CAxisAngleAppearance::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 310;
  t.cy = 170;
  t.caption = T("外観");
  t.items = {
      Box(" グリッドの表示 ", 6, 6, 140, 52),
      Check(kIdMajorGrid, "主目盛(&O)", 16, 22, 100),
      Check(kIdMinorGrid, "副目盛(&M)", 16, 38, 100),
  };
  RegisterDialogTemplate(kTemplateId, std::move(t));
}

CAxisAngleAppearance::CAxisAngleAppearance() : CPropertyPage(kTemplateId) {
  if (!FindDialogTemplate(kTemplateId)) RegisterTemplate();
}

BOOL CAxisAngleAppearance::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  auto* sheet = dynamic_cast<CAxisDialogPropSheet*>(GetSheet());
  if (!sheet) return TRUE;
  m_pPrimary = sheet->GetPrimaryRequest();
  m_pSecondary = sheet->GetSecondaryRequest();
  LoadValues();
  return TRUE;
}

// Each grid has its own record with its own flag word; the shown bit is tested and the other bits
// are ignored.
void CAxisAngleAppearance::LoadValues() {
  if (!m_pPrimary) return;
  CheckDlgButton(kIdMajorGrid, (pwbytes::GetU32LE(m_pPrimary->recM3 + kGridFlags) & kGridShown) != 0);
  CheckDlgButton(kIdMinorGrid, (pwbytes::GetU32LE(m_pPrimary->recM4 + kGridFlags) & kGridShown) != 0);
}

// Flips just the shown bit and keeps the record's other flags. The page counts as changed when the
// word really differs from before.
void CAxisAngleAppearance::OnGrid(int box) {
  if (!m_pPrimary) return;
  uint8_t* record = box == kIdMajorGrid ? m_pPrimary->recM3 : m_pPrimary->recM4;
  const uint32_t was = pwbytes::GetU32LE(record + kGridFlags);
  const uint32_t now = IsDlgButtonChecked(box) ? was | kGridShown : was & ~kGridShown;
  pwbytes::PutU32LE(record + kGridFlags, now);
  if (now != was) SetModified(TRUE);
}

// Other clicks, and other notifications from these two boxes, are left to the base class.
BOOL CAxisAngleAppearance::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kIdMajorGrid || id == kIdMinorGrid)) {
    OnGrid(id);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Marks both grid records of the primary axis even if one box was clicked, and the axis record of
// the secondary.
BOOL CAxisAngleAppearance::OnApply() {
  if (auto* sheet = dynamic_cast<CAxisDialogPropSheet*>(GetSheet()); sheet && m_pPrimary) {
    *sheet->GetDirtFlags(m_pPrimary->axis) |= kGridGroups;
    *sheet->GetDirtFlags(m_pSecondary->axis) |= kAxisGroup;
  }
  return CPropertyPage::OnApply();
}

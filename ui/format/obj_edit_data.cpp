/*
 * Runs the page that chooses how a number, a date with time or a currency is written. The whole
 * choice lives in two fields of the sheet's text style: the high byte of spacing holds the format,
 * its low byte the decimals, and locale the currency. ShowFormat sets the controls from these
 * fields; the handlers reached through OnCommand and OnNotify write them back and call
 * UpdateSample. m_dataType mirrors the type radios and must agree with the format byte, since the
 * sample is chosen by it. OnApply sends the two fields to the window procedure of the canvas's
 * port when m_modified is set.
 */
#include <cstring>

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QWidget>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_record.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/locale/locale.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/messages.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"

IMPLEMENT_DYNAMIC(CObjEditData, CPropertyPage)

namespace {

using P = CObjEditData;

QString T(const char* text) { return QString::fromUtf8(text); }

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, SS_LEFT};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | extra};
}

constexpr int kUnchecked = 0, kChecked = 1;
// Goes with the two fields that OnApply fills, spacing and locale.
constexpr uint32_t kNumberFormatChange = kMaskIsTextStyle | kStyleSpacing | kStyleLocale;

}  // namespace

void RegisterDataTemplate() {
  DialogTemplate t;
  t.cx = 356;
  t.cy = 130;
  t.caption = T("データ");
  // The date combo, the number list and the currency combo share the position 88, 16, so
  // ShowControlsForType must keep two of them hidden. The order of the three type radios sets the
  // numbers in m_dataType.
  t.items = {
      {DialogItemClass::Button, 0, T(" データ型 "), 8, 4, 72, 62, BS_GROUPBOX},
      Radio(P::kIdNumberType, "数値(&N)", 16, 18, 60, WS_GROUP | WS_TABSTOP),
      Radio(P::kIdDateType, "日付/時間(&D)", 16, 32, 60),
      Radio(P::kIdCurrencyType, "通貨(&C)", 16, 46, 60),
      // Date and time.
      Label(P::kIdDateLabel, "日付の書式(&A):", 88, 6, 110),
      {DialogItemClass::ComboBox, P::kIdDateCombo, QString(), 88, 16, 120, 120, CBS_DROPDOWNLIST | WS_TABSTOP},
      Check(P::kIdNoDate, "日付なし(&O)", 88, 34, 110),
      Label(P::kIdTimeLabel, "時刻の書式(&I):", 220, 6, 110),
      {DialogItemClass::ComboBox, P::kIdTimeCombo, QString(), 220, 16, 110, 90, CBS_DROPDOWNLIST | WS_TABSTOP},
      Check(P::kIdNoTime, "時刻なし(&T)", 220, 34, 110),
      // Numbers.
      Label(P::kIdNumberLabel, "数値の書式(&F):", 88, 6, 110),
      {DialogItemClass::ListBox, P::kIdNumberList, QString(), 88, 16, 110, 66, LBS_NOTIFY | WS_TABSTOP},
      // Currencies.
      Label(P::kIdCurrencyLabel, "通貨(&U): ", 88, 6, 110),
      {DialogItemClass::ComboBox, P::kIdCurrencyCombo, QString(), 88, 16, 140, 120, CBS_DROPDOWNLIST | WS_TABSTOP},
      // Decimals, numbers and currencies alike.
      Label(P::kIdDecimalsLabel, "小数点位(&E)", 240, 8, 50),
      {DialogItemClass::Edit, P::kIdDecimals, QString(), 292, 6, 26, 12, ES_NUMBER | WS_TABSTOP},
      {DialogItemClass::UpDown, P::kIdDecimalsSpin, QString(), 318, 6, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Check(P::kIdSeparators, "区切り文字使用(&S)", 240, 24, 108),
      {DialogItemClass::Button, P::kIdNegativeGroup, T("負の値"), 240, 38, 108, 44, BS_GROUPBOX},
      Radio(P::kIdMinus, "マイナス記号(&M)", 248, 52, 96, WS_GROUP | WS_TABSTOP),
      Radio(P::kIdParentheses, "かっこ(&P)", 248, 66, 96),
      {DialogItemClass::Button, P::kIdSampleGroup, T(" サンプル "), 8, 90, 340, 34, BS_GROUPBOX | WS_GROUP},
      Label(P::kIdSample, "サンプル\nテキスト", 16, 102, 324, 18),
  };
  RegisterDialogTemplate(kDataPageId, std::move(t));
}

CObjEditData::CObjEditData() : CObjEditPage(kDataPageId) {}

// Keeps a copy of the flag, which OnApply tests before it sends the format.
void CObjEditData::SetModified(BOOL changed) {
  CPropertyPage::SetModified(changed);
  m_modified = changed;
}

// Attaches the controls to their members and carries two values, the type and the sample text, in
// the direction that UpdateData asks for.
void CObjEditData::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdTimeLabel, m_timeLabel);
  DDX_Control(dx, kIdTimeCombo, m_timeCombo);
  DDX_Control(dx, kIdNoTime, m_noTimeCheck);
  DDX_Control(dx, kIdNoDate, m_noDateCheck);
  DDX_Control(dx, kIdDateLabel, m_dateLabel);
  DDX_Control(dx, kIdDateCombo, m_dateCombo);
  DDX_Control(dx, kIdSeparators, m_separatorCheck);
  DDX_Control(dx, kIdNumberLabel, m_numberFormatLabel);
  DDX_Control(dx, kIdDecimalsLabel, m_decimalsLabel);
  DDX_Control(dx, kIdDecimals, m_decimalsEdit);
  DDX_Control(dx, kIdNumberList, m_numberFormatList);
  DDX_Control(dx, kIdMinus, m_minusRadio);
  DDX_Control(dx, kIdNegativeGroup, m_negativeGroup);
  DDX_Control(dx, kIdDecimalsSpin, m_decimalsSpin);
  DDX_Control(dx, kIdCurrencyLabel, m_currencyLabel);
  DDX_Control(dx, kIdCurrencyCombo, m_currencyCombo);
  // Counts the radios of the group from kIdNumberType: 0 is number, 1 date and time, 2 currency.
  DDX_Radio(dx, kIdNumberType, m_dataType);
  DDX_Text(dx, kIdSample, m_sampleText);
}

// The high byte of spacing: 0x4302 gives 0x43. Without a text style it is 0.
uint8_t CObjEditData::FormatByte() const {
  return m_textStyle ? uint8_t(uint16_t(m_textStyle->spacing) >> 8) : 0;
}

// Replaces the high byte and keeps the decimals: spacing 0x0002 with format 0x41 becomes 0x4102.
void CObjEditData::SetFormatByte(uint8_t format) {
  if (m_textStyle) m_textStyle->spacing = int16_t(uint16_t(format) << 8 | (uint16_t(m_textStyle->spacing) & 0xFF));
}

// The low byte is read as signed, so 0xFF means -1, which UpdateSample takes as a request for all
// decimals.
int CObjEditData::Decimals() const { return m_textStyle ? int(int8_t(m_textStyle->spacing & 0xFF)) : 0; }

void CObjEditData::SetDecimals(int decimals) {
  // The uint8_t cast keeps a negative number out of the format byte: -1 sets the low byte to 0xFF
  // and leaves the high byte as it is.
  if (m_textStyle) m_textStyle->spacing = int16_t((uint16_t(m_textStyle->spacing) & 0xFF00) | uint8_t(decimals));
}

// The lists have to be filled before ShowFormat, which finds rows by their item data, and
// UpdateData must follow it, because ShowFormat sets the m_dataType that the radios are then set
// from.
BOOL CObjEditData::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  ShapeTemplateControls();
  m_sheet = dynamic_cast<CObjEditSheet*>(GetSheet());
  if (!m_sheet) return FALSE;
  m_textStyle = m_sheet->GetTextStyle();
  // Lets in up to four digits or an empty field; OnDecimalsChange checks the size of the number.
  // The edit is the validator's parent and deletes it.
  if (auto* edit = qobject_cast<QLineEdit*>(m_decimalsEdit.GetWidget()))
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edit));
  m_decimalsSpin.SetBuddy(kIdDecimals);
  // Leaves the number controls in view, which is the layout that remains when there is no text
  // style and ShowFormat returns at once.
  for (int id : {kIdDateLabel, kIdDateCombo, kIdNoDate, kIdTimeLabel, kIdTimeCombo, kIdNoTime, kIdCurrencyLabel,
                 kIdCurrencyCombo})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  FillCurrencyList(m_currencyCombo, FormatChoiceOwner::DataPage, &m_decimalsSpin);
  FillDateTimeLists(m_dateCombo, m_timeCombo, FormatChoiceOwner::DataPage);
  FillNumberFormatList(m_numberFormatList, &m_decimalsSpin, FormatChoiceOwner::DataPage);
  ShowFormat();
  UpdateData(FALSE);
  UpdateSample();
  return TRUE;
}

// Selects the row whose table entry has the code. Item data holds the index into rows and is
// checked against count before use. The selection is cleared first, so an unknown code leaves the
// combo empty.
void CObjEditData::SelectCodeRow(CComboBox& combo, const FormatChoice* rows, int count, int code) {
  combo.SetCurSel(-1);
  for (int i = 0; i < combo.GetCount(); ++i) {
    const int row = int(combo.GetItemData(i));
    if (row >= 0 && row < count && rows[row].code == code) {
      combo.SetCurSel(i);
      return;
    }
  }
}

// Compares the low byte of an item's data with the kind. If none matches, the first row stays
// selected.
void CObjEditData::SelectNumberKind(int kind) {
  m_numberFormatList.SetCurSel(0);
  for (int i = 0; i < m_numberFormatList.GetCount(); ++i)
    if ((NumberListData(m_numberFormatList, i) & 0xFF) == kind) {
      m_numberFormatList.SetCurSel(i);
      return;
    }
}

// Sets the controls from the stored format and picks the data type on the way. It is the reverse
// of the handlers, which build the format from the controls.
void CObjEditData::ShowFormat() {
  if (!m_textStyle) return;
  const uint8_t f = FormatByte();
  // With a format byte of 0 the low byte is not taken as decimals; it is set to 0 in the sheet's
  // style itself.
  if (f == 0) SetDecimals(0);
  const int d = Decimals();
  // Tested before the currency, because in a date format the kind bits hold a date code and say
  // nothing about a currency.
  if (f & kFormatDateTime) {
    m_dataType = 1;
    ShowControlsForType(1);
    // A code of 0 means that this part is left out: its box is checked and its combo disabled with
    // no selection. OnNoPart writes the same 0.
    const auto showPart = [this](CButton& none, CComboBox& combo, const FormatChoice* rows, int count, int code) {
      none.SetCheck(code ? kUnchecked : kChecked);
      combo.EnableWindow(code != 0);
      if (code) SelectCodeRow(combo, rows, count, code);
      else combo.SetCurSel(-1);
    };
    showPart(m_noDateCheck, m_dateCombo, kDateFormats, kDateFormatCount, f & kFormatKindMask);
    showPart(m_noTimeCheck, m_timeCombo, kTimeFormats, kTimeFormatCount, f & kFormatTimeMask);
  } else if ((f & kFormatKindMask) == kKindCurrency) {
    m_dataType = 2;
    ShowControlsForType(2);
    m_decimalsSpin.SetPos32(d);
    m_decimalsEdit.SetWindowText(QString::number(d));
    const int at = FindItemByData(m_currencyCombo, uintptr_t(intptr_t(int32_t(m_textStyle->locale))));
    // A locale that is not in the list leaves the combo's selection as it was.
    if (at >= 0) m_currencyCombo.SetCurSel(at);
  } else {
    m_dataType = 0;
    ShowControlsForType(0);
    m_separatorCheck.SetCheck((f & kFormatSeparators) ? kChecked : kUnchecked);
    m_decimalsSpin.SetPos32(d);
    // The spin's range is narrower than the decimals: the field shows the decimals themselves.
    m_decimalsEdit.SetWindowText(QString::number(d));
    SelectNumberKind(f & kFormatKindMask);
    const bool parentheses = f & kFormatParentheses;
    CheckDlgButton(kIdParentheses, parentheses);
    m_minusRadio.SetCheck(parentheses ? kUnchecked : kChecked);
  }
}

// Shows the controls of one type and hides those of the others. Decimals belong to numbers and
// currencies alike, so they are in a group of their own.
void CObjEditData::ShowControlsForType(int t) {
  const auto show = [this](std::initializer_list<int> ids, bool on) {
    for (int id : ids)
      if (QWidget* w = GetDlgItem(id)) w->setVisible(on);
  };
  show({kIdTimeLabel, kIdTimeCombo, kIdNoTime, kIdNoDate, kIdDateLabel, kIdDateCombo}, t == 1);
  show({kIdSeparators, kIdNumberLabel, kIdNumberList, kIdMinus, kIdParentheses, kIdNegativeGroup}, t == 0);
  show({kIdDecimalsLabel, kIdDecimals, kIdDecimalsSpin}, t == 0 || t == 2);
  show({kIdCurrencyLabel, kIdCurrencyCombo}, t == 2);
  if (t == 0 || t == 2) {
    // A currency takes decimals whatever the format byte says, while a number's kind may ignore
    // them. OnNumberType calls this before it changes the byte, and OnNumberFormatSelChange sets
    // the state again afterwards.
    const BOOL enable = t == 2 || !KindIgnoresDecimals(FormatByte() & kFormatKindMask);
    m_decimalsLabel.EnableWindow(enable);
    m_decimalsEdit.EnableWindow(enable);
  }
}

// Reads the radios into m_dataType and tells whether the type is a new one. The three type
// handlers stop on false, so a click on the type already chosen does not reset its format.
bool CObjEditData::TypeChanged() {
  const int before = m_dataType;
  UpdateData(TRUE);
  if (m_dataType == before) return false;
  SetModified(TRUE);
  return true;
}

// Starts a number format afresh: first kind, no separators, no decimals, minus sign. The handlers
// are called by hand after their controls are set, because they are what writes the format byte.
void CObjEditData::OnNumberType() {
  if (!TypeChanged()) return;
  ShowControlsForType(0);
  // Just the date flag goes here. The calls below replace the kind, separator and parentheses bits
  // left by the former type.
  SetFormatByte(FormatByte() & uint8_t(~kFormatDateTime));
  m_numberFormatList.SetCurSel(0);
  OnNumberFormatSelChange();
  m_separatorCheck.SetCheck(kUnchecked);
  OnSeparators();
  // Has to follow OnNumberFormatSelChange, which stores the spin's former number as the decimals
  // when the kind uses them.
  m_decimalsSpin.SetPos32(0);
  m_decimalsEdit.SetWindowText(QStringLiteral("0"));
  CheckDlgButton(kIdParentheses, FALSE);
  m_minusRadio.SetCheck(kChecked);
  OnMinusSign();
  UpdateSample();
}

void CObjEditData::OnCurrencyType() {
  if (!TypeChanged()) return;
  ShowControlsForType(2);
  // The spin writes its field, whose change stores the decimals.
  m_decimalsSpin.SetPos32(0);
  SetDecimals(0);
  // Replaces the whole byte, so the date, separator and parentheses flags of the former type are
  // gone.
  SetFormatByte(kKindCurrency);
  // The style keeps its locale; if the list has no such currency, neither the locale nor the
  // selection changes.
  const int at = FindItemByData(m_currencyCombo, uintptr_t(intptr_t(int32_t(m_textStyle->locale))));
  if (at >= 0) m_currencyCombo.SetCurSel(at);
  UpdateSample();
}

void CObjEditData::OnDateType() {
  if (!TypeChanged()) return;
  ShowControlsForType(1);
  // Starts from the date flag alone, and the two selection handlers then add the codes of their
  // first rows.
  SetFormatByte(kFormatDateTime);
  m_dateCombo.SetCurSel(0);
  OnDateFormatSelChange();
  m_timeCombo.SetCurSel(0);
  OnTimeFormatSelChange();
  m_noDateCheck.SetCheck(kUnchecked);
  // Finds the box unchecked, so it enables the combo and its label again and stores the code of
  // the row just selected.
  OnNoPart(true);
  m_noTimeCheck.SetCheck(kUnchecked);
  OnNoPart(false);
  UpdateSample();
}

// Runs before the spin moves, so the new number is iPos plus iDelta. Returning 1 forbids the move
// and 0 allows it: at 0 with a delta of -1 the result is -1, which gives a beep and 1.
LRESULT CObjEditData::OnDecimalsSpin(const NMUPDOWN& n) {
  SetModified(TRUE);
  const int next = n.iPos + n.iDelta;
  if (next < 0 || next > kMostDecimals) {
    pwui::MessageBeep(MB_OK);
    return 1;
  }
  SetDecimals(next);
  UpdateSample();
  return 0;
}

// Stores the typed decimals and keeps the spin in step. An empty field counts as 0, and a number
// above kMostDecimals gives a beep and becomes 0, not the limit.
void CObjEditData::OnDecimalsChange() {
  if (!m_decimalsEdit.IsAttached()) return;
  SetModified(TRUE);
  bool ok = false;
  int n = m_decimalsEdit.GetWindowText().toInt(&ok);
  if (!ok) n = 0;
  if (n < 0 || n > kMostDecimals) {
    pwui::MessageBeep(MB_OK);
    n = 0;
  }
  SetDecimals(n);
  m_decimalsSpin.SetPos32(n);
  // The spin's range is narrower than the decimals: its clamped number must not replace the
  // one being typed.
  if (auto* edit = qobject_cast<QLineEdit*>(m_decimalsEdit.GetWidget()); edit && edit->text() != QString::number(n)) {
    // Rewritten just when the text differs from the number, so 007 becomes 7 while a plain 7 is
    // left alone. The cursor goes to the end so that typing can continue.
    edit->setText(QString::number(n));
    edit->setCursorPosition(int(edit->text().size()));
  }
  UpdateSample();
}

void CObjEditData::OnNumberFormatSelChange() {
  if (!m_numberFormatList.IsAttached()) return;
  SetModified(TRUE);
  // The low byte of the item's data is the kind's code.
  const int code = NumberListData(m_numberFormatList, m_numberFormatList.GetCurSel()) & 0xFF;
  const bool ignores = KindIgnoresDecimals(code);
  m_decimalsLabel.EnableWindow(!ignores);
  m_decimalsEdit.EnableWindow(!ignores);
  // A kind that ignores decimals stores 0, but the spin keeps its number, and choosing another
  // kind brings it back.
  SetDecimals(ignores ? 0 : m_decimalsSpin.GetPos32());
  // Keeps the upper four bits of the format byte, which hold the flags, and replaces the kind.
  SetFormatByte(uint8_t((FormatByte() & 0xF0) | (code & kFormatKindMask)));
  UpdateSample();
}

void CObjEditData::OnSeparators() {
  if (!m_separatorCheck.IsAttached()) return;
  SetModified(TRUE);
  const uint8_t f = FormatByte();
  SetFormatByte(m_separatorCheck.GetCheck() == kChecked ? uint8_t(f | kFormatSeparators)
                                                           : uint8_t(f & ~kFormatSeparators));
  UpdateSample();
}

// Both radios of the negative group share one flag: set means parentheses, clear means a minus
// sign.
void CObjEditData::OnMinusSign() {
  SetModified(TRUE);
  SetFormatByte(FormatByte() & uint8_t(~kFormatParentheses));
  UpdateSample();
}

void CObjEditData::OnParentheses() {
  SetModified(TRUE);
  SetFormatByte(FormatByte() | kFormatParentheses);
  UpdateSample();
}

// Replaces the date code and leaves the time code and the date flag alone. Without a selection the
// format stays as it is.
void CObjEditData::OnDateFormatSelChange() {
  if (!m_dateCombo.IsAttached()) return;
  SetModified(TRUE);
  const int at = m_dateCombo.GetCurSel();
  if (at >= 0) {
    const int row = int(m_dateCombo.GetItemData(at));
    if (row >= 0 && row < kDateFormatCount)
      SetFormatByte(uint8_t((FormatByte() & ~kFormatKindMask) | kDateFormats[row].code));
  }
  UpdateSample();
}

// The counterpart for the time bits; the date code is not touched.
void CObjEditData::OnTimeFormatSelChange() {
  if (!m_timeCombo.IsAttached()) return;
  SetModified(TRUE);
  const int at = m_timeCombo.GetCurSel();
  if (at >= 0) {
    const int row = int(m_timeCombo.GetItemData(at));
    if (row >= 0 && row < kTimeFormatCount)
      SetFormatByte(uint8_t((FormatByte() & ~kFormatTimeMask) | kTimeFormats[row].code));
  }
  UpdateSample();
}

// Handles both boxes that leave out a part, the date for true and the time for false. The two
// parts differ just in their controls, mask, table and default code.
void CObjEditData::OnNoPart(bool date) {
  CButton& none = date ? m_noDateCheck : m_noTimeCheck;
  CComboBox& combo = date ? m_dateCombo : m_timeCombo;
  if (!none.IsAttached()) return;
  SetModified(TRUE);
  const bool checked = none.GetCheck() == kChecked;
  combo.EnableWindow(!checked);
  EnableDlgItem(date ? kIdDateLabel : kIdTimeLabel, !checked);
  const uint8_t mask = date ? kFormatKindMask : kFormatTimeMask;
  const FormatChoice* rows = date ? kDateFormats : kTimeFormats;
  const int count = date ? kDateFormatCount : kTimeFormatCount;
  uint8_t code = 0;
  if (!checked) {
    const int at = combo.GetCurSel();
    const int row = at >= 0 ? int(combo.GetItemData(at)) : -1;
    if (row >= 0 && row < count) {
      code = rows[row].code;
    } else {
      // ShowFormat leaves the combo empty for a part that was off, so switching it on needs a
      // default, and the combo is set to match it.
      code = date ? kDefaultDateCode : kDefaultTimeCode;
      SelectCodeRow(combo, rows, count, code);
    }
  }
  // A checked box stores 0 in the part's bits and leaves the other part's code in place.
  SetFormatByte(uint8_t((FormatByte() & ~mask) | code));
  UpdateSample();
}

void CObjEditData::OnCurrencySelChange() {
  if (!m_currencyCombo.IsAttached() || !m_textStyle) return;
  SetModified(TRUE);
  SetFormatByte(kKindCurrency);
  const int at = m_currencyCombo.GetCurSel();
  // Without a selection the currency of the user's own locale is taken.
  m_textStyle->locale = at >= 0 ? uint32_t(m_currencyCombo.GetItemData(at)) : uint32_t(pwlocale::GetUserDefaultLCID());
  UpdateSample();
}

// Builds the sample from the text style, so a handler must store its change before it calls this.
// Without a text style or the international data the former sample stays.
void CObjEditData::UpdateSample() {
  if (!m_textStyle || !GetIntlDataMgr()) return;
  m_sampleText.clear();
  const uint8_t f = FormatByte();
  const int d = Decimals();
  const int32_t locale = int32_t(m_textStyle->locale);
  // The type radio decides here and not the format byte, which is why the type handlers rewrite
  // the byte before they ask for a sample.
  switch (m_dataType) {
    case 0:
      m_sampleText = NumberSample(kSampleValue, f, d < 0 ? kFormatAllDecimals : uint16_t(d));
      break;
    case 1:
      // With date and time both left out no code bits remain, and the sample is empty.
      if (f & 0x7F) {
        const pwclock::LocalTime now = pwclock::GetLocalTime();
        m_sampleText = DateTimeSample(DateTimeRequest(f, uint32_t(locale), int16_t(now.second), int16_t(now.minute),
                                                      int16_t(now.hour), int16_t(now.day), int16_t(now.month),
                                                      int16_t(now.year)));
      }
      break;
    case 2:
      // A locale of 0 stands for the user's default one.
      m_sampleText = CurrencySample(kSampleValue, f, locale ? locale : int32_t(pwlocale::GetUserDefaultLCID()), d);
      break;
    default: break;
  }
  // The text is kept in m_sampleText even before there is a window, and DoDataExchange can put it
  // into the label later.
  if (IsWindowMade()) SetDlgItemText(kIdSample, m_sampleText);
}

BOOL CObjEditData::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (m_textStyle) {
    // BN_CLICKED is 0, so other notices with code 0 come this way as well; ids that are not listed
    // go on to the tests below.
    if (code == BN_CLICKED) {
      switch (id) {
        case kIdNumberType: OnNumberType(); return TRUE;
        case kIdCurrencyType: OnCurrencyType(); return TRUE;
        case kIdDateType: OnDateType(); return TRUE;
        case kIdMinus: OnMinusSign(); return TRUE;
        case kIdParentheses: OnParentheses(); return TRUE;
        case kIdSeparators: OnSeparators(); return TRUE;
        case kIdNoDate: OnNoPart(true); return TRUE;
        case kIdNoTime: OnNoPart(false); return TRUE;
        default: break;
      }
    }
    if (id == kIdNumberList && code == LBN_SELCHANGE) {
      OnNumberFormatSelChange();
      return TRUE;
    }
    if (id == kIdDecimals && code == EN_CHANGE) {
      OnDecimalsChange();
      return TRUE;
    }
    if (code == CBN_SELCHANGE) {
      if (id == kIdDateCombo) OnDateFormatSelChange();
      else if (id == kIdTimeCombo) OnTimeFormatSelChange();
      else if (id == kIdCurrencyCombo) OnCurrencySelChange();
      else return CPropertyPage::OnCommand(wParam, lParam);
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// OnDecimalsSpin's answer has to go into result, since it decides whether the spin may move. The
// data is read as NMUPDOWN, and its fields are looked at just when the id is that of the spin.
BOOL CObjEditData::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (int(wParam) == kIdDecimalsSpin && n && n->hdr.code == UDN_DELTAPOS && m_textStyle) {
    *result = OnDecimalsSpin(*n);
    return TRUE;
  }
  return CPropertyPage::OnNotify(wParam, lParam, result);
}

BOOL CObjEditData::OnApply() {
  if (IsWindowMade()) UpdateData(TRUE);
  // Only the user's own edits are sent: showing a format leaves the objects' formats alone.
  if (m_modified && m_sheet && m_textStyle && !m_sheet->IsNoUndo() && !m_sheet->IsTextMode()) {
    ObjEditCanvasCalls* canvas = m_sheet->GetCanvas();
    // m_modified stays set on this way out, so the next apply tries again.
    if (!canvas) return FALSE;
    const GrafPtr port = canvas->GetPort();
    AttributeChangeBlock block;
    // Zeroed first, so the fields not set below go out as 0; the mask names the ones that count.
    std::memset(&block, 0, sizeof block);
    block.invalidate = 1;
    block.mask = kNumberFormatChange;
    TextStyle style;
    std::memset(&style, 0, sizeof style);
    // Carries the format byte and the decimals together.
    style.spacing = m_textStyle->spacing;
    style.locale = m_textStyle->locale;
    std::memcpy(block.block, &style, sizeof style);
    // Stays 0 when the port has no window record, and CallProcIfValid is then called with 0.
    uint32_t proc = 0;
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) proc = w->windowProc;
    // The block lives on the stack, so the receiver has to be done with it when this call returns.
    CallProcIfValid(proc, kObjMsgSetTextStyle, port, &block);
    m_modified = 0;
  }
  return CPropertyPage::OnApply();
}

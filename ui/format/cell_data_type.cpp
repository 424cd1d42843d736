/*
 * Drives the dialog panel that sets a cell's value type and its number, date and time, or currency
 * format. A cell value sent by the dialog is loaded into members, pushed to the controls with
 * UpdateData(FALSE), and only the controls of its type are shown. User actions run the other way:
 * a handler marks bits in the dialog's change word, fetches the dialog's cell value by message,
 * writes format and sample text into it and has the sample window show it. Members and controls
 * agree only after an exchange, so a member set in code must be pushed out before the next
 * UpdateData(TRUE) reads the old control state over it.
 */
#include "ui/format/cell_data_type.h"

#include <algorithm>
#include <initializer_list>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>

#include "core/intl_data_mgr.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/keys.h"
#include "platform/win32/wtoi.h"
#include "ui/controls/pw_rich_edit.h"
#include "ui/format/number_formats.h"

IMPLEMENT_DYNAMIC(CCPDataType, CDialog)

namespace {

using D = CCPDataType;

QString T(const char* text) { return QString::fromUtf8(text); }

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, SS_LEFT};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}
// The first button of a set passes WS_GROUP in extra. The DDX_Radio indexes depend on the order of
// the buttons after it: number 0, date 1, currency 2, text 3.
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | extra};
}

// The sixteen format controls, in the order the type buttons show them.
constexpr int kFormatControls[16] = {
    D::kIdNumberLabel, D::kIdNumberList, D::kIdSeparators, D::kIdNegativeGroup, D::kIdMinus, D::kIdParentheses,
    D::kIdDecimalsLabel, D::kIdDecimals, D::kIdDecimalsSpin, D::kIdLanguageDefault, D::kIdCurrencyLabel,
    D::kIdCurrencyCombo, D::kIdNoDate, D::kIdDateCombo, D::kIdNoTime, D::kIdTimeCombo,
};

// List index of a number kind; -1 for a kind the list does not hold.
int NumberIndexOfKind(int kind) {
  for (int i = 0; i < kNumberKindCount; ++i)
    if (kNumberKinds[i].code == kind) return i;
  return -1;
}

// Gives the table row, not the box's item; ItemOfRow makes the second step, because an item
// carries its row as item data and need not stand at the same position.
int RowOfCode(const FormatChoice* rows, int count, int code) {
  for (int r = 0; r < count; ++r)
    if (rows[r].code == code) return r;
  return -1;
}

// The box's item that holds a row, -1 when none does.
int ItemOfRow(const CComboBox& combo, int row) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (int(combo.GetItemData(i)) == row) return i;
  return -1;
}

// The row of the box's chosen item when it is one of the table's; -1 otherwise.
int ChosenRow(const CComboBox& combo, int count) {
  const int at = combo.GetCurSel();
  if (at < 0) return -1;
  const int row = int(combo.GetItemData(at));
  // An item whose data lies outside the table counts as no choice, so callers can index the table
  // with any result that is not negative.
  return row >= 0 && row < count ? row : -1;
}

// Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted for the
// moment of the change and put back for the user's next click. Ids without a button are skipped.
void ClearRadios(CDialog& dialog, std::initializer_list<int> ids) {
  for (int id : ids)
    if (auto* b = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))) {
      QButtonGroup* group = b->group();
      if (group) group->setExclusive(false);
      b->setChecked(false);
      if (group) group->setExclusive(true);
    }
}

// The fallback text is used only when the string table has no entry for the id.
QString Loaded(UINT id, const char* fallback) {
  return pwresources::LoadStringResource(int32_t(id)).value_or(T(fallback));
}

}  // namespace

void RegisterDataTypeTemplate() {
  // The static's initialiser runs once per process, so every further panel finds the template
  // registered already.
  static const bool registered = [] {
    DialogTemplate t;
    t.cx = 278;
    t.cy = 140;
    t.caption = Loaded(1035, "データ型");
    t.items = {
        {DialogItemClass::Button, 0, T(" データ型 "), 6, 2, 66, 66, BS_GROUPBOX},
        Radio(D::kIdNumberType, "数値(&N)", 12, 14, 56, WS_GROUP | WS_TABSTOP),
        Radio(D::kIdDateType, "日付/時刻(&D)", 12, 27, 56),
        Radio(D::kIdCurrencyType, "通貨(&C)", 12, 40, 56),
        Radio(D::kIdTextType, "テキスト(&T)", 12, 53, 56),
        // Numbers.
        Label(D::kIdNumberLabel, "数値の書式(&F):", 80, 4, 90),
        {DialogItemClass::ListBox, D::kIdNumberList, QString(), 80, 14, 92, 86, LBS_NOTIFY | WS_TABSTOP | WS_GROUP},
        Check(D::kIdSeparators, "カンマ使用（&U)", 180, 14, 92),
        {DialogItemClass::Button, D::kIdNegativeGroup, T("負の値"), 180, 28, 92, 38, BS_GROUPBOX},
        Radio(D::kIdMinus, "マイナス記号(&G)", 186, 40, 82, WS_GROUP | WS_TABSTOP),
        Radio(D::kIdParentheses, "かっこ(&P)", 186, 52, 82),
        // Decimals, numbers and currencies alike.
        Label(D::kIdDecimalsLabel, "少数点位置(&E)", 180, 74, 54),
        {DialogItemClass::Edit, D::kIdDecimals, QString(), 236, 72, 24, 12, WS_TABSTOP | WS_GROUP},
        {DialogItemClass::UpDown, D::kIdDecimalsSpin, QString(), 260, 72, 10, 12,
         UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_NOTHOUSANDS},
        // Currencies.
        Check(D::kIdLanguageDefault, "現在の言語のデフォルト使用(&L)", 80, 40, 150),
        Label(D::kIdCurrencyLabel, "通貨(&U):", 80, 4, 90),
        {DialogItemClass::ComboBox, D::kIdCurrencyCombo, QString(), 80, 14, 160, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
        // Dates and times.
        Check(D::kIdNoDate, "日付なし(&E)", 80, 4, 92),
        {DialogItemClass::ComboBox, D::kIdDateCombo, QString(), 80, 16, 96, 12, CBS_DROPDOWN | WS_TABSTOP},
        Check(D::kIdNoTime, "時刻なし(&M)", 184, 4, 88),
        {DialogItemClass::ComboBox, D::kIdTimeCombo, QString(), 184, 16, 88, 12, CBS_DROPDOWN | WS_TABSTOP},
    };
    RegisterDialogTemplate(kDataTypePanelId, std::move(t));
    return true;
  }();
  (void)registered;
}

// The template is registered in the constructor body, which is early enough because it is first
// needed when Create builds the window.
CCPDataType::CCPDataType(CWnd* parent) : CDialog(kDataTypePanelId, parent) { RegisterDataTypeTemplate(); }

CCPDataType::~CCPDataType() = default;

BOOL CCPDataType::Create(QWidget* parent) {
  MakeWindow();
  if (!CreateFromTemplate(parent, true)) return FALSE;
  GetSafeWidget()->show();
  // Called by hand here, after the controls exist, since it attaches, fills and connects them.
  OnInitDialog();
  return TRUE;
}

void CCPDataType::EnableApply(BOOL enable) {
  if (m_owner) m_owner->EnableApply(enable);
}

void CCPDataType::MarkChanged(uint32_t bits) {
  if (m_owner)
    if (uint32_t* flags = m_owner->GetChangeFlags()) *flags |= bits;
}

void CCPDataType::ClearChanged(uint32_t bits) {
  if (m_owner)
    if (uint32_t* flags = m_owner->GetChangeFlags()) *flags &= ~bits;
}

// Null unless the owner has a sample whose window really exists. The number, currency and text
// refreshes use this as their test for doing anything at all.
PWRichEdit* CCPDataType::Sample() const {
  PWRichEdit* sample = m_owner ? m_owner->GetSampleWindow() : nullptr;
  return sample && pwmessages::IsWindow(sample->m_hWnd) ? sample : nullptr;
}

// The dialog writes its pointer through the address in lParam. SendMessage returns only after the
// answer, so the address of a local is good for the whole call. The result can be null even with
// an owner, and callers must test it.
PWCellInfo* CCPDataType::AskCellValue() {
  if (!m_owner) return nullptr;
  PWCellInfo* value = nullptr;
  if (!pwmessages::SendMessage(m_owner->GetOwnerWindow(), WM_GET_CELL_VALUE, WPARAM(this), LPARAM(&value)))
    return nullptr;
  return value;
}

void CCPDataType::ShowSample(PWCellInfo* value) {
  if (PWRichEdit* sample = Sample(); sample && value) sample->ShowCellFormatSample(value);
}

// Runs in both directions: with m_bSaveAndValidate set the controls are read into the members,
// otherwise the members are written to the controls. The radio members are positions within their
// group, and -1 means none chosen.
void CCPDataType::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kIdNumberType, m_dataType);
  DDX_Check(dx, kIdNoDate, m_noDate);
  DDX_Check(dx, kIdNoTime, m_noTime);
  DDX_Control(dx, kIdNumberList, m_numberFormatList);
  DDX_Check(dx, kIdSeparators, m_useSeparators);
  DDX_Radio(dx, kIdMinus, m_negativeStyle);
  if (dx->m_bSaveAndValidate) {
    // An empty or unreadable field keeps the decimals; the field's own handler answers for it.
    bool ok = false;
    // Text such as "7" sets 7, while "" or "7x" fails toInt and leaves m_decimals as it was.
    const int n = GetDlgItemText(kIdDecimals).trimmed().toInt(&ok);
    if (ok) m_decimals = n;
  } else {
    DDX_Text(dx, kIdDecimals, m_decimals);
  }
  DDX_Control(dx, kIdTimeCombo, m_timeCombo);
  DDX_Control(dx, kIdDateCombo, m_dateCombo);
  DDX_Control(dx, kIdCurrencyCombo, m_currencyCombo);
  DDX_Check(dx, kIdLanguageDefault, m_useLanguageDefault);
  // A group shows none chosen for -1: an exclusive group cannot clear itself.
  if (!dx->m_bSaveAndValidate) {
    if (m_dataType < 0) ClearRadios(*this, {kIdNumberType, kIdDateType, kIdCurrencyType, kIdTextType});
    if (m_negativeStyle < 0) ClearRadios(*this, {kIdMinus, kIdParentheses});
  }
}

BOOL CCPDataType::OnInitDialog() {
  CDialog::OnInitDialog();
  // The spin must be attached before the lists are filled, because FillNumberFormatList is handed
  // a pointer to it.
  m_decimalsSpin.Attach(this, kIdDecimalsSpin);
  m_decimalsSpin.SetBuddy(kIdDecimals);
  // The flag keeps the lists from being filled a second time if this runs again.
  if (!m_listsFilled) {
    FillNumberFormatList(m_numberFormatList, &m_decimalsSpin, FormatChoiceOwner::DataTypePanel);
    FillDateTimeLists(m_dateCombo, m_timeCombo, FormatChoiceOwner::DataTypePanel);
    FillCurrencyList(m_currencyCombo, FormatChoiceOwner::DataTypePanel);
    m_listsFilled = true;
  }
  // The simple boxes search as the user types; the system's completion would choose for him.
  for (int id : {int(kIdDateCombo), int(kIdTimeCombo)})
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id)); combo && combo->lineEdit()) {
      combo->setCompleter(nullptr);
      combo->setInsertPolicy(QComboBox::NoInsert);
      // The combo is the context object, so the connection ends with the widget. textEdited
      // reports only the user's typing, so text set by code does not start a search.
      QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this, id] {
        if (id == kIdDateCombo) OnDateEditUpdate();
        else OnTimeEditUpdate();
      });
    }
  // The field tells of every change of its text, the panel's own too, as the system's edit does.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdDecimals)))
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { OnDecimalsChange(); });
  // No type is known until the dialog sends a cell value, so all sixteen format controls start
  // hidden.
  ShowControlsForType(0);
  return TRUE;
}

// Shows one half-open slice of kFormatControls and hides the rest. Number takes entries 0 to 8 and
// currency 6 to 11, so both share the decimals label, field and spin at 6 to 8; date takes 12 to
// 15. Text and 0 match no branch, which leaves an empty slice. Reordering the array means changing
// these bounds.
void CCPDataType::ShowControlsForType(int typeButton) {
  int from = 0, to = 0;
  if (typeButton == kIdNumberType) from = 0, to = 9;
  else if (typeButton == kIdCurrencyType) from = 6, to = 12;
  else if (typeButton == kIdDateType) from = 12, to = 16;
  for (int i = 0; i < 16; ++i) {
    if (QWidget* w = GetDlgItem(kFormatControls[i])) w->setVisible(i >= from && i < to);
  }
}

void CCPDataType::EnableDecimals(BOOL enable) { EnableDlgItem(kIdDecimals, enable); }

LRESULT CCPDataType::OnInitFromCell(PWCellInfo* value) {
  if (!value || !IsWindowMade()) return 1;
  // 1.
  UpdateData(TRUE);
  // 2.
  const uint8_t s = m_owner ? m_owner->GetSelectionFlags() : 1;
  // Only a pure heading selection counts: flags 2 give true, while 3, headings with ordinary
  // cells, gives false. Headings can then be nothing but text, so the other three type buttons are
  // disabled below.
  const bool headings = (s & 2) && !(s & 1);
  if (headings) ShowControlsForType(0);
  for (int id : {int(kIdNumberType), int(kIdDateType), int(kIdCurrencyType)}) EnableDlgItem(id, !headings);
  // 3.
  switch (value->GetValueKind()) {
    case kCellKindFormatted:
      m_dataType = 1;
      ShowControlsForType(kIdDateType);
      ShowDateTimeFormat(value);
      break;
    case kCellKindNumber:
      m_dataType = 0;
      ShowControlsForType(kIdNumberType);
      ShowNumberFormat(value);
      break;
    case kCellKindText:
    // This kind has no button of its own and is shown as text.
    case kCellKindFormat5:
      m_dataType = 3;
      ShowControlsForType(kIdTextType);
      break;
    case kCellKindCurrency:
      m_dataType = 2;
      ShowControlsForType(kIdCurrencyType);
      ShowCurrency(value);
      break;
    default:
      // A kind without a button leaves the type group empty, except for headings, where text is
      // the one type on offer.
      m_dataType = headings ? 3 : -1;
      ShowControlsForType(0);
      break;
  }
  // 4.
  UpdateData(FALSE);
  return 1;
}

void CCPDataType::ShowNumberFormat(PWCellInfo* value) {
  // 1.
  m_numberFormatIndex = 0;
  const uint32_t flags = value->GetFlags();
  const int format = value->GetNumberFormat();
  if (flags & kCellInfoNumberFormat) {
    // A kind missing from the table ends the method here: the list, decimals and flags on show
    // stay as they were and no sample is made.
    const int index = NumberIndexOfKind(format & kFormatKindMask);
    if (index < 0) return;
    // A position in kNumberKinds is used directly as the list position, so the list has to keep
    // the table's order.
    m_numberFormatIndex = index;
  }
  // 2.
  m_numberFormatList.SetCurSel(m_numberFormatIndex);
  // 3.
  if (flags & kCellInfoDecimals) m_decimals = value->GetDecimals();
  // Without kCellInfoDecimals the panel's earlier decimals carry over, so the clamp covers both
  // sources before the field shows the number.
  m_decimals = std::clamp(m_decimals, 0, kMostDecimals);
  // 4.
  EnableDecimals(m_numberFormatIndex != 0 && m_numberFormatIndex != 2);
  // 5.
  m_negativeStyle = (format & kFormatParentheses) ? 1 : 0;
  m_useSeparators = (format & kFormatSeparators) ? 1 : 0;
  // Pushing the members out can make the decimals field report a change, and its handler sets
  // change bits. The clearing below must therefore come after this. Its mask 0x7F80 is bits 7 to
  // 14, which leaves the appearance panel's 0x7F untouched.
  UpdateData(FALSE);
  // 6.
  ClearChanged(0x7F80);
  // 7.
  ApplyNumberFormatAndSample();
}

// One format number carries two independent parts, the date code under kFormatKindMask and the
// time code under kFormatTimeMask. A part that is zero ticks its "none" box and disables its
// combo.
void CCPDataType::ShowDateTimeFormat(PWCellInfo* value) {
  const int f = value->GetNumberFormat();
  const auto showPart = [](CComboBox& combo, int& none, const FormatChoice* rows, int count, int code) {
    if (code) {
      // Goes from code to table row to box item; a code the table lacks becomes row -1.
      combo.SetCurSel(ItemOfRow(combo, RowOfCode(rows, count, code)));
      combo.EnableWindow(TRUE);
      none = 0;
    } else {
      // The old selection may stay in the disabled box; ApplyDateTimeFormat ignores it because the
      // "none" member is 1.
      combo.EnableWindow(FALSE);
      none = 1;
    }
  };
  showPart(m_dateCombo, m_noDate, kDateFormats, kDateFormatCount, f & kFormatKindMask);
  showPart(m_timeCombo, m_noTime, kTimeFormats, kTimeFormatCount, f & kFormatTimeMask);
  UpdateData(FALSE);
  ApplyDateTimeAndSample();
}

void CCPDataType::ShowCurrency(PWCellInfo* value) {
  m_currencyLocale = value->GetLocale();
  // Both -1 and 0 stand for the user's default locale; the panel holds only 0 from here on.
  if (m_currencyLocale == -1 || m_currencyLocale == 0) {
    m_currencyLocale = 0;
    m_useLanguageDefault = 1;
  }
  UpdateData(FALSE);
  SelectCurrencyLocale();
  ApplyCurrencyAndSample();
}

void CCPDataType::SelectCurrencyLocale() {
  // Only the box resolves 0 to a real locale, and m_currencyLocale itself stays 0. With a Japanese
  // user default, for example, the item for 1041 is chosen while the cell still records "default".
  const int32_t wanted = m_currencyLocale ? m_currencyLocale : int32_t(pwlocale::GetUserDefaultLCID());
  m_currencyCombo.SetCurSel(FindItemByData(m_currencyCombo, uintptr_t(intptr_t(wanted))));
}

// With no value given it asks the dialog for its own. Apply is enabled even if none comes back.
void CCPDataType::SetValueKind(uint16_t kind, PWCellInfo* value) {
  UpdateData(TRUE);
  if (!value) value = AskCellValue();
  if (value) value->SetValueKind(kind);
  EnableApply(TRUE);
}

// Reads the controls itself, then writes format, decimals and the formatted sample text into the
// value, so callers need no exchange of their own. A null value means the dialog's.
void CCPDataType::ApplyNumberFormat(PWCellInfo* value) {
  if (!value) value = AskCellValue();
  if (!value) return;
  UpdateData(TRUE);
  const int at = m_numberFormatList.GetCurSel();
  // No selection, or negative item data, falls back to code 0.
  const int code = at >= 0 ? std::max(NumberListData(m_numberFormatList, at), 0) : 0;
  // Kind and both options are packed into one number. A negative style of -1, none chosen, adds no
  // parentheses, just like 0.
  const int format = code | (m_useSeparators ? kFormatSeparators : 0) | (m_negativeStyle == 1 ? kFormatParentheses : 0);
  value->SetNumberFormat(format);
  // Code 0 stores kFormatAllDecimals whatever the field says. Code 12, or a m_decimals of -1,
  // leaves the cell's decimals as they are.
  if (code == 0) value->SetDecimals(int16_t(kFormatAllDecimals));
  else if (code != 12 && m_decimals != -1) value->SetDecimals(int16_t(m_decimals));
  const uint16_t decimals = code == 0 ? kFormatAllDecimals : uint16_t(m_decimals);
  // The sample gets only the low eight bits of the format, so the kind and its option bits have to
  // fit in one byte.
  const std::u16string text = NumberSample(value->GetValue(), uint8_t(format), decimals).toStdU16String();
  value->SetText(text.c_str());
}

// Uses m_noDate and m_noTime without an exchange; the check box handlers and ShowDateTimeFormat
// keep them current. The code is returned even when there is no value to write to, and is 0 when
// both parts are off.
uint8_t CCPDataType::ApplyDateTimeFormat(PWCellInfo* value) {
  if (!value) value = AskCellValue();
  uint8_t f = 0;
  if (const int row = ChosenRow(m_dateCombo, kDateFormatCount); row >= 0 && m_noDate == 0) f |= kDateFormats[row].code;
  if (const int row = ChosenRow(m_timeCombo, kTimeFormatCount); row >= 0 && m_noTime == 0) f |= kTimeFormats[row].code;
  if (value) value->SetNumberFormat(f);
  return f;
}

void CCPDataType::ApplyCurrency(PWCellInfo* value) {
  if (!value) value = AskCellValue();
  if (!value) return;
  UpdateData(TRUE);
  // A 0 is stored as it is and means the default locale. The number format is only read here,
  // never written.
  value->SetLocale(m_currencyLocale);
  value->SetDecimals(int16_t(m_decimals));
  const std::u16string text =
      CurrencySample(value->GetValue(), uint8_t(value->GetNumberFormat()), m_currencyLocale, m_decimals).toStdU16String();
  value->SetText(text.c_str());
  ShowSample(value);
}

void CCPDataType::ApplyNumberFormatAndSample() {
  // Without a sample window the cell value is not written now either; the number format then
  // reaches it when the dialog collects.
  if (!Sample()) return;
  PWCellInfo* value = AskCellValue();
  if (!value) return;
  ApplyNumberFormat(value);
  ShowSample(value);
}

void CCPDataType::ApplyCurrencyAndSample() {
  if (!Sample()) return;
  PWCellInfo* value = AskCellValue();
  if (!value) return;
  ApplyCurrency(value);
  ShowSample(value);
}

void CCPDataType::ApplyTextAndSample() {
  if (!Sample()) return;
  // Text has no format to apply, so the value is shown unchanged.
  if (PWCellInfo* value = AskCellValue()) ShowSample(value);
}

void CCPDataType::ApplyDateTimeAndSample() {
  // Unlike the number and currency refreshes this does not test for a sample first, so the format
  // and text are written even when nothing can show them.
  PWCellInfo* value = AskCellValue();
  if (!value) return;
  // 1.
  const uint8_t f = ApplyDateTimeFormat(value);
  // 2.
  const uint32_t locale =
      (value->GetFlags() & kCellInfoLocale) ? uint32_t(value->GetLocale()) : uint32_t(pwlocale::GetUserDefaultLCID());
  // 3.
  QString text = Loaded(kInvalidTimeString, "無効な時刻");
  int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0;
  // If there is no manager, or the cell's number cannot be turned into a date and time, the text
  // stays the "invalid time" string loaded above.
  if (InternationalDataMgr* mgr = GetIntlDataMgr();
      mgr && mgr->SerialToDateTime(value->GetValue(), &second, &minute, &hour, &day, &month, &year)) {
    DateFormatRequest request = DateTimeRequest(f, locale, second, minute, hour, day, month, year);
    // The request names only the parts present in f: a format with a date and no time gets the
    // date flag alone. With f at 0 neither part nor the locale is requested.
    request.flags = kDateRequestStyles | (f ? kDateRequestLocale : 0);
    if (f & kFormatTimeMask) request.flags |= kDateRequestTime;
    if (f & kFormatKindMask) request.flags |= kDateRequestDate;
    text = DateTimeSample(request);
  }
  // 4.
  const std::u16string wide = text.toStdU16String();
  value->SetText(wide.c_str());
  ShowSample(value);
}

void CCPDataType::OnNumberType() {
  UpdateData(TRUE);
  // The exchange has just read the group, so the click goes on only if this button is the one now
  // checked. The other type handlers test their own index the same way.
  if (m_dataType != 0) return;
  MarkChanged(kChangeValueKind);
  ShowControlsForType(kIdNumberType);
  SetValueKind(kCellKindNumber);
  ApplyNumberFormatAndSample();
}

void CCPDataType::OnTextType() {
  UpdateData(TRUE);
  if (m_dataType != 3) return;
  MarkChanged(kChangeValueKind);
  ShowControlsForType(kIdTextType);
  SetValueKind(kCellKindText);
  ApplyTextAndSample();
}

void CCPDataType::OnDateType() {
  UpdateData(TRUE);
  if (m_dataType != 1) return;
  MarkChanged(kChangeValueKind);
  ShowControlsForType(kIdDateType);
  SetValueKind(kCellKindFormatted);
  ApplyDateTimeAndSample();
}

void CCPDataType::OnCurrencyType() {
  UpdateData(TRUE);
  if (m_dataType != 2) return;
  MarkChanged(kChangeValueKind);
  ShowControlsForType(kIdCurrencyType);
  SetValueKind(kCellKindCurrency);
  SelectCurrencyLocale();
  // The field is shared with the number type, which may have left it disabled.
  EnableDecimals(TRUE);
  ApplyCurrencyAndSample();
  // Set after the refresh, since ApplyCurrency reads the check box into m_useLanguageDefault and
  // would undo the tick before it was shown. The UpdateData(FALSE) below displays it.
  if (m_currencyLocale == -1 || m_currencyLocale == 0) {
    m_currencyLocale = 0;
    m_useLanguageDefault = 1;
  }
  UpdateData(FALSE);
}

void CCPDataType::OnNumberFormatSelChange() {
  EnableApply(TRUE);
  MarkChanged(kChangeNumberKind | kChangeDecimals);
  if (const int at = m_numberFormatList.GetCurSel(); at >= 0) {
    m_numberFormatIndex = at;
    // These are list positions, not kind codes: the entries at 0 and 2 take no decimals.
    // ShowNumberFormat makes the same test, so both must change if the list's order does.
    EnableDecimals(at != 0 && at != 2);
  }
  ApplyNumberFormatAndSample();
}

void CCPDataType::OnMinusSign() {
  UpdateData(TRUE);
  EnableApply(TRUE);
  MarkChanged(kChangeNegative);
  ApplyNumberFormatAndSample();
}

// The exchange in OnMinusSign reads which of the two buttons is checked, so one handler serves
// both.
void CCPDataType::OnParentheses() { OnMinusSign(); }

void CCPDataType::OnSeparators() {
  UpdateData(TRUE);
  EnableApply(TRUE);
  MarkChanged(kChangeSeparators);
  ApplyNumberFormatAndSample();
}

void CCPDataType::OnDecimalsChange() {
  // The number refresh below reads the list's selection, so a change that arrives before the list
  // is attached is ignored.
  if (!m_numberFormatList.IsAttached()) return;
  const int previous = m_decimals;
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdDecimals));
  if (!edit) return;
  const QString typed = edit->text().trimmed();
  const int n = Wtoi(typed);
  // setText fires textChanged, so this method is entered again and finishes for the new text
  // before setText returns. The nested call gets a number already in range, so it does not go
  // round further.
  const auto showInEdit = [this, edit] {
    edit->setText(QString::asprintf("%d", m_decimals));
    UpdateData(FALSE);
    edit->selectAll();
    edit->setFocus();
  };
  if (!typed.isEmpty() && (n < 0 || n > kMostDecimals)) {
    // Closing the message box activates the dialog again, which would reload the panels from the
    // cell value in the middle of this correction.
    if (m_owner) m_owner->EnableActivateRefresh(FALSE);
    pwui::MessageBox(m_owner ? m_owner->GetOwnerWindow() : m_hWnd,
                     Loaded(kBadDecimalsString, "桁数の指定が無効です。0～15の値を使ってください。"), QString(), MB_OK);
    if (m_owner) m_owner->EnableActivateRefresh(TRUE);
    // Typing "-1" over 2 ends here: the number is put back to 2, shown and selected, and the
    // nested call from setText does the marking and the sample.
    m_decimals = previous;
    showInEdit();
    return;
  }
  if (typed.isEmpty()) {
    // An emptied field becomes 0 and is selected, so a 5 typed next replaces the 0 and does not
    // give "05".
    m_decimals = 0;
    showInEdit();
  }
  UpdateData(TRUE);
  MarkChanged(kChangeDecimals);
  EnableApply(TRUE);
  // The field serves two types, and the chosen one decides which format is rewritten.
  if (m_dataType == 2) ApplyCurrencyAndSample();
  else ApplyNumberFormatAndSample();
}

void CCPDataType::OnNoPart(bool date) {
  UpdateData(TRUE);
  CComboBox& combo = date ? m_dateCombo : m_timeCombo;
  const int none = date ? m_noDate : m_noTime;
  EnableApply(TRUE);
  MarkChanged(date ? kChangeDatePart : kChangeTimePart);
  // Clearing the "none" box picks table row 0, so the part has a format at once; ticking it
  // removes the selection and disables the combo.
  combo.SetCurSel(none == 0 ? ItemOfRow(combo, 0) : -1);
  combo.EnableWindow(none == 0);
  ApplyDateTimeAndSample();
}

void CCPDataType::OnNoDate() { OnNoPart(true); }
void CCPDataType::OnNoTime() { OnNoPart(false); }

void CCPDataType::OnDateFormatSelChange() {
  EnableApply(TRUE);
  MarkChanged(kChangeDatePart);
  ApplyDateTimeAndSample();
}

void CCPDataType::OnTimeFormatSelChange() {
  EnableApply(TRUE);
  MarkChanged(kChangeTimePart);
  ApplyDateTimeAndSample();
}

void CCPDataType::OnEditUpdate(CComboBox& combo) {
  auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
  if (!box) return;
  const QString typed = box->currentText();
  const int count = box->count();
  if (typed.isEmpty() || count == 0) return;
  // From after the chosen item round to it, as the system's prefix search goes.
  const int start = box->currentIndex();
  for (int step = 1; step <= count; ++step) {
    // With five items and item 3 chosen the order is 4, 0, 1, 2, 3, so the current item is tried
    // last. With none chosen, -1 makes it 0 to 4. If nothing matches, the typed text and the
    // selection stay.
    const int i = ((start < 0 ? -1 : start) + step) % count;
    if (box->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
      combo.SetCurSel(i);
      ApplyDateTimeAndSample();
      return;
    }
  }
}

void CCPDataType::OnDateEditUpdate() { OnEditUpdate(m_dateCombo); }
void CCPDataType::OnTimeEditUpdate() { OnEditUpdate(m_timeCombo); }

void CCPDataType::OnUseLanguageDefault() {
  UpdateData(TRUE);
  EnableApply(TRUE);
  MarkChanged(kChangeLanguageDefault | kChangeCurrency);
  if (m_useLanguageDefault) {
    // The cell keeps 0 for "default" while the box shows the actual locale. Unticking changes
    // neither, and only choosing a currency sets an explicit locale.
    m_currencyLocale = 0;
    SelectCurrencyLocale();
    ApplyCurrencyAndSample();
  }
}

void CCPDataType::OnCurrencySelChange() {
  UpdateData(TRUE);
  EnableApply(TRUE);
  const int at = m_currencyCombo.GetCurSel();
  if (at < 0) return;
  // Undoes the widening done in SelectCurrencyLocale, where the 32-bit locale was stored as
  // pointer-sized item data.
  m_currencyLocale = int32_t(intptr_t(m_currencyCombo.GetItemData(at)));
  MarkChanged(kChangeCurrency);
  ApplyCurrencyAndSample();
  // Cleared only after the refresh, because ApplyCurrency reads the still ticked box back into
  // this member. The exchange that follows then unticks the box.
  m_useLanguageDefault = 0;
  UpdateData(FALSE);
}

LRESULT CCPDataType::OnCollect(PWCellInfo* value) {
  if (!IsWindowMade()) return 1;
  UpdateData(TRUE);
  switch (m_dataType) {
    case 0: ApplyNumberFormat(value); break;
    case 1: ApplyDateTimeFormat(value); break;
    case 2: ApplyCurrency(value); break;
    case 3:
      SetValueKind(kCellKindText);
      ApplyTextAndSample();
      break;
    // With no type chosen, as for a selection of unknown kind, nothing is written to the value.
    default: break;
  }
  return 1;
}

BOOL CCPDataType::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdNumberType: OnNumberType(); return TRUE;
      case kIdTextType: OnTextType(); return TRUE;
      case kIdDateType: OnDateType(); return TRUE;
      case kIdCurrencyType: OnCurrencyType(); return TRUE;
      case kIdNoDate: OnNoDate(); return TRUE;
      case kIdNoTime: OnNoTime(); return TRUE;
      case kIdMinus: OnMinusSign(); return TRUE;
      case kIdParentheses: OnParentheses(); return TRUE;
      case kIdSeparators: OnSeparators(); return TRUE;
      case kIdLanguageDefault: OnUseLanguageDefault(); return TRUE;
      default: break;
    }
  }
  // LBN_SELCHANGE and CBN_SELCHANGE are the same number in Win32, so the control id has to tell
  // the list from the combo boxes.
  if (id == kIdNumberList && code == LBN_SELCHANGE) {
    OnNumberFormatSelChange();
    return TRUE;
  }
  // The field's changes come through its own connection, the panel's writes included.
  if (id == kIdDecimals && code == EN_CHANGE) return TRUE;
  if (code == CBN_SELCHANGE) {
    if (id == kIdDateCombo) OnDateFormatSelChange();
    else if (id == kIdTimeCombo) OnTimeFormatSelChange();
    else if (id == kIdCurrencyCombo) OnCurrencySelChange();
    else return CDialog::OnCommand(wParam, lParam);
    return TRUE;
  }
  // Typing in these boxes is handled by the textEdited connections made in OnInitDialog; acting
  // here as well would run the search twice.
  if (code == CBN_EDITCHANGE && (id == kIdDateCombo || id == kIdTimeCombo)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CCPDataType::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOW_CELL_VALUE: return OnInitFromCell(reinterpret_cast<PWCellInfo*>(lParam));
    case WM_COLLECT_CELL_VALUE: return OnCollect(reinterpret_cast<PWCellInfo*>(lParam));
    default: return CDialog::WindowProc(message, wParam, lParam);
  }
}

BOOL CCPDataType::PreTranslateMessage(MSG* msg) {
  // Escape and Return belong to the dialog, not to the focused control. They are posted, so the
  // dialog acts on them after this message is finished, and TRUE stops them here even when there
  // is no owner.
  if (msg->message == WM_KEYDOWN && (msg->wParam == WPARAM(VK_ESCAPE) || msg->wParam == WPARAM(VK_RETURN))) {
    if (m_owner) pwmessages::PostMessage(m_owner->GetOwnerWindow(), WM_KEYDOWN, msg->wParam, 0);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

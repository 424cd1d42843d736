/*
 * Runs the data page of the preferences: it works out the hundred-year window for two-digit years
 * and edits the default cell format of new worksheets. OnInitDialog reads the preferences record
 * into the members, and UpdateData carries them to the controls. Changes then stay in the members
 * and controls until OnApply. A custom start is checked when its field loses focus, when the page
 * is left and again in OnApply, which writes the record, passes the cutoff to the international
 * data manager and saves the cell format. Start years are handled as offsets from 1900, with -1
 * for no start.
 */
#include "ui/dialogs/data_prefs_page.h"

#include <cmath>

#include <QLineEdit>
#include <QWidget>

#include "core/core_vars.h"
#include "core/intl_data_mgr.h"
#include "grid/data_wind.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "toolbox/memory.h"
#include "ui/dialogs/pref_cell_props.h"

IMPLEMENT_DYNAMIC(CDataPrefsPage, CPropertyPage)

namespace {

constexpr int kFrameId = -1;
constexpr int kStrBadStart = 3482;
constexpr int kStrCellSample = 4430;
constexpr int kStrCellFormatTitle = 1277;
constexpr int32_t kDataFontKind = 4;
constexpr int kFirstCustomYear = 1900;
constexpr int kLastCustomYear = 1999;
// The record must reach the custom window's first year.
constexpr int32_t kPrefsNeeded = kPrefsCustomYearStart + 2;

void RegisterTemplate() {
  // The constructor calls this for each page made, so the template is registered only once.
  if (FindDialogTemplate(kDataPrefsTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 252;
  t.cy = 180;
  t.caption = QStringLiteral(" データ ");
  // The order matters for the two radio buttons: WS_GROUP on the first opens their group and
  // WS_GROUP on the label after them closes it. An item put between them would have to keep that.
  t.items = {
      {C::Button, kFrameId, QStringLiteral(" 2桁で表示する年の範囲 "), 7, 7, 238, 66, BS_GROUPBOX},
      {C::Button, kDataPrefsAuto, QStringLiteral("自動(&U)"), 16, 22, 62, 10,
       BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {C::Button, kDataPrefsCustom, QStringLiteral("カスタム(&C)"), 16, 48, 62, 10, BS_AUTORADIOBUTTON},
      {C::Static, kFrameId, QStringLiteral("開始 :"), 84, 23, 28, 9, SS_LEFT | WS_GROUP},
      {C::Static, kDataPrefsAutoStart, QString(), 114, 23, 34, 9, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("終了 :"), 160, 23, 28, 9, SS_LEFT},
      {C::Static, kDataPrefsAutoEnd, QString(), 190, 23, 34, 9, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("開始 :"), 84, 49, 28, 9, SS_LEFT},
      {C::Edit, kDataPrefsCustomStart, QString(), 114, 47, 34, 12, WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("終了 :"), 160, 49, 28, 9, SS_LEFT},
      {C::Static, kDataPrefsCustomEnd, QString(), 190, 49, 34, 9, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("新規ワークシート :"), 9, 88, 76, 9, SS_LEFT},
      {C::Button, kDataPrefsCellText, QStringLiteral("セルのテキスト(&T)..."), 88, 85, 96, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kDataPrefsTemplate, std::move(t));
}

const char16_t* Utf16(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// The preferences record when it can be opened: there and long enough for the year window.
Handle OpenPrefs() {
  Handle prefs = GetPrefsHandle();
  // The flag is at byte 261 and the start fills bytes 262 and 263, so a record under 264 bytes
  // counts as missing. Callers can then index both without a size check of their own.
  return prefs && *prefs && pwml_GetHandleSize(prefs) >= kPrefsNeeded ? prefs : nullptr;
}

// The leading whole number of the text, 0 when it has none.
int NumberIn(const QString& text) {
  int value = 0;
  bool any = false;
  const QString trimmed = text.trimmed();
  for (QChar c : trimmed) {
    // Stops at the first character that is not an ASCII digit, so "195x" gives 195 and "-5" gives
    // 0. The limit is tested before the next digit is added, which keeps the value at 1000009 or
    // less and the int from overflowing.
    if (c < u'0' || c > u'9' || value > 100000) break;
    value = value * 10 + (c.unicode() - u'0');
    any = true;
  }
  return any ? value : 0;
}

// The string's "%d" marks filled in order.
QString FormatInts(QString format, std::initializer_list<int> values) {
  qsizetype at = 0;
  for (int v : values) {
    at = format.indexOf(QStringLiteral("%d"), at);
    if (at < 0) break;
    const QString number = QString::number(v);
    format.replace(at, 2, number);
    // Goes on after the number just put in, so inserted text is not searched again. With fewer
    // marks than values the rest of the values are dropped.
    at += number.size();
  }
  return format;
}

}  // namespace

CDataPrefsPage::CDataPrefsPage() : CPropertyPage(kDataPrefsTemplate) {
  RegisterTemplate();
  // 2.
  m_cellDefaults.Reset();
  LOGFONTW lf{};
  InternationalDataMgr* intl = GetIntlDataMgr();
  const bool haveFont = intl && intl->GetUIFontSpec(&lf, kDataFontKind);
  // Clears whatever a failed lookup left in the record, so that without a font the name is empty
  // and the size 0.
  if (!haveFont) lf = LOGFONTW{};
  m_cellDefaults.SetTextColor(CellColor{});
  m_cellDefaults.SetFontName(haveFont ? lf.lfFaceName : u"");
  const QString sample = pwresources::LoadStringResource(kStrCellSample).value_or(QString());
  m_cellDefaults.SetText(Utf16(sample));
  m_cellDefaults.SetFontSize(int16_t(lf.lfHeight));
  m_cellDefaults.SetFontStyle(0);
}

void CDataPrefsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, kDataPrefsAutoStart, m_autoStart);
  DDX_Text(dx, kDataPrefsAutoEnd, m_autoEnd);
  DDX_Text(dx, kDataPrefsCustomStart, m_customStart);
  DDX_Text(dx, kDataPrefsCustomEnd, m_customEnd);
  // The index counts from the automatic button: 0 is automatic, 1 is custom. The rest of the page
  // tests m_mode against 1.
  DDX_Radio(dx, kDataPrefsAuto, m_mode);
}

BOOL CDataPrefsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_parent = pwmessages::GetParent(m_hWnd);
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kDataPrefsCustomStart))) edit->setMaxLength(4);
  // 1.
  const pwclock::LocalTime now = pwclock::GetLocalTime();
  // A clock without a year gives -1, which makes the century 0 and the automatic start 29, that is
  // 1929.
  const int year = now.year ? int(now.year) : -1;
  const int century = int(std::trunc(year * 0.01)) * 100;
  // 2.
  int cutoff = -1;
  if (Handle prefs = OpenPrefs()) {
    // The start is read even when the flag is off, so a start saved earlier still shows in the
    // disabled field. A stored -1 falls back to the automatic start below.
    cutoff = pwbytes::GetI16LE(*prefs + kPrefsCustomYearStart);
    if ((*prefs)[kPrefsCustomYearFlag]) m_mode = 1;
  }
  // 3. The window is counted from 1900, so 2075 wraps to 1905.
  m_autoStartYear = year - century + 30;
  if (m_autoStartYear >= 100) m_autoStartYear -= 100;
  // 4.
  if (cutoff == -1) cutoff = m_autoStartYear;
  // 5.
  m_autoStart = QString::number(m_autoStartYear + 1900);
  // Both ends belong to the window, so it spans 100 years: in 2024 the offset is 24 + 30 = 54,
  // which shows 1954 to 2053.
  m_autoEnd = QString::number(m_autoStartYear + 1999);
  m_customStart = QString::number(cutoff + 1900);
  m_customEnd = QString::number(cutoff + 1999);
  // The shown text counts as already checked, so leaving the field untouched neither marks the
  // page modified nor rewrites the end.
  m_checkedStart = m_customStart;
  // 6.
  const QString display = CellDefaultsDisplayString();
  LoadCellDefaults(&m_cellDefaults, &display);
  UpdateData(FALSE);
  EnableCustomStart();
  // Must come after the controls are filled, since an EN_CHANGE from the start field marks the
  // page modified.
  SetModified(FALSE);
  return TRUE;
}

void CDataPrefsPage::EnableCustomStart() { EnableDlgItem(kDataPrefsCustomStart, m_mode == 1); }

bool CDataPrefsPage::ValidateCustomStart() {
  const QString text = GetDlgItemText(kDataPrefsCustomStart);
  // Unchanged text brings no message and no change, but its range is still tested because the
  // first text comes from the record unchecked.
  if (text == m_checkedStart) return NumberIn(text) >= kFirstCustomYear && NumberIn(text) <= kLastCustomYear;
  const int value = NumberIn(text);
  if (value < kFirstCustomYear || value > kLastCustomYear) {
    if (std::optional<QString> format = pwresources::LoadStringResource(kStrBadStart))
      pwui::MessageBox(m_hWnd, FormatInts(*format, {value, kFirstCustomYear, kLastCustomYear}), QString(), MB_OK);
    else
      pwui::MessageBeep(MB_OK);
    // Puts back the last checked text before the focus returns, so the user goes on from that
    // value and not from the refused one.
    SetDlgItemText(kDataPrefsCustomStart, m_checkedStart);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kDataPrefsCustomStart))) {
      edit->selectAll();
      edit->setFocus();
    }
    return false;
  }
  m_checkedStart = text;
  SetModified(TRUE);
  // The end is the start plus 99: 1950 gives 2049.
  m_customEnd = QString::number(value + 99);
  SetDlgItemText(kDataPrefsCustomEnd, m_customEnd);
  return true;
}

void CDataPrefsPage::OnCellText() {
  const QString title = pwresources::LoadStringResource(kStrCellFormatTitle).value_or(QString());
  CPrefCellProps dialog(m_cellDefaults, title, this);
  if (dialog.DoModal() != IDOK) return;
  // Reached only after OK. The new format stays in this page until OnApply saves it.
  m_cellDefaults.Assign(dialog.GetValue());
  SetModified(TRUE);
}

BOOL CDataPrefsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kDataPrefsAuto:
    case kDataPrefsCustom:
      if (code != BN_CLICKED) break;
      // Set here without UpdateData, and before EnableCustomStart, which reads m_mode to decide
      // whether the field can be edited.
      m_mode = id == kDataPrefsCustom ? 1 : 0;
      SetModified(TRUE);
      EnableCustomStart();
      return TRUE;
    case kDataPrefsCellText:
      if (code != BN_CLICKED) break;
      OnCellText();
      return TRUE;
    case kDataPrefsCustomStart:
      if (code == EN_KILLFOCUS) {
        // The result is not needed here, as a refusal has already restored the text. OnKillActive
        // and OnApply are the callers that stop on it.
        ValidateCustomStart();
        return TRUE;
      }
      if (code == EN_CHANGE) {
        SetModified(TRUE);
        return TRUE;
      }
      break;
    default: break;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// The sheet asks the page it is on before it applies any: a bad start still in the field (OK
// pressed with Enter) refuses there, before the other pages have taken their changes.
BOOL CDataPrefsPage::OnKillActive() {
  if (m_mode == 1 && IsWindowMade() && !ValidateCustomStart()) return FALSE;
  return CPropertyPage::OnKillActive();
}

BOOL CDataPrefsPage::OnApply() {
  // 1. OK pressed with Enter in the field never left it: the start is checked here as well.
  if (m_mode == 1 && IsWindowMade() && !ValidateCustomStart()) return FALSE;
  // Comes after the check, so m_customStart takes the accepted text from the field.
  UpdateData(TRUE);
  Handle prefs = OpenPrefs();
  // Without a usable record nothing is applied: the manager's cutoff and the saved cell format
  // stay as they were.
  if (!prefs) return FALSE;
  // 2.
  int32_t cutoff = -1;
  // Automatic mode clears only the flag and leaves the stored start alone, so a later custom
  // choice begins from it. The manager gets -1 in that case.
  if (m_mode == 1) {
    // The check has limited the year to 1900..1999, so the cutoff is 0 to 99 and cannot be
    // mistaken for -1: 1930 is stored as 30.
    cutoff = int16_t(NumberIn(m_customStart)) - 1900;
    (*prefs)[kPrefsCustomYearFlag] = 1;
    pwbytes::PutU16LE(*prefs + kPrefsCustomYearStart, uint16_t(int16_t(cutoff)));
  } else {
    (*prefs)[kPrefsCustomYearFlag] = 0;
  }
  // 3.
  if (InternationalDataMgr* intl = GetIntlDataMgr()) intl->SetCenturyCutoff(cutoff);
  // 4.
  SaveCellDefaults(&m_cellDefaults);
  // 5.
  return CPropertyPage::OnApply();
}

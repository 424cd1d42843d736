/*
 * Runs two preferences pages that differ in where their values live. The toolbox page copies a
 * flag bit and a text style out of the preferences record in OnInitDialog and puts them back in
 * OnApply. The update page loads its settings from the profile in its constructor, derives its two
 * label texts from them and writes the settings back in OnApply. In both, a click changes members
 * and marks the page modified. The label texts do not follow by themselves: they must be rebuilt
 * before UpdateData(FALSE) shows them.
 */
#include "app/toolbox_update_prefs_pages.h"

#include <cstring>

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QWidget>

#include "app/update_checker.h"
#include "core/core_vars.h"
#include "core/preferences.h"
#include "core/document_bridge.h"
#include "platform/clock/clock.h"
#include "platform/mfc/dialog_template.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "toolbox/memory.h"
#include "ui/format/obj_edit_sheet.h"

IMPLEMENT_DYNAMIC(CToolboxPrefsPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CSoftwareUpdatePrefsPage, CPropertyPage)

namespace {

constexpr int kFrameId = -1;
constexpr UINT kStrObjectFormat = 943;
// The style is copied byte for byte to and from the record, so a change of its size would alter
// the stored layout.
static_assert(sizeof(TextStyle) == 32);

// A string missing from the resources comes back empty rather than as an error.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString Section() { return QString::fromLatin1(kUpdatesSection); }

// Either page's constructor registers both templates. Each is looked up by its own number first,
// so later calls change nothing.
void RegisterTemplates() {
  using C = DialogItemClass;
  if (!FindDialogTemplate(kToolboxPrefsTemplate)) {
    DialogTemplate t;
    t.cx = 252;
    t.cy = 180;
    t.caption = QStringLiteral("描画ツールボックス");
    // DDX_Radio counts from the button with WS_GROUP: one click is 0 and double click is 1.
    // Swapping the two items would swap the meaning of m_switching.
    t.items = {
        {C::Button, kFrameId, QStringLiteral(" 使用するツールの切り替え "), 7, 7, 238, 46, BS_GROUPBOX},
        {C::Button, kToolboxOneClick, QStringLiteral("1回のクリック(&S)"), 16, 21, 100, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {C::Button, kToolboxDoubleClick, QStringLiteral("ダブルクリック(&D)"), 16, 36, 100, 10, BS_AUTORADIOBUTTON},
        {C::Static, kFrameId, QStringLiteral("新規テキストボックス :"), 9, 66, 84, 9, SS_LEFT},
        {C::Button, kToolboxText, QStringLiteral("テキスト..."), 96, 63, 70, 14, WS_TABSTOP | WS_GROUP},
    };
    RegisterDialogTemplate(kToolboxPrefsTemplate, std::move(t));
  }
  if (!FindDialogTemplate(kSoftwareUpdatePrefsTemplate)) {
    DialogTemplate t;
    t.cx = 252;
    t.cy = 180;
    t.caption = QStringLiteral("アップデート");
    // The schedule and ignore labels start blank and are filled by the data exchange. SS_NOPREFIX
    // shows an ampersand in their text as it is.
    t.items = {
        {C::Button, kUpdateAutoCheck, QStringLiteral("新しいバージョンのPlotwellを自動的にチェックする"), 7, 7, 238,
         10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Static, kUpdateSchedule, QString(), 18, 21, 227, 9, SS_LEFT | SS_NOPREFIX},
        {C::Static, kUpdateIgnore, QString(), 7, 38, 238, 9, SS_LEFT | SS_NOPREFIX},
        {C::Button, kUpdateReset, QStringLiteral("リセット"), 7, 51, 60, 14, WS_TABSTOP},
        {C::Button, kUpdateCheckNow, QStringLiteral("今すぐチェック"), 185, 51, 60, 14, WS_TABSTOP},
        {C::Static, kFrameId, QStringLiteral("プライバシー の保護"), 7, 74, 120, 9, SS_LEFT},
        {C::Edit, kUpdatePrivacy, QString(), 7, 85, 238, 88, WS_TABSTOP},
    };
    RegisterDialogTemplate(kSoftwareUpdatePrefsTemplate, std::move(t));
  }
}

}  // namespace

// The record must reach past the style's last byte: at offset 48 with 32 bytes, that is at least
// 80. On false the caller's style is left untouched.
bool GetNewTextBoxStylePrefs(TextStyle* style) {
  Handle prefs = GetPrefsHandle();
  if (!style || !prefs || !*prefs || pwml_GetHandleSize(prefs) < kPrefsTextBoxStyle + Size(sizeof(TextStyle)))
    return false;
  std::memcpy(style, *prefs + kPrefsTextBoxStyle, sizeof(TextStyle));
  return true;
}

// Applies the same size test as the getter and writes nothing when it fails.
bool SetNewTextBoxStylePrefs(const TextStyle* style) {
  Handle prefs = GetPrefsHandle();
  if (!style || !prefs || !*prefs || pwml_GetHandleSize(prefs) < kPrefsTextBoxStyle + Size(sizeof(TextStyle)))
    return false;
  std::memcpy(*prefs + kPrefsTextBoxStyle, style, sizeof(TextStyle));
  return true;
}

// ---- Toolbox page ----

CToolboxPrefsPage::CToolboxPrefsPage() : CPropertyPage(kToolboxPrefsTemplate) { RegisterTemplates(); }

void CToolboxPrefsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Radio(dx, kToolboxOneClick, m_switching);
}

BOOL CToolboxPrefsPage::OnInitDialog() {
  uint32_t flags = 0, optionA = 0, optionB = 0;
  GetPrefsFlags(&flags, &optionA, &optionB);
  m_switching = (flags & kPrefsOneClickTools) ? 0 : 1;
  // Without a usable record the page starts from an all-zero style.
  if (!GetNewTextBoxStylePrefs(&m_style)) m_style = TextStyle{};
  // The base call comes last because it moves the members into the controls. Called earlier, it
  // would show the default switching instead of the stored one.
  CPropertyPage::OnInitDialog();
  return TRUE;
}

void CToolboxPrefsPage::OnText() {
  CObjEditSheet sheet(nullptr, &m_style, kStrObjectFormat, this, 1, 1);
  if (sheet.DoModal() != IDOK) return;
  // The style is taken over only after OK, and reaches the record only in OnApply.
  std::memcpy(&m_style, sheet.GetTextStyle(), sizeof m_style);
  SetModified(TRUE);
}

BOOL CToolboxPrefsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == kToolboxOneClick || id == kToolboxDoubleClick) {
      UpdateData(TRUE);
      SetModified(TRUE);
      return TRUE;
    }
    if (id == kToolboxText) {
      OnText();
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CToolboxPrefsPage::OnApply() {
  // A page without a window has no controls to read, so m_switching is then used as it stands.
  if (IsWindowMade()) UpdateData(TRUE);
  uint32_t flags = 0, optionA = 0, optionB = 0;
  // Rereading the flags keeps the bits that belong to other pages. Only the one-click bit is
  // changed, and both options go back as they came.
  GetPrefsFlags(&flags, &optionA, &optionB);
  if (m_switching == 0)
    flags |= kPrefsOneClickTools;
  else
    flags &= ~kPrefsOneClickTools;
  SetPrefsFlags(flags, optionA, optionB);
  SetNewTextBoxStylePrefs(&m_style);
  SetModified(FALSE);
  return CPropertyPage::OnApply();
}

// ---- Software update page ----

CSoftwareUpdatePrefsPage::CSoftwareUpdatePrefsPage() : CPropertyPage(kSoftwareUpdatePrefsTemplate) {
  RegisterTemplates();
  // Without a stored value the automatic check counts as on and no release is ignored. Loading
  // here rather than in OnInitDialog gives the getters real values before the page has a window.
  m_autoCheck = pwprofile::GetProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), 1);
  m_ignoredRelease = pwprofile::GetProfileInt(Section(), QString::fromLatin1(kIgnoreVersionKey), 0);
  m_ignoredName = pwprofile::GetProfileString(Section(), QString::fromLatin1(kIgnoreVersionNameKey), Text(kStrNone));
  m_privacy = Text(kStrPrivacyNotice);
  // Both builders read members set above, so they must come after them.
  BuildIgnoreText();
  BuildScheduleText();
}

QString CSoftwareUpdatePrefsPage::FormatCheckTime(int64_t time) {
  // A moment that cannot be expressed as a date gives an empty text.
  const QDateTime when = QDateTime::fromSecsSinceEpoch(time).toLocalTime();
  return when.isValid() ? QLocale::system().toString(when, QLocale::LongFormat) : QString();
}

void CSoftwareUpdatePrefsPage::BuildIgnoreText() { m_ignore = Text(kStrIgnoreText) + m_ignoredName; }

void CSoftwareUpdatePrefsPage::BuildScheduleText() {
  // With the automatic check off, the time is 0 and the label names no date. The same holds when
  // no check has been recorded.
  m_lastCheck = m_autoCheck ? GetLastAutoCheckTime() : 0;
  QString when;
  if (!m_autoCheck || m_lastCheck <= 0) {
    when = Text(kStrNone);
  } else {
    int64_t next = m_lastCheck + kAutoCheckInterval;
    const int64_t now = pwclock::UnixSeconds();
    // An overdue check is shown as due now, not in the past. If last check plus interval gives
    // 1600 and the clock says 5000, the label shows 5000.
    if (next < now) next = now;
    when = FormatCheckTime(next);
  }
  m_schedule = Text(kStrScheduleText) + when;
}

BOOL CSoftwareUpdatePrefsPage::OnInitDialog() {
  // The template's edit holds one line: the notice goes in a read-only box in its place.
  if (auto* line = qobject_cast<QLineEdit*>(GetDlgItem(kUpdatePrivacy)); line && !m_privacyBox) {
    // The box takes the line's parent and place, and the parent deletes it. It has to exist before
    // the base OnInitDialog below, whose data exchange fills it. The test of m_privacyBox keeps a
    // second call from stacking another box.
    m_privacyBox = new QPlainTextEdit(line->parentWidget());
    m_privacyBox->setObjectName(QStringLiteral("privacyNotice"));
    m_privacyBox->setReadOnly(true);
    m_privacyBox->setGeometry(line->geometry());
    m_privacyBox->show();
    line->hide();
  }
  CPropertyPage::OnInitDialog();
  return TRUE;
}

void CSoftwareUpdatePrefsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, kUpdateAutoCheck, m_autoCheck);
  DDX_Text(dx, kUpdateIgnore, m_ignore);
  DDX_Text(dx, kUpdateSchedule, m_schedule);
  // The notice goes only from member to box. Saving skips it, as the box is read-only.
  if (m_privacyBox && !dx->m_bSaveAndValidate) m_privacyBox->setPlainText(m_privacy);
}

// Flips the member itself instead of reading the box, and does so before BuildScheduleText, which
// depends on it. UpdateData(FALSE) then sets the box and the label to match.
void CSoftwareUpdatePrefsPage::OnAutoCheck() {
  m_autoCheck = m_autoCheck ? 0 : 1;
  BuildScheduleText();
  SetModified(TRUE);
  UpdateData(FALSE);
}

void CSoftwareUpdatePrefsPage::OnReset() {
  // Zero ignores nothing: the checker skips only releases up to this number, so each positive one
  // is offered again. The profile learns of it in OnApply.
  m_ignoredRelease = 0;
  m_ignoredName = Text(kStrNone);
  BuildIgnoreText();
  SetModified(TRUE);
  UpdateData(FALSE);
}

void CSoftwareUpdatePrefsPage::OnCheckNow() {
  {
    CUpdateChecker checker;
    // False marks a check the user asked for, which also offers an ignored release and says so
    // when nothing is newer.
    checker.Check(false);
  }
  // A completed check stores its time, so the next date has moved.
  BuildScheduleText();
  BuildIgnoreText();
  SetModified(TRUE);
  UpdateData(FALSE);
}

BOOL CSoftwareUpdatePrefsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kUpdateAutoCheck: OnAutoCheck(); return TRUE;
      case kUpdateReset: OnReset(); return TRUE;
      case kUpdateCheckNow: OnCheckNow(); return TRUE;
      default: break;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// No UpdateData(TRUE) is needed because the click handlers keep the members current. The label
// texts are not stored, being rebuilt from these values.
BOOL CSoftwareUpdatePrefsPage::OnApply() {
  pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), m_autoCheck);
  pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kIgnoreVersionKey), m_ignoredRelease);
  pwprofile::WriteProfileString(Section(), QString::fromLatin1(kIgnoreVersionNameKey), m_ignoredName);
  return CPropertyPage::OnApply();
}

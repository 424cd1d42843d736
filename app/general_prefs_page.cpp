/*
 * Loads the general preferences into a property page, lets the user edit them and stores them on
 * apply. OnInitDialog reads three stores, the flag words, the "Preferences" profile section and
 * the ruler block, and OnApply writes the same three, so bits, entry names and offsets in the two
 * methods must change together. The check boxes travel through DoDataExchange, while the template
 * path and the recent file count are moved by hand. Edits on the page wait for OnApply, except two
 * warning entries that OnBrowse writes at once. Each activation also posts a check that the
 * template shown still exists.
 */
#include "app/general_prefs_page.h"

#include <cmath>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "app/pw_app.h"
#include "core/document_bridge.h"
#include "platform/bytes.h"
#include "platform/file/data_folder.h"
#include "platform/messages/queue.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/win_app.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/wtoi.h"

IMPLEMENT_DYNAMIC(CGeneralPrefsPage, CPropertyPage)

namespace {

// Shared by the labels and group boxes, which no code here looks up by id.
constexpr int kFrameId = -1;
constexpr int kStrNone = 3917;
constexpr int kStrTemplateMissing = 4418;
constexpr int kStrBadRecentCount = 4431;
constexpr int kStrOpenTemplate = 2096;
constexpr int kStrTemplateFilter = 5709;
constexpr int kFewestRecent = 1;
constexpr int kMostRecent = 10;
constexpr int kRulerBlockSize = 48;

const QString kSection = QStringLiteral("Preferences");

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
// The same text is shown for an empty path and compared by IsNone, so both go through this
// function and agree even when the resource is absent.
QString NoneText() { return pwresources::LoadStringResource(kStrNone).value_or(QStringLiteral("なし")); }
bool IsNone(const QString& text) { return text.compare(NoneText(), Qt::CaseInsensitive) == 0; }

// Null when the application object is of another class, so callers test the result.
CPWApp* App() { return dynamic_cast<CPWApp*>(AfxGetApp()); }

// Registers the layout once: a second page finds the template under its id and leaves it alone.
void RegisterTemplate() {
  if (FindDialogTemplate(kGeneralPrefsTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 252;
  t.cy = 180;
  t.caption = QStringLiteral("全般");
  t.items = {
      {C::Button, kFrameId, QStringLiteral(" 新規文書 "), 7, 4, 238, 58, BS_GROUPBOX},
      {C::Static, kFrameId, QStringLiteral("テンプレート :"), 14, 17, 50, 9, SS_LEFT},
      {C::Static, kGeneralTemplatePath, QString(), 66, 17, 120, 20, SS_LEFT | SS_NOPREFIX},
      {C::Button, kGeneralBrowse, QStringLiteral("参照(&B)..."), 190, 15, 50, 14, WS_TABSTOP},
      {C::Button, kGeneralPromptStyleSet, QStringLiteral("スタイルセットの読み込みメッセージを表示する(&P)"), 14,
       44, 226, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kGeneralRulersGrid, QStringLiteral("ルーラーとグリッド(&G)..."), 7, 67, 90, 14, WS_TABSTOP},
      {C::Button, kGeneralBackup, QStringLiteral("バックアップファイルを作成/更新する(&U)"), 7, 86, 238, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kGeneralTiff, QStringLiteral("TIFFファイルをクリップボードにコピーする(&T)"), 7, 99, 238, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kGeneralStartupDialog, QStringLiteral("起動時に[ようこそ]ダイアログボックスを表示する(&D)"), 7,
       112, 238, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Static, kFrameId, QStringLiteral("最近使ったファイルの一覧(&R):"), 7, 128, 110, 9, SS_LEFT},
      {C::Edit, kGeneralRecentCount, QString(), 118, 126, 26, 12, WS_TABSTOP | ES_NUMBER},
      {C::UpDown, kGeneralRecentSpin, QString(), 144, 126, 10, 12,
       UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
      {C::Static, kFrameId, QStringLiteral("個まで表示する"), 158, 128, 80, 9, SS_LEFT},
      // The metafile caption needs the group's whole width.
      {C::Button, kFrameId, QStringLiteral(" イメージのインポート "), 4, 143, 244, 34, BS_GROUPBOX},
      {C::Button, kGeneralMetafile, QStringLiteral("メタファイルイメージを独立したオブジェクトとしてインポートする(&M)"),
       8, 156, 239, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {C::Button, kGeneralPreview, QStringLiteral("スクリーン上でPICT EPSのプレビューを行う"), 8, 166, 239, 10,
       BS_AUTOCHECKBOX | WS_DISABLED},
  };
  RegisterDialogTemplate(kGeneralPrefsTemplate, std::move(t));
}

// Page units in one display unit. Any number other than 1 to 4 takes the default, 18432, which is
// 72 times the factor of unit 2.
double UnitFactor(int unit) {
  switch (unit) {
    case 1: return 7257.0;
    case 2: return 256.0;
    case 3: return 3072.0;
    case 4: return 3273.5;
    default: return 18432.0;
  }
}

}  // namespace

// Works in ten-thousandths to keep four decimals, with the nudge following the sign. 4608 units
// with factor 18432 give 2500, nudged to 2500.499999, rounded to 2500 and returned as 0.25.
double PageUnitsToDisplay(double units, int displayUnit) {
  const double scaled = units / UnitFactor(displayUnit) * 10000.0;
  const double nudged = scaled > 0 ? scaled + 0.499999 : scaled - 0.499999;
  return std::round(nudged) / 10000.0;
}

// The inverse, without rounding: 0.25 with factor 18432 gives 4608 again. A spacing that needed
// more than four decimals comes back from its rounded display value instead.
double DisplayToPageUnits(double value, int displayUnit) { return value * UnitFactor(displayUnit); }

// The base constructor runs first and receives only the template's id; the layout behind that id
// is registered in the body, ahead of the page's window.
CGeneralPrefsPage::CGeneralPrefsPage() : CPropertyPage(kGeneralPrefsTemplate) { RegisterTemplate(); }

QString CGeneralPrefsPage::DefaultTemplatePath() const {
  const CPWApp* app = App();
  const bool embedded = app && app->IsRunEmbedded();
  // The templates live in the installation's data folder, where new documents look for them.
  return QDir(pwfile::DataFolder())
      .filePath(embedded ? QStringLiteral("Template/OleDocumentTemplate.pw7")
                         : QStringLiteral("Template/DocumentTemplate.pw7"));
}

// Embedded and stand-alone runs keep their templates under separate entries, so changing one
// leaves the other alone. Loading and storing both ask here and therefore use the same entry.
QString CGeneralPrefsPage::TemplateKey() const {
  const CPWApp* app = App();
  return app && app->IsRunEmbedded() ? QStringLiteral("OLEDocumentTemplate") : QStringLiteral("DocumentTemplate");
}

// Runs in both directions: UpdateData(FALSE) fills the boxes from the members, UpdateData(TRUE)
// reads them back. A new check box needs its line here as well as its load and store steps.
void CGeneralPrefsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, kGeneralPromptStyleSet, m_promptStyleSet);
  DDX_Check(dx, kGeneralStartupDialog, m_startupDialog);
  DDX_Check(dx, kGeneralMetafile, m_metafile);
  DDX_Check(dx, kGeneralTiff, m_tiff);
  DDX_Check(dx, kGeneralPreview, m_preview);
  DDX_Check(dx, kGeneralBackup, m_backup);
  DDX_Control(dx, kGeneralRecentSpin, m_spin);
}

// An empty path member means no template; the none text stands for it only on the screen.
void CGeneralPrefsPage::ShowTemplatePath() {
  SetDlgItemText(kGeneralTemplatePath, m_templatePath.isEmpty() ? NoneText() : m_templatePath);
}

// Sets the members first and moves the check boxes to the screen with one UpdateData near the end,
// so a box value has to be in its member before that call.
BOOL CGeneralPrefsPage::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  // The preview box is hidden as well as disabled: its switch is always off.
  if (QWidget* preview = GetDlgItem(kGeneralPreview)) preview->hide();
  // The path goes on over the field's second line, as in a multi-line edit, to its file name.
  if (auto* path = qobject_cast<QLabel*>(GetDlgItem(kGeneralTemplatePath))) path->setWordWrap(true);
  // Only single bits of the first two words belong to this page; the third is fetched because the
  // three are read and written together.
  uint32_t flags = 0, optionA = 0, optionB = 0;
  GetPrefsFlags(&flags, &optionA, &optionB);
  m_metafile = (flags & kPrefsMetafileObjects) ? 1 : 0;
  m_tiff = (flags & kPrefsTiffClipboard) ? 1 : 0;
  m_preview = 0;
  // The second option word (offset 12), where documents read it when they are saved.
  m_backup = (optionA & kPrefsBackupFiles) ? 1 : 0;
  // 2.
  int count = pwprofile::GetProfileInt(kSection, QStringLiteral("Recent File List Entries"), 5);
  // With no entry stored, the start-up dialog is on and the style set message off. Any nonzero
  // entry counts as on.
  m_startupDialog = pwprofile::GetProfileInt(kSection, QStringLiteral("Display Startup Dialog"), 1) ? 1 : 0;
  m_promptStyleSet = pwprofile::GetProfileInt(kSection, QStringLiteral("Prompt Style Set"), 0) ? 1 : 0;
  // As unsigned, a negative count becomes huge, so one comparison catches both -1 and 11. A bad
  // stored count becomes 5, not the nearest limit as in CorrectRecentCount.
  if (count == 0 || unsigned(count) > unsigned(kMostRecent)) count = 5;
  // Kept for OnApply, which falls back on it when the page has no window.
  m_recentCount = count;
  m_spin.SetBuddy(kGeneralRecentCount);
  m_spin.SetRange32(kFewestRecent, kMostRecent);
  m_spin.SetPos32(count);
  SetDlgItemText(kGeneralRecentCount, QString::number(count));
  // 3.
  m_templatePath = pwprofile::GetProfileString(kSection, TemplateKey(), DefaultTemplatePath());
  // 4.
  char block[kRulerBlockSize] = {};
  GetRulerPrefs(block);
  // Byte 0 of the block holds the unit and byte 1 the switches: 0x01 for the rulers, 0x06 for the
  // grid and 0x18 for snapping. One bit of a pair is enough to read as on, but OnApply writes
  // both: 0x02 comes back as 0x06.
  const uint8_t rulerFlags = uint8_t(block[1]);
  m_rulers = RulersAndGridSettings{};
  m_rulers.showGrid = rulerFlags & 0x06;
  m_rulers.showRulers = rulerFlags & 0x01;
  m_rulers.snapToGrid = rulerFlags & 0x18;
  m_rulers.helpContext = 1;
  m_rulers.units = uint8_t(block[0]);
  double spacing = 0;
  // Copied bytewise, since a char array need not be aligned for a double.
  std::memcpy(&spacing, block + 16, sizeof spacing);
  // The unit has to be set before this, as it picks the conversion factor.
  m_rulers.gridSize = PageUnitsToDisplay(spacing, m_rulers.units);
  // 5.
  UpdateData(FALSE);
  ShowTemplatePath();
  // Comes after the controls are filled: setting the count's text can raise EN_CHANGE, which
  // OnCommand answers by marking the page modified.
  SetModified(FALSE);
  return TRUE;
}

BOOL CGeneralPrefsPage::OnSetActive() {
  // Posted, not sent, so that the check and its question box wait until the activation is over.
  pwmessages::PostMessage(m_hWnd, kMsgCheckTemplate, 0, 0);
  return CPropertyPage::OnSetActive();
}

LRESULT CGeneralPrefsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgCheckTemplate) {
    OnCheckTemplate();
    return 0;
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// Judges the text on the screen, not the member. A path that is missing or names a folder brings
// up a question: Yes goes on to OnBrowse, which shows the result itself, and No clears the path.
void CGeneralPrefsPage::OnCheckTemplate() {
  // The message was posted, so the window is tested again when it arrives.
  if (!IsWindowMade()) return;
  const QString text = GetDlgItemText(kGeneralTemplatePath);
  const QFileInfo info(text);
  if (text.isEmpty() || !info.exists() || info.isDir()) {
    // The none text normally names no file and lands here too, but it must not raise the question.
    if (!IsNone(text) && !text.isEmpty()) {
      QString question = Text(kStrTemplateMissing);
      question.replace(question.indexOf(QStringLiteral("%s")), 2, text);
      if (pwui::MessageBox(m_hWnd, question, QString(), MB_YESNO | MB_ICONWARNING) == IDYES) {
        OnBrowse();
        return;
      }
    }
    m_templatePath.clear();
  }
  ShowTemplatePath();
}

void CGeneralPrefsPage::OnBrowse() {
  m_templatePath.clear();
  // Stays empty when there is no document manager or it has no template.
  QString ext;
  if (CDocManager* manager = CDocManager::Current())
    if (CDocTemplate* main = manager->GetDocTemplateCount() ? manager->GetDocTemplate(0) : nullptr)
      main->GetDocString(ext, CDocTemplate::filterExt);
  // A template's filter extension carries its dot, while a file dialog expects the default
  // extension without one.
  if (ext.startsWith(u'.')) ext.remove(0, 1);
  CFileDialog dialog(TRUE, ext, QString(), OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                     ParseFilterString(Text(kStrTemplateFilter)));
  dialog.m_title = Text(kStrOpenTemplate);
  dialog.m_initialDir = QFileInfo(DefaultTemplatePath()).absolutePath();
  if (dialog.DoModal() == IDOK) {
    m_templatePath = dialog.GetPathName();
    // These two entries are written as soon as a file is chosen; the path itself reaches the
    // profile only in OnApply.
    pwprofile::WriteProfileInt(kSection, QStringLiteral("No Template Warning"), 0);
    pwprofile::WriteProfileInt(kSection, QStringLiteral("Old Template Warning"), 0);
  }
  ShowTemplatePath();
}

// The dialog gets a pointer to the page's own settings, and they go to the stored ruler block only
// in OnApply.
void CGeneralPrefsPage::OnRulersGrid() {
  CRulersAndGridDlg dialog(&m_rulers, this);
  if (dialog.DoModal() == IDOK) SetModified(TRUE);
}

// Answers true for a count from 1 to 10. Otherwise it tells the user, puts the nearest limit into
// the field and answers false: 25 becomes 10, and 0 or -3 becomes 1.
bool CGeneralPrefsPage::CorrectRecentCount() {
  const int count = Wtoi(GetDlgItemText(kGeneralRecentCount));
  if (count >= kFewestRecent && count <= kMostRecent) return true;
  if (std::optional<QString> format = pwresources::LoadStringResource(kStrBadRecentCount)) {
    QString text = *format;
    // Each pass fills the first "%d" still left, so the lower limit goes into the first and the
    // upper into the second. A text with fewer places is left as it is.
    for (int n : {kFewestRecent, kMostRecent}) {
      const qsizetype at = text.indexOf(QStringLiteral("%d"));
      if (at >= 0) text.replace(at, 2, QString::number(n));
    }
    pwui::MessageBox(m_hWnd, text, QString(), MB_OK);
  } else {
    pwui::MessageBeep(MB_OK);
  }
  const int corrected = count <= 0 ? kFewestRecent : kMostRecent;
  // The spin control and the field are both set, so that they agree on the new count.
  m_spin.SetPos32(corrected);
  SetDlgItemText(kGeneralRecentCount, QString::number(corrected));
  return false;
}

// The low word of wParam is the control's id and the high word its notification code.
BOOL CGeneralPrefsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kGeneralRulersGrid:
      if (code == BN_CLICKED) OnRulersGrid();
      return TRUE;
    case kGeneralBrowse:
      if (code == BN_CLICKED) OnBrowse();
      return TRUE;
    case kGeneralPromptStyleSet:
    case kGeneralStartupDialog:
    case kGeneralMetafile:
    case kGeneralTiff:
    case kGeneralPreview:
    case kGeneralBackup:
      // A click only marks the page; the box's state is fetched by UpdateData in OnApply.
      if (code == BN_CLICKED) SetModified(TRUE);
      return TRUE;
    case kGeneralRecentCount:
      if (code == EN_CHANGE) SetModified(TRUE);
      // The range is checked on leaving the field, not on each change, so a number can be typed
      // digit by digit without a message.
      if (code == EN_KILLFOCUS) CorrectRecentCount();
      if (code == EN_CHANGE || code == EN_KILLFOCUS) return TRUE;
      // The field's other notifications go on to the base class.
      break;
    default: break;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// The count is corrected before anything is read, so the value stored below lies in range. The
// answer of CorrectRecentCount is not needed, as applying goes on with the corrected number.
BOOL CGeneralPrefsPage::OnApply() {
  // OK pressed with Enter in the count never left the field: it is corrected here as well.
  if (IsWindowMade()) CorrectRecentCount();
  // 1.
  if (IsWindowMade()) UpdateData(TRUE);
  // Read afresh, not kept from OnInitDialog, so bits this page does not own keep their present
  // values when the words are written back.
  uint32_t flags = 0, optionA = 0, optionB = 0;
  GetPrefsFlags(&flags, &optionA, &optionB);
  // 2.
  flags = m_metafile ? flags | kPrefsMetafileObjects : flags & ~kPrefsMetafileObjects;
  flags = m_tiff ? flags | kPrefsTiffClipboard : flags & ~kPrefsTiffClipboard;
  // This bit has the opposite sense: it is set when the preview is off.
  flags = m_preview ? flags & ~kPrefsNoPictPreview : flags | kPrefsNoPictPreview;
  optionA = m_backup ? optionA | kPrefsBackupFiles : optionA & ~kPrefsBackupFiles;
  SetPrefsFlags(flags, optionA, optionB);
  // 3.
  const int count = IsWindowMade() ? Wtoi(GetDlgItemText(kGeneralRecentCount)) : m_recentCount;
  pwprofile::WriteProfileInt(kSection, QStringLiteral("Recent File List Entries"), count);
  pwprofile::WriteProfileInt(kSection, QStringLiteral("Display Startup Dialog"), m_startupDialog ? 1 : 0);
  pwprofile::WriteProfileInt(kSection, QStringLiteral("Prompt Style Set"), m_promptStyleSet ? 1 : 0);
  // 4.
  const QString shown = IsWindowMade() ? GetDlgItemText(kGeneralTemplatePath) : m_templatePath;
  // The none text is for display only and is not stored as if it were a path.
  pwprofile::WriteProfileString(kSection, TemplateKey(), IsNone(shown) ? QStringLiteral("") : shown);
  // 5.
  char block[kRulerBlockSize] = {};
  // The block is built from zeros, not from the stored one, so bytes not set below go to
  // SetRulerPrefs as 0.
  uint8_t rulerFlags = 0;
  if (m_rulers.showGrid) rulerFlags |= 0x06;
  if (m_rulers.snapToGrid) rulerFlags |= 0x18;
  if (m_rulers.showRulers) rulerFlags |= 0x01;
  block[0] = char(uint8_t(m_rulers.units));
  block[1] = char(rulerFlags);
  const double spacing = DisplayToPageUnits(m_rulers.gridSize, m_rulers.units);
  // The spacing goes in twice as a whole number and twice as a double; OnInitDialog reads back the
  // double at offset 16. A grid of 0.1 with factor 18432 is about 1843.2, stored as 1843 in the
  // whole fields.
  const int32_t whole = int32_t(std::trunc(spacing));
  pwbytes::PutU32LE(block + 4, uint32_t(whole));
  pwbytes::PutU32LE(block + 8, uint32_t(whole));
  std::memcpy(block + 16, &spacing, sizeof spacing);
  std::memcpy(block + 32, &spacing, sizeof spacing);
  SetRulerPrefs(block);
  // 6.
  if (CPWApp* app = App()) app->SetRecentFileCount(count);
  // 7.
  SetModified(FALSE);
  return CPropertyPage::OnApply();
}

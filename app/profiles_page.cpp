/*
 * Lets the user choose colour profiles, a rendering intent and the swatch option, and stores
 * nothing until the page is applied. OnInitDialog fills the lists from the colour manager and then
 * selects the manager's current values, which needs the filled lists. The change handlers only
 * mark the page modified or, when the user declines, select the manager's value again. OnApply
 * compares each choice with the manager, sets what differs and then offers to update the palettes.
 * Without a manager the profile lists stay empty and the swatch option is the one setting still
 * stored.
 */
#include "app/profiles_page.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>

#include "core/document_bridge.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/mfc/win_app.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/colour/color_edit_dlg.h"
#include "ui/colour/color_mgr.h"

IMPLEMENT_DYNAMIC(CProfilesPage, CPropertyPage)

namespace {

// Shared by the labels and the group box that no code here looks up; label 2370 has its own id
// because OnInitDialog hides it.
constexpr int kFrameId = -1;
constexpr int kStrProfileMissing = 2336;
constexpr int kStrUpdatePalettes = 2353;
constexpr int kStrAffectsCmyk = 2365;
const QString kSection = QStringLiteral("Preferences");
const QString kSwatchKey = QStringLiteral("Show RGB Swatch");

QString T(const char* text) { return QString::fromUtf8(text); }

// Whatever template already holds the id stays. RegisterEmptyPrefsTemplates uses the same id and
// the same test, so the first of the two to run decides the page's items.
void RegisterTemplate() {
  if (FindDialogTemplate(kProfilesPageTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 252;
  t.cy = 180;
  t.caption = T("プロファイル");
  const DWORD list = CBS_DROPDOWNLIST | WS_TABSTOP;
  // The items with WS_DISABLED are all hidden by OnInitDialog, but DoDataExchange still binds
  // 1121, 569 and 573, so they stay in the template.
  t.items = {
      {C::Static, kFrameId, T("モニタのプロファイル(&M):"), 7, 7, 100, 9, SS_LEFT},
      {C::ComboBox, kProfilesMonitor, QString(), 110, 5, 135, 80, list},
      {C::Static, 2370, T("RGBのプロファイル(&R):"), 7, 25, 100, 9, SS_LEFT},
      {C::ComboBox, kProfilesRGB, QString(), 110, 23, 135, 80, list | WS_DISABLED},
      {C::Static, kFrameId, T("プリンタのプロファイル(&P):"), 7, 43, 100, 9, SS_LEFT},
      {C::ComboBox, kProfilesPrinter, QString(), 110, 41, 135, 80, list},
      {C::Static, kFrameId, T("仕様(&N):"), 7, 61, 100, 9, SS_LEFT},
      {C::ComboBox, kProfilesIntent, QString(), 110, 59, 135, 80, list},
      {C::Static, 1122, T("光源 :"), 7, 79, 40, 9, SS_LEFT | WS_DISABLED},
      {C::Button, 1121, T("明るい(D65)(&6)"), 50, 79, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_DISABLED},
      {C::Button, 1120, T("暗い(D50)(&5)"), 140, 79, 80, 10, BS_AUTORADIOBUTTON | WS_DISABLED},
      {C::Button, 2371, T(" イメージファイル "), 7, 94, 238, 36, BS_GROUPBOX | WS_DISABLED},
      {C::Button, 569, T("色のプロファイルのエクスポート(&X)"), 14, 105, 220, 10, BS_AUTOCHECKBOX | WS_DISABLED | WS_GROUP},
      {C::Button, 573, T("色のプロファイルのインポート(&D)"), 14, 117, 220, 10, BS_AUTOCHECKBOX | WS_DISABLED},
      {C::Button, kFrameId, T(" 色の編集ダイアログボックス "), 7, 136, 238, 28, BS_GROUPBOX},
      {C::Button, kProfilesShowSwatch, T("RGBプロファイル色表示(&S)"), 14, 148, 220, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
  };
  RegisterDialogTemplate(kProfilesPageTemplate, std::move(t));
}

// Asks the page for a control's tip each time one is about to show.
class TipFilter : public QObject {
 public:
  // The parent, here the watched control, owns the filter. The page is only borrowed and must
  // outlive that control.
  TipFilter(CProfilesPage* page, int control, QObject* parent) : QObject(parent), page_(page), control_(control) {}
  // The counters are normalised before the text is fetched, which makes a profile list's tip
  // change at each showing. Returning true keeps Qt from showing a tip of its own; other events
  // pass through.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    page_->NormaliseTipCounters();
    const QString text = page_->GetToolTipText(control_);
    auto* help = static_cast<QHelpEvent*>(event);
    // An empty text also takes down a tip still on screen from another control.
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, static_cast<QWidget*>(watched));
    return true;
  }

 private:
  CProfilesPage* page_;
  int control_;
};

QString Text16(const WCHAR* text) { return text ? QString::fromUtf16(text) : QString(); }

}  // namespace

CProfilesPage::CProfilesPage() : CPropertyPage(kProfilesPageTemplate) {
  RegisterTemplate();
  // A run with no default profile at all throws once; the page then lists nothing.
  try {
    manager_ = std::make_unique<PWWinColorMgr>();
  } catch (const CUserException&) {
    manager_.reset();
  }
}

CProfilesPage::~CProfilesPage() = default;

// Null when the control is absent or is no combo box, so callers test the result.
QComboBox* CProfilesPage::List(int id) const { return qobject_cast<QComboBox*>(GetDlgItem(id)); }

void CProfilesPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // The value is the position in the radio group: 0 for 1121, 1 for 1120, and -1, the initial
  // value, for neither.
  DDX_Radio(dx, 1121, m_illuminant);
  DDX_Check(dx, kProfilesShowSwatch, m_showRGBSwatch);
  DDX_Check(dx, 569, m_exportProfiles);
  DDX_Check(dx, 573, m_importProfiles);
}

void CProfilesPage::ClearProfileLists() {
  for (int id : {kProfilesMonitor, kProfilesRGB, kProfilesPrinter})
    if (QComboBox* box = List(id)) box->clear();
}

// Kind 0 profiles fill both the monitor and the RGB list, kind 2 the printer list. The two buffers
// are overwritten by each step, so Text16 copies them into strings first; a result of 0 or less
// ends the walk.
void CProfilesPage::FillProfileLists() {
  QComboBox* monitor = List(kProfilesMonitor);
  QComboBox* rgb = List(kProfilesRGB);
  QComboBox* printer = List(kProfilesPrinter);
  ClearProfileLists();
  if (!manager_) return;
  // Sorted by description, each item keeping its file name.
  auto add = [](QComboBox* box, const QString& description, const QString& name) {
    if (!box) return;
    // Passing over equal descriptions keeps duplicates as separate items, in the order the manager
    // gave them.
    int at = 0;
    while (at < box->count() && box->itemText(at).compare(description, Qt::CaseInsensitive) <= 0) ++at;
    box->insertItem(at, description, name);
  };
  WCHAR name[kColorMgrTextChars] = {};
  WCHAR description[kColorMgrTextChars] = {};
  for (int32_t n = manager_->FirstProfile(0, name, description); n > 0; n = manager_->NextProfile(0, name, description)) {
    add(monitor, Text16(description), Text16(name));
    add(rgb, Text16(description), Text16(name));
  }
  for (int32_t n = manager_->FirstProfile(2, name, description); n > 0; n = manager_->NextProfile(2, name, description))
    add(printer, Text16(description), Text16(name));
  // Only the opened list is widened, to at least one and a half times the monitor box: 300 pixels
  // for a box of 200.
  if (monitor)
    for (QComboBox* box : {monitor, rgb, printer})
      if (box && box->view()) box->view()->setMinimumWidth(int(monitor->width() * 1.5));
}

void CProfilesPage::FillIntentList() {
  QComboBox* box = List(kProfilesIntent);
  if (!box) return;
  box->clear();
  const struct {
    int id;
    // The values run 0, 2, 1, 3 as the ids rise. GetToolTipText holds the same pairs in an array
    // indexed by intent, so a change here must be made there too.
    int intent;
  } intents[] = {{2340, 0}, {2344, 2}, {2348, 1}, {2352, 3}};
  for (const auto& i : intents) {
    const QString text = pwresources::LoadStringResource(i.id).value_or(QString());
    // Sorting by the loaded text means an item's position says nothing about its intent; readers
    // must use the item's data.
    int at = 0;
    while (at < box->count() && box->itemText(at) <= text) ++at;
    box->insertItem(at, text, i.intent);
  }
}

// A bad status or an empty description is reported even when the list itself is missing, since the
// box is tested only afterwards.
void CProfilesPage::SelectDescription(int listId, int16_t status, const char16_t* description) {
  QComboBox* box = List(listId);
  if (status != 0) {
    ShowColorError(m_hWnd, status);
    return;
  }
  const QString text = Text16(description);
  if (text.isEmpty()) {
    ShowColorError(m_hWnd, kColorMgrNoProfile);
    return;
  }
  if (!box) return;
  // A matching beginning is enough and the first match wins: "Press" selects "Press" before "Press
  // 2", because the list is sorted.
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
      box->setCurrentIndex(i);
      return;
    }
  QString message = pwresources::LoadStringResource(kStrProfileMissing).value_or(QString());
  message.replace(QLatin1String("%s"), text);
  pwui::MessageBox(m_hWnd, message, QString(), MB_OK | MB_ICONERROR);
}

void CProfilesPage::SelectCurrentPrinter() {
  if (!manager_) return;
  const WCHAR* description = nullptr;
  const int16_t status = manager_->GetCMYKProfileDescription(&description);
  SelectDescription(kProfilesPrinter, status, description);
}

void CProfilesPage::SelectCurrentIntent() {
  QComboBox* box = List(kProfilesIntent);
  if (!box || !manager_) return;
  // An intent that is not in the list gives -1 from findData, which leaves nothing selected.
  box->setCurrentIndex(box->findData(int(manager_->GetRenderingIntent())));
}

BOOL CProfilesPage::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  for (int id : {kProfilesRGB, 2370, 1122, 1121, 1120, 2371, 569, 573})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  // 2, 3.
  FillProfileLists();
  FillIntentList();
  // Qt selects the first item inserted into an empty list; this undoes that for the hidden RGB
  // list.
  if (QComboBox* rgb = List(kProfilesRGB)) rgb->setCurrentIndex(-1);
  // 4, 5.
  if (manager_) {
    const WCHAR* description = nullptr;
    int16_t status = manager_->GetMonitorProfileDescription(&description);
    SelectDescription(kProfilesMonitor, status, description);
    SelectCurrentPrinter();
  }
  // 6.
  SelectCurrentIntent();
  // 7.
  m_showRGBSwatch = pwprofile::GetProfileInt(kSection, kSwatchKey, 0) ? 1 : 0;
  // 8. The two image boxes stay hidden; the import and export page owns their bits.
  uint32_t flags = 0, optionA = 0, optionB = 0;
  GetPrefsFlags(&flags, &optionA, &optionB);
  // Bit 20 is 0x100000 and bit 21 is 0x200000, so flags of 0x300000 tick both boxes.
  m_exportProfiles = (flags & 0x100000) ? 1 : 0;
  m_importProfiles = (flags & 0x200000) ? 1 : 0;
  // Copies the members into the controls, so every member must have its value by now.
  UpdateData(FALSE);
  // 9.
  for (int id : {kProfilesMonitor, kProfilesRGB, kProfilesPrinter, kProfilesIntent, 1120, 1121, kProfilesShowSwatch})
    if (QWidget* w = GetDlgItem(id)) w->installEventFilter(new TipFilter(this, id, w));
  return TRUE;
}

// Values below 3 become 2 and the others 5, each one step before the text changes. From 5, the
// first tip steps to 0 and shows the path; the next goes from 0 to 2, steps to 3 and shows the
// intent; then 3 becomes 5 and the path returns. The other lists' counters stay in their own half,
// so their next text is unaffected.
void CProfilesPage::NormaliseTipCounters() {
  for (int& c : tipCounters_)
    if (c != 2 && c != 5) c = c < 3 ? 2 : 5;
}

QString CProfilesPage::GetToolTipText(int control) {
  auto load = [](int id) { return pwresources::LoadStringResource(id).value_or(QString()); };
  switch (control) {
    case kProfilesIntent:
    case 1120:
    case 1121:
    case kProfilesShowSwatch: {
      const QString text = load(control);
      // The tip is what follows the first line feed: "Long text\nTip" shows "Tip". A string
      // without one is shown whole.
      const int feed = int(text.indexOf(u'\n'));
      return feed >= 0 ? text.mid(feed + 1) : text;
    }
    case kProfilesMonitor:
    case kProfilesRGB:
    case kProfilesPrinter: break;
    default: return QString();
  }
  // The same numbering, 0 monitor, 1 RGB and 2 printer, indexes the counters and is what
  // ApplyProfile takes.
  const int kind = control == kProfilesMonitor ? 0 : control == kProfilesRGB ? 1 : 2;
  // Counts 0 to 2 show the path and 3 to 5 the intent, so without NormaliseTipCounters each text
  // would last three calls.
  if (++tipCounters_[kind] > 5) tipCounters_[kind] = 0;
  if (!manager_) return QString();
  if (tipCounters_[kind] < 3) {
    WCHAR path[kProfilePathChars] = {};
    if (manager_->GetProfilePath(kind, path) < 0) return QString();
    return load(2361) + Text16(path);
  }
  const int32_t intent = kind == 0 ? manager_->GetMonitorProfileIntent()
                         : kind == 1 ? manager_->GetRGBProfileIntent()
                                     : manager_->GetCMYKProfileIntent();
  // Indexed by intent, hence 2348 before 2344. An intent outside 0 to 3 shows the leading text
  // alone.
  const int names[4] = {2340, 2348, 2344, 2352};
  return load(2357) + (intent >= 0 && intent < 4 ? load(names[intent]) : QString());
}

// A missing question string counts as consent and shows no box; with the box, only Yes does.
bool CProfilesPage::AskGoOn() {
  const std::optional<QString> question = pwresources::LoadStringResource(kStrAffectsCmyk);
  if (!question) return true;
  return pwui::MessageBox(m_hWnd, *question, QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CProfilesPage::OnMonitorProfileChange() {
  QComboBox* box = List(kProfilesMonitor);
  if (box && box->currentIndex() >= 0 && !box->currentData().toString().isEmpty()) SetModified(TRUE);
}

void CProfilesPage::OnPrinterProfileChange() {
  // The manager keeps the old profile until OnApply, which is why declining can restore the
  // selection from it.
  if (!AskGoOn()) {
    SelectCurrentPrinter();
    return;
  }
  SetModified(TRUE);
}

void CProfilesPage::OnIntentChange() {
  QComboBox* box = List(kProfilesIntent);
  if (!box || box->currentIndex() < 0) return;
  const int intent = box->currentData().toInt();
  if (intent < 0 || intent > 3) return;
  if (!AskGoOn()) {
    SelectCurrentIntent();
    return;
  }
  SetModified(TRUE);
}

// The low word is the control's id and the high word the notification code. The notifications
// handled here end with TRUE and do not reach the base class.
BOOL CProfilesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kProfilesMonitor:
      case kProfilesRGB: OnMonitorProfileChange(); return TRUE;
      case kProfilesPrinter: OnPrinterProfileChange(); return TRUE;
      case kProfilesIntent: OnIntentChange(); return TRUE;
      default: break;
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case 1120:
      case 1121:
      case kProfilesShowSwatch:
        UpdateData(TRUE);
        SetModified(TRUE);
        return TRUE;
      case 569:
      case 573: SetModified(TRUE); return TRUE;
      default: break;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Returns 0 when nothing was set: no manager, no selection, no name, or the profile already in
// use. Otherwise the result of SetProfile goes back to OnApply, which takes any nonzero value as a
// change.
int CProfilesPage::ApplyProfile(int kind) {
  if (kind < 0 || kind > 2 || !manager_) return 0;
  WCHAR current[kColorMgrTextChars] = {};
  if (manager_->GetProfileName(kind, current) < 0) return 0;
  QComboBox* box = List(kind == 0 ? kProfilesMonitor : kind == 1 ? kProfilesRGB : kProfilesPrinter);
  if (!box || box->currentIndex() < 0) return 0;
  // The item's data is the file name, comparable with GetProfileName; its text is only the
  // description.
  const QString name = box->currentData().toString();
  // A name differing only in letter case is the profile in use.
  if (name.isEmpty() || name.compare(Text16(current), Qt::CaseInsensitive) == 0) return 0;
  // The pointer from utf16() refers to the local string, which therefore has to last through the
  // call.
  return manager_->SetProfile(kind, reinterpret_cast<const WCHAR*>(name.utf16()));
}

int CProfilesPage::ApplyIntent() {
  QComboBox* box = List(kProfilesIntent);
  if (!box || box->currentIndex() < 0 || !manager_) return 0;
  const int intent = box->currentData().toInt();
  // Setting the intent already in use would make OnApply ask about the palettes for nothing.
  if (intent == manager_->GetRenderingIntent() || intent > 3 || intent < 0) return 0;
  manager_->SetRenderingIntent(intent, 1);
  return 1;
}

BOOL CProfilesPage::OnApply() {
  // 1.
  UpdateData(TRUE);
  // 2.
  const int monitor = ApplyProfile(0);
  // Kind 1 is not applied, as the RGB list is hidden and starts without a selection.
  const int printer = ApplyProfile(2);
  const int intent = ApplyIntent();
  // The three calls ran as separate statements, so a change in one does not skip the others.
  const int changed = monitor | printer | intent;
  // 3.
  pwprofile::WriteProfileInt(kSection, kSwatchKey, m_showRGBSwatch);
  // 4.
  if (changed) {
    // Here a missing string means no update, the opposite of AskGoOn, where it means yes.
    if (const std::optional<QString> question = pwresources::LoadStringResource(kStrUpdatePalettes);
        question && pwui::MessageBox(m_hWnd, *question, QString(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // SendMessage returns only when the main window has handled the message, so the wait cursor
      // covers the whole update.
      CWaitCursor wait;
      if (CWnd* main = AfxGetMainWnd(); main && pwmessages::IsWindow(main->m_hWnd))
        pwmessages::SendMessage(main->m_hWnd, WM_UPDATE_CMYK_PALETTES, 0, 0);
    }
  }
  // 5. Bits 20 and 21 are left to the import and export page, whose change made meanwhile
  // would be lost to a write of the values read when this page opened.
  // 6.
  SetModified(FALSE);
  return CPropertyPage::OnApply();
}

/*
 * Shows the modal welcome dialog and hands the chosen way to begin, with the selected list text,
 * back to its caller. RunStartupDialogBox makes the dialog; BuildWindow puts the picture buttons
 * in place, and OnInitDialog then loads their pictures and fills the list. The choice, the file
 * and the check box live in public members that UpdateData moves to and from the controls, so
 * handlers read the controls before they change a member and write it back. OK, a double click in
 * the list and the option double-click message meet in OnOK, which stores the two preferences.
 */
#include "ui/dialogs/startup_dlg.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QAbstractButton>
#include <QListWidget>
#include <QMouseEvent>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include "document/pw_doc.h"
#include "platform/file/data_folder.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/recent_file_list.h"
#include "platform/mfc/win_app.h"
#include "platform/profile/profile.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"
#include "ui/controls/hot_track_radio.h"

IMPLEMENT_DYNAMIC(CDlgStartup, CDialog)

namespace {

// The position in this table is the value of m_nChoice, and the picture and key tables below
// follow the same order. The ids are not consecutive, so an index cannot be turned into an id by
// adding: choice 4 is kStartupOpen, 1285.
constexpr int kChoiceIds[5] = {kStartupImport, kStartupEnterData, kStartupSampleChart,
                               kStartupNewDocument, kStartupOpen};
constexpr const char* kChoiceImages[5] = {"import_data.bmp", "enter_data.bmp", "create_chart.bmp",
                                          "new_document.bmp", "open_document.bmp"};
// The keys that choose, in the order of the choices.
constexpr char kChoiceKeys[5] = {'M', 'E', 'C', 'D', 'O'};
// Statics that only label: they are never looked up.
constexpr int kLabelId = -1;

void RegisterTemplate() {
  // A second dialog in the same run finds the template already registered and leaves it alone.
  if (FindDialogTemplate(kStartupTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 221;
  t.cy = 226;
  t.caption = QStringLiteral("Plotwellへようこそ");
  // Rows lie 29 units apart and a button is 25 high. A label starts 8 units below its button's
  // top, for example 44 inside 36 to 61, and BuildWindow pairs the two by that overlap.
  const int rowY[5] = {7, 36, 65, 94, 123};
  // WS_GROUP on the first radio button opens the group that DDX_Radio counts through, and the one
  // on the first label closes it. Two labels share the fifth row, since one of them at most is
  // shown.
  t.items = {
      {C::Button, kStartupImport, QString(), 7, rowY[0], 29, 25, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {C::Button, kStartupEnterData, QString(), 7, rowY[1], 29, 25, BS_AUTORADIOBUTTON},
      {C::Button, kStartupSampleChart, QString(), 7, rowY[2], 29, 25, BS_AUTORADIOBUTTON},
      {C::Button, kStartupNewDocument, QString(), 7, rowY[3], 29, 25, BS_AUTORADIOBUTTON},
      {C::Button, kStartupOpen, QString(), 7, rowY[4], 29, 25, BS_AUTORADIOBUTTON},
      {C::Static, kLabelId, QStringLiteral("データをインポートする(&M)"), 42, rowY[0] + 8, 172, 10, SS_LEFT | WS_GROUP},
      {C::Static, kLabelId, QStringLiteral("新しいデータを入力する(&E)"), 42, rowY[1] + 8, 172, 10, SS_LEFT},
      {C::Static, kLabelId, QStringLiteral("サンプルデータを使ってグラフを作成する(&C)"), 42, rowY[2] + 8, 172, 10, SS_LEFT},
      {C::Static, kLabelId, QStringLiteral("新しいPlotwell文書を作成する(&D)"), 42, rowY[3] + 8, 172, 10, SS_LEFT},
      {C::Static, kStartupOpenLabel, QStringLiteral("既存のPlotwell文書を開く(&O)"), 42, rowY[4] + 8, 172, 10, SS_LEFT},
      {C::Static, kStartupSamplesLabel, QStringLiteral("Plotwellサンプル文書を開く(&O)"), 42, rowY[4] + 8, 172, 10, SS_LEFT},
      {C::ListBox, kStartupList, QString(), 42, 151, 172, 40, LBS_NOTIFY | LBS_SORT | WS_TABSTOP},
      {C::Static, kStartupOtherFiles, QStringLiteral("その他のファイル... "), 42, 151, 172, 10, SS_LEFT},
      {C::Button, kStartupDontShow, QStringLiteral("今後このダイアログボックスを表示しない(&N)"), 7, 195, 207, 10,
       BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("OK"), 110, 208, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 164, 208, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kStartupTemplate, std::move(t));
}

// The picture of a file with its first pixel's colour shown as the button face.
QImage LoadButtonPicture(const QString& path, const QColor& face) {
  QImage image(path);
  if (image.isNull()) return QImage();
  // With this format each pixel is one QRgb, which the cast of the scan line below depends on. The
  // null test has to come first, as an empty image has no pixel at 0, 0.
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = image.pixel(0, 0);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == key) line[x] = face.rgba();
  }
  return image;
}

// The system's full path of an entry's text, or the text itself when there is none.
QString FullPathOf(const QString& text) {
  // A relative entry is taken from the current directory, and cleanPath folds steps back:
  // "C:/a/x/../b.pw6" becomes "C:/a/b.pw6".
  const QFileInfo info(text);
  const QString full = info.absoluteFilePath();
  return full.isEmpty() ? text : QDir::cleanPath(full);
}

// A choice's label is its caption: a click on it picks the choice as a click on its picture does,
// so that a person who clicks the words and then OK gets what the words say.
class LabelPicksChoice : public QObject {
 public:
  // The label owns this filter, so both go together. The button is held through a QPointer because
  // it may be destroyed before the label.
  LabelPicksChoice(QLabel* label, QAbstractButton* button) : QObject(label), button_(button) {
    label->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* label = static_cast<QLabel*>(watched);
    if (event->type() == QEvent::MouseButtonRelease && button_) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A press that is dragged off the label and released elsewhere picks nothing, as with an
      // ordinary button.
      if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()) &&
          button_->isEnabled()) {
        button_->setFocus(Qt::MouseFocusReason);
        // click() is used because setChecked() would not emit the clicked signal. A button already
        // set is only given the focus.
        if (!button_->isChecked()) button_->click();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QAbstractButton> button_;
};

QWidget* TopLevelOf(HWND parent) {
  if (!parent) return nullptr;
  if (QWidget* widget = pwmessages::WindowWidget(parent)) return widget->window();
  // A frame's window handle stands beside its main window, which has no handle of its own.
  CWinApp* app = AfxGetApp();
  auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  return frame && frame->m_hWnd == parent ? frame->GetMainWindow() : nullptr;
}

}  // namespace

CDlgStartup::CDlgStartup(HWND parent) : CDialog(kStartupTemplate, nullptr) {
  // The base constructor has received only the template's number; the template itself must be
  // registered before DoModal builds the window from it.
  RegisterTemplate();
  if (QWidget* top = TopLevelOf(parent)) SetParentWidget(top);
}

QAbstractButton* CDlgStartup::GetChoiceButton(int index) const {
  return index >= 0 && index < 5 ? qobject_cast<QAbstractButton*>(m_buttons[size_t(index)].GetWidget()) : nullptr;
}

CHotTrackRadio* CDlgStartup::GetChoiceRadio(int index) {
  return index >= 0 && index < 5 ? &m_buttons[size_t(index)] : nullptr;
}

void CDlgStartup::BuildWindow() {
  CDialog::BuildWindow();
  // The template's radio buttons become picture buttons in the same places.
  for (int i = 0; i < 5; ++i) m_buttons[size_t(i)].SubclassDlgItem(this, kChoiceIds[i]);
  // Each label's mnemonic goes to its button.
  const QList<QLabel*> labels = GetSafeWidget() ? GetSafeWidget()->findChildren<QLabel*>() : QList<QLabel*>();
  // A label belongs to the button whose height its top falls in. Both labels of the fifth row get
  // the last button, while the text at 151 lies below that button's end at 148 and gets none.
  for (QLabel* label : labels)
    for (int i = 0; i < 5; ++i)
      if (QAbstractButton* b = GetChoiceButton(i);
          b && label->geometry().top() >= b->geometry().top() && label->geometry().top() < b->geometry().bottom()) {
        label->setBuddy(b);
        new LabelPicksChoice(label, b);
      }
  // OnInitDialog shows one of the first two again, according to which list it fills. The third
  // stays hidden and only lends its text to a list entry.
  for (int id : {kStartupOpenLabel, kStartupSamplesLabel, kStartupOtherFiles})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  m_list.Attach(this, kStartupList);
}

// m_nChoice starts at 5, which is no button's index, so the dialog opens with none of the five
// set.
void CDlgStartup::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kStartupDontShow, m_bDontShow);
  DDX_LBString(dx, kStartupList, m_strFile);
  DDX_Radio(dx, kStartupImport, m_nChoice);
}

// "Execute_Once" is written by OnOK alone, so a dialog that was cancelled shows the samples again
// at the next start. The width is measured last because it needs the finished list.
BOOL CDlgStartup::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  // 2. A picture that does not load leaves its button without one.
  const QString folder = pwfile::DataFolder() + QStringLiteral("/Resources/");
  for (int i = 0; i < 5; ++i)
    if (QAbstractButton* button = GetChoiceButton(i))
      m_buttons[size_t(i)].SetImage(LoadButtonPicture(folder + QString::fromLatin1(kChoiceImages[i]),
                                                      button->palette().color(QPalette::Button)));
  // 3.
  m_list.AddString(GetDlgItemText(kStartupOtherFiles));
  // 4, 5.
  if (pwprofile::GetProfileInt(QStringLiteral("Preferences"), QStringLiteral("Execute_Once"), 0) != 0)
    FillRecentList();
  else
    FillFirstRunList();
  // 6.
  WidenListExtent();
  return TRUE;
}

void CDlgStartup::FillRecentList() {
  if (QWidget* w = GetDlgItem(kStartupOpenLabel)) w->show();
  CWinApp* app = AfxGetApp();
  const CRecentFileList* recent = app ? app->m_pRecentFileList.get() : nullptr;
  if (!recent) return;
  // Entry names count from 1, so a list of size 4 reads entries 1 to 4. Empty slots are skipped.
  for (int n = 1; n <= recent->GetSize(); ++n) {
    const QString value = pwprofile::GetProfileString(recent->Section(), recent->EntryFormat().arg(n));
    if (!value.isEmpty()) m_list.AddString(FullPathOf(value));
  }
}

void CDlgStartup::FillFirstRunList() {
  if (QWidget* w = GetDlgItem(kStartupSamplesLabel)) w->show();
  const QDir examples(pwfile::DataFolder() + QStringLiteral("/Examples"));
  const QStringList found =
      examples.entryList({QStringLiteral("*") + StartupDocumentExtension()}, QDir::Files, QDir::Name);
  // The full path goes into the list because the selected text is what the caller receives as the
  // file.
  for (const QString& name : found) m_list.AddString(FullPathOf(examples.filePath(name)));
  if (!found.isEmpty()) m_list.SetCurSel(0);
}

void CDlgStartup::WidenListExtent() {
  auto* list = qobject_cast<QListWidget*>(m_list.GetWidget());
  if (!list) return;
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int i = 0; i < m_list.GetCount(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(m_list.GetText(i)));
  // The extent only grows here, so a long path can be scrolled into view and a wider setting is
  // kept.
  if (widest > m_list.GetHorizontalExtent()) m_list.SetHorizontalExtent(widest);
}

// The controls are read first, or m_bDontShow would be stale. The stored value is the reverse of
// the check box: a tick writes 0 to "Display Startup Dialog".
void CDlgStartup::OnOK() {
  UpdateData(TRUE);
  pwprofile::WriteProfileInt(QStringLiteral("Preferences"), QStringLiteral("Display Startup Dialog"),
                             m_bDontShow ? 0 : 1);
  pwprofile::WriteProfileInt(QStringLiteral("Preferences"), QStringLiteral("Execute_Once"), 1);
  EndDialog(IDOK);
}

BOOL CDlgStartup::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = int(LOWORD(wParam));
  const WORD code = HIWORD(wParam);
  if (id == kStartupList && code == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  if (id == kStartupList && code == LBN_SELCHANGE) {
    // Reading first brings the new file and the check box into the members; otherwise
    // UpdateData(FALSE) would write their old values back over the controls. Picking a file
    // implies the fifth choice.
    UpdateData(TRUE);
    m_nChoice = 4;
    UpdateData(FALSE);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CDlgStartup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWmOptionDoubleClick) {
    OnOK();
    return 1;
  }
  // A nonzero wParam means the window is about to be shown. There is no return here, so the base
  // handles the message as well.
  if (message == WM_SHOWWINDOW && wParam) {
    if (QWidget* w = GetSafeWidget()) {
      w->raise();
      w->activateWindow();
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CDlgStartup::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
    for (int i = 0; i < 5; ++i) {
      // Letter keys arrive as capital codes whatever the Shift state, so a plain "m" and Alt+M
      // both match 'M'. Returning TRUE below keeps the letter from the focused control, such as
      // the list.
      if (msg->wParam != WPARAM(kChoiceKeys[i])) continue;
      UpdateData(TRUE);
      m_nChoice = i;
      UpdateData(FALSE);
      if (QAbstractButton* button = GetChoiceButton(i)) {
        button->repaint();
        button->setFocus(Qt::ShortcutFocusReason);
      }
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

QString StartupDocumentExtension() {
  CDocManager* manager = CDocManager::Current();
  CDocTemplate* chosen = nullptr;
  // When no template holds a chart document the loop ends with the last one in chosen, and the
  // test after it replaces that by the first. Without a manager chosen stays null and the result
  // is ".pw6".
  for (int t = 0; manager && t < manager->GetDocTemplateCount(); ++t) {
    chosen = manager->GetDocTemplate(t);
    bool holds = false;
    for (int d = 0; chosen && d < chosen->GetDocumentCount() && !holds; ++d)
      holds = dynamic_cast<CPWDoc*>(chosen->GetDocument(d)) != nullptr;
    if (holds) break;
  }
  // No chart document open: the chart template, the first, not the layout templates after it.
  if (chosen && !dynamic_cast<CPWDoc*>(chosen->GetDocument(0)) && manager) chosen = manager->GetDocTemplate(0);
  QString extension;
  if (chosen) chosen->GetDocString(extension, CDocTemplate::filterExt);
  return extension.isEmpty() ? QStringLiteral(".pw6") : extension;
}

int RunStartupDialogBox(HWND parent, int* choice, QString* path) {
  CDlgStartup dialog(parent);
  const int result = int(dialog.DoModal());
  // Both results are filled after a Cancel too, so the caller must look at the return value first.
  // Untouched, the choice is still 5.
  if (choice) *choice = dialog.m_nChoice;
  if (path) *path = dialog.m_strFile;
  return result;
}

/*
 * Lists the canvas names of a view in an editable combo box and sends the changed ones back on OK.
 * All traffic with the view goes through messages to its window, with the list index serving as
 * the canvas index. m_nCurrent says which entry the edit text belongs to, and m_edited which
 * entries have to be sent. Typed text is only in the edit field until CommitEdit moves it into the
 * list, which must happen before another entry is selected; that is why both the drop-down and OK
 * commit first.
 */
#include "ui/dialogs/slide_title_dlg.h"

#include <QComboBox>
#include <QLineEdit>

#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "document/chart_windows.h"
#include "core/view_messages.h"

IMPLEMENT_DYNAMIC(CSlideTitleDlg, CDialog)

namespace {

constexpr WORD kComboDropDown = 7;  // CBN_DROPDOWN
// PWM_GETCANVASNAME is sent without a length, so the view has to keep a name to 255 UTF-16 units
// and the terminator.
constexpr int kNameBufferLength = 256;

QString LoadTextOr(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromLatin1(fallback));
}

void RegisterTemplate() {
  if (FindDialogTemplate(kSlideTitleTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 186;
  t.cy = 62;
  t.caption = QStringLiteral("キャンバス名");
  t.items = {
      {C::Static, kSlideTitleNumberLabel, QStringLiteral("ページ番号(&P): "), 7, 8, 172, 9, SS_LEFT},
      {C::ComboBox, kSlideTitleNameCombo, QString(), 7, 20, 172, 80, CBS_DROPDOWN | WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("OK"), 76, 41, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 129, 41, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kSlideTitleTemplate, std::move(t));
}

// The name list, which tells its dialog before it drops down, as the system's combo box does.
class NameCombo : public QComboBox {
 public:
  NameCombo(CDialog* dialog, QWidget* parent) : QComboBox(parent), dialog_(dialog) {}
  void showPopup() override {
    // Sent before the popup opens, so the list it shows already holds the text just typed.
    dialog_->SendToOwner(WM_COMMAND, WPARAM(MAKELONG(WORD(kSlideTitleNameCombo), kComboDropDown)), 0);
    QComboBox::showPopup();
  }

 private:
  CDialog* dialog_;
};

}  // namespace

CSlideTitleDlg::CSlideTitleDlg(HWND owner) : CDialog(kSlideTitleTemplate, nullptr), m_owner(owner) {
  RegisterTemplate();
  if (PWChartViewWindow* view = ChartViewFromHandle(owner))
    if (QWidget* widget = view->GetWidget()) SetParentWidget(widget->window());
}

// The view is looked up again on each call, so one that has gone since the dialog opened is
// noticed before OnOK sends to it.
bool CSlideTitleDlg::HasView() const { return m_owner && ChartViewFromHandle(m_owner) != nullptr; }

LRESULT CSlideTitleDlg::SendToView(UINT message, WPARAM wParam, LPARAM lParam) const {
  return pwmessages::SendMessage(m_owner, message, wParam, lParam);
}

void CSlideTitleDlg::BuildWindow() {
  CDialog::BuildWindow();
  // The template's list is replaced by one that reports its drop-down and only the user's edits.
  QWidget* made = GetDlgItem(kSlideTitleNameCombo);
  if (!made) return;
  auto* combo = new NameCombo(this, made->parentWidget());
  combo->setGeometry(made->geometry());
  combo->setFont(made->font());
  // Geometry and font are taken over before the old widget goes. Registering the new one under the
  // same id makes later lookups, such as DDX_Control, find it.
  delete made;
  AddDlgItem(kSlideTitleNameCombo, combo);
  combo->setEditable(true);
  // Otherwise Enter in the edit field could add an entry, and list indexes would no longer match
  // canvas indexes.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // textEdited is not emitted when code sets the text, so loading or restoring a name does not
  // mark an entry as edited.
  QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] {
    SendToOwner(WM_COMMAND, WPARAM(MAKELONG(WORD(kSlideTitleNameCombo), CBN_EDITCHANGE)), 0);
  });
}

void CSlideTitleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kSlideTitleNameCombo, m_combo);
  DDX_Text(dx, kSlideTitleNumberLabel, m_strNumber);
}

BOOL CSlideTitleDlg::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  m_combo.ResetContent();
  // 2.
  if (!HasView()) return TRUE;
  // 3.
  const int n = int(SendToView(PWM_VIEWCANVASCOUNT, 0, 0));
  // A negative count gives empty arrays, and the loop below then does not run.
  m_names.assign(size_t(std::max(n, 0)), QString());
  m_edited.assign(size_t(std::max(n, 0)), 0);
  // 4.
  for (int i = 0; i < n; ++i) {
    m_edited[size_t(i)] = 0;
    char16_t buffer[kNameBufferLength] = {};
    QString name;
    // A zero answer means the view has no name for this canvas, and the entry shows the
    // placeholder text instead.
    if (SendToView(PWM_GETCANVASNAME, WPARAM(i), reinterpret_cast<LPARAM>(buffer)))
      name = QString::fromUtf16(buffer);
    else
      name = LoadTextOr(kStrNoCanvasName, "(no name)");
    m_names[size_t(i)] = name;
    m_combo.AddString(name);
  }
  // 5.
  const int current = int(SendToView(PWM_VIEWCURRENTINDEX, 0, 0));
  m_combo.SetCurSel(current);
  if (auto* combo = qobject_cast<QComboBox*>(m_combo.GetWidget()); combo && combo->lineEdit())
    combo->lineEdit()->selectAll();
  m_nCurrent = current;
  UpdateNumberLabel();
  return TRUE;
}

void CSlideTitleDlg::UpdateNumberLabel() {
  const QString format = LoadTextOr(kStrCanvasNumber, "Canvas number : %d");
  // Indexes start at 0 and the label at 1, so the entry at index 2 reads as number 3.
  m_strNumber = QString(format).replace(QStringLiteral("%d"), QString::number(m_combo.GetCurSel() + 1));
  SetDlgItemText(kSlideTitleNumberLabel, m_strNumber);
}

void CSlideTitleDlg::OnSelectionChanged() {
  UpdateNumberLabel();
  // From here on, typed text counts for the newly selected entry.
  m_nCurrent = m_combo.GetCurSel();
}

void CSlideTitleDlg::OnNameEdited() {
  // The range check makes this do nothing when no entry is current or the view has no canvases.
  if (m_nCurrent >= 0 && m_nCurrent < int(m_edited.size())) m_edited[size_t(m_nCurrent)] = 1;
}

BOOL CSlideTitleDlg::CommitEdit(int index) {
  const QString text = m_combo.GetWindowText();
  // 1.
  if (text.isEmpty()) {
    pwui::MessageBox(m_hWnd, LoadTextOr(kStrEmptyCanvasName, "A canvas name cannot be empty."), QString(), MB_OK);
    m_combo.SetCurSel(m_nCurrent);
    // m_names is filled at start and not changed by commits, so this puts back the name as it was
    // loaded.
    if (m_nCurrent >= 0 && m_nCurrent < int(m_names.size())) m_combo.SetWindowText(m_names[size_t(m_nCurrent)]);
    m_combo.SetFocus();
    return FALSE;
  }
  // 2.
  m_combo.InsertString(index, text);
  // The insertion pushed the old entry down by one, so it is removed at index + 1 and the other
  // entries keep their places. With A, B, C and X typed at index 1, the list becomes A, X, B, C
  // and then A, X, C.
  m_combo.DeleteString(index + 1);
  m_combo.SetCurSel(index);
  return TRUE;
}

void CSlideTitleDlg::OnDropDown() { CommitEdit(m_nCurrent); }

void CSlideTitleDlg::OnOK() {
  // 1.
  if (!CommitEdit(m_nCurrent)) return;
  // 2.
  if (HasView()) {
    for (int i = 0; i < int(m_edited.size()); ++i) {
      if (!m_edited[size_t(i)]) continue;
      const QString name = m_combo.GetLBText(i);
      // The first name the view refuses ends the loop and keeps the dialog open on that entry.
      // Names sent before it stay renamed, and as their marks are not cleared, the next OK sends
      // them again.
      if (!SendToView(PWM_VIEWRENAMECANVAS, WPARAM(i), reinterpret_cast<LPARAM>(name.utf16()))) {
        m_combo.SetCurSel(i);
        m_nCurrent = i;
        m_combo.SetFocus();
        UpdateNumberLabel();
        return;
      }
    }
  }
  // 3.
  CDialog::OnOK();
}

BOOL CSlideTitleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Every notification of the name list ends here, handled or not; commands from the other
  // controls go on to the base class.
  if (LOWORD(wParam) == kSlideTitleNameCombo) {
    switch (HIWORD(wParam)) {
      case CBN_SELCHANGE: OnSelectionChanged(); return TRUE;
      case CBN_EDITCHANGE: OnNameEdited(); return TRUE;
      case kComboDropDown: OnDropDown(); return TRUE;
      default: return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

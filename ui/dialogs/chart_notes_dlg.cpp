/*
 * Shows a chart's note and lets the user edit its comment, working on a copy of the text until OK.
 * The constructor registers the template and copies the comment, BuildWindow swaps in a multi-line
 * editor, and DoDataExchange moves text between that editor and the copy. OnOK writes the copy
 * into the notes object, so a cancelled dialog leaves the object as it was. The notes pointer may
 * be null: the dialog then opens with an empty comment and stores nothing.
 */
#include "ui/dialogs/chart_notes_dlg.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QWidget>

#include "core/user_guide.h"
#include "platform/messages/window.h"
#include "platform/win32/dialogs.h"
#include "ui/library/chart_notes.h"

IMPLEMENT_DYNAMIC(CDlgChartNotes, CDialog)

namespace {

// Shared by the group box and the plain labels, which are never looked up by id.
constexpr int kFrameId = -1;

// The lookup makes repeated calls harmless: later dialogs find the template already registered and
// return at once.
void RegisterTemplate() {
  if (FindDialogTemplate(kChartNotesTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 315;
  t.cy = 219;
  t.caption = QStringLiteral("コメント");
  t.items = {
      {C::Button, kFrameId, QString(), 7, 7, 301, 80, BS_GROUPBOX},
      {C::Static, kFrameId, QStringLiteral("名前 :"), 15, 17, 50, 9, SS_LEFT},
      {C::Static, kChartNotesName, QStringLiteral("NAME_TAG"), 70, 17, 230, 9, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("種類 :"), 15, 32, 50, 9, SS_LEFT},
      {C::Static, kChartNotesType, QStringLiteral("CHART_TYPE_TAG"), 70, 32, 230, 9, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("作成日時 :"), 15, 54, 50, 9, SS_LEFT},
      {C::Static, kChartNotesCreated, QStringLiteral("CREATE_DATE_TAG"), 70, 54, 230, 9, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("変更日時 :"), 15, 69, 50, 9, SS_LEFT},
      {C::Static, kChartNotesModified, QStringLiteral("MODIFIED_DATE_TAG"), 70, 69, 230, 9, SS_LEFT},
      {C::Static, kFrameId, QStringLiteral("コメント(&N) :"), 7, 94, 100, 9, SS_LEFT},
      {C::Edit, kChartNotesComment, QString(), 7, 105, 301, 86, WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("OK"), 148, 198, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 203, 198, 50, 14, WS_TABSTOP},
      {C::Button, kChartNotesHelp, QStringLiteral("ヘルプ"), 258, 198, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kChartNotesTemplate, std::move(t));
}

// Gives null until BuildWindow has put the multi-line editor in place of the template's edit, so
// callers check the result.
QPlainTextEdit* CommentEdit(const CDialog* dialog) {
  return qobject_cast<QPlainTextEdit*>(dialog->GetDlgItem(kChartNotesComment));
}

}  // namespace

CDlgChartNotes::CDlgChartNotes(CChartNotesObject* notes, HWND owner)
    : CDialog(kChartNotesTemplate, nullptr), m_pNotes(notes), m_strComment(notes ? notes->m_strComment : QString()) {
  // The base class was given only the template's id, so the template has to be registered before
  // the window is built from it.
  RegisterTemplate();
  if (QWidget* widget = owner ? pwmessages::WindowWidget(owner) : nullptr) SetParentWidget(widget->window());
}

void CDlgChartNotes::BuildWindow() {
  CDialog::BuildWindow();
  // The comment takes several lines and Enter starts a new one, as the multi-line edit does.
  QWidget* made = GetDlgItem(kChartNotesComment);
  if (!made) return;
  auto* edit = new QPlainTextEdit(made->parentWidget());
  edit->setGeometry(made->geometry());
  edit->setFont(made->font());
  edit->setTabChangesFocus(true);
  // The template's edit goes before the new one takes over its id; its geometry and font have been
  // copied by then.
  delete made;
  AddDlgItem(kChartNotesComment, edit);
  // The separator under the type line.
  if (QWidget* parent = edit->parentWidget()) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(MapDialogRect(QRect(14, 45, 287, 2)));
  }
}

// Runs in both directions: saving reads the editor into m_strComment, loading fills the editor
// from it. The notes object is not touched here.
void CDlgChartNotes::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  QPlainTextEdit* edit = CommentEdit(this);
  if (!edit) return;
  if (dx->m_bSaveAndValidate)
    m_strComment = edit->toPlainText();
  else
    edit->setPlainText(m_strComment);
}

BOOL CDlgChartNotes::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  if (m_pNotes) {
    SetDlgItemText(kChartNotesCreated, FormatNoteDate(m_pNotes->m_created));
    SetDlgItemText(kChartNotesModified, FormatNoteDate(m_pNotes->m_modified));
    SetDlgItemText(kChartNotesName, m_pNotes->m_strChartName);
    SetDlgItemText(kChartNotesType, m_pNotes->m_strChartTypeName);
  }
  if (QPlainTextEdit* edit = CommentEdit(this)) edit->setFocus();
  // FALSE tells the dialog code that focus was already set, here to the comment; TRUE would ask
  // for the default focus instead.
  return FALSE;
}

void CDlgChartNotes::OnOK() {
  // 2.
  if (!UpdateData(TRUE)) return;
  // UpdateData has just refreshed m_strComment from the editor, so this stores what is on screen.
  if (m_pNotes) m_pNotes->m_strComment = m_strComment;
  EndDialog(IDOK);
}

BOOL CDlgChartNotes::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kChartNotesHelp && HIWORD(wParam) == BN_CLICKED) {
    OnHelp();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDlgChartNotes::OnHelp() { OpenUserGuide(int(kChartNotesTemplate)); }

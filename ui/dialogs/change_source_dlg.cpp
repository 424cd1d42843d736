#include "ui/dialogs/change_source_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"
#include "platform/ole/ole_client_item.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr int kStrFilter = 3674;
constexpr int kStrTitle = 3675;
constexpr int kStrCannotLink = 3676;
// The file buffer of the dialog, in characters with the terminating null.
constexpr int kFileBufferSize = 260;
constexpr DWORD OFN_ENABLEHOOK = 0x20;
constexpr DWORD OFN_ENABLETEMPLATE = 0x40;
constexpr DWORD OFN_ENABLEINCLUDENOTIFY = 0x400000;

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

void RegisterTemplate() {
  if (FindDialogTemplate(kChangeSourceTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 253;
  t.cy = 15;
  t.items = {{C::Static, kChangeSourceItemLabel, QStringLiteral("名前(&I):"), 7, 3, 40, 9, SS_LEFT},
             {C::Edit, kChangeSourceItemEdit, QString(), 60, 1, 150, 12, WS_TABSTOP}};
  RegisterDialogTemplate(kChangeSourceTemplate, std::move(t));
}

// A proposed name from a stored link is a name in the proposed folder and nothing else: a
// separator of this system or a control character in it would steer the dialog elsewhere.
QString SafeProposedName(const QString& name) {
  QString base = name.mid(name.lastIndexOf(u'/') + 1);
  base.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
  if (base == u"." || base == u"..") return QString();
  return base.left(kFileBufferSize - 1);
}

// A stored folder opens only when it is an absolute folder that exists; a relative one would be
// taken from the program's working folder.
QString SafeStartFolder(const QString& directory) {
  if (directory.isEmpty() || !QDir::isAbsolutePath(directory)) return QString();
  const QFileInfo info(directory);
  return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

}  // namespace

CPWChangeSourceDialog::CPWChangeSourceDialog(CWnd* parent, std::unique_ptr<pwole::LinkMoniker>* moniker)
    : CFileDialog(TRUE, QStringLiteral("xls"), QString(),
                  OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLEHOOK |
                      OFN_ENABLETEMPLATE | OFN_LONGNAMES | OFN_ENABLEINCLUDENOTIFY | OFN_ENABLESIZING),
      m_parent(parent) {
  RegisterTemplate();
  if (!moniker || !*moniker) return;
  m_moniker = moniker;
  if (!pwole::SplitLinkMoniker(moniker->get(), &m_file, &m_item, QStringLiteral(".xls"))) return;
  m_titleText = Text(kStrTitle);
  m_title = m_titleText;
  const qsizetype slash = m_file.lastIndexOf(u'\\');
  m_directory = slash < 0 ? m_file : m_file.left(slash);
  m_fileName = slash < 0 ? QString() : SafeProposedName(m_file.mid(slash + 1));
  m_initialDir = SafeStartFolder(m_directory);
  m_filter = Text(kStrFilter);
  m_filters = ParseFilterString(m_filter);
  m_ready = true;
}

int CPWChangeSourceDialog::DoModal() {
  if (!m_ready) return IDCANCEL;
  m_linked = false;
  const int result = CFileDialog::DoModal();
  return result == IDOK && !m_linked ? IDCANCEL : result;
}

void CPWChangeSourceDialog::OnInitDone() {
  m_initialised = true;
  QFileDialog* dialog = m_pDialog;
  if (!dialog) return;
  const DialogTemplate* t = FindDialogTemplate(kChangeSourceTemplate);
  auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
  // The item row goes below the file type row, label under label and edit under list; without
  // the dialog's own rows nothing is added and the item stays as proposed.
  if (grid && t && t->items.size() == 2) {
    auto* label = new QLabel(t->items[0].text, dialog);
    label->setObjectName(QString::number(kChangeSourceItemLabel));
    m_itemEdit = new QLineEdit(dialog);
    m_itemEdit->setObjectName(QString::number(kChangeSourceItemEdit));
    label->setBuddy(m_itemEdit);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(m_itemEdit, row, 1);
    m_itemEdit->setText(m_item);
    QObject::connect(dialog, &QObject::destroyed, [this] { m_itemEdit = nullptr; });
  }
  CWnd* main = AfxGetMainWnd();
  if (QWidget* owner = main ? pwmessages::WindowWidget(main->m_hWnd) : nullptr) {
    dialog->adjustSize();
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    dialog->move(frame.topLeft());
  }
}

BOOL CPWChangeSourceDialog::OnFileNameOK() {
  m_file = m_fileName;
  if (m_itemEdit) m_item = m_itemEdit->text();
  const QString display = m_file + m_item;
  if (display.size() <= kMaxDisplayName) {
    int32_t status = 0;
    std::unique_ptr<pwole::LinkMoniker> linked = pwole::LinkMoniker::Parse(display, &status);
    if (linked && pwole::BindLinkMoniker(*linked) == pwole::S_OK) {
      *m_moniker = std::move(linked);
      m_linked = true;
      return FALSE;
    }
  }
  m_linked = false;
  // The path goes into the text as it stands, never as a format.
  QString question = Text(kStrCannotLink);
  question.replace(QStringLiteral("%s"), m_file);
  const HWND owner = m_parent ? m_parent->m_hWnd : 0;
  const int answer = pwui::MessageBox(owner, question, QString(), MB_YESNO | MB_ICONQUESTION);
  return answer == IDYES ? TRUE : FALSE;
}

/*
 * Runs the style-set file dialogs on top of CFileDialog. LoadProfile comes before DoModal, because
 * it sets the start folder and part flags, and SaveProfile comes after it, because it reads the
 * chosen file name. The open dialog gets a row of check boxes once OnInitDone runs: a click
 * travels from the panel through OnCheckBox into selectionFlags, which in turn decides whether the
 * accept button is enabled. When the dialog finishes, the boxes are read a last time before their
 * widgets go.
 */
#include "ui/layout/layout_file_dlgs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

#include "platform/file/data_folder.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"

namespace {

const QString kSection = QStringLiteral("Layout Window");
constexpr int32_t kStringLayoutsFolder = 4228;

// Not an owner. It is set while DoModal runs, and the destructor clears it too if it still points
// at the dying dialog.
COpenLayoutDlg* gRunning = nullptr;

struct PanelBox {
  int id;
  uint32_t bit;
};
// The loops that fill, read and match the boxes share this table, so ids and bits agree. Layouts
// plus palette, for example, is 1 | 4 = 5. Another bit would also need the default and mask of 7
// in LoadProfile widened.
constexpr PanelBox kPanelBoxes[] = {
    {kLayoutPanelLayouts, 1}, {kLayoutPanelBackgrounds, 2}, {kLayoutPanelColours, 4}};

void RegisterPanelTemplate() {
  // The static initialiser runs on the first call only, so later panels reuse the registered
  // template.
  static const bool registered = [] {
    DialogTemplate t;
    t.cx = 254;
    t.cy = 15;
    using C = DialogItemClass;
    t.items = {
        {C::Static, kLayoutPanelPrompt, QStringLiteral("読み込み :"), 7, 4, 40, 8, SS_LEFT},
        {C::Button, kLayoutPanelLayouts, QStringLiteral("レイアウト(&L)"), 50, 3, 62, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Button, kLayoutPanelBackgrounds, QStringLiteral("背景(&B)"), 116, 3, 50, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Button, kLayoutPanelColours, QStringLiteral("カラーパレット(&C)"), 170, 3, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    };
    RegisterDialogTemplate(kLayoutPanelTemplate, t);
    return true;
  }();
  (void)registered;
}

// Up to and including the last separator of the full path.
QString FolderOf(const QString& path) {
  // "C:/sets/a.dat" gives "C:/sets/": taking one character past the slash keeps the separator.
  const QString full = QFileInfo(path).absoluteFilePath();
  const qsizetype slash = full.lastIndexOf(u'/');
  return slash < 0 ? full : full.left(slash + 1);
}

QWidget* ParentWidget(CWnd* parent) { return parent ? pwmessages::WindowWidget(parent->m_hWnd) : nullptr; }

// The dialog over its parent window, as a dialog with an owner.
void SetDialogParent(QFileDialog* dialog, CWnd* parent) {
  QWidget* over = ParentWidget(parent);
  // The flags are passed again because a plain setParent resets them, which would turn the dialog
  // into an embedded child instead of a window of its own.
  if (dialog && over) dialog->setParent(over, dialog->windowFlags() | Qt::Dialog);
}

// Qt's dialog enables its accept button again whenever its name field changes: with nothing to
// read it stays disabled.
class OkButtonGuard : public QObject {
 public:
  // Keeps a pointer, not a copy, so each event sees the current flags; the owner of the flags must
  // outlive the button.
  OkButtonGuard(const uint32_t* flags, QObject* parent) : QObject(parent), flags_(flags) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Disabling the button raises another EnabledChange, but by then it is no longer enabled, so
    // the recursion ends there.
    if (event->type() == QEvent::EnabledChange && *flags_ == 0)
      if (auto* button = qobject_cast<QWidget*>(watched); button && button->isEnabled()) button->setEnabled(false);
    return false;
  }

 private:
  const uint32_t* flags_;
};

}  // namespace

QString GetLayoutsFolder() {
  const QString name = pwresources::LoadStringResource(kStringLayoutsFolder).value_or(QStringLiteral("Layouts"));
  return QDir(pwfile::DataFolder()).filePath(name);
}

// ---- the open dialog's panel ----

class COpenLayoutDlg::LayoutPanel : public CDialog {
 public:
  explicit LayoutPanel(COpenLayoutDlg* owner) : CDialog(kLayoutPanelTemplate), owner_(owner) { RegisterPanelTemplate(); }
  ~LayoutPanel() override { Destroy(); }
  BOOL Create(QWidget* parent) {
    MakeWindow();
    if (!CreateFromTemplate(parent, true)) return FALSE;
    GetSafeWidget()->setObjectName(QStringLiteral("pwLayoutPanel"));
    return TRUE;
  }
  void Destroy() {
    if (!IsWindowMade()) return;
    // The owner reads the check boxes here, so this must come before the widgets are destroyed.
    owner_->OnDestroy();
    DestroyWidget();
    DestroyWindow();
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The high word is the notification and the low word the control id. Clicks on other controls
    // go on to CDialog.
    if (HIWORD(wParam) == BN_CLICKED)
      for (const PanelBox& box : kPanelBoxes)
        if (LOWORD(wParam) == box.id) {
          owner_->OnCheckBox(box.id);
          return TRUE;
        }
    return CDialog::OnCommand(wParam, lParam);
  }

 private:
  COpenLayoutDlg* owner_;
};

// ---- the open dialog ----

COpenLayoutDlg::COpenLayoutDlg(DWORD flags, std::vector<CFileFilter> filters, CWnd* parent)
    : CFileDialog(TRUE, QString(), QString(), flags, std::move(filters)), parent_(parent) {}

COpenLayoutDlg::~COpenLayoutDlg() {
  // Reset explicitly, while the owner that the panel calls back into still has its members.
  panel_.reset();
  if (gRunning == this) gRunning = nullptr;
}

COpenLayoutDlg* COpenLayoutDlg::Running() { return gRunning; }

int COpenLayoutDlg::LoadProfile() {
  const int filterIndex = pwprofile::GetProfileInt(kSection, QStringLiteral("Last_Open"), 1);
  initialFolder = pwprofile::GetProfileString(kSection, QStringLiteral("Open_Path"), GetLayoutsFolder());
  m_initialDir = initialFolder;
  // With nothing stored the three parts are chosen. The mask drops unknown bits: a stored 12
  // becomes 4, and a stored 8 becomes 0, which opens with the accept button disabled.
  selectionFlags = uint32_t(pwprofile::GetProfileInt(kSection, QStringLiteral("Seln_Flags"), 7)) & 7u;
  return filterIndex;
}

void COpenLayoutDlg::SaveProfile(int filterIndex) {
  pwprofile::WriteProfileInt(kSection, QStringLiteral("Last_Open"), filterIndex);
  pwprofile::WriteProfileString(kSection, QStringLiteral("Open_Path"), FolderOf(m_fileName));
  pwprofile::WriteProfileInt(kSection, QStringLiteral("Seln_Flags"), int(selectionFlags));
}

int COpenLayoutDlg::DoModal() {
  // Set before the modal loop starts, so code that runs inside the loop can find the dialog.
  gRunning = this;
  const int result = CFileDialog::DoModal();
  // A dialog that ended without its panel going first (a test's hook, a failure) keeps its flags.
  panel_.reset();
  gRunning = nullptr;
  return result;
}

QWidget* COpenLayoutDlg::Panel() const { return panel_ ? panel_->GetSafeWidget() : nullptr; }

QWidget* COpenLayoutDlg::PanelItem(int id) const { return panel_ ? panel_->GetDlgItem(id) : nullptr; }

QPushButton* COpenLayoutDlg::OkButton() const {
  auto* box = m_pDialog ? m_pDialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
  if (!box) return nullptr;
  // The standard Open button is preferred; otherwise the first button with the accept role serves.
  // Callers must expect null.
  if (QPushButton* open = box->button(QDialogButtonBox::Open)) return open;
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

void COpenLayoutDlg::OnInitDone() {
  SetDialogParent(m_pDialog, parent_);
  // The panel must be stored before Create and OnInitDialog, which reach it through panel_. If
  // Create fails, neither the guard nor the finished handler is installed.
  panel_ = std::make_unique<LayoutPanel>(this);
  if (!panel_->Create(m_pDialog)) return;
  // Under the dialog's own rows, across the file list's width.
  if (auto* grid = qobject_cast<QGridLayout*>(m_pDialog->layout()))
    grid->addWidget(panel_->GetSafeWidget(), grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
  // The dialog is also the context object, so the connection ends with it.
  QObject::connect(m_pDialog, &QDialog::finished, m_pDialog, [this] {
    if (panel_) panel_->Destroy();
  });
  // The button is the guard's parent and deletes it.
  if (QPushButton* ok = OkButton()) ok->installEventFilter(new OkButtonGuard(&selectionFlags, ok));
  // Comes last, so that the guard is already watching when the button gets its first state.
  OnInitDialog();
}

BOOL COpenLayoutDlg::OnInitDialog() {
  if (!panel_) return FALSE;
  for (const PanelBox& box : kPanelBoxes) panel_->CheckDlgButton(box.id, (selectionFlags & box.bit) != 0);
  UpdateOkButton();
  return TRUE;
}

void COpenLayoutDlg::OnCheckBox(int id) {
  for (const PanelBox& box : kPanelBoxes) {
    // With flags 7, clearing the backgrounds box gives 7 & ~2 = 5.
    if (box.id != id) continue;
    if (panel_ && panel_->IsDlgButtonChecked(id))
      selectionFlags |= box.bit;
    else
      selectionFlags &= ~box.bit;
  }
  UpdateOkButton();
}

void COpenLayoutDlg::UpdateOkButton() {
  if (QPushButton* ok = OkButton()) ok->setEnabled(selectionFlags != 0);
}

void COpenLayoutDlg::OnDestroy() {
  // unique_ptr::reset stores null before it deletes, so a panel destroyed through reset arrives
  // here with panel_ null and the flags stay as they were.
  if (!panel_) return;
  uint32_t flags = 0;
  for (const PanelBox& box : kPanelBoxes)
    if (panel_->IsDlgButtonChecked(box.id)) flags |= box.bit;
  selectionFlags = flags;
}

// TRUE refuses the file name and FALSE accepts it. Without a panel the flags are not considered.
BOOL COpenLayoutDlg::OnFileNameOK() { return panel_ && selectionFlags == 0 ? TRUE : FALSE; }

// ---- the save dialog ----

CSaveLayoutDlg::CSaveLayoutDlg(DWORD flags, std::vector<CFileFilter> filters, CWnd* parent)
    : CFileDialog(FALSE, QString(), QString(), flags, std::move(filters)), parent_(parent) {}

int CSaveLayoutDlg::LoadProfile() {
  // The save dialog has its own keys, so its folder and filter are remembered apart from those of
  // the open dialog.
  const int filterIndex = pwprofile::GetProfileInt(kSection, QStringLiteral("Last_Save"), 1);
  initialFolder = pwprofile::GetProfileString(kSection, QStringLiteral("Save_Path"), GetLayoutsFolder());
  m_initialDir = initialFolder;
  return filterIndex;
}

void CSaveLayoutDlg::SaveProfile(int filterIndex) {
  pwprofile::WriteProfileInt(kSection, QStringLiteral("Last_Save"), filterIndex);
  pwprofile::WriteProfileString(kSection, QStringLiteral("Save_Path"), FolderOf(m_fileName));
}

void CSaveLayoutDlg::OnInitDone() { SetDialogParent(m_pDialog, parent_); }

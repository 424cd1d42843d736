#include "platform/mfc/property_sheet.h"

#include <algorithm>

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"
#include "platform/messages/window.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
QString StringOf(UINT id) { return pwresources::LoadStringResource(int32_t(id)).value_or(QString()); }
}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId, nullptr), captionId_(captionId) {}

CPropertyPage::~CPropertyPage() {
  if (sheet_) sheet_->ForgetPage(this);
}

QString CPropertyPage::GetCaption() const {
  if (captionId_) return StringOf(captionId_);
  const DialogTemplate* t = GetTemplate();
  return t ? t->caption : QString();
}

BOOL CPropertyPage::MakePage(QWidget* container) {
  if (!CreateFromTemplate(container, true)) return FALSE;
  GetSafeWidget()->show();
  OnInitDialog();
  return TRUE;
}

void CPropertyPage::DestroyPage() {
  modified_ = FALSE;
  DestroyWidget();
  DestroyWindow();
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply() {
  OnOK();
  modified_ = FALSE;
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

void CPropertyPage::SetModified(BOOL changed) {
  modified_ = changed;
  if (sheet_) sheet_->PageChanged();
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : CDialog(0, parent) {
  SetWindowText(StringOf(captionId));
  m_psh.nStartPage = selectPage;
}

CPropertySheet::CPropertySheet(const QString& caption, CWnd* parent, UINT selectPage) : CDialog(0, parent) {
  SetWindowText(caption);
  m_psh.nStartPage = selectPage;
}

CPropertySheet::~CPropertySheet() {
  for (CPropertyPage* page : pages_) {
    page->DestroyPage();
    page->sheet_ = nullptr;
  }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->sheet_ = this;
  pages_.push_back(page);
  if (tabs_) {
    auto* container = new QWidget;
    containers_.emplace_back(container);
    tabs_->addTab(container, page->GetCaption());
  }
}

void CPropertySheet::ForgetPage(CPropertyPage* page) {
  const int index = GetPageIndex(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  if (size_t(index) < containers_.size()) containers_.erase(containers_.begin() + index);
  if (active_ == index) active_ = -1;
  else if (active_ > index) --active_;
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = pages_[size_t(index)];
  page->DestroyPage();
  page->sheet_ = nullptr;
  pages_.erase(pages_.begin() + index);
  if (tabs_) {
    const QSignalBlocker block(tabs_.data());
    delete containers_[size_t(index)].data();
    containers_.erase(containers_.begin() + index);
    if (active_ == index) active_ = -1;
    else if (active_ > index) --active_;
    if (active_ < 0 && !pages_.empty()) ActivateTab(std::min(index, GetPageCount() - 1));
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : int(it - pages_.begin());
}

int CPropertySheet::GetActiveIndex() const {
  if (tabs_) return active_;
  return GetPageCount() ? std::min<int>(int(m_psh.nStartPage), GetPageCount() - 1) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!tabs_) {
    m_psh.nStartPage = UINT(index);
    return TRUE;
  }
  tabs_->setCurrentIndex(index);
  return active_ == index;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetTitle(const QString& title) { SetWindowText(title); }

QPushButton* CPropertySheet::GetButton(int id) const { return qobject_cast<QPushButton*>(GetDlgItem(id)); }

void CPropertySheet::ActivateTab(int index) {
  if (switching_ || index == active_ || !tabs_) return;
  switching_ = true;
  CPropertyPage* old = GetPage(active_);
  if (old && !old->OnKillActive()) {
    tabs_->setCurrentIndex(active_);
    switching_ = false;
    return;
  }
  CPropertyPage* page = GetPage(index);
  if (page) {
    if (!page->IsWindowMade()) page->MakePage(containers_[size_t(index)].data());
    active_ = index;
    tabs_->setCurrentIndex(index);
    if (!page->OnSetActive() && old) {
      // A page that will not show sends the sheet back where it was.
      active_ = GetPageIndex(old);
      tabs_->setCurrentIndex(active_);
    }
  }
  switching_ = false;
}

void CPropertySheet::BuildWindow() {
  QWidget* parent = parentWidget_;
  if (!parent)
    if (CWnd* p = GetParentWnd()) parent = pwmessages::WindowWidget(p->m_hWnd);
  CreateFromTemplate(parent, false);
  fromTemplate_ = false;  // the sheet ends through its own OnCommand
  QWidget* dialog = GetSafeWidget();
  dialog->setMinimumSize(0, 0);
  dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  auto* layout = new QVBoxLayout(dialog);
  auto* tabs = new QTabWidget(dialog);
  tabs_ = tabs;
  layout->addWidget(tabs);
  // Every tab is as large as the largest page template.
  QSize pageSize(0, 0);
  for (CPropertyPage* page : pages_)
    if (const DialogTemplate* t = page->GetTemplate()) pageSize = pageSize.expandedTo(MapDialogSize(t->cx, t->cy));
  containers_.clear();
  for (CPropertyPage* page : pages_) {
    auto* container = new QWidget;
    container->setMinimumSize(pageSize);
    containers_.emplace_back(container);
    tabs->addTab(container, page->GetCaption());
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  struct ButtonSpec {
    int id;
    const char* text;
  };
  for (ButtonSpec spec : {ButtonSpec{IDOK, "OK"}, ButtonSpec{IDCANCEL, "キャンセル"}, ButtonSpec{ID_APPLY_NOW, "適用(&A)"},
                          ButtonSpec{int(kIdHelp), "ヘルプ"}}) {
    auto* button = new QPushButton(QString::fromUtf8(spec.text), dialog);
    button->setFont(DialogFont());
    button->setObjectName(QStringLiteral("button%1").arg(spec.id));
    button->setAutoDefault(false);
    button->setDefault(spec.id == IDOK);
    buttons->addWidget(button);
    AddDlgItem(spec.id, button);
  }
  GetButton(ID_APPLY_NOW)->setEnabled(false);
  GetButton(ID_APPLY_NOW)->setVisible(!(m_psh.dwFlags & PSH_NOAPPLYNOW));
  GetButton(int(kIdHelp))->setVisible((m_psh.dwFlags & PSH_HASHELP) != 0);
  layout->addLayout(buttons);
  active_ = -1;
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int index) { ActivateTab(index); });
}

BOOL CPropertySheet::OnInitDialog() {
  if (!pages_.empty()) {
    const int start = std::min<int>(int(m_psh.nStartPage), GetPageCount() - 1);
    {
      const QSignalBlocker block(tabs_.data());
      tabs_->setCurrentIndex(start);
    }
    ActivateTab(start);
  }
  return TRUE;
}

intptr_t CPropertySheet::DoModal() {
  const intptr_t result = CDialog::DoModal();
  // The pages' widgets went with the sheet's; their windows go now.
  for (CPropertyPage* page : pages_) page->DestroyPage();
  tabs_ = nullptr;
  containers_.clear();
  active_ = -1;
  return result;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  if (msg->message == 0x0100 && msg->wParam == WPARAM(VK_F1)) {
    SendToOwner(WM_COMMAND, WPARAM(kIdHelp), 0);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CPropertySheet::PageChanged() {
  if (QPushButton* apply = GetButton(ID_APPLY_NOW)) {
    const bool any = std::any_of(pages_.begin(), pages_.end(), [](CPropertyPage* p) { return p->IsModified(); });
    apply->setEnabled(any);
  }
}

bool CPropertySheet::ApplyPages() {
  if (CPropertyPage* active = GetPage(active_); active && !active->OnKillActive()) return false;
  for (CPropertyPage* page : pages_) {
    if (!page->IsWindowMade()) continue;
    // An applied page is unchanged unless its OnApply says it still is (a store that failed).
    const BOOL wasModified = page->modified_;
    page->modified_ = FALSE;
    if (!page->OnApply()) {
      page->modified_ = wasModified;
      SetActivePage(page);
      return false;
    }
  }
  PageChanged();
  return true;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const bool clicked = HIWORD(wParam) == BN_CLICKED;
  if (clicked && id == IDOK) {
    if (ApplyPages()) EndDialog(IDOK);
    return TRUE;
  }
  if (clicked && id == ID_APPLY_NOW) {
    ApplyPages();
    return TRUE;
  }
  if (clicked && id == IDCANCEL) {
    for (CPropertyPage* page : pages_)
      if (page->IsWindowMade() && !page->OnQueryCancel()) return TRUE;
    for (CPropertyPage* page : pages_)
      if (page->IsWindowMade()) page->OnReset();
    EndDialog(IDCANCEL);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

/*
 * Shows several dialog pages in one window, either as tabs with OK, Cancel and Apply or as a
 * wizard with Back, Next and Finish. The sheet does not own its pages, and a page and its
 * container share one index in pages_ and containers_. ActivateTab is the central step: it asks
 * the old page to let go, makes the new page's widgets on first use and settles active_.
 * ApplyPages and the cancel path then work only on pages that have been made. When the sheet
 * closes, the pages lose their windows but remain in the list.
 */
#include "platform/mfc/property_sheet.h"

#include <algorithm>

#include <QDialog>
#include <QFrame>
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
// An unknown string id gives an empty text.
QString StringOf(UINT id) { return pwresources::LoadStringResource(int32_t(id)).value_or(QString()); }
}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId, nullptr), captionId_(captionId) {}

CPropertyPage::~CPropertyPage() {
  // A page may die before its sheet; the sheet must then drop its pointer.
  if (sheet_) sheet_->ForgetPage(this);
}

QString CPropertyPage::GetCaption() const {
  // A caption id wins over the template's caption; 0 means that there is none.
  if (captionId_) return StringOf(captionId_);
  const DialogTemplate* t = GetTemplate();
  return t ? t->caption : QString();
}

BOOL CPropertyPage::MakePage(QWidget* container) {
  if (!CreateFromTemplate(container, true)) return FALSE;
  GetSafeWidget()->show();
  OnInitDialog();
  KeepTemplateTabOrder();
  return TRUE;
}

void CPropertyPage::DestroyPage() {
  // The page object lives on and may be made again, and it then starts as unchanged.
  modified_ = FALSE;
  DestroyWidget();
  DestroyWindow();
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// Moves the controls' values into the members. FALSE keeps the page active and also stops OK and
// Apply.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply() {
  OnOK();
  modified_ = FALSE;
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

void CPropertyPage::SetModified(BOOL changed) {
  // Set before the sheet is told, because PageChanged reads the flags of its pages to set the
  // Apply button.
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
    // The page may outlive the sheet, and its destructor would otherwise call into a sheet that is
    // gone.
    page->sheet_ = nullptr;
  }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->sheet_ = this;
  // Before the window is built, the page is only listed here and BuildWindow makes its container.
  // Later, the page and its container must be listed before addTab: the first tab of an empty tab
  // widget becomes current at once, and that signal leads to ActivateTab, which looks both up.
  pages_.push_back(page);
  if (tabs_) {
    auto* container = new QWidget;
    containers_.emplace_back(container);
    tabs_->addTab(container, page->GetCaption());
  } else if (stack_) {
    auto* container = new QWidget;
    containers_.emplace_back(container);
    stack_->addWidget(container);
  }
}

// Called from the page's destructor, so it only compares and drops the pointer and calls nothing
// on the page. A page that is not listed changes nothing.
void CPropertySheet::ForgetPage(CPropertyPage* page) {
  const int index = GetPageIndex(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  if (size_t(index) < containers_.size()) containers_.erase(containers_.begin() + index);
  // The active number follows its page: if page 0 goes while page 2 is active, active_ becomes 1.
  if (active_ == index) active_ = -1;
  else if (active_ > index) --active_;
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = pages_[size_t(index)];
  page->DestroyPage();
  page->sheet_ = nullptr;
  pages_.erase(pages_.begin() + index);
  if (Built()) {
    // Deleting the container removes its tab and may move the current one. Unblocked, that signal
    // would reach ActivateTab while containers_ and active_ still hold the old numbering.
    const QSignalBlocker block(tabs_.data());
    delete containers_[size_t(index)].data();
    containers_.erase(containers_.begin() + index);
    // With -1 there is no old page, so the ActivateTab call below asks nobody to let go.
    if (active_ == index) active_ = -1;
    else if (active_ > index) --active_;
    // The page that moved into the gap is shown, or the new last one: removing page 2 of three
    // gives min(2, 1), page 1.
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
  if (Built()) return active_;
  // Before the window exists this is the page it would open with: start page 5 of three pages
  // gives 2, and no pages give -1.
  return GetPageCount() ? std::min<int>(int(m_psh.nStartPage), GetPageCount() - 1) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!Built()) {
    m_psh.nStartPage = UINT(index);
    return TRUE;
  }
  // The stack has no signal connected, so the wizard switches directly; the tab widget reports its
  // change and reaches ActivateTab that way.
  if (stack_) ActivateTab(index);
  else tabs_->setCurrentIndex(index);
  // The old page may refuse to let go, or the new one to show, so the answer comes from where the
  // sheet ended up.
  return active_ == index;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetTitle(const QString& title) { SetWindowText(title); }

QPushButton* CPropertySheet::GetButton(int id) const { return qobject_cast<QPushButton*>(GetDlgItem(id)); }

void CPropertySheet::ActivateTab(int index) {
  // The page methods called below may ask for a switch themselves; such a nested request is
  // ignored.
  if (switching_ || index == active_ || !Built()) return;
  switching_ = true;
  CPropertyPage* old = GetPage(active_);
  if (old && !old->OnKillActive()) {
    // A click has already moved the tab, so it is put back on the page that refused.
    ShowIndex(active_);
    switching_ = false;
    return;
  }
  // Without an old page this is -1, and the step is then forward.
  const int from = GetPageIndex(old);
  const int step = index < from ? -1 : 1;
  for (int at = index; CPropertyPage* page = GetPage(at); at += step) {
    // A page's widgets are made on its first visit, so a page never visited has no window and is
    // skipped by OK, Apply and Cancel.
    if (!page->IsWindowMade()) page->MakePage(containers_[size_t(at)].data());
    active_ = at;
    ShowIndex(at);
    // The very first page stays even if it refuses, since there is no page to go back to. In a
    // wizard going from page 1 to page 2, a refusal by 2 tries 3; if there is no page 3, the
    // wizard returns to 1.
    if (page->OnSetActive() || !old) break;
    // A wizard passes over a page that will not show, on in the direction it was going; a sheet,
    // or a wizard with no page left that way, goes back where it was.
    if (!stack_ || at + step == from || !GetPage(at + step)) {
      active_ = from;
      ShowIndex(active_);
      break;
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
  // The limits set with the template are lifted, so that the layout or the wizard's own metrics
  // decide the size.
  dialog->setMinimumSize(0, 0);
  dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (IsWizard()) {
    BuildWizardWindow(dialog);
    return;
  }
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
    // Keeps a focused button from becoming the default, so Enter stays with OK.
    button->setAutoDefault(false);
    button->setDefault(spec.id == IDOK);
    buttons->addWidget(button);
    AddDlgItem(spec.id, button);
  }
  // Enabled by PageChanged once a page reports a change.
  GetButton(ID_APPLY_NOW)->setEnabled(false);
  GetButton(ID_APPLY_NOW)->setVisible(!(m_psh.dwFlags & PSH_NOAPPLYNOW));
  GetButton(int(kIdHelp))->setVisible((m_psh.dwFlags & PSH_HASHELP) != 0);
  layout->addLayout(buttons);
  active_ = -1;
  // Connected only after the tabs are in, so adding them activates nothing; OnInitDialog activates
  // the start page.
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int index) { ActivateTab(index); });
}

BOOL CPropertySheet::OnInitDialog() {
  if (!pages_.empty()) {
    const int start = std::min<int>(int(m_psh.nStartPage), GetPageCount() - 1);
    // Shown with the signals blocked, then activated by the explicit call, so the start page is
    // activated once even when its tab is already current.
    ShowIndex(start);
    ActivateTab(start);
  }
  return TRUE;
}

void CPropertySheet::SetDefaultFocus() {
  CPropertyPage* page = GetActivePage();
  QWidget* first = page ? page->FirstTabStop() : nullptr;
  // A page without a tab stop, or a sheet without pages, gives the focus to OK.
  if (!first) first = GetDlgItem(IDOK);
  if (first) first->setFocus(Qt::TabFocusReason);
}

void CPropertySheet::FitToActivePage() {
  CPropertyPage* page = GetActivePage();
  QWidget* shown = page ? page->GetSafeWidget() : nullptr;
  if (!shown) return;
  for (const QPointer<QWidget>& container : containers_)
    if (container) container->setMinimumSize(shown->size());
  if (tabs_) tabs_->updateGeometry();
  if (QWidget* dialog = GetSafeWidget()) {
    // The layout must take in the new minimum sizes before adjustSize asks it for the sheet's
    // size.
    if (dialog->layout()) dialog->layout()->activate();
    dialog->adjustSize();
  }
}

intptr_t CPropertySheet::DoModal() {
  const intptr_t result = CDialog::DoModal();
  // The pages' widgets went with the sheet's; their windows go now.
  for (CPropertyPage* page : pages_) page->DestroyPage();
  // Everything that belonged to the window is cleared, so a second DoModal builds it afresh from
  // pages_.
  tabs_ = nullptr;
  stack_ = nullptr;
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
  // The wizard has no Apply button, and nothing happens there.
  if (QPushButton* apply = GetButton(ID_APPLY_NOW)) {
    const bool any = std::any_of(pages_.begin(), pages_.end(), [](CPropertyPage* p) { return p->IsModified(); });
    apply->setEnabled(any);
  }
}

bool CPropertySheet::ApplyPages() {
  // The page on screen has not been asked yet; its OnKillActive moves the last edits into the
  // members before a page is applied.
  if (CPropertyPage* active = GetPage(active_); active && !active->OnKillActive()) return false;
  for (CPropertyPage* page : pages_) {
    if (!page->IsWindowMade()) continue;
    // An applied page is unchanged unless its OnApply says it still is (a store that failed).
    const BOOL wasModified = page->modified_;
    // Cleared before the call, so that an OnApply which sets the flag again is heard. On a refusal
    // the old flag returns and the refusing page is brought up; pages applied before it stay
    // applied.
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
    // The sheet stays open when a page refuses.
    if (ApplyPages()) EndDialog(IDOK);
    return TRUE;
  }
  if (clicked && id == ID_APPLY_NOW) {
    ApplyPages();
    return TRUE;
  }
  if (clicked && id == IDCANCEL) {
    // All made pages are asked before the first is reset, so one refusal leaves every page as it
    // was.
    for (CPropertyPage* page : pages_)
      if (page->IsWindowMade() && !page->OnQueryCancel()) return TRUE;
    for (CPropertyPage* page : pages_)
      if (page->IsWindowMade()) page->OnReset();
    // A modeless sheet is not ended here; the pages are reset and its window stays until it is
    // destroyed.
    if (!modeless_) EndDialog(IDCANCEL);
    return TRUE;
  }
  if (clicked && IsWizard() && (id == ID_WIZBACK || id == ID_WIZNEXT || id == ID_WIZFINISH)) {
    CPropertyPage* page = GetActivePage();
    if (!page) return TRUE;
    if (id == ID_WIZBACK) GoToWizardPage(-1, page->OnWizardBack());
    else if (id == ID_WIZNEXT) GoToWizardPage(1, page->OnWizardNext());
    else if (page->OnWizardFinish() && !modeless_) EndDialog(ID_WIZFINISH);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- The wizard form ----

void CPropertySheet::ShowIndex(int index) {
  if (tabs_) {
    // Only moves the display. Unblocked, the change would come back as a request to activate the
    // page.
    const QSignalBlocker block(tabs_.data());
    tabs_->setCurrentIndex(index);
  } else if (stack_ && index >= 0 && index < stack_->count()) {
    stack_->setCurrentIndex(index);
  }
}

void CPropertySheet::BuildWizardWindow(QWidget* dialog) {
  QSize pageSize(0, 0);
  for (CPropertyPage* page : pages_)
    if (const DialogTemplate* t = page->GetTemplate()) pageSize = pageSize.expandedTo(MapDialogSize(t->cx, t->cy));
  // The wizard control's own metrics: 7-unit margins, buttons of 50 by 14 units, Back and Next
  // touching, Finish over Next until a wizard shows it elsewhere.
  const QRect margin = MapDialogRect(QRect(0, 0, 7, 7));
  const QSize button = MapDialogSize(50, 14);
  // The lower bound fits the button row: four buttons, two gaps and the two outer margins, the
  // gaps being as wide as a margin.
  const int width = std::max(pageSize.width(), 4 * button.width() + 4 * margin.width());
  const int dividerY = pageSize.height() + margin.height();
  // The divider is 2 pixels high. With a page height of 200 and a margin of 10 it stands at 210
  // and the buttons at 222.
  const int rowY = dividerY + 2 + margin.height();
  const int height = rowY + button.height() + margin.height();
  dialog->setFixedSize(width, height);
  // The stack covers the client area, so a page's widget stands in the sheet's client coordinates.
  auto* stack = new QStackedWidget(dialog);
  // Made before the divider and the buttons, which as later children lie above it and can be seen
  // and clicked.
  stack->setGeometry(0, 0, width, height);
  stack_ = stack;
  containers_.clear();
  for (size_t i = 0; i < pages_.size(); ++i) {
    auto* container = new QWidget;
    containers_.emplace_back(container);
    stack->addWidget(container);
  }
  auto* divider = new QFrame(dialog);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Sunken);
  divider->setGeometry(margin.width(), dividerY, width - 2 * margin.width(), 2);
  AddDlgItem(kIdWizardDivider, divider);
  struct ButtonSpec {
    int id;
    const char* text;
    int slot;  // from the right edge: Help, Cancel, then Back and Next side by side
  };
  const int w = button.width(), gap = margin.width();
  for (ButtonSpec spec : {ButtonSpec{ID_WIZBACK, "< 戻る(&B)", 3}, ButtonSpec{ID_WIZNEXT, "次へ(&N) >", 2},
                          ButtonSpec{ID_WIZFINISH, "完了", 2}, ButtonSpec{IDCANCEL, "キャンセル", 1},
                          ButtonSpec{IDHELP, "ヘルプ", 0}}) {
    auto* b = new QPushButton(QString::fromUtf8(spec.text), dialog);
    b->setFont(DialogFont());
    b->setObjectName(QStringLiteral("button%1").arg(spec.id));
    b->setAutoDefault(false);
    // With width 360, buttons of 80 and margins of 10, Help stands at 270 and Cancel at 180. The
    // next two lines replace this value for the touching pair: Next and Finish at 90, Back at 10.
    int x = width - margin.width() - (spec.slot + 1) * w - spec.slot * gap;
    if (spec.id == ID_WIZBACK) x = width - margin.width() - 4 * w - 2 * gap;
    if (spec.id == ID_WIZNEXT || spec.id == ID_WIZFINISH) x = width - margin.width() - 3 * w - 2 * gap;
    b->setGeometry(x, rowY, w, button.height());
    // Finish starts hidden because it shares its place with Next.
    b->setVisible(spec.id != ID_WIZFINISH && (spec.id != IDHELP || (m_psh.dwFlags & PSH_HASHELP)));
    AddDlgItem(spec.id, b);
  }
  GetButton(ID_WIZNEXT)->setDefault(true);
  active_ = -1;
}

void CPropertySheet::GoToWizardPage(int direction, LRESULT answer) {
  // The page's answer steers the move: -1 stays, 0 goes to the neighbour, and another value is the
  // template id of the page to show. From page 1, Next with 0 asks for page 2. An id that no page
  // has leaves the wizard where it is.
  if (answer == -1) return;
  int target = active_ + direction;
  if (answer != 0) {
    target = -1;
    for (int i = 0; i < GetPageCount(); ++i)
      if (LRESULT(pages_[size_t(i)]->GetTemplateId()) == answer) target = i;
  }
  if (target >= 0 && target < GetPageCount()) ActivateTab(target);
}

void CPropertySheet::SetWizardButtons(DWORD flags) {
  // Buttons whose flag is absent are disabled, so a call must name all those that should work; a
  // tabbed sheet has none of them.
  if (QPushButton* b = GetButton(ID_WIZBACK)) b->setEnabled(flags & PSWIZB_BACK);
  if (QPushButton* b = GetButton(ID_WIZNEXT)) b->setEnabled(flags & PSWIZB_NEXT);
  if (QPushButton* b = GetButton(ID_WIZFINISH)) b->setEnabled(flags & PSWIZB_FINISH);
}

BOOL CPropertySheet::Create(DWORD style) {
  if (IsWindowMade()) return FALSE;
  // From here on, OnCommand leaves the sheet open on Cancel and Finish.
  modeless_ = true;
  BuildWindow();
  QDialog* dialog = GetDialogWidget();
  if (!dialog) return FALSE;
  dialog->setModal(false);
  // TRUE means that OnInitDialog left the focus to be placed.
  if (OnInitDialog()) SetDefaultFocus();
  if (style & WS_VISIBLE) dialog->show();
  return TRUE;
}

void CPropertySheet::DestroySheetWindow() {
  // The pages go first, while the containers that hold their widgets still exist.
  for (CPropertyPage* page : pages_) page->DestroyPage();
  tabs_ = nullptr;
  stack_ = nullptr;
  containers_.clear();
  active_ = -1;
  DestroyWidget();
  DestroyWindow();
}

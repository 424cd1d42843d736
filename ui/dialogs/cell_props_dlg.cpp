/*
 * Runs a modeless dialog that edits one working cell value through three tabbed panels. Messages
 * carry the traffic: the grid fills the value, SendToPages shows it in the panels or collects it
 * back, and OnApply hands it to the grid with the change bits. Both a selection change and a fresh
 * activation reload the value; the program-wide active flag decides what counts as fresh. Create
 * comes first, since SendMessage answers 0 without a window. OK and Cancel hide the window, so the
 * same object can be shown again.
 */
#include "ui/dialogs/cell_props_dlg.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "core/user_guide.h"
#include "core/pwmessages.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_style.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/dialogs/hosted_page.h"

IMPLEMENT_DYNAMIC(CDlgCellProps, CDialog)

namespace {

// One activation state for the whole program, as every dialog of the class keeps it.
bool gLastActive = false;

constexpr DWORD kWsVScroll = 0x00200000, kWsHScroll = 0x00100000;
constexpr UINT kTabOption = 0x20;
constexpr DWORD kEsMultiline = 0x0004, kEsReadOnly = 0x0800, kWsBorder = 0x00800000;
// Indexed by m_nPage, so the order must match the tabs: 0 data type, 1 text, 2 appearance.
constexpr int kHelpTopics[3] = {kDataTypePanelId, kTextPanelId, kAppearancePanelId};

QString T(const char* text) { return QString::fromUtf8(text); }

using hostedpage::HostWindow;
using hostedpage::Loaded;

// The window system's activation of the dialog's window, told to the dialog as WM_ACTIVATE.
class ActivationFilter : public QObject {
 public:
  ActivationFilter(CDlgCellProps* dialog, QObject* parent) : QObject(parent), dialog_(dialog) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate)
      dialog_->SendMessage(WM_ACTIVATE, WPARAM(WA_ACTIVE), 0);
    else if (event->type() == QEvent::WindowDeactivate)
      dialog_->SendMessage(WM_ACTIVATE, WPARAM(WA_INACTIVE), 0);
    // False lets the event go on to the widget; the filter only watches.
    return false;
  }

 private:
  CDlgCellProps* dialog_;
};

}  // namespace

void RegisterCellPropsTemplate() {
  // The static initialiser runs once, so each new dialog can call this without registering the
  // template again.
  static const bool registered = [] {
    using C = DialogItemClass;
    DialogTemplate t;
    t.cx = 296;
    t.cy = 281;
    t.caption = Loaded(1277, "セルの書式");
    t.items = {
        {C::Button, kCellPropsSampleGroup, T(" サンプル "), 4, 166, 288, 88, BS_GROUPBOX},
        {C::Static, 4006, T("データ型"), 4, 4, 40, 8, SS_LEFT},
        {C::Static, 4010, T("フォント   "), 4, 4, 40, 8, SS_LEFT},
        {C::Static, 4008, T("外観"), 4, 4, 40, 8, SS_LEFT},
        {C::Button, IDOK, T("OK"), 4, 262, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {C::Button, IDCANCEL, T("キャンセル"), 58, 262, 50, 14, WS_TABSTOP},
        {C::Button, kCellPropsApplyId, T("適用(&A)"), 112, 262, 50, 14, WS_TABSTOP},
        {C::Button, kCellPropsHelpId, T("ヘルプ"), 242, 262, 50, 14, WS_TABSTOP},
    };
    RegisterDialogTemplate(kCellPropsTemplate, std::move(t));
    return true;
  }();
  (void)registered;
}

CDlgCellProps::CDlgCellProps(const PWCellValue& value, const std::u16string& title, PWGridCtl* grid)
    : CDialog(kCellPropsTemplate, nullptr), m_pGrid(grid), m_pValue(new PWWinValueCell(value)), m_title(title) {
  RegisterCellPropsTemplate();
  m_pageAppearance.SetOwner(this);
  m_pageDataType.SetOwner(this);
  m_pageText.SetOwner(this);
}

// The active flag is cleared first, while IsWindow can still tell that there was a window. The
// filter goes before the widgets, so teardown cannot send WM_ACTIVATE into a half-destroyed
// dialog. The value is freed after the windows, because messages handled until then may still use
// it.
CDlgCellProps::~CDlgCellProps() {
  if (IsWindow()) gLastActive = false;
  if (QWidget* w = GetSafeWidget()) w->removeEventFilter(activationFilter_);
  delete activationFilter_;
  activationFilter_ = nullptr;
  // The panels' widgets live in the pages, which go before the tab window and the dialog.
  holders_.clear();
  sampleHost_.reset();
  DestroyWidget();
  DestroyWindow();
  delete m_pValue;
  m_pValue = nullptr;
}

PWCellValue& CDlgCellProps::Value() { return *m_pValue; }

// A second call keeps the existing window and answers true. A parent without a widget gives a
// dialog without an owner. The filter needs the widget, so it is installed only after
// CreateFromTemplate succeeds.
bool CDlgCellProps::Create(HWND parent) {
  if (IsWindow()) return true;
  QWidget* over = pwmessages::WindowWidget(parent);
  if (!CreateFromTemplate(over ? over->window() : nullptr, false)) return false;
  QWidget* dialog = GetSafeWidget();
  if (auto* d = qobject_cast<QDialog*>(dialog)) d->setModal(false);
  activationFilter_ = new ActivationFilter(this, nullptr);
  dialog->installEventFilter(activationFilter_);
  OnInitDialog();
  return true;
}

bool CDlgCellProps::IsWindow() const { return GetSafeWidget() != nullptr && pwmessages::IsWindow(m_hWnd); }

// Hiding clears the active flag, so the next activation counts as fresh and reloads the
// selection's format. Showing leaves the flag alone.
void CDlgCellProps::ShowWindow(bool show) {
  QWidget* w = GetSafeWidget();
  if (!w) return;
  w->setVisible(show);
  if (!show) gLastActive = false;
}

bool CDlgCellProps::IsVisible() const { return GetSafeWidget() && GetSafeWidget()->isVisible(); }

void CDlgCellProps::SetFocus() {
  QWidget* w = GetSafeWidget();
  if (!w || !w->isVisible()) return;
  w->raise();
  w->activateWindow();
  pwmessages::SetFocus(m_hWnd);
}

bool CDlgCellProps::HasFocus() const {
  QWidget* w = GetSafeWidget();
  return w && w->isVisible() && w->isActiveWindow();
}

LRESULT CDlgCellProps::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return pwmessages::IsWindow(m_hWnd) ? pwmessages::SendMessage(m_hWnd, message, wParam, lParam) : 0;
}

PWRichEdit* CDlgCellProps::GetSampleWindow() {
  return pwmessages::IsWindow(m_wndSample.m_hWnd) ? &m_wndSample : nullptr;
}

BOOL CDlgCellProps::IsApplyEnabled() const { return IsDlgItemEnabled(kCellPropsApplyId); }

// The cached state spares the button needless updates. Any nonzero enable counts as 1, and the
// starting -1 equals neither state, so the first call always reaches the button.
void CDlgCellProps::SetApplyEnabled(BOOL enable) {
  const int state = enable ? 1 : 0;
  if (state == m_bApplyEnabled) return;
  m_bApplyEnabled = state;
  EnableDlgItem(kCellPropsApplyId, enable);
}

// Null for an index without a holder, which lets OnTabSelected run while holders_ is still empty.
CWnd* CDlgCellProps::HolderOf(int index) const {
  return index >= 0 && index < int(holders_.size()) ? holders_[size_t(index)].get() : nullptr;
}

bool CDlgCellProps::PagesMade() const {
  return IsWindow() && m_pageDataType.IsWindowMade() && m_pageText.IsWindowMade() && m_pageAppearance.IsWindowMade();
}

BOOL CDlgCellProps::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  QWidget* dialog = GetSafeWidget();
  // The template puts these three labels on the same spot, 4,4, where they would cover one
  // another.
  for (int id : {4006, 4010, 4008})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  // 2.
  m_wndTabs.CreateTabWindow(this, WS_CHILD | WS_VISIBLE | kWsHScroll | kWsVScroll | kTabOption, kCellPropsTabWindowId,
                            dialog);
  QWidget* tabs = m_wndTabs.GetWidget();
  struct Page {
    CDialog* panel;
    int label;
    const char* fallback;
  };
  // This order fixes the page numbers: holders_, the tabs, OnTabSelected and kHelpTopics all count
  // the same way.
  const Page pages[3] = {{&m_pageDataType, 1035, "Data Type"}, {&m_pageText, 1059, "Text"},
                         {&m_pageAppearance, 1132, "Appearance"}};
  for (const Page& p : pages) {
    auto holder = std::make_unique<HostWindow>(m_wndTabs.m_hWnd, tabs, QStringLiteral("PWCellPropsPage"));
    QWidget* host = holder->Widget();
    // Create is called on the members themselves, as panel is only a CDialog pointer. The holder
    // must exist first, being the panel's parent.
    if (p.panel == &m_pageDataType) m_pageDataType.Create(host);
    else if (p.panel == &m_pageText) m_pageText.Create(host);
    else m_pageAppearance.Create(host);
    hostedpage::FillHolder(p.panel->GetSafeWidget(), host);
    holders_.push_back(std::move(holder));
  }
  // 3.
  hostedpage::PlaceTabs(tabs, MapDialogSize(278, 140));
  for (auto& h : holders_) static_cast<HostWindow*>(h.get())->Widget()->hide();
  // 4.
  for (int i = 0; i < 3; ++i) {
    const QString label = Loaded(pages[i].label, pages[i].fallback);
    m_wndTabs.AddPageWindow(holders_[size_t(i)].get(), label, label);
  }
  m_wndTabs.ShowPageAt(0);
  m_wndTabs.RecalcLayout();
  for (int i : {0, 2}) static_cast<HostWindow*>(holders_[size_t(i)].get())->Widget()->hide();
  // 5.
  if (QWidget* group = GetDlgItem(kCellPropsSampleGroup); group && dialog) {
    QRect r;
    sampleHost_ = hostedpage::MakeSampleHost(m_hWnd, dialog, group->geometry(), QStringLiteral("PWCellPropsSample"), &r);
    m_wndSample.Create(WS_CHILD | WS_VISIBLE | kWsBorder | kEsReadOnly | kEsMultiline, RECT{0, 0, r.width(), r.height()},
                       sampleHost_.get(), kPWRichEditDefaultId);
  }
  // 6.
  SendToPages(WM_SHOW_CELL_VALUE, m_pValue, false);
  // Filling the panels can turn Apply on, so it is reset afterwards. With -1 the early return in
  // SetApplyEnabled cannot apply, and the button is really disabled.
  m_bApplyEnabled = -1;
  SetApplyEnabled(FALSE);
  return TRUE;
}

// Showing goes data type, text, appearance; collecting goes text, appearance, data type, so the
// data type page has the last word on anything another page also writes. Pages without a window
// are passed over.
void CDlgCellProps::SendToPages(UINT message, PWCellInfo* value, bool textFirst) {
  CDialog* order[3] = {&m_pageDataType, &m_pageText, &m_pageAppearance};
  if (textFirst) order[0] = &m_pageText, order[1] = &m_pageAppearance, order[2] = &m_pageDataType;
  for (CDialog* page : order)
    if (pwmessages::IsWindow(page->m_hWnd)) pwmessages::SendMessage(page->m_hWnd, message, 0, LPARAM(value));
}

// Callers show the value straight after this, so they rely on the grid having filled it before the
// send returns. The count rises even when there is no grid to ask.
void CDlgCellProps::AskGrid(PWCellInfo* value) {
  ++reloads_;
  if (m_pGrid && m_pGrid->GetSafeHwnd()) pwmessages::SendMessage(m_pGrid->GetSafeHwnd(), kGridMsgGetSelectionFormat, WPARAM(value), 0);
}

void CDlgCellProps::OnTabSelected(int index) {
  if (index < 0 || index > 2) return;
  for (int i = 0; i < 3; ++i)
    if (auto* h = static_cast<HostWindow*>(HolderOf(i))) h->Widget()->setVisible(i == index);
  m_nPage = index;
  CDialog* pages[3] = {&m_pageDataType, &m_pageText, &m_pageAppearance};
  if (QWidget* w = pages[index]->GetSafeWidget()) {
    w->update();
    // The focus given to a page goes on to its first tab stop, as the dialog manager passes a
    // child dialog's focus; the page's own window takes none.
    QWidget* first = pages[index]->FirstTabStop();
    // Focus moves only while the dialog is the active window, so a tab switched by code takes no
    // focus from another window.
    if (GetSafeWidget() && GetSafeWidget()->isActiveWindow()) (first ? first : w)->setFocus();
  }
}

void CDlgCellProps::OnActivate(UINT state) {
  // The state is in the low word alone; the high word can carry the minimised flag.
  const bool active = LOWORD(state) != WA_INACTIVE;
  int selected = 0;
  if (m_wndTabs.GetPageCount() > 0 && m_wndTabs.GetSelectedTab(&selected)) {
    m_wndTabs.ShowPageAt(selected);
    OnTabSelected(selected);
  }
  // While refresh is suspended the active flag is frozen too. If a panel suspends it, the dialog
  // goes inactive and comes back, the flag is still true and nothing is reloaded over the user's
  // edits. Otherwise active, active, inactive, active reloads on the first and the last.
  if (!m_bSuspendRefresh && m_pValue) {
    if (active && !gLastActive) {
      ++activations_;
      AskGrid(m_pValue);
      // A reload is no change of the user's: Apply stays as it was (the appearance page would
      // turn it on).
      const int applyWas = m_bApplyEnabled;
      if (PagesMade()) SendToPages(WM_SHOW_CELL_VALUE, m_pValue, false);
      // -1 means Apply was never set, so there is no state to restore.
      if (applyWas >= 0) SetApplyEnabled(applyWas);
    }
    gLastActive = active;
  }
}

// A hidden dialog skips this, as its next activation reloads anyway. The new empty value keeps
// attributes of the old selection from lingering, but pointers given out by WM_GET_CELL_VALUE die
// here.
void CDlgCellProps::OnRefresh(WPARAM trigger) {
  if (!trigger || !IsVisible()) return;
  delete m_pValue;
  m_pValue = new PWWinValueCell;
  AskGrid(m_pValue);
  if (PagesMade()) {
    SendToPages(WM_SHOW_CELL_VALUE, m_pValue, false);
    // Cleared after the pages are filled, since they can write these bits through GetChangeFlags
    // while showing the value.
    m_dwChanged = 0;
    SetApplyEnabled(FALSE);
  }
}

void CDlgCellProps::OnKindChanged(uint16_t before, uint16_t after) {
  if (before == after) return;
  QWidget* dialog = GetSafeWidget();
  if (dialog) dialog->setUpdatesEnabled(false);
  // Takes the controls' contents into the page first; otherwise UpdateData(FALSE) below would put
  // older member values back over them.
  m_pageDataType.UpdateData(TRUE);
  // Turns the kind into the page's choice number, for example currency into 2. Any other kind
  // gives -1 and leaves the choice as it is, though the first tab is still shown.
  const int choice = after == kCellKindNumber ? 0 : after == kCellKindFormatted ? 1 : after == kCellKindCurrency ? 2
                     : after == kCellKindText ? 3 : -1;
  if (choice >= 0) m_pageDataType.SetDataType(choice);
  m_wndTabs.ShowPageAt(0);
  OnTabSelected(0);
  m_pageDataType.UpdateData(FALSE);
  if (dialog) dialog->setUpdatesEnabled(true);
}

void CDlgCellProps::OnApply() {
  // The pages are collected first, so the grid gets what the controls hold now.
  SendToPages(WM_COLLECT_CELL_VALUE, m_pValue, true);
  if (m_pGrid && m_pValue) {
    if (m_pGrid->ApplySelectionFormat(*m_pValue, m_dwChanged)) m_pGrid->RefreshGrid(FALSE);
  }
  SetApplyEnabled(FALSE);
}

void CDlgCellProps::OnHelp() { OpenUserGuide(kHelpTopics[m_nPage >= 0 && m_nPage < 3 ? m_nPage : 0]); }

void CDlgCellProps::OnOK() {
  // With Apply disabled there is nothing to hand over, so OK leaves the cells alone. The send
  // finishes before the window is hidden.
  if (GetDlgItem(kCellPropsApplyId) && IsDlgItemEnabled(kCellPropsApplyId)) SendMessage(kCellPropsApply, 0, 0);
  CDialog::OnOK();
  if (QWidget* w = GetSafeWidget()) w->hide();
  gLastActive = false;
}

// Nothing goes to the grid. The cleared flag makes the next activation reload the value.
void CDlgCellProps::OnCancel() {
  if (QWidget* w = GetSafeWidget()) w->hide();
  gLastActive = false;
}

BOOL CDlgCellProps::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == kCellPropsApplyId) {
      SendMessage(kCellPropsApply, 0, 0);
      return TRUE;
    }
    if (id == kCellPropsHelpId) {
      OnHelp();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CDlgCellProps::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_TABSELECTED:
      OnTabSelected(int(wParam));
      return 0;
    case kCellPropsKindChanged:
      OnKindChanged(uint16_t(wParam), uint16_t(lParam));
      return 0;
    case WM_CELL_PANEL_NOTIFY: return 0;
    case kCellPropsApply:
      OnApply();
      return 0;
    // Collects into the sender's own value, not the working one.
    case kCellPropsCollect:
      SendToPages(WM_COLLECT_CELL_VALUE, reinterpret_cast<PWCellInfo*>(wParam), true);
      return 0;
    // Lends the working value: the dialog still owns it, and the sender must not delete it.
    case WM_GET_CELL_VALUE:
      if (!lParam) return 0;
      *reinterpret_cast<PWCellInfo**>(lParam) = m_pValue;
      return 1;
    case kGridMsgGetSelectionFormat:
      OnRefresh(wParam);
      return 0;
    case WM_ACTIVATE:
      OnActivate(UINT(wParam));
      return 0;
    // The keys the panels pass on, as the dialog manager takes them.
    case WM_KEYDOWN:
      if (hostedpage::TakeDialogKey(*this, wParam)) return 0;
      break;
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

/*
 * Keeps tabs as a list of owned items with one selection, and shows the child window that belongs
 * to the selected tab. A strip window holds the items; a page window owns the strip and stores
 * each page's pointer in its tab's id. Selecting a tab updates the strip first and then sends
 * PWM_TABSELECTED to the parent, where the page window hides the old page and shows the new one.
 * Both windows reach their object through a procedure that captures it, so that procedure is
 * replaced before the object goes. Drawing, layout and resources are left to derived classes
 * through empty virtual methods.
 */
#include "ui/controls/tab_ctl.h"

#include <QCursor>
#include <QWidget>

#include "platform/messages/widget_window.h"
#include "platform/messages/window_style.h"
#include "platform/mfc/exceptions.h"
#include "platform/uisink/uisink.h"

IMPLEMENT_DYNAMIC(PWCreatableWnd, CWnd)
IMPLEMENT_DYNAMIC(PWTabCtlBase, CWnd)
IMPLEMENT_DYNAMIC(PWTabWindBase, PWCreatableWnd)

namespace pwtabs {

namespace {
const QString kStripClass = QStringLiteral("PWTabCtl");
const QString kPageWindowClass = QStringLiteral("PWTabWnd");

// Runs before each window is made; the check keeps a class from being registered a second time.
void RegisterClasses() {
  // The windows bring their own procedures; the classes only have to be known.
  for (const QString& name : {kStripClass, kPageWindowClass})
    if (!pwmessages::IsWindowClassRegistered(name))
      pwmessages::RegisterWindowClass(name, [](HWND h, UINT m, WPARAM w, LPARAM l) {
        return pwmessages::DefWindowProc(h, m, w, l);
      });
}
}  // namespace

HWND MakeWindow(const QString& className, DWORD style, const RECT& rect, HWND parent, QWidget* parentWidget,
                pwmessages::WindowProc proc) {
  RegisterClasses();
  pwmessages::WindowSpec spec;
  spec.className = className;
  spec.style = style;
  spec.x = rect.left;
  spec.y = rect.top;
  // An inverted rectangle gives size 0 instead of a negative one: left 10 and right 4 make width
  // 0, not -6.
  spec.width = std::max(0, int(rect.right - rect.left));
  spec.height = std::max(0, int(rect.bottom - rect.top));
  spec.parent = parent;
  spec.proc = std::move(proc);
  if (parentWidget || pwmessages::WindowWidget(parent)) {
    auto* widget = new pwmessages::NativeWindowWidget(spec, parentWidget);
    const HWND hwnd = widget->Hwnd();
    // A widget that got no window is of no use to the caller, who only sees the handle, so it is
    // deleted here and 0 is returned.
    if (!hwnd) delete widget;
    return hwnd;
  }
  return pwmessages::CreateNativeWindow(spec);
}

// Does nothing for a handle that is 0 or whose window is already gone, so destructors can call it
// after the window was destroyed from outside.
void DisposeWindow(HWND hwnd) {
  if (!pwmessages::IsWindow(hwnd)) return;
  // The old procedure captures the owning object, which may be halfway through its destructor.
  // Replacing it first keeps the messages of the destruction, WM_DESTROY among them, away from
  // that object.
  pwmessages::SetWindowProc(hwnd, pwmessages::DefWindowProc);
  QWidget* widget = pwmessages::WindowWidget(hwnd);
  // Only a widget of the kind MakeWindow creates is deleted; a window shown by another sort of
  // widget is destroyed through its handle.
  if (widget && dynamic_cast<pwmessages::NativeWindowWidget*>(widget))
    delete widget;
  else
    pwmessages::DestroyWindow(hwnd);
}

void ReportClassLibraryError(const std::exception& error, HWND owner) {
  // The class library's own texts for the exceptions it raises.
  QString text = QStringLiteral("不明なエラーが発生しました。");
  // The casts work on the address, so a type that does not match gives null rather than throwing,
  // and an exception of another type keeps the general text above.
  if (dynamic_cast<const CMemoryException*>(&error))
    text = QStringLiteral("メモリが不足しています。");
  else if (dynamic_cast<const CResourceException*>(&error))
    text = QStringLiteral("必要なリソースが利用できません。");
  else if (dynamic_cast<const CInvalidArgException*>(&error))
    text = QStringLiteral("不正な引数です。");
  pwui::MessageBox(owner, text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace pwtabs

// --- The strip ---

PWTabCtlBase::PWTabCtlBase() = default;

// DisposeWindow takes the procedure away, so OnDestroy is not reached from here and the items are
// deleted below. If the window went earlier, OnDestroy has already emptied the list and the loop
// has nothing to do.
PWTabCtlBase::~PWTabCtlBase() {
  const HWND hwnd = m_hWnd;
  m_hWnd = 0;
  pwtabs::DisposeWindow(hwnd);
  for (PWTab* tab : items_) delete tab;
  items_.clear();
}

QWidget* PWTabCtlBase::GetWidget() const { return pwmessages::WindowWidget(m_hWnd); }

BOOL PWTabCtlBase::CreateStrip(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  parent_ = parent ? parent->m_hWnd : 0;
  ctrlId_ = id;
  const HWND hwnd = pwtabs::MakeWindow(pwtabs::kStripClass, style | WS_CHILD, rect, parent_, nullptr,
                                       [this](HWND h, UINT m, WPARAM w, LPARAM l) {
                                         // Messages can arrive while the window is still being
                                         // created, before MakeWindow returns. The handle is taken
                                         // from the first of them so that WindowProc passes a real
                                         // one on to DefWindowProc.
                                         if (!m_hWnd) m_hWnd = h;
                                         return WindowProc(m, w, l);
                                       });
  if (!hwnd) {
    // An early message may already have stored the handle of the window that failed.
    m_hWnd = 0;
    return FALSE;
  }
  m_hWnd = hwnd;
  for (PWTab* tab : items_) delete tab;
  items_.clear();
  itemsMade_ = true;
  if (QWidget* widget = GetWidget()) widget->setCursor(Qt::ArrowCursor);
  // Called last, when the handle is stored and the strip is empty, so an override can use both.
  InitResources(style);
  return TRUE;
}

void PWTabCtlBase::InitResources(DWORD) {}
// An override can return a type derived from PWTab; the strip owns the result and deletes it
// through the virtual destructor.
PWTab* PWTabCtlBase::NewTab() { return new PWTab; }
void PWTabCtlBase::RecalcLayout() {}
void PWTabCtlBase::OnSelectionChanged(int) {}
void PWTabCtlBase::FreeResources() {}
void PWTabCtlBase::SetTabIconByName(int, const QString&, int, int) {}
void PWTabCtlBase::SetTabIconById(int, int, int, int) {}
void PWTabCtlBase::SetTabIcon(int, HICON) {}
void PWTabCtlBase::OnTabSelected(int) {}
void PWTabCtlBase::InvalidateTab(int) {}
bool PWTabCtlBase::HitTestTab(int, POINT) const { return false; }

// The parent handles the message before this returns and may change tabs or selection meanwhile,
// so callers send it after their own state is complete.
LRESULT PWTabCtlBase::SendToParent(UINT message, WPARAM wParam) const {
  return pwmessages::SendMessage(parent_, message, wParam, 0);
}

// An index equal to the count appends; anything beyond throws before an item is made. With tab 2
// selected, inserting at 2 moves the selection to 3, while inserting at 3 leaves it at 2. The new
// tab is not selected, even when it is the first.
PWTab* PWTabCtlBase::InsertTab(int index, const QString& name, intptr_t id, uintptr_t hMenu, void* extra) {
  if (index < 0 || index > GetTabCount()) AfxThrowInvalidArgException();
  PWTab* tab = NewTab();
  items_.insert(items_.begin() + index, tab);
  tab->name = name;
  tab->selected = false;
  tab->id = id;
  tab->hMenu = hMenu;
  tab->extra = extra;
  // A tab put before the selection moves it along with the tab it names.
  if (hasSelection_ && index <= selectedIndex_) ++selectedIndex_;
  RecalcLayout();
  for (int i = index; i < GetTabCount(); ++i) InvalidateTab(i);
  return tab;
}

// Needs no correction of the selection, since the new tab lies behind every existing one.
PWTab* PWTabCtlBase::AddTab(const QString& name, intptr_t id, uintptr_t hMenu, void* extra) {
  PWTab* tab = NewTab();
  items_.push_back(tab);
  tab->name = name;
  tab->selected = false;
  tab->id = id;
  tab->hMenu = hMenu;
  tab->extra = extra;
  RecalcLayout();
  InvalidateTab(GetTabCount() - 1);
  return tab;
}

// With three tabs and tab 2 selected, deleting tab 0 makes the selection 1 without a message;
// deleting tab 2 itself selects tab 1 and tells the parent. Deleting a tab behind the selection
// changes nothing about it.
void PWTabCtlBase::DeleteTab(int index) {
  if (!IsValidTabIndex(index)) AfxThrowInvalidArgException();
  // 1.
  for (int i = index; i < GetTabCount(); ++i) InvalidateTab(i);
  delete items_[size_t(index)];
  items_.erase(items_.begin() + index);
  // 2. A tab taken from before the selection moves the selection's index with its tab, so the
  // same tab stays selected and nobody needs telling.
  if (hasSelection_) {
    const int count = GetTabCount();
    if (count == 0) {
      // With no tab left the selection just ends; no message is sent for it.
      hasSelection_ = false;
    } else if (index < selectedIndex_) {
      --selectedIndex_;
    } else if (selectedIndex_ >= count) {
      // Cleared first because the old index now lies past the end, and SelectTab would otherwise
      // still treat it as the tab to deselect.
      hasSelection_ = false;
      SelectTab(count - 1);
    } else if (index == selectedIndex_) {
      // SelectTab returns at once for the index already selected. Clearing the flag makes it
      // select the tab that moved into the gap: deleting selected tab 1 of three selects the
      // former tab 2, now at index 1.
      hasSelection_ = false;
      SelectTab(index);
    }
  }
  // 3.
  for (int i = index; i < GetTabCount(); ++i) InvalidateTab(i);
  RecalcLayout();
}

// A new text can change the tab's width and shift the tabs after it, so they are invalidated at
// their old places and, after the layout, at their new ones.
void PWTabCtlBase::SetTabText(int index, const QString& text) {
  PWTab* tab = GetTabAt(index);
  for (int i = index; i < GetTabCount(); ++i) InvalidateTab(i);
  tab->name = text;
  RecalcLayout();
  for (int i = index; i < GetTabCount(); ++i) InvalidateTab(i);
}

// Selecting the tab that is already selected tells nobody; a click on it goes through
// NotifyReselect instead.
void PWTabCtlBase::SelectTab(int index) {
  // 1.
  if (hasSelection_ && index == selectedIndex_) return;
  // Throws for a bad index before anything is changed, so the old selection survives.
  PWTab* next = GetTabAt(index);
  // 2.
  if (hasSelection_) {
    if (IsValidTabIndex(selectedIndex_)) items_[size_t(selectedIndex_)]->selected = false;
    InvalidateTab(selectedIndex_);
  }
  // 3.
  selectedIndex_ = index;
  hasSelection_ = true;
  next->selected = true;
  OnSelectionChanged(index);
  InvalidateTab(index);
  OnTabSelected(index);
  SendToParent(PWM_TABSELECTED, WPARAM(index));
}

void PWTabCtlBase::NotifyReselect() { SendToParent(PWM_TABRECLICKED, WPARAM(selectedIndex_)); }

// Sets only the item's flag and leaves the strip's selection where it is, so more than one tab can
// carry the flag.
void PWTabCtlBase::SetTabSelectedFlag(int index) {
  GetTabAt(index)->selected = true;
  InvalidateTab(index);
  SendToParent(PWM_TABSELECTED, WPARAM(selectedIndex_));
}

// Walks all items because SetTabSelectedFlag can have flagged several. selectedIndex_ keeps its
// old value; only hasSelection_ says that it no longer counts.
void PWTabCtlBase::ClearSelection() {
  for (int i = 0; i < GetTabCount(); ++i)
    if (items_[size_t(i)]->selected) {
      InvalidateTab(i);
      items_[size_t(i)]->selected = false;
    }
  hasSelection_ = false;
  SendToParent(PWM_TABSELCLEARED, 0);
}

PWTab* PWTabCtlBase::GetTabAt(int index) const {
  if (!IsValidTabIndex(index)) AfxThrowInvalidArgException();
  return items_[size_t(index)];
}

// The search runs to the end without stopping at a match: ids 5, 7, 5 searched for 5 give index 2.
// When nothing matches, outIndex is left untouched.
bool PWTabCtlBase::FindTabById(intptr_t id, int* outIndex) const {
  int found = -1;
  for (int i = 0; i < GetTabCount(); ++i)
    if (items_[size_t(i)]->id == id) found = i;
  if (found < 0) return false;
  if (outIndex) *outIndex = found;
  return true;
}

// Unlike GetTabAt this answers false for a bad index and writes nothing. Each output may be null
// when the caller does not need it.
bool PWTabCtlBase::GetTabInfo(int index, QString* outName, bool* outSelected, intptr_t* outId,
                              uintptr_t* outMenu, void** outExtra) const {
  if (index < 0 || index >= GetTabCount()) return false;
  const PWTab* tab = items_[size_t(index)];
  if (outName) *outName = tab->name;
  if (outSelected) *outSelected = tab->selected;
  if (outId) *outId = tab->id;
  if (outMenu) *outMenu = tab->hMenu;
  if (outExtra) *outExtra = tab->extra;
  return true;
}

bool PWTabCtlBase::GetSelection(int* outIndex) const {
  if (outIndex) *outIndex = selectedIndex_;
  return hasSelection_;
}

// The loop goes on after a hit, so where two tabs overlap at the point both are handled in turn
// and the later one stays selected.
void PWTabCtlBase::OnLButtonDown(POINT point) {
  // The count is read each time: a selection tells the parent, which may change the tabs.
  for (int i = 0; i < GetTabCount(); ++i) {
    if (!HitTestTab(i, point)) continue;
    if (hasSelection_ && i == selectedIndex_)
      NotifyReselect();
    else
      SelectTab(i);
  }
}

void PWTabCtlBase::OnDestroy() {
  for (PWTab* tab : items_) delete tab;
  items_.clear();
}

LRESULT PWTabCtlBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      if (QWidget* widget = GetWidget()) widget->setCursor(Qt::ArrowCursor);
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      break;
    default:
      break;
  }
  return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// --- The page window ---

PWTabWindBase::PWTabWindBase() = default;

PWTabWindBase::~PWTabWindBase() {
  // The strip goes first: its widget is a child of the page window's.
  delete strip_;
  strip_ = nullptr;
  const HWND hwnd = m_hWnd;
  m_hWnd = 0;
  pwtabs::DisposeWindow(hwnd);
  // Only pages made by MakePage are owned here, and they go after the page window. Pages handed in
  // through AddPageWindow or InsertPageWindow are not deleted.
  madePages_.clear();
}

QWidget* PWTabWindBase::GetWidget() const { return pwmessages::WindowWidget(m_hWnd); }

BOOL PWTabWindBase::Create(const QString&, const QString&, DWORD style, const RECT&, CWnd* parent, UINT id,
                           void*) {
  return CreateTabWindow(parent, style, id);
}

BOOL PWTabWindBase::CreateTabWindow(CWnd* parent, DWORD style, UINT id, QWidget* parentWidget) {
  // 1.
  owner_ = parentWnd_ = parent;
  // The strip is created with this style too, so neither window gets scroll bars of its own.
  style &= ~(WS_HSCROLL | WS_VSCROLL);
  // 2.
  if (!pwmessages::IsWindow(m_hWnd)) {
    ctrlId_ = id;
    m_hWnd = 0;
    const HWND hwnd = pwtabs::MakeWindow(pwtabs::kPageWindowClass, style, RECT{0, 0, 0, 0},
                                         parent ? parent->m_hWnd : 0, parentWidget,
                                         [this](HWND h, UINT m, WPARAM w, LPARAM l) {
                                           if (!m_hWnd) m_hWnd = h;
                                           return WindowProc(m, w, l);
                                         });
    if (!hwnd) return FALSE;
    m_hWnd = hwnd;
    // The message layer has no non-client stage of its own: the window hears of it here.
    pwmessages::SendMessage(m_hWnd, WM_NCCREATE, 0, 0);
  }
  // 3.
  try {
    // The base CreateTabStrip returns FALSE, so a derived class has to override it and set strip_;
    // otherwise creation ends in the error box below.
    if (!CreateTabStrip(style, kTabStripId)) AfxThrowResourceException();
  } catch (const CException& error) {
    pwtabs::ReportClassLibraryError(error, parent ? parent->m_hWnd : 0);
    delete strip_;
    strip_ = nullptr;
    const HWND hwnd = m_hWnd;
    m_hWnd = 0;
    pwtabs::DisposeWindow(hwnd);
    return FALSE;
  }
  return TRUE;
}

BOOL PWTabWindBase::CreateScrollBarCtrl(DWORD style, UINT) {
  const HWND bar = pwtabs::MakeWindow(QStringLiteral("SCROLLBAR"), style | WS_CHILD, RECT{0, 0, 1, 1}, m_hWnd,
                                      nullptr, pwmessages::DefWindowProc);
  return bar != 0;
}

BOOL PWTabWindBase::CreateTabStrip(DWORD, UINT) { return FALSE; }

// Returns null on every failure, and the object made so far is destroyed with its unique_ptr. An
// id of -1 is replaced by the first page id plus the page count, so with three pages present the
// new one gets 60163.
CWnd* PWTabWindBase::MakePage(const CRuntimeClass* pageClass, void* context, int childId) {
  if (childId == -1) childId = int(kFirstTabPageId) + GetPageCount();
  std::unique_ptr<CObject> object;
  try {
    CObject* made = pageClass ? pageClass->CreateObject() : nullptr;
    if (!made) AfxThrowMemoryException();
    object.reset(made);
  } catch (const CException& error) {
    pwtabs::ReportClassLibraryError(error, m_hWnd);
    return nullptr;
  }
  auto* page = dynamic_cast<PWCreatableWnd*>(object.get());
  if (!page) return nullptr;
  // Set only for the duration of Create, so code running inside it can ask which page is being
  // made.
  pageBeingCreated_ = page;
  const BOOL created =
      page->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this, UINT(childId), context);
  pageBeingCreated_ = nullptr;
  if (!created) return nullptr;
  // Ownership is taken only after creation succeeded. Moving the pointer does not move the object,
  // so page stays valid.
  madePages_.push_back(std::move(object));
  return page;
}

PWTab* PWTabWindBase::InsertPage(const CRuntimeClass* pageClass, int index, const QString& name, void* context,
                                 int childId) {
  CWnd* page = MakePage(pageClass, context, childId);
  return page ? InsertPageWindow(page, index, name) : nullptr;
}

PWTab* PWTabWindBase::AddPage(const CRuntimeClass* pageClass, const QString& name, void* context, int childId) {
  CWnd* page = MakePage(pageClass, context, childId);
  return page ? AddPageWindow(page, name) : nullptr;
}

// Needs the strip that a successful CreateTabWindow leaves behind. The page is stored as a CWnd
// pointer in the tab's id, and FindPageIndex and ActivatePage's callers rely on exactly that type
// when they compare or cast it back. Adding a page does not show it.
PWTab* PWTabWindBase::InsertPageWindow(CWnd* page, int index, const QString& name) {
  PWTab* tab = strip_->InsertTab(index, name, intptr_t(page), 0, nullptr);
  OnPageAdded(index, 0);
  return tab;
}

PWTab* PWTabWindBase::AddPageWindow(CWnd* page, const QString& name, const QString& tip) {
  PWTab* tab = strip_->AddTab(name, intptr_t(page), 0, nullptr);
  tab->tip = tip.isEmpty() ? name : tip;
  OnPageAdded(strip_->GetTabCount() - 1, 0);
  return tab;
}

void PWTabWindBase::SetPageIconByName(int index, const QString& name) { strip_->SetTabIconByName(index, name, 16, 16); }
void PWTabWindBase::SetPageIconById(int index, int id) { strip_->SetTabIconById(index, id, 16, 16); }
void PWTabWindBase::SetPageIcon(int index, HICON icon) { strip_->SetTabIcon(index, icon); }
void PWTabWindBase::OnPageAdded(int, int) {}

// Takes away the tab only; a page made by MakePage lives on until the page window's destructor.
void PWTabWindBase::RemovePageAt(int index) {
  // Must come before DeleteTab, which may select a neighbour and so store a new current page that
  // a later reset would wipe out.
  if (CWnd* page = reinterpret_cast<CWnd*>(strip_->GetTabAt(index)->id); page == currentPage_)
    currentPage_ = nullptr;
  strip_->DeleteTab(index);
}

void PWTabWindBase::RemovePage(CWnd* page) {
  int index = 0;
  if (FindPageIndex(page, &index)) RemovePageAt(index);
}

void PWTabWindBase::SetPageTextAt(int index, const QString& text) { strip_->SetTabText(index, text); }

void PWTabWindBase::SetPageText(CWnd* page, const QString& text) {
  int index = 0;
  if (FindPageIndex(page, &index)) SetPageTextAt(index, text);
}

// Throws for a bad index, whereas ShowPage ignores a page that has no tab.
void PWTabWindBase::ShowPageAt(int index) {
  ActivatePage(reinterpret_cast<CWnd*>(strip_->GetTabAt(index)->id), index);
}

void PWTabWindBase::ShowPage(CWnd* page) {
  int index = 0;
  if (FindPageIndex(page, &index)) ActivatePage(page, index);
}

// Reached from both sides. After a click the strip has already selected the tab, so step 1 is
// skipped. ShowPageAt(2) with tab 0 selected calls SelectTab(2), whose message runs this method
// once to the end for page 2; the outer call then repeats the later steps with the same page and
// hides nothing.
void PWTabWindBase::ActivatePage(CWnd* page, int index) {
  // 1. The strip's notification comes back here for the same page, which then skips this step.
  int selected = 0;
  if (!strip_->GetSelection(&selected) || selected != index) strip_->SelectTab(index);
  // 2. A child window is never the active window, so focus is what the page gets.
  pwmessages::SetFocus(m_hWnd);
  if (currentPage_ && currentPage_ != page) pwmessages::ShowWindow(currentPage_->m_hWnd, SW_HIDE);
  currentPage_ = page;
  // A tab may carry no page; the old one is then hidden and none is current.
  if (page) {
    pwmessages::SetFocus(page->m_hWnd);
    pwmessages::ShowWindow(page->m_hWnd, SW_SHOW);
  }
  // 4.
  RecalcLayout();
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

// Only the strip's selection is dropped here; currentPage_ is kept.
void PWTabWindBase::ClearPageSelection() { strip_->ClearSelection(); }
// Runs the strip's own reaction alone: the selection does not change and no message goes to the
// parent.
void PWTabWindBase::NotifyTabSelected(int index) { strip_->OnTabSelected(index); }

void PWTabWindBase::NotifyPageSelected(CWnd* page) {
  int index = 0;
  if (FindPageIndex(page, &index)) strip_->OnTabSelected(index);
}

void PWTabWindBase::ReactivateCurrentPage() {
  if (!strip_ || !strip_->GetSelection(nullptr)) return;
  pwmessages::SetFocus(m_hWnd);
  if (currentPage_) pwmessages::SetFocus(currentPage_->m_hWnd);
}

// Null goes back to the parent given at creation.
void PWTabWindBase::SetNotifyOwner(CWnd* window) {
  owner_ = window;
  if (!owner_) owner_ = parentWnd_;
}

CWnd* PWTabWindBase::GetNotifyOwner() const { return owner_; }

// The base gives the whole client area and takes nothing off for the strip.
void PWTabWindBase::GetPageRect(RECT* rect) const { pwmessages::GetClientRect(m_hWnd, rect); }
void PWTabWindBase::RecalcLayout() {}

// This and the queries below answer 0 or false while there is no strip, so they can be called
// before creation and after destruction.
int PWTabWindBase::GetPageCount() const { return strip_ ? strip_->GetTabCount() : 0; }
bool PWTabWindBase::IsValidPageIndex(int index) const { return strip_ && strip_->IsValidTabIndex(index); }
bool PWTabWindBase::HasPage(CWnd* page) const { return strip_ && strip_->HasTabId(intptr_t(page)); }

bool PWTabWindBase::FindPageIndex(CWnd* page, int* outIndex) const {
  return strip_ && strip_->FindTabById(intptr_t(page), outIndex);
}

bool PWTabWindBase::GetPageInfo(int index, QString* outName, bool* outSelected, CWnd** outPage,
                                void** outExtra) const {
  intptr_t id = 0;
  if (!strip_ || !strip_->GetTabInfo(index, outName, outSelected, &id, nullptr, outExtra)) return false;
  if (outPage) *outPage = reinterpret_cast<CWnd*>(id);
  return true;
}

bool PWTabWindBase::GetSelectedTab(int* outIndex) const { return strip_ && strip_->GetSelection(outIndex); }

bool PWTabWindBase::GetSelectedPage(CWnd** outPage) const {
  int index = 0;
  // The strip's OnDestroy empties its items but leaves the selection flag set, so the index is
  // checked before GetTabAt, which would throw.
  if (!GetSelectedTab(&index) || !strip_->IsValidTabIndex(index)) return false;
  if (outPage) *outPage = reinterpret_cast<CWnd*>(strip_->GetTabAt(index)->id);
  return true;
}

// Frees before it loads again, with the style read back from the strip's window; tabs and
// selection stay as they are.
void PWTabWindBase::ResetStripResources() {
  if (!strip_) return;
  strip_->FreeResources();
  strip_->InitResources(pwmessages::GetWindowStyle(strip_->m_hWnd));
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

void PWTabWindBase::OnDestroy() {
  if (strip_) {
    PWTabCtlBase* strip = strip_;
    // Cleared before the delete, so messages that arrive while the strip goes find no strip, and
    // the destructor later has nothing left to delete.
    strip_ = nullptr;
    delete strip;
  }
}

LRESULT PWTabWindBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      OnDestroy();
      break;
    case PWM_TABRECLICKED:
      ReactivateCurrentPage();
      return 0;
    case PWM_TABSELECTED:
      // The index comes from a message, so it is checked against the present tabs before the page
      // is looked up.
      if (strip_ && strip_->IsValidTabIndex(int(wParam)))
        ActivatePage(reinterpret_cast<CWnd*>(strip_->GetTabAt(int(wParam))->id), int(wParam));
      return 0;
    default:
      break;
  }
  return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
}

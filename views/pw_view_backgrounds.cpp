// The document view's Format › 背景 submenu (the common and the canvas background, new, apply,
// relink and the list of the document's backgrounds), the library commands of the Insert menu and
// the File menu's style-set commands.
#include <algorithm>

#include <QAction>
#include <QMenu>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "objects/object_list.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/bk_applicator.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/style_set_files.h"
#include "ui/library/lib_mgr_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/pw_view.h"
#include "core/view_messages.h"

namespace {

// Both ends are usable, so the list holds at most 34341 - 34085 + 1 = 257 entries. The same range
// marks the items to delete when the submenu is rebuilt, so no fixed item may take an id inside
// it.
constexpr UINT kCmdBackgroundItemFirst = 34085;
constexpr UINT kCmdBackgroundItemLast = 34341;
// Two flag bits, 0x100000 and 0x200000; a page with either one set is left out of the list.
constexpr uint32_t kNotBackgroundList = 0x300000;
constexpr int kStrUnlinkCommon = 592;
constexpr int kStrUseCommon = 590;
constexpr int kNavNotifyBackgroundChanged = 8;
constexpr int kPictureLibrary = 0, kChartLibrary = 1;

bool Byte0Locked() { return GeneralCommandsLocked(); }
bool Bytes0And2Locked() { return BackgroundCommandsLocked(); }
// The dynamic_cast gives null when the main window is of another class, and there may be no app
// object at all, so callers must test the result.
CMainFrame* MainFrame() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}
LibMgrBar* LibraryBar() {
  CMainFrame* main = MainFrame();
  return main ? main->GetLibraryMgrBar() : nullptr;
}

// The title is length-prefixed: byte 0 holds the byte count and the UTF-8 text follows without
// relying on a terminator. With title[0] = 5 the name is bytes 1 to 5. The count is capped at the
// array size less one, so a larger value can't read past the entry.
QString PageName(const PageEntry& entry) {
  const int length = std::min<int>(entry.title[0], int(sizeof entry.title) - 1);
  return QString::fromUtf8(reinterpret_cast<const char*>(entry.title + 1), length);
}

// The page's kind flags, from its window record; 0 without one.
uint32_t PageKindFlags(Handle doc, int16_t pageId) {
  // The result 0 passes the kNotBackgroundList test, so a page without a window record can still
  // be listed on its page flags alone.
  Handle record = GetPageWindowRecord(doc, pageId);
  const WindowRecord* w = record && *record ? WindowRecordOf(record) : nullptr;
  return w ? w->flags : 0;
}

// The background the canvas's page links to, -1 without a canvas.
int32_t CanvasBackgroundId(CPWCanvas* canvas) {
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  Handle selection = port ? GetPortSelectionRecord(port) : nullptr;
  // The size is checked before the link is read, so a missing, empty or short record also gives
  // -1.
  if (!selection || !*selection || pwml_GetHandleSize(selection) < kPageLinkRecordSize) return -1;
  return pwbytes::GetI16LE(*selection + kPageLinkBackgroundId);
}

int16_t CommonBackgroundId(Handle doc) { return doc && *doc ? DocRecordOf(doc)->backgroundPageId : int16_t(-1); }

// A new background page of the document's layout document, made on the background window's
// canvas when the layout document has no editing canvas; -1 when none was made.
int16_t NewBackgroundPage(CPWDoc* doc, CBkDrawingWnd* bk) {
  CLytDoc* layouts = ChartLayoutDoc(doc, true);
  const int16_t made = AttachBackgroundPage(layouts, 0, kWindowBackgroundKind, bk ? bk->GetCanvas() : nullptr);
  // Zero counts as failure too, so callers need only test for a negative id.
  return made > 0 ? made : int16_t(-1);
}

bool LibraryListHasSelection(LibMgrBar* bar, int kind) {
  // The kind must match the library on show, otherwise a selection left in the other kind's list
  // would count.
  if (!bar || !bar->GetLastOpenedLibrary() || bar->GetCurrentLibraryKind() != kind) return false;
  CLibListCtrl* list = kind == kChartLibrary ? bar->GetChartList() : bar->GetPictureList();
  return list && list->GetSelectedIndex() >= 0;
}

}  // namespace

BOOL CPWView::UsesCommonBackground() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd(TRUE);
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  Handle doc = GetCurrentCanvasDocRecord();
  const int16_t common = CommonBackgroundId(doc);
  // Both ids can be -1, for no link and no common background. Requiring common >= 0 keeps that
  // pair from passing as a match.
  return canvas && common >= 0 && CanvasBackgroundId(canvas) == common ? TRUE : FALSE;
}

void CPWView::OnCommonBackground() {
  if (CBkDrawingWnd* bk = GetBackgroundWnd()) bk->EditBackground(CommonBackgroundId(GetCurrentCanvasDocRecord()));
}

void CPWView::OnUpdateCommonBackground(CCmdUI* cmdUI) {
  cmdUI->Enable(!Byte0Locked());
  // The list is the submenu's: rebuilt when its popup item is updated and when it opens itself.
  QMenu* menu = cmdUI->m_pSubMenu ? cmdUI->m_pSubMenu : cmdUI->m_pMenu;
  // This return comes before the map is cleared, so an update without a menu leaves the existing
  // items' ids working.
  if (!menu) return;
  // Cleared before the early returns below, so that an id from an earlier list can't open a page
  // once the list is empty.
  backgroundItems_.clear();
  // The list items go, from the last one up to the fixed items above them.
  while (!menu->actions().isEmpty()) {
    QAction* item = menu->actions().back();
    const UINT id = ChartMenuItemCommand(item);
    // The first item from the bottom with an id outside the range ends the removal, so the list
    // must stay last in the menu.
    if (id < kCmdBackgroundItemFirst || id > kCmdBackgroundItemLast) break;
    menu->removeAction(item);
    // removeAction only detaches the action. It is deleted here only if the menu owns it, since
    // another owner would still hold it.
    if (item->parent() == menu) delete item;
  }
  CBkDrawingWnd* bk = GetBackgroundWnd();
  Handle doc = GetCurrentCanvasDocRecord();
  if (!bk || bk->GetBackgroundCount(kNotBackgroundList) < 1 || !GetCurrentCanvasWnd() || !doc || !*doc) return;
  const DocRecord* d = DocRecordOf(doc);
  Handle pages = pwbytes::FromSlot<char*>(d->pageList);
  // The count is the smaller of the stored one and what the block can hold: a pageCount of 12 with
  // room for 10 entries gives 10.
  const int count = pages && *pages ? std::min<int>(d->pageCount, pwml_GetHandleSize(pages) / int(sizeof(PageEntry))) : 0;
  uint16_t n = 0;
  // n counts listed pages, not pages examined, so ids have no gaps: if pages 0, 2 and 5 qualify
  // they get 34085, 34086 and 34087.
  for (int i = 0; i < count && kCmdBackgroundItemFirst + n <= kCmdBackgroundItemLast; ++i) {
    // The entry is copied, and *pages is read afresh on each pass, so the loop does not depend on
    // the block staying in place across the calls below.
    const PageEntry entry = reinterpret_cast<const PageEntry*>(*pages)[i];
    if (!(entry.pageFlags & kPageBackground) || (PageKindFlags(doc, entry.pageId) & kNotBackgroundList)) continue;
    const UINT id = kCmdBackgroundItemFirst + n;
    AppendChartMenuItem(menu, id, PageName(entry))->setEnabled(true);
    // The ids fit an unsigned 16-bit key but not a signed one. OnBackgroundItem narrows its id the
    // same way to find the page.
    backgroundItems_[uint16_t(id)] = entry.pageId;
    ++n;
  }
}

// Opens the canvas's own background. A page still linked to the common one is first given a new
// background page, so that editing it leaves the common background alone; answering No cancels the
// whole command.
void CPWView::OnCanvasBackground() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd(TRUE);
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  Handle doc = GetCurrentCanvasDocRecord();
  if (!canvas || !doc) return;
  if (UsesCommonBackground()) {
    const QString question = pwresources::LoadStringResource(kStrUnlinkCommon).value_or(QString());
    if (pwui::MessageBox(m_hWnd, question, QString(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const int16_t made = NewBackgroundPage(dynamic_cast<CPWDoc*>(GetDocument()), GetBackgroundWnd());
    PageEntry* page = nullptr;
    // The link changes only if the new page is found in the canvas's document; the entry returned
    // in page is not needed.
    if (made >= 0 && FindPage(doc, made, &page)) canvas->SetPageBackground(made);
  }
  // The link is read again because the branch above may just have changed it.
  if (CBkDrawingWnd* bk = GetBackgroundWnd()) bk->EditBackground(int16_t(CanvasBackgroundId(canvas)));
}

void CPWView::OnUpdateCanvasBackground(CCmdUI* cmdUI) {
  cmdUI->Enable(!Byte0Locked());
  // The text is set only for the menu item itself, not for a popup or another kind of control, and
  // the message below needs a live window.
  if (!cmdUI->m_pMenu || cmdUI->m_pSubMenu || !IsWindow()) return;
  char16_t name[256] = {};
  // Sent rather than posted because the reply is written into the local buffer. A zero result
  // keeps the item's present text.
  if (pwmessages::SendMessage(m_hWnd, PWM_GETCANVASNAME, WPARAM(GetCurrentCanvasIndex()), LPARAM(name)))
    cmdUI->SetText(QString::fromUtf16(name));
}

// The new page is only opened for editing; no canvas is linked to it here.
void CPWView::OnNewBackground() {
  const int16_t made = NewBackgroundPage(dynamic_cast<CPWDoc*>(GetDocument()), GetBackgroundWnd());
  if (made < 0) return;
  if (CBkDrawingWnd* bk = GetBackgroundWnd()) bk->EditBackground(made);
}

void CPWView::OnApplyBackground() {
  CBkDrawingWnd* bk = GetBackgroundWnd();
  if (!bk || !bk->GetCanvas()) return;
  CBkndApplicator dialog(bk);
  dialog.DoModal();
}

void CPWView::OnRelinkBackground() {
  // The question's own string is not shipped; the one asking the same is.
  const QString question = pwresources::LoadStringResource(kStrUseCommon).value_or(QString());
  if (pwui::MessageBox(m_hWnd, question, QString(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas) return;
  canvas->SetPageBackground(CommonBackgroundId(GetCurrentCanvasDocRecord()));
  // Notified after the link is set, so that a handler reading it sees the new background.
  OnNavigatorNotify(kNavNotifyBackgroundChanged, 0);
}

// UsesCommonBackground is also false without a canvas, so an enabled command does not prove there
// is one; the handler checks for itself.
void CPWView::OnUpdateRelinkBackground(CCmdUI* cmdUI) { cmdUI->Enable(!Byte0Locked() && !UsesCommonBackground()); }

void CPWView::OnEndBackgroundEdit() {
  CBkDrawingWnd* bk = GetBackgroundWnd();
  if (bk && bk->IsEditing()) bk->EndBackgroundEdit();
  // Posted, so the redraw is handled after this command returns, and requested even if no edit was
  // open.
  if (IsWindow()) pwmessages::PostMessage(m_hWnd, PWM_REDRAWFRAME, 0, 0);
}

void CPWView::OnUpdateEndBackgroundEdit(CCmdUI* cmdUI) {
  CBkDrawingWnd* bk = GetBackgroundWnd();
  cmdUI->Enable(bk && bk->IsEditing());
}

// The ids mean something only through the map filled by OnUpdateCommonBackground; one without an
// entry is ignored.
void CPWView::OnBackgroundItem(UINT id) {
  const auto found = backgroundItems_.find(uint16_t(id));
  if (found == backgroundItems_.end()) return;
  if (CBkDrawingWnd* bk = GetBackgroundWnd()) bk->EditBackground(found->second);
}

void CPWView::OnUpdateBackgroundItem(CCmdUI* cmdUI) { cmdUI->Enable(!Bytes0And2Locked()); }

void CPWView::OnApplyLibraryItem() {
  LibMgrBar* bar = LibraryBar();
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  // The bar applies its own selection, whichever kind it is; locks and kind are tested only in the
  // update handlers below.
  if (bar && wnd && wnd->GetCanvas()) bar->ApplySelectedItem(wnd->GetCanvas());
}

void CPWView::OnUpdateApplyLibraryPicture(CCmdUI* cmdUI) {
  cmdUI->Enable(!Bytes0And2Locked() && LibraryListHasSelection(LibraryBar(), kPictureLibrary));
}

void CPWView::OnUpdateApplyLibraryChart(CCmdUI* cmdUI) {
  cmdUI->Enable(!Bytes0And2Locked() && LibraryListHasSelection(LibraryBar(), kChartLibrary));
}

void CPWView::OnAddToLibrary() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  // The bar is only required to exist; the canvas does the copying.
  if (LibraryBar() && wnd && wnd->GetCanvas()) wnd->GetCanvas()->CopySelectionToLibrary();
}

void CPWView::OnUpdateAddToLibrary(CCmdUI* cmdUI) {
  LibMgrBar* bar = LibraryBar();
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CMainFrame* main = MainFrame();
  // The order matters: main, wnd, the canvas and bar are each tested before they are used, and the
  // && chain stops at the first null.
  cmdUI->Enable(!Bytes0And2Locked() && main && main->m_hWnd && !main->IsTextTargetDataWindow() && wnd &&
                wnd->GetCanvas() && wnd->GetCanvas()->HasSelection() && bar && bar->GetLastOpenedLibrary() &&
                !bar->IsLibraryReadOnly());
}

// The leading :: picks the global function; without it the method would call itself without end.
void CPWView::OnOpenStyleSet() { ::OnOpenStyleSet(); }
void CPWView::OnSaveStyleSet() { ::OnSaveStyleSet(); }

void CPWView::OnUpdateBackgroundCommand(CCmdUI* cmdUI) { cmdUI->Enable(!Byte0Locked()); }

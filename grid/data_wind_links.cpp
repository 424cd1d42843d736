// The data window's linked data-sheet ranges: their ids, their menus, their ranges in the grid
// and the breaking of links. No other program's link source can be bound here, so no clipboard
// data ever offers a link and Paste Link makes nothing.
#include <algorithm>

#include <QMenu>

#include "core/pwmessages.h"
#include "document/grid_cntr_item.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/menu.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

namespace {

// Keeps the data window's links as a list of live ids, finds the items again when they are needed,
// and takes broken links out of the grid, the list and the document. An item has two numbers: the
// live id, which travels in window messages, and the record id in objInfo.itemId, which the menu
// commands are built from. The grid learns of a link's area through PWM_LINKAREA, with a
// LinkAreaRequest whose mode says what is to be done. Messages sent to the window itself arrive in
// OnLinkArea, OnRemoveItem and OnRefreshItem, so breaking a link can delete its item inside a sent
// message.
constexpr uint32_t kLinkRecordKind = 3;
constexpr uint32_t kLinkRecordFlags = 16;
constexpr uint32_t kLinkRecordLinked = 0x2;
constexpr int32_t kLinkAreaPlace = 0;
constexpr int32_t kLinkAreaFirstPass = 2;
constexpr int32_t kLinkAreaRemove = 3;
constexpr UINT kChartGalleryCommand = 32862;

int LinkIdOf(const CPWGridCntrItem* item) { return item->objInfo.itemId; }

}  // namespace

// An id whose item is no longer found is passed over, so the result can be shorter than
// linkedItems_. The vector is a copy, so the list itself may change while a caller walks it.
std::vector<CPWGridCntrItem*> DataWind::LinkedItems() const {
  std::vector<CPWGridCntrItem*> items;
  items.reserve(linkedItems_.size());
  for (uint32_t id : linkedItems_)
    if (CPWGridCntrItem* item = FindLinkItem(id)) items.push_back(item);
  return items;
}

void DataWind::Unlist(CPWGridCntrItem* item) {
  linkedItems_.erase(std::remove(linkedItems_.begin(), linkedItems_.end(), item->LiveId()), linkedItems_.end());
}

// Returns the lowest id not in use, so the id of a removed link is given out again: with
// everything up to 3 taken, and 5 as well, the answer is 4. 0 means that none is left.
int DataWind::NextFreeLinkId() const {
  std::vector<bool> taken(kLinkIdLimit, false);
  for (CPWGridCntrItem* item : LinkedItems())
    if (LinkIdOf(item) > 0 && LinkIdOf(item) < kLinkIdLimit) taken[size_t(LinkIdOf(item))] = true;
  for (int id = kFirstLinkId; id < kLinkIdLimit; ++id)
    if (!taken[size_t(id)]) return id;
  return 0;
}

CPWGridCntrItem* DataWind::FindItemById(int id) const {
  for (CPWGridCntrItem* item : LinkedItems())
    if (LinkIdOf(item) == id) return item;
  return nullptr;
}

// Makes an item, fills its record, lists it and gives it to the document. Null comes back when no
// id is free or memory runs out, and then nothing has been listed.
CPWGridCntrItem* DataWind::NewEmbeddedItem() {
  PWGridCtl* grid = GetGrid();
  const int sheetId = grid ? grid->GetSheetId(grid->GetCurrentSheetIndex()) : 0;
  int id = NextFreeLinkId();
  CPWGridCntrItem* item = nullptr;
  if (id > 1) {
    try {
      item = new CPWGridCntrItem(GetPWDoc());
    } catch (const std::bad_alloc&) {
      id = 0;
    }
  }
  if (!item || !id) return nullptr;
  OleObjItem& r = item->objInfo;
  r = OleObjItem{};
  r.kind = int32_t(kLinkRecordKind);
  r.flags = kLinkRecordFlags;
  r.port = 0;
  // The page number holds the id of the sheet that is current now, or 0 without a grid.
  // FindOverlappingItem compares it, so only links of the same sheet can collide.
  r.pageNumber = int16_t(sheetId);
  r.page = -1;
  r.objectList = 0;
  r.objectIndex = -1;
  r.itemId = int16_t(id);
  // The item slot holds its live id; a stored record holds 0 there.
  r.item = item->LiveId();
  item->linkState.window = m_hWnd;
  linkedItems_.push_back(item->LiveId());
  if (CPWDoc* doc = GetPWDoc()) doc->AddItem(item);
  return item;
}

// An item that DetachItemById took off the list can be listed again here; one still on the list is
// not entered twice.
void DataWind::AddEmbeddedItem(CPWGridCntrItem* item) {
  if (item && std::find(linkedItems_.begin(), linkedItems_.end(), item->LiveId()) == linkedItems_.end())
    linkedItems_.push_back(item->LiveId());
}

BOOL DataWind::CanPasteLink() {
  // Only a live link source offers the link format, and none can be bound on this system.
  return FALSE;
}

BOOL DataWind::PasteLink() {
  // 1.
  if (!CanPasteLink()) return FALSE;
  // 2.
  CPWGridCntrItem* item = NewEmbeddedItem();
  if (!item) return FALSE;
  // 3.
  if (item->CreateLinkFromData(nullptr, 0, pasteFormat_)) {
    // 4.
    item->objInfo.flags |= kLinkRecordLinked;
    return item->FetchLinkData(nullptr);
  }
  // An item that is no link has no source to fill it: it goes again.
  DeleteItemById(LinkIdOf(item));
  return FALSE;
}

int DataWind::OpenLinkSource(int id) {
  // The open verb needs the source's program, which cannot run here.
  return FindItemById(id) ? 0 : 0;
}

// With the headings A and C, top 0, bottom 4 and the source name Book1!Sheet1, the caption is
// A1:C5 -> Book1. Rows count from 0 in the item and from 1 in the caption.
QString DataWind::LinkMenuCaption(CPWGridCntrItem* item) const {
  QString name;
  if (!item->GetSourceDisplayName(&name) || name.isEmpty())
    name = pwresources::LoadStringResource(kStrLinkNoName).value_or(QString());
  // 3.
  if (const qsizetype bang = name.indexOf(u'!'); bang >= 0) name.truncate(bang);
  // 4.
  const RECT r = item->cellRange;
  const auto label = [this](int col) {
    std::u16string text;
    if (PWGridCtl* grid = GetGrid()) grid->GetColumnHeadingText(col, -1, &text);
    return QString::fromStdU16String(text);
  };
  return QStringLiteral("%1%2:%3%4 -> %5")
      .arg(label(r.left))
      .arg(r.top + 1)
      .arg(label(r.right))
      .arg(r.bottom + 1)
      .arg(name);
}

int DataWind::AppendLinkMenus(QMenu* menu) {
  if (!menu) return 0;
  CMenu target;
  if (!target.Attach(CMenu::HandleOfMenu(menu))) return 0;
  int count = 0;
  for (CPWGridCntrItem* item : LinkedItems()) {
    // 2.
    CMenu work;
    if (!work.LoadMenu(kLinkMenuResource)) break;
    CMenu* entries = work.GetSubMenu(0);
    if (!entries || entries->GetMenuItemCount() < 2) break;
    // The record id is added to the two command bases, so link 4 gets kOpenLinkCommandBase + 4 and
    // kBreakLinkCommandBase + 4.
    const int id = LinkIdOf(item);
    CMenu popup;
    if (!popup.CreatePopupMenu() ||
        !popup.AppendMenu(MF_STRING, kOpenLinkCommandBase + id, entries->GetMenuString(0, MF_BYPOSITION)) ||
        !popup.AppendMenu(MF_STRING, kBreakLinkCommandBase + id, entries->GetMenuString(1, MF_BYPOSITION)))
      continue;
    // 5.
    if (target.AppendMenu(MF_POPUP, uintptr_t(popup.Detach()), LinkMenuCaption(item))) ++count;
  }
  // The menu belongs to the caller. It is let go before the wrapper is destroyed, and the early
  // breaks above lead here too.
  target.Detach();
  return count;
}

// Clears the link's area in the grid, then either records the removal for undo or deletes the
// item. Callers must not use the item afterwards, since the second way frees it.
BOOL DataWind::RemoveEmbeddedItem(int id) {
  CPWGridCntrItem* item = FindItemById(id);
  if (!item) return FALSE;
  // 1.
  RECT range = item->cellRange;
  LinkAreaRequest request{kLinkAreaRemove, item->objInfo.pageNumber, nullptr, item};
  if (GridIsLive())
    pwmessages::SendMessage(GetGrid()->GetSafeHwnd(), PWM_LINKAREA, WPARAM(&range), LPARAM(&request));
  // 2.
  CPWDoc* doc = item->GetPWDocument();
  PWGridCtl* grid = GetGrid();
  // A recorded removal only detaches the item and does not delete it, because the undo action
  // refers to it. Without a record, the message below reaches OnRemoveItem with 0, which deletes
  // it.
  if (doc && grid && grid->RecordEdit(3, &item->cellRange, int32_t(item->LiveId()), 0)) {
    DetachItemById(id);
    doc->DetachItem(item);
    return TRUE;
  }
  // 3.
  if (m_hWnd) pwmessages::SendMessage(m_hWnd, PWM_LINKREFRESH, WPARAM(item->LiveId()), 0);
  return TRUE;
}

// Stops the item's data notices, clears its area and unlists it, but leaves the object alive and
// in the document. A range whose right is left of its left, or whose bottom is above its top, is
// empty and has nothing to clear.
BOOL DataWind::DetachItemById(int id) {
  CPWGridCntrItem* item = FindItemById(id);
  if (!item) return FALSE;
  item->DataUnadvise();
  RECT range = item->cellRange;
  if (range.right >= range.left && range.bottom >= range.top && GridIsLive()) {
    LinkAreaRequest request{kLinkAreaRemove, item->objInfo.pageNumber, nullptr, item};
    pwmessages::SendMessage(GetGrid()->GetSafeHwnd(), PWM_LINKAREA, WPARAM(&range), LPARAM(&request));
  }
  Unlist(item);
  return TRUE;
}

// The item leaves the list and the document before it is freed, as both steps still read it.
BOOL DataWind::DeleteItemById(int id) {
  CPWGridCntrItem* item = FindItemById(id);
  if (!item) return FALSE;
  Unlist(item);
  if (CPWDoc* doc = item->GetPWDocument()) doc->DetachItem(item);
  delete item;
  return TRUE;
}

// The message carries the live id and not the pointer, since the item may be gone by the time it
// is handled.
void DataWind::PostRefreshItem(CPWGridCntrItem* item) {
  if (item && m_hWnd) pwmessages::PostMessage(m_hWnd, PWM_LINKRELOAD, WPARAM(item->LiveId()), 0);
}

CPWGridCntrItem* DataWind::FindOverlappingItem(CPWGridCntrItem* item, const RECT& range) const {
  // Both ranges are inclusive; the new one grows by a column and a row, so that a range whose
  // right or bottom edge touches another counts as overlapping it.
  const RECT grown{range.left, range.top, range.right + 2, range.bottom + 2};
  for (CPWGridCntrItem* other : LinkedItems()) {
    if (other == item || other->objInfo.pageNumber != item->objInfo.pageNumber) continue;
    const RECT& r = other->cellRange;
    if (r.right < r.left || r.bottom < r.top) continue;
    // For a new range over columns 1 to 3 the grown right bound is 5, exclusive: another link
    // starting at column 4 overlaps, one starting at 5 does not. The left and top bounds do not
    // grow, so a link ending at column 0 is clear of it.
    if (r.left < grown.right && grown.left < r.right + 1 && r.top < grown.bottom && grown.top < r.bottom + 1)
      return other;
  }
  return nullptr;
}

LRESULT DataWind::OnLinkArea(WPARAM wParam, LPARAM lParam) {
  auto* range = reinterpret_cast<RECT*>(wParam);
  auto* request = reinterpret_cast<LinkAreaRequest*>(lParam);
  // 1.
  if (!range || !request || !GridIsLive()) return 0;
  PWGridCtl* grid = GetGrid();
  const HWND gridHwnd = grid->GetSafeHwnd();
  auto* item = static_cast<CPWGridCntrItem*>(request->item);
  CPWDoc* doc = GetPWDoc();
  // The document's only link inside an Excel container gets extra steps: the cursor is moved, and
  // at the end all data is selected and a command is posted to the main frame.
  const bool firstLink = GetEmbeddedItemCount() == 1 && doc && doc->IsInExcelContainer();
  LRESULT answer = 0;
  // 2.
  if (request->mode == kLinkAreaPlace) {
    // The grid sees a placing request twice, first under this mode and then as kLinkAreaPlace. The
    // mode is put back in between, and the overlap test reads the range after the first pass, with
    // whatever the grid has written there.
    request->mode = kLinkAreaFirstPass;
    if (firstLink) grid->GotoSheetCell(1, 1, -1);
    pwmessages::SendMessage(gridHwnd, PWM_LINKAREA, wParam, lParam);
    request->mode = kLinkAreaPlace;
    if (CPWGridCntrItem* other = item ? FindOverlappingItem(item, *range) : nullptr) {
      if (const auto text = pwresources::LoadStringResource(kStrLinkOverlap)) {
        if (pwui::MessageBox(m_hWnd, *text, QString(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
          RemoveEmbeddedItem(LinkIdOf(other));
        } else {
          // Declining drops the new link, not the old one. The message is posted, so the item is
          // deleted only after this call has returned to a caller whose request still points to
          // it.
          pwmessages::PostMessage(m_hWnd, PWM_LINKREFRESH, WPARAM(item->LiveId()), 0);
          return 1;
        }
      }
    }
  }
  // 3.
  if (firstLink) grid->GotoSheetCell(range->left, range->top, -1);
  answer = pwmessages::SendMessage(gridHwnd, PWM_LINKAREA, wParam, lParam);
  if (firstLink) {
    grid->SelectAllData();
    if (const HWND main = pwmessages::MainFrameWindow())
      pwmessages::PostMessage(main, WM_COMMAND, WPARAM(kChartGalleryCommand), 0);
  }
  return answer;
}

// wParam is a live id; an unknown one is answered with 0. With lParam 1 the message is passed on
// to the item, otherwise the item is deleted.
LRESULT DataWind::OnRemoveItem(WPARAM wParam, LPARAM lParam) {
  CPWGridCntrItem* item = FindLinkItem(uint32_t(wParam));
  if (!item) return 0;
  if (lParam == 1) {
    DeliverLinkItemMessage(PWM_LINKREFRESH, wParam, 1);
  } else {
    DeleteItemById(LinkIdOf(item));
  }
  return 1;
}

LRESULT DataWind::OnRefreshItem(WPARAM wParam) {
  if (wParam) DeliverLinkItemMessage(PWM_LINKRELOAD, wParam, 0);
  return 1;
}

/*
 * Turns sheet and chart messages into rows of a tree, and actions on those rows into commands for
 * a document's data grid or the chart's view. A row carries its record's id in Qt::UserRole, and
 * the record points back through treeItem. Charts are filed by sheet number, so a sheet needs its
 * row before its charts can be listed. Copy, paste and drag share the clipboard: a drag begins by
 * copying, and the drop pastes what the clipboard then holds.
 */
#include "ui/layout/dn_data.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "core/pwmessages.h"
#include "objects/clipboard_formats.h"
#include "platform/input/input.h"
#include "platform/clipboard/clipboard.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/layout/navigator_bar.h"

IMPLEMENT_DYNAMIC(DNData, DNTreeBase)

namespace {

constexpr UINT kCmdCut = 57635, kCmdCopy = 57634, kCmdPaste = 57637, kCmdPasteColorSet = 32834,
               kCmdSetDefault = 32832, kCmdNewCanvas = 32870;
constexpr int kChangeTitle = 2, kChangeType = 3, kChangeDeleted = 4, kChangeCopied = 5;

// Matches the command id kept in the action's data, among the popup's own actions and not those of
// its submenus. An id the menu lacks changes nothing.
void EnableCommand(QMenu* popup, UINT id, bool enable) {
  for (QAction* action : popup->actions())
    if (action->data().toUInt() == id) action->setEnabled(enable);
}

QString ChartName(const ChartEventRecord* event) {
  return event ? QString::fromUtf16(event->chartName) : QString();
}

}  // namespace

// Formats add up, and one format may set two bits: plain text alone gives 1 + 4 = 5, so it counts
// both as cells and as a drawing. With none of these formats present the result is 0.
int DNClipboardBits() {
  const DNClipboardFormats& f = DNTreeBase::ClipboardFormats();
  int bits = 0;
  if (pwclipboard::IsClipboardFormatAvailable(f.gridCells)) bits |= kDNClipGridCells;
  if (pwclipboard::IsClipboardFormatAvailable(CF_TEXT) || pwclipboard::IsClipboardFormatAvailable(CF_UNICODETEXT))
    bits |= kDNClipGridCells | kDNClipDrawing;
  if (pwclipboard::IsClipboardFormatAvailable(f.library)) bits |= kDNClipLibrary;
  if (pwclipboard::IsClipboardFormatAvailable(f.drawing)) bits |= kDNClipDrawing;
  if (pwclipboard::IsClipboardFormatAvailable(f.linkSource)) bits |= kDNClipLinkSource;
  if (pwclipboard::IsClipboardFormatAvailable(f.biff5)) bits |= kDNClipBiff5;
  return bits;
}


DNData::DNData() { SetContextMenuId(kDNContextMenu); }

LRESULT DNData::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_NAVIGATORSHEET:
      return OnSheetEvent(int(wParam), int32_t(lParam));
    case PWM_NAVCHARTEVENT:
      return OnChartEvent(int32_t(wParam));
    default:
      return DNTreeBase::WindowProc(message, wParam, lParam);
  }
}

void DNData::PopulateDocumentItem(DNItemDataStruct*, QTreeWidgetItem* item) {
  if (QTreeWidgetItem* root = GetRoot()) root->setIcon(0, QIcon(QPixmap::fromImage(GetImageList().GetImage(kDNImageDataRoot))));
  if (item) item->setIcon(0, QIcon(QPixmap::fromImage(GetImageList().GetImage(kDNImageDocument))));
}

LRESULT DNData::OnSheetEvent(int event, int32_t id) {
  // GetNavItemData may write a new id through its argument, so it gets a copy and id keeps the
  // sender's value for the checks below.
  int32_t lookup = id;
  DNItemDataStruct* record = GetNavItemData(&lookup);
  // An id of 0 made an empty record just now: it names nothing.
  if (id == 0) {
    if (lookup) RemoveNavItem(lookup);
    return 1;
  }
  if (!record || !GetTree()) return 1;
  switch (event) {
    case 0: {
      QTreeWidgetItem* item = FindItemByData(GetRoot(), id);
      if (!item) return 1;
      // A sheet with charts below it keeps its row, and the 0 tells the sender that it was not
      // removed.
      if (item->childCount()) return 0;
      RemoveSubtree(item, FALSE);
      return 1;
    }
    case 1: {
      QTreeWidgetItem* doc = FindDocumentItem(record->document);
      QString name;
      if (!GetSheetName(record, &name) || name.isEmpty()) return 0;
      if (!doc) return 1;
      if (FindChildByText(name, doc)) return 1;
      QTreeWidgetItem* item = InsertNavItem(name, kDNImageDataSheet, kDNImageDataSheet, doc, TRUE, TRUE);
      // The id goes on the item and the item into the record, so that later events, which bring
      // the id, find the row.
      item->setData(0, Qt::UserRole, id);
      record->treeItem = item;
      doc->setExpanded(true);
      GetTree()->setCurrentItem(item);
      GetTree()->scrollToItem(item);
      return 1;
    }
    case 2: {
      QString name;
      if (QTreeWidgetItem* item = FindItemByData(GetRoot(), id); item && GetSheetName(record, &name))
        item->setText(0, name);
      return 1;
    }
    default:
      return 1;
  }
}

// Works down the tree: the document's row by its document pointer, the sheet's by the event's
// sheet number, then the chart's by the record id. A chart found there is handled by the event's
// code; one not found is inserted, unless the code is a deletion.
LRESULT DNData::OnChartEvent(int32_t id) {
  int32_t lookup = id;
  DNItemDataStruct* record = id ? GetNavItemData(&lookup) : nullptr;
  if (!record || !GetTree()) return 0;
  // A comment's change names the comment's record, which no item here carries.
  if (record->kind == kNavItemChartComment) return 1;
  QTreeWidgetItem* root = GetRoot();
  QTreeWidgetItem* doc = nullptr;
  for (int i = 0; root && i < root->childCount(); ++i) {
    DNItemDataStruct* child = ItemRecord(root->child(i));
    if (!child) return 1;
    if (child->document == record->document) {
      doc = root->child(i);
      break;
    }
  }
  if (!doc) return 0;
  const ChartEventRecord* event = record->event;
  QTreeWidgetItem* sheet = nullptr;
  // A null event skips this loop, which leaves sheet null and returns 0 before the event is read
  // below.
  for (int i = 0; event && i < doc->childCount(); ++i) {
    DNItemDataStruct* child = ItemId(doc->child(i)) ? ItemRecord(doc->child(i)) : nullptr;
    if (child && child->kind == kNavItemDataSheet && child->value == event->sheetNumber) {
      sheet = doc->child(i);
      break;
    }
  }
  if (!sheet) return 0;
  QTreeWidgetItem* item = FindItemByData(sheet, id);
  if (item) {
    switch (event->code) {
      case kChangeTitle:
        item->setText(0, ChartName(event));
        break;
      case kChangeType:
        pwui::MessageBox(m_hWnd, QStringLiteral("Document Navigator: Change chart type"), QString(), MB_OK);
        break;
      case kChangeDeleted:
        RemoveSubtree(item, FALSE);
        // The chart's item is gone, so the sheet becomes the row that is scrolled to and selected
        // at the end.
        item = sheet;
        break;
      case kChangeCopied:
        pwui::MessageBox(m_hWnd, QStringLiteral("Document Navigator: Copy Chart"), QString(), MB_OK);
        break;
      default:
        break;
    }
  } else {
    if (event->code == kChangeDeleted) return 0;
    item = InsertNavItem(ChartName(event), kDNImageChart, kDNImageChart, sheet, TRUE, FALSE);
    item->setData(0, Qt::UserRole, id);
    record->treeItem = item;
    sheet->setExpanded(true);
  }
  GetTree()->scrollToItem(item);
  GetTree()->setCurrentItem(item);
  return 1;
}

BOOL DNData::OpenItem(QTreeWidgetItem*, int32_t id) {
  int32_t lookup = id;
  DNItemDataStruct* record = id ? GetNavItemData(&lookup) : nullptr;
  if (!record) return 0;
  switch (record->kind) {
    case kNavItemDocument:
      ActivateDocument(record->document, id);
      return 1;
    case kNavItemChart:
      ShowChartData(record, FALSE);
      return 0;
    case kNavItemDataSheet: {
      int32_t docLookup = GetNavItemId(kNavItemDocument, record->document, nullptr, nullptr, nullptr, 0);
      ActivateDocument(record->document, docLookup);
      if (DNSheetGrid* grid = GetDataGrid(record)) {
        // Records keep the sheet's number while the grid's tabs go by index, so the number is
        // looked up at each use. A negative index means the grid has no such sheet.
        const int index = grid->FindSheetByNumber(record->value);
        if (index >= 0) grid->HighlightSheetTab(index, TRUE);
        grid->ShowDataWindow(true);
      }
      return 1;
    }
    default:
      return 0;
  }
}

BOOL DNData::RenameItem(QTreeWidgetItem* item, const QString& text) {
  DNItemDataStruct* record = ItemRecord(item);
  if (text.isEmpty() || !record) return FALSE;
  if (record->kind == kNavItemChart) return RenameChart(ItemId(item), text);
  if (record->kind == kNavItemDataSheet) return RenameDataSheet(ItemId(item), text, item->childCount() == 0);
  return FALSE;
}

void DNData::OnCut(DNItemDataStruct* record, QTreeWidgetItem*) {
  if (!record) return;
  const int32_t docId = GetNavItemId(kNavItemDocument, record->document, nullptr, nullptr, nullptr, 0);
  if (record->kind == kNavItemChart) {
    ActivateDocument(record->document, docId);
    ShowChartData(record, FALSE);
    if (record->owner && record->owner->m_hWnd)
      pwmessages::SendMessage(record->owner->m_hWnd, WM_COMMAND, WPARAM(kCmdCut), 0);
  } else if (record->kind == kNavItemDataSheet) {
    ActivateDocument(record->document, docId);
    DNSheetGrid* grid = GetDataGrid(record);
    if (!grid) return;
    const int index = grid->FindSheetByNumber(record->value);
    // The item's own sheet is made current first, so that its cells are the ones copied.
    if (index >= 0) grid->HighlightSheetTab(index, TRUE);
    grid->SelectAllCells();
    grid->SendGridCommand(kCmdCopy);
    // The deletion comes last, after the copy command, because the cells are taken from this very
    // sheet.
    if (index >= 0) grid->DeleteSheet(index);
  }
}

void DNData::OnCopy(DNItemDataStruct* record, QTreeWidgetItem*) {
  if (!record) return;
  const int32_t docId = GetNavItemId(kNavItemDocument, record->document, nullptr, nullptr, nullptr, 0);
  if (record->kind == kNavItemChart) {
    ActivateDocument(record->document, docId);
    ShowChartData(record, FALSE);
    if (record->owner && record->owner->m_hWnd)
      pwmessages::SendMessage(record->owner->m_hWnd, WM_COMMAND, WPARAM(kCmdCopy), 0);
  } else if (record->kind == kNavItemDataSheet) {
    ActivateDocument(record->document, docId);
    DNSheetGrid* grid = GetDataGrid(record);
    if (!grid) return;
    const int index = grid->FindSheetByNumber(record->value);
    if (index >= 0) {
      grid->ShowDataWindow(false);
      grid->HighlightSheetTab(index, TRUE);
    }
    grid->SelectAllCells();
    grid->SendGridCommand(kCmdCopy);
  }
}

// The record's kind and the clipboard bits choose the action, with cells tested first. Plain text
// gives 5, so on a document it becomes a new sheet although the drawing bit is set too; the
// library format alone gives 2 and goes onto a new canvas. A sheet takes cells into itself, and a
// chart takes nothing.
void DNData::OnPaste(DNItemDataStruct* record, QTreeWidgetItem*) {
  if (!record) return;
  const int bits = DNClipboardBits();
  const int32_t docId = GetNavItemId(kNavItemDocument, record->document, nullptr, nullptr, nullptr, 0);
  if (record->kind == kNavItemDocument && (bits & kDNClipGridCells)) {
    ActivateDocument(record->document, docId);
    DNSheetGrid* grid = GetDataGrid(record);
    if (!grid) return;
    if (grid->FindSheetByNumber(record->value) >= 0) grid->ShowDataWindow(false);
    // The order decides where the cells land: a sheet is added, its first cell is made current,
    // and then the paste is sent.
    grid->AddSheet();
    grid->MoveToFirstCell();
    grid->SendGridCommand(kCmdPaste);
  } else if (record->kind == kNavItemDocument &&
             (bits & (kDNClipLibrary | kDNClipDrawing | kDNClipLinkSource | kDNClipBiff5))) {
    ActivateDocument(record->document, docId);
    if (record->owner && record->owner->m_hWnd) {
      pwmessages::SendMessage(record->owner->m_hWnd, WM_COMMAND, WPARAM(kCmdNewCanvas), 0);
      pwmessages::SendMessage(record->owner->m_hWnd, WM_COMMAND, WPARAM(kCmdPaste), 0);
    }
  } else if (record->kind == kNavItemDataSheet && (bits & kDNClipGridCells)) {
    ActivateDocument(record->document, docId);
    DNSheetGrid* grid = GetDataGrid(record);
    if (!grid) return;
    if (const int index = grid->FindSheetByNumber(record->value); index >= 0) grid->HighlightSheetTab(index, TRUE);
    grid->SendGridCommand(kCmdPaste);
  }
}

void DNData::OnBeginDragItem(QTreeWidgetItem* item, DNItemDataStruct* record, int32_t) {
  // This copy is what DropOnItem later pastes, so starting a drag replaces what the clipboard
  // held.
  if (record && (record->kind == kNavItemChart || record->kind == kNavItemDataSheet)) OnCopy(record, item);
}

// Answers 0 unless a sheet is dragged onto another document. One of three sheets gives 2, or 1
// while Ctrl is down; a document's single sheet gives 1 either way. The high bit of
// GetAsyncKeyState tells that the key is down now.
int DNData::GetDropEffect(DNItemDataStruct* dragged, DNItemDataStruct* target) {
  if (!dragged || !target || dragged->kind != kNavItemDataSheet || target->kind != kNavItemDocument ||
      target->document == dragged->document)
    return 0;
  const bool control = (pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  DNSheetGrid* grid = GetDataGrid(dragged);
  return (grid && grid->GetSheetCount() == 1) || control ? 1 : 2;
}

BOOL DNData::DropOnItem(DNItemDataStruct* dragged, DNItemDataStruct* target) {
  // What is pasted depends on the target and the clipboard, not on the dragged record's contents.
  // The answer is 1 even when nothing was pasted.
  if (dragged && (dragged->kind == kNavItemDocument || dragged->kind == kNavItemDataSheet))
    OnPaste(target, GetSelectedItem());
  return 1;
}

// Commands are switched off here and not on, so the others keep the state the menu came with.
// Without a record for the selected row, cut, copy and paste are disabled together.
void DNData::AdjustContextMenu(QMenu* popup) {
  if (!popup) return;
  EnableCommand(popup, kCmdPasteColorSet, false);
  EnableCommand(popup, kCmdSetDefault, false);
  QTreeWidgetItem* selected = GetSelectedItem();
  DNItemDataStruct* record = ItemId(selected) ? ItemRecord(selected) : nullptr;
  if (!record) {
    for (UINT id : {kCmdCut, kCmdCopy, kCmdPaste}) EnableCommand(popup, id, false);
    return;
  }
  const int bits = DNClipboardBits();
  if (record->kind == kNavItemDocument) {
    // 31 is 1 + 2 + 4 + 8 + 16, the sum of the clipboard bits, so one known format is enough to
    // leave paste alone.
    if (!(bits & 31)) EnableCommand(popup, kCmdPaste, false);
    EnableCommand(popup, kCmdCut, false);
  } else if (record->kind == kNavItemChart) {
    for (UINT id : {kCmdCut, kCmdCopy, kCmdPaste}) EnableCommand(popup, id, false);
  } else if (record->kind == kNavItemDataSheet) {
    if (!(bits & kDNClipGridCells)) EnableCommand(popup, kCmdPaste, false);
    EnableCommand(popup, kCmdCut, false);
  }
}

// Matches by the row's text, so it relies on OnSheetEvent keeping the names current. The first row
// of that name wins, and null means there is none.
QTreeWidgetItem* DNData::FindDataSheetItem(DNItemDataStruct* record) {
  QString name;
  if (!record || !GetSheetName(record, &name)) return nullptr;
  QTreeWidgetItem* doc = FindDocumentItem(record->document);
  for (int i = 0; doc && i < doc->childCount(); ++i)
    if (doc->child(i)->text(0) == name) return doc->child(i);
  return nullptr;
}

// The slides tree's commands (open, rename, cut, copy, paste, clear, delete and the context menu)
// and its drag and drop: each picks the target of the item's kind and sends it the command.
#include <cstring>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_paste.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/dn_data.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/layout_template.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/my_ole_data_source.h"
#include "document/chart_windows.h"
#include "core/view_messages.h"

namespace {

// These ids go out as WM_COMMAND, most of them to the window of the item's view and the layout
// window toggle to the main frame. The cut, copy, paste and clear ids also serve as the data of
// the context menu's actions, and copy and paste are given to the sheet grid too.
constexpr UINT kCmdCut = 57635, kCmdCopy = 57634, kCmdPaste = 57637, kCmdClear = 57632,
               kCmdNewCanvas = 32870, kCmdDeleteCanvas = 32921, kCmdEditCommonBackground = 33011,
               kCmdEndBackgroundEdit = 33068, kCmdBackgroundApplicator = 33066, kCmdToggleLayoutWindow = 33050;
constexpr int kStrPasteBasic = 3908, kStrPasteUser = 3909, kStrPasteBoth = 3910, kStrPasteData = 3911,
              kStrPasteCanvas = 3912, kStrPasteOnCanvas = 3914, kStrCopyOf = 3915;
constexpr int kAskPastePalette = 3902, kAskPasteBasic = 3903, kAskPasteUser = 3904, kAskDefaultPalette = 3905,
              kAskDefaultUser = 3906, kAskDefaultBasic = 3907, kAskReplaceComment = 4376, kAskDeleteComment = 4377,
              kStrLayoutNotApplied = 3470, kStrNotImplemented = 3943;
// Sent as the first parameter of PWM_NAVIGATORNOTIFY, with the layout's id as the second.
constexpr int kLayoutNotifySelect = 7;
constexpr LPARAM kRefreshCurrentSlide = 8;
// The largest count that the 16-bit field of a comment record can state. A text of 70000
// characters is stored as its first 65535.
constexpr int kCommentCharsMax = 0xFFFF;

QString Res(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// Replaces each "%s" of the string with the argument. With an empty argument the marker
// disappears, so a question can use this call whether or not its text has a place for a name.
QString WithArgument(int id, const QString& argument) {
  QString text = Res(id);
  text.replace(QStringLiteral("%s"), argument);
  return text;
}

PWChartViewWindow* ViewOf(const DNItemDataStruct* record) {
  return record ? dynamic_cast<PWChartViewWindow*>(record->owner) : nullptr;
}

// Gives 0 unless the item has a view whose window still exists. SendCommand and PostCommand do
// nothing for 0, so their callers can pass the result straight on.
HWND ViewWindow(const DNItemDataStruct* record) {
  PWChartViewWindow* view = ViewOf(record);
  return view && view->m_hWnd && pwmessages::IsWindow(view->m_hWnd) ? view->m_hWnd : 0;
}

// Returns after the window has handled the command, so steps that build on each other, such as a
// new canvas followed by a paste, run in order.
void SendCommand(HWND window, UINT command) {
  if (window) pwmessages::SendMessage(window, WM_COMMAND, WPARAM(command), 0);
}

// The command waits in the message queue, and the tree's handler can return before the view acts
// on it.
void PostCommand(HWND window, UINT command) {
  if (window) pwmessages::PostMessage(window, WM_COMMAND, WPARAM(command), 0);
}

CPWDoc* ChartDocOf(const DNItemDataStruct* record) {
  return record ? dynamic_cast<CPWDoc*>(record->document) : nullptr;
}

// Null also for a handle whose block is gone, so a caller that gets a handle may read the document
// record through it.
Handle DocRecordOfItem(const DNItemDataStruct* record) {
  CPWDoc* doc = ChartDocOf(record);
  Handle own = doc ? doc->GetDocRecord() : nullptr;
  return own && *own ? own : nullptr;
}

CLytDoc* LayoutDocOf(const DNItemDataStruct* record) {
  CPWDoc* doc = ChartDocOf(record);
  return doc ? CLytDoc::FromPointer(doc->GetDocLayoutDoc()) : nullptr;
}

// The slide canvas the view shows (its list's current one, also while backgrounds are edited).
CPWCanvas* SlideCanvasOf(PWChartViewWindow* view) {
  PWDrawingWindow* wnd = view ? view->GetCurrentDrawingWindow(TRUE) : nullptr;
  return wnd ? wnd->GetCanvas() : nullptr;
}

bool InBackgroundEditing(PWChartViewWindow* view) { return view && view->IsCurrentCanvasWndValid(); }

// Called after a background or a layout was applied, so that the items under the current slide can
// follow the change.
void RefreshCurrentSlide(PWChartViewWindow* view) {
  if (view && view->m_hWnd) pwmessages::SendMessage(view->m_hWnd, PWM_NAVIGATORNOTIFY, kRefreshCurrentSlide, 0);
}

// A handle's bytes, copied out at once.
QByteArray BytesOf(uint32_t slot) {
  // The QByteArray constructor makes its own copy, so the bytes stay valid if the handle's block
  // later moves or is disposed. A missing or empty handle gives no bytes, which PasteColourSet
  // then refuses by its size check.
  Handle h = pwbytes::FromSlot<char*>(slot);
  if (!h || !*h) return QByteArray();
  return QByteArray(*h, pwml_GetHandleSize(h));
}

// The caller owns the new handle and must dispose of it. Null means that the allocation failed; an
// empty array still asks for a handle, of length zero.
Handle HandleOf(const QByteArray& bytes) {
  Handle h = pwml_NewHandle(int32_t(bytes.size()));
  if (h && !bytes.isEmpty()) std::memcpy(*h, bytes.constData(), size_t(bytes.size()));
  return h;
}

// The clipboard takes the blocks as one change; false when it cannot be opened.
bool PutOnClipboard(HWND owner, const std::vector<UINT>& formats, const QByteArray& bytes) {
  if (!pwclipboard::OpenClipboard(owner)) return false;
  pwclipboard::EmptyClipboard();
  // Each format gets a block of its own, because the clipboard owns a block once it has accepted
  // it, and two formats must not share one. Format 0 is skipped.
  for (UINT format : formats) {
    if (!format) continue;
    const HGLOBAL block = pwglobalmem::GlobalFromBytes(bytes, GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE);
    // A block that the clipboard refuses still belongs to this code and is freed here; an accepted
    // one must not be freed.
    if (block && !pwclipboard::SetClipboardData(format, block)) pwglobalmem::GlobalFree(block);
  }
  pwclipboard::CloseClipboard();
  return true;
}

// Every failure gives an empty array: no clipboard object, format 0, format not there or no block.
// Both record readers refuse an empty array, so callers need no separate test. The block from
// GetGlobalData is the caller's and is freed once its bytes are copied.
QByteArray ClipboardBytes(pwclipboard::ClipboardDataObject* data, UINT format) {
  if (!data || !format || !data->IsDataAvailable(format)) return QByteArray();
  const HGLOBAL block = data->GetGlobalData(format);
  if (!block) return QByteArray();
  const QByteArray bytes = pwglobalmem::GlobalBytes(block);
  pwglobalmem::GlobalFree(block);
  return bytes;
}

// The position of a background among the document's backgrounds that are not blank, in page
// order; -1 when it is none of them.
int BackgroundPosition(Handle doc, int16_t id) {
  const DocRecord* d = doc && *doc ? DocRecordOf(doc) : nullptr;
  Handle list = d ? pwbytes::FromSlot<char*>(d->pageList) : nullptr;
  if (!list || !*list) return -1;
  int position = 0;
  for (int16_t i = 0; i < DocRecordOf(doc)->pageCount; ++i) {
    const PageEntry* page = reinterpret_cast<const PageEntry*>(*list) + i;
    if (!(page->pageFlags & kPageBackground)) continue;
    // The closed marker is not a slot that can be followed, so it is tested before the conversion.
    // A background without a window record cannot be told to be blank, and it takes a position
    // like the others.
    const WindowRecord* w = page->windowRecord && page->windowRecord != kClosedWindowRecord
                                ? WindowRecordOf(pwbytes::FromSlot<char*>(page->windowRecord))
                                : nullptr;
    // A blank background takes no position. With a slide 1, a blank background 2 and backgrounds 5
    // and 7 in the list, id 5 gives 0, id 7 gives 1, and ids 1 and 2 give -1.
    if (w && (w->flags & kWindowBlankBackground)) continue;
    if (page->pageId == id) return position;
    ++position;
  }
  return -1;
}

// Checked before an item's value is used as a page background: the id must be present in that
// document and name a background, not a slide. Negative ids are refused without a search.
bool IsBackgroundPage(Handle doc, int16_t id) {
  PageEntry* page = nullptr;
  return doc && *doc && id >= 0 && FindPage(doc, id, &page) && page && (page->pageFlags & kPageBackground);
}

// The drawing window that a window stands for, in a view; null when it is none.
PWDrawingWindow* DrawingWindowOf(HWND hwnd, PWChartViewWindow** viewOut) {
  // Climbs from the window towards the top. At each step the parent must be a chart view and the
  // window itself one of the drawing windows in that view's list, so a child deep inside a drawing
  // window also finds it. The view is written only together with a result.
  for (HWND h = hwnd; h; h = pwmessages::GetParent(h)) {
    PWChartViewWindow* view = ChartViewFromHandle(pwmessages::GetParent(h));
    if (!view) continue;
    for (int i = 0; i < view->GetListLength(); ++i)
      if (PWDrawingWindow* window = view->GetListWindow(i); window && window->m_hWnd == h) {
        *viewOut = view;
        return window;
      }
  }
  return nullptr;
}

// The layout applied to the canvas's page alone, the canvas current for the while.
void ApplyLayoutOnCanvas(HWND owner, CPWCanvas* canvas, int16_t layoutId) {
  if (!canvas) return;
  // The previous canvas is kept so that it can be made current again below.
  CPWCanvas* previous = canvas->MakeCurrent(1);
  if (!ApplyLayout(canvas->GetPort(), layoutId, 0))
    pwui::MessageBox(owner, Res(kStrLayoutNotApplied), QString(), MB_OK | MB_ICONEXCLAMATION);
  canvas->InvalidateCanvasRect(nullptr);
  // The previous canvas is checked for validity first, since its pointer was taken before the
  // layout was applied and may be stale by now.
  if (previous && previous != canvas && IsCanvasValid(previous)) previous->MakeCurrent(1);
}

// What a colour-set item does with the clipboard's colour sets: the questions asked and the set
// it stands for; zero questions when the clipboard holds none that the item takes.
struct ColourSetChoice {
  int askPaste = 0, askDefault = 0, which = 0;
};

// A single colour item takes only the format of its own set, while the palette takes either. User
// colours with only the scheme format on the clipboard give zero questions, and the callers then
// do nothing.
ColourSetChoice ColourSetOnClipboard(int kind, int bits) {
  if (kind == kNavItemColourPalette && (bits & (kDNClipColorsCustom | kDNClipColorsScheme)))
    return {kAskPastePalette, kAskDefaultPalette, kDNColourSetPalette};
  if (kind == kNavItemUserColours && (bits & kDNClipColorsCustom))
    return {kAskPasteUser, kAskDefaultUser, kDNColourSetUser};
  if (kind == kNavItemBasicColours && (bits & kDNClipColorsScheme))
    return {kAskPasteBasic, kAskDefaultBasic, kDNColourSetBasic};
  return {};
}

// Finds the menu entry by the command id kept in its data. An empty text leaves the label as it
// was, while the enabled state is set in every case.
void SetLabel(QMenu* popup, UINT id, const QString& text, bool enable) {
  for (QAction* action : popup->actions())
    if (action->data().toUInt() == id) {
      if (!text.isEmpty()) action->setText(text);
      action->setEnabled(enable);
    }
}

}  // namespace

// ---- clipboard records ----

int DNSlidesClipboardBits() {
  const DNClipboardFormats& f = DNTreeBase::ClipboardFormats();
  int bits = DNClipboardBits();
  // An enhanced metafile counts both as cells and as a drawing. A document item tests for cells
  // first and so treats it as data for a sheet, while a slide item looks only at the drawing bits.
  if (pwclipboard::IsClipboardFormatAvailable(CF_ENHMETAFILE)) bits |= kDNClipGridCells | kDNClipDrawing;
  if (pwclipboard::IsClipboardFormatAvailable(f.colorsCustom)) bits |= kDNClipColorsCustom;
  if (pwclipboard::IsClipboardFormatAvailable(f.colorsScheme)) bits |= kDNClipColorsScheme;
  if (pwclipboard::IsClipboardFormatAvailable(f.chartNotes)) bits |= kDNClipChartNotes;
  return bits;
}

QByteArray DNColourSetRecord(const QByteArray& table, const QByteArray& data) {
  // The two lengths take 8 bytes. A table of 1954 bytes and a list of 256 make a record of 2218:
  // the table starts at 4, the second length at 1958 and the list at 1962.
  QByteArray record(int(8 + table.size() + data.size()), '\0');
  char* at = record.data();
  pwbytes::PutU32LE(at, uint32_t(table.size()));
  std::memcpy(at + 4, table.constData(), size_t(table.size()));
  pwbytes::PutU32LE(at + 4 + table.size(), uint32_t(data.size()));
  std::memcpy(at + 8 + table.size(), data.constData(), size_t(data.size()));
  return record;
}

bool DNReadColourSetRecord(const QByteArray& record, QByteArray* table, QByteArray* data) {
  // Any process may write the block: every length is checked against what is there.
  const qint64 size = record.size();
  if (size < 4) return false;
  const qint64 first = pwbytes::GetU32LE(record.constData());
  // Eight bytes must remain for the two lengths, which also makes the read of the second length
  // stay inside. A record of 4 to 7 bytes gives a negative limit and fails even when the first
  // length is zero.
  if (first > size - 8) return false;
  const qint64 second = pwbytes::GetU32LE(record.constData() + 4 + first);
  // In a record of 20 bytes with a first length of 8, the second length is read at 12 and may be
  // at most 4. Bytes after the second block are ignored. The outputs are written only when both
  // lengths fit.
  if (second > size - 8 - first) return false;
  *table = record.mid(4, first);
  *data = record.mid(8 + first, second);
  return true;
}

QByteArray DNChartCommentRecord(const QString& text) {
  // Cut before the count is written, so the count and the characters that follow agree. The text
  // "Hi" gives 6 bytes: the count 2 and two characters of 2 bytes.
  const QString kept = text.left(kCommentCharsMax);
  QByteArray record(int(2 + kept.size() * 2), '\0');
  pwbytes::PutU16LE(record.data(), uint16_t(kept.size()));
  std::memcpy(record.data() + 2, kept.utf16(), size_t(kept.size()) * 2);
  return record;
}

bool DNReadChartCommentRecord(const QByteArray& record, QString* text) {
  if (record.size() < 2) return false;
  const qint64 count = pwbytes::GetU16LE(record.constData());
  // A count of 3 needs at least 8 bytes. More bytes than that are accepted and ignored, and a
  // count of 0 is a valid record that holds an empty comment.
  if (2 + count * 2 > record.size()) return false;
  // The characters are copied into an aligned buffer first, as the record's bytes need not be
  // aligned for 16-bit reads.
  std::vector<char16_t> chars(static_cast<size_t>(count));
  if (count) std::memcpy(chars.data(), record.constData() + 2, size_t(count) * 2);
  *text = QString::fromUtf16(chars.data(), count);
  return true;
}

// ---- helpers of the tree ----

void DNSlides::ActivateDocumentOf(DNItemDataStruct* record) {
  if (!record || !record->document) return;
  // The record may be of an item anywhere under the document, so the id of the document's own item
  // is looked up from the document alone.
  ActivateDocument(record->document, GetNavItemId(kNavItemDocument, record->document, nullptr, nullptr, nullptr, 0));
}

bool DNSlides::ShowSlide(DNItemDataStruct* slide) {
  const HWND view = ViewWindow(slide);
  const auto* bag = slide ? static_cast<const tagPWCanvasBag*>(slide->page) : nullptr;
  if (!view || !bag) return false;
  // The view is asked for the slide's present index by page id, because an index kept from earlier
  // can be out of date once a canvas has been deleted. A negative answer means that the view has
  // no such page, and nothing is activated.
  const int index = int(pwmessages::SendMessage(view, PWM_VIEWFINDPAGE, WPARAM(bag->pageId), 0));
  if (index < 0) return false;
  ActivateOwnerFrame(slide->owner);
  pwmessages::SendMessage(view, PWM_SELECTCANVAS, WPARAM(index), 1);
  return true;
}

DNItemDataStruct* DNSlides::ShowChartAbove(DNItemDataStruct* comment) {
  DNItemDataStruct* chart = comment && comment->treeItem ? ItemRecord(comment->treeItem->parent()) : nullptr;
  // A comment item whose parent is not a chart falls back on its own record.
  if (!chart || chart->kind != kNavItemChart) chart = comment;
  ShowChartData(chart, FALSE);
  return chart;
}

bool DNSlides::AskQuestion(int stringId, const QString& argument) {
  // Only OK counts as consent; Cancel or closing the box gives false. The box is modal, so the
  // caller's next step waits for the answer.
  return pwui::MessageBox(m_hWnd, WithArgument(stringId, argument), QString(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// ---- the context menu ----

void DNSlides::AdjustContextMenu(QMenu* popup) {
  if (!popup) return;
  const int bits = DNSlidesClipboardBits();
  DNItemDataStruct* record = ItemRecord(GetSelectedItem());
  const bool drawing = bits & (kDNClipLibrary | kDNClipDrawing | kDNClipLinkSource | kDNClipBiff5);
  const bool user = bits & kDNClipColorsCustom, basic = bits & kDNClipColorsScheme;
  const bool notes = bits & kDNClipChartNotes;
  QString copyLabel, pasteLabel;
  // Item kinds without a case below keep all three false, so their cut, copy and paste entries end
  // up disabled.
  bool cut = false, copy = false, paste = false;
  switch (record ? record->kind : 0) {
    case kNavItemDocument:
      copy = true;
      copyLabel = WithArgument(kStrCopyOf, record->document ? record->document->GetTitle() : QString());
      paste = true;
      // The tests stand in the same order as the branches of OnPaste, so that the label names what
      // the paste will do. Change the two together: with cells and a drawing on the clipboard,
      // both choose the cells.
      if (bits & kDNClipGridCells) pasteLabel = Res(kStrPasteData);
      else if (drawing) pasteLabel = Res(kStrPasteCanvas);
      else if (user && basic) pasteLabel = Res(kStrPasteBoth);
      else if (user) pasteLabel = Res(kStrPasteUser);
      else if (basic) pasteLabel = Res(kStrPasteBasic);
      else paste = false;
      break;
    case kNavItemColourPalette:
      copy = true;
      paste = user || basic;
      pasteLabel = user && basic ? Res(kStrPasteBoth) : user ? Res(kStrPasteUser) : basic ? Res(kStrPasteBasic) : QString();
      break;
    case kNavItemUserColours:
    case kNavItemBasicColours:
      copy = true;
      // Paste is offered only when exactly one colour format is present. Copying the palette item
      // puts both there, and the entry is then disabled for a single set.
      paste = user != basic;
      pasteLabel = paste ? Res(user ? kStrPasteUser : kStrPasteBasic) : QString();
      break;
    case kNavItemCanvas: {
      copy = true;
      const auto* bag = static_cast<const tagPWCanvasBag*>(record->page);
      // The item's text is preferred, and the page's own name is used when there is no tree item.
      // If the name is empty, the copy label stays as it was.
      if (QString name = record->treeItem ? record->treeItem->text(0) : (bag ? bag->name : QString()); !name.isEmpty())
        copyLabel = WithArgument(kStrCopyOf, name);
      paste = drawing;
      if (paste) pasteLabel = Res(kStrPasteOnCanvas);
      break;
    }
    case kNavItemChartComment: {
      cut = copy = true;
      paste = notes;
      // The delete entry goes in front of the fourth action. With fewer than four, value(3) is
      // null and Qt appends the entry at the end. The popup is the parent of the new action and
      // deletes it with itself.
      QAction* before = popup->actions().value(3);
      auto* clear = new QAction(QStringLiteral("&Delete"), popup);
      clear->setData(uint(kCmdClear));
      popup->insertAction(before, clear);
      break;
    }
    case kNavItemChart: {
      cut = copy = true;
      if (const QString name = record->event ? QString::fromUtf16(record->event->chartName) : QString(); !name.isEmpty())
        copyLabel = WithArgument(kStrCopyOf, name);
      paste = notes;
      break;
    }
    default:
      break;
  }
  SetLabel(popup, kCmdCut, QString(), cut);
  SetLabel(popup, kCmdCopy, copyLabel, copy);
  SetLabel(popup, kCmdPaste, pasteLabel, paste);
}

// ---- open and rename ----

BOOL DNSlides::OpenItem(QTreeWidgetItem*, int32_t id) {
  // The lookup works on a copy through a pointer, so id still holds the item's own id when the
  // document is activated below.
  int32_t lookup = id;
  DNItemDataStruct* record = id ? GetNavItemData(&lookup) : nullptr;
  if (!record) return 0;
  PWChartViewWindow* view = ViewOf(record);
  const HWND viewWindow = ViewWindow(record);
  switch (record->kind) {
    case kNavItemDocument:
      ActivateDocument(record->document, id);
      return 1;
    case kNavItemCommonBackground:
      if (!viewWindow) return 0;
      ActivateDocumentOf(record);
      // Opening the item again while backgrounds are being edited ends the editing, so the one
      // item works as a switch.
      PostCommand(viewWindow, InBackgroundEditing(view) ? kCmdEndBackgroundEdit : kCmdEditCommonBackground);
      return 1;
    case kNavItemColourPalette:
    case kNavItemUserColours:
    case kNavItemBasicColours:
      if (!viewWindow) return 0;
      // The first parameter tells which set the editor is asked for: 0 for the basic colours, 1
      // for the user colours and the palette as a whole.
      pwmessages::SendMessage(viewWindow, PWM_VIEWCOLOREDITOR, record->kind == kNavItemBasicColours ? 0 : 1, 0);
      return 1;
    case kNavItemCanvas:
      return ShowSlide(record) ? 1 : 0;
    case kNavItemChartComment: {
      // The chart is shown before the view's drawing window is asked for, so the notes open from
      // the window that is current after that step.
      ShowChartAbove(record);
      PWDrawingWindow* wnd = view ? view->GetCurrentDrawingWindow() : nullptr;
      if (wnd) wnd->OnChartNotes();
      return 1;
    }
    case kNavItemChart:
      ShowChartData(record, FALSE);
      return 1;
    case kNavItemDataSheet: {
      DNSheetGrid* grid = GetDataGrid(record);
      // The record keeps the sheet's number, and the grid works with tab positions, so the number
      // is translated each time. When no sheet has that number, the item is reported as not
      // opened.
      const int index = grid ? grid->FindSheetByNumber(record->value) : -1;
      if (index < 0) return 0;
      grid->HighlightSheetTab(index, TRUE);
      grid->ShowDataWindow(false);
      DNItemDataStruct* chart = record->treeItem ? ItemRecord(record->treeItem->parent()) : nullptr;
      // A sheet that lies under a chart selects that chart; any other sheet is passed with its own
      // record.
      ShowChartDataAndSelect(chart && chart->kind == kNavItemChart ? chart : record);
      return 1;
    }
    case kNavItemBackgroundsFolder:
      if (!viewWindow) return 0;
      ActivateDocumentOf(record);
      PostCommand(viewWindow, kCmdBackgroundApplicator);
      return 1;
    case kNavItemLayoutsFolder:
      ActivateDocumentOf(record);
      // The command is a toggle and would hide a window that is already open, so it is posted only
      // while the layout window is hidden.
      if (viewWindow && !IsLayoutWindowVisible()) PostCommand(pwmessages::MainFrameWindow(), kCmdToggleLayoutWindow);
      return 1;
    case kNavItemBackground: {
      ActivateDocumentOf(record);
      CBkDrawingWnd* bk = view ? view->GetBackgroundWnd() : nullptr;
      // During background editing, opening any background ends the editing; otherwise editing
      // starts on the background with the item's id. A view without a background window gets the
      // general command, which carries no id.
      if (InBackgroundEditing(view) && bk) bk->EndBackgroundEdit();
      else if (bk) bk->EditBackground(int16_t(record->value));
      else if (viewWindow) PostCommand(viewWindow, kCmdEditCommonBackground);
      return 1;
    }
    case kNavItemLayout:
      ActivateDocumentOf(record);
      // Background editing is ended first, because a layout is applied to slides and the view
      // should be back on them.
      if (CBkDrawingWnd* bk = view ? view->GetBackgroundWnd() : nullptr; bk && InBackgroundEditing(view))
        bk->EndBackgroundEdit();
      if (viewWindow && !IsLayoutWindowVisible()) PostCommand(pwmessages::MainFrameWindow(), kCmdToggleLayoutWindow);
      if (viewWindow) pwmessages::SendMessage(viewWindow, PWM_NAVIGATORNOTIFY, kLayoutNotifySelect, record->value);
      return 1;
    default:
      return 0;
  }
}

void DNSlides::OnItemClicked(QTreeWidgetItem* item) {
  // A click on a slide shows its canvas, as the canvas list does.
  DNItemDataStruct* record = ItemRecord(item);
  if (record && record->kind == kNavItemCanvas) ShowSlide(record);
}

BOOL DNSlides::RenameItem(QTreeWidgetItem* item, const QString& text) {
  DNItemDataStruct* record = ItemRecord(item);
  if (!record) return 0;
  // The view takes a terminated UTF-16 string.
  const std::u16string terminated = text.toStdU16String();
  const HWND viewWindow = ViewWindow(record);
  switch (record->kind) {
    case kNavItemCanvas: {
      if (!viewWindow) return 0;
      // The index the view has now: the record's may be older than a deleted canvas.
      const auto* bag = static_cast<const tagPWCanvasBag*>(record->page);
      int index = bag ? int(pwmessages::SendMessage(viewWindow, PWM_VIEWFINDPAGE, WPARAM(bag->pageId), 0)) : -1;
      if (index < 0 && record->event) index = record->event->canvasId;
      // This must be a send, not a post: the message carries a pointer to a local string, which
      // lives only until this method returns.
      return pwmessages::SendMessage(viewWindow, PWM_VIEWRENAMECANVAS, WPARAM(index),
                                     reinterpret_cast<LPARAM>(terminated.c_str())) != 0;
    }
    case kNavItemChart:
      return RenameChart(ItemId(item), text);
    case kNavItemDataSheet:
      return RenameDataSheet(ItemId(item), text, item->childCount() == 0);
    case kNavItemBackground: {
      PWChartViewWindow* view = ViewOf(record);
      // The rename calls take the background's position without the blank ones, so the id is
      // translated first. A blank or deleted background gives -1, and the rename is refused.
      const int position = BackgroundPosition(DocRecordOfItem(record), int16_t(record->value));
      if (!view || position < 0) return 0;
      // While backgrounds are edited, the rename message for canvases is given the background's
      // position in place of a slide's index. Outside editing, the background window does the
      // rename with the same position.
      if (InBackgroundEditing(view))
        return pwmessages::SendMessage(viewWindow, PWM_VIEWRENAMECANVAS, WPARAM(position),
                                       reinterpret_cast<LPARAM>(terminated.c_str())) != 0;
      return view->GetBackgroundWnd() ? view->GetBackgroundWnd()->RenameBackground(position, text) : 0;
    }
    case kNavItemLayout: {
      // A layout's name belongs to the layout list, which refuses an empty or taken name; the
      // view's background window passes it on.
      PWChartViewWindow* view = ViewOf(record);
      if (CBkDrawingWnd* bk = view ? view->GetBackgroundWnd() : nullptr)
        return bk->RenameLayout(int16_t(record->value), text) != 0;
      // Without a background window, the layout list is reached through the document. When that is
      // missing as well, the rename reports failure.
      CLytDoc* lyt = LayoutDocOf(record);
      CLytApplyView* list = lyt ? lyt->GetApplyView() : nullptr;
      return list ? list->RenameLayout(int16_t(record->value), text) != 0 : 0;
    }
    default:
      return 0;
  }
}

// ---- cut, copy, paste, clear, delete ----

void DNSlides::OnCut(DNItemDataStruct* record, QTreeWidgetItem* item) {
  if (!record) return;
  ActivateDocumentOf(record);
  switch (record->kind) {
    case kNavItemCommonBackground:
    case 8:
      pwui::MessageBox(m_hWnd, Res(kStrNotImplemented), QString(), MB_OK);
      return;
    case kNavItemChartComment: {
      // The text must be on the clipboard before the item goes, since the copy reads the comment
      // through the item's record.
      OnCopy(record, item);
      // The comment stays with the chart; its item comes back with the chart's next change.
      QTreeWidgetItem* shown = item && ItemRecord(item) == record ? item : record->treeItem;
      if (shown) RemoveSubtree(shown, FALSE);
      return;
    }
    case kNavItemChart:
      // The cut command carries no chart id, so the chart has to be shown before the command is
      // sent to the view.
      ShowChartData(record, FALSE);
      SendCommand(ViewWindow(record), kCmdCut);
      return;
    case kNavItemDataSheet: {
      DNSheetGrid* grid = GetDataGrid(record);
      if (!grid) return;
      const int index = grid->FindSheetByNumber(record->value);
      if (index >= 0) grid->HighlightSheetTab(index, TRUE);
      grid->SelectAllCells();
      // The cells are copied before the sheet is deleted, as there would be nothing left to copy
      // afterwards. A number that no sheet has deletes nothing.
      grid->SendGridCommand(kCmdCopy);
      if (index >= 0) grid->DeleteSheet(index);
      return;
    }
    default:
      return;
  }
}

void DNSlides::OnCopy(DNItemDataStruct* record, QTreeWidgetItem*) {
  if (!record) return;
  ActivateDocumentOf(record);
  const DNClipboardFormats& formats = ClipboardFormats();
  switch (record->kind) {
    case kNavItemDocument:
      CMyOleDataSource::CopyDocumentFile(record);
      return;
    case kNavItemColourPalette:
      // With both set, the format argument is not used, and 0 stands in its place.
      CopyColourSet(record, 0, TRUE);
      return;
    case kNavItemUserColours:
      CopyColourSet(record, formats.colorsCustom, FALSE);
      return;
    case kNavItemBasicColours:
      CopyColourSet(record, formats.colorsScheme, FALSE);
      return;
    case kNavItemCanvas: {
      // A true result means that the record has a live view window, so the view below cannot be
      // null.
      if (!ShowSlide(record)) return;
      PWChartViewWindow* view = ViewOf(record);
      PWDrawingWindow* wnd = view->GetCurrentDrawingWindow(TRUE);
      CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
      if (!canvas) return;
      QWidget* widget = wnd->m_hWnd ? pwmessages::WindowWidget(wnd->m_hWnd) : nullptr;
      // Painting is held back so that the passing selection of all objects is not seen. No return
      // may be added between this line and the one that turns updates on again, or the canvas
      // would stay frozen.
      if (widget) widget->setUpdatesEnabled(false);
      // Sent, not posted: the selection must exist when the port's selection is copied on the next
      // lines. Afterwards everything is deselected, so a selection the user had on the slide is
      // not kept.
      SendCommand(view->m_hWnd, kCmdSelectAll);
      GrafPtr port = canvas->GetPort();
      CopySelectionToClipboard(port);
      DeselectAllObjects(port, GetPortObjectList(port));
      if (widget) widget->setUpdatesEnabled(true);
      canvas->InvalidateCanvasRect(nullptr);
      return;
    }
    case kNavItemChartComment: {
      QString text;
      // The whole text is asked for, because the shortened form drops the first two lines and a
      // later paste would lose them.
      if (!ReadComment(record, &text, true)) return;
      PutOnClipboard(m_hWnd, {formats.chartNotes}, DNChartCommentRecord(text));
      return;
    }
    case kNavItemChart:
      ShowChartData(record, FALSE);
      SendCommand(ViewWindow(record), kCmdCopy);
      return;
    case kNavItemDataSheet: {
      DNSheetGrid* grid = GetDataGrid(record);
      if (!grid) return;
      if (const int index = grid->FindSheetByNumber(record->value); index >= 0) {
        grid->ShowDataWindow(false);
        grid->HighlightSheetTab(index, TRUE);
      }
      grid->SelectAllCells();
      grid->SendGridCommand(kCmdCopy);
      return;
    }
    default:
      return;
  }
}

void DNSlides::PasteComment(DNItemDataStruct* record) {
  pwclipboard::ClipboardDataObject clipboard;
  clipboard.AttachClipboard();
  QString pasted;
  // The record is read and checked before anything is shown or asked, so a clipboard without a
  // valid comment changes nothing.
  if (!DNReadChartCommentRecord(ClipboardBytes(&clipboard, ClipboardFormats().chartNotes), &pasted)) return;
  if (record->kind == kNavItemChartComment) ShowChartAbove(record);
  if (!record->event || !NavigatorChartText() || !NavigatorChartText()->setComment) return;
  QString current;
  // The question comes up only when the chart already has a comment; a chart without one takes the
  // pasted text at once.
  if (ReadComment(record, &current, true) &&
      !AskQuestion(kAskReplaceComment, QString::fromUtf16(record->event->chartName)))
    return;
  NavigatorChartText()->setComment(dynamic_cast<CView*>(record->owner), record->event->chartId, pasted);
}

void DNSlides::OnPaste(DNItemDataStruct* record, QTreeWidgetItem*) {
  if (!record) return;
  const int bits = DNSlidesClipboardBits();
  ActivateDocumentOf(record);
  const bool drawing = bits & (kDNClipLibrary | kDNClipDrawing | kDNClipLinkSource | kDNClipBiff5);
  const bool colours = bits & (kDNClipColorsCustom | kDNClipColorsScheme);
  switch (record->kind) {
    case kNavItemDocument:
      // Cells win over a drawing, and a drawing over colours. Cells go into a newly added sheet,
      // starting at its first cell, so no existing sheet is overwritten.
      if (bits & kDNClipGridCells) {
        DNSheetGrid* grid = GetDataGrid(record);
        if (!grid) return;
        grid->ShowDataWindow(false);
        grid->AddSheet();
        grid->MoveToFirstCell();
        grid->SendGridCommand(kCmdPaste);
      } else if (drawing) {
        const HWND view = ViewWindow(record);
        // The new canvas must exist before the paste arrives, or the objects would land on the
        // slide shown before. Both commands are sent, which keeps that order.
        SendCommand(view, kCmdNewCanvas);
        SendCommand(view, kCmdPaste);
      } else if (colours && AskQuestion(kAskPastePalette)) {
        PasteColourSets(record);
      }
      return;
    case kNavItemColourPalette:
    case kNavItemUserColours:
    case kNavItemBasicColours: {
      if (!colours) return;
      // The question follows the item, not the clipboard: a single colour item accepts either
      // format here, and PasteColourSet moves the source set to the place of the item's set.
      const int ask = record->kind == kNavItemColourPalette ? kAskPastePalette
                      : record->kind == kNavItemUserColours ? kAskPasteUser
                                                            : kAskPasteBasic;
      if (AskQuestion(ask)) PasteColourSets(record);
      return;
    }
    case kNavItemCanvas:
      if (drawing && ShowSlide(record)) SendCommand(ViewWindow(record), kCmdPaste);
      return;
    case 8:
      pwui::MessageBox(m_hWnd, Res(kStrNotImplemented), QString(), MB_OK);
      return;
    case kNavItemChart:
      // A chart item is shown and then handled as its comment item, so a paste on it sets the
      // chart's comment and nothing else.
      ShowChartData(record, FALSE);
      [[fallthrough]];
    case kNavItemChartComment:
      if (bits & kDNClipChartNotes) PasteComment(record);
      return;
    case kNavItemDataSheet: {
      DNSheetGrid* grid = (bits & kDNClipGridCells) ? GetDataGrid(record) : nullptr;
      if (!grid) return;
      if (const int index = grid->FindSheetByNumber(record->value); index >= 0) grid->HighlightSheetTab(index, TRUE);
      grid->SendGridCommand(kCmdPaste);
      return;
    }
    default:
      return;
  }
}

void DNSlides::OnClear(DNItemDataStruct* record, QTreeWidgetItem* item) {
  if (!record || record->kind != kNavItemChartComment || !record->event) return;
  ShowChartAbove(record);
  QString text;
  // The tests run from left to right: the question is put only when there is a comment with text,
  // and nothing is removed unless the answer is OK.
  if (!ReadComment(record, &text, true) || text.isEmpty() || !AskQuestion(kAskDeleteComment)) return;
  if (QTreeWidgetItem* shown = item && ItemRecord(item) == record ? item : record->treeItem) RemoveSubtree(shown, FALSE);
  if (const DNChartText* chart = NavigatorChartText(); chart && chart->setComment)
    chart->setComment(dynamic_cast<CView*>(record->owner), record->event->chartId, QString());
}

BOOL DNSlides::CanDeleteItem(DNItemDataStruct* record, QTreeWidgetItem*) {
  if (!record) return FALSE;
  PWChartViewWindow* view = ViewOf(record);
  switch (record->kind) {
    case kNavItemCommonBackground:
    case kNavItemStyleSet:
    case kNavItemBackgroundsFolder:
    case kNavItemLayoutsFolder:
      // These items are fixed parts of the tree. The key gives only a beep.
      pwui::MessageBeep(MB_ICONERROR);
      break;
    case kNavItemBackground:
      ActivateDocumentOf(record);
      if (InBackgroundEditing(view)) {
        SendCommand(view->m_hWnd, kCmdDeleteCanvas);
      } else if (CBkDrawingWnd* bk = view ? view->GetBackgroundWnd() : nullptr) {
        // The blank background has no position, so the key leaves it alone.
        const int position = BackgroundPosition(DocRecordOfItem(record), int16_t(record->value));
        if (position >= 0) bk->DeleteBackground(position);
      }
      break;
    case kNavItemLayout:
      // The layout shown in the layout window is selected in its list first; the list asks and
      // refuses the blank layout.
      ActivateDocumentOf(record);
      if (ViewWindow(record) && IsLayoutWindowVisible())
        pwmessages::SendMessage(ViewWindow(record), PWM_NAVIGATORNOTIFY, kLayoutNotifySelect, record->value);
      if (CBkDrawingWnd* bk = view ? view->GetBackgroundWnd() : nullptr) {
        bk->DeleteLayout(int16_t(record->value));
      } else if (CLytDoc* lyt = LayoutDocOf(record)) {
        if (CLytApplyView* list = lyt->GetApplyView()) list->DeleteLayout(int16_t(record->value));
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// ---- colour sets ----

void DNSlides::OnPasteColorSet(DNItemDataStruct* record, QTreeWidgetItem*) {
  if (!record) return;
  const ColourSetChoice choice = ColourSetOnClipboard(record->kind, DNSlidesClipboardBits());
  // A zero question means that the clipboard holds no set for this item. It must be tested first,
  // or a box with no text would be shown.
  if (choice.askPaste && AskQuestion(choice.askPaste)) PasteColourSets(record);
}

void DNSlides::OnSetDefault(DNItemDataStruct* record, QTreeWidgetItem*) {
  if (!record) return;
  const ColourSetChoice choice = ColourSetOnClipboard(record->kind, DNSlidesClipboardBits());
  if (choice.askDefault && AskQuestion(choice.askDefault)) SetColourSetAsDefault(record, choice.which);
}

// Setting a default colour set keeps nothing anywhere.
int32_t DNSlides::SetColourSetAsDefault(DNItemDataStruct*, int) { return 1; }

void DNSlides::CopyColourSet(DNItemDataStruct* record, UINT format, BOOL both) {
  Handle doc = DocRecordOfItem(record);
  if (!doc) return;
  // The whole table and list are copied even for a single set. The format under which the record
  // lies tells the reader which part of it to take.
  const QByteArray table = BytesOf(DocRecordOf(doc)->colorTable);
  const QByteArray data = BytesOf(DocRecordOf(doc)->customColors);
  const DNClipboardFormats& formats = ClipboardFormats();
  const std::vector<UINT> under = both ? std::vector<UINT>{formats.colorsCustom, formats.colorsScheme}
                                       : std::vector<UINT>{format};
  PutOnClipboard(m_hWnd, under, DNColourSetRecord(table, data));
}

void DNSlides::PasteColourSets(DNItemDataStruct* record) {
  if (!record) return;
  pwclipboard::ClipboardDataObject clipboard;
  clipboard.AttachClipboard();
  const DNClipboardFormats& formats = ClipboardFormats();
  switch (record->kind) {
    case kNavItemDocument:
    case kNavItemColourPalette:
      // With both formats present, both sets are pasted, one after the other. Each call reads the
      // document's table afresh, so the second works on top of what the first has installed.
      for (UINT format : {formats.colorsCustom, formats.colorsScheme})
        if (clipboard.IsDataAvailable(format)) PasteColourSet(record, &clipboard, format);
      return;
    case kNavItemUserColours:
    case kNavItemBasicColours:
      // When both formats are there, a single item takes the custom one. With neither, the read
      // gives no bytes, and PasteColourSet returns false.
      PasteColourSet(record, &clipboard,
                     clipboard.IsDataAvailable(formats.colorsCustom) ? formats.colorsCustom : formats.colorsScheme);
      return;
    default:
      return;
  }
}

bool DNSlides::PasteColourSet(DNItemDataStruct* record, pwclipboard::ClipboardDataObject* data, UINT format) {
  Handle doc = DocRecordOfItem(record);
  CPWDoc* chartDoc = ChartDocOf(record);
  PWWinDocBridge* bridge = chartDoc ? chartDoc->GetDocBridge() : nullptr;
  if (!doc || !bridge || !data) return false;
  QByteArray fromTable, fromData;
  if (!DNReadColourSetRecord(ClipboardBytes(data, format), &fromTable, &fromData)) return false;
  // The format names the set to take from the record, while the item's kind names the set to fill.
  // For a document or palette item, the two are the same.
  const bool sourceUser = format == ClipboardFormats().colorsCustom;
  const bool targetUser = record->kind == kNavItemUserColours   ? true
                          : record->kind == kNavItemBasicColours ? false
                                                                 : sourceUser;
  // For a custom-format block pasted on the basic colours, 256 table bytes go from offset 1442 to
  // 1698, and 128 list bytes from 0 to 128.
  const int fromTableAt = sourceUser ? kDNUserColoursTableOffset : kDNBasicColoursTableOffset;
  const int toTableAt = targetUser ? kDNUserColoursTableOffset : kDNBasicColoursTableOffset;
  const int fromDataAt = sourceUser ? kDNUserColoursDataOffset : kDNBasicColoursDataOffset;
  const int toDataAt = targetUser ? kDNUserColoursDataOffset : kDNBasicColoursDataOffset;
  QByteArray table = BytesOf(DocRecordOf(doc)->colorTable);
  QByteArray list = BytesOf(DocRecordOf(doc)->customColors);
  const QByteArray names = BytesOf(DocRecordOf(doc)->customNames);
  // Another program's block may be short: only whole tables and lists are taken.
  constexpr int kTableNeeded = kDNBasicColoursTableOffset + kDNColoursTableBytes;
  // The limits are the ends of the basic set, 1954 bytes for the table and 256 for the list. They
  // apply even when only the user set is copied, and to the document's own blocks as well as the
  // pasted ones.
  constexpr int kDataNeeded = kDNBasicColoursDataOffset + kDNColoursDataBytes;
  if (fromTable.size() < kTableNeeded || fromData.size() < kDataNeeded || table.size() < kTableNeeded ||
      list.size() < kDataNeeded)
    return false;
  // Only the target set's range is overwritten in the copies, so the document's other set and the
  // rest of its table go back unchanged.
  std::memcpy(table.data() + toTableAt, fromTable.constData() + fromTableAt, kDNColoursTableBytes);
  std::memcpy(list.data() + toDataAt, fromData.constData() + fromDataAt, kDNColoursDataBytes);
  Handle newTable = HandleOf(table);
  Handle newList = HandleOf(list);
  if (newTable && newList) {
    CPWCanvas* canvas = SlideCanvasOf(ViewOf(record));
    // Without a canvas, the colours are installed with a null port. The names are passed only as a
    // complete block; a shorter one counts as none.
    bridge->InstallColors(canvas ? canvas->GetPort() : nullptr, newTable, newList,
                          names.size() >= kCustomNamesSize ? names.constData() : nullptr, 0);
    chartDoc->SetModifiedFlag(TRUE);
    if (canvas) canvas->InvalidateCanvasRect(nullptr);
  }
  // The handles remain this method's own and are disposed of on every path, also when only one of
  // the two could be made.
  if (newTable) pwml_DisposeHandle(newTable);
  if (newList) pwml_DisposeHandle(newList);
  return newTable && newList;
}

// ---- drag and drop ----

int DNSlides::DropTableEntry(int draggedKind, int targetKind) {
  // Kinds outside 1 to 11 have no row or column and must be stopped here, before the index is
  // worked out.
  if (draggedKind < 1 || draggedKind > 11 || targetKind < 1 || targetKind > 11) return 0;
  // Built once, on the first call, with every pair forbidden until allow sets it. The entry for
  // dragged 8 on target 8 is at 7 * 11 + 7 = 84. The table is one-way: a slide may drop on a
  // document, but no document may drop on a slide.
  static const auto table = [] {
    std::vector<int32_t> t(11 * 11, 0);
    const auto allow = [&t](int dragged, std::initializer_list<int> targets) {
      for (int target : targets) t[size_t((dragged - 1) * 11 + (target - 1))] = 1;
    };
    allow(kNavItemColourPalette, {kNavItemDocument, kNavItemColourPalette});
    for (int colours : {kNavItemUserColours, kNavItemBasicColours})
      allow(colours, {kNavItemDocument, kNavItemColourPalette, kNavItemUserColours, kNavItemBasicColours});
    allow(kNavItemCanvas, {kNavItemDocument, kNavItemCanvas});
    allow(8, {kNavItemCanvas, 8});
    allow(kNavItemChartComment, {kNavItemCanvas});
    allow(kNavItemChart, {kNavItemCanvas, kNavItemChart});
    return t;
  }();
  return table[size_t((draggedKind - 1) * 11 + (targetKind - 1))];
}

void DNSlides::OnBeginDragItem(QTreeWidgetItem* item, DNItemDataStruct* record, int32_t) {
  if (!record) return;
  // These kinds travel by way of the clipboard: DropOnItem pastes what is put there now.
  // Backgrounds and layouts are applied by the id in the dragged record and need no copy.
  switch (record->kind) {
    case kNavItemColourPalette:
    case kNavItemUserColours:
    case kNavItemBasicColours:
    case kNavItemCanvas:
    case kNavItemChart:
    case kNavItemDataSheet:
      // The copy stays on the clipboard after the drop, as after a cancelled drag.
      OnCopy(record, item);
      break;
    default:
      break;
  }
}

int DNSlides::GetDropEffect(DNItemDataStruct* dragged, DNItemDataStruct* target) {
  if (!dragged || !target || dragged == target) return 0;
  const int d = dragged->kind, t = target->kind;
  const bool sameDocument = dragged->document == target->document;
  // A slide dropped on a slide of its own document would paste its objects over the other's,
  // without undo: the tree takes no such drop.
  if (d == kNavItemCanvas && t == kNavItemCanvas && sameDocument) return 0;
  // The table decides when both kinds are within its range and neither is the common background.
  // All other pairs go to the switch below, which can also look at the documents.
  if (d <= 11 && t <= 11 && d != kNavItemCommonBackground && t != kNavItemCommonBackground)
    return DropTableEntry(d, t);
  switch (d) {
    case kNavItemLayout:
    case kNavItemBlankLayout:
      return t == kNavItemCanvas && sameDocument ? 1 : 0;
    case kNavItemStyleSet:
      return t == kNavItemDocument && !sameDocument ? 1 : 0;
    case kNavItemCommonBackground:
      return (t == kNavItemBackground || t == kNavItemCanvas) && sameDocument ? 1 : 0;
    case kNavItemBackground:
    case kNavItemBlankBackground:
      // A style set takes backgrounds from other documents only; the targets on the next line
      // accept them from any document.
      if (t == kNavItemStyleSet) return sameDocument ? 0 : 1;
      return t == kNavItemCommonBackground || t == kNavItemBackground || t == kNavItemLayout || t == kNavItemCanvas
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

BOOL DNSlides::DropOnItem(DNItemDataStruct* dragged, DNItemDataStruct* target) {
  if (!dragged || !target) return 0;
  const int d = dragged->kind, t = target->kind;
  // For a slide on a slide, the cursor's rule is asked again, since the table alone would allow
  // the pair within one document.
  if (!GetDropEffect(dragged, target) && d == kNavItemCanvas && t == kNavItemCanvas) return 0;
  // The common background answers by its own rule, as for the cursor.
  if (d <= 11 && t <= 11 && d != kNavItemCommonBackground && t != kNavItemCommonBackground && !DropTableEntry(d, t))
    return 0;
  switch (d) {
    case kNavItemCommonBackground:
    case kNavItemBackground:
    case kNavItemBlankBackground:
      if (t == kNavItemCanvas) ApplyBackgroundToSlide(dragged, target);
      return 1;
    case kNavItemLayout:
    case kNavItemBlankLayout:
      if (t == kNavItemCanvas) ApplyLayoutToSlide(dragged, target);
      return 1;
    case kNavItemChart:
      ActivateDocument(target->document, int32_t(target->id));
      // The paste goes to whatever canvas is current, so the target slide is shown before the
      // command is sent.
      ShowSlide(target);
      SendCommand(ViewWindow(target), kCmdPaste);
      return 1;
    case kNavItemStyleSet:
      // The style set never drags, so no style set travels to another document.
    case kNavItemBackgroundsFolder:
    case kNavItemLayoutsFolder:
      return 1;
    default:
      // The target's kind decides what the paste does. A slide dropped on a document, for
      // instance, becomes a new canvas with the copied objects, as long as the clipboard holds no
      // cells.
      OnPaste(target, GetSelectedItem());
      return 1;
  }
}

void DNSlides::ApplyBackgroundToSlide(DNItemDataStruct* dragged, DNItemDataStruct* target) {
  if (!dragged || !target) return;
  ActivateDocumentOf(target);
  // The canvas used below is the view's current one, so the target slide must be current first. If
  // it cannot be shown, the drop ends here and no other slide is changed.
  if (target->kind == kNavItemCanvas && !ShowSlide(target)) return;
  if (!IsBackgroundPage(DocRecordOfItem(dragged), int16_t(dragged->value))) return;
  PWChartViewWindow* view = ViewOf(target);
  CPWCanvas* canvas = SlideCanvasOf(view);
  if (!canvas) return;
  // Looked up by id in the slide's own document: another document's id may name nothing there.
  if (canvas->SetPageBackground(int16_t(dragged->value))) RefreshCurrentSlide(view);
}

void DNSlides::ApplyLayoutToSlide(DNItemDataStruct* dragged, DNItemDataStruct* target) {
  if (!dragged || !target) return;
  ActivateDocumentOf(target);
  if (target->kind == kNavItemCanvas && !ShowSlide(target)) return;
  // The layout document belongs to the dragged item, and its chart canvas is the one changed.
  // GetDropEffect allows a layout only on a slide of the same document, which makes that canvas
  // belong to the target's document too.
  CLytDoc* lyt = LayoutDocOf(dragged);
  ApplyLayoutOnCanvas(m_hWnd, lyt ? lyt->GetChartCanvas() : nullptr, int16_t(dragged->value));
  RefreshCurrentSlide(ViewOf(target));
}

void DNSlides::DropOnWindow(DNItemDataStruct* dragged, HWND window) {
  if (!dragged || !window) return;
  PWChartViewWindow* view = nullptr;
  PWDrawingWindow* wnd = DrawingWindowOf(window, &view);
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  // Unlike a drop on a tree item, a drop on a window is taken only by a canvas of the dragged
  // item's own document, for backgrounds as well as layouts.
  if (!canvas || !IsCanvasValid(canvas) || !view || view->GetDocument() != dragged->document) return;
  switch (dragged->kind) {
    case kNavItemCommonBackground:
    case kNavItemBackground:
    case kNavItemBlankBackground:
      if (IsBackgroundPage(DocRecordOfItem(dragged), int16_t(dragged->value)) &&
          canvas->SetPageBackground(int16_t(dragged->value)))
        RefreshCurrentSlide(view);
      return;
    case kNavItemLayout:
    case kNavItemBlankLayout: {
      CLytDoc* lyt = LayoutDocOf(dragged);
      CPWCanvas* chart = lyt ? lyt->GetChartCanvas() : nullptr;
      // The layout is applied to the layout document's chart canvas, not to the window under the
      // pointer. The two must be the same window, or a slide other than the one dropped on would
      // change.
      if (!chart || chart->GetWindowHandle() != wnd->m_hWnd) return;
      ApplyLayoutOnCanvas(m_hWnd, chart, int16_t(dragged->value));
      RefreshCurrentSlide(ViewOf(dragged));
      return;
    }
    default:
      return;
  }
}

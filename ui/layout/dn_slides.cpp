/*
 * Keeps a tree with, for each document, its slides and their charts, sheets and comments, and its
 * style set of backgrounds and layouts. A document first gets its fixed rows; after that, messages
 * bring a record id, or a view to refresh, and the handlers look up the record, find its row and
 * insert, relabel or remove it. A row carries the record's id in Qt::UserRole, and treeItem leads
 * back from the record. Registering a record may disturb pointers to others, so they are fetched
 * again or their values copied first. Chart titles and comments are read through a replaceable
 * table of functions.
 */
#include "ui/layout/dn_slides.h"

#include <vector>

#include <QTreeWidgetItemIterator>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/navigator_bar.h"
#include "document/chart_windows.h"
#include "core/view_messages.h"

IMPLEMENT_DYNAMIC(DNSlides, DNTreeBase)

namespace {

constexpr int kStrComment = 4373;
// A size in bytes, so the first read takes up to 15360 two-byte characters; ReadComment reads a
// longer comment again at its full length.
constexpr int kCommentFirstRead = 30720;
constexpr int kTitleChars = 4096;
constexpr int kChangeTitle = 2, kChangeType = 3, kChangeDeleted = 4, kChangeCopied = 5, kChangeComment = 7;

// Chart texts are asked of the canvas the view shows now. A null view, another kind of view or a
// view without a drawing window gives null.
CPWCanvas* CurrentCanvasOf(CView* view) {
  auto* pw = dynamic_cast<PWChartViewWindow*>(view);
  PWDrawingWindow* wnd = pw ? pw->GetCurrentDrawingWindow() : nullptr;
  return wnd ? wnd->GetCanvas() : nullptr;
}

// The chart's note on the view's current canvas, read in bytes as the canvas gives it.
bool CanvasComment(CView* view, int16_t chartId, int maxBytes, QString* text, int* fullBytes) {
  CPWCanvas* canvas = CurrentCanvasOf(view);
  if (!canvas) return false;
  // The limit is in bytes but the buffer holds 16-bit units: 30720 bytes make 15360 units, and one
  // more is kept for the terminating NUL set below.
  std::vector<char16_t> buffer(size_t(maxBytes / 2 + 1), 0);
  // A negative answer is a failure and 0 means the text fitted. A positive answer is taken as the
  // full length in bytes: the call succeeds with an empty text, and the caller reads again with
  // that size.
  const int32_t answer = canvas->GetChartNote(chartId, buffer.data(), maxBytes);
  if (answer < 0) return false;
  *fullBytes = answer > 0 ? answer : maxBytes;
  if (answer > 0) {
    *text = QString();
    return true;
  }
  buffer.back() = 0;
  *text = QString::fromUtf16(buffer.data());
  return true;
}

QString CanvasTitle(CView* view, int16_t chartId, int maxChars) {
  CPWCanvas* canvas = CurrentCanvasOf(view);
  if (!canvas) return QString();
  std::vector<char16_t> buffer(size_t(maxChars + 1), 0);
  if (!canvas->GetChartTitle(chartId, buffer.data(), maxChars)) return QString();
  buffer.back() = 0;
  return QString::fromUtf16(buffer.data());
}

bool CanvasSetComment(CView* view, int16_t chartId, const QString& text) {
  CPWCanvas* canvas = CurrentCanvasOf(view);
  if (!canvas) return false;
  // The canvas takes a terminated text.
  std::vector<char16_t> chars(text.utf16(), text.utf16() + text.size());
  chars.push_back(0);
  return canvas->SetChartNote(chartId, chars.data());
}

const DNChartText kCanvasChartText{&CanvasComment, &CanvasTitle, &CanvasSetComment};
const DNChartText* gChartText = &kCanvasChartText;

Handle Slot(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

Handle DocRecordOfNav(const DNItemDataStruct* record) {
  auto* doc = record ? dynamic_cast<CPWDoc*>(record->document) : nullptr;
  Handle own = doc ? doc->GetDocRecord() : nullptr;
  // A document without its bridge yet works on the current record, as the layout code does.
  return own && *own ? own : (doc ? GetCurrentDocRecord() : nullptr);
}

CLytDoc* LytDocOf(const DNItemDataStruct* record) {
  auto* doc = record ? dynamic_cast<CPWDoc*>(record->document) : nullptr;
  return doc ? static_cast<CLytDoc*>(doc->GetDocLayoutDoc()) : nullptr;
}

// What the tree needs of a page, copied out of the page table at once.
struct PageFacts {
  bool found = false;
  QString name;
  uint32_t windowFlags = 0;
  int16_t ownBackground = -1;
};

// A null document, a negative id or an id not in the page table leaves found false and the other
// fields at their defaults. A page without an open window is still found and named, but with flags
// 0 and background -1. The link record's size is checked before the background id is read from it.
PageFacts FactsOf(Handle doc, int16_t id) {
  PageFacts facts;
  PageEntry* entry = nullptr;
  if (!doc || !*doc || id < 0 || !FindPage(doc, id, &entry) || !entry) return facts;
  const uint32_t window = entry->windowRecord;
  facts.found = true;
  if (window && window != kClosedWindowRecord)
    if (const WindowRecord* w = WindowRecordOf(Slot(window))) {
      facts.windowFlags = w->flags;
      Handle link = Slot(w->selectionRecord);
      if (link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize)
        facts.ownBackground = pwbytes::GetI16LE(*link + kPageLinkBackgroundId);
    }
  facts.name = LayoutPageName(doc, id);
  return facts;
}

// A layout's label: its name, and its own background's unless that is the common one.
QString LayoutLabel(Handle doc, const PageFacts& layout, bool evenUnnamed) {
  // A layout "Title" whose own background is "Blue" becomes "Title (Blue)". If that background has
  // no name, the result is "Title ()" with evenUnnamed set and "Title" without it. The document is
  // read only for a background id of 0 or more, which FactsOf gives only for a valid document.
  if (layout.ownBackground < 0 || layout.ownBackground == DocRecordOf(doc)->backgroundPageId) return layout.name;
  const PageFacts background = FactsOf(doc, layout.ownBackground);
  if (!background.found || (!evenUnnamed && background.name.isEmpty())) return layout.name;
  return layout.name + QStringLiteral(" (") + background.name + QStringLiteral(")");
}

// Removes up to two lines from the front, each with its line feed: "a\nb\nc" becomes "c". With a
// single feed, "a\nb" becomes "b", and a text without one is returned unchanged.
QString DropTwoLines(QString text) {
  for (int i = 0; i < 2; ++i) {
    const qsizetype feed = text.indexOf(u'\n');
    if (feed >= 0) text.remove(0, feed + 1);
  }
  return text;
}

}  // namespace

// The pointer is kept, not a copy, so the table must live as long as it is in use. Null brings
// back the canvas's own functions.
void SetNavigatorChartText(const DNChartText* text) { gChartText = text ? text : &kCanvasChartText; }
const DNChartText* NavigatorChartText() { return gChartText; }

DNSlides::DNSlides() { SetContextMenuId(kDNContextMenu); }

LRESULT DNSlides::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_NAVSLIDESHOWN: return OnSlideShown(int32_t(wParam));
    case PWM_NAVIGATORREMOVEITEM: return OnSlideRemoved(int32_t(wParam));
    case PWM_NAVCHARTEVENT: return OnChartChanged(int32_t(wParam));
    case PWM_NAVIGATORNOTIFY: return OnStyleSetChanged(wParam, int(lParam));
    case PWM_NAVIGATORSHEET: return OnSheetChanged(int(wParam), int32_t(lParam));
    case 35938: return 0;
    default: return DNTreeBase::WindowProc(message, wParam, lParam);
  }
}

// Puts the id on the new item but leaves the record's treeItem to the caller. Null means that no
// item was made.
QTreeWidgetItem* DNSlides::Insert(const QString& text, int image, QTreeWidgetItem* parent, bool edit, bool drag,
                                  int32_t id) {
  QTreeWidgetItem* item = InsertNavItem(text, image, image, parent, edit, drag);
  if (!item) return nullptr;
  item->setData(0, Qt::UserRole, id);
  return item;
}

QTreeWidgetItem* DNSlides::FindFrom(QTreeWidgetItem* start, int32_t id) const { return FindItemByData(start, id); }

QTreeWidgetItem* DNSlides::DocumentItemOf(DNItemDataStruct* record) const {
  QTreeWidgetItem* root = GetRoot();
  for (int i = 0; record && root && i < root->childCount(); ++i)
    if (DNItemDataStruct* child = ItemRecord(root->child(i)); child && child->document == record->document)
      return root->child(i);
  return nullptr;
}

void DNSlides::PopulateDocumentItem(DNItemDataStruct* record, QTreeWidgetItem* document) {
  if (!record || !document) return;
  CLytDoc* lyt = LytDocOf(record);
  auto* view = dynamic_cast<CView*>(record->owner);
  const int32_t common = lyt ? lyt->commonBackgroundId : 0, blankBackground = lyt ? lyt->blankBackgroundId : 0,
                blankLayout = lyt ? lyt->blankLayoutId : 0;
  // Each item's record is registered just before it is shown.
  auto add = [&](int kind, int32_t value, UINT label, int image, QTreeWidgetItem* parent, bool drag) {
    // OnStyleSetChanged finds the folders again by passing the same kind, document, view and
    // value, so the two places must agree.
    const int32_t id = GetNavItemId(kind, record->document, view, nullptr, nullptr, value);
    QTreeWidgetItem* item = InsertNavItemRes(label, image, image, parent, FALSE, drag);
    if (!item) return item;
    item->setData(0, Qt::UserRole, id);
    int32_t lookup = id;
    if (DNItemDataStruct* r = id ? GetNavItemData(&lookup) : nullptr) r->treeItem = item;
    return item;
  };
  QTreeWidgetItem* styleSet = add(kNavItemStyleSet, 0, 4384, kDNImageStyleSet, document, false);
  QTreeWidgetItem* backgrounds = add(kNavItemBackgroundsFolder, 0, 4385, kDNImageBackground, styleSet, false);
  add(kNavItemCommonBackground, common, 4387, kDNImageBackground, backgrounds, true);
  add(kNavItemBlankBackground, blankBackground, 4388, kDNImageBackground, backgrounds, true);
  QTreeWidgetItem* layouts = add(kNavItemLayoutsFolder, 0, 4386, kDNImageLayout, styleSet, false);
  add(kNavItemBlankLayout, blankLayout, 4389, kDNImageLayout, layouts, true);
  QTreeWidgetItem* palette = add(kNavItemColourPalette, 0, 4370, kDNImagePalette, document, true);
  add(kNavItemUserColours, 0, 4371, kDNImageColours, palette, true);
  add(kNavItemBasicColours, 0, 4372, kDNImageColours, palette, true);
  document->setExpanded(true);
}

QString DNSlides::GetInfoTip(DNItemDataStruct* record, int) {
  if (!record) return QString();
  if (record->kind == kNavItemDocument) return record->document ? record->document->GetPathName() : QString();
  if (record->kind == kNavItemChartComment) {
    QString text;
    return ReadComment(record, &text, true) ? text : QString();
  }
  return QString();
}

// True means the read worked, though the text may still be empty. Unless whole is set, the first
// two lines are dropped, so a comment with nothing after its second line feed counts as empty for
// OnChartChanged, while GetInfoTip shows the whole text.
bool DNSlides::ReadComment(DNItemDataStruct* record, QString* text, bool whole) {
  if (!record || !record->event || !gChartText || !gChartText->comment) return false;
  auto* view = dynamic_cast<CView*>(record->owner);
  int full = 0;
  QString read;
  if (!gChartText->comment(view, record->event->chartId, kCommentFirstRead, &read, &full)) return false;
  // A longer comment is read again at its whole length.
  if (full > kCommentFirstRead && !gChartText->comment(view, record->event->chartId, full, &read, &full)) return false;
  if (text) *text = whole || read.isEmpty() ? read : DropTwoLines(read);
  return true;
}

// The name in the canvas bag is the fallback, replaced by the view's answer when that is not
// empty. A slide already listed is relabelled, so a repeated message adds no second row. Answers 0
// when the slide is shown and 1 when nothing could be done.
LRESULT DNSlides::OnSlideShown(int32_t id) {
  int32_t lookup = id;
  DNItemDataStruct* record = id ? GetNavItemData(&lookup) : nullptr;
  QTreeWidgetItem* document = DocumentItemOf(record);
  if (!document || !GetTree()) return 1;
  const auto* bag = static_cast<const tagPWCanvasBag*>(record->page);
  QString name = bag ? bag->name : QString();
  if (CWnd* view = record->owner; view && view->m_hWnd && pwmessages::IsWindow(view->m_hWnd) && record->event) {
    char16_t buffer[256] = {};
    pwmessages::SendMessage(view->m_hWnd, PWM_GETCANVASNAME, WPARAM(record->event->canvasId),
                            reinterpret_cast<LPARAM>(buffer));
    // Ends the text within the buffer whatever the view wrote there.
    buffer[255] = 0;
    if (buffer[0]) name = QString::fromUtf16(buffer);
  }
  QTreeWidgetItem* item = FindFrom(document, id);
  if (item) {
    item->setText(0, name);
  } else {
    item = Insert(name, kDNImageSlide, document, true, true, id);
    if (!item) return 1;
    record->treeItem = item;
    document->setExpanded(true);
  }
  GetTree()->scrollToItem(item);
  GetTree()->setCurrentItem(item);
  GetTree()->viewport()->repaint();
  return 0;
}

LRESULT DNSlides::OnSlideRemoved(int32_t id) {
  QTreeWidgetItem* item = id ? FindItemByData(GetRoot(), id) : nullptr;
  if (!item) {
    pwui::MessageBeep(MB_ICONERROR);
    return 1;
  }
  // The rows go while the slide's record is still registered, and the record after them.
  RemoveSubtree(item, FALSE);
  RemoveNavItem(id);
  return 0;
}

// Finds the slide by the canvas page it shares with the record, then the chart below it. A chart's
// own record leads to its row by id; a comment's record has a different id, so its chart is found
// by page and chart id. A missing chart is inserted with its sheet and comment rows, unless the
// event is a deletion.
LRESULT DNSlides::OnChartChanged(int32_t id) {
  int32_t lookup = id;
  DNItemDataStruct* record = id ? GetNavItemData(&lookup) : nullptr;
  QTreeWidgetItem* document = DocumentItemOf(record);
  if (!document || !record->event || !GetTree()) return 1;
  // A copy, so the event's values hold while rows and records are changed below.
  const ChartEventRecord event = *record->event;
  const bool comment = record->kind == kNavItemChartComment;
  // 2.
  QTreeWidgetItem* slide = nullptr;
  for (int i = 0; i < document->childCount() && !slide; ++i)
    if (DNItemDataStruct* r = ItemRecord(document->child(i)); r && r->kind == kNavItemCanvas && r->page == record->page)
      slide = document->child(i);
  // 3.
  QTreeWidgetItem* chart = nullptr;
  if (!comment) {
    chart = FindFrom(slide, id);
  } else {
    for (int i = 0; slide && i < slide->childCount() && !chart; ++i)
      if (DNItemDataStruct* r = ItemRecord(slide->child(i));
          r && r->kind == kNavItemChart && r->page == record->page && r->event && r->event->chartId == event.chartId)
        chart = slide->child(i);
  }
  QTreeWidgetItem* select = chart;
  if (chart) {
    // 4.
    switch (event.code) {
      case kChangeTitle:
        chart->setText(0, QString::fromUtf16(event.chartName));
        break;
      case kChangeType:
        pwui::MessageBox(m_hWnd, QStringLiteral("Document Navigator: Change chart type"), QString(), MB_OK);
        break;
      case kChangeDeleted:
        RemoveSubtree(chart, FALSE);
        // The chart's item no longer exists, so the slide is selected instead; it may be null,
        // which the last step checks.
        select = slide;
        break;
      case kChangeCopied:
        pwui::MessageBox(m_hWnd, QStringLiteral("Document Navigator: Copy Chart"), QString(), MB_OK);
        break;
      // The row shows a fixed label and the text appears in the tip, so only its presence matters
      // here. An empty text removes a row that is shown, and a text without a row adds one; when
      // both are there, nothing needs changing.
      case kChangeComment: {
        QString text;
        if (!ReadComment(record, &text, false)) break;
        QTreeWidgetItem* shown = FindFrom(chart, id);
        if (shown && text.isEmpty()) {
          RemoveSubtree(shown, FALSE);
        } else if (!shown && !text.isEmpty()) {
          shown = InsertNavItemRes(kStrComment, kDNImageComment, kDNImageComment, chart, FALSE, FALSE);
          shown->setData(0, Qt::UserRole, id);
          record->treeItem = shown;
          select = shown;
        }
        break;
      }
      default:
        break;
    }
  } else {
    // 6.
    if (event.code == kChangeDeleted) return 1;
    // A chart whose slide has no item goes at the top level.
    chart = Insert(QString::fromUtf16(event.chartName), kDNImageSlideChart, slide ? slide : GetRoot(), true, true, id);
    if (!chart) return 1;
    record->treeItem = chart;
    select = chart;
    auto* view = dynamic_cast<CView*>(record->owner);
    // The event's name is already on the row, so a title that is empty or the same changes
    // nothing.
    if (gChartText && gChartText->title) {
      const QString title = gChartText->title(view, event.chartId, kTitleChars);
      if (!title.isEmpty() && title != QString::fromUtf16(event.chartName)) chart->setText(0, title);
    }
    DNSheetGrid* grid = GetDataGrid(record);
    const int index = grid ? grid->FindSheetByNumber(event.sheetNumber) : -1;
    QString sheetName;
    // An index of 0 or more implies a grid, so the null grid is never reached here. GetSheetNameAt
    // answers 0 on success.
    if (index >= 0 && grid->GetSheetNameAt(index, &sheetName) == 0) {
      const int32_t sheetId = GetNavItemId(kNavItemDataSheet, record->document, view, record->page,
                                           reinterpret_cast<const uint8_t*>(&event), event.sheetNumber);
      if (QTreeWidgetItem* sheet = sheetId ? Insert(sheetName, kDNImageDataSheet, chart, true, false, sheetId) : nullptr) {
        int32_t sheetLookup = sheetId;
        if (DNItemDataStruct* r = GetNavItemData(&sheetLookup)) r->treeItem = sheet;
      }
      QString text;
      if (ReadComment(record, &text, false) && !text.isEmpty()) {
        const int32_t commentId = GetNavItemId(kNavItemChartComment, record->document, view, record->page,
                                               reinterpret_cast<const uint8_t*>(&event), 0);
        if (QTreeWidgetItem* shown = commentId ? InsertNavItemRes(kStrComment, kDNImageComment, kDNImageComment,
                                                                   chart, FALSE, FALSE)
                                               : nullptr)
          shown->setData(0, Qt::UserRole, commentId);
      }
    }
    if (slide) slide->setExpanded(true);
  }
  // 7.
  if (select) {
    GetTree()->scrollToItem(select);
    GetTree()->setCurrentItem(select);
  }
  return 1;
}

// Sheets appear in this tree as rows below charts, so an added sheet, event 1, needs nothing until
// a chart brings it. An id of 0 is turned away before the lookup, which could otherwise register
// an empty record.
LRESULT DNSlides::OnSheetChanged(int event, int32_t id) {
  if (id == 0) return 1;
  int32_t lookup = id;
  DNItemDataStruct* record = GetNavItemData(&lookup);
  if (!record) return 1;
  switch (event) {
    case 0: {
      QTreeWidgetItem* item = FindItemByData(GetRoot(), id);
      if (!item) return 1;
      // The sheet items below charts stay.
      if (DNItemDataStruct* parent = ItemRecord(item->parent()); parent && parent->kind == kNavItemChart) return 1;
      if (item->childCount()) return 0;
      RemoveSubtree(item, FALSE);
      while (QTreeWidgetItem* more = FindItemByData(GetRoot(), id)) RemoveSubtree(more, FALSE);
      return 1;
    }
    case 2: {
      QString name;
      if (!GetSheetName(record, &name)) return 1;
      // One sheet id may stand on several rows, so the whole tree is walked, and the rows are
      // gathered before the first is changed.
      std::vector<QTreeWidgetItem*> all;
      for (QTreeWidgetItemIterator it(GetTree()); *it; ++it)
        if (ItemId(*it) == id) all.push_back(*it);
      for (QTreeWidgetItem* item : all) item->setText(0, name);
      return 1;
    }
    default:
      return 1;
  }
}

// The code decides what wParam is: the view itself for 8 and 13, a record id for 1 to 6. Codes 8
// and 13 must therefore be handled before the id is looked up; 13 refreshes the view's listed
// slides and 8 the current one.
LRESULT DNSlides::OnStyleSetChanged(WPARAM wParam, int code) {
  if (code == 8 || code == 13) return RefreshSlides(reinterpret_cast<PWChartViewWindow*>(wParam), code == 13);
  if (code < 1 || code > 6) return 0;
  const int32_t id = int32_t(wParam);
  int32_t lookup = id;
  DNItemDataStruct* record = id ? GetNavItemData(&lookup) : nullptr;
  if (!record) return 0;
  Handle doc = DocRecordOfNav(record);
  const PageFacts page = FactsOf(doc, int16_t(record->value));
  auto* view = dynamic_cast<CView*>(record->owner);
  switch (code) {
    case 1: {
      const int32_t folderId = GetNavItemId(kNavItemBackgroundsFolder, record->document, view, nullptr, nullptr, 0);
      QTreeWidgetItem* folder = folderId ? FindItemByData(GetRoot(), folderId) : nullptr;
      // GetNavItemId may have added a record, so the pointer is fetched anew before it is written
      // to.
      int32_t again = id;
      record = GetNavItemData(&again);
      // The common and blank backgrounds have had their rows since PopulateDocumentItem, so they
      // are not added again.
      if (folder && record && page.found && !(page.windowFlags & (kWindowCommonBackground | kWindowBlankBackground)))
        record->treeItem = Insert(page.name, kDNImageBackground, folder, true, true, id);
      return 0;
    }
    case 2:
    case 5: {
      // The view is taken from the record before the record is removed. The refresh comes last, so
      // that the slide's rows are rebuilt without the removed page.
      auto* noted = dynamic_cast<PWChartViewWindow*>(record->owner);
      if (record->treeItem) RemoveSubtree(record->treeItem, TRUE);
      RemoveNavItem(id);
      if (noted) RefreshSlides(noted, false);
      return 0;
    }
    case 3:
      if (page.found && record->treeItem) record->treeItem->setText(0, page.name);
      return 0;
    case 4: {
      if (!page.found || (page.windowFlags & kWindowBlankBackground)) return 0;
      const QString label = LayoutLabel(doc, page, true);
      // A layout that already has its row is left alone, so a repeated message adds no second one.
      if (record->treeItem) return 0;
      const int32_t folderId = GetNavItemId(kNavItemLayoutsFolder, record->document, view, nullptr, nullptr, 0);
      QTreeWidgetItem* folder = folderId ? FindItemByData(GetRoot(), folderId) : nullptr;
      int32_t again = id;
      record = GetNavItemData(&again);
      if (folder && record) record->treeItem = Insert(label, kDNImageLayout, folder, true, true, id);
      return 0;
    }
    case 6:
      // With evenUnnamed off, a background without a name leaves the plain layout name, without
      // empty brackets.
      if (page.found && record->treeItem) record->treeItem->setText(0, LayoutLabel(doc, page, false));
      return 0;
    default:
      return 0;
  }
}

// Rebuilds the layout and background rows below a view's slides. Slides are taken from the
// registry by kind and owner, and with allSlides off those whose index is not the current one are
// passed over. A slide without a bag, or a view without a window, gives index -1.
LRESULT DNSlides::RefreshSlides(PWChartViewWindow* view, bool allSlides) {
  if (!view || !GetTree()) return 1;
  // The registry's slides of the view, gathered first: registering below may add records.
  std::vector<int32_t> slides;
  for (int32_t id = 1; id <= int32_t(kMaxNavItemId); ++id) {
    int32_t lookup = id;
    if (DNItemDataStruct* r = GetNavItemData(&lookup); r && r->kind == kNavItemCanvas && r->owner == view)
      slides.push_back(id);
  }
  const int current = view->GetCurrentCanvasIndex();
  for (int32_t slideId : slides) {
    int32_t lookup = slideId;
    DNItemDataStruct* slide = GetNavItemData(&lookup);
    if (!slide) continue;
    const auto* bag = static_cast<const tagPWCanvasBag*>(slide->page);
    // 1.
    const int index = bag && view->IsWindow()
                          ? int(pwmessages::SendMessage(view->m_hWnd, PWM_VIEWFINDPAGE, WPARAM(bag->pageId), 0))
                          : -1;
    if (!allSlides && index != current) continue;
    QTreeWidgetItem* item = slide->treeItem;
    if (!item) continue;
    // 2.
    for (int i = item->childCount() - 1; i >= 0; --i) {
      DNItemDataStruct* r = ItemRecord(item->child(i));
      // A row whose record is gone, as after codes 2 and 5, is dropped along with the old layout
      // and background rows; charts stay. The loop runs backwards because a removal shifts the
      // rows after it.
      if (!r || r->kind == kNavItemBackground || r->kind == kNavItemLayout) RemoveSubtree(item->child(i), FALSE);
    }
    // 3.
    PWDrawingWindow* canvasWnd = view->GetCurrentDrawingWindow();
    CPWCanvas* canvas = canvasWnd ? canvasWnd->GetCanvas() : nullptr;
    const WindowRecord* w = canvas ? WindowRecordOf(GetPortWindowRecord(canvas->GetPort())) : nullptr;
    Handle link = w ? Slot(w->selectionRecord) : nullptr;
    // The size is tested first because both ids are read straight from the record's bytes.
    if (!link || !*link || pwml_GetHandleSize(link) < kPageLinkRecordSize) return 0;
    const int16_t layoutId = pwbytes::GetI16LE(*link + kPageLinkLayoutId);
    const int16_t backgroundId = pwbytes::GetI16LE(*link + kPageLinkBackgroundId);
    Handle doc = DocRecordOfNav(slide);
    CLytDoc* lyt = LytDocOf(slide);
    // Taken out of the slide's record now, since the GetNavItemId calls below may add records and
    // slide is not read after them.
    CDocument* document = slide->document;
    // 4.
    QTreeWidgetItem* layoutItem = nullptr;
    PageFacts layout;
    if ((!lyt || layoutId != lyt->blankLayoutId) && (layout = FactsOf(doc, layoutId)).found) {
      const int32_t layoutRecord = GetNavItemId(kNavItemLayout, document, view, nullptr, nullptr, layoutId);
      if (layoutRecord && (layoutItem = Insert(layout.name, kDNImageLayout, item, false, false, layoutRecord)))
        GetTree()->scrollToItem(layoutItem);
    }
    // 5.
    if (const PageFacts background = (!lyt || backgroundId != lyt->commonBackgroundId) ? FactsOf(doc, backgroundId)
                                                                                         : PageFacts();
        background.found) {
      const int32_t backgroundRecord = GetNavItemId(kNavItemBackground, document, view, nullptr, nullptr, backgroundId);
      // A background that is the layout's own goes below the layout, another one directly below
      // the slide. With a layout whose background is 7, a slide using 7 nests it and a slide using
      // 9 shows it beside the layout. If no layout row was made, the slide is the parent.
      QTreeWidgetItem* parent = layoutItem && layout.ownBackground == backgroundId ? layoutItem : item;
      if (QTreeWidgetItem* shown =
              backgroundRecord ? Insert(background.name, kDNImageBackground, parent, false, false, backgroundRecord)
                               : nullptr)
        GetTree()->scrollToItem(shown);
    }
  }
  GetTree()->viewport()->repaint();
  return 1;
}

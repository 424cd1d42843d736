/*
 * Shows and edits the document's background pages in a single canvas window by exchanging the
 * window record that the canvas port carries. OnCreate gives the window its own drawing, either a
 * page adopted from a read document or a new one; EditBackground puts another page's drawing into
 * the port, and EndBackgroundEdit puts m_hSlideDrawing back. Pages are looked up in the document
 * record's page list, by page id or by a position among the backgrounds that pass a flag filter.
 * Slides and layouts refer to a background through a link record holding its id and its drawing,
 * so creation and deletion rewrite those links. Layouts whose background changed collect in
 * m_mapLayoutsToRefresh, and their thumbnails are redrawn when editing ends.
 */
#include "ui/layout/bk_drawing_wnd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/menu.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_doc.h"
#include "views/pw_view.h"

IMPLEMENT_DYNAMIC(CBkDrawingWnd, CDrawingWnd)

namespace {

// One flag for the whole program, set at the end of EditBackground and cleared by
// EndBackgroundEdit; it does not tell which window is editing.
bool gBackgroundEditing = false;

constexpr int kStrCommonBackground = 4315;
constexpr int kStrBlankBackground = 4388;
constexpr int kPageNameMaxBytes = 63;
// RenameBackground refuses drawings with either flag, and DeleteBackground leaves the links of
// such pages alone.
constexpr uint32_t kFixedBackgrounds = kWindowCommonBackground | kWindowBlankBackground;
constexpr UINT kCmdToggleLayoutWindow = 33050;
constexpr WPARAM kNavBackgroundDeleted = 2;
constexpr WPARAM kNavBackgroundRenamed = 3;

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
// The helpers below read header fields straight from the block, so a record shorter than the
// header has to be refused here.
bool Usable(Handle doc) { return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize; }
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// Takes the smaller of the stored count and the entries that fit in the list's block: a count of
// 10 with room for 8 gives 8. An unusable record or an empty list gives 0, so loops over the pages
// simply do not run.
int PageCount(Handle doc) {
  if (!Usable(doc)) return 0;
  const DocRecord* d = DocRecordOf(doc);
  Handle list = H(d->pageList);
  return list && *list ? std::min<int>(d->pageCount, pwml_GetHandleSize(list) / int(sizeof(PageEntry))) : 0;
}
// The entry at index; valid until the page list moves.
PageEntry* PageAt(Handle doc, int index) { return reinterpret_cast<PageEntry*>(*H(DocRecordOf(doc)->pageList)) + index; }

// kClosedWindowRecord is a marker and no handle, so it is sorted out before the slot is converted.
// The handle returned is not checked for being alive; callers do that where it matters.
Handle DrawingOf(const PageEntry& entry) {
  return entry.windowRecord && entry.windowRecord != kClosedWindowRecord ? H(entry.windowRecord) : nullptr;
}
// A page without a live drawing yields 0, so no exclusion mask can filter it out and it still
// counts as a listed background.
uint32_t DrawingFlags(const PageEntry& entry) {
  Handle drawing = DrawingOf(entry);
  const WindowRecord* w = drawing && pwml_IsHandleValid(drawing) ? WindowRecordOf(drawing) : nullptr;
  return w ? w->flags : 0;
}

// The title starts with a length byte and the UTF-8 text follows: the bytes 3, 'a', 'b', 'c' give
// "abc". The cap keeps a larger length byte from reading further than 63 bytes.
QString EntryName(const PageEntry& entry) {
  const int length = std::min<int>(entry.title[0], kPageNameMaxBytes);
  return QString::fromUtf8(reinterpret_cast<const char*>(entry.title + 1), length);
}

// At most 63 bytes, cut at a whole character.
void SetEntryName(PageEntry* entry, const QString& name) {
  const QByteArray bytes = name.toUtf8();
  SetPageEntryTitle(entry, bytes.constData(), size_t(bytes.size()));
}

// The link record of a page, null when it has none of full size.
Handle LinkOf(const PageEntry& entry) {
  Handle link = H(entry.selectionRecord);
  return link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize ? link : nullptr;
}

// A match of either the id or the drawing is enough. A null drawing is compared by id alone,
// otherwise it would match links whose drawing slot is 0.
bool LinksTo(Handle link, int16_t id, Handle drawing) {
  return pwbytes::GetI16LE(*link + kPageLinkBackgroundId) == id ||
         (drawing && pwbytes::GetU32LE(*link + kPageLinkBackgroundDrawing) == pwbytes::ToSlot(drawing));
}

// Links name backgrounds by id; the drawing a read link carries is the one of its writer's run.
void RelinkSlides(Handle doc) {
  const int count = PageCount(doc);
  for (int i = 0; i < count; ++i) {
    const PageEntry* page = PageAt(doc, i);
    if (page->pageFlags & kPageBackground) continue;
    Handle link = LinkOf(*page);
    if (!link) continue;
    PageEntry* background = nullptr;
    const int16_t id = pwbytes::GetI16LE(*link + kPageLinkBackgroundId);
    Handle drawing = id >= 0 && FindPage(doc, id, &background) && (background->pageFlags & kPageBackground)
                         ? DrawingOf(*background)
                         : nullptr;
    // The id in the link stays as it is. Only the drawing is renewed, and it becomes 0 when the id
    // is negative, unknown or belongs to a page that is no background.
    pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing,
                      drawing ? pwbytes::ToSlot(drawing) : 0);
  }
}

CMainFrame* MainFrame() {
  CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

}  // namespace

bool IsBackgroundEditingActive() { return gBackgroundEditing; }

CBkDrawingWnd::~CBkDrawingWnd() {
  // The handle is looked up first, so a menu that no longer exists is not destroyed a second time.
  if (m_hMenu && CMenu::MenuOfHandle(m_hMenu))
    if (CMenu* menu = CMenu::FromHandle(m_hMenu)) menu->DestroyMenu();
  m_hMenu = 0;
}

// The record named by the port's drawing comes first, the document's own is the fallback. The
// result is either null or large enough for its header to be read.
Handle CBkDrawingWnd::DocRecord() const {
  GrafPtr port = canvas_ ? canvas_->GetPort() : nullptr;
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle doc = w ? H(w->docRecord) : nullptr;
  if (!Usable(doc) && document_) doc = document_->GetDocRecord();
  return Usable(doc) ? doc : nullptr;
}

CPWDoc* CBkDrawingWnd::OwnerDoc() const {
  if (document_) return document_;
  CPWView* view = GetParentView();
  return view ? dynamic_cast<CPWDoc*>(view->GetDocument()) : nullptr;
}

CChildFrame* CBkDrawingWnd::Frame() const {
  CPWView* view = GetParentView();
  return view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
}

// ---- creation ----

int CBkDrawingWnd::OnCreate() {
  // Only a failure of the base class gives -1. The later early exits return 0, which leaves the
  // window created but without its background set up.
  if (CDrawingWnd::OnCreate() < 0) return -1;
  if (!canvas_) return 0;
  GrafPtr port = canvas_->GetPort();
  // Remembered because the port carries other drawings during editing; EndBackgroundEdit and
  // DestroyWindow put this one back.
  m_hSlideDrawing = GetPortWindowRecord(port);
  WindowRecord* own = WindowRecordOf(m_hSlideDrawing);
  if (!own) return 0;
  // The window's own drawing is a background page of the document.
  Handle docRecord = document_ ? document_->GetDocRecord() : nullptr;
  if (!own->objectList && Usable(docRecord)) {
    own->docRecord = pwbytes::ToSlot(docRecord);
    PageEntry* read = nullptr;
    const int16_t readId = DocRecordOf(docRecord)->backgroundPageId;
    if (readId >= 0 && FindPage(docRecord, readId, &read) && (read->pageFlags & kPageBackground) && read->objectList) {
      // A read document's common background: the window shows that page, with its objects.
      own->pageId = readId;
      // The slots are taken over, not the contents: the window's record and the page entry now
      // name the same object list and the same link record.
      own->objectList = read->objectList;
      own->selectionRecord = read->selectionRecord;
      // With the zoom and the ruler settings it was saved with.
      Handle saved = H(read->windowRecord);
      // The saved record is read only if it is another one than the window's own, is not the
      // closed marker and has full size.
      if (saved && saved != m_hSlideDrawing && read->windowRecord != kClosedWindowRecord && *saved &&
          pwml_GetHandleSize(saved) >= int32_t(sizeof(WindowRecord))) {
        const WindowRecord* s = WindowRecordOf(saved);
        if (s->zoomNumerator > 0 && s->zoomDenominator > 0) {
          own->zoomNumerator = s->zoomNumerator;
          own->zoomDenominator = s->zoomDenominator;
        }
        // Copies 48 bytes as a block from displayUnit onwards, so the order and size of the fields
        // in that stretch of WindowRecord decide what is carried over.
        std::memcpy(reinterpret_cast<uint8_t*>(own) + offsetof(WindowRecord, displayUnit),
                    reinterpret_cast<const uint8_t*>(s) + offsetof(WindowRecord, displayUnit), 48);
        if (s->resolution > 0) {
          own->resolution = s->resolution;
          own->resolutionV = s->resolutionV;
        }
      } else if (const CPWDoc::SavedPageWindow* file = document_->SavedPageWindowAt(int(read - PageAt(docRecord, 0)))) {
        // Without a usable record in memory the settings come from the document's saved page
        // windows, indexed by the entry's place in the page list. Each group is checked on its
        // own, so one bad value does not discard the rest.
        if (file->zoomNumerator > 0 && file->zoomDenominator > 0) {
          own->zoomNumerator = file->zoomNumerator;
          own->zoomDenominator = file->zoomDenominator;
        }
        if (file->units <= kUnitsCiceros) own->displayUnit = file->units;
        reinterpret_cast<uint8_t*>(own)[kRulerFlagsOffset] = file->rulerFlags;
        // The four grid steps belong together: if one is zero or negative, none of them is taken.
        if (file->gridStepH > 0 && file->gridStepV > 0 && file->gridStepHF > 0 && file->gridStepVF > 0) {
          own->gridStepH = file->gridStepH;
          own->gridStepV = file->gridStepV;
          own->gridStepHF = file->gridStepHF;
          own->gridStepVF = file->gridStepVF;
        }
      }
      // The page size a new page takes: the first plain page's, else the document's.
      for (int i = 0; i < PageCount(docRecord) && own->pageHeight == 0 && own->pageWidth == 0; ++i) {
        const PageEntry* plain = PageAt(docRecord, i);
        // A page with any kind bit set is no plain page and gives no model. The loop ends as soon
        // as either page dimension is no longer 0.
        const WindowRecord* model = (plain->pageFlags & kPageKindBits) ? nullptr : WindowRecordOf(DrawingOf(*plain));
        if (!model || DrawingOf(*plain) == m_hSlideDrawing) continue;
        own->pageHeight = model->pageHeight;
        own->pageWidth = model->pageWidth;
      }
      if (own->pageHeight == 0 && own->pageWidth == 0) {
        const uint8_t* layout = DocRecordOf(docRecord)->pageLayout;
        // The layout block holds the height at offset 8 and the width at offset 12, as 32-bit
        // little-endian values.
        own->pageHeight = pwbytes::GetI32LE(layout + 8);
        own->pageWidth = pwbytes::GetI32LE(layout + 12);
      }
      // The entry has to name this window's drawing before RelinkSlides runs below, since the
      // links take their handle from the entry.
      read->windowRecord = pwbytes::ToSlot(m_hSlideDrawing);
      read->port = pwbytes::ToSlot(port);
    } else if (NewWindowObjectList(port, 1, -1) != kStatusOK) {
      return 0;
    }
    // Fetched again, because a pointer into a handle's block is good only until that block moves.
    own = WindowRecordOf(m_hSlideDrawing);
  }
  SetWindowProcType(m_hSlideDrawing, 1);
  own = WindowRecordOf(m_hSlideDrawing);
  own->flags |= kWindowBackgroundKind;
  Handle doc = H(own->docRecord);
  if (!Usable(doc)) return 0;
  const int16_t ownId = own->pageId;
  // A read document keeps the common background it was saved with.
  PageEntry* common = nullptr;
  const int16_t masterId = DocRecordOf(doc)->backgroundPageId;
  const bool hasCommon = masterId >= 0 && masterId != ownId && FindPage(doc, masterId, &common) && DrawingOf(*common);
  // Outside a read the window's own page becomes the common background; during a read it does so
  // only if no other page with a drawing holds that place. With stored id 5 and own id 9, a read
  // keeps 5 when page 5 has a drawing and stores 9 when it has none.
  if (!GetCanvasReadFlag() || !hasCommon) {
    DocRecordOf(doc)->backgroundPageId = ownId;
    WindowRecordOf(m_hSlideDrawing)->flags |= kWindowCommonBackground;
  }
  if (GetCurrentDocRecord() != doc) SetCurrentDocRecord(doc);
  const bool isCommon = DocRecordOf(doc)->backgroundPageId == ownId;
  // The slide shown now takes the common background.
  CPWCanvas* current = GetCurrentCanvas();
  // Skipped when this window's own canvas is the current one, as a background must not be linked
  // to itself.
  if (isCommon && current && current != canvas_ && IsCanvasValid(current)) {
    if (Handle link = GetPortSelectionRecord(current->GetPort());
        link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize) {
      pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(ownId));
      pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, pwbytes::ToSlot(m_hSlideDrawing));
    }
  }
  PageEntry* page = nullptr;
  if (FindPage(doc, ownId, &page)) {
    page->port = pwbytes::ToSlot(port);
    if (isCommon) SetEntryName(page, Text(kStrCommonBackground));
  }
  RelinkSlides(doc);
  // With the document known the canvas is attached at once. Otherwise the posted message does it
  // later from WindowProc, where OwnerDoc looks for the document through the parent view.
  if (isCommon) {
    if (document_)
      AttachCommonBackgroundToLayoutDoc();
    else if (m_hWnd)
      pwmessages::PostMessage(m_hWnd, kAttachCommonBackgroundMessage, 0, 0);
  }
  return 0;
}

void CBkDrawingWnd::AttachCommonBackgroundToLayoutDoc() {
  CPWDoc* doc = OwnerDoc();
  if (!doc || !canvas_) return;
  if (CLytDoc* layouts = ChartLayoutDoc(doc, true)) layouts->AttachCommonBackground(canvas_);
}

LRESULT CBkDrawingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kAttachCommonBackgroundMessage) {
    AttachCommonBackgroundToLayoutDoc();
    return 0;
  }
  return CDrawingWnd::WindowProc(message, wParam, lParam);
}

void CBkDrawingWnd::DestroyWindow() {
  // Ending the edit restores the menu, toolbars, command locks and slide, and it needs the canvas
  // and window to be there still.
  if (m_bEditing) EndBackgroundEdit();
  // The canvas disposes the drawing its port carries: its own one.
  if (canvas_ && m_hSlideDrawing && GetPortWindowRecord(canvas_->GetPort()) != m_hSlideDrawing)
    SetPortWindowRecord(canvas_->GetPort(), m_hSlideDrawing);
  // The layout document only borrowed that drawing as its common background.
  if (canvas_)
    if (CLytDoc* layouts = ChartLayoutDoc(OwnerDoc(), false))
      layouts->DetachCanvas(canvas_);
  CDrawingWnd::DestroyWindow();
}

// ---- positions ----

int CBkDrawingWnd::GetNthBackground(int position, uint32_t exclusion, PageEntry** entry) {
  // The entry is cleared first, so a failed call leaves null. Positions start at 0 and skip other
  // pages and excluded backgrounds: for slide, background A, excluded background, background B,
  // position 1 is B. The pointer goes into the page list and is good only until that list moves.
  if (entry) *entry = nullptr;
  Handle doc = DocRecord();
  if (position < 0 || !doc) return 0;
  const int count = PageCount(doc);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    PageEntry* page = PageAt(doc, i);
    if (!(page->pageFlags & kPageBackground) || (DrawingFlags(*page) & exclusion)) continue;
    if (n++ == position) {
      if (entry) *entry = page;
      return 1;
    }
  }
  return 0;
}

// Uses the same filter as GetNthBackground, so for an equal mask the valid positions run from 0 to
// this count less one.
int CBkDrawingWnd::GetBackgroundCount(uint32_t exclusion) {
  Handle doc = DocRecord();
  const int count = PageCount(doc);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const PageEntry* page = PageAt(doc, i);
    if ((page->pageFlags & kPageBackground) && !(DrawingFlags(*page) & exclusion)) ++n;
  }
  return n;
}

// The reverse of GetNthBackground, comparing page ids and not addresses. A background that the
// mask excludes has no position and gives -1.
int CBkDrawingWnd::GetBackgroundPosition(uint32_t exclusion, const PageEntry* entry) {
  Handle doc = DocRecord();
  if (!entry || !doc) return -1;
  const int count = PageCount(doc);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const PageEntry* page = PageAt(doc, i);
    if (!(page->pageFlags & kPageBackground) || (DrawingFlags(*page) & exclusion)) continue;
    if (page->pageId == entry->pageId) return n;
    ++n;
  }
  return -1;
}

int CBkDrawingWnd::GetBackgroundIndex(uint32_t exclusion) {
  Handle doc = DocRecord();
  PageEntry* page = nullptr;
  if (!m_bEditing || !doc || !FindPage(doc, m_nBackgroundId, &page)) return -1;
  return GetBackgroundPosition(exclusion, page);
}

int CBkDrawingWnd::SelectNthBackground(int position) {
  PageEntry* page = nullptr;
  if (!GetNthBackground(position, kBackgroundListExclusion, &page)) return 0;
  EditBackground(page->pageId);
  // Says that the position exists. EditBackground returns 0 on every path, so its result tells
  // nothing about the switch.
  return 1;
}

// The buffer needs room for 256 units: up to 255 of the name and the closing zero. A null buffer
// only asks whether the position exists.
int CBkDrawingWnd::GetNthBackgroundName(int position, char16_t* buffer) {
  PageEntry* page = nullptr;
  if (!GetNthBackground(position, kBackgroundListExclusion, &page)) {
    if (buffer) buffer[0] = 0;
    return 0;
  }
  if (!buffer) return 1;
  const QString name = EntryName(*page).left(255);
  std::memcpy(buffer, name.utf16(), size_t(name.size()) * sizeof(char16_t));
  buffer[name.size()] = 0;
  return 1;
}

int CBkDrawingWnd::RenameBackground(int position, const QString& name) {
  PageEntry* page = nullptr;
  if (!GetNthBackground(position, kBackgroundListExclusion, &page)) return 0;
  if (DrawingFlags(*page) & kFixedBackgrounds) return 0;
  for (int reserved : {kStrCommonBackground, kStrBlankBackground}) {
    const QString text = Text(reserved);
    // A reserved text that could not be loaded is empty and is skipped, so it does not block an
    // empty name.
    if (!text.isEmpty() && name.compare(text, Qt::CaseInsensitive) == 0) {
      pwui::MessageBeep(MB_OK);
      return 0;
    }
  }
  SetEntryName(page, name);
  const int16_t id = page->pageId;
  // Read back because storing may have shortened it: 40 characters of two bytes each keep 31,
  // which is 62 bytes. The frame then shows the name the page really has.
  const QString stored = EntryName(*page);
  if (m_bEditing && id == m_nBackgroundId)
    if (CChildFrame* frame = Frame()) frame->SetBackgroundMode(TRUE, stored);
  RefreshBackgroundsBar();
  if (CPWView* view = GetParentView(); view && view->IsWindow())
    pwmessages::PostMessage(view->m_hWnd, PWM_NAVIGATORNOTIFY, kNavBackgroundRenamed, LPARAM(id));
  if (document_) document_->SetModifiedFlag(TRUE);
  return 1;
}

// ---- editing ----

void CBkDrawingWnd::CollectLayoutsUsing(int16_t id, Handle drawing) {
  Handle doc = DocRecord();
  const int count = PageCount(doc);
  for (int i = 0; i < count; ++i) {
    const PageEntry* page = PageAt(doc, i);
    if (!(page->pageFlags & kPageLayoutTemplate)) continue;
    Handle layout = DrawingOf(*page);
    if (!layout || (DrawingFlags(*page) & kWindowNotLayoutDocs)) continue;
    Handle link = LinkOf(*page);
    // Keyed by page id, so a layout found again in the same edit is still refreshed once.
    if (link && LinksTo(link, id, drawing)) m_mapLayoutsToRefresh[page->pageId] = layout;
  }
}

// Has to run while m_nBackgroundId and m_hBackground still name the edited page, that is before a
// switch or the end of the edit replaces them. Clearing the flag keeps the same change from being
// collected twice.
void CBkDrawingWnd::NoteEditedChanges() {
  if (!m_hBackground || !pwml_IsHandleValid(m_hBackground)) return;
  WindowRecord* w = WindowRecordOf(m_hBackground);
  if (!w || !(w->flags & kWindowChangedFlag)) return;
  CollectLayoutsUsing(m_nBackgroundId, m_hBackground);
  WindowRecordOf(m_hBackground)->flags &= ~kWindowChangedFlag;
}

void CBkDrawingWnd::RefreshBackgroundsBar() {
  CChildFrame* frame = Frame();
  CChartToolBar* bar = frame ? frame->GetBackgroundsToolBarIfAny() : nullptr;
  if (!bar || !bar->IsWindow()) return;
  bar->RefreshCanvasList();
  pwmessages::InvalidateRect(bar->m_hWnd, nullptr, true);
}

void CBkDrawingWnd::ShowBar(bool backgrounds, bool show) {
  CChildFrame* frame = Frame();
  if (!frame) return;
  CChartToolBar* bar = nullptr;
  try {
    // Getting the backgrounds bar can throw when its resources fail; the edit then goes on without
    // the bar. The chart bar is used only if it exists already.
    bar = backgrounds ? frame->GetBackgroundsToolBar() : frame->GetChartToolBarIfAny();
  } catch (const CResourceException&) {
    bar = nullptr;
  }
  if (!bar || !bar->IsWindow()) return;
  if (show && !bar->m_pDockSite) frame->DockControlBar(bar);
  frame->ShowControlBar(bar, show ? TRUE : FALSE, FALSE);
  if (show) {
    frame->RecalcLayout();
    if (frame->m_hWnd) pwmessages::PostMessage(frame->m_hWnd, PWM_RELAYOUTBAR, reinterpret_cast<WPARAM>(bar), 0);
  }
}

// Both starts an edit and moves a running one to another background; the steps that belong to the
// start alone depend on the starting flag. Asking for the background already being edited does
// nothing.
int CBkDrawingWnd::EditBackground(int16_t id) {
  if (m_bEditing && id == m_nBackgroundId) return 0;
  Handle doc = DocRecord();
  if (!doc || !canvas_ || !IsWindow()) return 0;
  PageEntry* page = nullptr;
  if (!FindPage(doc, id, &page) || !(page->pageFlags & kPageBackground)) return 0;
  Handle drawing = DrawingOf(*page);
  if (!drawing || !pwml_IsHandleValid(drawing) || !WindowRecordOf(drawing)) return 0;
  // Copied now, because the entry pointer may not outlast the calls that follow.
  const QString name = EntryName(*page);
  CPWView* view = GetParentView();
  RECT slide{0, 0, 0, 0};
  CDrawingWnd* slideWnd = view ? view->GetCurrentCanvasWnd(TRUE) : nullptr;
  if (slideWnd && slideWnd->IsWindow()) slide = slideWnd->GetWindowRectInParent();
  if (view) view->ScrollToCanvasTop();
  // Measured again, since scrolling to the top can move the slide and this window is to take its
  // place exactly.
  if (slideWnd && slideWnd->IsWindow()) slide = slideWnd->GetWindowRectInParent();
  CChildFrame* frame = Frame();
  const BOOL wasMode = frame ? frame->SetBackgroundMode(TRUE, name) : BOOL(m_bEditing);
  GrafPtr port = canvas_->GetPort();
  if (m_bEditing) NoteEditedChanges();
  SetPortWindowRecord(port, drawing);
  m_nBackgroundId = id;
  m_hBackground = drawing;
  const bool starting = !m_bEditing;
  m_bEditing = 1;
  // From here on the flag stands for changes made in this edit, which is what NoteEditedChanges
  // looks for.
  WindowRecordOf(drawing)->flags &= ~kWindowChangedFlag;
  ApplyZoom(GetZoom());
  // What was visible is recorded only on entering the mode. A move from one background to the next
  // would otherwise record the already hidden windows, and they would not come back at the end.
  if (starting && !wasMode) {
    m_bDataWindowWasShown = frame && frame->IsDataShown() && frame->GetDataWindow();
    if (m_bDataWindowWasShown) frame->ShowDataWindow(FALSE);
    m_bLayoutWindowWasShown = IsLayoutWindowVisible();
    if (m_bLayoutWindowWasShown)
      if (CMainFrame* main = MainFrame(); main && main->m_hWnd)
        pwmessages::SendMessage(main->m_hWnd, WM_COMMAND, kCmdToggleLayoutWindow, 0);
  }
  ShowBar(false, false);
  ShowBar(true, true);
  if (CMainFrame* main = MainFrame(); main && starting) {
    // Loaded on first use and kept for later edits. Detach takes the handle out of the local
    // CMenu, which goes out of scope here; the destructor destroys the menu.
    if (!m_hMenu || !CMenu::MenuOfHandle(m_hMenu)) {
      CMenu loaded;
      m_hMenu = loaded.LoadMenu(kBackgroundEditMenu) ? loaded.Detach() : 0;
    }
    if (m_hMenu) {
      // Done only at the start: on a later switch the bar already shows the background menu, and
      // that would be saved as the one to restore.
      m_hSavedMenu = main->GetMenuHandle();
      main->SetMenuBarMenu(m_hMenu, nullptr);
    }
  }
  // EndBackgroundEdit makes the opposite two calls with the same masks, so a change to one pair
  // must be made to the other.
  LockCommands(kLockDocumentCommands | kLockDataSheetCommands);
  UnlockCommands(kLockOutsideBackground);
  const SIZE pixels = GetPagePixelSize();
  if (slideWnd)
    pwmessages::MoveWindow(m_hWnd, slide.left, slide.top, pixels.cx + kDrawingWndShadow, pixels.cy + kDrawingWndShadow,
                           false);
  pwmessages::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  if (QWidget* w = GetWidget()) w->raise();
  RefreshBackgroundsBar();
  // The slide is hidden only after this window has been shown and raised in its place, so the view
  // behind does not show through in between.
  if (slideWnd && slideWnd->IsWindow()) pwmessages::ShowWindow(slideWnd->m_hWnd, SW_HIDE);
  ::SetCurrentCanvas(canvas_);
  canvas_->MakeCurrent(1);
  gBackgroundEditing = true;
  // The view measures and scrolls the background now.
  if (view && view->IsWindow()) {
    view->RefreshLayout(TRUE);
    view->RedrawRulers();
    pwmessages::InvalidateRect(view->m_hWnd, nullptr, true);
  }
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return 0;
}

void CBkDrawingWnd::EndBackgroundEdit() {
  CChildFrame* frame = Frame();
  // Comes before the editing check, so the frame leaves background mode even when this window is
  // not editing.
  if (frame) frame->SetBackgroundMode(FALSE, QString());
  if (!m_bEditing) return;
  // Needs the drawing and the id that are cleared a few lines below.
  NoteEditedChanges();
  if (canvas_ && m_hSlideDrawing) SetPortWindowRecord(canvas_->GetPort(), m_hSlideDrawing);
  m_bEditing = 0;
  gBackgroundEditing = false;
  m_hBackground = nullptr;
  m_nBackgroundId = 0;
  ShowBar(true, false);
  ShowBar(false, true);
  if (CMainFrame* main = MainFrame(); main && m_hSavedMenu) {
    // The saved menu may have been destroyed during the edit; 0 is passed in that case instead of
    // a stale handle.
    main->SetMenuBarMenu(CMenu::MenuOfHandle(m_hSavedMenu) ? m_hSavedMenu : HMENU(0), nullptr);
    m_hSavedMenu = 0;
  }
  UnlockCommands(kLockDocumentCommands | kLockDataSheetCommands);
  LockCommands(kLockOutsideBackground);
  if (IsWindow()) pwmessages::ShowWindow(m_hWnd, SW_HIDE);
  CPWView* view = GetParentView();
  CDrawingWnd* slideWnd = view ? view->GetCurrentCanvasWnd(TRUE) : nullptr;
  if (slideWnd && slideWnd->IsWindow()) {
    if (CPWCanvas* canvas = slideWnd->GetCanvas()) {
      if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas->GetPort()))) w->flags |= kWindowChangedFlag;
      pwmessages::ShowWindow(slideWnd->m_hWnd, SW_SHOW);
      ::SetCurrentCanvas(canvas);
      canvas->MakeCurrent(1);
      // What the slide shows behind it may have changed.
      canvas->InvalidateCanvasRect(nullptr);
    } else {
      pwmessages::ShowWindow(slideWnd->m_hWnd, SW_SHOW);
    }
  }
  if (CLytDoc* layouts = ChartLayoutDoc(document_, false))
    if (CLytApplyView* list = layouts->GetApplyView())
      for (const auto& [id, drawing] : m_mapLayoutsToRefresh)
        if (pwml_IsHandleValid(drawing) && WindowRecordOf(drawing) &&
            (WindowRecordOf(drawing)->flags & kWindowLayoutKind))
          list->UpdateThumbnail(drawing);
  // Emptied even when there was no layout list to refresh, so no drawing handles are carried into
  // the next edit.
  m_mapLayoutsToRefresh.clear();
  if (frame && m_bDataWindowWasShown) frame->ShowDataWindow(TRUE);
  m_bDataWindowWasShown = 0;
  // The command toggles, so it is sent only while the layout window is hidden; sent to a visible
  // window it would hide it.
  if (m_bLayoutWindowWasShown && !IsLayoutWindowVisible())
    if (CMainFrame* main = MainFrame(); main && main->m_hWnd)
      pwmessages::SendMessage(main->m_hWnd, WM_COMMAND, kCmdToggleLayoutWindow, 0);
  m_bLayoutWindowWasShown = 0;
  if (view && view->IsWindow()) {
    view->RefreshLayout(TRUE);
    view->RedrawRulers();
    pwmessages::InvalidateRect(view->m_hWnd, nullptr, true);
  }
  if (slideWnd && slideWnd->IsWindow()) pwmessages::InvalidateRect(slideWnd->m_hWnd, nullptr, true);
}

// ---- deleting ----

int CBkDrawingWnd::DeleteBackground(int position) {
  Handle doc = DocRecord();
  if (!doc || !canvas_) return 0;
  PageEntry* page = nullptr;
  // Position -1 stands for the background being edited; other values count as in GetNthBackground.
  if (position == -1) {
    if (!m_bEditing || !FindPage(doc, m_nBackgroundId, &page)) return 0;
  } else if (!GetNthBackground(position, kBackgroundListExclusion, &page)) {
    return 0;
  }
  // Id and drawing are copied because the entry is gone once ClosePage has run.
  const int16_t id = page->pageId;
  Handle drawing = DrawingOf(*page);
  if (DrawingFlags(*page) & kWindowCommonBackground) return 0;
  const int16_t commonId = DocRecordOf(doc)->backgroundPageId;
  PageEntry* common = nullptr;
  // Pages that used the deleted background fall back to the common one, so nothing is deleted
  // unless a different common page with a drawing exists.
  if (commonId < 0 || commonId == id || !FindPage(doc, commonId, &common) || !DrawingOf(*common)) return 0;
  Handle commonDrawing = DrawingOf(*common);
  // Moves the edit to the common background first, so that the port does not carry the drawing
  // disposed of below.
  if (m_bEditing && id == m_nBackgroundId) EditBackground(commonId);
  const int count = PageCount(doc);
  for (int i = 0; i < count; ++i) {
    PageEntry* other = PageAt(doc, i);
    if ((other->pageFlags & kPageBackground) || (DrawingFlags(*other) & kFixedBackgrounds)) continue;
    Handle link = LinkOf(*other);
    if (!link || !LinksTo(link, id, drawing)) continue;
    // Id and drawing are written together, since LinksTo accepts either of them and a leftover
    // half would still match the deleted page.
    pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(commonId));
    pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, pwbytes::ToSlot(commonDrawing));
    // The thumbnail waits in the map until an edit ends, as that is where the map is worked off.
    if (other->pageFlags & kPageLayoutTemplate) m_mapLayoutsToRefresh[other->pageId] = DrawingOf(*other);
  }
  if (CLytDoc* layouts = ChartLayoutDoc(document_, false)) {
    if (auto at = layouts->backgrounds.find(id); at != layouts->backgrounds.end()) {
      // Sent and not posted, so the view handles it before the layout document's entry for this id
      // is removed.
      if (CPWView* view = GetParentView(); view && view->IsWindow())
        pwmessages::SendMessage(view->m_hWnd, PWM_NAVIGATORNOTIFY, kNavBackgroundDeleted, LPARAM(id));
      // The bag goes here; the drawing below, with the page.
      delete at->second;
      layouts->backgrounds.erase(at);
    }
  }
  if (document_) document_->RemoveCanvasActions(id);
  const int16_t result = ClosePage(canvas_->GetPort(), id);
  // Checked again, because closing the page may already have disposed of the drawing.
  if (drawing && IsValidHandle(drawing)) DisposeHandleChecked(drawing);
  if (m_bEditing) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  if (document_) document_->SetModifiedFlag(TRUE);
  return result;
}

int CBkDrawingWnd::DeleteBackgroundById(int16_t id) {
  Handle doc = DocRecord();
  PageEntry* page = nullptr;
  if (!doc || !FindPage(doc, id, &page)) return 0;
  const int position = GetBackgroundPosition(kBackgroundListExclusion, page);
  // The negative case must stop here: passed on, -1 would mean the background being edited and
  // delete the wrong one.
  return position < 0 ? 0 : DeleteBackground(position);
}

// ---- layouts ----

CLytApplyView* CBkDrawingWnd::LayoutList() const {
  CLytDoc* layouts = ChartLayoutDoc(OwnerDoc(), false);
  return layouts ? layouts->GetApplyView() : nullptr;
}

int CBkDrawingWnd::RenameLayout(int16_t id, const QString& name) {
  CLytApplyView* list = LayoutList();
  return list ? list->RenameLayout(id, name) : 0;
}

int CBkDrawingWnd::DeleteLayout(int16_t id) {
  CLytApplyView* list = LayoutList();
  return list ? list->DeleteLayout(id) : 0;
}

// ---- painting ----

void CBkDrawingWnd::OnPaint() {
  // Outside an edit the window has nothing to show and hides itself. The empty BeginPaint and
  // EndPaint pair still validates the update region; without it WM_PAINT would keep coming.
  if (!m_bEditing) {
    if (IsWindow() && pwmessages::IsWindowVisible(m_hWnd)) pwmessages::ShowWindow(m_hWnd, SW_HIDE);
    PAINTSTRUCT ps{};
    pwmessages::BeginPaint(m_hWnd, &ps);
    pwmessages::EndPaint(m_hWnd, &ps);
    return;
  }
  GrafPtr port = canvas_ ? canvas_->GetPort() : nullptr;
  // Painting draws whatever record the port carries, so the edited background is put in for the
  // call and the former record goes back afterwards.
  Handle former = port ? GetPortWindowRecord(port) : nullptr;
  if (port && m_hBackground) SetPortWindowRecord(port, m_hBackground);
  if (canvas_) {
    ::SetCurrentCanvas(canvas_);
    canvas_->MakeCurrent(0);
  }
  CDrawingWnd::OnPaint();
  if (port && former) SetPortWindowRecord(port, former);
}

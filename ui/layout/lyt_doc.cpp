/*
 * Keeps the layout and background drawings of one chart document and lends them to a canvas port
 * for work. A drawing is a window record handle held in a bag, filed in a map under its page id,
 * and the document record's page list refers to the same handle, so making, renumbering and
 * disposing must keep both sides in step. A new drawing is built by swapping a fresh record into
 * the editing canvas's port and putting the port's own record back afterwards. Style sets pass
 * through Serialize, and the attach functions at the end turn pages that were read into drawings.
 */
#include "ui/layout/lyt_doc.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "app/pw_app.h"
#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "document/doc_windows.h"
#include "document/pw_doc.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/win_doc_bridge.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/mfc/archive.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_stream.h"

IMPLEMENT_DYNAMIC(CLytDoc, COleServerDoc)

namespace {

constexpr int32_t kPageNameMaxBytes = 63;
constexpr int32_t kRulerDisplayOffset = 105;  // the byte after the display-units byte
constexpr UINT kStringLayoutPattern = 4209;
constexpr UINT kStringBackgroundPattern = 4210;
constexpr UINT kStringBlankLayout = 4229;
constexpr UINT kStringBlankBackground = 4232;
constexpr UINT kStringCommonBackground = 4315;
constexpr UINT kStringUnknownError = 4409;

bool gStyleSetRead = false;

// Addresses of the documents now alive, entered by the constructor and removed by the destructor.
// The set is a local static, built on first use, so it does not depend on the initialisation order
// of other source files.
std::set<const CLytDoc*>& LiveLayoutDocs() {
  static std::set<const CLytDoc*> docs;
  return docs;
}

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Tests the handle, the block behind it and the block's size, in that order, so that header fields
// may be read afterwards.
bool Usable(Handle doc) { return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize; }

QString Text(int32_t id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// A title is a length byte followed by UTF-8 text. The length is clamped when read: a length byte
// of 200 gives 63 bytes.
QString EntryName(const PageEntry& entry) {
  const int length = std::min<int>(entry.title[0], kPageNameMaxBytes);
  return QString::fromUtf8(reinterpret_cast<const char*>(entry.title + 1), length);
}

void SetEntryName(PageEntry* entry, const QString& name) {
  const QByteArray bytes = name.toUtf8();
  SetPageEntryTitle(entry, bytes.constData(), size_t(bytes.size()));
}

// The page whose drawing the record is; -1 when none.
int16_t PageIndexOfDrawing(Handle doc, Handle drawing) {
  if (!Usable(doc) || !drawing) return -1;
  const DocRecord* d = DocRecordOf(doc);
  Handle list = H(d->pageList);
  if (!list || !*list) return -1;
  const auto* pages = reinterpret_cast<const PageEntry*>(*list);
  for (int16_t i = 0; i < d->pageCount; ++i)
    if (pages[i].windowRecord == pwbytes::ToSlot(drawing)) return i;
  return -1;
}

// Reports a class-library exception and answers 0; any other shows the layout error and goes on.
template <typename F>
int16_t Guarded(F&& body) {
  try {
    return body();
  } catch (const CException& e) {
    pwui::MessageBox(0, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
    return 0;
  } catch (...) {
    pwui::MessageBox(0, Text(kStringUnknownError), QString(), MB_OK | MB_ICONERROR);
    throw;
  }
}

// Removes the entry but does not delete its bag, which passes to the caller. A missing key gives
// null and leaves the map as it was.
void TakeOut(LytDrawingMap& map, int16_t key, LytDrawingBag** out) {
  *out = nullptr;
  auto at = map.find(key);
  if (at == map.end()) return;
  *out = at->second;
  map.erase(at);
}

}  // namespace

bool GetStyleSetReadFlag() { return gStyleSetRead; }
// Answers the former value, so a caller can put it back when it is done.
bool SetStyleSetReadFlag(bool reading) { return std::exchange(gStyleSetRead, reading); }

QString LayoutPageName(Handle doc, int16_t id) {
  PageEntry* page = nullptr;
  return FindPage(doc, id, &page) ? EntryName(*page) : QString();
}

void SetLayoutPageName(Handle doc, int16_t id, const QString& name) {
  PageEntry* page = nullptr;
  if (FindPage(doc, id, &page)) SetEntryName(page, name);
}

// ---- the document ----

CLytDoc::CLytDoc(PWDocumentBridge* bridge) : docBridge(bridge) { LiveLayoutDocs().insert(this); }

CLytDoc::~CLytDoc() {
  LiveLayoutDocs().erase(this);
  // A document deleted without closing still gives its bags back (not their drawings).
  for (LytDrawingMap* map : {&layouts, &backgrounds}) {
    for (auto& [id, bag] : *map) delete bag;
    map->clear();
  }
}

// Only the address is compared with the live set before the pointer is handed out, so a pointer
// kept to a deleted document gives null instead of being read through.
CLytDoc* CLytDoc::FromPointer(void* layoutDoc) {
  auto* doc = static_cast<CLytDoc*>(layoutDoc);
  return LiveLayoutDocs().count(doc) ? doc : nullptr;
}

// With make, the chart document is first asked to attach a layout document, and a failure there
// gives null. Without it, only a document already attached is returned.
CLytDoc* ChartLayoutDoc(CPWDoc* doc, bool make) {
  if (!doc || (make && !doc->AttachLayoutDoc())) return nullptr;
  return CLytDoc::FromPointer(doc->GetDocLayoutDoc());
}

CLytApplyView* CLytDoc::GetApplyView() const {
  for (int i = 0; i < GetViewCount(); ++i)
    if (CView* v = GetView(i); v && v->IsKindOf(RUNTIME_CLASS(CLytApplyView))) return static_cast<CLytApplyView*>(v);
  return nullptr;
}

// Setting the flag also marks the document dirty; clearing it does not take that mark away.
void CLytDoc::SetModifiedFlag(BOOL modified) {
  COleServerDoc::SetModifiedFlag(modified);
  if (modified) SetDocDirty(1);
}

BOOL CLytDoc::OnNewDocument() {
  const BOOL result = COleServerDoc::OnNewDocument();
  CPWApp* app = GetPWApp();
  m_bEmbedded = app && app->IsRunEmbedded();
  return result;
}

CPWCanvas* CLytDoc::GetChartCanvas() const {
  auto* bridge = dynamic_cast<PWWinDocBridge*>(docBridge);
  CPWDoc* doc = bridge ? bridge->GetDocument() : nullptr;
  PWDocViewWindow* view = doc ? doc->GetDocView() : nullptr;
  if (!view || !view->m_hWnd) return nullptr;
  CPWCanvas* canvas = nullptr;
  // The handler writes the canvas through the address in WPARAM, so the message is sent, not
  // posted: the local variable has to exist while it is handled. If the handler writes nothing,
  // the answer stays null.
  pwmessages::SendMessage(view->m_hWnd, PWM_GETCANVAS, reinterpret_cast<WPARAM>(&canvas), 0);
  return canvas;
}

// The notice is posted, so the caller goes on before the view handles it. Without a bridge to a
// chart document with a live view window it is dropped.
void CLytDoc::PostDrawingChange(int32_t code, int16_t id) {
  auto* bridge = dynamic_cast<PWWinDocBridge*>(docBridge);
  CPWDoc* doc = bridge ? bridge->GetDocument() : nullptr;
  PWDocViewWindow* view = doc ? doc->GetDocView() : nullptr;
  if (!view || !view->m_hWnd) return;
  pwmessages::PostMessage(view->m_hWnd, PWM_NAVIGATORNOTIFY, WPARAM(code), LPARAM(id));
}

// Replaces the contents of out with the bags in the map's order, or reversed by filling from the
// back: of three bags, the first lands at index 2 when descending. The bags still belong to the
// map.
void CLytDoc::CollectDrawings(const LytDrawingMap& map, std::vector<LytDrawingBag*>* out, bool ascending) const {
  if (!out) return;
  out->assign(map.size(), nullptr);
  size_t i = 0;
  for (const auto& [id, bag] : map) {
    (*out)[ascending ? i : map.size() - 1 - i] = bag;
    ++i;
  }
}

// Counts up from 1 until no page whose drawing shares one of the given flags has the name. If
// numbers 1 and 2 are taken, the result carries 3; the same name on a page of another kind does
// not count. At 32767 the search ends and that name is returned even if it is taken.
QString CLytDoc::MakeUniqueDrawingName(uint32_t flags) const {
  const int32_t id = (flags & kWindowLayoutKind)         ? int32_t(kStringLayoutPattern)
                     : (flags & kWindowBlankBackground) ? int32_t(kStringBlankBackground)
                                                        : int32_t(kStringBackgroundPattern);
  const QString pattern = pwresources::LoadStringResource(id).value_or(QStringLiteral("Untitled (%d)"));
  // A pattern without a place for the number would give the same name on every round, so a taken
  // name would keep the loop running to its limit.
  if (id == int32_t(kStringBlankBackground) && pattern.indexOf(QLatin1String("%d")) < 0) return pattern;
  Handle doc = docBridge && Usable(docBridge->GetDocRecord()) ? docBridge->GetDocRecord() : GetCurrentDocRecord();
  for (int n = 1;; ++n) {
    QString name = pattern;
    name.replace(QLatin1String("%d"), QString::number(n));
    bool taken = false;
    if (Usable(doc)) {
      const DocRecord* d = DocRecordOf(doc);
      Handle list = H(d->pageList);
      const auto* pages = list && *list ? reinterpret_cast<const PageEntry*>(*list) : nullptr;
      for (int16_t i = 0; pages && i < d->pageCount && !taken; ++i) {
        // A closed page holds this marker where the handle would be, so it has to be passed over
        // before the slot is turned into a record.
        if (pages[i].windowRecord == kClosedWindowRecord) continue;
        const WindowRecord* w = WindowRecordOf(H(pages[i].windowRecord));
        taken = w && (w->flags & flags) && EntryName(pages[i]) == name;
      }
    }
    if (!taken || n >= 32767) return name;
  }
}

void CLytDoc::NamePage(Handle doc, int16_t id, const QString& name) {
  PageEntry* page = nullptr;
  if (FindPage(doc, id, &page)) SetEntryName(page, name);
}

// Builds the drawing inside the editing canvas's port. On success the port still holds the new
// record, and the caller must put the one in saved back when it has finished setting the drawing
// up. On failure after the swap the port has its own record again and the answer is null.
LytDrawingBag* CLytDoc::MakeDrawing(int16_t kind, Handle* saved) {
  *saved = nullptr;
  CPWCanvas* canvas = editCanvas_;
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  if (!port) return nullptr;
  *saved = GetPortWindowRecord(port);
  SetPortWindowRecord(port, nullptr);
  auto* bag = new LytDrawingBag;
  SetNextCanvasKind(kind);
  Handle record = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
  if (!record) {
    SetNextCanvasKind(0);
    SetPortWindowRecord(port, *saved);
    delete bag;
    return nullptr;
  }
  SetPortWindowRecord(port, record);
  // The current canvas and its port come back together: a port left behind makes the next
  // MakeCurrent of the current canvas report its selection afresh.
  GrafPtr previousPort = GetCurrentCanvasPort();
  CPWCanvas* previous = canvas->MakeCurrent(0);
  InitWindowRecord(record);
  const bool made = SetupWindowPalette(port, &bag->palette, GetCanvasReadFlag() == 0);
  if (previous != canvas) {
    SetCurrentCanvas(previous);
    SetCurrentCanvasPort(previousPort);
  }
  if (!made) {
    DisposeWindowRecord(port);
    SetPortWindowRecord(port, *saved);
    delete bag;
    return nullptr;
  }
  bag->drawing = record;
  return bag;
}

// Gives a drawing a new page id and brings the page list along; the maps are left to the caller,
// who files the bag under the new key. Suppose a drawing was made as page 8, the last id, and is
// to become page 3, which was read from a file: page 3 takes the drawing, entry 8 is deleted and
// the last page id goes back to 7.
void CLytDoc::RenumberDrawing(Handle doc, Handle drawing, int16_t id) {
  WindowRecord* w = WindowRecordOf(drawing);
  if (!w || !Usable(doc)) return;
  const int16_t oldId = w->pageId;
  w->pageId = id;
  if (oldId == id) return;
  PageEntry* page = nullptr;
  // Looked up before the other page takes the drawing: afterwards two entries hold the same
  // handle, and the search would stop at whichever comes first.
  const int16_t own = PageIndexOfDrawing(doc, drawing);
  if (FindPage(doc, id, &page)) {
    // A page read under that id takes the drawing; the entry made for it goes.
    page->windowRecord = pwbytes::ToSlot(drawing);
    if (own >= 0) {
      const int16_t ownId = reinterpret_cast<const PageEntry*>(*H(DocRecordOf(doc)->pageList))[own].pageId;
      if (ownId != id) {
        DeletePage(doc, ownId);
        // The entry never stood as a page: the id it took is free again, so a document read and
        // saved again keeps its last page id.
        if (DocRecordOf(doc)->lastPageId == ownId) DocRecordOf(doc)->lastPageId = int16_t(ownId - 1);
      }
    }
    return;
  }
  // No page has the id yet, so the drawing's own entry is renumbered in place. The last page id
  // only rises here: with 6 as the last, a change from 5 to 9 makes it 9, while a change from 5 to
  // 2 leaves it at 6. The id tables are rebuilt because an id in the list has changed.
  if (own >= 0) {
    reinterpret_cast<PageEntry*>(*H(DocRecordOf(doc)->pageList))[own].pageId = id;
    DocRecord* d = DocRecordOf(doc);
    if (d->lastPageId < id) d->lastPageId = id;
    RebuildIdTables(doc);
  }
}

void CLytDoc::DisposeDrawing(Handle drawing) {
  // The drawing's page keeps no reference to the handles that go with it.
  const WindowRecord* w = WindowRecordOf(drawing);
  if (Handle doc = w ? H(w->docRecord) : nullptr; IsValidHandle(drawing) && Usable(doc)) {
    const int16_t at = PageIndexOfDrawing(doc, drawing);
    if (at >= 0) {
      PageEntry& page = reinterpret_cast<PageEntry*>(*H(DocRecordOf(doc)->pageList))[at];
      page.objectList = page.selectionRecord = page.windowRecord = 0;
    }
  }
  CPWCanvas* canvas = editCanvas_;
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  if (port) {
    // The drawing is lent to the port because DisposeWindowRecord is given a port, not a handle.
    // The port's record is then set to null before the guard ends, so the guard's destructor
    // writes no scroll origin into the freed record and just puts the port's own record back.
    DrawingPortGuard guard(port, drawing, 1.0, Point{0, 0});
    DisposeWindowRecord(port);
    SetPortWindowRecord(port, nullptr);
  } else if (IsValidHandle(drawing)) {
    DisposeHandleChecked(drawing);
  }
}

// Reuses a background where it can and answers the page id, or 0 on failure. An existing common
// background moves to the new id. An existing blank one moves too when id is 1 or more, but is
// disposed of and made anew when id is 0 outside a read. In the remaining cases a new drawing is
// made.
int16_t CLytDoc::CreateBackground(int16_t id, uint32_t flags) {
  return Guarded([&]() -> int16_t {
    Handle doc = GetCurrentDocRecord();
    const bool reading = GetCanvasReadFlag() != 0;
    if (flags & kWindowCommonBackground) {
      LytDrawingBag* bag = nullptr;
      TakeOut(backgrounds, commonBackgroundId, &bag);
      if (bag && bag->drawing) {
        RenumberDrawing(doc, bag->drawing, id);
        WindowRecordOf(bag->drawing)->flags = flags;
        backgrounds[id] = bag;
        commonBackgroundId = id;
        if (Usable(doc)) DocRecordOf(doc)->backgroundPageId = id;
        PageEntry* page = nullptr;
        if (FindPage(doc, id, &page)) {
          page->windowRecord = pwbytes::ToSlot(bag->drawing);
          page->pageFlags |= kPageBackground;
        }
        return id;
      }
      // A bag without a drawing cannot be reused. It goes back under its old key, and a new
      // drawing is made below.
      if (bag) backgrounds[commonBackgroundId] = bag;
    }
    int16_t wanted = id;
    const bool blank = (flags & kWindowBlankBackground) != 0;
    if (blank) {
      auto existing = backgrounds.find(blankBackgroundId);
      // An id of 0 means that no blank background has been set, so an entry under key 0 does not
      // count as one.
      const bool exists = blankBackgroundId != 0 && existing != backgrounds.end();
      if (id >= 1 && exists) {
        LytDrawingBag* bag = existing->second;
        backgrounds.erase(existing);
        RenumberDrawing(doc, bag->drawing, id);
        if (WindowRecord* w = WindowRecordOf(bag->drawing)) w->flags = flags;
        backgrounds[id] = bag;
        blankBackgroundId = id;
        PageEntry* page = nullptr;
        if (FindPage(doc, id, &page)) {
          if (editCanvas_) page->port = pwbytes::ToSlot(editCanvas_->GetPort());
          page->windowRecord = pwbytes::ToSlot(bag->drawing);
          page->pageFlags |= kPageBackground;
        }
        PostDrawingChange(kDrawingBlankBackgroundMade, id);
        return id;
      }
      if (id < 1 && reading) {
        // During a read an unnumbered blank background gets a reserved id. The test further down
        // recognises it and then neither marks a page nor sets blankBackgroundId here.
        wanted = kReadBlankBackgroundId;
      } else if (id == 0 && exists) {
        // The old blank background goes with its page, which would point at a freed drawing.
        LytDrawingBag* bag = existing->second;
        backgrounds.erase(existing);
        const int16_t oldId = blankBackgroundId;
        if (IsValidHandle(bag->drawing)) DisposeDrawing(bag->drawing);
        PageEntry* page = nullptr;
        if (FindPage(doc, oldId, &page)) {
          page->objectList = page->selectionRecord = 0;
          page->windowRecord = 0;
          // ClearPageLinks takes no document, so this one is made current for the call and the
          // former one is put back.
          Handle saved = SetCurrentDocRecord(doc);
          ClearPageLinks(oldId);
          SetCurrentDocRecord(saved);
          DeletePage(doc, oldId);
        }
        DisposeHandleChecked(bag->palette);
        delete bag;
      }
    }
    // A background is drawn on the editing canvas: without one there is nothing to make it on.
    if (!editCanvas_) return int16_t(0);
    Handle own = nullptr;
    LytDrawingBag* bag = MakeDrawing(1, &own);
    if (!bag) return int16_t(0);
    GrafPtr port = editCanvas_->GetPort();
    WindowRecordOf(bag->drawing)->flags = flags | kWindowBackgroundKind;
    if (wanted != 0) RenumberDrawing(doc, bag->drawing, wanted);
    // Read back after the renumbering, so this is the final id: the wanted one, or the id the
    // record already carried when wanted is 0. The page lookup, the map key and the notices below
    // rely on it.
    const int16_t pageId = WindowRecordOf(bag->drawing)->pageId;
    if (!(blank && reading && pageId == kReadBlankBackgroundId)) {
      PageEntry* page = nullptr;
      if (FindPage(doc, pageId, &page)) {
        page->windowRecord = pwbytes::ToSlot(bag->drawing);
        page->pageFlags |= kPageBackground;
      }
      if (blank && pageId != blankBackgroundId) {
        blankBackgroundId = pageId;
        PostDrawingChange(kDrawingBlankBackgroundMade, pageId);
      }
    }
    // A name is generated only outside reads; while a canvas or a style set is being read, the
    // page keeps the name it has.
    if (!reading && !GetStyleSetReadFlag()) NamePage(doc, pageId, MakeUniqueDrawingName(flags));
    editCanvas_->SetZoom(1.0);
    // The port gets its own record back only now, after the flags, the id and the zoom have been
    // set with the new drawing in place. Returning earlier without this step would leave the
    // canvas showing the background.
    SetPortWindowRecord(port, own);
    backgrounds[pageId] = bag;
    PostDrawingChange(kDrawingBackgroundMade, pageId);
    return pageId;
  });
}

// With id 0 the layout keeps the page id its record was made with; with another id the drawing is
// renumbered to it, taking over a page already read under that id. The answer is the page id, or 0
// when no drawing could be made.
int16_t CLytDoc::CreateLayout(int16_t id) {
  return Guarded([&]() -> int16_t {
    Handle own = nullptr;
    LytDrawingBag* bag = MakeDrawing(2, &own);
    if (!bag) return 0;
    GrafPtr port = editCanvas_->GetPort();
    Handle doc = H(WindowRecordOf(bag->drawing)->docRecord);
    if (id != 0) {
      RenumberDrawing(doc, bag->drawing, id);
      WindowRecordOf(bag->drawing)->flags |= kWindowLayoutKind;
    }
    editCanvas_->SetZoom(1.0);
    const int16_t pageId = WindowRecordOf(bag->drawing)->pageId;
    // The id record is addressed as little-endian 16-bit words, hence the factor 2 on the word
    // index. It is filled after the renumbering so that it holds the final page id; the word
    // before it is set to zero.
    if (Handle ids = H(WindowRecordOf(bag->drawing)->layoutIdRecord); ids && *ids) {
      pwbytes::PutU16LE(*ids + 2 * kLayoutIdRecordPageWord, uint16_t(pageId));
      pwbytes::PutU16LE(*ids + 2 * (kLayoutIdRecordPageWord - 1), 0);
    }
    PageEntry* page = nullptr;
    if (FindPage(doc, id ? id : pageId, &page)) page->pageFlags |= kPageLayoutTemplate;
    LytDrawingBag* old = nullptr;
    TakeOut(layouts, pageId, &old);
    delete old;
    layouts[pageId] = bag;
    SetPortWindowRecord(port, own);
    PostDrawingChange(kDrawingLayoutMade, pageId);
    return id ? id : pageId;
  });
}

// Files the canvas's own window record as the common background instead of making a drawing. The
// answer is false when a live common background is already filed, when there is no canvas, or when
// its port has no record. The blank drawings are attached last, once the common background is in
// the map.
bool CLytDoc::AttachCommonBackground(CPWCanvas* canvas) {
  return Guarded([&]() -> int16_t {
           // The backgrounds of a document being read are attached before its window adopts
           // the common one: only a common background already there refuses.
           const bool hasCommon = std::any_of(backgrounds.begin(), backgrounds.end(), [](const auto& entry) {
             const LytDrawingBag* bag = entry.second;
             return bag && bag->drawing && IsValidHandle(bag->drawing) &&
                    (WindowRecordOf(bag->drawing)->flags & kWindowCommonBackground);
           });
           if (hasCommon || !canvas) return 0;
           GrafPtr port = canvas->GetPort();
           Handle record = GetPortWindowRecord(port);
           WindowRecord* w = WindowRecordOf(record);
           if (!w) return 0;
           const bool reading = GetCanvasReadFlag() != 0;
           w->flags |= kWindowCommonBackground;
           // A record that has no page id yet during a read gets a reserved one, so that it is not
           // filed under 0.
           if (reading && w->pageId == 0) w->pageId = kReadCommonBackgroundId;
           canvas->SetZoom(1.0);
           auto* bag = new LytDrawingBag;
           bag->drawing = record;
           bag->palette = canvas->GetPalette();
           // The record and the palette stay the canvas's. DisposeDrawings deletes only the bag in
           // this case, and DetachCanvas removes it when the canvas goes.
           bag->borrowed = true;
           commonBackgroundId = WindowRecordOf(record)->pageId;
           Handle doc = H(WindowRecordOf(record)->docRecord);
           if (!reading) {
             NamePage(doc, commonBackgroundId, Text(kStringCommonBackground));
             PageEntry* page = nullptr;
             if (FindPage(doc, commonBackgroundId, &page)) page->port = pwbytes::ToSlot(port);
           }
           backgrounds[commonBackgroundId] = bag;
           PostDrawingChange(kDrawingCommonBackgroundAttached, commonBackgroundId);
           AttachBlankDrawings(canvas);
           return 1;
         }) != 0;
}

// Makes the blank background and then brings an existing blank layout into line with it: its map
// key, its flags and, outside a read, its name and its background link. Answers the blank layout's
// id even when no such layout is filed.
int16_t CLytDoc::AttachBlankDrawings(CPWCanvas* canvas) {
  const bool reading = GetCanvasReadFlag() != 0;
  CPWCanvas* savedEdit = editCanvas_;
  // CreateBackground gives up without an editing canvas, so the given one stands in for this call
  // if none is set. The former value, possibly null, is put back straight after it.
  if (!editCanvas_) editCanvas_ = canvas;
  blankBackgroundId = CreateBackground(0, kWindowBlankBackground | kWindowBackgroundKind);
  editCanvas_ = savedEdit;
  Handle doc = GetCurrentDocRecord();
  if (!reading) NamePage(doc, blankBackgroundId, Text(kStringBlankBackground));
  auto at = layouts.find(blankLayoutId);
  if (at != layouts.end() && at->second && at->second->drawing) {
    LytDrawingBag* bag = at->second;
    WindowRecord* w = WindowRecordOf(bag->drawing);
    // The record's page id decides. A layout filed under 2 whose record says 5 moves to key 5, and
    // blankLayoutId follows. The bag was copied out beforehand, since erasing ends the iterator.
    if (w->pageId != blankLayoutId) {
      layouts.erase(at);
      blankLayoutId = w->pageId;
      layouts[blankLayoutId] = bag;
    }
    w->flags |= kWindowNotLayoutDocs | kWindowLayoutKind;
    if (!reading) {
      Handle layoutDoc = H(w->docRecord);
      NamePage(Usable(layoutDoc) ? layoutDoc : doc, blankLayoutId, Text(kStringBlankLayout));
      Handle link = H(WindowRecordOf(bag->drawing)->selectionRecord);
      PageEntry* blank = nullptr;
      // The link is written at byte offsets, so its size is checked first. The background's id and
      // its drawing are written together, so that both name the same page.
      if (link && pwml_GetHandleSize(link) >= kPageLinkRecordSize && FindPage(doc, blankBackgroundId, &blank)) {
        pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(blankBackgroundId));
        pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, blank->windowRecord);
      }
    }
  }
  PostDrawingChange(kDrawingBlankLayoutAttached, blankLayoutId);
  return blankLayoutId;
}

// Moves the blank layout's bag to a new key. When none is filed, a new bag is made around the
// record now in the canvas's port, or around null without a canvas. An id of 0 leaves no blank
// layout and deletes the bag.
void CLytDoc::SetBlankLayout(CPWCanvas* canvas, int16_t id) {
  LytDrawingBag* bag = nullptr;
  TakeOut(layouts, blankLayoutId, &bag);
  if (!bag) {
    bag = new LytDrawingBag;
    bag->drawing = canvas ? GetPortWindowRecord(canvas->GetPort()) : nullptr;
  }
  blankLayoutId = id;
  if (id != 0)
    layouts[id] = bag;
  else
    delete bag;
}

void CLytDoc::DeleteLayoutDrawing(int16_t id) {
  LytDrawingBag* bag = nullptr;
  TakeOut(layouts, id, &bag);
  if (!bag) return;
  Handle drawing = bag->drawing;
  // The document handle is copied out of the record now, because the record no longer exists once
  // the drawing has been disposed of, and the page still has to be found and closed afterwards.
  const WindowRecord* w = drawing && IsValidHandle(drawing) ? WindowRecordOf(drawing) : nullptr;
  Handle doc = w ? H(w->docRecord) : nullptr;
  // The drawing goes first: it clears its page's references to the lists it frees.
  if (drawing) DisposeDrawing(drawing);
  DisposeHandleChecked(bag->palette);
  delete bag;
  GrafPtr port = editCanvas_ ? editCanvas_->GetPort() : nullptr;
  PageEntry* page = nullptr;
  if (port && Usable(doc) && FindPage(doc, id, &page)) ClosePage(port, id);
}

// Empties both maps and deletes each bag. Layouts flagged as not belonging to the layout documents
// keep their drawing, and borrowed backgrounds keep both drawing and palette. A second call finds
// the maps empty and returns at once.
void CLytDoc::DisposeDrawings() {
  if (layouts.empty() && backgrounds.empty()) return;
  for (auto& [id, bag] : layouts) {
    if (bag->drawing && WindowRecordOf(bag->drawing) &&
        !(WindowRecordOf(bag->drawing)->flags & kWindowNotLayoutDocs))
      DisposeDrawing(bag->drawing);
    DisposeHandleChecked(bag->palette);
    delete bag;
  }
  layouts.clear();
  for (auto& [id, bag] : backgrounds) {
    if (!bag->borrowed) {
      if (bag->drawing) DisposeDrawing(bag->drawing);
      if (bag->palette) DisposeHandleChecked(bag->palette);
    }
    delete bag;
  }
  backgrounds.clear();
}

// Forgets a canvas that is going away, and has to run while its port and palette can still be
// asked for. Only borrowed bags are dropped, without freeing their handles. The palette is
// compared as well, so a bag is still recognised while the port holds some other record.
void CLytDoc::DetachCanvas(CPWCanvas* canvas) {
  if (!canvas) return;
  Handle record = GetPortWindowRecord(canvas->GetPort());
  for (auto at = backgrounds.begin(); at != backgrounds.end();) {
    LytDrawingBag* bag = at->second;
    if (bag && bag->borrowed && (bag->drawing == record || bag->palette == canvas->GetPalette())) {
      delete bag;
      at = backgrounds.erase(at);
    } else {
      ++at;
    }
  }
  if (editCanvas_ == canvas) editCanvas_ = nullptr;
}

void CLytDoc::OnCloseDocument() {
  DisposeDrawings();
  const BOOL autoDelete = m_bAutoDelete;
  // Held off so that deleting the last view does not delete the document in the middle of the
  // loop. The saved value is acted on in the last statement, after which no member may be used.
  m_bAutoDelete = FALSE;
  // The views go, not their frame: the layout window is shared by every layout document.
  while (GetViewCount() > 0) delete GetView(0);
  DeleteContents();
  ReleaseRootStorage();
  m_pClientSite = nullptr;
  if (autoDelete) delete this;
}

// ---- the port guard ----

DrawingPortGuard::DrawingPortGuard(GrafPtr port, Handle drawing, double zoom, Point origin)
    : port_(port), own_(GetPortWindowRecord(port)), drawing_(drawing) {
  // Puts the drawing into the port for the guard's lifetime. Its scroll origin and its ruler
  // display byte are saved for the destructor; the zoom and the content rectangle set below are
  // not, and stay in the drawing afterwards. The ruler byte is borrowed from the port's own
  // record, or is 0 when there is none.
  WindowRecord* w = WindowRecordOf(drawing);
  if (!port || !w) return;
  savedOrigin_ = w->scrollOrigin;
  savedRulers_ = reinterpret_cast<const uint8_t*>(w)[kRulerDisplayOffset];
  const WindowRecord* ownRecord = WindowRecordOf(own_);
  const uint8_t rulers = ownRecord ? reinterpret_cast<const uint8_t*>(ownRecord)[kRulerDisplayOffset] : 0;
  SetPortWindowRecord(port, drawing);
  w = WindowRecordOf(drawing);
  // Zoom is stored as a fraction over 100, so 1.5 becomes 150 over 100; the cast drops what is
  // finer than a hundredth.
  w->zoomNumerator = int16_t(zoom * 100);
  w->zoomDenominator = 100;
  w->contentRect = port->portRect;
  reinterpret_cast<uint8_t*>(w)[kRulerDisplayOffset] = rulers;
  LPoint at{};
  // Converted through the port only after it holds the drawing with its new zoom and content
  // rectangle.
  PtToLPt(port, origin, &at);
  WindowRecordOf(drawing)->scrollOrigin = at;
}

DrawingPortGuard::~DrawingPortGuard() {
  if (!port_) return;
  // Asks the port for its record instead of using the drawing it was given: code that disposed of
  // the drawing has left null there, and the writes are then skipped.
  if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_))) {
    w->scrollOrigin = savedOrigin_;
    reinterpret_cast<uint8_t*>(w)[kRulerDisplayOffset] = savedRulers_;
    // While the primary mouse button is held down, the own record keeps its scroll origin;
    // otherwise it goes back to 0, 0.
    if (!pwinput::PrimaryButtonDown())
      if (WindowRecord* own = WindowRecordOf(own_)) own->scrollOrigin = LPoint{0, 0};
  }
  SetPortWindowRecord(port_, own_);
}

// ---- style sets ----

BOOL CLytDoc::OnOpenDocument(const QString* path) {
  return path && LoadStyleSet(*path, kReadEverything) == 0 ? TRUE : FALSE;
}

// Options and path travel to Serialize in members, because the library's open call has no room for
// them, and the outcome comes back in readResult. The answer is 0 on success, 5 when the open
// itself fails, and otherwise the code Serialize stored.
int CLytDoc::LoadStyleSet(const QString& path, int32_t options) {
  readOptions = options;
  readResult = 0;
  styleSetPath_ = path;
  const BOOL opened = COleServerDoc::OnOpenDocument(&path);
  // Cleared on success and failure alike, so that a later Serialize falls back to the document's
  // own path name.
  styleSetPath_.clear();
  if (!opened) return 5;
  // A file the stream refused read nothing: it is no success.
  if (readResult != 0) return readResult;
  SetModifiedFlag(TRUE);
  return 0;
}

void CLytDoc::Serialize(CArchive& ar) {
  if (!docBridge) return;
  PWLytStream stream(this);
  // A bridge that has not taken its record yet works on the current one.
  Handle doc = docBridge->GetDocRecord();
  if (!doc) doc = GetCurrentDocRecord();
  if (ar.IsStoring()) {
    stream.Write(&ar, doc);
    return;
  }
  stream.SetReadOptions(readOptions);
  stream.SetFilePath(styleSetPath_.isEmpty() ? GetPathName() : styleSetPath_);
  const bool read = stream.Read(&ar, doc);
  // A cancelled read gets a code of its own, so a caller can tell it from an invalid file.
  // LoadStyleSet passes either code on.
  readResult = read ? 0 : stream.readCancelled ? kStyleSetReadCancelled : kOldLayoutInvalid;
  if (read) SetModifiedFlag(TRUE);
}

// ---- pages of a document being read ----

namespace {

// The drawing takes the objects and the link its page was read with; the empty ones it was made
// with go.
void AdoptReadContents(Handle doc, int16_t id, Handle drawing, GrafPtr port) {
  PageEntry* page = nullptr;
  if (!drawing || !WindowRecordOf(drawing) || !FindPage(doc, id, &page)) return;
  const uint32_t list = page->objectList, link = page->selectionRecord;
  const uint32_t madeList = WindowRecordOf(drawing)->objectList;
  const uint32_t madeLink = WindowRecordOf(drawing)->selectionRecord;
  // When page and drawing already share a list there is nothing to adopt, and disposing of it
  // would free the list in use. The new list is entered before the old one is freed, so the record
  // does not point at freed objects; the link below is handled the same way.
  if (list && list != madeList) {
    WindowRecordOf(drawing)->objectList = list;
    if (Handle old = H(madeList); old && pwml_IsHandleValid(old)) DisposeObjectList(old, port);
  }
  if (link && link != madeLink) {
    WindowRecordOf(drawing)->selectionRecord = link;
    if (Handle old = H(madeLink); old && pwml_IsHandleValid(old)) pwml_DisposeHandle(old);
  }
  // The page now repeats what the drawing holds, including a list or link the page was read
  // without, so both sides name the same handles.
  if (FindPage(doc, id, &page)) {
    page->windowRecord = pwbytes::ToSlot(drawing);
    page->objectList = WindowRecordOf(drawing)->objectList;
    page->selectionRecord = WindowRecordOf(drawing)->selectionRecord;
  }
}

// The links a read page carries name its background by id; their drawing is the writer's.
void LinkPagesTo(Handle doc, int16_t id, Handle drawing) {
  const DocRecord* d = DocRecordOf(doc);
  Handle list = H(d->pageList);
  if (!list || !*list) return;
  // The count is limited to the entries the block has room for: a page count of 10 over a block of
  // 8 entries visits 8.
  const int16_t count = int16_t(std::min<int32_t>(d->pageCount, pwml_GetHandleSize(list) / int32_t(sizeof(PageEntry))));
  for (int16_t i = 0; i < count; ++i) {
    const PageEntry& page = reinterpret_cast<const PageEntry*>(*list)[i];
    Handle link = H(page.selectionRecord);
    // Background pages are passed over, and so is a link too short for the fields used below.
    if ((page.pageFlags & kPageBackground) || !link || !*link || pwml_GetHandleSize(link) < kPageLinkRecordSize) continue;
    if (pwbytes::GetI16LE(*link + kPageLinkBackgroundId) == id)
      pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, pwbytes::ToSlot(drawing));
  }
}

Handle DrawingIn(const LytDrawingMap& map, int16_t id) {
  const auto at = map.find(id);
  return at != map.end() && at->second ? at->second->drawing : nullptr;
}

}  // namespace

// Gives a page that was read a background drawing, or makes a new page when id is 0 or less. A
// page already attached answers its id without a second drawing. The common background's page and,
// during a read, the reserved blank one also answer their id, although no drawing is made here, so
// a positive answer does not prove that the map has an entry.
int16_t AttachBackgroundPage(CLytDoc* doc, int16_t id, uint32_t flags, CPWCanvas* work) {
  if (!doc) return 0;
  Handle record = GetCurrentDocRecord();
  if (id > 0) {
    PageEntry* page = nullptr;
    if (!Usable(record) || !FindPage(record, id, &page)) return 0;
    if (doc->backgrounds.count(id)) return id;
    // The background window adopts the common background; the blank one comes with the blank
    // drawings.
    if (id == DocRecordOf(record)->backgroundPageId) return id;
    if (GetCanvasReadFlag() && id == kReadBlankBackgroundId) return id;
    // A blank background made outside a read keeps its name: it stays out of the lists.
    if (EntryName(*page) == Text(kStringBlankBackground)) flags |= kWindowBlankBackground;
  }
  EditCanvasLoan loan(doc, work);
  if (!doc->GetEditCanvas()) return 0;
  const int16_t made = doc->CreateBackground(id, flags);
  // Only a page that was read has contents to adopt and other pages' links that name it; a newly
  // made one is finished here.
  if (made <= 0 || id <= 0) return made;
  Handle drawing = DrawingIn(doc->backgrounds, made);
  AdoptReadContents(record, made, drawing, doc->GetEditCanvas()->GetPort());
  // The links were read with the right background id but another session's drawing, so they are
  // pointed at the new handle once it exists.
  if (drawing) LinkPagesTo(record, made, drawing);
  return made;
}

// Takes the same course as AttachBackgroundPage, without reserved ids: the page must exist, and
// one already attached keeps its drawing. No links are updated, since those name backgrounds.
int16_t AttachLayoutPage(CLytDoc* doc, int16_t id, uint32_t flags, CPWCanvas* work) {
  (void)flags;
  if (!doc) return 0;
  Handle record = GetCurrentDocRecord();
  if (id > 0) {
    PageEntry* page = nullptr;
    if (!Usable(record) || !FindPage(record, id, &page)) return 0;
    if (doc->layouts.count(id)) return id;
  }
  EditCanvasLoan loan(doc, work);
  if (!doc->GetEditCanvas()) return 0;
  const int16_t made = doc->CreateLayout(id);
  if (made <= 0 || id <= 0) return made;
  AdoptReadContents(record, made, DrawingIn(doc->layouts, made), doc->GetEditCanvas()->GetPort());
  return made;
}

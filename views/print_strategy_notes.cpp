// Printing charts with their notes: a note's pages, how much text a page's box holds, and the
// chart scaled into the upper half of the note's first page.
#include <algorithm>
#include <vector>

#include "document/pw_doc.h"
#include "objects/hdc_drawing.h"
#include "model/canvas.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/print_dialog.h"
#include "platform/mfc/print_info.h"
#include "toolbox/pwml.h"
#include "views/drawing_wnd.h"
#include "views/print_strategies.h"
#include "views/pw_view.h"

namespace {

// The flag alone doesn't decide what prints: BeginPrinting also asks HasNote, while
// SelectNoteChart goes by the flag and the note id.
constexpr uint32_t kObjHasNote = 0x8000;
// A page entry with either bit is passed over, both when the note pages are made and when a chart
// is selected. The two loops need the same mask, or a chart could get a page and then not be found
// by SelectNoteChart.
constexpr int16_t kSkipPageFlags = 0x0004 | 0x0010;
// DT_CALCRECT makes DrawTextW compute the height of the wrapped text without drawing it.
// DT_NOPREFIX keeps an ampersand in a note as a plain character.
constexpr UINT kMeasureFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT | DT_NOPREFIX;
constexpr UINT kDrawFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX;

HDC Out(CDC* dc) { return dc ? dc->m_hDC : 0; }
// Resolution and text are measured on the attribute DC, which in preview stands for the printer
// while the output DC is the screen. Without one, the output DC serves for both.
HDC Attrib(CDC* dc) { return dc ? (dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC) : 0; }

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// A handle whose block is shorter than a DocRecord counts as no document, so callers can read the
// record's fields without checking the size again.
Handle DocRecordOfDoc(CPWDoc* doc) {
  Handle h = doc ? doc->GetDocRecord() : nullptr;
  return h && *h && pwml_GetHandleSize(h) >= Size(sizeof(DocRecord)) ? h : nullptr;
}

// The page entries as they stand now (copied: the list moves with any allocation).
std::vector<PageEntry> PageEntries(Handle doc) {
  std::vector<PageEntry> out;
  if (!doc) return out;
  const int count = DocRecordOf(doc)->pageCount;
  Handle list = pwbytes::FromSlot<char*>(DocRecordOf(doc)->pageList);
  if (!list || !*list || count <= 0) return out;
  // The smaller of the record's count and what the block really holds: a count of 5 over a block
  // of 3 entries gives 3.
  const int have = std::min<int>(count, int(pwml_GetHandleSize(list) / kPageEntrySize));
  for (int i = 0; i < have; ++i) {
    PageEntry e;
    std::memcpy(&e, *list + size_t(i) * kPageEntrySize, sizeof e);
    out.push_back(e);
  }
  return out;
}

// The bounds are in whole canvas pixels. The index is the chart's position in its object list, so
// it holds only while that list keeps its order.
struct NotedChart {
  RECT bounds;
  int16_t noteId;
  int16_t index;
};

// The charts with notes of one page's list, back to front.
std::vector<NotedChart> NotedCharts(GrafPtr port, Handle list) {
  std::vector<NotedChart> out;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return out;
  do {
    const ObjectRecord* o = loop.record();
    // The record's bounds carry 8 fraction bits and the shift rounds them down: 0x1280, which is
    // 18.5, becomes 18.
    if (o && (o->flags & kObjHasNote))
      out.push_back({RECT{o->bounds.left >> 8, o->bounds.top >> 8, o->bounds.right >> 8, o->bounds.bottom >> 8},
                     o->chartId, loop.index});
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return out;
}

// The width of the box sets where lines wrap, and DrawTextW moves the bottom of the copy to the
// end of the text, so comparing the heights is enough. The count is in UTF-16 units.
bool Fits(HDC dc, const QString& text, int count, const RECT& box) {
  RECT r = box;
  DrawTextW(dc, reinterpret_cast<const WCHAR*>(text.utf16()), count, &r, kMeasureFlags);
  return Height(box) >= Height(r);
}

}  // namespace

QString CPrintStrategyChartsAndNotes::TrimNoteText(const QString& note) {
  QString text = note;
  if (text.isEmpty()) return text;
  // Each round cuts through the next line break, so a title line, a second line and a body leave
  // the body. A round that finds no break leaves the text as it is.
  for (int line = 0; line < 2; ++line) {
    const qsizetype at = text.indexOf(QChar(u'\n'));
    if (at >= 0) text = text.mid(at + 1);
  }
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  return text.left(end);
}

// Asks twice: first with room for a single character, then, if the result is positive, with a
// buffer of that many bytes. Zero means the first call was enough, and a negative result gives an
// empty note.
QString CPrintStrategyChartsAndNotes::GetNoteText(CPWCanvas* canvas, int16_t noteId) {
  if (!canvas) return QString();
  char16_t one = 0;
  const int32_t needed = canvas->GetChartNote(noteId, &one, int32_t(sizeof one));
  QString note;
  if (needed > 0) {
    // The result counts bytes, so 10 gives 5 characters plus one more, zeroed, for the terminator.
    std::vector<char16_t> buffer(size_t(needed) / 2 + 1, 0);
    if (canvas->GetChartNote(noteId, buffer.data(), int32_t(buffer.size() * 2)) == 0)
      note = QString::fromUtf16(buffer.data());  // ends at the 16-bit NUL
  } else if (needed == 0) {
    note = QString::fromUtf16(&one, one ? 1 : 0);
  }
  return TrimNoteText(note);
}

bool CPrintStrategyChartsAndNotes::HasNote(CPWCanvas* canvas, int16_t noteId) {
  return canvas && canvas->GetChartNote(noteId, nullptr, 0) >= 0;
}

// Three eighths of an inch: 225 pixels at 600 dpi.
int CPrintStrategyChartsAndNotes::GetNoteMargin(CDC* dc) { return GetDeviceCaps(Attrib(dc), LOGPIXELSX) * 3 / 8; }

// The text lies two margins inside its area, and DrawNoteText draws the frame one margin out from
// the text. On a first page the area starts a quarter inch below the middle: with a content area
// from 0 to 6000 at 600 dpi it starts at 3150, and the text runs from 3600 to 5550.
RECT CPrintStrategyChartsAndNotes::GetNoteTextRect(CDC* dc, bool firstPage) {
  RECT area = GetContentRect(dc, true);
  if (firstPage) area.top += GetDeviceCaps(Attrib(dc), LOGPIXELSX) / 4 + Height(area) / 2;
  const int m = 2 * GetNoteMargin(dc);
  return RECT{area.left + m, area.top + m, area.right - m, area.bottom - m};
}

// Lays out the whole job before the first page, since GetPageCount and PrintPage work from the
// list built here. The pages follow the document's page entries and, within each, the charts from
// back to front.
void CPrintStrategyChartsAndNotes::BeginPrinting(CDC* dc, CPrintInfo* info) {
  CPWView* view = GetView();
  Handle doc = DocRecordOfDoc(GetDocument());
  if (!dc || !info || !view || !doc) return;
  // 1.
  for (const PageEntry& e : PageEntries(doc)) {
    if (e.pageFlags & kSkipPageFlags) continue;
    const int index = view->FindCanvasIndex(e.pageId);
    Handle list = pwbytes::FromSlot<char*>(e.objectList);
    if (index < 0 || !IsCanvasSelected(info, index) || !list) continue;
    CDrawingWnd* wnd = view->GetCanvasWndAt(index);
    CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
    // 2.
    // The flag also marks every chart the chart code made: only a chart with a note record
    // prints.
    for (const NotedChart& c : NotedCharts(pwbytes::FromSlot<GrafPort>(e.port), list))
      if (HasNote(canvas, c.noteId)) AddNotePages(dc, info, canvas, c.bounds, c.noteId);
  }
  // 3.
  if (info->m_pPD) {
    PRINTDLG& pd = info->m_pPD->m_pd;
    const int pages = GetPageCount();
    if (pages > 0) {
      pd.nFromPage = pd.nMinPage = 1;
      pd.nToPage = pd.nMaxPage = WORD(pages);
    } else {
      // With no pages, all four fields become 0xFFFF. GetPageCount is then 0, so IsReadyToPrint is
      // false.
      pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = WORD(-1);
    }
  }
}

void CPrintStrategyChartsAndNotes::AddNotePages(CDC* dc, CPrintInfo*, CPWCanvas* canvas, const RECT& bounds,
                                                int16_t noteId) {
  const HDC h = Attrib(dc);
  // 1.
  const HFONT font = CreateHeaderFooterFont(dc);
  // The font has to be the one DrawNoteText uses, or the text cut here would not match the box it
  // is drawn in.
  const HGDIOBJ oldFont = SelectObject(h, font);
  const COLORREF oldText = SetTextColor(h, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(h, RGB(255, 255, 255));
  QString rest = GetNoteText(canvas, noteId);
  // Forces one page even for an empty note, so that its chart still prints.
  bool first = true;
  // 2.
  while (first || !rest.isEmpty()) {
    // Taken anew for each page, because the box of the first page is smaller than the later ones.
    const RECT r = GetNoteTextRect(dc, first);
    const int n = int(rest.size());
    int lo = 0;
    if (Fits(h, rest, n, r)) {
      lo = n;
    } else {
      int hi = n;
      // Binary search for the longest start that fits: lo fits, or is 0, and hi doesn't fit. With
      // 10 characters of which 6 fit, the pair goes 0/10, 5/10, 5/7, 6/7 and stops at 6.
      while (hi != lo && hi != lo + 1) {
        const int mid = (lo + hi) / 2;
        if (Fits(h, rest, mid, r))
          lo = mid;
        else
          hi = mid;
      }
    }
    // Not one character fits: the page takes one whole character all the same, or the text
    // would never end.
    if (lo == 0 && n > 0) lo = rest.at(0).isHighSurrogate() && n > 1 ? 2 : 1;
    AddPage(std::make_unique<CPrintPageInfo>(canvas, bounds, noteId, first, rest.left(lo)));
    rest = rest.mid(lo);
    first = false;
  }
  // 3.
  SetBkColor(h, oldBack);
  SetTextColor(h, oldText);
  // The font must be out of the DC before it is deleted.
  SelectObject(h, oldFont);
  DeleteObject(font);
}

// Fits the chart into the upper half, less a quarter inch at the bottom and a margin all round,
// and takes the tighter axis. A content area of 4800 by 6000 at 600 dpi leaves 4350 by 2400: a 400
// by 300 chart is bound by its height and gets 800 percent, an 800 by 300 one by its width and
// gets 543.
int CPrintStrategyChartsAndNotes::GetChartScale(CDC* dc, const CPrintPageInfo* page) {
  RECT a = GetContentRect(dc, true);
  a.bottom = a.top + Height(a) / 2 - GetDeviceCaps(Attrib(dc), LOGPIXELSX) / 4;
  const int m = GetNoteMargin(dc);
  a = RECT{a.left + m, a.top + m, a.right - m, a.bottom - m};
  const RECT b = page ? page->GetRect() : RECT{};
  // Empty bounds have no shape to fit: the chart stays at its size (and is not drawn).
  if (Height(b) <= 0 || Width(b) <= 0 || Width(a) == 0) return GetChartBaseScale();
  if (double(Height(a)) / Width(a) < double(Height(b)) / Width(b)) return int(Height(a) * 100 / Height(b));
  return int(Width(a) * 100 / Width(b));
}

// Scales the position along with the size, since the canvas is zoomed from its own origin: edges
// at 100 and 500 become 800 and 4000 at 800 percent.
RECT CPrintStrategyChartsAndNotes::GetScaledChartRect(CDC* dc, const CPrintPageInfo* page) {
  const RECT b = page ? page->GetRect() : RECT{};
  const int s = GetChartScale(dc, page), base = GetChartBaseScale();
  return RECT{b.left * s / base, b.top * s / base, b.right * s / base, b.bottom * s / base};
}

int16_t CPrintStrategyChartsAndNotes::DrawCanvasPass(CPWCanvas* canvas, HDC out, HDC, const RECT& r, bool zoomed) {
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  WindowRecord* record = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  if (!record || r.right <= r.left || r.bottom <= r.top) return 0;
  // The zoom the pass was given maps canvas pixels to the page; the canvas itself draws at 100 %
  // under that mapping, from the viewport origin the caller set.
  const double z = record->zoomDenominator ? double(record->zoomNumerator) / record->zoomDenominator : 1.0;
  if (z <= 0) return 0;
  POINT origin{};
  GetViewportOrgEx(out, &origin);
  // Both forms of the rect end up in canvas pixels: zoomed edges 800 and 4000 at a zoom of 8 give
  // 100 and 500.
  const int32_t left = zoomed ? int32_t(r.left / z) : r.left, top = zoomed ? int32_t(r.top / z) : r.top;
  const int32_t right = zoomed ? int32_t(r.right / z) : r.right, bottom = zoomed ? int32_t(r.bottom / z) : r.bottom;
  // The device position of the rect's top-left corner, which both mappings below use as their
  // anchor.
  const double dx = origin.x + (zoomed ? r.left : r.left * z), dy = origin.y + (zoomed ? r.top : r.top * z);
  const uint32_t heldDC = record->currentDC;
  const int32_t zoom = GetCanvasZoom(record);
  const LPoint scroll = record->scrollOrigin;
  // The canvas draws through its window record, so the page DC, a zero scroll position and 100
  // percent zoom are lent to the record for the draw and taken back at the end.
  record->currentDC = out;
  record->scrollOrigin = LPoint{0, 0};
  SetCanvasZoom(record, 100, 100);
  const int saved = SaveDC(out);
  const bool pushed = gCurrentGraphics != nullptr;
  auto* graphics = pwgdiplus::Graphics::FromHDC(out);
  PushCurrentGraphics(graphics);
  const pwgdiplus::GraphicsState state = graphics->Save();
  // The three transforms together map a canvas x to dx + z * (x - left), the same mapping the GDI
  // calls below set up, so GDI+ and GDI output line up.
  graphics->TranslateTransform(float(dx), float(dy));
  graphics->ScaleTransform(float(z), float(z));
  graphics->TranslateTransform(float(-left), float(-top));
  graphics->SetClip(pwgdiplus::RectF(float(left), float(top), float(right - left), float(bottom - top)));
  SetViewportOrgEx(out, 0, 0, nullptr);
  SetMapMode(out, MM_ANISOTROPIC);
  // Extents of 1000 keep three decimals of the zoom: 5.43 becomes 5430 to 1000. The map mode has
  // to be set first, as GDI ignores extents in its fixed modes.
  SetWindowExtEx(out, 1000, 1000, nullptr);
  SetViewportExtEx(out, int(z * 1000), int(z * 1000), nullptr);
  SetWindowOrgEx(out, left, top, nullptr);
  SetViewportOrgEx(out, int(dx), int(dy), nullptr);
  // A clip region is in device units, so the zoom is applied by hand. SelectClipRgn takes a copy,
  // and the region can be deleted at once.
  const HRGN clip = CreateRectRgn(int(dx), int(dy), int(dx + (right - left) * z), int(dy + (bottom - top) * z));
  SelectClipRgn(out, clip);
  DeleteObject(clip);
  // The canvas takes 16-bit coordinates: 40000 becomes 32767 instead of wrapping to a negative
  // number.
  const auto c = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); };
  const Rect area{c(top), c(left), c(bottom), c(right)};
  CDC onPage;
  onPage.m_hDC = out;
  const int16_t status = int16_t(canvas->DrawToDC(&onPage, &area));
  graphics->Restore(state);
  // Pending GDI+ output has to reach the DC before RestoreDC changes its state.
  graphics->Flush();
  delete graphics;
  // PopCurrentGraphics is called only if a graphics object was current before the push; otherwise
  // the global simply goes back to null.
  gCurrentGraphics = nullptr;
  if (pushed) PopCurrentGraphics();
  RestoreDC(out, saved);
  // Looked up again, so nothing is written through the pointer taken before the draw.
  if (WindowRecord* again = WindowRecordOf(GetPortWindowRecord(port))) {
    RestoreCanvasZoom(again, zoom);
    again->scrollOrigin = scroll;
    again->currentDC = heldDC;
  }
  return status;
}

void CPrintStrategyChartsAndNotes::DrawNoteCanvas(CDC* dc, CPrintInfo* info) {
  CPrintPageInfo* page = info ? GetPage(int(info->m_nCurPage) - 1) : nullptr;
  if (!GetCanvasWindowRecord(page)) return;
  const RECT area = GetContentRect(dc, true);
  const double rx = GetPrinterRatioX(dc), ry = GetPrinterRatioY(dc);
  WindowRecord* record = GetCanvasWindowRecord(page);
  const int32_t zoom = GetCanvasZoom(record);
  // The zoom is the horizontal ratio in percent: 6.25 printer pixels to a canvas pixel gives 625
  // to 100.
  SetCanvasZoom(record, int16_t(int(rx * 100)), 100);
  // Each axis by its own ratio.
  const RECT rect{0, 0, LONG(Width(area) / rx), LONG(Height(area) / ry)};
  POINT oldOrigin{};
  // DrawCanvasPass reads its position from the viewport origin, so this must come before the pass.
  SetViewportOrgEx(Out(dc), area.left, area.top, &oldOrigin);
  SetCanvasPrinting(true);
  SelectNoteChart(int16_t(page->GetObjectId()), false);
  DrawCanvasPass(page->GetCanvas(), Out(dc), Attrib(dc), rect, false);
  SetCanvasPrinting(false);
  SetViewportOrgEx(Out(dc), oldOrigin.x, oldOrigin.y, nullptr);
  if (WindowRecord* again = GetCanvasWindowRecord(page)) RestoreCanvasZoom(again, zoom);
}

void CPrintStrategyChartsAndNotes::DrawNoteChart(CDC* dc, CPrintInfo* info) {
  CPrintPageInfo* page = info ? GetPage(int(info->m_nCurPage) - 1) : nullptr;
  // 1.
  if (!GetCanvasWindowRecord(page)) return;
  const RECT area = GetContentRect(dc, true);
  const int s = GetChartScale(dc, page);
  const RECT q = GetScaledChartRect(dc, page);
  WindowRecord* record = GetCanvasWindowRecord(page);
  const int32_t zoom = GetCanvasZoom(record);
  SetCanvasZoom(record, int16_t(s), 100);
  // 2.
  POINT oldOrigin{};
  // Cancels the chart's own offset and centres it across the page and on the middle of the upper
  // half. With an area 4800 wide from 0 and a chart from 800 to 4000, the origin is 2400 - 800 -
  // 1600 = 0.
  SetViewportOrgEx(Out(dc), area.left + Width(area) / 2 - q.left - Width(q) / 2,
                   area.top + Height(area) / 4 - q.top - Height(q) / 2, &oldOrigin);
  // 3.
  const int16_t noteId = int16_t(page->GetObjectId());
  SelectNoteChart(noteId, true);
  SetCanvasPrinting(true);
  // 4.
  if (q.left < q.right && q.top < q.bottom) {
    SetMapMode(Out(dc), MM_ANISOTROPIC);
    SetWindowExtEx(Out(dc), Width(q), Height(q), nullptr);
    SetViewportExtEx(Out(dc), Width(q), Height(q), nullptr);
    DrawCanvasPass(page->GetCanvas(), Out(dc), Attrib(dc), q, true);
  }
  // 5.
  SelectNoteChart(noteId, false);
  SetCanvasPrinting(false);
  if (WindowRecord* again = GetCanvasWindowRecord(page)) RestoreCanvasZoom(again, zoom);
  SetViewportOrgEx(Out(dc), oldOrigin.x, oldOrigin.y, nullptr);
}

void CPrintStrategyChartsAndNotes::DrawNoteText(CDC* dc, CPrintInfo* info) {
  CPrintPageInfo* page = info ? GetPage(int(info->m_nCurPage) - 1) : nullptr;
  if (!page) return;
  const HDC h = Out(dc);
  // The same box AddNotePages measured for this page, which is why the page keeps its first-page
  // flag.
  RECT r = GetNoteTextRect(dc, page->IsFirstPage());
  const int m = GetNoteMargin(dc);
  const HGDIOBJ oldPen = SelectObject(h, GetStockObject(BLACK_PEN));
  const HGDIOBJ oldBrush = SelectObject(h, GetStockObject(WHITE_BRUSH));
  // The white fill would cover the text, so the frame goes first.
  Rectangle(h, r.left - m, r.top - m, r.right + m, r.bottom + m);
  SelectObject(h, oldBrush);
  SelectObject(h, oldPen);
  const HFONT font = CreateHeaderFooterFont(dc);
  const HGDIOBJ oldFont = SelectObject(h, font);
  const COLORREF oldText = SetTextColor(h, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(h, RGB(255, 255, 255));
  const QString text = page->GetText();
  DrawTextW(h, reinterpret_cast<const WCHAR*>(text.utf16()), int(text.size()), &r, kDrawFlags);
  SetBkColor(h, oldBack);
  SetTextColor(h, oldText);
  SelectObject(h, oldFont);
  DeleteObject(font);
}

// Reaches the document through the view's current canvas window and stops at the first chart with
// that note id. Without a current canvas or a matching chart, no selection changes.
void CPrintStrategyChartsAndNotes::SelectNoteChart(int16_t noteId, bool select) {
  CPWView* view = GetView();
  CDrawingWnd* current = view ? view->GetCurrentCanvasWnd() : nullptr;
  CPWCanvas* currentCanvas = current ? current->GetCanvas() : nullptr;
  GrafPtr currentPort = currentCanvas ? currentCanvas->GetPort() : nullptr;
  const WindowRecord* w = currentPort ? WindowRecordOf(GetPortWindowRecord(currentPort)) : nullptr;
  Handle doc = w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
  if (!doc || !*doc || pwml_GetHandleSize(doc) < Size(sizeof(DocRecord))) return;
  for (const PageEntry& e : PageEntries(doc)) {
    if (e.pageFlags & kSkipPageFlags) continue;
    const int index = view->FindCanvasIndex(e.pageId);
    Handle list = pwbytes::FromSlot<char*>(e.objectList);
    if (index < 0 || !list) continue;
    for (const NotedChart& c : NotedCharts(pwbytes::FromSlot<GrafPort>(e.port), list)) {
      if (c.noteId != noteId) continue;
      CDrawingWnd* wnd = view->GetCanvasWndAt(index);
      GrafPtr port = wnd && wnd->GetCanvas() ? wnd->GetCanvas()->GetPort() : nullptr;
      // Clearing the whole list first leaves the chart as the only selected object there, or none
      // selected when select is false.
      DeselectAllObjects(port, list);
      if (ObjectRecord* o = ObjectRecordAt(list, c.index))
        o->flags = select ? (o->flags | kObjSelected) : (o->flags & ~kObjSelected);
      return;
    }
  }
}

// Page numbers start at 1 and the page list at 0. A number past the end, or one without a page,
// draws nothing.
int16_t CPrintStrategyChartsAndNotes::PrintPage(CDC* dc, CPrintInfo* info) {
  // 1.
  if (!info || int(info->m_nCurPage) > GetPageCount()) return 0;
  CPrintPageInfo* page = GetPage(int(info->m_nCurPage) - 1);
  if (!page) return 0;
  CPWCanvas* previous = GetCurrentCanvas();
  if (page->GetCanvas()) page->GetCanvas()->MakeCurrent(0);
  // 2.
  if (page->IsFirstPage()) {
    DrawNoteCanvas(dc, info);
    // DrawNoteChart changes the map mode and extents without resetting them; this pair keeps them
    // from reaching the note text.
    const int saved = SaveDC(Out(dc));
    DrawNoteChart(dc, info);
    RestoreDC(Out(dc), saved);
  }
  // 3.
  DrawNoteText(dc, info);
  // 4.
  if (previous && previous != page->GetCanvas()) previous->MakeCurrent(0);
  return 0;
}

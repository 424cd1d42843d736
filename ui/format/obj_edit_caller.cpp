/*
 * Works out which format pages suit the selected objects, runs the object format sheet on them and
 * takes back what it applied when it is cancelled. EditObjectFormat gathers attributes, text style
 * and page mask from the selection, settles the arrow page with the canvas, adds the start page
 * and opens the sheet modally. The mask holds the pages offered in its low 16 bits and the one to
 * open first in the high 16.
 */
#include "ui/format/obj_edit_caller.h"

#include <cstring>

#include "document/pw_doc.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/messages/window.h"
#include "platform/win32/dialogs.h"
#include "ui/format/obj_edit_sheet.h"
#include "document/chart_windows.h"

namespace {

constexpr uint16_t kKindTextBox = 34;
constexpr uint16_t kKindBulletText = 49;
constexpr UINT kObjectFormatCaption = 943;

bool IsTextKind(uint16_t kind) { return kind == kKindTextBox || kind == kKindBulletText || (kind >= 100 && kind <= 102); }

}  // namespace

// The result is the union over the selected objects, so a page appears as soon as one of them can
// use it.
int GetFormatPages(Handle list) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return 0;
  const ObjectRecord* r = ObjectRecordsOf(list);
  int pages = 0, selected = 0;
  uint16_t onlyKind = 0;
  // The records are chained by index through next. Counting steps ends the walk after capacity
  // records even if the chain loops.
  for (int16_t i = h->head, steps = 0; i >= 0 && i < h->capacity && steps < h->capacity; i = r[i].next, ++steps) {
    if (!(r[i].flags & kObjSelected)) continue;
    ++selected;
    onlyKind = r[i].kind;
    pages |= kObjEditColors | kObjEditLines | kObjEditShadows;
    const bool carriesText = (r[i].flags & (kObjHasText | kObjChartKindFromChart)) != 0;
    if (carriesText || IsTextKind(r[i].kind)) pages |= kObjEditFonts;
    // A text box that carries text gets the font page but no data page; another kind with text
    // gets both.
    if (carriesText && !IsTextKind(r[i].kind)) pages |= kObjEditData;
    if (IsTextKind(r[i].kind)) pages |= kObjEditSpacing;
    if (r[i].kind == kKindArrow) pages |= kObjEditArrows;
  }
  // One selected line alone loses the colour page; two lines keep it.
  if (selected == 1 && onlyKind == kKindLine) pages &= ~kObjEditColors;
  return pages;
}

int GetSelectionAttributes(CPWCanvas* canvas, ObjectAttributes* attributes, TextStyle* style, int* pages) {
  if (!canvas || !canvas->GetPort() || !attributes || !style) return 0;
  GrafPtr port = canvas->GetPort();
  Handle list = GetPortObjectList(port);
  Handle selection = GetPortSelectionRecord(port);
  if (!list || !selection || !*selection) return 0;
  // The summary the selection keeps: within a chart whose element is chosen (a series, an axis),
  // that element's attributes, not the chart object's.
  const auto* s = reinterpret_cast<const SelectionRecord*>(*selection);
  // Set only when both a chart and an element within it are chosen.
  const int16_t currentChart = s->chartId != -1 && s->elementIndex != -1 ? 1 : 0;
  *attributes = s->currentAttributes;
  *style = s->currentTextStyle;
  int16_t first = -1, cannotRotate = 0;
  GatherSelectionAttributes(port, list, 1, attributes, style, &first, currentChart, &cannotRotate);
  if (pages) *pages = GetFormatPages(list);
  return 1;
}

// A requested page outside the mask, or unknown to the table, gives 0 and so no start page. Page
// 204 with arrows allowed gives kObjEditArrows << 16.
int InitialPageBits(int requestedPage, int pageMask) {
  const struct {
    int page, bit;
  } pages[] = {{105, kObjEditColors}, {205, kObjEditLines},   {204, kObjEditArrows}, {207, kObjEditShadows},
               {206, kObjEditFonts},  {4171, kObjEditSpacing}, {4169, 0x40}};
  for (const auto& p : pages)
    if (p.page == requestedPage && (pageMask & p.bit)) return p.bit << 16;
  return 0;
}

bool CanEditObjectFormat(PWDrawingWindow* window) {
  CPWCanvas* canvas = window ? window->GetCanvas() : nullptr;
  if (!canvas || !canvas->GetPort()) return false;
  return CountObjects(GetPortObjectList(canvas->GetPort()), true) > 0;
}

BOOL EditObjectFormat(PWChartViewWindow* view, PWDrawingWindow* window, int requestedPage, int hideMask) {
  CPWCanvas* canvas = window ? window->GetCanvas() : nullptr;
  if (!canvas) return FALSE;
  ObjectAttributes attributes{};
  TextStyle style{};
  int pages = 0;
  GetSelectionAttributes(canvas, &attributes, &style, &pages);
  if ((pages & kObjEditArrows) && !(hideMask & kObjEditArrows)) {
    int32_t arrowFlags = 0;
    // On success the arrowhead flags travel to the sheet inside hideMask; on failure the arrow
    // page is hidden instead.
    if (canvas->GetSelectionArrowheads(GetPortObjectList(canvas->GetPort()), &arrowFlags, 1)) hideMask |= arrowFlags;
    else hideMask |= kObjEditArrows;
  }
  pages |= InitialPageBits(requestedPage, pages);
  // The sheet gets the addresses of these locals, which stay alive because DoModal returns before
  // they go.
  CObjEditSheet sheet(&attributes, &style, kObjectFormatCaption, view, pages, hideMask);
  sheet.SetCanvas(canvas);
  const intptr_t result = sheet.DoModal();
  if (result == IDCANCEL && view) {
    if (CPWDoc* doc = window->GetDocument()) {
      // One step at a time, none kept for redo: what the sheet did cannot be redone.
      // The pages are not drawn between the steps, only once they are all taken back.
      const bool painting = SetCanvasPaintSwitch(false);
      // One undo per apply: a sheet applied twice and then cancelled takes back two steps.
      for (int i = 0; i < sheet.GetApplyCount(); ++i) doc->Undo(FALSE);
      SetCanvasPaintSwitch(painting);
      if (canvas->GetPort()) HiliteSelectedObjects(canvas->GetPort(), GetPortObjectList(canvas->GetPort()));
      pwmessages::InvalidateRect(window->m_hWnd, nullptr, true);
      pwmessages::UpdateWindow(window->m_hWnd);
    }
  }
  // TRUE for OK alone; a cancelled sheet gives FALSE even if it had applied changes.
  return result == IDOK;
}

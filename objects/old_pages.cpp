/*
 * Brings the objects of version-4 pages into the current engine: old texts go to an installed
 * converter, and a page's objects are carried from one page rectangle to another. The relocation
 * gathers the list's indices first, then stretches a background page's backdrop edge by edge and
 * shifts other objects by the offset of their centres. The converter pointer is shared by the
 * whole process.
 */
#include "objects/old_pages.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "objects/object_list.h"
#include "objects/object_moves.h"

namespace {

ConvertOldTextObjectsProc gConvertOldText = nullptr;

bool NearEveryEdge(const LRect& g, const LRect& page) {
  return std::abs(g.top - page.top) <= kPageEdgeSlack && std::abs(g.left - page.left) <= kPageEdgeSlack &&
         std::abs(g.bottom - page.bottom) <= kPageEdgeSlack && std::abs(g.right - page.right) <= kPageEdgeSlack;
}

void Stretch(LRect* r, const LRect& from, const LRect& to) {
  r->top += to.top - from.top;
  r->left += to.left - from.left;
  r->bottom += to.bottom - from.bottom;
  r->right += to.right - from.right;
}

// Where a coordinate at the same fraction of the new span lies.
int32_t Relative(int64_t c, int32_t from0, int32_t from1, int32_t to0, int32_t to1) {
  const int64_t span = int64_t(from1) - from0;
  // A page without extent has no fraction to keep and would divide by zero, so the coordinate
  // keeps its distance from the first edge.
  if (span == 0) return int32_t(c - from0 + to0);
  // A centre at 300 on a page from 0 to 1200 lands at 150 when the page becomes 0 to 600.
  return int32_t(std::llround(double(to0) + double(c - from0) * double(int64_t(to1) - to0) / double(span)));
}

}  // namespace

ConvertOldTextObjectsProc SetConvertOldTextObjectsProc(ConvertOldTextObjectsProc proc) {
  ConvertOldTextObjectsProc old = gConvertOldText;
  gConvertOldText = proc;
  return old;
}

int16_t ConvertOldTextObjects(GrafPtr port, Handle list) { return gConvertOldText ? gConvertOldText(port, list) : 0; }

void RelocateObjectsForPageSize(GrafPtr port, Handle list, bool backgroundPage, const LRect& oldPage,
                                const LRect& newPage) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return;
  // Indices first: moving a group moves its members and may allocate.
  std::vector<int16_t> indices;
  // The step count ends the walk even when damaged links run in a circle.
  for (int16_t i = h->head, steps = 0; i >= 0 && steps < h->capacity; ++steps) {
    indices.push_back(i);
    i = ObjectRecordAt(list, i)->next;
  }
  for (int16_t i : indices) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) continue;
    if (backgroundPage && r->kind == kKindRect && NearEveryEdge(r->geometry, oldPage)) {
      Stretch(&r->geometry, oldPage, newPage);
      Stretch(&r->bounds, oldPage, newPage);
      continue;
    }
    const int64_t cv = (int64_t(r->bounds.top) + r->bounds.bottom) / 2;
    const int64_t ch = (int64_t(r->bounds.left) + r->bounds.right) / 2;
    const int32_t dv = Relative(cv, oldPage.top, oldPage.bottom, newPage.top, newPage.bottom) - int32_t(cv);
    const int32_t dh = Relative(ch, oldPage.left, oldPage.right, newPage.left, newPage.right) - int32_t(ch);
    if (dv || dh) MoveObjectBy(port, list, i, dh, dv);
  }
}

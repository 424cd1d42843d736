// Paths: between BeginPath and EndPath the shape and line calls of a context add figures instead
// of drawing; a finished path can be filled, stroked, made a region or a clip.
#include "platform/gdi/gdi_internal.h"

using pwregistry::Kind;
using namespace pwgdi;

namespace {
// Null also covers a path that is still being gathered or already used up, so the calls below
// return before they record or draw.
DC* ReadyPath(HDC h) {
  DC* dc = DCOf(h);
  return dc && dc->pathReady && !dc->pathOpen ? dc : nullptr;
}
void Discard(DC* dc) {
  dc->path.clear();
  dc->pathReady = false;
  dc->pathOpen = false;
  dc->figureOpen = false;
}
}  // namespace

BOOL BeginPath(HDC h) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::BeginPath, {});
  // Figures of an earlier path, finished or not, are dropped here, so that a new path starts
  // empty.
  Discard(dc);
  dc->pathOpen = true;
  return TRUE;
}

BOOL EndPath(HDC h) {
  DC* dc = DCOf(h);
  if (!dc || !dc->pathOpen) return FALSE;
  Record(dc, GdiCall::EndPath, {});
  dc->pathOpen = false;
  dc->pathReady = true;
  dc->figureOpen = false;
  return TRUE;
}

BOOL AbortPath(HDC h) {
  DC* dc = DCOf(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::AbortPath, {});
  Discard(dc);
  return TRUE;
}

BOOL CloseFigure(HDC h) {
  DC* dc = DCOf(h);
  if (!dc || !dc->pathOpen || dc->path.empty()) return FALSE;
  Record(dc, GdiCall::CloseFigure, {});
  // Only the last figure is closed; earlier figures keep their own flag.
  dc->path.back().closed = true;
  dc->figureOpen = false;
  return TRUE;
}

HRGN PathToRegion(HDC h) {
  DC* dc = ReadyPath(h);
  if (!dc) return 0;
  if (dc->path.empty()) {
    Discard(dc);
    return 0;
  }
  // The region has to be built before Discard, which empties the figures it is made from.
  QRegion r = FiguresRegion(dc->path, dc->st.polyFillMode == WINDING);
  Discard(dc);
  // The region holds device pixels.
  return CreateRegionFrom(r);
}

BOOL FillPath(HDC h) {
  DC* dc = ReadyPath(h);
  if (!dc) return FALSE;
  // Recorded while the figures still exist: the printer's recorder paints from dc->path during
  // this call, so Discard must stay last.
  Record(dc, GdiCall::FillPath, {});
  FillFigures(dc, dc->path, nullptr);
  Discard(dc);
  return TRUE;
}

BOOL StrokePath(HDC h) {
  DC* dc = ReadyPath(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::StrokePath, {});
  StrokeFigures(dc, dc->path);
  Discard(dc);
  return TRUE;
}

BOOL StrokeAndFillPath(HDC h) {
  DC* dc = ReadyPath(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::StrokeAndFillPath, {});
  // Closing a copy gives fill and outline the same shape: an open figure of three points is
  // stroked with three edges instead of two.
  std::vector<PathFigure> closed = dc->path;
  for (auto& f : closed) f.closed = true;
  FillFigures(dc, closed, nullptr);
  StrokeFigures(dc, closed);
  Discard(dc);
  return TRUE;
}

BOOL SelectClipPath(HDC h, int mode) {
  DC* dc = ReadyPath(h);
  if (!dc) return FALSE;
  Record(dc, GdiCall::SelectClipPath, {mode});
  // The region is a temporary of this call; selecting it into the clip takes a copy, so it is
  // deleted right after.
  HRGN r = CreateRegionFrom(FiguresRegion(dc->path, dc->st.polyFillMode == WINDING));
  Discard(dc);
  int result = ExtSelectClipRgn(h, r, mode);
  DeleteObject(r);
  return result != ERROR;
}

/*
 * Paints drawing-object geometry, either as a GDI outline that a second drawing erases or as
 * antialiased GDI+ fills and strokes. Brushes, pens and colours come from the New... functions and
 * are held in a unique_ptr for one call; a null one skips its part of the drawing. The functions
 * share no state, but their coordinates differ: rotation needs path and bounds in the same space,
 * while the fill and stroke of an object take a path that starts from the bounds' corner.
 */
#include "draw/gdiplus_paths.h"

#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace pwdraw {

using namespace pwgdiplus;

int RotatePathForObject(const RectF& b, uint16_t rotationCode, GraphicsPath* path) {
  if (rotationCode <= 100 || !path) return 1;
  const float angle = float(rotationCode - 100);
  if (angle == 0) return 1;
  Matrix m;
  // Each Matrix call goes in front of the earlier ones, so a point meets them from last to first:
  // centre to the origin, turn, and back. With bounds (10, 20, 100, 40) and code 190 the centre is
  // (60, 40), and the point (110, 40) lands on (60, 90).
  m.Translate(b.X, b.Y);
  m.Translate(b.Width / 2, b.Height / 2);
  m.Rotate(angle);
  m.Translate(-b.Width / 2, -b.Height / 2);
  m.Translate(-b.X, -b.Y);
  path->Transform(&m);
  return 1;
}

void DrawPathXor(HDC dc, const GraphicsPath* path, HPEN pen, int closeFlag) {
  if (!path) return;
  const int oldRop = SetROP2(dc, R2_NOTXORPEN);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const int n = path->GetPointCount();
  std::vector<POINT> pts(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const PointF& p = path->Points()[size_t(i)];
    pts[size_t(i)] = POINT{int(p.X + 0.5f), int(p.Y + 0.5f)};
  }
  const std::vector<BYTE>& types = path->Types();
  // Set while the current figure still lacks its closing edge. In this mode an edge drawn twice
  // vanishes, so a figure closed by type 0x81 clears the flag and the next start adds no second
  // closing line.
  bool open = false;
  POINT start{};
  for (int i = 0; i < n; ++i) {
    // Drops the dash (0x10) and marker (0x20) bits but keeps the close bit, so 0xA1 is handled as
    // 0x81.
    int type = types[size_t(i)] & 0xCF;
    if (closeFlag == 0 && type == 0x81) type = 1;
    const POINT& p = pts[size_t(i)];
    switch (type) {
      case 0:
        if (open && i > 0) LineTo(dc, start.x, start.y);
        MoveToEx(dc, p.x, p.y, nullptr);
        start = p;
        open = true;
        break;
      case 1: LineTo(dc, p.x, p.y); break;
      case 3:
      case 0x83:
        // A curve takes three entries: the 2 added below plus the loop's own step. The test keeps
        // the read inside pts.
        if (i + 2 < n) PolyBezierTo(dc, &pts[size_t(i)], 3);
        i += 2;
        if (type == 0x83) {
          LineTo(dc, start.x, start.y);
          open = false;
        }
        break;
      case 0x81:
        LineTo(dc, p.x, p.y);
        LineTo(dc, start.x, start.y);
        open = false;
        break;
      default: break;
    }
  }
  SetROP2(dc, oldRop);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void FillRectWithPatternGdip(Graphics* g, const GdipColorContext& ctx, int pattern,
                             const Rect& r, int foreIndex, int backIndex, uint8_t alpha) {
  if (!g || !ctx.table || pattern < 2 || pattern > 63) return;
  std::unique_ptr<Color> fore(NewGdipColorFromTable(ctx, foreIndex, alpha));
  std::unique_ptr<Color> back(NewGdipColorFromTable(ctx, backIndex, alpha));
  std::unique_ptr<Brush> brush;
  if (pattern == 2) {
    if (back) brush.reset(new SolidBrush(*back));
  } else if (pattern == 3) {
    if (fore) brush.reset(new SolidBrush(*fore));
  } else {
    HatchStyle style;
    bool swap = false;
    // Patterns 4 to 63 become entries 0 to 59. A hatch needs both colours, where the solid
    // patterns need just their own.
    if (fore && back && GetHatchEntry(pattern - 4, &style, &swap))
      brush.reset(swap ? new HatchBrush(style, *back, *fore) : new HatchBrush(style, *fore, *back));
  }
  if (!brush || g->GetLastStatus() != Ok) return;
  const GraphicsState state = g->Save();
  g->SetSmoothingMode(SmoothingModeAntiAlias);
  g->SetCompositingQuality(CompositingQualityHighQuality);
  g->FillRectangle(brush.get(), float(r.left), float(r.top), float(r.right - r.left),
                   float(r.bottom - r.top));
  g->Restore(state);
}

void DrawObjectPathGdip(Graphics* g, const GdipColorContext& ctx, const ObjectPathValues& o,
                        const GraphicsPath* path, const std::function<void()>& pictureFill) {
  if (!g || !path) return;
  Matrix kept;
  g->GetTransform(&kept);
  g->SetSmoothingMode(SmoothingModeAntiAlias);
  g->SetCompositingQuality(CompositingQualityHighQuality);
  g->TranslateTransform(o.bounds.X, o.bounds.Y);
  const RectF local(0, 0, o.bounds.Width, o.bounds.Height);
  const GdipAttributeValues& a = o.attributes;
  auto stroke = [&] {
    std::unique_ptr<Pen> pen(NewLineGdipPen(ctx, a, o.kind, o.zoom, false, o.dashTable, o.dashTableSize));
    if (pen) g->DrawPath(pen.get(), path);
  };
  bool stroked = false;
  if (o.fillKind == kFillPattern || o.fillKind == kFillPattern2) {
    std::unique_ptr<Brush> brush(NewFillGdipBrush(ctx, a, false));
    if (brush) g->FillPath(brush.get(), path);
    stroke();
    stroked = true;
    if (o.isText) {
      g->Flush();
      g->SetTransform(&kept);
      return;
    }
  } else if (o.fillKind == kFillPicture) {
    const GraphicsState s = g->Save();
    // The clip is set while the origin is at the bounds' corner, because the path is relative to
    // it. Moving the origin back afterwards leaves the clip in place and gives the callback the
    // caller's coordinates.
    g->SetClip(path, CombineModeIntersect);
    g->TranslateTransform(-o.bounds.X, -o.bounds.Y);
    if (pictureFill) pictureFill();
    g->Flush();
    g->Restore(s);
  } else if (o.fillKind == kFillGradient) {
    std::unique_ptr<Brush> brush(NewGradientGdipBrush(ctx, a, local, false));
    if (brush) g->FillPath(brush.get(), path);
  }
  // A patterned fill was stroked with it: a second stroke would darken a translucent outline.
  if (!stroked) stroke();
  g->Flush();
  g->SetTransform(&kept);
}

GraphicsPath* NewQuadPath(const PointF* points, int count) {
  if (!points || count < 1 || count > 4) return nullptr;
  auto* path = new GraphicsPath;
  std::vector<PointF> pts(points, points + count);
  // Three points give four entries, with the first one again at the end.
  pts.push_back(points[0]);
  path->AddLines(pts.data(), int(pts.size()));
  path->CloseFigure();
  return path;
}

}  // namespace pwdraw

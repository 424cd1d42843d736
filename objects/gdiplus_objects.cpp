/*
 * Translates object records, colour tables and ports into plain values and passes them to
 * overloads that build or draw with GDI+ objects. The colour, brush and pen makers that take an
 * object pair a DocColorContext with the values from GdipAttributesOf, and return nullptr without
 * an object. DrawObjectPathGdip gathers the most: attributes, fill kind, pixel bounds, zoom, dash
 * table and a callback for picture fills.
 */
#include "objects/gdiplus_objects.h"

#include <algorithm>
#include <memory>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/blend_record.h"
#include "objects/dashed_outline.h"
#include "draw/draw_overrides.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"
#include "platform/bytes.h"

namespace pwdraw {

using namespace pwgdiplus;

namespace {

// Offsets in the attribute block.
constexpr int kFillPatternAt = 0, kLinePatternAt = 1, kFillColorAt = 2, kLineColorAt = 3,
              kFillBackColorAt = 4, kLineBackColorAt = 5, kLineWidthAt = 6, kGradientKindAt = 8,
              kDashAt = 9, kGradientParameterAt = 10, kAlternatePatternAt = 11, kBlendFlagsAt = 12,
              kBlendStepsAt = 11, kBlendStepAt = 13, kTransparencyAt = 15, kAlternateBackColorAt = 25, kAlternateGradientAt = 26;
// The style mask 0x0F yields entries 1 to 15; style 0 has no pattern and takes no row.
constexpr int kDashTableEntries = 15;

GrafPtr CurrentPort() {
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  return port;
}

const WindowRecord* PortWindow(GrafPtr port) {
  Handle h = port ? GetPortWindowRecord(port) : nullptr;
  // A handle too small for the record counts as no window, so no field is read past its end.
  if (!h || !*h || pwml_GetHandleSize(h) < Size(sizeof(WindowRecord))) return nullptr;
  return WindowRecordOf(h);
}

bool IsTextObject(const ObjectRecord* o) {
  // An object of another kind also counts as text once its has-text flag is set.
  return (o->flags & kObjHasText) || o->kind == kKindText || o->kind == kKindBulletText;
}

// The dash table with entry n of the dash byte in its place, as the plain pen reads it.
struct DashTableCopy {
  // Two leading bytes and 15 rows of 7 make 107 bytes. Dash byte 0x23 selects entry 3, written at
  // offset 2 + 2 * 7 = 16; all other bytes stay zero.
  uint8_t bytes[2 + kDashTableEntries * 7] = {};
  explicit DashTableCopy(uint8_t dash) {
    const int n = dash & kLineStyleDashMask;
    if (n) GetDashPattern(dash, bytes + 2 + (n - 1) * 7);
  }
};

}  // namespace

GdipAttributeValues GdipAttributesOf(const ObjectRecord* object) {
  GdipAttributeValues v;
  // Without an object the caller gets the default values.
  if (!object) return v;
  const uint8_t* a = object->attributes;
  v.fillPattern = a[kFillPatternAt];
  v.linePattern = a[kLinePatternAt];
  v.fillColor = a[kFillColorAt];
  v.lineColor = a[kLineColorAt];
  v.fillBackColor = a[kFillBackColorAt];
  v.lineBackColor = a[kLineBackColorAt];
  // The width is a signed 16-bit little-endian number in bytes 6 and 7, read bytewise so that
  // alignment does not matter.
  v.lineWidth = pwbytes::GetI16LE(a + kLineWidthAt);
  v.gradientKind = a[kGradientKindAt];
  v.dash = a[kDashAt];
  v.gradientParameter = a[kGradientParameterAt];
  v.alternateFillPattern = a[kAlternatePatternAt];
  v.blendFill = a[kBlendFlagsAt] & 1;
  // Byte 11 serves two fields, the alternate pattern above and this step count; both are filled,
  // and the reader has to know which one applies.
  v.blendSteps = a[kBlendStepsAt];
  v.blendStep = a[kBlendStepAt];
  v.transparency = a[kTransparencyAt];
  v.alternateBackColor = a[kAlternateBackColorAt];
  v.alternateGradientKind = a[kAlternateGradientAt];
  return v;
}

// Copies the table's colours into entries_, so the context does not depend on the handle staying
// in place. A nil table gives no entries, yet the override and the blend record are still set.
DocColorContext::DocColorContext(CTabHandle table) {
  if (table && *table) {
    const Size size = pwml_GetHandleSize(reinterpret_cast<Handle>(table));
    const int32_t room = size >= 8 ? int32_t((size - 8) / 8) : 0;
    // ctSize is the last index, hence the + 1, and the count is limited to what the handle can
    // hold. A 40-byte handle has room for (40 - 8) / 8 = 4 entries, so a ctSize of 7 still gives
    // 4.
    const int32_t count = std::min<int32_t>(std::max<int32_t>((*table)->ctSize + 1, 0), room);
    entries_.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      const RGBColor& c = (*table)->ctTable[i].rgb;
      entries_.push_back(GdipRGB{c.red, c.green, c.blue});
    }
    if (count > 0) {
      // Points into entries_, so it is valid only as long as this object. The temporaries used
      // below last until the end of their full expression, which covers the call they are passed
      // to.
      ctx_.table = entries_.data();
      ctx_.count = count;
    }
  }
  ctx_.colorIndexOverride = gColorIndexOverride;
  ctx_.blend = &gBlendRecord;
}

float GetPortZoom(GrafPtr port) {
  const WindowRecord* w = PortWindow(port);
  // A missing window or a zero or negative term counts as unzoomed, which also rules out dividing
  // by zero; 3 over 2 gives 1.5.
  if (!w || w->zoomNumerator <= 0 || w->zoomDenominator <= 0) return 1.0f;
  return float(w->zoomNumerator) / float(w->zoomDenominator);
}

Color* NewGdipColorFromTable(CTabHandle table, int index, uint8_t alpha) {
  // One entry read where it lies: a marker at every point would copy the whole table each time.
  if (!table || !*table) return nullptr;
  const Size size = pwml_GetHandleSize(reinterpret_cast<Handle>(table));
  const int32_t room = size >= 8 ? int32_t((size - 8) / 8) : 0;
  const int32_t count = std::min<int32_t>(std::max<int32_t>((*table)->ctSize + 1, 0), room);
  // The index is checked against the real table here, because the context built below has a single
  // entry.
  if (index < 0 || index >= count) return nullptr;
  const RGBColor& c = (*table)->ctTable[index].rgb;
  const GdipRGB entry{c.red, c.green, c.blue};
  GdipColorContext one;
  // The chosen entry becomes entry 0 of a one-entry table on the stack; it has to last only
  // through the call below.
  one.table = &entry;
  one.count = 1;
  one.colorIndexOverride = gColorIndexOverride;
  one.blend = &gBlendRecord;
  return NewGdipColorFromTable(one, 0, alpha);
}

Color* NewFillGdipColor(CTabHandle table, const ObjectRecord* object, int alternate) {
  if (!object) return nullptr;
  return NewFillGdipColor(DocColorContext(table).Get(), GdipAttributesOf(object), alternate != 0);
}

Color* NewFillBackGdipColor(CTabHandle table, const ObjectRecord* object, int alternate) {
  if (!object) return nullptr;
  return NewFillBackGdipColor(DocColorContext(table).Get(), GdipAttributesOf(object), alternate != 0);
}

Color* NewLineGdipColor(CTabHandle table, const ObjectRecord* object, int alternate) {
  if (!object) return nullptr;
  return NewLineGdipColor(DocColorContext(table).Get(), GdipAttributesOf(object), alternate != 0);
}

Color* NewLineBackGdipColor(CTabHandle table, const ObjectRecord* object, int alternate) {
  if (!object) return nullptr;
  return NewLineBackGdipColor(DocColorContext(table).Get(), GdipAttributesOf(object), alternate != 0);
}

Color* NewBlendStepGdipColor(const BlendRecord* blend) {
  // Takes no table from the caller: the colours are those of the document behind the current port.
  return NewBlendStepGdipColor(DocColorContext(GetDocColorTableForPort(CurrentPort())).Get(), blend);
}

Brush* NewFillGdipBrush(CTabHandle table, const ObjectRecord* object, const RectF* bounds, int alternate) {
  (void)bounds;
  if (!object) return nullptr;
  return NewFillGdipBrush(DocColorContext(table).Get(), GdipAttributesOf(object), alternate != 0);
}

Brush* NewGradientGdipBrush(CTabHandle table, const ObjectRecord* object, const RectF* bounds, int alternate) {
  // Unlike the plain fill brush, a gradient needs the bounds, so without them no brush is made.
  if (!object || !bounds) return nullptr;
  return NewGradientGdipBrush(DocColorContext(table).Get(), GdipAttributesOf(object), *bounds, alternate != 0);
}

Pen* NewLineGdipPen(CTabHandle table, const ObjectRecord* object, float scale, int alternate) {
  if (!object) return nullptr;
  const GdipAttributeValues a = GdipAttributesOf(object);
  // A named local, so that the bytes passed to the pen maker stay valid throughout the call.
  const DashTableCopy dashes(a.dash);
  return NewLineGdipPen(DocColorContext(table).Get(), a, object->kind, scale, alternate != 0, dashes.bytes,
                        sizeof dashes.bytes);
}

int RotatePathForObject(const ObjectRecord* object, GraphicsPath* path) {
  // A rotation of 100 or less leaves the path untouched and returns 1, the same answer as for a
  // missing argument.
  if (!object || !path || object->rotation <= 100) return 1;
  RectF bounds;
  // The bounds are converted for the current port, so the path must be in that port's pixels too.
  LRectToRectF(CurrentPort(), &object->bounds, &bounds, Point{0, 0});
  return RotatePathForObject(bounds, object->rotation, path);
}

void FillRectWithPatternGdip(CTabHandle table, const void* unused, int16_t pattern, const Rect* rect,
                             int foreIndex, int backIndex, uint8_t alpha) {
  (void)unused;
  if (!rect) return;
  // The pickers draw in their own windows' ports: the canvas being edited gives the colours.
  if (!table) {
    const GrafPtr canvas = GetCurrentCanvasPort();
    table = GetDocColorTableForPort(canvas ? canvas : CurrentPort());
  }
  const DocColorContext colors(table);
  // Without a colour table nothing is painted.
  if (!colors.HasTable()) return;
  FillRectWithPatternGdip(gCurrentGraphics, colors.Get(), pattern, *rect, foreIndex, backIndex, alpha);
}

void DrawObjectPathGdip(Graphics* graphics, const ObjectRecord* object, const GraphicsPath* path, GrafPtr port) {
  if (!graphics || !object || !path) return;
  ObjectPathValues v;
  v.kind = object->kind;
  v.isText = IsTextObject(object);
  v.attributes = GdipAttributesOf(object);
  const FillSpec spec{v.attributes.fillPattern, 0, 0, v.attributes.gradientKind, 0, 0, 0};
  // The find-mode flag goes into the choice of fill kind, so the same attributes may be classified
  // differently for such an object.
  const int16_t fillKind = GetFillDrawKind(&spec, (object->flags & kObjFindMode) ? 1 : 0);
  // A pictograph comes with the pattern class bit of its fill; the picture fill wins.
  v.fillKind = (fillKind & kFillPicture) ? kFillPicture : uint8_t(fillKind);
  LRectToRectF(port, &object->bounds, &v.bounds, Point{0, 0});
  v.zoom = GetPortZoom(port);
  const DashTableCopy dashes(v.attributes.dash);
  // Only a pointer is stored, so dashes must outlive the draw call at the end.
  v.dashTable = dashes.bytes;
  v.dashTableSize = sizeof dashes.bytes;
  const DocColorContext colors(GetDocColorTableForPort(port));
  Rect box;
  LRectToRect(port, &object->bounds, &box, Point{0, 0});
  // The callback captures box, port and object by reference, so it may run only during this call
  // and must not be kept.
  DrawObjectPathGdip(graphics, colors.Get(), v, path, [&] { DrawPictoFill(port, object, &box); });
}

GraphicsPath* NewQuadPath(GrafPtr port, const LPoint points[4], int count) {
  // Checked before the loop, as pts has room for four points; one to three are accepted as well.
  if (!points || count < 1 || count > 4) return nullptr;
  PointF pts[4];
  for (int i = 0; i < count; ++i) {
    Point p;
    // Each point passes through whole port pixels before it becomes a float, so the path's corners
    // lie on integer coordinates.
    LPtToPt(port, points[i], &p, Point{0, 0});
    pts[i] = PointF(float(p.h), float(p.v));
  }
  return NewQuadPath(pts, count);
}

}  // namespace pwdraw

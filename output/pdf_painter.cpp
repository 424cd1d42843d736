/*
 * Turns drawing objects and GDI+ paths into page content through libharu, with screen pixels
 * scaled to points by 72 over the screen resolution. For a plain object, PdfSetGraphicsState sets
 * width, stroke colour, dash and fill and yields a paint code, which PdfGraphicsPaint uses to pick
 * the closing operator once it has replayed the path. PdfGradientFill covers the gradient modes:
 * it builds the screen's brush, turns it into coloured triangles and paints them as a mesh shading
 * clipped to the path. Colours are looked up in the colour table of the current document, with
 * channels from 0 to 10000. Status results are 0 on success, else a libharu code narrowed to 16
 * bits.
 */
#include "output/pdf_painter.h"

#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <hpdf_utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "draw/gdiplus_attributes.h"
#include "objects/gdiplus_objects.h"
#include "draw/patterns.h"
#include "core/screen_dpi.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/color_override.h"
#include "objects/dashed_outline.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/pdf_fonts.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/registry/registry.h"
#include "platform/uisink/uisink.h"

namespace pwoutput {

namespace {

// Bit of fillFlags that makes PdfSetFill take the blend colour, provided fillParam2 is not zero.
constexpr uint8_t kBlendStepFlag = 0x01;
// Matches the seven bytes PdfSetDash passes to GetDashPattern: one count and up to six lengths.
constexpr int kMaxDashCount = 6;

// Copies the raw attribute bytes out instead of casting the pointer, so alignment does not matter.
// The result is a snapshot: changing it does not change the object.
ObjectAttributes AttributesOf(const ObjectRecord* r) {
  ObjectAttributes a;
  std::memcpy(&a, r->attributes, sizeof a);
  return a;
}

int16_t StatusOf(HPDF_STATUS s) { return int16_t(s); }

// The document of the window that owns the current port comes first. The general current document
// is used only when there is no port, no window record or an empty handle.
Handle CurrentDoc() {
  if (GrafPtr port = GetCurrentCanvasPort())
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)))
      if (Handle doc = pwbytes::FromSlot<char*>(w->docRecord); doc && *doc) return doc;
  return GetCurrentDocRecord();
}

// The red, green and blue channels (0-10000) of a colour index; black outside the list.
void Channels(int16_t index, int32_t out[3]) {
  // Set before any check, so every early return below leaves black.
  out[0] = out[1] = out[2] = 0;
  const DocRecord* d = DocRecordOf(CurrentDoc());
  Handle table = d ? pwbytes::FromSlot<char*>(d->colorTable) : nullptr;
  if (!table || !*table || index < 0) return;
  const Size size = pwml_GetHandleSize(table);
  if (size < 2) return;
  const int32_t count = pwbytes::GetI16LE(*table);
  // The stored count alone is not relied on: the handle must also really hold the whole entry.
  // Index 0 needs the 2 count bytes plus one full entry.
  if (index >= count || size < 2 + (Size(index) + 1) * kDocColorEntrySize) return;
  const char* entry = *table + 2 + int32_t(index) * kDocColorEntrySize;
  for (int i = 0; i < 3; ++i) out[i] = pwbytes::GetI16LE(entry + 2 * i);
}

// The channels of a colour index; false past the end of the list.
bool ChannelsKnown(int16_t index, int32_t out[3]) {
  // Channels gives black for a missing entry, which looks the same as a real black. This result
  // tells them apart, and PdfGradientFill ends its palette loop on it.
  const DocRecord* d = DocRecordOf(CurrentDoc());
  Handle table = d ? pwbytes::FromSlot<char*>(d->colorTable) : nullptr;
  if (!table || !*table || pwml_GetHandleSize(table) < 2 || index >= pwbytes::GetI16LE(*table)) return false;
  Channels(index, out);
  return true;
}

HPDF_STATUS SetFill(HPDF_Page page, const float rgb[3]) { return HPDF_Page_SetRGBFill(page, rgb[0], rgb[1], rgb[2]); }

// The result is never 0, even when libharu recorded no error, so a caller that got a null object
// cannot report success by mistake.
HPDF_STATUS PageError(HPDF_Page page) {
  const HPDF_STATUS s = page && page->error ? HPDF_Error_GetCode(page->error) : HPDF_INVALID_PAGE;
  return s ? s : HPDF_INVALID_PAGE;
}

// The upper bound is exclusive: modes 1 to 49 count as gradients.
constexpr int kGradientFirst = 1, kGradientPast = 50;  // fill modes that are gradients

// The resource dictionary of the page's kind named (Shading, XObject, ExtGState), made when
// missing.
HPDF_Dict PageResources(HPDF_Page page, const char* kind) {
  HPDF_Dict resources = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(page, "Resources", HPDF_OCLASS_DICT));
  if (!resources) return nullptr;
  auto dict = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(resources, kind, HPDF_OCLASS_DICT));
  if (dict) return dict;
  dict = HPDF_Dict_New(page->mmgr);
  if (!dict || HPDF_Dict_Add(resources, kind, dict) != HPDF_OK) return nullptr;
  return dict;
}

// Mesh data in a PDF stream has its most significant byte first: 0x01020304 is stored as 01 02 03
// 04.
void PutU32BE(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(uint8_t(v >> shift));
}

// Drops the alpha channel on purpose. A mesh vertex has no opacity, so PdfGradientFill applies one
// alpha to the whole fill instead.
QColor BlendedOver(const pwgdiplus::Color& c) { return QColor(c.GetR(), c.GetG(), c.GetB()); }

// The scale takes pixels to points: at 96 dpi it is 0.75, so a pixel coordinate of 100 becomes 75.
void Vertex(std::vector<ShadeVertex>* out, QPointF p, const QColor& c, double scale) {
  out->push_back(ShadeVertex{float(p.x() * scale), float(p.y() * scale),
                             {float(c.redF()), float(c.greenF()), float(c.blueF())}});
}

// Linear per channel: t = 0 gives a and t = 1 gives b. Callers keep t within 0 to 1, so the
// channels stay in the range QColor accepts.
QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

}  // namespace

namespace {
// One state an opacity in a document: a page of see-through objects names each once.
HPDF_ExtGState AlphaState(HPDF_Doc doc, float alpha, bool stroke) {
  struct Kept {
    int key;
    HPDF_ExtGState state;
  };
  static std::vector<Kept> kept;
  static uint32_t keptFor = 0;
  // The kept states belong to one document. They must be dropped before the lookup, or a new
  // document would be handed objects of an earlier one.
  if (keptFor != PdfDocumentSerial()) kept.clear(), keptFor = PdfDocumentSerial();
  // Opacity in thousandths, with the lowest bit telling fill-only from fill and stroke: 0.5 gives
  // 1000 for fill only and 1001 for both. Opacities that round to the same thousandth share a
  // state.
  const int key = int(std::lround(alpha * 1000)) * 2 + (stroke ? 1 : 0);
  for (const Kept& k : kept)
    if (k.key == key) return k.state;
  HPDF_ExtGState state = HPDF_CreateExtGState(doc);
  if (!state) return nullptr;
  if (HPDF_ExtGState_SetAlphaFill(state, alpha) != HPDF_OK) return nullptr;
  if (stroke && HPDF_ExtGState_SetAlphaStroke(state, alpha) != HPDF_OK) return nullptr;
  kept.push_back(Kept{key, state});
  return state;
}

// The state is made in the document of the global context, so the page must belong to it. The
// opacity stays in the page's graphics state until it is changed or restored, so a caller that
// wants it for one object saves the state first.
int16_t SetAlpha(HPDF_Page page, float alpha, bool stroke) {
  HPDF_Doc doc = gPSContext ? static_cast<HPDF_Doc>(gPSContext->pdfDoc) : nullptr;
  if (!doc || !page) return StatusOf(HPDF_INVALID_DOCUMENT);
  HPDF_ExtGState state = AlphaState(doc, std::clamp(alpha, 0.0f, 1.0f), stroke);
  if (!state) return StatusOf(HPDF_GetError(doc) ? HPDF_GetError(doc) : HPDF_FAILD_TO_ALLOC_MEM);
  return StatusOf(HPDF_Page_SetExtGState(page, state));
}
}  // namespace

int16_t PdfSetFillAlpha(HPDF_Page page, float alpha) { return SetAlpha(page, alpha, false); }

int16_t PdfSetObjectAlpha(HPDF_Page page, const ObjectRecord* object) {
  if (!object) return 0;
  // A percentage of transparency, not of opacity. At 0 nothing is written, and whatever opacity
  // the page already has stays in force.
  const int t = std::clamp<int>(AttributesOf(object).attrByte15, 0, 100);
  if (t == 0) return 0;
  // The integer division lands on an 8-bit alpha step: t = 50 gives 12750 / 100 = 127, and 127 /
  // 255 is about 0.498.
  return SetAlpha(page, float((100 - t) * 255 / 100) / 255.0f, true);
}

namespace {

// The triangles as a free-form mesh shading: a flag byte, two 32-bit coordinates over the box
// and three 8-bit components a vertex. Null when libharu refuses.
HPDF_Dict NewMeshShading(HPDF_Page page, const std::vector<ShadeVertex>& vertices) {
  auto* attr = static_cast<HPDF_PageAttr>(page->attr);
  // Needs at least one vertex. PdfShadeTriangles checks for three, and PdfGradientFill gives up on
  // an empty list before it gets here.
  float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
  for (const ShadeVertex& v : vertices) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  // A mesh with no width or height would divide by zero when its coordinates are scaled, so the
  // box is widened by one.
  if (maxX <= minX) maxX = minX + 1;
  if (maxY <= minY) maxY = minY + 1;
  std::vector<uint8_t> bytes;
  bytes.reserve(vertices.size() * 12);
  // Only whole triples are written; one or two vertices left over at the end are dropped.
  for (size_t i = 0; i + 2 < vertices.size(); i += 3)
    for (size_t k = i; k < i + 3; ++k) {
      const ShadeVertex& v = vertices[k];
      // Flag 0 starts a new triangle, so no triangle shares an edge with the one before. With 8
      // coordinate bytes and 3 colour bytes this makes the 12 bytes a vertex reserved above.
      bytes.push_back(0);
      // The position within the box spread over the full 32-bit range: x = 15 in a box from 10 to
      // 20 is 0.5, stored as 2147483648. A 32-bit long could not hold that, hence llround.
      PutU32BE(&bytes, uint32_t(std::llround(double(v.x - minX) / (maxX - minX) * 4294967295.0)));
      PutU32BE(&bytes, uint32_t(std::llround(double(v.y - minY) / (maxY - minY) * 4294967295.0)));
      for (float c : v.rgb) bytes.push_back(uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)));
    }
  HPDF_Dict shading = HPDF_DictStream_New(page->mmgr, attr->xref);
  if (!shading) return nullptr;
  HPDF_STATUS s = HPDF_Dict_AddNumber(shading, "ShadingType", 4);
  // From here on the first failure sticks in s and skips the remaining steps, so the one test at
  // the end covers them all.
  if (!s) s = HPDF_Dict_AddName(shading, "ColorSpace", "DeviceRGB");
  if (!s) s = HPDF_Dict_AddNumber(shading, "BitsPerCoordinate", 32);
  if (!s) s = HPDF_Dict_AddNumber(shading, "BitsPerComponent", 8);
  if (!s) s = HPDF_Dict_AddNumber(shading, "BitsPerFlag", 8);
  HPDF_Array decode = s ? nullptr : HPDF_Array_New(page->mmgr);
  if (!s && !decode) return nullptr;
  if (!s) s = HPDF_Dict_Add(shading, "Decode", decode);
  // Reverses the scaling above for the reader: the x range, the y range, then 0 to 1 for each of
  // red, green and blue.
  for (float v : {minX, maxX, minY, maxY, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f})
    if (!s) s = HPDF_Array_AddReal(decode, v);
  if (!s) s = HPDF_Stream_Write(shading->stream, bytes.data(), HPDF_UINT(bytes.size()));
  return s ? nullptr : shading;
}

// The object in the page's resources of the kind, under a new name made of the prefix; false when
// libharu refuses.
bool AddResource(HPDF_Page page, const char* kind, const char* prefix, HPDF_Dict object, char name[32]) {
  HPDF_Dict named = PageResources(page, kind);
  if (!named) return false;
  // Numbered from the entries already there: with two shadings present the next is Sh3. Names stay
  // unique only as long as entries of this kind are never removed.
  std::snprintf(name, 32, "%s%u", prefix, unsigned(named->list ? named->list->count : 0) + 1);
  return HPDF_Dict_Add(named, name, object) == HPDF_OK;
}

}  // namespace

int16_t PdfShadeTriangles(HPDF_Page page, const std::vector<ShadeVertex>& vertices) {
  if (!page || !page->attr) return StatusOf(HPDF_INVALID_PAGE);
  // Fewer than three vertices make no triangle; that counts as success with nothing drawn.
  if (vertices.size() < 3) return 0;
  HPDF_Dict shading = NewMeshShading(page, vertices);
  char name[32];
  if (!shading || !AddResource(page, "Shading", "Sh", shading, name)) return StatusOf(PageError(page));
  char line[48];
  std::snprintf(line, sizeof line, "/%s sh\n", name);
  // The operator goes straight into the content stream and paints through the clip in force, so a
  // caller that wants the shading inside a shape must set the clip first.
  return StatusOf(HPDF_Stream_WriteStr(static_cast<HPDF_PageAttr>(page->attr)->stream, line));
}

namespace {

// The path's figures as content operators in points, every figure closed, for a stream of its own.
std::string PathOperators(const pwgdiplus::GraphicsPath* path) {
  // Falls back to 96 dpi when the screen reports none. Points are only scaled, not flipped or
  // moved: placing them is left to the matrix in force when the form is painted.
  const int32_t dpiX = GetScreenDpiX() > 0 ? GetScreenDpiX() : 96;
  const int32_t dpiY = GetScreenDpiY() > 0 ? GetScreenDpiY() : 96;
  const double sx = 72.0 / dpiX, sy = 72.0 / dpiY;
  const int count = path->GetPointCount();
  std::vector<pwgdiplus::PointF> points(static_cast<size_t>(count));
  std::vector<BYTE> types(static_cast<size_t>(count));
  path->GetPathPoints(points.data(), count);
  path->GetPathTypes(types.data(), count);
  std::string out;
  char buffer[160];
  auto xy = [&](int i) { return std::pair<double, double>(points[size_t(i)].X * sx, points[size_t(i)].Y * sy); };
  for (int i = 0; i < count; ++i) {
    // Keeps the point's kind and drops its flags. The close flag is not needed, since every figure
    // gets an "h" anyway.
    const BYTE type = BYTE(types[size_t(i)] & 0x07);
    const auto [x, y] = xy(i);
    if (type == pwgdiplus::PathPointTypeStart) {
      // Closes the figure before this one; the last figure is closed after the loop.
      if (i > 0) out += "h\n";
      std::snprintf(buffer, sizeof buffer, "%.4g %.4g m\n", x, y);
    } else if (type == pwgdiplus::PathPointTypeBezier && i + 2 < count) {
      const auto [x2, y2] = xy(i + 1);
      const auto [x3, y3] = xy(i + 2);
      std::snprintf(buffer, sizeof buffer, "%.4g %.4g %.4g %.4g %.4g %.4g c\n", x, y, x2, y2, x3, y3);
      // The curve has used three points. This skips two of them and the loop's own step the third.
      i += 2;
    } else {
      std::snprintf(buffer, sizeof buffer, "%.4g %.4g l\n", x, y);
    }
    out += buffer;
  }
  if (count > 0) out += "h\n";
  return out;
}

// A see-through gradient is its shading in a transparency group painted at the fill's opacity:
// readers give a group its opacity, where some paint a shading or its pattern whole.
int16_t FillSeeThrough(HPDF_Page page, const pwgdiplus::GraphicsPath* path,
                       const std::vector<ShadeVertex>& vertices, float alpha) {
  HPDF_Dict shading = NewMeshShading(page, vertices);
  if (!shading) return StatusOf(PageError(page));
  auto* attr = static_cast<HPDF_PageAttr>(page->attr);
  HPDF_Dict form = HPDF_DictStream_New(page->mmgr, attr->xref);
  if (!form) return StatusOf(PageError(page));
  // libharu places only what it knows as an external object.
  form->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
  pwgdiplus::RectF b;
  path->GetBounds(&b);
  const int32_t dpi = GetScreenDpiX() > 0 ? GetScreenDpiX() : 96;
  const double k = 72.0 / dpi;
  HPDF_STATUS s = HPDF_Dict_AddName(form, "Type", "XObject");
  if (!s) s = HPDF_Dict_AddName(form, "Subtype", "Form");
  HPDF_Array box = s ? nullptr : HPDF_Array_New(page->mmgr);
  if (!s && !box) s = PageError(page);
  if (!s) s = HPDF_Dict_Add(form, "BBox", box);
  // The box clips the form's content, so a margin of one point on each side keeps the shape's edge
  // from being cut.
  for (double v : {b.X * k - 1, b.Y * k - 1, (b.X + b.Width) * k + 1, (b.Y + b.Height) * k + 1})
    if (!s) s = HPDF_Array_AddReal(box, HPDF_REAL(v));
  HPDF_Dict group = s ? nullptr : HPDF_Dict_New(page->mmgr);
  if (!s && !group) s = PageError(page);
  if (!s) s = HPDF_Dict_Add(form, "Group", group);
  if (!s) s = HPDF_Dict_AddName(group, "S", "Transparency");
  HPDF_Dict resources = s ? nullptr : HPDF_Dict_New(page->mmgr);
  if (!s && !resources) s = PageError(page);
  if (!s) s = HPDF_Dict_Add(form, "Resources", resources);
  HPDF_Dict shadings = s ? nullptr : HPDF_Dict_New(page->mmgr);
  if (!s && !shadings) s = PageError(page);
  if (!s) s = HPDF_Dict_Add(resources, "Shading", shadings);
  // The name is local to the form's own resources, so a fixed Sh1 cannot clash with the shadings
  // of the page.
  if (!s) s = HPDF_Dict_Add(shadings, "Sh1", shading);
  // "W n" makes the path the clip without painting it; the shading then fills only its inside.
  const std::string content = PathOperators(path) + "W n\n/Sh1 sh\n";
  if (!s) s = HPDF_Stream_Write(form->stream, reinterpret_cast<const HPDF_BYTE*>(content.data()), HPDF_UINT(content.size()));
  if (s) return StatusOf(s);
  if ((s = HPDF_Page_GSave(page))) return StatusOf(s);
  // Must come before the form is placed, since a group takes the opacity in force at that moment.
  int16_t status = PdfSetFillAlpha(page, alpha);
  if (!status) status = StatusOf(HPDF_Page_ExecuteXObject(page, form));
  // Runs after a failure too, so that the save above is always matched; the earlier error is the
  // one reported.
  if (HPDF_STATUS g = HPDF_Page_GRestore(page); !status) status = StatusOf(g);
  return status;
}

}  // namespace

// False means no gradient was drawn and the fill is still to be done some other way; status then
// stays 0. True means the gradient was handled, and status tells whether libharu accepted it.
bool PdfGradientFill(HPDF_Page page, const pwgdiplus::GraphicsPath* path, const ObjectRecord* object,
                     int16_t* status) {
  *status = 0;
  if (!page || !path || !object || path->GetPointCount() <= 0) return false;
  const ObjectAttributes a = AttributesOf(object);
  const int kind = a.fillMode & 0x7F;
  // Pattern 1 is an object without a fill, as in PdfSetFill.
  if (a.fillPattern == 1 || kind < kGradientFirst || kind >= kGradientPast) return false;
  pwgdiplus::RectF bounds;
  path->GetBounds(&bounds);
  // The document's colours as the painter's solid fills take them.
  std::vector<pwdraw::GdipRGB> colours;
  for (int16_t i = 0; i < 256; ++i) {
    int32_t c[3] = {-1, -1, -1};
    if (!ChannelsKnown(i, c)) break;
    // Stretches 0 to 10000 over 16 bits: 10000 becomes 65535 and 5000 becomes 32767.
    colours.push_back(pwdraw::GdipRGB{uint16_t(c[0] * 65535 / 10000), uint16_t(c[1] * 65535 / 10000),
                                      uint16_t(c[2] * 65535 / 10000)});
  }
  pwdraw::GdipColorContext context;
  // Points into the vector's own storage, so colours must not grow after this and must outlive the
  // use of the context.
  context.table = colours.data();
  context.count = int(colours.size());
  pwdraw::GdipAttributeValues values = pwdraw::GdipAttributesOf(object);
  values.fillColor = uint8_t(OverriddenColorIndex(values.fillColor));
  values.fillBackColor = uint8_t(OverriddenColorIndex(values.fillBackColor));
  std::unique_ptr<pwgdiplus::Brush> brush(pwdraw::NewGradientGdipBrush(context, values, bounds, false));
  if (!brush) return false;
  const int32_t dpi = GetScreenDpiX() > 0 ? GetScreenDpiX() : 96;
  const double scale = 72.0 / dpi;
  std::vector<ShadeVertex> v;
  float alpha = 1;
  if (brush->GetType() == pwgdiplus::BrushTypeLinearGradient) {
    const auto* linear = static_cast<const pwgdiplus::LinearGradientBrush*>(brush.get());
    pwgdiplus::Color ends[2];
    linear->GetLinearColors(ends);
    // One opacity serves the whole fill, taken from the first end colour.
    alpha = ends[0].GetA() / 255.0f;
    const QPointF s(linear->GetStart().X, linear->GetStart().Y), e(linear->GetEnd().X, linear->GetEnd().Y);
    const QPointF d = e - s;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    const QColor c0 = BlendedOver(ends[0]), c1 = BlendedOver(ends[1]);
    const bool mirrored = linear->GetWrapMode() == pwgdiplus::WrapModeTileFlipX ||
                          linear->GetWrapMode() == pwgdiplus::WrapModeTileFlipXY;
    auto colourAt = [&](QPointF p) {
      // How far the point lies along the line from start to end: 0 at the start, 1 at the end,
      // beyond that outside. A line of no length gives the first colour everywhere.
      double t = len2 > 0 ? ((p - s).x() * d.x() + (p - s).y() * d.y()) / len2 : 0;
      if (mirrored) {
        // Every second ramp runs backwards: t = 1.25 becomes 0.75, and 2.5 becomes 0.5.
        t = std::fmod(std::fabs(t), 2.0);
        if (t > 1) t = 2 - t;
      } else {
        // Repeats the ramp, so 1.3 becomes 0.3. A t of 1, give or take rounding, stays 1:
        // otherwise the corner at the far end would wrap round to the first colour.
        t = t - std::floor(t + 1e-9) + (t >= 1 - 1e-9 && t <= 1 + 1e-9 ? 1 : 0);
        t = std::clamp(t, 0.0, 1.0);
      }
      return Mix(c0, c1, t);
    };
    // Inside one ramp the colour is linear, which two triangles give exactly; a mirrored ramp is
    // cut into cells whose corners meet its turns.
    const int cells = mirrored ? 16 : 1;
    const double x0 = bounds.X, y0 = bounds.Y, w = bounds.Width, h = bounds.Height;
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        const QPointF p00(x0 + w * i / cells, y0 + h * j / cells), p10(x0 + w * (i + 1) / cells, y0 + h * j / cells),
            p01(x0 + w * i / cells, y0 + h * (j + 1) / cells), p11(x0 + w * (i + 1) / cells, y0 + h * (j + 1) / cells);
        for (const QPointF& p : {p00, p10, p11, p00, p11, p01}) Vertex(&v, p, colourAt(p), scale);
      }
  } else if (brush->GetType() == pwgdiplus::BrushTypePathGradient) {
    const auto* radial = static_cast<const pwgdiplus::PathGradientBrush*>(brush.get());
    pwgdiplus::Color centre, surround;
    radial->GetCenterColor(&centre);
    radial->GetSurroundColor(&surround);
    alpha = surround.GetA() / 255.0f;
    pwgdiplus::PointF c;
    radial->GetCenterPoint(&c);
    const QPointF at(c.X, c.Y);
    // The screen's own fan: from the centre's colour to the outline's along every edge.
    for (const QPolygonF& poly : radial->Outline()) {
      const int n = int(poly.size());
      for (int i = 0; i < n; ++i) {
        const QPointF p = poly[i], q = poly[(i + 1) % n];
        // An outline that repeats its first point at the end has an edge of no length there, which
        // would only give an empty triangle.
        if (p == q) continue;
        Vertex(&v, at, BlendedOver(centre), scale);
        Vertex(&v, p, BlendedOver(surround), scale);
        Vertex(&v, q, BlendedOver(surround), scale);
      }
    }
  } else {
    return false;
  }
  // An outline without edges leaves nothing to shade, and the caller is told there was no
  // gradient.
  if (v.empty()) return false;
  if (alpha < 1) {
    *status = FillSeeThrough(page, path, v, alpha);
    return true;
  }
  HPDF_STATUS s = HPDF_Page_GSave(page);
  // Paint code 1000 only builds the path. It has to be followed at once by the clip and the end of
  // the path, which leave the page ready for the shading.
  if (!s) s = PdfGraphicsPaint(page, path, 1000, true);
  if (!s) s = HPDF_Page_Clip(page);
  if (!s) s = HPDF_Page_EndPath(page);
  if (!s) s = PdfShadeTriangles(page, v);
  // The restore also removes the clip, which would otherwise cut off whatever is drawn next.
  if (HPDF_STATUS g = HPDF_Page_GRestore(page); !s) s = g;
  *status = StatusOf(s);
  return true;
}

// Only the context of the current job is accepted; an id of any other context, or of none, gives
// null.
HPDF_Page PdfPageOfContextId(uint32_t contextId) {
  auto* context = pwregistry::LookupAs<PSContext>(contextId, pwregistry::Kind::Object);
  if (!context || context != gPSContext) return nullptr;
  return static_cast<HPDF_Page>(context->pdfPage);
}

void GetColorListRGB(int16_t colourIndex, float rgb[3]) {
  int32_t c[3];
  Channels(colourIndex, c);
  for (int i = 0; i < 3; ++i) rgb[i] = float(c[i] / 10000.0);
}

// The colour of one step between two colour indices. With channels 0 and 10000, s[29] = 5 gives 4
// intervals; s[10] = 3 gives k = 2, so the channel is 2 * 2500 = 5000, or 0.5.
void GetBlendStepColor(const ObjectRecord* object, float rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (!object) return;
  const uint8_t* s = object->attributes;
  // A value of 1 would leave 0 intervals and a division by zero, so one interval is used instead.
  uint8_t steps = uint8_t(s[29] - 1);
  if (steps == 0) steps = 1;
  int32_t k = int32_t(s[10]) - 1;
  if (k < 0) k = 0;
  int32_t first[3], last[3];
  Channels(s[5], first);
  Channels(s[25], last);
  for (int i = 0; i < 3; ++i) {
    // The size of a step is cut to a whole number before it is multiplied: 10000 over 3 intervals
    // is 3333, so k = 3 gives 9999.
    const int16_t channel = int16_t(first[i] + k * ((last[i] - first[i]) / int32_t(steps)));
    rgb[i] = float(channel / 10000.0);
  }
}

int16_t PdfSetStrokeColor(HPDF_Page page, const ObjectRecord* object) {
  const ObjectAttributes a = AttributesOf(object);
  float rgb[3];
  GetColorListRGB(OverriddenColorIndex(a.lineColor), rgb);
  return StatusOf(HPDF_Page_SetRGBStroke(page, rgb[0], rgb[1], rgb[2]));
}

int16_t PdfSetBlendFillColor(HPDF_Page page, const ObjectRecord* object) {
  const ObjectAttributes a = AttributesOf(object);
  // The share of the back colour. Step 1 is the pure fill colour, and step 2 of 5 gives 0.4. A
  // zero fillParam2 is caught here before the division.
  const double f = a.fillParam3 == 1 || a.fillParam2 == 0 ? 0.0 : double(a.fillParam3) / double(a.fillParam2);
  int32_t fill[3], back[3];
  Channels(a.fillColor, fill);
  Channels(a.fillBackColor, back);
  float rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = float((fill[i] + (back[i] - fill[i]) * f) / 10000.0);
  return StatusOf(SetFill(page, rgb));
}

int16_t PdfSetFillColor(HPDF_Page page, const ObjectRecord* object) {
  const ObjectAttributes a = AttributesOf(object);
  int16_t fore, back;
  if (object->kind == kKindChartText) {
    // Only the frame colour is defined for these: every pattern takes it.
    fore = back = object->attributes[10];
  } else {
    fore = OverriddenColorIndex(a.fillColor);
    back = OverriddenColorIndex(a.fillBackColor);
  }
  float rgb[3];
  // The page gets a flat colour in place of a pattern: 2 takes the back colour, 3 the fore colour,
  // a tint pattern a mix of both, and anything else the fore colour.
  if (a.fillPattern == 2) {
    GetColorListRGB(back, rgb);
  } else if (a.fillPattern == 3) {
    GetColorListRGB(fore, rgb);
  } else if (const int16_t n = GetPatternTintIndex(a.fillPattern)) {
    // t is the share of the fore colour: with t = 0.25, fore 0 and back 10000, the channel is
    // 7500, or 0.75.
    const double t = TintInk(n);
    int32_t f[3], b[3];
    Channels(fore, f);
    Channels(back, b);
    for (int i = 0; i < 3; ++i) rgb[i] = float((t * f[i] + (1.0 - t) * b[i]) / 10000.0);
  } else {
    GetColorListRGB(fore, rgb);
  }
  return StatusOf(SetFill(page, rgb));
}

// False means the object has no fill. PdfSetGraphicsState relies on this to choose between
// stroking alone and filling as well.
bool PdfSetFill(HPDF_Page page, const ObjectRecord* object, uint8_t) {
  const ObjectAttributes a = AttributesOf(object);
  if (a.fillPattern == 1) return false;
  if ((a.fillFlags & kBlendStepFlag) && a.fillParam2 != 0)
    PdfSetBlendFillColor(page, object);
  else
    PdfSetFillColor(page, object);
  return true;
}

namespace {
// A length as the content stream writes it: no more places than it needs.
std::string PdfNumber(double v) {
  char text[32];
  // There are always five decimals, so stripping zeros stops at the point at the latest: 2.50000
  // becomes 2.5, and 10.00000 becomes 10 and not 1.
  std::snprintf(text, sizeof text, "%.5f", v);
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}
}  // namespace

int16_t PdfSetDash(HPDF_Page page, const ObjectRecord* object, uint32_t phase) {
  const uint8_t dash = AttributesOf(object).lineStyle;
  // A solid line is written out too, since the dash of an object drawn earlier would otherwise
  // still apply.
  if ((dash & kLineStyleDashMask) == 0) return StatusOf(HPDF_Page_SetDash(page, nullptr, 0, 0));
  double scale = 1.0;
  // The two flags multiply, so a style with both is back at its normal length.
  if (dash & kLineStyleDouble) scale *= 2.0;
  if (dash & kLineStyleHalf) scale *= 0.5;
  uint8_t entry[7];
  GetDashPattern(dash, entry);
  // A count above six would run past both arrays; it is treated as no pattern, and the page's dash
  // stays as it was.
  const int n = entry[0] < 7 ? entry[0] : 0;
  if (n == 0) return 0;
  HPDF_UINT16 values[kMaxDashCount];
  for (int i = 0; i < n; ++i) {
    const auto v = HPDF_UINT16(entry[1 + i] * scale);
    // libharu refuses a zero length and then fails the rest of the document.
    values[i] = v == 0 ? 1 : v;
  }
  HPDF_STATUS s = HPDF_OK;
  // The window's dashes are lengths of its pen's width, which libharu's whole-number lengths
  // cannot give: the pattern goes in the width's units as it stands.
  const int16_t width = AttributesOf(object).lineWidth;
  int total = 0;
  for (int i = 0; i < n; ++i) total += entry[1 + i];
  // A pattern made up only of zeros is not valid in a PDF, so it goes the other way, where each
  // length is at least 1.
  if (width > 0 && total > 0 && page->attr) {
    const double w = WindowPenWidth(width) / 256.0;
    std::string pattern = "[";
    // A length of 3, doubled, with a pen 1.5 wide is written as 9.
    for (int i = 0; i < n; ++i) pattern += (i ? " " : "") + PdfNumber(entry[1 + i] * scale * w);
    pattern += "] " + std::to_string(phase) + " d\n";
    s = HPDF_Stream_WriteStr(static_cast<HPDF_PageAttr>(page->attr)->stream, pattern.c_str());
  } else {
    s = HPDF_Page_SetDash(page, values, HPDF_UINT(n), phase);
  }
  if (s) return StatusOf(s);
  s = HPDF_Page_SetLineCap(page, (dash & kLineStyleRoundEnds) ? HPDF_ROUND_END : HPDF_BUTT_END);
  return StatusOf(s);
}

// Paint codes: 1000 nothing, 1001 fill, 1002 stroke, 1003 both. The caller passes the code on to
// PdfGraphicsPaint.
int16_t PdfSetGraphicsState(HPDF_Page page, const ObjectRecord* object, int16_t* paintType, uint8_t flag) {
  int16_t type = 1000;
  // Stored before any early return, so the caller has a usable code even for a null object or
  // after an error.
  if (paintType) *paintType = type;
  if (!object) return 0;
  const ObjectAttributes a = AttributesOf(object);
  // As wide as the window's pen draws the line, as the PostScript is: a pixel per point.
  const double w = a.lineWidth > 0 ? WindowPenWidth(a.lineWidth) / 256.0 : 0;
  if (w > 0) {
    if (HPDF_STATUS s = HPDF_Page_SetLineWidth(page, HPDF_REAL(w))) return StatusOf(s);
    // A line is stroked only with both a width and a line pattern above 1; otherwise the code
    // stays without stroke.
    if (a.linePattern > 1) {
      if (int16_t s = PdfSetStrokeColor(page, object)) return s;
      type = 1002;
      if (paintType) *paintType = type;
      if (int16_t s = PdfSetDash(page, object, 0)) return s;
    }
  }
  // Adds the fill to what is already chosen: 1002 becomes 1003, and 1000 becomes 1001.
  if (PdfSetFill(page, object, flag)) type = type == 1002 ? 1003 : 1001;
  if (paintType) *paintType = type;
  return 0;
}

int16_t PdfGraphicsPaint(HPDF_Page page, const pwgdiplus::GraphicsPath* path, int16_t paintType, bool close) {
  if (!path || path->GetPointCount() <= 0) return 0;
  const int32_t dpiX = GetScreenDpiX() > 0 ? GetScreenDpiX() : 96;
  const int32_t dpiY = GetScreenDpiY() > 0 ? GetScreenDpiY() : 96;
  const double sx = 72.0 / dpiX, sy = 72.0 / dpiY;
  const int count = path->GetPointCount();
  std::vector<pwgdiplus::PointF> points(static_cast<size_t>(count));
  std::vector<BYTE> types(static_cast<size_t>(count));
  path->GetPathPoints(points.data(), count);
  path->GetPathTypes(types.data(), count);
  auto X = [&](int i) { return HPDF_REAL(points[size_t(i)].X * sx); };
  auto Y = [&](int i) { return HPDF_REAL(points[size_t(i)].Y * sy); };
  bool haveStart = false;
  HPDF_REAL startX = 0, startY = 0;
  for (int i = 0; i < count; ++i) {
    // Only the dash and marker flags are removed. The close flag must stay, since a line point
    // that closes its figure has a case of its own below.
    const BYTE type = BYTE(types[size_t(i)] & ~(pwgdiplus::PathPointTypeDashMode | pwgdiplus::PathPointTypePathMarker));
    switch (type) {
      case pwgdiplus::PathPointTypeStart:
        // A new figure only moves: a line back to an open figure's start is not on the screen.
        HPDF_Page_MoveTo(page, X(i), Y(i));
        startX = X(i), startY = Y(i), haveStart = true;
        break;
      case pwgdiplus::PathPointTypeLine:
        HPDF_Page_LineTo(page, X(i), Y(i));
        break;
      case pwgdiplus::PathPointTypeBezier:
        if (i + 2 < count) HPDF_Page_CurveTo(page, X(i), Y(i), X(i + 1), Y(i + 1), X(i + 2), Y(i + 2));
        i += 2;
        break;
      case pwgdiplus::PathPointTypeLine | pwgdiplus::PathPointTypeCloseSubpath:
        HPDF_Page_LineTo(page, X(i), Y(i));
        // Closes the figure with a drawn line to its start. Clearing haveStart keeps that line
        // from being drawn twice.
        if (haveStart) HPDF_Page_LineTo(page, startX, startY);
        haveStart = false;
        break;
      default:
        break;
    }
  }
  // Closes only the last figure, since the operator works on the current one.
  if (close) HPDF_Page_ClosePath(page);
  HPDF_STATUS s = 0;
  switch (paintType) {
    case 1001: s = HPDF_Page_Fill(page); break;
    case 1002: s = HPDF_Page_Stroke(page); break;
    case 1003: s = HPDF_Page_FillStroke(page); break;
    // Code 1000 leaves the path built but unpainted; the caller must use it or end it before
    // writing anything else.
    default: return 0;
  }
  if (s) pwui::MessageBox(pwmessages::MainFrameWindow(), QStringLiteral("PdfGraphicsPaint - bad gmode"), QString(), MB_ICONERROR);
  return StatusOf(s);
}

// A comment in a content stream runs to the end of its line, so without the closing return it
// would swallow the operators after it. A null text gives an empty comment.
int16_t PdfEmitComment(HPDF_Page page, const char* text) {
  if (!page || !page->attr) return StatusOf(HPDF_INVALID_PAGE);
  char line[260];
  // A longer text is cut, but the line still ends.
  if (std::snprintf(line, sizeof line, "%% %s\r", text ? text : "") >= int(sizeof line)) line[sizeof line - 2] = '\r';
  char buffer[512];
  std::memset(buffer, 0, sizeof buffer);
  HPDF_StrCpy(buffer, line, buffer + 511);
  auto* attr = static_cast<HPDF_PageAttr>(page->attr);
  if (HPDF_Stream_WriteStr(attr->stream, buffer) != HPDF_OK) return StatusOf(PageError(page));
  return 0;
}

}  // namespace pwoutput

/*
 * Turns a QuickDraw picture into editable objects by running through its opcodes once. One
 * Interpreter carries the pen, colours, text style, mapping and clip from opcode to opcode, and
 * drawing opcodes read that state to build line, shape, text and image records. Consecutive line
 * opcodes collect into one polyline, which is flushed before any other opcode can change the
 * attributes. Coordinates go through a mapping from the picture's frame to the page. The
 * window-level entry point fills a temporary list first, so a failed pass adds nothing to the
 * window's list.
 */
#include "objects/pict_objects.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "core/font_services.h"
#include "objects/converted_objects.h"
#include "draw/page_coords.h"
#include "objects/gdiplus_objects.h"
#include "draw/patterns.h"
#include "draw/pen_colour.h"
#include "draw/pict_reader.h"
#include "draw/pict_text.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/picture_services.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kInchL = 18432;  // 72 points of 256 units
constexpr int32_t kPictHeaderBytes = 10;
constexpr int kPointBufferSize = 256;
constexpr uint16_t kOpEndV1 = 0xFF;
constexpr uint16_t kOpEndV2 = 0x00FF;
constexpr uint16_t kOpHeader = 0x0C00;
// Used for the fill of open lines and framed shapes, and for both patterns of an image.
constexpr uint8_t kNoPattern = 1;
constexpr uint32_t kArcFlags = kObjArcNoStart | kObjArcNoEnd;
constexpr int32_t kMaxTextSize = 127;
// The most pixels a bitmap record is drawn with: 4096 x 4096.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 24;
// PackBits gives at most 128 bytes for 2: a pixel buffer beyond that many times the bytes left
// cannot be filled by any record.
constexpr int64_t kPackBitsMaxGain = 128;

// Mapped values are computed in 64 bits and held at the 32-bit limits here, so an extreme
// coordinate stops at the edge instead of wrapping to the other side.
int32_t Saturate(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// Rounds a 16.16 number to the nearest whole: 0x00488000, which is 72.5, gives 73.
int32_t RoundFixed(int32_t f) { return int32_t((int64_t(f) + 0x8000) >> 16); }

struct FontMapEntry {
  int16_t id;
  int16_t number;
};

// The state of one pass. Map and clip are in force from the start and can be replaced by a header
// opcode in mid-stream, so coordinates already mapped stay as they were.
struct Interpreter {
  GrafPtr port = nullptr;
  PictReader in{nullptr, 0};
  uint8_t version = 1;
  PictMapping map;
  const LRect* destRect = nullptr;
  ObjectAttributes attrs{};
  TextStyle style{};
  int32_t ovalWidth = 1, ovalHeight = 1;
  // The text ratio as numerator over denominator for each axis; equal values leave the text size
  // unscaled.
  int16_t ratioNumV = 72, ratioNumH = 72, ratioDenV = 72, ratioDenH = 72;
  LPoint pen{0, 0};
  LPoint textLoc{0, 0};
  std::vector<LPoint> points;  // the pending polyline
  std::vector<FontMapEntry> fontMap;
  bool polylinePending = false;
  // Set when the last pattern was matched by its complement; shapes then exchange front and back
  // colours.
  bool inverse = false;
  Handle list = nullptr;
  // Index of the object made last, or -1 when that one was clipped away. The same-shape frame
  // opcodes change this object.
  int16_t last = -1;
};

// Vertical comes first, as in QuickDraw points and in LPoint.
LPoint MapPoint(const Interpreter& s, int16_t v, int16_t h) {
  return LPoint{PictMapV(s.map, v), PictMapH(s.map, h)};
}

LRect MapRect(const Interpreter& s, const Rect& r) {
  LRect out{PictMapV(s.map, r.top), PictMapH(s.map, r.left), PictMapV(s.map, r.bottom), PictMapH(s.map, r.right)};
  // A destination of negative width or height mirrors the corners, so they are put back in order
  // before the rectangle is used.
  NormalizeLRect(&out);
  return out;
}

// Adds the record to the list when its bounds meet the clip; the new index, -1 when dropped or
// when there is no room.
int16_t AddObject(Interpreter& s, const ObjectRecord& made, bool clipTest) {
  if (clipTest && !LRectsIntersect(&made.bounds, &s.map.clip)) return -1;
  return AddConvertedObject(s.port, s.list, made);
}

ObjectRecord NewShapeRecord(uint16_t kind, ObjectProc proc, const ObjectAttributes& a) {
  return NewConvertedShape(kind, proc, a);
}

// ---- polylines ----

int16_t FlushPolyline(Interpreter& s) {
  // The points are taken out and the pending mark cleared before any return, so a failed or
  // clipped line cannot be flushed a second time.
  const std::vector<LPoint> pts = std::move(s.points);
  s.points.clear();
  s.polylinePending = false;
  if (pts.size() < 2) return 0;
  ObjectAttributes a = s.attrs;
  a.fillPattern = kNoPattern;
  // Two points make a simple line object, which needs no separate point block.
  if (pts.size() == 2) {
    ObjectRecord r = NewShapeRecord(kKindLine, LineObjectProc, a);
    r.geometry = LRect{pts[0].v, pts[0].h, pts[1].v, pts[1].h};
    ComputeLineBounds(&r);
    s.last = AddObject(s, r, true);
    return 0;
  }
  LRect extent{pts[0].v, pts[0].h, pts[0].v, pts[0].h};
  for (const LPoint& p : pts) UnionLPt(p.v, p.h, &extent);
  // The extent is tested before the point handle is allocated, so a polyline outside the clip
  // costs no memory. That is also why the record is added without another clip test.
  if (!LRectsIntersect(&extent, &s.map.clip)) {
    s.last = -1;
    return 0;
  }
  Handle h = NewLPointHandle(pts.data(), pts.size());
  if (!h) return kPictReadFailed;
  ObjectRecord r = NewShapeRecord(kKindPolygon, PolygonObjectProc, a);
  r.data = pwbytes::ToSlot(h);
  ComputeLPointHandleBounds(&r);
  s.last = AddObject(s, r, false);
  // The record owns the handle once it is in the list; when it could not be added, the handle is
  // still ours to free.
  if (s.last < 0) pwml_DisposeHandle(h);
  return 0;
}

// A line-to with nothing pending starts from the pen, so the first call stores two points.
int16_t AppendPoint(Interpreter& s, LPoint p) {
  if (!s.polylinePending) {
    s.points.assign(1, s.pen);
    s.polylinePending = true;
  }
  s.points.push_back(p);
  s.pen = p;
  // A full buffer is written out as one object. Since the pen stays at the last point, the next
  // line-to starts there and the drawing continues without a gap, in a second object.
  if (s.points.size() >= size_t(kPointBufferSize)) return FlushPolyline(s);
  return 0;
}

void StartPolyline(Interpreter& s, LPoint a, LPoint b) {
  s.points.assign({a, b});
  s.polylinePending = true;
  s.pen = b;
}

// ---- shapes ----

ObjectAttributes ShapeAttributes(const Interpreter& s, uint16_t opcode) {
  ObjectAttributes a = s.attrs;
  // A pattern matched by its complement has its set and clear bits exchanged; exchanging the two
  // colours as well gives the intended picture.
  if (s.inverse) {
    std::swap(a.fillColor, a.fillBackColor);
    std::swap(a.lineColor, a.lineBackColor);
  }
  // The low digit of the opcode is the verb: 0x30 frames a rectangle, 0x31 paints it with the
  // pen's pattern, and 0x34 fills it with the fill pattern.
  switch (opcode & 0x0F) {
    case 0x0: a.fillPattern = kNoPattern; break;          // frame
    case 0x1: a.fillPattern = a.linePattern; break;       // paint
    default: break;                                       // fill
  }
  return a;
}

int16_t BoxShape(Interpreter& s, uint16_t opcode) {
  Rect r{};
  if (s.in.ReadRect(&r)) return kPictReadFailed;
  ObjectAttributes a = ShapeAttributes(s, opcode);
  ObjectRecord made{};
  // The high digit chooses the shape: 3 is a rectangle, 4 a rounded one, and 5 reaches the default
  // as an oval.
  switch (opcode & 0xF0) {
    case 0x30: made = NewShapeRecord(kKindRect, RectObjectProc, a); break;
    case 0x40:
      // The corner takes the oval's mapped width; its height is not used. The clamp keeps it
      // within the 16-bit field.
      a.cornerSize = int16_t(std::clamp<int32_t>(s.ovalWidth, 1, INT16_MAX));
      made = NewShapeRecord(kKindRoundRect, RoundRectObjectProc, a);
      break;
    default: made = NewShapeRecord(kKindOval, OvalObjectProc, a); break;
  }
  made.geometry = made.bounds = MapRect(s, r);
  s.last = AddObject(s, made, true);
  return 0;
}

int16_t ArcShape(Interpreter& s, uint16_t opcode) {
  Rect r{};
  int16_t start = 0, arc = 0;
  if (s.in.ReadRect(&r) || s.in.ReadS16(&start) || s.in.ReadS16(&arc)) return kPictReadFailed;
  const LRect box = MapRect(s, r);
  ObjectRecord made = NewShapeRecord(kKindArc, ArcObjectProc, ShapeAttributes(s, opcode));
  made.flags |= kArcFlags;
  const LPoint centre{Saturate((int64_t(box.top) + box.bottom) / 2), Saturate((int64_t(box.left) + box.right) / 2)};
  const int32_t ry = Saturate((int64_t(box.bottom) - box.top) / 2);
  const int32_t rx = Saturate((int64_t(box.right) - box.left) / 2);
  // The sweep runs clockwise from its start; a negative arc angle sweeps back from it.
  int32_t from = start, to = int32_t(start) + arc;
  // A start of 90 with an arc of -30 becomes the sweep from 60 to 90, so the start is the smaller
  // angle before normalising.
  if (arc < 0) std::swap(from, to);
  // Angles are held in 1/256 of a degree, so 90 becomes 23040.
  int32_t a0 = from * 256, a1 = to * 256;
  NormaliseArcAngles(&a0, &a1);
  SetArcGeometry(&made, centre, rx, ry, a0, a1);
  // Added without a clip test, because the arc's bounds are computed from its place in the list,
  // after it has an index.
  s.last = AddObject(s, made, false);
  if (s.last >= 0) ComputeArcBounds(s.port, s.list, s.last);
  return 0;
}

int16_t PolyShape(Interpreter& s, uint16_t opcode) {
  // The start of the record is kept so that the stream can be moved by the record's own size after
  // the points are read, whatever bytes follow the last whole point.
  const int32_t at = s.in.Position();
  uint16_t size = 0;
  Rect box{};
  if (s.in.ReadU16(&size) || s.in.ReadRect(&box)) return kPictReadFailed;
  // The record's own count, bounded by the bytes left.
  const int32_t count = size >= 10 ? (int32_t(size) - 10) / 4 : 0;
  // With the count held to the bytes left, the vector cannot outgrow the data and the point reads
  // below need no check of their own.
  if (count < 2 || count > s.in.Left() / 4) return kPictReadFailed;
  std::vector<LPoint> pts(static_cast<size_t>(count));
  for (LPoint& p : pts) {
    int16_t v = 0, h = 0;
    s.in.ReadPoint(&v, &h);
    p = MapPoint(s, v, h);
  }
  if (s.in.Seek(at) || s.in.SkipLayout(kPictLengthSized)) return kPictReadFailed;
  ObjectAttributes a = ShapeAttributes(s, opcode);
  if (count == 2) {
    a.fillPattern = kNoPattern;
    ObjectRecord r = NewShapeRecord(kKindLine, LineObjectProc, a);
    r.geometry = LRect{pts[0].v, pts[0].h, pts[1].v, pts[1].h};
    ComputeLineBounds(&r);
    if (!LRectsIntersect(&r.bounds, &s.map.clip)) {
      s.last = -1;
      return 0;
    }
    s.last = AddObject(s, r, false);
    // The clip was tested just above, so a negative index here means the record could not be
    // stored; that ends the pass, while a clipped shape does not.
    return s.last < 0 ? kPictReadFailed : int16_t(0);
  }
  LRect extent{pts[0].v, pts[0].h, pts[0].v, pts[0].h};
  for (const LPoint& p : pts) UnionLPt(p.v, p.h, &extent);
  if (!LRectsIntersect(&extent, &s.map.clip)) {
    s.last = -1;
    return 0;
  }
  Handle h = NewLPointHandle(pts.data(), pts.size());
  if (!h) return kPictReadFailed;
  ObjectRecord r = NewShapeRecord(kKindPolygon, PolygonObjectProc, a);
  r.data = pwbytes::ToSlot(h);
  ComputeLPointHandleBounds(&r);
  s.last = AddObject(s, r, false);
  // On this path the point handle has no owner in the list, so it is freed before the pass fails.
  if (s.last < 0) {
    pwml_DisposeHandle(h);
    return kPictReadFailed;
  }
  return 0;
}

// Framing the shape just drawn changes the outline of that object instead of adding a second one
// on top; its fill is left alone. When the last object was clipped away there is nothing to
// change.
void FrameSame(Interpreter& s) {
  ObjectRecord* r = s.last >= 0 ? ObjectRecordAt(s.list, s.last) : nullptr;
  if (!r) return;
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->linePattern = s.attrs.linePattern;
  a->lineColor = s.attrs.lineColor;
  a->lineBackColor = s.attrs.lineBackColor;
  a->lineWidth = s.attrs.lineWidth;
  a->lineStyle = s.attrs.lineStyle;
}

// ---- colours ----

int16_t RgbIndex(GrafPtr port, uint16_t r, uint16_t g, uint16_t b) {
  const RGBColor c{r, g, b};
  return FindDocColorIndex(port, &c);
}

// The foreground serves fill, line and text together, so one colour opcode changes all three for
// objects made later; those already made keep theirs.
void SetForeground(Interpreter& s, int16_t index) {
  s.attrs.fillColor = s.attrs.lineColor = uint8_t(index);
  s.style.color = uint8_t(index);
}

void SetBackground(Interpreter& s, int16_t index) { s.attrs.fillBackColor = s.attrs.lineBackColor = uint8_t(index); }

// ---- text ----

// The text block of the current style at size.
Handle NewTextBlock(const Interpreter& s, const uint8_t* text, int32_t n, int16_t size, uint32_t* alignOut) {
  ConvertedTextRun run;
  run.font = s.style.font;
  run.size = size;
  run.face = s.style.face;
  run.color = s.style.color;
  run.horizontal = s.style.align;
  run.vertical = s.style.styleFlags;
  // Copies four consecutive bytes, beginning at the shadow colour, as one run of style data.
  std::memcpy(run.styleWords, &s.style.textShadowColor, 4);
  run.locale = s.style.locale;
  return NewConvertedTextBlock(text, n, run, alignOut);
}

// Used twice for each text: first to measure, which updates the rectangle, then to add the object
// and note its index.
int16_t MakeTextObject(Interpreter& s, LRect* rect, const TextStyle& style, Handle block, int32_t n,
                       uint32_t align, bool measureOnly) {
  return MakeConvertedText(s.port, s.list, rect, style, block, n, align, measureOnly, ConvertedTextBox{}, &s.last);
}

// The location is kept apart from the line pen. 0x28 sets it outright, 0x29 moves it across, 0x2A
// down and 0x2B both ways, all relative to the start of the previous text and not to its end.
int16_t TextOpcode(Interpreter& s, uint16_t opcode) {
  switch (opcode) {
    case 0x28: {
      int16_t v = 0, h = 0;
      if (s.in.ReadPoint(&v, &h)) return kPictReadFailed;
      s.textLoc = MapPoint(s, v, h);
      break;
    }
    case 0x29:
    case 0x2A: {
      uint8_t d = 0;
      if (s.in.ReadU8(&d)) return kPictReadFailed;
      if (opcode == 0x29) s.textLoc.h = Saturate(int64_t(s.textLoc.h) + PictMapDH(s.map, d));
      else s.textLoc.v = Saturate(int64_t(s.textLoc.v) + PictMapDV(s.map, d));
      break;
    }
    default: {
      uint8_t dh = 0, dv = 0;
      if (s.in.ReadU8(&dh) || s.in.ReadU8(&dv)) return kPictReadFailed;
      s.textLoc.h = Saturate(int64_t(s.textLoc.h) + PictMapDH(s.map, dh));
      s.textLoc.v = Saturate(int64_t(s.textLoc.v) + PictMapDV(s.map, dv));
      break;
    }
  }
  uint8_t n = 0;
  // A length byte reaches 255 at most, so this buffer holds any string the opcode can carry.
  uint8_t bytes[256];
  if (s.in.ReadU8(&n) || s.in.Read(bytes, n)) return kPictReadFailed;
  const int32_t numV = s.ratioNumV, denV = s.ratioDenV ? s.ratioDenV : 1;
  // Brings the size from the picture's resolution to points: with an even ratio, size 50 at 300
  // units to the inch gives 12. The smallest divisor is 1.
  const int64_t scaled = int64_t(s.style.size) * numV / denV * 72 / std::max<int32_t>(s.map.vResolution, 1);
  const int16_t size = int16_t(std::clamp<int64_t>(scaled, 0, kMaxTextSize));
  TextStyle style = s.style;
  style.size = int8_t(size);
  // The font's own ascent on the port, measured by the font manager (points, 16.16).
  pwml_TextFont(style.font);
  pwml_TextFace(style.face);
  pwml_TextSize(size);
  FontInfoRecord info{};
  int32_t ascent = 0;
  if (GetFontInfoForPort(&info, GetFontCharsetAndPitch(reinterpret_cast<uint8_t*>(&style)), s.port)) {
    // Screen pixels to points, as the text engine takes them at the window's resolution.
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(s.port));
    const int32_t resolution = w && w->resolution ? w->resolution : 72;
    // An ascent of 12 pixels on a 96 dpi screen with a window resolution of 72 gives 9. Adding
    // 0x8000 before the shift rounds the 16.16 value.
    ascent = Saturate((int64_t(info.ascent) * resolution / std::max(1, GetScreenDpiX()) + 0x8000) >> 16);
  }
  // The ratio and then the vertical mapping bring the ascent into page units. If the metrics could
  // not be read it stays 0, and the text hangs from its baseline point.
  ascent = PictMapDV(s.map, Saturate(int64_t(ascent) * numV / denV));
  uint32_t align = 0;
  Handle block = NewTextBlock(s, bytes, n, size, &align);
  if (!block) return kPictReadFailed;
  // The picture gives the baseline while the object needs its top edge, hence the subtraction.
  const int32_t top = Saturate(int64_t(s.textLoc.v) - ascent);
  // The trial rectangle spans the whole destination width, and measuring narrows it to what the
  // text needs.
  LRect rect{top, s.map.dstLeft, top, Saturate(int64_t(s.map.dstLeft) + s.map.dstWidth)};
  int16_t status = MakeTextObject(s, &rect, style, block, n, align, true);
  if (status == 0) {
    const int32_t f = rect.right - rect.left;
    int32_t left = s.textLoc.h;
    // The text location anchors the alignment: for a width of 1000 at 5000, value 64 starts the
    // text at 4500, centred, and 128 at 4000, ending at the point.
    if (align == 64) left = Saturate(int64_t(left) - f / 2);
    else if (align == 128) left = Saturate(int64_t(left) - f);
    LRect real{top, left, top, Saturate(int64_t(left) + f)};
    LRect extent{rect.top, left, rect.bottom, real.right};
    // The measured height is used for the clip test, since the rectangle passed on for the real
    // object has no height yet.
    if (LRectsIntersect(&extent, &s.map.clip)) status = MakeTextObject(s, &real, style, block, n, align, false);
    else s.last = -1;
  }
  // The block belongs to this function and is freed whether the text was placed, clipped or
  // failed.
  pwml_DisposeHandle(block);
  return status;
}

int16_t FontName(Interpreter& s) {
  uint16_t length = 0;
  int16_t id = 0;
  uint8_t n = 0;
  uint8_t name[256];
  // The characters are read one byte in, leaving room for the length in front; that gives the
  // length-prefixed string the font lookup takes.
  if (s.in.ReadU16(&length) || s.in.ReadS16(&id) || s.in.ReadU8(&n) || s.in.Read(name + 1, n)) return kPictReadFailed;
  name[0] = n;
  int16_t number = 0;
  pwml_GetFNum(name, &number);
  s.fontMap.push_back(FontMapEntry{id, number});
  return 0;
}

void TextFontOf(Interpreter& s, int16_t id) {
  // Font 0 stands when the picture has named no font with this id. The search also stops at an
  // entry holding -1 in either field, so entries behind it are not considered.
  s.style.font = 0;
  for (const FontMapEntry& e : s.fontMap) {
    if (e.id == -1 || e.number == -1) break;
    if (e.id == id) {
      s.style.font = e.number;
      break;
    }
  }
}

// ---- bitmaps ----

struct PixelRecord {
  // Tells a colour pixel map from a plain one-bit bitmap; the latter takes its two colours from
  // the current foreground and background.
  bool pixMap = false;
  int16_t rowBytes = 0;  // without the flag
  Rect bounds{};
  int16_t packType = 0, pixelType = 0, pixelSize = 1, cmpCount = 1;
  std::vector<uint32_t> table;  // 0x00RRGGBB by entry
  // The value belonging to each entry of table at the same position; both vectors grow together.
  std::vector<int16_t> tableValues;
  Rect srcRect{}, dstRect{};
  int16_t mode = 0;
  std::vector<uint8_t> pixels;
};

int16_t ReadPixMapHeader(Interpreter& s, PixelRecord* p, bool forcePixMap) {
  uint16_t rowBytes = 0;
  if (s.in.ReadU16(&rowBytes) || s.in.ReadRect(&p->bounds)) return kPictReadFailed;
  // The top bit of the row length marks a pixel map, but it counts as a mark just from version 2
  // on; a pixel pattern is one in any case. The bit is then masked off to leave the length.
  p->pixMap = forcePixMap || ((rowBytes & 0x8000) && s.version >= 2);
  p->rowBytes = int16_t(rowBytes & 0x7FFF);
  if (!p->pixMap) return 0;
  uint8_t rest[36];
  if (s.in.Read(rest, 36)) return kPictReadFailed;
  // Offsets count from the field after the bounds: pack type at 2, pixel type at 16, depth at 18
  // and component count at 20, all big-endian.
  p->packType = int16_t(pwbytes::GetU16BE(rest + 2));
  p->pixelType = int16_t(pwbytes::GetU16BE(rest + 16));
  p->pixelSize = int16_t(pwbytes::GetU16BE(rest + 18));
  p->cmpCount = int16_t(pwbytes::GetU16BE(rest + 20));
  return 0;
}

int16_t ReadColorTable(Interpreter& s, PixelRecord* p) {
  // Direct pixels and plain bitmaps carry no table, so not a byte may be read for them here.
  if (!p->pixMap || p->pixelSize > 8) return 0;
  int32_t seed = 0;
  int16_t flags = 0, ctSize = 0;
  if (s.in.ReadS32(&seed) || s.in.ReadS16(&flags) || s.in.ReadS16(&ctSize)) return kPictReadFailed;
  // The field is the entry count less one, so -1 is an empty table and 255 needs 256 * 8 = 2048
  // bytes. Once these are known to be present, the reads in the loop cannot run out.
  if (ctSize < -1 || int32_t(ctSize + 1) * 8 > s.in.Left()) return kPictReadFailed;
  for (int i = 0; i <= ctSize; ++i) {
    int16_t value = 0;
    uint16_t r = 0, g = 0, b = 0;
    s.in.ReadS16(&value);
    s.in.ReadU16(&r);
    s.in.ReadU16(&g);
    s.in.ReadU16(&b);
    // With this flag set the stored values carry no index, and the position of the entry is used
    // instead.
    p->tableValues.push_back((flags & 0x8000) ? int16_t(i) : value);
    // Keeps the high byte of each 16-bit component: 0xFFFF, 0x8000, 0 becomes 0xFF8000.
    p->table.push_back(uint32_t((r >> 8) << 16 | (g >> 8) << 8 | (b >> 8)));
  }
  return 0;
}

// Unpacks one row of items of itemBytes from packed bytes into out (at most outBytes).
void UnpackBits(const uint8_t* in, int32_t count, uint8_t* out, int32_t outBytes, int itemBytes) {
  int32_t i = 0, o = 0;
  while (i < count) {
    // A flag of 2 copies the next three items as they are; a flag of -3 repeats the next item four
    // times.
    const int8_t flag = int8_t(in[i++]);
    if (i >= count) break;  // a flag that is the last counted byte
    if (flag >= 0) {
      const int32_t n = (int32_t(flag) + 1) * itemBytes;
      // A run that would pass the end of either buffer ends the row; what was not written keeps
      // its earlier contents.
      if (o + n > outBytes || i + n > count) break;
      std::memcpy(out + o, in + i, size_t(n));
      i += n;
      o += n;
    } else {
      const int32_t times = 1 - int32_t(flag);
      if (o + times * itemBytes > outBytes || i + itemBytes > count) break;
      for (int32_t k = 0; k < times; ++k) std::memcpy(out + o + k * itemBytes, in + i, size_t(itemBytes));
      i += itemBytes;
      o += times * itemBytes;
    }
  }
}

int16_t ReadPixelRows(Interpreter& s, PixelRecord* p) {
  const int32_t rb = p->rowBytes;
  const int32_t height = std::max<int32_t>(0, int32_t(p->bounds.bottom) - p->bounds.top);
  if (rb == 0 || height == 0) return 0;
  // Both limits are applied before the allocation. Each row takes at least a byte, and 100 bytes
  // left allow at most 12800 bytes of pixels, so a small damaged record cannot ask for a huge
  // buffer.
  if (height > s.in.Left() || int64_t(rb) * height > kPackBitsMaxGain * std::max<int32_t>(s.in.Left(), 1))
    return kPictReadFailed;
  p->pixels.assign(size_t(rb) * size_t(height), 0);
  // Rows of more than 250 bytes have a two-byte packed count, shorter ones a single byte; the
  // wrong width would put the whole remaining stream out of step.
  const bool countWord = rb > 250;
  enum { kRaw, kBytes, kWords, kTriples, kPlanes } kind = kRaw;
  // Rows under 8 bytes are stored unpacked whatever the pack type says, so this test has to come
  // first.
  if (rb < 8) kind = kRaw;
  else if (!p->pixMap) kind = kBytes;
  else if (p->packType == 1) kind = kRaw;
  else if (p->packType == 2) kind = kTriples;
  else if (p->packType == 3 || (p->packType == 0 && p->pixelSize < 24)) kind = p->pixelType == 16 ? kWords : kBytes;
  else kind = kPlanes;
  const int32_t width4 = rb / 4;
  std::vector<uint8_t> row(static_cast<size_t>(rb));
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = p->pixels.data() + size_t(y) * size_t(rb);
    if (kind == kRaw) {
      if (s.in.Read(out, rb)) return kPictReadFailed;
      continue;
    }
    if (kind == kTriples) {
      // This form leaves out the unused first byte of each pixel. Three bytes are read and widened
      // to four, so PixelColour finds the same layout as in 32-bit pixels.
      const int32_t n = width4 * 3;
      if (s.in.Read(row.data(), n)) return kPictReadFailed;
      for (int32_t x = 0; x < width4; ++x) {
        out[4 * x] = 0;
        std::memcpy(out + 4 * x + 1, row.data() + 3 * x, 3);
      }
      continue;
    }
    int32_t count = 0;
    if (countWord) {
      uint16_t c = 0;
      if (s.in.ReadU16(&c)) return kPictReadFailed;
      count = c;
    } else {
      uint8_t c = 0;
      if (s.in.ReadU8(&c)) return kPictReadFailed;
      count = c;
    }
    // Checked here because UnpackBits reads straight from the stream's memory, bounded by this
    // count.
    if (count > s.in.Left()) return kPictReadFailed;
    const uint8_t* packed = s.in.Bytes() + s.in.Position();
    if (kind == kPlanes) {
      // The row buffer is reused, so it is cleared to keep a short row from showing the components
      // of the row before.
      std::fill(row.begin(), row.end(), 0);
      UnpackBits(packed, count, row.data(), rb, 1);
      // With four components the first plane is alpha, which the pixels do not keep.
      const int32_t skip = p->cmpCount >= 4 ? width4 : 0;
      for (int32_t x = 0; x < width4; ++x) {
        out[4 * x] = 0;
        for (int c = 0; c < 3; ++c) {
          // With 16-byte rows and four components, pixel 1 takes red from byte 5, green from 9 and
          // blue from 13; with three components these are 1, 5 and 9.
          const int32_t at = skip + c * width4 + x;
          out[4 * x + 1 + c] = at < rb ? row[size_t(at)] : 0;
        }
      }
    } else {
      UnpackBits(packed, count, out, rb, kind == kWords ? 2 : 1);
    }
    // Moves by the counted size and not by what was unpacked, so the next row starts in the right
    // place even if this one ended early.
    s.in.Skip(count);
  }
  return 0;
}

int16_t ReadPixelRecord(Interpreter& s, int16_t layout, PixelRecord* p) {
  if (layout == kPictLengthDirect || layout == kPictLengthDirectRgn) {
    // Direct records begin with a four-byte base address field, which carries nothing needed here.
    if (s.in.Skip(4)) return kPictReadFailed;
  }
  if (ReadPixMapHeader(s, p, false) || ReadColorTable(s, p)) return kPictReadFailed;
  if (s.in.ReadRect(&p->srcRect) || s.in.ReadRect(&p->dstRect) || s.in.ReadS16(&p->mode)) return kPictReadFailed;
  if (layout == kPictLengthBitsRgn || layout == kPictLengthDirectRgn) {
    // The mask region is passed over by its own size; it does not limit the pixels.
    if (s.in.SkipLayout(kPictLengthSized)) return kPictReadFailed;
  }
  return ReadPixelRows(s, p);
}

// A pixel pattern has no overall length, so it must be parsed to find its end. Type 2 is a fixed
// 14 bytes after the type word; type 1 carries 8 pattern bytes and a complete pixel map.
int16_t SkipPixPat(Interpreter& s) {
  uint16_t type = 0;
  if (s.in.ReadU16(&type)) return kPictReadFailed;
  if (type == 2) return s.in.Skip(14);
  if (type != 1) return kPictReadFailed;
  PixelRecord p;
  if (s.in.Skip(8) || ReadPixMapHeader(s, &p, true) || ReadColorTable(s, &p)) return kPictReadFailed;
  return ReadPixelRows(s, &p);
}

// The colour of a document colour index of the page; without a table black in front, white
// behind.
uint32_t RgbOfIndex(GrafPtr port, int16_t index, bool background) {
  CTabHandle table = pwdraw::GetDocColorTableForPort(port);
  // ctSize is the index of the last entry, so an index equal to it is still valid.
  if (!table || !*table || index < 0 || index > (*table)->ctSize) return background ? 0xFFFFFFu : 0;
  const RGBColor c = (*table)->ctTable[index].rgb;
  return uint32_t((c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8));
}

uint32_t TableColour(const PixelRecord& p, uint32_t value) {
  // The stored value is matched first, as entries need not be in order; without a match the value
  // serves as a position, and beyond the table the pixel is black.
  for (size_t i = 0; i < p.tableValues.size(); ++i)
    if (uint32_t(uint16_t(p.tableValues[i])) == value) return p.table[i];
  return value < p.table.size() ? p.table[value] : 0;
}

// The colour (0x00RRGGBB) of pixel x of row y.
uint32_t PixelColour(const PixelRecord& p, int32_t x, int32_t y, uint32_t fg, uint32_t bg) {
  const uint8_t* row = p.pixels.data() + size_t(y) * size_t(p.rowBytes);
  const int32_t size = p.pixMap ? p.pixelSize : 1;
  // Pack types 2 and 4 are read as four-byte pixels whatever depth is stated, because the row
  // reader has spread them out in that form.
  if (size == 32 || (p.pixMap && (p.packType == 2 || p.packType == 4))) {
    if (4 * x + 3 >= p.rowBytes) return 0;
    return uint32_t(row[4 * x + 1]) << 16 | uint32_t(row[4 * x + 2]) << 8 | row[4 * x + 3];
  }
  if (size == 16) {
    if (2 * x + 1 >= p.rowBytes) return 0;
    const uint16_t w = uint16_t(row[2 * x] << 8 | row[2 * x + 1]);
    // Repeating the top three bits below widens five bits to the full range: 31 becomes 255, 16
    // becomes 132 and 0 stays 0.
    const auto five = [](uint32_t c) { return (c << 3) | (c >> 2); };
    return five((w >> 10) & 31) << 16 | five((w >> 5) & 31) << 8 | five(w & 31);
  }
  if (size != 1 && size != 2 && size != 4 && size != 8) return 0;
  const int64_t bit = int64_t(x) * size;
  if (bit / 8 >= p.rowBytes) return 0;
  // Pixels fill a byte from its high end: at four bits, pixel 0 is shifted down by 4 and pixel 1
  // by 0.
  const uint32_t value = (row[bit / 8] >> (8 - size - bit % 8)) & ((1u << size) - 1);
  if (!p.pixMap) return value ? fg : bg;
  return TableColour(p, value);
}

// A new picture of the record's pixels: recorded by copying them from a world of their own.
PicHandle RecordBitmapPicture(Interpreter& s, const PixelRecord& p, int16_t* status) {
  *status = 0;
  const Rect b = p.bounds;
  const int32_t width = int32_t(b.right) - b.left, height = int32_t(b.bottom) - b.top;
  Rect src{};
  // An empty source is not a failure: nil with a zero status makes the caller leave out the object
  // and go on.
  if (!pwml_SectRect(&p.srcRect, &b, &src) || width <= 0 || height <= 0) return nullptr;
  // The sides must fit the 16-bit rectangle fields, and the product is limited as well, since each
  // side alone could pass while the buffer would be enormous.
  if (width > INT16_MAX || height > INT16_MAX || int64_t(width) * height > kMaxBitmapPixels) {
    *status = kPictReadFailed;
    return nullptr;
  }
  const uint32_t fg = RgbOfIndex(s.port, s.attrs.lineColor, false) & 0xFFFFFF;
  const uint32_t bg = RgbOfIndex(s.port, s.attrs.lineBackColor, true) & 0xFFFFFF;
  const Rect local{0, 0, int16_t(height), int16_t(width)};
  GWorldPtr world = nullptr;
  if (pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &local, nullptr, nullptr, 0) != 0 || !world) {
    *status = kPictReadFailed;
    return nullptr;
  }
  const PixMapHandle pm = pwml_GetGWorldPixMap(world);
  if (pm && *pm && pwml_LockPixels(pm)) {
    // The two top bits of the row length are flags and are removed to get the distance between
    // rows.
    const int32_t stride = (*pm)->rowBytes & 0x3FFF;
    auto* base = pwbytes::FromSlot<uint8_t>((*pm)->baseAddr);
    for (int32_t y = 0; base && y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t c = PixelColour(p, x, y, fg, bg);
        uint8_t* px = base + size_t(y) * size_t(stride) + 4 * size_t(x);
        // Bytes lie as blue, green, red, alpha, so a colour of 0x112233 is written 33, 22, 11 and
        // then an opaque 0xFF.
        px[0] = uint8_t(c);
        px[1] = uint8_t(c >> 8);
        px[2] = uint8_t(c >> 16);
        px[3] = 0xFF;
      }
    pwml_UnlockPixels(pm);
  }
  // Recorded at the source's own size: the object scales it to its bounds.
  const Rect from{int16_t(src.top - b.top), int16_t(src.left - b.left), int16_t(src.bottom - b.top),
                  int16_t(src.right - b.left)};
  // The picture frame starts at zero with the size of the source part, while from keeps that
  // part's place in the pixel world.
  const Rect frame{0, 0, int16_t(from.bottom - from.top), int16_t(from.right - from.left)};
  PicHandle picture = pwml_OpenPicture(&frame);
  if (!picture) {
    pwml_DisposeGWorld(world);
    *status = kPictReadFailed;
    return nullptr;
  }
  pwml_ClipRect(&frame);
  // The copy depends on the port's front and back colours, so they are set to the picture's
  // current pair before it.
  ForeColorFromIndex(s.attrs.lineColor);
  BackColorFromIndex(s.attrs.lineBackColor);
  const PixMapHandle source = pwml_GetGWorldPixMap(world);
  pwml_CopyBits(reinterpret_cast<const BitMap*>(*source), &s.port->portBits, &from, &frame, p.mode, nullptr);
  const Rect wide{0, 0, 32767, 32767};
  // Widens the clip again to the rectangle set at the start of the pass, so drawing that follows
  // is not held to this bitmap's frame.
  pwml_ClipRect(&wide);
  pwml_ClosePicture();
  pwml_DisposeGWorld(world);
  return picture;
}

int16_t BitmapOpcode(Interpreter& s, int16_t layout, bool make) {
  PixelRecord p;
  if (ReadPixelRecord(s, layout, &p)) return kPictReadFailed;
  // Without make the record has still been read to its end, which is what keeps the stream in step
  // for bitmap kinds that give no object.
  if (!make) return 0;
  int16_t status = 0;
  PicHandle picture = RecordBitmapPicture(s, p, &status);
  if (!picture) return status;
  ObjectAttributes a = s.attrs;
  // An image draws its own pixels, so fill and outline are turned off.
  a.fillPattern = a.linePattern = kNoPattern;
  a.lineWidth = 0;
  ObjectRecord made = NewShapeRecord(kKindImage, PictureObjectProc, a);
  made.data = pwbytes::ToSlot(reinterpret_cast<Handle>(picture));
  made.geometry = made.bounds = MapRect(s, p.dstRect);
  if (!LRectsIntersect(&made.bounds, &s.map.clip)) {
    // The picture belongs to the record just once it is in a list, so each way out before that has
    // to free it.
    pwml_KillPicture(picture);
    s.last = -1;
    return 0;
  }
  s.last = AddObject(s, made, false);
  if (s.last < 0) {
    pwml_KillPicture(picture);
    return kPictReadFailed;
  }
  return 0;
}

// ---- the pass ----

int16_t ReadOpcode(Interpreter& s, uint16_t* opcode) {
  if (s.version < 2) {
    uint8_t b = 0;
    if (s.in.ReadU8(&b)) return kPictReadFailed;
    *opcode = b;
    return 0;
  }
  // Version 2 opcodes are words on even offsets. After data of odd length one padding byte is
  // passed first: from position 13 the next opcode is read at 14.
  if ((s.in.Position() & 1) && s.in.Skip(1)) return kPictReadFailed;
  return s.in.ReadU16(opcode);
}

// Reads the data of one opcode and applies it. Each case must consume exactly its opcode's bytes,
// because the next opcode is read from where it stops.
int16_t Dispatch(Interpreter& s, uint16_t op) {
  int16_t v = 0, h = 0;
  switch (op) {
    case 0x01: {
      uint16_t size = 0;
      Rect box{};
      // The smallest region is 10 bytes, its size and box. Further bytes describe a shape that is
      // not kept: clipping goes by the box.
      if (s.in.ReadU16(&size) || s.in.ReadRect(&box) || size < 10 || s.in.Skip(int32_t(size) - 10)) return kPictReadFailed;
      const LRect mapped = MapRect(s, box);
      LRect frame{s.map.dstTop, s.map.dstLeft, Saturate(int64_t(s.map.dstTop) + s.map.dstHeight),
                  Saturate(int64_t(s.map.dstLeft) + s.map.dstWidth)};
      NormalizeLRect(&frame);
      // The new clip is met with the whole destination and not with the old clip, so a later
      // region can widen it again. With no overlap it becomes an empty rectangle.
      if (!SectLRect(&mapped, &frame, &s.map.clip)) s.map.clip = LRect{0, 0, 0, 0};
      return 0;
    }
    case 0x03:
      if (s.in.ReadS16(&v)) return kPictReadFailed;
      TextFontOf(s, v);
      return 0;
    case 0x04: {
      uint8_t face = 0;
      if (s.in.ReadU8(&face)) return kPictReadFailed;
      s.style.face = face;
      return 0;
    }
    case 0x07: {
      if (s.in.ReadPoint(&v, &h)) return kPictReadFailed;
      const int32_t w = PictMapDH(s.map, h);
      // A mapped width of 0 becomes 1, so a thin pen does not vanish when the picture is scaled
      // down.
      s.attrs.lineWidth = int16_t(w == 0 ? 1 : std::clamp<int32_t>(w, INT16_MIN, INT16_MAX));
      return 0;
    }
    case 0x09:
    case 0x0A: {
      uint8_t pat[8];
      if (s.in.Read(pat, 8)) return kPictReadFailed;
      // Pen and fill patterns share the one inverse mark, so the pattern opcode read last decides
      // it for both.
      const int16_t n = MatchPictPattern(pat, &s.inverse);
      if (op == 0x09) s.attrs.linePattern = uint8_t(n);
      else s.attrs.fillPattern = uint8_t(n);
      return 0;
    }
    case 0x0B:
      if (s.in.ReadPoint(&v, &h)) return kPictReadFailed;
      s.ovalWidth = std::max<int32_t>(1, PictMapDH(s.map, h));
      s.ovalHeight = std::max<int32_t>(1, PictMapDV(s.map, v));
      return 0;
    case 0x0D:
      if (s.in.ReadS16(&v)) return kPictReadFailed;
      s.style.size = int8_t(std::clamp<int16_t>(v, 0, kMaxTextSize));
      return 0;
    case 0x0E:
    case 0x0F: {
      int32_t c = 0;
      if (s.in.ReadS32(&c)) return kPictReadFailed;
      const bool back = op == 0x0F;
      const int16_t index = PictClassicColorIndex(s.port, c, back);
      back ? SetBackground(s, index) : SetForeground(s, index);
      return 0;
    }
    case 0x1A:
    case 0x1B: {
      uint16_t r = 0, g = 0, b = 0;
      if (s.in.ReadU16(&r) || s.in.ReadU16(&g) || s.in.ReadU16(&b)) return kPictReadFailed;
      const int16_t index = RgbIndex(s.port, r, g, b);
      op == 0x1B ? SetBackground(s, index) : SetForeground(s, index);
      return 0;
    }
    case 0x10:
      if (s.in.ReadS16(&s.ratioNumV) || s.in.ReadS16(&s.ratioNumH) || s.in.ReadS16(&s.ratioDenV) ||
          s.in.ReadS16(&s.ratioDenH))
        return kPictReadFailed;
      return 0;
    case 0x11: {
      uint8_t version = 0;
      if (s.in.ReadU8(&version)) return kPictReadFailed;
      // A stream opening with 00 11 02 FF is read bytewise at first: 00 does nothing, 11 brings
      // version 2 here, and FF is skipped, leaving the position even for the word opcodes.
      if (version > 1 && s.version < 2) {
        s.version = 2;
        if (s.in.Skip(1)) return kPictReadFailed;
      }
      return 0;
    }
    case 0x20: {
      int16_t v2 = 0, h2 = 0;
      if (s.in.ReadPoint(&v, &h) || s.in.ReadPoint(&v2, &h2)) return kPictReadFailed;
      StartPolyline(s, MapPoint(s, v, h), MapPoint(s, v2, h2));
      return 0;
    }
    case 0x21:
      if (s.in.ReadPoint(&v, &h)) return kPictReadFailed;
      return AppendPoint(s, MapPoint(s, v, h));
    case 0x22: {
      int8_t dh = 0, dv = 0;
      // The start is given as vertical then horizontal, but the two offset bytes come horizontal
      // first.
      if (s.in.ReadPoint(&v, &h) || s.in.ReadS8(&dh) || s.in.ReadS8(&dv)) return kPictReadFailed;
      StartPolyline(s, MapPoint(s, v, h), MapPoint(s, int16_t(v + dv), int16_t(h + dh)));
      return 0;
    }
    case 0x23: {
      int8_t dh = 0, dv = 0;
      if (s.in.ReadS8(&dh) || s.in.ReadS8(&dv)) return kPictReadFailed;
      // The pen is already in page units, so just the offset is scaled and the origin is not added
      // again.
      return AppendPoint(s, LPoint{Saturate(int64_t(s.pen.v) + PictMapDV(s.map, dv)),
                                   Saturate(int64_t(s.pen.h) + PictMapDH(s.map, dh))});
    }
    case 0x28:
    case 0x29:
    case 0x2A:
    case 0x2B:
      return TextOpcode(s, op);
    case 0x2C:
      return FontName(s);
    case 0x30: case 0x31: case 0x34:
    case 0x40: case 0x41: case 0x44:
    case 0x50: case 0x51: case 0x54:
      return BoxShape(s, op);
    case 0x60: case 0x61: case 0x64:
      return ArcShape(s, op);
    case 0x70: case 0x71: case 0x74:
      return PolyShape(s, op);
    case 0x38: case 0x48: case 0x58: case 0x68: case 0x78:
      // The repeated shape's own data is skipped, as the object it refers to is already in the
      // list.
      if (s.in.SkipLayout(PictOpcodeLength(op))) return kPictReadFailed;
      FrameSame(s);
      return 0;
    case 0x90:
    case 0x98:
      return BitmapOpcode(s, kPictLengthBits, true);
    case 0x9A:
      return BitmapOpcode(s, kPictLengthDirect, true);
    case kOpHeader: {
      PictHeader header;
      if (s.in.ReadS32(&header.version) || s.in.ReadS32(&header.hRes) || s.in.ReadS32(&header.vRes) ||
          s.in.ReadRect(&header.source) || s.in.Skip(4))
        return kPictReadFailed;
      // A header that cannot be mapped keeps the mapping; the pass goes on.
      SetPictFrameMapping(s.port, header, s.destRect, &s.map);
      return 0;
    }
    default:
      break;
  }
  // Opcodes without a case above have no effect on the objects but must still be passed over by
  // their full length.
  const int16_t length = PictOpcodeLength(op);
  switch (length) {
    case kPictLengthBits:
    case kPictLengthBitsRgn:
    case kPictLengthDirect:
    case kPictLengthDirectRgn:
      return BitmapOpcode(s, length, false);
    case kPictLengthPixPat:
      return SkipPixPat(s);
    default:
      return s.in.SkipLayout(length);
  }
}

int16_t RunPass(Interpreter& s) {
  // Skips the size word and the frame rectangle; the frame has already been used for the first
  // mapping.
  if (s.in.Seek(kPictHeaderBytes)) return kPictReadFailed;
  for (;;) {
    uint16_t op = 0;
    if (ReadOpcode(s, &op)) return kPictReadFailed;
    // The end code depends on the version in force, since 0xFF is one byte in version 1 and a word
    // in version 2. A polyline still pending here is left for the caller to flush.
    if ((s.version < 2 && op == kOpEndV1) || (s.version >= 2 && op == kOpEndV2)) return 0;
    // This comes before the dispatch so that the line gets the colours and width it was drawn
    // with, not those the next opcode sets.
    if (op != 0x21 && op != 0x23 && s.polylinePending) {
      if (const int16_t status = FlushPolyline(s)) return status;
    }
    if (const int16_t status = Dispatch(s, op)) return status;
  }
}

}  // namespace

// ---- mapping ----

int16_t SetPictFrameMapping(GrafPtr port, const PictHeader& header, const LRect* destRect, PictMapping* m) {
  // Each refusal returns before m is written, so a caller with a mapping already in place keeps
  // it.
  if (header.version == -1) return kPictReadFailed;
  const int32_t hRes = RoundFixed(header.hRes), vRes = RoundFixed(header.vRes);
  // Each of these divides the mapping.
  if (hRes <= 0 || vRes <= 0) return kPictReadFailed;
  const int32_t srcWidth = int32_t(header.source.right) - header.source.left;
  const int32_t srcHeight = int32_t(header.source.bottom) - header.source.top;
  // Both sizes are divisors in the map functions. A negative size is let through and mirrors the
  // picture.
  if (srcWidth == 0 || srcHeight == 0) return kPictReadFailed;
  LRect dest{};
  if (destRect) {
    dest = *destRect;
  } else {
    // Natural size, one inch in from the top left of the page: 144 units at 72 to the inch become
    // 36864, two inches. The paste helper may then shift the rectangle.
    dest = LRect{kInchL, kInchL, Saturate(kInchL + int64_t(srcHeight) * kInchL / vRes),
                 Saturate(kInchL + int64_t(srcWidth) * kInchL / hRes)};
    PictureStaggerPasteRect(port, &dest, 0);
  }
  const int32_t dstWidth = Saturate(int64_t(dest.right) - dest.left);
  const int32_t dstHeight = Saturate(int64_t(dest.bottom) - dest.top);
  m->srcLeft = header.source.left;
  m->srcTop = header.source.top;
  m->srcWidth = srcWidth;
  m->srcHeight = srcHeight;
  m->dstLeft = dest.left;
  m->dstTop = dest.top;
  m->dstWidth = dstWidth;
  m->dstHeight = dstHeight;
  m->clip = dest;
  // Just the clip is put in order; width and height keep their signs, as the mapping needs them.
  NormalizeLRect(&m->clip);
  m->vResolution = vRes;
  return 0;
}

int32_t PictMapH(const PictMapping& m, int32_t h) {
  // With a source of 100 units from 0 and a destination 25600 wide from 18432, position 50 maps to
  // 18432 + 12800 = 31232.
  return Saturate((int64_t(h) - m.srcLeft) * m.dstWidth / m.srcWidth + m.dstLeft);
}

int32_t PictMapV(const PictMapping& m, int32_t v) {
  return Saturate((int64_t(v) - m.srcTop) * m.dstHeight / m.srcHeight + m.dstTop);
}

// For distances, so no origin is added: in that same mapping 50 gives 12800.
int32_t PictMapDH(const PictMapping& m, int32_t dh) { return Saturate(int64_t(dh) * m.dstWidth / m.srcWidth); }

int32_t PictMapDV(const PictMapping& m, int32_t dv) { return Saturate(int64_t(dv) * m.dstHeight / m.srcHeight); }

// ---- tables ----

int16_t MatchPictPattern(const uint8_t pattern[8], bool* inverse) {
  int16_t best = 32;
  int32_t bestDistance = 32;
  bool found = false, foundInverse = false;
  for (int16_t n = 2; n <= 63; ++n) {
    Pattern program{};
    GetPatternByIndex(n, &program);
    int32_t d = 0;
    for (int k = 0; k < 8; ++k) d += std::popcount(unsigned(uint8_t(pattern[k] ^ program.pat[k])));
    if (d == 0) {
      *inverse = false;
      return n;
    }
    if (d == 64) {
      // The exact complement of pattern 2 is returned as pattern 3, which needs no exchange of
      // colours.
      if (n == 2) {
        *inverse = false;
        return 3;
      }
      *inverse = true;
      return n;
    }
    // A distance of 60 means that the complement differs by 4, so the pattern is taken as an
    // inverse match at distance 4. On equal distances the earlier pattern stays.
    if (d < 64 - d && d < bestDistance) {
      best = n, bestDistance = d, found = true, foundInverse = false;
    } else if (64 - d < bestDistance) {
      best = n, bestDistance = 64 - d, found = true, foundInverse = true;
    }
  }
  // If nothing came closer than 32 bits, pattern 32 is returned and the caller's inverse mark is
  // left as it was.
  if (found) *inverse = foundInverse;
  return best;
}

int16_t PictClassicColorIndex(GrafPtr port, int32_t color, bool background) {
  struct Classic {
    int32_t constant;
    bool r, g, b;
  };
  static constexpr Classic kClassic[] = {
      {30, 1, 1, 1},  {33, 0, 0, 0},  {69, 1, 1, 0},  {137, 1, 0, 1},
      {205, 1, 0, 0}, {273, 0, 1, 1}, {341, 0, 1, 0}, {409, 0, 0, 1},
  };
  const Classic* found = nullptr;
  for (const Classic& c : kClassic)
    if (c.constant == color) found = &c;
  const auto full = [](bool on) { return on ? uint16_t(0xFFFF) : uint16_t(0); };
  if (!found) {
    // An unknown constant becomes white for a background and black for a foreground.
    const uint16_t v = full(background);
    return RgbIndex(port, v, v, v);
  }
  return RgbIndex(port, full(found->r), full(found->g), full(found->b));
}

// ---- entry points ----

int16_t InterpretPictBytes(GrafPtr port, const uint8_t* bytes, int32_t size, Handle objectList,
                           const LRect* destRect) {
  // The size check covers the size word and frame, which are read below without going through the
  // bounded reader.
  if (!port || !objectList || !bytes || size < kPictHeaderBytes) return kPictReadFailed;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  const Rect wide{0, 0, 32767, 32767};
  pwml_ClipRect(&wide);
  Interpreter s;
  s.port = port;
  s.in = PictReader(bytes, size);
  s.list = objectList;
  s.destRect = destRect;
  InitDefaultObjectAttributes(&s.attrs, &s.style);
  s.attrs.fillPattern = 3;
  s.attrs.fillColor = 1;
  s.attrs.fillBackColor = s.attrs.lineBackColor = 0;
  s.points.reserve(kPointBufferSize);
  PictHeader frame;
  // Pictures without a resolution header count as 72 units to the inch, written here in 16.16
  // form.
  frame.hRes = frame.vRes = 72 << 16;
  frame.source = Rect{int16_t(pwbytes::GetU16BE(bytes + 2)), int16_t(pwbytes::GetU16BE(bytes + 4)),
                      int16_t(pwbytes::GetU16BE(bytes + 6)), int16_t(pwbytes::GetU16BE(bytes + 8))};
  int16_t status = SetPictFrameMapping(port, frame, destRect, &s.map);
  if (status == 0) status = RunPass(s);
  // A picture may end straight after a line opcode, with no other opcode to flush the polyline.
  if (status == 0 && s.polylinePending) status = FlushPolyline(s);
  // Reached after success and failure alike, so the caller's port is current again in both cases.
  pwml_MacSetPort(saved);
  return status;
}

int16_t InterpretPict(GrafPtr port, PicHandle picture, Handle objectList, const LRect* destRect) {
  Handle h = reinterpret_cast<Handle>(picture);
  if (!h || !*h) return kPictReadFailed;
  const SInt8 state = pwml_HGetState(h);
  // The pass reads through a plain pointer while it allocates other blocks, so the picture must
  // not move until it is done.
  pwml_HLock(h);
  const int16_t status = InterpretPictBytes(port, reinterpret_cast<const uint8_t*>(*h),
                                            int32_t(pwml_GetHandleSize(h)), objectList, destRect);
  pwml_HSetState(h, state);
  return status;
}

int16_t ConvertPictToObjects(GrafPtr port, PicHandle picture, const LRect* destRect) {
  Handle windowList = GetPortObjectList(port);
  if (!port || !windowList) return kPictReadFailed;
  DeselectAllObjects(port, windowList);
  Handle temp = nullptr;
  // Objects are collected in a list of their own; until the pass has succeeded, the window's list
  // loses its selection but gains no records.
  if (NewObjectList(&temp) != 1 || !temp) return kPictNoRoom;
  int16_t status = InterpretPict(port, picture, temp, destRect);
  // A picture that gives nothing is kept whole by the caller.
  if (status == 0 && ObjectListHeaderOf(temp)->count == 0) status = kPictReadFailed;
  if (status != 0) {
    DisposeObjectList(temp, port);
    return status;
  }
  LRect bounds{};
  GetSelectionBounds(port, temp, &bounds, 0, nullptr);
  const int16_t index = ObjectRecordAlloc(port, GetPortObjectList(port));
  // The list is fetched again because allocating a record may have changed it, and the record
  // pointer must come from its present memory.
  Handle list = GetPortObjectList(port);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (index < 0 || !r) {
    DisposeObjectList(temp, port);
    return kPictNoRoom;
  }
  // The links of the new slot are kept aside, because copying the single record over it brings
  // links that belong to the temporary list.
  const int16_t next = r->next, prev = r->prev;
  if (ObjectListHeaderOf(temp)->count == 1) {
    const ObjectRecord* only = ObjectRecordAt(temp, ObjectListHeaderOf(temp)->head);
    *r = *only;
    r->flags |= kObjSelected;
    // Just the list block is freed and not its contents: the text, points or picture of the one
    // object now belong to the copied record.
    pwml_DisposeHandle(temp);  // its one record now lives in the window's list
  } else {
    r->kind = kKindGroup;
    r->proc = ObjectProcId(GroupObjectProc);
    // The group takes over the whole temporary list as its members, so that list must not be
    // disposed here.
    r->data = pwbytes::ToSlot(temp);
    r->geometry = r->bounds = bounds;
    r->flags |= kObjSelected | kObjHasSubList;
  }
  r->next = next;
  r->prev = prev;
  UpdateSelectionInfo(port);
  InvalLRectMargin(port, &bounds);
  return 0;
}

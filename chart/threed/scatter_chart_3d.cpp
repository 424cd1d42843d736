/*
 * Builds 3D scatter charts in two forms, symbols with optional drop lines or one line per series,
 * and supplies their default records. Both forms share a draw sequence: set up the frame, rebuild
 * or carry earlier objects over, finish the frame. The symbol form first gathers the complete
 * points into a list and sorts it from far to near, because symbols of different series can cover
 * one another. The line form goes through each series in point order and breaks the line at
 * missing points and at the limits of the axes. Clipping in both rests on the outcode of a point,
 * where 0 means inside.
 */
#include "chart/threed/scatter_chart_3d.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/series_fill.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/threed_series.h"
#include "core/memory_reserves.h"
#include "core/sorting.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/text_object.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"

using namespace pwbytes;

const int16_t kScatterCarriedParts[] = {-21, -67, 0};
const int16_t kLineScatterCarriedParts[] = {-60, 0};

namespace {

constexpr int16_t kScatterRecords[] = {21, 67, 0};
constexpr int16_t kLineScatterRecords[] = {60, 0};
constexpr int16_t kRoleX = 0x1300, kRoleY = 0x1000, kRoleZ = 0x1600;

// The three values of one series against the view's axes.
struct SeriesXYZ {
  SeriesValues3D x, y, z;
  explicit SeriesXYZ(int16_t s)
      : x(s, kRoleX, &CurrentView3D().x), y(s, kRoleY, &CurrentView3D().y), z(s, kRoleZ, &CurrentView3D().z) {}
  // The first failure in the order x, y, z is the one reported.
  PWStatus status() const { return x.status ? x.status : y.status ? y.status : z.status; }
  // A point counts as present when all three coordinates are; after false, p may be partly filled
  // and must not be used.
  bool Read(int16_t point, Point3D* p) {
    const bool a = x.Read(point, &p->x), b = y.Read(point, &p->y), c = z.Read(point, &p->z);
    return a && b && c;
  }
};

double Along(const Point3D& p, ScatterAxis axis) {
  return axis == ScatterAxis::kX ? p.x : axis == ScatterAxis::kY ? p.y : p.z;
}

// The address is worked out anew through the handle; don't keep it across an append, which can
// move the block.
ScatterEntry* EntryAt(FillHandleControl* c, int32_t i) {
  return reinterpret_cast<ScatterEntry*>(*c->handle + c->head + int64_t(i) * sizeof(ScatterEntry));
}

// The order is fixed: the make step needs the frame that Setup3DChart prepares, and it runs just
// when one of the given records calls for a rebuild.
template <class Make>
PWStatus DrawScatter(const int16_t* records, const int16_t* carried, Make make) {
  if (MemoryIsLow()) return kStatusOutOfMemory;
  if (PWStatus s = Setup3DChart()) return s;
  if (PWStatus s = PartsRebuild3D(records) ? make() : ReuseCachedObjects(carried)) return s;
  return Finish3DChart();
}

// Serves both chart types; type selects the records that belong to one of them. The buffer is
// cleared first, and the small writers skip a field that does not fit whole: with length 34 the
// word at 32 is left out.
PWStatus ScatterDefaults(ChartRecordRequest* request, int16_t type) {
  uint8_t* p = static_cast<uint8_t*>(request->buffer);
  const int32_t n = request->length;
  const int16_t id = request->id < 0 ? int16_t(-request->id) : request->id;
  const bool alternate = CurrentChartFlagsWord() & kChartFlagAlternateColours;
  auto u8 = [&](int32_t at, uint8_t v) { if (at + 1 <= n) p[at] = v; };
  auto i16 = [&](int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(p + at, uint16_t(v)); };
  auto u32 = [&](int32_t at, uint32_t v) { if (at + 4 <= n) PutU32LE(p + at, v); };
  auto f64 = [&](int32_t at, double v) { if (at + 8 <= n) PutF64LE(p + at, v); };
  // Overwrites up to 32 bytes from the start of the buffer, so changes to single bytes must come
  // after it. A negative length copies nothing.
  auto fill = [&](int16_t series) {
    uint8_t block[32] = {};
    SetDefaultSeriesFill(block, series);
    std::memcpy(p, block, size_t(std::clamp<int32_t>(n, 0, 32)));
  };
  if (n > 0) std::memset(p, 0, size_t(n));
  switch (id) {
    case 1:
      i16(0, type);
      u32(4, 0x102184);
      return kStatusOK;
    case 2:
      fill(0);
      u32(32, 0x1043C04);
      f64(40, 10);
      f64(56, 0);
      f64(72, 2);
      i16(82, 4);
      i16(112, 1);
      i16(146, 1);
      if (alternate) u8(3, 112);
      return kStatusOK;
    case 21: {
      uint8_t block[kSymbolRecord3DSize] = {};
      SetDefaultSeriesSymbol(block, request->sub);
      std::memcpy(p, block, size_t(std::clamp<int32_t>(n, 0, kSymbolRecord3DSize)));
      // Written after the copy, which covers these fields too.
      i16(kSymbolBaseDirectionField, 5);
      i16(kSymbolUpDirectionField, 7);
      i16(kSymbolDropLineField, 12);
      return kStatusOK;
    }
    case 56:
      // For the other chart type the record gets the shared 3D defaults below.
      if (type != kScatter3DType) break;
      fill(0);
      if (alternate) {
        u8(3, 112);
        u8(2, 106);
      } else {
        u8(2, 0);
        u8(0, 2);
      }
      return kStatusOK;
    case 60:
      if (type != kLineScatter3DType) break;
      fill(request->sub);
      u8(0, 1);
      return kStatusOK;
    case 67:
      fill(0);
      return kStatusOK;
    default: break;
  }
  return Default3DChartRecord(request);
}

}  // namespace

PWStatus Draw3DScatter() { return DrawScatter(kScatterRecords, kScatterCarriedParts, Make3DScatterSymbols); }

PWStatus Draw3DLineScatter() { return DrawScatter(kLineScatterRecords, kLineScatterCarriedParts, Make3DScatterLines); }

PWStatus Default3DScatterRecord(ChartRecordRequest* request) { return ScatterDefaults(request, kScatter3DType); }

PWStatus Default3DLineScatterRecord(ChartRecordRequest* request) { return ScatterDefaults(request, kLineScatter3DType); }

// Picks the axis for the depth sort from the record of series 1, which thus decides for the whole
// chart. The preferred axis is one that neither symbol direction follows and that the drop line
// flags do not rule out; the tests run X, Y, Z. Directions 5 and 7 fail the X test and give Y if
// kDropToXMin is clear. An unreadable record also gives Y.
ScatterAxis ScatterSortAxis() {
  uint8_t record[kSymbolRecord3DSize] = {};
  if (GetChartRecord(kSymbolRecord3D, 1, 0, record, sizeof record) > 0) return ScatterAxis::kY;
  const int16_t b = GetI16LE(record + kSymbolBaseDirectionField), c = GetI16LE(record + kSymbolUpDirectionField);
  const int16_t f = GetI16LE(record + kSymbolDropLineField);
  auto along = [&](int16_t plus, int16_t minus) { return b == plus || b == minus || c == plus || c == minus; };
  if (!along(5, 8) && !(f & kDropToYMin)) return ScatterAxis::kX;
  if (!along(6, 9) && !(f & kDropToXMin)) return ScatterAxis::kY;
  if (!along(7, 10) && !(f & kDropToFloor)) return ScatterAxis::kZ;
  // No axis passed all its tests, so the drop line flags alone decide.
  if (!(f & kDropToXMin)) return ScatterAxis::kY;
  return f & kDropToYMin ? ScatterAxis::kZ : ScatterAxis::kX;
}

// Returns 1 when the two entries should change places. Keys below the eye rise and the others
// fall, and the others go first, so both groups run towards the eye: with the eye at 5, keys 1, 4,
// 6, 9 end up as 9, 6, 1, 4.
int32_t CompareScatterEntries(const ScatterEntry& i, const ScatterEntry& j) {
  if ((i.flags & kScatterBelowEye) && (j.flags & kScatterBelowEye)) return j.key < i.key ? 1 : 0;
  return j.key > i.key ? 1 : 0;
}

void SwapScatterEntries(ScatterEntry* i, ScatterEntry* j) { std::swap(*i, *j); }

// Collects the drawable points and sorts them far to near. The caller disposes of the list, also
// after a failure.
PWStatus BuildScatterPointList(FillHandleControl* entries) {
  const CurrentChartState& cc = CurrentChart();
  // Room for the largest possible list is asked for up front, before any entry is added.
  if (MakeMemoryAvailable(Size(cc.pointCount) * cc.seriesCount * int32_t(sizeof(ScatterEntry))))
    return kStatusOutOfMemory;
  if (!NewFillHandle(entries, kScatterEntryBlock)) return kStatusOutOfMemory;
  const ScatterAxis axis = ScatterSortAxis();
  const double eye = Along(CurrentView3D().eye, axis);
  const bool clips = Clips3D();
  for (int16_t s = 1; s <= cc.seriesCount; ++s) {
    SeriesXYZ values(s);
    for (int16_t j = 1; j <= cc.pointCount; ++j) {
      Point3D p;
      if (!values.Read(j, &p)) continue;
      // A symbol is not cut at a limit: a point outside any axis range is left out entirely, drop
      // line included.
      if (clips && OutCode3D(p)) continue;
      ScatterEntry e{};
      e.key = Along(p, axis);
      // A key level with the eye stays unflagged and sorts with the group beyond it.
      e.flags = e.key < eye ? kScatterBelowEye : 0;
      e.point = j;
      e.series = s;
      e.x = p.x;
      e.y = p.y;
      e.z = p.z;
      if (AppendFillHandle(entries, &e, sizeof e)) return kStatusOutOfMemory;
    }
  }
  ShellSort(
      FillHandleCount(entries),
      [&](int32_t i, int32_t j) { return CompareScatterEntries(*EntryAt(entries, i), *EntryAt(entries, j)); },
      [&](int32_t i, int32_t j) { SwapScatterEntries(EntryAt(entries, i), EntryAt(entries, j)); });
  return kStatusOK;
}

// One context serves the whole run, so the locale is fetched once and repeated symbols reuse their
// measured size. The list is disposed of on success and failure alike.
PWStatus Make3DScatterSymbols() {
  FillHandleControl entries;
  SymbolContext3D context;
  context.locale = uint32_t(pwlocale::GetUserDefaultLCID());
  PWStatus status = BuildScatterPointList(&entries);
  for (int32_t k = 0; !status && k < FillHandleCount(&entries); ++k) {
    // The entry is copied, so nothing below depends on the list's block staying in place.
    const ScatterEntry e = *EntryAt(&entries, k);
    uint8_t record[kSymbolRecord3DSize] = {};
    if ((status = Read3DFormat(kSymbolRecord3D, e.series, e.point, record, sizeof record))) break;
    // Made before its symbol, so that the symbol comes later in the object order.
    if ((status = MakeDropLine(e, record))) break;
    status = Make3DSymbol(e, record, &context);
  }
  DisposeFillHandle(&entries);
  return status;
}

// Makes at most one line per symbol, from the point to the minimum of one axis. With several flags
// set the floor wins, then Y, then X.
PWStatus MakeDropLine(const ScatterEntry& e, const uint8_t* symbolRecord) {
  const int16_t f = GetI16LE(symbolRecord + kSymbolDropLineField);
  if (!(f & (kDropToFloor | kDropToYMin | kDropToXMin))) return kStatusOK;
  uint8_t format[kPartFormatSize];
  if (PWStatus s = Read3DFormat(kDropLineRecord, e.series, e.point, format, sizeof format)) return s;
  const View3D& v = CurrentView3D();
  const Point3D p{e.x, e.y, e.z};
  Point3D foot = p;
  if (f & kDropToFloor) foot.z = AxisMin3D(v.z);
  else if (f & kDropToYMin) foot.y = AxisMin3D(v.y);
  else foot.x = AxisMin3D(v.x);
  return Make3DLine(p, foot, format, ChartPartKey{kDropLineRecord, e.series, e.point}) < 0 ? kStatusOutOfMemory
                                                                                          : kStatusOK;
}

namespace {

// Looks the size up by font, size and character before measuring. Without a context it measures on
// each call.
void MeasureSymbol(SymbolContext3D* context, const MeasureFont& font, int16_t code, int32_t* W, int32_t* H) {
  if (context)
    for (int32_t k = 0; k < context->count; ++k) {
      const SymbolContext3D::Measured& m = context->measured[k];
      if (m.font == font.font && m.size == font.size && m.code == code) {
        *W = m.width;
        *H = m.height;
        return;
      }
    }
  const char16_t text[2] = {char16_t(uint16_t(code)), u'\0'};
  MeasureStringGdip(text, &font, W, H);
  if (!context) return;
  // Eight sizes are kept; once full, the last slot is replaced each time and the first seven stay.
  const int32_t slot = context->count < 8 ? context->count++ : 7;
  context->measured[slot] = {font.font, code, font.size, *W, *H};
}

}  // namespace

// Creates the text object, gives it its key, then lays the character out as a flat rectangle in
// space along the record's base and up directions.
PWStatus Make3DSymbol(const ScatterEntry& e, const uint8_t* record, SymbolContext3D* context) {
  const int16_t code = GetI16LE(record + kSymbolCodeField);
  // Code -1 means no symbol; a drop line for the point has already been made by then.
  if (code == -1) return kStatusOK;
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindFixedChartText), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindFixedChartText, ObjectProcId(proc));
  if (index < 0) return kStatusOutOfMemory;
  {
    ObjectRecord* r = ObjectRecordAt(list, index);
    std::memcpy(r->attributes, record, sizeof r->attributes);
    // Owner and locale are set after the copy, which would otherwise replace them with the
    // record's bytes.
    PutSlot(r->attributes + offsetof(TextStyle, owner), list);
    PutU32LE(r->attributes + offsetof(TextStyle, locale),
             context ? context->locale : uint32_t(pwlocale::GetUserDefaultLCID()));
    r->flags |= kScatterSymbolFlags;
  }
  // An object that cannot take its key is removed again, so none is left without one.
  if (SetElementInfo(index, kSymbolRecord3D, e.series, e.point) > 0) {
    FreeObjectRecord(list, index);
    return kStatusOutOfMemory;
  }
  const MeasureFont font{GetI16LE(record + offsetof(TextStyle, font)), int8_t(record[offsetof(TextStyle, size)])};
  int32_t W = 0, H = 0;
  MeasureSymbol(context, font, code, &W, &H);
  // Centres the character on the point, less 128 units in both directions. W 1000 and H 2000 give
  // 628 and 872: it spans -628 to 372 along the base and -1128 to 872 upwards.
  const int32_t cv = H / 2 - 128, ch = W / 2 + 128;
  const int16_t a = GetI16LE(record + kSymbolBaseDirectionField), b = GetI16LE(record + kSymbolUpDirectionField);
  // Shifts a point by a page length, converted to data units for the direction in question because
  // the axes can differ in scale.
  auto moved = [](Point3D p, int16_t direction, double length) {
    LPoint ignored{};
    Offset3D(&p, &ignored, int16_t(-direction), PageToData3D(length, int16_t(-direction)));
    return p;
  };
  const Point3D corner = moved(moved(Point3D{e.x, e.y, e.z}, a, -ch), b, cv - H);
  const Point3D up = moved(corner, b, H);
  const Point3D opposite = moved(up, a, W);
  const Point3D base = moved(corner, a, W);
  LPoint pc{}, pu{}, po{}, pb{};
  ProjectPoint3D(corner, &pc);
  ProjectPoint3D(up, &pu);
  ProjectPoint3D(opposite, &po);
  ProjectPoint3D(base, &pb);
  // The record is looked up again rather than held across the calls above.
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  r->origin = pc;
  // Holds two projected points, the ends of the upper edge, and is not an upright rectangle.
  r->geometry = LRect{pu.v, pu.h, po.v, po.h};
  LRect bounds{pc.v, pc.h, pc.v, pc.h};
  // The projection can slant the character, so the bounds take in all four corners.
  for (LPoint q : {pu, po, pb}) ExtendRectToPoint(&bounds, q);
  r->bounds = bounds;
  // The text size, in 1/256 points: the fixed chart text kind lays the character by it.
  r->data2 = uint32_t(int32_t(font.size) * 256);
  r->flags |= kScatterSymbolLaidFlags;
  return kStatusOK;
}

// Moves p, which lies outside, along the line to q up to the limits named in its code. The largest
// share wins, as by then each of those limits has been reached: from (0, 0) to (4, 4) with
// minimums X 1 and Y 2 the shares are 0.25 and 0.5, giving (2, 2). q must not lie beyond the same
// limit, or a divisor could be 0.
Point3D ClipToBox3D(uint32_t code, const Point3D& p, const Point3D& q) {
  const View3D& v = CurrentView3D();
  double t = 0;
  if (code & 0x1) t = std::max(t, (AxisMin3D(v.x) - p.x) / (q.x - p.x));
  if (code & 0x4) t = std::max(t, (AxisMin3D(v.y) - p.y) / (q.y - p.y));
  if (code & 0x10) t = std::max(t, (AxisMin3D(v.z) - p.z) / (q.z - p.z));
  if (code & 0x2) t = std::max(t, (p.x - AxisMax3D(v.x)) / (p.x - q.x));
  if (code & 0x8) t = std::max(t, (p.y - AxisMax3D(v.y)) / (p.y - q.y));
  if (code & 0x20) t = std::max(t, (p.z - AxisMax3D(v.z)) / (p.z - q.z));
  return Point3D{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)};
}

// Follows each series with the state of the previous point in q and the current one in r: -1
// missing, 0 inside, otherwise the outcode. A point list is open exactly while the previous point
// was inside. Pieces of one series share a single key.
PWStatus Make3DScatterLines() {
  const CurrentChartState& cc = CurrentChart();
  const bool clips = Clips3D();
  for (int16_t s = 1; s <= cc.seriesCount; ++s) {
    const int16_t series = CategoryIndexY(s);
    const ChartPartKey key{kSeriesLineRecord3D, series, 0};
    uint8_t format[kPartFormatSize];
    if (PWStatus st = Read3DFormat(kSeriesLineRecord3D, series, 0, format, sizeof format)) return st;
    // Set regardless of what the stored record holds.
    format[0] = 1;
    SeriesXYZ values(series);
    if (PWStatus st = values.status()) return st;
    // Starting as if a point were missing lets the first inside point open a list. k is 1 while
    // the open list has just a starting point, still unadded, and more once it holds a segment.
    int32_t q = -1, k = 0, list = -1;
    Point3D previous{};
    LPoint P{};
    // The list number is forgotten even when making fails, so the cleanup below won't close it
    // twice.
    auto make = [&]() {
      const int16_t made = MakeChartPolyline(list, format, key);
      list = -1;
      return made < 0 ? kStatusOutOfMemory : kStatusOK;
    };
    auto open = [&]() {
      list = NewPointList();
      return list < 0 ? kStatusOutOfMemory : kStatusOK;
    };
    for (int16_t j = 1; j <= CurrentChart().pointCount; ++j) {
      Point3D point;
      const int32_t r = !values.Read(CategoryIndexX(j), &point) ? -1 : clips ? int32_t(OutCode3D(point)) : 0;
      PWStatus st = kStatusOK;
      // A shared bit means that both points lie beyond the same limit and nothing can show. As -1
      // has all bits set, a missing point next to a missing or outside one is skipped here too.
      if (!(r & q)) {
        // A missing point has nothing to project.
        LPoint C = P;
        if (r != -1) ProjectPoint3D(point, &C);
        if (r == -1) {
          // A point with no neighbour to join is drawn as a segment of zero length.
          if (k == 1) st = AddTwoPoints(P, P);
          if (!st) st = make();
          k = 0;
        } else if (q == -1) {
          st = open();
          k = 1;
        } else if (r && q) {
          // No list is open between two outside points, so this piece becomes a line object of its
          // own.
          LPoint a{}, b{};
          ProjectPoint3D(ClipToBox3D(uint32_t(q), previous, point), &a);
          ProjectPoint3D(ClipToBox3D(uint32_t(r), point, previous), &b);
          if (MakeChartLine(a, b, format, key) < 0) st = kStatusOutOfMemory;
        } else if (r) {
          LPoint b{};
          ProjectPoint3D(ClipToBox3D(uint32_t(r), point, previous), &b);
          // The line leaves the box: it ends on the limit and the list is finished.
          st = AddTwoPoints(P, b);
          if (!st) st = make();
          k = 0;
        } else if (q) {
          st = open();
          LPoint a{};
          ProjectPoint3D(ClipToBox3D(uint32_t(q), previous, point), &a);
          if (!st) st = AddTwoPoints(a, C);
          // The entering segment is already in the list, so 2 keeps it from being taken for a lone
          // point.
          k = 2;
        } else {
          st = AddTwoPoints(P, C);
          ++k;
        }
        P = C;
      }
      if (st) {
        if (list >= 0) ClosePointList();
        return st;
      }
      q = r;
      previous = point;
    }
    // The last point was inside, so its list is still open and has to be finished here.
    if (q == 0) {
      PWStatus st = k == 1 ? AddTwoPoints(P, P) : kStatusOK;
      if (!st && k > 0) st = make();
      if (st) return st;
    }
  }
  return kStatusOK;
}

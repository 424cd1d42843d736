/*
 * Draws every series of the chart as one ring of a shared disc by filling a PieBuildContext and
 * handing it to the common pie steps: slices, explosion, labels and hole, in that order.
 * MakeRingNameLabels then makes a text and a leader line per series, placed from the frame and the
 * ring's share of the radius. DefaultConcentricPieRecord supplies default settings and passes on
 * the records that it shares with the pie or with the general chart elements.
 */
#include "chart/types/concentric_pie.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "chart/chart_text_object.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/element_labels.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/series_fill.h"
#include "chart/types/pie_chart.h"
#include "chart/types/pie_labels.h"
#include "core/cell_record.h"
#include "data/value_text.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint8_t kAlignLeft = 1, kAlignRight = 4;

PWStatus Read(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  const PWStatus s = GetChartRecord(id, sub, subsub, buffer, length);
  // A negative status counts as success, so the callers clear their buffers before reading.
  return s > kStatusOK ? s : kStatusOK;
}

int16_t NewObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, CurrentChart().objectList, kind, ObjectProcId(proc));
}

// The name of series s from the names parameter: empty when its cell cannot be read.
std::vector<char16_t> RingName(const DataParam& names, int16_t s) {
  // Starts as a lone terminator, so data() is a valid empty string on the early return.
  std::vector<char16_t> text(1, u'\0');
  CellRecord cell;
  if (ReadDataParamValue(&names, s, &cell) != kStatusOK) return text;
  if ((cell.flags & kCellNumber) && !(cell.flags & kCellText)) NumberRecToText(&cell);
  const int32_t n = (cell.flags & kCellText) ? cell.TextLength() : 0;
  if (n > 0) {
    text.assign(cell.v.text, cell.v.text + n);
    text.push_back(u'\0');
  }
  return text;
}

PWStatus MakeRingName(const DataParam& names, int16_t s, int16_t position, const LRect& f) {
  uint8_t label[kRingNameRecordSize] = {};
  if (PWStatus r = Read(int16_t(-kRingNameRecordId), s, 0, label, sizeof label)) return r;
  uint8_t line[36] = {};
  if (PWStatus r = Read(int16_t(-kRingLeaderRecordId), s, 0, line, sizeof line)) return r;
  const std::vector<char16_t> name = RingName(names, s);

  Handle list = CurrentChart().objectList;
  const int16_t text = NewObject(kKindChartText);
  if (text < 0) return kStatusChartNoBlock;
  // Positions 1 and 2 lie right of the disc and the others left; 2 and 3 use the lower half, the
  // others the upper.
  const bool right = position == 1 || position == 2;
  // The format leads the record, as in every label record and where its defaults write it; read
  // from byte 20 it took the locale for the font and a size of 0, drawn as a hatched box.
  if (PWStatus r = ApplyChartTextStyle(text, label + kRingNameFormatAt, 0)) return r;
  if (PWStatus r = SetObjectText(list, name.data(), text, 0)) return r;
  const int16_t leader = NewObject(kKindLine);
  if (leader < 0) return kStatusChartNoBlock;

  // Record pointers are fetched after the last object is added, since the list may move when it
  // grows.
  ObjectRecord* t = ObjectRecordAt(list, text);
  const int32_t width = t->geometry.right - t->geometry.left, height = t->geometry.bottom - t->geometry.top;
  const int16_t n = CurrentChart().seriesCount;
  const double halfHeight = (double(f.bottom) - f.top) / 2, centreV = (double(f.top) + f.bottom) / 2;
  const int32_t c = (position == 2 || position == 3) ? 1 : -1;
  // A third of a ring width inside the outer edge of ring s.
  const int32_t y = TruncToInt32(centreV + c * halfHeight * (s - 1.0 / 3.0) / n);
  LRect box{};
  box.left = right ? SaturateToInt32(int64_t(f.right) + kRingNameGap)
                   : SaturateToInt32(int64_t(f.left) - width - kRingNameGap);
  box.right = SaturateToInt32(int64_t(box.left) + width);
  // Puts y at 0.4 of the text height: for a text 500 high the box runs from y - 200 to y + 300.
  box.top = TruncToInt32(y - 0.4 * height);
  box.bottom = SaturateToInt32(int64_t(box.top) + height);
  t->geometry = box;
  t->bounds = box;
  // The text is aligned to the side from which its leader line comes.
  t->attributes[kLabelJustificationAt] = right ? kAlignLeft : kAlignRight;
  // Bytes 32 and 36 of the label record hold an offset for the name. The leader's end follows it
  // sideways, while the line stays at height y.
  if (PWStatus r = OffsetObjectRects(text, GetI32LE(label + 32), GetI32LE(label + 36))) return r;
  t = ObjectRecordAt(list, text);
  box = t->geometry;

  ObjectRecord* l = ObjectRecordAt(list, leader);
  std::memcpy(l->attributes, line, sizeof l->attributes);
  // Half the line width keeps the end of a thick line out of the gap.
  const int32_t halfLine = GetI16LE(line + offsetof(ObjectAttributes, lineWidth)) / 2;
  const int32_t centreH = int32_t((int64_t(f.left) + f.right) / 2);
  const int32_t end = right ? SaturateToInt32(int64_t(box.left) - kRingNameGap - halfLine)
                            : SaturateToInt32(int64_t(box.right) + kRingNameGap + halfLine);
  // The geometry keeps the direction from the centre to the name, so left can exceed right; the
  // bounds need sorted edges.
  l->geometry = {y, centreH, y, end};
  l->bounds = {y, std::min(centreH, end), y, std::max(centreH, end)};
  if (PWStatus r = SetElementInfo(text, int16_t(-kRingNameRecordId), s, 0)) return r;
  return SetElementInfo(leader, int16_t(-kRingLeaderRecordId), s, 0);
}

}  // namespace

PWStatus GenerateConcentricPieChart() {
  const CurrentChartState& cc = CurrentChart();
  if (cc.seriesCount <= 0 || cc.pointCount <= 0) return kStatusOK;
  PieBuildContext context;
  // Counts from the outermost ring down to series 1.
  context.ringStep = -1;
  context.firstSeries = cc.seriesCount;
  context.lastSeries = 1;
  context.ringCount = cc.seriesCount;
  context.frame = cc.entry.frame;
  // The flag drops slice labels and ring names; slices and hole are made either way.
  const bool noLabels = CurrentChartFlagsWord() & kChartFlagNoFrameParts;
  if (PWStatus s = MakePieSlices(&context)) return s;
  if (PWStatus s = ExplodePieSlices(&context)) return s;
  if (!noLabels) {
    // First and last series are now the same, so the label step covers the outermost ring alone.
    context.lastSeries = cc.seriesCount;
    if (PWStatus s = MakePieLabels(&context)) return s;
  }
  if (PWStatus s = MakeDonutHole(&context)) return s;
  if (!noLabels)
    if (PWStatus s = MakeRingNameLabels()) return s;
  (void)BringTaggedObjectsToFront(kPieSliceLabelRecordId);
  return kStatusOK;
}

PWStatus DeclareConcentricPieRecords() { return DeclarePieRecords(); }

PWStatus DefaultConcentricPieRecord(ChartRecordRequest* request) {
  if (!request || !request->buffer || request->length <= 0) return kStatusOK;
  // Records may be requested under positive or negative ids; both share one set of defaults.
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  uint8_t* r = static_cast<uint8_t*>(request->buffer);
  const int32_t n = request->length;
  // Each writer stores a field when it fits whole into the requested length, so a short buffer is
  // filled as far as it goes: with 12 bytes the double at 8 is left out.
  auto u8 = [&](int32_t at, uint8_t v) { if (at < n) r[at] = v; };
  auto i16 = [&](int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(r + at, uint16_t(v)); };
  auto i32 = [&](int32_t at, int32_t v) { if (at + 4 <= n) PutU32LE(r + at, uint32_t(v)); };
  auto f64 = [&](int32_t at, double v) { if (at + 8 <= n) PutF64LE(r + at, v); };
  switch (id) {
    case 1:
      i16(0, kConcentricPieType);
      i32(4, 0);
      f64(8, 1.25);
      f64(24, 0.25);
      i32(36, 256);
      i32(40, 256);
      return kStatusOK;
    case 22:
      if (n >= 32) SetDefaultSeriesFill(r, 0);
      i16(32, 1);
      return kStatusOK;
    case 2: case 33: case 35: case 36: case 37: case 320:
      return DefaultPieRecord(request);
    case 70:
      if (n >= 32) SetDefaultTextFormat(r);
      // Written after the text defaults, so that these two bytes stand.
      u8(11, 1);
      u8(10, 0);
      i32(36, 2000);
      i16(56, 1);
      i32(44, 0);
      i32(48, 0);
      return kStatusOK;
    case 77:
      i32(36, 2000);
      u8(32, 3);
      u8(33, 3);
      u8(34, 1);
      i16(58, 1);
      i32(40, 1);
      return kStatusOK;
    case kPieOptionsRecordId:
      f64(int32_t(offsetof(PieOptions, startAngle)), 0);
      i16(int32_t(offsetof(PieOptions, ringNameLabelPosition)), 2);
      return kStatusOK;
    default:
      return SetDefaultElementAttributes(request);
  }
}

PWStatus MakeRingNameLabels() {
  PieOptions options{};
  if (PWStatus s = Read(kPieOptionsRecordId, 0, 0, &options, sizeof options)) return s;
  const int16_t position = options.ringNameLabelPosition;
  // Position 0 switches the ring names off.
  if (position == 0) return kStatusOK;
  const LRect f = CurrentChart().entry.frame;
  for (int16_t s = 1; s <= CurrentChart().seriesCount; ++s) {
    DataParam names;
    if (OpenDataParam(&names, kRoleGroupNames, 0) != kStatusOK) continue;
    if (PWStatus r = MakeRingName(names, s, position, f)) return r;
  }
  return kStatusOK;
}

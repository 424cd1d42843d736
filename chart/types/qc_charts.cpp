/*
 * Layers control-limit labels and changed record defaults over the line chart's generate, declare
 * and defaults steps, and enters the results in tables indexed by chart type. Drawing runs the
 * line chart first, adds a text object for each labelled limit line to the current chart's object
 * list, and last moves the first series to the end of that list. The labels depend on the control
 * chart record and the axis working copy, and may store a first number format for the axis. Type
 * 56 has records but draws nothing itself. The defaults steps carry on past a negative status,
 * while the declare steps stop at any nonzero one.
 */
#include "chart/types/qc_charts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chart/axis_label_placement.h"
#include "chart/axis_record.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/data_params.h"
#include "chart/types/chart_statistics.h"
#include "chart/types/control_limits.h"
#include "chart/types/line_charts.h"
#include "chart/types/record_fields.h"
#include "core/cell_record.h"
#include "data/value_text.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kHorizontal = 0x20;
constexpr int16_t kLabelInfoRecordId = -98;
constexpr int32_t kLabelInfoSize = 40;
// These are byte offsets into two different records: the format word and both label offsets belong
// to the limit label record, the orientation to the label info record. The two sixes therefore do
// not clash.
constexpr int32_t kLabelFormatWordAt = 6;
constexpr int32_t kLabelOffsetVAt = 36;
constexpr int32_t kLabelOffsetHAt = 40;
constexpr int32_t kLabelOrientationAt = 6;
constexpr uint16_t kLabelHidden = 0x8000;
constexpr int32_t kLabelGap = 1024;
constexpr uint32_t kLabelObjectFlags = 0x20;
constexpr int16_t kSeriesLineId = 22;
constexpr int16_t kSeriesSymbolId = 21;

uint32_t Flags() { return CurrentChartFlagsWord(); }

// Where a case calls LineChartDefaults, that call must come first: the changes below overwrite
// some of its fields and read back its flag words to alter single bits. The statistics and control
// chart records are filled without it. The type matters only for record 1.
PWStatus QCDefaults(ChartRecordRequest* request, int16_t type) {
  RecordFields f = FieldsOf(request);
  switch (std::abs(int32_t(request->id))) {
    case 1:
      if (PWStatus s = LineChartDefaults(request); s > 0) return s;
      f.I16(0, type);
      f.U32(4, f.GetU32(4) | kChartFlagQCLabels);
      return kStatusOK;
    case 2:
      if (PWStatus s = LineChartDefaults(request); s > 0) return s;
      f.U32(32, f.GetU32(32) & ~0x140u);
      if (request->sub == 1 || request->sub == 2) f.U32(32, f.GetU32(32) | 0x1000000);
      return kStatusOK;
    case 3:
    case 4:
      if (PWStatus s = LineChartDefaults(request); s > 0) return s;
      f.I32(32, -9);
      return kStatusOK;
    case 21:
      if (PWStatus s = LineChartDefaults(request); s > 0) return s;
      // Subs 0 and 1 keep the line chart's value here; later ones get -1.
      if (request->sub > 1) f.I16(8, -1);
      return kStatusOK;
    case kStatsRecordId:
      f.I16(0, kStatsKindControl);
      f.I16(2, -1);
      f.U32(4, 0);
      return kStatusOK;
    case kControlChartRecordId: {
      QCInfo info;
      QCInfoDefaults(&info);
      std::memcpy(f.b, &info, size_t(std::min<int32_t>(f.n, kQCInfoSize)));
      return kStatusOK;
    }
    default:
      return LineChartDefaults(request);
  }
}

// Moves the objects of the part (id, sub) to the end of the drawing order.
void BringPartToFront(int16_t id, int16_t sub) {
  Handle list = CurrentChart().objectList;
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return;
  // The step limit ends the walk, since moved objects are met again at the end. With A and B
  // matching in A B C, the passes give B C A, then C A B, and the third pass only visits C.
  // Without the limit A and B would keep swapping places forever. Matching objects keep their
  // relative order.
  int32_t steps = header->count;
  for (int16_t i = header->head; i >= 0 && steps-- > 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    // Read before the move, which relinks this record; the tail is read afresh in each pass
    // because a move changes it.
    const int16_t next = r->next;
    const int16_t tail = ObjectListHeaderOf(list)->tail;
    if (std::abs(int32_t(r->elementId)) == id && r->chartId == sub && i != tail) {
      UnlinkObject(list, i);
      InsertObjectAfter(list, i, tail);
    }
    i = next;
  }
}

// The high byte of the word selects the format kind. The currency formatter gets only the low
// byte, the general one the whole word.
std::u16string ValueText(double value, uint16_t word) {
  char16_t text[kValueTextChars + 1] = {};
  if (IsCurrencyFormatKind(word >> 8)) {
    FormatCurrency(&value, text, 0, word & 0xFF);
  } else {
    FormatValueText(&value, text, word, 0);
  }
  return std::u16string(text);
}

}  // namespace

PWStatus XRChartGenerate() { return kStatusOK; }

// The two part records take the sub-chart types 57 and 58 as their sub-ids.
PWStatus XRChartDeclare() {
  if (PWStatus s = DeclareChartRecord(1, 0, 0, kChartRecord1Size)) return s;
  if (PWStatus s = DeclareChartRecord(kXRPartRecordId, 57, 0, 2)) return s;
  return DeclareChartRecord(kXRPartRecordId, 58, 0, 2);
}

PWStatus XRChartDefaults(ChartRecordRequest* request) {
  RecordFields f = FieldsOf(request);
  const int32_t id = std::abs(int32_t(request->id));
  if (id == 314) {
    f.I16(0, 0);
    return kStatusOK;
  }
  // Record 1 passes through here as type 57 and is then retyped below, so it keeps the label flag
  // set by QCDefaults and gains the pair flag. Other records return as they are.
  if (PWStatus s = QCDefaults(request, 57); s > 0 || id != 1) return s;
  f.I16(0, kXRChartType);
  f.U32(4, f.GetU32(4) | kChartFlagXRPair);
  return kStatusOK;
}

PWStatus QCChartGenerate() {
  if (PWStatus s = LineChartGenerate(); s > 0) return s;
  const uint32_t flags = Flags();
  if ((flags & kChartFlagQCLabels) && !(flags & kChartFlagNoFrameParts)) {
    if (PWStatus s = MakeQCLimitLabels((flags & kHorizontal) ? 1 : 0); s > 0) return s;
    if (PWStatus s = PlaceAxisLabels(5, 5)) return s;
  }
  // Lines go before symbols, so the symbols of series 1 end up last in the drawing order, over its
  // own line and the limit lines.
  BringPartToFront(kSeriesLineId, 1);
  BringPartToFront(kSeriesSymbolId, 1);
  return kStatusOK;
}

PWStatus QCChartDeclare() {
  if (PWStatus s = LineChartDeclare()) return s;
  return DeclareChartRecord(kControlChartRecordId, 0, 0, kQCInfoDeclaredSize);
}

// A defaults entry receives only the request, so each type needs its own function to supply its
// number.
PWStatus QCChartDefaults57(ChartRecordRequest* request) { return QCDefaults(request, 57); }
PWStatus QCChartDefaults58(ChartRecordRequest* request) { return QCDefaults(request, 58); }
PWStatus QCChartDefaults59(ChartRecordRequest* request) { return QCDefaults(request, 59); }
PWStatus QCChartDefaults60(ChartRecordRequest* request) { return QCDefaults(request, 60); }

// Labels up to five limit lines along axis 3 when horizontal, otherwise axis 1. With labels
// switched off or no axis working copy it makes nothing and still reports success.
PWStatus MakeQCLimitLabels(int16_t horizontal) {
  QCInfo info{};
  if (PWStatus s = GetChartRecord(kControlChartRecordId, 0, 0, &info, kQCInfoSize); s > 0) return s;
  if (!(info.flags & kQCLabels)) return kStatusOK;
  const int16_t a = horizontal ? 3 : 1;
  AxisRecord axis{};
  if (GetAxisWorkingCopy(a, &axis) != kStatusOK) return kStatusOK;

  uint8_t label[kLimitLabelSize] = {};
  if (GetChartRecord(kLimitLabelRecordId, a, 0, label, kLimitLabelSize) == kStatusChartRecordAbsent) {
    const double m = std::max(axis.endValue, axis.startValue);
    int32_t kind = 6, digits = 16;
    // Larger axis values get fewer digits, and the cast truncates toward zero. A maximum of 250
    // gives 4 - 2.4, so 1 digit; 50000 gives -0.7, so 0; 1000000 gives -2 and switches to kind 3
    // with 5 digits. Zero, negative and tiny maxima skip the logarithm and keep 16.
    if (!(m < 1e-16)) digits = int32_t(4 - std::log10(m));
    if (digits < 0) {
      kind = 3;
      digits = 5;
    }
    PutU16LE(label + kLabelFormatWordAt, uint16_t(kind << 8 | digits));
    SetChartRecord(kLimitLabelRecordId, a, 0, label, kLimitLabelSize);
  }

  DataParam names;
  const bool namesOpen = OpenDataParam(&names, kDerivedNames, 0) == kStatusOK;
  int16_t nextName = 2;
  Handle list = CurrentChart().objectList;
  const LRect frame = CurrentChart().entry.frame;
  for (int16_t k = 1; k <= 5; ++k) {
    const LimitLine& line = info.lines[k - 1];
    if ((line.flags & (kLineShown | kLineValid)) != (kLineShown | kLineValid)) continue;
    // Data that gives no limit (more defectives than the sample holds) has no place to label.
    if (!std::isfinite(line.value)) continue;
    uint8_t format[kLimitLabelSize] = {};
    uint8_t labelInfo[kLabelInfoSize] = {};
    if (PWStatus s = GetChartRecord(kLimitLabelRecordId, a, k, format, kLimitLabelSize); s > 0) return s;
    if (PWStatus s = GetChartRecord(kLabelInfoRecordId, a, k, labelInfo, kLabelInfoSize); s > 0) return s;
    if (GetU16LE(labelInfo) & kLabelHidden) continue;
    std::u16string text;
    CellRecord cell;
    if (namesOpen && ReadDataParamValue(&names, nextName, &cell) == kStatusOK && (cell.flags & kCellText))
      text.assign(cell.v.text, size_t(cell.TextLength()));
    ++nextName;
    // The centre line always shows its value; another line does so only when it is named and the
    // limits are computed. Without a name the text starts at the equals sign.
    if (((info.flags & kQCComputed) && (line.flags & kLineNamed)) || (line.flags & kLineCentre))
      text += u"=" + ValueText(line.value, GetU16LE(format + kLabelFormatWordAt));

    const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
    if (index < 0) return kStatusChartNoBlock;
    ObjectRecord* r = ObjectRecordAt(list, index);
    std::memcpy(r->attributes, format, sizeof r->attributes);
    const int16_t orientation = GetI16LE(labelInfo + kLabelOrientationAt);
    const bool alongAxis = a == 1 ? (orientation == 1 || orientation == 3) : (orientation == 2 || orientation == 4);
    // Presets the box width, before the text is set, to the distance covered by skipBetween + 1
    // major steps. With a start of 0, a step of 10 and skipBetween 1, that is the distance from 0
    // to 20. The absolute value allows for coordinates that run backwards.
    if (orientation != 5 && orientation <= 100 && !alongAxis) {
      const int32_t from = ValueToCoordinate(axis.startValue, &axis);
      const int32_t to = ValueToCoordinate(axis.startValue + (axis.skipBetween + 1) * axis.majorStep, &axis);
      r->geometry.right = r->geometry.left + std::abs(to - from);
    }
    if (PWStatus s = SetObjectText(list, text.c_str(), index, 0); s > 0) {
      // Takes the new object out again, so that no label without its text stays in the list.
      FreeObjectRecord(list, index);
      return s;
    }
    // Fetched again because setting the text may move the list's block, which would leave the
    // earlier pointer stale.
    r = ObjectRecordAt(list, index);
    // Centres the label on its line, beyond the frame's right edge or, when horizontal, above its
    // top. With c = 5000, a height of 600 and no offset, top is 4700 and bottom 5300. Without this
    // flag the box stays as the text step left it.
    if (axis.flags & kAxisLabelKind4) {
      const int32_t c = ValueToCoordinate(line.value, &axis);
      const int32_t h = r->geometry.bottom - r->geometry.top, w = r->geometry.right - r->geometry.left;
      int32_t top, left;
      if (!horizontal) {
        left = frame.right + GetI32LE(format + kLabelOffsetHAt) + kLabelGap;
        top = c + GetI32LE(format + kLabelOffsetVAt) - h / 2;
      } else {
        top = frame.top - h - kLabelGap + GetI32LE(format + kLabelOffsetVAt);
        left = c + GetI32LE(format + kLabelOffsetHAt) - w / 2;
      }
      r->geometry = LRect{top, left, top + h, left + w};
    }
    r->bounds = r->geometry;
    r->flags |= kLabelObjectFlags;
    if (PWStatus s = SetElementInfo(index, kLimitLabelRecordId, a, k); s > 0) return s;
    if (PWStatus s = ApplyChartTextStyle(index, format, 0); s > 0) return s;
  }
  return kStatusOK;
}

// The tables must reach index 60. Types 57 to 60 share their generate and declare steps and differ
// only in defaults.
void AddQCChartOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults) {
  draw[kXRChartType] = XRChartGenerate;
  declare[kXRChartType] = XRChartDeclare;
  defaults[kXRChartType] = XRChartDefaults;
  for (int16_t type = 57; type <= 60; ++type) {
    draw[type] = QCChartGenerate;
    declare[type] = QCChartDeclare;
  }
  defaults[57] = QCChartDefaults57;
  defaults[58] = QCChartDefaults58;
  defaults[59] = QCChartDefaults59;
  defaults[60] = QCChartDefaults60;
}

// The canvas's chart operations: the current chart's header, 3D view, offset, note and title,
// and the chart type tests the Windows side asks before it offers a command.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/current_records.h"
#include "model/dirty_units.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "core/keyed_store.h"
#include "objects/canvas_engine_services.h"
#include "model/chart_attribute_request.h"
#include "model/canvas.h"
#include "objects/chart_utilities.h"
#include "model/chart_creation_request.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "core/core_vars.h"
#include "objects/selection.h"
#include "objects/trackers.h"
#include "draw/page_coords.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

// Runs the chart commands of a canvas by calling a table of engine callbacks, fetched anew through
// this accessor, whose entries are tested for null before use. The usual path is to select the
// chart in the engine, read a fixed-size record, change little-endian fields at known offsets,
// write it back and ask for a rebuild. Record reads and writes carry no chart id, so the chart has
// to be selected first. State shared between methods is the engine's current chart, the current
// canvas, and the axis titles and spec source the canvas holds between calls. Chart creation takes
// up the held titles once the new chart exists.
const ChartRequestServices& S() { return GetChartRequestServices(); }

// Takes no chart id: the record comes from whichever chart was made current last, so
// MakeChartCurrent has to succeed first. The same holds for SetRecord.
PWStatus GetRecord(int16_t id, int16_t sub, void* buffer, int32_t length) {
  return S().getChartRecord ? S().getChartRecord(id, sub, 0, buffer, length) : kStatusNotFound;
}
PWStatus SetRecord(int16_t id, int16_t sub, const void* buffer, int32_t length) {
  return S().setChartRecord ? S().setChartRecord(id, sub, 0, buffer, length) : kStatusNotFound;
}
// Selects the chart in the engine for the record calls that follow. It does not put the former
// chart back, so a method that needs a particular chart selects it itself.
bool MakeChartCurrent(CPWCanvas* canvas, int16_t chartId) {
  return S().setCurrentChartOfCanvas && S().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId) == 0;
}
// Accepts -1 as well as 0. GetChartFrameRequest shows the difference: a -1 for record 108 passes
// as a read, but the overlay words are then cleared. Writes are judged by another test, where a
// status above 0 is the failure.
bool ReadOK(PWStatus s) { return s == 0 || s == -1; }

constexpr int16_t kChartNoteRecord = -322;
constexpr int16_t k3DViewRecord = 55;
constexpr int32_t k3DViewSize = 200;
// Indexed by the place in the caller's view block, not by the order in the record: the caller's
// first angle lies at byte 144, the second at 128, the third at 160. The words are shuffled alike,
// at 2, 0 and 4.
constexpr int32_t kAngleOffsets[3] = {144, 128, 160};
constexpr int32_t kViewWordOffsets[3] = {2, 0, 4};

// Keeps the canvas current while a chart is read and puts the previous one back.
class CurrentCanvasScope {
 public:
  // The initializer runs before the body, so the former canvas is noted before this one takes its
  // place. Only the canvas is restored at the end; no call here selects the former chart again.
  explicit CurrentCanvasScope(CPWCanvas* canvas) : previous_(GetCurrentCanvas()) { canvas->MakeCurrent(0); }
  ~CurrentCanvasScope() {
    // Runs on early returns and exceptions too. When no canvas was current before, the current
    // canvas goes back to null instead of staying on this one.
    if (previous_) previous_->MakeCurrent(0);
    else SetCurrentCanvas(nullptr);
  }
  CurrentCanvasScope(const CurrentCanvasScope&) = delete;
  CurrentCanvasScope& operator=(const CurrentCanvasScope&) = delete;

 private:
  // Borrowed, not owned; null when no canvas was current.
  CPWCanvas* previous_;
};

// Gives null for a null port, a missing window record, an empty slot or an empty handle. The
// result points into the handle's block, so it holds only while that block stays where it is.
const SelectionRecord* SelectionOf(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle h = w ? pwbytes::FromSlot<char*>(w->selectionRecord) : nullptr;
  return h && *h ? reinterpret_cast<const SelectionRecord*>(*h) : nullptr;
}

}  // namespace

// Lists the types without an overlay, so a type not named here counts as having one. Numbers
// outside 5 to 74 are answered first: 75 gives true by the range test, while 74 gives false by the
// list.
bool CPWCanvas::ChartTypeHasOverlay(int16_t chartType) {
  if (chartType < 5 || chartType > 74) return true;
  switch (chartType) {
    case 5: case 6: case 7: case 8: case 11: case 16: case 19: case 21: case 22: case 23: case 29: case 30:
    case 32: case 35: case 36: case 38: case 41: case 42: case 43: case 45: case 50: case 55: case 59:
    case 60: case 69: case 74:
      return false;
    default:
      return true;
  }
}

// Returns 0 when there is no chart, no chart list or no information block. With placeholderCheck,
// a singly selected object of kind 41, 42 or 51 gives -2 before the engine is asked, so callers
// passing true must expect a negative result.
int16_t CPWCanvas::GetCurrentChartType(bool placeholderCheck) {
  const SelectionRecord* sel = SelectionOf(port);
  if (!sel || sel->chartId <= 0 || !sel->chartList) return 0;
  const int16_t chartId = sel->chartId;
  const int16_t singleIndex = sel->singleIndex;
  if (placeholderCheck && singleIndex >= 0) {
    Handle list = pwbytes::FromSlot<char*>(sel->chartList);
    if (const ObjectRecord* r = ObjectRecordAt(list, singleIndex)) {
      const uint16_t kind = r->kind;
      if (kind == 41 || kind == 42 || kind == 51) return -2;
    }
  }
  std::vector<uint8_t> info(kChartInfoSize, 0);
  if (!S().getChartInfo || !S().getChartInfo(chartId, info.data())) return 0;
  return pwbytes::GetI16LE(&info[kChartInfoType]);
}

// Asks with the placeholder check off, so -2 cannot come back here; a missing chart gives 0, which
// falls to the default and answers false.
bool CPWCanvas::ChartTypeUsesSymbols() {
  switch (GetCurrentChartType(false)) {
    case 3: case 9: case 10: case 14: case 16: case 20: case 22: case 24: case 26: case 27: case 28: case 30:
    case 37: case 41: case 42: case 53: case 57: case 58: case 59: case 60: case 61: case 62: case 75: case 76:
      return true;
    default:
      return false;
  }
}

// The chart's own type is tried first and its overlay second, against a shorter list. A chart of
// type 5 with overlay type 9 answers true; overlay type 16 does not count, although 16 counts as a
// main type.
bool CPWCanvas::CurrentChartUsesSymbols() {
  if (GetCurrentChartId() <= 0) return false;
  if (ChartTypeUsesSymbols()) return true;
  switch (GetCurrentOverlayType()) {
    case 3: case 9: case 10: case 14: case 20: case 26: case 27: case 28:
      return true;
    default:
      return false;
  }
}

namespace {

bool TypeHidesValues(int16_t type) {
  switch (type) {
    case 24: case 25: case 31: case 33: case 34: case 37: case 40: case 43: case 49: case 50: case 53: case 54:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Type 8 is the one type whose answer depends on the chart's settings: bit 0x2000 of record 92
// decides. The other types are settled by number alone, and 0 or a negative type is refused.
bool CPWCanvas::CanShowChartValues() {
  const int16_t type = GetCurrentChartType(false);
  if (TypeHidesValues(type) || type <= 0) return false;
  if (type != 8) return true;
  uint8_t r92[8] = {};
  return MakeChartCurrent(this, GetCurrentChartId()) && ReadOK(GetRecord(92, 0, r92, sizeof r92)) &&
         (pwbytes::GetU32LE(r92) & 0x2000);
}

namespace {

// The ranges leave out 67 on purpose of the test: 66 and 68 pass, 67 does not.
bool TypeShowsValues(int16_t type) {
  switch (type) {
    case 1: case 2: case 3: case 9: case 11: case 14: case 17: case 18: case 19: case 22: case 24: case 26:
    case 27: case 28: case 30: case 38: case 39: case 41: case 42: case 49: case 75: case 76:
      return true;
    default:
      return (type >= 57 && type <= 66) || (type >= 68 && type <= 73);
  }
}

// The overlay list is narrower than the main one. Type 57 shows values as a main type but not as
// an overlay, whose first range starts at 62.
bool OverlayShowsValues(int16_t type) {
  switch (type) {
    case 1: case 2: case 3: case 9: case 14: case 17: case 18: case 26: case 27: case 28:
      return true;
    default:
      return (type >= 62 && type <= 66) || (type >= 68 && type <= 73);
  }
}

}  // namespace

// Builds a bit set: one bit for the main type, one for the overlay. A negative id gives
// 0xFFFF0000, whose low word is empty, so CanShowValues still answers false for it; id 0 and
// failures give plain 0.
int32_t CPWCanvas::GetShowValuesState(int16_t chartId) {
  if (chartId < 0) return int32_t(0xFFFF0000u);
  if (chartId == 0) return 0;
  try {
    // Declared inside the try block, so the former canvas is current again before the handler
    // returns.
    CurrentCanvasScope scope(this);
    if (!MakeChartCurrent(this, chartId)) return 0;
    std::vector<uint8_t> info(kChartInfoSize, 0);
    if (!S().getChartInfo || !S().getChartInfo(chartId, info.data())) return 0;
    int32_t state = TypeShowsValues(pwbytes::GetI16LE(&info[kChartInfoType])) ? kShowValuesBase : 0;
    // The overlay query takes no chart id, so it relies on the chart selected above.
    if (OverlayShowsValues(GetCurrentOverlayType())) state |= kShowValuesOverlay;
    return state;
  } catch (...) {
    return 0;
  }
}

// Only the low word carries the show bits; the mask drops the high word that marks a negative id.
bool CPWCanvas::CanShowValues(int16_t chartId) { return (GetShowValuesState(chartId) & 0xFFFF) != 0; }

int16_t CPWCanvas::GetCurrentOverlayType() { return S().getOverlayChartType ? S().getOverlayChartType() : 0; }

int16_t CPWCanvas::GetChartXYAxis(const void* header, int16_t which) {
  return S().getXYAxis ? S().getXYAxis(header, which) : 0;
}

// The buffer must hold 80 bytes. In this record the chart type is the first 16-bit word and the
// flag bits are the 32-bit word at byte 4, which the methods below test and change.
bool CPWCanvas::GetCurrentChartHeader(void* buffer) {
  const int16_t chartId = GetCurrentChartId();
  if (!buffer || chartId <= 0 || !MakeChartCurrent(this, chartId)) return false;
  return ReadOK(GetRecord(1, 0, buffer, 80));
}

// The flag is tested only after a successful read, since the local header is not initialised.
bool CPWCanvas::IsCurrentChart3D() {
  uint8_t header[80];
  return GetCurrentChartHeader(header) && (pwbytes::GetU32LE(header + 4) & 0x4);
}

// The view block: three angles x 100 as i32, then three i16.
bool CPWCanvas::GetChart3DView(void* view) {
  const int16_t chartId = GetCurrentChartId();
  if (!view || chartId <= 0 || !MakeChartCurrent(this, chartId)) return false;
  uint8_t record[k3DViewSize];
  if (!ReadOK(GetRecord(k3DViewRecord, 0, record, sizeof record))) return false;
  auto* out = static_cast<uint8_t*>(view);
  // The caller's block is 18 bytes: angles at 0, 4 and 8, words at 12, 14 and 16.
  for (int i = 0; i < 3; ++i) {
    // Rounded, not cut: 0.29 times 100 comes out just under 29 in binary floating point, and a
    // plain cast would store 28.
    const double angle = pwbytes::GetF64LE(record + kAngleOffsets[i]) * 100.0;
    pwbytes::PutU32LE(out + 4 * i, uint32_t(int32_t(std::lround(angle))));
    pwbytes::PutU16LE(out + 12 + 2 * i, pwbytes::GetU16LE(record + kViewWordOffsets[i]));
  }
  return true;
}

// The inverse of GetChart3DView, with the same offsets and the same factor of 100. Returns 1 only
// when the record was stored and the selected chart was rebuilt.
int16_t CPWCanvas::SetChart3DView(const void* view) {
  const int16_t chartId = GetCurrentChartId();
  if (!view || chartId <= 0 || !MakeChartCurrent(this, chartId)) return 0;
  uint8_t record[k3DViewSize];
  // The whole record is read first because only six of its fields are replaced; the rest must go
  // back as it was.
  if (!ReadOK(GetRecord(k3DViewRecord, 0, record, sizeof record))) return 0;
  const auto* in = static_cast<const uint8_t*>(view);
  for (int i = 0; i < 3; ++i) {
    // As doubles: an integer division would turn a centre of 0.5 into 0.
    pwbytes::PutF64LE(record + kAngleOffsets[i], pwbytes::GetI32LE(in + 4 * i) / 100.0);
    pwbytes::PutU16LE(record + kViewWordOffsets[i], pwbytes::GetU16LE(in + 12 + 2 * i));
  }
  if (SetRecord(k3DViewRecord, 0, record, sizeof record) > 0) return 0;
  return S().regenerateSelectedChart && S().regenerateSelectedChart(port) ? 1 : 0;
}

// Returns the status of the record read. The outputs are zeroed before the chart is looked for, so
// an early return leaves 0, 0 and not old values.
int16_t CPWCanvas::GetChartOffset(int32_t out[2]) {
  if (!out) return 0;
  out[0] = out[1] = 0;
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return 0;
  uint8_t record[8];
  const PWStatus s = GetRecord(71, 0, record, sizeof record);
  if (!ReadOK(s)) return 0;
  // The record keeps offsets in 1/256 units. Integer division cuts towards zero: 384 gives 1 and
  // -384 gives -1.
  out[0] = pwbytes::GetI32LE(record) / 256;
  out[1] = pwbytes::GetI32LE(record + 4) / 256;
  return int16_t(s);
}

// Tests header bit 0x800, the one SetChartOffset turns on when it stores an offset.
bool CPWCanvas::GetChartDepthOn() {
  const int16_t chartId = GetCurrentChartId();
  uint8_t header[80];
  if (chartId <= 0 || !MakeChartCurrent(this, chartId) || !ReadOK(GetRecord(1, 0, header, sizeof header))) return false;
  return (pwbytes::GetU32LE(header + 4) & 0x800) != 0;
}

// Turns on header bit 0x800, then stores both offsets in record 71 and rebuilds the chart. The
// rebuild comes last so that it sees both records.
int16_t CPWCanvas::SetChartOffset(const int32_t in[2]) {
  const int16_t chartId = GetCurrentChartId();
  if (!in || chartId <= 0 || !MakeChartCurrent(this, chartId)) return 0;
  uint8_t header[80];
  if (!ReadOK(GetRecord(1, 0, header, sizeof header))) return 0;
  pwbytes::PutU32LE(header + 4, pwbytes::GetU32LE(header + 4) | 0x800);
  SetRecord(1, 0, header, sizeof header);
  uint8_t record[8];
  // Scaled to 1/256 units, so whole values must lie within -8388608 to 8388607 to fit. For example
  // -3 becomes -768, stored as 0xFFFFFD00, which GetChartOffset divides back to -3.
  pwbytes::PutU32LE(record, uint32_t(in[0] * 256));
  pwbytes::PutU32LE(record + 4, uint32_t(in[1] * 256));
  if (SetRecord(71, 0, record, sizeof record) > 0) return 0;
  return S().regenerateChartNow && S().regenerateChartNow(port, chartId, false) ? 1 : 0;
}

// The length counts 16-bit units, unlike GetChartNote, whose length is in bytes. Copying ends at
// the title's zero, at the length, or after 256 units, whichever comes first.
bool CPWCanvas::GetChartTitle(int16_t chartId, char16_t* text, int32_t length) {
  try {
    CurrentCanvasScope scope(this);
    if (!text || length <= 0 || !MakeChartCurrent(this, chartId)) return false;
    std::vector<uint8_t> info(kChartInfoSize, 0);
    if (!S().getChartInfo || !S().getChartInfo(chartId, info.data())) return true;
    int32_t n = 0;
    for (; n < length && n < 256; ++n) {
      const char16_t c = char16_t(pwbytes::GetU16LE(&info[size_t(kChartInfoTitle + 2 * n)]));
      text[n] = c;
      if (!c) break;
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Replaces the note of the given chart, which need not be the current one. A null text is stored
// as an empty note.
bool CPWCanvas::SetChartNote(int16_t chartId, const char16_t* text) {
  try {
    CurrentCanvasScope scope(this);
    if (!port || !WindowRecordOf(GetPortWindowRecord(port)) || !MakeChartCurrent(this, chartId)) return false;
    size_t n = 0;
    while (text && text[n]) ++n;
    // Two bytes for each unit and no terminator: "abc" makes a 6-byte block. The reader takes the
    // length from the block's size.
    Handle h = pwml_NewHandle(int32_t(n * 2));
    if (!h) return false;
    for (size_t i = 0; i < n; ++i) pwbytes::PutU16LE(*h + 2 * i, uint16_t(text[i]));
    // The notes of all charts share one block, each under its chart's id.
    const PWStatus s =
        S().putChartSubRecordHandle ? S().putChartSubRecordHandle(h, kChartNoteRecord, chartId) : kStatusNotFound;
    // The handle is still owned here after the call, so it is disposed whether the note was stored
    // or not.
    pwml_DisposeHandle(h);
    return s <= 0;
  } catch (...) {
    return false;
  }
}

// Bytes: the needed size when the buffer is too small, else 0; -1 without the chart or note.
int32_t CPWCanvas::GetChartNote(int16_t chartId, char16_t* buffer, int32_t length) {
  try {
    CurrentCanvasScope scope(this);
    // The length is in bytes. As notes are stored without a terminator, this clearing supplies it:
    // a 6-byte note in an 8-byte buffer ends in one zero unit.
    if (buffer && length > 0) std::memset(buffer, 0, size_t(length));
    if (!MakeChartCurrent(this, chartId)) return -1;
    Handle h = S().getChartSubRecordHandle ? S().getChartSubRecordHandle(kChartNoteRecord, chartId) : nullptr;
    if (!h) return -1;
    const int32_t size = pwml_GetHandleSize(h);
    // A null buffer is the way to ask for the size. The handle obtained above belongs to this
    // method and has to be released on this path as well.
    if (!buffer || length < size) {
      pwml_DisposeHandle(h);
      return size;
    }
    // Whole units only: with a size of 5 the loop copies at 0 and 2 and stops at 4, so a stray
    // last byte is not read beyond.
    for (int32_t i = 0; i + 1 < size; i += 2) buffer[i / 2] = char16_t(pwbytes::GetU16LE(*h + i));
    pwml_DisposeHandle(h);
    return 0;
  } catch (...) {
    return -1;
  }
}

// Derives the class from the type's default header, not from a chart in the document. The flags
// are tested from the highest class down, so the first match wins: 0x180 has both 0x100 and 0x80
// and gives 3. A header with none of the four gives 1.
int16_t CPWCanvas::GetChartTypeClass(int16_t chartType) {
  uint8_t header[80] = {};
  const PWStatus s = S().getTypeDefaultHeader ? S().getTypeDefaultHeader(chartType, header) : kStatusNotFound;
  if (s >= 1) return 0;
  const uint32_t flags = pwbytes::GetU32LE(header + 4);
  if (flags & 0x80000000u) return 5;
  if (flags & 0x800000) return 4;
  if (flags & 0x100) return 3;
  if (flags & 0x80) return 2;
  return 1;
}

// Works in two passes, first collecting from the list, then rebuilding, and calls itself for each
// group found. The result is true when at least one chart at any depth was rebuilt.
bool CPWCanvas::RegenerateChartsOfList(Handle list) {
  if (!list || !port) return false;
  // The returned canvas is the one to go back to at the end. In a nested call this canvas is
  // already current, so the test before the restore skips it.
  CPWCanvas* previous = MakeCurrent(0);
  SetCurrentChartId(-1);
  pwml_MoveHHi(list);
  // Gathered first: a regeneration rebuilds lists and may move every block.
  std::vector<int16_t> charts;
  std::vector<Handle> groups;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      // Charts are kept by id instead of by record pointer, because ids still mean the same after
      // blocks have moved.
      if (IsChartObjectKind(int16_t(r->kind))) charts.push_back(r->chartId);
      else if (r->flags & kObjHasSubList) groups.push_back(pwbytes::FromSlot<char*>(r->data));
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  bool any = false;
  // Each chart is marked as out of date before its rebuild is asked for. A chart that fails does
  // not stop the others.
  for (int16_t chartId : charts) {
    SetChartNeedsUpdate(chartId);
    if (S().regenerateChart && S().regenerateChart(port, chartId, 1)) any = true;
  }
  for (Handle group : groups)
    if (RegenerateChartsOfList(group)) any = true;
  if (previous && previous != this) previous->MakeCurrent(0);
  return any;
}

namespace {

// The 17 values of the legend options block, in their order.
enum LegendOption {
  kLoChartType, kLoHeaderFlags, kLoPositionH, kLoPositionV, kLoItemSize, kLoOverlayType, kLoOverlayFlags,
  kLoOverlayPositionH, kLoOverlayPositionV, kLoOverlayItemSize, kLoOverlayPresent, kLoOverlayAllowed,
  kLoLegendShown, kLoOverlayPartShown, kLoOverlayLegendShown, kLoOverlayValues, kLoPlainLegend, kLoCount
};
// Byte offsets in the 64-byte legend records; the values there are in 1/256 units.
constexpr int32_t kLegendPosH = 56, kLegendPosV = 60, kLegendItem = 36;
// The XY vector chart's options (record 280): the word at 0 is the arrows' anchor; its size legend
// exists only in XY mode 3 (start plus magnitude and angle), and option bit 1 shows it.
constexpr int32_t kVectorXYModeAt = 2, kVectorOptionsAt = 4;
constexpr int16_t kVectorMagnitudeMode = 3;
constexpr uint32_t kVectorSizeLegendShown = 0x1;

// A chart without a legend record is not a failure: the buffer is cleared and filled with the
// engine's default legend. This status has to be caught before the general test for a good read.
bool ReadLegend(int16_t id, uint8_t legend[64]) {
  const PWStatus s = GetRecord(id, 0, legend, 64);
  if (s == kStatusNoLegendRecord) {
    std::memset(legend, 0, 64);
    if (S().initDefaultLegend) S().initDefaultLegend(legend);
    return true;
  }
  return ReadOK(s);
}

// Fills three slots in a row, so it depends on horizontal, vertical and item size staying next to
// each other in the enum. Starting at 2 it fills 2, 3 and 4 for the main legend; starting at 7 it
// fills 7, 8 and 9 for the overlay.
void LegendPlace(const uint8_t legend[64], int32_t* o, int first) {
  o[first] = pwbytes::GetI32LE(legend + kLegendPosH) / 256;
  o[first + 1] = pwbytes::GetI32LE(legend + kLegendPosV) / 256;
  o[first + 2] = pwbytes::GetI32LE(legend + kLegendItem) / 256;
}

}  // namespace

// Gathers the values in a local array from the header and the legend and overlay records, and
// copies it out only at the end.
bool CPWCanvas::GetLegendOptions(void* options) {
  if (!options) return false;
  int32_t o[kLoCount] = {};
  // The caller's block is cleared up front, so each failure below leaves zeros and not half an
  // answer.
  std::memcpy(options, o, sizeof o);
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return false;
  uint8_t legend[64], header[80];
  if (!ReadLegend(96, legend)) return false;
  if (!ReadOK(GetRecord(1, 0, header, sizeof header))) return false;
  // The type is the header's first word; the word after it is not the type's.
  o[kLoChartType] = pwbytes::GetI16LE(header);
  const uint32_t flags = pwbytes::GetU32LE(header + 4);
  o[kLoHeaderFlags] = int32_t(flags);
  o[kLoLegendShown] = (flags & 0x2000) ? 1 : 0;
  o[kLoOverlayPartShown] = (flags & 0x400000) ? 1 : 0;
  LegendPlace(legend, o, kLoPositionH);
  uint8_t overlay108[8];
  // An overlay counts as present when record 108 can be read and its word at byte 4 is not 0.
  o[kLoOverlayPresent] = ReadOK(GetRecord(108, 0, overlay108, sizeof overlay108)) &&
                         pwbytes::GetI16LE(overlay108 + 4) != 0;
  const int16_t type = int16_t(o[kLoChartType]);
  bool allowed = ChartTypeHasOverlay(type);
  if (allowed) {
    o[kLoOverlayAllowed] = 1;
    uint8_t r117[80];
    if (!ReadOK(GetRecord(117, 0, r117, sizeof r117))) return false;
    o[kLoOverlayType] = pwbytes::GetI16LE(r117);
    uint32_t oflags = pwbytes::GetU32LE(r117 + 4);
    uint8_t r116[64];
    // An overlay without a legend record of its own is reported at the main legend's place and
    // item size.
    if (ReadOK(GetRecord(116, 0, r116, sizeof r116))) LegendPlace(r116, o, kLoOverlayPositionH);
    else {
      o[kLoOverlayPositionH] = o[kLoPositionH];
      o[kLoOverlayPositionV] = o[kLoPositionV];
      o[kLoOverlayItemSize] = o[kLoItemSize];
    }
    if (type == 44) {
      uint8_t r280[48];
      if (!ReadOK(GetRecord(280, 0, r280, sizeof r280))) return false;
      // Outside mode 3 there is no size legend, so the overlay part is withdrawn and the block
      // below resets the values already set. In mode 3 the option bit and 0x2000 run opposite
      // ways: a set bit clears 0x2000 and a clear bit sets it. SetLegendOptions writes with the
      // same inversion.
      if (pwbytes::GetI16LE(r280 + kVectorXYModeAt) != kVectorMagnitudeMode) {
        allowed = false;
        oflags |= 0x2000;
      } else if (pwbytes::GetU32LE(r280 + kVectorOptionsAt) & kVectorSizeLegendShown) {
        oflags &= ~0x2000u;
      } else {
        oflags |= 0x2000;
      }
    } else if (type == 39 || (type >= 63 && type <= 66)) {
      // For these types the second legend is governed by bit 0x10 in record 150, so bit 0x2000 of
      // record 117 is overwritten to match it.
      uint8_t r150[64];
      if (!ReadOK(GetRecord(150, 0, r150, sizeof r150))) return false;
      if (pwbytes::GetU32LE(r150 + 24) & 0x10) oflags |= 0x2000;
      else oflags &= ~0x2000u;
    }
    o[kLoOverlayFlags] = int32_t(oflags);
    o[kLoOverlayLegendShown] = (oflags & 0x2000) ? 1 : 0;
    // Bit 22 is 0x400000, the same bit the header uses for the overlay part shown.
    o[kLoOverlayValues] = (oflags >> 22) & 1;
  }
  // Also reached by type 44 after its overlay values were filled in, so each one is reset here.
  // The overlay legend is reported as shown even though no overlay is allowed.
  if (!allowed) {
    o[kLoOverlayAllowed] = 0;
    o[kLoOverlayType] = o[kLoOverlayFlags] = 0;
    o[kLoOverlayPositionH] = o[kLoOverlayPositionV] = o[kLoOverlayItemSize] = 0;
    o[kLoOverlayPresent] = 0;
    o[kLoOverlayLegendShown] = 1;
    o[kLoOverlayValues] = 0;
  }
  // Flag 0x10000 counts only without 0x1000: 0x10000 gives 1 and 0x11000 gives 0. Type 74 gives 1
  // whatever its flags are.
  o[kLoPlainLegend] = (((flags & 0x10000) && !(flags & 0x1000)) || type == 74) ? 1 : 0;
  std::memcpy(options, o, sizeof o);
  return true;
}

// Writes back what GetLegendOptions reported. Returns 0 on success; otherwise the status of the
// step that failed, or 1 when everything was stored but the chart was not rebuilt.
int16_t CPWCanvas::SetLegendOptions(const void* options) {
  if (!options) return kStatusNotFound;
  int32_t o[kLoCount];
  std::memcpy(o, options, sizeof o);
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return kStatusNotFound;
  uint8_t header[80], r117[80], legend[64];
  PWStatus s = GetRecord(1, 0, header, sizeof header);
  if (!ReadOK(s)) return int16_t(s);
  // The header, record 117 and the legend are all read before the first write, so a failure among
  // these three leaves the chart untouched.
  s = GetRecord(117, 0, r117, sizeof r117);
  if (!ReadOK(s)) return int16_t(s);
  if (!ReadLegend(96, legend)) return kStatusNotFound;
  pwbytes::PutU32LE(legend + kLegendPosH, uint32_t(o[kLoPositionH] * 256));
  pwbytes::PutU32LE(legend + kLegendPosV, uint32_t(o[kLoPositionV] * 256));
  pwbytes::PutU32LE(legend + kLegendItem, uint32_t(o[kLoItemSize] * 256));
  s = SetRecord(96, 0, legend, sizeof legend);
  if (s > 0) return int16_t(s);
  // Only the two legend bits are taken from the options; the other header flags keep their stored
  // values, whatever the caller's header flags say.
  uint32_t flags = pwbytes::GetU32LE(header + 4);
  flags = o[kLoLegendShown] ? flags | 0x2000 : flags & ~0x2000u;
  flags = o[kLoOverlayPartShown] ? flags | 0x400000 : flags & ~0x400000u;
  pwbytes::PutU32LE(header + 4, flags);
  const int16_t type = pwbytes::GetI16LE(header);
  const bool overlayLegend = uint32_t(o[kLoOverlayFlags]) & 0x2000;
  // Decides where the second legend's switch goes: into record 150 or 280 for the types that keep
  // it there, or else into the overlay records when an overlay is present.
  if (ChartTypeHasLegendOption(type)) {
    if (type == 39 || (type >= 63 && type <= 66)) {
      uint8_t r150[64];
      s = GetRecord(150, 0, r150, sizeof r150);
      if (!ReadOK(s)) return int16_t(s);
      // Only bit 0x10 changes; the rest of the word is written back as read.
      const uint32_t w = pwbytes::GetU32LE(r150 + 24);
      pwbytes::PutU32LE(r150 + 24, overlayLegend ? w | 0x10 : w & ~0x10u);
      s = SetRecord(150, 0, r150, sizeof r150);
      if (s > 0) return int16_t(s);
    } else if (type == 44) {
      uint8_t r280[48];
      s = GetRecord(280, 0, r280, sizeof r280);
      if (!ReadOK(s)) return int16_t(s);
      // In other modes there is no size legend to switch, so the record is left alone.
      if (pwbytes::GetI16LE(r280 + kVectorXYModeAt) == kVectorMagnitudeMode) {
        const uint32_t w = pwbytes::GetU32LE(r280 + kVectorOptionsAt);
        pwbytes::PutU32LE(r280 + kVectorOptionsAt,
                          overlayLegend ? w & ~kVectorSizeLegendShown : w | kVectorSizeLegendShown);
        s = SetRecord(280, 0, r280, sizeof r280);
        if (s > 0) return int16_t(s);
      }
    }
  } else if (o[kLoOverlayPresent]) {
    uint32_t oflags = pwbytes::GetU32LE(r117 + 4);
    // Only bits 0x400000 and 0x2000 come from the caller. With 0x400010 stored and 0x2000 asked
    // for, the result is 0x2010.
    oflags = (oflags & ~0x402000u) | (uint32_t(o[kLoOverlayFlags]) & 0x402000u);
    pwbytes::PutU32LE(r117 + 4, oflags);
    SetRecord(117, 0, r117, sizeof r117);
    uint8_t r116[64];
    // Asks for status 0 exactly, so a place is stored only where the overlay already has a legend
    // record; -1 does not count here.
    if (GetRecord(116, 0, r116, sizeof r116) == 0) {
      pwbytes::PutU32LE(r116 + kLegendPosH, uint32_t(o[kLoOverlayPositionH] * 256));
      pwbytes::PutU32LE(r116 + kLegendPosV, uint32_t(o[kLoOverlayPositionV] * 256));
      if (type == 75 || type == 76) pwbytes::PutU32LE(r116 + 32, pwbytes::GetU32LE(r116 + 32) | oflags);
      s = SetRecord(116, 0, r116, sizeof r116);
      if (s > 0) return int16_t(s);
    }
  }
  // The header goes last, just before the rebuild. An error return above therefore leaves the
  // header flags as they were.
  SetRecord(1, 0, header, sizeof header);
  return S().regenerateSelectedChart && S().regenerateSelectedChart(port) ? 0 : 1;
}

// The number is ignored. Either the current chart is rebuilt or the port's tool tracking is
// dropped; the selection is refreshed in both cases.
void CPWCanvas::RegenerateOrForget(int32_t, bool regenerate) {
  if (regenerate) {
    if (S().regenerateChartNow) S().regenerateChartNow(port, GetCurrentChartId(), true);
  } else if (port) {
    ClearToolTracking(port);
  }
  RefreshSelection();
}

void CPWCanvas::RegenerateOrForget2(int32_t ignored, bool regenerate) { RegenerateOrForget(ignored, regenerate); }

namespace {
// Declared early because the axis title code needs it before its definition further down. Both
// unnamed namespaces are the same one within this source, so this is the same function.
Handle DataRangeStore(Handle doc);
}  // namespace

// Starts from the default spec of the requested type, may replace it with one from the request's
// source, selects document and sheet, and has the engine build the chart. A successful build gives
// the new chart's id.
int16_t CPWCanvas::CreateChartFromRequest(void* request) {
  // Cleared before the request is checked, so a refused request does not leave an earlier source
  // behind. CreateChartByDragging copies these two into its request before calling, which is why
  // they survive this reset.
  specSource = nullptr;
  specId = 0;
  const auto* r = static_cast<const ChartCreationRequest*>(request);
  if (!r || !r->bridge || !r->sheetId || r->chartType < 1 || r->chartType > 76) return kStatusBadChartRequest;
  if (GetCurrentCanvas() != this) MakeCurrent(1);
  uint8_t spec[kChartSpecSize] = {};
  const PWStatus made = S().initChartSpec ? S().initChartSpec(r->chartType, spec) : 4000;
  if (made != 0) return int16_t(made);
  spec[kChartSpecKind] = r->specKind;
  // Only kinds 3 and 4 take their spec from a source. The source and id are remembered on the
  // canvas even if the search below finds no matching entry, and the default spec is used then.
  if ((r->specKind == 3 || r->specKind == 4) && r->specSource && r->specId) {
    specSource = r->specSource;
    specId = r->specId;
    if (Handle list = r->specSource->GetSpecList()) {
      const int32_t size = pwml_GetHandleSize(list);
      const int16_t count = size >= kSpecListFirst ? pwbytes::GetI16LE(*list + kSpecListCount) : 0;
      for (int16_t i = 0; i < count; ++i) {
        const int32_t at = kSpecListFirst + kChartSpecSize * i;
        // The handle's size limits the search as well as the stored count, so an entry that would
        // reach past the end is not read.
        if (at + kChartSpecSize > size) break;
        if (pwbytes::GetI32LE(*list + at + kChartSpecId) == r->specId) {
          // Replaces the whole default spec, including the kind byte set above.
          std::memcpy(spec, *list + at, kChartSpecSize);
          break;
        }
      }
    }
  }
  // The document and sheet are made current before the build. The data selection is then stored
  // unless the request's flag says to keep it.
  Handle doc = GetCanvasDocRecord(this);
  if (doc) {
    SetCurrentDocRecord(doc);
    SetCurrentSheet(doc, r->sheetId);
  }
  if (!(r->flags & kGenerateKeepSelection)) r->bridge->StoreSelection();
  if (WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr) {
    w->currentDC = 0;
    const uint16_t pageId = uint16_t(w->pageId);
    if (doc && *doc) pwbytes::PutU32LE(*doc + 140, pageId);
  }
  int16_t chartId = 0;
  const PWStatus s = S().generateChart ? S().generateChart(doc, spec, r->flags, &chartId) : 4000;
  // A status of 900 is treated as a failure although it is positive, both here and in the returned
  // value.
  const bool built = s >= 0 && s != 900 && chartId > 0;
  // The titles are links of the chart's data block, which exists only once the chart does; the
  // build that follows them turns them into the chart's title records and objects.
  if (built && TakePendingAxisTitles(chartId, r->sheetId) && S().regenerateChartNow)
    S().regenerateChartNow(port, chartId, false);
  // Done after failed builds too, so the selection shown matches what the canvas now holds.
  if (port) {
    UpdateSelectionInfo(port);
    ShowSelectionAttributes(port);
  }
  return s >= 0 && s != 900 ? chartId : int16_t(s);
}

// Keeps the dialog's three titles until a chart is built. The block is a 4-byte start and three
// entries of 528 bytes, 1588 bytes in all; the third entry begins at 4 + 2 * 528 = 1060.
int32_t CPWCanvas::SetPendingAxisTitles(const void* block) {
  if (!block) return 0;
  const auto* b = static_cast<const uint8_t*>(block);
  constexpr int kFirstEntry = 4, kEntrySize = 528, kColumnAt = 512, kRowAt = 516, kAxisAt = 520, kLinkedAt = 524;
  for (int i = 0; i < 3; ++i) {
    const uint8_t* e = b + kFirstEntry + kEntrySize * i;
    PendingAxisTitle& t = pendingTitles[i];
    // Reset first, so an entry with neither link nor text carries nothing over from the previous
    // call.
    t = PendingAxisTitle{};
    for (int k = 0; k < 63; ++k) {
      t.text[k] = char16_t(pwbytes::GetU16LE(e + 2 * k));
      if (!t.text[k]) break;
    }
    t.axis = pwbytes::GetI16LE(e + kAxisAt);
    // The kind tells both source and place: linked titles get 2, 3 or 4 and typed ones 6, 7 or 8.
    // A link wins over text; typed text is used only for an entry that is not linked.
    // TakePendingAxisTitles tells the two apart by testing for less than 5.
    if (pwbytes::GetI32LE(e + kLinkedAt)) {
      t.kind = int16_t(i + 2);
      t.column = pwbytes::GetI32LE(e + kColumnAt);
      t.row = pwbytes::GetI32LE(e + kRowAt);
    } else if (t.text[0]) {
      t.kind = int16_t(i + 6);
    }
  }
  pendingTitlesChart = GetCurrentChartId();
  pendingTitlesHeld = true;
  return 1;
}

// Writes the held titles into the chart's data block as link records. True means at least one was
// stored, which is when the caller rebuilds the chart.
bool CPWCanvas::TakePendingAxisTitles(int16_t chartId, int16_t sheetId) {
  if (!pendingTitlesHeld) return false;
  // Dropped before the lookups, so titles are offered to one chart only, even when that chart
  // turns out to have no data block.
  pendingTitlesHeld = false;
  Handle store = DataRangeStore(GetCanvasDocRecord(this));
  // A chart's block is filed under the negative of its id: chart 5 is found under -5.
  const int32_t block = store ? KeyedStoreFind(store, 0, int16_t(-chartId)) : 0;
  if (!block) return false;
  bool any = false;
  for (int entry = 0; entry < 3; ++entry) {
    const PendingAxisTitle& t = pendingTitles[entry];
    if (t.kind <= 0) continue;
    // The entry's place picks the link, X, Y and Z in order: the engine titles the category axis
    // from the first and the value axis from the second. The entry's axis number counts X as 1,
    // which is the value axis of an upright chart in the engine's numbering.
    const int16_t key = int16_t(0x6001 + entry);
    // The record starts as zeros, so the cell position stays 0 for typed titles. Filled in are the
    // sheet at 2, the kind at 8, row and column at 12 and 16, and the text from 28.
    uint8_t link[156] = {};
    pwbytes::PutU16LE(link + 2, uint16_t(sheetId));
    pwbytes::PutU16LE(link + 8, uint16_t(t.kind));
    if (t.kind < 5) {
      // The dialog's position counts the label row and column as 0, as the sheet's cells do.
      pwbytes::PutU32LE(link + 12, uint32_t(t.row));
      pwbytes::PutU32LE(link + 16, uint32_t(t.column));
    }
    std::memcpy(link + 28, t.text, sizeof t.text);
    if (KeyedStorePut(store, block, key, link, sizeof link) == 0) any = true;
  }
  return any;
}

namespace {

// Follows the document's current sheet to its data link and then to the bridge. Null at any step
// gives null, which CreateChartFromRequest refuses.
PWDataBridge* SheetDataBridge(CPWCanvas* canvas) {
  const SheetEntry* sheet = GetCurrentSheet(GetCanvasDocRecord(canvas));
  Handle link = sheet ? pwbytes::FromSlot<char*>(sheet->dataLink) : nullptr;
  PWDataBridge* bridge = nullptr;
  if (!link || GetDataLinkBridge(link, &bridge) != 0) return nullptr;
  return bridge;
}

}  // namespace

// Lets the user draw the frame for a pending chart, then builds it through CreateChartFromRequest.
// The check for a pending chart comes before the port is switched, so that early return has
// nothing to restore.
int16_t CPWCanvas::CreateChartByDragging(const Point* point, int16_t a, int16_t b, int16_t flags) {
  LRect frame{};
  uint8_t specKind = 0;
  if (!point || !port || !S().getPendingChart || !S().getPendingChart(&frame, &specKind)) return -1;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  LPoint start{};
  PtToLPt(port, *point, &start);
  LRect dragged{};
  TrackRectangle(port, start, &dragged);
  // A click without a drag keeps the pending frame's size and moves it to the click. A frame from
  // (10, 20) to (210, 120) clicked at (100, 50) moves to (100, 50) to (300, 150).
  if (dragged.right != dragged.left || dragged.bottom != dragged.top) frame = dragged;
  else OffsetLRect(&frame, start.h - frame.left, start.v - frame.top);
  NormalizeLRect(&frame);
  // A drag along one line has no width or no height, so that side is widened to 1. This follows
  // the normalising, which puts the edges in order.
  if (frame.right == frame.left) frame.right += 1;
  if (frame.bottom == frame.top) frame.bottom += 1;
  if (S().placePendingChart) S().placePendingChart(&frame);
  ChartCreationRequest request;
  request.bridge = SheetDataBridge(this);
  request.chartType = a;
  request.sheetId = b;
  // Sets 0x10 and clears 0x1 whatever the caller passed: 0x3 becomes 0x12.
  request.flags = int16_t((flags | 0x10) & ~0x1);
  request.specKind = specKind;
  request.specSource = static_cast<ChartSpecSource*>(specSource);
  request.specId = specId;
  int16_t result = CreateChartFromRequest(&request);
  // The builder returns the new chart's id, while this method reports success as 0.
  if (result > 0) result = 0;
  // Ended whether or not the chart was built, so the pending chart does not stay active. The saved
  // port is put back after it.
  if (S().endPendingChart) S().endPendingChart();
  pwml_MacSetPort(saved);
  InvalidateCanvasRect(nullptr);
  return result;
}

void CPWCanvas::SetOverlayPartActive(bool active) {
  if (S().setOverlayPartActive) S().setOverlayPartActive(active);
}

// Without the engine's mapping the axis stands for itself.
int16_t CPWCanvas::MapOverlayAxis(int16_t axis) { return S().getOverlayAxis ? S().getOverlayAxis(axis) : axis; }

namespace {

// Null for a null or empty document handle; the functions that look up chart blocks treat a null
// store as having no block.
Handle DataRangeStore(Handle doc) {
  const DocRecord* d = doc && *doc ? DocRecordOf(doc) : nullptr;
  return d ? pwbytes::FromSlot<char*>(d->settingsStore) : nullptr;
}

// The chart's block (key minus the id) in the document's data-range store; 0 when absent.
int32_t ChartDataBlock(Handle store, int16_t chartId) {
  return store ? KeyedStoreFind(store, 0, int16_t(-chartId)) : 0;
}

constexpr uint8_t kSheetIsDataSheet = 0x40;
constexpr int16_t kSheetRangeRecord = 8192;
constexpr int16_t kOtherRangeRecord = 16384;
constexpr int16_t kUndoTableAddition = 61;
constexpr int16_t kChartOptionsTitle = 2;
// The title record (one per axis, sub 7 the chart's own): 184 bytes, 64 text units at 40.
constexpr int16_t kTitleRecordId = -42, kChartTitleSub = 7;
constexpr int32_t kTitleRecordSize = 184, kTitleTextAt = 40, kTitleTextUnits = 64;

// The secondary axis a frame request names by bit: value 2, category 4.
constexpr int16_t kSecondaryValueAxis = 2, kSecondaryCategoryAxis = 4;
constexpr uint32_t kOverlaySecondaryValue = 0x1, kOverlaySecondaryCategory = 0x2, kOverlayValueLabels = 0x8;
constexpr uint32_t kChartHorizontal = 0x10000, kChartSideFlag = 0x20, kChartOneSeriesOverlayOff = 0x8000;
constexpr uint32_t kAxisSideLow = 0x4, kAxisSideHigh = 0x8;

// Turns the two side bits into a number: 0x4 gives 1, 0x8 gives 2, neither gives 0. If both are
// set, the low side wins.
int32_t AxisSide(uint32_t flags) { return (flags & kAxisSideLow) ? 1 : (flags & kAxisSideHigh) ? 2 : 0; }
uint32_t WithAxisSide(uint32_t flags, int32_t side) {
  // Both bits are cleared first so that no more than one is set afterwards: flags 0x1C with side 2
  // give 0x18. Any side other than 1 or 2 leaves both clear.
  flags &= ~(kAxisSideLow | kAxisSideHigh);
  return side == 1 ? flags | kAxisSideLow : side == 2 ? flags | kAxisSideHigh : flags;
}

}  // namespace

// The engine's chart information supplies the sheet, and the sheet decides which key holds the
// ranges.
bool CPWCanvas::HasChartDataRanges(int16_t chartId) {
  if (!MakeChartCurrent(this, chartId)) return false;
  std::vector<uint8_t> info(kChartInfoSize, 0);
  if (!S().getChartInfo || !S().getChartInfo(chartId, info.data())) return false;
  Handle doc = GetCanvasDocRecord(this);
  Handle store = DataRangeStore(doc);
  const int32_t block = ChartDataBlock(store, chartId);
  if (!block) return false;
  const SheetEntry* sheet = FindSheet(doc, pwbytes::GetI16LE(&info[kChartInfoSheetId]));
  // A sheet that cannot be found counts as not being a data sheet, so key 16384 is looked up for
  // it.
  const bool dataSheet = sheet && (sheet->sheetFlags & kSheetIsDataSheet);
  return KeyedStoreFind(store, block, dataSheet ? kSheetRangeRecord : kOtherRangeRecord) != 0;
}

// Id 0 means the last chart. With notify the drawn title is changed and the chart rebuilt as well;
// without it only the name in the chart's information changes.
int16_t CPWCanvas::SetChartTitle(int16_t chartId, const char16_t* text, bool notify) {
  if (chartId == 0) chartId = S().getLastChartId ? S().getLastChartId() : int16_t(-1);
  if (!MakeChartCurrent(this, chartId)) return 0;
  // The drawn title first: the text of the title record the build makes the chart's title object
  // from. The rebuild writes the chart's information back as it read it, so the name comes after.
  if (notify) {
    uint8_t title[kTitleRecordSize] = {};
    // A failed read may leave part of a record behind, so the buffer is cleared again and a fresh
    // title record is written.
    if (!ReadOK(GetRecord(kTitleRecordId, kChartTitleSub, title, sizeof title))) std::memset(title, 0, sizeof title);
    // The whole text field is cleared, so a shorter title leaves nothing of a longer one. At most
    // 63 of its 64 units are then filled, which keeps a closing zero.
    std::memset(title + kTitleTextAt, 0, kTitleTextUnits * 2);
    for (int i = 0; text && i < kTitleTextUnits - 1 && text[i]; ++i)
      pwbytes::PutU16LE(title + kTitleTextAt + 2 * i, uint16_t(text[i]));
    if (SetRecord(kTitleRecordId, kChartTitleSub, title, sizeof title) <= 0 && S().regenerateChartNow)
      S().regenerateChartNow(port, chartId, false);
    // Selected again after the rebuild, since the calls below must not depend on which chart the
    // rebuild left current.
    if (!MakeChartCurrent(this, chartId)) return 0;
  }
  if (!S().setChartInfoTitle || !S().setChartInfoTitle(chartId, text)) return 0;
  SetDocDirty(1);
  if (notify) {
    std::vector<uint8_t> info(kChartInfoSize, 0);
    const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    if (S().getChartInfo && S().getChartInfo(chartId, info.data()))
      OpenChartOptions(kChartOptionsTitle, pwbytes::GetI16LE(&info[kChartInfoType]), w ? w->pageId : -1,
                       pwbytes::GetI16LE(&info[kChartInfoWord44]));
  }
  return 1;
}

// 1 unless the header asks for more values per point (flag 0x80 without 0x20000).
int16_t CPWCanvas::GetChartValueCount(int16_t chartId) {
  uint8_t header[80];
  if (!MakeChartCurrent(this, chartId) || !ReadOK(GetRecord(1, 0, header, sizeof header))) return 0;
  const uint32_t flags = pwbytes::GetU32LE(header + 4);
  // Type 75 counts two values even though its flags do not ask for more.
  if (!(flags & 0x80) || (flags & 0x20000)) return pwbytes::GetI16LE(header) == 75 ? 2 : 1;
  // Starts at 2 because 0x80 is known to be set, then adds one for each further flag: 0x800180
  // gives 2 + 1 + 1 = 4.
  int16_t n = 2;
  if (flags & 0x100) ++n;
  if (flags & 0x800000) ++n;
  if (flags & 0x80000000u) ++n;
  return n;
}

bool CPWCanvas::CanAddDataTable() { return port && S().canLinkDataTable && S().canLinkDataTable(port); }

int16_t CPWCanvas::AddDataTable() {
  if (!CanAddDataTable()) return 0;
  // Undo is prepared before the table is made, so that it captures the state without the table.
  PrepareUndo(kUndoTableAddition);
  return MakeTableFromElement();
}

// Swaps the records of the current chart only; no rebuild is asked for here.
int16_t CPWCanvas::SwapChartAxes() {
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return int16_t(kStatusNoChartList);
  return int16_t(S().swapAxisRecords ? S().swapAxisRecords() : kStatusChartNoBlock);
}

namespace {

// Without a script of its own the engine works on the current chart's: it must be this one.
bool ChartForScript(CPWCanvas* canvas, Handle script) {
  const int16_t chartId = canvas->GetCurrentChartId();
  return script || (chartId > 0 && MakeChartCurrent(canvas, chartId));
}
// Both script step methods below must use the same step, so that the position read is that of the
// step being moved.
constexpr int16_t kMovableStep = 2;

}  // namespace

// The null script passed on stands for the current chart's own, which is why that chart has to be
// selected first.
int16_t CPWCanvas::MoveChartScriptStep(int16_t chartType, bool forward) {
  if (!ChartForScript(this, nullptr)) return int16_t(kStatusNoChartList);
  return int16_t(S().moveScriptStep ? S().moveScriptStep(nullptr, chartType, 0, kMovableStep, forward) : 0);
}

int16_t CPWCanvas::GetChartScriptStepPosition(int16_t chartType) {
  if (!ChartForScript(this, nullptr) || !S().getScriptStepPosition) return 0;
  return S().getScriptStepPosition(nullptr, chartType, 0, kMovableStep);
}

// With a script of the caller's own no chart needs to be selected; with null the current chart's
// script is changed.
int16_t CPWCanvas::SetChartScriptStepEnabled(int32_t value, int32_t mask, int16_t chartType, int16_t part,
                                             Handle script, int16_t step) {
  if (!ChartForScript(this, script)) return int16_t(kStatusNoChartList);
  return int16_t(S().setScriptStepEnabled ? S().setScriptStepEnabled(value, mask, chartType, part, script, step) : 0);
}

namespace {

// Deletes the keys of block -sub inside block -id of the current chart's store: every key, or
// only subsub when it is not 0. The last deletion's status; 0 when a block is missing.
PWStatus DeleteSubRecords(int16_t id, int16_t sub, int16_t subsub) {
  // The store belongs to the engine's current chart, so both callers select the chart before
  // coming here.
  Handle store = S().getCurrentSettingsStore ? S().getCurrentSettingsStore() : nullptr;
  auto inner = [&]() -> int32_t {
    // Offsets of nested blocks are relative to their parent block.
    const int32_t outer = store ? KeyedStoreFind(store, 0, int16_t(-id)) : 0;
    // The second lookup is relative to the outer block, so the two offsets are added: an outer
    // block at 400 with the inner one at 60 gives 460. Zero means that either block is missing.
    const int32_t at = outer ? KeyedStoreFind(store, outer, int16_t(-sub)) : 0;
    return at ? outer + at : 0;
  };
  int32_t block = inner();
  if (!block) return kStatusOK;
  if (subsub) return KeyedStoreFind(store, block, subsub) ? KeyedStoreDelete(store, block, subsub) : kStatusOK;
  PWStatus last = kStatusOK;
  for (;;) {
    // The search starts again from the lowest key each time, as the key found in the last pass is
    // gone by then.
    int16_t key = -32768;
    if (!KeyedStoreNextKey(store, block, &key)) break;
    last = KeyedStoreDelete(store, block, key);
    // Without this stop, a key that cannot be deleted would be found again in each pass and the
    // loop would not end.
    if (last != kStatusOK) break;
    // A deletion moves the bytes: the block is found again.
    block = inner();
    if (!block) break;
  }
  return last;
}

}  // namespace

// Calls the engine directly instead of through MakeChartCurrent, so that the caller gets the
// selection's status. The chart is rebuilt after the deletion whatever the deletion returned.
int16_t CPWCanvas::DeleteChartSubRecords(int16_t recordId, int16_t subId, int16_t chartId) {
  const PWStatus s = S().setCurrentChartOfCanvas ? S().setCurrentChartOfCanvas(GetCanvasDocRecord(this), chartId)
                                                 : kStatusNoChartList;
  if (s != 0) return int16_t(s);
  DeleteSubRecords(recordId, subId, 0);
  if (S().regenerateChartNow) S().regenerateChartNow(port, chartId, true);
  return 0;
}

// The four words are record id, sub id, a single key (0 for all keys) and chart id. Unlike
// DeleteChartSubRecords it returns the deletion's status and asks for no rebuild.
int16_t CPWCanvas::DeleteChartSubRecordsOf(const int16_t block[4]) {
  if (!block) return int16_t(kStatusNotFound);
  const PWStatus s = S().setCurrentChartOfCanvas ? S().setCurrentChartOfCanvas(GetCanvasDocRecord(this), block[3])
                                                 : kStatusNoChartList;
  if (s != 0) return int16_t(s);
  return int16_t(DeleteSubRecords(block[0], block[1], block[2]));
}

// The low word of the first i32 of the chart's first range; 0 when anything is missing.
int16_t CPWCanvas::GetChartFirstRangeValue(int16_t chartId) {
  Handle store = DataRangeStore(GetCanvasDocRecord(this));
  const int32_t block = ChartDataBlock(store, chartId);
  int32_t first = 0;
  if (!block || !S().getFirstRange || S().getFirstRange(store, block, &first) != 0) return 0;
  return int16_t(first & 0xFFFF);
}

int16_t CPWCanvas::GetEngineSeriesCount() { return S().getEngineSeriesCount ? S().getEngineSeriesCount() : 0; }

// Refuses codes up to 255 and charts of type 37. True means the request was handed to the engine;
// its outcome is not reported.
bool CPWCanvas::ApplyToCurrentChart(int16_t a, void* block, int16_t code) {
  if (GetCurrentCanvas() != this) MakeCurrent(0);
  const int16_t type = GetCurrentChartType(false);
  if (type <= 0 || code <= 255) return false;
  if (!MakeChartCurrent(this, GetCurrentChartId()) || type == 37) return false;
  // Nothing applied is not reported as done.
  if (!S().applyChartRequest) return false;
  S().applyChartRequest(a, block, code);
  return true;
}

// kind: the chart type asked about; types 75 and 76 carry their own value labels.
int16_t CPWCanvas::HasOverlayValueLabels(int16_t* kind) {
  // A null kind, or another type, goes on to the current chart, where the overlay's flag in record
  // 108 decides.
  if (kind && (*kind == 75 || *kind == 76)) return 1;
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return 0;
  if (GetCurrentOverlayType() <= 0) return 0;
  uint8_t overlay[8];
  if (!ReadOK(GetRecord(108, 0, overlay, sizeof overlay))) return 0;
  return (pwbytes::GetU32LE(overlay) & kOverlayValueLabels) ? 1 : 0;
}

int16_t CPWCanvas::ChangeChartType(const void* spec) {
  if (!spec || !port) return int16_t(kStatusNotFound);
  // The engine gets a copy, so the caller's spec stays as it is. The spec must hold kChartSpecSize
  // bytes.
  uint8_t copy[kChartSpecSize];
  std::memcpy(copy, spec, sizeof copy);
  return int16_t(S().changeChartType ? S().changeChartType(port, copy) : 4004);
}

// The request block is both input and output: it brings the chart id and receives the header and
// axis records, changed in place. Only the axis record is written to the chart here; the header
// flags change just in the caller's block.
int16_t CPWCanvas::SetChartAxisAutoScale(void* request, bool automatic) {
  using namespace chartreq;
  if (!request) return 0;
  auto* r = static_cast<uint8_t*>(request);
  const int16_t chartId = pwbytes::GetI16LE(r + kChartId);
  if (!MakeChartCurrent(this, chartId) || !S().getChartAndAxisRecords ||
      !S().getChartAndAxisRecords(r + kValueAxisHeader, chartId))
    return 0;
  const uint32_t headerFlags = pwbytes::GetU32LE(r + kValueAxisHeader + 4);
  const bool yValues = (headerFlags & 0x10000) || pwbytes::GetI32LE(r + kValueAxisHeader) == 62;
  int16_t axis = GetChartXYAxis(r + kValueAxisHeader, yValues ? 1 : 0);
  // With an overlay, the number is translated to the overlay's axis before the record is read, and
  // the same number is used for the write.
  if (GetCurrentOverlayType() != 0) axis = MapOverlayAxis(axis);
  if (axis <= 0) return 0;
  if (!ReadOK(GetRecord(-2, axis, r + kAxisPlace, kAxisRecordSize))) return 0;
  uint8_t* a = r + kAxisPlace;
  uint32_t flags = pwbytes::GetU32LE(r + kHeaderPlace + 4);
  uint32_t axisFlags = pwbytes::GetU32LE(a + kAxisFlagsAt);
  if (automatic) {
    flags |= kHeaderAutoScaleFlag;
    axisFlags &= ~kAxisFixedScaleBits;
  } else {
    flags &= ~kHeaderAutoScaleFlag;
    axisFlags |= kAxisFixedScaleBits;
  }
  pwbytes::PutU32LE(r + kHeaderPlace + 4, flags);
  pwbytes::PutU32LE(a + kAxisFlagsAt, axisFlags);
  // Going automatic also resets the stored scale values to 0 or 1. Turning it off keeps the values
  // read, which become the fixed scale.
  if (automatic) {
    for (int32_t at : kAxisZeroedValues) pwbytes::PutF64LE(a + at, 0.0);
    for (int32_t at : kAxisUnitValues) pwbytes::PutF64LE(a + at, 1.0);
  }
  // Runs on the caller's copy before it is stored, so that whatever it works out is saved with the
  // record.
  if (S().autoScaleAxis) S().autoScaleAxis(a, axis);
  SetRecord(-2, axis, a, kAxisRecordSize);
  return 1;
}

int16_t CPWCanvas::GetChartDataRequest(void* request) {
  using namespace chartreq;
  if (!request) return 0;
  auto* r = static_cast<uint8_t*>(request);
  const int16_t chartId = pwbytes::GetI16LE(r + kChartId);
  if (!MakeChartCurrent(this, chartId)) return 0;
  // Cleared first: a place that stays 0 is how the caller sees that a record is missing or that
  // the series differ.
  for (int32_t at : {kDataRecord80, kFirstSeriesRange305, kFirstSeriesRange304, kSeriesRange305, kSeriesRange304})
    std::memset(r + at, 0, kRangeRecordSize);
  bool ok = ReadOK(GetRecord(80, 0, r + kDataRecord80, kRangeRecordSize));
  // Series 1 keeps its own records; the other series share one place, left 0 when they differ.
  uint8_t scratch[kRangeRecordSize];
  // These two are optional, so a failed read does not spoil the result. Reading into scratch keeps
  // a partial read out of the request.
  if (GetRecord(307, 0, scratch, sizeof scratch) == 0) std::memcpy(r + kFirstSeriesRange305, scratch, sizeof scratch);
  if (GetRecord(306, 0, scratch, sizeof scratch) == 0) std::memcpy(r + kFirstSeriesRange304, scratch, sizeof scratch);
  const int16_t series = GetEngineSeriesCount();
  // Compares series 2 onwards with each other, once for each record id. Series s is stored under s
  // - 1, so three series are read from 1 and 2. With a single series nothing is read and the place
  // stays 0.
  for (int16_t id : {int16_t(-305), int16_t(-304)}) {
    uint8_t* place = r + (id == -305 ? kSeriesRange305 : kSeriesRange304);
    uint8_t first[kRangeRecordSize];
    bool same = true, any = false;
    for (int16_t s = 2; s <= series && same; ++s) {
      if (!ReadOK(GetRecord(id, int16_t(s - 1), scratch, sizeof scratch))) {
        ok = false;
        same = false;
        break;
      }
      if (!any) std::memcpy(first, scratch, sizeof first);
      else same = std::memcmp(first, scratch, sizeof first) == 0;
      any = true;
    }
    if (any && same) std::memcpy(place, first, sizeof first);
  }
  return ok ? 1 : 0;
}

// The reverse of GetChartDataRequest: series 1 gets its own pair of records, and the shared pair
// is written to each later series, whatever it held before.
int16_t CPWCanvas::SetChartDataRequest(void* request) {
  using namespace chartreq;
  if (!request) return 0;
  const auto* r = static_cast<const uint8_t*>(request);
  const int16_t chartId = pwbytes::GetI16LE(r + kChartId);
  if (!MakeChartCurrent(this, chartId)) return 0;
  bool ok = SetRecord(80, 0, r + kDataRecord80, kRangeRecordSize) <= 0;
  const int16_t series = GetEngineSeriesCount();
  for (int16_t s = 1; s <= series; ++s) {
    if (s == 1) {
      // The write stands before "&& ok" so that it still runs after an earlier failure; the other
      // way round the first failure would skip all later writes.
      ok = SetRecord(306, 0, r + kFirstSeriesRange304, kRangeRecordSize) <= 0 && ok;
      ok = SetRecord(307, 0, r + kFirstSeriesRange305, kRangeRecordSize) <= 0 && ok;
    } else {
      ok = SetRecord(-304, int16_t(s - 1), r + kSeriesRange304, kRangeRecordSize) <= 0 && ok;
      ok = SetRecord(-305, int16_t(s - 1), r + kSeriesRange305, kRangeRecordSize) <= 0 && ok;
    }
  }
  // Rebuilt even after a failed write, so the chart shows those records that were stored.
  if (S().regenerateChartNow) S().regenerateChartNow(port, chartId, true);
  return ok ? 1 : 0;
}

// Collects chart type, flags, overlay record and axis sides in one block. That block is zeroed
// first, so a side that is not looked up reads as 0.
int16_t CPWCanvas::GetChartFrameRequest(int16_t chartId, void* out) {
  using namespace chartreq;
  if (!out) return 0;
  auto* o = static_cast<uint8_t*>(out);
  std::memset(o, 0, kFrameRequestSize);
  if (!MakeChartCurrent(this, chartId)) return 0;
  uint8_t header[80];
  if (!ReadOK(GetRecord(1, 0, header, sizeof header))) return 0;
  const uint32_t flags = pwbytes::GetU32LE(header + 4);
  // The type is the header's first word; the word after it is not the type's.
  pwbytes::PutU32LE(o + kFrameChartType, uint32_t(int32_t(pwbytes::GetI16LE(header))));
  pwbytes::PutU32LE(o + kFrameHeaderFlags, flags);
  const PWStatus overlay = GetRecord(108, 0, o + kFrameOverlay, 8);
  if (overlay > 0) return 0;
  // No overlay record, or a single series with the overlay switched off by flag 0x8000, is
  // reported with both overlay words 0. The overlay's flag word in front of them is kept.
  if (overlay == -1 || (GetEngineSeriesCount() == 1 && (flags & kChartOneSeriesOverlayOff))) {
    pwbytes::PutU16LE(o + kFrameOverlay + 4, 0);
    pwbytes::PutU16LE(o + kFrameOverlay + 6, 0);
  }
  const uint32_t overlayFlags = pwbytes::GetU32LE(o + kFrameOverlay);
  // A horizontal chart takes both sides from one header flag. Other charts read each side from its
  // secondary axis, and only if the overlay flags say that axis exists.
  if (flags & kChartHorizontal) {
    const int32_t side = (flags & kChartSideFlag) ? 1 : 0;
    pwbytes::PutU32LE(o + kFrameValueSide, uint32_t(side));
    pwbytes::PutU32LE(o + kFrameCategorySide, uint32_t(side));
  } else {
    uint8_t axis[kAxisRecordSize];
    if ((overlayFlags & kOverlaySecondaryValue) && ReadOK(GetRecord(-2, kSecondaryValueAxis, axis, sizeof axis)))
      pwbytes::PutU32LE(o + kFrameValueSide, uint32_t(AxisSide(pwbytes::GetU32LE(axis + kAxisFlagsAt))));
    if ((overlayFlags & kOverlaySecondaryCategory) &&
        ReadOK(GetRecord(-2, kSecondaryCategoryAxis, axis, sizeof axis)))
      pwbytes::PutU32LE(o + kFrameCategorySide, uint32_t(AxisSide(pwbytes::GetU32LE(axis + kAxisFlagsAt))));
  }
  pwbytes::PutU32LE(o + kFrameOverlayValues, (overlayFlags & kOverlayValueLabels) ? 1u : 0u);
  return 1;
}

// Stores the header flags, axis sides and overlay record from the block. Each write runs even if
// an earlier one failed, and the result is 1 only when all of them succeeded.
int16_t CPWCanvas::SetChartFrameRequest(int16_t chartId, const void* in) {
  using namespace chartreq;
  if (!in) return 0;
  const auto* b = static_cast<const uint8_t*>(in);
  if (!MakeChartCurrent(this, chartId)) return 0;
  uint8_t header[80];
  // The header is read again because only its flag word is replaced; the chart type in the block
  // is not written.
  if (!ReadOK(GetRecord(1, 0, header, sizeof header))) return 0;
  const uint32_t flags = pwbytes::GetU32LE(b + kFrameHeaderFlags);
  pwbytes::PutU32LE(header + 4, flags);
  bool ok = SetRecord(1, 0, header, sizeof header) <= 0;
  const uint32_t overlayFlags = pwbytes::GetU32LE(b + kFrameOverlay);
  // The sides of a horizontal chart are part of the header flags just stored, so its axis records
  // are left alone.
  if (!(flags & kChartHorizontal)) {
    const std::pair<int16_t, int32_t> axes[] = {{kSecondaryValueAxis, kFrameValueSide},
                                                {kSecondaryCategoryAxis, kFrameCategorySide}};
    const uint32_t bits[] = {kOverlaySecondaryValue, kOverlaySecondaryCategory};
    for (int i = 0; i < 2; ++i) {
      if (!(overlayFlags & bits[i])) continue;
      uint8_t axis[kAxisRecordSize];
      // An axis that cannot be read is passed over without counting as a failure.
      if (!ReadOK(GetRecord(-2, axes[i].first, axis, sizeof axis))) continue;
      pwbytes::PutU32LE(axis + kAxisFlagsAt,
                        WithAxisSide(pwbytes::GetU32LE(axis + kAxisFlagsAt), pwbytes::GetI32LE(b + axes[i].second)));
      ok = SetRecord(-2, axes[i].first, axis, sizeof axis) <= 0 && ok;
    }
  }
  ok = SetRecord(108, 0, b + kFrameOverlay, 8) <= 0 && ok;
  // A chart without its data ranges is not rebuilt: it would come out empty.
  if (ChartDataBlock(DataRangeStore(GetCanvasDocRecord(this)), chartId) && S().regenerateChartNow)
    S().regenerateChartNow(port, chartId, false);
  return ok ? 1 : 0;
}

// The three arguments are ignored. The canvas is made current before the rebuild, as the engine
// works on the selected chart of the given port.
bool CPWCanvas::RegenerateChart(int32_t, bool, int32_t) {
  if (!port || GetCurrentChartId() <= 0) return false;
  if (GetCurrentCanvas() != this) MakeCurrent(0);
  return S().regenerateSelectedChart && S().regenerateSelectedChart(port);
}

int16_t CPWCanvas::ResetChart(const void*) {
  if (!port || GetCurrentChartId() <= 0) return int16_t(kStatusNotFound);
  if (GetCurrentCanvas() != this) MakeCurrent(0);
  if (!MakeChartCurrent(this, GetCurrentChartId())) return int16_t(kStatusNotFound);
  return int16_t(S().resetChart ? S().resetChart(port) : 4004);
}

// Returns -1 when no chart is selected, so a result above 0 can be used as a chart id directly.
int16_t CPWCanvas::GetSelectedChartId() {
  const SelectionRecord* sel = SelectionOf(port);
  if (!sel) return -1;
  Handle list = GetPortObjectList(port);
  // The current chart, while it is among the selected objects, is the one the person works on;
  // the first selected object stands for it otherwise.
  if (sel->chartId > 0 && sel->chartIndex >= 0) {
    const ObjectRecord* current = ObjectRecordAt(list, sel->chartIndex);
    // The remembered index is accepted only if the object there is still a chart, has the same id
    // and is selected. An index that now points at another object falls through to the single
    // selection.
    if (current && (current->kind == kKindChart || current->kind == kKindChart3D) &&
        current->chartId == sel->chartId && (current->flags & kObjSelected))
      return sel->chartId;
  }
  if (sel->singleIndex < 0) return -1;
  const ObjectRecord* r = ObjectRecordAt(list, sel->singleIndex);
  if (!r || (r->kind != kKindChart && r->kind != kKindChart3D)) return -1;
  return r->chartId > 0 ? r->chartId : int16_t(-1);
}

// Reads the same 80-byte header as GetCurrentChartHeader, but for any chart id, and puts the
// former canvas back afterwards.
bool CPWCanvas::GetChartMainRecord(int16_t chartId, void* record) {
  if (!record || chartId <= 0) return false;
  try {
    CurrentCanvasScope scope(this);
    return MakeChartCurrent(this, chartId) && ReadOK(GetRecord(1, 0, record, 80));
  } catch (...) {
    return false;
  }
}

// Like GetCurrentChartType but for a given chart, with the former canvas put back. Returns 0 on
// each failure, including an exception.
int16_t CPWCanvas::GetChartTypeOfChart(int16_t chartId) {
  try {
    CurrentCanvasScope scope(this);
    if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return 0;
    std::vector<uint8_t> info(kChartInfoSize, 0);
    if (!S().getChartInfo || !S().getChartInfo(chartId, info.data())) return 0;
    return pwbytes::GetI16LE(&info[kChartInfoType]);
  } catch (...) {
    return 0;
  }
}

namespace {

// The 3D view dialog's preview block: the frame, three centres in percent, the ratio, azimuth
// and elevation, then the nine points the projection fills.
constexpr int32_t kPreviewFrame = 0;
constexpr int32_t kPreviewCentres = 8;
constexpr int32_t kPreviewView = 32;
// The fields follow without gaps: four words from 0, three doubles from 8, three words from 32,
// then 18 words for the points, ending at byte 74.
constexpr int32_t kPreviewPoints = 38;

// The symbol record of a series: its symbol (-1 none) and the flag byte whose bits 2 and 3 say
// built-in and library picture.
constexpr int32_t kSeriesRecordSize = 40;
constexpr int32_t kSymbolAt = 8;
constexpr int32_t kSymbolFlagsAt = 24;

}  // namespace

// Copies the unaligned block into local arrays for the engine and writes back only the points. The
// centres go from percent to fractions on the way, 50 becoming 0.5.
void* CPWCanvas::Compute3DProjection(void* block) {
  if (!block || !S().projectViewPreview) return nullptr;
  auto* b = static_cast<uint8_t*>(block);
  int16_t frame[4], view[3], points[18];
  double fractions[3];
  for (int i = 0; i < 4; ++i) frame[i] = pwbytes::GetI16LE(b + kPreviewFrame + 2 * i);
  for (int i = 0; i < 3; ++i) {
    fractions[i] = pwbytes::GetF64LE(b + kPreviewCentres + 8 * i) / 100.0;
    view[i] = pwbytes::GetI16LE(b + kPreviewView + 2 * i);
  }
  // A failed projection leaves the caller's points as they were and says so.
  if (S().projectViewPreview(frame, fractions, view, points) != 0) return nullptr;
  for (int i = 0; i < 18; ++i) pwbytes::PutU16LE(b + kPreviewPoints + 2 * i, uint16_t(points[i]));
  return block;
}

// Despite its name, chart is the record number with its sign turned, not a chart id: 21 reads
// record -21 of the current chart. Series count from 0 here and from 1 in the records, hence the +
// 1.
bool CPWCanvas::GetSeriesRecord(int32_t chart, void* record, int32_t series) {
  const int16_t chartId = GetCurrentChartId();
  if (!record || chartId <= 0 || !MakeChartCurrent(this, chartId)) return false;
  // Read into a local buffer first, so the caller's 40 bytes change only after a good read.
  uint8_t r[kSeriesRecordSize] = {};
  if (!ReadOK(GetRecord(int16_t(-chart), int16_t(series + 1), r, sizeof r))) return false;
  std::memcpy(record, r, sizeof r);
  return true;
}

// A chart of 0 stands for record number 21. The kind is 5 without a symbol; otherwise flags 0x0C
// give 4, 0x04 alone gives 2, and 0x08 alone or neither bit gives 3. The caller's kind stays
// unchanged when the read fails.
bool CPWCanvas::GetSeriesKind(int32_t chart, int32_t series, int16_t* kind) {
  uint8_t r[kSeriesRecordSize];
  if (!kind || !GetSeriesRecord(chart == 0 ? 21 : chart, r, series)) return false;
  const uint8_t flags = r[kSymbolFlagsAt];
  if (pwbytes::GetI16LE(r + kSymbolAt) == -1) *kind = 5;
  else if ((flags & 0x04) && (flags & 0x08)) *kind = 4;
  else if (flags & 0x04) *kind = 2;
  else *kind = 3;
  return true;
}

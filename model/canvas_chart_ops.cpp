// The canvas's chart operations: the current chart's header, 3D view, offset, note and title,
// and the chart type tests the Windows side asks before it offers a command.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/current_records.h"
#include "core/dirty_units.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "model/canvas_engine_seam.h"
#include "model/canvas.h"
#include "model/chart_creation_request.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "core/core_vars.h"
#include "objects/selection.h"
#include "objects/trackers.h"
#include "draw/page_coords.h"
#include "model/chart_request_services.h"
#include "model/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

const ChartRequestServices& S() { return GetChartRequestServices(); }

// Takes no chart id: the record comes from the engine's current chart, so MakeChartCurrent has to
// succeed first. A service that isn't installed reads as kStatusNotFound.
PWStatus GetRecord(int16_t id, int16_t sub, void* buffer, int32_t length) {
  return S().getChartRecord ? S().getChartRecord(id, sub, 0, buffer, length) : kStatusNotFound;
}
PWStatus SetRecord(int16_t id, int16_t sub, const void* buffer, int32_t length) {
  return S().setChartRecord ? S().setChartRecord(id, sub, 0, buffer, length) : kStatusNotFound;
}
// Selects the chart within this canvas's document, and nothing here puts the former chart back, so
// the choice outlasts the calling method.
bool MakeChartCurrent(CPWCanvas* canvas, int16_t chartId) {
  return S().setCurrentChartOfCanvas && S().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId) == 0;
}
// Reads accept 0 and -1 and treat every other status as failure. Writes in this file are judged
// differently: where their status is checked, a positive value is the failure.
bool ReadOK(PWStatus s) { return s == 0 || s == -1; }

constexpr int16_t kChartNoteRecord = -322;
constexpr int16_t k3DViewRecord = 55;
constexpr int32_t k3DViewSize = 200;
// Byte offsets of the three doubles in record 55, listed in the order of the caller's view block.
// The first angle therefore comes from 144, not from the lowest offset.
constexpr int32_t kAngleOffsets[3] = {144, 128, 160};
// Same idea for the 16-bit words: the view's first word lives at offset 2 of the record and its
// second at offset 0. Get and Set share both tables, which keeps a round trip consistent.
constexpr int32_t kViewWordOffsets[3] = {2, 0, 4};

// Keeps the canvas current while a chart is read and puts the previous one back.
class CurrentCanvasScope {
 public:
  explicit CurrentCanvasScope(CPWCanvas* canvas) : previous_(GetCurrentCanvas()) { canvas->MakeCurrent(0); }
  ~CurrentCanvasScope() {
    // If no canvas was current before, there is none to reactivate, so the pointer is cleared
    // instead of being left on this one.
    if (previous_) previous_->MakeCurrent(0);
    else SetCurrentCanvas(nullptr);
  }
  // A copy would run the destructor's restore a second time, so copying is ruled out.
  CurrentCanvasScope(const CurrentCanvasScope&) = delete;
  CurrentCanvasScope& operator=(const CurrentCanvasScope&) = delete;

 private:
  CPWCanvas* previous_;
};

// The result points straight into a handle's block, so it is good until that block moves. Copy out
// what you need before calling anything that may allocate.
const SelectionRecord* SelectionOf(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle h = w ? pwbytes::FromSlot<char*>(w->selectionRecord) : nullptr;
  return h && *h ? reinterpret_cast<const SelectionRecord*>(*h) : nullptr;
}

}  // namespace

// The switch lists the types without an overlay, and everything else answers true. That includes
// numbers outside 5 to 74, so 0, 75 and 76 all give true.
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

// Gives 0 when there is no selection record, chart or chart info. With placeholderCheck, a single
// selected object of kind 41, 42 or 51 gives -2 instead of the chart's type, so callers that ask
// for the check must handle a negative result.
int16_t CPWCanvas::GetCurrentChartType(bool placeholderCheck) {
  const SelectionRecord* sel = SelectionOf(port);
  if (!sel || sel->chartId <= 0 || !sel->chartList) return 0;
  // Both values are copied out of the selection block here, because the calls below could move it.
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

// Passes false so that a selected placeholder object can't turn the type into -2 and hide the
// chart's real answer.
bool CPWCanvas::ChartTypeUsesSymbols() {
  switch (GetCurrentChartType(false)) {
    case 3: case 9: case 10: case 14: case 16: case 20: case 22: case 24: case 26: case 27: case 28: case 30:
    case 37: case 41: case 42: case 53: case 57: case 58: case 59: case 60: case 61: case 62: case 75: case 76:
      return true;
    default:
      return false;
  }
}

// The main type is asked first and the overlay's second. The overlay list is shorter: type 16, for
// example, counts as a symbol type for the chart itself but not as an overlay.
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

// Decided in three steps: the listed types refuse, a type of 0 or less means no chart and refuses,
// and the rest accept, except type 8, which depends on a flag in its own record.
bool CPWCanvas::CanShowChartValues() {
  const int16_t type = GetCurrentChartType(false);
  switch (type) {
    case 24: case 25: case 31: case 33: case 34: case 37: case 40: case 43: case 49: case 50: case 53: case 54:
      return false;
    default:
      break;
  }
  if (type <= 0) return false;
  if (type != 8) return true;
  // Type 8 qualifies when bit 0x2000 is set in the first word of record 92. A failed read counts
  // as no.
  uint8_t r92[8] = {};
  return MakeChartCurrent(this, GetCurrentChartId()) && ReadOK(GetRecord(92, 0, r92, sizeof r92)) &&
         (pwbytes::GetU32LE(r92) & 0x2000);
}

int16_t CPWCanvas::GetCurrentOverlayType() { return S().getOverlayChartType ? S().getOverlayChartType() : 0; }

int16_t CPWCanvas::GetChartXYAxis(const void* header, int16_t which) {
  return S().getXYAxis ? S().getXYAxis(header, which) : 0;
}

// The caller must supply at least 80 bytes. On success the chart is also left as the engine's
// current one, which later record reads rely on.
bool CPWCanvas::GetCurrentChartHeader(void* buffer) {
  const int16_t chartId = GetCurrentChartId();
  if (!buffer || chartId <= 0 || !MakeChartCurrent(this, chartId)) return false;
  return ReadOK(GetRecord(1, 0, buffer, 80));
}

bool CPWCanvas::IsCurrentChart3D() {
  // Left uninitialised on purpose of the && below: the flag word at offset 4 is looked at after
  // the header has been read successfully.
  uint8_t header[80];
  return GetCurrentChartHeader(header) && (pwbytes::GetU32LE(header + 4) & 0x4);
}

// The view block: three angles x 100 as i32, then three i16.
bool CPWCanvas::GetChart3DView(void* view) {
  const int16_t chartId = GetCurrentChartId();
  // The view block takes 18 bytes: 12 for the angles and 6 for the words.
  if (!view || chartId <= 0 || !MakeChartCurrent(this, chartId)) return false;
  uint8_t record[k3DViewSize];
  if (!ReadOK(GetRecord(k3DViewRecord, 0, record, sizeof record))) return false;
  auto* out = static_cast<uint8_t*>(view);
  for (int i = 0; i < 3; ++i) {
    const double angle = pwbytes::GetF64LE(record + kAngleOffsets[i]) * 100.0;
    // Rounded rather than truncated, since a product can fall just short: 0.29 * 100.0 is slightly
    // below 29 in binary and a plain cast would give 28.
    pwbytes::PutU32LE(out + 4 * i, uint32_t(int32_t(std::lround(angle))));
    pwbytes::PutU16LE(out + 12 + 2 * i, pwbytes::GetU16LE(record + kViewWordOffsets[i]));
  }
  return true;
}

int16_t CPWCanvas::SetChart3DView(const void* view) {
  const int16_t chartId = GetCurrentChartId();
  if (!view || chartId <= 0 || !MakeChartCurrent(this, chartId)) return 0;
  uint8_t record[k3DViewSize];
  // The whole record is read first so that the bytes outside the six edited fields go back
  // unchanged.
  if (!ReadOK(GetRecord(k3DViewRecord, 0, record, sizeof record))) return 0;
  const auto* in = static_cast<const uint8_t*>(view);
  for (int i = 0; i < 3; ++i) {
    // As doubles: an integer division would turn a centre of 0.5 into 0.
    pwbytes::PutF64LE(record + kAngleOffsets[i], pwbytes::GetI32LE(in + 4 * i) / 100.0);
    pwbytes::PutU16LE(record + kViewWordOffsets[i], pwbytes::GetU16LE(in + 12 + 2 * i));
  }
  // The new view is stored before the redraw, so a return of 0 can also mean that it was saved but
  // the chart was not regenerated.
  if (SetRecord(k3DViewRecord, 0, record, sizeof record) > 0) return 0;
  return S().regenerateSelectedChart && S().regenerateSelectedChart(port) ? 1 : 0;
}

int16_t CPWCanvas::GetChartOffset(int32_t out[2]) {
  if (!out) return 0;
  // Zeroed before any check, so every failure past the null test leaves the caller with 0, 0.
  out[0] = out[1] = 0;
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return 0;
  uint8_t record[8];
  const PWStatus s = GetRecord(71, 0, record, sizeof record);
  if (!ReadOK(s)) return 0;
  // Stored in 256ths. Division drops the fraction towards zero, so 640 gives 2 and -300 gives -1,
  // where a right shift would give -2.
  out[0] = pwbytes::GetI32LE(record) / 256;
  out[1] = pwbytes::GetI32LE(record + 4) / 256;
  return int16_t(s);
}

int16_t CPWCanvas::SetChartOffset(const int32_t in[2]) {
  const int16_t chartId = GetCurrentChartId();
  if (!in || chartId <= 0 || !MakeChartCurrent(this, chartId)) return 0;
  uint8_t header[80];
  if (!ReadOK(GetRecord(1, 0, header, sizeof header))) return 0;
  // Header bit 0x800 is raised with every offset that is set, 0, 0 included, and the other header
  // flags are kept.
  pwbytes::PutU32LE(header + 4, pwbytes::GetU32LE(header + 4) | 0x800);
  SetRecord(1, 0, header, sizeof header);
  uint8_t record[8];
  pwbytes::PutU32LE(record, uint32_t(in[0] * 256));
  pwbytes::PutU32LE(record + 4, uint32_t(in[1] * 256));
  if (SetRecord(71, 0, record, sizeof record) > 0) return 0;
  return S().regenerateChartNow && S().regenerateChartNow(port, chartId, false) ? 1 : 0;
}

// Copies at most length units, and at most 256, stopping after the title's zero. A title that
// fills the buffer gets no closing zero. When the chart info can't be had the result is still true
// and text is untouched.
bool CPWCanvas::GetChartTitle(int16_t chartId, char16_t* text, int32_t length) {
  try {
    // Declared inside the try, so unwinding restores the previous canvas before the handler
    // returns false.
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

bool CPWCanvas::SetChartNote(int16_t chartId, const char16_t* text) {
  try {
    CurrentCanvasScope scope(this);
    if (!port || !WindowRecordOf(GetPortWindowRecord(port)) || !MakeChartCurrent(this, chartId)) return false;
    size_t n = 0;
    while (text && text[n]) ++n;
    // Holds the characters without a terminator: "ab" takes 4 bytes. A null or empty text makes a
    // handle of size 0.
    Handle h = pwml_NewHandle(int32_t(n * 2));
    if (!h) return false;
    for (size_t i = 0; i < n; ++i) pwbytes::PutU16LE(*h + 2 * i, uint16_t(text[i]));
    const PWStatus s = S().putChartRecordHandle ? S().putChartRecordHandle(h, kChartNoteRecord) : kStatusNotFound;
    // The handle stays ours whatever the status, so it is released before the result is judged.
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
    // Clearing the buffer is what ends the string, as the record is copied without adding a zero.
    // A 4-byte note in a 6-byte buffer leaves one zero unit; in a 4-byte buffer it leaves none.
    if (buffer && length > 0) std::memset(buffer, 0, size_t(length));
    if (!MakeChartCurrent(this, chartId)) return -1;
    Handle h = S().getChartRecordHandle ? S().getChartRecordHandle(kChartNoteRecord) : nullptr;
    if (!h) return -1;
    const int32_t size = pwml_GetHandleSize(h);
    // Both length and size are in bytes, not characters. Calling with a null buffer is the way to
    // ask for the size.
    if (!buffer || length < size) {
      pwml_DisposeHandle(h);
      return size;
    }
    for (int32_t i = 0; i + 1 < size; i += 2) buffer[i / 2] = char16_t(pwbytes::GetU16LE(*h + i));
    pwml_DisposeHandle(h);
    return 0;
  } catch (...) {
    return -1;
  }
}

// Works from the type's default header, not from a chart, and returns 0 when there is none. The
// tests run from the highest class down and the first match wins: flags of 0x180 give 3, because
// 0x100 is tested before 0x80.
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

// Returns true if at least one chart, here or in a nested group, was regenerated. One failure
// doesn't stop the others.
bool CPWCanvas::RegenerateChartsOfList(Handle list) {
  if (!list || !port) return false;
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
      // The chart test comes first, so a chart object that also has a sublist is handled as a
      // chart and its sublist is not entered.
      if (IsChartObjectKind(int16_t(r->kind))) charts.push_back(r->chartId);
      else if (r->flags & kObjHasSubList) groups.push_back(pwbytes::FromSlot<char*>(r->data));
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  bool any = false;
  for (int16_t chartId : charts) {
    SetChartNeedsUpdate(chartId);
    if (S().regenerateChart && S().regenerateChart(port, chartId, 1)) any = true;
  }
  // Groups are walked after this level's charts. In the nested call this canvas is already
  // current, so the restore below is left to the outermost call.
  for (Handle group : groups)
    if (RegenerateChartsOfList(group)) any = true;
  if (previous && previous != this) previous->MakeCurrent(0);
  return any;
}

namespace {

// The 17 values of the legend options block, in their order.
enum LegendOption {
  // Each entry is the index of an int32_t, so the block is 17 * 4 = 68 bytes. The order is the
  // caller's memory layout: inserting or moving an entry shifts what callers read and write.
  kLoChartType, kLoHeaderFlags, kLoPositionH, kLoPositionV, kLoItemSize, kLoOverlayType, kLoOverlayFlags,
  kLoOverlayPositionH, kLoOverlayPositionV, kLoOverlayItemSize, kLoOverlayPresent, kLoOverlayAllowed,
  kLoLegendShown, kLoOverlayPartShown, kLoOverlayLegendShown, kLoOverlayValues, kLoPlainLegend, kLoCount
};
// Byte offsets in the 64-byte legend record, for values held in 256ths.
constexpr int32_t kLegendPosH = 56, kLegendPosV = 60, kLegendItem = 36;

// A chart with no legend record is not an error: it gets a zeroed record, filled with defaults if
// that service is installed. Other failures return false.
bool ReadLegend(int16_t id, uint8_t legend[64]) {
  const PWStatus s = GetRecord(id, 0, legend, 64);
  if (s == kStatusNoLegendRecord) {
    std::memset(legend, 0, 64);
    if (S().initDefaultLegend) S().initDefaultLegend(legend);
    return true;
  }
  return ReadOK(s);
}

// Fills three neighbouring slots from first on, so it relies on position H, position V and item
// size being adjacent in LegendOption, for the chart and for the overlay.
void LegendPlace(const uint8_t legend[64], int32_t* o, int first) {
  o[first] = pwbytes::GetI32LE(legend + kLegendPosH) / 256;
  o[first + 1] = pwbytes::GetI32LE(legend + kLegendPosV) / 256;
  o[first + 2] = pwbytes::GetI32LE(legend + kLegendItem) / 256;
}

}  // namespace

bool CPWCanvas::GetLegendOptions(void* options) {
  if (!options) return false;
  int32_t o[kLoCount] = {};
  // The caller's block is zeroed now and filled at the very end, so a failure halfway leaves zeros
  // and not a mixture.
  std::memcpy(options, o, sizeof o);
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return false;
  uint8_t legend[64], header[80];
  if (!ReadLegend(96, legend)) return false;
  if (!ReadOK(GetRecord(1, 0, header, sizeof header))) return false;
  o[kLoChartType] = pwbytes::GetI32LE(header);
  const uint32_t flags = pwbytes::GetU32LE(header + 4);
  o[kLoHeaderFlags] = int32_t(flags);
  o[kLoLegendShown] = (flags & 0x2000) ? 1 : 0;
  o[kLoOverlayPartShown] = (flags & 0x400000) ? 1 : 0;
  LegendPlace(legend, o, kLoPositionH);
  uint8_t overlay108[8];
  o[kLoOverlayPresent] = ReadOK(GetRecord(108, 0, overlay108, sizeof overlay108)) &&
                         pwbytes::GetI16LE(overlay108 + 4) != 0;
  const int16_t type = int16_t(o[kLoChartType]);
  bool allowed = ChartTypeHasOverlay(type);
  if (allowed) {
    o[kLoOverlayAllowed] = 1;
    uint8_t r117[80];
    if (!ReadOK(GetRecord(117, 0, r117, sizeof r117))) return false;
    o[kLoOverlayType] = pwbytes::GetI32LE(r117);
    uint32_t oflags = pwbytes::GetU32LE(r117 + 4);
    uint8_t r116[64];
    if (ReadOK(GetRecord(116, 0, r116, sizeof r116))) LegendPlace(r116, o, kLoOverlayPositionH);
    else {
      // Without its own legend record, the overlay reports the main legend's place and size.
      o[kLoOverlayPositionH] = o[kLoPositionH];
      o[kLoOverlayPositionV] = o[kLoPositionV];
      o[kLoOverlayItemSize] = o[kLoItemSize];
    }
    // Type 44 keeps the overlay legend's state in record 280, with the sense reversed: bit 1 set
    // means hidden, so 0x2000 is cleared. If the record's first word isn't 3, the overlay is
    // treated as not allowed.
    if (type == 44) {
      uint8_t r280[48];
      if (!ReadOK(GetRecord(280, 0, r280, sizeof r280))) return false;
      if (pwbytes::GetI16LE(r280) != 3) {
        allowed = false;
        oflags |= 0x2000;
      } else if (pwbytes::GetU32LE(r280 + 4) & 1) {
        oflags &= ~0x2000u;
      } else {
        oflags |= 0x2000;
      }
    } else if (type == 39 || (type >= 63 && type <= 66)) {
      uint8_t r150[64];
      if (!ReadOK(GetRecord(150, 0, r150, sizeof r150))) return false;
      if (pwbytes::GetU32LE(r150 + 24) & 0x10) oflags |= 0x2000;
      else oflags &= ~0x2000u;
    }
    o[kLoOverlayFlags] = int32_t(oflags);
    o[kLoOverlayLegendShown] = (oflags & 0x2000) ? 1 : 0;
    o[kLoOverlayValues] = (oflags >> 22) & 1;
  }
  // Tested again and not written as an else, because type 44 may have withdrawn the permission
  // above. The overlay values already gathered are wiped, while the overlay legend reports as
  // shown.
  if (!allowed) {
    o[kLoOverlayAllowed] = 0;
    o[kLoOverlayType] = o[kLoOverlayFlags] = 0;
    o[kLoOverlayPositionH] = o[kLoOverlayPositionV] = o[kLoOverlayItemSize] = 0;
    o[kLoOverlayPresent] = 0;
    o[kLoOverlayLegendShown] = 1;
    o[kLoOverlayValues] = 0;
  }
  o[kLoPlainLegend] = (((flags & 0x10000) && !(flags & 0x1000)) || type == 74) ? 1 : 0;
  std::memcpy(options, o, sizeof o);
  return true;
}

// Returns 0 when stored and redrawn, 1 when the redraw fails, and otherwise a status. Callers
// switch the overlay legend through bit 0x2000 of kLoOverlayFlags: kLoOverlayLegendShown,
// kLoOverlayValues and kLoHeaderFlags are not read here.
int16_t CPWCanvas::SetLegendOptions(const void* options) {
  if (!options) return kStatusNotFound;
  int32_t o[kLoCount];
  std::memcpy(o, options, sizeof o);
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0 || !MakeChartCurrent(this, chartId)) return kStatusNotFound;
  uint8_t header[80], r117[80], legend[64];
  PWStatus s = GetRecord(1, 0, header, sizeof header);
  if (!ReadOK(s)) return int16_t(s);
  s = GetRecord(117, 0, r117, sizeof r117);
  if (!ReadOK(s)) return int16_t(s);
  if (!ReadLegend(96, legend)) return kStatusNotFound;
  // Back to 256ths. A fraction lost in reading is not recovered: a stored 800 is reported as 3 and
  // comes back as 768.
  pwbytes::PutU32LE(legend + kLegendPosH, uint32_t(o[kLoPositionH] * 256));
  pwbytes::PutU32LE(legend + kLegendPosV, uint32_t(o[kLoPositionV] * 256));
  pwbytes::PutU32LE(legend + kLegendItem, uint32_t(o[kLoItemSize] * 256));
  s = SetRecord(96, 0, legend, sizeof legend);
  if (s > 0) return int16_t(s);
  uint32_t flags = pwbytes::GetU32LE(header + 4);
  // Two header bits follow the options and the rest keep their stored values. The header itself is
  // written last, so an early return below leaves these bits unsaved.
  flags = o[kLoLegendShown] ? flags | 0x2000 : flags & ~0x2000u;
  flags = o[kLoOverlayPartShown] ? flags | 0x400000 : flags & ~0x400000u;
  pwbytes::PutU32LE(header + 4, flags);
  const int16_t type = int16_t(pwbytes::GetI32LE(header));
  const bool overlayLegend = uint32_t(o[kLoOverlayFlags]) & 0x2000;
  if (ChartTypeHasLegendOption(type)) {
    if (type == 39 || (type >= 63 && type <= 66)) {
      uint8_t r150[64];
      s = GetRecord(150, 0, r150, sizeof r150);
      if (!ReadOK(s)) return int16_t(s);
      const uint32_t w = pwbytes::GetU32LE(r150 + 24);
      pwbytes::PutU32LE(r150 + 24, overlayLegend ? w | 0x10 : w & ~0x10u);
      s = SetRecord(150, 0, r150, sizeof r150);
      if (s > 0) return int16_t(s);
    } else if (type == 44) {
      uint8_t r280[48];
      s = GetRecord(280, 0, r280, sizeof r280);
      if (!ReadOK(s)) return int16_t(s);
      if (pwbytes::GetI16LE(r280) == 3) {
        const uint32_t w = pwbytes::GetU32LE(r280 + 4);
        // Mirrors GetLegendOptions: showing the legend clears bit 1 and hiding it sets the bit.
        pwbytes::PutU32LE(r280 + 4, overlayLegend ? w & ~1u : w | 1);
        s = SetRecord(280, 0, r280, sizeof r280);
        if (s > 0) return int16_t(s);
      }
    }
  } else if (o[kLoOverlayPresent]) {
    uint32_t oflags = pwbytes::GetU32LE(r117 + 4);
    // The mask 0x402000 is 0x400000 and 0x2000 together. Those two bits come from the caller and
    // all others from the record.
    oflags = (oflags & ~0x402000u) | (uint32_t(o[kLoOverlayFlags]) & 0x402000u);
    pwbytes::PutU32LE(r117 + 4, oflags);
    SetRecord(117, 0, r117, sizeof r117);
    uint8_t r116[64];
    // Stricter than ReadOK: a status of -1 also skips the update, so the overlay legend's place is
    // changed just where the read returned 0.
    if (GetRecord(116, 0, r116, sizeof r116) == 0) {
      pwbytes::PutU32LE(r116 + kLegendPosH, uint32_t(o[kLoOverlayPositionH] * 256));
      pwbytes::PutU32LE(r116 + kLegendPosV, uint32_t(o[kLoOverlayPositionV] * 256));
      if (type == 75 || type == 76) pwbytes::PutU32LE(r116 + 32, pwbytes::GetU32LE(r116 + 32) | oflags);
      s = SetRecord(116, 0, r116, sizeof r116);
      if (s > 0) return int16_t(s);
    }
  }
  SetRecord(1, 0, header, sizeof header);
  return S().regenerateSelectedChart && S().regenerateSelectedChart(port) ? 0 : 1;
}

void CPWCanvas::RegenerateOrForget(int32_t, bool regenerate) {
  if (regenerate) {
    if (S().regenerateChartNow) S().regenerateChartNow(port, GetCurrentChartId(), true);
  } else if (port) {
    ClearToolTracking(port);
  }
  RefreshSelection();
}

void CPWCanvas::RegenerateOrForget2(int32_t ignored, bool regenerate) { RegenerateOrForget(ignored, regenerate); }

int16_t CPWCanvas::CreateChartFromRequest(void* request) {
  // Forgotten before validation, so a rejected request can't leave an earlier source behind for
  // the next drag.
  specSource = nullptr;
  specId = 0;
  const auto* r = static_cast<const ChartCreationRequest*>(request);
  if (!r || !r->bridge || !r->sheetId || r->chartType < 1 || r->chartType > 76) return kStatusBadChartRequest;
  if (GetCurrentCanvas() != this) MakeCurrent(1);
  uint8_t spec[kChartSpecSize] = {};
  const PWStatus made = S().initChartSpec ? S().initChartSpec(r->chartType, spec) : 4000;
  if (made != 0) return int16_t(made);
  spec[kChartSpecKind] = r->specKind;
  if ((r->specKind == 3 || r->specKind == 4) && r->specSource && r->specId) {
    specSource = r->specSource;
    specId = r->specId;
    if (Handle list = r->specSource->GetSpecList()) {
      const int32_t size = pwml_GetHandleSize(list);
      const int16_t count = size >= kSpecListFirst ? pwbytes::GetI16LE(*list + kSpecListCount) : 0;
      for (int16_t i = 0; i < count; ++i) {
        const int32_t at = kSpecListFirst + kChartSpecSize * i;
        // The stored count is not relied on alone: an entry that would run past the handle's end
        // stops the search.
        if (at + kChartSpecSize > size) break;
        if (pwbytes::GetI32LE(*list + at + kChartSpecId) == r->specId) {
          // Replaces the whole default spec, including the kind set above. If no entry has the
          // wanted id, the default stays in use.
          std::memcpy(spec, *list + at, kChartSpecSize);
          break;
        }
      }
    }
  }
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
  // The selection is brought up to date after a failed generation too.
  if (port) {
    UpdateSelectionInfo(port);
    ShowSelectionAttributes(port);
  }
  // Negative statuses and 900 are returned as they are. Any other status returns chartId, which is
  // still 0 if the generator set none.
  return s >= 0 && s != 900 ? chartId : int16_t(s);
}

namespace {

// Gives null when the sheet, its link or the bridge is missing, and CreateChartFromRequest then
// refuses the request.
PWDataBridge* SheetDataBridge(CPWCanvas* canvas) {
  const SheetEntry* sheet = GetCurrentSheet(GetCanvasDocRecord(canvas));
  Handle link = sheet ? pwbytes::FromSlot<char*>(sheet->dataLink) : nullptr;
  PWDataBridge* bridge = nullptr;
  if (!link || GetDataLinkBridge(link, &bridge) != 0) return nullptr;
  return bridge;
}

}  // namespace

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
  // A drag along either axis supplies the frame. A plain click keeps the pending size and moves
  // it: a frame at 100, 50 clicked at 300, 200 shifts by 200, 150.
  if (dragged.right != dragged.left || dragged.bottom != dragged.top) frame = dragged;
  else OffsetLRect(&frame, start.h - frame.left, start.v - frame.top);
  NormalizeLRect(&frame);
  // A drag along one axis leaves the other side at zero, so it is widened to 1 to avoid an empty
  // frame.
  if (frame.right == frame.left) frame.right += 1;
  if (frame.bottom == frame.top) frame.bottom += 1;
  if (S().placePendingChart) S().placePendingChart(&frame);
  ChartCreationRequest request;
  request.bridge = SheetDataBridge(this);
  request.chartType = a;
  request.sheetId = b;
  // Forces 0x10 on and 0x1 off whatever the caller passed: 0x3 becomes 0x12.
  request.flags = int16_t((flags | 0x10) & ~0x1);
  request.specKind = specKind;
  // Copied into the request now, because CreateChartFromRequest clears both members on entry.
  request.specSource = static_cast<ChartSpecSource*>(specSource);
  request.specId = specId;
  int16_t result = CreateChartFromRequest(&request);
  // Callers learn success as 0, not the new chart's id. Negative statuses pass through.
  if (result > 0) result = 0;
  if (S().endPendingChart) S().endPendingChart();
  pwml_MacSetPort(saved);
  InvalidateArea(nullptr);
  return result;
}

void CPWCanvas::SetOverlayPartActive(bool active) {
  if (S().setOverlayPartActive) S().setOverlayPartActive(active);
}

// Without the service, an axis maps to itself.
int16_t CPWCanvas::MapOverlayAxis(int16_t axis) { return S().getOverlayAxis ? S().getOverlayAxis(axis) : axis; }

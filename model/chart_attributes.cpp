// The chart attribute requests of the canvas: groups of a chart's settings records moved between
// the dialogs' request block and the chart's store.
#include <cstring>

#include "core/keyed_store.h"
#include "model/canvas.h"
#include "model/chart_attribute_request.h"
#include "model/chart_request_services.h"
#include "model/doc_record.h"
#include "platform/bytes.h"

namespace {

using namespace chartreq;

// gServices is never null, since it falls back to this empty table. Callers therefore test only
// the single function they need, and a missing one gives a failure status or a neutral value
// instead of a crash.
const ChartRequestServices kNone{};
const ChartRequestServices* gServices = &kNone;

PWStatus GetRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  return gServices->getChartRecord ? gServices->getChartRecord(id, sub, subsub, buffer, length) : kStatusNotFound;
}
PWStatus SetRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  return gServices->setChartRecord ? gServices->setChartRecord(id, sub, subsub, buffer, length) : kStatusNotFound;
}
PWStatus MakeChartCurrent(Handle doc, int16_t chartId) {
  return gServices->setCurrentChartOfCanvas ? gServices->setCurrentChartOfCanvas(doc, chartId) : kStatusNoChartList;
}

// A read that answers -1 still counts as done; ReadValueAxisGroup takes that answer to mean an
// absent axis. Writes are more lenient: only a positive status is a failure.
bool ReadOK(PWStatus s) { return s == 0 || s == -1; }
bool WriteOK(PWStatus s) { return s <= 0; }

// Both are shared by all canvases and describe the latest SetChartAttributes call, so ask for them
// before another canvas stores anything. GetChartAttributes leaves them alone.
PWStatus gStoreStatus = 0;
PWStatus gRegenerationStatus = 0;

int16_t I16(const uint8_t* r, int32_t at) { return pwbytes::GetI16LE(r + at); }
uint32_t U32(const uint8_t* r, int32_t at) { return pwbytes::GetU32LE(r + at); }

uint32_t MaskWord(const uint8_t* r, Mask m) {
  switch (m) {
    case Mask::k1Low: return U32(r, kMask1Low);
    case Mask::k1High: return U32(r, kMask1High);
    case Mask::k2Low: return U32(r, kMask2Low);
  }
  return 0;
}

// Quadruple groups also land in the default; their callers ignore this 0 and take the four sub-ids
// from the group's own list.
int16_t SubOf(const uint8_t* r, const Group& g) {
  switch (g.sub) {
    case Sub::kIndex: return I16(r, kIndex);
    case Sub::kSubIndex2: return I16(r, kSubIndex2);
    case Sub::kSubIndex3: return I16(r, kSubIndex3);
    case Sub::kFixed1: return 1;
    default: return 0;
  }
}

// Running it twice is harmless, because bit 0 marks the block as done. With flags 4 and source 12,
// the first call leaves flags 5 and target 12; a later call keeps whatever target is there.
void Normalise(uint8_t* block) {
  const uint16_t flags = pwbytes::GetU16LE(block + kFormatFlagsWord);
  if (flags & 1) return;
  pwbytes::PutU16LE(block + kFormatFlagsWord, uint16_t(flags | 1));
  pwbytes::PutU16LE(block + kFormatTargetWord, pwbytes::GetU16LE(block + kFormatSourceWord));
}

// The key of the series data title; 0 for an even index, which has none.
int16_t DataTitleKey(int16_t index) {
  // Index 1 gives 0x6002, 3 gives 0x6001 and 5, 7 and so on share 0x6003.
  if ((index & 1) == 0) return 0;
  return index == 1 ? 0x6002 : index == 3 ? 0x6001 : 0x6003;
}

Handle DocSettingsStore(Handle doc) {
  const DocRecord* d = doc ? DocRecordOf(doc) : nullptr;
  return d ? pwbytes::FromSlot<char*>(d->settingsStore) : nullptr;
}
Handle DocChartList(Handle doc) {
  const DocRecord* d = doc ? DocRecordOf(doc) : nullptr;
  return d ? pwbytes::FromSlot<char*>(d->chartList) : nullptr;
}

// 1 when the read succeeded. Only valueAxis -1 gathers the chart header and its axes first.
bool ReadValueAxisGroup(uint8_t* r) {
  // A caller that already names an axis keeps its own header and axis places untouched. The axis
  // found here replaces the -1, so a second read with the same block skips this gathering.
  if (I16(r, kValueAxis) == -1) {
    GetRecord(1, 0, 0, r + kValueAxisHeader, kValueAxisHeaderSize);
    for (int16_t a = 1; a <= 6; ++a) {
      // Axis 1 lands at 4880 + 216 = 5096 and axis 6 at 6176, ending at 6392, exactly where the
      // value-axis word starts.
      uint8_t* place = r + kValueAxisAxes + kAxisRecordSize * a;
      if (GetRecord(-2, a, 0, place, kAxisRecordSize) == -1) pwbytes::PutU16LE(place + kAxisAbsentWord, 0);
    }
    GetRecord(1, 0, 0, r + kValueAxisHeader, kValueAxisHeaderSize);
    const uint32_t flags = U32(r, kValueAxisHeader + 4);
    const bool y = (flags & 0x10000) || pwbytes::GetI32LE(r + kValueAxisHeader) == 62;
    const int16_t axis = gServices->getXYAxis ? gServices->getXYAxis(r + kValueAxisHeader, y ? 1 : 0) : 0;
    pwbytes::PutU16LE(r + kValueAxis, uint16_t(axis));
  }
  const int16_t valueAxis = I16(r, kValueAxis);
  const int16_t sub3 = I16(r, kSubIndex3);
  // The axis goes in negated for record -110 but as it stands for -115. With axis 2 and sub-index
  // 0, the read is (-115, 2, 0).
  if (sub3 != 0) return ReadOK(GetRecord(-110, int16_t(-valueAxis), sub3, r + kValueAxisRecord, kValueAxisRecordSize));
  const PWStatus s = GetRecord(-115, valueAxis, 0, r + kValueAxisRecord, kValueAxisRecordSize);
  // SetChartAttributes always writes record -110 under this sub-index, so a block first filled
  // from -115 is stored as sub-sub-id 1. The groups that use the same word as their sub-id come
  // earlier in the table and have been read by now.
  pwbytes::PutU16LE(r + kSubIndex3, 1);
  return ReadOK(s);
}

}  // namespace

// Only the pointer is kept, so the table must outlive its use here. Null brings back the empty
// table.
void SetChartRequestServices(const ChartRequestServices* services) { gServices = services ? services : &kNone; }
const ChartRequestServices& GetChartRequestServices() { return *gServices; }

// Each selected group overwrites the result, so the answer speaks for the last one that sets it,
// and a request with no bit set answers 0. SetChartAttributes differs: it gathers failures and
// starts from success.
int16_t CPWCanvas::GetChartAttributes(void* request) {
  if (!request) return 0;
  auto* r = static_cast<uint8_t*>(request);
  const Handle doc = GetCanvasDocRecord(this);
  const int16_t chartId = I16(r, kChartId);
  // The record calls carry no chart id and work on the current chart, so this must succeed before
  // any of them.
  if (MakeChartCurrent(doc, chartId) != 0) return 0;
  bool result = false;
  try {
    const bool first = MaskWord(r, Mask::k1Low) || MaskWord(r, Mask::k1High);
    const bool second = MaskWord(r, Mask::k2Low) || pwbytes::GetU32LE(r + kMask2High);
    for (const Group& g : kGroups) {
      if (g.mask == Mask::k2Low ? !second : !first) continue;
      if (!(MaskWord(r, g.mask) & g.bit)) continue;
      uint8_t* place = r + g.offset;
      const int16_t sub = SubOf(r, g);
      switch (g.kind) {
        case Kind::kFrame: {
          LRect frame{};
          const PWStatus s = gServices->getChartFrame ? gServices->getChartFrame(doc, chartId, &frame) : kStatusNotFound;
          if (s == 0) std::memcpy(place, &frame, sizeof frame);
          result = s == 0;
          break;
        }
        case Kind::kDataTitle: {
          const int16_t key = DataTitleKey(sub);
          if (!key) break;
          std::memset(place, 0, size_t(g.size));
          const Handle store = DocSettingsStore(doc);
          // Read into a local buffer first, so that a failed read leaves the place zeroed and not
          // half filled.
          uint8_t title[kDataTitleSize];
          // A chart's block is filed under its negated id: chart 5 is looked up as -5.
          const int32_t block = store ? KeyedStoreFind(store, 0, int16_t(-chartId)) : 0;
          const PWStatus s = block > 0 ? KeyedStoreGet(store, block, key, title, g.size) : kStatusNotFound;
          if (s == 0) std::memcpy(place, title, sizeof title);
          result = s == 0;
          break;
        }
        case Kind::kValueAxis:
          result = ReadValueAxisGroup(r);
          break;
        case Kind::kZeroedReadOnly:
          std::memset(place, 0, size_t(g.size));
          result = ReadOK(GetRecord(g.record, sub, 0, place, g.size));
          break;
        default:
          if (g.sub == Sub::kQuad) {
            // The records lie back to back: group 0x20 puts sub-ids 10, 9, 12 and 11 at 2280,
            // 2320, 2360 and 2400. Groups 0x40 and 0x80 use the same places, so when several are
            // asked for together, the later one overwrites the earlier.
            for (int i = 0; i < 4; ++i)
              result = ReadOK(GetRecord(g.record, g.subs[i], 0, place + g.size * i, g.size));
            break;
          }
          result = ReadOK(GetRecord(g.record, sub, 0, place, g.size));
          if (g.kind == Kind::kNormalised) Normalise(place);
          if (g.kind == Kind::kOverlayFlag) {
            uint8_t overlay[80];
            // The flag in record 117 decides, whatever bit record 150 held. Only the request block
            // changes here; nothing is stored.
            if (ReadOK(GetRecord(117, 0, 0, overlay, sizeof overlay))) {
              uint32_t word = U32(r, kOverlayLegendWord);
              if (pwbytes::GetU32LE(overlay + 4) & kOverlayHeaderLegendFlag) word |= kOverlayLegendBit;
              else word &= ~kOverlayLegendBit;
              pwbytes::PutU32LE(r + kOverlayLegendWord, word);
            }
          }
          break;
      }
    }
  } catch (...) {
    return 0;
  }
  return result ? 1 : 0;
}

int16_t CPWCanvas::GetChartAttributesStatus() { return gStoreStatus; }

int16_t CPWCanvas::SetChartAttributes(void* request, bool regenerate) {
  // Set before the null test, so a null request reports "not found" and not the status of an
  // earlier call.
  gStoreStatus = kStatusNotFound;
  gRegenerationStatus = 0;
  if (!request) return 0;
  auto* r = static_cast<uint8_t*>(request);
  const Handle doc = GetCanvasDocRecord(this);
  const int16_t chartId = I16(r, kChartId);
  gStoreStatus = MakeChartCurrent(doc, chartId);
  if (gStoreStatus != 0) return 0;
  // A failed group makes the answer 0 whatever follows it; the rest are still stored.
  bool result = true;
  // Keeps the first failure: statuses 0, 5, 7 leave gStoreStatus at 5 and the answer at 0.
  // Accepted negative statuses are not recorded.
  auto note = [&result](PWStatus s) {
    const bool ok = WriteOK(s);
    if (!ok && result) gStoreStatus = s;
    result = result && ok;
    return ok;
  };
  bool colours = false;
  const bool first = MaskWord(r, Mask::k1Low) || MaskWord(r, Mask::k1High);
  const bool second = MaskWord(r, Mask::k2Low) || pwbytes::GetU32LE(r + kMask2High);
  for (const Group& g : kGroups) {
    if (g.mask == Mask::k2Low ? !second : !first) continue;
    if (!(MaskWord(r, g.mask) & g.bit)) continue;
    uint8_t* place = r + g.offset;
    const int16_t sub = SubOf(r, g);
    switch (g.kind) {
      case Kind::kFrame: {
        LRect frame;
        std::memcpy(&frame, place, sizeof frame);
        const PWStatus s = gServices->setChartFrame ? gServices->setChartFrame(DocChartList(doc), chartId, &frame)
                                                    : kStatusNotFound;
        note(s);
        break;
      }
      case Kind::kDataTitle: {
        const int16_t key = DataTitleKey(sub);
        const Handle store = DocSettingsStore(doc);
        // Only into the chart's existing data-range block: without one the chart has no series.
        const int32_t block = key && store ? KeyedStoreFind(store, 0, int16_t(-chartId)) : 0;
        if (block > 0) KeyedStorePut(store, block, key, place, g.size);
        break;
      }
      // A dialog may send back the block it read with these bits still set; they are passed over
      // without affecting the answer.
      case Kind::kZeroedReadOnly:
      case Kind::kReadOnly:
        break;
      case Kind::kValueAxis: {
        const int16_t valueAxis = I16(r, kValueAxis);
        // The place must have been filled by a read first, which also settles the axis and
        // sub-index used here. The six axis records gathered with it are not written back.
        SetRecord(-110, int16_t(-valueAxis), I16(r, kSubIndex3), r + kValueAxisRecord, kValueAxisRecordSize);
        SetChartScriptStepEnabledWithOverlay(int32_t(U32(r, kValueAxisHeader + 4)), 64, 23,
                                             int16_t(pwbytes::GetI32LE(r + kValueAxisHeader)));
        note(SetRecord(1, 0, 0, r + kValueAxisHeader, kValueAxisHeaderSize));
        break;
      }
      default:
        if (g.sub == Sub::kQuad) {
          for (int i = 0; i < 4; ++i)
            note(SetRecord(g.record, g.subs[i], 0, place + g.size * i, g.size));
          break;
        }
        if (g.kind == Kind::kNormalised) Normalise(place);
        const bool stored = note(SetRecord(g.record, sub, 0, place, g.size));
        if (g.kind == Kind::kColours) colours = true;
        // Carries the bit back to record 117, changing that one flag and keeping the rest of the
        // record. Group 117 comes earlier in the table, so if both are written, the bit in record
        // 150's copy wins.
        if (g.kind == Kind::kOverlayFlag && stored) {
          uint8_t overlay[80];
          if (ReadOK(GetRecord(117, 0, 0, overlay, sizeof overlay))) {
            uint32_t flags = pwbytes::GetU32LE(overlay + 4);
            if (U32(r, kOverlayLegendWord) & kOverlayLegendBit) flags |= kOverlayHeaderLegendFlag;
            else flags &= ~kOverlayHeaderLegendFlag;
            pwbytes::PutU32LE(overlay + 4, flags);
            SetRecord(117, 0, 0, overlay, sizeof overlay);
          }
        }
        break;
    }
  }
  // Runs even when a group failed, since the others were stored. A failed regeneration shows only
  // in its own status, not in the answer, and the colours are reinstalled only on this path.
  if (regenerate) {
    if (gServices->regenerateChartNow && !gServices->regenerateChartNow(port, chartId, true) &&
        gServices->lastRegenerationStatus)
      gRegenerationStatus = gServices->lastRegenerationStatus();
    if (colours) InstallPalette(1);
  }
  return result ? 1 : 0;
}

int16_t CPWCanvas::GetChartRegenerationStatus() { return gRegenerationStatus; }

int16_t CPWCanvas::SetChartScriptStepEnabledWithOverlay(int32_t value, int32_t mask, int16_t step, int16_t chartType) {
  if (!gServices->setScriptStepEnabledWithOverlay) return 0;
  // Without a service to name the overlay's type, 0 is passed on and the step is still set.
  const int16_t overlay = gServices->getOverlayChartType ? gServices->getOverlayChartType() : 0;
  return gServices->setScriptStepEnabledWithOverlay(value, mask, step, chartType, overlay);
}

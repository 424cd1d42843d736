/*
 * Keeps the program's private scrap and the list of picked chart elements, and opens the dialog
 * that belongs to a chart element. The private scrap hides the Toolbox scrap: GetScrapKind asks
 * the latter only when the former has no kind. Picked elements are stored as id keys behind a
 * header whose first word is the count, not as pointers into the object list. OpenElementDialog
 * works from a list index and does not consult the picked list.
 */
#include "objects/private_scrap.h"

#include <cstdlib>
#include <cstring>

#include "core/core_vars.h"
#include "core/utilities.h"
#include "model/canvas.h"
#include "objects/chart_elements.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/utilities.h"

using namespace pwbytes;

namespace {

PrivateScrap gScrap;
Handle gPicked = nullptr;

constexpr ScrapType kScrapTypePicture = 0x50494354;  // 'PICT'
constexpr uint32_t kPrefDoubleClickOpensOptions = 0x100;
constexpr int32_t kPrefsFlagsOffset = 4;
constexpr int16_t kTypeMultiples = 50;
constexpr int16_t kTypeAxisDialogSeries = 41;
constexpr uint32_t kChartFlagThreeD = 0x4;
constexpr int16_t kSeriesFlagsMask = 0xC;

bool HasScrap(ScrapType type) {
  Handle probe = pwml_NewHandle(0);
  // Without memory for the probe the type counts as absent.
  if (!probe) return false;
  int32_t offset = 0;
  const bool has = pwml_GetScrap(probe, type, &offset) >= 0;
  pwml_DisposeHandle(probe);
  return has;
}

// The key of a record as the list keeps it: part, sub and subsub ids and 2 zero bytes.
void KeyOf(const ObjectRecord* r, uint8_t out[kPickedEntrySize]) {
  // Zeroing the whole entry first makes the two bytes after the ids equal in every key, which the
  // memcmp in AddPickedElement relies on.
  std::memset(out, 0, kPickedEntrySize);
  std::memcpy(out, reinterpret_cast<const uint8_t*>(r) + offsetof(ObjectRecord, elementId), 6);
}

// The service of the current canvas behind an element code; 0 without a canvas.
template <typename Call>
int32_t WithCanvas(Call call) {
  CPWCanvas* canvas = GetCurrentCanvas();
  return canvas ? call(*canvas) : 0;
}

}  // namespace

// Takes over the handle. The old contents are disposed first, so the new handle must not be the
// one already held. A disposer receives the whole record and can therefore also read its document.
void SetPrivateScrap(int16_t kind, Handle handle, PrivateScrapDisposer dispose, Handle document) {
  if (gScrap.kind != kPrivateScrapNone && gScrap.handle) {
    if (gScrap.dispose)
      gScrap.dispose(&gScrap);
    else
      DisposeHandleChecked(gScrap.handle);
  }
  gScrap = PrivateScrap{kind, handle, dispose, document};
}

void ClearScrap() {
  SetPrivateScrap(kPrivateScrapNone, nullptr, nullptr);
  // The Toolbox scrap is emptied too, otherwise GetScrapKind would go on reporting its text or
  // picture.
  pwml_ZeroScrap();
}

const PrivateScrap& GetPrivateScrap() { return gScrap; }

int16_t GetScrapKind() {
  if (gScrap.kind != kPrivateScrapNone) return gScrap.kind;
  // Text wins when the scrap holds both types.
  if (HasScrap(kScrapTypeText)) return kScrapKindText;
  if (HasScrap(kScrapTypePicture)) return kScrapKindPicture;
  return 0;
}

// ---- the picked chart elements ----

Handle ResetPickedElements() {
  if (!gPicked || !*gPicked) {
    gPicked = pwml_NewHandleClear(kPickedListMinSize);
    if (!gPicked) return nullptr;
  }
  pwml_SetHandleSize(gPicked, kPickedListMinSize);
  // A zero count is what empties the list; old entry bytes may remain behind the header but are no
  // longer read.
  PutU16LE(*gPicked, 0);
  PutU16LE(*gPicked + 2, 0);
  return gPicked;
}

// Answers the element's position in the picked list, an existing one when it was picked before.
// Negative answers are -1 for no record at the index, or a memory error.
int16_t AddPickedElement(Handle list, int16_t index, int16_t reset) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return -1;
  uint8_t key[kPickedEntrySize];
  // The key is taken before any memory call, since r points into the list's block and is not used
  // after this.
  KeyOf(r, key);
  if (reset || !gPicked || !*gPicked) {
    if (!ResetPickedElements()) return int16_t(memFullErr);
  }
  const int16_t count = GetI16LE(*gPicked);
  for (int16_t i = 0; i < count; ++i) {
    if (std::memcmp(*gPicked + kPickedHeaderSize + i * kPickedEntrySize, key, kPickedEntrySize) == 0) return i;
  }
  const int32_t size = kPickedHeaderSize + (count + 1) * kPickedEntrySize;
  if (size > pwml_GetHandleSize(gPicked)) {
    pwml_SetHandleSize(gPicked, size);
    // On failure the count has not been raised, so the earlier picks stay as they were.
    if (const OSErr err = pwml_MemError()) return err;
  }
  std::memcpy(*gPicked + kPickedHeaderSize + count * kPickedEntrySize, key, kPickedEntrySize);
  PutU16LE(*gPicked, uint16_t(count + 1));
  PutU16LE(*gPicked + 2, uint16_t(reset));
  return count;
}

Handle GetPickedElements() { return gPicked; }

int16_t PickedElementCount() { return gPicked && *gPicked ? GetI16LE(*gPicked) : int16_t(0); }

// Without dispose the handle is only dropped, not freed.
void ForgetPickedElements(bool dispose) {
  if (dispose && gPicked && IsValidHandle(gPicked)) pwml_DisposeHandle(gPicked);
  gPicked = nullptr;
}

// ---- the element dialog ----

int16_t OpenElementDialog(GrafPtr port, Handle list, int16_t index) {
  Handle prefs = GetPrefsHandle();
  if (!prefs || !*prefs || !(GetU32LE(*prefs + kPrefsFlagsOffset) & kPrefDoubleClickOpensOptions)) return 0;
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 0;
  // The sign of the id is ignored: -5 and 5 take the same case.
  const int16_t code = int16_t(std::abs(r->elementId));
  const int16_t element = r->chartId;
  Handle selHandle = GetPortSelectionRecord(port);
  const int16_t chartId = selHandle && *selHandle ? reinterpret_cast<SelectionRecord*>(*selHandle)->chartId : -1;
  const ChartElementServices* s = GetChartElementServices();
  // The chart is made current before its type and flags are read, because those calls name no
  // chart themselves.
  if (s) s->setCurrentChart(chartId);
  const int16_t type = s ? s->chartType() : 0;
  const bool threeD = s && (s->chartFlags() & kChartFlagThreeD);
  auto service14 = [&](int16_t selector) {
    return WithCanvas([&](CPWCanvas& c) { return c.OpenAxisDialog(element, selector); });
  };
  int32_t answer = 0;
  bool chosen = true;
  switch (code) {
    case 2: {
      // The mask keeps two bits, so flags equal 4 only when bit 4 is set and bit 8 is clear; 12
      // does not match. Flags of 4 with type 50, or other flags on a chart with the 3D flag, open
      // nothing, unless the type is 41, which takes selector 1 regardless.
      const int16_t flags = s ? int16_t(s->seriesFlags(element) & kSeriesFlagsMask) : 0;
      if (type == kTypeAxisDialogSeries || (flags == 4 && type != kTypeMultiples)) answer = service14(1);
      else if (flags != 4 && !threeD) answer = service14(2);
      else chosen = false;
      break;
    }
    case 3: case 4: case 5: case 6:
      if (type != kTypeMultiples) answer = service14(3);
      else chosen = false;
      break;
    case 21: case 39: case 64: case 65:
      answer = WithCanvas([&](CPWCanvas& c) { return c.OpenSymbolDialog(element, code); });
      break;
    case 38: case 40: case 41: case 46:
      answer = WithCanvas([](CPWCanvas& c) { return c.OpenLegendDialog(); });
      break;
    case 42:
      answer = service14(threeD ? 14 : 5);
      break;
    case 43: case 44: case 69: case 130: case 242:
      answer = service14(5);
      break;
    case 58: case 59: case 120: case 121:
    case 269: case 270: case 271: case 301: case 302: case 303:
      answer = service14(14);
      break;
    case 103: case 104: case 111: case 112: case 113: case 114:
      answer = WithCanvas([&](CPWCanvas& c) { return c.OpenErrorBarsDialog(element); });
      break;
    // Returns at once, so neither the regeneration nor the clearing of tool tracking below takes
    // place.
    case 272:
      WithCanvas([](CPWCanvas& c) { return c.OpenFormatSheet(4, 27); });
      if (s) s->clearPendingElement();
      return 1;
    case 318:
      answer = service14(4);
      break;
    // These codes open no dialog but still reach the common ending, which clears the tool
    // tracking; unlisted codes leave before it. Both answer 0.
    case 45: case 48: case 49: case 50: case 51: case 70: case 129: case 216: case 217: case 221: case 222:
    case 254: case 255: case 263: case 264: case 265: case 266: case 267: case 268:
      chosen = false;
      break;
    default:
      if (s) s->clearPendingElement();
      return 0;
  }
  // Only an answer of exactly 1 rebuilds the chart. With no canvas the answer is 0, which takes
  // the other branch.
  if (answer == 1) {
    if (s) s->regenerateChartNow(port, chartId, false);
  } else {
    ClearToolTracking(port);
  }
  if (s) s->clearPendingElement();
  return chosen ? 1 : 0;
}

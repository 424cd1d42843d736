/*
 * Replaces the chart building engine for tests. While a FakeChartEngine lives, the tables it
 * installs send builds, new charts and chart data to the local functions, which find the instance
 * through a global pointer, log the call there and answer from its settings. The constructor makes
 * a current document with a chart list and a settings store before installing the tables, and the
 * destructor undoes this. Built elements carry a procedure that logs draws back to the same
 * instance. RegenerationLog separately swaps two document services for versions that log and
 * forward. Each class keeps its instance in one global, so two live instances would overwrite each
 * other.
 */
#include "tests/fakes/chart/fake_chart_engine.h"

#include "chart/chart_engine_services.h"
#include "chart/chart_gather_services.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/gathered_data.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/pwmessages.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "model/document_services.h"
#include "chart/chart_regeneration.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace pwfake {

namespace {

// The ops table holds plain functions without an instance, so they reach the engine here. Build,
// New and Data use it unchecked and need a live engine.
FakeChartEngine* gEngine = nullptr;

// Geometry keeps the direction of a line, while bounds are sorted. The sub value goes into
// chartId, which is how FakeElementProc can report which axis was drawn. Answers -1 when the list
// has no record at the index.
int16_t AddElement(GrafPtr port, Handle list, uint16_t kind, int16_t elementId, int16_t sub, LRect geometry) {
  const int16_t i = SetObjectKindAndProc(port, list, kind, ObjectProcId(FakeElementProc));
  ObjectRecord* r = ObjectRecordAt(list, i);
  if (!r) return -1;
  r->geometry = geometry;
  LRect bounds = geometry;
  // Axis 3 in a frame from 12800 to 76800 runs upward from 74240 to 15360, so its bounds need top
  // and bottom swapped to 15360 and 74240.
  if (bounds.top > bounds.bottom) std::swap(bounds.top, bounds.bottom);
  if (bounds.left > bounds.right) std::swap(bounds.left, bounds.right);
  r->bounds = bounds;
  r->elementId = elementId;
  r->chartId = sub;
  return i;
}

PWStatus Build(int16_t chartId, GrafPtr port, ChartEntry* entry, Handle* slot, int16_t rebuild) {
  // Logged ahead of the failure checks, so failed builds count too. onBuild runs before failing is
  // read and can therefore still decide the outcome of this very build.
  gEngine->builds.push_back(BuildCall{chartId, rebuild, entry ? entry->frame : LRect{}});
  if (gEngine->onBuild) gEngine->onBuild(chartId);
  if (gEngine->failing.count(chartId)) {
    if (gEngine->scribbleOnFailure && entry) {
      const char junk[40] = {1, 2, 3};
      KeyedStorePut(pwbytes::FromSlot<char*>(entry->store), 0, 77, junk, sizeof junk);
    }
    return gEngine->failStatus;
  }
  if (!entry || !slot) return kStatusNotFound;
  // A list is created only for an empty slot; an existing one is used as it stands, without being
  // emptied here.
  if (!*slot && NewChartObjectList(slot, 1) != 0) return kStatusOutOfMemory;
  const LRect f = entry->frame;
  const int32_t in = kFakeInset;
  AddElement(port, *slot, kKindRect, kFakeFrameElement, 0, LRect{f.top + in, f.left + in, f.bottom - in, f.right - in});
  if (gEngine->withAxes) {
    const int32_t v = f.bottom - in, h = f.left + in;
    AddElement(port, *slot, kKindLine, -2, 1, LRect{v, h, v, f.right - in});
    AddElement(port, *slot, kKindLine, -2, 3, LRect{v, h, f.top + in, h});
    // Axis 5 starts at the lower left corner of the inset rectangle: with a frame from 12800 to
    // 76800 it runs from (74240, 15360) to (64000, 25600), vertical first.
    AddElement(port, *slot, kKindLine, -2, 5, LRect{v, h, v - kFakeAxis5Run, h + kFakeAxis5Run});
  }
  AddElement(port, *slot, kKindText, kFakeTextElement, 0,
             LRect{f.top - kFakeTextRise, f.left, f.top - kFakeTextRise / 2, f.left + 25600});
  return kStatusOK;
}

PWStatus New(int16_t type, ChartEntry* entry) {
  Handle store = NewChartStore();
  if (!store) return kStatusOutOfMemory;
  uint8_t record1[kChartRecord1Size] = {};
  pwbytes::PutU16LE(record1, uint16_t(type));
  // A type missing from typeFlags still gets a chart, but with flags 0 and without record 55.
  const auto it = gEngine->typeFlags.find(type);
  pwbytes::PutU32LE(record1 + 4, it == gEngine->typeFlags.end() ? 0u : it->second);
  KeyedStorePut(store, 0, 1, record1, sizeof record1);
  const uint8_t changes[kChartChangeRecordSize] = {};
  KeyedStorePut(store, 0, kChartChangeRecordId, changes, sizeof changes);
  if (it != gEngine->typeFlags.end()) {
    uint8_t options[200] = {};
    pwbytes::PutU32LE(options + 12, uint32_t(gEngine->boxSize));
    pwbytes::PutU32LE(options + 16, uint32_t(gEngine->boxSize));
    pwbytes::PutU32LE(options + 20, uint32_t(gEngine->halfHeight));
    KeyedStorePut(store, 0, 55, options, sizeof options);
  }
  *entry = ChartEntry{};
  entry->store = pwbytes::ToSlot(store);
  entry->frame = {12800, 12800, 76800, 76800};
  return kStatusOK;
}

PWStatus Data(Handle doc, int16_t chartId, int16_t, int16_t wholeSheet) {
  gEngine->dataBuilds.emplace_back(chartId, wholeSheet);
  if (gEngine->failingData.count(chartId)) return 900;
  Handle settings = gEngine->settingsStore;
  // Data blocks are keyed by the negated chart id, so chart 5 lives under -5. An existing block is
  // reused rather than doubled.
  int32_t block = KeyedStoreFind(settings, 0, int16_t(-chartId));
  if (!block) block = KeyedStoreNewBlock(settings, 0, kKeyedStoreSparse, int16_t(-chartId));
  // The range names the document's current sheet.
  char data1[32] = {};
  if (const DocRecord* d = DocRecordOf(doc)) pwbytes::PutU16LE(data1 + 10, uint16_t(d->currentSheetId));
  // The word at offset 2 stays zero, so DataChanged answers false for data built here, unlike the
  // data AddChart writes.
  pwbytes::PutU16LE(data1, 1);  // one series
  pwbytes::PutU16LE(data1 + 12, 1);
  return KeyedStorePut(settings, block, 1, data1, sizeof data1);
}

const ChartEngineOps kOps{Build, New, Data, nullptr, nullptr, nullptr};

const ChartGatherServices kGather{
    []() -> PWStatus { return kStatusOK; },
};

}  // namespace

int16_t FakeElementProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDraw) {
    const auto* r = static_cast<const ObjectRecord*>(data);
    // Without a record both ids are 0, and without current graphics the transform stays the
    // identity. The draw answers 1 even when no engine is alive to log it.
    ElementDraw d{r ? r->elementId : int16_t(0), r ? r->chartId : int16_t(0), {1, 0, 0, 1, 0, 0}};
    if (gCurrentGraphics) {
      pwgdiplus::Matrix m;
      gCurrentGraphics->GetTransform(&m);
      m.GetElements(d.transform);
    }
    if (gEngine) gEngine->draws.push_back(d);
    return 1;
  }
  return BaseObjectProc(message, port, data);
}

FakeChartEngine::FakeChartEngine() {
  gEngine = this;
  ResetCurrentChart();
  ResetChartEngineServices();
  doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  SetDocRecordChartList(doc, NewKeyedStore(kKeyedStoreSparse));
  settingsStore = NewKeyedStore(kKeyedStoreSparse);
  // The former current document is kept for the destructor to put back.
  previousDoc_ = SetCurrentDocRecord(doc);
  DocRecordOf(doc)->settingsStore = pwbytes::ToSlot(settingsStore);
  SetChartGatherServices(&kGather);
  SetChartEngineOps(&kOps);
}

FakeChartEngine::~FakeChartEngine() {
  // The tables go first, so that nothing can be routed to this engine while its stores are being
  // disposed. The chart list is read from the document and must go before it.
  SetChartEngineOps(nullptr);
  SetChartGatherServices(nullptr);
  SetCurrentDocRecord(previousDoc_);
  DisposeChartList(GetDocRecordChartList(doc));
  if (DocRecord* d = DocRecordOf(doc)) {
    // The record's slot is cleared because the fake owns this handle and disposes it itself below.
    d->settingsStore = 0;
    Handle infos = pwbytes::FromSlot<char*>(d->chartInfoStore);
    d->chartInfoStore = 0;
    if (infos) pwml_DisposeHandle(infos);
  }
  pwml_DisposeHandle(doc);
  pwml_DisposeHandle(settingsStore);
  DisposeGatheredData();
  ResetCurrentChart();
  ResetChartEngineServices();
  gEngine = nullptr;
}

Handle FakeChartEngine::AddChart(int16_t chartId, int16_t type, uint32_t flags, LRect frame) {
  Handle list = GetDocRecordChartList(doc);
  Handle store = NewChartStore();
  uint8_t record1[kChartRecord1Size] = {};
  pwbytes::PutU16LE(record1, uint16_t(type));
  pwbytes::PutU32LE(record1 + 4, flags);
  KeyedStorePut(store, 0, 1, record1, sizeof record1);
  const uint8_t changes[kChartChangeRecordSize] = {};
  KeyedStorePut(store, 0, kChartChangeRecordId, changes, sizeof changes);
  ChartEntry entry{};
  entry.store = pwbytes::ToSlot(store);
  entry.frame = frame;
  KeyedStorePut(list, 0, chartId, &entry, sizeof entry);
  // The block has to exist before record 1 can be put into it by the lookup below.
  KeyedStoreNewBlock(settingsStore, 0, kKeyedStoreSparse, int16_t(-chartId));
  char data1[16] = {};
  pwbytes::PutU16LE(data1, 1);  // one series
  pwbytes::PutU16LE(data1 + 2, 1);
  KeyedStorePut(settingsStore, KeyedStoreFind(settingsStore, 0, int16_t(-chartId)), 1, data1, sizeof data1);
  // The store remains held by the chart's list entry and goes with the list, so the caller must
  // not dispose it.
  return store;
}

Handle FakeChartEngine::layoutHandle() const { return PeekGatheredRanges(); }

ChartEntry FakeChartEngine::Entry(int16_t chartId) const {
  ChartEntry e{};
  KeyedStoreGet(GetDocRecordChartList(doc), 0, chartId, &e, sizeof e);
  return e;
}

bool FakeChartEngine::HasEntry(int16_t chartId) const {
  return KeyedStoreFind(GetDocRecordChartList(doc), 0, chartId) != 0;
}

bool FakeChartEngine::HasDataBlock(int16_t chartId) const {
  return KeyedStoreFind(settingsStore, 0, int16_t(-chartId)) != 0;
}

bool FakeChartEngine::DataChanged(int16_t chartId) const {
  const int32_t block = KeyedStoreFind(settingsStore, 0, int16_t(-chartId));
  char data1[16] = {};
  // A missing block or record 1 reads as unchanged.
  if (!block || KeyedStoreGet(settingsStore, block, 1, data1, sizeof data1) != kStatusOK) return false;
  return pwbytes::GetU16LE(data1 + 2) & 1;
}

namespace {
RegenerationLog* gLog = nullptr;
DocumentServices gSavedServices;
}  // namespace

RegenerationLog::RegenerationLog() {
  gLog = this;
  gSavedServices = GetDocumentServices();
  // Changes a copy, so the services not replaced here keep working as before.
  DocumentServices services = gSavedServices;
  services.regenerateAllCharts = [](bool regenerate, bool refreshTitles) -> bool {
    // The call is logged before forwarding and the answer after it, so with nested calls the
    // answers stand in order of completion, not of start.
    gLog->allCharts.emplace_back(regenerate, refreshTitles);
    gLog->answers.push_back(RegenerateAllCharts(regenerate, refreshTitles));
    return gLog->answers.back();
  };
  services.regenerateSelectedChart = [](GrafPtr port) -> bool {
    gLog->selectedCharts.push_back(port);
    gLog->answers.push_back(RegenerateSelectedChart(port));
    return gLog->answers.back();
  };
  SetDocumentServices(services);
}

RegenerationLog::~RegenerationLog() {
  SetDocumentServices(gSavedServices);
  gLog = nullptr;
}

}  // namespace pwfake

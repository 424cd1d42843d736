/*
 * Gives tests a current document whose charts have real data-range blocks but only small
 * placeholder stores. Adding a chart writes its block into the settings store and its entry into
 * the document's chart list, so code under test finds both through the document. The installed
 * services look up a chart's store there and count dirty marks per store handle, which tests then
 * read back by chart id. The callbacks use a global pointer, so one instance should live at a
 * time.
 */
#include "tests/fakes/chart/fake_chart_stores.h"

#include "chart/chart_list.h"
#include "chart/current_chart.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace pwfake {

namespace {
FakeChartDocument* gCharts = nullptr;
}

FakeChartDocument::FakeChartDocument() {
  gCharts = this;
  settingsStore = NewKeyedStore(kKeyedStoreSparse);
  doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
  SetDocRecordChartList(doc_, NewKeyedStore(kKeyedStoreSparse));
  previousDoc_ = SetCurrentDocRecord(doc_);
  services_.markChartDirty = [](Handle store) {
    // The service receives only a handle, so the chart id is found by searching the known stores.
    // An unknown handle is still counted but adds no id to storesFetched.
    for (const auto& [id, h] : gCharts->chartStores_)
      if (h == store) gCharts->storesFetched.push_back(id);
    ++gCharts->dirty_[store];
  };
  services_.chartStore = [](int16_t chartId) -> Handle {
    Handle store = nullptr;
    return GetChartStore(chartId, &store) == kStatusOK ? store : nullptr;
  };
  SetChartStoreServices(&services_);
  DocRecordOf(doc_)->settingsStore = pwbytes::ToSlot(settingsStore);
}

void FakeChartDocument::SetWithoutStore(bool without) {
  // Only the document's slot changes; the handle stays valid, so charts can still be added and
  // flags read meanwhile.
  DocRecordOf(doc_)->settingsStore = without ? 0 : pwbytes::ToSlot(settingsStore);
}

FakeChartDocument::~FakeChartDocument() {
  SetChartStoreServices(nullptr);
  // Cleared because the settings store is disposed separately below, after the list and the
  // document.
  DocRecordOf(doc_)->settingsStore = 0;
  SetCurrentDocRecord(previousDoc_);
  DisposeChartList(GetDocRecordChartList(doc_));  // disposes the chart stores
  pwml_DisposeHandle(doc_);
  if (settingsStore) pwml_DisposeHandle(settingsStore);
  SetCurrentChartId(-1);
  gCharts = nullptr;
}

void FakeChartDocument::PutRecord1(int16_t chartId, uint16_t flags, uint16_t dataWord,
                                   int16_t sheet) {
  KeyedStoreNewBlock(settingsStore, 0, kKeyedStoreSparse, int16_t(-chartId));
  const int32_t block = KeyedStoreFind(settingsStore, 0, int16_t(-chartId));
  // Flags sit at offset 2, the data word at 8 and the sheet at 10; IsFlagged reads bit 0 of the
  // flags.
  char record1[16] = {};
  pwbytes::PutU16LE(record1 + 2, flags);
  pwbytes::PutU16LE(record1 + 8, dataWord);
  pwbytes::PutU16LE(record1 + 10, uint16_t(sheet));
  KeyedStorePut(settingsStore, block, 1, record1, sizeof record1);
  Handle store = pwml_NewHandleClear(8);
  chartStores_[chartId] = store;
  ChartEntry entry{};
  entry.store = pwbytes::ToSlot(store);
  KeyedStorePut(GetDocRecordChartList(doc_), 0, chartId, &entry, sizeof entry);
}

void FakeChartDocument::AddChart(int16_t chartId, const std::vector<std::vector<DataRange>>& lists,
                                 bool alreadyFlagged) {
  PutRecord1(chartId, alreadyFlagged ? 1 : 0, 0, 0);
  int16_t key = 2;
  for (const auto& list : lists) {
    // Each record is an 8-byte header with the count, then 24 bytes per range: two ranges take 56
    // bytes, the second starting at 32.
    std::vector<char> bytes(8 + 24 * list.size());
    pwbytes::PutU16LE(bytes.data(), uint16_t(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
      char* e = bytes.data() + 8 + 24 * i;
      pwbytes::PutU16LE(e, uint16_t(list[i].sheet));
      pwbytes::PutU32LE(e + 8, uint32_t(list[i].rect.top));
      pwbytes::PutU32LE(e + 12, uint32_t(list[i].rect.left));
      pwbytes::PutU32LE(e + 16, uint32_t(list[i].rect.bottom));
      pwbytes::PutU32LE(e + 20, uint32_t(list[i].rect.right));
    }
    const int32_t block = KeyedStoreFind(settingsStore, 0, int16_t(-chartId));
    KeyedStorePut(settingsStore, block, key++, bytes.data(), int32_t(bytes.size()));
  }
}

void FakeChartDocument::AddWholeSheetChart(int16_t chartId, int16_t sheet) {
  PutRecord1(chartId, 0, 0x10, sheet);
}

bool FakeChartDocument::IsFlagged(int16_t chartId) const {
  const int32_t block = KeyedStoreFind(settingsStore, 0, int16_t(-chartId));
  char record1[16] = {};
  KeyedStoreGet(settingsStore, block, 1, record1, sizeof record1);
  return pwbytes::GetU16LE(record1 + 2) & 1;
}

int FakeChartDocument::DirtyCount(int16_t chartId) const {
  auto it = chartStores_.find(chartId);
  // An unknown chart and a chart not yet marked both answer 0.
  if (it == chartStores_.end()) return 0;
  auto d = dirty_.find(it->second);
  return d == dirty_.end() ? 0 : d->second;
}

}  // namespace pwfake

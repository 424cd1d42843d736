#pragma once
// A document settings store of chart data-range blocks, built with the real keyed store, and a
// current document whose chart list holds the charts' stores; installed while it lives.
#include <cstdint>
#include <map>
#include <vector>

#include "data/cell_table.h"
#include "data/chart_store_services.h"

namespace pwfake {

struct DataRange {
  int16_t sheet;
  CellRect rect;
};

class FakeChartDocument {
 public:
  FakeChartDocument();
  ~FakeChartDocument();
  FakeChartDocument(const FakeChartDocument&) = delete;
  FakeChartDocument& operator=(const FakeChartDocument&) = delete;

  // A chart whose data are the given lists (one record per list, keys 2, 3, ...).
  void AddChart(int16_t chartId, const std::vector<std::vector<DataRange>>& lists,
                bool alreadyFlagged = false);
  // A chart that takes its data from a whole sheet.
  void AddWholeSheetChart(int16_t chartId, int16_t sheet);
  bool IsFlagged(int16_t chartId) const;
  // How often MarkChartDirty reached the store of that chart.
  int DirtyCount(int16_t chartId) const;

  Handle settingsStore = nullptr;
  // The charts whose stores were fetched to be marked, in order.
  std::vector<int16_t> storesFetched;
  // While set, GetDocSettingsStore answers nil.
  void SetWithoutStore(bool without);

 private:
  void PutRecord1(int16_t chartId, uint16_t flags, uint16_t dataWord, int16_t sheet);
  std::map<int16_t, Handle> chartStores_;
  std::map<Handle, int> dirty_;
  ChartStoreServices services_{};
  Handle doc_ = nullptr;
  Handle previousDoc_ = nullptr;
};

}  // namespace pwfake

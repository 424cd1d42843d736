#pragma once
// A chart engine for chart object tests: a current document with a chart list, a data-range
// store whose blocks gather to one series, and a BuildChart that fills a chart's list with a
// frame rectangle (inset 10 points in the chart's frame), the axis lines 1, 3 and 5 (element -2)
// and a text 20 points above the frame. Installed while it lives.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/page_point_rect.h"
#include "objects/doc_chart_list.h"
#include "toolbox/pwml.h"

namespace pwfake {

inline constexpr int32_t kFakeInset = 2560;       // the frame rectangle inside the chart frame
inline constexpr int32_t kFakeTextRise = 5120;    // the text's top above the frame
inline constexpr int32_t kFakeAxis5Run = 10240;   // axis 5 runs up and right by this much
inline constexpr int16_t kFakeFrameElement = -100;
inline constexpr int16_t kFakeTextElement = -101;

struct BuildCall {
  int16_t chartId;
  int16_t rebuild;
  LRect frame;
};

// Draws of the fake elements: which element and the transform of the surface at the time.
struct ElementDraw {
  int16_t elementId;
  int16_t chartId;
  float transform[6];
};

class FakeChartEngine {
 public:
  FakeChartEngine();
  ~FakeChartEngine();
  FakeChartEngine(const FakeChartEngine&) = delete;
  FakeChartEngine& operator=(const FakeChartEngine&) = delete;

  // A chart entry with a settings store (record 1: type and flags), its frame and a data-range
  // block whose record 1 has the data-changed bit set.
  Handle AddChart(int16_t chartId, int16_t type, uint32_t flags, LRect frame);
  ChartEntry Entry(int16_t chartId) const;
  bool HasEntry(int16_t chartId) const;
  bool HasDataBlock(int16_t chartId) const;
  bool DataChanged(int16_t chartId) const;

  Handle doc = nullptr;
  Handle settingsStore = nullptr;  // the document's data-range store
  std::vector<BuildCall> builds;
  std::set<int16_t> failing;      // BuildChart answers failStatus for these
  std::function<void(int16_t chartId)> onBuild;  // called at the start of every build
  int16_t failStatus = 4321;
  bool scribbleOnFailure = false;  // a failing build first writes record 77 into the chart's store
  bool withAxes = true;           // without: no axis lines
  std::vector<ElementDraw> draws;
  // New charts (NewChart): record 1 with the type and these flags, and record 55 with box sizes
  // boxSize, boxSize and halfHeight when the type is listed.
  std::map<int16_t, uint32_t> typeFlags;
  int32_t boxSize = 0, halfHeight = 0;
  // Data of charts (BuildChartDataFromSelection): a record 1 naming the document's current
  // sheet; the chart ids asked, with the whole-sheet flag; the ids in failingData answer 900.
  std::vector<std::pair<int16_t, int16_t>> dataBuilds;
  std::set<int16_t> failingData;

  // The range store gathered from the data blocks (series count 1, no ranges).
  Handle layoutHandle() const;

 private:
  Handle previousDoc_ = nullptr;
};

// Records the calls that reach the regeneration driver through the document record's table and
// forwards them to it, while it lives.
class RegenerationLog {
 public:
  RegenerationLog();
  ~RegenerationLog();
  RegenerationLog(const RegenerationLog&) = delete;
  RegenerationLog& operator=(const RegenerationLog&) = delete;

  std::vector<std::pair<bool, bool>> allCharts;  // (regenerate, refreshTitles)
  std::vector<GrafPtr> selectedCharts;
  std::vector<bool> answers;
};

// The element procedure of the fake's objects: draws are recorded and answer 1.
int16_t FakeElementProc(int16_t message, GrafPtr port, void* data);

}  // namespace pwfake

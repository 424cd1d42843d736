/*
 * Swaps a recording copy of the chart element service table into the engine, so that a test can
 * check which services a drag called and with what numbers. The entries are lambdas that capture
 * nothing, so they reach the live log through the file-level pointer that the constructor sets and
 * the destructor clears. Install keeps the table in force for the entries that also run the
 * engine's own function, and the destructor puts it back.
 */
#include "tests/fakes/chart/chart_drag_log.h"

#include <initializer_list>

#include "objects/chart_elements.h"
#include "objects/object_list.h"

namespace pwfake {

namespace {
ChartDragLog* gLog = nullptr;
const ChartElementServices* gPrevious = nullptr;
bool gInstalled = false;
ChartElementServices gTable{};

// Appends one line such as "GetPartOffset(3,7)" and returns the answer set under the bare name, so
// one answer serves every call of that name whatever its arguments. Without a live log or a set
// answer the result is 0, which the bool entries turn into false.
int32_t Record(const char* name, std::initializer_list<int32_t> args) {
  if (!gLog) return 0;
  std::string line = std::string(name) + "(";
  bool first = true;
  for (int32_t a : args) {
    if (!first) line += ",";
    line += std::to_string(a);
    first = false;
  }
  gLog->calls.push_back(line + ")");
  const auto it = gLog->answers.find(name);
  return it == gLog->answers.end() ? 0 : it->second;
}

int32_t KeyWord(const ObjectRecord* r) { return r ? r->elementId : 0; }
}  // namespace

ChartDragLog::ChartDragLog() { gLog = this; }

ChartDragLog::~ChartDragLog() {
  // Only an installed log has a saved table to put back.
  if (gInstalled) SetChartElementServices(gPrevious);
  gInstalled = false;
  gLog = nullptr;
}

void ChartDragLog::Install() {
  gPrevious = GetChartElementServices();
  // Copying first lets the entries not replaced below keep the engine's functions.
  if (gPrevious) gTable = *gPrevious;
  gTable.dragPlotArea = [](GrafPtr, Handle, Handle, int16_t index, LPoint p, int16_t part, int16_t chartType) {
    return Record("DragPlotArea", {index, p.v, p.h, part, chartType}) != 0;
  };
  gTable.storePartPosition = [](int16_t chartId, const LRect* oldRect, int16_t part, int16_t flag,
                                const LRect* newRect) {
    // A null rectangle counts as all zeros. The line holds new minus old for each edge, so a top
    // moved from 10 to 14 logs 4, while the engine gets the original pointers.
    const LRect o = oldRect ? *oldRect : LRect{}, n = newRect ? *newRect : LRect{};
    Record("StorePartPosition",
           {chartId, part, flag, n.top - o.top, n.left - o.left, n.bottom - o.bottom, n.right - o.right});
    if (gPrevious) gPrevious->storePartPosition(chartId, oldRect, part, flag, newRect);
  };
  gTable.getPartOffset = [](int16_t chartId, int16_t part, int32_t* dh, int32_t* dv) {
    Record("GetPartOffset", {chartId, part});
    *dh = *dv = 0;
  };
  gTable.shiftPartObjects = [](GrafPtr, Handle, int32_t dh, int32_t dv, const LPoint*, int16_t part) {
    Record("ShiftPartObjects", {dh, dv, part});
  };
  gTable.storePartOffset = [](const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected) {
    Record("StorePartOffset", {KeyWord(element), dh, dv, pointSelected});
    if (gPrevious) gPrevious->storePartOffset(element, dh, dv, pointSelected);
  };
  gTable.mapPartIdForChartType = [](int16_t chartType, int16_t part) -> int16_t {
    const int32_t answer = Record("MapPartIdForChartType", {chartType, part});
    // An answer of 0 cannot be told from no answer, so the part then comes back unchanged.
    return answer ? int16_t(answer) : part;
  };
  gTable.copyPartLineToSiblings = [](GrafPtr, Handle, int16_t index) { Record("CopyPartLineToSiblings", {index}); };
  gTable.setFormatRebuild = [](bool rebuild) { Record("SetFormatRebuild", {rebuild ? 1 : 0}); };
  gTable.partOverrideFlag = []() { return Record("PartOverrideFlag", {}) != 0; };
  gTable.currentSubId = []() -> int16_t { return -1; };
  gTable.seriesFlags = [](int16_t series) -> int16_t { return int16_t(Record("SeriesSelectFlags", {series})); };
  gTable.moveElementText = [](GrafPtr port, Handle list, int16_t index, int32_t dh, int32_t dv) {
    Record("MoveElementText", {index, dh, dv});
    if (gPrevious) gPrevious->moveElementText(port, list, index, dh, dv);
  };
  gTable.commitCornerDrag = [](const ObjectRecord* element, const LRect* rect, int16_t subId) {
    // Unlike StorePartPosition, this logs the edges themselves, not their differences.
    const LRect r = rect ? *rect : LRect{};
    Record("CommitCornerDrag", {KeyWord(element), r.top, r.left, r.bottom, r.right, subId});
  };
  gTable.clearPendingElement = []() { Record("ClearPendingElement", {}); };
  gTable.drag3DAxisText = [](const ObjectRecord* element, LPoint offset, LRect* out, int16_t pointSelected) {
    Record("Drag3DAxisText", {KeyWord(element), offset.h, offset.v, pointSelected});
    if (gPrevious) gPrevious->drag3DAxisText(element, offset, out, pointSelected);
  };
  SetChartElementServices(&gTable);
  gInstalled = true;
}

std::vector<std::string> ChartDragLog::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

int ChartDragLog::Count(const std::string& name) const {
  int n = 0;
  // The added bracket makes the whole name match: "StorePart" does not count a "StorePartOffset("
  // line.
  for (const std::string& c : calls) n += c.compare(0, name.size() + 1, name + "(") == 0;
  return n;
}

}  // namespace pwfake

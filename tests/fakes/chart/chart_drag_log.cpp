#include "tests/fakes/chart/chart_drag_log.h"

#include "chart/chart_drag_seam.h"

namespace pwfake {

namespace {
ChartDragLog* gLog = nullptr;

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
}  // namespace

ChartDragLog::ChartDragLog() {
  gLog = this;
  SetChartDragRecorder(Record);
}

ChartDragLog::~ChartDragLog() {
  SetChartDragRecorder(nullptr);
  gLog = nullptr;
}

std::vector<std::string> ChartDragLog::Calls(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

int ChartDragLog::Count(const std::string& name) const {
  int n = 0;
  for (const std::string& c : calls) n += c.compare(0, name.size() + 1, name + "(") == 0;
  return n;
}

}  // namespace pwfake

#pragma once
// Records the calls that reach the chart engine's drag and element seams, as "Name(a,b,...)"
// lines, and answers them with values a test sets by name (0 otherwise). Installed while it
// lives.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pwfake {

class ChartDragLog {
 public:
  ChartDragLog();
  ~ChartDragLog();
  ChartDragLog(const ChartDragLog&) = delete;
  ChartDragLog& operator=(const ChartDragLog&) = delete;

  // The calls whose name starts with the prefix (all with an empty one).
  std::vector<std::string> Calls(const std::string& prefix = "") const;
  int Count(const std::string& name) const;

  std::vector<std::string> calls;
  std::map<std::string, int32_t> answers;
};

}  // namespace pwfake

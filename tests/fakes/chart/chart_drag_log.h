#pragma once
// Records the calls that reach the chart engine's drag and element services, as "Name(a,b,...)"
// lines, and answers them with values a test sets by name. Install() puts a copy of the table in
// force whose drag and element entries record and give the least answer (no drag, no offset,
// nothing shifted or stored, the part itself), except the stores of a part's position and offset,
// the 3D part's move and the move of an element's text, which record and then run the engine's
// own. The table in force before comes back when the log goes.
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

  void Install();

  // The calls whose name starts with the prefix (all with an empty one).
  std::vector<std::string> Calls(const std::string& prefix = "") const;
  int Count(const std::string& name) const;

  std::vector<std::string> calls;
  std::map<std::string, int32_t> answers;
};

}  // namespace pwfake

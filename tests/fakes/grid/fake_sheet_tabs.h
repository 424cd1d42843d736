#pragma once
// The data sheet tabs of a grid as the navigator's trees use them: tabs bound to core sheet
// numbers, with their names; renames and highlights are recorded.
#include <utility>
#include <vector>

#include <QString>

#include "ui/layout/dn_tree_base.h"

namespace pwfake {

class FakeSheetTabs : public DNSheetGrid {
 public:
  struct Tab {
    int number = 0;
    QString name;
  };
  std::vector<Tab> tabs;
  std::vector<std::pair<int, int>> highlights;  // index, select flag
  std::vector<int> tellAfter;                   // of each SetSheetData

  int FindSheetByNumber(int number) override;
  int GetSheetCount() override { return int(tabs.size()); }
  int GetSheetNameAt(int index, QString* name) override;
  int SetSheetData(int index, int number, const QString* name, BOOL tell) override;
  void HighlightSheetTab(int index, BOOL select) override { highlights.emplace_back(index, select); }
};

}  // namespace pwfake

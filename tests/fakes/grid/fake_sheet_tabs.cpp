/*
 * Answers the tab calls from the vector of tabs, where an index is a position and a number is the
 * core sheet bound to it.
 */
#include "tests/fakes/grid/fake_sheet_tabs.h"

namespace pwfake {

int FakeSheetTabs::FindSheetByNumber(int number) {
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].number == number) return int(i);
  return -1;
}

// Answers 0 for success and 1 for a bad index, whereas SetSheetData answers 0 for a refusal.
int FakeSheetTabs::GetSheetNameAt(int index, QString* name) {
  if (index < 0 || index >= int(tabs.size())) return 1;
  if (name) *name = tabs[size_t(index)].name;
  return 0;
}

// A null name keeps the tab's old one; refused calls leave no entry in tellAfter.
int FakeSheetTabs::SetSheetData(int index, int number, const QString* name, BOOL tell) {
  if (index < 0 || index >= int(tabs.size()) || number == 0) return 0;
  tabs[size_t(index)].number = number;
  if (name) tabs[size_t(index)].name = *name;
  tellAfter.push_back(tell);
  return number;
}

}  // namespace pwfake

/*
 * Keeps a list of source pointers for each sheet, found by position, and deletes no source. Taking
 * out a source or a sheet moves the later ones down by one, so places kept from before no longer
 * fit.
 */
#include "grid/data_mgr_seam.h"

#include <cstddef>
#include <new>

int PWDataMgrListsSeam::AddDataSource(int sheet, CPWMem* source) {
  if (sheet < 0 || sheet > int(lists_.size())) return -1;
  try {
    // With 3 lists, sheet 3 makes the fourth; sheet 4 was refused above.
    if (sheet == int(lists_.size())) {
      if (sheet >= kMaxSheetLists) return -1;
      lists_.emplace_back();
    }
    lists_[std::size_t(sheet)].push_back(source);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return int(lists_[std::size_t(sheet)].size()) - 1;
}

int PWDataMgrListsSeam::GetDataSourceCount(int sheet) {
  return sheet >= 0 && sheet < int(lists_.size()) ? int(lists_[std::size_t(sheet)].size()) : 0;
}

CPWMem* PWDataMgrListsSeam::RemoveDataSourceAt(int sheet, int place) {
  if (sheet < 0 || sheet >= int(lists_.size())) return nullptr;
  auto& list = lists_[std::size_t(sheet)];
  if (place < 0 || place >= int(list.size())) return nullptr;
  CPWMem* source = list[std::size_t(place)];
  list.erase(list.begin() + place);
  return source;
}

// The id is not used here.
int PWDataMgrListsSeam::RemoveSheet(int sheet, int16_t) {
  if (sheet < 0 || sheet >= int(lists_.size())) return 0;
  lists_.erase(lists_.begin() + sheet);
  return 1;
}

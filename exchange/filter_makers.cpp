/*
 * Keeps one maker per filter class in a fixed array, which SetDXFilterMaker swaps and MakeDXFilter
 * calls.
 */
#include "exchange/filter_makers.h"

#include <array>

#include "exchange/dx_base_filter.h"

namespace {

std::array<DXFilterMaker, kDXFilterClassCount>& Makers() {
  // A function-local static is built on first use, so start-up code in other files can install
  // makers in any order.
  static std::array<DXFilterMaker, kDXFilterClassCount> makers;
  return makers;
}

}  // namespace

DXFilterMaker SetDXFilterMaker(DXFilterClass filter, DXFilterMaker maker) {
  DXFilterMaker& row = Makers()[size_t(filter)];
  DXFilterMaker previous = std::move(row);
  row = std::move(maker);
  return previous;
}

std::unique_ptr<DX_BaseFilter> MakeDXFilter(DXFilterClass filter) {
  const DXFilterMaker& row = Makers()[size_t(filter)];
  return row ? row() : nullptr;
}

#pragma once
// The hook through which the sheet translators could reach a column's own entry (its formula
// cell) kept outside the sheet. Nothing in the program fills it: fetching finds no entry and
// storing keeps nothing. Only the Mac format's cell tables ask it: the sheet archive keeps each
// column's formula cell at row -1 itself, so those cells travel as ordinary cells.
#include <loki/Functor.h>
#include <loki/Typelist.h>

#include <cstdint>

#include "toolbox/mactypes.h"

namespace PWIO {

using StoreColumnEntryFunctor = Loki::Functor<int32_t, LOKI_TYPELIST_3(int32_t, void*, Handle)>;
using FetchColumnEntryFunctor = Loki::Functor<Handle, LOKI_TYPELIST_2(int32_t, void*)>;

class FormulaConverter final {
 public:
  // Made on first use, destroyed at exit; a use after that throws std::logic_error
  // "Dead Reference Detected".
  static FormulaConverter& Instance();

  virtual void InstallStore(const StoreColumnEntryFunctor& store);
  virtual void InstallFetch(const FetchColumnEntryFunctor& fetch);
  // None while nothing is installed.
  virtual Handle FetchColumnEntry(int32_t column, void* documentData);
  // 0 and no effect while nothing is installed.
  virtual int32_t StoreColumnEntry(int32_t column, void* documentData, Handle entry);

 private:
  StoreColumnEntryFunctor store_;
  FetchColumnEntryFunctor fetch_;
};

}  // namespace PWIO

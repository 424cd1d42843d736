/*
 * Holds one shared pair of replaceable functors and forwards each column fetch or store to the
 * matching one.
 */
#include "translate/document/formula_converter.h"

#include <loki/Singleton.h>

namespace PWIO {
namespace {

using FormulaConverterHolder = Loki::SingletonHolder<FormulaConverter>;

}  // namespace

FormulaConverter& FormulaConverter::Instance() { return FormulaConverterHolder::Instance(); }

// Replaces whatever was installed before. The two hooks are independent, so one may be filled
// while the other still gives its empty answer.
void FormulaConverter::InstallStore(const StoreColumnEntryFunctor& store) { store_ = store; }

void FormulaConverter::InstallFetch(const FetchColumnEntryFunctor& fetch) { fetch_ = fetch; }

Handle FormulaConverter::FetchColumnEntry(int32_t column, void* documentData) {
  if (!fetch_) return nullptr;
  return fetch_(column, documentData);
}

int32_t FormulaConverter::StoreColumnEntry(int32_t column, void* documentData, Handle entry) {
  if (!store_) return 0;
  return store_(column, documentData, entry);
}

}  // namespace PWIO

#include "core/symbol_table.h"

#include "core/resource_handles.h"
#include "core/utilities.h"

namespace {
Handle gSymbolTable = nullptr;
}  // namespace

void InitSymbolTable() {
  if (gSymbolTable) return;
  Handle loaded = LoadResourceHandle("SYMBOL_TABLE", kSymbolTableResource);
  if (!loaded) return;
  // The core keeps its own unlocked copy; the loaded handle goes at once.
  gSymbolTable = CopyHandle(loaded);
  DisposeResourceHandle(loaded);
}

Handle GetSymbolTableHandle() { return gSymbolTable; }

void DisposeSymbolTable() {
  if (gSymbolTable) DisposeHandleChecked(gSymbolTable);
  gSymbolTable = nullptr;
}

#pragma once
// The symbol table: a copy of the program's resource SYMBOL_TABLE 462 (a 16-bit count, then the
// series symbols' character codes as 16-bit words), loaded once at core start-up.
#include "toolbox/pwml.h"

inline constexpr int16_t kSymbolTableResource = 462;

// Loads the table when it is not loaded yet; a missing resource leaves it nil.
void InitSymbolTable();
// The table's handle, nil while it is not loaded.
Handle GetSymbolTableHandle();
void DisposeSymbolTable();

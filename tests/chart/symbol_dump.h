/*
 * Decodes a symbol-series object's data block into text and registers that decoder by object kind,
 * so that object dumps can show the entries.
 */
#pragma once
// The entries of a symbol-series object in its dump line: " entries=<n>:(id,series,point @v,h) ...".
#include <string>

#include "objects/kinds/symbol_series.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/support/object_dump.h"
#include "toolbox/pwml.h"

namespace pwtest {

inline std::string SymbolEntriesText(Handle list, int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  Handle entries = r ? pwbytes::FromSlot<char*>(r->data) : nullptr;
  // Covers a missing record, an empty data slot and a null block; a header-only block prints "0:"
  // instead.
  if (!entries || !*entries) return " entries=none";
  // The count comes from the block's size alone, so spare room would print as entries: 44 bytes,
  // less a 4-byte header, over 20 give 2.
  const int32_t n = (pwml_GetHandleSize(entries) - kSymbolSeriesHeaderSize) / kSymbolEntrySize;
  std::string out = " entries=" + std::to_string(n) + ":";
  for (int32_t i = 0; i < n; ++i) {
    const char* e = *entries + kSymbolSeriesHeaderSize + kSymbolEntrySize * i;
    out += (i ? " (" : "(") + std::to_string(pwbytes::GetI16LE(e + kSymbolEntryIdAt)) + "," +
           std::to_string(pwbytes::GetI16LE(e + kSymbolEntrySeriesAt)) + "," +
           std::to_string(pwbytes::GetI16LE(e + kSymbolEntryPointAt)) + " @" +
           std::to_string(pwbytes::GetI32LE(e + kSymbolEntryVAt)) + "," +
           std::to_string(pwbytes::GetI32LE(e + kSymbolEntryHAt)) + ")";
  }
  return out;
}

// Needed before dumping through the object list, not before calling SymbolEntriesText directly.
inline void InstallSymbolSeriesDump() { SetDumpKindData(kKindSymbolSeries, SymbolEntriesText); }

}  // namespace pwtest

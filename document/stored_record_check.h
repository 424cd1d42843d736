#pragma once
// Validation of the records an older layout file stores, by their kind (0 header, 1 page size,
// 2 font table, 3 name, 4 colours, 5 object block, 6 tag and length, 7 drawing record, 8 page
// record).
#include <cstdint>

namespace pwbyteorder {

// Kinds 0, 1, 4, 7 and 8 must hold at least their template's size; kind 6 is never a record of
// its own; the others are accepted. False for a bad record.
bool CheckStoredRecord(int16_t kind, const void* data, int32_t size, int16_t flag);

}  // namespace pwbyteorder

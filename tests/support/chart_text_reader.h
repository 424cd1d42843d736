#pragma once
// Reads the characters of a chart text object (kinds 17 and 78): the object names a text record
// by the 16-bit id at record byte 64, kept in the keyed store of the list that holds it. The
// record holds the character count at 16, the length n of a block at 24 and the UTF-16
// characters from 26 + n.
#include <optional>
#include <string>

#include "toolbox/mactypes.h"

namespace pwtest {

// Nothing when the list has no store, the record is absent or shorter than its count says.
std::optional<std::u16string> ReadChartObjectText(Handle list, int16_t index);

}  // namespace pwtest

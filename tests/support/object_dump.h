#pragma once
// Object lists as text, one line per live object in drawing order, so that a test of a chart
// build compares exact objects without pixels:
//   #<n> kind=<k> key=(<id>,<sub>,<subsub>) flags=0x<8 hex> bounds=(<top>,<left>,<bottom>,<right>)
// then, where they apply: geom=(...) when it differs from the bounds, origin=(<v>,<h>) when not
// zero, points=<count>:(<v>,<h>) ... for kinds 24 to 26, polygons=<m>:[<count>:(<v>,<h>) ...] ...
// for kind 35, text="..." for kinds 17 and 78, a kind's own name=value data, and attr=<24 hex>
// (the first 12 attribute bytes) when asked. Members of a sub-list follow, indented two spaces.
#include <cstdint>
#include <string>

#include "toolbox/mactypes.h"

namespace pwtest {

struct DumpOptions {
  bool attributes = false;
};

// The data a kind adds, as " name=value" pairs with their leading spaces; nil removes it.
using DumpKindData = std::string (*)(Handle list, int16_t index);
void SetDumpKindData(uint16_t kind, DumpKindData data);

std::string DumpObjectList(Handle list, DumpOptions options = {});
// The dump line of one object, without its sub-list.
std::string DumpObjectLine(Handle list, int16_t index, int ordinal, DumpOptions options = {});

// Fails at the caller with the first line that differs (and the line counts).
void ExpectDump(const std::string& actual, const std::string& expected,
                const char* file = __builtin_FILE(), int line = __builtin_LINE());
// The same against tests/fixtures/chart/<name>; PW_UPDATE_GOLDEN=1 rewrites the file instead.
void ExpectDumpGolden(const std::string& actual, const std::string& name,
                      const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace pwtest

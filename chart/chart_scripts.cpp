/*
 * Supplies the script of a chart type as a handle and keeps changed copies in the chart's settings
 * store. The built-in table is text, parsed once into step arrays that end with an end step; a
 * handle carries a count instead. GetChartScript looks in the chart's own copies, then the
 * resources, then the table, and with prepare set it filters an overlay script and stores the
 * result. From then on the stored copy is the one found, so edits saved through SaveChartScript
 * last.
 */
#include "chart/chart_scripts.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr ResType kScriptResourceType = ResType('C') << 24 | ResType('S') << 16 |
                                        ResType('C') << 8 | ResType('R');

// The built-in scripts, one row per script, written as the program's own table lists them:
// declarations as id/sub:size (sub-sub-id 0), build steps as opcode(arguments) with trailing zero
// arguments left out and a minus sign for a switched-off step.
struct ScriptRow {
  // Each type gets its own copy of the row's steps. A type belongs in one row, as a later row
  // would overwrite an earlier one in BuiltInScripts.
  std::vector<int16_t> types;
  const char* declares;
  const char* steps;
};

constexpr const char* kDeclares1 =
    "1/0:80, -2/3:216, -2/1:216, -3/3:40, -3/1:40, -5/3:40, -5/1:40, -6/3:40, 72/0:4, "
    "-73/1:36, -73/3:36, -73/5:36";
constexpr const char* kDeclares2 =
    "1/0:80, -2/3:216, -2/1:216, -3/3:40, -3/1:40, -5/3:40, -5/1:40, -6/1:40, 72/0:4";
constexpr const char* kDeclares3 =
    "1/0:80, -2/3:216, -2/1:216, -3/3:40, -3/1:40, -5/3:40, -5/1:40, -6/1:40";
constexpr const char* kDeclares9 =
    "1/0:80, -2/3:216, -2/1:216, -3/3:40, -3/1:40, -4/3:40, -4/1:40, -5/3:40, -5/1:40, "
    "-6/3:40, -6/1:40";
constexpr const char* kSteps1 = "5, 8(0,2), 1, 2, 27, 3, 10, -23, 6, 7, 4, 28(45)";
constexpr const char* kSteps9 =
    "5, 8(0,2), 1, 2, 27, 3, 6, 7, 4, -15, -23, -12, -13, 22, -24, 28(45)";

// The row under kOverlayTailScript is what FilterOverlayScript appends to overlay scripts. Its
// steps -28(4) and -28(3) start switched off; SetOverlayTagSteps turns them on in the stored copy
// when a main script step is moved in front of the data.
const std::vector<ScriptRow>& ScriptRows() {
  static const std::vector<ScriptRow> rows = {
      {{1, 71}, kDeclares1, kSteps1},
      {{2, 68, 70}, kDeclares2, kSteps1},
      {{3}, kDeclares3,
       "5, 8(0,2), 1, 2, 27, 3, 6, 7, 4, -11, 12, -23, -13, 22, -24, 25, 26, -28(24), -28(3), "
       "-28(4), -28(5), -28(6), -28(73)"},
      {{4}, kDeclares3, "5, 8(0,2), 1, 2, 27, 3, 16, -28(24), 6, 7, 4"},
      {{9}, kDeclares9, kSteps9},
      {{10}, kDeclares3, "5, 8(0,2), 1, 2, 27, 3, 6, 7, 4, 14, 22, -24, 28(45)"},
      {{14}, "1/0:80, -2/3:216, -2/1:216, -5/3:40, -5/1:40, -6/1:40",
       "5, 8(0,2), 1, 2, 27, 3, 6, 7, 4, -11, 12, -23, -13, 22, -24, 25, 26"},
      {{17, 73}, kDeclares1, kSteps1},
      {{18, 69, 72}, kDeclares2, kSteps1},
      {{20}, kDeclares3, "5, 8(0,2), 1, 2, 27, 3, 12, 6, 7, 4, 14, 22, -24, 28(45)"},
      {{26}, kDeclares9, kSteps9},
      {{27, 28}, kDeclares9,
       "5, 8(0,2), 1, 2, 27, 3, 6, 7, 4, -15, -23, 12, -13, 22, -24, 28(45)"},
      {{39},
       "1/0:80, -2/3:216, -2/1:216, -2/5:216, -3/3:40, -3/1:40, -5/3:40, -5/1:40, -6/3:40, "
       "-6/1:40",
       "5, 8(0,4), 1, 2, 27, 3, 6, 7, 4, -23, -12, -13, 17, 22, -24, 28(45)"},
      {{45}, kDeclares3, "5, 8(0,4), 1, 2, 27, 3, 6, 7, 4, 19"},
      {{46}, kDeclares3, "5, 8(0,4), 1, 2, 27, 3, 6, 7, 4, 18"},
      {{49, 54}, kDeclares3, "5, 8(0,2), 1, 2, 27, 3, 10, -23, 6, 7, 4, 12"},
      {{53}, kDeclares3, "5, 8(0,4), 1, 2, 27, 3, 6, 7, 4, 20"},
      {{55}, kDeclares3,
       "5, 8(0,2), 1, 2, 27, 3, 6, 7, 4, -11, 12, -23, -13, -22, -24, 25, 26, -28(24), -28(3), "
       "-28(4), -28(5), -28(6), -28(73)"},
      {{61}, "1/0:80, -2/3:216, -2/1:216, -5/1:40, -5/3:40, -6/1:40, -6/3:40",
       "5, 8(0,2), 1, 2, 27, 3, 6, 7, 4, -11, 12, -23, -13, -22, -24, -25, 26, -28(24), "
       "-28(3), -28(4), -28(5), -28(6), -28(73)"},
      {{62}, "1/0:80, -2/3:216, -2/1:216, -3/1:40, -5/3:40, -5/1:40, -6/1:40, -6/3:40",
       "5, 8(0,2), 1, 2, 27, 3, 21, 6, 7, 4, -23, -22, -24"},
      {{63, 65},
       "1/0:80, -2/3:216, -2/1:216, -2/5:216, -3/3:40, -3/1:40, -5/3:40, -5/1:40, -6/1:40, "
       "72/0:4",
       kSteps1},
      {{64, 66},
       "1/0:80, -2/3:216, -2/1:216, -2/5:216, -3/3:40, -3/1:40, -5/3:40, -5/1:40, -6/3:40, "
       "72/0:4, -73/1:36, -73/3:36, -73/5:36",
       kSteps1},
      {{74},
       "1/0:80, -2/3:216, -2/1:216, -2/2:216, 72/0:4, -3/3:40, -3/1:40, -5/3:40, -5/1:40, "
       "-6/1:40",
       "5, 8(0,4), 1, 2, 27, 3, 6, 7, 4, 10, 19"},
      {{75, 76},
       "1/0:80, -2/3:216, -2/1:216, -2/5:216, -3/3:40, -3/1:40, -4/3:40, -4/1:40, -5/3:40, "
       "-5/1:40, -6/3:40, -6/1:40",
       kSteps9},
      {{kOverlayTailScript}, "", "-28(4), -28(3), 28(321)"},
  };
  return rows;
}

// Moves p past the number, sign included. Text that is no number leaves p where it was and the
// parsers check nothing, so the table rows must keep exactly to the form described above.
long NextNumber(const char*& p) {
  char* end = nullptr;
  const long n = std::strtol(p, &end, 10);
  p = end;
  return n;
}

void SkipSeparators(const char*& p) {
  while (*p == ',' || *p == ' ') ++p;
}

// The text -2/3:216 becomes opcode 0 with the arguments -2, 3, 0, 216; the third, the sub-sub-id,
// is not set here and stays 0.
void ParseDeclares(const char* p, std::vector<ChartScriptStep>* out) {
  for (SkipSeparators(p); *p; SkipSeparators(p)) {
    ChartScriptStep step{kScriptDeclareOpcode, {}};
    step.args[0] = int32_t(NextNumber(p));
    ++p;  // '/'
    step.args[1] = int32_t(NextNumber(p));
    ++p;  // ':'
    step.args[3] = int32_t(NextNumber(p));
    out->push_back(step);
  }
}

// The text 8(0,2) becomes opcode 8 with the arguments 0, 2, 0, 0. A step has room for four
// arguments, so a row must not list more.
void ParseSteps(const char* p, std::vector<ChartScriptStep>* out) {
  for (SkipSeparators(p); *p; SkipSeparators(p)) {
    ChartScriptStep step{int32_t(NextNumber(p)), {}};
    if (*p == '(') {
      for (int i = 0; *p != ')' && i < 4; ++i) {
        ++p;  // '(' or ','
        step.args[i] = int32_t(NextNumber(p));
      }
      ++p;  // ')'
    }
    out->push_back(step);
  }
}

// Parsed on the first call and not changed afterwards, so pointers into the vectors stay valid.
const std::map<int16_t, std::vector<ChartScriptStep>>& BuiltInScripts() {
  static const std::map<int16_t, std::vector<ChartScriptStep>> scripts = [] {
    std::map<int16_t, std::vector<ChartScriptStep>> made;
    for (const ScriptRow& row : ScriptRows()) {
      std::vector<ChartScriptStep> steps;
      ParseDeclares(row.declares, &steps);
      ParseSteps(row.steps, &steps);
      steps.push_back({kScriptEndOpcode, {}});
      for (int16_t type : row.types) made[type] = steps;
    }
    return made;
  }();
  return scripts;
}

// The end mark is the same number as step 1 switched off, so a table row must not list -1. In a
// handle the count sets the end, and -1 there is an ordinary switched-off step.
int32_t BuiltInCount(const ChartScriptStep* steps) {
  int32_t n = 0;
  while (steps[n].opcode != kScriptEndOpcode) ++n;
  return n;
}

// Type 9 has its base script under 9 and its overlay script under 0x4009. Types must stay below
// 0x4000, or the two ranges would meet.
int16_t ScriptKey(int16_t type, Boolean overlay) {
  return int16_t(overlay ? type | kOverlayScriptKey : type);
}

// The family block of the current store; 0 when it is absent or not a nested block.
int32_t FindScriptFamily(Handle store) {
  if (!store) return 0;
  const int32_t offset = KeyedStoreFind(store, 0, kChartScriptFamily);
  if (!offset || KeyedStoreKind(store, 0, kChartScriptFamily) == 0) return 0;
  return offset;
}

// Writes the layout that ChartScriptCount and ChartScriptStepAt read, little-endian. The end step
// is not copied, since the count replaces it.
Handle NewScriptHandle(const ChartScriptStep* steps, int32_t count) {
  Handle script = pwml_NewHandle(ChartScriptSize(count));
  if (!script) return nullptr;
  pwbytes::PutU32LE(*script, uint32_t(count));
  for (int32_t i = 0; i < count; ++i) {
    char* at = *script + kChartScriptHeader + 20 * i;
    pwbytes::PutU32LE(at, uint32_t(steps[i].opcode));
    for (int a = 0; a < 4; ++a) pwbytes::PutU32LE(at + 4 + 4 * a, uint32_t(steps[i].args[a]));
  }
  return script;
}

}  // namespace

int32_t ChartScriptCount(Handle script) {
  if (!script || !*script || pwml_GetHandleSize(script) < kChartScriptHeader) return 0;
  const int32_t count = pwbytes::GetI32LE(*script);
  const int32_t room = (pwml_GetHandleSize(script) - kChartScriptHeader) / 20;
  // A count larger than the handle has room for is cut down, so that walks stay within its bytes:
  // a count of 10 in 104 bytes gives (104 - 4) / 20 = 5.
  return count < 0 ? 0 : count > room ? room : count;
}

ChartScriptStep ChartScriptStepAt(Handle script, int32_t index) {
  ChartScriptStep step{};
  // A bad index, or a nil script, answers a zeroed step. Its opcode 0 reads like a declaration, so
  // callers have to keep to the count.
  if (index < 0 || index >= ChartScriptCount(script)) return step;
  const char* at = *script + kChartScriptHeader + 20 * index;
  step.opcode = pwbytes::GetI32LE(at);
  for (int a = 0; a < 4; ++a) step.args[a] = pwbytes::GetI32LE(at + 4 + 4 * a);
  return step;
}

const ChartScriptStep* GetBuiltInChartScript(int16_t type) {
  const auto& scripts = BuiltInScripts();
  auto it = scripts.find(type);
  return it == scripts.end() ? nullptr : it->second.data();
}

Handle GetChartScript(int16_t type, Boolean overlay, Boolean prepare) {
  const int16_t key = ScriptKey(type, overlay);
  Handle store = CurrentChart().store;
  // The chart's own copy comes first because it holds the changes made for this chart. It is
  // returned as stored; prepare has no effect on it.
  if (const int32_t family = FindScriptFamily(store); family && KeyedStoreFind(store, family, key))
    return KeyedStoreGetHandle(store, family, key);

  Handle script = nullptr;
  // Copied because callers edit and dispose what they get, and the resource's own handle must
  // survive that.
  if (Handle resource = pwml_GetResource(kScriptResourceType, type))
    script = CopyHandle(resource);
  else if (const ChartScriptStep* steps = GetBuiltInChartScript(type))
    script = NewScriptHandle(steps, BuiltInCount(steps));

  if (prepare && script) {
    // Filtered before it is stored, so the copy saved here already ends with the tail steps. With
    // prepare off, an overlay script from a resource or the table comes back unfiltered.
    if (overlay && FilterOverlayScript(script) != kStatusOK) {
      pwml_DisposeHandle(script);
      return nullptr;
    }
    SaveChartScript(script, type, overlay);
  }
  return script;
}

PWStatus SaveChartScript(Handle script, int16_t type, Boolean overlay) {
  Handle store = CurrentChart().store;
  if (!script || !*script || !store) return kStatusNoChartScript;
  int32_t family = FindScriptFamily(store);
  if (!family) {
    family = KeyedStoreNewBlock(store, 0, kKeyedStoreSparse, kChartScriptFamily);
    if (!family) return kStatusNoChartScript;
  }
  // The caller still owns the script afterwards; ScriptInUse, for one, disposes it after saving.
  return KeyedStorePutHandle(store, family, ScriptKey(type, overlay), script);
}

Handle GetStoredOverlayScript(int16_t* type) {
  Handle store = CurrentChart().store;
  const int32_t family = FindScriptFamily(store);
  if (!family) return nullptr;
  int16_t key = -32767;
  int16_t last = 0;
  // Keys come in ascending order, so the last one above 0x4000 wins: with 9, 0x4002 and 0x4009 the
  // answer is type 9.
  while (KeyedStoreNextKey(store, family, &key))
    if (key > kOverlayScriptKey) last = key;
  if (!last) return nullptr;
  Handle script = KeyedStoreGetHandle(store, family, last);
  if (script && type) *type = int16_t(last - kOverlayScriptKey);
  return script;
}

PWStatus FilterOverlayScript(Handle script) {
  const int32_t count = ChartScriptCount(script);
  if (!script || !*script) return kStatusNoChartScript;
  std::vector<ChartScriptStep> kept;
  for (int32_t i = 0; i < count; ++i) {
    const ChartScriptStep step = ChartScriptStepAt(script, i);
    const int32_t op = step.opcode < 0 ? -step.opcode : step.opcode;
    if (op >= 10 && op <= 24) kept.push_back(step);
  }
  const ChartScriptStep* tail = GetBuiltInChartScript(kOverlayTailScript);
  kept.insert(kept.end(), tail, tail + BuiltInCount(tail));
  const int32_t keptCount = int32_t(kept.size());
  // An end step follows the counted ones; it is never run.
  kept.push_back({kScriptEndOpcode, {}});
  // For type 1 the filter keeps 10 and -23 and the tail adds three steps. The count is then 5,
  // while the handle has room for 6 with the end step, 4 + 20 * 6 = 124 bytes.
  pwml_SetHandleSize(script, ChartScriptSize(int32_t(kept.size())));
  if (pwml_MemError()) return kStatusOutOfMemory;
  pwbytes::PutU32LE(*script, uint32_t(keptCount));
  for (size_t i = 0; i < kept.size(); ++i) {
    char* at = *script + kChartScriptHeader + 20 * i;
    pwbytes::PutU32LE(at, uint32_t(kept[i].opcode));
    for (int a = 0; a < 4; ++a) pwbytes::PutU32LE(at + 4 + 4 * a, uint32_t(kept[i].args[a]));
  }
  return kStatusOK;
}

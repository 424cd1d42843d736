#pragma once
// The labels of the spider chart, in seven kinds made one after the other, each on a ring outside
// the labels of the kind before: the axis maxima, the category names, the names of the category
// groups, the group decorations (arcs, boundary ticks, arrows) and the value labels. A category
// text holding the separator starts a group: the part before it names the group, the part after
// it the category. Also the category names without their group names for the data labels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/engine/data_params.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

struct SpiderBuildState;

inline constexpr int16_t kSpiderMaximumLabelId = 216;
inline constexpr int16_t kSpiderCategoryLabelId = 217;
inline constexpr int16_t kSpiderGroupArcId = 218;
inline constexpr int16_t kSpiderGroupTickId = 219;
inline constexpr int16_t kSpiderGroupArrowId = 220;
inline constexpr int16_t kSpiderGroupLabelId = 221;
inline constexpr int16_t kSpiderValueLabelId = 222;
inline constexpr int16_t kSpiderLabelKinds = 7;
inline constexpr int32_t kSpiderLabelRecordSize = 60;
inline constexpr int32_t kSpiderDecorationRecordSize = 32;
// String 3105, the group separator; ':' when it is absent.
inline constexpr int16_t kSpiderSeparatorString = 3105;
// String 18 of list 3100, the word of a category without a cell; kept as list x 1000 + index.
inline constexpr int32_t kCategoryWordString = 3100018;

#pragma pack(push, 1)
struct CategoryGroupEntry {
  int16_t nameLength;  // characters before the separator
  int16_t first;       // the group's first category, 1-based
  int16_t label;       // object index of its label
  uint8_t reserved6[2];
  int32_t startAngle;  // 1/256 degree
  int32_t endAngle;
  int32_t startV;  // the group's start on the ring
  int32_t startH;
  double sine;  // of the start angle
  double cosine;
};
#pragma pack(pop)
static_assert(sizeof(CategoryGroupEntry) == 40 && offsetof(CategoryGroupEntry, startAngle) == 8 &&
              offsetof(CategoryGroupEntry, startV) == 16 && offsetof(CategoryGroupEntry, sine) == 24 &&
              offsetof(CategoryGroupEntry, cosine) == 32);

// One run of the label step.
struct SpiderLabelState {
  int16_t kind = 0, recordId = 0, object = -1;
  uint8_t common[kSpiderLabelRecordSize] = {};
  uint8_t element[kSpiderLabelRecordSize] = {};
  bool seriesLevelStored = false;
  int16_t firstSub = 1, lastSub = 1, firstPoint = 1, lastPoint = 0, sub = 0, point = 0;
  int32_t halfWidth = 0, halfHeight = 0;
  LRect square{};
  LRect ring{};
  int32_t ringH = 0, ringV = 0;
  int32_t largest = 0, previousLargest = 0;  // points squared
  LPoint anchor{};
  double angle = 0;
  uint8_t side = 0;  // 0 left, 1 top, 2 right, 3 bottom
  int32_t width = 0, height = 0;
  char16_t text[257] = {};
  char16_t separator[257] = {};
  std::vector<CategoryGroupEntry> groups;  // in memory only
  int32_t group = -1;
  int16_t lastBeforeGroups = -1;
  DataParam categories{};
  double value = 0;
};

PWStatus MakeSpiderLabels(SpiderBuildState* state);

// One wide, zero-ended name a category (its group name removed), in a new handle the caller
// disposes; count the number of names. Nil and count 0 on failure. single 0 lists categories
// 1..N, else that category alone.
Handle MakeCategoryNameList(int32_t* count, int32_t single);
Handle MakeCategoryNameListAll(int32_t* count);
Handle MakeCategoryName(int32_t category, int32_t* count);

// The separator of the current build: string 3105, else ":".
void SpiderSeparator(char16_t* out, int32_t capacity);
// The part of a category text after the last separator, or the whole; the position where the
// separator begins (-1 without it).
int32_t LastSeparatorAt(const char16_t* text, const char16_t* separator);

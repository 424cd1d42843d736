/*
 * Checks three predicates on record ids and properties against small tables, mixing ids of both
 * signs with neighbours just outside the accepted sets.
 */
#include "chart/record_properties.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordProperties, IdsAndSigns) {
  struct Case {
    int32_t id, property;
    bool has;
  };
  // The accepted ids have gaps and may be negative: for property 31, 228 passes and 229 fails, and
  // -225 passes.
  const Case cases[] = {{11, 37, true},   {-142, 37, true}, {145, 37, false}, {12, 37, false},
                        {145, 31, true},  {-225, 31, true}, {228, 31, true},  {229, 31, false},
                        {240, 31, true},  {247, 31, true},  {249, 31, false}, {251, 31, true},
                        {11, 31, false},  {11, 30, false}};
  for (const Case& c : cases)
    EXPECT_EQ(RecordHasProperty(c.id, c.property), c.has) << c.id << " " << c.property;
  for (int32_t id : {233, -234, 235}) EXPECT_FALSE(IsConvertedSettingsRecord(id)) << id;
  for (int32_t id : {0, 232, -236, 1}) EXPECT_TRUE(IsConvertedSettingsRecord(id)) << id;
  for (int32_t id : {68, -122, 123, 128, 136, -245}) EXPECT_TRUE(IsChartRecordOfTemplate93(id));
  for (int32_t id : {67, 124, 246, 0}) EXPECT_FALSE(IsChartRecordOfTemplate93(id)) << id;
}

}  // namespace

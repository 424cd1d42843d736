#include "data/data_bridge_ops.h"

#include <gtest/gtest.h>

#include "model/data_link.h"
#include "tests/fakes/model/fake_data_bridge.h"

namespace {

// The installed step regenerates the changed charts with the value given.
TEST(DataBridgeOps, DataChangedRegeneratesTheChangedCharts) {
  InstallDataBridgeServices();
  pwfake::FakeSheet sheet(1);
  pwfake::FakeDocument document({&sheet});
  EXPECT_EQ(sheet.DataChanged(3), kStatusOK);
  ASSERT_EQ(document.regenerations.size(), 1u);
  EXPECT_EQ(document.regenerations[0], 3);

  // Without the installed steps nothing is sorted.
  SetDataBridgeServices(nullptr);
  sheet.PutNumber(0, 0, 2);
  sheet.PutNumber(1, 0, 1);
  EXPECT_FALSE(sheet.SortRange(1, {0, 0, 1, 0}, 0, -1, -1, 1, 1, 1));
  InstallDataBridgeServices();
  EXPECT_TRUE(sheet.SortRange(1, {0, 0, 1, 0}, 0, -1, -1, 1, 1, 1));
  EXPECT_EQ(sheet.NumberAt(0, 0), 1);
  EXPECT_EQ(sheet.NumberAt(1, 0), 2);
}

}  // namespace

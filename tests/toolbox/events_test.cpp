#include <gtest/gtest.h>

#include <set>

#include "toolbox/pwml.h"

namespace {

TEST(OSUtilities, RandomNumbersStayInTheRuntimeRange) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int16_t r = pwml_Random();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    const int32_t s = pwml_GetCTSeed();
    ASSERT_GE(s, 0);
    ASSERT_LE(s, 32767);
    seen.insert(r);
  }
  EXPECT_GT(seen.size(), 1500u) << "not a constant";
}

TEST(OSUtilities, WhatIsNotEmulated) {
  int32_t response = 1234;
  EXPECT_EQ(pwml_Gestalt(0x73797376, &response), -4);
  EXPECT_EQ(response, 1234);
  const unsigned char vol[] = {3, 'V', 'o', 'l'};
  EXPECT_EQ(pwml_FlushVol(vol, 0), -4);
  EXPECT_EQ(pwml_MacGetCursor(1), nullptr);
  pwml_MacSetCursor(nullptr);
  pwml_MacShowCursor();
  pwml_SysBeep(10);
  pwml_Debugger();
  pwml_DebugStr(vol);

  EventRecord event{};
  event.what = 77;
  EXPECT_FALSE(pwml_WaitNextEvent(everyEvent, &event, 10, nullptr));
  EXPECT_EQ(event.what, 77) << "the record is not touched";
}

TEST(PrintingManager, EveryCallAnswersAtOnce) {
  Handle print = nullptr;
  Rect page{0, 0, 100, 100};
  pwml_PrOpen();
  pwml_PrOpenPage(nullptr, &page);
  pwml_PrClosePage(nullptr);
  pwml_PrCloseDoc(nullptr);
  pwml_PrGeneral(nullptr);
  pwml_PrPicFile(print, nullptr, nullptr, nullptr, nullptr);
  pwml_PrSetError(-1);
  pwml_PrintDefault(print);
  pwml_PrClose();
  EXPECT_FALSE(pwml_PrDlgMain(print, nullptr));
  EXPECT_FALSE(pwml_PrJobDialog(print));
  EXPECT_FALSE(pwml_PrStlDialog(print));
  EXPECT_FALSE(pwml_PrValidate(print));
  EXPECT_EQ(pwml_PrJobInit(print), nullptr);
  EXPECT_EQ(pwml_PrStlInit(print), nullptr);
  EXPECT_EQ(pwml_PrOpenDoc(print, nullptr, nullptr), nullptr);
  EXPECT_EQ(pwml_PrError(), 0) << "PrSetError keeps nothing";
}

}  // namespace

/*
 * Checks three drawing helpers: stepping the foreground colour, installing the standard drawing
 * procedures in a port, and writing text as a picture comment. The first two draw on an offscreen
 * port that the fixture makes current; the last is judged by the number of handles left allocated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/utilities.h"
#include "core/window_records.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

class OffscreenPort : public ::testing::Test {
 protected:
  void SetUp() override {
    const Rect bounds{0, 0, 20, 20};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    pwml_GetPort(&saved_);
    pwml_MacSetPort(port());
  }
  void TearDown() override {
    // The saved port comes back first, so the current port is never a disposed world.
    pwml_MacSetPort(saved_);
    pwml_DisposeGWorld(world_);
  }
  GrafPtr port() const { return reinterpret_cast<GrafPtr>(world_); }
  GWorldPtr world_ = nullptr;
  GrafPtr saved_ = nullptr;
};

TEST_F(OffscreenPort, CycleForeColorStepsTheRed) {
  struct Case {
    uint16_t red, next;
  };
  // Red grows by 10000 while the sum stays below 65535. 55534 still gives 65534, but 55535 would
  // reach 65535 and starts over at 10000; 65535 does so too, instead of wrapping to 9999.
  for (const Case& c : {Case{0, 10000}, Case{10000, 20000}, Case{55534, 65534}, Case{55535, 10000},
                        Case{65535, 10000}}) {
    const RGBColor start{c.red, 1234, 4321};
    pwml_RGBForeColor(&start);
    CycleForeColor();
    RGBColor now{};
    pwml_GetForeColor(&now);
    EXPECT_EQ(now.red, c.next) << c.red;
    EXPECT_EQ(now.green, 1234);
    EXPECT_EQ(now.blue, 4321);
  }
}

TEST_F(OffscreenPort, InstallStdCProcsSharesOneStandardRecord) {
  CQDProcs expected;
  std::memset(&expected, 0, sizeof expected);
  pwml_SetStdCProcs(&expected);
  auto* cport = reinterpret_cast<CGrafPort*>(port());
  // Cleared so that a value found later must come from InstallStdCProcs.
  cport->grafProcs = 0;
  InstallStdCProcs(port());
  ASSERT_NE(cport->grafProcs, 0u);
  const auto* installed = pwbytes::FromSlot<const CQDProcs>(cport->grafProcs);
  EXPECT_EQ(installed->rectProc, expected.rectProc);
  EXPECT_EQ(installed->textProc, expected.textProc);
  EXPECT_NE(installed->rectProc, 0u);
  const uint32_t first = cport->grafProcs;
  InstallStdCProcs(port());
  EXPECT_EQ(cport->grafProcs, first);
  InstallStdCProcs(nullptr);
  // Detaches the shared record before the fixture disposes the world.
  cport->grafProcs = 0;
}

TEST(PictureComments, TextCommentLeavesNothingBehind) {
  const int32_t before = pwml_AllocatedHandleCount();
  PicCommentText("a note");
  PicCommentText(nullptr);
  // Longer than the 255 characters a Pascal string can hold.
  PicCommentText(std::string(400, 'x').c_str());
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
}

}  // namespace

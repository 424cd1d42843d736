#include "document/drawing_shims.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

struct TextCall {
  int16_t count;
  std::string bytes;
  Point numer, denom;
};
std::vector<TextCall> gCalls;

void RecordText(int16_t count, const void* text, Point numer, Point denom) {
  gCalls.push_back({count, std::string(static_cast<const char*>(text), size_t(count)), numer, denom});
}

class DrawingShims : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    const Rect bounds{0, 0, 8, 8};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    pwml_SetGWorld(world_, nullptr);
    gCalls.clear();
  }
  void TearDown() override {
    pwml_SetGWorld(nullptr, nullptr);
    pwml_DisposeGWorld(world_);
    QuickDrawTest::TearDown();
  }
  GWorldPtr world_ = nullptr;
};

TEST_F(DrawingShims, TextGoesThroughThePortsOwnTextProcedure) {
  auto* procs = reinterpret_cast<CQDProcs*>(pwml_NewPtrClear(Size(sizeof(CQDProcs))));
  pwml_SetStdCProcs(procs);
  procs->textProc = pwregistry::ProcedureIdOf(&RecordText);
  CGrafPtr port = reinterpret_cast<CGrafPtr>(world_);
  const uint32_t saved = port->grafProcs;
  port->grafProcs = pwbytes::ToSlot(procs);
  pwdocshims::DrawText("abcdef", 2, 3);
  pwdocshims::DrawText("abcdef", 1, 0);
  const uint8_t pascal[] = {4, 'W', 'x', 'y', 'z'};
  pwdocshims::DrawString(pascal);
  port->grafProcs = saved;
  pwml_DisposePtr(reinterpret_cast<Ptr>(procs));
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].bytes, "cde");
  EXPECT_EQ(gCalls[1].count, 0) << "a count of 0 still reaches the procedure";
  EXPECT_EQ(gCalls[2].bytes, "Wxyz");
  for (const TextCall& call : gCalls) {
    EXPECT_EQ(call.numer.h, 1);
    EXPECT_EQ(call.numer.v, 1);
    EXPECT_EQ(call.denom.h, 1);
    EXPECT_EQ(call.denom.v, 1);
  }
  // Without a table of its own the port's text goes to the standard procedure.
  port->grafProcs = 0;
  pwdocshims::DrawText("abc", 0, 3);
  port->grafProcs = saved;
  EXPECT_EQ(gCalls.size(), 3u);
}

TEST_F(DrawingShims, APictureIsDrawnStraightOutsideOffscreenDrawing) {
  const uint8_t red[4] = {0, 0, 0xFF, 0xFF};
  const Rect frame{0, 0, 1, 1};
  Handle picture = PWML_RasterPicture(&frame, red, 4);
  const Rect where{2, 3, 4, 5};
  pwdocshims::DrawPictureShim(reinterpret_cast<PicHandle>(picture), &where);
  const CGrafPort* port = reinterpret_cast<CGrafPort*>(world_);
  EXPECT_EQ(qdtest::Pixel32(port, 3, 2), 0xFF0000u);
  EXPECT_EQ(qdtest::Pixel32(port, 4, 3), 0xFF0000u);
  EXPECT_NE(qdtest::Pixel32(port, 5, 3), 0xFF0000u);
  pwml_DisposeHandle(picture);
}

TEST_F(DrawingShims, TheClipIsThePortsClip) {
  RgnHandle clip = pwml_NewRgn();
  const Rect box{1, 2, 3, 4};
  pwml_RectRgn(clip, &box);
  pwdocshims::SetClipShim(clip);
  EXPECT_TRUE(qdtest::Same(qdtest::BoxOf(reinterpret_cast<CGrafPort*>(world_)->clipRgn), box));
  pwml_DisposeRgn(clip);
}

}  // namespace

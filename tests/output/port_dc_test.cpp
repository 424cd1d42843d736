/*
 * Checks which device context a PortDC hands out for a port, which context its CDC measures on,
 * and what is undone when it goes out of scope. The cases are a window port, an offscreen world, a
 * null port and the port lent to a canvas during a pass. In a pass the answer depends on the two
 * drawing globals and on the contexts given to DrawCanvasToHDC, so the checks run inside the
 * canvas's callback, while the pass is active.
 */
#include "output/port_dc.h"

#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "core/port_links.h"
#include "objects/hdc_drawing.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/pwml.h"

namespace {

// A canvas whose pass runs what the test gives it on the lent port.
class PassCanvas : public pwfake::RecordingCanvas {
 public:
  std::function<void(GrafPtr)> during;
  int32_t DrawIntoPort(CGrafPtr port, const LRect*, int32_t, int32_t, int32_t) override {
    if (during) during(reinterpret_cast<GrafPtr>(port));
    return 0;
  }
};

class PortDCTest : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    ResetDrawingGlobals();
    window_ = MakeWindow(60, 40);
    port_ = pwml_CreatePortAssociation(qdtest::WindowArg(window_), nullptr, 2);
    ASSERT_NE(port_, nullptr);
  }
  void TearDown() override {
    // The temporary CDC objects are dropped first, and the current port is cleared before the port
    // it may name is destroyed.
    CDC::DeleteTempMap();
    pwml_MacSetPort(nullptr);
    pwml_DestroyPortAssociation(qdtest::AsColor(port_));
    ResetDrawingGlobals();
    QuickDrawTest::TearDown();
  }
  HWND window_ = 0;
  GrafPtr port_ = nullptr;
};

TEST_F(PortDCTest, AWindowPortTakesTheWindowsContextAndGivesItBack) {
  // Counted after SetUp, so contexts the fixture already holds do not affect the comparison.
  const size_t before = pwgdi::LiveWindowDCs();
  // Kept outside the scope so the handle can still be looked up once the PortDC has ended.
  HDC taken = 0;
  {
    PortDC portDC(port_);
    taken = portDC.GetHDC();
    ASSERT_NE(taken, 0u);
    EXPECT_EQ(WindowFromDC(taken), window_);
    EXPECT_EQ(pwgdi::LiveWindowDCs(), before + 1);
    CDC* cdc = portDC.GetCDC();
    ASSERT_NE(cdc, nullptr);
    EXPECT_EQ(cdc->m_hDC, taken);
    EXPECT_EQ(cdc->m_hAttribDC, taken);
    EXPECT_EQ(cdc, CDC::FromHandle(taken));  // the one temporary object of the context
  }
  EXPECT_EQ(pwgdi::LiveWindowDCs(), before);
  EXPECT_EQ(WindowFromDC(taken), 0u);
}

TEST_F(PortDCTest, AWorldOutsideAPassDrawsAndMeasuresOnItsMemoryContext) {
  const GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 10, 10});
  const auto memory = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(qdtest::AsGraf(world))));
  ASSERT_NE(memory, 0u);
  {
    PortDC portDC(qdtest::AsGraf(world));
    EXPECT_EQ(portDC.GetHDC(), memory);
    CDC* cdc = portDC.GetCDC();
    ASSERT_NE(cdc, nullptr);
    EXPECT_EQ(cdc->m_hDC, memory);
    EXPECT_EQ(cdc->m_hAttribDC, memory);
  }
  PortDC none(nullptr);
  EXPECT_EQ(none.GetHDC(), 0u);
  EXPECT_EQ(none.GetCDC(), nullptr);
  pwml_DisposeGWorld(world);
}

TEST_F(PortDCTest, DuringAPassTheOutputContextMeasuresOnTheReference) {
  const Handle record = pwml_NewHandleClear(sizeof(WindowRecord));
  ASSERT_NE(record, nullptr);
  // The cleared record would leave the zoom at 0/0, so it is set to 1/1.
  WindowRecordOf(record)->zoomNumerator = WindowRecordOf(record)->zoomDenominator = 1;
  WindowRecordOf(record)->resolution = 72;
  SetPortWindowRecord(port_, record);
  PassCanvas canvas;
  canvas.window = window_;
  canvas.port = port_;
  QImage outputImage(60, 40, QImage::Format_ARGB32), referenceImage(60, 40, QImage::Format_ARGB32);
  const HDC output = pwgdi::CreateImageDC(&outputImage);
  const HDC reference = pwgdi::CreateImageDC(&referenceImage);

  struct Row {
    const char* what;
    int16_t thumbnail, recording;
    HDC attrib;         // given to the pass
    HDC wantDC;         // the PortDC's context (0: the lent port's own world)
    HDC wantAttribute;  // 0: the same as the context
  };
  // In the third row a reference is passed, yet measuring stays on the output context. In the last
  // row neither global is set, so drawing goes to the lent port's own context while measuring
  // still uses the reference.
  const Row rows[] = {
      {"thumbnail with a reference", 1, 0, reference, output, reference},
      {"thumbnail without one", 1, 0, output, output, 0},
      {"metafile recording measures on its own context", 0, 1, reference, output, 0},
      {"a plain pass draws on the lent world", 0, 0, reference, 0, reference},
  };
  for (const Row& row : rows) {
    gThumbnailDrawing = row.thumbnail;
    gRecordingMetafile = row.recording;
    // Without this flag a pass that never called the canvas would skip the checks in the lambda
    // and still succeed.
    bool ran = false;
    canvas.during = [&](GrafPtr lent) {
      ran = true;
      HDC seen = 0;
      {
        PortDC portDC(lent);
        seen = portDC.GetHDC();
        const HDC want = row.wantDC ? row.wantDC
                                    : HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(lent)));
        EXPECT_EQ(seen, want) << row.what;
        CDC* cdc = portDC.GetCDC();
        ASSERT_NE(cdc, nullptr) << row.what;
        EXPECT_EQ(cdc->m_hDC, seen) << row.what;
        EXPECT_EQ(cdc->m_hAttribDC, row.wantAttribute ? row.wantAttribute : seen) << row.what;
      }
      // Given back when the PortDC ends.
      if (seen) {
        // FromHandle finds the same temporary object again, so an attribute context left on the
        // reference would carry over to the next row that uses this output.
        EXPECT_EQ(CDC::FromHandle(seen)->m_hAttribDC, seen) << row.what;
      }
    };
    // Rect runs top, left, bottom, right, so this is 40 high and 60 wide, like the window and both
    // images.
    const Rect area{0, 0, 40, 60};
    // A recording pass needs a recording context; the image context stands in for the test.
    ASSERT_EQ(DrawCanvasToHDC(&canvas, output, row.attrib, &area, 1, 0), 0) << row.what;
    EXPECT_TRUE(ran) << row.what;
  }
  gThumbnailDrawing = 0;
  gRecordingMetafile = 0;
  // The contexts draw on the local images, so they are deleted while those still exist.
  DeleteDC(output);
  DeleteDC(reference);
  // Detached before the handle is disposed, so the port never refers to a freed record.
  SetPortWindowRecord(port_, nullptr);
  pwml_DisposeHandle(record);
}

}  // namespace

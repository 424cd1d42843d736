// A group of a red and a blue rectangle, and a third member beyond the area written, written by
// the EPS and the PDF driver: the group's comment, then its members.
#include <gtest/gtest.h>

#include <string>

#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/kinds/box_shapes.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "output/eps_document.h"
#include "output/shape_output.h"
#include "tests/output/pdf_job_fixture.h"

namespace {

using namespace pwoutput;
using pwtest::Px;

constexpr uint8_t kRed = 10, kBlue = 11;

class GroupOutput : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    ResetDrawingGlobals();
    savedSink_ = SetOutputSink(nullptr);
    SetColour(kRed, 10000, 0, 0);
    SetColour(kBlue, 0, 0, 10000);
    SetScreenDpiX(96);
    Record()->pageHeight = 300 * pwtest::kPx;
    Record()->pageWidth = 400 * pwtest::kPx;
  }
  void TearDown() override {
    SetScreenDpiX(0);
    SetOutputSink(savedSink_);
    PdfJobFixture::TearDown();
  }
  int16_t Filled(LRect bounds, uint8_t colour) {
    const int16_t i = Add(bounds, kKindRect, RectObjectProc, nullptr, 3);
    ObjectAttributes* a = AttributesOf(i);
    a->fillColor = colour;
    a->linePattern = 1;
    At(i)->flags |= kObjSelected;
    return i;
  }
  // The two rectangles and one below the area the EPS export walks, grouped as the canvas's
  // command groups them.
  void BuildGroup() {
    Filled(Px(20, 20, 100, 120), kRed);
    Filled(Px(20, 200, 100, 300), kBlue);
    Filled(LRect{9000000, 3840, 9019200, 23040}, kRed);
    ElementData e{};
    e.port = port_;
    e.list = list_;
    group_ = int16_t(GroupObjectProc(kObjMsgCreate, port_, &e) - 1);
    ASSERT_GE(group_, 0);
    At(group_)->flags &= ~kObjSelected;
  }
  std::string WriteEPS() {
    PSContext context;
    PSOutputProc(kDriverOpen, port_, &context);
    context.areaLRect = Px(0, 0, 300, 400);
    context.areaRect = Rect{0, 0, 300, 400};
    EPSDriverProc(kDriverCollectFonts, port_, &context);
    EPSDriverProc(kDriverBeginDocument, port_, &context);
    EPSDriverProc(kDriverDrawPage, port_, &context);
    EPSDriverProc(kDriverFinish, port_, &context);
    const FillHandleControl& b = context.outputBuffer;
    std::string out = b.handle ? std::string(*b.handle + b.head, size_t(b.used - b.head)) : std::string();
    EXPECT_EQ(context.status, 0);
    EPSDriverProc(kDriverClose, port_, &context);
    return out;
  }
  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  }

  OutputSink* savedSink_ = nullptr;
  int16_t group_ = -1;
};

TEST_F(GroupOutput, PostScriptWritesTheCommentThenTheMembersOnThePage) {
  ASSERT_NO_FATAL_FAILURE(BuildGroup());
  const std::string eps = WriteEPS();
  const size_t group = eps.find("% Group\r");
  ASSERT_NE(group, std::string::npos) << eps;
  EXPECT_EQ(Count(eps, "% Group"), 1);
  EXPECT_EQ(Count(eps, "% Rect"), 2) << "the member outside the area is left out";
  EXPECT_LT(group, eps.find("% Rect"));
}

// In the PDF the comment comes first and both members paint their colours on the page.
TEST_F(GroupOutput, PdfPaintsTheMembersAfterTheComment) {
  ASSERT_NO_FATAL_FAILURE(BuildGroup());
  Begin(Rect{0, 0, 300, 400});
  ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1);
  EXPECT_EQ(context_.status, 0);
  const std::string content = Content();
  const size_t group = content.find("% Group");
  ASSERT_NE(group, std::string::npos) << content;
  EXPECT_LT(group, content.find("% Rect"));
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  // 96 dpi: one pixel of the page a pixel of the picture.
  const QImage page = Render(96);
  ASSERT_FALSE(page.isNull());
  const QColor red = page.pixelColor(70, 60), blue = page.pixelColor(250, 60), between = page.pixelColor(160, 60);
  EXPECT_GT(red.red(), 200);
  EXPECT_LT(red.blue(), 60);
  EXPECT_GT(blue.blue(), 200);
  EXPECT_LT(blue.red(), 60);
  EXPECT_GT(between.green(), 200) << "nothing painted between them";
}

}  // namespace

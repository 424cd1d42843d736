// The canvas's format commands over a page with one selected rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/model/canvas_fixture.h"

namespace {

std::vector<int16_t> gWindowMessages;
int32_t RecordingPageProc(int16_t message, GrafPtr, void*) {
  gWindowMessages.push_back(message);
  return 0;
}

class CanvasAttributesTest : public pwtest::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    gWindowMessages.clear();
    port_ = Attach(canvas_);
    AttachDocument(port_);
    Record(port_)->windowProc = WindowProcId(RecordingPageProc);
    // As a new page's record: no chart, no element.
    auto* sel = reinterpret_cast<SelectionRecord*>(*pwbytes::FromSlot<char*>(Record(port_)->selectionRecord));
    sel->chartId = sel->chartIndex = sel->elementIndex = sel->editIndex = -1;
  }
  void SelectOne() {
    index_ = AddSelected(port_, LRect{10, 10, 50, 50});
    UpdateSelectionInfo(port_);
  }
  std::vector<uint8_t> Attributes() const {
    const ObjectRecord* r = ObjectRecordAt(List(port_), index_);
    return {r->attributes, r->attributes + 32};
  }

  pwtest::WindowlessCanvas canvas_;
  GrafPtr port_ = nullptr;
  int16_t index_ = -1;
};

TEST_F(CanvasAttributesTest, ColourReadWithTrueAndWrittenWithFalseIsTheSameByte) {
  SelectOne();
  ASSERT_TRUE(canvas_.SetSelectionLineColor(17, false));
  EXPECT_EQ(Attributes()[3], 17);
  EXPECT_EQ(canvas_.GetSelectionLineColor(true), 17);
  ASSERT_TRUE(canvas_.SetSelectionLineColor(23, true));
  EXPECT_EQ(Attributes()[5], 23);
  EXPECT_EQ(canvas_.GetSelectionLineColor(false), 23);
  ASSERT_TRUE(canvas_.SetSelectionFillColor(30, true));
  ASSERT_TRUE(canvas_.SetSelectionFillColor(31, false));
  EXPECT_EQ(canvas_.GetSelectionFillColor(true), 30);
  EXPECT_EQ(canvas_.GetSelectionFillColor(false), 31);
  ASSERT_TRUE(canvas_.SetSelectionPattern(9));
  ASSERT_TRUE(canvas_.SetSelectionLineWidth(4));
  ASSERT_TRUE(canvas_.SetSelectionDashStyle(2));
  EXPECT_EQ(canvas_.GetSelectionPattern(), 9);
  EXPECT_EQ(canvas_.GetSelectionLineWidth(), 4);
  EXPECT_EQ(canvas_.GetSelectionDashStyle(), 2);
}

TEST_F(CanvasAttributesTest, OutOfRangeValuesSendNothing) {
  SelectOne();
  const auto before = Attributes();
  EXPECT_FALSE(canvas_.SetSelectionPattern(64));
  EXPECT_FALSE(canvas_.SetSelectionPattern(-1));
  EXPECT_FALSE(canvas_.SetSelectionFillColor(122, true));
  EXPECT_FALSE(canvas_.SetSelectionLineColor(122, false));
  EXPECT_EQ(Attributes(), before);
  EXPECT_TRUE(canvas_.slotCalls.empty());
}

TEST_F(CanvasAttributesTest, ApplyingAttributesAnswersTrueWhenNothingChanged) {
  ObjectAttributes a{};
  a.fillPattern = 12;
  EXPECT_TRUE(canvas_.ApplyAttributesToSelection(0, &a));
  EXPECT_TRUE(canvas_.slotCalls.empty());
  EXPECT_TRUE(canvas_.ApplyAttributesToSelection(0x1, &a));  // no selection
  SelectOne();
  EXPECT_FALSE(canvas_.ApplyAttributesToSelection(0x1, &a));
  EXPECT_EQ(Attributes()[0], 12);
}

TEST_F(CanvasAttributesTest, TextCommandsNeedASelection) {
  canvas_.SetSelectionTextColor(5);
  canvas_.SetSelectionTextSize(12);
  canvas_.SetSelectionTextAlignment(1);
  EXPECT_TRUE(gWindowMessages.empty());
  SelectOne();
  canvas_.SetSelectionTextColor(5);
  canvas_.SetSelectionTextAlignment(1);
  EXPECT_EQ(gWindowMessages, (std::vector<int16_t>{kObjMsgSetTextStyle, kObjMsgSetTextStyle}));
}

TEST_F(CanvasAttributesTest, TheFillTakesBothColoursAndTheGradientDefaults) {
  SelectOne();
  ObjectRecord* r = ObjectRecordAt(List(port_), index_);
  r->attributes[2] = 40;
  r->attributes[4] = 200;  // out of range: 0
  r->attributes[8] = 0;
  UpdateSelectionInfo(port_);
  std::memset(ObjectRecordAt(List(port_), index_)->attributes + 2, 0, 3);
  canvas_.ApplyFillToSelection();
  const auto after = Attributes();
  EXPECT_EQ(after[2], 40);
  EXPECT_EQ(after[4], 0);
  EXPECT_EQ(after[8], 129);
  EXPECT_EQ(after[11], 80);
  ASSERT_FALSE(canvas_.slotCalls.empty());
  EXPECT_EQ(canvas_.slotCalls.back(), "InstallPalette(0)");
}

TEST_F(CanvasAttributesTest, AFormatPickedUpIsAppliedToAnotherObject) {
  SelectOne();
  const int16_t source = index_;
  ObjectRecord* r = ObjectRecordAt(List(port_), source);
  r->attributes[0] = 7;
  r->attributes[2] = 9;
  r->attributes[3] = 11;
  UpdateSelectionInfo(port_);
  canvas_.CopyOrApplyObjectFormat(1);
  EXPECT_TRUE(IsObjectFormatRemembered());
  ObjectAttributes remembered{};
  TextStyle style{};
  canvas_.GetDefaultAttributes(&remembered, &style);
  EXPECT_EQ(remembered.fillPattern, 7);
  EXPECT_EQ(style.styleByte10, 9);
  EXPECT_EQ(style.styleByte11, 7);
  ObjectRecordAt(List(port_), source)->flags &= ~kObjSelected;
  SelectOne();
  ASSERT_NE(index_, source);
  canvas_.CopyOrApplyObjectFormat(0);
  const auto target = Attributes();
  EXPECT_EQ(target[0], 7);
  EXPECT_EQ(target[2], 9);
  EXPECT_EQ(target[3], 11);
}

TEST_F(CanvasAttributesTest, AShadowWithoutOffsetsGetsTheDefaultOne) {
  SelectOne();
  canvas_.ApplyShadowToSelection();
  const auto a = Attributes();
  EXPECT_EQ((std::vector<uint8_t>{a[24], a[25], a[29], a[26], a[27], a[28]}),
            (std::vector<uint8_t>{1, 0, 1, 3, 5, 5}));
  // A shadow with offsets of its own keeps them and is switched on.
  ObjectRecord* r = ObjectRecordAt(List(port_), index_);
  r->attributes[29] = 0;
  r->attributes[27] = 2;
  r->attributes[28] = 3;
  r->attributes[24] = 130;
  canvas_.ApplyShadowToSelection();
  const auto b = Attributes();
  EXPECT_EQ((std::vector<uint8_t>{b[24], b[27], b[28], b[29]}), (std::vector<uint8_t>{1, 2, 3, 1}));
}

}  // namespace

// The canvas's format commands over a page with one selected rectangle.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/font_services.h"
#include "objects/canvas_win_services.h"
#include "model/current_graphics.h"
#include "objects/object_blocks.h"
#include "tests/model/canvas_fixture.h"

namespace {

// The text styles the page's window procedure was sent, with their masks; its answer to 27.
struct SentStyle {
  uint32_t mask;
  TextStyle style;
  bool onASurface;  // a GDI+ surface was current while it was sent
};
// Global because a window procedure is a plain function with no place for a test's state; SetUp
// resets it before each test.
std::vector<SentStyle> gStyles;
TextStyle gObjectStyle{};  // what 28 answers
bool gAnswersStyle = true;
// Differs from 0, so a test can tell the window's own answer, handed back by
// SetSelectionTextOption, from the 0 it gets when nothing was sent.
constexpr int32_t kStyleAnswer = 7;

std::vector<int16_t> gWindowMessages;
// Stands in for the page's window: it logs the number of each message, then handles the two style
// messages. Setting a style stores a copy and answers kStyleAnswer; asking for one fills the
// caller's block from gObjectStyle and answers 1. The rest gets 0.
int32_t RecordingPageProc(int16_t message, GrafPtr, void* data) {
  gWindowMessages.push_back(message);
  auto* block = static_cast<AttributeChangeBlock*>(data);
  if (message == kObjMsgSetTextStyle && block) {
    // The surface is looked up now, during the message, because it may be gone once the command
    // has returned.
    SentStyle sent{block->mask, {}, gCurrentGraphics != nullptr};
    std::memcpy(&sent.style, block->block, sizeof sent.style);
    gStyles.push_back(sent);
    return kStyleAnswer;
  }
  // With gAnswersStyle off the message falls through to the 0 below and the caller's block stays
  // untouched, which is how a window declines to answer.
  if (message == kObjMsgGetTextStyle && block && gAnswersStyle) {
    std::memcpy(block->block, &gObjectStyle, sizeof gObjectStyle);
    return 1;
  }
  return 0;
}

// One canvas with a document, whose page reports its messages to RecordingPageProc. Tests change
// object bytes directly and call UpdateSelectionInfo when the selection record has to follow.
class CanvasAttributesTest : public pwtest::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    gWindowMessages.clear();
    gStyles.clear();
    gObjectStyle = TextStyle{};
    gAnswersStyle = true;
    port_ = Attach(canvas_);
    AttachDocument(port_);
    // Must come after Attach, which installs the fixture's silent procedure in the same slot.
    Record(port_)->windowProc = WindowProcId(RecordingPageProc);
    // As a new page's record: no chart, no element.
    auto* sel = reinterpret_cast<SelectionRecord*>(*pwbytes::FromSlot<char*>(Record(port_)->selectionRecord));
    // Attach clears the record to zeros, but 0 is a valid index in an object list; -1 is what says
    // none.
    sel->chartId = sel->chartIndex = sel->elementIndex = sel->editIndex = -1;
  }
  // Adds a new object on each call and points index_ at it. The selection record is refreshed
  // last, once the object is in the list and flagged as selected.
  void SelectOne() {
    index_ = AddSelected(port_, LRect{10, 10, 50, 50});
    UpdateSelectionInfo(port_);
  }
  // Goes through the port's record and the handle each time, as an allocation may move the block;
  // don't keep the pointer across canvas calls.
  SelectionRecord* Selection() const {
    return reinterpret_cast<SelectionRecord*>(*pwbytes::FromSlot<char*>(Record(port_)->selectionRecord));
  }
  // Returns a copy of the 32 attribute bytes, so a snapshot taken before a command is not changed
  // by it.
  std::vector<uint8_t> Attributes() const {
    const ObjectRecord* r = ObjectRecordAt(List(port_), index_);
    return {r->attributes, r->attributes + 32};
  }

  pwtest::WindowlessCanvas canvas_;
  GrafPtr port_ = nullptr;
  int16_t index_ = -1;
};

// For the line colour the setter's and the getter's flags are opposite: 17 set with false lands in
// byte 3 and is read with true, 23 set with true lands in byte 5 and is read with false. The fill
// colour uses the same flag both ways.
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
  // One point and a half, in 1/256 point: wider than a byte holds.
  ASSERT_TRUE(canvas_.SetSelectionLineWidth(384));
  ASSERT_TRUE(canvas_.SetSelectionDashStyle(2));
  EXPECT_EQ(canvas_.GetSelectionPattern(), 9);
  EXPECT_EQ(canvas_.GetSelectionLineWidth(), 384);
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
  // Unchanged bytes alone would not show that the canvas's own slots were left uncalled as well.
  EXPECT_TRUE(canvas_.slotCalls.empty());
}

TEST_F(CanvasAttributesTest, ApplyingAttributesAnswersTrueWhenNothingChanged) {
  ObjectAttributes a{};
  a.fillPattern = 12;
  // The first argument is a mask of the fields to take. With 0 the pattern 12 in the record is
  // ignored and the canvas is not called.
  EXPECT_TRUE(canvas_.ApplyAttributesToSelection(0, &a));
  EXPECT_TRUE(canvas_.slotCalls.empty());
  EXPECT_TRUE(canvas_.ApplyAttributesToSelection(0x1, &a));  // no selection
  SelectOne();
  // Bit 0x1 takes fillPattern, which lands in attribute byte 0. The result is false exactly
  // because something was changed here.
  EXPECT_FALSE(canvas_.ApplyAttributesToSelection(0x1, &a));
  EXPECT_EQ(Attributes()[0], 12);
}

// Without a selection the text bar's colour, size and alignment still reach the page's window,
// which keeps them as the page's style for new texts.
TEST_F(CanvasAttributesTest, TextCommandsWithoutASelectionReachThePage) {
  canvas_.SetSelectionTextColor(5);
  canvas_.SetSelectionTextSize(12);
  canvas_.SetSelectionTextAlignment(1);
  // Round brackets make three copies of the message number; braces would make a list of two
  // numbers, 3 and the message.
  EXPECT_EQ(gWindowMessages, (std::vector<int16_t>(3, kObjMsgSetTextStyle)));
  gWindowMessages.clear();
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
  // The selection record takes the object's bytes here. The next line wipes bytes 2 to 4 in the
  // object, so the 40 found afterwards can come only from the selection.
  UpdateSelectionInfo(port_);
  std::memset(ObjectRecordAt(List(port_), index_)->attributes + 2, 0, 3);
  canvas_.ApplyFillToSelection();
  const auto after = Attributes();
  EXPECT_EQ(after[2], 40);
  EXPECT_EQ(after[4], 0);
  // With byte 8 at 0 the command puts in its gradient defaults: 129 in byte 8 and 80 in byte 11.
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
  // The argument 1 picks the format up from the selection; 0, further down, applies the remembered
  // one.
  canvas_.CopyOrApplyObjectFormat(1);
  EXPECT_TRUE(IsObjectFormatRemembered());
  ObjectAttributes remembered{};
  TextStyle style{};
  canvas_.GetDefaultAttributes(&remembered, &style);
  EXPECT_EQ(remembered.fillPattern, 7);
  // The remembered text style takes over two of the object's attributes: byte 10 is the fill
  // colour from attribute 2, byte 11 the pattern from attribute 0.
  EXPECT_EQ(style.styleByte10, 9);
  EXPECT_EQ(style.styleByte11, 7);
  // The source is deselected first, so that SelectOne leaves just the new object selected and the
  // apply has a single target.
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
  // Byte 29 is listed before byte 26. The default shadow therefore has 1 in bytes 24 and 29, 0 in
  // byte 25, 3 in byte 26 and the offsets 5 and 5 in bytes 27 and 28.
  EXPECT_EQ((std::vector<uint8_t>{a[24], a[25], a[29], a[26], a[27], a[28]}),
            (std::vector<uint8_t>{1, 0, 1, 3, 5, 5}));
  // A shadow with offsets of its own keeps them and is switched on.
  ObjectRecord* r = ObjectRecordAt(List(port_), index_);
  r->attributes[29] = 0;
  r->attributes[27] = 2;
  r->attributes[28] = 3;
  // The command replaces this 130 with 1 and turns byte 29 from 0 to 1, while the offsets 2 and 3
  // stay.
  r->attributes[24] = 130;
  canvas_.ApplyShadowToSelection();
  const auto b = Attributes();
  EXPECT_EQ((std::vector<uint8_t>{b[24], b[27], b[28], b[29]}), (std::vector<uint8_t>{1, 2, 3, 1}));
}

TEST_F(CanvasAttributesTest, TextStyleCommandsPackTheirValuesUnderTheirMasks) {
  const int32_t spacing[2] = {300, -40};
  // Without a selection the text bar's font and face go to the page's style for new texts; the
  // spacing and the option, which no new text takes, are not sent.
  canvas_.SetSelectionFont(u"Arial", 0x80, 0x22);
  canvas_.SetSelectionTextSpacing(spacing);
  canvas_.SetSelectionTextFace(0x1800, 3, 0x1234);
  EXPECT_EQ(canvas_.SetSelectionTextOption(0x281), 0);
  // Four commands ran, but only the font and the face were sent, so index 1 is the face.
  ASSERT_EQ(gStyles.size(), 2u);
  EXPECT_EQ(gStyles[0].mask, 0x40000110u);
  EXPECT_EQ(gStyles[1].mask, 0x60001800u);
  gStyles.clear();

  SelectOne();
  canvas_.SetSelectionFont(u"Arial", 0x80, 0);
  canvas_.SetSelectionFont(u"Arial", 0x80, 0x22);
  canvas_.SetSelectionTextSpacing(spacing);
  canvas_.SetSelectionTextFace(0x1800, 3, 0x1234);
  EXPECT_EQ(canvas_.SetSelectionTextOption(0x281), kStyleAnswer);
  EXPECT_EQ(gCurrentGraphics, nullptr) << "the spacing's surface is gone again";
  ASSERT_EQ(gStyles.size(), 5u);
  struct Row {
    uint32_t mask;
    int16_t styleKey;
  };
  // One row per command, in the order sent. The font command puts its third argument in the key's
  // high byte and adds 0x10 to the mask when it is not zero: 0x80 with 0x22 gives key 0x2280 and
  // mask 0x40000110, with 0 it gives 0x0080 and 0x40000100.
  const Row rows[] = {{0x40000100, 0x0080}, {0x40000110, 0x2280}, {0x408000C0, 0}, {0x60001800, 0x1234},
                      {0x40000010, 0x0281}};
  for (size_t i = 0; i < gStyles.size(); ++i) {
    EXPECT_EQ(gStyles[i].mask, rows[i].mask) << i;
    EXPECT_EQ(gStyles[i].style.styleKey, rows[i].styleKey) << i;
    // Row 2 is the spacing, the one command that needs a GDI+ surface while its message is
    // handled.
    EXPECT_EQ(gStyles[i].onASurface, i == 2) << i;
  }
  const int16_t arial = GetFontNumberForName(u"Arial");
  EXPECT_EQ(gStyles[0].style.font, arial);
  EXPECT_EQ(gStyles[1].style.font, arial);
  // The two spacings lie at bytes 16 and 20 of the style, low byte first. The cast back to a
  // signed number matters for the second, which would otherwise read as 4294967256 and not as -40.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&gStyles[2].style);
  EXPECT_EQ(int32_t(pwbytes::GetU32LE(bytes + 16)), 300);
  EXPECT_EQ(int32_t(pwbytes::GetU32LE(bytes + 20)), -40);
  EXPECT_EQ(gStyles[3].style.face, 3);
}

TEST_F(CanvasAttributesTest, ATextObjectsFormatIsAskedOfItsWindow) {
  SelectOne();
  ObjectRecordAt(List(port_), index_)->kind = 34;
  // The selection holds font 5 and the window answers font 77, so the font shows where a style
  // came from.
  Selection()->selAttributes.fillColor = 9;
  Selection()->selTextStyle.font = 5;
  gObjectStyle.font = 77;
  gObjectStyle.size = 33;
  gWindowMessages.clear();
  canvas_.CopyOrApplyObjectFormat(1);
  EXPECT_EQ(gWindowMessages, (std::vector<int16_t>{56, kObjMsgGetTextStyle}));
  ObjectAttributes attributes{};
  TextStyle style{};
  canvas_.GetDefaultAttributes(&attributes, &style);
  EXPECT_EQ(style.font, 77);
  EXPECT_EQ(style.size, 33);
  // The fill colour still comes from the selection, even when the rest of the style is the
  // window's.
  EXPECT_EQ(style.styleByte10, 9);
  // A window that does not answer leaves the selection's style.
  gAnswersStyle = false;
  canvas_.CopyOrApplyObjectFormat(1);
  canvas_.GetDefaultAttributes(&attributes, &style);
  EXPECT_EQ(style.font, 5);
  // Any other kind takes the selection's style without asking.
  ObjectRecordAt(List(port_), index_)->kind = kKindRect;
  gWindowMessages.clear();
  canvas_.CopyOrApplyObjectFormat(1);
  // The window is still set not to answer, so font 5 would come out either way; the empty message
  // list is what proves it was not asked.
  EXPECT_TRUE(gWindowMessages.empty());
  canvas_.GetDefaultAttributes(&attributes, &style);
  EXPECT_EQ(style.font, 5);
}

std::vector<int16_t> gCurrentCharts;
PWStatus MakeChartCurrent(Handle, int16_t chartId) {
  gCurrentCharts.push_back(chartId);
  return noErr;
}
// Picture n is a handle holding n.
Handle ChartPictureNumbered(int16_t n) {
  // The allocation can fail, in which case null goes back to the caller. A picture that is handed
  // over and remembered is disposed by the test at its end.
  Handle h = pwml_NewHandle(2);
  if (h) pwbytes::PutU16LE(*h, uint16_t(n));
  return h;
}

// Builds a chart object whose data slot holds an object list of its own, with one element in it,
// and points the selection at that element. The fakes hand out numbered pictures, so the
// remembered number tells whose fill was used.
TEST_F(CanvasAttributesTest, AChartElementFilledWithAChartPictureRemembersThatPicture) {
  gCurrentCharts.clear();
  CanvasWinServices services;
  services.setCurrentChartOfCanvas = MakeChartCurrent;
  services.getChartPicture = ChartPictureNumbered;
  SetCanvasWinServices(&services);
  Handle sub = nullptr;
  ASSERT_EQ(NewObjectList(&sub), 1);
  const int16_t element = SetObjectKindAndProc(port_, sub, kKindRect, 0);
  const int16_t chart = SetObjectKindAndProc(port_, List(port_), kKindChart, 0);
  ObjectRecordAt(List(port_), chart)->data = pwbytes::ToSlot(sub);
  Selection()->chartId = 9;
  Selection()->chartIndex = chart;
  Selection()->elementIndex = element;
  // Gives the number of the remembered picture, or -1 when there is none.
  auto number = [](int16_t which) {
    Handle h = GetRememberedFormatPicture(which);
    return h ? int(pwbytes::GetU16LE(*h)) : -1;
  };
  struct Row {
    uint32_t flags;
    uint8_t fillFlags;  // the element's own, then the selection's
    int first;
    int second;
    std::vector<int16_t> charts;
  };
  // The order matters: the second row starts with picture 5 still remembered from the first, and
  // so shows that the old picture is dropped.
  const Row rows[] = {
      {0, 0x20, 5, -1, {9}},                   // the element's picture 5
      {0, 0, -1, -1, {}},                      // no picture fill: the old one goes
      {0x2000000, 0x20, -1, -1, {}},           // a picture fill without its list: none
      {kObjHasText, 0x20, -1, 6, {9}},         // a chart text: the selection's picture 6
  };
  for (const Row& row : rows) {
    gCurrentCharts.clear();
    ObjectRecord* r = ObjectRecordAt(sub, element);
    r->flags = row.flags;
    r->attributes[12] = row.fillFlags;
    // The element asks for picture 5 and the selection for picture 6, so the two sources cannot be
    // mistaken for each other.
    r->attributes[13] = 5;
    Selection()->selAttributes.fillFlags = row.fillFlags;
    Selection()->selAttributes.fillParam3 = 6;
    canvas_.CopyOrApplyObjectFormat(1);
    EXPECT_EQ(number(0), row.first) << row.flags << " " << int(row.fillFlags);
    EXPECT_EQ(number(1), row.second) << row.flags << " " << int(row.fillFlags);
    EXPECT_EQ(gCurrentCharts, row.charts) << row.flags << " " << int(row.fillFlags);
  }
  SetCanvasWinServices(nullptr);
  for (int16_t which : {0, 1})
    if (Handle h = GetRememberedFormatPicture(which)) pwml_DisposeHandle(h);
  ForgetRememberedFormat();
  // The slot is emptied before the inner list is disposed, so the page's list holds no reference
  // to a freed list when TearDown disposes it.
  ObjectRecordAt(List(port_), chart)->data = 0;
  DisposeObjectList(sub, nullptr);
}

TEST_F(CanvasAttributesTest, AnObjectsOwnPictureFillIsRememberedAsAStreamOfACopy) {
  Handle fill = nullptr;
  ASSERT_EQ(NewObjectList(&fill), 1);
  SetObjectKindAndProc(port_, fill, kKindRect, 0);
  SetObjectKindAndProc(port_, fill, kKindOval, 0);
  const int16_t object = SetObjectKindAndProc(port_, List(port_), kKindRect, 0);
  // The flag says that link holds a list; both are set here and both are taken back before the
  // list is disposed.
  ObjectRecordAt(List(port_), object)->flags |= kObjAttachedList;
  ObjectRecordAt(List(port_), object)->link = pwbytes::ToSlot(fill);
  Selection()->chartId = -1;
  Selection()->chartIndex = -1;
  Selection()->singleIndex = object;
  const uint8_t liveFlags = ObjectListHeaderOf(fill)->listFlags;
  canvas_.CopyOrApplyObjectFormat(1);
  Handle stream = GetRememberedFormatPicture(0);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(uint8_t((*stream)[8]), 0x11);
  EXPECT_EQ(ObjectListHeaderOf(fill)->listFlags, liveFlags) << "a copy is written, the live list is left alone";
  // The reader gets a copy of the stream, so the remembered handle is not touched by the reading
  // and can be disposed separately below.
  Handle copy = pwml_NewHandle(pwml_GetHandleSize(stream));
  std::memcpy(*copy, *stream, size_t(pwml_GetHandleSize(stream)));
  Handle back = ReadObjectListBlocks(copy, port_, 0);
  pwml_DisposeHandle(copy);
  ASSERT_NE(back, nullptr);
  std::vector<uint16_t> kinds;
  // Follows the list from its head through the next indexes; a negative index ends it. The kinds
  // must come out in the order they were added.
  for (int16_t i = ObjectListHeaderOf(back)->head; i >= 0; i = ObjectRecordAt(back, i)->next)
    kinds.push_back(ObjectRecordAt(back, i)->kind);
  EXPECT_EQ(kinds, (std::vector<uint16_t>{kKindRect, kKindOval}));
  DisposeObjectList(back, nullptr);
  pwml_DisposeHandle(stream);
  ForgetRememberedFormat();
  ObjectRecordAt(List(port_), object)->flags &= ~kObjAttachedList;
  ObjectRecordAt(List(port_), object)->link = 0;
  DisposeObjectList(fill, nullptr);
}

}  // namespace

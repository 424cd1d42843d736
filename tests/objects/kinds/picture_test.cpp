#include "objects/kinds/picture.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include "core/alerts.h"
#include "core/core_vars.h"
#include "draw/output_flags.h"
#include "objects/picto_fill.h"
#include "objects/track_data.h"
#include "platform/input/input.h"
#include "tests/objects/kinds/picture_fixture.h"

namespace {

using pwtest::kPx;
using pwtest::Px;
using pwtest::PictureLog;
using pwtest::PictureServiceLog;

class PictureObjects : public pwtest::PictureFixture {
 protected:
  bool Near(QColor c, QColor want) const {
    return std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
           std::abs(c.blue() - want.blue()) < 40;
  }
};

int gAlerts = 0;
int32_t gLastMessage = 0;
void CountAlerts(int16_t, int32_t message) {
  ++gAlerts;
  gLastMessage = message;
}

// The picture is stretched over the bounds; printing draws it a pixel short on the right and the
// bottom.
TEST_F(PictureObjects, DrawsThePictureScaledToItsBounds) {
  const struct {
    int16_t printing;
    bool lastColumnDrawn;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    const int16_t i = AddPicture(Px(50, 50, 150, 250), Halves(20, 10));
    GetOutputFlags().printing = c.printing;
    EXPECT_EQ(Draw(i), 1);
    GetOutputFlags().printing = 0;
    EXPECT_TRUE(Near(At(60, 100), Qt::red)) << c.printing;
    EXPECT_TRUE(Near(At(240, 100), Qt::blue)) << c.printing;
    EXPECT_TRUE(Near(At(240, 148), Qt::blue)) << c.printing;
    EXPECT_TRUE(IsWhite(49, 100) && IsWhite(150, 49) && IsWhite(250, 100) && IsWhite(150, 150)) << c.printing;
    EXPECT_EQ(!IsWhite(249, 100), c.lastColumnDrawn) << c.printing;
    EXPECT_EQ(!IsWhite(150, 149), c.lastColumnDrawn) << c.printing;
  }
}

TEST_F(PictureObjects, WithoutAPictureOrGraphicsDrawingIsDoneWithNothingDrawn) {
  const int16_t none = AddPicture(Px(50, 50, 150, 250), nullptr);
  EXPECT_EQ(Draw(none), 1);
  const int16_t i = AddPicture(Px(50, 50, 150, 250), Halves(4, 4));
  PushCurrentGraphics(nullptr);
  EXPECT_EQ(Draw(i), 1);
  PopCurrentGraphics();
  EXPECT_EQ(ChangedPixels(), 0);
}

// A new object: the frame at 72 / screen dpi in points, at the point or 72 points in, selected,
// its pen and fill none.
TEST_F(PictureObjects, NewPictureObjectSizesAndPlacesTheObject) {
  const Point at{20, 10};  // v, h
  const struct {
    const char* name;
    const Point* at;
    LRect bounds;
  } cases[] = {
      {"pasted", nullptr, LRect{72 * 256, 72 * 256, (72 + 36) * 256, (72 + 72) * 256}},
      {"at a point", &at, LRect{20 * 256, 10 * 256, (20 + 36) * 256, (10 + 72) * 256}},
  };
  for (const auto& c : cases) {
    PicHandle picture = Halves(96, 48);
    const int16_t made = NewPictureObject(port_, picture, c.at);
    ASSERT_GT(made, 0) << c.name;
    const ObjectRecord* r = At(int16_t(made - 1));
    EXPECT_EQ(r->kind, kKindImage) << c.name;
    EXPECT_EQ(ObjectProcById(r->proc), PictureObjectProc) << c.name;
    EXPECT_EQ(pwbytes::FromSlot<char*>(r->data), reinterpret_cast<Handle>(picture)) << c.name;
    EXPECT_EQ(r->flags, kObjSelected) << c.name;
    EXPECT_EQ(std::memcmp(&r->bounds, &c.bounds, sizeof c.bounds), 0) << c.name;
    EXPECT_EQ(std::memcmp(&r->geometry, &c.bounds, sizeof c.bounds), 0) << c.name;
    EXPECT_EQ(r->attributes[0], 1) << c.name;
    EXPECT_EQ(r->attributes[1], 1) << c.name;
    EXPECT_EQ(pwbytes::GetI16LE(r->attributes + 6), 0) << c.name;
  }
  EXPECT_EQ(NewPictureObject(port_, nullptr, nullptr), 0) << "no picture, no object";
}

// Filling a layout placeholder reuses its record and bounds and marks it.
TEST_F(PictureObjects, APlaceholderKeepsItsRecordAndBounds) {
  const int16_t holder = Add(Px(10, 20, 110, 220), 121, RectObjectProc);
  At(holder)->flags = 0;
  SetPlaceholderFillIndex(holder);
  const int16_t made = NewPictureObject(port_, Halves(8, 8), nullptr);
  ASSERT_EQ(made, holder + 1);
  const ObjectRecord* r = At(holder);
  EXPECT_EQ(r->kind, kKindImage);
  EXPECT_EQ(r->flags, kObjFromPlaceholder);
  const LRect kept = Px(10, 20, 110, 220);
  EXPECT_EQ(std::memcmp(&r->bounds, &kept, sizeof kept), 0);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(r)[kReferenceWordOffset], 101);
  EXPECT_EQ(CountObjects(list_, false), 1);
}

// With the preference to take pictures apart, a failed conversion says so and places the picture.
TEST_F(PictureObjects, AFailedConversionAlertsAndPlacesThePicture) {
  Handle prefs = pwml_NewHandleClear(872);
  ASSERT_NE(prefs, nullptr);
  pwbytes::PutU32LE(*prefs + 4, kPrefsConvertPictures);
  Handle keptPrefs = SetPrefsHandle(prefs);
  SetErrorMessageSink(CountAlerts);
  const bool suppressed = SetAlertsSuppressed(false);
  gAlerts = 0;
  // Without its end opcode the picture cannot be taken apart.
  PicHandle cut = Halves(8, 8);
  pwml_SetHandleSize(reinterpret_cast<Handle>(cut), pwml_GetHandleSize(reinterpret_cast<Handle>(cut)) - 2);
  const int16_t made = NewPictureObject(port_, cut, nullptr);
  SetAlertsSuppressed(suppressed);
  SetErrorMessageSink(nullptr);
  pwml_DisposeHandle(SetPrefsHandle(keptPrefs));
  ASSERT_GT(made, 0);
  EXPECT_EQ(At(int16_t(made - 1))->kind, kKindImage);
  EXPECT_EQ(gAlerts, 1);
  EXPECT_EQ(gLastMessage, kConvertPictureAlert);
}

// Imported pictures keep their dots: the size scales by screen dpi over the resolution, which
// above 1200 is 16.16 fixed point; a rectangle left or above the page starts at 0.
TEST_F(PictureObjects, ImportScalesByTheResolution) {
  const Point outside{-10, -20};
  const struct {
    int32_t resolution;
    const Point* at;
    LRect bounds;
  } cases[] = {
      // 300 x 150 pixels are 225 x 112 points at 96 dpi.
      {300, nullptr, LRect{72 * 256, 72 * 256, 72 * 256 + 112 * 256 * 96 / 300, 72 * 256 + 225 * 256 * 96 / 300}},
      {1200, nullptr, LRect{72 * 256, 72 * 256, 72 * 256 + 112 * 256 * 96 / 1200, 72 * 256 + 225 * 256 * 96 / 1200}},
      {72 << 16, nullptr, LRect{72 * 256, 72 * 256, 72 * 256 + 112 * 256 * 96 / 72, 72 * 256 + 225 * 256 * 96 / 72}},
      // Fixed point below one dot: nothing to scale by, the size stays.
      {1201, nullptr, LRect{72 * 256, 72 * 256, (72 + 112) * 256, (72 + 225) * 256}},
      {96, &outside, LRect{0, 0, 112 * 256, 225 * 256}},
  };
  for (const auto& c : cases) {
    const int16_t made = ImportPicture(port_, Halves(300, 150), c.at, c.resolution);
    ASSERT_GT(made, 0) << c.resolution;
    const ObjectRecord* r = At(int16_t(made - 1));
    EXPECT_EQ(r->bounds.top, c.bounds.top) << c.resolution;
    EXPECT_EQ(r->bounds.left, c.bounds.left) << c.resolution;
    EXPECT_NEAR(r->bounds.bottom, c.bounds.bottom, 1) << c.resolution;
    EXPECT_NEAR(r->bounds.right, c.bounds.right, 1) << c.resolution;
    EXPECT_EQ(std::memcmp(&r->geometry, &r->bounds, sizeof r->bounds), 0) << c.resolution;
  }
}

// A selected frame takes the picture at its top-left at the size NewPictureObject gives.
TEST_F(PictureObjects, ImportIntoTheSelectedFrame) {
  const int16_t frame = Add(Px(40, 80, 140, 280));
  At(frame)->flags = kObjSelected | kObjFromPlaceholder;
  Selection()->oneSelected = 1;
  const int16_t made = ImportPicture(port_, Halves(96, 48), nullptr, 300);
  ASSERT_GT(made, 0);
  const ObjectRecord* r = At(int16_t(made - 1));
  EXPECT_EQ(r->bounds.top, 40 * kPx);
  EXPECT_EQ(r->bounds.left, 80 * kPx);
  EXPECT_EQ(r->bounds.bottom - r->bounds.top, 36 * 256) << "not scaled by the resolution";
  EXPECT_EQ(r->bounds.right - r->bounds.left, 72 * 256);
}

TEST_F(PictureObjects, PictureListFromScrap) {
  PicHandle picture = Halves(30, 20);
  Handle list = nullptr;
  ASSERT_EQ(PictureListFromScrap(port_, picture, &list), 1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(CountObjects(list, false), 1);
  const ObjectRecord* r = ObjectRecordAt(list, ObjectListHeaderOf(list)->head);
  EXPECT_EQ(r->kind, kKindImage);
  EXPECT_EQ(r->flags, 0u);
  const LRect want{0, 0, 20 * 256, 30 * 256};
  EXPECT_EQ(std::memcmp(&r->bounds, &want, sizeof want), 0);
  EXPECT_EQ(std::memcmp(&r->geometry, &want, sizeof want), 0);
  EXPECT_EQ(r->attributes[0], 1);
  EXPECT_EQ(r->attributes[1], 1);
  DisposeObjectList(list, nullptr);  // kills the picture with its object

  Handle none = reinterpret_cast<Handle>(1);
  EXPECT_EQ(PictureListFromScrap(port_, nullptr, &none), 0);
  EXPECT_EQ(none, nullptr);
}

// Deleting kills the picture (the scramble run catches a second disposal) and frees the slot.
TEST_F(PictureObjects, DeleteKillsThePicture) {
  const int16_t i = AddPicture(Px(10, 10, 20, 20), Halves(4, 4));
  EXPECT_EQ(Send(i, kObjMsgDelete), 1);
  EXPECT_EQ(At(i)->kind, kKindFreeSlot);
  EXPECT_EQ(CountObjects(list_, false), 0);
}

// Without the program's writer the picture goes out as hex samples of a world four times the
// local size: red, green and blue two digits each, one line a row.
TEST_F(PictureObjects, PostScriptAsImageData) {
  const int16_t i = AddPicture(Px(10, 10, 12, 14), Halves(2, 1));
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  std::string red, blue;
  for (int k = 0; k < 8; ++k) red += "FF0000", blue += "0000FF";
  std::vector<std::string> want{"PSEmitComment Picture", "PSEmit /tsave save def\r",
                                "LValues " + std::to_string(4 * kPx) + " " + std::to_string(2 * kPx) + " " +
                                    std::to_string(10 * kPx) + " " + std::to_string(10 * kPx),
                                "PSEmit 16 8 8 DoColorImage\r"};
  for (int row = 0; row < 8; ++row) want.push_back("PSEmit " + red + blue + "\r");
  want.push_back("PSEmit tsave restore\r");
  EXPECT_EQ(sink_.lines, want);

  sink_.lines.clear();
  PictureLog().rows = 0;
  PictureLog().cancelAfterRows = 3;
  ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
  ASSERT_EQ(sink_.lines.size(), 4u + 3u + 1u) << "a cancelled job stops the rows";
  EXPECT_EQ(sink_.lines.back(), "PSEmit tsave restore\r");

  sink_.lines.clear();
  const int16_t none = AddPicture(Px(10, 10, 12, 14), nullptr);
  ASSERT_EQ(Send(none, kObjMsgPostScript), 1);
  EXPECT_TRUE(sink_.lines.empty());
}

// Through the writer: the frame's PostScript, then the picture drawn between the two marks with
// the pass-through ended; inside a pictograph no PWSAVE save and restore.
TEST_F(PictureObjects, PostScriptThroughTheWriter) {
  PictureLog().writerActive = true;
  const int16_t i = AddPicture(Px(10, 10, 20, 30), Halves(4, 4));
  for (const bool picto : {false, true}) {
    sink_.lines.clear();
    const int16_t keptIndex = gPictoColorIndex;
    if (picto) gPictoColorIndex = 0;
    ASSERT_EQ(Send(i, kObjMsgPostScript), 1);
    gPictoColorIndex = keptIndex;
    std::vector<std::string> want{"PSEmitComment Picture"};
    if (!picto) want.push_back("PSEmit PWSAVE restore\r");
    const std::vector<std::string> middle{"PassThrough 0",     "PSEmit gsave\r", "PSEmit grestore\r",
                                          "PSEmit gsave\r",    "PSEmit grestore\r", "PSEmit gsave\r",
                                          "PSEmit grestore\r", "PassThrough 1"};
    want.insert(want.end(), middle.begin(), middle.end());
    if (!picto) want.push_back("PSEmit /PWSAVE save def\r");
    EXPECT_EQ(sink_.lines, want) << picto;
  }
}

// PDF: the picture at its frame's size as a JPEG at 300 dpi, placed in the flipped matrix at
// three quarters of the local pixels.
TEST_F(PictureObjects, PdfEmbedsAJpegImage) {
  const int16_t i = AddPicture(Px(20, 40, 60, 120), Halves(24, 12));
  ASSERT_EQ(Send(i, kObjMsgPDF), 1);
  const std::vector<std::string> want{"PdfEmitComment Picture", "PdfSaveState",
                                      "PdfConcat [1.000 0.000 0.000 -1.000 0.000 0.000]", "DrawJpegImage",
                                      "PdfRestoreState"};
  EXPECT_EQ(sink_.lines, want);
  const PictureServiceLog& log = PictureLog();
  EXPECT_FLOAT_EQ(log.place[0], 40 * 0.75f);
  EXPECT_FLOAT_EQ(log.place[1], -60 * 0.75f);
  EXPECT_FLOAT_EQ(log.place[2], 80 * 0.75f);
  EXPECT_FLOAT_EQ(log.place[3], 40 * 0.75f);
  const QImage jpeg = QImage::fromData(QByteArray(reinterpret_cast<const char*>(log.jpeg.data()), qsizetype(log.jpeg.size())), "JPEG");
  ASSERT_FALSE(jpeg.isNull());
  EXPECT_EQ(jpeg.size(), QSize(24, 12));
  EXPECT_NEAR(jpeg.dotsPerMeterX(), 11811, 2);
  EXPECT_TRUE(Near(jpeg.pixelColor(2, 6), Qt::red));
  EXPECT_TRUE(Near(jpeg.pixelColor(21, 6), Qt::blue));

  sink_.lines.clear();
  const int16_t none = AddPicture(Px(20, 40, 60, 120), nullptr);
  ASSERT_EQ(Send(none, kObjMsgPDF), 1);
  EXPECT_EQ(sink_.lines, std::vector<std::string>{"PdfEmitComment Picture"});
}

// Message 72: Shift keeps the proportions of a reshape, not of a move.
TEST_F(PictureObjects, ShiftKeepsTheProportionsOfAReshape) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  const struct {
    bool shift;
    uint8_t moving;
    uint8_t proportional;
  } cases[] = {{false, 0, 0}, {true, 0, 1}, {true, 1, 0}};
  for (const auto& c : cases) {
    const int16_t i = AddPicture(Px(10, 10, 20, 20), Halves(4, 4));
    input.ReleaseAll();
    if (c.shift) input.Press(VK_SHIFT);
    TrackData td;
    std::memset(&td, 0, sizeof td);
    td.moving = c.moving;
    ReshapeBlock b{&td, list_, i, LPoint{0, 0}};
    PictureObjectProc(kObjMsgBeginReshape, port_, &b);
    EXPECT_EQ(td.proportional, c.proportional) << c.shift << int(c.moving);
    // The reshape's copy of the picture is the caller's.
    if (Handle copy = pwbytes::FromSlot<char*>(td.element.data)) pwml_DisposeHandle(copy);
  }
  input.ReleaseAll();
  pwinput::InstallSource(nullptr);
}

}  // namespace

/*
 * Draws a fake port's object list into canvas thumbnails and selection pictures and checks size,
 * pixels and side effects. Add installs PaintingProc as the objects' procedure; the picture code
 * calls it, and it leaves one entry in gSeen for each draw, which the tests count. The picture is
 * then drawn into an offscreen world and its pixels are read back. The tests that look at pixels
 * also require the window record to be unchanged, the busy flag to be 0 and no matching temporary
 * file to remain.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPoint>
#include <QString>
#include <cstring>
#include <vector>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/offscreen.h"
#include "objects/canvas_thumbnail.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/file/tempfile.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/support/test_support.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

// One draw message as PaintingProc met it. The zoom is copied at that moment, because the window
// record is put back before the picture call returns and would show 1/1 again.
struct Seen {
  int16_t numerator, denominator;
  int16_t index;
};
// Global, since an object procedure receives only message, port and data. It grows until cleared,
// so it must be empty before a picture whose draws are counted.
std::vector<Seen> gSeen;

// Records the zoom it is drawn at and paints its bounds black on the current graphics.
int16_t PaintingProc(int16_t message, GrafPtr port, void* data) {
  // Other messages leave no entry, so the length of gSeen is the number of draws.
  if (message != kObjMsgDraw) return 0;
  // The page's draw message carries the record, which lies in the port's list.
  const auto* record = static_cast<const ObjectRecord*>(data);
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Handle list = FromSlot<char*>(w->objectList);
  // Stays -1 if the record is not one of the list's own, for example when a copy of it was passed.
  int16_t index = -1;
  // Compares addresses, not contents, as several objects of a test have equal bounds.
  for (int16_t i = 0; list && i < ObjectListHeaderOf(list)->capacity; ++i)
    if (ObjectRecordAt(list, i) == record) index = i;
  gSeen.push_back(Seen{w->zoomNumerator, w->zoomDenominator, index});
  // The flag must be up while objects draw; the tests find it at 0 again afterwards.
  EXPECT_EQ(gCanvasThumbnailBusy, 1);
  Rect r{};
  // The conversion goes through the port, so where the black lands depends on what the code under
  // test has set up there. The pixel checks rest on this.
  LRectToRect(port, &record->bounds, &r, Point{0, 0});
  // Without current graphics the draw is still recorded, so the lack shows as wrong pixels and not
  // as a crash.
  if (gCurrentGraphics) {
    pwgdiplus::SolidBrush black(pwgdiplus::Color(255, 0, 0, 0));
    gCurrentGraphics->FillRectangle(&black, float(r.left), float(r.top), float(r.right - r.left),
                                    float(r.bottom - r.top));
  }
  return 1;
}

// Names of the temporary files that begin with _PW#. The folder is asked from pwfile, which also
// applies the directory set in SetUp.
QStringList TempFiles() {
  WCHAR folder[300];
  pwfile::GetTempPathW(300, folder);
  return QDir(QString::fromUtf16(folder)).entryList(QStringList{QStringLiteral("_PW#*")}, QDir::Files);
}

// The fake port layer frees its ports itself, before a Toolbox restart would.
class Thumbnail : public ::testing::Test {
 protected:
  void SetUp() override {
    // A temporary folder of this process alone, so that no other test's files are seen.
    const QString folder = pwtest::TempRoot() + QStringLiteral("/thumbnails");
    QDir().mkpath(folder);
    pwfile::SetTempDirectory(folder);
    gSeen.clear();
    // The 63-pixel width expected in the first test follows from the record's resolution of 72,
    // not from this 96, at which an inch at 28/32 would be 84 pixels.
    SetScreenDpiX(96);
    port_ = layer_.NewPort();
    port_->portRect = Rect{0, 0, 300, 400};
    WindowRecord* w = Record();
    w->zoomNumerator = w->zoomDenominator = 1;
    w->resolution = w->resolutionV = 72;
    // An origin away from zero lets the byte compare of the record notice when scrolling is
    // changed and not put back.
    w->scrollOrigin = LPoint{111, 222};
    ASSERT_EQ(NewObjectList(&list_), 1);
    Record()->objectList = ToSlot(list_);
  }
  // Disposes the list that the record names, not list_, so a test that swaps the list must store
  // the new one in the record too. The DPI and the temporary folder are not part of the fixture
  // and are reset so that they do not reach later tests.
  void TearDown() override {
    if (Handle list = FromSlot<char*>(Record()->objectList)) DisposeObjectList(list, nullptr);
    Record()->objectList = 0;
    SetScreenDpiX(0);
    pwfile::SetTempDirectory(QString());
  }
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(port_)); }
  // Bounds are given as top, left, bottom, right. Only bounds, geometry and flags are overwritten;
  // the line width keeps what SetObjectKindAndProc gave it, which is why some tests set it to 0
  // themselves.
  int16_t Add(LRect bounds, uint32_t flags = 0, uint16_t kind = kKindRect) {
    const int16_t i = SetObjectKindAndProc(nullptr, list_, kind, ObjectProcId(PaintingProc));
    ObjectRecordAt(list_, i)->bounds = bounds;
    ObjectRecordAt(list_, i)->geometry = bounds;
    ObjectRecordAt(list_, i)->flags = flags;
    return i;
  }
  // The picture drawn into a world of its size; the pixel at x, y.
  static std::vector<uint32_t> Pixels(PicHandle picture, int size) {
    GWorldPtr world = nullptr;
    const Rect bounds{0, 0, int16_t(size), int16_t(size)};
    EXPECT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    // The current port is saved here and put back before the world is disposed, so that later
    // drawing does not go to a world that is gone.
    pwml_GetGWorld(&savedPort, &savedDevice);
    pwml_SetGWorld(world, nullptr);
    const Rect whole{0, 0, int16_t(size), int16_t(size)};
    // A picture whose frame has another size would be scaled to this square, so the frame needs
    // its own check.
    pwml_DrawPicture(picture, &whole);
    std::vector<uint32_t> out;
    // Row by row: pixel x, y ends up at index y * size + x.
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) out.push_back(qdtest::Pixel32(world, x, y));
    pwml_SetGWorld(savedPort, savedDevice);
    pwml_DisposeGWorld(world);
    return out;
  }

  pwfake::FakePortLayer layer_;
  GrafPtr port_ = nullptr;
  Handle list_ = nullptr;
};

TEST_F(Thumbnail, ExtentIsZoomedToTheSizeAndCentred) {
  ASSERT_TRUE(TempFiles().isEmpty());
  Add(LRect{36864, 18432, 36864 + 9216, 18432 + 18432});  // 1 inch wide, half an inch high
  WindowRecord saved;
  // A byte copy of the whole record catches a changed field without the test having to name it.
  std::memcpy(&saved, Record(), sizeof saved);
  PicHandle picture = MakeCanvasThumbnailPicture(port_, 0, 64);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(gSeen.size(), 1u);
  // 72 points at 28/32 give 63 pixels; 29/32 would give 65.25, more than the 64 asked for.
  EXPECT_EQ(gSeen[0].numerator, 28);
  EXPECT_EQ(gSeen[0].denominator, 32);
  const Rect frame = (**picture).picFrame;
  // The frame is stored big-endian, hence GetI16BE. It is the full square although the object is
  // only half as high as it is wide.
  EXPECT_EQ(pwbytes::GetI16BE(&frame.bottom) - pwbytes::GetI16BE(&frame.top), 64);
  EXPECT_EQ(pwbytes::GetI16BE(&frame.right) - pwbytes::GetI16BE(&frame.left), 64);
  const std::vector<uint32_t> px = Pixels(picture, 64);
  const auto at = [&px](int x, int y) { return px[size_t(y) * 64 + size_t(x)]; };
  // 63 x 31.5 pixels, centred: rows 16 to 47 black, the bands above and below white.
  const struct {
    int x, y;
    uint32_t rgb;
  } expected[] = {{32, 32, 0}, {2, 20, 0}, {61, 45, 0}, {32, 10, 0xFFFFFF}, {32, 54, 0xFFFFFF}, {32, 1, 0xFFFFFF}};
  for (const auto& p : expected) EXPECT_EQ(at(p.x, p.y), p.rgb) << p.x << "," << p.y;
  pwml_KillPicture(picture);
  EXPECT_EQ(std::memcmp(&saved, Record(), sizeof saved), 0) << "the window record is put back";
  EXPECT_EQ(gCurrentGraphics, nullptr);
  // A null pop shows that no graphics pushed for the picture was left on the stack.
  EXPECT_EQ(PopCurrentGraphics(), nullptr);
  EXPECT_EQ(gCanvasThumbnailBusy, 0);
  EXPECT_TRUE(TempFiles().isEmpty());
}

TEST_F(Thumbnail, EmptyExtentSkippedKindsAndTheSelection) {
  // A single point without a line width.
  const int16_t point = Add(LRect{100, 100, 100, 100});
  // A line width would enlarge the extent, which has to be empty here.
  reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(list_, point)->attributes)->lineWidth = 0;
  PicHandle picture = MakeCanvasThumbnailPicture(port_, 0, 64);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(gSeen.size(), 1u);
  // No scale can be derived from a size of zero; the result is 1/32, and the object is still drawn
  // once.
  EXPECT_EQ(gSeen[0].numerator, 1);
  EXPECT_EQ(gSeen[0].denominator, 32);
  pwml_KillPicture(picture);

  // The new handle must go into list_, which Add uses, and into the record, which PaintingProc and
  // TearDown read. Otherwise TearDown would dispose the old list a second time.
  DisposeObjectList(list_, nullptr);
  ASSERT_EQ(NewObjectList(&list_), 1);
  Record()->objectList = ToSlot(list_);
  gSeen.clear();
  // The one object that may appear when only the selection is asked for: the second is not
  // selected, and the last three are selected but of skipped kinds.
  const int16_t selected = Add(LRect{0, 0, 9216, 9216}, kObjSelected);
  Add(LRect{0, 0, 9216, 9216});
  Add(LRect{0, 0, 9216, 9216}, kObjSelected, 36);
  Add(LRect{0, 0, 9216, 9216}, kObjSelected, 37);
  Add(LRect{0, 0, 9216, 9216}, kObjSelected, 43);
  picture = MakeCanvasThumbnailPicture(port_, 1, 32);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].index, selected);
  pwml_KillPicture(picture);

  gSeen.clear();
  picture = MakeCanvasThumbnailPicture(port_, 0, 32);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(gSeen.size(), 2u);  // everything but the three kinds
  pwml_KillPicture(picture);
  EXPECT_EQ(MakeCanvasThumbnailPicture(nullptr, 0, 64), nullptr);
}

// The selection's picture is its extent at the resolution asked, the page's tool and ruler areas
// left out; the unselected objects stay out of it unless all are asked for.
TEST_F(Thumbnail, ThePictureOfTheSelectionIsItsExtentAtTheResolution) {
  // Bounds count 256 units to the point. The first object is 72 x 36 points; the second is 36 x 36
  // and starts 36 points below the first one's lower edge.
  constexpr int32_t kPt = 256;
  // Without line widths the extent is the bounds themselves.
  for (const auto& [bounds, flags] : {std::pair{LRect{72 * kPt, 36 * kPt, 108 * kPt, 108 * kPt}, kObjSelected},
                                      std::pair{LRect{144 * kPt, 36 * kPt, 180 * kPt, 72 * kPt}, 0u}}) {
    const int16_t i = Add(bounds, flags);
    reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(list_, i)->attributes)->lineWidth = 0;
  }
  // If these sizes were added to the picture, its width and height would exceed those in the table
  // below.
  Record()->paletteSize = Point{10, 20};
  Record()->subViewSize = Point{16, 16};
  WindowRecord saved;
  std::memcpy(&saved, Record(), sizeof saved);
  // Sizes are points * dpi / 72. The selection's 72 x 36 points give 144 x 72 at 144 dpi; both
  // objects together span 72 x 108 points, which gives 144 x 216.
  const struct {
    const char* name;
    int16_t selectedOnly;
    int32_t dpi;
    int width, height;
    size_t drawn;
    // Positions inside the picture. With both objects at 144 dpi the first covers rows 0 to 71 and
    // the second rows 144 to 215, so row 110 falls in the gap.
    std::vector<std::pair<QPoint, uint32_t>> pixels;
  } cases[] = {
      {"the selection at 144 dpi", 1, 144, 144, 72, 1, {{{1, 1}, 0}, {{142, 70}, 0}, {{72, 36}, 0}}},
      {"the selection at 72 dpi", 1, 72, 72, 36, 1, {{{1, 1}, 0}, {{70, 34}, 0}}},
      // Both objects: the second lies under the first's left half, white beside it and between.
      {"everything at 144 dpi", 0, 144, 144, 216, 2,
       {{{2, 2}, 0}, {{70, 212}, 0}, {{110, 180}, 0xFFFFFF}, {{72, 110}, 0xFFFFFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gSeen.clear();
    PicHandle picture = PictureOfSelection(port_, c.selectedOnly, c.dpi);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(gSeen.size(), c.drawn);
    const Rect frame = (**picture).picFrame;
    const int width = pwbytes::GetI16BE(&frame.right) - pwbytes::GetI16BE(&frame.left);
    const int height = pwbytes::GetI16BE(&frame.bottom) - pwbytes::GetI16BE(&frame.top);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    GWorldPtr world = nullptr;
    // Rect takes top, left, bottom, right, so the height comes before the width. At the picture's
    // own size nothing is scaled and the pixel positions hold.
    const Rect bounds{0, 0, int16_t(height), int16_t(width)};
    ASSERT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    pwml_GetGWorld(&savedPort, &savedDevice);
    pwml_SetGWorld(world, nullptr);
    pwml_DrawPicture(picture, &bounds);
    for (const auto& [at, rgb] : c.pixels) EXPECT_EQ(qdtest::Pixel32(world, at.x(), at.y()), rgb) << at.x() << "," << at.y();
    pwml_SetGWorld(savedPort, savedDevice);
    pwml_DisposeGWorld(world);
    pwml_KillPicture(picture);
    EXPECT_EQ(std::memcmp(&saved, Record(), sizeof saved), 0) << "the window record is put back";
    EXPECT_EQ(gCanvasThumbnailBusy, 0);
  }
  EXPECT_TRUE(TempFiles().isEmpty());
  EXPECT_EQ(PictureOfSelection(nullptr, 1, 96), nullptr);
  EXPECT_EQ(PictureOfSelection(port_, 1, 0), nullptr);
  // Follows the chain by index from head through next; a negative index ends it.
  for (int16_t i = ObjectListHeaderOf(list_)->head; i >= 0; i = ObjectRecordAt(list_, i)->next)
    ObjectRecordAt(list_, i)->flags &= ~kObjSelected;
  EXPECT_EQ(PictureOfSelection(port_, 1, 96), nullptr) << "nothing selected";
}

}  // namespace

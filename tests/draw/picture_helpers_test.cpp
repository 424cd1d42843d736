/*
 * Exercises the picture helpers through their visible effects: the transfer mode passed on, the
 * pixels painted and the values handed back. The drawing tests share a 40 x 40 world that starts
 * white and is the current port, so red in it comes from the 4 x 4 source picture. The
 * file-reading test makes its own inputs in a temporary directory and compares statuses.
 */
#include "draw/picture_helpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <vector>

#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/pwml.h"

namespace {

int16_t gModeSeen = -1;
// Takes the place of the standard bits procedure and keeps just the mode, so the null bitmaps and
// rectangles passed by the test are not read.
void RecordMode(const BitMap*, const Rect*, const Rect*, int16_t mode, RgnHandle) {
  gModeSeen = mode;
}

TEST(StdBitsNoDither, ClearsOnlyTheDitherFlag) {
  const QDBitsProcPtr previous = SetStandardBitsProc(&RecordMode);
  // Mode given, then mode expected. 0x7F must come out as 0x3F: bit 0x40 goes and the lower six
  // stay.
  const int16_t rows[][2] = {{64 + srcCopy, srcCopy}, {64 + srcOr, srcOr}, {srcCopy, srcCopy},
                             {patCopy, patCopy},      {0x40 | 0x24, 0x24}, {0x7F, 0x3F}};
  for (const auto& row : rows) {
    // No row expects -1, so a procedure that is not called fails its row instead of passing on an
    // older mode.
    gModeSeen = -1;
    StdBitsNoDither(nullptr, nullptr, nullptr, row[0], nullptr);
    EXPECT_EQ(gModeSeen, row[1]) << row[0];
  }
  SetStandardBitsProc(previous);
}

class PictureHelpers : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    world_ = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 40, 40});
    ASSERT_NE(world_, nullptr);
    qdtest::FillWorld32(world_, 0xFFFFFF);
    pwml_SetGWorld(world_, nullptr);
    // A 4 x 4 red picture.
    const Rect frame{0, 0, 4, 4};
    std::vector<uint8_t> pixels(4 * 4 * 4);
    // The bytes of a pixel run blue, green, red, alpha, so index 2 of each four is red. The 16
    // passed below is the row stride, 4 pixels of 4 bytes.
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 2] = 0xFF;
    picture_ = reinterpret_cast<PicHandle>(PWML_RasterPicture(&frame, pixels.data(), 16));
    ASSERT_NE(picture_, nullptr);
  }
  void TearDown() override {
    SetImportDrawOffset(Point{0, 0});
    pwml_KillPicture(picture_);
    // The world stops being the current port before it is disposed of, so no disposed port stays
    // current.
    pwml_SetGWorld(nullptr, nullptr);
    pwml_DisposeGWorld(world_);
    QuickDrawTest::TearDown();
  }
  bool Red(int x, int y) const { return qdtest::Pixel32(world_, x, y) == 0xFF0000; }
  GWorldPtr world_ = nullptr;
  PicHandle picture_ = nullptr;
};

TEST_F(PictureHelpers, DrawPictureWithStdProcsPutsThePortsProceduresBack) {
  const uint32_t own = world_->grafProcs;
  const Rect dst{10, 10, 20, 20};
  DrawPictureWithStdProcs(picture_, &dst);
  EXPECT_EQ(world_->grafProcs, own);
  // The picture is stretched over dst: (15, 15) is inside the 10 to 20 square, (25, 15) is right
  // of it.
  EXPECT_TRUE(Red(15, 15));
  EXPECT_FALSE(Red(25, 15));
}

TEST_F(PictureHelpers, ImportDrawProcAnswersMessagesOneToFour) {
  SetImportDrawOffset(Point{5, 20});  // v, h
  const uint32_t picture = pwbytes::ToSlot(picture_);
  struct Row {
    int16_t message;
    uint32_t selector;
    int16_t result;
    Rect after;
    bool draws;
  };
  // Top, left, bottom, right: v 5 and h 20 move the start rectangle to x 20 to 30, y 5 to 15.
  // Pixel (25, 10) lies in the moved one only, so red there proves the offset was used.
  const Rect start{0, 0, 10, 10}, moved{5, 20, 15, 30};
  const Row rows[] = {{0, kImportSelectorImage, -1, start, false},
                      {1, kImportSelectorImage, 0, start, false},
                      {2, kImportSelectorImage, 0, start, false},
                      {3, kImportSelectorImage, 0, moved, false},
                      {4, 0x12345678, 0, start, false},
                      {4, kImportSelectorImage, 0, moved, true},
                      {5, kImportSelectorImage, -1, start, false}};
  for (const Row& row : rows) {
    qdtest::FillWorld32(world_, 0xFFFFFF);
    Rect r = start;
    EXPECT_EQ(ImportDrawProc(row.message, &r, 0, row.selector, picture), row.result)
        << row.message;
    EXPECT_TRUE(qdtest::Same(r, row.after)) << row.message;
    EXPECT_EQ(Red(25, 10), row.draws) << row.message;
  }
}

class ReadPict : public qdtest::QuickDrawTest {
 protected:
  // A size of -1 creates no file but still builds the spec. The path goes over as a length byte
  // followed by its UTF-8 bytes, so it has to fit in 255 bytes.
  FSSpec File(const char* name, int size) {
    const QString path = pwtest::TempRoot() + "/" + name;
    if (size >= 0) {
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(size, 'p'));
    }
    const QByteArray bytes = path.toUtf8();
    std::vector<unsigned char> p(size_t(bytes.size()) + 1);
    p[0] = uint8_t(bytes.size());
    std::memcpy(p.data() + 1, bytes.constData(), size_t(bytes.size()));
    FSSpec spec{};
    pwml_FSMakeFSSpec(0, 0, p.data(), &spec);
    return spec;
  }
};

TEST_F(ReadPict, StatusesOfTheFileLayerAndNoPicture) {
  struct Row {
    const char* name;
    int size;  // -1: no file
    OSErr status;
  };
  int16_t refNum = 0;
  // The expected status for a missing file is taken from the file layer itself, so the test holds
  // ReadPictFile to passing that error on unchanged.
  const FSSpec missing = File("missing.pict", -1);
  const OSErr notOpened = pwml_FSpOpenDF(&missing, 1, &refNum);
  ASSERT_NE(notOpened, noErr);
  const Row rows[] = {{"missing.pict", -1, notOpened}, {"short.pict", 100, eofErr},
                      {"header.pict", 512, noErr}, {"picture.pict", 600, noErr}};
  for (const Row& row : rows) {
    const FSSpec spec = File(row.name, row.size);
    // Both results start nonzero, so the zeros checked below must have been written by the call,
    // on failure as well as on success.
    int32_t first = 77, second = 77;
    EXPECT_EQ(ReadPictFile(&spec, &first, &second), row.status) << row.name;
    EXPECT_EQ(first, 0) << row.name;
    EXPECT_EQ(second, 0) << row.name;
  }
}

}  // namespace

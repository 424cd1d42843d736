/*
 * Writes images held in handles as PostScript and compares the emitted lines one by one. Each test
 * describes an image as a spec, which is laid out as a handle, hung on an object record and sent
 * through the operator procedure to a recording printer escape. The specs may contradict their own
 * data, with rows, offsets or colour counts beyond what the handle holds, and the output must then
 * shrink while the save and restore around it stay.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "objects/object_list.h"
#include "output/ps_images.h"
#include "platform/bytes.h"
#include "tests/output/ps_job_fixture.h"

namespace pwtest {
namespace {

using namespace pwoutput;
using Lines = std::vector<std::string>;

// An image handle: the header, then the pixel rows at offset 0 and the colour table after them.
struct ImageSpec {
  int16_t kind;
  // rowBytes is stored as given and may exceed what the width needs; the surplus is padding that
  // must not be written.
  int16_t width, height, rowBytes;
  std::vector<uint8_t> pixels;
  std::vector<std::array<uint16_t, 4>> table;  // value, red, green, blue
  int16_t tableCountMinusOne = -1;             // -1: from the table
  int32_t pixelOffset = 0;
};

Handle MakeImage(const ImageSpec& s) {
  const int32_t tableAt = int32_t(s.pixels.size());
  // A colour table takes 8 bytes of header and 8 per entry; without entries no room is set aside
  // for it.
  const int32_t size = kImageDataBase + tableAt + (s.table.empty() ? 0 : 8 + 8 * int32_t(s.table.size()));
  Handle h = pwml_NewHandleClear(size);
  char* p = *h;
  // The bounds go in as top, left, bottom, right with the corner at 0, so height comes before
  // width.
  pwbytes::PutU16LE(p + 0, 0);
  pwbytes::PutU16LE(p + 2, 0);
  pwbytes::PutU16LE(p + 4, uint16_t(s.height));
  pwbytes::PutU16LE(p + 6, uint16_t(s.width));
  pwbytes::PutU16LE(p + kImageKind, uint16_t(s.kind));
  pwbytes::PutU16LE(p + kImageRowBytes, uint16_t(s.rowBytes));
  pwbytes::PutU32LE(p + kImagePixelOffset, uint32_t(s.pixelOffset));
  pwbytes::PutU32LE(p + kImageTableOffset, uint32_t(tableAt));
  if (!s.pixels.empty()) std::memcpy(p + kImageDataBase, s.pixels.data(), s.pixels.size());
  if (!s.table.empty()) {
    char* t = p + kImageDataBase + tableAt;
    const int16_t count = s.tableCountMinusOne >= 0 ? s.tableCountMinusOne : int16_t(s.table.size() - 1);
    // The table stores its entry count less one. A spec can override it to claim more entries than
    // are present.
    pwbytes::PutU16LE(t + 6, uint16_t(count));
    for (size_t i = 0; i < s.table.size(); ++i)
      for (int c = 0; c < 4; ++c) pwbytes::PutU16LE(t + 8 + 8 * i + 2 * c, s.table[i][size_t(c)]);
  }
  return h;
}

class PSImages : public PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    PSOutputProc(kDriverBeginDocument, port_, &context_);
    InitPSElement(&e_);
    // In 256ths of a point, vertical before horizontal: 2 high and 17 wide, written as "17 2 0 0
    // ".
    e_.bounds = LRect{0, 0, 2 * 256, 17 * 256};
    e_.objectRecord = &record_;
  }
  void TearDown() override {
    if (image_) pwml_DisposeHandle(image_);
    PSJobFixture::TearDown();
  }
  Lines Write(const ImageSpec& spec) {
    // Write may run several times in a test, so the previous image is released first; the last is
    // left to TearDown.
    if (image_) pwml_DisposeHandle(image_);
    image_ = MakeImage(spec);
    record_.data = pwbytes::ToSlot(image_);
    ToPrinter();
    gEscapes.clear();
    EXPECT_EQ(PSOperatorProc(kPSImage, &e_), 1);
    Lines out;
    // Two bytes at either end of a block frame the text and are dropped.
    for (const EscapeCall& c : gEscapes) out.push_back(c.block.substr(2, c.block.size() - 4));
    return out;
  }
  PSElement e_;
  ObjectRecord record_{};
  Handle image_ = nullptr;
};

TEST_F(PSImages, AOneBitImageWritesItsRowsAsHexInsideASave) {
  // Seventeen one-bit pixels fill three bytes, so the fourth byte of each row, 0xFF here, does not
  // appear.
  const ImageSpec spec{1, 17, 2, 4, {0xAB, 0xCD, 0x80, 0xFF, 0x01, 0x02, 0x03, 0xFF}, {}};
  EXPECT_EQ(Write(spec), (Lines{"/tsave save def\r", "17 2 0 0 ", " 17 2 1 DoGrayImage\r", "ABCD80\r", "010203\r",
                                "tsave restore\r"}));
}

TEST_F(PSImages, ImagesThatCannotBeWrittenKeepOnlyTheBracket) {
  const Lines bracket{"/tsave save def\r", "17 2 0 0 ", "tsave restore\r"};
  // The rows are all present; only their length of 256 keeps them from being written.
  ImageSpec wide{1, 17, 2, 256, std::vector<uint8_t>(512, 0xFF), {}};
  EXPECT_EQ(Write(wide), bracket) << "row bytes above 255";
  ImageSpec unknown{7, 17, 2, 4, std::vector<uint8_t>(8, 0), {}};
  EXPECT_EQ(Write(unknown), bracket);
  record_.data = 0;
  e_.objectRecord = nullptr;
  ToPrinter();
  gEscapes.clear();
  EmitImage(&e_);
  EXPECT_EQ(gEscapes.size(), 3u) << "no object, no image";
}

TEST_F(PSImages, IndexedPixelsLookUpTheHighBytesOfTheirColours) {
  // Each 16-bit colour gives its high byte: 0xFFFF, 0x8000, 0 becomes FF8000 and 0x1234, 0xABCD,
  // 0x00FF becomes 12AB00.
  ImageSpec spec{2, 3, 1, 3, {0, 1, 9}, {{{0, 0xFFFF, 0x8000, 0x0000}}, {{1, 0x1234, 0xABCD, 0x00FF}}}};
  const Lines out = Write(spec);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[2], "3 1 8 DoColorImage\r");
  EXPECT_EQ(out[3], "FF800012AB00000000\r") << "an index past the table is black";
  spec.tableCountMinusOne = 200;  // more entries than the handle holds
  // Index 5 is within the claimed 201 entries but beyond the two held, so it must come out black
  // and not be read from past the handle.
  spec.pixels = {1, 5, 0};
  EXPECT_EQ(Write(spec)[3], "12AB00000000FF8000\r");
}

TEST_F(PSImages, DirectPixelsSkipTheirFirstByte) {
  // Four bytes per pixel. The leading 0x00 and 0xFF differ to show that neither reaches the
  // output.
  const ImageSpec spec{4, 2, 1, 8, {0x00, 0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66}, {}};
  const Lines out = Write(spec);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[2], "2 1 8 DoColorImage\r");
  EXPECT_EQ(out[3], "112233445566\r");
}

TEST_F(PSImages, OnlyRowsInsideTheHandleAreWritten) {
  // Rows count only when held in full: 6 bytes at 4 per row give one row, and so do 12 bytes at 8.
  struct Case {
    const char* name;
    ImageSpec spec;
    size_t rows;
  } cases[] = {
      {"two of four rows held", {1, 8, 4, 1, {0x0F, 0xF0}, {}}, 2},
      {"pixels past the handle", {1, 8, 2, 1, {0x0F, 0xF0}, {}, -1, 1 << 20}, 0},
      {"pixels before the data", {1, 8, 2, 1, {0x0F, 0xF0}, {}, -1, -200}, 0},
      {"indexed rows short", {3, 4, 3, 4, std::vector<uint8_t>(6, 0), {}}, 1},
      {"direct rows short", {4, 2, 2, 8, std::vector<uint8_t>(12, 0), {}}, 1},
  };
  for (const Case& c : cases) {
    const Lines out = Write(c.spec);
    ASSERT_GE(out.size(), 4u) << c.name;
    // The four fixed lines are the save, the size, the image operator and the restore; the
    // operator line is expected even with no rows to follow.
    EXPECT_EQ(out.size(), 4 + c.rows) << c.name;
    EXPECT_EQ(out.back(), "tsave restore\r") << c.name;
  }
}

}  // namespace
}  // namespace pwtest

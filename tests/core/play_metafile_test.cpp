/*
 * Plays a metafile held in a handle into a rectangle of a port and checks the resulting pixels.
 * RedSquareBytes records one picture through GDI and serialises it in either format, and its
 * caller disposes the handle. One test plays both formats into the same rectangle; the other
 * passes arguments that must be refused and expects the port to stay white.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/bridges.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "tests/toolbox/drawing_fixture.h"

namespace {

// A picture of a red square, as enhanced or as Windows metafile bytes in a handle.
Handle RedSquareBytes(bool enhanced) {
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  // A COLORREF keeps red in its low byte, so 0x0000FF is pure red.
  const HBRUSH red = CreateSolidBrush(0x0000FF);
  SelectObject(rec, red);
  SelectObject(rec, GetStockObject(NULL_PEN));
  Rectangle(rec, 0, 0, 100, 100);
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  if (!emf) return nullptr;
  // With no buffer these calls return the size needed; the second call below fills the handle. A
  // size of 0 leaves the result null, and the metafile and brush are still released.
  const UINT size = enhanced ? GetEnhMetaFileBits(emf, 0, nullptr)
                             : GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, 0);
  Handle h = size ? pwml_NewHandle(int32_t(size)) : nullptr;
  if (h) {
    const auto out = reinterpret_cast<BYTE*>(*h);
    if (enhanced) GetEnhMetaFileBits(emf, size, out);
    else GetWinMetaFileBits(emf, size, out, MM_ANISOTROPIC, 0);
  }
  DeleteEnhMetaFile(emf);
  // GDI does not delete a brush that is selected into a device context, so this waits until
  // CloseEnhMetaFile has ended the recording.
  DeleteObject(red);
  return h;
}

class PlayMetafileTest : public drawtest::DrawingTest {
 protected:
  GrafPtr graf() const { return drawtest::AsGraf(port()); }
};

TEST_F(PlayMetafileTest, PlaysIntoTheRectangleOfThePortsContext) {
  for (const bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "enhanced" : "windows");
    Fill(drawtest::kWhite);
    Handle h = RedSquareBytes(enhanced);
    ASSERT_NE(h, nullptr);
    const Rect into{10, 5, 30, 35};  // top, left, bottom, right
    EXPECT_TRUE(PlayMetafileHandle(graf(), h, pwml_GetHandleSize(h), &into, enhanced));
    const drawtest::Box box = drawtest::BoxUnlike(port(), drawtest::kWhite);
    // The picture stretches to the rectangle, give or take the edge pixel.
    EXPECT_NEAR(box.left, 5, 1);
    EXPECT_NEAR(box.top, 10, 1);
    // A Rect's right and bottom lie just outside its area, so the last red pixels are expected at
    // 34 and 29, not at 35 and 30.
    EXPECT_NEAR(box.right, 34, 1);
    EXPECT_NEAR(box.bottom, 29, 1);
    EXPECT_EQ(At(20, 20), drawtest::kRed);
    pwml_DisposeHandle(h);
  }
}

TEST_F(PlayMetafileTest, RefusesWhatItCannotPlay) {
  Handle good = RedSquareBytes(true);
  ASSERT_NE(good, nullptr);
  const int32_t size = pwml_GetHandleSize(good);
  Handle damaged = pwml_NewHandle(size);
  std::memcpy(*damaged, *good, size_t(size));
  // An enhanced metafile starts with its header's record type and size, so this breaks the header
  // while the handle keeps its length.
  std::memset(*damaged, 0xEE, 16);
  const Rect into{0, 0, 20, 20};
  struct Case {
    std::string name;
    Handle data;
    int32_t size;
    const Rect* rect;
    bool enhanced;
  };
  const Case cases[] = {
      {"nil handle", nullptr, size, &into, true},
      {"no rectangle", good, size, nullptr, true},
      {"size past the handle", good, size + 1, &into, true},
      {"no size", good, 0, &into, true},
      {"damaged enhanced", damaged, size, &into, true},
      {"enhanced bytes as a windows metafile", good, size, &into, false},
  };
  Fill(drawtest::kWhite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(PlayMetafileHandle(graf(), c.data, c.size, c.rect, c.enhanced));
  }
  EXPECT_EQ(drawtest::CountOf(port(), drawtest::kWhite), 1600);
  pwml_DisposeHandle(damaged);
  pwml_DisposeHandle(good);
}

}  // namespace

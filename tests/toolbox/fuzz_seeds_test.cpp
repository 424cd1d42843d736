// The seed corpora of the picture and BMP fuzz targets, made by the library's own writers and
// stored under the fixtures. With PW_WRITE_FUZZ_SEEDS=1 the tests write them afresh; either way
// each must read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/diagnostics.h"
#include "toolbox/pwml.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The stored seed, written first from make() when asked to.
Bytes Seed(const std::string& folder, const char* file, const std::function<Bytes()>& make) {
  const std::string dir = std::string(PW_TEST_FIXTURES_DIR) + "/" + folder + "/";
  QFile f(QString::fromStdString(dir + file));
  if (qgetenv("PW_WRITE_FUZZ_SEEDS") == "1") {
    QDir().mkpath(QString::fromStdString(dir));
    const Bytes bytes = make();
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    f.close();
  }
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
  const QByteArray stored = f.readAll();
  return Bytes(stored.begin(), stored.end());
}

class FuzzSeeds : public qdtest::QuickDrawTest {
 protected:
  // A recorded picture of the frame, with a few pixels drawn into it.
  static Bytes Picture(Rect frame, bool drawn) {
    PicHandle pic = pwml_OpenPicture(&frame);
    if (drawn) {
      const HDC dc = PWML_GetDrawingDC();
      SetPixel(dc, 1, 0, RGB(255, 0, 0));
      const RECT bar{0, 1, 3, 2};
      const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(dc, &bar, blue);
      DeleteObject(blue);
      const HBRUSH grey = CreateSolidBrush(RGB(90, 90, 90));
      const RECT block{2, 2, frame.right - frame.left, frame.bottom - frame.top};
      FillRect(dc, &block, grey);
      DeleteObject(grey);
    }
    pwml_ClosePicture();
    const auto h = reinterpret_cast<Handle>(pic);
    const auto* p = reinterpret_cast<const uint8_t*>(*h);
    const Bytes bytes(p, p + pwml_GetHandleSize(h));
    pwml_KillPicture(pic);
    return bytes;
  }

  // A section of the depth with a few pixels set, saved as a BMP file by the library.
  static Bytes SavedSection(uint16_t depth) {
    const HBITMAP section = PWML_CreateDefaultDIBSection(7, 5, depth);
    EXPECT_NE(section, 0u);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, section);
    SetPixel(dc, 0, 0, RGB(255, 255, 255));
    SetPixel(dc, 3, 2, RGB(255, 0, 0));
    SetPixel(dc, 6, 4, RGB(0, 0, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    const QString path = QDir::temp().filePath(QStringLiteral("pw-bmp-seed-%1.bmp").arg(depth));
    EXPECT_EQ(PWML_SaveDIBSectionAsBMP(reinterpret_cast<const WCHAR*>(path.utf16()), section), 1);
    DeleteObject(section);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    f.remove();
    return Bytes(b.begin(), b.end());
  }

  // The library writes no run-length files: these two are a saved 8-bit and 4-bit file with
  // their pixels packed by hand (runs, a literal, a delta, ends of line, the end).
  static Bytes RunLength(uint16_t depth) {
    Bytes file = SavedSection(depth);
    const uint32_t offBits = pwbytes::GetU32LE(&file[10]);
    file.resize(offBits);
    const Bytes codes = depth == 8
                            ? Bytes{3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 0, 2, 1, 1, 4, 0, 0, 0, 0, 1}
                            : Bytes{3, 0x12, 0, 3, 0x21, 0x30, 0, 0, 0, 2, 2, 1, 2, 0x44, 0, 0, 0, 1};
    file.insert(file.end(), codes.begin(), codes.end());
    pwbytes::PutU32LE(&file[14 + 16], depth == 8 ? BI_RLE8 : BI_RLE4);
    pwbytes::PutU32LE(&file[14 + 20], uint32_t(codes.size()));
    pwbytes::PutU32LE(&file[2], uint32_t(file.size()));
    return file;
  }
};

TEST_F(FuzzSeeds, ThePictureSeedsDraw) {
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 12, 16});
  pwml_MacSetPort(qdtest::AsGraf(world));
  struct Case {
    const char* file;
    Rect frame;
    bool drawn;
  } cases[] = {{"one-pixel.pict", {0, 0, 1, 1}, true},
               {"empty.pict", {0, 0, 10, 20}, false},
               {"drawn.pict", {0, 0, 12, 16}, true},
               {"offset.pict", {3, 5, 9, 14}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = Seed("picture-seeds", c.file, [&] { return Picture(c.frame, c.drawn); });
    ASSERT_GT(bytes.size(), 10u);
    const Rect target{0, 0, 12, 16};
    EXPECT_EQ(PWML_DrawPictureBytes(bytes.data(), bytes.size(), &target, PWML_GetDrawingDC()), 0);
  }
  pwml_DisposeGWorld(world);
}

TEST_F(FuzzSeeds, TheBmpSeedsRead) {
  struct Case {
    const char* file;
    std::function<Bytes()> make;
  } cases[] = {{"depth1.bmp", [] { return SavedSection(1); }},
               {"depth4.bmp", [] { return SavedSection(4); }},
               {"depth8.bmp", [] { return SavedSection(8); }},
               {"depth16.bmp", [] { return SavedSection(16); }},
               {"depth24.bmp", [] { return SavedSection(24); }},
               {"depth32.bmp", [] { return SavedSection(32); }},
               {"rle8.bmp", [] { return RunLength(8); }},
               {"rle4.bmp", [] { return RunLength(4); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = Seed("bmp-seeds", c.file, c.make);
    DWORD error = 99;
    const HBITMAP bm = pwgdi::CreateDIBSectionFromBMP(bytes.data(), bytes.size(), &error);
    EXPECT_NE(bm, 0u);
    EXPECT_EQ(error, 0u);
    BITMAP info{};
    EXPECT_TRUE(GetObject(bm, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 5);
    DeleteObject(bm);
  }
}

}  // namespace

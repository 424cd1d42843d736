// The page's picture copied to the clipboard from a document opened from a file, read back
// through the platform clipboard: the page's pixels as a device-independent bitmap, TIFF only
// when the preferences ask for it, and an enhanced metafile of the objects.
#include <gtest/gtest.h>

#include <QImage>

#include "core/core_vars.h"
#include "core/preferences.h"
#include "objects/canvas_win.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "tests/app/live_page_fixture.h"

namespace pwframetest {
namespace {

constexpr uint32_t kTiffOnClipboard = 0x2000000;

class CanvasClipboardLiveTest : public LivePageTest {
 protected:
  void SetUp() override {
    LivePageTest::SetUp();
    // The preferences as the start leaves them, when this start made none.
    if (!GetPrefsHandle()) {
      ownPrefs_ = pwml_NewHandleClear(kPrefsRecordSize);
      SetPrefsHandle(ownPrefs_);
    }
  }
  void TearDown() override {
    SetTiffPreference(false);
    LivePageTest::TearDown();
    if (ownPrefs_) {
      if (GetPrefsHandle() == ownPrefs_) SetPrefsHandle(nullptr);
      pwml_DisposeHandle(ownPrefs_);
    }
  }
  Handle ownPrefs_ = nullptr;
  CPWCanvasWin* Canvas() { return dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas()); }
  static void SetTiffPreference(bool on) {
    Handle prefs = GetPrefsHandle();
    if (!prefs || !*prefs) return;
    auto* word = reinterpret_cast<uint8_t*>(*prefs) + 4;
    const uint32_t v = pwbytes::GetU32LE(word);
    pwbytes::PutU32LE(word, on ? v | kTiffOnClipboard : v & ~kTiffOnClipboard);
  }
  static QByteArray Bytes(UINT format) {
    QByteArray out;
    if (!pwclipboard::OpenClipboard(0)) return out;
    if (HANDLE32 g = pwclipboard::GetClipboardData(format)) {
      const void* p = pwglobalmem::GlobalLock(HGLOBAL(g));
      if (p) out = QByteArray(static_cast<const char*>(p), qsizetype(pwglobalmem::GlobalSize(HGLOBAL(g))));
      pwglobalmem::GlobalUnlock(HGLOBAL(g));
    }
    pwclipboard::CloseClipboard();
    return out;
  }
  // The clipboard's bitmap with the file header it travels without.
  static QImage DibImage(const QByteArray& dib) {
    if (dib.size() < 40) return QImage();
    QByteArray file("BM");
    file.append(QByteArray(12, '\0'));
    const uint32_t headerSize = pwbytes::GetU32LE(reinterpret_cast<const uint8_t*>(dib.constData()));
    const uint16_t bits = pwbytes::GetU16LE(reinterpret_cast<const uint8_t*>(dib.constData()) + 14);
    const uint32_t colours = pwbytes::GetU32LE(reinterpret_cast<const uint8_t*>(dib.constData()) + 32);
    const uint32_t table = bits <= 8 ? 4 * (colours ? colours : (1u << bits)) : 0;
    pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(file.data()) + 2, uint32_t(14 + dib.size()));
    pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(file.data()) + 10, 14 + headerSize + table);
    file.append(dib);
    return QImage::fromData(file, "BMP");
  }
  static bool HasColour(const QImage& image) {
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) {
        const QRgb c = image.pixel(x, y);
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) return true;
      }
    return false;
  }
};

TEST_F(CanvasClipboardLiveTest, ThePagePictureGoesAsABitmapTiffOnlyWhenAskedAndAMetafile) {
  pwtest::SampleOptions options;
  options.lineChart = false;
  options.pieChart = false;
  ASSERT_TRUE(OpenSample(options));
  const UINT drawing = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60Drawing"));
  for (const bool tiff : {false, true}) {
    SetTiffPreference(tiff);
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    pwclipboard::CloseClipboard();
    ASSERT_GE(Canvas()->CopyCanvasPicture(), 2) << tiff;
    const QImage dib = DibImage(Bytes(CF_DIB));
    ASSERT_FALSE(dib.isNull()) << tiff;
    // The page's objects, with the chart's coloured bars among them.
    LRect extent{};
    ASSERT_GE(GetObjectsExtent(Port(), List(), &extent, 0), 0);
    // At the screen's 96 dots an inch.
    EXPECT_NEAR(dib.width(), (extent.right - extent.left) / 256 * 96 / 72, 3);
    EXPECT_NEAR(dib.height(), (extent.bottom - extent.top) / 256 * 96 / 72, 3);
    EXPECT_TRUE(HasColour(dib));
    EXPECT_EQ(pwclipboard::IsClipboardFormatAvailable(CF_TIFF) != 0, tiff);
    if (tiff) {
      const QImage t = QImage::fromData(Bytes(CF_TIFF), "TIFF");
      EXPECT_EQ(t.size(), dib.size());
    }
    EXPECT_TRUE(pwclipboard::IsClipboardFormatAvailable(CF_ENHMETAFILE));
    EXPECT_FALSE(pwclipboard::IsClipboardFormatAvailable(drawing));
  }
  // A copy of the selection keeps its objects beside the picture.
  Canvas()->SelectAllObjects();
  ASSERT_NE(Canvas()->CopySelection(), 0);
  EXPECT_TRUE(pwclipboard::IsClipboardFormatAvailable(drawing));
  EXPECT_TRUE(pwclipboard::IsClipboardFormatAvailable(CF_DIB));
}

}  // namespace
}  // namespace pwframetest

// A line chart of four series with a marker at every point, written as a PNG and recorded as the
// enhanced metafile the EMF export and the clipboard write: the pixels and the metafile's bytes
// are pinned by digests (the pixels' taken since the raster export draws as the window does), so
// that no shortcut in the drawing, the recorder, the player or the text outlines changes a byte.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>

#include "bench/support/chart_bench.h"
#include "bench/support/page_bench.h"
#include "chart/chart_objects.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/overlay_state.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/metafile/metafile.h"
#include "tests/support/test_support.h"

namespace {

constexpr int16_t kSeries = 4;
// A file-level variable because SeriesDefaults is passed as a plain function and carries no state
// of its own; MakeChart must set it before the chart is built.
int16_t gSymbolFont = 0;

// Xors in each byte, then multiplies modulo 2^64. Passing an earlier result as h continues that
// digest, and a size of 0 returns h unchanged, so data may then be null. Changing either constant
// changes the pinned values.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t PixelDigest(const QImage& image) {
  // One fixed format keeps the digest independent of how the PNG was decoded, and hashing the size
  // first separates images with equal bytes but another shape.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  uint64_t h = Fnv(nullptr, 0);
  const int size[2] = {argb.width(), argb.height()};
  h = Fnv(size, sizeof size, h);
  for (int y = 0; y < argb.height(); ++y) h = Fnv(argb.constScanLine(y), size_t(argb.width()) * 4, h);
  return h;
}

// Each series its own line colour and marker colour, so that a pen or a brush carried over from
// one object to the next shows.
PWStatus SeriesDefaults(ChartRecordRequest* request) {
  // A request without a buffer, or for another record, is answered OK with nothing written.
  if (!request->buffer) return kStatusOK;
  auto* bytes = static_cast<uint8_t*>(request->buffer);
  const uint8_t series = uint8_t(request->sub > 0 ? request->sub : 0);
  if (request->id == kSeriesLineRecordId && request->length >= int32_t(sizeof(ObjectAttributes))) {
    ObjectAttributes a{};
    a.linePattern = 2;
    a.lineWidth = 256;
    // Lines take colours 1 to 4 and markers 5 to 8, the eight coloured entries of SetUp's table:
    // series 2 gets line colour 3 and marker colour 7.
    a.lineColor = uint8_t(1 + series % 4);
    std::memcpy(bytes, &a, sizeof a);
  } else if (request->id == kSymbolRecordId && request->length >= int32_t(sizeof(TextStyle))) {
    TextStyle t{};
    t.font = gSymbolFont;
    t.size = 6;
    t.styleWord8 = 'l';
    t.color = uint8_t(5 + series % 4);
    std::memcpy(bytes, &t, sizeof t);
  }
  return kStatusOK;
}

class LineChartRasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    // The toolbox start count is process-wide, so TearDown puts the saved value back.
    savedCount_ = pwcore::ToolboxStartCount();
    pwcore::SetToolboxStartCount(1);
    // A chart an earlier test left current would lend this one its settings and its series.
    ResetCurrentChart();
    ResetChartTypeTables();
    ResetChartContext();
    ResetOverlayState();
    InstallCanvasWindowProcs();
    InstallPointPoolKindProcs();
    doc_ = pwml_NewHandleClear(sizeof(DocRecord));
    // The table is a 2-byte count followed by its entries; the palette is an 8-byte header and 8
    // bytes an entry, and its ctSize is the count less one.
    table_ = pwml_NewHandleClear(2 + kMinColorCount * kDocColorEntrySize);
    palette_ = pwml_NewHandleClear(Size(8 + 8 * kMinColorCount));
    ASSERT_TRUE(doc_ && table_ && palette_);
    pwbytes::PutU16LE(*table_, uint16_t(kMinColorCount));
    reinterpret_cast<ColorTable*>(*palette_)->ctSize = int16_t(kMinColorCount - 1);
    for (int i = 0; i < kMinColorCount; ++i) {
      // Black but for eight entries of their own colours.
      const uint16_t r = i >= 1 && i <= 8 ? uint16_t(i * 7000) : 0;
      // Entry 1 is (7000, 55000, 30000) and entry 8 is (56000, 20000, 60000); red grows with i, so
      // no two of the eight are alike.
      const uint16_t g = i >= 1 && i <= 8 ? uint16_t(60000 - i * 5000) : 0;
      const uint16_t b = i >= 1 && i <= 8 ? uint16_t((i % 3) * 30000) : 0;
      char* entry = *table_ + 2 + i * kDocColorEntrySize;
      pwbytes::PutU16LE(entry, r);
      pwbytes::PutU16LE(entry + 2, g);
      pwbytes::PutU16LE(entry + 4, b);
      if (i < 1 || i > 8) pwbytes::PutU16LE(entry + 12, 10000);
      char* shade = *palette_ + 8 + 8 * i;
      pwbytes::PutU16LE(shade + 2, r);
      pwbytes::PutU16LE(shade + 4, g);
      pwbytes::PutU16LE(shade + 6, b);
    }
    // The record refers to both tables from here on, so they must live as long as it is current.
    DocRecordOf(doc_)->colorTable = pwbytes::ToSlot(table_);
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(palette_);
    SetCurrentDocRecord(doc_);
    window_ = pwbench::NewPlainWindow();
    canvas_ = new CPWCanvasWin(window_);
    pwbench::PutLetterPage(canvas_->GetPort(), doc_);
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    GrafPtr port = canvas_->GetPort();
    // The window lets go of the list before it is disposed of. list_ is null if MakeChart stopped
    // before making it.
    WindowRecordOf(GetPortWindowRecord(port))->objectList = 0;
    if (list_) DisposeObjectList(list_, nullptr);
    DisposeGatheredData();
    DisposeHandleChecked(CurrentChart().store);
    CurrentChart().store = nullptr;
    ResetCurrentChart();
    ResetChartTypeTables();
    ResetOverlayState();
    // The canvas goes before the window it was built on, and the window is destroyed only if it
    // still exists.
    delete canvas_;
    if (pwmessages::IsWindow(window_)) pwmessages::DestroyWindow(window_);
    SetCurrentDocRecord(nullptr);
    pwml_DisposeHandle(doc_);
    pwml_DisposeHandle(table_);
    pwml_DisposeHandle(palette_);
    ResetObjectKindProcs();
    pwcore::SetToolboxStartCount(savedCount_);
  }

  void MakeChart(int32_t points) {
    gSymbolFont = GetFontNumberForName(u"VexaSymbol");
    ASSERT_GT(gSymbolFont, 0);
    pwbench::MakeLineChart(kSeries, points, SeriesDefaults);
    list_ = pwbench::NewChartObjectList(false);
    ASSERT_EQ(MakeSeriesLines(0), 0);
    ASSERT_EQ(MakeSymbols(0), 0);
    ASSERT_EQ(GroupSeriesObjects(), 0);
    (void)ReleasePointListPool();
    // The chart drops its reference and the window's record takes over the list, which TearDown
    // disposes of through list_.
    CurrentChart().objectList = nullptr;
    WindowRecordOf(GetPortWindowRecord(canvas_->GetPort()))->objectList = pwbytes::ToSlot(list_);
  }

  // Gives a null image on failure, which the caller must test; the dpi in the file name keeps the
  // sizes apart.
  QImage RasterAt(uint32_t dpi) {
    PWWinExport exporter;
    ComponentEntry* png = pwbench::ExportWholePage(exporter, canvas_, dpi);
    EXPECT_NE(png, nullptr);
    if (!png) return QImage();
    const QString path = dir_.filePath(QStringLiteral("chart-%1.png").arg(dpi));
    EXPECT_EQ(exporter.ExportRaster(canvas_, png, path, nullptr, false), 0);
    return QImage(path);
  }

  uint64_t MetafileDigest(int16_t dpi) {
    // Rect is top, left, bottom, right: 792 high and 612 wide, a Letter page in points.
    Rect box{0, 0, 792, 612};
    const HDC reference = pwmessages::GetDC(0);
    void* made = canvas_->RenderToMetafile(reference, &box, 0, 1, dpi);
    pwmessages::ReleaseDC(0, reference);
    EXPECT_NE(made, nullptr);
    if (!made) return 0;
    // The bytes are taken before the metafile is deleted, as its handle is no longer valid
    // afterwards.
    const QByteArray bytes = pwmetafile::EnhBytes(HENHMETAFILE(reinterpret_cast<uintptr_t>(made)));
    canvas_->DeleteMetafile(made);
    return Fnv(bytes.constData(), size_t(bytes.size()));
  }

  int32_t savedCount_ = 0;
  Handle doc_ = nullptr, table_ = nullptr, palette_ = nullptr, list_ = nullptr;
  HWND window_{};
  CPWCanvasWin* canvas_ = nullptr;
  QTemporaryDir dir_;
};

TEST_F(LineChartRasterTest, TheChartsPixelsAndMetafileKeepTheirDigests) {
  MakeChart(1000);
  // A Letter page is 8.5 x 11 inches, so 150 dpi gives 1275 x 1650 pixels. SCOPED_TRACE adds the
  // dpi to a row's failure messages.
  struct Row {
    uint32_t dpi;
    int width, height;
    uint64_t digest;
  } rows[] = {
      {72, 612, 792, 0x60673f8b63f72079ull},
      {150, 1275, 1650, 0x6915cff772f2f613ull},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dpi);
    const QImage image = RasterAt(row.dpi);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), row.width);
    EXPECT_EQ(image.height(), row.height);
    EXPECT_EQ(PixelDigest(image), row.digest) << std::hex << PixelDigest(image);
  }
  // gtest evaluates the streamed part only on failure, so the second rendering, which prints the
  // new value in hexadecimal, costs nothing when the digest matches.
  EXPECT_EQ(MetafileDigest(72), 0xf1ec9fe414865febull) << std::hex << MetafileDigest(72);
  EXPECT_EQ(MetafileDigest(96), 0x239f6c3ebe50e53aull) << std::hex << MetafileDigest(96);
}

}  // namespace

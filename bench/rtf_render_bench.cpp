// A rich text object loads, lays out and plays its RTF at every draw: a 10,000-character text of
// mixed runs, drawn into a bitmap and recorded into a metafile.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/metafile/metafile.h"
#include "text/rtf/gdiplus_rtf_renderer.h"

namespace {

// Cycles through four pieces, worth 27 + 9 + 15 + 3 = 54 characters a round. After 185 rounds the
// count is 9,990, so one more plain piece is added and the loop ends at 10,017.
QByteArray LongRtf() {
  QByteArray rtf(
      "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset128 MS Gothic;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs20 ");
  // Counts the characters of the text, not the bytes of the RTF, which also hold the control
  // words.
  int chars = 0;
  for (int i = 0; chars < 10000; ++i) {
    switch (i % 4) {
      case 0: rtf += "plain words of a paragraph "; chars += 27; break;
      // The first space after \b0 only ends the control word; the second belongs to the text,
      // which makes 8 + 1 = 9.
      case 1: rtf += "\\b bold run\\b0  "; chars += 9; break;
      case 2: rtf += "\\cf1\\ul red underlined\\ul0\\cf0  "; chars += 15; break;
      default: rtf += "\\f1\\'8a\\'bf\\'8e\\'9a\\f0 \\par "; chars += 3; break;
    }
  }
  return rtf + "}";
}

// Installs a renderer only when there is none, so the benchmarks can run in any order, or alone,
// and share one.
void Ensure() {
  if (!GetRTFTextRenderer()) InstallRTFTextRenderer();
}

void BM_DrawRTFTextIntoBitmap(benchmark::State& state) {
  Ensure();
  const QByteArray rtf = LongRtf();
  QImage image(800, 1200, QImage::Format_ARGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    pwgdiplus::Graphics g(&image);
    // Set afresh at each pass because the call takes it by pointer and its bottom is read
    // afterwards. It is taller than the 1,200-pixel image, so text laid out lower down falls
    // outside the bitmap.
    RECT rect{0, 0, 800, 4000};
    DrawRTFText(&g, &rect, rtf, 1, 0, 0);
    benchmark::DoNotOptimize(rect.bottom);
  }
}
BENCHMARK(BM_DrawRTFTextIntoBitmap)->Unit(benchmark::kMillisecond);

void BM_PlayListIntoMetafile(benchmark::State& state) {
  Ensure();
  QImage image(8, 8, QImage::Format_ARGB32);
  pwgdiplus::Graphics g(&image);
  RECT rect{0, 0, 800, 4000};
  // Drawn once before the timing starts, to leave the display list in the shared renderer. The
  // loop then measures only playing that list, and the tiny image is never drawn to again.
  DrawRTFText(&g, &rect, LongRtf(), 1, 0, 0);
  for (auto _ : state) {
    const HDC dc = CreateEnhMetaFileW(pwgdi::ScreenDC(), nullptr, nullptr, nullptr);
    pwrichedit::PlayRenderList(GetRTFTextRenderer()->DisplayList(), dc);
    // Closing ends the recording and turns the device context into a metafile handle; deleting
    // that handle keeps the passes from piling up metafiles.
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  }
}
BENCHMARK(BM_PlayListIntoMetafile)->Unit(benchmark::kMillisecond);

// A text with pictures, drawn again as a rich text object is: a 512-pixel PNG and a metafile,
// each read once and then taken from the pictures kept.
QByteArray PictureRtf() {
  QImage picture(512, 512, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  // The frame is in hundredths of a millimetre, so 5000 is 50 mm each way.
  const RECT frame{0, 0, 5000, 5000};
  const HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  const HBRUSH brush = CreateSolidBrush(0x0000FF);
  const RECT all{0, 0, 100, 100};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The bytes are taken out while the handle still exists; the text below is built from them after
  // it is deleted.
  const QByteArray emfBytes = pwmetafile::EnhBytes(emf);
  DeleteEnhMetaFile(emf);
  // Both pictures are written as hex, two digits to a byte, and shown at 2880 twips, which is 2
  // inches.
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 A{\\pict\\pngblip\\picwgoal2880\\pichgoal2880 " +
         png.toHex() + "} B{\\pict\\emfblip\\picwgoal2880\\pichgoal2880 " + emfBytes.toHex() + "} C\\par}";
}

void BM_DrawRTFTextWithPictures(benchmark::State& state) {
  Ensure();
  const QByteArray rtf = PictureRtf();
  QImage image(800, 600, QImage::Format_ARGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    pwgdiplus::Graphics g(&image);
    RECT rect{0, 0, 800, 600};
    DrawRTFText(&g, &rect, rtf, 1, 0, 0);
    benchmark::DoNotOptimize(rect.bottom);
  }
}
BENCHMARK(BM_DrawRTFTextWithPictures)->Unit(benchmark::kMillisecond);

}  // namespace

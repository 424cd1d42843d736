// A chart's segment series drawn from the point list pool into an image at 96 dpi: the points are
// lent from the pool to the segment-set kind once per object. A list holds at most 65,535 points,
// so a long series is several objects of 50,000 points; the time should grow with the points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QImage>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/kinds/chart_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

namespace {

constexpr int32_t kPointsPerObject = 50000;

struct Page {
  Page() : image(800, 600, QImage::Format_ARGB32) {
    if (pwml_Initialize(1) != 0) std::abort();
    image.fill(Qt::white);
    dc = pwgdi::CreateImageDC(&image);
    Ptr p = pwml_NewPtrClear(kWindowPortSize);
    p[kPortVisible] = 1;
    port = reinterpret_cast<GrafPtr>(p);
    record = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
    SetPortWindowRecord(port, record);
    auto* w = reinterpret_cast<WindowRecord*>(*record);
    w->zoomNumerator = w->zoomDenominator = 1;
    w->flags = kNoMarginFlag;
    w->contentRect = Rect{0, 0, 600, 800};
    w->currentDC = dc;
    // A one-colour document: the pen takes colour 0, black.
    doc = pwml_NewHandleClear(kDocRecordHeaderSize);
    palette = pwml_NewHandleClear(8 + 8);
    DocRecordOf(doc)->paletteTable = pwbytes::ToSlot(palette);
    w->docRecord = pwbytes::ToSlot(doc);
    graphics = new pwgdiplus::Graphics(&image);
    PushCurrentGraphics(graphics);
    gDrawingPort = port;
  }
  QImage image;
  HDC dc = 0;
  GrafPtr port = nullptr;
  Handle record = nullptr;
  Handle doc = nullptr;
  Handle palette = nullptr;
  pwgdiplus::Graphics* graphics = nullptr;
  // The painter lets go of the image before it goes; the Toolbox's blocks go with the process.
  ~Page() {
    PopCurrentGraphics();
    delete graphics;
  }
};

// A noisy wave across the page: consecutive pairs are the segments, a few pixels long.
std::vector<ObjectRecord> BuildSeries(int32_t points) {
  std::vector<ObjectRecord> objects;
  DisposeHandleChecked(ReleasePointListPool());
  ResetPointListPool();
  for (int32_t done = 0; done < points; done += kPointsPerObject) {
    const int32_t offset = NewPointList();
    const int32_t n = std::min(kPointsPerObject, points - done);
    for (int32_t k = 0; k < n; ++k) {
      const double t = double(done + k) / points;
      const double v = 300 + 200 * std::sin(t * 40) + 20 * std::sin(double(done + k) * 0.7);
      AddPointToList(LPoint{int32_t(v * 192), int32_t((20 + 760 * t) * 192)});
    }
    ClosePointList();
    ObjectRecord r{};
    r.kind = kKindChartPolyline;
    r.proc = ObjectProcId(ChartPolylineObjectProc);
    r.geometry = r.bounds = LRect{0, 0, 600 * 192, 800 * 192};
    auto* a = reinterpret_cast<ObjectAttributes*>(r.attributes);
    a->fillPattern = 1;
    a->linePattern = 3;
    a->lineWidth = 192;
    pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(&r) + kPointListOffsetField, uint32_t(offset));
    objects.push_back(r);
  }
  Handle pool = ReleasePointListPool();
  for (ObjectRecord& r : objects) pwbytes::PutSlot(reinterpret_cast<uint8_t*>(&r) + kPointListPoolField, pool);
  return objects;
}

// One page for the program: the Toolbox is started once.
Page& ThePage() {
  static Page page;
  return page;
}

void BM_DrawChartSegmentSeries(benchmark::State& state) {
  Page& page = ThePage();
  std::vector<ObjectRecord> series = BuildSeries(int32_t(state.range(0)));
  for (auto _ : state) {
    for (ObjectRecord& r : series) benchmark::DoNotOptimize(ChartPolylineObjectProc(kObjMsgDraw, page.port, &r));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (!series.empty())
    DisposeHandleChecked(pwbytes::GetSlotPtr<char*>(reinterpret_cast<uint8_t*>(&series[0]) + kPointListPoolField));
}
BENCHMARK(BM_DrawChartSegmentSeries)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

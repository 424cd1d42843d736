#include "output/ps_pictograph.h"

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/port_links.h"
#include "objects/doc_chart_list.h"
#include "model/window_record.h"
#include "objects/kinds/pictographs.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "translate/document/library_conversion.h"

namespace pwoutput {

namespace {

constexpr int16_t kPictureListBlock = -147;
constexpr int16_t kTickPositionsBlock = -262;
constexpr int16_t kLastPicture = 255;

Handle DocOf(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle doc = w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
  return doc ? doc : GetChartDocRecord();
}

int16_t SetCurrentChartOfPort(GrafPtr port, int16_t chartId) { return int16_t(SetCurrentChartOfCanvas(DocOf(port), chartId)); }

bool ChartAndAxisRecords(void* block, int16_t chartId) { return GetChartAndAxisRecords(block, chartId); }

bool ChartFrame(GrafPtr port, int16_t chartId, LRect* out) { return GetChartFrame(DocOf(port), chartId, out) == 0; }

Handle ChartPicture(int16_t index) { return index > 0 ? GetChartRecordHandle(kPictureListBlock, index) : nullptr; }

// The first free number from 1 upward takes the picture; 0 when all are taken or the store fails.
int16_t AddPicture(Handle flattened) {
  if (!flattened) return 0;
  for (int16_t n = 1; n <= kLastPicture; ++n) {
    if (Handle used = GetChartRecordHandle(kPictureListBlock, n)) {
      pwml_DisposeHandle(used);
      continue;
    }
    return PutChartRecordHandle(flattened, kPictureListBlock, n) == 0 ? n : int16_t(0);
  }
  return 0;
}

Handle TickPositions(int16_t sub) { return GetChartRecordHandle(kTickPositionsBlock, sub); }

Handle ElementsFromStored(Handle stored) {
  return PWIO::LibraryElementsFromFileVersion(stored, PWIO::kLibraryCodeV7, false);
}

const PictographServices kServices{SetCurrentChartOfPort, ChartAndAxisRecords, ChartFrame, ChartPicture,
                                   AddPicture,            TickPositions,       ElementsFromStored};

}  // namespace

void PictoFillPS(PSElement* element) { PSPictoFill(element); }

void InstallPictographs() {
  SetPictographServices(&kServices);
  InstallPictographRenderer();
}

}  // namespace pwoutput

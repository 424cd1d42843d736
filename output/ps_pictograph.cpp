/*
 * Connects the pictograph renderer to the chart engine and the library conversion. Small adapters
 * turn ports into document records and result codes into booleans, and one constant table hands
 * them to the renderer.
 */
#include "output/ps_pictograph.h"

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/types/chart_pictures.h"
#include "core/port_links.h"
#include "objects/doc_chart_list.h"
#include "core/window_record.h"
#include "objects/kinds/pictographs.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "translate/document/library_conversion.h"

namespace pwoutput {

namespace {

// A port without a window record, or a window without a document, falls back to the chart engine's
// own document record.
Handle DocOf(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle doc = w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
  return doc ? doc : GetChartDocRecord();
}

int16_t SetCurrentChartOfPort(GrafPtr port, int16_t chartId) { return int16_t(SetCurrentChartOfCanvas(DocOf(port), chartId)); }

bool ChartAndAxisRecords(void* block, int16_t chartId) { return GetChartAndAxisRecords(block, chartId); }

// GetChartFrame answers 0 for success, hence the comparison.
bool ChartFrame(GrafPtr port, int16_t chartId, LRect* out) { return GetChartFrame(DocOf(port), chartId, out) == 0; }

Handle ElementsFromStored(Handle stored) {
  return PWIO::LibraryElementsFromFileVersion(stored, PWIO::kLibraryCodeV7, false);
}

const PictographServices kServices{SetCurrentChartOfPort, ChartAndAxisRecords, ChartFrame, GetChartPicture,
                                   AddChartPicture,       GetAxisTickPositions, ElementsFromStored};

}  // namespace

void PictoFillPS(PSElement* element) { PSPictoFill(element); }

// The services are set first, so the renderer is not in place before the table it calls through.
void InstallPictographs() {
  SetPictographServices(&kServices);
  InstallPictographRenderer();
}

}  // namespace pwoutput

/*
 * Reads and writes a series' symbol record through the chart request services, testing each
 * service pointer first so that an absent one counts as failure. The record calls name no chart,
 * so MakeSymbolChartCurrent has to run before them.
 */
#include "model/series_symbol.h"

#include <cstring>

#include "model/canvas.h"
#include "model/chart_request_services.h"

namespace {

const ChartRequestServices& S() { return GetChartRequestServices(); }

// Status -1 passes as well as 0, so a defaulted record can be edited and written back.
bool ReadOK(PWStatus s) { return s == 0 || s == -1; }

}  // namespace

bool MakeSymbolChartCurrent(CPWCanvas* canvas, int16_t chartId) {
  return canvas && chartId > 0 && S().setCurrentChartOfCanvas &&
         S().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId) == 0;
}

int32_t GetSeriesSymbol(CPWCanvas* canvas, int16_t elementType, SymbolFormat* out, int16_t index) {
  if (!canvas || !out || !S().getChartRecord) return 0;
  // Element type 21 with index 0 asks for record -21, sub-id 1.
  return ReadOK(S().getChartRecord(int16_t(-elementType), int16_t(index + 1), 0, out, int32_t(sizeof *out))) ? 1 : 0;
}

int32_t SetSeriesSymbol(CPWCanvas* canvas, const SymbolFormat* symbol, int16_t elementType, int16_t index) {
  if (!canvas || !symbol || !S().getChartRecord || !S().setChartRecord) return 0;
  // The stored record is read first so that the bytes not copied below, sizeHigh and the reserved
  // ones, go back unchanged.
  SymbolFormat record{};
  const int16_t id = int16_t(-elementType), sub = int16_t(index + 1);
  if (!ReadOK(S().getChartRecord(id, sub, 0, &record, int32_t(sizeof record)))) return 0;
  record.font = symbol->font;
  record.size = symbol->size;
  record.colour = symbol->colour;
  record.symbol = symbol->symbol;
  record.flags = symbol->flags;
  record.picture = symbol->picture;
  record.pictureByte2 = symbol->pictureByte2;
  record.pictureByte1 = symbol->pictureByte1;
  record.charSetWord = symbol->charSetWord;
  return ReadOK(S().setChartRecord(id, sub, 0, &record, int32_t(sizeof record))) ? 1 : 0;
}

bool RegenerateSymbolChart(CPWCanvas* canvas) {
  return canvas && S().regenerateSelectedChart && S().regenerateSelectedChart(canvas->GetPort());
}

#include "ui/library/library_chart_builder.h"

#include <cstring>

#include "chart/chart_window_seam.h"
#include "model/canvas.h"
#include "model/chart_creation_request.h"
#include "platform/bytes.h"
#include "ui/library/chart_library.h"
#include "ui/library/library_drop.h"
#include "ui/library/library_placement.h"
#include "ui/library/library_stream.h"

namespace {

constexpr int32_t kSpecNameAt = 8;
constexpr int32_t kSpecNameLength = 64;
// The generation flags a library design takes over: keep its own data in place of the sheet's,
// and relink to the sheet selection at once.
constexpr int32_t kDesignFlags = int32_t(kApplyPlaceData | kApplyRegenerateMode);

// The item a chart description names: by its id, else (one from another list) by its name.
bool FindDesign(CPWLibrary* library, const uint8_t* spec, LibraryTemplate* out) {
  if (library->FindItem(pwbytes::GetI32LE(spec + kChartSpecId), out)) return true;
  Handle list = library->GetSpecList();
  const int16_t count = list && *list ? pwbytes::GetI16LE(*list + kSpecListCount) : int16_t(0);
  for (int16_t i = 0; i < count; ++i) {
    const char* at = *list + kSpecListFirst + kChartSpecSize * i;
    if (std::memcmp(at + kSpecNameAt, spec + kSpecNameAt, kSpecNameLength * sizeof(char16_t)) == 0)
      return library->FindItem(pwbytes::GetI32LE(at + kChartSpecId), out);
  }
  return false;
}

const ChartWindowServices kServices = [] {
  ChartWindowServices s{};
  s.buildLibraryChart = BuildLibraryDesignChart;
  return s;
}();

}  // namespace

int16_t BuildLibraryDesignChart(GrafPtr port, const ChartSpec* spec, int32_t flags) {
  CPWCanvas* canvas = GetCurrentCanvas();
  if (!spec || !port || !canvas || canvas->GetPort() != port) return -1;
  auto* source = static_cast<ChartSpecSource*>(GetSpecSource(canvas));
  auto* library = dynamic_cast<CPWLibrary*>(source);
  if (!library) return -1;
  uint8_t bytes[kChartSpecSize];
  std::memcpy(bytes, spec, sizeof bytes);
  LibraryTemplate t{};
  if (!FindDesign(library, bytes, &t)) return -1;
  // The core's library glue reads the design through the canvas's library and drops it.
  if (DropLibraryItem(port, &t, flags & kDesignFlags) != 0) return -1;
  const int16_t index = LastDroppedChartIndex();
  return index >= 0 ? index : int16_t(-1);
}

void InstallLibraryChartBuilder() { SetChartWindowServices(&kServices); }

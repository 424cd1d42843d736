#include "ui/library/library_drop.h"

#include <vector>

#include "model/canvas.h"
#include "model/chart_creation_request.h"
#include "translate/streams/io_mem_manager.h"
#include "ui/library/chart_library.h"
#include "ui/library/library_format.h"
#include "ui/library/library_placement.h"
#include "ui/library/library_stream.h"

namespace {

int16_t gLastDroppedChart = -1;
int16_t gLastError = 0;
// What the read item's blocks refer to by slot: kept for the drop, given back when a read is not
// dropped.
std::vector<Handle> gHeld;

void ForgetHeld() {
  for (Handle h : gHeld) PWIO::IODisposeHandle(h);
  gHeld.clear();
}

}  // namespace

bool ReadLibraryItemForDrop(CPWCanvas* canvas, const void* itemData, LibraryDropRequest* request) {
  gLastError = 0;
  if (!canvas || !itemData || !request) return false;
  auto* library = dynamic_cast<CPWLibrary*>(static_cast<ChartSpecSource*>(GetSpecSource(canvas)));
  if (!library) return false;
  LibraryItemData data;
  if (!library->ReadItem(static_cast<const LibraryTemplate*>(itemData), &data)) {
    data.DisposeItem();
    gLastError = library->stream() ? int16_t(library->stream()->GetError()) : int16_t(0);
    return false;
  }
  ForgetHeld();
  gHeld = std::move(data.held);
  for (int32_t id = 1; id <= pwlibrary::kBlockCount; ++id) request->blocks[id - 1] = *data.Block(id);
  return true;
}

const char16_t* LibraryItemNameForDrop(const void* itemData) {
  return itemData ? static_cast<const LibraryTemplate*>(itemData)->name : nullptr;
}

int16_t DropLibraryItemAt(LibraryDropRequest* request, LPoint at, GrafPtr port, int32_t flags) {
  gLastDroppedChart = -1;
  if (!request || !port) return -1;
  LibraryItemData data;
  for (int32_t id = 1; id <= pwlibrary::kBlockCount; ++id) *data.Block(id) = request->blocks[id - 1];
  data.name = request->name;
  data.held = std::move(gHeld);
  gHeld.clear();
  const int16_t placed = ApplyLibraryItem(&data, at, port, uint32_t(flags));
  // The placement may have replaced a block (the font table, say): the request disposes what
  // the item holds now.
  for (int32_t id = 1; id <= pwlibrary::kBlockCount; ++id) request->blocks[id - 1] = *data.Block(id);
  // Whatever was unpacked refers to the held handles now, placed or not: they are not ours.
  data.held.clear();
  if (!placed) return -1;
  gLastDroppedChart = data.placedChart;
  return 0;
}

int16_t LastDroppedChartIndex() { return gLastDroppedChart; }

int16_t LastLibraryErrorForDrop() { return gLastError; }

#include "model/chart_data_use.h"

#include <vector>

#include "core/cell_record.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "core/status.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"

namespace {

// Record 1 of a chart's block: the range flags word, the count of rectangles, the first
// rectangle (top, left, bottom, right) and the further ones after the 32 bytes.
constexpr int32_t kRecord1Size = 32;
constexpr int32_t kRangeFlags = 8;
constexpr int32_t kRectCount = 12;
constexpr int32_t kFirstRect = 16;
constexpr int32_t kMoreRects = 32;
constexpr int32_t kRangeBytes = 16;
constexpr uint16_t kWholeSheet = 0x10;
constexpr int32_t kLastSheetRow = 32000;
constexpr int32_t kLastSheetColumn = 255;

Handle DocOfPort(GrafPtr port) {
  if (const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr)
    if (Handle doc = pwbytes::FromSlot<char*>(w->docRecord)) return doc;
  return GetCurrentDocRecord();
}

Handle SheetLink(GrafPtr port, int16_t sheetId) {
  Handle doc = DocOfPort(port);
  return doc ? GetSheetDataLink(doc, sheetId) : nullptr;
}

// The rectangles as the data link's ranges: a cell rectangle's own order.
Handle RangesHandle(const std::vector<CellRect>& rects) {
  if (rects.empty()) return nullptr;
  Handle h = pwml_NewHandle(Size(rects.size()) * kRangeBytes);
  if (!h) return nullptr;
  for (size_t i = 0; i < rects.size(); ++i) {
    char* out = *h + i * kRangeBytes;
    pwbytes::PutU32LE(out, uint32_t(rects[i].top));
    pwbytes::PutU32LE(out + 4, uint32_t(rects[i].left));
    pwbytes::PutU32LE(out + 8, uint32_t(rects[i].bottom));
    pwbytes::PutU32LE(out + 12, uint32_t(rects[i].right));
  }
  return h;
}

CellRect ReadRect(const uint8_t* at) {
  return CellRect{pwbytes::GetI32LE(at), pwbytes::GetI32LE(at + 4), pwbytes::GetI32LE(at + 8),
                  pwbytes::GetI32LE(at + 12)};
}

}  // namespace

Handle GetChartDataRanges(GrafPtr port, Handle store, int16_t chartId, int16_t sheetId) {
  if (!store || chartId == 0) return nullptr;
  const int32_t block = KeyedStoreFind(store, 0, int16_t(-chartId));
  const int32_t size = block ? KeyedStoreSize(store, block, 1) : 0;
  if (size < kRecord1Size) return nullptr;
  // A copy: the link's bridge may allocate, and the store must not be read across it.
  std::vector<uint8_t> record(size_t(size), 0);
  if (KeyedStoreGet(store, block, 1, record.data(), size) != kStatusOK) return nullptr;
  std::vector<CellRect> rects;
  if (pwbytes::GetU16LE(record.data() + kRangeFlags) & kWholeSheet) {
    Handle link = SheetLink(port, sheetId);
    CellRect used{0, 0, kLastSheetRow, kLastSheetColumn};
    if (!link || DataLinkGetRange(link, kRangeKindAny, &used) != kStatusOK) return nullptr;
    rects.push_back(used);
    return RangesHandle(rects);
  }
  const int32_t count = pwbytes::GetI16LE(record.data() + kRectCount);
  // A count the record cannot hold is cut to what it holds.
  const int32_t held = 1 + (size - kMoreRects) / kRangeBytes;
  for (int32_t i = 0; i < count && i < held; ++i)
    rects.push_back(ReadRect(record.data() + (i == 0 ? kFirstRect : kMoreRects + (i - 1) * kRangeBytes)));
  return RangesHandle(rects);
}

int16_t SheetMeetsChartRanges(GrafPtr port, int16_t sheetId, Handle ranges) {
  if (!ranges || !*ranges) return 0;
  const int32_t n = pwml_GetHandleSize(ranges) / kRangeBytes;
  std::vector<CellRect> rects;
  for (int32_t i = 0; i < n; ++i) rects.push_back(ReadRect(reinterpret_cast<const uint8_t*>(*ranges + i * kRangeBytes)));
  Handle link = SheetLink(port, sheetId);
  if (!link) return 0;
  for (CellRect r : rects) {
    if (r.bottom < r.top || r.right < r.left) continue;
    if (DataLinkGetRange(link, kRangeKindAny, &r) == kStatusOK) return 1;
  }
  return 0;
}

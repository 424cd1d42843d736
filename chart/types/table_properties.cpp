#include "chart/types/table_properties.h"

#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/types/table_chart.h"
#include "model/table_attr_request.h"
#include "objects/kinds/table_record_cache.h"

namespace {

// The cache off for the scope: the properties read and write the store itself.
class CacheOff {
 public:
  CacheOff() : was_(SetTableRecordCaching(0)) { SetTableRecordStore(GetChartRecord, SetChartRecord); }
  ~CacheOff() { SetTableRecordCaching(was_); }
  CacheOff(const CacheOff&) = delete;
  CacheOff& operator=(const CacheOff&) = delete;

 private:
  int16_t was_;
};

PWStatus SetUp(TableData* t) {
  const PWStatus read = GetTableRecord(kTableOptionsId, 0, 0, &t->options, kTableOptionsSize);
  if (read > 0) return read;
  if (PWStatus s = SetupTableData(t)) return s;
  bool row = false, column = false;
  if (PWStatus s = FindTableHeaders(t, &row, &column)) return s;
  t->hasHeaderRow = row;
  t->hasHeaderColumn = column;
  return kStatusOK;
}

// The size records of one direction, the header's first: (header, 0) and (band, n) for the
// others, or (band, n) for all of them without a header.
struct Band {
  int16_t id, sub;
};
std::vector<Band> Bands(int16_t count, bool header, int16_t headerId, int16_t bandId) {
  std::vector<Band> out;
  for (int16_t n = 1; n <= count; ++n) {
    if (header && n == 1) out.push_back({headerId, 0});
    else out.push_back({bandId, int16_t(header ? n - 1 : n)});
  }
  return out;
}

// The size the bands other than the header share (the header's own record is read apart), or
// size 0 with both gutters at the base when their sizes differ. Bands past the last formatted
// one take its record, so the first missing record ends the comparison. A table of the header
// band alone gives the header's.
PWStatus CommonSize(std::vector<Band> bands, bool header, int32_t out[4]) {
  if (header && bands.size() > 1) bands.erase(bands.begin());
  BandInfo first{};
  bool any = false;
  for (const Band& b : bands) {
    BandInfo info{};
    const PWStatus s = GetTableRecord(b.id, b.sub, 0, &info, sizeof info);
    if (s > 0) return s;
    if (!any) {
      first = info;
      any = true;
    } else if (info.size != first.size) {
      out[0] = 0;
      out[1] = out[2] = kTableBandGutterBase;
      out[3] = 0;
      return kStatusOK;
    }
    if (s == kStatusChartRecordAbsent) break;
  }
  out[0] = first.size;
  out[1] = first.leading;
  out[2] = first.trailing;
  out[3] = first.spare;
  return kStatusOK;
}

PWStatus StoreSize(const std::vector<Band>& bands, const int32_t size[4]) {
  if (size[0] == 0) return kStatusOK;
  const BandInfo info{size[0], size[1], size[2], size[3]};
  for (const Band& b : bands) {
    const PWStatus s = SetTableRecord(b.id, b.sub, 0, &info, sizeof info);
    if (s > 0) return s;
  }
  return kStatusOK;
}

}  // namespace

PWStatus ReadTableProperties(void* request) {
  auto* r = static_cast<TableAttrRequest*>(request);
  if (!r) return kStatusNoSheetDataLink;
  CacheOff off;
  TableData t;
  if (PWStatus s = SetUp(&t)) return s;
  if (t.options.savedFormattedRows == 0 || t.options.savedFormattedCols == 0)
    if (PWStatus s = CountFormattedBands(&t)) return s;
  t.options.savedFormattedRows = t.options.formattedRows;
  t.options.savedFormattedCols = t.options.formattedCols;
  if (PWStatus s = WriteTableOptions(&t)) return s;
  std::memcpy(r->table, &t.options, sizeof r->table);
  r->hasHeaderRow = t.hasHeaderRow ? 1 : 0;
  r->hasHeaderColumn = t.hasHeaderColumn ? 1 : 0;
  if (PWStatus s = CommonSize(Bands(t.rows, t.hasHeaderRow, kHeaderRowSizeId, kRowSizeId), t.hasHeaderRow, r->rowFormat))
    return s;
  if (PWStatus s = CommonSize(Bands(t.cols, t.hasHeaderColumn, kHeaderColumnSizeId, kColumnSizeId), t.hasHeaderColumn,
                              r->columnFormat))
    return s;
  BandInfo header{};
  std::memset(r->headerRow, 0, sizeof r->headerRow);
  std::memset(r->headerColumn, 0, sizeof r->headerColumn);
  if (t.hasHeaderRow && GetTableRecord(kHeaderRowSizeId, 0, 0, &header, sizeof header) <= 0)
    std::memcpy(r->headerRow, &header, sizeof header);
  if (t.hasHeaderColumn && GetTableRecord(kHeaderColumnSizeId, 0, 0, &header, sizeof header) <= 0)
    std::memcpy(r->headerColumn, &header, sizeof header);
  return kStatusOK;
}

PWStatus ApplyTableProperties(const void* request) {
  const auto* r = static_cast<const TableAttrRequest*>(request);
  if (!r) return kStatusNoSheetDataLink;
  CacheOff off;
  TableData t;
  if (PWStatus s = SetUp(&t)) return s;
  const PWStatus written = SetTableRecord(kTableOptionsId, 0, 0, r->table, kTableOptionsSize);
  if (written > 0) return written;
  if (PWStatus s = StoreSize(Bands(t.rows, t.hasHeaderRow, kHeaderRowSizeId, kRowSizeId), r->rowFormat)) return s;
  return StoreSize(Bands(t.cols, t.hasHeaderColumn, kHeaderColumnSizeId, kColumnSizeId), r->columnFormat);
}

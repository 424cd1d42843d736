#pragma once
// A chart of the page as stored bytes, to say whether an undo or a cancel gave it back exactly:
// its record, its settings store, its parts' list header and each slot of its parts with what
// the parts' handles hold.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "core/attribute_blocks.h"
#include "core/utilities.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"

namespace pwtest {

// The bytes of a handle the record names, or "-" when it names none.
inline std::string HandleBytes(uint32_t slot) {
  Handle h = pwbytes::FromSlot<char*>(slot);
  if (!h || !IsValidHandle(h) || !*h) return "-";
  return std::string(*h, size_t(pwml_GetHandleSize(h)));
}
// One line a record: its bytes with the selection marks left out, the handles it names in place
// of their addresses, and a chart text's owner, which names the list it stands in, left out.
inline std::string RecordBytes(const ObjectRecord& record, Handle owner) {
  ObjectRecord r = record;
  r.flags &= ~kObjDeselectMask;
  if (pwbytes::GetU32LE(r.attributes + offsetof(TextStyle, owner)) == pwbytes::ToSlot(owner))
    pwbytes::PutU32LE(r.attributes + offsetof(TextStyle, owner), 0);
  const uint32_t data = r.data, link = r.link;
  r.data = r.link = 0;
  std::string out(reinterpret_cast<const char*>(&r), sizeof r);
  if (!(record.flags & kObjHasSubList)) out += "|data " + HandleBytes(data);
  out += "|link " + HandleBytes(link);
  return out;
}

struct ChartBytes {
  std::string chart, store, header;  // the parts' list header without its stores' addresses
  std::vector<std::string> parts;    // by slot
};

// The first chart of the page's list, flat or 3D, or the chart of the id.
inline ChartBytes ChartBytesOf(GrafPtr port, Handle list, int16_t chartId = 0) {
  ChartBytes out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = 0; h && i < h->capacity; ++i) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r || (r->kind != kKindChart && r->kind != kKindChart3D) || (chartId && r->chartId != chartId)) continue;
    const ObjectRecord chart = *r;
    Handle parts = pwbytes::FromSlot<char*>(chart.data);
    out.chart = RecordBytes(chart, nullptr);
    if (Handle store = CopyChartSettingsStore(port, chart.chartId)) {
      out.store = std::string(*store, size_t(pwml_GetHandleSize(store)));
      DisposeHandleChecked(store);
    }
    const ObjectListHeader* ph = ObjectListHeaderOf(parts);
    if (ph) {
      ObjectListHeader header = *ph;
      header.store = header.pointPool = 0;
      out.header = std::string(reinterpret_cast<const char*>(&header), sizeof header);
    }
    for (int16_t j = 0; ph && j < ph->capacity; ++j) {
      const ObjectRecord* p = ObjectRecordAt(parts, j);
      out.parts.push_back(!p || p->kind == kKindFreeSlot ? "free" : RecordBytes(*p, parts));
    }
    break;
  }
  return out;
}

// What differs, for a person: the chart's record, its store, and each part by slot and element.
inline std::string ChartBytesDiffer(const ChartBytes& was, const ChartBytes& is) {
  std::string out;
  if (was.chart != is.chart) out += "the chart's record; ";
  if (was.header != is.header) out += "its parts' list header; ";
  if (was.store != is.store) {
    // The first bytes that differ, by offset: the store's records lie by key in one block.
    out += "its settings store (" + std::to_string(was.store.size()) + " -> " + std::to_string(is.store.size()) + " bytes";
    for (size_t i = 0, n = 0; i < std::min(was.store.size(), is.store.size()) && n < 8; ++i)
      if (was.store[i] != is.store[i]) {
        out += " " + std::to_string(i) + ":" + std::to_string(uint8_t(was.store[i])) + ">" + std::to_string(uint8_t(is.store[i]));
        ++n;
      }
    out += "); ";
  }
  if (was.parts.size() != is.parts.size())
    out += "parts " + std::to_string(was.parts.size()) + " -> " + std::to_string(is.parts.size()) + "; ";
  for (size_t j = 0; j < std::min(was.parts.size(), is.parts.size()); ++j)
    if (was.parts[j] != is.parts[j]) {
      int16_t element = 0;
      if (was.parts[j].size() >= sizeof(ObjectRecord))
        std::memcpy(&element, was.parts[j].data() + offsetof(ObjectRecord, elementId), sizeof element);
      out += "slot " + std::to_string(j) + " (element " + std::to_string(element) + "); ";
    }
  return out;
}

}  // namespace pwtest

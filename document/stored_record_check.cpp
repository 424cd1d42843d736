#include "document/stored_record_check.h"

#include <utility>

#include "document/byte_order.h"

namespace pwbyteorder {

bool CheckStoredRecord(int16_t kind, const void* data, int32_t size, int16_t) {
  constexpr std::pair<int16_t, int32_t> kTemplates[] = {{0, -151}, {1, -123}, {4, -154}, {7, -162}, {8, -164}};
  if (kind == 6) return false;
  for (const auto& [k, id] : kTemplates) {
    if (k != kind) continue;
    if (!data || size <= 0) return false;
    if (!BuildTemplateIndex()) return false;
    const int32_t need = ResourceTemplateSize(id, size, kLayoutRecordVersion);
    ReleaseTemplateIndex();
    return need > 0 && size >= need;
  }
  return true;
}

}  // namespace pwbyteorder

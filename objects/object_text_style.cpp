#include "objects/object_text_style.h"

#include "core/attribute_blocks.h"
#include "core/utilities.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

namespace {
StoredTextStyleReader gReader = nullptr;
}

void SetStoredTextStyleReader(StoredTextStyleReader reader) { gReader = reader; }

bool GetObjectTextStyle(GrafPtr, const ObjectRecord* r, TextStyle* out) {
  if (!r || !out || !gReader) return false;
  // Only these keep a flattened styled text in their data; the layout placeholders keep other data.
  const bool storedText = IsTextElementFamilyProc(ObjectProcById(r->proc)) || (r->kind >= 100 && r->kind <= 105);
  Handle text = pwbytes::FromSlot<char*>(r->data);
  return storedText && IsValidHandle(text) && gReader(text, out);
}

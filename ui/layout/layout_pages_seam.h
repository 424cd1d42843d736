#pragma once
// What the document view asks of the layout document about pages until the layouts subsystem's
// own exists: no layout or background page is attached (-1).
#include <cstdint>

// A layout page (background false) or background page of a document being read, attached to the
// layout document; its 16-bit answer.
int16_t AttachLayoutPage_seam(void* layoutDoc, int32_t index, int16_t pageId, bool background);

/*
 * Finds a port's colour table through the document of its window, then through the current
 * document.
 */
#include "draw/doc_color_table.h"

#include "core/core_vars.h"
#include "core/doc_record_layout.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "platform/bytes.h"

namespace pwdraw {

namespace {

// A handle shorter than the record header counts as no document, so the table's slot is not read
// beyond the block.
CTabHandle TableOfDoc(Handle doc) {
  if (!doc || !*doc || pwml_GetHandleSize(doc) < kDocRecordHeaderSize) return nullptr;
  return reinterpret_cast<CTabHandle>(pwbytes::FromSlot<char*>(DocRecordOf(doc)->paletteTable));
}

const WindowRecord* PortWindow(GrafPtr port) {
  Handle h = port ? GetPortWindowRecord(port) : nullptr;
  if (!h || !*h || pwml_GetHandleSize(h) < Size(sizeof(WindowRecord))) return nullptr;
  return WindowRecordOf(h);
}

}  // namespace

CTabHandle GetDocColorTableForPort(GrafPtr port) {
  // A window whose document has no table also falls through to the current document.
  if (const WindowRecord* w = PortWindow(port))
    if (CTabHandle t = TableOfDoc(pwbytes::FromSlot<char*>(w->docRecord))) return t;
  return TableOfDoc(GetCurrentDocRecord());
}

}  // namespace pwdraw

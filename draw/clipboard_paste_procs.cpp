/*
 * Keeps one pointer to the installed table; it falls back to an empty table, so it is never null.
 */
#include "draw/clipboard_paste_procs.h"

namespace {
const ClipboardPasteServices kNone{};
const ClipboardPasteServices* gServices = &kNone;
}  // namespace

void SetClipboardPasteServices(const ClipboardPasteServices* services) { gServices = services ? services : &kNone; }
const ClipboardPasteServices& GetClipboardPasteServices() { return *gServices; }

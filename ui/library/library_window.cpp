/*
 * Edits the list of templates a library window holds and answers the messages sent to such a
 * window. The window's record leads to one handle that holds a LibraryRecord followed by its
 * templates, packed in order; deleting and moving both look it up anew and shift the templates
 * inside it. The window procedure takes effect once it is installed in the table of standard
 * window procedures.
 */
#include "ui/library/library_window.h"

#include <cstring>

#include "core/window_records.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "toolbox/events.h"
#include "ui/library/library_format.h"

using pwlibrary::kTemplateSize;

namespace {

// The library record of the port's window, nil when it holds none that fits its count.
Handle LibraryRecordOf(GrafPtr port) {
  WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle record = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  // The size is checked before the count is read, and the count before it is trusted to index, so
  // a template index below the count stays inside the handle.
  if (!record || !*record || pwml_GetHandleSize(record) < Size(sizeof(LibraryRecord))) return nullptr;
  const int16_t count = reinterpret_cast<LibraryRecord*>(*record)->templateCount;
  if (count < 0 || pwml_GetHandleSize(record) < Size(sizeof(LibraryRecord)) + Size(count) * kTemplateSize)
    return nullptr;
  return record;
}

// The pointer goes into a relocatable block, so take it again after the handle is resized.
char* TemplateAt(Handle record, int16_t i) { return *record + sizeof(LibraryRecord) + int32_t(i) * kTemplateSize; }

// Returns the count left: unchanged for a null or out-of-range index, 0 without a record.
int32_t DeleteTemplate(GrafPtr port, const int16_t* index) {
  Handle record = LibraryRecordOf(port);
  if (!record) return 0;
  const int16_t count = reinterpret_cast<LibraryRecord*>(*record)->templateCount;
  if (!index || *index < 0 || *index >= count) return count;
  const int16_t i = *index;
  std::memmove(TemplateAt(record, i), TemplateAt(record, int16_t(i + 1)), size_t(count - i - 1) * kTemplateSize);
  reinterpret_cast<LibraryRecord*>(*record)->templateCount = int16_t(count - 1);
  // Shrinking comes last, since the move above still reads the last template.
  pwml_SetHandleSize(record, Size(sizeof(LibraryRecord)) + Size(count - 1) * kTemplateSize);
  return count - 1;
}

}  // namespace

void MoveLibraryWindowItem(GrafPtr port, int16_t from, int16_t to) {
  Handle record = LibraryRecordOf(port);
  if (!record) return;
  const int16_t count = reinterpret_cast<LibraryRecord*>(*record)->templateCount;
  if (from < 0 || from >= count || to < 0 || to > count) return;
  // The target is a gap between templates, 0 to count. Moving 1 to gap 4 gives place 3: templates
  // 2 and 3 shift down to 1 and 2. Gaps 1 and 2 change nothing.
  if (to > from) --to;  // the place it leaves closes up first
  if (to == from) return;
  uint8_t moving[kTemplateSize];
  std::memcpy(moving, TemplateAt(record, from), kTemplateSize);
  if (to > from)
    std::memmove(TemplateAt(record, from), TemplateAt(record, int16_t(from + 1)), size_t(to - from) * kTemplateSize);
  else
    std::memmove(TemplateAt(record, int16_t(to + 1)), TemplateAt(record, to), size_t(from - to) * kTemplateSize);
  std::memcpy(TemplateAt(record, to), moving, kTemplateSize);
  if (!port) return;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  pwml_InvalRect(&port->portRect);
  pwml_MacSetPort(saved);
}

int32_t LibraryWindowProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case 0: return -4;
    case 1: return 1;
    case 14: case 17: case 23: case 63: case 95: return 1;
    case kLibraryMsgFileType: {
      if (auto* info = static_cast<WindowFileInfo*>(data)) {
        info->creator = FourCC('P', 'W', 'R', 'H');
        info->fileKind = FourCC('L', 'B', 'R', '2');
        info->documentKind = FourCC('T', 'C', 'H', 'T');
        info->version = 1;
        info->type = FourCC('L', 'B', 'R', '2');
      }
      return 1;
    }
    case kLibraryMsgDelete: return DeleteTemplate(port, static_cast<const int16_t*>(data));
    case kLibraryMsgScrollRect: return 1;
    case kLibraryMsgMousePosition: {
      Point pt{};
      GrafPtr saved = nullptr;
      pwml_GetPort(&saved);
      if (port) pwml_MacSetPort(port);
      pwml_GetMouse(&pt);
      pwml_MacSetPort(saved);
      if (auto* out = static_cast<Point*>(data)) *out = pt;
      // Vertical in the high half, horizontal in the low: v 2, h 5 gives 0x00020005. The 16-bit
      // casts keep a negative h from spilling into v.
      return int32_t(uint32_t(uint16_t(pt.v)) << 16 | uint16_t(pt.h));
    }
    default: return 0;  // 2, 4, 6, a click (16) and the rest
  }
}

void InstallLibraryWindowProc() {
  // Starts from the current table so the other window procedures stay installed.
  StandardWindowProcs procs = GetStandardWindowProcs();
  procs.library = LibraryWindowProc;
  SetStandardWindowProcs(procs);
}

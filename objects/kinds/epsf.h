#pragma once
// EPSF objects (kind 14): an Encapsulated PostScript file placed on a page. The screen shows the
// file's preview (a QuickDraw picture or a Windows metafile) or a placeholder box; PostScript
// passes the file through, placed by its bounding box; the file's fonts are reported.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr uint32_t kObjMetafilePreview = 0x10000000;
inline constexpr int16_t kPreviewKindMetafile = 2;
inline constexpr int16_t kNoBoundingBoxAlert = 29;
inline constexpr int16_t kOutOfMemoryAlert = 7;
inline constexpr int kEPSMaxLines = 256;
inline constexpr int kEPSMaxDocumentFonts = 12;

// The state of one header scan; never leaves memory.
struct EPSScanState {
  Handle text = nullptr;
  int32_t lastIndex = 0;
  int32_t lineStarts[kEPSMaxLines] = {};
  int32_t lineCount = 0;
  // The box in 24.8 units of points times screen dpi / 72.
  LPoint origin{};
  int32_t width = 0;
  int32_t height = 0;
  int32_t llx = 0, lly = 0, urx = 0, ury = 0;
};

int16_t EPSFObjectProc(int16_t message, GrafPtr port, void* data);

// True when a bounding box was read. The PostScript section of a DOS-format file is moved to the
// start of the handle first.
bool ReadEPSHeader(Handle text, EPSScanState* state);
// 1 on success, 0 on failure (alert 29 without a bounding box, alert 7 when memory fails). Both
// handles are taken in every case: the PostScript becomes the object's, or is disposed once
// appended to the preview; on failure both are disposed. previewKind 2: the preview is a Windows
// metafile.
int16_t NewEPSFObject(GrafPtr port, Handle postScript, Handle preview, int16_t previewKind);
// The rectangle of the object's drawn bounds in local pixels, at the origin with shift set.
pwgdiplus::GraphicsPath* BuildEPSFPath(GrafPtr port, const ObjectRecord* object, bool shift);

// The names after "%%DocumentFonts:" and its "%%+" lines, at most 12; the text after the preview.
int CollectEPSDocumentFonts(Handle data, int32_t previewLength, char names[kEPSMaxDocumentFonts][64]);

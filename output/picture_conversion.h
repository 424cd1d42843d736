#pragma once
// What graphics import and export, the clipboard and the document stream share: picture file
// data to a picture or a bitmap through the graphics components, Windows metafiles to enhanced
// metafiles and back, part of a file into a handle, an FSSpec of a path, one colour
// of a world made transparent, and the progress window of a long import. Main thread only.
#include <QString>
#include <cstdint>

#include "document/file_command.h"
#include "draw/progress_reports.h"  // kProgressNoWindow
#include "platform/gdi/gdi_types.h"
#include "platform/metafile/metafile.h"
#include "toolbox/pwml.h"

// The image description of the last picture imported through a graphics importer.
const ImageDescription& GetLastImageDescription();
void ResetLastImageDescription();

PicHandle ImportGraphicAsPicture(Handle data, int16_t fileType);
// The importer is the caller's. dest, when given, is the picture's frame.
PicHandle ImportPictureWith(ComponentInstance importer, Handle data, const Rect* dest);
// The picture file data as a DIB section, through a BMP export of the importer; 0 on failure.
HBITMAP GraphicToBitmap(Handle data, int16_t fileType);
// A DIB section of the BMP file bytes in the handle; 0 when they are not a BMP whose header,
// colour table and pixel rows all lie inside the handle.
HBITMAP BMPHandleToBitmap(Handle bmp);

inline constexpr int16_t kReadRangeSeekFailed = 31, kReadRangeReadFailed = 3;
// count bytes from offset into the handle (sized to count). 31 when the seek fails; 3 when the
// read fails or the range reaches past the file's end (then the handle is untouched).
int16_t ReadFileRange(FileControlRecord* record, Handle h, int32_t offset, int32_t count);
// The record's FSSpec of the path (UTF-8, at most 255 bytes); a missing file still
// gives one, with fileExists clear. False for a longer path or another File Manager error.
bool PathToFSSpec(const char16_t* path, FileControlRecord* record);

// extent (anisotropic) sizes the picture; none: the metafile's own window.
HENHMETAFILE MetafileToEnhMetafile(HDC dc, HMETAFILE metafile, const SIZE* extent);
HMETAFILE EnhMetafileToMetafile(HDC dc, HENHMETAFILE emf);

// In a 32-bit world: pixels of the key colour become transparent white (0x00FFFFFF), all others
// opaque; with leavePixels nothing changes. Progress is given every tenth row; a non-zero
// progress answer stops the walk and is answered.
int32_t MakeColourTransparent(CGrafPtr world, const RGBColor* key, bool leavePixels);

inline constexpr int32_t kImportProgressFormat = 2239;
// 0, or E_OUTOFMEMORY when no window can be made.
int32_t ShowImportProgress(const QString& text, const QString& caption, int32_t formatId);
// 0; 10 without a window; -128 once the user cancelled. text null: the remembered format with the
// percent and the caption.
int32_t UpdateImportProgress(int32_t percent, const QString* text);
int32_t HideImportProgress();
void SetImportProgressSuppressed(bool suppressed);
bool IsImportProgressSuppressed();

QString DepthText(int32_t depth);
bool CodecHasAlpha(OSType codecType);

#pragma once
// The drawing side's clipboard formats: the two private formats and the tables of formats that
// paste and paste special offer, in their order of preference; the library block, and pasting
// what the clipboard holds onto a canvas or into the open library. Clipboard data is outside
// input: each block reader takes bytes and refuses what does not add up.
#include <cstddef>
#include <cstdint>

#include "draw/clipboard_paste_procs.h"
#include "platform/win32/clipboard.h"
#include "toolbox/pwml.h"

namespace pwclipboard {
class ClipboardDataObject;
}

inline constexpr int kFullPasteEntries = 7;
inline constexpr int kCanvasPasteEntries = 5;
inline constexpr int kPasteTextChars = 64;

// First call only: registers the two formats, loads the nine strings and fills both tables.
// 1, or 0 when a string failed to load (the rest is still done).
int16_t SetupWindowsClipboardFormats();
uint32_t GetLibraryClipboardFormat();  // "CF_PW60Library"
uint32_t GetDrawingClipboardFormat();  // "CF_PW60Drawing"
const OLEUIPASTEENTRY* GetPasteEntries();
const OLEUIPASTEENTRY* GetCanvasPasteEntries();
// Tests make the next call set up again.
void ResetWindowsClipboardFormats();

// ---- the library block ----
// Six lengths and their bytes in the handle order 1, 3, 4, 5, 6, 2 (nil or empty: length 0).
inline constexpr int kLibraryBlockOrder[kScrapHandleCount] = {1, 3, 4, 5, 6, 2};
inline constexpr size_t kLibraryBlockLengths = 24;
// A new handle of the block; nil when memory runs out.
Handle BuildLibraryBlock(const Handle scrap[kScrapHandleCount]);
// The block's six handles, out[k - 1] for handle k (an empty length gives an empty handle). False
// (nothing allocated) when a length runs past the bytes or the lengths and 24 do not make the size.
bool SplitLibraryBlock(const void* bytes, size_t length, Handle out[kScrapHandleCount]);
void DisposeScrapHandles(Handle scrap[kScrapHandleCount]);

bool CopySelectionAsLibraryBlock(GrafPtr port);
bool CopyScrapRecordToClipboard(const Handle scrap[kScrapHandleCount]);
// The clipboard is opened by the owner window; none: the live canvas window.
bool PutLibraryBlockOnClipboard(const void* bytes, int32_t length, HWND owner = 0);

// ---- pasting ----
int16_t PasteFromClipboard(GrafPtr port);
int16_t PasteFromDataObject(GrafPtr port, pwclipboard::ClipboardDataObject* data, int16_t flag);
// The entry of the table (full without a target, canvas with one) that paste takes; nil for none.
const OLEUIPASTEENTRY* ChoosePasteEntry(const pwclipboard::ClipboardDataObject* data, bool hasTarget);
int FindFirstAvailableFormat(const pwclipboard::ClipboardDataObject* data, const OLEUIPASTEENTRY* table, int count);
// 1 when pasted.
int16_t PasteFormat(const OLEUIPASTEENTRY* entry, GrafPtr port, pwclipboard::ClipboardDataObject* data, int16_t flag,
                    int16_t target);
inline constexpr int16_t kPrivateLibrary = 1, kPrivateDrawing = 2, kPrivateDrawingList = 3;
int16_t PastePrivateFormat(GrafPtr port, int16_t kind, Handle* outList, int16_t hasTarget);
int16_t PasteLibraryBlock(GrafPtr port, const void* bytes, size_t length, int16_t hasTarget);
int16_t PasteDrawingBlock(GrafPtr port, const void* bytes, size_t length);
int16_t PasteLibraryToLibrary(GrafPtr port, const void* bytes, size_t length);
int16_t PasteLibraryFromClipboard(GrafPtr port);
// The picture is the callee's: taken by an object or placeholder, else killed.
int16_t PastePictureIntoTarget(GrafPtr port, PicHandle picture, int16_t target);
int16_t PasteEnhMetafile(GrafPtr port, HENHMETAFILE emf);
int16_t PasteMetafilePict(GrafPtr port, HGLOBAL pict);
int16_t PasteDIB(GrafPtr port, const void* dib, size_t length, int16_t target);
int16_t PasteTextAsNewTextObject(GrafPtr port);

// ---- sizes and wrappers, bytes in ----
// The object rectangle of an enhanced metafile in points from its header bytes; false for a
// header too short or not an enhanced metafile's.
bool EnhMetafileRectInPoints(const void* header, size_t length, Rect* out);
// The rectangle in points of a METAFILEPICT's map mode and extents; false for an unknown mode.
bool MetafilePictRectInPoints(int32_t mapMode, int32_t xExt, int32_t yExt, Rect* out);
// A BMP file of a packed DIB: the 14-byte file header, then the DIB. Nil when the header is not
// an info header or its colour table or bits run past the block.
Handle DIBToBMPFile(const void* dib, size_t length);
// The first SetWindowOrg and SetWindowExt records of Windows metafile bytes (a placeable header
// in front is skipped); the extent's height is made positive. False unless both are found before
// the end record or the end of the bytes.
bool ReadMetafileWindowOrgExt(const void* wmf, size_t length, POINT* origin, SIZE* extent);

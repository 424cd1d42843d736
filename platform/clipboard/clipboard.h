#pragma once
// The system clipboard in the shape of the Win32 clipboard calls, kept on QClipboard. The
// clipboard owns every handle handed to SetClipboardData (global memory blocks, enhanced
// metafiles, metafile pictures) and frees them when it is emptied or its content is replaced by
// another program. The standard formats travel as MIME types (text CP932 <-> UTF-8, DIB as a BMP
// file, TIFF, enhanced metafile, metafile, rich text), registered formats as
// application/x-qt-windows-mime;value="<name>".
#include <QString>

#include "platform/win32/clipboard.h"

class QMimeData;

namespace pwclipboard {

// Whether MIME content (on the clipboard or in a drag) carries text. A list of files is no text,
// nor are the names of those files that file managers write beside the list as plain text.
bool OffersText(const QMimeData& mime);

// The same number for the same name (letter case aside) for the whole run, from 0xC000; 0 for an
// empty name.
UINT RegisterClipboardFormatW(const WCHAR* name);
UINT RegisterClipboardFormat(const QString& name);
// The registered name of a format, empty for standard or unknown formats.
QString ClipboardFormatName(UINT format);
// The Win32 shape: the name's length copied (at most capacity - 1 characters and a terminator);
// 0 when the format is not registered.
int GetClipboardFormatNameW(UINT format, WCHAR* buffer, int capacity);
// The MIME type under which a format travels; empty when it stays in this process.
QString MimeTypeForFormat(UINT format);

// Open with a window (0 for none). False while another window keeps the clipboard open.
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard();
// Needs the clipboard open: frees the content and makes the opening window the owner.
BOOL EmptyClipboard();
// Needs the clipboard open. The clipboard takes data (replacing and freeing an earlier handle of
// the format); the handle is returned, 0 on failure (data is then still the caller's).
HANDLE32 SetClipboardData(UINT format, HANDLE32 data);
// Needs the clipboard open. The clipboard's own handle (do not free it), made from the clipboard's
// content when it came from elsewhere or the format is derived (text forms, the locale); 0 when
// the format is not there.
HANDLE32 GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The formats, in the order set, then derived ones; 0 after the last.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
// Raised at every change of the content.
DWORD GetClipboardSequenceNumber();

// Enhanced metafiles and metafiles are made by the metafile layer, which lends the clipboard
// these operations when it starts. Without them such data stays in this process and arrives from
// other programs as not available.
struct MetafileOps {
  QByteArray (*enhBits)(HENHMETAFILE) = nullptr;
  HENHMETAFILE (*enhFromBits)(const QByteArray&) = nullptr;
  void (*deleteEnh)(HENHMETAFILE) = nullptr;
  QByteArray (*metaBits)(HMETAFILE) = nullptr;
  HMETAFILE (*metaFromBits)(const QByteArray&) = nullptr;
  void (*deleteMeta)(HMETAFILE) = nullptr;
};
void SetMetafileOps(const MetafileOps& ops);

// The medium a format is exchanged in: TYMED_ENHMF, TYMED_MFPICT or TYMED_HGLOBAL.
DWORD MediumForFormat(UINT format);

// A data object over the clipboard's current content, as OLE hands one out: availability and
// copies of the data in a storage medium that the caller gives back with ReleaseStgMedium.
// A drag's data object answers the same calls over what the drag carries (COleDataObject).
class ClipboardDataObject {
 public:
  virtual ~ClipboardDataObject() = default;
  // Always true here: the clipboard is attached, not copied; each call reads its present content.
  bool AttachClipboard();
  void Release();
  bool IsAttached() const { return attached_; }
  virtual bool IsDataAvailable(UINT format, const FORMATETC* formatEtc = nullptr) const;
  // A copy of the format's data; false (medium untouched) when the format or the medium asked for
  // is not there or the clipboard cannot be opened.
  virtual bool GetData(UINT format, STGMEDIUM* medium, const FORMATETC* formatEtc = nullptr);
  // A copy in a new global block that the caller frees; 0 when not there.
  HGLOBAL GetGlobalData(UINT format);

 protected:
  bool attached_ = false;
};

// Frees the handle of a medium by its kind and clears it.
void ReleaseStgMedium(STGMEDIUM* medium);

}  // namespace pwclipboard

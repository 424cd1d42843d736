#pragma once
// Enhanced metafiles and Windows metafiles as handles, in the shape of the Win32 metafile calls:
// a recording context that writes enhanced-metafile records for what the drawing layer sends it,
// the bytes of a metafile in and out, playback onto any device context, and record enumeration.
// Handles are 32-bit registry ids (Kind::EnhMetafile, Kind::Metafile); a metafile holds its bytes,
// which were checked by the reader when they came from outside.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "platform/metafile/emf_format.h"
#include "platform/metafile/wmf_format.h"

// Recording. frame is the picture frame in 0.01 mm (null: the drawn bounds), description the
// application and picture names separated by a zero character. The file name, when given, is
// where CloseEnhMetaFile writes the bytes as well (written to a temporary file, then renamed).
HDC CreateEnhMetaFileW(HDC reference, const WCHAR* fileName, const RECT* frame,
                       const WCHAR* description);
// Ends the recording and deletes the context; 0 when dc is not a recording context of this layer
// or the file cannot be written.
HENHMETAFILE CloseEnhMetaFile(HDC dc);

// Bytes: the size when out is null, else the bytes copied (0 when size is too small).
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* out);
// A metafile of checked bytes; 0 when they are damaged (pwmetafile::LastStatus tells why).
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bytes);
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, pwmetafile::ENHMETAHEADER* out);
HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE emf, const WCHAR* fileName);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
// Draws the picture with its frame mapped onto rect (logical units of dc).
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE emf, const RECT* rect);

// Windows metafiles: bytes without the placeable header.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bytes);
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* out);
BOOL DeleteMetaFile(HMETAFILE mf);
// Draws the records onto dc: the metafile's window records set dc's window, so the caller's map
// mode and viewport place the picture.
BOOL PlayMetaFile(HDC dc, HMETAFILE mf);
// A recording context that writes Windows-metafile records (16-bit coordinates, curves as
// polylines; paths and non-rectangular clips are not carried by the format).
HDC CreateMetaFileW(const WCHAR* fileName);
HMETAFILE CloseMetaFile(HDC dc);

// An enhanced metafile as Windows-metafile bytes (the size when out is null): an anisotropic
// window of the picture frame in the reference device's pixels, then the records. mapMode and
// reference are accepted for the Win32 shape; the picture keeps its own reference device.
UINT GetWinMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* out, INT mapMode, HDC reference);
// A Windows metafile as an enhanced metafile. pict, when given, is a 16-byte metafile picture
// record (map mode, extents, handle) whose extents in 0.01 mm give the frame; else the
// metafile's own window gives it. 0 when the bytes are damaged.
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* bytes, HDC reference, const void* pict);

namespace pwmetafile {

// Why the last SetEnhMetaFileBits or SetMetaFileBitsEx refused its bytes.
MetafileStatus LastStatus();

QByteArray EnhBytes(HENHMETAFILE emf);
HENHMETAFILE EnhFromBytes(const QByteArray& bytes);
QByteArray MetaBytes(HMETAFILE mf);
HMETAFILE MetaFromBytes(const QByteArray& bytes);

// Calls visit for each record in order; it returns false to stop. False when the handle is
// unknown or the walk was stopped.
bool EnumEnhRecords(HENHMETAFILE emf, const std::function<bool(const EmfRecord&)>& visit);
bool EnumMetaRecords(HMETAFILE mf, const std::function<bool(const WmfRecord&)>& visit);

// Plays checked enhanced-metafile bytes onto dc with the frame mapped onto rect.
MetafileStatus PlayEmfBytes(HDC dc, const uint8_t* data, size_t size, const RECT& rect);
// The header's frame gives the picture's place (else its bounds do, known only at the end).
bool FrameMaps(const ENHMETAHEADER& h);

// Plays records onto dc one at a time as they come, mapped as PlayEmfBytes maps a metafile of
// that header: the same pixels, without keeping the records.
class EmfStreamPlayer {
 public:
  EmfStreamPlayer(HDC dc, const RECT& rect, const ENHMETAHEADER& header);
  ~EmfStreamPlayer();
  EmfStreamPlayer(const EmfStreamPlayer&) = delete;
  EmfStreamPlayer& operator=(const EmfStreamPlayer&) = delete;
  void Play(const uint8_t* record, size_t size);
  // What the records of a solid fill without an outline play (a new solid brush and the null
  // pen selected, the alternate mode, the polygons, then the mode, pen and brush put back),
  // without the records: pen and brush are the picture's handles of the ones put back, 0 for
  // none selected again.
  void FillSolid(COLORREF colour, const POINT* pts, const INT* counts, int polys, int fillMode,
                 uint32_t pen, uint32_t brush);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// While one lives, the next enhanced metafile this thread records is played onto dc at rect
// record by record as it is recorded, and the metafile closed holds no records. For a picture
// drawn once and thrown away: its pixels are those of recording it whole, then playing it.
// Refused (Taken stays false, the recording keeps its records) when the frame cannot place it.
class PlayWhileRecording {
 public:
  PlayWhileRecording(HDC dc, const RECT& rect);
  ~PlayWhileRecording();
  PlayWhileRecording(const PlayWhileRecording&) = delete;
  PlayWhileRecording& operator=(const PlayWhileRecording&) = delete;
  bool Taken() const { return taken_; }

  // For the recorder: the request of this thread, if one waits.
  static PlayWhileRecording* Pending();
  void Take();
  HDC Target() const { return dc_; }
  const RECT& Rect() const { return rect_; }

 private:
  HDC dc_;
  RECT rect_;
  bool taken_ = false;
  PlayWhileRecording* outer_;
};

// Plays checked Windows-metafile bytes (no placeable header) onto dc.
MetafileStatus PlayWmfBytes(HDC dc, const uint8_t* data, size_t size);

// Lends the clipboard the metafile operations (bytes of a handle, a handle of bytes, deletion).
void InstallClipboardOps();

}  // namespace pwmetafile

#pragma once
// Clipboard formats, the metafile picture record and the data-transfer shapes of OLE's data
// objects, at their Win32 values. FORMATETC, STGMEDIUM and the paste entry never leave memory and
// keep native pointers.
#include "platform/win32/mapmodes.h"
#include "platform/win32/types.h"

using CLIPFORMAT = WORD;
using HMETAFILEPICT = HGLOBAL;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_SYLK = 4;
constexpr UINT CF_DIF = 5;
constexpr UINT CF_TIFF = 6;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;
constexpr UINT CF_PENDATA = 10;
constexpr UINT CF_RIFF = 11;
constexpr UINT CF_WAVE = 12;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;
constexpr UINT CF_DIBV5 = 17;
// Registered formats are numbered from here on.
constexpr UINT CF_REGISTERED_FIRST = 0xC000;
constexpr UINT CF_REGISTERED_LAST = 0xFFFF;
// The name under which rich text is registered.
inline constexpr char16_t CF_RTF_NAME[] = u"Rich Text Format";

#pragma pack(push, 1)
// The content of a CF_METAFILEPICT global block, laid out as on 32-bit Windows.
struct METAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HMETAFILE hMF;
};
#pragma pack(pop)
static_assert(sizeof(METAFILEPICT) == 16);
static_assert(offsetof(METAFILEPICT, hMF) == 12);

// Storage media.
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;

struct DVTARGETDEVICE;

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  DVTARGETDEVICE* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_HGLOBAL;
};

// One medium: the handle whose kind tymed names (HGLOBAL, HMETAFILEPICT or HENHMETAFILE).
struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  union {
    HGLOBAL hGlobal;
    HMETAFILEPICT hMetaFilePict;
    HENHMETAFILE hEnhMetaFile;
    HBITMAP hBitmap;
  };
  void* pUnkForRelease = nullptr;
  STGMEDIUM() : hGlobal(0) {}
};

// An entry of the paste-special dialog's format table.
struct OLEUIPASTEENTRY {
  FORMATETC fmtetc;
  const WCHAR* lpstrFormatName = nullptr;
  const WCHAR* lpstrResultText = nullptr;
  DWORD dwFlags = 0;
  DWORD dwScratchSpace = 0;
};

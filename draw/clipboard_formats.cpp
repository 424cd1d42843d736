/*
 * Registers two private clipboard formats and builds two tables of paste choices, a full one and a
 * shorter one for pasting with a target object. SetupWindowsClipboardFormats does the work once
 * and remembers its result; the getters only hand out what it stored. Until it has run, the format
 * numbers are 0 and the tables are blank.
 */
#include "draw/clipboard_formats.h"

#include <algorithm>

#include "core/bridges.h"
#include "platform/clipboard/clipboard.h"
#include "platform/win32/clipboard.h"

namespace {

struct EntryText {
  WCHAR name[kPasteTextChars];
  WCHAR result[kPasteTextChars];
};

bool gSetUp = false;
int16_t gSetUpResult = 0;
UINT gLibraryFormat = 0;
UINT gDrawingFormat = 0;
OLEUIPASTEENTRY gFull[kFullPasteEntries];
OLEUIPASTEENTRY gCanvas[kCanvasPasteEntries];
// The entries of both tables point into these buffers, so they must live as long as the tables.
EntryText gTexts[kFullPasteEntries];

struct EntrySpec {
  UINT* registered;  // nil for a standard format
  UINT format;
  DWORD medium;
  int32_t nameString;
  int32_t resultString;
};

bool LoadText(int32_t id, WCHAR* buffer) {
  buffer[0] = 0;
  // An empty text counts as a failure too.
  return GetWinString(id, buffer, kPasteTextChars) > 0;
}

}  // namespace

int16_t SetupWindowsClipboardFormats() {
  // A failed setup is remembered as well; only ResetWindowsClipboardFormats lets it run again.
  if (gSetUp) return gSetUpResult;
  gSetUp = true;
  gLibraryFormat = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60Library"));
  gDrawingFormat = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60Drawing"));
  const EntrySpec specs[kFullPasteEntries] = {
      {&gLibraryFormat, 0, TYMED_HGLOBAL, 3419, 3419},
      {&gDrawingFormat, 0, TYMED_HGLOBAL, 3423, 3423},
      {nullptr, CF_DIB, TYMED_HGLOBAL, 3431, 3463},
      {nullptr, CF_TIFF, TYMED_HGLOBAL, 3443, 3463},
      {nullptr, CF_ENHMETAFILE, TYMED_ENHMF, 3439, 3463},
      {nullptr, CF_METAFILEPICT, TYMED_MFPICT, 3435, 3463},
      {nullptr, CF_TEXT, TYMED_HGLOBAL, 3427, 3459},
  };
  bool allLoaded = true;
  for (int i = 0; i < kFullPasteEntries; ++i) {
    const EntrySpec& s = specs[i];
    OLEUIPASTEENTRY& e = gFull[i];
    e = OLEUIPASTEENTRY{};
    e.fmtetc.cfFormat = CLIPFORMAT(s.registered ? *s.registered : s.format);
    e.fmtetc.ptd = nullptr;
    e.fmtetc.dwAspect = DVASPECT_CONTENT;
    e.fmtetc.lindex = -1;
    e.fmtetc.tymed = s.medium;
    // LoadText stands before &&, so the remaining texts are still loaded after one has failed.
    allLoaded = LoadText(s.nameString, gTexts[i].name) && allLoaded;
    allLoaded = LoadText(s.resultString, gTexts[i].result) && allLoaded;
    e.lpstrFormatName = gTexts[i].name;
    e.lpstrResultText = gTexts[i].result;
    e.dwFlags = 0;
  }
  // With a target object: library, TIFF, DIB, enhanced metafile, metafile picture.
  const int canvasOrder[kCanvasPasteEntries] = {0, 3, 2, 4, 5};
  for (int i = 0; i < kCanvasPasteEntries; ++i) gCanvas[i] = gFull[canvasOrder[i]];
  gSetUpResult = allLoaded ? 1 : 0;
  return gSetUpResult;
}

uint32_t GetLibraryClipboardFormat() { return gLibraryFormat; }
uint32_t GetDrawingClipboardFormat() { return gDrawingFormat; }
const OLEUIPASTEENTRY* GetPasteEntries() { return gFull; }
const OLEUIPASTEENTRY* GetCanvasPasteEntries() { return gCanvas; }

// Clears only the two setup marks; formats and tables keep their contents until the next setup
// overwrites them.
void ResetWindowsClipboardFormats() {
  gSetUp = false;
  gSetUpResult = 0;
}

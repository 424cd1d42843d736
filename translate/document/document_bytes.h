#pragma once
// The translation entries over bytes, for tests and fuzzing: a document file's bytes go through
// IdentifyDocumentFile and TranslateDocument over a memory file, with the data manager's sheet
// callback and OLE-item and window-state callbacks that keep the bytes they are given.
#include <cstdint>
#include <vector>

#include "toolbox/mactypes.h"
#include "translate/document/document_callback.h"

class PWDataMgr;

namespace PWIO {

// What the OLE-item and window-state callbacks were handed on a load, or store on a save.
struct KeptDocumentBytes {
  std::vector<uint8_t> oleItems;
  std::vector<uint8_t> windowState;
  int32_t oleCalls = 0;
  int32_t windowStateCalls = 0;
};

struct DocumentBytesResult {
  int32_t status = 0;
  int32_t kind = 0;         // what IdentifyDocumentFile answered
  Handle image = nullptr;   // the new image on success; the caller disposes of its tree
  KeptDocumentBytes kept;
};

// A class-library exception (file, archive or memory) that TranslateDocument lets through.
inline constexpr int32_t kStatusClassLibraryException = -31199;

// The data manager's SerializeToHandle as the sheet callback; a status it answers is raised as
// an LException. None: an empty callback.
DocumentCallback SheetDataCallback(PWDataMgr* dataMgr);

// Loads the bytes. A failed load releases what the translation books hold.
DocumentBytesResult LoadDocumentBytes(const std::vector<uint8_t>& bytes,
                                      const DocumentCallback& sheetData);
inline DocumentBytesResult LoadDocumentBytes(const std::vector<uint8_t>& bytes,
                                             PWDataMgr* dataMgr) {
  return LoadDocumentBytes(bytes, SheetDataCallback(dataMgr));
}

// Saves the image as a common file into bytes, with the sheet and page counts of its record;
// the OLE-item and window-state callbacks store what kept holds. 0 or the status.
int32_t SaveDocumentBytes(Handle image, bool asVersion600, const DocumentCallback& sheetData,
                          const KeptDocumentBytes& kept, std::vector<uint8_t>& bytes);

}  // namespace PWIO

#pragma once
// The two entry points the document class calls: a save of the memory image into a common file
// of version 700 or 600, a load of any document file the library identifies into a new memory
// image, and the identification of a file before a load.
#include <cstdint>

#include "platform/file/cfile.h"
#include "toolbox/mactypes.h"
#include "toolbox/quickdraw.h"
#include "translate/document/document_callback.h"
#include "translate/streams/translation_params.h"
#include "translate/streams/vpr_info.h"

namespace PWIO {

// The growth step of the handle a load builds the image in.
inline constexpr int32_t kLoadImageGrowSize = 2560000;

// The two sides of a save and of a load.
enum class TranslationSide : int8_t { kSaveSource, kSaveDestination, kLoadDestination };
TranslationParams DocumentTranslationParams(TranslationSide side);
// The save destination's version is 6 when saving as version 600, else 7.
VPRInfo DocumentVPRInfo(TranslationSide side, bool asVersion600 = false);

// store true saves: document is the DocRecord handle, fileOrResult a CFile** (a reference whose
// first word is the file), sheetCount and pageCount the header's counts. store false loads:
// document is a CFile** and fileOrResult a Handle* that receives the new image on success and
// is left as it was otherwise; currentPort and the counts are not used. 0, or the code of the
// first LException below; -31114 for a file of no known kind, -31126 when no stream can be made
// over it, -1 for a file object that answers no status. Other exceptions pass to the caller.
int32_t TranslateDocument(bool store, bool asVersion600, void* document, void* fileOrResult,
                          GrafPtr currentPort, const int16_t* sheetCount,
                          const int16_t* pageCount, DocumentCallback sheetData,
                          DocumentCallback oleItems, DocumentCallback windowState,
                          DocumentCallback pageWindows = {});

// 3 common file, 2 PC version-5 file, 1 Mac version-5 file, 0 not identified.
int32_t IdentifyDocumentFile(CFile* file);

}  // namespace PWIO

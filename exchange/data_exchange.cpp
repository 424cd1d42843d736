/*
 * Picks the filter for a file type, runs it for one import or export, and tests beforehand which
 * type a file can be read as. A probe opens the file through the Open Exchange library or looks
 * for the two workbook streams, and its answer is a type code or a negative error. No state is
 * kept between calls, and exceptions are caught in the import, export and general probe entries.
 */
#include "exchange/data_exchange.h"

#include <QString>

#include "exchange/dx_base_filter.h"
#include "exchange/dx_errors.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/filter_makers.h"
#include "exchange/java_runtime.h"
#include "exchange/open_exchange.h"
#include "exchange/workbook_storage.h"
#include "platform/resources/string_table.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"

namespace {

// Said when string 5116 cannot be loaded.
constexpr char kNeedsJavaFallback[] =
    "Importing spreadsheet files needs the 32-bit Java VM for Windows, and Java is not installed "
    "on this computer.\nThe latest release can be downloaded from the Java download page.\n"
    "Without Java, the data can be imported after converting the file to text (comma- or "
    "tab-separated).";

HWND OwnerOf(DX_Junction* junction) { return junction ? junction->GetOwnerWindow() : 0; }

void ShowNeedsJava(DX_Junction* junction) {
  const QString text = pwresources::LoadStringResource(kDXStrNeedsJava)
                           .value_or(QString::fromUtf8(kNeedsJavaFallback));
  // The application's own box: its title, and the exclamation icon of a plain OK box.
  pwui::MessageBox(OwnerOf(junction), text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

// The filter lives only as long as this call. A class for which no filter can be made is answered
// as an unknown format.
int32_t ImportWith(DXFilterClass filter, int32_t fileType, DX_Junction* junction,
                   const char16_t* path, int32_t startRow, int32_t startColumn) {
  std::unique_ptr<DX_BaseFilter> made = MakeDXFilter(filter);
  if (!made) return kDXErrUnknownFormat;
  return made->OpenForImport(fileType, junction, path, startRow, startColumn);
}

// The general test: the code when the library opens the file as it, else -13.
int32_t ProbeOex(const char16_t* path, int32_t code) {
  return OexOpensFileAs(path, code) ? code : kDXErrAccessDenied;
}

int32_t CompareWorkbookStreams(const char16_t* path) {
  std::unique_ptr<DXWorkbookStream> book, workbook;
  if (OpenWorkbookStorage(path, kWorkbookStreamBook, nullptr, &book) != pwstorage::S_OK ||
      OpenWorkbookStorage(path, kWorkbookStreamWorkbook, nullptr, &workbook) != pwstorage::S_OK)
    return kDXErrUnknownFormat;
  // The stream modified last decides between the two formats; equal times give BIFF8.
  return book->ModifiedTime() > workbook->ModifiedTime() ? kDXFileTypeBiff5 : kDXFileTypeBiff8;
}

}  // namespace

int32_t ImportDataFile(int32_t fileType, DX_Junction* junction, const char16_t* path,
                       int32_t startRow, int32_t startColumn) {
  try {
    // 1.
    if (DXFilterCanImport(DXFilterClass::kXL2Text, fileType)) {
      // Checked before any filter is made: without Java the user is told why, and the answer is
      // the cancel code, for which DataExchangeErrorMessageId has no message, so a caller
      // reporting the code shows no second box.
      if (IsJavaRuntimeAvailable())
        return ImportWith(DXFilterClass::kXL2Text, fileType, junction, path, startRow, startColumn);
      ShowNeedsJava(junction);
      return kDXErrCancelled;
    }
    // 2.
    if (DXFilterCanImport(DXFilterClass::kText, fileType))
      return ImportWith(DXFilterClass::kText, fileType, junction, path, startRow, startColumn);
    // 3.
    return kDXErrUnknownFormat;
  } catch (...) {
    // 4.
    ShowDataExchangeMessage(OwnerOf(junction), kDXStrUnknownError);
    return kDXErrUnknownFormat;
  }
}

int32_t ProbeImportFileType(const char16_t* path, int32_t fileType) {
  try {
    // Answered before the validity check and without opening the file.
    if (fileType == kDXFileTypeXlsx) return fileType;
    if (!IsValidFileType(fileType)) return kDXErrBadFileType;
    // Two types have a partner: when the library does not open the file as the first, the second
    // is tried, so a file given as kDXFileTypeOex0 may come back as kDXFileTypeOex1. Delimited
    // text is accepted untested.
    switch (fileType) {
      case kDXFileTypeOex0:
        return OexOpensFileAs(path, kDXFileTypeOex0) ? kDXFileTypeOex0
                                                     : ProbeOex(path, kDXFileTypeOex1);
      case kDXFileTypeOexFields5:
        return OexOpensFileAs(path, kDXFileTypeOexFields5) ? kDXFileTypeOexFields5
                                                           : ProbeOex(path, kDXFileTypeOexFields6);
      case kDXFileTypeWorkbookOld:
      case kDXFileTypeBiff5:
      case kDXFileTypeBiff8: return ProbeWorkbookFile(path, fileType);
      case kDXFileTypeDelimited: return fileType;
      default: return ProbeOex(path, fileType);
    }
  } catch (...) {
    ShowDataExchangeMessage(0, kDXStrUnknownError);
    return kDXErrAccessDenied;
  }
}

// HasWorkbookStream answers 0 when the stream is there. One stream alone settles the type whatever
// type was given; with both, their times are compared.
int32_t ProbeWorkbookFile(const char16_t* path, int32_t fileType) {
  using namespace pwstorage;
  // 1.
  const bool hasBook = HasWorkbookStream(path, kWorkbookStreamBook) == 0;
  const bool hasWorkbook = HasWorkbookStream(path, kWorkbookStreamWorkbook) == 0;
  int32_t result = kDXErrUnknownFormat;
  if (hasBook && hasWorkbook) {
    // 2.
    result = CompareWorkbookStreams(path);
  } else if (hasBook) {
    // 3.
    result = kDXFileTypeBiff5;
  } else if (hasWorkbook) {
    result = kDXFileTypeBiff8;
  } else if (fileType == kDXFileTypeWorkbookOld) {
    // 4.
    const int32_t last = DXLastStorageError();
    // These two statuses mean that no compound file was found at the path. Only then can it be a
    // workbook from before compound files, which the library is asked to open.
    if ((last == STG_E_FILENOTFOUND || last == STG_E_FILEALREADYEXISTS) &&
        OexOpensFileAs(path, kDXFileTypeWorkbookOld))
      result = kDXFileTypeWorkbookOld;
  }
  // 5.
  if (result < 0) ShowStorageError(DXLastStorageError());
  return result;
}

int32_t ExportDataFile(int32_t fileType, DX_Junction* junction, const char16_t* path,
                       const RECT* range, int32_t flags) {
  try {
    // 1.
    if (junction) junction->SetFileType(fileType);
    // 2.
    for (DXFilterClass filter :
         {DXFilterClass::kExcel, DXFilterClass::kOpenExchange, DXFilterClass::kText}) {
      // The first class in the list that can export the type gets the file, so the order matters
      // wherever two classes accept the same type.
      if (!DXFilterCanExport(filter, fileType)) continue;
      std::unique_ptr<DX_BaseFilter> made = MakeDXFilter(filter);
      // The search ends here even when the maker gives nothing: later classes are not tried.
      if (!made) return kDXErrBadFileType;
      return made->Export(fileType, junction, path, range, flags);
    }
    return kDXErrBadFileType;
  } catch (...) {
    // 3.
    ShowDataExchangeMessage(OwnerOf(junction), kDXStrUnknownError);
    return kDXErrException;
  }
}

/*
 * Maps result codes and storage statuses to strings of the string table and shows them in message
 * boxes. Codes and statuses have separate maps, since the same number range is not shared between
 * them.
 */
#include "exchange/dx_errors.h"

#include <QString>

#include "platform/resources/string_table.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr qsizetype kMaxMessageLength = 259;

}  // namespace

// An answer of 0 means that there is nothing to say, and ReportDataExchangeError then shows no
// box. Several codes share one string; both kDXErrUnknownFormat and kDXErrBadFileType, for
// example, give kDXStrUnknownFormat. A new code needs a case here, or it stays silent.
int32_t DataExchangeErrorMessageId(int32_t code) {
  switch (code) {
    case kDXErrFileNotFound: return kDXStrFileNotFound;
    case kDXErrUnknownFormat: return kDXStrUnknownFormat;
    case kDXErrAccessDenied: return kDXStrAccessDenied;
    case kDXErrFilterFailed: return kDXStrUnknownError;
    case kDXErrCellRange: return kDXStrCellRange;
    case kDXErrBadFileType: return kDXStrUnknownFormat;
    case kDXErrNoMemory: return kDXStrOutOfMemory;
    case kDXErrWorkbookRead: return kDXStrWorkbookRead;
    case kDXErrNoFilterSection: return kDXStrNoFilterSection;
    case kDXErrComInit: return kDXStrComInit;
    case kDXErrNoComStorage: return kDXStrNoComStorage;
    case kDXErrException: return kDXStrUnknownError;
    default: return 0;  // a cancel, and codes of no operation here
  }
}

void ReportDataExchangeError(HWND owner, int32_t code) {
  if (const int32_t id = DataExchangeErrorMessageId(code)) ShowDataExchangeMessage(owner, id);
}

void ShowDataExchangeMessage(HWND owner, int32_t stringId) {
  const auto text = pwresources::LoadStringResource(stringId);
  if (!text) return;
  pwui::MessageBox(owner, text->left(kMaxMessageLength), QString(), MB_OK | MB_ICONINFORMATION);
}

// Unlike the map of result codes this one has no silent answer: a status not listed gives the
// unknown error string, and S_OK has a string too.
int32_t StorageErrorMessageId(int32_t status) {
  using namespace pwstorage;
  switch (status) {
    case S_OK: return kDXStrNoError;
    case E_PENDING: return kDXStrDataPending;
    case STG_E_FILENOTFOUND:
    case STG_E_PATHNOTFOUND: return kDXStrFileNotFound;
    case STG_E_SHAREVIOLATION: return kDXStrShareViolation;
    case E_ACCESSDENIED: return kDXStrAccessDenied;
    case E_OUTOFMEMORY: return kDXStrOutOfMemory;
    case E_INVALIDARG: return kDXStrInvalidArgument;
    default: return kDXStrUnknownError;
  }
}

void ShowStorageError(int32_t status) {
  // A string that cannot be loaded becomes empty text and the box is still shown, whereas
  // ShowDataExchangeMessage shows nothing in that case.
  const QString text =
      pwresources::LoadStringResource(StorageErrorMessageId(status)).value_or(QString());
  const QString caption = pwresources::LoadStringResource(kDXStrWorkbookRead).value_or(QString());
  pwui::MessageBox(0, text, caption, MB_OK | MB_ICONERROR);
}

#pragma once
// The result codes of the data exchange and the messages that tell the user about them. Every
// operation answers 0 or a negative code; a cancel (-18) is never reported, every other code has
// one message of the string table.
#include <cstdint>

#include "platform/win32/types.h"

inline constexpr int32_t kDXErrFileNotFound = -11;
inline constexpr int32_t kDXErrUnknownFormat = -12;
inline constexpr int32_t kDXErrAccessDenied = -13;
inline constexpr int32_t kDXErrFilterFailed = -14;
inline constexpr int32_t kDXErrCellRange = -15;
inline constexpr int32_t kDXErrBadFileType = -16;
inline constexpr int32_t kDXErrNoMemory = -17;
inline constexpr int32_t kDXErrCancelled = -18;
inline constexpr int32_t kDXErrWorkbookRead = -19;
inline constexpr int32_t kDXErrNoFilterSection = -20;
inline constexpr int32_t kDXErrComInit = -21;
inline constexpr int32_t kDXErrNoComStorage = -22;
inline constexpr int32_t kDXErrException = -100;
// Not an error: the import is done, some characters of the file replaced by "?".
inline constexpr int32_t kDXWarnCharsReplaced = -80;

// Strings of the data exchange's messages.
inline constexpr int32_t kDXStrUnknownError = 927;      // "原因不明のエラー"
inline constexpr int32_t kDXStrOutOfMemory = 931;
inline constexpr int32_t kDXStrAccessDenied = 933;
inline constexpr int32_t kDXStrNoError = 936;
inline constexpr int32_t kDXStrFileNotFound = 939;
inline constexpr int32_t kDXStrShareViolation = 942;
inline constexpr int32_t kDXStrCellRange = 947;
inline constexpr int32_t kDXStrNoFilterSection = 953;
inline constexpr int32_t kDXStrUnknownFormat = 957;
inline constexpr int32_t kDXStrDataPending = 961;
inline constexpr int32_t kDXStrInvalidArgument = 963;
inline constexpr int32_t kDXStrWorkbookRead = 996;  // also the caption of storage errors
inline constexpr int32_t kDXStrComInit = 1025;
inline constexpr int32_t kDXStrNoComStorage = 1031;
inline constexpr int32_t kDXStrNeedsJava = 5116;

// The string of a code's message; 0 when the code has none.
int32_t DataExchangeErrorMessageId(int32_t code);
// Shows the message of the code, when it has one.
void ReportDataExchangeError(HWND owner, int32_t code);
// The string (at most 259 characters) in a box with the system's caption and the information
// icon; nothing when the string cannot be loaded.
void ShowDataExchangeMessage(HWND owner, int32_t stringId);
// The text of a storage status under the caption of string 996, with the error icon.
void ShowStorageError(int32_t status);
// The string of a storage status's text.
int32_t StorageErrorMessageId(int32_t status);

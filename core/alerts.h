#pragma once
// The core's alerts: an alert number, a message number and up to three parameter strings, shown
// by the Windows-side error message routine.
#include <cstdint>

#include "core/status.h"

inline constexpr int16_t kAlertGeneral = 1000;
inline constexpr int16_t kAlertQuestion = 1002;
inline constexpr int16_t kAlertQuestionFirst = 1003;  // 1002 asked with message 1
inline constexpr int16_t kAlertCaution = 1008;
inline constexpr int16_t kAlertMessageText = 6;       // the text alert's message
inline constexpr uint32_t kAlertResourceType = 0x414C5254;  // 'ALRT'
inline constexpr int16_t kLowMessageList = 1200;           // messages below 1000

// Codes that callers report but the user never sees.
inline constexpr int32_t kSilentErrorCancelled = 1234;
inline constexpr int32_t kSilentErrorReported = 32765;

// The routine that turns a message number and a code into a message box: ShowErrorMessage unless
// another sink is set (nil puts it back).
using ErrorMessageSink = void (*)(int16_t messageNumber, int32_t code);
void SetErrorMessageSink(ErrorMessageSink sink);
bool ErrorMessageSinkInstalled();  // false while the least form stands

bool AlertsSuppressed();
bool SetAlertsSuppressed(bool suppressed);  // returns the old value

// The parameter strings (Pascal strings, referenced, not copied); nil means empty.
void SetAlertParams(const unsigned char* p1, const unsigned char* p2, const unsigned char* p3);
// Parameter 1 to 3; never nil.
const unsigned char* GetAlertParam(int which);

int16_t ShowAlert(int16_t alertNumber, int16_t messageNumber);
int16_t ErrorAlert(int16_t messageNumber);
bool TextAlert(int16_t messageNumber, const char* text);
int16_t ReportError(int16_t contextNumber, int32_t code);
int16_t QuietConfirm(int32_t, int32_t);
// buffer holds 256 bytes.
void GetIndStringByNumber(int32_t n, unsigned char* buffer);

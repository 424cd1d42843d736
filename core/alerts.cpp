#include "core/alerts.h"

#include <cstring>

#include "core/bridges.h"

namespace {

const unsigned char kEmpty[1] = {0};
const unsigned char* gParams[3] = {kEmpty, kEmpty, kEmpty};
bool gAlertsSuppressed = false;
ErrorMessageSink gSink = nullptr;
// The text alert's own copy of its parameter: callers may pass literals.
unsigned char gTextParam[256];

void ShowErrorMessageThroughSink(int16_t messageNumber, int32_t code) {
  if (gSink)
    gSink(messageNumber, code);
  else
    ShowErrorMessage(messageNumber, code);
}

}  // namespace

void SetErrorMessageSink(ErrorMessageSink sink) { gSink = sink; }

bool AlertsSuppressed() { return gAlertsSuppressed; }

bool SetAlertsSuppressed(bool suppressed) {
  const bool old = gAlertsSuppressed;
  gAlertsSuppressed = suppressed;
  return old;
}

void SetAlertParams(const unsigned char* p1, const unsigned char* p2, const unsigned char* p3) {
  gParams[0] = p1 ? p1 : kEmpty;
  gParams[1] = p2 ? p2 : kEmpty;
  gParams[2] = p3 ? p3 : kEmpty;
}

const unsigned char* GetAlertParam(int which) {
  return which >= 1 && which <= 3 ? gParams[which - 1] : kEmpty;
}

int16_t ShowAlert(int16_t alertNumber, int16_t messageNumber) {
  if (gAlertsSuppressed) return 1;
  if (alertNumber == kAlertQuestion && messageNumber == 1) alertNumber = kAlertQuestionFirst;
  // The program holds no 'ALRT' resources, so there is never a rectangle to centre.
  ShowErrorMessageThroughSink(alertNumber, messageNumber);
  return 0;
}

int16_t ErrorAlert(int16_t messageNumber) {
  SetAlertParams(nullptr, nullptr, nullptr);
  ShowAlert(kAlertGeneral, messageNumber);
  return 1;
}

bool TextAlert(int16_t messageNumber, const char* text) {
  (void)messageNumber;  // the text alert always shows its own message
  const size_t n = text ? strnlen(text, 255) : 0;
  gTextParam[0] = uint8_t(n);
  if (n) std::memcpy(gTextParam + 1, text, n);
  SetAlertParams(gTextParam, nullptr, nullptr);
  return ShowAlert(kAlertGeneral, kAlertMessageText) == 1;
}

int16_t ReportError(int16_t contextNumber, int32_t code) {
  if (code != kSilentErrorCancelled && code != kSilentErrorReported)
    ShowErrorMessageThroughSink(contextNumber, code);
  return 0;
}

int16_t QuietConfirm(int32_t, int32_t) { return 1; }

void GetIndStringByNumber(int32_t n, unsigned char* buffer) {
  (void)n;
  // Lists n / 1000 * 1000 + 999 (index n mod 1000) and, below 1000, list 1200: the program holds
  // no indexed string lists, and the Resource Manager answers an empty string for those.
  buffer[0] = 0;
}

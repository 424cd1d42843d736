/*
 * Shows numbered alerts through a replaceable sink and looks up numbered strings in resource
 * lists. An alert's parameter strings are set first, then ShowAlert hands the alert and message
 * numbers to the sink, and GetAlertParam gives the strings back. Parameters, sink and suppression
 * flag are shared by all callers, and the parameters stay set until SetAlertParams is called
 * again.
 */
#include "core/alerts.h"

#include <cstring>

#include "core/bridges.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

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
bool ErrorMessageSinkInstalled() { return gSink != nullptr; }

bool AlertsSuppressed() { return gAlertsSuppressed; }

// The old value lets a caller restore the earlier state, so suppressed stretches can nest.
bool SetAlertsSuppressed(bool suppressed) {
  const bool old = gAlertsSuppressed;
  gAlertsSuppressed = suppressed;
  return old;
}

// The strings must stay valid until other parameters replace them, as only the pointers are kept.
void SetAlertParams(const unsigned char* p1, const unsigned char* p2, const unsigned char* p3) {
  gParams[0] = p1 ? p1 : kEmpty;
  gParams[1] = p2 ? p2 : kEmpty;
  gParams[2] = p3 ? p3 : kEmpty;
}

const unsigned char* GetAlertParam(int which) {
  return which >= 1 && which <= 3 ? gParams[which - 1] : kEmpty;
}

// Returns 1 when suppression kept the alert from being shown, and 0 once the sink has been called.
int16_t ShowAlert(int16_t alertNumber, int16_t messageNumber) {
  if (gAlertsSuppressed) return 1;
  // Done before the resource lookup, so both the rectangle and the sink use 1003.
  if (alertNumber == kAlertQuestion && messageNumber == 1) alertNumber = kAlertQuestionFirst;
  pwml_MacShowCursor();
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  // The alert's bounding rectangle, in the Toolbox resource's byte order.
  if (Handle alrt = pwml_GetResource(kAlertResourceType, alertNumber);
      alrt && *alrt && pwml_GetHandleSize(alrt) >= 8) {
    char* p = *alrt;
    Rect bounds{pwbytes::GetI16BE(p), pwbytes::GetI16BE(p + 2), pwbytes::GetI16BE(p + 4),
                pwbytes::GetI16BE(p + 6)};
    // The centred rectangle is written back into the loaded resource, in the order top, left,
    // bottom, right.
    CentreDialogRect(&bounds, true);
    pwbytes::PutU16BE(p, uint16_t(bounds.top));
    pwbytes::PutU16BE(p + 2, uint16_t(bounds.left));
    pwbytes::PutU16BE(p + 4, uint16_t(bounds.bottom));
    pwbytes::PutU16BE(p + 6, uint16_t(bounds.right));
  }
  ShowErrorMessageThroughSink(alertNumber, messageNumber);
  pwml_MacSetPort(saved);
  return 0;
}

int16_t ErrorAlert(int16_t messageNumber) {
  // Clears what an earlier alert may have left in the parameters.
  SetAlertParams(nullptr, nullptr, nullptr);
  ShowAlert(kAlertGeneral, messageNumber);
  return 1;
}

bool TextAlert(int16_t messageNumber, const char* text) {
  (void)messageNumber;  // the text alert always shows its own message
  // A Pascal string keeps its length in one byte, so a text of 300 characters is cut to 255; null
  // gives an empty string.
  const size_t n = text ? strnlen(text, 255) : 0;
  gTextParam[0] = uint8_t(n);
  if (n) std::memcpy(gTextParam + 1, text, n);
  SetAlertParams(gTextParam, nullptr, nullptr);
  // True only when alerts are suppressed, the one case in which ShowAlert returns 1.
  return ShowAlert(kAlertGeneral, kAlertMessageText) == 1;
}

int16_t ReportError(int16_t contextNumber, int32_t code) {
  // The two silent codes show nothing. The suppression flag is not consulted on this path.
  if (code != kSilentErrorCancelled && code != kSilentErrorReported)
    ShowErrorMessageThroughSink(contextNumber, code);
  return 0;
}

int16_t QuietConfirm(int32_t, int32_t) { return 1; }

void GetIndStringByNumber(int32_t n, unsigned char* buffer) {
  if (!buffer) return;
  // The Resource Manager leaves the buffer alone for a list it does not hold.
  buffer[0] = 0;
  if (n <= 0) return;
  // Numbers below 1000 index the low list directly. Above that the thousands pick the list and the
  // remainder the entry: 12345 reads entry 345 of list 12999.
  if (n < 1000)
    pwml_GetIndString(buffer, kLowMessageList, int16_t(n));
  else
    pwml_GetIndString(buffer, int16_t(n / 1000 * 1000 + 999), int16_t(n % 1000));
}

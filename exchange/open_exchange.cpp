/*
 * Routes calls to the OEX library through a replaceable OpenExchangeLibrary object, whose built-in
 * methods report that nothing is installed. One environment handle is shared by the whole process:
 * OpenOexEnvironment obtains it when needed and CloseOexEnvironment gives it up for all users at
 * once. Paths and text are converted to code page 932 on the way. OexOpensFileAs joins these steps
 * to test whether a file opens as a given type.
 */
#include "exchange/open_exchange.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include "platform/codepage/codepage.h"

namespace {

// The library's debug output, off unless asked for.
Q_LOGGING_CATEGORY(lcOex, "pw.exchange.oex", QtInfoMsg)

OpenExchangeLibrary gAbsentLibrary;
// Not null at any time: it points at the absent library until another is set, so callers need no
// check.
OpenExchangeLibrary* gLibrary = &gAbsentLibrary;
// 0 while no environment is open; an open one has a positive handle.
int32_t gEnvironment = 0;

// The library's absence: no environment and no file.
constexpr int32_t kOexNotInstalled = -1;
// Counted in bytes after conversion: 130 double-byte characters make 260 and are refused.
constexpr qsizetype kOexMaxPathBytes = 259;

}  // namespace

int32_t OpenExchangeLibrary::OEX_OpenEnvironment(const void*) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_CloseEnvironment(const void*, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_OleNoInit(int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_TxtDateOrder(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_TxtDatePunct(int32_t, char) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_TxtDecimalPoint(int32_t, char) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_Txt000Punct(int32_t, char) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_TxtCenturyCutoff(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_TxtWriteCentury(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_TxtCurrencyMark(int32_t, char) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_UseGFormat(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_SetWksMinStrWidth(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_SetWksUseNullCol(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_OpenInputFile(int32_t, int32_t, const char*) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_ReadDict(int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_GetNCases(int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_InitReadOnly(int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_SetVarSelect(int32_t, int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_GetVarSelect(int32_t, int32_t) { return kOexNotInstalled; }
// Leaves an empty string in the buffer, so a caller that prints the name regardless finds a
// terminated one.
int32_t OpenExchangeLibrary::OEX_GetVarName(int32_t, int32_t, char* name, int32_t capacity) {
  if (name && capacity > 0) *name = 0;
  return kOexNotInstalled;
}
int32_t OpenExchangeLibrary::OEX_ReadRecord(int32_t) { return kOexNotInstalled; }
// The kind is set to missing, while the data buffer stays as it was.
int32_t OpenExchangeLibrary::OEX_GetVarData(int32_t, int32_t, void*, int32_t, int32_t* kind) {
  if (kind) *kind = kOexKindMissing;
  return kOexNotInstalled;
}
int32_t OpenExchangeLibrary::OEX_GetVarNDec(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_InitUserDict(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_AddUserVar(int32_t, int32_t, const char*, int32_t, int32_t, int32_t) {
  return kOexNotInstalled;
}
int32_t OpenExchangeLibrary::OEX_SetWksWriteHeading(int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_OpenOutFile(int32_t, int32_t, const char*) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_WriteWksText(int32_t, const char*, int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_WriteVnames(int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_SetVarMissing(int32_t, int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_SetVarDouble(int32_t, int32_t, double) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_SetVarData(int32_t, int32_t, const void*) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_SetDateFmt(int32_t, int32_t, int32_t, const char*) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_WriteRecord(int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_CloseFiles(int32_t) { return kOexNotInstalled; }
int32_t OpenExchangeLibrary::OEX_MdyToIdate(int32_t, int32_t, int32_t, int32_t, double* date) {
  if (date) *date = 0;
  return kOexNotInstalled;
}
// Unlike OEX_MdyToIdate this leaves its outputs untouched, so month, day and year mean nothing
// unless the result is checked.
int32_t OpenExchangeLibrary::OEX_IdateToMdy(int32_t, double, int32_t*, int32_t*, int32_t*) {
  return kOexNotInstalled;
}

// Null puts the absent library back. The library is borrowed and must outlive its use here. The
// handle is dropped without a close call, since a number given by one library means nothing to the
// next.
void SetOpenExchangeLibrary(OpenExchangeLibrary* library) {
  gLibrary = library ? library : &gAbsentLibrary;
  gEnvironment = 0;
}

OpenExchangeLibrary& OpenExchange() { return *gLibrary; }

int32_t OexEnvironment() { return gEnvironment; }

// An open environment is reused and its users are not counted, so a single close ends it for all.
// A zero or negative handle from the library is answered as -1.
int32_t OpenOexEnvironment() {
  if (gEnvironment > 0) return gEnvironment;
  const int32_t handle = gLibrary->OEX_OpenEnvironment(nullptr);
  if (handle <= 0) {
    qCDebug(lcOex).noquote() << "\nCannot open Open Exchange Environment\n";
    gEnvironment = 0;
    return -1;
  }
  gEnvironment = handle;
  return handle;
}

// The handle is zeroed whatever the library answers, so a repeated call does nothing.
void CloseOexEnvironment() {
  if (gEnvironment > 0) gLibrary->OEX_CloseEnvironment(nullptr, gEnvironment);
  gEnvironment = 0;
}

// Empty means refused: a character that code page 932 lacks, more than 259 bytes, or an embedded
// zero, which would cut the path short as a C string.
QByteArray OexPath(const QString& path) {
  bool ok = true;
  QByteArray bytes = pwcodepage::FromUnicode(932, path, &ok);
  if (!ok || bytes.size() > kOexMaxPathBytes || bytes.contains('\0')) return QByteArray();
  return bytes;
}

QByteArray OexText(const QString& text) { return pwcodepage::FromUnicode(932, text); }

// A null path becomes an empty one and is refused before the library is touched.
bool OexOpensFileAs(const char16_t* path, int32_t type) {
  const QByteArray narrow = OexPath(path ? QString::fromUtf16(path) : QString());
  if (narrow.isEmpty()) return false;
  const int32_t environment = OpenOexEnvironment();
  if (environment <= 0) return false;
  const bool opened = gLibrary->OEX_OpenInputFile(environment, type, narrow.constData()) >= 0;
  // Called after a failed open too. The result is already held in opened, and the shared
  // environment ends with this test, so the next user opens a new one.
  gLibrary->OEX_CloseFiles(environment);
  CloseOexEnvironment();
  return opened;
}

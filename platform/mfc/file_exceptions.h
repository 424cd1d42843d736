#pragma once
// The class library's file and archive exceptions. Their cause numbers are the library's own, so
// that callers and messages tell the failures apart as the original did.
#include <QString>

#include "platform/mfc/exceptions.h"
#include "platform/win32/types.h"

class CFileException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG osError = -1, const QString& fileName = {})
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
  const char* what() const noexcept override { return "file exception"; }

  // The cause for an errno value of the system.
  static int ErrnoToException(int error);
  [[noreturn]] static void ThrowErrno(int error, const QString& fileName = {});

  int m_cause;
  LONG m_lOsError;  // the errno value, -1 when there is none
  QString m_strFileName;
};

class CArchiveException : public CException {
 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
    bufferFull = 8,
  };

  explicit CArchiveException(int cause = none, const QString& fileName = {})
      : m_cause(cause), m_strFileName(fileName) {}
  const char* what() const noexcept override { return "archive exception"; }

  int m_cause;
  QString m_strFileName;
};

[[noreturn]] inline void AfxThrowFileException(int cause, LONG osError = -1,
                                               const QString& fileName = {}) {
  throw CFileException(cause, osError, fileName);
}
[[noreturn]] inline void AfxThrowArchiveException(int cause, const QString& fileName = {}) {
  throw CArchiveException(cause, fileName);
}

/*
 * Turns a system errno value into one of the class library's file causes and throws it with the
 * raw number and the file name beside it, so that a handler can branch on the cause and still
 * report the exact error.
 */
#include "platform/mfc/file_exceptions.h"

#include <cerrno>

int CFileException::ErrnoToException(int error) {
  switch (error) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case EBUSY:
    case ETXTBSY:
      return sharingViolation;
    case EDEADLK:
    case ENOLCK:
      return lockViolation;
    // Quota and file size limits count as a full disk: ThrowErrno(EDQUOT) throws cause 13, with
    // EDQUOT itself in m_lOsError.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    case ESPIPE:
    case EOVERFLOW:
      return badSeek;
    case EIO:
      return hardIO;
    default:
      return genericException;
  }
}

void CFileException::ThrowErrno(int error, const QString& fileName) {
  throw CFileException(ErrnoToException(error), error, fileName);
}

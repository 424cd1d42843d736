/*
 * Runs file commands on a record and leaves the outcome of each one it carries out in
 * LastFileError, with 1 or 0 as the answer. Above the dispatcher sits a whole-file write: it makes
 * a temporary file in the target's folder, puts it through create, open, write, set length and
 * close, then renames it over the target, so that an error before the rename leaves the target's
 * bytes alone. LastFileError is one global for all records, so its value must be read before the
 * next command replaces it.
 */
#include "document/file_command_seam.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include "platform/file/tempfile.h"

int16_t LastFileError = 0;

namespace {

constexpr OSErr kNilHandleErr = -109;
constexpr SInt8 kReadPermission = 1, kReadWritePermission = 3;
constexpr ScriptCode kSystemScript = -1;

// A fault serves once: 0 here means that none is pending.
int16_t gFaultCommand = 0;
OSErr gFaultError = noErr;

int16_t Answer(OSErr status) {
  LastFileError = status;
  return status == noErr ? 1 : 0;
}

// count goes in as the bytes wanted and its address goes to the read, so the caller should look at
// it again afterwards.
int16_t Read(FileControlRecord* r) {
  void* data = r->buffer;
  Handle h = nullptr;
  if (r->bufferIsHandle) {
    h = static_cast<Handle>(r->buffer);
    if (!h) return Answer(kNilHandleErr);
    pwml_SetHandleSize(h, r->count);
    // MemError tells only of the latest Memory Manager call, so it must directly follow the
    // resize. The resize itself comes before the lock, because a locked block may be unable to
    // grow.
    if (const OSErr status = pwml_MemError()) return Answer(status);
    pwml_HLock(h);
    data = *h;
  }
  const OSErr status = pwml_FSRead(r->refNum, &r->count, data);
  if (h) pwml_HUnlock(h);
  return Answer(status);
}

int16_t Write(FileControlRecord* r) {
  const void* data = r->buffer;
  Handle h = nullptr;
  if (r->bufferIsHandle) {
    h = static_cast<Handle>(r->buffer);
    if (!h) return Answer(kNilHandleErr);
    // The lock holds the block in place while data points into it. count must lie within the
    // block.
    pwml_HLock(h);
    data = *h;
  }
  const OSErr status = pwml_FSWrite(r->refNum, &r->count, data);
  if (h) pwml_HUnlock(h);
  return Answer(status);
}

// The zero-terminated path of a record: its spec's name.
bool PathOf(const FileControlRecord* r, char* path) {
  // The length byte allows 255 characters, so path needs 256 bytes with the zero. A name with a
  // zero inside is refused: for 'a', 0, 'b' n is 3 but strlen gives 1.
  const uint8_t n = r->spec.name[0];
  std::memcpy(path, r->spec.name + 1, n);
  path[n] = 0;
  return n > 0 && std::strlen(path) == n;
}

}  // namespace

void SetFileCommandFault(int16_t command, OSErr error) {
  gFaultCommand = command;
  gFaultError = error;
}

int16_t FileReplace(const FileControlRecord* source, const FileControlRecord* target) {
  char from[256], to[256];
  if (!source || !target || !PathOf(source, from) || !PathOf(target, to)) return Answer(fnfErr);
  struct stat existing {};
  // Done before the rename, so the new file never stands under the target's name with the
  // temporary file's mode. The mask drops the file type: 0100644 becomes 0644.
  if (::stat(to, &existing) == 0) ::chmod(from, existing.st_mode & 07777);
  if (std::rename(from, to) != 0) return Answer(errno == ENOENT ? fnfErr : ioErr);
  return Answer(noErr);
}

int16_t FileCommand(int16_t command, int32_t, FileControlRecord* record) {
  if (!record) return 0;
  // Command 0 is excluded because it marks "no fault". The fault is cleared before it is answered,
  // so a repeat of the command reaches the file.
  if (command != 0 && command == gFaultCommand) {
    gFaultCommand = 0;
    return Answer(gFaultError);
  }
  switch (command) {
    case kFileOpen: {
      OSErr status = pwml_FSpOpenDF(&record->spec, kReadWritePermission, &record->refNum);
      // Only ioErr leads to a second try for reading alone; another error stands as it is.
      if (status == ioErr) status = pwml_FSpOpenDF(&record->spec, kReadPermission, &record->refNum);
      if (status == noErr) status = pwml_GetEOF(record->refNum, &record->length);
      return Answer(status);
    }
    case kFileClose:
      return Answer(pwml_FSClose(record->refNum));
    case kFileCreate:
      return Answer(pwml_FSpCreate(&record->spec, record->creator, record->fileType, kSystemScript));
    case kFileWrite:
      return Write(record);
    case kFileRead:
      return Read(record);
    case kFileSetLength:
      return Answer(pwml_SetEOF(record->refNum, record->length));
    case kFileDelete:
      return Answer(pwml_FSDelete(record->spec.name, record->vRefNum));
    case kFileGetLength:
      return Answer(pwml_GetEOF(record->refNum, &record->length));
    default:
      return 0;
  }
}

namespace {

// A record for a new file in the target's folder, made on disk so that no one else takes its
// name; false when the folder takes no new file or the path does not fit a record.
bool MakeTemporaryRecord(const FileControlRecord* target, const char* prefix, FileControlRecord* temp) {
  *temp = *target;
  char path[256];
  if (!PathOf(target, path)) return false;
  const QString folder = QFileInfo(QString::fromUtf8(path)).absolutePath();
  const QByteArray made = pwfile::CreateTempFile(folder, QString::fromLatin1(prefix)).toUtf8();
  if (made.isEmpty()) return false;
  // The file exists on disk by now, so a path too long for the length byte has to be removed here;
  // no record would name it for a later delete.
  if (made.size() > 255) {
    std::remove(made.constData());
    return false;
  }
  temp->spec.name[0] = uint8_t(made.size());
  std::memcpy(temp->spec.name + 1, made.constData(), size_t(made.size()));
  std::memcpy(temp->name, temp->spec.name, sizeof temp->name);
  // Filling with zeros first supplies the terminator: 255 bytes at most are copied into 256.
  std::memset(temp->nativePath, 0, sizeof temp->nativePath);
  std::memcpy(temp->nativePath, made.constData(), size_t(made.size()));
  temp->refNum = 0;
  return true;
}

}  // namespace

int16_t FileWriteReplacing(FileControlRecord* target, void* buffer, bool bufferIsHandle, int32_t count,
                           const char* prefix) {
  FileControlRecord temp;
  if (!target || !MakeTemporaryRecord(target, prefix ? prefix : "", &temp)) {
    const OSErr status = target ? ioErr : fnfErr;
    Answer(status);
    return status;
  }
  int16_t status = 0;
  if (FileCommand(kFileCreate, 0, &temp) && FileCommand(kFileOpen, 0, &temp)) {
    temp.position = 0;
    temp.bufferIsHandle = bufferIsHandle ? 1 : 0;
    temp.buffer = buffer;
    temp.count = std::max<int32_t>(count, 0);
    if (temp.count > 0 && FileCommand(kFileWrite, 0, &temp)) temp.position += temp.count;
    // With count 0 or less no write runs, and this still reads the open's noErr, so an empty file
    // replaces the target.
    status = LastFileError;
    // After a failed write position is still 0, so the file is cut to nothing.
    temp.length = temp.position;
    // A length or close that fails has lost bytes too: the write is not a success then.
    if (!FileCommand(kFileSetLength, 0, &temp) && status == 0) status = LastFileError;
    if (!FileCommand(kFileClose, 0, &temp) && status == 0) status = LastFileError;
  } else {
    status = LastFileError;
  }
  if (status == 0 && !FileReplace(&temp, target)) status = LastFileError;
  if (status != 0) {
    // The delete puts its own result in LastFileError, so the first failure is written back after
    // it.
    FileCommand(kFileDelete, 0, &temp);
    LastFileError = status;
  }
  target->position = temp.position;
  return status;
}

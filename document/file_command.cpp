#include "document/file_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include "core/alerts.h"
#include "core/working_directory.h"
#include "document/extended_numbers.h"
#include "platform/file/tempfile.h"

int16_t LastFileError = 0;

namespace {

constexpr SInt8 kReadPermission = 1, kReadWritePermission = 3;
constexpr ScriptCode kSystemScript = -1;
constexpr OSType kProgramSignature = 0x50575248;  // 'PWRH'
constexpr int16_t kNewlineModeBit = 0x80;
// Seconds from 1904 to 1970.
constexpr uint32_t kMacEpochOffset = 2082844800u;

int16_t gFaultCommand = 0;
OSErr gFaultError = noErr;
OSErr gWriteOpenFault = noErr;

// The File Manager's answer to command, unless a test put a fault in front of it.
bool Faulted(int16_t command, OSErr* status) {
  if (command == 0 || command != gFaultCommand) return false;
  gFaultCommand = 0;
  *status = gFaultError;
  return true;
}

int16_t Answer(OSErr status) {
  LastFileError = status;
  return status == noErr ? 1 : 0;
}

void Report(const FileControlRecord* r, int16_t context, OSErr status) {
  if (status != noErr && !r->quiet) ReportError(context, status);
}

// The path a length-prefixed name gives; empty when it holds a zero byte.
std::string PathOfName(const unsigned char* name) {
  if (!name || !name[0]) return {};
  std::string path(reinterpret_cast<const char*>(name + 1), name[0]);
  return path.find('\0') == std::string::npos ? path : std::string();
}

// Reads up to *count bytes at the file's mark, leaving the mark after the bytes taken; *count
// gets how many. With a newline byte (>= 0) the read stops after it.
OSErr ReadAtMark(int16_t refNum, int32_t* count, void* buffer, int newline) {
  if (!count) return paramErr;
  const int32_t want = *count;
  int32_t mark = 0, end = 0;
  OSErr status = pwml_GetFPos(refNum, &mark);
  if (status == noErr) status = pwml_GetEOF(refNum, &end);
  if (status != noErr) {
    *count = 0;
    return status;
  }
  int32_t take = std::max<int32_t>(0, std::min<int32_t>(want, end - mark));
  status = pwml_FSRead(refNum, &take, buffer);
  if (status != noErr) {
    // What was read before the stream failed is still the caller's.
    int32_t after = mark;
    pwml_GetFPos(refNum, &after);
    *count = std::max<int32_t>(0, after - mark);
    return status;
  }
  if (newline >= 0 && take > 0) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const auto* hit = static_cast<const uint8_t*>(std::memchr(bytes, newline, size_t(take)));
    if (hit) {
      const int32_t line = int32_t(hit - bytes) + 1;
      if (line < take) pwml_SetFPos(refNum, fsFromStart, mark + line);
      *count = line;
      return noErr;
    }
  }
  *count = take;
  return take < want ? eofErr : noErr;
}

int16_t Open(FileControlRecord* r) {
  uint8_t attributes = 0;
  if (GetFileAttributes(r, &attributes) == noErr && (attributes & 1)) r->flags |= kFileLockedFlag;
  OSErr status;
  if (!Faulted(kFileOpen, &status)) {
    status = gWriteOpenFault;
    gWriteOpenFault = noErr;
    if (status == noErr) status = pwml_FSpOpenDF(&r->spec, kReadWritePermission, &r->refNum);
    if (status == ioErr) status = pwml_FSpOpenDF(&r->spec, kReadPermission, &r->refNum);
  }
  LastFileError = status;
  Report(r, kFileContextOpen, status);
  if (status == noErr) LastFileError = pwml_GetEOF(r->refNum, &r->length);
  if (LastFileError == noErr && !(r->options & kFileKeepExtendedTemplates) &&
      !pwextended::UseExtendedTemplates(1))
    LastFileError = memFullErr;
  return LastFileError == noErr ? 1 : 0;
}

int16_t Close(FileControlRecord* r) {
  OSErr status;
  if (!Faulted(kFileClose, &status)) status = pwml_FSClose(r->refNum);
  LastFileError = status;
  static const unsigned char kNoVolume[1] = {0};
  pwml_FlushVol(kNoVolume, r->spec.vRefNum);
  if (!(r->options & kFileKeepExtendedTemplates) && !pwextended::UseExtendedTemplates(0)) LastFileError = memFullErr;
  return LastFileError == noErr ? 1 : 0;
}

int16_t Create(FileControlRecord* r) {
  if (FileCommand(kFileExists, 0, r)) FileCommand(kFileDelete, 0, r);
  OSErr status;
  if (!Faulted(kFileCreate, &status)) status = pwml_FSpCreate(&r->spec, r->creator, r->fileType, kSystemScript);
  return Answer(status);
}

int16_t Write(FileControlRecord* r) {
  const void* data = r->buffer;
  Handle h = nullptr;
  if (r->bufferIsHandle) {
    h = static_cast<Handle>(r->buffer);
    // Writing from a nil handle would read nothing the caller owns.
    if (!h) {
      Report(r, kFileContextWrite, nilHandleErr);
      return Answer(nilHandleErr);
    }
    pwml_HLock(h);
    data = *h;
  }
  OSErr status;
  if (!Faulted(kFileWrite, &status)) status = pwml_FSWrite(r->refNum, &r->count, data);
  Report(r, kFileContextWrite, status);
  if (h) pwml_HUnlock(h);
  return Answer(status);
}

int16_t Read(FileControlRecord* r) {
  void* data = r->buffer;
  Handle h = nullptr;
  if (r->bufferIsHandle) {
    h = static_cast<Handle>(r->buffer);
    OSErr status = nilHandleErr;
    if (h) {
      pwml_SetHandleSize(h, r->count);
      status = pwml_MemError();
    }
    if (status != noErr) {
      Report(r, kFileContextLength, status);
      return Answer(status);
    }
    pwml_HLock(h);
    data = *h;
  }
  OSErr status;
  if (!Faulted(kFileRead, &status)) status = ReadAtMark(r->refNum, &r->count, data, -1);
  Report(r, kFileContextRead, status);
  if (h) pwml_HUnlock(h);
  return Answer(status);
}

int16_t Length(FileControlRecord* r, int16_t command) {
  OSErr status;
  if (!Faulted(command, &status))
    status = command == kFileSetLength ? pwml_SetEOF(r->refNum, r->length) : pwml_GetEOF(r->refNum, &r->length);
  Report(r, kFileContextLength, status);
  return Answer(status);
}

int16_t Delete(FileControlRecord* r) {
  OSErr status;
  if (!Faulted(kFileDelete, &status)) status = pwml_FSDelete(r->name, r->vRefNum);
  return Answer(status);
}

// The zero-terminated path of a record: its spec's name.
bool PathOf(const FileControlRecord* r, char* path) {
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

void SetReadWriteOpenFault(OSErr error) { gWriteOpenFault = error; }

int16_t GetFileAttributes(const FileControlRecord* record, uint8_t* attributes) {
  if (!record) return paramErr;
  // The working directory's parameter block: volume, directory 0 and the program's signature.
  struct {
    int16_t vRefNum;
    int32_t dirID;
    OSType signature;
    int16_t workingDirectory;
  } wd{record->vRefNum, 0, kProgramSignature, 0};
  if (const int16_t status = OpenWorkingDirectory(&wd)) return status;
  // The file's parameter block: name, the working directory as volume, directory index 0.
  struct {
    const unsigned char* name;
    int16_t vRefNum;
    int16_t dirIndex;
    uint8_t attributes;
  } info{record->name, wd.workingDirectory, 0, 0};
  if (const int16_t status = pwml_PBGetFInfoSync(&info)) return status;
  if (attributes) *attributes = info.attributes;
  return CloseWorkingDirectory(&wd);
}

OSErr FileLayerRead(int16_t refNum, int32_t* count, void* buffer, int16_t mode) {
  if (!count || *count < 0 || (*count > 0 && !buffer)) return paramErr;
  const int newline = (mode & kNewlineModeBit) ? (uint16_t(mode) >> 8) & 0xFF : -1;
  return ReadAtMark(refNum, count, buffer, newline);
}

OSErr FileLayerWrite(int16_t refNum, int32_t count, const void* buffer, int16_t) {
  return pwml_FSWrite(refNum, &count, buffer);
}

OSErr FileLayerSetPosition(int16_t refNum, int16_t mode, int32_t offset) {
  return pwml_SetFPos(refNum, mode, offset);
}

OSErr FileCallStub(int16_t refNum, int32_t* position) { return pwml_GetFPos(refNum, position); }

int16_t FileLayerNoOp() { return 0; }

int16_t ReadTextLine(char* buffer, int16_t refNum, int32_t* count) {
  if (!buffer || !count || *count < 1) {
    if (count) *count = 0;
    return paramErr;
  }
  const int32_t capacity = *count;
  // One byte stays for the zero, so a line that fills the buffer still ends inside it.
  *count = capacity - 1;
  OSErr status = FileLayerRead(refNum, count, buffer, kTextLineMode);
  if (status == eofErr && *count > 0) {
    buffer[*count] = 0;
    status = noErr;
  } else if (status == noErr && *count >= capacity - 1) {
    buffer[capacity - 1] = 0;
  } else if (*count < 1) {
    buffer[0] = 0;
  } else {
    buffer[*count - 1] = 0;
  }
  return status;
}

OSErr GetNamedFileLength(const unsigned char* name, int16_t, int32_t* length) {
  const std::string path = PathOfName(name);
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return fnfErr;
  if (length) *length = int32_t(std::min<off_t>(st.st_size, INT32_MAX));
  return noErr;
}

OSErr GetNamedFileModDate(const unsigned char* name, int16_t, uint32_t* date) {
  const std::string path = PathOfName(name);
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return fnfErr;
  if (date) *date = uint32_t(int64_t(st.st_mtime) + kMacEpochOffset);
  return noErr;
}

int16_t FileReplace(const FileControlRecord* source, const FileControlRecord* target) {
  char from[256], to[256];
  if (!source || !target || !PathOf(source, from) || !PathOf(target, to)) return Answer(fnfErr);
  // The source is a temporary file, made for its owner alone: a replaced file keeps its own
  // permissions, a new one gets those of any new file of the user's.
  struct stat existing {};
  // Only a file is replaced: a rename would put the new file in place of a device (a full
  // disk's, say) or fail on a folder after the bytes seemed written.
  if (::stat(to, &existing) == 0 && !S_ISREG(existing.st_mode)) return Answer(fLckdErr);
  if (::stat(to, &existing) == 0) {
    ::chmod(from, existing.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(from, 0666 & ~mask);
  }
  if (std::rename(from, to) != 0) return Answer(errno == ENOENT ? fnfErr : ioErr);
  return Answer(noErr);
}

int16_t FileCommand(int16_t command, int32_t, FileControlRecord* record) {
  if (!record) return 0;
  switch (command) {
    case kFileAskOpen:
    case kFileAskSave:
      return -1;
    case kFileOpen:
      return Open(record);
    case kFileClose:
      return Close(record);
    case kFileCreate:
      return Create(record);
    case kFileWrite:
      return Write(record);
    case kFileRead:
      return Read(record);
    case kFileSetLength:
    case kFileGetLength:
      return Length(record, command);
    case kFileDelete:
      return Delete(record);
    case kFileExists: {
      FInfo scratch{};
      return Answer(pwml_GetFInfo(record->name, record->vRefNum, &scratch));
    }
    case kFileRename:
      return Answer(pwml_Rename(record->name, record->vRefNum, record->newName));
    case kFileGetFinderInfo:
      return Answer(pwml_GetFInfo(record->name, record->vRefNum, &record->finderInfo));
    case kFileClearError:
    case kFileClearError2:
      return Answer(noErr);
    case kFileNoOp:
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
  if (made.size() > 255) {
    std::remove(made.constData());
    return false;
  }
  temp->spec.name[0] = uint8_t(made.size());
  std::memcpy(temp->spec.name + 1, made.constData(), size_t(made.size()));
  std::memcpy(temp->name, temp->spec.name, sizeof temp->name);
  std::memset(temp->nativePath, 0, sizeof temp->nativePath);
  std::memcpy(temp->nativePath, made.constData(), size_t(made.size()));
  temp->refNum = 0;
  // The caller reports the status it is given.
  temp->quiet = 1;
  return true;
}

}  // namespace

int16_t FileWriteReplacing(FileControlRecord* target, void* buffer, bool bufferIsHandle, int32_t count,
                           const char* prefix) {
  FileControlRecord temp;
  char to[256];
  struct stat existing {};
  // What is not a file is refused before a temporary file is made beside it.
  if (target && PathOf(target, to) && ::stat(to, &existing) == 0 && !S_ISREG(existing.st_mode)) {
    Answer(fLckdErr);
    return fLckdErr;
  }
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
    status = LastFileError;
    temp.length = temp.position;
    // A length or close that fails has lost bytes too: the write is not a success then.
    if (!FileCommand(kFileSetLength, 0, &temp) && status == 0) status = LastFileError;
    if (!FileCommand(kFileClose, 0, &temp) && status == 0) status = LastFileError;
  } else {
    status = LastFileError;
  }
  if (status == 0 && !FileReplace(&temp, target)) status = LastFileError;
  if (status != 0) {
    FileCommand(kFileDelete, 0, &temp);
    LastFileError = status;
  }
  target->position = temp.position;
  return status;
}

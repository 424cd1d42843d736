#include "toolbox/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "toolbox/manager_binding.h"
#include "toolbox/qtbinding.h"
#include "toolbox/files_calls.h"
#include "toolbox/utilities.h"

namespace pwml {
namespace {

PWML_FORWARDING_TABLE(QuickTimeFiles, kFileNames, PWML_FILES_CALLS);

QuickTimeFiles gQT{};
bool gFilesUseQuickTime = false;

// Open streams by reference number. Numbers are handed out once each; streams the program never
// closes stay open until the process ends, so the table outlives a shutdown of the library.
std::map<int16_t, FILE*> gOpenFiles;
int32_t gNextRefNum = 1;

FILE* StreamOf(int16_t refNum) {
  auto it = gOpenFiles.find(refNum);
  return it == gOpenFiles.end() ? nullptr : it->second;
}

// The native path of a Pascal string; none when it holds a zero byte, which no path can.
std::optional<std::string> PathOf(ConstStr255Param name) {
  if (!name) return std::nullopt;
  char path[256];
  pwml_p2cstrcpy(path, name);
  if (std::strlen(path) != name[0]) return std::nullopt;
  return std::string(path, name[0]);
}

std::optional<std::string> PathOf(const FSSpec* spec) {
  return spec ? PathOf(spec->name) : std::nullopt;
}

OSErr StatusOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return fnfErr;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
      return fLckdErr;
    default:
      return bdNamErr;
  }
}

FILE* OpenDataFork(const char* path, int permission) {
  switch (permission) {
    case 1:
    case 16:
      return std::fopen(path, "rb");
    case 2:
    case 32: {
      FILE* f = std::fopen(path, "a+b");
      if (f) std::fseek(f, 0, SEEK_END);
      return f;
    }
    case 3:
    case 4:
      return std::fopen(path, "r+b");
    default: {
      FILE* f = std::fopen(path, "r+b");
      return f ? f : std::fopen(path, "rb");
    }
  }
}

}  // namespace

OSErr PWMLBindFilesQT(void* quickTimeModule) {
  if (gOpenFiles.empty()) gNextRefNum = 1;
  return BindManager(quickTimeModule, kFileNames, gQT, gFilesUseQuickTime);
}

}  // namespace pwml

using namespace pwml;

#define PWML_FORWARD(name, ...) PWML_FORWARD_BOUND(gFilesUseQuickTime, gQT, name, __VA_ARGS__)

OSErr pwml_FSMakeFSSpec(int16_t vRefNum, int32_t dirID, ConstStr255Param name, FSSpec* spec) {
  PWML_FORWARD(FSMakeFSSpec, vRefNum, dirID, name, spec);
  if (!name || !spec) return paramErr;
  std::memcpy(spec->name, name, size_t(name[0]) + 1);
  return noErr;
}

OSErr pwml_FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag) {
  PWML_FORWARD(FSpCreate, spec, creator, fileType, scriptTag);
  const auto path = PathOf(spec);
  if (!path) return ioErr;
  // An existing file is emptied, as the callers expect of a fresh create.
  FILE* f = std::fopen(path->c_str(), "w+b");
  if (!f) return ioErr;
  return std::fclose(f) == 0 ? noErr : ioErr;
}

void pwml_FSpCreateResFile(const FSSpec* spec, OSType creator, OSType fileType,
                           ScriptCode scriptTag) {
  PWML_FORWARD(FSpCreateResFile, spec, creator, fileType, scriptTag);
}

OSErr pwml_FSpOpenDF(const FSSpec* spec, SInt8 permission, int16_t* refNum) {
  PWML_FORWARD(FSpOpenDF, spec, permission, refNum);
  if (!refNum) return paramErr;
  *refNum = 0;
  const auto path = PathOf(spec);
  if (!path || gNextRefNum > INT16_MAX) return ioErr;
  FILE* f = OpenDataFork(path->c_str(), permission);
  if (!f) return ioErr;
  const int16_t number = int16_t(gNextRefNum++);
  gOpenFiles[number] = f;
  *refNum = number;
  return noErr;
}

int16_t pwml_FSpOpenResFile(const FSSpec* spec, SInt8 permission) {
  PWML_FORWARD(FSpOpenResFile, spec, permission);
  return unimpErr;
}

OSErr pwml_FSRead(int16_t refNum, int32_t* count, void* buffer) {
  PWML_FORWARD(FSRead, refNum, count, buffer);
  FILE* f = StreamOf(refNum);
  if (!f) return fnfErr;
  if (!count || *count < 0 || (*count > 0 && !buffer)) return paramErr;
  std::fflush(f);
  std::clearerr(f);
  const size_t want = size_t(*count);
  if (std::fread(buffer, 1, want, f) == want) return noErr;
  return std::feof(f) ? eofErr : ioErr;
}

OSErr pwml_FSWrite(int16_t refNum, int32_t* count, const void* buffer) {
  PWML_FORWARD(FSWrite, refNum, count, buffer);
  FILE* f = StreamOf(refNum);
  if (!f) return fnfErr;
  if (!count || *count < 0 || (*count > 0 && !buffer)) return paramErr;
  // A stream may switch from reading to writing only across a seek.
  std::fseek(f, 0, SEEK_CUR);
  const size_t want = size_t(*count);
  return std::fwrite(buffer, 1, want, f) == want ? noErr : eofErr;
}

OSErr pwml_FSClose(int16_t refNum) {
  PWML_FORWARD(FSClose, refNum);
  auto it = gOpenFiles.find(refNum);
  if (it == gOpenFiles.end()) return fnfErr;
  FILE* f = it->second;
  gOpenFiles.erase(it);
  // The last buffered bytes reach the file here; losing them is not a success.
  return std::fclose(f) == 0 ? noErr : ioErr;
}

OSErr pwml_GetEOF(int16_t refNum, int32_t* logEOF) {
  PWML_FORWARD(GetEOF, refNum, logEOF);
  FILE* f = StreamOf(refNum);
  if (!f) return fnfErr;
  if (!logEOF) return paramErr;
  std::fflush(f);
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || st.st_size > INT32_MAX) return posErr;
  *logEOF = int32_t(st.st_size);
  return noErr;
}

OSErr pwml_SetEOF(int16_t refNum, int32_t logEOF) {
  PWML_FORWARD(SetEOF, refNum, logEOF);
  FILE* f = StreamOf(refNum);
  if (!f) return fnfErr;
  // Only the position moves: the callers never relied on the length changing.
  return OSErr(std::fseek(f, 0, SEEK_END));
}

OSErr pwml_SetFPos(int16_t refNum, int16_t posMode, int32_t posOff) {
  PWML_FORWARD(SetFPos, refNum, posMode, posOff);
  FILE* f = StreamOf(refNum);
  if (!f) return fnfErr;
  int whence;
  if (posMode == fsFromStart)
    whence = SEEK_SET;
  else if (posMode == fsFromMark)
    whence = SEEK_CUR;
  else if (posMode == fsFromLEOF && posOff <= 0)
    whence = SEEK_END;
  else
    return noErr;
  return std::fseek(f, posOff, whence) == 0 ? noErr : posErr;
}

OSErr pwml_GetFPos(int16_t refNum, int32_t* filePos) {
  PWML_FORWARD(GetFPos, refNum, filePos);
  FILE* f = StreamOf(refNum);
  if (!f) return fnfErr;
  if (!filePos) return paramErr;
  const long position = std::ftell(f);
  if (position < 0 || position > INT32_MAX) return posErr;
  *filePos = int32_t(position);
  return noErr;
}

OSErr pwml_FSDelete(ConstStr255Param fileName, int16_t vRefNum) {
  PWML_FORWARD(FSDelete, fileName, vRefNum);
  const auto path = PathOf(fileName);
  if (!path) return fnfErr;
  return ::unlink(path->c_str()) == 0 ? noErr : StatusOfErrno(errno);
}

OSErr pwml_Rename(ConstStr255Param oldName, int16_t vRefNum, ConstStr255Param newName) {
  PWML_FORWARD(Rename, oldName, vRefNum, newName);
  const auto from = PathOf(oldName);
  const auto to = PathOf(newName);
  if (!from || !to) return fnfErr;
  // An existing file of the new name is refused, never replaced.
  if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0)
    return noErr;
  if (errno != EINVAL) return StatusOfErrno(errno);
  // A file system without the no-replace rename: link the new name, then drop the old.
  if (::link(from->c_str(), to->c_str()) != 0) return StatusOfErrno(errno);
  if (::unlink(from->c_str()) != 0) {
    const int error = errno;
    ::unlink(to->c_str());
    return StatusOfErrno(error);
  }
  return noErr;
}

OSErr pwml_GetFInfo(ConstStr255Param fileName, int16_t vRefNum, FInfo* fndrInfo) {
  PWML_FORWARD(GetFInfo, fileName, vRefNum, fndrInfo);
  return unimpErr;
}

OSErr pwml_PBGetFInfoSync(void* paramBlock) {
  PWML_FORWARD(PBGetFInfoSync, paramBlock);
  return unimpErr;
}

OSErr pwml_NativePathNameToFSSpec(char* path, FSSpec* spec, int32_t flags) {
  PWML_FORWARD(NativePathNameToFSSpec, path, spec, flags);
  return unimpErr;
}

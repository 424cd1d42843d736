#include "document/file_command_seam.h"

int16_t LastFileError = 0;

namespace {

constexpr OSErr kNilHandleErr = -109;
constexpr SInt8 kReadPermission = 1, kReadWritePermission = 3;

int16_t Answer(OSErr status) {
  LastFileError = status;
  return status == noErr ? 1 : 0;
}

int16_t Read(FileControlRecord* r) {
  void* data = r->buffer;
  Handle h = nullptr;
  if (r->bufferIsHandle) {
    h = static_cast<Handle>(r->buffer);
    if (!h) return Answer(kNilHandleErr);
    pwml_SetHandleSize(h, r->count);
    if (const OSErr status = pwml_MemError()) return Answer(status);
    pwml_HLock(h);
    data = *h;
  }
  const OSErr status = pwml_FSRead(r->refNum, &r->count, data);
  if (h) pwml_HUnlock(h);
  return Answer(status);
}

}  // namespace

int16_t FileCommand(int16_t command, int32_t, FileControlRecord* record) {
  if (!record) return 0;
  switch (command) {
    case kFileOpen: {
      OSErr status = pwml_FSpOpenDF(&record->spec, kReadWritePermission, &record->refNum);
      if (status == ioErr) status = pwml_FSpOpenDF(&record->spec, kReadPermission, &record->refNum);
      if (status == noErr) status = pwml_GetEOF(record->refNum, &record->length);
      return Answer(status);
    }
    case kFileClose:
      return Answer(pwml_FSClose(record->refNum));
    case kFileRead:
      return Read(record);
    case kFileGetLength:
      return Answer(pwml_GetEOF(record->refNum, &record->length));
    default:
      return 0;
  }
}

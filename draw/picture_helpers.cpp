/*
 * Draws pictures through a temporary set of standard procedures whose bitmap step drops the dither
 * flag, and reads picture files for an import that here only reports success.
 * DrawPictureWithStdProcs puts StdBitsNoDither into the current port for one drawing, and
 * ImportDrawProc calls it for image messages. The replaceable bits procedure and the import offset
 * are shared state that lasts between calls.
 */
#include "draw/picture_helpers.h"

#include <cstring>

#include "platform/bytes.h"
#include "platform/lowmem/lowmem.h"
#include "platform/registry/registry.h"

namespace {

constexpr int16_t kDitherFlag = 0x40;
constexpr int32_t kPictHeaderSize = 512;
constexpr SInt8 kReadPermission = 1;

QDBitsProcPtr gStandardBits = nullptr;
Point gImportOffset{0, 0};

using ImportCallback = int16_t (*)(int16_t, Rect*, int32_t, uint32_t, uint32_t);

// The graphics import and its two companions: no importer is present, so they take the data,
// draw nothing and report success.
OSErr OpenGraphicsImport(Handle) { return noErr; }
OSErr ImportPictureData(Handle, ImportCallback) { return noErr; }
OSErr CloseGraphicsImport(Handle) { return noErr; }

}  // namespace

void StdBitsNoDither(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                     RgnHandle maskRgn) {
  const QDBitsProcPtr bits = gStandardBits ? gStandardBits : &pwml_StdBits;
  // Only the 0x40 bit goes, so mode 0x41 is passed on as 0x01.
  bits(srcBits, srcRect, dstRect, int16_t(mode & ~kDitherFlag), maskRgn);
}

QDBitsProcPtr SetStandardBitsProc(QDBitsProcPtr proc) {
  const QDBitsProcPtr old = gStandardBits;
  gStandardBits = proc;
  return old;
}

void DrawPictureWithStdProcs(PicHandle picture, const Rect* rect) {
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  if (!port) return;
  // The record's address goes into the port's slot, so it lives low.
  auto* procs = static_cast<CQDProcs*>(pwlowmem::ObjectHeap().Allocate(sizeof(CQDProcs)));
  if (!procs) return;
  std::memset(procs, 0, sizeof(CQDProcs));
  // Kept so that the port gets its own procedures back before the temporary record is freed;
  // otherwise its slot would point at released memory.
  const uint32_t saved = port->grafProcs;
  pwml_SetStdCProcs(procs);
  const QDBitsProcPtr bits = NewBitsProcDescriptor(&StdBitsNoDither);
  // The record stores a procedure id here, not the address of the function.
  procs->bitsProc = pwregistry::ProcedureIdOf(bits);
  port->grafProcs = pwbytes::ToSlot(procs);
  pwml_DrawPicture(picture, rect);
  port->grafProcs = saved;
  DisposeProcDescriptor(bits);
  pwlowmem::ObjectHeap().Free(procs);
}

void SetImportDrawOffset(Point offset) { gImportOffset = offset; }

int16_t ImportDrawProc(int16_t message, Rect* rect, int32_t, uint32_t selector, uint32_t refCon) {
  if (message < 1 || message > 4) return -1;
  if (message == 3 && rect) pwml_MacOffsetRect(rect, gImportOffset.h, gImportOffset.v);
  // The caller's rectangle is moved in place, and only for the image selector; other selectors
  // leave it alone and still answer 0.
  if (message == 4 && selector == kImportSelectorImage && rect) {
    pwml_MacOffsetRect(rect, gImportOffset.h, gImportOffset.v);
    DrawPictureWithStdProcs(pwbytes::FromSlot<Picture*>(refCon), rect);
  }
  return 0;
}

OSErr ReadPictFile(const FSSpec* spec, int32_t* result1, int32_t* result2) {
  if (result1) *result1 = 0;
  if (result2) *result2 = 0;
  int16_t refNum = 0;
  OSErr status = pwml_FSpOpenDF(spec, kReadPermission, &refNum);
  if (status != noErr) return status;
  int32_t length = 0;
  status = pwml_GetEOF(refNum, &length);
  if (status == noErr) status = pwml_SetFPos(refNum, fsFromStart, kPictHeaderSize);
  // The file layer lets a position pass the end; a file without its header has no picture.
  if (status == noErr && length < kPictHeaderSize) status = eofErr;
  if (status == noErr) {
    // A file of exactly 512 bytes gives a count of 0 and one of 600 gives 88.
    int32_t count = length - kPictHeaderSize;
    const Handle data = pwml_NewHandle(count);
    status = pwml_MemError();
    // A nil handle counts as out of memory even when no error was recorded, since *data is used
    // below.
    if (status == noErr && !data) status = memFullErr;
    if (status == noErr) {
      // Locked because the read writes through the bare pointer, which would go stale if the block
      // moved.
      pwml_HLock(data);
      status = pwml_FSRead(refNum, &count, *data);
      pwml_HUnlock(data);
    }
    if (status == noErr) status = OpenGraphicsImport(data);
    if (status == noErr) status = ImportPictureData(data, &ImportDrawProc);
    if (status == noErr) status = CloseGraphicsImport(data);
    if (data) pwml_DisposeHandle(data);
  }
  // The file is closed whether or not the steps above worked, and an earlier error takes
  // precedence over one from closing.
  const OSErr closed = pwml_FSClose(refNum);
  return status != noErr ? status : closed;
}

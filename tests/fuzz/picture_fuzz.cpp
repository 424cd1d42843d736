// libFuzzer over the readers of picture bytes from outside: every input is a picture's bytes,
// drawn onto a small 32-bit world straight from the bytes and again through a picture handle,
// then taken apart into drawing objects. A crash, a sanitizer report, a status outside the
// readers' own or a handle left allocated is a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "objects/pict_objects.h"
#include "objects/object_list.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/diagnostics.h"
#include "toolbox/pwml.h"

namespace {

constexpr Rect kTarget{0, 0, 12, 16};
constexpr LRect kDest{18432, 18432, 36864, 36864};
GrafPtr gWorldPort = nullptr;

// The objects of the picture, made into a list of their own and disposed with it.
void Convert(const uint8_t* data, size_t size) {
  Handle list = nullptr;
  if (NewObjectList(&list) != 1 || !list) return;
  const int16_t status = InterpretPictBytes(gWorldPort, data, int32_t(size), list, &kDest);
  if (status != 0 && status != 1) pwfuzz::Finding("objects-status-unknown", "the object conversion answered %d", int(status));
  DisposeObjectList(list, gWorldPort);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  // The world stays for the whole run, made before any input's books open.
  GWorldPtr world = nullptr;
  PW_FUZZ_CHECK(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &kTarget, nullptr, nullptr, 0) == 0 && world,
                "harness-world");
  pwml_SetGWorld(world, nullptr);
  gWorldPort = reinterpret_cast<GrafPtr>(world);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first conversion may fill the font manager's caches (a width table for each new font and
  // size); the one in the books must give back all it took.
  Convert(data, size);
  pwfuzz::HandleBooks books;
  Convert(data, size);
  const OSErr status = PWML_DrawPictureBytes(data, size, &kTarget, PWML_GetDrawingDC());
  if (status != 0 && status != -50 && status != -108)
    pwfuzz::Finding("draw-status-unknown", "drawing the bytes answered %d", int(status));
  // Through a handle, whose size bounds the reader as the bytes' size did.
  if (size > 0) {
    Handle h = pwml_NewHandle(Size(size));
    if (!h) return 0;
    std::memcpy(*h, data, size);
    pwml_DrawPicture(reinterpret_cast<PicHandle>(h), &kTarget);
    pwml_DisposeHandle(h);
  }
  return 0;
}

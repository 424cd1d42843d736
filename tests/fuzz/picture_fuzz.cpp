// libFuzzer over the reader of picture bytes from outside: every input is a picture's bytes,
// drawn onto a small 32-bit world straight from the bytes and again through a picture handle.
// A crash, a sanitizer report, a status outside the reader's own or a handle left allocated is
// a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_support.h"
#include "toolbox/diagnostics.h"
#include "toolbox/pwml.h"

namespace {

constexpr Rect kTarget{0, 0, 12, 16};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  // The world stays for the whole run, made before any input's books open.
  GWorldPtr world = nullptr;
  if (pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &kTarget, nullptr, nullptr, 0) != 0 || !world)
    std::abort();
  pwml_SetGWorld(world, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pwfuzz::HandleBooks books;
  const OSErr status = PWML_DrawPictureBytes(data, size, &kTarget, PWML_GetDrawingDC());
  if (status != 0 && status != -50 && status != -108) std::abort();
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

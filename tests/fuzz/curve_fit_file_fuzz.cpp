// libFuzzer over the curve-fit definition file reader: every input is read as a file's bytes into
// the custom fit dialog's five buffers, as a file of its own version and as an old store. A
// crash, a sanitizer report, a buffer left without its terminator, a refused input that changed
// a buffer or a handle left allocated is a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "model/curve_fit_services.h"
#include "platform/bytes.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void ReadOnce(const uint8_t* data, size_t size) {
  auto buffers = std::make_unique<CustomFitEditData>();
  uint8_t block[kCustomFitHeaderSize];
  std::memset(block, 0x5A, sizeof block);
  char* const texts[kCurveFitFileTextCount] = {buffers->variable, buffers->constants, buffers->parameters,
                                               buffers->model, buffers->report};
  CurveFitFileTexts out;
  for (int i = 0; i < kCurveFitFileTextCount; ++i) {
    std::memset(texts[i], 'q', 16);
    out.texts[i] = texts[i];
  }
  const auto before = std::make_unique<CustomFitEditData>(*buffers);
  if (!DecodeCurveFitFile(data, size, block, out)) {
    PW_FUZZ_CHECK(std::memcmp(before.get(), buffers.get(), sizeof *buffers) == 0, "refused-input-changed-buffers");
    for (uint8_t b : block) PW_FUZZ_CHECK(b == 0x5A, "refused-input-changed-header");
    return;
  }
  for (char* t : texts) PW_FUZZ_CHECK(t[kCustomFitTextSize - 1] == 0, "text-unterminated");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pwfuzz::HandleBooks books;
  ReadOnce(data, size);
  // The same bytes behind a current file's header, and behind an old store's.
  for (uint32_t version : {2u, 1u}) {
    std::vector<uint8_t> file(8 + size);
    pwbytes::PutU32LE(file.data(), kCurveFitFileSignature);
    pwbytes::PutU32LE(file.data() + 4, version);
    if (size) std::memcpy(file.data() + 8, data, size);
    ReadOnce(file.data(), file.size());
  }
  return 0;
}

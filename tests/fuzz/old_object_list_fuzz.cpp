// libFuzzer over the flattened object lists of version-4 documents, libraries and layouts: every
// input is the bytes of one flattened handle, read and converted to a current list and disposed.
// Both byte orders are reached through the writer's code in the list header. A crash, a
// sanitizer report or a handle left allocated is a finding.
#include <cstdint>
#include <cstring>

#include "objects/object_list.h"
#include "objects/old_object_list.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/pwml.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pwfuzz::HandleBooks books;
  Handle stream = pwml_NewHandle(Size(size));
  if (!stream) return 0;
  if (size) std::memcpy(*stream, data, size);
  if (Handle list = UnflattenObjectList(stream, nullptr)) DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(stream);
  return 0;
}

// libFuzzer over the style-set readers: every input is read as a style set into a fresh document
// record, then as an older layout file. Without a canvas no drawing is made, so the reader's
// own checks of the header, the block table, the counts and the names are what is driven. A
// crash, a sanitizer report or a handle left allocated is a finding.
#include <cstdint>
#include <vector>

#include "core/core_vars.h"
#include "model/doc_record.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/pwml.h"
#include "ui/layout/lyt_stream.h"

namespace {

void ReadBoth(const uint8_t* data, size_t size) {
  Handle doc = NewDocRecord();
  if (!doc) return;
  Handle saved = SetCurrentDocRecord(doc);
  std::vector<uint8_t> bytes(data, data + size);
  try {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    PWLytStream stream(nullptr);
    stream.Read(&ar, doc);
  } catch (...) {
  }
  bytes.assign(data, data + size);
  {
    CMemFile file(bytes.data(), UINT(bytes.size()));
    PWLytStream stream(nullptr);
    stream.ReadOldLayout(&file, QStringLiteral("fuzz.wlo"), kReadEverything);
  }
  SetCurrentDocRecord(saved);
  DisposeDocRecord(doc, 1, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  // The readers make their lasting tables on first use; those are not a finding of any input.
  static const uint8_t kNothing = 0;
  ReadBoth(&kNothing, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pwfuzz::HandleBooks books;
  ReadBoth(data, size);
  return 0;
}

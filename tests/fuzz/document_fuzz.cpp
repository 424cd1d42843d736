// libFuzzer over the document reader: every input is a document file's bytes, loaded through
// the bytes entry with the data manager's sheet callback. A crash, a sanitizer report, a leak
// or a load that fails and leaves blocks in the books is a finding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/data_mgr.h"
#include "tests/fakes/grid/quiet_data_owner.h"
#include "data/data_bridge_ops.h"
#include "data/document_data_services.h"
#include "toolbox/pwml.h"
#include "translate/document/document_bytes.h"
#include "translate/streams/io_mem_manager.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using QuietOwner = pwfake::QuietDataOwner;

QuietOwner* gOwner = nullptr;
PWDataMgr* gDataMgr = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  InstallDataBridgeServices();
  gOwner = new QuietOwner;
  gDataMgr = new PWDataMgr(gOwner);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const PWIO::DocumentBytesResult r = PWIO::LoadDocumentBytes(bytes, gDataMgr);
  if (r.status != 0 && !PWIO::IOMemManager().LiveHandles().empty())
    pwfuzz::Finding("io-blocks-left", "a failed load (status %d) left %zu block(s) in the books", int(r.status),
                    PWIO::IOMemManager().LiveHandles().size());
  // A loaded image and what it holds are released with the books.
  PWIO::IOMemManager().DisposeAll();
  return 0;
}

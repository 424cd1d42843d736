#include "document/object_block_services.h"

#include "document/byte_order.h"
#include "document/stream_object_seam.h"
#include "objects/object_blocks.h"
#include "text/styled/stored_symbol_font.h"

namespace {

int16_t Restore(Handle list) {
  pwstream::RestoreObjectProcs_seam(list);
  return 1;
}

const ObjectBlockServices kServices{pwbyteorder::ByteOrderDispatch, Restore, ExchangeStoredSymbolFont};

}  // namespace

void InstallObjectBlockServices() { SetObjectBlockServices(&kServices); }

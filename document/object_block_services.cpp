/*
 * Fills two tables of function pointers and registers them with the object-list block stream and
 * the typed-block code, which can then reach the document's conversions through those pointers.
 * The setters are given addresses, so the tables are namespace constants rather than locals of the
 * installing function.
 */
#include "document/object_block_services.h"

#include "document/byte_order.h"
#include "document/extended_numbers.h"
#include "document/stream_object_seam.h"
#include "objects/object_blocks.h"
#include "objects/old_object_list.h"
#include "objects/typed_blocks.h"
#include "text/styled/stored_symbol_font.h"

namespace {

// Gives a call without a result the int16_t form used in the table; it answers 1 whatever the list
// held.
int16_t Restore(Handle list) {
  pwstream::RestorePageObjectProcs(list);
  return 1;
}

const ObjectBlockServices kServices{pwbyteorder::ByteOrderDispatch, Restore, ExchangeStoredSymbolFont};

// The version-4 stream's typed blocks: the stream form of the stored kinds, and their byte order.
const TypedBlockServices kTypedBlocks{
    [](int16_t kind, Handle record) { return pwextended::CopySwappedRecord(kind, record, 0, 0); },
    [](int16_t kind, Handle record, int16_t direction) { return pwextended::SwapRecordByKind(kind, record, 0, direction); },
    [](int16_t kind, Handle record) {
      return pwbyteorder::ByteOrderDispatch(kind, record, nullptr, 0, kOldListStreamVersion) != 0;
    }};

}  // namespace

void InstallObjectBlockServices() {
  SetObjectBlockServices(&kServices);
  SetTypedBlockServices(&kTypedBlocks);
}

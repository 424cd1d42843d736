#pragma once
// The bytes behind metafile handles, for the files of this folder.
#include <cstdint>
#include <vector>

#include "platform/win32/types.h"

namespace pwmetafile {

// A new handle over bytes already checked or written here.
HENHMETAFILE StoreEnh(std::vector<uint8_t> bytes);
HMETAFILE StoreMeta(std::vector<uint8_t> bytes);
const std::vector<uint8_t>* EnhData(HENHMETAFILE emf);
const std::vector<uint8_t>* MetaData(HMETAFILE mf);

}  // namespace pwmetafile

#pragma once
// Pieces both recording contexts use to describe objects and pixels.
#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace pwmetafile {

// A pattern's pixels as a packed DIB: 1 bit a pixel for monochrome patterns (mono set), else 32.
std::vector<uint8_t> PatternDib(const pwgdi::PatternData& p, bool* mono);
// The pixels of a source context's bitmap inside a device rectangle, as a 32-bit bottom-up DIB:
// information header and bits.
bool SourceBits(HDC src, int x, int y, int w, int h, std::vector<uint8_t>* info,
                std::vector<uint8_t>* bits);
// A region as RGNDATA.
std::vector<uint8_t> RegionData(const QRegion& region);

}  // namespace pwmetafile

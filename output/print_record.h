#pragma once
// The default print record of the preferences (the Toolbox's 120-byte print record, of which only
// the resolutions and the page rectangle are set) and the screen rectangles of a document's page
// setup.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr Size kPrintRecordSize = 120;
// Byte offsets in the print record (16-bit fields in native order).
inline constexpr int32_t kPrintVRes = 4;
inline constexpr int32_t kPrintHRes = 6;
inline constexpr int32_t kPrintPageRect = 8;  // top, left, bottom, right

// A document's page setup, in points unless said otherwise.
#pragma pack(push, 1)
struct PageSetupRecord {
  int16_t pageHeight;    // portrait height
  int16_t pageWidth;     // portrait width
  int16_t marginLeft;    // left edge of the printable area
  int16_t marginTop;     // top edge of the printable area
  int16_t marginRight;   // right edge of the printable area, inclusive
  int16_t marginBottom;  // bottom edge of the printable area, inclusive
  int16_t hfHeight;      // header and footer band height
  int16_t bandExtra;     // the value after the band height
  uint8_t landscape;
  uint8_t reserved;
  int16_t paperSize;     // the system's paper size code; 0 a user size
};
#pragma pack(pop)
static_assert(sizeof(PageSetupRecord) == 20);

// A cleared record filled by SetDefaultPrintRecord; 0, or the memory status when it cannot be made
// (*out nil then).
int16_t NewPrintRecord(Handle* out);
// Page rectangle (0, 0, 10 x vertical dpi + 36, 8 x horizontal dpi) and the two resolutions of the
// screen; every other field is left as it is.
void SetDefaultPrintRecord(Handle record);

// The paper at the screen's vertical resolution (both axes), turned for landscape.
void GetPageSetupPaperRect(const PageSetupRecord* setup, Rect* out);
// The paper less its margins.
void GetPageSetupPrintableRect(const PageSetupRecord* setup, Rect* out);
// (0, 0, band height, band extra) on screen.
void GetPageSetupBandRect(const PageSetupRecord* setup, Rect* out);

namespace pwoutput {
// Gives the preferences their default print record.
void InstallPrintRecordMaker();
}  // namespace pwoutput

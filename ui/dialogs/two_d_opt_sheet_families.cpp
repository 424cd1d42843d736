// The load and apply rules of the contour, table, grid and XY vector, pies, polar, time-line,
// bubble, spider and ternary pages of the 2D options sheet.
#include <cmath>
#include <cstring>

#include "model/dirty_units.h"
#include "model/canvas.h"
#include "model/table_attr_request.h"
#include "platform/bytes.h"
#include "ui/dialogs/two_d_opt_layout_pages.h"
#include "ui/dialogs/two_d_opt_pages.h"
#include "ui/dialogs/two_d_opt_polar_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"
#include "ui/dialogs/two_d_opt_table_pages.h"
#include "ui/dialogs/two_d_opt_xy_pages.h"

namespace {

using pwbytes::GetF64LE;
using pwbytes::GetI16LE;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;
using pwbytes::PutF64LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

// The flags word sits four bytes into the chart record, little-endian, after the 16-bit value at
// offset 0 that some steps pass on to the canvas. Loading and the apply steps share these helpers,
// so the offset is kept here alone.
uint32_t Flags(const ChartAttrRequest& r) { return GetU32LE(r.chartRec + 4); }
void SetFlags(ChartAttrRequest& r, uint32_t v) { PutU32LE(r.chartRec + 4, v); }
// Changes the given bit and keeps the rest of the word, so several calls in one step add up.
// Clearing 0x8 in 0x4018 leaves 0x4010.
void SetFlag(ChartAttrRequest& r, uint32_t bit, bool on) { SetFlags(r, on ? (Flags(r) | bit) : (Flags(r) & ~bit)); }
// The argument is a mask: when it holds more than one bit they are all set or all cleared
// together, which the time-line step uses. Bits outside it stay as they were read.
void SetBits32(uint8_t* p, uint32_t bits, bool on) { PutU32LE(p, on ? (GetU32LE(p) | bits) : (GetU32LE(p) & ~bits)); }
// For record words that are 16 bits wide; the 32-bit form would also rewrite the two bytes that
// follow. The casts are there because the operators promote to int, and ~ would otherwise carry
// ones above bit 15.
void SetBits16(uint8_t* p, uint16_t bits, bool on) {
  PutU16LE(p, on ? uint16_t(GetU16LE(p) | bits) : uint16_t(GetU16LE(p) & ~bits));
}
// Edits a local copy only. The table steps read the word once, change it through this, and must
// put it back into the record at the end or the edits are lost.
void SetBits(uint16_t& word, uint16_t bits, bool on) { word = on ? uint16_t(word | bits) : uint16_t(word & ~bits); }

// Data only as the General page writes it: the background goes transparent with it.
void SetDataOnly(ChartAttrRequest& r, bool on) {
  // The two directions are not mirror images. On sets 0x4000 and drops 0x8, the bit that is clear
  // for a transparent background; off drops only 0x4000 and leaves the background as it is. So
  // 0x0008 becomes 0x4000 when turned on and 0x0000 when turned off again.
  if (on) SetFlags(r, (Flags(r) | 0x4000) & ~0x8u);
  else SetFlag(r, 0x4000, false);
}

// A stored double shown as a whole number: truncated, as the pages show it, but a value written
// from a whole number (a length of 0.29 is 28.999... times 100) shows that number again.
int Truncated(double v) { return int(std::trunc(v + (v < 0 ? -1e-9 : 1e-9))); }

// The vector record's places.
constexpr int kVectorCentre = 0, kVectorMethod = 2, kVectorFlags = 4, kVectorAngle = 16, kVectorLength = 32;
// The pies record's places; the start angle and the frame flag are the pie record's.
constexpr int kPiesCount = 4, kPiesSize = 6, kPiesLabels = 24, kPieFlags = 12;
// Shares its place with the label position, which is stored as the page's index plus one. Indexes
// 0 and 1 store 1 and 2; an index of 2 would be stored as 3 and read back as no labels.
constexpr uint16_t kPiesNoLabels = 3;
// The contour record's places.
constexpr int kContourSpacing = 24, kContourTickLength = 50, kContourInterval = 56, kContourRotation = 66;
// The spider record's places.
constexpr int kSpiderAngle = 8, kSpiderSeparator = 20, kSpiderInterval = 24;
// The time line's label word.
constexpr int kTimeLineWord = 36;
// The table record's order word; sizes are shown in points.
constexpr int kTableOrder = 6;
constexpr int16_t kPointUnit = 2;

}  // namespace

// Copies the request's records into the page members, so the request must have been read before
// this runs. One family branch is taken, and a page pointer that is null is skipped. Two
// conventions recur and must match the apply steps below: many bits are stored inverted against
// their check box, and choices are stored one-based but shown zero-based.
void C2DOptSheet::LoadFamilyValues() {
  const ChartAttrRequest& r = m_request;
  const uint32_t flags = Flags(r);
  const int32_t f = m_nFamily, t = m_nChartType;
  if (f == 14 || f == 15) {
    const uint32_t contour = GetU32LE(r.rec127);
    if (C2DOptContourGeneral* p = m_pContourGeneral) {
      p->m_bTransparent = (flags & 0x8) == 0;
      // For chart type 33 these three members are not loaded and keep the values the page already
      // had.
      if (t != 33) {
        p->m_bExcludeOutside = (flags & 0x100000) != 0;
        p->m_bTriangles = (contour & 0x80) != 0;
        p->m_bShowSymbols = (flags & 0x10) == 0;
      }
      p->m_bSquareGrid = (contour & 0x8) != 0;
      p->m_bDataOnly = (flags & 0x4000) != 0;
    }
    if (C2DOptContourAppearance* p = m_pContourAppearance) {
      p->m_bDepressionTicks = (contour & 0x4) != 0;
      p->m_bContourLabels = (contour & 0x1) != 0;
      // A stored 0 means no rotation and gives -1, no choice; a stored 1 gives the first choice,
      // 0. The appearance step writes 0 when labels are off, so -1 is a normal value here, and
      // that step has to cope with it.
      p->m_nLabelRotation = GetI16LE(r.rec127 + kContourRotation) - 1;
      p->m_dTickInterval = GetF64LE(r.rec127 + kContourInterval);
      // The record counts the length in steps of 256 internal units, so it is scaled up before the
      // unit conversion: a stored 3 is 768 internal units. The fraction left in the window's units
      // is dropped.
      p->m_nTickLength = int(std::trunc(ToUserUnits(double(GetI16LE(r.rec127 + kContourTickLength)) * 256)));
      p->m_nLabelSpacing = int(std::trunc(GetF64LE(r.rec127 + kContourSpacing)));
    }
  } else if (f == 17) {
    const uint32_t vector = GetU32LE(r.rec280 + kVectorFlags);
    // Centre, angle and direction are decoded once because the XY and the grid vector page both
    // show them from the same record. Only the choice is one-based; a stored 1 is shown as 0.
    const int centre = GetI16LE(r.rec280 + kVectorCentre) - 1;
    const int angle = Truncated(GetF64LE(r.rec280 + kVectorAngle));
    // The bit set means the first choice, 0, and clear means 1. Both vector steps write it back as
    // direction == 0.
    const int direction = (vector & 0x2) ? 0 : 1;
    if (C2DOptXYGeneral* p = m_pXYGeneral) {
      p->m_bTransparent = (flags & 0x8) == 0;
      p->m_bExcludeOutside = (flags & 0x100000) != 0;
      p->m_bDataOnly = (flags & 0x4000) != 0;
    }
    if (C2DOptGridGeneral* p = m_pGridGeneral) {
      p->m_bTransparent = (flags & 0x8) == 0;
      p->m_bSquareGrid = (vector & 0x4) != 0;
      p->m_bDataOnly = (flags & 0x4000) != 0;
    }
    if (C2DOptXYVector* p = m_pXYVector) {
      p->m_nMethod = GetI16LE(r.rec280 + kVectorMethod) - 1;
      p->m_nCentre = centre;
      p->m_bPercent = (vector & 0x8) != 0;
      p->m_nAngle = angle;
      // Shown as the grid page shows it: the step writes the same bit for both.
      p->m_nDirection = direction;
    }
    if (C2DOptGridVector* p = m_pGridVector) {
      p->m_nPivot = centre;
      p->m_nAngle = angle;
      p->m_nDirection = direction;
      // Stored as a fraction and shown in hundredths: 0.5 is shown as 50, and the grid vector step
      // divides by 100 again.
      p->m_nLength = Truncated(GetF64LE(r.rec280 + kVectorLength) * 100);
    }
  } else if (f == 19) {
    const uint16_t pies = GetU16LE(r.rec138);
    if (C2DOptPies* p = m_pPies) {
      p->m_nSizeMode = GetI16LE(r.rec138 + kPiesSize) - 1;
      const int16_t position = GetI16LE(r.rec138 + kPiesLabels);
      p->m_bSeriesLabels = position != kPiesNoLabels;
      // With labels off the stored 3 is no position, so the page gets the first one. That gives
      // the position a valid value if the user turns labels back on.
      p->m_nLabelPosition = p->m_bSeriesLabels ? position - 1 : 0;
      p->m_bHideFrames = (GetU16LE(r.rec95 + kPieFlags) & 0x4) != 0;
      p->m_nRotation = Truncated(GetF64LE(r.rec95));
    }
    if (C2DOptPieLayout* p = m_pPieLayout) {
      p->m_bAutomatic = (pies & 0x8) != 0;
      p->m_bKeepChartFrame = (pies & 0x4) != 0;
      p->m_bKeepPieFrame = (pies & 0x2) != 0;
      p->m_nCount = GetI16LE(r.rec138 + kPiesCount);
      p->m_nArrangement = (pies & 0x1) ? 0 : 1;
    }
  } else if (f == 20) {
    if (C2dOptPolarGeneral* p = m_pPolarGeneral) {
      p->m_bExcludeOutside = (flags & 0x100000) != 0;
      p->m_bConnect = (flags & 0x1000) != 0;
      // Gaps and symbols are stored as bits that switch them off, so a flags word of 0 shows both
      // checked, while the two options above are read as they stand.
      p->m_bGaps = (flags & 0x80000) == 0;
      p->m_bSymbols = (flags & 0x10) == 0;
    }
  } else if (f == 21) {
    if (C2DOptTimeLine* p = m_pTimeLine) {
      p->m_bAutoLabels = (GetU32LE(r.rec149 + kTimeLineWord) & 0x1) != 0;
      p->m_nDirection = (flags & 0x20) ? 1 : 0;
    }
  } else if (f == 22) {
    if (C2DOptBubble* p = m_pBubble) {
      p->m_bExcludeOutside = (flags & 0x100000) != 0;
      p->m_bSwapAxes = (flags & 0x20) != 0;
    }
  } else if (f == 23) {
    const uint16_t spider = GetU16LE(r.rec172);
    if (C2DOptSpiderGeneral* p = m_pSpiderGeneral) {
      p->m_bMajorGrid = (spider & 0x20) != 0;
      p->m_bMinorGrid = (spider & 0x100) != 0;
      p->m_nDirection = Truncated(GetF64LE(r.rec172 + kSpiderAngle));
      // The stored number has 256 parts to the unit: 1280 is shown as 5, and so is 1407, because
      // the integer division drops the rest. The cast to signed comes first so that a negative
      // value stays negative through the division.
      p->m_nLabelInterval = int32_t(GetU32LE(r.rec172 + kSpiderInterval)) / 256;
    }
    if (C2DOptSpiderElements* p = m_pSpiderElements) {
      // On this page 0x8 is read as it stands. In the families with a transparent check box the
      // same bit is read inverted, so the two forms must not be unified.
      p->m_bAxisRange = (flags & 0x8) != 0;
      p->m_bSeparators = (spider & 0x10) != 0;
      p->m_bFill = (spider & 0x40) == 0;
      p->m_bGaps = (spider & 0x400) == 0;
      p->m_bOutline = (spider & 0x80) == 0;
      p->m_bSymbols = (flags & 0x10) == 0;
    }
    if (C2DOptSpiderAxis* p = m_pSpiderAxis) {
      p->m_bLimits = (spider & 0x8) == 0;
      p->m_bAxisLines = (spider & 0x200) == 0;
      p->m_bSameScale = (spider & 0x4) != 0;
      p->m_nOrder = (spider & 0x2) ? 1 : 0;
    }
    if (C2dOptSpiderCatGroups* p = m_pSpiderCatGroups) {
      p->m_nSeparatorLength = int32_t(GetU32LE(r.rec172 + kSpiderSeparator)) / 256;
      p->m_bArrows = (spider & 0x1) != 0;
    }
  } else if (f == 24) {
    if (C2DOptTernaryGeneral* p = m_pTernaryGeneral) {
      const uint32_t word = GetU32LE(r.rec132 + 4);
      p->m_bTransparent = (flags & 0x8) == 0;
      p->m_bReferenceLines = (word & 0x1) != 0;
      p->m_bDataOnly = (flags & 0x4000) != 0;
      p->m_bAxisAngleLabels = (word & 0x10) == 0;
    }
  }
}

// The structure is cleared first, so the canvas gets no leftover stack contents, and then only the
// chart id is filled in. The id comes from the sheet's request, which must therefore already name
// the chart. Without a canvas the answer is false.
bool C2DOptSheet::ReadTable(TableAttrRequest& table) {
  std::memset(&table, 0, sizeof table);
  table.chartId = m_request.chartId;
  return m_pCanvas && m_pCanvas->GetTableAttributes(&table) != 0;
}

void C2DOptSheet::LoadTableValues() {
  TableAttrRequest table;
  // When the table cannot be read the pages keep the values they already had.
  if (!ReadTable(table)) return;
  const uint16_t flags = GetU16LE(table.table), order = GetU16LE(table.table + kTableOrder);
  if (C2DOptTableElements* p = m_pTableElements) {
    p->m_bColumnHeaderRule = (flags & 0x8) == 0;
    p->m_bColumnHeader = (flags & 0x2) != 0;
    p->m_bRowHeader = (flags & 0x1) != 0;
    p->m_bRowHeaderRule = (flags & 0x10) == 0;
    p->m_bHorizontalRules = (flags & 0x80) != 0;
    p->m_bVerticalRules = (flags & 0x40) != 0;
  }
  if (C2DOptTableLayout* p = m_pTableLayout) {
    p->m_nColumnOrder = (order & 0x8) ? 1 : 0;
    p->m_nRowOrder = (order & 0x4) ? 1 : 0;
    p->m_bTransposed = (order & 0x20) != 0;
    // Not a stored setting of its own: it mirrors the transposed state, here and again when the
    // layout page is applied.
    p->m_nSortEnable = p->m_bTransposed;
  }
  if (C2DOptTableCells* p = m_pTableCells) {
    double points = 0;
    InternalToUnits(kPointUnit, double(table.rowFormat[0]), &points);
    p->m_nCellHeight = int(points);
    InternalToUnits(kPointUnit, double(table.columnFormat[0]), &points);
    p->m_nCellWidth = int(points);
    // Automatic needs both bits clear; either one alone already counts as a fixed size. The cells
    // step sets or clears the two together.
    p->m_bAutoSize = (flags & 0x3000) == 0;
    // Each inset stays with the band it came from, both ways.
    p->m_nHorizontalMargin = (table.columnFormat[1] - kTableBandGutterBase) / 256;
    // The base gutter is taken off before the scale of 256 is divided out. A margin of 4 is stored
    // as the base plus 1024 and comes back as 4, so the cells step must add the same base.
    p->m_nVerticalMargin = (table.rowFormat[1] - kTableBandGutterBase) / 256;
  }
}

// Reads the table afresh so that the edit lands on its current values and everything the page does
// not show is written back unchanged. The edit runs only after a successful read, which also
// proves that the canvas pointer is set.
BOOL C2DOptSheet::StoreTable(const std::function<void(TableAttrRequest&)>& change) {
  TableAttrRequest table;
  if (!ReadTable(table)) return FALSE;
  change(table);
  if (!m_pCanvas->SetTableAttributes(&table, true)) {
    ShowStoreFailure(0);
    return FALSE;
  }
  return TRUE;
}

BOOL C2DOptSheet::ApplyContourGeneral(C2DOptContourGeneral& page) {
  // A page without changes succeeds without touching the chart. Each apply step below starts this
  // way.
  if (!page.m_dwDirty) return TRUE;
  // The meaning of a dirty bit belongs to the page class: 0x1 is the square grid here but
  // transparency on the grid page. On the pages that have data only, it is 0x100.
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x2) SetFlag(r, 0x8, !page.m_bTransparent);
    if (bits & 0x4) SetFlag(r, 0x100000, page.m_bExcludeOutside != 0);
    if (bits & 0x8) SetBits32(r.rec127, 0x80, page.m_bTriangles != 0);
    if (bits & 0x10) SetFlag(r, 0x10, !page.m_bShowSymbols);
    if (bits & 0x1) SetBits32(r.rec127, 0x8, page.m_bSquareGrid != 0);
    // Must follow the transparency edit. When both are dirty and data only is on, it clears the
    // 0x8 that the first line may just have set, so data only wins.
    if (bits & 0x100) SetDataOnly(r, page.m_bDataOnly != 0);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyContourAppearance(C2DOptContourAppearance& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x1) SetBits32(r.rec127, 0x4, page.m_bDepressionTicks != 0);
    // The label switch and the rotation are handled together because the stored rotation depends
    // on both. Choice 2 with labels on stores 3; labels off stores 0 whatever the choice, which
    // loads again as no choice.
    if (bits & (0x2 | 0x4)) {
      const bool on = page.m_bContourLabels != 0;
      SetBits32(r.rec127, 0x1, on);
      // Labels on with no rotation chosen take the first.
      const int index = page.m_nLabelRotation < 0 ? 0 : page.m_nLabelRotation;
      PutU16LE(r.rec127 + kContourRotation, uint16_t(on ? index + 1 : 0));
    }
    if (bits & 0x8) PutF64LE(r.rec127 + kContourInterval, page.m_dTickInterval);
    // The inverse of the load: window units to internal units, then divided by 256 and cut to a
    // 16-bit whole number.
    if (bits & 0x20)
      PutU16LE(r.rec127 + kContourTickLength, uint16_t(int16_t(FromUserUnits(double(page.m_nTickLength)) / 256)));
    if (bits & 0x10) PutF64LE(r.rec127 + kContourSpacing, double(page.m_nLabelSpacing));
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyTableElements(C2DOptTableElements& page) {
  if (!page.m_dwDirty) return TRUE;
  // Only the vertical rules look at their dirty bit. The other options are written from the page
  // whenever anything on it changed, so their members must hold the loaded values even if the user
  // never touched them.
  const uint32_t bits = page.m_dwDirty;
  return StoreTable([&](TableAttrRequest& table) {
    uint16_t flags = GetU16LE(table.table);
    SetBits(flags, 0x8, !page.m_bColumnHeaderRule);
    // A header turned on takes its kept state too when both were off; off drops both.
    auto header = [&flags](uint16_t shown, uint16_t kept, bool on) {
      if (on) {
        // For the column header, 0 becomes 0x202 when turned on, and 0x202 goes back to 0 when
        // turned off. A header already shown without its kept bit, 0x2, stays 0x2 when applied as
        // on, so applying the page again does not add the bit.
        if (!(flags & shown) && !(flags & kept)) flags |= kept;
        flags |= shown;
      } else {
        // The kept bit is dropped only together with a header that is shown. A kept bit found
        // alone, 0x200, survives being applied as off.
        if ((flags & shown) && (flags & kept)) flags &= uint16_t(~kept);
        flags &= uint16_t(~shown);
      }
    };
    header(0x2, 0x200, page.m_bColumnHeader != 0);
    header(0x1, 0x100, page.m_bRowHeader != 0);
    SetBits(flags, 0x10, !page.m_bRowHeaderRule);
    SetBits(flags, 0x80, page.m_bHorizontalRules != 0);
    if (bits & 0x8) SetBits(flags, 0x40, page.m_bVerticalRules != 0);
    PutU16LE(table.table, flags);
  });
}

BOOL C2DOptSheet::ApplyTableLayout(C2DOptTableLayout& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  // Refreshed before the table is stored because the edit below tests this member, not the check
  // box itself.
  page.m_nSortEnable = page.m_bTransposed;
  return StoreTable([&](TableAttrRequest& table) {
    uint16_t order = GetU16LE(table.table + kTableOrder);
    if (bits & 0x4) SetBits(order, 0x8, page.m_nColumnOrder == 1);
    if (bits & 0x2) SetBits(order, 0x4, page.m_nRowOrder == 1);
    if (bits & 0x1) {
      if (page.m_nSortEnable) {
        // 0x40 is added only on the change from not transposed to transposed, so the old 0x20 must
        // be tested before it is set. An order of 0 becomes 0x60, while 0x20 stays 0x20.
        if (!(order & 0x20)) order |= 0x40;
        order |= 0x20;
      } else {
        order &= uint16_t(~0x20u);
      }
    }
    PutU16LE(table.table + kTableOrder, order);
  });
}

BOOL C2DOptSheet::ApplyTableCells(C2DOptTableCells& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return StoreTable([&](TableAttrRequest& table) {
    // Sizes are entered in points and stored with 256 parts to the point, so 12 becomes 3072.
    if (bits & 0x1) table.rowFormat[0] = page.m_nCellHeight * 256;
    if (bits & 0x2) table.columnFormat[0] = page.m_nCellWidth * 256;
    if (bits & 0x4) {
      // The margin goes on top of the base gutter in the second column entry, and the third is
      // reset to the bare base. The vertical margin does the same with the row entries, so each
      // margin stays in the band it is loaded from.
      table.columnFormat[1] = page.m_nHorizontalMargin * 256 + kTableBandGutterBase;
      table.columnFormat[2] = kTableBandGutterBase;
    }
    if (bits & 0x8) {
      table.rowFormat[1] = page.m_nVerticalMargin * 256 + kTableBandGutterBase;
      table.rowFormat[2] = kTableBandGutterBase;
    }
    if (bits & 0x10) {
      uint16_t flags = GetU16LE(table.table);
      SetBits(flags, 0x3000, !page.m_bAutoSize);
      PutU16LE(table.table, flags);
      // Comes after the size and margin edits because it adds to the values they have just stored.
      // A size of 0 is left at 0.
      if (page.m_bAutoSize) {
        if (table.rowFormat[0]) table.rowFormat[0] += table.rowFormat[1];
        if (table.columnFormat[0]) table.columnFormat[0] += kTableBandGutterBase;
      }
    }
  });
}

BOOL C2DOptSheet::ApplyGridGeneral(C2DOptGridGeneral& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x1) {
      SetFlag(r, 0x8, !page.m_bTransparent);
      // Passes the flags word by value, so the 0x8 edit has to be made first for the call to see
      // the new state.
      m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x8, int16_t(GetU16LE(r.chartRec)), m_nOverlayType,
                                           nullptr, 3);
    }
    if (bits & 0x2) SetBits32(r.rec280 + kVectorFlags, 0x4, page.m_bSquareGrid != 0);
    if (bits & 0x100) SetDataOnly(r, page.m_bDataOnly != 0);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyGridVector(C2DOptGridVector& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    // Divided as a double, so 29 is stored as about 0.29; an integer division would turn every
    // length below 100 into 0.
    if (bits & 0x1) PutF64LE(r.rec280 + kVectorLength, double(page.m_nLength) / 100);
    if (bits & 0x2) PutU16LE(r.rec280 + kVectorCentre, uint16_t(page.m_nPivot + 1));
    if (bits & 0x4) PutF64LE(r.rec280 + kVectorAngle, double(page.m_nAngle));
    if (bits & 0x8) SetBits32(r.rec280 + kVectorFlags, 0x2, page.m_nDirection == 0);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyXYGeneral(C2DOptXYGeneral& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x1) {
      SetFlag(r, 0x8, !page.m_bTransparent);
      m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x8, int16_t(GetU16LE(r.chartRec)), m_nOverlayType,
                                           nullptr, 3);
    }
    if (bits & 0x2) SetFlag(r, 0x100000, page.m_bExcludeOutside != 0);
    if (bits & 0x100) SetDataOnly(r, page.m_bDataOnly != 0);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyXYVector(C2DOptXYVector& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    // Written whenever anything on the page changed, without a dirty bit of its own being tested
    // here, so the member must hold the loaded method.
    PutU16LE(r.rec280 + kVectorMethod, uint16_t(page.m_nMethod + 1));
    // The remaining settings are written only for this method. With another one chosen, the record
    // keeps its centre, angle, direction and percent values even if the page's members were
    // changed.
    if (page.m_nMethod != C2DOptXYVector::kRadiusAndAngle) return;
    if (bits & 0x2) PutU16LE(r.rec280 + kVectorCentre, uint16_t(page.m_nCentre + 1));
    if (bits & 0x10) SetBits32(r.rec280 + kVectorFlags, 0x8, page.m_bPercent != 0);
    if (bits & 0x4) PutF64LE(r.rec280 + kVectorAngle, double(page.m_nAngle));
    if (bits & 0x8) SetBits32(r.rec280 + kVectorFlags, 0x2, page.m_nDirection == 0);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyPies(C2DOptPies& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x1) PutU16LE(r.rec138 + kPiesSize, uint16_t(page.m_nSizeMode + 1));
    // Either the switch or the position being dirty rewrites the one place that holds both.
    // Position 1 with labels on stores 2; labels off stores 3.
    if (bits & (0x2 | 0x8))
      PutU16LE(r.rec138 + kPiesLabels, page.m_bSeriesLabels ? uint16_t(page.m_nLabelPosition + 1) : kPiesNoLabels);
    // The frame bit and the rotation live in the pie record, the other settings of this page in
    // the pies record, so one step edits two records.
    if (bits & 0x10) SetBits16(r.rec95 + kPieFlags, 0x4, page.m_bHideFrames != 0);
    if (bits & 0x4) PutF64LE(r.rec95, double(page.m_nRotation));
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyPieLayout(C2DOptPieLayout& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x1) SetBits16(r.rec138, 0x8, page.m_bAutomatic != 0);
    if (bits & 0x2) SetBits16(r.rec138, 0x4, page.m_bKeepChartFrame != 0);
    if (bits & 0x4) SetBits16(r.rec138, 0x2, page.m_bKeepPieFrame != 0);
    if (bits & 0x8) PutU16LE(r.rec138 + kPiesCount, uint16_t(page.m_nCount));
    // The first arrangement is the one with the bit set, as the load reads it, so the comparison
    // is with 0.
    if (bits & 0x10) SetBits16(r.rec138, 0x1, page.m_nArrangement == 0);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyPolarGeneral(C2dOptPolarGeneral& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x1) SetFlag(r, 0x100000, page.m_bExcludeOutside != 0);
    if (bits & 0x2) SetFlag(r, 0x1000, page.m_bConnect != 0);
    // Gaps and symbols are stored inverted, hence the negations here and on the next line.
    if (bits & 0x4) SetFlag(r, 0x80000, !page.m_bGaps);
    if (bits & 0x8) SetFlag(r, 0x10, !page.m_bSymbols);
  }) ? TRUE : FALSE;
}

// Runs in a fixed order: read the load groups, edit them, set the axes flag and swap, and write
// last. The swap acts on the canvas's chart and can be refused, so it has to be decided before the
// request is written.
BOOL C2DOptSheet::StoreWithSwap(bool swap, bool horizontal, const std::function<void(ChartAttrRequest&)>& change) {
  if (!m_pCanvas) return FALSE;
  const ChartAttrGroups load = GetLoadMask();
  m_request.mask = load.mask;
  m_request.mask2 = load.mask2;
  BOOL result = TRUE;
  if (!m_pCanvas->GetChartAttributes(m_request.data())) {
    ShowStoreFailure(CPWCanvas::GetChartAttributesStatus());
    result = FALSE;
  } else {
    // Taken before the edit runs, because the edit may change flags too. A refused swap then puts
    // back the whole word as it was read, not just 0x20.
    const uint32_t old = Flags(m_request);
    change(m_request);
    int16_t swapped = 0;
    if (swap) {
      SetFlag(m_request, 0x20, horizontal);
      // Zero means the axes were swapped; anything else is the status shown to the user. When no
      // swap was asked for, the zero it starts with lets the write go ahead.
      swapped = m_pCanvas->SwapChartAxes();
    }
    if (swapped != 0) {
      // The axes stayed: nothing is written, so the chart never says swapped while it is not.
      SetFlags(m_request, old);
      ShowStoreFailure(swapped);
      result = FALSE;
    } else if (!m_pCanvas->SetChartAttributes(m_request.data(), true)) {
      ShowStoreFailure(CPWCanvas::GetChartAttributesStatus());
      result = FALSE;
    }
  }
  // Set again after the canvas calls, on success and failure alike, so the shared request is left
  // naming the family's load groups.
  m_request.mask = load.mask;
  m_request.mask2 = load.mask2;
  return result;
}

BOOL C2DOptSheet::ApplyTimeLine(C2DOptTimeLine& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  const BOOL ok = StoreWithSwap((bits & 0x2) != 0, page.m_nDirection == 1, [&](ChartAttrRequest& r) {
    // When only the direction changed, the label word stays as it was read and the swap does all
    // the work.
    if (!(bits & 0x1)) return;
    const uint32_t direction = page.m_nDirection == 1 ? 0x4 : 0x8;
    // The automatic bit and the bit of the page's direction move together: turning automatic
    // labels on sets 0x5 for direction 1 and 0x9 for direction 0.
    SetBits32(r.rec149 + kTimeLineWord, 0x1 | direction, page.m_bAutoLabels != 0);
  });
  // After a refused swap the request holds its old flags again, so the page returns to the
  // direction the chart still has. Without a direction change there is nothing to take back.
  if (!ok && (bits & 0x2)) page.m_nDirection = (Flags(m_request) & 0x20) ? 1 : 0;
  return ok;
}

BOOL C2DOptSheet::ApplyBubble(C2DOptBubble& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  const BOOL ok = StoreWithSwap((bits & 0x1) != 0, page.m_bSwapAxes != 0, [&](ChartAttrRequest& r) {
    if (bits & 0x2) SetFlag(r, 0x100000, page.m_bExcludeOutside != 0);
  });
  // The same return to the chart's state as on the time-line page: a refused swap must not leave
  // the box showing axes that were not swapped.
  if (!ok && (bits & 0x1)) page.m_bSwapAxes = (Flags(m_request) & 0x20) ? 1 : 0;
  return ok;
}

BOOL C2DOptSheet::ApplySpiderGeneral(C2DOptSpiderGeneral& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x1) SetBits16(r.rec172, 0x20, page.m_bMajorGrid != 0);
    if (bits & 0x2) SetBits16(r.rec172, 0x100, page.m_bMinorGrid != 0);
    if (bits & 0x4) PutF64LE(r.rec172 + kSpiderAngle, double(page.m_nDirection));
    // The angle is a double in whole degrees of the page's number, while the interval on the next
    // line is a 32-bit integer with 256 parts to the unit: an interval of 5 is stored as 1280.
    if (bits & 0x8) PutU32LE(r.rec172 + kSpiderInterval, uint32_t(page.m_nLabelInterval * 256));
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplySpiderElements(C2DOptSpiderElements& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    // Written without negation, unlike the transparent boxes that use the same bit on other pages.
    // Fill, gaps, outline and symbols below are the inverted ones.
    if (bits & 0x1) SetFlag(r, 0x8, page.m_bAxisRange != 0);
    if (bits & 0x2) SetBits16(r.rec172, 0x10, page.m_bSeparators != 0);
    if (bits & 0x4) SetBits16(r.rec172, 0x40, !page.m_bFill);
    if (bits & 0x8) SetBits16(r.rec172, 0x400, !page.m_bGaps);
    if (bits & 0x10) SetBits16(r.rec172, 0x80, !page.m_bOutline);
    if (bits & 0x20) SetFlag(r, 0x10, !page.m_bSymbols);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplySpiderAxis(C2DOptSpiderAxis& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    // Limits and axis lines are stored as bits that hide them, so they are negated; the scale and
    // order bits are not. Changing one of these needs the same change in the load.
    if (bits & 0x1) SetBits16(r.rec172, 0x8, !page.m_bLimits);
    if (bits & 0x2) SetBits16(r.rec172, 0x200, !page.m_bAxisLines);
    if (bits & 0x4) SetBits16(r.rec172, 0x4, page.m_bSameScale != 0);
    if (bits & 0x8) SetBits16(r.rec172, 0x2, page.m_nOrder == 1);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplySpiderCatGroups(C2dOptSpiderCatGroups& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    // Stored with 256 parts to the unit, so 3 becomes 768; the load divides by 256 again.
    if (bits & 0x1) PutU32LE(r.rec172 + kSpiderSeparator, uint32_t(page.m_nSeparatorLength * 256));
    if (bits & 0x2) SetBits16(r.rec172, 0x1, page.m_bArrows != 0);
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyTernaryGeneral(C2DOptTernaryGeneral& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store(GetLoadMask(), [&](ChartAttrRequest& r) {
    if (bits & 0x1) {
      SetFlag(r, 0x8, !page.m_bTransparent);
      m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x8, int16_t(GetU16LE(r.chartRec)), m_nOverlayType,
                                           nullptr, 3);
    }
    // These two options share the 32-bit word four bytes into their record, but with opposite
    // senses: reference lines are on when 0x1 is set, axis angle labels when 0x10 is clear.
    if (bits & 0x2) SetBits32(r.rec132 + 4, 0x1, page.m_bReferenceLines != 0);
    if (bits & 0x100) SetDataOnly(r, page.m_bDataOnly != 0);
    if (bits & 0x4) SetBits32(r.rec132 + 4, 0x10, !page.m_bAxisAngleLabels);
  }) ? TRUE : FALSE;
}

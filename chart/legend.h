#pragma once
// The chart legend's stored record (96 for the base part, 116 for the overlay part), its repair
// when read for a build, its defaults, and the row and column grid its entries are laid out in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kLegendRecordId = 96;
inline constexpr int16_t kOverlayLegendRecordId = 116;
inline constexpr int16_t kLegendBoxRecordId = 41;
inline constexpr int16_t kOverlayLegendBoxRecordId = 118;

inline constexpr uint32_t kLegendWrapped = 0x10000;
inline constexpr uint32_t kLegendAutoSize = 0x20000;
inline constexpr uint32_t kLegendNoWrap = 0x40000;
inline constexpr uint32_t kLegendAutoPlace = 0x80000;
inline constexpr uint32_t kLegendInvalidBits = 0xF8E00000;
inline constexpr uint32_t kLegendRepairedFlags = 0xE0001;
inline constexpr uint32_t kLegendDefaultFlags = kLegendAutoSize | kLegendAutoPlace;
inline constexpr int32_t kLegendDefaultSample = 5120;  // 20 points
inline constexpr int32_t kLegendGap = 9216;            // 36 points
inline constexpr int32_t kLegendEntryMargin = 2560;    // 10 points

#pragma pack(push, 1)
struct LegendRecord {
  int32_t offsetV;
  int32_t offsetH;
  int32_t height;
  int32_t width;
  LRect bounds;
  uint32_t flags;
  int32_t extraGap;
  uint16_t buildWord;
  uint16_t unused42;
  int32_t sampleColumnWidth;
  int16_t firstEntry;
  int16_t lastEntry;
  int16_t firstOverlaySeries;
  int16_t overlayChartType;
  int32_t sampleWidth;
  int32_t sampleHeight;
};
#pragma pack(pop)
static_assert(sizeof(LegendRecord) == 64);
static_assert(offsetof(LegendRecord, bounds) == 16);
static_assert(offsetof(LegendRecord, flags) == 32);
static_assert(offsetof(LegendRecord, buildWord) == 40);
static_assert(offsetof(LegendRecord, sampleColumnWidth) == 44);
static_assert(offsetof(LegendRecord, firstEntry) == 48);
static_assert(offsetof(LegendRecord, overlayChartType) == 54);
static_assert(offsetof(LegendRecord, sampleWidth) == 56);
static_assert(offsetof(LegendRecord, sampleHeight) == 60);

// A base legend whose flags carry bits no build sets is reset to a known state.
void RepairLegendFlags(LegendRecord* legend);
// Samples that are not positive are given the default 20 points.
void RepairLegendSampleSize(LegendRecord* legend);
// A new legend right of everything built so far, top at the plot frame's top, sized
// automatically and placed automatically.
void InitDefaultLegend(LegendRecord* legend);
// Reads the legend record of the current chart for a build: a missing record gets the defaults
// and *readStatus -1; the base legend's flags and both legends' samples are repaired.
PWStatus ReadLegendRecord(int16_t id, LegendRecord* legend, PWStatus* readStatus);
// Code 41 reads record 96, 118 record 116 (defaults when missing); other codes give -1, -1.
PWStatus GetLegendEntryRange(int16_t chartId, int16_t code, int16_t* first, int16_t* last);

struct LegendEntrySize {
  int32_t height;
  int32_t width;
};
struct LegendGrid {
  int16_t rows = 0;
  int16_t columns = 0;
  int16_t fullColumns = 0;  // columns holding `rows` entries; the others hold one fewer
  std::vector<int32_t> columnLeft;   // cumulative left edges
  std::vector<int32_t> rowCentre;
  std::vector<int16_t> entryRow;     // 1-based, per entry
  std::vector<int16_t> entryColumn;  // 1-based, per entry
};
// The most columns whose widest entries still fit the legend's width (one row when all fit).
// The entry sizes already include their margin.
int16_t LegendColumnCount(const std::vector<LegendEntrySize>& entries, int32_t legendWidth);
// Lays the entries (margins not yet added) out in rows and columns inside the legend; the
// legend's height and width grow to hold them, or the spare room is shared out. fresh: the
// record was made in this build. Bounds are the legend's bounds before the layout.
void PlaceLegendEntries(std::vector<LegendEntrySize> entries, bool fresh, LegendRecord* legend,
                        LegendGrid* grid);

// Entry kind bits of the legend flags.
inline constexpr uint32_t kLegendBoxes = 0x1;
inline constexpr uint32_t kLegendLines = 0x2;
inline constexpr uint32_t kLegendSymbols = 0x4;
inline constexpr uint32_t kLegendColourBand = 0x8;
inline constexpr uint32_t kLegendPointEntries = 0x80;
inline constexpr uint32_t kLegendReverse = 0x400;
inline constexpr uint32_t kLegendEllipses = 0x800;
inline constexpr uint32_t kLegendBoxPenFromLine = 0x2000000;

struct LegendKindInputs {
  int16_t chartType = 0;
  uint32_t chartFlags = 0;
  bool lineChartBoxes = false;    // record 297 bit 0
  uint16_t spiderFlags = 0;       // record 172's first word
  uint32_t overlayGeneralFlags = 0;  // record 117's word at byte 4
};
// The entry kind bits (reverse order included) a chart type's legend shows.
uint32_t LegendEntryKinds(const LegendKindInputs& in);
// The record a box sample takes its fill from, and a line sample its format from.
int16_t LegendBoxFillRecord(uint32_t kinds);
int16_t LegendLineRecord(uint32_t kinds);
// The name cell of entry n by the data layout the chart flags name.
int32_t LegendNameColumn(int16_t n, uint32_t chartFlags, int16_t baseType, int16_t partType,
                         bool schedule);

inline constexpr PWStatus kStatusLegendNoObject = 4015;
inline constexpr uint32_t kLegendObjectOverlayMark = 0x20000000;
// The legend's box: a rectangle on the legend's bounds with the box format (record 41, or 118
// for the overlay legend); *index is the object made. Density charts mark it as the overlay
// legend's.
PWStatus MakeLegendBox(const LegendRecord& legend, bool overlay, int16_t* index);

// The overlay legend 36 points below the base legend, or for density charts 36 points right of
// it; with automatic size it starts from 1 x 1.
void PlaceOverlayLegend(const LegendRecord& base, bool density, LegendRecord* overlay);
// The position in the entry list of series (or point) n of a legend showing first to first +
// count - 1; -1 outside it.
int32_t LegendEntryIndex(int32_t n, int32_t first, int32_t count, bool reverse);

// Moves the entry objects (samples and texts) of series first to first + count - 1 onto their
// grid cells, each entry laid out around (0, 0); the legend's box takes the legend's bounds.
void MoveLegendObjects(const LegendRecord& legend, const LegendGrid& grid, bool overlay,
                       bool reverse, int32_t count, bool density);

// Build word bits of a legend record.
inline constexpr uint16_t kLegendHasOverlay = 0x1;
inline constexpr uint16_t kLegendOverlayActive = 0x2;
inline constexpr uint16_t kLegendOverlayOwnLegend = 0x4;
inline constexpr uint16_t kLegendIsOverlay = 0x8;
inline constexpr uint16_t kLegendMeasuring = 0x10;
// The kind bits recomputed at every build; the other flags are kept.
inline constexpr uint32_t kLegendKindMask = 0x700BEEF;

// The entry kinds of the part being built, read from its type, its flags and the records that
// refine them (297 of line charts, 172 of spider charts, 117 of density charts).
uint32_t CurrentLegendKinds();

// Builds the legends of the current chart: the base legend, the overlay's own legend when it
// asks for one, and then the type's own key below them. 0 or the first failing status.
PWStatus MakeLegend();
// Lays one legend record out: its box, its entries in rows and columns, its new size. status is
// the record's read status (-1: made in this build).
PWStatus LayoutLegend(LegendRecord* legend, PWStatus status);
// Makes (or, with the measuring bit of the build word, only measures) the entries from first to
// last, each laid out around (0, 0); sizes receives each entry's height and width.
PWStatus MakeLegendEntries(LegendRecord* legend, PWStatus status, std::vector<LegendEntrySize>* sizes);
// Entry n: its sample and its name. The measuring pass widens the sample column only.
PWStatus MakeLegendEntry(int16_t n, LegendRecord* legend, PWStatus status, LegendEntrySize* size);

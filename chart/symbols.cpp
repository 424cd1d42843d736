/*
 * Turns the points of the current chart into symbol objects and value labels. Both steps save the
 * chart's flag word, fill one SymbolContext and hand it to a shared walk over axis segments and
 * series, which calls back to make the symbols or the labels. For a point the order is fixed: its
 * values and records are read, then its place is worked out, then it is drawn or labelled, each
 * stage leaving its results in the context for the next. Setup may change the shared flag word, so
 * it is written back before a step that ran setup returns.
 */
#include "chart/symbols.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/level_fill.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/tick_looper.h"
#include "chart/part_overrides.h"
#include "chart/types/chart_statistics.h"
#include "chart/types/filled_lines.h"
#include "chart/types/polar_chart.h"
#include "chart/types/spider_chart.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "draw/page_coords.h"
#include "objects/chart_text_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/text_object.h"
#include "platform/bytes.h"
#include "text/fonts/font_table.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kChartFlagSymbolsHidden = 0x10;
constexpr uint32_t kChartFlagXYData = 0x10000;
constexpr int16_t kLabelBoxMargin = 1024;
constexpr int16_t kDensityBandKind = 21;
constexpr int32_t kTickEntryBytes = 16;
constexpr int32_t kTickListHead = 8;
// The override fields of the colour bytes 5, 10 and 11, 25 and 29.
constexpr uint32_t kOverrideByte29 = 0x4;
constexpr uint32_t kDensityColourFields = kOverrideStyle | kOverrideByte5 | kOverrideColour | kOverrideByte25 | kOverrideByte29;

// Read afresh at each call and not cached, because FillValueTable can switch a bit on in the
// middle of a step.
uint32_t Flags() { return CurrentChartFlagsWord(); }
// Writes into the chart's own first record, so a changed bit is seen by whatever reads the flags
// next, until the saved word is written back.
void SetFlags(uint32_t flags) { PutU32LE(CurrentChart().record1 + 4, flags); }

bool IsDensity(int16_t type) { return type == 75 || type == 76; }
// With the three-value flag on, these types read their third value at each point; other types read
// it only on the pass with value index 2.
bool HasThirdSlot(int16_t type) { return type == 24 || type == 39 || IsDensity(type); }

// Symbols of the floating bar overlay: its line part draws both ends.
bool FloatingLineOverlay() {
  if (!InOverlayPart() || GetOverlayChartType() != 3) return false;
  uint8_t record1[2] = {};
  // As with the other record reads here, only a positive status counts as a failure; zero and
  // negative answers go on to the type test.
  if (GetChartRecord(1, 0, 0, record1, sizeof record1) > 0) return false;
  const int16_t base = GetI16LE(record1);
  return base == 70 || base == 71;
}

// Sets how many passes are made over the points of a series and which symbol record each pass
// uses. Types 10 and 20 have a record id of their own for the first two values, while the floating
// overlay uses one id twice and is told apart by the sub index in ReadSymbolPoint.
void FillValueTable(SymbolContext* c) {
  c->valueCount = 1;
  c->valueIds[0] = kSymbolRecordId;
  if (c->type == 10) {
    c->valueCount = 2;
    c->valueIds[0] = -64, c->valueIds[1] = -65;
  } else if (c->type == 20) {
    c->valueCount = 3;
    c->valueIds[0] = -64, c->valueIds[1] = -65, c->valueIds[2] = kSymbolRecordId;
  } else if (c->floatingOverlay) {
    c->valueCount = 2;
    c->valueIds[0] = c->valueIds[1] = kSymbolRecordId;
    // Makes OpenSymbolParams open the second column and lets ReadSymbolPoint read it on the second
    // pass. This alters the chart itself, which is why both steps save the flags before they call
    // SetupSymbolContext.
    SetFlags(Flags() | kChartFlagTwoValues);
  }
}

// Chooses the axis each data column is read against. The slots are copies by value, so the three
// axis records must be loaded first, and a later change to the vertical or horizontal record does
// not reach them.
void CopySlots(SymbolContext* c) {
  const bool h = Flags() & kChartFlagHorizontal;
  const AxisRecord& V = c->vertical;
  const AxisRecord& H = c->horizontalAxis;
  switch (c->type) {
    case 9: case 24: case 26: case 27: case 28: case 39: case 61: case 62: case 75: case 76:
      c->axisSlots[0] = h ? V : H;
      c->axisSlots[1] = h ? H : V;
      if (HasThirdSlot(c->type)) c->axisSlots[2] = c->third;
      break;
    case 10:
      // Both values of this type lie on the value axis, so the two slots hold the same axis; the
      // horizontal flag decides which one that is.
      c->axisSlots[0] = c->axisSlots[1] = h ? H : V;
      break;
    case 20:
      c->axisSlots[0] = c->axisSlots[1] = c->axisSlots[2] = h ? H : V;
      break;
    case 22:
      c->axisSlots[0] = H;
      c->axisSlots[1] = V;
      break;
    default:
      c->axisSlots[0] = h ? H : V;
      break;
  }
}

// Splits the stored position into a label kind and a direction: a stored 3 becomes kind 5 with the
// bottom end as placement. It may run only once on a record, since a second run would take the 5
// it wrote for a stored 5 and turn the placement to the right end.
void MapLabelKind(SymbolContext* c) {
  int8_t& kind = c->labels.position;
  switch (kind) {
    case 2: kind = 5, c->placement = kElementEndTop; break;
    case 3: kind = 5, c->placement = kElementEndBottom; break;
    case 4: kind = 5, c->placement = kElementEndLeft; break;
    case 5: kind = 5, c->placement = kElementEndRight; break;
    case 6: kind = kLabelCentred, c->placement = kElementEndTop; break;
    case kLabelNoSecondPass: c->placement = kElementNoDirection; break;
    default: c->placement = kElementEndTop; break;
  }
}

PWStatus OpenParam(PlotParam* param, int16_t role, int16_t series, const AxisRecord* axis, bool* opened) {
  const PWStatus s = OpenDataParamForAxis(param, role, series, axis);
  *opened = s == kStatusOK;
  // A column that is not there is no failure: the caller gets success with opened false and can
  // pass over the series.
  if (s == kStatusNotFound || s == kStatusChartRecordAbsent) return kStatusOK;
  return s;
}

// Opens the columns the flags ask for, for the series the walk has just set. The series counts as
// having data only when each of them opened, so one absent column leaves it without symbols and
// labels but does not stop the chart.
PWStatus OpenSymbolParams(SymbolContext* c) {
  c->hasData = 0;
  bool opened = false;
  if (PWStatus s = OpenParam(&c->params[0], kRoleFirstColumn, c->series, &c->axisSlots[0], &opened)) return s;
  bool all = opened;
  if (Flags() & kChartFlagTwoValues) {
    if (PWStatus s = OpenParam(&c->params[1], kRoleSecondColumn, c->series, &c->axisSlots[1], &opened)) return s;
    all = all && opened;
  }
  if (Flags() & kChartFlagThreeValues) {
    if (PWStatus s = OpenParam(&c->params[2], kRoleThirdColumn, c->series, &c->axisSlots[2], &opened)) return s;
    all = all && opened;
  }
  c->hasData = all ? 1 : 0;
  return kStatusOK;
}

// 0 with the value, 1 when the point has none, else a failure.
PWStatus ReadValue(SymbolContext* c, int k, int16_t point) {
  CellRecord cell;
  const PWStatus s = GetPlotValue(&c->params[k], point, &cell);
  // An absent cell and an unplotted point become the same answer, so callers need only compare
  // with kStatusPointNotPlotted: above it is a failure, equal to it means skip the point.
  if (s == kStatusChartRecordAbsent || s == kStatusPointNotPlotted) return kStatusPointNotPlotted;
  if (s) return s;
  // The number kept is the parameter's plot value; the cell is needed only to make the call.
  c->values[k] = c->params[k].plot;
  return kStatusOK;
}

// The walk over the segment pairs and series; perSeries makes what the step makes of one series.
// Every way out puts the chart flags back as they were.
PWStatus WalkSymbols(SymbolContext* c, uint32_t userFlags, PWStatus (*perSeries)(SymbolContext*)) {
  ForceClipForBrokenAxes(&c->vertical, &c->horizontalAxis);
  // Taken after setup, so it holds the two-value bit that the floating overlay may have added. The
  // older userFlags lacks that bit, and it is userFlags that is written back at the end.
  const uint32_t flags = Flags();
  PWStatus status = kStatusOK;
  // Copied out of the packed records before comparing.
  const int16_t breaksV = c->vertical.breakCount, breaksH = c->horizontalAxis.breakCount;
  // A negative count is treated as no breaks. An axis with n breaks has n + 1 segments, so 2
  // breaks on the vertical axis and 1 on the horizontal give 3 x 2 = 6 rounds over the series.
  const int16_t lastV = breaksV > 0 ? breaksV : 0, lastH = breaksH > 0 ? breaksH : 0;
  for (int16_t i = 0; i <= lastV && status == kStatusOK; ++i) {
    PWStatus s = SetupAxisSegment(&c->vertical, i);
    // The slots are separate copies of the axes, so each slot in use needs its own segment setup
    // besides the vertical record. The chain stops at the first positive status; zero and negative
    // ones let it go on.
    if (s <= 0) s = SetupAxisSegment(&c->axisSlots[0], i);
    if (s <= 0 && (flags & kChartFlagTwoValues)) s = SetupAxisSegment(&c->axisSlots[1], i);
    if (s <= 0 && (flags & kChartFlagThreeValues)) s = SetupAxisSegment(&c->axisSlots[2], i);
    if (s > 0) {
      status = s;
      break;
    }
    for (int16_t j = 0; j <= lastH && status == kStatusOK; ++j) {
      if (PWStatus h = SetupAxisSegment(&c->horizontalAxis, j); h > 0) {
        status = h;
        break;
      }
      const int16_t first = GetFirstSeries(), last = GetLastSeries();
      for (int16_t series = first; series <= last && status == kStatusOK; ++series) {
        c->series = series;
        // A status other than kStatusOK ends all three loops through their conditions, so control
        // still reaches the line that restores the flags.
        status = perSeries(c);
      }
    }
  }
  SetFlags(userFlags);
  return status;
}

// Gives PlaceSymbolPoint the untyped signature AddFastSymbol calls; the pointer must be the
// SymbolContext passed along with it.
PWStatus PlaceFromContext(void* context, LPoint* origin) {
  return PlaceSymbolPoint(static_cast<SymbolContext*>(context), origin);
}

// Whether the point read last gets a symbol.
bool ShowsSymbol(const SymbolContext& c) {
  const int16_t symbol = GetI16LE(c.symbol + kSymbolCharacterAt);
  // A character of -1 means no symbol, except for type 39, whose points pass without one. The
  // hidden flag overrides both.
  return c.usable && (symbol != -1 || c.type == 39) && !(Flags() & kChartFlagSymbolsHidden);
}

// Makes one symbol object for each value of the series and adds an entry for each point that
// shows. Each BeginFastSymbols that succeeds is matched by one EndFastSymbols, so the point loop
// leaves by break and never by return.
PWStatus SymbolsOfSeries(SymbolContext* c) {
  if (PWStatus s = OpenSymbolParams(c)) return s;
  if (!c->hasData) return kStatusOK;
  Handle list = CurrentChart().objectList;
  const int32_t points = CurrentChart().pointCount;
  for (int16_t v = 0; v < c->valueCount; ++v) {
    c->valueIndex = v;
    const int16_t id = c->valueIds[v];
    // Member 0 is the record of the series as a whole, used to begin the object. ReadSymbolPoint
    // then overwrites the same buffer with the record of each usable point.
    if (PWStatus s = GetChartRecord(id, c->series, 0, c->symbol, kSymbolRecordSize); s > 0) return s;
    if (PWStatus s = BeginFastSymbols(list, c->symbol, id, c->series, points, &c->entries)) return s;
    c->symbolObject = c->entries.object;
    // A valid index here is what lets ReadSymbolPoint colour density symbols; the label step
    // leaves it at -1, so no colours are worked out there.
    c->currentObject = c->entries.object;
    c->firstOfValue = true;
    PWStatus status = kStatusOK;
    // Points count from 1, as the records and the category positions expect.
    for (int32_t p = 1; p <= points && status == kStatusOK; ++p) {
      if ((status = CheckUserAbort())) break;
      if ((status = ReadSymbolPoint(c, v, int16_t(p)))) break;
      if (ShowsSymbol(*c))
        status = AddFastSymbol(list, &c->entries, c->symbol, id, c->series, int16_t(p), PlaceFromContext, c);
    }
    // Finished on every way out, so that no object is left without its entries.
    const PWStatus finished = EndFastSymbols(list, &c->entries);
    c->symbolObject = c->currentObject = -1;
    // A failure from the points is reported ahead of one from finishing the object, as it came
    // first.
    if (status) return status;
    if (finished) return finished;
  }
  return kStatusOK;
}

// The text of a label from the point's values.
PWStatus LabelText(SymbolContext* c, char16_t* text) {
  // Relies on the horizontal and vertical values that PlaceSymbolPoint stored for this same point,
  // so the label must be placed before its text is made.
  const bool h = c->horizontal != 0;
  double hv = c->hValue, vv = c->vValue, third = c->values[2];
  // Values on a logarithmic axis are held as plotted, so they are converted back first and the
  // label shows the value and not its logarithm.
  PowIfLogAxis(&hv, &c->horizontalAxis);
  PowIfLogAxis(&vv, &c->vertical);
  PowIfLogAxis(&third, &c->third);
  // With one value the label shows the one on the value axis. With two, the horizontal value comes
  // first, then the vertical; types 24 and 39 put the third value in place of the first.
  double first = h ? hv : vv, second = 0;
  if (Flags() & kChartFlagTwoValues) first = hv, second = vv;
  if (c->type == 39 || c->type == 24) first = third;
  const double passed = IsDensity(c->type) ? third : 0;
  return ComposeDataLabel(first, second, text, c->labelFormat, reinterpret_cast<const uint8_t*>(&c->labels),
                          c->point, c->series, passed, 0);
}

// Makes the text object first and fills it in afterwards, so a point that turns out to have no
// place, or a text that fails, must give its new record back to the list.
PWStatus MakeSymbolLabel(SymbolContext* c) {
  Handle list = CurrentChart().objectList;
  const bool hidden = c->placement == kElementNoDirection;
  const int16_t index =
      SetObjectKindAndProc(nullptr, list, hidden ? kKindHiddenChartText : kKindChartText,
                           ObjectProcId(hidden ? HiddenChartTextObjectProc : ChartTextObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  LPoint origin{};
  const PWStatus placed = PlaceSymbolPoint(c, &origin);
  if (placed) {
    FreeObjectRecord(list, index);
    // A point outside the current segments is no failure: the label is dropped and the walk goes
    // on, and another pair of segments may show it.
    return placed == kStatusPointNotPlotted ? kStatusOK : placed;
  }
  std::vector<char16_t> text(size_t(kDataLabelChars + 1), u'\0');
  PWStatus status = LabelText(c, text.data());
  if (status == kStatusOK) status = ApplyChartTextStyle(index, c->labelFormat, c->labelFormat[kLabelJustificationAt]);
  if (status == kStatusOK) status = SetObjectText(list, text.data(), index, 0);
  if (status) {
    FreeObjectRecord(list, index);
    return status;
  }
  // Starts as a box without extent at the point itself, which is what the label is laid against if
  // neither branch below replaces it.
  LRect box{origin.v, origin.h, origin.v, origin.h};
  ObjectRecord* r = ObjectRecordAt(list, index);
  const int16_t code = c->labels.orientation;
  if (c->labels.position == kLabelCentred) {
    int32_t halfV = r->geometry.bottom - r->geometry.top + kLabelBoxMargin;
    int32_t halfH = r->geometry.right - r->geometry.left + kLabelBoxMargin;
    // For these two orientation codes height and width change places, so that the box fits the
    // text as it is turned.
    if (code == 2 || code == 4) std::swap(halfV, halfH);
    box = {origin.v - halfV, origin.h - halfH, origin.v + halfV, origin.h + halfH};
  } else if (const ObjectRecord* symbols = ObjectRecordAt(list, c->currentObject)) {
    const LRect b = symbols->bounds;
    box = {b.top - kLabelBoxMargin, b.left - kLabelBoxMargin, b.bottom + kLabelBoxMargin, b.right + kLabelBoxMargin};
  }
  r->rotation = uint16_t(code);
  if (PWStatus s = MakeElementLabel(index, &box, c->placement, &c->labels)) return s;
  // The offset from the label format is added after the automatic placement, so it moves the label
  // from that place.
  if (PWStatus s = OffsetObjectRects(index, GetI32LE(c->labelFormat + kLabelOffsetVAt),
                                     GetI32LE(c->labelFormat + kLabelOffsetHAt)))
    return s;
  // The hidden text keeps its own record id, which the tagging leaves alone.
  if (hidden) ObjectRecordAt(list, index)->elementId = kSymbolLabelFormatId;
  return SetElementInfo(index, kSymbolLabelFormatId, c->series, c->point);
}

// Walks the points as SymbolsOfSeries does, but each label is an object of its own and nothing
// stays open between points, so errors can return at once.
PWStatus LabelsOfSeries(SymbolContext* c) {
  if (PWStatus s = OpenSymbolParams(c)) return s;
  if (!c->hasData) return kStatusOK;
  const int32_t points = CurrentChart().pointCount;
  for (int16_t v = 0; v < c->valueCount; ++v) {
    c->valueIndex = v;
    c->firstOfValue = true;
    for (int32_t p = 1; p <= points; ++p) {
      if (PWStatus s = CheckUserAbort()) return s;
      if (PWStatus s = ReadSymbolPoint(c, v, int16_t(p))) return s;
      if (!c->usable || c->labels.position == kLabelKindNone) continue;
      if (PWStatus s = MakeSymbolLabel(c)) return s;
    }
  }
  return kStatusOK;
}

// The level count of the level table: every entry after the first.
int16_t CountLevels() {
  TickListLooper looper;
  if (StartTickList(&looper, kTickLoopMajor | kTickLoopMinor, kLevelTableAxis, 0, 0, 0) != kStatusOK) return 0;
  TickListEntry entry{};
  int16_t n = 0;
  while (NextTick(&looper, &entry) >= 0) ++n;
  // Six table entries make five levels; an empty table gives 0 and not -1.
  return int16_t(std::max(n - 1, 0));
}

// The level table copied into the chart's records for the legend and the overrides.
PWStatus CopyLevelTable() {
  Handle store = CurrentChart().tickStore;
  if (!store || !KeyedStoreFind(store, 0, kLevelTableAxis)) return kStatusOK;
  const int32_t have = KeyedStoreSize(store, 0, kLevelTableAxis);
  // Two bytes are the least that can hold the entry count read below.
  if (have < 2) return kStatusOK;
  const int32_t offset = KeyedStoreFind(store, 0, kLevelTableAxis);
  const int32_t count = GetU16LE(*store + offset);
  // A list of 5 entries takes 16 x 5 + 8 = 88 bytes. The size follows from the count, and the copy
  // takes no more than the store holds; whatever is left over stays zero.
  const int32_t size = kTickEntryBytes * count + kTickListHead;
  std::vector<uint8_t> copy(size_t(size), 0);
  std::memcpy(copy.data(), *store + offset, size_t(std::min(size, have)));
  const PWStatus s = SetChartRecord(kDensityLevelCopyId, kLevelTableAxis, 0, copy.data(), size);
  return s > 0 ? s : kStatusOK;
}

}  // namespace

bool SetupSymbolContext(SymbolContext* c, int16_t horizontal, PWStatus* status) {
  *c = SymbolContext{};
  *status = kStatusOK;
  c->type = CurrentChart().chartType;
  c->horizontal = horizontal;
  const PWStatus read =
      GetChartRecord(GetPartRecordId(kSymbolLabelSettingsId), 0, 0, &c->labels, sizeof c->labels);
  if (read > 0) {
    *status = read;
    return false;
  }
  // Nothing to draw: answers false while the status is still OK, so callers must return the status
  // and not take false for a failure. The test needs the label record, which is why that is read
  // first.
  if ((Flags() & kChartFlagSymbolsHidden) && c->labels.position == kLabelKindNone) return false;
  UpgradeLabelOrientation(&c->labels);
  c->floatingOverlay = FloatingLineOverlay();
  FillValueTable(c);
  if (c->type == kPolarChartType)
    if (PWStatus s = SetUpPolarGeometry(&c->polar); s > 0) {
      *status = s;
      return false;
    }
  struct Read {
    int16_t axis;
    AxisRecord* record;
  };
  for (const Read& r : {Read{1, &c->vertical}, Read{3, &c->horizontalAxis}, Read{5, &c->third}}) {
    const PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(r.axis), r.record);
    if (s > 0) {
      *status = s;
      return false;
    }
  }
  // Must follow the axis reads above, because it copies the records.
  CopySlots(c);
  MapLabelKind(c);
  c->currentObject = -1;
  return true;
}

PWStatus ReadSymbolPoint(SymbolContext* c, int16_t v, int16_t point) {
  c->point = point;
  // Set to 1 only at the very end, so each early return with kStatusOK means that the point has
  // nothing to show and the caller should go on.
  c->usable = 0;
  if (c->type == kSpiderChartType) {
    // The point's own axis scales it, and its values are read against that axis.
    // The parameter keeps a pointer to the axis, so the axis lives in the context.
    bool valid = false;
    c->spiderAxis = AxisRecord{};
    if (PWStatus s = SpiderPointValue(c->series, point, &valid, &c->spiderPosition, &c->spiderAxis)) return s;
    if (!valid) return kStatusOK;
    if (PWStatus s = OpenDataParamForAxis(&c->params[0], kRoleFirstColumn, c->series, &c->spiderAxis)) return s;
  }
  const uint32_t flags = Flags();
  const int16_t t = c->type;
  if (c->valueCount == 1 || v == 0) {
    const PWStatus s = ReadValue(c, 0, point);
    if (s > kStatusPointNotPlotted) return s;
    if (s) return kStatusOK;
  }
  // The XY charts and the types listed need both values to place one symbol, so they read the
  // second at once. Others read it only on the second pass: type 10 reads value 0 with v = 0 and
  // value 1 with v = 1.
  if ((flags & kChartFlagTwoValues) && ((flags & kChartFlagXYData) || t == 22 || t == 24 || t == 39 || t == 61 || v == 1)) {
    const PWStatus s = ReadValue(c, 1, point);
    if (s > kStatusPointNotPlotted) return s;
    if (s) return kStatusOK;
  }
  if ((flags & kChartFlagThreeValues) && (HasThirdSlot(t) || v == 2)) {
    const PWStatus s = ReadValue(c, 2, point);
    if (s > kStatusPointNotPlotted) return s;
    if (s) return kStatusOK;
  }
  // The floating overlay has two symbol sets for each series, numbered in turn. With first series
  // 1, series 1 uses subs 1 and 2, and series 2 uses 2 x 2 + 0 - 1 = 3 and then 4.
  const int16_t sub = c->floatingOverlay ? int16_t(2 * c->series + v - GetFirstSeries()) : c->series;
  if (PWStatus s = GetChartRecord(c->valueIds[v], sub, point, c->symbol, kSymbolRecordSize); s > 0) return s;
  if (IsDensity(t) && c->currentObject >= 0)
    if (PWStatus s = ColourDensitySymbol(c)) return s;
  if (c->labels.position != kLabelKindNone)
    if (PWStatus s = GetChartRecord(kSymbolLabelFormatId, c->series, point, c->labelFormat, sizeof c->labelFormat);
        s > 0)
      return s;
  c->usable = 1;
  // Density charts keep the object index, since each further point must be coloured too.
  if (!IsDensity(t)) c->currentObject = -1;
  return kStatusOK;
}

// Turns the values read into one horizontal and one vertical axis value. Charts with two value
// axes use both as read; the rest pair the value of the current pass with the point's place on the
// category axis.
void SymbolPointValues(SymbolContext* c) {
  const bool h = c->horizontal != 0;
  const int16_t t = c->type;
  if ((Flags() & kChartFlagXYData) || t == 22 || t == 61) {
    c->hValue = c->values[0];
    c->vValue = c->values[1];
    // Only charts with the XY flag are swapped; types 22 and 61 without it keep their order even
    // when horizontal.
    if (h && (Flags() & kChartFlagXYData)) std::swap(c->hValue, c->vValue);
    return;
  }
  const AxisRecord& category = h ? c->vertical : c->horizontalAxis;
  // Point 3 lies at 2.0 when categories sit on the ticks and at 2.5, the middle of its slot, when
  // they lie between them.
  const double offset = (category.flags & kAxisCategoriesOnTicks) ? 1.0 : 0.5;
  const double value = c->values[std::clamp<int16_t>(c->valueIndex, 0, 2)];
  if (!h) {
    c->hValue = c->point - offset;
    c->vValue = value;
  } else {
    c->hValue = value;
    c->vValue = c->point - offset;
  }
}

PWStatus PlaceSymbolPoint(SymbolContext* c, LPoint* origin) {
  SymbolPointValues(c);
  if ((Flags() & kChartFlagBrokenAxes) && c->type != kSpiderChartType) {
    auto outside = [](double x, const AxisRecord& a) {
      // An axis may run from high to low, so the limits are sorted before comparing. Values equal
      // to a limit count as inside.
      return x < std::fmin(a.startValue, a.endValue) || x > std::fmax(a.startValue, a.endValue);
    };
    if (outside(c->hValue, c->horizontalAxis) || outside(c->vValue, c->vertical)) return kStatusPointNotPlotted;
  }
  if (c->type == kPolarChartType)
    c->position = PolarPoint(c->polar, c->hValue, c->vValue);
  else if (c->type == kSpiderChartType)
    c->position = c->spiderPosition;
  else
    c->position = {ValueToCoordinate(c->vValue, &c->vertical), ValueToCoordinate(c->hValue, &c->horizontalAxis)};
  int32_t dv = 0, dh = 0;
  const int16_t t = c->type;
  // Moves the symbol to the front of its series' depth. The shift goes into the origin only; the
  // context's position keeps the place without depth.
  if ((Flags() & kChartFlagDepth) && (t == 3 || t == 14 || IsQCChartType(t))) {
    SeriesDepthShift shift;
    GetSeriesDepthShift(c->series, &shift);
    dv = TruncToInt32(shift.frontV);
    dh = TruncToInt32(shift.frontH);
  }
  *origin = {SaturateToInt32(int64_t(c->position.v) + dv), SaturateToInt32(int64_t(c->position.h) + dh)};
  return kStatusOK;
}

PWStatus ColourDensitySymbol(SymbolContext* c) {
  const int16_t id = c->valueIds[c->valueIndex];
  // The level table is the same for all points of a pass, so it is copied and counted once, at the
  // first point coloured.
  if (c->firstOfValue) {
    c->firstOfValue = false;
    if (PWStatus s = CopyLevelTable()) return s;
    c->levels = CountLevels();
    // The series' symbol record is not copied under point -1: the store refuses a negative
    // member key with a part index below 1.
  }
  double z = c->values[2];
  double low = c->third.startValue, high = c->third.endValue;
  const double span = high - low;
  // The lowest value gets level 2. On an axis from 0 to 100 with 5 levels, 30 gives 1.5 + 2 = 3.5,
  // cut to level 3, and 100 gives level 7.
  const int16_t level = TruncToInt16((z - low) / span * c->levels + 2);
  LevelColourRecord colours{};
  if (PWStatus s = GetChartRecord(kLevelColourRecordId, 0, 0, &colours, sizeof colours); s > 0) return s;
  uint8_t fill[kLevelFillSize] = {};
  int16_t firstCall = (c->series == 1 && c->point == 1) ? 1 : 0;
  if (PWStatus s = GetLevelFill(kDensityBandKind, fill, &colours, level, &firstCall, true); s > 0) return s;
  // The default ramp runs to white: the densest points would vanish on the page.
  StopBlendShortOfItsEnd(fill, false);
  uint8_t* symbol = c->symbol;
  // Written into the context's own symbol buffer, which AddFastSymbol is given next, so this point
  // is drawn in the new colours.
  symbol[offsetof(TextStyle, color)] = fill[kLevelFillColourA];
  symbol[offsetof(TextStyle, styleByte25)] = fill[kLevelFillColourB];
  // The symbol is drawn in one step of the blend between the two colours: step k (from 1) of
  // n steps, so the band's position and count, each one up.
  symbol[offsetof(TextStyle, styleByte10)] = uint8_t(GetI16LE(fill + kLevelFillPosition) + 1);
  symbol[offsetof(TextStyle, styleByte11)] = fill[kLevelFillFlags];
  // A negative count is taken as 0, so the number of steps is at least 1.
  symbol[offsetof(TextStyle, styleByte29)] = uint8_t(std::max<int16_t>(GetI16LE(fill + kLevelFillCount), 0) + 1);
  ChartRecordRequest element{id, c->series, c->point, c->symbol, kSymbolRecordSize, 0, 1, 0};
  // The field mask limits the stored override to the colour bytes, so the rest of the point's
  // symbol style is not overridden.
  const PWStatus s = SetPartStyleOverride(&element, kDensityColourFields, 1);
  return s > 0 ? s : kStatusOK;
}

PWStatus MakeSymbols(int16_t horizontal) {
  // Saved before setup, which may change the flags. A setup that answers false restores them here;
  // otherwise WalkSymbols does.
  const uint32_t userFlags = Flags();
  SymbolContext c;
  PWStatus status = kStatusOK;
  if (!SetupSymbolContext(&c, horizontal, &status)) {
    SetFlags(userFlags);
    return status;
  }
  return WalkSymbols(&c, userFlags, SymbolsOfSeries);
}

PWStatus MakeSymbolLabels(int16_t horizontal) {
  if (!(Flags() & kChartFlagSymbolLabels)) return kStatusOK;
  const uint32_t userFlags = Flags();
  SymbolContext c;
  PWStatus status = kStatusOK;
  if (!SetupSymbolContext(&c, horizontal, &status)) {
    SetFlags(userFlags);
    return status;
  }
  return WalkSymbols(&c, userFlags, LabelsOfSeries);
}

// Measures the symbol's character as a one-character string in its own font and size. Without an
// object the offset stays zero, and the answer is still 1.
int16_t CharacterSymbolCentre(int16_t objectIndex, LPoint* offset) {
  *offset = {0, 0};
  const ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, objectIndex);
  if (!r) return 1;
  TextStyle style;
  std::memcpy(&style, r->attributes, sizeof style);
  const char16_t text[2] = {char16_t(uint16_t(style.styleWord8)), u'\0'};
  const MeasureFont font{style.font, style.size};
  int32_t width = 0, height = 0;
  // Half the measured size, less half a point vertically and plus half a point horizontally: 2560
  // high and 1536 wide gives 1152 down and 896 across.
  MeasureStringGdip(text, &font, &width, &height);
  *offset = {height / 2 - 128, width / 2 + 128};
  return 1;
}

namespace {

// Looks the font up in the table being applied. On false neither output has been written, so the
// caller must not read them.
bool MapSymbolFont(int16_t font, int16_t* mapped, int16_t* word) {
  Handle table = GetTableBeingApplied();
  const int32_t i = FindFontEntry(font, 0, table);
  if (i < 0 || !table || !*table) return false;
  const char* entry = *table + int64_t(i) * kFontTableEntrySize;
  *mapped = pwbytes::GetI16LE(entry + offsetof(FontTableEntry, currentNumber));
  *word = pwbytes::GetI16LE(entry + offsetof(FontTableEntry, word));
  return true;
}

}  // namespace

void InstallSymbolFontMapper() { SetSymbolFontMapper(MapSymbolFont); }

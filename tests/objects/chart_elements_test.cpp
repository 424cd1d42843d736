/*
 * Exercises the code that selects, drags and formats the elements inside a chart, on a small
 * synthetic column chart whose elements log the messages they receive. The fixture places that
 * chart on a page, marks it as the current selection and feeds scripted mouse frames to the
 * tracking loops. Results are read back from the element records, the message log, the posted undo
 * records and the recorded service calls. Elements are identified by a key of three numbers (part,
 * sub, subsub), because a rebuild may give them other list indexes. The service table, the input
 * source, the clock and the message log are shared state, so set-up installs or clears them and
 * tear-down puts them back.
 */
#include "objects/chart_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "core/current_records.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/mouse_editing.h"
#include "objects/object_undo.h"
#include "objects/page_click.h"
#include "objects/selection.h"
#include "objects/private_scrap.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "tests/chart/chart_objects_fixture.h"
#include "tests/fakes/chart/chart_drag_log.h"

namespace pwtest {
namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

// The messages that reach the chart's elements: message, then the element's key.
struct ElementMessage {
  int16_t message;
  // Copied from the record's elementId, chartId and chartPart when the message arrives, so an
  // entry stays readable after the element list is rebuilt.
  int16_t part, sub, subsub;
  // Stays 0 for the hilite, unhilite and symbol-series messages, which carry no attribute block.
  uint32_t mask;
  uint8_t block[32];
};
// Grows through the whole test; a test clears it just before the action whose messages it wants to
// compare.
std::vector<ElementMessage> gMessages;
int gBuilds = 0;

// Logs the messages of interest and then hands them to BaseObjectProc, so elements still behave
// like ordinary objects. What data points to depends on the message: an ElementData for the
// marking messages, an AttributeChangeBlock for the format messages.
int16_t RecordingElementProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgHilite:
    case kObjMsgUnhilite:
    case kObjMsgSymbolSeries: {
      const auto* e = static_cast<ElementData*>(data);
      gMessages.push_back({message, e->record->elementId, e->record->chartId, e->record->chartPart, 0, {}});
      break;
    }
    case kObjMsgSetAttributes:
    case kObjMsgSetTextStyle: {
      const auto* b = static_cast<AttributeChangeBlock*>(data);
      gMessages.push_back({message, b->record->elementId, b->record->chartId, b->record->chartPart, b->mask, {}});
      // The length comes from the source block, so that block must not be larger than the 32 bytes
      // reserved in ElementMessage.
      std::memcpy(gMessages.back().block, b->block, sizeof b->block);
      // Answered here without reaching BaseObjectProc, so a text style change is logged but the
      // base procedure never applies it to the record.
      if (message == kObjMsgSetTextStyle) return 1;
      break;
    }
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}

// Appends a rectangle that answers through RecordingElementProc and returns its index in the list.
// Bounds and geometry start out equal, and extra flags are added to those the new record already
// has.
int16_t AddElement(GrafPtr port, Handle list, int16_t part, int16_t sub, int16_t subsub, LRect bounds,
                   uint32_t flags = 0) {
  const int16_t i = SetObjectKindAndProc(port, list, kKindRect, ObjectProcId(RecordingElementProc));
  ObjectRecord* r = ObjectRecordAt(list, i);
  r->bounds = r->geometry = bounds;
  r->elementId = part;
  r->chartId = sub;
  r->chartPart = subsub;
  r->flags |= flags;
  reinterpret_cast<ObjectAttributes*>(r->attributes)->fillPattern = 2;
  return i;
}

// A column chart of 2 series and 3 points: bars (-11, s, p) with their labels (-38, s, p) above
// them, a title (-42) and an element that takes no selection (-68). In pixels.
PWStatus BuildColumns(int16_t, GrafPtr port, ChartEntry*, Handle* slot, int16_t) {
  // Counts builds, which lets a test tell a change made in place from one that regenerated the
  // chart.
  ++gBuilds;
  // A list that already exists is filled further; one is created only when the slot is empty, and
  // failure to create it is reported as out of memory.
  if (!*slot && NewChartObjectList(slot, 1) != 0) return kStatusOutOfMemory;
  for (int16_t s = 1; s <= 2; ++s)
    for (int16_t p = 1; p <= 3; ++p) {
      // Points are 100 pixels apart and the second series sits 30 to the right of the first:
      // series 2, point 3 starts at 60 + 200 + 30 = 290 and ends at 310.
      const int left = 60 + (p - 1) * 100 + (s - 1) * 30;
      AddElement(port, *slot, -11, s, p, Px(120, left, 200, left + 20));
      AddElement(port, *slot, -38, s, p, Px(100, left, 110, left + 20));
    }
  AddElement(port, *slot, -42, 0, 0, Px(30, 150, 45, 250));
  AddElement(port, *slot, -68, 0, 0, Px(205, 300, 215, 340));
  return kStatusOK;
}

// One mouse position for Script, with the left button held unless down is false.
struct Step {
  POINT at;
  bool down = true;
};

// The mouse read by a tracking loop; while paintChart is set each read also makes that chart
// current, as a paint of the window does while the loop lets it run.
class PaintingInput : public pwinput::ScriptedInputSource {
 public:
  // The state is taken first and the current chart switched afterwards, so the loop gets its
  // scripted input unchanged but finds another chart current when it goes on.
  pwinput::InputState Read() override {
    const pwinput::InputState state = ScriptedInputSource::Read();
    if (paintChart > 0) SetCurrentChart(paintChart);
    return state;
  }
  // 0 leaves the current chart alone, so the switching can be limited to a single drag.
  int16_t paintChart = 0;
};

class ChartElements : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    // Works on a copy of the engine's operations, so replacing the builder leaves the other
    // operations as they were. This has to come before the chart is added and placed, since the
    // tests look for the elements BuildColumns makes.
    ops_ = *GetChartEngineOps();
    ops_.buildChart = BuildColumns;
    SetChartEngineOps(&ops_);
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
    layer_.answer = 1;  // the window keeps the undo records
    ResetChartElementState(false);
    ResetMouseEditingState();
    gMessages.clear();
    gBuilds = 0;
    engine_->AddChart(1, 2, 0, Px(20, 20, 220, 380));
    chart_ = Place(1);
    At(chart_)->flags |= kObjSelected;
    // Makes the chart the selected object with no element picked, which is what elementIndex -1
    // stands for. The clicks under test start from this record.
    SelectionRecord* s = Selection();
    s->chartId = 1;
    s->chartIndex = chart_;
    s->chartList = ToSlot(list_);
    s->elementIndex = -1;
    // One idle frame with the button up, so a test that scripts nothing still has input to read.
    input_.Play({{POINT{0, 0}, {}, 1}});
    log_.Install();
  }
  void TearDown() override {
    // Each posted undo message carries a handle in lParam that nobody else takes in these tests,
    // so it is disposed of here. The messages and the record's toolTracking are cleared straight
    // after, so neither still refers to a disposed handle when the base fixture is torn down.
    for (const auto& m : layer_.Received(PWM_WINDOWCOMMAND2)) DisposeToolTracking(reinterpret_cast<Handle>(m.lParam));
    layer_.messages.clear();
    Record()->toolTracking = 0;
    SetChartElementServices(GetInstalledServices());
    ResetChartElementState(true);
    ResetMouseEditingState();
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    ChartPage::TearDown();
  }
  static const ChartElementServices* GetInstalledServices() {
    static const ChartElementServices* installed = GetChartElementServices();
    return installed;
  }

  // Looked up on each call instead of being cached, because a rebuild during a click or format
  // change may change the chart's list.
  Handle Sub() { return SubList(chart_); }
  // Walks the slots up to the list's capacity, so free slots have to be skipped: their old key
  // could otherwise match. Returns the first matching index, or -1 when no element has the key.
  int16_t Find(int16_t part, int16_t sub, int16_t subsub) {
    Handle l = Sub();
    for (int16_t i = 0; i < ObjectListHeaderOf(l)->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(l, i);
      if (r->kind != kKindFreeSlot && r->elementId == part && r->chartId == sub && r->chartPart == subsub) return i;
    }
    return -1;
  }
  static std::string KeyText(int16_t part, int16_t sub, int16_t subsub) {
    return std::to_string(part) + "," + std::to_string(sub) + "," + std::to_string(subsub);
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> out;
    Handle l = Sub();
    for (int16_t i = 0; i < ObjectListHeaderOf(l)->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(l, i);
      if (r->kind != kKindFreeSlot && (r->flags & kObjSelected)) out.push_back(KeyText(r->elementId, r->chartId, r->chartPart));
    }
    // Sorted as text so that comparisons do not depend on the order of the slots; Series and
    // Received sort the same way.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The six keys of one series, its three bars and their three labels, which is what a first click
  // on any of its bars is expected to select.
  static std::vector<std::string> Series(int16_t s) {
    std::vector<std::string> out;
    for (int16_t p = 1; p <= 3; ++p) {
      out.push_back(KeyText(-11, s, p));
      out.push_back(KeyText(-38, s, p));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // Duplicates are kept: an element that got the message twice appears twice, so comparing with
  // Series also proves that each one got it exactly once.
  std::vector<std::string> Received(int16_t message) {
    std::vector<std::string> out;
    for (const ElementMessage& m : gMessages)
      if (m.message == message) out.push_back(KeyText(m.part, m.sub, m.subsub));
    std::sort(out.begin(), out.end());
    return out;
  }
  // The element must exist, as Find's -1 is not checked here.
  LPoint CentreOf(int16_t part, int16_t sub, int16_t subsub) {
    const LRect b = ObjectRecordAt(Sub(), Find(part, sub, subsub))->bounds;
    // Dividing by kPx and multiplying again rounds down to a whole pixel, so Pixel converts the
    // point back without loss and the drag distances come out as exact multiples of kPx.
    return LPoint{(b.top + b.bottom) / 2 / kPx * kPx, (b.left + b.right) / 2 / kPx * kPx};
  }
  // LPoint holds vertical before horizontal and POINT holds x before y, so the two swap places.
  static POINT Pixel(LPoint p) { return POINT{p.h / kPx, p.v / kPx}; }
  // The button held over the steps (12 reads each), released at the last one.
  void Script(const std::vector<Step>& steps) {
    std::vector<pwinput::ScriptedInputSource::Frame> frames;
    for (const Step& s : steps) frames.push_back({s.at, s.down ? std::vector<int>{VK_LBUTTON} : std::vector<int>{}, 12});
    // A last read with the button up ends a tracking loop where the mouse stopped. Three steps
    // give 3 × 12 = 36 reads and then this one.
    frames.push_back({steps.back().at, {}, 1});
    input_.Play(frames);
  }
  // Clicks at the element's centre and returns what ChartElementClick answers. Steps script a
  // drag; they should start at that same centre, since the click point passed on is always the
  // centre.
  int16_t Click(int16_t part, int16_t sub, int16_t subsub, uint16_t modifiers = 0, std::vector<Step> steps = {}) {
    const LPoint p = CentreOf(part, sub, subsub);
    // Without steps the button is already up at the first read, which makes this a quick click and
    // not a drag.
    if (steps.empty()) steps.push_back({Pixel(p), false});
    Script(steps);
    return ChartElementClick(port_, list_, p, modifiers);
  }
  // Lists the action of each undo record posted to the window, in the order posted. It reads
  // through the handles in the messages, so it must run before they are disposed of.
  std::vector<int16_t> UndoActions() {
    std::vector<int16_t> out;
    for (const auto& m : layer_.Received(PWM_WINDOWCOMMAND2))
      out.push_back(UndoRecordOf(reinterpret_cast<Handle>(m.lParam))->action);
    return out;
  }
  // A copy of the picked-element list as raw bytes, or an empty vector when there is no list.
  std::vector<uint8_t> PickedBytes() {
    Handle h = GetPickedElements();
    if (!h) return {};
    return std::vector<uint8_t>(*h, *h + pwml_GetHandleSize(h));
  }

  // A member, so the table whose address is given to the engine lives through the whole test.
  ChartEngineOps ops_{};
  PaintingInput input_;
  pwclock::ScriptedClock clock_{1000, 17};
  pwfake::ChartDragLog log_;
  // Index of the chart in the page's list; -1 until SetUp has placed it.
  int16_t chart_ = -1;
};

// ---- selecting ----

TEST_F(ChartElements, AClickSelectsTheSeriesAndASecondClickNarrowsItToThePoint) {
  EXPECT_EQ(Click(-11, 2, 1), 0);
  EXPECT_EQ(Selected(), Series(2)) << "relation 38, same series";
  EXPECT_EQ(Received(kObjMsgHilite), Series(2));
  // Six elements are marked but one entry is recorded: the picked list holds what was clicked, not
  // the related parts marked along with it.
  EXPECT_EQ(PickedElementCount(), 1);
  EXPECT_EQ(Selection()->elementIndex, Find(-11, 2, 1));
  EXPECT_EQ(GetPointSelected(), 0);

  gMessages.clear();
  EXPECT_EQ(Click(-11, 2, 1), 0);
  EXPECT_EQ(Received(kObjMsgSymbolSeries), std::vector<std::string>{KeyText(-11, 2, 1)});
  EXPECT_EQ(Selected(), std::vector<std::string>{KeyText(-11, 2, 1)});
  EXPECT_EQ(GetPointSelected(), 1);
  const std::vector<uint8_t> picked = PickedBytes();
  // A header of 4 bytes and one entry of 8. The count is at byte 0, the replace flag at 2, and the
  // entry's part, sub and subsub follow at 4, 6 and 8.
  ASSERT_EQ(picked.size(), 12u);
  EXPECT_EQ(pwbytes::GetI16LE(picked.data()), 1);
  EXPECT_EQ(pwbytes::GetI16LE(picked.data() + 2), 1) << "the replace flag";
  EXPECT_EQ(pwbytes::GetI16LE(picked.data() + 4), -11);
  EXPECT_EQ(pwbytes::GetI16LE(picked.data() + 6), 2);
  EXPECT_EQ(pwbytes::GetI16LE(picked.data() + 8), 1);

  // The next fill-colour change reaches only that bar.
  gMessages.clear();
  AttributeChangeBlock b{};
  // The change is addressed to the chart's own record; ApplyFormatToChartElements passes it on to
  // the selected elements inside.
  b.record = At(chart_);
  b.mask = kAttrFillColor;
  b.block[2] = 5;
  EXPECT_EQ(ApplyFormatToChartElements(port_, &b, 0), 1);
  EXPECT_EQ(Received(kObjMsgSetAttributes), std::vector<std::string>{KeyText(-11, 2, 1)});
  EXPECT_EQ(reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(Sub(), Find(-11, 2, 1))->attributes)->fillColor, 5);
  // The neighbouring bar of the same series was marked by the first click, so this shows that
  // narrowing to a point also narrows later format changes.
  EXPECT_NE(reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(Sub(), Find(-11, 2, 2))->attributes)->fillColor, 5);
}

// The page's click on its current chart: the chart's id is the selection record's; until one of
// its elements is picked a drag moves the chart and a click picks the element under it, then
// every press goes to the elements.
TEST_F(ChartElements, ThePagesClickOnItsCurrentChart) {
  EXPECT_EQ(GetCurrentChartId(port_), 1);
  // Without a port there is no current chart, and the answer is the same -1 as after the element
  // is cleared below.
  EXPECT_EQ(GetCurrentChartId(nullptr), -1);
  const LPoint bar = CentreOf(-11, 1, 2);
  const POINT a = Pixel(bar);
  // ClickInPage takes a Point with the vertical coordinate first, hence y before x.
  const Point local{int16_t(a.y), int16_t(a.x)};
  const LRect chartBefore = At(chart_)->bounds;

  // Held and moved before any element is picked: the chart moves, nothing inside it is picked.
  Script({{a}, {POINT{a.x + 15, a.y + 5}}, {POINT{a.x + 30, a.y + 10}}});
  EXPECT_EQ(ClickInPage(port_, local, 0), 1);
  EXPECT_EQ(At(chart_)->bounds.left - chartBefore.left, 30 * kPx);
  EXPECT_EQ(At(chart_)->bounds.top - chartBefore.top, 10 * kPx);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Selection()->elementIndex, -1);

  // A click where the bar is now picks its series.
  const LRect moved = At(chart_)->bounds;
  // Read again because the bar moved with its chart: the earlier point would now be 30 pixels too
  // far left and 10 too high.
  const LPoint now = CentreOf(-11, 1, 2);
  const POINT b = Pixel(now);
  Script({{b, false}});
  EXPECT_EQ(ClickInPage(port_, Point{int16_t(b.y), int16_t(b.x)}, 0), 1);
  EXPECT_EQ(Selected(), Series(1));
  EXPECT_EQ(Selection()->elementIndex, Find(-11, 1, 2));

  // With an element picked a held drag goes to the elements: a bar takes no drag, the chart stays.
  Script({{b}, {POINT{b.x + 30, b.y + 10}}});
  // The same gesture that moved the chart 30 by 10 pixels above must now leave it in place; the
  // picked element is what differs.
  EXPECT_EQ(ClickInPage(port_, Point{int16_t(b.y), int16_t(b.x)}, 0), 1);
  EXPECT_EQ(At(chart_)->bounds.left, moved.left);
  EXPECT_EQ(At(chart_)->bounds.top, moved.top);
  EXPECT_FALSE(Selected().empty());

  ClearCurrentElement(port_);
  EXPECT_EQ(GetCurrentChartId(port_), -1);
}

TEST_F(ChartElements, CtrlClickAddsASeriesAndAPlainClickStartsAgain) {
  Click(-11, 2, 1);
  Click(-11, 1, 2, kModifierCommand);
  std::vector<std::string> both = Series(1);
  for (const std::string& k : Series(2)) both.push_back(k);
  // Each series is sorted by itself, but joined they are not: the bars of series 2 belong before
  // the labels of series 1.
  std::sort(both.begin(), both.end());
  EXPECT_EQ(Selected(), both);
  // Two clicks give two entries, although twelve elements are marked.
  EXPECT_EQ(PickedElementCount(), 2);

  // A click without the modifier drops both series and their entries, and leaves the title as the
  // one entry.
  Click(-42, 0, 0);
  EXPECT_EQ(Selected(), std::vector<std::string>{KeyText(-42, 0, 0)});
  EXPECT_EQ(PickedElementCount(), 1);
}

TEST_F(ChartElements, AClickBesideTheElementsTakesTheNearestOne) {
  const LPoint beside{160 * kPx, 318 * kPx};  // 8 pixels right of the last bar of series 2
  // Proves first that the point lies on no element, so the selection that follows can come only
  // from the nearest-element search.
  ASSERT_LT(FindObjectAt(port_, Sub(), beside), 0);
  input_.Play({{Pixel(beside), {}, 1}});
  EXPECT_EQ(ChartElementClick(port_, list_, beside, 0), 0);
  EXPECT_EQ(Selected(), Series(2));
  EXPECT_EQ(Selection()->elementIndex, Find(-11, 2, 3));
}

// The marks are exclusive-or: an element's unhilite draws its hilite once more. The chart's
// unhilite draws its own hilite again to take its handles away, which must not draw the
// elements' marks back, nor leave them selected for the chart's next hilite.
TEST_F(ChartElements, TheChartsHiliteShowsItsSelectedElementsAndItsUnhiliteTakesThemAway) {
  Click(-11, 2, 1);
  // Addresses the chart as an object in the page's list, so its own procedure receives the
  // messages and has to pass them on to the elements inside.
  ElementData e{};
  e.port = port_;
  e.list = list_;
  e.index = chart_;
  e.record = At(chart_);
  e.proc = ObjectProcById(At(chart_)->proc);
  gMessages.clear();
  CallProcIfValid(e.proc, kObjMsgHilite, port_, &e);
  EXPECT_EQ(Received(kObjMsgHilite), Series(2));

  gMessages.clear();
  // The record is fetched again before each message, so no call relies on an address taken before
  // the previous one ran.
  e.record = At(chart_);
  CallProcIfValid(e.proc, kObjMsgUnhilite, port_, &e);
  EXPECT_EQ(Received(kObjMsgUnhilite), Series(2));
  EXPECT_EQ(Received(kObjMsgHilite), Series(2)) << "each element's marks drawn once more, and only once";
  // Clearing the flags matters for the next hilite below, which would otherwise mark these
  // elements again.
  EXPECT_EQ(Selected(), std::vector<std::string>{});

  gMessages.clear();
  e.record = At(chart_);
  CallProcIfValid(e.proc, kObjMsgHilite, port_, &e);
  EXPECT_EQ(Received(kObjMsgHilite), std::vector<std::string>{}) << "the chart selected again marks none of them";
}

TEST_F(ChartElements, AClickInAChartWithMultiplesSelectsTheInnerChart) {
  // A chart with multiples holding another one, which holds a chart.
  Handle inner = nullptr, innermost = nullptr;
  ASSERT_EQ(NewObjectList(&inner), 1);
  ASSERT_EQ(NewObjectList(&innermost), 1);
  const int16_t chart = Add(Px(240, 40, 270, 100), kKindChart, RectObjectProc, innermost);
  const int16_t nested = Add(Px(235, 35, 275, 105), kKindChartMultiples, RectObjectProc, inner);
  // Links the levels from the inside out: nested holds innermost and outer holds inner. The click
  // point (255, 70) lies within the bounds of all three objects, so the descent has to go through
  // both levels to reach the chart.
  At(nested, inner)->data = ToSlot(innermost);
  const int16_t outer = Add(Px(230, 30, 280, 110), kKindChartMultiples);
  At(outer)->data = ToSlot(inner);
  const LPoint inside = PxPt(255, 70);
  EXPECT_EQ(ClickInMultiples(port_, list_, inside), 1);
  EXPECT_TRUE(At(chart, innermost)->flags & kObjSelected);
  EXPECT_EQ(ClickInMultiples(port_, list_, PxPt(5, 5)), 0) << "no object there";
  // Both links are cut before the lists are disposed of, so the outer object left on the page does
  // not refer to a list that is gone.
  At(nested, inner)->data = 0;
  At(outer)->data = 0;
  DisposeObjectList(innermost, nullptr);
  DisposeObjectList(inner, nullptr);
}

TEST_F(ChartElements, ClicksThatChangeNothing) {
  struct Case {
    const char* name;
    uint32_t chartFlags;
    uint16_t rotation;
    int16_t tool;
  } cases[] = {
      {"locked chart", kObjLocked, 0, 0},
      {"rotated chart", 0, 101, 0},
      {"negative tool", 0, 0, -1},
  };
  // Each case changes one of the three conditions and puts it back at the end of the pass, so no
  // case can owe its result to the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gMessages.clear();
    At(chart_)->flags |= c.chartFlags;
    At(chart_)->rotation = c.rotation;
    Record()->currentTool = c.tool;
    // The return value alone does not show that the click was refused, since a click that selects
    // also returns 0. The empty selection and message log are what prove it.
    EXPECT_EQ(Click(-11, 2, 1), 0);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(gMessages.empty());
    // A refused click must not leave an undo record behind either.
    EXPECT_TRUE(UndoActions().empty());
    At(chart_)->flags &= ~c.chartFlags;
    At(chart_)->rotation = 0;
    Record()->currentTool = 0;
  }
  EXPECT_EQ(Click(-68, 0, 0), 1) << "it takes no selection";
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ChartElements, RelatedPartsFollowTheTables) {
  int32_t related = 0, members = 0;
  const PartTableRow* r = RelatedPartTable(&related);
  const PartTableRow* g = GroupMemberTable(&members);
  EXPECT_EQ(related, 81) << "80 rows and the end row";
  EXPECT_EQ(members, 82);
  // The row with part 255 is the last one and is included in the reported count.
  EXPECT_EQ(r[related - 1].part, 255);
  EXPECT_EQ(g[members - 1].part, 255);
  EXPECT_EQ(r[50].part, 142) << "the repeated row stays";
  EXPECT_EQ(r[49].part, 142);

  // A series label (group head 38) selects the group's members of its series: the bars too.
  Handle sub = Sub();
  SelectRelatedParts(port_, sub, Find(-38, 1, 3), 2, 1);
  std::vector<std::string> expected = Series(1);
  EXPECT_EQ(Selected(), expected);
  // Chart type 0 takes no group: only the labels of the series.
  HiliteSelectedElements(port_, sub, 0);
  // Takes the first selection away, so the second call starts from nothing and its three labels
  // are not mixed with the bars marked before.
  UnhiliteSelectedElements(port_, sub, 0, 0);
  SelectRelatedParts(port_, sub, Find(-38, 1, 3), 0, 1);
  EXPECT_EQ(Selected(), (std::vector<std::string>{KeyText(-38, 1, 1), KeyText(-38, 1, 2), KeyText(-38, 1, 3)}));
}

// ---- dragging ----

TEST_F(ChartElements, ATitleIsSelectedByAQuickClickAndDraggedByAHeldOne) {
  // The first click just selects the title; the drags below need it to be selected already.
  Click(-42, 0, 0);
  ASSERT_EQ(Selected(), std::vector<std::string>{KeyText(-42, 0, 0)});
  // Released before the wait ends: nothing is dragged.
  Click(-42, 0, 0);
  EXPECT_EQ(Selected(), std::vector<std::string>{KeyText(-42, 0, 0)});
  EXPECT_TRUE(UndoActions().empty());
  EXPECT_EQ(log_.Count("StorePartOffset"), 0);

  const LPoint start = CentreOf(-42, 0, 0);
  const POINT a = Pixel(start);
  const LRect before = ObjectRecordAt(Sub(), Find(-42, 0, 0))->bounds;
  // Dragged back to its start: nothing recorded.
  Click(-42, 0, 0, 0, {{a}, {POINT{a.x + 20, a.y + 10}}, {a}});
  // The movement is judged from start to end, not along the way: +20 and then -20 pixels add up to
  // nothing, so neither an undo record nor an offset is stored.
  EXPECT_TRUE(UndoActions().empty());
  EXPECT_EQ(log_.Count("StorePartOffset"), 0);

  Click(-42, 0, 0, 0, {{a}, {POINT{a.x + 20, a.y + 10}}});
  EXPECT_EQ(UndoActions(), std::vector<int16_t>{11});
  // The distance is passed with horizontal first and vertical second. StorePartPosition, tested
  // further down, has them the other way round.
  EXPECT_EQ(log_.Calls("StorePartOffset"),
            std::vector<std::string>{"StorePartOffset(-42," + std::to_string(20 * kPx) + "," + std::to_string(10 * kPx) + ",1)"});
  const LRect after = ObjectRecordAt(Sub(), Find(-42, 0, 0))->bounds;
  EXPECT_EQ(after.left - before.left, 20 * kPx);
  EXPECT_EQ(after.top - before.top, 10 * kPx);
}

// The window paints while the drag's loop runs, and each chart it draws becomes current: the
// drag's move is stored in the chart dragged all the same.
int16_t gStoredInChart = 0;
TEST_F(ChartElements, ADragIsStoredInItsOwnChartWhicheverChartThePaintLeftCurrent) {
  engine_->AddChart(2, 2, 0, Px(240, 20, 400, 380));
  Place(2);
  ChartElementServices services = *GetChartElementServices();
  // A lambda given as a service cannot capture anything here, so it reports through the file-level
  // variable.
  services.storePartOffset = [](const ObjectRecord*, int32_t, int32_t, int16_t) { gStoredInChart = GetCurrentChartId(); };
  SetChartElementServices(&services);
  Click(-42, 0, 0);
  const POINT a = Pixel(CentreOf(-42, 0, 0));
  gStoredInChart = 0;
  // Set after the selecting click, so just the drag's own reads make chart 2 current.
  input_.paintChart = 2;
  Click(-42, 0, 0, 0, {{a}, {POINT{a.x + 20, a.y + 10}}});
  input_.paintChart = 0;
  EXPECT_EQ(gStoredInChart, 1);
  // Chart 1 is current again after the drag, not merely while the offset was being stored.
  EXPECT_EQ(GetCurrentChartId(), 1);
  SetChartElementServices(GetInstalledServices());
}

TEST_F(ChartElements, APieSliceIsDraggedOnlyInPieCharts) {
  for (int16_t type : {2, 11, 19, 38}) {
    SCOPED_TRACE(type);
    // Dropped on each pass, so the number of undo records below belongs to this chart type alone.
    layer_.messages.clear();
    Handle sub = Sub();
    int16_t slice = Find(-33, 1, 1);
    // BuildColumns makes no slice, so one is added by hand on the first pass, and again should a
    // rebuild have removed it.
    if (slice < 0) slice = AddElement(port_, sub, -33, 1, 1, Px(230, 20, 260, 60), kObjSelected);
    const LRect b = ObjectRecordAt(sub, slice)->bounds;
    const LPoint p{(b.top + b.bottom) / 2, (b.left + b.right) / 2};
    Script({{Pixel(p), false}});
    // The chart type is passed as an argument, so the chart itself can stay a column chart.
    DragChartElement(port_, list_, sub, slice, p, type);
    // The drag runs (after the undo state is kept) for the pie types only.
    EXPECT_EQ(UndoActions().size(), type == 11 || type == 38 ? 1u : 0u);
  }
}

TEST_F(ChartElements, AnOffsetDragStoresThePartsNewPosition) {
  Handle sub = Sub();
  const int16_t legend = AddElement(port_, sub, -41, 0, 0, Px(60, 200, 90, 260), kObjSelected);
  const LRect b = ObjectRecordAt(sub, legend)->bounds;
  const LPoint p{(b.top + b.bottom) / 2, (b.left + b.right) / 2};
  const POINT a = Pixel(p);
  // Ten pixels left and five down, so the two distances differ in size and sign and a swapped pair
  // would show.
  Script({{a}, {POINT{a.x - 10, a.y + 5}}});
  EXPECT_TRUE(DragChartElement(port_, list_, sub, legend, p, 2));
  EXPECT_EQ(UndoActions(), std::vector<int16_t>{11});
  const int32_t dv = 5 * kPx, dh = -10 * kPx;
  // The part is stored by its positive number, 41 for element -41, and the vertical distance comes
  // before the horizontal one.
  EXPECT_EQ(log_.Calls("StorePartPosition"),
            std::vector<std::string>{"StorePartPosition(1,41,0," + std::to_string(dv) + "," + std::to_string(dh) + "," +
                                     std::to_string(dv) + "," + std::to_string(dh) + ")"});
  EXPECT_GE(gBuilds, 1) << "moved by its body: the chart is regenerated";
}

TEST_F(ChartElements, AnOffsetDragByTheOutlineMovesThePartInPlace) {
  struct Case {
    int16_t part;
    bool asksOffset;
  } cases[] = {{-41, true}, {-237, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    log_.calls.clear();
    layer_.messages.clear();
    gBuilds = 0;
    Handle sub = Sub();
    const int16_t i = AddElement(port_, sub, c.part, 0, 0, Px(60, 200, 90, 260), kObjSelected);
    const LPoint edge{60 * kPx, 200 * kPx};  // its top-left handle
    // Confirms that the point hits the first handle, so the drag goes by the outline and not by
    // the body, which would regenerate the chart as in the test before. The ElementData is static
    // because its address is returned from the lambda.
    ASSERT_EQ(HitTestObjectPath(port_, [&] {
      static ElementData e{};
      e = ElementData{port_, sub, ObjectProcById(ObjectRecordAt(sub, i)->proc), ObjectRecordAt(sub, i), i, 0, {}};
      SetElementPoint(&e, edge);
      return &e;
    }()), kHitFirstPoint);
    const POINT a = Pixel(edge);
    Script({{a}, {POINT{a.x, a.y - 10}}});
    EXPECT_TRUE(DragChartElement(port_, list_, sub, i, edge, 2));
    EXPECT_EQ(UndoActions(), std::vector<int16_t>{11});
    EXPECT_EQ(log_.Count("StorePartPosition"), 1);
    // Both parts are moved and stored alike; the difference is that -41 has its present offset
    // asked for first and -237 does not.
    EXPECT_EQ(log_.Count("GetPartOffset"), c.asksOffset ? 1 : 0);
    EXPECT_EQ(log_.Calls("ShiftPartObjects"), std::vector<std::string>{"ShiftPartObjects(0,0," + std::to_string(-c.part) + ")"});
    EXPECT_EQ(gBuilds, 0) << "no rebuild";
    // With no rebuild the element stays in the list, so it is deselected and its key cleared to
    // keep it out of the next case.
    ObjectRecordAt(sub, i)->flags &= ~kObjSelected;
    ObjectRecordAt(sub, i)->elementId = 0;
  }
}

TEST_F(ChartElements, A3DGroupDragMovesThePartInTheSettingsAndRegenerates) {
  ChartElementServices services = *GetChartElementServices();
  // With this answer a title drag goes to Drag3DAxisText and not to StorePartOffset, and the chart
  // is rebuilt once.
  services.chartFlags = []() -> uint32_t { return 0x4; };
  SetChartElementServices(&services);
  Click(-42, 0, 0);
  const POINT a = Pixel(CentreOf(-42, 0, 0));
  gBuilds = 0;
  Click(-42, 0, 0, 0, {{a}, {POINT{a.x + 4, a.y}}});
  EXPECT_EQ(log_.Count("StorePartOffset"), 0);
  EXPECT_EQ(log_.Calls("Drag3DAxisText"), std::vector<std::string>{"Drag3DAxisText(-42," + std::to_string(4 * kPx) + ",0,0)"});
  EXPECT_EQ(gBuilds, 1);
  SetChartElementServices(GetInstalledServices());
}

// ---- formats ----

class FormatServices {
 public:
  // Replaces two services for as long as the object lives. The rest of the table is copied from
  // whatever is installed at that moment, so it keeps working and the destructor can put the
  // earlier table back.
  FormatServices() {
    services_ = *GetChartElementServices();
    services_.storeChartPartFormat = [](const ObjectRecord* key, const AttributeChangeBlock* b, int16_t, int16_t,
                                        int16_t rebuild) -> int16_t {
      // Records the key and mask as they are during the call and stores nothing in the chart's
      // settings.
      gStored.push_back({key->elementId, key->chartId, key->chartPart, b->mask, rebuild});
      return 0;
    };
    services_.regenerateChartNow = [](GrafPtr port, int16_t chartId, bool shift) {
      ++gRegenerations;
      // Counted and then passed on to the earlier services, so the chart really is rebuilt and the
      // selection afterwards can be checked.
      return gInstalled->regenerateChartNow(port, chartId, shift);
    };
    gInstalled = GetChartElementServices();
    gStored.clear();
    gRegenerations = 0;
    SetChartElementServices(&services_);
  }
  ~FormatServices() { SetChartElementServices(gInstalled); }

  struct Stored {
    int16_t part, sub, subsub;
    uint32_t mask;
    int16_t rebuild;
  };
  // Static because the service lambdas capture nothing and cannot reach an instance. The
  // constructor empties them, so just one FormatServices should exist at a time.
  static inline std::vector<Stored> gStored;
  static inline int gRegenerations = 0;
  static inline const ChartElementServices* gInstalled = nullptr;

 private:
  ChartElementServices services_{};
};

TEST_F(ChartElements, FormatChangesGoToTheSelectedElementsInPlaceOrByARebuild) {
  Click(-11, 2, 1);
  FormatServices services;
  struct Case {
    uint32_t mask;
    // Whether a change with this mask needs the chart rebuilt: a fill colour is applied in place,
    // a line width is not.
    bool regenerates;
  } cases[] = {{kAttrFillColor, false}, {kAttrLineWidth, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    gMessages.clear();
    FormatServices::gStored.clear();
    FormatServices::gRegenerations = 0;
    // Kept as keys, since a rebuild makes new element records and their indexes prove nothing.
    const std::vector<std::string> before = Selected();
    AttributeChangeBlock b{};
    b.record = At(chart_);
    b.mask = c.mask;
    EXPECT_EQ(ApplyFormatToChartElements(port_, &b, 0), 1);
    EXPECT_EQ(b.mask, c.mask) << "the block's flags are put back";
    EXPECT_EQ(Received(kObjMsgSetAttributes), Series(2));
    // One store for each of the six elements of the series, each carrying the same rebuild flag.
    ASSERT_EQ(FormatServices::gStored.size(), 6u);
    EXPECT_EQ(FormatServices::gStored[0].rebuild, c.regenerates ? 1 : 0);
    EXPECT_EQ(FormatServices::gRegenerations, c.regenerates ? 1 : 0);
    EXPECT_EQ(Selected(), before) << "the same parts stay selected";
  }
}

TEST_F(ChartElements, FillAndPatternBitsAreMirroredForElementsWithTheirOwnTextStyle) {
  Click(-11, 2, 1);
  // One label gets the flag and the other five elements of the series do not, so a single change
  // shows both treatments side by side.
  ObjectRecordAt(Sub(), Find(-38, 2, 1))->flags |= kElemOwnTextStyle;
  FormatServices services;
  AttributeChangeBlock b{};
  b.record = At(chart_);
  b.mask = kAttrFillPattern | kAttrFillColor;
  b.block[0] = 7;  // fill pattern
  b.block[2] = 9;  // fill colour
  ApplyFormatToChartElements(port_, &b, 0);
  // Together the two messages reach each of the six elements once: five get the graphic change and
  // the flagged label gets the text change in its place.
  EXPECT_EQ(Received(kObjMsgSetAttributes).size() + Received(kObjMsgSetTextStyle).size(), 6u);
  for (const ElementMessage& m : gMessages) {
    if (m.message != kObjMsgSetAttributes && m.message != kObjMsgSetTextStyle) continue;
    SCOPED_TRACE(KeyText(m.part, m.sub, m.subsub));
    const bool own = m.part == -38 && m.sub == 2 && m.subsub == 1;
    EXPECT_EQ(m.message, own ? kObjMsgSetTextStyle : kObjMsgSetAttributes);
    EXPECT_EQ(m.mask & 0x3000000u, own ? 0x3000000u : 0u);
    EXPECT_EQ(m.mask & kFormatTextChange, own ? kFormatTextChange : 0u);
    // The pattern 7 from byte 0 must also appear at byte 11, and the colour 9 from byte 2 at byte
    // 10, for the flagged label alone.
    EXPECT_EQ(m.block[11], own ? 7 : 0) << "the pattern in the text style's byte 11";
    EXPECT_EQ(m.block[10], own ? 9 : 0) << "the colour in its byte 10";
  }
}

// The elements that carry a text style (a chart's labels, titles and symbols) hold a TextStyle
// where the others hold their graphic attributes: a graphic change that is not mirrored into the
// text bits must pass them by, or its fill colour becomes their size and its back colour their
// alignment. The whole chart's background colour, and a line colour on a selected part.
TEST_F(ChartElements, AGraphicChangePassesTheElementsWithTheirOwnTextStyleBy) {
  struct Case {
    const char* what;
    int16_t clickSeries;  // 0: the whole chart
    uint32_t mask;
    size_t colourByte;
  } cases[] = {
      {"a background colour for the whole chart", 0, 0x204014, offsetof(ObjectAttributes, fillColor)},
      {"a line colour for a selected series", 2, kAttrLineColor, offsetof(ObjectAttributes, lineColor)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case must not leave a selection behind: the second selects its series by a first
    // click.
    ASSERT_TRUE(Selected().empty());
    if (c.clickSeries) Click(-11, c.clickSeries, 1);
    FormatServices services;
    TextStyle style{};
    style.font = 3;
    style.size = 12;
    style.align = 2;
    style.color = 1;
    // The title has no point number, so its key ends in 0; the label's ends in 1.
    for (const auto& [part, sub] : {std::pair<int16_t, int16_t>{-38, 2}, {-42, 0}}) {
      ObjectRecord* r = ObjectRecordAt(Sub(), Find(part, sub, part == -42 ? 0 : 1));
      r->flags |= kElemOwnTextStyle;
      // Puts a real TextStyle over the attribute bytes, so a graphic change written there by
      // mistake would show as a changed size, alignment or colour.
      std::memcpy(r->attributes, &style, sizeof style);
    }
    gMessages.clear();
    AttributeChangeBlock b{};
    b.record = At(chart_);
    b.mask = c.mask;
    b.block[c.colourByte] = 9;
    // These further bytes differ from the style's contents, so applying them to a text element
    // could not go unnoticed.
    b.block[offsetof(ObjectAttributes, fillBackColor)] = 3;
    b.block[offsetof(ObjectAttributes, fillMode)] = 3;
    EXPECT_EQ(ApplyFormatToChartElements(port_, &b, 0), 1);
    for (const auto& [part, sub] : {std::pair<int16_t, int16_t>{-38, 2}, {-42, 0}}) {
      SCOPED_TRACE(KeyText(part, sub, 0));
      const ObjectRecord* r = ObjectRecordAt(Sub(), Find(part, sub, part == -42 ? 0 : 1));
      const auto* kept = reinterpret_cast<const TextStyle*>(r->attributes);
      EXPECT_EQ(kept->size, 12);
      EXPECT_EQ(kept->align, 2);
      EXPECT_EQ(std::memcmp(r->attributes, &style, sizeof style), 0) << "the whole style stays";
      for (const ElementMessage& m : gMessages)
        EXPECT_FALSE(m.part == part && m.sub == sub && m.subsub == r->chartPart) << m.message;
      for (const FormatServices::Stored& s : FormatServices::gStored)
        EXPECT_FALSE(s.part == part && s.sub == sub && s.subsub == r->chartPart) << "nothing of it goes into the settings";
    }
    // The graphic elements take the colour: every bar of the chart, or the selected series'.
    for (int16_t s = 1; s <= 2; ++s) {
      const ObjectRecord* bar = ObjectRecordAt(Sub(), Find(-11, s, 1));
      // Compares two truths: a bar has the colour exactly when the whole chart was addressed or
      // the bar's series was the one clicked.
      EXPECT_EQ(bar->attributes[c.colourByte] == 9, !c.clickSeries || s == c.clickSeries) << s;
    }
    EXPECT_FALSE(FormatServices::gStored.empty());
    // The flag is taken off again so that the next case starts with plain elements.
    for (const auto& [part, sub] : {std::pair<int16_t, int16_t>{-38, 2}, {-42, 0}})
      ObjectRecordAt(Sub(), Find(part, sub, part == -42 ? 0 : 1))->flags &= ~kElemOwnTextStyle;
  }
}

TEST_F(ChartElements, PartFormatsAreStoredUnderTheirSubstituteKeys) {
  FormatServices services;
  ChartElementServices mapped = *GetChartElementServices();
  // Built on the table FormatServices installed, so stores are still recorded. Part 88 becomes 99
  // for chart type 2, which is why element -88 is expected under -99.
  mapped.mapPartIdForChartType = [](int16_t type, int16_t part) -> int16_t { return type == 2 && part == 88 ? 99 : part; };
  SetChartElementServices(&mapped);
  struct Case {
    int16_t part;
    uint32_t mask;
    int16_t storedPart;  // 0: not stored
    uint32_t storedMask;
  } cases[] = {
      {-11, kAttrFillColor, -11, kAttrFillColor},
      {-88, kAttrFillColor, -99, kAttrFillColor},
      {-250, kAttrFillColor, -226, kAttrFillColor},
      {-146, kAttrFillColor, 0, 0},
      {-251, kAttrFillColor, 0, 0},
      {-11, kFormatTextChange | 0x8 | 0x1, -11, kFormatTextChange | 0x200 | 0x1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    FormatServices::gStored.clear();
    ObjectRecord element{};
    element.elementId = c.part;
    element.chartId = 2;
    element.chartPart = 1;
    AttributeChangeBlock b{};
    b.mask = c.mask;
    StorePartFormat(port_, &element, &b, 1, 2, 0);
    // The substitute key is in the element only while the store runs; leaving it there would make
    // later searches by key miss the element.
    EXPECT_EQ(element.elementId, c.part) << "the key is the element's again";
    if (!c.storedPart) {
      EXPECT_TRUE(FormatServices::gStored.empty());
      continue;
    }
    ASSERT_EQ(FormatServices::gStored.size(), 1u);
    EXPECT_EQ(FormatServices::gStored[0].part, c.storedPart);
    EXPECT_EQ(FormatServices::gStored[0].sub, 2);
    EXPECT_EQ(FormatServices::gStored[0].mask, c.storedMask);
  }
}

TEST_F(ChartElements, FrameFormatsGoToTheFramePartsOnly) {
  Handle sub = Sub();
  AddElement(port_, sub, -41, 0, 0, Px(10, 10, 20, 20));
  AddElement(port_, sub, -9, 1, 0, Px(10, 10, 20, 20));
  const int16_t polyline = AddElement(port_, sub, -9, 2, 0, Px(10, 10, 20, 20));
  // Shares part -9 with the element before it but is a polyline, so its kind and not its key is
  // what leaves it out.
  ObjectRecordAt(sub, polyline)->kind = kKindChartPolyline;
  AddElement(port_, sub, -250, 0, 0, Px(10, 10, 20, 20), kElemOwnTextStyle);
  FormatServices services;
  AttributeChangeBlock b{};
  b.record = At(chart_);
  b.mask = kAttrLineColor;
  ApplyFormatToFrameParts(port_, &b);
  EXPECT_EQ(Received(kObjMsgSetAttributes), (std::vector<std::string>{KeyText(-41, 0, 0), KeyText(-9, 1, 0)}));
  EXPECT_EQ(FormatServices::gStored.size(), 2u);
  // Frame changes are stored without asking for a rebuild.
  for (const auto& stored : FormatServices::gStored) EXPECT_EQ(stored.rebuild, 0);
  // A 3D chart's part 9 is left alone.
  gMessages.clear();
  // The kind is changed just for this call, so the same elements show that part -9 is a frame part
  // in a flat chart but not in a 3D one.
  At(chart_)->kind = kKindChart3D;
  b.record = At(chart_);
  ApplyFormatToFrameParts(port_, &b);
  At(chart_)->kind = kKindChart;
  EXPECT_EQ(Received(kObjMsgSetAttributes), std::vector<std::string>{KeyText(-41, 0, 0)});
}

// ---- the picked elements ----

TEST_F(ChartElements, PickingTheSameElementTwiceKeepsOneEntry) {
  Handle sub = Sub();
  const int16_t bar = Find(-11, 1, 3);
  // The result is the entry's index: the bar gets 0 both times because the second call finds its
  // entry, and the label gets 1.
  EXPECT_EQ(AddPickedElement(sub, bar, 1), 0);
  EXPECT_EQ(AddPickedElement(sub, bar, 0), 0);
  EXPECT_EQ(AddPickedElement(sub, Find(-38, 1, 3), 0), 1);
  EXPECT_EQ(PickedElementCount(), 2);
  const std::vector<uint8_t> bytes = PickedBytes();
  // Two entries: 4 + 2 × 8 = 20 bytes. A second entry for the bar would have made it 28.
  ASSERT_EQ(bytes.size(), 20u);
  // The entry's first six bytes are the record's bytes from elementId on, so this comparison
  // relies on the three key fields lying next to each other in ObjectRecord. The two bytes that
  // fill the entry up to eight are zero.
  const auto* key = reinterpret_cast<const uint8_t*>(ObjectRecordAt(sub, bar)) + offsetof(ObjectRecord, elementId);
  EXPECT_EQ(std::memcmp(bytes.data() + 4, key, 6), 0);
  EXPECT_EQ(bytes[10], 0);
  EXPECT_EQ(bytes[11], 0);
  Handle list = ResetPickedElements();
  // A reset list keeps room for one entry, 4 + 8 bytes, so its size does not tell how many
  // elements are picked; the count does.
  EXPECT_EQ(pwml_GetHandleSize(list), 12);
  EXPECT_EQ(PickedElementCount(), 0);
}

}  // namespace
}  // namespace pwtest

// The chart attribute requests over a fake chart store: where each group lands, what is written
// back, the success rules and the special groups.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/keyed_store.h"
#include "model/chart_attribute_request.h"
#include "model/chart_creation_request.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "model/chart_request_services.h"
#include "model/doc_record.h"
#include "draw/page_coords.h"
#include "platform/input/input.h"
#include "platform/win32/keys.h"
#include "tests/model/canvas_fixture.h"

namespace {

using namespace chartreq;
using Key = std::tuple<int16_t, int16_t, int16_t>;

// One chart's records. An absent record reads as its default (bytes 0xDD) and answers -1.
struct FakeChart {
  // A record kept whole uses sub and subsub 0, so FakeGet with {1, 0, 0} and FakeGetHandle(1) see
  // the same bytes. A test can seed or check a record here whichever way the canvas reaches it.
  std::map<Key, std::vector<uint8_t>> records;
  // Looked up before the records, so a forced answer wins even when the record exists. The
  // caller's buffer is then left as it was, unlike an absent record, which fills it with 0xDD. The
  // handle readers don't look here.
  std::map<Key, PWStatus> readStatus;  // forced answers of reads
  std::map<Key, PWStatus> writeStatus; // forced answers of writes, nothing stored
  // FakeGet and FakeSet append their line before they do anything else, so refused and throwing
  // calls are logged too. Transfers through handles leave no line, and a test of those must look
  // at the records instead.
  std::vector<std::string> log;        // "G id sub subsub" and "S id sub subsub size"
  PWStatus currentStatus = 0;
  int16_t currentChart = 0;
  bool throwOnRead = false;
  std::vector<int16_t> xyAsked;
  int16_t xyAnswer = 2;
  std::vector<std::string> scriptCalls;
  int regenerations = 0;
  LRect frame{10, 20, 30, 40};
  std::vector<LRect> framesSet;
  int16_t infoType = 0;  // 0: no chart info
  int64_t typeFlags = 0;
  // A refresh word of 1 for chart 6 is kept as 6 x 10 + 1 = 61, so one number checks both
  // arguments.
  std::vector<int> regenerated;  // chart id x 10 + the refresh word
  std::vector<uint8_t> generatedSpec;
  int32_t generatedFlags = 0;
  bool pending = false;
  std::vector<LRect> placed;
  // Owned by the fixture once a test has set it: TearDown disposes it. Null makes FakeStore answer
  // that there is no store.
  Handle store = nullptr;  // the current chart's settings store
  int16_t lastChartId = -1;
  std::vector<std::u16string> titles;
  int32_t firstRange = 0;
  bool canLink = false;
  int16_t seriesCount = 0;
  int16_t overlayType = 7;
  std::vector<std::string> calls;  // the engine operations forwarded, with their arguments
  std::vector<int16_t> scaledAxes;
};

// The services are plain function pointers without a context argument, so the fakes reach the
// running test's chart through this pointer. SetUp points it at the fixture's member and TearDown
// clears it; a fake called outside that span would follow null.
FakeChart* gChart = nullptr;

// The text form shared by both kinds of log line: record 1 without subs reads "1 0 0", and the
// value-axis record reads "-110 -2 1".
std::string K(int16_t id, int16_t sub, int16_t subsub) {
  return std::to_string(id) + " " + std::to_string(sub) + " " + std::to_string(subsub);
}

// The order of the checks matters: log, throw, forced answer, absent, too large, copy. A record
// shorter than the length answers 0 and leaves the rest of the buffer untouched, so a test that
// compares a whole place must store a record of the full size.
PWStatus FakeGet(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  gChart->log.push_back("G " + K(id, sub, subsub));
  if (gChart->throwOnRead) throw std::runtime_error("read");
  const Key k{id, sub, subsub};
  if (auto f = gChart->readStatus.find(k); f != gChart->readStatus.end()) return f->second;
  auto it = gChart->records.find(k);
  if (it == gChart->records.end()) {
    std::memset(buffer, 0xDD, size_t(length));
    return -1;
  }
  // Refused before the copy, which would otherwise run past the caller's buffer. A record of 30
  // bytes asked for with a length of 24 copies nothing and answers 4021.
  if (int32_t(it->second.size()) > length) return 4021;
  std::memcpy(buffer, it->second.data(), it->second.size());
  return 0;
}

// A stored record answers 0 when it replaces one and -1 when it is new, so callers must take both
// as success. The whole record is replaced, not merged, and its size becomes the length given.
PWStatus FakeSet(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  gChart->log.push_back("S " + K(id, sub, subsub) + " " + std::to_string(length));
  const auto* b = static_cast<const uint8_t*>(buffer);
  const Key k{id, sub, subsub};
  if (auto f = gChart->writeStatus.find(k); f != gChart->writeStatus.end()) return f->second;
  // Asked before the assignment below, because operator[] creates the entry and the record would
  // then look as if it had been there before.
  const bool existed = gChart->records.count(k) != 0;
  gChart->records[k] = std::vector<uint8_t>(b, b + length);
  return existed ? 0 : -1;
}

// The id is noted even when the answer is a failure, so currentChart tells which chart was last
// asked for, not which one was accepted.
PWStatus FakeCurrent(Handle, int16_t chartId) {
  gChart->currentChart = chartId;
  return gChart->currentStatus;
}
PWStatus FakeGetFrame(Handle, int16_t, LRect* out) {
  *out = gChart->frame;
  return 0;
}
PWStatus FakeSetFrame(Handle, int16_t, const LRect* frame) {
  gChart->framesSet.push_back(*frame);
  return 0;
}
// The answer does not depend on the question. Tests read xyAsked to see which axis was wanted and
// set xyAnswer to choose the axis the canvas then works on.
int16_t FakeXY(const void*, int16_t which) {
  gChart->xyAsked.push_back(which);
  return gChart->xyAnswer;
}
int16_t FakeOverlay() { return gChart->overlayType; }
int16_t FakeScript(int32_t value, int32_t mask, int16_t step, int16_t type, int16_t overlay) {
  // The joined numbers keep the argument order: "0,64,23,62,7" is value 0, mask 64, step 23, chart
  // type 62 and overlay type 7.
  gChart->scriptCalls.push_back(std::to_string(value) + "," + std::to_string(mask) + "," + std::to_string(step) +
                                "," + std::to_string(type) + "," + std::to_string(overlay));
  return 0;
}
bool FakeRegenerate(GrafPtr, int16_t, bool) {
  // Shares its counter with FakeRegenerateSelected, so the count shows how often the chart was
  // rebuilt but not by which of the two services.
  ++gChart->regenerations;
  return true;
}
bool FakeRegenerateSelected(GrafPtr) {
  ++gChart->regenerations;
  return true;
}
// Makes a new handle for each call and keeps no reference to it, so the bytes are a copy: changing
// them does not change the record until they are put back. An absent record answers null, without
// asking readStatus.
Handle FakeGetHandle(int16_t id) {
  auto it = gChart->records.find({id, 0, 0});
  if (it == gChart->records.end()) return nullptr;
  Handle h = pwml_NewHandle(int32_t(it->second.size()));
  if (h && !it->second.empty()) std::memcpy(*h, it->second.data(), it->second.size());
  return h;
}
// Copies the bytes out and leaves the handle alone, neither keeping nor disposing it. The record
// takes the handle's size, so a shorter handle shortens the record.
PWStatus FakePutHandle(Handle data, int16_t id) {
  const int32_t size = pwml_GetHandleSize(data);
  gChart->records[{id, 0, 0}] = std::vector<uint8_t>(*data, *data + size);
  return 0;
}
// Reads under {id, sub, 0}, the key FakeGet uses when its last index is 0. That is how a test can
// check a chart's note under {-322, 5, 0} in the records.
Handle FakeGetSubHandle(int16_t id, int16_t sub) {
  auto it = gChart->records.find({id, sub, 0});
  if (it == gChart->records.end()) return nullptr;
  Handle h = pwml_NewHandle(int32_t(it->second.size()));
  if (h && !it->second.empty()) std::memcpy(*h, it->second.data(), it->second.size());
  return h;
}
PWStatus FakePutSubHandle(Handle data, int16_t id, int16_t sub) {
  gChart->records[{id, sub, 0}] = std::vector<uint8_t>(*data, *data + pwml_GetHandleSize(data));
  return 0;
}
// Type 99 stands for a type whose defaults cannot be had. For the others the answer is -1, the
// same non-zero success that FakeGet gives for defaults, so a caller that took only 0 as success
// would fail these tests.
PWStatus FakeTypeHeader(int16_t chartType, void* header) {
  std::memset(header, 0, 80);
  if (chartType == 99) return 4021;
  // Keeps the low 32 bits of the flags, little-endian at byte 4, where the tests also put the
  // flags of records 1 and 117.
  pwbytes::PutU32LE(static_cast<uint8_t*>(header) + 4, uint32_t(gChart->typeFlags));
  return -1;
}
bool FakeRegenerateChart(GrafPtr, int16_t chartId, int16_t refresh) {
  gChart->regenerated.push_back(chartId * 10 + refresh);
  return true;
}
void FakeDefaultLegend(void* legend) {
  // The three numbers are stored times 256 and come back divided: a legend without a record is
  // expected to report 10, 20 and 5.
  auto* b = static_cast<uint8_t*>(legend);
  pwbytes::PutU32LE(b + 56, 10 * 256);
  pwbytes::PutU32LE(b + 60, 20 * 256);
  pwbytes::PutU32LE(b + 36, 5 * 256);
}
PWStatus FakeInitSpec(int16_t chartType, void* spec) {
  auto* b = static_cast<uint8_t*>(spec);
  // Clears the whole spec first, so any byte a test finds set in it was put there by the lines
  // below or by the canvas. Byte 5 carries the chart type.
  std::memset(b, 0, kChartSpecSize);
  b[0] = 60;
  b[5] = uint8_t(chartType);
  return 0;
}
PWStatus FakeGenerate(Handle, const void* spec, int32_t flags, int16_t* chartId) {
  const auto* b = static_cast<const uint8_t*>(spec);
  // Keeps a copy of the bytes, since the spec belongs to the caller and the test looks at it after
  // the call has returned. An empty generatedSpec therefore means that no chart was generated.
  gChart->generatedSpec.assign(b, b + kChartSpecSize);
  gChart->generatedFlags = flags;
  *chartId = 12;
  return 0;
}
// Offers two specs that differ in id and type: 700 with type 30 and 701 with type 31. The type
// byte of the generated spec then tells which one was picked.
class FakeSpecSource : public ChartSpecSource {
 public:
  Handle GetSpecList() override {
    Handle h = pwml_NewHandleClear(kSpecListFirst + 2 * kChartSpecSize);
    pwbytes::PutU16LE(*h + kSpecListCount, 2);
    for (int i = 0; i < 2; ++i) {
      // The specs follow each other without gaps after the list's head, so the second starts at
      // kSpecListFirst + kChartSpecSize. The handle above is sized for exactly two.
      uint8_t* spec = reinterpret_cast<uint8_t*>(*h) + kSpecListFirst + kChartSpecSize * i;
      spec[5] = uint8_t(30 + i);
      pwbytes::PutU32LE(spec + kChartSpecId, uint32_t(700 + i));
    }
    // The source stays the owner of each list it hands out and disposes them in its destructor. A
    // caller that disposed one itself would have it freed twice.
    lists.push_back(h);
    return h;
  }
  ~FakeSpecSource() override {
    for (Handle h : lists) pwml_DisposeHandle(h);
  }
  std::vector<Handle> lists;
};
int32_t CursorWindow(int16_t message, GrafPtr, void* data) {
  // Answers the mouse question and refuses the rest with 0. The position goes into words 2 and 3
  // of the block, vertical before horizontal, and comes from the installed input source, so a
  // scripted source also moves the mouse this window reports.
  if (message != kObjMsgMousePosition) return 0;
  auto* block = static_cast<int16_t*>(data);
  const POINT p = pwinput::GetCursorPos();
  block[2] = int16_t(p.y);
  block[3] = int16_t(p.x);
  return 1;
}
bool FakePending(LRect* frame, uint8_t* kind) {
  // Leaves both outputs alone when nothing is pending. Otherwise the default frame is 100 high and
  // 200 wide at the origin, as LRect lists top, left, bottom, right; the click case adds these
  // sizes to its point.
  if (!gChart->pending) return false;
  *frame = LRect{0, 0, 100, 200};
  *kind = 1;
  return true;
}
void FakePlace(const LRect* frame) { gChart->placed.push_back(*frame); }
void FakeEndPending() { gChart->pending = false; }
int32_t FakeInfo(int16_t chartId, void* info) {
  // An infoType of 0 answers 0 without touching the block, which stands for a chart that has no
  // info. Otherwise the block is cleared first and the answer is the chart's own id, so it is
  // non-zero for the ids the tests use.
  if (gChart->infoType == 0) return 0;
  auto* b = static_cast<uint8_t*>(info);
  std::memset(b, 0, kChartInfoSize);
  pwbytes::PutU16LE(b + kChartInfoType, uint16_t(gChart->infoType));
  const char16_t title[] = u"Sales";
  // Six units: the five letters and the terminating zero.
  for (int i = 0; i < 6; ++i) pwbytes::PutU16LE(b + kChartInfoTitle + 2 * i, title[i]);
  return chartId;
}

Handle FakeStore() { return gChart->store; }
int16_t FakeLastChart() { return gChart->lastChartId; }
bool FakeSetTitle(int16_t chartId, const char16_t* text) {
  gChart->calls.push_back("title " + std::to_string(chartId));
  gChart->titles.push_back(text);
  return true;
}
PWStatus FakeFirstRange(Handle, int32_t, int32_t* first) {
  *first = gChart->firstRange;
  return 0;
}
bool FakeCanLink(GrafPtr) { return gChart->canLink; }
PWStatus FakeSwap() {
  gChart->calls.push_back("swap");
  return 0;
}
PWStatus FakeMove(Handle script, int16_t type, int16_t part, int16_t step, bool forward) {
  // The script is logged as present or not, since its address would differ from run to run. "move
  // 0 3 0 2 1" is no script, type 3, part 0, step 2, forward.
  gChart->calls.push_back("move " + std::to_string(script != nullptr) + " " + std::to_string(type) + " " +
                          std::to_string(part) + " " + std::to_string(step) + " " + std::to_string(forward));
  return 0;
}
int16_t FakePosition(Handle, int16_t type, int16_t part, int16_t step) {
  gChart->calls.push_back("position " + std::to_string(type) + " " + std::to_string(part) + " " + std::to_string(step));
  return 1;
}
PWStatus FakeEnable(int32_t value, int32_t mask, int16_t type, int16_t part, Handle, int16_t step) {
  // The script handle has no place in the line, so a call with a script and one without look alike
  // here.
  gChart->calls.push_back("enable " + std::to_string(value) + " " + std::to_string(mask) + " " + std::to_string(type) +
                          " " + std::to_string(part) + " " + std::to_string(step));
  return 0;
}
int16_t FakeSeriesCount() { return gChart->seriesCount; }
void FakeApply(int16_t a, void*, int16_t code) {
  gChart->calls.push_back("apply " + std::to_string(a) + " " + std::to_string(code));
}
PWStatus FakeChangeType(GrafPtr, void* spec) {
  gChart->calls.push_back("change " + std::to_string(static_cast<uint8_t*>(spec)[5]));
  return 0;
}
bool FakeChartAndAxis(void* block, int16_t) {
  // Gives a cleared block with record 1 at its start and always answers true, so a missing header
  // shows as zeros and not as a failure. The copy takes 80 bytes whatever the record's size, so a
  // test must store a full header.
  std::memset(block, 0, kChartAndAxisSize);
  auto it = gChart->records.find({1, 0, 0});
  if (it != gChart->records.end()) std::memcpy(block, it->second.data(), 80);
  return true;
}
PWStatus FakeScale(void*, int16_t axis) {
  gChart->scaledAxes.push_back(axis);
  return 0;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  // Each byte is the seed plus seven times its place, modulo 256: seed 1 gives 1, 8, 15.
  // Neighbouring bytes differ, so shifted data is noticed, and two different seeds differ at every
  // byte, so swapped records are noticed too.
  for (size_t i = 0; i < size; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

// Records what the chart options are told.
class EditModeCanvas : public pwtest::WindowlessCanvas {
 public:
  // Keeps the arguments as one row in their order instead of passing them on, so a test can
  // compare a call with a list such as {2, 3, 4, 0} and count the calls by the rows.
  void OpenChartOptions(int16_t kind, int32_t a, int32_t b, int16_t index) override {
    editModes.push_back({kind, a, b, index});
  }
  std::vector<std::vector<int32_t>> editModes;
};

// Joins one fake chart, the service table, a canvas attached to a port and document, and the raw
// request block. Tests fill the block through Put16, Put32 and Masks, run Read or Write, and
// compare the block with the records.
class ChartAttributesTest : public pwtest::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    // Set before the services are registered, because each of the fakes that keeps state goes
    // through it.
    gChart = &chart_;
    services_.setCurrentChartOfCanvas = FakeCurrent;
    services_.getChartRecord = FakeGet;
    services_.setChartRecord = FakeSet;
    services_.getChartFrame = FakeGetFrame;
    services_.setChartFrame = FakeSetFrame;
    services_.getXYAxis = FakeXY;
    services_.getOverlayChartType = FakeOverlay;
    services_.setScriptStepEnabledWithOverlay = FakeScript;
    services_.regenerateChartNow = FakeRegenerate;
    services_.regenerateSelectedChart = FakeRegenerateSelected;
    services_.getChartRecordHandle = FakeGetHandle;
    services_.putChartRecordHandle = FakePutHandle;
    services_.getChartSubRecordHandle = FakeGetSubHandle;
    services_.putChartSubRecordHandle = FakePutSubHandle;
    services_.getChartInfo = FakeInfo;
    services_.getTypeDefaultHeader = FakeTypeHeader;
    services_.regenerateChart = FakeRegenerateChart;
    services_.initDefaultLegend = FakeDefaultLegend;
    services_.initChartSpec = FakeInitSpec;
    services_.generateChart = FakeGenerate;
    services_.getPendingChart = FakePending;
    services_.placePendingChart = FakePlace;
    services_.endPendingChart = FakeEndPending;
    services_.getCurrentSettingsStore = FakeStore;
    services_.getLastChartId = FakeLastChart;
    services_.setChartInfoTitle = FakeSetTitle;
    services_.getFirstRange = FakeFirstRange;
    services_.canLinkDataTable = FakeCanLink;
    services_.swapAxisRecords = FakeSwap;
    services_.moveScriptStep = FakeMove;
    services_.getScriptStepPosition = FakePosition;
    services_.setScriptStepEnabled = FakeEnable;
    services_.getEngineSeriesCount = FakeSeriesCount;
    services_.applyChartRequest = FakeApply;
    services_.changeChartType = FakeChangeType;
    services_.getChartAndAxisRecords = FakeChartAndAxis;
    services_.autoScaleAxis = FakeScale;
    // The table is used where it stands, not as a snapshot: tests replace or clear a function in
    // services_ later, without registering again, and expect the next request to notice.
    SetChartRequestServices(&services_);
    port_ = Attach(canvas_);
    doc_ = AttachDocument(port_);
    // A zeroed request has both masks empty and asks for nothing, so a test switches on just the
    // groups it wants. Chart 5 is the default id, and the keyed blocks under -5 belong to it.
    request_.assign(kRequestSize, 0);
    Put16(kChartId, 5);
  }
  void TearDown() override {
    // Unregistered first, so that nothing can reach the fakes while their chart and stores are
    // being taken down. The base class goes last, mirroring SetUp.
    SetChartRequestServices(nullptr);
    if (store_) pwml_DisposeHandle(store_);
    if (chart_.store) pwml_DisposeHandle(chart_.store);
    gChart = nullptr;
    CanvasFixture::TearDown();
  }
  void Put16(int32_t at, int16_t v) { pwbytes::PutU16LE(&request_[size_t(at)], uint16_t(v)); }
  void Put32(int32_t at, uint32_t v) { pwbytes::PutU32LE(&request_[size_t(at)], v); }
  int16_t Get16(int32_t at) const { return pwbytes::GetI16LE(&request_[size_t(at)]); }
  uint32_t Get32(int32_t at) const { return pwbytes::GetU32LE(&request_[size_t(at)]); }
  // Sets all three words in one go, so bits left by an earlier call in the same test cannot ask
  // for further groups.
  void Masks(uint32_t low1, uint32_t high1, uint32_t low2) {
    Put32(kMask1Low, low1);
    Put32(kMask1High, high1);
    Put32(kMask2Low, low2);
  }
  std::vector<uint8_t> At(int32_t offset, int32_t size) const {
    return {request_.begin() + offset, request_.begin() + offset + size};
  }
  SelectionRecord* Selection() {
    // The slot holds a handle, hence the second dereference to reach the record itself. The
    // pointer is worked out anew on each call and is not kept by the helpers.
    return reinterpret_cast<SelectionRecord*>(*pwbytes::FromSlot<char*>(Record(port_)->selectionRecord));
  }
  // Makes the chart current by way of the selection, for the calls that take no chart id. The
  // single index of -1 says that no single object is selected; the test of the empty placeholder
  // sets it to an object instead.
  void SelectChart(int16_t chartId) {
    Selection()->chartId = chartId;
    Selection()->chartList = Record(port_)->objectList;
    Selection()->singleIndex = -1;
  }
  int16_t Read() { return canvas_.GetChartAttributes(request_.data()); }
  // Regeneration is off unless asked for, so a test of what is stored does not also count
  // rebuilds.
  int16_t Write(bool regenerate = false) { return canvas_.SetChartAttributes(request_.data(), regenerate); }
  // Picks the write lines in the order they were made, so comparing the list checks the sequence
  // as well as the keys and sizes. Handle writes are not in the log and do not show up here.
  std::vector<std::string> Writes() const {
    std::vector<std::string> w;
    for (const auto& l : chart_.log)
      if (l[0] == 'S') w.push_back(l);
    return w;
  }
  // A data-range store with the chart's block holding a data title under the key.
  void GiveDataTitle(int16_t key, const std::vector<uint8_t>& title) {
    store_ = NewKeyedStore(kKeyedStoreSparse);
    ASSERT_NE(store_, nullptr);
    // The block's key is minus the chart id: -5 is chart 5, and a request for chart 6 finds no
    // block in the same store.
    const int32_t block = KeyedStoreNewBlock(store_, 0, kKeyedStoreSparse, -5);
    ASSERT_GT(block, 0);
    ASSERT_EQ(KeyedStorePut(store_, block, key, title.data(), int32_t(title.size())), kStatusOK);
    // The document only gets a slot to the store. The fixture keeps the handle in store_ and
    // disposes it in TearDown.
    DocRecordOf(doc_)->settingsStore = pwbytes::ToSlot(store_);
  }

  FakeChart chart_;
  ChartRequestServices services_;
  EditModeCanvas canvas_;
  GrafPtr port_ = nullptr;
  Handle doc_ = nullptr;
  Handle store_ = nullptr;
  std::vector<uint8_t> request_;
};

TEST(ChartAttributeRequest, SomeOffsetsAreTheDialogsContract) {
  struct Row {
    Mask mask;
    uint32_t bit;
    int16_t record;
    int32_t offset;
    int32_t size;
  };
  const Row rows[] = {
      {Mask::k1Low, 0x4000, 1, 32, 80},     {Mask::k1Low, 0x1, -2, 128, 216},
      {Mask::k1Low, 0x80000, 232, 1184, 32}, {Mask::k1High, 0x400, -221, 1336, 60},
      {Mask::k1Low, 0x80000000, 138, 1840, 28}, {Mask::k1High, 0x4, -205, 4776, 24},
      {Mask::k2Low, 0x1, 55, 1904, 200},    {Mask::k2Low, 0x400, -268, 2440, 40},
      {Mask::k2Low, 0x20000, -271, 3320, 52}, {Mask::k2Low, 0x800000, 127, 3680, 72},
  };
  for (const Row& row : rows) {
    // Without this flag a group missing from the table would leave the inner loop without a single
    // check and the row would pass. The loop does not stop at a match, so each group with the same
    // mask and bit is held to the row.
    bool found = false;
    for (const Group& g : kGroups) {
      if (g.mask != row.mask || g.bit != row.bit) continue;
      found = true;
      EXPECT_EQ(g.record, row.record) << row.bit;
      EXPECT_EQ(g.offset, row.offset) << row.bit;
      EXPECT_EQ(g.size, row.size) << row.bit;
    }
    EXPECT_TRUE(found) << row.bit;
  }
}

// Every plain group: its record lands at its offset, and an edit there is written back exactly.
TEST_F(ChartAttributesTest, PlainGroupsLandAtTheirOffsetsAndWriteBackExactly) {
  // Three different values, so a group that took its sub from the wrong word would look up a
  // record that is not there and read 0xDD bytes instead of the pattern.
  Put16(kIndex, 3);
  Put16(kSubIndex2, 4);
  Put16(kSubIndex3, 6);
  uint8_t seed = 1;
  for (const Group& g : kGroups) {
    // The other kinds change, derive or withhold data on the way, so an exact round trip does not
    // hold for them; they have tests of their own below.
    if (g.kind != Kind::kPlain && g.kind != Kind::kColours) continue;
    SCOPED_TRACE("record " + std::to_string(g.record));
    chart_.records.clear();
    // A quad falls through to 0 here because its four subs come from the group's own list, used
    // wherever the loop below walks n records.
    const int16_t sub = g.sub == Sub::kIndex ? 3 : g.sub == Sub::kSubIndex2 ? 4 : g.sub == Sub::kSubIndex3 ? 6 : 0;
    const int n = g.sub == Sub::kQuad ? 4 : 1;
    for (int i = 0; i < n; ++i)
      chart_.records[{g.record, g.sub == Sub::kQuad ? g.subs[i] : sub, 0}] = Pattern(size_t(g.size), uint8_t(seed + i));
    // Switches on one bit in one mask, so whatever lands in the block or is written comes from
    // this group alone.
    Masks(g.mask == Mask::k1Low ? g.bit : 0, g.mask == Mask::k1High ? g.bit : 0, g.mask == Mask::k2Low ? g.bit : 0);
    ASSERT_EQ(Read(), 1);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(At(g.offset + g.size * i, g.size), Pattern(size_t(g.size), uint8_t(seed + i)));
    // Flipping every bit of the first byte is certain to change it, so each of the n records must
    // be stored with new content to match. The compare below covers the full size and so also
    // catches bytes lost behind the first.
    for (int i = 0; i < n; ++i) request_[size_t(g.offset + g.size * i)] ^= 0xFF;
    chart_.log.clear();
    ASSERT_EQ(Write(), 1);
    EXPECT_EQ(Writes().size(), size_t(n));
    for (int i = 0; i < n; ++i) {
      const auto& stored = chart_.records[{g.record, g.sub == Sub::kQuad ? g.subs[i] : sub, 0}];
      EXPECT_EQ(stored, At(g.offset + g.size * i, g.size));
    }
    // The next group gets other bytes, so data left in the block by this one cannot pass for its
    // record.
    ++seed;
  }
}

TEST_F(ChartAttributesTest, BothMasksZeroTouchNothing) {
  // The answers differ because reading needs a last group that succeeded, while writing only needs
  // that none failed. The chart is made current in both cases, even with nothing to do.
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Write(), 1);
  EXPECT_TRUE(chart_.log.empty());
  EXPECT_EQ(chart_.currentChart, 5);
}

TEST_F(ChartAttributesTest, AChartThatCannotBeMadeCurrentAnswersZero) {
  chart_.currentStatus = 4001;
  // Groups are asked for in two masks, so the empty log shows that the refusal comes before any
  // record is read or written.
  Masks(0x4000, 0, 0x1);
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(Write(), 0);
  EXPECT_TRUE(chart_.log.empty());
}

TEST_F(ChartAttributesTest, OnlyTheLastGroupDecidesAndAbsentRecordsCount) {
  chart_.records[{108, 0, 0}] = Pattern(8, 3);
  // 1 is absent (-1, its defaults), 108 is found, 74 is too large for its place.
  chart_.records[{74, 0, 0}] = Pattern(30, 3);
  // Record 1 is absent and 108, the last of the two, is found, so the read succeeds. Adding 74
  // makes a failure the last result and the answer 0; adding the group of 0x10000000 after it,
  // whose record is absent, turns the answer back to 1.
  Masks(0x4000 | 0x4, 0, 0);
  EXPECT_EQ(Read(), 1);
  // The defaults of an absent record do land in its place, here at offset 32.
  EXPECT_EQ(request_[32], 0xDD);
  Masks(0x4000 | 0x4 | 0x8000, 0, 0);
  EXPECT_EQ(Read(), 0);
  Masks(0x8000 | 0x10000000, 0, 0);
  EXPECT_EQ(Read(), 1);
  // An exception from the store must not leave the call: it becomes the answer 0.
  chart_.throwOnRead = true;
  EXPECT_EQ(Read(), 0);
}

// The status behind a write's answer: the make-current's, or the first failing write's, whose
// later groups are still stored.
TEST_F(ChartAttributesTest, TheWritesStatusIsTheFirstFailure) {
  chart_.records[{108, 0, 0}] = Pattern(8, 3);
  chart_.records[{74, 0, 0}] = Pattern(24, 3);
  Masks(0x4000 | 0x4 | 0x8000, 0, 0);
  ASSERT_EQ(Read(), 1);
  EXPECT_EQ(Write(), 1);
  EXPECT_EQ(CPWCanvas::GetChartAttributesStatus(), 0);
  // Two different failures, so the status shows which one is kept: 2005 from record 108, not the
  // later 2006 from 74. Three write lines show that the groups after the first failure are still
  // tried.
  chart_.writeStatus[{108, 0, 0}] = 2005;
  chart_.writeStatus[{74, 0, 0}] = 2006;
  chart_.log.clear();
  EXPECT_EQ(Write(), 0);
  EXPECT_EQ(CPWCanvas::GetChartAttributesStatus(), 2005);
  EXPECT_EQ(Writes().size(), 3u);
  // The write failures are still in force, but the refused chart is met first, so its status is
  // the one reported.
  chart_.currentStatus = 4001;
  EXPECT_EQ(Write(), 0);
  EXPECT_EQ(CPWCanvas::GetChartAttributesStatus(), 4001);
}

TEST_F(ChartAttributesTest, TheOverlayHeaderIsReadAfterTheChartHeader) {
  chart_.records[{1, 0, 0}] = Pattern(80, 1);
  chart_.records[{117, 0, 0}] = Pattern(80, 90);
  // Both groups use the 80 bytes at offset 32, so whichever is read last stays there. The log
  // proves that record 1 was read as well and then overwritten by 117.
  Masks(0x4000, 0x10, 0);
  ASSERT_EQ(Read(), 1);
  EXPECT_EQ(At(32, 80), Pattern(80, 90));
  EXPECT_EQ(chart_.log, (std::vector<std::string>{"G 1 0 0", "G 117 0 0"}));
}

TEST_F(ChartAttributesTest, ReadOnlyGroupsAreNeverWritten) {
  chart_.records[{-102, 6, 0}] = Pattern(40, 5);
  chart_.records[{313, 0, 0}] = Pattern(4, 9);
  Put16(kSubIndex3, 6);
  // Covers the 1000 bytes of the group's place with a value that is neither zero nor the pattern.
  // The record fills the first 40 and the other 960 must come back as zeros, so the place is
  // cleared before the read.
  std::memset(&request_[3776], 0x77, 1000);
  Masks(0, 0x2, 0x800);
  ASSERT_EQ(Read(), 1);
  EXPECT_EQ(At(3776, 40), Pattern(40, 5));
  EXPECT_EQ(At(3816, 960), std::vector<uint8_t>(960, 0));
  EXPECT_EQ(At(24, 4), Pattern(4, 9));
  // The mask bits are still set, so the write does meet both groups. It passes them over and
  // counts that as success.
  EXPECT_EQ(Write(), 1);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ChartAttributesTest, TheDataTitleNeedsAnOddIndex) {
  GiveDataTitle(0x6002, Pattern(156, 4));
  Masks(0x800, 0, 0);
  struct Row {
    int16_t index;
    bool read;
    std::vector<uint8_t> title;
  };
  // An even index is refused and leaves the place as it was. An odd one clears it first: index 1
  // finds the title stored above, while index 3 has none and gets zeros with the answer 0.
  const Row rows[] = {{2, false, {}}, {1, true, Pattern(156, 4)}, {3, true, std::vector<uint8_t>(156, 0)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    Put16(kIndex, row.index);
    // A filler that is neither zero nor the title, so a place left untouched can be told from a
    // cleared one.
    std::memset(&request_[kDataTitle], 0x55, kDataTitleSize);
    const int16_t answer = Read();
    if (!row.read) {
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(At(kDataTitle, kDataTitleSize), std::vector<uint8_t>(156, 0x55));
    } else {
      EXPECT_EQ(answer, row.index == 1 ? 1 : 0);
      EXPECT_EQ(At(kDataTitle, kDataTitleSize), row.title);
    }
  }
  // Written back to its key, without a say in the answer.
  Put16(kIndex, 1);
  request_[kDataTitle] = 0x42;
  chart_.readStatus[{1, 0, 0}] = 4021;
  EXPECT_EQ(Write(), 1);
  uint8_t stored[156];
  ASSERT_EQ(KeyedStoreGet(store_, KeyedStoreFind(store_, 0, -5), 0x6002, stored, 156), kStatusOK);
  EXPECT_EQ(stored[0], 0x42);
  // The title lives in the document's keyed store, so neither the reads nor the write went through
  // the chart record services.
  EXPECT_TRUE(chart_.log.empty());
}

TEST_F(ChartAttributesTest, TheLegendBitOfRecord150MirrorsTheOverlayHeader) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    std::vector<uint8_t> overlay(80, 0);
    // The overlay header's bit 0x2000 is the truth, and record 150 is seeded with the opposite in
    // its bit 0x10. Shown: 0x3 is read as 0x13. Hidden: 0x13 is read as 0x3. A read that just
    // passed record 150 on would fail both ways.
    pwbytes::PutU32LE(&overlay[4], shown ? 0x2001u : 0x1u);
    chart_.records[{117, 0, 0}] = overlay;
    std::vector<uint8_t> r150(64, 0);
    pwbytes::PutU32LE(&r150[24], shown ? 0x3u : 0x13u);
    chart_.records[{150, 0, 0}] = r150;
    Masks(0x10000, 0, 0);
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(Get32(kOverlayLegendWord), shown ? 0x13u : 0x3u);
    // Flipped in the dialog: the overlay header follows.
    Put32(kOverlayLegendWord, Get32(kOverlayLegendWord) ^ kOverlayLegendBit);
    ASSERT_EQ(Write(), 1);
    // The write carries the flipped bit back to the header and keeps its bit 0x1: 0x2001 becomes
    // 0x1, and 0x1 becomes 0x2001.
    const uint32_t flags = pwbytes::GetU32LE(&chart_.records[{117, 0, 0}][4]);
    EXPECT_EQ(flags, shown ? 0x1u : 0x2001u);
  }
}

TEST_F(ChartAttributesTest, FormatBlocksAreNormalisedBothWays) {
  std::vector<uint8_t> block(60, 0);
  // Bit 0x1 of the word at 52 marks a block as done. Here it is clear, so the read copies the word
  // at 34 over the one at 58 and sets the bit: 0x10 becomes 0x11, and 0x0909 becomes 0x1234.
  pwbytes::PutU16LE(&block[34], 0x1234);
  pwbytes::PutU16LE(&block[52], 0x10);
  pwbytes::PutU16LE(&block[58], 0x0909);
  chart_.records[{-216, 1, 0}] = block;
  std::vector<uint8_t> done = block;
  // This block already has the bit, so its 0x0BBB must survive although it differs from the word
  // at 34.
  pwbytes::PutU16LE(&done[52], 0x11);
  pwbytes::PutU16LE(&done[58], 0x0BBB);
  chart_.records[{-217, 1, 0}] = done;
  // Two neighbouring bits ask for two blocks that lie side by side, at 1216 and 60 bytes further
  // on at 1276.
  Masks(0, 0x300, 0);
  ASSERT_EQ(Read(), 1);
  EXPECT_EQ(Get16(1216 + 52), 0x11);
  EXPECT_EQ(Get16(1216 + 58), 0x1234);
  EXPECT_EQ(Get16(1276 + 58), 0x0BBB);
  // A block the dialog cleared is normalised again before it is stored.
  Put16(1216 + 52, 0);
  Put16(1216 + 34, 0x0777);
  ASSERT_EQ(Write(), 1);
  EXPECT_EQ(pwbytes::GetU16LE(&chart_.records[{-216, 1, 0}][58]), 0x0777);
  EXPECT_EQ(pwbytes::GetU16LE(&chart_.records[{-216, 1, 0}][52]), 1);
}

TEST_F(ChartAttributesTest, TheValueAxisGroupFindsTheAxisFirst) {
  struct Row {
    uint32_t flags;
    int32_t type;
    int16_t which;
  };
  // Question 1 is asked when the header has flag 0x10000, and for type 62 even without it; a plain
  // type 1 chart asks question 0.
  const Row rows[] = {{0x0, 1, 0}, {0x10000, 1, 1}, {0x0, 62, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    chart_.records.clear();
    chart_.xyAsked.clear();
    std::vector<uint8_t> header(80, 0);
    pwbytes::PutU32LE(&header[0], uint32_t(row.type));
    pwbytes::PutU32LE(&header[4], row.flags);
    chart_.records[{1, 0, 0}] = header;
    chart_.records[{-2, 2, 0}] = std::vector<uint8_t>(216, 0x11);
    chart_.records[{-115, 2, 0}] = Pattern(328, 8);
    // An axis of -1 means it is not known yet. The read then asks for it, gets the fake's 2, and
    // puts both the axis and a sub of 1 back into the request for the next call.
    Put16(kValueAxis, -1);
    Put16(kSubIndex3, 0);
    Masks(0, 0x8, 0);
    ASSERT_EQ(Read(), 1);
    EXPECT_EQ(chart_.xyAsked, std::vector<int16_t>{row.which});
    EXPECT_EQ(Get16(kValueAxis), 2);
    EXPECT_EQ(Get16(kSubIndex3), 1);
    EXPECT_EQ(At(kValueAxisRecord, 328), Pattern(328, 8));
    // The axis records lie 216 bytes apart by axis number. Axis 2 keeps its stored word at 112.
    // Axis 3 is absent and takes the 0xDD defaults, except that its word at 112 is set to 0.
    EXPECT_EQ(Get16(kValueAxisAxes + 216 * 2 + 112), 0x1111);
    EXPECT_EQ(Get16(kValueAxisAxes + 216 * 3 + 112), 0);  // absent
    EXPECT_EQ(Get16(kValueAxisAxes + 216 * 3 + 110), int16_t(0xDDDD));
  }
  // Known axis and sub: only the value-axis record, -110 with minus the axis.
  chart_.log.clear();
  chart_.records[{-110, -2, 1}] = Pattern(328, 20);
  // The request still holds axis 2 and sub 1 from the last row, so no axis is asked for and the
  // axis records are not read again.
  ASSERT_EQ(Read(), 1);
  EXPECT_EQ(chart_.log, std::vector<std::string>{"G -110 -2 1"});
  EXPECT_EQ(At(kValueAxisRecord, 328), Pattern(328, 20));
  chart_.log.clear();
  ASSERT_EQ(Write(), 1);
  // Writing the value axis also stores the chart header, and it passes one script step on. The
  // type 62 in that line is the last row's, and the 7 is the fake's default overlay type.
  EXPECT_EQ(Writes(), (std::vector<std::string>{"S -110 -2 1 328", "S 1 0 0 80"}));
  EXPECT_EQ(chart_.scriptCalls, std::vector<std::string>{"0,64,23,62,7"});
}

// The 3D axis page asks for both tick-format families at once.
TEST_F(ChartAttributesTest, BothTickFormatFamiliesRoundTripAsFortyByteRecords) {
  // The order of the four places in the request, not a numeric order: the fourth place, at 2280 +
  // 120, holds sub 2, which was the fourth to be seeded.
  const int16_t subs[4] = {3, 4, 1, 2};
  uint8_t seed = 1;
  for (int16_t id : {int16_t(-267), int16_t(-268)})
    for (int16_t sub : subs) chart_.records[{id, sub, 0}] = Pattern(40, seed++);
  const auto before = chart_.records;
  Masks(0, 0, 0x480);
  ASSERT_EQ(Read(), 1);
  EXPECT_EQ(At(2280 + 120, 40), Pattern(40, 4));
  // Four records of 40 bytes end exactly where the second family begins, 2280 + 160 = 2440. If one
  // were moved with a larger size, it would run into its neighbour.
  EXPECT_EQ(At(2440, 40), Pattern(40, 5));
  ASSERT_EQ(Write(), 1);
  EXPECT_EQ(Writes().size(), 8u);
  EXPECT_EQ(chart_.records, before);
}

TEST_F(ChartAttributesTest, ColoursAreReinstalledOnlyWithRegeneration) {
  chart_.records[{232, 0, 0}] = Pattern(32, 1);
  Masks(0x80000, 0, 0);
  // Writing the colour record alone does not touch the palette; that happens only together with a
  // rebuild. The last part rebuilds for another group and expects no palette call, so both
  // conditions are needed.
  ASSERT_EQ(Write(false), 1);
  EXPECT_EQ(chart_.regenerations, 0);
  EXPECT_TRUE(canvas_.slotCalls.empty());
  ASSERT_EQ(Write(true), 1);
  EXPECT_EQ(chart_.regenerations, 1);
  EXPECT_EQ(canvas_.slotCalls, std::vector<std::string>{"InstallPalette(1)"});
  Masks(0x4, 0, 0);
  canvas_.slotCalls.clear();
  ASSERT_EQ(Write(true), 1);
  EXPECT_EQ(chart_.regenerations, 2);
  EXPECT_TRUE(canvas_.slotCalls.empty());
}

TEST_F(ChartAttributesTest, TheFrameGoesThroughTheChartList) {
  Masks(0x2000, 0, 0);
  ASSERT_EQ(Read(), 1);
  LRect frame;
  // The frame has no record line of its own: it comes from the frame service and lands as an LRect
  // at 112, right behind the 80 bytes of the header at 32. The block is raw bytes, hence the
  // copies instead of a cast.
  std::memcpy(&frame, &request_[112], sizeof frame);
  EXPECT_EQ(frame.top, 10);
  EXPECT_EQ(frame.right, 40);
  frame.right = 99;
  std::memcpy(&request_[112], &frame, sizeof frame);
  ASSERT_EQ(Write(), 1);
  ASSERT_EQ(chart_.framesSet.size(), 1u);
  EXPECT_EQ(chart_.framesSet[0].right, 99);
}

using ChartOperationsTest = ChartAttributesTest;

TEST_F(ChartOperationsTest, WhichChartTypesHaveAnOverlay) {
  const std::pair<int16_t, bool> rows[] = {{0, true}, {4, true}, {5, false}, {9, true}, {42, false},
                                           {74, false}, {75, true}, {77, true}};
  for (auto [type, overlay] : rows) EXPECT_EQ(canvas_.ChartTypeHasOverlay(type), overlay) << type;
}

// Every chart type, as the chart's own type and as its overlay's: which can show values.
TEST_F(ChartOperationsTest, TheShowValuesStateListsTheTypesThatShowValues) {
  const std::set<int> base = {1,  2,  3,  9,  11, 14, 17, 18, 19, 22, 24, 26, 27, 28, 30, 38, 39, 41, 42, 49,
                              57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 68, 69, 70, 71, 72, 73, 75, 76};
  const std::set<int> overlay = {1, 2, 3, 9, 14, 17, 18, 26, 27, 28, 62, 63, 64, 65, 66, 68, 69, 70, 71, 72, 73};
  for (int16_t type = 1; type <= 77; ++type) {
    chart_.infoType = type;
    // With no overlay type the state can only come from the chart's own type, bit 1. Below, type 4
    // takes that part away and leaves the overlay's bit 2. Types missing from a set must answer 0,
    // so the lists are checked in both directions.
    chart_.overlayType = 0;
    EXPECT_EQ(canvas_.GetShowValuesState(5), base.count(type) ? 1 : 0) << "type " << type;
    EXPECT_EQ(canvas_.CanShowValues(5), base.count(type) != 0) << "type " << type;
    chart_.infoType = 4;  // a type that shows none of its own
    chart_.overlayType = type;
    EXPECT_EQ(canvas_.GetShowValuesState(5), overlay.count(type) ? 2 : 0) << "overlay " << type;
    EXPECT_EQ(canvas_.CanShowValues(5), overlay.count(type) != 0) << "overlay " << type;
  }
  chart_.infoType = 3;
  chart_.overlayType = 9;
  // Both types show values, so the two bits are joined: 1 + 2 = 3.
  EXPECT_EQ(canvas_.GetShowValuesState(5), 3);
  EXPECT_EQ(chart_.currentChart, 5);
  // The call put the previous current canvas back, which was none.
  EXPECT_EQ(GetCurrentCanvas(), nullptr);
}

TEST_F(ChartOperationsTest, TheShowValuesStateNeedsAChartThatBecomesCurrent) {
  chart_.infoType = 3;
  chart_.overlayType = 3;
  EXPECT_EQ(canvas_.GetShowValuesState(0), 0);
  // The low word holds the state and is 0 here, but the whole answer is not. CanShowValues must
  // therefore look at the low word; a plain test against zero would say yes for this chart.
  EXPECT_EQ(canvas_.GetShowValuesState(-2), int32_t(0xFFFF0000u));  // -1 in the high word
  EXPECT_FALSE(canvas_.CanShowValues(-2));
  chart_.currentStatus = 4101;
  EXPECT_EQ(canvas_.GetShowValuesState(5), 0);
  chart_.currentStatus = 0;
  chart_.infoType = 0;  // no chart info
  EXPECT_EQ(canvas_.GetShowValuesState(5), 0);
  chart_.infoType = 8;  // the old rule's record-92 case is no part of this one
  chart_.records[{92, 0, 0}] = std::vector<uint8_t>{0, 0x20, 0, 0, 0, 0, 0, 0};
  chart_.overlayType = 0;
  EXPECT_FALSE(canvas_.CanShowValues(5));
}

TEST_F(ChartOperationsTest, TheNoteIsStoredAsUtf16AndReportsTheSizeItNeeds) {
  ASSERT_TRUE(canvas_.SetChartNote(5, u"0123456789"));
  // Ten characters of two bytes each; the terminator is not stored and has to be added again on
  // reading.
  EXPECT_EQ((chart_.records[{-322, 5, 0}].size()), 20u);  // under the chart's id
  char16_t small[1] = {u'x'};
  // The capacity is too small, so the answer is the number of bytes the text needs. A later call
  // with enough room answers 0, and a missing note answers -1 and empties the buffer.
  EXPECT_EQ(canvas_.GetChartNote(5, small, 1), 20);
  char16_t buffer[16];
  EXPECT_EQ(canvas_.GetChartNote(5, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::u16string(buffer), u"0123456789");
  chart_.records.clear();
  EXPECT_EQ(canvas_.GetChartNote(5, buffer, sizeof buffer), -1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(GetCurrentCanvas(), nullptr);
}

TEST_F(ChartOperationsTest, ATitleWithoutChartInfoLeavesTheBuffer) {
  char16_t title[8] = u"keep";
  // The answer is true although nothing was found, so a caller must fill the buffer beforehand if
  // it wants to know whether a title arrived.
  EXPECT_TRUE(canvas_.GetChartTitle(5, title, 8));
  EXPECT_EQ(std::u16string(title), u"keep");
  chart_.infoType = 3;
  EXPECT_TRUE(canvas_.GetChartTitle(5, title, 8));
  EXPECT_EQ(std::u16string(title), u"Sales");
}

TEST_F(ChartOperationsTest, TheCurrentChartTypeSeesAnEmptyPlaceholder) {
  EXPECT_EQ(canvas_.GetCurrentChartType(false), 0);
  chart_.infoType = 9;
  SelectChart(5);
  EXPECT_EQ(canvas_.GetCurrentChartType(true), 9);
  const int16_t i = SetObjectKindAndProc(port_, List(port_), 41, ObjectProcId(pwtest::RotationRecordingProc));
  // The selected object is now the placeholder. With true the call reports it as -2; with false it
  // passes over it and gives the type of the selected chart, 9.
  Selection()->singleIndex = i;
  EXPECT_EQ(canvas_.GetCurrentChartType(true), -2);
  EXPECT_EQ(canvas_.GetCurrentChartType(false), 9);
}

TEST_F(ChartOperationsTest, TheThreeDViewRoundTripsItsCentres) {
  SelectChart(5);
  std::vector<uint8_t> record(200, 0);
  // Fractions that binary floating point holds exactly. They go out as whole percents, 0.5 as 50
  // and 0.25 as 25, and come back to the same bits, so the stored record can be compared byte for
  // byte below.
  const double centres[3] = {0.5, 0.25, 0.75};
  const int32_t at[3] = {144, 128, 160};
  for (int i = 0; i < 3; ++i) pwbytes::PutF64LE(&record[size_t(at[i])], centres[i]);
  pwbytes::PutU16LE(&record[2], 30);
  pwbytes::PutU16LE(&record[0], 40);
  pwbytes::PutU16LE(&record[4], 50);
  chart_.records[{55, 0, 0}] = record;
  uint8_t view[18];
  ASSERT_TRUE(canvas_.GetChart3DView(view));
  EXPECT_EQ(pwbytes::GetI32LE(view), 50);
  EXPECT_EQ(pwbytes::GetI32LE(view + 4), 25);
  EXPECT_EQ(pwbytes::GetI16LE(view + 12), 30);
  EXPECT_EQ(canvas_.SetChart3DView(view), 1);
  EXPECT_EQ((chart_.records[{55, 0, 0}]), record);
  EXPECT_EQ(chart_.regenerations, 1);
}

TEST_F(ChartOperationsTest, TheHeaderTellsA3DChartAndTheOffsetIsInPoints) {
  EXPECT_FALSE(canvas_.IsCurrentChart3D());
  SelectChart(5);
  std::vector<uint8_t> header(80, 0);
  pwbytes::PutU32LE(&header[4], 0x4);
  chart_.records[{1, 0, 0}] = header;
  EXPECT_TRUE(canvas_.IsCurrentChart3D());
  const int32_t in[2] = {3, -2};
  EXPECT_EQ(canvas_.SetChartOffset(in), 1);
  // The offset is stored times 256, so 3 becomes 768, and header flag 0x800 is set beside the 0x4
  // that was there: 0x804. The filler of 9 below shows that both values are really read back.
  EXPECT_EQ(pwbytes::GetU32LE(&chart_.records[{1, 0, 0}][4]), 0x804u);
  EXPECT_EQ(pwbytes::GetI32LE(&chart_.records[{71, 0, 0}][0]), 768);
  int32_t out[2] = {9, 9};
  EXPECT_EQ(canvas_.GetChartOffset(out), 0);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], -2);
}

TEST_F(ChartOperationsTest, TheTypeClassComesFromTheDefaultHeaderFlags) {
  // The strongest flag decides, not the number of flags: 0x800080 gives 4 without 0x100 being set,
  // and 0x80000000 gives 5 with or without the others.
  const std::pair<int64_t, int16_t> rows[] = {{0x0, 1},        {0x80, 2},       {0x180, 3},
                                              {0x800080, 4},   {0x80000000, 5}, {0x80800180, 5}};
  for (auto [flags, kind] : rows) {
    chart_.typeFlags = flags;
    EXPECT_EQ(canvas_.GetChartTypeClass(3), kind) << flags;
  }
  EXPECT_EQ(canvas_.GetChartTypeClass(99), 0);
}

TEST_F(ChartOperationsTest, EveryChartObjectOfAListIsRegenerated) {
  EXPECT_FALSE(canvas_.RegenerateChartsOfList(List(port_)));
  // The rectangle must be passed over: the list has two objects and only the one with a chart id
  // may be rebuilt.
  const int16_t rect = SetObjectKindAndProc(port_, List(port_), kKindRect, ObjectProcId(pwtest::RotationRecordingProc));
  const int16_t chart = SetObjectKindAndProc(port_, List(port_), 10, ObjectProcId(pwtest::RotationRecordingProc));
  ASSERT_GE(rect, 0);
  ObjectRecordAt(List(port_), chart)->chartId = 6;
  EXPECT_TRUE(canvas_.RegenerateChartsOfList(List(port_)));
  EXPECT_EQ(chart_.regenerated, std::vector<int>{61});
  // Unlike the note and show-values calls, this one leaves its canvas current.
  EXPECT_EQ(GetCurrentCanvas(), &canvas_);
}

TEST_F(ChartOperationsTest, AChartWithoutALegendRecordGetsTheNewLegendsOptions) {
  SelectChart(5);
  std::vector<uint8_t> header(80, 0);
  header[0] = 5;  // no overlay for this type
  pwbytes::PutU32LE(&header[4], 0x2000 | 0x10000);
  chart_.records[{1, 0, 0}] = header;
  // Status 4101 on the legend record counts as "no legend yet" and brings the defaults 10, 20 and
  // 5. Status 4021, set further down, is a real failure and makes the call answer false.
  chart_.readStatus[{96, 0, 0}] = 4101;
  int32_t o[17];
  // Fills all 17 values first, so one the call forgot to set would show up in the full compare.
  std::memset(o, 0x7F, sizeof o);
  ASSERT_TRUE(canvas_.GetLegendOptions(o));
  EXPECT_EQ((std::vector<int32_t>(o, o + 17)),
            (std::vector<int32_t>{5, 0x12000, 10, 20, 5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1}));
  chart_.readStatus[{96, 0, 0}] = 4021;
  EXPECT_FALSE(canvas_.GetLegendOptions(o));
}

TEST_F(ChartOperationsTest, AnOverlayLegendFollowsRecord150ForVariationTypes) {
  SelectChart(5);
  std::vector<uint8_t> header(80, 0);
  header[0] = 63;
  chart_.records[{1, 0, 0}] = header;
  std::vector<uint8_t> overlay(80, 0);
  overlay[0] = 3;
  pwbytes::PutU32LE(&overlay[4], 0x400000);
  chart_.records[{117, 0, 0}] = overlay;
  std::vector<uint8_t> r150(64, 0);
  // Bit 0x10 of record 150 shows up as flag 0x2000 in the overlay's flags: the header's 0x400000
  // becomes 0x402000 in the block.
  r150[24] = 0x10;
  chart_.records[{150, 0, 0}] = r150;
  int32_t o[17];
  ASSERT_TRUE(canvas_.GetLegendOptions(o));
  EXPECT_EQ(o[5], 3);
  EXPECT_EQ(o[6], 0x402000);
  EXPECT_EQ(o[11], 1);
  EXPECT_EQ(o[14], 1);
  EXPECT_EQ(o[15], 1);
  // No record 116: the overlay legend takes the main one's place (the defaults, 0xDD bytes).
  EXPECT_EQ(o[7], o[2]);
}

TEST_F(ChartOperationsTest, SetLegendOptionsWritesTheLegendHeaderAndVariationFlag) {
  SelectChart(5);
  std::vector<uint8_t> header(80, 0);
  header[0] = 63;
  pwbytes::PutU32LE(&header[4], 0x2000);
  chart_.records[{1, 0, 0}] = header;
  chart_.records[{117, 0, 0}] = std::vector<uint8_t>(80, 0);
  std::vector<uint8_t> r150(64, 0);
  r150[24] = 0x11;
  chart_.records[{150, 0, 0}] = r150;
  int32_t o[17] = {63, 0x2000, 12, 34, 6, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  EXPECT_EQ(canvas_.SetLegendOptions(o), 0);
  // The three numbers come in whole units and are stored times 256, at the same places
  // FakeDefaultLegend uses: 12 becomes 3072.
  EXPECT_EQ(pwbytes::GetI32LE(&chart_.records[{96, 0, 0}][56]), 12 * 256);
  EXPECT_EQ(pwbytes::GetI32LE(&chart_.records[{96, 0, 0}][60]), 34 * 256);
  EXPECT_EQ(pwbytes::GetI32LE(&chart_.records[{96, 0, 0}][36]), 6 * 256);
  EXPECT_EQ(pwbytes::GetU32LE(&chart_.records[{1, 0, 0}][4]), 0x400000u);
  // Of the 0x11 stored before, only bit 0x10 goes; bit 0x1 belongs to something else and must
  // stay.
  EXPECT_EQ((chart_.records[{150, 0, 0}][24]), 0x01);
  EXPECT_EQ(chart_.regenerations, 1);
}

// The XY vector chart's size legend is the overlay legend of the block: it exists in XY mode 3
// (the word at 2 of record 280; the word at 0 is the arrows' anchor, which has the same values)
// and option bit 1 shows it, both when the block is read and when it is written.
TEST_F(ChartOperationsTest, TheXYVectorChartsSizeLegendFollowsRecord280sXYMode) {
  struct Row {
    int16_t anchor, mode;
    uint32_t options;
    bool allowed, shown;
  };
  // The anchor and the mode trade values between rows: {2, 3} allows the legend and {3, 1} does
  // not, which would come out the other way round if the word at 0 were taken.
  const Row rows[] = {{2, 3, 0x9, true, true},  {2, 3, 0x8, true, false}, {3, 1, 0x9, false, false},
                      {3, 2, 0x9, false, false}, {1, 3, 0x1, true, true},  {3, 3, 0x2, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "anchor " << row.anchor << ", mode " << row.mode);
    SelectChart(5);
    std::vector<uint8_t> header(80, 0);
    header[0] = 44;
    chart_.records[{1, 0, 0}] = header;
    chart_.records[{117, 0, 0}] = std::vector<uint8_t>(80, 0);
    std::vector<uint8_t> r280(48, 0);
    pwbytes::PutU16LE(&r280[0], uint16_t(row.anchor));
    pwbytes::PutU16LE(&r280[2], uint16_t(row.mode));
    pwbytes::PutU32LE(&r280[4], row.options);
    chart_.records[{280, 0, 0}] = r280;
    int32_t o[17];
    ASSERT_TRUE(canvas_.GetLegendOptions(o));
    EXPECT_EQ(o[11], row.allowed ? 1 : 0) << "overlay allowed";
    // The overlay legend flag is the size legend hidden; without the legend the flags are clear
    // and it reads hidden.
    EXPECT_EQ(o[14], row.shown ? 0 : 1) << "overlay legend hidden";
    EXPECT_EQ(uint32_t(o[6]), row.allowed && !row.shown ? 0x2000u : 0u);

    // Written back with the legend flipped: only mode 3 changes bit 1 of the options.
    o[6] = row.shown ? 0x2000 : 0;
    EXPECT_EQ(canvas_.SetLegendOptions(o), 0);
    const uint32_t written = pwbytes::GetU32LE(&chart_.records[{280, 0, 0}][4]);
    // Flag 0x2000 means hidden, so flipping it flips bit 1: options 0x9 become 0x8 in mode 3, and
    // 0x8 become 0x9. In modes 1 and 2 the 0x9 stays, whatever the block says.
    EXPECT_EQ(written, row.mode == 3 ? row.options ^ 0x1 : row.options);
    EXPECT_EQ(pwbytes::GetI16LE(&chart_.records[{280, 0, 0}][0]), row.anchor);
    EXPECT_EQ(pwbytes::GetI16LE(&chart_.records[{280, 0, 0}][2]), row.mode);
  }
}

TEST_F(ChartOperationsTest, ACreationRequestNeedsATypeASheetAndData) {
  pwfake::FakeSheet sheet;
  struct Row {
    int16_t type;
    int16_t sheetId;
    bool bridge;
  };
  // Each row spoils one condition: type 0 and type 77 lie outside the accepted range, then the
  // sheet is missing, then the data. All answer 1005, and no spec may have reached the generator.
  const Row rows[] = {{0, 1, true}, {77, 1, true}, {3, 0, true}, {3, 1, false}};
  for (const Row& row : rows) {
    ChartCreationRequest r;
    r.bridge = row.bridge ? &sheet : nullptr;
    r.chartType = row.type;
    r.sheetId = row.sheetId;
    EXPECT_EQ(canvas_.CreateChartFromRequest(&r), 1005) << row.type;
  }
  EXPECT_TRUE(chart_.generatedSpec.empty());
}

TEST_F(ChartOperationsTest, AMatchingSpecIdReplacesTheDefaultSpec) {
  pwfake::FakeSheet sheet;
  FakeSpecSource source;
  ChartCreationRequest r;
  r.bridge = &sheet;
  r.chartType = 3;
  r.sheetId = 1;
  r.flags = kGenerateKeepSelection;
  r.specKind = 3;
  r.specSource = &source;
  // Id 701 is the second spec of the list, whose type byte is 31. The request's own type 3 must
  // not win over it.
  r.specId = 701;
  EXPECT_EQ(canvas_.CreateChartFromRequest(&r), 12);
  ASSERT_EQ(chart_.generatedSpec.size(), size_t(kChartSpecSize));
  EXPECT_EQ(chart_.generatedSpec[5], 31);
  EXPECT_EQ(canvas_.specSource, &source);
  EXPECT_EQ(canvas_.specId, 701);
  // No match: the default spec with the request's kind.
  r.specId = 999;
  EXPECT_EQ(canvas_.CreateChartFromRequest(&r), 12);
  EXPECT_EQ(chart_.generatedSpec[5], 3);
  EXPECT_EQ(chart_.generatedSpec[4], 3);
  EXPECT_EQ(chart_.generatedFlags, kGenerateKeepSelection);
}

TEST_F(ChartOperationsTest, ThePendingChartIsPlacedByAClickOrADrag) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  // The window tells the tracker where the mouse is: the cursor as it stands.
  Record(port_)->windowProc = WindowProcId(CursorWindow);
  // A Point lists the vertical part first, so {40, 30} is the same place as the scripted cursor
  // position {30, 40}, which is x before y.
  const Point click{40, 30};
  const Point far{40, 90};
  // Nothing is pending yet, so the call gives up with -1 and places nothing.
  EXPECT_EQ(canvas_.CreateChartByDragging(&click, 3, 1, 0), -1);
  // The expected frames are worked out from converted points, since the chart is placed in page
  // units and not in window pixels.
  LPoint start{}, end{};
  PtToLPt(port_, click, &start);
  PtToLPt(port_, far, &end);
  struct Row {
    std::vector<pwinput::ScriptedInputSource::Frame> frames;
    LRect expected;
  };
  const Row rows[] = {
      // A click: the default frame's top-left corner moves to the point.
      {{{{30, 40}, {VK_LBUTTON}, 3}, {{30, 40}, {}, 1}}, LRect{start.v, start.h, start.v + 100, start.h + 200}},
      // A drag along a line: one unit high.
      {{{{30, 40}, {VK_LBUTTON}, 3}, {{90, 40}, {VK_LBUTTON}, 6}, {{90, 40}, {}, 1}},
       LRect{start.v, start.h, start.v + 1, end.h}},
  };
  for (const Row& row : rows) {
    // Set again for each row, because placing the chart ends the pending state.
    chart_.pending = true;
    chart_.placed.clear();
    input.Play(row.frames);
    EXPECT_EQ(canvas_.CreateChartByDragging(&click, 3, 1, 0), 0);
    ASSERT_EQ(chart_.placed.size(), 1u);
    const LRect f = chart_.placed[0];
    EXPECT_EQ((std::vector<int32_t>{f.top, f.left, f.bottom, f.right}),
              (std::vector<int32_t>{row.expected.top, row.expected.left, row.expected.bottom, row.expected.right}));
    EXPECT_FALSE(chart_.pending);
  }
  // The source is a local object of this test, so it must be taken out before the test ends and
  // the object goes.
  pwinput::InstallSource(nullptr);
}

TEST_F(ChartOperationsTest, DataRangesAreLookedForUnderTheSheetsKindOfRecord) {
  const int16_t sheetId = AddDataSheet(0, doc_, true);
  ASSERT_GE(sheetId, 0);
  chart_.infoType = 3;
  // The fake's info names sheet 0: point it at the sheet through the info's sheet word.
  services_.getChartInfo = [](int16_t chartId, void* info) -> int32_t {
    std::memset(info, 0, kChartInfoSize);
    pwbytes::PutU16LE(static_cast<uint8_t*>(info) + kChartInfoSheetId, uint16_t(gChart->infoType));
    return chartId;
  };
  // A lambda without captures is needed for a plain function pointer, so the sheet id travels
  // through infoType, which the replaced function reads as the sheet and no longer as a type.
  chart_.infoType = sheetId;
  struct Row {
    bool dataSheet;
    int16_t key;
    bool expected;
  };
  // Flag 0x40 on the sheet chooses the key: data sheets look under 8192 and others under 16384. A
  // record under the other kind's key must not count.
  const Row rows[] = {{true, 8192, true}, {true, 16384, false}, {false, 16384, true}, {false, 8192, false}};
  for (const Row& row : rows) {
    // Each row starts from a fresh store, so the key of the row before cannot be found. The last
    // one is left for TearDown.
    if (store_) pwml_DisposeHandle(store_);
    store_ = NewKeyedStore(kKeyedStoreSparse);
    const int32_t block = KeyedStoreNewBlock(store_, 0, kKeyedStoreSparse, -5);
    const uint8_t range[16] = {};
    ASSERT_EQ(KeyedStorePut(store_, block, row.key, range, sizeof range), kStatusOK);
    DocRecordOf(doc_)->settingsStore = pwbytes::ToSlot(store_);
    SheetEntry* sheet = FindSheet(doc_, sheetId);
    ASSERT_NE(sheet, nullptr);
    sheet->sheetFlags = row.dataSheet ? (sheet->sheetFlags | 0x40) : (sheet->sheetFlags & ~0x40);
    EXPECT_EQ(canvas_.HasChartDataRanges(5), row.expected) << row.key << " " << row.dataSheet;
  }
  // Another chart has no block; a chart that cannot be made current has nothing.
  EXPECT_FALSE(canvas_.HasChartDataRanges(6));
  chart_.currentStatus = 4001;
  EXPECT_FALSE(canvas_.HasChartDataRanges(5));
}

TEST_F(ChartOperationsTest, ATitleForChartZeroGoesToTheLastChartMadeAndTellsTheOptions) {
  chart_.lastChartId = 8;
  chart_.infoType = 3;
  Record(port_)->pageId = 4;
  // Chart 0 means the last chart made, here 8, and that is the one made current. The options are
  // told chart type 3 and page 4, the values set above.
  EXPECT_EQ(canvas_.SetChartTitle(0, u"Costs", true), 1);
  EXPECT_EQ(chart_.currentChart, 8);
  EXPECT_EQ(chart_.titles, std::vector<std::u16string>{u"Costs"});
  ASSERT_EQ(canvas_.editModes.size(), 1u);
  EXPECT_EQ(canvas_.editModes[0], (std::vector<int32_t>{2, 3, 4, 0}));
  EXPECT_EQ(canvas_.SetChartTitle(5, u"Quiet", false), 1);
  EXPECT_EQ(canvas_.editModes.size(), 1u);
  chart_.currentStatus = 4001;
  // The title service is not reached when the chart cannot be made current, so the count stays at
  // two.
  EXPECT_EQ(canvas_.SetChartTitle(5, u"None", true), 0);
  EXPECT_EQ(chart_.titles.size(), 2u);
}

TEST_F(ChartOperationsTest, TheValueCountFollowsTheHeaderFlags) {
  struct Row {
    int16_t type;
    uint32_t flags;
    int16_t count;
  };
  // For type 3 the flags raise the count step by step: 0x80 gives 2, 0x180 gives 3, 0x800000 on
  // top gives 4 and 0x80000000 gives 5, while 0x20000 beside 0x80 brings it back to 1. Type 75
  // starts at 2 and follows its own rule: 3 where the flags would give 4.
  const Row rows[] = {{3, 0, 1},           {75, 0, 2},          {3, 0x80, 2},         {3, 0x80 | 0x20000, 1},
                      {3, 0x180, 3},       {3, 0x800180, 4},    {3, 0x80800180, 5},   {75, 0x80 | 0x800000, 3}};
  for (const Row& row : rows) {
    std::vector<uint8_t> header(80, 0);
    pwbytes::PutU16LE(&header[0], uint16_t(row.type));
    pwbytes::PutU32LE(&header[4], row.flags);
    chart_.records[{1, 0, 0}] = header;
    EXPECT_EQ(canvas_.GetChartValueCount(5), row.count) << row.type << " " << row.flags;
  }
  chart_.currentStatus = 4001;
  EXPECT_EQ(canvas_.GetChartValueCount(5), 0);
}

TEST_F(ChartOperationsTest, ADataTableIsAddedOnlyWhereTheElementCanTakeOne) {
  EXPECT_FALSE(canvas_.CanAddDataTable());
  // Refused before the undo state is taken, so a command that cannot work leaves no undo step
  // behind.
  EXPECT_EQ(canvas_.AddDataTable(), 0);
  EXPECT_TRUE(pwtest::gUndoCodes.empty());
  chart_.canLink = true;
  EXPECT_TRUE(canvas_.CanAddDataTable());
  // The undo state is taken before the table is made; with no element selected none is made.
  EXPECT_EQ(canvas_.AddDataTable(), 0);
  EXPECT_EQ(pwtest::gUndoCodes, std::vector<int16_t>{61});
}

TEST_F(ChartOperationsTest, ScriptAndAxisCommandsReachTheEngineForTheCurrentChartOnly) {
  // Without a current chart nothing is asked: the engine's current chart may be another one.
  EXPECT_EQ(canvas_.MoveChartScriptStep(3, true), 4001);
  EXPECT_EQ(canvas_.SwapChartAxes(), 4001);
  EXPECT_EQ(canvas_.GetChartScriptStepPosition(3), 0);
  EXPECT_EQ(canvas_.SetChartScriptStepEnabled(1, 2, 3, 1, nullptr, 23), 4001);
  EXPECT_TRUE(chart_.calls.empty());
  Handle script = pwml_NewHandleClear(4);
  // A script given by the caller needs no current chart, so this goes through where the same call
  // with null answered 4001. The handle stays the test's own and is disposed right after.
  EXPECT_EQ(canvas_.SetChartScriptStepEnabled(1, 2, 3, 1, script, 23), 0);
  pwml_DisposeHandle(script);
  SelectChart(5);
  EXPECT_EQ(canvas_.MoveChartScriptStep(3, true), 0);
  EXPECT_EQ(canvas_.MoveChartScriptStep(9, false), 0);
  EXPECT_EQ(canvas_.GetChartScriptStepPosition(3), 1);
  EXPECT_EQ(canvas_.SetChartScriptStepEnabled(64, 64, 3, 0, nullptr, 23), 0);
  EXPECT_EQ(canvas_.SwapChartAxes(), 0);
  // The first line is the call with its own script, made before a chart was selected. Both move
  // lines show step 2 and differ only in type and direction.
  EXPECT_EQ(chart_.calls, (std::vector<std::string>{"enable 1 2 3 1 23", "move 0 3 0 2 1", "move 0 9 0 2 0",
                                                    "position 3 0 2", "enable 64 64 3 0 23", "swap"}));
}

TEST_F(ChartOperationsTest, SubRecordsAreDeletedWholeOrOneKey) {
  chart_.store = NewKeyedStore(kKeyedStoreSparse);
  ASSERT_GT(KeyedStoreNewBlock(chart_.store, 0, kKeyedStoreSparse, -216), 0);
  // Nested blocks lie at offsets relative to their parent.
  auto member = [&](int16_t key) {
    // The family is looked up afresh on each use, since an offset taken before a put or a delete
    // need not hold after it. 0 stands for a missing family or member.
    const int32_t family = KeyedStoreFind(chart_.store, 0, -216);
    const int32_t at = KeyedStoreFind(chart_.store, family, key);
    return at ? family + at : 0;
  };
  for (int16_t m : {-3, -4}) {
    ASSERT_GT(KeyedStoreNewBlock(chart_.store, KeyedStoreFind(chart_.store, 0, -216), kKeyedStoreSparse, m), 0);
    for (int16_t key = 1; key <= 3; ++key) ASSERT_EQ(KeyedStorePut(chart_.store, member(m), key, &key, 2), kStatusOK);
  }
  // The keys a walk finds (a nested block's path record under key 0 is not one).
  auto count = [&](int16_t m) {
    int n = 0;
    // The lowest 16-bit value, so the walk starts before any key and moves on from the last one
    // found.
    int16_t key = -32768;
    while (member(m) && KeyedStoreNextKey(chart_.store, member(m), &key)) ++n;
    return n;
  };
  ASSERT_EQ(count(-3), 3);
  // Family 216, member 4, key 2, chart 5; the store holds the first two as -216 and -4. A key
  // other than 0 deletes that entry alone, so three keys become two, and the chart is not rebuilt.
  const int16_t one[4] = {216, 4, 2, 5};
  EXPECT_EQ(canvas_.DeleteChartSubRecordsOf(one), 0);
  EXPECT_EQ(count(-4), 2);
  EXPECT_EQ(chart_.regenerations, 0);
  // Takes the whole member -3 and leaves -4 as it was. This form does rebuild the chart, once.
  EXPECT_EQ(canvas_.DeleteChartSubRecords(216, 3, 5), 0);
  EXPECT_EQ(count(-3), 0);
  EXPECT_EQ(count(-4), 2);
  EXPECT_EQ(chart_.regenerations, 1);
  // A missing family or member deletes nothing; a chart that cannot be made current answers its status.
  const int16_t missing[4] = {217, 4, 0, 5};
  EXPECT_EQ(canvas_.DeleteChartSubRecordsOf(missing), 0);
  EXPECT_EQ(count(-4), 2);
  chart_.currentStatus = 4001;
  EXPECT_EQ(canvas_.DeleteChartSubRecords(216, 4, 5), 4001);
  EXPECT_EQ(count(-4), 2);
}

TEST_F(ChartOperationsTest, TheLayoutValueIsTheLowWordOfTheFirstRange) {
  // There is no store yet, so the answer is 0. Later the first range is 0x12345 and only its low
  // 16 bits come back, 0x2345; chart 6 has no block and answers 0 again.
  EXPECT_EQ(canvas_.GetChartFirstRangeValue(5), 0);
  GiveDataTitle(0x6002, std::vector<uint8_t>(156, 0));
  chart_.firstRange = 0x12345;
  EXPECT_EQ(canvas_.GetChartFirstRangeValue(5), 0x2345);
  EXPECT_EQ(canvas_.GetChartFirstRangeValue(6), 0);
}

TEST_F(ChartOperationsTest, RequestsAreAppliedOnlyAboveCode255AndNotToType37) {
  EXPECT_FALSE(canvas_.ApplyToCurrentChart(1, nullptr, 300));
  SelectChart(5);
  chart_.infoType = 3;
  // The lower bound is exclusive: code 255 is refused and 256 passes. Type 37 is refused whatever
  // the code, so one line in the log is all that may remain.
  EXPECT_FALSE(canvas_.ApplyToCurrentChart(1, nullptr, 255));
  EXPECT_TRUE(canvas_.ApplyToCurrentChart(2, nullptr, 256));
  chart_.infoType = 37;
  EXPECT_FALSE(canvas_.ApplyToCurrentChart(3, nullptr, 400));
  EXPECT_EQ(chart_.calls, std::vector<std::string>{"apply 2 256"});
  EXPECT_EQ(GetCurrentCanvas(), &canvas_);
}

TEST_F(ChartOperationsTest, OverlayValueLabelsComeFromRecord108) {
  int16_t kind = 75;
  // Type 75 answers yes by itself, before any chart is selected. Other types depend on bit 0x8 of
  // record 108, and a failed read of it counts as no.
  EXPECT_EQ(canvas_.HasOverlayValueLabels(&kind), 1);
  kind = 3;
  EXPECT_EQ(canvas_.HasOverlayValueLabels(&kind), 0);
  SelectChart(5);
  std::vector<uint8_t> r108(8, 0);
  r108[0] = 0x8;
  chart_.records[{108, 0, 0}] = r108;
  EXPECT_EQ(canvas_.HasOverlayValueLabels(&kind), 1);
  chart_.records[{108, 0, 0}][0] = 0x1;
  EXPECT_EQ(canvas_.HasOverlayValueLabels(&kind), 0);
  chart_.readStatus[{108, 0, 0}] = 4021;
  EXPECT_EQ(canvas_.HasOverlayValueLabels(&kind), 0);
}

TEST_F(ChartOperationsTest, ChangingTheTypeHandsTheEngineACopyOfTheSpec) {
  uint8_t spec[kChartSpecSize] = {};
  spec[5] = 9;
  EXPECT_EQ(canvas_.ChangeChartType(spec), 0);
  EXPECT_EQ(chart_.calls, std::vector<std::string>{"change 9"});
  // Cleared in the registered table itself, so the next call finds no function and answers 4004.
  services_.changeChartType = nullptr;
  EXPECT_EQ(canvas_.ChangeChartType(spec), 4004);
}

TEST_F(ChartOperationsTest, AutoScaleResetsTheValueAxisAndWritesItBack) {
  std::vector<uint8_t> header(80, 0);
  header[0] = 3;
  chart_.records[{1, 0, 0}] = header;
  chart_.records[{-2, 2, 0}] = Pattern(216, 9);
  pwbytes::PutU32LE(&chart_.records[{-2, 2, 0}][32], 0xC01);
  // Offset 36 is the flags word of the chart header in the request: the header lies at 32 and its
  // flags at 4.
  Put32(36, 0x1);
  EXPECT_EQ(canvas_.SetChartAxisAutoScale(request_.data(), true), 1);
  // x values for a plain chart: the engine's axis 2 (overlay type 7 keeps it).
  EXPECT_EQ(chart_.xyAsked, std::vector<int16_t>{0});
  // Switching on sets 0x400 in the header flags, takes 0xC00 out of the axis flags and resets the
  // range to 0..1. Switching off below turns the flags round again: 0x401 to 0x1, and 0x1 to
  // 0xC01.
  EXPECT_EQ(Get32(36), 0x401u);
  EXPECT_EQ(Get32(128 + 32), 0x1u);
  for (int32_t at : {184, 56}) EXPECT_EQ(pwbytes::GetF64LE(&request_[size_t(128 + at)]), 0.0) << at;
  for (int32_t at : {200, 40}) EXPECT_EQ(pwbytes::GetF64LE(&request_[size_t(128 + at)]), 1.0) << at;
  EXPECT_EQ(chart_.scaledAxes, std::vector<int16_t>{2});
  EXPECT_EQ((chart_.records[{-2, 2, 0}]), At(128, 216));
  EXPECT_EQ(canvas_.SetChartAxisAutoScale(request_.data(), false), 1);
  EXPECT_EQ(Get32(36), 0x1u);
  EXPECT_EQ(Get32(128 + 32), 0xC01u);
  chart_.readStatus[{-2, 2, 0}] = 4021;
  EXPECT_EQ(canvas_.SetChartAxisAutoScale(request_.data(), true), 0);
  // A chart without a value axis has nothing to scale.
  chart_.xyAnswer = 0;
  chart_.log.clear();
  EXPECT_EQ(canvas_.SetChartAxisAutoScale(request_.data(), true), 0);
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ChartOperationsTest, TheFrameRequestReadsAndWritesTheOverlayAndTheSecondaryAxisSides) {
  std::vector<uint8_t> header(80, 0);
  header[0] = 3;
  pwbytes::PutU32LE(&header[4], 0x40);
  chart_.records[{1, 0, 0}] = header;
  std::vector<uint8_t> r108(8, 0);
  pwbytes::PutU32LE(&r108[0], 0x1 | 0x2 | 0x8);
  pwbytes::PutU16LE(&r108[4], 9);
  pwbytes::PutU16LE(&r108[6], 3);
  chart_.records[{108, 0, 0}] = r108;
  std::vector<uint8_t> axis2(216, 0), axis4(216, 0);
  // Axis flag 0x4 is reported as side 1 and 0x8 as side 2. Bit 0x1 on axis 4 is there to show that
  // writing a side keeps the other bits.
  pwbytes::PutU32LE(&axis2[32], 0x4);
  pwbytes::PutU32LE(&axis4[32], 0x8 | 0x1);
  chart_.records[{-2, 2, 0}] = axis2;
  chart_.records[{-2, 4, 0}] = axis4;
  uint8_t out[28];
  std::memset(out, 0x55, sizeof out);
  ASSERT_EQ(canvas_.GetChartFrameRequest(5, out), 1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), r108);
  const std::vector<int32_t> words = {pwbytes::GetI32LE(out + 8), pwbytes::GetI32LE(out + 12),
                                      pwbytes::GetI32LE(out + 16), pwbytes::GetI32LE(out + 20),
                                      pwbytes::GetI32LE(out + 24)};
  EXPECT_EQ(words, (std::vector<int32_t>{3, 1, 2, 1, 0x40}));
  // Sides exchanged and the header changed come back as records; without data ranges no rebuild.
  pwbytes::PutU32LE(out + 12, 2);
  pwbytes::PutU32LE(out + 16, 1);
  pwbytes::PutU32LE(out + 24, 0x48);
  EXPECT_EQ(canvas_.SetChartFrameRequest(5, out), 1);
  EXPECT_EQ(pwbytes::GetU32LE(&chart_.records[{-2, 2, 0}][32]), 0x8u);
  EXPECT_EQ(pwbytes::GetU32LE(&chart_.records[{-2, 4, 0}][32]), 0x5u);
  EXPECT_EQ(pwbytes::GetU32LE(&chart_.records[{1, 0, 0}][4]), 0x48u);
  EXPECT_EQ((chart_.records[{108, 0, 0}]), r108);
  EXPECT_EQ(chart_.regenerations, 0);
  // The same write now also rebuilds the chart, because the document has a data-range block for
  // it.
  GiveDataTitle(0x6002, std::vector<uint8_t>(156, 0));
  EXPECT_EQ(canvas_.SetChartFrameRequest(5, out), 1);
  EXPECT_EQ(chart_.regenerations, 1);
  // No record 108, or one series with header flag 0x8000: no overlay type or first series.
  chart_.records.erase({108, 0, 0});
  ASSERT_EQ(canvas_.GetChartFrameRequest(5, out), 1);
  EXPECT_EQ(pwbytes::GetI32LE(out + 4), 0);
  chart_.records[{108, 0, 0}] = r108;
  chart_.seriesCount = 1;
  pwbytes::PutU32LE(&chart_.records[{1, 0, 0}][4], 0x8000);
  ASSERT_EQ(canvas_.GetChartFrameRequest(5, out), 1);
  EXPECT_EQ(pwbytes::GetI32LE(out + 4), 0);
  // Only the overlay type and first series are blanked; the flags 0x1 | 0x2 | 0x8 = 0xB of record
  // 108 still come through.
  EXPECT_EQ(pwbytes::GetI32LE(out), 0xB);
}

// The type is record 1's first word: the word after it (the data-changed flags, or what a fresh
// record holds there) is not part of it.
TEST_F(ChartOperationsTest, TheFrameRequestTakesTheChartTypeFromTheHeadersFirstWordOnly) {
  struct Row {
    int16_t type;
    uint16_t after;
  };
  // The words behind the type are chosen to spoil a 32-bit read: type 2 followed by 0xFBFB would
  // come out as 0xFBFB0002.
  for (const Row row : {Row{3, 0}, Row{2, 0xFBFB}, Row{44, 1}, Row{76, 0xFFFF}}) {
    std::vector<uint8_t> header(80, 0);
    pwbytes::PutU16LE(&header[0], uint16_t(row.type));
    pwbytes::PutU16LE(&header[2], row.after);
    chart_.records[{1, 0, 0}] = header;
    uint8_t out[28];
    std::memset(out, 0x55, sizeof out);
    ASSERT_EQ(canvas_.GetChartFrameRequest(5, out), 1);
    EXPECT_EQ(pwbytes::GetI32LE(out + 8), row.type) << std::hex << row.after;
  }
}

TEST_F(ChartOperationsTest, TheDataRequestSharesTheOtherSeriesRangesOnlyWhenTheyAgree) {
  chart_.seriesCount = 3;
  chart_.records[{80, 0, 0}] = Pattern(16, 1);
  chart_.records[{307, 0, 0}] = Pattern(16, 2);
  chart_.records[{306, 0, 0}] = Pattern(16, 3);
  // With three series the other two are 1 and 2. Their -305 records agree, so the shared place
  // shows them; the -304 records differ, so that place must stay zero.
  chart_.records[{-305, 1, 0}] = Pattern(16, 4);
  chart_.records[{-305, 2, 0}] = Pattern(16, 4);
  chart_.records[{-304, 1, 0}] = Pattern(16, 5);
  chart_.records[{-304, 2, 0}] = Pattern(16, 6);
  std::memset(&request_[1804], 0x77, 2264 - 1804);
  ASSERT_EQ(canvas_.GetChartDataRequest(request_.data()), 1);
  EXPECT_EQ(At(1804, 16), Pattern(16, 1));
  EXPECT_EQ(At(2200, 16), Pattern(16, 2));
  EXPECT_EQ(At(2216, 16), Pattern(16, 3));
  EXPECT_EQ(At(2232, 16), Pattern(16, 4));
  EXPECT_EQ(At(2248, 16), std::vector<uint8_t>(16, 0));
  // Only the range places are cleared.
  EXPECT_EQ(At(1820, 16), std::vector<uint8_t>(16, 0x77));
  // One value in a shared place is written to both other series, so the two -304 records, which
  // differed before, are equal afterwards.
  Put32(2248, 0xABCD);
  chart_.log.clear();
  ASSERT_EQ(canvas_.SetChartDataRequest(request_.data()), 1);
  EXPECT_EQ(Writes(), (std::vector<std::string>{"S 80 0 0 16", "S 306 0 0 16", "S 307 0 0 16", "S -304 1 0 16",
                                                "S -305 1 0 16", "S -304 2 0 16", "S -305 2 0 16"}));
  EXPECT_EQ((chart_.records[{-304, 2, 0}]), At(2248, 16));
  EXPECT_EQ(chart_.regenerations, 1);
  chart_.currentStatus = 4001;
  EXPECT_EQ(canvas_.GetChartDataRequest(request_.data()), 0);
  EXPECT_EQ(canvas_.SetChartDataRequest(request_.data()), 0);
}

}  // namespace

namespace {

// The overlay part keeps the main axes' numbers plus two.
int16_t FakeOverlayAxis(int16_t axis) { return int16_t(axis + 2); }

// An axis record whose range and break count the percent switch reads.
std::vector<uint8_t> AxisRecord(double start, double end, int16_t breaks) {
  // The filler makes any byte the percent switch should leave alone easy to check. The range lies
  // with its end at 40 and its start at 56, so the start is not the lower offset.
  std::vector<uint8_t> a(216, 0x11);
  pwbytes::PutU32LE(&a[32], 0x1);
  pwbytes::PutF64LE(&a[56], start);
  pwbytes::PutF64LE(&a[40], end);
  pwbytes::PutU16LE(&a[172], uint16_t(breaks));
  return a;
}
std::vector<uint8_t> BreakRecord(double lower, double upper) {
  std::vector<uint8_t> b(120, 0);
  // The lower bound is at 40 and the upper at 56, the reverse of the axis record, where 40 holds
  // the end.
  pwbytes::PutF64LE(&b[40], lower);
  pwbytes::PutF64LE(&b[56], upper);
  return b;
}

}  // namespace

// Percent plotting works on the value axis, the overlay's when the chart has one: the request's
// axis and axis block, the header flag in the request only, and the axis record stored; a break
// is dropped only when it leaves the new range.
TEST_F(ChartOperationsTest, PercentPlottingSwitchesTheValueAxisAndDropsABreakOutsideIt) {
  services_.getOverlayAxis = FakeOverlayAxis;
  SetChartRequestServices(&services_);
  // Main axis 1 becomes overlay axis 1 + 2 = 3, so the records -2 and -318 are expected under sub
  // 3 and the request's index becomes 3.
  chart_.xyAnswer = 1;
  const struct {
    int32_t percent;
    double breakLower, breakUpper;
    uint32_t flags;
    double start, end;
    int16_t breaks;
  } rows[] = {
      {1, 5.0, 10.0, 0x1, 0.0, 1.0, 0},    // the break lies beyond 0..1
      {1, 0.2, 0.4, 0x1, 0.0, 1.0, 1},     // inside: kept
      {0, 5.0, 10.0, 0xC01, -3.0, 20.0, 1},  // off: the range as it was, the break inside it
  };
  for (const auto& row : rows) {
    // Stored anew for each row, because the switch before has changed the flags, the range and
    // perhaps the break count.
    chart_.records[{-2, 3, 0}] = AxisRecord(-3.0, 20.0, 1);
    chart_.records[{-318, 3, 0}] = BreakRecord(row.breakLower, row.breakUpper);
    // Starts with the opposite of the wanted state: 0x2 must become 0x402 when switching on, and
    // 0x402 must become 0x2 when switching off. Bit 0x2 has to survive both.
    Put32(kHeaderPlace + 4, row.percent ? 0x2 : 0x402);
    chart_.log.clear();
    EXPECT_EQ(canvas_.SetAxisPercentMode(request_.data(), row.percent, 0), 1);
    EXPECT_EQ(Get16(kIndex), 3);
    EXPECT_EQ(Get32(kHeaderPlace + 4), row.percent ? 0x402u : 0x2u);
    // One write only: the header's new flag stays in the request, and a dropped break shows as the
    // count of 0 in the axis record.
    EXPECT_EQ(Writes(), std::vector<std::string>{"S -2 3 0 216"});
    const std::vector<uint8_t>& stored = chart_.records[{-2, 3, 0}];
    EXPECT_EQ(std::vector<uint8_t>(request_.begin() + kAxisPlace, request_.begin() + kAxisPlace + 216), stored);
    EXPECT_EQ(pwbytes::GetU32LE(&stored[32]), row.flags) << row.breakLower;
    EXPECT_EQ(pwbytes::GetF64LE(&stored[56]), row.start);
    EXPECT_EQ(pwbytes::GetF64LE(&stored[40]), row.end);
    EXPECT_EQ(pwbytes::GetI16LE(&stored[172]), row.breaks) << row.breakLower;
    // Switching on sets this value to 0. Switching off must leave the filler, and the expected
    // number is read from a fresh record instead of being spelled out.
    EXPECT_EQ(pwbytes::GetF64LE(&stored[184]), row.percent ? 0.0 : pwbytes::GetF64LE(&AxisRecord(0, 0, 0)[184]));
  }
  // The axis cannot be read: nothing is stored and the block holds no stale axis.
  chart_.readStatus[{-2, 3, 0}] = 2003;
  chart_.log.clear();
  EXPECT_EQ(canvas_.SetAxisPercentMode(request_.data(), 1, 0), 0);
  EXPECT_TRUE(Writes().empty());
  // The block held axis 3 from the last row, so a zero here shows that it was cleared and that a
  // caller cannot mistake old data for an answer.
  EXPECT_EQ(request_[kAxisPlace], 0);
}

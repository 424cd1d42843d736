/*
 * Exercises window records through WindowMessage and the functions around it: creation and
 * defaults, activation, controls, zoom, page layout, the port registry, undo steps and disposal.
 * Ports come either from Create, which sends the create message and so gives them a window record,
 * or from the fake port layer, which can also bind them to a native window. Current records, the
 * port registry, the standard procedures and the cached screen resolution are shared state, so the
 * fixture clears them between tests. Ports made by Create outlive TearDown and are released in the
 * fixture's destructor.
 */
#include "core/window_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/current_records.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "model/doc_record.h"
#include "objects/object_undo.h"
#include "platform/registry/registry.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

// Window procedures are plain function pointers and cannot capture, so the log lives at namespace
// scope and SetUp empties it.
std::vector<int16_t> gProcMessages;
// Logs the message and then hands it to WindowMessage, so the normal handling still runs and any
// messages it sends back through the record's procedure are logged too. Creation is logged but
// answered with 0.
int32_t RecordingProc(int16_t message, GrafPtr port, void* data) {
  gProcMessages.push_back(message);
  return message == kWindowMsgCreate ? 0 : WindowMessage(message, port, data);
}
// Serves as a second, distinct address, so a test can tell which procedure was stored.
int32_t OtherProc(int16_t, GrafPtr, void*) { return 0; }

class WindowRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentRecords();
    ResetPortRegistry();
    ResetScreenLogPixels();
    gProcMessages.clear();
  }
  void TearDown() override {
    // A handle still in prefs_ belongs to the fixture. Tests that dispose it themselves set prefs_
    // to null first, or it would be disposed twice.
    if (prefs_) pwml_DisposeHandle(prefs_);
    ResetCurrentRecords();
    ResetPortRegistry();
    pwscreen::ResetScreen();
    ResetScreenLogPixels();
    pwresources::SetStringHook(nullptr);
    SetStandardWindowProcs({});
  }

  // A preferences record whose second word holds the flags given.
  void UsePrefs(uint32_t word1) {
    prefs_ = pwml_NewHandleClear(872);
    // The flags go in at byte offset 4, little-endian, which is the second 32-bit word. The rest
    // of the record stays zero.
    pwbytes::PutU32LE(*prefs_ + 4, word1);
    SetPrefsHandle(prefs_);
  }

  // Sends the create message and returns the port it reports, or null when the message does not
  // answer 1. Successful ports are remembered in made_, so tests must not dispose the port itself,
  // though they may dispose its window record.
  GrafPtr Create(int16_t kind, uint32_t flags, Rect bounds = Rect{0, 0, 100, 200}) {
    WindowDescription desc;
    desc.kind = kind;
    desc.bounds = bounds;
    desc.flags = flags;
    if (WindowMessage(kWindowMsgCreate, nullptr, &desc) != 1) return nullptr;
    made_.push_back(desc.result);
    return desc.result;
  }

  static WindowRecord* Record(GrafPtr port) { return WindowRecordOf(GetPortWindowRecord(port)); }

  pwfake::FakePortLayer ports_;
  Handle prefs_ = nullptr;
  std::vector<GrafPtr> made_;

 public:
  // Runs after TearDown but before the members are destroyed, so ports_ still exists here. A
  // record the test has already disposed is no problem, since DisposeWindowRecord then just
  // answers false. The picture handle is read out of the port's memory, so it has to be disposed
  // before the port pointer is.
  ~WindowRecordsTest() override {
    for (GrafPtr port : made_) {
      DisposeWindowRecord(port);
      Ptr p = reinterpret_cast<Ptr>(port);
      if (Handle pic = pwbytes::GetSlotPtr<char*>(p + kPortWindowPic)) pwml_DisposeHandle(pic);
      pwml_DisposePtr(p);
    }
  }
};

TEST_F(WindowRecordsTest, CreatingAWindowRecordByKind) {
  // Kind 8 is the one that changes on the way in: it is stored as 4, yet its style of 139 differs
  // from the 0x81 of a window asked for as kind 4. Kinds 2 and 0 share the style 0x80.
  const struct {
    int16_t kind;
    int16_t storedKind;
    int16_t style;
  } cases[] = {{8, 4, 139}, {4, 4, 0x81}, {2, 2, 0x80}, {0, 0, 0x80}};
  for (const auto& c : cases) {
    GrafPtr port = Create(c.kind, kWindowDescNoNativeWindow | 0x3);
    ASSERT_NE(port, nullptr);
    const char* p = reinterpret_cast<const char*>(port);
    EXPECT_EQ(pwbytes::GetI16LE(p + kPortWindowKind), c.storedKind) << c.kind;
    EXPECT_NE(pwbytes::GetSlot(p + kPortWindowPic), 0u);
    const WindowRecord* r = Record(port);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(pwml_GetHandleSize(GetPortWindowRecord(port)), 584);
    EXPECT_EQ(r->windowStyle, c.style);
    EXPECT_EQ(WindowProcOf(r), &WindowMessage);
  }
  // Without the offscreen flag the emulation cannot make the window.
  WindowDescription desc;
  desc.kind = 2;
  EXPECT_EQ(WindowMessage(kWindowMsgCreate, nullptr, &desc), 0);
  EXPECT_EQ(desc.result, nullptr);
  EXPECT_EQ(WindowMessage(kWindowMsgCreate, nullptr, nullptr), 0);
}

TEST_F(WindowRecordsTest, NewRecordDefaults) {
  // The fields of a Rect run top, left, bottom, right, so the bounds have top 1 and right 4.
  GrafPtr port = Create(2, kWindowDescNoNativeWindow | 0x100, Rect{1, 2, 3, 4});
  const WindowRecord* r = Record(port);
  EXPECT_EQ(r->flags, kWindowDescNoNativeWindow | 0x100);
  EXPECT_EQ(r->bounds.top, 1);
  EXPECT_EQ(r->bounds.right, 4);
  EXPECT_EQ(r->pageSize, 5120);
  EXPECT_EQ(r->zoomNumerator, 1);
  EXPECT_EQ(r->zoomDenominator, 1);
  EXPECT_EQ(r->savedZoom, kZoomOneToOne);
  EXPECT_EQ(r->gridStepH, 4608);
  EXPECT_EQ(r->gridStepV, 4608);
  EXPECT_EQ(r->gridStepHF, 4608.0);
  EXPECT_EQ(r->gridStepVF, 4608.0);
  EXPECT_EQ(r->displayUnit, 0);
  EXPECT_EQ(r->reserved528, -1);
  EXPECT_EQ(r->pageId, -1);
  EXPECT_EQ(r->margins.top, 0);  // no preferences: no margins
}

TEST_F(WindowRecordsTest, DefaultsFollowThePreferences) {
  // The two settings act independently: bit 0x20 of the preferences word takes the margins from 24
  // to 0, and the metric default changes grid step and display unit. The metric step is 3629 as an
  // integer but 3628.0 as a double, so the two fields need separate expectations.
  const struct {
    uint32_t prefsWord;
    bool metric;
    int16_t margin;
    int32_t grid;
    double gridF;
    uint8_t unit;
  } cases[] = {
      {0, false, 24, 4608, 4608.0, 0},
      {0x20, false, 0, 4608, 4608.0, 0},
      {0, true, 24, 3629, 3628.0, 1},
      {0x20, true, 0, 3629, 3628.0, 1},
  };
  for (const auto& c : cases) {
    UsePrefs(c.prefsWord);
    SetMetricDefault(c.metric);
    const WindowRecord* r = Record(Create(0, kWindowDescNoNativeWindow));
    EXPECT_EQ(r->margins.left, c.margin) << c.prefsWord << c.metric;
    EXPECT_EQ(r->margins.bottom, c.margin);
    EXPECT_EQ(r->gridStepH, c.grid);
    EXPECT_EQ(r->gridStepV, c.grid);
    EXPECT_EQ(r->gridStepVF, c.gridF);
    EXPECT_EQ(r->displayUnit, c.unit);
    // The current preferences are cleared before the handle is disposed, so nothing refers to a
    // dead record. Nulling prefs_ afterwards keeps TearDown from disposing it again.
    SetPrefsHandle(nullptr);
    pwml_DisposeHandle(prefs_);
    prefs_ = nullptr;
  }
}

TEST_F(WindowRecordsTest, DocumentRecordDefaults) {
  SetStandardWindowProcs({&RecordingProc, &OtherProc, nullptr, nullptr});
  // Bit 0x20 of the preferences turns flags 0x19 into 0x1, which removes the bits 0x18. The grid
  // step follows the language string instead: en_us gives 4608, while jpn or no string at all
  // gives 3629.
  const struct {
    uint32_t prefsWord;
    const char16_t* language;  // string 11
    uint32_t flags;
    int32_t grid;
  } cases[] = {
      {0, u"en_us", 0x19, 4608},
      {0x20, u"en_us", 0x1, 4608},
      {0, u"jpn", 0x19, 3629},
      {0, nullptr, 0x19, 3629},
  };
  for (const auto& c : cases) {
    UsePrefs(c.prefsWord);
    const std::u16string tag = c.language ? c.language : u"";
    // The tag is captured by value because the hook stays installed after this iteration's string
    // is gone, until the next iteration replaces it or TearDown removes it. An empty tag stands
    // for a missing string and yields no value.
    pwresources::SetStringHook([tag](int32_t id) -> std::optional<QString> {
      if (id == 11 && !tag.empty()) return QString::fromStdU16String(tag);
      return std::nullopt;
    });
    // This record is initialised directly, without a port, so the destructor does not know it and
    // the loop has to dispose it.
    Handle h = pwml_NewHandleClear(584);
    InitWindowRecord(h);
    const WindowRecord* r = WindowRecordOf(h);
    EXPECT_EQ(r->flags, c.flags);
    EXPECT_EQ(r->gridStepH, c.grid);
    EXPECT_EQ(r->pagesDown, 1);
    EXPECT_EQ(r->pagesAcross, 1);
    EXPECT_EQ(WindowProcOf(r), &RecordingProc);
    EXPECT_EQ(r->savedZoom, kZoomOneToOne);
    pwml_DisposeHandle(h);
    SetPrefsHandle(nullptr);
    pwml_DisposeHandle(prefs_);
    prefs_ = nullptr;
  }
}

TEST_F(WindowRecordsTest, WindowProcTypes) {
  // Type numbers 0 to 3 pick from these four procedures in order. RecordingProc appears both first
  // and last, so type 3 is checked right after WindowMessage to show that the stored value
  // changed.
  SetStandardWindowProcs({&RecordingProc, &OtherProc, &WindowMessage, &RecordingProc});
  Handle h = pwml_NewHandleClear(584);
  // The numbers just outside the range, 4 and -1, must store no procedure rather than leave the
  // previous one in place.
  const std::pair<int16_t, WindowProcPtr> cases[] = {
      {0, &RecordingProc}, {1, &OtherProc}, {2, &WindowMessage}, {3, &RecordingProc}, {4, nullptr}, {-1, nullptr}};
  for (const auto& [kind, proc] : cases) {
    SetWindowProcType(h, kind);
    EXPECT_EQ(WindowProcOf(WindowRecordOf(h)), proc) << kind;
  }
  pwml_DisposeHandle(h);
}

TEST_F(WindowRecordsTest, MessageResults) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  // A null data pointer goes with each type. Type -3 answers 0xFFFF0000, which is -65536 as a
  // signed result, whereas the unknown type 99 answers 0.
  const std::pair<int16_t, int32_t> cases[] = {
      {4, 0}, {5, 1}, {6, 1}, {13, 1}, {18, 1}, {2, 0}, {99, 0}, {-3, int32_t(0xFFFF0000u)}};
  for (const auto& [type, result] : cases) EXPECT_EQ(WindowMessage(type, port, nullptr), result) << type;
}

TEST_F(WindowRecordsTest, ActivationMessagesToTheWindowProcedure) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  WindowRecord* r = Record(port);
  // The record holds an id for the procedure rather than a pointer. WindowProcId makes the id and
  // WindowProcOf turns it back.
  r->windowProc = WindowProcId(&RecordingProc);
  r->toolTracking = 0x1234;
  EXPECT_EQ(CallWindowProc(port, kWindowMsgActivate, nullptr), 1);
  // Only the 7 was sent by the test. The 15 came from WindowMessage, which RecordingProc forwards
  // to and which calls back through the record's procedure. With activateFlag set, a 14 arrives
  // between the two.
  EXPECT_EQ(gProcMessages, (std::vector<int16_t>{7, 15}));
  r->activateFlag = 1;
  gProcMessages.clear();
  CallWindowProc(port, kWindowMsgActivate, nullptr);
  EXPECT_EQ(gProcMessages, (std::vector<int16_t>{7, 14, 15}));
  gProcMessages.clear();
  EXPECT_EQ(CallWindowProc(port, kWindowMsgDeactivate, nullptr), 1);
  // Deactivation follows its 8 with a 15 as well, but without a 14. It also zeroes toolTracking,
  // which held 0x1234 until now.
  EXPECT_EQ(gProcMessages, (std::vector<int16_t>{8, 15}));
  EXPECT_EQ(Record(port)->toolTracking, 0u);
}

// The port's controls: activation highlights them (0), deactivation dims them (254); a control
// is found by the low word of its reference value; an empty list or no port finds nothing.
TEST_F(WindowRecordsTest, ControlsFollowTheWindowsActivationAndAreFoundByTheirReference) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  EXPECT_EQ(FindControlByRef(port, 1), nullptr) << "no controls";
  HiliteControls(port, false);  // nothing to do
  std::vector<Handle> controls;
  // The low words are 5, 7 and 0xFFFE, and the last reads as -2 in sixteen bits. The high word 1
  // of the first value must play no part in a search.
  const int32_t refs[] = {0x00010005, 7, -2};
  for (int32_t ref : refs) {
    Handle h = pwml_NewHandleClear(Size(sizeof(ControlRecord)));
    ASSERT_NE(h, nullptr);
    reinterpret_cast<ControlRecord*>(*h)->contrlRfCon = ref;
    // The start value 99 is neither 0 nor 254, so the first step has to write each control to
    // pass.
    reinterpret_cast<ControlRecord*>(*h)->contrlHilite = 99;
    // Each new control is hung on the one before, so the chain has the order of the vector. The
    // cleared nextControl of the last one ends it.
    if (!controls.empty()) reinterpret_cast<ControlRecord*>(*controls.back())->nextControl = pwbytes::ToSlot(h);
    controls.push_back(h);
  }
  SetPortControlList(port, controls.front());
  const auto hilites = [&] {
    std::vector<int> v;
    for (Handle h : controls) v.push_back(reinterpret_cast<ControlRecord*>(*h)->contrlHilite);
    return v;
  };
  const struct {
    int16_t message;
    int hilite;
  } steps[] = {{kWindowMsgDeactivate, 254}, {kWindowMsgActivate, 0}, {kWindowMsgDeactivate, 254}};
  for (const auto& step : steps) {
    EXPECT_EQ(WindowMessage(step.message, port, nullptr), 1);
    EXPECT_EQ(hilites(), std::vector<int>(3, step.hilite)) << step.message;
  }
  const struct {
    int16_t ref;
    int found;  // index, -1 none
  } finds[] = {{5, 0}, {7, 1}, {-2, 2}, {1, -1}, {0, -1}};
  // Searching for 1 would succeed if the high word of 0x00010005 were compared. Searching for 0
  // must not be satisfied by the end of the list either.
  for (const auto& f : finds)
    EXPECT_EQ(FindControlByRef(port, f.ref), f.found < 0 ? nullptr : controls[size_t(f.found)]) << f.ref;
  // A chain that loops back ends; a chain through a dead handle ends there.
  reinterpret_cast<ControlRecord*>(*controls.back())->nextControl = pwbytes::ToSlot(controls.front());
  EXPECT_EQ(FindControlByRef(port, 1), nullptr);
  EXPECT_EQ(FindControlByRef(nullptr, 5), nullptr);
  // The port lives until the fixture's destructor, so it gives up the list before the controls are
  // disposed.
  SetPortControlList(port, nullptr);
  for (Handle h : controls) pwml_DisposeHandle(h);
}

TEST_F(WindowRecordsTest, DisposingAnObjectListClearsOnlyItsOwnReference) {
  // The disposer is a lambda without captures, which a static local allows. Being static, the list
  // keeps its contents between runs in one process and is emptied first.
  static std::vector<Handle> disposed;
  disposed.clear();
  // What the setter returns is kept and put back at the end, so later tests do not run with this
  // disposer.
  const ObjectListDisposer installed = SetObjectListDisposer([](Handle list, GrafPtr) {
    disposed.push_back(list);
    pwml_DisposeHandle(list);
  });
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  Handle shown = pwml_NewHandle(4);
  Handle other = pwml_NewHandle(4);
  Record(port)->objectList = pwbytes::ToSlot(shown);
  // A list the record does not refer to is still passed to the disposer, but the record's own
  // reference stays. The next message names the record's list and clears the reference.
  EXPECT_EQ(WindowMessage(kWindowMsgDisposeObjectList, port, other), 1);
  EXPECT_EQ(Record(port)->objectList, pwbytes::ToSlot(shown));
  EXPECT_EQ(WindowMessage(kWindowMsgDisposeObjectList, port, shown), 1);
  EXPECT_EQ(Record(port)->objectList, 0u);
  EXPECT_EQ(disposed, (std::vector<Handle>{other, shown}));
  SetObjectListDisposer(installed);
}

TEST_F(WindowRecordsTest, DisposeWindowRecord) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  Record(port)->objectList = pwbytes::ToSlot(pwml_NewHandle(4));
  Record(port)->selectionRecord = pwbytes::ToSlot(pwml_NewHandle(4));
  EXPECT_TRUE(DisposeWindowRecord(port));
  EXPECT_EQ(GetPortWindowRecord(port), nullptr);
  EXPECT_FALSE(DisposeWindowRecord(port));
  EXPECT_FALSE(DisposeWindowRecord(nullptr));
  // The dispose message answers 1 even though the record is already gone, unlike the function,
  // which answers false.
  EXPECT_EQ(WindowMessage(kWindowMsgDispose, port, nullptr), 1);
}

TEST_F(WindowRecordsTest, ZoomSteps) {
  // The expected values step through 1/4, 1/2, 3/4, 1/1, 2/1 and 4/1. A zoom between two of them
  // goes to the neighbour in the given direction: 2/3 goes up to 3/4 or down to 1/2, and 300/100
  // goes to 4/1 or 2/1. From 1/8 a step up reaches 1/4. A step past either end, or a direction of
  // 0, answers -1.
  const struct {
    int32_t from;
    int16_t direction;
    int32_t to;
  } cases[] = {
      {MakeZoom(3, 4), 1, kZoomOneToOne},  {MakeZoom(1, 4), -1, -1},
      {MakeZoom(4, 1), 1, -1},             {kZoomOneToOne, -1, MakeZoom(3, 4)},
      {kZoomOneToOne, 1, MakeZoom(2, 1)},  {MakeZoom(2, 3), 1, MakeZoom(3, 4)},
      {MakeZoom(2, 3), -1, MakeZoom(1, 2)}, {MakeZoom(1, 3), 1, MakeZoom(1, 2)},
      {MakeZoom(1, 3), -1, MakeZoom(1, 4)}, {MakeZoom(300, 100), 1, MakeZoom(4, 1)},
      {MakeZoom(300, 100), -1, MakeZoom(2, 1)}, {MakeZoom(1, 8), 1, MakeZoom(1, 4)},
      {MakeZoom(1, 8), -1, -1},            {kZoomOneToOne, 0, -1},
  };
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  for (const auto& c : cases) {
    WindowRecord* r = Record(port);
    // A packed zoom has its numerator in the high sixteen bits and its denominator in the low
    // ones, so 3/4 is 0x00030004. Writing the fields directly sets the start without going through
    // SetWindowZoom.
    r->zoomNumerator = int16_t(uint32_t(c.from) >> 16);
    r->zoomDenominator = int16_t(c.from & 0xFFFF);
    EXPECT_EQ(ZoomStep(port, c.direction, nullptr), c.to) << std::hex << c.from << " " << c.direction;
    // A refused step must leave the zoom as it was.
    EXPECT_EQ(GetWindowZoom(port), c.to == -1 ? c.from : c.to);
  }
}

TEST_F(WindowRecordsTest, LeavingOneToOneSavesIt) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  // A new record already has 1:1 as its saved zoom, so another value is planted first. Otherwise
  // the check below would pass even if nothing was saved.
  Record(port)->savedZoom = MakeZoom(2, 1);
  ZoomStep(port, 1, nullptr);  // 1:1 -> 2:1
  EXPECT_EQ(Record(port)->savedZoom, kZoomOneToOne);
  Record(port)->savedZoom = MakeZoom(1, 2);
  ZoomStep(port, 1, nullptr);  // 2:1 -> 4:1 leaves the saved zoom
  EXPECT_EQ(Record(port)->savedZoom, MakeZoom(1, 2));
}

TEST_F(WindowRecordsTest, ZoomingAboutAPointKeepsItInPlace) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  WindowRecord* r = Record(port);
  // The palette's size is taken off the point, so (110, 220) lies 100 pixels down and 200 across
  // within the content.
  r->paletteSize = Point{10, 20};
  r->scrollOrigin = LPoint{1000, 2000};
  // At 1:1 and 96 dpi a pixel is 192 page units; 2:1 halves that.
  const Point pt{110, 220};
  EXPECT_EQ(ZoomStep(port, 1, &pt), MakeZoom(2, 1));
  // A pixel is 72 * 256 / 96 = 192 units at 1:1 and 96 at 2:1. The vertical origin becomes 1000 +
  // 19200 - 9600 = 10600, and the horizontal one 2000 + 38400 - 19200 = 21200.
  EXPECT_EQ(r->scrollOrigin.v, 1000 + 100 * 192 - 100 * 96);
  EXPECT_EQ(r->scrollOrigin.h, 2000 + 200 * 192 - 200 * 96);
  // Zooming out near the top-left would scroll before the page: the origin stops at 0.
  r->scrollOrigin = LPoint{0, 0};
  // Going back to 1:1 from an origin of 0 would give 9600 - 19200 = -9600 vertically, which is
  // raised to 0.
  EXPECT_EQ(ZoomStep(port, -1, &pt), kZoomOneToOne);
  EXPECT_EQ(r->scrollOrigin.v, 0);
  EXPECT_EQ(r->scrollOrigin.h, 0);
}

TEST_F(WindowRecordsTest, SetWindowZoomInvalidatesTheWindow) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  const HWND w = ports_.NewWindow();
  ports_.Bind(port, w);
  WindowRecord* r = Record(port);
  r->windowProc = WindowProcId(&RecordingProc);
  r->contentRect = Rect{0, 0, 100, 200};
  // The update region is emptied first, so whatever turns up in it later comes from a zoom change.
  pwmessages::ValidateRect(w, nullptr);
  // Neither zero nor the zoom already in force counts as a change: both answer false and
  // invalidate nothing.
  EXPECT_FALSE(SetWindowZoom(port, 0));
  EXPECT_FALSE(SetWindowZoom(port, kZoomOneToOne));
  EXPECT_TRUE(pwmessages::UpdateRegion(w).isEmpty());
  EXPECT_TRUE(SetWindowZoom(port, MakeZoom(3, 4)));
  EXPECT_EQ(GetWindowZoom(port), MakeZoom(3, 4));
  // The content is 100 high and 200 wide, while QRect takes x, y, width and height, so the order
  // of the numbers turns round.
  EXPECT_EQ(pwmessages::UpdateRegion(w).boundingRect(), QRect(0, 0, 200, 100));
  // A single 14 in the log also shows that the two refused calls sent no message.
  EXPECT_EQ(gProcMessages, std::vector<int16_t>{14});
}

TEST_F(WindowRecordsTest, FitZoomTakesTheSmallerRatio) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  WindowRecord* r = Record(port);
  r->contentRect = Rect{0, 0, 300, 400};
  // A page of 600 x 400 points is 800 x 533 pixels at 96 dpi: height decides, 300/800.
  r->pageHeight = 600 * 256;
  r->pageWidth = 400 * 256;
  EXPECT_TRUE(SetWindowZoom(port, kZoomToFit));
  // The width alone would allow 400/533, about 75 percent. The height gives 37.5 percent, which is
  // cut to 37 and not rounded up, so the page still fits.
  EXPECT_EQ(GetWindowZoom(port), MakeZoom(37, 100));
}

// Ten ports fit the first block, and the eleventh raises the capacity from 10 to 20. An explicit
// growth adds exactly the number asked for, giving 25, and a growth of 0 is refused, as is
// registering a null port or removing a port twice.
TEST_F(WindowRecordsTest, PortRegistryGrowsByTen) {
  std::vector<GrafPtr> ports;
  for (int i = 0; i < 11; ++i) ports.push_back(ports_.NewPort());
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(RegisterPort(ports[i]));
  EXPECT_EQ(PortRegistryCapacity(), 10);
  EXPECT_TRUE(RegisterPort(ports[10]));
  EXPECT_EQ(PortRegistryCapacity(), 20);
  EXPECT_TRUE(IsPortRegistered(ports[10]));
  EXPECT_TRUE(UnregisterPort(ports[3]));
  EXPECT_FALSE(IsPortRegistered(ports[3]));
  EXPECT_FALSE(UnregisterPort(ports[3]));
  EXPECT_TRUE(GrowPortRegistry(5));
  EXPECT_EQ(PortRegistryCapacity(), 25);
  EXPECT_FALSE(GrowPortRegistry(0));
  EXPECT_FALSE(RegisterPort(nullptr));
}

TEST_F(WindowRecordsTest, InvalAllWindowsReachesVisibleRegisteredPorts) {
  GrafPtr shown = ports_.NewPort();
  GrafPtr hidden = ports_.NewPort();
  // The visible byte is cleared directly in the port's memory. Both ports are bound and registered
  // alike, so this is the one difference that can explain the result.
  reinterpret_cast<char*>(hidden)[kPortVisible] = 0;
  const HWND a = ports_.NewWindow(), b = ports_.NewWindow();
  ports_.Bind(shown, a);
  ports_.Bind(hidden, b);
  pwmessages::ValidateRect(a, nullptr);
  pwmessages::ValidateRect(b, nullptr);
  RegisterPort(shown);
  RegisterPort(hidden);
  InvalAllWindows();
  EXPECT_FALSE(pwmessages::UpdateRegion(a).isEmpty());
  EXPECT_TRUE(pwmessages::UpdateRegion(b).isEmpty());
}

TEST_F(WindowRecordsTest, DocumentPages) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  const HWND w = ports_.NewWindow();
  ports_.Bind(port, w);
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  // The page layout in the document record has the height at offset 8 and the width at offset 12,
  // both in 1/256 point. SetDocumentPages copies them into the window record and multiplies them
  // by the page counts.
  pwbytes::PutU32LE(*doc + kDocPageLayout + 8, 792 * 256);
  pwbytes::PutU32LE(*doc + kDocPageLayout + 12, 612 * 256);
  Record(port)->docRecord = pwbytes::ToSlot(doc);
  SetDocumentPages(port, 3, 2, false);
  const WindowRecord* r = Record(port);
  EXPECT_EQ(r->pageHeight, 792 * 256);
  EXPECT_EQ(r->pageWidth, 612 * 256);
  EXPECT_EQ(r->pagesAcross, 3);
  EXPECT_EQ(r->pagesDown, 2);
  EXPECT_EQ(r->documentWidth, 3 * 612 * 256);
  EXPECT_EQ(r->documentHeight, 2 * 792 * 256);
  // The counts are packed with pages across in the high word and pages down in the low word.
  EXPECT_EQ(uint32_t(r->pageCounts), 0x00030002u);
  EXPECT_TRUE(ports_.Received(PWM_WINDOWCOMMAND).empty());
  // The last argument decides whether a window command message is sent. The first call passed
  // false and sent none, so exactly one is expected now.
  SetDocumentPages(port, 1, 1, true);
  EXPECT_EQ(ports_.Received(PWM_WINDOWCOMMAND).size(), 1u);
  pwml_DisposeHandle(doc);
}

TEST_F(WindowRecordsTest, SubViewRectMovesByTheScrollOrigin) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  // As top, left, bottom, right this is 10, 20, 30, 40. With the offset asked for, v = 5 is added
  // to top and bottom and h = 7 to left and right, giving 15, 27, 35, 47. Without it the stored
  // rectangle comes back unchanged.
  Record(port)->subViewRect = Rect{10, 20, 30, 40};
  Record(port)->scrollOrigin = LPoint{5, 7};
  Rect r{};
  EXPECT_TRUE(GetSubViewRect(port, &r, false));
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 40);
  EXPECT_TRUE(GetSubViewRect(port, &r, true));
  EXPECT_EQ(r.top, 15);
  EXPECT_EQ(r.left, 27);
  EXPECT_EQ(r.bottom, 35);
  EXPECT_EQ(r.right, 47);
  EXPECT_FALSE(GetSubViewRect(nullptr, &r, true));
}

TEST_F(WindowRecordsTest, PlaceWindowInsideTheSavedRectangle) {
  GrafPtr port = ports_.NewPort();
  const HWND w = ports_.NewWindow();
  ports_.Bind(port, w);
  *GetLastRect() = Rect{50, 100, 450, 700};
  // The four numbers act as insets from top, left, bottom and right of the saved rectangle. The
  // client area starts at x = 100 + 20 and y = 50 + 10, its width is 600 - 20 - 40 = 540, and its
  // height is 400 - 10 - 30 = 360.
  PlaceWindow(port, 10, 20, 30, 40);
  POINT origin{0, 0};
  pwmessages::ClientToScreen(w, &origin);
  RECT client{};
  pwmessages::GetClientRect(w, &client);
  EXPECT_EQ(origin.x, 120);
  EXPECT_EQ(origin.y, 60);
  EXPECT_EQ(client.right, 600 - 60);
  EXPECT_EQ(client.bottom, 400 - 40);
}

TEST_F(WindowRecordsTest, NoPaletteOnDeepScreens) {
  for (int depth : {16, 24, 32}) {
    pwscreen::SetScreen(pwscreen::MakeScreen(800, 600, depth));
    EXPECT_EQ(SetupWindowPalette(ports_.NewPort()), nullptr) << depth;
  }
}

TEST_F(WindowRecordsTest, ScreenResolutionIsCachedUntilReset) {
  pwscreen::SetScreen(pwscreen::MakeScreen(800, 600, 32, 96));
  EXPECT_EQ(GetScreenLogPixelsX(), 96);
  EXPECT_EQ(GetScreenLogPixelsY(), 96);
  // The screen changes under a value already read, so 96 must still be answered until the reset
  // makes the next call read the new 120.
  pwscreen::SetScreen(pwscreen::MakeScreen(800, 600, 32, 120));
  EXPECT_EQ(GetScreenLogPixelsX(), 96);
  ResetScreenLogPixels();
  EXPECT_EQ(GetScreenLogPixelsX(), 120);
  EXPECT_EQ(GetScreenLogPixelsY(), 120);
}

TEST_F(WindowRecordsTest, CellMessageCarriesTheBlockAndTheSheetMatch) {
  GrafPtr port = ports_.NewPort();
  CellMessageBlock seen{};
  // The start value -1 is neither of the two results, so a message that never arrives cannot pass
  // for a match or a mismatch.
  LPARAM match = -1;
  pwmessages::WindowSpec made;
  made.proc = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != PWM_CELLMESSAGE) return 0;
    // The block is copied while the message is being handled, because the pointer in lParam is
    // only known to be good during the send.
    std::memcpy(&seen, reinterpret_cast<const void*>(lp), sizeof seen);
    match = LPARAM(wp);
    return 1;
  };
  const HWND w = pwmessages::CreateNativeWindow(made);
  ports_.Bind(port, w);
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  pwbytes::PutU16LE(*doc + kDocCurrentSheetId, 3);
  SetCurrentDocRecord(doc);
  // The answer 1 is the window procedure's own result handed back. The current sheet id is 3, so
  // kind 3 arrives with a wParam of 1 and kind 4 with 0.
  EXPECT_EQ(SendCellMessage(port, 77, 3, 9), 1);
  EXPECT_EQ(seen.value, 77);
  EXPECT_EQ(seen.kind, 3);
  EXPECT_EQ(seen.extra, 9);
  EXPECT_EQ(match, 1);
  SendCellMessage(port, 77, 4, 9);
  EXPECT_EQ(match, 0);
  // The window's procedure refers to local variables, so the window is destroyed before they go
  // out of scope.
  pwmessages::DestroyWindow(w);
  pwml_DisposeHandle(doc);
}

}  // namespace

namespace {

std::vector<std::string> gSteps;
// StepUndo answers 1 and StepRedo 0, so the message's result shows which one ran, in addition to
// the log.
int16_t StepUndo(Handle) {
  gSteps.push_back("undo");
  return 1;
}
int16_t StepRedo(Handle) {
  gSteps.push_back("redo");
  return 0;
}

// An undo record as the object engine lays it out, with the routines given.
Handle NewStepRecord(GrafPtr port, int16_t action, uint32_t undo, uint32_t redo) {
  // The record keeps the port as a slot and the routines as registry ids, where an id of 0 means
  // no routine. The caller owns the handle unless a message disposes it.
  Handle h = pwml_NewHandleClear(Size(sizeof(UndoRecord)));
  UndoRecord* r = UndoRecordOf(h);
  r->port = pwbytes::ToSlot(port);
  r->action = action;
  r->undoRoutine = undo;
  r->redoRoutine = redo;
  return h;
}

}  // namespace

// Message 21 runs the routine the code's sign names and answers its result; without a record or
// a routine it answers 1.
TEST_F(WindowRecordsTest, AnActionStepRunsTheRoutineOfTheCodesSign) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  const uint32_t undo = pwregistry::ProcedureIdOf(&StepUndo), redo = pwregistry::ProcedureIdOf(&StepRedo);
  // Code 5 runs the undo routine and -5 the redo routine. In the last two cases the other routine
  // is present, and it must not be run as a substitute for the missing one.
  const struct {
    int16_t action;
    uint32_t undo, redo;
    int32_t answer;
    std::vector<std::string> steps;
  } cases[] = {{5, undo, redo, 1, {"undo"}}, {-5, undo, redo, 0, {"redo"}}, {5, 0, redo, 1, {}}, {-5, undo, 0, 1, {}}};
  for (const auto& c : cases) {
    gSteps.clear();
    Handle record = NewStepRecord(port, c.action, c.undo, c.redo);
    EXPECT_EQ(WindowMessage(kWindowMsgClose, port, record), c.answer) << c.action;
    EXPECT_EQ(gSteps, c.steps) << c.action;
    pwml_DisposeHandle(record);
  }
  EXPECT_EQ(WindowMessage(kWindowMsgClose, port, nullptr), 1);
}

// Message 22 with an object-edit record disposes it with what it saved and forgets it as pending.
TEST_F(WindowRecordsTest, ClosingAnActionDisposesItsRecord) {
  GrafPtr port = Create(0, kWindowDescNoNativeWindow);
  Handle record = NewStepRecord(port, 22, pwregistry::ProcedureIdOf(&UndoObjectAction),
                                pwregistry::ProcedureIdOf(&RedoObjectAction));
  Handle saved = pwml_NewHandle(8);
  UndoRecordOf(record)->savedHandle = pwbytes::ToSlot(saved);
  Record(port)->toolTracking = pwbytes::ToSlot(record);
  // The message used here also disposes plain object lists, so the record must first be recognised
  // as an object-edit record for the rest of the test to mean anything.
  ASSERT_TRUE(IsObjectUndoRecord(record));
  EXPECT_EQ(WindowMessage(kWindowMsgDisposeObjectList, port, record), 1);
  EXPECT_EQ(Record(port)->toolTracking, 0u);
  // The message has disposed both handles, so the test must not do it again.
  EXPECT_FALSE(IsValidHandle(record));
  EXPECT_FALSE(IsValidHandle(saved));
}

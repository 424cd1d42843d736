/*
 * Checks the port manager through the public calls, over offscreen worlds, window ports, basic
 * ports and the screen port that pwml_InitGraf publishes in _qd.thePort. Two pieces of state run
 * through the tests: the current port, read with pwml_GetPort, and the context drawing is bound
 * to, read with PWML_GetDrawingDC. Ownership is checked by counting allocated handles and live
 * window contexts before and after a call. Tests that need the screen port call pwml_InitGraf
 * first. The last test restarts the toolbox on a media layer and has to put the ordinary start
 * back.
 */
#include <dlfcn.h>

#include <QSettings>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"
#include "tests/support/packed.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/diagnostics.h"
#include "toolbox/port_manager.h"
#include "tests/toolbox/media_layer_fixture.h"

namespace {

using namespace qdtest;

class Ports : public QuickDrawTest {};

TEST_F(Ports, TheDefaultWorldIsCurrentAfterStartUp) {
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  ASSERT_NE(port, nullptr);
  const CGrafPort* cport = AsColor(port);
  EXPECT_TRUE(Same(cport->portRect, Rect{0, 0, 10, 10}));
  EXPECT_EQ(uint16_t(cport->portVersion), 0xC000);
  EXPECT_EQ(PixMapOf(cport)->pixelSize, 1);
  EXPECT_NE(pwml_GetPortHDC(port), nullptr);
  pwml_InitGraf(nullptr);
  // pwml_InitGraf publishes a screen port of its own, so the global names a different port from
  // the default world found current above.
  EXPECT_NE(pwbytes::ToSlot(port), pwtest::Val(_qd.thePort));
  // The default world belongs to the manager: disposing of it does nothing.
  pwml_DisposeGWorld(AsColor(port));
  EXPECT_NE(pwml_GetPortHDC(port), nullptr);
  pwml_GetPort(nullptr);  // a null out pointer is not written
}

TEST_F(Ports, ColourPortRecordsStartAsTheToolboxDoes) {
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 4, 4});
  ASSERT_NE(world, nullptr);
  // The OR of the three components is 0 only if each is 0, so the foreground is black. The AND in
  // the next line is 0xFFFF only if each has all its bits set, so the background is white.
  EXPECT_EQ(world->rgbFgColor.red | world->rgbFgColor.green | world->rgbFgColor.blue, 0);
  EXPECT_EQ(world->rgbBkColor.red & world->rgbBkColor.green & world->rgbBkColor.blue, 0xFFFF);
  for (uint32_t slot : {world->bkPixPat, world->pnPixPat, world->fillPixPat}) {
    const PixPat* pat = PixPatAt(slot);
    ASSERT_NE(pat, nullptr);
    for (uint8_t b : pat->pat1Data.pat) EXPECT_EQ(b, 0xFF);
  }
  // A new port's clip region spans the whole signed 16-bit coordinate range and so cuts nothing
  // off, while its visible region is exactly the port rectangle.
  EXPECT_TRUE(Same(BoxOf(world->clipRgn), Rect{-32768, -32768, 32767, 32767}));
  EXPECT_TRUE(Same(BoxOf(world->visRgn), Rect{0, 0, 4, 4}));
  EXPECT_NE(world->grafProcs, 0u);
  // The pen of a fresh record is 0 by 0. It becomes 1 by 1 when the port is made current, as the
  // next test shows.
  EXPECT_EQ(world->pnSize.h | world->pnSize.v | world->txFont | world->txSize, 0);
}

TEST_F(Ports, MakingAPortCurrentBindsTheDrawingContextAndResetsThePen) {
  GWorldPtr a = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 8, 8});
  GWorldPtr b = NewWorld(1, Rect{0, 0, 8, 8});
  // The pen's size, mode and pattern are all moved off their defaults first, so the values checked
  // after pwml_MacSetPort can only come from its reset.
  a->pnSize = Point{5, 7};
  a->pnMode = srcXor;
  PixPatAt(a->pnPixPat)->pat1Data = Pattern{{1, 2, 3, 4, 5, 6, 7, 8}};
  // Creating worlds binds nothing: the drawing context stays 0 until a port is made current.
  EXPECT_EQ(PWML_GetDrawingDC(), 0u);
  pwml_MacSetPort(AsGraf(a));
  EXPECT_EQ(PWML_GetDrawingDC(), HDC(uintptr_t(pwml_GetPortHDC(AsGraf(a)))));
  EXPECT_EQ(a->pnSize.h, 1);
  EXPECT_EQ(a->pnSize.v, 1);
  EXPECT_EQ(a->pnMode, patCopy);
  for (uint8_t byte : PixPatAt(a->pnPixPat)->pat1Data.pat) EXPECT_EQ(byte, 0xFF);
  pwml_SetGWorld(b, nullptr);
  EXPECT_EQ(PWML_GetDrawingDC(), HDC(uintptr_t(pwml_GetPortHDC(AsGraf(b)))));
  // No port: no binding, and the context is what it was before the first binding.
  pwml_MacSetPort(nullptr);
  // The variable starts out as a real port, so finding null in it afterwards proves that
  // pwml_GetPort wrote the answer.
  GrafPtr port = AsGraf(a);
  pwml_GetPort(&port);
  EXPECT_EQ(port, nullptr);
  EXPECT_EQ(PWML_GetDrawingDC(), 0u);
}

TEST_F(Ports, AWindowPortFollowsItsWindow) {
  const HWND window = MakeWindow(200, 100);
  GrafPtr port = pwml_CreatePortAssociation(WindowArg(window), nullptr, 2);
  ASSERT_NE(port, nullptr);
  const CGrafPort* cport = AsColor(port);
  // A Rect lists top, left, bottom, right, so a client area 200 wide and 100 high reads {0, 0,
  // 100, 200}.
  EXPECT_TRUE(Same(cport->portRect, Rect{0, 0, 100, 200}));
  EXPECT_TRUE(Same(BoxOf(cport->visRgn), Rect{0, 0, 100, 200}));
  const PixMap* pm = PixMapOf(cport);
  EXPECT_TRUE(pm->rowBytes & kPixMapFlag);
  // Resolutions are 16.16 fixed point: 96 dots per inch is 96 << 16, or 0x00600000.
  EXPECT_EQ(pwtest::Val(pm->hRes), 96 << 16);
  EXPECT_EQ(pwtest::Val(pm->vRes), 96 << 16);
  EXPECT_EQ(pwtest::Val(pm->pixelType), 16);
  EXPECT_EQ(pm->pixelSize, 32);
  // A window port has no pixels of its own. Its base address is 0 and it answers null for both a
  // context and a bitmap; drawing goes through a window context taken when the port is made
  // current.
  EXPECT_EQ(pm->baseAddr, 0u);
  EXPECT_EQ(pwml_GetPortHDC(port), nullptr);
  EXPECT_EQ(pwml_GetPortHBITMAP(port), nullptr);
  EXPECT_EQ(pwml_GetPortNativeWindow(port), WindowArg(window));
  EXPECT_EQ(pwml_GetNativeWindowPort(WindowArg(window)), port);
  // The window fields behind the port are the owner's.
  uint8_t* record = reinterpret_cast<uint8_t*>(port);
  // The 48 bytes from offset 108 to 155 start as zero. The value then stored at 152 must survive
  // pwml_MacSetPort, which updates the port in front of these bytes.
  for (int i = 108; i < 156; ++i) EXPECT_EQ(record[i], 0) << i;
  pwbytes::PutU32LE(record + 152, 0x1234);
  pwml_MacSetPort(port);
  EXPECT_EQ(pwbytes::GetU32LE(record + 152), 0x1234u);
}

TEST_F(Ports, WindowPortsOfWhatIsNoWindow) {
  EXPECT_EQ(pwml_CreatePortAssociation(WindowArg(0x7777), nullptr, 2), nullptr);
  EXPECT_EQ(pwml_GetNativeWindowPort(WindowArg(0x7777)), nullptr);
  const HWND window = MakeWindow(20, 20);
  // This window is real but has no port yet: the lookup only finds an existing association and
  // does not create one.
  EXPECT_EQ(pwml_GetNativeWindowPort(WindowArg(window)), nullptr);
  EXPECT_EQ(pwml_GetPortNativeWindow(nullptr), nullptr);
  GWorldPtr world = NewWorld(8, Rect{0, 0, 2, 2});
  EXPECT_EQ(pwml_GetPortNativeWindow(AsGraf(world)), nullptr);
  pwml_DestroyPortAssociation(world);  // not a window port: nothing
  EXPECT_NE(pwml_GetPortHDC(AsGraf(world)), nullptr);
}

TEST_F(Ports, SettingAWindowPortReadsTheClientAreaAndKeepsThePendingUpdate) {
  const HWND window = MakeWindow(120, 80);
  GrafPtr port = pwml_CreatePortAssociation(WindowArg(window), nullptr, 2);
  ASSERT_NE(port, nullptr);
  const RECT pending{10, 10, 30, 20};
  pwmessages::InvalidateRect(window, &pending, false);
  pwmessages::MoveWindow(window, 0, 0, 150, 90, false);
  // Invalidated again after the resize, so the region expected below does not depend on the first
  // rectangle having outlived it. The RECT holds edges (10, 10, 30, 20), whereas QRegion takes a
  // position and a size (10, 10, 20, 10).
  pwmessages::InvalidateRect(window, &pending, false);
  pwml_MacSetPort(port);
  // Nothing told the port about the resize. Making it current is what reads the new client area,
  // 150 by 90, into both the rectangle and the visible region.
  EXPECT_TRUE(Same(AsColor(port)->portRect, Rect{0, 0, 90, 150}));
  EXPECT_TRUE(Same(BoxOf(AsColor(port)->visRgn), Rect{0, 0, 90, 150}));
  EXPECT_EQ(pwmessages::UpdateRegion(window), QRegion(10, 10, 20, 10));
  EXPECT_TRUE(pwmessages::UpdateErasePending(window));
  // Drawing lands on the window's own context, given back at the next binding.
  EXPECT_EQ(pwgdi::LiveWindowDCs(), 1u);
  EXPECT_EQ(pwgdi::WindowOfDC(PWML_GetDrawingDC()), window);
  pwml_MacSetPort(nullptr);
  EXPECT_EQ(pwgdi::LiveWindowDCs(), 0u);
}

TEST_F(Ports, SizeWindowAndUpdatePort) {
  const HWND window = MakeWindow(50, 40);
  GrafPtr port = pwml_CreatePortAssociation(WindowArg(window), nullptr, 2);
  pwmessages::MoveWindow(window, 0, 0, 70, 60, false);
  // The width and height passed here do not become the port's size. With a false last argument the
  // record keeps the old 50 by 40; with true it takes the window's actual client area, 70 by 60.
  pwml_SizeWindow(port, 1, 1, false);
  EXPECT_TRUE(Same(AsColor(port)->portRect, Rect{0, 0, 40, 50}));
  pwml_SizeWindow(port, 1, 1, true);
  EXPECT_TRUE(Same(AsColor(port)->portRect, Rect{0, 0, 60, 70}));

  GWorldPtr world = NewWorld(16, Rect{0, 0, 30, 20});
  // The rectangle is spoiled by hand, and pwml_UpdatePort restores it from the world's real size.
  world->portRect = Rect{1, 2, 3, 4};
  EXPECT_EQ(pwml_UpdatePort(AsGraf(world)), 0);
  EXPECT_TRUE(Same(world->portRect, Rect{0, 0, 30, 20}));
  // A basic port, a null port and a port whose window has been destroyed all get the same error,
  // -155.
  GrafPort basic{};
  EXPECT_EQ(pwml_UpdatePort(&basic), -155);
  EXPECT_EQ(pwml_UpdatePort(nullptr), -155);
  pwmessages::DestroyWindow(window);
  EXPECT_EQ(pwml_UpdatePort(port), -155);
  // A dead window's port binds no context.
  pwml_MacSetPort(port);
  EXPECT_EQ(PWML_GetDrawingDC(), 0u);
}

TEST_F(Ports, DestroyingTheCurrentWindowPortMakesTheScreenPortCurrent) {
  // The screen port has to exist before the window port goes, because it is what becomes current
  // in its place.
  pwml_InitGraf(nullptr);
  const HWND window = MakeWindow(30, 30);
  GrafPtr port = pwml_CreatePortAssociation(WindowArg(window), nullptr, 2);
  pwml_MacSetPort(port);
  const int32_t handles = pwml_AllocatedHandleCount();
  pwml_DestroyPortAssociation(AsColor(port));
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  EXPECT_EQ(pwbytes::ToSlot(current), pwtest::Val(_qd.thePort));
  EXPECT_EQ(pwml_GetNativeWindowPort(WindowArg(window)), nullptr);
  // The port gives back six handles, and since it was current, the window context bound for
  // drawing is released as well.
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles - 6);
  EXPECT_EQ(pwgdi::LiveWindowDCs(), 0u);
}

TEST_F(Ports, ACopyOfAWorldsRecordIsRecognisedByItsMemoryContext) {
  GWorldPtr world = NewWorld(32, Rect{0, 0, 5, 5});
  CGrafPort copy;
  // The copy lives at an address the manager never handed out, yet it yields the same context and
  // bitmap. The link is carried in spExtra: once that field is cleared, the copy is no longer
  // recognised.
  std::memcpy(&copy, world, sizeof copy);
  EXPECT_EQ(pwml_GetPortHDC(AsGraf(&copy)), pwml_GetPortHDC(AsGraf(world)));
  EXPECT_EQ(pwml_GetPortHBITMAP(AsGraf(&copy)), pwml_GetPortHBITMAP(AsGraf(world)));
  copy.spExtra = 0;
  EXPECT_EQ(pwml_GetPortHDC(AsGraf(&copy)), nullptr);
}

TEST_F(Ports, BasicPortsOverTheScreenBits) {
  pwml_InitGraf(nullptr);
  GrafPort port;
  // Filling the record with 0x5A first means that the defaults checked below must have been
  // written by pwml_OpenPort and are not left over from zeroed memory.
  std::memset(&port, 0x5A, sizeof port);
  pwml_OpenPort(&port);
  // The screen's bits but for the colour flags of their row bytes: a basic port stays basic
  // and can be made current.
  BitMap screenBits = _qd.screenBits;
  ASSERT_EQ(uint16_t(screenBits.rowBytes) & 0xC000, 0xC000);
  // In QuickDraw's layout the row bytes of a basic port lie where a colour port keeps portVersion,
  // and the two top bits tell the kinds apart. Masking with 0x3FFF clears just those two, so
  // 0xC000 becomes 0.
  screenBits.rowBytes = int16_t(uint16_t(screenBits.rowBytes) & 0x3FFF);
  EXPECT_EQ(std::memcmp(&port.portBits, &screenBits, sizeof(BitMap)), 0);
  EXPECT_FALSE(pwml::PWMLIsColorPort(&port));
  GrafPtr before = nullptr;
  pwml_GetPort(&before);
  pwml_MacSetPort(&port);
  pwml_MacSetPort(before);
  EXPECT_TRUE(Same(port.portRect, _qd.screenBits.bounds));
  EXPECT_TRUE(Same(BoxOf(port.visRgn), _qd.screenBits.bounds));
  EXPECT_TRUE(Same(BoxOf(port.clipRgn), Rect{-32768, -32768, 32767, 32767}));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(port.bkPat.pat[i], 0x00);
    EXPECT_EQ(port.fillPat.pat[i], 0xFF);
    EXPECT_EQ(port.pnPat.pat[i], 0xFF);
  }
  EXPECT_EQ(port.pnMode, patCopy);
  EXPECT_EQ(port.txMode, srcOr);
  EXPECT_EQ(port.fgColor, 33);
  EXPECT_EQ(port.bkColor, 30);
  EXPECT_EQ(port.grafProcs, 0u);
  const int32_t handles = pwml_AllocatedHandleCount();
  pwml_ClosePort(&port);
  // The two handles are the visible and clip regions. The whole record is then zeroed, which is
  // what lets the second pwml_ClosePort find nothing to do.
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles - 2);
  const GrafPort zero{};
  EXPECT_EQ(std::memcmp(&port, &zero, sizeof port), 0);
  pwml_ClosePort(&port);  // handles already gone: nothing to dispose
  pwml_OpenCPort(nullptr);
  pwml_CloseCPort(nullptr);
}

TEST_F(Ports, SetPortBitsWritesTheCurrentPort) {
  GWorldPtr world = NewWorld(8, Rect{0, 0, 3, 3});
  pwml_SetGWorld(world, nullptr);
  const BitMap bits{0x1000, 2, Rect{0, 0, 16, 16}};
  pwml_SetPortBits(&bits);
  // The bit map is copied as it stands to offset 2 of the current record, even though this port is
  // a colour one and keeps other fields there.
  EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(world) + 2, &bits, sizeof bits), 0);
  pwml_SetPortBits(nullptr);
  pwml_MacSetPort(nullptr);
  pwml_SetPortBits(&bits);  // no current port: nothing
}

TEST_F(Ports, InitGrafFillsTheGlobalsAndKeepsOneScreenPort) {
  pwscreen::SetScreen(pwscreen::MakeScreen(1280, 1024, 32));
  uint32_t slot = 0;
  pwml_InitGraf(&slot);
  ASSERT_NE(slot, 0u);
  EXPECT_EQ(slot, pwtest::Val(_qd.thePort));
  auto* screen = pwbytes::FromSlot<CGrafPort>(slot);
  // The screen port is a small one-bit port whose size has nothing to do with the screen's. The
  // screen's 1280 by 1024 appears in _qd.screenBits.bounds, as bottom 1024 and right 1280.
  EXPECT_TRUE(Same(screen->portRect, Rect{0, 0, 12, 12}));
  EXPECT_EQ(PixMapOf(screen)->pixelSize, 1);
  // screenBits holds no pixel address: its base address is the screen port's pixel map handle, and
  // its row bytes carry only the two colour flags.
  EXPECT_EQ(pwtest::Val(_qd.screenBits.baseAddr), pwtest::Val(screen->portPixMap));
  EXPECT_EQ(uint16_t(_qd.screenBits.rowBytes), 0xC000);
  EXPECT_TRUE(Same(_qd.screenBits.bounds, Rect{0, 0, 1024, 1280}));
  // The Toolbox start keeps the default world current.
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  EXPECT_NE(pwbytes::ToSlot(current), slot);

  // The globals are overwritten, thePort included, and the screen changes size. The second call
  // must still publish the same slot without allocating a handle, so the manager has to remember
  // its screen port apart from _qd.
  std::memset(&_qd, 0x33, sizeof _qd);
  pwscreen::SetScreen(pwscreen::MakeScreen(800, 600, 32));
  const int32_t handles = pwml_AllocatedHandleCount();
  pwml_InitGraf(nullptr);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  EXPECT_EQ(pwtest::Val(_qd.thePort), slot);
  EXPECT_TRUE(Same(_qd.screenBits.bounds, Rect{0, 0, 600, 800}));
  for (uint8_t b : _qd.privates) EXPECT_EQ(b, 0);
  struct Case {
    const Pattern& pattern;
    uint8_t even, odd;
  } patterns[] = {{_qd.white, 0x00, 0x00},
                  {_qd.black, 0xFF, 0xFF},
                  {_qd.gray, 0xAA, 0x55},
                  {_qd.ltGray, 0x88, 0x22},
                  {_qd.dkGray, 0x77, 0xDD}};
  // Rows alternate between two bytes. Gray, 0xAA over 0x55, is a checkerboard with half the bits
  // set; light gray sets two bits of eight in each row (0x88, 0x22) and dark gray six (0x77,
  // 0xDD).
  for (const Case& c : patterns)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.pattern.pat[i], i % 2 ? c.odd : c.even) << i;
  // The arrow cursor is not touched.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(uint16_t(_qd.arrow.data[i]), 0x3333);
}

TEST_F(Ports, ShutdownGivesBackEveryPort) {
  // Three kinds of port are left alive on purpose: the screen port, a window port that is current
  // and holds a window context, and an offscreen world. pwml_Terminate has to clean up after all
  // of them.
  pwml_InitGraf(nullptr);
  ASSERT_NE(pwtest::Val(_qd.thePort), 0u);
  const HWND window = MakeWindow(30, 30);
  pwml_MacSetPort(pwml_CreatePortAssociation(WindowArg(window), nullptr, 2));
  NewWorld(32, Rect{0, 0, 5, 5});
  ASSERT_EQ(pwgdi::LiveWindowDCs(), 1u);
  EXPECT_EQ(pwml_Terminate(), 0);
  EXPECT_EQ(pwgdi::LiveWindowDCs(), 0u);
  EXPECT_EQ(pwtest::Val(_qd.thePort), 0u);
  // Starting again must show a handle count of 0 and no bound context, so nothing carries over
  // from the earlier run.
  ASSERT_EQ(pwml_Initialize(1), 0);
  EXPECT_EQ(pwml_AllocatedHandleCount(), 0);
  EXPECT_EQ(PWML_GetDrawingDC(), 0u);
}

TEST_F(Ports, ToolboxWindowsAndDevicesAreNotEmulated) {
  EXPECT_EQ(pwml_NewWindow(nullptr, nullptr, nullptr, 1, 0, nullptr, 1, 0), nullptr);
  EXPECT_EQ(pwml_FrontWindow(), nullptr);
  EXPECT_EQ(pwml_LMGetWindowList(), nullptr);
  // The out parameter is preset to a recognisable value, which shows that pwml_MacFindWindow
  // returns 0 without writing it.
  WindowPtr found = reinterpret_cast<WindowPtr>(uintptr_t(0x42));
  EXPECT_EQ(pwml_MacFindWindow(Point{1, 2}, &found), 0);
  EXPECT_EQ(found, reinterpret_cast<WindowPtr>(uintptr_t(0x42)));
  EXPECT_EQ(pwml_GetGDevice(), nullptr);
  EXPECT_EQ(pwml_GetMainDevice(), nullptr);
  EXPECT_EQ(pwml_GetMaxDevice(nullptr), nullptr);
  // These calls return nothing to check; they only have to accept null arguments and come back.
  pwml_SetGDevice(nullptr);
  pwml_BringToFront(nullptr);
  pwml_MacShowWindow(nullptr);
  pwml_MacCloseWindow(nullptr);
  pwml_MacMoveWindow(nullptr, 1, 2, 1);
  pwml_ScrollRect(nullptr, 1, 2, nullptr);
}

// Started on a media layer that has every name, the port calls reach it and no manager exists.
TEST(PortsForwarding, CallsReachTheMediaLayer) {
  const auto setFolder = mediatest::SetMediaLayerFolder;

  // The toolbox is shut down before the folder changes, because the media layer is chosen when it
  // starts.
  pwml_Terminate();
  setFolder(PW_MEDIA_NAMED_DIR);
  ASSERT_EQ(pwml_Initialize(2), 0);
  // RTLD_NOLOAD succeeds only if the library is already in the process, so a non-null module
  // proves that pwml_Initialize loaded it. It also takes a reference, which keeps lastCalled valid
  // until the dlclose below.
  void* module = dlopen(PW_MEDIA_NAMED_DIR "QTMLClient", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  auto** lastCalled = static_cast<const char**>(dlsym(module, "LastCalled"));
  ASSERT_NE(lastCalled, nullptr);
  GrafPtr port = nullptr;
  GWorldPtr world = nullptr;
  const Rect r{0, 0, 4, 4};
  const struct {
    const char* name;
    std::function<void()> call;
  } calls[] = {
      {"GetPort", [&] { pwml_GetPort(&port); }},
      {"MacSetPort", [&] { pwml_MacSetPort(nullptr); }},
      {"QTNewGWorld", [&] { EXPECT_EQ(pwml_QTNewGWorld(&world, 32, &r, nullptr, nullptr, 0), 0); }},
      {"CopyBits", [&] { pwml_CopyBits(nullptr, nullptr, &r, &r, 0, nullptr); }},
      {"SetGWorld", [&] { pwml_SetGWorld(nullptr, nullptr); }},
      {"SizeWindow", [&] { pwml_SizeWindow(nullptr, 0, 0, 1); }},
      {"CreatePortAssociation", [&] { pwml_CreatePortAssociation(nullptr, nullptr, 2); }},
  };
  for (const auto& c : calls) {
    *lastCalled = nullptr;
    c.call();
    // EXPECT_STREQ accepts a null pointer and reports a mismatch, so a call that never reached the
    // layer fails here without crashing.
    EXPECT_STREQ(*lastCalled, c.name);
  }
  // The port is still null: no manager stepped in to answer with a default world.
  EXPECT_EQ(port, nullptr);
  pwml_Terminate();
  setFolder(QString());
  dlclose(module);
  // The ordinary start is restored, since tests that run later in the same process expect the port
  // manager and not the layer.
  ASSERT_EQ(pwml_Initialize(1), 0);
}

}  // namespace

// The main frame's private messages with a recording bridge and canvas: tools, colours, the
// palette request, the drawing attributes, the data window notice, the start-up dialog, and the
// start-up font loading.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/command_locks.h"
#include "core/commands.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/status_bar.h"
#include "ui/controls/menu_bar.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "tests/app/main_frame_fixture.h"
#include "text/fonts/font_map.h"

namespace pwframetest {
namespace {

// A missing string gives empty text, so two absent strings would compare equal; tests that rest on
// such a comparison also check that the text is not empty.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

using MainFrameMessages = MainFrameTest;

// The answer says whether a bridge was there, not whether it was told: tools 6 and 11 still answer
// 1 with no call noted. For the tools that are passed on, the bridge gets 0 and not the tool
// number, so tool 12 is noted as NotifyToolChange(0).
TEST_F(MainFrameMessages, ToolChangesReachTheBridgeExceptTheTextAndPickerTools) {
  EXPECT_EQ(Send(PWM_TOOLCHANGED, 1, 0), 0);  // no bridge
  FakeDocBridge bridge;
  frame->bridge = &bridge;
  struct Case {
    WPARAM tool;
    bool notified;
  } cases[] = {{1, true}, {6, false}, {11, false}, {12, true}, {16, true}};
  for (const Case& c : cases) {
    bridge.calls.clear();
    EXPECT_EQ(Send(PWM_TOOLCHANGED, c.tool, 0), 1) << c.tool;
    EXPECT_EQ(bridge.calls, c.notified ? std::vector<std::string>{"NotifyToolChange(0)"}
                                       : std::vector<std::string>{})
        << c.tool;
  }
}

// The picker is offered for indexes 90 to 121: both ends are tried and accepted, and their
// neighbours 89 and 122 are refused. Colour names share the upper limit but not the lower one,
// since index 5 fails here only for lack of an output string or a bridge.
TEST_F(MainFrameMessages, SpotColoursAndColourNamesCheckTheirIndex) {
  int picks = 0;
  // A nonzero result stands for a cancelled picker. The count shows whether the picker was opened
  // at all, which the message's answer of 0 cannot tell.
  SetSpotColorPickerRunner([&picks](RGBColor*) {
    ++picks;
    return -1;
  });
  COLORREF colour = 0;
  const LPARAM out = reinterpret_cast<LPARAM>(&colour);
  EXPECT_EQ(Send(PWM_PICKSPOTCOLOR, 90, out), 0);  // no bridge
  FakeDocBridge bridge;
  frame->bridge = &bridge;
  for (WPARAM index : {WPARAM(89), WPARAM(122), WPARAM(0)}) EXPECT_EQ(Send(PWM_PICKSPOTCOLOR, index, out), 0);
  // The index has to be checked before the picker opens; a check made afterwards would give the
  // same answers but leave a count of 3.
  EXPECT_EQ(picks, 0);
  // Cancelled: nothing changes.
  EXPECT_EQ(Send(PWM_PICKSPOTCOLOR, 90, out), 0);
  EXPECT_EQ(picks, 1);
  EXPECT_TRUE(bridge.calls.empty());
  EXPECT_EQ(colour, 0u);
  // Chosen: the document colour and the answer take it.
  SetSpotColorPickerRunner([](RGBColor* c) {
    *c = RGBColor{0x1200, 0x3400, 0x5600};
    return 0;
  });
  EXPECT_EQ(Send(PWM_PICKSPOTCOLOR, 121, out), 1);
  // The picker works with 16-bit components and the document with 8-bit ones, so the high byte is
  // kept: 0x1200 becomes 0x12. The same value must reach both the caller's variable and the
  // bridge.
  EXPECT_EQ(colour, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(bridge.calls, (std::vector<std::string>{"SetDocumentColor(121," +
                                                    std::to_string(RGB(0x12, 0x34, 0x56)) + ")"}));

  // Preset so that a refused request can be seen to leave the caller's string alone.
  QString name = QStringLiteral("tip");
  const LPARAM text = reinterpret_cast<LPARAM>(&name);
  EXPECT_EQ(Send(PWM_COLORNAME, 122, text), 0);
  EXPECT_EQ(Send(PWM_COLORNAME, 5, 0), 0);
  // The document names no colour yet.
  EXPECT_EQ(Send(PWM_COLORNAME, 95, text), 0);
  EXPECT_EQ(name, QStringLiteral("tip"));
  frame->bridge = nullptr;
  EXPECT_EQ(Send(PWM_COLORNAME, 5, text), 0);
}

TEST_F(MainFrameMessages, PaletteRequestIsFilledFromTheBridge) {
  PaletteRequest request;
  const LPARAM r = reinterpret_cast<LPARAM>(&request);
  EXPECT_EQ(Send(PWM_PALETTEREQUEST, 0, r), 0);
  EXPECT_EQ(request.colors, nullptr);
  FakeDocBridge bridge;
  frame->bridge = &bridge;
  // A made-up address that the test only compares, never follows.
  CPWDoc* kept = reinterpret_cast<CPWDoc*>(0x1000);
  request.document = kept;  // a bridge without a document leaves the word as it was
  ASSERT_EQ(Send(PWM_PALETTEREQUEST, 0, r), 1);
  EXPECT_EQ(request.colorCount, 3);
  // The request points straight into the bridge's own vector instead of holding a copy, so it is
  // good only while the bridge lives and its colours are not resized.
  EXPECT_EQ(request.colors, bridge.colours.data());
  EXPECT_EQ(request.columns, 8);
  EXPECT_EQ(request.rows, 2);
  ASSERT_NE(request.swatchSizes, nullptr);
  EXPECT_EQ((std::vector<int>(request.swatchSizes, request.swatchSizes + 3)), (std::vector<int>{11, 13, 15}));
  ASSERT_NE(request.bankNames, nullptr);
  EXPECT_EQ(request.bankNames[0], Text(2119));
  EXPECT_EQ(request.bankNames[1], Text(2123));
  EXPECT_FALSE(request.bankNames[0].isEmpty());
  EXPECT_TRUE(request.bankNames[2].isEmpty());
  EXPECT_EQ(request.document, kept);
}

// Selectors 1 and 5 address the first line and fill colour, 6 the second fill colour. The noted
// flag reads differently for each: the line setter's flag means "second" and the fill setter's
// means "first", so LineColor(7,0) and FillColor(9,1) both change the first one. An unknown
// selector, 0 or 7, still answers 1 but sets and reads nothing. The written values also probe
// widths: 0x10003 reaches the dash style as 3, while a line width of 256 must not be cut to a
// byte.
TEST_F(MainFrameMessages, DrawingAttributesBySelector) {
  int value = -1;
  EXPECT_EQ(Send(PWM_SETDRAWATTRIBUTE, 1, 5), 0);  // no canvas
  EXPECT_EQ(Send(PWM_GETDRAWATTRIBUTE, 1, reinterpret_cast<LPARAM>(&value)), 0);
  AttributeCanvas canvas;
  frame->canvas = &canvas;
  struct Case {
    WPARAM selector;
    LPARAM written;
    const char* set;  // nullptr: nothing changes
    int read;         // -1: nothing read
  } cases[] = {
      {1, 7, "LineColor(7,0)", 11},   {2, 0x10003, "DashStyle(3,0)", 51},
      {3, 4, "LineWidth(4,0)", 41},   {3, 256, "LineWidth(256,0)", 41},
      {4, 63, "Pattern(63,0)", 31},
      {5, 9, "FillColor(9,1)", 21},   {6, 10, "FillColor(10,0)", 22},
      {0, 1, nullptr, -1},            {7, 1, nullptr, -1},
  };
  for (const Case& c : cases) {
    canvas.set.clear();
    EXPECT_EQ(Send(PWM_SETDRAWATTRIBUTE, c.selector, c.written), 1) << c.selector;
    EXPECT_EQ(canvas.set, c.set ? std::vector<std::string>{c.set} : std::vector<std::string>{})
        << c.selector;
    // Reset for each case, or an unknown selector would seem to read the value left by the case
    // before.
    value = -1;
    EXPECT_EQ(Send(PWM_GETDRAWATTRIBUTE, c.selector, reinterpret_cast<LPARAM>(&value)), 1);
    EXPECT_EQ(value, c.read) << c.selector;
  }
}

TEST_F(MainFrameMessages, DataWindowNoticeNeedsADocument) {
  InPlaceLink link;
  EXPECT_EQ(Send(PWM_SHOWDATAWINDOW, 1, reinterpret_cast<LPARAM>(&link)), 0);
  EXPECT_EQ(Send(PWM_SHOWDATAWINDOW, 1, 0), 0);
  link.document = reinterpret_cast<CPWDoc*>(0x1000);  // named, no child frame: nothing to show
  EXPECT_EQ(Send(PWM_SHOWDATAWINDOW, 1, reinterpret_cast<LPARAM>(&link)), 1);
}

// Choices travel by three routes, each watched separately: commands sent at once land in the
// frame's OnCommand, the import command is posted and stays in the queue, and a full path goes to
// the application's OpenDocumentFile. With choice 4, a bare file name falls back to the open
// command, while "/docs/report.pw7" is opened directly.
TEST_F(MainFrameMessages, StartupDialogCarriesOutTheChoice) {
  struct Case {
    int result;
    int choice;
    QString path;
    std::vector<UINT> sent;
    bool importPosted;
    std::vector<QString> opened;
  } cases[] = {
      {IDOK, 0, {}, {ID_FILE_NEW}, true, {}},
      {IDOK, 1, {}, {ID_FILE_NEW}, false, {}},
      {IDOK, 2, {}, {ID_FILE_NEW}, false, {}},
      {IDOK, 3, {}, {ID_FILE_NEW}, false, {}},
      {IDOK, 4, QStringLiteral("report.pw7"), {ID_FILE_OPEN}, false, {}},
      {IDOK, 4, QStringLiteral("/docs/report.pw7"), {}, false, {QStringLiteral("/docs/report.pw7")}},
      {IDCANCEL, 0, {}, {}, false, {}},
  };
  for (const Case& c : cases) {
    // Set again for each case, because an accepted dialog clears it.
    LockCommands(kLockStartupPending);
    frame->commands.clear();
    app->opened.clear();
    HWND parent = 0;
    SetStartupDialogRunner([&](HWND owner, int* choice, QString* path) {
      parent = owner;
      *choice = c.choice;
      *path = c.path;
      return c.result;
    });
    EXPECT_EQ(Send(PWM_STARTUPDIALOG, 0, 0), 0);
    // Also shows that the runner was called, since the handle starts each pass at 0.
    EXPECT_EQ(parent, frame->m_hWnd);
    EXPECT_EQ(frame->commands, c.sent) << c.choice;
    EXPECT_EQ(app->opened, c.opened) << c.choice;
    MSG msg{};
    bool posted = false;
    // Takes out every waiting command without dispatching it, so a post from one case is neither
    // carried out nor counted in the next.
    while (pwmessages::PeekMessage(&msg, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      posted = posted || msg.wParam == 32866;
    EXPECT_EQ(posted, c.importPosted) << c.choice;
    // A cancelled dialog keeps the start-up lock.
    EXPECT_EQ((GetDisabledUIFeatures() & kLockStartupPending) != 0, c.result != IDOK) << c.choice;
    UnlockCommands(0xFFFFFFFFu);
  }
}

TEST_F(MainFrameMessages, SmallAnswers) {
  EXPECT_EQ(Send(PWM_ISEMBEDDED, 0, 0), 0);
  FakeDocBridge bridge;
  frame->bridge = &bridge;
  EXPECT_EQ(Send(PWM_SETDOCCOLOR, 4, 0x123456), 1);
  // 0x123456 is 1193046 in decimal; the colour is passed on unchanged.
  EXPECT_EQ(bridge.calls, (std::vector<std::string>{"SetDocumentColor(4,1193046)"}));
  frame->bridge = nullptr;
  EXPECT_EQ(Send(PWM_SETDOCCOLOR, 4, 0x123456), 0);
  // No library manager window asks for new windows of the core.
  GrafPtr port = reinterpret_cast<GrafPtr>(1);
  EXPECT_EQ(Send(PWM_NEWFRAMEWINDOW, 0x00020003, reinterpret_cast<LPARAM>(&port)), 0);
  // No point, no window.
  EXPECT_EQ(Send(PWM_FRAMECOMMAND, 0, reinterpret_cast<LPARAM>(&port)), 0);
  // The variable started as 1, so null here means a handler wrote it and did not merely return 0.
  EXPECT_EQ(port, nullptr);
  // These three answer 1 although the frame has neither bridge nor canvas at this point.
  EXPECT_EQ(Send(PWM_RECOMPUTECOLORS, 0, 0), 1);
  EXPECT_EQ(Send(PWM_REDRAWFRAME, 0, 0), 1);
  EXPECT_EQ(Send(PWM_RELAYOUTBAR, 0, 0), 1);
}

// The fonts: an empty map locks the commands until the worker's message.
class FontLoading : public MainFrameTest {
 protected:
  // The font map outlives the test, so one that was emptied is filled again before later tests
  // need it.
  void TearDown() override {
    if (ProcessFontMap().empty()) EnumerateFontsIntoMap(ProcessFontMap());
    MainFrameTest::TearDown();
  }
};

// Loading is walked through by hand: the map is emptied, the frame's own first build finds
// nothing, and the worker start is only recorded. No thread runs, so the frame stays in its
// loading state until the test itself sends PWM_FONTMAPREADY.
TEST_F(FontLoading, AnEmptyMapWaitsForTheWorker) {
  FreeFontMapHolders(ProcessFontMap());
  frame->fontsFound = false;
  // Starts from no locks, so the full mask found below can only come from StartFontLoading.
  UnlockCommands(0xFFFFFFFFu);
  frame->StartFontLoading();
  EXPECT_TRUE(frame->IsLoadingFonts());
  EXPECT_EQ(GetDisabledUIFeatures(), 0xFFFFFFFFu);
  ASSERT_EQ(frame->workerStarts, 1);
  ASSERT_NE(frame->workerRequest, nullptr);
  EXPECT_EQ(frame->workerRequest->frame, frame->m_hWnd);
  ASSERT_NE(frame->GetStatusBar(), nullptr);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), Text(948));
  for (UINT id : {UINT(0), UINT(100), UINT(57600)}) EXPECT_EQ(frame->GetMessageString(id), Text(948)) << id;

  // Hovering a menu item shows the loading text too.
  QMenu* file = nullptr;
  QAction* open = nullptr;
  ASSERT_NE(frame->GetMenuBar()->GetMenuBar(), nullptr);
  // The popup is kept along with its action because the hover signal below is raised on the popup
  // that holds the item.
  for (QAction* top : frame->GetMenuBar()->GetMenuBar()->actions())
    if (QMenu* popup = top->menu())
      for (QAction* item : popup->actions())
        if (pwmfc::CommandId(item) == ID_FILE_OPEN) file = popup, open = item;
  ASSERT_NE(open, nullptr);
  // Cleared first; otherwise the loading text set earlier would pass for the hover's result.
  frame->GetStatusBar()->SetPaneText(0, QString());
  Q_EMIT file->hovered(open);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), Text(948));

  EXPECT_EQ(Send(PWM_FONTMAPREADY, 0, 0), 1);
  EXPECT_FALSE(frame->IsLoadingFonts());
  EXPECT_EQ(GetDisabledUIFeatures(), 0u);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), Text(57345));
  EXPECT_FALSE(Text(57345).isEmpty());
  // Ids 1 and 256 give the idle text once loading is over, while 257 is already looked up as a
  // command of its own. During loading the id made no difference.
  for (UINT id : {UINT(1), UINT(256)}) EXPECT_EQ(frame->GetMessageString(id), Text(57345)) << id;
  EXPECT_NE(frame->GetMessageString(257), Text(57345));
  // Once loaded, an item's prompt is the first line of its string.
  Q_EMIT file->hovered(open);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), Text(ID_FILE_OPEN).section(u'\n', 0, 0));
  EXPECT_FALSE(frame->GetStatusBar()->GetPaneText(0).isEmpty());
}

// With fonts already in the map no worker is started and no message is awaited. Everything is
// locked beforehand to show that StartFontLoading itself lifts the locks, including ones it did
// not set.
TEST_F(FontLoading, AReadyMapUnlocksAtOnce) {
  if (ProcessFontMap().empty()) EnumerateFontsIntoMap(ProcessFontMap());
  ASSERT_FALSE(ProcessFontMap().empty());
  LockCommands(0xFFFFFFFFu);
  frame->StartFontLoading();
  EXPECT_FALSE(frame->IsLoadingFonts());
  EXPECT_EQ(GetDisabledUIFeatures(), 0u);
  EXPECT_EQ(frame->workerStarts, 0);
  EXPECT_EQ(frame->GetStatusBar()->GetPaneText(0), Text(57345));
}

}  // namespace
}  // namespace pwframetest

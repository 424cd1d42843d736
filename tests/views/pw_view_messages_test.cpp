// The document view's private messages over real drawing windows: names, navigation, the rulers'
// inset, the pointer position in each unit, pages attached while a document is read, and the
// command updates through the canvas window.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "core/command_locks.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "core/port_links.h"
#include "core/window_records.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/core/fake_ports.h"
#include "toolbox/pwml.h"
#include "ui/controls/pw_ruler.h"
#include "ui/format/tab_button.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "tests/views/view_fixture.h"
#include "core/view_messages.h"

namespace {

// A canvas window whose selection query answers what the test says.
class AnsweringDrawingWnd : public CDrawingWnd {
 public:
  // The value arrives in a pointer parameter but is kept as an integer, since the command update
  // passes the command identifier this way and no memory is read through it.
  int32_t QuerySelection(void* value) override {
    asked.push_back(reinterpret_cast<intptr_t>(value));
    return answer;
  }
  // With 0 the command is refused, so a test that wants it enabled must set 1 first.
  int32_t answer = 0;
  std::vector<intptr_t> asked;
};

class MessagesView : public CPWView {
 public:
  // The view gets its canvas windows from this override, which is what makes the static_cast to
  // AnsweringDrawingWnd in the command update test valid.
  CDrawingWnd* NewDrawingWnd() override { return new AnsweringDrawingWnd; }
};

// The state a bar button's update leaves.
class ButtonState : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on; }
  void SetCheck(int check) override { checked = check; }
  // Neither TRUE nor FALSE, so a state the update never touched can be told from one it disabled.
  // The check state below uses -1 in the same way.
  BOOL enabled = -1;
  int checked = -1;
};

class ViewMessagesTest : public ::testing::Test {
 protected:
  // The document record, the host frame and the main window are in place before the view is
  // created. OnInitialUpdate then makes the first canvas, so each test starts with a list of
  // length 1.
  void SetUp() override {
    ResetCanvasState();
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    SetCurrentDocRecord(doc_);
    frame_ = pwtest::NewViewHost(500, 400);
    pwmessages::WindowSpec mainSpec;
    // Stands in for the main frame and notes what is sent to the status panes: wParam is the pane,
    // lParam points to UTF-16 text. The text is copied at once, because the sender's buffer need
    // not outlive the message.
    mainSpec.proc = [this](HWND hwnd, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == PWM_STATUSPANE) {
        panes_.push_back(int(wp));
        texts_.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(lp)));
        return 1;
      }
      return pwmessages::DefWindowProc(hwnd, m, wp, lp);
    };
    main_ = std::make_unique<pwmessages::NativeWindowWidget>(mainSpec);
    // The main frame window is a global setting, so the earlier one is kept and put back in
    // TearDown.
    previousMain_ = pwmessages::MainFrameWindow();
    pwmessages::SetMainFrameWindow(main_->Hwnd());
    view_ = std::make_unique<MessagesView>();
    ASSERT_TRUE(view_->Create(frame_->Hwnd(), RECT{0, 0, 500, 400}, 59648));
    view_->OnInitialUpdate();
  }
  void TearDown() override {
    // The view is destroyed first, while its parent window and the document record still exist.
    view_.reset();
    // Restored before main_ is destroyed, so the global setting does not name a window that is
    // gone.
    pwmessages::SetMainFrameWindow(previousMain_);
    main_.reset();
    frame_.reset();
    pwmessages::ResetThreadQueue();
    SetCurrentDocRecord(nullptr);
    // The handle is disposed of after it has stopped being the current record and after the view
    // that worked on it is gone.
    pwml_DisposeHandle(doc_);
    ResetCanvasState();
  }

  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return pwmessages::SendMessage(view_->m_hWnd, message, wParam, lParam);
  }
  // The count is the total wanted, not the number to add: MakeCanvases(5) with three canvases adds
  // two. A failed AddCanvas leaves the helper through ASSERT_GE instead of looping without end.
  void MakeCanvases(int count) {
    while (view_->GetListLength() < count) ASSERT_GE(view_->AddCanvas(FALSE), 0);
  }
  QString Name(int index, LRESULT* result = nullptr) {
    char16_t buffer[256];
    // Filled with question marks so that an emptied buffer, which reads back as an empty string,
    // differs from one the view left alone.
    std::fill(std::begin(buffer), std::end(buffer), u'?');
    const LRESULT r = Send(PWM_GETCANVASNAME, WPARAM(index), reinterpret_cast<LPARAM>(buffer));
    if (result) *result = r;
    return QString::fromUtf16(buffer);
  }
  LRESULT Rename(int index, const QString& name) {
    return Send(PWM_VIEWRENAMECANVAS, WPARAM(index), reinterpret_cast<LPARAM>(name.utf16()));
  }
  // The record hangs on the canvas's port rather than on the window, so it is looked up anew
  // through the port at each call.
  WindowRecord* Record(CDrawingWnd* wnd) {
    return WindowRecordOf(GetPortWindowRecord(wnd->GetCanvas()->GetPort()));
  }
  // isHidden looks at the widget's own state. isVisible would also need every parent to be shown,
  // which these tests do not arrange.
  bool Visible(CDrawingWnd* wnd) const { return wnd && wnd->GetWidget() && !wnd->GetWidget()->isHidden(); }

  Handle doc_ = nullptr;
  HWND previousMain_ = 0;
  std::unique_ptr<pwmessages::NativeWindowWidget> frame_;
  std::unique_ptr<pwmessages::NativeWindowWidget> main_;
  std::unique_ptr<MessagesView> view_;
  std::vector<int> panes_;
  std::vector<QString> texts_;
};

TEST_F(ViewMessagesTest, UnnamedCanvasesGetNumberedNamesAndATakenDefaultASuffix) {
  MakeCanvases(3);
  for (int i = 0; i < 3; ++i) {
    LRESULT r = 0;
    // Indexes start at 0 and the names at 1, so index 0 is asked to be キャンバス 1.
    EXPECT_EQ(Name(i, &r), QStringLiteral("キャンバス %1").arg(i + 1));
    EXPECT_EQ(r, 1);
  }
  // Out of range: an empty buffer and 0.
  LRESULT r = 1;
  EXPECT_EQ(Name(3, &r), QString());
  EXPECT_EQ(r, 0);
  // The -1 is cast to the unsigned WPARAM on its way and must still be taken as out of range.
  EXPECT_EQ(Name(-1, &r), QString());
  EXPECT_EQ(r, 0);

  // A fresh canvas whose default the user gave to another.
  MakeCanvases(5);
  // Index 4 would be called キャンバス 5 by default. With index 0 holding that name, it gets the first
  // free suffix, .1.
  ASSERT_EQ(Rename(0, QStringLiteral("キャンバス 5")), 1);
  EXPECT_EQ(Name(4), QStringLiteral("キャンバス 5.1"));
  ASSERT_EQ(Rename(1, QStringLiteral("キャンバス 4.1")), 1);
  // Now both キャンバス 4 and キャンバス 4.1 are taken, so index 3 has to go on to .2.
  ASSERT_EQ(Rename(2, QStringLiteral("キャンバス 4")), 1);
  EXPECT_EQ(Name(3), QStringLiteral("キャンバス 4.2"));
}

TEST_F(ViewMessagesTest, RenamingToATakenNameIsRefusedAndATrailingBlankIsDropped) {
  MakeCanvases(2);
  // Collects the message boxes, so the refusal below can be checked without a dialog waiting for
  // an answer.
  pwui::RecordingSink sink;
  view_->GetDocument();
  ASSERT_EQ(Rename(0, QStringLiteral("Sales  ")), 1);
  EXPECT_EQ(Name(0), QStringLiteral("Sales"));
  // Equal but for trailing blanks.
  EXPECT_EQ(Rename(1, QStringLiteral("Sales \t")), 0);
  // An ASSERT, because the next lines read boxes[0]. The message quotes the name as it was typed,
  // with its blank and tab, although the comparison ignored them.
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(QStringLiteral("「Sales \t」というキャンバスは既に存在します。")));
  EXPECT_EQ(sink.boxes[0].type & MB_ICONERROR, UINT(MB_ICONERROR));
  // The refused rename leaves the canvas with its default name.
  EXPECT_EQ(Name(1), QStringLiteral("キャンバス 2"));
  // A canvas may take its own name again; an index out of range is refused quietly.
  EXPECT_EQ(Rename(0, QStringLiteral("Sales")), 1);
  EXPECT_EQ(Rename(2, QStringLiteral("Other")), 0);
  // The count is still the one box from the refused duplicate, which shows that neither of the
  // last two calls reported anything.
  EXPECT_EQ(sink.boxes.size(), 1u);
}

// wParam 1 steps forward and 0 back. A refused step answers 0 and leaves the index alone; an
// accepted one answers 1, which is a success value and not the new index.
TEST_F(ViewMessagesTest, SteppingStopsAtTheEndsAndNeedsAZeroLParam) {
  MakeCanvases(3);
  struct Case {
    int from;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    int to;
  };
  const Case cases[] = {
      {2, 1, 0, 0, 2},  // next at the last
      {0, 0, 0, 0, 0},  // previous at the first
      {1, 1, 1, 0, 1},  // lParam set
      {1, 2, 0, 0, 1},  // neither previous nor next
      {0, 1, 0, 1, 1},
      {2, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    // Sets the start for each row, so no row depends on where the one before it ended.
    view_->SetCurrentCanvas(short(c.from));
    EXPECT_EQ(Send(PWM_VIEWSTEPCANVAS, c.wParam, c.lParam), c.result) << c.from << " " << c.wParam;
    EXPECT_EQ(view_->GetCurrentCanvasIndex(), c.to) << c.from << " " << c.wParam;
    EXPECT_TRUE(Visible(view_->GetCurrentCanvasWnd()));
  }
  // Selecting answers the new index, or 0 past the list.
  EXPECT_EQ(Send(PWM_SELECTCANVAS, 2, 0), 2);
  // 0 would also be the answer for selecting the first canvas, so the index is read next to show
  // that the selection stayed at 2.
  EXPECT_EQ(Send(PWM_SELECTCANVAS, 3, 0), 0);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 2);
  EXPECT_EQ(Send(PWM_VIEWCURRENTINDEX, 0, 0), 2);
  EXPECT_EQ(Send(PWM_VIEWCANVASCOUNT, 0, 0), 3);
  EXPECT_EQ(Send(PWM_VIEWSTEPTIP, 0, 0), kStrPreviousCanvas);
  EXPECT_EQ(Send(PWM_VIEWSTEPTIP, 1, 0), kStrNextCanvas);
  EXPECT_EQ(Send(PWM_VIEWSTEPTIP, 2, 0), 0);
}

TEST_F(ViewMessagesTest, TheRulerInsetFollowsToggling) {
  // Starting from -1 shows that both values are really written.
  int32_t inset[2] = {-1, -1};
  EXPECT_EQ(Send(PWM_VIEWRULERSIZE, 0, reinterpret_cast<LPARAM>(inset)), 1);
  EXPECT_EQ(inset[0], 17);
  EXPECT_EQ(inset[1], 17);
  EXPECT_EQ(view_->ToggleRulers(), FALSE);
  // Hidden rulers still give the answer 1, with an inset of 0. The answer 0 is kept for a null
  // pointer, as the last line of the test checks.
  EXPECT_EQ(Send(PWM_VIEWRULERSIZE, 0, reinterpret_cast<LPARAM>(inset)), 1);
  EXPECT_EQ(inset[0], 0);
  EXPECT_EQ(inset[1], 0);
  EXPECT_EQ(Send(PWM_VIEWRULERSSHOWN, 0, 0), 0);
  EXPECT_TRUE(view_->GetVertRuler()->GetWidget()->isHidden());
  EXPECT_TRUE(view_->GetCornerButton()->GetWidget()->isHidden());
  EXPECT_EQ(view_->ToggleRulers(), TRUE);
  EXPECT_EQ(Send(PWM_VIEWRULERSIZE, 0, reinterpret_cast<LPARAM>(inset)), 1);
  EXPECT_EQ(inset[0], 17);
  EXPECT_FALSE(view_->GetHorzRuler()->GetWidget()->isHidden());
  EXPECT_EQ(Send(PWM_VIEWRULERSIZE, 0, 0), 0);
}

TEST_F(ViewMessagesTest, ThePointerPositionIsShownInTheCurrentUnits) {
  struct Case {
    int units;
    QString text;
  };
  // Two inches across, one down, at 100 %: the pointer is in screen pixels.
  WindowRecord* w = Record(view_->GetCurrentCanvasWnd());
  w->resolution = w->resolutionV = 72;
  // Falls back to 72 when the screen gives no usable resolution, so the pixel positions below do
  // not collapse to 0.
  const int dpi = GetScreenDpiX() > 0 ? GetScreenDpiX() : 72;
  const Case cases[] = {
      {kUnitsInches, QStringLiteral("X:2.00, Y:1.00")},
      {kUnitsCentimetres, QStringLiteral("X:5, Y:3")},
      {kUnitsPoints, QStringLiteral("X:144, Y:72")},
      {kUnitsPicas, QStringLiteral("X:12.00, Y:6.00")},
  };
  // Two inches are 5.08 cm and one is 2.54 cm, shown as whole numbers 5 and 3. In points they are
  // 144 and 72, in picas 12 and 6.
  for (const Case& c : cases) {
    view_->SetCurrentUnits(c.units, FALSE);
    EXPECT_EQ(Send(PWM_VIEWUNITS, 0, 0), c.units);
    // Changing the units may send pane texts too, so the lists are emptied just before the one
    // message whose output is counted.
    panes_.clear();
    texts_.clear();
    EXPECT_EQ(Send(PWM_VIEWPOINTER, 2 * dpi, dpi), 1);
    ASSERT_EQ(texts_.size(), 1u) << c.units;
    EXPECT_EQ(texts_[0], c.text);
    EXPECT_EQ(panes_[0], 3);
  }
  // The rulers' pointer lines follow the point.
  EXPECT_EQ(view_->GetHorzRuler()->GetCursorPos(), 2 * dpi);
  // The rulers keep the position in pixels, not in the units shown in the pane.
  EXPECT_EQ(view_->GetVertRuler()->GetCursorPos(), dpi);
  // The view's own mouse move comes from view client coordinates.
  texts_.clear();
  // View coordinates include the rulers, so the inset of 17 is added to reach the same canvas
  // point. The text is in picas because that was the last unit set by the loop.
  pwmessages::SendMessage(view_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(17 + 2 * dpi, 17 + dpi));
  ASSERT_EQ(texts_.size(), 1u);
  EXPECT_EQ(texts_[0], QStringLiteral("X:12.00, Y:6.00"));
}

TEST_F(ViewMessagesTest, TheTrackingRectangleReachesBothRulersAndButtonUpClearsIt) {
  const Point start{10, 20}, end{30, 50};  // v before h
  // Passing the addresses of locals works because the message is sent and handled before Send
  // returns. Start v 10, h 20 and end v 30, h 50 become left 20, top 10, right 50, bottom 30.
  EXPECT_EQ(Send(PWM_VIEWTRACKRECT, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)), 1);
  // Both rulers hold the whole rectangle, not just the part along their own axis.
  for (CPWRuler* ruler : {view_->GetVertRuler(), view_->GetHorzRuler()}) {
    const RECT r = ruler->GetExtent();
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 30);
  }
  Send(WM_LBUTTONUP, 0, 0);
  for (CPWRuler* ruler : {view_->GetVertRuler(), view_->GetHorzRuler()}) {
    EXPECT_FALSE(ruler->IsExtentDrawn());
    EXPECT_EQ(ruler->GetExtent().right, 0);
  }
}

TEST_F(ViewMessagesTest, AttachingAPageReusesACanvasBelowTheCountAndMakesOnePastIt) {
  // Builds the 16-byte block: the index at offset 0, the page identifier widened to 32 bits with
  // its sign at 4, the flags at 8, and zeros after that. Whether the page becomes current travels
  // in wParam, outside the block.
  auto attach = [this](int32_t index, int16_t pageId, uint32_t flags, WPARAM current) {
    uint8_t block[16] = {};
    pwbytes::PutU32LE(block, uint32_t(index));
    pwbytes::PutU32LE(block + 4, uint32_t(int32_t(pageId)));
    pwbytes::PutU32LE(block + 8, flags);
    return Send(PWM_CELLMESSAGE, current, reinterpret_cast<LPARAM>(block));
  };
  // Two pages read: 7 named, 9 with the settings it was saved with.
  Handle saved = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
  WindowRecordOf(saved)->zoomNumerator = 3;
  WindowRecordOf(saved)->zoomDenominator = 2;
  WindowRecordOf(saved)->displayUnit = kUnitsCentimetres;
  Handle pages = pwml_NewHandleClear(2 * kPageEntrySize);
  auto* entries = reinterpret_cast<PageEntry*>(*pages);
  entries[0].pageId = 7;
  const QByteArray title = QStringLiteral("表紙").toUtf8();
  // The title is stored with its length in the first byte and no terminator. 表紙 takes three UTF-8
  // bytes per character, so the length is 6.
  entries[0].title[0] = uint8_t(title.size());
  std::memcpy(entries[0].title + 1, title.constData(), size_t(title.size()));
  entries[1].pageId = 9;
  entries[1].windowRecord = pwbytes::ToSlot(saved);
  DocRecordOf(doc_)->pageList = pwbytes::ToSlot(pages);
  DocRecordOf(doc_)->pageCount = 2;
  // Goes through the handle again at each call, so it still finds the entries if their block has
  // moved during an attach.
  auto entry = [&](int i) { return reinterpret_cast<const PageEntry*>(*pages) + i; };

  CDrawingWnd* first = view_->GetCanvasWndAt(0);
  ASSERT_NE(first, nullptr);
  // A negative index is refused before any canvas is made, as the unchanged length shows.
  EXPECT_EQ(attach(-1, 7, 0, 0), -1);
  EXPECT_EQ(view_->GetListLength(), 1);
  // Layout and background pages go to the layout document, which takes none yet.
  EXPECT_EQ(attach(0, 7, kAttachLayoutPage, 0), -1);
  EXPECT_EQ(attach(0, 7, kAttachBackgroundPage, 0), -1);
  EXPECT_EQ(view_->GetListLength(), 1);

  EXPECT_EQ(attach(0, 7, 0, 1), 7);
  EXPECT_EQ(view_->GetListLength(), 1);
  // Index 0 is below the count of 1, so the page moves into the existing window instead of a new
  // one.
  EXPECT_EQ(view_->GetCanvasWndAt(0), first);
  EXPECT_EQ(Record(first)->pageId, 7);
  EXPECT_EQ(view_->GetCanvasBag(0)->pageId, 7);
  EXPECT_EQ(Send(PWM_VIEWFINDPAGE, 7, 0), 0);
  EXPECT_EQ(view_->GetCanvasBag(0)->name, QStringLiteral("表紙"));
  // Attaching also writes back to the page list: the entry now refers to the canvas's port and to
  // its window record.
  EXPECT_EQ(entry(0)->port, pwbytes::ToSlot(first->GetCanvas()->GetPort()));
  EXPECT_EQ(entry(0)->windowRecord, pwbytes::ToSlot(GetPortWindowRecord(first->GetCanvas()->GetPort())));

  // Index 1 equals the count, so a canvas is made. With wParam 0 it stays hidden and canvas 0
  // stays current.
  EXPECT_EQ(attach(1, 9, 0, 0), 9);
  ASSERT_EQ(view_->GetListLength(), 2);
  CDrawingWnd* second = view_->GetCanvasWndAt(1);
  EXPECT_EQ(Record(second)->pageId, 9);
  // The canvas's record takes the saved zoom and units; the entry points at it.
  EXPECT_EQ(Record(second)->zoomNumerator, 3);
  EXPECT_EQ(Record(second)->zoomDenominator, 2);
  EXPECT_EQ(Record(second)->displayUnit, kUnitsCentimetres);
  EXPECT_EQ(entry(1)->windowRecord, pwbytes::ToSlot(GetPortWindowRecord(second->GetCanvas()->GetPort())));
  EXPECT_FALSE(Visible(second));
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  EXPECT_EQ(Send(PWM_VIEWFINDPAGE, 9, 0), 1);
  // Finding a page answers a canvas index, for which 0 is valid, so -1 stands for a page without a
  // canvas.
  EXPECT_EQ(Send(PWM_VIEWFINDPAGE, 8, 0), -1);
  // With the flag the page's canvas becomes current.
  EXPECT_EQ(attach(1, 9, 0, 1), 9);
  EXPECT_EQ(view_->GetListLength(), 2);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 1);
  EXPECT_TRUE(Visible(second));
  EXPECT_FALSE(Visible(first));
  // The list is detached from the document record before its handle is disposed of, because the
  // view is still alive and is destroyed later, in TearDown.
  DocRecordOf(doc_)->pageList = 0;
  DocRecordOf(doc_)->pageCount = 0;
  pwml_DisposeHandle(pages);
  // The entry stopped referring to this record when page 9 was attached, but the record was copied
  // from and not taken over, so the test frees it.
  pwml_DisposeHandle(saved);
}

TEST_F(ViewMessagesTest, TheCoresAttachThroughACanvasPortReachesTheView) {
  CDrawingWnd* first = view_->GetCanvasWndAt(0);
  ASSERT_NE(first, nullptr);
  // The core sends to the page's window, which hands it to its view: a new hidden canvas.
  EXPECT_EQ(SendCellMessage(first->GetCanvas()->GetPort(), 1, 12, 0), 12);
  ASSERT_EQ(view_->GetListLength(), 2);
  EXPECT_EQ(Record(view_->GetCanvasWndAt(1))->pageId, 12);
  EXPECT_FALSE(Visible(view_->GetCanvasWndAt(1)));
  // Without a block there is no page to attach, and the window answers -1.
  EXPECT_EQ(pwmessages::SendMessage(first->m_hWnd, PWM_CELLMESSAGE, 0, 0), -1);
}

TEST_F(ViewMessagesTest, CommandUpdatesAskTheCanvasUnlessTheLocksDisableThem) {
  auto* wnd = static_cast<AnsweringDrawingWnd*>(view_->GetCurrentCanvasWnd());
  ASSERT_NE(wnd, nullptr);
  struct Case {
    uint32_t locks;
    int32_t answer;
    BOOL enabled;
    bool asked;
  };
  // The canvas is left unasked just when bytes 0 and 2 of the lock mask both have bits set. With
  // either byte alone it is asked, and its answer decides.
  const Case cases[] = {
      {0, 1, TRUE, true},
      {0, 0, FALSE, true},
      {0x000000FF, 1, TRUE, true},   // byte 0 alone
      {0x00FF0000, 1, TRUE, true},   // byte 2 alone
      {0x00FF00FF, 1, FALSE, false}, // bytes 0 and 2
  };
  QObject bar;
  for (const Case& c : cases) {
    // The locks outlive a single update, so they are all released first and the mask is then
    // exactly the one in the row.
    UnlockCommands(0xFFFFFFFFu);
    LockCommands(c.locks);
    wnd->answer = c.answer;
    wnd->asked.clear();
    ButtonState state;
    state.m_pOther = &bar;
    // The answer 1 means that the update was handled, not that the command is enabled; the refused
    // rows get it too.
    EXPECT_EQ(Send(PWM_UPDATETEXTCMD, reinterpret_cast<WPARAM>(&state), 32841), 1);
    EXPECT_EQ(state.enabled, c.enabled) << std::hex << c.locks;
    EXPECT_EQ(!wnd->asked.empty(), c.asked) << std::hex << c.locks;
    if (c.asked) {
      EXPECT_EQ(wnd->asked[0], 32841);
    }
    // A refused button is no longer pressed.
    EXPECT_EQ(state.checked, c.answer == 0 || !c.asked ? 0 : -1) << std::hex << c.locks;
  }
  // Leaves no lock behind for the tests that run after this one.
  UnlockCommands(0xFFFFFFFFu);
  EXPECT_EQ(Send(PWM_UPDATETEXTCMD, 0, 32841), 0);
}

TEST_F(ViewMessagesTest, SmallQueriesAnswerFromTheView) {
  double zoom = 0;
  EXPECT_EQ(Send(PWM_VIEWZOOM, 0, reinterpret_cast<LPARAM>(&zoom)), 1);
  EXPECT_EQ(zoom, 1.0);
  EXPECT_EQ(Send(PWM_VIEWZOOM, 0, 0), 0);
  // Starts at a value other than 0, so the clearing can be seen.
  int32_t value = 5;
  EXPECT_EQ(Send(PWM_VIEWCLEARVALUE, 0, reinterpret_cast<LPARAM>(&value)), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Send(PWM_VIEWBACKGROUNDMODE, 0, 0), 0);
  EXPECT_EQ(Send(PWM_VIEWCANVASTOP, 0, 0), 0);
  // Without a data bridge only the empty column test passes; no used rectangle.
  EXPECT_EQ(Send(PWM_VIEWDATACOLUMNSHOWN, 0, 0), 1);
  EXPECT_EQ(Send(PWM_VIEWDATACOLUMNSHOWN, 2, 0), 0);
  RECT used{};
  EXPECT_EQ(Send(PWM_VIEWUSEDDATARECT, reinterpret_cast<WPARAM>(&used), 0), 0);
  // The colour editor ends with Cancel unless answered OK; other kinds are refused.
  pwui::RecordingSink sink;
  EXPECT_EQ(Send(PWM_VIEWCOLOREDITOR, 1, 0), 0);
  // Queues one OK for the next dialog. The call before it had no answer waiting and so ended as
  // cancelled.
  sink.QueueModalAnswer(IDOK);
  EXPECT_EQ(Send(PWM_VIEWCOLOREDITOR, 2, 0), 1);
  EXPECT_EQ(Send(PWM_VIEWCOLOREDITOR, 3, 0), 0);
  // Adding answers the new index.
  EXPECT_EQ(Send(PWM_VIEWADDCANVAS, 0, 0), 1);
  // The extent asked for is that of canvas 1, which exists because of the add just above.
  int32_t extent[2] = {-1, -1};
  EXPECT_EQ(Send(PWM_VIEWCANVASEXTENT, 1, reinterpret_cast<LPARAM>(extent)), 1);
  EXPECT_GT(extent[0], 0);
  EXPECT_GT(extent[1], 0);
}

}  // namespace

/*
 * Tests the functions through which the core reaches canvases, windows, the document and the
 * string and resource tables. Fakes stand at the far ends: recording canvases and a document
 * bridge log their calls as strings, the port layer collects window messages, and a sink collects
 * message boxes, so a test makes a call and compares the logs. The current canvas, current
 * document, main frame and several hooks are global, which is why they are cleared after use. A
 * port leads to a canvas through the window bound to it, and some calls use the current canvas
 * when that path gives none.
 */
#include "core/bridges.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/alerts.h"
#include "core/current_records.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/file/tempfile.h"
#include "platform/messages/window.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/support/test_support.h"

namespace {

class BridgesTest : public ::testing::Test {
 protected:
  // The records are reset before the fake document becomes current, so no canvas or document of an
  // earlier test is left. Tests that need a canvas build one themselves.
  void SetUp() override {
    ResetCurrentRecords();
    SetCurrentCanvas(nullptr);
    doc_ = pwfake::NewFakeDocRecord(&bridge_);
    SetCurrentDocRecord(doc_);
  }
  // Canvases are locals of the test bodies and already gone here, so the pointer to the current
  // one is dropped. The document handle is disposed only after the current records no longer name
  // it.
  void TearDown() override {
    SetCurrentCanvas(nullptr);
    ResetCurrentRecords();
    pwmessages::SetMainFrameWindow(0);
    pwml_DisposeHandle(doc_);
  }

  // A canvas shown in its own window through its own port.
  pwfake::RecordingCanvas* LiveCanvas(pwfake::RecordingCanvas* canvas, GrafPtr* portOut = nullptr) {
    // The canvas has to know its window and port, and the port has to be bound to that same
    // window. IsCanvasPortLive is false when the canvas's port differs from its window's, as a
    // later test shows.
    GrafPtr port = ports_.NewPort();
    canvas->window = ports_.NewWindow(canvas);
    canvas->port = port;
    ports_.Bind(port, canvas->window);
    if (portOut) *portOut = port;
    return canvas;
  }

  // The record is looked up again on each use, because an allocation may move it and leave an
  // older pointer stale.
  WindowRecord* Record(GrafPtr port) { return WindowRecordOf(GetPortWindowRecord(port)); }

  pwui::RecordingSink sink_;
  pwfake::FakePortLayer ports_;
  pwfake::RecordingDocBridge bridge_;
  Handle doc_ = nullptr;
};

// --- Error messages ---

struct ErrorCase {
  int16_t messageNumber;
  int32_t code;
  int16_t stringId;
};

TEST_F(BridgesTest, ErrorMessageChoosesTheStringAndAppendsTheCode) {
  // The first four rows fit string = message - 194: 4027 - 194 = 3833, while 4044 lies past that
  // run and gives 3721, the unknown error. Message 1000 chooses by code, so code 94 gives 3851
  // there but 3721 under message 1001. Message 11 also chooses by code, with 3734 for 4099 and for
  // 0.
  const ErrorCase cases[] = {
      {4027, 0, 3833}, {4035, 0, 3841}, {4043, 0, 3849}, {4026, 0, 3832}, {4044, 0, 3721},
      {2102, 0, 3704}, {1000, 94, 3851}, {1000, 8012, 3706}, {1000, 6002, 3856}, {1000, 5, 3721}, {1001, 94, 3721},
      {5, 0, 3707},    {7, 0, 3703},     {8, 0, 3703},      {9, 0, 3703},    {74, 0, 3703},
      {10, 0, 3738},   {12, 0, 3708},    {17, 0, 3726},     {34, 0, 3730},   {39, 0, 3742},
      {41, 0, 3801},   {49, 0, 3722},    {51, 0, 3709},     {6, 0, 3721},    {999, 0, 3721},
      {11, 4000, 3715}, {11, 4002, 3726}, {11, 4019, 3726}, {11, 4025, 3726}, {11, 4006, 3706},
      {11, 4007, 3730}, {11, 4013, 3478}, {11, 4008, 3717}, {11, 4011, 3738}, {11, 4012, 3738},
      {11, 4015, 3703}, {11, 4016, 3703}, {11, 4022, 3703}, {11, 4023, 3716}, {11, 4024, 3850},
      {11, 4099, 3734}, {11, 0, 3734},
      // The pictograph commands' and the picture and EPSF kinds' alerts.
      {1000, 7, 3703}, {1000, 1006, 3852}, {1000, 8008, 3853}, {1000, 93, 3854}, {1000, 29, 3855},
  };
  for (const auto& c : cases) {
    bridge_.calls.clear();
    sink_.boxes.clear();
    ShowErrorMessage(c.messageNumber, c.code);
    // The chosen string first; a second fetch only of the unknown-error text when it has none.
    ASSERT_GE(bridge_.calls.size(), 1u) << c.messageNumber;
    ASSERT_LE(bridge_.calls.size(), 2u) << c.messageNumber;
    EXPECT_EQ(bridge_.calls[0], "GetCoreString(" + std::to_string(c.stringId) + ")")
        << c.messageNumber << " " << c.code;
    if (bridge_.calls.size() == 2) EXPECT_EQ(bridge_.calls[1], "GetCoreString(3721)") << c.messageNumber;
    ASSERT_EQ(sink_.boxes.size(), 1u);
    const auto& box = sink_.boxes[0];
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\n\n[%1]").arg(c.code))) << box.text.toStdString();
    EXPECT_EQ(box.type, UINT(MB_OK | MB_ICONWARNING));
    EXPECT_TRUE(box.caption.isNull());
  }
}

TEST_F(BridgesTest, ErrorMessageTextsComeFromTheTables) {
  struct TextCase {
    int16_t messageNumber;
    int32_t code;
    QString text;
  };
  const TextCase cases[] = {
      // The unknown-error text is filled with the code, then the code is appended again.
      {1000, 5, QStringLiteral("原因不明のエラーが発生しました : [5]\n\n[5]")},
      {11, 4002,
       QStringLiteral("現在指定しているグラフを作成するには、選択したセルのデータが不足しています。\n\n[4002]")},
      // A message the program ships no text for is the unknown error, not an English claim that
      // the resources are gone.
      {11, 4099, QStringLiteral("原因不明のエラーが発生しました : [4099]\n\n[4099]")},
      {11, 4007, QStringLiteral("原因不明のエラーが発生しました : [4007]\n\n[4007]")},
      // An axis the chart cannot scale is told as the view tells it when a chart is made.
      {11, 4013,
       QStringLiteral("軸の値の範囲を変更できません。データセットを小さくするか、範囲外の値を変更してください。\n\n[4013]")},
  };
  for (const auto& c : cases) {
    sink_.boxes.clear();
    ShowErrorMessage(c.messageNumber, c.code);
    ASSERT_EQ(sink_.boxes.size(), 1u);
    // The whole text is compared here, so the part before the code and the filled placeholder are
    // checked too, unlike in the string number test above.
    EXPECT_EQ(sink_.boxes[0].text, c.text);
  }
}

TEST_F(BridgesTest, FormulaStatusesShowTheirMessages) {
  struct TextCase {
    int32_t code;
    QString text;
  };
  // These statuses lie in the file error range and so go through ShowFileErrorMessage. For 2803
  // the code shows twice: once filled into the unknown error's placeholder and once in the line
  // added at the end.
  const TextCase cases[] = {
      {2822, QStringLiteral("構文エラー")},
      {2807, QStringLiteral("Zuroエラー")},
      {2824, QStringLiteral("式が無効です。")},
      {2831, QStringLiteral("パラメータが無効です。")},
      {2838, QStringLiteral("セミコロンが必要です。")},
      {2841, QStringLiteral("パラメータが多すぎます。")},
      {2852, QStringLiteral("スタックエラー")},
      {2862, QStringLiteral("Fill関数が無効です。")},
      {2864, QStringLiteral("中央値のデータが多すぎます。")},
      // A status whose message the program does not ship.
      {2803, QStringLiteral("原因不明のエラーが発生しました : [2803]")},
  };
  for (const auto& c : cases) {
    sink_.boxes.clear();
    EXPECT_EQ(ShowFileErrorMessage(c.code, 1), 0);
    ASSERT_EQ(sink_.boxes.size(), 1u) << c.code;
    EXPECT_EQ(sink_.boxes[0].text, c.text + QStringLiteral("\n\n[%1]").arg(c.code));
  }
}

TEST_F(BridgesTest, ErrorBoxesBelongToTheMainWindow) {
  const HWND frame = ports_.NewWindow();
  pwmessages::SetMainFrameWindow(frame);
  ShowErrorMessage(5, 1);
  ShowFileErrorMessage(2803, 1);
  ASSERT_EQ(sink_.boxes.size(), 2u);
  EXPECT_EQ(sink_.boxes[0].owner, frame);
  EXPECT_EQ(sink_.boxes[1].owner, frame);
  EXPECT_EQ(sink_.boxes[1].type, UINT(MB_OK | MB_ICONWARNING));
}

TEST_F(BridgesTest, ErrorMessageWithoutStrings) {
  // The fake now refuses the unknown error text as well, so the last resort is a built-in English
  // sentence, still followed by the code.
  bridge_.refuseStrings = true;
  ShowErrorMessage(1000, 5);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].text, QStringLiteral("Severe error -- cannot load resources\n\n[5]"));

  // No document open: the tables are read directly rather than claiming they are gone.
  SetCurrentDocRecord(nullptr);
  sink_.boxes.clear();
  ShowErrorMessage(1000, 5);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(sink_.boxes[0].text, QStringLiteral("原因不明のエラーが発生しました : [5]\n\n[5]"));
}

TEST_F(BridgesTest, ThePictographAndPictureAlertsShowTheirOwnTexts) {
  // No document open, so the box shows the table's own text; no other sink, so alerts reach it.
  SetCurrentDocRecord(nullptr);
  SetErrorMessageSink(nullptr);
  // begins holds only the start of a text, so the box is checked at its start and at the code that
  // ends it, not in between.
  const struct {
    int16_t code;
    const char16_t* begins;
  } cases[] = {
      {7, u"メモリ不足です。"},
      {1006, u"絵柄を付けるオブジェクトまたはグラフの要素が選択されていません。"},
      {8008, u"絵柄をベクトル形式で出力しています。"},
      {93, u"ピクチャを図形に変換できませんでした。"},
      {29, u"この EPS ファイルにはバウンディングボックス (%%BoundingBox) がないため"},
  };
  for (const auto& c : cases) {
    sink_.boxes.clear();
    ErrorAlert(c.code);
    ASSERT_EQ(sink_.boxes.size(), 1u) << c.code;
    EXPECT_TRUE(sink_.boxes[0].text.startsWith(QString::fromUtf16(c.begins))) << sink_.boxes[0].text.toStdString();
    EXPECT_TRUE(sink_.boxes[0].text.endsWith(QStringLiteral("\n\n[%1]").arg(c.code))) << c.code;
  }
}

TEST_F(BridgesTest, ReportedErrorsReachTheBoxExceptSilentCodes) {
  // No other sink set: alerts and reported errors end in the error message box.
  SetErrorMessageSink(nullptr);
  const struct {
    int32_t code;
    size_t boxes;
  } cases[] = {{kSilentErrorCancelled, 0}, {kSilentErrorReported, 0}, {4000, 1}, {1233, 1}};
  for (const auto& c : cases) {
    sink_.boxes.clear();
    ReportError(11, c.code);
    EXPECT_EQ(sink_.boxes.size(), c.boxes) << c.code;
  }
  sink_.boxes.clear();
  ErrorAlert(8012);
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_TRUE(sink_.boxes[0].text.startsWith(QStringLiteral("指定された座標では")));
}

TEST_F(BridgesTest, FileErrorMessages) {
  // Several codes share one string: 2801, 2805, 2807, 2825 and 2865 give 3750, and 2802 and 2842
  // give the unknown error 3721. The mapping is no fixed offset either: 2803 gives 3758 and 2804
  // gives 3762.
  const struct {
    int32_t code;
    int16_t stringId;
  } cases[] = {
      {2801, 3750}, {2802, 3721}, {2803, 3758}, {2804, 3762}, {2805, 3750}, {2807, 3750},
      {2820, 3754}, {2821, 3766}, {2822, 3746}, {2823, 3770}, {2824, 3774}, {2825, 3750},
      {2826, 3775}, {2827, 3776}, {2828, 3770}, {2829, 3777}, {2830, 3778}, {2831, 3778},
      {2832, 3779}, {2833, 3780}, {2834, 3780}, {2835, 3781}, {2841, 3787}, {2842, 3721},
      {2850, 3788}, {2851, 3788}, {2852, 3788}, {2853, 3789}, {2856, 3792}, {2857, 3793},
      {2858, 3788}, {2859, 3788}, {2860, 3794}, {2861, 3795}, {2862, 3793}, {2863, 3796},
      {2864, 3797}, {2865, 3750}, {2866, 3798}, {2869, 3798}, {2870, 3799}, {2871, 3799},
      {2872, 3800},
  };
  for (const auto& c : cases) {
    bridge_.calls.clear();
    sink_.boxes.clear();
    EXPECT_EQ(ShowFileErrorMessage(c.code, 1), 0);
    ASSERT_GE(bridge_.calls.size(), 1u) << c.code;
    ASSERT_LE(bridge_.calls.size(), 2u) << c.code;
    EXPECT_EQ(bridge_.calls[0], "GetCoreString(" + std::to_string(c.stringId) + ")") << c.code;
    if (bridge_.calls.size() == 2) EXPECT_EQ(bridge_.calls[1], "GetCoreString(3721)") << c.code;
    ASSERT_EQ(sink_.boxes.size(), 1u);
    EXPECT_TRUE(sink_.boxes[0].text.endsWith(QStringLiteral("\n\n[%1]").arg(c.code)));
  }
  // Outside the range: the code comes back and nothing is fetched or shown; show 0 shows nothing.
  bridge_.calls.clear();
  sink_.boxes.clear();
  // 2800 and 2873 sit one outside each end of the range 2801 to 2872.
  EXPECT_EQ(ShowFileErrorMessage(2800, 1), 2800);
  EXPECT_EQ(ShowFileErrorMessage(2873, 1), 2873);
  EXPECT_TRUE(bridge_.calls.empty());
  EXPECT_EQ(ShowFileErrorMessage(2801, 0), 0);
  EXPECT_TRUE(sink_.boxes.empty());
}

// --- The four roads ---

TEST_F(BridgesTest, PortCanvasIsFoundThroughItsWindowElseTheCurrentCanvas) {
  pwfake::RecordingCanvas shown("shown"), current("current");
  GrafPtr port = nullptr, currentPort = nullptr;
  LiveCanvas(&shown, &port);
  LiveCanvas(&current, &currentPort);
  SetCurrentCanvas(&current);

  EXPECT_EQ(GetPortCanvas(port), &shown);
  const Rect r{1, 2, 3, 4};
  // 198 and 199 are the numbers the fake logs for invalidating and validating; the rectangle
  // follows in member order, or nil for a null pointer.
  EXPECT_EQ(InvalCanvasRect(port, &r), 1);
  EXPECT_EQ(shown.LastCall(), "198(1,2,3,4)");
  EXPECT_EQ(ValidCanvasRect(port, nullptr), 1);
  EXPECT_EQ(shown.LastCall(), "199(nil)");
  EXPECT_TRUE(current.calls.empty());

  // A port without a window, and a window that shows no canvas, fall back to the current one.
  GrafPtr bare = ports_.NewPort();
  // GetPortCanvas itself does not fall back: it answers null for this port, and the calls that
  // need a canvas turn to the current one.
  EXPECT_EQ(GetPortCanvas(bare), nullptr);
  EXPECT_EQ(InvalCanvasRect(bare, &r), 1);
  EXPECT_EQ(current.LastCall(), "198(1,2,3,4)");
  GrafPtr plain = ports_.NewPort();
  ports_.Bind(plain, ports_.NewWindow(nullptr));
  EXPECT_EQ(GetPortCanvas(plain), nullptr);
  EXPECT_EQ(ValidCanvasRect(plain, &r), 1);
  EXPECT_EQ(current.LastCall(), "199(1,2,3,4)");
}

TEST_F(BridgesTest, CanvasWhosePortIsNotItsWindowsPortIsNotAsked) {
  pwfake::RecordingCanvas canvas;
  GrafPtr port = nullptr;
  LiveCanvas(&canvas, &port);
  canvas.port = ports_.NewPort();  // the canvas draws elsewhere
  EXPECT_FALSE(IsCanvasPortLive(&canvas));
  // The port's window still leads to this canvas, but the canvas now names another port, so the
  // answer is 0 and no call is made.
  EXPECT_EQ(InvalCanvasRect(port, nullptr), 0);
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_FALSE(IsCanvasValid(nullptr));
}

TEST_F(BridgesTest, CanvasValidityFollowsItsWindow) {
  pwfake::RecordingCanvas canvas;
  LiveCanvas(&canvas);
  EXPECT_TRUE(IsCanvasPortLive(&canvas));
  EXPECT_TRUE(IsCanvasValid(&canvas));
  pwmessages::DestroyWindow(canvas.window);
  EXPECT_FALSE(IsCanvasValid(&canvas));
  canvas.window = 0;
  EXPECT_FALSE(IsCanvasPortLive(&canvas));
}

TEST_F(BridgesTest, CurrentCanvasCalls) {
  pwfake::RecordingCanvas canvas;
  // 9 is no usual success value, so getting it back from each call shows that the canvas's own
  // answer is passed through.
  canvas.answer = 9;
  SetCurrentCanvas(&canvas);
  const Rect r{5, 6, 7, 8};
  // Each row pairs a call with the log entry it must leave. The number in a service's name is its
  // first argument: CanvasWindowService5(11) gives 14(5,11). CanvasWindowRefresh takes no
  // arguments and sends 4 and 27 itself.
  const struct {
    std::function<int32_t()> call;
    std::string expected;
  } cases[] = {
      {[] { return CanvasWindowService5(11); }, "14(5,11)"},
      {[] { return CanvasWindowService3(11); }, "14(3,11)"},
      {[] { return CanvasWindowService2(11); }, "14(2,11)"},
      {[] { return CanvasWindowService1(11); }, "14(1,11)"},
      {[] { return CanvasWindowService4(11); }, "14(4,11)"},
      {[] { return CanvasWindowService14(11); }, "14(14,11)"},
      {[] { return CanvasWindowSet(3, 4); }, "15(3,4)"},
      {[] { return CanvasWindowUpdate(); }, "16()"},
      {[] { return CanvasWindowCommand(12); }, "17(12)"},
      {[] { return CanvasWindowRefresh(); }, "19(4,27)"},
      {[] { return CanvasWindowTrack(nullptr, 2, nullptr, nullptr); }, "21(2)"},
      {[] { return CanvasWindowSetPair(7, 8); }, "22(7,8)"},
      {[] { return CanvasBeginTextEdit(nullptr, 1); }, "24(1)"},
      {[] { return CanvasGetTextFormat(nullptr); }, "26()"},
      {[] { return CanvasSetKind(2); }, "55(2)"},
      {[] { return CanvasDataCall136(-1, 1, 2); }, "136(-1,1,2)"},
      {[&r] { return CanvasDataCall137(3, &r); }, "137(3,5,6,7,8)"},
      {[] { return CanvasDataCall138(3, 4); }, "138(3,4)"},
      {[] { return CanvasDataCall139(3, 4, 5); }, "139(3,4,5)"},
      {[] { return CanvasDataCall140(3); }, "140(3)"},
      {[] { return CanvasDataCall141(nullptr, 3); }, "141(3)"},
      {[] { return CanvasLayoutCall(-4); }, "173(-4)"},
      {[] { return int32_t(CanvasTextCall(u"Data 1")); }, "text()"},
  };
  for (const auto& c : cases) {
    canvas.calls.clear();
    EXPECT_EQ(c.call(), 9) << c.expected;
    ASSERT_EQ(canvas.calls.size(), 1u) << c.expected;
    EXPECT_EQ(canvas.calls[0], c.expected);
  }

  // Nothing current: every call answers 0 (the sheet lookup 0xFFFF) and nothing is asked.
  SetCurrentCanvas(nullptr);
  canvas.calls.clear();
  for (const auto& c : cases) {
    const int32_t expected = c.expected == "text()" ? 0xFFFF : 0;
    EXPECT_EQ(c.call(), expected) << c.expected;
  }
  EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(BridgesTest, KindsOutsideTheirRangeAreAnsweredWithTheKind) {
  pwfake::RecordingCanvas canvas;
  GrafPtr port = nullptr;
  LiveCanvas(&canvas, &port);
  SetCurrentCanvas(&canvas);
  // 7 and -1 lie outside the modes and come straight back, while 6 further down still reaches the
  // canvas. CanvasSetKind treats 4 the same way, though 2 is accepted in the test above.
  EXPECT_EQ(CanvasSetMode(port, 7, 1, 2, 3), 7);
  EXPECT_EQ(CanvasSetMode(port, -1, 1, 2, 3), -1);
  EXPECT_EQ(CanvasSetKind(4), 4);
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_EQ(CanvasSetMode(port, 6, 1, 2, 3), 1);
  EXPECT_EQ(canvas.LastCall(), "57(6,1,2,3)");
  // The mode needs the port's native window.
  canvas.calls.clear();
  // This port has no window, so the answer is 0 even though a current canvas is set: CanvasSetMode
  // has no such fallback.
  EXPECT_EQ(CanvasSetMode(ports_.NewPort(), 2, 1, 2, 3), 0);
  EXPECT_TRUE(canvas.calls.empty());
}

// Placement notices 0..6 reach the port's canvas, else the current one (no native window
// needed); other notices, and no canvas at all, reach nothing.
TEST_F(BridgesTest, PlacementNoticesReachThePortsCanvasOrTheCurrentOne) {
  pwfake::RecordingCanvas own, current;
  GrafPtr port = nullptr;
  LiveCanvas(&own, &port);
  SetCurrentCanvas(&current);
  const struct {
    int16_t notice;
    bool toOwn, toCurrent;
  } rows[] = {{0, true, false}, {6, true, false}, {7, false, false}, {-1, false, false}};
  // With a canvas of its own, the port's notices never reach the current canvas, and 7 and -1
  // reach neither.
  for (const auto& r : rows) {
    own.calls.clear();
    current.calls.clear();
    NotifyCanvas(port, r.notice, 11, 2, 5);
    EXPECT_EQ(!own.calls.empty(), r.toOwn) << r.notice;
    EXPECT_EQ(!current.calls.empty(), r.toCurrent) << r.notice;
  }
  NotifyCanvas(port, 1, 11, 2, 5);
  EXPECT_EQ(own.LastCall(), "57(1,11,2,5)");
  current.calls.clear();
  NotifyCanvas(ports_.NewPort(), 2, 12, 3, 4);
  EXPECT_EQ(current.LastCall(), "57(2,12,3,4)") << "a port without a canvas: the current one";
  SetCurrentCanvas(nullptr);
  NotifyCanvas(ports_.NewPort(), 2, 12, 3, 4);  // nothing to tell
}

TEST_F(BridgesTest, SetFromHandleDisposesTheHandle) {
  pwfake::RecordingCanvas canvas;
  SetCurrentCanvas(&canvas);
  // The call takes the handle over, so h must not be used or disposed after it.
  Handle h = pwml_NewHandle(4);
  EXPECT_EQ(CanvasWindowSetFromHandle(h, 5), 1);
  EXPECT_EQ(canvas.LastCall(), "18(1,5)");
  // Disposed also without a canvas.
  SetCurrentCanvas(nullptr);
  EXPECT_EQ(CanvasWindowSetFromHandle(pwml_NewHandle(4), 5), 0);
}

TEST_F(BridgesTest, CopyToHandleCopiesTheWindowsBlockAfterFortyBytes) {
  pwfake::RecordingCanvas canvas;
  GrafPtr port = nullptr;
  LiveCanvas(&canvas, &port);
  // The answer 3 turns up again in the first four bytes of the handle, low byte first.
  canvas.answer = 3;
  canvas.dataBlock = QByteArray("block");
  Handle h = CanvasCopyToHandle(port, 2);
  ASSERT_NE(h, nullptr);
  // Forty bytes of header and the five of the word block: 40 + 5 = 45.
  EXPECT_EQ(pwml_GetHandleSize(h), 45);
  EXPECT_EQ(QByteArray(*h + 40, 5), QByteArray("block"));
  EXPECT_EQ(pwbytes::GetU32LE(*h), 3u);
  EXPECT_TRUE(canvas.blockGivenBack);
  // The steps have this fixed order, and the canvas gets its block back, as blockGivenBack shows.
  // The test never sets a current canvas; the copy itself makes the port's canvas current.
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"202(0)", "138(2,0)", "142(2)", "143(2)"}));
  EXPECT_EQ(GetCurrentCanvas(), &canvas);
  pwml_DisposeHandle(h);

  // An empty block gives no handle at all, not one with only the forty bytes.
  canvas.dataBlock.clear();
  EXPECT_EQ(CanvasCopyToHandle(port, 2), nullptr);
}

TEST_F(BridgesTest, PasteRecordFillsTheRequest) {
  pwfake::RecordingCanvas canvas;
  GrafPtr port = nullptr;
  LiveCanvas(&canvas, &port);
  EXPECT_EQ(CanvasPasteRecord(port, nullptr, 4, nullptr, 5), 1);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"202(0)", "144(4)"}));
}

TEST_F(BridgesTest, WindowMessagesGoToThePortsWindow) {
  pwfake::RecordingCanvas canvas;
  GrafPtr port = nullptr;
  LiveCanvas(&canvas, &port);
  SetCurrentCanvas(&canvas);
  const HWND w = canvas.window;

  // The value is kept in the record as well as sent, which is why it survives when there is no
  // window to send to.
  NotifyWindow(port, -3);
  EXPECT_EQ(Record(port)->notifyValue, -3);
  WindowCommand(port, 17);
  WindowResized(port);
  ShowCoordinates(Point{5, 9});
  ASSERT_EQ(ports_.messages.size(), 4u);
  EXPECT_EQ(ports_.messages[0].message, PWM_NOTIFYWINDOW);
  // wParam is unsigned and wider, so it is cut to sixteen bits to get the sign of -3 back.
  EXPECT_EQ(int16_t(ports_.messages[0].wParam), -3);
  EXPECT_EQ(ports_.messages[1].message, PWM_WINDOWCOMMAND);
  EXPECT_EQ(ports_.messages[1].wParam, 17u);
  EXPECT_EQ(ports_.messages[2].message, PWM_WINDOWRESIZED);
  EXPECT_EQ(ports_.messages[3].message, PWM_SHOWCOORDINATES);
  // The first member of the point goes in the low word: 9 * 65536 + 5 = 589829.
  EXPECT_EQ(ports_.messages[3].wParam, WPARAM(MAKELONG(5, 9)));
  for (const auto& m : ports_.messages) EXPECT_EQ(m.window, w);

  // No window: nothing is sent, the record still keeps the notification.
  GrafPtr bare = ports_.NewPort();
  ports_.messages.clear();
  EXPECT_EQ(NotifyWindow(bare, 8), 0);
  EXPECT_EQ(Record(bare)->notifyValue, 8);
  EXPECT_EQ(WindowCommand(bare, 1), 0);
  EXPECT_TRUE(ports_.messages.empty());
}

TEST_F(BridgesTest, DeclinedSecondPortGoesToTheWindowProcedure) {
  pwfake::RecordingCanvas canvas;
  GrafPtr port = nullptr;
  LiveCanvas(&canvas, &port);
  Handle held = pwml_NewHandle(8);  // before the record is reached: the allocation may move it
  WindowRecord* r = Record(port);
  r->windowProc = WindowProcId(&WindowMessage);
  r->objectList = pwbytes::ToSlot(held);

  // A nonzero answer counts as handled: it is returned and objectList keeps its handle.
  ports_.answer = 5;
  EXPECT_EQ(WindowCommand2(port, reinterpret_cast<GrafPtr>(held)), 5);
  EXPECT_EQ(Record(port)->objectList, pwbytes::ToSlot(held));

  // An answer of 0 passes the command to the record's window procedure, after which objectList is
  // 0. held is both the second argument and the handle objectList named.
  ports_.answer = 0;
  EXPECT_EQ(WindowCommand2(port, reinterpret_cast<GrafPtr>(held)), 0);
  EXPECT_EQ(Record(port)->objectList, 0u);
  EXPECT_EQ(ports_.Received(PWM_WINDOWCOMMAND2).size(), 2u);
}

TEST_F(BridgesTest, MainFrameMessages) {
  EXPECT_EQ(NewFrameWindowPort(2, 3), nullptr);
  EXPECT_EQ(FrameCommand(1, 2), 0);

  GrafPtr made = ports_.NewPort();
  WPARAM packed = 0;
  int32_t fields[2] = {0, 0};
  pwmessages::WindowSpec frameWindow;
  // Plays the main frame. A new port goes back through the pointer in lParam, and a command's two
  // numbers lie behind lParam too; they are copied at once, into locals that must outlive the
  // window.
  frameWindow.proc = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == PWM_NEWFRAMEWINDOW) {
      packed = wp;
      *reinterpret_cast<GrafPtr*>(lp) = made;
      return 1;
    }
    if (m == PWM_FRAMECOMMAND) {
      std::memcpy(fields, reinterpret_cast<const void*>(lp), 8);
      return 4;
    }
    return 0;
  };
  const HWND frame = pwmessages::CreateNativeWindow(frameWindow);
  pwmessages::SetMainFrameWindow(frame);
  EXPECT_EQ(NewFrameWindowPort(2, 3), made);
  // The first argument goes in the high word: 2 * 65536 + 3 = 0x00020003.
  EXPECT_EQ(packed, WPARAM(0x00020003));
  EXPECT_EQ(FrameCommand(6, 7), 4);
  EXPECT_EQ(fields[0], 6);
  EXPECT_EQ(fields[1], 7);
  pwmessages::SetMainFrameWindow(0);
  pwmessages::DestroyWindow(frame);
}

TEST_F(BridgesTest, DocumentBridgeOfTheCurrentDocument) {
  EXPECT_EQ(GetCurrentDocBridge(), &bridge_);
  SetDocDirtyFlag(1);
  GetDocColorTable(nullptr);
  unsigned char text[256];
  EXPECT_TRUE(GetEngineString(3721, text));
  EXPECT_GT(text[0], 0);
  EXPECT_EQ(bridge_.calls,
            (std::vector<std::string>{"SetDirty(1)", "GetColorTable(nil)", "GetCoreString(3721)"}));
  // The lock state of the record is left as it was.
  pwml_HLock(doc_);
  EXPECT_EQ(GetCurrentDocBridge(), &bridge_);
  // Bit 0x80 of a handle's state is its lock. The lookup must give it back as found, since a
  // caller that locked the record may still hold a pointer into it.
  EXPECT_TRUE(pwml_HGetState(doc_) & 0x80);
  pwml_HUnlock(doc_);
  EXPECT_EQ(GetCurrentDocBridge(), &bridge_);
  EXPECT_FALSE(pwml_HGetState(doc_) & 0x80);

  SetCurrentDocRecord(nullptr);
  bridge_.calls.clear();
  SetDocDirtyFlag(1);
  EXPECT_FALSE(GetEngineString(3721, text));
  // Failure also empties the text, so old contents of the buffer are not taken for a string.
  EXPECT_EQ(text[0], 0);
  EXPECT_EQ(GetDocColorTable(nullptr), nullptr);
  EXPECT_TRUE(bridge_.calls.empty());
}

TEST_F(BridgesTest, NotifyDocumentGoesToThePortsDocument) {
  pwfake::RecordingDocBridge other;
  Handle otherDoc = pwfake::NewFakeDocRecord(&other);
  GrafPtr port = ports_.NewPort();
  Record(port)->docRecord = pwbytes::ToSlot(otherDoc);
  // Kind times 100 makes the source of a value visible: 400 can only come from asking for kind 4.
  SetNotifyValueProvider([](GrafPtr, int16_t kind, int32_t) { return int32_t(kind * 100); });

  // The low four bits choose the kind: 0x36 gives 6 and 0x14 gives 4. Kinds 4 and 7 carry the
  // provider's value, kind 6 carries 0, and the other kinds tested tell nobody and come back as
  // they are, so 0xF answers 15.
  const struct {
    int32_t flags;
    int32_t result;
    std::string call;
  } cases[] = {{0x36, 1, "Notify(6,0)"}, {0x14, 1, "Notify(4,400)"}, {7, 1, "Notify(7,700)"},
               {3, 3, ""},               {8, 8, ""},               {0xF, 15, ""}};
  for (const auto& c : cases) {
    other.calls.clear();
    EXPECT_EQ(NotifyDocument(port, c.flags), c.result) << c.flags;
    if (c.call.empty()) {
      EXPECT_TRUE(other.calls.empty());
    } else {
      EXPECT_EQ(other.calls, std::vector<std::string>{c.call});
    }
  }
  // The layout windows' procedure answers bit 0x100 itself; the rest as NotifyDocument does.
  const struct {
    int32_t flags;
    int32_t result;
    bool told;
  } layout[] = {{0x104, 4, false}, {0x107, 7, false}, {0x14, 1, true}, {7, 1, true}, {2, 2, false}};
  for (const auto& c : layout) {
    other.calls.clear();
    // 0x104 answers 4 without telling the document, although 0x14 with the same low bits is told.
    EXPECT_EQ(LayoutWindowNotifyProc(port, c.flags), c.result) << c.flags;
    EXPECT_EQ(other.calls.size(), c.told ? 1u : 0u) << c.flags;
  }
  // A port without a document of its own reaches the current one.
  EXPECT_EQ(NotifyDocument(ports_.NewPort(), 6), 1);
  EXPECT_EQ(bridge_.calls, std::vector<std::string>{"Notify(6,0)"});
  SetNotifyValueProvider(nullptr);
  pwml_DisposeHandle(otherDoc);
}

TEST_F(BridgesTest, TextStylesGoToThePortsCanvasAndTheNoticesToItsDocument) {
  pwfake::RecordingCanvas shown("shown"), current("current");
  GrafPtr port = nullptr, currentPort = nullptr;
  LiveCanvas(&shown, &port);
  LiveCanvas(&current, &currentPort);
  SetCurrentCanvas(&current);
  pwfake::RecordingDocBridge other;
  Handle otherDoc = pwfake::NewFakeDocRecord(&other);
  Handle selection = pwml_NewHandleClear(64);
  GrafPtr bare = ports_.NewPort();
  // Both ports share a document and a selection, so the two rounds differ only in which canvas is
  // found.
  for (GrafPtr p : {port, bare}) {
    Record(p)->docRecord = pwbytes::ToSlot(otherDoc);
    Record(p)->selectionRecord = pwbytes::ToSlot(selection);
  }
  SetNotifyValueProvider([](GrafPtr, int16_t kind, int32_t) { return int32_t(kind * 100); });
  GrafPtr before = ports_.NewPort();
  // before is current and belongs to neither case, so the check at the end of the loop shows that
  // the calls put the port back.
  pwml_MacSetPort(before);

  const struct {
    GrafPtr port;
    pwfake::RecordingCanvas* canvas;  // the one asked
  } cases[] = {{port, &shown}, {bare, &current}};  // a port without a canvas: the current one
  for (const auto& c : cases) {
    shown.calls.clear();
    current.calls.clear();
    other.calls.clear();
    SetCanvasTextStyles(c.port);
    EXPECT_EQ(c.canvas->calls, (std::vector<std::string>{"162(0)", "163(0)"}));
    EXPECT_EQ((c.canvas == &shown ? current : shown).calls.size(), 0u);
    EXPECT_EQ(other.calls, (std::vector<std::string>{"Notify(4,400)", "Notify(7,700)"}));
    GrafPtr now = nullptr;
    pwml_GetPort(&now);
    EXPECT_EQ(now, before);
  }
  // Without a selection record nothing is told.
  Record(port)->selectionRecord = 0;
  shown.calls.clear();
  other.calls.clear();
  ShowSelectionAttributes(port);
  EXPECT_TRUE(shown.calls.empty());
  EXPECT_TRUE(other.calls.empty());
  EXPECT_TRUE(bridge_.calls.empty());
  Record(bare)->selectionRecord = 0;
  SetNotifyValueProvider(nullptr);
  pwml_DisposeHandle(selection);
  pwml_DisposeHandle(otherDoc);
}

// --- Resources, strings and conversions ---

TEST_F(BridgesTest, ResourceBytesAreCutToTheBuffer) {
  pwresources::SetResourceHook([](const QString& type, int32_t n) -> std::optional<QByteArray> {
    if (type == QStringLiteral("TEST") && n == 7) return QByteArray("abcdef");
    return std::nullopt;
  });
  // The zero fill ends the strings compared below: with capacity 4 all four bytes go to abcd,
  // which leaves no room for a terminator.
  char buffer[8] = {};
  EXPECT_TRUE(LoadResourceBytes("TEST", 7, buffer, 4));
  EXPECT_EQ(QByteArray(buffer), QByteArray("abcd"));
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_TRUE(LoadResourceBytes("TEST", 7, buffer, 8));
  EXPECT_EQ(QByteArray(buffer), QByteArray("abcdef"));
  EXPECT_FALSE(LoadResourceBytes("TEST", 8, buffer, 8));
  EXPECT_FALSE(LoadResourceBytes(nullptr, 7, buffer, 8));
  pwresources::SetResourceHook(nullptr);
}

TEST_F(BridgesTest, WinStringIsCutToTheCapacity) {
  char16_t buffer[64];
  EXPECT_EQ(GetWinString(3721, buffer, 64), 22);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("原因不明のエラーが発生しました : [%d]"));
  // Capacity counts the terminator: of 5 units 4 are text. The full text above has 22 characters,
  // and the answer leaves out the terminator there as well.
  EXPECT_EQ(GetWinString(3721, buffer, 5), 4);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("原因不明"));
  EXPECT_EQ(GetWinString(3734, buffer, 64), 0);  // not shipped
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(GetWinString(3721, buffer, 0), 0);
}

TEST_F(BridgesTest, StripLineBreaks) {
  // A line feed after a carriage return is dropped, and so is one at the very start; the others
  // become carriage returns. In the fourth row the first line feed goes and the second is turned,
  // which leaves two carriage returns.
  const struct {
    std::u16string in;
    int32_t length;
    std::u16string out;
  } cases[] = {
      {u"a\r\nb", 4, u"a\rb"},
      {u"\nab", 3, u"ab"},
      {u"a\nb\nc", 5, u"a\rb\rc"},
      {u"a\r\n\nb", 5, u"a\r\rb"},
      {u"ab", 2, u"ab"},
      // Only the given length is converted; the rest moves down unchanged.
      {u"\na\nb", 2, u"a\nb"},
  };
  for (const auto& c : cases) {
    Handle h = pwml_NewHandle(Size(c.in.size() * 2));
    for (size_t i = 0; i < c.in.size(); ++i) pwbytes::PutU16LE(*h + 2 * i, c.in[i]);
    StripLineBreaks(h, c.length);
    // The length is taken from the handle, so the test also sees it shrink: in the first row 8
    // bytes become 6.
    std::u16string got(size_t(pwml_GetHandleSize(h) / 2), u'\0');
    for (size_t i = 0; i < got.size(); ++i) got[i] = char16_t(pwbytes::GetU16LE(*h + 2 * i));
    EXPECT_EQ(got, c.out);
    pwml_DisposeHandle(h);
  }
}

TEST_F(BridgesTest, TemporaryFilesCarryThePrefix) {
  pwfile::SetTempDirectory(pwtest::TempRoot());
  char16_t first[260], second[260];
  ASSERT_TRUE(GetTempFileName(first));
  ASSERT_TRUE(GetTempFileName(second));
  for (const char16_t* name : {first, second}) {
    const QFileInfo info(QString::fromUtf16(name));
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("_PW#"))) << info.fileName().toStdString();
    EXPECT_EQ(info.absolutePath(), QFileInfo(pwtest::TempRoot()).absoluteFilePath());
    EXPECT_TRUE(info.exists());
  }
  EXPECT_NE(QString::fromUtf16(first), QString::fromUtf16(second));
  pwfile::SetTempDirectory(QString());
}

TEST_F(BridgesTest, LocalDateRecord) {
  pwclock::ScriptedClock clock;
  // The weekday comes before the day of the month: 4 is Thursday and 31 the day.
  clock.SetLocal(pwclock::LocalTime{2026, 12, 4, 31, 13, 45, 7, 0});
  pwclock::InstallClock(&clock);
  DateFields d;
  std::memset(&d, 0x5A, sizeof d);
  GetLocalDateRec(&d);
  // Uninstalled before the checks, since the clock is a local of this test.
  pwclock::InstallClock(nullptr);
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  EXPECT_EQ(d.hour, 13);
  EXPECT_EQ(d.minute, 45);
  EXPECT_EQ(d.second, 7);
  EXPECT_EQ(d.dayOfWeek, 4);
  // pm is expected to be 0 at 13:45, whereas DateSerialToRec sets it for 13:01:01 in the date
  // tests.
  EXPECT_EQ(d.pm, 0);
  for (uint8_t b : d.reserved) EXPECT_EQ(b, 0);
}

TEST_F(BridgesTest, RectangleConversionsAndColours) {
  // Rect is top, left, bottom, right, so top -10 and left 20 swap places in RECT; the way back has
  // to give the same bytes.
  const Rect mac{-10, 20, 300, 400};
  RECT win{};
  MacRectToRECT(&mac, &win);
  EXPECT_EQ(win.left, 20);
  EXPECT_EQ(win.top, -10);
  EXPECT_EQ(win.right, 400);
  EXPECT_EQ(win.bottom, 300);
  Rect back{};
  RECTToMacRect(&win, &back);
  EXPECT_EQ(std::memcmp(&back, &mac, sizeof mac), 0);

  RGBColor c{1, 2, 3};
  // Indices 0 to 24 are valid. One step outside either end the call fails and leaves the colour as
  // it was.
  EXPECT_FALSE(SysColorToRGB(25, &c));
  EXPECT_FALSE(SysColorToRGB(-1, &c));
  EXPECT_EQ(c.red, 1);
  EXPECT_EQ(c.blue, 3);
  for (int16_t index : {int16_t(0), int16_t(15), int16_t(24)}) {
    ASSERT_TRUE(SysColorToRGB(index, &c));
    const COLORREF sys = pwscreen::GetSysColor(index);
    // Multiplying by 0x101 repeats the byte, so 0xFF becomes 0xFFFF and 0 stays 0: the full 16-bit
    // range is used.
    EXPECT_EQ(c.red, GetRValue(sys) * 0x101);
    EXPECT_EQ(c.green, GetGValue(sys) * 0x101);
    EXPECT_EQ(c.blue, GetBValue(sys) * 0x101);
  }

  // The kinds are looked up singly, not scaled: 4 gives 16 and 8 gives 256, while 2 and 16 give 0.
  const std::pair<int16_t, UINT> icons[] = {{1, 2}, {4, 16}, {8, 256}, {0, 0}, {2, 0}, {16, 0}};
  for (const auto& [kind, icon] : icons) EXPECT_EQ(AlertKindToIcon(kind), icon) << kind;
}

}  // namespace

#include "text/fonts/font_map.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <cstring>

#include "core/byte_order_switch.h"
#include "core/pwmessages.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/text/font_fixture.h"

namespace {

using fonttest::FontTest;
using fonttest::NumberOf;
using fonttest::Wide;

QString NameOf(int16_t number) {
  char16_t name[kFontNameChars];
  std::memset(name, 0x55, sizeof name);
  if (!GetFontNameForNumber(number, name)) return QStringLiteral("<none>");
  return QString::fromUtf16(name);
}

// The Toolbox's names, but a chosen number's font cannot be made, or no number has a name.
class StubSource final : public FontEnumerationSource {
 public:
  explicit StubSource(int16_t failing = -1, bool empty = false) : failing_(failing), empty_(empty) {}
  QByteArray ToolboxName(int16_t number) override {
    current_ = number;
    if (empty_) return QByteArray();
    unsigned char name[256] = {};
    pwml_GetFontName(number, name);
    return QByteArray(reinterpret_cast<const char*>(name + 1), name[0]);
  }
  QString PortFaceName(int16_t) override { return QString(); }
  bool Metrics(const LOGFONTW& lf, TEXTMETRICW* tm) override {
    if (current_ == failing_) return false;
    tm->tmPitchAndFamily = 0x22;
    tm->tmCharSet = lf.lfCharSet;
    return true;
  }

 private:
  int16_t current_ = -1;
  int16_t failing_;
  bool empty_;
};

TEST_F(FontTest, NamesAndNumbers) {
  // Before the map exists no name is known, whereas a number builds the map.
  EXPECT_EQ(NumberOf("Arial"), 0);
  EXPECT_TRUE(ProcessFontMap().empty());
  EXPECT_EQ(NameOf(kArialFontNumber), "Arial");
  EXPECT_FALSE(ProcessFontMap().empty());
  const struct {
    const char* name;
    int16_t number;
  } cases[] = {
      {"Arial", kArialFontNumber}, {"arial", kArialFontNumber}, {"ARIAL", kArialFontNumber},
      {"Aria", 0}, {"Arial ", 0}, {"", 0}, {"System", kSystemFontNumber},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberOf(QString::fromUtf8(c.name)), c.number) << c.name;
  // An unknown number leaves the buffer as it was.
  char16_t name[kFontNameChars] = {u'x', 0};
  EXPECT_FALSE(GetFontNameForNumber(int16_t(kFontNumbersEnumerated + 5), name));
  EXPECT_EQ(name[0], u'x');
}

TEST_F(FontTest, SwappedNumberFoundOnlyWhileConverting) {
  const int16_t swapped = int16_t(kArialFontNumber << 8);  // 256: beyond the installed fonts
  ASSERT_EQ(NameOf(swapped), "<none>");
  SetByteOrderConversionActive(true);
  EXPECT_EQ(NameOf(swapped), "Arial");
  SetByteOrderConversionActive(false);
  EXPECT_EQ(NameOf(swapped), "<none>");
}

TEST_F(FontTest, EnumerationTakesEveryNamedNumberOnce) {
  FontHolderMap map;
  EnumerateFontsIntoMap(map);
  unsigned char name[256] = {};
  size_t named = 0;
  for (int16_t n = 0; n < kFontNumbersEnumerated; ++n) {
    name[0] = 0;
    pwml_GetFontName(n, name);
    if (name[0]) ++named;
  }
  EXPECT_EQ(map.size(), named);
  const CPWFontHolder* arial = map.at(kArialFontNumber).get();
  EXPECT_EQ(arial->name, "Arial");
  EXPECT_EQ(arial->fontNumber, kArialFontNumber);
  EXPECT_EQ(arial->charSet, ANSI_CHARSET);
  EXPECT_TRUE(arial->extra1.isEmpty() && arial->extra2.isEmpty() && arial->typeFlags == 0);
  // A map that holds entries is left alone; the port keeps its text font.
  EnumerateFontsIntoMap(map);
  EXPECT_EQ(map.size(), named);
  EXPECT_EQ(port_->txFont, kArialFontNumber);
}

TEST_F(FontTest, FontThatCannotBeMadeHasNoEntry) {
  FontHolderMap map;
  StubSource source(2);
  EnumerateFontsIntoMap(map, source, EnumerationBaseLogFont());
  EXPECT_EQ(map.count(2), 0u);
  ASSERT_EQ(map.count(1), 1u);
  ASSERT_EQ(map.count(3), 1u);
  EXPECT_EQ(map.at(3)->fontNumber, 3);
  // The face falls back to the Toolbox name when the port gives none.
  EXPECT_EQ(map.at(1)->name, "Arial");
}

TEST_F(FontTest, HandOverBlockRoundTripAndDamage) {
  FontHolderMap map;
  EnumerateFontsIntoMap(map);
  map.at(kArialFontNumber)->extra2 = QStringLiteral("not carried");
  void* block = WriteHandOverBlock(map);
  ASSERT_NE(block, nullptr);
  EXPECT_GE(HandOverBlockSize(block), map.size() * 80 + 10240);
  FontHolderMap read;
  ASSERT_TRUE(ReadHandOverBlock(block, read));
  ASSERT_EQ(read.size(), map.size());
  for (const auto& [number, holder] : map) {
    const CPWFontHolder& r = *read.at(number);
    EXPECT_EQ(r.name, holder->name);
    EXPECT_EQ(r.fontNumber, holder->fontNumber);
    EXPECT_EQ(r.pitchAndFamily, holder->pitchAndFamily);
    EXPECT_EQ(r.charSet, holder->charSet);
    EXPECT_TRUE(r.extra1.isEmpty() && r.extra2.isEmpty() && r.extra3.isEmpty());
    EXPECT_EQ(r.typeFlags, 0u);
  }
  // A block claiming more holders than it holds, or more bytes than it has, reads nothing.
  auto* bytes = static_cast<uint8_t*>(block);
  const uint32_t count = pwbytes::GetU32LE(bytes + 8);
  pwbytes::PutU32LE(bytes + 8, count + 1);
  FontHolderMap damaged;
  EXPECT_FALSE(ReadHandOverBlock(block, damaged));
  EXPECT_TRUE(damaged.empty());
  pwbytes::PutU32LE(bytes + 8, count);
  pwbytes::PutU32LE(bytes + 4, pwbytes::GetU32LE(bytes) + 1);
  EXPECT_FALSE(ReadHandOverBlock(block, damaged));
  FreeHandOverBlock(block);
  EXPECT_EQ(HandOverBlockSize(nullptr), 0u);
}

TEST_F(FontTest, BuildNowPostsWithoutBlockToTheMainFrame) {
  pwmessages::WindowSpec ws;
  ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  const HWND frame = pwmessages::CreateNativeWindow(ws);
  pwmessages::SetMainFrameWindow(frame);
  FontHolderMap* map = nullptr;
  ASSERT_TRUE(GetFontHolderMap(&map, false));
  EXPECT_TRUE(map->empty());
  ASSERT_TRUE(GetFontHolderMap(&map, true));
  EXPECT_FALSE(map->empty());
  MSG msg{};
  ASSERT_TRUE(pwmessages::PeekMessage(&msg, frame, PWM_FONTMAPREADY, PWM_FONTMAPREADY, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(StartFontEnumeration(nullptr), nullptr);  // the map holds entries
  pwmessages::SetMainFrameWindow(0);
  pwmessages::DestroyWindow(frame);
}

// The main frame's side of the start-up: a first build on the main thread, the worker only when
// that finds nothing, the commands locked until PWM_FONTMAPREADY comes.
class TestMainFrame {
 public:
  TestMainFrame() {
    pwmessages::WindowSpec ws;
    ws.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m != PWM_FONTMAPREADY) return pwmessages::DefWindowProc(h, m, w, l);
      locked = false;
      ++readyMessages;
      if (w) received = ReceiveFontMap(reinterpret_cast<void*>(w));
      waiting = false;
      return 0;
    };
    window = pwmessages::CreateNativeWindow(ws);
  }
  ~TestMainFrame() { pwmessages::DestroyWindow(window); }

  void Start(FontEnumerationSource& firstBuild) {
    EnumerateFontsIntoMap(ProcessFontMap(), firstBuild, EnumerationBaseLogFont());
    if (!ProcessFontMap().empty()) return;
    waiting = locked = true;
    parameter.frame = window;
    thread = StartFontEnumeration(&parameter);
  }
  // Delivers messages until the waiting ends and the worker is gone; false on time-out. The
  // limit is generous: sanitized runs share the machine with many other test processes.
  bool Wait() {
    QElapsedTimer timer;
    timer.start();
    while ((waiting || (thread && !thread->isFinished())) && timer.elapsed() < 120000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      MSG msg{};
      while (pwmessages::PeekMessage(&msg, window, 0, 0, PM_REMOVE)) pwmessages::DispatchMessage(&msg);
    }
    // A finished worker's native thread still has its thread storage to free; the process must
    // not end first, or Qt's per-thread font cache outlives the storage and is reported as leaked.
    if (thread && thread->isFinished()) QThread::msleep(100);
    waited = timer.elapsed();
    return !waiting;
  }

  HWND window = 0;
  FontThreadParameter parameter;
  QPointer<QThread> thread;
  bool waiting = false, locked = false, received = false;
  int readyMessages = 0;
  qint64 waited = 0;
};

TEST_F(FontTest, WorkerRoadWhenTheFirstBuildFindsNothing) {
  FontHolderMap expected;
  EnumerateFontsIntoMap(expected);
  TestMainFrame frame;
  StubSource nothing(-1, true);
  frame.Start(nothing);
  ASSERT_TRUE(frame.thread);
  EXPECT_TRUE(frame.locked);
  const bool ended = frame.Wait();
  SCOPED_TRACE(testing::Message() << "waited " << frame.waited << " ms, " << frame.readyMessages
                                  << " ready messages, worker "
                                  << (frame.thread ? (frame.thread->isFinished() ? "finished" : "running") : "gone"));
  ASSERT_TRUE(ended);
  EXPECT_FALSE(frame.locked);
  EXPECT_TRUE(frame.received);
  EXPECT_EQ(frame.readyMessages, 1);
  for (const auto& [number, holder] : expected)
    EXPECT_TRUE(ProcessFontMap().count(number)) << number << " " << holder->name.toStdString();
  for (const auto& [number, holder] : ProcessFontMap())
    EXPECT_TRUE(expected.count(number)) << number << " " << holder->name.toStdString();
  ASSERT_EQ(ProcessFontMap().size(), expected.size());
  for (const auto& [number, holder] : expected) {
    const CPWFontHolder& h = *ProcessFontMap().at(number);
    EXPECT_EQ(h.name, holder->name) << number;
    EXPECT_EQ(h.charSet, holder->charSet) << number;
    EXPECT_EQ(h.pitchAndFamily, holder->pitchAndFamily) << number;
    EXPECT_TRUE(h.extra1.isEmpty() && h.extra2.isEmpty() && h.extra3.isEmpty());
    EXPECT_EQ(h.typeFlags, 0u);
  }
  // The worker's Toolbox reference is given back.
  EXPECT_EQ(pwcore::ToolboxStartCount(), 1);
}

TEST_F(FontTest, NoWorkerWhenTheFirstBuildFindsFonts) {
  TestMainFrame frame;
  StubSource all;
  frame.Start(all);
  EXPECT_FALSE(frame.thread);
  EXPECT_FALSE(frame.locked);
  EXPECT_FALSE(ProcessFontMap().empty());
}

TEST_F(FontTest, BlockArrivingWhenTheMapIsFullIsNotRead) {
  FontHolderMap other;
  StubSource all;
  EnumerateFontsIntoMap(other, all, EnumerationBaseLogFont());
  other.at(kArialFontNumber)->name = QStringLiteral("Replaced");
  BuildFontMapSilently();
  EXPECT_FALSE(ReceiveFontMap(WriteHandOverBlock(other)));
  EXPECT_EQ(ProcessFontMap().at(kArialFontNumber)->name, "Arial");
}

TEST_F(FontTest, ReadyWithoutBlockEndsWaitingAndLeavesTheMap) {
  TestMainFrame frame;
  frame.waiting = frame.locked = true;
  pwmessages::PostMessage(frame.window, PWM_FONTMAPREADY, 0, 0);
  ASSERT_TRUE(frame.Wait());
  EXPECT_FALSE(frame.locked);
  EXPECT_FALSE(frame.received);
  EXPECT_TRUE(ProcessFontMap().empty());
}

TEST_F(FontTest, FailedHandOverAllocationStillEndsWaiting) {
  pwfontmap::SetHandOverAllocationFails(true);
  TestMainFrame frame;
  StubSource nothing(-1, true);
  frame.Start(nothing);
  ASSERT_TRUE(frame.thread);
  const bool ended = frame.Wait();
  pwfontmap::SetHandOverAllocationFails(false);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(frame.locked);
  EXPECT_EQ(frame.readyMessages, 1);
  EXPECT_TRUE(ProcessFontMap().empty());
  // The map is then built on the main thread at the first request.
  FontHolderMap* map = nullptr;
  EXPECT_TRUE(GetFontHolderMap(&map, true));
  EXPECT_FALSE(map->empty());
}

}  // namespace

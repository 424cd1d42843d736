/*
 * Exercises a set of small helpers that are largely independent of each other: window kinds,
 * rectangles, matrices, memory figures, handles, value entries, idle polling, sounds, number
 * parsing and date fields. Many depend on something replaceable, such as the window procedures,
 * the memory figures, the clock or the resource hook. These settings outlast a test, so a test
 * that installs one takes it out again at its end.
 */
#include "model/shared_routines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/date_fields.h"
#include "core/decimal.h"
#include "core/window_records.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/resources/resources.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

// The four procedures do nothing; it is their addresses that matter. A window's kind is found by
// matching the procedure id in its record against the registered set, so they have to be separate
// functions.
int32_t DrawingProc(int16_t, GrafPtr, void*) { return 0; }
int32_t BackgroundProc(int16_t, GrafPtr, void*) { return 0; }
int32_t LayoutProc(int16_t, GrafPtr, void*) { return 0; }
int32_t LibraryProc(int16_t, GrafPtr, void*) { return 0; }

TEST(WindowKinds, DrawingWindowTests) {
  pwfake::FakePortLayer ports;
  SetStandardWindowProcs({&DrawingProc, &BackgroundProc, &LayoutProc, &LibraryProc});
  const struct {
    WindowProcPtr proc;
    bool plain;
    bool drawing;
  } cases[] = {{&DrawingProc, true, true},   {&BackgroundProc, false, true},
               {&LayoutProc, false, true},   {&LibraryProc, false, false},
               {&WindowMessage, false, false}, {nullptr, false, false}};
  // The first procedure makes a window both plain and drawing, and the background and layout ones
  // make it drawing but not plain. The library, an unregistered procedure and none at all are
  // neither.
  for (const auto& c : cases) {
    GrafPtr port = ports.NewPort();
    WindowRecordOf(GetPortWindowRecord(port))->windowProc = WindowProcId(c.proc);
    EXPECT_EQ(IsPlainDrawingWindow(port), c.plain);
    EXPECT_EQ(IsDrawingWindow(port), c.drawing);
  }
  EXPECT_FALSE(IsPlainDrawingWindow(nullptr));
  EXPECT_FALSE(IsDrawingWindow(nullptr));
  // The closed-window sentinel in place of the record.
  GrafPtr closed = ports.NewPort();
  // Fetched before the sentinel overwrites the port's reference field, since the record could not
  // be found from the port afterwards. It is put back below.
  Handle record = GetPortWindowRecord(closed);
  pwbytes::PutU32LE(reinterpret_cast<char*>(closed) + kPortRefCon, kClosedWindowRecord);
  EXPECT_FALSE(IsPlainDrawingWindow(closed));
  EXPECT_FALSE(IsDrawingWindow(closed));
  SetPortWindowRecord(closed, record);
  SetStandardWindowProcs({});
}

TEST(SharedRoutines, EmptyCallbacksAndRectangles) {
  EXPECT_EQ(CoreCallbackZero(), 0);
  CoreCallbackNothing();
  int x = 0;
  EXPECT_EQ(CoreCallbackPointer(&x), &x);

  RECT r{10, 20, 30, 40};
  const RECT m{1, 2, 3, 4};
  // The second rectangle holds four distances, not a position: left and top move out by 1 and 2,
  // right and bottom by 3 and 4. The function returns the rectangle it was given.
  EXPECT_EQ(InflateRectBy(&r, &m), &r);
  EXPECT_EQ(r.left, 9);
  EXPECT_EQ(r.top, 18);
  EXPECT_EQ(r.right, 33);
  EXPECT_EQ(r.bottom, 44);
}

struct MemoryCase {
  const char* what;
  MemoryFigures figures;
  int16_t selector;
  uint32_t expected;
};

TEST(SharedRoutines, MemoryStatusFigures) {
  constexpr uint64_t MiB = 1024 * 1024, GiB = 1024 * MiB;
  // The fields are pairs of total and available. The totals add up to 3248 MiB and the available
  // parts to 812 MiB, a quarter, so the load of selector 0 is 75 percent.
  const MemoryFigures quarter{400 * MiB, 100 * MiB, 800 * MiB, 200 * MiB, 2 * GiB, 512 * MiB};
  // 24 GiB of totals wrap to 0 in 32 bits; summed in 64 bits the load is still 75.
  const MemoryFigures large{8 * GiB, 2 * GiB, 8 * GiB, 2 * GiB, 8 * GiB, 2 * GiB};
  // With totals of zero there is nothing to divide by, and the load is expected to be 0.
  const MemoryFigures none{};
  const MemoryCase cases[] = {
      {"quarter free", quarter, 0, 75},
      {"total physical", quarter, 1, uint32_t(400 * MiB)},
      {"available physical", quarter, 2, uint32_t(100 * MiB)},
      {"total page file", quarter, 3, uint32_t(800 * MiB)},
      {"available page file", quarter, 4, uint32_t(200 * MiB)},
      {"total virtual", quarter, 5, uint32_t(2 * GiB)},
      {"available virtual", quarter, 6, uint32_t(512 * MiB)},
      {"selector 7", quarter, 7, 0},
      {"selector -1", quarter, -1, 0},
      {"large load", large, 0, 75},
      {"large total clamps", large, 1, 0xFFFFFFFFu},
      {"large available", large, 2, 0x80000000u},
      {"no figures", none, 0, 0},
  };
  for (const auto& c : cases) {
    const MemoryFigures f = c.figures;
    // The source keeps its own copy of the figures, so it does not depend on the loop variable. A
    // figure too large for 32 bits comes back as 0xFFFFFFFF: 8 GiB is clamped, while 2 GiB fits as
    // 0x80000000.
    SetMemoryFiguresSource([f] { return f; });
    EXPECT_EQ(GetMemoryStatusValue(c.selector), c.expected) << c.what;
  }
  // Without an installed source the figures come from the system, which the last two checks rely
  // on.
  SetMemoryFiguresSource(nullptr);
  // The system's own figures are sane.
  EXPECT_GT(GetMemoryStatusValue(1), 0u);
  EXPECT_LE(GetMemoryStatusValue(0), 100u);
}

TEST(SharedRoutines, SkippedObjectCount) {
  SetSkippedObjectCount(3);
  EXPECT_EQ(GetSkippedObjectCount(), 3);
  SetSkippedObjectCount(0);
  EXPECT_EQ(GetSkippedObjectCount(), 0);
}

TEST(SharedRoutines, CopyMatrix) {
  MatrixRecord source, destination;
  PWStatus status = kStatusOK;
  // Copying a matrix that was never allocated reports the empty status and leaves the destination
  // without rows.
  CopyMatrix(&destination, &source, &status);
  EXPECT_EQ(status, kStatusMatrixEmpty);
  EXPECT_EQ(destination.rowArray, nullptr);

  AllocMatrix(&source, 2, 3, &status);
  ASSERT_EQ(status, kStatusOK);
  // Each cell gets its own value, such as 12.5 for row 1, column 2. Halves are exact in binary, so
  // the copy can be compared with equality.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) source.rowArray[r][c] = r * 10 + c + 0.5;
  CopyMatrix(&destination, &source, &status);
  ASSERT_EQ(status, kStatusOK);
  EXPECT_EQ(destination.rows, 2);
  EXPECT_EQ(destination.columns, 3);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(destination.rowArray[r][c], r * 10 + c + 0.5);
  // Different row addresses show that the numbers were copied and the storage is not shared.
  EXPECT_NE(destination.rowArray[0], source.rowArray[0]);
  AllocMatrix(&source, 0, 0, &status);
  AllocMatrix(&destination, 0, 0, &status);
}

TEST(SharedRoutines, UpperCaseAscii) {
  // The punctuation cases are the neighbours of the letter ranges, where an off-by-one limit would
  // show. Bytes from 0x80 up stay as they are, and a letter after one is still changed.
  const std::pair<const char*, const char*> cases[] = {
      {"abc xyz", "ABC XYZ"}, {"09{}~`@[", "09{}~`@["}, {"\xE9\xFF\x81z", "\xE9\xFF\x81Z"}, {"", ""}};
  for (const auto& [in, out] : cases) {
    char buffer[32];
    std::strcpy(buffer, in);
    char* end = UpperCaseAscii(buffer);
    EXPECT_STREQ(buffer, out);
    // The result points at the terminating zero, not at the start of the text.
    EXPECT_EQ(end, buffer + std::strlen(in));
  }
}

TEST(SharedRoutines, AppendHandleDataAndCopyBlock) {
  Handle a = pwml_NewHandle(3);
  Handle b = pwml_NewHandle(2);
  std::memcpy(*a, "abc", 3);
  std::memcpy(*b, "de", 2);
  // The bytes of b are copied to the end of a, which grows from 3 to 5. Both handles still belong
  // to the caller and are disposed below.
  EXPECT_EQ(AppendHandleData(a, b), kStatusOK);
  EXPECT_EQ(pwml_GetHandleSize(a), 5);
  EXPECT_EQ(std::memcmp(*a, "abcde", 5), 0);
  EXPECT_EQ(AppendHandleData(a, nullptr), kStatusAppendNoMemory);

  char buffer[6] = "xxxxx";
  CopyBlock(*a, buffer, 3);
  EXPECT_STREQ(buffer, "abcxx");
  // Overlapping areas move as the Toolbox moves them.
  CopyBlock(buffer, buffer + 1, 3);
  EXPECT_STREQ(buffer, "aabcx");
  pwml_DisposeHandle(a);
  pwml_DisposeHandle(b);
}

TEST(SharedRoutines, ValueEntriesReadAndWriteTheirValueRecords) {
  // Two entries: the first's record is 24 bytes (its word at 20), the second has none.
  Handle list = pwml_NewHandleClear(2 * kValueEntrySize);
  Handle record = pwml_NewHandleClear(24);
  const double value = 2.5;
  std::memcpy(*record, &value, sizeof value);
  pwbytes::PutSlot(*list, record);
  // Fills the rest of the first entry, behind the slot that holds its record handle. The second
  // entry stays zero and so has no record.
  std::memset(*list + 4, 0x5A, kValueEntrySize - 4);
  ASSERT_EQ(ValueEntryCount(list), 2);

  double out = -1;
  EXPECT_TRUE(GetEntryValue(list, 1, &out));
  EXPECT_EQ(out, 2.5);
  // In the record the first value lies at 0, the second at 8 and the word at 20. Bytes 16 to 19
  // belong to neither and have to stay zero.
  EXPECT_EQ(SetEntrySecondValue(list, 1, 7.25, -9), -9);
  double second = 0;
  int32_t word = 0, middle = 0;
  std::memcpy(&second, *record + 8, sizeof second);
  std::memcpy(&middle, *record + 16, sizeof middle);
  std::memcpy(&word, *record + 20, sizeof word);
  EXPECT_EQ(second, 7.25);
  EXPECT_EQ(word, -9);
  EXPECT_EQ(middle, 0) << "only the second value and the last word are written";
  EXPECT_TRUE(GetEntryValue(list, 1, &out));
  EXPECT_EQ(out, 2.5);
  EXPECT_EQ(uint8_t((*list)[4]), 0x5A) << "the entry's own fields stay";

  // No entry, no record, a record too short for its fields: nothing is read or written.
  Handle shortRecord = pwml_NewHandleClear(12);
  const struct {
    Handle list;
    int32_t index;
  } misses[] = {{list, 0}, {list, 3}, {list, 2}, {nullptr, 1}};
  // Entries count from 1, so 0 and 3 fall outside a list of two, and entry 2 has no record yet.
  // The setter returns its word even when it stores nothing, so its result does not tell whether a
  // write took place.
  for (const auto& m : misses) {
    out = -1;
    EXPECT_FALSE(GetEntryValue(m.list, m.index, &out)) << m.index;
    EXPECT_EQ(out, -1);
    EXPECT_EQ(SetEntrySecondValue(m.list, m.index, 1.0, 4), 4);
  }
  // Twelve bytes would hold the first value, yet the read is refused as well: the record has to be
  // long enough for its full layout.
  pwbytes::PutSlot(*list + kValueEntrySize, shortRecord);
  EXPECT_FALSE(GetEntryValue(list, 2, &out));
  SetEntrySecondValue(list, 2, 1.0, 4);
  for (int i = 0; i < 12; ++i) EXPECT_EQ((*shortRecord)[i], 0);
  std::memcpy(&second, *record + 8, sizeof second);
  EXPECT_EQ(second, 7.25);

  pwml_DisposeHandle(shortRecord);
  pwml_DisposeHandle(record);
  pwml_DisposeHandle(list);
}

int gPolls = 0;
bool gDown = false;
// Counts how often the throttle really asks, and answers what the test has set.
bool CountingTest() {
  ++gPolls;
  return gDown;
}

TEST(SharedRoutines, IdleThrottlePollsOncePerSixtyTicks) {
  // The first call polls at tick 1000 and sets the next poll for 1060. At 1030 nothing is asked,
  // and at 1060 exactly the second poll happens, so the deadline itself counts as reached.
  pwclock::ScriptedClock clock(1000);
  pwclock::InstallClock(&clock);
  ResetIdleThrottle();
  SetCommandPeriodTest(&CountingTest);
  gPolls = 0;
  gDown = false;
  EXPECT_EQ(IdleThrottle(), 0);
  clock.Advance(30);
  EXPECT_EQ(IdleThrottle(), 0);
  EXPECT_EQ(gPolls, 1);
  clock.Advance(30);
  EXPECT_EQ(IdleThrottle(), 0);
  EXPECT_EQ(gPolls, 2);
  // Down: reported, and asked again at once since no new deadline was set.
  clock.Advance(60);
  gDown = true;
  EXPECT_EQ(IdleThrottle(), 1);
  EXPECT_EQ(IdleThrottle(), 1);
  EXPECT_EQ(gPolls, 4);
  SetCommandPeriodTest(nullptr);
  // The deadline was taken from the scripted clock and would mean nothing to the clock used
  // afterwards.
  ResetIdleThrottle();
  pwclock::InstallClock(nullptr);
}

// The program's own sounds: every wave resource and raw sound the routines play is shipped as
// wave data and reaches the output.
TEST(SharedRoutines, TheProgramsSoundsAreShippedAsWaves) {
  // Drops sounds cached earlier, so that the two cached players have to load their data here.
  ResetCachedSounds();
  pwui::RecordingSink sink;
  for (int16_t id : {160, 196, 208}) {
    const std::optional<QByteArray> bytes = pwresources::LoadResourceBytes(QStringLiteral("WAVE"), id);
    ASSERT_TRUE(bytes) << id;
    EXPECT_TRUE(pwui::IsWaveData(*bytes)) << id;
    EXPECT_NE(PlaySoundResource(id), nullptr) << id;
  }
  for (int id : {75, 303}) {
    const std::optional<QByteArray> bytes = pwresources::LoadResourceBytes(QStringLiteral("RCDATA"), id);
    ASSERT_TRUE(bytes) << id;
    EXPECT_TRUE(pwui::IsWaveData(*bytes)) << id;
  }
  PlayCachedSound75();
  PlayCachedSound303();
  // Three sounds come from PlaySoundResource and two from the cached players, in call order.
  // Entries 3 and 4 are therefore the cached ones.
  ASSERT_EQ(sink.sounds.size(), 5u);
  EXPECT_EQ(sink.sounds[3].wave, *pwresources::LoadResourceBytes(QStringLiteral("RCDATA"), 75));
  EXPECT_EQ(sink.sounds[4].wave, *pwresources::LoadResourceBytes(QStringLiteral("RCDATA"), 303));
  EXPECT_FALSE(sink.sounds[0].onlyWhenIdle);
  EXPECT_TRUE(sink.sounds[3].onlyWhenIdle);  // the cached sounds skip a busy output
  EXPECT_TRUE(sink.sounds[4].onlyWhenIdle);
  ResetCachedSounds();
}

TEST(SharedRoutines, SoundsFromResources) {
  // Minimal RIFF images: "RIFF", the chunk size, "WAVE", and one distinguishing byte.
  const QByteArray wave160("RIFF\x05\0\0\0WAVEa", 13);
  // The length is given because the data contains zero bytes. Each image is 13 bytes: 8 for the
  // tag and the size field, then the 5 bytes which that field counts.
  const QByteArray wave75("RIFF\x05\0\0\0WAVEb", 13);
  int lookups75 = 0;
  // The hook refers to lookups75 on this test's stack, so it must be removed before the test
  // returns. An empty array means a resource without data, which is different from no answer at
  // all.
  pwresources::SetResourceHook([&](const QString& type, int32_t n) -> std::optional<QByteArray> {
    if (type == QStringLiteral("WAVE") && n == 160) return wave160;
    if (type == QStringLiteral("RCDATA") && n == 75) {
      ++lookups75;
      return wave75;
    }
    // The program ships 303: answered empty here, it stands for a sound with no data.
    if (type == QStringLiteral("RCDATA") && n == 303) return QByteArray();
    return std::nullopt;
  });
  ResetCachedSounds();
  pwui::RecordingSink sink;
  const void* data = PlaySoundResource(160);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, "RIFF", 4), 0);
  EXPECT_EQ(PlaySoundResource(161), nullptr);
  PlayCachedSound75();
  PlayCachedSound75();
  PlayCachedSound303();  // no data: nothing played
  // Sound 75 was played twice but looked up once, since the second call used the cached bytes.
  EXPECT_EQ(lookups75, 1);
  // One sound from resource 160 and two from 75. The unknown 161 and the empty 303 add nothing.
  ASSERT_EQ(sink.sounds.size(), 3u);
  EXPECT_EQ(sink.sounds[0].wave, wave160);
  EXPECT_EQ(sink.sounds[1].wave, wave75);
  EXPECT_EQ(sink.sounds[2].wave, wave75);
  pwresources::SetResourceHook(nullptr);
  ResetCachedSounds();
}

TEST(SharedRoutines, ParseLocalNumber) {
  // The result is the number of characters left after the number: 3 for "12.5abc", 1 for the
  // trailing space of "-3e2 ", and 0 when the whole text was used. It is -1 when no number starts
  // the text, and then the value is not checked.
  const struct {
    const char* text;
    int32_t result;
    double value;
  } cases[] = {{"12.5", 0, 12.5}, {"12.5abc", 3, 12.5}, {"-3e2 ", 1, -300.0}, {"abc", -1, 0}, {"", -1, 0}};
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseLocalNumber(c.text, &value), c.result) << c.text;
    if (c.result >= 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(SharedRoutines, InitDateFields) {
  LongDateFields d;
  // Fills the record with a value that none of the fields should keep, so a field left unset is
  // noticed.
  std::memset(&d, 0x7F, sizeof d);
  InitDateFields(&d);
  EXPECT_EQ(d.era, 0);
  EXPECT_EQ(d.year, 1904);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.hour, 0);
  // January 1, 1904 was a Friday, which is day 6 when Sunday counts as 1.
  EXPECT_EQ(d.dayOfWeek, 6);
  EXPECT_EQ(d.dayOfYear, 1);
  EXPECT_EQ(d.weekOfYear, 1);
  EXPECT_EQ(d.pm, 0);
  for (int16_t r : d.reserved) EXPECT_EQ(r, 0);
}

}  // namespace

/*
 * Tests the process-wide hooks for text and formula conversion with small callables of its own.
 * The text callables turn CP932 file text into UTF-8 and UTF-8 into UTF-16 memory text and back;
 * InstallAll registers them, and the tests then call TextConverter and check lengths, cuts and
 * empty hooks. Because the hooks are singletons, tests have to leave them empty for one another.
 * The last test runs in a child process and checks that using either hook after its destruction
 * throws.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "translate/document/formula_converter.h"
#include "translate/document/text_converter.h"

namespace {

using PWIO::TextConverter;

// Callables of the tests' own over the code pages: CP932 file text, UTF-16 memory text.
void Required(char* source, uint32_t length, uint32_t* needed, uint32_t* second) {
  *needed = uint32_t(pwcodepage::ToUtf8(932, QByteArrayView(source, qsizetype(length))).size());
  *second = 1;
}

// Cuts at capacity wherever that falls, as a byte-oriented converter does.
void FileToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                int32_t* status, uint32_t* written) {
  const QByteArray utf8 = pwcodepage::ToUtf8(932, QByteArrayView(source, qsizetype(length)));
  // The text is converted whole and then cut by bytes, so the end may fall inside a character; the
  // hook's caller has to deal with that.
  const uint32_t n = std::min<uint32_t>(uint32_t(utf8.size()), capacity);
  std::memcpy(destination, utf8.constData(), n);
  *status = 1;
  *written = n;
}

// Writes half of what it is asked for and reports it: the rest of the text was never written.
void HalfFileToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                    int32_t* status, uint32_t* written) {
  // Halving the capacity makes the shortfall depend on what the hook passes: for 9 needed bytes it
  // gets 9 and writes 4.
  FileToUTF8(source, length, destination, capacity / 2, status, written);
}

void UTF8ToMemory(char* source, uint32_t length, char* destination, uint32_t capacity,
                  int32_t* status, uint32_t* written) {
  const QString text = QString::fromUtf8(source, qsizetype(length));
  // Capacity and written count bytes, while the copy works in two-byte units. An odd capacity is
  // rounded down, and no terminator is added.
  const uint32_t units = std::min<uint32_t>(uint32_t(text.size()), capacity / 2);
  std::memcpy(destination, text.utf16(), units * 2);
  *status = 2;
  *written = units * 2;
}

void MemoryToUTF8(char* source, uint32_t length, char* destination, uint32_t capacity,
                  uint32_t* written) {
  // length is in bytes as well, so it is halved to get the number of UTF-16 units.
  const QByteArray utf8 =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(source), qsizetype(length / 2)).toUtf8();
  const uint32_t n = std::min<uint32_t>(uint32_t(utf8.size()), capacity);
  std::memcpy(destination, utf8.constData(), n);
  *written = n;
}

// Clears the shared converter before and after each test, so callables neither arrive from another
// suite nor stay behind for one.
class TextHooks : public ::testing::Test {
 protected:
  void SetUp() override { TextConverter::Instance().Clear(); }
  void TearDown() override { TextConverter::Instance().Clear(); }

  // Only the file conversion varies between tests. The wide converter has an install call of its
  // own, and its false is what WideFlag later reports.
  static void InstallAll(void (*file)(char*, uint32_t, char*, uint32_t, int32_t*, uint32_t*)) {
    InstallTextConverters(RequiredSizeFunctor(&Required), TextConversionFunctor(file),
                          TextConversionFunctor(&UTF8ToMemory));
    InstallWideTextConverter(false, WideTextFunctor(&MemoryToUTF8));
  }
};

std::string Cp932(const char* utf8) {
  return pwcodepage::FromUtf8(932, QByteArray(utf8)).toStdString();
}

// Covers text that grows in its own buffer, results cut by capacity, and a converter that falls
// short.
TEST_F(TextHooks, InPlaceConversionKeepsOnlyWholeWrittenCharacters) {
  // 日本 is three bytes a character in UTF-8, two in CP932.
  std::string many;
  for (int i = 0; i < 200; ++i) many += "\xe6\x97\xa5";
  struct Case {
    const char* name;
    std::string file;
    uint32_t capacity;
    void (*convert)(char*, uint32_t, char*, uint32_t, int32_t*, uint32_t*);
    std::string expected;
  };
  // In the last case the capacity is 64, yet the converter is offered only the 9 bytes Required
  // reported. Half of that is 4: the three bytes of the first character and one of the second,
  // which is dropped.
  const Case cases[] = {
      {"empty", "", 16, &FileToUTF8, ""},
      {"ASCII", "abc", 16, &FileToUTF8, "abc"},
      {"600 needed, capacity 1000", Cp932(many.c_str()), 1000, &FileToUTF8, many},
      // Ten bytes hold three characters and a third of the fourth, which is dropped.
      {"Japanese over capacity", Cp932("日本語の文"), 10, &FileToUTF8, "日本語"},
      {"capacity inside the first character", Cp932("日本"), 2, &FileToUTF8, ""},
      // The converter wrote 4 of the 9 bytes needed: its whole character comes back, nothing
      // of the scratch it never wrote.
      {"converter writes less", Cp932("日本語"), 64, &HalfFileToUTF8, "日"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallAll(c.convert);
    // The result replaces the source, so the buffer must hold the larger of the two: 200
    // characters are 400 bytes in CP932 and 600 in UTF-8. The 0x5A fill makes bytes that were
    // never written recognizable.
    std::vector<char> buffer(std::max<size_t>(c.capacity, c.file.size()) + 8, '\x5A');
    std::memcpy(buffer.data(), c.file.data(), c.file.size());
    // A wrong starting length shows whether the call sets it. Even the empty text has to give
    // length 0 and status 1.
    uint32_t length = 12345;
    int32_t status = 0;
    TextConverter::Instance().FileToUTF8InPlace(buffer.data(), uint32_t(c.file.size()), &length,
                                                &status, c.capacity);
    EXPECT_EQ(std::string(buffer.data(), length), c.expected);
    EXPECT_EQ(status, 1);
  }
}

TEST_F(TextHooks, ConversionsGoThroughTheInstalledCallables) {
  InstallAll(&FileToUTF8);
  TextConverter& t = TextConverter::Instance();
  uint32_t needed = 0, second = 0;
  std::string file = Cp932("日本");
  t.RequiredBytes(file.data(), uint32_t(file.size()), &needed, &second);
  // Two characters of two CP932 bytes each need 2 * 3 bytes in UTF-8.
  EXPECT_EQ(needed, 6u);
  EXPECT_EQ(second, 1u);

  // The literal is split because a hex escape takes every hex digit that follows, and the letter a
  // would be read as part of \xa5.
  char utf8[] =
      "\xe6\x97\xa5"
      "a";
  char16_t wide[4] = {};
  uint32_t written = 0;
  t.UTF8ToMemory(utf8, 4, reinterpret_cast<char*>(wide), sizeof wide, &written);
  // Four UTF-8 bytes, 3 + 1, become two UTF-16 units, and written counts their bytes.
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(wide[0], u'\u65e5');
  EXPECT_EQ(wide[1], u'a');

  char back[8] = {};
  t.MemoryToUTF8(reinterpret_cast<char*>(wide), 4, back, sizeof back, &written);
  EXPECT_EQ(std::string(back, written),
            "\xe6\x97\xa5"
            "a");
  EXPECT_FALSE(t.WideFlag());

  // A later install replaces what it names and only that.
  InstallTextConverters(RequiredSizeFunctor(&Required), TextConversionFunctor(&FileToUTF8),
                        TextConversionFunctor());
  // The wide converter was not part of this install and stays, while the empty third functor
  // removes the earlier one.
  EXPECT_TRUE(t.HasMemoryToUTF8());
  EXPECT_FALSE(t.HasUTF8ToMemory());
}

TEST_F(TextHooks, WithoutTheThirdCallableMemoryTextIsEmpty) {
  InstallTextConverters(RequiredSizeFunctor(&Required), TextConversionFunctor(&FileToUTF8),
                        TextConversionFunctor());
  char utf8[] = "abc";
  char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  uint32_t written = 99;
  TextConverter::Instance().UTF8ToMemory(utf8, 3, out, sizeof out, &written);
  // With no callable the count is set to 0 over the earlier 99 and the output buffer is left
  // alone; the overload without a count pointer returns the same 0.
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(TextConverter::Instance().UTF8ToMemory(utf8, 3, out, sizeof out), 0u);
}

TEST(FormulaConverter, EmptyHookFindsNothingAndKeepsNothing) {
  PWIO::FormulaConverter& hook = PWIO::FormulaConverter::Instance();
  EXPECT_EQ(hook.FetchColumnEntry(0, nullptr), nullptr);
  EXPECT_EQ(hook.FetchColumnEntry(255, nullptr), nullptr);
  char data[4] = {};
  char* entry = data;
  EXPECT_EQ(hook.StoreColumnEntry(3, nullptr, &entry), 0);

  // What an installed pair would be asked.
  struct Calls {
    static Handle Fetch(int32_t column, void* doc) {
      return column == 7 ? static_cast<Handle>(doc) : nullptr;
    }
    static int32_t Store(int32_t column, void*, Handle) { return column + 1; }
  };
  hook.InstallFetch(PWIO::FetchColumnEntryFunctor(&Calls::Fetch));
  hook.InstallStore(PWIO::StoreColumnEntryFunctor(&Calls::Store));
  EXPECT_EQ(hook.FetchColumnEntry(7, &entry), &entry);
  EXPECT_EQ(hook.FetchColumnEntry(8, &entry), nullptr);
  EXPECT_EQ(hook.StoreColumnEntry(4, nullptr, &entry), 5);
  // Empty functors take the pair out again. This test has no fixture to do it, and the first
  // checks above rely on an empty hook.
  hook.InstallFetch(PWIO::FetchColumnEntryFunctor());
  hook.InstallStore(PWIO::StoreColumnEntryFunctor());
  EXPECT_EQ(hook.FetchColumnEntry(7, &entry), nullptr);
  EXPECT_EQ(hook.StoreColumnEntry(4, nullptr, &entry), 0);
}

// Runs after both hooks were destroyed at exit, since it was registered before either was made.
void UseHooksAfterDestruction() {
  int dead = 0;
  try {
    (void)PWIO::FormulaConverter::Instance();
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "formula: %s\n", e.what());
    ++dead;
  }
  try {
    (void)TextConverter::Instance();
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "text: %s\n", e.what());
    ++dead;
  }
  // _exit does not flush stdio, so the messages are pushed out first.
  std::fflush(stderr);
  // Runs inside an exit handler, where calling exit again is undefined. Status 3 means both hooks
  // threw and 4 that at least one did not; both differ from the 0 the process was ending with.
  _exit(dead == 2 ? 3 : 4);
}

TEST(HooksDeathTest, UseAfterDestructionIsADeadReference) {
  // The threadsafe style starts the test binary anew for the child, so no earlier test has created
  // the hooks there. In a plain fork they could exist already and would be destroyed only after
  // the handler had run.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit handlers and static destructors run in reverse order of registration. The handler is
  // therefore registered before either Instance call, and the expected output follows the order in
  // which it tries the hooks.
  EXPECT_EXIT(
      {
        std::atexit(&UseHooksAfterDestruction);
        (void)PWIO::FormulaConverter::Instance();
        TextConverter::Instance().Clear();
        std::exit(0);
      },
      ::testing::ExitedWithCode(3),
      "formula: Dead Reference Detected\ntext: Dead Reference Detected");
}

}  // namespace

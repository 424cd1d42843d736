/*
 * Checks the PostScript output code from its smallest pieces up to whole jobs: number and string
 * formatting, the emits to a buffer or printer, the driver procedures' operations, the walks that
 * send messages to objects, and how a failed write ends a walk. Most tests run on the job that
 * PSJobFixture sets up and read the result from the buffer with Out() or, after ToPrinter(), from
 * the blocks in gEscapes. The walk tests fill object lists with procedures that log to gSent, so
 * the ids reached and their order can be compared. The locale, gPSEscapeAll, gSent and gMembers
 * are global, so a value left changed would reach later tests in the same process.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QProcess>

#include "core/pwmessages.h"
#include "core/status.h"
#include "core/core_vars.h"
#include "objects/canvas_win_services.h"
#include "platform/registry/registry.h"
#include "objects/kinds/write_status.h"
#include "output/ps_driver.h"
#include "platform/bytes.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/support/test_support.h"

namespace pwtest {
namespace {

using namespace pwoutput;

// ---- numbers and strings ----

struct RealCase {
  double value;
  const char* text;
};
// Three decimals are kept, then trailing zeros and a bare point go: 2.5004 becomes 2.500 and then
// "2.5 ", while -0.0004 becomes -0.000 and keeps its sign as "-0 ".
const RealCase kReals[] = {{12.5, "12.5 "}, {3.0, "3 "},     {-0.0004, "-0 "}, {2.5004, "2.5 "},
                           {0.0, "0 "},     {100.0, "100 "}, {-7.125, "-7.125 "}};

// Shared by the plain test and the one under a comma locale, so both hold the formatting to the
// same texts.
void ExpectReals() {
  for (const RealCase& c : kReals) {
    // The text starts out filled because PSFormatReal appends: the "x " must still be there in
    // front of the number.
    char text[64] = "x ";
    PSFormatReal(&c.value, text);
    EXPECT_EQ(std::string(text), std::string("x ") + c.text) << c.value;
  }
  // Two calls on one buffer show that the second appends too: 2560 / 256 is 10 and -64 / 256 is
  // -0.25.
  char l[64] = "";
  PSFormatLValue(2560, l);
  PSFormatLValue(-64, l);
  EXPECT_STREQ(l, "10 -0.25 ");
  EXPECT_STREQ(FormatWithUSLocale("%.2f", 10), "10.00");
  EXPECT_STREQ(FormatWithUSLocale("(%5.3f)", 0.5), "(0.500)");
  // 2.25 is exact in binary, so one decimal is a tie that goes to the even digit, 2.2; the width
  // of 6 then pads it with three blanks.
  EXPECT_STREQ(FormatWithUSLocale("%6.1f M", 2.25), "   2.2 M");
}

TEST(PSNumbers, RealsDropTrailingZerosAndEndInABlank) { ExpectReals(); }

// A value in 1/256 point is written as the real it stands for: three decimals, rounded to the
// nearest and a tie (a sixteenth that is not a whole thousandth) to the even thousandth.
TEST(PSNumbers, LValuesAreTheirRealsWritten) {
  // 16 / 256 is 0.0625, a tie that goes to 0.062, and 48 / 256 is 0.1875, a tie that goes to
  // 0.188. The extremes matter because INT32_MIN has no positive counterpart in 32 bits.
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {
      {0, "0 "},          {256, "1 "},           {-256, "-1 "},        {1, "0.004 "},
      {-1, "-0.004 "},    {16, "0.062 "},        {48, "0.188 "},       {-16, "-0.062 "},
      {128, "0.5 "},      {2560 + 64, "10.25 "}, {-64, "-0.25 "},      {255, "0.996 "},
      {INT32_MAX, "8388607.996 "},               {INT32_MIN, "-8388608 "}, {INT32_MIN + 1, "-8388607.996 "},
  };
  for (const auto& c : cases) EXPECT_EQ(PSLValue(c.value), c.text) << c.value;
  int wrong = 0;
  // Compares every value from -2048 to 2048 points with the general real formatter. The count goes
  // on after the fifth mismatch but the messages stop, so a broken formatter does not flood the
  // log.
  for (int32_t v = -(1 << 19); v <= (1 << 19); ++v)
    if (PSLValue(v) != PSReal(v / 256.0) && ++wrong <= 5) ADD_FAILURE() << v << ": " << PSLValue(v);
  // The counter has 64 bits because the last step goes past INT32_MAX. The step is odd, so any 256
  // samples in a row meet each of the 256 possible fractions.
  for (int64_t v = INT32_MIN; v <= INT32_MAX; v += 999983)
    if (PSLValue(int32_t(v)) != PSReal(double(v) / 256.0) && ++wrong <= 5) ADD_FAILURE() << v;
  EXPECT_EQ(wrong, 0);
}

// A locale whose decimal separator is a comma, made on the spot when the system has none.
bool UseGermanNumbers() {
  // setlocale answers null and changes nothing when the locale is not installed, which leads on to
  // building one.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
  const QString dir = TempRoot() + "/locales";
  QDir().mkpath(dir);
  // The exit code is not looked at: whether the locale can be used is decided by the second
  // setlocale below.
  QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"});
  // LOCPATH makes the C library look in the new directory, so it has to be set before setlocale is
  // tried again.
  setenv("LOCPATH", dir.toUtf8().constData(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(PSNumbers, AGermanProcessLocaleChangesNothing) {
  if (!UseGermanNumbers()) GTEST_SKIP() << "no de_DE locale can be made here";
  char probe[16];
  // Proves that the comma is in effect; otherwise the checks would pass without having tested
  // anything.
  std::snprintf(probe, sizeof probe, "%.1f", 12.5);
  const bool comma = std::string(probe) == "12,5";
  if (comma) ExpectReals();
  // The numeric locale belongs to the whole process, so it goes back to "C" before the test ends
  // and later tests format with a point again.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  EXPECT_TRUE(comma) << "the locale was not in effect: " << probe;
}

// An escape is a backslash and three octal digits: "(" is 0x28 and becomes \050, and the byte 0xE9
// becomes \351. With escapeAll set even plain letters are written so, "a" (0x61) as \141.
TEST(PSStrings, ParenthesesBackslashAndBytesOutsidePrintableAsciiBecomeOctal) {
  struct Case {
    const char* source;
    int16_t escapeAll;
    const char* body;
  } cases[] = {
      {"a(b)\\", 0, "a\\050b\\051\\134"},
      {"\xE9", 0, "\\351"},
      {"x\ny~", 0, "x\\012y~"},
      {"\x7F", 0, "\\177"},
      {"ab", 1, "\\141\\142"},
  };
  for (const Case& c : cases) {
    // The switch is a global that PSEscapeString reads, not an argument, hence the reset after the
    // loop.
    gPSEscapeAll = c.escapeAll;
    char target[64];
    EXPECT_EQ(PSEscapeString(c.source, target, 1, 0), nullptr);
    EXPECT_STREQ(target, c.body) << c.source;
  }
  gPSEscapeAll = 0;
  char target[64];
  // With 0 and 1 as the last arguments the trailing blanks are dropped and the answer points to
  // the end of the text, here two bytes in; with 1 and 0, as above, the answer is null.
  char* end = PSEscapeString("ab  ", target, 0, 1);
  EXPECT_STREQ(target, "ab");
  EXPECT_EQ(end, target + 2);
}

// ---- emits ----

using PSEmits = PSJobFixture;

TEST_F(PSEmits, TheBufferTakesBytesAsGivenAndCommentsGetTheirMark) {
  EXPECT_EQ(PSEmit(""), 0);
  EXPECT_EQ(Out(), "");
  PSEmit("1 0 m\r");
  PSEmitBytes("ab\0c", 4);
  PSEmitComment("Rect");
  // The length is given because the text holds a zero byte: 6 bytes of operator, 4 raw bytes and 7
  // of comment make 17.
  EXPECT_EQ(Out(), std::string("1 0 m\rab\0c% Rect\r", 17));
  ClearOut();
  // A comment line is cut to 255 bytes in all: the "% " mark, 252 of the 400 characters and the
  // closing CR.
  PSEmitComment(std::string(400, 'x').c_str());
  EXPECT_EQ(Out().size(), 255u);
  EXPECT_EQ(Out().substr(0, 3), "% x");
  EXPECT_EQ(Out().back(), '\r');
}

// A block is a two-byte count, low byte first, and then the data. The count takes in the added CR
// LF, so ten characters give 12 (0x0C) and an empty emit still sends a block with the count 2.
TEST_F(PSEmits, APrinterGetsCountedBlocksWithCRLF) {
  ToPrinter();
  PSEmit("0123456789");
  PSEmit("");
  ASSERT_EQ(gEscapes.size(), 2u);
  EXPECT_EQ(gEscapes[0].escape, kPostScriptPassThrough);
  EXPECT_EQ(gEscapes[0].block, std::string("\x0C\x00", 2) + "0123456789\r\n");
  EXPECT_EQ(gEscapes[1].block, std::string("\x02\x00\r\n", 4));
  EXPECT_EQ(Out(), "") << "nothing reaches the buffer";

  gEscapes.clear();
  // A zero device context stands for no print job; both emits must then drop their text instead of
  // sending it.
  gPassThroughDC = 0;
  PSEmit("lost");
  PSEmitComment("lost");
  EXPECT_TRUE(gEscapes.empty()) << "without a job nothing is sent";
}

// Each 10000-byte stretch has its own letter, so a chunk taken from the wrong offset shows up.
// Sending uses the handle itself as the work space: afterwards it is 5000 bytes long and holds the
// last chunk. The caller still has to dispose of it.
TEST_F(PSEmits, AHandleGoesToThePrinterInChunksAndKeepsItsLast) {
  ToPrinter();
  Handle h = pwml_NewHandle(25000);
  for (int i = 0; i < 25000; ++i) (*h)[i] = char('a' + i / 10000);
  PSEmitHandle(h);
  ASSERT_EQ(gEscapes.size(), 3u);
  const int counts[] = {10000, 10000, 5000};
  for (int i = 0; i < 3; ++i) {
    const std::string& b = gEscapes[size_t(i)].block;
    ASSERT_EQ(b.size(), size_t(counts[i] + 2));
    EXPECT_EQ(pwbytes::GetU16LE(b.data()), counts[i]);
    EXPECT_EQ(b[2], char('a' + i));
    EXPECT_EQ(b.back(), char('a' + i)) << "no CR LF is added";
  }
  ASSERT_EQ(pwml_GetHandleSize(h), 5000);
  EXPECT_EQ(std::string(*h, 5000), std::string(5000, 'c'));
  pwml_DisposeHandle(h);
}

TEST_F(PSEmits, AHandleJoinsTheBufferWhole) {
  PSEmit("a");
  Handle h = pwml_NewHandle(3);
  std::memcpy(*h, "xyz", 3);
  PSEmitHandle(h);
  EXPECT_EQ(Out(), "axyz");
  // Unlike the printer path, the buffer path leaves the handle at its full size.
  EXPECT_EQ(pwml_GetHandleSize(h), 3);
  pwml_DisposeHandle(h);
}

TEST_F(PSEmits, TheFirstFailureStaysTheJobsStatus) {
  PSEmit("kept");
  std::vector<Handle> filler;
  // Uses up the handle memory by taking blocks of 4 MB until none is left, then of half that size,
  // and so on down to 64 bytes. After this the output buffer cannot grow for the 5000 bytes.
  for (Size size = 1 << 22; size >= 64; size /= 2)
    while (Handle h = pwml_NewHandle(size)) filler.push_back(h);
  const std::string big(5000, 'z');
  const int16_t failed = PSEmit(big.c_str());
  const int16_t later = PSEmit("ok");  // fits in the buffer's first block
  // The memory is given back before the checks, so that a failing check does not leave it
  // exhausted.
  for (Handle h : filler) pwml_DisposeHandle(h);
  EXPECT_EQ(failed, kStatusOutOfMemory);
  EXPECT_EQ(later, 0);
  // The later emit succeeded and answered 0, yet the job still reports the first error. The text
  // that failed is left out whole, with no partial piece in the buffer.
  EXPECT_EQ(context_.status, kStatusOutOfMemory);
  EXPECT_EQ(Out(), "keptok");
}

// Gathered, the emits reach the buffer as the same bytes in the same order, at the end of the
// outermost gathering; a handle emitted meanwhile takes its place after what came before it.
TEST_F(PSEmits, GatheredEmitsJoinTheBufferAtTheEndInTheirOrder) {
  PSEmit("a");
  Handle h = pwml_NewHandle(2);
  std::memcpy(*h, "hh", 2);
  {
    // Gathering lasts as long as the object lives, so the braces decide when the bytes reach the
    // buffer.
    const PSEmitGathering outer;
    EXPECT_EQ(PSEmit("b\n"), 0);
    {
      const PSEmitGathering inner;
      PSEmitBytes("c\0d", 3);
      PSEmitComment("note");
    }
    EXPECT_EQ(Out(), "a") << "gathered until the outermost ends";
    // The handle is emitted between gathered texts and must land between them: after the comment
    // and before the "e".
    PSEmitHandle(h);
    PSEmit("e");
  }
  // 16 bytes with the zero byte: 3 for "ab" and the line feed, 3 raw, 7 for the comment, 2 from
  // the handle and the last "e".
  EXPECT_EQ(Out(), std::string("ab\nc\0d% note\rhhe", 16));
  pwml_DisposeHandle(h);
}

// Joining the two would change the printer's framing, so each emit keeps its own count (3
// characters and CR LF make 5) even while gathering.
TEST_F(PSEmits, AGatheringLeavesAPrintersBlocksOneAnEmit) {
  ToPrinter();
  {
    const PSEmitGathering gathering;
    PSEmit("one");
    PSEmit("two");
  }
  ASSERT_EQ(gEscapes.size(), 2u);
  EXPECT_EQ(gEscapes[0].block, std::string("\x05\x00", 2) + "one\r\n");
  EXPECT_EQ(gEscapes[1].block, std::string("\x05\x00", 2) + "two\r\n");
}

TEST_F(PSEmits, BytesGatheredWhenTheJobEndsAreWrittenFirst) {
  // Still alive when the job finishes, so the bytes can reach the buffer only through the finish
  // itself.
  const PSEmitGathering gathering;
  PSEmit("last line\r");
  ASSERT_EQ(PSOutputProc(kDriverFinish, port_, &context_), 1);
  EXPECT_EQ(Out(), "last line\r");
}

// ---- the job ----

using PSJob = PSJobFixture;

TEST_F(PSJob, OpenStartsAFreshJobAndBeginTakesThePage) {
  // A leftover from an earlier job, set here to show that opening clears it.
  context_.selectedOnly = 1;
  ASSERT_EQ(PSOutputProc(kDriverOpen, port_, &context_), 1);
  EXPECT_EQ(gPSContext, &context_);
  EXPECT_EQ(gPSPort, port_);
  EXPECT_EQ(gPSOperatorProc, &PSOperatorProc);
  EXPECT_EQ(context_.selectedOnly, 0);
  EXPECT_EQ(context_.fontSource, -1);
  EXPECT_NE(context_.outputBuffer.handle, nullptr);
  EXPECT_EQ(PSOutputProc(kDriverBeginDocument, port_, &context_), 1);
  // Page sizes are in 1/256 point: 792 by 612 points become 202752 by 156672 units.
  EXPECT_EQ(context_.pageHeight, 792 * 256);
  EXPECT_EQ(int32_t(context_.pageLRect.bottom), 792 * 256);
  EXPECT_EQ(int32_t(context_.pageLRect.right), 612 * 256);
  EXPECT_EQ(PSOutputProc(4, port_, &context_), 0) << "an operation without an entry";

  // A new element takes its page height from the current job, so this comes before the close,
  // which clears gPSContext.
  PSElement e;
  InitPSElement(&e);
  EXPECT_EQ(e.pageHeight, 792 * 256);
  EXPECT_EQ(PSOutputProc(kDriverClose, port_, &context_), 1);
  EXPECT_EQ(gPSContext, nullptr);
  EXPECT_EQ(context_.outputBuffer.handle, nullptr);
}

// ---- walks ----

struct Sent {
  int16_t message;
  int16_t index;
  int32_t word;
};
std::vector<Sent> gSent;
// The data differs by message: a draw gets the object's record itself, the output messages get an
// ElementData that points to the record. Reading one as the other would give a wrong id, so the
// message is tested first.
int16_t RecordingProc(int16_t message, GrafPtr, void* data) {
  if (message == kObjMsgDraw) {
    const auto* r = static_cast<const ObjectRecord*>(data);
    gSent.push_back({message, r->elementId, 0});
  } else {
    const auto* e = static_cast<const ElementData*>(data);
    gSent.push_back({message, e->record->elementId, e->words[0]});
  }
  return 1;
}
// Does nothing when called; its address is what marks a canvas as a layout template in the test
// below.
int32_t LayoutWindow(int16_t, GrafPtr, void*) { return 0; }

class PSWalks : public PSJobFixture {
 protected:
  // The document is begun here because that sets the page rectangle the walks are given.
  void SetUp() override {
    PSJobFixture::SetUp();
    gSent.clear();
    PSOutputProc(kDriverBeginDocument, port_, &context_);
  }
  // The selection lets go of the background list before the list is disposed, so it does not keep
  // a reference to freed memory. The base fixture goes last.
  void TearDown() override {
    Selection()->backgroundList = 0;
    if (background_) DisposeObjectList(nullptr, background_, 1);
    SetCurrentCanvasPort(nullptr);
    PSJobFixture::TearDown();
  }
  // An object tagged by its element id.
  int16_t Put(LRect bounds, int16_t id, uint32_t flags = 0, uint16_t kind = kKindRect, Handle list = nullptr) {
    // The flags are added to those Add has set, not put in their place.
    const int16_t i = Add(bounds, kind, RecordingProc, list);
    At(i, list)->elementId = id;
    At(i, list)->flags |= flags;
    return i;
  }
  std::vector<int16_t> SentIds() const {
    std::vector<int16_t> ids;
    for (const Sent& s : gSent) ids.push_back(s.index);
    return ids;
  }
  // Owned by the fixture: a test that fills it leaves the disposal to TearDown.
  Handle background_ = nullptr;
};

// The answer tells whether an object was sent: 0 while the page holds just a hidden one and one
// being deleted, 1 once a visible one joins them.
TEST_F(PSWalks, HiddenObjectsAreNotSentAndTheDrawAnswersNone) {
  Put(LRect{0, 0, 2560, 2560}, 1, kObjHidden);
  Put(LRect{0, 0, 2560, 2560}, 2, kObjBeingDeleted);
  EXPECT_EQ(PSOutputProc(kDriverDrawPage, port_, &context_), 0);
  EXPECT_TRUE(gSent.empty());
  Put(LRect{0, 0, 2560, 2560}, 3);
  EXPECT_EQ(PSOutputProc(kDriverDrawPage, port_, &context_), 1);
  EXPECT_EQ(SentIds(), std::vector<int16_t>{3});
  EXPECT_EQ(gSent[0].message, kObjMsgPostScript);
}

// The margin is the drawing layer's: 24 points (6144 units) on every side.
TEST_F(PSWalks, AnObjectWithinTheMarginOfThePageIsSent) {
  // The fields run top, left, bottom, right. Objects 1 and 3 begin 6143 units past the right and
  // bottom edges, inside the margin; 2 begins at 6145 and 4 ends 6145 above the page, one unit too
  // far.
  const int32_t right = context_.pageLRect.right, bottom = context_.pageLRect.bottom;
  Put(LRect{0, right + 6143, 2560, right + 9000}, 1);
  Put(LRect{0, right + 6145, 2560, right + 9000}, 2);
  Put(LRect{bottom + 6143, 0, bottom + 9000, 2560}, 3);
  Put(LRect{-9000, 0, -6145, 2560}, 4);
  PSOutputProc(kDriverDrawPage, port_, &context_);
  EXPECT_EQ(SentIds(), (std::vector<int16_t>{1, 3}));
}

TEST_F(PSWalks, SelectedOnlySkipsTheUnselectedAlsoInTheBackgrounds) {
  ASSERT_EQ(NewObjectList(&background_), 1);
  Selection()->backgroundList = pwbytes::ToSlot(background_);
  Put(LRect{0, 0, 2560, 2560}, 10, kObjSelected, kKindRect, background_);
  Put(LRect{0, 0, 2560, 2560}, 11, 0, kKindRect, background_);
  Put(LRect{0, 0, 2560, 2560}, 1, kObjSelected);
  Put(LRect{0, 0, 2560, 2560}, 2);
  context_.includeBackgrounds = 1;
  EXPECT_EQ(SendToObjectsInRect(port_, &context_.pageLRect, list_, kObjMsgPostScript, 0, 1), 1);
  EXPECT_EQ(SentIds(), (std::vector<int16_t>{10, 11, 1, 2})) << "backgrounds first";
  gSent.clear();
  // The 1 after the message limits the walk to selected objects, which drops 11 from the
  // background and 2 from the page.
  EXPECT_EQ(SendToObjectsInRect(port_, &context_.pageLRect, list_, kObjMsgPostScript, 1, 1), 1);
  EXPECT_EQ(SentIds(), (std::vector<int16_t>{10, 1}));
  EXPECT_EQ(int32_t(gLOffset.v), 0) << "the page offset goes back to the default origin";
}

TEST_F(PSWalks, PageLevelKindsGoOnlyToALayoutTemplateCanvas) {
  Put(LRect{0, 0, 2560, 2560}, 1, 0, kKindCommonFirst);
  Put(LRect{0, 0, 2560, 2560}, 2);
  SetCurrentCanvasPort(port_);
  SendToObjectsInRect(port_, &context_.pageLRect, list_, kObjMsgPostScript, 0, 0);
  EXPECT_EQ(SentIds(), std::vector<int16_t>{2});

  // The standard set is read, changed in one entry and stored, so the other window procedures keep
  // their values.
  StandardWindowProcs procs = GetStandardWindowProcs();
  procs.layoutTemplate = LayoutWindow;
  SetStandardWindowProcs(procs);
  Record()->windowProc = WindowProcId(LayoutWindow);
  gSent.clear();
  SendToObjectsInRect(port_, &context_.pageLRect, list_, kObjMsgPostScript, 0, 0);
  EXPECT_EQ(SentIds(), (std::vector<int16_t>{1, 2}));
  gSent.clear();
  SendPSToObjectsInRect(port_, &context_.pageLRect, list_, 0, 0);
  EXPECT_EQ(SentIds(), std::vector<int16_t>{2}) << "never in the PostScript walk";
}

TEST_F(PSWalks, EachWalkSendsItsMessageAndWord) {
  Put(LRect{0, 0, 2560, 2560}, 1);
  // A recognisable number: a PDF message sent through the general walk carries the list's own
  // output context as its first word.
  ObjectListHeaderOf(list_)->outputContext = 4242;
  SendToObjectsInRect(port_, &context_.pageLRect, list_, kObjMsgPDF, 0, 0);
  SendToObjectsInRect(port_, &context_.pageLRect, list_, kObjMsgDraw, 0, 0);
  SendPSToObjectsInRect(port_, &context_.pageLRect, list_, 0, 0);
  // This walk carries a registry id for the context in place of 4242. The id holds for the length
  // of the walk, so a procedure must not keep it.
  SendPDFToObjectsInRect(port_, &context_, list_, 0, 0);
  ASSERT_EQ(gSent.size(), 4u);
  EXPECT_EQ(gSent[0].message, kObjMsgPDF);
  EXPECT_EQ(gSent[0].word, 4242);
  EXPECT_EQ(gSent[1].message, kObjMsgDraw);
  EXPECT_EQ(gSent[2].message, kObjMsgPostScript);
  EXPECT_EQ(gSent[2].word, 0);
  EXPECT_EQ(gSent[3].message, kObjMsgPDF);
  EXPECT_NE(gSent[3].word, 0) << "the context's id while the walk runs";
  EXPECT_EQ(pwregistry::Lookup(uint32_t(gSent[3].word), pwregistry::Kind::Object), nullptr) << "gone after it";
}

// No margin applies here, unlike in the walks: an object whose top is 2560 merely touches an area
// whose bottom is 2560 and does not count, while one starting at 2000 does.
TEST_F(PSWalks, AnyObjectInRectAsksForAStrictOverlap) {
  const LRect area{0, 0, 2560, 2560};
  EXPECT_EQ(AnyObjectInRect(port_, &area, list_, 0), 0);
  Put(LRect{2560, 0, 5120, 2560}, 1);  // touches the bottom edge only
  EXPECT_EQ(AnyObjectInRect(port_, &area, list_, 0), 0);
  Put(LRect{2000, 0, 5120, 2560}, 2);
  EXPECT_EQ(AnyObjectInRect(port_, &area, list_, 0), 1);
  EXPECT_EQ(AnyObjectInRect(port_, &area, list_, 1), 0) << "nothing selected";
}

TEST_F(PSWalks, TheCanvasDrawsThroughTheOutputsWalk) {
  Put(LRect{0, 0, 2560, 2560}, 1);
  Put(LRect{0, 0, 2560, 2560}, 2, kObjHidden);
  const LRect area{0, 0, 5120, 5120};
  EXPECT_EQ(CanvasSendToObjects(port_, &area, list_, kObjMsgDraw, 0, 0), 1);
  EXPECT_EQ(SentIds(), std::vector<int16_t>{1});
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

using namespace pwoutput;

using PSDrivers = PSJobFixture;

TEST_F(PSDrivers, ThePictureDriverRecordsAtOneToOneAndDrawsEverything) {
  context_.areaRect = Rect{0, 0, 100, 200};
  ASSERT_EQ(PictureDriverProc(kDriverBeginDocument, port_, &context_), 1);
  EXPECT_EQ(context_.message, kObjMsgDraw);
  // The picture's page reaches far beyond a real one on all sides, so the walk leaves nothing out
  // for its position.
  EXPECT_EQ(int32_t(context_.pageLRect.top), -100000);
  EXPECT_EQ(int32_t(context_.pageLRect.right), 400000);
  EXPECT_EQ(int32_t(gOutputPageLRect.bottom), 400000) << "the drawing globals take the page";
  EXPECT_EQ(context_.pageHeight, 792 * 256) << "after the base's begin";
  EXPECT_NE(context_.preview, nullptr) << "a picture is recorded at 1:1";
  EXPECT_EQ(PictureDriverProc(kDriverFinish, port_, &context_), 1);
  EXPECT_EQ(PictureDriverProc(kDriverClose, port_, &context_), 1);
  EXPECT_EQ(context_.preview, nullptr) << "the close kills it";

  PSOutputProc(kDriverOpen, port_, &context_);
  // A zoom other than 1:1 is the single change to the canvas before the second begin, which then
  // makes no picture.
  Record()->zoomNumerator = 2;
  PictureDriverProc(kDriverBeginDocument, port_, &context_);
  EXPECT_EQ(context_.preview, nullptr) << "colour pictures are not recorded here";
  PictureDriverProc(kDriverFinish, port_, &context_);
  // The begin wrote this global, and it outlives the fixture, so it is emptied by hand.
  gOutputPageLRect = LRect{};
}

TEST_F(PSDrivers, ThePrinterPageFinishAnswersTheJobsStatus) {
  EXPECT_EQ(PSPrinterDriverProc(kDriverFinish, port_, &context_), 1);
  // Any status but 0 is an error to the finish, which then answers 0; the begin below still
  // answers 1 with the status set.
  context_.status = 2000;
  EXPECT_EQ(PrinterPageDriverProc(kDriverFinish, port_, &context_), 0);
  EXPECT_EQ(PSPrinterDriverProc(kDriverBeginDocument, port_, &context_), 1) << "the rest is the base's";
}

TEST_F(PSDrivers, FontsAreCollectedOnceAJobAndFreedAtItsClose) {
  // Going back to -1 after 0 collects again while a list already exists.
  for (int16_t source : {int16_t(-1), int16_t(0), int16_t(-1)}) {
    context_.fontSource = source;
    ASSERT_EQ(PSOutputProc(kDriverCollectFonts, port_, &context_), 1);
    EXPECT_NE(context_.fontList, nullptr) << source;
  }
  PSOutputProc(kDriverClose, port_, &context_);
  EXPECT_EQ(context_.fontList, nullptr);
}

TEST_F(PSDrivers, AShapeWritesItselfThroughTheDriverAndTheOperators) {
  // 5120 by 2560 units are 20 by 10 points, the corners found in the path below.
  const int16_t i = Add(LRect{0, 0, 2560, 5120}, kKindRect, RectObjectProc, nullptr, 3);
  reinterpret_cast<ObjectAttributes*>(At(i)->attributes)->linePattern = 3;
  reinterpret_cast<ObjectAttributes*>(At(i)->attributes)->lineWidth = 512;
  PSOutputProc(kDriverBeginDocument, port_, &context_);
  ASSERT_EQ(PSOutputProc(kDriverDrawPage, port_, &context_), 1);
  // Without a document colour table every colour is black, which overprints.
  EXPECT_EQ(Out(),
            "% Rect\r1.5 w\r0 G\r0 g\r0 0 0 1 cmyk\r0 0 0 1 CMYK\r0 0 m\r20 0 L\r20 10 L\r0 10 L\r0 0 L\r"
            "gsave\rtrue setoverprint\rf\rgrestore\rtrue setoverprint\rs\r");
}

TEST_F(PSDrivers, TheEPSOperatorProcedureHandsEveryCodeOn) {
  PSElement e;
  InitPSElement(&e);
  EXPECT_EQ(EPSOperatorProc(kPSNewPath, &e), 1);
  // A code without an operator is still answered with 1 and writes nothing, so the output holds
  // just the "N" of the new path.
  EXPECT_EQ(EPSOperatorProc(999, &e), 1);
  EXPECT_EQ(Out(), "N\r");
}

TEST_F(PSDrivers, ALineLongerThanABlockGoesToThePrinterInPieces) {
  ToPrinter();
  PSEmit(std::string(25000, 'q').c_str());
  ASSERT_EQ(gEscapes.size(), 3u);
  EXPECT_EQ(pwbytes::GetU16LE(gEscapes[0].block.data()), 10000);
  EXPECT_EQ(gEscapes[1].block.size(), 10002u);
  // 25000 characters and the CR LF make 25002 bytes, sent as 10000, 10000 and 5002. The last block
  // is 5004 bytes with its count, so its line end starts at 5002.
  EXPECT_EQ(pwbytes::GetU16LE(gEscapes[2].block.data()), 5002);
  EXPECT_EQ(gEscapes[2].block.substr(5002), "\r\n") << "only the last piece ends the line";
}

// The limit leaves room for the closing zero. A null text empties the field instead of keeping the
// old one.
TEST(PSElements, TextCopiesTakeAtMost255Characters) {
  PSElement e{};
  EXPECT_EQ(SetPSElementText(&e, "abc"), 3);
  EXPECT_STREQ(e.text, "abc");
  EXPECT_EQ(SetPSElementText(&e, std::string(300, 'x').c_str()), 255);
  EXPECT_EQ(std::strlen(e.text), 255u);
  EXPECT_EQ(SetPSElementText(&e, nullptr), 0);
  EXPECT_STREQ(e.text, "");
}


// ---- a kind's failure to write ----

// Answers 1 (handled) for each object; the one tagged 2 notes that its writing failed.
constexpr int16_t kWriteFailure = 77;
// Answers 1 even when it notes a failure, so the walk can learn of it from the noted status alone,
// not from the return value.
int16_t FailingWriteProc(int16_t message, GrafPtr port, void* data) {
  RecordingProc(message, port, data);
  const auto* e = static_cast<const ElementData*>(data);
  if (message != kObjMsgDraw && e->record->elementId == 2) NoteObjectWriteStatus(kWriteFailure);
  return 1;
}

TEST_F(PSWalks, AnObjectThatFailsToWriteEndsTheWalkAndFailsTheJob) {
  const struct {
    const char* walk;
    int16_t (*run)(GrafPtr port, PSContext* context, Handle list);
  } walks[] = {
      {"PostScript message through the any walk",
       [](GrafPtr p, PSContext* c, Handle l) { return SendToObjectsInRect(p, &c->pageLRect, l, kObjMsgPostScript, 0, 0); }},
      {"PostScript walk", [](GrafPtr p, PSContext* c, Handle l) { return SendPSToObjectsInRect(p, &c->pageLRect, l, 0, 0); }},
      {"PDF walk", [](GrafPtr p, PSContext* c, Handle l) { return SendPDFToObjectsInRect(p, c, l, 0, 0); }},
  };
  // The failing object is the middle one: 1 shows that the walk ran and the absence of 3 that it
  // stopped.
  for (int16_t id = 1; id <= 3; ++id) At(Add(LRect{0, 0, 2560, 2560}, kKindRect, FailingWriteProc))->elementId = id;
  for (const auto& w : walks) {
    gSent.clear();
    context_.status = 0;
    EXPECT_EQ(w.run(port_, &context_, list_), 0) << w.walk;
    EXPECT_EQ(context_.status, kWriteFailure) << w.walk;
    EXPECT_EQ(SentIds(), (std::vector<int16_t>{1, 2})) << w.walk << ": nothing is sent after the failure";
    EXPECT_EQ(TakeObjectWriteStatus(), 0) << w.walk << ": the walk took the status";
  }
  // The job keeps its first error; a status noted before the walk is no object's.
  gSent.clear();
  context_.status = 5;
  EXPECT_EQ(SendPSToObjectsInRect(port_, &context_.pageLRect, list_, 0, 0), 0);
  EXPECT_EQ(context_.status, 5);
  context_.status = 0;
  // Index 1 is the second object, the one that failed above.
  At(1)->elementId = 3;  // none fails now
  // A status left over from elsewhere must be dropped when the walk starts, or the first object
  // would be blamed for it.
  NoteObjectWriteStatus(9);
  EXPECT_EQ(SendPSToObjectsInRect(port_, &context_.pageLRect, list_, 0, 0), 1);
  EXPECT_EQ(context_.status, 0);
}

// Writes its members through a walk of their own, as a group does.
Handle gMembers = nullptr;
int16_t GroupWriteProc(int16_t message, GrafPtr port, void* data) {
  RecordingProc(message, port, data);
  LRect all{-100000, -100000, 100000, 100000};
  // The inner walk's answer is ignored on purpose of the test: the member's failure has to reach
  // the outer walk by itself.
  SendToObjectsInRect(port, &all, gMembers, message, 0, 0);
  return 1;
}

// The page's walk sends 1, whose procedure walks the members and sends 2, which fails. The failure
// must survive the end of the inner walk so that the outer one stops before 3.
TEST_F(PSWalks, AFailureInsideAnObjectsOwnWalkFailsTheObject) {
  ASSERT_EQ(NewObjectList(&background_), 1);  // the members, disposed with the fixture
  gMembers = background_;
  At(Add(LRect{0, 0, 2560, 2560}, kKindRect, FailingWriteProc, background_), background_)->elementId = 2;
  At(Add(LRect{0, 0, 2560, 2560}, kKindRect, GroupWriteProc))->elementId = 1;
  At(Add(LRect{0, 0, 2560, 2560}, kKindRect, FailingWriteProc))->elementId = 3;
  EXPECT_EQ(SendPSToObjectsInRect(port_, &context_.pageLRect, list_, 0, 0), 0);
  EXPECT_EQ(context_.status, kWriteFailure);
  EXPECT_EQ(SentIds(), (std::vector<int16_t>{1, 2})) << "the group's failing member ends the page's walk";
  // The list is disposed in TearDown, so the global must not go on pointing to it.
  gMembers = nullptr;
}

// The same failure seen from the top: the driver's draw operation passes on the walk's 0, and the
// status is left in the context.
TEST_F(PSWalks, TheDriversDrawPageFailsWithTheObject) {
  At(Add(LRect{0, 0, 2560, 2560}, kKindRect, FailingWriteProc))->elementId = 2;
  context_.message = kObjMsgPostScript;
  EXPECT_EQ(PSOutputProc(kDriverDrawPage, port_, &context_), 0);
  EXPECT_EQ(context_.status, kWriteFailure);
}

}  // namespace
}  // namespace pwtest

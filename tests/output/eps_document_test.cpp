/*
 * Checks the EPS output from its templates and PostScript resources to the finished file. The
 * tests drive EPSDriverProc with the messages of a job, in the order open, begin document, draw
 * page, finish, write and close, and compare the text that gathers in the context's output buffer.
 * EPSDocument adds a colour table, custom colour names and a fixed clock, which make the header
 * predictable. EPSFile adds a real folder and failing file commands, to show that an existing file
 * is replaced whole or not at all. EPSWrittenThrough covers jobs too long to be held in the
 * buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/resource_handles.h"
#include "core/utilities.h"
#include "document/file_command.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/kinds/box_shapes.h"
#include "output/eps_document.h"
#include "output/ps_font_names.h"
#include "output/ps_printer.h"
#include "output/ps_procsets.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "tests/output/ps_job_fixture.h"
#include "tests/support/test_support.h"
#include "ui/colour/swatch_libraries.h"

namespace pwtest {
namespace {

using namespace pwoutput;

// Takes the length from the handle instead of looking for a NUL, because some resources contain
// NUL bytes. A null or emptied handle gives an empty string.
std::string Text(Handle h) { return h && *h ? std::string(*h, size_t(pwml_GetHandleSize(h))) : std::string(); }

// Every line of a resource ends in CR LF: no lone CR and no lone LF.
bool AllCRLF(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return false;
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
  }
  return true;
}

// ---- templates and resources ----

TEST(EPSTemplates, NumbersGiveTheirTextsAndOthersNothing) {
  // The texts are compared unformatted, which is why %%%% stands where the finished header has %%.
  // Numbers outside 1 to 17 give an empty string.
  struct Case {
    int16_t number;
    const char* text;
  } cases[] = {
      {1, "%!PS-Adobe-3.0 EPSF-3.0"},
      {3, "%%%%Title: (%s)"},
      {4, "%%%%CreationDate: (%d/%0d/%d) (%d:%0d %s)"},
      {5, "%%%%BoundingBox: %f %f %f %f"},
      {11, "%%CMYKCustomColor: "},
      {13, "/tint exch def findcmykcustomcolor true setoverprint tint 1 exch sub setcustomcolor"},
      {17, "Adobe PS"},
      {0, ""},
      {18, ""},
      {-1, ""},
  };
  for (const Case& c : cases) {
    char target[257];
    // The fill makes an untouched buffer visible: its length byte would be 'x', or 120, and not
    // the 0 expected for an unknown number.
    std::memset(target, 'x', sizeof target);
    GetDSCTemplate(target, 1, c.number);  // the list is not looked at
    // The result is a Pascal string, with the length in byte 0 and the text from byte 1.
    EXPECT_EQ(std::string(target + 1, uint8_t(target[0])), c.text) << c.number;
  }
}

using EPSProcSets = PSJobFixture;

TEST_F(EPSProcSets, TheResourcesKeepTheirLinesAndBrackets) {
  struct Case {
    uint32_t type;
    int16_t id;
    const char* opens;
    const char* closes;
  } cases[] = {
      {kPostScriptTextType, kPostScriptMainId, "%%BeginProcSet: PlotwellPro 3.0 13\r\n", "end\r\n%%EndProcSet\r\n"},
      {kPostScriptTextType, kPostScriptSeparationId, "%%BeginProlog\r\n%%BeginResource: procset sep_ops 1.03 0\r\n",
       "%%EndResource\r\n%%EndProlog\r\n"},
      {kPostScriptTextType, kPostScriptEncodingId, "39/quotesingle 96/grave\r\n128/Adieresis/Aring", "/caron\r\nTE\r\n"},
  };
  for (const Case& c : cases) {
    Handle h = LoadPostScriptResource(c.type, c.id);
    ASSERT_NE(h, nullptr) << c.id;
    // Bit 0x80 of a handle's state says that it is locked, so its contents do not move while they
    // are read.
    EXPECT_TRUE(pwml_HGetState(h) & 0x80) << "a locked copy";
    const std::string s = Text(h);
    EXPECT_EQ(s.substr(0, std::strlen(c.opens)), c.opens) << c.id;
    EXPECT_EQ(s.substr(s.size() - std::strlen(c.closes)), c.closes) << c.id;
    EXPECT_TRUE(AllCRLF(s)) << c.id;
    DisposePostScriptResource(h);
  }
  Handle record = LoadPostScriptResource(kPostScriptRecordType, 77);
  // The length 2 is given explicitly because the text ends in a NUL, where a plain C string would
  // stop.
  EXPECT_EQ(Text(record), std::string("\r\0", 2));
  pwml_DisposeHandle(record);
  for (int16_t id : {1000, 1004, 550})
    EXPECT_EQ(LoadPostScriptResource(kPostScriptTextType, id), nullptr) << id;
  EXPECT_EQ(LoadPostScriptResource(0x54455854, kPostScriptMainId), nullptr) << "another type";

  Handle subs = LoadResourceHandle(kPostScriptResourceType, kFontSubstitutionResource);
  const std::string t = Text(subs);
  EXPECT_EQ(t.substr(0, 20), "Courier=Courier,\r\nMS");
  EXPECT_EQ(t.substr(t.size() - 18), "\r\nFixedSys=Geneva,") << "the last line has no line end";
  DisposeResourceHandle(subs);
  Handle styles = LoadResourceHandle(kPostScriptResourceType, kFamilyStyleResource);
  const std::string f = Text(styles);
  // Each family is a record ended by a NUL, so the text up to the first NUL is the first family.
  EXPECT_EQ(f.substr(0, f.find('\0')), "AvantGarde-Book=AvantGarde-Demi,AvantGarde-DemiOblique,AvantGarde-BookOblique");
  EXPECT_EQ(f.substr(f.size() - 10), std::string("Symbol=,,\0", 10));
  EXPECT_EQ(std::count(f.begin(), f.end(), '\0'), 8) << "eight families";
  DisposeResourceHandle(styles);
}

// The names a set defines as it loads, one at the start of each line, in the order given.
std::vector<std::string> DefinedNames(const std::string& text) {
  std::vector<std::string> names;
  // Matches a slash and a name at the start of a line, after one space at most and followed by a
  // space or a CR. Names used in the middle of a line do not count as definitions.
  const QRegularExpression definition(QStringLiteral("^ ?/([A-Za-z_@?][A-Za-z0-9_@?]*)[ \\r]"),
                                      QRegularExpression::MultilineOption);
  auto it = definition.globalMatch(QString::fromLatin1(text.data(), qsizetype(text.size())));
  while (it.hasNext()) {
    const std::string name = it.next().captured(1).toStdString();
    // Defining a name again takes no further place in a dictionary, so each name counts once, at
    // its first position.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

TEST_F(EPSProcSets, TheDefinitionsFitTheirDictionariesInTheirOrder) {
  Handle main = LoadPostScriptResource(kPostScriptTextType, kPostScriptMainId);
  Handle separation = LoadPostScriptResource(kPostScriptTextType, kPostScriptSeparationId);
  const std::vector<std::string> m = DefinedNames(Text(main)), s = DefinedNames(Text(separation));
  DisposePostScriptResource(main);
  DisposePostScriptResource(separation);
  // The limits are the sizes of the two dictionaries. A Level 1 interpreter does not enlarge a
  // dictionary, so one definition too many would stop the job with a dictfull error.
  EXPECT_LE(m.size(), 200u);
  EXPECT_LE(s.size(), 50u);
  // False also when either name is missing, so the order checks prove at the same time that the
  // names exist.
  auto before = [](const std::vector<std::string>& names, const char* a, const char* b) {
    const auto i = std::find(names.begin(), names.end(), a), j = std::find(names.begin(), names.end(), b);
    return i != names.end() && j != names.end() && i < j;
  };
  // Comparing neighbours is enough: if each name comes before the next, the whole list is in
  // order.
  const char* order[] = {"Version", "PSL2", "bdef", "SYM", "FillGray", "savestate", "cmyk", "macpat", "m", "sf",
                         "F", "sh", "MacRoman", "oshow", "tx", "xpat", "dofill", "dolfill", "arcfill",
                         "DoGrayImage", "buildfont", "buildmacfont", "AdjPnt", "TTSym", "BeginEPSF", "EndEPSF"};
  for (size_t i = 0; i + 1 < std::size(order); ++i)
    EXPECT_TRUE(before(m, order[i], order[i + 1])) << order[i] << " before " << order[i + 1];
  const char* separationOrder[] = {"bdef", "colorimagebuffer", "L1?", "findcmykcustomcolor", "setcustomcolor",
                                   "imagetint", "customcolorimage", "separationimage"};
  for (size_t i = 0; i + 1 < std::size(separationOrder); ++i)
    EXPECT_TRUE(before(s, separationOrder[i], separationOrder[i + 1])) << separationOrder[i];
}

TEST_F(EPSProcSets, TheSetsAreEmittedWholeAndAMissingOneGivesNothing) {
  Handle main = LoadPostScriptResource(kPostScriptTextType, kPostScriptMainId);
  const std::string expected = Text(main);
  DisposePostScriptResource(main);
  EmitMainProcSet();
  EXPECT_EQ(Out(), expected);
  ClearOut();
  EmitProcSetResource(1004);
  EmitProcSetResource(550);
  EXPECT_EQ(Out(), "");
  // The caller owns this copy and disposes of it as an ordinary handle.
  Handle copy = CopyMainProcSet();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Text(copy), expected);
  pwml_DisposeHandle(copy);

  // No block of the set's size is left: no copy, nothing emitted, the job goes on.
  std::vector<Handle> filler;
  // Takes blocks of 4 MiB until none is left, then halves the size and repeats down to 64 bytes,
  // which also uses up the small gaps.
  for (Size size = 1 << 22; size >= 64; size /= 2)
    while (Handle h = pwml_NewHandle(size)) filler.push_back(h);
  Handle none = CopyMainProcSet();
  EmitMainProcSet();
  // The memory is given back before the checks, so they and the teardown run with a normal heap
  // again.
  for (Handle h : filler) pwml_DisposeHandle(h);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(Out(), "");
}

std::vector<int16_t> gComments;
// Keeps the kinds in the order they arrive, which lets the test tell the opening comment from the
// closing one.
void RecordComment(int16_t kind, int16_t, Handle) { gComments.push_back(kind); }

TEST_F(EPSProcSets, TheBracketOpensAndClosesTheMainSet) {
  gComments.clear();
  // The comment procedure is global, so the previous one is kept and put back after the bracket is
  // closed.
  const PicCommentProc saved = SetPSPicCommentProc(RecordComment);
  PSProcSetBracket(1);
  PSEmit("x\r");
  PSProcSetBracket(0);
  SetPSPicCommentProc(saved);
  EXPECT_EQ(Out(), "PlotwellPro begin 2 setmiterlimit n\rx\rend\r");
  EXPECT_EQ(gComments, (std::vector<int16_t>{196, 191}));
}

// ---- the document ----

constexpr int16_t kOrange = 92, kGold = 95, kPlain = 6;

// A page with a document whose colour table has custom colours and a spot list, a fixed clock
// and the screen's 96 dpi.
class EPSDocument : public PSJobFixture {
 protected:
  void SetUp() override {
    PSJobFixture::SetUp();
    doc_ = pwml_NewHandleClear(sizeof(DocRecord));
    // The table is a two-byte count followed by entries of fixed size.
    table_ = pwml_NewHandleClear(2 + kMinColorCount * kDocColorEntrySize);
    spots_ = pwml_NewHandleClear(kCustomNamesSize);
    keys_ = pwml_NewHandleClear(32 * 8);
    ASSERT_TRUE(doc_ && table_ && spots_ && keys_);
    pwbytes::PutU16LE(*table_, uint16_t(kMinColorCount));
    // The document record stores its handles as slots, and the current record refers to the
    // document in the same way. All of them must be connected before a colour is looked up.
    DocRecordOf(doc_)->colorTable = pwbytes::ToSlot(table_);
    DocRecordOf(doc_)->customNames = pwbytes::ToSlot(spots_);
    DocRecordOf(doc_)->customColors = pwbytes::ToSlot(keys_);
    Record()->docRecord = pwbytes::ToSlot(doc_);
    SetCurrentCanvasPort(port_);
    PSOutputProc(kDriverBeginDocument, port_, &context_);
    // Colour parts are in ten-thousandths, so 5000 comes out as 0.5 in the header. The last
    // argument, 0xF000, flags the entry as a custom colour.
    SetColour(kOrange, 0, 5000, 10000, 0, 0xF000);
    SetColour(kGold, 0, 2000, 10000, 0, 0xF000);
    SetColour(kPlain, 10000, 0, 0, 0);
    Name(kOrange - 90, "Orange");
    Name(kGold - 90, "Gold");
    Key(kOrange - 90, "ORANGE01");
    Key(kGold - 90, "GOLD0001");
    // The day of the month is the fourth value, 3, not the third: the header shows 7/3/2026.
    clock_.SetLocal(pwclock::LocalTime{2026, 7, 5, 3, 9, 5, 0, 0});
    pwclock::InstallClock(&clock_);
  }
  void TearDown() override {
    // The installed clock is a member of this fixture, so it has to be removed before the fixture
    // is destroyed.
    pwclock::InstallClock(nullptr);
    // Cleared before the handles are disposed of, so the current record does not point at a
    // released document.
    Record()->docRecord = 0;
    SetCurrentCanvasPort(nullptr);
    pwml_DisposeHandle(doc_);
    pwml_DisposeHandle(table_);
    pwml_DisposeHandle(spots_);
    pwml_DisposeHandle(keys_);
    PSJobFixture::TearDown();
  }
  void SetColour(int index, int16_t c, int16_t m, int16_t y, int16_t k, uint16_t flag = 0) {
    // In an entry the four colour parts start at offset 6, two bytes each, and the custom flag is
    // at offset 14.
    char* entry = *table_ + 2 + index * kDocColorEntrySize;
    const int16_t words[4] = {c, m, y, k};
    for (int i = 0; i < 4; ++i) pwbytes::PutU16LE(entry + 6 + 2 * i, uint16_t(words[i]));
    pwbytes::PutU16LE(entry + 14, flag);
  }
  void Name(int n, const char* name) {
    NamedColorInfo info{};
    std::strcpy(info.entry.name, name);
    info.bookNumber = 1;
    info.colorNumber = 1;
    std::memcpy(*spots_ + n * sizeof info, &info, sizeof info);
  }
  // A key is exactly eight bytes without an ending NUL, so the text passed in must have at least
  // eight characters.
  void Key(int n, const char* key) { std::memcpy(*keys_ + 8 * n, key, 8); }
  // A rectangle filled with colour fill.
  int16_t AddFilled(LRect bounds, uint8_t fill) {
    const int16_t i = Add(bounds);
    AttributesOf(i)->fillPattern = 3;
    AttributesOf(i)->fillColor = fill;
    return i;
  }
  // The fonts of the job: entries of font number, face and character set.
  void Fonts(std::initializer_list<PSFontListEntry> entries) {
    // Releases the previous list first, so a test may call this more than once.
    DisposeHandleChecked(context_.fontList);
    context_.fontList = pwml_NewHandle(Size(entries.size() * sizeof(PSFontListEntry)));
    int i = 0;
    for (const PSFontListEntry& e : entries) std::memcpy(*context_.fontList + 8 * i++, &e, 8);
  }
  int16_t FontNumberAt(int i) const { return pwbytes::GetI16LE(*context_.fontList + 8 * i); }
  // Empties the buffer first, so what comes back is this header alone, and Line() then searches
  // the same text.
  std::string Header() {
    ClearOut();
    WriteEPSHeader(&context_);
    return Out();
  }
  // The line of the output that starts with key, CR included; empty when there is none.
  std::string Line(const std::string& key) {
    const std::string out = Out();
    const size_t at = out.find("\r" + key);
    // The first line has no CR before it, so a key that was not found after a CR is also tried at
    // the very start.
    if (at == std::string::npos) return out.rfind(key, 0) == 0 ? out.substr(0, out.find('\r') + 1) : "";
    // Starts after the CR found at position at and runs through the next one. With CRs at 10 and
    // 25 it takes 15 characters, positions 11 to 25.
    return out.substr(at + 1, out.find('\r', at + 1) - at);
  }

  Handle doc_ = nullptr, table_ = nullptr, spots_ = nullptr, keys_ = nullptr;
  pwclock::ScriptedClock clock_;
};

TEST_F(EPSDocument, TheCreationDateIsDSCWithTwelveHourClock) {
  // Hour 0 is written as 12 AM and hour 12 as 12 PM. Minutes are not padded: five past nine is
  // 9:5.
  struct Case {
    uint16_t hour, minute;
    const char* line;
  } cases[] = {
      {9, 5, "%%CreationDate: (7/3/2026) (9:5 AM)\r"},
      {12, 30, "%%CreationDate: (7/3/2026) (12:30 PM)\r"},
      {0, 30, "%%CreationDate: (7/3/2026) (12:30 AM)\r"},
      {23, 59, "%%CreationDate: (7/3/2026) (11:59 PM)\r"},
  };
  for (const Case& c : cases) {
    clock_.SetLocal(pwclock::LocalTime{2026, 7, 5, 3, c.hour, c.minute, 0, 0});
    Header();
    EXPECT_EQ(Line("%%CreationDate:"), c.line);
  }
}

TEST_F(EPSDocument, TheHeaderInOrderWithBothBoxes) {
  // The order is top, left, bottom, right, in 1/256 of a point. On a page 792 points high the
  // bottom 144.25 becomes 792 - 144.25 = 647.75 and the top 72.5 becomes 719.5. The plain box
  // rounds outwards, from 36.5 to 36 and from 100.25 to 101, so it still encloses the drawing.
  context_.areaLRect = LRect{72 * 256 + 128, 36 * 256 + 128, 144 * 256 + 64, 100 * 256 + 64};
  FileControlRecord file{};
  // The title takes the last part of the path, without its folders.
  std::strcpy(file.nativePath, "/tmp/some folder/Chart 1.eps");
  context_.fileControl = &file;
  EXPECT_EQ(Header(),
            "%!PS-Adobe-3.0 EPSF-3.0\r"
            "%%Creator: Crestfield Plotwell\r"
            "%%APL_DSC_Encoding: UTF8\r"
            "%%Title: (Chart 1.eps)\r"
            "%%CreationDate: (7/3/2026) (9:5 AM)\r"
            "%%BoundingBox: 36 647 101 720\r"
            "%%HiResBoundingBox: 36.500000 647.750000 100.250000 719.500000\r"
            "%%DocumentProcSets: PlotwellPro\r"
            "%%DocumentSuppliedProcSets: PlotwellPro\r"
            "%%DocumentProcessColors: Cyan Magenta Yellow Black\r"
            "%%DocumentFonts: VexaSymbol\r"
            "%%EndComments\r");
}

// A locale whose decimal separator is a comma, made on the spot when the system has none.
bool UseGermanNumbers() {
  // setlocale returns null for a locale that is not installed. The locale is then compiled into
  // the temporary folder and found through LOCPATH, and if that fails too the caller skips its
  // test.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
  const QString dir = TempRoot() + "/locales";
  QDir().mkpath(dir);
  QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"});
  setenv("LOCPATH", dir.toUtf8().constData(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST_F(EPSDocument, TheFlipAndTheBoxTakeAPeriodInAnyLocale) {
  if (!UseGermanNumbers()) GTEST_SKIP() << "no de_DE locale can be made here";
  char probe[16];
  // Formatted while the locale is active and checked later: a 12.5 here would mean that the test
  // had proved nothing.
  std::snprintf(probe, sizeof probe, "%.1f", 12.5);
  // Left 64/256 is 0.25 and right 512/256 is 2. Top 0 and bottom 1 become 792 and 791 measured
  // from the foot of the page.
  context_.areaLRect = LRect{0, 64, 256, 512};
  EPSDriverProc(kDriverBeginDocument, port_, &context_);
  // The locale belongs to the whole process, so it is set back before the checks, whose outcome
  // must not depend on it.
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  EXPECT_STREQ(probe, "12,5") << "the locale was not in effect";
  EXPECT_EQ(Line("1 -1 scale"), "1 -1 scale 0.5 -792.000000 translate\r");
  EXPECT_EQ(Line("%%HiResBoundingBox:"), "%%HiResBoundingBox: 0.250000 791.000000 2.000000 792.000000\r");
}

// The names of the fonts the text carries, in order, and the text without them.
std::vector<std::string> Carried(const std::string& text) {
  std::vector<std::string> names;
  const std::string mark = "%%BeginResource: font ";
  // A name runs from the end of the mark to the next CR. The search goes on one character further,
  // so fonts are listed as often as they are carried.
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
    names.push_back(text.substr(at + mark.size(), text.find('\r', at) - at - mark.size()));
  return names;
}
std::string WithoutCarried(std::string text) {
  for (size_t at; (at = text.find("%%BeginResource: font ")) != std::string::npos;) {
    const std::string end = "%%EndResource\r";
    const size_t stop = text.find(end, at);
    // A resource without an end cannot be removed. Leaving the loop here keeps it from finding the
    // same start for ever.
    if (stop == std::string::npos) break;
    text.erase(at, stop + end.size() - at);
  }
  return text;
}

TEST_F(EPSDocument, FontsWithoutAListAreTheSymbolFontAndTheDefault) {
  Header();
  EXPECT_EQ(Line("%%DocumentFonts:"), "%%DocumentFonts: VexaSymbol\r");
  ClearOut();
  EmitFontDefinitions(&context_);
  // The default font goes into the file, as the window draws Arial.
  EXPECT_EQ(Carried(Out()), std::vector<std::string>{"ArialMT"});
  // A job without a font list still defines font 0, the default.
  EXPECT_EQ(WithoutCarried(Out()), "/fnt__0 dup /ArialMT true buildfont\r");
}

TEST_F(EPSDocument, FontsAreListedAndDefinedByCharacterSet) {
  const int16_t dejavu = GetFontNumberForName(u"DejaVu Sans");
  // Number 0 means that the font was not found, and the expected names below depend on it.
  if (dejavu == 0) GTEST_SKIP() << "DejaVu Sans is not in the font list";
  // The two negative numbers stand for no known font. The three known entries share one font and
  // differ in face or character set: 0, 128 and 77.
  Fonts({{-321, 0, 12, 0, 0}, {dejavu, 0, 12, 0, 0}, {dejavu, 1, 12, 128, 0}, {-322, 0, 12, 2, 0},
         {dejavu, 0, 10, 77, 0}});
  Header();
  const std::string out = Out();
  const size_t fonts = out.find("%%DocumentFonts:");
  // There is one name for each known entry, so the same font may be listed twice; repeats are not
  // removed here as they are for the carried fonts.
  EXPECT_EQ(out.substr(fonts, out.find("%%EndComments") - fonts),
            "%%DocumentFonts: DejaVuSans\r%%+DejaVuSans-Bold\r%%+DejaVuSans\r")
      << "the nameless first entry leaves the keyword to the second";
  ClearOut();
  EmitFontDefinitions(&context_);
  // Each face once, before the first definition that takes it.
  EXPECT_EQ(Carried(Out()), (std::vector<std::string>{"ArialMT", "DejaVuSans", "DejaVuSans-Bold"}));
  EXPECT_LT(Out().find("%%BeginResource: font DejaVuSans\r"), Out().find("/fnt__2 dup /DejaVuSans true buildfont\r"));
  // A definition is numbered by its place in the list plus one, so the unknown entries leave gaps
  // at 1 and 4. The character set picks the form: 0 gives buildfont with true, 128 gives it with
  // false, and 77 gives buildmacfont.
  EXPECT_EQ(WithoutCarried(Out()),
            "/fnt__0 dup /ArialMT true buildfont\r"
            "/fnt__2 dup /DejaVuSans true buildfont\r"
            "/fnt__3 /DejaVuSans-Bold false buildfont\r"
            "/fnt__5 dup /DejaVuSans true buildmacfont\r");
  // Unknown font numbers have been replaced by 0 in the job's own list, so later output finds the
  // default font there.
  const int16_t numbers[] = {0, dejavu, dejavu, 0, dejavu};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FontNumberAt(i), numbers[i]) << "entry " << i;
}

TEST_F(EPSDocument, CustomColoursAreListedOnceEach) {
  // Orange is used by two objects but must appear once. Gold is used for a line, not a fill, and
  // still counts, while the plain colour is left out.
  AddFilled(Px(10, 10, 20, 20), kOrange);
  AddFilled(Px(30, 10, 40, 20), kOrange);
  const int16_t gold = Add(Px(50, 10, 60, 20));
  AttributesOf(gold)->lineColor = kGold;
  AddFilled(Px(70, 10, 80, 20), kPlain);
  Header();
  EXPECT_EQ(Line("%%DocumentCustomColors:"), "%%DocumentCustomColors: (Orange)\r");
  const std::string out = Out();
  const size_t at = out.find("%%DocumentCustomColors:");
  // The first colour stands on the keyword's line and each further one on a %%+ line. The colour
  // parts are written as fractions, 5000 as 0.5 and 2000 as 0.2.
  EXPECT_EQ(out.substr(at, out.find("%%EndComments") - at),
            "%%DocumentCustomColors: (Orange)\r%%+ (Gold)\r"
            "%%CMYKCustomColor: 0 0.5 1 0  (Orange)\r%%+ 0 0.2 1 0  (Gold)\r");

  // Two colours of one key are one colour; selected objects only when asked.
  Key(kGold - 90, "ORANGE01");
  Header();
  EXPECT_EQ(Out().find("(Gold)"), std::string::npos);
  Key(kGold - 90, "GOLD0001");
  At(gold)->flags |= kObjSelected;
  context_.selectedOnly = 1;
  Header();
  EXPECT_EQ(Line("%%DocumentCustomColors:"), "%%DocumentCustomColors: (Gold)\r");
  // Orange is not selected, but its bit 0x4 was passed in and stays. Gold adds bit 5, so the
  // result is 0x24.
  EXPECT_EQ(CollectCustomColors(table_, list_, 1, 0x4), 0x4u | (1u << (kGold - 90))) << "on top of the mask";
}

TEST_F(EPSDocument, ColoursThatAreNotUsableCustomColoursAreNotListed) {
  SetColour(93, 0, 0, 0, 10000);        // not flagged
  SetColour(94, 0, 0, 0, 10000, 0xF000);  // flagged, no name
  for (uint8_t c : {uint8_t(93), uint8_t(94), uint8_t(89), uint8_t(200)}) AddFilled(Px(10, 10, 20, 20), c);
  // Only 94 is collected, as bit 4: 93 has no flag, and 89 and 200 are outside the custom range.
  // Collecting does not look at names; the header is what drops 94 for having none.
  EXPECT_EQ(CollectCustomColors(table_, list_, 0, 0), 1u << (94 - 90));
  Header();
  EXPECT_EQ(Out().find("CustomColor"), std::string::npos);
}

TEST_F(EPSDocument, TheDocumentRunsInItsOrder) {
  AddFilled(Px(10, 10, 20, 20), kPlain);
  ASSERT_EQ(EPSDriverProc(kDriverOpen, port_, &context_), 1);
  context_.areaLRect = Px(0, 0, 100, 100);
  EPSDriverProc(kDriverCollectFonts, port_, &context_);
  // Beginning the document returns 0 where the other messages here return 1, so a 0 from this
  // message is no failure.
  EXPECT_EQ(EPSDriverProc(kDriverBeginDocument, port_, &context_), 0);
  EXPECT_EQ(gPSOperatorProc, &EPSOperatorProc);
  EXPECT_EQ(context_.toBuffer, 1);
  EXPECT_EQ(context_.message, 59);
  EXPECT_EQ(int32_t(context_.pageLRect.bottom), 8000000);
  EXPECT_EQ(EPSDriverProc(kDriverDrawPage, port_, &context_), 1);
  EXPECT_EQ(EPSDriverProc(kDriverFinish, port_, &context_), 1);
  const std::string out = Out();
  // Each mark is searched for from the end of the one before, so the order is checked while other
  // text may lie between. Resource text ends its lines in CR LF and emitted lines in CR alone. The
  // trailer closes both dictionaries that the setup opened.
  const char* marks[] = {"%!PS-Adobe-3.0 EPSF-3.0\r",
                         "%%EndComments\r%%BeginProlog\r\n%%BeginResource: procset sep_ops 1.03 0\r\n",
                         "%%EndProlog\r\n%%BeginResource: procset pw_cmyk_reading 1.0 0\r",
                         "%%EndResource\r%%BeginProcSet: PlotwellPro 3.0 13\r\n",
                         "%%EndProcSet\r\n%%BeginSetup\rsep_ops begin\rPlotwellPro begin 2 setmiterlimit n\r"
                         "1 -1 scale 0.5 -792.000000 translate\r%%BeginResource: font ArialMT\r",
                         "%%EndResource\r/fnt__0 dup /ArialMT true buildfont\r%%EndSetup\r",
                         "m\r",
                         "%%Trailer\rend\rend % sep_ops dict\r%%EOF\r"};
  size_t at = 0;
  for (const char* mark : marks) {
    const size_t found = out.find(mark, at);
    ASSERT_NE(found, std::string::npos) << mark;
    at = found + std::strlen(mark);
  }
  EXPECT_EQ(at, out.size()) << "the trailer ends the document";
}

// ---- the file ----

class EPSFile : public EPSDocument {
 protected:
  void SetUp() override {
    EPSDocument::SetUp();
    // The serial number gives each test a folder of its own, and the next line clears what an
    // earlier run may have left there.
    folder_ = TempRoot() + "/eps-" + QString::number(++serial_);
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
    target_ = folder_ + "/page.eps";
    const QByteArray path = target_.toUtf8();
    std::memcpy(file_.nativePath, path.constData(), size_t(path.size()));
    // The name is a Pascal string: one length byte and then the path, which therefore must not be
    // longer than 255 bytes.
    file_.spec.name[0] = uint8_t(path.size());
    std::memcpy(file_.spec.name + 1, path.constData(), size_t(path.size()));
    std::memcpy(file_.name, file_.spec.name, sizeof file_.name);
    context_.fileControl = &file_;
    // The two lines are 24 and 6 bytes long, the 30 that the tests expect as size and position.
    PSEmit("%!PS-Adobe-3.0 EPSF-3.0\r% new\r");
    PSOutputProc(kDriverFinish, port_, &context_);
  }
  void TearDown() override {
    // The fault setting is global, so it is switched off for the tests that follow.
    SetFileCommandFault(0, 0);
    QDir(folder_).removeRecursively();
    EPSDocument::TearDown();
  }
  QByteArray Read() const {
    // A missing file gives a text of its own, so it cannot be taken for an empty one.
    QFile f(target_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  // Hidden files are included, so a temporary file whose name starts with a dot would be noticed.
  QStringList Entries() const { return QDir(folder_).entryList(QDir::Files | QDir::Hidden); }
  void Existing(const QByteArray& bytes) {
    // Opening for writing empties the file, so each case of a loop starts from the same content.
    QFile f(target_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  static inline int serial_ = 0;
  QString folder_, target_;
  FileControlRecord file_{};
};

TEST_F(EPSFile, TheTextReplacesAnOldFileWhole) {
  // Much longer than the new text, so anything left of the old file would show after the 30 new
  // bytes.
  Existing(QByteArray(5000, 'o'));
  // An error left from earlier work must not be taken for a failure of this write.
  LastFileError = -1;
  EXPECT_EQ(EPSDriverProc(kDriverWrite, port_, &context_), 1);
  EXPECT_EQ(context_.status, 0);
  EXPECT_EQ(Read(), QByteArray("%!PS-Adobe-3.0 EPSF-3.0\r% new\r"));
  EXPECT_EQ(file_.position, 30);
  EXPECT_EQ(Entries(), QStringList{"page.eps"}) << "no temporary file is left";
  QDir(folder_).remove("page.eps");
  EXPECT_EQ(EPSDriverProc(kDriverWrite, port_, &context_), 1) << "a new file";
  EXPECT_EQ(Read().size(), 30);
}

TEST_F(EPSFile, AFailedStepLeavesTheOldFileAndNoTemporaryOne) {
  struct Case {
    // One case for each step of the write. The error of the failing step has to arrive unchanged
    // in the context's status.
    int16_t command;
    OSErr error;
  } cases[] = {{kFileCreate, -34}, {kFileOpen, -36}, {kFileWrite, -34}, {kFileSetLength, -40}, {kFileClose, -36}};
  for (const Case& c : cases) {
    Existing("old text");
    SetFileCommandFault(c.command, c.error);
    EXPECT_EQ(EPSDriverProc(kDriverWrite, port_, &context_), 0) << c.command;
    EXPECT_EQ(context_.status, c.error) << c.command;
    EXPECT_EQ(Read(), QByteArray("old text")) << c.command;
    EXPECT_EQ(Entries(), QStringList{"page.eps"}) << c.command;
  }
  // Without a file record there is nowhere to write, which must end as a reported failure.
  context_.fileControl = nullptr;
  EXPECT_EQ(EPSDriverProc(kDriverWrite, port_, &context_), 0);
  EXPECT_NE(context_.status, 0);
  QDir(folder_).removeRecursively();
  context_.fileControl = &file_;
  EXPECT_EQ(EPSDriverProc(kDriverWrite, port_, &context_), 0) << "the folder is gone";
  EXPECT_NE(context_.status, 0);
}

// A job of about 600 KiB: past the buffer's bound its text goes to the new file as it comes, so
// the buffer never holds much more than the bound, and the file is the job's text byte for byte.
class EPSWrittenThrough : public EPSFile {
 protected:
  // The job from its beginning, the lines emitted, to its end; the buffer's largest content.
  // Held whole in the buffer unless through.
  int32_t Job(bool through, int lines, std::string* held = nullptr) {
    PSOutputProc(kDriverOpen, port_, &context_);
    context_.fileControl = &file_;
    EPSDriverProc(kDriverBeginDocument, port_, &context_);
    // Has to come after the document has begun. Without a writer the whole text stays in the
    // buffer and can serve as the reference.
    if (!through) context_.writeThrough = nullptr;
    int32_t most = 0;
    for (int i = 0; i < lines; ++i) {
      // The changing tail gives lines of many lengths, so the points where the buffer is written
      // out fall at different places within them. The longest line has 4 + 21 + 96 + 1 = 122
      // bytes.
      const std::string line = std::to_string(i) + " 100 200 m 300 400 l " + std::string(size_t(i % 97), 'x') + "\r";
      PSEmit(line.c_str());
      // Measured after each line, since the final size alone would not show how far the buffer had
      // grown in between.
      most = std::max(most, FillHandleBytes(&context_.outputBuffer));
    }
    EPSDriverProc(kDriverFinish, port_, &context_);
    if (held) *held = Out();
    return most;
  }
};

TEST_F(EPSWrittenThrough, ALongJobGoesToTheFileAsItComesAndTheFileIsItsTextWhole) {
  std::string whole;
  // This first run is held in memory as the reference. The second run can match it byte for byte
  // because the fixed clock gives both headers the same date.
  Job(false, 8000, &whole);
  // Makes sure that the text is long enough to pass the bound more than once; a shorter job would
  // prove little.
  ASSERT_GT(whole.size(), size_t(2 * kOutputWriteThroughBound));
  PSOutputProc(kDriverClose, port_, &context_);
  Existing("old text");
  const int32_t most = Job(true, 8000);
  // The buffer may pass the bound by the line just added, which is at most 122 bytes, so 200
  // leaves enough room.
  EXPECT_LT(most, kOutputWriteThroughBound + 200) << "the buffer is written through at its bound";
  EXPECT_EQ(Read(), QByteArray("old text")) << "the target stays until the job is written";
  EXPECT_EQ(Entries().size(), 2) << "the new file beside it";
  // The write message completes the new file and puts it in the place of the old one, which was
  // unchanged until now.
  EXPECT_EQ(EPSDriverProc(kDriverWrite, port_, &context_), 1);
  EXPECT_EQ(context_.status, 0);
  EXPECT_EQ(EPSDriverProc(kDriverClose, port_, &context_), 1);
  const QByteArray written = Read();
  EXPECT_EQ(written.size(), qsizetype(whole.size()));
  EXPECT_TRUE(written == QByteArray(whole.data(), qsizetype(whole.size()))) << "the same bytes";
  EXPECT_EQ(file_.position, int32_t(whole.size()));
  EXPECT_EQ(Entries(), QStringList{"page.eps"}) << "no temporary file is left";
}

TEST_F(EPSWrittenThrough, AJobThatFailsOrIsNotWrittenLeavesTheOldFileAndNoNewOne) {
  struct Case {
    const char* what;
    int16_t command;
    OSErr error;
    bool write;
  } cases[] = {
      {"a write through fails", kFileWrite, -34, false},
      {"the new file cannot be made", kFileCreate, -34, false},
      {"the job ends before its write", 0, 0, false},
      {"the last step fails", kFileSetLength, -40, true},
  };
  for (const Case& c : cases) {
    Existing("old text");
    // The other faults are set before the job because they must strike while text is being written
    // through. The third case sets none, as its command and error are 0.
    if (c.command != kFileSetLength) SetFileCommandFault(c.command, c.error);
    Job(true, 8000);
    // A failure during the job is already in the status here, before any write message has been
    // sent.
    EXPECT_EQ(context_.status, c.command == kFileSetLength ? 0 : c.error) << c.what;
    if (c.write) {
      // Set only now, so that the job itself runs without failing and the fault meets the final
      // write.
      SetFileCommandFault(c.command, c.error);
      EXPECT_EQ(EPSDriverProc(kDriverWrite, port_, &context_), 0) << c.what;
      EXPECT_EQ(context_.status, c.error) << c.what;
    }
    // Closing the driver is what has to remove an unfinished new file, including one whose job was
    // never written.
    EPSDriverProc(kDriverClose, port_, &context_);
    SetFileCommandFault(0, 0);
    EXPECT_EQ(Read(), QByteArray("old text")) << c.what;
    EXPECT_EQ(Entries(), QStringList{"page.eps"}) << c.what;
  }
}

}  // namespace
}  // namespace pwtest

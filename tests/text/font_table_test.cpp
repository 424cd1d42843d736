/*
 * Checks the font table's path from a document to its remapped text: fonts are collected from the
 * objects, matched to installed ones, and the resulting numbers written back into text styles. The
 * fixture makes a one-page current document around the test port; tests add objects to its list,
 * run a table function, then copy the entries out of the handle to compare them. Tables are
 * handles that the test disposes, except those given to ApplyDocumentFontTable, which consumes
 * them. Later tests cover the used-font list, which must be begun before fonts are noted and ended
 * to obtain it, PostScript names read from a hand-built family resource, and the style table
 * lookup.
 */
#include "text/fonts/font_table.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_order_switch.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "model/doc_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "tests/text/font_fixture.h"

namespace {

using fonttest::FontTest;
using fonttest::NumberOf;
using pwbytes::PutSlot;

// The name must fit e.name, since nothing here checks its length. It is stored by length without a
// terminator, and the zeroed struct leaves currentNumber at 0, meaning not yet matched to an
// installed font.
FontTableEntry Entry(const char* name, int16_t stored, uint16_t word = 0) {
  FontTableEntry e{};
  e.nameLength = uint8_t(std::strlen(name));
  std::memcpy(e.name, name, e.nameLength);
  e.word = word;
  e.storedNumber = stored;
  return e;
}

// An empty vector gives a handle of size 0, and the copy is skipped because data() may then be
// null. The caller owns the handle.
Handle TableOf(const std::vector<FontTableEntry>& entries) {
  Handle h = pwml_NewHandle(Size(entries.size() * sizeof(FontTableEntry)));
  if (!entries.empty()) std::memcpy(*h, entries.data(), entries.size() * sizeof(FontTableEntry));
  return h;
}

// Copies the entries out, so the result stays usable after the table is disposed. The count
// divides by kFontTableEntrySize while the copy uses sizeof, so the two sizes must stay equal.
std::vector<FontTableEntry> EntriesOf(Handle table) {
  std::vector<FontTableEntry> out(size_t(pwml_GetHandleSize(table) / kFontTableEntrySize));
  if (!out.empty()) std::memcpy(out.data(), *table, out.size() * sizeof(FontTableEntry));
  return out;
}

std::string NameOf(const FontTableEntry& e) {
  return std::string(reinterpret_cast<const char*>(e.name), e.nameLength);
}

// Objects answering the font-remap message note which table they were shown.
std::vector<int16_t> gRemapped;
// Stands in for a text object's procedure: it reads the table from GetTableBeingApplied, so it
// works only while one is being applied. Messages other than the remap go on to BaseObjectProc.
int16_t RemapNoter(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgRemapFonts) return BaseObjectProc(message, port, data);
  auto* e = static_cast<ElementData*>(data);
  auto* style = reinterpret_cast<TextStyle*>(e->record->attributes);
  // RemapFontNumber can change the word as well as return a number, so both are written back. The
  // local copy is needed because styleKey is signed and the call takes an unsigned word.
  uint16_t word = uint16_t(style->styleKey);
  style->font = RemapFontNumber(style->font, GetTableBeingApplied(), &word);
  style->styleKey = int16_t(word);
  gRemapped.push_back(style->font);
  return 1;
}

// A current document with one canvas: the fixture's port and its object list.
class FontTableTest : public FontTest {
 protected:
  // The window record must be attached before its objectList is written. The same list goes into
  // both the window record and the page entry, so objects added through the port are the ones a
  // walk over the document's pages finds.
  void SetUp() override {
    FontTest::SetUp();
    gRemapped.clear();
    savedDefault_ = gDefaultFontNum;
    AttachWindowRecord(port_);
    ASSERT_EQ(NewObjectList(&list_), 1);
    PutSlot(&WindowRecordOf(GetPortWindowRecord(port_))->objectList, list_);
    doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
    pages_ = pwml_NewHandleClear(kPageEntrySize);
    auto* page = reinterpret_cast<PageEntry*>(*pages_);
    PutSlot(&page->port, port_);
    PutSlot(&page->objectList, list_);
    PutSlot(&DocRecordOf(doc_)->pageList, pages_);
    DocRecordOf(doc_)->pageCount = 1;
    SetCurrentDocRecord(doc_);
  }
  // The current document and the window's list slot are cleared before the handles behind them are
  // disposed, so no global or record is left pointing at freed memory. Procedures, default font
  // and byte order are global too, and are put back here even when a failed ASSERT ends a test
  // early.
  void TearDown() override {
    SetCurrentDocRecord(nullptr);
    WindowRecordOf(GetPortWindowRecord(port_))->objectList = 0;
    DisposeObjectList(list_, nullptr);
    pwml_DisposeHandle(pages_);
    pwml_DisposeHandle(doc_);
    ResetObjectKindProcs();
    gDefaultFontNum = savedDefault_;
    SetByteOrderConversionActive(false);
    FontTest::TearDown();
  }
  // The flags replace whatever the new object had, so passing 0 makes an object without text. The
  // returned style lies inside the list's own record; use it before the list changes again.
  TextStyle* AddText(Handle list, int16_t font, uint16_t word, ObjectProc proc = TextElementProc,
                     uint32_t flags = kObjHasText) {
    const int16_t i = SetObjectKindAndProc(port_, list, kKindText, ObjectProcId(proc));
    ObjectRecordAt(list, i)->flags = flags;
    auto* style = reinterpret_cast<TextStyle*>(ObjectRecordAt(list, i)->attributes);
    style->font = font;
    style->size = 12;
    style->styleKey = int16_t(word);
    return style;
  }

  Handle list_ = nullptr, doc_ = nullptr, pages_ = nullptr;
  int16_t savedDefault_ = 1;
};

// Three objects give two entries, because the stored number alone is the key here: the second
// object with font 5 adds nothing, though its word 0x3100 differs from 0x2280.
TEST_F(FontTableTest, OneEntryPerStoredNumber) {
  AddText(list_, 5, 0x2280);
  AddText(list_, 5, 0x3100);
  AddText(list_, kArialFontNumber, 0x2200);
  Handle table = CollectUsedFonts();
  ASSERT_NE(table, nullptr);
  const std::vector<FontTableEntry> entries = EntriesOf(table);
  pwml_DisposeHandle(table);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].storedNumber, 5);
  EXPECT_EQ(entries[0].word, 0x2280);  // the first word wins
  // Collecting only records what the document uses; the current number stays 0 until
  // RemapFontTable fills it in.
  EXPECT_EQ(entries[0].currentNumber, 0);
  char16_t face[kFontNameChars] = {};
  ASSERT_TRUE(GetFontNameForNumber(5, face));
  EXPECT_EQ(NameOf(entries[0]), QString::fromUtf16(face).toStdString());
  EXPECT_EQ(NameOf(entries[1]), "Arial");
  // A canvas marked as skipped gives nothing; no document gives no table.
  reinterpret_cast<PageEntry*>(*pages_)->pageFlags = 0x20;
  table = CollectUsedFonts();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(table), 0);
  // A document without usable text still yields a handle, of size 0, which has to be disposed like
  // a filled one.
  pwml_DisposeHandle(table);
  SetCurrentDocRecord(nullptr);
  EXPECT_EQ(CollectUsedFonts(), nullptr);
}

TEST_F(FontTableTest, LongNamesAreCutAtACharacterBoundary) {
  BuildFontMapSilently();
  auto holder = std::make_unique<CPWFontHolder>();
  holder->name = QString(21, QChar(0x3042));  // 63 bytes in UTF-8
  holder->fontNumber = 400;
  ProcessFontMap()[400] = std::move(holder);
  AddText(list_, 400, 0);
  Handle table = CollectUsedFonts();
  ASSERT_NE(table, nullptr);
  const FontTableEntry e = EntriesOf(table)[0];
  pwml_DisposeHandle(table);
  // The cut falls inside the 21st character, so that character is dropped whole: 20 characters of
  // 3 bytes make 60. The zero at byte 60 shows that no part of it was left behind.
  EXPECT_EQ(e.nameLength, 60);
  EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(e.name), e.nameLength), QString(20, QChar(0x3042)));
  EXPECT_EQ(e.name[60], 0);
}

// Covers three outcomes: an exact name, an unknown name that falls back to gDefaultFontNum, and a
// name that differs from the installed one only in case.
TEST_F(FontTableTest, RemappingToInstalledFonts) {
  BuildFontMapSilently();
  const int16_t serif = NumberOf(QStringLiteral("DejaVu Serif"));
  ASSERT_NE(serif, 0);
  gDefaultFontNum = serif;
  Handle table = TableOf({Entry("Arial", 7, 0x1234), Entry("No Such Font", 9, 0x0080),
                          Entry("courier new", 3)});
  ASSERT_TRUE(RemapFontTable(table));
  // The table is rewritten in place and also stays registered as the one being applied, which is
  // how object procedures reach it.
  EXPECT_EQ(GetTableBeingApplied(), table);
  const std::vector<FontTableEntry> e = EntriesOf(table);
  TextStyle arial{}, fallback{};
  arial.font = kArialFontNumber;
  fallback.font = serif;
  EXPECT_EQ(e[0].currentNumber, kArialFontNumber);
  EXPECT_EQ(NameOf(e[0]), "Arial");
  // The stored word 0x1234 gives way to the word of the font that was found, so that number and
  // word describe the same font.
  EXPECT_EQ(e[0].word, GetFontCharsetAndPitchOf(&arial));
  EXPECT_EQ(e[1].currentNumber, serif);
  EXPECT_EQ(NameOf(e[1]), "DejaVu Serif");
  EXPECT_EQ(e[1].word, GetFontCharsetAndPitchOf(&fallback));
  // Even for a replaced font the stored number is kept, because it is the key by which text styles
  // find their entry.
  EXPECT_EQ(e[1].storedNumber, 9);
  EXPECT_EQ(e[2].currentNumber, NumberOf(QStringLiteral("Courier New")));
  EXPECT_FALSE(RemapFontTable(nullptr));
  pwml_DisposeHandle(table);
}

TEST_F(FontTableTest, FindingEntries) {
  Handle table = TableOf({Entry("A", 5, 0x0080), Entry("B", 5, 0x2200), Entry("C", 0x0105, 0)});
  reinterpret_cast<FontTableEntry*>(*table)[0].currentNumber = 11;
  reinterpret_cast<FontTableEntry*>(*table)[1].currentNumber = 12;
  reinterpret_cast<FontTableEntry*>(*table)[2].currentNumber = 13;
  // Word 0 matches whatever word an entry has, so {5, 0} stops at index 0; a nonzero word must be
  // equal, so 0x2200 gives 1 and 0x3300 gives -1. With its bytes swapped 0x0501 is 0x0105, the
  // number of entry 2, and it is found only while conversion is active.
  const struct {
    int16_t number;
    uint16_t word;
    bool converting;
    int32_t index;
  } cases[] = {
      {5, 0, false, 0},      {5, 0x2200, false, 1}, {5, 0x3300, false, -1},
      {0x0501, 0, false, -1}, {0x0501, 0, true, 2},  {6, 0, true, -1},
  };
  for (const auto& c : cases) {
    SetByteOrderConversionActive(c.converting);
    EXPECT_EQ(FindFontEntry(c.number, c.word, table), c.index) << c.number << " " << c.word;
  }
  SetByteOrderConversionActive(false);
  // The word is both input and output. With 0x2200 it picks the second entry, 12, and stays; with
  // 0 it picks the first, 11, and comes back as that entry's 0x0080.
  uint16_t word = 0x2200;
  EXPECT_EQ(RemapFontNumber(5, table, &word), 12);
  EXPECT_EQ(word, 0x2200);
  word = 0;
  EXPECT_EQ(RemapFontNumber(5, table, &word), 11);
  EXPECT_EQ(word, 0x0080);
  // A number without an entry comes back unchanged, and the word pointer may be null.
  EXPECT_EQ(RemapFontNumber(77, table, nullptr), 77);
  EXPECT_EQ(FindFontEntry(5, 0, nullptr), -1);
  pwml_DisposeHandle(table);
}

TEST_F(FontTableTest, ApplyingATableRemapsEveryTextObject) {
  BuildFontMapSilently();
  AddText(list_, 7, 0, RemapNoter);
  AddText(list_, 30, 0, RemapNoter, 0);  // bears no text: not asked
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  AddText(members, 7, 0, RemapNoter);
  const int16_t group = SetObjectKindAndProc(port_, list_, kKindGroup, ObjectProcId(RemapNoter));
  // The group also carries the text flag, yet only three remaps are expected: the walk goes into
  // the members and does not ask the group itself. Members hang from the data slot, an attached
  // list from the link slot.
  ObjectRecordAt(list_, group)->flags = kObjHasSubList | kObjHasText;
  PutSlot(&ObjectRecordAt(list_, group)->data, members);
  Handle attached = nullptr;
  ASSERT_EQ(NewObjectList(&attached), 1);
  AddText(attached, 9, 0, RemapNoter);
  const int16_t host = SetObjectKindAndProc(port_, list_, kKindRect, ObjectProcId(RemapNoter));
  ObjectRecordAt(list_, host)->flags = kObjAttachedList;
  PutSlot(&ObjectRecordAt(list_, host)->link, attached);

  Handle table = TableOf({Entry("Arial", 7), Entry("Courier New", 9)});
  // Counted after the table is made, so the drop of one is the table itself and shows that nothing
  // else was leaked or freed.
  const int32_t handles = pwml_AllocatedHandleCount();
  ApplyDocumentFontTable(doc_, table);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles - 1);  // the table is disposed
  EXPECT_EQ(GetTableBeingApplied(), nullptr);
  const int16_t courier = NumberOf(QStringLiteral("Courier New"));
  // Sorting keeps the check independent of the order of the walk. An object asked by mistake would
  // still show as an extra number.
  std::vector<int16_t> sorted = gRemapped;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int16_t> expected{kArialFontNumber, kArialFontNumber, courier};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected);
}

// A bullet text keeps its style in its stored text, without the text flag: its procedure, which
// hands the text's messages on, makes it a text of the walk.
TEST_F(FontTableTest, ABulletTextIsRemappedByItsProcedure) {
  BuildFontMapSilently();
  ASSERT_TRUE(RegisterObjectKindProc(int16_t(kKindBulletText), RemapNoter));
  const int16_t bullets = SetObjectKindAndProc(port_, list_, kKindBulletText, ObjectProcId(RemapNoter));
  // With no flags set, only the kind's registered procedure can bring this object into the walk.
  ObjectRecordAt(list_, bullets)->flags = 0;
  auto* style = reinterpret_cast<TextStyle*>(ObjectRecordAt(list_, bullets)->attributes);
  style->font = 9;
  style->size = 12;
  ApplyDocumentFontTable(doc_, TableOf({Entry("Courier New", 9)}));
  EXPECT_EQ(gRemapped, std::vector<int16_t>{NumberOf(QStringLiteral("Courier New"))});
}

// Font, face and word together form the key and only the size is merged: sizes 10, 14 and 12 leave
// one record of 14. Five notes thus give three records, in the order their keys first appeared.
TEST_F(FontTableTest, UsedFontsKeepTheLargestSize) {
  const struct {
    int16_t font, face, size;
    uint16_t word;
  } notes[] = {
      {5, 0, 10, 0x22}, {5, 0, 14, 0x22}, {5, 0, 12, 0x22},  // one record of 14
      {5, 1, 9, 0x22},                                       // another face
      {5, 0, 8, 0x80},                                       // another word
  };
  BeginUsedFontList();
  for (const auto& n : notes) NoteFontUsed(n.font, n.face, n.size, n.word);
  Handle list = EndUsedFontList();
  ASSERT_NE(list, nullptr);
  std::vector<UsedFontRecord> records(size_t(pwml_GetHandleSize(list)) / sizeof(UsedFontRecord));
  std::memcpy(records.data(), *list, records.size() * sizeof(UsedFontRecord));
  pwml_DisposeHandle(list);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].size, 14);
  EXPECT_EQ(records[1].face, 1);
  EXPECT_EQ(records[2].word, 0x80);
  EXPECT_EQ(EndUsedFontList(), nullptr);  // nothing begun
}

TEST_F(FontTableTest, LogFontNotedWithItsFace) {
  BuildFontMapSilently();
  LOGFONTW lf{};
  // A negative lfHeight is a character height, so the recorded size is its absolute value, 16.
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfCharSet = 0x80;
  lf.lfPitchAndFamily = 0x22;
  pwfonts::SetFaceName(lf, QStringLiteral("Arial"));
  BeginUsedFontList();
  NoteLogFontUsed(&lf);
  Handle list = EndUsedFontList();
  ASSERT_EQ(pwml_GetHandleSize(list), 8);
  const UsedFontRecord r = *reinterpret_cast<UsedFontRecord*>(*list);
  pwml_DisposeHandle(list);
  EXPECT_EQ(r.font, kArialFontNumber);
  EXPECT_EQ(r.face, 1 | 2);
  EXPECT_EQ(r.size, 16);
  // Pitch and family go into the high byte and the character set into the low one: 0x22 and 0x80
  // make 0x2280.
  EXPECT_EQ(r.word, 0x2280);
  int16_t number = -1;
  // A Pascal string, length first. The lower-case name still finds Arial, so this lookup ignores
  // case.
  const uint8_t name[] = {5, 'a', 'r', 'i', 'a', 'l'};
  GetFontNumberFromPString(name, &number);
  EXPECT_EQ(number, kArialFontNumber);
}

TEST_F(FontTableTest, PostScriptNamesWithoutFamilyResources) {
  BuildFontMapSilently();
  uint8_t out[256] = {};
  const int16_t mono = NumberOf(QStringLiteral("DejaVu Sans Mono"));
  ASSERT_NE(mono, 0);
  // Without a family resource the result is 0 and the name is only the family's, with spaces
  // turned into hyphens; the bold face passed here adds no suffix.
  EXPECT_EQ(GetPostScriptFontName(mono, 1, out), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "DejaVu-Sans-Mono");
  const uint8_t narrow[] = "\x16Liberation Sans Narrow";
  HyphenatedPostScriptName(narrow, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "Liberation-Sans-Narrow");
}

// A family resource: base "Helvetica"; bold is string 2 (suffix list [3]), italic string 4 ([5]),
// bold italic string 6 ([3, 5]).
std::vector<uint8_t> CraftedFond() {
  // Layout, big-endian: 52 header bytes with the style table's offset at byte 24, then 58 bytes
  // holding the class at 0 and one string index for each style from 10, then a 16-bit string count
  // and length-prefixed strings numbered from 1. An index left at 0 gives the base name alone.
  // Bold italic picks string 6, whose bytes 3 and 5 name "-Bold" and "-Oblique", to be appended in
  // that order.
  std::vector<uint8_t> f(52, 0);
  pwbytes::PutU32BE(f.data() + 24, 52);
  std::vector<uint8_t> style(58, 0);
  pwbytes::PutU16BE(style.data(), 0x1234);
  style[10 + FondStyleIndex(1)] = 2;
  style[10 + FondStyleIndex(2)] = 4;
  style[10 + FondStyleIndex(3)] = 6;
  f.insert(f.end(), style.begin(), style.end());
  const std::vector<std::string> strings = {"Helvetica", "\x03", "-Bold", "\x05", "-Oblique",
                                            std::string("\x03\x05")};
  f.push_back(0);
  f.push_back(uint8_t(strings.size()));
  for (const std::string& s : strings) {
    f.push_back(uint8_t(s.size()));
    f.insert(f.end(), s.begin(), s.end());
  }
  return f;
}

TEST_F(FontTableTest, PostScriptNamesFromAFamilyResource) {
  const std::vector<uint8_t> fond = CraftedFond();
  // Face bit 4 has no effect on the name: 4 gives the base name, and 1 | 4 the same as 1.
  const struct {
    uint8_t face;
    const char* name;
  } cases[] = {
      {0, "Helvetica"},           {1, "Helvetica-Bold"},     {2, "Helvetica-Oblique"},
      {3, "Helvetica-Bold-Oblique"}, {4, "Helvetica"},       {1 | 4, "Helvetica-Bold"},
  };
  for (const auto& c : cases) {
    uint8_t out[256] = {};
    int16_t fontClass = 0;
    ASSERT_TRUE(FondPostScriptName(fond.data(), fond.size(), c.face, out, &fontClass));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.name) << int(c.face);
    EXPECT_EQ(fontClass, 0x1234);
  }
  // A resource cut short reads nothing, whatever it claims.
  for (size_t size : {size_t(20), size_t(60), fond.size() - 3}) {
    // The 144-byte resource is cut before the offset at byte 24, inside the style table (bytes 52
    // to 109), and just before the last string. Face 3 is asked for because it needs exactly that
    // last string.
    uint8_t out[256] = {};
    EXPECT_FALSE(FondPostScriptName(fond.data(), size, 3, out, nullptr)) << size;
  }
}

TEST_F(FontTableTest, StyleTableLookup) {
  // Without family resources the table is empty.
  Handle built = BuildFondStyleTable();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(pwbytes::GetI16LE(*built), 0);
  pwml_DisposeHandle(built);
  EXPECT_EQ(FondStyleFace(FondStyleIndex(1 | 2 | 8 | 32)), 1 | 2 | 8 | 32);

  // The table is a 16-bit little-endian count followed by 64-byte records: number at 0, face at 2,
  // name length at 3 and the name from 4, which leaves 60 bytes for it.
  Handle table = pwml_NewHandleClear(2 + 2 * 64);
  pwbytes::PutU16LE(*table, 2);
  auto put = [&](int i, int16_t number, uint8_t face, const char* name) {
    uint8_t* r = reinterpret_cast<uint8_t*>(*table) + 2 + 64 * i;
    pwbytes::PutU16LE(r, uint16_t(number));
    r[2] = face;
    r[3] = uint8_t(std::strlen(name));
    std::memcpy(r + 4, name, r[3]);
  };
  put(0, 20, 1, "Helvetica-Bold");
  put(1, 21, 2, "Helvetica-Oblique");
  int16_t number = 0;
  uint8_t face = 0;
  const uint8_t oblique[] = "\x11Helvetica-Oblique";
  ASSERT_TRUE(FindFondStyleEntry(oblique, table, &number, &face));
  EXPECT_EQ(number, 21);
  EXPECT_EQ(face, 2);
  // Unlike the lookup of installed fonts by name, this one is case-sensitive.
  const uint8_t lower[] = "\x0Ehelvetica-bold";
  EXPECT_FALSE(FindFondStyleEntry(lower, table, &number, &face));
  pwml_DisposeHandle(table);
}

TEST(FontUtilities, DoubleByteCharacterSets) {
  // The double-byte sets do not form one range: 131 and 135 lie between them and must be refused.
  for (int32_t charset : {128, 129, 130, 134, 136}) EXPECT_TRUE(IsDBCSCharset(charset)) << charset;
  for (int32_t charset : {0, 1, 2, 77, 131, 135, 161, 255}) EXPECT_FALSE(IsDBCSCharset(charset)) << charset;
  EXPECT_EQ(GetSecondFontNumber(), 0);
  EXPECT_EQ(TextPlacementHook(u"ab", 2, nullptr, 0, nullptr, 0, 128), 1);
}

}  // namespace

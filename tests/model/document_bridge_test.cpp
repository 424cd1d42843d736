/*
 * Checks the document bridge, which makes a document record, builds its colour and palette tables
 * and sets its page and header sizes, along with palette files and the global preferences. Colours
 * go from a table resource into the record's colour table, and from there, scaled and extended,
 * into its palette. The fixture feeds that resource from memory and collects error messages in a
 * list, while the file tests add tables whose values tell where they came from. Hooks, services,
 * preferences and the current record are shared state, so tests set them up first and put them
 * back at the end. Some tests make blocks move at disposals to expose addresses that were kept too
 * long.
 */
#include "core/document_bridge.h"

#include <cstring>
#include <string_view>

#include <gtest/gtest.h>

#include <QFile>

#include "core/alerts.h"
#include "core/bridges.h"
#include "core/current_records.h"
#include "model/doc_record.h"
#include "model/document_services.h"
#include "model/front_sheet.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "toolbox/fonts.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/support/heap_scramble.h"
#include "tests/support/test_support.h"

namespace {

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Message numbers in the order they were reported. The list is at file level so that the sink, a
// lambda without captures, can reach it.
std::vector<int16_t> gAlerts;

// A document colour table resource: entry i has red i, green 2i, blue 10000 - i, flag 0.
QByteArray ColorTableResource() {
  // The resource has no count in front, unlike a table in memory. Since red equals the index, the
  // red of a copied entry tells which entry it was taken from.
  QByteArray bytes(kMinColorCount * kDocColorEntrySize, '\0');
  for (int i = 0; i < kMinColorCount; ++i) {
    char* e = bytes.data() + i * kDocColorEntrySize;
    pwbytes::PutU16LE(e, uint16_t(i));
    pwbytes::PutU16LE(e + 2, uint16_t(2 * i));
    pwbytes::PutU16LE(e + 4, uint16_t(10000 - i));
  }
  return bytes;
}

// A table in memory starts with a 16-bit count, hence the 2 extra bytes here and the 2 skipped in
// Entry.
Handle NewColorTable(int16_t count) {
  Handle t = pwml_NewHandleClear(2 + Size(count) * kDocColorEntrySize);
  pwbytes::PutU16LE(*t, uint16_t(count));
  return t;
}
// The result points into the block, so it holds only until the block is moved, resized or disposed
// of.
char* Entry(Handle t, int i) { return *t + 2 + i * kDocColorEntrySize; }

// Supplies the colour resource and catches error messages, and removes both hooks and restores the
// current record after the test.
class DocumentBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only table 291 is replaced. Answering nullopt leaves other requests to the normal lookup,
    // which the standard colours of the palette depend on.
    pwresources::SetResourceHook([](const QString& type, int32_t n) -> std::optional<QByteArray> {
      if (type == "ACOLORTABLE" && n == 291) return ColorTableResource();
      return std::nullopt;
    });
    gAlerts.clear();
    SetErrorMessageSink([](int16_t, int32_t message) { gAlerts.push_back(int16_t(message)); });
    saved_ = GetCurrentDocRecord();
  }
  void TearDown() override {
    SetErrorMessageSink(nullptr);
    pwresources::SetResourceHook(nullptr);
    SetCurrentDocRecord(saved_);
  }
  Handle saved_ = nullptr;
};

TEST_F(DocumentBridgeTest, InitMakesTheRecordAndItsColours) {
  pwfake::RecordingDocBridge bridge;
  ASSERT_EQ(bridge.Init(nullptr), 1);
  Handle doc = bridge.GetDocRecord();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetCurrentDocRecord(), doc);
  EXPECT_EQ(GetDocRecordBridge(doc), &bridge);
  const DocRecord* d = DocRecordOf(doc);
  EXPECT_TRUE(d->docFlags & int32_t(kDocBridgeTookRecord));

  Handle table = H(d->colorTable);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(pwbytes::GetI16LE(*table), kMinColorCount);
  // Entries replaced from others of the resource.
  const struct {
    int to, from;
  } replaced[] = {{111, 4}, {113, 4}, {107, 114}, {109, 114}, {120, 116}};
  // An entry's red is its index in the resource, so a red of 4 in entry 111 shows that it was
  // copied from entry 4. Entry 110 below is not replaced and keeps its own.
  for (const auto& r : replaced) EXPECT_EQ(pwbytes::GetU16LE(Entry(table, r.to)), r.from) << r.to;
  EXPECT_EQ(pwbytes::GetU16LE(Entry(table, 110)), 110);

  EXPECT_EQ(pwml_GetHandleSize(H(d->customColors)), kCustomRGBListSize);
  EXPECT_EQ(pwml_GetHandleSize(H(d->customNames)), kCustomNamesSize);
  Handle palette = H(d->paletteTable);
  ASSERT_NE(palette, nullptr);
  // The header holds the index of the last entry, not the count: 122 colours and 36 more make 158
  // entries, so the last is 157 = 122 + 35.
  EXPECT_EQ(pwbytes::GetI16LE(*palette + 6), kMinColorCount + 35);

  // The bridge's record is disposed with the bridge; ownership can be given up first.
  bridge.SetDirtyFromDocument(1);
  EXPECT_TRUE(GetDocFlags(doc) & kDocDirtyFlag);
  bridge.SetDirtyFromDocument(0);
  EXPECT_FALSE(GetDocFlags(doc) & kDocDirtyFlag);
  // The bridge gives up the record with the first disposal, so a second call finds nothing to
  // dispose of and answers 0.
  EXPECT_EQ(bridge.DisposeDocRecord(), 1);
  EXPECT_EQ(bridge.DisposeDocRecord(), 0);
  EXPECT_EQ(GetCurrentDocRecord(), nullptr);
}

TEST_F(DocumentBridgeTest, ShortColourTableIsCompletedFromTheResource) {
  pwfake::RecordingDocBridge bridge;
  ASSERT_EQ(bridge.Init(nullptr), 1);
  DocRecord* d = DocRecordOf(bridge.GetDocRecord());
  Handle table = H(d->colorTable);
  // Cuts the table to entries 0 to 105. The size and the count word are separate, so both have to
  // be changed.
  pwml_SetHandleSize(table, 2 + 106 * kDocColorEntrySize);
  pwbytes::PutU16LE(*table, 106);
  pwbytes::PutU16LE(Entry(table, 85), 4444);  // 82..89 are taken from the resource again
  pwbytes::PutU16LE(Entry(table, 50), 5555);  // others stay
  bridge.BuildDocumentColors();
  // The table is fetched through the record again, as the rebuild resizes it and may put another
  // handle in its place.
  table = H(DocRecordOf(bridge.GetDocRecord())->colorTable);
  EXPECT_EQ(pwbytes::GetI16LE(*table), 122);
  EXPECT_EQ(pwml_GetHandleSize(table), 2 + 122 * kDocColorEntrySize);
  EXPECT_EQ(pwbytes::GetU16LE(Entry(table, 85)), 85);
  EXPECT_EQ(pwbytes::GetU16LE(Entry(table, 50)), 5555);
  // Entry 121 was cut off above, so its value has to come from the resource, where red equals the
  // index.
  EXPECT_EQ(pwbytes::GetU16LE(Entry(table, 121)), 121);
  // The replacements known from Init apply to a completed table as well: entry 111 again holds
  // resource entry 4.
  EXPECT_EQ(pwbytes::GetU16LE(Entry(table, 111)), 4);
}

TEST_F(DocumentBridgeTest, PaletteTableScalesOrTakesCustomColours) {
  pwfake::RecordingDocBridge bridge;
  ASSERT_EQ(bridge.Init(nullptr), 1);
  Handle table = NewColorTable(122);
  pwbytes::PutU16LE(Entry(table, 0), 10000);
  pwbytes::PutU16LE(Entry(table, 0) + 2, 5000);
  for (int i : {80, 90, 95}) {
    pwbytes::PutU16LE(Entry(table, i), 10000);
    pwbytes::PutU16LE(Entry(table, i) + 14, kCustomRGBColorFlag);
  }
  // The custom list has 8 bytes per colour and starts at colour 90, so colour 95 is its entry 5,
  // at byte 40.
  Handle custom = pwml_NewHandleClear(kCustomRGBListSize);
  pwbytes::PutU16LE(*custom + 0 * 8, 0x1111);  // colour 90
  pwbytes::PutU16LE(*custom + 5 * 8, 0x5555);  // colour 95
  pwbytes::PutU16LE(*custom + 5 * 8 + 4, 0x5656);

  Handle palette = bridge.BuildPaletteColorTable(table, custom);
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(palette), 8 + (122 + 36) * 8);
  // Reads component c, in the order red, green, blue, of palette entry i. An 8-byte header comes
  // first, and an entry begins with a 2-byte index before its three components.
  const auto spec = [&](int i, int c) { return pwbytes::GetU16LE(*palette + 8 + i * 8 + 2 + 2 * c); };
  EXPECT_EQ(spec(0, 0), 65535);
  // Document colours run to 10000 and palette colours to 65535. For 5000 that gives 5000 * 65535 /
  // 10000 = 32767.5, which is cut to 32767.
  EXPECT_EQ(spec(0, 1), 32767);
  EXPECT_EQ(spec(80, 0), 65535);  // the flag counts only from colour 90
  EXPECT_EQ(spec(90, 0), 0x1111);
  EXPECT_EQ(spec(95, 0), 0x5555);
  EXPECT_EQ(spec(95, 2), 0x5656);
  // Then the 32 standard colours as they are, three button colours and a mid grey.
  EXPECT_EQ(pwbytes::GetI16LE(*palette + 8 + 122 * 8), 8);
  EXPECT_EQ(spec(122, 0), 0xFFFF);
  EXPECT_EQ(spec(122, 1), 0xCCCC);
  EXPECT_EQ(spec(122 + 31, 2), 0x0000);
  EXPECT_EQ(spec(122 + 35, 0), 0x8080);
  pwml_DisposeHandle(palette);

  // An empty resource for the standard colours makes the whole build fail, so the caller gets null
  // and not a palette that ends early.
  pwresources::SetResourceHook([](const QString& type, int32_t n) -> std::optional<QByteArray> {
    if (type == "ACOLORTABLE" && n == 304) return QByteArray();
    return std::nullopt;
  });
  EXPECT_EQ(bridge.BuildPaletteColorTable(table, custom), nullptr);
  pwml_DisposeHandle(table);
  pwml_DisposeHandle(custom);
}

// The palette is written on while the standard colours' resource is disposed of; with every
// block moving at that disposal, the screen colours behind the table show a stale address.
TEST_F(DocumentBridgeTest, PaletteEndsWithTheScreenColoursWhileBlocksMove) {
  pwtest::ScopedHeapScramble scramble;
  pwfake::RecordingDocBridge bridge;
  ASSERT_EQ(bridge.Init(nullptr), 1);
  Handle doc = bridge.GetDocRecord();
  Handle built = bridge.BuildPaletteColorTable(H(DocRecordOf(doc)->colorTable), nullptr);
  // The last four entries follow the 122 document colours and 32 standard ones, so they start at
  // 154. They are greys, so one value serves for the three components.
  const struct {
    int index;
    uint16_t component;
  } rows[] = {{154, 0xF0F0}, {155, 0xA0A0}, {156, 0xFFFF}, {157, 0x8080}};
  // Covers both the palette that Init stored in the record and one built by a direct call.
  for (Handle palette : {H(DocRecordOf(doc)->paletteTable), built}) {
    ASSERT_TRUE(pwml_IsHandleValid(palette));
    ASSERT_EQ(pwml_GetHandleSize(palette), 8 + (122 + 36) * 8);
    for (const auto& r : rows) {
      const char* spec = *palette + 8 + r.index * 8;
      EXPECT_EQ(pwbytes::GetU16LE(spec), r.index);
      for (int c = 0; c < 3; ++c) EXPECT_EQ(pwbytes::GetU16LE(spec + 2 + 2 * c), r.component) << r.index;
    }
  }
  pwml_DisposeHandle(built);
}

// Rebuilding the colours of an unlocked record (as after a colour change) disposes of the old
// palette, which may move the record: the new palette must land in the record, not beside it.
TEST_F(DocumentBridgeTest, RebuiltPaletteStaysInTheRecordWhileBlocksMove) {
  pwtest::ScopedHeapScramble scramble;
  pwfake::RecordingDocBridge bridge;
  ASSERT_EQ(bridge.Init(nullptr), 1);
  Handle doc = bridge.GetDocRecord();
  // 0x80 is the lock bit. A locked block would not move, and the rounds below would then prove
  // nothing.
  ASSERT_EQ(pwml_HGetState(doc) & 0x80, 0);
  const int32_t handles = pwml_AllocatedHandleCount();
  for (int round = 0; round < 3; ++round) {
    Handle old = H(DocRecordOf(doc)->paletteTable);
    bridge.BuildDocumentColors();
    Handle palette = H(DocRecordOf(doc)->paletteTable);
    EXPECT_NE(palette, old) << round;
    EXPECT_TRUE(pwml_IsHandleValid(palette)) << round;
    EXPECT_EQ(pwml_GetHandleSize(palette), 8 + (122 + 36) * 8) << round;
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << round;  // the old one went, none leaked
  }
}

// The test values name their origin: word w of colour i is i * 100 + w, and word w of custom entry
// j is 0x1000 * w + j. A value read from the wrong place or in the wrong byte order therefore
// shows.
class PaletteFileTest : public DocumentBridgeTest {
 protected:
  void SetUp() override {
    DocumentBridgeTest::SetUp();
    table_ = NewColorTable(122);
    custom_ = pwml_NewHandleClear(kCustomRGBListSize);
    std::memset(names_, 0, sizeof names_);
    for (int i = 0; i < 122; ++i)
      for (int w = 0; w < 8; ++w) pwbytes::PutU16LE(Entry(table_, i) + 2 * w, uint16_t(i * 100 + w));
    for (int j = 0; j < 32; ++j)
      for (int w = 0; w < 4; ++w) pwbytes::PutU16LE(*custom_ + j * 8 + 2 * w, uint16_t(0x1000 * w + j));
    // Custom entry j belongs to colour 90 + j, so "colour 16" is the name of colour 106.
    for (int j = 0; j < 32; ++j) std::snprintf(names_ + j * kCustomNameSize, kCustomNameSize, "colour %d", j);
    path_ = (pwtest::TempRoot() + "/bank.pal").toUtf8();
  }
  void TearDown() override {
    pwml_DisposeHandle(table_);
    pwml_DisposeHandle(custom_);
    QFile::remove(QString::fromUtf8(path_));
    DocumentBridgeTest::TearDown();
  }
  // A file that cannot be opened reads as an empty array, so a missing file shows up as a wrong
  // size or content.
  QByteArray Saved() {
    QFile f(QString::fromUtf8(path_));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Write(const QByteArray& bytes) {
    QFile f(QString::fromUtf8(path_));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // Init is not called on this bridge: the palette file calls receive their tables as arguments
  // and need no record.
  pwfake::RecordingDocBridge bridge_;
  Handle table_ = nullptr;
  Handle custom_ = nullptr;
  char names_[kCustomNamesSize];
  QByteArray path_;
};

TEST_F(PaletteFileTest, RoundTripOfTheSecondBank) {
  // The second argument picks the bank. 0 takes colours 106 to 121 with custom entries 16 to 31; 1
  // takes the bank that starts at colour 90 and custom entry 0.
  ASSERT_EQ(bridge_.SavePaletteFile(path_.constData(), 0, table_, custom_, names_), 1);
  const QByteArray bytes = Saved();
  // 16 colours of 16 bytes take 256 bytes and 16 custom entries of 8 take 128, so the names start
  // at 384 and fill the other 1312.
  ASSERT_EQ(bytes.size(), 1696);
  // Big-endian: colour 106's first word, then custom entry 16, then the name of colour 106.
  EXPECT_EQ(pwbytes::GetU16BE(bytes.constData()), 10600);
  EXPECT_EQ(pwbytes::GetU16BE(bytes.constData() + 256), 16);
  // In the file a name has its length in front, here 9 for "colour 16", while in memory it ends
  // with a zero byte.
  EXPECT_EQ(uint8_t(bytes[384]), 9);
  EXPECT_EQ(bytes.mid(385, 9), QByteArray("colour 16"));

  Handle table = NewColorTable(122);
  Handle custom = pwml_NewHandleClear(kCustomRGBListSize);
  char names[kCustomNamesSize] = {};
  ASSERT_EQ(bridge_.LoadPaletteFile(path_.constData(), 0, table, custom, names), 1);
  EXPECT_EQ(std::memcmp(Entry(table, 106), Entry(table_, 106), 16 * kDocColorEntrySize), 0);
  // The new table started zeroed, so equality with entry 0 means that colour 90 is still blank.
  EXPECT_EQ(std::memcmp(Entry(table, 90), Entry(table, 0), kDocColorEntrySize), 0);  // first bank untouched
  EXPECT_EQ(std::memcmp(*custom + 16 * 8, *custom_ + 16 * 8, 128), 0);
  EXPECT_EQ(std::memcmp(names + 16 * kCustomNameSize, names_ + 16 * kCustomNameSize, 16 * kCustomNameSize), 0);
  EXPECT_EQ(names[0], 0);
  EXPECT_TRUE(gAlerts.empty());
  pwml_DisposeHandle(table);
  pwml_DisposeHandle(custom);
}

TEST_F(PaletteFileTest, ShortFilesAndOversizedNames) {
  ASSERT_EQ(bridge_.SavePaletteFile(path_.constData(), 1, table_, custom_, names_), 1);
  const QByteArray full = Saved();
  ASSERT_EQ(full.size(), 1696);

  // Truncated before the custom block ends: refused, nothing changed, the load error shown.
  Handle table = NewColorTable(122);
  Handle custom = pwml_NewHandleClear(kCustomRGBListSize);
  char names[kCustomNamesSize] = {};
  // 300 bytes hold the 256 of the colours but just 44 of the 128 custom bytes. Lengths have to be
  // checked before anything is copied, or the colours would already be changed when the load
  // fails.
  Write(full.left(300));
  EXPECT_EQ(bridge_.LoadPaletteFile(path_.constData(), 1, table, custom, names), 0);
  EXPECT_EQ(pwbytes::GetU16LE(Entry(table, 90)), 0);
  ASSERT_EQ(gAlerts.size(), 1u);
  EXPECT_EQ(gAlerts[0], 3440);
  EXPECT_EQ(DecodePaletteFile(full.left(255), 1, table, nullptr, nullptr), kStatusPaletteFileShort);
  // The first bank starts at colour 90 and needs 16 entries, up to 105, so a table of 100 cannot
  // take it.
  Handle small = NewColorTable(100);
  EXPECT_EQ(DecodePaletteFile(full, 1, small, nullptr, nullptr), kStatusPaletteTableSmall);
  pwml_DisposeHandle(small);

  // Colours and custom entries without names.
  Write(full.left(1568));
  // 1568 bytes leave 1184 of the 1312 name bytes. An incomplete name block is skipped as a whole,
  // so name 3 stays empty although its own bytes are there.
  EXPECT_EQ(bridge_.LoadPaletteFile(path_.constData(), 1, table, custom, names), 1);
  // The first word of colour 90 is 90 * 100 + 0 = 9000.
  EXPECT_EQ(pwbytes::GetU16LE(Entry(table, 90)), 9000);
  EXPECT_EQ(pwbytes::GetU16LE(*custom + 3 * 8), 3);
  EXPECT_EQ(names[3 * kCustomNameSize], 0);

  // A length byte beyond the slot is cut to the slot, with room for the terminator.
  QByteArray odd = full;
  odd[384] = char(200);
  for (int i = 385; i < 384 + kCustomNameSize; ++i) odd[i] = 'x';
  EXPECT_EQ(DecodePaletteFile(odd, 1, table, custom, names), kStatusOK);
  EXPECT_EQ(std::strlen(names), size_t(kCustomNameSize - 1));
  // The next name is intact, so the shortened one did not run over into its slot.
  EXPECT_EQ(std::string(names + kCustomNameSize), "colour 1");

  EXPECT_EQ(bridge_.LoadPaletteFile((path_ + ".absent").constData(), 1, table, custom, names), 0);
  pwml_DisposeHandle(table);
  pwml_DisposeHandle(custom);
}

TEST_F(PaletteFileTest, SavingKeepsTheOldFileWhenItFails) {
  Write("old");
  // The second bank reaches colour 121, so a table of 100 entries cannot supply it and the save
  // has to fail.
  Handle small = NewColorTable(100);
  EXPECT_EQ(bridge_.SavePaletteFile(path_.constData(), 0, small, custom_, names_), 0);
  // The old content is still there, so the failure did not cost the user the previous file.
  EXPECT_EQ(Saved(), QByteArray("old"));
  ASSERT_FALSE(gAlerts.empty());
  EXPECT_EQ(gAlerts.back(), 3436);
  pwml_DisposeHandle(small);

  // Without a custom list or names the file holds the colours only.
  ASSERT_EQ(bridge_.SavePaletteFile(path_.constData(), 0, table_, nullptr, nullptr), 1);
  EXPECT_EQ(Saved().size(), 256);
}

TEST(PaperAndMargins, PageSetupInThousandths) {
  Handle doc = NewDocRecord();
  ASSERT_NE(doc, nullptr);
  const RECT paper{0, 0, 11000, 8500};  // landscape Letter
  // A RECT lists left, top, right, bottom, in thousandths of an inch here. At 72 points to the
  // inch left 500 becomes 36, top 250 becomes 18, right 1000 becomes 72 and bottom 750 becomes 54.
  const RECT margins{500, 250, 1000, 750};
  SetPageFromPageSetup(doc, paper, margins);
  const PageSettings& s = DocRecordOf(doc)->pageSettings;
  // The long side is 11000 * 72 / 1000 = 792. The sides are stored by length, and the separate
  // landscape field tells that the long one is the width.
  EXPECT_EQ(s.longSide, 792);
  EXPECT_EQ(s.shortSide, 612);
  EXPECT_EQ(s.landscape, 1);
  EXPECT_EQ(s.edges[0], 18);        // top
  EXPECT_EQ(s.edges[1], 36);        // left
  EXPECT_EQ(s.edges[2], 612 - 54);  // height - bottom
  EXPECT_EQ(s.edges[3], 792 - 72);  // width - right
  EXPECT_EQ(std::memcmp(&s, &DocRecordOf(doc)->pageSettings2, sizeof s), 0);
  DisposeDocRecord(doc, 1, 0);
}

}  // namespace

namespace {

// Puts a zeroed block in place of the global preferences, so a test starts from settings that were
// never made.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = SetPrefsHandle(pwml_NewHandleClear(872)); }
  void TearDown() override {
    // The setter returns the handle it replaces, so this one line restores the old preferences and
    // frees the test's block.
    pwml_DisposeHandle(SetPrefsHandle(saved_));
    SetMetricDefault(false);
  }
  Handle saved_ = nullptr;
};

TEST_F(PrefsTest, FlagsBlocksAndResolution) {
  EXPECT_EQ(SetPrefsFlags(0x40, 2, 3), 1);
  uint32_t f = 0, a = 0, b = 0;
  ASSERT_EQ(GetPrefsFlags(&f, &a, &b), 1);
  EXPECT_EQ(f, 0x40u);
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 3u);
  EXPECT_EQ(pwbytes::GetU32LE(*GetPrefsHandle() + 12), 2u);  // option word A sits after B
  // One missing output pointer is enough for the call to be refused.
  EXPECT_EQ(GetPrefsFlags(&f, nullptr, &b), 0);

  uint8_t block[32], back[32] = {};
  for (int i = 0; i < 32; ++i) block[i] = uint8_t(i + 1);
  EXPECT_EQ(SetToolPrefs(block), 1);
  EXPECT_EQ(GetToolPrefs(back), 1);
  EXPECT_EQ(std::memcmp(block, back, 32), 0);
  // The tool settings start at byte 48 of the preferences and the default text style at byte 16.
  EXPECT_EQ(uint8_t((*GetPrefsHandle())[48]), 1);
  EXPECT_EQ(SetDefaultTextStylePrefs(block), 1);
  EXPECT_EQ(uint8_t((*GetPrefsHandle())[16]), 1);
  EXPECT_EQ(GetDefaultTextStylePrefs(nullptr), 0);

  EXPECT_EQ(SetImportResolution(150), 0);
  EXPECT_EQ(GetImportResolution(), 150);
  Handle prefs = SetPrefsHandle(nullptr);
  // Without preferences the resolution falls back to 72, and reading a block fails instead of
  // following a null handle.
  EXPECT_EQ(GetImportResolution(), 72);
  EXPECT_EQ(GetToolPrefs(back), 0);
  // The block goes back in place so that TearDown finds it and disposes of it.
  SetPrefsHandle(prefs);
}

TEST_F(PrefsTest, RulerDefaultsFollowTheMetricSetting) {
  for (bool metric : {false, true}) {
    // Blanks the 48 bytes of ruler settings. Defaults are filled in only while none are stored, so
    // the metric round would otherwise still see the inch values of the first.
    std::memset(*GetPrefsHandle() + 752, 0, 48);
    SetMetricDefault(metric);
    uint8_t ruler[48];
    ASSERT_EQ(GetRulerPrefs(ruler), 1);
    EXPECT_EQ(ruler[0], metric ? 1 : 0);
    EXPECT_EQ(ruler[1], 1);
    // In 1/256 of a point a quarter inch is 18432 / 4 = 4608, and half a centimetre is 7257 / 2 =
    // 3628.5, stored here as 3629. The step, a double at byte 32, is 3628 in metric.
    EXPECT_EQ(pwbytes::GetI32LE(ruler + 4), metric ? 3629 : 4608);
    EXPECT_EQ(pwbytes::GetI32LE(ruler + 8), metric ? 3629 : 4608);
    double step = 0;
    std::memcpy(&step, ruler + 32, sizeof step);
    EXPECT_EQ(step, metric ? 3628.0 : 4608.0);
  }
  // Settings once made are kept.
  SetMetricDefault(false);
  uint8_t ruler[48];
  GetRulerPrefs(ruler);
  // The last round stored metric settings, so the ruler stays metric although the default has been
  // switched back.
  EXPECT_EQ(ruler[0], 1);
}

}  // namespace

namespace {

// The header lines shown by the info flags: one per clear flag of 0x10, 0x400 and 0x800000,
// one more outside English; each line is 1.125 times the sample's height.
TEST_F(DocumentBridgeTest, HeaderHeightCountsTheShownLines) {
  pwfake::RecordingDocBridge bridge;
  ASSERT_EQ(bridge.Init(nullptr), 1);
  DocRecord* d = DocRecordOf(bridge.GetDocRecord());
  Handle info = H(d->docInfo);
  ASSERT_NE(info, nullptr);
  char16_t tag[16] = {};
  GetWinString(11, tag, 16);
  // The extra line depends on the language the tests run in, so the expected heights below are
  // written in terms of this value.
  const int extra = std::u16string_view(tag) == u"en_us" ? 0 : 1;
  const int16_t margins[4] = {36, 36, 36, 36};

  // 0x800410 is the three line flags together: 0x10 + 0x400 + 0x800000. They are cleared and the
  // other flags kept, and setting one of them hides its line.
  const uint32_t base = pwbytes::GetU32LE(*info) & ~0x800410u;
  pwbytes::PutU32LE(*info, base | 0x400 | 0x800000);  // one line shown
  const int16_t one = bridge.SetPaperAndMargins(Rect{0, 0, 842, 595}, margins);
  ASSERT_GT(one, 0);
  const int lineHeight = one / (1 + extra);
  // There must be no remainder, since the lines have equal heights; the cases below multiply by
  // this value.
  EXPECT_EQ(one, lineHeight * (1 + extra));
  const int size = reinterpret_cast<const TextStyle*>(*info + 528)->size;
  EXPECT_GE(lineHeight, size);  // at least the point size, at most two lines of it
  EXPECT_LE(lineHeight, 2 * size + 2);
  EXPECT_EQ(d->pageSettings.headerHeight, one);
  EXPECT_EQ(d->pageSettings.pageWidth, 595);  // portrait: the short side

  // The extra line appears only beside another line: with the three flags set the header is 0 high
  // even outside English.
  const struct {
    uint32_t flags;
    int lines;
    Rect paper;
    int16_t width;
  } cases[] = {
      {0x10 | 0x400 | 0x800000, 0, Rect{0, 0, 842, 595}, 595},
      {0, 3 + extra, Rect{0, 0, 842, 595}, 595},
      {0x400, 2 + extra, Rect{0, 0, 595, 842}, 842},  // landscape: the long side
  };
  for (const auto& c : cases) {
    pwbytes::PutU32LE(*info, base | c.flags);
    EXPECT_EQ(bridge.SetPaperAndMargins(c.paper, margins), c.lines * lineHeight) << c.flags;
    d = DocRecordOf(bridge.GetDocRecord());
    for (const PageSettings* s : {&d->pageSettings, &d->pageSettings2}) {
      EXPECT_EQ(s->headerHeight, c.lines * lineHeight) << c.flags;
      EXPECT_EQ(s->pageWidth, c.width) << c.flags;
    }
  }

  // Without an info record nothing is measured and the page setup keeps its header.
  pwml_DisposeHandle(info);
  d = DocRecordOf(bridge.GetDocRecord());  // the disposal may move the record
  // The slot is zeroed because its block is gone; otherwise the bridge would measure with it, and
  // later dispose of it again.
  d->docInfo = 0;
  EXPECT_EQ(bridge.ComputeHeaderHeight(), 0);
  // This is the height left by the last case, 2 + extra lines, which shows that the failed
  // measurement stored nothing.
  EXPECT_EQ(d->pageSettings.headerHeight, 2 * lineHeight + extra * lineHeight);
}

}  // namespace

namespace {

int16_t PrefWord(Handle p, int32_t offset) { return pwbytes::GetI16LE(*p + offset); }

// The default font goes into the preferences' 21-entry series font tables on the first set-up.
TEST_F(DocumentBridgeTest, InitInstallsTheDefaultFontInThePrefsTables) {
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    if (id == 585) return QStringLiteral("Arial");
    return std::nullopt;
  });
  Handle prefs = pwml_NewHandleClear(872);
  const Handle savedPrefs = SetPrefsHandle(prefs);
  // Runs one complete first set-up with a bridge of its own, which is gone again when the call
  // returns.
  const auto initOnce = [] {
    ResetDocumentBridgeTables();  // the tables step runs on a first set-up only
    pwfake::RecordingDocBridge bridge;
    ASSERT_EQ(bridge.Init(nullptr), 1);
  };

  initOnce();  // never set: every entry
  // The tables are counted: element 0 holds 21 and the values are in 1 to 21. Fonts are 16-bit
  // words from byte 640, sizes are single bytes from byte 728.
  for (int n = 1; n <= 21; ++n) {
    EXPECT_EQ(PrefWord(prefs, 640 + 2 * n), kArialFontNumber) << n;
    EXPECT_EQ((*prefs)[728 + n], 10) << n;
    EXPECT_EQ((*prefs)[802 + n], 0) << n;
  }
  EXPECT_EQ(PrefWord(prefs, 640), 21);
  EXPECT_EQ((*prefs)[728], 21);
  EXPECT_EQ((*prefs)[802], 21);
  EXPECT_EQ(PrefWord(prefs, 824), 21);
  // This word remembers which font the tables were set for, and the next set-up goes by it to tell
  // default entries from chosen ones.
  EXPECT_EQ(PrefWord(prefs, 248), kArialFontNumber);

  // Set for another font: only the entries of that font change, sizes stay.
  pwbytes::PutU16LE(*prefs + 248, 5);
  // Entries 1 to 3 hold the remembered font 5 and the rest font 7, so a new set-up may change the
  // first three alone.
  for (int n = 1; n <= 21; ++n) pwbytes::PutU16LE(*prefs + 640 + 2 * n, n <= 3 ? 5 : 7);
  (*prefs)[728 + 1] = 12;
  initOnce();
  const struct {
    int entry;
    int16_t font;
  } rows[] = {{1, kArialFontNumber}, {3, kArialFontNumber}, {4, 7}, {21, 7}};
  for (const auto& r : rows) EXPECT_EQ(PrefWord(prefs, 640 + 2 * r.entry), r.font) << r.entry;
  // Entry 1 did get the new font, but its size stays at 12 and is not put back to 10.
  EXPECT_EQ((*prefs)[728 + 1], 12);
  EXPECT_EQ(PrefWord(prefs, 248), kArialFontNumber);

  // No default font name: the tables are left alone.
  pwresources::SetStringHook(nullptr);
  pwresources::SetAbsentStrings({585});
  pwbytes::PutU16LE(*prefs + 248, 5);
  initOnce();
  // The remembered font is still 5; had the tables step gone ahead, it would have been replaced.
  EXPECT_EQ(PrefWord(prefs, 248), 5);
  pwresources::SetAbsentStrings({});

  ResetDocumentBridgeTables();
  pwml_DisposeHandle(SetPrefsHandle(savedPrefs));
}

}  // namespace

namespace {

// Collects the calls in order, from service functions that are lambdas without captures and so can
// write only to static storage.
std::vector<std::string> gRegenerations;

TEST_F(DocumentBridgeTest, RegenerateChartsRunsWithTheDocumentCurrent) {
  pwfake::RecordingDocBridge bridge;
  ASSERT_EQ(bridge.Init(nullptr), 1);
  Handle doc = bridge.GetDocRecord();
  static Handle gDoc = nullptr;
  gDoc = doc;
  gRegenerations.clear();
  // The services are copied, one function is replaced in the copy, and the saved set is put back
  // at the end.
  DocumentServices services = GetDocumentServices();
  const DocumentServices saved = services;
  services.regenerateAllCharts = [](bool regenerate, bool titles) {
    gRegenerations.push_back(std::string("all ") + (regenerate ? "1" : "0") + (titles ? "1" : "0") +
                             (GetCurrentDocRecord() == gDoc ? " current" : " other"));
    return true;
  };
  SetDocumentServices(services);
  DocumentSheetServices sheets{};
  sheets.regenerateChangedCharts = [](int32_t reference) {
    gRegenerations.push_back("changed " + std::to_string(reference) +
                             (GetCurrentDocRecord() == gDoc ? " current" : " other"));
  };
  SetDocumentSheetServices(&sheets);

  Handle other = NewDocRecord();
  SetCurrentDocRecord(other);
  // A nonzero second argument regenerates the charts of the whole document. With 0 only changed
  // charts are done, and the first argument is passed on as the reference, as the 9 below shows.
  bridge.RegenerateCharts(7, 1);
  EXPECT_EQ(GetCurrentDocRecord(), other) << "the previous document is current again";
  SetCurrentDocRecord(doc);
  bridge.RegenerateCharts(9, 0);
  EXPECT_EQ(GetCurrentDocRecord(), doc);
  EXPECT_EQ(gRegenerations, (std::vector<std::string>{"all 11 current", "changed 9 current"}));

  // Only the address of the local sheets was handed over, so it has to be withdrawn before the
  // test returns.
  SetDocumentSheetServices(nullptr);
  SetDocumentServices(saved);
  SetCurrentDocRecord(nullptr);
  DisposeDocRecord(other, 1, 0);
}

}  // namespace

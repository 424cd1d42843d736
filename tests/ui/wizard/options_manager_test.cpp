/*
 * Builds options databases byte by byte, writes them to a temporary folder and checks what
 * OptionsManager reads, filters, sorts and remembers, and which message boxes it raises on damaged
 * input. Bytes writes the records, Directory puts a package directory in front of them, and Write
 * turns the result into a file. The manager loads at the first request for a panel's options, so
 * most tests begin with GetPanelOptions and turn to GetOptionAt or SetCurrentOption afterwards.
 * Chosen options go to the profile, which the tests share, so SetUp deletes the sections involved.
 * Two further suites cover the slot type of the column pages and the colour replacement of
 * bitmaps.
 */
#include "ui/wizard/options_manager.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/mfc/archive.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"

namespace pwtest {
namespace {

// Database bytes written field by field, as the format gives them.
class Bytes {
 public:
  Bytes& U32(uint32_t v) {
    // Low byte first whatever the machine's own order: 0x80000002 becomes 02 00 00 80.
    for (int i = 0; i < 4; ++i) b_.append(char((v >> (8 * i)) & 0xFF));
    return *this;
  }
  Bytes& Raw(std::initializer_list<int> bytes) {
    for (int v : bytes) b_.append(char(v));
    return *this;
  }
  Bytes& Ansi(const char* s) {
    // One length byte and no terminator. The name must stay below 255 characters, because 0xFF in
    // this place announces the UTF-16 form.
    b_.append(char(strlen(s)));
    b_.append(s);
    return *this;
  }
  // One option record of schema 2, its name in the 8-bit form.
  Bytes& Option(int32_t id, const char* name, uint32_t textId, uint32_t nextPanel = 0,
                std::vector<uint32_t> next = {}, uint32_t flags = 0) {
    // The field order must match what OptionLocus reads. textId also gives the next two ids, so 10
    // writes 10, 11 and 12; the count of next options precedes their ids.
    U32(0x80000002u).U32(uint32_t(id)).Ansi(name).U32(textId).U32(textId + 1).U32(textId + 2).U32(nextPanel);
    U32(flags).U32(uint32_t(next.size()));
    for (uint32_t n : next) U32(n);
    return *this;
  }
  // Writes the header alone; the caller must append exactly count options, or the reader takes the
  // following bytes for records.
  Bytes& Panel(uint32_t id, int count) { return U32(id).U32(uint32_t(count)); }
  const QByteArray& Data() const { return b_; }
  int Size() const { return int(b_.size()); }

 private:
  QByteArray b_;
};

// A package directory of entries (name, offset) in front of nothing.
QByteArray Directory(const std::vector<std::pair<QByteArray, uint32_t>>& entries) {
  Bytes head;
  head.U32(uint32_t(entries.size()));
  QByteArray out = head.Data();
  for (const auto& [name, offset] : entries) {
    QByteArray entry(OptionsManager::kDirectoryEntrySize, '\0');
    for (int i = 0; i < 4; ++i) entry[i] = char((offset >> (8 * i)) & 0xFF);
    // Replaces as many bytes as the name has, so the entry keeps its fixed size and the rest stays
    // zero. The name starts after the four offset bytes.
    entry.replace(4, name.size(), name);
    out += entry;
  }
  return out;
}

class OptionsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<QTemporaryDir>(TempRoot() + "/wzdXXXXXX");
    for (UINT panel : {100u, 200u, 300u}) pwprofile::DeleteProfileSection(OptionsManager::SectionOf(panel));
  }
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("PWWzds.wzp")) {
    const QString path = dir_->filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file closes as f goes out of scope, so its bytes are written before the caller opens the
    // path.
    return path;
  }
  static QStringList Names(const std::vector<OptionLocus*>* list) {
    QStringList names;
    // A null list gives no names, so a failed load shows up as a mismatch and not as a crash.
    if (list)
      for (const OptionLocus* o : *list) names << o->m_strName;
    return names;
  }
  QStringList Boxes() const {
    QStringList texts;
    for (const auto& box : sink_.boxes) texts << box.text;
    return texts;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  pwui::RecordingSink sink_;
};

TEST_F(OptionsManagerTest, StreamNamesMatchWithoutCaseAndTheFirstEntryWins) {
  Bytes first, second;
  first.U32(1).Panel(100, 1).Option(1, "first", 10);
  second.U32(1).Panel(100, 1).Option(1, "second", 10);
  const int dirSize = 4 + 3 * OptionsManager::kDirectoryEntrySize;
  // Offsets count from the start of the file, directory included, so the first stream lies right
  // behind the three entries and the second behind the first.
  const uint32_t a = uint32_t(dirSize), b = uint32_t(dirSize + first.Size());
  QByteArray file = Directory({{"Other.wzd", b}, {"PWCHARTWIZARD.WZD", a}, {"PWChartWizard.wzd", b}});
  file += first.Data();
  file += second.Data();
  OptionsManager manager(Write(file), QStringLiteral("pwchartwizard.wzd"));
  // The first entry has another name; the second matches when case is ignored and leads to
  // "first". Taking the exact spelling or the last match would lead to "second".
  EXPECT_EQ(Names(manager.GetPanelOptions(100)), QStringList{"first"});
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(OptionsManagerTest, AMissingStreamOrFileIsToldAndTriedAgain) {
  Bytes stream;
  stream.U32(0);
  QByteArray file = Directory({{"Other.wzd", 264}});
  file += stream.Data();
  const QString path = Write(file);
  OptionsManager package(path, QStringLiteral("PWChartWizard.wzd"));
  EXPECT_EQ(package.GetPanelOptions(100), nullptr);
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Cannot locate internal stream PWChartWizard.wzd in file %1").arg(path)});
  // -1 means that nothing has been loaded, unlike 0 for a stream that was read and holds no
  // panels.
  EXPECT_EQ(package.GetPanelCount(), -1);

  sink_.boxes.clear();
  const QString missing = dir_->filePath("none.wzp");
  // Without a stream name the path is opened as a bare options file and not as a package.
  OptionsManager absent(missing);
  EXPECT_EQ(absent.GetPanelOptions(100), nullptr);
  EXPECT_EQ(absent.GetPanelOptions(100), nullptr);
  const QString text = QStringLiteral("ERROR: Can't open OptionsDatabase file, [%1]").arg(missing);
  // Two requests, two messages: a file that cannot be opened leaves the manager unloaded, so the
  // next request tries again.
  EXPECT_EQ(Boxes(), (QStringList{text, text}));
}

TEST_F(OptionsManagerTest, NamesReadTheSameInBothStringForms) {
  struct Case {
    const char* label;
    std::initializer_list<int> name;
  };
  // Both spell "abc". The first is a length byte and three characters; the second has the mark FF
  // FE FF, the length in characters and two bytes for each, low byte first.
  for (const Case& c : {Case{"8-bit", {0x03, 0x61, 0x62, 0x63}},
                        Case{"UTF-16", {0xFF, 0xFE, 0xFF, 0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}}}) {
    SCOPED_TRACE(c.label);
    Bytes b;
    // Written out by hand because Option knows the 8-bit form alone.
    b.U32(1).Panel(100, 1).U32(0x80000002u).U32(7).Raw(c.name).U32(10).U32(11).U32(12).U32(0).U32(0).U32(0);
    OptionsManager manager(Write(b.Data(), QString::fromLatin1(c.label) + ".wzd"));
    EXPECT_EQ(Names(manager.GetPanelOptions(100)), QStringList{"abc"});
  }
}

TEST_F(OptionsManagerTest, SchemaOneHasNoFlagsWord) {
  Bytes b;
  b.U32(1).Panel(100, 2);
  // Schema 1: the id count follows the next panel at once.
  b.U32(0x80000001u).U32(1).Ansi("old").U32(10).U32(11).U32(12).U32(200).U32(2).U32(5).U32(6);
  b.Option(2, "new", 20, 0, {}, 0x00040001u);
  OptionsManager manager(Write(b.Data()));
  // Also loads the file for the calls below. This list is sorted by name, while GetOptionAt counts
  // in file order, where "old" comes first.
  ASSERT_EQ(Names(manager.GetPanelOptions(100)), (QStringList{"new", "old"}));
  OptionLocus* old = manager.GetOptionAt(100, 0);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_nFlags, 0u);
  EXPECT_EQ(old->m_nNextPanel, 200u);
  EXPECT_EQ(old->m_aNextOptions, (std::vector<UINT>{5, 6}));
  EXPECT_EQ(manager.GetOptionAt(100, 1)->m_nFlags, 0x00040001u);
  // An index past the end and an unknown panel both answer null, which lets callers loop until
  // null.
  EXPECT_EQ(manager.GetOptionAt(100, 2), nullptr);
  EXPECT_EQ(manager.GetOptionAt(999, 0), nullptr);
}

TEST_F(OptionsManagerTest, TheChosenOptionFiltersItsNextPanelAndTheListIsSortedByName) {
  Bytes b;
  b.U32(2).Panel(100, 2).Option(1, "cut", 10, 200, {5, 99, 3}).Option(2, "kept", 10, 200, {7, 5, 3});
  b.Panel(200, 3).Option(3, "alpha", 30).Option(5, "zeta", 50).Option(7, "mid", 70);
  OptionsManager manager(Write(b.Data()));
  // Before any choice every option, by name.
  EXPECT_EQ(Names(manager.GetPanelOptions(200)), (QStringList{"alpha", "mid", "zeta"}));
  OptionLocus* cut = manager.GetOptionAt(100, 0);
  ASSERT_TRUE(manager.SetCurrentOption(100, cut));
  EXPECT_EQ(manager.GetFilterPanel(), 200u);
  // The ids are followed in the order 5, 99, 3. Panel 200 has no option 99, and the list ends
  // there: 5 gives "zeta", while 3 is not reached although it exists.
  EXPECT_EQ(Names(manager.GetPanelOptions(200)), QStringList{"zeta"});
  ASSERT_TRUE(manager.SetCurrentOption(100, manager.GetOptionAt(100, 1)));
  // The new choice replaces the filter. Its ids 7, 5, 3 all exist, and the result is in name
  // order, not in the order of the ids.
  EXPECT_EQ(Names(manager.GetPanelOptions(200)), (QStringList{"alpha", "mid", "zeta"}));
  // The filter does not reach the remembered option of the governed panel.
  OptionLocus* current = nullptr;
  ASSERT_TRUE(manager.GetCurrentOption(200, &current));
  EXPECT_EQ(current->m_strName, "alpha");
  // An option of another panel is not recorded.
  EXPECT_FALSE(manager.SetCurrentOption(200, cut));
  EXPECT_FALSE(manager.SetCurrentOption(100, nullptr));
}

TEST_F(OptionsManagerTest, NamesSortOrdinallyAndALaterNameTakesTheEarlierPlace) {
  Bytes b;
  b.U32(1).Panel(100, 5).Option(1, "b", 10).Option(2, "a", 10).Option(3, "B", 10).Option(4, "_", 10);
  b.Option(5, "a", 99);
  OptionsManager manager(Write(b.Data()));
  // By character code: B is 0x42, the underscore 0x5F, a 0x61 and b 0x62. A sort that ignored case
  // or followed a locale would order them differently.
  EXPECT_EQ(Names(manager.GetPanelOptions(100)), (QStringList{"B", "_", "a", "b"}));
  // The map keeps the file's order; the second "a" stands where the first stood.
  EXPECT_EQ(manager.GetOptionAt(100, 1)->m_nID, 5);
  EXPECT_EQ(manager.GetOptionAt(100, 3)->m_strName, "_");
}

TEST_F(OptionsManagerTest, TheRememberedOptionComesFromTheProfileElseTheFirstName) {
  Bytes b;
  b.U32(2).Panel(100, 3).Option(1, "pear", 10).Option(2, "apple", 10).Option(3, "fig", 10).Panel(300, 0);
  OptionsManager manager(Write(b.Data()));
  // Loads the panels before the loop, so each case tests the lookup in the profile and not the
  // load.
  ASSERT_NE(manager.GetPanelOptions(100), nullptr);
  struct Case {
    const char* remembered;
    const char* expected;
  };
  // "plum" is no option of the panel, so it falls back like a missing entry. The fallback is
  // "apple", first by name, not "pear", first in the file.
  for (const Case& c : {Case{nullptr, "apple"}, Case{"fig", "fig"}, Case{"plum", "apple"}, Case{"", "apple"}}) {
    SCOPED_TRACE(c.remembered ? c.remembered : "(none)");
    pwprofile::WriteProfileString(OptionsManager::SectionOf(100), OptionsManager::OptionKey(),
                                  c.remembered ? QString::fromUtf8(c.remembered) : QString());
    OptionLocus* out = nullptr;
    ASSERT_TRUE(manager.GetCurrentOption(100, &out));
    EXPECT_EQ(out->m_strName, c.expected);
  }
  // Recording writes the name where the next read finds it.
  ASSERT_TRUE(manager.SetCurrentOption(100, manager.GetOptionAt(100, 0)));
  // Section and key are spelled out instead of taken from SectionOf and OptionKey, so a change to
  // either that would lose users' stored choices fails here.
  EXPECT_EQ(pwprofile::GetProfileString("Wzd Panel: 100", "Last Option:"), "pear");
  // A panel without options, and one without a map, have no current option.
  OptionLocus* out = reinterpret_cast<OptionLocus*>(1);
  // out starts as a value that is not null, so the null checked next proves that the failing call
  // cleared it.
  EXPECT_FALSE(manager.GetCurrentOption(300, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(manager.GetCurrentOption(999, &out));
  // A panel that exists without options has an empty list, not a null one.
  EXPECT_EQ(manager.GetPanelOptions(300)->size(), 0u);
}

TEST_F(OptionsManagerTest, ASixByteFileIsTruncatedAndSevenPass) {
  const QString truncated = QStringLiteral("The file, %1, is truncated or damaged");
  struct Case {
    int size;
    bool loads;
  };
  for (const Case& c : {Case{0, false}, Case{6, false}, Case{7, true}}) {
    SCOPED_TRACE(c.size);
    sink_.boxes.clear();
    const QString path = Write(QByteArray(c.size, '\0'), QStringLiteral("size%1.wzd").arg(c.size));
    OptionsManager manager(path);
    EXPECT_EQ(manager.Load(), c.loads);
    EXPECT_EQ(Boxes(), c.loads ? QStringList() : QStringList{truncated.arg(path)});
    // Seven zero bytes are long enough to be read, and the first four say zero panels, so the
    // count is 0 and no message appears.
    EXPECT_EQ(manager.GetPanelCount(), c.loads ? 0 : -1);
  }
}

TEST_F(OptionsManagerTest, AStreamOfMoreThanThirtyTwoPanelsLoadsNothing) {
  // The last count that loads and the first that does not.
  for (int panels : {32, 33}) {
    SCOPED_TRACE(panels);
    sink_.boxes.clear();
    Bytes b;
    b.U32(uint32_t(panels));
    for (int p = 0; p < panels; ++p) b.Panel(uint32_t(1000 + p), 1).Option(p, "only", 10);
    const QString path = Write(b.Data(), QStringLiteral("p%1.wzd").arg(panels));
    OptionsManager manager(path);
    if (panels == 32) {
      // Ids run from 1000, so 1031 is the last of the 32 panels and shows that the whole stream
      // was read.
      EXPECT_EQ(Names(manager.GetPanelOptions(1031)), QStringList{"only"});
      EXPECT_TRUE(sink_.boxes.empty());
      continue;
    }
    EXPECT_EQ(manager.GetPanelOptions(1000), nullptr);
    // The second request raises no second message: the refused stream counts as loaded with 0
    // panels, unlike a missing file, which stays at -1.
    EXPECT_EQ(manager.GetPanelOptions(1000), nullptr);
    EXPECT_EQ(manager.GetPanelCount(), 0);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("The file, %1, is truncated or damaged").arg(path)});
  }
}

TEST_F(OptionsManagerTest, AShortRecordStopsTheReadAndKeepsThePanelsBefore) {
  Bytes b;
  b.U32(2).Panel(100, 1).Option(1, "whole", 10).Panel(200, 2).Option(2, "also", 20);
  // The second option of panel 200 declares a million next options and ends after two.
  b.U32(0x80000002u).U32(3).Ansi("cut").U32(30).U32(31).U32(32).U32(0).U32(0).U32(1000000).U32(1).U32(2);
  OptionsManager manager(Write(b.Data()));
  // The failed load answers nothing; the next request finds what was read.
  EXPECT_EQ(manager.GetPanelOptions(100), nullptr);
  // What was read before the break stays usable, and this request does not read the file again.
  EXPECT_EQ(Names(manager.GetPanelOptions(100)), QStringList{"whole"});
  // One general message and one with the cause from the archive.
  ASSERT_EQ(sink_.boxes.size(), 2u);
  EXPECT_EQ(sink_.boxes[0].text, "Unknown Wzd file read error");
  EXPECT_TRUE(sink_.boxes[1].text.contains("beyond the end of the file")) << sink_.boxes[1].text.toStdString();
  // The panel being read keeps what it had; nothing is loaded again.
  EXPECT_EQ(manager.GetPanelCount(), 2);
  EXPECT_EQ(manager.GetPanelOptions(200), nullptr);  // its id was never stored
  // The id of a panel is stored after its options, so the unfinished panel 200 still has id 0 and
  // is found there with the one option it had read.
  ASSERT_NE(manager.GetOptionAt(0, 0), nullptr);
  EXPECT_EQ(manager.GetOptionAt(0, 0)->m_strName, "also");
  EXPECT_EQ(sink_.boxes.size(), 2u);
}

TEST_F(OptionsManagerTest, AnOptionStoresWhatItReads) {
  OptionLocus written(42, QString::fromUtf8("棒グラフ"), 7, 8, 9, 0x00050001u);
  written.m_nNextPanel = 819;
  written.m_aNextOptions = {1, 2, 3, 4, 5, 6};
  // Stored by the class itself and not by Bytes, so the test covers its writing as well as its
  // reading.
  const QByteArray bytes = StoreArchiveToBytes([&](CArchive& ar) { written.Serialize(ar); });
  // The schema word with its versionable bit, and the name in the UTF-16 form.
  EXPECT_EQ(bytes.left(8).toHex(), "020000802a000000");
  // The cast matters where char is signed: there the byte would compare as -1 and not as 255.
  EXPECT_EQ(uint8_t(bytes[8]), 0xFF);
  OptionLocus read;
  // Reads into a default option, so each field that matches below must have come from the bytes.
  ASSERT_TRUE(LoadArchiveFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }).ok());
  EXPECT_EQ(read.m_nID, 42);
  EXPECT_EQ(read.m_strName, written.m_strName);
  EXPECT_EQ(read.m_nTextID, 7u);
  EXPECT_EQ(read.m_nCaptionID, 8u);
  EXPECT_EQ(read.m_nPictureID, 9u);
  EXPECT_EQ(read.m_nNextPanel, 819u);
  EXPECT_EQ(read.m_nFlags, 0x00050001u);
  EXPECT_EQ(read.m_aNextOptions, written.m_aNextOptions);
}

}  // namespace
}  // namespace pwtest

#include "draw/cbfilebmp.h"
#include "platform/gdi/gdi.h"
#include "ui/wizard/wzd_data_source.h"

namespace pwtest {
namespace {

TEST(DataSourceVectorTest, AFreshOrClearedSlotIsUnassigned) {
  OptionLocus role(1, QStringLiteral("Y"), 10, 0, 0, 1);
  DataSourceVector slot(&role);
  // The slot refers to the caller's role and makes no copy, so the role must outlive it.
  EXPECT_EQ(slot.GetOption(), &role);
  EXPECT_EQ(slot.GetColumn(), -1);
  EXPECT_TRUE(slot.GetName().isEmpty());
  slot.SetName(QStringLiteral("B"));
  slot.SetColumn(2);
  EXPECT_TRUE(slot.IsAssigned());
  // Clearing drops the column and its name but keeps the role, so the slot can be filled again. -1
  // marks no column, since 0 could be one.
  slot.Clear();
  EXPECT_EQ(slot.GetColumn(), -1);
  EXPECT_TRUE(slot.GetName().isEmpty());
  EXPECT_EQ(slot.GetOption(), &role);
}

TEST(FileBmpTest, ColoursAreReplacedOnlyForABitmapAndAList) {
  BITMAPINFO info{};
  // Two pixels wide, one high, 32 bits each, so each pixel is one uint32_t in bits.
  info.bmiHeader = BITMAPINFOHEADER{40, 2, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP image = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
  ASSERT_NE(image, 0u);
  static_cast<uint32_t*>(bits)[0] = 0xFF00FF;
  static_cast<uint32_t*>(bits)[1] = 0x010203;
  const COLORREF from[1] = {RGB(255, 0, 255)}, to[1] = {RGB(10, 20, 30)};
  // Each of these calls lacks one thing, the bitmap, the list of old colours or a count, and must
  // return 0; the pixel check after them shows the image untouched.
  EXPECT_EQ(cbFileBMP::ReplaceColors(0, from, to, 1), 0);
  EXPECT_EQ(cbFileBMP::ReplaceColors(image, nullptr, to, 1), 0);
  EXPECT_EQ(cbFileBMP::ReplaceColors(image, from, to, 0), 0);
  EXPECT_EQ(pwgdi::BitmapToImage(image).pixel(0, 0) & 0xFFFFFF, 0xFF00FFu);
  EXPECT_EQ(cbFileBMP::ReplaceColors(image, from, to, 1), 1);
  // A COLORREF keeps red in its low byte, a pixel keeps blue there. RGB(10, 20, 30) has to arrive
  // as 0x0A141E; without the swap it would be 0x1E140A. The mask drops the alpha byte.
  EXPECT_EQ(pwgdi::BitmapToImage(image).pixel(0, 0) & 0xFFFFFF, 0x0A141Eu);
  // This pixel's colour is not in the list, so it stays.
  EXPECT_EQ(pwgdi::BitmapToImage(image).pixel(1, 0) & 0xFFFFFF, 0x010203u);
  DeleteObject(image);
  pwui::RecordingSink sink;
  cbFileBMP empty;
  // The sink already listens here, so the single box counted below shows that the failed load is
  // silent and that painting without a bitmap is what raises the message.
  EXPECT_FALSE(empty.LoadResourceBitmap(0, 0xFFF0));
  empty.Paint(0, 0, 0, 0, 0, 0, FALSE);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, "cbFileBMP:: Must load bitmap first");
  EXPECT_EQ(sink.boxes[0].caption, "No DIB loaded");
}

}  // namespace
}  // namespace pwtest

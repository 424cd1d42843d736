// The font lists: crafted enumeration records through the panel's and the page's callbacks, the
// sort, the type images on both system generations and the per-face style, size and script lists.
#include "ui/format/font_lists.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QComboBox>

#include "core/image_list_loading.h"
#include "ui/format/cell_text_panel.h"

namespace {

// Feeds hand-made enumeration records to the callbacks that fill the font lists, so that faces,
// pitches and flags are known in advance, and then checks what the sort, the type images and the
// combos make of them. A record pairs the two structures that a callback receives. Feed gathers
// font holders in the fixture's list, which the sort and the combo filling then use; the holders
// are freed through FreeFontList. Two variants run through the tests, the page's and the panel's,
// and they differ in what counts as a duplicate and in the data stored with an item.
struct Record {
  ENUMLOGFONTEXW font{};
  NEWTEXTMETRICEXW metrics{};
};

// At most size - 1 units are copied into a zeroed buffer, so the text always ends in a null even
// when it is cut.
void Wide(WCHAR* out, int size, const QString& text) {
  const std::u16string w = text.toStdU16String();
  std::memset(out, 0, sizeof(WCHAR) * size_t(size));
  std::memcpy(out, w.data(), sizeof(char16_t) * std::min<size_t>(w.size(), size_t(size - 1)));
}

// The character set goes into both structures, so a callback finds the same one whichever it
// reads.
Record Make(const char* face, uint8_t charSet, uint8_t pitch, uint32_t flags = 0) {
  Record r;
  Wide(r.font.elfLogFont.lfFaceName, LF_FACESIZE, QString::fromUtf8(face));
  r.font.elfLogFont.lfCharSet = charSet;
  r.metrics.ntmTm.tmCharSet = charSet;
  r.metrics.ntmTm.tmPitchAndFamily = pitch;
  r.metrics.ntmTm.ntmFlags = flags;
  return r;
}

QStringList Faces(const CPWFontHolderList& list) {
  QStringList out;
  for (const CPWFontHolder* h : list) out << h->GetFaceName();
  return out;
}

QStringList Items(QComboBox& c) {
  QStringList out;
  for (int i = 0; i < c.count(); ++i) out << c.itemText(i);
  return out;
}

class FontListsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The list holds plain pointers, so clearing the vector alone would leak the holders.
    FreeFontList(list_);
  }
  // The list's address travels as the callback's LPARAM. A return of 1 asks the enumeration to go
  // on, so a record that is left out must still give 1. The records add to whatever the list
  // already holds.
  void Feed(const std::vector<Record>& records, FontListVariant variant) {
    for (const Record& r : records)
      EXPECT_EQ((variant == FontListVariant::kPage ? PageEnumFontFaceProc : PanelEnumFontFaceProc)(
                    &r.font, &r.metrics, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&list_)),
                1);
  }
  CPWFontHolderList list_;
};

TEST_F(FontListsTest, ThePageListsAFaceOnceThePanelOncePerPitchByte) {
  // The page goes by name alone and keeps one Arial of three. The panel also compares the pitch
  // byte, so 0x26 and 0x27 are two entries, while the second 0x26 is dropped although its
  // character set differs. Only a leading @ leaves a face out, so A@B stays.
  const std::vector<Record> records{Make("Arial", 0, 0x26), Make("Arial", 128, 0x26), Make("Arial", 0, 0x27),
                                    Make("@MS Gothic", 128, 0x36), Make("A@B", 0, 0x26)};
  Feed(records, FontListVariant::kPage);
  EXPECT_EQ(Faces(list_), (QStringList{QStringLiteral("Arial"), QStringLiteral("A@B")}));
  EXPECT_EQ(list_[0]->GetCharSet(), 0) << "the first record's set";
  // The list is emptied between the variants; otherwise the panel's faces would be added to the
  // page's.
  FreeFontList(list_);
  Feed(records, FontListVariant::kPanel);
  EXPECT_EQ(Faces(list_), (QStringList{QStringLiteral("Arial"), QStringLiteral("Arial"), QStringLiteral("A@B")}));
  EXPECT_EQ(list_[1]->GetPitchAndFamily(), 0x27);
  EXPECT_EQ(list_[0]->fontNumber, 0) << "the panel keeps no number";
}

TEST_F(FontListsTest, TheSortIsByCodeUnitAndKeepsEqualNamesInOrder) {
  Feed({Make("arial", 0, 0x26), Make("Zapf", 0, 0x26), Make("Zapf", 0, 0x27), Make("明朝", 128, 0x36)},
       FontListVariant::kPanel);
  // The holder is remembered by address, because the two Zapf entries have equal names and only
  // their identity shows whether the order was kept.
  const CPWFontHolder* firstZapf = list_[1];
  SortFontList(list_);
  // Capitals come before small letters by code unit, Z being 0x5A and a 0x61, and the Japanese
  // name follows both.
  EXPECT_EQ(Faces(list_), (QStringList{QStringLiteral("Zapf"), QStringLiteral("Zapf"), QStringLiteral("arial"),
                                       QStringLiteral("明朝")}));
  EXPECT_EQ(list_[0], firstZapf);
}

TEST_F(FontListsTest, TypeImagesOnBothSystemGenerations) {
  struct Case {
    uint8_t pitch;
    uint32_t flags;
    // The expected images are those for version 6, for version 5, and for the panel, which is
    // given the pitch byte and not the flags. The signed font shows the difference: image 1 on
    // version 6, image 9 on version 5.
    int later, older, panel;
    bool pageLeavesOutOnOlder;
  } cases[] = {
      {0x06, 0, 1, 1, 1, false},         // TrueType
      {0x06, 0x20000, 9, 1, 1, false},   // PostScript outlines
      {0x06, 0x200000, 1, 9, 1, false},  // signed TrueType
      {0x0E, 0, 1, 3, 3, false},         // device
      {0x02, 0, 1, 7, 7, false},         // vector
      {0x00, 0, 1, 5, 5, true},          // raster
  };
  for (const Case& c : cases) {
    const CPWFontHolder h(QStringLiteral("F"), 0, c.pitch, 0, c.flags, {}, {}, {});
    EXPECT_EQ(GetFontTypeImage(h, 6), c.later) << int(c.pitch) << " " << c.flags;
    EXPECT_FALSE(PageLeavesOutFont(h, 6));
    // Without a version argument the functions ask the system, so these calls must agree with the
    // ones given 6.
    EXPECT_EQ(GetFontTypeImage(h), c.later) << "the system's answer is version 6's";
    EXPECT_FALSE(PageLeavesOutFont(h));
    EXPECT_EQ(GetFontTypeImage(h, 5), c.older) << int(c.pitch) << " " << c.flags;
    EXPECT_EQ(PageLeavesOutFont(h, 5), c.pageLeavesOutOnOlder) << int(c.pitch);
    EXPECT_EQ(CCPFont::FontImageForPitch(c.pitch, TRUE), c.panel) << int(c.pitch);
  }
  EXPECT_EQ(SystemMajorVersion(), 6) << "the platform answers 6.1";
  EXPECT_TRUE(IsWindows6OrLater());
  EXPECT_FALSE(IsWindows6OrLater(5));
}

TEST_F(FontListsTest, SizeItemsGoBeforeTheFirstLargerNumberUnlessTheTextIsThere) {
  QComboBox sizes;
  for (const char* s : {"8", "10", "12", "14"}) InsertSizeItem(&sizes, QString::fromLatin1(s), false);
  // A text already in the list is not inserted again, so the result is false, but the last
  // argument still selects it.
  EXPECT_FALSE(InsertSizeItem(&sizes, QStringLiteral("12"), true));
  EXPECT_EQ(sizes.currentText(), QStringLiteral("12"));
  // Duplicates are judged by text and the place by number: 012 counts as 12, so it goes before 14,
  // the first larger size, and lands after the existing 12.
  EXPECT_TRUE(InsertSizeItem(&sizes, QStringLiteral("012"), false)) << "another text";
  EXPECT_TRUE(InsertSizeItem(&sizes, QStringLiteral("11"), true));
  // No listed size is larger than 96, so it goes to the end; with false as the last argument the
  // selection stays on 11.
  EXPECT_TRUE(InsertSizeItem(&sizes, QStringLiteral("96"), false));
  EXPECT_EQ(Items(sizes), (QStringList{"8", "10", "11", "12", "012", "14", "96"}));
  EXPECT_EQ(sizes.currentText(), QStringLiteral("11"));
  EXPECT_EQ(sizes.itemData(2).toUInt(), 11u);
  EXPECT_TRUE(ComboHasItemText(&sizes, QStringLiteral("012")));
}

TEST_F(FontListsTest, StyleItemsOfBothDialogs) {
  QComboBox page, panel;
  AddStyleItems(&page, FontListVariant::kPage);
  AddStyleItems(&page, FontListVariant::kPage);
  EXPECT_EQ(page.count(), 8) << "the page adds all four each time";
  EXPECT_EQ(Items(page).mid(0, 4), (QStringList{"標準", "太字", "斜体", "太字 斜体"}));
  // 66236 is 65536 + 700: the bold weight in the low word and one bit above it for this bold
  // italic item.
  EXPECT_EQ(page.itemData(3).toUInt(), 66236u);
  panel.addItem(QStringLiteral("斜体"));
  AddStyleItems(&panel, FontListVariant::kPanel);
  // The panel finds the italic text already there and adds only the other three, which leaves the
  // existing item in front.
  EXPECT_EQ(Items(panel), (QStringList{"斜体", "標準", "太字", "太字 斜体"}));
  EXPECT_EQ(panel.itemData(3).toUInt(), 3u);
}

TEST_F(FontListsTest, FaceDetailsFillStylesSizesAndScripts) {
  QComboBox styles, sizes, scripts;
  AddStyleItems(&styles, FontListVariant::kPage);
  FaceDetailsContext c;
  c.styles = &styles;
  c.sizes = &sizes;
  c.scripts = &scripts;
  c.defaultSizes = &DefaultFontSizes();
  // Heights in pixels become points as height * 72 / 96: 20 gives 15 and 16 gives 12.
  c.pixelsPerInch = 96;
  Record western = Make("Arial", 0, 0x26);
  western.font.elfLogFont.lfHeight = 20;
  western.metrics.ntmTm.tmInternalLeading = 0;  // 15 points
  Wide(western.font.elfStyle, LF_FACESIZE, QStringLiteral("Narrow Bold"));
  western.font.elfLogFont.lfWeight = 700;
  Record greek = Make("Arial", 161, 0x26);
  greek.font.elfLogFont.lfHeight = 16;  // 12 points, listed already
  Wide(greek.font.elfScript, LF_FACESIZE, QStringLiteral("Greek"));
  Record other = Make("Arial", 2, 0x26);
  // This record's script name is empty, like the western one's, but its character set is 2 and not
  // 0, so it gets no substitute name.
  other.font.elfLogFont.lfHeight = 16;
  for (const Record* r : {&western, &greek, &other})
    EXPECT_EQ(EnumFaceDetailsProc(&r->font, &r->metrics, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&c)), 1);
  // Sixteen default sizes and the 15; the 12 that two of the records give is in the defaults
  // already.
  ASSERT_EQ(sizes.count(), 17);
  EXPECT_EQ(sizes.itemText(0), QStringLiteral("8"));
  EXPECT_EQ(sizes.itemText(15), QStringLiteral("72"));
  EXPECT_EQ(sizes.itemText(16), QStringLiteral("15")) << "the page appends a new size";
  EXPECT_EQ(Items(styles).last(), QStringLiteral("Narrow Bold"));
  // The four standard styles take items 0 to 3, so the face's own style is item 4, with its weight
  // as data.
  EXPECT_EQ(styles.itemData(4).toUInt(), 700u);
  EXPECT_EQ(Items(scripts), (QStringList{"", "Greek", "欧文"})) << "sorted; an empty script of another set stays empty";
  // The data packs the character set into the low word and the pitch byte into the high word. The
  // western set is 0, so only the pitch part is left.
  EXPECT_EQ(scripts.itemData(2).toUInt(), 0u | (0x26u << 16));
  EXPECT_EQ(scripts.itemData(1).toUInt(), 161u | (0x26u << 16));
}

TEST_F(FontListsTest, TheInstalledFacesComeOnceAndSorted) {
  EnumFontFaces(0, list_, FontListVariant::kPage);
  ASSERT_FALSE(list_.empty());
  for (size_t i = 1; i < list_.size(); ++i) {
    EXPECT_LE(QString::compare(list_[i - 1]->name, list_[i]->name, Qt::CaseSensitive), 0);
    // In a sorted list equal names stand side by side, so comparing neighbours is enough to show
    // that no name occurs twice.
    EXPECT_NE(list_[i - 1]->name, list_[i]->name);
  }
  for (const CPWFontHolder* h : list_) EXPECT_FALSE(h->name.startsWith(QLatin1Char('@')));
}

TEST_F(FontListsTest, TheComboListsFacesWithTheirTypeImagesAndItemData) {
  CImageList strip, alignment;
  ASSERT_TRUE(LoadImageList(&strip, 14, kFontTypeBitmap, 0));
  EXPECT_EQ(strip.GetImageCount(), 10);
  EXPECT_EQ(strip.GetImageSize(), QSize(14, 14));
  CImageList panelStrip;
  ASSERT_TRUE(LoadImageList(&panelStrip, 14, kFontTypeBitmapPanel, 0));
  EXPECT_EQ(panelStrip.GetImageCount(), 10);
  ASSERT_TRUE(LoadImageList(&alignment, 24, kAlignmentBitmap, 0));
  EXPECT_EQ(alignment.GetImageCount(), 3);
  // The grey and coloured forms of a type differ.
  EXPECT_NE(strip.GetImage(0), strip.GetImage(1));
  EXPECT_NE(strip.GetImage(1), strip.GetImage(9));

  Feed({Make("Raster", 0, 0x00), Make("Arial", 0, 0x26), Make("Pfa", 0, 0x26, 0x20000)}, FontListVariant::kPage);
  QComboBox combo;
  // The version 5 argument stands in for an older system, where the page leaves raster faces out.
  ListFontsInCombo(&combo, list_, strip, FontListVariant::kPage, 5);
  EXPECT_EQ(Items(combo), (QStringList{"Arial", "Pfa"})) << "no raster face before version 6";
  // Character set 0 with pitch 0x26 shifted up by 16 bits, the packing the script list uses too.
  EXPECT_EQ(combo.itemData(0).toUInt(), 0x260000u);
  // Filling the combo again replaces its items, so the two earlier ones do not appear twice.
  ListFontsInCombo(&combo, list_, strip, FontListVariant::kPage);
  EXPECT_EQ(Items(combo), (QStringList{"Raster", "Arial", "Pfa"})) << "the system's version 6";
  // Both images are brought to one format first, because QImage compares unequal when the formats
  // differ.
  EXPECT_EQ(combo.itemIcon(2).pixmap(14, 14).toImage().convertToFormat(QImage::Format_ARGB32),
            strip.ExtractIcon(9).pixmap(14, 14).toImage().convertToFormat(QImage::Format_ARGB32));
  ListFontsInCombo(&combo, list_, strip, FontListVariant::kPanel);
  EXPECT_EQ(combo.count(), 3);
  EXPECT_FALSE(combo.itemData(0).isValid());
}

}  // namespace

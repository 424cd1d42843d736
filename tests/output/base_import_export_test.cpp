/*
 * Checks how the import and export base builds its file type filter, numbers the formats, looks
 * components up and words its errors. EncoderList supplies the built-in image encoders, and
 * BuildFilterString both joins the filter text and hands out the format ids that the lookups use.
 * The list must therefore be built before the filter, and the filter before a lookup by id. Some
 * tests take string resources away or replace them through global hooks, which have to be reset
 * afterwards. The rest covers the settings block, file type codes, and the lifetime of the
 * imported colour profile.
 */
#include "output/base_import_export.h"

#include <gtest/gtest.h>

#include "platform/resources/string_table.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/pwml.h"

namespace {

// The base with the image encoders as its list, and room for entries of a test's own.
class EncoderList : public PWBaseImportExport {
 public:
  // Adds the image encoders and nothing else, so the number of components and their order are
  // known to the tests.
  void BuildComponentList() override { AppendImageEncoders(); }
  int32_t CloseComponent() override {
    ComponentClosed(1);
    return 0;
  }
  int32_t LoadSettings() override { return 0; }
  void SaveSettings(int32_t) override {}
  bool LoadComponentSettings(ComponentEntry*) override { return false; }
  bool SaveComponentSettings(ComponentEntry*) override { return false; }
  // The list takes ownership of the entry and places it before position at, which must not exceed
  // the list's size.
  void Insert(size_t at, std::unique_ptr<ComponentEntry> entry) {
    m_ComponentList.insert(m_ComponentList.begin() + ptrdiff_t(at), std::move(entry));
  }
};

// Each type is a description and a pattern, both ended by a bar. The order sets the ids: EPS 1,
// PDF 2, EMF 3, WMF 4.
const char16_t kVectorPart[] =
    u"EPSファイル(*.eps)|*.eps|PDF (*.pdf)|*.pdf|拡張メタファイル(*.emf)|*.emf|"
    u"Windowsメタファイル(*.wmf)|*.wmf|";
// Five encoder entries in list order. The complete filter has one more bar after them, which ends
// the list.
const char16_t kEncoderPart[] =
    u"BMP (*.BMP;*.DIB;*.RLE)|*.BMP;*.DIB;*.RLE|JPEG (*.JPG;*.JPEG;*.JPE;*.JFIF)|"
    u"*.JPG;*.JPEG;*.JPE;*.JFIF|GIF (*.GIF)|*.GIF|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF|"
    u"PNG (*.PNG)|*.PNG|";

class ComponentBase : public qdtest::QuickDrawTest {
 protected:
  void TearDown() override {
    // The set of absent strings is global, so it is emptied here or later tests would miss those
    // strings as well.
    pwresources::SetAbsentStrings({});
    QuickDrawTest::TearDown();
  }
  // Runs the two steps in the order they need: entries first, then the filter text, which gives
  // each entry its id.
  QString Build(EncoderList* list) {
    list->BuildComponentList();
    QString filter;
    EXPECT_TRUE(list->BuildFilterString(&filter));
    return filter;
  }
};

TEST_F(ComponentBase, TheFixedEncoderListMakesTheWholeFilterText) {
  EncoderList list;
  EXPECT_EQ(Build(&list), QString::fromUtf16(kVectorPart) + QString::fromUtf16(kEncoderPart) + u'|');
  EXPECT_EQ(list.epsFormat(), 1);
  EXPECT_EQ(list.pdfFormat(), 2);
  EXPECT_EQ(list.emfFormat(), 3);
  EXPECT_EQ(list.wmfFormat(), 4);
  EXPECT_EQ(list.vectorCount(), 4);
  // Format ids 5 to 9 in the encoders' own order, and what each entry copied of its codec.
  const char* mimes[] = {"image/bmp", "image/jpeg", "image/gif", "image/tiff", "image/png"};
  const pwgdiplus::CLSID* ids[] = {&pwgdiplus::kBmpEncoderClsid, &pwgdiplus::kJpegEncoderClsid,
                                   &pwgdiplus::kGifEncoderClsid, &pwgdiplus::kTiffEncoderClsid,
                                   &pwgdiplus::kPngEncoderClsid};
  ASSERT_EQ(list.components().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const ComponentEntry& e = *list.components()[size_t(i)];
    EXPECT_EQ(e.formatId, 5 + i);
    EXPECT_EQ(e.mimeType, QString::fromLatin1(mimes[i]));
    EXPECT_TRUE(e.codecInfo.Clsid == *ids[i]) << i;
    EXPECT_TRUE(e.codecName.startsWith(QStringLiteral("Built-in "))) << i;
  }
}

TEST_F(ComponentBase, FormatIdsFindTheirEntriesAndVectorIdsDoNot) {
  EncoderList list;
  Build(&list);
  struct Row {
    int32_t formatId;
    const char* mime;  // null: not found
  };
  // Id 4 is in use, but for a vector format, which has no component entry. Id 10 is one past the
  // last encoder.
  const Row rows[] = {{5, "image/bmp"}, {9, "image/png"}, {7, "image/gif"},
                      {4, nullptr},     {10, nullptr},    {0, nullptr}, {-3, nullptr}};
  for (const Row& row : rows) {
    ComponentEntry* entry = nullptr;
    const bool found = list.GetComponentByFormat(row.formatId, &entry);
    EXPECT_EQ(found, row.mime != nullptr) << row.formatId;
    if (row.mime && entry) {
      EXPECT_EQ(entry->mimeType, QString::fromLatin1(row.mime)) << row.formatId;
    }
  }
  // Id 5 exists, yet without a place to store the entry the call reports failure.
  EXPECT_FALSE(list.GetComponentByFormat(5, nullptr));
}

TEST_F(ComponentBase, VectorFormatsAndTheirExtensions) {
  EncoderList list;
  EXPECT_FALSE(list.IsVectorFormat(0));  // nothing is a vector format before the type list
  Build(&list);
  struct Row {
    int32_t formatId;
    bool vector;
    const char* extension;
  };
  // Id 2, PDF, counts as a vector format but has no extension here, so an empty extension does not
  // mean that the format is not vector.
  const Row rows[] = {{1, true, "eps"}, {2, true, ""}, {3, true, "emf"}, {4, true, "wmf"},
                      {5, false, ""},   {0, false, ""}};
  for (const Row& row : rows) {
    EXPECT_EQ(list.IsVectorFormat(row.formatId), row.vector) << row.formatId;
    EXPECT_EQ(list.GetVectorExtension(row.formatId), QString::fromLatin1(row.extension)) << row.formatId;
  }
}

TEST_F(ComponentBase, AnEntryWithoutPatternsAddsNothingButTakesItsId) {
  EncoderList list;
  list.BuildComponentList();
  auto bare = std::make_unique<ComponentEntry>();
  bare->formatDescription = QStringLiteral("RAW");
  // Puts the bare entry between BMP and JPEG. The ids become BMP 5, bare 6, JPEG 7, GIF 8, TIFF 9
  // and PNG 10.
  list.Insert(1, std::move(bare));
  QString filter;
  list.BuildFilterString(&filter);
  EXPECT_EQ(filter, QString::fromUtf16(kVectorPart) + QString::fromUtf16(kEncoderPart) + u'|');
  EXPECT_EQ(list.components()[1]->formatId, 6);
  // JPEG is the sixth pair in the filter text but has id 7. Once an entry adds no text, a position
  // in the filter and a format id are no longer the same number.
  EXPECT_EQ(list.components()[2]->formatId, 7);  // JPEG, the second piece of the list
  EXPECT_EQ(list.components()[5]->formatId, 10);
  // Filled beforehand to show that the call empties its output even when it has nothing to add.
  QString piece = QStringLiteral("left over");
  EXPECT_EQ(list.FormatFilterEntry(list.components()[1].get(), &piece), 0);
  EXPECT_TRUE(piece.isEmpty());
}

TEST_F(ComponentBase, FilterEntriesCountTheirExtensions) {
  EncoderList list;
  list.BuildComponentList();
  // Patterns per encoder in list order: BMP has 3, JPEG 4, GIF 1, TIFF 2 and PNG 1.
  const int32_t counts[] = {3, 4, 1, 2, 1};
  for (size_t i = 0; i < 5; ++i) {
    QString piece;
    EXPECT_EQ(list.FormatFilterEntry(list.components()[i].get(), &piece), counts[i]) << i;
  }
}

TEST_F(ComponentBase, WithoutTheVectorStringTheEncodersNumberFromOne) {
  // With this string absent there are no vector types to count, so numbering starts at the first
  // encoder: BMP gets id 1 instead of 5.
  pwresources::SetAbsentStrings({2235});
  EncoderList list;
  EXPECT_EQ(Build(&list), QString::fromUtf16(kEncoderPart) + u'|');
  EXPECT_EQ(list.vectorCount(), 0);
  EXPECT_EQ(list.epsFormat(), 0);
  EXPECT_EQ(list.components()[0]->formatId, 1);
  EXPECT_EQ(list.components()[4]->formatId, 5);
  ComponentEntry* entry = nullptr;
  ASSERT_TRUE(list.GetComponentByFormat(1, &entry));
  EXPECT_EQ(entry->mimeType, QStringLiteral("image/bmp"));
  EXPECT_FALSE(list.IsVectorFormat(1));
}

TEST_F(ComponentBase, ExtensionsMatchAnyPatternWithoutCase) {
  EncoderList list;
  Build(&list);
  struct Row {
    const char* extension;
    int32_t formatId;  // 0: none
  };
  // A leading dot and the letter case are ignored, but the whole extension has to match: "jp" does
  // not find JPEG, and "*" is no wildcard. "eps" belongs to a vector format, which this search
  // does not cover.
  const Row rows[] = {{"jpg", 6}, {"JFIF", 6}, {".tiff", 8}, {"Png", 9}, {"rle", 5},
                      {"jp", 0},  {"", 0},     {"eps", 0},   {"*", 0}};
  for (const Row& row : rows) {
    // A pointer that is neither null nor valid. A failed search has to overwrite it with null, or
    // the check below would follow it.
    ComponentEntry* entry = reinterpret_cast<ComponentEntry*>(1);
    const bool found = list.FindComponentByExtension(QString::fromLatin1(row.extension), &entry);
    EXPECT_EQ(found, row.formatId != 0) << row.extension;
    EXPECT_EQ(entry ? entry->formatId : 0, row.formatId) << row.extension;
  }
  ComponentEntry* first = nullptr;
  // The first entry is returned whatever number is passed; only the empty list further down makes
  // the call fail.
  ASSERT_TRUE(list.GetFirstComponent(99, &first));
  EXPECT_EQ(first->formatId, 5);
  EncoderList empty;
  EXPECT_FALSE(empty.GetFirstComponent(0, &first));
}

TEST_F(ComponentBase, ErrorTexts) {
  EncoderList list;
  struct Row {
    int32_t status;
    const char16_t* text;
  };
  // Status -128 gives no text at all. Statuses -43 and 2 share one text, and a status without a
  // text of its own, such as 4014 or -3001, gets the general one with its number in brackets.
  const Row rows[] = {
      {-128, u""},
      {-43, u"指定されたファイルが見つかりません。"},
      {2, u"指定されたファイルが見つかりません。"},
      {4013, u"スライドオブジェクトが選択されていません。"},
      {4014, u"原因不明のエラーが発生しました : [4014]"},
      {-3001, u"原因不明のエラーが発生しました : [-3001]"},
      {int32_t(0x8007000Eu), u"メモリ不足です。現在のファイルを保存して、開いている他のアプリケーションを閉じ、メモリを解放してください。"},
      {-3003, u"QuickTime(R)コンポーネントが登録されていません。"},
      {93, u"イメージを変換できません。"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(list.GetErrorText(row.status), QString::fromUtf16(row.text)) << row.status;
  // Takes away the file-not-found text and the general one. A fixed English text stands in for
  // both, while -128 stays empty.
  pwresources::SetAbsentStrings({3679, 3721});
  EXPECT_EQ(list.GetErrorText(-43), QStringLiteral("(Cannot load error msg)"));
  EXPECT_EQ(list.GetErrorText(4014), QStringLiteral("(Cannot load error msg)"));
  EXPECT_EQ(list.GetErrorText(-128), QString());
}

TEST_F(ComponentBase, TheUnknownErrorTextIsNeverAFormat) {
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    // The number replaces the first %d and the rest stays as it is, the second %d included. Passed
    // to a printf function, this text would make %s and %n use arguments that do not exist.
    if (id == 3721) return QStringLiteral("%s %n [%d] %d");
    return std::nullopt;
  });
  EncoderList list;
  EXPECT_EQ(list.GetErrorText(7), QStringLiteral("%s %n [7] %d"));
  pwresources::SetStringHook(nullptr);
}

TEST_F(ComponentBase, SettingsBlockIsSixLittleEndianWords) {
  const ComponentSettings s{0x00480000, 75, 1000, 2, 24, 1};
  const QByteArray bytes = ComponentSettingsBytes(s);
  // Six words of four bytes, lowest byte first: 75 is 4b000000, and 1000, or 0x3E8, is e8030000.
  const QByteArray expected = QByteArray::fromHex(
      "00004800" "4b000000" "e8030000" "02000000" "18000000" "01000000");
  EXPECT_EQ(bytes, expected);
  ComponentSettings back{};
  ASSERT_TRUE(ReadComponentSettings(bytes, &back));
  EXPECT_EQ(ComponentSettingsBytes(back), expected);
  // The length must be exactly 24 bytes; both 23 and 25 are refused.
  EXPECT_FALSE(ReadComponentSettings(bytes.left(23), &back));
  EXPECT_FALSE(ReadComponentSettings(bytes + '\0', &back));
}

TEST_F(ComponentBase, FileTypesAndTheirComponents) {
  struct Row {
    int16_t fileType;
    const char* osType;  // null: 0
  };
  const Row rows[] = {{1, "TIFF"}, {2, "BMPf"}, {3, "PICT"}, {5, "PNGf"}, {8, "GIFf"},
                      {12, "FPix"}, {0, nullptr}, {13, nullptr}, {-1, nullptr}};
  for (const Row& row : rows) {
    OSType expected = 0;
    // Packs four characters with the first in the highest byte, so "TIFF" gives 0x54494646. A null
    // name leaves 0, the value expected for file types without a code.
    for (int i = 0; row.osType && i < 4; ++i) expected = expected << 8 | uint8_t(row.osType[i]);
    EXPECT_EQ(FileTypeToOSType(row.fileType), expected) << row.fileType;
  }
  // Only the BMP importer and the BMP and PICT exporters are registered; a file type without a
  // Toolbox type opens the default component of its kind.
  struct Open {
    int16_t fileType;
    bool importer, exporter;
  };
  const Open opens[] = {{2, true, true}, {3, false, true}, {5, false, false},
                        {0, true, true}, {13, true, true}};
  for (const Open& o : opens) {
    const ComponentInstance imp = OpenGraphicsImporter(o.fileType);
    const ComponentInstance exp = OpenGraphicsExporter(o.fileType);
    EXPECT_EQ(imp != nullptr, o.importer) << o.fileType;
    EXPECT_EQ(exp != nullptr, o.exporter) << o.fileType;
    if (imp) {
      EXPECT_EQ(pwml_CloseComponent(imp), 0);
    }
    if (exp) {
      EXPECT_EQ(pwml_CloseComponent(exp), 0);
    }
  }
}

TEST_F(ComponentBase, TheImportedProfileGoesWithTheObject) {
  Handle profile = pwml_NewHandle(16);
  ASSERT_NE(profile, nullptr);
  // The profile is held globally, not by a list, yet destroying a list clears it. The test does
  // not dispose of the handle itself.
  SetImportedColorProfile(profile);
  {
    EncoderList list;
    EXPECT_EQ(GetImportedColorProfile(), profile);
  }
  EXPECT_EQ(GetImportedColorProfile(), nullptr);
}

}  // namespace

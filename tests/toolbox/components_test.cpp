/*
 * Checks the component manager for picture exporters and importers: how a search walks its
 * registry, how instances open and close, and which status the calls give. An instance comes from
 * a default open or a lookup by file, is handed to the export, import and atom calls, and ends
 * with a close or with the manager's shutdown. Name strings come from library resources, so the
 * tests run both without them and with a hook that supplies them.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QSettings>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/resources/resources.h"
#include "platform/uisink/uisink.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/bmp_options_dialog.h"

namespace {

using qdtest::QuickDrawTest;

// A zero type or subtype matches any value, and the zero flags and mask rule nothing out, so only
// the two arguments narrow a search.
ComponentDescription Looking(OSType type, OSType subtype) {
  return ComponentDescription{type, subtype, 0, 0, 0};
}

// The library's own strings and dialog templates, which it does not ship, answered for a test.
class LibraryResources {
 public:
  explicit LibraryResources(std::map<std::pair<QString, int32_t>, QByteArray> resources) {
    pwresources::SetResourceHook(
        [resources](const QString& type, int32_t id) -> std::optional<QByteArray> {
          auto it = resources.find({type, id});
          if (it == resources.end()) return std::nullopt;
          return it->second;
        });
  }
  // Leaving the hook in place would let the strings reach later tests. It is cleared, not put back
  // to an earlier one, so only one object of this class may live at a time.
  ~LibraryResources() { pwresources::SetResourceHook(nullptr); }
};

FSSpec SpecOf(const QString& path) {
  FSSpec spec{};
  const QByteArray bytes = path.toUtf8();
  // A Pascal string: the first byte holds the length and the text follows it. The whole path goes
  // into name, so its UTF-8 form has to fit there after the length byte.
  spec.name[0] = uint8_t(bytes.size());
  std::memcpy(spec.name + 1, bytes.constData(), size_t(bytes.size()));
  return spec;
}

QByteArray BytesOf(Handle h) { return QByteArray(*h, qsizetype(pwml_GetHandleSize(h))); }

class Components : public QuickDrawTest {
 protected:
  // A failed open is reported but doesn't stop the test; the result is then whatever the call left
  // in ci, so check it before relying on it.
  ComponentInstance Open(OSType type, OSType subtype) {
    ComponentInstance ci = nullptr;
    EXPECT_EQ(pwml_OpenADefaultComponent(type, subtype, &ci), 0);
    return ci;
  }
};

// The registry order is BMP exporter, BMP importer, PICT exporter, TIFF exporter, TIFF importer,
// and a search goes on after the component it is given. That is why the second exporter found is
// called third: the BMP importer between the two is skipped.
TEST_F(Components, FindingFollowsTheRegistryOrder) {
  ComponentDescription exporters = Looking(GraphicsExporterComponentType, 0);
  Component first = pwml_FindNextComponent(nullptr, &exporters);
  ASSERT_NE(first, nullptr);
  Component third = pwml_FindNextComponent(first, &exporters);
  ASSERT_NE(third, nullptr);
  // The TIFF exporter follows the three entries of the original registry.
  Component fourth = pwml_FindNextComponent(third, &exporters);
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(pwml_FindNextComponent(fourth, &exporters), nullptr);
  ComponentDescription importers = Looking(GraphicsImporterComponentType, 0);
  Component fifth = pwml_FindNextComponent(pwml_FindNextComponent(nullptr, &importers), &importers);
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(pwml_FindNextComponent(fifth, &importers), nullptr);

  // With no type given, the exporter and the importer of the same subtype both match, in registry
  // order.
  ComponentDescription bmp = Looking(0, kQTFileTypeBMP);
  EXPECT_EQ(pwml_FindNextComponent(nullptr, &bmp), first);
  Component second = pwml_FindNextComponent(first, &bmp);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(pwml_FindNextComponent(second, &bmp), nullptr);

  struct Row {
    Component c;
    ComponentDescription d;
  } rows[] = {
      {first, {FourCC("grex"), FourCC("BMPf"), FourCC("BMP "), 1, 1}},
      {second, {FourCC("grip"), FourCC("BMPf"), FourCC("BMP "), 0x800000, 0x800000}},
      {third, {FourCC("grex"), FourCC("PICT"), FourCC("PIC "), 1, 1}},
      {fourth, {FourCC("grex"), FourCC("TIFF"), FourCC("TIF "), 1, 1}},
      {fifth, {FourCC("grip"), FourCC("TIFF"), FourCC("TIF "), 0x800000, 0x800000}},
  };
  for (const Row& row : rows) {
    ComponentDescription d{};
    // The description is filled in although the status is -2005, which here goes with passing no
    // name handle.
    EXPECT_EQ(pwml_GetComponentInfo(row.c, &d, nullptr, nullptr, nullptr), -2005);
    EXPECT_EQ(std::memcmp(&d, &row.d, sizeof d), 0);
  }
  // An address that isn't in the registry: a search from it finds nothing, and asking for its
  // information gives -2005 as well.
  ComponentRecord* unknown = reinterpret_cast<ComponentRecord*>(&exporters);
  EXPECT_EQ(pwml_FindNextComponent(unknown, &exporters), nullptr);
  EXPECT_EQ(pwml_GetComponentInfo(unknown, nullptr, nullptr, nullptr, nullptr), -2005);
  EXPECT_EQ(pwml_OpenComponent(nullptr), nullptr);
}

TEST_F(Components, OpeningAndClosingInstances) {
  ComponentInstance importer = Open(GraphicsImporterComponentType, 0);
  ASSERT_NE(importer, nullptr);
  // Set to a live instance first, so the null below shows that a failed open clears the result.
  ComponentInstance out = importer;
  EXPECT_EQ(pwml_OpenADefaultComponent(0, kQTFileTypeBMP, &out), -2006);
  EXPECT_EQ(out, nullptr);

  // The answer depends on the component behind the instance: 11, 29 and 30 hold for the BMP
  // importer but not for the PICT exporter, while 1 and 12 hold for neither.
  struct Row {
    int16_t selector;
    int32_t bmp, pict;
  } rows[] = {{5, 1, 1},  {11, 1, 0}, {29, 1, 0}, {30, 1, 0}, {35, 1, 1},
              {45, 1, 1}, {58, 1, 1}, {66, 1, 1}, {1, 0, 0},  {12, 0, 0}};
  ComponentInstance pict = Open(GraphicsExporterComponentType, kQTFileTypePicture);
  for (const Row& row : rows) {
    EXPECT_EQ(pwml_CallComponentCanDo(importer, row.selector), row.bmp) << row.selector;
    EXPECT_EQ(pwml_CallComponentCanDo(pict, row.selector), row.pict) << row.selector;
  }
  OSType extension = 0;
  EXPECT_EQ(pwml_GraphicsExportGetDefaultFileNameExtension(importer, &extension), 0);
  EXPECT_EQ(extension, FourCC("BMP "));
  EXPECT_EQ(pwml_GraphicsExportGetDefaultFileNameExtension(pict, &extension), 0);
  EXPECT_EQ(extension, FourCC("PIC "));

  EXPECT_EQ(pwml_CloseComponent(importer), 0);
  // The closed instance is recognised and refused, not closed twice.
  EXPECT_EQ(pwml_CloseComponent(importer), -2005);
  EXPECT_EQ(pwml_CallComponentCanDo(importer, 5), 0);
  EXPECT_EQ(pwml_CloseComponent(pict), 0);
  // Instances left open are the manager's to delete at shutdown.
  Open(GraphicsExporterComponentType, kQTFileTypeBMP);
}

TEST_F(Components, NameStringsAreNotShipped) {
  const QString file = pwtest::TempRoot() + "/picture.bmp";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM");
  }
  ComponentDescription exporters = Looking(GraphicsExporterComponentType, 0);
  Component bmp = pwml_FindNextComponent(nullptr, &exporters);
  Handle name = pwml_NewHandle(8);
  EXPECT_EQ(pwml_GetComponentInfo(bmp, nullptr, name, nullptr, nullptr), -2070);
  // The handle is cut from 8 bytes to 1, a zero length byte, so the caller gets an empty Pascal
  // string.
  EXPECT_EQ(pwml_GetHandleSize(name), 1);
  EXPECT_EQ((*name)[0], 0);

  const FSSpec spec = SpecOf(file);
  ComponentInstance importer = reinterpret_cast<ComponentInstance>(name);
  EXPECT_EQ(pwml_GetGraphicsImporterForFile(&spec, &importer), -2005);
  EXPECT_EQ(importer, nullptr);
  const FSSpec missing = SpecOf(pwtest::TempRoot() + "/absent.bmp");
  // A missing file gives status 0 with a null importer, so callers have to test the pointer and
  // not just the status.
  EXPECT_EQ(pwml_GetGraphicsImporterForFile(&missing, &importer), 0);
  EXPECT_EQ(importer, nullptr);

  ComponentInstance ci = Open(GraphicsExporterComponentType, kQTFileTypeBMP);
  QTAtomContainer atoms = nullptr;
  EXPECT_EQ(pwml_GraphicsImportGetMIMETypeList(ci, &atoms), 0);
  // The container is the instance itself, so the atom calls below work directly on it.
  EXPECT_EQ(atoms, ci);
  EXPECT_EQ(pwml_QTCountChildrenOfType(atoms, 0, kQTAtomTypeExtension), 1);
  EXPECT_EQ(pwml_QTFindChildByID(atoms, 0, kQTAtomTypeExtension, 1, nullptr), 1);
  EXPECT_EQ(pwml_QTCopyAtomDataToHandle(atoms, 1, name), -2070);
  EXPECT_EQ((*name)[0], 0);
  pwml_DisposeHandle(name);
}

TEST_F(Components, NameStringsWhenTheLibraryCarriesThem) {
  // Has to stay in scope while the calls run, as its destructor takes the strings away again.
  LibraryResources strings({{{"PWML_STRING", 27462}, "BMP"}, {{"PWML_STRING", 27464}, "PICT"}});
  // The extension "Bmp" still matches the string "BMP", so case plays no part in the lookup. The
  // two bytes written below are content enough for it.
  const QString file = pwtest::TempRoot() + "/Picture.Bmp";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM");
  }
  const FSSpec spec = SpecOf(file);
  ComponentInstance importer = nullptr;
  ASSERT_EQ(pwml_GetGraphicsImporterForFile(&spec, &importer), 0);
  ASSERT_NE(importer, nullptr);
  // The exporter comes first and shares the importer's name, so a BMP file opens it.
  int32_t depth = 0;
  EXPECT_EQ(pwml_GraphicsExportGetDepth(importer, &depth), 0);
  EXPECT_EQ(depth, 32);
  Handle data = pwml_NewHandle(1);
  EXPECT_EQ(pwml_QTCopyAtomDataToHandle(importer, 1, data), 0);
  // The atom gives the name in small letters and without a length byte, while the component's own
  // name, read further down, keeps its capitals behind one: 4, then PICT.
  EXPECT_EQ(BytesOf(data), QByteArray("bmp"));
  EXPECT_EQ(pwml_QTCopyAtomDataToHandle(importer, 2, data), -2201);
  ComponentDescription pictType = Looking(0, kQTFileTypePicture);
  EXPECT_EQ(pwml_GetComponentInfo(pwml_FindNextComponent(nullptr, &pictType), nullptr, data,
                                  nullptr, nullptr),
            0);
  EXPECT_EQ(BytesOf(data), QByteArray("\x04PICT"));
  pwml_DisposeHandle(data);
  EXPECT_EQ(pwml_CloseComponent(importer), 0);
}

// Where each call of an instance ends when the instance is open, closed, or there is no manager.
TEST_F(Components, StatusMatrix) {
  constexpr ComponentResult kBadSelector = int32_t(0x80008002u);
  ComponentInstance open = Open(GraphicsExporterComponentType, kQTFileTypeBMP);
  // Kept for use after its close: the rows show which calls notice a closed instance with -2005
  // and which answer the same either way.
  ComponentInstance closed = Open(GraphicsExporterComponentType, kQTFileTypeBMP);
  ASSERT_EQ(pwml_CloseComponent(closed), 0);
  Handle h = pwml_NewHandle(4);
  Fixed f = 0;
  int32_t n = 0;
  uint32_t u = 0;
  Boolean b = false;
  OSType t = 0;
  Rect r{};
  struct Row {
    const char* call;
    std::function<ComponentResult(ComponentInstance)> run;
    ComponentResult whenOpen, whenClosed, withoutManager;
  };
  const std::vector<Row> rows = {
      {"SetInputHandle", [&](auto ci) { return pwml_GraphicsExportSetInputHandle(ci, h, nullptr); },
       0, -2005, kBadSelector},
      {"SetInputPicture null",
       [](auto ci) { return pwml_GraphicsExportSetInputPicture(ci, nullptr); }, -2005, -2005,
       kBadSelector},
      {"SetOutputFile null", [](auto ci) { return pwml_GraphicsExportSetOutputFile(ci, nullptr); },
       -2005, -2005, kBadSelector},
      {"SetDepth", [](auto ci) { return pwml_GraphicsExportSetDepth(ci, 8); }, 0, -2005,
       kBadSelector},
      {"GetResolution", [&](auto ci) { return pwml_GraphicsExportGetResolution(ci, &f, &f); },
       -2201, -2201, kBadSelector},
      {"SetResolution", [](auto ci) { return pwml_GraphicsExportSetResolution(ci, 1, 1); }, -2201,
       -2201, kBadSelector},
      {"GetCompressionMethod",
       [&](auto ci) { return pwml_GraphicsExportGetCompressionMethod(ci, &n); }, kBadSelector,
       kBadSelector, kBadSelector},
      {"SetCompressionQuality",
       [](auto ci) { return pwml_GraphicsExportSetCompressionQuality(ci, 1); }, kBadSelector,
       kBadSelector, kBadSelector},
      {"GetDontRecompress", [&](auto ci) { return pwml_GraphicsExportGetDontRecompress(ci, &b); },
       kBadSelector, kBadSelector, kBadSelector},
      {"GetTargetDataSize", [&](auto ci) { return pwml_GraphicsExportGetTargetDataSize(ci, &u); },
       kBadSelector, kBadSelector, kBadSelector},
      {"SetColorSyncProfile",
       [&](auto ci) { return pwml_GraphicsExportSetColorSyncProfile(ci, h); }, kBadSelector,
       kBadSelector, kBadSelector},
      {"GetOutputFileTypeAndCreator",
       [&](auto ci) { return pwml_GraphicsExportGetOutputFileTypeAndCreator(ci, &t, &t); },
       kBadSelector, kBadSelector, kBadSelector},
      {"ImportSetDataHandle", [&](auto ci) { return pwml_GraphicsImportSetDataHandle(ci, h); }, 0,
       -2005, kBadSelector},
      {"ImportSetClip", [](auto ci) { return pwml_GraphicsImportSetClip(ci, nullptr); }, 0, 0,
       kBadSelector},
      {"ImportGetImageCount", [&](auto ci) { return pwml_GraphicsImportGetImageCount(ci, &u); },
       kBadSelector, kBadSelector, kBadSelector},
      {"ImportGetGraphicsMode",
       [&](auto ci) { return pwml_GraphicsImportGetGraphicsMode(ci, &n, nullptr); }, kBadSelector,
       kBadSelector, kBadSelector},
      {"ImportDraw", [](auto ci) { return pwml_GraphicsImportDraw(ci); }, -2201, -2201,
       kBadSelector},
      {"ImportGetNaturalBounds",
       [&](auto ci) { return pwml_GraphicsImportGetNaturalBounds(ci, &r); }, -2201, -2201,
       kBadSelector},
      {"DoExport without output", [&](auto ci) { return pwml_GraphicsExportDoExport(ci, &u); },
       -2209, -2005, kBadSelector},
      {"RequestSettings",
       [](auto ci) { return pwml_GraphicsExportRequestSettings(ci, nullptr, nullptr); }, -128,
       -2005, kBadSelector},
      {"CanDo", [](auto ci) { return pwml_CallComponentCanDo(ci, 5); }, 1, 0, kBadSelector},
      {"GetMIMETypeList",
       [](auto ci) {
         QTAtomContainer atoms = nullptr;
         return pwml_GraphicsImportGetMIMETypeList(ci, &atoms);
       },
       0, -2005, kBadSelector},
  };
  // All rows share one open instance and run in table order, so state carries over: DoExport gives
  // -2209 only while no earlier row has set an output, and the SetOutputFile row with null does
  // not.
  for (const Row& row : rows) {
    EXPECT_EQ(row.run(open), row.whenOpen) << row.call;
    EXPECT_EQ(row.run(closed), row.whenClosed) << row.call;
  }
  pwml_Terminate();
  // Without a manager all rows end in kBadSelector, even ImportSetClip, which accepted a closed
  // instance.
  for (const Row& row : rows) EXPECT_EQ(row.run(open), row.withoutManager) << row.call;
  ComponentInstance out = open;
  // Calls on the manager itself give -2092 instead; the search below gives null and the atom count
  // 0.
  EXPECT_EQ(pwml_OpenADefaultComponent(GraphicsExporterComponentType, 0, &out), -2092);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(pwml_CloseComponent(open), -2092);
  EXPECT_EQ(pwml_GetCodecInfo(nullptr, 0, nullptr), -2092);
  EXPECT_EQ(pwml_GraphicsImportBMPImageAsPicture(u"x.bmp", nullptr), -2092);
  ComponentDescription any = Looking(0, 0);
  EXPECT_EQ(pwml_FindNextComponent(nullptr, &any), nullptr);
  EXPECT_EQ(pwml_QTCountChildrenOfType(nullptr, 0, kQTAtomTypeExtension), 0);
  ASSERT_EQ(pwml_Initialize(1), 0);
  // With the manager back, the call that gave -2092 above gets as far as its own answer, -2201.
  EXPECT_EQ(pwml_GetCodecInfo(nullptr, 0, nullptr), -2201);
  EXPECT_EQ(pwml_GWorldToBMP(nullptr, 0), -2201);
}

}  // namespace

/*
 * Loads the library together with a test media layer and watches which of the layer's functions
 * each pwml_ call lands in. The layer exports two variables, LastCalled and CallCount; a test
 * clears or samples them, makes a call and compares. The Forwarding tests expect calls to arrive
 * under the right name, and to stop arriving after pwml_Terminate. The LackingMediaLayer tests
 * start from a folder whose layer misses one name and expect the library's own code to answer for
 * that manager. The folder is set before pwml_Initialize, because the names are bound during the
 * start.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QSettings>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/toolbox/media_layer_fixture.h"
#include "toolbox/pwml.h"

namespace {

using mediatest::SetMediaLayerFolder;
using Forwarding = mediatest::NamedMediaLayer;

TEST_F(Forwarding, EveryBoundCallReachesTheFunctionOfItsName) {
  ASSERT_EQ(status_, 0);
  ASSERT_TRUE(pwml_UsingQuickTime());
  // The loop below writes through this pointer, so the test has to stop here if the layer's
  // variable was not found.
  ASSERT_NE(lastCalled_, nullptr);
  Handle h = nullptr;
  FSSpec spec{};
  int16_t refNum = 0;
  int32_t n = 0;
  uint32_t u = 0;
  KeyMap keys{};
  Point pt{};
  EventRecord event{};
  // The key is the name the layer reports, which can differ from the pwml_ name: pwml_Fix2Double
  // has to arrive as Fix2X. Arguments are mostly null or zero because only the arrival counts.
  // Where a result is checked, it is the layer's answer, such as 0 from FSClose for a file number
  // that the emulation rejects with -43.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"FindWordBreaks", [] { pwml_FindWordBreaks(nullptr, 0, 0, 0, nullptr, nullptr, 0); }},
      {"FixDiv", [] { pwml_FixDiv(1, 2); }},
      {"FixMul", [] { pwml_FixMul(1, 2); }},
      {"FixRatio", [] { pwml_FixRatio(1, 2); }},
      {"FixRound", [] { pwml_FixRound(1); }},
      {"FracSqrt", [] { pwml_FracSqrt(1); }},
      {"StringWidth", [] { pwml_StringWidth(nullptr); }},
      {"Fix2X", [] { pwml_Fix2Double(1); }},
      {"GetScrap", [&] { pwml_GetScrap(h, 0, &n); }},
      {"PutScrap", [] { pwml_PutScrap(0, 0, nullptr); }},
      {"ZeroScrap", [] { pwml_ZeroScrap(); }},
      {"AddResource", [&] { pwml_AddResource(h, 0, 0, nullptr); }},
      {"ChangedResource", [&] { pwml_ChangedResource(h); }},
      {"CountResources", [] { EXPECT_EQ(pwml_CountResources(0), 0); }},
      {"CloseResFile", [] { pwml_CloseResFile(0); }},
      {"CurResFile", [] { EXPECT_EQ(pwml_CurResFile(), 0); }},
      {"DetachResource", [&] { pwml_DetachResource(h); }},
      {"Get1Resource", [] { pwml_Get1Resource(0, 0); }},
      {"GetIcon", [] { pwml_GetIcon(0); }},
      {"GetIndResource", [] { pwml_GetIndResource(0, 0); }},
      {"GetIndString", [] { pwml_GetIndString(nullptr, 0, 0); }},
      {"GetResInfo", [&] { pwml_GetResInfo(h, nullptr, nullptr, nullptr); }},
      {"GetResource", [] { pwml_GetResource(0, 0); }},
      {"GetPicture", [] { pwml_GetPicture(0); }},
      {"ReleaseResource", [&] { pwml_ReleaseResource(h); }},
      {"RemoveResource", [&] { pwml_RemoveResource(h); }},
      {"ResError", [] { EXPECT_EQ(pwml_ResError(), 0); }},
      {"UseResFile", [] { pwml_UseResFile(0); }},
      {"WriteResource", [&] { pwml_WriteResource(h); }},
      {"EventAvail", [&] { pwml_EventAvail(0, &event); }},
      {"FlushEvents", [] { pwml_FlushEvents(0, 0); }},
      {"FlushVol", [] { EXPECT_EQ(pwml_FlushVol(nullptr, 0), 0); }},
      {"Gestalt", [&] { EXPECT_EQ(pwml_Gestalt(0, &n), 0); }},
      {"GetCaretTime", [] { pwml_GetCaretTime(); }},
      {"GetCTSeed", [] { pwml_GetCTSeed(); }},
      {"GetDateTime", [&] { pwml_GetDateTime(&u); }},
      {"GetKeys", [&] { pwml_GetKeys(keys); }},
      {"GetMouse", [&] { pwml_GetMouse(&pt); }},
      {"LMGetTicks", [] { pwml_LMGetTicks(); }},
      {"MacGetCursor", [] { pwml_MacGetCursor(0); }},
      {"MacSetCursor", [] { pwml_MacSetCursor(nullptr); }},
      {"MacShowCursor", [] { pwml_MacShowCursor(); }},
      {"Random", [] { pwml_Random(); }},
      {"StillDown", [] { pwml_StillDown(); }},
      {"SysBeep", [] { pwml_SysBeep(0); }},
      {"TickCount", [] { pwml_TickCount(); }},
      {"WaitNextEvent", [&] { pwml_WaitNextEvent(0, &event, 0, nullptr); }},
      {"PrClose", [] { pwml_PrClose(); }},
      {"PrCloseDoc", [] { pwml_PrCloseDoc(nullptr); }},
      {"PrClosePage", [] { pwml_PrClosePage(nullptr); }},
      {"PrDlgMain", [&] { pwml_PrDlgMain(h, nullptr); }},
      {"PrError", [] { pwml_PrError(); }},
      {"PrGeneral", [] { pwml_PrGeneral(nullptr); }},
      {"PrintDefault", [&] { pwml_PrintDefault(h); }},
      {"PrJobDialog", [&] { pwml_PrJobDialog(h); }},
      {"PrJobInit", [&] { pwml_PrJobInit(h); }},
      {"PrOpen", [] { pwml_PrOpen(); }},
      {"PrOpenDoc", [&] { pwml_PrOpenDoc(h, nullptr, nullptr); }},
      {"PrOpenPage", [] { pwml_PrOpenPage(nullptr, nullptr); }},
      {"PrPicFile", [&] { pwml_PrPicFile(h, nullptr, nullptr, nullptr, nullptr); }},
      {"PrSetError", [] { pwml_PrSetError(0); }},
      {"PrStlDialog", [&] { pwml_PrStlDialog(h); }},
      {"PrStlInit", [&] { pwml_PrStlInit(h); }},
      {"PrValidate", [&] { pwml_PrValidate(h); }},
      {"FSClose", [] { EXPECT_EQ(pwml_FSClose(12345), 0); }},
      {"FSDelete", [] { pwml_FSDelete(nullptr, 0); }},
      {"FSMakeFSSpec", [&] { pwml_FSMakeFSSpec(0, 0, nullptr, &spec); }},
      {"FSpCreate", [&] { pwml_FSpCreate(&spec, 0, 0, 0); }},
      {"FSpCreateResFile", [&] { pwml_FSpCreateResFile(&spec, 0, 0, 0); }},
      {"FSpOpenDF", [&] { pwml_FSpOpenDF(&spec, 1, &refNum); }},
      {"FSpOpenResFile", [&] { pwml_FSpOpenResFile(&spec, 1); }},
      {"FSRead", [&] { pwml_FSRead(0, &n, nullptr); }},
      {"FSWrite", [&] { pwml_FSWrite(0, &n, nullptr); }},
      {"GetEOF", [&] { pwml_GetEOF(0, &n); }},
      {"GetFInfo", [] { EXPECT_EQ(pwml_GetFInfo(nullptr, 0, nullptr), 0); }},
      {"NativePathNameToFSSpec", [&] { pwml_NativePathNameToFSSpec(nullptr, &spec, 0); }},
      {"PBGetFInfoSync", [] { EXPECT_EQ(pwml_PBGetFInfoSync(nullptr), 0); }},
      {"Rename", [] { pwml_Rename(nullptr, 0, nullptr); }},
      {"SetEOF", [] { pwml_SetEOF(0, 0); }},
      {"SetFPos", [] { pwml_SetFPos(0, 0, 0); }},
      {"GetFPos", [&] { pwml_GetFPos(0, &n); }},
      {"FindNextComponent", [] { EXPECT_EQ(pwml_FindNextComponent(nullptr, nullptr), nullptr); }},
      {"OpenADefaultComponent", [] { pwml_OpenADefaultComponent(0, 0, nullptr); }},
      {"CloseComponent", [] { EXPECT_EQ(pwml_CloseComponent(nullptr), 0); }},
      {"GetGraphicsImporterForFile", [&] { pwml_GetGraphicsImporterForFile(&spec, nullptr); }},
      {"QTCopyAtomDataToHandle", [&] { pwml_QTCopyAtomDataToHandle(nullptr, 1, h); }},
      {"GraphicsExportDoExport", [&] { EXPECT_EQ(pwml_GraphicsExportDoExport(nullptr, &u), 0); }},
      {"GraphicsExportRequestSettings",
       [] { EXPECT_EQ(pwml_GraphicsExportRequestSettings(nullptr, nullptr, nullptr), 0); }},
      {"GraphicsExportGetCompressionMethod",
       [&] { pwml_GraphicsExportGetCompressionMethod(nullptr, &n); }},
      {"GraphicsImportSetBoundsRect", [] { pwml_GraphicsImportSetBoundsRect(nullptr, nullptr); }},
  };
  for (const auto& [name, call] : calls) {
    *lastCalled_ = nullptr;
    // The record was cleared just before, so a call that is not forwarded leaves it empty instead
    // of showing the name of the previous entry.
    call();
    EXPECT_EQ(LastCalled(), name);
  }
  // Calls the media layer has no name for are the library's own.
  *lastCalled_ = nullptr;
  // Long2Fix moves the integer into the upper half of a 16.16 number, so 2 becomes 2 * 65536 =
  // 0x00020000.
  EXPECT_EQ(pwml_Long2Fix(2), 0x00020000);
  pwml_Debugger();
  EXPECT_EQ(pwml_GWorldToBMP(nullptr, 0), -2201);
  // One check covers the three calls above: had one of them reached the layer, its name would
  // still be recorded.
  EXPECT_EQ(LastCalled(), "");
}

// The test writes and reads the layer's variable after pwml_Terminate, so the fixture's module has
// to stay loaded beyond the library's own use of it.
TEST_F(Forwarding, NothingIsForwardedOnceTheLibraryStopped) {
  ASSERT_EQ(status_, 0);
  pwml_Terminate();
  *lastCalled_ = nullptr;
  // In 16.16 form 0x00018000 is 1.5, and 1.5 * 1.5 = 2.25 is 0x00024000.
  EXPECT_EQ(pwml_FixMul(0x00018000, 0x00018000), 0x00024000);
  // When forwarded, CountResources and FSClose both answer 0, so -193 and -43 can only come from
  // the emulation.
  EXPECT_EQ(pwml_CountResources(0), -193);
  EXPECT_EQ(pwml_FSClose(12345), -43);
  EXPECT_FALSE(pwml_PrValidate(nullptr));
  EXPECT_EQ(LastCalled(), "");
}

// A media layer that lacks one name of a manager: the start stops with -5500 at that manager,
// which stays on its own emulation, while the managers bound before it forward. The stand-in
// counts every call that reaches it.
class LackingMediaLayer : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Ends any earlier start first, so that the next pwml_Initialize binds anew from the folder
    // set here.
    pwml_Terminate();
    folder_ = std::string(PW_MEDIA_LACKING_DIR) + GetParam() + "/";
    SetMediaLayerFolder(QString::fromStdString(folder_));
    status_ = pwml_Initialize(2);
    // RTLD_NOLOAD gives a handle only if the library has already loaded this very file, so a null
    // module_ means that the start never got as far as loading it. A handle obtained this way
    // still counts as a reference and needs its own dlclose.
    module_ = dlopen((folder_ + "QTMLClient").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module_) {
      // dlsym returns the addresses of the layer's variables, not their values, so later reads
      // through these pointers see each new call.
      callCount_ = static_cast<long*>(dlsym(module_, "CallCount"));
      lastCalled_ = static_cast<const char**>(dlsym(module_, "LastCalled"));
    }
  }
  // The folder is reset and the library restarted with 1, so tests that follow in the same process
  // do not inherit the incomplete layer. The fixture's reference is dropped only after
  // pwml_Terminate, which keeps the module mapped during the shutdown.
  void TearDown() override {
    SetMediaLayerFolder(QString());
    pwml_Terminate();
    if (module_) dlclose(module_);
    ASSERT_EQ(pwml_Initialize(1), 0);
  }

  std::string folder_;
  int16_t status_ = 0;
  void* module_ = nullptr;
  // Points into the module, like lastCalled_, and is valid only while module_ is held. Null if the
  // layer was not loaded.
  long* callCount_ = nullptr;
  const char** lastCalled_ = nullptr;
};

TEST_P(LackingMediaLayer, TheManagerStaysOnItsEmulation) {
  ASSERT_EQ(status_, -5500);
  ASSERT_NE(callCount_, nullptr);
  // The memory manager binds first and forwards whatever it found.
  const long before = *callCount_;
  // Besides showing that an earlier manager forwards, this proves that the counter moves, without
  // which the unchanged count at the end would mean nothing.
  pwml_MemError();
  EXPECT_EQ(*callCount_, before + 1);

  const std::string lacking = GetParam();
  // Keyed by the missing name. Each entry calls into the manager that lost it and, where it can,
  // checks a result that only the emulation gives.
  const std::map<std::string, std::function<void()>> ownCalls = {
      {"FixMul", [] { EXPECT_EQ(pwml_FixMul(0x00018000, 0x00018000), 0x00024000); }},
      {"GetResource", [] { EXPECT_EQ(pwml_GetResource(0, 0), nullptr); }},
      {"TickCount", [] { pwml_TickCount(); }},
      {"FSClose", [] { EXPECT_EQ(pwml_FSClose(12345), -43); }},
      {"NewRgn", [] { EXPECT_TRUE(pwml_EmptyRgn(nullptr)); }},
      {"GetPort",
       [] {
         // The variable starts with its own address, a non-null value, so the null read afterwards
         // must have been written by pwml_GetPort.
         GrafPtr port = reinterpret_cast<GrafPtr>(&port);
         pwml_GetPort(&port);
         EXPECT_EQ(port, nullptr);
       }},
      {"CloseComponent",
       [] {
         EXPECT_EQ(pwml_CloseComponent(nullptr), -2005);
         ComponentDescription exporters{GraphicsExporterComponentType, 0, 0, 0, 0};
         // The emulation keeps a component registry with an exporter in it, whereas the layer's
         // FindNextComponent returns null.
         EXPECT_NE(pwml_FindNextComponent(nullptr, &exporters), nullptr);
       }},
      // The last name of the drawing list: nothing of that manager is bound, its text and
      // palette calls included, and a failed binding builds no font list.
      {"SetPalette",
       [] {
         pwml_SetPalette(nullptr, nullptr, false);
         EXPECT_EQ(pwml_NewPalette(0, nullptr, 0, 0), nullptr);
         pwml_ForeColor(blackColor);
         int16_t family = 7;
         // The literal is a length byte of 5 and the name. It is split in two because in
         // "\x05Arial" the A would be read as a further hex digit. Family starts at 7, so 0 shows
         // that the call wrote its answer.
         pwml_GetFNum(reinterpret_cast<ConstStr255Param>("\x05" "Arial"), &family);
         EXPECT_EQ(family, 0);
       }},
  };
  // A name added to the list of parameters needs an entry in ownCalls; this check reports a
  // missing one before at() would throw.
  ASSERT_EQ(ownCalls.count(lacking), 1u);
  // Sampled anew after pwml_MemError, so that only the manager's own call is measured.
  const long counted = *callCount_;
  ownCalls.at(lacking)();
  EXPECT_EQ(*callCount_, counted);
}

// Each value serves twice: as the name of the folder under PW_MEDIA_LACKING_DIR and as the key
// into ownCalls.
INSTANTIATE_TEST_SUITE_P(OneNameMissing, LackingMediaLayer,
                         ::testing::Values("FixMul", "GetResource", "TickCount", "FSClose",
                                           "NewRgn", "GetPort", "CloseComponent",
                                           "SetPalette"));

TEST_F(Forwarding, ABoundComponentManagerMakesNoRegistryOfItsOwn) {
  ASSERT_EQ(status_, 0);
  long* count = static_cast<long*>(dlsym(module_, "CallCount"));
  ASSERT_NE(count, nullptr);
  const long before = *count;
  ComponentDescription exporters{GraphicsExporterComponentType, 0, 0, 0, 0};
  // The library's own registry would find an exporter for this description, so null shows that the
  // layer's answer is passed on without a second search.
  EXPECT_EQ(pwml_FindNextComponent(nullptr, &exporters), nullptr);
  EXPECT_EQ(pwml_CallComponentCanDo(nullptr, 5), 0);
  // Two calls must add exactly two: an extra call made by the library on the way would show here,
  // which LastCalled alone could not tell.
  EXPECT_EQ(*count, before + 2);
  EXPECT_EQ(LastCalled(), "CallComponentCanDo");
}

}  // namespace

/*
 * Drives the core's startup and shutdown with a replaced emulation starter, log sink and font
 * clean-up, so that tests can count starts and read the steps back from the captured log. Start
 * takes one emulation reference through Initialize, and PWCoreInit then adds the core's own; Stop
 * releases them in the opposite order. The start count, hooks and stored preferences outlive a
 * single test, so the fixture resets them on both sides. The last test needs none of this and
 * checks the in-place byte swapping of resource words.
 */
#include "core/core_startup.h"
#include "objects/core_init.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>

#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/font_services.h"
#include "core/intl.h"
#include "core/keyword_tables.h"
#include "core/number_conversion.h"
#include "core/preferences.h"
#include "core/symbol_table.h"
#include "objects/clipboard_formats.h"
#include "objects/hit_port.h"
#include "platform/bytes.h"
#include "platform/mfc/exceptions.h"
#include "platform/profile/profile.h"
#include "platform/resources/resources.h"

namespace {

constexpr char kPrefix[] = "CPWQTML::PWCoreInit() : ";

int gFontCleanUps = 0;
void CountCleanUp() { ++gFontCleanUps; }

// The core as the application object brings it up and takes it down, with the log captured.
class CoreStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A count of 0 makes the next start call the starter; from a higher count it would only add a
    // reference.
    pwcore::SetToolboxStartCount(0);
    // The lambda reads startStatus_ when it is called, so a test can choose the emulation's result
    // after SetUp has run.
    pwcore::SetToolboxStarter([this] {
      ++starts_;
      return startStatus_;
    });
    pwcore::SetDebugLogSink([this](const char* text) { log_.emplace_back(text); });
    oldOps_ = SetFontManagerOps({&CountCleanUp, nullptr});
    gFontCleanUps = 0;
    pwprofile::DeleteProfileSection(QStringLiteral("Preferences"));
  }
  void TearDown() override {
    // A test that ended early may leave the core up. It is taken down while the sink and the font
    // operations are still installed, and skipped when there are no core variables.
    if (GetPWVars()) PWCoreExit();
    // The starter and the sink capture this fixture, so they must be removed before it is
    // destroyed.
    pwcore::SetToolboxStarter(nullptr);
    pwcore::SetCoreInitStepHook(nullptr);
    pwcore::SetDebugLogSink(nullptr);
    pwcore::SetToolboxStartCount(0);
    pwresources::SetResourceHook(nullptr);
    SetFontManagerOps(oldOps_);
    ResetCurrentRecords();
    // Deleted after PWCoreExit, because the teardown itself writes the preferences and would
    // otherwise pass them on to the next test.
    pwprofile::DeleteProfileSection(QStringLiteral("Preferences"));
  }

  // The step lines of the log, by step name; "!" marks a failure line.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const std::string& line : log_) {
      if (line.rfind(kPrefix, 0) != 0) continue;
      // sizeof counts the terminating zero of the prefix, hence the - 1.
      std::string rest = line.substr(sizeof kPrefix - 1);
      const std::string ok = "() succeeded.\n";
      // Only a line with a name before the success ending counts as a step. "PWVInit()
      // succeeded.\n" becomes "PWVInit", while "failed, memory exception.\n" is kept whole as
      // "!failed, memory exception.\n".
      if (rest.size() > ok.size() && rest.compare(rest.size() - ok.size(), ok.size(), ok) == 0)
        steps.push_back(rest.substr(0, rest.size() - ok.size()));
      else
        steps.push_back("!" + rest);
    }
    return steps;
  }

  // Application start: its own reference, then the core.
  PWStatus Start() {
    CPWQTML::Initialize();
    return CPWQTML::PWCoreInit();
  }
  void Stop() {
    PWCoreExit();
    ToolboxShutdown();
  }

  std::vector<std::string> log_;
  int starts_ = 0;
  int16_t startStatus_ = 0;
  FontManagerOps oldOps_;
};

// The order matters: tests cut this list at a failing step or erase an entry by its index.
const std::vector<std::string> kAllSteps = {
    "PWVInit",   "SetUpQDProcPtrs",   "SetupIntlStructures", "SKeyInit",
    "InitSymbolTable", "InitPictoDefaults", "OpenPrefs",   "CreateHitPort",
    "SetupWindowsClipboardFormats"};

TEST_F(CoreStartupTest, StepsRunInOrderAndShutdownLeavesMinusOne) {
  ASSERT_EQ(Start(), kStatusOK);
  EXPECT_EQ(Steps(), kAllSteps);
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(pwcore::ToolboxStartCount(), 2);  // the application and the core variables
  EXPECT_NE(GetIntlHandle(kIntlTokensRecord), nullptr);
  EXPECT_NE(GetSymbolTableHandle(), nullptr);
  EXPECT_NE(GetHitPort(), nullptr);
  EXPECT_NE(GetLibraryClipboardFormat(), 0u);
  Handle prefs = GetPrefsHandle();
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(prefs), kPrefsRecordSize);

  Stop();
  // PWCoreExit gives back the core's reference and ToolboxShutdown the application's. Releasing
  // the last one sets the count to -1, not 0, which marks an emulation that has been shut down.
  EXPECT_EQ(pwcore::ToolboxStartCount(), -1);
  EXPECT_EQ(gFontCleanUps, 1);
  EXPECT_EQ(GetPWVars(), nullptr);
  EXPECT_TRUE(IntlStructuresEmpty());
  EXPECT_EQ(GetSymbolTableHandle(), nullptr);
  EXPECT_EQ(GetHitPort(), nullptr);
  // The teardown stored the preferences.
  QByteArray stored;
  EXPECT_TRUE(pwprofile::GetProfileBinary(QStringLiteral("Preferences"),
                                          QStringLiteral("Pref_Data"), &stored));
  EXPECT_EQ(stored.size(), kPrefsRecordSize);
}

TEST_F(CoreStartupTest, SecondStartUpInTheSameProcessWorks) {
  ASSERT_EQ(Start(), kStatusOK);
  Stop();
  ASSERT_EQ(pwcore::ToolboxStartCount(), -1);
  // Drops the first run's lines, so that Steps below shows the second startup alone.
  log_.clear();
  // After the final shutdown the application's start only brings the count back to 0; the core
  // variables' start then starts the emulation again.
  EXPECT_EQ(CPWQTML::Initialize(), -1);
  EXPECT_EQ(starts_, 1);
  ASSERT_EQ(CPWQTML::PWCoreInit(), kStatusOK);
  EXPECT_EQ(starts_, 2);
  EXPECT_EQ(Steps(), kAllSteps);
  EXPECT_NE(GetIntlHandle(kIntlNumberRecord), nullptr);
  EXPECT_EQ(pwml_GetHandleSize(GetPrefsHandle()), kPrefsRecordSize);
  Stop();
  EXPECT_EQ(GetPWVars(), nullptr);
  EXPECT_TRUE(IntlStructuresEmpty());
}

// Initialize and ToolboxShutdown both return the count as it was before the call: 0 and 1 on the
// way up, 2 and 1 on the way down. The font clean-up runs only with the last release.
TEST_F(CoreStartupTest, CountedReferences) {
  EXPECT_EQ(CPWQTML::Initialize(), 0);
  EXPECT_EQ(CPWQTML::Initialize(), 1);  // nothing is started again
  EXPECT_EQ(starts_, 1);
  // The emulation's QuickDraw globals are the core's copy.
  EXPECT_EQ(std::memcmp(&qd, &_qd, sizeof qd), 0);
  EXPECT_EQ(LMGetCurrentPortAddress(), &qd.thePort);
  EXPECT_EQ(ToolboxShutdown(), 2);
  EXPECT_EQ(gFontCleanUps, 0);
  EXPECT_EQ(ToolboxShutdown(), 1);
  EXPECT_EQ(gFontCleanUps, 1);
  EXPECT_EQ(pwcore::ToolboxStartCount(), -1);
}

// Throws from the step hook at a chosen step and checks how PWCoreInit turns the exception into a
// status and a log line. The MFC memory exception and std::bad_alloc share one status; a type
// without its own mapping gives the unknown status.
TEST_F(CoreStartupTest, InjectedFailures) {
  struct Case {
    const char* failingStep;
    std::function<void()> raise;
    PWStatus status;
    const char* line;
  } cases[] = {
      {"InitPictoDefaults", [] { AfxThrowMemoryException(); }, kStatusCoreInitMemory,
       "!failed, memory exception.\n"},
      {"OpenPrefs", [] { throw std::bad_alloc(); }, kStatusCoreInitMemory,
       "!failed, memory exception.\n"},
      {"CreateHitPort", [] { AfxThrowUserException(); }, kStatusCoreInitUserException,
       "!failed, no QuickTime.\n"},
      {"SetupWindowsClipboardFormats", [] { throw std::runtime_error("x"); },
       kStatusCoreInitUnknown, "!failed, for unknown reason.\n"},
  };
  for (const Case& c : cases) {
    log_.clear();
    // The previous pass ended at -1, from which Initialize would only return to 0 without calling
    // the starter. Setting 0 makes every pass begin like a first start.
    pwcore::SetToolboxStartCount(0);
    const std::string failing = c.failingStep;
    // The hook holds references to failing and c, which live for one pass only, so it is removed
    // before the pass ends.
    pwcore::SetCoreInitStepHook([&](const char* step) {
      if (failing == step) c.raise();
    });
    EXPECT_EQ(Start(), c.status) << failing;
    std::vector<std::string> expected;
    // The hook throws before the step's success is logged, so the failing step has no line of its
    // own. For "OpenPrefs" the log holds the six steps before it and then the failure line.
    for (const std::string& s : kAllSteps) {
      if (s == failing) break;
      expected.push_back(s);
    }
    expected.push_back(c.line);
    EXPECT_EQ(Steps(), expected) << failing;
    pwcore::SetCoreInitStepHook(nullptr);
    // Also exercises the teardown of a core whose later steps never ran.
    Stop();
  }
}

TEST_F(CoreStartupTest, EmulationThatCannotStartIsTheUserException) {
  startStatus_ = pwmlQuickTimeRequiredErr;
  // Only the core's reference: the count is 0 when the core variables start the emulation.
  EXPECT_EQ(CPWQTML::PWCoreInit(), kStatusCoreInitUserException);
  // The failure comes before the first step is logged, so its line is the only one.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"!failed, no QuickTime.\n"}));
  EXPECT_EQ(GetPWVars(), nullptr);
  EXPECT_EQ(pwcore::ToolboxStartCount(), 1);  // the count stays raised
  // Called directly, Initialize lets the exception through to its caller; PWCoreInit above turned
  // the same failure into a status. The count must go back to 0 first, or the starter would not be
  // called.
  EXPECT_THROW(
      {
        pwcore::SetToolboxStartCount(0);
        CPWQTML::Initialize();
      },
      CUserException);
}

TEST_F(CoreStartupTest, MissingUntokenTableStopsBeforeTheSymbolTable) {
  // A tokenizer record too short to hold its untoken table.
  pwresources::SetResourceHook([](const QString& type, int32_t id) -> std::optional<QByteArray> {
    // Only this one record is replaced; an empty optional leaves other requests to the normal
    // lookup, so the steps before SKeyInit still succeed.
    if (type == QStringLiteral("MISC_RESOURCE") && id == 514) return QByteArray(16, '\0');
    return std::nullopt;
  });
  // This failure is a status returned by a step and not an exception, so it has its own code and a
  // log line that names the step.
  EXPECT_EQ(Start(), kStatusCoreInitSKey);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"PWVInit", "SetUpQDProcPtrs", "SetupIntlStructures",
                                               "!SKeyInit() failed.\n"}));
  EXPECT_EQ(GetSymbolTableHandle(), nullptr);
  EXPECT_NE(GetIntlHandle(kIntlNumberRecord), nullptr);  // nothing done before is undone
  Stop();
}

TEST_F(CoreStartupTest, GuardedStepsAreSkippedWhenDone) {
  ASSERT_EQ(SetupCoreIntlStructures(), 1);
  InitSymbolTable();
  Handle table = GetSymbolTableHandle();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(Start(), kStatusOK);
  std::vector<std::string> expected = kAllSteps;
  // Index 2 is "SetupIntlStructures". InitSymbolTable keeps its line although its table is already
  // loaded, and the handle must stay the same.
  expected.erase(expected.begin() + 2);  // no line for the international records
  EXPECT_EQ(Steps(), expected);
  EXPECT_EQ(GetSymbolTableHandle(), table);
  Stop();
}

TEST_F(CoreStartupTest, TeardownDisposesTheCoreTablesAndTheFontMap) {
  ASSERT_EQ(Start(), kStatusOK);
  // Fills the core's table globals, so that the teardown has something to dispose of and the null
  // checks below mean something.
  gPatternTable = pwml_NewHandle(640);
  gSettingsTable293 = pwml_NewHandle(8);
  gSettingsTable294 = pwml_NewHandle(8);
  gDashTable = pwml_NewHandle(2 + 7 * 4);
  SetInstalledFontMap(pwml_NewHandle(16));
  const int32_t handles = pwml_AllocatedHandleCount();
  PWCoreExit();
  EXPECT_EQ(gPatternTable, nullptr);
  EXPECT_EQ(gSettingsTable293, nullptr);
  EXPECT_EQ(gSettingsTable294, nullptr);
  EXPECT_EQ(gDashTable, nullptr);
  EXPECT_NE(GetInstalledFontMap(), nullptr);  // the application still holds its reference
  ToolboxShutdown();
  EXPECT_EQ(GetInstalledFontMap(), nullptr);
  // The test itself made five handles: four tables and the font map. The count must fall by more
  // than five, because the core's own handles are released as well.
  EXPECT_LT(pwml_AllocatedHandleCount(), handles - 5);
}

// The text reaches the sink unchanged, and logging must not leave a file beside the program.
TEST_F(CoreStartupTest, DebugLogWritesNoFile) {
  DebugLog("a line\n");
  EXPECT_TRUE(pwcore::DebugLogInitialised());
  EXPECT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/PW6.log"));
  EXPECT_EQ(log_, (std::vector<std::string>{"a line\n"}));
}

TEST(ResourceWords, CollAndAcurAreSwappedInPlace) {
  constexpr ResType kColl = 0x434F4C4C, kAcur = 0x61637572, kOther = 0x54455854;
  // Words are stored big-endian here and read back little-endian by the helper below. A swapped
  // word therefore reads as its original number, while an untouched 0x1234 reads as 0x3412.
  auto make = [](std::vector<uint16_t> words) {
    Handle h = pwml_NewHandle(Size(words.size() * 2));
    for (size_t i = 0; i < words.size(); ++i) pwbytes::PutU16BE(*h + 2 * i, words[i]);
    return h;
  };
  auto word = [](Handle h, int i) { return pwbytes::GetU16LE(*h + 2 * i); };

  Handle coll = make({0, 0x1234});
  SwapResourceWords(kColl, coll);
  EXPECT_EQ(word(coll, 0), 0);
  EXPECT_EQ(word(coll, 1), 0x3412);  // beyond the count: left as loaded
  pwml_DisposeHandle(coll);

  // The first word, 2, is the count, so words 1 to 5 are swapped along with it and word 6 lies
  // just past the end.
  Handle acur = make({2, 7, 1, 2, 3, 4, 0x0102});
  // Locks the handle so that the state check below can show that swapping leaves the lock as it
  // was.
  pwml_HLock(acur);
  const SInt8 state = pwml_HGetState(acur);
  SwapResourceWords(kAcur, acur);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(word(acur, i), (std::vector<uint16_t>{2, 7, 1, 2, 3, 4})[i]);
  EXPECT_EQ(word(acur, 6), 0x0201);  // 2 x 2 + 1 words after the count
  EXPECT_EQ(pwml_HGetState(acur), state);
  pwml_DisposeHandle(acur);

  Handle other = make({1, 2});
  SwapResourceWords(kOther, other);
  // Other types stay as loaded: the bytes 00 01 read little-endian give 0x0100.
  EXPECT_EQ(word(other, 0), 0x0100);
  pwml_DisposeHandle(other);
  EXPECT_EQ(GetResourceSwapped(kColl, 128), nullptr);  // the Toolbox holds no resources
}

}  // namespace

/*
 * Checks that the shared PWVars record is made once, holds its start values and one toolbox start
 * reference, and gives both up in PWVDispose. The system information, the preferences handle and
 * the current canvas port are tested around that record. This state outlives a single test, so the
 * fixture resets it before and after each one. The numeric constants need no fixture.
 */
#include "core/core_vars.h"

#include <gtest/gtest.h>

#include "core/core_startup.h"
#include "core/current_records.h"
#include "model/canvas.h"
#include "platform/resources/string_table.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"

namespace {

class CoreVarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentRecords();
    SetCurrentCanvas(nullptr);
    pwcore::SetToolboxStartCount(1);  // the application's reference
  }
  void TearDown() override {
    // RecordStartValuesAndItsReference has already disposed the record by now, so PWVDispose has
    // to accept a call when there is none.
    PWVDispose();
    SetCurrentCanvas(nullptr);
    ResetCurrentRecords();
    pwcore::SetToolboxStartCount(0);
  }
};

TEST_F(CoreVarsTest, RecordStartValuesAndItsReference) {
  PWVars* vars = PWVInit();
  ASSERT_NE(vars, nullptr);
  EXPECT_EQ(PWVInit(), vars);  // made once
  EXPECT_EQ(pwcore::ToolboxStartCount(), 2);
  EXPECT_EQ(vars->windowFlag, 1);
  EXPECT_EQ(GetLastRect()->top, -1);
  EXPECT_EQ(GetLastRect()->right, -1);
  EXPECT_EQ(GetPaletteWindowPort(), nullptr);
  EXPECT_EQ(GetDocWindowList(), nullptr);
  EXPECT_EQ(GetDebugChecks(), 0);
  // The setters return the value they replace, so the start values of the flags are also seen
  // through the calls that change them.
  EXPECT_EQ(SetDebugChecks(3), 0);
  EXPECT_EQ(GetDebugChecks(), 3);
  EXPECT_EQ(SetWindowFlag(0), 1);
  EXPECT_EQ(SetWindowsChanged(1), 0);
  PWVDispose();
  EXPECT_EQ(GetPWVars(), nullptr);
  EXPECT_EQ(pwcore::ToolboxStartCount(), 1);
}

TEST_F(CoreVarsTest, FailedGestaltAnswersAndTheDefaultFont) {
  // The emulation answers no Gestalt selector, so every field takes its failure value.
  const SystemInfoRecord* info = &PWVInit()->sysInfo;
  EXPECT_EQ(info->qdVersion, kQDVersionFallback);
  EXPECT_EQ(info->hasQuickTime3, 0);
  EXPECT_EQ(info->hasCommToolbox, 0);
  EXPECT_EQ(info->sysVersion, 0);
  EXPECT_EQ(info->twoByteScript, 0);
  EXPECT_EQ(GetSystemInfoRecord(), info);
}

TEST_F(CoreVarsTest, DefaultFontByLanguageTag) {
  // A Pascal string: \x09 is the length of the nine characters that follow.
  const unsigned char meiryo[] = "\x09Meiryo UI";
  int16_t meiryoNumber = 0;
  pwml_GetFNum(meiryo, &meiryoNumber);
  ASSERT_GT(meiryoNumber, 1);  // an alias of the font list
  const struct {
    const char16_t* tag;
    int16_t font;
  } cases[] = {{u"jpn", meiryoNumber}, {u"en_us", kArialFontNumber}, {u"deu", kArialFontNumber}};
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.tag);
    // The lambda holds its own copy of the text, since the installed hook outlives this pass of
    // the loop.
    pwresources::SetStringHook([text](int32_t id) -> std::optional<QString> {
      if (id == 11) return text;
      return std::nullopt;
    });
    // Reset for each case, because the last two expect the same font and a value left from the
    // pass before would go unnoticed.
    gDefaultFontNum = -5;
    SystemInfoRecord info;
    FillSystemInfoRecord(&info);
    EXPECT_EQ(gDefaultFontNum, c.font) << text.toStdString();
  }
  pwresources::SetStringHook(nullptr);
}

TEST_F(CoreVarsTest, PreferencesOpenOnFirstAsk) {
  PWVInit();
  Handle prefs = GetPrefsHandle();
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(prefs), 872);
  EXPECT_EQ(GetPrefsHandle(), prefs);
  // Disposed with the record.
}

TEST_F(CoreVarsTest, CurrentCanvasPortChangesTheCanvasOnlyForAnotherPort) {
  PWVInit();
  pwfake::FakePortLayer ports;
  pwfake::RecordingCanvas current("current"), other("other");
  for (pwfake::RecordingCanvas* c : {&current, &other}) {
    c->port = ports.NewPort();
    c->window = ports.NewWindow(c);
    ports.Bind(c->port, c->window);
  }
  SetCurrentCanvas(&current);
  EXPECT_EQ(SetCurrentCanvasPort(nullptr), nullptr);
  // The call before set the port to null, so null is the old value returned here, although the
  // canvas that owns this port is already current.
  EXPECT_EQ(SetCurrentCanvasPort(current.port), nullptr);
  EXPECT_TRUE(other.calls.empty());
  EXPECT_EQ(SetCurrentCanvasPort(other.port), current.port);
  EXPECT_EQ(other.LastCall(), "202(0)");  // made current with flag 0
  EXPECT_EQ(GetCurrentCanvasPort(), other.port);
}

TEST(CoreConstants, Values) {
  // Doubling and halving are exact in binary floating point, so equality can be asked for; the
  // product of two rounded factors below needs a tolerance.
  EXPECT_EQ(HalfPi() * 2, TwoPi() / 2);
  EXPECT_EQ(DegreesToRadians() * 180, 3.141592653589793);
  EXPECT_NEAR(RadiansToDegrees() * DegreesToRadians(), 1.0, 1e-15);
  EXPECT_EQ(Log2Of10(), 3.321928094887362);
  EXPECT_EQ(Const256(), 256.0);
}

}  // namespace

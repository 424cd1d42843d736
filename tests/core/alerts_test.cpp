/*
 * Checks which alerts reach the error message sink and with what numbers, text and return values.
 * The fixture installs a sink that appends what it gets to a global list, and its tests clear or
 * count that list around their calls. Sink, suppression flag and alert parameters are shared by
 * the whole process, so they are set before a test and put back after it. The last two tests use
 * no fixture: one has a sink that changes the current port, the other checks the string lookup
 * that has no lists behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/alerts.h"

namespace {

struct Shown {
  int16_t messageNumber;
  int32_t code;
  std::string param1;
};
std::vector<Shown> gShown;

void RecordingSink(int16_t messageNumber, int32_t code) {
  // Alert parameters are Pascal strings: p[0] holds the length and the text starts at p + 1. The
  // copy keeps the record right when the parameters change later.
  const unsigned char* p = GetAlertParam(1);
  gShown.push_back({messageNumber, code, std::string(reinterpret_cast<const char*>(p + 1), p[0])});
}

class Alerts : public ::testing::Test {
 protected:
  void SetUp() override {
    gShown.clear();
    SetErrorMessageSink(RecordingSink);
    SetAlertsSuppressed(false);
  }
  void TearDown() override {
    SetErrorMessageSink(nullptr);
    SetAlertsSuppressed(false);
    SetAlertParams(nullptr, nullptr, nullptr);
  }
};

TEST_F(Alerts, ReportErrorHidesOnlyTheSilentCodes) {
  const struct {
    int32_t code;
    bool shown;
  } rows[] = {{1234, false}, {32765, false}, {0, true}, {-108, true}, {4099, true}, {32766, true}};
  for (const auto& r : rows) {
    gShown.clear();
    EXPECT_EQ(ReportError(11, r.code), 0);
    ASSERT_EQ(gShown.size(), r.shown ? 1u : 0u) << r.code;
    if (r.shown) {
      EXPECT_EQ(gShown[0].messageNumber, 11);
      EXPECT_EQ(gShown[0].code, r.code);
    }
  }
}

TEST_F(Alerts, ShowAlertPassesAlertAndMessage) {
  // Only alert 1002 with message 1 is renumbered here, to 1003; the same alert with message 2 and
  // the other alerts with message 1 pass unchanged.
  const struct {
    int16_t alert, message, shownAlert;
  } rows[] = {{1002, 1, 1003}, {1002, 2, 1002}, {1000, 1, 1000}, {1008, 1, 1008}};
  for (const auto& r : rows) {
    gShown.clear();
    EXPECT_EQ(ShowAlert(r.alert, r.message), 0);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].messageNumber, r.shownAlert);
    EXPECT_EQ(gShown[0].code, r.message);
  }
}

TEST_F(Alerts, ErrorAndTextAlerts) {
  const unsigned char old[] = "\x03old";
  SetAlertParams(old, old, old);
  EXPECT_EQ(ErrorAlert(93), 1);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].messageNumber, kAlertGeneral);
  EXPECT_EQ(gShown[0].code, 93);
  EXPECT_EQ(gShown[0].param1, "");
  EXPECT_EQ(GetAlertParam(3)[0], 0);

  gShown.clear();
  EXPECT_FALSE(TextAlert(12, nullptr));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].messageNumber, kAlertGeneral);
  EXPECT_EQ(gShown[0].code, kAlertMessageText);
  EXPECT_EQ(gShown[0].param1, "");

  // A literal (read-only) string is shown as it is and left alone.
  gShown.clear();
  const char* literal = "data.pw7";
  EXPECT_FALSE(TextAlert(12, literal));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].param1, "data.pw7");
  EXPECT_STREQ(literal, "data.pw7");
  // The length byte can count no further than 255, so 300 characters are cut to 255.
  const std::string longText(300, 'x');
  TextAlert(12, longText.c_str());
  EXPECT_EQ(gShown.back().param1, std::string(255, 'x'));
}

TEST_F(Alerts, SuppressedAlertsShowNothing) {
  // The setter answers the previous state: false here, then true when suppression is lifted below.
  EXPECT_FALSE(SetAlertsSuppressed(true));
  EXPECT_EQ(ShowAlert(1000, 3), 1);
  EXPECT_EQ(ErrorAlert(5), 1);
  EXPECT_TRUE(TextAlert(1, "x"));
  EXPECT_TRUE(gShown.empty());
  EXPECT_TRUE(SetAlertsSuppressed(false));
  EXPECT_EQ(QuietConfirm(1, 2), 1);
  unsigned char s[256] = {5, 'a'};
  GetIndStringByNumber(0, s);
  EXPECT_EQ(s[0], 0);
  EXPECT_TRUE(gShown.empty());
}

}  // namespace

#include "platform/input/cursor.h"
#include "toolbox/pwml.h"

namespace {

GWorldPtr gOtherWorld = nullptr;
void PortMovingSink(int16_t, int32_t) { pwml_MacSetPort(reinterpret_cast<GrafPtr>(gOtherWorld)); }

TEST(AlertPort, ShowAlertShowsTheCursorAndRestoresThePort) {
  const Rect bounds{0, 0, 10, 10};
  GWorldPtr mine = nullptr;
  ASSERT_EQ(pwml_QTNewGWorld(&mine, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
  ASSERT_EQ(pwml_QTNewGWorld(&gOtherWorld, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
  GrafPtr before = nullptr;
  pwml_GetPort(&before);
  pwml_MacSetPort(reinterpret_cast<GrafPtr>(mine));
  SetErrorMessageSink(PortMovingSink);
  const int count = pwinput::CursorDisplayCount();
  EXPECT_EQ(ShowAlert(kAlertGeneral, 3), 0);
  EXPECT_EQ(pwinput::CursorDisplayCount(), count + 1);
  GrafPtr after = nullptr;
  pwml_GetPort(&after);
  EXPECT_EQ(after, reinterpret_cast<GrafPtr>(mine)) << "the message box's port changes are undone";
  SetErrorMessageSink(nullptr);
  // The old port comes back before the worlds go, so the current port never names a disposed one.
  pwml_MacSetPort(before);
  pwml_DisposeGWorld(gOtherWorld);
  pwml_DisposeGWorld(mine);
  gOtherWorld = nullptr;
}

TEST(AlertPort, IndexedMessagesWithoutStringLists) {
  unsigned char buffer[256];
  for (int32_t n : {0, 5, 999, 1000, 4027, -3}) {
    // A length of 77 is set first so that a lookup that wrote nothing would be noticed.
    buffer[0] = 77;
    GetIndStringByNumber(n, buffer);
    EXPECT_EQ(buffer[0], 0) << n;
  }
}

}  // namespace

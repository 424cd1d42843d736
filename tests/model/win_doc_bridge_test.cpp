/*
 * Checks how the document bridge turns a colour table into colour values, sends status texts to
 * the main window, and passes the modified state and short strings to its callers. The fixture
 * answers resource and string lookups through hooks, so the tests meet a known palette and known
 * texts. Each test makes its own bridge, and the tests of colours and status texts call Init
 * before anything else. Teardown removes the hooks and puts back the document that was current
 * before.
 */
#include "objects/win_doc_bridge.h"

#include <gtest/gtest.h>

#include "core/current_records.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

class WinDocBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwresources::SetResourceHook([](const QString& type, int32_t n) -> std::optional<QByteArray> {
      if (type != "ACOLORTABLE" || n != 291) return std::nullopt;
      QByteArray bytes(122 * 16, '\0');
      // An entry takes 16 bytes and starts with red, green and blue as 16-bit values where 10000
      // is full. Half red, 5000, becomes 5000 * 255 / 10000 = 127, the 0x7F in the lowest byte of
      // values[2].
      for (int c = 0; c < 3; ++c) pwbytes::PutU16LE(bytes.data() + 16 + 2 * c, 10000);  // colour 1 white
      pwbytes::PutU16LE(bytes.data() + 32, 5000);                                      // colour 2 half red
      return bytes;
    });
    pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
      switch (id) {
        case 2693: return QStringLiteral("rectangle");
        case 11003: return QStringLiteral("chart 3");
        case 13000: return QStringLiteral("header");
        case 2830: return QStringLiteral("%0.2f X %0.2f");
        case 2831: return QStringLiteral("%.0f X %.0f");
        case 2828: return QStringLiteral("not a status text");
        default: return std::nullopt;
      }
    });
    saved_ = GetCurrentDocRecord();
  }
  void TearDown() override {
    pwresources::SetStringHook(nullptr);
    pwresources::SetResourceHook(nullptr);
    SetCurrentDocRecord(saved_);
  }
  std::u16string LastStatus(WPARAM* code) {
    const auto got = ports_.Received(PWM_STATUSPANE);
    // Without a message the code is left untouched, so the caller must set it beforehand.
    if (got.empty()) return {};
    *code = got.back().wParam;
    return reinterpret_cast<const char16_t*>(got.back().lParam);
  }

  pwfake::FakePortLayer ports_;
  Handle saved_ = nullptr;
};

TEST_F(WinDocBridgeTest, ColourValuesFollowThePalette) {
  PWWinDocBridge bridge(nullptr);
  ASSERT_EQ(bridge.Init(nullptr), 1);
  int32_t count = 0;
  const uint32_t* values = nullptr;
  bridge.GetColorValues(&count, &values);
  ASSERT_EQ(count, 122);
  EXPECT_EQ(values[0], 0x02000000u);
  EXPECT_EQ(values[1], 0x02FFFFFFu);
  EXPECT_EQ(values[2], 0x0200007Fu);

  // Installed colours replace the record's and the values.
  Handle table = pwml_NewHandleClear(2 + 122 * 16);
  // An installed table begins with a two-byte count, which the resource lacks. Colour 3 therefore
  // starts at 2 + 3 * 16, and its blue part lies 4 bytes further on.
  pwbytes::PutU16LE(*table, 122);
  pwbytes::PutU16LE(*table + 2 + 3 * 16 + 4, 10000);  // colour 3 blue
  Handle custom = pwml_NewHandleClear(kCustomRGBListSize);
  EXPECT_EQ(bridge.InstallColors(nullptr, table, custom, nullptr), 0);
  bridge.GetColorValues(&count, &values);
  EXPECT_EQ(values[3], 0x02FF0000u);
  // Colour 1 was white and is zero in the new table, so black here shows that the values are
  // replaced as a whole.
  EXPECT_EQ(values[1], 0x02000000u);
  EXPECT_EQ(pwbytes::GetU16LE(*H(DocRecordOf(bridge.GetDocRecord())->colorTable) + 2 + 3 * 16 + 4), 10000);

  uint32_t built[4] = {};
  // The caller supplies the array and its length, and must dispose of the palette handle it gets
  // back.
  Handle palette = bridge.BuildColorValues(table, custom, built, 4);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(built[3], 0x02FF0000u);
  pwml_DisposeHandle(palette);
  pwml_DisposeHandle(table);
  pwml_DisposeHandle(custom);
}

TEST_F(WinDocBridgeTest, StatusTextsGoToTheMainWindow) {
  PWWinDocBridge bridge(nullptr);
  ASSERT_EQ(bridge.Init(nullptr), 1);
  bridge.SetMainWindow(ports_.NewWindow());
  const struct {
    int16_t kind;
    int32_t value;
    const char16_t* text;  // nullptr: nothing sent
    // The value packs two 16-bit halves. For kind 7 the low half comes first in the text, in
    // hundredths: 1250 and 850 give "12.50 X 8.50".
    WPARAM code;
  } rows[] = {
      {4, (5 << 16) | 5, u"rectangle", 4},
      {4, (10 << 16) | 3, u"chart 3", 4},
      {4, (5 << 16) | 7, u"header", 4},
      {6, 0, u"         ", 1},
      {7, (850 << 16) | 1250, u"12.50 X 8.50", 2},
  };
  for (const auto& r : rows) {
    ports_.messages.clear();
    bridge.Notify(r.kind, r.value);
    WPARAM code = 0;
    EXPECT_EQ(LastStatus(&code), std::u16string(r.text)) << r.kind << " " << r.value;
    EXPECT_EQ(code, r.code);
  }
  // "Nothing selected" empties the status text and sends nothing; other kinds do nothing.
  ports_.messages.clear();
  bridge.Notify(4, -1);
  EXPECT_TRUE(bridge.GetStatusText().empty());
  bridge.Notify(5, 0);
  EXPECT_TRUE(ports_.Received(PWM_STATUSPANE).empty());
}

TEST_F(WinDocBridgeTest, DirtyGoesToTheOwnersSetter) {
  PWWinDocBridge bridge(nullptr);
  std::vector<bool> calls;
  bridge.SetModifiedSetter([&](bool on) { calls.push_back(on); });
  EXPECT_EQ(bridge.SetDirty(1), &bridge);
  bridge.SetDirty(0);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));

  unsigned char buffer[256];
  EXPECT_TRUE(bridge.GetCoreString(2693, buffer));
  // The buffer receives a length byte and then the characters, so the text starts at buffer + 1.
  EXPECT_EQ(buffer[0], 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), 9), "rectangle");
  EXPECT_FALSE(bridge.GetCoreString(1, buffer));
}

}  // namespace

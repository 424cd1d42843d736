// The chart page of the preferences sheet (編集 › 基本設定 › "グラフ") in the program started as
// pw7 starts: the switches read from and written to the flags word, the derived series fill
// mode, and the text, tick and symbol defaults taken through their own dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/pref_sheet.h"
#include "app/slide_prefs_page.h"
#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/document_bridge.h"
#include "toolbox/memory.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/started_program_menus.h"
#include "model/canvas.h"
#include "ui/format/obj_edit_sheet.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kEdit = QStringLiteral("編集");
constexpr UINT kPreferencesCommand = 32918;
constexpr int kChartTab = 1;
constexpr int kApplyId = 12321;
constexpr uint32_t kDefaultFlags = 0x000ABDA0;
// The general page applies with the sheet and writes its own preview bit.
constexpr uint32_t kOtherPages = 0x4000000;

class ChartPrefsLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    pwprofile::WriteProfileString(QStringLiteral("Preferences"), QStringLiteral("DocumentTemplate"), QStringLiteral(""));
  }
  void RunPage(const std::function<void(CPrefSheet*, CSlidePrefsPage*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrefSheet")) return other_ ? other_(r) : IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      QTest::mouseClick(sheet->GetTabStrip()->TabButton(kChartTab), Qt::LeftButton);
      auto* page = dynamic_cast<CSlidePrefsPage*>(sheet->GetActivePage());
      EXPECT_NE(page, nullptr);
      if (page) work(sheet, page);
      ran = true;
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    modal_ = nullptr;
    ASSERT_TRUE(ran);
  }
  static void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    // Near the left: a check box takes clicks on its box and text only.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(6, w->width() / 2), w->height() / 2));
  }
  static bool Checked(CSlidePrefsPage* page, int id) {
    auto* b = qobject_cast<QAbstractButton*>(page->GetDlgItem(id));
    return b && b->isChecked();
  }
  static void SetFlags(uint32_t flags) {
    uint32_t old = 0, a = 0, b = 0;
    GetPrefsFlags(&old, &a, &b);
    SetPrefsFlags(flags, a, b);
  }
  static uint32_t Flags() {
    uint32_t flags = 0, a = 0, b = 0;
    GetPrefsFlags(&flags, &a, &b);
    return flags;
  }

  std::function<std::optional<int>(const pwui::ModalRequest&)> other_;
};

// The defaults show colour only with the three switches on; 色とパターン and Apply clear both
// identification bits, and the derived fill mode follows.
TEST_F(ChartPrefsLive, TheDefaultFlagsShowAndColourAndPatternClearsBothBits) {
  SetFlags(kDefaultFlags);
  RunPage([&](CPrefSheet* sheet, CSlidePrefsPage* page) {
    EXPECT_TRUE(Checked(page, kSlideColourOnly));
    EXPECT_FALSE(Checked(page, kSlidePatternsOnly));
    EXPECT_FALSE(Checked(page, kSlideColourAndPattern));
    for (int id : {kSlideAutoUpdate, kSlideLabels3D, kSlideAutoSubscript}) EXPECT_TRUE(Checked(page, id)) << id;
    EXPECT_TRUE(page->IsDlgItemEnabled(kSlideSymbols)) << "a chart is open";
    EXPECT_FALSE(sheet->GetButton(kApplyId)->isEnabled());
    Click(page->GetDlgItem(kSlideColourAndPattern));
    EXPECT_TRUE(sheet->GetButton(kApplyId)->isEnabled());
    QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
  });
  EXPECT_EQ(Flags() & 0x1040u, 0u);
  EXPECT_EQ(Flags() & ~(0x1040u | kOtherPages), kDefaultFlags & ~0x1040u) << "the other bits stay";
  EXPECT_EQ(GetSeriesFillPreference(), 0);
}

// Each switch unchecked and applied sets or clears its own bit.
TEST_F(ChartPrefsLive, EachSwitchWritesItsBit) {
  const struct {
    int id;
    uint32_t bit;
    bool setWhenUnchecked;
  } cases[] = {{kSlideAutoUpdate, kPrefsAutoUpdate, false},
               {kSlideLabels3D, kPrefsLabelsIgnore3D, true},
               {kSlideAutoSubscript, kPrefsFixedSubscript, true}};
  for (const auto& c : cases) {
    SetFlags(kDefaultFlags);
    RunPage([&](CPrefSheet* sheet, CSlidePrefsPage* page) {
      Click(page->GetDlgItem(c.id));
      QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
    });
    EXPECT_EQ((Flags() & c.bit) != 0, c.setWhenUnchecked) << c.id;
    EXPECT_EQ(Flags() & ~(c.bit | kOtherPages), kDefaultFlags & ~c.bit) << c.id;
  }
}

// A cancelled tick sheet leaves the block and the page unchanged; the text sheet's style and the
// symbol entries reach the record on Apply.
TEST_F(ChartPrefsLive, TickTextAndSymbolDefaultsGoThroughTheirDialogs) {
  Handle prefs = GetPrefsHandle();
  ASSERT_TRUE(prefs && *prefs && size_t(pwml_GetHandleSize(prefs)) >= kPrefsTickBlockAt + kTickDefaultsSize);
  uint8_t ticks[kTickDefaultsSize];
  std::memcpy(ticks, *prefs + kPrefsTickBlockAt, kTickDefaultsSize);
  DefaultSymbolTable symbols;
  ASSERT_TRUE(LoadDefaultSymbolTable(&symbols));
  for (int i = 0; i < kDefaultSymbolCount; ++i) {
    symbols.symbols[i] = int16_t(60 + i);
    symbols.sizes[i] = uint8_t(8 + i);
  }
  ASSERT_TRUE(StoreDefaultSymbolTable(symbols));
  std::vector<std::string> asked;
  other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    asked.push_back(r.name.toStdString());
    if (r.name == QLatin1String("CObjEditSheet")) {
      static_cast<CObjEditSheet*>(r.dialog)->GetTextStyle()->size = 19;
      return IDOK;
    }
    if (r.name == QLatin1String("CSymbolDlg")) return IDOK;
    return IDCANCEL;
  };
  RunPage([&](CPrefSheet* sheet, CSlidePrefsPage* page) {
    Click(page->GetDlgItem(kSlideTicks));
    EXPECT_EQ(std::memcmp(page->GetTickBlock(), ticks, kTickDefaultsSize), 0);
    EXPECT_FALSE(sheet->GetButton(kApplyId)->isEnabled()) << "a cancelled tick sheet changes nothing";
    Click(page->GetDlgItem(kSlideText));
    EXPECT_EQ(page->GetTextStyle().size, 19);
    EXPECT_TRUE(sheet->GetButton(kApplyId)->isEnabled());
    Click(page->GetDlgItem(kSlideSymbols));
    QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"CAxisDialogPropSheet", "CObjEditSheet", "CSymbolDlg"}));
  TextStyle style{};
  GetDefaultTextStylePrefs(&style);
  EXPECT_EQ(style.size, 19);
  DefaultSymbolTable back;
  ASSERT_TRUE(LoadDefaultSymbolTable(&back));
  EXPECT_EQ(std::memcmp(&back, &symbols, sizeof back), 0) << "the symbol entries round-trip";
  EXPECT_EQ(std::memcmp(*GetPrefsHandle() + kPrefsTickBlockAt, ticks, kTickDefaultsSize), 0);
}

// With the document's window closed there is no chart to take symbols from: the symbols button is
// disabled while text and ticks still open their sheets.
TEST_F(ChartPrefsLive, WithoutADocumentTheSymbolsButtonIsDisabled) {
  pwtest::CloseDocumentFrame(doc_);
  doc_ = nullptr;
  child_ = nullptr;
  view_ = nullptr;
  Settle();
  pwtest::PumpUntil([&] { return (GetCurrentCanvas()) == (nullptr); });
  ASSERT_EQ(GetCurrentCanvas(), nullptr);
  std::vector<std::string> asked;
  other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    asked.push_back(r.name.toStdString());
    return IDCANCEL;
  };
  RunPage([&](CPrefSheet*, CSlidePrefsPage* page) {
    EXPECT_FALSE(page->IsDlgItemEnabled(kSlideSymbols));
    Click(page->GetDlgItem(kSlideText));
    Click(page->GetDlgItem(kSlideTicks));
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"CObjEditSheet", "CAxisDialogPropSheet"}));
}

}  // namespace

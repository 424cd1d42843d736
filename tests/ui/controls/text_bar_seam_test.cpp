/*
 * Checks a CTextBar whose face list is built from the process font map. The fixture swaps that map
 * for four entries and gives toolbar 42 its buttons; each test creates and loads a bar, then lays
 * out the combos before it uses the lists. Formats and state requests leave the bar as window
 * messages, so the tests that follow them set up a native window whose proc records what arrives,
 * and hand it to the bar through a lookup callback.
 */
#include "ui/controls/text_bar_seam.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "tests/ui/controls/bars_fixture.h"
#include "text/fonts/font_map.h"

namespace pwtest {
namespace {

const QByteArray kFontBar = "16 15\n32901\n32824\n0\n32907\n0\n32899\n32902\n32903\n0\n32904\n32905\n32906\n";

class TextBarSeam : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    // The process map is put aside for the test's own small one.
    saved_.swap(ProcessFontMap());
    // Two Beta holders differ in character set and pitch, so a test can tell which one the list
    // kept; the @ name is there to be left out.
    AddFont(1, "Beta", 128, 0x31);
    AddFont(2, "@Beta", 128, 0x31);
    AddFont(3, "Alpha", 1, 0x22);
    AddFont(4, "Beta", 0, 0x02);
    SetResource("TOOLBAR", 42, kFontBar);
  }
  void TearDown() override {
    // Freed before the swap: after it the process map holds the saved entries again, and those are
    // not the test's to free.
    FreeFontMapHolders(ProcessFontMap());
    saved_.swap(ProcessFontMap());
    BarsFixture::TearDown();
  }
  static void AddFont(uint16_t number, const char* name, uint8_t charSet, uint8_t pitchAndFamily) {
    auto holder = std::make_unique<CPWFontHolder>();
    holder->name = QString::fromUtf8(name);
    holder->charSet = charSet;
    holder->pitchAndFamily = pitchAndFamily;
    holder->fontNumber = int16_t(number);
    ProcessFontMap()[number] = std::move(holder);
  }
  // An ASSERT here returns from this helper alone, so the calling test still runs on. The combos
  // are not laid out yet; each test does that itself.
  void Make(CTextBar& bar) {
    ASSERT_TRUE(bar.Create(&frame_, 0x50002808, 42));
    ASSERT_TRUE(bar.LoadToolBar(42));
  }
  static QStringList Items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }
  FontHolderMap saved_;
};

TEST_F(TextBarSeam, ListsComeFromTheFontMapAndTheSizeTable) {
  CTextBar bar;
  Make(bar);
  bar.LayoutCombos();
  ASSERT_NE(bar.GetFontNameList(), nullptr);
  ASSERT_NE(bar.GetFontSizeList(), nullptr);
  // One item a face, sorted, the vertical face left out, the first holder's character set kept.
  EXPECT_EQ(Items(bar.GetFontNameList()), (QStringList{"Alpha", "Beta"}));
  // Item data packs the character set in the low 16 bits and the pitch and family above them: 128
  // | 0x31 << 16 is 0x310080, the first Beta and not the later one with set 0.
  EXPECT_EQ(bar.GetFontNameList()->itemData(1).toInt(), 128 | 0x31 << 16);
  EXPECT_EQ(bar.GetFontNameList()->itemData(0).toInt(), 1 | 0x22 << 16);
  EXPECT_EQ(Items(bar.GetFontSizeList()),
            (QStringList{"8", "9", "10", "12", "14", "16", "20", "24", "30", "45"}));
  EXPECT_EQ(bar.GetFontSizeList()->currentText(), "12");
  EXPECT_EQ(bar.GetFontSizeList()->currentData().toInt(), 12);
  // The placeholders are covered; the style and alignment buttons are check boxes.
  EXPECT_FALSE(bar.GetButtonAction(bar.CommandToIndex(kFontBarFontName))->isVisible());
  for (UINT id : {32899u, 32902u, 32903u, 32904u, 32905u, 32906u}) {
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_CHECKBOX) << id;
  }
  EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(32907)) & TBBS_CHECKBOX);
  // A second layout makes no second list.
  QComboBox* names = bar.GetFontNameList();
  bar.LayoutCombos();
  EXPECT_EQ(bar.GetFontNameList(), names);
  EXPECT_EQ(bar.GetFontSizeList()->count(), 10);
}

TEST_F(TextBarSeam, RebuildFontsReloadsTheList) {
  CTextBar bar;
  Make(bar);
  bar.LayoutCombos();
  // Index 1 is Beta. After the rebuild Aardvark pushes it to index 2, so keeping the choice means
  // finding the face again and not reusing the index.
  bar.GetFontNameList()->setCurrentIndex(1);
  AddFont(7, "Gamma", 1, 0);
  AddFont(8, "Aardvark", 1, 0);
  EXPECT_EQ(pwmessages::SendMessage(bar.m_hWnd, PWM_REBUILDFONTS, 0, 0), 1);
  EXPECT_EQ(Items(bar.GetFontNameList()), (QStringList{"Aardvark", "Alpha", "Beta", "Gamma"}));
  // The face chosen stays chosen.
  EXPECT_EQ(bar.GetFontNameList()->currentText(), "Beta");
}

TEST_F(TextBarSeam, AnEmptyMapLeavesTheListAsItWas) {
  CTextBar bar;
  Make(bar);
  bar.LayoutCombos();
  FontHolderMap empty;
  // This swap leaves the process map empty and the test's holders in the local one; the second
  // swap puts them back, so that TearDown frees them.
  empty.swap(ProcessFontMap());
  EXPECT_FALSE(bar.FillFontList(false));
  EXPECT_EQ(bar.GetFontNameList()->count(), 2);
  empty.swap(ProcessFontMap());
  FreeFontMapHolders(empty);
}

TEST_F(TextBarSeam, WithoutTheirButtonsThereAreNoLists) {
  // Each resource lacks one of the two placeholders, 32824 or 32901, and losing either one costs
  // the bar both lists.
  for (const char* resource : {"16 15\n32901\n32899\n", "16 15\n32824\n32899\n"}) {
    SetResource("TOOLBAR", 42, resource);
    CTextBar bar;
    Make(bar);
    bar.LayoutCombos();
    EXPECT_EQ(bar.GetFontNameList(), nullptr) << resource;
    EXPECT_EQ(bar.GetFontSizeList(), nullptr) << resource;
    bar.DestroyWindow();
  }
}

TEST_F(TextBarSeam, ItemStateIsAskedOfTheTargetAndDisabledWithoutAnswer) {
  CTextBar bar;
  Make(bar);
  bar.LayoutCombos();
  LRESULT answer = 0;
  WPARAM seenCmdUI = 0;
  LPARAM seenNumber = -1;
  pwmessages::WindowSpec spec;
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != PWM_UPDATETEXTCMD) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    seenCmdUI = wParam;
    seenNumber = lParam;
    return answer;
  };
  const HWND view = pwmessages::CreateNativeWindow(spec);
  ASSERT_NE(view, 0u);
  QAction* bold = bar.GetButtonAction(bar.CommandToIndex(32899));
  struct Case {
    bool target;
    LRESULT answer;
    bool enabled;
  } cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, true}};
  for (const Case& c : cases) {
    bar.SetTargetLookup([&] { return c.target ? view : HWND(0); });
    answer = c.answer;
    seenNumber = -1;
    // Set on beforehand, so the two cases without a positive answer must clear both the enabled
    // and the checked state.
    bold->setEnabled(true);
    bold->setChecked(true);
    CCmdUI state;
    state.m_nID = 32899;
    state.m_pAction = bold;
    state.m_pOther = bar.GetToolBar();
    bar.UpdateCommand(&state, 3);
    EXPECT_EQ(bold->isEnabled(), c.enabled) << c.target << c.answer;
    EXPECT_EQ(bold->isChecked(), c.enabled) << c.target << c.answer;
    if (c.target) {
      EXPECT_EQ(seenCmdUI, reinterpret_cast<WPARAM>(&state));
      EXPECT_EQ(seenNumber, 3);
    } else {
      EXPECT_EQ(seenNumber, -1);
    }
  }
  pwmessages::DestroyWindow(view);
}

TEST_F(TextBarSeam, AChosenFaceOrSizeGoesToTheTextTargetAlone) {
  CTextBar bar;
  Make(bar);
  bar.LayoutCombos();
  std::vector<CHARFORMAT2W> sent;
  pwmessages::WindowSpec spec;
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != PWM_APPLYTEXTFORMAT) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    EXPECT_EQ(wParam, 0u);
    // Copied at once, because lParam points at a record that need only live for the length of the
    // call.
    sent.push_back(*reinterpret_cast<const CHARFORMAT2W*>(lParam));
    return 0;
  };
  const HWND target = pwmessages::CreateNativeWindow(spec);
  const DWORD mask = bar.GetCharFormat().dwMask;

  // Without a target nothing is sent.
  EXPECT_FALSE(bar.ApplyFontSize(9));
  bar.SetFormatTargetLookup([&] { return target; });
  // The ten sizes have indexes 0 to 9, so 10 is refused even with a target.
  EXPECT_FALSE(bar.ApplyFontSize(10));

  // Item 8 holds 30, and yHeight counts twentieths of a point: 30 * 20 = 600.
  emit bar.GetFontSizeList()->activated(8);  // 30 points
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].dwMask, CFM_SIZE);
  EXPECT_EQ(sent[0].yHeight, 600);
  EXPECT_EQ(bar.GetCharFormat().dwMask, mask);

  emit bar.GetFontNameList()->activated(1);  // Beta
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].dwMask, CFM_FACE | CFM_CHARSET);
  EXPECT_EQ(QString::fromUtf16(sent[1].szFaceName), "Beta");
  EXPECT_EQ(sent[1].bCharSet, 128);
  EXPECT_EQ(sent[1].bPitchAndFamily, 0x31);
  EXPECT_EQ(bar.GetCharFormat().dwMask, mask);
  pwmessages::DestroyWindow(target);
}

}  // namespace
}  // namespace pwtest

/*
 * Runs a CTextBar, and the CTextEditBar for paragraphs, against a faked font enumeration and a
 * native window that takes the place of the edited text. Make loads a bar and points its format
 * lookup at that window, whose proc sorts the PWM_APPLYTEXTFORMAT records by wParam into character
 * and paragraph lists. Some tests click buttons or emit combo signals and read those lists; others
 * hand the bar an object or cell format and check what its controls show. The data target query
 * decides which of these two kinds of format the bar accepts.
 */
#include "ui/controls/text_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstring>
#include <string>
#include <vector>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/pwmessages.h"
#include "data/cell_info.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/messages/control_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/uisink/uisink.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/colour/color_palette.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

const QByteArray kFontBar = "16 15\n32901\n32824\n0\n32907\n0\n32899\n32902\n32903\n0\n32904\n32905\n32906\n";
const QByteArray kTextBoxBar = "16 15\n32908\n32909\n0\n32910\n32911\n0\n32913\n32912\n";

struct FakeFont {
  const char16_t* face;
  BYTE charSet;
  BYTE pitchAndFamily;
  const char16_t* script;
};

// What the system enumerates, in its order.
std::vector<FakeFont> gFonts;

// Follows the EnumFontFamiliesEx contract: a zero from the callback ends the walk, the last
// callback value is the result, and an empty list gives 1. It is passed as a plain function
// pointer without state, which is why the fonts sit in a global.
int FakeEnumerate(HDC, const LOGFONTW*, FONTENUMPROCW proc, LPARAM data, DWORD) {
  int answer = 1;
  for (const FakeFont& f : gFonts) {
    ENUMLOGFONTEXW lf{};
    NEWTEXTMETRICEXW tm{};
    // Stops one short of LF_FACESIZE; with the zero-filled record this leaves a terminator even
    // for a name that is too long.
    for (int i = 0; f.face[i] && i < LF_FACESIZE - 1; ++i) lf.elfLogFont.lfFaceName[i] = f.face[i];
    for (int i = 0; f.script[i] && i < LF_FACESIZE - 1; ++i) lf.elfScript[i] = f.script[i];
    lf.elfLogFont.lfCharSet = f.charSet;
    tm.ntmTm.tmCharSet = f.charSet;
    tm.ntmTm.tmPitchAndFamily = f.pitchAndFamily;
    answer = proc(&lf, &tm, 4, data);
    if (!answer) break;
  }
  return answer;
}

class TextBarTest : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    // Six entries that leave three faces: the @ name and the OEM set 255 drop out, and the second
    // Beta is a repeat. alpha and Alpha count as two faces, as case matters.
    gFonts = {{u"Beta", 128, 0x31, u"日本語"},    {u"@Beta", 128, 0x31, u"日本語"},
              {u"alpha", 1, 0x22, u"Western"},     {u"Beta", 0, 0x02, u"Western"},
              {u"Terminal", 255, 0x31, u"OEM/DOS"}, {u"Alpha", 0, 0x22, u"Western"}};
    SetTextBarFontEnumerator(&FakeEnumerate);
    SetResource("TOOLBAR", 42, kFontBar);
    SetResource("TOOLBAR", 92, kTextBoxBar);
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message != PWM_APPLYTEXTFORMAT) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
      wParams_.push_back(wParam);
      // wParam tells which structure lParam points at: 1 for a PARAFORMAT2, otherwise a
      // CHARFORMAT2W. Both are copied, since the pointer need only be good during the call.
      if (wParam == 1)
        paras_.push_back(*reinterpret_cast<const PARAFORMAT2*>(lParam));
      else
        chars_.push_back(*reinterpret_cast<const CHARFORMAT2W*>(lParam));
      return 0;
    };
    target_ = pwmessages::CreateNativeWindow(spec);
    ASSERT_NE(target_, 0u);
  }
  void TearDown() override {
    pwmessages::DestroyWindow(target_);
    // Null brings back the installed fonts. The tools switch is reset as well, because some tests
    // turn it off and a failing one might not turn it on again.
    SetTextBarFontEnumerator(nullptr);
    SetToolsEnabled(TRUE);
    BarsFixture::TearDown();
  }
  // Leaves the bar ready for clicks: the combos are laid out and formats go to target_, which the
  // lambda reads at each lookup. Tests that need another target replace the lookup afterwards.
  void Make(CTextBar& bar) {
    ASSERT_TRUE(bar.Create(&frame_, 0x50002808, 42));
    ASSERT_TRUE(bar.LoadToolBar(42));
    bar.LayoutCombos();
    bar.SetFormatTargetLookup([this] { return target_; });
  }
  static QStringList Items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
  }
  // Goes from command id to index to action to the widget the toolbar made for it. Gives null if
  // the action is missing or its widget is no QToolButton.
  static QToolButton* Button(CToolBar& bar, UINT id) {
    QAction* action = bar.GetButtonAction(bar.CommandToIndex(id));
    return action ? qobject_cast<QToolButton*>(bar.GetToolBar()->widgetForAction(action)) : nullptr;
  }
  static bool Checked(CToolBar& bar, UINT id) { return bar.GetButtonAction(bar.CommandToIndex(id))->isChecked(); }

  HWND target_ = 0;
  std::vector<WPARAM> wParams_;
  std::vector<CHARFORMAT2W> chars_;
  std::vector<PARAFORMAT2> paras_;
};

TEST_F(TextBarTest, ANewBarHoldsItsInitialRecordsAndSizes) {
  CTextBar bar;
  Make(bar);
  const CHARFORMAT2W& cf = bar.GetCharFormat();
  EXPECT_EQ(cf.cbSize, 116u);
  // Size, colour, face, offset, back colour, bold, italic and underline. The character set bit,
  // 0x08000000, is not among them, although bCharSet is filled in.
  EXPECT_EQ(cf.dwMask, 0xF4000007u);
  EXPECT_EQ(cf.yHeight, 240);
  EXPECT_EQ(cf.crBackColor, 0xFFFFFFu);
  EXPECT_EQ(cf.wWeight, 400);
  EXPECT_EQ(cf.bCharSet, 1);
  EXPECT_FALSE(QString::fromUtf16(cf.szFaceName).isEmpty()) << "the stock variable-pitch font's face";
  EXPECT_EQ(bar.GetParaFormat().cbSize, 188u);
  EXPECT_EQ(bar.GetParaFormat().dwMask, DWORD(PFM_ALIGNMENT));
  EXPECT_EQ(bar.GetParaFormat().wAlignment, 1);
  EXPECT_EQ(Items(bar.GetFontSizeList()), (QStringList{"8", "9", "10", "12", "14", "16", "20", "24", "30", "45"}));
  EXPECT_EQ(bar.GetFontSizeList()->currentText(), "12");
  for (UINT id : {32899u, 32902u, 32903u, 32904u, 32905u, 32906u})
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_CHECKBOX) << id;
  EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(32907)) & TBBS_CHECKBOX);
  // A second layout makes no second list.
  QComboBox* names = bar.GetFontNameList();
  bar.LayoutCombos();
  EXPECT_EQ(bar.GetFontNameList(), names);
  EXPECT_EQ(bar.GetFontSizeList()->count(), 10);
}

TEST_F(TextBarTest, TheFontListHoldsEachFaceOnceSortedCaseSensitively) {
  CTextBar bar;
  Make(bar);
  // "@Beta" and the OEM face are left out, the second "Beta" keeps the first's set; capitals sort
  // before small letters.
  EXPECT_EQ(Items(bar.GetFontNameList()), (QStringList{"Alpha", "Beta", "alpha"}));
  // The set is in the low half and pitch and family start at bit 16, here 0x310080. A 0 in the low
  // half would mean that the second Beta had won.
  EXPECT_EQ(bar.GetFontNameList()->itemData(1).toUInt(), 128u | 0x31u << 16);
  ASSERT_EQ(bar.GetFontList().size(), 3u);
  EXPECT_EQ(bar.GetFontList()[1]->charSet, 128);
  EXPECT_EQ(bar.GetFontList()[1]->extra1, QStringLiteral("日本語"));
}

TEST_F(TextBarTest, RebuildFontsReloadsTheListAndKeepsTheChoice) {
  CTextBar bar;
  Make(bar);
  // Index 1 is Beta, which the rebuild moves to index 2, so the choice has to be kept by face and
  // not by position.
  bar.GetFontNameList()->setCurrentIndex(1);
  gFonts.push_back({u"Gamma", 1, 0, u"Western"});
  gFonts.push_back({u"Aardvark", 1, 0, u"Western"});
  EXPECT_EQ(Items(bar.GetFontNameList()).size(), 3) << "one list, built once";
  EXPECT_EQ(pwmessages::SendMessage(bar.m_hWnd, PWM_REBUILDFONTS, 0, 0), 1);
  EXPECT_EQ(Items(bar.GetFontNameList()), (QStringList{"Aardvark", "Alpha", "Beta", "Gamma", "alpha"}));
  EXPECT_EQ(bar.GetFontNameList()->currentText(), "Beta");
}

TEST_F(TextBarTest, WithoutTheirButtonsThereAreNoLists) {
  for (const char* resource : {"16 15\n32901\n32899\n", "16 15\n32824\n32899\n"}) {
    SetResource("TOOLBAR", 42, resource);
    CTextBar bar;
    ASSERT_TRUE(bar.Create(&frame_, 0x50002808, 42));
    ASSERT_TRUE(bar.LoadToolBar(42));
    bar.LayoutCombos();
    EXPECT_EQ(bar.GetFontNameList(), nullptr) << resource;
    EXPECT_EQ(bar.GetFontSizeList(), nullptr) << resource;
    bar.DestroyWindow();
  }
}

TEST_F(TextBarTest, FacesAreFoundByNameAndCharacterSet) {
  CTextBar bar;
  Make(bar);
  // item is the expected index in the combo and record the one in GetFontList; -1 stands for no
  // match. With any set to TRUE the character set is ignored, but the name still has to match in
  // case.
  struct Case {
    const char* face;
    int charSet;
    BOOL any;
    int item;
    int record;
  } cases[] = {
      {"Beta", 128, FALSE, 1, 1},  {"Beta", 1, FALSE, 1, 1},   // the default set is code page 932's
      {"Beta", 0, FALSE, -1, -1},  {"Beta", 0, TRUE, 1, 1},    {"alpha", 1, FALSE, -1, -1},
      {"alpha", 0, TRUE, 2, 2},    {"ALPHA", 0, TRUE, -1, -1}, {"Gamma", 0, TRUE, -1, -1},
  };
  // Set 1 is looked up as 128, the set of code page 932. Beta is stored with 128 and is found,
  // while alpha is stored with 1 itself, so asking for alpha with 1 finds nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(bar.FindFontItem(QString::fromUtf8(c.face), c.charSet, c.any), c.item) << c.face << c.charSet;
    EXPECT_EQ(bar.FindFontRecord(QString::fromUtf8(c.face), c.charSet, c.any), c.record) << c.face << c.charSet;
  }
}

TEST_F(TextBarTest, TheFirstMatchingFaceIsCopiedAndAMissOfLeavesTheBuffer) {
  SetTextBarFontEnumerator(nullptr);  // the installed fonts
  struct Case {
    const char16_t* asked;
    const char16_t* answer;
  } cases[] = {{u"DejaVu Sans", u"DejaVu Sans"}, {u"No Such Face", u"kept"}};
  // The first case needs DejaVu Sans installed where the tests run. The second finds nothing and
  // must leave the buffer's earlier text.
  for (const Case& c : cases) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    std::u16string asked(c.asked);
    std::copy(asked.begin(), asked.end(), lf.lfFaceName);
    WCHAR face[LF_FACESIZE] = u"kept";
    FindFirstFaceName(&lf, face);
    EXPECT_EQ(QString::fromUtf16(face), QString::fromUtf16(c.answer));
  }
}

TEST_F(TextBarTest, SizesAreFoundOrInsertedInOrder) {
  CTextBar bar;
  Make(bar);
  QComboBox* sizes = bar.GetFontSizeList();
  // The calls build on each other. 12 is already at index 3; 11 goes in at 3 and pushes 12 to 4,
  // making eleven items; 72 is larger than all of them and lands at the end, index 11; 1 follows
  // at 12.
  EXPECT_EQ(bar.FindOrInsertSize(12), 3);
  EXPECT_EQ(bar.FindOrInsertSize(11), 3);
  EXPECT_EQ(sizes->itemText(3), "11");
  EXPECT_EQ(sizes->itemText(4), "12");
  EXPECT_EQ(bar.FindOrInsertSize(72), 11);
  EXPECT_EQ(sizes->itemData(11).toInt(), 72);
  // Sizes of 1 or less go at the end.
  EXPECT_EQ(bar.FindOrInsertSize(1), 12);
  EXPECT_EQ(sizes->count(), 13);
}

TEST_F(TextBarTest, ItemStateIsAskedOfTheTargetAndDisabledWithoutAnswer) {
  CTextBar bar;
  Make(bar);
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
  // No target, a target that answers 0 and one that answers 1: only the last leaves the button on.
  // The proc does not touch the state it is given, so the result rests on its answer alone.
  for (const Case& c : cases) {
    bar.SetTargetLookup([&] { return c.target ? view : HWND(0); });
    answer = c.answer;
    seenNumber = -1;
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

TEST_F(TextBarTest, AChosenFaceOrSizeGoesToTheTextTargetAlone) {
  CTextBar bar;
  Make(bar);
  const DWORD mask = bar.GetCharFormat().dwMask;
  // Index 8 exists, so this refusal comes from the missing target; index 10 below is one past the
  // last item and fails with a target present.
  bar.SetFormatTargetLookup([] { return HWND(0); });
  EXPECT_FALSE(bar.ApplyFontSize(8));
  bar.SetFormatTargetLookup([this] { return target_; });
  EXPECT_FALSE(bar.ApplyFontSize(10));

  // Emits the signal that a user's pick would raise. Item 8 is 30 points, sent as 30 * 20 = 600
  // twips.
  Q_EMIT bar.GetFontSizeList()->activated(8);  // 30 points
  ASSERT_EQ(chars_.size(), 1u);
  EXPECT_EQ(chars_[0].dwMask, CFM_SIZE);
  EXPECT_EQ(chars_[0].yHeight, 600);
  EXPECT_EQ(bar.GetCharFormat().dwMask, mask);

  Q_EMIT bar.GetFontNameList()->activated(1);  // Beta
  ASSERT_EQ(chars_.size(), 2u);
  EXPECT_EQ(chars_[1].dwMask, 0x28000000u);
  EXPECT_EQ(QString::fromUtf16(chars_[1].szFaceName), "Beta");
  EXPECT_EQ(chars_[1].bCharSet, 128);
  EXPECT_EQ(chars_[1].bPitchAndFamily, 0x31);
  EXPECT_EQ(bar.GetCharFormat().dwMask, mask);
  EXPECT_EQ(wParams_, (std::vector<WPARAM>{0, 0}));
}

TEST_F(TextBarTest, StyleButtonsSendTheirEffectAlone) {
  CTextBar bar;
  Make(bar);
  const DWORD mask = bar.GetCharFormat().dwMask;
  QTest::mouseClick(Button(bar, 32899), Qt::LeftButton);
  QTest::mouseClick(Button(bar, 32903), Qt::LeftButton);
  QTest::mouseClick(Button(bar, 32899), Qt::LeftButton);
  ASSERT_EQ(chars_.size(), 3u);
  EXPECT_EQ(chars_[0].dwMask, CFM_BOLD);
  EXPECT_EQ(chars_[0].dwEffects & CFE_BOLD, CFE_BOLD);
  EXPECT_EQ(chars_[1].dwMask, CFM_UNDERLINE);
  EXPECT_EQ(chars_[2].dwMask, CFM_BOLD);
  // The bold bit is in the mask while the effect is clear. That pairing tells the target to take
  // bold away; a bit missing from the mask would mean no change.
  EXPECT_EQ(chars_[2].dwEffects & CFE_BOLD, 0u);
  EXPECT_EQ(bar.GetCharFormat().dwMask, mask);
}

TEST_F(TextBarTest, AlignmentButtonsSendOnlyAChange) {
  CTextBar bar;
  Make(bar);
  // Centre, then centre again: the second click sends nothing and the button stays checked.
  QTest::mouseClick(Button(bar, 32905), Qt::LeftButton);
  QTest::mouseClick(Button(bar, 32905), Qt::LeftButton);
  ASSERT_EQ(paras_.size(), 1u);
  EXPECT_EQ(paras_[0].wAlignment, 3);
  EXPECT_TRUE(Checked(bar, 32905));
  // Left, then right: right is sent with the alignment mask alone and left loses its check.
  QTest::mouseClick(Button(bar, 32904), Qt::LeftButton);
  QTest::mouseClick(Button(bar, 32906), Qt::LeftButton);
  ASSERT_EQ(paras_.size(), 3u);
  // PARAFORMAT2 numbers left 1, right 2 and centre 3, so the values do not follow the order of the
  // buttons 32904, 32905 and 32906.
  EXPECT_EQ(paras_[2].wAlignment, 2);
  EXPECT_EQ(paras_[2].dwMask, 8u);
  EXPECT_FALSE(Checked(bar, 32904));
  EXPECT_FALSE(Checked(bar, 32905));
  EXPECT_TRUE(Checked(bar, 32906));
  EXPECT_EQ(bar.GetParaFormat().dwMask, DWORD(PFM_ALIGNMENT));
  EXPECT_EQ(wParams_, (std::vector<WPARAM>{1, 1, 1}));
}

TEST_F(TextBarTest, TheColourPaletteOpensOnThePressAndACancelSendsNothing) {
  CTextBar bar;
  Make(bar);
  QToolButton* colour = Button(bar, 32907);
  ASSERT_NE(colour, nullptr);
  bool trackedDuringPress = false, shownDown = false;
  // Queued before the press, because the press does not return while the palette is tracking: the
  // timer has to look at the state and cancel from inside that call.
  QTimer::singleShot(50, [&] {
    CColorPalette* palette = bar.GetColorPalette();
    trackedDuringPress = palette->IsTracking();
    shownDown = colour->isDown();
    palette->Cancel();
  });
  QTest::mousePress(colour, Qt::LeftButton);
  EXPECT_TRUE(trackedDuringPress);
  EXPECT_TRUE(shownDown);
  EXPECT_FALSE(colour->isDown());
  QTest::mouseRelease(colour, Qt::LeftButton);
  EXPECT_TRUE(chars_.empty());
  EXPECT_FALSE(bar.GetColorPalette()->IsTracking());
}

TEST_F(TextBarTest, ADisabledButtonIgnoresClicksAndItsReleaseActivatesTheTarget) {
  CTextBar bar;
  Make(bar);
  QLineEdit editor;
  QLineEdit elsewhere;
  editor.show();
  elsewhere.show();
  const HWND editorWindow = pwmessages::ControlWindow(&editor);
  bar.SetFormatTargetLookup([&] { return editorWindow; });
  QAction* bold = bar.GetButtonAction(bar.CommandToIndex(32899));
  bold->setEnabled(false);
  // Focus starts elsewhere, so that finding it in the editor at the end shows that the bar moved
  // it.
  elsewhere.activateWindow();
  elsewhere.setFocus();
  // Turned off by hand, so that a release reaching the bar past the disabled button shows by
  // turning them on.
  SetToolsEnabled(FALSE);
  QTest::mouseClick(Button(bar, 32899), Qt::LeftButton);
  EXPECT_TRUE(AreToolsEnabled()) << "the release reached the bar";
  // Activation goes through the window system and may take effect later, hence the wait in place
  // of an immediate check.
  pwtest::WaitUntil([&] { return editor.hasFocus(); });
  pwmessages::DestroyWindow(editorWindow);
  EXPECT_TRUE(chars_.empty());
  EXPECT_FALSE(bold->isChecked());
  EXPECT_EQ(bar.GetCharFormat().dwEffects & CFE_BOLD, 0u);
  EXPECT_TRUE(editor.hasFocus());
}

TEST_F(TextBarTest, WithTheDataWindowAsTargetToolsAreOffWhileAButtonIsHeld) {
  CTextBar bar;
  Make(bar);
  // Without the data window the switch stays on throughout. With it, the switch goes off at the
  // press and on again at the release.
  for (bool data : {false, true}) {
    bar.SetDataTargetQuery([data] { return data; });
    SetToolsEnabled(TRUE);
    QTest::mousePress(Button(bar, 32902), Qt::LeftButton);
    EXPECT_EQ(AreToolsEnabled(), !data) << data;
    QTest::mouseRelease(Button(bar, 32902), Qt::LeftButton);
    EXPECT_TRUE(AreToolsEnabled()) << data;
  }
}

TEST_F(TextBarTest, TheMissingFontWarningAlternatesUntilCancelled) {
  CTextBar bar;
  Make(bar);
  pwui::RecordingSink sink;
  bool flag = false;
  // OK on the first box, Cancel on the second.
  sink.QueueAnswer(IDOK);
  sink.QueueAnswer(IDCANCEL);
  // Boxes shown in total after each of six calls. The first call shows one and gets OK, the second
  // is silent, the third shows another and gets Cancel. By the alternation the fifth would be due
  // again, but after Cancel no more come.
  const size_t boxes[] = {1, 1, 2, 2, 2, 2};
  for (size_t expected : boxes) {
    bar.WarnMissingFont(QStringLiteral("Nowhere"), 0, &flag);
    EXPECT_EQ(sink.boxes.size(), expected);
  }
  ASSERT_FALSE(sink.boxes.empty());
  // Under the program's name, as a warning.
  EXPECT_TRUE(sink.boxes[0].caption.isNull());
  EXPECT_EQ(sink.boxes[0].type, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
  EXPECT_TRUE(sink.boxes[0].text.contains("Nowhere"));
  EXPECT_TRUE(bar.IsFontWarningOff());
  EXPECT_FALSE(sink.sounds.empty()) << "the warning beeps";
}

// Builds a record whose attributes are a TextStyle. In face, 0x1 is bold and 0x4 underline; in
// align, 0x2 is centre and 0 means no justification.
ObjectRecord TextObject(int8_t size, uint8_t face, uint8_t align) {
  ObjectRecord record{};
  record.kind = kKindArrow;  // not a text object: its drawing attributes are shown
  TextStyle style{};
  style.font = -1;  // a number without a name
  style.size = size;
  style.face = face;
  style.align = align;
  std::memcpy(record.attributes, &style, sizeof style);
  return record;
}

TEST_F(TextBarTest, AnObjectsDrawingAttributesAreShown) {
  CTextBar bar;
  Make(bar);
  const ObjectRecord record = TextObject(24, 0x1 | 0x4, 0x2);
  // 24 points becomes 24 * 20 = 480 twips. Face 0x1 | 0x4 checks bold and underline but not
  // italic, and align 0x2 is turned into paragraph alignment 3.
  bar.ShowObjectFormat(&record);
  EXPECT_EQ(bar.GetFontSizeList()->currentText(), "24");
  EXPECT_EQ(bar.GetCharFormat().yHeight, 480);
  EXPECT_TRUE(Checked(bar, 32899));
  EXPECT_FALSE(Checked(bar, 32902));
  EXPECT_TRUE(Checked(bar, 32903));
  EXPECT_TRUE(Checked(bar, 32905));
  EXPECT_FALSE(Checked(bar, 32904));
  EXPECT_EQ(bar.GetParaFormat().wAlignment, 3);
  EXPECT_TRUE(chars_.empty() && paras_.empty()) << "showing sends nothing";
  // A size absent from the list is put in its place.
  const ObjectRecord odd = TextObject(11, 0, 0);
  // 11 is inserted between 10 and 12, at index 3. Face 0 clears the styles left by the previous
  // object, whereas align 0 leaves centre in place.
  bar.ShowObjectFormat(&odd);
  EXPECT_EQ(bar.GetFontSizeList()->currentText(), "11");
  EXPECT_EQ(bar.GetFontSizeList()->currentIndex(), 3);
  EXPECT_FALSE(Checked(bar, 32899));
  EXPECT_TRUE(Checked(bar, 32905)) << "no justification leaves the alignment as it was";
  // An object with no size of its own leaves the box blank; the list never gains a "0".
  const int count = bar.GetFontSizeList()->count();
  const ObjectRecord none = TextObject(0, 0, 0);
  bar.ShowObjectFormat(&none);
  EXPECT_EQ(bar.GetFontSizeList()->currentText(), QString());
  EXPECT_EQ(bar.GetFontSizeList()->count(), count);
  EXPECT_EQ(bar.GetFontSizeList()->findText(QStringLiteral("0")), -1);
}

TEST_F(TextBarTest, WithTheDataWindowAsTargetObjectFormatsChangeNothing) {
  CTextBar bar;
  Make(bar);
  bar.SetDataTargetQuery([] { return true; });
  // A copy, since the getter gives a reference to the live record, and comparing that with itself
  // would prove nothing.
  const CHARFORMAT2W before = bar.GetCharFormat();
  const ObjectRecord record = TextObject(30, 0x7, 0x4);
  bar.ShowObjectFormat(&record);
  EXPECT_EQ(std::memcmp(&before, &bar.GetCharFormat(), sizeof before), 0);
  EXPECT_EQ(bar.GetFontSizeList()->currentText(), "12");
  EXPECT_FALSE(Checked(bar, 32899));
}

TEST_F(TextBarTest, ACellFormatIsShownWithMixedAttributesLeftOut) {
  CTextBar bar;
  Make(bar);
  PWCellValue cell;
  cell.SetFontName(u"Beta");
  cell.SetFontSize(16);                       // pixels: 12 points
  // The character set starts at bit 16. Bit 0x100 marks bold as mixed and overrides the bold bit
  // 0x1, so bold has to leave the mask as well as the effects.
  cell.SetFontStyle(0x100 | 0x1 | 0x2 | 128 << 16);  // bold mixed, italic
  // Only with the data window as the target.
  bar.ShowCellFormat(cell);
  EXPECT_TRUE(bar.GetCharFormat().dwMask & CFM_BOLD);
  bar.SetDataTargetQuery([] { return true; });
  // Moves the size box off its initial 12, so that the 12 expected below has to come from the
  // cell.
  bar.GetFontSizeList()->setCurrentIndex(0);
  bar.ShowCellFormat(cell);
  const CHARFORMAT2W& cf = bar.GetCharFormat();
  EXPECT_EQ(cf.dwMask & CFM_BOLD, 0u);
  EXPECT_EQ(cf.dwEffects & CFE_BOLD, 0u);
  EXPECT_FALSE(Checked(bar, 32899));
  EXPECT_TRUE(cf.dwMask & CFM_ITALIC);
  EXPECT_TRUE(Checked(bar, 32902));
  EXPECT_EQ(bar.GetFontNameList()->currentText(), "Beta");
  EXPECT_EQ(cf.dwMask & (CFM_FACE | CFM_CHARSET), CFM_FACE | CFM_CHARSET);
  EXPECT_EQ(cf.bCharSet, 128);
  // 16 pixels * 72 / 96 = 12 points, and 12 * 20 = 240 twips.
  EXPECT_EQ(bar.GetFontSizeList()->currentText(), "12");
  EXPECT_EQ(cf.yHeight, 240);
  // Without a justification no alignment is shown.
  EXPECT_EQ(bar.GetParaFormat().wAlignment, 0);
  EXPECT_EQ(bar.GetParaFormat().dwMask & PFM_ALIGNMENT, 0u);
  EXPECT_FALSE(Checked(bar, 32904));
  // A face of another set is no item: the face leaves the mask.
  cell.SetFontStyle(0);
  // Style 0 carries character set 0 while Beta is listed with 128, so the same name no longer
  // matches and no item is selected.
  bar.ShowCellFormat(cell);
  EXPECT_EQ(bar.GetCharFormat().dwMask & CFM_FACE, 0u);
  EXPECT_EQ(bar.GetFontNameList()->currentIndex(), -1);
}

TEST_F(TextBarTest, ARightPressAsksTheTargetForTheBarsMenu) {
  CTextBar bar;
  Make(bar);
  std::vector<std::pair<int32_t, int32_t>> asked;
  pwmessages::WindowSpec spec;
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == PWM_BARSCONTEXTMENU) {
      const auto* p = reinterpret_cast<const int32_t*>(lParam);
      asked.emplace_back(p[0], p[1]);
      return 1;
    }
    return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  };
  const HWND frameWindow = pwmessages::CreateNativeWindow(spec);
  bar.SetFormatTargetLookup([&] { return frameWindow; });
  QToolButton* italic = Button(bar, 32902);
  // The position is relative to the button; the request must carry it mapped to the screen, and
  // must go out once for the press and release together.
  QTest::mousePress(italic, Qt::RightButton, Qt::NoModifier, QPoint(3, 4));
  QTest::mouseRelease(italic, Qt::RightButton, Qt::NoModifier, QPoint(3, 4));
  ASSERT_EQ(asked.size(), 1u);
  const QPoint screen = italic->mapToGlobal(QPoint(3, 4));
  EXPECT_EQ(asked[0], std::make_pair(int32_t(screen.x()), int32_t(screen.y())));
  EXPECT_TRUE(chars_.empty());
  EXPECT_FALSE(Checked(bar, 32902));
  pwmessages::DestroyWindow(frameWindow);
}

TEST_F(TextBarTest, TheColourSetOfAWindowGoesToThePalette) {
  CTextBar bar;
  Make(bar);
  const uint32_t colours[4] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};
  bool answer = false;
  pwmessages::WindowSpec spec;
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != WM_GET_COLOR_SET) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    // Zero, with the request left as it was, is the answer of a window without colours of its own;
    // the palette must then keep its cells.
    if (!answer) return 0;
    auto* request = reinterpret_cast<PaletteRequest*>(lParam);
    request->colorCount = 4;
    request->colors = colours;
    request->columns = 2;
    return 1;
  };
  CWnd window;
  window.m_hWnd = pwmessages::CreateNativeWindow(spec);
  const int cells = bar.GetColorPalette()->GetCellCount();
  bar.SetColorSet(&window);
  EXPECT_EQ(bar.GetColorPalette()->GetCellCount(), cells) << "no answer, no change";
  answer = true;
  bar.SetColorSet(&window);
  EXPECT_EQ(bar.GetColorPalette()->GetCellCount(), 4);
  EXPECT_EQ(bar.GetColorPalette()->GetCellColor(2), 0x0000FFu);
  pwmessages::DestroyWindow(window.m_hWnd);
}

TEST_F(TextBarTest, TheCloseBoxHidesTheBar) {
  CTextBar bar;
  Make(bar);
  frame_.EnableDocking(CBRS_ALIGN_ANY);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  frame_.ShowControlBar(&bar, TRUE, FALSE);
  ASSERT_TRUE(bar.IsWindowVisible());
  // 0x00A2 is WM_NCLBUTTONUP, with the hit code in wParam: 2 for the caption, 20 for the close
  // box. The caption case shows that a release elsewhere does not hide the bar.
  pwmessages::SendMessage(bar.m_hWnd, 0x00A2, 2, 0);  // the caption
  frame_.RecalcLayout(TRUE);
  EXPECT_TRUE(bar.IsWindowVisible());
  pwmessages::SendMessage(bar.m_hWnd, 0x00A2, 20, 0);
  frame_.RecalcLayout(TRUE);
  EXPECT_FALSE(bar.IsWindowVisible());
}

// The paragraph format bar.
class TextEditBarTest : public TextBarTest {
 protected:
  // Hides the base class's Make. This bar uses resource 92 and gets no combo layout, but the same
  // SetUp and target_ serve it.
  void Make(CTextEditBar& bar) {
    ASSERT_TRUE(bar.Create(&frame_, 0x50002808, 92));
    ASSERT_TRUE(bar.LoadToolBar(92));
    bar.SetFormatTargetLookup([this] { return target_; });
  }
};

TEST_F(TextEditBarTest, BulletsAndNumbersSwitchTheNumbering) {
  CTextEditBar bar;
  Make(bar);
  // Numbering 0x20, space before 0x40 and line spacing 0x100. Rule 5 measures spacing in
  // twentieths of a line, so 20 is single spacing.
  EXPECT_EQ(bar.GetParaFormat().dwMask, 0x160u);
  EXPECT_EQ(bar.GetParaFormat().dyLineSpacing, 20);
  EXPECT_EQ(bar.GetParaFormat().bLineSpacingRule, 5);
  struct Step {
    UINT button;
    WORD numbering;
    bool bulletsChecked, numbersChecked;
  } steps[] = {
      {32913, 1, true, false},  // bullets on
      {32913, 0, false, false},  // and off
      {32913, 1, true, false},
      {32912, 2, false, true},   // numbers take over from the bullets
      {32912, 0, false, false},
  };
  // Counts the clicks so far. Each one has to send exactly one record, also where numbers replace
  // bullets, so the numbering goes from 1 to 2 with no 0 between.
  size_t n = 0;
  for (const Step& s : steps) {
    QTest::mouseClick(Button(bar, s.button), Qt::LeftButton);
    ASSERT_EQ(paras_.size(), ++n) << s.button;
    EXPECT_EQ(paras_.back().dwMask, 0x20u);
    EXPECT_EQ(paras_.back().wNumbering, s.numbering) << n;
    EXPECT_EQ(Checked(bar, 32913), s.bulletsChecked) << n;
    EXPECT_EQ(Checked(bar, 32912), s.numbersChecked) << n;
  }
  EXPECT_EQ(bar.GetParaFormat().dwMask, 0x160u);
  // A disabled button changes nothing.
  bar.GetButtonAction(bar.CommandToIndex(32913))->setEnabled(false);
  QTest::mouseClick(Button(bar, 32913), Qt::LeftButton);
  EXPECT_EQ(paras_.size(), n);
}

TEST_F(TextEditBarTest, DockingAtAnotherSideAsksTheOwnerForALayout) {
  std::vector<MSG> heard;
  pwmessages::WindowSpec spec;
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == PWM_RELAYOUTBAR) heard.push_back(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}});
    return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  };
  CWnd owner;
  owner.m_hWnd = pwmessages::CreateNativeWindow(spec);
  CTextEditBar bar;
  Make(bar);
  bar.SetOwner(&owner);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  // The relayout notice waits in the message queue, so it reaches the proc only when the queue is
  // pumped. The range keeps the pump to the bar messages.
  auto deliver = [] {
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, 0, PWM_RELAYOUTBAR, PWM_BARFLOATING, PM_REMOVE)) pwmessages::DispatchMessage(&msg);
  };
  frame_.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  deliver();
  heard.clear();
  const struct {
    UINT dockBar;
    size_t notices;
  } moves[] = {{AFX_IDW_DOCKBAR_LEFT, 1}, {AFX_IDW_DOCKBAR_TOP, 1}, {AFX_IDW_DOCKBAR_BOTTOM, 1}, {AFX_IDW_DOCKBAR_BOTTOM, 0}};
  // Top to left, left to top and top to bottom each give one notice, the last although both sides
  // are horizontal. Docking at the bottom again gives none.
  for (const auto& m : moves) {
    frame_.DockControlBar(&bar, m.dockBar);
    deliver();
    EXPECT_EQ(heard.size(), m.notices) << m.dockBar;
    if (!heard.empty()) {
      // Cast to the base first: the owner receives a CControlBar pointer, whose value need not
      // equal the address of the derived object.
      EXPECT_EQ(heard[0].wParam, reinterpret_cast<WPARAM>(static_cast<CControlBar*>(&bar)));
      EXPECT_EQ(heard[0].lParam, LPARAM(frame_.m_hWnd));
    }
    heard.clear();
  }
  bar.DestroyWindow();
  pwmessages::DestroyWindow(owner.m_hWnd);
}

}  // namespace
}  // namespace pwtest

// The bubble, contour and grid pages of the 2D options sheet, worked with real clicks, keys and
// typing while a recording sheet runs modally; the sheet's apply steps only note that they ran.
#include "ui/dialogs/two_d_opt_pages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/dialog_template.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/two_d_opt_sheet.h"

namespace {

// Stands in for the sheet's real work: each apply override passes its page's name and bits to
// Note, which keeps them in call order and reports success or failure as failSteps says.
class RecordingSheet : public C2DOptSheet {
 public:
  RecordingSheet() : C2DOptSheet(22, nullptr, nullptr, QStringLiteral("バブル オプション"), 39, 1, 0) {}
  BOOL ApplyBubble(C2DOptBubble& p) override { return Note("bubble", p.m_dwDirty); }
  BOOL ApplyContourGeneral(C2DOptContourGeneral& p) override { return Note("contour general", p.m_dwDirty); }
  BOOL ApplyContourAppearance(C2DOptContourAppearance& p) override { return Note("contour appearance", p.m_dwDirty); }
  BOOL ApplyGridGeneral(C2DOptGridGeneral& p) override { return Note("grid general", p.m_dwDirty); }
  BOOL ApplyGridVector(C2DOptGridVector& p) override { return Note("grid vector", p.m_dwDirty); }
  BOOL Note(const char* page, uint32_t bits) {
    // The bits are written in decimal, so 0x3 appears as "bubble 3", and a mask such as 0x100
    // would read 256.
    steps.push_back(std::string(page) + " " + std::to_string(bits));
    // Returning FALSE tells the sheet that the step failed, which must leave the page's bits
    // standing.
    return !failSteps;
  }
  std::vector<std::string> steps;
  bool failSteps = false;
};

// Holds one sheet for the whole test. Run puts a page on it and does the work from inside the
// modal hook, and the helpers send mouse and key events to the page's widgets. Steps and messages
// pile up over several runs in one test unless the test clears them.
class TwoDOptPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Message boxes are answered at once with their default button, so none can block the test,
    // and their texts are kept for the checks.
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      messages.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    // Both hooks must go before the fixture does: the message hook captures this, and the modal
    // hooks of the tests capture locals by reference.
    pwui::SetModalHook(nullptr);
    pwui::SetMessageBoxHook(oldBoxHook_);
  }
  // Runs the sheet with page while work uses it; Cancel ends it unless work did.
  void Run(COptionsPageBase& page, const std::function<void()>& work) {
    // The page stays on the sheet after Run returns. A test that runs several pages in turn must
    // call RemovePage(0) between them, or the next run would start with the old page still there.
    sheet.AddPage(&page);
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      // Only the sheet's own modal request is handled; for another dialog the hook gives no
      // answer.
      if (request.dialog != &sheet) return std::nullopt;
      ran = true;
      QWidget* w = sheet.GetSafeWidget();
      w->activateWindow();
      // The clicks and focus changes in work need a window that is really on screen.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      Click(IDCANCEL);
      return IDCANCEL;
    });
    sheet.DoModal();
    pwui::SetModalHook(nullptr);
    // Without this check, a sheet that never reached the hook would pass the test with none of the
    // expectations in work having run.
    EXPECT_TRUE(ran);
  }
  template <class T>
  T* Item(CDialog& page, int id) {
    // Gives null both for an id that is not on the page and for a widget of another class, so T
    // has to match the real control.
    return qobject_cast<T*>(page.GetDlgItem(id));
  }
  void Click(CDialog& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // The click lands near the left edge at half height, because Qt's check boxes and radio
    // buttons react only over their mark and text. The middle of a wide one could miss.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  void Click(int sheetButton) {
    // A missing or disabled button is passed over without a failure, so a test has to check the
    // effect of the click, not the click itself.
    if (QPushButton* b = sheet.GetButton(sheetButton); b && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
  }
  // The up or down arrow of an up-down.
  void Spin(CDialog& page, int id, bool up) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // The point is one pixel inside the top or bottom edge: in a control 20 pixels high, y is 1
    // for up and 18 for down.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, up ? 1 : w->height() - 2));
  }
  // Types into the field as a person does: a click into it, everything selected, the keys.
  void Type(CDialog& page, int id, const char* text) {
    auto* edit = Item<QLineEdit>(page, id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    edit->selectAll();
    // The keys arrive one by one and the page reacts to the text after each. Typing "270"
    // therefore shows it 2, 27 and 270, and the values on the way matter to several tests.
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  // Also false when the sheet has no Apply button at all.
  bool ApplyEnabled() { return sheet.GetButton(ID_APPLY_NOW) && sheet.GetButton(ID_APPLY_NOW)->isEnabled(); }
  QString Text(CDialog& page, int id) { return page.GetDlgItemText(id); }

  RecordingSheet sheet;
  std::vector<QString> messages;

 private:
  pwui::MessageBoxHook oldBoxHook_;
};

// Opening a page and filling its controls must not count as a change, so some pages are loaded
// with values other than the defaults, which would raise bits if loading were taken for editing.
TEST_F(TwoDOptPagesTest, EveryPageOpensInItsTemplateWithNothingChanged) {
  C2DOptBubble bubble;
  C2DOptContourGeneral contourGeneral;
  C2DOptContourAppearance contourAppearance;
  C2DOptGridGeneral gridGeneral;
  C2DOptGridVector gridVector;
  contourAppearance.m_nLabelRotation = 2;
  contourAppearance.m_dTickInterval = 0.5;
  gridVector.m_nLength = 40;
  gridVector.m_nPivot = 1;
  gridVector.m_nAngle = -45;
  gridVector.m_nDirection = 1;
  const struct {
    COptionsPageBase* page;
    UINT id;
    const char* caption;
  } pages[] = {{&bubble, kBubblePageId, "全般"},
               {&contourGeneral, kContourGeneralPageId, "全般"},
               {&contourAppearance, kContourAppearancePageId, "外観"},
               {&gridGeneral, kGridGeneralPageId, "全般"},
               {&gridVector, kGridVectorPageId, "ベクトル"}};
  for (const auto& p : pages) {
    const DialogTemplate* t = FindDialogTemplate(p.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->cx, 205);
    EXPECT_EQ(t->cy, 146);
    EXPECT_EQ(p.page->GetCaption(), QString::fromUtf8(p.caption));
    // A page has no widget until the sheet runs, so its values can be set beforehand as plain
    // members.
    EXPECT_EQ(p.page->GetSafeWidget(), nullptr);
    sheet.AddPage(p.page);
  }
  bool ran = false;
  pwui::SetModalHook([&](const pwui::ModalRequest&) -> std::optional<int> {
    ran = true;
    QTabWidget* tabs = sheet.GetTabControl();
    // The pages were added in the order of the table, so tab i belongs to pages[i]. Each tab is
    // clicked before its page is asked whether its window is made.
    for (int i = 0; i < tabs->count(); ++i) {
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(i).center());
      COptionsPageBase* page = pages[i].page;
      EXPECT_TRUE(page->IsWindowMade()) << i;
      EXPECT_EQ(page->m_dwDirty, 0u) << i;
      EXPECT_FALSE(ApplyEnabled()) << i;
    }
    // A loaded rotation of 2 is an index into the list, not an angle: it selects the entry "180".
    // The last of the five entries, at index 4, is a word.
    EXPECT_EQ(Item<QComboBox>(contourAppearance, C2DOptContourAppearance::kIdRotation)->currentText(),
              QStringLiteral("180"));
    EXPECT_EQ(Item<QComboBox>(contourAppearance, C2DOptContourAppearance::kIdRotation)->count(), 5);
    EXPECT_EQ(Item<QComboBox>(contourAppearance, C2DOptContourAppearance::kIdRotation)->itemText(4),
              QStringLiteral("接する"));
    EXPECT_EQ(Item<QComboBox>(gridVector, C2DOptGridVector::kIdPivot)->currentText(), QStringLiteral("中央"));
    EXPECT_EQ(Text(gridVector, C2DOptGridVector::kIdLength), QStringLiteral("40"));
    EXPECT_EQ(Item<QSlider>(gridVector, C2DOptGridVector::kIdSlider)->value(), -45);
    EXPECT_TRUE(gridVector.IsDlgButtonChecked(C2DOptGridVector::kIdCounterClockwise));
    Click(IDCANCEL);
    return IDCANCEL;
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(ran);
  // Cancel must not run a single apply step.
  EXPECT_TRUE(sheet.steps.empty());
}

TEST_F(TwoDOptPagesTest, EveryPageIsMadeByItsRunTimeClass) {
  const struct {
    const CRuntimeClass* runtimeClass;
    const char* name;
    UINT templateId;
  } classes[] = {{RUNTIME_CLASS(C2DOptBubble), "C2DOptBubble", kBubblePageId},
                 {RUNTIME_CLASS(C2DOptContourGeneral), "C2DOptContourGeneral", kContourGeneralPageId},
                 {RUNTIME_CLASS(C2DOptContourAppearance), "C2DOptContourAppearance", kContourAppearancePageId},
                 {RUNTIME_CLASS(C2DOptGridGeneral), "C2DOptGridGeneral", kGridGeneralPageId},
                 {RUNTIME_CLASS(C2DOptGridVector), "C2DOptGridVector", kGridVectorPageId}};
  for (const auto& c : classes) {
    EXPECT_STREQ(c.runtimeClass->m_lpszClassName, c.name);
    // The run-time class names CPropertyPage as its direct base, although the C++ class also
    // derives from COptionsPageBase. That is why the page is reached by dynamic_cast below.
    EXPECT_EQ(c.runtimeClass->m_pBaseClass, RUNTIME_CLASS(CPropertyPage)) << c.name;
    // CreateObject hands over a new object that the caller has to delete.
    std::unique_ptr<CObject> made(c.runtimeClass->CreateObject());
    auto* page = dynamic_cast<COptionsPageBase*>(made.get());
    ASSERT_NE(page, nullptr) << c.name;
    EXPECT_EQ(page->GetTemplateId(), c.templateId);
    EXPECT_EQ(page->m_dwDirty, 0u);
    EXPECT_EQ(page->m_nFamily, 0);
    EXPECT_TRUE(page->IsKindOf(RUNTIME_CLASS(CPropertyPage)));
  }
}

// On this page a bit means that the value differs from the loaded one, so a second click on the
// same box takes the bit away again.
TEST_F(TwoDOptPagesTest, AChangeSetsItsBitAndUndoingItClearsIt) {
  C2DOptContourGeneral page;
  page.m_nFamily = 14;
  // With family 14 the exclude and element boxes are shown only with this option, and they must be
  // visible to be clicked.
  page.m_bShowElementOptions = true;
  // Loaded as checked for two reasons. Its own first click clears the box and still sets 0x2,
  // since the difference counts and not the check mark. And the data-only box, which checks this
  // one as well, then changes nothing but 0x100.
  page.m_bTransparent = 1;
  Run(page, [&] {
    const struct {
      int id;
      uint32_t bit;
    } boxes[] = {{C2DOptContourGeneral::kIdSquareGrid, 0x1},   {C2DOptContourGeneral::kIdTransparent, 0x2},
                 {C2DOptContourGeneral::kIdExcludeOutside, 0x4}, {C2DOptContourGeneral::kIdTriangles, 0x8},
                 {C2DOptContourGeneral::kIdShowSymbols, 0x10},  {kIdDataOnly, 0x100}};
    // The second click of each pair returns the page to zero bits, so each box is tested from a
    // clean start.
    for (const auto& box : boxes) {
      Click(page, box.id);
      EXPECT_EQ(page.m_dwDirty, box.bit) << box.id;
      EXPECT_TRUE(ApplyEnabled()) << box.id;
      Click(page, box.id);
      EXPECT_EQ(page.m_dwDirty, 0u) << box.id;
      EXPECT_FALSE(ApplyEnabled()) << box.id;
    }
  });
}

TEST_F(TwoDOptPagesTest, TheBubbleSwapButtonTwiceGivesTheDirectionsBack) {
  C2DOptBubble page;
  Run(page, [&] {
    EXPECT_EQ(Text(page, C2DOptBubble::kIdValueDirection), QStringLiteral("縦"));
    EXPECT_EQ(Text(page, C2DOptBubble::kIdCategoryDirection), QStringLiteral("横"));
    Click(page, C2DOptBubble::kIdSwapAxes);
    EXPECT_EQ(Text(page, C2DOptBubble::kIdValueDirection), QStringLiteral("横"));
    EXPECT_EQ(Text(page, C2DOptBubble::kIdCategoryDirection), QStringLiteral("縦"));
    // The button turns the stored flag from 0 to 1 along with the two texts; the second click must
    // bring back both.
    EXPECT_EQ(page.m_bSwapAxes, 1);
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    EXPECT_TRUE(ApplyEnabled());
    Click(page, C2DOptBubble::kIdSwapAxes);
    EXPECT_EQ(Text(page, C2DOptBubble::kIdValueDirection), QStringLiteral("縦"));
    EXPECT_EQ(Text(page, C2DOptBubble::kIdCategoryDirection), QStringLiteral("横"));
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
  });
}

TEST_F(TwoDOptPagesTest, ALoadedSwapShowsTheDirectionsSwappedAndApplyTakesNewBaselines) {
  C2DOptBubble page;
  page.m_bSwapAxes = 1;
  Run(page, [&] {
    // Showing the directions swapped for a loaded 1 must not flip the flag itself or raise its
    // bit.
    EXPECT_EQ(page.m_bSwapAxes, 1);
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_EQ(Text(page, C2DOptBubble::kIdValueDirection), QStringLiteral("横"));
    Click(page, C2DOptBubble::kIdExcludeOutside);
    Click(page, C2DOptBubble::kIdSwapAxes);
    // 0x1 for the swap going from 1 to 0, and 0x2 for the exclude box.
    EXPECT_EQ(page.m_dwDirty, 0x3u);
    Click(ID_APPLY_NOW);
    EXPECT_EQ(sheet.steps, std::vector<std::string>{"bubble 3"});
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
    // The applied values are the baselines now: going back is a change.
    Click(page, C2DOptBubble::kIdSwapAxes);
    // The flag is back at the 1 it was opened with, yet it differs from the 0 that was applied.
    EXPECT_EQ(page.m_dwDirty, 0x1u);
  });
}

// The bits may be cleared only after the step has succeeded; otherwise a failed apply would lose
// the change and leave nothing to try again with.
TEST_F(TwoDOptPagesTest, AFailedApplyStepKeepsTheBitsAndApply) {
  C2DOptGridGeneral page;
  sheet.failSteps = true;
  Run(page, [&] {
    Click(page, C2DOptGridGeneral::kIdSquareGrid);
    Click(ID_APPLY_NOW);
    EXPECT_EQ(sheet.steps, std::vector<std::string>{"grid general 2"});
    EXPECT_EQ(page.m_dwDirty, 0x2u);
    EXPECT_TRUE(page.IsModified());
    EXPECT_TRUE(ApplyEnabled());
    // The second try goes through with no further edit, because the page is still modified and
    // Apply still enabled.
    sheet.failSteps = false;
    Click(ID_APPLY_NOW);
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_FALSE(ApplyEnabled());
  });
  // The step ran twice with the same bits. The outer parentheses keep the comma in the braces from
  // splitting the macro's arguments.
  EXPECT_EQ(sheet.steps, (std::vector<std::string>{"grid general 2", "grid general 2"}));
}

TEST_F(TwoDOptPagesTest, TheTickIntervalStepsByAnEighthAndNeverBelowZero) {
  C2DOptContourAppearance page;
  // The tick boxes must be on, or the spin buttons of the interval and the length would be
  // disabled.
  page.m_bDepressionTicks = 1;
  page.m_dTickInterval = 0.25;
  page.m_nTickLength = 2;
  Run(page, [&] {
    const int spin = C2DOptContourAppearance::kIdTickIntervalSpin;
    const struct {
      bool up;
      const char* shown;
      uint32_t bits;
    } clicks[] = {{true, "0.375", 0x8}, {false, "0.25", 0}, {false, "0.125", 0x8},
                  {false, "0", 0x8},    {false, "0", 0x8},  {true, "0.125", 0x8}};
    // From 0.25 the clicks give 0.375, 0.25, 0.125, 0, 0 and 0.125. Passing 0.25 clears the bit,
    // as that is the loaded value; eighths are exact in binary, so no rounding spoils the
    // comparison.
    for (const auto& c : clicks) {
      Spin(page, spin, c.up);
      EXPECT_EQ(Text(page, C2DOptContourAppearance::kIdTickInterval), QString::fromUtf8(c.shown));
      EXPECT_EQ(page.m_dwDirty, c.bits) << c.shown;
    }
    // The length steps by one and stops at 0 the same way.
    for (int i = 0; i < 3; ++i) Spin(page, C2DOptContourAppearance::kIdTickLengthSpin, false);
    // Three steps down from 2 give 1, 0 and 0. The single step up then has to give 1 at once,
    // which shows that no negative count was kept behind the 0.
    EXPECT_EQ(Text(page, C2DOptContourAppearance::kIdTickLength), QStringLiteral("0"));
    Spin(page, C2DOptContourAppearance::kIdTickLengthSpin, true);
    EXPECT_EQ(page.m_nTickLength, 1);
  });
}

TEST_F(TwoDOptPagesTest, TheLabelAndTickControlsFollowTheirBoxes) {
  C2DOptContourAppearance page;
  Run(page, [&] {
    using A = C2DOptContourAppearance;
    // Both boxes start unchecked, so neither the label controls nor the tick controls may be used
    // yet.
    for (int id : {A::kIdRotation, A::kIdSpacing, A::kIdSpacingSpin, A::kIdTickLength, A::kIdTickInterval})
      EXPECT_FALSE(page.IsDlgItemEnabled(id)) << id;
    Click(page, A::kIdLabels);
    EXPECT_TRUE(page.IsDlgItemEnabled(A::kIdRotation));
    EXPECT_TRUE(page.IsDlgItemEnabled(A::kIdSpacingSpin));
    // The labels box must not release the tick controls, which wait for their own box.
    EXPECT_FALSE(page.IsDlgItemEnabled(A::kIdTickLength));
    // A list pick by the keyboard, as a person picks.
    auto* list = Item<QComboBox>(page, A::kIdRotation);
    list->setFocus();
    // Down moves a combo box one entry further, so arriving at 0 means that no entry was selected
    // before. That is why index 0 counts as a change and sets 0x4.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(page.m_nLabelRotation, 0);
    EXPECT_EQ(page.m_dwDirty, 0x2u | 0x4u);
    Click(page, A::kIdDepressionTicks);
    EXPECT_TRUE(page.IsDlgItemEnabled(A::kIdTickIntervalSpin));
    // Each box adds its own bit to those already there: 0x1 for the ticks, 0x2 for the labels, 0x4
    // for the rotation.
    EXPECT_EQ(page.m_dwDirty, 0x1u | 0x2u | 0x4u);
  });
}

// Whichever of the two is moved, the other and the stored angle must follow, without the update
// coming back as a second edit or a message.
TEST_F(TwoDOptPagesTest, TheSliderAndTheAngleFieldAgree) {
  C2DOptGridVector page;
  page.m_nAngle = 10;
  Run(page, [&] {
    auto* slider = Item<QSlider>(page, C2DOptGridVector::kIdSlider);
    EXPECT_EQ(slider->minimum(), -360);
    EXPECT_EQ(slider->maximum(), 360);
    EXPECT_EQ(slider->tickInterval(), 72);
    Type(page, C2DOptGridVector::kIdAngle, "270");
    EXPECT_EQ(slider->value(), 270);
    EXPECT_EQ(page.m_dwDirty, 0x4u);
    slider->setFocus();
    // One arrow key moves the slider by a single degree, from 270 to 269.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(Text(page, C2DOptGridVector::kIdAngle), QString::number(slider->value()));
    EXPECT_EQ(page.m_nAngle, 269);
    // Home jumps to the slider's minimum, so the field has to show a negative number as well.
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(Text(page, C2DOptGridVector::kIdAngle), QStringLiteral("-360"));
    Type(page, C2DOptGridVector::kIdAngle, "10");
    EXPECT_EQ(slider->value(), 10);
    // The typed 10 equals the loaded angle, which clears the bit even after the detours to 270,
    // 269 and -360.
    EXPECT_EQ(page.m_dwDirty, 0u);
    EXPECT_TRUE(messages.empty());
  });
}

TEST_F(TwoDOptPagesTest, TheLengthSpinMovesItsFieldAndSetsTheBit) {
  C2DOptGridVector page;
  page.m_nLength = 99;
  Run(page, [&] {
    Spin(page, C2DOptGridVector::kIdLengthSpin, true);
    EXPECT_EQ(Text(page, C2DOptGridVector::kIdLength), QStringLiteral("100"));
    EXPECT_EQ(page.m_dwDirty, 0x1u);
    // The length stops at 100, so this click changes nothing, and a single step down is enough to
    // return to the loaded 99 and clear the bit.
    Spin(page, C2DOptGridVector::kIdLengthSpin, true);
    EXPECT_EQ(Text(page, C2DOptGridVector::kIdLength), QStringLiteral("100"));
    Spin(page, C2DOptGridVector::kIdLengthSpin, false);
    EXPECT_EQ(page.m_dwDirty, 0u);
    // The two direction buttons share the bit 0x8, which goes away when the loaded direction is
    // chosen again.
    Click(page, C2DOptGridVector::kIdCounterClockwise);
    EXPECT_EQ(page.m_dwDirty, 0x8u);
    Click(page, C2DOptGridVector::kIdClockwise);
    EXPECT_EQ(page.m_dwDirty, 0u);
  });
}

// The data-only box checks the transparent box as a side effect, but the stored value lags behind
// until the controls are next read. Code that relies on the value straight after the first click
// would still see 0.
TEST_F(TwoDOptPagesTest, TheDataOnlyBoxChecksTheTransparentBoxOnScreenOnly) {
  C2DOptGridGeneral grid;
  C2DOptContourGeneral contour;
  const struct {
    COptionsPageBase* page;
    int transparentId;
    // Points at the page's own member, so one loop can check both page classes, which share no
    // such field in their base.
    int* transparent;
  } cases[] = {{&grid, C2DOptGridGeneral::kIdTransparent, &grid.m_bTransparent},
               {&contour, C2DOptContourGeneral::kIdTransparent, &contour.m_bTransparent}};
  for (const auto& c : cases) {
    messages.clear();
    Run(*c.page, [&] {
      Click(*c.page, kIdDataOnly);
      EXPECT_TRUE(c.page->IsDlgButtonChecked(c.transparentId));
      EXPECT_EQ(*c.transparent, 0) << "the value follows at the next reading only";
      EXPECT_EQ(c.page->m_dwDirty, 0x100u);
      // This click causes the next reading, which picks up the check mark set by the first one:
      // the value becomes 1 and the transparent bit is raised.
      Click(*c.page, kIdDataOnly);
      EXPECT_TRUE(c.page->IsDlgButtonChecked(c.transparentId)) << "unchecking leaves it checked";
      EXPECT_EQ(*c.transparent, 1);
      EXPECT_EQ(c.page->m_dwDirty & 0x100u, 0u);
      // Clearing 0x100 leaves the bit of the transparent box, so the page is still modified. The
      // check asks just for a bit other than 0x100, as two page classes pass through here.
      EXPECT_NE(c.page->m_dwDirty, 0u);
    });
    // Takes the finished page off so that the next one runs alone on the sheet.
    sheet.RemovePage(0);
  }
}

// Family 15 shows the exclude box without the element options. Family 14 shows the exclude box and
// the element group together, or neither, as the option says.
TEST_F(TwoDOptPagesTest, TheFamilyDecidesTheContourBoxesShown) {
  const struct {
    int family;
    bool elementOptions;
    bool exclude, group;
  } cases[] = {{15, false, true, false}, {14, true, true, true}, {14, false, false, false}};
  for (const auto& c : cases) {
    C2DOptContourGeneral page;
    page.m_nFamily = c.family;
    page.m_bShowElementOptions = c.elementOptions;
    Run(page, [&] {
      // isVisible is true only if the parents are shown too, so these checks have to be made while
      // the sheet is running.
      EXPECT_EQ(page.GetDlgItem(C2DOptContourGeneral::kIdExcludeOutside)->isVisible(), c.exclude) << c.family;
      EXPECT_EQ(page.GetDlgItem(C2DOptContourGeneral::kIdElementGroup)->isVisible(), c.group) << c.family;
      EXPECT_EQ(page.GetDlgItem(C2DOptContourGeneral::kIdTriangles)->isVisible(), c.group) << c.family;
      EXPECT_TRUE(page.GetDlgItem(kIdDataOnly)->isVisible());
    });
    // The page ends with this pass of the loop, so it has to leave the sheet first.
    sheet.RemovePage(0);
  }
}

// These fields complain at the key that goes past the range, and stay focused with the last good
// value put back.
TEST_F(TwoDOptPagesTest, OutOfRangeLengthsKeepTheFocusWithTheRangeMessage) {
  C2DOptContourAppearance contour;
  contour.m_bDepressionTicks = 1;
  contour.m_nTickLength = 5;
  C2DOptGridVector vector;
  vector.m_nLength = 10;
  // The texts are chosen so that the last number in range equals the loaded one: "51" passes
  // through 5, and "101" through 1 and 10. That is why no bit is left at the end.
  const struct {
    COptionsPageBase* page;
    int field;
    const char* typed;
    const char* range;
    const char* shown;
  } cases[] = {{&contour, C2DOptContourAppearance::kIdTickLength, "51", "0 から 50", "5"},
               {&vector, C2DOptGridVector::kIdLength, "101", "0 から 100", "10"}};
  for (const auto& c : cases) {
    messages.clear();
    Run(*c.page, [&] {
      Type(*c.page, c.field, c.typed);
      // One message for the whole text: the keys before the last are in range and stay silent.
      ASSERT_EQ(messages.size(), 1u) << c.typed;
      EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.range))) << messages[0].toStdString();
      EXPECT_TRUE(c.page->GetDlgItem(c.field)->hasFocus());
      EXPECT_EQ(Text(*c.page, c.field), QString::fromUtf8(c.shown));
      EXPECT_EQ(c.page->m_dwDirty, 0u);
    });
    sheet.RemovePage(0);
  }
}

}  // namespace

namespace {

// "nan" and "inf" read as numbers, and pasted they reach the tick interval at once: the number
// message, the interval kept, nothing to apply.
TEST_F(TwoDOptPagesTest, APastedIntervalThatIsNoFiniteNumberIsRefused) {
  // The three texts run on the same sheet, so a step recorded by an earlier one would also fail
  // the check on steps in a later pass.
  for (const char* pasted : {"inf", "nan", "-inf"}) {
    SCOPED_TRACE(pasted);
    C2DOptContourAppearance page;
    page.m_bDepressionTicks = 1;
    page.m_dTickInterval = 0.5;
    messages.clear();
    Run(page, [&] {
      auto* edit = Item<QLineEdit>(page, C2DOptContourAppearance::kIdTickInterval);
      ASSERT_NE(edit, nullptr);
      QTest::mouseClick(edit, Qt::LeftButton);
      edit->selectAll();
      // Pasting brings the whole word in one change. Typed, it would reach the page letter by
      // letter, beginning with a text that is no number at all.
      QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], QStringLiteral("数値を入力してください。"));
      // The refused text must leave both the stored interval and its bit 0x8 alone.
      EXPECT_EQ(page.m_dTickInterval, 0.5);
      EXPECT_EQ(page.m_dwDirty & 0x8u, 0u);
      // With nothing changed this click should find Apply disabled and do nothing; if the page had
      // been marked as modified, a step would be recorded and the check after the run would fail.
      Click(ID_APPLY_NOW);
    });
    EXPECT_TRUE(sheet.steps.empty());
    sheet.RemovePage(0);
  }
}

}  // namespace

// The object format sheet over a canvas that records what the sheet asks of it, each caller
// played as it uses the sheet, with real clicks while the modal hook holds the sheet open.
#include "ui/format/obj_edit_sheet.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "document/pw_doc.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

namespace {

// Objects of one number, an undo history as deep as the document's, and a log of the calls.
class RecordingCanvas : public ObjEditCanvasCalls {
 public:
  // Logged before the refusal is tested, so a refused step shows in the log though the history
  // doesn't grow.
  bool DoObjectCommand(int16_t code) override {
    log.push_back("step " + std::to_string(code));
    if (refuseSteps) return false;
    // The value is saved as it stands before the change, so a test must alter it after the step.
    // Past the limit the oldest entry is lost, and with it the way back to the start.
    history.push_back(value);
    if (int(history.size()) > kDocUndoLimit) history.pop_front();
    return true;
  }
  // Leaves the value alone: the tests set it themselves to play what a page applied.
  bool ApplyObjectAttributes(uint32_t mask, const ObjectAttributes*) override {
    log.push_back("apply " + std::to_string(mask));
    return true;
  }
  int GetBulletInfo(void*) override { return Log("bullets"); }
  int GetTextSizeRange(int* a, int* b) override {
    *a = 6;
    *b = 24;
    return Log("sizes");
  }
  // Answers 1 without writing either spacing, so the caller goes on with the values it had.
  int GetTextSpacing(int*, int*) override { return Log("spacing"); }
  int SetTextSpacing(int, int) override { return Log("set spacing"); }
  // What the caller does after Cancel: take back that many steps.
  void Undo(int count) {
    // Stops early once the history is empty, leaving the oldest value restored.
    for (int i = 0; i < count && !history.empty(); ++i) {
      value = history.back();
      history.pop_back();
    }
  }
  // Returns 1 so that a query can record itself and report success in one expression.
  int Log(const char* what) {
    log.emplace_back(what);
    return 1;
  }
  int value = 0;
  bool refuseSteps = false;
  std::deque<int> history;
  std::vector<std::string> log;
};

class ObjEditSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { pwprofile::DeleteProfileSection(QStringLiteral("Object Editing")); }
  void TearDown() override { pwui::SetModalHook(old_); }
  // Runs the sheet, the work done while it is shown.
  intptr_t Run(CObjEditSheet& sheet, std::function<void(CObjEditSheet&)> work) {
    old_ = pwui::SetModalHook([&sheet, work](const pwui::ModalRequest&) -> std::optional<int> {
      // Clicks need a window on screen. EXPECT rather than ASSERT, since this function returns a
      // value and ASSERT can't be used in it.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetDialogWidget()));
      work(sheet);
      return IDCANCEL;
    });
    return sheet.DoModal();
  }
  static void Click(CObjEditSheet& sheet, int id) { QTest::mouseClick(sheet.GetButton(id), Qt::LeftButton); }
  // Reads the captions from the pages in order, so it also works on a sheet that was never shown.
  static QStringList Tabs(CObjEditSheet& sheet) {
    QStringList tabs;
    for (int i = 0; i < sheet.GetPageCount(); ++i) tabs << sheet.GetPage(i)->GetCaption();
    return tabs;
  }
  // The -1 default tells "nothing stored" from any panel number.
  static int LastPanel() { return pwprofile::GetProfileInt(QStringLiteral("Object Editing"), QStringLiteral("Last Panel"), -1); }
  ObjectAttributes attributes_{};
  TextStyle style_{};
  pwui::ModalHook old_;
};

// The low bits add pages: 0x1 colours, 0x2 lines, 0x4 arrows, 0x8 shadows, 0x10 text, 0x20
// spacing, 0x80 data. One high bit naming an added page chooses the opening page and beats the
// stored panel: 0x8000B opens on shadows although 205 is stored. Failing that the stored panel
// decides, and after it the first page.
TEST_F(ObjEditSheetTest, PagesAndTheInitialPageFollowTheMasksAndLastPanel) {
  struct Case {
    int pageMask, hideMask, lastPanel;
    const char* tabs;
    const char* initial;
  } cases[] = {
      {0x80003, 0, 0, "色,線", "色"},                 // the shadows bit names a page not added
      {0x80003, 0, 205, "色,線", "線"},
      {0x80003, 0, 4169, "色,線", "色"},              // a value of no page
      {0x8000B, 0, 205, "色,線,影", "影"},
      {0x1000F, 0x4, 204, "色,線,影", "色"},          // the arrow query answered 0: the caller hid it
      {0x0FF, 0, 4183, "色,線,矢印,影,テキスト,間隔,データ", "データ"},
      {0x40 | 0x10, 0, 0, "テキスト", "テキスト"},    // 0x40 adds no page
      {0x30010, 0, 206, "テキスト", "テキスト"},      // two high bits: none of them
      {0x9B, 0x10, 0, "色,線,影,データ", "色"},
  };
  for (const Case& c : cases) {
    // The opening page is checked without DoModal, so the stored panel has to be in place before
    // the sheet is built.
    pwprofile::WriteProfileInt(QStringLiteral("Object Editing"), QStringLiteral("Last Panel"), c.lastPanel);
    CObjEditSheet sheet(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), c.pageMask, c.hideMask);
    EXPECT_EQ(Tabs(sheet).join(','), QString::fromUtf8(c.tabs)) << std::hex << c.pageMask;
    ASSERT_NE(sheet.GetActivePage(), nullptr);
    EXPECT_EQ(sheet.GetActivePage()->GetCaption(), QString::fromUtf8(c.initial)) << std::hex << c.pageMask;
  }
  // The last argument carries more than pages to hide: 0x8000 and 0x40000 reach the arrows page as
  // flags, while the page bit 0x2 is filtered out, so 0x48002 arrives as 0x48000.
  CObjEditSheet arrows(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), 0x7, 0x8000 | 0x40000 | 0x2);
  EXPECT_EQ(arrows.m_arrowsPage.GetArrowFlags(), 0x8000 | 0x40000);
}

// Text alone, or spacing with data, gives 17. Shadows beside text doesn't change that, but shadows
// alone gives 8, and so does text as soon as the colours page joins it.
TEST_F(ObjEditSheetTest, OnlyTextPagesGiveUndoCode17) {
  struct Case {
    int pageMask;
    int code;
  } cases[] = {{0x10, 17}, {0x20 | 0x80, 17}, {0x08 | 0x10, 17}, {0x01 | 0x10, 8}, {0x04, 8}, {0x08, 8}};
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    CObjEditSheet sheet(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), c.pageMask, 0);
    sheet.SetCanvasCalls(&canvas);
    Run(sheet, [](CObjEditSheet& s) {
      // Apply is disabled until a page reports a change, so without this the click would do
      // nothing and no step would be taken.
      s.GetActivePage()->SetModified();
      Click(s, ID_APPLY_NOW);
      Click(s, IDCANCEL);
    });
    // The spacing page asks for sizes, bullets and spacings as it opens: only the steps count here.
    std::vector<std::string> steps;
    for (const std::string& line : canvas.log)
      if (line.rfind("step ", 0) == 0 || line.rfind("apply ", 0) == 0) steps.push_back(line);
    EXPECT_EQ(steps, std::vector<std::string>{"step " + std::to_string(c.code)}) << std::hex << c.pageMask;
  }
}

// The first step saves 1 before the value becomes 2, the second saves 2 before it becomes 3.
// Undoing the counted two steps gives 2 and then 1, the value before the sheet opened.
TEST_F(ObjEditSheetTest, AppliesWithChangesAreCountedAndCancelLetsTheCallerTakeThemBack) {
  RecordingCanvas canvas;
  canvas.value = 1;
  CObjEditSheet sheet(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), 0x0B, 0);
  sheet.SetCanvasCalls(&canvas);
  std::vector<bool> applyEnabled;
  const intptr_t result = Run(sheet, [&](CObjEditSheet& s) {
    applyEnabled.push_back(s.GetButton(ID_APPLY_NOW)->isEnabled());
    Click(s, ID_APPLY_NOW);  // nothing changed: no step
    s.m_colorsPage.SetModified();
    applyEnabled.push_back(s.GetButton(ID_APPLY_NOW)->isEnabled());
    Click(s, ID_APPLY_NOW);
    canvas.value = 2;  // what the page applied
    QTabBar* bar = s.GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // Marked against the tab order on purpose: the log must still show colours before lines.
    s.m_linesPage.SetModified();
    s.m_colorsPage.SetModified();
    Click(s, ID_APPLY_NOW);  // two pages changed: still one step
    canvas.value = 3;
    Click(s, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(applyEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(sheet.GetApplyCount(), 2);
  // Each Apply takes its one step before the changed pages apply their groups, in tab order.
  const std::string colours = "apply " + std::to_string(0x204015), lines = "apply " + std::to_string(0x40006A);
  // Five entries account for three clicks on Apply, since the first click, with nothing changed,
  // adds none. The exact comparison also proves that Cancel applies nothing.
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"step 8", colours, "step 8", colours, lines}));
  canvas.Undo(sheet.GetApplyCount());
  EXPECT_EQ(canvas.value, 1);
  EXPECT_EQ(LastPanel(), -1) << "Cancel stores no panel";
}

// Checks that the count stays equal to the number of steps the caller can really take back. A
// refused step adds nothing to it, and twelve accepted changes stop it at kDocUndoLimit.
TEST_F(ObjEditSheetTest, FailedStepsAreNotCountedAndAFullHistoryKeepsTheFirstStep) {
  RecordingCanvas canvas;
  canvas.value = 100;
  CObjEditSheet sheet(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), 0x03, 0);
  sheet.SetCanvasCalls(&canvas);
  int afterRefused = -1;
  Run(sheet, [&](CObjEditSheet& s) {
    canvas.refuseSteps = true;
    s.m_colorsPage.SetModified();
    Click(s, ID_APPLY_NOW);
    // Read at once, because the later applies raise the count.
    afterRefused = s.GetApplyCount();
    canvas.refuseSteps = false;
    for (int i = 1; i <= 12; ++i) {
      s.m_colorsPage.SetModified();
      Click(s, ID_APPLY_NOW);
      // Set after the click, as the step saves the value before it: the first accepted step saves
      // 100, the next one would save 101.
      canvas.value = 100 + i;
    }
    Click(s, IDCANCEL);
  });
  EXPECT_EQ(afterRefused, 0);
  EXPECT_EQ(sheet.GetApplyCount(), kDocUndoLimit);
  // This reaches 100 only while the entry saved by the first step is still there. A step taken
  // beyond the limit would push it off the front of the history, so the sheet must stop asking for
  // steps once the limit is reached.
  canvas.Undo(sheet.GetApplyCount());
  EXPECT_EQ(canvas.value, 100) << "the objects are as the sheet found them";
}

TEST_F(ObjEditSheetTest, OkWithoutChangesRecordsNothingButStoresThePanel) {
  RecordingCanvas canvas;
  CObjEditSheet sheet(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), 0x0B, 0);
  sheet.SetCanvasCalls(&canvas);
  const intptr_t result = Run(sheet, [](CObjEditSheet& s) {
    QTabBar* bar = s.GetTabControl()->tabBar();
    // Mask 0x0B gives colours, lines and shadows, so index 2 is the shadows page, whose number 207
    // is expected in the profile below.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    Click(s, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(canvas.log.empty());
  EXPECT_EQ(sheet.GetApplyCount(), 0);
  EXPECT_EQ(LastPanel(), 207);
  EXPECT_EQ(sheet.GetWindowText(), QStringLiteral("オブジェクトの書式"));
}

TEST_F(ObjEditSheetTest, TextModeContinuesWithoutApplyAndRecordsNoStep) {
  RecordingCanvas canvas;
  style_.size = 12;
  // The pointer's type picks the constructor: a null CWnd gives the text mode, with its single
  // text page, a continue button and no view.
  CObjEditSheet sheet(&attributes_, &style_, 943, static_cast<CWnd*>(nullptr), 0, 1);
  sheet.SetCanvasCalls(&canvas);
  // Starts true so that the test fails if the work never runs.
  bool applyVisible = true;
  QString okText;
  int topic = 0;
  const intptr_t result = Run(sheet, [&](CObjEditSheet& s) {
    // Must be read while the sheet is shown, since a closed dialog's buttons are all invisible and
    // the check would pass for nothing.
    applyVisible = s.GetButton(ID_APPLY_NOW)->isVisible();
    okText = s.GetButton(IDOK)->text();
    topic = s.HelpTopic();
    s.m_fontsPage.SetModified();
    // Changes the sheet's own style. The caller is expected to fetch 18 from the sheet after OK,
    // as no canvas call carries it.
    s.GetTextStyle()->size = 18;  // what the page edited
    Click(s, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(applyVisible);
  EXPECT_EQ(okText, QStringLiteral("続行"));
  EXPECT_EQ(topic, 3206);
  EXPECT_TRUE(canvas.log.empty());
  EXPECT_EQ(sheet.GetTextStyle()->size, 18);
  EXPECT_EQ(Tabs(sheet).join(','), QStringLiteral("テキスト"));
  EXPECT_EQ(sheet.GetView(), nullptr);
}

// A canvas is attached so that its empty log means something: neither Apply nor OK may reach it,
// although a page has changed. The new fill colour 7 stays in the sheet's record for the caller to
// collect.
TEST_F(ObjEditSheetTest, RecordsOnlyModeNeverCallsTheCanvas) {
  RecordingCanvas canvas;
  attributes_.fillColor = 4;
  // With a single number at the end another constructor is chosen, and the 1 is no page mask: the
  // sheet gets five pages, not just colours.
  CObjEditSheet sheet(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), 1);
  sheet.SetCanvasCalls(&canvas);
  Run(sheet, [](CObjEditSheet& s) {
    s.GetObjectAttributes()->fillColor = 7;
    s.m_colorsPage.SetModified();
    Click(s, ID_APPLY_NOW);
    Click(s, IDOK);
  });
  EXPECT_EQ(Tabs(sheet).join(','), QStringLiteral("色,線,影,テキスト,データ"));
  EXPECT_TRUE(canvas.log.empty());
  EXPECT_EQ(sheet.GetApplyCount(), 0);
  EXPECT_EQ(sheet.GetObjectAttributes()->fillColor, 7);
  EXPECT_EQ(attributes_.fillColor, 4) << "the sheet edits its copy";
}

// In each mask the high half names the opening page, whose number is the topic: 0x20003 holds
// colours and lines, opens on lines and gives 205.
TEST_F(ObjEditSheetTest, HelpTopicsAreThePageTemplates) {
  struct Case {
    int pageMask;
    int textMode;
    int topic;
  } cases[] = {{0x10001, 0, 105}, {0x20003, 0, 205}, {0x100010, 0, 206}, {0x80008, 0, 207}, {0x200020, 0, 4171}};
  for (const Case& c : cases) {
    CObjEditSheet sheet(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), c.pageMask, 0);
    int topic = 0;
    Run(sheet, [&](CObjEditSheet& s) {
      // Taken before F1 and Cancel, while the opening page is still the active one.
      topic = s.HelpTopic();
      QTest::keyClick(s.GetDialogWidget(), Qt::Key_F1);  // reaches OnHelp without ending the sheet
      EXPECT_TRUE(s.GetDialogWidget()->isVisible());
      Click(s, IDCANCEL);
    });
    EXPECT_EQ(topic, c.topic) << std::hex << c.pageMask;
  }
}

// Works on a sheet that is never run, since the queries pass straight through it. Without a canvas
// they answer 0 rather than fail, and the same sheet starts to answer as soon as one is attached.
TEST_F(ObjEditSheetTest, QueriesGoToTheCanvasUnlessTheFontsPageAppliedASize) {
  CObjEditSheet bare(&attributes_, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), 0x10, 0);
  int a = 0, b = 0;
  EXPECT_EQ(bare.GetTextSizeRange(&a, &b), 0) << "no canvas";
  EXPECT_EQ(bare.GetBulletInfo(nullptr), 0);
  EXPECT_EQ(bare.GetTextSpacing(&a, &b), 0);
  RecordingCanvas canvas;
  bare.SetCanvasCalls(&canvas);
  EXPECT_EQ(bare.GetTextSizeRange(&a, &b), 1);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(6, 24));
  EXPECT_EQ(bare.SetTextSpacing(256, 512), 1);
  // Only two entries: the three queries made before the canvas was attached left nothing behind.
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"sizes", "set spacing"}));
}

}  // namespace

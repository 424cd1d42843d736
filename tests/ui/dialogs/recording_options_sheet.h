/*
 * Runs an options sheet modally for a test and turns what its pages would apply into lines of
 * text. The fixture makes the sheet on first use, adds the test's pages and calls the test's work
 * from the modal hook, where helpers press, type and drag on the real widgets. When the sheet
 * applies, its overridden steps pass the page's bits and values to Note, which appends one line to
 * steps. Message boxes are answered with their default and kept for the test. The helpers need a
 * sheet that is being shown, so they belong inside the work given to Run, while steps can be read
 * afterwards until the sheet is replaced or dropped.
 */
#pragma once
// A 2D options sheet whose apply steps note the page, its bits and the values it hands over, run
// modally while a test works its pages with real clicks, keys and typing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/two_d_opt_element_pages.h"
#include "ui/dialogs/two_d_opt_general_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"
#include "ui/dialogs/two_d_opt_layout_pages.h"
#include "ui/dialogs/two_d_opt_polar_pages.h"
#include "ui/dialogs/two_d_opt_table_pages.h"
#include "ui/dialogs/two_d_opt_xy_pages.h"
#include "views/drawing_wnd.h"

namespace optsheet_test {

// Replaces the apply steps so that no chart is needed: the pages are read and noted, and the sheet
// is told the step succeeded, except for a swap made to fail.
class RecordingSheet : public C2DOptSheet {
 public:
  RecordingSheet(int32_t family, int32_t chartType)
      : C2DOptSheet(family, nullptr, nullptr, QStringLiteral("グラフ オプション"), chartType, 1, 0) {
    // Points the sheet at its own drawing window. The member is already constructed when this body
    // runs, and it lives as long as the sheet does.
    m_pCanvasWnd = &drawingWnd;
  }
  // The order of the arguments is the order in the noted line, and tests compare that text, so a
  // value moved or added here changes what they must expect. Bits 0x12 with values 1, 0, 0, 2 and
  // 0 give "general 12: 1 0 0 2 0".
  BOOL ApplyGeneral(C2dOptGeneral& p) override {
    return Note("general", p.m_dwDirty, p.m_bPercent, p.m_bExcludeOutside, p.m_bDataOnly, p.m_nGridPosition, p.m_bTransparent);
  }
  BOOL ApplyGeneralQC(C2dOptGeneralQC& p) override {
    return Note("qc", p.m_dwDirty, p.m_nPlotKind, p.m_bExcludeOutside, p.m_bTransparent, p.m_bDataOnly);
  }
  BOOL ApplyControlLimits(C2dOptControlLimits& p) override {
    return Note("limits", p.m_dwDirty, p.m_bShowControl, p.m_nControlMode, p.m_dControlSigma, p.m_dControlUpper, p.m_dControlLower,
                 p.m_bShowWarning, p.m_nWarningMode, p.m_dWarningSigma, p.m_dWarningUpper, p.m_dWarningLower);
  }
  // Notes the value the page asked for before the failing branch overwrites it. With swapFails set
  // and chartSwapped false, the page is left with 1 and the sheet gets FALSE; with chartSwapped
  // true it is left with 0.
  BOOL ApplyOrientation(C2DOptOrientation& p) override {
    Note("orientation", p.m_dwDirty, p.m_bSwapAxes);
    if (!swapFails) return TRUE;
    // As the sheet's step does: the page value goes to the inverse of the chart's state.
    p.m_bSwapAxes = chartSwapped ? 0 : 1;
    return FALSE;
  }
  BOOL ApplyElement(C2DOptElement& p) override { return Note("element", p.m_dwDirty, p.m_bLine); }
  BOOL ApplyLineStep(C2DOptElementLineStep& p) override {
    return Note("linestep", p.m_dwDirty, p.m_bLine, p.m_bSymbols, p.m_bGaps, p.m_bFill, p.m_nFillPlace,
                                          p.m_bOpenTicks, p.m_bCloseTicks, p.m_bSwapTicks, p.m_nBarStart);
  }
  BOOL ApplyScatter(C2DOptElementScatter& p) override {
    return Note("scatter", p.m_dwDirty, p.m_bLine, p.m_bGaps, p.m_bSymbols, p.m_bDropX, p.m_bDropY);
  }
  BOOL ApplyPie(C2DOptElementPie& p) override {
    return Note("pie", p.m_dwDirty, p.m_bDoughnut, double(p.m_nHoleRadius), p.m_bTotal, double(p.m_nAngle), p.m_bSeriesLabels,
                 p.m_nLabelPosition, p.m_bHideExplodedFrame);
  }
  BOOL ApplyStats(C2DOptElementStats& p) override {
    return Note("stats", p.m_dwDirty, p.m_bMean, p.m_bWhiskerCaps, p.m_dWhiskerWidth);
  }
  // Notes the gaps and the slider positions side by side, so a test can see whether the two ways
  // of setting a gap ended in step.
  BOOL ApplySpacing(C2DOptSpacing& p) override {
    return Note("spacing", p.m_dwDirty, p.m_nSeriesGap, p.m_nCategoryGap, p.m_nSeriesSlider, p.m_nCategorySlider);
  }
  BOOL ApplyStacking(C2DOptStacking& p) override {
    return Note("stacking", p.m_dwDirty, p.m_bShowNegative, p.m_nStartPosition);
  }
  BOOL ApplyPies(C2DOptPies& p) override {
    return Note("pies", p.m_dwDirty, p.m_nSizeMode, p.m_bSeriesLabels, p.m_nRotation, p.m_nLabelPosition, p.m_bHideFrames);
  }
  BOOL ApplyPieLayout(C2DOptPieLayout& p) override {
    return Note("pie layout", p.m_dwDirty, p.m_bAutomatic, p.m_bKeepChartFrame, p.m_bKeepPieFrame, p.m_nCount,
                p.m_nArrangement);
  }
  BOOL ApplyPolarGeneral(C2dOptPolarGeneral& p) override {
    return Note("polar", p.m_dwDirty, p.m_bExcludeOutside, p.m_bConnect, p.m_bGaps, p.m_bSymbols);
  }
  BOOL ApplySpiderGeneral(C2DOptSpiderGeneral& p) override {
    return Note("spider general", p.m_dwDirty, p.m_bMajorGrid, p.m_bMinorGrid, p.m_nDirection, p.m_nLabelInterval);
  }
  BOOL ApplySpiderElements(C2DOptSpiderElements& p) override {
    return Note("spider elements", p.m_dwDirty, p.m_bAxisRange, p.m_bSeparators, p.m_bFill, p.m_bGaps, p.m_bOutline,
                p.m_bSymbols);
  }
  BOOL ApplySpiderAxis(C2DOptSpiderAxis& p) override {
    return Note("spider axis", p.m_dwDirty, p.m_bLimits, p.m_bAxisLines, p.m_bSameScale, p.m_nOrder);
  }
  BOOL ApplySpiderCatGroups(C2dOptSpiderCatGroups& p) override {
    return Note("spider groups", p.m_dwDirty, p.m_nSeparatorLength, p.m_bArrows);
  }
  BOOL ApplyTableLayout(C2DOptTableLayout& p) override {
    return Note("table layout", p.m_dwDirty, p.m_bTransposed, p.m_nColumnOrder, p.m_nRowOrder);
  }
  BOOL ApplyTableElements(C2DOptTableElements& p) override {
    return Note("table elements", p.m_dwDirty, p.m_bColumnHeaderRule, p.m_bColumnHeader, p.m_bHorizontalRules,
                p.m_bRowHeader, p.m_bRowHeaderRule, p.m_bVerticalRules);
  }
  BOOL ApplyTableCells(C2DOptTableCells& p) override {
    return Note("table cells", p.m_dwDirty, p.m_nCellHeight, p.m_bAutoSize, p.m_nHorizontalMargin, p.m_nVerticalMargin,
                p.m_nCellWidth);
  }
  BOOL ApplyTernaryGeneral(C2DOptTernaryGeneral& p) override {
    return Note("ternary", p.m_dwDirty, p.m_bTransparent, p.m_bReferenceLines, p.m_bDataOnly, p.m_bAxisAngleLabels);
  }
  BOOL ApplyTimeLine(C2DOptTimeLine& p) override { return Note("time line", p.m_dwDirty, p.m_bAutoLabels, p.m_nDirection); }
  BOOL ApplyXYGeneral(C2DOptXYGeneral& p) override {
    return Note("xy", p.m_dwDirty, p.m_bTransparent, p.m_bExcludeOutside, p.m_bDataOnly);
  }
  BOOL ApplyXYVector(C2DOptXYVector& p) override {
    return Note("vector", p.m_dwDirty, p.m_nMethod, p.m_nCentre, p.m_bPercent, p.m_nAngle, p.m_nDirection);
  }

  // "page bits: value value ...", the bits in hex.
  template <class... V>
  BOOL Note(const char* page, uint32_t bits, V... values) {
    // The bits are printed in hex without a prefix, and the values follow as doubles of up to 15
    // digits, so flags, whole numbers and fractions share one form. Note("stats", 0x10, 1, 0,
    // 0.25) appends "stats 10: 1 0 0.25".
    QString line = QString::asprintf("%s %x:", page, bits);
    ((line += QLatin1Char(' ') + QString::number(double(values), 'g', 15)), ...);
    steps.push_back(line.toStdString());
    // Success is what lets a step end with return Note(...).
    return TRUE;
  }

  CDrawingWnd drawingWnd;
  // One line per applied page, in the order the sheet called the steps. Run does not clear it, so
  // a second run on the same sheet adds to the first.
  std::vector<std::string> steps;
  // Set by a test before it applies: swapFails makes the orientation step fail, and chartSwapped
  // is the state the chart is then taken to have.
  bool swapFails = false;
  bool chartSwapped = false;
};

// Owns the sheet under test and the hooks around it, and offers the mouse and keyboard helpers.
// The pages belong to the test itself.
class OptionsSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this hook a message box would wait for a person. The text and the type are stored
    // together, so equal indexes in the two lists belong to the same box.
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      messages.push_back(r.text);
      messageTypes.push_back(r.type);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  // Puts back what is shared by the whole process, so the next test starts with no modal hook, the
  // earlier message box hook and no strings marked absent.
  void TearDown() override {
    pwui::SetModalHook(nullptr);
    pwui::SetMessageBoxHook(oldBoxHook_);
    pwresources::SetAbsentStrings({});
    sheet_.reset();
  }
  // The arguments count just for the call that creates the sheet. After Sheet() has made the
  // default one, Sheet(3, 10) still returns it; MakeSheet is the way to get another family or
  // chart type.
  RecordingSheet& Sheet(int32_t family = 9, int32_t chartType = 53) {
    if (!sheet_) sheet_ = std::make_unique<RecordingSheet>(family, chartType);
    return *sheet_;
  }
  // Replaces a sheet that exists already, along with its noted steps. References taken from
  // Sheet() earlier are no longer valid afterwards.
  void MakeSheet(int32_t family, int32_t chartType) { sheet_ = std::make_unique<RecordingSheet>(family, chartType); }
  void DropSheet() { sheet_.reset(); }

  // Runs the sheet with the pages (the first active) while work uses them; Cancel ends it unless
  // work did.
  void Run(std::initializer_list<COptionsPageBase*> pages, const std::function<void()>& work) {
    RecordingSheet& sheet = Sheet();
    // The sheet is handed plain pointers to pages that are usually locals of the test. They are
    // removed again below before Run returns, so the longer-lived sheet never refers to a page
    // that has gone.
    for (COptionsPageBase* page : pages) sheet.AddPage(page);
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      // A dialog opened from one of the pages also comes through this hook and is passed on, so
      // work is not started a second time inside it.
      if (request.dialog != &sheet) return std::nullopt;
      ran = true;
      QWidget* w = sheet.GetSafeWidget();
      w->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      Click(IDCANCEL);
      return IDCANCEL;
    });
    sheet.DoModal();
    pwui::SetModalHook(nullptr);
    // Catches a sheet that returned without reaching the hook; the checks inside work would then
    // have been skipped without a sound.
    EXPECT_TRUE(ran);
    while (sheet.GetPageCount()) sheet.RemovePage(0);
  }
  // The braces pick the list form above, so this does not call itself.
  void Run(COptionsPageBase& page, const std::function<void()>& work) { Run({&page}, work); }

  // Null when the page has no such item and also when the item is a widget of another class.
  template <class T>
  T* Item(CDialog& page, int id) {
    return qobject_cast<T*>(page.GetDlgItem(id));
  }
  // Records a failure for a missing item but still returns the null pointer, so callers test it
  // before use.
  QWidget* Widget(CDialog& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  // False also while a parent is hidden, as for an item on a tab that is not in front.
  bool Visible(CDialog& page, int id) { return Widget(page, id) && Widget(page, id)->isVisible(); }
  bool Enabled(CDialog& page, int id) { return Widget(page, id) && Widget(page, id)->isEnabled(); }
  // Aims at the left end, where a check box or radio button has its indicator; the middle of a
  // wide item may lie beyond its label and do nothing.
  void Click(CDialog& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  // Presses one of the sheet's own buttons. A missing or greyed button is passed over without a
  // failure, which lets Run always try Cancel at the end; a test that depends on the press should
  // look at ApplyEnabled or steps.
  void Click(int sheetButton) {
    if (QPushButton* b = Sheet().GetButton(sheetButton); b && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
  }
  void ClickTab(int index) {
    QTabBar* bar = Sheet().GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  }
  // The up or down arrow of an up-down.
  void Spin(CDialog& page, int id, bool up) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // The arrows are told apart by height alone: in a control 20 pixels high, up is clicked at y 1
    // and down at y 18.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, up ? 1 : w->height() - 2));
  }
  // Types into the field as a person does: a click into it, everything selected, the keys.
  void Type(CDialog& page, int id, const char* text) {
    auto* edit = Item<QLineEdit>(page, id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    // With everything selected, the first key replaces the old content. An empty text sends no key
    // and so leaves the field as it was.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  // Picks the list's entry index with the keyboard, as a person does.
  void Pick(CDialog& page, int id, int index) {
    auto* list = Item<QComboBox>(page, id);
    ASSERT_NE(list, nullptr) << id;
    list->setFocus();
    // Home makes the count independent of the current entry: index 3 is always Home and three
    // Downs. The page sees the entries passed on the way as changes too.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  }
  // Empty for a list without entries, and also when the item is missing or not a combo box.
  QStringList Entries(CDialog& page, int id) {
    QStringList out;
    if (auto* list = Item<QComboBox>(page, id))
      for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
  }
  bool ApplyEnabled() { return Sheet().GetButton(ID_APPLY_NOW) && Sheet().GetButton(ID_APPLY_NOW)->isEnabled(); }
  QString Text(CDialog& page, int id) { return page.GetDlgItemText(id); }
  // Saves the sheet's picture when PW_SHOT_DIR names a folder; PW_SHOT_WAIT_MS keeps the sheet on
  // the screen that long, for a picture of the display.
  void Shot(const char* name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    Sheet().GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + name + ".png");
    // An unset or unreadable number counts as 0 and means no wait.
    if (const int wait = qEnvironmentVariableIntValue("PW_SHOT_WAIT_MS"); wait > 0) QTest::qWait(wait);
  }

  // Drags a slider's handle with the mouse as near value as its pixels allow and lets go; the arrow
  // keys then step it the rest of the way.
  void SlideTo(CDialog& page, int id, int value) {
    auto* slider = Item<QSlider>(page, id);
    ASSERT_NE(slider, nullptr) << id;
    // Gives the point at the centre of the handle if the slider stood at v. Just x follows the
    // value, so this is meant for horizontal sliders with their minimum at the left.
    auto at = [slider](int v) {
      // The slider's own style option, filled as QSlider fills it (its filler is protected).
      QStyleOptionSlider option;
      // Must come before upsideDown is worked out, which reads the layout direction set here; the
      // direction is forced to left-to-right after that.
      option.initFrom(slider);
      option.subControls = QStyle::SC_None;
      option.activeSubControls = QStyle::SC_None;
      option.orientation = slider->orientation();
      option.maximum = slider->maximum();
      option.minimum = slider->minimum();
      option.tickPosition = slider->tickPosition();
      option.tickInterval = slider->tickInterval();
      option.upsideDown = slider->orientation() == Qt::Horizontal
                              ? (slider->invertedAppearance() != (option.direction == Qt::RightToLeft))
                              : !slider->invertedAppearance();
      option.direction = Qt::LeftToRight;
      option.sliderPosition = slider->sliderPosition();
      option.sliderValue = slider->value();
      option.singleStep = slider->singleStep();
      option.pageStep = slider->pageStep();
      if (slider->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
      const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
      const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
      // The handle's left edge travels the groove less the handle's own width. With a groove of
      // 208 from x 0, a handle of 8 and a range of 0 to 100, value 25 lies at 50, and half the
      // handle makes it 54.
      const int span = groove.width() - handle.width();
      const int x = groove.x() + QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), v, span) +
                    handle.width() / 2;
      return QPoint(x, handle.center().y());
    };
    // The press has to land on the handle where it stands now; on the bare groove it would not
    // start a drag.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at(slider->value()));
    QTest::mouseMove(slider, at(value));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at(value));
    slider->setFocus();
    // One pixel may cover several values, so the keys make up the difference. The limit ends the
    // loop for a value the slider cannot reach, such as one outside its range.
    for (int guard = 0; slider->value() != value && guard < 2000; ++guard)
      QTest::keyClick(slider, slider->value() < value ? Qt::Key_Right : Qt::Key_Left);
  }

  std::vector<QString> messages;
  std::vector<UINT> messageTypes;

 private:
  std::unique_ptr<RecordingSheet> sheet_;
  pwui::MessageBoxHook oldBoxHook_;
};

inline QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace optsheet_test

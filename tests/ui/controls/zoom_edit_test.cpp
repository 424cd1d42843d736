#include "ui/controls/zoom_edit.h"

#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/controls/chart_toolbar.h"

namespace pwtest {
namespace {

// The field in a shown window beside a second field to take the focus, its owner a window that
// keeps what it is told.
class ZoomEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == PWM_ZOOMENTERED) {
        heard_.push_back({int(wParam), int(lParam)});
        return 0;
      }
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    owner_ = pwmessages::CreateNativeWindow(spec);
    ASSERT_NE(owner_, 0u);
    field_ = new CPWZoomEdit(&window_);
    other_ = new QLineEdit(&window_);
    auto* layout = new QHBoxLayout(&window_);
    layout->addWidget(field_);
    layout->addWidget(other_);
    field_->SetOwner(owner_);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }
  void TearDown() override { pwmessages::DestroyWindow(owner_); }

  // The field showing shown with current as its percentage and the focus, its text selected as a
  // person selects it (End, then Shift+Home), then typed over.
  void TypeOver(const char* shown, int current, const char* typed) {
    field_->SetCurrentPercentage(current);
    field_->setText(QString::fromUtf8(shown));
    field_->setFocus();
    QTest::keyClick(field_, Qt::Key_End);
    QTest::keyClick(field_, Qt::Key_Home, Qt::ShiftModifier);
    // Nothing typed: the selection is deleted.
    if (!*typed) QTest::keyClick(field_, Qt::Key_Backspace);
    QTest::keyClicks(field_, QString::fromUtf8(typed));
  }

  struct Heard {
    int entered;
    int current;
  };
  QWidget window_;
  CPWZoomEdit* field_ = nullptr;
  QLineEdit* other_ = nullptr;
  HWND owner_ = 0;
  std::vector<Heard> heard_;
  pwui::RecordingSink sink_;
};

enum class Ends { kEnter, kTab, kFocusLost };

// What the field tells its owner of an entry ended each way, and what it shows afterwards.
TEST_F(ZoomEditTest, AnEntryIsCheckedAgainstTheLimitsAndOnlyAChangeIsReported) {
  const struct Row {
    const char* shown;
    int current;
    const char* typed;
    Ends end;
    int reported;       // 0: nothing reported
    bool rejected;      // message box, the current percentage back and selected
    const char* after;  // the text afterwards
  } rows[] = {
      {"100%", 100, "200", Ends::kEnter, 200, false, "200"},
      {"100%", 100, "400", Ends::kTab, 400, false, "400"},
      {"100%", 100, "25", Ends::kFocusLost, 25, false, "25"},
      {"100%", 100, "401", Ends::kEnter, 0, true, "100%"},
      {"150%", 150, "5", Ends::kEnter, 0, true, "150%"},
      {"150%", 150, "24", Ends::kTab, 0, true, "150%"},
      {"100%", 100, "", Ends::kEnter, 0, true, "100%"},
      {"100%", 100, "", Ends::kFocusLost, 0, true, "100%"},
      {"100%", 100, "100", Ends::kEnter, 0, false, "100"},
      // Untouched, the shown text reads as its leading digits: the current zoom, nothing new.
      {"150%", 150, nullptr, Ends::kEnter, 0, false, "150%"},
      {"150%", 150, nullptr, Ends::kFocusLost, 0, false, "150%"},
      // Letters and signs are dropped; a fifth digit is refused by the text limit.
      {"100%", 100, "-7a5x%", Ends::kEnter, 75, false, "75"},
      {"100%", 100, "12345", Ends::kEnter, 0, true, "100%"},
      {"100%", 100, "0050", Ends::kEnter, 50, false, "0050"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.typed ? r.typed : "(untouched)") + " over " + r.shown);
    heard_.clear();
    sink_.boxes.clear();
    if (r.typed) {
      TypeOver(r.shown, r.current, r.typed);
    } else {
      field_->SetCurrentPercentage(r.current);
      field_->setText(QString::fromUtf8(r.shown));
      field_->setFocus();
    }
    if (std::string(r.typed ? r.typed : "") == "12345") {
      EXPECT_EQ(field_->text(), "1234");
    }
    switch (r.end) {
      case Ends::kEnter:
        QTest::keyClick(field_, Qt::Key_Return);
        break;
      case Ends::kTab:
        QTest::keyClick(field_, Qt::Key_Tab);
        // The field keeps the focus: Tab commits and goes no further.
        EXPECT_TRUE(field_->hasFocus());
        break;
      case Ends::kFocusLost:
        other_->setFocus();
        QApplication::processEvents();
        // A rejected entry takes the focus back.
        EXPECT_EQ(other_->hasFocus(), !r.rejected);
        break;
    }
    if (r.reported) {
      ASSERT_EQ(heard_.size(), 1u);
      EXPECT_EQ(heard_[0].entered, r.reported);
      EXPECT_EQ(heard_[0].current, r.current);
    } else {
      EXPECT_TRUE(heard_.empty());
    }
    // The owner shows the new zoom back; the field alone does not take it.
    EXPECT_EQ(field_->GetCurrentPercentage(), r.current);
    ASSERT_EQ(sink_.boxes.size(), r.rejected ? 1u : 0u);
    if (r.rejected) {
      EXPECT_EQ(sink_.boxes[0].text, QString::fromUtf8("使用できる拡大/縮小率は、25～400%パーセントです。"));
      EXPECT_EQ(sink_.boxes[0].type & 0xF, UINT(MB_OK));
      EXPECT_EQ(field_->selectedText(), field_->text());
      EXPECT_TRUE(field_->hasFocus());
    }
    EXPECT_EQ(field_->text(), QString::fromUtf8(r.after));
  }
}

// The message box of a rejected entry takes the focus away; that loss of focus starts no second
// check, so one box shows, and the current percentage is back in the field.
TEST_F(ZoomEditTest, TheFocusTheMessageBoxTakesStartsNoSecondCommit) {
  int boxes = 0;
  const pwui::MessageBoxHook previous = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    ++boxes;
    other_->setFocus();
    QApplication::processEvents();
    return pwui::DefaultMessageBoxAnswer(r.type);
  });
  TypeOver("100%", 100, "999");
  QTest::keyClick(field_, Qt::Key_Enter);
  pwui::SetMessageBoxHook(previous);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(heard_.empty());
  EXPECT_EQ(field_->text(), "100%");
  // The next entry commits again.
  TypeOver("100%", 100, "66");
  QTest::keyClick(field_, Qt::Key_Enter);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].entered, 66);
}

TEST(ZoomSteps, NextStepFromAFactor) {
  const std::array<uint32_t, 9> expected{25, 33, 50, 66, 75, 100, 150, 200, 400};
  EXPECT_EQ(ZoomSteps(), expected);
  const struct Row {
    double factor;
    BOOL larger;
    BOOL found;
    double result;
  } rows[] = {
      {1.0, TRUE, TRUE, 1.5},   {1.0, FALSE, TRUE, 0.75}, {0.9, TRUE, TRUE, 1.0},
      {0.9, FALSE, TRUE, 0.75}, {4.0, TRUE, FALSE, 4.0},  {0.25, FALSE, FALSE, 0.25},
      {0.2, TRUE, TRUE, 0.25},  {5.0, FALSE, TRUE, 4.0},  {0.335, TRUE, TRUE, 0.5},
  };
  for (const Row& r : rows) {
    double result = -1;
    EXPECT_EQ(GetNextZoomStep(r.factor, r.larger, &result), r.found) << r.factor << " " << r.larger;
    EXPECT_DOUBLE_EQ(result, r.result) << r.factor << " " << r.larger;
  }
}

// The chart bar's field: the bar shows the zoom in it as the field's current percentage, and a
// zoom typed there reaches the bar's owner as the frame's zoom change.
class ChartBarZoomField : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    SetResource("TOOLBAR", 45, "24 23\n32858\n0\n32897\n0\n32844\n0\n32835\n32882\n32883\n");
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == PWM_ZOOMCHANGE) heard_.push_back({int(wParam), int(lParam)});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    owner_.m_hWnd = pwmessages::CreateNativeWindow(spec);
    ASSERT_TRUE(bar_.Create(&frame_, 0x50002800, 45));
    ASSERT_TRUE(bar_.LoadToolBar(45));
    bar_.SetOwner(&owner_);
    bar_.SetZoomPercentage(1.5);
    view_ = MakePlainView();
    bar_.LayoutEmbeddedControls(view_, SIZE{640, 30});
    ASSERT_NE(bar_.GetZoomField(), nullptr);
  }
  void TearDown() override {
    bar_.DestroyWindow();
    pwmessages::DestroyWindow(owner_.m_hWnd);
    pwmessages::DestroyWindow(view_);
    BarsFixture::TearDown();
  }
  HWND view_ = 0;
  CChartToolBar bar_;
  CWnd owner_;
  std::vector<std::pair<int, int>> heard_;
};

TEST_F(ChartBarZoomField, ATypedZoomGoesToTheOwnerAndTheShownZoomIsCurrent) {
  CPWZoomEdit* field = bar_.GetZoomField();
  EXPECT_EQ(field->text(), "150%");
  EXPECT_EQ(field->GetCurrentPercentage(), 150);
  EXPECT_EQ(field->GetOwner(), bar_.m_hWnd);
  field->setText("200");
  QTest::keyClick(field, Qt::Key_Return);
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0], std::make_pair(200, 150));
  // The frame shows the new zoom back: 200 is then current, and the same entry is no change.
  bar_.SetZoomPercentage(2.0);
  EXPECT_EQ(field->GetCurrentPercentage(), 200);
  EXPECT_EQ(field->text(), "200%");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(heard_.size(), 1u);
}

}  // namespace
}  // namespace pwtest

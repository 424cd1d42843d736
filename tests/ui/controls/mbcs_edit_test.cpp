// The filtered edit fields: the filter changes nothing of the input, owns one font per
// description, installs itself once; the example field never keeps the focus.
#include "ui/controls/mbcs_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>
#include <functional>

#include "platform/fonts/fonts.h"
#include "ui/controls/tab_edit.h"

namespace {

// Builds a description whose unset fields are all zero, so two calls with the same arguments agree
// byte for byte. The negative height asks for character height, not cell height. The face is
// copied without its terminator, which the zeroed structure supplies, so the name must be shorter
// than lfFaceName.
LOGFONTW Font(const char16_t* face, int height) {
  LOGFONTW lf{};
  lf.lfHeight = -height;
  lf.lfWeight = 400;
  lf.lfCharSet = 128;
  std::memcpy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face) * sizeof(char16_t));
  return lf;
}

// Sets a filtered edit beside an ordinary QLineEdit in one active window; the plain one serves as
// the reference for what unfiltered input does.
class MBCSEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window_);
    filtered_ = new CMBCSEdit(&window_);
    plain_ = new QLineEdit(&window_);
    layout->addWidget(filtered_);
    layout->addWidget(plain_);
    ASSERT_EQ(filtered_->Create(RECT{0, 0, 120, 24}, 1001), 0);
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  QWidget window_;
  CMBCSEdit* filtered_ = nullptr;
  QLineEdit* plain_ = nullptr;
};

TEST_F(MBCSEditTest, TypingPastingAndCompositionMatchAPlainEdit) {
  ASSERT_TRUE(filtered_->IsInstalled());
  // Without this check the comparison below could pass simply because no filter was in the way.
  EXPECT_NE(filtered_->GetFilter().HookedWindow(), 0u) << "the input passes through the hook";
  // The steps build on each other and must keep their order. The text goes from "abc 12" to "abc
  // 1", "xabc 1", "貼り付け", "貼り付け漢字", and finally loses its last character.
  struct Step {
    const char* name;
    std::function<void(QLineEdit*)> act;
  } const steps[] = {
      {"typing", [](QLineEdit* e) { QTest::keyClicks(e, "abc 12"); }},
      {"backspace", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Backspace); }},
      {"home and type", [](QLineEdit* e) {
         QTest::keyClick(e, Qt::Key_Home);
         QTest::keyClicks(e, "x");
       }},
      {"select all and paste", [](QLineEdit* e) {
         QApplication::clipboard()->setText(QStringLiteral("貼り付け"));
         QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
       }},
      {"composition", [](QLineEdit* e) {
         e->setFocus();
         // An input method first shows uncommitted text and then commits. The preedit is not part
         // of text(), so only 漢字 is added at the cursor.
         QInputMethodEvent preedit(QStringLiteral("かんじ"), {});
         QApplication::sendEvent(e, &preedit);
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("漢字"));
         QApplication::sendEvent(e, &commit);
       }},
      {"end and delete left", [](QLineEdit* e) {
         QTest::keyClick(e, Qt::Key_End);
         QTest::keyClick(e, Qt::Key_Left, Qt::ShiftModifier);
         QTest::keyClick(e, Qt::Key_Delete);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Both edits take the step in turn, so the focus leaves and re-enters the filtered one between
    // steps and its focus handling is exercised as well.
    for (QLineEdit* e : {static_cast<QLineEdit*>(filtered_), plain_}) {
      e->setFocus();
      QApplication::processEvents();
      step.act(e);
    }
    EXPECT_EQ(filtered_->text(), plain_->text());
    EXPECT_EQ(filtered_->cursorPosition(), plain_->cursorPosition());
  }
  // A fixed result as well, because two edits going wrong in the same way would still equal each
  // other.
  EXPECT_EQ(filtered_->text(), QStringLiteral("貼り付け漢"));
}

TEST_F(MBCSEditTest, TheSameFontTwiceMakesOneFont) {
  const LOGFONTW gothic = Font(u"IPAGothic", 12);
  // The answer says whether a new font was made, not whether the edit has one: a null description
  // and a repeated one both give FALSE, and the repeat keeps the handle it had.
  EXPECT_FALSE(filtered_->SetEditFont(nullptr));
  ASSERT_TRUE(filtered_->SetEditFont(&gothic));
  const HFONT first = filtered_->GetFilter().GetFilterFont();
  ASSERT_NE(first, 0u);
  EXPECT_FALSE(filtered_->SetEditFont(&gothic)) << "all 92 bytes equal";
  EXPECT_EQ(filtered_->GetFilter().GetFilterFont(), first);
  EXPECT_EQ(filtered_->font(), *pwfonts::QFontOf(first)) << "set on the edit";
  // One byte apart is another font.
  LOGFONTW italic = gothic;
  italic.lfItalic = 1;
  EXPECT_TRUE(filtered_->SetEditFont(&italic));
  // The filter holds one font at a time. Changing the description replaces the handle, so a handle
  // fetched earlier must not be used after a successful SetEditFont.
  EXPECT_NE(filtered_->GetFilter().GetFilterFont(), first);
  EXPECT_EQ(pwfonts::QFontOf(first), nullptr) << "the old font is deleted";
}

TEST_F(MBCSEditTest, ADeferredEditHooksOnRequestAndAFilterWithoutAnEditKeepsItsFont) {
  CMBCSEdit deferred(&window_);
  // Deferring has to come before Create, because Create installs the filter at once on an ordinary
  // edit, as the fixture's filtered_ shows.
  deferred.SetDeferred(TRUE);
  ASSERT_EQ(deferred.Create(RECT{0, 0, 80, 20}, 1002), 0);
  EXPECT_FALSE(deferred.IsInstalled());
  EXPECT_EQ(deferred.GetFilter().HookedWindow(), 0u);
  // The font is made while nothing is hooked, and goes onto the edit with the hook.
  const LOGFONTW lf = Font(u"IPAGothic", 18);
  EXPECT_TRUE(deferred.SetEditFont(&lf));
  ASSERT_NE(deferred.GetFilter().GetFilterFont(), 0u);
  // Focus is the trigger that installs the filter on an edit never created as a window, so it is
  // tried here to show that a deferred edit ignores it.
  deferred.setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(deferred.IsInstalled()) << "a deferred edit waits for HookNow";
  EXPECT_TRUE(deferred.HookNow());
  EXPECT_TRUE(deferred.IsInstalled());
  // The description was given before the hook existed; HookNow must therefore apply the stored
  // font and not merely attach.
  EXPECT_EQ(deferred.font(), *pwfonts::QFontOf(deferred.GetFilter().GetFilterFont()));
  EXPECT_FALSE(filtered_->HookNow()) << "only a deferred edit hooks on request";
  // An edit never made as a window installs its filter when it first takes the focus.
  CMBCSEdit late(&window_);
  // Neither Create nor SetDeferred is called, which leaves the first focus as the only trigger.
  late.show();
  EXPECT_FALSE(late.IsInstalled());
  late.setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(late.IsInstalled());
}

// With no sheet tabs around it the edit has nothing of its own to do on Return, so the key must
// reach QLineEdit: returnPressed once and the text untouched.
TEST_F(MBCSEditTest, EnterInATabEditWithoutSheetTabsOnlyGetsTheDefault) {
  CPWTabEdit edit(&window_);
  edit.show();
  edit.setText("a");
  int returns = 0;
  QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++returns; });
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(edit.text(), "a");
}

TEST(ExampleEditTest, TabbingInLandsOnOkAndTheRightButtonDoesNothing) {
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  // Qt's tab order follows the order of construction, so Tab from before reaches example first.
  // Creating ok earlier would let the test pass without example ever being entered.
  auto* before = new QLineEdit(&dialog);
  auto* example = new CPWExampleEdit(&dialog);
  auto* ok = new QPushButton("OK", &dialog);
  ok->setDefault(true);
  layout->addWidget(before);
  layout->addWidget(example);
  layout->addWidget(ok);
  example->setText(QStringLiteral("例: 1/10"));
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  before->setFocus();
  QApplication::processEvents();
  QTest::keyClick(before, Qt::Key_Tab);
  // Lets any focus change still queued take effect before the focus widget is read.
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), ok);
  // The right button: no menu, no focus, no selection.
  QTest::mouseClick(example, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), ok);
  EXPECT_FALSE(example->hasSelectedText());
  // Without an OK control of the parent's the focus stays.
  QWidget bare;
  auto* lone = new CPWExampleEdit(&bare);
  bare.show();
  lone->setFocus();
  QApplication::processEvents();
  // The lookup answers null when the parent has no OK control, so callers must be ready for that.
  EXPECT_EQ(lone->OkButton(), nullptr);
}

}  // namespace

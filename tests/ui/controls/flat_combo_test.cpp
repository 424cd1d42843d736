/*
 * Exercises a flat combo box on a shown host window: searching and inserting items, choosing by
 * typed letters, the tip text and the pixels of its frame. Each test fills the fixture's combo
 * afresh, drives it by direct calls or simulated keys, and reads back an index, a text or a
 * grabbed image. Hover and enabled state stay in the control between steps, so the frame test
 * resets both before each case. Expected colours are taken from the system colours, not from fixed
 * values.
 */
#include "ui/controls/flat_combo.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace pwtest {
namespace {

class FlatComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.resize(400, 100);
    host_.show();
    combo_ = new CFlatCombo;
    // Create answers 0 on success. The rectangle is 160 wide, which the tip test relies on, and
    // the id 32870 is the one that has a prompt; the combo made there with id 9 has none.
    ASSERT_EQ(combo_->Create(0x0003, RECT{10, 10, 170, 34}, &host_, 32870), 0);
    combo_->show();
  }
  void Fill(std::initializer_list<const char*> items) {
    combo_->clear();
    for (const char* item : items) combo_->AddString(QString::fromUtf8(item));
  }
  QWidget host_;
  CFlatCombo* combo_ = nullptr;
};

TEST_F(FlatComboTest, ExactSearchMindsCaseWithoutWrapAndPrefixSearchWrapsWithoutCase) {
  Fill({"apple", "Apple", "banana", "Avocado", "apricot"});
  // The start index is itself searched: prefix "a" from 3 finds Avocado at 3. Prefix "ap" from 2
  // passes banana and Avocado to reach 4, and "AP" from 5, one past the end, wraps to 0. Exact
  // "apple" from 2 gives -1, since nothing after 2 matches and it does not wrap.
  struct Row {
    bool exact;
    int start;
    const char* text;
    int found;
  } rows[] = {
      {true, 0, "Apple", 1},   {true, 0, "APPLE", -1},  {true, 2, "apple", -1},
      {true, -5, "apple", 0},  {true, 0, "appl", -1},   {false, 2, "ap", 4},
      {false, 5, "AP", 0},     {false, 1, "B", 2},      {false, 3, "a", 3},
      {false, 0, "z", -1},     {false, -1, "AVO", 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const QString text = QString::fromUtf8(r.text);
    EXPECT_EQ(r.exact ? combo_->FindStringExact(r.start, text) : combo_->FindString(r.start, text), r.found);
  }
  // Insertion places: a negative index is the top, one past the end the end.
  EXPECT_EQ(combo_->InsertString(-3, QStringLiteral("first")), 0);
  // Five items and the one just inserted make six, so index 99 is cut to 6 and the count becomes
  // 7.
  const int last = combo_->InsertString(99, QStringLiteral("last"));
  EXPECT_EQ(last, combo_->count() - 1);
  EXPECT_EQ(combo_->itemText(combo_->count() - 1), QStringLiteral("last"));
}

TEST_F(FlatComboTest, RepeatedLettersWalkTheItemsThatBeginWithThem) {
  Fill({"alpha", "Beta", "Apex", "gamma", "again"});
  combo_->setCurrentIndex(0);
  std::vector<int> walked;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(combo_, Qt::Key_A);
    walked.push_back(combo_->currentIndex());
  }
  // The search begins after the current item: from alpha at 0 it goes to Apex at 2, again at 4,
  // wraps to alpha, then Apex once more. Repeated letters therefore do not build up a prefix "aa".
  EXPECT_EQ(walked, (std::vector<int>{2, 4, 0, 2}));
  QTest::keyClick(combo_, Qt::Key_B, Qt::ShiftModifier);
  EXPECT_EQ(combo_->currentIndex(), 1);
  QTest::keyClick(combo_, Qt::Key_Z);
  EXPECT_EQ(combo_->currentIndex(), 1) << "no item begins with z";
}

TEST_F(FlatComboTest, AWideItemTipsItsTextAndAShortOneThePrompt) {
  Fill({"短い", "とても長い項目の名前で箱に収まりきらないほどの長さがあります"});
  combo_->setCurrentIndex(1);
  EXPECT_EQ(combo_->TipText(), combo_->itemText(1));
  combo_->setCurrentIndex(0);
  EXPECT_EQ(combo_->TipText(), QStringLiteral("キャンバスの追加"));
  // A control without a string of its own shows no tip.
  CFlatCombo other;
  ASSERT_EQ(other.Create(0x0003, RECT{0, 0, 160, 24}, &host_, 9), 0);
  other.AddString(QStringLiteral("短い"));
  EXPECT_TRUE(other.TipText().isEmpty());
}

// COLORREF keeps red in its lowest byte while qRgb takes red first. 0x00C08040 becomes red 0x40,
// green 0x80, blue 0xC0, opaque like the grabbed pixels.
QRgb Sys(int index) {
  const COLORREF c = pwscreen::GetSysColor(index);
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TEST_F(FlatComboTest, TheFrameIsFlatRaisedSunkOrDisabled) {
  Fill({"alpha"});
  const int w = combo_->width(), h = combo_->height();
  const int thumb = pwscreen::GetSystemMetrics(SM_CXHTHUMB);
  // For example, with w 160 and a thumb 16 wide, left is 143.
  const int left = w - 2 - thumb + 1;  // the drop button area's ring
  const QRgb face = Sys(COLOR_BTNFACE), shadow = Sys(COLOR_BTNSHADOW), light = Sys(COLOR_BTNHIGHLIGHT);
  // Raised and sunk have the same outer frame; only the button's ring separates them, with light
  // and shadow swapped. The inner corner is light in the disabled state alone.
  struct Row {
    const char* state;
    std::function<void()> make;
    QRgb outerTopLeft, outerBottomRight, innerTopLeft, buttonTopLeft, buttonBottomRight;
  } rows[] = {
      {"flat", [] {}, face, face, face, light, light},
      {"raised", [&] { combo_->TrackHover(QPoint(5, 5)); }, shadow, light, face, light, shadow},
      {"sunk", [&] { combo_->OnLButtonDown(); }, shadow, light, face, shadow, light},
      {"disabled", [&] { combo_->setEnabled(false); }, face, face, light, face, face},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.state);
    // Undoes the previous row: a disabled combo is enabled again and the pointer is put outside,
    // so the flat row and those after it start alike.
    combo_->setEnabled(true);
    combo_->TrackHover(QPoint(-5, -5));
    r.make();
    const QImage shot = combo_->grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), r.outerTopLeft);
    EXPECT_EQ(shot.pixel(w - 1, h - 1), r.outerBottomRight);
    EXPECT_EQ(shot.pixel(1, 1), r.innerTopLeft);
    EXPECT_EQ(shot.pixel(left, 2), r.buttonTopLeft);
    EXPECT_EQ(shot.pixel(w - 3, h - 3), r.buttonBottomRight);
  }
  // Pressing sinks the frame until the button is released with the list closed.
  combo_->setEnabled(true);
  combo_->OnLButtonDown();
  EXPECT_EQ(combo_->GetHoverState(), CFlatCombo::kPressed);
  combo_->OnLButtonUp();
  EXPECT_EQ(combo_->GetHoverState(), CFlatCombo::kNormal);
}

}  // namespace
}  // namespace pwtest

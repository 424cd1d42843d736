// The colour gradient page over a set request, with the colour table lookup answered by the
// test: what it loads, the second gradient's switch, colours picked through the buttons (opened
// with their Alt letters, chosen with the keys in the palette) landing in the record and the
// preview blocks, the boundary value and the groups Apply flags.
#include "ui/axis/axis_gradient.h"

#include <QTimer>

#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "tests/ui/axis/axis_page_modal_fixture.h"
#include "tests/support/wait_until.h"

namespace {

using G = CAxisColorGradient;

// The page with the canvas's colour lookup answered here: the index set, and the colours asked.
class LookupPage : public CAxisColorGradient {
 public:
  int32_t answer = 0;
  std::vector<uint32_t> asked;

 protected:
  // The sheet under test has no chart to look a colour up in. The override returns whatever index
  // the test has set and keeps the request, so a test can check both what was asked and what was
  // done with the answer.
  int32_t ColorIndexOf(uint32_t rgb) override {
    asked.push_back(rgb);
    return answer;
  }
};

class AxisGradientTest : public pwaxistest::AxisPageModalTest<LookupPage> {
 protected:
  // Every colour place gets a different index, so two places swapped during loading would show up
  // in the checks. The flag bit for the second gradient is left alone here, and tests that need it
  // on set it before Run.
  void SetUp() override {
    sheet_.SetAxisKind(22);
    Main()->axis = 5;
    uint8_t* g = Main()->rec232;
    pwbytes::PutU16LE(g + G::kAtLowest, 3);
    pwbytes::PutU16LE(g + G::kAtHighest, 5);
    pwbytes::PutU16LE(g + G::kAtSecondLowest, 7);
    pwbytes::PutU16LE(g + G::kAtBoundary, 9);
    pwbytes::PutU16LE(g + G::kAtBelow, 11);
    pwbytes::PutU16LE(g + G::kAtAbove, 12);
    const double value = 0.125;
    std::memcpy(g + G::kAtValue, &value, 8);
  }
  ChartAttrRequest* Main() { return sheet_.GetPrimaryRequest(); }
  // The word comes back unsigned, so an index of -1 reads as 0xFFFF and has to be compared in that
  // form.
  uint16_t Word(int at) { return pwbytes::GetU16LE(Main()->rec232 + at); }
  // Alt and the letter on the page; while the button's palette runs, Return takes its first
  // cell. Whether the palette opened.
  bool PickWithLetter(Qt::Key letter, int button) {
    CColorButton& b = page_->Button(button);
    CColorPalette& palette = b.Palette();
    bool opened = false;
    QTimer poll, guard;
    poll.setInterval(1);
    // The keys for the palette come from a timer, so they are delivered even if the palette runs
    // its own event loop inside the Alt key press further down.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!palette.IsTracking()) return;
      // Polling ends before the keys are sent, otherwise another tick could send them a second
      // time while the palette is still open.
      poll.stop();
      opened = true;
      // Home makes the choice independent of the cell that matches the current colour. The keys go
      // to the button's widget, not to the palette.
      QTest::keyClick(b.GetWidget(), Qt::Key_Home);
      QTest::keyClick(b.GetWidget(), Qt::Key_Return);
    });
    guard.setSingleShot(true);
    // If no palette opens within 1.5 seconds this ends the wait, which is how a false result comes
    // about. A palette still open by then is cancelled so that the test cannot hang in it.
    QObject::connect(&guard, &QTimer::timeout, [&] {
      poll.stop();
      if (palette.IsTracking()) palette.Cancel();
    });
    poll.start();
    guard.start(1500);
    page_->GetSafeWidget()->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(page_->GetSafeWidget()->window());  // the guard below bounds the key's effect
    QTest::keyClick(page_->GetSafeWidget()->window(), letter, Qt::AltModifier);
    // Until the palette opened, or the guard gave up on it.
    pwtest::WaitUntil([&] { return opened || !guard.isActive(); });
    // Both timers stop before the remaining events are pumped, so neither can fire late and touch
    // a palette after the result is settled.
    guard.stop();
    poll.stop();
    pwtest::PumpUntilIdle();  // what the dialog's end posted
    return opened;
  }
};

TEST_F(AxisGradientTest, TheRecordIsLoadedIntoTheButtonsThePreviewBlocksAndTheValue) {
  Run([&] {
    const struct { int id, index; } buttons[] = {{G::kIdHighest, 5},      {G::kIdLowest, 3}, {G::kIdAbove, 12},
                                                 {G::kIdBelow, 11},       {G::kIdBoundary, 9},
                                                 {G::kIdSecondLowest, 7}};
    for (const auto& b : buttons) EXPECT_EQ(page_->Button(b.id).GetColorIndex(), b.index) << b.id;
    const std::vector<uint8_t> first(page_->PreviewBlock(1), page_->PreviewBlock(1) + 12);
    // The lowest colour, 3, fills bytes 2 and 3 and the highest, 5, fills bytes 4 and 5. Each
    // index is written twice, and block 2 uses the same places for the second lowest and the
    // boundary colour.
    EXPECT_EQ(first, (std::vector<uint8_t>{3, 3, 3, 3, 5, 5, 0, 1, 0x81, 0, 7, 40}));
    EXPECT_EQ(page_->PreviewBlock(2)[2], 7);
    EXPECT_EQ(page_->PreviewBlock(2)[4], 9);
    EXPECT_EQ(Text(G::kIdValue), QStringLiteral("0.125"));
    EXPECT_FALSE(page_->IsDlgButtonChecked(G::kIdSecond));
    for (int id : {G::kIdValue, G::kIdValueLabel, G::kIdBoundaryLabel, G::kIdSecondLowestLabel})
      EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {G::kIdBoundary, G::kIdSecondLowest}) {
      EXPECT_FALSE(page_->Button(id).IsWindowEnabled()) << id;
      EXPECT_FALSE(page_->Button(id).ShowsSwatchWhenDisabled()) << "no swatch while off";
    }
    EXPECT_TRUE(page_->Button(G::kIdHighest).ShowsSwatchWhenDisabled());
    for (int id : {G::kIdFirstFrame, G::kIdSecondFrame, G::kIdFirstPreview, G::kIdSecondPreview})
      EXPECT_FALSE(W(id)->isVisible()) << "painted by the page";
    // The page counts as modified as soon as it is loaded, before any input.
    EXPECT_TRUE(page_->IsModified());
  });
}

TEST_F(AxisGradientTest, TheSecondGradientSwitchOpensItsButtonsAndItsAltLetter) {
  Run([&] {
    // The answer is set before the first attempt, so if the disabled button did open, the boundary
    // would turn into 21 and the check for 9 would fail.
    page_->answer = 21;
    EXPECT_FALSE(PickWithLetter(Qt::Key_S, G::kIdBoundary)) << "off: Alt+S opens nothing";
    EXPECT_EQ(Word(G::kAtBoundary), 9);
    Click(G::kIdSecond);
    EXPECT_EQ(pwbytes::GetU32LE(Main()->rec232) & 0x1u, 0x1u);
    EXPECT_TRUE(page_->Button(G::kIdBoundary).IsWindowEnabled());
    EXPECT_TRUE(page_->Button(G::kIdBoundary).ShowsSwatchWhenDisabled());
    // Switching on brings back the stored colour; it does not reset it.
    EXPECT_EQ(page_->Button(G::kIdBoundary).GetColorIndex(), 9);
    EXPECT_TRUE(Enabled(G::kIdValue));
    EXPECT_TRUE(PickWithLetter(Qt::Key_S, G::kIdBoundary));
    EXPECT_EQ(Word(G::kAtBoundary), 21);
    EXPECT_EQ(page_->PreviewBlock(2)[4], 21);
    EXPECT_EQ(page_->PreviewBlock(2)[5], 21);
    // One lookup in total also proves that the attempt made while the switch was off asked for
    // nothing.
    ASSERT_EQ(page_->asked.size(), 1u);
    // The cell's colour is cut to its low 24 bits, the form in which the lookup receives it.
    EXPECT_EQ(page_->asked[0], uint32_t(page_->Button(G::kIdBoundary).Palette().GetCellColor(0)) & 0xFFFFFFu);
    Click(G::kIdSecond);
    EXPECT_EQ(pwbytes::GetU32LE(Main()->rec232) & 0x1u, 0u);
    EXPECT_FALSE(page_->Button(G::kIdSecondLowest).IsWindowEnabled());
  });
}

TEST_F(AxisGradientTest, PickedColoursLandAtTheirPlacesAndOnlyTheGradientsInThePreviews) {
  // The second gradient is switched on beforehand, because Alt+N does not reach its button while
  // it is off.
  pwbytes::PutU32LE(Main()->rec232, 0x1);
  // A preview of 0 means the colour appears in neither block; otherwise previewAt is the first of
  // the two bytes that take it.
  const struct { Qt::Key letter; int button, at, preview, previewAt; int32_t index; } cases[] = {
      {Qt::Key_X, G::kIdHighest, G::kAtHighest, 1, 4, 30},
      {Qt::Key_M, G::kIdLowest, G::kAtLowest, 1, 2, 31},
      {Qt::Key_U, G::kIdAbove, G::kAtAbove, 0, 0, 32},
      {Qt::Key_L, G::kIdBelow, G::kAtBelow, 0, 0, 33},
      {Qt::Key_N, G::kIdSecondLowest, G::kAtSecondLowest, 2, 2, 34},
      // A colour the table lacks: -1, and its byte in the preview.
      {Qt::Key_X, G::kIdHighest, G::kAtHighest, 1, 4, -1},
  };
  Run([&] {
    for (const auto& c : cases) {
      // Both blocks are captured before each pick and compared in full afterwards, so a write to
      // any other of the 32 bytes is caught. The cases build on one another, and the last one
      // replaces the 30 stored by the first.
      const std::vector<uint8_t> first(page_->PreviewBlock(1), page_->PreviewBlock(1) + 32);
      const std::vector<uint8_t> second(page_->PreviewBlock(2), page_->PreviewBlock(2) + 32);
      page_->answer = c.index;
      ASSERT_TRUE(PickWithLetter(c.letter, c.button)) << c.button;
      // An index of -1 is stored as 0xFFFF in the record, and its low byte, 0xFF, goes into the
      // preview.
      EXPECT_EQ(Word(c.at), uint16_t(int16_t(c.index))) << c.button;
      std::vector<uint8_t> wantFirst = first, wantSecond = second;
      if (c.preview == 1) wantFirst[c.previewAt] = wantFirst[c.previewAt + 1] = uint8_t(c.index);
      if (c.preview == 2) wantSecond[c.previewAt] = wantSecond[c.previewAt + 1] = uint8_t(c.index);
      EXPECT_EQ(std::vector<uint8_t>(page_->PreviewBlock(1), page_->PreviewBlock(1) + 32), wantFirst) << c.button;
      EXPECT_EQ(std::vector<uint8_t>(page_->PreviewBlock(2), page_->PreviewBlock(2) + 32), wantSecond) << c.button;
    }
  });
}

TEST_F(AxisGradientTest, TheBoundaryValueIsStoredAsTypedAndApplyFlagsTheGroups) {
  // The value field is disabled while the second gradient is off, so the bit has to be set before
  // typing.
  pwbytes::PutU32LE(Main()->rec232, 0x1);
  Run([&] {
    // Leaving the field stores the number and rewrites the text from it: 12.50 comes back as 12.5.
    // "abc" follows -40, so the 0 found in the record must have been written by that entry.
    const struct { const char* typed; double stored; const char* shown; } cases[] = {
        {"0.125", 0.125, "0.125"}, {"-40", -40, "-40"}, {"abc", 0, "0"}, {"12.50", 12.5, "12.5"}};
    for (const auto& c : cases) {
      Type(G::kIdValue, c.typed);
      double v;
      std::memcpy(&v, Main()->rec232 + G::kAtValue, 8);
      EXPECT_EQ(v, c.stored) << c.typed;
      EXPECT_EQ(Text(G::kIdValue), QString::fromLatin1(c.shown)) << c.typed;
    }
    *sheet_.GetDirtFlags(5) = 0;
    page_->OnApply();
    // Apply marks two groups on the axis, 0x80000 and 0x1, and the flags were cleared just before
    // so that nothing from the typing is counted.
    EXPECT_EQ(Dirt(5), 0x80001u);
  });
}

}  // namespace

// The three-dimensional title and label page over a set request, worked with real input: the
// place it opens on, working copies written to one place or to all four, the two rotation
// modes, the title text, the interval controls by chart type and axis, and the groups Apply
// flags.
#include "ui/axis/axis_titles_3d.h"

#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "tests/ui/axis/axis_page_modal_fixture.h"

namespace {

using P = CAxisTitlesLabels3D;

std::vector<uint8_t> Bytes(const uint8_t* p, int n) { return std::vector<uint8_t>(p, p + n); }

class AxisTitles3DTest : public pwaxistest::AxisPageModalTest<P> {
 protected:
  void SetUp() override {
    sheet_.SetAxisKind(24);
    Main()->axis = 5;
    pwbytes::PutU16LE(Main()->chartRec, 5);
    for (int i = 0; i < 4; ++i) {
      pwbytes::PutU32LE(Main()->quadC[i] + 32, 0x1);
      pwbytes::PutU32LE(Main()->quadD[i] + 32, 0x1);
    }
  }
  ChartAttrRequest* Main() { return sheet_.GetPrimaryRequest(); }
  void Title(int place, const char* text) {
    const QString t = QString::fromUtf8(text);
    pwbytes::PutU16LE(Main()->quadC[place - 1] + 50, uint16_t(t.size()));
    for (int i = 0; i < t.size(); ++i) pwbytes::PutU16LE(Main()->quadC[place - 1] + 52 + 2 * i, t[i].unicode());
  }
};

TEST_F(AxisTitles3DTest, ThePlaceItOpensOnFollowsTheRecordsAndTheDrawnEdges) {
  const struct { uint32_t differ; uint32_t drawn; int place; bool all; } cases[] = {
      // Axis 5's places 1 to 4 are the sub-ids 3, 4, 1, 2.
      {0, 0, 5, true}, {0x4, (1u << 4) | (1u << 1), 3, false}, {0x4, 1u << 4, 2, false},
      {0x4, 0, 3, false}, {0x4, (1u << 3) | (1u << 2), 1, false}};
  for (const auto& c : cases) {
    pwbytes::PutU32LE(Main()->quadD[1] + 32, 0x1 | c.differ);
    pwbytes::PutU32LE(Main()->rec313, c.drawn);
    Title(1, "一");
    Title(3, "三");
    sheet_.SetCurrentPlace(0);
    Run([&] {
      EXPECT_EQ(page_->CurrentPlace(), c.place) << c.drawn;
      EXPECT_EQ(bool(page_->IsDlgButtonChecked(P::kIdAllPlaces)), c.all);
      EXPECT_EQ(bool(page_->IsDlgButtonChecked(P::kIdOnePlace)), !c.all);
      EXPECT_EQ(page_->PlaceImage().GetSelection(), c.place - 1);
      const char* shown = c.place == 3 ? "三" : c.place == 1 || c.place == 5 ? "一" : "";
      EXPECT_EQ(Text(P::kIdTitle), QString::fromUtf8(shown)) << c.place;
      page_->OnKillActive();
      EXPECT_EQ(sheet_.GetCurrentPlace(), c.place) << "shared with the other 3D pages";
    });
  }
}

TEST_F(AxisTitles3DTest, AnEditUnderAllPlacesWritesTheWholeShownBlockToEachPlace) {
  std::memset(Main()->quadD[0] + 10, 0x77, 8);  // bytes of place 1's block the page does not edit
  pwbytes::PutU32LE(Main()->quadD[2] + 32, 0x1);
  Run([&] {
    ASSERT_EQ(page_->CurrentPlace(), 5);
    Type(P::kIdLabelTurn, "30");
    std::vector<uint8_t> want = Bytes(Main()->quadD[0], 52);
    EXPECT_EQ(pwbytes::GetI16LE(Main()->quadD[0] + 46), 30);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Bytes(Main()->quadD[i], 52), want) << i;
    // One place from here on: place 1 only.
    Click(P::kIdOnePlace);
    EXPECT_EQ(page_->CurrentPlace(), 1);
    EXPECT_EQ(page_->PlaceImage().GetSelection(), 0);
    Type(P::kIdLabelTurn, "45.7");
    EXPECT_EQ(pwbytes::GetI16LE(Main()->quadD[0] + 46), 45) << "the fraction dropped";
    for (int i = 1; i < 4; ++i) EXPECT_EQ(pwbytes::GetI16LE(Main()->quadD[i] + 46), 30) << i;
    Type(P::kIdLabelTurn, "1e9");
    EXPECT_EQ(pwbytes::GetI16LE(Main()->quadD[0] + 46), 32767) << "held within the field";
  });
}

TEST_F(AxisTitles3DTest, ModeAAndModeBReadAndWriteTheirOwnRotationAndAutomaticBit) {
  const struct { bool modeA; int at; uint32_t autoBit; bool lists; } cases[] = {{true, 44, 0x2, false},
                                                                              {false, 46, 0x4, true}};
  for (const auto& c : cases) {
    pwbytes::PutU32LE(Main()->rec55 + 8, c.modeA ? 0x40 : 0);
    for (int i = 0; i < 4; ++i) {
      pwbytes::PutU32LE(Main()->quadC[i] + 32, 0x1);
      pwbytes::PutU16LE(Main()->quadC[i] + 44, 11);
      pwbytes::PutU16LE(Main()->quadC[i] + 46, 22);
    }
    Run([&] {
      EXPECT_EQ(Text(P::kIdTitleTurn), QString::number(c.modeA ? 11 : 22));
      EXPECT_EQ(W(P::kIdTitleStand)->isVisible(), c.lists);
      EXPECT_EQ(W(P::kIdLabelStandLabel)->isVisible(), c.lists);
      Type(P::kIdTitleTurn, "60");
      EXPECT_EQ(pwbytes::GetI16LE(Main()->quadC[3] + c.at), 60);
      EXPECT_EQ(pwbytes::GetI16LE(Main()->quadC[3] + (c.modeA ? 46 : 44)), c.modeA ? 22 : 11) << "the other kept";
      EXPECT_TRUE(Enabled(P::kIdTitleTurn));
      Click(P::kIdTitleAuto);
      EXPECT_EQ(pwbytes::GetU32LE(Main()->quadC[2] + 32), 0x1u | c.autoBit);
      EXPECT_FALSE(Enabled(P::kIdTitleTurn));
      EXPECT_FALSE(Enabled(P::kIdTitleTurnSpin));
      if (c.lists) {
        const struct { int index; uint32_t flags; int16_t stand; } picks[] = {
            {0, 0x10, 0}, {1, 0x20, 0}, {4, 0x0, 180}, {5, 0x0, 270}};
        for (const auto& p : picks) {
          Pick(P::kIdLabelStand, p.index);
          EXPECT_EQ(pwbytes::GetU32LE(Main()->quadD[0] + 32) & 0x30u, p.flags) << p.index;
          if (p.index >= 2) { EXPECT_EQ(pwbytes::GetI16LE(Main()->quadD[0] + 48), p.stand); }
        }
      }
    });
  }
}

TEST_F(AxisTitles3DTest, TheTitleIsStoredOnlyWhenChangedAndCutTo63Characters) {
  Title(1, "売上");
  Run([&] {
    EXPECT_FALSE(page_->IsModified());
    auto* edit = qobject_cast<QLineEdit*>(W(P::kIdTitle));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(page_->IsModified()) << "left unchanged";
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    TypeText(edit, QString(70, QChar(u'あ')));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(page_->IsModified());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(pwbytes::GetU16LE(Main()->quadC[i] + 50), 63) << i;
      EXPECT_EQ(pwbytes::GetU16LE(Main()->quadC[i] + 52 + 2 * 62), u'あ');
    }
    EXPECT_EQ(pwbytes::GetI16LE(Main()->axisDocBlock + 8), 4) << "axis 5's linked code, kept";
  });
}

TEST_F(AxisTitles3DTest, TheIntervalIsOfferedOnlyWhereTheAxisHasOne) {
  const struct { int16_t type, axis; bool shown; } cases[] = {
      {5, 5, false}, {5, 3, true}, {5, 1, true}, {24, 1, false}, {24, 3, false}, {16, 3, false}};
  for (const auto& c : cases) {
    pwbytes::PutU16LE(Main()->chartRec, uint16_t(c.type));
    Main()->axis = c.axis;
    Run([&] {
      for (int id : {P::kIdInterval, P::kIdIntervalSpin, P::kIdIntervalLabel, P::kIdIntervalNoun})
        EXPECT_EQ(W(id)->isVisible(), c.shown) << c.type << " " << c.axis;
    });
  }
  pwbytes::PutU16LE(Main()->chartRec, 5);
  Main()->axis = 3;
  const double maximum = 12, minimum = 1;
  std::memcpy(Main()->axisRec + 40, &maximum, 8);
  std::memcpy(Main()->axisRec + 56, &minimum, 8);
  pwbytes::PutU16LE(Main()->axisRec + 146, 1);
  pwui::RecordingSink sink;
  Run([&] {
    Type(P::kIdInterval, "3");
    EXPECT_EQ(pwbytes::GetI16LE(Main()->axisRec + 146), 3);
    Type(P::kIdInterval, "13");
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_TRUE(sink.boxes[0].text.contains(QStringLiteral("13"))) << sink.boxes[0].text.toStdString();
    EXPECT_EQ(pwbytes::GetI16LE(Main()->axisRec + 146), 3);
    *sheet_.Get3DDirtFlags(3) = 0;
    *sheet_.GetDirtFlags(3) = 0;
    page_->OnApply();
    EXPECT_EQ(*sheet_.Get3DDirtFlags(3), 0x9001u);
    EXPECT_EQ(Dirt(3), 0x1u) << "the interval's axis record";
  });
}

}  // namespace

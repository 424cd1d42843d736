// The colours page of the object format sheet: fill kind, gradient style, steps and centre,
// transparency, the sample drawn in the document's colours through the canvas's shared record,
// and the groups its Apply sends, a mixed gradient left out.
#include "tests/ui/format/obj_edit_page_fixture.h"

#include <QClipboard>
#include <QTimer>

#include "platform/screen/screen.h"

namespace pwtest {
namespace {

using C = CObjEditColors;

// Runs the colours page inside a real sheet. A test sets the fixture's attributes, opens the sheet
// through RunPage and works the controls with synthetic clicks and keys. It then compares the
// sheet's own attribute record while the page is open, or the masks and attributes the fixture's
// canvas has kept after Apply. The two can differ, which several tests rely on. In fillMode the
// bit 0x80 says that the gradient is in use and the lower bits hold its style.
class ColorsPageTest : public ObjEditPageTest {
 protected:
  static QWidget* Item(CObjEditColors& p, int id) { return p.GetDlgItem(id); }
  static QComboBox* Styles(CObjEditColors& p) { return qobject_cast<QComboBox*>(Item(p, C::kIdGradientStyle)); }
  // A click at a fraction of the sample's width and height.
  static void ClickSample(CObjEditColors& p, double fx, double fy) {
    // The factor is the width less one, so that a fraction of 1.0 still hits the last pixel. In a
    // sample 101 pixels wide, 0.5 gives offset 50, which is x = 52 in the window.
    const RECT& r = p.SampleRect();
    const int x = r.left + int(fx * (r.right - r.left - 1)), y = r.top + int(fy * (r.bottom - r.top - 1));
    // The sample window lies two pixels outside the sample.
    QTest::mouseClick(p.SampleWidget(), Qt::LeftButton, {}, QPoint(x - r.left + 2, y - r.top + 2));
    Pump();
  }
  static QRgb SamplePixel(CObjEditColors& p, double fx) {
    // The pending paint is carried out first, so the grab shows the sample in its current state.
    // The pixel is taken from the middle row and stripped of its alpha byte.
    pwmessages::UpdateWindow(p.SampleWindow());
    Pump();
    const QImage image = p.SampleWidget() ? p.SampleWidget()->grab().toImage() : QImage();
    const RECT& r = p.SampleRect();
    return image.pixel(2 + int(fx * (r.right - r.left - 2)), 2 + (r.bottom - r.top) / 2) & 0xFFFFFF;
  }
};

TEST_F(ColorsPageTest, AGradientByteOfZeroOpensOnThePatternRadioAndTheGradientRadioTakesTheBand) {
  attributes.fillMode = 0;
  RunPage(kObjEditColors, [&](CObjEditSheet& s) {
    CObjEditColors& p = s.m_colorsPage;
    EXPECT_TRUE(p.IsDlgButtonChecked(C::kIdPatternRadio));
    EXPECT_EQ(Styles(p)->currentText(), QStringLiteral("帯"));
    EXPECT_EQ(Styles(p)->count(), 7);
    EXPECT_EQ(p.GetDlgItemText(C::kIdSteps), QStringLiteral("80"));
    // A stored 0 names no style, so the page writes style 1 into the record with 0x80 clear. This
    // must not count as an edit, which the check on the modified state below makes sure of.
    EXPECT_EQ(s.GetObjectAttributes()->fillMode, 1) << "band, not in use";
    EXPECT_FALSE(Item(p, C::kIdSteps)->isEnabled());
    EXPECT_TRUE(p.PatternButton().IsWindowEnabled());
    EXPECT_FALSE(p.IsModifiedByPage());
    // The radios just set and clear 0x80, 0x01 to 0x81 and back, so the style survives the change.
    // The step count and the pattern button are enabled in turn, one for each fill kind.
    Click(Item(p, C::kIdGradientRadio));
    EXPECT_EQ(s.GetObjectAttributes()->fillMode, 0x81);
    EXPECT_TRUE(Item(p, C::kIdSteps)->isEnabled());
    EXPECT_FALSE(p.PatternButton().IsWindowEnabled());
    EXPECT_TRUE(p.IsModifiedByPage());
    Click(Item(p, C::kIdPatternRadio));
    EXPECT_EQ(s.GetObjectAttributes()->fillMode, 0x01);
  });
  // A gradient in use opens on its style and steps.
  attributes.fillMode = 0x80 | 12;
  attributes.fillParam2 = 30;
  RunPage(kObjEditColors, [&](CObjEditSheet& s) {
    CObjEditColors& p = s.m_colorsPage;
    EXPECT_TRUE(p.IsDlgButtonChecked(C::kIdGradientRadio));
    EXPECT_EQ(Styles(p)->currentText(), QStringLiteral("二重帯"));
    EXPECT_EQ(p.GetDlgItemText(C::kIdSteps), QStringLiteral("30"));
    Styles(p)->setFocus();
    // The list is not in the order of the style numbers: the entry below style 12 holds style 2.
    QTest::keyClick(Styles(p), Qt::Key_Down);
    Pump();
    EXPECT_EQ(s.GetObjectAttributes()->fillMode, 0x80 | 2) << "radial";
  });
}

TEST_F(ColorsPageTest, AClickInTheSampleSetsTheCentreSnappedByStyle) {
  // The centre byte holds the vertical place in its high four bits and the horizontal one in its
  // low four, each from 0 to 0xE with 7 in the middle. A click at (0.97, 0.5) gives 0x7E. The box
  // values agree with a scale of 14 cut down to whole numbers: 0.2 * 14 = 2.8 gives 2 and 0.4 * 14
  // = 5.6 gives 5, hence 0x52.
  const struct {
    uint8_t style;
    double fx, fy;
    uint8_t centre;
  } cases[] = {
      {0x81, 0.5, 0.5, 0x77},   // band: the middle
      {0x81, 0.97, 0.5, 0x7E},  // near the right edge
      {0x81, 0.0, 0.1, 0x00},
      {0x8C, 0.2, 0.9, 0xE0},   // double band
      {0x82, 0.1, 0.5, 0x70},   // radial: the nearer edge snaps
      {0x82, 0.5, 0.8, 0xE7},
      {0x83, 0.2, 0.4, 0x52},   // box: as clicked, truncated
  };
  for (const auto& c : cases) {
    attributes.fillMode = c.style;
    attributes.fillParam2 = 80;
    RunPage(kObjEditColors, [&](CObjEditSheet& s) {
      ClickSample(s.m_colorsPage, c.fx, c.fy);
      EXPECT_EQ(s.GetObjectAttributes()->fillParam1, c.centre) << std::hex << int(c.style) << " " << c.fx << "," << c.fy;
    });
  }
}

TEST_F(ColorsPageTest, StepsOutsideTheRangeAreRefused) {
  attributes.fillMode = 0x81;
  attributes.fillParam2 = 80;
  const QString message = QStringLiteral("グラデーションの階数が正しくありません。\n\n4 ～ 255 の値を使ってください。");
  RunPage(kObjEditColors, [&](CObjEditSheet& s) {
    CObjEditColors& p = s.m_colorsPage;
    auto* steps = qobject_cast<QLineEdit*>(Item(p, C::kIdSteps));
    // Pasted whole, 300 never lies in the range: the stored 80 comes back.
    for (const char* pasted : {"300", "2"}) {
      // The boxes are gathered over the whole test, so they are cleared in each round for the
      // count of one to mean this paste.
      boxes.clear();
      QApplication::clipboard()->setText(QString::fromUtf8(pasted));
      steps->setFocus(Qt::MouseFocusReason);
      // With everything selected the paste replaces the old text; otherwise it would be inserted
      // into the 80.
      steps->selectAll();
      QTest::keyClick(steps, Qt::Key_V, Qt::ControlModifier);
      // Tab tries to leave the field. After the refusal the focus must be back in it with the
      // restored number selected, ready to be typed over.
      QTest::keyClick(steps, Qt::Key_Tab);
      Pump();
      ASSERT_EQ(boxes.size(), 1u) << pasted;
      EXPECT_EQ(boxes[0], message);
      EXPECT_EQ(p.GetDlgItemText(C::kIdSteps), QStringLiteral("80")) << pasted;
      EXPECT_EQ(steps->window()->focusWidget(), steps) << pasted;
      EXPECT_EQ(steps->selectedText(), QStringLiteral("80")) << pasted;
      EXPECT_EQ(s.GetObjectAttributes()->fillParam2, 80);
    }
    // Typed key by key, 30 is a good count on the way to 300 and is kept.
    boxes.clear();
    TypeAndLeave(steps, QStringLiteral("300"));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(p.GetDlgItemText(C::kIdSteps), QStringLiteral("30"));
    boxes.clear();
    TypeAndLeave(steps, QStringLiteral("120"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(s.GetObjectAttributes()->fillParam2, 120);
    // The spin control keeps a position of its own, which has to follow the typed number or the
    // next step would start from the old one.
    EXPECT_EQ(qobject_cast<UpDownWidget*>(Item(p, C::kIdStepsSpin))->pos, 120);
  });
}

TEST_F(ColorsPageTest, ThePatternRadioAppliesNoGradientWhileTheRecordKeepsItsStyle) {
  attributes.fillMode = 0;
  RunPage(kObjEditColors, [&](CObjEditSheet& s) {
    // Pattern numbers start one above the cells, so cell 20 is stored as pattern 21.
    ChooseCell(s.m_colorsPage.PatternButton(), 20);
    Apply(s);
  });
  ASSERT_EQ(canvas_.masks.size(), 1u);
  // This is the 0x4015 of a colour change in the next test plus 0x200000, the bit with which a
  // gradient goes out. The gradient sent is 0, so the objects lose theirs although the sheet still
  // remembers style 1.
  EXPECT_EQ(canvas_.masks[0], 0x204015u);
  EXPECT_EQ(canvas_.applied[0].fillMode, 0);
  EXPECT_EQ(canvas_.applied[0].fillPattern, 21);
  EXPECT_EQ(after.fillMode, 1) << "the sheet's record keeps the style";
}

// Differing gradients survive a change of pattern, colour or transparency; one set here goes out.
TEST_F(ColorsPageTest, AMixedGradientIsAppliedOnlyOnceSetHere) {
  // The value 255 marks a property that differs among the selected objects.
  attributes.fillMode = 255;
  attributes.fillParam2 = 255;
  attributes.fillColor = 255;
  const struct {
    const char* change;
    uint32_t mask;
  } cases[] = {{"colour", 0x4015}, {"transparency", 0x4011}, {"style", 0x204011}};
  for (const auto& c : cases) {
    // The canvas outlives each run, so its masks are cleared to let the count of one stand for a
    // single Apply.
    canvas_.masks.clear();
    RunPage(kObjEditColors, [&](CObjEditSheet& s) {
      CObjEditColors& p = s.m_colorsPage;
      const std::string change = c.change;
      if (change == "colour") {
        // What the fill colour control tells its page after a choice.
        pwmessages::PostMessage(p.m_hWnd, kForeBackChoiceMessage, kForeBackForeground, 2);
        // The message was only posted; the page must handle it before Apply, or there would be no
        // colour change to send.
        Pump();
      } else if (change == "transparency") {
        QWidget* slider = Item(p, C::kIdTransparency);
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
        Pump();
      } else {
        Styles(p)->setFocus();
        // Choosing a style settles the gradient for all the objects, which adds 0x200000 to the
        // mask.
        QTest::keyClick(Styles(p), Qt::Key_Down);
        Pump();
      }
      Apply(s);
    });
    ASSERT_EQ(canvas_.masks.size(), 1u) << c.change;
    EXPECT_EQ(canvas_.masks[0], c.mask) << c.change;
  }
}

TEST_F(ColorsPageTest, TransparencyGoesToThePatternFaceOnReleaseAndToTheRecordOnApply) {
  RunPage(kObjEditColors, [&](CObjEditSheet& s) {
    CObjEditColors& p = s.m_colorsPage;
    auto* slider = qobject_cast<QSlider*>(Item(p, C::kIdTransparency));
    EXPECT_EQ(p.PatternButton().Alpha(), 255);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_PageUp);
    Pump();
    // The position is read back and not assumed, because it depends on the slider's page step.
    const int pos = slider->value();
    EXPECT_GT(pos, 0);
    // The slider counts transparency in percent while the button wants opacity from 0 to 255,
    // rounded down: position 0 gives 255, 50 gives 12750 / 100 = 127, and 100 gives 0.
    EXPECT_EQ(p.PatternButton().Alpha(), uint8_t((100 - pos) * 255 / 100));
    EXPECT_EQ(s.GetObjectAttributes()->attrByte15, 0) << "not before Apply";
    Apply(s);
    EXPECT_EQ(s.GetObjectAttributes()->attrByte15, pos);
  });
  ASSERT_EQ(canvas_.applied.size(), 1u);
  EXPECT_NE(canvas_.applied[0].attrByte15, 0);
}

// The default attributes: no canvas, nothing applied, and OK leaves the trackbar in the record.
TEST_F(ColorsPageTest, InRecordsOnlyModeTheTrackbarReachesTheRecordOnOk) {
  CObjEditSheet sheet(&attributes, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), 1);
  // The recording canvas is installed even though the sheet has no canvas window, so that an
  // unwanted call would show up in the masks checked at the end.
  sheet.SetCanvasCalls(&canvas_);
  int pos = -1;
  const intptr_t result = Run(sheet, [&](CObjEditSheet& s) {
    auto* slider = qobject_cast<QSlider*>(s.m_colorsPage.GetDlgItem(C::kIdTransparency));
    slider->setFocus();
    // Each arrow key moves the slider by one, so fifteen of them give the exact position 15.
    for (int i = 0; i < 15; ++i) QTest::keyClick(slider, Qt::Key_Right);
    Pump();
    pos = slider->value();
    Click(s.GetButton(IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(pos, 15);
  EXPECT_EQ(sheet.GetObjectAttributes()->attrByte15, 15);
  EXPECT_TRUE(canvas_.masks.empty());
}

TEST_F(ColorsPageTest, TheSampleIsDrawnThroughTheCanvasRecordWhichThePageNeverDisposes) {
  attributes.fillMode = 0x81;  // band from colour 1 to colour 0
  attributes.fillParam2 = 80;
  attributes.fillColor = 1;
  attributes.fillBackColor = 0;
  QRgb left = 0, right = 0;
  GrafPtr pagePort = nullptr;
  Handle shared = nullptr;
  RunPage(kObjEditColors, [&](CObjEditSheet& s) {
    CObjEditColors& p = s.m_colorsPage;
    pagePort = p.Port();
    // A failed ASSERT leaves just this lambda, not the test. Both colours then stay 0 and the
    // comparison after the run fails as well.
    ASSERT_NE(pagePort, nullptr);
    shared = GetPortWindowRecord(pagePort);
    left = SamplePixel(p, 0.02);
    right = SamplePixel(p, 0.98);
  });
  EXPECT_EQ(shared, record_) << "the canvas's record, not a copy";
  EXPECT_NE(left, right);
  // Red at one end and green at the other, no blue.
  const auto redder = [](QRgb c) { return qRed(c) > qGreen(c); };
  // The check asks that red leads at one end and not at the other, without fixing which end is
  // which.
  EXPECT_NE(redder(left), redder(right)) << std::hex << left << " " << right;
  EXPECT_LT(qBlue(left), 40) << std::hex << left;
  EXPECT_LT(qBlue(right), 40) << std::hex << right;
  // Reading the handle after the sheet has closed shows that the page did not take the shared
  // record with it.
  EXPECT_EQ(pwml_GetHandleSize(record_), Size(sizeof(WindowRecord))) << "the record outlives the page";
  EXPECT_EQ(WindowRecordOf(record_)->docRecord, pwbytes::ToSlot(doc_));
}

TEST_F(ColorsPageTest, TheLetterSOpensThePatternPickerOnlyWhileItIsEnabled) {
  for (uint8_t gradient : {uint8_t(0), uint8_t(0x81)}) {
    attributes.fillMode = gradient;
    attributes.fillParam2 = 80;
    RunPage(kObjEditColors, [&](CObjEditSheet& s) {
      CObjEditColors& p = s.m_colorsPage;
      QWidget* radio = Item(p, gradient ? C::kIdGradientRadio : C::kIdPatternRadio);
      bool opened = false;
      // The key press below does not return while the picker tracks the mouse, so whatever closes
      // it must come from timers started beforehand. The poll sends Escape once the picker is seen
      // open, and the guard cancels it after three seconds should that fail.
      QTimer guard;
      guard.setSingleShot(true);
      QObject::connect(&guard, &QTimer::timeout, [&] { p.PatternButton().Palette().Cancel(); });
      QTimer poll;
      poll.setInterval(2);
      QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!p.PatternButton().Palette().IsTracking()) return;
        opened = true;
        QTest::keyClick(p.PatternButton().GetWidget(), Qt::Key_Escape);
      });
      guard.start(3000);
      poll.start(2);
      // Gradient 0 opens on the pattern radio with the button enabled, 0x81 on the gradient radio
      // with it disabled. The letter is typed at the checked radio and must respect that state.
      EXPECT_EQ(p.PatternButton().IsWindowEnabled() != FALSE, gradient == 0);
      radio->setFocus();
      QTest::keyClick(radio, Qt::Key_S);
      Pump();
      poll.stop();
      guard.stop();
      EXPECT_EQ(opened, gradient == 0) << int(gradient);
      EXPECT_FALSE(p.PatternButton().Palette().IsTracking());
    });
  }
}

TEST_F(ColorsPageTest, OnAnEightBitScreenThePageRealisesAPaletteOfTheDocumentColours) {
  for (int depth : {32, 8}) {
    pwscreen::SetScreen(pwscreen::MakeScreen(1024, 768, depth));
    HPALETTE during = 0;
    // The palette is read while the page is still open, since the page owns the state being asked
    // for.
    RunPage(kObjEditColors, [&](CObjEditSheet& s) { during = s.m_colorsPage.GdiPalette(); });
    EXPECT_EQ(during != 0, depth == 8) << depth;
  }
}

}  // namespace
}  // namespace pwtest

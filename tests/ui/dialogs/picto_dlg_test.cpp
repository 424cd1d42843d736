// The pictograph dialog over a canvas that records what it is asked to apply: the lists by target,
// the enable rules, remove and restore, the anchor keeping the record's bits, and the paint.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/port_links.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "ui/dialogs/picto_dlg.h"

namespace {

using D = CPictoDialog;

// What one apply call was handed, copied at the time of the call, because the record it came from
// is changed again while a test goes on.
struct Applied {
  uint8_t arrangement, anchor;
  int16_t flags;
  bool chart;
};

// Stands in for the canvas the dialog applies to. It changes no object, so a test judges an apply
// by the number and content of the entries here.
class ApplyingCanvas : public pwfake::WindowlessCanvas {
 public:
  // The record must hold at least the arrangement and anchor bytes, as both are read without a
  // check for null.
  void ApplyPictograph(Handle, const uint8_t* record, int16_t flags, bool chart) override {
    applied.push_back({record[kPictoArrangementByte], record[kPictoAnchorByte], flags, chart});
  }
  std::vector<Applied> applied;
};

// Joins a fake port, an object list and the noting canvas, so the dialog finds its target the way
// it does from a real page: canvas to port, port to window record, record to list.
class PictoDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port comes first, since the window record that takes the list is reached through it.
    port_ = ports_.NewPort();
    ASSERT_EQ(NewObjectList(&list_), 1);
    pwbytes::PutSlot(&WindowRecordOf(GetPortWindowRecord(port_))->objectList, list_);
    canvas_.SetPort(port_);
  }
  // Undoes the links before the list goes: the window record's slot is zeroed first, so it never
  // holds the handle of a disposed list.
  void TearDown() override {
    pwui::SetModalHook(nullptr);
    WindowRecordOf(GetPortWindowRecord(port_))->objectList = 0;
    canvas_.SetPort(nullptr);
    DisposeObjectList(list_, nullptr);
  }
  // A target of the kind at index 0 of the canvas's page.
  int16_t AddTarget(uint16_t kind) { return SetObjectKindAndProc(port_, list_, kind, 0); }
  // Builds the request from the same call structure the core fills. It carries the addresses of
  // record_ and flags_, so what the dialog writes can be read in the fixture, even while the
  // dialog is still open.
  PictoRequest Request(int16_t mode, int16_t chartId) {
    CDRS r{};
    r.canvas = &canvas_;
    r.firstValue = mode;
    r.chartId = chartId;
    r.firstPointer = record_;
    return PictoRequestFromCDRS(r, &flags_);
  }
  // Shows the dialog and calls work from the modal hook, then ends with answer. Checks inside work
  // see a live, exposed dialog; after Run returns, just the request, the record, the flags and the
  // canvas's notes are left to look at.
  intptr_t Run(PictoRequest& request, const std::function<void(D&)>& work, int answer = IDCANCEL) {
    D dialog(nullptr, &request);
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& m) -> std::optional<int> {
      // Another dialog opened during the run is left to its usual handling.
      if (m.dialog != &dialog) return std::nullopt;
      ran = true;
      EXPECT_EQ(m.resourceId, int(kPictoTemplate));
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.GetSafeWidget()));
      work(dialog);
      // Called by hand so that OK's own work, the apply included, happens before the hook answers.
      if (answer == IDOK) dialog.OnOK();
      return answer;
    });
    const intptr_t result = dialog.DoModal();
    // The hook refers to locals of this call and must not outlive them.
    pwui::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
    return result;
  }
  static QWidget* Item(D& d, int id) { return d.GetDlgItem(id); }
  static bool Enabled(D& d, int id) { return Item(d, id) && Item(d, id)->isEnabled(); }
  static QComboBox* List(D& d, int id) { return qobject_cast<QComboBox*>(Item(d, id)); }
  static std::vector<QString> Texts(D& d, int id) {
    std::vector<QString> out;
    for (int i = 0; i < List(d, id)->count(); ++i) out.push_back(List(d, id)->itemText(i));
    return out;
  }
  // Clicks near the left edge because a check box reacts on its indicator and label, not on the
  // blank space to their right. A missing item fails the test but leaves just this helper, so the
  // rest of the caller still runs.
  static void Click(D& d, int id) {
    QWidget* w = Item(d, id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  // Steps with the arrow keys so that the dialog gets its normal change notices. Going from entry
  // 2 to 8 sends six Down keys; an entry already current sends none. The limit of 20 ends the loop
  // when the list does not follow the keys.
  static void Choose(D& d, int id, int index) {
    QComboBox* list = List(d, id);
    list->setFocus();
    for (int n = 0; n < 20 && list->currentIndex() < index; ++n) QTest::keyClick(list, Qt::Key_Down);
    for (int n = 0; n < 20 && list->currentIndex() > index; ++n) QTest::keyClick(list, Qt::Key_Up);
  }

  pwfake::FakePortLayer ports_;
  GrafPtr port_ = nullptr;
  Handle list_ = nullptr;
  ApplyingCanvas canvas_;
  // The pictograph record the request points at. All zero is the state of an object without a
  // pictograph.
  uint8_t record_[32] = {};
  int16_t flags_ = 0;
};

const QString kOriginal = QStringLiteral("元のサイズ");
const QString kFit = QStringLiteral("オブジェクトに合わせる");
const QString kFitRatio = QStringLiteral("オブジェクトに合わせる(等比率)");
const QString kTile = QStringLiteral("並べる");
const QString kOverlay = QStringLiteral("重ね配置");
const QString kStack = QStringLiteral("積み重ね(等比率)");

// The offer depends on the kind and the mode together: the same kind 1 gets four, six or four
// entries for modes 0, 1 and 2, and kind 31 gets three and starts at the second. The lists are
// compared in order.
TEST_F(PictoDlgTest, ArrangementsOfferedByTarget) {
  const struct {
    const char* what;
    uint16_t kind;
    int16_t mode, chartId;
    std::vector<QString> offered;
    QString selected;
  } cases[] = {
      {"a drawn shape", 1, 0, 0, {kOriginal, kFit, kFitRatio, kTile}, kOriginal},
      {"a chart element", 1, 1, 3, {kOriginal, kFit, kFitRatio, kTile, kOverlay, kStack}, kOriginal},
      {"a chart whose record 1 has flag 4", 1, 2, 3, {kOriginal, kFit, kFitRatio, kTile}, kOriginal},
      {"a plot symbol", 31, 1, 3, {kOriginal, kFit, kFitRatio}, kFit},
  };
  // Each round gets cleared data and a new list, so no earlier target is left behind; the window
  // record must then be given the new handle.
  for (const auto& c : cases) {
    std::memset(record_, 0, sizeof record_);
    flags_ = 0;
    DisposeObjectList(list_, nullptr);
    ASSERT_EQ(NewObjectList(&list_), 1);
    pwbytes::PutSlot(&WindowRecordOf(GetPortWindowRecord(port_))->objectList, list_);
    PictoRequest request = Request(c.mode, c.chartId);
    request.targetIndex = AddTarget(c.kind);
    Run(request, [&](D& d) {
      EXPECT_EQ(d.GetWindowText(), QStringLiteral("絵柄"));
      EXPECT_EQ(Texts(d, kPictoArrangement), c.offered) << c.what;
      EXPECT_EQ(List(d, kPictoArrangement)->currentText(), c.selected) << c.what;
      EXPECT_EQ(List(d, kPictoAnchor)->count(), 9) << c.what;
      EXPECT_EQ(qobject_cast<QCheckBox*>(Item(d, kPictoHideLineFill))->isChecked(), c.kind == 31) << c.what;
      EXPECT_EQ(Enabled(d, kPictoFitFrame), c.mode != 0) << c.what;
    });
  }
}

// With a zeroed record, OK alone writes the first entry of both lists: arrangement 0x80 | 50,
// which is 0xB2, and anchor 0. The flag for having a pictograph is set as well.
TEST_F(PictoDlgTest, WithoutAPictographOkAppliesTheFirstChoices) {
  PictoRequest request = Request(0, 0);
  request.target = list_;
  const intptr_t result = Run(request, [&](D& d) {
    EXPECT_FALSE(Enabled(d, kPictoRemove));
    EXPECT_TRUE(Enabled(d, kPictoHideLineFill));
    EXPECT_TRUE(Enabled(d, kPictoApply));
  }, IDOK);
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(canvas_.applied.size(), 1u);
  EXPECT_EQ(canvas_.applied[0].arrangement, 0x80 | 50);
  EXPECT_EQ(canvas_.applied[0].anchor, 0);
  EXPECT_FALSE(canvas_.applied[0].chart);
  EXPECT_EQ(flags_ & kPictoTargetHasPictograph, kPictoTargetHasPictograph);
}

// The anchor byte holds the position in its low part and two option bits beside it. Choosing entry
// 8 turns 2 into 8 and must leave both bits set.
TEST_F(PictoDlgTest, WithAPictographApplyWaitsForAChangeAndTheAnchorKeepsTheBits) {
  record_[kPictoArrangementByte] = 0x80 | 53;
  record_[kPictoAnchorByte] = kPictoFitBit | kPictoNoOverlapBit | 2;
  PictoRequest request = Request(1, 3);
  request.target = list_;
  request.targetIndex = AddTarget(1);
  Run(request, [&](D& d) {
    EXPECT_TRUE(Enabled(d, kPictoRemove));
    EXPECT_FALSE(Enabled(d, kPictoHideLineFill));
    EXPECT_FALSE(Enabled(d, kPictoApply));
    EXPECT_EQ(List(d, kPictoArrangement)->currentText(), kTile);
    EXPECT_EQ(List(d, kPictoAnchor)->currentText(), QStringLiteral("上"));
    Choose(d, kPictoAnchor, 8);
    EXPECT_EQ(List(d, kPictoAnchor)->currentText(), QStringLiteral("右下"));
    // The record already follows the choice before Apply is pressed; Apply is what passes it on to
    // the canvas.
    EXPECT_EQ(record_[kPictoAnchorByte], kPictoFitBit | kPictoNoOverlapBit | 8);
    EXPECT_TRUE(Enabled(d, kPictoApply));
    Click(d, kPictoApply);
    EXPECT_FALSE(Enabled(d, kPictoApply));
  });
  // Run ends with Cancel here, so the one entry comes from the Apply click.
  ASSERT_EQ(canvas_.applied.size(), 1u);
  EXPECT_EQ(canvas_.applied[0].anchor, kPictoFitBit | kPictoNoOverlapBit | 8);
  EXPECT_TRUE(canvas_.applied[0].chart);
}

// Remove works as a switch: the first click greys the options, the second brings back the record's
// 52 and 5, and the third removes again so that Apply has a removal to pass on.
TEST_F(PictoDlgTest, RemoveGreysTheOptionsRestoresTheRecordAndClearsTheFlag) {
  record_[kPictoArrangementByte] = 0x80 | 52;
  record_[kPictoAnchorByte] = 5;
  record_[kPictoFlagsByte] = 0x21;
  PictoRequest request = Request(0, 0);
  request.target = list_;
  Run(request, [&](D& d) {
    Click(d, kPictoRemove);
    for (int id : {kPictoArrangement, kPictoAnchor, kPictoFitFrame, kPictoNoOverlap, kPictoHideLineFill})
      EXPECT_FALSE(Enabled(d, id)) << id;
    // The sample shows the button face under its frame.
    const QImage image = d.PaintImage();
    const RECT s = d.SampleRect();
    // A system colour keeps red in its low byte and blue in its third, the reverse of Qt's order,
    // so it is taken apart byte by byte. The mask drops the alpha on both sides.
    EXPECT_EQ(image.pixelColor(int(s.left + s.right) / 2, int(s.top + s.bottom) / 2).rgb() & 0xFFFFFF,
              QColor(pwscreen::GetSysColor(COLOR_BTNFACE) & 0xFF, (pwscreen::GetSysColor(COLOR_BTNFACE) >> 8) & 0xFF,
                     (pwscreen::GetSysColor(COLOR_BTNFACE) >> 16) & 0xFF).rgb() & 0xFFFFFF);
    // The list is greyed and a disabled combo box ignores keys, so this attempt must leave no
    // trace in what the next click restores.
    Choose(d, kPictoArrangement, 0);
    Click(d, kPictoRemove);
    EXPECT_TRUE(Enabled(d, kPictoArrangement));
    EXPECT_EQ(record_[kPictoArrangementByte], 0x80 | 52);
    EXPECT_EQ(record_[kPictoAnchorByte], 5);
    Click(d, kPictoRemove);
    Click(d, kPictoApply);
  });
  EXPECT_EQ(record_[kPictoArrangementByte], 0);
  EXPECT_EQ(record_[kPictoAnchorByte], 0);
  // 0x21 becomes 0x01: the removal clears bit 0x20 and keeps the rest of the byte.
  EXPECT_EQ(record_[kPictoFlagsByte], 0x01);
  EXPECT_EQ(flags_ & kPictoTargetHasPictograph, 0);
  ASSERT_EQ(canvas_.applied.size(), 1u);
  EXPECT_EQ(canvas_.applied[0].arrangement, 0);
}

TEST_F(PictoDlgTest, TheGroupBoxesAreHiddenAndPaintedAsFrames) {
  PictoRequest request = Request(0, 0);
  Run(request, [&](D& d) {
    EXPECT_TRUE(Item(d, kPictoSampleGroup)->isHidden());
    EXPECT_TRUE(Item(d, kPictoOptionsGroup)->isHidden());
    const RECT s = d.SampleRect(), o = d.OptionsRect();
    EXPECT_GT(s.right - s.left, 40);
    EXPECT_GT(o.right - o.left, 40);
    const QImage image = d.PaintImage();
    // The frames' bottom edges, on the transparent background along the rectangles' bottoms.
    for (const RECT& r : {o, s}) {
      // Counts painted pixels in four rows around the bottom edge, leaving out four columns at
      // either end. For a rectangle 200 wide, one unbroken line gives 192, well over the 100 that
      // must be passed.
      int frame = 0;
      for (int y = int(r.bottom) - 2; y <= int(r.bottom) + 1 && y < image.height(); ++y)
        for (int x = int(r.left) + 4; x < int(r.right) - 4; ++x) frame += image.pixelColor(x, y).alpha() != 0;
      EXPECT_GT(frame, int(r.right - r.left) / 2) << r.left;
    }
    if (const char* shot = std::getenv("PW_PICTO_PAINT_SHOT")) image.save(QString::fromLocal8Bit(shot));
    // A look at the dialog as shown: the path comes from whoever runs the test.
    if (const char* shot = std::getenv("PW_PICTO_DIALOG_SHOT"))
      d.GetSafeWidget()->grab().save(QString::fromLocal8Bit(shot));
  });
}

}  // namespace

// The 3D view, depth and overlay dialogs in the running program: each opened from the Chart menu
// on a chart of the sample, worked with real input, and what it leaves in the chart's records and
// the document's history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "chart/chart_settings_store.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/overlay_settings.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/image_list.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "tests/app/chart_clicks_live.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/depth_dlg.h"
#include "ui/dialogs/overlay_chart_dlg.h"
#include "ui/dialogs/view_3d_dlg.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
constexpr UINT kCmdOverlay = 32991, kCmdDepth = 32994, kCmd3DView = 32997;

// The engine's series count as a test sets it; the real one otherwise.
ChartRequestServices gReal;
int16_t gSeriesCount = -1;
int16_t BentSeriesCount() { return gSeriesCount >= 0 ? gSeriesCount : gReal.getEngineSeriesCount(); }

class ChartViewDialogsLive : public pwtest::ChartClicksLive {
 protected:
  void TearDown() override {
    if (bent_) SetChartRequestServices(&gReal);
    gSeriesCount = -1;
    StartedProgramMenus::TearDown();
  }
  // The program started on the sample whose first chart has the type, that chart clicked.
  void Start(int16_t type) {
    ASSERT_TRUE(StartWithSample(type));
    chartId_ = ClickChartOfType(type);
    ASSERT_GT(chartId_, 0);
    ASSERT_EQ(Canvas()->GetCurrentChartId(), chartId_);
  }
  // The chart engine reports n series for every chart.
  void SetSeriesCount(int16_t n) {
    if (!bent_) {
      gReal = GetChartRequestServices();
      static ChartRequestServices bent;
      bent = gReal;
      bent.getEngineSeriesCount = BentSeriesCount;
      SetChartRequestServices(&bent);
      bent_ = true;
    }
    gSeriesCount = n;
  }
  // Bytes of a record of the chart.
  std::vector<uint8_t> Record(int16_t id, int size) {
    EXPECT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(Canvas()), chartId_), 0);
    std::vector<uint8_t> bytes(size_t(size), 0);
    GetChartRecord(id, 0, 0, bytes.data(), size);
    return bytes;
  }
  // The chart's depth record set to no offset, as a chart never given a depth has it.
  void ClearDepthRecord() {
    ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(Canvas()), chartId_), 0);
    const uint8_t none[8] = {};
    ASSERT_LE(SetChartRecord(71, 0, 0, none, sizeof none), 0);
  }
  // The chart's overlay record as the test wants it; the rest of the settings as they are.
  void SetOverlay(uint32_t flags, int16_t type, int16_t first) {
    OverlaySettings o{};
    Canvas()->GetOverlaySettings(chartId_, &o);
    o.flags = flags;
    o.overlayType = type;
    o.firstSeries = first;
    ASSERT_EQ(Canvas()->SetOverlaySettings(chartId_, &o, true), 1);
    Settle();
  }
  uint32_t HeaderFlags() { return pwbytes::GetU32LE(Record(1, 80).data() + 4); }
  int32_t HistoryCount() {
    return doc_->GetUndoManager()->GetActionCount(reinterpret_cast<intptr_t>(doc_), kUndoStack);
  }
  // Runs work on the dialog the Chart menu's command opens; it ends with Cancel unless work ended it.
  template <class Dialog>
  void Open(UINT command, UINT templateId, const std::function<void(Dialog&)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.resourceId != int(templateId)) return IDCANCEL;
      auto* dialog = static_cast<Dialog*>(r.dialog);
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget()));
      work(*dialog);
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kChart, command));
    modal_ = nullptr;
    EXPECT_TRUE(ran);
    Settle();
  }
  static void Click(CDialog& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  static void Type(CDialog& d, int id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
    else QTest::keyClicks(edit, text);
  }
  // Moves the focus on with the Tab key, so the field is left.
  static void Leave(CDialog& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    QTest::keyClick(w, Qt::Key_Tab);
    QApplication::processEvents();
  }
  static QString TextOf(CDialog& d, int id) { return d.GetDlgItemText(id); }
  static bool Enabled(CDialog& d, int id) { return d.IsDlgItemEnabled(id) != 0; }
  // A press, moves with the button held in small steps, and a release.
  static void Drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      const QPoint at = from + (to - from) * i / steps;
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
  }
  // The slider's handle dragged to the value; the arrow keys make up a step the pixels miss.
  static void DragSlider(CDialog& d, int id, int value) {
    auto* s = qobject_cast<QSlider*>(d.GetDlgItem(id));
    ASSERT_NE(s, nullptr);
    QStyleOptionSlider o;
    o.initFrom(s);
    o.orientation = s->orientation();
    o.minimum = s->minimum();
    o.maximum = s->maximum();
    o.sliderPosition = o.sliderValue = s->value();
    o.tickPosition = s->tickPosition();
    o.tickInterval = s->tickInterval();
    o.upsideDown = s->orientation() == Qt::Horizontal ? s->invertedAppearance() : !s->invertedAppearance();
    o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QRect handle = s->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, s);
    const QRect groove = s->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, s);
    const bool horizontal = s->orientation() == Qt::Horizontal;
    const int span = horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
    const int at = QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), value, span, o.upsideDown);
    const int startAt = QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), s->value(), span, o.upsideDown);
    const QPoint from = handle.center();
    const QPoint to = horizontal ? from + QPoint(at - startAt, 0) : from + QPoint(0, at - startAt);
    Drag(s, from, to);
    EXPECT_LE(std::abs(s->value() - value), 2 * s->singleStep()) << "the drag itself moved it";
    for (int i = 0; i < 400 && s->value() != value; ++i) {
      const bool up = s->value() < value;
      QTest::keyClick(s, horizontal ? (up ? Qt::Key_Right : Qt::Key_Left) : (up ? Qt::Key_Up : Qt::Key_Down));
    }
    ASSERT_EQ(s->value(), value);
  }
  static void Shot(CDialog& d, const QString& name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    d.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + name);
    QTest::qWait(1500);  // the dialog stays up for a look at the screen; nothing reads state after it
  }

  int16_t chartId_ = 0;
  bool bent_ = false;
};

// ---- 3D view

constexpr int16_t k3DColumnType = 5;
using V = C3DViewDialog;

TEST_F(ChartViewDialogsLive, TheAzimuthSliderMovesTheFieldAndTheBoxAndApplyWritesTheRecord) {
  Start(k3DColumnType);
  // The document, for a look at the dialog in the program itself.
  if (qEnvironmentVariableIsSet("PW_SHOT_DIR")) {
    const QString path = qEnvironmentVariable("PW_SHOT_DIR") + "/view_3d.pw7";
    EXPECT_TRUE(doc_->OnSaveDocument(&path));
  }
  const int32_t history = HistoryCount();
  const auto opened = Record(55, 200);
  Open<V>(kCmd3DView, k3DViewTemplate, [&](V& d) {
    EXPECT_EQ(d.GetWindowText(), QStringLiteral("立体表示"));
    EXPECT_FALSE(Enabled(d, V::kIdApply));
    const auto before = d.GetProjectedPoints();
    DragSlider(d, V::kIdAzimuthSlider, 90);
    EXPECT_EQ(TextOf(d, V::kIdAzimuth), QStringLiteral("90"));
    EXPECT_TRUE(Enabled(d, V::kIdApply));
    EXPECT_NE(d.GetProjectedPoints(), before) << "the box turned";
    Shot(d, "view_3d_dlg.png");
    Click(d, V::kIdApply);
    EXPECT_FALSE(Enabled(d, V::kIdApply));
    EXPECT_EQ(HistoryCount(), history + 1);
    const auto r = Record(55, 200);
    EXPECT_EQ(r[0], 0x5A);
    EXPECT_EQ(r[1], 0x00);
    // Back to where it was, then to 90 again: equal to the record, Apply waits.
    DragSlider(d, V::kIdAzimuthSlider, 40);
    EXPECT_TRUE(Enabled(d, V::kIdApply));
    Type(d, V::kIdAzimuth, QStringLiteral("90"));
    EXPECT_EQ(d.m_nAzimuth, 90);
    EXPECT_FALSE(Enabled(d, V::kIdApply));
    EXPECT_EQ(qobject_cast<QSlider*>(d.GetDlgItem(V::kIdAzimuthSlider))->value(), 90);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(HistoryCount(), history) << "Cancel took the step back";
  EXPECT_EQ(Record(55, 200), opened);
}

TEST_F(ChartViewDialogsLive, TheCentresAreClampedAndStoredAsFractions) {
  Start(k3DColumnType);
  Open<V>(kCmd3DView, k3DViewTemplate, [&](V& d) {
    Type(d, V::kIdCentreH, QStringLiteral("150"));
    EXPECT_FALSE(boxes_.empty()) << "the range message";
    EXPECT_EQ(TextOf(d, V::kIdCentreH), QStringLiteral("100"));
    EXPECT_EQ(d.m_nCentreH, 100);
    EXPECT_EQ(qobject_cast<QSlider*>(d.GetDlgItem(V::kIdCentreHSlider))->value(), 100);
    Type(d, V::kIdCentreH, QStringLiteral("50"));
    Click(d, V::kIdApply);
    const auto r = Record(55, 200);
    const uint8_t half[8] = {0, 0, 0, 0, 0, 0, 0xE0, 0x3F};
    EXPECT_EQ(std::memcmp(r.data() + 128, half, 8), 0);
    Click(d, IDOK);
  });
}

// A ratio outside its range waits for the field to be left; an emptied elevation shows 0.
TEST_F(ChartViewDialogsLive, TheRatioAndElevationFieldsSettleWhenLeft) {
  Start(k3DColumnType);
  Open<V>(kCmd3DView, k3DViewTemplate, [&](V& d) {
    struct Case {
      int id;
      const char* typed;
      const char* shown;
    } cases[] = {{V::kIdRatio, "10", "20"}, {V::kIdRatio, "110", "100"}, {V::kIdElevation, "", "0"}};
    for (const Case& c : cases) {
      Type(d, c.id, QString::fromUtf8(c.typed));
      EXPECT_EQ(TextOf(d, c.id), QString::fromUtf8(c.typed)) << "as typed until left";
      Leave(d, c.id);
      EXPECT_EQ(TextOf(d, c.id), QString::fromUtf8(c.shown)) << c.typed;
    }
    EXPECT_EQ(d.m_nRatio, 100);
    EXPECT_EQ(qobject_cast<QSlider*>(d.GetDlgItem(V::kIdRatioSlider))->value(), 100);
  });
}

TEST_F(ChartViewDialogsLive, TheEyeSquareEndsOnTheEyePoint) {
  Start(k3DColumnType);
  Open<V>(kCmd3DView, k3DViewTemplate, [&](V& d) {
    DragSlider(d, V::kIdElevationSlider, 30);
    QWidget* pane = d.GetPreviewWidget();
    ASSERT_NE(pane, nullptr);
    const QImage image = pane->grab().toImage();
    const QPoint eye = d.GetProjectedPoints()[8] - pane->pos();
    ASSERT_TRUE(image.rect().contains(eye));
    EXPECT_EQ(image.pixelColor(eye), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(eye - QPoint(4, 4)), QColor(0, 0, 255));
    EXPECT_NE(image.pixelColor(eye + QPoint(1, 1)), QColor(0, 0, 255));
    EXPECT_NE(image.pixelColor(eye - QPoint(5, 5)), QColor(0, 0, 255));
  });
}

// The box dragged with the left button: across turns the rotation, down raises the elevation, a
// degree a pixel, through the sliders (their fields and the box follow during the drag) and
// within their ranges; the release keeps the values, Escape during a drag puts back the drag's
// start, and Apply writes what the drag left.
TEST_F(ChartViewDialogsLive, DraggingTheBoxTurnsTheViewThroughTheSliders) {
  Start(k3DColumnType);
  const int32_t history = HistoryCount();
  Open<V>(kCmd3DView, k3DViewTemplate, [&](V& d) {
    QWidget* pane = d.GetPreviewWidget();
    ASSERT_NE(pane, nullptr);
    auto* azimuthSlider = qobject_cast<QSlider*>(d.GetDlgItem(V::kIdAzimuthSlider));
    auto* elevationSlider = qobject_cast<QSlider*>(d.GetDlgItem(V::kIdElevationSlider));
    ASSERT_TRUE(azimuthSlider && elevationSlider);
    QApplication::processEvents();
    const int azimuth = d.m_nAzimuth, elevation = d.m_nElevation;
    ASSERT_LE(azimuth + 40, 360);
    ASSERT_LE(elevation + 20, 90);
    const auto before = d.GetProjectedPoints();
    const QPoint start = d.GetPreviewRect().center() - pane->pos();
    const auto shown = [&](int a, int e) {
      return TextOf(d, V::kIdAzimuth) == QString::number(a) && TextOf(d, V::kIdElevation) == QString::number(e) &&
             azimuthSlider->value() == a && elevationSlider->value() == e && d.m_nAzimuth == a && d.m_nElevation == e;
    };
    // During the drag: after the second step the values of that step are shown.
    bool duringShown = false;
    std::array<QPoint, 9> during{};
    bool released = false;
    pwtest::DragWhileTracked(pane, start, {start + QPoint(10, 5), start + QPoint(25, 10), start + QPoint(40, 20)}, {},
                             [&](size_t k) {
                               if (k == 2) {
                                 duringShown = shown(azimuth + 25, elevation + 10) && d.IsDraggingBox();
                                 during = d.GetProjectedPoints();
                               }
                               if (k == 3) released = true;
                             });
    ASSERT_TRUE(pwtest::WaitUntil([&] { return released && !d.IsDraggingBox(); }));
    EXPECT_TRUE(duringShown) << "the fields and sliders follow the drag";
    EXPECT_NE(during, before) << "the box turned during the drag";
    EXPECT_TRUE(shown(azimuth + 40, elevation + 20)) << TextOf(d, V::kIdAzimuth).toStdString() << " "
                                                     << TextOf(d, V::kIdElevation).toStdString();
    EXPECT_NE(d.GetProjectedPoints(), during);
    EXPECT_TRUE(Enabled(d, V::kIdApply));
    Shot(d, "view_3d_drag.png");
    // Escape while the button is held: the drag's start comes back, the dialog stays.
    released = false;
    bool escaped = false;
    pwtest::DragWhileTracked(pane, start, {start + QPoint(-30, -30), start + QPoint(-60, -40)}, {}, [&](size_t k) {
      if (k != 2) return;
      QTest::keyClick(d.GetSafeWidget(), Qt::Key_Escape);
      escaped = shown(azimuth + 40, elevation + 20) && !d.IsDraggingBox();
      released = true;
    });
    ASSERT_TRUE(pwtest::WaitUntil([&] { return released; }));
    QApplication::processEvents();
    EXPECT_TRUE(escaped) << "Escape took the drag back";
    EXPECT_TRUE(shown(azimuth + 40, elevation + 20)) << "and the release left it so";
    EXPECT_TRUE(d.GetSafeWidget()->isVisible());
    // Far past the ends: the sliders' bounds.
    released = false;
    pwtest::DragWhileTracked(pane, start, {start + QPoint(200, 100), start + QPoint(500, 300)}, {},
                             [&](size_t k) { released = released || k == 2; });
    ASSERT_TRUE(pwtest::WaitUntil([&] { return released && !d.IsDraggingBox(); }));
    EXPECT_TRUE(shown(360, 90));
    released = false;
    pwtest::DragWhileTracked(pane, start, {start + QPoint(-200, -100), start + QPoint(-500, -300), start + QPoint(-300, -180)}, {},
                             [&](size_t k) { released = released || k == 3; });
    ASSERT_TRUE(pwtest::WaitUntil([&] { return released && !d.IsDraggingBox(); }));
    EXPECT_TRUE(shown(60, -90)) << "from 360 and 90, -300 and -180 pixels: the start of the drag counts";
    Click(d, V::kIdApply);
    EXPECT_FALSE(Enabled(d, V::kIdApply));
    EXPECT_EQ(HistoryCount(), history + 1);
    const auto r = Record(55, 200);
    EXPECT_EQ(pwbytes::GetI16LE(r.data()), 60);
    EXPECT_EQ(pwbytes::GetI16LE(r.data() + 2), -90);
    Click(d, IDOK);
  });
  EXPECT_EQ(HistoryCount(), history + 1) << "OK after Apply writes nothing more";
}

// A stored centre that is no whole percent shows truncated, and so differs from the record.
TEST_F(ChartViewDialogsLive, ACentreBetweenWholePercentsLeavesApplyOnAtTheStart) {
  Start(k3DColumnType);
  ChartAttrRequest r;
  r.chartId = chartId_;
  r.mask2 = 0x1;
  ASSERT_EQ(Canvas()->GetChartAttributes(r.data()), 1);
  pwbytes::PutF64LE(r.rec55 + 128, 0.337);
  r.mask = 0;
  r.mask2 = 0x1;
  ASSERT_EQ(Canvas()->SetChartAttributes(r.data(), true), 1);
  Settle();
  Open<V>(kCmd3DView, k3DViewTemplate, [&](V& d) {
    EXPECT_EQ(TextOf(d, V::kIdCentreH), QStringLiteral("33"));
    EXPECT_TRUE(Enabled(d, V::kIdApply));
  });
}

// A whole percent applied comes back as that percent, though its fraction is a hair off in binary
// (0.29 times 100 is under 29, 0.07 times 100 over 7): Apply grey, and OK writes nothing.
TEST_F(ChartViewDialogsLive, AWholePercentAppliedOpensAsItselfAndOKLeavesIt) {
  Start(k3DColumnType);
  for (int percent : {29, 57, 58, 7, 14}) {
    SCOPED_TRACE(percent);
    Open<V>(kCmd3DView, k3DViewTemplate, [&](V& d) {
      Type(d, V::kIdCentreH, QString::number(percent));
      Type(d, V::kIdCentreDepth, QString::number(percent));
      Click(d, V::kIdApply);
      Click(d, IDOK);
    });
    const int32_t history = HistoryCount();
    const auto applied = Record(55, 200);
    Open<V>(kCmd3DView, k3DViewTemplate, [&](V& d) {
      EXPECT_EQ(TextOf(d, V::kIdCentreH), QString::number(percent));
      EXPECT_EQ(TextOf(d, V::kIdCentreDepth), QString::number(percent));
      EXPECT_FALSE(Enabled(d, V::kIdApply));
      Click(d, IDOK);
    });
    EXPECT_EQ(HistoryCount(), history);
    EXPECT_EQ(Record(55, 200), applied);
  }
}

// ---- depth

using D = CDepthDlg;

TEST_F(ChartViewDialogsLive, ADepthTypedChecksTheBoxMovesTheFaceAndApplyWritesTheOffsets) {
  Start(2);
  ClearDepthRecord();
  const int32_t history = HistoryCount();
  ASSERT_FALSE(HeaderFlags() & 0x800);
  Open<D>(kCmdDepth, kDepthTemplate, [&](D& d) {
    EXPECT_EQ(TextOf(d, D::kIdVertical), QStringLiteral("0"));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_FALSE(d.IsDlgButtonChecked(D::kIdDepthOn)) << "no depth after the first paint";
    EXPECT_FALSE(Enabled(d, D::kIdApply));
    const QRect flat = d.GetFaceRect();
    Type(d, D::kIdVertical, QStringLiteral("10"));
    d.GetPreviewWidget()->repaint();
    EXPECT_TRUE(d.IsDlgButtonChecked(D::kIdDepthOn));
    EXPECT_EQ(d.GetFaceRect(), flat.translated(0, -10));
    EXPECT_TRUE(Enabled(d, D::kIdApply));
    Shot(d, "depth_dlg.png");
    Type(d, D::kIdVertical, QStringLiteral("12"));
    Type(d, D::kIdHorizontal, QStringLiteral("-8"));
    Click(d, D::kIdApply);
    EXPECT_FALSE(Enabled(d, D::kIdApply));
    const uint8_t want[8] = {0x00, 0x0C, 0x00, 0x00, 0x00, 0xF8, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(Record(71, 8).data(), want, 8), 0);
    EXPECT_TRUE(HeaderFlags() & 0x800);
    EXPECT_EQ(HistoryCount(), history + 1);
    // The box cleared puts both at 0 and keeps the offsets for when it is checked again.
    Click(d, D::kIdDepthOn);
    EXPECT_EQ(TextOf(d, D::kIdVertical), QStringLiteral("0"));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("0"));
    Click(d, D::kIdDepthOn);
    EXPECT_EQ(TextOf(d, D::kIdVertical), QStringLiteral("12"));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("-8"));
    // Back to the applied offsets with Apply still on: OK applies once more.
    Click(d, IDOK);
  });
  EXPECT_EQ(HistoryCount(), history + 2);
}

// A flat chart whose depth record keeps offsets (as the sample's chart has one) opens flat: the box
// clear and both fields 0, as the chart is drawn; a click on the box brings the record's offsets,
// and OK gives the chart its depth.
TEST_F(ChartViewDialogsLive, AFlatChartWithKeptOffsetsOpensFlatAndTheBoxGivesItsDepth) {
  Start(2);
  ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(Canvas()), chartId_), 0);
  const uint8_t kept[8] = {0x00, 0x06, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00};  // 6 and 4 points
  ASSERT_LE(SetChartRecord(71, 0, 0, kept, sizeof kept), 0);
  ASSERT_FALSE(HeaderFlags() & 0x800);
  Open<D>(kCmdDepth, kDepthTemplate, [&](D& d) {
    QApplication::processEvents();
    EXPECT_FALSE(d.IsDlgButtonChecked(D::kIdDepthOn)) << "the chart has no depth";
    EXPECT_EQ(TextOf(d, D::kIdVertical), QStringLiteral("0"));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("0"));
    EXPECT_FALSE(Enabled(d, D::kIdApply));
    Click(d, D::kIdDepthOn);
    EXPECT_TRUE(d.IsDlgButtonChecked(D::kIdDepthOn));
    EXPECT_EQ(TextOf(d, D::kIdVertical), QStringLiteral("6"));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("4"));
    EXPECT_TRUE(Enabled(d, D::kIdApply));
    Shot(d, "depth_dlg_flat.png");
    Click(d, IDOK);
  });
  EXPECT_TRUE(HeaderFlags() & 0x800) << "OK gave the chart its depth";
  EXPECT_EQ(std::memcmp(Record(71, 8).data(), kept, 8), 0);
}

// A chart with its depth opens with the box ticked and its offsets.
TEST_F(ChartViewDialogsLive, AChartWithItsDepthOpensTicked) {
  Start(2);
  ClearDepthRecord();
  const int32_t depth[2] = {5, -3};
  ASSERT_EQ(Canvas()->SetChartOffset(depth), 1);
  Open<D>(kCmdDepth, kDepthTemplate, [&](D& d) {
    QApplication::processEvents();
    EXPECT_TRUE(d.IsDlgButtonChecked(D::kIdDepthOn));
    EXPECT_EQ(TextOf(d, D::kIdVertical), QStringLiteral("5"));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("-3"));
  });
}

TEST_F(ChartViewDialogsLive, ADepthOutOfRangeIsRefusedWithTheMessageAndTheBound) {
  Start(2);
  Open<D>(kCmdDepth, kDepthTemplate, [&](D& d) {
    Type(d, D::kIdHorizontal, QStringLiteral("300"));
    EXPECT_TRUE(boxes_.empty()) << "nothing while typing";
    Leave(d, D::kIdHorizontal);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes_[0]),
              QStringLiteral("奥行き 300 が無効です。\n\n-250 ～ 250 の値を使ってください。"));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("250"));
  });
}

TEST_F(ChartViewDialogsLive, DraggingTheFaceShiftsTheOffsetsWithinTheDrawingLimit) {
  Start(2);
  ClearDepthRecord();
  const int32_t history = HistoryCount();
  Open<D>(kCmdDepth, kDepthTemplate, [&](D& d) {
    QWidget* pane = d.GetPreviewWidget();
    ASSERT_NE(pane, nullptr);
    QApplication::processEvents();
    const QPoint start = d.GetFaceRect().center() - pane->pos();
    Drag(pane, start, start + QPoint(30, 0));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("-30"));
    EXPECT_EQ(TextOf(d, D::kIdVertical), QStringLiteral("0"));
    EXPECT_TRUE(Enabled(d, D::kIdApply));
    QApplication::processEvents();
    const QPoint again = d.GetFaceRect().center() - pane->pos();
    Drag(pane, again, again + QPoint(200, -200));
    EXPECT_EQ(TextOf(d, D::kIdHorizontal), QStringLiteral("-90"));
    EXPECT_EQ(TextOf(d, D::kIdVertical), QStringLiteral("90"));
    Click(d, D::kIdApply);
    EXPECT_EQ(HistoryCount(), history + 1);
    // Nothing changed since: OK writes nothing more.
    Click(d, IDOK);
  });
  EXPECT_EQ(HistoryCount(), history + 1);
}

// ---- overlay

using O = COverlayChartDlg;

std::vector<int32_t> Offered(int32_t type, uint32_t flags) {
  const auto table = O::BuildTypeTable();
  std::vector<int32_t> types;
  for (int i = 0; i < O::kEntryCount; ++i)
    if (O::IsTypeOffered(table[size_t(i)], type, flags)) types.push_back(table[size_t(i)].chartType);
  return types;
}

TEST(OverlayChartDlgTable, OffersTheCompatibleTypesInTableOrder) {
  struct Case {
    int32_t type;
    uint32_t flags;
    std::vector<int32_t> offered;
  } cases[] = {
      {2, 0, {2, 18, 3, 14, 4}},  {2, 0x20, {1, 17, 3, 14, 4}}, {72, 0, {2, 18, 3, 14, 4}}, {1, 0x20, {1, 17, 3}},
      {26, 0x10000, {28, 26}},    {11, 0, {}},                  {61, 0, {}},                {70, 0, {70, 3}},
      {68, 0, {68}},              {0, 0, {}},                   {74, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Offered(c.type, c.flags), c.offered) << c.type;
  const auto table = O::BuildTypeTable();
  EXPECT_EQ(QString::fromUtf16(table[15].name), QStringLiteral("折れ線グラフ"));
  EXPECT_EQ(table[15].nameId, 11003);
}

TEST_F(ChartViewDialogsLive, TheOverlayListShowsThreeThumbnailsARowAndAppliesALineOverlay) {
  Start(2);
  SetSeriesCount(5);
  SetOverlay(0, 0, 0);
  const int32_t history = HistoryCount();
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    EXPECT_EQ(d.ListedTypes(), (std::vector<int32_t>{2, 18, 3, 14, 4}));
    CChartListCtrl* list = d.GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetEntryPosition(2), QPoint(144, 0));
    EXPECT_EQ(list->GetEntryPosition(3), QPoint(0, 72));
    EXPECT_FALSE(d.IsDlgButtonChecked(O::kIdShow));
    EXPECT_FALSE(Enabled(d, O::kIdList));
    // No overlay yet: the first series is the last one, and the automatic choice is the middle.
    EXPECT_EQ(TextOf(d, O::kIdFirst), QStringLiteral("5"));
    EXPECT_EQ(d.GetLowerBound(), 2);
    EXPECT_EQ(d.GetUpperBound(), 5);
    Click(d, O::kIdShow);
    EXPECT_TRUE(Enabled(d, O::kIdList));
    EXPECT_TRUE(Enabled(d, O::kIdApply));
    // The line chart's thumbnail.
    const QRect line = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(TextOf(d, O::kIdTypeName), QStringLiteral("折れ線グラフ"));
    Type(d, O::kIdFirst, QStringLiteral("4"));
    Leave(d, O::kIdFirst);
    Shot(d, "overlay_chart_dlg.png");
    Click(d, O::kIdApply);
    EXPECT_FALSE(Enabled(d, O::kIdApply));
    auto r = Record(108, 8);
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 4, r.end()), (std::vector<uint8_t>{3, 0, 4, 0}));
    EXPECT_TRUE(HeaderFlags() & 0x8000);
    // The show box off: the chart loses its overlay.
    Click(d, O::kIdShow);
    EXPECT_FALSE(Enabled(d, O::kIdList));
    Click(d, O::kIdApply);
    r = Record(108, 8);
    EXPECT_EQ(r[4], 0);
    EXPECT_EQ(r[5], 0);
    EXPECT_FALSE(HeaderFlags() & 0x8000);
    EXPECT_EQ(HistoryCount(), history + 2);
    EXPECT_EQ(d.GetAppliedCount(), 2);
    Click(d, IDOK);
  });
  EXPECT_EQ(HistoryCount(), history + 2);
}

// The chosen thumbnail is half covered by the highlight while the list has the focus, and keeps
// a quarter of it while another control has the focus; back in the list it is half again.
TEST_F(ChartViewDialogsLive, TheChosenOverlayThumbnailKeepsAHighlightWhileTheFocusIsElsewhere) {
  Start(2);
  SetSeriesCount(5);
  SetOverlay(0, 0, 0);
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    Click(d, O::kIdShow);
    CChartListCtrl* list = d.GetList();
    ASSERT_NE(list, nullptr);
    const QRect line = list->visualItemRect(list->item(2));
    const QPoint at = line.topLeft() + QPoint(36, 36);
    const QImage plain = list->GetImageList()->GetImage(list->item(2)->data(CChartListCtrl::kImageRole).toInt());
    const QColor under = plain.pixelColor(36, 36);
    const COLORREF h = pwscreen::GetSysColor(COLOR_HIGHLIGHT);
    const QColor sys(int(h & 0xFF), int((h >> 8) & 0xFF), int((h >> 16) & 0xFF));
    auto blend = [&](int alpha) {
      auto mix = [&](int p, int q) { return (p * (255 - alpha) + q * alpha) / 255; };
      return QColor(mix(under.red(), sys.red()), mix(under.green(), sys.green()), mix(under.blue(), sys.blue()));
    };
    auto shown = [&] { return list->viewport()->grab().toImage().pixelColor(at); };
    auto near = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
    };
    ASSERT_FALSE(near(blend(128), blend(64)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    ASSERT_TRUE(pwtest::PumpUntil([&] { return list->hasFocus(); }));
    EXPECT_TRUE(pwtest::PumpUntil([&] { return near(shown(), blend(128)); })) << shown().name().toStdString();
    // Tab moves the focus on to the next control.
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return !list->hasFocus(); }));
    EXPECT_TRUE(pwtest::PumpUntil([&] { return near(shown(), blend(64)); }))
        << shown().name().toStdString() << " " << blend(64).name().toStdString();
    EXPECT_EQ(list->EntryDrawnWhileUnfocused(), 2);
    Shot(d, "overlay_list_unfocused.png");
    // Back in the list by a click on the chosen thumbnail.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    ASSERT_TRUE(pwtest::PumpUntil([&] { return list->hasFocus(); }));
    EXPECT_TRUE(pwtest::PumpUntil([&] { return near(shown(), blend(128)); })) << shown().name().toStdString();
    EXPECT_EQ(list->EntryDrawnWhileUnfocused(), -1);
  });
}

TEST_F(ChartViewDialogsLive, TheAutomaticFirstSeriesIsTheMiddleOne) {
  Start(2);
  SetSeriesCount(5);
  SetOverlay(0, 0, 0);
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    Click(d, O::kIdShow);
    Click(d, O::kIdAuto);
    EXPECT_EQ(TextOf(d, O::kIdFirst), QStringLiteral("4"));
    EXPECT_FALSE(Enabled(d, O::kIdFirst));
    EXPECT_EQ(d.GetSettings().firstSeries, 4);
    EXPECT_TRUE(d.GetSettings().flags & kOverlayAutomaticFirstSeries);
  });
  SetSeriesCount(1);
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    EXPECT_EQ(d.GetLowerBound(), 1);
    EXPECT_EQ(d.GetUpperBound(), 1);
    EXPECT_EQ(TextOf(d, O::kIdFirst), QStringLiteral("1"));
  });
  // A stored automatic choice opens with the field and its arrows off.
  SetSeriesCount(5);
  SetOverlay(kOverlayAutomaticFirstSeries, 3, 4);
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(O::kIdAuto));
    EXPECT_TRUE(Enabled(d, O::kIdAuto));
    EXPECT_FALSE(Enabled(d, O::kIdFirst));
    EXPECT_FALSE(Enabled(d, O::kIdFirstSpin));
  });
}

// The floating stacked column chart counts its series without its base column.
TEST_F(ChartViewDialogsLive, AFloatingStackedChartCountsItsSeriesWithoutTheBase) {
  Start(72);
  SetSeriesCount(5);
  SetOverlay(0, 3, 4);
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(O::kIdShow));
    EXPECT_EQ(d.GetLowerBound(), 2);
    EXPECT_EQ(d.GetUpperBound(), 4);
    EXPECT_EQ(TextOf(d, O::kIdFirst), QStringLiteral("3"));
    EXPECT_EQ(TextOf(d, O::kIdTypeName), QStringLiteral("折れ線グラフ"));
    Click(d, O::kIdAuto);
    EXPECT_EQ(TextOf(d, O::kIdFirst), QStringLiteral("3"));
    EXPECT_EQ(d.GetSettings().firstSeries, 4);
  });
}

TEST_F(ChartViewDialogsLive, AnXYChartNamesTheAxisBoxesAndOKWithoutChangesWritesNothing) {
  Start(26);
  const int32_t history = HistoryCount();
  const auto before = Record(108, 8);
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    EXPECT_EQ(d.ListedTypes(), (std::vector<int32_t>{28, 26}));
    EXPECT_EQ(TextOf(d, O::kIdValueAxis), QStringLiteral("X軸"));
    EXPECT_EQ(TextOf(d, O::kIdCategoryAxis), QStringLiteral("Y軸"));
    EXPECT_FALSE(Enabled(d, O::kIdApply));
    Click(d, IDOK);
  });
  EXPECT_EQ(HistoryCount(), history);
  EXPECT_EQ(Record(108, 8), before);
}

// A double click on a thumbnail applies at once; Cancel takes that step back too.
TEST_F(ChartViewDialogsLive, ADoubleClickedThumbnailAppliesAndCancelUndoesIt) {
  Start(2);
  SetOverlay(0, 0, 0);
  const int32_t history = HistoryCount();
  const auto before = Record(108, 8);
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    Click(d, O::kIdShow);
    CChartListCtrl* list = d.GetList();
    const QRect area = list->visualItemRect(list->item(4));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, area.center());
    EXPECT_EQ(TextOf(d, O::kIdTypeName), QStringLiteral("領域グラフ"));
    EXPECT_FALSE(Enabled(d, O::kIdApply));
    EXPECT_EQ(Record(108, 8)[4], 4);
    EXPECT_EQ(HistoryCount(), history + 1);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(HistoryCount(), history);
  EXPECT_EQ(Record(108, 8), before);
}

// OK with a change waiting applies it, once.
TEST_F(ChartViewDialogsLive, OKWithAChangeWaitingWritesItOnce) {
  Start(2);
  SetOverlay(0, 0, 0);
  const int32_t history = HistoryCount();
  Open<O>(kCmdOverlay, kOverlayTemplate, [&](O& d) {
    Click(d, O::kIdShow);
    Click(d, O::kIdSeparate);
    EXPECT_TRUE(Enabled(d, O::kIdApply));
    Click(d, IDOK);
  });
  EXPECT_EQ(HistoryCount(), history + 1);
  const auto r = Record(108, 8);
  EXPECT_EQ(r[4], 2) << "the first entry, the column chart, was selected";
  EXPECT_TRUE(pwbytes::GetU32LE(r.data()) & kOverlaySeparateLegends);
}

}  // namespace

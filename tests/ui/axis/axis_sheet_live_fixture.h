/*
 * Runs an axis sheet over a chart of an opened sample page and records what the sheet sends to the
 * chart store. A test calls Open first, which finds the chart and sets chartId_, and then may call
 * Wrap to route writes and regenerations through LoggedSet and LoggedRegenerate, which forward to
 * the services saved in gReal. Run shows the sheet modally and calls the test's work from inside
 * the modal hook, where the input helpers send mouse and key events. The logging functions are
 * free functions, so they reach the fixture's log through gLog.
 */
#pragma once
// The axis sheet over the sample's first chart in its page window, with the store's writes and
// regenerations recorded on the way (the store's procedures wrapped in the test).
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "chart/chart_engine_services.h"
#include "model/chart_request_services.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/sample_document.h"
#include "ui/axis/axis_sheet.h"

namespace pwaxistest {

inline QString U(const char* s) { return QString::fromUtf8(s); }

// The store's writes and regenerations as the sheet makes them.
struct StoreLog {
  std::vector<std::pair<int16_t, int16_t>> writes;  // record id, sub-id
  // A regeneration after two writes records 2, so a test can tell that it followed the last write
  // and did not come between them.
  std::vector<size_t> regenerations;                // the number of writes before each
  // While set, LoggedSet returns before logging or forwarding, so a refused write appears in
  // neither the log nor the store.
  bool refuse = false;
};
inline StoreLog* gLog = nullptr;
inline ChartRequestServices gReal;

inline PWStatus LoggedSet(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  if (gLog && gLog->refuse) return kStatusNotFound;
  if (gLog) gLog->writes.emplace_back(id, sub);
  return gReal.setChartRecord(id, sub, subsub, buffer, length);
}
inline bool LoggedRegenerate(GrafPtr port, int16_t chartId, bool refuseWithShift) {
  if (gLog) gLog->regenerations.push_back(gLog->writes.size());
  // The attempt is logged above even when the real services have no regeneration entry; the answer
  // is then false.
  return gReal.regenerateChartNow ? gReal.regenerateChartNow(port, chartId, refuseWithShift) : false;
}

class AxisSheetLive : public pwframetest::LivePageTest {
 protected:
  void TearDown() override {
    pwui::SetModalHook(nullptr);
    // Without Wrap, gReal was not filled by this test and must not be installed.
    if (wrapped_) SetChartRequestServices(&gReal);
    // gLog points into this fixture object, which gtest destroys after the test.
    gLog = nullptr;
    pwprofile::DeleteProfileSection(QString::fromLatin1(kAxisEditingSection));
    pwframetest::LivePageTest::TearDown();
  }
  void Open(int16_t chartType) {
    // The sheet picks its start page from the last panel kept in this section, so a value left
    // over would change which page opens.
    pwprofile::DeleteProfileSection(QString::fromLatin1(kAxisEditingSection));
    pwtest::SampleOptions options;
    options.firstChartType = chartType;
    ASSERT_TRUE(OpenSample(options));
    Settle();
    chartId_ = FirstChartId();
    ASSERT_GT(chartId_, 0);
  }
  // Finds the chart by its frame's top left corner, not by its place in the list. The count n
  // stops the walk after capacity steps even if the links form a loop; a null header or no match
  // gives 0, which Open rejects.
  int16_t FirstChartId() {
    const LRect frame = pwtest::SampleLayout{}.barFrame;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(List(), i);
      LRect f{};
      if (r.kind == kKindChart && GetChartFrame(nullptr, r.chartId, &f) == kStatusOK && f.top == frame.top &&
          f.left == frame.left)
        return r.chartId;
      i = r.next;
    }
    return 0;
  }
  // From here on the store's writes go through the log.
  void Wrap() {
    // Call Wrap once per test: a second call would save the logging table as the real one, and
    // LoggedSet would then call itself without end.
    gReal = GetChartRequestServices();
    static ChartRequestServices logged;
    logged = gReal;
    logged.setChartRecord = LoggedSet;
    logged.regenerateChartNow = LoggedRegenerate;
    SetChartRequestServices(&logged);
    wrapped_ = true;
    gLog = &log_;
  }
  ChartAttrRequest Read(int16_t axis, uint64_t mask) {
    ChartAttrRequest r;
    r.chartId = chartId_;
    r.axis = axis;
    r.mask = mask;
    r.mask2 = 0;
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return r;
  }
  double Minimum(int16_t axis) {
    const ChartAttrRequest r = Read(axis, 0x1);
    double v = 0;
    std::memcpy(&v, r.axisRec + 56, 8);
    return v;
  }
  intptr_t Run(CAxisDialogPropSheet& sheet, const std::function<void()>& work) {
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != &sheet) return std::nullopt;
      ran = true;
      sheet.GetSafeWidget()->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetSafeWidget()));
      work();
      // This is only the hook's answer; a test whose work presses OK still expects IDOK from Run.
      return IDCANCEL;
    });
    const intptr_t result = sheet.DoModal();
    // The hook captures locals of Run by reference, so it must be gone before Run returns.
    pwui::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
    return result;
  }
  void Press(CAxisDialogPropSheet& sheet, int id) {
    QPushButton* b = sheet.GetButton(id);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void ClickTab(CAxisDialogPropSheet& sheet, int index) {
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  }
  void Type(CDialog& page, int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    // Tab moves the focus on, which is when a page takes the typed text.
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  void Click(CDialog& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // Aims near the left edge, where a check box or radio button has its indicator; the centre of
    // a wide control can lie beyond its caption.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  void SpinClick(CDialog& page, int id, bool up) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // The top pixel row steps up and a row just inside the bottom steps down: at height 20 the
    // clicks land at y 1 and y 18.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, up ? 1 : w->height() - 2));
  }
  static QStringList Tabs(const CAxisDialogPropSheet& sheet) {
    QStringList out;
    for (int i = 0; i < sheet.GetPageCount(); ++i) out << sheet.GetPage(i)->GetCaption();
    return out;
  }
  void Shot(CAxisDialogPropSheet& sheet, const char* name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    sheet.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + name + ".png");
    if (const int wait = qEnvironmentVariableIntValue("PW_SHOT_WAIT_MS"); wait > 0) QTest::qWait(wait);
  }

  int16_t chartId_ = 0;
  StoreLog log_;
  bool wrapped_ = false;
};

}  // namespace pwaxistest

#pragma once
// The "外観" page of the schedule chart's time-line axis: the three segment lengths of the
// leaders drawn from the axis to each event's label, in whole points, the side of the axis the
// leaders lie on where the chart lets it be chosen, and a sample of three leaders.
#include <cstdint>

#include "platform/win32/types.h"
#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/format/palette_window.h"

// The sample's twelve points, in page client pixels: the axis line's ends, and each leader from
// its start on the axis (the outer ones through their two bends) to its end.
struct TimeLineSample {
  POINT axisFrom{}, axisTo{};
  POINT first[4]{};
  POINT middle[2]{};
  POINT second[4]{};
  bool operator==(const TimeLineSample& o) const {
    const auto same = [](const POINT* a, const POINT* b, int n) {
      for (int i = 0; i < n; ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
      return true;
    };
    return same(&axisFrom, &o.axisFrom, 1) && same(&axisTo, &o.axisTo, 1) && same(first, o.first, 4) &&
           same(middle, o.middle, 2) && same(second, o.second, 4);
  }
};

class CAxisTimeLineTicks : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisTimeLineTicks)
  static constexpr UINT kTemplateId = 365;
  enum : int {
    kIdLabelSide = 1693, kIdLabelSideSpin = 1694, kIdLabelSideUnit = 1699, kIdMiddle = 1695, kIdMiddleSpin = 1696,
    kIdMiddleUnit = 1771, kIdAxisSide = 1689, kIdAxisSideSpin = 1690, kIdAxisSideUnit = 1772, kIdPlaceLabel = 1698,
    kIdAbove = 1691, kIdBelow = 1692, kIdSampleFrame = 1697,
  };
  static constexpr int kStrLeft = 4329, kStrRight = 4330, kStrEvent = 4331;
  static constexpr int kMostPoints = 50;

  CAxisTimeLineTicks();
  ~CAxisTimeLineTicks() override;

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void LoadEventTicks(ChartAttrRequest* r);
  // The sample of one placement in box, from the lengths in points at the axis, in the middle
  // and at the label.
  static TimeLineSample LayoutBelow(const RECT& box, int a, int b, int c);
  static TimeLineSample LayoutAbove(const RECT& box, int a, int b, int c);
  static TimeLineSample LayoutRight(const RECT& box, int a, int b, int c);
  static TimeLineSample LayoutLeft(const RECT& box, int a, int b, int c);
  void SetSideCaptions();

  const TimeLineSample& Sample() const { return m_sample; }
  const RECT& SampleBox() const { return m_box; }
  // What the sample window shows.
  QImage SampleImage() const { return m_sampleWindow.WindowImage(); }

  static void RegisterTemplate();

 private:
  static LRESULT SampleProc(CAxisTimeLineTicks* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void PaintSample(HDC dc);
  void Layout();
  void Redraw();
  // The record's place of an edit's segment.
  int OffsetOf(int editId) const;
  void StoreLength(int editId, int points);

  ChartAttrRequest* m_pMain = nullptr;
  RECT m_box{}, m_inner{};
  TimeLineSample m_sample;
  pwpalette::FramedWindow m_sampleWindow;
};

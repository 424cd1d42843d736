#pragma once
// A small 3D chart on the harness for the 3D area, ribbon, scatter and wireframe tests: the axes
// span the data, record 55 is its default, and the view is set up as a draw sets it up; the
// objects made are listed as kind(id,sub,subsub) in drawing order.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/view3d.h"
#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/chart/threed_test_records.h"
#include "tests/fakes/chart/chart_harness.h"

namespace pwtest {

class ThreeDChartTest : public pwfake::ChartHarnessTest {
 protected:
  // values[s][p]; NaN is an empty cell. The X box runs 0..points, Y 0..series, Z zmin..zmax
  // (for the XYZ types the records of axes 1 and 3 are given by xyz).
  void Chart(int16_t type, TypeDefaults defaults, const std::vector<std::vector<double>>& values, double zmin = 0,
             double zmax = 10, uint32_t flags = 0) {
    pwfake::HarnessChart c;
    c.id = ++chartId_;
    c.type = type;
    c.flags = 0x4 | flags;
    c.seriesCount = int16_t(values.size());
    c.pointCount = int16_t(values[0].size());
    c.values = values;
    ASSERT_LE(harness().MakeChart(c), 0);
    SetTypeDefaults(type, defaults);
    Axis(3, 0, c.pointCount);
    Axis(1, 0, c.seriesCount);
    Axis(5, zmin, zmax);
    ASSERT_EQ(harness().PutTickList(3, {{0}, {double(c.pointCount)}}), kStatusOK);
    ASSERT_EQ(harness().PutTickList(1, {{0}, {double(c.seriesCount)}}), kStatusOK);
    ASSERT_EQ(harness().PutTickList(5, {{zmin}, {(zmin + zmax) / 2, false}, {zmax}}), kStatusOK);
    ASSERT_EQ(harness().PutRecord(55, 0, 0, Defaults55()), kStatusOK);
    ASSERT_NE(ResetPointListPool(), nullptr);
  }
  void Axis(int16_t sub, double mn, double mx, uint32_t flags = 0) {
    pwfake::RecordBytes r = AxisRange(mn, mx);
    r.U32(32, flags);
    ASSERT_EQ(harness().PutRecord(-2, sub, 0, r), kStatusOK);
  }
  void Put(int16_t id, int16_t sub, int16_t subsub, const pwfake::RecordBytes& r) {
    ASSERT_EQ(harness().PutRecord(id, sub, subsub, r), kStatusOK);
  }
  // The view as a draw sets it up; the eye may then be moved for the walks run by hand.
  void View() {
    ASSERT_EQ(Setup3DChart(), kStatusOK);
    setupTail_ = ObjectListHeaderOf(harness().objectList())->tail;
  }
  void Eye(double x, double y, double z) { CurrentView3D().eye = Point3D{x, y, z}; }
  // The objects made after View() (all objects without it).
  std::string Made() {
    Handle list = harness().objectList();
    std::string out;
    int16_t i = setupTail_ < 0 ? ObjectListHeaderOf(list)->head : ObjectRecordAt(list, setupTail_)->next;
    for (; i >= 0; i = ObjectRecordAt(list, i)->next) out += Name(ObjectRecordAt(list, i));
    return out;
  }
  // The objects of a whole list whose ids are in the set.
  static std::string Dump(Handle list, const std::set<int16_t>& ids) {
    std::string out;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (ids.count(r->elementId)) out += Name(r);
      i = r->next;
    }
    return out;
  }
  static std::string Name(const ObjectRecord* r) {
    return std::to_string(r->kind) + "(" + std::to_string(r->elementId) + "," + std::to_string(r->chartId) + "," +
           std::to_string(r->chartPart) + ") ";
  }
  // The made objects in order, from the n-th on.
  std::vector<const ObjectRecord*> MadeRecords() {
    Handle list = harness().objectList();
    std::vector<const ObjectRecord*> out;
    int16_t i = setupTail_ < 0 ? ObjectListHeaderOf(list)->head : ObjectRecordAt(list, setupTail_)->next;
    for (; i >= 0; i = ObjectRecordAt(list, i)->next) out.push_back(ObjectRecordAt(list, i));
    return out;
  }
  static std::vector<LPoint> PointsOf(const ObjectRecord* r) {
    using namespace pwbytes;
    Handle pool = GetSlotPtr<char*>(reinterpret_cast<const uint8_t*>(r) + kPointListPoolField);
    const int32_t offset = GetI32LE(reinterpret_cast<const uint8_t*>(r) + kPointListOffsetField);
    std::vector<LPoint> out;
    const char* at = *pool + offset;
    for (int32_t k = 0; k < GetU16LE(at); ++k) out.push_back({GetI32LE(at + 8 + 8 * k), GetI32LE(at + 12 + 8 * k)});
    return out;
  }
  static std::vector<LPoint> Projected(std::initializer_list<Point3D> points) {
    std::vector<LPoint> out;
    for (const Point3D& p : points) {
      LPoint q{};
      ProjectPoint3D(p, &q);
      out.push_back(q);
    }
    return out;
  }
  static pwfake::RecordBytes GridSwitch(bool on) {
    pwfake::RecordBytes r(40);
    r.U32(32, on ? 0x100 : 0);
    return r;
  }
  // The chart drawn, an object of plantedId planted in its list, then the chart drawn again
  // into a new list with only `changed` marked changed: whether the new list's objects of the
  // parts are the first build's with the planted one (carried over) or the first build's alone.
  enum class Rebuild { kCarried, kBuilt, kOther };
  Rebuild RebuildAfterChange(int16_t type, int16_t changed, int16_t plantedId, const std::set<int16_t>& parts) {
    if (CallTypeDraw(type) != kStatusOK) return Rebuild::kOther;
    Handle previous = CurrentChart().objectList;
    const std::string first = Dump(previous, parts);
    const int16_t planted = SetObjectKindAndProc(nullptr, previous, kKindRect, 0);
    if (first.empty() || planted < 0 || SetElementInfo(planted, plantedId, 99, 0) != kStatusOK) return Rebuild::kOther;
    const std::string withPlanted = Dump(previous, parts);
    Regeneration().oldList = previous;
    Handle fresh = nullptr;
    NewObjectList(&fresh);
    CurrentChart().objectList = fresh;
    uint8_t set[kChartChangeRecordSize] = {};
    int word = 0;
    uint32_t bit = 0;
    ChangeBitmapPosition(changed, &word, &bit);
    pwbytes::PutU32LE(set + 4 * word, bit);
    KeyedStorePut(CurrentChart().store, 0, kChartChangeRecordId, set, sizeof set);
    ClearChartDataChanged();
    LoadChangeSet(1);
    const PWStatus s = CallTypeDraw(type);
    const std::string again = Dump(fresh, parts);
    CurrentChart().objectList = previous;
    DisposeObjectList(fresh, nullptr);
    Regeneration().oldList = nullptr;
    if (s != kStatusOK) return Rebuild::kOther;
    return again == withPlanted ? Rebuild::kCarried : again == first ? Rebuild::kBuilt : Rebuild::kOther;
  }
  int16_t chartId_ = 0;
  int16_t setupTail_ = -1;
};

// Points as (v, h) pairs, for comparing.
inline std::vector<std::pair<int32_t, int32_t>> Pairs(const std::vector<LPoint>& points) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const LPoint& p : points) out.emplace_back(p.v, p.h);
  return out;
}

}  // namespace pwtest

#pragma once
// Objects a person places on the page of the started program, kept by name: the one the drawing
// order gained, and a group made of two by a band dragged over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QPoint>
#include <QString>

#include "objects/object_list.h"
#include "tests/app/live_program_fixture.h"

namespace pwtest {

template <class Base>
class PlacedObjects : public Base {
 public:
  // The object of the drawing order that was not in it before, kept under the name.
  void KeepNewest(const char* name, const std::vector<int16_t>& before) {
    for (int16_t i : this->DrawingOrder())
      if (std::find(before.begin(), before.end(), i) == before.end()) placed_[name] = i;
    ASSERT_TRUE(placed_.count(name)) << name << " placed";
  }
  // What the steps place, kept under the name.
  void KeepPlaced(const char* name, const std::function<void()>& place) {
    const std::vector<int16_t> before = this->DrawingOrder();
    ASSERT_NO_FATAL_FAILURE(place());
    ASSERT_NO_FATAL_FAILURE(KeepNewest(name, before));
  }
  // The two objects a band dragged from one point to the other takes, grouped through
  // 書式 › グループ化, the group kept under the name.
  void GroupInBand(const char* name, QPoint from, QPoint to) {
    ASSERT_NO_FATAL_FAILURE(this->Deselect());
    const std::vector<int16_t> before = this->DrawingOrder();
    ASSERT_TRUE(this->DragPage(from, to));
    ASSERT_TRUE(this->WaitFor([&] { return CountObjects(this->List(), true) == 2; })) << "the band took the two";
    ASSERT_TRUE(this->Choose(QStringLiteral("書式"), 32975)) << "グループ化";
    ASSERT_TRUE(this->WaitFor([&] { return this->PagePainted(); }));
    ASSERT_NO_FATAL_FAILURE(KeepNewest(name, before));
  }

  std::map<std::string, int16_t> placed_;
};

}  // namespace pwtest

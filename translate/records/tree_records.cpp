/*
 * Builds, for each tree chart record, a table of its fields in the order in which a stream stores
 * them, led by the alignment of the structure. Each table is a function-local static: the first
 * call builds it and later calls return the same object by reference. Records that carry a graphic
 * element, a text, a point or a rectangle nest the layout of that block's own class, so a change
 * to one of those layouts changes the tree records that nest it.
 */
#include "translate/records/tree_records.h"

namespace PWIO {

const RecordLayout& TreeNodeClass::Layout() {
  using R = TreeNodeRecord;
  static const RecordLayout layout(2, {Field(&R::value1), Field(&R::value2)});
  return layout;
}

const RecordLayout& tXTreeNodeClass::Layout() {
  using R = XTreeNodeRecord;
  static const RecordLayout layout(2, {Field(&R::value1), Field(&R::value2), Field(&R::value3)});
  return layout;
}

const RecordLayout& TreeLineClass::Layout() {
  using R = TreeLineRecord;
  // The order in the braces is the stored order: the nested block, the 32-bit value, then the
  // 16-bit one. Swapping the last two would move both in the stored form.
  static const RecordLayout layout(4, {
                                          Nested(&R::graphic, GraphicElementClass::Layout()),
                                          Field(&R::long1),
                                          Field(&R::value1),
                                      });
  return layout;
}

const RecordLayout& TreeTextClass::Layout() {
  using R = TreeTextRecord;
  static const RecordLayout layout(
      4, {Nested(&R::text, TextElementClass::Layout()), Field(&R::long1)});
  return layout;
}

const RecordLayout& TreeBoxClass::Layout() {
  using R = TreeBoxRecord;
  static const RecordLayout layout(4, {Field(&R::long1), Field(&R::long2)});
  return layout;
}

const RecordLayout& TreeBoxGraphicClass::Layout() {
  using R = TreeBoxGraphicRecord;
  static const RecordLayout layout(4, {
                                          Nested(&R::graphic, GraphicElementClass::Layout()),
                                          Nested(&R::point, LargePointClass::Layout()),
                                      });
  return layout;
}

const RecordLayout& TreeBoxOffsetClass::Layout() {
  static const RecordLayout layout(
      4, {Nested(&TreeBoxOffsetRecord::offset, LargePointClass::Layout())});
  return layout;
}

const RecordLayout& TreeBarClass::Layout() {
  static const RecordLayout layout(
      2, {Nested(&TreeBarRecord::graphic, GraphicElementClass::Layout())});
  return layout;
}

const RecordLayout& TreeLimitClass::Layout() {
  using R = TreeLimitRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Nested(&R::rect1, LargeRectClass::Layout()),
                                          Nested(&R::rect2, LargeRectClass::Layout()),
                                          Field(&R::value2),
                                      });
  return layout;
}

const RecordLayout& TreeLevelInfoClass::Layout() {
  using R = TreeLevelInfoRecord;
  // Where longs are aligned to 4, the five values take 10 bytes, long1 starts at 12 and long2 at
  // 16, value6 and value7 fill 20 to 23, and long3 follows at 24 without a gap.
  static const RecordLayout layout(4, {
                                          Field(&R::values),
                                          Field(&R::long1),
                                          Field(&R::long2),
                                          Field(&R::value6),
                                          Field(&R::value7),
                                          Field(&R::long3),
                                      });
  return layout;
}

}  // namespace PWIO

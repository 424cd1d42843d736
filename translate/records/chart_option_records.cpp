/*
 * Builds the field tables that carry the contour, net, edge, ternary, time line, vector, whisker
 * and form value records between a stream and their structs. Each table is a function-local
 * static, built at the first call and handed out by reference from then on. The order of its
 * entries is the order of the fields in the stream, whatever order the struct keeps them in. A
 * table that contains another record calls that record's layout function while it is being built,
 * so inner tables are ready before outer ones.
 */
#include "translate/records/chart_option_records.h"

namespace PWIO {
namespace {

// Out as the word's memory bytes, aligned as a 4-byte field and never swapped, its status
// ignored; in as an i32.
template <class R>
LayoutField RawWord(int32_t R::*m) {
  // The member pointer is captured by value because the lambda lives on inside a static layout; a
  // reference to the parameter would dangle as soon as this function returned.
  return LayoutField([m](PWStream& s, void* r) { detail::Member(r, m) = s.ReadLong(); },
                     [m](PWStream& s, const void* r) {
                       // Four bytes is the size of the int32_t whose address is passed below; a
                       // larger count would send part of the next member.
                       int32_t count = 4;
                       s.PutBytesAligned(&detail::Member(r, m), count);
                     });
}

// The first value never carries across.
LayoutField ClearedValue1() {
  // Both lambdas cast to ContourStuffRecord themselves instead of taking a member pointer, so this
  // entry fits that record's layout alone. In another layout it would compile and touch the wrong
  // bytes.
  return LayoutField(
      [](PWStream& s, void* r) {
        // The short is read although its value is dropped: the source has to move past it, or
        // value2 and all that follows would be read two bytes early.
        s.ReadShort();
        static_cast<ContourStuffRecord*>(r)->value1 = 0;
      },
      [](PWStream& s, const void* r) {
        // This writes the member and not a constant, so the 0 comes from the read side. A record
        // filled in by other code sends whatever value1 it holds.
        s.WriteShort(static_cast<const ContourStuffRecord*>(r)->value1);
      });
}

}  // namespace

// Handed to When by address, because the edge tables are built once and then serve streams of
// different versions; whether the fillers exist has to be asked for the version at hand.
bool HasEdgeFillers(const VPRInfo& info) { return info.IsPFile() || info.IsWinMem(); }

const RecordLayout& ValuePointLayout() {
  using R = ValuePointRecord;
  // The nested layout function runs during this initialisation. Layouts must therefore not nest in
  // a circle: coming back into a function while its own static is being built is undefined
  // behaviour.
  static const RecordLayout layout(8, {
                                          Ext(&R::value),
                                          Field(&R::value1),
                                          Nested(&R::point, LargePointClass::Layout()),
                                      });
  return layout;
}

// A member added to ContourStuffRecord stays behind until it has an entry here, and an entry
// added, dropped or moved shifts every later field in the stream. The words need RawWord on both
// trips; turning one into a plain Field would change how its bytes go out.
const RecordLayout& tContourStuffClass::Layout() {
  using R = ContourStuffRecord;
  static const RecordLayout layout(8, {
                                          ClearedValue1(),
                                          Field(&R::value2),
                                          Nested(&R::freeOptions, FreeContourOptionsClass::Layout()),
                                          Nested(&R::ramp, ContourRampClass::Layout()),
                                          Field(&R::value3),
                                          Field(&R::long1),
                                          Field(&R::value4),
                                          Field(&R::value5),
                                          Field(&R::long2),
                                          RawWord(&R::word1),
                                          Field(&R::long3),
                                          RawWord(&R::word2),
                                          RawWord(&R::word3),
                                          Field(&R::longs4to7),
                                          Ext(&R::real1),
                                          Field(&R::longs8to11),
                                          Field(&R::value6),
                                          Field(&R::long12),
                                          Field(&R::value7),
                                          Field(&R::long13),
                                          Field(&R::values8to11),
                                          Nested(&R::point1, LargePointClass::Layout()),
                                          Nested(&R::point2, LargePointClass::Layout()),
                                          Field(&R::long14),
                                          Field(&R::value12),
                                          Field(&R::longs15to17),
                                          Field(&R::value13),
                                          RawWord(&R::word4),
                                          Field(&R::long18),
                                          RawWord(&R::word5),
                                          Field(&R::value14),
                                          Field(&R::value15),
                                          RawWord(&R::word6),
                                          Field(&R::long19),
                                          Nested(&R::triple1, RealTripleClass::Layout()),
                                          Nested(&R::triple2, RealTripleClass::Layout()),
                                          Nested(&R::valuePoint, ValuePointLayout()),
                                          Nested(&R::triple3, RealTripleClass::Layout()),
                                      });
  return layout;
}

// The four shorts of values share one Field entry, which takes the array member whole.
const RecordLayout& tNetPointClass::Layout() {
  using R = NetPointRecord;
  static const RecordLayout layout(8, {
                                          Nested(&R::triple, RealTripleClass::Layout()),
                                          Nested(&R::point, LargePointClass::Layout()),
                                          Field(&R::values),
                                      });
  return layout;
}

// The fillers have no member in the record, so what a source holds there is not kept. With them,
// long1 is at byte 0, value1 at 4, the fillers at 6 and 8, and long2 at 12, which makes one end 24
// bytes long. Without them the fields are the same but long2 follows value1 directly, apart from
// any alignment.
const RecordLayout& EdgeEndLayout() {
  using R = EdgeEndRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::long1),
                                          Field(&R::value1),
                                          Filler16(0xCCCC).When(&HasEdgeFillers),
                                          Filler32(0xCCCCCCCC).When(&HasEdgeFillers),
                                          Field(&R::long2),
                                          Field(&R::long3),
                                          Field(&R::long4),
                                      });
  return layout;
}

// With fillers, two ends of 24 bytes make 48, the three shorts bring it to 54 and the last filler
// to 56. The fillers inside the ends and the one here hang on the same test, so they appear and
// vanish together.
const RecordLayout& tEdgeClass::Layout() {
  using R = EdgeRecord;
  static const RecordLayout layout(4, {
                                          Array(4, {Nested(&R::ends, EdgeEndLayout())}),
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                          Filler16(0xCCCC).When(&HasEdgeFillers),
                                      });
  return layout;
}

// The short stands before the long, and no entry marks the space between them; any padding there
// is left to the layout.
const RecordLayout& TernaryOptionsClass::Layout() {
  using R = TernaryOptionsRecord;
  static const RecordLayout layout(4, {Field(&R::value1), Field(&R::long1)});
  return layout;
}

// The first entry covers all eight longs, 32 bytes, so value1 starts at byte 32 and long9 comes
// after it.
const RecordLayout& TimeLineOptionsClass::Layout() {
  using R = TimeLineOptionsRecord;
  static const RecordLayout layout(4, {Field(&R::longs), Field(&R::value1), Field(&R::long9)});
  return layout;
}

// The first list is the PC order and the second the Mac order, taken when IsMacLayout holds. Both
// must name the same members, or one would be lost on that side only. On the PC, value2 is at byte
// 0, value1 at 2, long1 at 4 and long2 at 8. Since each side uses its own order, a record read
// from one and written to the other is reordered through the struct.
const RecordLayout& VectorOptionsClass::Layout() {
  using R = VectorOptionsRecord;
  static const RecordLayout layout = RecordLayout(8,
                                                  {
                                                      Field(&R::value2),
                                                      Field(&R::value1),
                                                      Field(&R::long1),
                                                      Field(&R::long2),
                                                      Ext(&R::real1),
                                                      Ext(&R::real2),
                                                  },
                                                  {
                                                      Field(&R::long1),
                                                      Field(&R::value1),
                                                      Field(&R::long2),
                                                      Ext(&R::real1),
                                                      Field(&R::value2),
                                                      Ext(&R::real2),
                                                  })
                                         .MacOrderWhen(&IsMacLayout);
  return layout;
}

// The graphic element's own layout does all the work, so a change to it changes whiskers too.
const RecordLayout& WhiskerClass::Layout() {
  static const RecordLayout layout(
      2, {Nested(&WhiskerRecord::graphic, GraphicElementClass::Layout())});
  return layout;
}

// The one entry for points covers all four elements of the array, between the rectangle and the
// real.
const RecordLayout& WhiskerOptionsClass::Layout() {
  using R = WhiskerOptionsRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::long1),
                                          Nested(&R::rect, LargeRectClass::Layout()),
                                          Nested(&R::points, LargePointClass::Layout()),
                                          Ext(&R::real1),
                                          Field(&R::long2),
                                          Field(&R::value1),
                                      });
  return layout;
}

// The Pointer entry keeps the handle's place after the fourth real. Dropping it because no value
// travels would make the record shorter than the stream expects.
const RecordLayout& FormEntryValuesLayout() {
  using R = FormEntryValuesRecord;
  static const RecordLayout layout(8, {
                                          Nested(&R::entry, FormEntryPlusClass::Layout()),
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                          Ext(&R::real3),
                                          Ext(&R::real4),
                                          Pointer(&R::handle),
                                      });
  return layout;
}

}  // namespace PWIO

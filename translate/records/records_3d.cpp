/*
 * Builds the field tables by which the 3-D chart records are translated. A Layout() method names
 * the members of its record struct in stored order and returns a reference to a function-local
 * static, built on the first call and shared by later ones. Layouts of nested records are fetched
 * while the outer table is being built, so the inner one exists first, whatever order the source
 * files are initialised in. Two layouts carry a second field order for the Mac layout, and the
 * title chooses its text form from the VPRInfo at hand.
 */
#include "translate/records/records_3d.h"

namespace PWIO {

const RecordLayout& tOptions3dClass::Layout() {
  using R = Options3dRecord;
  // The first list is the PC order, the second the Mac order, taken when IsMacLayout holds. Both
  // name the same nine members, and a member added to one list must go into the other too. The
  // move of value3 shifts what follows: three shorts end at byte 6 in the PC order, while two
  // shorts end at byte 4 in the Mac order, where longs1to4 can start without a gap.
  static const RecordLayout layout = RecordLayout(8,
                                                  {
                                                      Field(&R::value1),
                                                      Field(&R::value2),
                                                      Field(&R::value3),
                                                      Field(&R::longs1to4),
                                                      Nested(&R::point, LargePointClass::Layout()),
                                                      Nested(&R::triple1, RealTripleClass::Layout()),
                                                      Nested(&R::triple2, RealTripleClass::Layout()),
                                                      Nested(&R::triple3, RealTripleClass::Layout()),
                                                      Field(&R::longs5to10),
                                                  },
                                                  {
                                                      Field(&R::value1),
                                                      Field(&R::value2),
                                                      Field(&R::longs1to4),
                                                      Nested(&R::point, LargePointClass::Layout()),
                                                      Field(&R::value3),
                                                      Nested(&R::triple1, RealTripleClass::Layout()),
                                                      Nested(&R::triple2, RealTripleClass::Layout()),
                                                      Nested(&R::triple3, RealTripleClass::Layout()),
                                                      Field(&R::longs5to10),
                                                  })
                                         .MacOrderWhen(&IsMacLayout);
  return layout;
}

const RecordLayout& tOptions3dColumnClass::Layout() {
  using R = Options3dColumnRecord;
  // One list serves both layouts here, as the order of the members does not change. The reals are
  // plain byte arrays in the struct, so it is Ext that marks them as reals; their type alone says
  // only ten bytes.
  static const RecordLayout layout(8, {
                                          Field(&R::value1),
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                          Field(&R::value2),
                                          Field(&R::long1),
                                          Field(&R::value3),
                                      });
  return layout;
}

const RecordLayout& tOptions3dLineClass::Layout() {
  using R = Options3dLineRecord;
  static const RecordLayout layout(8, {Field(&R::value1), Ext(&R::real1)});
  return layout;
}

const RecordLayout& tOptions3dRibbonClass::Layout() {
  using R = Options3dRibbonRecord;
  // In the PC order value1 takes bytes 0 and 1 and the filler bytes 2 and 3, so long1 starts at
  // byte 4 and the real follows it. The filler has no member in the record and no place in the Mac
  // list, where the real comes straight after value1.
  static const RecordLayout layout =
      RecordLayout(8, {Field(&R::value1), Filler16(0xCCCC), Field(&R::long1), Ext(&R::real1)},
                   {Field(&R::value1), Ext(&R::real1), Field(&R::long1)})
          .MacOrderWhen(&IsMacLayout);
  return layout;
}

const RecordLayout& tOptions3dWireFrameClass::Layout() {
  static const RecordLayout layout(2, {Field(&Options3dValueRecord::value1)});
  return layout;
}

// Returns the very same layout object as the wire frame class, so a field added there changes the
// surface record as well. Should the two records come to differ, this class needs a table of its
// own.
const RecordLayout& tOptions3dSurfaceClass::Layout() { return tOptions3dWireFrameClass::Layout(); }

const RecordLayout& t3dGridClass::Layout() {
  using R = Grid3dRecord;
  static const RecordLayout layout(4, {
                                          Nested(&R::graphic, GraphicElementClass::Layout()),
                                          Field(&R::long1),
                                          Field(&R::values),
                                      });
  return layout;
}

const RecordLayout& t3dTickClass::Layout() {
  using R = Tick3dRecord;
  static const RecordLayout layout(4, {
                                          Nested(&R::graphic, GraphicElementClass::Layout()),
                                          Field(&R::long1),
                                          Field(&R::long2),
                                      });
  return layout;
}

const RecordLayout& tTicks3dFormatClass::Layout() {
  using R = Ticks3dFormatRecord;
  // Starts with an element and two longs as the tick record does, but value1 stands before the
  // longs, so the two tables are not interchangeable.
  static const RecordLayout layout(4, {
                                          Nested(&R::graphic, GraphicElementClass::Layout()),
                                          Field(&R::value1),
                                          Field(&R::long1),
                                          Field(&R::long2),
                                          Field(&R::values2to13),
                                      });
  return layout;
}

const RecordLayout& t3dLabelClass::Layout() {
  using R = Label3dRecord;
  static const RecordLayout layout(4, {
                                          Nested(&R::text, TextElementClass::Layout()),
                                          Field(&R::long1),
                                          Nested(&R::point, LargePointClass::Layout()),
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                      });
  return layout;
}

namespace {

// Chosen from the info when it is called, since the static layout below is built once and must
// serve all three forms. The common file test comes first and wins over the memory test; whatever
// is neither gets the counted 64-byte form. In Windows memory, 128 bytes of 2-byte units make 64
// units, one of them the terminator, which leaves 63 for the text.
StoredTextForm TitleForm(const VPRInfo& info) {
  if (info.IsCommonFile()) return {true};
  if (info.IsWinMem()) return {false, 128, 2, kStringTerminated};
  return {false, 64, 1, kStringCounted};
}

}  // namespace

const RecordLayout& t3dTitleClass::Layout() {
  using R = Title3dRecord;
  // The label goes in with Inline, not Nested, because the title follows its last short directly.
  // With the title at byte 50 in memory, a label rounded up to a multiple of 4 would push it to
  // 52.
  static const RecordLayout layout(
      4, {
             Inline(&R::label, t3dLabelClass::Layout()),
             StoredTextField<&TitleForm>(&R::title),
         });
  return layout;
}

const RecordLayout& tLabels3dFormatClass::Layout() {
  using R = Labels3dFormatRecord;
  // The point is the last field here, while in t3dLabelClass it comes before the three shorts.
  static const RecordLayout layout(4, {
                                          Nested(&R::text, TextElementClass::Layout()),
                                          Field(&R::value1),
                                          Field(&R::long1),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                          Nested(&R::point, LargePointClass::Layout()),
                                      });
  return layout;
}

const RecordLayout& tAxisReferenceClass::Layout() {
  // The entry gives no count: the six points come from the array type of the member, so resizing
  // that array changes the stored record.
  static const RecordLayout layout(
      4, {Nested(&AxisReferenceRecord::points, LargePointClass::Layout())});
  return layout;
}

const RecordLayout& t3dDragStuffClass::Layout() {
  using R = DragStuff3dRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::long1),
                                          Ext(&R::real1),
                                          Nested(&R::pair, PointRecordLayout()),
                                          Field(&R::value1),
                                      });
  return layout;
}

}  // namespace PWIO

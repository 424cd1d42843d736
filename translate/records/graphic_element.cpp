/*
 * Builds the field tables by which chart element records are read and written, one table per
 * record. A table is constructed on the first call, kept for the life of the program and handed
 * out by reference. Larger records nest the table of the graphic element, which in turn nests the
 * shadow's, so a change to either reaches the records that contain it. Predicates on a stream's
 * version info choose the field order and the fillers, so source and destination can differ in
 * layout while sharing one record in memory.
 */
#include "translate/records/graphic_element.h"

namespace PWIO {
namespace {

// Narrower than IsMacLayout: a Mac memory image has the Mac field order but is no Mac file, so it
// keeps the shadow's filler.
bool IsMacFile(const VPRInfo& info) { return info.IsMFile(); }
bool IsNotMacFile(const VPRInfo& info) { return !info.IsMFile(); }

}  // namespace

bool IsPCLayout(const VPRInfo& info) { return info.IsPFileOrCommonFile() || info.IsWinMem(); }

// Defined as the complement of IsPCLayout, so a stream has exactly one of the two orders.
bool IsMacLayout(const VPRInfo& info) { return !IsPCLayout(info); }

const RecordLayout& ElementExtraClass::Layout() {
  using R = ElementExtraRecord;
  static const RecordLayout layout = RecordLayout(2,
                                                  {
                                                      Field(&R::extra1),
                                                      Field(&R::extra2),
                                                      Field(&R::extra3),
                                                      Field(&R::offset1),
                                                      Field(&R::offset2),
                                                      Field(&R::extra6),
                                                      Filler16(0xCCCC).When(&IsNotMacFile),
                                                  })
                                         .MacOrderWhen(&IsMacFile)
                                         .MacAlignment(1);
  return layout;
}

const RecordLayout& GraphicElementClass::Layout() {
  using R = GraphicElementRecord;
  static const RecordLayout layout = [] {
    // The groups are named once and placed in both orders below; a field added to a group
    // therefore enters both layouts.
    const LayoutField head =
        Fields(&R::attribute1, &R::attribute2, &R::attribute3, &R::attribute4, &R::attribute5,
               &R::attribute6, &R::value7, &R::attribute8, &R::attribute9);
    const LayoutField middle = Fields(&R::attribute10, &R::attribute11);
    const LayoutField tail =
        Fields(&R::attribute12, &R::attribute13, &R::attribute14, &R::attribute15);
    const LayoutField extra = Nested(&R::extra, ElementExtraClass::Layout());
    // PC order: 10 bytes of head, 2 of middle, 4 of tail, 4 of size, 4 reserved and 8 of shadow
    // make 32. The Mac order drops the reserved long and moves the shadow before the tail: 10 + 4
    // + 2 + 6 + 4 = 26 in a Mac file.
    return RecordLayout(4,
                        {
                            head,
                            middle,
                            tail,
                            Field(&R::size),
                            Filler32(0),  // reserved
                            extra,
                        },
                        {head, Field(&R::size), middle, extra, tail})
        .MacOrderWhen(&IsMacLayout)
        .MacAlignment(2);
  }();
  return layout;
}

const RecordLayout& ElementValueLayout(int32_t pcAlignment) {
  using R = ElementValueRecord;
  const auto make = [](int32_t alignment) {
    return RecordLayout(alignment,
                        {Nested(&R::element, GraphicElementClass::Layout()), Field(&R::value1)})
        .MacOrderWhen(&IsMacLayout)
        .MacAlignment(2);
  };
  static const RecordLayout two = make(2);
  static const RecordLayout four = make(4);
  // Any value other than 4 gets the two-byte layout.
  return pcAlignment == 4 ? four : two;
}

const RecordLayout& ElementOnlyLayout() {
  static const RecordLayout layout(
      2, {Nested(&ElementOnlyRecord::element, GraphicElementClass::Layout())});
  return layout;
}

const RecordLayout& PieTopFaceClass::Layout() {
  using R = PieTopFaceRecord;
  // One order serves all streams here; only the nested element switches its own fields.
  static const RecordLayout layout(4, {
                                          Nested(&R::element, GraphicElementClass::Layout()),
                                          Field(&R::value1),
                                          Nested(&R::offset, LargePointClass::Layout()),
                                      });
  return layout;
}

const RecordLayout& GridTickClass::Layout() {
  using R = GridTickRecord;
  // In the PC layout 32 + 4 + 2 bytes leave the record at 38, and the filler brings it to 40.
  static const RecordLayout layout(4, {
                                          Nested(&R::element, GraphicElementClass::Layout()),
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Filler16(0xCCCC).When(&IsPCLayout),
                                      });
  return layout;
}

const RecordLayout& byValueFormatClass::Layout() {
  using R = ByValueFormatRecord;
  static const RecordLayout layout(8, {
                                          Nested(&R::element, GraphicElementClass::Layout()),
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Ext(&R::limit1),
                                          Ext(&R::limit2),
                                      });
  return layout;
}

}  // namespace PWIO

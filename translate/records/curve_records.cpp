/*
 * Describes the stored form of curve and chart option records as ordered field lists, one for each
 * class. A list serves both directions: a record is filled from the source by walking it, then
 * written to the destination by walking it again, and conditions on a field are tested against the
 * stream in hand. Larger records nest the layouts of smaller ones, so a change to a small layout
 * also moves everything behind it in the records that contain it. Each layout is a function-local
 * static built on first call, which means a nested layout is ready before the one that uses it.
 */
#include "translate/records/curve_records.h"

#include <memory>

namespace PWIO {
namespace {

// Describes an integer stored in 32 bits under the PC layout and in 16 bits elsewhere. Reading
// fills both widths of the member, so the writer can choose by its own stream without knowing
// where the value came from.
template <class R>
LayoutField WidthChanging(WidthChangingValue R::*m) {
  // Both lambdas copy the member pointer, because the field lives on in a static layout after this
  // function has returned.
  return LayoutField(
      [m](PWStream& s, void* r) {
        WidthChangingValue& v = detail::Member(r, m);
        if (IsPCLayout(s.GetVPRInfo())) {
          v.value32 = s.ReadLong();
          // Keeps the low 16 bits and reads them as signed: 70000 (0x11170) becomes 4464, and
          // 40000 becomes -25536. The full number stays in value32, so a PC destination still gets
          // 70000.
          v.value16 = int16_t(uint16_t(uint32_t(v.value32)));
        } else {
          v.value16 = s.ReadShort();
          // Widening keeps the sign, so a stored -1 is written to a PC stream as a 32-bit -1.
          v.value32 = v.value16;
        }
      },
      [m](PWStream& s, const void* r) {
        const WidthChangingValue& v = detail::Member(r, m);
        // The test is made on the stream being written, whose layout may differ from that of the
        // stream the record was read from.
        if (IsPCLayout(s.GetVPRInfo()))
          s.WriteLong(v.value32);
        else
          s.WriteShort(v.value16);
      });
}

}  // namespace

const RecordLayout& PolarOptionsClass::Layout() {
  using R = PolarOptionsRecord;
  // The real calls for alignment 8 here, as in the other layouts below that hold reals directly.
  static const RecordLayout layout(8, {Field(&R::flags), Ext(&R::value2)});
  return layout;
}

const RecordLayout& PieOptionsClass::Layout() {
  using R = PieOptionsRecord;
  // The two plain fields sit between the reals in the stored order, so they can't be grouped apart
  // from them.
  static const RecordLayout layout(
      8, {Ext(&R::startAngle), Field(&R::ringNameLabelPosition), Field(&R::optionFlags),
          Ext(&R::holeSize)});
  return layout;
}

const RecordLayout& SpiderOptionsClass::Layout() {
  using R = SpiderOptionsRecord;
  static const RecordLayout layout(
      8, {Field(&R::value1), Ext(&R::real2), Field(&R::value3), Field(&R::value4)});
  return layout;
}

const RecordLayout& HistogramOptionsClass::Layout() {
  using R = HistogramOptionsRecord;
  // With no real among its fields, this record opens at alignment 4.
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                          Field(&R::value4),
                                          Field(&R::value5),
                                          Field(&R::value6),
                                          Field(&R::value7),
                                          Field(&R::value8),
                                      });
  return layout;
}

const RecordLayout& MultiPieOptionsClass::Layout() {
  using R = MultiPieOptionsRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::flags),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                          Field(&R::values4to7),
                                          Field(&R::value8),
                                      });
  return layout;
}

const RecordLayout& CurveInfoClass::Layout() {
  using R = CurveInfoRecord;
  // Nested near the start of the curve parameter record below, so a field added here shifts nearly
  // all of that record.
  static const RecordLayout layout(4, {Field(&R::values), Field(&R::value6), Field(&R::value7)});
  return layout;
}

const RecordLayout& BinInfoRecClass::Layout() {
  using R = BinInfoRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Ext(&R::real3),
                                          Ext(&R::real4),
                                          Ext(&R::real5),
                                          Field(&R::value6),
                                          Field(&R::value7),
                                      });
  return layout;
}

const RecordLayout& BubbleOptionsClass::Layout() {
  using R = BubbleOptionsRecord;
  // The two lists name the same nine members in different orders, and the second applies when the
  // stream has the Mac layout. Going from Mac to another layout, value3 is read seventh, after
  // bounds2, and written third, before bounds1. This works because the whole record is filled
  // before any of it is written. A member added to one list must be added to the other, or it is
  // lost on one side.
  static const RecordLayout layout = RecordLayout(4,
                                                  {
                                                      Field(&R::value1),
                                                      Field(&R::value2),
                                                      Field(&R::value3),
                                                      Nested(&R::bounds1, LargeRectClass::Layout()),
                                                      Field(&R::value4),
                                                      Field(&R::value5),
                                                      Nested(&R::bounds2, LargeRectClass::Layout()),
                                                      Nested(&R::point1, LargePointClass::Layout()),
                                                      Nested(&R::point2, LargePointClass::Layout()),
                                                  },
                                                  {
                                                      Field(&R::value1),
                                                      Nested(&R::bounds1, LargeRectClass::Layout()),
                                                      Field(&R::value2),
                                                      Field(&R::value4),
                                                      Field(&R::value5),
                                                      Nested(&R::bounds2, LargeRectClass::Layout()),
                                                      Field(&R::value3),
                                                      Nested(&R::point1, LargePointClass::Layout()),
                                                      Nested(&R::point2, LargePointClass::Layout()),
                                                  })
                                         .MacOrderWhen(&IsMacLayout);
  return layout;
}

const RecordLayout& QCLimitClass::Layout() {
  using R = QCLimitRecord;
  static const RecordLayout layout(8, {Field(&R::flags), Ext(&R::real2), Ext(&R::real3)});
  return layout;
}

const RecordLayout& QCOptionsClass::Layout() {
  using R = QCOptionsRecord;
  // Alignment 8 matches that of the nested limits, which hold reals, although the two fields named
  // directly here are not reals.
  static const RecordLayout layout(
      8, {Field(&R::flags), Field(&R::value2), Nested(&R::limits, QCLimitClass::Layout())});
  return layout;
}

const RecordLayout& QCLabelsClass::Layout() {
  using R = QCLabelsRecord;
  // The text sits in an array of alignment 1, so it follows the position without padding before
  // it.
  static const RecordLayout layout(4, {
                                          Nested(&R::style, TextElementClass::Layout()),
                                          Field(&R::value1),
                                          Nested(&R::position, LargePointClass::Layout()),
                                          Array(1, {Field(&R::text)}),
                                      });
  return layout;
}

const RecordLayout& ErrorBarInfoClass::Layout() {
  using R = ErrorBarInfoRecord;
  // Two fields depend on the layout: value4 changes width, and value9 exists only in the PC
  // layout. From another source value9 is not read, so a PC destination gets what the new record
  // started with.
  static const RecordLayout layout(8, {
                                          Field(&R::kind),
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                          Ext(&R::real3),
                                          WidthChanging(&R::value4),
                                          Ext(&R::real5),
                                          Ext(&R::real6),
                                          Ext(&R::real7),
                                          Field(&R::value8),
                                          Field(&R::value9).When(&IsPCLayout),
                                      });
  return layout;
}

const RecordLayout& ErrorBarInfo2Class::Layout() {
  using R = ErrorBarInfo2Record;
  // The nested bars come first with their own layout conditions, so under the PC layout value9 of
  // the bars stands ahead of value4 here.
  static const RecordLayout layout(8, {
                                          Nested(&R::bars, ErrorBarInfoClass::Layout()),
                                          Field(&R::value4),
                                          Field(&R::value5),
                                          Field(&R::value6),
                                      });
  return layout;
}

const RecordLayout& CurveDefineOptionsClass::Layout() {
  using R = CurveDefineOptionsRecord;
  // value3 takes four bytes in the PC layout and two elsewhere, so the padding needed to align
  // real4 after it can differ between the two sides.
  static const RecordLayout layout(8, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          WidthChanging(&R::value3),
                                          Ext(&R::real4),
                                      });
  return layout;
}

const RecordLayout& DataClass::Layout() {
  using R = DataRecord;
  // The reals are an array member, so a hand-written field walks them in index order, and the
  // array's size in the record sets how many are stored. The filler has no member behind it and
  // exists only in the PC layout.
  static const RecordLayout layout(
      8, {
             LayoutField(
                 [](PWStream& s, void* r) {
                   // Read and write must loop over the same array, or the fields that follow would
                   // be taken from the wrong place.
                   for (auto& real : static_cast<R*>(r)->reals) s.ReadExtended(real);
                 },
                 [](PWStream& s, const void* r) {
                   for (const auto& real : static_cast<const R*>(r)->reals) s.WriteExtended(real);
                 }),
             Filler32(0xCCCCCCCC).When(&IsPCLayout),
         });
  return layout;
}

const RecordLayout& RealPairClass::Layout() {
  using R = RealPairRecord;
  static const RecordLayout layout(8, {Ext(&R::real1), Ext(&R::real2)});
  return layout;
}

const RecordLayout& GeneralAxesClass::Layout() {
  using R = GeneralAxesRecord;
  // The axes form an array with its own alignment of 8, opened after the general part, so padding
  // may come between the two.
  static const RecordLayout layout(8, {
                                          Nested(&R::general, GeneralClass::Layout()),
                                          Array(8, {Nested(&R::axes, AxisClass::Layout())}),
                                      });
  return layout;
}

const RecordLayout& CurveParamClass::Layout() {
  using R = CurveParamRecord;
  // The largest list here, made mostly of layouts defined elsewhere. Conditions inside nested
  // layouts still apply: under the PC layout the filler of the data part falls between its reals
  // and the overlay. Cell values and handle longs each appear twice with one shared layout, so a
  // change to either affects two places in the record. The stored position of a field follows from
  // everything above it, which makes any insertion or reordering a change of format.
  static const RecordLayout layout(8, {
                                          Field(&R::values1to4),
                                          Nested(&R::info, CurveInfoClass::Layout()),
                                          Pointer(&R::handle1),
                                          Nested(&R::value5, CellValueLayout()),
                                          Nested(&R::value6, CellValueLayout()),
                                          Nested(&R::reals, RealPairClass::Layout()),
                                          Field(&R::value7),
                                          Field(&R::value8),
                                          Nested(&R::axes, GeneralAxesClass::Layout()),
                                          Field(&R::value9),
                                          Field(&R::value10),
                                          Nested(&R::axis, AxisClass::Layout()),
                                          Nested(&R::ranges, FormEntryValuesLayout()),
                                          Nested(&R::longs1to6, HandleLongsLayout()),
                                          Field(&R::value11),
                                          Nested(&R::element, GraphicElementClass::Layout()),
                                          Field(&R::value12),
                                          Pointer(&R::handle2),
                                          Field(&R::value13),
                                          Field(&R::value14),
                                          Field(&R::value15),
                                          Nested(&R::data, DataClass::Layout()),
                                          Nested(&R::overlay, OverlayInfoClass::Layout()),
                                          Field(&R::value16),
                                          Field(&R::value17),
                                          Field(&R::value18),
                                          Nested(&R::longs7, HandleLongsLayout()),
                                      });
  return layout;
}

// Translates in two passes through one record, and the context is not used. The two handles are
// moved only as pointer fields of the record; nothing they refer to is followed here.
void CurveParamClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  // The record nests axes, ranges and several other records, so it is kept on the heap instead of
  // taking that much stack. The smart pointer frees it on return, and also if a read or write
  // throws.
  auto record = std::make_unique<CurveParamRecord>();
  // The read must finish before the write starts, because the destination's layout can need fields
  // in another order or width than the source supplied.
  Read(source, *record);
  Write(destination, *record);
}

}  // namespace PWIO

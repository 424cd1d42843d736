/*
 * Defines how each record of form_records.h is laid out in a stream, one table per class. Each
 * table is a function-local static, built on the first call to Layout and shared by later calls,
 * so it cannot be tailored to the stream at hand. What does depend on the stream is settled
 * through the predicates IsPCLayout and IsMacLayout, which the form header and the form entry hand
 * to their tables. Members travel in the order the table lists them, whatever order the struct
 * declares. Nested tables bring a member record's own rules along, and the form entry adds two
 * handwritten functions for its Mac order.
 */
#include "translate/records/form_records.h"

#include "core/status.h"
#include "translate/records/record_list.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// An i8 run moved byte by byte, inside an array of alignment 1.
template <class R, class M>
LayoutField ByteRun(M R::*m) {
  // R and M are deduced from the member pointer, so the array length travels in M: 8 for
  // Bytes8Record, 32 for LinkLocationRecord, 64 for MatrixMapRecord.
  return Array(1, {Field(m)});
}

// Takes four 16-bit values, with length last where the other order has it second. ReadShort is
// signed, so a stored 0xFFFF becomes -1 in the wider member. value5 has no place in this order and
// keeps what the record already held, 0 in a fresh one.
void ReadMacFormEntry(PWStream& s, FormEntryRecord& r) {
  r.kind = s.ReadUShort();
  r.startRow = s.ReadShort();
  r.startCol = s.ReadShort();
  r.length = s.ReadShort();
}

// Must keep the order and widths of ReadMacFormEntry, or entries come back with members exchanged.
// The limit is inclusive: 32767 passes and 32768 throws. kind needs no test, being 16 bits wide
// already, and value5 is dropped.
void WriteMacFormEntry(PWStream& s, const FormEntryRecord& r) {
  // Checked before anything is written, in this order; values below -32768 keep their low bits.
  if (r.startRow > 32767)
    ThrowLExceptionMessage(kStatusIOFormEntryOverflow, "FormEntry value overflow startRow");
  // Reached only when startRow fits, so an entry with several large members reports just the first
  // one tested.
  if (r.startCol > 32767)
    ThrowLExceptionMessage(kStatusIOFormEntryOverflow, "FormEntry value overflow startCol");
  if (r.length > 32767)
    ThrowLExceptionMessage(kStatusIOFormEntryOverflow, "FormEntry value overflow length");
  s.WriteUShort(r.kind);
  // Going through unsigned types takes the low 16 bits without relying on a signed narrowing: -2
  // is 0xFFFFFFFE, goes out as 0xFFFE and is read back as -2.
  s.WriteShort(int16_t(uint16_t(uint32_t(r.startRow))));
  s.WriteShort(int16_t(uint16_t(uint32_t(r.startCol))));
  s.WriteShort(int16_t(uint16_t(uint32_t(r.length))));
}

}  // namespace

// Starts with the same four members as OldOrgOptionsClass::Layout and then parts from it: three
// ten-byte reals and value8 here, three tree boxes there. One table cannot read the other's data.
// The first argument is the alignment, and the tables in this file that hold an Ext member pass 8.
const RecordLayout& OrgOptionsClass::Layout() {
  using R = OrgOptionsRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Field(&R::values),
                                          Nested(&R::point, LargePointClass::Layout()),
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                          Ext(&R::real3),
                                          Field(&R::value8),
                                      });
  return layout;
}

// The boxes use TreeBoxClass from tree_records.h, not OldTreeBoxClass, so a change to the latter
// does not reach this record. One Nested item stands for the whole array of three.
const RecordLayout& OldOrgOptionsClass::Layout() {
  using R = OldOrgOptionsRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Field(&R::values),
                                          Nested(&R::point, LargePointClass::Layout()),
                                          Nested(&R::boxes, TreeBoxClass::Layout()),
                                      });
  return layout;
}

const RecordLayout& OldTreeBoxClass::Layout() {
  using R = OldTreeBoxRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Nested(&R::point1, LargePointClass::Layout()),
                                          Nested(&R::point2, LargePointClass::Layout()),
                                      });
  return layout;
}

// One Field covers the whole array, so changing its length in the record also changes the stored
// size.
const RecordLayout& BulletGutterClass::Layout() {
  static const RecordLayout layout(4, {Field(&BulletGutterRecord::values)});
  return layout;
}

// The 16-bit value5, value7 and value10 stand among 32-bit members. Exchanging neighbours such as
// value5 and value6 would change the widths met at each position and misread what follows.
const RecordLayout& BulletOptionsClass::Layout() {
  using R = BulletOptionsRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::values),
                                          Field(&R::value5),
                                          Field(&R::value6),
                                          Field(&R::value7),
                                          Nested(&R::bounds, LargeRectClass::Layout()),
                                          Field(&R::value8),
                                          Field(&R::value9),
                                          Field(&R::value10),
                                      });
  return layout;
}

// Holds nothing beyond the text element, so any change to TextElementClass::Layout changes this
// record's stored form too.
const RecordLayout& BulletTextClass::Layout() {
  static const RecordLayout layout(4,
                                   {Nested(&BulletTextRecord::style, TextElementClass::Layout())});
  return layout;
}

const RecordLayout& ContourRampClass::Layout() {
  using R = ContourRampRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::value1),
                                          Field(&R::values),
                                          Ext(&R::real6),
                                          Field(&R::value7),
                                          Field(&R::value8),
                                      });
  return layout;
}

// Alignment 1 suits two single bytes: an entry takes two bytes with no padding.
const RecordLayout& ContourTableEntryClass::Layout() {
  using R = ContourTableEntryRecord;
  static const RecordLayout layout(1, {Field(&R::value1), Field(&R::value2)});
  return layout;
}

// The reals are not contiguous: three follow value2, the fourth comes after value6.
const RecordLayout& FreeContourOptionsClass::Layout() {
  using R = FreeContourOptionsRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Ext(&R::real3),
                                          Ext(&R::real4),
                                          Ext(&R::real5),
                                          Field(&R::value6),
                                          Ext(&R::real7),
                                          Field(&R::value8),
                                      });
  return layout;
}

// The bytes go one at a time, so the stream's byte order does not affect them; moved as wider
// integers they could be swapped.
const RecordLayout& Bytes8Class::Layout() {
  static const RecordLayout layout(1, {ByteRun(&Bytes8Record::bytes)});
  return layout;
}

const RecordLayout& ProcessDataFormatClass::Layout() {
  using R = ProcessDataFormatRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Nested(&R::code, Bytes8Class::Layout()),
                                          Field(&R::flags),
                                      });
  return layout;
}

// point goes through Field because it is the Toolbox Point, a pair of 16-bit coordinates, and not
// a LargePointRecord with a table of its own.
const RecordLayout& LinkLocationClass::Layout() {
  using R = LinkLocationRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Field(&R::point),
                                          ByteRun(&R::text),
                                      });
  return layout;
}

// TranslateList runs over the list and the adapter names the class that handles an entry, so a
// change to the entry's content belongs in LinkLocationClass::Layout.
void TranslateLinkLocationList(PWStream& source, PWStream& destination,
                               TranslationContext* context) {
  TranslateList<LinkLocationAdapter>(source, destination, context);
}

const RecordLayout& MatrixMapClass::Layout() {
  using R = MatrixMapRecord;
  static const RecordLayout layout(8, {
                                          Nested(&R::style, TextElementClass::Layout()),
                                          Field(&R::value1),
                                          Ext(&R::real2),
                                          Ext(&R::real3),
                                          ByteRun(&R::text),
                                          Field(&R::value4),
                                      });
  return layout;
}

const RecordLayout& RealTripleClass::Layout() {
  using R = RealTripleRecord;
  static const RecordLayout layout(8, {Ext(&R::real1), Ext(&R::real2), Ext(&R::real3)});
  return layout;
}

// value3 takes part only when IsPCLayout accepts the stream; otherwise a fresh record keeps its 0.
// The static is const, so it is initialised from the end of the call chain, after MacOrderWhen and
// MacAlignment have adjusted the table.
const RecordLayout& FormHeaderClass::Layout() {
  using R = FormHeaderRecord;
  static const RecordLayout layout = RecordLayout(4,
                                                  {
                                                      Field(&R::value1),
                                                      Field(&R::value2),
                                                      Field(&R::value3).When(&IsPCLayout),
                                                  })
                                         .MacOrderWhen(&IsMacLayout)
                                         .MacAlignment(2);
  return layout;
}

// Holds two member lists. The first keeps length, startRow and startCol at 32 bits; the second,
// chosen when IsMacLayout holds, is a single Custom item that hands the whole record to the two
// functions above, since stored widths differ from the members' and writing needs a range check. A
// new member has to be considered in both lists.
const RecordLayout& FormEntryClass::Layout() {
  using R = FormEntryRecord;
  static const RecordLayout layout = RecordLayout(4,
                                                  {
                                                      Field(&R::kind),
                                                      Field(&R::length),
                                                      Field(&R::startRow),
                                                      Field(&R::startCol),
                                                      Field(&R::value5),
                                                  },
                                                  {
                                                      Custom<R>(&ReadMacFormEntry,
                                                                &WriteMacFormEntry),
                                                  })
                                         .MacOrderWhen(&IsMacLayout)
                                         .MacAlignment(2);
  return layout;
}

// The nested entry brings its Mac order and range checks along. It is listed first, so an entry
// refused for a large value throws before value2 and value3 are written.
const RecordLayout& FormEntryPlusClass::Layout() {
  using R = FormEntryPlusRecord;
  static const RecordLayout layout(2, {
                                          Nested(&R::entry, FormEntryClass::Layout()),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                      });
  return layout;
}

}  // namespace PWIO

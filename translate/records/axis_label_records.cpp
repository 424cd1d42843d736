/*
 * Describes how chart records are stored, as ordered field lists that tie struct members to their
 * places in a stream. Each list is a function-local static, built on first request and shared by
 * reading, writing and measuring; larger records take in the lists of smaller ones. The order of
 * the fields is the stored format, so moving an entry changes what files mean. Text fields choose
 * their form from the stream's version information when they are used. ShowValuesClass goes
 * further: it picks one of two lists by the stored length, repairs the values and writes the
 * current form.
 */
#include "translate/records/axis_label_records.h"

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// ---- text fields

StoredTextForm TitleForm(const VPRInfo& info) {
  // Tested from the most specific stream kind down, with version-5 files as the remainder. The 128
  // bytes in memory hold 64 UTF-16 units including the terminator, as many as the 64 bytes of
  // 8-bit text.
  if (info.IsCommonFile()) return {false, 128, 1, kStringTerminated};
  if (info.IsWinMem()) return {false, 128, 2, kStringTerminated};
  return {false, 64, 1, kStringTerminated};
}

// The common file is tested first because its text has no fixed size. Both fixed forms have room
// for 8 units: 8 bytes of 8-bit text or 16 bytes of UTF-16.
StoredTextForm LabelForm(const VPRInfo& info) {
  if (info.IsCommonFile()) return {true};
  return info.IsVersion(5) ? StoredTextForm{false, 8, 1, kStringTerminated}
                           : StoredTextForm{false, 16, 2, kStringTerminated};
}

// Read where the PC layout holds it, written only to common files and memory.
LayoutField Label() {
  // The lambdas capture text by value because they live on in a static layout long after this
  // function has returned.
  const LayoutField text = StoredTextField<&LabelForm>(&LabelInfoRecord::label);
  return LayoutField(
      [text](PWStream& s, void* r) {
        // For other layouts nothing is consumed from the stream and the record keeps its empty
        // label.
        if (IsPCLayout(s.GetVPRInfo())) text.Read(s, r);
      },
      [text](PWStream& s, const void* r) {
        const VPRInfo& info = s.GetVPRInfo();
        // This test differs from the reading one on purpose: a PC version-5 file has its label
        // read, but a stream of that kind gets none written.
        if (info.IsCommonFile() || info.IsWinMem()) text.Write(s, r);
      });
}

// ---- value labels

// Old values that cannot be shown are reset to the plain mode.
void Repair(ShowValuesRecord& r, int16_t recordId) {
  // Modes 0 to 3 are kept. Any other, such as -1 or 4, becomes 1, and value4 and value5 are
  // cleared with it.
  if (r.mode > 3 || r.mode < 0) {
    r.mode = 1;
    r.value4 = 0;
    r.value5 = 0;
  }
  // The option ranges hold for chart record 77 alone; under other ids the options pass unchanged.
  // For 77 an option2 of 12 becomes 3, and an option3 of 0 becomes 1.
  if (recordId != 77) return;
  if (r.option1 != 2 && r.option1 != 3) r.option1 = 3;
  if (r.option2 < 1 || r.option2 > 11) r.option2 = 3;
  if (r.option3 < 1 || r.option3 > 4) r.option3 = 1;
  if (r.option5 < 1 || r.option5 > 4) r.option5 = 1;
}

}  // namespace

const RecordLayout& BarPlacementClass::Layout() {
  using R = BarPlacementRecord;
  // In this file the leading number follows the widest content: 2 for shorts alone, 4 for records
  // with 32-bit or nested fields, 8 where Ext fields occur directly or inside a nested record.
  // Check it when a field is added.
  static const RecordLayout layout(2, {Field(&R::value1), Field(&R::value2)});
  return layout;
}

const RecordLayout& DepthClass::Layout() {
  // OldFrameClass returns this same layout, so a change here alters both records.
  static const RecordLayout layout(4,
                                   {Nested(&PointOnlyRecord::point, LargePointClass::Layout())});
  return layout;
}

const RecordLayout& LineOptionsClass::Layout() {
  static const RecordLayout layout(4, {Field(&FlagsRecord::flags)});
  return layout;
}

const RecordLayout& OverlayInfoClass::Layout() {
  using R = OverlayInfoRecord;
  static const RecordLayout layout(4, {Field(&R::flags), Field(&R::value2), Field(&R::value3)});
  return layout;
}

const RecordLayout& DirtyClass::Layout() {
  using R = DirtyRecord;
  // flags is a plain member array given to Field, while words goes through Array with 4, the size
  // of its element; AxisClass does the same with 1 for its bytes.
  static const RecordLayout layout(4, {Field(&R::flags), Array(4, {Field(&R::words)})});
  return layout;
}

const RecordLayout& GeneralInfoClass::Layout() {
  using R = GeneralInfoRecord;
  // The real members are ten raw bytes each and go through Ext, not Field. They are not C++
  // floating-point values, so code that wants to calculate with them must convert them first.
  static const RecordLayout layout(8, {
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                          Field(&R::value3),
                                          Field(&R::value4),
                                          Nested(&R::bounds, LargeRectClass::Layout()),
                                      });
  return layout;
}

const RecordLayout& GeneralClass::Layout() {
  using R = GeneralRecord;
  // Asking for the nested layouts here builds them if they do not exist yet, so start-up order
  // between files does not matter. A record must not nest itself, even indirectly, as that would
  // re-enter the initialisation of its own static.
  static const RecordLayout layout(8, {
                                          Field(&R::stateFlags),
                                          Field(&R::chartFlags),
                                          Nested(&R::info, GeneralInfoClass::Layout()),
                                          Nested(&R::point, LargePointClass::Layout()),
                                      });
  return layout;
}

// Shared by AxisClass and AxisBreakClass, which put it in front of their own fields. A field added
// here moves everything behind it in both.
const RecordLayout& AxisScaleLayout() {
  using R = AxisScaleRecord;
  static const RecordLayout layout(8, {
                                          Nested(&R::element, GraphicElementClass::Layout()),
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                          Ext(&R::real3),
                                          Field(&R::value3),
                                          Ext(&R::real4),
                                      });
  return layout;
}

const RecordLayout& AxisClass::Layout() {
  using R = AxisRecord;
  // Field takes its width from the member's type: value13 is 32 bits among 16-bit neighbours.
  // Changing a type in the struct therefore changes the stored record too.
  static const RecordLayout layout(8, {
                                          Inline(&R::scale, AxisScaleLayout()),
                                          Field(&R::value4),
                                          Array(1, {Field(&R::bytes8)}),
                                          Field(&R::value5),
                                          Field(&R::value6),
                                          Field(&R::value7),
                                          Ext(&R::real5),
                                          Ext(&R::real6),
                                          Field(&R::value8),
                                          Field(&R::value9),
                                          Ext(&R::real7),
                                          Field(&R::value10),
                                          Field(&R::value11),
                                          Field(&R::value12),
                                          Field(&R::value13),
                                          Field(&R::value14),
                                          Field(&R::value15),
                                          Field(&R::value16),
                                          Ext(&R::real8),
                                          Ext(&R::real9),
                                      });
  return layout;
}

const RecordLayout& AxisBreakClass::Layout() {
  using R = AxisBreakRecord;
  // The tail reuses the axis's member names but not its widths: value4 and value7 are 32 bits here
  // and 16 bits in AxisRecord.
  static const RecordLayout layout(8, {
                                          Inline(&R::scale, AxisScaleLayout()),
                                          Field(&R::value4),
                                          Field(&R::value5),
                                          Field(&R::value6),
                                          Field(&R::value7),
                                          Field(&R::value8),
                                      });
  return layout;
}

const RecordLayout& AxisTitlesClass::Layout() {
  using R = AxisTitlesRecord;
  // The title's size depends on the stream, so the two positions after it move. In memory it
  // begins at 40 and the next field at 40 + 128 = 168; in a version-5 file it takes 64 bytes, so
  // they follow 64 bytes sooner.
  static const RecordLayout layout(
      4, {
             Nested(&R::style, TextElementClass::Layout()),
             Field(&R::value1),
             Field(&R::value2),
             Field(&R::value3),
             Field(&R::value4),
             StoredTextField<&TitleForm>(&R::title),
             Nested(&R::position1, LargePointClass::Layout()),
             Nested(&R::position2, LargePointClass::Layout()),
         });
  return layout;
}

const RecordLayout& LabelInfoClass::Layout() {
  using R = LabelInfoRecord;
  // The label stays last because some streams leave it out and a common file gives it a varying
  // length; any field behind it would have no steady place.
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                          Nested(&R::point1, LargePointClass::Layout()),
                                          Nested(&R::point2, LargePointClass::Layout()),
                                          Label(),
                                      });
  return layout;
}

const RecordLayout& LegendLabelClass::Layout() {
  using R = LegendLabelRecord;
  static const RecordLayout layout(4, {
                                          Nested(&R::style, TextElementClass::Layout()),
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Nested(&R::position, LargePointClass::Layout()),
                                      });
  return layout;
}

const RecordLayout& LabelListHeadClass::Layout() {
  using R = LabelListHeadRecord;
  static const RecordLayout layout(
      4, {
             Field(&R::values),
             LayoutField([](PWStream& s, void* r) { static_cast<R*>(r)->textLength = s.ReadShort(); },
                         [](PWStream& s, const void* r) {
                           const R& head = *static_cast<const R*>(r);
                           // Taken before the write and already aligned to 2, so it names the
                           // short itself and not a padding byte in front of it. The record is
                           // const here, hence the mutable member. A second write of the same
                           // record replaces the position, so a patch has to come before that.
                           head.textLengthAt = s.AlignedPosition(2);
                           s.WriteShort(head.textLength);
                         }),
             Field(&R::stringCount),
             Field(&R::value5).When(&IsPCLayout),
         });
  return layout;
}

const RecordLayout& AutoMoveInfoClass::Layout() {
  using R = AutoMoveInfoRecord;
  // The nested head carries value5 in a PC layout only, so value1 to value3 lie four bytes further
  // on there than in other layouts. Writing this record also sets the head's textLengthAt.
  static const RecordLayout layout(4, {
                                          Nested(&R::bounds, LargeRectClass::Layout()),
                                          Nested(&R::head, LabelListHeadClass::Layout()),
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                      });
  return layout;
}

// ---- value labels

namespace {

// The old form's fields, in the order the Mac layout keeps for the current form.
LayoutField OldShowValuesFields() {
  using R = ShowValuesRecord;
  // Serves twice, as the whole old form and as the start of the current form's Mac order, so a
  // change here reaches both. It holds neither option4 nor option5.
  return Group({
      Nested(&R::style, TextElementClass::Layout()),
      Fields(&R::value1, &R::value2, &R::option1, &R::option2, &R::option3, &R::value3, &R::value4,
             &R::value5, &R::mode),
  });
}

}  // namespace

const RecordLayout& ShowValuesClass::Layout() {
  using R = ShowValuesRecord;
  // The first list is the default order and the second replaces it for Mac layouts, where value1
  // follows the style instead of coming near the end. A new field has to go into both lists
  // unless, like option4, it exists in one layout only; from a Mac source option4 stays 0.
  static const RecordLayout layout = RecordLayout(4,
                                                  {
                                                      Nested(&R::style, TextElementClass::Layout()),
                                                      Field(&R::option1),
                                                      Field(&R::option2),
                                                      Field(&R::option3),
                                                      Field(&R::option4),
                                                      Field(&R::value2),
                                                      Field(&R::value3),
                                                      Field(&R::value4),
                                                      Field(&R::value5),
                                                      Field(&R::mode),
                                                      Field(&R::value1),
                                                      Field(&R::option5),
                                                  },
                                                  {OldShowValuesFields(), Field(&R::option5)})
                                         .MacOrderWhen(&IsMacLayout);
  return layout;
}

const RecordLayout& ShowValuesClass::OldLayout() {
  static const RecordLayout layout(4, {OldShowValuesFields()});
  return layout;
}

int32_t ShowValuesClass::MeasureRecordSize(const TranslationParams& params, const VPRInfo& info) {
  // A zeroed record stands in for a real one, which holds as long as no field's size depends on
  // its contents.
  const ShowValuesRecord r{};
  return Layout().Size(&r, params, info);
}

int32_t ShowValuesClass::MeasureOldRecordSize(const TranslationParams& params,
                                              const VPRInfo& info) {
  const ShowValuesRecord r{};
  return OldLayout().Size(&r, params, info);
}

void ShowValuesClass::Translate(PWStream&, PWStream&, TranslationContext*) {
  ThrowLException(kStatusIONeverCalled);
}

void ShowValuesClass::Translate(PWStream& source, PWStream& destination, int32_t length,
                                TranslationContext*) {
  const TranslationParams& params = source.GetTranslationParams();
  const VPRInfo& info = source.GetVPRInfo();
  ShowValuesRecord r{};
  // The length is compared with sizes measured for the source's own parameters and version, since
  // the same form can differ in size between layouts. The current form is tried first.
  if (length == MeasureRecordSize(params, info)) {
    Layout().Read(source, &r);
  } else {
    // Thrown before anything is read or written, so a record of unknown length leaves both streams
    // where they were.
    if (length != MeasureOldRecordSize(params, info)) ThrowLException(kStatusIORecordLength);
    OldLayout().Read(source, &r);
    // Gives the old record what the current form expects. Setting bit 0 turns mode 0 into 1 and 2
    // into 3, and option5, which the old form lacks, takes option3's value.
    r.mode |= 1;
    r.option5 = r.option3;
  }
  // Runs for both forms and after the adjustments above: an old mode of 4 has become 5, which is
  // out of range and ends as 1. The write below uses the current form even when the old one was
  // read.
  Repair(r, recordId_);
  Layout().Write(destination, &r);
}

}  // namespace PWIO

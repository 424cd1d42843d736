/*
 * Translates one chart record, given its id and stored length, by looking the id up in a table of
 * rules. ChooseChartRecord makes the decision without moving the stream: which class applies and
 * whether the record is too short for it. TranslateChartRecord asks for that choice, then seeks
 * past the record or runs the branch for its rule. Two ids are left open in the table and are
 * skipped until RegisterLaterChartRecord supplies their functions, so registration has to come
 * before such records are met. The table is shared and has no lock, so registering must not
 * overlap with translating on another thread.
 */
#include "translate/records/chart_record_dispatch.h"

#include <algorithm>
#include <array>
#include <memory>

#include "translate/records/axis_label_records.h"
#include "translate/records/cell_table_records.h"
#include "translate/records/chart_option_records.h"
#include "translate/records/curve_records.h"
#include "translate/records/form_records.h"
#include "translate/records/format_records.h"
#include "translate/records/formula_tokens.h"
#include "translate/records/graphic_element.h"
#include "translate/records/records_3d.h"
#include "translate/records/shared_records.h"
#include "translate/records/string_field.h"
#include "translate/records/table_records.h"
#include "translate/records/tree_records.h"
#include "translate/records/variable_records.h"

namespace PWIO {

namespace {

// Ids index the table directly, so slot 0 exists but is out of range for every lookup.
constexpr int16_t kFirstId = 1;
// Sets the size of the table, 322 slots. Raise it before giving Fill a higher id, since the
// indexing there is not checked.
constexpr int16_t kLastId = 321;

// The defaults describe an id that nothing handles: rule kNone and no functions. An id that Fill
// leaves out therefore moves no bytes.
struct Entry {
  ChartRecordRule rule = ChartRecordRule::kNone;
  const char* name = nullptr;
  // Passed on to ByteClass and LongClass; the other rules leave it null or do not use it when
  // translating.
  const char* label = nullptr;
  ChartRecordMeasure measure = nullptr;
  ChartRecordTranslate translate = nullptr;
  // kByLength: the class taken when the length is exactly its size, and whether the other
  // class is then measured.
  const char* exactName = nullptr;
  ChartRecordMeasure exactMeasure = nullptr;
  ChartRecordTranslate exactTranslate = nullptr;
  bool otherMeasured = false;
};

// Gives the static measure of each class the one function pointer type that the table stores.
template <class C>
int32_t MeasureOf(const TranslationParams& params, const VPRInfo& info) {
  return C::MeasureRecordSize(params, info);
}

// Makes a new record for each call, so nothing carries over from one record to the next. The
// length is not passed on: the class alone decides how much it reads.
template <class C>
void TranslateOne(PWStream& source, PWStream& destination, int32_t, TranslationContext* context) {
  C record;
  record.Translate(source, destination, context);
}

// For classes that need the stored length to know how much to read. It has the same signature as
// TranslateOne, so the caller need not tell them apart.
template <class C>
void TranslateWithLength(PWStream& source, PWStream& destination, int32_t length,
                         TranslationContext* context) {
  C record;
  record.Translate(source, destination, length, context);
}

// Its temporary owns the text of two cell values: a heap object made and freed per record.
void TranslateCurveParam(PWStream& source, PWStream& destination, int32_t,
                         TranslationContext* context) {
  // The unique_ptr frees the record even when Translate leaves by an exception.
  auto record = std::make_unique<CurveParamClass>();
  record->Translate(source, destination, context);
}

// The old form converts on reading, so only a record shorter than both forms is skipped.
int32_t MeasureShowValues(const TranslationParams& params, const VPRInfo& info) {
  // If the two forms measured, say, 40 and 36 bytes, a record of 38 would pass here, and one of 35
  // would be skipped.
  return std::min(ShowValuesClass::MeasureRecordSize(params, info),
                  ShowValuesClass::MeasureOldRecordSize(params, info));
}

class Table {
 public:
  Table() { Fill(); }
  // Unchecked: a negative id turns into a huge index when cast. The functions below test InRange
  // before they come here.
  Entry& operator[](int16_t id) { return entries_[size_t(id)]; }

 private:
  // Assigns a whole Entry, so members not listed go back to their defaults and nothing remains of
  // an earlier assignment to the same id.
  template <class C>
  void Measured(std::initializer_list<int16_t> ids, const char* name) {
    for (int16_t id : ids)
      entries_[size_t(id)] = {ChartRecordRule::kMeasured, name, nullptr, &MeasureOf<C>,
                              &TranslateOne<C>};
  }
  // With no measure function and this rule, a record is translated whatever its length.
  template <class C>
  void Unmeasured(int16_t id, const char* name) {
    entries_[size_t(id)] = {ChartRecordRule::kUnmeasured, name, nullptr, nullptr,
                            &TranslateOne<C>};
  }
  // Leaves translate null, because ByteClass needs the length and the label when it is made; the
  // kBytes branch builds it directly.
  void Bytes(int16_t id, const char* label) {
    entries_[size_t(id)] = {ChartRecordRule::kBytes, "ByteClass", label};
  }
  // C is the class for an exact match in length, and GraphicElementClass takes every other length.
  // otherMeasured says whether that second class is also tested for being too short.
  template <class C>
  void ByLength(std::initializer_list<int16_t> ids, const char* exactName, bool otherMeasured) {
    for (int16_t id : ids)
      entries_[size_t(id)] = {ChartRecordRule::kByLength,
                              "GraphicElementClass",
                              nullptr,
                              &MeasureOf<GraphicElementClass>,
                              &TranslateOne<GraphicElementClass>,
                              exactName,
                              &MeasureOf<C>,
                              &TranslateOne<C>,
                              otherMeasured};
  }
  void Fill();

  std::array<Entry, size_t(kLastId) + 1> entries_{};
};

// Takes the name from the class argument itself, so the two cannot drift apart. The ids are
// variadic because they end up in one braced list.
#define PW_MEASURED(C, ...) Measured<C>({__VA_ARGS__}, #C)

// Each id should be set in one place: a second assignment silently replaces the first, so the
// order of lines would begin to matter.
void Table::Fill() {
  PW_MEASURED(GeneralClass, 1, 117);
  PW_MEASURED(AxisClass, 2);
  PW_MEASURED(GridTickClass, 3, 4, 5, 6, 7, 8, 9, 48, 49, 52, 129);
  PW_MEASURED(BoxClass, 10, 11, 12, 13, 14, 15, 63, 67, 165, 171, 173, 174, 175, 176, 235, 321);
  PW_MEASURED(SymbolClass, 21, 64, 65);
  PW_MEASURED(LineClass, 22, 60, 66, 103, 104, 111, 112, 113, 114);
  PW_MEASURED(AreaClass, 23, 24, 25, 26, 27, 61, 298);
  PW_MEASURED(PieTopFaceClass, 33, 34, 35, 36, 37);
  PW_MEASURED(GraphicElementClass, 41, 56, 78, 79, 81, 86, 87, 105, 106, 118, 122, 123, 134, 135,
              151, 153, 154, 177, 178, 179, 180, 185, 186, 189, 190, 191, 192, 193, 194, 195, 196,
              197, 198, 199, 200, 201, 202, 203, 204, 218, 219, 220, 229, 237, 238, 245, 253, 255,
              257, 259, 260, 272, 273, 277, 286, 287, 308);
  PW_MEASURED(AxisTitlesClass, 42, 120, 121);
  PW_MEASURED(TickLabelClass, 43, 44, 69, 130, 242, 291, 292);
  // No translate function is stored, since ShowValuesClass must be told its id before it
  // translates; the kShowValues branch does that.
  for (int16_t id : {45, 70, 75, 76, 77, 136, 216, 217, 221, 222, 243, 244, 261})
    entries_[size_t(id)] = {ChartRecordRule::kShowValues, "ShowValuesClass", nullptr,
                            &MeasureShowValues, nullptr};
  PW_MEASURED(LegendLabelClass, 46);
  PW_MEASURED(tTicks3dFormatClass, 50, 51, 53, 128);
  PW_MEASURED(tLabels3dFormatClass, 54, 58, 59);
  PW_MEASURED(tOptions3dClass, 55);
  PW_MEASURED(tAxisReferenceClass, 57);
  PW_MEASURED(TickLengthClass, 62);
  PW_MEASURED(ContourClass, 68, 88);
  PW_MEASURED(DepthClass, 71);
  PW_MEASURED(BarPlacementClass, 72, 119);
  PW_MEASURED(BackPlane2Class, 73);
  PW_MEASURED(PolarOptionsClass, 74, 94);
  PW_MEASURED(Table2OptionsClass, 80);
  PW_MEASURED(TextElementClass, 82, 83, 84, 241);
  PW_MEASURED(tTableColumnsClass, 85);
  PW_MEASURED(tOptions3dColumnClass, 89);
  PW_MEASURED(tOptions3dLineClass, 90);
  PW_MEASURED(tOptions3dRibbonClass, 91);
  PW_MEASURED(tOptions3dWireFrameClass, 92);
  PW_MEASURED(tOptions3dSurfaceClass, 93);
  PW_MEASURED(PieOptionsClass, 95);
  PW_MEASURED(tLegendInfoClass, 96, 116);
  PW_MEASURED(ErrorBarInfoClass, 97);
  PW_MEASURED(LabelInfoClass, 98);
  PW_MEASURED(CurveInfoClass, 100);
  PW_MEASURED(ContourTableEntryClass, 107);
  PW_MEASURED(OverlayInfoClass, 108);
  PW_MEASURED(RevisionClass, 109);
  PW_MEASURED(ErrorBarInfo2Class, 110, 115);
  PW_MEASURED(tContourStuffClass, 124);
  PW_MEASURED(tNetPointClass, 125);
  PW_MEASURED(tEdgeClass, 126);
  PW_MEASURED(FreeContourOptionsClass, 127);
  PW_MEASURED(DirtyClass, 131);
  PW_MEASURED(TernaryOptionsClass, 132);
  PW_MEASURED(OldOrgOptionsClass, 133);
  PW_MEASURED(BulletOptionsClass, 137);
  PW_MEASURED(MultiPieOptionsClass, 138);
  PW_MEASURED(TreeNodeClass, 139);
  PW_MEASURED(OldTreeBoxClass, 140, 157);
  PW_MEASURED(TreeLineClass, 141, 251);
  PW_MEASURED(BulletTextClass, 142);
  PW_MEASURED(TreeTextClass, 145);
  PW_MEASURED(TargetFrameClass, 146);
  PW_MEASURED(LargeRectClass, 148);
  PW_MEASURED(TimeLineOptionsClass, 149);
  PW_MEASURED(BubbleOptionsClass, 150);
  PW_MEASURED(BubbleClass, 152, 236);
  PW_MEASURED(AutoMoveInfoClass, 155);
  PW_MEASURED(DataClass, 156);
  PW_MEASURED(Table2RowClass, 158, 304, 306);
  PW_MEASURED(Table2ColClass, 159, 305, 307);
  PW_MEASURED(Table2GenericTextClass, 163, 166, 169, 233);
  PW_MEASURED(SpiderOptionsClass, 172);
  PW_MEASURED(OldTreeBoxGraphicClass, 184);
  PW_MEASURED(DropLinesInfoClass, 187, 299);
  PW_MEASURED(AxisLengthClass, 188);
  PW_MEASURED(CurveDefineOptionsClass, 205);
  PW_MEASURED(tFIdentTableClass, 211);
  PW_MEASURED(BulletGutterClass, 223);
  PW_MEASURED(OrgOptionsClass, 224);
  PW_MEASURED(TreeBoxClass, 225);
  PW_MEASURED(TreeBoxGraphicClass, 226, 240, 247, 250);
  PW_MEASURED(TreeBoxOffsetClass, 227, 248);
  PW_MEASURED(TreeBarClass, 228);
  PW_MEASURED(OldFrameClass, 230);
  PW_MEASURED(ContourRampClass, 232);
  PW_MEASURED(TreeLimitClass, 239);
  PW_MEASURED(TreeLevelInfoClass, 249);
  PW_MEASURED(t3dGridClass, 254);
  PW_MEASURED(t3dDragStuffClass, 256, 258);
  PW_MEASURED(t3dTickClass, 263, 264, 265, 266, 267, 268);
  PW_MEASURED(t3dLabelClass, 269, 270, 271);
  PW_MEASURED(VectorOptionsClass, 280);
  PW_MEASURED(CandleOptionsClass, 281);
  PW_MEASURED(WhiskerOptionsClass, 282);
  PW_MEASURED(HistogramOptionsClass, 284);
  PW_MEASURED(ProcessDataFormatClass, 285);
  PW_MEASURED(WhiskerClass, 288);
  PW_MEASURED(CandleIncLegClass, 289);
  PW_MEASURED(CandleDecLegClass, 290);
  PW_MEASURED(LineOptionsClass, 297, 312);
  PW_MEASURED(t3dTitleClass, 301, 302, 303);
  PW_MEASURED(BinInfoRecClass, 309);
  PW_MEASURED(OgiveOptionsClass, 310);
  PW_MEASURED(ParetoOptionsClass, 311);
  PW_MEASURED(MultipleChartClass, 314);
  PW_MEASURED(QCOptionsClass, 316);
  PW_MEASURED(QCLabelsClass, 317);
  PW_MEASURED(AxisBreakClass, 318);
  PW_MEASURED(PieSkirtClass, 320);

  // Records moved as plain runs of bytes, each with a label. The table keeps only the pointers,
  // which is fine for string literals because they last as long as the program.
  const std::pair<int16_t, const char*> bytes[] = {
      {16, "Pictures North"},     {17, "Pictures South"},
      {18, "Pictures East"},      {19, "Pictures West"},
      {20, "Pictures Top"},       {28, "Depth Axes"},
      {29, "Depth Tick"},         {30, "Depth Grid"},
      {31, "Depth Ard"},          {32, "Depth Line"},
      {38, "Legend Boxes"},       {39, "Legend Symbols"},
      {40, "Legend Lines"},       {47, "Vector"},
      {102, "Curve Formula"},     {143, "Bullet Symbol"},
      {144, "Bullet Prefix"},     {160, "Table2TextIDOld"},
      {161, "Table2CellBackIDOld"}, {162, "Table2TextBackIDOld"},
      {207, "Curve Define Output"}, {208, "Curve Define Data Name"},
      {214, "Transform 3D"},      {246, "Curve Define Formula"},
      {252, "CX Truth"},          {278, "Matrix Single Opt"},
      {279, "Matrix Multi Opt"},  {283, "XY Vec Options"},
      {295, "Matrix Map Strings"}, {296, "Matrix Cell Info"},
  };
  for (const auto& [id, label] : bytes) Bytes(id, label);

  // Needs no functions: its branch calls TranslateStringField, which takes its sizes from the
  // versions of the two streams and not from the record's length.
  entries_[99] = {ChartRecordRule::kStringField, "StringArrayClass"};
  entries_[101] = {ChartRecordRule::kUnmeasured, "CurveParamClass", nullptr, nullptr,
                   &TranslateCurveParam};
  // With false, a record of another length goes to GraphicElementClass with no test of its size;
  // the ids given true below are tested and may be skipped.
  ByLength<Table2GenericCellClass>({164, 167, 170, 234}, "Table2GenericCellClass", false);
  // Separate from the other BoxClass ids because this one is taken at any length.
  Unmeasured<BoxClass>(168, "BoxClass");
  ByLength<GridTickClass>({181, 182}, "GridTickClass", true);
  Unmeasured<GraphicElementClass>(183, "GraphicElementClass");
  // Same as the default entry, written out to show that this id is meant to move nothing.
  entries_[213] = {ChartRecordRule::kNone, nullptr};
  Unmeasured<LevelInfoTypeClass>(215, "LevelInfoTypeClass");
  // Its own rule, because the branch for it also steps over whatever part of the record the class
  // leaves unread.
  entries_[231] = {ChartRecordRule::kTickListItem, "TickListItemClass", nullptr, nullptr,
                   &TranslateOne<TickListItemClass>};
  entries_[262] = {ChartRecordRule::kWithLength, "LCSTickListClass", nullptr, nullptr,
                   &TranslateWithLength<LCSTickListClass>};
  ByLength<CandleIncClass>({274}, "CandleIncClass", true);
  ByLength<CandleDecClass>({275}, "CandleDecClass", true);
  Unmeasured<MatrixMapClass>(276, "MatrixMapClass");
  // These two carry no functions: their Translate returns whether the record was accepted, which
  // does not fit the stored function type.
  entries_[293] = {ChartRecordRule::kRefusable, "DefaultPatternsClass"};
  entries_[294] = {ChartRecordRule::kRefusable, "DefaultColorsClass"};
  entries_[313] = {ChartRecordRule::kLongs, "LongClass", "Drawn Ticks 3D Info"};
  Unmeasured<MultiChartRectsClass>(315, "MultiChartRectsClass");
  Unmeasured<ChartScriptClass>(319, "ChartScriptClass");
  // Classes registered at start-up by the translators that own them.
  for (int16_t id : {147, 300}) entries_[size_t(id)] = {ChartRecordRule::kLater, nullptr};
  // Same class as id 212 below, but here it works without the record's length, while 212 passes it
  // on.
  for (int16_t id : {206, 209, 210}) Unmeasured<FormulaTokensClass>(id, "FormulaTokensClass");
  entries_[212] = {ChartRecordRule::kWithLength, "FormulaTokensClass", nullptr, nullptr,
                   &TranslateWithLength<FormulaTokensClass>};
}

#undef PW_MEASURED

// The static sits in a function so that it is built on first use. Registrations made at start-up
// from other source files may run before this file's own globals exist, and a plain global table
// could overwrite or miss them.
Table& Entries() {
  static Table table;
  return table;
}

bool InRange(int16_t id) { return id >= kFirstId && id <= kLastId; }

// The comparison is signed on the size taken as 16 bits.
bool Shorter(ChartRecordMeasure measure, int32_t length, const PWStream& source,
             int32_t& measured) {
  // The cut to 16 bits matters for large classes: a size of 40000 becomes -25536, which is not
  // greater than any ordinary length, so such a record is not skipped. The caller sees the cut
  // value too.
  measured = int16_t(measure(source.GetTranslationParams(), source.GetVPRInfo()));
  // Strictly greater, so a record exactly as long as its class is accepted, and so is a longer
  // one.
  return measured > length;
}

// The stored forms of the two sides are chosen separately, so any source form can be paired with
// any destination form; the text passes between them through the one field object.
void TranslateStringField(PWStream& source, PWStream& destination) {
  StringArrayClass field;
  const VPRInfo& from = source.GetVPRInfo();
  if (from.IsCommonFile())
    field.SetCommonFileSource();
  else if (from.IsWinMem() && !from.IsWinMemV5())
    // Version 7 memory holds the title as UTF-16 too: read as 8-bit it ends at its first letter.
    field.SetSource(512, 2, 1);
  else
    field.SetSource(256, 1, 1);
  // This test is wider than the one for the source: any Windows memory destination gets the 512
  // form, while version-5 memory as a source is read in the 256 form.
  const VPRInfo& to = destination.GetVPRInfo();
  if (to.IsCommonFile())
    field.SetCommonFileDestination();
  else if (to.IsWinMem())
    field.SetDestination(true, 512, 2, 1);
  else
    field.SetDestination(true, 256, 1, 1);
  // Both sides must be set up before this point, and the read must come before the write, which
  // sends what the read left in the field.
  ReadStringField(source, field);
  WriteStringField(destination, field);
}

}  // namespace

// Takes the stream as const and asks it only for its parameters and version, so the position stays
// at the start of the record. TranslateChartRecord relies on that when it seeks or reads
// afterwards.
ChartRecordChoice ChooseChartRecord(int16_t id, int32_t length, const PWStream& source) {
  ChartRecordChoice choice;
  if (!InRange(id)) return choice;
  const Entry& entry = Entries()[id];
  // Copied before any test of size, so the choice names its class even when the record ends up
  // skipped.
  choice.rule = entry.rule;
  choice.className = entry.name;
  choice.label = entry.label;
  switch (entry.rule) {
    case ChartRecordRule::kMeasured:
    case ChartRecordRule::kShowValues:
      // Also fills in the measured size when the record is long enough.
      choice.skipped = Shorter(entry.measure, length, source, choice.measured);
      break;
    case ChartRecordRule::kByLength: {
      const int32_t exact =
          entry.exactMeasure(source.GetTranslationParams(), source.GetVPRInfo());
      // Compared at full width, unlike the test in Shorter. If the exact class measures 30, a
      // length of 30 takes it, while 29 and 31 both go to the other class.
      if (exact == length) {
        // This pointer is also the signal to TranslateChartRecord, which compares it with
        // exactName to pick the function to call.
        choice.className = entry.exactName;
        choice.measured = exact;
      } else if (entry.otherMeasured) {
        choice.skipped = Shorter(entry.measure, length, source, choice.measured);
      }
      break;
    }
    case ChartRecordRule::kLater:
      // Not registered yet: the record is passed over whole. Once registered, a class without a
      // measure function is taken at any length.
      if (entry.translate == nullptr)
        choice.skipped = true;
      else if (entry.measure != nullptr)
        choice.skipped = Shorter(entry.measure, length, source, choice.measured);
      break;
    // The remaining rules have no size test here, so skipped keeps its default and the branch for
    // the rule deals with the length, if it uses it.
    default:
      break;
  }
  return choice;
}

// An id out of range, or one with rule kNone, returns with the source where it was. A skipped
// record is different: the source moves past it. In none of these cases is anything written to the
// destination.
void TranslateChartRecord(int16_t id, int32_t length, PWStream& source, PWStream& destination,
                          TranslationContext* context) {
  if (!InRange(id)) return;
  const ChartRecordChoice choice = ChooseChartRecord(id, length, source);
  const Entry& entry = Entries()[id];
  if (choice.skipped) {
    // Relative to the current position, which is still the start of the record because choosing
    // reads nothing.
    source.Seek(length, kSeekRelative);
    return;
  }
  switch (entry.rule) {
    case ChartRecordRule::kNone:
      return;
    case ChartRecordRule::kMeasured:
    case ChartRecordRule::kUnmeasured:
    case ChartRecordRule::kWithLength:
    case ChartRecordRule::kLater:
      // The pointer is set for all four rules by now: Fill gives it to the first three, and a
      // kLater entry without one was skipped above.
      entry.translate(source, destination, length, context);
      return;
    case ChartRecordRule::kShowValues: {
      ShowValuesClass record;
      // Must come before Translate, because thirteen ids share this class and the table entry does
      // not tell it which one it is handling.
      record.SetRecordId(id);
      record.Translate(source, destination, length, context);
      return;
    }
    case ChartRecordRule::kByLength:
      // Compares addresses, not text. That works because the choice copied this very pointer from
      // the entry when the length matched.
      if (choice.className == entry.exactName)
        entry.exactTranslate(source, destination, length, context);
      else
        entry.translate(source, destination, length, context);
      return;
    case ChartRecordRule::kBytes:
      // The object is made for this one record, since its length sets how many bytes it covers.
      ByteClass(length, entry.label).Translate(source, destination, context);
      return;
    case ChartRecordRule::kLongs:
      LongClass(length, entry.label).Translate(source, destination, context);
      return;
    case ChartRecordRule::kStringField:
      TranslateStringField(source, destination);
      return;
    case ChartRecordRule::kRefusable: {
      bool taken = false;
      // Only 293 and 294 have this rule, so the else branch stands for 294. A third id would need
      // its own test here.
      if (id == 293) {
        DefaultPatternsClass record;
        taken = record.Translate(source, destination, length, context);
      } else {
        DefaultColorsClass record;
        taken = record.Translate(source, destination, length, context);
      }
      // A refused record leaves the source at its start: skip it whole.
      if (!taken) source.Seek(length, kSeekRelative);
      return;
    }
    case ChartRecordRule::kTickListItem: {
      // Taken before translating, as the class does not report how much it read.
      const int32_t start = source.GetPosition();
      entry.translate(source, destination, length, context);
      const int32_t consumed = source.GetPosition() - start;
      // If the length is 40 and the class read 34, the source moves on by 6 to the next record.
      // When the class read the full length or more, the position is left as it is.
      if (consumed < length) source.Seek(length - consumed, kSeekRelative);
      return;
    }
  }
}

// Calls for an id out of range or not left open are ignored without a sign, so a wrong id shows up
// only as records that stay skipped.
void RegisterLaterChartRecord(int16_t id, const char* className, ChartRecordMeasure measure,
                              ChartRecordTranslate translate) {
  if (!InRange(id)) return;
  Entry& entry = Entries()[id];
  // The rule stays kLater after a registration, so a second call for the same id passes this test
  // and replaces the first.
  if (entry.rule != ChartRecordRule::kLater) return;
  // The pointer is kept and the text is not copied, so the name must last as long as the table
  // does; a string literal will do.
  entry.name = className;
  // May be null, and then records of this id are not tested for length.
  entry.measure = measure;
  entry.translate = translate;
}

}  // namespace PWIO

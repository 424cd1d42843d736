/*
 * Holds the operations of the chart types in four columns indexed directly by type number, and
 * hands them out or calls them. One builder makes the complete starting set; it fills the global
 * tables at program start and again on a reset, so whatever the setters put in lasts until then.
 * Reads and writes from outside go through one range check, which turns an unknown type into an
 * empty slot or an ignored write. Inside the builder slots are written in sequence, and the last
 * write to a slot wins.
 */
#include "chart/chart_type_tables.h"

#include <array>

#include "chart/chart_engine_services.h"
#include "chart/contour/contour_charts.h"
#include "chart/contour/surface_charts.h"
#include "chart/threed/column_chart_3d.h"
#include "chart/threed/threed_frame.h"
#include "chart/current_chart.h"
#include "chart/types/area_chart.h"
#include "chart/types/bar_family.h"
#include "chart/types/concentric_pie.h"
#include "chart/types/multiple_pie.h"
#include "chart/types/high_low_charts.h"
#include "chart/types/pie_chart.h"
#include "chart/types/schedule_chart.h"
#include "chart/types/line_charts.h"
#include "chart/types/scatter_charts.h"
#include "chart/types/sphere_chart.h"
// Triangle charts.
#include "chart/types/ternary_chart.h"
// The polar and spider charts.
#include "chart/types/polar_chart.h"
#include "chart/types/spider_chart.h"
// Statistical charts.
#include "chart/types/chart_statistics.h"
#include "chart/types/pareto_charts.h"
#include "chart/types/qc_charts.h"
// Table charts.
#include "chart/types/table_chart.h"
#include "chart/threed/area_chart_3d.h"
#include "chart/threed/ribbon_chart_3d.h"
#include "chart/threed/scatter_chart_3d.h"
#include "chart/threed/wireframe_chart_3d.h"
// Stock, box and vector charts.
#include "chart/types/stock_charts.h"
#include "chart/types/vector_chart.h"

namespace {

// The operations of the types that have nothing to draw, declare or default.
PWStatus StubOperation() { return kStatusOK; }
// Succeeds without touching the request, so the buffer stays zeroed. That differs from an empty
// slot, where the generic element defaults answer.
PWStatus StubDefaults(ChartRecordRequest*) { return kStatusOK; }

// Type 31 (hierarchy) keeps only its chart record and refuses to draw.
PWStatus HierarchyDraw() { return kStatusParamErr; }
PWStatus HierarchyDeclare() { return DeclareChartRecord(1, 0, 0, kChartRecord1Size); }
// Refuses instead of leaving the slot empty, which keeps requests for this type away from the
// generic defaults.
PWStatus HierarchyDefaults(ChartRecordRequest*) { return kStatusParamErr; }

// The braces set every slot to nil, so a type that nobody fills reads as empty and not as a stray
// pointer.
struct Tables {
  std::array<DrawType, kChartTypeSlots> draw{};
  std::array<DeclareType, kChartTypeSlots> declare{};
  std::array<TypeDefaults, kChartTypeSlots> defaults{};
  std::array<ResizeType, kChartTypeSlots> resize{};
};

// Builds a fresh set and leaves the global tables alone, which lets ClearTypeDefaults take a
// single column from the result. A new chart type is added here; put in with the setters alone, it
// would be gone after a reset.
Tables MakeStartTables() {
  Tables t;
  // Stubs in three columns: these types declare, default and draw with success and make nothing.
  for (int16_t type : {48, 52}) {
    t.draw[type] = StubOperation;
    t.declare[type] = StubOperation;
    t.defaults[type] = StubDefaults;
  }
  // Stubs for draw and declare alone. The defaults slot is not filled here, and if it stays empty,
  // requests go on to the generic defaults. The stubs come first so that an operation written to
  // the same slot further down replaces them.
  for (int16_t type : {61, 62, 63, 64, 65, 66, 68, 69, 70, 71}) {
    t.draw[type] = StubOperation;
    t.declare[type] = StubOperation;
  }
  // The Add functions get the bare start of each column and no length, so a type number of 78 or
  // more written there would land outside the array; the range check does not cover them.
  AddBarFamilyOperations(t.draw.data(), t.declare.data(), t.defaults.data());
  AddScatterOperations(t.draw.data(), t.declare.data(), t.defaults.data());
  AddHighLowOperations(t.draw.data(), t.declare.data(), t.defaults.data());
  t.draw[31] = HierarchyDraw;
  t.declare[31] = HierarchyDeclare;
  t.defaults[31] = HierarchyDefaults;
  // The Add functions are not handed the resize column, so its one operation is set here.
  t.resize[kChartTypeQC] = ResizeQCChart;
  t.draw[33] = DrawContourLineChart;
  t.draw[36] = DrawFilledContourChart;
  t.draw[24] = DrawXYZContourLineChart;
  t.draw[32] = DrawXYZFilledContourChart;
  // The four contour types share one declare operation and differ in draw and defaults. A record
  // added to it is declared for types 33, 36, 24 and 32 alike.
  for (int16_t type : {33, 36, 24, 32}) t.declare[type] = DeclareContourRecords;
  t.defaults[33] = ContourLineDefaults;
  t.defaults[36] = FilledContourDefaults;
  t.defaults[24] = XYZContourLineDefaults;
  t.defaults[32] = XYZFilledContourDefaults;
  t.draw[kPieChartType] = GeneratePieChart;
  t.declare[kPieChartType] = DeclarePieRecords;
  t.defaults[kPieChartType] = DefaultPieRecord;
  t.draw[34] = Draw3DSurface;
  t.draw[35] = Draw3DFilledSurface;
  t.draw[25] = Draw3DXYZSurface;
  t.draw[29] = Draw3DXYZFilledSurface;
  // The same declare operation also serves the two 3D scatter types and the wireframe type below,
  // so a change to it reaches seven types.
  for (int16_t type : {34, 35, 25, 29}) t.declare[type] = Declare3DChartRecords;
  t.defaults[34] = Defaults3DSurface;
  t.defaults[35] = Defaults3DFilledSurface;
  t.defaults[25] = Defaults3DXYZSurface;
  t.defaults[29] = Defaults3DXYZFilledSurface;
  t.draw[kColumnChartType] = Draw3DColumnChart;
  t.declare[kColumnChartType] = Declare3DColumnChart;
  t.defaults[kColumnChartType] = Default3DColumnRecord;
  t.draw[3] = LineChartGenerate;
  t.declare[3] = LineChartDeclare;
  t.defaults[3] = LineChartDefaults;
  t.draw[kAreaChartTypeNumber] = AreaChartGenerate;
  t.declare[kAreaChartTypeNumber] = AreaChartDeclare;
  t.defaults[kAreaChartTypeNumber] = AreaChartDefaults;
  t.draw[kSphereChartType] = SphereChartGenerate;
  t.declare[kSphereChartType] = SphereChartDeclare;
  t.defaults[kSphereChartType] = SphereChartDefaults;
  t.draw[kConcentricPieType] = GenerateConcentricPieChart;
  t.declare[kConcentricPieType] = DeclareConcentricPieRecords;
  t.defaults[kConcentricPieType] = DefaultConcentricPieRecord;
  t.draw[kMultiplePieType] = GenerateMultiplePieChart;
  t.declare[kMultiplePieType] = DeclareMultiplePieRecords;
  t.defaults[kMultiplePieType] = DefaultMultiplePieRecord;
  t.draw[14] = StepChartGenerate;
  t.declare[14] = StepChartDeclare;
  t.defaults[14] = StepChartDefaults;
  t.draw[kAreaChartType] = Draw3DAreaChart;
  t.declare[kAreaChartType] = Declare3DAreaChart;
  t.defaults[kAreaChartType] = Default3DAreaRecord;
  t.draw[kRibbonChartType] = Draw3DRibbonChart;
  t.declare[kRibbonChartType] = Declare3DRibbonChart;
  t.defaults[kRibbonChartType] = Default3DRibbonRecord;
  t.draw[kScatter3DType] = Draw3DScatter;
  t.declare[kScatter3DType] = Declare3DChartRecords;
  t.defaults[kScatter3DType] = Default3DScatterRecord;
  t.draw[kLineScatter3DType] = Draw3DLineScatter;
  t.declare[kLineScatter3DType] = Declare3DChartRecords;
  t.defaults[kLineScatter3DType] = Default3DLineScatterRecord;
  t.draw[kWireframeChartType] = Draw3DWireframe;
  t.declare[kWireframeChartType] = Declare3DChartRecords;
  t.defaults[kWireframeChartType] = Default3DWireframeRecord;
  // Triangle charts.
  t.draw[kTernaryChartType] = DrawTernaryChart;
  t.declare[kTernaryChartType] = DeclareTernaryRecords;
  t.defaults[kTernaryChartType] = TernaryDefaults;
  t.draw[kPercentTernaryChartType] = DrawPercentTernaryChart;
  // Both triangle types declare the same records; what sets them apart is their draw and defaults.
  t.declare[kPercentTernaryChartType] = DeclareTernaryRecords;
  t.defaults[kPercentTernaryChartType] = PercentTernaryDefaults;
  // Stock, box and vector charts.
  AddStockOperations(t.draw.data(), t.declare.data(), t.defaults.data());
  AddVectorOperations(t.draw.data(), t.declare.data(), t.defaults.data());
  // The polar and spider charts.
  t.draw[kPolarChartType] = GeneratePolarChart;
  t.declare[kPolarChartType] = DeclarePolarRecords;
  t.defaults[kPolarChartType] = DefaultPolarRecord;
  t.draw[kSpiderChartType] = SpiderChartGenerate;
  t.declare[kSpiderChartType] = SpiderChartDeclare;
  t.defaults[kSpiderChartType] = SpiderChartDefaults;
  // Statistical charts.
  t.draw[51] = Type51Generate;
  t.declare[51] = Type51Declare;
  t.defaults[51] = Type51Defaults;
  // Run after the direct assignments, so a slot that one of these calls fills replaces what was
  // put there above.
  AddParetoOperations(t.draw.data(), t.declare.data(), t.defaults.data());
  AddQCChartOperations(t.draw.data(), t.declare.data(), t.defaults.data());
  t.draw[21] = DrawScheduleChart;
  t.declare[21] = DeclareScheduleRecords;
  t.defaults[21] = ScheduleChartDefaults;
  // Table charts (types 40 and 47).
  AddTableChartOperations(t.draw.data(), t.declare.data(), t.defaults.data());
  return t;
}

// Filled while the program's static objects are being set up. Static initialisers in other source
// files must not use the tables: before this line has run the slots are nil, and an operation set
// that early would be overwritten.
Tables gTables = MakeStartTables();

// Keeps an index within the arrays, negative numbers included: -1 and 78 fail. 0 and 77 pass,
// although their slots are meant to stay empty.
bool InTable(int16_t chartType) { return chartType >= 0 && chartType < kChartTypeSlots; }

}  // namespace

// Nil has two meanings, an empty slot and a type outside the table, and callers cannot tell them
// apart.
DrawType GetTypeDraw(int16_t chartType) { return InTable(chartType) ? gTables.draw[chartType] : nullptr; }
DeclareType GetTypeDeclare(int16_t chartType) {
  return InTable(chartType) ? gTables.declare[chartType] : nullptr;
}
TypeDefaults GetTypeDefaults(int16_t chartType) {
  return InTable(chartType) ? gTables.defaults[chartType] : nullptr;
}
ResizeType GetTypeResize(int16_t chartType) {
  return InTable(chartType) ? gTables.resize[chartType] : nullptr;
}

// Replaces what the slot held without keeping it; a caller that wants to put it back must read it
// first with GetTypeDraw.
void SetTypeDraw(int16_t chartType, DrawType operation) {
  if (InTable(chartType)) gTables.draw[chartType] = operation;
}
void SetTypeDeclare(int16_t chartType, DeclareType operation) {
  if (InTable(chartType)) gTables.declare[chartType] = operation;
}
void SetTypeDefaults(int16_t chartType, TypeDefaults operation) {
  if (InTable(chartType)) gTables.defaults[chartType] = operation;
}

// Assigns all four columns at once, so operations set since the start are dropped, resize
// included.
void ResetChartTypeTables() { gTables = MakeStartTables(); }

// Builds a whole set to take one column from it; draw, declare and resize operations that were
// replaced stay replaced.
void ClearTypeDefaults() { gTables.defaults = MakeStartTables().defaults; }

// True for the shared stub alone. An empty slot gives false, and so does HierarchyDraw, which
// makes nothing but answers with an error.
bool IsStubTypeDraw(int16_t chartType) { return GetTypeDraw(chartType) == StubOperation; }

// A stub and an empty slot differ here: the stub answers kStatusOK with nothing drawn, the empty
// slot kStatusBadChartType. The operation takes no arguments and works on the current chart, which
// must be set beforehand.
PWStatus CallTypeDraw(int16_t chartType) {
  DrawType draw = GetTypeDraw(chartType);
  return draw ? draw() : kStatusBadChartType;
}

// Looks at the declare slot alone, so a type can declare its records even when its draw slot is
// empty or refuses.
PWStatus CallTypeDeclare(int16_t chartType) {
  DeclareType declare = GetTypeDeclare(chartType);
  return declare ? declare() : kStatusBadChartType;
}

/*
 * Holds working copies of a chart's axis attributes, shows them through pages picked by kind, and
 * writes changes back to the canvas. Init reads up to four requests (the main axis, its twin and a
 * crossing pair), adds the pages and opens one. Pages edit the requests in place and mark groups
 * through GetDirtFlags. On Apply or OK, OnCommand records an undo step, lets the pages apply, and
 * calls WriteRequests; a failure takes the step back and leaves the sheet open. A sheet built
 * without a view edits a caller's block of tick defaults instead, copied back by DoModal.
 */
#include "ui/axis/axis_sheet.h"

#include <cstring>

#include <QApplication>
#include <QPushButton>

#include "core/core_vars.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "platform/mfc/win_app.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/axis/axis_angle.h"
#include "ui/axis/axis_appearance.h"
#include "ui/axis/axis_binning.h"
#include "ui/axis/axis_break.h"
#include "ui/axis/axis_bubble_appearance.h"
#include "ui/axis/axis_bubble_labels.h"
#include "ui/axis/axis_category.h"
#include "ui/axis/axis_gradient.h"
#include "ui/axis/axis_pages.h"
#include "ui/axis/axis_radius.h"
#include "ui/axis/axis_timeline.h"
#include "ui/axis/axis_titles_3d.h"
#include "ui/axis/axis_value_ternary.h"
#include "ui/axis/axis_title_label.h"
#include "ui/axis/axis_value.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CAxisDialogPropSheet, CCancelDialogPropSheet)

namespace {

using PC = AxisPageClass;

constexpr int kStrAxisError = 3490;
constexpr int kStrContinue = 4424;
// The undo step of the canvas taken before the sheet writes.
constexpr int16_t kUndoAxisSheet = 50;

// The first two are groups taken out of a twin's read mask: 0x4 for both twins, 0x8000 for the
// second crossing request as well. The arrangement group goes the other way, being added to the
// main mask for some kinds on ternary charts.
constexpr uint64_t kOverlayGroup = 0x4;
constexpr uint64_t kRadiusPlaceGroup = 0x8000;
constexpr uint64_t kArrangementGroup = 0x20000;  // record 132

// The page group of a kind and of a start page: what a page needs of the kind's group.
enum Group : int { kNone = 0, kValueGroup = 1, kCategoryGroup = 2 };
enum Needs : int { kNeedsValue, kNeedsCategory, kNeedsEither, kNeedsNothing };

// Keeps a start page out of a sheet of the wrong group. kNone, the group of kinds 22 and 23,
// satisfies only kNeedsNothing, so a kind 22 sheet asked for start page 12 opens on its first
// page.
bool Allowed(Needs needs, int group) {
  switch (needs) {
    case kNeedsValue: return group == kValueGroup;
    case kNeedsCategory: return group == kCategoryGroup;
    case kNeedsEither: return group == kValueGroup || group == kCategoryGroup;
    case kNeedsNothing: return true;
  }
  return false;
}

struct PageChoice {
  int32_t key;  // a start page, or a profile value
  PC pageClass;
  Needs needs;
};

const PageChoice kStartPages[] = {
    {1, PC::kValue, kNeedsValue},          {2, PC::kCategory, kNeedsCategory},
    {3, PC::kAppearance, kNeedsEither},    {4, PC::kBreak, kNeedsValue},
    {5, PC::kTitleLabel, kNeedsEither},    {6, PC::kAngleValue, kNeedsEither},
    {7, PC::kRadiusAppearance, kNeedsValue}, {8, PC::kBubbleAppearance, kNeedsCategory},
    {9, PC::kBubbleLabels, kNeedsCategory}, {11, PC::kBinning, kNeedsCategory},
    {12, PC::kColourGradient, kNeedsValue}, {13, PC::kAppearance3D, kNeedsNothing},
    {14, PC::kTitlesLabels3D, kNeedsNothing}, {16, PC::kTimeLineTicks, kNeedsCategory},
};

// Profile values by page class (the 3D appearance page is 349 in both forms), with what the
// stored value needs of the kind's group.
const PageChoice kProfilePages[] = {
    {309, PC::kValue, kNeedsValue},           {216, PC::kBreak, kNeedsValue},
    {310, PC::kTitleLabel, kNeedsEither},     {211, PC::kAppearance, kNeedsEither},
    {315, PC::kCategory, kNeedsCategory},     {313, PC::kAngleValue, kNeedsEither},
    {213, PC::kAngleAppearance, kNeedsEither}, {212, PC::kRadiusAppearance, kNeedsValue},
    {314, PC::kBubbleAppearance, kNeedsCategory}, {317, PC::kBubbleLabels, kNeedsCategory},
    {251, PC::kTernaryValue, kNeedsValue},    {331, PC::kBinning, kNeedsCategory},
    {217, PC::kColourGradient, kNeedsValue},  {349, PC::kAppearance3D, kNeedsNothing},
    {352, PC::kTitlesLabels3D, kNeedsNothing}, {365, PC::kTimeLineTicks, kNeedsCategory},
    {253, PC::kSpiderLabels, kNeedsValue},
};

struct AxisRow {
  std::initializer_list<int> types;
  uint8_t kinds[5];
  uint8_t orientations[5];
};

// Flat tables of five bytes per chart type, for types 1 to 78: type 13 starts at byte (13 - 1) * 5
// = 60. Types missing from the rows, such as 11, keep zeroes.
struct AxisTables {
  uint8_t kinds[78 * 5] = {};
  uint8_t orientations[78 * 5] = {};
};

// Built once, on the first call, from rows that group the types sharing the same values. The
// static lifetime is what allows GetChartTypeAxisTables to hand out bare pointers.
const AxisTables& Tables() {
  static const AxisTables tables = [] {
    const AxisRow rows[] = {
        {{1, 17, 71, 73}, {1, 2, 0, 1, 2}, {7, 8, 0, 7, 8}},
        {{2, 3, 4, 10, 14, 18, 20, 45, 46, 49, 51, 53, 54, 55, 56, 57, 58, 59, 60, 68, 69, 70, 72, 74},
         {1, 2, 0, 1, 2},
         {8, 7, 0, 8, 7}},
        {{5, 6, 7, 8, 12}, {24, 25, 26, 0, 0}, {9, 7, 8, 0, 0}},
        {{9, 26, 27, 28, 61, 62}, {4, 5, 0, 4, 5}, {7, 8, 0, 7, 8}},
        {{13}, {1, 2, 3, 2, 3}, {9, 8, 7, 0, 0}},
        {{16, 23}, {27, 28, 29, 0, 0}, {8, 7, 9, 0, 0}},
        {{21}, {1, 2, 0, 0, 0}, {7, 8, 0, 0, 0}},
        {{22}, {10, 11, 0, 0, 0}, {7, 8, 0, 0, 0}},
        {{24, 32, 75, 76}, {4, 5, 6, 4, 5}, {7, 8, 9, 7, 8}},
        {{25, 29}, {27, 28, 23, 0, 0}, {7, 8, 9, 0, 0}},
        {{30, 42}, {20, 20, 20, 0, 0}, {7, 8, 9, 0, 0}},
        {{33, 36}, {3, 2, 1, 3, 2}, {7, 8, 9, 7, 8}},
        {{34}, {24, 25, 26, 1, 2}, {9, 7, 8, 0, 0}},
        {{35}, {22, 25, 26, 1, 2}, {9, 7, 8, 0, 0}},
        {{39}, {4, 5, 16, 4, 5}, {7, 8, 9, 7, 8}},
        {{41}, {33, 33, 33, 33, 33}, {7, 8, 9, 7, 8}},
        {{43, 50}, {3, 2, 0, 3, 2}, {7, 8, 0, 7, 8}},
        {{44}, {4, 5, 18, 4, 5}, {7, 8, 9, 7, 8}},
        {{52, 67}, {4, 5, 0, 4, 5}, {0, 0, 0, 0, 0}},
        {{63, 65}, {1, 2, 19, 1, 2}, {8, 7, 9, 8, 7}},
        {{64, 66}, {1, 2, 19, 1, 2}, {7, 8, 9, 7, 8}},
    };
    AxisTables t;
    for (const AxisRow& row : rows)
      for (int type : row.types) {
        std::memcpy(t.kinds + (type - 1) * 5, row.kinds, 5);
        std::memcpy(t.orientations + (type - 1) * 5, row.orientations, 5);
      }
    return t;
  }();
  return tables;
}

int16_t ChartTypeOf(const ChartAttrRequest& r) { return pwbytes::GetI16LE(r.chartRec); }

}  // namespace

// The tests run in order of precedence, so flags 0x200004 give 5 and not 1, and a word with none
// of these bits gives 2.
int16_t GetAxisScaleClass(uint32_t flags) {
  if (flags & 0x8) return 3;
  if (flags & 0x200000) return 5;
  if (flags & 0x100000) return 4;
  if (flags & 0x4) return 1;
  return 2;
}

UINT AxisSheetCaption(int32_t kind) {
  switch (kind) {
    case 1: case 31: case 33: return 3936;
    case 2: case 21: case 32: return 3937;
    case 3: return 3941;
    case 4: return 3938;
    case 5: return 3939;
    case 6: case 29: case 34: return 3940;
    case 10: case 18: return 1478;
    case 11: return 4300;
    case 16: return 4303;
    case 19: return 4307;
    case 20: return 4309;
    case 22: case 23: return 4322;
    case 24: return 4170;
    case 25: return 4417;
    case 26: return 4416;
    case 27: return 2501;
    case 28: return 2502;
    default: return 0;
  }
}

// Decides what Init reads and, through the masks it remembers, what can be written back. Kind 24
// on chart type 8 adds 0x80000 to the first mask and 0x400000 to the second.
ChartAttrGroups AxisSheetMainGroups(int32_t kind, int16_t chartType) {
  switch (kind) {
    case 10: case 11: return {0x1FFFF, 0};
    case 18: return {0x10017FFF, 0};
    case 20: return {0x37FFF, 0};
    case 21: return {0x57FFF, 0};
    case 22: return {0x97FFF, 0};
    case 23: return {0x84C01, 0x24C9F};
    case 24: return chartType == 8 ? ChartAttrGroups{0x84C01, 0x424C9F} : ChartAttrGroups{0x4C01, 0x24C9F};
    case 29: return {0x4C01, 0x24C9F};
    case 25: case 27: return {0x4C01, 0x993F};
    case 26: case 28: return {0x4C01, 0x12A5F};
    case 32: return {0x20017FFF, 0};
    case 33: return {(uint64_t(0x700) << 32) | 0x2C1, 0};
    default: return {0x17FFF, 0};
  }
}

void GetChartTypeAxisTables(const uint8_t** kinds, const uint8_t** orientations) {
  if (kinds) *kinds = Tables().kinds;
  if (orientations) *orientations = Tables().orientations;
}

// ---- Construction ----

CAxisDialogPropSheet::CAxisDialogPropSheet() {
  for (ChartAttrRequest& r : requests_) std::memset(static_cast<void*>(&r), 0, sizeof r);
}

// view_ and kind_ must be set before Init runs, because it finds the canvas through the one and
// picks axes, groups and pages by the other.
CAxisDialogPropSheet::CAxisDialogPropSheet(int32_t kind, int16_t chartId, int16_t axis, UINT captionId, PWChartViewWindow* view,
                                           int32_t startPage)
    : CCancelDialogPropSheet(captionId, AfxGetMainWnd(), 0) {
  // Each request starts cleared whole, not only its header.
  for (ChartAttrRequest& r : requests_) std::memset(static_cast<void*>(&r), 0, sizeof r);
  primarySelected_ = 1;
  view_ = view;
  kind_ = kind;
  Init(chartId, axis, startPage);
}

// The form without a chart. The caller's block is 176 bytes: four 40-byte tick and grid records
// from offset 0, then 16 bytes from recM62 at offset 160. With a null block the records stay zero
// and DoModal copies nothing back.
CAxisDialogPropSheet::CAxisDialogPropSheet(int32_t kind, UINT captionId, CWnd* parent, uint8_t* tickDefaults)
    : CCancelDialogPropSheet(captionId, parent, 0) {
  for (ChartAttrRequest& r : requests_) std::memset(static_cast<void*>(&r), 0, sizeof r);
  primarySelected_ = 1;
  view_ = nullptr;
  kind_ = kind;
  deferred_ = TRUE;
  tickDefaults_ = tickDefaults;
  if (tickDefaults_) {
    ChartAttrRequest& main = requests_[0];
    uint8_t* records[4] = {main.recM3, main.recM4, main.recM5, main.recM6};
    for (int i = 0; i < 4; ++i) std::memcpy(records[i], tickDefaults_ + 40 * i, 40);
    std::memcpy(main.recM62, tickDefaults_ + 160, 16);
  }
  Add(PC::kAppearance);
}

// The sheet owns the pages that Add creates; slots for pages the kind does not use are null, and
// deleting null does nothing.
CAxisDialogPropSheet::~CAxisDialogPropSheet() {
  for (CPropertyPage*& page : pages_) {
    delete page;
    page = nullptr;
  }
}

PWDrawingWindow* CAxisDialogPropSheet::DrawingWnd() const { return view_ ? view_->GetCurrentDrawingWindow() : nullptr; }

CPWCanvas* CAxisDialogPropSheet::Canvas() const {
  PWDrawingWindow* wnd = DrawingWnd();
  return wnd ? wnd->GetCanvas() : nullptr;
}

// The steps depend on each other: the chart type has to be read before the groups can be chosen,
// the requests before AddKindPages can look at the chart, and the pages must exist before
// ChooseStartPage picks one.
void CAxisDialogPropSheet::Init(int16_t chartId, int16_t axis, int32_t startPage) {
  // 1.
  CPWCanvas* canvas = Canvas();
  // 2.
  int16_t main = 0, twin = 0;
  // Beyond the special kinds, axes come in pairs, 1 with 2, 3 with 4 and 5 with 6, and the odd one
  // becomes main even when 2 or 4 was asked for: axis 4 gives main 3 and twin 4. Kind 20 ignores
  // the axis passed in, and kinds 24 to 29 use axis 1 as the twin.
  if (kind_ == 20) {
    main = 1;
    twin = 3;
  } else if (kind_ == 33) {
    main = axis;
  } else if (kind_ >= 24 && kind_ <= 29) {
    main = axis;
    twin = 1;
  } else if (axis == 1 || axis == 3) {
    main = axis;
    twin = int16_t(axis + 1);
  } else if (axis == 2 || axis == 4) {
    main = int16_t(axis - 1);
    twin = axis;
  } else if (axis == 5) {
    main = 5;
    twin = 6;
  }
  // 3. Kind 24's groups depend on the chart type, which the chart record gives.
  ChartAttrRequest& mainRequest = requests_[0];
  mainRequest.chartId = chartId;
  mainRequest.axis = main;
  int16_t chartType = 0;
  // Kind 24 picks its groups by chart type; on ternary charts kinds 1, 4, 5 and 6 also read the
  // arrangement record, which their value page edits.
  const bool ternaryKind = kind_ == 1 || kind_ == 4 || kind_ == 5 || kind_ == 6;
  // A first read of the chart record alone, just to learn the type; the request is then given its
  // full mask and read again.
  if ((kind_ == 24 || ternaryKind) && canvas) {
    mainRequest.mask = ChartGroup(14);
    mainRequest.mask2 = 0;
    canvas->GetChartAttributes(mainRequest.data());
    chartType = ChartTypeOf(mainRequest);
  }
  ChartAttrGroups groups = AxisSheetMainGroups(kind_, chartType);
  if (ternaryKind && (chartType == 30 || chartType == 42)) groups.mask |= kArrangementGroup;
  mainRequest.mask = groups.mask;
  mainRequest.mask2 = groups.mask2;
  if (canvas) canvas->GetChartAttributes(mainRequest.data());
  ChartAttrRequest& twinRequest = requests_[1];
  twinRequest.chartId = chartId;
  twinRequest.axis = twin;
  // The overlay group is read for the main request, so the twin takes the same groups without it:
  // 0x17FFF becomes 0x17FFB. Kind 33, whose main mask is a special one, starts its twin from
  // 0x17FFF.
  twinRequest.mask = (kind_ == 33 ? 0x17FFF : groups.mask) & ~kOverlayGroup;
  twinRequest.mask2 = 0;
  if (canvas) canvas->GetChartAttributes(twinRequest.data());
  // 4.
  for (int i = 2; i < 4; ++i) std::memset(static_cast<void*>(&requests_[i]), 0, sizeof requests_[i]);
  int16_t a = 0;
  switch (kind_) {
    // The crossing axis lies in the other pair: main 1 reads axis 3, another main reads axis 1.
    case 1: case 2: case 3: case 4: case 5: case 21: a = main == 1 ? 3 : 1; break;
    case 11: a = 3; break;
    case 10: a = 1; break;
    case 20: a = 5; break;
    default: break;
  }
  if (a) {
    // Kinds 10 and 11 also read group 0x8000 for the crossing axis. The last request drops that
    // and the overlay group, so 0xFFFF becomes 0x7FFB.
    const uint64_t cross = kind_ == 10 || kind_ == 11 ? 0xFFFF : 0x7FFF;
    requests_[2].chartId = chartId;
    requests_[2].axis = a;
    requests_[2].mask = cross;
    requests_[3].chartId = chartId;
    requests_[3].axis = int16_t(a + 1);
    requests_[3].mask = cross & ~(kOverlayGroup | kRadiusPlaceGroup);
    if (canvas) {
      canvas->GetChartAttributes(requests_[2].data());
      canvas->GetChartAttributes(requests_[3].data());
    }
  }
  // WriteRequests overwrites the masks with dirt bits, so what was read is remembered here to
  // limit those writes to groups that hold real values.
  for (int i = 0; i < 4; ++i) readMasks_[i] = requests_[i].mask;
  // 5.
  AddKindPages();
  // 6.
  ChooseStartPage(startPage);
  // 7.
  units_ = int16_t(view_ ? view_->GetCurrentUnits() : 0);
  primarySelected_ = 1;
  // 8.
  std::memset(dirt_, 0, sizeof dirt_);
}

// Tabs follow the order of the Add calls. A class already present is left alone, since pages_ has
// one slot per class; form matters only to the 3D appearance page.
void CAxisDialogPropSheet::Add(AxisPageClass pageClass, int form) {
  CPropertyPage*& slot = pages_[int(pageClass)];
  if (slot) return;
  switch (pageClass) {
    case PC::kValue: slot = new CAxisValue; break;
    case PC::kBreak: slot = new CAxisBreakPage; break;
    case PC::kTitleLabel: slot = new CAxisTitleLabelPage; break;
    case PC::kAppearance: slot = new CAxisAppearance; break;
    case PC::kCategory: slot = new CAxisCategoryPage; break;
    case PC::kAngleValue: slot = new CAxisAngleValue; break;
    case PC::kAngleAppearance: slot = new CAxisAngleAppearance; break;
    case PC::kRadiusAppearance: slot = new CAxisRadiusAppearance; break;
    case PC::kBubbleAppearance: slot = new CAxisBubbleAppearance; break;
    case PC::kBubbleLabels: slot = new CAxisBubbleLabels; break;
    case PC::kTernaryValue: slot = new CAxisValueTernary; break;
    case PC::kBinning: slot = new CAxisBinningDlg; break;
    case PC::kColourGradient: slot = new CAxisColorGradient; break;
    case PC::kAppearance3D: slot = new CAxisAppearance3D(form); break;
    case PC::kTitlesLabels3D: slot = new CAxisTitlesLabels3D; break;
    case PC::kTimeLineTicks: slot = new CAxisTimeLineTicks; break;
    case PC::kSpiderLabels: slot = new CAxisSpiderLabels; break;
    case PC::kCount: return;
  }
  AddPage(slot);
}

// Sorts chart types for AddKindPages: ternary charts give 1, and the types giving 100 or 200 get a
// value sheet without the axis break page.
int32_t CAxisDialogPropSheet::GetChartFamily() const {
  switch (ChartTypeOf(requests_[0])) {
    case 30: case 42: return 1;
    case 43: case 44: case 50: return 100;
    case 56: case 57: case 58: case 59: case 60: return 200;
    default: return 0;
  }
}

// Sets group_ along with the pages, because ChooseStartPage checks a wanted page against it. An
// unknown kind gets no pages and no group.
void CAxisDialogPropSheet::AddKindPages() {
  switch (kind_) {
    case 1: case 4: case 5: case 6: {
      group_ = kValueGroup;
      const int32_t family = GetChartFamily();
      if (family == 1) {
        Add(PC::kTernaryValue), Add(PC::kRadiusAppearance), Add(PC::kTitleLabel);
      } else if (family == 100 || family == 200) {
        Add(PC::kValue), Add(PC::kTitleLabel), Add(PC::kAppearance);
      } else {
        Add(PC::kValue), Add(PC::kBreak), Add(PC::kTitleLabel), Add(PC::kAppearance);
      }
      break;
    }
    case 2: case 3:
      group_ = kCategoryGroup;
      Add(PC::kCategory), Add(PC::kTitleLabel), Add(PC::kAppearance);
      break;
    case 10:
      group_ = kValueGroup;
      Add(PC::kValue), Add(PC::kRadiusAppearance);
      break;
    case 11:
      group_ = kValueGroup;
      Add(PC::kAngleValue), Add(PC::kAngleAppearance);
      break;
    case 16: case 18: case 19:
      group_ = kind_ == 18 ? kValueGroup : kCategoryGroup;
      Add(PC::kValue), Add(PC::kBubbleAppearance), Add(PC::kBubbleLabels);
      break;
    case 20:
      group_ = kValueGroup;
      Add(PC::kTernaryValue), Add(PC::kRadiusAppearance), Add(PC::kTitleLabel);
      break;
    case 21:
      group_ = kCategoryGroup;
      Add(PC::kCategory), Add(PC::kTitleLabel), Add(PC::kAppearance), Add(PC::kBinning);
      break;
    case 22:
      group_ = kNone;
      Add(PC::kValue), Add(PC::kColourGradient);
      break;
    case 23:
      group_ = kNone;
      Add(PC::kValue), Add(PC::kAppearance3D, 1), Add(PC::kTitlesLabels3D), Add(PC::kColourGradient);
      break;
    case 24: case 27: case 28: case 29:
      group_ = kValueGroup;
      Add(PC::kValue), Add(PC::kAppearance3D, 1), Add(PC::kTitlesLabels3D);
      // Among these kinds the gradient page is offered for chart type 8 alone, and then only while
      // bit 0x2000 of rec92 is set.
      if (ChartTypeOf(requests_[0]) == 8 && (pwbytes::GetU16LE(requests_[0].rec92) & 0x2000))
        Add(PC::kColourGradient);
      break;
    case 25: case 26:
      group_ = kCategoryGroup;
      Add(PC::kCategory), Add(PC::kAppearance3D, 0), Add(PC::kTitlesLabels3D);
      break;
    case 31:
      group_ = kValueGroup;
      Add(PC::kValue), Add(PC::kTitleLabel), Add(PC::kAppearance);
      break;
    case 32:
      group_ = kCategoryGroup;
      Add(PC::kTimeLineTicks), Add(PC::kTitleLabel);
      break;
    case 33:
      group_ = kValueGroup;
      Add(PC::kValue), Add(PC::kSpiderLabels), Add(PC::kBubbleAppearance);
      break;
    case 34:
      group_ = kValueGroup;
      Add(PC::kValue);
      break;
    default:
      group_ = kNone;
      break;
  }
}

// Zero means reopen the page stored in the profile. A page that is unknown, unsuited to the group
// or not in this sheet falls back to the first: with 315 stored, a category page, a kind 1 sheet
// of the value group opens at index 0.
void CAxisDialogPropSheet::ChooseStartPage(int32_t startPage) {
  const PageChoice* chosen = nullptr;
  if (startPage == 0) {
    const int32_t stored = pwprofile::GetProfileInt(QString::fromLatin1(kAxisEditingSection),
                                                    QString::fromLatin1(kAxisLastPanelEntry), 0);
    for (const PageChoice& c : kProfilePages)
      if (c.key == stored) chosen = &c;
  } else {
    for (const PageChoice& c : kStartPages)
      if (c.key == startPage) chosen = &c;
  }
  CPropertyPage* page = chosen && Allowed(chosen->needs, group_) ? pages_[int(chosen->pageClass)] : nullptr;
  SetActivePage(page && GetPageIndex(page) >= 0 ? GetPageIndex(page) : 0);
}

UINT CAxisDialogPropSheet::ProfileIdOf(const CPropertyPage* page) const {
  // Empty slots are null too, so a null page would otherwise match the first of them and return
  // its id.
  if (!page) return 0;
  for (const PageChoice& c : kProfilePages)
    if (pages_[int(c.pageClass)] == page) return UINT(c.key);
  return 0;
}

// ---- The pages' shared state ----

uint32_t* CAxisDialogPropSheet::GetDirtFlags(int16_t axis) {
  // Axis n uses word n - 1. Outside 1 to 100, such as axis 0 of a request that was never set up,
  // the caller gets a throwaway word that is cleared on each such call, so bits written to it do
  // not last.
  if (axis >= 1 && axis <= 100) return &dirt_[axis - 1];
  scratch_ = 0;
  return &scratch_;
}

// One word serves axes 1 to 6 together; WriteRequests sends it as the second mask of kinds 22 to
// 29.
uint32_t* CAxisDialogPropSheet::Get3DDirtFlags(int16_t axis) {
  if (axis >= 1 && axis <= 6) return &dirt3D_;
  scratch_ = 0;
  return &scratch_;
}

void CAxisDialogPropSheet::GetDirtyFlags(int16_t axis, int32_t** flags) {
  if (flags) *flags = reinterpret_cast<int32_t*>(GetDirtFlags(axis));
}

void CAxisDialogPropSheet::GetSharedDirtyFlags(int16_t axis, int32_t** flags) {
  if (flags) *flags = reinterpret_cast<int32_t*>(Get3DDirtFlags(axis));
}

// ---- The window and its commands ----

BOOL CAxisDialogPropSheet::OnInitDialog() {
  const BOOL result = CCancelDialogPropSheet::OnInitDialog();
  if (deferred_) {
    // Hiding Apply lets OK and Cancel close up to the right: OK where Cancel was, Cancel where
    // Apply was.
    if (QPushButton* apply = GetButton(ID_APPLY_NOW)) apply->hide();
    if (QPushButton* ok = GetButton(IDOK))
      ok->setText(pwresources::LoadStringResource(kStrContinue).value_or(QStringLiteral("Continue")));
    // Its one page shows the tick group alone: the sheet is as narrow as that.
    FitToActivePage();
  }
  return result;
}

intptr_t CAxisDialogPropSheet::DoModal() {
  const intptr_t result = CCancelDialogPropSheet::DoModal();
  // The caller's block changes only when the sheet ends with OK; a cancelled sheet leaves it as it
  // was. The layout mirrors the constructor's.
  if (deferred_ && result == IDOK && tickDefaults_) {
    const ChartAttrRequest& main = requests_[0];
    const uint8_t* records[4] = {main.recM3, main.recM4, main.recM5, main.recM6};
    for (int i = 0; i < 4; ++i) std::memcpy(tickDefaults_ + 40 * i, records[i], 40);
    std::memcpy(tickDefaults_ + 160, main.recM62, 16);
  }
  return result;
}

// Takes over Apply, and OK while Apply is enabled, on a sheet with a chart. Other commands go to
// the base class, including OK with Apply disabled, which has no edits to write.
BOOL CAxisDialogPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const bool clicked = HIWORD(wParam) == BN_CLICKED;
  QPushButton* applyButton = GetButton(ID_APPLY_NOW);
  const bool applyEnabled = applyButton && applyButton->isEnabled();
  // 3. A sheet built without a chart has nothing to write to.
  const bool due = clicked && !deferred_ && view_ && (id == ID_APPLY_NOW || (id == IDOK && applyEnabled));
  // 2.
  if (clicked && id == IDOK)
    pwprofile::WriteProfileInt(QString::fromLatin1(kAxisEditingSection), QString::fromLatin1(kAxisLastPanelEntry),
                               int(ProfileIdOf(GetActivePage())));
  if (!due) return CCancelDialogPropSheet::OnCommand(wParam, lParam);
  // A field still being typed in (OK pressed with Enter) commits when it loses the focus, as a
  // click on the button would make it; a value it refuses takes the focus back and was told.
  CPropertyPage* active = GetActivePage();
  QWidget* page = active ? active->GetSafeWidget() : nullptr;
  if (QWidget* typing = QApplication::focusWidget(); page && typing && page->isAncestorOf(typing)) {
    // Dropping the focus runs the field's commit through EN_KILLFOCUS at once. If the focus is
    // back inside the page right after, the value was refused and the command stops here;
    // otherwise the field gets the focus again, so the user's place is kept.
    typing->clearFocus();
    if (QWidget* back = QApplication::focusWidget(); back && page->isAncestorOf(back)) return TRUE;
    typing->setFocus(Qt::OtherFocusReason);
  }
  // 4. The step is taken before the pages apply: the value page writes its secondary axis switch
  // at once from its OnApply, which a step taken afterwards would hold as the state to go back to.
  CPWCanvas* canvas = Canvas();
  const bool stepped = canvas && RecordAppliedStep(canvas, kUndoAxisSheet);
  // The pages apply and the requests are written before OK ends the sheet, so that a change the
  // chart refuses or cannot be drawn with keeps the sheet open on its edits, and leaves neither
  // the chart changed nor a step to undo.
  pageWrote_ = false;
  // Applying lets the pages raise their dirt bits, which WriteRequests turns into masks, so the
  // order cannot be swapped.
  const bool applied = ApplyPages();
  if (!applied || !WriteRequests()) {
    // A page that refused to be left stopped the pages before the sheet wrote; only what a page
    // wrote itself is to be taken back then.
    if (stepped) TakeBackAppliedStep(applied || pageWrote_);
    pageWrote_ = false;
    // The pages were applied and so count as unmodified, though the write failed; marking the
    // visible one again allows another try.
    if (applied)
      if (CPropertyPage* shown = GetActivePage()) shown->SetModified(TRUE);
    return TRUE;
  }
  // 9. The pages were applied unmodified.
  if (id == IDOK) EndDialog(IDOK);
  return TRUE;
}

// Sends one request and sorts the outcome. A missing canvas counts as refused. The regeneration
// status is consulted only when a regeneration was asked for, so a write without one can end as
// stored or refused but not as undrawn.
CAxisDialogPropSheet::Stored CAxisDialogPropSheet::Store(ChartAttrRequest& request, bool regenerate) {
  // A cross request the kind never read holds no chart and nothing to store.
  if (request.axis == 0 && request.chartId == 0) return Stored::kStored;
  CPWCanvas* canvas = Canvas();
  if (!canvas || canvas->SetChartAttributes(request.data(), regenerate) == 0) return Stored::kRefused;
  // The regeneration told the person why the chart could not be drawn.
  return regenerate && CPWCanvas::GetChartRegenerationStatus() != 0 ? Stored::kNotDrawn : Stored::kStored;
}

bool CAxisDialogPropSheet::WriteFromPage(ChartAttrRequest& request) {
  // A sheet without a chart has nothing to write to.
  if (!Canvas()) return true;
  // Set before the write, so that OnCommand also takes back a write that ended as not drawn.
  pageWrote_ = true;
  const Stored s = Store(request, true);
  if (s == Stored::kRefused)
    pwui::MessageBox(m_hWnd, pwresources::LoadStringResource(kStrAxisError).value_or(QString()), QString(), MB_OK);
  return s == Stored::kStored;
}

bool CAxisDialogPropSheet::WriteRequests() {
  // A refused write is told here; a chart that could not be drawn was told by its regeneration.
  auto stored = [this](ChartAttrRequest& request, bool regenerate) {
    const Stored s = Store(request, regenerate);
    if (s == Stored::kRefused)
      pwui::MessageBox(m_hWnd, pwresources::LoadStringResource(kStrAxisError).value_or(QString()), QString(), MB_OK);
    return s == Stored::kStored;
  };
  ChartAttrRequest& main = requests_[0];
  ChartAttrRequest& twin = requests_[1];
  // The flags stay until every request is stored: the caller takes a failed write back whole,
  // and the next Apply or OK writes it all again.
  // 5.
  if (kind_ >= 22 && kind_ <= 29) {
    // These kinds write the main request alone, with the first mask it was read with; the second
    // mask comes from the flags raised through Get3DDirtFlags.
    main.mask2 = dirt3D_;
    if (!stored(main, true)) return false;
    std::memset(dirt_, 0, sizeof dirt_);
    return true;
  }
  // 6.
  if (kind_ == 33 || kind_ == 34) {
    if (!stored(main, true)) return false;
    std::memset(dirt_, 0, sizeof dirt_);
    return true;
  }
  // 7.
  const uint32_t classFlags = pwbytes::GetU32LE(main.axisRec + 32);
  // When true, the crossing pair is not written and the twin is the last request. The regenerate
  // argument goes with the last request, so earlier ones are stored without a redraw in between.
  // The two flag bits are those GetAxisScaleClass maps to 5 and 4.
  const bool twinLast = (classFlags & (0x200000 | 0x100000)) || kind_ == 16 || kind_ == 18 || kind_ == 19 ||
                        kind_ == 31 || kind_ == 32;
  // Only groups the sheet read: the others hold zeroes, not the chart's values.
  main.mask = *GetDirtFlags(main.axis) & readMasks_[0];
  // Both masks drop dirt bits outside the groups that were read: on the main axis the radius page
  // marks 0x2A2C1, and a kind 10 sheet that read 0x1FFFF sends 0xA2C1.
  twin.mask = *GetDirtFlags(twin.axis) & readMasks_[1];
  if (!stored(main, false) || !stored(twin, twinLast)) return false;
  if (!twinLast) {
    ChartAttrRequest& first = requests_[2];
    ChartAttrRequest& second = requests_[3];
    first.mask = *GetDirtFlags(first.axis) & readMasks_[2];
    second.mask = *GetDirtFlags(second.axis) & readMasks_[3];
    if (!stored(first, false) || !stored(second, true)) return false;
  }
  // 8.
  std::memset(dirt_, 0, sizeof dirt_);
  return true;
}

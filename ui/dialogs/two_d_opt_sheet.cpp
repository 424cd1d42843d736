/*
 * Builds the options sheet for a 2D chart, fills its pages from the chart's attribute records and
 * writes edited options back. The chart family decides which pages CreatePages makes and which
 * attribute groups GetLoadMask asks for; LoadValues then reads those groups into m_request and
 * decodes their bits into page members. On the way back each Apply method looks at the page's
 * dirty bits and edits the same records, mostly through Store. gOverlayOptionsMode redirects
 * several groups to their overlay counterparts, so it has to keep its value from construction
 * until the sheet is destroyed.
 */
#include "ui/dialogs/two_d_opt_sheet.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

#include <cmath>
#include <cstring>

#include "core/user_guide.h"
#include "core/bridges.h"
#include "model/dirty_units.h"
#include "model/canvas.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "ui/dialogs/two_d_opt_element_pages.h"
#include "ui/dialogs/two_d_opt_general_pages.h"
#include "ui/dialogs/two_d_opt_layout_pages.h"
#include "ui/dialogs/two_d_opt_pages.h"
#include "ui/dialogs/two_d_opt_polar_pages.h"
#include "ui/dialogs/two_d_opt_table_pages.h"
#include "ui/dialogs/two_d_opt_xy_pages.h"
#include "document/chart_windows.h"

namespace {

// OK stores the active page's template number under this section and entry, and OnInitDialog reads
// it back. The entry is shared by every chart family, so the stored page may not exist in the
// sheet that reads it.
const QString kProfileSection = QStringLiteral("2D Charts Options Dialogs");
const QString kProfileEntry = QStringLiteral("Active Page");

// Decides whether the stacking page gets a tab, and also whether LoadValues reads and
// ApplyStacking writes the negative-value switch. Types 68 and 70, for example, belong to the same
// family but are not in the list.
bool IsStackable(int32_t type) {
  return type == 17 || type == 18 || type == 65 || type == 66 || type == 69 || type == 72 || type == 73;
}

// The attribute records are plain bytes with fields at fixed offsets. Copying with memcpy avoids
// the alignment and aliasing trouble a pointer cast could bring; the bytes are taken in the
// machine's own order.
uint32_t Word32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void SetWord32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint16_t Word16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void SetWord16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
double Double(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
void SetDouble(uint8_t* p, double v) { std::memcpy(p, &v, 8); }

// The five limit-line blocks of the quality-control record after its flags word: upper control,
// upper warning, centre, lower warning, lower control.
enum LimitBlock { kUpperControl, kUpperWarning, kCentre, kLowerWarning, kLowerControl };
// The enum order is the storage order. kCentre is 2, so its block starts at 4 + 80 = 84, and the
// last block, kLowerControl, covers bytes 164 to 203. Reordering the enum would redirect reads and
// writes to other limit lines.
uint8_t* Block(ChartAttrRequest& r, int block) { return r.rec316 + 4 + 40 * block; }
const uint8_t* Block(const ChartAttrRequest& r, int block) { return r.rec316 + 4 + 40 * block; }
// Sets or clears the whole group of bits and leaves the rest of the word alone. With bits 0x5, a
// false value clears both 0x1 and 0x4.
void SetBits32(uint8_t* p, uint32_t bits, bool on) { SetWord32(p, on ? (Word32(p) | bits) : (Word32(p) & ~bits)); }

// The chart flags word sits 4 bytes into the chart record; the first two bytes hold the chart
// type, which the Apply methods read with Word16. Several bits are stored in the negative sense,
// for instance 0x8 set means not transparent and 0x10 set means no symbols.
uint32_t Flags(const ChartAttrRequest& r) { return Word32(r.chartRec + 4); }
void SetFlags(ChartAttrRequest& r, uint32_t v) { SetWord32(r.chartRec + 4, v); }
void SetFlag(ChartAttrRequest& r, uint32_t bit, bool on) { SetFlags(r, on ? (Flags(r) | bit) : (Flags(r) & ~bit)); }

// The drawing window stands for its frame: the platform's windows own their top-level frame.
CWnd* TopFrameOf(CWnd* window) { return window; }

// The page classes by their template numbers, for the remembered active page.
UINT TemplateOf(CPropertyPage* page) {
  if (dynamic_cast<C2dOptGeneral*>(page)) return 400;
  if (dynamic_cast<C2DOptElement*>(page)) return 401;
  if (dynamic_cast<C2DOptTableLayout*>(page)) return 402;
  if (dynamic_cast<C2DOptSpacing*>(page)) return 403;
  if (dynamic_cast<C2DOptStacking*>(page)) return 404;
  if (dynamic_cast<C2DOptElementPie*>(page)) return 405;
  if (dynamic_cast<C2DOptGridVector*>(page)) return 406;
  if (dynamic_cast<C2DOptOrientation*>(page)) return 407;
  if (dynamic_cast<C2DOptElementLineStep*>(page)) return 408;
  if (dynamic_cast<C2DOptPieLayout*>(page)) return 409;
  if (dynamic_cast<C2DOptElementScatter*>(page)) return 410;
  if (dynamic_cast<C2DOptElementStats*>(page)) return 411;
  if (dynamic_cast<C2dOptGeneralQC*>(page)) return 412;
  if (dynamic_cast<C2DOptSpiderGeneral*>(page)) return 413;
  if (dynamic_cast<C2dOptControlLimits*>(page)) return 414;
  if (dynamic_cast<C2DOptSpiderAxis*>(page)) return 415;
  if (dynamic_cast<C2dOptSpiderCatGroups*>(page)) return 416;
  if (dynamic_cast<C2DOptTernaryGeneral*>(page)) return 417;
  if (dynamic_cast<C2DOptContourGeneral*>(page)) return 418;
  if (dynamic_cast<C2DOptContourAppearance*>(page)) return 419;
  if (dynamic_cast<C2DOptBubble*>(page)) return 420;
  if (dynamic_cast<C2DOptPies*>(page)) return 421;
  if (dynamic_cast<C2dOptPolarGeneral*>(page)) return 422;
  if (dynamic_cast<C2DOptSpiderElements*>(page)) return 423;
  if (dynamic_cast<C2DOptTableCells*>(page)) return 424;
  if (dynamic_cast<C2DOptTableElements*>(page)) return 425;
  if (dynamic_cast<C2DOptTimeLine*>(page)) return 429;
  if (dynamic_cast<C2DOptGridGeneral*>(page)) return 430;
  if (dynamic_cast<C2DOptXYGeneral*>(page)) return 431;
  if (dynamic_cast<C2DOptXYVector*>(page)) return 432;
  // Zero stands for a page class that is not listed. OnCommand then falls back to the page's own
  // template id, while OnInitDialog compares with the numbers of this function alone.
  return 0;
}

}  // namespace

// Nonzero makes the sheet edit an overlay instead of the base chart: groups 36, 37 and 38 take the
// place of 14, 21 and 23. It must be set before the sheet is constructed, because page creation
// and loading already depend on it, and the destructor puts it back to zero.
int gOverlayOptionsMode = 0;
int gGeneralPageOverlayMode = 0;

IMPLEMENT_DYNAMIC(C2DOptSheet, CCancelDialogPropSheet)

C2DOptSheet::C2DOptSheet(int32_t family, CWnd* canvasWnd, CPWCanvas* canvas, const QString& caption,
                         int32_t chartType, int16_t chartId, UINT firstPage)
    : CCancelDialogPropSheet(caption, canvasWnd, firstPage),
      m_nFamily(family),
      m_pCanvasWnd(canvasWnd),
      m_pCanvas(canvas),
      m_nChartType(chartType) {
  // The sheet's axis groups are those of sub-id 0.
  m_request.axis = 0;
  // This constructor goes no further than the request and the mode copy. It calls neither
  // CreatePages nor LoadValues, so the sheet starts without pages of its own.
  m_request.chartId = chartId;
  gGeneralPageOverlayMode = gOverlayOptionsMode;
}

// Builds a filled sheet, and the order of the steps matters: the overlay type is asked from the
// canvas, the pages must exist before LoadValues can fill them, and both of the last two calls
// read the overlay mode.
C2DOptSheet::C2DOptSheet(int32_t family, CWnd* canvasWnd, const QString& caption, int32_t chartType, int16_t chartId,
                         UINT firstPage)
    : CCancelDialogPropSheet(caption, TopFrameOf(canvasWnd), firstPage),
      m_nFamily(family),
      m_pCanvasWnd(canvasWnd),
      m_pCanvas(nullptr),
      m_nChartType(chartType) {
  // The canvas stays null when the window is not a drawing window. The pages are still created,
  // but LoadValues then returns early for the attribute-based families and leaves the pages at
  // their defaults.
  if (auto* window = dynamic_cast<PWDrawingWindow*>(canvasWnd)) m_pCanvas = window->GetCanvas();
  m_request.axis = 0;
  m_request.chartId = chartId;
  gGeneralPageOverlayMode = gOverlayOptionsMode;
  m_nOverlayType = gOverlayOptionsMode && m_pCanvas ? m_pCanvas->GetCurrentOverlayType() : 0;
  CreatePages();
  LoadValues();
}

// The comma expression clears the overlay mode while the arguments are evaluated, which is before
// the constructor it delegates to runs. A sheet opened by caption id therefore edits the base
// chart. A caption that cannot be loaded becomes an empty string.
C2DOptSheet::C2DOptSheet(int32_t family, CWnd* canvasWnd, UINT captionId, int32_t chartType, int16_t chartId,
                         UINT firstPage)
    : C2DOptSheet(family, canvasWnd, (gOverlayOptionsMode = 0, pwresources::LoadStringResource(int32_t(captionId)).value_or(QString())), chartType, chartId,
                  firstPage) {}

// Pages are deleted through the member pointers, not through the sheet's page list. That matters
// because CreatePages can make a page without giving it a tab, such as the stacking page for chart
// type 1, and it would leak if only the listed pages were freed.
C2DOptSheet::~C2DOptSheet() {
  if (ownsPages_) {
    // The base lets go of its pages before they are deleted.
    while (GetPageCount()) RemovePage(0);
    delete m_pGeneral;
    delete m_pElement;
    delete m_pSpacing;
    delete m_pStacking;
    delete m_pOrientation;
    delete m_pLineStep;
    delete m_pPie;
    delete m_pScatter;
    delete m_pStats;
    delete m_pGeneralQC;
    delete m_pControlLimits;
    delete m_pContourGeneral;
    delete m_pContourAppearance;
    delete m_pXYVector;
    delete m_pXYGeneral;
    delete m_pTableLayout;
    delete m_pTableElements;
    delete m_pTableCells;
    delete m_pGridVector;
    delete m_pGridGeneral;
    delete m_pPies;
    delete m_pPolarGeneral;
    delete m_pPieLayout;
    delete m_pTimeLine;
    delete m_pBubble;
    delete m_pSpiderGeneral;
    delete m_pSpiderElements;
    delete m_pSpiderAxis;
    delete m_pSpiderCatGroups;
    delete m_pTernaryGeneral;
  }
  // Both modes are global, so without this reset the next sheet would inherit the overlay setting
  // of the one just closed.
  gOverlayOptionsMode = 0;
  gGeneralPageOverlayMode = 0;
}

// Maps a chart type to the family number that the rest of the sheet switches on. An unlisted type
// gives -1, for which CreatePages adds no pages. Families 5, 6 and 18 are handled further down but
// are not returned here, so a caller has to pass those numbers directly.
int32_t C2DOptSheet::FamilyOfChartType(int32_t t) {
  switch (t) {
    case 1: case 2: case 17: case 18: case 63: case 64: case 65: case 66:
    case 68: case 69: case 70: case 71: case 72: case 73: return 0;
    case 3: case 10: case 14: case 20: case 45: case 46: case 62: case 74: return 1;
    case 9: case 26: case 27: case 28: case 75: case 76: return 2;
    case 4: return 3;
    case 11: return 4;
    case 19: return 7;
    case 49: return 8;
    case 53: return 9;
    case 54: return 10;
    case 55: return 11;
    case 56: case 57: case 58: case 59: case 60: return 12;
    case 61: return 13;
    case 24: case 33: return 14;
    case 32: case 36: return 15;
    case 40: case 47: return 16;
    case 43: case 44: case 50: return 17;
    case 38: return 19;
    case 22: return 20;
    case 21: return 21;
    case 39: return 22;
    case 41: return 23;
    case 30: case 42: return 24;
    default: return -1;
  }
}

void C2DOptSheet::CreatePages() {
  ownsPages_ = true;
  // Leaves the sheet empty for a family out of range. Ownership has been taken already, which does
  // no harm since there is nothing to delete.
  if (m_nFamily > 24 || m_nFamily < 0) return;
  const bool overlay = gOverlayOptionsMode != 0;
  const int32_t t = m_nChartType;
  std::vector<CPropertyPage*> order;
  auto general = [&] { m_pGeneral = new C2dOptGeneral; order.push_back(m_pGeneral); };
  // With add false the page object still exists, is filled by LoadValues and freed by the
  // destructor, but the user gets no tab for it. This is how overlays of families 1, 2 and 3 lose
  // the orientation page.
  auto orientation = [&](bool add) {
    m_pOrientation = new C2DOptOrientation;
    if (add) order.push_back(m_pOrientation);
  };
  // The page is told its family before it is added, because the same class serves families 8 to 13
  // with different options.
  auto stats = [&] {
    m_pStats = new C2DOptElementStats;
    m_pStats->SetStatsFamily(m_nFamily);
    order.push_back(m_pStats);
  };
  auto spacing = [&](bool add) {
    m_pSpacing = new C2DOptSpacing;
    m_pSpacing->m_nChartKind = m_nFamily;
    if (add) order.push_back(m_pSpacing);
  };
  switch (m_nFamily) {
    case 0:
      general();
      m_pElement = new C2DOptElement;
      order.push_back(m_pElement);
      spacing(!overlay);
      // The stacking page is made for every type of this family, and the settings below rely on
      // that: the overlay line dereferences the pointer without a test. Only stackable types see
      // it as a tab.
      m_pStacking = new C2DOptStacking;
      if (IsStackable(t)) order.push_back(m_pStacking);
      if (overlay && (t == 18 || t == 72 || t == 73)) m_pStacking->m_bHideStartPosition = 1;
      if (overlay && t == 2) m_pGeneral->m_bHidePercent = true;
      break;
    case 1:
    // Family 6 borrows this layout and differs through the tests on m_nFamily. Within family 1,
    // type 46 gets the spacing page in place of the line page. Type 62 gets the line page without
    // a line choice but with the bar start, and its text set changes from the line texts chosen
    // above to the bar texts.
    case 6:
      general();
      if (m_nFamily == 1) m_pGeneral->m_nPositionTextId = C2dOptGeneral::kIdLineTexts;
      if (overlay) m_pGeneral->m_bHidePercent = true;
      if (m_nFamily == 1 && t == 46) {
        spacing(true);
      } else {
        m_pLineStep = new C2DOptElementLineStep;
        order.push_back(m_pLineStep);
        if ((m_nFamily == 1 && (t == 62 || t == 10)) || (m_nFamily == 6 && overlay)) m_pLineStep->m_bNoLineChoice = true;
        if ((m_nFamily == 1 && t == 62) || (m_nFamily == 6 && overlay)) m_pLineStep->m_bShowBarStart = true;
        if (m_nFamily == 1 && t == 20) m_pLineStep->m_bShowBarStart = false;
        if (m_nFamily == 1 && t == 62) m_pGeneral->m_nPositionTextId = C2dOptGeneral::kIdBarTexts;
      }
      orientation(!overlay);
      break;
    case 2:
      general();
      m_pGeneral->m_nPositionTextId =
          (t == 27 || t == 28) ? C2dOptGeneral::kIdLineTexts : C2dOptGeneral::kIdSymbolTexts;
      m_pScatter = new C2DOptElementScatter;
      order.push_back(m_pScatter);
      orientation(!overlay);
      break;
    case 3:
      general();
      m_pGeneral->m_nPositionTextId = C2dOptGeneral::kIdAreaTexts;
      orientation(!overlay);
      m_pStacking = new C2DOptStacking;
      order.push_back(m_pStacking);
      if (overlay) m_pStacking->m_bHideNegative = 1;
      break;
    case 4:
    case 7:
      m_pPie = new C2DOptElementPie;
      order.push_back(m_pPie);
      break;
    case 5:
      general();
      m_pElement = new C2DOptElement;
      order.push_back(m_pElement);
      orientation(true);
      break;
    case 8:
    case 9:
    case 10:
      general();
      if (m_nFamily == 9) m_pGeneral->m_bHidePercent = true;
      stats();
      orientation(true);
      spacing(true);
      break;
    case 11:
    case 13:
      general();
      if (m_nFamily == 13) {
        m_pGeneral->m_bHidePercent = true;
        m_pGeneral->m_nPositionTextId = C2dOptGeneral::kIdCurveTexts;
      }
      stats();
      orientation(true);
      break;
    case 12:
      m_pGeneralQC = new C2dOptGeneralQC;
      order.push_back(m_pGeneralQC);
      stats();
      orientation(true);
      m_pControlLimits = new C2dOptControlLimits;
      order.push_back(m_pControlLimits);
      break;
    case 14:
      m_pContourGeneral = new C2DOptContourGeneral;
      m_pContourGeneral->SetShowElementOptions(t != 33);
      m_pContourAppearance = new C2DOptContourAppearance;
      order = {m_pContourGeneral, m_pContourAppearance};
      break;
    case 15:
      m_pContourGeneral = new C2DOptContourGeneral;
      order = {m_pContourGeneral};
      break;
    case 16:
      m_pTableElements = new C2DOptTableElements;
      m_pTableLayout = new C2DOptTableLayout;
      m_pTableCells = new C2DOptTableCells;
      order = {m_pTableElements, m_pTableLayout, m_pTableCells};
      break;
    case 17:
      // Types 43 and 50 use the grid pages. Type 44 falls through on purpose and gets the XY pages
      // of family 18, although its family number remains 17.
      if (t != 44) {
        m_pGridGeneral = new C2DOptGridGeneral;
        m_pOrientation = new C2DOptOrientation;
        m_pGridVector = new C2DOptGridVector;
        order = {m_pGridGeneral, m_pOrientation, m_pGridVector};
        break;
      }
      [[fallthrough]];
    case 18:
      m_pXYGeneral = new C2DOptXYGeneral;
      m_pOrientation = new C2DOptOrientation;
      m_pXYVector = new C2DOptXYVector;
      order = {m_pXYGeneral, m_pOrientation, m_pXYVector};
      break;
    case 19:
      m_pPies = new C2DOptPies;
      m_pPieLayout = new C2DOptPieLayout;
      order = {m_pPies, m_pPieLayout};
      break;
    case 20:
      m_pPolarGeneral = new C2dOptPolarGeneral;
      order = {m_pPolarGeneral};
      break;
    case 21:
      m_pTimeLine = new C2DOptTimeLine;
      order = {m_pTimeLine};
      break;
    case 22:
      m_pBubble = new C2DOptBubble;
      order = {m_pBubble};
      break;
    case 23:
      m_pSpiderGeneral = new C2DOptSpiderGeneral;
      m_pSpiderElements = new C2DOptSpiderElements;
      m_pSpiderAxis = new C2DOptSpiderAxis;
      m_pSpiderCatGroups = new C2dOptSpiderCatGroups;
      order = {m_pSpiderGeneral, m_pSpiderElements, m_pSpiderAxis, m_pSpiderCatGroups};
      break;
    case 24:
      m_pTernaryGeneral = new C2DOptTernaryGeneral;
      order = {m_pTernaryGeneral};
      break;
  }
  // The order of the vector is the order of the tabs, and it is also the index OnInitDialog uses
  // to select the remembered page.
  for (CPropertyPage* page : order) AddPage(page);
}

// Names the group that holds the chart flags word. An Apply method that changes a flag has to
// include it in its Store call.
uint64_t C2DOptSheet::FlagsGroup() const { return ChartGroup(gOverlayOptionsMode ? 36 : 14); }

// Lists the attribute groups each family needs. For family 2 that is 0, 14, 21 and 23, or 0, 36,
// 37 and 38 for an overlay. Families 16 and 18 have no entry and give empty masks; LoadValues
// sends 16 to its own loader and returns early for 18. A record that LoadValues decodes is
// meaningful only if its group is named here.
ChartAttrGroups C2DOptSheet::GetLoadMask() const {
  const bool overlay = gOverlayOptionsMode != 0;
  const int g14 = overlay ? 36 : 14, g21 = overlay ? 37 : 21, g23 = overlay ? 38 : 23;
  auto of = [](std::initializer_list<int> groups) {
    uint64_t m = 0;
    for (int g : groups) m |= ChartGroup(g);
    return m;
  };
  ChartAttrGroups load;
  const int32_t t = m_nChartType;
  switch (m_nFamily) {
    case 0: load.mask = of({0, g14, 20}); break;
    case 1:
      load.mask = of({0, g14, 20, g21});
      if (t == 45 || t == 46 || t == 53 || t == 74) load.mask |= ChartGroup(24);
      break;
    case 2: load.mask = of({0, g14, g21, g23}); break;
    case 3: case 5: load.mask = of({0, g14}); break;
    case 4: case 7: load.mask = of({22}); break;
    case 6: load.mask = of({0, g14, g21}); break;
    case 8: load.mask = of({0, g14, 20, 25}); break;
    case 9: load.mask = of({0, g14, 20, 24}); break;
    case 10: load.mask = of({0, g14, 20, 25, 27}); break;
    case 11: load.mask = of({0, g14, 25}); break;
    case 12: load.mask = of({0, 12, g14, 26}); break;
    case 13: load.mask = of({0, g14, g21}); break;
    // Here group 23 goes into the second mask word, apart from the group 23 of the first mask used
    // by family 2, and it is not exchanged in overlay mode.
    case 14: case 15: load.mask = of({g14}); load.mask2 = ChartGroup(23); break;
    case 17: load.mask = of({g14, 28}); break;
    case 19: load.mask = of({22, 31}); break;
    case 20: load.mask = of({g14, 15}); break;
    case 21: load.mask = of({g14, 29}); break;
    case 22: load.mask = of({g14, 16}); break;
    case 23: load.mask = of({g14, 30}); break;
    case 24: load.mask = of({g14, 17}); break;
    default: break;
  }
  return load;
}

// Reads the records once and spreads them over the pages that exist. The conditions on family and
// type repeat those under which a record was requested, so a page is not filled from a group that
// was not loaded. The Apply methods have to mirror the bit meanings used here.
void C2DOptSheet::LoadValues() {
  const ChartAttrGroups load = GetLoadMask();
  // The masks tell GetChartAttributes which groups to fetch, so they must be in the request before
  // the call.
  m_request.mask = load.mask;
  m_request.mask2 = load.mask2;
  if (m_nFamily == 16) {
    LoadTableValues();
    return;
  }
  if (!m_pCanvas || (!load.mask && !load.mask2)) return;
  m_pCanvas->GetChartAttributes(m_request.data());
  const ChartAttrRequest& r = m_request;
  const uint32_t flags = Flags(r);
  m_dwChartFlags = flags;
  const int32_t f = m_nFamily, t = m_nChartType;
  const bool overlay = gOverlayOptionsMode != 0;
  const uint32_t rec297 = Word32(r.rec297);
  if (m_pGeneral && (f <= 3 || (f >= 8 && f <= 11) || f == 13)) {
    m_pGeneral->m_bTransparent = (flags & 0x8) == 0;
    m_pGeneral->m_bExcludeOutside = (flags & 0x100000) != 0;
    m_pGeneral->m_bDataOnly = (flags & 0x4000) != 0;
    // Family 2 has no percent option and is left out. Families 8 to 11 keep the switch in bit 0x4
    // of rec310, the others in chart flag 0x400. The loaded value is also remembered, since
    // ApplyGeneral hands it to SetAxisPercentMode as the earlier state.
    if (f != 2) {
      m_pGeneral->m_bPercent =
          (f >= 8 && f <= 11) ? ((Word32(r.rec310) & 0x4) != 0) : ((flags & 0x400) != 0);
      m_bPercentAtLoad = m_pGeneral->m_bPercent;
    }
    if (f == 1 || f == 2 || f == 13 || (f == 0 && (t == 68 || t == 69))) m_pGeneral->m_bHidePercent = true;
    m_pGeneral->m_nGridPosition = m_pCanvas->IsGridInFront(int16_t(t));
  }
  if (m_pElement && f == 0) m_pElement->m_bLine = (flags & 0x20000000) != 0;
  if (m_pSpacing && (f == 0 || f == 1 || (f >= 8 && f <= 10))) {
    if (!(f == 1 && t == 61)) {
      // Families 9 and 10 have only a category gap, so the series gap is not read for them and
      // ApplySpacing does not write it. The cast to int16_t restores the sign: a stored 0xFFF6 is
      // a gap of -10, not 65526.
      if (f == 0 || f == 1 || f == 8) m_pSpacing->m_nSeriesGap = int16_t(Word16(r.rec72));
      m_pSpacing->m_nCategoryGap = int16_t(Word16(r.rec72 + 2));
      // Each slider begins at the same value as its edit field, otherwise the two would disagree
      // when the page opens.
      m_pSpacing->m_nSeriesSlider = m_pSpacing->m_nSeriesGap;
      m_pSpacing->m_nCategorySlider = m_pSpacing->m_nCategoryGap;
    }
  }
  if (m_pStacking) {
    if (f == 0 && IsStackable(t)) m_pStacking->m_bShowNegative = (flags & 0x200000) != 0;
    // A set bit is choice 0 and a clear bit choice 1. ApplyStacking writes the bit by the same
    // rule, so a value survives loading and storing.
    if ((f == 0 && IsStackable(t)) || f == 3) m_pStacking->m_nStartPosition = (flags & 0x2000000) ? 0 : 1;
    if (f == 0 && (t == 68 || t == 69 || t == 72 || t == 73)) m_pStacking->m_bHideStartPosition = 1;
    if (f == 3) m_pStacking->m_bHideNegative = 1;
  }
  // Flag 0x20 is the normal orientation, so a cleared bit shows as swapped axes.
  if (m_pOrientation && (f == 1 || f == 2 || f == 3 || (f >= 8 && f <= 13) || f == 17 || f == 18))
    m_pOrientation->m_bSwapAxes = (flags & 0x20) == 0;
  if (m_pLineStep && f == 1) {
    C2DOptElementLineStep& p = *m_pLineStep;
    // These types use the page for open and close ticks, kept in rec282. Bits 0x8 and 0x10
    // suppress a tick, hence the comparison with zero, while 0x2 is a plain switch for exchanging
    // the sides.
    if (t == 45 || t == 53 || t == 74) {
      const uint32_t rec282 = Word32(r.rec282);
      p.m_bOpenCloseTicks = true;
      p.m_bOpenTicks = (rec282 & 0x8) == 0;
      p.m_bCloseTicks = (rec282 & 0x10) == 0;
      p.m_bSwapTicks = (rec282 & 0x2) != 0;
    } else {
      if (t == 62) {
        // Base chart and overlay keep their bar start in different bits of the same word, 0x10 and
        // 0x20. ApplyLineStep makes the same choice.
        p.m_nBarStart = (rec297 & (overlay ? 0x20u : 0x10u)) ? 1 : 0;
      } else {
        if (t == 10 || t == 20) p.m_bNoFill = true;
        p.m_bLine = (flags & 0x1000) != 0;
        p.m_bGaps = (flags & 0x80000) == 0;
        p.m_bFill = (rec297 & 0x1) != 0;
      }
      p.m_bSymbols = (flags & 0x10) == 0;
      p.m_nFillPlace = (rec297 & 0x2) ? 0 : 1;
    }
  }
  if (m_pScatter) {
    const uint16_t drops = Word16(r.rec187);
    m_pScatter->m_bLine = (flags & 0x1000) != 0;
    m_pScatter->m_bGaps = (flags & 0x80000) == 0;
    m_pScatter->m_bSymbols = (flags & 0x10) == 0;
    m_pScatter->m_bDropX = (drops & 0x1) != 0;
    m_pScatter->m_bDropY = (drops & 0x2) != 0;
  }
  if (m_pPie) {
    C2DOptElementPie& p = *m_pPie;
    const uint16_t pieFlags = Word16(r.rec95 + 12);
    if (f == 4) {
      p.m_bDoughnut = (pieFlags & 0x1) != 0;
      p.m_bTotal = (pieFlags & 0x2) != 0;
      // The record holds angles and radii as doubles and the page edits whole numbers, so the
      // fraction is cut off: 45.9 is shown as 45.
      p.m_nHoleRadius = uint32_t(std::trunc(Double(r.rec95 + 16)));
    }
    p.m_bHideExplodedFrame = (pieFlags & 0x4) != 0;
    p.m_nAngle = uint32_t(std::trunc(Double(r.rec95)));
    if (f == 7) {
      p.m_bSeriesLabelMode = true;
      // One number holds both the switch and the position. Zero means no series labels; otherwise
      // the list index is one less, so a stored 3 shows labels on with index 2. ApplyPie adds the
      // one again.
      const uint16_t position = Word16(r.rec95 + 10);
      if (position) {
        p.m_bSeriesLabels = 1;
        p.m_nLabelPosition = position - 1;
      } else {
        p.m_nLabelPosition = 0;
      }
    }
  }
  // The same check box can live in different records depending on the family. The cumulative
  // option is bit 0x2 of rec310 for families 8 and 10, but chart flag 0x1000 for family 11.
  if (m_pStats) {
    C2DOptElementStats& p = *m_pStats;
    const uint32_t rec310 = Word32(r.rec310);
    if (f == 8 || f == 10) {
      p.m_bCumulative = (rec310 & 0x2) != 0;
      p.m_nLineDirection = (rec310 & 0x1) ? 1 : 0;
      if (f == 10) p.m_nBarDirection = (Word32(r.rec311) & 0x1) ? 0 : 1;
    } else if (f == 9) {
      const uint32_t rec282 = Word32(r.rec282);
      p.m_bMean = (flags & 0x10) == 0;
      p.m_bWhiskerCaps = (rec282 & 0x100) != 0;
      // The width is a signed whole number of internal units at offset 68. It is converted to the
      // units of the canvas for editing, and ApplyStats converts it back.
      p.m_dWhiskerWidth = ToUserUnits(double(int32_t(Word32(r.rec282 + 68))));
    } else if (f == 11) {
      p.m_bCumulative = (flags & 0x1000) != 0;
      p.m_nLineDirection = (rec310 & 0x1) ? 1 : 0;
    } else if (f == 12) {
      const uint32_t centre = Word32(Block(r, kCentre));
      const uint32_t qc = Word32(r.rec316);
      p.m_bMeanRefLine = (centre & 0x1) != 0;
      p.m_bSymbols = (flags & 0x10) == 0;
      // The label switches are read where they are written, in the record's flags word.
      p.m_bRefLineLabels = (qc & 0x400) != 0;
      p.m_bDataLabels = (qc & 0x800) != 0;
    } else if (f == 13) {
      p.m_bSurvivalCurve = (flags & 0x1000) != 0;
      p.m_bSymbols = (flags & 0x10) == 0;
      p.m_bGaps = (flags & 0x80000) == 0;
    }
  }
  if (m_pControlLimits) {
    C2dOptControlLimits& p = *m_pControlLimits;
    const uint32_t qc = Word32(r.rec316);
    // A single bit feeds both check boxes. ApplyControlLimits sets it when either box is on, so
    // after ticking one box and loading again both appear ticked.
    p.m_bNegLowerControl = p.m_bNegLowerWarning = (qc & 0x8000) != 0;
    // Shown as the step writes it: the upper control block's switch.
    p.m_bShowControl = (Word32(Block(r, kUpperControl)) & 0x1) != 0;
    p.m_bShowWarning = (Word32(Block(r, kUpperWarning)) & 0x1) != 0;
    // In each block bit 0x2 means the limit is given in sigmas, which is mode 0; without it the
    // fixed value counts.
    p.m_nControlMode = (Word32(Block(r, kUpperControl)) & 0x2) ? 0 : 1;
    p.m_nWarningMode = (Word32(Block(r, kUpperWarning)) & 0x2) ? 0 : 1;
    // Taken from the upper block alone, since ApplyControlLimits writes the same sigma to the
    // upper and the lower one. The fixed limits that follow differ per side and come from their
    // own blocks.
    p.m_dControlSigma = Double(Block(r, kUpperControl) + 8);
    p.m_dWarningSigma = Double(Block(r, kUpperWarning) + 8);
    p.m_dControlUpper = Double(Block(r, kUpperControl) + 24);
    p.m_dControlLower = Double(Block(r, kLowerControl) + 24);
    p.m_dWarningUpper = Double(Block(r, kUpperWarning) + 24);
    p.m_dWarningLower = Double(Block(r, kLowerWarning) + 24);
  }
  if (m_pGeneralQC) {
    m_pGeneralQC->m_nQCFlags = Word32(r.rec316);
    m_pGeneralQC->m_bExcludeOutside = (flags & 0x100000) != 0;
    m_pGeneralQC->m_bTransparent = (flags & 0x8) == 0;
    m_pGeneralQC->m_bDataOnly = (flags & 0x4000) != 0;
  }
  LoadFamilyValues();
}

// The base class finishes with the activation first, and OnActivated then corrects visibility and
// focus on top of that. Its result is kept and returned unchanged. Other messages go straight to
// the base.
LRESULT C2DOptSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ACTIVATE && message != WM_ACTIVATEAPP)
    return CCancelDialogPropSheet::WindowProc(message, wParam, lParam);
  const LRESULT result = CCancelDialogPropSheet::WindowProc(message, wParam, lParam);
  OnActivated();
  return result;
}

// Runs on both activation and deactivation, since the message parameters are not examined.
void C2DOptSheet::OnActivated() {
  QWidget* sheet = GetSafeWidget();
  if (!sheet) return;
  if (QWidget* frame = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr; frame && !frame->isVisible()) {
    // The attribute keeps the frame from taking the activation when it appears, which would draw
    // it away from the sheet. It has to be set before show().
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->show();
  }
  // As a dialog takes the focus: its control that had it keeps it.
  QWidget* focused = QApplication::focusWidget();
  // If no widget has the focus, isAncestorOf receives null and returns false, so the sheet takes
  // the focus in that case too.
  if (focused != sheet && !sheet->isAncestorOf(focused)) sheet->setFocus(Qt::ActiveWindowFocusReason);
}

BOOL C2DOptSheet::OnInitDialog() {
  const BOOL result = CCancelDialogPropSheet::OnInitDialog();
  if (QWidget* sheet = GetSafeWidget()) RelayActivation(sheet, m_hWnd);
  // A missing entry reads as 0, which matches no page. The same happens when the stored page is
  // not part of this sheet: a stored 404 finds nothing for chart type 1, and the sheet keeps its
  // first page.
  const UINT wanted = UINT(pwprofile::GetProfileInt(kProfileSection, kProfileEntry, 0));
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    if (wanted && TemplateOf(page) == wanted) {
      // The controls are filled from the members before the page comes to the front. This is
      // limited to pages whose widget exists already.
      if (page->GetSafeWidget()) page->UpdateData(FALSE);
      SetActivePage(i);
      break;
    }
  }
  return result;
}

// Whisker widths are converted with this unit. Inches are the fallback when the sheet was not
// opened from a drawing window.
int C2DOptSheet::GetCanvasUnits() const {
  auto* window = dynamic_cast<PWDrawingWindow*>(m_pCanvasWnd);
  return window ? window->GetUnits() : kUnitsInches;
}

// Does the sheet's own work before the base class acts on the button: it remembers the page on OK,
// opens the guide, and records an undo step if something is about to be applied.
BOOL C2DOptSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  bool applying = id == ID_APPLY_NOW;
  if (id == IDOK) {
    // OK counts as an Apply only if the Apply button is enabled, meaning there are pending edits.
    // Closing an untouched sheet with OK thus adds no undo step.
    if (QPushButton* apply = GetButton(ID_APPLY_NOW)) applying = apply->isEnabled();
    if (CPropertyPage* active = GetActivePage()) {
      UINT number = TemplateOf(active);
      if (!number) {
        number = active->GetTemplateId();
        applying = false;
      }
      pwprofile::WriteProfileInt(kProfileSection, kProfileEntry, int(number));
    }
  }
  // 9 is the platform's IDHELP. The command is consumed here and does not reach the base class.
  if (id == 9 && GetActivePage()) {
    OpenUserGuide(0);
    return TRUE;
  }
  if (applying && m_pCanvas) {
    // A page that refuses to be left (a value it told) stops the Apply before anything is
    // written: that is no step to undo.
    CPropertyPage* active = GetActivePage();
    if (HIWORD(wParam) == BN_CLICKED && active && !active->OnKillActive()) return TRUE;
    // Recorded before the base class handles the command, so that undo returns to the chart as it
    // was before the pages write their values.
    RecordAppliedStep(m_pCanvas, kUndoChartOptions);
  }
  return CCancelDialogPropSheet::OnCommand(wParam, lParam);
}


// The common way to write. The caller names the groups it touches and passes a function that edits
// the record; the sheet's load mask goes along as well. Nonzero means success. On zero the user is
// told, provided there is a canvas, and the Apply methods pass the failure on as FALSE.
int16_t C2DOptSheet::Store(ChartAttrGroups edited, const std::function<void(ChartAttrRequest&)>& change) {
  const int16_t stored = ApplyChartAttributes(m_pCanvas, m_request, edited, change, GetLoadMask());
  if (!stored && m_pCanvas) ShowStoreFailure(CPWCanvas::GetChartAttributesStatus());
  return stored;
}

void C2DOptSheet::ShowStoreFailure(int16_t status) { ShowErrorMessage(kChartErrorMessage, status); }

BOOL C2DOptSheet::ApplyGeneral(C2dOptGeneral& page) {
  if (!page.m_dwDirty) return TRUE;
  const int32_t f = m_nFamily, t = m_nChartType;
  int16_t ok = 1;
  if (page.m_dwDirty & 0x1) {
    const bool statistics = f == 8 || f == 10 || f == 11;
    // The box does not reach the value axis of these types.
    const bool fixedAxis = t == 61 || t == 62 || t == 9 || t == 28 || t == 27 || t == 76;
    // For the listed types nothing is stored, but the dirty bit is still cleared below, so the
    // request counts as done.
    if (statistics || !fixedAxis) {
      const bool on = page.m_bPercent != 0;
      ok = Store({FlagsGroup() | ChartGroup(25), 0}, [&](ChartAttrRequest& r) {
        if (statistics) {
          SetWord32(r.rec310, on ? (Word32(r.rec310) | 0x4) : (Word32(r.rec310) & ~0x4u));
        } else {
          m_pCanvas->SetAxisPercentMode(r.data(), on ? 1 : 0, m_bPercentAtLoad);
        }
      });
      if (!ok) return FALSE;
    }
    // The percent edit is finished at this point. Dropping its bit keeps a later Apply from
    // repeating it if the store below fails; a failure above returns earlier and leaves the bit
    // set.
    page.m_dwDirty &= ~0x1u;
  }
  if (page.m_dwDirty & (0x2 | 0x4 | 0x10 | 0x100)) {
    const uint32_t bits = page.m_dwDirty;
    ok = Store({FlagsGroup(), 0}, [&](ChartAttrRequest& r) {
      if (bits & 0x2) {
        SetFlag(r, 0x8, !page.m_bTransparent);
        if (f == 8) m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x8, int16_t(Word16(r.chartRec)), m_nOverlayType, nullptr, 3);
      }
      if (bits & 0x4) SetFlag(r, 0x100000, page.m_bExcludeOutside != 0);
      // The grid position is no bit of the flags word. It is handed to the canvas directly, in the
      // course of the same store.
      if (bits & 0x10) m_pCanvas->SetGridInFront(int16_t(m_nChartType), page.m_nGridPosition == 1 ? 1 : 0);
      // Data-only also clears 0x8, so it has to follow the transparency step. With both edits
      // pending and transparency off, 0x8 is first set and then removed again.
      if (bits & 0x100) {
        if (page.m_bDataOnly) {
          SetFlags(r, (Flags(r) | 0x4000) & ~0x8u);
        } else {
          SetFlag(r, 0x4000, false);
        }
      }
    });
  }
  return ok ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyElement(C2DOptElement& page) {
  if (!(page.m_dwDirty & 0x1)) return TRUE;
  const bool on = page.m_bLine != 0;
  return Store({FlagsGroup(), 0}, [on](ChartAttrRequest& r) { SetFlag(r, 0x20000000, on); }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplySpacing(C2DOptSpacing& page) {
  if (!(page.m_dwDirty & 0x3)) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  // Families 9 and 10 have no series gap of their own. Writing it would put the page's unloaded
  // default into the record.
  const bool series = (bits & 0x1) && m_nFamily != 9 && m_nFamily != 10;
  return Store({ChartGroup(20), 0}, [&](ChartAttrRequest& r) {
    if (series) SetWord16(r.rec72, uint16_t(int16_t(page.m_nSeriesGap)));
    if (bits & 0x2) SetWord16(r.rec72 + 2, uint16_t(int16_t(page.m_nCategoryGap)));
  }) ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyStacking(C2DOptStacking& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  const bool negative = (bits & 0x1) && IsStackable(m_nChartType);
  // The axis record's word belongs to group 0, which the flags group alone would not store.
  return Store({FlagsGroup() | ChartGroup(0), 0}, [&](ChartAttrRequest& r) {
    if (negative) {
      if (page.m_bShowNegative) {
        SetFlag(r, 0x200000, true);
      } else {
        // Switching negative stacking off involves three changes: the flag goes, 0x2000000 is set,
        // and bit 0x400 is set in the axis word at offset 32.
        SetFlags(r, (Flags(r) & ~0x200000u) | 0x2000000);
        SetWord32(r.axisRec + 32, Word32(r.axisRec + 32) | 0x400);
      }
    }
    // Comes after the negative switch so that an explicit start position has the last word. If
    // both are edited and position 1 is chosen, the 0x2000000 set above is cleared again.
    if (bits & 0x2) SetFlag(r, 0x2000000, page.m_nStartPosition != 1);
  }) ? TRUE : FALSE;
}

// Does not use Store because the canvas has to swap its axes between reading the flags and writing
// them. It narrows the request to the flags group, reads afresh, changes bit 0x20, swaps, and then
// writes.
BOOL C2DOptSheet::ApplyOrientation(C2DOptOrientation& page) {
  if (!(page.m_dwDirty & 0x1) || !m_pCanvas) return TRUE;
  const ChartAttrGroups load = GetLoadMask();
  m_request.mask = FlagsGroup();
  m_request.mask2 = 0;
  m_pCanvas->GetChartAttributes(m_request.data());
  const uint32_t old = Flags(m_request);
  SetFlag(m_request, 0x20, page.m_bSwapAxes == 0);
  BOOL result = TRUE;
  // SwapChartAxes reports success as zero, the opposite of Store and SetChartAttributes. On
  // failure the flags word and the check box both return to the state just read, so the page does
  // not show an orientation the chart lacks.
  if (const int16_t swapped = m_pCanvas->SwapChartAxes(); swapped != 0) {
    SetFlags(m_request, old);
    page.m_bSwapAxes = (old & 0x20) ? 0 : 1;
    ShowStoreFailure(swapped);
    result = FALSE;
  } else if (!m_pCanvas->SetChartAttributes(m_request.data(), true)) {
    ShowStoreFailure(CPWCanvas::GetChartAttributesStatus());
    result = FALSE;
  }
  // The request is shared by the whole sheet, so the full load mask is put back on success and
  // failure alike.
  m_request.mask = load.mask;
  m_request.mask2 = load.mask2;
  return result;
}

BOOL C2DOptSheet::ApplyScatter(C2DOptElementScatter& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  int16_t ok = 1;
  if (bits & (0x2 | 0x4 | 0x8)) {
    ok = Store({FlagsGroup(), 0}, [&](ChartAttrRequest& r) {
      const int16_t type = int16_t(Word16(r.chartRec));
      if (bits & 0x2) {
        SetFlag(r, 0x1000, page.m_bLine != 0);
        m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x1000, type, m_nOverlayType, nullptr, 12);
      }
      // Gaps matter only for a drawn line. The test reads the flag after the line step above has
      // changed it, so turning the line off and editing gaps in one Apply leaves the gap bit as it
      // was.
      if ((bits & 0x4) && (Flags(r) & 0x1000)) SetFlag(r, 0x80000, !page.m_bGaps);
      if (bits & 0x8) {
        m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x8, type, m_nOverlayType, nullptr, 3);
        SetFlag(r, 0x10, !page.m_bSymbols);
        m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x10, type, m_nOverlayType, nullptr, -22);
      }
    });
  }
  if (ok && (bits & (0x40 | 0x80))) {
    const ChartAttrGroups drops{ChartGroup(gOverlayOptionsMode ? 38 : 23), 0};
    // The drop lines are written in two stores. The first turns both bits on, the script steps are
    // then called with both and with the chosen ones, and the second store keeps the choice. If
    // only Y is wanted, the low bits go to 3 and then to 2.
    ok = Store(drops, [](ChartAttrRequest& r) { SetWord16(r.rec187, uint16_t(Word16(r.rec187) | 0x3)); });
    if (ok) {
      const int16_t type = int16_t(m_nChartType);
      m_pCanvas->SetChartScriptStepEnabled(0x3, 0x3, type, m_nOverlayType, nullptr, 15);
      const uint16_t chosen = uint16_t((page.m_bDropX ? 0x1 : 0) | (page.m_bDropY ? 0x2 : 0));
      m_pCanvas->SetChartScriptStepEnabled(chosen, 0x3, type, m_nOverlayType, nullptr, 15);
      ok = Store(drops, [chosen](ChartAttrRequest& r) {
        SetWord16(r.rec187, uint16_t((Word16(r.rec187) & ~0x3u) | chosen));
      });
    }
  }
  return ok ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyPie(C2DOptElementPie& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store({ChartGroup(22), 0}, [&](ChartAttrRequest& r) {
    // The switches are collected in a local copy and written back once. Bits without a pending
    // edit keep their loaded value.
    uint16_t flags = Word16(r.rec95 + 12);
    auto set = [&flags](uint16_t bit, bool on) { flags = on ? uint16_t(flags | bit) : uint16_t(flags & ~bit); };
    if (bits & 0x1) set(0x1, page.m_bDoughnut != 0);
    if (bits & 0x2) set(0x2, page.m_bTotal != 0);
    if (bits & 0x40) set(0x4, page.m_bHideExplodedFrame != 0);
    SetWord16(r.rec95 + 12, flags);
    if (bits & 0x4) SetDouble(r.rec95, double(page.m_nAngle));
    if (bits & 0x8) SetDouble(r.rec95 + 16, double(page.m_nHoleRadius));
    // Stored one higher than the list index so that zero is free to mean no labels; index 0
    // becomes 1.
    if (bits & 0x10) SetWord16(r.rec95 + 10, uint16_t(page.m_bSeriesLabels ? page.m_nLabelPosition + 1 : 0));
  }) ? TRUE : FALSE;
}

double C2DOptSheet::ToUserUnits(double internal) const {
  double out = 0;
  InternalToUnits(int16_t(GetCanvasUnits()), internal, &out);
  return out;
}

// The inverse of ToUserUnits, with the same canvas unit. Both start from 0, so a conversion that
// sets nothing yields 0.
double C2DOptSheet::FromUserUnits(double length) const {
  double out = 0;
  UnitsToInternal(int16_t(GetCanvasUnits()), length, &out);
  return out;
}

BOOL C2DOptSheet::ApplyLineStep(C2DOptElementLineStep& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  const int32_t t = m_nChartType;
  const bool overlay = gOverlayOptionsMode != 0;
  // The three tick bits are rewritten together whichever of them was edited, since the page holds
  // the current state of each. The first two are inverted as in LoadValues: a ticked box clears
  // its bit.
  if (t == 45 || t == 46 || t == 53 || t == 74) {
    return Store({ChartGroup(24), 0}, [&](ChartAttrRequest& r) {
      uint32_t w = Word32(r.rec282);
      w = page.m_bOpenTicks ? (w & ~0x8u) : (w | 0x8);
      w = page.m_bCloseTicks ? (w & ~0x10u) : (w | 0x10);
      w = page.m_bSwapTicks ? (w | 0x2) : (w & ~0x2u);
      SetWord32(r.rec282, w);
    }) ? TRUE : FALSE;
  }
  const uint64_t lineGroup = ChartGroup(overlay ? 37 : 21);
  if (t == 62) {
    // Type 62 has nothing but the bar start to store here, so without that dirty bit the method
    // reports success at once.
    if (!(bits & 0x8000)) return TRUE;
    const uint32_t bit = overlay ? 0x20 : 0x10;
    // Index 1 ("from the least X") is the set bit, as the chart is loaded.
    return Store({lineGroup, 0}, [&](ChartAttrRequest& r) { SetBits32(r.rec297, bit, page.m_nBarStart == 1); })
               ? TRUE
               : FALSE;
  }
  int16_t ok = 1;
  if (bits & (0x1 | 0x2 | 0x4 | 0x10)) {
    ok = Store({FlagsGroup() | lineGroup, 0}, [&](ChartAttrRequest& r) {
      const int16_t type = int16_t(Word16(r.chartRec));
      if (bits & 0x2) {
        SetFlag(r, 0x1000, page.m_bLine != 0);
        m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x1000, type, m_nOverlayType, nullptr, 12);
      }
      if ((bits & 0x4) && (Flags(r) & 0x1000)) SetFlag(r, 0x80000, !page.m_bGaps);
      if (bits & (0x10 | 0x1)) {
        // Fill switch and fill place are written as a pair when either is dirty. Switching the
        // fill on also clears chart flag 0x800. Place index 1 clears bit 0x2 and index 0 sets it,
        // as LoadValues reads it.
        SetBits32(r.rec297, 0x1, page.m_bFill != 0);
        m_pCanvas->SetChartScriptStepEnabled(int32_t(Word32(r.rec297)), 0x1, type, m_nOverlayType, nullptr, 11);
        if (page.m_bFill) SetFlag(r, 0x800, false);
        SetBits32(r.rec297, 0x2, page.m_nFillPlace != 1);
      }
    });
  }
  // Symbols have a store of their own, which is skipped when the line store failed. What the first
  // store wrote stays in place if this one fails.
  if (ok && (bits & 0x8)) {
    ok = Store({FlagsGroup() | lineGroup, 0}, [&](ChartAttrRequest& r) {
      const int16_t type = int16_t(Word16(r.chartRec));
      m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x8, type, m_nOverlayType, nullptr, 3);
      SetFlag(r, 0x10, !page.m_bSymbols);
      m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x10, type, m_nOverlayType, nullptr, -22);
    });
  }
  return ok ? TRUE : FALSE;
}

// Splits by family because each keeps its options in other records. Where a family needs several
// stores, a failed one stops those after it.
BOOL C2DOptSheet::ApplyStats(C2DOptElementStats& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  const int32_t f = m_nFamily;
  int16_t ok = 1;
  // Shared by families 12 and 13. The flag is changed first because the script step is given the
  // updated flags word.
  auto symbols = [&](ChartAttrRequest& r) {
    SetFlag(r, 0x10, !page.m_bSymbols);
    m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x10, int16_t(Word16(r.chartRec)), m_nOverlayType, nullptr,
                                         -22);
  };
  if (f == 8 || f == 10) {
    // Either dirty bit writes both values, as the two options share one word.
    if (bits & (0x20 | 0x400))
      ok = Store({ChartGroup(25), 0}, [&](ChartAttrRequest& r) {
        SetBits32(r.rec310, 0x2, page.m_bCumulative != 0);
        SetBits32(r.rec310, 0x1, page.m_nLineDirection == 1);
      });
    if (ok && (bits & 0x200))
      ok = Store({ChartGroup(27), 0}, [&](ChartAttrRequest& r) { SetBits32(r.rec311, 0x1, page.m_nBarDirection == 0); });
  } else if (f == 9) {
    if (bits & 0x8) ok = Store({FlagsGroup(), 0}, [&](ChartAttrRequest& r) { SetFlag(r, 0x10, !page.m_bMean); });
    if (ok && (bits & 0x100))
      ok = Store({ChartGroup(24), 0}, [&](ChartAttrRequest& r) { SetBits32(r.rec282, 0x100, page.m_bWhiskerCaps != 0); });
    if (ok && (bits & 0x800) && page.m_bWhiskerCaps) {
      // The record takes whole internal units, so the converted width is rounded to the nearest:
      // 12.6 becomes 13. It is stored only while the whisker caps are on.
      const int32_t width = int32_t(std::lround(FromUserUnits(page.m_dWhiskerWidth)));
      ok = Store({ChartGroup(24), 0}, [width](ChartAttrRequest& r) { SetWord32(r.rec282 + 68, uint32_t(width)); });
    }
  } else if (f == 11) {
    if (bits & 0x20)
      ok = Store({FlagsGroup(), 0}, [&](ChartAttrRequest& r) {
        SetFlag(r, 0x1000, page.m_bCumulative != 0);
        m_pCanvas->SetChartScriptStepEnabled(int32_t(Flags(r)), 0x1000, int16_t(Word16(r.chartRec)), m_nOverlayType,
                                             nullptr, 12);
      });
    if (ok && (bits & 0x400))
      ok = Store({ChartGroup(25), 0}, [&](ChartAttrRequest& r) { SetBits32(r.rec310, 0x1, page.m_nLineDirection == 1); });
  } else if (f == 12) {
    ok = Store({FlagsGroup() | ChartGroup(26), 0}, [&](ChartAttrRequest& r) {
      if (bits & 0x10) {
        // The two directions are not symmetric. Switching the line on sets 0x1 and 0x4, switching
        // it off clears 0x1 and leaves 0x4 standing.
        if (page.m_bMeanRefLine) {
          SetBits32(Block(r, kCentre), 0x5, true);
        } else {
          SetBits32(Block(r, kCentre), 0x1, false);
        }
      }
      if (bits & 0x80) symbols(r);
      if (bits & (0x1 | 0x2)) {
        // 0x1C00 covers bits 0x400, 0x800 and 0x1000, which are cleared and rebuilt. Data labels
        // depend on the reference-line labels: with those off, a ticked data label box still
        // leaves 0x800 clear.
        uint32_t qc = Word32(r.rec316) & ~0x1C00u;
        if (page.m_bRefLineLabels) {
          qc |= 0x400;
          if (page.m_bDataLabels) qc |= 0x800;
        }
        SetWord32(r.rec316, qc);
        // Bit 0x8 of the five blocks follows the resulting 0x800 bit, not the check box, so that
        // the record stays consistent in itself.
        for (int b = 0; b < 5; ++b) SetBits32(Block(r, b), 0x8, (qc & 0x800) != 0);
        SetFlag(r, 0x2000, true);
      }
    });
  } else if (f == 13) {
    ok = Store({FlagsGroup(), 0}, [&](ChartAttrRequest& r) {
      if (bits & 0x40) SetFlag(r, 0x1000, page.m_bSurvivalCurve != 0);
      if (bits & 0x80) symbols(r);
      if (bits & 0x4) SetFlag(r, 0x80000, !page.m_bGaps);
    });
  }
  return ok ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyGeneralQC(C2dOptGeneralQC& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  int16_t ok = 1;
  // Each option is stored separately and a failure ends the chain, so options already stored
  // remain. Transparency precedes data-only because data-only clears 0x8 as well.
  if (bits & 0x2) ok = Store({FlagsGroup(), 0}, [&](ChartAttrRequest& r) { SetFlag(r, 0x8, !page.m_bTransparent); });
  if (ok && (bits & 0x4))
    ok = Store({FlagsGroup(), 0}, [&](ChartAttrRequest& r) { SetFlag(r, 0x100000, page.m_bExcludeOutside != 0); });
  if (ok && (bits & 0x100))
    ok = Store({FlagsGroup(), 0}, [&](ChartAttrRequest& r) {
      if (page.m_bDataOnly) {
        SetFlags(r, (Flags(r) | 0x4000) & ~0x8u);
      } else {
        SetFlag(r, 0x4000, false);
      }
    });
  if (ok && (bits & 0x1)) {
    // Types 59 and 60 exchange the meaning of the two plot kinds. Kind 1 gives 0x100 for type 57
    // but 0x80 for type 59. Both bits are cleared beforehand, so exactly one of them is set
    // afterwards.
    const bool reverse = m_nChartType > 58;
    ok = Store({ChartGroup(26), 0}, [&](ChartAttrRequest& r) {
      uint32_t qc = Word32(r.rec316) & ~0x180u;
      const bool first = page.m_nPlotKind == 1;
      qc |= (first != reverse) ? 0x100u : 0x80u;
      SetWord32(r.rec316, qc);
    });
  }
  return ok ? TRUE : FALSE;
}

BOOL C2DOptSheet::ApplyControlLimits(C2dOptControlLimits& page) {
  if (!page.m_dwDirty) return TRUE;
  const uint32_t bits = page.m_dwDirty;
  return Store({ChartGroup(26), 0}, [&](ChartAttrRequest& r) {
    // The record has one bit for the two check boxes, so either box is enough to set it.
    if (bits & 0x3) SetBits32(r.rec316, 0x8000, page.m_bNegLowerControl || page.m_bNegLowerWarning);
    if (bits & 0x4)
      for (int b : {kUpperControl, kLowerControl}) SetBits32(Block(r, b), 0x5, page.m_bShowControl != 0);
    if (bits & 0x8)
      for (int b : {kUpperWarning, kLowerWarning}) SetBits32(Block(r, b), 0x5, page.m_bShowWarning != 0);
    if (page.m_bShowControl && (bits & (0x10 | 0x40 | 0x100 | 0x200 | 0x400 | 0x800))) {
      // Mode 0 sets bit 0x2 and gives both blocks the same sigma. The other mode clears the bit
      // and writes a fixed value per side. The number belonging to the unused mode stays in the
      // record, so it is still there when the user switches back.
      if (page.m_nControlMode == 0) {
        for (int b : {kUpperControl, kLowerControl}) {
          SetBits32(Block(r, b), 0x2, true);
          SetDouble(Block(r, b) + 8, page.m_dControlSigma);
        }
      } else {
        for (int b : {kUpperControl, kLowerControl}) SetBits32(Block(r, b), 0x2, false);
        SetDouble(Block(r, kUpperControl) + 24, page.m_dControlUpper);
        SetDouble(Block(r, kLowerControl) + 24, page.m_dControlLower);
      }
    }
    if (page.m_bShowWarning && (bits & (0x20 | 0x80))) {
      // Works like the control limits, on the two warning blocks: the sigma is common, the fixed
      // values are separate.
      if (page.m_nWarningMode == 0) {
        for (int b : {kUpperWarning, kLowerWarning}) {
          SetBits32(Block(r, b), 0x2, true);
          SetDouble(Block(r, b) + 8, page.m_dWarningSigma);
        }
      } else {
        for (int b : {kUpperWarning, kLowerWarning}) SetBits32(Block(r, b), 0x2, false);
        SetDouble(Block(r, kUpperWarning) + 24, page.m_dWarningUpper);
        SetDouble(Block(r, kLowerWarning) + 24, page.m_dWarningLower);
      }
    }
  }) ? TRUE : FALSE;
}

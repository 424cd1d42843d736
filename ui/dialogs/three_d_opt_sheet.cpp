/*
 * Moves the 3D chart options between a chart's attribute records and the pages of a property
 * sheet. Construct picks the pages from the chart kind and fills their values from one attribute
 * request before any page window exists. On Apply a page calls back its own Apply step, which
 * passes Store a change that writes just the fields whose dirty bits are set. OnCommand records
 * the undo step before the base class handles the command, so it comes ahead of the stores. The
 * loading and storing sides share the same offsets, flags and m_request, so a change to one side
 * needs the same change on the other.
 */
#include "ui/dialogs/three_d_opt_sheet.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

#include <cmath>
#include <cstring>

#include "core/user_guide.h"
#include "core/bridges.h"
#include "model/canvas.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "document/chart_windows.h"

namespace {

const QString kProfileSection = QStringLiteral("3D Charts Options Dialogs");
const QString kProfileEntry = QStringLiteral("Active Page");
constexpr int16_t kChartErrorMessage = 11;
constexpr UINT kHelpCommand = 9;

// The records are plain bytes, so fields are copied with memcpy: a cast pointer could be
// misaligned and would break the aliasing rules. The bytes are taken in the machine's own order.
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
void SetBits32(uint8_t* p, uint32_t bits, bool on) { SetWord32(p, on ? (Word32(p) | bits) : (Word32(p) & ~bits)); }
// The operands widen to int, so ~bits carries ones above bit 15; the cast back to 16 bits drops
// them.
void SetBits16(uint8_t* p, uint16_t bits, bool on) {
  SetWord16(p, uint16_t(on ? (Word16(p) | bits) : (Word16(p) & ~bits)));
}

// Shown values: a stored fraction as whole percent, a stored length in 1/256 point as whole
// points, both truncated towards zero.
int Percent(double fraction) { return int(std::trunc(fraction * 100.0)); }
// 384 units, a point and a half, show as 1. Storing the shown number back would lose the half,
// which is why ApplyGrids compares before it writes.
int Points(int32_t units) { return int(units / 256); }

// Record 55: the plane flags and the thickness places, in the grids page's list order (west,
// north, bottom, south, east, top).
constexpr uint32_t kPlaneFlags[6] = {0x2, 0x4, 0x8, 0x800, 0x2000, 0x1000};
// Byte offsets in the record, matched by index with kPlaneFlags; both tables and the boxes arrays
// in LoadValues and ApplyGrids must keep one order.
constexpr int kPlaneThicknessAt[6] = {180, 184, 176, 196, 192, 188};
// Two bits that count together: the chart reads as flat only when both are set, and they are set
// or cleared as a pair.
constexpr uint32_t kFlatDisplay = 0x20 | 0x40;
constexpr uint32_t kOutsidePlanes = 0x400;
constexpr uint32_t kSquareGrid = 0x100;
constexpr uint32_t kExcludeOutside = 0x100000;

// Record -21: the symbol plane's axis-code pairs and the drop-line flags, by the page's index.
constexpr int16_t kFacePairs[3][2] = {{5, 9}, {5, 7}, {9, 7}};
// In the order of m_nDropLines, so index 3, none, is no flag at all.
constexpr uint16_t kDropFlags[4] = {0x4, 0x1, 0x2, 0x0};
constexpr uint16_t kAllDropFlags = 0x7;

// The drawing window stands for its frame: the platform's windows own their top-level frame.
CWnd* TopFrameOf(CWnd* window) { return window; }

}  // namespace

CObject* C3DOptionsSheet::CreateObject() { return new C3DOptionsSheet; }
IMPLEMENT_RUNTIMECLASS_(C3DOptionsSheet, CPropertySheet, kNoSchema, C3DOptionsSheet::CreateObject)

C3DOptionsSheet::C3DOptionsSheet() { Construct(-1, nullptr, 0, 0); }

// The base class gets the caption, parent and first page; Construct does the rest for every
// constructor, so the two captioned forms cannot drift apart.
C3DOptionsSheet::C3DOptionsSheet(int32_t kind, CWnd* canvasWnd, const QString& caption, int32_t chartType,
                                 int16_t chartId, UINT firstPage)
    : CCancelDialogPropSheet(caption, TopFrameOf(canvasWnd), firstPage) {
  Construct(kind, canvasWnd, chartType, chartId);
}

// A caption id with no string gives an empty caption rather than a failure.
C3DOptionsSheet::C3DOptionsSheet(int32_t kind, CWnd* canvasWnd, UINT captionId, int32_t chartType, int16_t chartId,
                                 UINT firstPage)
    : CCancelDialogPropSheet(pwresources::LoadStringResource(int32_t(captionId)).value_or(QString()),
                             TopFrameOf(canvasWnd), firstPage) {
  Construct(kind, canvasWnd, chartType, chartId);
}

C3DOptionsSheet::~C3DOptionsSheet() = default;

// The order matters: the kind decides which pages are added and which groups are asked for, and
// the chart id must be in the zeroed request before LoadValues sends it. A window that is not a
// drawing window, or null, leaves m_pCanvas null, and the pages then keep their initial values.
// The kind is handed to all seven pages, including those this kind does not add.
void C3DOptionsSheet::Construct(int32_t kind, CWnd* canvasWnd, int32_t chartType, int16_t chartId) {
  m_nKind = kind;
  m_pCanvasWnd = canvasWnd;
  auto* window = dynamic_cast<PWDrawingWindow*>(canvasWnd);
  m_pCanvas = window ? window->GetCanvas() : nullptr;
  m_nChartType = chartType;
  m_nChartId = chartId;
  std::memset(static_cast<void*>(&m_request), 0, sizeof m_request);
  m_request.chartId = chartId;
  AddPagesForKind();
  for (C3DOptionsBasePage* page : std::initializer_list<C3DOptionsBasePage*>{
           &m_appearance, &m_appearanceXYZ, &m_elements, &m_general, &m_grids, &m_size, &m_width})
    page->SetKind(kind);
  LoadValues();
}

// Bit 0 is common to all kinds; the second bit goes with the kind's own record, the one LoadValues
// reads in its switch. Kinds 6 and 7 share a record, and kind 3, like an unknown kind, has the
// common bit alone.
uint64_t C3DOptionsSheet::GetKindGroupMask(int32_t kind) {
  switch (kind) {
    case 0: return 0x40001;
    case 1: return 0x80001;
    case 2: return 0x100001;
    case 4: return 0x200001;
    case 5: return 0x400001;
    case 6:
    case 7: return 0x800001;
    default: return 0x1;
  }
}

uint64_t C3DOptionsSheet::GetChartGroupMask() { return 0x4000; }

// General and grids come first for every valid kind, and the kind's own page, if it has one,
// third; GetHelpTopic counts its topics in the same order. A kind outside 0 to 7, such as the
// default constructor's -1, gets no pages.
void C3DOptionsSheet::AddPagesForKind() {
  if (m_nKind < 0 || m_nKind > 7) return;
  AddPage(&m_general);
  AddPage(&m_grids);
  switch (m_nKind) {
    case 0: AddPage(&m_appearance); break;
    case 1: AddPage(&m_size); break;
    case 2: AddPage(&m_elements); break;
    case 4: AddPage(&m_width); break;
    case 6:
    case 7: AddPage(&m_appearanceXYZ); break;
    default: break;
  }
}

void C3DOptionsSheet::LoadValues() {
  m_request.mask = GetChartGroupMask();
  m_request.mask2 = GetKindGroupMask(m_nKind);
  if (!m_pCanvas) return;
  m_pCanvas->GetChartAttributes(m_request.data());
  const ChartAttrRequest& r = m_request;
  const uint32_t chartFlags = Word32(r.chartRec + 4);
  const uint32_t options = Word32(r.rec55 + 8);
  m_general.m_bExcludeOutside = (chartFlags & kExcludeOutside) ? 1 : 0;
  // One of the two flat bits alone still shows as 3D.
  m_general.m_b3D = (options & kFlatDisplay) == kFlatDisplay ? 0 : 1;
  m_general.m_bOutsidePlanes = (options & kOutsidePlanes) ? 1 : 0;

  C3DGrids& g = m_grids;
  int* boxes[6] = {&g.m_bWest, &g.m_bNorth, &g.m_bBottom, &g.m_bSouth, &g.m_bEast, &g.m_bTop};
  bool equal = true;
  for (int i = 0; i < 6; ++i) {
    *boxes[i] = (options & kPlaneFlags[i]) ? 1 : 0;
    const int32_t units = int32_t(Word32(r.rec55 + kPlaneThicknessAt[i]));
    g.m_anPlaneThickness[i] = Points(units);
    // The raw units are compared, not the whole points: 256 and 300 both show as 1 but are
    // different thicknesses, so the page must open in the one-plane mode.
    equal = equal && units == int32_t(Word32(r.rec55 + kPlaneThicknessAt[0]));
  }
  g.m_bSquareGrid = (options & kSquareGrid) ? 1 : 0;
  g.m_nThicknessMode = equal ? 0 : 1;
  g.m_nPlane = 0;
  // The thickness field starts with the plane selected above, index 0, west.
  g.m_nThickness = g.m_anPlaneThickness[0];

  switch (m_nKind) {
    case 0: {
      m_appearance.m_nSeriesWidth = Percent(Double(r.rec89 + 24));
      m_appearance.m_nCategoryWidth = Percent(Double(r.rec89 + 8));
      const uint16_t shape = Word16(r.rec89 + 34);
      // A shape code above 3 has no button on the page, so the page's initial 0 stays.
      if (shape <= 3) m_appearance.m_nShape = shape;
      break;
    }
    case 1:
      m_size.m_nRibbonWidth = Points(int32_t(Word32(r.rec91 + 4)));
      m_size.m_nRibbonThickness = Percent(Double(r.rec91 + 8));
      break;
    case 2: {
      // The page shows the first series.
      m_request.subM21 = 1;
      // The series record depends on the series number, so the request is sent again once that is
      // set. r refers to m_request and so sees the new answer.
      m_pCanvas->GetChartAttributes(m_request.data());
      const uint16_t drops = Word16(r.recM21 + 38);
      // The first flag found wins, so a record with 0x5 shows as 0, XY, although the YZ flag is
      // set too.
      m_elements.m_nDropLines = (drops & 0x4) ? 0 : (drops & 0x1) ? 1 : (drops & 0x2) ? 2 : 3;
      const int16_t first = int16_t(Word16(r.recM21 + 34)), second = int16_t(Word16(r.recM21 + 36));
      // This reverses kFacePairs: {9, 7} gives 2, {5, 7} gives 1 and {5, 9} falls through to 0. A
      // second code of 6 also reads as 2, though ApplyElements never writes it.
      m_elements.m_nSymbolPlane = ((first == 9 && second == 7) || second == 6) ? 2 : second == 7 ? 1 : 0;
      break;
    }
    case 4: m_width.m_nSurfaceWidth = Percent(Double(r.rec90 + 8)); break;
    // Kind 5 has no page of its own; its two options sit on the general page.
    case 5: {
      const uint16_t wire = Word16(r.rec92);
      m_general.m_bFillWireframe = (wire & 0x4000) ? 1 : 0;
      m_general.m_bColorByValue = (wire & 0x2000) ? 1 : 0;
      break;
    }
    case 6:
    case 7: {
      const uint32_t surface = Word32(r.rec127);
      // The contour boxes are read for kind 7 alone; for kind 6 they stay off whatever the record
      // holds.
      if (m_nKind == 7) {
        m_appearanceXYZ.m_bContoursOnSurface = (surface & 0x10) ? 1 : 0;
        m_appearanceXYZ.m_bContoursOnTop = (surface & 0x200) ? 1 : 0;
      }
      m_appearanceXYZ.m_bFillUnderSurface = (surface & 0x100) ? 1 : 0;
      // 0x20 outranks 0x40, so a record with both set shows projection 2.
      m_appearanceXYZ.m_nProjection = (surface & 0x20) ? 2 : (surface & 0x40) ? 1 : 0;
      break;
    }
    default: break;
  }
}

// Returns 0 for null or an unknown page, which callers take as "no page". The page classes are
// siblings, so the order of the tests does not matter.
UINT C3DOptionsSheet::TemplateOfPage(const CPropertyPage* page) {
  if (dynamic_cast<const C3DGeneral*>(page)) return k3DGeneralPageId;
  if (dynamic_cast<const C3DAppearance*>(page)) return k3DAppearancePageId;
  if (dynamic_cast<const C3DGrids*>(page)) return k3DGridsPageId;
  if (dynamic_cast<const C3DSize*>(page)) return k3DSizePageId;
  if (dynamic_cast<const C3DElements*>(page)) return k3DElementsPageId;
  if (dynamic_cast<const C3DWidth*>(page)) return k3DWidthPageId;
  if (dynamic_cast<const C3DAppearanceXYZ*>(page)) return k3DAppearanceXYZPageId;
  return 0;
}

int C3DOptionsSheet::GetHelpTopic() const {
  if (m_nKind < 0 || m_nKind > 7) return 0;
  const CPropertyPage* page = GetActivePage();
  // Kinds 3 and 5 have no page of their own, so the later kinds' topics move up.
  static constexpr int kFirstTopic[8] = {40101, 40104, 40107, 40110, 40112, 40115, 40117, 40120};
  // Each kind has one topic per page, in page order: kind 4 starts at 40112, so its width page is
  // 40114 and kind 5 begins at 40115.
  const int base = kFirstTopic[m_nKind];
  if (page == &m_general) return base;
  if (page == &m_grids) return base + 1;
  const bool ownPage = (m_nKind == 0 && page == &m_appearance) || (m_nKind == 1 && page == &m_size) ||
                       (m_nKind == 2 && page == &m_elements) || (m_nKind == 4 && page == &m_width) ||
                       ((m_nKind == 6 || m_nKind == 7) && page == &m_appearanceXYZ);
  return ownPage ? base + 2 : 0;
}

LRESULT C3DOptionsSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class goes first, so OnActivated sees the focus as that handling left it.
  const LRESULT result = CCancelDialogPropSheet::WindowProc(message, wParam, lParam);
  if (message == WM_ACTIVATE || message == WM_ACTIVATEAPP) OnActivated();
  return result;
}

void C3DOptionsSheet::OnActivated() {
  QWidget* sheet = GetSafeWidget();
  if (!sheet) return;
  // A hidden parent window is brought back without activation, so that showing it does not take
  // the activation from the sheet.
  if (QWidget* frame = sheet->parentWidget() ? sheet->parentWidget()->window() : nullptr; frame && !frame->isVisible()) {
    frame->setAttribute(Qt::WA_ShowWithoutActivating);
    frame->show();
  }
  // As a dialog takes the focus: its control that had it keeps it.
  QWidget* focused = QApplication::focusWidget();
  // With no focus widget at all, isAncestorOf(null) is false and the sheet takes the focus.
  if (focused != sheet && !sheet->isAncestorOf(focused)) sheet->setFocus(Qt::ActiveWindowFocusReason);
}

BOOL C3DOptionsSheet::OnInitDialog() {
  const BOOL result = CCancelDialogPropSheet::OnInitDialog();
  if (QWidget* sheet = GetSafeWidget()) RelayActivation(sheet, m_hWnd);
  // The page in use at the last OK, kept as a template number because positions differ between
  // kinds. 0 stands for no entry. A number this kind lacks, say 350 when the kind is 1, matches
  // nothing and leaves the page already active.
  const UINT wanted = UINT(pwprofile::GetProfileInt(kProfileSection, kProfileEntry, 0));
  for (int i = 0; wanted && i < GetPageCount(); ++i) {
    CPropertyPage* page = GetPage(i);
    if (TemplateOfPage(page) != wanted) continue;
    if (page->GetSafeWidget()) page->UpdateData(FALSE);
    SetActivePage(i);
    break;
  }
  return result;
}

BOOL C3DOptionsSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  bool applying = id == ID_APPLY_NOW;
  if (id == IDOK) {
    QPushButton* apply = GetButton(ID_APPLY_NOW);
    // OK counts as an Apply only while the Apply button is enabled; with nothing changed it leaves
    // no undo step.
    applying = apply && apply->isEnabled();
    if (CPropertyPage* active = GetActivePage()) {
      UINT number = TemplateOfPage(active);
      if (!number) {
        number = active->GetTemplateId();
        applying = false;
      }
      // Written on OK whether or not anything changed; Apply and Cancel do not touch the entry.
      pwprofile::WriteProfileInt(kProfileSection, kProfileEntry, int(number));
    }
  } else if (id == kHelpCommand || id == kIdHelp) {
    // F1 asks as the Help command does.
    if (GetActivePage()) {
      OpenUserGuide(GetHelpTopic());
      return TRUE;
    }
    applying = false;
  }
  if (m_pCanvas && applying) {
    // A page that refuses to be left (a value it told) stops the Apply before anything is
    // written: that is no step to undo.
    CPropertyPage* active = GetActivePage();
    if (HIWORD(wParam) == BN_CLICKED && active && !active->OnKillActive()) return TRUE;
    // One step is recorded here for the whole command, not in Store, which can run many times for
    // a single Apply.
    RecordAppliedStep(m_pCanvas, kUndoChartOptions);
  }
  return CCancelDialogPropSheet::OnCommand(wParam, lParam);
}

// mask2 names the groups to be stored, while load always names the kind's full set. A failure with
// a canvas shows the error message, and FALSE goes back to the page so that it keeps its dirty
// bits.
BOOL C3DOptionsSheet::Store(uint64_t mask2, const std::function<void(ChartAttrRequest&)>& change) {
  const ChartAttrGroups groups{GetChartGroupMask(), mask2};
  const ChartAttrGroups load{GetChartGroupMask(), GetKindGroupMask(m_nKind)};
  const int16_t stored = ApplyChartAttributes(m_pCanvas, m_request, groups, change, load);
  if (!stored && m_pCanvas) ShowErrorMessage(kChartErrorMessage, CPWCanvas::GetChartAttributesStatus());
  return stored ? TRUE : FALSE;
}

// Without a canvas the count is 0, so the loops in ApplyElements do not run.
int32_t C3DOptionsSheet::SeriesCount() const { return m_pCanvas ? m_pCanvas->GetEngineSeriesCount() : 0; }

BOOL C3DOptionsSheet::ApplyGeneral(C3DGeneral& page) {
  const uint32_t bits = page.GetDirty();
  // Only kind 5 loads the record that holds these two options, so for other kinds it is left alone
  // even if their bits are set.
  const bool wireframe = m_nKind == 5;
  return Store(GetKindGroupMask(m_nKind), [&](ChartAttrRequest& r) {
    // The record holds the opposite of the box: 3D off sets the flat bits.
    if (bits & 0x1) SetBits32(r.rec55 + 8, kFlatDisplay, page.m_b3D == 0);
    if (bits & 0x8) SetBits32(r.chartRec + 4, kExcludeOutside, page.m_bExcludeOutside != 0);
    if (bits & 0x10) SetBits32(r.rec55 + 8, kOutsidePlanes, page.m_bOutsidePlanes != 0);
    if (wireframe && (bits & 0x2)) SetBits16(r.rec92, 0x2000, page.m_bColorByValue != 0);
    if (wireframe && (bits & 0x4)) SetBits16(r.rec92, 0x4000, page.m_bFillWireframe != 0);
  });
}

BOOL C3DOptionsSheet::ApplyGrids(C3DGrids& page) {
  const uint32_t bits = page.GetDirty();
  return Store(GetKindGroupMask(m_nKind), [&](ChartAttrRequest& r) {
    if (bits & 0x1) {
      const int boxes[6] = {page.m_bWest, page.m_bNorth, page.m_bBottom, page.m_bSouth, page.m_bEast, page.m_bTop};
      for (int i = 0; i < 6; ++i) SetBits32(r.rec55 + 8, kPlaneFlags[i], boxes[i] != 0);
    }
    if (bits & 0x2) SetBits32(r.rec55 + 8, kSquareGrid, page.m_bSquareGrid != 0);
    if (bits & 0x4) {
      for (int i = 0; i < 6; ++i) {
        uint8_t* at = r.rec55 + kPlaneThicknessAt[i];
        if (page.m_nThicknessMode == 0) {
          // Every plane gets the one thickness, in 1/256 point. The page's limit of 35690 points
          // gives 9136640, well within 32 bits.
          SetWord32(at, uint32_t(int32_t(page.m_nThickness) * 256));
        } else if (page.m_anPlaneThickness[i] != Points(int32_t(Word32(at)))) {
          // A plane whose whole points were not changed keeps its stored fraction.
          SetWord32(at, uint32_t(int32_t(page.m_anPlaneThickness[i]) * 256));
        }
      }
    }
  });
}

BOOL C3DOptionsSheet::ApplyAppearance(C3DAppearance& page) {
  const uint32_t bits = page.GetDirty();
  return Store(GetKindGroupMask(m_nKind), [&](ChartAttrRequest& r) {
    if (bits & 0x1) SetDouble(r.rec89 + 24, page.m_nSeriesWidth / 100.0);
    if (bits & 0x2) SetDouble(r.rec89 + 8, page.m_nCategoryWidth / 100.0);
    // The same range that LoadValues accepts, so no code is stored that the page could not show
    // again.
    if ((bits & 0x4) && page.m_nShape >= 0 && page.m_nShape <= 3) SetWord16(r.rec89 + 34, uint16_t(page.m_nShape));
  });
}

BOOL C3DOptionsSheet::ApplyAppearanceXYZ(C3DAppearanceXYZ& page) {
  const uint32_t bits = page.GetDirty();
  return Store(GetKindGroupMask(m_nKind), [&](ChartAttrRequest& r) {
    if (bits & 0x1) SetBits32(r.rec127, 0x10, page.m_bContoursOnSurface != 0);
    if (bits & 0x2) SetBits32(r.rec127, 0x200, page.m_bContoursOnTop != 0);
    if (bits & 0x4) SetBits32(r.rec127, 0x100, page.m_bFillUnderSurface != 0);
    if (bits & 0x8) {
      // Both flags are written each time. Going from 2 to 1 must clear 0x20, or the next load
      // would still read 2.
      SetBits32(r.rec127, 0x20, page.m_nProjection == 2);
      SetBits32(r.rec127, 0x40, page.m_nProjection == 1);
    }
  });
}

// The page shows the first series, but a change goes to all of them, with one store per series and
// series numbers counted from 1. Just the series group is named for storing. The first store that
// fails ends the step with FALSE; series stored before it keep the new value.
BOOL C3DOptionsSheet::ApplyElements(C3DElements& page) {
  const uint32_t bits = page.GetDirty();
  const int32_t count = SeriesCount();
  constexpr uint64_t kSeriesGroup = 0x100000;
  if ((bits & 0x1) && page.m_nDropLines >= 0 && page.m_nDropLines < 4) {
    const uint16_t drops = kDropFlags[page.m_nDropLines];
    for (int32_t n = 1; n <= count; ++n) {
      m_request.subM21 = int16_t(n);
      if (!Store(kSeriesGroup, [&](ChartAttrRequest& r) {
            // Only the three drop-line bits are replaced: 0x13 with XZ chosen becomes 0x12.
            SetWord16(r.recM21 + 38, uint16_t((Word16(r.recM21 + 38) & ~kAllDropFlags) | drops));
          }))
        return FALSE;
    }
  }
  if ((bits & 0x2) && page.m_nSymbolPlane >= 0 && page.m_nSymbolPlane < 3) {
    // Both codes of the pair are stored together, because LoadValues needs the two to tell the
    // planes apart.
    const int16_t* pair = kFacePairs[page.m_nSymbolPlane];
    for (int32_t n = 1; n <= count; ++n) {
      m_request.subM21 = int16_t(n);
      if (!Store(kSeriesGroup, [&](ChartAttrRequest& r) {
            SetWord16(r.recM21 + 34, uint16_t(pair[0]));
            SetWord16(r.recM21 + 36, uint16_t(pair[1]));
          }))
        return FALSE;
    }
  }
  return TRUE;
}

BOOL C3DOptionsSheet::ApplySize(C3DSize& page) {
  const uint32_t bits = page.GetDirty();
  return Store(GetKindGroupMask(m_nKind), [&](ChartAttrRequest& r) {
    // The two fields differ in unit: the width is a length, so 250 points become 64000, while the
    // thickness is a fraction, so 50 percent becomes 0.5.
    if (bits & 0x2) SetWord32(r.rec91 + 4, uint32_t(int32_t(page.m_nRibbonWidth) * 256));
    if (bits & 0x1) SetDouble(r.rec91 + 8, page.m_nRibbonThickness / 100.0);
  });
}

BOOL C3DOptionsSheet::ApplyWidth(C3DWidth& page) {
  const uint32_t bits = page.GetDirty();
  return Store(GetKindGroupMask(m_nKind), [&](ChartAttrRequest& r) {
    // Stored as a fraction, the reverse of the Percent call in LoadValues: 25 becomes 0.25.
    if (bits & 0x1) SetDouble(r.rec90 + 8, page.m_nSurfaceWidth / 100.0);
  });
}

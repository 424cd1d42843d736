// The data window's printing: the print dialog's choice made into print bags, one per sheet or
// selection, each paginated by the grid, their pages numbered on from 1 across the job.
#include <algorithm>
#include <memory>

#include <QComboBox>
#include <QString>

#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_control.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/print_dialog.h"
#include "platform/mfc/print_info.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/controls/check_combo.h"
#include "views/print_dialogs.h"

namespace {

// An empty sheet prints a range of this many columns and rows.
constexpr int kEmptySheetCells = 10;

// A missing string resource gives an empty text, so the message box still appears.
void SayInvalidPrintInfo(HWND owner) {
  pwui::MessageBox(owner, pwresources::LoadStringResource(kStrInvalidPrintInfo).value_or(QString()), QString(), MB_OK);
}

}  // namespace

// printBags_ owns its bags through raw pointers, so they are freed here, and currentPrintBag_,
// which points at one of them, is cleared with them. Deleting a null slot does nothing.
void DataWind::ClearPrintBags() {
  for (DataPrintBag* bag : printBags_) delete bag;
  printBags_.clear();
  currentPrintBag_ = nullptr;
}

void DataWind::EndPrintData() { ClearPrintBags(); }

// Has to run before the first PrintDataPage. The options are set before the bags are added because
// each bag is paginated under them. A missing grid, print info or print dialog ends the job with a
// user exception after the message.
void DataWind::BeginPrintData(CDC* dc, CPrintInfo* info, const RECT*) {
  // 1.
  ClearPrintBags();
  PWGridCtl* grid = GetGrid();
  if (!grid || !info) {
    SayInvalidPrintInfo(m_hWnd);
    AfxThrowUserException();
  }
  // 2.
  grid->PrintSetOption(UG_PRINT_LEFTMARGIN, kDataPrintMargin);
  grid->PrintSetOption(UG_PRINT_RIGHTMARGIN, kDataPrintMargin);
  grid->PrintSetOption(UG_PRINT_TOPMARGIN, kDataPrintMargin);
  grid->PrintSetOption(UG_PRINT_BOTTOMMARGIN, kDataPrintMargin);
  grid->PrintSetOption(UG_PRINT_FRAME, 1);
  grid->PrintSetOption(UG_PRINT_TOPHEADING, 1);
  grid->PrintSetOption(UG_PRINT_SIDEHEADING, 1);
  // 3.
  int nextPage = 1, bagIndex = 0;
  const int current = grid->GetCurrentSheetIndex();
  const int sheets = grid->GetSheetCount();
  // A bag that fails takes no page and no slot, so the bags after it keep their numbers.
  const auto add = [&](int sheet, BOOL selectionOnly) {
    // AddPrintBag answers the page after the bag's last one. Two sheets of 3 and 2 pages give the
    // ranges 1 to 3 and 4 to 5, while nextPage goes from 1 to 4 to 6.
    const int after = AddPrintBag(dc, info, bagIndex, sheet, nextPage, selectionOnly);
    if (after == 0) return;
    nextPage = after;
    ++bagIndex;
  };
  if (info->m_bPreview) {
    // 4.
    printBags_.reserve(1);
    add(current, FALSE);
  } else {
    // 5.
    auto* dialog = dynamic_cast<CPrintDataDlg*>(info->m_pPD);
    // A null m_pPD ends here too, since a dynamic_cast of null is null. The preview branch does
    // without this dialog.
    if (!dialog) {
      SayInvalidPrintInfo(m_hWnd);
      AfxThrowUserException();
    }
    if (dialog->IsPrintAllSheets()) {
      printBags_.reserve(size_t(std::max(sheets, 0)));
      for (int sheet = 0; sheet < sheets; ++sheet) add(sheet, FALSE);
    } else if (dialog->m_pd.Flags & PD_PAGENUMS) {
      for (int sheet = 0; sheet < sheets; ++sheet)
        if (dialog->IsSheetChecked(sheet)) add(sheet, FALSE);
    } else if (dialog->m_pd.Flags & PD_SELECTION) {
      add(current, FALSE);
    } else {
      add(current, TRUE);
    }
  }
  // 6.
  if (info->m_pPD) {
    // With nextPage at 6 the range becomes 1 to 5. When no bag was made, nextPage is still 1 and
    // the last page becomes 0.
    PRINTDLG& pd = info->m_pPD->m_pd;
    pd.nMinPage = pd.nFromPage = 1;
    pd.nMaxPage = pd.nToPage = WORD(nextPage - 1);
  }
  // Paginating left the grid laid out for the last bag added. With no bag current, PrintDataPage
  // runs PrintInit again for the first page it prints, whichever bag holds it.
  currentPrintBag_ = nullptr;
}

// Returns the first page after the bag, or 0 when the bag was not made. The sheet is current only
// during the call: the former one is selected again on the way out, also when an exception passes
// through.
int DataWind::AddPrintBag(CDC* dc, CPrintInfo* info, int bagIndex, int sheet, int firstPage, BOOL selectionOnly) {
  PWGridCtl* grid = GetGrid();
  if (!grid || bagIndex < 0) return 0;
  // 1.
  const int previous = grid->GetCurrentSheetIndex();
  const bool changed = sheet != previous;
  if (changed && !grid->SelectSheet(sheet, FALSE)) {
    SayInvalidPrintInfo(m_hWnd);
    AfxThrowUserException();
  }
  const auto restore = [&] {
    if (changed) grid->SelectSheet(previous, FALSE);
  };
  int answer = 0;
  try {
    // 2.
    auto bag = std::make_unique<DataPrintBag>();
    bag->sheet = sheet;
    bool made = true;
    if (selectionOnly) {
      int startCol = 0, endCol = 0;
      int32_t startRow = 0, endRow = 0;
      // Any answer but 0 drops this bag with a message and no exception, so the job goes on.
      if (grid->GetSelectionRect(&startCol, &startRow, &endCol, &endRow) != 0) {
        SayInvalidPrintInfo(m_hWnd);
        made = false;
      } else {
        bag->range = RECT{startCol, startRow, endCol, endRow};
      }
    } else {
      SIZE extent{0, 0};
      grid->GetDataExtent(&extent, TRUE, sheet);
      // The grid counts a sheet without values as its corner cell alone.
      if (extent.cx <= 1 && extent.cy <= 1) extent = SIZE{kEmptySheetCells, kEmptySheetCells};
      // The extent is a count and the range holds the last index, so 10 columns become 0 to 9.
      bag->range = RECT{0, 0, extent.cx - 1, extent.cy - 1};
    }
    if (made) {
      // 3.
      const int pages = grid->PrintInit(dc, info ? info->m_pPD : nullptr, bag->range.left, bag->range.top,
                                        bag->range.right, bag->range.bottom);
      bag->firstPage = firstPage;
      // Both ends are included: firstPage 4 with 2 pages gives lastPage 5 and the answer 6. Zero
      // pages put lastPage below firstPage, so no page number falls in the bag.
      bag->lastPage = firstPage + pages - 1;
      // The slot is made while the unique_ptr still owns the bag, so a resize that throws leaks
      // nothing.
      if (size_t(bagIndex) >= printBags_.size()) printBags_.resize(size_t(bagIndex) + 1, nullptr);
      delete printBags_[size_t(bagIndex)];
      printBags_[size_t(bagIndex)] = bag.release();
      answer = firstPage + pages;
    }
  } catch (const CUserException&) {
    // A user exception ends the whole job and is passed on. Its handler has to stand before the
    // one for CException, its base class, which would catch it and let the job continue.
    restore();
    throw;
  } catch (const CException&) {
    // 4. Already a failure of this bag alone.
    SayInvalidPrintInfo(m_hWnd);
    answer = 0;
  } catch (...) {
    SayInvalidPrintInfo(m_hWnd);
    restore();
    throw;
  }
  // 5.
  restore();
  return answer;
}

// m_nCurPage counts through the whole job, so the bag is found by its page range and not by the
// current sheet.
void DataWind::PrintDataPage(CDC* dc, CPrintInfo* info, const RECT*) {
  PWGridCtl* grid = GetGrid();
  if (!grid || !info) return;
  const int page = int(info->m_nCurPage);
  // 1.
  DataPrintBag* bag = nullptr;
  for (DataPrintBag* b : printBags_)
    if (b && b->firstPage <= page && page <= b->lastPage) {
      bag = b;
      break;
    }
  if (!bag) {
    SayInvalidPrintInfo(m_hWnd);
    return;
  }
  // 3. The sheet is made current first: the layout is that of its own columns and rows.
  const int previous = grid->GetCurrentSheetIndex();
  const bool changed = bag->sheet != previous;
  if (changed && !grid->SelectSheet(bag->sheet, FALSE)) {
    SayInvalidPrintInfo(m_hWnd);
    return;
  }
  // 2.
  if (bag != currentPrintBag_) {
    currentPrintBag_ = bag;
    grid->PrintInit(dc, info->m_pPD, bag->range.left, bag->range.top, bag->range.right, bag->range.bottom);
  }
  // The grid counts pages within the bag: page 5 of the job, in a bag that starts at 4, is its
  // page 2.
  grid->PrintPage(dc, page - bag->firstPage + 1);
  if (changed) grid->SelectSheet(previous, FALSE);
}

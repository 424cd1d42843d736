// The grid's clipboard: the selection as Unicode text and as the grid's own cell clip, pasting
// either (and text from other programs), and clearing the selected cells.
#include <QFont>
#include <QFontInfo>
#include <QMimeData>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/intl_data_mgr.h"
#include "grid/grid_ctl.h"
#include "platform/mfc/ole_data_object.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_multi_select.h"
#include "grid/pw_tab.h"
#include "grid/win_cell.h"
#include "platform/clipboard/clipboard.h"
#include "platform/codepage/codepage.h"
#include "platform/globalmem/globalmem.h"
#include "platform/locale/locale.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/resources/string_table.h"
#include "platform/fonts/fonts.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/nls.h"

namespace {

// Holds 1 while PasteDataObject runs and is read through GetPasteInProgress. It is one value for
// the whole process, not one per grid, so a paste in one grid shows as in progress to all of them.
int gPasteInProgress = 0;

// ReadCellClip holds the clip's header and each block in it to both limits before it reads a cell,
// so a damaged count cannot start a huge loop.
constexpr int kMaxClipCols = 255;
constexpr int32_t kMaxClipRows = 32000;
// The least a cell of the clip takes: its version word.
constexpr qsizetype kLeastCellBytes = 2;

// A missing string gives a fixed text, so the callers can pass the result straight to a message
// box.
QString LoadMessage(int id) {
  return pwresources::LoadStringResource(id).value_or(QStringLiteral("Resource Error"));
}

// Both ends lie inside the block, hence the + 1 in the sizes: columns 2 to 4 are 3 wide, and a
// single cell is 1 by 1.
struct Block {
  int l;
  int32_t t;
  int r;
  int32_t b;
  int Width() const { return r - l + 1; }
  int32_t Height() const { return b - t + 1; }
};

// Copies the selection's blocks in the order the grid enumerates them; the enumeration gives 0 as
// long as there is a block. The order matters to the callers: GetCopyBlockShape measures the
// others against the first, and WriteCellClip expects neighbours to follow one another.
std::vector<Block> Blocks(PWGridCtl* grid) {
  std::vector<Block> blocks;
  Block k{};
  for (int rc = grid->EnumFirstBlock(&k.l, &k.t, &k.r, &k.b); rc == 0;
       rc = grid->EnumNextBlock(&k.l, &k.t, &k.r, &k.b))
    blocks.push_back(k);
  return blocks;
}

// A text's fields by the paste's rules: a double quote toggles quoting, a separator outside
// quotes ends a field, a carriage return, a line feed or both end a row.
template <typename Field>
void WalkFields(const std::u16string& text, char16_t separator, Field&& field) {
  // The loop runs one step past the last character so that the final field, which has no separator
  // after it, is handed over too. "a", tab, "b", CR, LF gives (0,0) "a" and (1,0) "b" and nothing
  // for row 1, while "a" and a tab gives an empty field at (1,0). An empty text still gives one
  // empty field at (0,0). Quote marks stay in the field, and a quote left open takes the rest of
  // the text into one field.
  int col = 0;
  int32_t row = 0;
  bool quoted = false;
  size_t start = 0;
  const size_t n = text.size();
  for (size_t i = 0; i <= n; ++i) {
    const char16_t c = i < n ? text[i] : u'\0';
    if (i < n && c == u'"') {
      quoted = !quoted;
      continue;
    }
    const bool end = i == n;
    const bool lineEnd = !end && !quoted && (c == u'\r' || c == u'\n');
    if (!end && !(lineEnd || (!quoted && c == separator))) continue;
    // Nothing after a last line end is no further row.
    if (!(end && start == n && (col > 0 || row > 0) && n > 0 && (text[n - 1] == u'\r' || text[n - 1] == u'\n')))
      field(col, row, text.substr(start, i - start));
    if (end) break;
    if (lineEnd) {
      // The line feed of a CR LF pair is stepped over here; otherwise it would end a second, empty
      // row, and each line pasted would land two rows below the last.
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      col = 0;
      ++row;
    } else {
      ++col;
    }
    start = i + 1;
  }
}

}  // namespace

// The format is registered on the first call and the number kept, so CopySelection and
// PasteDataObject ask for the same one.
UINT PWGridCtl::CellClipFormat() {
  static const UINT format = pwclipboard::RegisterClipboardFormat(QStringLiteral("Plotwell Grid Cell Format"));
  return format;
}

int PWGridCtl::GetPasteInProgress() { return gPasteInProgress; }

// ---- commands

bool PWGridCtl::OnGridCommand(UINT id) {
  // Gives true for a command dealt with here and false for an id it does not know. The order
  // decides who gets an edit command: an open tab name first, then an open cell editor, and the
  // selected cells last. Clear is not offered to the tab name and goes on to the other two.
  if (id == kGridCmdEscape) {
    OnEscapeCommand();
    return true;
  }
  if (OnRowColumnCommand(id)) return true;
  UINT message = 0;
  switch (id) {
    case kGridCmdCut: message = WM_CUT; break;
    case kGridCmdCopy: message = WM_COPY; break;
    case kGridCmdPaste: message = WM_PASTE; break;
    case kGridCmdClear: message = kWmClear; break;
    default: return false;
  }
  // 1. The tab's name field has the edit commands while it is open.
  if (m_tab && m_tab->IsRenaming() && id != kGridCmdClear) {
    if (id == kGridCmdCut) m_tab->CutFromRename();
    else if (id == kGridCmdCopy) m_tab->CopyFromRename();
    else m_tab->PasteIntoRename();
    return true;
  }
  // 3.
  if (m_editInProgress && m_editCtrl && pwmessages::IsWindow(m_editCtrl)) {
    // The message is sent, not posted, so the editor's text has already changed when
    // SendEditTextChanged tells of it.
    pwmessages::SendMessage(m_editCtrl, message, 0, 0);
    SendEditTextChanged(GetEditCol(), GetEditRow(), m_editCtrl);
    return true;
  }
  // 4.
  switch (id) {
    case kGridCmdCut: {
      // 2. Only a copy that reached the clipboard lets the cut record and clear the cells.
      bool offered = false;
      CopySelection(TRUE, TRUE, &offered);
      if (!offered) break;
      // The record comes before the clearing because it has to take the cells as they still are;
      // the clear command below keeps the same order.
      if (m_edit) RecordEdit(0, nullptr, 0, 0);
      ClearSelectedCells();
      break;
    }
    case kGridCmdCopy: CopySelection(FALSE, TRUE); break;
    case kGridCmdClear:
      RecordEdit(14, nullptr, 0, 0);
      ClearSelectedCells();
      break;
    case kGridCmdPaste: {
      // 5.
      pwclipboard::ClipboardDataObject data;
      data.AttachClipboard();
      PasteDataObject(&data);
      UpdateFormulaBar();
      NotifyDataChanged(GetSheetId(m_currentSheet), 1, -1, -1);
      break;
    }
    default: break;
  }
  return true;
}

// ---- copy

QMimeData* PWGridCtl::CopySelection(BOOL, BOOL toClipboard, bool* offered) {
  // Has two ways out. With toClipboard false the caller gets a QMimeData and owns it. With
  // toClipboard true the result is null whether or not the copy worked, so a caller that must
  // know, as the cut does, has to pass offered.
  if (offered) *offered = false;
  // 1.
  std::u16string text;
  BuildSelectionText(&text);
  // 3.
  int written = 0;
  QByteArray clip;
  try {
    clip = StoreArchiveToBytes([&](CArchive& ar) { written = WriteCellClip(ar); });
  } catch (...) {
    return nullptr;
  }
  // WriteCellClip gives 0 when it refuses the selection. The clipboard has not been opened by
  // then, so what it held before stays.
  if (!written) return nullptr;
  // 2, 4.
  auto mime = std::make_unique<QMimeData>();
  mime->setText(QString::fromStdU16String(text));
  mime->setData(pwclipboard::MimeTypeForFormat(CellClipFormat()), clip);
  if (!toClipboard) return mime.release();
  // The size counts the closing zero that CF_UNICODETEXT needs, at two bytes a character: "ab"
  // makes 6 bytes.
  QByteArray unicode(reinterpret_cast<const char*>(text.c_str()), qsizetype((text.size() + 1) * 2));
  const HGLOBAL textMem = pwglobalmem::GlobalFromBytes(unicode, GMEM_MOVEABLE | GMEM_ZEROINIT);
  const HGLOBAL clipMem = pwglobalmem::GlobalFromBytes(clip, GMEM_MOVEABLE | GMEM_ZEROINIT);
  // Both memory blocks must exist and the clipboard must be open before EmptyClipboard runs; a
  // failure up to here frees what was made and leaves the old contents in place.
  if (!textMem || !clipMem || !pwclipboard::OpenClipboard(m_hWnd)) {
    if (textMem) pwglobalmem::GlobalFree(textMem);
    if (clipMem) pwglobalmem::GlobalFree(clipMem);
    return nullptr;
  }
  pwclipboard::EmptyClipboard();
  // A handle the clipboard accepts belongs to it from then on and must not be freed here; only a
  // refused one is still ours. The copy counts as offered when both formats were taken, so a cut
  // does not clear cells whose clip is missing.
  const bool textSet = pwclipboard::SetClipboardData(CF_UNICODETEXT, textMem) != 0;
  if (!textSet) pwglobalmem::GlobalFree(textMem);
  const bool clipSet = pwclipboard::SetClipboardData(CellClipFormat(), clipMem) != 0;
  if (!clipSet) pwglobalmem::GlobalFree(clipMem);
  pwclipboard::CloseClipboard();
  if (offered) *offered = textSet && clipSet;
  return nullptr;
}

// Joins the selected cells with a tab when the next one is in the same row and a line feed when
// the row changes, so 1 and 2 in one row over 3 in the next give 1, tab, 2, line feed, 3. This
// relies on the cells coming row by row. A cell that is not stored adds no text but keeps its
// separator, which holds the columns in line. The bounds returned also take in selected cells
// whose text is left out, and are all zero when nothing is selected.
RECT PWGridCtl::BuildSelectionText(std::u16string* text) {
  RECT bounds{0, 0, 0, 0};
  if (!text || !m_GI) return bounds;
  text->clear();
  // 1.
  SIZE used{};
  GetDataExtent(&used, TRUE, -1);
  // 2. Cells past the used extent add nothing, so whole columns copy only their used part.
  int col = 0;
  int32_t row = 0;
  bool first = true;
  bool pending = false;
  int32_t pendingRow = 0;
  CUGCell cell;
  for (int rc = EnumFirstSelected(&col, &row); rc == 0; rc = EnumNextSelected(&col, &row)) {
    if (first) {
      bounds = RECT{col, row, col, row};
      first = false;
    } else {
      bounds.left = std::min<LONG>(bounds.left, col);
      bounds.right = std::max<LONG>(bounds.right, col);
      bounds.top = std::min<LONG>(bounds.top, row);
      bounds.bottom = std::max<LONG>(bounds.bottom, row);
    }
    if (col >= used.cx || row >= used.cy) continue;
    if (pending) text->push_back(row == pendingRow ? u'\t' : u'\n');
    if (IsCellStored(m_currentSheet, col, row) && GetCell(col, row, &cell) == UG_SUCCESS)
      text->append(cell.GetText());
    pending = true;
    pendingRow = row;
  }
  return bounds;
}

// Tells whether the selected blocks join into one table, and gives 0 without touching the outputs
// when they do not. Shape 1 is a single block, 2 is blocks stacked in the same columns, 3 is
// blocks side by side in the same rows. A first block of 3 columns by 2 rows with 4 more rows in
// the same columns gives 3 by 6, shape 2; with 2 more columns in the same rows it gives 5 by 2,
// shape 3.
int PWGridCtl::GetCopyBlockShape(int* columns, int32_t* rows, int* shape) {
  if (!m_GI) return 0;
  // 1.
  SIZE used{};
  GetDataExtent(&used, TRUE, -1);
  const int lastCol = int(used.cx);
  const int32_t lastRow = int32_t(used.cy);
  // 2.
  const std::vector<Block> blocks = Blocks(this);
  if (blocks.empty()) return 0;
  const Block first = blocks.front();
  int totalCols = first.Width();
  int32_t totalRows = first.Height();
  const bool wholeColumns = first.t == 0 && first.b == m_GI->m_numberRows - 1;
  bool lastSameCols = true;
  // 3.
  for (size_t i = 1; i < blocks.size(); ++i) {
    // Only the later blocks are cut to the used extent; the first keeps its full size. A second
    // whole column therefore does not match the first one's rows unless the data reaches the
    // sheet's last row, and the 0 that follows sends WriteCellClip to its own test for a run of
    // columns.
    Block b = blocks[i];
    b.r = std::min(b.r, lastCol);
    b.b = std::min(b.b, lastRow);
    const bool sameCols = b.l == first.l && b.r == first.r;
    const bool sameRows = b.t == first.t && b.b == first.b;
    if (!sameCols && !sameRows) return 0;
    if (!sameCols || wholeColumns) totalCols += b.Width();
    else totalRows += b.Height();
    lastSameCols = sameCols;
  }
  // 4.
  if (columns) *columns = totalCols;
  if (rows) *rows = totalRows;
  if (shape) *shape = blocks.size() == 1 ? 1 : (lastSameCols ? 2 : 3);
  return 1;
}

// Writes the clip that ReadCellClip reads back, so the two must change together: columns, rows and
// shape as three 32-bit numbers, then for each block its width and height and its cells row by
// row. Gives 0 when the selection cannot be written as one clip.
int PWGridCtl::WriteCellClip(CArchive& ar) {
  if (!m_GI) return 0;
  int columns = 0, shape = 0;
  int32_t rows = 0;
  std::vector<Block> blocks;
  // 1. A run of whole columns picked one by one is one block over every row.
  if (!GetCopyBlockShape(&columns, &rows, &shape)) {
    blocks = Blocks(this);
    bool accepted = !blocks.empty() && blocks.front().t == 0 &&
                    blocks.front().b == m_GI->m_numberRows - 1;
    // A block has to start on the last column of the one before it or on the next column. Columns
    // 2 to 3 followed by 4 pass; 2 followed by 4 do not.
    for (size_t i = 1; accepted && i < blocks.size(); ++i)
      accepted = blocks[i].l == blocks[i - 1].r || blocks[i].l == blocks[i - 1].r + 1;
    if (!accepted) {
      pwui::MessageBox(m_hWnd, LoadMessage(2530), QString(), MB_ICONEXCLAMATION | MB_OK);
      return 0;
    }
    const Block run{blocks.front().l, 0, blocks.back().r, m_GI->m_numberRows - 1};
    blocks = {run};
    columns = run.Width();
    rows = run.Height();
    shape = 0;
  } else {
    blocks = Blocks(this);
  }
  // 2.
  SIZE used{};
  GetDataExtent(&used, TRUE, -1);
  ar << int32_t(columns) << int32_t(rows) << int32_t(shape);
  // 3. A missing cell is written as an empty one rather than made in the sheet for the copy.
  for (const Block& b : blocks) {
    ar << int32_t(b.Width()) << int32_t(b.Height());
    for (int32_t row = b.t; row <= b.b; ++row)
      for (int col = b.l; col <= b.r; ++col) {
        if (IsCellStored(m_currentSheet, col, row)) {
          PWWinCell* cell = GetGridCell(col, row);
          // The archive is half written at this point, but CopySelection throws it away when the
          // answer is 0.
          if (!cell) return 0;
          cell->Serialize(ar);
        } else {
          PWWinCell empty(m_GI, col, int(row), m_cellTypeIndex);
          empty.Serialize(ar);
        }
      }
  }
  return 1;
}

// ---- paste

int PWGridCtl::PasteDataObject(pwclipboard::ClipboardDataObject* data) {
  // Takes the first format it finds and tries no other: the grid's own clip comes first because it
  // carries whole cells, then a drag's text, the clipboard's Unicode text and last CF_TEXT. Gives
  // 1 when something was pasted.
  if (!data) return 0;
  // 1.
  const int previous = gPasteInProgress;
  gPasteInProgress = 1;
  int pasted = 0;
  // 2.
  try {
    if (data->IsDataAvailable(CellClipFormat())) {
      const HGLOBAL mem = data->GetGlobalData(CellClipFormat());
      const QByteArray bytes = mem ? pwglobalmem::GlobalBytes(mem) : QByteArray();
      if (mem) pwglobalmem::GlobalFree(mem);
      pasted = PasteCellClip(bytes);
    } else if (auto* dragged = dynamic_cast<COleDataObject*>(data);
               dragged && dragged->IsDataAvailable(CF_UNICODETEXT)) {
      // A drag's text is its own, not the clipboard's.
      const QString text = dragged->GetUnicodeText();
      if (!text.isEmpty()) {
        PasteUnicodeText(text.toStdU16String(), DEFAULT_CHARSET);
        pasted = 1;
      }
    } else if (data->IsDataAvailable(CF_UNICODETEXT)) {
      InternationalDataMgr* intl = GetIntlDataMgr();
      // Sizes are in bytes, the buffer in characters: 512 characters are 1024 bytes. If the text
      // needs more, the call has left the size it wants, and one second try is made with a
      // character to spare; 3000 bytes wanted gives 1501 characters.
      std::vector<char16_t> buffer(512, u'\0');
      int32_t size = int32_t(buffer.size() * 2);
      int32_t charset = 1;
      bool got = intl && intl->GetClipboardTextWide(buffer.data(), &size, &charset);
      if (intl && !got && size > int32_t(buffer.size() * 2)) {
        buffer.assign(size_t(size) / 2 + 1, u'\0');
        size = int32_t(buffer.size() * 2);
        got = intl->GetClipboardTextWide(buffer.data(), &size, &charset);
      }
      if (got) {
        buffer.back() = u'\0';
        PasteUnicodeText(std::u16string(buffer.data()), charset);
        pasted = 1;
      }
    } else if (data->IsDataAvailable(CF_TEXT)) {
      // PasteClipboardText gives 0 for success, the reverse of the result here.
      pasted = PasteClipboardText(data) == 0 ? 1 : 0;
    }
  } catch (const std::bad_alloc&) {
    pasted = 0;
  }
  // 4.
  gPasteInProgress = previous;
  SIZE used{};
  GetDataExtent(&used, TRUE, -1);
  return pasted;
}

int PWGridCtl::PasteCellClip(const QByteArray& bytes) {
  // The clip goes in at the top left of the selection, or at the current cell when there is no
  // selection, which GetSelectionRect tells by a result other than 0.
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  if (GetSelectionRect(&l, &t, &r, &b) != 0 && m_GI) {
    l = m_GI->m_currentCol;
    t = m_GI->m_currentRow;
  }
  return ReadCellClip(bytes, POINT{l, t});
}

namespace {

// Where each block of a clip goes.
struct ClipBlock {
  int col;
  int32_t row;
  int width;
  int32_t height;
};

// The checking pass fills the block list and the storing pass reads it back, so the cells land
// where they were checked. The last column and row are sheet positions, both inclusive.
struct ClipPlan {
  int32_t columns = 0, rows = 0, shape = 0;
  std::vector<ClipBlock> blocks;
  int lastCol = 0;
  int32_t lastRow = 0;
};

}  // namespace

int PWGridCtl::ReadCellClip(const QByteArray& bytes, POINT origin) {
  if (!m_GI) return 0;
  // The clip comes from outside: a first pass reads all of it into a scratch cell, stopping at
  // the end of the data or at C x R cells, and only a clip that holds all C x R cells changes
  // the sheet.
  const int originCol = int(origin.x);
  const int32_t originRow = int32_t(origin.y);
  ClipPlan plan;
  bool valid = false;
  auto pass = [&](CArchive& ar, bool store) -> bool {
    ar >> plan.columns >> plan.rows >> plan.shape;
    if (plan.columns < 1 || plan.columns > kMaxClipCols || plan.rows < 1 ||
        plan.rows > kMaxClipRows || plan.shape < 0 || plan.shape > 3)
      return false;
    const int64_t wanted = int64_t(plan.columns) * plan.rows;
    int64_t cells = 0;
    // Keeps an upper bound on the bytes still unread: 12 go to the header, 8 to each block's size
    // and at least 2 to each cell. In a clip of 100 bytes the first block has 80 left, so one that
    // claims more than 40 cells is refused before any of them is read.
    qsizetype left = bytes.size() - 12;
    size_t index = 0;
    int nextCol = originCol;
    int32_t nextRow = originRow;
    while (cells < wanted) {
      BYTE raw[8];
      const UINT got = ar.Read(raw, 8);
      // No bytes at all means the data ended between two blocks, and the count at the end decides
      // whether that is enough. A piece of a block's size means the data was cut.
      if (got == 0) break;  // the end of the data
      if (got < 8) return false;
      const int32_t width = int32_t(pwbytes::GetU32LE(raw));
      const int32_t height = int32_t(pwbytes::GetU32LE(raw + 4));
      left -= 8;
      if (width < 1 || width > kMaxClipCols || height < 1 || height > kMaxClipRows ||
          int64_t(width) * height * kLeastCellBytes > left)
        return false;
      ClipBlock block{nextCol, nextRow, width, height};
      if (store) {
        block = plan.blocks[index++];
      } else {
        plan.blocks.push_back(block);
        plan.lastCol = std::max(plan.lastCol, block.col + block.width - 1);
        plan.lastRow = std::max(plan.lastRow, block.row + block.height - 1);
      }
      int64_t blockCells = 0;
      for (int32_t y = 0; y < block.height && cells < wanted; ++y)
        for (int x = 0; x < block.width && cells < wanted; ++x, ++cells, ++blockCells) {
          const int col = block.col + x;
          const int32_t row = block.row + y;
          PWWinCell* cell =
              store && col < m_maxCols && row < m_maxRows ? GetGridCell(col, row) : nullptr;
          if (cell) {
            // The flags read are the copied cell's; the sheet's format stays the cell's own, as
            // every cell the sheet makes has it.
            CUGCellFormat* format = cell->GetFormatClass();
            cell->Serialize(ar);
            cell->SetCellType(m_cellTypeIndex);
            if (format) cell->SetFormatClass(format);
          } else {
            // A cell that is only being checked, or that falls past the sheet's limits, must still
            // be read, since that is the only way to move the archive on to the next one.
            PWWinCell scratch(m_GI, 0, -99, m_cellTypeIndex);
            scratch.Serialize(ar);
          }
        }
      left -= qsizetype(blockCells * kLeastCellBytes);
      // Stacked blocks move the next one down and side-by-side blocks move it right: shape 2 from
      // row 4 with a height of 3 goes on at row 7. The writer gives shapes 0 and 1 a single block,
      // so the position need not move for them.
      if (plan.shape == 2) nextRow = block.row + block.height;
      else if (plan.shape == 3) nextCol = block.col + block.width;
    }
    // The writer always gives at least C x R cells: data that ends sooner was cut short.
    return cells == wanted;
  };
  const ArchiveLoadStatus checked =
      LoadArchiveFromBytes(bytes, [&](CArchive& ar) { valid = pass(ar, false); });
  if (!checked.ok() || !valid) return 0;
  // Cells past the sheet's last column or row are dropped: told, as a text's are.
  if (plan.lastCol >= m_maxCols || plan.lastRow >= m_maxRows)
    pwui::MessageBox(pwmessages::MainFrameWindow(), LoadMessage(983), QString(), MB_OK);
  // 1. The record and the growth only for a clip known to be whole.
  const RECT area{originCol, originRow,
                  std::min(originCol + plan.columns, m_maxCols - 1),
                  std::min<int32_t>(originRow + plan.rows, m_maxRows - 1)};
  RecordEdit(1, &area, 0, 0);
  // 3.
  const int colsBefore = m_GI->m_numberCols;
  const int32_t rowsBefore = m_GI->m_numberRows;
  // The needed sizes are counts, so the inclusive last positions gain 1. AppendRows and
  // AppendColumns are passed one less than the shortfall, as in PasteText: 10 rows with 12 needed
  // passes 1.
  const int needCols = std::min(plan.lastCol, m_maxCols - 1) + 1;
  const int32_t needRows = std::min<int32_t>(plan.lastRow, m_maxRows - 1) + 1;
  if (needRows > m_GI->m_numberRows) AppendRows(needRows - m_GI->m_numberRows - 1, FALSE, -1);
  if (needCols > m_GI->m_numberCols) AppendColumns(needCols - m_GI->m_numberCols - 1, FALSE, -1);
  LockRedraw(FALSE, FALSE);
  const ArchiveLoadStatus stored =
      LoadArchiveFromBytes(bytes, [&](CArchive& ar) { pass(ar, true); });
  LockRedraw(TRUE, FALSE);
  // 4.
  if (m_GI->m_numberCols != colsBefore || m_GI->m_numberRows != rowsBefore) {
    SIZE used{};
    GetDataExtent(&used, TRUE, -1);
    OnCanMove(m_GI->m_currentCol, m_GI->m_currentRow, m_GI->m_currentCol, m_GI->m_currentRow);
    RefreshGrid(TRUE);
  } else {
    RefreshGrid(FALSE);
  }
  // 5.
  ClearSelection();
  SelectRange(originCol, originRow, std::min(originCol + plan.columns - 1, m_GI->m_numberCols - 1),
              std::min<int32_t>(originRow + plan.rows - 1, m_GI->m_numberRows - 1), FALSE);
  return stored.ok() ? 1 : 0;
}

int PWGridCtl::PasteUnicodeText(const std::u16string& text, int charSet) {
  if (!m_GI) return 0;
  // 1.
  int l = m_GI->m_currentCol, r = 0;
  int32_t t = m_GI->m_currentRow, b = 0;
  if (GetSelectionRect(&l, &t, &r, &b) != 0) {
    l = m_GI->m_currentCol;
    t = m_GI->m_currentRow;
  }
  // The font is read before the text goes in, because the paste may change the first cell, and the
  // comparison below is with the character set that cell had.
  LOGFONTW cellFont{};
  bool haveFont = false;
  if (IsCellStored(m_currentSheet, l, t))
    if (PWWinCell* cell = GetGridCell(l, t)) {
      // Its own font or the one it shows.
      cell->GetLogFont(&cellFont);
      haveFont = cellFont.lfFaceName[0] != 0;
    }
  if (!haveFont && m_GI->m_defFont) haveFont = pwfonts::GetFontLogFont(m_GI->m_defFont, &cellFont);
  const int cellCharSet = haveFont ? cellFont.lfCharSet : DEFAULT_CHARSET;
  // 3.
  PasteText(text);
  // 4. The face the font system picks for the text's character set.
  if (charSet == cellCharSet || !haveFont) return 0;
  LOGFONTW lf = cellFont;
  lf.lfCharSet = BYTE(charSet);
  lf.lfPitchAndFamily = 0;
  for (int roman : {128, 129, 130, 134, 136})
    if (charSet == roman) lf.lfPitchAndFamily = FF_ROMAN;
  QFont font(QString::fromStdU16String(std::u16string(lf.lfFaceName)));
  if (lf.lfPitchAndFamily == FF_ROMAN) font.setStyleHint(QFont::Serif);
  const std::u16string face = QFontInfo(font).family().toStdU16String();
  // The name is wiped first and one place is left free, so a shorter face leaves no rest of the
  // old name and a longer one is cut but still ends in a zero.
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
  std::copy_n(face.begin(), std::min<size_t>(face.size(), std::size(lf.lfFaceName) - 1), lf.lfFaceName);
  // The new font goes to stored cells inside the selection; with no selection the pasted cells
  // keep the font they have.
  if (GetSelectionRect(&l, &t, &r, &b) != 0) return 0;
  for (int32_t row = t; row <= b; ++row)
    for (int col = l; col <= r; ++col)
      if (IsSelected(col, row) && IsCellStored(m_currentSheet, col, row))
        if (PWWinCell* cell = GetGridCell(col, row)) cell->ApplyFont(lf, 1 | 8);
  return 0;
}

// Gives 1 when there is no text to be had and 0 once it is pasted. The text ends at its first zero
// byte, as the memory block may be longer than the text in it.
int PWGridCtl::PasteClipboardText(pwclipboard::ClipboardDataObject* data) {
  const HGLOBAL mem = data ? data->GetGlobalData(CF_TEXT) : 0;
  if (!mem) return 1;
  QByteArray bytes = pwglobalmem::GlobalBytes(mem);
  pwglobalmem::GlobalFree(mem);
  const qsizetype end = bytes.indexOf('\0');
  if (end >= 0) bytes.truncate(end);
  PasteText(pwcodepage::ToUnicode(932, bytes).toStdU16String());
  return 0;
}

int PWGridCtl::PasteText(const std::u16string& text) {
  if (!m_GI) return 0;
  // 1.
  char16_t separator = u'\t';
  // One tab anywhere makes the tab the separator. Without one, the user's list separator counts
  // only when the text also has a double quote. With a comma as list separator, 1,2 stays in one
  // cell, while "a",b goes into two.
  if (text.find(u'\t') == std::u16string::npos) {
    WCHAR list[8] = {};
    const int n = pwlocale::GetLocaleInfoW(pwlocale::GetUserDefaultLCID(), LOCALE_SLIST, list, 8);
    const char16_t listSep = n > 0 && list[0] ? char16_t(list[0]) : u',';
    if (text.find(listSep) != std::u16string::npos && text.find(u'"') != std::u16string::npos)
      separator = listSep;
  }
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  if (GetSelectionRect(&l, &t, &r, &b) != 0) {
    l = m_GI->m_currentCol;
    t = m_GI->m_currentRow;
  }
  // 2.
  int maxCol = 0;
  int32_t maxRow = 0;
  // This first walk only measures, since the record and the growth need the whole area before a
  // cell changes. "a", tab, "b", line feed, "c" gives a last column and row of 1 each.
  WalkFields(text, separator, [&](int col, int32_t row, const std::u16string&) {
    maxCol = std::max(maxCol, col);
    maxRow = std::max(maxRow, row);
  });
  // 3.
  int lastCol = l + maxCol;
  int32_t lastRow = t + maxRow;
  if (lastCol >= m_maxCols || lastRow >= m_maxRows) {
    pwui::MessageBox(pwmessages::MainFrameWindow(), LoadMessage(983), QString(), MB_OK);
    lastCol = std::min(lastCol, m_maxCols - 1);
    lastRow = std::min<int32_t>(lastRow, m_maxRows - 1);
  }
  // 4.
  const RECT area{l, t, lastCol, lastRow};
  RecordEdit(1, &area, 0, 0);
  if (lastRow >= m_GI->m_numberRows) AppendRows(lastRow - m_GI->m_numberRows, FALSE, -1);
  if (lastCol >= m_GI->m_numberCols) AppendColumns(lastCol - m_GI->m_numberCols, FALSE, -1);
  // 5.
  WalkFields(text, separator, [&](int c, int32_t rw, const std::u16string& field) {
    const int col = l + c;
    const int32_t row = t + rw;
    // Fields past the clamped area are dropped one by one; the sheet's own size is tested as well
    // in case it did not grow as far as asked.
    if (col > lastCol || row > lastRow || col >= m_GI->m_numberCols || row >= m_GI->m_numberRows)
      return;
    // An empty field empties a stored cell but makes no new one, which looking up a missing cell
    // would do. The refresh argument of 0 keeps SetCellText from measuring the sheet's extent for
    // each field; that is done once after the walk.
    if (field.empty()) {
      if (IsCellStored(m_currentSheet, col, row)) SetCellText(col, row, u"", 0);
      return;
    }
    SetCellText(col, row, field.c_str(), 0);
  });
  // 6.
  SIZE used{};
  GetDataExtent(&used, TRUE, -1);
  RefreshGrid(FALSE);
  return 0;
}

// ---- clear

int PWGridCtl::IsCellLinked(int col, int32_t row) {
  // The stored test has to come first, because GetGridCell makes a cell that is missing and a mere
  // question would then add to the sheet.
  if (!IsCellStored(m_currentSheet, col, row)) return 0;
  PWWinCell* cell = GetGridCell(col, row);
  return cell && cell->IsPropertySet(kWinCellLinked) ? 1 : 0;
}

int PWGridCtl::ClearSelectedCells() {
  // Gives 0 only when the user answers No to the chart question; a grid without a sheet gives 1
  // like a finished clear. Making the undo record is left to the caller, as OnGridCommand does
  // before calling.
  if (!m_GI) return 1;
  // 1. A chart's use is the same answer for a block as for its cells asked one by one.
  const std::vector<Block> blocks = Blocks(this);
  bool used = false;
  for (const Block& b : blocks)
    if ((used = IsRangeUsedByChart(b.l, b.t, b.r, b.b))) break;
  if (used && pwui::MessageBox(Owner(), LoadMessage(4506), QString(), MB_ICONQUESTION | MB_YESNO) == IDNO) {
    SetGridFocus();
    return 0;
  }
  // 2. Only stored cells can be cleared, so each block is walked over its stored part.
  SIZE extent{};
  GetDataExtent(&extent, TRUE, -1);
  int firstCleared = -1, lastCleared = -1;
  bool told = false;
  LockRedraw(FALSE, FALSE);
  for (const Block& b : blocks) {
    // Cutting to the extent keeps a selected whole column from being walked to the sheet's last
    // row. The floor of 0 means that the first row and column are still looked at when the extent
    // is not positive.
    const int right = std::min<int>(b.r, std::max<int>(int(extent.cx), 0));
    const int32_t bottom = std::min<int32_t>(b.b, std::max<int32_t>(int32_t(extent.cy), 0));
    for (int32_t row = b.t; row <= bottom; ++row)
      for (int col = b.l; col <= right; ++col) {
        if (!IsCellStored(m_currentSheet, col, row)) continue;
        if (IsCellLinked(col, row)) {
          // The notice appears once per clear, however many linked cells are met; they are skipped
          // and the rest are still cleared.
          if (!told) {
            told = true;
            pwui::MessageBox(Owner(), LoadMessage(2539), QString(), MB_ICONINFORMATION | MB_OK);
          }
          continue;
        }
        if (DeleteCell(col, row) != UG_SUCCESS) continue;
        // The range starts at -1 for nothing cleared and widens with each cell: columns 5 and then
        // 3 give 3 to 5. Skipped cells do not count, and if none was cleared no change is
        // announced below.
        firstCleared = firstCleared < 0 ? col : std::min(firstCleared, col);
        lastCleared = std::max(lastCleared, col);
      }
  }
  LockRedraw(TRUE, FALSE);
  // 3.
  GetDataExtent(&extent, TRUE, -1);
  UpdateFormulaBar();
  RefreshGrid(FALSE);
  if (firstCleared >= 0) NotifyDataChanged(GetSheetId(m_currentSheet), 1, firstCleared, lastCleared);
  // 4.
  SetGridFocus();
  return 1;
}

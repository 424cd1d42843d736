#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include <QString>

#include "grid_fixture.h"

namespace {

using pwtest::GridFixture;

class PWMemTest : public GridFixture {
 protected:
  void Put(int col, int row, const char16_t* text) {
    PWWinCell* cell = mem_->FindOrMakeCell(col, row);
    ASSERT_NE(cell, nullptr);
    cell->SetText(text);
  }
  std::u16string TextAt(int col, int row) const {
    const PWWinCell* cell = mem_->StoredCell(col, row);
    return cell && cell->GetText() ? std::u16string(cell->GetText()) : u"-";
  }
};

TEST_F(PWMemTest, GetCellOfANeverWrittenPositionLeavesEverythingAsItWas) {
  CUGCell out;
  out.SetText(u"prepared");
  EXPECT_EQ(mem_->GetCell(2, 2, &out), UG_ERROR);
  EXPECT_EQ(out.GetText(), u"prepared");
  EXPECT_FALSE(mem_->HasRowNode(0));
  EXPECT_EQ(mem_->GetLastRowIndex(100), -1);

  Put(2, 2, u"stored");
  CUGCell back;
  back.SetTextColor(0x123456);
  EXPECT_EQ(mem_->GetCell(2, 2, &back), UG_SUCCESS);
  EXPECT_EQ(back.GetText(), u"stored");
  EXPECT_EQ(back.GetTextColor(), 0x123456u);  // what the stored cell does not set stays
}

TEST_F(PWMemTest, SetCellByColumn) {
  CUGCell in;
  in.SetText(u"x");
  struct Case {
    int col, row, answer;
    bool stored;
  } cases[] = {{-2, 1, 0, false}, {-1, 1, 0, true}, {1, -1, 0, true}, {3, 4, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.col * 100 + c.row);
    EXPECT_EQ(mem_->SetCell(c.col, c.row, &in), c.answer);
    const PWWinCell* cell = mem_->StoredCell(c.col, c.row);
    EXPECT_EQ(cell != nullptr, c.stored);
    if (cell) {
      EXPECT_EQ(cell->CUGCell::GetText(), u"x");
    }
  }
  // A font that comes with the kit cell becomes a counted share of the stored cell.
  PWWinCell* styled = mem_->FindOrMakeCell(5, 5);
  styled->SetFontName(u"Arial");
  CUGCell withFont;
  withFont.SetText(u"f");
  withFont.SetFont(grid_->GetFont(styled->GetFontId()));
  EXPECT_EQ(mem_->SetCell(6, 6, &withFont), 0);
  EXPECT_EQ(mem_->StoredCell(6, 6)->GetFontId(), styled->GetFontId());
  EXPECT_EQ(grid_->GetFontUseCount(styled->GetFontId()), 2);
  EXPECT_EQ(mem_->SetCell(6, 6, &in), 0);
  EXPECT_EQ(grid_->GetFontUseCount(styled->GetFontId()), 1);
  // A new top heading cell shows the raised border.
  EXPECT_EQ(mem_->FindOrMakeCell(2, -1)->GetBorder(), UG_BDR_RAISED);
  EXPECT_EQ(mem_->FindOrMakeCell(2, 1)->GetBorder(), 0);
}

TEST_F(PWMemTest, NodesOnTheWayAndTheLastRowIndex) {
  Put(3, 5, u"a");
  for (int r = 0; r <= 5; ++r) EXPECT_TRUE(mem_->HasRowNode(r)) << r;
  EXPECT_FALSE(mem_->HasRowNode(6));
  for (int c = 0; c <= 3; ++c) EXPECT_TRUE(mem_->HasColumnNode(c, 5)) << c;
  EXPECT_FALSE(mem_->HasColumnNode(0, 4));  // rows passed over have no column nodes
  struct Case {
    int32_t limit, answer;
  } cases[] = {{100, 5}, {6, 5}, {5, -1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(mem_->GetLastRowIndex(c.limit), c.answer) << c.limit;

  // DeleteCell keeps the node; DeleteRow of the last row shrinks the store.
  EXPECT_EQ(mem_->DeleteCell(3, 5), UG_SUCCESS);
  EXPECT_EQ(mem_->StoredCell(3, 5), nullptr);
  EXPECT_EQ(mem_->GetLastRowIndex(100), 5);
  EXPECT_EQ(mem_->DeleteCell(3, 9), UG_ERROR);
  EXPECT_EQ(mem_->DeleteRow(5), UG_SUCCESS);
  EXPECT_EQ(mem_->GetLastRowIndex(100), 4);
  // InsertRow below the last row node changes nothing.
  EXPECT_EQ(mem_->InsertRow(9), UG_SUCCESS);
  EXPECT_EQ(mem_->GetLastRowIndex(100), 4);
  // Heading rows hang before row 0.
  Put(0, -1, u"h");
  EXPECT_TRUE(mem_->HasRowNode(-1));
  EXPECT_EQ(mem_->GetLastRowIndex(100), 4);
}

TEST_F(PWMemTest, DeleteAndInsertColumns) {
  Put(1, 1, u"a");
  Put(2, 1, u"b");
  Put(3, 1, u"c");
  Put(2, 2, u"x");
  mem_->DeleteCol(1);
  EXPECT_EQ(TextAt(1, 1), u"b");
  EXPECT_EQ(TextAt(2, 1), u"c");
  EXPECT_FALSE(mem_->HasColumnNode(3, 1));
  // Column 1 was row 2's inner node: its later cell moved left. The last node stays.
  EXPECT_EQ(TextAt(1, 2), u"x");
  mem_->DeleteCol(1);
  EXPECT_EQ(TextAt(1, 2), u"-");
  EXPECT_TRUE(mem_->HasColumnNode(1, 2));
  EXPECT_EQ(TextAt(1, 1), u"c");

  // The deletes moved the translations down: grid column 3 now stands for data column 1.
  EXPECT_EQ(info_->m_colInfo[3].colTranslation, 1);
  for (size_t i = 0; i < info_->m_colInfo.size(); ++i) info_->m_colInfo[i].colTranslation = int(i);
  EXPECT_EQ(mem_->InsertCol(1), UG_SUCCESS);
  EXPECT_EQ(TextAt(2, 1), u"c");
  EXPECT_EQ(TextAt(1, 1), u"-");
  EXPECT_EQ(info_->m_colInfo[1].colTranslation, 2);
  mem_->Empty();
  EXPECT_EQ(mem_->InsertCol(1), UG_ERROR);
  EXPECT_EQ(mem_->DeleteCol(1), UG_ERROR);
}

TEST_F(PWMemTest, PreviousNonBlankColumn) {
  Put(1, 3, u"a");
  Put(2, 3, u"");
  Put(4, 3, u"d");
  mem_->DeleteCell(5, 3);
  struct Case {
    int from, answer, col;
  } cases[] = {
      {4, 0, 1},  // the column itself is skipped, the empty text too
      {3, 0, 1},
      {5, 0, 4},  // beyond the last node: the last node counts
      {9, 0, 4},
      {1, 1, 1},
  };
  for (const Case& c : cases) {
    int col = c.from;
    EXPECT_EQ(mem_->GetPrevNonBlankCol(&col, 3, 0), c.answer) << c.from;
    if (c.answer == 0) {
      EXPECT_EQ(col, c.col) << c.from;
    }
  }
  int col = 4;
  EXPECT_EQ(mem_->GetPrevNonBlankCol(&col, 7, 0), 1);  // no such row
  EXPECT_EQ(mem_->GetPrevNonBlankCol(&col, 3), UG_NA);
}

TEST_F(PWMemTest, IsCellEmptyOfTextCells) {
  PWWinCell* neverText = mem_->FindOrMakeCell(1, 1);
  neverText->SetBackColor(ColorRefToCellColor(0xFF));
  PWWinCell* emptyText = mem_->FindOrMakeCell(1, 2);
  emptyText->SetText(u"");
  emptyText->SetBackColor(ColorRefToCellColor(0xFF));
  PWWinCell* number = mem_->FindOrMakeCell(1, 3);
  number->SetEntryText(u"0");
  PWWinCell* bare = mem_->FindOrMakeCell(1, 4);
  bare->SetText(u"");
  struct Case {
    int row, check, answer;
  } cases[] = {{1, 1, 1}, {2, 1, 0}, {3, 1, 0}, {4, 1, 1}, {4, 0, 0}, {5, 1, 1}, {40, 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(mem_->IsCellEmpty(1, c.row, c.check), c.answer) << c.row << " " << c.check;
}

TEST_F(PWMemTest, FindByFlags) {
  Put(1, 2, u"Apple");
  Put(3, 2, u"pineapple");
  Put(2, 5, u"apple");
  struct Case {
    const char16_t* text;
    int flags;
    bool first;  // FindFirst, else FindNext from (col, row)
    int col;
    int32_t row;
    int answer, foundCol;
    int32_t foundRow;
  } cases[] = {
      {u"apple", 0, true, 2, 0, 0, 2, 5},           // one column, exact
      {u"apple", 0, true, 1, 0, 1, 0, 0},           // not in that column
      {u"apple", 8, true, 0, 0, 0, 2, 5},           // all columns, exact
      {u"apple", 8 | 2, true, 0, 0, 0, 1, 2},       // ignoring case: the first one
      {u"APP", 8 | 2 | 1, false, 1, 2, 0, 3, 2},    // partial, after the first
      {u"Apple", 8 | 4, false, 2, 5, 0, 1, 2},      // upward
      {u"apple", 8 | 4, false, 1, 2, 0, 2, 5},      // upward past row 0 to the last row
      {u"apple", 8, false, 2, 5, 0, 2, 5},          // wraps round to itself
      {u"pear", 8 | 1, true, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " " + std::to_string(c.flags));
    std::u16string text = c.text;
    int col = c.col;
    int32_t row = c.row;
    const int answer = c.first ? mem_->FindFirst(&text, &col, &row, c.flags)
                               : mem_->FindNext(&text, &col, &row, c.flags);
    EXPECT_EQ(answer, c.answer);
    if (answer == 0) {
      EXPECT_EQ(col, c.foundCol);
      EXPECT_EQ(row, c.foundRow);
    }
  }
  std::u16string text = u"apple";
  int col = -1;
  int32_t row = 0;
  mem_->FindFirst(&text, &col, &row, 8 | 2);
  EXPECT_EQ(text, u"APPLE");  // the caller's text is upper-cased
}

TEST_F(PWMemTest, SortWithOneRowChangesNothing) {
  Put(1, 0, u"b");
  const int cols[] = {1};
  EXPECT_EQ(mem_->SortBy(cols, 1, UG_SORT_ASCENDING), 0);
  EXPECT_EQ(TextAt(1, 0), u"b");
}

TEST_F(PWMemTest, SortMovesWholeRows) {
  const double values[] = {3, 1, 2};
  for (int r = 0; r < 3; ++r) {
    mem_->FindOrMakeCell(1, r)->SetEntryText(QString::number(values[r]).toStdU16String().c_str());
    Put(2, r, (u"row" + QString::number(r).toStdU16String()).c_str());
  }
  EXPECT_EQ(mem_->SortBy(1, UG_SORT_ASCENDING), 0);
  EXPECT_EQ(TextAt(2, 0), u"row1");
  EXPECT_EQ(TextAt(2, 1), u"row2");
  EXPECT_EQ(TextAt(2, 2), u"row0");
  mem_->SortBy(1, UG_SORT_DESCENDING);
  EXPECT_EQ(TextAt(2, 0), u"row0");
}

// Two stores filled alike: the sort and the passes of neighbour swaps must agree on every sheet,
// whether its columns mix numbers, texts and empty cells or not.
TEST_F(PWMemTest, SortAgreesWithThePassesOnRandomSheets) {
  CPWMem other;
  other.m_ctrl = grid_.get();
  other.SetSheetNumber(mem_->GetSheetNumber());
  std::mt19937 rng(43);
  auto fill = [&](CPWMem& m, int rows, const std::vector<int>& kinds) {
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c <= 2; ++c) {
        const int k = kinds[size_t(r * 2 + c - 1)];
        if (k == 0) continue;  // no cell
        PWWinCell* cell = m.FindOrMakeCell(c, r);
        if (k == 1) cell->SetText(u"");
        else if (k == 2) cell->SetText(QString(QChar(u'a' + (k * 7 + r) % 5)).toStdU16String().c_str());
        else cell->SetEntryText(QString::number((k * 13 + r * 5) % 7 - 3).toStdU16String().c_str());
      }
  };
  for (int round = 0; round < 60; ++round) {
    const int rows = 2 + int(rng() % 30);
    const int mix = int(rng() % 3);  // 0 numbers only, 1 texts and empties, 2 anything
    std::vector<int> kinds(size_t(rows * 2));
    for (int& k : kinds) {
      const int pick = int(rng() % 10);
      k = mix == 0 ? (pick == 0 ? 0 : 3 + pick) : mix == 1 ? pick % 3 : pick % 6;
    }
    mem_->Empty();
    other.Empty();
    fill(*mem_, rows, kinds);
    fill(other, rows, kinds);
    const int cols[] = {1, 2};
    const int flags = round % 2 ? UG_SORT_DESCENDING : UG_SORT_ASCENDING;
    mem_->SortBy(cols, 2, flags);
    other.SortByPasses(cols, 2, flags);
    for (int r = 0; r < rows; ++r)
      for (int c = 1; c <= 2; ++c) {
        const PWWinCell* a = mem_->StoredCell(c, r);
        const PWWinCell* b = other.StoredCell(c, r);
        ASSERT_EQ(a != nullptr, b != nullptr) << round << " " << r;
        if (a) {
          ASSERT_EQ(a->CUGCell::GetText(), b->CUGCell::GetText()) << round << " " << r << " " << c;
        }
      }
  }
  other.Empty();
}

// A random sequence of writes, inserts and deletes against a plain model of rows of nodes.
TEST_F(PWMemTest, RandomEditsAgreeWithAModel) {
  struct ModelRow {
    int lastCol = -1;  // -1: no column nodes
    std::map<int, std::u16string> cells;
  };
  std::vector<ModelRow> model;  // index = row (rows from 0 only in this test)
  std::mt19937 rng(7);
  int counter = 0;
  for (int step = 0; step < 3000; ++step) {
    const int op = int(rng() % 6);
    const int col = int(rng() % 8);
    const int row = int(rng() % 12);
    if (op <= 1) {
      const std::u16string text = u"t" + QString::number(++counter).toStdU16String();
      Put(col, row, text.c_str());
      if (int(model.size()) <= row) model.resize(size_t(row + 1));
      model[size_t(row)].lastCol = std::max(model[size_t(row)].lastCol, col);
      model[size_t(row)].cells[col] = text;
    } else if (op == 2) {
      mem_->InsertRow(row);
      if (row < int(model.size())) model.insert(model.begin() + row, ModelRow{});
    } else if (op == 3) {
      mem_->DeleteRow(row);
      if (row < int(model.size())) model.erase(model.begin() + row);
    } else if (op == 4) {
      const bool empty = model.empty();
      EXPECT_EQ(mem_->DeleteCol(col), empty ? UG_ERROR : UG_SUCCESS);
      for (ModelRow& m : model) {
        if (col > m.lastCol) continue;
        if (col == m.lastCol) {
          m.cells.erase(col);
          continue;
        }
        std::map<int, std::u16string> moved;
        for (auto& [c, t] : m.cells)
          if (c != col) moved[c > col ? c - 1 : c] = t;
        m.cells = moved;
        --m.lastCol;
      }
      // Translations back to plain numbers for the next step.
      for (size_t i = 0; i < info_->m_colInfo.size(); ++i) info_->m_colInfo[i].colTranslation = int(i);
    } else {
      mem_->DeleteCell(col, row);
      if (row < int(model.size())) model[size_t(row)].cells.erase(col);
    }
    ASSERT_EQ(mem_->GetLastRowIndex(1000), int(model.size()) - 1) << step;
    for (int r = 0; r < 13; ++r)
      for (int c = 0; c < 9; ++c) {
        const bool node = r < int(model.size()) && c <= model[size_t(r)].lastCol;
        ASSERT_EQ(mem_->HasColumnNode(c, r), node) << step << " " << c << " " << r;
        std::u16string expected = u"-";
        if (r < int(model.size())) {
          auto it = model[size_t(r)].cells.find(c);
          if (it != model[size_t(r)].cells.end()) expected = it->second;
        }
        ASSERT_EQ(TextAt(c, r), expected) << step << " " << c << " " << r;
      }
  }
}

TEST_F(PWMemTest, TheGridInformationRegistersItsSourceAndSheet) {
  EXPECT_EQ(mgr_.GetDataSourceCount(0), 1);
  EXPECT_EQ(info_->GetSheetNumber(), 1);
  EXPECT_EQ(mem_->GetSheetNumber(), 1);
  EXPECT_EQ(mem_->GetID(), 1);
  EXPECT_EQ(grid_->FindSheetById(1), 0);
  Put(2, 3, u"z");
  EXPECT_EQ(mem_->GetNumRows(), 3);
  EXPECT_EQ(mem_->GetNumCols(), 2);
  EXPECT_EQ(mem_->m_extent.cy, 3);

  // A second sheet's information with its own source; releasing it deletes that source.
  auto* second = new CPWGridInfo(1, &mgr_);
  grid_->m_GIList.push_back(second);
  grid_->m_numberSheets = 2;
  second->GetMem()->m_ctrl = grid_.get();
  PWWinCell* framed = second->GetMem()->FindOrMakeCell(1, 1);
  framed->SetBorderStyle(0x2);
  framed->SetBorderColor(ColorRefToCellColor(0xFF), 0x2);
  ASSERT_EQ(grid_->GetGridPenCount(), 1);
  EXPECT_EQ(second->GetSheetNumber(), 2);
  EXPECT_EQ(mgr_.GetDataSourceCount(1), 1);
  EXPECT_EQ(second->ReleaseSheetData(), 1);
  EXPECT_EQ(second->GetMem(), nullptr);
  EXPECT_EQ(mgr_.GetSheetListCount(), 1);
  EXPECT_EQ(grid_->GetGridPenCount(), 0);  // its cells gave their pens back
  grid_->m_GIList.pop_back();
  grid_->m_numberSheets = 1;
  delete second;

  // Without a data manager the information keeps its source.
  auto* alone = new CPWGridInfo(0, nullptr);
  EXPECT_NE(alone->GetMem(), nullptr);
  delete alone;
}

TEST_F(PWMemTest, WithoutAGridNothingIsMade) {
  CPWMem detached;
  EXPECT_EQ(detached.FindOrMakeCell(1, 1), nullptr);
  PWWinCell* out = reinterpret_cast<PWWinCell*>(1);
  EXPECT_EQ(detached.GetStoredCell(1, 1, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(detached.GetNumRows(), 0);
  EXPECT_EQ(detached.SetCell(1, 1, nullptr), UG_ERROR);
  EXPECT_EQ(detached.Open(u"", u""), UG_NA);
}

}  // namespace

#pragma once
// The chart wizard's finish action: it gathers the role ranges and the four titles while the
// wizard runs and, on Finish, turns the ranges into the data sheet's selection and builds one
// chart of the chosen type on the chosen canvas. Its destructor always unlocks the commands the
// wizard's opening locked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QString>

#include "ui/wizard/wzd_finish.h"

class PWChartWizard;

// One axis title as the drawing window takes it for the chart about to be made.
struct AxisTitleSpec {
  char16_t text[256];
  uint32_t firstNumber;
  uint32_t secondNumber;
  int16_t axisCode;  // 1 X, 3 Y, 5 Z: by the title, not by the entry's place
  int16_t reserved;
  int32_t linked;
};
static_assert(sizeof(AxisTitleSpec) == 528);
static_assert(offsetof(AxisTitleSpec, firstNumber) == 512);
static_assert(offsetof(AxisTitleSpec, axisCode) == 520);
static_assert(offsetof(AxisTitleSpec, linked) == 524);

struct AxisTitleBlock {
  int32_t zero;
  AxisTitleSpec entries[3];
};
static_assert(sizeof(AxisTitleBlock) == 1588);
static_assert(offsetof(AxisTitleBlock, entries) == 4);

// A title text into an entry: "text\tfirst\tsecond" is a linked title, "text\tsecond" gives the
// second number alone; at most 255 units of text are kept.
void ParseAxisTitle(const QString& title, int16_t axisCode, AxisTitleSpec* entry);
// The block of the X, Y and Z titles (titles[1..3]); the horizontal bar types swap X and Y.
void BuildAxisTitleBlock(const std::vector<QString>& titles, int chartType, AxisTitleBlock* block);
bool IsHorizontalBarType(int chartType);

class PWWzdChartFinish : public WzdFinish {
 public:
  struct Role {
    int slot, column, firstRow, lastRow;
    bool operator==(const Role&) const = default;
  };
  explicit PWWzdChartFinish(WzdBaseDataSource* dataSource) : dataSource_(dataSource) {}
  ~PWWzdChartFinish() override;

  bool Prepare() override;
  bool Execute() override;
  WzdBaseDataSource* GetDataSource() override { return dataSource_; }
  void SetRoleCount(int count) override;
  int GetRowsAndColumns(int* rows, int* columns) override;
  int SetRole(int slot, int column, int firstRow, int lastRow) override;
  int SetTitle(int index, const QString& text) override;

  std::vector<Role> GetRoles() const;
  int GetRoleCount() const { return int(columns_.size()); }
  const std::vector<QString>& GetTitles() const { return titles_; }
  PWChartWizard* GetWizard() const { return wizard_; }

 private:
  WzdBaseDataSource* dataSource_;
  PWChartWizard* wizard_ = nullptr;
  std::vector<uint32_t> columns_, firstRows_, lastRows_;
  std::vector<QString> titles_;
};

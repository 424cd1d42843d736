#pragma once
// Until the data manager lands: what a sheet's grid information asks of it (the sheets' lists of
// data sources and the core data sheets they stand for), and a least data manager that keeps the
// lists and numbers new sheets from 1.
#include <cstdint>
#include <vector>

class CPWMem;

class PWDataMgrSeam {
 public:
  virtual ~PWDataMgrSeam() = default;
  // Appends a source to a sheet's list (an index one past the lists makes a new list, at most
  // 64); its place, or -1.
  virtual int AddDataSource(int sheet, CPWMem* source) = 0;
  virtual int GetDataSourceCount(int sheet) = 0;
  // The id of a new core data sheet; 0 without a document, -1 when none can be made.
  virtual int16_t NewSheet() = 0;
  // Takes a source out of a list without deleting it; nil when there is none.
  virtual CPWMem* RemoveDataSourceAt(int sheet, int place) = 0;
  // Drops a sheet's list (not its sources) and the core sheet; 0 for an index outside the lists.
  virtual int RemoveSheet(int sheet, int16_t id) = 0;
};

class PWDataMgrListsSeam : public PWDataMgrSeam {
 public:
  static constexpr int kMaxSheetLists = 64;

  int AddDataSource(int sheet, CPWMem* source) override;
  int GetDataSourceCount(int sheet) override;
  int16_t NewSheet() override { return ++lastSheetId_; }
  CPWMem* RemoveDataSourceAt(int sheet, int place) override;
  int RemoveSheet(int sheet, int16_t id) override;

  int GetSheetListCount() const { return int(lists_.size()); }

 private:
  std::vector<std::vector<CPWMem*>> lists_;
  int16_t lastSheetId_ = 0;
};

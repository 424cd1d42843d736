#pragma once
// The cell format dialog of the preferences until its own issue: it has the shape the data
// preferences page calls (a format to edit, a title, a parent; modal) and answers as a user who
// cancels would, unless a modal hook answers it ("CPrefCellProps") and fills its format.
#include <QString>

#include "data/cell_info.h"
#include "platform/win32/types.h"

class CWnd;

class CPrefCellProps {
 public:
  CPrefCellProps(const PWCellValue& value, const QString& title, CWnd* parent);
  virtual ~CPrefCellProps() = default;
  CPrefCellProps(const CPrefCellProps&) = delete;
  CPrefCellProps& operator=(const CPrefCellProps&) = delete;

  // IDCANCEL, or a modal hook's answer.
  virtual intptr_t DoModal();
  // The edited format, which the caller takes on OK.
  PWCellValue& GetValue() { return value_; }
  const QString& GetTitle() const { return title_; }
  CWnd* GetParent() const { return parent_; }

 private:
  PWCellValue value_;
  QString title_;
  CWnd* parent_;
};

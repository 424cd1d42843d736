#pragma once
// The edit field in which a sheet tab is renamed in place: a filtered edit whose Enter ends the
// rename in its sheet tabs, keeping the text.
#include "ui/controls/mbcs_edit.h"

class CPWTab;

class CPWTabEdit : public CMBCSEdit {
 public:
  explicit CPWTabEdit(QWidget* parent = nullptr, CPWTab* tabs = nullptr);
  // The sheet tabs the edit lies in; none for an edit without such a parent.
  void SetTabs(CPWTab* tabs) { m_tabs = tabs; }
  CPWTab* GetTabs() const { return m_tabs; }
  int OnCreate() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CPWTab* m_tabs = nullptr;
};

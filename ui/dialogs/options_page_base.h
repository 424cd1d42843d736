#pragma once
// The base of every page of the 2D options sheet. A page keeps each value twice, the current one
// bound to its control and the baseline as loaded or last applied; a bit of m_dwDirty is set while
// its value differs from the baseline, and the sheet's Apply is enabled while any bit is. A page
// never touches the chart: on Apply it hands itself to its sheet's apply step.
#include <cstdint>
#include <functional>

#include "platform/mfc/property_sheet.h"

class C2DOptSheet;

// The data exchange of fields the class library's shapes here do not have.
namespace optpage {
// A drop-down list's selected index, -1 for none.
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// A field holding a number; one that is not gives a message and fails.
void DDX_Text(CDataExchange* dx, int id, double& value);
}  // namespace optpage

// A page's run-time class names CPropertyPage as its base and makes the page on request.
#define DECLARE_OPTIONS_PAGE(class_name) \
  DECLARE_DYNAMIC(class_name)            \
  static CObject* CreateObject();
#define IMPLEMENT_OPTIONS_PAGE(class_name)                         \
  CObject* class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS_(class_name, CPropertyPage, kNoSchema, class_name::CreateObject)

class COptionsPageBase : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(COptionsPageBase)
  explicit COptionsPageBase(UINT templateId);

  void DoDataExchange(CDataExchange* dx) override;
  void SetFamily(int32_t family) { m_nFamily = family; }

  uint32_t m_dwDirty = 0;
  int32_t m_nFamily = 0;

 protected:
  // The sheet, when the page's parent is a 2D options sheet; null for any other.
  C2DOptSheet* GetOptionsSheet() const;
  // Sets or clears bit as the value differs from its baseline.
  void MarkDirty(uint32_t bit, bool changed) { m_dwDirty = changed ? (m_dwDirty | bit) : (m_dwDirty & ~bit); }
  // The page protocol's Apply: the sheet's step runs while a bit is set; when it reports success
  // (or there is no such sheet) the current values become the baselines and the bits clear. A
  // failed step keeps the bits, so the page stays modified and Apply stays enabled.
  BOOL ApplyThroughSheet(const std::function<BOOL(C2DOptSheet&)>& step);
  virtual void TakeBaselines() = 0;
  // A spin step of a field the spin does not move itself: a negative change raises the value.
  static double SpinStep(double value, int delta, double step, double lowest);
  // Gives an up-down the system's default range, upper 0 and lower 100, under which the up arrow
  // is a negative change.
  void KeepDefaultSpinRange(int spinId);
  void ShowItem(int id, bool show);
};

#pragma once
// The zoom percentage field of the chart tool bar, and the zoom steps that the zoom menus, the
// up-down control and the zoom tool step through.
#include <array>
#include <cstdint>

#include <QLineEdit>

#include "core/pwmessages.h"
#include "platform/win32/types.h"


inline constexpr int kZoomEditMinimum = 25;
inline constexpr int kZoomEditMaximum = 400;
inline constexpr int kZoomEditTextLimit = 4;

// Percentages in increasing order.
const std::array<uint32_t, 9>& ZoomSteps();
// The same nine presets for the callers that walk them by address.
const uint32_t* GetZoomPresetTable();
inline constexpr int kZoomPresetCount = 9;
// The step after (larger) or before factor; FALSE with *result left at factor when there is none.
BOOL GetNextZoomStep(double factor, BOOL larger, double* result);

class CPWZoomEdit : public QLineEdit {
 public:
  explicit CPWZoomEdit(QWidget* parent = nullptr);
  ~CPWZoomEdit() override;

  // The window told of a typed zoom.
  void SetOwner(HWND owner) { owner_ = owner; }
  HWND GetOwner() const { return owner_; }
  // The zoom the owner shows now: put back after a rejected entry, and compared with a new one.
  void SetCurrentPercentage(int percent) { current_ = percent; }
  int GetCurrentPercentage() const { return current_; }

  // The character filter: Backspace, Delete and digits edit, Tab and Enter commit, the rest is
  // dropped. The bar gives it the characters that reach the bar itself.
  void FilterChar(char16_t ch);
  // Checks the typed value against 25 to 400 and tells the owner of a changed one.
  void Commit();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  HWND owner_ = 0;
  int current_ = 100;
};

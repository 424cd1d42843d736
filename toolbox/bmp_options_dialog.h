#pragma once
// The BMP options dialog: the colour depth of a BMP export, picked from a combo box.
#include <QDialog>
#include <optional>

class QComboBox;

namespace pwml {

inline constexpr int kBmpDepthCombo = 10000;

class DlgBmpOptions : public QDialog {
  Q_OBJECT

 public:
  // The template's texts: the caption, then the six entries of the combo box in order.
  DlgBmpOptions(int32_t depth, const QByteArray& dialogTemplate, QWidget* parent = nullptr);

  // The entry a depth selects on opening, and the depth an entry gives on OK.
  static int EntryOfDepth(int32_t depth);
  static int32_t DepthOfEntry(int entry);

  QComboBox* depthCombo() const { return combo_; }
  int32_t chosenDepth() const;

 private:
  QComboBox* combo_ = nullptr;
};

// Runs the dialog over the current resource module's template; the depth chosen, or none when
// the user cancels or the template is missing (the library ships without it).
std::optional<int32_t> RunBmpOptionsDialog(int32_t depth);

}  // namespace pwml

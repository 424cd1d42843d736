#pragma once
// A message box with a "do not show again" check box under a separator line. The caller shows it,
// takes the pressed button, and reads the check box afterwards to decide whether to ask again.
#include <vector>

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/win32/types.h"

class QCheckBox;
class QDialog;
class QPainter;

inline constexpr int kNbCheckBoxId = 666;
inline constexpr int kNbSeparatorId = 111;
inline constexpr int kStrDontShowAgain = 5708;

// The etched line of a separator window over client: horizontal when at least as wide as tall,
// with a margin of 2; the shadow line, then the highlight line one pixel down (or right).
void PaintSeparatorLine(QPainter& painter, const QRect& client);

class CSeparator : public QWidget {
 public:
  explicit CSeparator(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Where the check box band goes on a plain message box. window is the box's window rectangle,
// buttons its push buttons in client coordinates, text the measured caption of the check box.
struct NbBoxMetrics {
  int cyCaption, cyEdge, cxEdge;
};
struct NbBoxLayout {
  QRect window;                // the box's new window rectangle, before it is centred
  std::vector<QRect> buttons;  // the buttons moved right when the box had to widen
  QRect separator;             // client coordinates
  QRect checkBox;              // client coordinates
  int row = 0;                 // the check box row's height
  int band = 0;                // how much taller the box became
};
NbBoxLayout LayoutNbMessageBox(const QRect& window, const std::vector<QRect>& buttons, QSize text,
                               const NbBoxMetrics& metrics);

class CnbMessageBox {
 public:
  explicit CnbMessageBox(QWidget* parent = nullptr);
  ~CnbMessageBox();
  CnbMessageBox(const CnbMessageBox&) = delete;
  CnbMessageBox& operator=(const CnbMessageBox&) = delete;

  void SetDontShowAgain(BOOL state) { state_ = state; }
  BOOL GetDontShowAgain() const { return state_; }
  // The check box caption, shared by every box of the run.
  static void SetCheckBoxText(const QString& text);
  static BOOL LoadCheckBoxText(UINT id);
  static QString CheckBoxText();

  // Shows the box (a modal hook may answer it, clicking its widgets first) and answers the button
  // pressed: IDOK, IDCANCEL, IDYES, ...
  int DoMessageBox(const QString& text, UINT type, UINT helpId = 0);
  int DoMessageBoxById(UINT textId, UINT type, UINT helpId = 0);

  // While shown: the box, its check box and its buttons by their answers.
  QDialog* GetDialog() const;
  QCheckBox* GetCheckBox() const;
  QWidget* GetButton(int answer) const;
  UINT GetType() const { return type_; }
  const NbBoxLayout& GetLayout() const { return layout_; }

 private:
  void OnCheckClicked();

  QWidget* parent_;
  BOOL state_ = FALSE;
  UINT type_ = 0;
  QDialog* dialog_ = nullptr;
  QCheckBox* check_ = nullptr;
  std::vector<std::pair<int, QWidget*>> buttons_;
  NbBoxLayout layout_;
};

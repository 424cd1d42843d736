#pragma once
// Stands in for the header/footer property sheet until its pages exist: it takes what the sheet
// is given (the record, the document's title and path, the paper in page units) and offers only
// the choice whether header and footer are printed. A test answers it through the modal hook
// (name "CHeaderFooterPropSheet", the sheet as the dialog) and may set the choice there.
#include <QPointer>
#include <QString>

#include "toolbox/mactypes.h"

class QCheckBox;
class QDialog;
class QWidget;

// Page units of the sheet: 18432 to the inch.
inline constexpr int kHeaderFooterUnitsPerInch = 18432;
inline constexpr int kStrHeaderFooterCaption = 4337;

class CHeaderFooterPropSheet {
 public:
  CHeaderFooterPropSheet(Handle record, const QString& title, const QString& path, int width, int height,
                         const QString& caption, QWidget* parent);
  ~CHeaderFooterPropSheet();
  CHeaderFooterPropSheet(const CHeaderFooterPropSheet&) = delete;
  CHeaderFooterPropSheet& operator=(const CHeaderFooterPropSheet&) = delete;

  void RemoveApplyButton() { applyShown_ = false; }
  bool HasApplyButton() const { return applyShown_; }
  void SetPrintHeaderFooter(bool print) { print_ = print; }
  bool GetPrintHeaderFooter() const { return print_; }
  // IDOK or IDCANCEL.
  int DoModal();

  Handle GetRecord() const { return record_; }
  const QString& GetDocTitle() const { return title_; }
  const QString& GetDocPath() const { return path_; }
  int GetPaperWidth() const { return width_; }
  int GetPaperHeight() const { return height_; }
  const QString& GetCaption() const { return caption_; }
  // The sheet's window while it runs, null otherwise.
  QDialog* GetDialogWidget() const { return dialog_.data(); }

 private:
  Handle record_;
  QString title_, path_, caption_;
  int width_, height_;
  QWidget* parent_;
  bool applyShown_ = true;
  bool print_ = false;
  QPointer<QDialog> dialog_;
};

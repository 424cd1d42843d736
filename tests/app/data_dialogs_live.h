#pragma once
// The data menu's dialogs as a modal answer meets them, shown: a formula typed into the formula
// dialog's box and taken with OK, the sort dialog's first key moved on with the keys, as a person
// does; and the cell format dialog's data type page given two fixed decimals.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QTest>

#include "platform/uisink/uisink.h"
#include "tests/support/wait_until.h"
#include "ui/dialogs/cell_props_dlg.h"
#include "ui/dialogs/data_sort_dlg.h"
#include "ui/dialogs/formula_dialog.h"

namespace pwtest {

// The formula dialog of the request, once it shows; null for any other dialog.
inline CFormulaDialog* ShownFormulaDialog(const pwui::ModalRequest& r) {
  auto* dialog = r.name == QLatin1String("CFormulaDialog") ? static_cast<CFormulaDialog*>(r.dialog) : nullptr;
  if (!dialog) return nullptr;
  EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget()));
  PumpUntilIdle();
  return dialog;
}

// The formula typed into the box where its caret stands, then OK clicked.
inline void TypeFormulaAndOk(CFormulaDialog* dialog, const QString& formula) {
  CFormulaRichEdit* box = dialog->GetFormulaBox();
  box->setFocus();
  QTest::keyClicks(box, formula);
  QTest::mouseClick(qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK)), Qt::LeftButton);
  PumpUntilIdle();
}

// The sort dialog of the request, once it shows; null for any other dialog.
inline CDataSortDlg* ShownSortDialog(const pwui::ModalRequest& r) {
  if (r.resourceId != int(kDataSortTemplate)) return nullptr;
  auto* dialog = static_cast<CDataSortDlg*>(r.dialog);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog->GetSafeWidget()));
  return dialog;
}

// The first key's list given the focus and moved one column on with the Down key.
inline QComboBox* MoveFirstSortKeyOn(CDataSortDlg& dialog) {
  auto* key = qobject_cast<QComboBox*>(dialog.GetDlgItem(kSortKey1));
  key->setFocus();
  QTest::keyClick(key, Qt::Key_Down);
  return key;
}

// On the cell format dialog's data type page: fixed decimals clicked in the number list, and two
// of them typed over what the decimals field shows.
inline void TypeTwoFixedDecimals(CCPDataType& type) {
  auto* kinds = qobject_cast<QListWidget*>(type.GetDlgItem(CCPDataType::kIdNumberList));
  ASSERT_TRUE(kinds && kinds->isVisible());
  QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(kinds->item(1)).center());
  PumpUntilIdle();
  auto* decimals = qobject_cast<QLineEdit*>(type.GetDlgItem(CCPDataType::kIdDecimals));
  ASSERT_TRUE(decimals && decimals->isEnabled());
  decimals->setFocus();
  decimals->selectAll();
  QTest::keyClicks(decimals, QStringLiteral("2"));
  PumpUntilIdle();
}

}  // namespace pwtest

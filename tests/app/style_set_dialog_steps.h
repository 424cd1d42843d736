#pragma once
// The steps the style-set tests take through the menus' file dialogs, as a person takes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "tests/support/when_modal.h"

namespace stylesetsteps {

inline const QString kChart = QStringLiteral("グラフ");
inline const QString kStyleSets = QStringLiteral("スタイルセット");
inline constexpr unsigned kCmdOpenStyleSet = 33048;
inline constexpr unsigned kCmdSaveStyleSet = 33049;

// Runs body on the file dialog once it shows, while the command that opened it waits; a dialog
// left open fails the test rather than waiting for ever.
inline void WhenDialogShows(std::function<void(QFileDialog*)> body) {
  pwtest::WhenModalShows<QFileDialog>(
      [body](QFileDialog* dialog) {
        body(dialog);
        QTimer::singleShot(3000, dialog, [dialog] {
          if (!dialog->isVisible()) return;
          ADD_FAILURE() << "the dialog stayed open";
          dialog->reject();
        });
      },
      300);
}

inline QPushButton* AcceptButton(QFileDialog* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  for (QAbstractButton* b : box ? box->buttons() : QList<QAbstractButton*>())
    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

// The filter by the arrow keys, the folder as browsed to, the name typed, the accept button clicked.
inline void ChooseFile(QFileDialog* dialog, const QString& path, int filter) {
  if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    for (int i = 0; i < 4; ++i) QTest::keyClick(types, Qt::Key_Up);
    for (int i = 1; i < filter; ++i) QTest::keyClick(types, Qt::Key_Down);
  }
  dialog->setDirectory(QFileInfo(path).absolutePath());
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  name->clear();
  // Japanese comes as an input method's commit, as a person types it.
  QInputMethodEvent commit;
  commit.setCommitString(QFileInfo(path).fileName());
  QApplication::sendEvent(name, &commit);
  // The folder's completer may come up a moment later, from the file system's own reading: one up
  // by then is put away; a later one cannot take the click, which goes to the button itself.
  QTest::qWait(20);
  while (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
  QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
}

}  // namespace stylesetsteps

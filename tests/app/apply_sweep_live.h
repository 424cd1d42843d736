#pragma once
// Bad texts typed with real keys into every number field of a chart dialog or sheet, page by
// page, 適用 pressed after each: what the axis sheets', the chart options' and the other chart
// dialogs' sweeps share. A text refused is told once, in Japanese, and leaves no step; a text
// taken leaves the field showing a number, the value taken, never the bad text. PW_SWEEP_VERBOSE
// prints each row, what was told and the undo list; PW_SWEEP_TEXTS (texts with "|" between)
// types those texts instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/property_sheet.h"
#include "ui/dialogs/cancel_dialog.h"

namespace pwtest {

inline const char* const kSweepBadTexts[] = {"", "abc", "1e308", "-5", "nan", "inf", "-inf", "99999999999999999999"};

// The whole text read as one finite number.
inline bool IsSweepNumber(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.isEmpty()) return false;
  char* end = nullptr;
  const double v = std::strtod(bytes.constData(), &end);
  return end && *end == '\0' && std::isfinite(v);
}

inline bool IsJapaneseMessage(const std::string& text) {
  const QString s = QString::fromStdString(text);
  bool wide = false;
  for (QChar c : s) wide = wide || c.unicode() >= 0x3000;
  return wide && !s.contains(QStringLiteral("原因不明")) && !s.contains(QStringLiteral("Severe error"));
}

template <class Base>
class ApplySweep : public Base {
 protected:
  int UndoSteps() {
    const CPWWinUndoMgr* manager = this->doc_ ? this->doc_->GetUndoManager() : nullptr;
    const CPWEventMgr* history = manager ? manager->FindTarget(reinterpret_cast<intptr_t>(this->doc_)) : nullptr;
    return history ? history->GetActionCount(kUndoStack) : 0;
  }
  const CPWEventMgr* History() {
    const CPWWinUndoMgr* manager = this->doc_ ? this->doc_->GetUndoManager() : nullptr;
    return manager ? manager->FindTarget(reinterpret_cast<intptr_t>(this->doc_)) : nullptr;
  }
  // The newest step of the history, null when there is none.
  const CPWAction* NewestStep() {
    const CPWEventMgr* history = History();
    const int n = history ? history->GetActionCount(kUndoStack) : 0;
    return n ? history->ActionAt(kUndoStack, n - 1) : nullptr;
  }
  // The steps made after mark, the newest step when it was read: the history holds so many steps
  // that a new one pushes its oldest out, so its count alone does not tell.
  int StepsSince(const CPWAction* mark) {
    const CPWEventMgr* history = History();
    const int n = history ? history->GetActionCount(kUndoStack) : 0;
    for (int i = n - 1; i >= 0; --i)
      if (history->ActionAt(kUndoStack, i) == mark) return n - 1 - i;
    return mark ? -1 : n;
  }
  // Whether the dialog has applied as many steps as the history holds: it records no more.
  bool AtStepLimit(CDialog* dialog) {
    const CPWEventMgr* history = History();
    int32_t count = 0;
    if (auto* d = dynamic_cast<CCancelDialog*>(dialog)) count = d->GetAppliedCount();
    if (auto* d = dynamic_cast<CCancelDialogPropSheet*>(dialog)) count = d->GetAppliedCount();
    return history && count >= history->LevelLimit();
  }
  // The Apply button of a sheet, or of a dialog's template; null when it has none.
  static QPushButton* ApplyButton(CDialog* dialog) {
    if (auto* sheet = dynamic_cast<CPropertySheet*>(dialog)) return sheet->GetButton(ID_APPLY_NOW);
    for (int id : {12321, 106, 133, 134, 682, 781, 1298, 2251, 32802, 32813})
      if (auto* button = qobject_cast<QPushButton*>(dialog->GetDlgItem(id))) return button;
    return nullptr;
  }
  // The number fields a person can type into on the page, by id.
  static std::vector<std::pair<int, QLineEdit*>> NumberFields(CDialog* page) {
    std::vector<std::pair<int, QLineEdit*>> edits;
    for (int id = 1; id < 40000; ++id)
      if (auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(id));
          edit && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() && IsSweepNumber(edit->text()))
        edits.emplace_back(id, edit);
    return edits;
  }
  // Types text into the field with real keys, replacing what it held, and leaves it with Tab.
  void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    this->Settle();
  }

  // When set, what the chart holds once it is drawn, read before and after each 適用 the dialog
  // takes: an 適用 that changed nothing leaves no step, one that changed something leaves one.
  std::function<std::string()> chartNow_;

  // The bad texts typed into each number field of the page shown, 適用 pressed after each; what
  // was not as it should be goes into `faults`. False when the dialog went away.
  bool SweepPage(CDialog* dialog, CDialog* page, const std::string& tab, std::vector<std::string>& faults,
                 const std::function<bool()>& stillShown) {
    QWidget* window = dialog->GetSafeWidget();
    for (auto [id, edit] : NumberFields(page)) {
      std::vector<std::string> texts(std::begin(kSweepBadTexts), std::end(kSweepBadTexts));
      if (qEnvironmentVariableIsSet("PW_SWEEP_TEXTS")) {
        texts.clear();
        for (const QString& t : qEnvironmentVariable("PW_SWEEP_TEXTS").split(QLatin1Char('|'))) texts.push_back(t.toStdString());
      }
      for (const std::string& text : texts) {
        const char* bad = text.c_str();
        const std::string where = tab + " [" + std::to_string(id) + "] \"" + bad + "\"";
        if (!window->isVisible()) return false;
        if (qEnvironmentVariableIsSet("PW_SWEEP_VERBOSE")) std::printf("%s\n", where.c_str());
        const size_t asked = this->boxes_.size();
        TypeInto(edit, QString::fromLatin1(bad));
        const int stepsBefore = UndoSteps();
        const CPWAction* mark = NewestStep();
        const bool atLimit = AtStepLimit(dialog);
        const size_t typed = this->boxes_.size();
        const std::string chartBefore = chartNow_ ? chartNow_() : std::string();
        bool applied = false;
        if (QPushButton* apply = ApplyButton(dialog); apply && apply->isEnabled()) {
          QTest::mouseClick(apply, Qt::LeftButton);
          this->Settle();
          applied = true;
        }
        if (this->boxes_.size() > typed && (UndoSteps() != stepsBefore || (chartNow_ && StepsSince(mark) != 0)))
          faults.push_back(where + ": a refused 適用 left a step");
        if (chartNow_ && applied && this->boxes_.size() == typed && window->isVisible()) {
          const bool changed = chartNow_() != chartBefore;
          const int left = StepsSince(mark);
          if (!changed && left != 0) faults.push_back(where + ": an 適用 that changed nothing left a step");
          if (changed && left != 1 && !atLimit) faults.push_back(where + ": an 適用 that changed the chart left " + std::to_string(left) + " steps");
        }
        if (qEnvironmentVariableIsSet("PW_SWEEP_VERBOSE")) {
          std::printf("  steps %d, shown \"%s\", %zu told\n", UndoSteps(), edit->text().toUtf8().constData(),
                      this->boxes_.size() - asked);
          const CPWWinUndoMgr* manager = this->doc_ ? this->doc_->GetUndoManager() : nullptr;
          const CPWEventMgr* history = manager ? manager->FindTarget(reinterpret_cast<intptr_t>(this->doc_)) : nullptr;
          for (size_t i = asked; i < this->boxes_.size(); ++i) std::printf("    told [%s]\n", this->boxes_[i].c_str());
          for (int i = 0; history && i < history->GetActionCount(kUndoStack); ++i)
            std::printf("    %s\n", history->ActionAt(kUndoStack, i)->GetMenuText().toUtf8().constData());
        }
        if (this->boxes_.size() > asked + 1) faults.push_back(where + ": told " + std::to_string(this->boxes_.size() - asked) + " times");
        for (size_t i = asked; i < this->boxes_.size(); ++i)
          if (!IsJapaneseMessage(this->boxes_[i])) faults.push_back(where + ": told as [" + this->boxes_[i] + "]");
        if (!window->isVisible()) {
          faults.push_back(where + ": 適用 closed the dialog");
          return false;
        }
        // Of the bad texts only a negative may be a value as it stands (a distance, a gap): the
        // others, taken without a word, leave the field showing the value taken instead.
        const bool quiet = this->boxes_.size() == asked && edit->isEnabled();
        if (quiet && edit->text().trimmed() == QString::fromLatin1(bad) && *bad && *bad != '-')
          faults.push_back(where + ": taken without a word as typed");
        if (quiet && IsSweepNumber(edit->text()) && IsSweepNumber(QString::fromLatin1(bad)) &&
            std::fabs(std::strtod(bad, nullptr)) >= 1e15 &&
            std::strtod(edit->text().toLatin1().constData(), nullptr) == std::strtod(bad, nullptr))
          faults.push_back(where + ": a number no record holds taken without a word");
        if (quiet && !IsSweepNumber(edit->text()))
          faults.push_back(where + ": taken without a word, the field shows \"" + edit->text().toStdString() + "\"");
        // The next text starts from a value the field takes.
        if (!stillShown()) break;
      }
    }
    return true;
  }
  // A sheet's tabs each shown by a click and swept; a dialog without tabs swept as its one page.
  void SweepDialog(CDialog* dialog, const std::string& name, std::vector<std::string>& faults) {
    auto* sheet = dynamic_cast<CPropertySheet*>(dialog);
    if (!sheet) {
      SweepPage(dialog, dialog, name, faults, [] { return true; });
      return;
    }
    QTabWidget* tabs = sheet->GetTabControl();
    ASSERT_NE(tabs, nullptr);
    for (int index = 0; index < tabs->count(); ++index) {
      if (!tabs->isTabEnabled(index)) continue;
      const std::string tab = name + " › " + tabs->tabText(index).toStdString();
      if (tabs->currentIndex() != index) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        this->Settle();
      }
      if (tabs->currentIndex() != index) {
        faults.push_back(tab + ": the page could not be shown");
        continue;
      }
      CPropertyPage* page = sheet->GetActivePage();
      if (!page || !page->GetSafeWidget()) continue;
      if (!SweepPage(sheet, page, tab, faults, [tabs, index] { return tabs->currentIndex() == index; })) return;
    }
  }
};

}  // namespace pwtest

/*
 * Gives the bar's buttons their status prompts and tips from the strings of their command IDs;
 * separators, zero IDs and commands without a string keep what they had.
 */
#include "ui/controls/bar_tips.h"

#include <QAction>

#include "platform/mfc/tool_bar.h"
#include "platform/resources/string_table.h"

void SetButtonTipsFromStrings(CToolBar* bar) {
  if (!bar) return;
  for (int i = 0; i < bar->GetCount(); ++i) {
    const UINT id = bar->GetItemID(i);
    QAction* action = bar->GetButtonAction(i);
    if (id == 0 || !action || action->isSeparator()) continue;
    const std::optional<QString> text = pwresources::LoadStringResource(int32_t(id));
    if (!text) continue;
    const qsizetype cut = text->indexOf(QLatin1Char('\n'));
    // "Open a file\nOpen" gives the prompt "Open a file" and the tip "Open"; without a line break,
    // the whole string serves as both.
    const QString prompt = cut < 0 ? *text : text->left(cut);
    const QString tip = cut < 0 ? *text : text->mid(cut + 1);
    action->setStatusTip(prompt);
    // The bar's tool tips follow the button text when its style changes.
    action->setText(tip);
    if (bar->GetBarStyle() & CBRS_TOOLTIPS) action->setToolTip(tip);
  }
}

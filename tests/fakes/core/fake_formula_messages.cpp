/*
 * Hooks the message boxes while an instance lives. A text ending in a bracketed formula status is
 * recorded and answered IDOK; other boxes go to the previous hook, or get IDOK if there was none.
 */
#include "tests/fakes/core/fake_formula_messages.h"

#include <QRegularExpression>

namespace pwfake {

// A status's warning box ends with the status in brackets.
FormulaMessages::FormulaMessages() {
  previous_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& box) {
    static const QRegularExpression code(QStringLiteral("\\[(\\d+)\\]$"));
    const QRegularExpressionMatch m = code.match(box.text);
    const PWStatus status = m.hasMatch() ? PWStatus(m.captured(1).toInt()) : 0;
    if (status >= kFormulaMessageFirst && status <= kFormulaMessageLast) {
      shown.push_back(status);
      return IDOK;
    }
    return previous_ ? previous_(box) : IDOK;
  });
}

FormulaMessages::~FormulaMessages() { pwui::SetMessageBoxHook(previous_); }

}  // namespace pwfake

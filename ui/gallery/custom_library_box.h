#pragma once
// The gallery's custom-library box, a check combo box, reached without its header: the check
// box's style names clash with the dialog templates' own.
#include <QRect>
#include <QString>

#include "platform/win32/types.h"

class CCheckCombo;
class QComboBox;
class QWidget;

namespace pwgallery {

// An owner-drawn drop-down list with check boxes, placed in parent.
CCheckCombo* MakeCustomLibraryBox(QWidget* parent, const QRect& at, UINT id);
CCheckCombo* CustomLibraryBoxOf(QWidget* widget);
QWidget* BoxWidget(CCheckCombo* box);
QComboBox* BoxCombo(CCheckCombo* box);
bool IsEntryChecked(const CCheckCombo* box, int entry);
void ToggleEntryCheck(CCheckCombo* box, int entry);
void SetClosedText(CCheckCombo* box, const QString& text);
void SetToggleOwner(CCheckCombo* box, HWND owner);
// The message the box posts to its owner when the user toggles a check.
UINT ToggleMessage();

}  // namespace pwgallery

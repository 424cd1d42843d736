#pragma once
// The program's spin button: exactly the system's up-down control. Its presses and releases go
// to the control's own handling, so nothing here changes what a person gets.
#include "platform/mfc/dialog_template.h"

class CPWSpinner : public CSpinButtonCtrl {};

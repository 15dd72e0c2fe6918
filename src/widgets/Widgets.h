// The dialogs' own controls, each a window class that a dialog template can name:
// "TLumeGrpBox", "TLumeImg", "TLumeCheckBox", "TLumeComboBox", "TLumeUpDown", "TWebLnk".
// Style bits: widgets/WidgetStyles.h. Each control tells its parent WM_COMMAND with its id:
// BN_CLICKED when clicked (or toggled, or stepped), CBN_SELCHANGE when the user picks another
// entry of a combo box.
#pragma once

#include "widgets/LumeCheckBox.h"
#include "widgets/LumeComboBox.h"
#include "widgets/LumeGrpBox.h"
#include "widgets/LumeImg.h"
#include "widgets/LumeUpDown.h"
#include "widgets/WebLnk.h"
#include "widgets/WidgetWindow.h"

namespace widgets {

// Registers the six classes; calling it again does no harm. False when the system refuses one.
bool RegisterWidgetClasses();

} // namespace widgets

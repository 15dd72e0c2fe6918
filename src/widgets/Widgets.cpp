// Registration of the widget classes.
#include "widgets/Widgets.h"

namespace widgets {

// Registers each widget class name with its window procedure, on the first call only; the static
// keeps that outcome, so a failure is returned again and not retried.
bool RegisterWidgetClasses() {
    static const bool registered = [] {
        bool all = true;
        // &= does not short-circuit, so the remaining classes are registered even after one fails.
        all &= detail::RegisterWidgetClass(L"TLumeGrpBox", detail::LumeGrpBoxProc);
        all &= detail::RegisterWidgetClass(L"TLumeImg", detail::LumeImgProc);
        all &= detail::RegisterWidgetClass(L"TLumeCheckBox", detail::LumeCheckBoxProc);
        all &= detail::RegisterWidgetClass(L"TLumeComboBox", detail::LumeComboBoxProc);
        all &= detail::RegisterWidgetClass(L"TLumeUpDown", detail::LumeUpDownProc);
        all &= detail::RegisterWidgetClass(L"TWebLnk", detail::WebLnkProc);
        return all;
    }();
    return registered;
}

} // namespace widgets

// The window classes of the standard and common controls, registered before anything else.
#include "platform/builtins.h"
#include "platform/comctl/comctl_internal.h"
#include "platform/controls/system_procedures.h"
#include "platform/system_params.h"

namespace platform {

namespace {

// Builds the table that ties each built-in control's class name to its window procedure, styles
// and background. controlClass fills the common fields, leaves the rest zero and adds
// CS_GLOBALCLASS, which makes a class usable from other modules of the process.
// systemWindowClasses builds the list at its first call and returns the same vector afterwards, so
// the reference stays valid.
WNDCLASSEXW controlClass(const char16_t* name, WNDPROC procedure, UINT style, HBRUSH background = nullptr) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = procedure;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return wc;
}

}  // namespace

const std::vector<WNDCLASSEXW>& systemWindowClasses() {
  static const std::vector<WNDCLASSEXW> classes = [] {
    using namespace controls;
    using namespace comctl;
    // A system-colour brush is the colour index + 1, as Win32 classes give it.
    const auto face = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1));
    // Without CS_DBLCLKS a window gets no double-click messages, and the static control could not
    // send STN_DBLCLK. Only the tab control names a background brush.
    return std::vector<WNDCLASSEXW>{
        controlClass(WC_BUTTON, buttonProcedure, CS_DBLCLKS | CS_PARENTDC),
        controlClass(WC_STATIC, staticProcedure, CS_DBLCLKS | CS_PARENTDC),
        controlClass(WC_EDIT, editProcedure, CS_DBLCLKS | CS_PARENTDC),
        controlClass(WC_LISTBOX, listBoxProcedure, CS_DBLCLKS | CS_PARENTDC),
        controlClass(WC_COMBOBOX, comboBoxProcedure, CS_DBLCLKS | CS_PARENTDC),
        controlClass(WC_COMBOLBOX, comboListProcedure, CS_DBLCLKS | CS_SAVEBITS),
        controlClass(TRACKBAR_CLASSW, trackbarProcedure, 0),
        controlClass(WC_TABCONTROLW, tabProcedure, CS_DBLCLKS, face),
        controlClass(TOOLTIPS_CLASSW, tooltipProcedure, CS_DBLCLKS | CS_SAVEBITS),
        controlClass(UPDOWN_CLASSW, upDownProcedure, 0),
    };
  }();
  return classes;
}

}  // namespace platform

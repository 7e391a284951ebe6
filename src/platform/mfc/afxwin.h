#pragma once
// The MFC layer in one include: objects, strings, collections, geometry, message maps, windows,
// dialogs, controls, menus, drawing objects and the application.

#include "platform/mfc/afx_app.h"
#include "platform/mfc/afx_collections.h"
#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_dialog.h"
#include "platform/mfc/afx_gdi.h"
#include "platform/mfc/afx_menu.h"
#include "platform/mfc/afx_wnd.h"

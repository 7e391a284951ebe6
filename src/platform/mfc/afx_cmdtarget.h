#pragma once
// CCmdTarget: the base of every object with a message map; routes commands and notifications
// to the map's entries.

#include "platform/mfc/afx_msgmap.h"
#include "platform/mfc/afx_object.h"

struct AFX_CMDHANDLERINFO;

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // A command (nCode: the notification code of WM_COMMAND), a notification (high word
  // WM_NOTIFY, pExtra an AFX_NOTIFY) or a reflected one (high word WM_REFLECT_BASE + WM_COMMAND
  // or WM_REFLECT_BASE + WM_NOTIFY) offered to the message map; TRUE when an entry took it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

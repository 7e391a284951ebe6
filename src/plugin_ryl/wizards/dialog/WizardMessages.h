#pragma once
// The messages, commands and control ids by which the plug-in UI, the task list, its rows, the
// wizard's first page, the page frames and the element pages talk to each other.

#include "platform/base.h"

namespace wizardmsg {

// The plug-in UI shows (wParam 1) or hides (wParam 0) a page window.
constexpr UINT kPageShown = 0x806F;
// A page frame passes that notice on to its element pages.
constexpr UINT kElementPageShown = 0x8070;
// WM_COMMAND: the task list reads the document again; the alarm highlights are read again.
constexpr WPARAM kCmdRefresh = 0x8065;
constexpr WPARAM kCmdTaskAlarms = 0x806D;

// From a task row to the task list.
constexpr UINT kRowRenamed = 0x8067;       // wParam row, lParam 1 when a key ended the edit
constexpr UINT kRowClicked = 0x8068;       // wParam row
constexpr UINT kRowEnter = 0x806A;
constexpr UINT kRowEscape = 0x806B;
constexpr UINT kRowDelete = 0x806C;
constexpr UINT kRowChecked = 0x806E;       // wParam row, lParam 1 when checked
constexpr UINT kRowDoubleClicked = 0x8071; // wParam row

}  // namespace wizardmsg

// Dialog resources of the task list, its rows, the wizard's first page, the page frame and the
// plain element page.
constexpr WORD kDialogTaskList = 1018;
constexpr WORD kDialogPlainPage = 1900;
constexpr WORD kDialogWizardOverview = 1024;
constexpr WORD kDialogPageFrame = 1025;
constexpr WORD kDialogTaskRow = 1040;
// Background bitmaps of a task row: normal, selected, alarmed, selected and alarmed.
constexpr WORD kBitmapRowNormal = 1150;
constexpr WORD kBitmapRowSelected = 1151;
constexpr WORD kBitmapRowAlarm = 1152;
constexpr WORD kBitmapRowSelectedAlarm = 1153;

// Controls of the page frame.
constexpr int kIdPrevious = 4;
constexpr int kIdNext = 3;
constexpr int kIdFinish = 1100;
constexpr int kIdCancel = 2;  // IDCANCEL
// Controls of the task list and its rows.
constexpr int kIdNew = 3;
constexpr int kIdEdit = 1090;
constexpr int kIdDelete = 1091;
constexpr int kIdListTitle = 1104;
constexpr int kIdAlarmCaption = 1170;
constexpr int kIdRowLabel = 1099;
constexpr int kIdRowIcon = 1144;
constexpr int kIdRowCheck = 1103;
// Controls of the wizard's first page.
constexpr int kIdWizardChoice = 1097;
constexpr int kIdTaskName = 1099;
constexpr int kIdTaskNameLabel = 1142;
// The text of the plain element page.
constexpr int kIdPlainPageText = 1000;

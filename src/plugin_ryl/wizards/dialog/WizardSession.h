#pragma once
// WizardSession: one run of the task wizard. It creates a task (or reopens one), reads the
// wizard file into a WizardTemplate, shows the template's pages one after another in their page
// frames, writes the task into the plug-in's live rule-script document after every step, and on
// Finish or Cancel hands the view back to the task list. Cancel puts back the document as it was
// when the session opened. The plug-in UI owns the session: finish and cancel end with it
// deleting the session, so nothing may touch the session after they return.

#include <cstdint>
#include <memory>
#include <string>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "common/wizard/task_model/RuleScriptDocument.h"

class PageElement;
class WizardElement;
class WizardTemplate;
class WizardUiIfc;
class XmlFileReader;

class WizardSession {
 public:
  // Levels of the wizard file reader; their names appear in the unclosed-node message.
  enum class Level { No = 0, Wizard = 1, Script = 2, Page = 3, Element = 4 };
  // Control ids of the default button.
  static constexpr int kDefaultNext = 3;
  static constexpr int kDefaultFinish = 1100;
  static constexpr int kDefaultPrevious = 4;
  static constexpr int kDefaultCancel = 2;
  // The highest task id the first page creates.
  static constexpr int kMaxNewTaskId = 16;
  // The deepest nesting of elements a wizard file may have.
  static constexpr int kMaxElementDepth = 64;

  // Opens the session for the wizard file at `path`: `taskId` 0 creates a task with the lowest
  // free id (added to the live document at once), another id edits that task. Without a
  // template afterwards (the file was refused, or the task could not be written) the caller
  // cancels the session; otherwise it hands the session to the plug-in UI and starts it.
  WizardSession(const cstring& path, WizardUiIfc* plugin, const cwstring& taskName, std::uint16_t taskId);
  ~WizardSession();
  WizardSession(const WizardSession&) = delete;
  WizardSession& operator=(const WizardSession&) = delete;

  // ---- The steps ----
  // Writes the task and shows the first page (a page with the id "0" leads on at once).
  void start();
  void next();
  void previous();
  void finish();
  void cancel();
  // Enter: the step of the default button.
  void onDefaultButton();
  // Writes the task (the template's expansion) into the live document: false, the document as
  // before, when the document refuses the task block (it would not fit, or its text does not
  // parse) or the graphic editor cannot take it, and false without writing once the session is
  // cancelled or has handed the view back on Finish (a page told it is hidden then must not
  // bring the task back).
  bool commitTask();
  // The session is cancelled or finished: it writes no more.
  bool hasEnded() const { return m_ended; }
  // True while Next or Finish leaves the current page (its pages are told they are hidden).
  bool isAdvancing() const { return m_advancing; }
  // Which of Next and Finish are enabled and which button is the default.
  void updateButtons();
  // Shows the buttons of `page`, enables Previous and Cancel, then updateButtons.
  void applyPageButtons(PageElement* page);
  // The window-owning flag of every page (false: the plug-in is closing and keeps the windows;
  // Finish then shows no message, and stays on the page when the task is refused).
  void setElementsActive(bool active);
  // For the plug-in's close path: whether Finish is enabled, and the current page's validation.
  bool isFinishEnabled() const { return m_finishEnabled; }
  bool currentElementAccepts(bool interactive);

  // ---- The wizard file ----
  // Reads the file into a new template for the task name; on a refusal (a file that breaks the
  // rules, or a wizard without pages) the session has none.
  void loadWizardFile(const cstring& path, const cwstring& taskName);
  // The element factory: the element of `type` added to `parent`, or null.
  WizardElement* createElement(XmlFileReader& reader, const cstring& type, WizardElement* parent);
  // A non-empty text of ASCII letters and digits.
  static bool isValidId(const char* id);
  // The id a new task of the document gets: the lowest id (1 to 32) free in the first triple of
  // used-id masks of a copy with every task enabled that no task has as its index either (a
  // task whose script uses no state of its id is not in the masks); 0 when none is free.
  static int lowestFreeTaskId(const RuleScriptDocument& document);
  // Applies one button descriptor to the page.
  void parseButton(XmlFileReader& reader, PageElement* page);
  void reportDuplicateId(const cstring& id) const;
  void reportUnclosedNode(Level level) const;

  // ---- What pages and elements read ----
  WizardUiIfc* ui() const { return m_plugin; }
  WizardTemplate* getTemplate() const { return m_template.get(); }
  PageElement* firstPage() const { return m_firstPage; }
  PageElement* currentPage() const { return m_currentPage; }
  std::uint16_t taskId() const { return m_taskId; }
  bool isNewTask() const { return m_newTask; }
  RuleScriptDocument& workingDocument() { return m_workingDocument; }
  const std::u16string& emptyLabel() const { return m_emptyLabel; }
  int defaultButton() const { return m_defaultButton; }
  // The aspect-ratio limits the object-constraints page shows, as "%.2f" texts.
  void setAspectRatioLimits(float lowest, float highest);
  const char* lowestAspectRatio() const { return m_lowestAspectRatio.c_str(); }
  const char* highestAspectRatio() const { return m_highestAspectRatio.c_str(); }

 private:
  // The task block of the current expansion.
  TaskContent makeTask(const cstring& body) const;
  // commitTask with its reason: kScriptOk, kTaskRefused (the text does not parse) or
  // kTextTooLong (it does not fit, or the editor cannot take it; also once the session ended).
  int writeTask();
  // The message of a refused write, at Finish (`finishing`) or at another step.
  static const char16_t* refusalText(int written, bool finishing);
  // writeTask, telling the user why when it fails.
  bool commitOrTell();
  // Puts `backup` back into the live document and refreshes the editor.
  void restoreLiveDocument(const RuleScriptDocument& backup);
  // Makes `page` the current page and shows its frame (creating it the first time).
  void showPage(PageElement* page);
  // The page that Next leads to from the current page ("" when none).
  cstring nextTarget();
  PageElement* findPage(const cstring& id) const;
  // Whether an expression of the button conditions expands to a non-empty text.
  bool expandsNonEmpty(const cstring& expression);
  // Hands the view back to the task list (or the first page) after the session.
  void returnToTaskList(bool toOverview);

  std::u16string m_emptyLabel;
  // Whole texts: a ratio of any size keeps all its digits.
  std::string m_lowestAspectRatio;
  std::string m_highestAspectRatio;
  WizardUiIfc* m_plugin;
  std::unique_ptr<WizardTemplate> m_template;
  PageElement* m_firstPage = nullptr;
  PageElement* m_currentPage = nullptr;
  bool m_newTask = false;
  RuleScriptDocument m_workingDocument;
  // The ids that the document's other tasks use (the colour element's kept id is checked
  // against them).
  IdMaskSet m_otherTasksIds;
  std::uint16_t m_taskId = 0;
  int m_defaultButton = kDefaultCancel;
  bool m_finishEnabled = false;
  bool m_ended = false;
  // A step of the session reached the plug-in object's rule engine (its configuration callback).
  bool m_committed = false;
  bool m_advancing = false;
  bool m_closing = false;
  RuleScriptDocument m_savedDocument;
};

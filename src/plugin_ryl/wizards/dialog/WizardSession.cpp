/*
 * Runs one wizard from its first page to Finish or Cancel and writes its task into the live
 * document as it goes. The constructor takes copies of the document, chooses the task id, loads
 * the template and, for a new task, adds an empty one. next() and previous() validate the page,
 * write the expanded script through writeTask() and show the target page. finish() keeps the
 * result and cancel() puts the saved copy back; both end with the UI deleting this session, so
 * nothing may touch its members after that.
 */
#include "plugin_ryl/wizards/dialog/WizardSession.h"

#include <cstdio>

#include "common/wizard/template/WizardTemplate.h"
#include "platform/dialog.h"
#include "plugin_ryl/wizards/dialog/PageDialog.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardOverviewDlg.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardXml.h"

namespace {

// This is a page number, while kGeometryEditor below is an editor slot; the equal values are
// unrelated.
constexpr std::uint32_t kTasksPage = 0;
constexpr std::uint32_t kGeometryEditor = 0;
constexpr std::uint32_t kWizardEditors[] = {4, 5};
constexpr std::size_t kMaxEmptyLabel = 30;
constexpr char16_t kScriptTooLong[] = u"Maximum script size exceeded.";
constexpr char16_t kTaskNotCreated[] = u"Maximum script size exceeded. Task cannot be created.";
constexpr char16_t kTaskLimit[] = u"Cannot create a new task: the limit of tasks is reached.";
constexpr char16_t kScriptInvalid[] = u"Script is invalid or too complex.";

// Without a UI the session still gets a document of default size, so its members can be built.
RuleScriptDocument liveCopy(WizardUiIfc* ui) {
  return ui != nullptr ? ui->document() : RuleScriptDocument(CoordinateScaler::kDefaultWidth, CoordinateScaler::kDefaultHeight);
}

// Clamps to 16 bits instead of wrapping: "70000" gives 65535 and "-5" gives 0.
std::uint16_t numberOf(const cstring& text) {
  const int value = attributeAsInt(text.c_str());
  return static_cast<std::uint16_t>(value < 0 ? 0 : (value > 0xFFFF ? 0xFFFF : value));
}

// The lowest id free in the triple that no task of `document` has as its index.
int freeTaskId(const RuleScriptDocument& document) {
  // Works on a copy of the masks, so marking the task indexes as taken does not change the
  // document.
  IdMaskTriple states = document.idMasks().triple(0);
  for (int i = 0; i < document.taskCount(); ++i) states.mask(0).set(document.taskAt(i).index(), true);
  return states.findFreeId(true);
}

}  // namespace

// Disabled tasks are enabled in a copy first so that their ids count as taken too. With tasks 1, 2
// and 4 and no other ids in use, the result is 3.
int WizardSession::lowestFreeTaskId(const RuleScriptDocument& document) {
  RuleScriptDocument copy = document;
  copy.setSyntaxCallback(nullptr);
  copy.enableAllTasks();
  return freeTaskId(copy);
}

// Failure is not thrown: a caller must check taskId() for 0 and getTemplate() for null before
// start(). A taskId of 0 asks for a new task, any other value edits that task.
WizardSession::WizardSession(const cstring& path, WizardUiIfc* plugin, const cwstring& taskName, std::uint16_t taskId)
    : m_plugin(plugin), m_workingDocument(liveCopy(plugin)), m_savedDocument(liveCopy(plugin)) {
  // The copies report nothing to the editors that the live document tells.
  m_workingDocument.setSyntaxCallback(nullptr);
  m_workingDocument.enableAllTasks();
  m_newTask = taskId == 0;
  m_taskId = m_newTask ? static_cast<std::uint16_t>(freeTaskId(m_workingDocument)) : taskId;
  // Collects the ids used by the other tasks only. An edited task is removed first, so its own ids
  // do not count against it; a new task is not in the document yet.
  RuleScriptDocument others = m_workingDocument;
  others.setSyntaxCallback(nullptr);
  if (!m_newTask) others.removeTask(m_taskId);
  m_otherTasksIds = others.idMasks();
  // Reserves the task's id in the working document. This must follow the copy above, or the id
  // would appear among those of the other tasks.
  IdMaskTriple& states = m_workingDocument.idMasks().triple(0);
  states.mask(RuleScriptDocument::kSimpleStateIds).set(m_taskId, true);
  states.mask(RuleScriptDocument::kEventIds).set(m_taskId, true);
  // The name stands in the task's header line: no quote and no line break may reach it.
  loadWizardFile(path, scriptSafeName(taskName));
  if (!m_template || m_plugin == nullptr || m_taskId == 0) return;
  // Taken before the task is added, so a failure below can undo the addition.
  const RuleScriptDocument backup = m_plugin->document();
  int added = kScriptOk;
  // The body is empty at first; writeTask() replaces it at each step.
  if (m_newTask) added = m_plugin->document().addTask(makeTask(cstring()));
  if (added != kScriptOk || !m_plugin->updateFromConfiguration()) {
    showTranslatedMessage(m_plugin->panelWindow(), added == kTaskTableFull ? kTaskLimit : kTaskNotCreated, kCaptionError);
    restoreLiveDocument(backup);
    // Clearing the flag makes a following cancel() return to the task list instead of the
    // overview. The page pointer is cleared along with the template it belongs to.
    m_newTask = false;
    m_template.reset();
    m_firstPage = nullptr;
    return;
  }
  m_plugin->resetGeometryRefs(m_taskId);
  std::u16string empty = trWizard(u"Empty");
  // Leaves room for the two angle brackets: at most 28 characters plus 2 gives 30.
  if (empty.size() > kMaxEmptyLabel - 2) empty.resize(kMaxEmptyLabel - 2);
  m_emptyLabel = u"<" + empty + u">";
}

WizardSession::~WizardSession() {
  if (m_plugin != nullptr) {
    // The geometry editor is selected before the wizard's editors are deleted, so the page is not
    // left on a deleted one.
    m_plugin->setPageEditor(kGeometryEditor);
    for (const std::uint32_t slot : kWizardEditors) m_plugin->deleteEditor(slot);
  }
  m_currentPage = nullptr;
  m_firstPage = nullptr;
  m_template.reset();
}

// Needs a loaded template; both callers check for it first.
TaskContent WizardSession::makeTask(const cstring& body) const {
  TaskContent task(numberOf(m_template->getWizardType()), numberOf(m_template->getWizardVersion()), m_taskId,
                   m_template->getTaskName(), 1);
  task.setBody(body);
  return task;
}

// Assigns into the existing document object, so references to it stay valid, then lets the UI read
// it again.
void WizardSession::restoreLiveDocument(const RuleScriptDocument& backup) {
  if (m_plugin == nullptr) return;
  m_plugin->document() = backup;
  m_plugin->updateFromConfiguration();
}

// Reports failure only through its result; commitOrTell() is the variant that shows a message.
bool WizardSession::commitTask() { return writeTask() == kScriptOk; }

// Expands the template's script and replaces the task's block in the live document. Only
// kTaskRefused is passed on as such; other failures come back as kTextTooLong. Once m_ended is set
// nothing is written, so a page hidden during cancel() cannot overwrite the restored document.
int WizardSession::writeTask() {
  if (!m_template || m_plugin == nullptr || m_ended) return kTextTooLong;
  const cstring body = m_template->expandWithAnnotation(m_template->getScriptText());
  m_plugin->resetGeometryRefs(0);
  const RuleScriptDocument backup = m_plugin->document();
  // A task block the document refuses (it would not fit, or its text does not parse) fails the
  // step: nothing is written.
  const int written = m_plugin->document().setTask(m_taskId, makeTask(body));
  if (written != kScriptOk) return written == kTaskRefused ? kTaskRefused : kTextTooLong;
  // The document already holds the new block here, so a failed update has to put the backup back.
  if (!m_plugin->updateFromConfiguration()) {
    restoreLiveDocument(backup);
    return kTextTooLong;
  }
  m_plugin->configurationChanged();
  // Tells cancel() that the change was announced and that the restored document must be announced
  // as well.
  m_committed = true;
  return kScriptOk;
}

const char16_t* WizardSession::refusalText(int written, bool finishing) {
  if (written == kTaskRefused) return kScriptInvalid;
  return finishing ? kTaskNotCreated : kScriptTooLong;
}

bool WizardSession::commitOrTell() {
  if (!m_template || m_ended) return false;
  const int written = writeTask();
  if (written == kScriptOk) return true;
  if (m_plugin != nullptr) showTranslatedMessage(m_plugin->panelWindow(), refusalText(written, false), kCaptionError);
  return false;
}

// The template keeps ownership of the page. A child that is not a page gives null, just like an
// unknown id.
PageElement* WizardSession::findPage(const cstring& id) const {
  if (!m_template || id.empty()) return nullptr;
  return dynamic_cast<PageElement*>(m_template->findChild(id).get());
}

bool WizardSession::expandsNonEmpty(const cstring& expression) {
  // An empty text would expand the script itself.
  if (!m_template || expression.empty()) return false;
  return !m_template->expand(expression).empty();
}

// With target "3", falseTarget "5" and an ifEmpty expression, the result is "3" while the
// expression expands to nothing and "5" once it yields text. Without an expression it is target.
cstring WizardSession::nextTarget() {
  if (m_currentPage == nullptr) return cstring();
  NextPageButton& next = m_currentPage->nextButton();
  if (next.ifEmpty.empty()) return next.target;
  return expandsNonEmpty(next.ifEmpty) ? next.falseTarget : next.target;
}

void WizardSession::showPage(PageElement* page) {
  // Set first, because updateButtons(), reached through applyPageButtons(), works on the current
  // page and not on the argument.
  m_currentPage = page;
  // A page keeps its frame, so going back to it reuses the same window. A frame whose window could
  // not be made is deleted and the page's frame stays null.
  if (page->frame() == nullptr) {
    auto* frame = new CPageDialog(this, page);
    if (frame->m_hWnd == nullptr) {
      delete frame;
    } else {
      page->setFrame(frame);
    }
  }
  applyPageButtons(page);
  page->createPage(this, page->frame());
}

// A refused first write is reported but does not stop the wizard from opening.
void WizardSession::start() {
  if (m_template) commitOrTell();
  m_currentPage = m_firstPage;
  if (m_firstPage == nullptr) return;  // the file reader refuses a wizard without pages
  // A first page with id "0" is never shown from here: next() is run on it at once, so its next
  // button decides which page the user sees first.
  if (m_firstPage->getId() == "0") {
    next();
    return;
  }
  showPage(m_firstPage);
}

void WizardSession::next() {
  if (m_currentPage == nullptr) return;
  // Validation comes before the write, and the write before the target is looked up, since the
  // target may depend on what the script expressions now expand to.
  if (!m_currentPage->validate(this, true)) return;
  if (!commitOrTell()) return;
  PageElement* target = findPage(nextTarget());
  if (target == nullptr) {
    // cancel() deletes this session, so the return must follow directly.
    cancel();
    return;
  }
  // Records the way actually taken, so that previous() leads back to this page even if several
  // pages can reach the target.
  target->prevButton().target = m_currentPage->getId();
  m_advancing = true;
  showPage(target);
  m_advancing = false;
}

// Validates and writes the page just as next() does, so answers are kept when going back. The back
// link of the page shown is not changed.
void WizardSession::previous() {
  if (m_currentPage == nullptr) return;
  if (!m_currentPage->validate(this, true)) return;
  if (!commitOrTell()) return;
  PageElement* target = findPage(m_currentPage->prevButton().target);
  if (target == nullptr) {
    cancel();
    return;
  }
  showPage(target);
}

// Falls back to the task list when the overview is wanted but has no window. The value passed
// along is 0 for the overview and 1 for the task list.
void WizardSession::returnToTaskList(bool toOverview) {
  if (m_plugin == nullptr) return;
  PanelWindow* target = toOverview ? static_cast<PanelWindow*>(m_plugin->wizardOverview()) : m_plugin->taskListWindow();
  LPARAM value = toOverview ? 0 : 1;
  if (target == nullptr || !target->hasHandle()) {
    target = m_plugin->taskListWindow();
    value = 1;
  }
  if (m_plugin->currentPage() != kTasksPage) {
    // The Tasks page is not shown: its window must still stop being this session's frame, which
    // goes with the session.
    m_plugin->setPageWindowAt(kTasksPage, target);
    return;
  }
  m_plugin->setPageWindow(target, value);
  m_plugin->setPageEditor(kGeometryEditor);
}

// A refused task keeps the session open on its page. Any other write failure is reported, yet the
// wizard still closes.
void WizardSession::finish() {
  if (m_currentPage != nullptr && !m_currentPage->validate(this, true)) return;
  if (m_plugin == nullptr) return;
  const int written = writeTask();
  // The plug-in closing asks nothing; it cancels a session that stays.
  if (written != kScriptOk && !m_closing)
    showTranslatedMessage(m_plugin->panelWindow(), refusalText(written, true), kCaptionError);
  // A task the rule engine would refuse is not kept: the user stays on the page to correct it.
  if (written == kTaskRefused) return;
  // The pages told here that they are hidden still hand their last answers to the task.
  m_advancing = true;
  returnToTaskList(false);
  m_advancing = false;
  // Set only after the pages have been hidden, because writeTask() rejects their last answers once
  // it is true. cancel() sets it first for the opposite effect.
  m_ended = true;
  m_plugin->notifyConfigChanged();
  m_plugin->destroyWizardSession();  // deletes this session
}

// Puts back the copy taken at construction. That copy predates the adding of a new task, so the
// new task disappears with it.
void WizardSession::cancel() {
  if (m_plugin == nullptr) return;
  m_ended = true;
  m_plugin->document() = m_savedDocument;
  m_plugin->updateFromConfiguration();
  // The steps taken reached the rule engine: the document as it was before goes there too, so
  // that the object runs the configuration it hands back.
  if (m_committed) m_plugin->configurationChanged();
  m_plugin->resetGeometryRefs(0);
  // A cancelled new task leads back to the overview, a cancelled edit to the task list.
  returnToTaskList(m_newTask);
  m_plugin->destroyWizardSession();  // deletes this session
}

// Runs the step that updateButtons() chose last. Finish and cancel may delete the session during
// this call.
void WizardSession::onDefaultButton() {
  switch (m_defaultButton) {
    case kDefaultNext: next(); break;
    case kDefaultPrevious: previous(); break;
    case kDefaultFinish: finish(); break;
    default: cancel(); break;
  }
}

void WizardSession::applyPageButtons(PageElement* page) {
  if (page == nullptr) return;
  if (CPageDialog* frame = page->frame()) {
    const struct {
      int id;
      const PageButton& button;
    } buttons[] = {{kIdCancel, page->cancelButton()},
                   {kIdPrevious, page->prevButton()},
                   {kIdNext, page->nextButton()},
                   {kIdFinish, page->finishButton()}};
    for (const auto& b : buttons) {
      if (CColoredButton* control = frame->button(b.id)) control->ShowWindow(b.button.visible ? SW_SHOW : SW_HIDE);
    }
    // Cancel is enabled or disabled here only; updateButtons() handles the other three.
    if (CColoredButton* cancelControl = frame->button(kIdCancel)) cancelControl->EnableWindow(page->cancelButton().enabled);
  }
  updateButtons();
}

// Recomputes the button states from the page's settings and the current expansion of their
// expressions. It sets m_defaultButton even when there is no frame, so onDefaultButton() stays
// correct.
void WizardSession::updateButtons() {
  PageElement* page = m_currentPage;
  if (page == nullptr) return;
  const PageButton& prev = page->prevButton();
  // The first page has no way back even if a target is stored for it.
  const bool previousOn = !prev.target.empty() && prev.enabled && page != m_firstPage;
  const FinishPageButton& finishButton = page->finishButton();
  // When an expression is given, it alone decides and the enabled flag is ignored.
  const bool finishOn = finishButton.notEmpty.empty() ? finishButton.enabled : expandsNonEmpty(finishButton.notEmpty);
  const NextPageButton& nextButton = page->nextButton();
  // With ifEmpty set, Next depends on the chosen target being non-empty and not on the enabled
  // flag. The notEmpty expression below can then only switch Next off.
  bool nextOn = nextButton.ifEmpty.empty() ? !nextButton.target.empty() && nextButton.enabled : !nextTarget().empty();
  if (nextOn && !nextButton.notEmpty.empty() && !expandsNonEmpty(nextButton.notEmpty)) nextOn = false;
  m_finishEnabled = finishOn;
  // The first usable step wins, in the order Next, Finish, Previous, Cancel. With Next off and
  // both Finish and Previous on, Finish becomes the default.
  m_defaultButton = nextOn ? kDefaultNext : finishOn ? kDefaultFinish : previousOn ? kDefaultPrevious : kDefaultCancel;
  CPageDialog* frame = page->frame();
  if (frame == nullptr || frame->m_hWnd == nullptr) return;
  frame->button(kIdPrevious)->EnableWindow(previousOn);
  frame->button(kIdNext)->EnableWindow(nextOn);
  frame->button(kIdFinish)->EnableWindow(finishOn);
  // The message expects a control id, so the kDefault values have to match the ids of the frame's
  // buttons.
  frame->SendMessage(DM_SETDEFID, static_cast<WPARAM>(m_defaultButton), 0);
}

// Passing false also sets m_closing, which keeps finish() from showing an error message. Template
// children that are not pages are skipped.
void WizardSession::setElementsActive(bool active) {
  m_closing = !active;
  if (!m_template) return;
  for (const cstring& id : m_template->getChildOrder()) {
    if (auto* page = dynamic_cast<PageElement*>(m_template->findChild(id).get())) page->setOwnsWindow(active);
  }
}

// With no page shown there is nothing to object, so the answer is true.
bool WizardSession::currentElementAccepts(bool interactive) {
  return m_currentPage == nullptr || m_currentPage->validate(this, interactive);
}

namespace {

// "%.2f" of the value, at most seven characters kept.
std::string ratioText(float value) {
  const cstring text = cstring::fromDouble(value, "%.2f");
  return text.empty() ? std::string() : std::string(text.c_str());
}

}  // namespace

// The limits are kept as text with two decimals: 0.5 is stored as "0.50" and 2 as "2.00".
void WizardSession::setAspectRatioLimits(float lowest, float highest) {
  m_lowestAspectRatio = ratioText(lowest);
  m_highestAspectRatio = ratioText(highest);
}

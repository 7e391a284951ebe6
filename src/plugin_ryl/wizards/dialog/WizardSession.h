#pragma once
// WizardSession: one run of the task wizard, from its first page to Finish or Cancel; WizardList:
// the wizards the task list offers. The UI controller owns both.

class WizardSession {
 public:
  virtual ~WizardSession() = default;
  virtual void setElementsActive(bool active) = 0;
  // Whether the page frame's Finish button is enabled.
  virtual bool isFinishEnabled() const = 0;
  // The current element's validation of its input.
  virtual bool currentElementAccepts(bool interactive) = 0;
  // Finish and cancel end the session (the session asks the controller to destroy it).
  virtual void finish() = 0;
  virtual void cancel() = 0;
};

class WizardList {
 public:
  virtual ~WizardList() = default;
  // Empties the list before it is deleted.
  virtual void clear() = 0;
};

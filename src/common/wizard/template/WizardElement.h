#pragma once
// WizardElement: the base of every node of a task wizard (the template, its pages and the
// questions on them). It holds the children by id, the texts that the wizard file gives the
// element (attributes), the user's answers (parameters), the element's page dialog, and the value
// annotation: the comment line "//[path=value;...]\n" in front of a wizard-built task's script
// that records every element's parameters, so that an edited task shows the answers it was built
// with.
//
// Elements are created with new and always held through smart_ptr<WizardElement>; releasing the
// last reference destroys the element and with it its subtree. Absent attributes and parameters
// read as null strings; nothing here reports an error.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "common/util/smart_ptr.h"

class CWizardDialog;
class CWnd;
class WizardSession;

class WizardElement {
 public:
  // An element of the given kind number (0 for the template), without id, parent or page.
  explicit WizardElement(std::int32_t kind = 0);
  virtual ~WizardElement();

  WizardElement(const WizardElement&) = delete;
  WizardElement& operator=(const WizardElement&) = delete;

  // Stores the value under the name, replacing an earlier one; the name "id" also sets the
  // element's id to the value's UTF-8 form. True.
  virtual bool setAttribute(const cstring& name, cwstring value);
  // The stored value; a null string when the name is absent.
  virtual cwstring getAttribute(const cstring& name) const;
  // Removes every attribute; the id stays.
  virtual void clearAttributes();
  // Stores the value under the key (the empty key is a key like any other). True.
  virtual bool setParameter(const cstring& key, const cstring& value);
  // The stored value; a null string when the key is absent. Element kinds that build a script
  // fragment answer the empty key with it.
  virtual cstring getParameter(const cstring& key);
  // This element's entry of the value annotation, without its ";": the path, "=" and the
  // parameters (a bare value, one "key:value" pair, or "(" pairs separated by "," ")"), keys and
  // values escaped; a null string when the element holds no parameter.
  virtual cstring writeValues(cstring path);
  // Takes back parameters from the value part of an entry (escapes decoded): a text without ":"
  // is the value of the empty key, else each ","-separated "key:value" piece sets one
  // parameter. False for an empty text, which changes nothing.
  virtual bool readValues(cstring text);
  // Creates the element's page dialog inside the page frame; the base shows no page.
  virtual void createPage(WizardSession* session, CWnd* parentWindow);
  // True when the element's answers allow leaving the page; `show` says whether a failure is
  // shown to the user. The base always allows it.
  virtual bool validate(WizardSession* session, bool show);

  // getParameter as UTF-16; a null string when the parameter is empty or absent.
  cwstring getParameterW(const cstring& key);
  // Stores the UTF-16 value's UTF-8 form through setParameter.
  void setParameterW(const cstring& key, const char16_t* value);

  // The child stored under the id (sharing it); an empty pointer when there is none.
  smart_ptr<WizardElement> findChild(const cstring& id) const;
  // Makes this element the child's parent and stores the child under its id, after any child
  // that had it; false when a child with that id was already stored (the new one takes its
  // place). A null child is ignored (true).
  bool addChild(const smart_ptr<WizardElement>& child);

  // With an empty path (the template): the whole annotation line "//[" entries "]\n". With a
  // path: the entries ("path=value;") of this element and of every element below it, each
  // element before its children, children in id order.
  cstring writeAnnotation(cstring path);
  // Reads the annotation in `text` (between the first "[" and the "]" that matches it) and hands
  // each entry's value to the element its path names from this element; entries that name no
  // element, or have no "=", are skipped. True.
  bool readAnnotation(cstring text);

  cstring getId() const { return m_id; }
  std::int32_t getKind() const { return m_kind; }
  WizardElement* getParent() const { return m_parent; }
  CWizardDialog* getPage() const { return m_page; }
  void setPage(CWizardDialog* page) { m_page = page; }
  // Ids of the children in the order they were added.
  const std::vector<cstring>& getChildOrder() const { return m_childOrder; }

 private:
  // Appends this element's entries and those of its subtree, walked depth first, to `out`.
  void appendEntries(const cstring& path, std::string& out);
  // Reads one entry "path=value" (the text first..last, without its ";").
  void readEntry(const char* first, const char* last);
  // Follows a "."-separated path of ids from this element; an empty path names this element.
  WizardElement* resolvePath(const char* first, const char* last);

  std::map<cstring, smart_ptr<WizardElement>> m_children;
  cstring m_id;
  WizardElement* m_parent = nullptr;
  std::int32_t m_kind;
  std::map<cstring, cwstring> m_attributes;
  std::map<cstring, cstring> m_parameters;
  CWizardDialog* m_page = nullptr;
  std::vector<cstring> m_childOrder;
};

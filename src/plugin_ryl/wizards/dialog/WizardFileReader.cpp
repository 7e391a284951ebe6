// The wizard file reader: one pass of the pull reader over the file builds the template with its
// pages, their buttons, their element trees and the script.
#include <cstring>
#include <vector>

#include "common/util/XmlFileReader.h"
#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardXml.h"

namespace {

// The longest button caption kept.
constexpr unsigned int kMaxButtonTitle = 1022;

// Gives the word that fills the "not closed" message. Level::No, the bottom of the level stack,
// falls to the default and reads "No".
const char16_t* levelName(WizardSession::Level level) {
  switch (level) {
    case WizardSession::Level::Wizard: return u"Wizard";
    case WizardSession::Level::Script: return u"Script";
    case WizardSession::Level::Page: return u"Page";
    case WizardSession::Level::Element: return u"Element";
    default: return u"No";
  }
}

// An attribute as an owned 8-bit text; empty when missing.
cstring textOf(const char* value) { return value != nullptr ? cstring(value).copy() : cstring(); }

// The state of one pass over a wizard file.
struct ReaderState {
  // The open nodes, innermost last. The No at the bottom stays for the whole pass: elementEnd()
  // pops only a level that matched a known tag, and no tag stands for No.
  std::vector<WizardSession::Level> levels{WizardSession::Level::No};
  // Held by a smart pointer, so the page outlives the loss of its place in the template when a
  // later page brings the same id.
  smart_ptr<WizardElement> currentPage;
  // Kept until the next page starts, since only then is the id known that its next button leads to
  // by default.
  smart_ptr<WizardElement> lastClosedPage;
  // The parent of the next element: the page itself right after its start tag, then the innermost
  // open element. Borrowed, not owned.
  WizardElement* currentElement = nullptr;
  // Open elements below the page; buttons do not count.
  int elementDepth = 0;
  // Set between the start and the end of a "cbutton", whose end tag must not climb the element
  // tree.
  bool buttonFlag = false;
  cstring firstPageId;

  WizardSession::Level top() const { return levels.empty() ? WizardSession::Level::No : levels.back(); }
  PageElement* page() const { return static_cast<PageElement*>(currentPage.get()); }
};

// Continue keeps the loop of loadWizardFile() reading, Done ends it at the closing wizard tag, and
// Failed makes it drop the template.
enum class Step { Continue, Done, Failed };

}  // namespace

// Accepts ASCII letters and digits only: "page1" passes, while "page_1", an empty text, null and
// every non-ASCII letter fail.
bool WizardSession::isValidId(const char* id) {
  if (id == nullptr || *id == '\0') return false;
  for (const char* p = id; *p != '\0'; ++p) {
    const char c = *p;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Only tells the user; pageStart() carries on after it, so a repeated id does not stop the load.
void WizardSession::reportDuplicateId(const cstring& id) const {
  const cwstring wide(id.c_str());
  showWizardMessage(m_plugin != nullptr ? m_plugin->panelWindow() : nullptr,
                    fillPlaceholders(trWizard(u"The following ID is used multiple times: %S"),
                                     {wide.empty() ? u"" : wide.c_str()}),
                    kCaptionWizardError);
}

// `level` is the innermost node still open, not the one whose end tag was met: a page end tag
// inside an open element reports "Element".
void WizardSession::reportUnclosedNode(Level level) const {
  showWizardMessage(m_plugin != nullptr ? m_plugin->panelWindow() : nullptr,
                    fillPlaceholders(trWizard(u"The following node is not closed: %S"), {levelName(level)}),
                    kCaptionWizardError);
}

// Applies a "cbutton" node to one of the four buttons the page already has; no element is created.
// An unknown or missing id, or a null page, shows a message and changes nothing, but the load goes
// on, as no Step is returned.
void WizardSession::parseButton(XmlFileReader& reader, PageElement* page) {
  const char* id = reader.attribute("id");
  PageButton* button = nullptr;
  if (page != nullptr && id != nullptr) {
    if (std::strcmp(id, "next") == 0) {
      NextPageButton& next = page->nextButton();
      next.notEmpty = textOf(reader.attribute("notempty"));
      next.ifEmpty = textOf(reader.attribute("ifempty"));
      // The two targets are read only together with "ifempty". Without it a "true" attribute has
      // no effect, and pageStart() sets an empty target to the page that follows.
      if (!next.ifEmpty.empty()) {
        next.target = textOf(reader.attribute("true"));
        next.falseTarget = textOf(reader.attribute("false"));
      }
      button = &next;
    } else if (std::strcmp(id, "finish") == 0) {
      page->finishButton().notEmpty = textOf(reader.attribute("notempty"));
      button = &page->finishButton();
    } else if (std::strcmp(id, "previous") == 0) {
      button = &page->prevButton();
    } else if (std::strcmp(id, "cancel") == 0) {
      button = &page->cancelButton();
    }
  }
  if (button == nullptr) {
    showTranslatedMessage(m_plugin != nullptr ? m_plugin->panelWindow() : nullptr, u"Invalid file.", kCaptionWizardError);
    return;
  }
  // Captions from the file are not translated; they are UTF-8 like every text of the file.
  const cwstring title = attributeWide(reader.attribute("title"), kMaxButtonTitle);
  // A missing or empty title leaves the button the caption it has.
  if (!title.empty()) button->setTitle(title);
  // Only the value 1 switches something off; with any other value the button keeps its state.
  if (attributeAsInt(reader.attribute("deactivate")) == 1) button->enabled = false;
  if (attributeAsInt(reader.attribute("invisible")) == 1) button->visible = false;
}

namespace {

// Turns the reader's nodes into template content, one call per node. It keeps references to the
// session, the template and the reader, so all three must outlive it, as they do in
// loadWizardFile().
class FileReader {
 public:
  FileReader(WizardSession& session, WizardTemplate& tmpl, XmlFileReader& reader)
      : m_session(session), m_template(tmpl), m_reader(reader) {}

  Step elementStart();
  Step elementEnd();
  // Text counts only directly inside a script node; elsewhere, such as the line breaks between
  // nodes, it is dropped.
  void text() {
    if (m_state.top() == WizardSession::Level::Script) m_template.setScriptText(cstring(m_reader.data()).copy());
  }
  const cstring& firstPageId() const { return m_state.firstPageId; }

 private:
  Step wizardStart();
  Step pageStart();
  Step elementNodeStart();
  Step fail(const char16_t* message, const char* value = nullptr) const;

  WizardSession& m_session;
  WizardTemplate& m_template;
  XmlFileReader& m_reader;
  ReaderState m_state;
};

// Shows the translated message with `value` in place of its %S and always returns Failed, so that
// a caller can report and leave in one statement.
Step FileReader::fail(const char16_t* message, const char* value) const {
  const HWND owner = m_session.ui() != nullptr ? m_session.ui()->panelWindow() : nullptr;
  const cwstring wide = attributeWide(value);
  showWizardMessage(owner, fillPlaceholders(trWizard(message), {wide.empty() ? u"" : wide.c_str()}),
                    kCaptionWizardError);
  return Step::Failed;
}

// Checks the file before anything is taken from it. The format version is compared as text, so "0"
// passes but "00" does not. The type is required, whereas a missing wizard version becomes "0".
Step FileReader::wizardStart() {
  const char* version = m_reader.attribute("xmlversion");
  if (version == nullptr || std::strcmp(version, "0") != 0) return fail(u"Version is not compatible.");
  const cstring type = textOf(m_reader.attribute("wizardtype"));
  if (type.empty()) return fail(u"Type is missing.");
  m_template.setWizardType(type);
  m_template.setWizardName(textOf(m_reader.attribute("wizardname")));
  const cstring version2 = textOf(m_reader.attribute("wizardversion"));
  m_template.setWizardVersion(version2.empty() ? cstring("0") : version2);
  m_state.levels.push_back(WizardSession::Level::Wizard);
  return Step::Continue;
}

// Creates the page, adds it to the template and makes it the parent of the elements that follow.
// The depth starts again at 0 for each page.
Step FileReader::pageStart() {
  const char* id = m_reader.attribute("id");
  if (!WizardSession::isValidId(id)) return fail(u"Page with the following invalid ID was found: %S", id);
  auto* page = new PageElement(attributeWide(m_reader.attribute("desc")));
  const smart_ptr<WizardElement> held(page, true);
  page->setAttribute("id", cwstring(id));
  for (const char* name : {"title", "subtitle"}) {
    const cwstring text = attributeWide(m_reader.attribute(name));
    // Page titles go through the translation, unlike button captions; an empty one is stored as it
    // is.
    page->setAttribute(name, text.empty() ? cwstring() : cwstring(trWizard(text.c_str())));
  }
  // Only the first page of the file sets this; loadWizardFile() looks the start page up by it.
  if (m_state.firstPageId.empty()) m_state.firstPageId = cstring(id).copy();
  if (!m_template.addChild(held)) m_session.reportDuplicateId(page->getId());
  m_state.currentPage = held;
  m_state.currentElement = page;
  m_state.elementDepth = 0;
  // Links the pages in file order. If page "a" closes and "b" starts, an empty next target of "a"
  // becomes "b"; so does an empty false target, but only when "ifempty" is set. Targets named in
  // the file stay, and the last page gets no default.
  if (auto* last = static_cast<PageElement*>(m_state.lastClosedPage.get())) {
    NextPageButton& next = last->nextButton();
    if (next.target.empty()) next.target = page->getId();
    if (!next.ifEmpty.empty() && next.falseTarget.empty()) next.falseTarget = page->getId();
  }
  m_state.levels.push_back(WizardSession::Level::Page);
  return Step::Continue;
}

Step FileReader::elementNodeStart() {
  const cstring type = textOf(m_reader.attribute("type"));
  // An element needs a page (or an element) to stand in.
  if (m_state.currentElement == nullptr || m_state.currentElement == &m_template || !m_state.currentPage)
    return fail(u"Invalid file.");
  // A button belongs to the page, however deep its node stands, so neither the current element nor
  // the depth changes.
  if (type == "cbutton") {
    m_session.parseButton(m_reader, m_state.page());
    m_state.buttonFlag = true;
  } else {
    // Bounds the nesting a file can ask for: with kMaxElementDepth elements already open, the next
    // one ends the load.
    if (m_state.elementDepth >= WizardSession::kMaxElementDepth) return fail(u"Invalid file.");
    // The new element hangs below the current one and then takes its place as parent for nested
    // nodes.
    WizardElement* element = m_session.createElement(m_reader, type, m_state.currentElement);
    if (element == nullptr) return Step::Failed;
    m_state.currentElement = element;
    ++m_state.elementDepth;
    m_state.buttonFlag = false;
  }
  // Pushed for buttons too, because they end with the same "element" tag.
  m_state.levels.push_back(WizardSession::Level::Element);
  return Step::Continue;
}

// Every start tag that is accepted pushes exactly one level, which elementEnd() pops again. A
// script needs no more than its level, by which text() knows where it stands.
Step FileReader::elementStart() {
  const char* name = m_reader.name();
  if (std::strcmp(name, "wizard") == 0) return wizardStart();
  if (std::strcmp(name, "page") == 0) return pageStart();
  if (std::strcmp(name, "element") == 0) return elementNodeStart();
  if (std::strcmp(name, "script") == 0) {
    m_state.levels.push_back(WizardSession::Level::Script);
    return Step::Continue;
  }
  return fail(u"The following undefined node was found: %S", name);
}

// Compares the end tag with the innermost open level before it changes any state. With Wizard,
// Page and Element open, a page end tag finds Element on top, reports it and fails.
Step FileReader::elementEnd() {
  const char* name = m_reader.name();
  WizardSession::Level expected;
  if (std::strcmp(name, "element") == 0) {
    expected = WizardSession::Level::Element;
  } else if (std::strcmp(name, "page") == 0) {
    expected = WizardSession::Level::Page;
  } else if (std::strcmp(name, "script") == 0) {
    expected = WizardSession::Level::Script;
  } else if (std::strcmp(name, "wizard") == 0) {
    expected = WizardSession::Level::Wizard;
  } else {
    fail(u"Start tag is missing.");
    return Step::Failed;
  }
  if (m_state.top() != expected) {
    m_session.reportUnclosedNode(m_state.top());
    return Step::Failed;
  }
  Step step = Step::Continue;
  // Climbs back to the parent, but not at the end of a button, which never became the current
  // element; climbing there would hang the following siblings one level too high.
  if (expected == WizardSession::Level::Element && !m_state.buttonFlag && m_state.currentElement != nullptr) {
    m_state.currentElement = m_state.currentElement->getParent();
    if (m_state.elementDepth > 0) --m_state.elementDepth;
  } else if (expected == WizardSession::Level::Page) {
    m_state.lastClosedPage = m_state.currentPage;
  } else if (expected == WizardSession::Level::Wizard) {
    // Reading stops here, so nothing after the closing wizard tag is looked at.
    step = Step::Done;
  }
  if (!m_state.levels.empty()) m_state.levels.pop_back();
  // Without this the end of an element that encloses a button would be taken for the button's end,
  // and the tree would not climb.
  m_state.buttonFlag = false;
  return step;
}

}  // namespace

// Replaces the template held so far. On success both the template and m_firstPage are set; after
// any failure both are null.
void WizardSession::loadWizardFile(const cstring& path, const cwstring& taskName) {
  m_template = std::make_unique<WizardTemplate>(taskName);
  m_firstPage = nullptr;
  XmlFileReader reader;
  const bool opened = !path.empty() && openWizardFile(reader, path.c_str());
  FileReader file(*this, *m_template, reader);
  Step step = Step::Continue;
  while (step == Step::Continue) {
    // A file that cannot be opened and one that ends or breaks off before the closing wizard tag
    // give the same message.
    if (!opened || !reader.read()) {
      showTranslatedMessage(m_plugin != nullptr ? m_plugin->panelWindow() : nullptr, u"Main node is not closed.",
                            kCaptionWizardError);
      step = Step::Failed;
      break;
    }
    switch (reader.type()) {
      case XmlFileReader::Node::Text: file.text(); break;
      case XmlFileReader::Node::Element: step = file.elementStart(); break;
      case XmlFileReader::Node::ElementEnd: step = file.elementEnd(); break;
      default: break;
    }
  }
  if (step == Step::Failed) {
    m_template.reset();
    return;
  }
  // The first page is the page now stored under the first page's id (a later page with that id
  // took its place).
  const smart_ptr<WizardElement> first = m_template->findChild(file.firstPageId());
  // A plain pointer to a page that the template holds, hence cleared above whenever the template
  // is replaced.
  m_firstPage = dynamic_cast<PageElement*>(first.get());
  if (m_firstPage == nullptr) {
    // A wizard without pages asks nothing and has nothing to show: it is no wizard.
    showTranslatedMessage(m_plugin != nullptr ? m_plugin->panelWindow() : nullptr, u"Invalid file.",
                          kCaptionWizardError);
    m_template.reset();
  }
}

// The element factory: an element of the wizard file becomes one of the element kinds by its
// type name.
#include <cstring>

#include "common/util/XmlFileReader.h"
#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/ClassElements.h"
#include "plugin_ryl/wizards/dialog/ColorElements.h"
#include "plugin_ryl/wizards/dialog/ConditionElements.h"
#include "plugin_ryl/wizards/dialog/CounterElements.h"
#include "plugin_ryl/wizards/dialog/GeometryElements.h"
#include "plugin_ryl/wizards/dialog/HeadDetectionElements.h"
#include "plugin_ryl/wizards/dialog/ObjectConstraintsElement.h"
#include "plugin_ryl/wizards/dialog/StructuralElements.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardXml.h"

namespace {

// A text attribute, an own copy; empty when missing.
cstring textAttribute(XmlFileReader& reader, const char* name) {
  const char* value = reader.attribute(name);
  return value != nullptr ? cstring(value).copy() : cstring();
}

}  // namespace

// Builds an element in four steps: check the ID, choose the class by type name, set the
// attributes, hand the element to its parent. Null means failure at any step, but only a bad or
// duplicate ID is reported to the user. The returned pointer is not the caller's to delete,
// because the parent shares the ownership.
WizardElement* WizardSession::createElement(XmlFileReader& reader, const cstring& type, WizardElement* parent) {
  const char* id = reader.attribute("id");
  // Tested before anything is allocated, so a refusal here leaves nothing to clean up.
  if (!isValidId(id)) {
    // The message shows the rejected ID itself; an empty one is passed as an empty view and leaves
    // the placeholder blank.
    const cwstring wide = attributeWide(id);
    showWizardMessage(m_plugin != nullptr ? m_plugin->panelWindow() : nullptr,
                      fillPlaceholders(trWizard(u"Element with the following invalid ID was found: %S"),
                                       {wide.empty() ? std::u16string_view() : std::u16string_view(wide.c_str())}),
                      kCaptionWizardError);
    return nullptr;
  }
  // Without a plug-in the element can still be made: the conditions take their default values and
  // the live document is null.
  const WizardConditions conditions = m_plugin != nullptr ? m_plugin->conditions() : WizardConditions{};
  RuleScriptDocument* live = m_plugin != nullptr ? &m_plugin->document() : nullptr;
  const char* t = type.c_str();
  WizardElement* element = nullptr;
  // The comparison is exact and case-sensitive, so "Copy" would not match "copy" and would end in
  // the last branch.
  if (std::strcmp(t, "eidcreator") == 0) {
    // This kind works on the session's own working document, not on the plug-in's live one;
    // counterposition below gets the live one. The two must not be swapped.
    element = new EIDCreatorElement(&m_workingDocument, m_taskId, attributeAsInt(reader.attribute("isexternal")),
                                    attributeAsInt(reader.attribute("eidtype")));
  } else if (std::strcmp(t, "copy") == 0) {
    // The two texts are needed at construction, so they are read here, although the loop below
    // passes the same attributes to the element once more.
    element = new CopyElement(textAttribute(reader, "from"), textAttribute(reader, "to"));
  } else if (std::strcmp(t, "checkstate") == 0) {
    element = new CheckStateElement(m_plugin);
  } else if (std::strcmp(t, "capability") == 0) {
    element = new CapabilityElement(conditions.capabilityRecord, conditions.capabilityFlag);
  } else if (std::strcmp(t, "counterposition") == 0) {
    // The pointer is null when the session has no plug-in.
    element = new CounterPositionElement(live);
  } else if (std::strcmp(t, "selectlines") == 0) {
    element = new SelectLinesElement();
  } else if (std::strcmp(t, "objectconstraints") == 0) {
    element = new ObjectConstraintsElement();
  } else if (std::strcmp(t, "selectarea") == 0) {
    element = new SelectAreaElement();
  } else if (std::strcmp(t, "selectcrowdarea") == 0) {
    element = new SelectCrowdAreaElement();
  } else if (std::strcmp(t, "crowddensity") == 0) {
    element = new CrowdDensityElement();
  } else if (std::strcmp(t, "removedobject") == 0) {
    element = new RemovedObjectElement();
  } else if (std::strcmp(t, "idleobject") == 0) {
    element = new IdleObjectElement();
  } else if (std::strcmp(t, "selecttrajectory") == 0) {
    element = new SelectTrajectoryElement();
  } else if (std::strcmp(t, "lineconnection") == 0) {
    element = new LineConnectionElement();
  } else if (std::strcmp(t, "loiteringcondition") == 0) {
    element = new LoiteringConditionElement(&m_workingDocument);
  } else if (std::strcmp(t, "objectnumber") == 0) {
    element = new ObjectNumberElement();
  } else if (std::strcmp(t, "temporalcondition") == 0) {
    element = new TemporalConditionElement();
  } else if (std::strcmp(t, "videoerror") == 0) {
    element = new VideoErrorElement();
  } else if (std::strcmp(t, "selectcolor") == 0) {
    element = new SelectColorElement(&m_workingDocument, m_plugin, &m_otherTasksIds);
  } else if (std::strcmp(t, "pickobject") == 0) {
    element = new PickObjectElement(textAttribute(reader, "target"), textAttribute(reader, "target2"));
  } else if (std::strcmp(t, "headdetection") == 0) {
    element = new HeadDetectionElement();
  } else if (std::strcmp(t, "classification") == 0) {
    element = new ClassificationElement();
  } else if (std::strcmp(t, "selectclass") == 0) {
    element = new SelectClassElement();
  } else if (std::strcmp(t, "idletype") == 0) {
    // This type and removedtype share one class; the constant given to the constructor tells them
    // apart.
    element = new IdleRemovedElement(IdleRemovedElement::kIdleKind);
  } else if (std::strcmp(t, "removedtype") == 0) {
    element = new IdleRemovedElement(IdleRemovedElement::kRemovedKind);
  } else if (std::strcmp(t, "calibration") == 0) {
    element = new CalibWizardElement();
  } else if (std::strcmp(t, "countersettings") == 0) {
    element = new CounterSettingsWizardElement();
  } else if (std::strcmp(t, "countertrigger") == 0) {
    element = new CounterTriggerWizardElement();
  } else if (std::strcmp(t, "counterdescription") == 0) {
    element = new CounterDescriptionWizardElement();
  } else {
    return nullptr;  // no element kind of that name: the file is refused without a message
  }
  // Taken into the smart pointer before the steps that can fail, so the returns below need no
  // delete. A new branch above must only assign the element and leave the ownership to this line.
  const smart_ptr<WizardElement> held(element, true);
  // Every attribute of the file is passed on, the ID included. This has to follow the constructor,
  // which sets the defaults, and precede addChild, which refuses a duplicate ID.
  for (int i = 0; i < reader.attributeCount(); ++i) {
    const char* name = reader.attributeName(i);
    if (name != nullptr) element->setAttribute(cstring(name).copy(), attributeWide(reader.attributeValue(i)));
  }
  // An element without a parent is refused without a message, since nothing would keep it alive
  // after this method returns.
  if (parent == nullptr) return nullptr;
  if (!parent->addChild(held)) {
    // The refused element is still held here, so its ID can be read for the message; it is
    // released on return.
    reportDuplicateId(element->getId());
    return nullptr;
  }
  // The local holder ends here and the parent's reference keeps the element alive, so the pointer
  // is good only as long as the parent keeps its child.
  return element;
}

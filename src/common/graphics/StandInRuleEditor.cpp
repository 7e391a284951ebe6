/*
 * Makes a new StandInRuleEditor for every call, ignoring both arguments.
 */
#include "common/graphics/StandInRuleEditor.h"

std::unique_ptr<RuleEditorIfc> makeStandInRuleEditor(RuleEditorUi*, HWND) {
  return std::make_unique<StandInRuleEditor>();
}

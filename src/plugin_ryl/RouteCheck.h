#pragma once
// The check of a parsed route that the rule-script document's syntax checker asks for: the
// route's corridor must be buildable the way the world state's route detector builds it.

#include "common/wizard/task_model/SyntaxCheckerCallback.h"

class RouteCheck final : public RouteValidator {
 public:
  // Points and corridor widths in pixels; false when the corridor cannot be built.
  bool isValidRoute(const GeometryRecord& route) override;
};

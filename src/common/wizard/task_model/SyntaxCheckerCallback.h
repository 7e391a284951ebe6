// Receivers of what a parse of a rule script finds: the editors' message sink, and the route
// check that the rule-script editor asks for.
#pragma once

#include "common/wizard/task_model/GeometryRecord.h"

class SyntaxCheckerCallback {
 public:
  virtual ~SyntaxCheckerCallback() = default;
  // The message of a statement, located by two byte offsets into the script.
  virtual void syntaxMessage(int firstOffset, int lastOffset, const char* message) = 0;
  // Marks an error span at once, with a short text (the offending item, or an empty text).
  virtual void syntaxResult(int firstOffset, int lastOffset, const char* text) = 0;
};

// Decides whether a parsed route (kind 21) can be followed; the analytics runtime's route
// track detector implements it.
class RouteValidator {
 public:
  virtual ~RouteValidator() = default;
  virtual bool isValidRoute(const GeometryRecord& route) = 0;
};

// The receiver of what a parse of a rule script finds: the editors' message sink.
#pragma once

class SyntaxCheckerCallback {
 public:
  virtual ~SyntaxCheckerCallback() = default;
  // The message of a statement, located by two byte offsets into the script.
  virtual void syntaxMessage(int firstOffset, int lastOffset, const char* message) = 0;
  // Marks an error span at once, with a short text (the offending item, or an empty text).
  virtual void syntaxResult(int firstOffset, int lastOffset, const char* text) = 0;
};


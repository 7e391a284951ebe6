// A SyntaxCheckerCallback that records what a parse reports, for tests of the rule-script
// document and the syntax checker.
#pragma once

#include <string>
#include <vector>

#include "common/wizard/task_model/SyntaxCheckerCallback.h"

namespace ryl_test {

class RecordingSyntaxCallback : public SyntaxCheckerCallback {
 public:
  struct Report {
    int first;
    int last;
    std::string text;
  };

  void syntaxMessage(int first, int last, const char* message) override {
    messages.push_back({first, last, message != nullptr ? message : ""});
  }
  void syntaxResult(int first, int last, const char* text) override {
    results.push_back({first, last, text != nullptr ? text : ""});
  }

  void clear() {
    messages.clear();
    results.clear();
  }
  // True when some delivered message contains `part`.
  bool said(const std::string& part) const {
    for (const Report& r : messages) {
      if (r.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string allMessages() const {
    std::string all;
    for (const Report& r : messages) all += r.text + "|";
    return all;
  }

  std::vector<Report> messages;
  std::vector<Report> results;
};

}  // namespace ryl_test

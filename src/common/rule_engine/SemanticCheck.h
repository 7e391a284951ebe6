// The reference check of the rule-language builder's declaring pass, over its symbol table.
#pragma once

#include <cstdint>

class C_SymTab;

class C_SemanticCheck {
 public:
  explicit C_SemanticCheck(const C_SymTab* symbols) : m_symbols(symbols) {}
  C_SemanticCheck(const C_SemanticCheck&) = delete;
  C_SemanticCheck& operator=(const C_SemanticCheck&) = delete;
  virtual ~C_SemanticCheck();

  // Whether a reference to (number, type) may stand here: always for a type outside 7 to 18,
  // otherwise when the symbol table holds the pair.
  bool CheckReference(std::uint32_t number, std::uint32_t type) const;

 protected:
  const C_SymTab* m_symbols;
};

// The check that the rule-engine builder creates.
class C_SemanticCheckRE : public C_SemanticCheck {
 public:
  using C_SemanticCheck::C_SemanticCheck;
  ~C_SemanticCheckRE() override;
};

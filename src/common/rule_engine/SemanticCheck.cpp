/*
 * References of types 7 to 18 need a matching table entry and fail without a table; others pass.
 */
#include "common/rule_engine/SemanticCheck.h"

#include "common/rule_engine/SymbolTable.h"

C_SemanticCheck::~C_SemanticCheck() = default;
C_SemanticCheckRE::~C_SemanticCheckRE() = default;

bool C_SemanticCheck::CheckReference(std::uint32_t number, std::uint32_t type) const {
  if (!isCheckedSymbolType(type)) return true;
  return m_symbols && m_symbols->IsDefined(number, type);
}

/*
 * Supplies do-nothing bodies for the parser's generic callbacks, so that a subclass can override
 * just the ones it needs. The bodies ignore their arguments, keep no state and return 0 or null,
 * so a parse error is reported nowhere unless a subclass handles it.
 */
#include "common/evtmgr/ParserActionIfc.h"

C_ParserActionIfc::~C_ParserActionIfc() = default;

T_ParserHandle C_ParserActionIfc::EmptyScript() { return 0; }
T_ParserHandle C_ParserActionIfc::EndScript(T_ParserHandle) { return 0; }
int C_ParserActionIfc::SetPosition(const T_ParserLocation&) { return 0; }
int C_ParserActionIfc::SetDefinitionPosition(const T_ParserLocation&) { return 0; }
int C_ParserActionIfc::SyntaxErrorAt(const T_ParserLocation&) { return 0; }
// Null means "not an accepted name", so without an override a lower-case word counts as an unknown
// identifier.
const char* C_ParserActionIfc::InternAttributeName(const char*) { return nullptr; }
T_ParserHandle C_ParserActionIfc::FirstStatement(T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionIfc::NextStatement(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionIfc::CreateOrCondition(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionIfc::CreateAndCondition(T_ParserHandle, T_ParserHandle) { return 0; }
T_ParserHandle C_ParserActionIfc::CreateNotCondition(T_ParserHandle) { return 0; }
int C_ParserActionIfc::ReportSyntaxError(const T_ParserLocation&, const char*) { return 0; }
int C_ParserActionIfc::ReportUnexpected(const T_ParserLocation&, int, const char*) { return 0; }

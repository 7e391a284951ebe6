/*
 * Provides the parser's mutex as a function-local static, which C++ constructs once even when
 * threads race to the first call.
 */
#include "common/evtmgr/ParserLock.h"

std::recursive_mutex& ParserLock() {
  static std::recursive_mutex lock;
  return lock;
}

void ParserReleaseGlobals() {}

// The system's own run-time class test: every class of the packet, event, primitive, rule and
// state families has one static class record. `className()` returns the record's address, which
// is the class's identity; `isKindOf(record)` is true for the class's own record and for the
// records of its bases.
#pragma once

#include <cstdint>

struct C_ClassRecord {
  const char* name;            // the class name, e.g. "C_EventZAM"
  const C_ClassRecord* base;   // record of the base class, null for a root class
  std::uint32_t size;          // bytes that an object of the class takes (its copy size)
};

// True when `own` is `query` or derives from it through the base chain. A null record is
// never a kind of anything.
constexpr bool classIsKindOf(const C_ClassRecord* own, const C_ClassRecord* query) {
  for (const C_ClassRecord* r = own; r != nullptr; r = r->base) {
    if (r == query) return true;
  }
  return false;
}

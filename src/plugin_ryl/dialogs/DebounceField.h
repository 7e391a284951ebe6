#pragma once
// The debounce time fields of the global settings and idle/removed pages: the check of a typed
// time before it is stored.

#include <string>

class CEditIP;

namespace debouncefield {

// The field's check, in the page's translation context: its text is a number; a time that
// differs from `configured` (a time as configured is stored back as it was) lies within
// `smallest` .. `largest` seconds. Each failure appends its text and a line end to `messages`;
// true when there is none.
bool check(const CEditIP& field, const char* context, double smallest, double largest, double configured,
           std::u16string& messages);

}  // namespace debouncefield

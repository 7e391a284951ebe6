#pragma once
// Run-time library functions with the meaning the plug-in's code expects of them (MSVC's), over
// char16_t text, and locale-free number formatting and parsing. Nothing here reads or changes
// the process locale: the decimal point is "." unless a separator is passed explicitly.

#include <cstdarg>
#include <cstddef>

#include "platform/base.h"

// Wide formatted print, MSVC meaning: in a wide format %s and %c take wide (char16_t) text, %S
// and %C narrow (UTF-8) text; %hs/%hc are narrow and %ls/%ws/%lc wide; "l" on integers is 32
// bits, "ll"/"I64" 64 bits, "I"/"z"/"t" pointer-sized; %p prints 16 upper-case hex digits; a null
// string prints "(null)". Flags, width, precision and "*" work as in C. Returns the units written
// (terminator not counted); -1 with buffer[0] = 0 when the text and its terminator do not fit,
// and -1 for a null buffer or format, size 0, %n or an unknown conversion.
int vswprintf_s(WCHAR* buffer, std::size_t size, const WCHAR* format, va_list args);
int swprintf_s(WCHAR* buffer, std::size_t size, const WCHAR* format, ...);

namespace platform {

// Length, comparison (by unsigned 16-bit units) and number parsing of UTF-16 text: the wide
// string functions of the run-time library for char16_t. They live in this namespace because
// overloads of the global wchar_t functions would break the standard library's own use of them.
std::size_t wcslen(const WCHAR* text);
int wcscmp(const WCHAR* a, const WCHAR* b);
// Reads a decimal or hexadecimal floating-point number after optional blanks, as strtod does in
// the "C" locale; *end (when given) is set after the number, or to `text` when there is none
// (result 0).
double wcstod(const WCHAR* text, WCHAR** end);

// vswprintf_s with `decimalSeparator` in place of "." in floating-point conversions.
int vformatWide(WCHAR* buffer, std::size_t size, const WCHAR* format, va_list args,
                char decimalSeparator);

// snprintf with "." as the decimal point whatever the process locale.
int formatClassic(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int vformatClassic(char* buffer, std::size_t size, const char* format, va_list args);
// strtod with "." as the decimal point whatever the process locale.
double parseDoubleClassic(const char* text, char** end);

}  // namespace platform

#pragma once
// The one formatted print of the user interface that follows the user's locale: decimal numbers
// get the user's decimal separator. Every other number in the system is written without locale.

// Formats like swprintf_s (wide format, MSVC meaning of %s and %S) with the user locale's decimal
// separator in floating-point conversions. Returns the characters written, or -1 (buffer[0] = 0)
// when the text does not fit or the format is refused.
int swprintfUserLocale(char16_t* buffer, unsigned int size, const char16_t* format, ...);

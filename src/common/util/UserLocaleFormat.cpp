/*
 * Forwards the variadic arguments to platform::vformatWide together with the separator that
 * platform::userDecimalSeparator gives at each call.
 */
#include "common/util/UserLocaleFormat.h"

#include <cstdarg>

#include "platform/crt.h"
#include "platform/kernel.h"

int swprintfUserLocale(char16_t* buffer, unsigned int size, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = platform::vformatWide(buffer, size, format, args, platform::userDecimalSeparator());
  va_end(args);
  return n;
}

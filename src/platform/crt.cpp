/*
 * Formats and parses UTF-16 text by MSVC's rules on top of the narrow C library, independently of
 * the process locale. vformatWide walks the format, parseDirective reads what follows a "%", and
 * putConversion takes the matching argument and writes it to a WideOutput. Numbers pass through
 * snprintf with a rebuilt narrow directive, while strings and characters are converted and padded
 * here. The steps share one Arguments object, so they must read from it in the order of the
 * format. Parsing works on an ASCII copy and maps the end position back.
 */
#include "platform/crt.h"

#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/codepage.h"

namespace {

// The "C" locale, made once, for the calling thread's formatting and parsing.
locale_t classicLocale() {
  // Created at the first call and never freed, because both ClassicLocaleScope and strtod_l go on
  // using it.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Switches the calling thread (only) to the "C" locale for its lifetime.
class ClassicLocaleScope {
 public:
  // uselocale returns the thread's earlier setting, which the destructor puts back. Copying is
  // deleted because each copy would restore it again, possibly in the middle of another scope.
  ClassicLocaleScope() : m_previous(uselocale(classicLocale())) {}
  ~ClassicLocaleScope() { uselocale(m_previous); }
  ClassicLocaleScope(const ClassicLocaleScope&) = delete;
  ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

 private:
  locale_t m_previous;
};

// Output into the caller's buffer; remembers whether anything did not fit.
class WideOutput {
 public:
  // The size must be at least 1, since finish writes a terminator even for empty output;
  // vformatWide checks this first.
  WideOutput(WCHAR* buffer, std::size_t size) : m_buffer(buffer), m_size(size) {}
  void put(WCHAR c) {
    // One unit is kept for the terminator: with size 4, "abc" fits and the fourth character sets
    // the overflow flag. Writing then goes on without effect until finish reports it.
    if (m_length + 1 < m_size) {
      m_buffer[m_length++] = c;
    } else {
      m_overflow = true;
    }
  }
  void putNarrow(const char* text) {
    for (; *text != 0; ++text) put(static_cast<unsigned char>(*text));
  }
  void pad(int count, WCHAR c) {
    for (int i = 0; i < count; ++i) put(c);
  }
  int finish() {
    if (m_overflow) {
      m_buffer[0] = 0;
      return -1;
    }
    m_buffer[m_length] = 0;
    return static_cast<int>(m_length);
  }

 private:
  WCHAR* m_buffer;
  std::size_t m_size;
  std::size_t m_length = 0;
  bool m_overflow = false;
};

// A value of -1 means "not given", which differs from 0: "%.0f" asks for no decimals, while "%f"
// gets the default six.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

// Int and Default are read the same way, as 32 bits. "l" maps to Int because long has 32 bits in
// MSVC's model.
enum class Size { Char, Short, Int, Long64, Pointer, Default };

// The narrow printf directive for one numeric conversion, with the values already resolved.
std::string narrowDirective(const Spec& spec, const char* length, char conversion) {
  // Values taken from "*" are written out as digits, so snprintf needs no argument besides the
  // number. Flag "-", width 8, precision 2 and conversion f give "%-8.2f".
  std::string d = "%" + spec.flags;
  if (spec.width >= 0) d += std::to_string(spec.width);
  if (spec.precision >= 0) d += "." + std::to_string(spec.precision);
  d += length;
  d += conversion;
  return d;
}

// Prints one number with a narrow directive built by narrowDirective and writes it out, with
// `separator` in place of the decimal point.
template <typename T>
void putNumber(WideOutput& out, const std::string& directive, T value, char separator) {
  char small[64];
  const int n = std::snprintf(small, sizeof small, directive.c_str(), value);
  if (n < 0) return;
  std::string big;
  char* text = small;
  // snprintf returns the length it needed even when the text was cut. 1e100 with "%f" needs 108
  // characters, so it is printed again into a string of 109.
  if (static_cast<std::size_t>(n) >= sizeof small) {
    big.assign(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    text = big.data();
  }
  // In the "C" locale a "." in a printed number can only be the decimal point, so each one may be
  // replaced. The integer conversions pass "." and stay unchanged.
  for (char* c = text; *c != 0; ++c) out.put(static_cast<unsigned char>(*c == '.' ? separator : *c));
}

// The width counts UTF-16 units, and padding is done with spaces even when the "0" flag is set.
// "abc" with width 5 gets two spaces, in front or, with "-", behind; a width of -1 gives none.
void putPadded(WideOutput& out, const Spec& spec, const std::u16string& text) {
  const int padding = spec.width > static_cast<int>(text.size())
                          ? spec.width - static_cast<int>(text.size())
                          : 0;
  if (!spec.leftAlign()) out.pad(padding, u' ');
  for (char16_t c : text) out.put(c);
  if (spec.leftAlign()) out.pad(padding, u' ');
}

// The argument list of one formatting call, so that the steps below can take arguments from it
// in turn.
struct Arguments {
  // Passing this struct by reference makes each va_arg visible to the next step, whatever type
  // va_list is on the platform.
  va_list list;
};

// One conversion directive after its "%": flags, width, precision ("*" from the arguments), the
// length modifier (MSVC meaning) and the conversion character (0 at the end of the format).
struct Directive {
  Spec spec;
  Size size = Size::Default;
  bool wideText = true;  // %s and %c in a wide format
  // Tells "%S" from "%lS": wideText is true in both, but only the second asked for wide text. Set
  // by "h", "l" and "w" alone.
  bool lengthGiven = false;
  WCHAR conversion = 0;
};

const WCHAR* parseFlagsWidthPrecision(const WCHAR* f, Arguments& args, Spec& spec) {
  while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0') {
    if (spec.flags.find(static_cast<char>(*f)) == std::string::npos) spec.flags += static_cast<char>(*f);
    ++f;
  }
  if (*f == u'*') {
    spec.width = va_arg(args.list, int);
    // As in C, a negative "*" width means left alignment: -8 becomes the flag "-" and width 8.
    // INT32_MIN has no positive counterpart, so the largest int stands in for it.
    if (spec.width < 0) {
      spec.flags += '-';
      spec.width = spec.width == INT32_MIN ? INT32_MAX : -spec.width;
    }
    ++f;
  } else {
    for (spec.width = -1; *f >= u'0' && *f <= u'9'; ++f) {
      spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*f - u'0');
      // The cap keeps the next multiplication by 10 within int, while the loop still consumes the
      // remaining digits.
      if (spec.width > 100000) spec.width = 100000;
    }
  }
  if (*f != u'.') return f;
  ++f;
  if (*f == u'*') {
    spec.precision = va_arg(args.list, int);
    // A negative "*" precision counts as not given, as in C.
    if (spec.precision < 0) spec.precision = -1;
    return f + 1;
  }
  // A "." without digits means precision 0, so "%.s" prints an empty text.
  for (spec.precision = 0; *f >= u'0' && *f <= u'9'; ++f) {
    spec.precision = spec.precision * 10 + (*f - u'0');
    if (spec.precision > 100000) spec.precision = 100000;
  }
  return f;
}

// Length modifiers, MSVC meaning: "h" also makes %s and %c narrow, "l" and "w" wide.
const WCHAR* parseLength(const WCHAR* f, Directive& d) {
  // Longer modifiers are tested before their own prefixes. Were "h" tried first, "%hhd" would
  // leave the second "h" as the conversion character and be refused.
  if (f[0] == u'h' && f[1] == u'h') {
    d.size = Size::Char;
    return f + 2;
  }
  if (f[0] == u'h') {
    d.size = Size::Short, d.wideText = false, d.lengthGiven = true;
    return f + 1;
  }
  if (f[0] == u'l' && f[1] == u'l') {
    d.size = Size::Long64;
    return f + 2;
  }
  if (f[0] == u'l' || f[0] == u'w') {
    d.size = Size::Int, d.wideText = true, d.lengthGiven = true;
    return f + 1;
  }
  // In MSVC long double is the same as double, so "L" is skipped and the argument is read as a
  // double.
  if (f[0] == u'L') return f + 1;
  if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
    d.size = Size::Long64;
    return f + 3;
  }
  if (f[0] == u'I' && f[1] == u'3' && f[2] == u'2') {
    d.size = Size::Int;
    return f + 3;
  }
  if (f[0] == u'I' || f[0] == u'z' || f[0] == u't' || f[0] == u'j') {
    d.size = f[0] == u'j' ? Size::Long64 : Size::Pointer;
    return f + 1;
  }
  return f;
}

const WCHAR* parseDirective(const WCHAR* f, Arguments& args, Directive& d) {
  f = parseLength(parseFlagsWidthPrecision(f, args, d.spec), d);
  d.conversion = *f;
  // At the end of the format the pointer stays on the terminator, so the caller cannot step past
  // it.
  return d.conversion != 0 ? f + 1 : f;
}

// Types smaller than int arrive promoted, so they are read as int and then narrowed: 65535 with
// "%hd" prints -1. The result is widened to long long, so one "ll" directive serves every size.
void putSigned(WideOutput& out, const Directive& d, Arguments& args) {
  long long v;
  switch (d.size) {
    case Size::Char: v = static_cast<signed char>(va_arg(args.list, int)); break;
    case Size::Short: v = static_cast<short>(va_arg(args.list, int)); break;
    case Size::Long64: v = va_arg(args.list, long long); break;
    case Size::Pointer: v = va_arg(args.list, std::intptr_t); break;
    default: v = va_arg(args.list, int); break;
  }
  putNumber(out, narrowDirective(d.spec, "ll", 'd'), v, '.');
}

void putUnsigned(WideOutput& out, const Directive& d, Arguments& args) {
  unsigned long long v;
  switch (d.size) {
    case Size::Char: v = static_cast<unsigned char>(va_arg(args.list, unsigned int)); break;
    case Size::Short: v = static_cast<unsigned short>(va_arg(args.list, unsigned int)); break;
    case Size::Long64: v = va_arg(args.list, unsigned long long); break;
    case Size::Pointer: v = va_arg(args.list, std::uintptr_t); break;
    default: v = va_arg(args.list, unsigned int); break;
  }
  putNumber(out, narrowDirective(d.spec, "ll", static_cast<char>(d.conversion)), v, '.');
}

// Sixteen digits and a terminator fit in the 24 characters. The width applies, but a precision is
// ignored.
void putPointer(WideOutput& out, const Directive& d, Arguments& args) {
  const void* v = va_arg(args.list, void*);
  char narrow[24];
  std::snprintf(narrow, sizeof narrow, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v)));
  putPadded(out, d.spec, std::u16string(narrow, narrow + std::strlen(narrow)));
}

void putCharacter(WideOutput& out, const Directive& d, Arguments& args) {
  const bool wide = d.conversion == u'c' ? d.wideText : (d.lengthGiven && d.wideText);
  const int v = va_arg(args.list, int);
  std::u16string text;
  if (wide) {
    text.push_back(static_cast<char16_t>(v));
  } else {
    const char c = static_cast<char>(v);
    text = platform::utf8ToUtf16(std::string_view(&c, 1));
  }
  putPadded(out, d.spec, text);
}

// "%s" is wide unless "h" was given, and "%S" is narrow unless "l" or "w" was given. The choice
// must match the pointer that the caller passed, as va_arg cannot check it.
void putText(WideOutput& out, const Directive& d, Arguments& args) {
  const bool wide = d.conversion == u's' ? d.wideText : (d.lengthGiven && d.wideText);
  std::u16string text;
  if (wide) {
    const WCHAR* s = va_arg(args.list, const WCHAR*);
    text = s != nullptr ? std::u16string(s) : u"(null)";
  } else {
    const char* s = va_arg(args.list, const char*);
    text = s != nullptr ? platform::utf8ToUtf16(s) : u"(null)";
  }
  // The cut comes after conversion, so the precision counts UTF-16 units, not the bytes of a
  // narrow source. "%.3s" of "abcdef" gives "abc".
  if (d.spec.precision >= 0 && text.size() > static_cast<std::size_t>(d.spec.precision)) {
    text.resize(static_cast<std::size_t>(d.spec.precision));
  }
  putPadded(out, d.spec, text);
}

// Writes one conversion; false for %n and unknown conversions, which are refused.
bool putConversion(WideOutput& out, const Directive& d, Arguments& args, char decimalSeparator) {
  switch (d.conversion) {
    case u'd':
    case u'i': putSigned(out, d, args); return true;
    case u'u':
    case u'o':
    case u'x':
    case u'X': putUnsigned(out, d, args); return true;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A': {
      const double v = va_arg(args.list, double);
      putNumber(out, narrowDirective(d.spec, "", static_cast<char>(d.conversion)), v,
                decimalSeparator);
      return true;
    }
    case u'p': putPointer(out, d, args); return true;
    case u'c':
    case u'C': putCharacter(out, d, args); return true;
    case u's':
    case u'S': putText(out, d, args); return true;
    default: return false;
  }
}

}  // namespace

namespace platform {

int vformatWide(WCHAR* buffer, std::size_t size, const WCHAR* format, va_list args,
                char decimalSeparator) {
  if (buffer == nullptr || size == 0) return -1;
  if (format == nullptr) {
    buffer[0] = 0;
    return -1;
  }
  WideOutput out(buffer, size);
  ClassicLocaleScope classic;
  Arguments arguments;
  // Works on a copy, so the caller's own list is not advanced; the copy needs its own va_end,
  // which both the refused and the normal path reach.
  va_copy(arguments.list, args);
  bool refused = false;
  for (const WCHAR* f = format; *f != 0 && !refused;) {
    if (*f != u'%') {
      out.put(*f++);
      continue;
    }
    ++f;
    if (*f == u'%') {
      out.put(u'%');
      ++f;
      continue;
    }
    Directive directive;
    f = parseDirective(f, arguments, directive);
    // A lone "%" at the end stops the formatting without an error: "abc%" gives "abc" and returns
    // 3.
    if (directive.conversion == 0) break;
    refused = !putConversion(out, directive, arguments, decimalSeparator);
  }
  va_end(arguments.list);
  if (refused) {
    buffer[0] = 0;
    return -1;
  }
  return out.finish();
}

// Keeps vsnprintf's result, so text that does not fit is cut and the needed length returned,
// unlike the -1 of vformatWide.
int vformatClassic(char* buffer, std::size_t size, const char* format, va_list args) {
  ClassicLocaleScope classic;
  return std::vsnprintf(buffer, size, format, args);
}

int formatClassic(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vformatClassic(buffer, size, format, args);
  va_end(args);
  return n;
}

double parseDoubleClassic(const char* text, char** end) {
  // strtod_l takes the locale as an argument, so the thread's own locale need not be switched.
  return strtod_l(text, end, classicLocale());
}

}  // namespace platform

int vswprintf_s(WCHAR* buffer, std::size_t size, const WCHAR* format, va_list args) {
  return platform::vformatWide(buffer, size, format, args, '.');
}

int swprintf_s(WCHAR* buffer, std::size_t size, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vswprintf_s(buffer, size, format, args);
  va_end(args);
  return n;
}

namespace platform {

std::size_t wcslen(const WCHAR* text) { return std::char_traits<char16_t>::length(text); }

// The terminator is the smallest unit, so a text sorts before any longer one that starts with it.
// Surrogates compare as plain units, so a character above U+FFFF sorts before U+FFFD.
int wcscmp(const WCHAR* a, const WCHAR* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == 0) return 0;
  }
}

double wcstod(const WCHAR* text, WCHAR** end) {
  const WCHAR* p = text;
  while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
  // The candidate number in ASCII; strtod decides where it really ends.
  std::string ascii;
  // One char is copied per unit, so an offset in the copy is also an offset from p. The copy ends
  // at the first blank, control or non-ASCII unit.
  for (const WCHAR* q = p; *q > u' ' && *q < 0x7F; ++q) ascii.push_back(static_cast<char>(*q));
  char* stop = nullptr;
  const double value = parseDoubleClassic(ascii.c_str(), &stop);
  const std::size_t used = static_cast<std::size_t>(stop - ascii.c_str());
  // For "  12px" p is at index 2 and two characters are used, so *end points to index 4. With no
  // number it returns to the start, in front of the skipped blanks.
  if (end != nullptr) *end = const_cast<WCHAR*>(used == 0 ? text : p + used);
  return used == 0 ? 0.0 : value;
}

}  // namespace platform

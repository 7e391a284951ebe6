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
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Switches the calling thread (only) to the "C" locale for its lifetime.
class ClassicLocaleScope {
 public:
  ClassicLocaleScope() : previous_(uselocale(classicLocale())) {}
  ~ClassicLocaleScope() { uselocale(previous_); }
  ClassicLocaleScope(const ClassicLocaleScope&) = delete;
  ClassicLocaleScope& operator=(const ClassicLocaleScope&) = delete;

 private:
  locale_t previous_;
};

// Output into the caller's buffer; remembers whether anything did not fit.
class WideOutput {
 public:
  WideOutput(WCHAR* buffer, std::size_t size) : buffer_(buffer), size_(size) {}
  void put(WCHAR c) {
    if (length_ + 1 < size_) {
      buffer_[length_++] = c;
    } else {
      overflow_ = true;
    }
  }
  void putNarrow(const char* text) {
    for (; *text != 0; ++text) put(static_cast<unsigned char>(*text));
  }
  void pad(int count, WCHAR c) {
    for (int i = 0; i < count; ++i) put(c);
  }
  int finish() {
    if (overflow_) {
      buffer_[0] = 0;
      return -1;
    }
    buffer_[length_] = 0;
    return static_cast<int>(length_);
  }

 private:
  WCHAR* buffer_;
  std::size_t size_;
  std::size_t length_ = 0;
  bool overflow_ = false;
};

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

enum class Size { Char, Short, Int, Long64, Pointer, Default };

// The narrow printf directive for one numeric conversion, with the values already resolved.
std::string narrowDirective(const Spec& spec, const char* length, char conversion) {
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
  if (static_cast<std::size_t>(n) >= sizeof small) {
    big.assign(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), directive.c_str(), value);
    text = big.data();
  }
  for (char* c = text; *c != 0; ++c) out.put(static_cast<unsigned char>(*c == '.' ? separator : *c));
}

void putPadded(WideOutput& out, const Spec& spec, const std::u16string& text) {
  const int padding = spec.width > static_cast<int>(text.size())
                          ? spec.width - static_cast<int>(text.size())
                          : 0;
  if (!spec.leftAlign()) out.pad(padding, u' ');
  for (char16_t c : text) out.put(c);
  if (spec.leftAlign()) out.pad(padding, u' ');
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
  for (const WCHAR* f = format; *f != 0;) {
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
    Spec spec;
    while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0') {
      if (spec.flags.find(static_cast<char>(*f)) == std::string::npos) {
        spec.flags += static_cast<char>(*f);
      }
      ++f;
    }
    if (*f == u'*') {
      spec.width = va_arg(args, int);
      if (spec.width < 0) {
        spec.flags += '-';
        spec.width = spec.width == INT32_MIN ? INT32_MAX : -spec.width;
      }
      ++f;
    } else {
      for (spec.width = -1; *f >= u'0' && *f <= u'9'; ++f) {
        spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*f - u'0');
        if (spec.width > 100000) spec.width = 100000;
      }
    }
    if (*f == u'.') {
      ++f;
      if (*f == u'*') {
        spec.precision = va_arg(args, int);
        if (spec.precision < 0) spec.precision = -1;
        ++f;
      } else {
        for (spec.precision = 0; *f >= u'0' && *f <= u'9'; ++f) {
          spec.precision = spec.precision * 10 + (*f - u'0');
          if (spec.precision > 100000) spec.precision = 100000;
        }
      }
    }
    // Length modifiers, MSVC meaning.
    Size sz = Size::Default;
    bool wideText = true;  // %s and %c in a wide format
    bool lengthGiven = false;
    if (f[0] == u'h' && f[1] == u'h') {
      sz = Size::Char, f += 2;
    } else if (f[0] == u'h') {
      sz = Size::Short, wideText = false, lengthGiven = true, ++f;
    } else if (f[0] == u'l' && f[1] == u'l') {
      sz = Size::Long64, f += 2;
    } else if (f[0] == u'l' || f[0] == u'w') {
      sz = Size::Int, wideText = true, lengthGiven = true, ++f;
    } else if (f[0] == u'L') {
      ++f;
    } else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
      sz = Size::Long64, f += 3;
    } else if (f[0] == u'I' && f[1] == u'3' && f[2] == u'2') {
      sz = Size::Int, f += 3;
    } else if (f[0] == u'I' || f[0] == u'z' || f[0] == u't' || f[0] == u'j') {
      sz = f[0] == u'j' ? Size::Long64 : Size::Pointer, ++f;
    }
    const WCHAR conversion = *f;
    if (conversion == 0) break;
    ++f;
    switch (conversion) {
      case u'd':
      case u'i': {
        long long v;
        switch (sz) {
          case Size::Char: v = static_cast<signed char>(va_arg(args, int)); break;
          case Size::Short: v = static_cast<short>(va_arg(args, int)); break;
          case Size::Long64: v = va_arg(args, long long); break;
          case Size::Pointer: v = va_arg(args, std::intptr_t); break;
          default: v = va_arg(args, int); break;
        }
        putNumber(out, narrowDirective(spec, "ll", 'd'), v, '.');
        break;
      }
      case u'u':
      case u'o':
      case u'x':
      case u'X': {
        unsigned long long v;
        switch (sz) {
          case Size::Char: v = static_cast<unsigned char>(va_arg(args, unsigned int)); break;
          case Size::Short: v = static_cast<unsigned short>(va_arg(args, unsigned int)); break;
          case Size::Long64: v = va_arg(args, unsigned long long); break;
          case Size::Pointer: v = va_arg(args, std::uintptr_t); break;
          default: v = va_arg(args, unsigned int); break;
        }
        putNumber(out, narrowDirective(spec, "ll", static_cast<char>(conversion)), v, '.');
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A': {
        const double v = va_arg(args, double);
        putNumber(out, narrowDirective(spec, "", static_cast<char>(conversion)), v,
                  decimalSeparator);
        break;
      }
      case u'p': {
        const void* v = va_arg(args, void*);
        char narrow[24];
        std::snprintf(narrow, sizeof narrow, "%016llX",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(v)));
        std::u16string text(narrow, narrow + std::strlen(narrow));
        putPadded(out, spec, text);
        break;
      }
      case u'c':
      case u'C': {
        const bool wide = conversion == u'c' ? wideText : (lengthGiven && wideText);
        const int v = va_arg(args, int);
        std::u16string text;
        if (wide) {
          text.push_back(static_cast<char16_t>(v));
        } else {
          const char c = static_cast<char>(v);
          text = utf8ToUtf16(std::string_view(&c, 1));
        }
        putPadded(out, spec, text);
        break;
      }
      case u's':
      case u'S': {
        const bool wide = conversion == u's' ? wideText : (lengthGiven && wideText);
        std::u16string text;
        if (wide) {
          const WCHAR* s = va_arg(args, const WCHAR*);
          text = s != nullptr ? std::u16string(s) : u"(null)";
        } else {
          const char* s = va_arg(args, const char*);
          text = s != nullptr ? utf8ToUtf16(s) : u"(null)";
        }
        if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
          text.resize(static_cast<std::size_t>(spec.precision));
        }
        putPadded(out, spec, text);
        break;
      }
      default:
        // %n and unknown conversions are refused.
        buffer[0] = 0;
        return -1;
    }
  }
  return out.finish();
}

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
  for (const WCHAR* q = p; *q > u' ' && *q < 0x7F; ++q) ascii.push_back(static_cast<char>(*q));
  char* stop = nullptr;
  const double value = parseDoubleClassic(ascii.c_str(), &stop);
  const std::size_t used = static_cast<std::size_t>(stop - ascii.c_str());
  if (end != nullptr) *end = const_cast<WCHAR*>(used == 0 ? text : p + used);
  return used == 0 ? 0.0 : value;
}

}  // namespace platform

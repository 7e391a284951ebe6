#pragma once
// A record of the drawing calls (GDI and GDI+) with their exact arguments, for tests: while a
// DrawRecorder lives, every drawing call appends its name and arguments (integers, floats as
// given, texts, handles as their values; a RECT or POINT as its fields) before it draws.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/geometry.h"

namespace platform {

using DrawArg = std::variant<long long, double, std::u16string>;

struct DrawCall {
  std::string name;
  std::vector<DrawArg> args;

  // "Name(1, 2.5, "text")": integers in decimal, floats in their shortest exact form.
  std::string text() const;
  long long integer(std::size_t i) const;
  double number(std::size_t i) const;
  std::u16string string(std::size_t i) const;
};

class DrawRecorder {
 public:
  DrawRecorder();
  ~DrawRecorder();
  DrawRecorder(const DrawRecorder&) = delete;
  DrawRecorder& operator=(const DrawRecorder&) = delete;

  std::vector<DrawCall> calls() const;
  std::vector<DrawCall> callsNamed(std::string_view name) const;
  // The text() of every call, in order.
  std::vector<std::string> texts() const;
  void clear();
};

namespace detail {
extern std::atomic<int> g_recorders;
void appendDrawCall(DrawCall call);

inline void appendArg(std::vector<DrawArg>& out, const RECT& r) {
  for (LONG v : {r.left, r.top, r.right, r.bottom}) out.emplace_back(static_cast<long long>(v));
}
inline void appendArg(std::vector<DrawArg>& out, const POINT& p) {
  out.emplace_back(static_cast<long long>(p.x));
  out.emplace_back(static_cast<long long>(p.y));
}
inline void appendArg(std::vector<DrawArg>& out, std::u16string_view s) { out.emplace_back(std::u16string(s)); }
inline void appendArg(std::vector<DrawArg>& out, const std::u16string& s) { out.emplace_back(s); }
template <typename T>
void appendArg(std::vector<DrawArg>& out, const T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    out.emplace_back(static_cast<double>(v));
  } else if constexpr (std::is_pointer_v<T>) {
    out.emplace_back(static_cast<long long>(reinterpret_cast<std::uintptr_t>(v)));
  } else {
    out.emplace_back(static_cast<long long>(v));
  }
}
}  // namespace detail

inline bool drawRecorderActive() { return detail::g_recorders.load(std::memory_order_relaxed) > 0; }

template <typename... A>
void recordCall(const char* name, const A&... args) {
  if (!drawRecorderActive()) return;
  DrawCall call{name, {}};
  (detail::appendArg(call.args, args), ...);
  detail::appendDrawCall(std::move(call));
}

}  // namespace platform

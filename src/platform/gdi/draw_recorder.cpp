/*
 * Keeps one process-wide list of drawing calls behind a mutex. recordCall appends to it only while
 * g_recorders, the number of living DrawRecorders, is above zero. The recorders own no list of
 * their own, so creating or clearing one empties the record for the others too.
 */
#include "platform/gdi/draw_recorder.h"

#include <charconv>
#include <mutex>

#include "platform/codepage.h"

namespace platform {

namespace detail {
std::atomic<int> g_recorders{0};
}  // namespace detail

namespace {

struct Record {
  std::mutex mutex;
  std::vector<DrawCall> calls;
};

Record& record() {
  static Record r;
  return r;
}

void appendText(std::string& out, const DrawArg& arg) {
  if (const auto* i = std::get_if<long long>(&arg)) {
    out += std::to_string(*i);
  } else if (const auto* d = std::get_if<double>(&arg)) {
    // The shortest exact form of a double takes at most 24 characters, so to_chars cannot run out
    // of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
    out.append(buffer, result.ptr);
  } else {
    out += '"';
    out += utf16ToUtf8(std::get<std::u16string>(arg));
    out += '"';
  }
}

}  // namespace

namespace detail {
void appendDrawCall(DrawCall call) {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.calls.push_back(std::move(call));
}
}  // namespace detail

std::string DrawCall::text() const {
  std::string out = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    appendText(out, args[i]);
  }
  return out + ")";
}

// A missing argument or one of another type gives 0; a double is not converted, so 2.5 gives 0
// here, while number accepts both kinds.
long long DrawCall::integer(std::size_t i) const {
  const auto* v = i < args.size() ? std::get_if<long long>(&args[i]) : nullptr;
  return v != nullptr ? *v : 0;
}

double DrawCall::number(std::size_t i) const {
  if (i >= args.size()) return 0.0;
  if (const auto* d = std::get_if<double>(&args[i])) return *d;
  if (const auto* n = std::get_if<long long>(&args[i])) return static_cast<double>(*n);
  return 0.0;
}

std::u16string DrawCall::string(std::size_t i) const {
  const auto* v = i < args.size() ? std::get_if<std::u16string>(&args[i]) : nullptr;
  return v != nullptr ? *v : std::u16string();
}

DrawRecorder::DrawRecorder() {
  // Cleared before the count goes up, so no call that this recorder switches on is wiped.
  clear();
  detail::g_recorders.fetch_add(1);
}

DrawRecorder::~DrawRecorder() { detail::g_recorders.fetch_sub(1); }

// Returns a copy made under the lock, so the caller can walk it while other threads go on drawing.
std::vector<DrawCall> DrawRecorder::calls() const {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.calls;
}

std::vector<DrawCall> DrawRecorder::callsNamed(std::string_view name) const {
  std::vector<DrawCall> out;
  // calls() yields a copy, so moving out of it leaves the record intact.
  for (DrawCall& c : calls()) {
    if (c.name == name) out.push_back(std::move(c));
  }
  return out;
}

std::vector<std::string> DrawRecorder::texts() const {
  std::vector<std::string> out;
  for (const DrawCall& c : calls()) out.push_back(c.text());
  return out;
}

void DrawRecorder::clear() {
  Record& r = record();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.calls.clear();
}

}  // namespace platform

/*
 * Answers calls to a registered entry point in place of a real library, and keeps a log of them
 * for the test. A call arrives in doSelfCalibration, which notes its arguments in one
 * mutex-guarded state and returns either the prepared record or an echo of the input. Registering
 * clears that state, so an answer has to be prepared after registerTestLibrary.
 */
#include "platform/harness/self_calibration_library.h"

#include <cstring>
#include <mutex>

#include "platform/modules.h"

namespace platform::selfcalibration {

namespace {

constexpr char kFileName[] = "SelfCalibrationLib.dll";

// The record as the entry point passes it by value (returned through the caller's memory).
struct alignas(8) Wire {
  std::uint8_t bytes[80];
};
// The copies to and from Record move 80 bytes, so the two sizes must agree; 80 is a multiple of 8,
// so the alignment adds no padding.
static_assert(sizeof(Wire) == 80);

struct State {
  std::mutex lock;
  std::optional<Record> answer;
  std::optional<Call> last;
  int calls = 0;
};

State& state() {
  static State s;
  return s;
}

// Building a std::string from a null pointer is undefined, so null is recorded as an empty string.
std::string text(const char* s) { return s != nullptr ? std::string(s) : std::string(); }

// Copies the record byte for byte, then overwrites the integers at 64 and 68 with those at 56 and
// 60: 1920 and 1080 there come back in both places.
Record echo(const Record& input) {
  Record output = input;
  writeInt(output, 64, readInt(input, 56));
  writeInt(output, 68, readInt(input, 60));
  return output;
}

Wire doSelfCalibration(const void* owner, const char* imageUrl, const Wire* input, const char* folder,
                       const char* language) {
  // Zeroed first, so a null input is logged and echoed as a record of zeros.
  Record in{};
  if (input != nullptr) std::memcpy(in.data(), input->bytes, in.size());
  Record out;
  {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.calls;
    s.last = Call{owner, text(imageUrl), text(folder), text(language), in};
    out = s.answer.has_value() ? *s.answer : echo(in);
    // Uses up the prepared answer under the same lock that read it, so two concurrent calls cannot
    // both return it.
    s.answer.reset();
  }
  Wire result;
  std::memcpy(result.bytes, out.data(), out.size());
  return result;
}

}  // namespace

void registerTestLibrary() {
  {
    // Cleared before the module is registered, so a call that arrives right after registration is
    // already counted from zero.
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.answer.reset();
    s.last.reset();
    s.calls = 0;
  }
  ReplacementModule module;
  module.fileName = kFileName;
  module.symbols.emplace_back("doSelfCalibration", reinterpret_cast<void*>(&doSelfCalibration));
  registerReplacementModule(std::move(module));
}

void unregisterTestLibrary() { unregisterReplacementModule(kFileName); }

void prepareAnswer(const Record& answer) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Replaces an earlier answer that no call has used yet; answers do not queue up.
  s.answer = answer;
}

int callCount() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.calls;
}

std::optional<Call> lastCall() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.last;
}

// The accessors copy bytes because an offset into a byte array need not suit the type's alignment.
// The caller must keep offset plus size within the 80 bytes, so 72 is the last valid offset for a
// double.
double readDouble(const Record& record, std::size_t offset) {
  double v;
  std::memcpy(&v, record.data() + offset, sizeof(v));
  return v;
}
void writeDouble(Record& record, std::size_t offset, double value) {
  std::memcpy(record.data() + offset, &value, sizeof(value));
}
std::int32_t readInt(const Record& record, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, record.data() + offset, sizeof(v));
  return v;
}
void writeInt(Record& record, std::size_t offset, std::int32_t value) {
  std::memcpy(record.data() + offset, &value, sizeof(value));
}
float readFloat(const Record& record, std::size_t offset) {
  float v;
  std::memcpy(&v, record.data() + offset, sizeof(v));
  return v;
}
void writeFloat(Record& record, std::size_t offset, float value) {
  std::memcpy(record.data() + offset, &value, sizeof(value));
}

}  // namespace platform::selfcalibration

#pragma once
// A stand-in for the external self-calibration library, registered as "SelfCalibrationLib.dll"
// with its entry point doSelfCalibration, for tests and tools. It speaks the library's side of
// the 80-byte record by byte offsets (little-endian, natural alignment): the focal term at 40 is
// W / (2 fpx) in both directions, the validity byte at 77.
//
// Without a prepared answer it echoes the camera it was given: tilt, roll, lens values, focal
// term, height and element value come back unchanged, with the sensor aspect as the image's (square
// pixels) and the validity byte as given. A prepared answer is returned as it stands, once.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::selfcalibration {

using Record = std::array<std::uint8_t, 80>;

struct Call {
  const void* owner = nullptr;
  std::string imageUrl;
  std::string folder;
  std::string language;
  Record input{};
};

// Registers the library under its file name (again: replaces the registration) and forgets the
// calls and any prepared answer.
void registerTestLibrary();
void unregisterTestLibrary();
// The next call answers these bytes.
void prepareAnswer(const Record& answer);
// The calls so far, and the last one.
int callCount();
std::optional<Call> lastCall();

// Field access by offset, as the library reads and writes the record.
double readDouble(const Record& record, std::size_t offset);
void writeDouble(Record& record, std::size_t offset, double value);
std::int32_t readInt(const Record& record, std::size_t offset);
void writeInt(Record& record, std::size_t offset, std::int32_t value);
float readFloat(const Record& record, std::size_t offset);
void writeFloat(Record& record, std::size_t offset, float value);

}  // namespace platform::selfcalibration

// Input and output of the gzip expander (gunzipIo): channel 0 is the input, channel 1 the output.
#pragma once

#include <cstdint>

// Answers of read() that say "this object does not read": use point() instead, or (for a
// C_UnzipIoFuncGen) its memory block.
constexpr std::uint32_t kUnzipIoUsePoint = 0xFF030511u;
constexpr std::uint32_t kUnzipIoNoFunction = 0xFF300311u;

class C_UnzipIoFunc {
 public:
  // Copies up to size bytes of input into buffer and returns how many, 0 at the end; or one of
  // the two codes above (as int).
  virtual int read(int channel, void* buffer, unsigned int size) = 0;
  // Takes up to size bytes of output; returns how many were taken, negative on failure.
  virtual int write(int channel, const void* data, unsigned int size) = 0;
  // Lends up to size bytes of input held by the object (*data) and returns how many, 0 at the
  // end. The default lends nothing.
  virtual int point(int channel, const void** data, unsigned int size);

 protected:
  ~C_UnzipIoFunc() = default;
};

// The expander's input and output over plain functions and a memory block.
class C_UnzipIoFuncGen : public C_UnzipIoFunc {
 public:
  using OutputFn = int (*)(const void* data, unsigned int size, void* context);
  using ReaderFn = int (*)(void* buffer, unsigned int size, void* context);
  using PointerFn = int (*)(const void** data, unsigned int size, void* context);

  // Input through a copying reader.
  C_UnzipIoFuncGen(ReaderFn reader, OutputFn output, void* context);
  // Input through a lending function.
  C_UnzipIoFuncGen(PointerFn pointer, OutputFn output, void* context);
  // Input from a memory block.
  C_UnzipIoFuncGen(const std::uint8_t* source, unsigned int sourceLength, OutputFn output,
                   void* context);
  virtual ~C_UnzipIoFuncGen() = default;

  // The reader's answer; kUnzipIoUsePoint with only a lending function, kUnzipIoNoFunction
  // with neither.
  int read(int channel, void* buffer, unsigned int size) override;
  // The output function's answer; -1 without one.
  int write(int channel, const void* data, unsigned int size) override;
  // The lending function's answer; kUnzipIoNoFunction without one.
  int point(int channel, const void** data, unsigned int size) override;

  // Hands out the next up to size bytes of the memory block; 0 at its end, -1 without a block.
  int takeSource(const void** data, unsigned int size);

 private:
  OutputFn m_output = nullptr;
  ReaderFn m_reader = nullptr;
  PointerFn m_pointer = nullptr;
  void* m_context = nullptr;
  const std::uint8_t* m_source = nullptr;
  unsigned int m_sourceLeft = 0;
};

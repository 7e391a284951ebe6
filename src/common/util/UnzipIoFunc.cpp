/*
 * Serves the gzip expander's input from one of three sources, a copying function, a lending
 * function or a memory block, and passes its output to a plain function. The constructor fixes the
 * source; read, point and takeSource each answer for their own and return a negative value for the
 * others. The channel number is ignored throughout.
 */
#include "common/util/UnzipIoFunc.h"

#include <algorithm>

int C_UnzipIoFunc::point(int, const void**, unsigned int) { return 0; }

C_UnzipIoFuncGen::C_UnzipIoFuncGen(ReaderFn reader, OutputFn output, void* context)
    : m_output(output), m_reader(reader), m_context(context) {}

C_UnzipIoFuncGen::C_UnzipIoFuncGen(PointerFn pointer, OutputFn output, void* context)
    : m_output(output), m_pointer(pointer), m_context(context) {}

// The block is not copied and must outlive this object.
C_UnzipIoFuncGen::C_UnzipIoFuncGen(const std::uint8_t* source, unsigned int sourceLength,
                                   OutputFn output, void* context)
    : m_output(output), m_context(context), m_source(source),
      m_sourceLeft(source ? sourceLength : 0) {}

int C_UnzipIoFuncGen::read(int, void* buffer, unsigned int size) {
  if (m_reader) return m_reader(buffer, size, m_context);
  return static_cast<int>(m_pointer ? kUnzipIoUsePoint : kUnzipIoNoFunction);
}

int C_UnzipIoFuncGen::write(int, const void* data, unsigned int size) {
  return m_output ? m_output(data, size, m_context) : -1;
}

int C_UnzipIoFuncGen::point(int, const void** data, unsigned int size) {
  return m_pointer ? m_pointer(data, size, m_context) : static_cast<int>(kUnzipIoNoFunction);
}

int C_UnzipIoFuncGen::takeSource(const void** data, unsigned int size) {
  if (!m_source) return -1;
  // Answers are ints, so one hand-out stays below 2^31 bytes.
  const unsigned int n = std::min({size, m_sourceLeft, 0x7FFFFFFFu});
  *data = m_source;
  // A block of 10 bytes asked for 4 at a time gives 4, 4, 2 and then 0.
  m_source += n;
  m_sourceLeft -= n;
  return static_cast<int>(n);
}

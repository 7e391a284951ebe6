#include "common/util/UnzipIoFunc.h"

#include <algorithm>

int C_UnzipIoFunc::point(int, const void**, unsigned int) { return 0; }

C_UnzipIoFuncGen::C_UnzipIoFuncGen(ReaderFn readerFn, OutputFn outputFn, void* ctx)
    : output(outputFn), reader(readerFn), context(ctx) {}

C_UnzipIoFuncGen::C_UnzipIoFuncGen(PointerFn pointerFn, OutputFn outputFn, void* ctx)
    : output(outputFn), pointer(pointerFn), context(ctx) {}

C_UnzipIoFuncGen::C_UnzipIoFuncGen(const std::uint8_t* block, unsigned int blockLength,
                                   OutputFn outputFn, void* ctx)
    : output(outputFn), context(ctx), source(block), sourceLeft(block ? blockLength : 0) {}

int C_UnzipIoFuncGen::read(int, void* buffer, unsigned int size) {
  if (reader) return reader(buffer, size, context);
  return static_cast<int>(pointer ? kUnzipIoUsePoint : kUnzipIoNoFunction);
}

int C_UnzipIoFuncGen::write(int, const void* data, unsigned int size) {
  return output ? output(data, size, context) : -1;
}

int C_UnzipIoFuncGen::point(int, const void** data, unsigned int size) {
  return pointer ? pointer(data, size, context) : static_cast<int>(kUnzipIoNoFunction);
}

int C_UnzipIoFuncGen::takeSource(const void** data, unsigned int size) {
  if (!source) return -1;
  // Answers are ints, so one hand-out stays below 2^31 bytes.
  const unsigned int n = std::min({size, sourceLeft, 0x7FFFFFFFu});
  *data = source;
  source += n;
  sourceLeft -= n;
  return static_cast<int>(n);
}

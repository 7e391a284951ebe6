// One-call gzip compression into memory and expansion of one gzip member, over zlib. Every
// block that zlib asks for comes from vcdMalloc (kind 4, flags 2).
#pragma once

#include <cstdint>

#include "common/util/UnzipIoFunc.h"

// deflate settings of gzipCompress: default level, 2 KB window, memory level 4.
constexpr int kGzipLevel = -1;
constexpr int kGzipWindowBits = 16 + 11;
constexpr int kGzipMemLevel = 4;

// Compresses source into one gzip member in dest, whose capacity *destLength holds on entry;
// on success *destLength receives the member's size. Returns 1 on success; 0 when dest or
// destLength is null or the compressor cannot be set up or closed; -5 when the member does not
// fit; another zlib error code as zlib returns it.
int gzipCompress(std::uint8_t* dest, unsigned int* destLength, const std::uint8_t* source,
                 unsigned int sourceLength);

// Expands one gzip member read through io into io's output (header and trailer checked here,
// the raw deflate data by zlib's inflate with a 32 KiB window). Every output byte comes from the
// input: a back-reference to before the start of the output is refused ("invalid distance too
// far back"), and the expander's buffers are cleared when they are allocated. Empty input is an
// empty member; bytes after the member are ignored. 1 on success, 0 on any failure (the reason
// goes to the trace hooks).
int gunzipIo(C_UnzipIoFunc* io);

// Expands one gzip member held in memory into dest, whose capacity *destLength holds on entry;
// *destLength receives the number of bytes written, also after a failure. 1 on success, 0 on
// failure, including output that does not fit (dest is then filled completely).
int gunzipMemory(const std::uint8_t* source, unsigned int sourceLength, std::uint8_t* dest,
                 unsigned int* destLength);

// The text of a stored script record (tag 17): the data as they stand for encoding 0, or the
// gzip member behind the u16 uncompressed length expanded for encoding 1. The expansion never
// writes beyond the caller's buffer.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigRecords.h"

// Writes the script text, always zero-terminated, into text (capacity bytes) and its length
// without the terminator into *length. False for an unknown encoding, a compressed script that
// cannot be expanded, whose expanded size differs from the size it announces, or a text that
// does not fit with its terminator.
bool expandStoredScript(const ZamScriptRecord& record, char* text, std::uint32_t capacity,
                   std::uint32_t* length);

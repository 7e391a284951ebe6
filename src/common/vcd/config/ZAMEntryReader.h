// Reads the current entry of a decoder with the typed reader of its tag, to tell whether an
// entry is one that its own reader accepts. The decoder is copied: its position stays.
#pragma once

#include "common/vcd/config/ZAMConfigDecoder.h"

// True when the reader of the current entry's tag accepts its payload, and for raw tags and
// tags without a reader of their own (tag 1, whose grid comes from other entries, among them).
bool zamEntryReadable(const C_ZAMConfigDecoder& decoder);
// True when every entry of the block reads with the reader of its tag; `failedTag` (when given)
// receives the tag of the first entry that does not.
bool zamBlockReadable(const std::uint8_t* block, std::uint32_t length, std::uint16_t* failedTag);

// The text of a stored script record (tag 17): the data as they stand for encoding 0, or the
// gzip member behind the u16 uncompressed length expanded for encoding 1. The expansion never
// writes beyond the caller's buffer; storing never cuts a text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vcd/config/ZAMConfigRecords.h"

// Writes the script text, always zero-terminated, into text (capacity bytes) and its length
// without the terminator into *length. False for an unknown encoding, a compressed script that
// cannot be expanded, whose expanded size differs from the size it announces, or a text that
// does not fit with its terminator.
bool expandStoredScript(const ZamScriptRecord& record, char* text, std::uint32_t capacity,
                   std::uint32_t* length);

// How storeScript stores a text.
enum class E_ZamScriptStorage {
  Compressed,     // always as a gzip member (encoding 1)
  PlainIfItFits,  // as it stands (encoding 0) when it fits the record, else compressed
};
// Stores `length` bytes of text with the zero that must follow them in the record's data
// (language and value stay as they are): false, with the record unchanged, when the text is not
// terminated there or does not fit the record in the form asked for.
bool storeScript(ZamScriptRecord& record, const char* text, std::size_t length,
                 E_ZamScriptStorage storage);

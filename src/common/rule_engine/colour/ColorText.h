// The four-hexadecimal-digit groups in which colour lists and histograms are stored as text.
#pragma once

#include <cstdint>

// Writes "%02x%02x" of the two bytes (lower-case) to out[0..3].
void writeColorTextGroup(char* out, std::uint8_t first, std::uint8_t second);
// Reads group `index` of `text` with "%2x%2x" into first and second; a field that does not read
// leaves its output 0, as does everything after it. False when the text holds no such group.
bool readColorTextGroup(const char* text, unsigned int index, unsigned int& first,
                        unsigned int& second);
// Number of whole groups in the text (its length / 4); 0 for a null text.
unsigned int colorTextGroupCount(const char* text);

#pragma once
// ColorImageRecord: one record of the colour-image database, an analytics object seen in a
// picture: its measured colour histogram, the colours it really has, colours it does not have,
// its box and the picture. On file a record is one text line of blank-separated fields:
//   C <objectId> <seconds> <milliseconds> <boxX> <boxY> <boxWidth> <boxHeight>
//     <measured> <trueColors> <falseColors> <imageFile>
// with the time as whole seconds and milliseconds of its 90 kHz ticks, each histogram in its
// text form ("0" when empty) and the image file running to the end of the line ("-" when empty).

#include <cstdint>
#include <istream>
#include <ostream>

#include "common/rule_engine/colour/HsvHistogram.h"
#include "common/util/Time64.h"
#include "common/util/cstring.h"

struct ColorImageRecord {
  std::uint32_t objectId = 0;
  Time64 time = 0;  // only the low 51 bits (the tick count) are written and read
  // The object's box in units of 4 picture pixels.
  std::uint32_t boxX = 0;
  std::uint32_t boxY = 0;
  std::uint32_t boxWidth = 0;
  std::uint32_t boxHeight = 0;
  HsvHistogram measured;
  HsvHistogram trueColors;   // the colours the object really has
  HsvHistogram falseColors;  // colours it does not have
  cstring imageFile;         // path or URL of the picture; a name needs at least 2 characters

  // Id, time, the two histograms and the image file; false colours cleared; the box stays.
  void set(std::uint32_t id, Time64 when, const HsvHistogram& measuredColors, const HsvHistogram& realColors,
           const cstring& image);
  // The image file has at least 2 characters.
  bool isNamed() const { return imageFile.size() >= 3; }

  // Writes the record line. False, with nothing written, for an image file that holds a line
  // break (it would end the line early and corrupt the file) or when the stream fails.
  bool write(std::ostream& out) const;
  // Reads the next record line, skipping empty lines and comment lines ("#" first). False at
  // the end of input, at a line that is not a record ("C" first), and at a record line that is
  // cut short or holds a field that is not a number; the fields after the fault stay as they
  // were, and the stream is left at the next line.
  bool read(std::istream& in);
};

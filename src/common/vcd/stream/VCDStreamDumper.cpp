/*
 * Turns every packet handed to dumpPacket() into text. The inherited layer decoder reassembles the
 * tags, dumpTag() filters them by layer and passes each to the step for its id, and object tags
 * are walked once more, attribute by attribute, through a second decoder. All steps append to one
 * string in the Context, which dumpPacket() clears at the start and writes to the output in one
 * piece at the end. The steps read the decoder's current tag or attribute, so they must run before
 * it is advanced. The frame state in the Context outlives the packet, since the tags that open and
 * close a frame can arrive in different packets.
 */
#include "common/vcd/stream/VCDStreamDumper.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/util/HexDigits.h"
#include "common/util/Time64.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectTags.h"

namespace {

constexpr std::uint32_t kSeparatorLength = 60;
// Column width for tag names in the tag lines; longer names are printed whole and push the rest to
// the right.
constexpr std::size_t kNameWidth = 25;
constexpr std::uint32_t kTimeTextSize = 32;

// The name of an object attribute type as the dump prints it, or null.
const char* attributeName(std::uint32_t type) {
  // A name here does not mean that the values are dumped: ObjectClass, for one, is named by
  // dumpObject() and then reported as not analyzed by dumpAttribute(). For null, dumpObject()
  // prints the number alone.
  switch (type) {
    case VCD_ObjectMotionTag: return "ObjectMotion";
    case VCD_ObjectStatisticsTag: return "ObjectStatistics";
    case VCD_ObjectSplitInfoTag: return "ObjectSplitInfo";
    case VCD_ObjectMergeInfoTag: return "ObjectMergeInfo";
    case VCD_ObjectCurrentShapeTag: return "ObjectCurrentShape";
    case VCD_ObjectFirstShapeTag: return "ObjectFirstShape";
    case VCD_ObjectClassTag: return "ObjectClass";
    case VCD_ObjectColorHistogramTag: return "ObjectColorHistogram";
    case VCD_ObjectHSVHistogramTag: return "ObjectHSVHistogram";
    case VCD_ObjectGlobalPositionTag: return "ObjectGlobalPosition";
    case VCD_ObjectRawFeaturesTag: return "ObjectRawFeatures";
    case VCD_ObjectConcurrentIdTag: return "ObjectConcurrentId";
    case VCD_ObjectCurrentPolygonShapeTag: return "ObjectCurrentPolygonShape";
    case VCD_ObjectFirstPolygonShapeTag: return "ObjectFirstPolygonShape";
    case VCD_ObjectHeadPropertiesTag: return "ObjectHeadProperties";
    case VCD_ObjectGreyHistogramTag: return "ObjectGreyHistogram";
    case VCD_ObjectMetricMotionTag: return "ObjectMetricMotion";
    case VCD_ObjectMetricSizeTag: return "ObjectMetricSize";
    case VCD_ObjectResearchTag: return "ObjectResearch";
    case VCD_ObjectResearchGroundTruthIdTag: return "ObjectResearchGroundTruthId";
    default: return nullptr;
  }
}

// An empty type of its own, so that << kNewline picks the overload that ends the line.
struct Newline {};
constexpr Newline kNewline;

// Text building without the process locale.
class Text {
 public:
  explicit Text(std::string& out) : m_out(out) {}
  Text& operator<<(Newline) { return line(); }
  Text& operator<<(const char* s) {
    m_out += s;
    return *this;
  }
  Text& operator<<(std::uint64_t v) { return number(v); }
  Text& operator<<(std::uint32_t v) { return number(v); }
  Text& operator<<(std::int32_t v) { return number(v); }
  Text& operator<<(std::uint16_t v) { return number(static_cast<std::uint32_t>(v)); }
  // Bytes print as decimal numbers, not characters: 65 gives "65", not "A".
  Text& operator<<(std::uint8_t v) { return number(static_cast<std::uint32_t>(v)); }
  // Lower case, without prefix or leading zeros. A 64-bit value needs at most 16 digits, so the
  // conversion cannot run out of buffer and its error code is not looked at.
  Text& hex(std::uint64_t v) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, 16);
    m_out.append(buffer, r.ptr);
    return *this;
  }
  // std::to_chars writes lower-case digits only, hence snprintf for upper case. Eight digits and
  // the terminator fit the 12 bytes.
  Text& hexUpper(std::uint32_t v) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%X", v);
    m_out += buffer;
    return *this;
  }
  // Two decimals, with a point in any locale. A value whose text exceeds 64 characters appends
  // nothing.
  Text& fixed(double v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    if (r.ec == std::errc()) m_out.append(buffer, r.ptr);
    return *this;
  }
  // Pads on the right and never cuts: "LayerInfo" in a width of 25 gets 16 spaces, a name of 25 or
  // more characters gets none.
  Text& padded(const char* s, std::size_t width) {
    const std::size_t n = std::strlen(s);
    m_out += s;
    if (n < width) m_out.append(width - n, ' ');
    return *this;
  }
  // Each byte takes three characters, two digits and a space, so the text ends with a space.
  Text& bytes(const std::uint8_t* data, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
      char digits[3] = {0, 0, ' '};
      hexByte(data[i], digits);
      m_out.append(digits, 3);
    }
    return *this;
  }
  Text& line() {
    m_out += '\n';
    return *this;
  }

 private:
  template <typename T>
  Text& number(T v) {
    // 24 characters hold the longest 64-bit decimal number (20 digits), so the result needs no
    // check.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    m_out.append(buffer, r.ptr);
    return *this;
  }
  // Only a reference: several Text objects may append to the same string in turn, and the string
  // must outlive them.
  std::string& m_out;
};

// A hash of zero bytes only counts as absent, and dumpConfigInfo() then leaves it out of the line.
bool hasHash(const std::uint8_t* hash) {
  for (std::uint32_t i = 0; i < kVcdConfigHashSize; ++i)
    if (hash[i] != 0) return true;
  return false;
}

}  // namespace

// What the dump keeps between packets, and the scratch records it decodes into.
struct C_VCDStreamDumper::Context {
  // Copied from the dumper at the start of each packet, so one packet is dumped under one setting.
  std::uint32_t options = 0;
  // Set by a FrameInfo tag on layer 0 and cleared by a SyncInfo tag on layer 0.
  std::uint32_t frameState = 0;  // bit 0: a frame is open
  std::uint32_t objectCount = 0;
  std::uint32_t motionPermille = 0;
  std::string text;
  MotionMapRecord motionMap;
  C_VCDDetectionInfo detection;
  C_VCDObjectDecoder objectDecoder;
  C_VCDObjectShape shape;
  // Holds the copy of an object tag that the object decoder works in. It has the size of
  // m_storage, and dumpObject() copies without a check of its own, so the two sizes must stay in
  // step.
  std::uint8_t record[kVcdReassemblyBufferSize];

  // True when dumping is on and all the given bits are set: on(0x10 | 0x4) needs both parts, while
  // on(0) asks for the main switch alone.
  bool on(std::uint32_t bits) const {
    return (options & kVcdDumpOn) != 0 && (options & bits) == bits;
  }
};

cstring makeVCDDumpFileName(const char* folder, std::time_t when) {
  std::tm local{};
  // If the time cannot be converted the fields are zeroed, and the stamp becomes
  // "19000100T000000".
  if (localtime_r(&when, &local) == nullptr) std::memset(&local, 0, sizeof local);
  char stamp[32];
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  // A null folder counts as an empty one, so the name then starts with "/vcd-".
  std::string name = folder != nullptr ? folder : "";
  name += "/vcd-";
  name += stamp;
  name += ".log";
  return cstring(name.c_str(), static_cast<unsigned int>(name.size()));
}

C_VCDStreamDumper::C_VCDStreamDumper() {
  // The decoder gathers fragmented tags in m_storage, which is a member and so lives as long as
  // the decoder that uses it.
  init(C_VCDBitStreamWriter(m_storage, sizeof m_storage));
}

// Defined here because deleting the unique_ptr's Context needs the complete type, which the header
// only declares.
C_VCDStreamDumper::~C_VCDStreamDumper() = default;

// m_file and m_out change only once the new file is open, so after a failed call an earlier output
// stays in use.
bool C_VCDStreamDumper::openLog() {
  if (m_logFileName.empty()) return false;
  auto file = std::make_unique<std::ofstream>(m_logFileName.c_str(), std::ios::out | std::ios::app);
  if (!file->is_open()) return false;
  // This closes a file that was open before and leaves m_out pointing at a destroyed stream until
  // the next line sets it.
  m_file = std::move(file);
  m_out = m_file.get();
  return true;
}

bool C_VCDStreamDumper::openLog(const cstring& fileName) {
  // The name is kept even when the opening fails, so openLog() without an argument can try it
  // again.
  m_logFileName = fileName;
  return openLog();
}

void C_VCDStreamDumper::attachOutput(std::ostream* out) {
  // Closes the dumper's own file, if there is one. A null stream switches the dump off, as
  // dumpPacket() then returns at once.
  m_file.reset();
  m_out = out;
}

void C_VCDStreamDumper::dumpPacket(const void* packet, std::uint32_t size) {
  // Without an output the packet is not decoded either, so its fragments are missing from any tag
  // completed later.
  if (m_out == nullptr) return;
  if (!m_context) {
    // The Context is created with the first packet that has an output. If memory is short the
    // packet is skipped and the next call tries again.
    m_context.reset(new (std::nothrow) Context());
    if (!m_context) return;
  }
  Context& c = *m_context;
  c.options = m_options;
  c.text.clear();
  Text t(c.text);
  const std::uint8_t* bytes = static_cast<const std::uint8_t*>(packet);
  // A null packet is handled as an empty one and ends up as "small packet".
  if (bytes == nullptr) size = 0;

  if (c.on(kVcdDumpPacketHeader | kVcdDumpTagLines)) {
    c.text.append(kSeparatorLength, '-');
    t.line();
    // The header line comes from the packet's own fixed header, which a short packet lacks.
    if (size >= kVcdRtpHeaderSize) {
      C_VCDBitStreamReader header(bytes, size);
      std::uint32_t ssrc = 0, timestamp = 0;
      std::uint16_t first = 0, sequence = 0;
      // The reads follow the RTP header order: flags and payload type, sequence number, timestamp,
      // SSRC. The marker is the top bit of the second byte, so 0x80 of this word: 0x80E2 has it
      // set, with payload type 0x62 = 98.
      header.readU16(first);
      header.readU16(sequence);
      header.readU32(timestamp);
      header.readU32(ssrc);
      t << "ssrc 0x";
      t.hex(ssrc) << ", seq " << sequence << ((first & 0x80) ? " M" : "") << " ts: " << timestamp;
      t.line();
    }
  }
  // Twelve bytes are the fixed header and nothing behind it, so a packet of exactly that size gets
  // both the header line and this one.
  if (size <= kVcdRtpHeaderSize && c.on(0)) t << "small packet" << kNewline;

  decodePacket(bytes, size);
  // One packet can complete several tags or none; a tag that still lacks fragments waits in the
  // decoder for later packets.
  for (; isTagComplete(); nextTag()) dumpTag(c);

  // One write and one flush per packet: the log is up to date after each call, and a packet
  // without text does not touch the stream.
  if (!c.text.empty()) {
    m_out->write(c.text.data(), static_cast<std::streamsize>(c.text.size()));
    m_out->flush();
  }
}

void C_VCDStreamDumper::dumpTag(Context& c) {
  // Comes before the layer filter, so errors are reported for layers that are not dumped as well.
  dumpStreamErrors(c, getErrorFlags(), true);
  const std::uint8_t layer = getLayer();
  const std::uint32_t layerMask = c.options >> kVcdDumpLayerMaskShift;
  // A mask of 0 selects layer 0 only; otherwise bit n selects layer n, so 0x0005 in the upper half
  // of the options dumps layers 0 and 2. The test for 16 keeps the shift in range. A tag dropped
  // here is not decoded at all and so leaves the frame state as it was.
  if (layer < 16 && (layerMask == 0 ? layer != 0 : (layerMask & (1u << layer)) == 0)) return;

  Text t(c.text);
  const std::uint16_t id = getTagId();
  if (c.on(kVcdDumpTagLines)) {
    // The extra space is for named tags only, since the " Tag 0x" form of putTagName() brings its
    // own.
    t << " Layer" << layer << (getVCDTagName(id) != nullptr ? " " : "");
    putTagName(c, id);
    t << " size: " << getTagLength() << " Bytes";
    t.line();
  }
  if (c.on(kVcdDumpContents) && getTagLength() != 0) {
    // The raw body comes first; the decoded values follow from the step chosen below.
    t.bytes(getTagData(), getTagLength());
    t.line();
  }

  switch (id) {
    case VCD_LayerInfoTag: dumpLayerInfo(c); break;
    case VCD_FrameInfoTag: dumpFrameInfo(c, layer); break;
    case VCD_MotionMapTag: dumpMotionMap(c); break;
    case VCD_ObjectPropTag:
      dumpObject(c);
      ++c.objectCount;
      break;
    case VCD_EventStateTag: dumpEventState(c); break;
    case VCD_SyncInfoTag: dumpSyncInfo(c, layer); break;
    // An empty case, so that the tag does not fall into the "not analyzed" default.
    case VCD_TransparentDataTag: break;
    case VCD_ZAMConfigInfoTag:
    case VCD_ConfigHashTag: dumpConfigInfo(c, id); break;
    case VCD_AlarmEventTag: dumpAlarmEvent(c); break;
    case VCD_FlameDetectionInfo2Tag:
    case VCD_SmokeDetectionInfo2Tag: dumpDetectionInfo(c, id); break;
    case VCD_GOCStreamIdTag: dumpStreamId(c); break;
    default:
      if (c.on(kVcdDumpUnanalyzed)) {
        putTagName(c, id);
        Text(c.text) << " not analyzed" << kNewline;
      }
      break;
  }
}

// The hexadecimal value shows all bits, and the names follow for the known ones: flags 6 end the
// line with "0x6 CONTINUATION_ERROR INCOMPLETE_INPUT". With framing false, as for the object
// decoder, BUFFER_LIMIT_REACHED is not named.
void C_VCDStreamDumper::dumpStreamErrors(Context& c, std::uint32_t flags, bool framing) {
  if (flags == 0 || !c.on(kVcdDumpErrors)) return;
  Text t(c.text);
  t << "VCD Stream Error: 0x";
  t.hex(flags);
  if (framing && (flags & BUFFER_LIMIT_REACHED)) t << " BUFFER_LIMIT_REACHED";
  if (flags & CONTINUATION_ERROR) t << " CONTINUATION_ERROR";
  if (flags & INCOMPLETE_INPUT) t << " INCOMPLETE_INPUT";
  t.line();
}

// Named tags are padded to a column; an id without a name, such as 71, prints as " Tag 0x47".
void C_VCDStreamDumper::putTagName(Context& c, std::uint16_t id) {
  Text t(c.text);
  const char* name = getVCDTagName(id);
  if (name != nullptr) {
    t.padded(name, kNameWidth);
  } else {
    t << " Tag 0x";
    t.hex(id);
  }
}

void C_VCDStreamDumper::incorrect(Context& c, const char* constant) {
  if (c.on(kVcdDumpErrors)) Text(c.text) << "Incorrect Tag " << constant << " " << kNewline;
}

void C_VCDStreamDumper::dumpLayerInfo(Context& c) {
  std::uint16_t counter = 0;
  std::uint64_t start = 0, end = 0;
  if (!getLayerInfo64(counter, start, end)) {
    incorrect(c, "VCD_LayerInfoTag");
  } else if (c.on(kVcdDumpContents)) {
    Text t(c.text);
    t << " packetCounter: " << counter << " startTime: 0x";
    t.hex(start) << " endTime: 0x";
    t.hex(end).line();
  }
}

void C_VCDStreamDumper::dumpFrameInfo(Context& c, std::uint8_t layer) {
  std::uint16_t skip = 0, width = 0, height = 0;
  if (!getFrameInfo(skip, width, height)) {
    incorrect(c, "VCD_FrameInfoTag");
    return;
  }
  if (c.on(kVcdDumpContents)) {
    Text t(c.text);
    t << width << "x" << height << " skip: " << skip;
    // The bit still tells of an earlier FrameInfo here, because it is set only further down.
    if (c.frameState & 1u) t << " Error: Frame not closed!";
    t.line();
  }
  // Runs whatever the options are, so the state is right when contents are switched on in
  // mid-stream. Other layers do not open a frame.
  if (layer == 0) {
    c.frameState |= 1u;
    c.objectCount = 0;
    c.motionPermille = 0;
  }
}

void C_VCDStreamDumper::dumpMotionMap(Context& c) {
  if (!getMotionMap(c.motionMap)) {
    incorrect(c, "VCD_MotionMapTag");
    return;
  }
  const VCDMapHeader& h = c.motionMap.header;
  std::uint32_t set = 0;
  // Any nonzero cell counts as set, whatever its value.
  for (std::uint32_t y = 0; y < h.rows; ++y)
    for (std::uint32_t x = 0; x < h.columns; ++x) set += c.motionMap.cell(x, y) != 0;
  const std::uint32_t cells = h.columns * h.rows;
  // Set cells per thousand: 100 of 400 give 250. An empty grid gives 0 instead of a division by
  // zero.
  c.motionPermille = cells != 0 ? 1000u * set / cells : 0;
}

void C_VCDStreamDumper::dumpEventState(Context& c) {
  std::uint32_t mask = 0;
  if (!getEventState(mask)) {
    incorrect(c, "VCD_EventStateTag");
  } else if (c.on(kVcdDumpContents) && mask != 0) {
    Text t(c.text);
    t << "Alarm triggered:";
    // Alarms are numbered from the top bit: bit 31 is alarm 1 and bit 0 is alarm 32, so 0x80000001
    // prints " 1 32". A zero mask prints no line.
    for (int bit = 31; bit >= 0; --bit)
      if (mask & (1u << bit)) t << " " << static_cast<std::uint32_t>(32 - bit);
    t.line();
  }
}

void C_VCDStreamDumper::dumpSyncInfo(Context& c, std::uint8_t layer) {
  std::uint32_t rtpTime = 0;
  Time64 utc = 0;
  if (!getSyncInfo(rtpTime, utc)) {
    if (c.on(kVcdDumpErrors)) Text(c.text) << "Error: Incorrect Tag VCD_SyncInfoTag " << kNewline;
    return;
  }
  if (c.on(kVcdDumpContents)) {
    Text t(c.text);
    if (!(c.frameState & 1u)) t << "Error: Frame not opened! ";
    char stamp[kTimeTextSize];
    formatTime64Stamp(utc, stamp, sizeof stamp);
    t << " rtpTime: " << rtpTime << " utcTime: " << stamp;
    t.line();
  }
  // Closes the frame even when contents are not printed. A SyncInfo that failed to decode has
  // returned above, so the frame stays open and the next FrameInfo reports it.
  if (layer == 0) c.frameState &= ~1u;
}

void C_VCDStreamDumper::dumpConfigInfo(Context& c, std::uint16_t id) {
  std::uint8_t configId = 0;
  std::uint8_t hash[kVcdConfigHashSize];
  const bool hashTag = id == VCD_ConfigHashTag;
  // The hash array is not initialised; it is read only in the branch where the decoding succeeded.
  if (!(hashTag ? getConfigHash(configId, hash) : getConfigInfo(configId, hash))) {
    incorrect(c, hashTag ? "VCD_ConfigHashTag" : "VCD_ZAMConfigInfoTag");
  } else if (c.on(kVcdDumpContents)) {
    Text t(c.text);
    t << "Id:";
    // A ConfigHash tag prints its id as a kind, 0 or other, while a ConfigInfo tag prints the
    // number.
    if (hashTag) t << (configId == 0 ? " RuleEngineScript" : " Other");
    else t << configId;
    if (hasHash(hash)) (t << " : ").bytes(hash, kVcdConfigHashSize);
    t.line();
  }
}

void C_VCDStreamDumper::dumpAlarmEvent(Context& c) {
  C_VCDAlarmEvent event;
  if (!getAlarmEvent(event)) {
    incorrect(c, "VCD_AlarmEventTag");
  } else if (c.on(kVcdDumpContents)) {
    Text t(c.text);
    // A named local, because the pointer from c_str() is valid only while this string exists.
    const cstring eventName(event.name);
    t << "  timestamp:" << event.timestamp << " id: " << event.id << " " << eventName.c_str();
    if (event.isState) t << " State" << (event.stateValue ? " True" : " False");
    else t << " Event";
    if (event.deleted) t << " deleted";
    if (event.moreInfo) t << " more info available";
    t.line();
  }
}

void C_VCDStreamDumper::dumpDetectionInfo(Context& c, std::uint16_t id) {
  // Flame and smoke bodies share one decoder call and one scratch record; the id only chooses the
  // constant named in the error line.
  if (!getDetectionInfo2(c.detection)) {
    incorrect(c, id == VCD_FlameDetectionInfo2Tag ? "VCD_FlameDetectionInfo2Tag"
                                                  : "VCD_SmokeDetectionInfo2Tag");
  } else if (c.on(kVcdDumpContents)) {
    Text t(c.text);
    const std::uint32_t n = c.detection.getCount();
    // Zero boxes is a valid body and gets its own text.
    if (n == 0) t << "\tno alarm areas";
    else t << "\t" << n << " bounding boxes: ";
    for (std::uint32_t i = 0; i < n; ++i) {
      const C_VCDBox* box = c.detection.getBox(i);
      t << "(" << box->x0 << ", " << box->y0 << " - " << box->x1 << ", " << box->y1 << ") ";
    }
    t.line();
  }
}

void C_VCDStreamDumper::dumpStreamId(Context& c) {
  std::uint32_t stream = 0;
  if (!getGOCStreamId(stream)) incorrect(c, "VCD_GOCStreamIdTag");
  else if (c.on(kVcdDumpContents)) Text(c.text) << " stream id: " << stream << kNewline;
}

void C_VCDStreamDumper::dumpObject(Context& c) {
  // The decoder gathers attributes in place, so it walks a copy of the record.
  const std::uint32_t length = getTagLength();
  std::memcpy(c.record, getTagData(), length);
  C_VCDObjectDecoder& decoder = c.objectDecoder;
  // The decoder works in c.record from here on, so the buffer must stay untouched until the walk
  // is over.
  decoder.setObject(c.record, length);
  Text t(c.text);
  // Two calls, because on() with both bits would ask for both parts, and either one is enough
  // here.
  if (c.on(kVcdDumpTagLines) || c.on(kVcdDumpContents))
    t << "  Object id: " << decoder.getObjectId() << kNewline;

  bool currentShape = false;
  for (; decoder.hasAttribute(); decoder.nextAttribute()) {
    const std::uint8_t type = decoder.getAttributeType();
    if (c.on(kVcdDumpContents)) {
      const char* name = attributeName(type);
      t << "  ObjectTag[0x";
      t.hex(type) << "]" << (name != nullptr ? name : "") << " size: "
                  << decoder.getAttributePayload().getSize() << " bytes";
      t.line();
    }
    // The tag's presence counts, even if its body then fails to decode; a box shape and a polygon
    // shape serve equally.
    currentShape = currentShape || type == VCD_ObjectCurrentShapeTag ||
                   type == VCD_ObjectCurrentPolygonShapeTag;
    dumpAttribute(c, type);
  }
  dumpStreamErrors(c, decoder.getErrorFlags(), false);
  if (!currentShape && c.on(kVcdDumpShapeNote))
    t << "Object " << decoder.getObjectId() << " without current shape." << kNewline;
}

// Reads the attribute on which c.objectDecoder currently stands, so it belongs inside the loop of
// dumpObject(), before nextAttribute().
void C_VCDStreamDumper::dumpAttribute(Context& c, std::uint8_t type) {
  switch (type) {
    case VCD_ObjectMotionTag: dumpObjectMotion(c); break;
    case VCD_ObjectStatisticsTag: {
      std::uint16_t signal = 0, texture = 0;
      if (!c.objectDecoder.getObjectStatistics(signal, texture)) {
        incorrect(c, "VCD_ObjectStatisticsTag");
      } else if (c.on(kVcdDumpUnanalyzed)) {
        Text(c.text) << " signalDeviation: " << signal << "    textureDeviation: " << texture
                     << kNewline;
      }
      break;
    }
    case VCD_ObjectFirstShapeTag:
    case VCD_ObjectFirstPolygonShapeTag: {
      std::uint32_t first = 0;
      // Uses the same scratch shape as dumpCurrentShape(), so each call overwrites the previous
      // result.
      if (!c.objectDecoder.getFirstShapeBounds(c.shape, first)) {
        incorrect(c, "VCD_ObjectFirstShapeTag");
      } else if (c.on(kVcdDumpUnanalyzed)) {
        Text t(c.text);
        t << " firstOccurrence: " << first << " 0x";
        t.hex(first).line();
      }
      break;
    }
    case VCD_ObjectCurrentShapeTag:
    case VCD_ObjectCurrentPolygonShapeTag: dumpCurrentShape(c, type); break;
    case VCD_ObjectGlobalPositionTag: {
      C_VCDGlobalPosition position;
      // The position is decoded only to check it: a good one prints nothing.
      if (!c.objectDecoder.getGlobalPosition(position)) incorrect(c, "VCD_ObjectGlobalPosition");
      break;
    }
    default:
      if (c.on(kVcdDumpUnanalyzed)) {
        (Text(c.text) << "Object Tag 0x").hexUpper(type) << " not analyzed" << kNewline;
      }
      break;
  }
}

void C_VCDStreamDumper::dumpObjectMotion(Context& c) {
  std::uint16_t m1 = 0, m2 = 0;
  std::uint32_t m3 = 0;
  if (!c.objectDecoder.getObjectMotion(m1, m2, m3)) {
    incorrect(c, "VCD_ObjectMotionTag");
    return;
  }
  if (!c.on(kVcdDumpUnanalyzed)) return;
  Text t(c.text);
  // The components are signed sixteenths of a pixel: 0xFFF0 is -16, so -1.0. The speed formula
  // takes m3 in units of 1/90000 s. With m1 = 48, m2 = 64 and m3 = 9000 the step is (3, 4), its
  // length 5, and the speed 5 * 90000 / 9000 = 50.00 px/s.
  const double dx = static_cast<std::int16_t>(m1) / 16.0;
  const double dy = static_cast<std::int16_t>(m2) / 16.0;
  // Prints the raw sixteenths, so the example above shows "(48,64)".
  t << "   (" << static_cast<std::int32_t>(static_cast<std::int16_t>(m1)) << ","
    << static_cast<std::int32_t>(static_cast<std::int16_t>(m2)) << ") ";
  // Without a time span the speed is unknown.
  if (m3 != 0) (t << "   speed px/s ").fixed(std::sqrt(dx * dx + dy * dy) * 90000.0 / m3);
  else t << "   speed px/s unknown";
  t.line();
}

void C_VCDStreamDumper::dumpCurrentShape(Context& c, std::uint8_t type) {
  // One call decodes both kinds of shape; the type only chooses the constant named in the error
  // line.
  if (!c.objectDecoder.getCurrentShape(c.shape)) {
    incorrect(c, type == VCD_ObjectCurrentShapeTag ? "VCD_ObjectCurrentShapeTag"
                                                   : "VCD_ObjectCurrentPolygonShapeTag");
  } else if (c.on(kVcdDumpContents)) {
    const C_VCDObjectShape& s = c.shape;
    Text(c.text) << "    BoundingBox=(" << s.boxMin.x << "," << s.boxMin.y << ";" << s.boxMax.x
                 << "," << s.boxMax.y << ") Center: (" << s.centre.x << "," << s.centre.y
                 << ") Base: (" << s.basePoint.x << "," << s.basePoint.y << ") Start: ("
                 << s.startPoint.x << "," << s.startPoint.y << ")" << kNewline;
  }
}

// Records of the metadata stream as the display takes them, for the display's tests: object
// records with a class, flags and a rectangular polygon or a chain-code shape, object extensions,
// face records; and a host of the display: a window with a back buffer, the canvas over it and
// the display in layer 0, which hands the display a frame of records as the plug-in's sink does.
#pragma once

#include <cstdint>
#include <vector>

#include "common/util/MessageIds.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "plugin_ryl/display/DisplayZAMObjects.h"
#include "support/object_shapes.h"
#include "support/overlay_host.h"

namespace displaytest {

using Bytes = std::vector<std::uint8_t>;

using objectshapes::rectangleShape;

struct ObjectSpec {
  std::uint32_t id = 1;
  std::uint8_t flags = 0;
  std::uint32_t auxiliaryId = 0;
  bool classified = false;
  std::uint8_t classIndex = 0;   // byte 0 of the ObjectClass attribute
  std::uint8_t classDetail = 0;  // byte 1
  bool withShape = true;
  std::int32_t x0 = 10, y0 = 10, x1 = 30, y1 = 40;
};

// An object record (tag 4): the header, the class attribute when asked for, a motion attribute
// and the rectangle as the current polygon shape.
inline Bytes objectRecord(const ObjectSpec& o) {
  std::uint8_t buffer[1024] = {};
  C_VCDObjectEncoder encoder{C_VCDBitStreamWriter(buffer, sizeof buffer)};
  bool ok = encoder.beginObject(o.id, o.flags, o.auxiliaryId);
  ok = ok && encoder.putObjectMotion(0x0010, 0xFFF0);
  if (o.classified) {
    const std::uint8_t body[2] = {o.classIndex, o.classDetail};
    ok = ok && encoder.putAttribute(VCD_ObjectClassTag, body, 2);
  }
  if (o.withShape) ok = ok && encoder.putCurrentShape(rectangleShape(o.x0, o.y0, o.x1, o.y1));
  if (!ok) return {};
  const C_VCDBitStreamWriter written = encoder.getWriter();
  return Bytes(buffer, buffer + written.getLength());
}

// An object extension (tag 15) of the object: its id, the extension type and one more byte,
// then the attributes: a class attribute and a rectangle shape for each entry.
struct ExtensionPart {
  std::uint8_t classIndex;
  bool withShape;
};
inline Bytes extensionRecord(std::uint32_t id, const std::vector<ExtensionPart>& parts) {
  std::uint8_t buffer[2048] = {};
  C_VCDObjectEncoder encoder{C_VCDBitStreamWriter(buffer, sizeof buffer)};
  bool ok = encoder.beginObject(id, 0, 0);
  // The extension header is the id, the type and a second byte: the object header's flags byte
  // stands for the type, and one more byte follows.
  C_VCDBitStreamWriter w = encoder.getWriter();
  Bytes out(buffer, buffer + w.getLength());
  out.push_back(0);
  for (const ExtensionPart& part : parts) {
    std::uint8_t attribute[512] = {};
    C_VCDObjectEncoder a{C_VCDBitStreamWriter(attribute, sizeof attribute)};
    const std::uint8_t body[2] = {part.classIndex, 0};
    ok = ok && a.putAttribute(VCD_ObjectClassTag, body, 2);
    if (part.withShape) ok = ok && a.putCurrentShape(rectangleShape(12, 12, 20, 20));
    const C_VCDBitStreamWriter aw = a.getWriter();
    out.insert(out.end(), attribute, attribute + aw.getLength());
  }
  return ok ? out : Bytes{};
}

// A face record (tag 62): id, flags 0x40 with the associated value, the box, three values.
inline Bytes faceRecord(std::uint32_t id, std::uint32_t value, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
                        std::uint16_t y2) {
  std::uint8_t buffer[256] = {};
  C_VCDObjectEncoder encoder{C_VCDBitStreamWriter(buffer, sizeof buffer)};
  const std::uint16_t box[4] = {x1, y1, x2, y2};
  if (!encoder.beginFaceObject(id, value, 0x40, 11, 22, 33, box)) return {};
  const C_VCDBitStreamWriter written = encoder.getWriter();
  return Bytes(buffer, buffer + written.getLength());
}

inline C_VCDBitStreamReader readerOf(Bytes& bytes) {
  return C_VCDBitStreamReader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// The display in layer 0 of a canvas over a back buffer, with the display options in the mode
// word. Without pumping, repaints wait for the host's loop (they are posted to the window).
class DisplayHost {
 public:
  DisplayHost(int width, int height, int logicalWidth, int logicalHeight, std::uint32_t mode)
      : m_host(width, height, logicalWidth, logicalHeight) {
    m_host.canvas().setPlane(0, &display);
    m_host.bind();
    m_host.canvas().setMode(mode);
  }
  ~DisplayHost() { m_host.canvas().setPlane(0, nullptr); }

  // One frame: the records handed to the display between a frame start and a frame end, at the
  // stream time.
  void frame(std::vector<Bytes> objects, Time64 time = 0) {
    m_host.canvas().setCurrentTime(time);
    display.startFrame();
    for (Bytes& o : objects) display.processVcdPacket(readerOf(o));
    display.finishFrame();
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) m_host.canvas().handleMessage(kCanvasTickMessage, kCmdRefreshTick, 0);
  }
  overlaytest::OverlayHost& host() { return m_host; }
  GraphicCanvas& canvas() { return m_host.canvas(); }

  DisplayZAMObjects display;

 private:
  overlaytest::OverlayHost m_host;
};

}  // namespace displaytest

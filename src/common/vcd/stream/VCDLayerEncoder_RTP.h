// A layer encoder that writes its tags straight into RTP packets of at most 1436 bytes and hands
// each finished packet to the packet sink. Tags that do not fit the rest of a packet continue
// as fragments in the next one; the last packet of a frame carries the marker bit.
#pragma once

#include "common/vcd/stream/VCDLayerEncoder.h"
#include "common/vcd/stream/VCDRTPPacketizer.h"

class C_VCDLayerEncoder_RTP : public C_VCDLayerEncoder {
 public:
  // `scratch` is the room in which tag bodies are formed before they go into packets.
  explicit C_VCDLayerEncoder_RTP(const C_VCDBitStreamWriter& scratch) : C_VCDLayerEncoder(scratch) {}
  ~C_VCDLayerEncoder_RTP() override = default;

  // Sets the packets' timestamp and the tags' layer; a payload pending from before stays.
  bool beginFrame(std::uint32_t timestamp, std::uint8_t layer) override;
  // Sends the pending payload with the marker bit; nothing when none is pending.
  bool endFrame() override;
  void setPacketSink(C_VCDPacketSinkIfc* sink) override { m_packetizer.setPacketSink(sink); }
  void setSequenceNumber(std::uint16_t n) override { m_packetizer.setSequenceNumber(n); }
  std::uint16_t getSequenceNumber() const override { return m_packetizer.getSequenceNumber(); }
  bool putTag(std::uint16_t tagId, const std::uint8_t* data, std::uint32_t length) override;
  // Keeps the SyncInfo tag whole: a packet with fewer than 16 bytes left is sent first.
  bool putSyncInfo(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
  // Drops the pending payload.
  virtual bool resetPacket();

  // Sends the bytes written in another layer encoder as packets of their own (the pending
  // payload first); false without a packet sink.
  bool sendLayer(const C_VCDLayerEncoder& other);

 private:
  C_VCDRTPPacketizer m_packetizer;
};

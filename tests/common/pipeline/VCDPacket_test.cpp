// The base packet: reference counting and the class records of the packet family.
#include <gtest/gtest.h>

#include "common/pipeline/RTPPacket.h"
#include "common/pipeline/VCDPacket.h"
#include "common/pipeline/VCDTagPacket.h"

namespace {

// Counts how often a packet reports the loss of its last reference, then checks that the runtime
// class records tie RTP and tag packets to their common base but not to each other.
class CountingPacket : public C_VCDPacket {
 public:
  void onLastRelease() override { ++lastReleases; }
  int lastReleases = 0;
};

TEST(VCDPacket, LastReleaseCallsOnLastReleaseOnce) {
  CountingPacket packet;
  EXPECT_EQ(packet.referenceCount(), 1u);
  packet.addReference();
  packet.release();
  EXPECT_EQ(packet.lastReleases, 0);
  packet.release();
  EXPECT_EQ(packet.lastReleases, 1);
  EXPECT_EQ(packet.referenceCount(), 0u);
}

TEST(VCDPacket, ClassRecordsOfThePacketFamily) {
  C_RTPPacket rtp;
  C_VCDTagPacket256 tag;
  EXPECT_STREQ(rtp.className()->name, "C_RTPPacket");
  EXPECT_TRUE(rtp.isKindOf(&C_VCDPacket::s_class));
  EXPECT_FALSE(rtp.isKindOf(&C_VCDTagPacket::s_class));
  // The 256-byte variant reports the plain name C_VCDTagPacket, so the name does not tell the
  // capacity.
  EXPECT_STREQ(tag.className()->name, "C_VCDTagPacket");
  EXPECT_TRUE(tag.isKindOf(&C_VCDPacket::s_class));
  EXPECT_FALSE(tag.isKindOf(&C_RTPPacket::s_class));
}

}  // namespace

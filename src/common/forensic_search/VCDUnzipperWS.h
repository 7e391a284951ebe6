// The unzipper of forensic search: every expanded item goes straight into the world state of a
// forensic rule-engine operator, the item stream is cut into frames by time, and after every
// frame the operator runs its rules. Nothing is queued as packets.
#pragma once

#include <cstdint>

#include "common/util/Time64.h"
#include "common/vcd/forensic/VCDUnzipper.h"

class I_VCDFillWorldState;
class C_VCDObjectState;

// Frame cutting (90 kHz ticks): items closer than this belong to one frame; a gap longer than
// two seconds gets an empty frame right after the last one; a jump of the time reference by
// more than ten minutes an empty frame a minute on; the end of a search one empty frame later.
constexpr std::int32_t kUnzipFrameTolerance = 451;
constexpr std::uint32_t kUnzipGapTicks = 180000;
constexpr std::uint32_t kUnzipGapFrameOffset = 180001;
constexpr std::uint64_t kUnzipReferenceJumpTicks = 54000000;
constexpr std::uint32_t kUnzipJumpFrameOffset = 5400000;
constexpr std::uint32_t kUnzipFinalFrameOffset = 90001;
// A face becomes the best one only with a second face value above this.
constexpr std::uint16_t kUnzipBestFaceQuality = 16384;

class C_VCDUnzipperWS final : public C_VCDUnzipperBase {
 public:
  C_VCDUnzipperWS(C_VCDUnzipMemPool* pool, const I_ZamTypes* types) : C_VCDUnzipperBase(pool, types) {}
  ~C_VCDUnzipperWS() override = default;

  bool hasPacket() override { return false; }
  void hook() override {}
  void setOperator(I_FSRuleEngineOperator* op) override;
  I_FSRuleEngineOperator* getOperator() override { return m_operator; }
  // Writes out what the merge heap holds, ends the frame and one more empty frame; the second
  // of the last frame.
  std::uint32_t finish() override;
  // Writes out every merged item.
  void emitPending() override;

  void visitPolarMap(ItemPolarMap* item) override;
  void visitHeadProp(ItemHeadProp* item) override;
  void visitMotionMap(ItemMotionMap* item) override;
  void visitCrowd(ItemCrowd* item) override;
  void visitAlarm(ItemAlarm* item) override;
  void visitSplit(ItemSplit* item) override;
  void visitMerge(ItemMerge* item) override;
  void visitObjProp(ItemObjProp* item) override;
  void visitControlPoint(ItemControlPoint* item) override;
  void visitFaceControlPoint(ItemFaceControlPoint* item) override;
  void visitSyncInfo(ItemSyncInfo* item) override;
  void visitEmpty(ItemEmpty* item) override;

  std::uint32_t getFrameTime() const { return m_frameTime; }
  std::uint32_t getFirstSecond() const { return m_firstSecond; }
  std::uint32_t getLastSecond() const { return m_lastSecond; }

 private:
  void startFrame(std::uint32_t time);
  void endFrame();
  // Ends the current frame when the time lies outside it, with an empty frame across a gap.
  void advanceTo(std::uint32_t time);
  std::uint32_t secondOf(std::uint32_t streamTime) const;
  void markPair(const ItemObjectPair& item, std::uint8_t flag, const char* missing);
  void applyProperty(C_VCDObjectState& record, const ObjectProperty& property, std::uint32_t time);
  void done() { mergeHeap().pop(); }

  std::uint32_t m_frameTime = 0;
  std::uint32_t m_previousFrameTime = 0;
  std::uint32_t m_firstSecond = 0;
  std::uint32_t m_lastSecond = 0;
  std::uint32_t m_referenceStreamTime = 0;
  Time64 m_referenceTime = 0;
  I_FSRuleEngineOperator* m_operator = nullptr;
  I_VCDFillWorldState* m_fill = nullptr;
  // The fill interface's counts of the frame's object and face records (their cells stay put).
  std::uint32_t* m_objectCount = nullptr;
  std::uint32_t* m_faceCount = nullptr;
};

// A forensic-search unzipper for a copy of the analysis kinds, with its memory pool; null when
// the pool or the unzipper cannot be had.
C_VCDUnzipperIfc* make_VCDUnzipperWS(const I_ZamTypes* types);

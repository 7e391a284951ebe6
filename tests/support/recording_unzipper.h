// An unzipper whose output is a list of what it emits: every merged item, in the order the merge
// heap gives them, is written down and then handed back to the pools, as a consumer must.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/vcd/forensic/VCDUnzipper.h"
#include "common/vcd/stream/VCDMapRecords.h"

struct EmittedItem {
  // P polar map, H head property, M motion map, C crowd, A alarm, S split, G merge, O object
  // property, T control point, F face control point, Y sync, E empty.
  char kind = 0;
  std::uint32_t time = 0;
  std::uint32_t sortTime = 0;
  std::uint32_t a = 0;  // mask / object id / rtp time
  std::uint32_t b = 0;  // other id / skip flag / property type
  std::int32_t x = 0, y = 0;  // control point position; for faces x and the score
  std::uint64_t utc = 0;
  std::vector<std::uint8_t> data;  // property data, head record, crowd record
};

class C_RecordingUnzipper final : public C_VCDUnzipperBase {
 public:
  C_RecordingUnzipper(C_VCDUnzipMemPool* pool, const I_ZamTypes* types)
      : C_VCDUnzipperBase(pool, types) {}

  bool hasPacket() override { return false; }
  void hook() override {}
  void setOperator(I_FSRuleEngineOperator* op) override { m_operator = op; }
  I_FSRuleEngineOperator* getOperator() override { return m_operator; }
  std::uint32_t finish() override {
    emitPending();
    return 0;
  }
  void emitPending() override {
    while (mergeHeap().size() > 0) {
      mergeHeap().top()->accept(*this);
      mergeHeap().pop();
    }
  }

  void visitPolarMap(ItemPolarMap* i) override {
    EmittedItem e = base('P', i);
    lastPolar = *i->getMap();
    emitted.push_back(e);
    releasingVisitor().visitPolarMap(i);
  }
  void visitHeadProp(ItemHeadProp* i) override {
    EmittedItem e = base('H', i);
    e.data.assign(i->getRecord()->bytes, i->getRecord()->bytes + kHeadPropRecordSize);
    emitted.push_back(e);
    releasingVisitor().visitHeadProp(i);
  }
  void visitMotionMap(ItemMotionMap* i) override {
    EmittedItem e = base('M', i);
    lastMotion = *i->getMap();
    emitted.push_back(e);
    releasingVisitor().visitMotionMap(i);
  }
  void visitCrowd(ItemCrowd* i) override {
    EmittedItem e = base('C', i);
    const auto* r = reinterpret_cast<const std::uint8_t*>(i->getRecord());
    e.data.assign(r, r + sizeof(C_VCDCrowdRecord));
    emitted.push_back(e);
    releasingVisitor().visitCrowd(i);
  }
  void visitAlarm(ItemAlarm* i) override {
    EmittedItem e = base('A', i);
    e.a = i->getMask();
    emitted.push_back(e);
    releasingVisitor().visitAlarm(i);
  }
  void visitSplit(ItemSplit* i) override {
    pair('S', i);
    releasingVisitor().visitSplit(i);
  }
  void visitMerge(ItemMerge* i) override {
    pair('G', i);
    releasingVisitor().visitMerge(i);
  }
  void visitObjProp(ItemObjProp* i) override {
    EmittedItem e = base('O', i);
    e.a = i->getObjectId();
    e.b = i->getProperty()->getType();
    e.data.assign(i->getProperty()->getData(), i->getProperty()->getData() + i->getProperty()->getLength());
    emitted.push_back(e);
    releasingVisitor().visitObjProp(i);
  }
  void visitControlPoint(ItemControlPoint* i) override {
    EmittedItem e = base('T', i);
    e.a = i->getObjectId();
    e.b = i->isSkipped();
    e.x = i->getControlPoint()->x;
    e.y = i->getControlPoint()->y;
    emitted.push_back(e);
  }
  void visitFaceControlPoint(ItemFaceControlPoint* i) override {
    EmittedItem e = base('F', i);
    e.a = i->getObjectId();
    e.b = i->isSkipped();
    e.x = i->getControlPoint()->x;
    e.y = i->getControlPoint()->score;
    emitted.push_back(e);
  }
  void visitSyncInfo(ItemSyncInfo* i) override {
    EmittedItem e = base('Y', i);
    e.a = i->getRtpTime();
    e.utc = i->getUtcTime();
    emitted.push_back(e);
    C_VCDUnzipperBase::visitSyncInfo(i);
  }
  void visitEmpty(ItemEmpty* i) override {
    emitted.push_back(base('E', i));
    releasingVisitor().visitEmpty(i);
  }

  // The kinds emitted so far, as a string.
  std::string kinds() const {
    std::string s;
    for (const EmittedItem& e : emitted) s += e.kind;
    return s;
  }

  std::vector<EmittedItem> emitted;
  MotionMapRecord lastMotion;
  BlockTrackingMapPolar lastPolar;

 private:
  static EmittedItem base(char kind, const Item* i) {
    EmittedItem e;
    e.kind = kind;
    e.time = i->getTime();
    e.sortTime = i->getSortTime();
    return e;
  }
  void pair(char kind, const ItemObjectPair* i) {
    EmittedItem e = base(kind, i);
    e.a = i->getObjectId();
    e.b = i->getOtherId();
    emitted.push_back(e);
  }

  I_FSRuleEngineOperator* m_operator = nullptr;
};

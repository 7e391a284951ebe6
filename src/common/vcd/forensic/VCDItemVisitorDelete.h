// The releasing visitor: gives a visited item, and what it points to, back to the unzipper's
// pools and does nothing else. It does not pop the item from its heap.
#pragma once

#include "common/vcd/forensic/VCDUnzipperItems.h"
#include "common/vcd/forensic/VCDUnzipperMemMgr.h"

class ItemVisitorDelete final : public ItemVisitor {
 public:
  // Holds a reference to the pool for its lifetime.
  explicit ItemVisitorDelete(C_VCDUnzipMemPool* pool) : m_pool(pool) {}
  ~ItemVisitorDelete() override = default;

  void visitPolarMap(ItemPolarMap* item) override;
  void visitHeadProp(ItemHeadProp* item) override;
  void visitMotionMap(ItemMotionMap* item) override;
  void visitCrowd(ItemCrowd* item) override;
  void visitAlarm(ItemAlarm* item) override { m_pool->releaseItem(item); }
  void visitSplit(ItemSplit* item) override { m_pool->releaseItem(item); }
  void visitMerge(ItemMerge* item) override { m_pool->releaseItem(item); }
  // The property goes to the pool of its type (an unknown type is traced and stays taken).
  void visitObjProp(ItemObjProp* item) override;
  // Control points live in their trajectory heap: popping the heap gives them back.
  void visitControlPoint(ItemControlPoint*) override {}
  void visitFaceControlPoint(ItemFaceControlPoint*) override {}
  void visitSyncInfo(ItemSyncInfo* item) override { m_pool->releaseItem(item); }
  void visitEmpty(ItemEmpty* item) override { m_pool->releaseItem(item); }

 private:
  C_ManagedRef<C_VCDUnzipMemPool> m_pool;
};

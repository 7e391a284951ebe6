/*
 * Returns visited items to the pool they came from. Where an item refers to a separate record,
 * that record is released first, because it is reached through the item and the item may not be
 * read once released.
 */
#include "common/vcd/forensic/VCDItemVisitorDelete.h"

#include "common/util/VCDAlloc.h"

void ItemVisitorDelete::visitPolarMap(ItemPolarMap* item) {
  m_pool->releasePolarMap(item->getMap());
  m_pool->releaseItem(item);
}

void ItemVisitorDelete::visitHeadProp(ItemHeadProp* item) {
  m_pool->releaseHeadProp(item->getRecord());
  m_pool->releaseItem(item);
}

void ItemVisitorDelete::visitMotionMap(ItemMotionMap* item) {
  m_pool->releaseMotionMap(item->getMap());
  m_pool->releaseItem(item);
}

void ItemVisitorDelete::visitCrowd(ItemCrowd* item) {
  m_pool->releaseCrowd(item->getRecord());
  m_pool->releaseItem(item);
}

void ItemVisitorDelete::visitObjProp(ItemObjProp* item) {
  ObjectProperty* property = item->getProperty();
  // A refused property is still taken, so its type can be read for the trace.
  if (!m_pool->releaseProperty(property) && traceEnabled(0))
    tracePrintf("Unknown object property tag %u\n", static_cast<unsigned>(property->getType()));
  m_pool->releaseItem(item);
}

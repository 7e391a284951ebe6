/*
 * Keeps configuration versions as nodes and one-step converters as edges, and brings a
 * configuration to a chosen version along them. Nodes and edges are added first;
 * findConversionPath or canConvertTo then walks backwards from the target and leaves marks in the
 * nodes. convert and the two getConvertible methods take no target and read those marks, so they
 * answer for the target marked last.
 */
#include "common/vcd/config/ZAMConversionGraph.h"

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMSplitConfig.h"

namespace {
constexpr int kTraceErrors = 0;
constexpr int kTraceSteps = 70;
}  // namespace

int C_ZAMConversionGraph::findNode(std::uint32_t version) const {
  for (std::uint32_t i = 0; i < m_usedNodes; ++i) {
    if (m_nodes[i].version == version) return static_cast<int>(i);
  }
  return kNone;
}

int C_ZAMConversionGraph::findOrCreateNode(std::uint32_t version) {
  const int found = findNode(version);
  // A known version is still found when the node array is full; kNone comes back only for a new
  // one.
  if (found != kNone || m_usedNodes == ZAMConversionGraph_MaxNumberOfNodes) return found;
  m_nodes[m_usedNodes] = Node{};
  m_nodes[m_usedNodes].version = version;
  return static_cast<int>(m_usedNodes++);
}

bool C_ZAMConversionGraph::addConversionNode(std::uint32_t version, C_ZAMConfigVersionManager* checker) {
  const int node = findOrCreateNode(version);
  if (node == kNone) {
    if (traceEnabled(kTraceSteps)) tracePrintf("addConversionNode with version %08x FAILED\n", version);
    return false;
  }
  // Adding a version again replaces its manager and keeps its edges.
  m_nodes[node].manager = checker;
  return true;
}

bool C_ZAMConversionGraph::addConverter(std::uint32_t from, std::uint32_t to,
                                        C_ZAMConfigVersionManager* converter) {
  if (!converter) {
    if (traceEnabled(kTraceSteps)) tracePuts("WARNING: COULD NOT CREATE addConverter\n");
    return false;
  }
  // The converter must confirm the step itself. This and the edge limit are tested before nodes
  // are created, so a refusal here leaves the graph unchanged.
  if (!converter->findConversionPath(from, to)) {
    if (traceEnabled(kTraceSteps)) tracePrintf("findConversionPath from %08x to %08x failed\n", from, to);
    return false;
  }
  if (m_usedEdges >= ZAMConversionGraph_MaxNumberOfEdges) {
    if (traceEnabled(kTraceSteps)) {
      tracePrintf("m_usedEdges[%d] >= ZAMConversionGraph_MaxNumberOfEdges \n", static_cast<int>(m_usedEdges));
    }
    return false;
  }
  const int input = findOrCreateNode(from);
  const int output = findOrCreateNode(to);
  if (input == kNone || output == kNone) {
    if (traceEnabled(kTraceSteps)) {
      tracePrintf("inputNode = %d, outputNode = %d ; addConversionNode FAILED \n", input, output);
    }
    return false;
  }
  Edge& edge = m_edges[m_usedEdges];
  edge.converter = converter;
  edge.fromNode = input;
  edge.toNode = output;
  // The edge goes to the head of the target's list of incoming edges, so visit meets the edge
  // added last first.
  edge.nextInEdge = m_nodes[output].firstInEdge;
  m_nodes[output].firstInEdge = static_cast<int>(m_usedEdges++);
  return true;
}

bool C_ZAMConversionGraph::setDeviceCapabilities(std::uint32_t capabilities) {
  for (std::uint32_t i = 0; i < m_usedNodes; ++i) {
    // addConverter can create nodes without a manager, so each version needs its addConversionNode
    // call before this can succeed.
    if (!m_nodes[i].manager) {
      if (traceEnabled(kTraceErrors)) tracePrintf("setDeviceCapabilities failed: no node for %d found\n", static_cast<int>(i));
      return false;
    }
    m_nodes[i].manager->setDeviceCapabilities(capabilities);
  }
  return true;
}

bool C_ZAMConversionGraph::check(C_ZAMConfiguration& configuration) {
  const std::uint32_t version = configuration.getVersion();
  const int node = findNode(version);
  if (node == kNone || !m_nodes[node].manager) {
    if (traceEnabled(kTraceSteps)) tracePrintf("no conversion node for version %08x found\n", version);
    return false;
  }
  return m_nodes[node].manager->check(configuration);
}

// A node reached along several ways keeps the path edge of the last way the walk came by. Each
// node is entered at most once, so the walk is bounded by the node count.
void C_ZAMConversionGraph::visit(int node) {
  if (m_nodes[node].reachable) return;
  m_nodes[node].reachable = true;
  for (int e = m_nodes[node].firstInEdge; e != kNone; e = m_edges[e].nextInEdge) {
    // The walk runs against the edges, but the stored edge points forward. With edge 0 from A to
    // B, edge 1 from B to C and target C, B gets edge 1 and A gets edge 0, so convert runs 0 and
    // then 1 from A.
    m_nodes[m_edges[e].fromNode].pathEdge = e;
    visit(m_edges[e].fromNode);
  }
}

void C_ZAMConversionGraph::markTowards(int target) {
  // Marks of an earlier target must go first, as visit stops at nodes already marked reachable.
  for (std::uint32_t i = 0; i < m_usedNodes; ++i) {
    m_nodes[i].pathEdge = kNone;
    m_nodes[i].reachable = false;
  }
  visit(target);
}

bool C_ZAMConversionGraph::findConversionPath(std::uint32_t from, std::uint32_t to) {
  const int source = findNode(from);
  const int target = findNode(to);
  // An unknown version returns before marking, so the marks of the previous target stay in force.
  if (source == kNone || target == kNone) return false;
  markTowards(target);
  return m_nodes[source].reachable;
}

bool C_ZAMConversionGraph::canConvertTo(std::uint32_t version) {
  const int target = findNode(version);
  if (target == kNone) return false;
  markTowards(target);
  return true;
}

bool C_ZAMConversionGraph::convert(C_ZAMConfiguration& configuration) {
  const std::uint32_t version = configuration.getVersion();
  int node = findNode(version);
  if (node == kNone) {
    if (traceEnabled(kTraceSteps)) tracePrintf("no conversion node for version %08x found\n", version);
    return false;
  }
  if (!m_nodes[node].reachable) {
    if (traceEnabled(kTraceSteps)) tracePrintf("no conversion path exists from version %08x\n", version);
    return false;
  }
  C_ZAMSplitConfig* split = C_ZAMConfigChameleon::splitConfigOf(configuration);
  if (!split) return false;

  // All steps work on a copy, so a failing check or converter leaves the caller's configuration as
  // it was.
  C_ZAMSplitConfig work(*split);
  if (m_nodes[node].manager && !m_nodes[node].manager->check(work)) {
    if (traceEnabled(kTraceSteps)) tracePrintf("configuration check failed for version %08x\n", version);
    return false;
  }
  // Path edges lead towards the target; the step count bounds a walk over any marks.
  for (std::uint32_t steps = 0; m_nodes[node].pathEdge != kNone; ++steps) {
    if (steps == m_usedEdges) return false;
    const Edge& edge = m_edges[m_nodes[node].pathEdge];
    if (!edge.converter->convert(work)) return false;
    node = edge.toNode;
    // Each intermediate version is checked, and repaired where its manager can, before the next
    // converter reads it.
    if (m_nodes[node].manager && !m_nodes[node].manager->check(work)) return false;
  }
  // Without a path edge no converter runs, but repairs made by the first check are still copied
  // back.
  split->copyBlocks(work);
  return true;
}

std::uint32_t C_ZAMConversionGraph::getConvertibleVersionCount() {
  std::uint32_t count = 0;
  // visit marks the target too, so it is counted: A to B to C, marked towards C, gives 3.
  for (std::uint32_t i = 0; i < m_usedNodes; ++i) count += m_nodes[i].reachable ? 1 : 0;
  return count;
}

std::uint32_t C_ZAMConversionGraph::getConvertibleVersions(std::uint32_t* out, std::uint32_t capacity) {
  std::uint32_t written = 0;
  // Versions come out in the order their nodes were created, and a null buffer gives 0.
  for (std::uint32_t i = 0; i < m_usedNodes && written < capacity && out; ++i) {
    if (m_nodes[i].reachable) out[written++] = m_nodes[i].version;
  }
  return written;
}

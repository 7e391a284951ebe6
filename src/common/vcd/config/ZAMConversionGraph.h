// The conversion graph: every known configuration version is a node (with its checker), every
// converter an edge from one version to the next. The graph finds a way from a configuration's
// version to a wanted one and converts step by step, checking the configuration at every version
// it passes. Marks are state: each findConversionPath or canConvertTo replaces the previous
// marks, and convert follows the marks the last of them left.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigVersionManager.h"

constexpr std::uint32_t ZAMConversionGraph_MaxNumberOfEdges = 64;
constexpr std::uint32_t ZAMConversionGraph_MaxNumberOfNodes = 64;

class C_ZAMConversionGraph : public C_ZAMConfigVersionManager {
 public:
  C_ZAMConversionGraph() = default;
  C_ZAMConversionGraph(const C_ZAMConversionGraph&) = delete;
  C_ZAMConversionGraph& operator=(const C_ZAMConversionGraph&) = delete;

  // Gives the node of `version` the checker, creating the node when there is none; false when
  // all 64 nodes are taken.
  bool addConversionNode(std::uint32_t version, C_ZAMConfigVersionManager* checker);
  // Adds the converter as an edge from `from` to `to` (creating their nodes without checker);
  // false for a null converter, one that does not convert from `from` to `to`, or a full graph.
  bool addConverter(std::uint32_t from, std::uint32_t to, C_ZAMConfigVersionManager* converter);

  // Passes the capability word to every node's checker; false at the first node without one.
  bool setDeviceCapabilities(std::uint32_t capabilities) override;
  // Runs the checker of the configuration's version; false when the version has no checker.
  bool check(C_ZAMConfiguration& configuration) override;
  // Marks towards `to`; true when `from` can reach it. False when either version is unknown.
  bool findConversionPath(std::uint32_t from, std::uint32_t to) override;
  // Marks towards `version`; false when it is unknown.
  bool canConvertTo(std::uint32_t version) override;
  // Converts along the marked way, checking before the first step and after every step. Works on
  // a copy and commits it only when every step and check succeeded, so a failure leaves the
  // configuration as it was. False for an unknown or unmarked version.
  bool convert(C_ZAMConfiguration& configuration) override;
  // The versions marked by the last findConversionPath or canConvertTo, in node order.
  std::uint32_t getConvertibleVersionCount() override;
  std::uint32_t getConvertibleVersions(std::uint32_t* out, std::uint32_t capacity) override;

  std::uint32_t nodeCount() const { return m_usedNodes; }
  std::uint32_t edgeCount() const { return m_usedEdges; }
  std::uint32_t nodeVersion(std::uint32_t index) const { return m_nodes[index].version; }

 private:
  static constexpr int kNone = -1;
  struct Node {
    C_ZAMConfigVersionManager* manager = nullptr;
    std::uint32_t version = 0;
    int firstInEdge = kNone;
    int pathEdge = kNone;
    bool reachable = false;
  };
  struct Edge {
    C_ZAMConfigVersionManager* converter = nullptr;
    int nextInEdge = kNone;
    int fromNode = kNone;
    int toNode = kNone;
  };

  int findNode(std::uint32_t version) const;
  int findOrCreateNode(std::uint32_t version);
  void markTowards(int target);
  void visit(int node);

  Node m_nodes[ZAMConversionGraph_MaxNumberOfNodes];
  std::uint32_t m_usedNodes = 0;
  Edge m_edges[ZAMConversionGraph_MaxNumberOfEdges];
  std::uint32_t m_usedEdges = 0;
};

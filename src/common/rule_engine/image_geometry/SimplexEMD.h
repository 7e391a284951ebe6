// C_SimplexEMD: the earth mover's distance between two weighted sets as a transportation
// problem (rows supply, columns demand, a cost per cell), solved by the transport simplex: a
// lower bound from dual potentials, a starting spanning tree by alternating row and column
// scans, then pivots on the most negative reduced cost of each row until m rows in a row bring
// no improvement. The colour detector uses one per world state for every object whose histogram
// changed, so its capacity is fixed and it allocates nothing.
#pragma once

#include <cstdint>

class C_SimplexEMD {
 public:
  // Rows plus columns, and rows times columns (cost cells), that fit.
  static constexpr unsigned int kMaxNodes = 384;
  static constexpr unsigned int kMaxCells = 1920;
  // Bound on the pivots of one solve; degenerate problems cannot cycle for ever.
  static constexpr unsigned int kMaxPivots = 100000;

  // Sets the problem size and clears supplies, demands and costs; false (nothing changes) when
  // rows + columns > 384 or rows * columns > 1920.
  bool prepare(unsigned int rows, unsigned int columns);
  unsigned int rows() const { return m_rows; }
  unsigned int columns() const { return m_columns; }

  // The inputs; false for a row, column or cell outside the prepared size.
  bool setSupply(unsigned int row, std::uint32_t amount);
  bool setDemand(unsigned int column, std::uint32_t amount);
  bool setCost(unsigned int row, unsigned int column, std::uint32_t cost);

  // The least total cost (sum of flow x cost) of moving the supplies to the demands, which
  // should sum to the same total. Returns the lower bound at once when it exceeds upperCutoff,
  // and stops searching as soon as the total falls below lowerStop. 0 for an empty problem;
  // totals beyond 32 bits saturate. The inputs stay, so a problem can be solved again.
  std::uint32_t solve(std::uint32_t lowerStop, std::uint32_t upperCutoff);

 private:
  static constexpr std::uint8_t kRow = 1;
  static constexpr std::uint8_t kColumn = 2;
  static constexpr int kNoParent = -1;

  // A row or column of the spanning tree, with the edge to its parent.
  struct Node {
    int parent = kNoParent;
    std::int64_t amount = 0;     // supply or demand not yet placed while building the tree
    std::int64_t potential = 0;
    std::int64_t flow = 0;       // on the edge to the parent
    std::int64_t cost = 0;       // of that edge
    std::uint8_t kind = kRow;
    std::uint8_t visited = 0;
  };

  std::int64_t cellCost(int a, int b) const;
  std::int64_t lowerBound();
  void buildInitialTree();
  void linkNode(int node, int parent);
  int scanForHandover(int current, std::int64_t& remainder);
  void completeTree();
  // Brings cell (row, column) into the tree; returns the change of the total cost. Totals are
  // kept in 128 bits: flows and potentials of extreme inputs pass 64-bit products.
  __int128 pivot(unsigned int row, unsigned int column);
  void reroot(int subtreeRoot, int newParent, int leaving, std::int64_t flow);
  void updateSubtreePotentials(int subtreeRoot);
  __int128 treeCost() const;

  unsigned int m_rows = 0;
  unsigned int m_columns = 0;
  std::uint32_t m_amounts[kMaxNodes] = {};  // supplies, then demands
  std::uint32_t m_costs[kMaxCells] = {};    // row-major
  Node m_nodes[kMaxNodes];                  // rows, then columns
  int m_work[kMaxNodes] = {};
  std::uint64_t m_keys[kMaxNodes] = {};
};

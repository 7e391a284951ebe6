#include "common/rule_engine/image_geometry/SimplexEMD.h"

#include <algorithm>
#include <limits>

#include "common/rule_engine/image_geometry/SaturatingArithmetic.h"

namespace {

// Bounds of the potentials of the lower bound.
constexpr std::int64_t kBoundPotential = 32767;

}  // namespace

bool C_SimplexEMD::prepare(unsigned int rows, unsigned int columns) {
  if (rows + columns > kMaxNodes || rows * columns > kMaxCells) return false;
  if (rows > kMaxNodes || columns > kMaxNodes) return false;  // rows + columns wrapped
  m_rows = rows;
  m_columns = columns;
  std::fill(m_amounts, m_amounts + kMaxNodes, 0u);
  std::fill(m_costs, m_costs + kMaxCells, 0u);
  return true;
}

bool C_SimplexEMD::setSupply(unsigned int row, std::uint32_t amount) {
  if (row >= m_rows) return false;
  m_amounts[row] = amount;
  return true;
}

bool C_SimplexEMD::setDemand(unsigned int column, std::uint32_t amount) {
  if (column >= m_columns) return false;
  m_amounts[m_rows + column] = amount;
  return true;
}

bool C_SimplexEMD::setCost(unsigned int row, unsigned int column, std::uint32_t cost) {
  if (row >= m_rows || column >= m_columns) return false;
  m_costs[row * m_columns + column] = cost;
  return true;
}

// The cost of the cell between a row node and a column node, given in either order.
std::int64_t C_SimplexEMD::cellCost(int a, int b) const {
  const int rows = static_cast<int>(m_rows);
  const int row = a < rows ? a : b;
  const int column = (a < rows ? b : a) - rows;
  return m_costs[static_cast<unsigned int>(row) * m_columns + static_cast<unsigned int>(column)];
}

std::uint32_t C_SimplexEMD::solve(std::uint32_t lowerStop, std::uint32_t upperCutoff) {
  if (m_rows == 0 || m_columns == 0) return 0;
  const unsigned int count = m_rows + m_columns;
  for (unsigned int i = 0; i < count; ++i) {
    m_nodes[i] = Node{};
    m_nodes[i].kind = i < m_rows ? kRow : kColumn;
    m_nodes[i].amount = m_amounts[i];
  }

  const std::int64_t bound = lowerBound();
  if (bound > static_cast<std::int64_t>(upperCutoff)) return geometry::saturateToUInt32(bound);

  buildInitialTree();
  __int128 total = treeCost();
  unsigned int withoutImprovement = 0;
  unsigned int pivots = 0;
  for (unsigned int row = 0; withoutImprovement < m_rows && pivots < kMaxPivots;
       row = (row + 1) % m_rows) {
    const std::int64_t rowPotential = m_nodes[row].potential;
    std::int64_t best = 0;
    unsigned int bestColumn = 0;
    for (unsigned int column = 0; column < m_columns; ++column) {
      const std::int64_t reduced = static_cast<std::int64_t>(m_costs[row * m_columns + column]) -
                                   rowPotential - m_nodes[m_rows + column].potential;
      if (reduced < best) {
        best = reduced;
        bestColumn = column;
      }
    }
    if (best >= 0) {
      ++withoutImprovement;
      continue;
    }
    total += pivot(row, bestColumn);
    ++pivots;
    withoutImprovement = 0;
    if (total < static_cast<__int128>(lowerStop)) break;
  }
  const __int128 cost = treeCost();
  return cost > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                          : static_cast<std::uint32_t>(cost);
}

// Dual potentials from -32767, set from the largest amount down; their weighted sum bounds the
// total cost from below.
std::int64_t C_SimplexEMD::lowerBound() {
  const unsigned int count = m_rows + m_columns;
  for (unsigned int i = 0; i < count; ++i) {
    m_nodes[i].potential = -kBoundPotential;
    m_keys[i] = (static_cast<std::uint64_t>(m_amounts[i]) << 16) | i;
  }
  std::sort(m_keys, m_keys + count);
  for (unsigned int k = count; k-- > 0;) {
    const auto node = static_cast<unsigned int>(m_keys[k] & 0xFFFFu);
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    if (node < m_rows) {
      for (unsigned int column = 0; column < m_columns; ++column)
        least = std::min(least, m_costs[node * m_columns + column] -
                                    m_nodes[m_rows + column].potential);
    } else {
      const unsigned int column = node - m_rows;
      for (unsigned int row = 0; row < m_rows; ++row)
        least = std::min(least, m_costs[row * m_columns + column] - m_nodes[row].potential);
    }
    m_nodes[node].potential = std::min(kBoundPotential, least);
  }
  std::int64_t bound = 0;
  for (unsigned int i = 0; i < count; ++i)
    bound += static_cast<std::int64_t>(m_amounts[i]) * m_nodes[i].potential;
  return bound;
}

void C_SimplexEMD::linkNode(int node, int parent) {
  Node& n = m_nodes[node];
  n.parent = parent;
  n.visited = 1;
  n.cost = cellCost(node, parent);
  n.potential = n.cost - m_nodes[parent].potential;
}

// Scans the unvisited nodes of the other kind in index order, linking each to `current` and
// giving it what it can take of the remainder; returns the node that takes the rest (and
// becomes current), or kNoParent when the scan ends without one.
int C_SimplexEMD::scanForHandover(int current, std::int64_t& remainder) {
  const bool scanColumns = m_nodes[current].kind == kRow;
  const int first = scanColumns ? static_cast<int>(m_rows) : 0;
  const int end = scanColumns ? static_cast<int>(m_rows + m_columns) : static_cast<int>(m_rows);
  for (int node = first; node < end; ++node) {
    Node& n = m_nodes[node];
    if (n.visited) continue;
    linkNode(node, current);
    if (n.amount >= remainder) {
      n.flow = remainder;
      n.amount -= remainder;
      m_nodes[current].amount = 0;
      remainder = n.amount;
      return node;
    }
    n.flow = n.amount;
    remainder -= n.amount;
    n.amount = 0;
  }
  return kNoParent;
}

void C_SimplexEMD::buildInitialTree() {
  Node& root = m_nodes[0];
  root.parent = kNoParent;
  root.potential = 0;
  root.visited = 1;
  int current = 0;
  std::int64_t remainder = root.amount;
  for (;;) {
    const int next = scanForHandover(current, remainder);
    if (next == kNoParent) break;
    current = next;
  }
  m_nodes[current].amount = remainder;
  completeTree();
  for (unsigned int i = 0; i < m_rows + m_columns; ++i) m_nodes[i].visited = 0;
}

// Zero amounts (or supplies and demands that do not balance) can leave nodes that no scan
// reached; they join the tree with no flow, so that it spans every row and column.
void C_SimplexEMD::completeTree() {
  const int firstColumn = static_cast<int>(m_rows);
  for (int node = 1; node < static_cast<int>(m_rows + m_columns); ++node) {
    if (m_nodes[node].visited) continue;
    linkNode(node, m_nodes[node].kind == kRow ? firstColumn : 0);
    m_nodes[node].flow = 0;
  }
}

__int128 C_SimplexEMD::pivot(unsigned int row, unsigned int column) {
  const int rowNode = static_cast<int>(row);
  const int columnNode = static_cast<int>(m_rows + column);

  // The common ancestor of the two ends of the entering cell.
  for (int n = rowNode; n != kNoParent; n = m_nodes[n].parent) m_nodes[n].visited = 1;
  int ancestor = columnNode;
  while (!m_nodes[ancestor].visited) ancestor = m_nodes[ancestor].parent;
  for (int n = rowNode; n != kNoParent; n = m_nodes[n].parent) m_nodes[n].visited = 0;

  // On both paths the edge next to the entering cell loses flow, the next gains, and so on. The
  // leaving edge has the least flow among those that lose, the column's side first.
  std::int64_t theta = std::numeric_limits<std::int64_t>::max();
  int leaving = kNoParent;
  bool leavingOnColumnSide = true;
  const auto findLeaving = [&](int start, bool columnSide) {
    bool losing = true;
    for (int n = start; n != ancestor; n = m_nodes[n].parent, losing = !losing) {
      if (losing && m_nodes[n].flow < theta) {
        theta = m_nodes[n].flow;
        leaving = n;
        leavingOnColumnSide = columnSide;
      }
    }
  };
  findLeaving(columnNode, true);
  findLeaving(rowNode, false);
  if (leaving == kNoParent) return 0;  // both ends are the same tree node: not a cell

  const auto shift = [&](int start) {
    bool losing = true;
    for (int n = start; n != ancestor; n = m_nodes[n].parent, losing = !losing)
      m_nodes[n].flow += losing ? -theta : theta;
  };
  shift(columnNode);
  shift(rowNode);
  const std::int64_t entering = cellCost(rowNode, columnNode);
  const std::int64_t reduced =
      entering - m_nodes[rowNode].potential - m_nodes[columnNode].potential;

  if (leavingOnColumnSide) {
    reroot(columnNode, rowNode, leaving, theta);
    updateSubtreePotentials(columnNode);
  } else {
    reroot(rowNode, columnNode, leaving, theta);
    updateSubtreePotentials(rowNode);
  }
  return static_cast<__int128>(theta) * reduced;
}

// Reverses the parent links from subtreeRoot up to `leaving`, whose old edge goes, and hangs
// subtreeRoot from newParent through the entering cell with `flow`.
void C_SimplexEMD::reroot(int subtreeRoot, int newParent, int leaving, std::int64_t flow) {
  int previous = newParent;
  std::int64_t previousFlow = flow;
  std::int64_t previousCost = cellCost(subtreeRoot, newParent);
  int n = subtreeRoot;
  for (;;) {
    Node& node = m_nodes[n];
    const int next = node.parent;
    const std::int64_t nodeFlow = node.flow;
    const std::int64_t nodeCost = node.cost;
    node.parent = previous;
    node.flow = previousFlow;
    node.cost = previousCost;
    if (n == leaving) break;
    previous = n;
    previousFlow = nodeFlow;
    previousCost = nodeCost;
    n = next;
  }
}

// Potentials of every node below subtreeRoot, parents first: potential = edge cost - parent's.
// visited marks 1 inside the subtree, 2 outside.
void C_SimplexEMD::updateSubtreePotentials(int subtreeRoot) {
  const unsigned int count = m_rows + m_columns;
  Node& top = m_nodes[subtreeRoot];
  top.potential = top.cost - m_nodes[top.parent].potential;
  top.visited = 1;
  m_nodes[0].visited = m_nodes[0].visited != 0 ? m_nodes[0].visited : 2;
  for (unsigned int i = 0; i < count; ++i) {
    if (m_nodes[i].visited) continue;
    unsigned int depth = 0;
    int n = static_cast<int>(i);
    while (!m_nodes[n].visited) {
      m_work[depth++] = n;
      n = m_nodes[n].parent;
    }
    const std::uint8_t side = m_nodes[n].visited;
    while (depth > 0) {
      Node& node = m_nodes[m_work[--depth]];
      node.visited = side;
      if (side == 1) node.potential = node.cost - m_nodes[node.parent].potential;
    }
  }
  for (unsigned int i = 0; i < count; ++i) m_nodes[i].visited = 0;
}

__int128 C_SimplexEMD::treeCost() const {
  __int128 total = 0;
  for (unsigned int i = 0; i < m_rows + m_columns; ++i)
    if (m_nodes[i].parent != kNoParent) total += static_cast<__int128>(m_nodes[i].flow) * m_nodes[i].cost;
  return total;
}

#pragma once
// LMSolver: minimises the sum of squares of m residuals over n parameters by Levenberg-Marquardt
// with a forward-difference Jacobian (MINPACK's lmdif with lmpar, qrfac, qrsolv and enorm, in
// double precision), kept inside a box of lower and upper bounds; beside it a coarse grid search
// over the same box that finds a start point. The residuals come from an LMEvaluate object.

#include <cstdint>

// The residual function of a fit.
class LMEvaluate {
 public:
  virtual ~LMEvaluate() = default;
  // Fills residuals[0..m-1] for the parameters. A negative info asks the solver to stop; the
  // base only does that.
  virtual void evaluate(const double* parameters, int m, double* residuals, int* info,
                        void* userData);
};

// Tolerances, budget and the outputs of the last run.
struct LMControl {
  double ftol = 1e-14;       // relative reduction of the sum of squares
  double xtol = 1e-14;       // relative change of the parameters
  double gtol = 1e-14;       // orthogonality of residuals and Jacobian columns
  double epsilon = 1e-14;    // relative step of the forward differences
  double stepbound = 100.0;  // factor of the initial trust-region bound
  double fnorm = 0.0;        // output: residual norm at the returned parameters
  int n = 0;                 // output: parameters of the last run
  int maxcall = 100;         // evaluations per parameter: a run makes at most (n + 1) * maxcall
  int nfev = 0;              // output: evaluations of the last run
  int info = 0;              // output: outcome of the last run (LMOutcome)
};

// Outcome codes of a run.
enum LMOutcome : int {
  kLMImproperInput = 0,
  kLMSumOfSquaresConverged = 1,  // actual and predicted reductions at most ftol
  kLMParametersConverged = 2,    // relative change of the iterates at most xtol
  kLMBothConverged = 3,
  kLMGradientConverged = 4,      // residuals orthogonal to the Jacobian within gtol
  kLMBudgetUsed = 5,
  kLMFtolTooSmall = 6,
  kLMXtolTooSmall = 7,
  kLMGtolTooSmall = 8,
  kLMOutOfMemory = 9,
  kLMStoppedByEvaluator = 10,
};

// A run that reached a minimum: the tolerances on the sum of squares, the parameters, both, or
// the gradient (residuals orthogonal to the Jacobian: a stationary point as well).
inline bool lmConverged(int info) { return info >= kLMSumOfSquaresConverged && info <= kLMGradientConverged; }
// A run that returned parameters, whose residual norm is then no higher than at its start:
// every outcome but improper input, lack of memory and a stop by the evaluator. A run that used
// up its budget (5) or whose tolerances lie below the machine precision (6 to 8) has improved
// its start as far as it went.
inline bool lmGavePoint(int info) {
  return info != kLMImproperInput && info != kLMOutOfMemory && info != kLMStoppedByEvaluator;
}

// Largest parameter count of the grid search (every parameter takes 20 / n + 1 values).
constexpr int kLMGridMaxParameters = 20;

// Further starts that a grid search found: the grid points whose residual norm is lower than
// that of every neighbour along each parameter, best first (the best of all first).
struct LMGridStarts {
  static constexpr int kMax = 8;
  int count = 0;
  double points[kMax][kLMGridMaxParameters] = {};
  double norms[kMax] = {};
};

class LMSolver {
 public:
  LMSolver();

  // Copies the record, or installs the defaults when none is given. Returns true.
  bool setControl(const LMControl* control);
  const LMControl& control() const { return m_control; }
  void setEvaluator(LMEvaluate* evaluator) { m_evaluator = evaluator; }
  LMEvaluate* evaluator() const { return m_evaluator; }

  // One bounded run from x; x receives the result, the control record fnorm, n, nfev and info.
  // Either bound array may be missing; a lower bound needs an upper one. Returns info.
  int minimizeBounded(int m, int n, double* x, const double* lower, const double* upper,
                      void* userData);
  // The coarse search over the box: x receives the best point found (unchanged when it already
  // fits within a norm of 5). Returns the info of the last evaluation, -1 without an evaluator.
  // When asked, the grid's local minima become further starts (none when the grid is skipped).
  int gridSearch(int m, int n, double* x, const double* lower, const double* upper,
                 void* userData, LMGridStarts* starts = nullptr);

  // Overflow-safe Euclidean norm.
  static double enorm(int n, const double* v);
  // QR factorisation of the m x n matrix a (column-major, leading dimension lda) with column
  // pivoting: R's diagonal in rdiag, the column norms in acnorm, the permutation in ipvt.
  static void qrfac(int m, int n, double* a, int lda, int* ipvt, double* rdiag, double* acnorm,
                    double* wa);
  // After qrfac: b becomes Q' b, its first n entries go to qtb, and R's diagonal (rdiag) goes
  // back into a, whose upper triangle then holds R.
  static void applyQTranspose(int m, int n, double* a, int lda, const double* rdiag, double* b, double* qtb);
  // Least-squares solution x of A x = b, D x = 0 from the QR factors of A.
  static void qrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag,
                     const double* qtb, double* x, double* sdiag, double* wa);
  // The Levenberg-Marquardt parameter par for the trust-region radius delta, and its step x.
  static void lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag,
                    const double* qtb, double delta, double* par, double* x, double* sdiag,
                    double* wa1, double* wa2);

  // Appends a column-major matrix to the debug file kLMDumpFile.
  static void dumpMatrix(int rows, int columns, const char* title, const double* values);

 private:
  LMControl m_control;
  LMEvaluate* m_evaluator = nullptr;
};

// The file that LMSolver::dumpMatrix appends to (in the working folder).
constexpr const char* kLMDumpFile = "lmsolver-dump.txt";

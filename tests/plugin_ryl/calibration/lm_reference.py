"""Least-squares minima of the More-Garbow-Hillstrom problems 1 to 19 by scipy.optimize.least_squares
(MINPACK's numbering; 19 is Biggs EXP6).

The problems are written here again from the same paper as the test's C++ definitions, so that
the two transcriptions check each other as well as the solver.

Input: one run per line, "problem n m method x0... | lower... | upper...", where method is "lm"
(MINPACK's lmdif, unbounded; the bounds are then "-" ) or "trf" (trust-region reflective with
the bounds). Output: per run one line "status nfev fnorm x...", the status of "lm" as MINPACK's info.
"""
import math
import sys

try:
    import numpy as np
    from scipy.optimize import least_squares
except ImportError:
    sys.exit(3)

BARD = [0.14, 0.18, 0.22, 0.25, 0.29, 0.32, 0.35, 0.39, 0.37, 0.58, 0.73, 0.96, 1.34, 2.10, 4.39]
KOW_V = [4.0, 2.0, 1.0, 0.5, 0.25, 0.167, 0.125, 0.1, 0.0833, 0.0714, 0.0625]
KOW_Y = [0.1957, 0.1947, 0.1735, 0.16, 0.0844, 0.0627, 0.0456, 0.0342, 0.0323, 0.0235, 0.0246]
MEYER = [34780, 28610, 23650, 19630, 16370, 13720, 11540, 9744, 8261, 7030, 6005, 5147, 4427,
         3820, 3307, 2872]
OSB1 = [0.844, 0.908, 0.932, 0.936, 0.925, 0.908, 0.881, 0.850, 0.818, 0.784, 0.751, 0.718,
        0.685, 0.658, 0.628, 0.603, 0.580, 0.558, 0.538, 0.522, 0.506, 0.490, 0.478, 0.467,
        0.457, 0.448, 0.438, 0.431, 0.424, 0.420, 0.414, 0.411, 0.406]
OSB2 = [1.366, 1.191, 1.112, 1.013, 0.991, 0.885, 0.831, 0.847, 0.786, 0.725, 0.746, 0.679,
        0.608, 0.655, 0.616, 0.606, 0.602, 0.626, 0.651, 0.724, 0.649, 0.649, 0.694, 0.644,
        0.624, 0.661, 0.612, 0.558, 0.533, 0.495, 0.500, 0.423, 0.395, 0.375, 0.372, 0.391,
        0.396, 0.405, 0.428, 0.429, 0.523, 0.562, 0.607, 0.653, 0.672, 0.708, 0.633, 0.668,
        0.645, 0.632, 0.591, 0.559, 0.597, 0.625, 0.739, 0.710, 0.729, 0.720, 0.636, 0.581,
        0.428, 0.292, 0.162, 0.098, 0.054]


def helical(x):
    if x[0] > 0:
        t = math.atan(x[1] / x[0]) / (2 * math.pi)
    elif x[0] < 0:
        t = math.atan(x[1] / x[0]) / (2 * math.pi) + 0.5
    else:
        t = 0.25 if x[1] >= 0 else -0.25
    return [10 * (x[2] - 10 * t), 10 * (math.hypot(x[0], x[1]) - 1), x[2]]


def watson(x):
    n = len(x)
    f = []
    for i in range(1, 30):
        t = i / 29.0
        s1 = sum(j * x[j] * t ** (j - 1) for j in range(1, n))
        s2 = sum(x[j] * t ** j for j in range(n))
        f.append(s1 - s2 * s2 - 1)
    return f + [x[0], x[1] - x[0] ** 2 - 1]


def chebyquad(x, m):
    n = len(x)
    f = [0.0] * m
    for xj in x:
        y = 2 * xj - 1
        t0, t1 = 1.0, y
        for i in range(m):
            f[i] += t1
            t0, t1 = t1, 2 * y * t1 - t0
    return [f[i] / n + (1.0 / ((i + 1) ** 2 - 1) if i % 2 == 1 else 0.0) for i in range(m)]


def brown_almost_linear(x):
    n = len(x)
    s = sum(x) - (n + 1)
    return [x[i] + s for i in range(n - 1)] + [math.prod(x) - 1]


def osborne2(x):
    f = []
    for i in range(65):
        t = i / 10.0
        f.append(OSB2[i] - (x[0] * math.exp(-x[4] * t) + x[1] * math.exp(-x[5] * (t - x[8]) ** 2)
                            + x[2] * math.exp(-x[6] * (t - x[9]) ** 2)
                            + x[3] * math.exp(-x[7] * (t - x[10]) ** 2)))
    return f


def linear(p, m, x):
    n = len(x)
    if p == 1:
        t = 2 * sum(x) / m + 1
        return [(x[i] if i < n else 0.0) - t for i in range(m)]
    if p == 2:
        s = sum((j + 1) * x[j] for j in range(n))
        return [(i + 1) * s - 1 for i in range(m)]
    s = sum((j + 1) * x[j] for j in range(1, n - 1))
    return [-1.0] + [i * s - 1 for i in range(1, m - 1)] + [-1.0]


def biggs(m, x):
    e = math.exp
    f = []
    for i in range(m):
        t = 0.1 * (i + 1)
        y = e(-t) - 5 * e(-10 * t) + 3 * e(-4 * t)
        f.append(x[2] * e(-t * x[0]) - x[3] * e(-t * x[1]) + x[5] * e(-t * x[4]) - y)
    return f


def residuals(p, m, x):
    e = math.exp
    if p in (1, 2, 3):
        return linear(p, m, x)
    if p == 19:
        return biggs(m, x)
    if p == 4:
        return [10 * (x[1] - x[0] ** 2), 1 - x[0]]
    if p == 5:
        return helical(x)
    if p == 6:
        return [x[0] + 10 * x[1], math.sqrt(5) * (x[2] - x[3]), (x[1] - 2 * x[2]) ** 2,
                math.sqrt(10) * (x[0] - x[3]) ** 2]
    if p == 7:
        return [-13 + x[0] + ((5 - x[1]) * x[1] - 2) * x[1],
                -29 + x[0] + ((1 + x[1]) * x[1] - 14) * x[1]]
    if p == 8:
        return [BARD[i] - (x[0] + (i + 1) / (x[1] * (15 - i) + x[2] * min(i + 1, 15 - i)))
                for i in range(15)]
    if p == 9:
        return [KOW_Y[i] - x[0] * (v * (v + x[1])) / (v * (v + x[2]) + x[3])
                for i, v in enumerate(KOW_V)]
    if p == 10:
        return [x[0] * e(x[1] / (5 * (i + 1) + 45 + x[2])) - MEYER[i] for i in range(16)]
    if p == 11:
        return watson(x)
    if p == 12:
        return [e(-(i + 1) / 10 * x[0]) - e(-(i + 1) / 10 * x[1])
                + (e(-(i + 1)) - e(-(i + 1) / 10)) * x[2] for i in range(m)]
    if p == 13:
        return [2 + 2 * (i + 1) - e((i + 1) * x[0]) - e((i + 1) * x[1]) for i in range(m)]
    if p == 14:
        f = []
        for i in range(m):
            t = (i + 1) / 5
            a = x[0] + t * x[1] - e(t)
            b = x[2] + math.sin(t) * x[3] - math.cos(t)
            f.append(a * a + b * b)
        return f
    if p == 15:
        return chebyquad(x, m)
    if p == 16:
        return brown_almost_linear(x)
    if p == 17:
        return [OSB1[i] - (x[0] + x[1] * e(-x[3] * 10 * i) + x[2] * e(-x[4] * 10 * i))
                for i in range(33)]
    if p == 18:
        return osborne2(x)
    raise ValueError(p)


def floats(part):
    return [float(v) for v in part.split()]


with open(sys.argv[1]) as f:
    runs = [line for line in f if line.strip()]
tol = math.sqrt(np.finfo(float).eps)
for line in runs:
    head, lower, upper = line.split("|")
    fields = head.split()
    p, n, m, method = int(fields[0]), int(fields[1]), int(fields[2]), fields[3]
    x0 = np.array([float(v) for v in fields[4:]])
    fun = lambda x: np.array(residuals(p, m, list(x)))
    if method == "lm":
        # MINPACK's lmdif with its own variable scaling (mode 1) and the driver's tolerances.
        r = least_squares(fun, x0, method="lm", x_scale="jac", ftol=tol, xtol=tol,
                          gtol=np.finfo(float).eps, max_nfev=200 * (n + 1))
    else:
        r = least_squares(fun, x0, method="trf", bounds=(floats(lower), floats(upper)),
                          ftol=1e-14, xtol=1e-14, gtol=1e-14, max_nfev=1000 * (n + 1))
    fnorm = math.sqrt(2 * r.cost)
    status = r.status
    if method == "lm":  # back to MINPACK's own outcome codes
        status = {-1: 0, 2: 1, 3: 2, 4: 3, 1: 4, 0: 5}[r.status]
    print(status, r.nfev, "%.17g" % fnorm, " ".join("%.17g" % v for v in r.x))

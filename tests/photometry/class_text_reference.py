#!/usr/bin/env python3
"""Reference values for the luminaire class text: the lower and upper utilisation factors and
the class text of a few rotationally symmetric distributions, computed here from the method's
definition alone (cumulative zonal flux, CIE flux-code cones, cubic fits through the origin by
least squares, the coefficient table at the two room indices). Shares no code with the program;
PhotometricClassificationTest.cpp holds the figures this prints."""
import math

ROOM_INDEX = [0.6, 0.8, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 10, 20]
COEFFICIENTS = [
    [943, 752, 636, 510, 429, 338, 301, 282, 256, 245, 222, 186],
    [-318, -33, 120, 238, 274, 263, 190, 118, -5, -95, -279, -311],
    [145, 82, 89, 131, 202, 343, 469, 562, 682, 745, 780, 651],
    [-27, -16, -15, -16, -18, -14, -2, 16, 61, 108, 297, 499],
]


def det3(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def cubic_through_origin(xs, ys):
    """y = a x^3 + b x^2 + c x by least squares, solved by Cramer's rule on the normal equations."""
    cols = [[x ** 3 for x in xs], [x ** 2 for x in xs], list(xs)]
    n = [[sum(p * q for p, q in zip(cols[i], cols[j])) for j in range(3)] for i in range(3)]
    rhs = [sum(p * y for p, y in zip(cols[i], ys)) for i in range(3)]
    d = det3(n)
    out = []
    for k in range(3):
        m = [row[:] for row in n]
        for i in range(3):
            m[i][k] = rhs[i]
        out.append(det3(m) / d)
    return lambda x: out[0] * x ** 3 + out[1] * x ** 2 + out[2] * x


def cumulative(curve):
    f = [0.0]
    for j in range(1, 181):
        zone = 2 * math.pi * (math.cos(math.radians(j - 1)) - math.cos(math.radians(j)))
        f.append(f[-1] + (curve[j - 1] + curve[j]) / 2 * zone)
    return f


def cone(f, t):
    if abs(t - round(t)) < 1e-8:
        return f[round(t)]
    i = min(max(int(t), 1), 178)
    xs = [i - 1, i, i + 1, i + 2]
    return cubic_through_origin(xs, [f[x] for x in xs])(t)


def ratios(curve):
    f = cumulative(curve)
    cones = [cone(f, math.degrees(math.acos(1 - w / (2 * math.pi))))
             for w in (math.pi / 2, math.pi, 3 * math.pi / 2, 2 * math.pi)] + [f[180]]
    r = [0.0] * 4
    if cones[3] != 0:
        r[:3] = [c / cones[3] for c in cones[:3]]
    if abs(cones[4]) > 1e-8:
        r[3] = cones[3] / cones[4]
    return r, f


def factor(curve, k):
    r, _ = ratios(curve)
    first = next((q + 1 for q, x in enumerate(ROOM_INDEX) if x > k), 0)
    s = 1 if first == 0 else min(max(first - 2, 1), 9)
    xs = ROOM_INDEX[s - 1:s + 3]
    c = [cubic_through_origin(xs, [v / 1000 for v in row[s - 1:s + 3]])(k) for row in COEFFICIENTS]
    return max(0.0, c[0] * r[0] + c[1] * r[1] + c[2] * r[2] + c[3])


def class_text(upper, lower, d):
    letters = [(0.9, 1, "A"), (0.6, 0.9, "B"), (0.4, 0.6, "C"), (0.1, 0.4, "D"), (0, 0.1, "E")]
    letter = next((s for lo, hi, s in letters if lo < d <= hi), None)
    if letter is None:
        return ""

    def digit(x, bounds):
        if x < 0:
            return "0"
        lo = 0
        for n, hi in enumerate(bounds, start=1):
            if (x >= lo if n == 1 else x > lo) and x <= hi:
                return str(n)
            lo = hi
        return ""

    return letter + "." + digit(lower, [0.3, 0.4, 0.5, 0.6, 0.7, 1]) + digit(upper, [0.5, 0.7, 0.9, 1])


def lambertian(g):
    return 1000 / math.pi * math.cos(math.radians(g)) if g <= 90 else 0.0


def direct_indirect(share):
    return lambda g: share * lambertian(g) if g <= 90 else (1 - share) * lambertian(180 - g)


def narrow(g):
    # 1000 lumen in a cos^6 beam: I0 = 7000 / (2 pi).
    return 7000 / (2 * math.pi) * math.cos(math.radians(g)) ** 6 if g <= 90 else 0.0


def uniform(g):
    return 1000 / (2 * math.pi) if g <= 90 else 0.0


def batwing(g):
    return 1500 / math.pi * math.sin(math.radians(g)) if g <= 90 else 0.0


CASES = [
    ("lambertian", lambertian),
    ("cos^6 beam", narrow),
    ("uniform", uniform),
    ("batwing", batwing),
    ("upward cos^6 beam, 5 % down", lambda g: 0.05 * lambertian(g) if g <= 90 else 0.95 * narrow(180 - g)),
    ("direct 0.7", direct_indirect(0.7)),
    ("direct 0.5", direct_indirect(0.5)),
    ("direct 0.25", direct_indirect(0.25)),
    ("direct 0.05", direct_indirect(0.05)),
]

if __name__ == "__main__":
    for name, dist in CASES:
        mean = [dist(j) for j in range(181)]
        lower = factor(mean, 0.82051282051282 / (1 - 1 / 3))
        upper = factor(mean[::-1], 0.82051282051282 / (1 - 2 / 3))
        f = cumulative(mean)
        d = 0.0 if abs(f[180]) < 1e-8 else max(0.0, f[90] / f[180])
        print(f'{{"{name}", {upper:.12f}, {lower:.12f}, {d:.12f}, "{class_text(upper, lower, d)}"}},')

#!/usr/bin/env python3
"""Writes the indicator test fixtures of this folder: bars.csv (a fixed
series of 300 bars), params.csv (the parameters of each indicator) and
expected.csv (the expected lines, with a tolerance per value).

The textbook indicators are computed by Tulip Indicators' C code (fetched
with scripts/fetch_tulind.sh, compiled with gcc into a shared library and
called through ctypes). The indicators whose formulas differ from the
textbook are computed by a double-precision model written from the formulas
the chart uses, in this file. The script runs once by hand; the files it
writes are checked in. Run from anywhere:

    python3 tests/data/charts/make_fixtures.py
"""
import csv
import ctypes
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
M = 7654321.0
N_BARS = 300

# ---------------------------------------------------------------- bars
def make_bars():
    rnd = random.Random(20261215)
    bars = []
    close = 20.0
    for i in range(N_BARS):
        # Prices on a 0.05 grid: every change is 0 or at least 0.05, so the
        # chart's 0.01 dead band never hides a move.
        step = rnd.choice([-3, -2, -1, 0, 0, 1, 2, 3]) * 0.05
        open_ = max(5.0, round((close + rnd.choice([-1, 0, 1]) * 0.05) * 20) / 20)
        close = max(5.0, round((close + step) * 20) / 20)
        high = max(open_, close) + rnd.choice([0, 1, 2, 3]) * 0.05
        low = min(open_, close) - rnd.choice([0, 1, 2, 3]) * 0.05
        vol = rnd.randrange(1000, 90000) * 10
        bars.append((20260101 + i, round(open_, 2), round(high, 2), round(low, 2),
                     round(close, 2), vol))
    return bars

# ---------------------------------------------------------------- tulip
def load_tulip():
    src = os.path.join(ROOT, "build", "tulind")
    if subprocess.call([os.path.join(ROOT, "scripts", "fetch_tulind.sh"), src]) != 0:
        sys.exit("Tulip Indicators' sources are needed (npm pack tulind)")
    lib = os.path.join(tempfile.mkdtemp(), "libtulip.so")
    subprocess.check_call(["gcc", "-O2", "-shared", "-fPIC", "-o", lib,
                           os.path.join(src, "tiamalgamation.c"), "-lm"])
    return ctypes.CDLL(lib)

def tulip(lib, name, inputs, options, n_out):
    size = len(inputs[0])
    Arr = ctypes.c_double * size
    ins = (ctypes.POINTER(ctypes.c_double) * len(inputs))(*[Arr(*x) for x in inputs])
    opts = (ctypes.c_double * max(1, len(options)))(*options)
    start = getattr(lib, "ti_%s_start" % name)(opts)
    outs_arr = [Arr() for _ in range(n_out)]
    outs = (ctypes.POINTER(ctypes.c_double) * n_out)(*outs_arr)
    rc = getattr(lib, "ti_" + name)(size, ins, opts, outs)
    assert rc == 0, name
    # Output k belongs to bar start + k.
    res = []
    for o in outs_arr:
        line = [None] * size
        for k in range(size - start):
            line[start + k] = o[k]
        res.append(line)
    return res

def f32(x):
    # The value as the chart's bars hold it, a 32-bit float.
    return struct.unpack("f", struct.pack("f", x))[0]

def shift(x, k):
    return [None] * k + x[:len(x) - k]

def combine(f, *lines):
    return [None if any(v is None for v in vals) else f(*vals) for vals in zip(*lines)]

def sma_line(lib, x, p):
    # Tulip's average over the defined part of a line.
    first = next(i for i, v in enumerate(x) if v is not None)
    out = tulip(lib, "sma", [x[first:]], [p], 1)[0]
    return [None] * first + out

def tsum(lib, x, p):
    return tulip(lib, "sum", [x], [p], 1)[0]

# ---------------------------------------------------------------- models
def model_sma(x, p):
    # Average of the last p values; of all values so far before that.
    out = []
    for i in range(len(x)):
        w = x[max(0, i - p + 1):i + 1]
        out.append(sum(w) / (p if i >= p - 1 else i + 1))
    return out

def model_expmema(x, p):
    # Seeded with the running simple averages of the first p values, then
    # smoothed with weight 2 / (p + 1).
    out = model_sma(x[:p], p) if p <= len(x) else list(x)
    for i in range(p, len(x)):
        out.append(((p - 1) * out[i - 1] + 2 * x[i]) / (p + 1))
    return out

def model_ref(x, k):
    return x[:k] + x[:len(x) - k]

def model_sum(x, p):
    return [sum(x[max(0, i - p + 1):i + 1]) for i in range(len(x))]

def model_kdj(H, L, C, p1, m):
    n = len(C)
    K, D, J = [], [], []
    for i in range(n):
        if i >= p1 - 1:
            hh, ll = max(H[i - p1 + 1:i + 1]), min(L[i - p1 + 1:i + 1])
            rsv = 50.0 if abs(hh - ll) < 1e-5 else (C[i] - ll) * 100 / (hh - ll)
        else:
            # Before the window is full: the bar's own range.
            rsv = (C[i] - L[i]) * 100 / (H[i] - L[i]) if H[i] - L[i] > 1e-4 else 0.0
        k = rsv if i == 0 else (rsv + (m - 1) * K[-1]) / m
        d = k if i == 0 else (k + (m - 1) * D[-1]) / m
        K.append(k); D.append(d); J.append(m * k - (m - 1) * d)
    return K, D, J

def model_rsi(C, p):
    R = model_ref(C, 1)
    d = [c - r for c, r in zip(C, R)]
    rise = [v if (v >= 0.01 or abs(v) < 0.01) else 0.0 for v in d]
    fall = [0.0 if (v >= 0.01 or abs(v) < 0.01) else -v for v in d]
    U, W = model_expmema(rise, p), model_expmema(fall, p)
    return [u * 100 / (u + w) if u + w else 0.0 for u, w in zip(U, W)]

def model_dmi(H, L, C, p1, p2):
    n = len(C)
    RC = model_ref(C, 1)
    TR = [max(h - l, abs(h - rc), abs(rc - l)) for h, l, rc in zip(H, L, RC)]
    if n > p1:
        TR = model_expmema(TR, p1)
    RH = [C[0]] + H[:-1]
    RL = [C[0]] + L[:-1]
    HD = [h - rh for h, rh in zip(H, RH)]
    LD = [rl - l for rl, l in zip(RL, L)]
    DMP = [hd if hd > 0 and hd > ld else 0.0 for hd, ld in zip(HD, LD)]
    DMM = [ld if ld > 0 and ld > hd else 0.0 for hd, ld in zip(HD, LD)]
    if n > 14:
        DMP, DMM = model_expmema(DMP, p1), model_expmema(DMM, p1)
    PDI = [a * 100 / t for a, t in zip(DMP, TR)]
    MDI = [a * 100 / t for a, t in zip(DMM, TR)]
    ADX = model_expmema([abs(m - p) / (p + m) * 100 for p, m in zip(PDI, MDI)], p2)
    ADXR = model_expmema(ADX, p2) if n > p2 else ADX
    return PDI, MDI, ADX, ADXR

def model_cr(H, L, p1, p2, p3):
    HL = [h + l for h, l in zip(H, L)]
    MID = [v * 0.5 for v in model_ref(HL, 1)]
    U = [max(h - m, 0.0) for h, m in zip(H, MID)]
    W = [max(m - l, 0.0) for m, l in zip(MID, L)]
    CR = [su / sw * 100 for su, sw in zip(model_sum(U, p1), model_sum(W, p1))]
    A = model_sma(CR, p2)
    B = model_sma(A, p3)
    return CR, [None] * 5 + A[:-5], [None] * 9 + B[:-9]

def model_emv(H, L, V, p1, p2):
    HL = [h + l for h, l in zip(H, L)]
    RHL = model_ref(HL, 1)
    volume = [m / v for m, v in zip(model_sma(V, p1), V)]
    mid = [(hl - r) * 100 / hl for hl, r in zip(HL, RHL)]
    rng = [h - l for h, l in zip(H, L)]
    E = [md * vo * r / ma for md, vo, r, ma in zip(mid, volume, rng, model_sma(rng, p1))]
    EMV = model_sma(E, p1)
    return EMV, model_sma(EMV, p2)

def model_asi(O, H, L, C, p1):
    asi = [0.0]
    for i in range(1, len(C)):
        pO, pL, pC = O[i - 1], L[i - 1], C[i - 1]
        AA, BB, CC, DD = abs(H[i] - pC), abs(L[i] - pC), abs(H[i] - pL), abs(pC - pO)
        MX = max(AA, BB, CC)
        if abs(MX - AA) < 1e-6:
            R = AA + BB * 0.5 + DD * 0.25
        elif abs(MX - BB) < 1e-6:
            R = BB + AA * 0.5 + DD * 0.25
        else:
            R = CC + DD * 0.25
        SI = 0.0
        if abs(R) >= 1e-6:
            X = (pC + ((C[i] - pC) + (C[i] - O[i]) * 0.5)) - pO
            SI = 50 * X / R * max(AA, BB) / p1
        asi.append(asi[-1] + SI)
    return asi, model_sma(asi, p1)

def model_sar(H, L, C, N, p2, p3, p4):
    af0, step, afmax = p2 / 100, p3 / 100, p4 / 100
    S = list(C)
    low, high = L[0], H[0]
    for k in range(1, N):
        if H[k] > high:
            high = H[k]
        elif L[k] < low:
            low = L[k]
    S[N - 1] = low
    out = [high] * N
    ep, af, rising = H[0], af0, True
    for i in range(N, len(C)):
        ps = S[i - 1]
        if rising:
            if L[i] - ps < -1e-5:
                sar = max(ep + af0 * (L[i] - ep), max(H[i], H[i - 1]))
                rising, af, ep = False, af0, L[i]
            else:
                if H[i] - ep > 1e-5:
                    ep, af = H[i], (afmax if af + step >= afmax else af + step)
                sar = min(ps + af * (ep - ps), min(L[i], L[i - 1]))
        else:
            if H[i] - ps > 1e-5:
                sar = min(ps + af0 * (H[i] - ep), min(L[i], L[i - 1]))
                rising, af, ep = True, af0, H[i]
            else:
                if L[i] - ep < -1e-5:
                    ep, af = L[i], (afmax if af + step >= afmax else af + step)
                sar = max(ps + af * (ep - ps), max(H[i], H[i - 1]))
        S[i] = sar
        out.append(sar)
    return out

# ---------------------------------------------------------------- main
PARAMS = {  # zbIndex: (p1, p2, p3, p4)
    "MACD": (1, (11, 24, 8, 0)), "KDJ": (2, (9, 3, 3, 0)), "RSI": (3, (6, 12, 24, 0)),
    "BIAS": (4, (6, 12, 24, 0)), "DMA": (5, (10, 50, 10, 0)), "OBV": (6, (30, 0, 0, 0)),
    "ROC": (7, (12, 6, 0, 0)), "MTM": (8, (12, 6, 0, 0)), "CR": (9, (26, 10, 20, 0)),
    "DMI": (10, (14, 6, 0, 0)), "BRAR": (11, (26, 0, 0, 0)), "VR": (12, (26, 6, 0, 0)),
    "TRIX": (13, (12, 9, 0, 0)), "EMV": (14, (14, 9, 0, 0)), "WR": (15, (10, 6, 0, 0)),
    "CCI": (16, (14, 0, 0, 0)), "PSY": (17, (12, 6, 0, 0)), "DPO": (18, (20, 6, 0, 0)),
    "BOLL": (19, (20, 0, 0, 0)), "ASI": (20, (6, 0, 0, 0)), "SAR": (21, (10, 2, 2, 20)),
}

def main():
    bars = make_bars()
    O = [b[1] for b in bars]; H = [b[2] for b in bars]; L = [b[3] for b in bars]
    C = [b[4] for b in bars]; V = [float(b[5]) for b in bars]
    lib = load_tulip()
    rows = []

    def put(name, line, values, source, first, rel=1e-4, absolute=1e-4):
        for i, v in enumerate(values):
            # Every bar of the start, then a sample: the file stays small.
            if i < first or v is None or (i >= 40 and i % 10 != 3 and i != len(values) - 1):
                continue
            rows.append((name, i, line, "%.9g" % v, "%.3g" % max(absolute, rel * abs(v)), source))

    P = {k: v[1] for k, v in PARAMS.items()}
    # MACD: Tulip smooths 12/26 with fixed constants, so other periods are
    # used; its averages start from the first close, the chart's from a
    # simple average: compared once the start has decayed.
    s, l, g = P["MACD"][:3]
    macd, signal, hist = tulip(lib, "macd", [C], [s, l, g], 3)
    put("MACD", 1, macd, "tulip", 250); put("MACD", 2, signal, "tulip", 250)
    put("MACD", 3, [None if h is None else 2 * h for h in hist], "tulip", 250)
    put("BIAS", 1, combine(lambda c, m: (c - m) / m * 100, C, tulip(lib, "sma", [C], [6], 1)[0]), "tulip", 0)
    put("BIAS", 3, combine(lambda c, m: (c - m) / m * 100, C, tulip(lib, "sma", [C], [24], 1)[0]), "tulip", 0)
    dif = combine(lambda a, b: a - b, tulip(lib, "sma", [C], [10], 1)[0], tulip(lib, "sma", [C], [50], 1)[0])
    put("DMA", 1, dif, "tulip", 0); put("DMA", 2, sma_line(lib, dif, 10), "tulip", 0)
    obv = tulip(lib, "obv", [C, V], [], 1)[0]
    put("OBV", 1, obv, "tulip", 0, rel=2e-6, absolute=1.0)
    put("OBV", 2, sma_line(lib, obv, 30), "tulip", 29, rel=2e-6, absolute=1.0)
    roc = [None if v is None else v * 100 for v in tulip(lib, "roc", [C], [12], 1)[0]]
    put("ROC", 1, roc, "tulip", 0); put("ROC", 2, sma_line(lib, roc, 6), "tulip", 0)
    mtm = tulip(lib, "mom", [C], [12], 1)[0]
    put("MTM", 1, mtm, "tulip", 0); put("MTM", 2, sma_line(lib, mtm, 6), "tulip", 0)
    rc = shift(C, 1); rc[0] = C[0]
    su = tsum(lib, [max(h - r, 0.0) for h, r in zip(H, rc)], 26)
    sd = tsum(lib, [max(r - l, 0.0) for r, l in zip(rc, L)], 26)
    put("BRAR", 1, combine(lambda a, b: a / b * 100, su, sd), "tulip", 0)
    ar = combine(lambda a, b: a / b * 100, tsum(lib, [h - o for h, o in zip(H, O)], 26),
                 tsum(lib, [o - l for o, l in zip(O, L)], 26))
    put("BRAR", 2, ar, "tulip", 0)
    uv = tsum(lib, [v if c > r else 0.0 for c, r, v in zip(C, rc, V)], 26)
    dv = tsum(lib, [v if c < r else 0.0 for c, r, v in zip(C, rc, V)], 26)
    pv = tsum(lib, [v if c == r else 0.0 for c, r, v in zip(C, rc, V)], 26)
    vr = combine(lambda u, d, p: (2 * u + p) * 100 / (2 * d + p), uv, dv, pv)
    put("VR", 1, vr, "tulip", 0); put("VR", 2, sma_line(lib, vr, 6), "tulip", 0)
    # TRIX: the chart's smoothing carries a constant factor and starts from
    # the first close; the ratio removes the factor once the start decayed.
    # Tulip divides the change by the new value, the chart by the previous
    # one: t / (1 - t / 100) turns the one into the other.
    trix = [None if t is None else t / (1 - t / 100) for t in tulip(lib, "trix", [C], [12], 1)[0]]
    put("TRIX", 1, trix, "tulip", 250, absolute=2e-4)
    put("TRIX", 2, sma_line(lib, trix, 9), "tulip", 250, absolute=2e-4)
    wr1 = [None if v is None else -v for v in tulip(lib, "willr", [H, L, C], [10], 1)[0]]
    wr2 = [None if v is None else -v for v in tulip(lib, "willr", [H, L, C], [6], 1)[0]]
    put("WR", 1, wr1, "tulip", 0); put("WR", 2, wr2, "tulip", 9)
    put("CCI", 1, tulip(lib, "cci", [H, L, C], [14], 1)[0], "tulip", 0, rel=1e-3, absolute=1e-3)
    up = [1.0 if c - r > 1e-4 else 0.0 for c, r in zip(C, rc)]
    psy = [None if v is None else v / 12 * 100 for v in tsum(lib, up, 12)]
    put("PSY", 1, psy, "tulip", 0); put("PSY", 2, sma_line(lib, psy, 6), "tulip", 0)
    ma20 = tulip(lib, "sma", [C], [20], 1)[0]
    dpo = combine(lambda c, m: c - m, C, shift(ma20, 20 // 2 + 1))
    put("DPO", 1, dpo, "tulip", 0); put("DPO", 2, sma_line(lib, dpo, 6), "tulip", 0)
    lower, middle, upper = tulip(lib, "bbands", [C], [20, 2], 3)
    put("BOLL", 1, middle, "tulip", 0); put("BOLL", 2, upper, "tulip", 0)
    put("BOLL", 3, lower, "tulip", 0)
    emv, maemv = model_emv(H, L, V, 14, 9)
    put("EMV", 1, emv, "model", 0, absolute=1e-3); put("EMV", 2, maemv, "model", 0, absolute=1e-3)

    # The chart's own formulas, over the prices as the bars hold them (32-bit
    # floats): several of these formulas compare differences of prices, and
    # equal differences of decimal prices are not equal in binary.
    O, H, L, C = ([f32(v) for v in X] for X in (O, H, L, C))
    K, D, J = model_kdj(H, L, C, 9, 3)
    for line, values in enumerate((K, D, J), 1):
        put("KDJ", line, values, "model", 0, absolute=5e-4)
    for line, p in ((1, 6), (2, 12), (3, 24)):
        put("RSI", line, model_rsi(C, p), "model", 0)
    for line, values in enumerate(model_dmi(H, L, C, 14, 6), 1):
        put("DMI", line, values, "model", 0)
    for line, values in enumerate(model_cr(H, L, 26, 10, 20), 1):
        put("CR", line, values, "model", 0)
    asi, maasi = model_asi(O, H, L, C, 6)
    put("ASI", 1, asi, "model", 0, rel=1e-5, absolute=1e-3)
    put("ASI", 2, maasi, "model", 0, rel=1e-5, absolute=1e-3)
    put("SAR", 1, model_sar(H, L, C, 10, 2, 2, 20), "model", 0)

    with open(os.path.join(HERE, "bars.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["date", "open", "high", "low", "close", "volume"])
        for b in bars:
            w.writerow([b[0], "%.2f" % b[1], "%.2f" % b[2], "%.2f" % b[3], "%.2f" % b[4], b[5]])
    with open(os.path.join(HERE, "params.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["name", "index", "p1", "p2", "p3", "p4"])
        for name, (index, p) in PARAMS.items():
            w.writerow([name, index, *p])
    with open(os.path.join(HERE, "expected.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["name", "bar", "line", "value", "tolerance", "source"])
        w.writerows(rows)
    print("%d expected values" % len(rows))

if __name__ == "__main__":
    main()

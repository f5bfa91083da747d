#include "calc_zb.h"

#include <algorithm>

#include "line_kernels.h"

namespace charts {

namespace {

int16_t Clamp16(size_t n) { return int16_t(std::min<size_t>(n, INT16_MAX)); }

// Whether a value counts as true for COUNT.
bool IsTrue(float v) { return double(v) > 0.000001; }

}  // namespace

int16_t EZavCalcZb::GetMeanlessNum1(const Series& s, int16_t n) const {
    if (n < 1) return 0;
    n = std::min(n, Clamp16(s.size()));
    for (int16_t i = 0; i < n; ++i)
        if (s[i] != kNoValue) return i;
    return n;
}

void EZavCalcZb::SET_NULL(Series& a, int16_t from, int16_t num) const {
    if (from < 0) return;
    int k = std::min<int>(num, m_nDataNum);
    k = std::min<int>(k, int(a.size()) - from);
    for (int i = 0; i < k; ++i) a[from + i] = kNoValue;
}

int16_t EZavCalcZb::Count(const Series& a, const Series& b) const {
    int16_t c = std::min(m_nDataNum, Clamp16(std::min(a.size(), b.size())));
    return std::max<int16_t>(c, 0);
}

void EZavCalcZb::Average(const Series& x, Series& s, int16_t n, int16_t N,
                         bool fullAsNumbers) const {
    n = std::min(n, Clamp16(std::min(x.size(), s.size())));
    if (N < 1 || n < 1 || N > n) return;
    // The mark adds nothing to a sum but still counts in its divisor.
    Series& w = m_work;
    w.resize(size_t(n));
    if (avx2::Available()) {
        avx2::MarksAsZero(x.data(), w.data(), size_t(n));
    } else {
        for (size_t i = 0; i < size_t(n); ++i) w[i] = x[i] == kNoValue ? 0.0f : x[i];
    }
    const size_t windows = size_t(n - N + 1);
    float* out = s.data() + (N - 1);
    if (!fullAsNumbers && avx2::Available()) {
        // The sums and their texts in one pass.
        avx2::WindowAverageTexts(w.data(), windows, size_t(N), out);
    } else {
        Series& sums = m_sums;
        sums.resize(windows);
        WindowSums(w.data(), windows, size_t(N), sums.data());
        if (fullAsNumbers) {
            for (size_t k = 0; k < windows; ++k) out[k] = sums[k] / float(N);
        } else {
            TextsOfQuotients(sums.data(), float(N), out, windows);
        }
    }
    float head = 0;
    for (int i = 0; i <= N - 2; ++i) {
        head += w[size_t(i)];
        s[size_t(i)] = AsText(head / float(i + 1));
    }
}

void EZavCalcZb::SMA(Series& s, int16_t n, int16_t N) const { Average(s, s, n, N, false); }

void EZavCalcZb::SMA2(Series& s, int16_t n, int16_t N) const { Average(s, s, n, N, true); }

void EZavCalcZb::SMAInto(const Series& x, int16_t n, int16_t N, Series& out) const {
    if (&out == &x) return SMA(out, n, N);
    out.resize(x.size());
    const int16_t m = std::min(n, Clamp16(x.size()));
    if (N < 1 || m < 1 || N > m) {
        std::copy(x.begin(), x.end(), out.begin());
        return;
    }
    // Entries past the first m are x's own; the others are all averages.
    std::copy(x.begin() + m, x.end(), out.begin() + m);
    Average(x, out, m, N, false);
}

void EZavCalcZb::EMA(Series& s, int16_t n, int16_t N) const {
    n = std::min(n, Clamp16(s.size()));
    if (N < 1 || n < 2) return;
    for (int i = 1; i < n; ++i)
        s[size_t(i)] = AsText((float(N - 1) * s[size_t(i - 1)] + s[size_t(i)]) / float(N));
}

void EZavCalcZb::EXPMEMA(Series& s, int16_t n, int16_t N) const {
    if (N < 1) return;
    n = std::min(n, Clamp16(s.size()));
    SMA(s, std::min(n, N), N);
    for (int i = N; i < n; ++i)
        s[size_t(i)] =
            AsText((float(N - 1) * s[size_t(i - 1)] + 2.0f * s[size_t(i)]) / float(N + 1));
}

void EZavCalcZb::QLMEMA(Series& s, int16_t n, int16_t N) const {
    n = std::min(n, Clamp16(s.size()));
    if (n < 1 || N < 1) return;
    SMA(s, std::min(n, N), N);
    if (!(N < n) || s.size() <= size_t(N)) return;
    const float a = 2.0f / float(N + 1);
    const float b = 1.0f - a;
    float p = s[size_t(N - 1)];
    float x = s[size_t(N)];
    for (int i = N; i < n; ++i) {
        float y = b * p + a * x;
        s[size_t(i)] = y;
        p = y;
        if (size_t(i + 1) < s.size()) x = s[size_t(i + 1)];
    }
}

void EZavCalcZb::REF(Series& o, const Series& x, int16_t N) const {
    int16_t C = Count(o, x);
    if (N < 0 || C <= N) return;
    // Backwards, so that a reference within one series reads its old entries.
    for (int k = C - N - 1; k >= 0; --k) o[size_t(N + k)] = x[size_t(k)];
}

void EZavCalcZb::SUM(Series& o, const Series& x, int16_t N) const {
    int16_t C = Count(o, x);
    int w = (N >= 1 && N <= C) ? N : C;
    int st = GetMeanlessNum1(x, C);
    if (w < 1 || st >= C) return;
    float r = 0;
    int j = st;
    if (&o == &x) {
        // A sum into its own input reads back the texts it wrote.
        for (int taken = 0; taken < w && j < C; ++taken, ++j) {
            r = r + x[size_t(j)];
            o[size_t(j)] = AsText(r);
        }
        for (; j < C; ++j) {
            float d = x[size_t(j)] - x[size_t(j - w)];
            r = r + d;
            o[size_t(j)] = AsText(r);
        }
        return;
    }
    if (wide::Available()) {
        wide::RunningSumTexts(x.data(), size_t(st), size_t(C), size_t(w), o.data());
        return;
    }
    if (avx2::Available()) {
        avx2::RunningSumTexts(x.data(), size_t(st), size_t(C), size_t(w), o.data());
        return;
    }
    // The running sum first, its texts after, all at once.
    for (int taken = 0; taken < w && j < C; ++taken, ++j) {
        r = r + x[size_t(j)];
        o[size_t(j)] = r;
    }
    for (; j < C; ++j) {
        float d = x[size_t(j)] - x[size_t(j - w)];
        r = r + d;
        o[size_t(j)] = r;
    }
    TextsOf(o.data() + st, o.data() + st, size_t(C - st));
}

void EZavCalcZb::SUB(const Series& a, const Series& b, int16_t n, Series& r) {
    n = std::min(n, Clamp16(std::min({a.size(), b.size(), r.size()})));
    for (int i = 0; i < n; ++i) r[size_t(i)] = a[size_t(i)] - b[size_t(i)];
}

void EZavCalcZb::SUB1(const Series& a, const Series& b, int16_t n, Series& r) { SUB(a, b, n, r); }

void EZavCalcZb::ExponentialSeeded(Series& o, const Series& x, int16_t N, bool asText) const {
    int16_t C = Count(o, x);
    int st = GetMeanlessNum1(o, C);
    if (N < 0 || st + N > C || st >= C) return;
    o[size_t(st)] = x[size_t(st)];
    const float prevWeight = float(N - 1);
    const float divisor = float(N + 1);
    for (int i = st + 1; i < C; ++i) {
        float v = prevWeight * o[size_t(i - 1)] / divisor + 2.0f * x[size_t(i)];
        o[size_t(i)] = asText ? AsText(v) : v;
    }
}

void EZavCalcZb::EXPMA(Series& o, const Series& x, int16_t N) const {
    ExponentialSeeded(o, x, N, true);
}

void EZavCalcZb::EXPMA2(Series& o, const Series& x, int16_t N) const {
    ExponentialSeeded(o, x, N, false);
}

template <bool kHighest>
void EZavCalcZb::Extreme(Series& o, const Series& x, int16_t N) const {
    int16_t C = Count(o, x);
    int w = N >= 1 ? N : C;
    int st = GetMeanlessNum1(x, C);
    // Ties go to the newer entry.
    auto better = [&x](int a, int m) {
        return kHighest ? !(x[size_t(a)] < x[size_t(m)]) : !(x[size_t(a)] > x[size_t(m)]);
    };
    // Without a NaN to read, the entry chosen is the newest of the highest
    // (lowest) of its window, which short windows find many at a time.
    constexpr int kShortWindow = 64;
    if (w <= kShortWindow && &o != &x && st < C &&
        std::none_of(x.begin() + st, x.begin() + C, [](float v) { return std::isnan(v); })) {
        const int first = std::max(st + 1, st + w - 1);
        if (w >= 3 && w == C) {
            // The windows not yet full are drawn only when one spans all.
            float soFar = x[size_t(st)];
            for (int i = st + 1; i < first && i < C; ++i) {
                const float v = x[size_t(i)];
                soFar = (kHighest ? soFar > v : soFar < v) ? soFar : v;
                o[size_t(i)] = soFar;
            }
        }
        if (first < C) {
            if constexpr (kHighest) {
                WindowHighs(x.data(), size_t(first), size_t(C), size_t(w), o.data());
            } else {
                WindowLows(x.data(), size_t(first), size_t(C), size_t(w), o.data());
            }
        }
        return;
    }
    int m = st;
    int i = st + 1;
    if (w >= 3) {
        for (int k = 0; k < w - 2 && i < C; ++k, ++i) {
            if (better(i, m)) m = i;
            if (w == C) o[size_t(i)] = x[size_t(m)];
        }
    }
    for (; i < C; ++i) {
        if (i - m >= w) {
            m = i - w + 1;
            for (int j = i - w + 2; j <= i; ++j)
                if (better(j, m)) m = j;
        } else if (better(i, m)) {
            m = i;
        }
        o[size_t(i)] = x[size_t(m)];
    }
}

void EZavCalcZb::HHV(Series& o, const Series& x, int16_t N) const { Extreme<true>(o, x, N); }

void EZavCalcZb::LLV(Series& o, const Series& x, int16_t N) const { Extreme<false>(o, x, N); }

void EZavCalcZb::LOW_HIGH(const std::vector<Analyse_Unit>& bars, int16_t current, int16_t N,
                          float& low, float& high) {
    if (bars.empty() || current < 0) return;
    int cur = std::min<int>(current, int(bars.size()) - 1);
    int f = cur - N + 1;
    if (f <= 0) f = 0;
    if (f > cur) f = cur;
    high = bars[size_t(f)].highp;
    low = bars[size_t(f)].lowp;
    for (int k = f + 1; k <= cur; ++k) {
        if (bars[size_t(k)].highp > high) {
            high = bars[size_t(k)].highp;
        } else if (bars[size_t(k)].lowp < low) {
            low = bars[size_t(k)].lowp;
        }
    }
}

void EZavCalcZb::AVEDEV(Series& o, const Series& x, int16_t N) const {
    int16_t C = Count(o, x);
    int st = GetMeanlessNum1(x, C);
    if (N < 1 || st + N > C) return;
    const double dN = N;
    // The moving mean: each step in double precision, kept as a float.
    Series& means = m_work;
    means.resize(size_t(C));
    float m = 0;
    for (int j = st; j < st + N; ++j) m = float(double(m) + double(x[size_t(j)]) / dN);
    means[size_t(st + N - 1)] = m;
    for (int i = st + N; i < C; ++i) {
        float d = x[size_t(i)] - x[size_t(i - N)];
        m = float(double(m) + double(d) / dN);
        means[size_t(i)] = m;
    }
    const int first = st + N - 1;
    Series& sums = m_sums;
    sums.resize(size_t(C - first));
    WindowAbsDeviations(x.data(), means.data(), size_t(first), size_t(C), size_t(N), sums.data());
    // A float sum over a small whole number gives the same float in double
    // precision as in float, so the quotients are taken as floats.
    TextsOfQuotients(sums.data(), float(N), o.data() + first, sums.size());
}

void EZavCalcZb::STD(Series& o, const Series& x, int16_t N) const {
    int16_t C = Count(o, x);
    int st = GetMeanlessNum1(x, C);
    if (N < 1 || st + N > C) return;
    const float fN = float(N);
    Series& means = m_work;
    means.resize(size_t(C));
    const int first = st + N - 1;
    Series& sums = m_sums;
    sums.resize(size_t(C - first));
    if (wide::Available()) {
        wide::MeansAndSquaredDeviations(x.data(), size_t(st), size_t(C), size_t(N), means.data(),
                                        sums.data());
        TextsOfRoots(sums.data(), fN, o.data() + first, sums.size());
        return;
    }
    if (avx2::Available()) {
        avx2::MeansAndSquaredDeviations(x.data(), size_t(st), size_t(C), size_t(N), means.data(),
                                        sums.data());
        TextsOfRoots(sums.data(), fN, o.data() + first, sums.size());
        return;
    }
    float m = 0;
    for (int j = st; j < st + N; ++j) m = m + x[size_t(j)] / fN;
    means[size_t(st + N - 1)] = m;
    for (int i = st + N; i < C; ++i) {
        m = m + (x[size_t(i)] - x[size_t(i - N)]) / fN;
        means[size_t(i)] = m;
    }
    WindowSquaredDeviations(x.data(), means.data(), size_t(first), size_t(C), size_t(N),
                            sums.data());
    TextsOfRoots(sums.data(), fN, o.data() + first, sums.size());
}

void EZavCalcZb::COUNT(Series& o, const Series& x, int16_t N) const {
    int16_t C = Count(o, x);
    int w = N >= 1 ? N : C;
    int st = GetMeanlessNum1(x, C);
    if (w < 1 || st >= C) return;
    int16_t c = 0;
    int j = st;
    for (int taken = 0; taken < w && j < C; ++taken, ++j) {
        if (IsTrue(x[size_t(j)])) ++c;
        o[size_t(j)] = float(c);
    }
    // Without branches: whether an entry is true is as good as random, and
    // a mispredicted branch costs more than the arithmetic.
    for (; j < C; ++j) {
        const int leaving = IsTrue(x[size_t(j - w)]) ? 1 : 0;
        const int entering = IsTrue(x[size_t(j)]) ? 1 : 0;
        c = int16_t(c - (leaving & (c > 0 ? 1 : 0)) + entering);
        o[size_t(j)] = float(c);
    }
}

void EZavCalcZb::Dma(Series& o, const Series& x, const Series& a) const {
    int16_t C = std::min(Count(o, x), Clamp16(a.size()));
    if (C < 1) return;
    // Starts after the first bar at which both the input and the weight have
    // a value; that bar seeds the average with its own input.
    int st = std::max(GetMeanlessNum1(x, C), GetMeanlessNum1(a, C));
    if (st >= C) return;
    o[size_t(st)] = x[size_t(st)];
    for (int i = st + 1; i < C; ++i) {
        float w = a[size_t(i)];
        float v = double(w - 1.0f) < 0.00001 ? w * x[size_t(i)] + (1.0f - w) * o[size_t(i - 1)]
                                             : x[size_t(i)];
        o[size_t(i)] = AsText(v);
    }
}

}  // namespace charts

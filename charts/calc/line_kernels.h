// Whole-line kernels under the indicator primitives: the six-decimal
// rounding of a line and the moving-window sums, each giving exactly what
// the element-by-element form gives (the same float operations in the same
// order per element), only many elements at a time.
#pragma once

#include <cstddef>

namespace charts {

// out[i] = AsText(in[i]) for i in [0, n); in and out may be the same line.
void TextsOf(const float* in, float* out, size_t n);

// out[i] = AsText(in[i] / divisor) for i in [0, n); in and out may be the
// same line.
void TextsOfQuotients(const float* in, float divisor, float* out, size_t n);

// out[i] = AsText(sqrt(in[i] / divisor)) for i in [0, n); in and out may be
// the same line.
void TextsOfRoots(const float* in, float divisor, float* out, size_t n);

// out[i] = w[i] + w[i+1] + ... + w[i+N-1] for i in [0, count), each sum
// taken in float from its oldest entry to its newest.
void WindowSums(const float* w, size_t count, size_t N, float* out);

// sums[i - first] = |x[i] - m[i]| + |x[i-1] - m[i]| + ... + |x[i-N+1] - m[i]|
// for i in [first, end), each added in float from the newest entry to the
// oldest.
void WindowAbsDeviations(const float* x, const float* m, size_t first, size_t end, size_t N,
                         float* sums);
// The same with the squares of the differences.
void WindowSquaredDeviations(const float* x, const float* m, size_t first, size_t end, size_t N,
                             float* sums);

// out[i] for i in [first, end) = the newest of the highest (lowest) entries
// among x[i - N + 1] .. x[i]: the entries folded oldest first, each one
// taken when it is not below (above) the value so far. N >= 1, first >=
// N - 1, and no entry read is a NaN.
void WindowHighs(const float* x, size_t first, size_t end, size_t N, float* out);
void WindowLows(const float* x, size_t first, size_t end, size_t N, float* out);

// The forms of the kernels, narrowest first: the portable one (built for
// AVX2 and the baseline), the fused kernels in 256-bit vectors (AVX2) and
// everything in 512-bit vectors (AVX-512 F, DQ and VL). All give the same
// results bit for bit.
enum class KernelPath { kPortable, kAvx2, kAvx512 };

// The form the calls below take: the widest the processor runs, or a
// narrower one named by CHART_KERNEL_PATH ("portable", "avx2" or "avx512")
// in the environment when the first call is made, so that a benchmark can
// measure a narrower form on a wider machine. A form the processor lacks
// is never taken.
KernelPath KernelPathInUse();
const char* KernelPathName(KernelPath path);

// The kernels above come in two forms with the same results: one in
// 512-bit vectors, taken on the AVX-512 path, and a portable one (built for
// AVX2 and the baseline) taken elsewhere; the roundings also in 256-bit
// vectors (namespace avx2 below), taken on the AVX2 path. Each form is
// named here so that it can be checked on any machine that runs it.
#define CHART_LINE_KERNELS(ns)                                                                   \
    namespace ns {                                                                               \
    void TextsOf(const float* in, float* out, size_t n);                                         \
    void TextsOfQuotients(const float* in, float divisor, float* out, size_t n);                 \
    void TextsOfRoots(const float* in, float divisor, float* out, size_t n);                     \
    void WindowSums(const float* w, size_t count, size_t N, float* out);                         \
    void WindowAbsDeviations(const float* x, const float* m, size_t first, size_t end, size_t N, \
                             float* sums);                                                       \
    void WindowSquaredDeviations(const float* x, const float* m, size_t first, size_t end,       \
                                 size_t N, float* sums);                                         \
    void WindowHighs(const float* x, size_t first, size_t end, size_t N, float* out);            \
    void WindowLows(const float* x, size_t first, size_t end, size_t N, float* out);             \
    }
CHART_LINE_KERNELS(wide)
CHART_LINE_KERNELS(portable)
#undef CHART_LINE_KERNELS
struct SmoothingLane;
struct Analyse_Unit;
struct SarLaneRun;
namespace wide {
// Whether the 512-bit forms are in use (KernelPathInUse).
bool Available();
// SmoothingLanes (below), eight lanes to a vector.
void SmoothingLanes(const SmoothingLane* lanes, int groups, int passes, int steps, float prevWeight,
                    float divisor, float (*state)[2]);
// BOLL's bands: for i in [0, end), the floats at first + i * stride get
// Drawable(M[i]), Drawable(M[i] + 2 * S[i]) and Drawable(M[i] - 2 * S[i]);
// the float after them is left as it is.
void StoreBands(const float* M, const float* S, size_t end, float* first, size_t stride);
// BOLL's bands over the closes x[0, n) with a period of N (1 <= N <= n,
// x[0] not the mark), in one pass: for every record i in [0, n) the floats
// at records + i * stride get Drawable(M[i]), Drawable(M[i] + 2 * S[i]) and
// Drawable(M[i] - 2 * S[i]), where M is x's simple moving average as
// Average gives it (the mark taken as 0) and S is STD's deviation of x (the
// close itself before bar N - 1); the float after them is left as it is.
// entries, d and means are lines of n floats for the pass's own use.
void BollBands(const float* x, size_t n, size_t N, float* entries, float* d, float* means,
               float* records, size_t stride);
// The same with two lines: the floats at first + i * stride get
// Drawable(a[i]) and Drawable(b[i]).
void StorePairs(const float* a, const float* b, size_t end, float* first, size_t stride);
// The moving mean of N entries over x[st, end) and the squared deviations
// from it: m = 0, m = m + x[j] / N for j in [st, st + N), then m = m +
// (x[i] - x[i - N]) / N; means[i] gets the mean of each window ending at i
// from st + N - 1 on, and sums as WindowSquaredDeviations from there.
void MeansAndSquaredDeviations(const float* x, size_t st, size_t end, size_t N, float* means,
                               float* sums);
// A running sum of x over [st, end) in float, each entry added in turn and,
// once w entries are in, x[j] - x[j - w] added for entry j; o[j] gets
// AsText of the sum at j. x and o are distinct lines.
void RunningSumTexts(const float* x, size_t st, size_t end, size_t w, float* o);
// OBV's lines from the closes and volumes of n bars, with its moving
// average over N bars (1 <= N <= n), straight into n chart records: for
// each bar its signed volume (the volume where the close rose by more than
// 0.01 on the close before, its negation where it fell by more, else +0),
// the running sum of those in float as a text (SUM over all bars), the
// average of the last N such texts (SMA: the "no value" mark counted as 0)
// and both stored into the record as a drawing takes them (StorePairs).
// The four lines hold n floats each and are left with the signed volumes,
// the texts, the texts with the mark as 0, and the averages.
struct ObvPass {
    const float* close;
    const float* volume;
    size_t n, N;
    float *signedVolumes, *sums, *windowed, *averages;
    float* firstRecord;
    size_t stride;
};
void ObvLines(const ObvPass& pass);
// TrixLanes (below) with four groups, sixteen lanes in all, except that
// the lanes store their t1 and t2 only for `keepFor` steps from `warmup`
// on (at least; t3 always).
void TrixLanes16(const float* x, const int* begin, int steps, int warmup, int keepFor, float prev,
                 float divisor, float (*state)[3], float* TR, float* T1, float* T2);
}  // namespace wide

// A line and the moving average of its texts (or of the line itself)
// straight into n chart records: record i gets Drawable(line[i]) and
// Drawable(m[i]), where m is what SMA over n entries with a period of N
// makes of the entries (for N < 1 or N > n the entries themselves). The
// floats at firstRecord + i * stride take the pair; the others are left as
// they are. entries (n floats, apart from the line) is the pass's working
// room.
struct LineAndAveragePass {
    const float* line;
    bool texts;  // the average is of AsText(line[i]), else of line[i]
    size_t n, N;
    float* entries;
    float* firstRecord;
    size_t stride;
};

// EMV's terms of n entries: E[i] = AsText(Ratio(mid * volume * HmL[i],
// MAHL[i])), where volume = AsText(Ratio(MAV[i], volume[i])) and mid =
// AsText(Ratio((HL[i] - back) * 100, HL[i])), back being HL[i - 1] (HL[0]
// for the first entry). Ratio is indicator_steps.h's guarded quotient.
struct EmvTermsPass {
    const float *HL, *HmL, *MAV, *volume, *MAHL;
    size_t n;
    float* E;
};

// The roundings and the fused kernels of namespace wide in 256-bit
// vectors, with the same results, for the AVX2 path.
namespace avx2 {
// Whether the processor runs these forms (tests check them wherever it
// does).
bool Supported();
// Whether they are in use (KernelPathInUse).
bool Available();
// The roundings of lines as above, eight values to a vector.
void TextsOf(const float* in, float* out, size_t n);
void TextsOfQuotients(const float* in, float divisor, float* out, size_t n);
void TextsOfRoots(const float* in, float divisor, float* out, size_t n);
// out[i] = in[i], or +0 where that is the "no value" mark, for i in [0, n).
void MarksAsZero(const float* in, float* out, size_t n);
// out[i] = AsText(s / N) for i in [0, count), s being WindowSums' sum of
// w[i] .. w[i + N - 1], in one pass.
void WindowAverageTexts(const float* w, size_t count, size_t N, float* out);
void StoreBands(const float* M, const float* S, size_t end, float* first, size_t stride);
void BollBands(const float* x, size_t n, size_t N, float* entries, float* d, float* means,
               float* records, size_t stride);
void StorePairs(const float* a, const float* b, size_t end, float* first, size_t stride);
void MeansAndSquaredDeviations(const float* x, size_t st, size_t end, size_t N, float* means,
                               float* sums);
void RunningSumTexts(const float* x, size_t st, size_t end, size_t w, float* o);
void ObvLines(const wide::ObvPass& pass);
// sum[i] = AsText(a[i] + b[i]) and difference[i] = AsText(a[i] - b[i]) for
// i in [0, n).
void SumAndDifferenceTexts(const float* a, const float* b, size_t n, float* sum,
                           float* difference);
// EMV's terms (EmvTermsPass, above) in one pass.
void EmvTerms(const EmvTermsPass& pass);
// LineAndAveragePass (above) in one pass.
void LineAndAverage(const LineAndAveragePass& pass);
// MACD's lines into the records: for i in [0, end), the floats at first +
// i * stride get dif = Drawable(DIF[i]), dea = Drawable(DEA[i]) and
// Drawable(2 * (dif - dea)); the float after them is left as it is.
void StoreMacdLines(const float* DIF, const float* DEA, size_t end, float* first, size_t stride);
// Steps [from, to) of four lanes of MACD's recurrences: lane q takes the
// closes from entry begin[q] on, and per step s = b1 * s + a1 * close, g =
// b2 * g + a2 * close, dif = s - g and d = b3 * d + a3 * dif; lanes below
// `storing` store dif and d at their entry of DIF and DEA. state[q] holds
// lane q's {s, g, d} on entry and on return.
struct MacdLanesPass {
    const float* close;
    const int* begin;
    float a1, b1, a2, b2, a3, b3;
    float *DIF, *DEA;
};
void MacdLanes4(const MacdLanesPass& pass, int from, int to, int storing, float (*state)[3]);
void TrixLanes16(const float* x, const int* begin, int steps, int warmup, int keepFor, float prev,
                 float divisor, float (*state)[3], float* TR, float* T1, float* T2);
// The first bar in [from, to) whose open, high, low, close or volume (as
// float(double(volume))) differs in its bits from entry i of raw[0] ..
// raw[4], or one in the same block of eight before it; `to` when none does.
size_t FirstChangedBar(const Analyse_Unit* bars, const float* const* raw, size_t from, size_t to);
// count (1 to 4) lines into records: for i in [0, end), the floats at
// first + i * stride get Drawable(lines[0][i]) .. Drawable(lines[count -
// 1][i]); those after them are left as they are.
void StoreLines(const float* const* lines, int count, size_t end, float* first, size_t stride);
// RSI's rises and falls of the closes C[0, n): for bars i from 1 on, in
// whole blocks of eight, d = C[i] - C[i - 1] goes into rises[k][i] (and +0
// into falls[k][i]) when its whole thousandths are at least 0.01 or under
// 0.01 either way, else -d into falls[k][i] (and +0 into rises[k][i]), for
// k in [0, copies). Returns the first bar not written (1 when none is).
size_t SplitChanges(const float* C, size_t n, float* const* rises, float* const* falls,
                    int copies);
// KDJ's raw stochastic values for bars i in [0, end), in whole blocks of
// eight: from the window's highest HH[i] and lowest LL[i] where both are
// below the "no value" mark, else from the bar's own high H[i] and low L[i],
// each as CalcKDJ's element-by-element form gives it. Returns the first bar
// not written.
size_t StochasticValues(const float* HH, const float* LL, const float* H, const float* L,
                        const float* C, size_t end, float* RSV);
// CR's moves from the midpoint of the bar before: for bars i from 1 on, in
// whole blocks of eight, with m = AsText(H[i - 1] + L[i - 1]) * 0.5, up[i] =
// AsText(max(H[i] - m, +0)) and down[i] = AsText(max(m - L[i], +0)) (a NaN
// move as +0). Returns the first bar not written (1 when none is).
size_t MidpointMoves(const float* H, const float* L, size_t n, float* up, float* down);
// DMI's true range and directional movements: for bars i from 1 on, in
// whole blocks of eight, TR[i] = AsText of the first largest of H[i] - L[i],
// |H[i] - C[i - 1]| and |C[i - 1] - L[i]|; with hd = AsText(H[i] - H[i - 1])
// and ld = AsText(L[i - 1] - L[i]), DMP[i] = hd where hd > 0 and hd > ld,
// else +0, and DMM[i] likewise with the two swapped. Returns the first bar
// not written (1 when none is).
size_t DirectionalMoves(const float* H, const float* L, const float* C, size_t n, float* TR,
                        float* DMP, float* DMM);
// AsText(v), its rounding to whole millionths by one instruction.
float TextOfOne(float v);
// ASI's line over n >= 1 bars from their opens, highs, lows and closes:
// out[0] = 0, out[i] = AsText(out[i - 1] + SwingIndex of bar i after bar
// i - 1 with the period given).
void SwingIndexSums(const float* O, const float* H, const float* L, const float* C, size_t n,
                    float period, float* out);
// SmoothingLanes and KdjLanes (below), eight lanes to a vector.
void SmoothingLanes(const SmoothingLane* lanes, int groups, int passes, int steps, float prevWeight,
                    float divisor, float (*state)[2]);
void KdjLanes(const SmoothingLane* lanes, int groups, int steps, float m, float (*state)[2]);
// SAR's chain in lanes side by side (see SarLaneRun), eight to a vector.
void SarLanes(const SarLaneRun& run);
}  // namespace avx2

// Runs of TRIX's three chained passes side by side, four lanes per group
// (one to three groups): per step t1 = AsText(prev * t1 / divisor + 2 * x),
// then t2 from t1 and t3 from t2 alike. Lane q takes x[begin[q] + j] for j
// in [0, steps) and, from step 0 (lane 0) or `warmup` (the others) on,
// stores its t3, t1 and t2 at that entry of TR, T1 and T2. state[q] holds
// lane q's three passes on entry and on return.
void TrixLanes(const float* x, const int* begin, int groups, int steps, int warmup, float prev,
               float divisor, float (*state)[3], float* TR, float* T1, float* T2);

// One lane of SmoothingLanes: its input and its outputs from the lane's
// first step on, and the step from which it stores.
struct SmoothingLane {
    const float* in;
    float* out[2];
    int writeFrom;
};

// Runs of one or two chained smoothing passes, four lanes per group (one to
// six groups of one pass, one to three of two): per step s1 = AsText((prevWeight * s1 + 2 * x) /
// divisor) and, with two passes, s2 likewise from s1. Lane k of group g is lanes[4 * g + k]; it
// takes in[j] for j in [0, steps) and, from step writeFrom on, stores pass p's value at out[p][j].
// state[lane][p] holds pass p of the lane on entry and on return. Inputs are never outputs.
void SmoothingLanes(const SmoothingLane* lanes, int groups, int passes, int steps, float prevWeight,
                    float divisor, float (*state)[2]);

// Runs of KDJ's K and D side by side, four lanes per group (one to three
// groups), laid out as for SmoothingLanes: per step k' = (x + (m - 1) * k) /
// m, d = Drawable((k' + (m - 1) * d) / m) and k = Drawable(k'), where
// Drawable turns an infinity or NaN into the "no value" mark. out[0] gets
// k, out[1] d; state[lane] is {k, d}.
void KdjLanes(const SmoothingLane* lanes, int groups, int steps, float m, float (*state)[2]);

}  // namespace charts

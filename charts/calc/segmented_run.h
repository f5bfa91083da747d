// Recurrences that shrink the distance between two runs at every step, run
// as segments side by side and matched exactly to the single run.
//
// A run of such a recurrence is as slow as the chain of operations of one
// step. Every step shrinks the distance between two runs and both are
// rounded alike, so a run started anywhere from a guess soon holds exactly
// the true values. The entries are cut into segments; all but the first
// start a while before their segment from a guess, and all step as the
// lanes of vectors. Then, segment by segment, the true state entering it is
// carried on step by step until it equals the state the guessed run stored
// there (from then on the guessed run is the true one, as a step depends on
// nothing but its state and its entry); where it never does, the carried
// values replace the guessed ones. The result is the single run's, value
// for value, whatever the guesses.
#pragma once

#include <algorithm>
#include <climits>

namespace charts {

// Runs `count` chains of a recurrence over entries [from, end). The steps
// object gives its state's size in floats, kState, and for chain c:
//   Seed(c, s)           the true state before entry `from`;
//   Guess(c, s, i)       a guess of the state before entry i;
//   Step(c, s, i)        the state after entry i from the one before it;
//   Store(c, s, i)       writes the state as entry i's values;
//   Stored(c, s, i)      whether entry i's values are the state, bit for bit;
//   Lanes(begin, S, warmup, steps, state)
//                        runs S segment lanes of every chain side by side
//                        for `steps` steps, lane S * c + k from entry
//                        begin[k] with state[S * c + k], lanes k >= 1
//                        storing from their step `warmup` on, and leaves each
//                        lane's last state in `state`.
// Segments per chain are a multiple of four, at most laneRoom / count, and
// each at least twice its warm-up long; with none the chains run one by one.
// Lanes need keep the values that Stored reads only for the first
// `matchWithin` entries of each segment: a carried run that has not met the
// lane's by then is carried to the segment's end.
template <class Steps>
void RunInSegments(const Steps& steps, int count, int from, int end, int warmup, int laneRoom,
                   int matchWithin = INT_MAX) {
    constexpr int kMostLanes = 24;
    const int length = end - from;
    int S = std::min(laneRoom, kMostLanes) / count / 4 * 4;
    while (S > 0 && (warmup < 1 || length < 2 * S * warmup)) S -= 4;
    constexpr int K = Steps::kState;
    float state[kMostLanes][K];
    if (S == 0) {
        for (int c = 0; c < count; ++c) {
            float(&s)[K] = state[c];
            steps.Seed(c, s);
            for (int i = from; i < end; ++i) {
                steps.Step(c, s, i);
                steps.Store(c, s, i);
            }
        }
        return;
    }
    // Segment k covers [start[k], start[k + 1]); its lane begins at begin[k].
    int start[kMostLanes + 1], begin[kMostLanes];
    const int segment = (length - warmup) / S;
    start[0] = from;
    begin[0] = from;
    for (int k = 1; k < S; ++k) {
        start[k] = from + warmup + k * segment;
        begin[k] = start[k] - warmup;
    }
    start[S] = end;
    for (int c = 0; c < count; ++c) {
        steps.Seed(c, state[S * c]);
        for (int k = 1; k < S; ++k) steps.Guess(c, state[S * c + k], begin[k]);
    }
    // All lanes take the same number of steps, the last then a few more
    // alone; the guessed lanes store nothing while they warm up.
    const int common = warmup + segment;
    steps.Lanes(begin, S, warmup, common, state);
    for (int c = 0; c < count; ++c) {
        float(&last)[K] = state[S * c + S - 1];
        for (int i = begin[S - 1] + common; i < end; ++i) {
            steps.Step(c, last, i);
            steps.Store(c, last, i);
        }
        float carried[K];
        std::copy(state[S * c], state[S * c] + K, carried);
        for (int k = 1; k < S; ++k) {
            int i = start[k];
            const int matchEnd = start[k] + std::min(matchWithin, start[k + 1] - start[k]);
            for (; i < matchEnd; ++i) {
                steps.Step(c, carried, i);
                if (steps.Stored(c, carried, i)) break;
                steps.Store(c, carried, i);
            }
            if (i == matchEnd) {
                for (; i < start[k + 1]; ++i) {
                    steps.Step(c, carried, i);
                    steps.Store(c, carried, i);
                }
            }
            if (i < start[k + 1]) std::copy(state[S * c + k], state[S * c + k] + K, carried);
        }
    }
}

}  // namespace charts

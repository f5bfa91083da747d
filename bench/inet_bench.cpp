// Named-service calls over one INET connection opened at protection level 2
// (session cipher on) against the loopback server's INET side, beside raw
// jobs carrying the same bodies over the same connection without the INET
// layer (no service name, no cipher). One call at a time gives p50 and p99
// latency; 32 in flight give calls per second. The composite open (connect,
// touch, key exchange, account check) is timed once the local key pair
// exists.
#include <benchmark/benchmark.h>

#include "inet_calls.h"

namespace {

void BM_InetNamedService(benchmark::State& state) { benchkit::InetCalls::Run(state, true); }
void BM_RawSameBody(benchmark::State& state) { benchkit::InetCalls::Run(state, false); }

BENCHMARK(BM_InetNamedService)->Arg(1)->Arg(32)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RawSameBody)->Arg(1)->Arg(32)->Iterations(1)->UseRealTime();

}  // namespace

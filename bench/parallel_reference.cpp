// SPDX-License-Identifier: MIT
// What the processors give a perfectly parallel load: a fixed amount of arithmetic in 400
// equal pieces, taken by THREADS threads from a shared counter as batch's jobs take programs,
// with nothing else shared. Its time on one thread over its time on N threads, measured
// beside batch, is the speed-up batch is compared with.
//
//   parallel_reference THREADS STEPS

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr unsigned long long kPieces = 400;

unsigned long long Steps(unsigned long long n, unsigned long long x) {
  for (unsigned long long i = 0; i < n; ++i) {  // xorshift: nothing to vectorise or fold
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
  }
  return x;
}

struct alignas(64) Result {  // one cache line a thread
  unsigned long long value = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: parallel_reference THREADS STEPS\n");
    return 2;
  }
  const unsigned long threads = std::strtoul(argv[1], nullptr, 10);
  const unsigned long long steps = std::strtoull(argv[2], nullptr, 10);
  if (threads == 0 || threads > 1024) return 2;
  std::atomic<unsigned long long> next{0};
  std::vector<Result> results(threads);
  const auto work = [&](unsigned long t) {
    for (unsigned long long piece; (piece = next.fetch_add(1)) < kPieces;)
      results[t].value ^= Steps(steps / kPieces, piece + 88172645463325252ull);
  };
  std::vector<std::thread> pool;
  for (unsigned long t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& t : pool) t.join();
  unsigned long long sum = 0;
  for (const Result& r : results) sum ^= r.value;
  std::printf("%llu\n", sum);  // keeps the work from being dropped
  return 0;
}

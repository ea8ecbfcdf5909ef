// SPDX-License-Identifier: MIT
// What the processors give a perfectly parallel load: a fixed amount of arithmetic shared
// evenly by THREADS threads that never wait for each other. Its time on one thread over its
// time on N threads, measured beside batch, is the speed-up batch is compared with.
//
//   parallel_reference THREADS STEPS

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

unsigned long long Steps(unsigned long long n) {
  unsigned long long x = 88172645463325252ull;
  for (unsigned long long i = 0; i < n; ++i) {  // xorshift: nothing to vectorise or fold
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
  }
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: parallel_reference THREADS STEPS\n");
    return 2;
  }
  const unsigned long threads = std::strtoul(argv[1], nullptr, 10);
  const unsigned long long steps = std::strtoull(argv[2], nullptr, 10);
  if (threads == 0 || threads > 1024) return 2;
  std::vector<unsigned long long> results(threads);
  std::vector<std::thread> pool;
  for (unsigned long t = 1; t < threads; ++t)
    pool.emplace_back([&results, t, steps, threads] { results[t] = Steps(steps / threads); });
  results[0] = Steps(steps / threads);
  for (std::thread& t : pool) t.join();
  unsigned long long sum = 0;
  for (const unsigned long long r : results) sum ^= r;
  std::printf("%llu\n", sum);  // keeps the work from being dropped
  return 0;
}

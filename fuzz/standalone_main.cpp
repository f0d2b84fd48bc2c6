// A driver for the fuzz target where libFuzzer is not at hand: runs every
// file named on the command line, then random inputs (fresh, or mutated
// from those files) until -max_total_time=S seconds or -runs=N inputs.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include <filesystem>

// Plays the fuzzing engine's part around the target's two entry points: initialise once, replay
// the corpus unmodified, then loop on generated inputs. The corpus stays in memory as the base for
// mutations, and one seeded generator makes every random choice, so the same seed and the same
// files in the same order repeat the same input sequence.
extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  double seconds = 10;
  // The all-ones run count leaves the time limit to end the loop.
  unsigned long long runs = ~0ull, seed = 1;
  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "-max_total_time=", 16)) seconds = std::atof(argv[i] + 16);
    else if (!std::strncmp(argv[i], "-runs=", 6)) runs = std::strtoull(argv[i] + 6, nullptr, 10);
    else if (!std::strncmp(argv[i], "-seed=", 6)) seed = std::strtoull(argv[i] + 6, nullptr, 10);
    else if (argv[i][0] == '-') continue;
    else {
      std::vector<std::string> files;
      if (std::filesystem::is_directory(argv[i])) {
        for (auto& f : std::filesystem::directory_iterator(argv[i])) files.push_back(f.path());
      } else {
        files.push_back(argv[i]);
      }
      for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
  }
  for (auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  std::mt19937_64 rng(seed);
  // Taken after the replay, so corpus inputs use none of the time.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<uint8_t> in;
  for (unsigned long long n = 0; n < runs; ++n) {
    // The clock is read only at every 64th input, starting with the first.
    if ((n & 63) == 0 && std::chrono::steady_clock::now() > end) break;
    if (!seeds.empty() && (rng() & 1)) {
      in = seeds[rng() % seeds.size()];
      // Overwrites one to eight bytes, keeping the length; an empty seed passes unchanged.
      for (int k = 1 + rng() % 8; k > 0 && !in.empty(); --k) in[rng() % in.size()] = static_cast<uint8_t>(rng());
    } else {
      // Fresh inputs are 8 to 127 bytes long.
      in.resize(8 + rng() % 120);
      for (auto& b : in) b = static_cast<uint8_t>(rng());
    }
    LLVMFuzzerTestOneInput(in.data(), in.size());
  }
  return 0;
}

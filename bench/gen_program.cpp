// SPDX-License-Identifier: MIT
// Writes a realistic three-axis NC program of exactly LINES lines (CR LF) that passes every
// check: G92 origin, absolute and incremental sections, the three planes, rapid and cutting
// moves, arcs with centre words, helical turns, F, S and M words, dwells and comments.
// The same seed gives the same bytes on every machine.
//
//   gen_program LINES [SEED] [OUTPUT]     (OUTPUT "-" or absent: standard output)

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// splitmix64: small, fast and the same everywhere (std distributions are not).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi].
  long Range(long lo, long hi) {
    return lo + static_cast<long>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool Chance(int percent) { return Range(1, 100) <= percent; }

 private:
  std::uint64_t s_;
};

class Output {
 public:
  explicit Output(std::FILE* f) : f_(f) { buf_.reserve(kSize + 512); }
  void Line(const std::string& text) {
    buf_ += text;
    buf_ += "\r\n";
    if (buf_.size() >= kSize) Flush();
  }
  bool Flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) ok_ = false;
    buf_.clear();
    return ok_;
  }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  std::FILE* f_;
  std::string buf_;
  bool ok_ = true;
};

// Text followed by a number. (GCC 12 warns falsely on "text" + std::to_string(n) at -O3.)
template <typename Number>
std::string Cat(const char* text, Number n) {
  std::string s = text;
  s += std::to_string(n);
  return s;
}

enum Axis { kX = 0, kY = 1, kZ = 2 };
const char kAxisLetter[3] = {'X', 'Y', 'Z'};
const char kCentreLetter[3] = {'I', 'J', 'K'};

// Work envelope in micrometres (the implied-decimal unit with three decimals).
const long kMin[3] = {0, 0, -30000};
const long kMax[3] = {200000, 150000, 50000};

// Points on circles with whole-micrometre coordinates: Pythagorean triples, so that the start
// and end radii agree exactly.
struct Triple {
  int a, b, c;
};
const Triple kTriples[] = {{3, 4, 5},    {5, 12, 13}, {8, 15, 17},  {7, 24, 25},
                           {20, 21, 29}, {0, 1, 1},   {12, 35, 37}, {9, 40, 41}};

struct Plane {
  int code;  // 17, 18 or 19
  Axis first, second, normal;
};
const Plane kPlanes[3] = {{17, kX, kY, kZ}, {18, kZ, kX, kY}, {19, kY, kZ, kX}};

class Generator {
 public:
  Generator(long lines, std::uint64_t seed, Output& out) : rng_(seed), out_(out), seed_(seed) {
    left_ = lines;
  }

  void Run() {
    // Header and footer are fixed; the sections fill what lies between.
    static constexpr long kFooter = 6;
    Emit("%");
    Emit(Cat("O", 1000 + seed_ % 8000) + Cat(" (KERUMO BENCH SEED ", seed_) + ")");
    Emit("(3-AXIS FINISHING, TOOL D10 R5, WORK 200 X 150 X 30)");
    Emit("G92 X0 Y0 Z50000");
    Emit("G90 G17 G0 Z50000");
    Emit("S8000 M3");
    Emit("G0 X0 Y0 Z5000 M8");
    Emit("F1200");
    pos_ = {0, 0, 5000};
    const long body = left_ - kFooter;
    left_ = kFooter;
    long room = body;
    while (room > 0) {
      room_ = std::min(room, rng_.Range(20, 400));
      room -= room_;
      Section();
      while (room_ > 0) Emit("M1");  // a section that ran short: optional stops
    }
    Emit("G90 G0 Z50000");
    Emit("X0 Y0");
    Emit("M9");
    Emit("M5");
    Emit("M30");
    Emit("%");
  }

 private:
  // Writes one line; inside a section only while the section has room.
  bool Emit(std::string line) {
    long& left = room_ > 0 ? room_ : left_;
    if (left <= 0) return false;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out_.Line(line);
    --left;
    return true;
  }
  bool Room() const { return room_ > 0; }

  // A coordinate word, mostly in the implied-decimal form, sometimes with a point.
  std::string Word(char letter, long um) {
    std::string w(1, letter);
    if (!rng_.Chance(20)) return w + std::to_string(um);
    if (um < 0) w += '-';
    const long a = std::labs(um);
    w += std::to_string(a / 1000);
    w += '.';
    long frac = a % 1000;
    if (frac != 0) {
      char digits[4];
      std::snprintf(digits, sizeof digits, "%03ld", frac);
      std::string d = digits;
      while (d.back() == '0') d.pop_back();
      w += d;
    }
    return w;
  }

  std::string Sep() { return compact_ ? "" : " "; }

  // Words that bring the axes to `target`, in the current distance mode.
  std::string Moves(const std::array<long, 3>& target, bool all) {
    std::string s;
    for (int a = 0; a < 3; ++a) {
      if (!all && target[a] == pos_[a]) continue;
      if (!s.empty()) s += Sep();
      s += Word(kAxisLetter[a], abs_ ? target[a] : target[a] - pos_[a]);
    }
    return s;
  }

  // Modal words: written when the mode changes, and now and then again as CAM output does.
  std::string Distance(bool want_abs) {
    if (want_abs == abs_ && !rng_.Chance(10)) return "";
    abs_ = want_abs;
    return std::string(want_abs ? "G90" : "G91") + Sep();
  }
  std::string Motion(int code) {
    if (code == motion_ && !rng_.Chance(15)) return "";
    motion_ = code;
    return Cat(rng_.Chance(50) ? "G0" : "G", code) + Sep();
  }
  std::string PlaneWord(int plane) {
    if (plane == plane_ && !rng_.Chance(10)) return "";
    plane_ = plane;
    return Cat("G", kPlanes[plane].code) + Sep();
  }

  long Clamp(int a, long v) { return v < kMin[a] ? kMin[a] : (v > kMax[a] ? kMax[a] : v); }

  void Section() {
    compact_ = rng_.Chance(30);
    const int kind = static_cast<int>(rng_.Range(1, 100));
    if (kind <= 45)
      Surfacing();
    else if (kind <= 65)
      Contour(0, true);
    else if (kind <= 78)
      Incremental();
    else if (kind <= 86)
      Contour(static_cast<int>(rng_.Range(1, 2)), rng_.Chance(50));
    else if (kind <= 92)
      Helix();
    else
      ToolChange();
  }

  // 3D surfacing as CAM writes it: short G1 segments in X, Y and Z along a raster.
  void Surfacing() {
    if (rng_.Chance(30)) Emit(Cat("(SURFACE PASS ", ++pass_) + ")");
    long step = rng_.Range(200, 2000) * (rng_.Chance(50) ? 1 : -1);
    while (Room()) {
      std::array<long, 3> t = pos_;
      t[kX] += step;
      if (t[kX] < kMin[kX] || t[kX] > kMax[kX]) {
        step = -step;
        t[kX] = Clamp(kX, pos_[kX] + step);
        t[kY] = Clamp(kY, pos_[kY] + rng_.Range(100, 1500));
        if (t[kY] == kMax[kY]) t[kY] = kMin[kY];
      }
      t[kZ] = Clamp(kZ, pos_[kZ] + rng_.Range(-400, 400));
      std::string line = Distance(true) + Motion(1);
      line += Moves(t, rng_.Chance(40));
      if (line.empty()) line = Word('Z', t[kZ]);
      if (rng_.Chance(2)) {
        feed_ = rng_.Range(6, 60) * 50;
        line += Sep() + Cat("F", feed_);
      }
      Emit(line);
      pos_ = t;
    }
  }

  // An arc from the current position: start and end on the same circle about a centre,
  // with whole-micrometre coordinates. Writes nothing and returns false when the end would
  // leave the envelope.
  bool Arc(int plane, bool absolute, bool helical) {
    const Plane& p = kPlanes[plane];
    const Triple& tr = kTriples[rng_.Range(0, sizeof kTriples / sizeof kTriples[0] - 1)];
    const long scale = rng_.Range(1, 3000 / tr.c) * 5;
    auto point = [&](long k) {
      long u = (k & 4) ? tr.b : tr.a, v = (k & 4) ? tr.a : tr.b;
      if (k & 1) u = -u;
      if (k & 2) v = -v;
      return std::array<long, 2>{u * scale, v * scale};
    };
    long ks = rng_.Range(0, 7), ke = rng_.Range(0, 7);
    std::array<long, 2> s = point(ks), e = point(ke);
    for (int guard = 0; s == e && guard < 8; ++guard) e = point(++ke);
    if (s == e) return false;
    std::array<long, 3> t = pos_;
    t[p.first] = pos_[p.first] - s[0] + e[0];
    t[p.second] = pos_[p.second] - s[1] + e[1];
    if (helical) t[p.normal] = pos_[p.normal] + rng_.Range(-500, 300);
    for (int a = 0; a < 3; ++a)
      if (t[a] < kMin[a] || t[a] > kMax[a]) return false;
    std::string line = Distance(absolute) + PlaneWord(plane) + Motion(rng_.Chance(50) ? 2 : 3);
    line += Moves(t, rng_.Chance(50));
    // Centre words: from the start point to the centre; a zero one is usually left out.
    const long ci = -s[0], cj = -s[1];
    if (ci != 0 || rng_.Chance(20)) line += Sep() + Word(kCentreLetter[p.first], ci);
    if (cj != 0 || rng_.Chance(20)) line += Sep() + Word(kCentreLetter[p.second], cj);
    Emit(line);
    pos_ = t;
    return true;
  }

  // Contouring: arcs joined by straight lines, in one plane.
  void Contour(int plane, bool absolute) {
    if (rng_.Chance(40)) Emit(Cat("(CONTOUR G", kPlanes[plane].code) + ")");
    const Plane& p = kPlanes[plane];
    while (Room()) {
      if (rng_.Chance(70) && Arc(plane, absolute, false)) continue;
      std::string line = Distance(absolute) + PlaneWord(plane) + Motion(1);
      std::array<long, 3> t = pos_;
      t[p.first] = Clamp(p.first, pos_[p.first] + rng_.Range(-5000, 5000));
      t[p.second] = Clamp(p.second, pos_[p.second] + rng_.Range(-5000, 5000));
      std::string moves = Moves(t, false);
      if (moves.empty()) moves = Word(kAxisLetter[p.first], abs_ ? pos_[p.first] : 0);
      Emit(line + moves);
      pos_ = t;
    }
  }

  // An incremental section: pockets of small moves and arcs, as subprogram-style code.
  void Incremental() {
    while (Room()) {
      if (rng_.Chance(35) && Arc(0, false, rng_.Chance(15))) continue;
      std::string line = Distance(false) + PlaneWord(0) + Motion(1);
      std::array<long, 3> t = pos_;
      t[kX] = Clamp(kX, pos_[kX] + rng_.Range(-3000, 3000));
      t[kY] = Clamp(kY, pos_[kY] + rng_.Range(-3000, 3000));
      if (rng_.Chance(30)) t[kZ] = Clamp(kZ, pos_[kZ] + rng_.Range(-1000, 1000));
      Emit(line + Moves(t, true));
      pos_ = t;
    }
  }

  void Retract() {
    Emit(Distance(true) + Motion(0) + Word('Z', 5000));
    pos_[kZ] = 5000;
  }

  // Helical ramps: full turns with a Z step (no end point in the plane), and partial
  // helical arcs.
  void Helix() {
    Emit("(HELICAL ENTRY)");
    while (Room()) {
      if (rng_.Chance(50)) {
        const long r = rng_.Range(1, 40) * 250;
        const long dz = -rng_.Range(100, 1500);
        if (pos_[kZ] + dz < kMin[kZ]) {
          Retract();
          continue;
        }
        std::string line = Distance(false) + PlaneWord(0) + Motion(rng_.Chance(50) ? 2 : 3);
        Emit(line + Word('Z', dz) + Sep() + Word('I', rng_.Chance(50) ? r : -r));
        pos_[kZ] += dz;
      } else if (!Arc(0, rng_.Chance(50), true)) {
        Retract();
      }
    }
  }

  // Retract, tool change, spindle and coolant words, a dwell, a rapid reposition and a full
  // circle, then surfacing.
  void ToolChange() {
    if (room_ < 12) return Surfacing();
    Emit("M9");
    Emit("M5");
    Emit(Distance(true) + Motion(0) + Word('Z', 50000));
    pos_[kZ] = 50000;
    Emit("(TOOL CHANGE: D6 BALL, S12000)");
    Emit("M6");
    Emit("S12000 M3");
    Emit("M8");
    Emit("G4 P500");
    std::array<long, 3> t = {rng_.Range(20000, 180000), rng_.Range(20000, 130000), 5000};
    Emit(Distance(true) + Motion(0) + Moves(t, true));
    pos_ = t;
    feed_ = rng_.Range(6, 60) * 50;
    Emit(Cat("F", feed_));
    // A full circle about a centre 5 mm away: no end point words.
    if (Room()) Emit(PlaneWord(0) + Motion(rng_.Chance(50) ? 2 : 3) + Word('I', 5000));
    Surfacing();
  }

  Rng rng_;
  Output& out_;
  std::uint64_t seed_;
  long left_ = 0;  // lines the file still takes outside sections
  long room_ = 0;  // lines the current section still takes
  std::array<long, 3> pos_{};
  bool abs_ = true;
  bool compact_ = false;
  int plane_ = 0;
  int motion_ = 0;
  long feed_ = 1200;
  long pass_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: gen_program LINES [SEED] [OUTPUT]\n");
    return 2;
  }
  char* end = nullptr;
  const long lines = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || lines < 14) {
    std::fprintf(stderr, "gen_program: LINES must be a whole number of at least 14\n");
    return 2;
  }
  const std::uint64_t seed = argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : 1;
  std::FILE* f = stdout;
  if (argc == 4 && std::strcmp(argv[3], "-") != 0) {
    f = std::fopen(argv[3], "wb");
    if (!f) {
      std::fprintf(stderr, "gen_program: %s: %s\n", argv[3], std::strerror(errno));
      return 1;
    }
  }
  Output out(f);
  Generator(lines, seed, out).Run();
  if (!out.Flush() || std::fclose(f) != 0) {
    std::fprintf(stderr, "gen_program: write failed: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

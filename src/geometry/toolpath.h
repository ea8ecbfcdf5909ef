// SPDX-License-Identifier: MIT
// The toolpath exactly as a run of the analyser computed it, kept for drawing: every move
// (start, end, rapid or feed, arcs with centre, plane, direction and helical rise), the
// machining time and the line number, the extents of the report, and the lines at which a
// split could end a file.
//
// Memory is bounded whatever the length of the program:
// - up to Budget::moves moves every move is kept exactly (about 130 bytes a move);
// - past that, the moves are turned into a level-of-detail polyline: one vertex per straight
//   move and per arc piece of at most 10 degrees, decimated by merging neighbours in pairs
//   whenever the count reaches Budget::vertices (48 bytes a vertex). The first point, the
//   last point and the extents stay exact; detail in between is what the budget allows.
//   The point of an arc piece whose vertex the next halving drops is owed, not worked out:
//   at most Budget::owedArcs arcs owe points at once (144 bytes an arc, 12 a point owed);
// - a canned cycle's hole is its move to the bottom, marked: nothing is kept for it besides,
//   so at the level of detail the hole marks go with the moves;
// - the split index holds one entry per whole minute of machining time at most (and never
//   more entries than lines), independent of both budgets, so split points stay exact.
// With the default budgets the collector holds at most about 28 MB plus 40 bytes a minute.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "analyser/observer.h"
#include "geometry/split_rule.h"

namespace kerumo {

struct Point3 {
  double x = 0, y = 0, z = 0;
  double& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  bool operator==(const Point3&) const = default;
};

struct Box3 {
  Point3 min, max;
};

enum class MoveType : std::uint8_t { Rapid, Feed, ArcCw, ArcCcw };

struct ToolpathMove {
  Point3 start;
  Point3 end;
  double minutes = 0;     // machining time after this move's line
  std::int32_t line = 0;  // line number in the program
  MoveType type = MoveType::Feed;
  bool hole = false;  // the feed to a canned cycle's hole bottom (general profile)

  // Arcs only. Plane axes as the analyser takes them: 0 X, 1 Y, 2 Z.
  std::uint8_t plane = 0;  // 1 G17, 2 G18, 3 G19
  std::uint8_t firstAxis = 0, secondAxis = 0, normalAxis = 0;
  bool fullCircle = false;  // no move on either plane axis
  double centreFirst = 0;   // centre along the first plane axis, mm
  double centreSecond = 0;  // centre along the second plane axis, mm
  double radius = 0;        // start radius, mm
  double sweep = 0;         // swept angle in radians, (0, 2 pi]
  double rise = 0;          // move along the normal axis (helix), mm

  bool IsArc() const { return type == MoveType::ArcCw || type == MoveType::ArcCcw; }
  bool IsRapid() const { return type == MoveType::Rapid; }
};

// Number of pieces of at most `maxAngle` radians for an arc (at least 1).
int ArcPieces(const ToolpathMove& arc, double maxAngle);
// The point at fraction t (0 start, 1 end) along an arc: angle and radius blend from start to
// end, the normal axis rises linearly. t = 1 gives `end` exactly.
Point3 ArcPointAt(const ToolpathMove& arc, double t);
// Start angle of an arc about its centre, from the first plane axis towards the second.
double ArcStartAngle(const ToolpathMove& arc);
// What every point of one arc shares, worked out once for all its points.
struct ArcFrame {
  double startAngle = 0;
  double endRadius = 0;
  double direction = 1;  // 1 for G3, -1 for G2
};
ArcFrame ArcFrameOf(const ToolpathMove& arc);
// ArcPointAt(arc, t) with the frame of that arc. Inline: the level of detail works out
// hundreds of thousands of them.
inline Point3 ArcPointAt(const ToolpathMove& arc, const ArcFrame& frame, double t) {
  if (t >= 1) return arc.end;
  const double angle = frame.startAngle + frame.direction * arc.sweep * t;
  const double radius = arc.radius + (frame.endRadius - arc.radius) * t;
  // Indexed as an array: cheaper than the point's axis by axis choice.
  double p[3] = {arc.start.x, arc.start.y, arc.start.z};
  p[arc.normalAxis] += arc.rise * t;
  p[arc.firstAxis] = arc.centreFirst + radius * std::cos(angle);
  p[arc.secondAxis] = arc.centreSecond + radius * std::sin(angle);
  return {p[0], p[1], p[2]};
}

// A vertex of the level-of-detail polyline: the segment from the previous vertex to this
// one stands for `rapidLength` mm of rapid and `feedLength` mm of feed moves.
struct LodVertex {
  Point3 point;
  double minutes = 0;
  std::int32_t line = 0;  // last line the segment stands for
  float rapidLength = 0;
  float feedLength = 0;
  bool IsRapid() const { return rapidLength > feedLength; }
};

// A line after which a split file ends: the position and time after it.
struct SplitCandidate {
  std::int32_t line = 0;
  double minutes = 0;
  Point3 position;
};

// The lines that end the files of one split, found line by line by the split writer's rule
// (EndsSplitFile): at most one a file, so memory does not grow with the machining time.
class SplitEnds {
 public:
  SplitEnds() = default;  // no split: keeps nothing
  SplitEnds(double splitTime, int files) : splitTime_(splitTime), files_(files) {}
  void Restart() {
    ends_.clear();
    file_ = 1;
    general_ = GeneralSplitRule(splitTime_, files_);
  }
  // `restartable`: the general profile's restart block could carry on after the line.
  void Line(std::int32_t line, double minutes, std::uint8_t motion, const Point3& position,
            bool restartable) {
    // No file left to end (no split at all, mostly): the cheapest test first.
    if (file_ >= files_ || !EndsSplitFile(minutes, motion, splitTime_, file_, files_) ||
        !restartable)
      return;
    End(line, minutes, position);
  }
  // A line of the general profile, whose file ends follow GeneralSplitRule.
  void GeneralLine(std::int32_t line, double minutes, double millimetres, const Point3& position,
                   bool restartable) {
    if (general_.Confirms(millimetres)) {
      ends_.push_back(waiting_);
      general_.Confirm();
    }
    if (general_.Ends(line, minutes, millimetres, restartable))
      waiting_ = {line, minutes, position};
  }
  const std::vector<SplitCandidate>& Ends() const { return ends_; }

 private:
  // Once a file: out of line, so that a line that ends none keeps no registers for it.
  [[gnu::noinline]] void End(std::int32_t line, double minutes, const Point3& position) {
    ends_.push_back({line, minutes, position});
    ++file_;
  }
  double splitTime_ = 0;
  int files_ = 0;
  int file_ = 1;  // the file the next end closes
  std::vector<SplitCandidate> ends_;
  GeneralSplitRule general_{splitTime_, files_};
  SplitCandidate waiting_;  // the end that waits for cutting to follow
};

class ToolpathCollector : public AnalysisObserver {
 public:
  struct Budget {
    std::size_t moves = std::size_t{1} << 16;
    std::size_t vertices = std::size_t{1} << 18;
    // Arcs that may owe points at once (about 150 bytes each); past that, points are worked out
    // as they come until the next halving.
    std::size_t owedArcs = std::size_t{1} << 15;
  };
  ToolpathCollector() : ToolpathCollector(Budget{}) {}
  explicit ToolpathCollector(Budget budget);

  void OnRunStart(int mode) override;
  void OnLineAccepted(const AcceptedLine& line) override;
  void OnRunEnd(bool success) override;

  // True while every move is kept (Moves()); false once the level of detail took over
  // (LodStart() and LodVertices(), complete once the run has ended).
  bool FullResolution() const { return full_; }
  const std::vector<ToolpathMove>& Moves() const { return moves_; }
  const Point3& LodStart() const { return lodStart_; }
  const std::vector<LodVertex>& LodVertices() const {
    if (!owed_.empty()) PayOwed(false);
    return vertices_;
  }

  // Smallest and largest positions, as in the report (arc bulges included).
  const Box3& Extents() const { return extents_; }
  const Point3& StartPosition() const { return start_; }
  const Point3& EndPosition() const { return position_; }
  std::int32_t Lines() const { return lines_; }
  std::size_t MoveCount() const { return moveCount_; }
  double Minutes() const { return minutes_; }
  bool Succeeded() const { return succeeded_; }
  // The split whose file ends the next runs keep (none by default).
  void KeepSplitEnds(const SplitEnds& ends) { splits_ = ends; }
  // The lines that end the files of that split, in order.
  const std::vector<SplitCandidate>& SplitCandidates() const { return splits_.Ends(); }

  // Index of the move that draws `line` (full resolution; -1 when the line has no move), or
  // of the vertex whose segment stands for it (level of detail; -1 past the last vertex).
  std::ptrdiff_t FindLine(std::int32_t line) const;
  // Bytes held on the heap.
  std::size_t MemoryBytes() const;

 private:
  void Clear();
  // The position, time and extents after the line.
  void Follow(const AcceptedLine& line);
  // The line's one move (out of line: the straight moves at the level of detail, nearly
  // every line, then keep no registers for it).
  [[gnu::noinline]] void AddLineMove(const AcceptedLine& line);
  // A line of the general profile: a cycle's moves drawn one by one, its own split rule.
  [[gnu::noinline]] void OnGeneralLine(const AcceptedLine& line);
  void AddMove(const ToolpathMove& move);
  void Coarsen();
  void LayKeptMoves();
  void AppendLod(const ToolpathMove& move);
  void PushVertex(const Point3& point, const ToolpathMove& move, double length, std::size_t points);
  void PushPoint(const Point3& point, double minutes, std::int32_t line, bool rapid, double length,
                 std::size_t points);
  void FlushPending();
  // Pushes the pending vertex into new room.
  [[gnu::noinline]] void GrowVertices();
  void Halve();
  // Works out the points owed: all of them, or only those of the vertices a halving keeps.
  void PayOwed(bool keptOnly) const;
  // The point of a piece of `arc` short of its end, for the vertex pushed next: worked out
  // into `point` when a halving keeps that vertex (false), else owed (true).
  bool Owe(const ToolpathMove& arc, int pieces, int piece, ArcFrame& frame, bool& framed,
           Point3& point);

  Budget budget_;
  bool full_ = true;
  std::vector<ToolpathMove> moves_;

  bool lodStarted_ = false;
  Point3 lodStart_;
  Point3 lodLast_;
  // The points of arc pieces whose vertices the next halving drops are owed until it comes
  // or someone looks at the vertices (the first look is on this thread, between lines): most
  // are never worked out. At most one vertex in two owes its point.
  mutable std::vector<LodVertex> vertices_;
  struct OwedArc {
    ToolpathMove move;
    std::int32_t pieces = 0;
    bool framed = false;
    ArcFrame frame;
  };
  struct OwedPoint {
    std::uint32_t vertex = 0;
    std::uint32_t arc = 0;  // in owedArcs_
    std::int32_t piece = 0;
  };
  mutable std::vector<OwedArc> owedArcs_;
  mutable std::vector<OwedPoint> owed_;
  mutable bool owing_ = false;  // the arc being laid is the last of owedArcs_
  LodVertex pending_;
  std::size_t pendingCount_ = 0;
  std::size_t stride_ = 1;

  Box3 extents_;
  Point3 start_;
  Point3 position_;
  std::int32_t lines_ = 0;
  std::size_t moveCount_ = 0;
  double minutes_ = 0;
  bool succeeded_ = false;

  SplitEnds splits_;
};

}  // namespace kerumo

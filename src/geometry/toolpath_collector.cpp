// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "analyser/accepted_line.h"
#include "geometry/split_rule.h"
#include "geometry/toolpath.h"

namespace kerumo {

namespace {

// The level of detail draws arcs with pieces of at most 10 degrees.
constexpr double kLodArcStep = kTwoPi / 36;

double Length(const Point3& a, const Point3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// An equal share of an arc's length for each of its pieces.
double PieceLength(const ToolpathMove& arc, int pieces) {
  const double flat = arc.radius * arc.sweep;
  return std::sqrt(flat * flat + arc.rise * arc.rise) / pieces;
}

// Grows a vector that must never hold more than `most` elements without doubling past it.
template <typename T>
void MakeRoom(std::vector<T>& v, std::size_t most) {
  if (v.size() < v.capacity()) return;
  v.reserve(std::min(std::max<std::size_t>(64, v.capacity() * 2), most));
}

// push_back, with the growth out of line: the callers' hot loops then keep no registers
// for it.
template <typename T>
[[gnu::noinline]] void PushGrowing(std::vector<T>& v, const T& value) {
  v.push_back(value);
}
template <typename T>
inline void PushBack(std::vector<T>& v, const T& value) {
  if (v.size() == v.capacity()) [[unlikely]] {
    PushGrowing(v, value);
  } else {
    v.push_back(value);
  }
}

}  // namespace

int ArcPieces(const ToolpathMove& arc, double maxAngle) {
  return std::max(1, static_cast<int>(std::ceil(arc.sweep / maxAngle - 1e-9)));
}

namespace {
// The start angle with the point's axes indexed as an array: cheaper than the axis by axis
// choice, the same values.
double StartAngle(const ToolpathMove& arc) {
  const double s[3] = {arc.start.x, arc.start.y, arc.start.z};
  return std::atan2(s[arc.secondAxis] - arc.centreSecond, s[arc.firstAxis] - arc.centreFirst);
}
}  // namespace

double ArcStartAngle(const ToolpathMove& arc) { return StartAngle(arc); }

ArcFrame ArcFrameOf(const ToolpathMove& arc) {
  const double e[3] = {arc.end.x, arc.end.y, arc.end.z};
  const double e1 = e[arc.firstAxis] - arc.centreFirst;
  const double e2 = e[arc.secondAxis] - arc.centreSecond;
  return {StartAngle(arc), std::sqrt(e1 * e1 + e2 * e2), arc.type == MoveType::ArcCcw ? 1.0 : -1.0};
}

Point3 ArcPointAt(const ToolpathMove& arc, double t) {
  if (t >= 1) return arc.end;
  return ArcPointAt(arc, ArcFrameOf(arc), t);
}

ToolpathCollector::ToolpathCollector(Budget budget) : budget_(budget) {
  budget_.moves = std::max<std::size_t>(budget_.moves, 1);
  budget_.vertices = std::max<std::size_t>(budget_.vertices, 4);
}

void ToolpathCollector::Clear() {
  full_ = true;
  std::vector<ToolpathMove>().swap(moves_);
  lodStarted_ = false;
  lodStart_ = lodLast_ = {};
  std::vector<LodVertex>().swap(vertices_);
  std::vector<OwedArc>().swap(owedArcs_);
  std::vector<OwedPoint>().swap(owed_);
  owing_ = false;
  pending_ = {};
  pendingCount_ = 0;
  stride_ = 1;
  extents_ = {};
  start_ = position_ = {};
  lines_ = 0;
  moveCount_ = 0;
  minutes_ = 0;
  succeeded_ = false;
  splits_.Restart();
}

void ToolpathCollector::OnRunStart(int) { Clear(); }

void ToolpathCollector::OnRunEnd(bool success) {
  FlushPending();
  if (!owed_.empty()) PayOwed(false);
  // Nothing is owed after the run: the room goes back.
  std::vector<OwedArc>().swap(owedArcs_);
  std::vector<OwedPoint>().swap(owed_);
  succeeded_ = success;
}

namespace {
// One copy of the three doubles, not three.
Point3 ToPoint(const Position3& p) {
  static_assert(sizeof(Point3) == sizeof(Position3));
  Point3 q;
  std::memcpy(static_cast<void*>(&q), p.data(), sizeof q);
  return q;
}
}  // namespace

void ToolpathCollector::OnLineAccepted(const AcceptedLine& line) {
  // Only the general profile hands out a restart state: its lines go their own way.
  if (line.restart) [[unlikely]] {
    OnGeneralLine(line);
    return;
  }
  Follow(line);
  // The split ends first, so that what follows ends in calls that need nothing kept.
  splits_.Line(lines_, minutes_, line.motion, position_, true);
  if (line.move == kMoveLinear && !full_) {
    // At the level of detail a straight move is its end: no move made for it.
    ++moveCount_;
    const bool rapid = line.motion == kMotionRapid;
    if (!lodStarted_) {
      lodStarted_ = true;
      lodStart_ = lodLast_ = ToPoint(line.start);
    }
    PushPoint(position_, minutes_, lines_, rapid, Length(lodLast_, position_), 1);
  } else if (line.move != kMoveNone) {
    AddLineMove(line);
  }
}

inline void ToolpathCollector::Follow(const AcceptedLine& line) {
  lines_ = line.number;
  minutes_ = line.minutes;
  extents_.min = ToPoint(line.min);
  extents_.max = ToPoint(line.max);
  start_ = ToPoint(line.startPosition);
  position_ = ToPoint(line.end);
}

void ToolpathCollector::AddLineMove(const AcceptedLine& line) {
  ToolpathMove m;
  m.start = ToPoint(line.start);
  m.end = position_;
  m.minutes = minutes_;
  m.line = lines_;
  if (line.move == kMoveLinear) {
    m.type = line.motion == kMotionRapid ? MoveType::Rapid : MoveType::Feed;
  } else {
    m.type = line.motion == kMotionCw ? MoveType::ArcCw : MoveType::ArcCcw;
    m.plane = line.plane;
    m.firstAxis = line.firstAxis;
    m.secondAxis = line.secondAxis;
    m.normalAxis = line.normalAxis;
    m.centreFirst = line.centreFirst;
    m.centreSecond = line.centreSecond;
    m.radius = line.radius;
    m.rise = line.rise;
    m.fullCircle = line.fullCircle;
    m.sweep = line.sweep;
  }
  AddMove(m);
}

void ToolpathCollector::OnGeneralLine(const AcceptedLine& line) {
  Follow(line);
  if (line.stepCount != 0 && line.move == kMoveLinear) {
    // A canned cycle's hole, or a move by way of a point: each of its moves drawn.
    for (std::uint32_t k = 0; k < line.stepCount; ++k) {
      ToolpathMove m;
      m.start = ToPoint(line.steps[k].start);
      m.end = ToPoint(line.steps[k].end);
      m.minutes = minutes_;
      m.line = lines_;
      m.type = line.steps[k].rapid ? MoveType::Rapid : MoveType::Feed;
      m.hole = line.steps[k].hole;
      AddMove(m);
    }
  } else if (line.move != kMoveNone) {
    AddLineMove(line);
  }
  splits_.GeneralLine(lines_, minutes_, line.millimetres, position_, line.restart->canEnd);
}

void ToolpathCollector::AddMove(const ToolpathMove& move) {
  ++moveCount_;
  if (!full_) {
    AppendLod(move);
    return;
  }
  if (moves_.size() == budget_.moves) {
    Coarsen();
    AppendLod(move);
    return;
  }
  MakeRoom(moves_, budget_.moves);
  moves_.push_back(move);
}

void ToolpathCollector::Coarsen() {
  full_ = false;
  if (budget_.vertices % 2 == 0) {
    LayKeptMoves();
  } else {
    for (const ToolpathMove& m : moves_) AppendLod(m);
  }
  std::vector<ToolpathMove>().swap(moves_);
}

void ToolpathCollector::PayOwed(bool keptOnly) const {
  const std::size_t count = vertices_.size();
  for (const OwedPoint& p : owed_) {
    if (keptOnly && p.vertex % 2 == 0 && !(count % 2 == 1 && p.vertex + 1 == count)) continue;
    OwedArc& a = owedArcs_[p.arc];
    if (!a.framed) {
      a.frame = ArcFrameOf(a.move);
      a.framed = true;
    }
    vertices_[p.vertex].point =
        ArcPointAt(a.move, a.frame, static_cast<double>(p.piece) / a.pieces);
  }
  owed_.clear();
  owedArcs_.clear();
  owing_ = false;
}

[[gnu::always_inline]] inline bool ToolpathCollector::Owe(const ToolpathMove& arc, int pieces,
                                                          int piece, ArcFrame& frame, bool& framed,
                                                          Point3& point) {
  const std::size_t vertex = vertices_.size();
  if (vertex % 2 == 0) {
    // With no room for another arc, the rest of this stride's points are worked out as they
    // come: most of those owed so far are never needed, and the next halving makes room.
    if (!owing_ && owedArcs_.size() < budget_.owedArcs) {
      PushBack(owedArcs_, OwedArc{arc, pieces, framed, frame});
      owing_ = true;
    }
    if (owing_) {
      PushBack(owed_, OwedPoint{static_cast<std::uint32_t>(vertex),
                                static_cast<std::uint32_t>(owedArcs_.size() - 1), piece});
      return true;
    }
  }
  if (!framed) {
    frame = ArcFrameOf(arc);
    framed = true;
    // Worked out once an arc, owed points or not.
    if (owing_) {
      owedArcs_.back().frame = frame;
      owedArcs_.back().framed = true;
    }
  }
  point = ArcPointAt(arc, frame, static_cast<double>(piece) / pieces);
  return false;
}

// The kept moves laid as AppendLod lays them one by one, with the halvings known up front:
// the points are counted first, and the vertices of one stride that the halvings would merge
// are merged as they come, in the same pairs, so only the vertices that stay are made and only
// their points worked out. Holds for an even budget, where every halving meets whole pairs.
void ToolpathCollector::LayKeptMoves() {
  std::size_t total = 0;
  for (const ToolpathMove& m : moves_) total += m.IsArc() ? ArcPieces(m, kLodArcStep) : 1;
  // The k-th halving comes once budget x 2^(k-1) points are in; `last` is the stride then.
  std::size_t stride = 1, last = 1;
  std::size_t eraEnd = budget_.vertices;
  while (total >= eraEnd) {
    last *= 2;
    eraEnd *= 2;
  }
  eraEnd = budget_.vertices;
  // The vertices this makes, and room for as many again up to the budget.
  const std::size_t made =
      last == 1 ? total : budget_.vertices / 2 + (total - budget_.vertices * last / 2) / last;
  vertices_.reserve(std::min(budget_.vertices, std::max<std::size_t>(64, 2 * made)));

  // Vertices of smaller strides waiting for their neighbours: a merged vertex takes its
  // point, time and line from its last, so only the lengths wait.
  struct Waiting {
    float rapid, feed;
    std::size_t points;
  };
  Waiting waiting[72];
  int top = 0;
  LodVertex leaf;
  std::size_t filled = 0;  // points in `leaf`
  std::size_t laid = 0;    // points in closed vertices
  // Closes `leaf`, its point set by `point` only if it is a vertex that stays.
  auto close = [&](auto point) {
    laid += stride;
    std::size_t points = stride;
    while (top > 0 && waiting[top - 1].points == points) {
      --top;
      leaf.rapidLength += waiting[top].rapid;
      leaf.feedLength += waiting[top].feed;
      points *= 2;
    }
    if (points == last) {
      point();
      if (vertices_.size() == vertices_.capacity()) MakeRoom(vertices_, budget_.vertices);
      vertices_.push_back(leaf);
    } else {
      waiting[top++] = {leaf.rapidLength, leaf.feedLength, points};
    }
    if (laid == eraEnd && stride < last) {
      stride *= 2;
      eraEnd *= 2;
    }
    // Its point, time and line are always set before the next vertex is pushed.
    leaf.rapidLength = leaf.feedLength = 0;
    filled = 0;
  };
  auto add = [&](const ToolpathMove& m, double length, std::size_t points) {
    leaf.minutes = m.minutes;
    leaf.line = m.line;
    (m.IsRapid() ? leaf.rapidLength : leaf.feedLength) += static_cast<float>(length);
    filled += points;
  };

  for (const ToolpathMove& m : moves_) {
    if (!lodStarted_) {
      lodStarted_ = true;
      lodStart_ = lodLast_ = m.start;
    }
    if (!m.IsArc()) {
      add(m, Length(lodLast_, m.end), 1);
      lodLast_ = m.end;
      if (filled >= stride) close([&] { leaf.point = m.end; });
      continue;
    }
    const int pieces = ArcPieces(m, kLodArcStep);
    const double share = PieceLength(m, pieces);
    ArcFrame frame;
    bool framed = false;
    owing_ = false;
    for (int piece = 0; piece < pieces;) {
      if (top == 0 && filled == 0 && static_cast<std::size_t>(pieces - piece) >= last &&
          laid + last <= eraEnd) {
        // A whole vertex that stays, inside this arc and this stride: its leaves' lengths
        // are equal and each sum of them doubles, which is exact, so it is made at once.
        piece += static_cast<int>(last);
        laid += last;
        leaf.minutes = m.minutes;
        leaf.line = m.line;
        (m.IsRapid() ? leaf.rapidLength : leaf.feedLength) =
            static_cast<float>(share * static_cast<double>(stride)) *
            static_cast<float>(last / stride);
        if (piece == pieces)
          leaf.point = m.end;
        else
          Owe(m, pieces, piece, frame, framed, leaf.point);
        if (vertices_.size() == vertices_.capacity()) MakeRoom(vertices_, budget_.vertices);
        vertices_.push_back(leaf);
        if (laid == eraEnd && stride < last) {
          stride *= 2;
          eraEnd *= 2;
        }
        leaf.rapidLength = leaf.feedLength = 0;
        continue;
      }
      const int take = static_cast<int>(
          std::min<std::size_t>(stride - filled, static_cast<std::size_t>(pieces - piece)));
      piece += take;
      add(m, share * take, take);
      if (filled < stride) continue;
      close([&] {
        if (piece == pieces) {
          leaf.point = m.end;
          return;
        }
        Owe(m, pieces, piece, frame, framed, leaf.point);
      });
    }
    lodLast_ = m.end;
  }
  owing_ = false;
  // What is left is the vertex being filled, as after AppendLod: it ends a move.
  if (filled > 0) {
    pending_ = leaf;
    pending_.point = lodLast_;
  }
  pendingCount_ = filled;
  stride_ = last;
}

void ToolpathCollector::AppendLod(const ToolpathMove& m) {
  if (!lodStarted_) {
    lodStarted_ = true;
    lodStart_ = lodLast_ = m.start;
  }
  if (!m.IsArc()) {
    PushVertex(m.end, m, Length(lodLast_, m.end), 1);
    return;
  }
  // Only the pieces that end a vertex are worked out; the others just count, each with an
  // equal share of the arc's length.
  const int pieces = ArcPieces(m, kLodArcStep);
  const double share = PieceLength(m, pieces);
  ArcFrame frame;
  bool framed = false;
  owing_ = false;
  for (int done = 0; done < pieces;) {
    const int take = static_cast<int>(
        std::min<std::size_t>(stride_ - pendingCount_, static_cast<std::size_t>(pieces - done)));
    done += take;
    if (done == pieces) {
      PushVertex(m.end, m, share * take, take);
      continue;
    }
    // Short of the arc's end a piece fills its vertex.
    Point3 point;
    if (!Owe(m, pieces, done, frame, framed, point)) {
      PushVertex(point, m, share * take, take);
      continue;
    }
    pending_.minutes = m.minutes;
    pending_.line = m.line;
    (m.IsRapid() ? pending_.rapidLength : pending_.feedLength) += static_cast<float>(share * take);
    pendingCount_ += take;
    FlushPending();
  }
  owing_ = false;
}

// Every `stride_` incoming points make one vertex, which keeps the last of them and the
// lengths of all.
void ToolpathCollector::PushVertex(const Point3& point, const ToolpathMove& move, double length,
                                   std::size_t points) {
  PushPoint(point, move.minutes, move.line, move.IsRapid(), length, points);
}

void ToolpathCollector::PushPoint(const Point3& point, double minutes, std::int32_t line,
                                  bool rapid, double length, std::size_t points) {
  pending_.point = point;
  pending_.minutes = minutes;
  pending_.line = line;
  (rapid ? pending_.rapidLength : pending_.feedLength) += static_cast<float>(length);
  lodLast_ = point;
  pendingCount_ += points;
  if (pendingCount_ >= stride_) FlushPending();
}

void ToolpathCollector::FlushPending() {
  if (pendingCount_ == 0) return;
  if (vertices_.size() == vertices_.capacity()) [[unlikely]] {
    GrowVertices();
  } else {
    // Room known: no growth made inline, and so no registers kept for it.
    vertices_.push_back(pending_);
  }
  pending_ = {};
  pendingCount_ = 0;
  if (vertices_.size() >= budget_.vertices) Halve();
}

void ToolpathCollector::GrowVertices() {
  MakeRoom(vertices_, budget_.vertices);
  vertices_.push_back(pending_);
}

void ToolpathCollector::Halve() {
  if (!owed_.empty()) PayOwed(true);
  std::size_t out = 0;
  for (std::size_t i = 0; i + 1 < vertices_.size(); i += 2) {
    LodVertex merged = vertices_[i + 1];
    merged.rapidLength += vertices_[i].rapidLength;
    merged.feedLength += vertices_[i].feedLength;
    vertices_[out++] = merged;
  }
  if (vertices_.size() % 2 == 1) vertices_[out++] = vertices_.back();
  vertices_.resize(out);
  stride_ *= 2;
}

std::ptrdiff_t ToolpathCollector::FindLine(std::int32_t line) const {
  if (full_) {
    const auto it =
        std::lower_bound(moves_.begin(), moves_.end(), line,
                         [](const ToolpathMove& m, std::int32_t l) { return m.line < l; });
    if (it == moves_.end() || it->line != line) return -1;
    return it - moves_.begin();
  }
  // A vertex stands for the lines after the previous vertex up to its own.
  const auto it = std::lower_bound(vertices_.begin(), vertices_.end(), line,
                                   [](const LodVertex& v, std::int32_t l) { return v.line < l; });
  if (it == vertices_.end()) return -1;
  return it - vertices_.begin();
}

std::size_t ToolpathCollector::MemoryBytes() const {
  return moves_.capacity() * sizeof(ToolpathMove) + vertices_.capacity() * sizeof(LodVertex) +
         owedArcs_.capacity() * sizeof(OwedArc) + owed_.capacity() * sizeof(OwedPoint) +
         splits_.Ends().capacity() * sizeof(SplitCandidate);
}

}  // namespace kerumo

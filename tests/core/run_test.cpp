// SPDX-License-Identifier: MIT
// The run's seam: the mode it holds, the record it hands out, and the consumer's way to stop it.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "analyser/analyser.h"
#include "analyser/observer.h"
#include "fake_windows.h"

namespace kerumo::test {
namespace {

// Records what the run gave it; refuses or throws at a chosen line.
struct Consumer : LineConsumer {
  Session* session = nullptr;
  std::int32_t refuseAt = 0, throwAt = 0;
  std::vector<int> modes;  // the mode slot at every line
  std::vector<AcceptedLine> lines;
  int lastLines = 0, stops = 0;

  bool OnLine(const AcceptedLine& line) override {
    modes.push_back(session->tables.AnalysisMode());
    lines.push_back(line);
    if (line.number == throwAt) throw std::bad_alloc();
    if (line.number == refuseAt) return session->AbortWith("refused");
    return true;
  }
  bool OnLastLine(const AcceptedLine&) override {
    ++lastLines;
    return true;
  }
  void OnStop() override { ++stops; }
};

struct Ends : AnalysisObserver {
  std::vector<bool> ends;
  void OnRunEnd(bool success) override { ends.push_back(success); }
};

class RunTest : public SessionFixture {
 protected:
  Consumer consumer;
  Ends observer;
  void SetUp() override {
    SessionFixture::SetUp();
    consumer.session = &session;
    session.observer = &observer;
  }
};

const std::vector<std::string> kProgram = {
    "%", "O1", "G92X0Y0Z0", "G90G01X10.F100", "G17G02X20.I5.", "G00X0", "%"};

struct WayOut {
  const char* name;
  std::vector<std::string> program;
  std::int32_t refuseAt, throwAt;
  bool succeeds;
  int stops;
};

// The mode slot holds the run's mode on every line and is back as it was however the run ends;
// a stop reaches the consumer once and the observer sees the run fail.
TEST_F(RunTest, ModeIsPutBackOnEveryWayOut) {
  std::vector<std::string> faulty = kProgram;
  faulty[4] = "1G01X10";
  const WayOut cases[] = {
      {"whole run", kProgram, 0, 0, true, 0},
      {"fault in a line", faulty, 0, 0, false, 1},
      {"consumer refuses", kProgram, 4, 0, false, 1},
      {"out of memory", kProgram, 0, 5, false, 1},
  };
  for (const WayOut& c : cases) {
    consumer = Consumer{};
    consumer.session = &session;
    consumer.refuseAt = c.refuseAt;
    consumer.throwAt = c.throwAt;
    observer.ends.clear();
    SetProgram(c.program);
    session.tables.SetAnalysisMode(kModeTime);
    bool threw = false;
    try {
      AnalyseNcProgram(session, kModeListing, &consumer);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throwAt != 0) << c.name;
    EXPECT_EQ(session.tables.AnalysisMode(), kModeTime) << c.name;
    for (int mode : consumer.modes) EXPECT_EQ(mode, kModeListing) << c.name;
    // Out of memory the command shows the fault and empties the box.
    if (!threw) {
      EXPECT_EQ(session.Aborted(), !c.succeeds) << c.name;
    }
    EXPECT_EQ(consumer.stops, c.stops) << c.name;
    EXPECT_EQ(consumer.lastLines, c.succeeds ? 1 : 0) << c.name;
    EXPECT_EQ(observer.ends, std::vector<bool>{c.succeeds}) << c.name;
  }
}

// A refusal stops the run at that line: no later line reaches the consumer, and the log
// notes where the run stopped.
TEST_F(RunTest, RefusalStopsTheRunAtItsLine) {
  SetProgram(kProgram);
  consumer.refuseAt = 4;
  AnalyseNcProgram(session, kModeSplit, &consumer);
  ASSERT_EQ(consumer.lines.size(), 4u);
  EXPECT_EQ(consumer.lines.back().number, 4);
  EXPECT_EQ(window.Texts(), std::vector<std::string>{"refused"});
  EXPECT_TRUE(session.Log().ends_with("4行目で中断")) << session.Log();
}

// The record of each line: the move in millimetres, the arc's geometry, what the line states.
TEST_F(RunTest, RecordCarriesTheMoveAndTheArc) {
  SetProgram(kProgram);
  AnalyseNcProgram(session, kModeTime, &consumer);
  ASSERT_EQ(consumer.lines.size(), 7u);
  const AcceptedLine& feed = consumer.lines[3];
  EXPECT_EQ(feed.move, kMoveLinear);
  EXPECT_EQ(feed.motion, kMotionLinear);
  EXPECT_EQ(feed.start, (Position3{0, 0, 0}));
  EXPECT_EQ(feed.end, (Position3{10, 0, 0}));
  EXPECT_TRUE(feed.statesMotion);
  EXPECT_TRUE(feed.statesFeed);
  EXPECT_FALSE(feed.statesPlane);
  EXPECT_EQ(feed.feedRate, 100);
  EXPECT_EQ(feed.minutes, 0.1);
  EXPECT_EQ(feed.millimetres, 10);

  // A half turn clockwise about X15 Y0 from X10 to X20.
  const AcceptedLine& arc = consumer.lines[4];
  EXPECT_EQ(arc.move, kMoveArc);
  EXPECT_EQ(arc.plane, kPlaneXy);
  EXPECT_EQ(arc.start, (Position3{10, 0, 0}));
  EXPECT_EQ(arc.end, (Position3{20, 0, 0}));
  EXPECT_EQ(arc.firstAxis, kAxisX);
  EXPECT_EQ(arc.secondAxis, kAxisY);
  EXPECT_EQ(arc.normalAxis, kAxisZ);
  EXPECT_EQ(arc.centreFirst, 15);
  EXPECT_EQ(arc.centreSecond, 0);
  EXPECT_EQ(arc.radius, 5);
  EXPECT_NEAR(arc.sweep, kTwoPi / 2, 1e-12);
  EXPECT_EQ(arc.rise, 0);
  EXPECT_FALSE(arc.fullCircle);
  EXPECT_TRUE(arc.statesPlane);
  EXPECT_FALSE(arc.statesFeed);
  EXPECT_EQ(arc.max[kAxisY], 5);  // the arc's bulge is in the extents

  const AcceptedLine& rapid = consumer.lines[5];
  EXPECT_EQ(rapid.motion, kMotionRapid);
  EXPECT_EQ(rapid.radius, 0);
  EXPECT_EQ(consumer.lines[6].move, kMoveNone);
}

}  // namespace
}  // namespace kerumo::test

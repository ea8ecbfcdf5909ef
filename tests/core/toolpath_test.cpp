// SPDX-License-Identifier: MIT
#include "geometry/toolpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/plot.h"
#include "core/fake_windows.h"
#include "geometry/split_plan.h"
#include "geometry/toolpath_svg.h"

namespace kerumo::test {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kOutputStep = 0.0006;  // the picture's numbers have three decimals

// --- reading the picture back -------------------------------------------------------------

using Attributes = std::map<std::string, std::string>;

// Attributes of every element `name` in document order.
std::vector<Attributes> Elements(const std::string& svg, const std::string& name) {
  std::vector<Attributes> found;
  const std::regex element("<" + name + "\\s([^>]*?)/?>");
  const std::regex attribute("([a-z-]+)=\"([^\"]*)\"");
  for (auto e = std::sregex_iterator(svg.begin(), svg.end(), element); e != std::sregex_iterator();
       ++e) {
    Attributes a;
    const std::string body = (*e)[1];
    for (auto m = std::sregex_iterator(body.begin(), body.end(), attribute);
         m != std::sregex_iterator(); ++m)
      a[(*m)[1]] = (*m)[2];
    found.push_back(a);
  }
  return found;
}

struct Command {
  char op = 0;
  std::vector<double> args;
};

std::vector<Command> ParsePath(const std::string& d) {
  std::vector<Command> commands;
  std::istringstream in(d);
  std::string token;
  while (in >> token) {
    if (std::isalpha(static_cast<unsigned char>(token[0]))) {
      commands.push_back({token[0], {}});
    } else {
      commands.back().args.push_back(std::stod(token));
    }
  }
  return commands;
}

// The toolpath's paths (the extents box left out).
struct Drawn {
  std::string cls;
  std::string line;
  std::vector<Command> d;
};
std::vector<Drawn> Paths(const std::string& svg) {
  std::vector<Drawn> paths;
  for (const Attributes& a : Elements(svg, "path")) {
    if (a.at("class") == "extents") continue;
    paths.push_back({a.at("class"), a.count("data-line") ? a.at("data-line") : a.at("data-lines"),
                     ParsePath(a.at("d"))});
  }
  return paths;
}

std::vector<Command> ExtentsPath(const std::string& svg) {
  for (const Attributes& a : Elements(svg, "path"))
    if (a.at("class") == "extents") return ParsePath(a.at("d"));
  return {};
}

// Ops and argument counts, and every argument against the expected numbers.
void ExpectPath(const std::vector<Command>& actual, const std::vector<Command>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("command " + std::to_string(i));
    EXPECT_EQ(actual[i].op, expected[i].op);
    ASSERT_EQ(actual[i].args.size(), expected[i].args.size());
    for (std::size_t j = 0; j < actual[i].args.size(); ++j)
      EXPECT_NEAR(actual[i].args[j], expected[i].args[j], kOutputStep) << "argument " << j;
  }
}

// The end points of a polyline path (M then only L).
std::vector<std::pair<double, double>> Polyline(const std::vector<Command>& d) {
  std::vector<std::pair<double, double>> points;
  for (const Command& c : d) {
    EXPECT_TRUE(c.op == 'M' || c.op == 'L') << c.op;
    points.push_back({c.args.at(0), c.args.at(1)});
  }
  return points;
}

// The centre a viewer puts the circular arcs of a path about (the SVG rules for A with equal
// radii and no rotation; a half turn leaves it at the chord's middle), checked on the page.
void ExpectArcCentre(const std::vector<Command>& d, double h, double pageY) {
  double x = 0, y = 0;
  for (const Command& c : d) {
    if (c.op == 'A') {
      const double r = c.args[0], x2 = c.args[5], y2 = c.args[6];
      const double mx = (x - x2) / 2, my = (y - y2) / 2;
      const double k2 = std::max(0.0, (r * r - mx * mx - my * my) / (mx * mx + my * my));
      const double sign = c.args[3] != c.args[4] ? 1 : -1;
      EXPECT_NEAR(sign * std::sqrt(k2) * my + (x + x2) / 2, h, 1e-2);
      EXPECT_NEAR(sign * std::sqrt(k2) * -mx + (y + y2) / 2, pageY, 1e-2);
    }
    x = c.args.size() >= 2 ? c.args[c.args.size() - 2] : x;
    y = c.args.size() >= 2 ? c.args.back() : y;
  }
}

void ExpectPoint(const Point3& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// --- running programs ----------------------------------------------------------------------

class ToolpathTest : public SessionFixture {
 protected:
  // Plots the program, keeping what the collector saw.
  std::string Plot(const std::vector<std::string>& program, ToolpathView view,
                   ToolpathCollector& collector) {
    SetProgram(program);
    std::ostringstream svg;
    EXPECT_TRUE(PlotToolpath(session, view, svg, collector));
    return svg.str();
  }
  std::string Plot(const std::vector<std::string>& program, ToolpathView view) {
    collector = ToolpathCollector();
    return Plot(program, view, collector);
  }
  ToolpathCollector collector;
};

const std::vector<std::string> kQuarterArc = {
    "%", "O1", "G92X10000Y0Z0", "G90G17G03X0Y10000I-10000F100", "G00X10000Y0", "%"};

TEST_F(ToolpathTest, QuarterArcIsATrueArcInItsPlaneAndAPolylineElsewhere) {
  const std::string xy = Plot(kQuarterArc, ToolpathView::Xy);

  ASSERT_TRUE(collector.FullResolution());
  ASSERT_EQ(collector.Moves().size(), 2u);
  const ToolpathMove& arc = collector.Moves()[0];
  EXPECT_EQ(arc.type, MoveType::ArcCcw);
  EXPECT_EQ(arc.line, 4);
  EXPECT_EQ(arc.plane, 1);
  ExpectPoint(arc.start, 10, 0, 0);
  ExpectPoint(arc.end, 0, 10, 0);
  EXPECT_NEAR(arc.centreFirst, 0, 1e-12);
  EXPECT_NEAR(arc.centreSecond, 0, 1e-12);
  EXPECT_NEAR(arc.radius, 10, 1e-12);
  EXPECT_NEAR(arc.sweep, kPi / 2, 1e-9);
  EXPECT_FALSE(arc.fullCircle);
  EXPECT_NEAR(arc.minutes, 15.70796326794895 / 100, 1e-12);
  EXPECT_EQ(collector.Moves()[1].type, MoveType::Rapid);

  const std::vector<Drawn> paths = Paths(xy);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].cls, "feed");
  EXPECT_EQ(paths[0].line, "4");
  ExpectPath(paths[0].d, {{'M', {10, 0}}, {'A', {10, 10, 0, 0, 0, 0, -10}}});
  ExpectArcCentre(paths[0].d, 0, 0);
  EXPECT_EQ(paths[1].cls, "rapid");
  EXPECT_EQ(paths[1].line, "5");
  ExpectPath(paths[1].d, {{'M', {0, -10}}, {'L', {10, 0}}});
  ExpectPath(ExtentsPath(xy),
             {{'M', {0, 0}}, {'L', {10, 0}}, {'L', {10, -10}}, {'L', {0, -10}}, {'Z', {}}});

  // Seen along Y (Z to the right, X up) the arc is the segment X 10 to 0 at Z 0.
  const std::vector<Drawn> zx = Paths(Plot(kQuarterArc, ToolpathView::Zx));
  const auto points = Polyline(zx.at(0).d);
  ASSERT_EQ(points.size(), 19u);  // 18 pieces of 5 degrees
  EXPECT_NEAR(points.front().second, -10, kOutputStep);
  EXPECT_NEAR(points.back().second, 0, kOutputStep);
  for (const auto& [h, v] : points) EXPECT_NEAR(h, 0, kOutputStep);
}

TEST_F(ToolpathTest, FullCircleIsTwoHalfArcsBackToItsStart) {
  const std::string xy =
      Plot({"%", "O1", "G92X0Y0Z0", "G91G17G02I10000F100", "%"}, ToolpathView::Xy);

  ASSERT_EQ(collector.Moves().size(), 1u);
  const ToolpathMove& c = collector.Moves()[0];
  EXPECT_TRUE(c.fullCircle);
  EXPECT_EQ(c.type, MoveType::ArcCw);
  EXPECT_NEAR(c.sweep, 2 * kPi, 1e-9);
  EXPECT_NEAR(c.centreFirst, 10, 1e-12);
  ExpectPoint(c.end, 0, 0, 0);
  EXPECT_NEAR(c.minutes, 62.8318530717958 / 100, 1e-12);

  // G2 from angle 180 degrees over angle 0, at X 20, and back; sweep flag 1 (clockwise).
  ExpectPath(Paths(xy).at(0).d,
             {{'M', {0, 0}}, {'A', {10, 10, 0, 0, 1, 20, 0}}, {'A', {10, 10, 0, 0, 1, 0, 0}}});
  ExpectPath(ExtentsPath(xy),
             {{'M', {0, 10}}, {'L', {20, 10}}, {'L', {20, -10}}, {'L', {0, -10}}, {'Z', {}}});
}

TEST_F(ToolpathTest, HelixRisesAlongItsNormalAxis) {
  const std::vector<std::string> helix = {
      "%", "O1", "G92X0Y0Z0", "G91G17G03Z-2000I-5000F100", "G00Z2000", "%"};
  const std::string xy = Plot(helix, ToolpathView::Xy);

  const ToolpathMove& h = collector.Moves().at(0);
  EXPECT_TRUE(h.fullCircle);
  EXPECT_NEAR(h.rise, -2, 1e-12);
  EXPECT_EQ(h.normalAxis, 2);
  ExpectPoint(h.end, 0, 0, -2);
  EXPECT_NEAR(h.minutes, kPi * std::sqrt(100.5) / 100, 1e-9);

  // From above it is a circle about X -5.
  ExpectPath(Paths(xy).at(0).d,
             {{'M', {0, 0}}, {'A', {5, 5, 0, 0, 0, -10, 0}}, {'A', {5, 5, 0, 0, 0, 0, 0}}});

  // From the side (Z right, X up) it goes down 2 mm in 72 pieces, half-way at X -10, Z -1.
  const auto points = Polyline(Paths(Plot(helix, ToolpathView::Zx)).at(0).d);
  ASSERT_EQ(points.size(), 73u);
  EXPECT_NEAR(points[0].first, 0, kOutputStep);
  EXPECT_NEAR(points[36].first, -1, kOutputStep);
  EXPECT_NEAR(points[36].second, 10, kOutputStep);
  EXPECT_NEAR(points[72].first, -2, kOutputStep);
  EXPECT_NEAR(points[72].second, 0, kOutputStep);
}

TEST_F(ToolpathTest, ArcsOfTheZxAndYzPlanes) {
  // G18: first axis Z, second X. A quarter from (Z0, X0) to (Z10, X10) about (Z10, X0).
  const std::vector<std::string> g18 = {
      "%", "O1", "G92X0Y0Z0", "G90G18G02X10000Z10000K10000F100", "G00X0Z0", "%"};
  const std::string zx = Plot(g18, ToolpathView::Zx);
  const ToolpathMove& a = collector.Moves().at(0);
  EXPECT_EQ(a.plane, 2);
  EXPECT_EQ(a.firstAxis, 2);
  EXPECT_EQ(a.secondAxis, 0);
  EXPECT_NEAR(a.centreFirst, 10, 1e-12);
  EXPECT_NEAR(a.centreSecond, 0, 1e-12);
  EXPECT_NEAR(a.sweep, kPi / 2, 1e-9);
  ExpectPath(Paths(zx).at(0).d, {{'M', {0, 0}}, {'A', {10, 10, 0, 0, 1, 10, -10}}});
  ExpectArcCentre(Paths(zx).at(0).d, 10, 0);
  // From above it is a line along X; half-way it stands at X 10 sin 45.
  const auto top = Polyline(Paths(Plot(g18, ToolpathView::Xy)).at(0).d);
  ASSERT_EQ(top.size(), 19u);
  EXPECT_NEAR(top[9].first, 7.071, kOutputStep);
  for (const auto& [h, v] : top) EXPECT_NEAR(v, 0, kOutputStep);

  // G19: first axis Y, second Z. Three quarters (G3) from (Y0, Z0) to (Y10, Z10) about
  // (Y10, Z0): two pieces, the middle at 315 degrees.
  const std::vector<std::string> g19 = {
      "%", "O1", "G92X0Y0Z0", "G90G19G03Y10000Z10000J10000F100", "G00Y0Z0", "%"};
  const std::string yz = Plot(g19, ToolpathView::Yz);
  EXPECT_NEAR(collector.Moves().at(0).sweep, 3 * kPi / 2, 1e-9);
  ExpectPath(
      Paths(yz).at(0).d,
      {{'M', {0, 0}}, {'A', {10, 10, 0, 0, 0, 17.071, 7.071}}, {'A', {10, 10, 0, 0, 0, 10, -10}}});
  ExpectArcCentre(Paths(yz).at(0).d, 10, 0);
  // The extents take the bulge of the arc (Y up to 20, Z down to -10).
  ExpectPath(ExtentsPath(yz),
             {{'M', {0, 10}}, {'L', {20, 10}}, {'L', {20, -10}}, {'L', {0, -10}}, {'Z', {}}});
}

TEST_F(ToolpathTest, IsoViewDrawsTheBoxEdgesAndArcsAsPolylines) {
  const std::string iso = Plot(kQuarterArc, ToolpathView::Iso);
  // A flat box: twelve edges, four of them of length 0.
  EXPECT_EQ(ExtentsPath(iso).size(), 24u);
  const std::vector<Drawn> paths = Paths(iso);
  const auto points = Polyline(paths.at(0).d);
  ASSERT_EQ(points.size(), 19u);
  // X 10 goes right and up, Y 10 left and up.
  EXPECT_NEAR(points.front().first, 8.660, kOutputStep);
  EXPECT_NEAR(points.front().second, -5, kOutputStep);
  EXPECT_NEAR(points.back().first, -8.660, kOutputStep);
  EXPECT_NEAR(points.back().second, -5, kOutputStep);
}

// Two splits with a rapid stretch between: the second file cannot end in G0 mode.
const std::vector<std::string> kTwoSplits = {
    "%",
    "O1",
    "G92X0Y0Z0",
    "G91G01X100.F100",  // 1 minute: not past 1
    "X50.",             // 1.5: file 1 ends
    "G00X100.",
    "Y3000.",    // past 2, but rapid
    "G01Y-10.",  // 2.633: file 2 ends
    "G00X-250.Y-2990.",
    "%",
};

TEST_F(ToolpathTest, TwoSplitPointsAreMarkedWithProgramNumberAndMinutes) {
  session.boxes.Text2[0] = "1";
  session.boxes.Text2[1] = "5000";
  session.boxes.Text2[2] = "5001";
  session.boxes.Text2[3] = "5002";
  const std::string svg = Plot(kTwoSplits, ToolpathView::Xy);

  const std::vector<SplitFileStart> plan = PlanSplits(collector, 1, 3);
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[1].line, 6);
  EXPECT_NEAR(plan[1].minutes, 1.5, 1e-12);
  ExpectPoint(plan[1].position, 150, 0, 0);
  EXPECT_EQ(plan[2].line, 9);
  EXPECT_NEAR(plan[2].minutes, 2.5 + 100.0 / 3000 + 0.1, 1e-12);
  ExpectPoint(plan[2].position, 250, 2990, 0);

  const std::vector<Attributes> marks = Elements(svg, "g class=\"split\"");
  const std::vector<Attributes> circles = Elements(svg, "circle");
  std::vector<std::string> texts;
  const std::regex text("<text[^>]*>([^<]*)</text>");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), text); m != std::sregex_iterator();
       ++m)
    texts.push_back((*m)[1]);
  ASSERT_EQ(marks.size(), 3u);
  ASSERT_EQ(circles.size(), 3u);
  EXPECT_EQ(texts, (std::vector<std::string>{"O5000 0分", "O5001 2分", "O5002 3分"}));
  const double at[3][2] = {{0, 0}, {150, 0}, {250, -2990}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(marks[static_cast<std::size_t>(i)].at("data-file"), std::to_string(i + 1));
    EXPECT_NEAR(std::stod(circles[static_cast<std::size_t>(i)].at("cx")), at[i][0], kOutputStep);
    EXPECT_NEAR(std::stod(circles[static_cast<std::size_t>(i)].at("cy")), at[i][1], kOutputStep);
  }
  EXPECT_EQ(marks[1].at("data-line"), "6");
  EXPECT_EQ(marks[2].at("data-minutes"), "2.633");

  // The plot run is silent and leaves the boxes as they were, the time apart.
  EXPECT_TRUE(window.boxes.empty());
  EXPECT_EQ(session.boxes.Text2[1], "5000");
  EXPECT_EQ(session.boxes.Text2[10], "4");  // 3.633 minutes with the way back
  EXPECT_EQ(session.tables.AnalysisMode(), kModeTime);
  EXPECT_EQ(session.observer, nullptr);
}

TEST_F(ToolpathTest, NoSplitMarkersWithoutASplitPlan) {
  for (const std::vector<std::string>& boxes :
       std::vector<std::vector<std::string>>{{"", "5000"}, {"2.5", "5000", "5001"}, {"1", ""}}) {
    session.boxes.Text2[0] = boxes[0];
    for (std::size_t i = 1; i < 10; ++i) session.boxes.Text2[i] = i < boxes.size() ? boxes[i] : "";
    session.boxes.Text2[10].clear();
    EXPECT_TRUE(Elements(Plot(kTwoSplits, ToolpathView::Xy), "circle").empty()) << boxes[0];
  }
}

// A hole seen along its axis is a path of no length, which draws nothing: it gets a dot.
TEST_F(ToolpathTest, EachDrilledHoleIsADotWhereTheViewSeesAPoint) {
  session.settings.ReadingProfile = kProfileGeneral;
  const std::vector<std::string> drill = {
      "G90G54G0X0Y0Z10.", "G83G99X10.Y0Z-5.R2.Q2.F100.", "X20.Y5.", "G80", "G1Z-1.F100.", "M30"};
  const std::vector<Attributes> holes = Elements(Plot(drill, ToolpathView::Xy), "circle");
  ASSERT_EQ(holes.size(), 2u);
  EXPECT_EQ(holes[0].at("class"), "hole");
  EXPECT_EQ(holes[0].at("data-line"), "2");
  EXPECT_EQ(holes[0].at("cx"), "10.000");
  EXPECT_EQ(holes[0].at("cy"), "0.000");
  EXPECT_EQ(holes[1].at("data-line"), "3");
  EXPECT_EQ(holes[1].at("cx"), "20.000");
  EXPECT_EQ(holes[1].at("cy"), "-5.000");
  // From the side a hole is a line of its own.
  for (ToolpathView view : {ToolpathView::Zx, ToolpathView::Iso}) {
    const std::string side = Plot(drill, view);
    EXPECT_TRUE(Elements(side, "circle").empty()) << ToolpathViewName(view);
    EXPECT_EQ(side.find("holes"), std::string::npos);
  }
}

TEST_F(ToolpathTest, FailedRunWritesNothing) {
  SetProgram({"%", "O1", "X10.", "%"});
  std::ostringstream svg;
  EXPECT_FALSE(PlotToolpath(session, ToolpathView::Xy, svg, collector));
  EXPECT_TRUE(svg.str().empty());
  ASSERT_EQ(window.boxes.size(), 1u);
  EXPECT_EQ(window.boxes[0].style, kStyleFault);
  EXPECT_EQ(session.tables.AnalysisMode(), kModeTime);
}

// --- the plan against the split writer, at full resolution and at a small budget ----------

// A program of feed moves of up to 3 minutes, rapids, feed changes, half circles and
// comments (lines without a move in whatever mode is in force).
std::vector<std::string> MixedProgram(int lines) {
  std::vector<std::string> p = {"%", "O1", "G92X0Y0Z0", "G91G17G01X1.F100"};
  unsigned seed = 12345;
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int i = 0; i < lines; ++i) {
    const unsigned length = 1 + next(300);
    switch (next(6)) {
      case 0:
      case 1:
        p.push_back("G01X" + std::string(next(2) ? "-" : "") + std::to_string(length) + ".");
        break;
      case 2:
        p.push_back("G00Y" + std::to_string(length * 10) + ".");
        break;
      case 3:
        p.push_back("(C)");
        break;
      case 4:
        p.push_back("F" + std::to_string(50 * (1 + next(4))));
        break;
      default:
        p.push_back("G02X10.I5.");
        break;
    }
  }
  p.push_back("%");
  return p;
}

// Line counts of the files the split writer made, from the created-files log.
std::vector<int> WrittenLineCounts(const std::string& log) {
  std::vector<int> counts;
  const std::regex count("\xE3\x80\x80([0-9]+)行");
  for (auto m = std::sregex_iterator(log.begin(), log.end(), count); m != std::sregex_iterator();
       ++m)
    counts.push_back(std::stoi((*m)[1]));
  return counts;
}

// Lines of each file from the marks of where files start.
std::vector<int> MarkedLineCounts(const std::vector<SplitMarker>& marks, std::int32_t lines) {
  std::vector<int> counts;
  for (std::size_t i = 0; i < marks.size(); ++i)
    counts.push_back((i + 1 < marks.size() ? marks[i + 1].line : lines + 1) - marks[i].line);
  return counts;
}

TEST_F(ToolpathTest, PlanMatchesTheSplitWriterAtAnyBudget) {
  const std::vector<std::string> program = MixedProgram(400);
  ToolpathCollector small(ToolpathCollector::Budget{8, 16});
  Plot(program, ToolpathView::Xy, small);
  Plot(program, ToolpathView::Xy);
  ASSERT_TRUE(collector.FullResolution());
  ASSERT_FALSE(small.FullResolution());
  const std::string minutes = session.boxes.Text2[10];

  struct Case {
    int splitTime;
    int numbers;  // program numbers given; 1 lets the writer go on up to 255 files
  };
  for (const Case c : {Case{1, 1}, Case{2, 3}, Case{7, 5}, Case{30, 9}, Case{1000, 2}}) {
    SCOPED_TRACE("split time " + std::to_string(c.splitTime) + ", numbers " +
                 std::to_string(c.numbers));
    const auto folder = dir / ("split-" + std::to_string(c.splitTime));
    std::filesystem::create_directories(folder);
    session.boxes.Text1[3] = folder.string() + "/";
    session.boxes.Text2[0] = std::to_string(c.splitTime);
    for (int i = 1; i <= 9; ++i)
      session.boxes.Text2[static_cast<std::size_t>(i)] =
          i <= c.numbers ? std::to_string(5000 + i) : "";
    session.boxes.Text2[10].clear();
    RunSplitCommand(session);
    ASSERT_FALSE(session.boxes.Text2[10].empty());
    const std::vector<int> written = WrittenLineCounts(session.Log());

    // The picture's plan from the same boxes, at both budgets, and again with the time box
    // filled: the boxes' own rules give the writer's files whatever the time box holds.
    for (const std::string& time : {std::string(), minutes}) {
      SCOPED_TRACE("time box \"" + time + "\"");
      for (ToolpathCollector* c : {&collector, &small}) {
        session.boxes.Text2[10] = time;
        std::vector<SplitMarker> markers;
        ASSERT_TRUE(CollectToolpath(session, *c, markers));
        EXPECT_EQ(MarkedLineCounts(markers, c->Lines()), written);
        EXPECT_LE(c->SplitCandidates().size(), written.size()) << "only the file ends are kept";
      }
    }
  }
}

TEST_F(ToolpathTest, LevelOfDetailKeepsEndsAndExtentsExactWithinItsBudget) {
  const std::vector<std::string> program = MixedProgram(2000);
  ToolpathCollector small(ToolpathCollector::Budget{8, 64});
  const std::string svg = Plot(program, ToolpathView::Xy, small);
  Plot(program, ToolpathView::Xy);

  ASSERT_FALSE(small.FullResolution());
  EXPECT_TRUE(small.Moves().empty());
  EXPECT_LT(small.LodVertices().size(), 64u);
  EXPECT_EQ(small.MoveCount(), collector.MoveCount());
  EXPECT_EQ(small.LodStart(), collector.Moves().front().start);
  EXPECT_EQ(small.LodVertices().back().point, collector.Moves().back().end);
  EXPECT_EQ(small.Extents().min, collector.Extents().min);
  EXPECT_EQ(small.Extents().max, collector.Extents().max);
  EXPECT_NEAR(small.LodVertices().back().minutes, collector.Minutes(), 1e-12);

  // Runs of rapid and feed vertices, each path going on from where the last one stopped.
  const std::vector<Drawn> paths = Paths(svg);
  ASSERT_FALSE(paths.empty());
  EXPECT_LE(paths.size(), small.LodVertices().size());
  std::size_t vertices = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_TRUE(paths[i].cls == "rapid" || paths[i].cls == "feed");
    if (i > 0) {
      EXPECT_NE(paths[i].cls, paths[i - 1].cls);
      EXPECT_EQ(paths[i].d.front().args, paths[i - 1].d.back().args);
    }
    vertices += paths[i].d.size() - 1;
  }
  EXPECT_EQ(vertices, small.LodVertices().size());

  // A line maps to the first vertex whose segment stands for it.
  const std::vector<LodVertex>& v = small.LodVertices();
  const std::int32_t line = v[10].line;
  const std::ptrdiff_t found = small.FindLine(line);
  ASSERT_GE(found, 0);
  EXPECT_EQ(v[static_cast<std::size_t>(found)].line, line);
  if (found > 0) {
    EXPECT_LT(v[static_cast<std::size_t>(found - 1)].line, line);
  }
  EXPECT_EQ(small.FindLine(v.back().line + 1), -1);
  EXPECT_EQ(collector.FindLine(collector.Moves()[3].line), 3);
  EXPECT_EQ(collector.FindLine(2), -1);
}

// The level of detail laid the plain way, one point at a time: every vertex pushed, every
// halving made.
class PlainLod {
 public:
  explicit PlainLod(std::size_t budget) : budget_(budget) {}
  void Add(const ToolpathMove& m) {
    if (!started_) {
      started_ = true;
      last_ = m.start;
    }
    if (!m.IsArc()) {
      const double dx = m.end.x - last_.x, dy = m.end.y - last_.y, dz = m.end.z - last_.z;
      Push(m.end, m, std::sqrt(dx * dx + dy * dy + dz * dz), 1);
      return;
    }
    const int pieces = ArcPieces(m, kTwoPi / 36);
    const double flat = m.radius * m.sweep;
    const double share = std::sqrt(flat * flat + m.rise * m.rise) / pieces;
    for (int done = 0; done < pieces;) {
      const int take = static_cast<int>(
          std::min<std::size_t>(stride_ - count_, static_cast<std::size_t>(pieces - done)));
      done += take;
      Push(ArcPointAt(m, static_cast<double>(done) / pieces), m, share * take, take);
    }
  }
  // The vertices so far; `ended` adds the one being filled, as the run's end does, with the
  // halving it brings when it fills the budget.
  std::vector<LodVertex> Vertices(bool ended) const {
    std::vector<LodVertex> v = vertices_;
    if (ended && count_ > 0) {
      v.push_back(pending_);
      if (v.size() >= budget_) v = Halved(v);
    }
    return v;
  }

 private:
  void Push(const Point3& p, const ToolpathMove& m, double length, std::size_t points) {
    pending_.point = p;
    pending_.minutes = m.minutes;
    pending_.line = m.line;
    (m.IsRapid() ? pending_.rapidLength : pending_.feedLength) += static_cast<float>(length);
    last_ = p;
    count_ += points;
    if (count_ < stride_) return;
    vertices_.push_back(pending_);
    pending_ = {};
    count_ = 0;
    if (vertices_.size() < budget_) return;
    vertices_ = Halved(vertices_);
    stride_ *= 2;
  }
  static std::vector<LodVertex> Halved(const std::vector<LodVertex>& v) {
    std::vector<LodVertex> halved;
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
      LodVertex merged = v[i + 1];
      merged.rapidLength += v[i].rapidLength;
      merged.feedLength += v[i].feedLength;
      halved.push_back(merged);
    }
    if (v.size() % 2 == 1) halved.push_back(v.back());
    return halved;
  }

  std::size_t budget_;
  bool started_ = false;
  Point3 last_;
  std::vector<LodVertex> vertices_;
  LodVertex pending_;
  std::size_t count_ = 0, stride_ = 1;
};

// Bit for bit: the picture's digits and the window's pixels come from these.
void ExpectSameVertices(const std::vector<LodVertex>& got, const std::vector<LodVertex>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    EXPECT_EQ(std::memcmp(&got[i].point, &want[i].point, sizeof(Point3)), 0);
    EXPECT_EQ(got[i].line, want[i].line);
    EXPECT_EQ(std::memcmp(&got[i].minutes, &want[i].minutes, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&got[i].rapidLength, &want[i].rapidLength, sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(&got[i].feedLength, &want[i].feedLength, sizeof(float)), 0);
    if (testing::Test::HasFailure()) return;
  }
}

// Arcs of every size among straight moves: full circles and helices of 36 pieces, halves,
// quarters, and arcs too short to be cut.
std::vector<std::string> ArcProgram(int lines, unsigned seed) {
  std::vector<std::string> p = {"%", "O1", "G92X0Y0Z0", "G91G17G01X1.F100"};
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  const char* const arcs[] = {"G02I5.",          "G03J-3.Z-1.",  "G02X10.I5.", "G03X-10.I-5.",
                              "G02X5.Y-5.I5.",   "G03X.1Y.1I.1", "G02I7.Z.5",  "G03X2.I1.",
                              "G02X-.002I-.001", "G03I-2.5J2.5"};
  for (int i = 0; i < lines; ++i) {
    const unsigned length = 1 + next(300);
    switch (next(6)) {
      case 0:
        p.push_back("G01X" + std::string(next(2) ? "-" : "") + std::to_string(length) + ".");
        break;
      case 1:
        p.push_back("G00Y" + std::string(next(2) ? "-" : "") + std::to_string(length) + ".");
        break;
      case 2:
        // A slant: a length no float holds exactly, so that sums in another order show.
        p.push_back("G01X" + std::to_string(length) + ".Y-." + std::to_string(1 + next(9)));
        break;
      default:
        p.push_back(arcs[next(std::size(arcs))]);
        break;
    }
  }
  p.push_back("%");
  return p;
}

// Beside the collector under test: every move kept, the plain level of detail made from them,
// and the two compared as the window would see them, now and then during the run and at its end.
class AgainstPlainLod : public AnalysisObserver {
 public:
  // `look`: compared during the run too, which makes the collector work out every point at
  // once; without it only halvings and the end do.
  AgainstPlainLod(const ToolpathCollector& tested, std::size_t vertexBudget, bool look)
      : tested_(tested), plain_(vertexBudget), look_(look) {}
  void OnRunStart(int mode) override { all_.OnRunStart(mode); }
  void OnLineAccepted(const AcceptedLine& line) override {
    all_.OnLineAccepted(line);
    for (; fed_ < all_.Moves().size(); ++fed_) plain_.Add(all_.Moves()[fed_]);
    if (look_ && ++lines_ % 97 == 0 && !tested_.FullResolution()) {
      SCOPED_TRACE("after line " + std::to_string(line.number));
      ExpectSameVertices(tested_.LodVertices(), plain_.Vertices(false));
    }
  }
  void Finish() {
    ASSERT_FALSE(tested_.FullResolution());
    EXPECT_EQ(tested_.LodStart(), all_.Moves().front().start);
    ExpectSameVertices(tested_.LodVertices(), plain_.Vertices(true));
  }

 private:
  const ToolpathCollector& tested_;
  ToolpathCollector all_{ToolpathCollector::Budget{1 << 20, 1 << 22}};
  PlainLod plain_;
  bool look_;
  std::size_t fed_ = 0;
  int lines_ = 0;
};

TEST_F(ToolpathTest, LevelOfDetailIsThePlainOneAtEveryBudget) {
  struct Case {
    std::size_t moves, vertices, owedArcs;
    int lines;
  };
  // Budgets odd and even; a switch that halves the kept moves' points zero, one or many times,
  // and more halvings after it; arcs owing points with no end to them, or a low one; a few
  // kept moves whose halvings come inside a full circle's pieces.
  const std::size_t n = std::size_t{1} << 20;
  const Case cases[] = {{8, 4, n, 300},      {50, 6, n, 400},       {64, 16, n, 1500},
                        {333, 64, n, 3000},  {1000, 5000, n, 1500}, {1000, 700, n, 4000},
                        {200, 5, n, 600},    {300, 77, n, 2000},    {2, 1000, n, 3000},
                        {300, 200, 3, 3000}, {1000, 700, 1, 4000},  {3, 10, n, 300},
                        {4, 10, n, 300},     {5, 14, n, 300},       {6, 22, n, 300}};
  for (unsigned seed = 1; seed <= 3; ++seed) {
    for (const Case& c : cases) {
      SCOPED_TRACE("budget " + std::to_string(c.moves) + "/" + std::to_string(c.vertices) + "/" +
                   std::to_string(c.owedArcs) + ", seed " + std::to_string(seed));
      SetProgram(ArcProgram(c.lines, seed));
      ToolpathCollector tested(ToolpathCollector::Budget{c.moves, c.vertices, c.owedArcs});
      AgainstPlainLod plain(tested, c.vertices, seed == 3);
      std::vector<SplitMarker> markers;
      ASSERT_TRUE(CollectToolpath(session, tested, markers, &plain));
      ASSERT_TRUE(tested.Succeeded());
      plain.Finish();
      if (HasFailure()) return;
    }
  }
}

TEST(ToolpathViews, NamesRoundTrip) {
  for (ToolpathView v : {ToolpathView::Xy, ToolpathView::Zx, ToolpathView::Yz, ToolpathView::Iso})
    EXPECT_EQ(ParseToolpathView(ToolpathViewName(v)), v);
  EXPECT_FALSE(ParseToolpathView("XY").has_value());
}

}  // namespace
}  // namespace kerumo::test

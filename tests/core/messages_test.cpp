// SPDX-License-Identifier: MIT
// The message templates: how holes are filled, and the check that ties a call's names to
// the holes of its text (a mismatch does not compile, so it is tested on HolesMatch).
#include "analyser/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/template.h"

namespace kerumo {
namespace {

static_assert(HolesMatch("{n}行目", {"n"}));
static_assert(HolesMatch("no holes", {}));
static_assert(HolesMatch("{a}{b}{a}", {"b", "a"}), "a hole may stand twice, in any order");
static_assert(!HolesMatch("{n}行目のコード {code}", {"n"}), "a hole left unfilled");
static_assert(!HolesMatch("{n}行目", {"n", "code"}), "a name with no hole");
static_assert(!HolesMatch("{n行目", {"n"}), "a hole never closed");
static_assert(!HolesMatch("{n}行目", {"n", "n"}), "a name given twice");
static_assert(HolesMatch(msg::kArcNoFeed, {"n", "G2", "G3", "F"}));

TEST(MessageTemplateTest, FillsEachHoleWithItsValue) {
  struct Case {
    std::string got, want;
  };
  const std::string line = "12";
  const Case cases[] = {
      {Fill(msg::kArcNoFeed, "n"_h = line, "G2"_h = "G02", "G3"_h = "G03", "F"_h = "F"),
       "12行目のコード G02 か G03 に送り F が設定されていません。"},
      // The names may come in any order; adjacent holes and a hole at either end.
      {Fill("{b}{a}", "a"_h = "x", "b"_h = "y"), "yx"},
      {Fill("[{a}|{a}]", "a"_h = "z"), "[z|z]"},
      {Fill("{a}", "a"_h = ""), ""},
      {Fill("それだけ"), "それだけ"},
      // A value is copied as it is: braces in a line or a path are never read as holes.
      {Fill("{n}: {c}", "n"_h = "{c}", "c"_h = "(X{1})"), "{c}: (X{1})"},
      {Fill(msg::kSummary, "start"_h = "X0", "min"_h = "X-1", "max"_h = "X1", "distance"_h = "7",
            "lines"_h = "3"),
       "開始位置 X0\r\n最小値 X-1\r\n最大値 X1\r\n切削距離長 7mm\r\n3行"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace kerumo

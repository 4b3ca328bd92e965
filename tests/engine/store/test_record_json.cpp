// Plain-record JSON: compact, members in declaration order, and bad texts reported.
#include <gtest/gtest.h>

#include "vrinko/store/record_json.h"

using namespace vrinko;

namespace {

struct ClipInfo {
  std::string name;
  int indexType = 0;
  // C++ cannot list members at run time, so the JSON names and their order come from this chain of
  // calls. A new member needs its own field call or it stays out of the JSON.
  static void describe(RecordBuilder<ClipInfo>& b) { b.field("name", &ClipInfo::name).field("indexType", &ClipInfo::indexType); }
};

struct ClipList {
  std::vector<ClipInfo> allRecordClipInfo;
  static void describe(RecordBuilder<ClipList>& b) { b.field("allRecordClipInfo", &ClipList::allRecordClipInfo); }
};

// Members declared against alphabetical order, nested, with floats and vectors.
struct Tuning {
  // 0.1f is really about 0.100000001, so printing it with the digits of a double would leave a
  // long tail; the expected text is just 0.1.
  float zoom = 0.1f;
  Vec2 anchor{0.5f, 1};
  ClipInfo clip;
  bool active = true;
  static void describe(RecordBuilder<Tuning>& b) {
    b.field("zoom", &Tuning::zoom).field("anchor", &Tuning::anchor).field("clip", &Tuning::clip).field("active", &Tuning::active);
  }
};

TEST(RecordJson, RecordingsListIsWrittenExactly) {
  ClipList list;
  list.allRecordClipInfo.push_back({"beat", 0});
  EXPECT_EQ(toJson(list), R"({"allRecordClipInfo":[{"name":"beat","indexType":0}]})");
  // An empty list is still written as [], not left out.
  EXPECT_EQ(toJson(ClipList{}), R"({"allRecordClipInfo":[]})");
}

TEST(RecordJson, NestedRecordsKeepDeclarationOrderAndFloatsTheirShortestForm) {
  Tuning t;
  t.clip = {"loop \"2\"", 5};
  EXPECT_EQ(toJson(t), R"({"zoom":0.1,"anchor":[0.5,1.0],"clip":{"name":"loop \"2\"","indexType":5},"active":true})");
}

TEST(RecordJson, ReadsBackWhatItWrote) {
  ClipList list;
  list.allRecordClipInfo = {{"a", 1}, {"b", 2}};
  ClipList back;
  std::string err;
  ASSERT_TRUE(fromJson(toJson(list), back, &err)) << err;
  ASSERT_EQ(back.allRecordClipInfo.size(), 2u);
  EXPECT_EQ(back.allRecordClipInfo[1].name, "b");
  EXPECT_EQ(back.allRecordClipInfo[1].indexType, 2);
}

struct BadText {
  const char* text;
  const char* error;
};

class RecordJsonBadText : public ::testing::TestWithParam<BadText> {};

TEST_P(RecordJsonBadText, IsAnErrorNotACrash) {
  ClipList out;
  std::string err;
  EXPECT_FALSE(fromJson(GetParam().text, out, &err));
  // The message is a path to the bad value: member name, index in brackets, inner member, then the
  // kind expected, as in "allRecordClipInfo: [0]: name: a text".
  EXPECT_EQ(err, GetParam().error);
}

// The empty and the cut-off text share one message, since neither parses. The others parse but
// have the wrong shape: an array at the top, an object where the list belongs, a number for a
// name, an unknown member.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordJsonBadText,
    ::testing::Values(BadText{"", "expected a JSON text"}, BadText{"{\"allRecordClipInfo\":[", "expected a JSON text"},
                      BadText{"[1,2]", "expected a record {...}"},
                      BadText{R"({"allRecordClipInfo":{}})", "expected allRecordClipInfo: a list"},
                      BadText{R"({"allRecordClipInfo":[{"name":3}]})", "expected allRecordClipInfo: [0]: name: a text"},
                      BadText{R"({"other":1})", "expected a known member instead of \"other\""}));

}  // namespace

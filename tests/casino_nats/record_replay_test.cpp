// An evening recorded from one casino's bucket and replayed into another's:
// the second bucket goes through the same states in the same order, no
// faster than the recorded pace allows, and ends where the first ended.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/nats_link.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

const std::string kTool = ZEL_CASINO_BIN;

std::vector<nlohmann::json> Lines(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);) lines.push_back(nlohmann::json::parse(text, nullptr, false));
  return lines;
}

// What a change leaves in the bucket, with the value's casino taken out (the
// replay names its own).
std::string State(const nlohmann::json& line) {
  std::string value;
  if (line.contains("value")) {
    auto parsed = nlohmann::json::parse(line["value"].get<std::string>(), nullptr, false);
    if (parsed.is_object()) parsed.erase("casino");
    value = parsed.is_discarded() ? line["value"].get<std::string>() : parsed.dump();
  } else if (line.contains("value_hex")) {
    value = "hex:" + line["value_hex"].get<std::string>();
  }
  return line["key"].get<std::string>() + " " + line["op"].get<std::string>() + " " + value;
}

zel::casino::TableValue Table(std::int32_t id, int seat, const std::string& player) {
  zel::casino::TableValue value;
  value.table = id;
  value.seats = 6;
  value.users = {{seat, 1, player}};
  return value;
}

TEST(RecordReplay, ASecondBucketGoesThroughTheRecordedStates) {
  TempDir dir;
  NatsServer server(dir.Path());
  ASSERT_TRUE(server.Start());
  zel::casino::CasinoSettings evening;
  evening.servers = {server.Url()};
  evening.casino = "evening";
  std::string error;
  auto feed = zel::casino::FeedWriter::Open(evening, 1, &error);
  ASSERT_TRUE(feed) << error;
  // Already in the bucket when the recording starts: read from the stream.
  ASSERT_TRUE(feed->PutTable(Table(1, 1, "Ace"), &error)) << error;
  ASSERT_TRUE(feed->PutJackpot({1, 1000}, &error)) << error;

  const std::string url = server.Url();
  std::string out;
  ASSERT_EQ(
      RunCommand(kTool + " record --nats " + url + " --casino evening --out evening.jsonl --for 5000 >/dev/null " +
                     "2>record.err & echo started",
                 &out),
      0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // Live changes, 150 ms apart: seats, a bad value, a deleted jackpot, bytes
  // that are not UTF-8.
  const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
  ASSERT_TRUE(feed->PutTable(Table(1, 2, "Zoë"), &error)) << error;
  pause();
  ASSERT_TRUE(feed->PutTable(Table(2, 3, "Rosie"), &error)) << error;
  pause();
  ASSERT_TRUE(feed->PutRaw("table.3", "not json", &error)) << error;
  pause();
  ASSERT_TRUE(feed->Delete("jackpot.1", &error)) << error;
  pause();
  ASSERT_TRUE(feed->PutRaw("table.4", "\xff\xfe", &error)) << error;
  pause();
  ASSERT_TRUE(feed->PutJackpot({2, 7777}, &error)) << error;
  ASSERT_TRUE(feed->PutTable(Table(1, 4, "Ace"), &error)) << error;

  // The recording ends after --for.
  std::vector<nlohmann::json> recorded;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline &&
         zel::test::ReadFile("record.err").find("recorded ") == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  recorded = Lines("evening.jsonl");
  ASSERT_EQ(recorded.size(), 9u) << zel::test::ReadFile("record.err") << zel::test::ReadFile("evening.jsonl");
  const std::int64_t span = recorded.back()["unix_ms"].get<std::int64_t>() - recorded[2]["unix_ms"].get<std::int64_t>();
  EXPECT_GE(span, 700) << "the live changes' times";

  // Replayed twice as fast into another casino, watched from its start.
  auto replayedSettings = evening;
  replayedSettings.casino = "replayed";
  ASSERT_TRUE(zel::casino::FeedWriter::Open(replayedSettings, 1, &error)) << error;
  ASSERT_EQ(RunCommand(kTool + " watch --nats " + url + " --casino replayed --count 9 --for 20000 >replayed.jsonl " +
                           "2>watch.err & echo started",
                       &out),
            0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const auto start = std::chrono::steady_clock::now();
  out.clear();
  ASSERT_EQ(RunCommand(kTool + " replay --nats " + url + " --casino replayed --speed 2 evening.jsonl 2>&1", &out), 0)
      << out;
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), span / 2) << "at the recorded pace";

  std::vector<nlohmann::json> replayed;
  const auto watched = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while ((replayed = Lines("replayed.jsonl")).size() < recorded.size() && std::chrono::steady_clock::now() < watched)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(replayed.size(), recorded.size()) << zel::test::ReadFile("watch.err");
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    // watch prints JSON values parsed and others under "raw"; the state is the same.
    nlohmann::json seen = replayed[i];
    if (seen.contains("value")) seen["value"] = seen["value"].dump();
    if (seen.contains("raw")) seen["value"] = seen["raw"];
    if (recorded[i].contains("value_hex")) continue;  // watch shows such bytes replaced
    EXPECT_EQ(State(seen), State(recorded[i])) << i;
  }
  EXPECT_EQ(recorded[5]["op"], "delete");
  EXPECT_EQ(recorded[6].value("value_hex", ""), "fffe") << recorded[6];
  EXPECT_EQ(replayed[0]["value"].value("casino", ""), "replayed") << "named for its new casino";
}

TEST(RecordReplay, ABadRecordingIsRefusedByLine) {
  TempDir dir;
  std::ofstream("bad.jsonl") << R"({"unix_ms":1,"key":"table.1","op":"put","value":"{}"})"
                             << "\n"
                             << R"({"unix_ms":2,"key":"table.1","op":"explode"})"
                             << "\n";
  std::string out;
  EXPECT_EQ(RunCommand(kTool + " replay --nats nats://127.0.0.1:1 bad.jsonl 2>&1", &out), 1);
  EXPECT_NE(out.find("bad.jsonl:2: op \"explode\""), std::string::npos) << out;
}

}  // namespace
}  // namespace zel::testing

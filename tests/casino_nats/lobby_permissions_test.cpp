// What the lobby user of a server-config casino may not do, tried one by one
// against a real nats-server: write, make a durable or named consumer, delete
// a consumer, read any inbox but its own, and make more consumers than the
// stream allows. A lobby on the same credentials still reads and follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/nats_link.h"
#include "tests/casino_nats/lobby_probe.h"
#include "tests/casino_nats/nats_server.h"
#include "tests/casino_nats/server_config_casino.h"

namespace zel::testing {
namespace {

// The server reports a permission violation as an error on the connection, apart from the result
// of the call that caused it, so the tests look for the reason here. No text yet gives an empty
// string.
std::string LastError(natsConnection* connection) {
  const char* text = nullptr;
  natsConnection_GetLastError(connection, &text);
  return text != nullptr ? text : "";
}

// Holds one link for each user to the same stream: the lobby's to try what is forbidden, the
// feed's to see what really happened.
class LobbyPermissions : public ServerConfigCasino {
 protected:
  void SetUp() override {
    ServerConfigCasino::SetUp();
    // A failed ASSERT in the base SetUp or in OpenFeed returns from that function alone. Without
    // these checks the set-up would go on with a server or feed that is not there.
    if (HasFatalFailure()) return;
    OpenFeed(kMaxConsumers);
    if (HasFatalFailure()) return;
    std::string error;
    feedLink = zel::casino::NatsLink::Connect(Settings(dir.Path() + "/conf/feed.settings"), {}, &error);
    ASSERT_TRUE(feedLink) << error;
    lobbyLink = zel::casino::NatsLink::Connect(Settings(dir.Path() + "/conf/lobby.settings"), {}, &error);
    ASSERT_TRUE(lobbyLink) << error;
  }

  // Whether the stream holds a consumer of that name, asked as the feed.
  bool ConsumerExists(const std::string& name) {
    jsConsumerInfo* info = nullptr;
    jsErrCode code = static_cast<jsErrCode>(0);
    // Any failure reads as "no such consumer". Asked over the lobby's link, a missing permission
    // could look the same as a missing consumer, hence the feed's link.
    const natsStatus s = js_GetConsumerInfo(&info, feedLink->JetStream(), "KV_zel_demo", name.c_str(), nullptr, &code);
    jsConsumerInfo_Destroy(info);
    return s == NATS_OK;
  }

  // With a null durable the server makes an ephemeral consumer, a new one on each call. On
  // failure, code receives the JetStream error, if the server gave one.
  natsStatus AddConsumer(jsCtx* js, const char* durable, jsErrCode* code) {
    jsConsumerConfig config;
    jsConsumerConfig_Init(&config);
    config.Durable = durable;
    config.AckPolicy = js_AckNone;
    jsConsumerInfo* info = nullptr;
    const natsStatus s = js_AddConsumer(&info, js, "KV_zel_demo", &config, nullptr, code);
    jsConsumerInfo_Destroy(info);
    return s;
  }

  static constexpr std::int64_t kMaxConsumers = 4;
  std::unique_ptr<zel::casino::NatsLink> feedLink, lobbyLink;
};

TEST_F(LobbyPermissions, ConsumersTheLobbyUserMayNotMakeOrDelete) {
  jsErrCode code = static_cast<jsErrCode>(0);
  EXPECT_NE(AddConsumer(lobbyLink->JetStream(), "lobby_durable", &code), NATS_OK);
  // The failed call is not proof enough: a request can time out at the client although the server
  // carried it out. So the stream itself is asked too.
  EXPECT_FALSE(ConsumerExists("lobby_durable"));

  // A named consumer through the subject that carries the name.
  natsMsg* reply = nullptr;
  // The name in the body is the same as the last token of the subject, as the server requires, so
  // the request is not turned down for a mismatch.
  const std::string named = R"({"stream_name":"KV_zel_demo","config":{"name":"named","durable_name":"named",)"
                            R"("ack_policy":"none","deliver_policy":"all"}})";
  EXPECT_NE(natsConnection_RequestString(&reply, lobbyLink->Connection(), "$JS.API.CONSUMER.CREATE.KV_zel_demo.named",
                                         named.c_str(), 1000),
            NATS_OK);
  natsMsg_Destroy(reply);
  EXPECT_FALSE(ConsumerExists("named"));

  // The feed's own durable consumer survives the lobby's delete request.
  ASSERT_EQ(AddConsumer(feedLink->JetStream(), "feed_durable", &code), NATS_OK) << code;
  jsErrCode deleteCode = static_cast<jsErrCode>(0);
  EXPECT_NE(js_DeleteConsumer(lobbyLink->JetStream(), "KV_zel_demo", "feed_durable", nullptr, &deleteCode), NATS_OK);
  EXPECT_TRUE(ConsumerExists("feed_durable"));
  // Ties the failures to permissions; a timeout alone would also have satisfied the checks above.
  EXPECT_NE(LastError(lobbyLink->Connection()).find("Permissions Violation"), std::string::npos)
      << LastError(lobbyLink->Connection());
}

TEST_F(LobbyPermissions, TheLobbyUserHearsNoInboxButItsOwn) {
  // The default inboxes, the feed's own prefix, and everything at once.
  for (const char* inbox : {"_INBOX.>", "_INBOX_feed_zel_demo.>", ">"}) {
    natsSubscription* sub = nullptr;
    // Succeeds even for a forbidden subject, because the client sends the subscription without
    // waiting for a verdict.
    ASSERT_EQ(natsConnection_SubscribeSync(&sub, lobbyLink->Connection(), inbox), NATS_OK);
    // A round trip to the server: it has dealt with the subscription before the feed writes, so
    // silence below cannot come from subscribing too late.
    natsConnection_Flush(lobbyLink->Connection());
    // The feed's writes are requests whose replies go to its inbox.
    std::string error;
    ASSERT_TRUE(feed->PutRaw("table.2", R"({"version":1,"casino":"zel_demo","table":2,"seats":2,"users":[]})", &error))
        << error;
    natsMsg* msg = nullptr;
    EXPECT_NE(natsSubscription_NextMsg(&msg, sub, 500), NATS_OK) << inbox << " heard " << natsMsg_GetSubject(msg);
    natsMsg_Destroy(msg);
    // Silence could also mean that nothing was sent; the error shows that the subscription was
    // refused.
    EXPECT_NE(LastError(lobbyLink->Connection()).find("Permissions Violation for Subscription"), std::string::npos)
        << inbox << ": " << LastError(lobbyLink->Connection());
    natsSubscription_Destroy(sub);
  }
}

TEST_F(LobbyPermissions, TheStreamHoldsNoMoreConsumersThanItsLimit) {
  jsStreamInfo* info = nullptr;
  ASSERT_EQ(js_GetStreamInfo(&info, feedLink->JetStream(), "KV_zel_demo", nullptr, nullptr), NATS_OK);
  EXPECT_EQ(info->Config->MaxConsumers, kMaxConsumers);
  jsStreamInfo_Destroy(info);
  int made = 0;
  jsErrCode code = static_cast<jsErrCode>(0);
  // Six attempts against a limit of 4: the first four succeed and the last two are refused. That
  // count works out only if the stream held no consumers before.
  for (int i = 0; i < kMaxConsumers + 2; ++i)
    if (AddConsumer(lobbyLink->JetStream(), nullptr, &code) == NATS_OK) ++made;
  EXPECT_EQ(made, kMaxConsumers);
  // code is shared by all attempts and checked after the last, which is one of the refused.
  EXPECT_EQ(code, JSMaximumConsumersLimitErr);
}

TEST_F(LobbyPermissions, TheLobbyStillReadsAndFollowsTheBucket) {
  LobbyProbe lobby(Settings(dir.Path() + "/conf/lobby.settings"));
  lobby.component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  EXPECT_EQ(lobby.Users("1"), "1\t2\tP\tAce\t3\n");
  zel::casino::TableValue table;
  table.table = 1;
  table.seats = 4;
  // Comes back as "1\t1\tP\tQueen\t5\n": table 1, then the entry's 1, the name, and its 5.
  table.users = {{1, 5, "Queen"}};
  std::string error;
  ASSERT_TRUE(feed->PutTable(table, &error)) << error;
  // No sync is requested after the write, so the change has to reach the lobby by itself.
  EXPECT_TRUE(PumpUntil([&] { return lobby.Users("1") == "1\t1\tP\tQueen\t5\n"; }, 5000)) << lobby.Users("1");
  zel::casino::JackpotValue jackpot{7, 1234};
  ASSERT_TRUE(feed->PutJackpot(jackpot, &error)) << error;
  EXPECT_TRUE(PumpUntil([&] { return !lobby.component->JackpotLines().empty(); }, 5000));
  EXPECT_TRUE(lobby.connection.empty()) << "connected all along";
}

}  // namespace
}  // namespace zel::testing

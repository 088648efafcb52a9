/*
 * Reads the current state of a casino's stream: its identity and jackpot keys in one request, and
 * the latest entry of a list of keys in one batch. ReadLatest sends a direct get per key, tells
 * the answers apart by the key's index at the end of the reply subject, and falls back to single
 * requests when nobody serves direct gets. Both ways fill the same result slots, where a key
 * without an entry keeps revision 0. The two header helpers interpret a message's revision and
 * deletion mark.
 */
#include "platform/casino_nats/stream_read.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/casino_nats/nats_link.h"

namespace zel::casino {

// The whole header must be digits to the end: "12" gives 12, while "12x" and an empty value return
// false. Use `out` only after true, since a failed parse may have written to it.
bool HeaderNumber(natsMsg* msg, const char* name, std::uint64_t& out) {
  const char* value = nullptr;
  if (natsMsgHeader_Get(msg, name, &value) != NATS_OK || value == nullptr) return false;
  char* end = nullptr;
  out = std::strtoull(value, &end, 10);
  return end != value && *end == '\0';
}

// A deletion is itself a stored message with this header; an ordinary put has none and gives
// false.
bool IsDeleteOperation(natsMsg* msg) {
  const char* op = nullptr;
  return natsMsgHeader_Get(msg, "KV-Operation", &op) == NATS_OK && op != nullptr &&
         (std::string_view(op) == "DEL" || std::string_view(op) == "PURGE");
}

namespace {

// Fills `value` from a stored message; false when the message is a status
// (not found, or an error) rather than an entry.
bool TakeEntry(natsMsg* msg, StoredValue& value) {
  std::uint64_t sequence = natsMsg_GetSequence(msg);
  // A direct get's answer carries its sequence in this header rather than in the message's own
  // field. Either way the stream sequence is the bucket revision.
  if (sequence == 0 && !HeaderNumber(msg, "Nats-Sequence", sequence)) return false;
  const char* data = natsMsg_GetData(msg);
  // Copied by length, so zero bytes inside a value survive, and a message without data gives an
  // empty string.
  value.bytes.assign(data != nullptr ? data : "", static_cast<std::size_t>(natsMsg_GetDataLength(msg)));
  value.revision = sequence;
  value.deleted = IsDeleteOperation(msg);
  return true;
}

// Empty means the message has no status header and is therefore an entry. The text is copied, so
// it stays valid after the message is destroyed.
std::string StatusOf(natsMsg* msg) {
  const char* status = nullptr;
  if (natsMsgHeader_Get(msg, "Status", &status) != NATS_OK || status == nullptr) return {};
  return status;
}

// Ends the subscription on every way out of ReadLatest, including timeouts with answers still on
// their way.
struct SubscriptionHolder {
  natsSubscription* sub = nullptr;
  ~SubscriptionHolder() {
    if (sub == nullptr) return;
    natsSubscription_Unsubscribe(sub);
    natsSubscription_Destroy(sub);
  }
};

// Replaces the part before the first dot: with prefix "LOBBY", "_INBOX.abc" becomes "LOBBY.abc".
// The unique part is kept, so concurrent reads do not share an inbox. Returns empty when the
// library cannot make one.
std::string NewInbox(const std::string& prefix) {
  natsInbox* inbox = nullptr;
  if (natsInbox_Create(&inbox) != NATS_OK) return {};
  std::string text = inbox;
  natsInbox_Destroy(inbox);
  if (prefix.empty()) return text;
  const std::size_t dot = text.find('.');
  return prefix + text.substr(dot);
}

// Expects `out` already sized to `keys`, as ReadLatest leaves it. A key not found is skipped and
// keeps revision 0; any other error ends the read. Each request waits by the context's own limit,
// not by ReadLatest's timeout.
bool ReadOneByOne(jsCtx* js, std::string_view casino, const std::vector<std::string>& keys,
                  std::vector<StoredValue>* out, std::string* error) {
  const std::string stream = StreamName(casino);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    natsMsg* msg = nullptr;
    jsErrCode jerr = static_cast<jsErrCode>(0);
    natsStatus s = js_GetLastMsg(&msg, js, stream.c_str(), KeySubject(casino, keys[i]).c_str(), nullptr, &jerr);
    if (s == NATS_NOT_FOUND) continue;
    if (s != NATS_OK) {
      if (error) *error = NatsError("cannot read " + keys[i], s);
      return false;
    }
    TakeEntry(msg, (*out)[i]);
    natsMsg_Destroy(msg);
  }
  return true;
}

}  // namespace

bool ReadStreamInfo(jsCtx* js, std::string_view casino, StreamInfo* info, std::string* error) {
  jsOptions options;
  jsOptions_Init(&options);
  // The server lists subjects in its answer only when a filter asks for them.
  const std::string filter = KeySubject(casino, "jackpot.>");
  options.Stream.Info.SubjectsFilter = filter.c_str();
  jsStreamInfo* si = nullptr;
  jsErrCode jerr = static_cast<jsErrCode>(0);
  const std::string stream = StreamName(casino);
  natsStatus s = js_GetStreamInfo(&si, js, stream.c_str(), &options, &jerr);
  if (s != NATS_OK) {
    if (error) *error = NatsError("cannot read the stream " + stream, s);
    return false;
  }
  info->identity = {si->Created, si->State.FirstSeq, si->State.LastSeq};
  info->jackpotKeys.clear();
  // For "royal" the prefix "$KV.royal." has 10 characters, so "$KV.royal.jackpot.7" yields the key
  // "jackpot.7".
  const std::size_t prefix = KeySubject(casino, "").size();
  if (si->State.Subjects != nullptr) {
    for (int i = 0; i < si->State.Subjects->Count; ++i) {
      const std::string_view subject = si->State.Subjects->List[i].Subject;
      if (subject.size() > prefix) info->jackpotKeys.emplace_back(subject.substr(prefix));
    }
  }
  jsStreamInfo_Destroy(si);
  return true;
}

bool ReadLatest(natsConnection* nc, jsCtx* js, std::string_view casino, const std::vector<std::string>& keys,
                const std::string& inboxPrefix, std::int64_t timeoutMs, std::vector<StoredValue>* out,
                std::string* error) {
  // Every slot starts with revision 0, so a key the server does not know needs no further
  // handling.
  out->assign(keys.size(), {});
  for (std::size_t i = 0; i < keys.size(); ++i) (*out)[i].key = keys[i];
  if (keys.empty()) return true;
  const auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  const std::string inbox = NewInbox(inboxPrefix);
  if (inbox.empty()) return fail("cannot make an inbox");
  SubscriptionHolder holder;
  // Subscribed before the first request goes out, otherwise an early answer would be lost.
  natsStatus s = natsConnection_SubscribeSync(&holder.sub, nc, (inbox + ".*").c_str());
  if (s != NATS_OK) return fail(NatsError("cannot subscribe to the answers", s));
  // Lifts the pending limits, so a burst of answers to a long key list is not dropped.
  natsSubscription_SetPendingLimits(holder.sub, -1, -1);
  const std::string api = "$JS.API.DIRECT.GET." + StreamName(casino) + ".";
  for (std::size_t i = 0; i < keys.size() && s == NATS_OK; ++i) {
    s = natsConnection_PublishRequest(nc, (api + KeySubject(casino, keys[i])).c_str(),
                                      (inbox + "." + std::to_string(i)).c_str(), nullptr, 0);
  }
  if (s == NATS_OK) s = natsConnection_FlushTimeout(nc, timeoutMs);
  if (s != NATS_OK) return fail(NatsError("cannot ask for the values", s));

  std::vector<bool> answered(keys.size(), false);
  std::size_t remaining = keys.size();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (remaining > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return fail("the server did not answer every read in time");
    natsMsg* msg = nullptr;
    s = natsSubscription_NextMsg(&msg, holder.sub, left.count());
    // Not a failure yet: the deadline check at the top of the loop decides.
    if (s == NATS_TIMEOUT) continue;
    if (s != NATS_OK) return fail(NatsError("cannot read the answers", s));
    const std::string_view subject = natsMsg_GetSubject(msg);
    // Answers may come in any order, so the index is taken from the subject: with inbox
    // "_INBOX.abc" (10 characters), "_INBOX.abc.3" is cut at 11 and gives 3.
    const std::size_t index = std::strtoull(std::string(subject.substr(inbox.size() + 1)).c_str(), nullptr, 10);
    const bool noResponders = natsMsg_IsNoResponders(msg);
    const std::string status = StatusOf(msg);
    // A 404 counts as an answer, namely that the key has no entry. The `answered` flags keep a
    // repeated answer from lowering `remaining` twice.
    if (index < keys.size() && !answered[index] && !noResponders && (status.empty() || status == "404")) {
      if (status.empty()) TakeEntry(msg, (*out)[index]);
      answered[index] = true;
      --remaining;
    }
    natsMsg_Destroy(msg);
    // A stream without direct gets: nobody answers them.
    if (noResponders) return ReadOneByOne(js, casino, keys, out, error);
    if (!status.empty() && status != "404")
      return fail("cannot read " + keys[index < keys.size() ? index : 0] + ": status " + status);
  }
  return true;
}

}  // namespace zel::casino

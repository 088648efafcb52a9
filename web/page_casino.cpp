/*
 * Turns the raw entries of a casino feed into cache changes and tells the lobby about them in
 * batches. Entries come singly through ApplyEntry or as a whole read, whose four steps BeginRead,
 * StreamRead, ReadValue and EndRead share the staged list and must run in that order. Both paths
 * update the cache and note the touched ids in pending sets; nothing reaches the lobby until
 * Deliver empties those sets. Connection and staleness travel the same way, each with a pending
 * value and a record of what the lobby was last shown.
 */
#include "web/page_casino.h"

#include <algorithm>
#include <utility>

#include "platform/log/log.h"

namespace zel::web {
namespace {

using zel::casino::Applied;
using zel::casino::FeedKey;
using zel::casino::KeyKind;

// The feed's heartbeat key: its changes tell a lobby the feed is alive.
constexpr std::string_view kHeartbeatKey = "feed.heartbeat";
// A feed writing endless bad keys costs no more than this many log lines.
constexpr std::size_t kMostIgnoredKeys = 256;

std::string KeyText(const FeedKey& key) {
  return key.kind == KeyKind::Table ? zel::casino::TableKey(key.id) : zel::casino::JackpotKey(key.id);
}

}  // namespace

// The cache takes the casino name from settings_, not from the moved-from parameter, so settings_
// must stay declared before cache_.
PageCasino::PageCasino(PageCasinoSettings settings, std::function<void()> onRegister)
    : settings_(std::move(settings)), onRegister_(std::move(onRegister)), cache_(settings_.casino) {}

PageCasino::~PageCasino() {
  // Runs before any member is destroyed, so whoever keeps a plain pointer to this object can clear
  // it in time.
  if (onGone_) onGone_();
}

// Replaces the watched set; a null list counts as empty. Going from {1, 2} to {2, 3} drops table 1
// from the cache and the pending set but keeps what is held for 2. The callback runs even when the
// set is unchanged.
bool PageCasino::RegisterTables(const char* tableList) {
  const auto ids = zel::casino::ParseTableList(tableList != nullptr ? tableList : "");
  std::set<std::int32_t> wanted(ids.begin(), ids.end());
  for (std::int32_t id : registered_) {
    if (wanted.contains(id)) continue;
    cache_.Drop({KeyKind::Table, id});
    pendingTables_.erase(id);
  }
  // Set before the callback, which may lead the page to ask for Registered().
  registered_ = std::move(wanted);
  if (onRegister_) onRegister_();
  return true;
}

// Only tables are forgotten; known and pending jackpots stay.
void PageCasino::NotifyRoomCleared() {
  for (std::int32_t id : registered_) cache_.Drop({KeyKind::Table, id});
  registered_.clear();
  pendingTables_.clear();
  if (onRegister_) onRegister_();
}

char* PageCasino::GetTableInfo(const char* tableId) {
  return zel::comm::AllocText(cache_.TableInfoLine(tableId != nullptr ? tableId : ""));
}

char* PageCasino::GetUsers(const char* tableList) {
  return zel::comm::AllocText(cache_.UsersText(tableList != nullptr ? tableList : ""));
}

// The lobby resting or active changes nothing the casino serves.
void PageCasino::NotifyLobbyState(const char*, int) {}

void PageCasino::SetEvents(zel::comm::CommEvents* events) { events_ = events; }

bool PageCasino::GetStatus(zel::comm::CommStatus* status) const {
  if (status == nullptr) return false;
  status->connected = connected_;
  status->server = connected_ ? settings_.server : std::string();
  // The age is -1 until a first table or jackpot entry changes something or is refused. Heartbeats
  // do not count.
  status->lastUpdateAgeMs =
      lastUpdate_ ? std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *lastUpdate_).count() : -1;
  status->valuesRefused = valuesRefused_;
  status->lastError = lastError_;
  status->stale = stale_;
  return true;
}

void PageCasino::ApplyEntry(std::string_view key, std::string_view bytes, std::uint64_t revision, bool deleted) {
  if (revision == 0) return;
  if (key == kHeartbeatKey) return ApplyHeartbeat(revision, deleted);
  if (auto parsed = zel::casino::ParseKey(key)) Apply(*parsed, bytes, revision, deleted);
  else IgnoreKey(key);
}

void PageCasino::Apply(const FeedKey& key, std::string_view bytes, std::uint64_t revision, bool deleted) {
  // A late message of a table no longer watched.
  if (key.kind == KeyKind::Table && !registered_.contains(key.id)) return;
  // Even a deletion makes a jackpot known, so the next BeginRead asks for it again.
  if (key.kind == KeyKind::Jackpot) knownJackpots_.insert(key.id);
  std::string error;
  const Applied applied = deleted ? cache_.ApplyDelete(key, revision) : cache_.ApplyPut(key, bytes, revision, &error);
  // An unchanged entry neither refreshes the update time nor queues an event. A refused one does
  // both, and is then counted and logged below.
  if (applied == Applied::Unchanged) return;
  lastUpdate_ = Clock::now();
  (key.kind == KeyKind::Table ? pendingTables_ : pendingJackpots_).insert(key.id);
  if (applied != Applied::Refused) return;
  ++valuesRefused_;
  lastError_ = "casino " + settings_.casino + ": value of " + KeyText(key) + " (revision " + std::to_string(revision) +
               ") ignored: " + error;
  zel::log::Write(zel::log::Level::Warning, lastError_);
}

void PageCasino::ApplyHeartbeat(std::uint64_t revision, bool deleted) {
  // Only a different revision is a sign of life. Reading the same heartbeat entry again, as a
  // repeated read does, must not restart the quiet period.
  if (deleted || revision == heartbeatRevision_) return;
  heartbeatRevision_ = revision;
  heartbeatSeen_ = true;
  heartbeatChanged_ = Clock::now();
  if (stale_) {
    stale_ = false;
    pendingStale_ = false;
  }
}

void PageCasino::IgnoreKey(std::string_view key) {
  if (ignoredKeys_.size() >= kMostIgnoredKeys || ignoredKeys_.contains(key)) return;
  ignoredKeys_.emplace(key);
  lastError_ = "casino " + settings_.casino + ": key " + std::string(key) +
               " ignored: not a table or jackpot key with a plain decimal id";
  zel::log::Write(zel::log::Level::Warning, lastError_);
}

std::vector<std::string> PageCasino::BeginRead() {
  // Discards whatever an unfinished read left behind.
  staged_.clear();
  for (std::int32_t id : registered_) staged_.emplace_back(zel::casino::TableKey(id));
  for (std::int32_t id : knownJackpots_) staged_.emplace_back(zel::casino::JackpotKey(id));
  for (Staged& entry : staged_) entry.heldBefore = cache_.Revision(*zel::casino::ParseKey(entry.key));
  // Taken at the start, so entries applied while the read is under way do not enter StreamRead's
  // comparison with lastSeq.
  mostBefore_ = cache_.MaxRevision();
  std::vector<std::string> keys;
  for (const Staged& entry : staged_) keys.push_back(entry.key);
  return keys;
}

std::vector<std::string> PageCasino::StreamRead(std::string_view created, std::uint64_t lastSeq,
                                                const std::vector<std::string>& jackpotKeys) {
  // Another creation time, or a last sequence behind what was already seen:
  // the stream was made anew.
  if ((streamCreated_ && *streamCreated_ != created) || mostBefore_ > lastSeq) {
    ForgetStream();
    // Revisions of the old stream say nothing about the new one; left in place, they could make
    // EndRead report a new stream again.
    for (Staged& entry : staged_) entry.heldBefore = 0;
  }
  streamCreated_ = std::string(created);
  stagedLastSeq_ = lastSeq;
  for (const std::string& key : jackpotKeys) {
    if (!zel::casino::ParseKey(key)) {
      IgnoreKey(key);
      continue;
    }
    // Jackpots already named by BeginRead, or repeated in the list, are staged once. New ones keep
    // heldBefore at 0 and so cannot fail EndRead's check.
    const bool listed =
        std::any_of(staged_.begin(), staged_.end(), [&](const Staged& entry) { return entry.key == key; });
    if (!listed) staged_.emplace_back(key);
  }
  staged_.emplace_back(std::string(kHeartbeatKey));
  std::vector<std::string> keys;
  keys.reserve(staged_.size());
  // Same order as staged_, because ReadValue finds its entry by position in this list.
  for (const Staged& entry : staged_) keys.push_back(entry.key);
  return keys;
}

void PageCasino::ReadValue(std::size_t index, std::string_view bytes, std::uint64_t revision, bool deleted) {
  if (index >= staged_.size()) return;
  Staged& entry = staged_[index];
  entry.bytes.assign(bytes);
  entry.revision = revision;
  entry.deleted = deleted;
}

// Checks every entry before applying any, so a read that reveals a new stream changes no values.
// Taking staged_ out first also makes a late ReadValue fall outside the list and be ignored.
ReadEnd PageCasino::EndRead() {
  std::vector<Staged> read = std::exchange(staged_, {});
  // On one stream a key's latest revision never goes below one already seen.
  for (const Staged& entry : read) {
    // A key held at revision 90 that now reads 12 means a new stream. Revision 0 means no entry
    // was read and is handled below.
    if (entry.revision != 0 && entry.revision < entry.heldBefore) {
      ForgetStream();
      return ReadEnd::NewStream;
    }
  }
  for (const Staged& entry : read) {
    const auto key = zel::casino::ParseKey(entry.key);
    // A key without an entry is applied as absent as of stagedLastSeq_, and queued only if that
    // changed the cache. Tables unregistered during the read are skipped.
    if (entry.revision != 0) {
      ApplyEntry(entry.key, entry.bytes, entry.revision, entry.deleted);
    } else if (key && (key->kind == KeyKind::Jackpot || registered_.contains(key->id)) &&
               cache_.ApplyAbsent(*key, stagedLastSeq_) == Applied::Changed) {
      (key->kind == KeyKind::Table ? pendingTables_ : pendingJackpots_).insert(key->id);
    }
  }
  // After a completed read, the same error is worth logging again.
  lastLogged_.clear();
  SetConnection(true);
  return ReadEnd::Done;
}

void PageCasino::ForgetStream() {
  cache_.ForgetRevisions();
  // Zero matches no real revision, so the new stream's first heartbeat counts even if its number
  // equals the old one.
  heartbeatRevision_ = 0;
  zel::log::Write(zel::log::Level::Warning,
                  "casino " + settings_.casino + ": the server holds a new stream; reading it anew");
}

void PageCasino::SetConnection(bool up) {
  connected_ = up;
  // Only the latest state is kept; a drop and return between two deliveries leaves just the
  // return.
  pendingConnection_ = up;
}

void PageCasino::CheckHeartbeat(Clock::time_point now) {
  // Away from the server nothing can be heard: the reconnecting marker says
  // enough, and the heartbeat is judged again once the stream has been read.
  if (!connected_) return;
  // A feed that has never sent a heartbeat is not judged. With a limit of 15 seconds, exactly 15
  // is still in time.
  const bool late = heartbeatSeen_ && now - heartbeatChanged_ > std::chrono::seconds(settings_.staleAfterSeconds);
  if (late == stale_) return;
  stale_ = late;
  pendingStale_ = late;
  if (late)
    zel::log::Write(zel::log::Level::Warning,
                    "casino " + settings_.casino + ": the feed's heartbeat has not changed for " +
                        std::to_string(settings_.staleAfterSeconds) + " s; the floor is out of date");
}

void PageCasino::NoteError(const std::string& error) {
  // Set even for a repeat, since a refused value or ignored key may have replaced the text
  // meanwhile.
  lastError_ = error;
  if (error == lastLogged_) return;
  lastLogged_ = error;
  zel::log::Write(zel::log::Level::Error, "casino " + settings_.casino + ": " + error);
}

void PageCasino::Deliver() {
  // Everything pending is taken out before the first event call, so a change queued from inside a
  // handler waits for the next Deliver.
  const auto connection = std::exchange(pendingConnection_, std::nullopt);
  const auto staleNow = std::exchange(pendingStale_, std::nullopt);
  std::string tableList;
  for (std::int32_t id : pendingTables_) {
    // A table may have been unregistered since it was queued.
    if (!registered_.contains(id)) continue;
    if (!tableList.empty()) tableList += '\t';
    tableList += std::to_string(id);
  }
  pendingTables_.clear();
  const std::string jackpotLines = cache_.ChangedJackpotLines({pendingJackpots_.begin(), pendingJackpots_.end()});
  pendingJackpots_.clear();
  // Without a receiver the changes taken above are not kept for later, and the shown flags stay as
  // they were.
  if (events_ == nullptr) return;
  // connectionShown_ starts true, so a first connection raises no event while a first loss does.
  if (connection && *connection != connectionShown_) {
    connectionShown_ = *connection;
    events_->ConnectionChanged(*connection);
  }
  if (staleNow && *staleNow != staleShown_) {
    staleShown_ = *staleNow;
    events_->FeedStale(*staleNow);
  }
  if (!tableList.empty()) events_->TablesUpdated(tableList.c_str());
  if (!jackpotLines.empty()) events_->JackpotsUpdated(jackpotLines.c_str());
}

}  // namespace zel::web

/*
 * Turns a casino's feed and lobby users into the texts that a NATS server and its clients read:
 * the authorization block with password hashes and subject permissions, the credentials file with
 * the clear password, and the settings file. NewPassword has to fill a user before the first two
 * are of use. User name, inbox prefix and stream name all derive from the role and the casino's
 * name, so the permissions granted to a user and the settings handed to it agree as long as both
 * go through the same helpers.
 */
#include "host/zel-casino/casino_users.h"

#include "host/zel-casino/private_files.h"

namespace zel::casino_tool {

namespace {

// Nothing is escaped, so the text must hold no quote or backslash.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string List(const std::vector<std::string>& subjects) {
  std::string out = "[";
  for (std::size_t i = 0; i < subjects.size(); ++i) out += (i ? ", " : "") + Quoted(subjects[i]);
  return out + "]";
}

// What reading the bucket and watching it needs: stream lookups, reads of the
// last value, ephemeral consumers (the bare create subject takes no durable
// name) and their flow control. A watch finds its stream by subject, through
// the list of stream names.
std::vector<std::string> ReadApi(const std::string& casino) {
  // NATS keeps a key-value bucket in a stream named after it with KV_ in front: the bucket
  // zel_demo gives $JS.API.STREAM.INFO.KV_zel_demo.
  const std::string stream = "KV_" + casino;
  return {"$JS.API.INFO",
          "$JS.API.STREAM.NAMES",
          "$JS.API.STREAM.INFO." + stream,
          "$JS.API.STREAM.MSG.GET." + stream,
          "$JS.API.DIRECT.GET." + stream,
          "$JS.API.DIRECT.GET." + stream + ".>",
          "$JS.API.CONSUMER.CREATE." + stream,
          "$JS.API.CONSUMER.INFO." + stream + ".>",
          "$JS.FC." + stream + ".>"};
}

std::string Permissions(const CasinoUser& user) {
  const std::string stream = "KV_" + user.casino;
  std::vector<std::string> publish = ReadApi(user.casino);
  // Replies to a user's requests arrive under its inbox prefix, so the client must use the very
  // prefix granted here; SettingsText hands it over as inbox_prefix.
  const std::vector<std::string> subscribe = {InboxPrefix(user) + ".>", "zel.casino." + user.casino + ".>"};
  // In NATS a deny beats an allow. The lobby's bare $JS.API.CONSUMER.CREATE.KV_x still passes,
  // because `.>` in the denied $JS.API.CONSUMER.CREATE.*.> needs at least one more token after the
  // stream.
  if (user.role == Role::Lobby) {
    // Named consumers (durable or not), deletions and writes are refused even
    // if a later allow line would admit them.
    const std::vector<std::string> deny = {"$KV.>",
                                           "$JS.API.CONSUMER.DURABLE.>",
                                           "$JS.API.CONSUMER.CREATE.*.>",
                                           "$JS.API.CONSUMER.DELETE.>",
                                           "$JS.API.STREAM.CREATE.>",
                                           "$JS.API.STREAM.UPDATE.>",
                                           "$JS.API.STREAM.DELETE.>",
                                           "$JS.API.STREAM.PURGE.>"};
    return "publish: { allow: " + List(publish) + ", deny: " + List(deny) +
           " }, subscribe: { allow: " + List(subscribe) + " }";
  }
  // The feed gets the reading subjects plus these, each limited to its own stream or bucket, so it
  // can create the bucket and write its keys but not touch another casino's.
  for (const std::string& more :
       {"$JS.API.STREAM.CREATE." + stream, "$JS.API.STREAM.UPDATE." + stream,
        "$JS.API.CONSUMER.CREATE." + stream + ".>", "$JS.API.CONSUMER.DURABLE.CREATE." + stream + ".>",
        "$JS.API.CONSUMER.DELETE." + stream + ".>", "$KV." + user.casino + ".>"})
    publish.push_back(more);
  return "publish: { allow: " + List(publish) + " }, subscribe: { allow: " + List(subscribe) + " }";
}

}  // namespace

// ReadDeployment and the --role option compare with these same words, so a change here has to be
// made there too.
const char* RoleName(Role role) { return role == Role::Feed ? "feed" : "lobby"; }
std::string UserName(const CasinoUser& user) { return std::string(RoleName(user.role)) + "_" + user.casino; }
// For the feed of zel_demo this is _INBOX_feed_zel_demo, one single subject token, since a
// casino's name holds no dot.
std::string InboxPrefix(const CasinoUser& user) { return "_INBOX_" + UserName(user); }

// The password is replaced before the hash is known, so after false the user is half changed and
// must be dropped, as both callers do by giving up.
bool NewPassword(CasinoUser& user) {
  user.password = RandomSecret();
  user.hash = BcryptHash(user.password);
  return !user.hash.empty();
}

std::string AuthorizationBlock(const std::vector<CasinoUser>& users, bool webLobby) {
  std::string out = "authorization {\n  users = [\n";
  for (const CasinoUser& user : users) {
    std::string types;
    // Without a web lobby no connection types are written, which leaves them unrestricted; with
    // one, the feed is held to plain connections.
    if (webLobby)
      types = user.role == Role::Lobby ? ",\n      allowed_connection_types: [\"STANDARD\", \"WEBSOCKET\"]"
                                       : ",\n      allowed_connection_types: [\"STANDARD\"]";
    out += "    { user: " + Quoted(UserName(user)) + ", password: " + Quoted(user.hash) + ",\n      permissions: { " +
           Permissions(user) + " }" + types + " }\n";
  }
  return out + "  ]\n}\n";
}

// Meant for a user fresh from NewPassword: one read back from a deployment file has an empty
// password.
std::string CredentialsText(const CasinoUser& user) {
  return "# credentials of the " + std::string(RoleName(user.role)) + " of the casino " + user.casino +
         "\nuser = " + UserName(user) + "\npassword = " + user.password + "\n";
}

std::string SettingsText(const CasinoUser& user, const std::vector<std::string>& servers, const std::string& caFile,
                         const std::string& credsFile) {
  std::string out = "# casino settings for the " + std::string(RoleName(user.role)) + " (ZEL_CASINO=this file)\n";
  for (const std::string& server : servers) out += "server = " + server + "\n";
  return out + "casino = " + user.casino + "\ntls_ca = " + caFile + "\ncreds = " + credsFile +
         "\ninbox_prefix = " + InboxPrefix(user) + "\n";
}

}  // namespace zel::casino_tool

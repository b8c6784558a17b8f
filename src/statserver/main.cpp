// velmora-statserver: the statistics server of the program, with its administration commands.

#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "league_copy.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "records/file_io.h"
#include "records/text_utils.h"
#include "server_store.h"
#include "stat_server.h"
#include "stats/game_documents.h"

namespace {

using namespace velmora;
using namespace velmora::statserver;

constexpr const char* kUsage =
    "usage: velmora-statserver --db DATABASE COMMAND\n"
    "       velmora-statserver copy --from DATABASE --to DATABASE [--merge]\n"
    "       velmora-statserver --version | --help\n"
    "\n"
    "DATABASE is an SQLite file (made when missing) or a PostgreSQL database,\n"
    "postgresql://USER[:PASSWORD]@HOST[:PORT]/NAME; the server's tables are made on first use.\n"
    "\n"
    "commands:\n"
    "  adduser NAME PASSWORD         add a user (or give an existing one a new password)\n"
    "  publish FILE --user NAME      publish the game of a transfer file or MATCHINFO document for a user\n"
    "  unpublish GAME                remove a game and everything received for it\n"
    "  serve [--listen ADDRESS:PORT] [--session-timeout SECONDS] [--threads N]\n"
    "        [--db-connections N] [--trust-proxy ADDRESS,...]\n"
    "                                answer the program and the live pages (default 127.0.0.1:8080);\n"
    "                                several processes may serve one PostgreSQL database\n"
    "  copy --from DATABASE --to DATABASE [--merge]\n"
    "                                copy users, games and everything received for them; a target that\n"
    "                                holds games already is refused unless --merge (which keeps what the\n"
    "                                target has, so copying again copies nothing twice)\n";

int UsageError(const std::string& message) {
  if (!message.empty()) std::cerr << "velmora-statserver: " << message << '\n';
  std::cerr << kUsage;
  return 2;
}

int Failure(const std::string& message) {
  std::cerr << "velmora-statserver: " << message << '\n';
  return 1;
}

// The match information of a transfer file or of a MATCHINFO document, its XML text and the
// transfer file's actions.
struct TPublication {
  TMatchInfo MatchInfo;
  std::string Xml;
  std::optional<TActionList> Actions;
};

TResult<TPublication> ReadPublication(const std::string& file) {
  // Only a regular file of a game's size: a FIFO or /dev/zero must not hang or fill the memory.
  const auto bytes = ReadRegularFile(file, kMaxTransferFileBytes);
  if (!bytes) return TError{"cannot read " + file + ": " + bytes.Error()};
  const std::string text = DecodeXmlBytes(bytes.Value());
  pugi::xml_document document;
  if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) {
    return TError{file + " is not an XML file"};
  }
  TPublication publication;
  pugi::xml_node matchInfo = document.document_element();
  if (std::string_view(matchInfo.name()) == "MATCHINFO") {
    publication.MatchInfo.ReadXml(matchInfo);
    if (publication.MatchInfo.Empty || publication.MatchInfo.GameNumber.empty()) {
      return TError{file + " holds no usable match information"};
    }
  } else {
    auto game = ParseTransferText(bytes.Value());
    if (!game) return TError{file + ": " + game.Error()};
    publication.MatchInfo = game.Value().MatchInfo;
    publication.Actions = std::move(game.Value().Actions);
    matchInfo = document.document_element().last_child();
  }
  std::ostringstream xml;
  matchInfo.print(xml, "", pugi::format_raw, pugi::encoding_utf8);
  publication.Xml = xml.str();
  return publication;
}

// The options of serve that the store needs before it is opened.
int DatabaseConnections(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--db-connections") return ParseInt32(args[i + 1]).value_or(0);
  }
  return 16;
}

int Serve(TServerStore& store, const std::vector<std::string>& args) {
  std::string address = "127.0.0.1:8080";
  TServerOptions options;
  options.ProgramFolder = ProgramFolder();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--db-connections" && hasValue) {
      const auto connections = ParseInt32(args[++i]);
      if (!connections || *connections <= 0) return UsageError("--db-connections takes a number");
    } else if (args[i] == "--trust-proxy" && hasValue) {
      options.TrustedProxies = SplitTrimmed(args[++i], ',');
    } else if (args[i] == "--listen" && hasValue) {
      address = args[++i];
    } else if (args[i] == "--session-timeout" && hasValue) {
      const auto seconds = ParseInt32(args[++i]);
      if (!seconds || *seconds <= 0) return UsageError("--session-timeout takes a number of seconds");
      options.SessionIdleTime = std::chrono::seconds(*seconds);
    } else if (args[i] == "--threads" && hasValue) {
      const auto threads = ParseInt32(args[++i]);
      if (!threads || *threads <= 0) return UsageError("--threads takes a number");
      options.Threads = *threads;
    } else {
      return UsageError("unknown option \"" + args[i] + "\"");
    }
  }
  const std::size_t colon = address.rfind(':');
  const auto port = colon == std::string::npos ? std::nullopt : ParseInt32(address.substr(colon + 1));
  if (!port || *port < 0 || *port > 65535) return UsageError("--listen takes ADDRESS:PORT");
  const std::string host = address.substr(0, colon);

  // Requests free their memory on many threads; giving it back to the system each time costs every
  // processor a flush of its address cache, and the memory is wanted again a moment later.
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);

  // Every client holds a descriptor while it sends its request, hundreds of them at once: the soft
  // limit (often 1024) would refuse connections long before the server is busy.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Signals end the server cleanly from a thread of their own.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // The live pages still work without it, but an operator must learn that the installation lacks it.
  if (const auto messages = TMessages::FileFor(options.ProgramFolder, options.Language);
      !std::filesystem::is_regular_file(messages)) {
    std::fprintf(stderr, "velmora-statserver: cannot read %s; the play-by-play of the live pages lacks its texts\n",
                 messages.c_str());
  }
  TStatServer server(store, options);
  const auto bound = server.Bind(host, *port);
  if (!bound) return Failure("cannot listen on " + address);
  std::fprintf(stderr, "velmora-statserver listening on http://%s:%d/ (live pages at /live/)\n", host.c_str(), *bound);
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&signals, &signal);
    server.Stop();
  });
  const bool served = server.Run();
  if (waiter.joinable()) {
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  }
  return served ? 0 : 1;
}

int Copy(const std::vector<std::string>& args) {
  std::string from;
  std::string to;
  bool merge = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--from" && hasValue) {
      from = args[++i];
    } else if (args[i] == "--to" && hasValue) {
      to = args[++i];
    } else if (args[i] == "--merge") {
      merge = true;
    } else {
      return UsageError("unknown option \"" + args[i] + "\"");
    }
  }
  if (from.empty() || to.empty()) return UsageError("copy takes --from DATABASE --to DATABASE");
  if (from == to) return UsageError("copy needs two databases");
  auto source = TServerStore::Open(from, ProgramFolder() / "dravon.db");
  if (!source) return Failure(source.Error());
  auto target = TServerStore::Open(to, ProgramFolder() / "dravon.db");
  if (!target) return Failure(target.Error());
  const auto copied = CopyLeague(*source.Value(), *target.Value(), merge);
  if (!copied) return Failure(copied.Error());
  const TCopyReport& report = copied.Value();
  std::cout << "copied " << report.Users << " users and " << report.Games << " games\n";
  if (!report.KeptGames.empty()) {
    std::cout << report.KeptGames.size() << " games the target held already were left as they are:";
    for (const std::string& game : report.KeptGames) std::cout << ' ' << game;
    std::cout << '\n';
  }
  return 0;
}

int Main(const std::vector<std::string>& arguments) {
  std::string database;
  std::vector<std::string> args;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--db" && i + 1 < arguments.size()) {
      database = arguments[++i];
    } else if (arguments[i] == "--help" || arguments[i] == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arguments[i] == "--version") {
      std::cout << "velmora-statserver " << VELMORA_VERSION << '\n';
      return 0;
    } else {
      args.push_back(arguments[i]);
    }
  }
  if (!args.empty() && args.front() == "copy") return Copy({args.begin() + 1, args.end()});
  if (database.empty()) return UsageError("--db DATABASE is required");
  if (args.empty()) return UsageError("");
  const std::string command = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command != "adduser" && command != "publish" && command != "unpublish" && command != "serve") {
    return UsageError("unknown command \"" + command + "\"");
  }

  const int connections = command == "serve" ? DatabaseConnections(rest) : 2;
  if (connections <= 0) return UsageError("--db-connections takes a number");
  auto store = TServerStore::Open(database, ProgramFolder() / "dravon.db", connections);
  if (!store) return Failure(store.Error());

  if (command == "adduser") {
    if (rest.size() != 2) return UsageError("adduser takes NAME PASSWORD");
    if (TStatus added = store.Value()->AddUser(rest[0], rest[1]); !added) return Failure(added.Error());
    return 0;
  }
  if (command == "publish") {
    if (rest.size() != 3 || rest[1] != "--user") return UsageError("publish takes FILE --user NAME");
    auto publication = ReadPublication(rest[0]);
    if (!publication) return Failure(publication.Error());
    const TPublication& game = publication.Value();
    const TChangeStatus published =
        store.Value()->Publish(game.MatchInfo, game.Xml, game.Actions ? &*game.Actions : nullptr, rest[2]);
    if (!published) return Failure(published.Refused() ? rest[0] + ": " + published.Error() : published.Error());
    std::cout << game.MatchInfo.GameNumber << '\n';
    return 0;
  }
  if (command == "unpublish") {
    if (rest.size() != 1) return UsageError("unpublish takes GAME");
    if (!store.Value()->OwnerOf(rest[0])) return Failure("no game \"" + rest[0] + "\"");
    if (TStatus removed = store.Value()->Unpublish(rest[0]); !removed) return Failure(removed.Error());
    return 0;
  }
  return Serve(*store.Value(), rest);
}

}  // namespace

int main(int argc, char** argv) { return Main(std::vector<std::string>(argv + 1, argv + argc)); }

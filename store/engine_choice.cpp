#include "store/engine_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/json.h"
#include "core/regular_file.h"

namespace store {

namespace {

constexpr int kVersion = 1;

// The file holds five short fields; anything much larger is not one.
constexpr std::uint64_t kMaxChoiceFileSize = 64 * 1024;

// What is wrong with a postgresql choice, in French, or "".
std::string missing_field(const EngineChoice& choice) {
  if (choice.engine == EngineChoice::Engine::local) return "";
  if (choice.host.empty()) return "l'adresse du serveur manque";
  if (choice.port < 1 || choice.port > 65535) return "le port doit être un nombre de 1 à 65535";
  if (choice.database.empty()) return "le nom de la base manque";
  if (choice.user.empty()) return "l'utilisateur manque";
  return "";
}

// A non-empty string field of `object`, or "" when absent or of another type.
std::string text_field(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

constexpr const char* kVerified = "verify-full";
constexpr const char* kTrustedNetwork = "prefer";

// The TLS mode; absent (a file from before it existed): verified.
Result<EngineChoice::Tls> tls_field(const Json& file) {
  const auto found = file.find("tls");
  if (found == file.end()) return EngineChoice::Tls::verified;
  const std::string mode = found->is_string() ? found->get<std::string>() : found->dump();
  if (mode == kVerified) return EngineChoice::Tls::verified;
  if (mode == kTrustedNetwork) return EngineChoice::Tls::trusted_network;
  return make_error("le mode de connexion « " + mode + " » est inconnu");
}

// The choice the file's text holds, or what is wrong with it (in French).
Result<EngineChoice> parse(const std::string& text) {
  const Json file = Json::parse(text, nullptr, false);
  if (file.is_discarded() || !file.is_object()) return make_error("ce n'est pas un fichier JSON lisible");
  const auto version = file.find("version");
  if (version == file.end() || !version->is_number_integer()) return make_error("sa version manque");
  if (*version != kVersion) {
    return make_error("il a été écrit par une autre version de Tamarel (version " + version->dump() + ")");
  }
  EngineChoice choice;
  const std::string engine = text_field(file, "engine");
  if (engine == "local") return choice;
  if (engine != "postgresql") return make_error("le moteur « " + engine + " » est inconnu");
  choice.engine = EngineChoice::Engine::postgresql;
  choice.host = text_field(file, "host");
  choice.database = text_field(file, "database");
  choice.user = text_field(file, "user");
  if (auto tls = tls_field(file); tls) {
    choice.tls = *tls;
  } else {
    return make_error(tls.error());
  }
  choice.ca_file = text_field(file, "ca_file");
  const auto port = file.find("port");
  choice.port = port != file.end() && port->is_number_integer() && *port >= 1 && *port <= 65535 ? port->get<int>() : 0;
  if (const std::string wrong = missing_field(choice); !wrong.empty()) return make_error(wrong);
  return choice;
}

}  // namespace

LoadedChoice read_engine_choice(const std::string& path) {
  // Read before any window exists: a pipe or a device in its place must
  // not hold start-up, so only a small regular file is read.
  core::FileProblem problem = core::FileProblem::none;
  auto text = core::read_regular_file(path, kMaxChoiceFileSize, problem);
  if (!text) {
    if (problem == core::FileProblem::missing) return {};  // no file: the local file, as always
    if (problem == core::FileProblem::unreadable) {
      return {EngineChoice{}, "Le fichier " + path +
                                  " n'a pas pu être lu : Tamarel utilise la base locale tamarel.db ; le fichier a été laissé tel quel."};
    }
    return {EngineChoice{}, "Le fichier " + path + " est endommagé (ce n'est pas un petit fichier ordinaire) : Tamarel "
                                                   "utilise la base locale tamarel.db ; le fichier a été laissé tel quel."};
  }
  auto parsed = parse(*text);
  if (!parsed) {
    return {EngineChoice{}, "Le fichier " + path + " est endommagé (" + parsed.error() +
                                ") : Tamarel utilise la base locale tamarel.db ; le fichier a été laissé tel quel."};
  }
  return {*parsed, std::nullopt};
}

Result<void> write_engine_choice(const EngineChoice& choice, const std::string& path) {
  if (const std::string wrong = missing_field(choice); !wrong.empty()) {
    return make_error("Ce choix de base partagée est incomplet : " + wrong + ".");
  }
  Json file{{"version", kVersion}, {"engine", choice.engine == EngineChoice::Engine::local ? "local" : "postgresql"}};
  if (choice.engine == EngineChoice::Engine::postgresql) {
    file["host"] = choice.host;
    file["port"] = choice.port;
    file["database"] = choice.database;
    file["user"] = choice.user;
    file["tls"] = choice.tls == EngineChoice::Tls::verified ? kVerified : kTrustedNetwork;
    if (!choice.ca_file.empty()) file["ca_file"] = choice.ca_file;
  }
  const std::string text = file.dump(2) + "\n";
  const std::string temporary = path + ".tmp";
  const Error failed = make_error("Le choix de base partagée n'a pas pu être enregistré dans " + path +
                                  " : vérifiez la place libre et les droits du dossier.");
  // Mode 600 from the start: the file never exists readable by others.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return failed;
  const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return failed;
  }
  return {};
}

std::vector<std::pair<std::string, std::string>> connection_keywords(const EngineChoice& choice,
                                                                      const std::optional<std::string>& password) {
  std::vector<std::pair<std::string, std::string>> keywords = {
      {"host", choice.host},
      {"port", std::to_string(choice.port)},
      {"dbname", choice.database},
      {"user", choice.user},
      {"connect_timeout", "5"},
      // A network cut is noticed within about a minute even on an idle
      // connection (the change listener's waits on its socket).
      {"keepalives", "1"},
      {"keepalives_idle", "30"},
      {"keepalives_interval", "10"},
      {"keepalives_count", "3"},
      {"application_name", "Tamarel"},
  };
  if (!is_local_socket(choice)) {
    if (choice.tls == EngineChoice::Tls::verified) {
      keywords.emplace_back("sslmode", "verify-full");
      keywords.emplace_back("sslrootcert", choice.ca_file.empty() ? kSystemCaBundle : choice.ca_file);
    } else {
      keywords.emplace_back("sslmode", "prefer");
    }
    // SCRAM binds itself to the TLS channel when both sides can. Not
    // required: a verified certificate already proves the server, and a
    // server whose logins use md5 would be refused for nothing.
    keywords.emplace_back("channel_binding", "prefer");
  }
  if (password) keywords.emplace_back("password", *password);
  return keywords;
}

bool is_local_socket(const EngineChoice& choice) { return choice.host.starts_with('/'); }

}  // namespace store

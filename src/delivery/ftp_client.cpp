#include "delivery/ftp_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <random>

#include "platform/cp1252.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

// libcurl wants its global set-up once per process, before any handle.
void GlobalInit() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!done) throw FtpError("The network library could not be initialised.");
}

struct SList {
  curl_slist* list = nullptr;
  explicit SList(const std::string& item) { list = curl_slist_append(nullptr, item.c_str()); }
  ~SList() { curl_slist_free_all(list); }
};

struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

// A name or path that goes into a command line must not carry a line end:
// it would end the command and start another one.
void CheckNoLineEnd(const std::string& text) {
  if (text.find_first_of("\r\n") != std::string::npos)
    throw FtpError("Invalid FTP name (line end): " + Utf8ToAnsi(text));
}

// A file name for RETR or STOR: one that is empty or ends with "/" would
// make curl list a directory instead.
void CheckFileName(const std::string& name) {
  CheckNoLineEnd(name);
  if (name.empty() || name.back() == '/') throw FtpError("Invalid FTP file name: \"" + Utf8ToAnsi(name) + "\"");
}

// Percent-encodes every path segment of a UTF-8 path, keeping the "/".
std::string EscapePath(CURL* curl, const std::string& path) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!segment.empty()) {
      char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
      if (!escaped) throw FtpError("Out of memory.");
      out += escaped;
      curl_free(escaped);
    }
    if (slash == std::string::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

// "/a/b" + "c" -> "/a/b/c"; an absolute dir replaces the base.
std::string JoinDir(const std::string& base, const std::string& dir) {
  if (!dir.empty() && dir[0] == '/') return dir;
  if (base.empty()) return dir;
  return base.back() == '/' ? base + dir : base + "/" + dir;
}

// The RFC 3659 time stamp "YYYYMMDDhhmmss[.fff]" (UTC) as a local date-time.
bool ParseMdtm(const std::string& text, TDateTime& result) {
  if (text.size() < 14) return false;
  for (std::size_t i = 0; i < 14; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  double fraction = 0;
  if (text.size() > 14) {
    if (text[14] != '.' || text.size() == 15) return false;
    double scale = 0.1;
    for (std::size_t i = 15; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      fraction += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  auto num = [&](std::size_t pos, std::size_t len) { return std::stoi(text.substr(pos, len)); };
  std::tm tm{};
  tm.tm_year = num(0, 4) - 1900;
  tm.tm_mon = num(4, 2) - 1;
  tm.tm_mday = num(6, 2);
  tm.tm_hour = num(8, 2);
  tm.tm_min = num(10, 2);
  tm.tm_sec = num(12, 2);
  TDateTime check;
  if (!TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, check) || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 60)
    return false;
  result = FromUnixTime(static_cast<std::int64_t>(timegm(&tm))) + fraction / 86400.0;
  return true;
}

// A new file of the folder, created exclusively (mode 0666 less the umask,
// like any file the program writes).
std::FILE* CreateTempBeside(const std::filesystem::path& target, std::filesystem::path& temp) {
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target;
    temp.replace_filename("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" +
                          std::to_string(random() % 1000000) + ".part");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return ::fdopen(fd, "wb");
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

struct FtpClient::Impl {
  StatusHandler onStatus;
  IdleHandler onIdle;
  Timeouts timeouts;

  CURLM* multi = nullptr;  // holds the connection between calls
  CURL* easy = nullptr;
  bool connected = false;
  std::string host;        // as given, for messages
  std::string baseUrl;     // "ftp://host:port/"
  std::string entryPath;   // the login directory (UTF-8)
  std::string dir;         // the current directory (UTF-8, empty: login directory)
  std::string replies;     // the server's reply lines of the last call
  char errorText[CURL_ERROR_SIZE] = {};

  ~Impl() { Close(); }

  void Status(const std::string& text) {
    if (onStatus) onStatus(text);
  }

  void Close() {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);  // sends QUIT on a live connection
    easy = nullptr;
    multi = nullptr;
    connected = false;
  }

  static size_t OnReply(char* data, size_t size, size_t count, void* self) {
    static_cast<Impl*>(self)->replies.append(data, size * count);
    return size * count;
  }

  void Open(const std::string& user, const std::string& password) {
    GlobalInit();
    multi = curl_multi_init();
    easy = curl_easy_init();
    if (!multi || !easy) throw FtpError("The network library could not be initialised.");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnReply);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_USERNAME, AnsiToUtf8(user).c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, AnsiToUtf8(password).c_str());
    // Passive mode with PASV, binary transfers (curl's default), one CWD
    // per directory with the whole path, paths sent as written.
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    const long idleSeconds = std::max<long>(1, static_cast<long>((timeouts.idle.count() + 999) / 1000));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, idleSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idleSeconds);
  }

  std::string DirUrl(const std::string& path) const {
    if (path.empty()) return baseUrl;
    // An absolute path starts with an encoded "/" so that curl sends it whole.
    std::string url = baseUrl + (path[0] == '/' ? "%2F" + EscapePath(easy, path.substr(1)) : EscapePath(easy, path));
    if (url.back() != '/') url += '/';
    return url;
  }

  // Runs one request on the kept connection, serving the idle handler
  // every 50 ms. Throws with the server's name and curl's reason.
  void Perform(const std::string& url) {
    replies.clear();
    errorText[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    CURLcode result = CURLE_OK;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) throw FtpError(host + ": cannot start the request.");
    int running = 1;
    while (running) {
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (!running) break;
      curl_multi_poll(multi, nullptr, 0, 50, nullptr);
      if (onIdle) onIdle();
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) result = msg->data.result;
    // The connection stays usable when curl kept it in its cache.
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket);
    curl_multi_remove_handle(multi, easy);
    if (socket == CURL_SOCKET_BAD) connected = false;
    if (result != CURLE_OK)
      throw FtpError(host + ": " + Utf8ToAnsi(errorText[0] ? errorText : curl_easy_strerror(result)));
  }

  // The request options back to "no body, no upload, no quote".
  void ResetRequest() {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(easy, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(easy, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
  }

  void RequireConnection() const {
    if (!connected) throw FtpError("Not connected.");
  }

  // The last complete reply line of the last call ("213 2026...").
  std::string LastReply() const {
    std::size_t end = replies.size();
    while (end > 0 && (replies[end - 1] == '\n' || replies[end - 1] == '\r')) --end;
    const std::size_t start = replies.rfind('\n', end == 0 ? 0 : end - 1);
    return replies.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  }
};

FtpClient::FtpClient(StatusHandler onStatus) : impl_(std::make_unique<Impl>()) {
  impl_->onStatus = std::move(onStatus);
}

FtpClient::~FtpClient() = default;

void FtpClient::SetStatusHandler(StatusHandler onStatus) { impl_->onStatus = std::move(onStatus); }
void FtpClient::SetIdleHandler(IdleHandler onIdle) { impl_->onIdle = std::move(onIdle); }
void FtpClient::SetTimeouts(Timeouts timeouts) { impl_->timeouts = timeouts; }

bool FtpClient::Connected() const { return impl_->connected; }

void FtpClient::Connect(const std::string& host, const std::string& user, const std::string& password) {
  Impl& d = *impl_;
  if (d.easy) Disconnect();
  CheckNoLineEnd(host);
  std::string name = host;
  std::string port = "21";
  if (const std::size_t colon = host.rfind(':'); colon != std::string::npos) {
    name = host.substr(0, colon);
    port = host.substr(colon + 1);
    if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5)
      throw FtpError("Invalid FTP server: " + host);
  }
  if (name.empty() || name.find_first_of("/@?#[] ") != std::string::npos)
    throw FtpError("Invalid FTP server: \"" + host + "\"");
  d.host = host;
  d.Status("Connecting to " + name + ".");
  try {
    d.Open(user, password);
    d.baseUrl = "ftp://" + AnsiToUtf8(name) + ":" + port + "/";
    d.ResetRequest();
    d.connected = true;
    d.Perform(d.baseUrl);  // USER, PASS, PWD
    if (!d.connected) throw FtpError(host + ": the server closed the connection.");
  } catch (...) {
    d.Close();
    throw;
  }
  const char* entry = nullptr;
  curl_easy_getinfo(d.easy, CURLINFO_FTP_ENTRY_PATH, &entry);
  d.entryPath = entry ? entry : "";
  d.dir.clear();
  d.Status("Connected.");
}

void FtpClient::ChangeDir(const std::string& dir) {
  Impl& d = *impl_;
  d.RequireConnection();
  const std::string utf8 = AnsiToUtf8(dir);
  CheckNoLineEnd(utf8);
  // curl keeps the directory with the connection: a relative one is made
  // absolute so that it is sent once, as one CWD.
  std::string target = JoinDir(d.dir.empty() ? d.entryPath : d.dir, utf8);
  if (target.empty()) target = utf8;
  d.ResetRequest();
  d.Perform(d.DirUrl(target));
  d.dir = target;
}

TDateTime FtpClient::FileDate(const std::string& name) {
  Impl& d = *impl_;
  d.RequireConnection();
  const std::string utf8 = AnsiToUtf8(name);
  CheckNoLineEnd(utf8);
  // MDTM alone on the directory's URL: curl sends no SIZE or REST, reuses
  // the connection and sends a CWD only when it has lost the directory.
  // "*": a refusal (550) is an answer, not a failure.
  SList quote("*MDTM " + utf8);
  d.ResetRequest();
  curl_easy_setopt(d.easy, CURLOPT_POSTQUOTE, quote.list);
  try {
    d.Perform(d.DirUrl(d.dir));
  } catch (...) {
    curl_easy_setopt(d.easy, CURLOPT_POSTQUOTE, nullptr);
    throw;
  }
  curl_easy_setopt(d.easy, CURLOPT_POSTQUOTE, nullptr);
  const std::string reply = d.LastReply();
  if (reply.size() < 4 || reply.compare(0, 4, "213 ") != 0) return 0;
  std::string stamp = reply.substr(4);
  while (!stamp.empty() && stamp.back() == ' ') stamp.pop_back();
  TDateTime result;
  if (!ParseMdtm(stamp, result)) throw FtpError(d.host + ": malformed MDTM reply \"" + Utf8ToAnsi(reply) + "\"");
  return result;
}

void FtpClient::Get(const std::string& remoteName, const std::filesystem::path& localFile) {
  Impl& d = *impl_;
  d.RequireConnection();
  const std::string utf8 = AnsiToUtf8(remoteName);
  CheckFileName(utf8);
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(localFile, ec)))
    throw FtpError("The local file exists already: " + AnsiPath(localFile));
  std::filesystem::path temp;
  File out;
  out.f = CreateTempBeside(localFile, temp);
  if (!out.f)
    throw FtpError("Cannot create a file in " + AnsiPath(localFile.parent_path()) + ": " + std::strerror(errno));
  auto removeTemp = [&] {
    if (out.f) std::fclose(out.f);
    out.f = nullptr;
    ::unlink(temp.c_str());
  };
  try {
    d.ResetRequest();
    curl_easy_setopt(d.easy, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(d.easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(d.easy, CURLOPT_WRITEDATA, out.f);
    curl_easy_setopt(d.easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);  // RETR without SIZE
    d.Perform(d.DirUrl(d.dir) + EscapePath(d.easy, utf8));
    curl_easy_setopt(d.easy, CURLOPT_WRITEDATA, nullptr);
    const bool written = std::fflush(out.f) == 0 && ::fsync(::fileno(out.f)) == 0;
    const int closed = std::fclose(out.f);
    out.f = nullptr;
    if (!written || closed != 0)
      throw FtpError("Cannot write " + AnsiPath(localFile) + ": " + std::strerror(errno));
    if (!RenameNoReplace(temp, localFile))
      throw FtpError("Cannot create " + AnsiPath(localFile) + ": " + std::strerror(errno));
  } catch (...) {
    curl_easy_setopt(d.easy, CURLOPT_WRITEDATA, nullptr);
    removeTemp();
    throw;
  }
}

void FtpClient::Put(const std::filesystem::path& localFile, const std::string& remoteName) {
  Impl& d = *impl_;
  d.RequireConnection();
  const std::string utf8 = AnsiToUtf8(remoteName);
  CheckFileName(utf8);
  File in;
  in.f = std::fopen(localFile.c_str(), "rb");
  struct stat st {};
  if (!in.f || ::fstat(::fileno(in.f), &st) != 0 || !S_ISREG(st.st_mode))
    throw FtpError("Cannot read " + AnsiPath(localFile) + ": " + std::strerror(in.f ? EISDIR : errno));
  d.ResetRequest();
  curl_easy_setopt(d.easy, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(d.easy, CURLOPT_UPLOAD, 1L);  // STOR, never APPE
  curl_easy_setopt(d.easy, CURLOPT_READDATA, in.f);
  curl_easy_setopt(d.easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(st.st_size));
  try {
    d.Perform(d.DirUrl(d.dir) + EscapePath(d.easy, utf8));
  } catch (...) {
    // Data went out and the transfer failed: the server holds the part it
    // received under the real name, which a portal or the web would take
    // for the file. Removed while the connection stands; a refusal before
    // any data (disk full) leaves the earlier file alone.
    curl_off_t sent = 0;
    curl_easy_getinfo(d.easy, CURLINFO_SIZE_UPLOAD_T, &sent);
    d.ResetRequest();
    if (sent > 0 && d.connected) {
      SList quote("*DELE " + utf8);
      curl_easy_setopt(d.easy, CURLOPT_POSTQUOTE, quote.list);
      try {
        d.Perform(d.DirUrl(d.dir));
      } catch (...) {
      }
      curl_easy_setopt(d.easy, CURLOPT_POSTQUOTE, nullptr);
    }
    throw;
  }
  d.ResetRequest();
}

void FtpClient::Disconnect() {
  Impl& d = *impl_;
  if (!d.easy) return;
  const bool wasConnected = d.connected;
  if (wasConnected) d.Status("Disconnecting.");
  d.Close();
  if (wasConnected) d.Status("Disconnected.");
}

}  // namespace quorlix

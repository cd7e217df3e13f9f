/*
 * Builds the notification that a feed file is ready as a MIME message and delivers it over SMTP.
 * SendMail reads the settings into a MailSettings. BuildMessage turns them into serialized bytes
 * plus a separate envelope: the sender and every recipient, the blind copy included.
 * WriteMessageFile saves the bytes as a .eml file, and Send hands bytes and envelope to libcurl,
 * with ReadMessage feeding the bytes and KeepReply recording refusal lines through one shared
 * Upload record. The file is written before the send, and Send reports failure as text, so
 * SendMail only logs it and flags the run.
 */
#include "delivery/mail.h"

#include <curl/curl.h>
#include <gmime/gmime.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "app/error.h"
#include "app/run_log.h"
#include "platform/cp1252.h"
#include "platform/date_time.h"
#include "platform/env.h"
#include "platform/number_format.h"
#include "platform/win_path.h"

namespace quorlix {
namespace {

// Deployment values used when the settings file does not name them.
constexpr const char* kDefaultHost = "smtp.brindle-occasions.fr";
constexpr const char* kDefaultUser = "export@brindle-occasions.fr";
constexpr const char* kDefaultPassword = "Vx7kQm2B";
constexpr const char* kDefaultSendTo = "flux@neowebcar.fr";
constexpr const char* kOperatorAddress = "export@brindle-occasions.fr";  // SendCC and From
constexpr const char* kPersonalAddress = "j.morvan@brindle-occasions.fr";  // [MAIL] TO
// Every notification also goes, undisclosed, to this address.
constexpr const char* kBccAddress = kPersonalAddress;

// The charset declared for the subject header and for the body part; ToMailCharset converts the
// body's bytes into it.
constexpr const char* kCharset = "iso-8859-15";

// Deleter that drops one GObject reference when a GPtr goes out of scope, so objects created in
// this file are released on every exit path.
struct GObjectUnref {
  void operator()(gpointer p) const { if (p) g_object_unref(p); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// Deleter for buffers that GLib or GMime allocate: the converted body text, the generated message
// id and the serialized message.
struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
using GChars = std::unique_ptr<char, GFree>;

// Raw setting values as read, in Windows-1252; each is converted to UTF-8 only where GMime or
// libcurl receives it. port stays text here and is parsed in SendMail. mailTo is filled only when
// sendTo is empty, and then serves as the To list.
struct MailSettings {
  std::string host;
  std::string port;
  std::string user;
  std::string password;
  bool login = true;
  std::string sendTo;
  std::string sendCc;
  std::string subject;
  std::string from;
  std::string mailTo;
};

// The addresses of a comma-separated recipient text, groups flattened.
void CollectMailboxes(InternetAddressList* list, std::vector<std::string>& out) {
  if (!list) return;
  for (int i = 0; i < internet_address_list_length(list); ++i) {
    InternetAddress* ia = internet_address_list_get_address(list, i);
    // A group contributes only its members, since a group name is not an SMTP recipient; the IDN
    // form gives the address with an ASCII domain for RCPT TO.
    if (INTERNET_ADDRESS_IS_MAILBOX(ia))
      out.push_back(internet_address_mailbox_get_idn_addr(INTERNET_ADDRESS_MAILBOX(ia)));
    else if (INTERNET_ADDRESS_IS_GROUP(ia))
      CollectMailboxes(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(ia)), out);
  }
}

// Parses a recipient text into the message's list of that kind (replacing
// it) and adds its addresses to the envelope.
void SetAddresses(GMimeMessage* message, GMimeAddressType type, const std::string& text,
                  std::vector<std::string>& envelope) {
  // The list belongs to the message, so it is cleared in place and not freed here; clearing makes
  // each call replace the header rather than add to it.
  InternetAddressList* target = g_mime_message_get_addresses(message, type);
  internet_address_list_clear(target);
  // Settings are Windows-1252 while GMime parses UTF-8. Parsing gives null for empty or unparsable
  // text; the header then stays empty and nothing reaches the envelope, e.g. with an empty SendCC.
  GPtr<InternetAddressList> parsed(internet_address_list_parse(nullptr, AnsiToUtf8(text).c_str()));
  if (!parsed) return;
  internet_address_list_append(target, parsed.get());
  CollectMailboxes(parsed.get(), envelope);
}

// Windows-1252 text to the bytes of the declared charset; a character that
// ISO 8859-15 lacks becomes "?".
std::string ToMailCharset(const std::string& ansi) {
  // Going through UTF-8 gives g_convert one known source charset; a Windows-1252 character absent
  // from ISO 8859-15 comes out as "?".
  const std::string utf8 = AnsiToUtf8(ansi);
  gsize written = 0;
  GChars converted(g_convert_with_fallback(utf8.data(), static_cast<gssize>(utf8.size()), kCharset, "UTF-8", "?",
                                             nullptr, &written, nullptr));
  // When the conversion fails outright, the Windows-1252 bytes are kept as they are.
  return converted ? std::string(converted.get(), written) : ansi;
}

struct Mail {
  std::string bytes;                   // the whole message, CR LF line ends
  // The first From mailbox, or empty when From does not parse; it is the SMTP MAIL FROM path and
  // gives the Message-Id its domain.
  std::string envelopeFrom;
  std::vector<std::string> envelopeTo;  // To, Cc and the undisclosed Bcc
};

// To is sendTo, or mailTo when sendTo is empty, and Cc is added only when withCc is set. Envelope
// recipients accumulate in the order To, Cc, blind copy.
Mail BuildMessage(const MailSettings& s, bool withCc, const std::string& subject, const std::string& body) {
  // GMime must be initialized before any other GMime call; call_once runs g_mime_init a single
  // time per process, even when sends overlap.
  static std::once_flag initialised;
  std::call_once(initialised, [] { g_mime_init(); });

  Mail mail;
  GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
  std::vector<std::string> from;
  SetAddresses(message.get(), GMIME_ADDRESS_TYPE_FROM, s.from, from);
  // Only the first From address becomes the envelope sender; any others appear only in the header.
  if (!from.empty()) mail.envelopeFrom = from.front();
  SetAddresses(message.get(), GMIME_ADDRESS_TYPE_TO, s.sendTo.empty() ? s.mailTo : s.sendTo, mail.envelopeTo);
  if (withCc) SetAddresses(message.get(), GMIME_ADDRESS_TYPE_CC, s.sendCc, mail.envelopeTo);
  // The blind copy goes in the envelope only, never in the message bytes.
  GPtr<InternetAddressList> bcc(internet_address_list_parse(nullptr, kBccAddress));
  CollectMailboxes(bcc.get(), mail.envelopeTo);

  // The subject is passed as UTF-8, and kCharset is the charset GMime uses when it encodes the
  // header.
  g_mime_message_set_subject(message.get(), AnsiToUtf8(subject).c_str(), kCharset);
  GDateTime* now = g_date_time_new_now_local();
  g_mime_message_set_date(message.get(), now);
  g_date_time_unref(now);
  const std::string& sender = mail.envelopeFrom;
  const auto at = sender.rfind('@');
  GChars id(g_mime_utils_generate_message_id(at == std::string::npos ? nullptr : sender.c_str() + at + 1));
  g_mime_message_set_message_id(message.get(), id.get());

  GPtr<GMimeTextPart> part(g_mime_text_part_new_with_subtype("html"));
  g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "charset", kCharset);
  // The body is converted before it is streamed, so the part's bytes match the charset parameter
  // set on the line above.
  const std::string content = ToMailCharset(body);
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(content.data(), content.size()));
  GPtr<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(GMIME_PART(part.get()), wrapper.get());
  // The 7-bit constraint makes GMime choose a transfer encoding for bytes above 127, such as
  // accented letters, so the part suits servers that accept only 7-bit data.
  g_mime_object_encode(GMIME_OBJECT(part.get()), GMIME_ENCODING_CONSTRAINT_7BIT);
  g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(part.get()));

  // Cloning null copies GMime's default options; only the newline format is changed, to CR LF as
  // SMTP data requires.
  GMimeFormatOptions* format = g_mime_format_options_clone(nullptr);
  g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
  GChars text(g_mime_object_to_string(GMIME_OBJECT(message.get()), format));
  g_mime_format_options_free(format);
  mail.bytes = text.get();
  // Guarantees the bytes end with CR LF, both in the .eml file and on the wire; text shorter than
  // two bytes also gets it.
  if (mail.bytes.size() < 2 || mail.bytes.compare(mail.bytes.size() - 2, 2, "\r\n") != 0) mail.bytes += "\r\n";
  return mail;
}

// Binary mode keeps the CR LF line ends byte for byte on Windows. Raises Error when the open, the
// write or the close fails.
void WriteMessageFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(NativePath(path).c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Saved right after the write because fclose may change errno; when the saved value is zero, the
  // errno current at the throw is reported instead.
  const int err = errno;
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) throw Error("Cannot write the file \"" + path + "\": " + std::strerror(err ? err : errno));
}

// State shared by ReadMessage and KeepReply for one transfer; bytes points into the Mail, which
// must outlive curl_easy_perform.
struct Upload {
  const std::string* bytes;
  std::size_t sent = 0;
  std::string refusal;  // the server's last error reply (4xx, 5xx)
};

// libcurl read callback: it copies as much of the rest as the buffer holds and advances sent, and
// returning 0 ends the upload. For example, 40000 bytes into a 16384-byte buffer arrive as 16384,
// 16384, 7232, then 0.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* userdata) {
  auto* up = static_cast<Upload*>(userdata);
  const std::size_t n = std::min(size * count, up->bytes->size() - up->sent);
  std::memcpy(buffer, up->bytes->data() + up->sent, n);
  up->sent += n;
  return n;
}

// Debug callback that receives traffic only because CURLOPT_VERBOSE is set; CURLINFO_HEADER_IN
// lines are the server's replies. A later 4xx or 5xx line replaces an earlier one, and libcurl
// expects 0 back.
int KeepReply(CURL*, curl_infotype type, char* data, size_t size, void* userdata) {
  if (type != CURLINFO_HEADER_IN) return 0;
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (!line.empty() && (line[0] == '4' || line[0] == '5')) static_cast<Upload*>(userdata)->refusal = Utf8ToAnsi(line);
  return 0;
}

// Connects, logs in unless told not to, sends and quits. Returns the error
// message, empty when the server took the mail.
std::string Send(const MailSettings& s, int port, const Mail& mail) {
  CURL* curl = curl_easy_init();
  if (!curl) return "Cannot start the SMTP client";
  const std::string host = AnsiToUtf8(s.host);
  const std::string url =
      "smtp://" + host + (host.find(':') == std::string::npos ? ":" + std::to_string(port) : std::string());
  // SMTP paths are written in angle brackets; an empty envelope sender gives the null path "<>".
  const std::string mailFrom = "<" + mail.envelopeFrom + ">";
  curl_slist* rcpt = nullptr;
  for (const std::string& to : mail.envelopeTo) rcpt = curl_slist_append(rcpt, ("<" + to + ">").c_str());
  Upload up{&mail.bytes, 0, {}};
  // Starts empty, so afterwards a non-empty buffer shows that libcurl wrote a specific message.
  char error[CURL_ERROR_SIZE] = "";

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  const std::string user = AnsiToUtf8(s.user), password = AnsiToUtf8(s.password);
  // With AuthType "none" no credentials are set, so libcurl does not log in.
  if (s.login) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadMessage);
  curl_easy_setopt(curl, CURLOPT_READDATA, &up);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.bytes.size()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stops answering, or a transfer that moves nothing for a
  // minute, is given up.
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
  // Fewer than 1 byte per second over 60 seconds aborts the transfer.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  // Lets the timeouts work without signals, which matters when other threads are running.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, KeepReply);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &up);

  // Runs the whole session: connect, optional login, MAIL FROM, one RCPT per envelope address,
  // DATA and QUIT.
  const CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  if (rc == CURLE_OK) return {};
  // libcurl's error buffer is preferred because it is more specific; otherwise the generic text
  // for the code is used.
  std::string message = Utf8ToAnsi(*error ? error : curl_easy_strerror(rc));
  // Name the server, and what it answered when it refused.
  if (!up.refusal.empty()) message += " (" + s.host + " : " + up.refusal + ")";
  else if (message.find(s.host) == std::string::npos) message += " (" + s.host + ")";
  return message;
}

}  // namespace

void SendMail(Run& run, const std::string& link, const std::string& summary) {
  // The settings file beside the executable, named after it ("Quorlix").
  const Settings ini(run.ExeDir / "Quorlix.ini");
  run.view.ClearMemo();

  MailSettings s;
  s.host = ini.Read("StrInfoLog", "Host", kDefaultHost);
  s.port = ini.Read("StrInfoLog", "Port", "25");
  std::int32_t port = 0;
  // Port is checked before anything is built or written, so a bad value raises with no message
  // file written and nothing sent.
  if (!TryStrToInt(s.port, port)) throw Error("'" + s.port + "' is not a valid integer value");
  s.user = ini.Read("StrInfoLog", "Username", kDefaultUser);
  s.password = ini.Read("StrInfoLog", "Password", kDefaultPassword);
  // Any AuthType other than "none", a missing one included, means logging in.
  s.login = ini.Read("MAIL", "AuthType", "") != "none";
  s.sendTo = ini.Read("StrInfoLog", "SendTO", kDefaultSendTo);
  s.sendCc = ini.Read("StrInfoLog", "SendCC", kOperatorAddress);
  s.subject = ini.Read("StrInfoLog", "Subject", "NeoWebCar : fichier pour mise à jour");
  s.from = ini.Read("StrInfoLog", "From", kOperatorAddress);
  // [MAIL] TO is read only when SendTO is empty, and BuildMessage then uses it as the To list.
  if (s.sendTo.empty()) s.mailTo = ini.Read("MAIL", "TO", kPersonalAddress);

  // A non-empty summary is appended after " - ", e.g. subject "S" and summary "12" give "S - 12".
  const std::string subject = summary.empty() ? s.subject : s.subject + " - " + summary;
  const std::string body = "<body>Bonjour,<br><br>ci-joint le lien vers le fichier de la <a href=\"" + link +
                           "\">liste des véhicules au format CSV</a>, <br><br>Merci d'avance<br><br>"
                           "Sincères Salutations</body>";
  // Cc goes only alongside SendTO; the [MAIL] TO fallback is sent without it, and so is an empty
  // SendCC.
  const bool withCc = !s.sendTo.empty() && !s.sendCc.empty();
  const Mail mail = BuildMessage(s, withCc, subject, body);

  const std::string folder = WinDir() + "\\TEMP\\Tarsel";
  if (!DirectoryExists(folder)) CreateDir(folder);
  // The file is named after the current time to the second and written before sending, so a copy
  // exists even when delivery fails.
  WriteMessageFile(folder + "\\" + FormatDateTime("yyyymmddhhnnss", Now()) + ".eml", mail.bytes);

  // Cleared again so that the memo holds only the lines that follow.
  run.view.ClearMemo();
  run.view.AddMemoLine("Fin de traitement : " + (run.Args.size() > 3 ? run.Args[3] : std::string()));
  // Only SendTO is shown; the [MAIL] TO fallback is not.
  if (!s.sendTo.empty()) run.view.AddMemoLine("mail envoyé à : " + s.sendTo);

  const std::string failure = Send(s, port, mail);
  // Sending problems end here as a log line and a flag; settings and file errors have already
  // raised above.
  if (!failure.empty()) {
    WriteLog(run, "ERROR: " + failure);
    run.state.DeliveryFailed = true;
  }
}

}  // namespace quorlix

// The PVO feed's record pass on generated exports: the input drives a small
// generator of a valid export document (vehicles with any subset of the
// fields the feed reads, photo links, equipment labels, values from a list of
// awkward ones or any bytes), then the feed runs in a temporary prefix whose
// portal is a closed loopback port. Nothing may crash or leak, the run must
// finish, and the feed file must hold one line of 167 fields per vehicle.
#include <fuzzer/FuzzedDataProvider.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/error.h"
#include "app/run.h"
#include "app/run_export.h"
#include "fuzz_support.h"
#include "platform/cp1252.h"
#include "platform/env.h"
#include "platform/number_format.h"
#include "platform/win_path.h"
#include "support/recording_view.h"

using namespace quorlix;

namespace {

const char* const kFields[] = {
    "idVO", "idNVO", "TypeVO", "Origine", "Destination", "FlagDepotVente", "DateLivraison", "DateOrdre",
    "DateEntree", "DateCarteGrise", "Immatriculation", "MEC", "IMarque", "IVersion", "NChassis", "NbPlaces",
    "Energie", "CV", "TypeCarrosserie", "NbPortes", "CNIT", "Kilometrage", "InfoCouleur", "TypeBoiteVitesse",
    "PrixReprise", "modeTVA", "TPVO", "PrixVente", "MtComVendeur", "Garantie", "TypeGarantie", "PremiereMain",
    "OrigineVendeur", "OrigineVendeurNom", "Vendeur", "VendeurNom", "CliCivilite", "CliNom", "Acheteur",
    "CliAdresse1", "CliAdresse2", "CliPays", "CliDateNaissance", "InfoEquiInterieur", "InfoEquiExterieur",
    "InfoEquiSecurite", "Options3270", "Frevo", "Provenance", "CO2"};

const char* const kValues[] = {
    "", "1", "2", "0", "True", "true", "False", "AC", "VN", "Particuliers", "MARCHANDS", "VHU", "Essence",
    "diesel", "manuelle", "fourgon", "FRANCE", "Belgique", "select", "5 portes", " 6 mois", "03/12/2025",
    "31/02/2019", "29/02/2024", "00/00/0000", "1/1/1", "12000", "11000,50", "11000.50", "-1", "1e308",
    "99999999999999999999", "NaN", ";ABS;CLIM;", ";;", "A,,b, C,", "ABS, Clim, GPS", "Citro\xEBn", "vw",
    "l'\xE9t\xE9 \"x\";y\tz\r\nw", "\x80\x81\x9F\xFF", "||", "2 or 1=1", "02"};

// A value as element text: markup characters escaped, a CR kept as a
// reference (the parser would fold a bare one), characters XML cannot hold
// made blanks.
std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#13;"; break;
      default: out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') ? ' ' : c;
    }
  }
  return out;
}

std::string Value(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return in.PickValueInArray(kValues);
  return in.ConsumeRandomLengthString(40);
}

std::string Element(const std::string& name, const std::string& value) {
  return value.empty() && (name.size() & 1) ? "<" + name + "/>" : "<" + name + ">" + Escaped(value) + "</" + name + ">";
}

struct Generated {
  std::string xml;  // Windows-1252
  int vehicles = 0;
};

Generated Generate(FuzzedDataProvider& in) {
  Generated g;
  std::string& x = g.xml;
  x = "<document><DataVOS EOF=\"False\" RecordName=\"DataVO\">";
  g.vehicles = in.ConsumeIntegralInRange(0, 6);
  for (int v = 0; v < g.vehicles; ++v) {
    x += "<DataVO>";
    x += Element("idVO", in.ConsumeBool() ? std::to_string(v + 1) : Value(in));
    for (int n = in.ConsumeIntegralInRange(0, 16); n > 0; --n) x += Element(in.PickValueInArray(kFields), Value(in));
    x += "</DataVO>";
  }
  x += "</DataVOS><LiensImagesS EOF=\"False\" RecordName=\"LiensImages\">";
  for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n)
    x += "<LiensImages>" + Element("idVO", in.ConsumeBool() ? std::to_string(in.ConsumeIntegralInRange(0, 7)) : Value(in)) +
         Element("NomImage", Value(in)) + "</LiensImages>";
  x += "</LiensImagesS><LiensEquipementsS EOF=\"False\" RecordName=\"LiensEquipements\">";
  for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n)
    x += "<LiensEquipements>" + Element("AbbrEquip", Value(in)) + Element("LibelleEquipement", Value(in)) +
         "</LiensEquipements>";
  x += "</LiensEquipementsS></document>";
  return g;
}

std::string ReadWinFile(const std::string& windowsPath) {
  std::ifstream in(NativePath(windowsPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWinFile(const std::string& windowsPath, const std::string& bytes) {
  const auto native = NativePath(windowsPath);
  std::filesystem::create_directories(native.parent_path());
  std::ofstream(native, std::ios::binary | std::ios::trunc) << bytes;
}

// A loopback port that nothing listens on.
int ClosedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    std::abort();
  ::close(s);
  return ntohs(a.sin_port);
}

const std::filesystem::path& ExeDir() {
  static const std::filesystem::path dir = fuzz::TempFolder() / "bin";
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto prefix = fuzz::TempFolder() / "prefix";
  std::filesystem::create_directories(prefix);
  std::filesystem::create_directories(ExeDir());
  ::setenv("QUORLIX_PREFIX", prefix.c_str(), 1);
  for (const char* name : {"Windir", "WINDIR", "windir", "TEMP"}) ::unsetenv(name);
  InitProcessFormats();
  EnsureDefaultTempDir();
  std::ofstream(ExeDir() / "Quorlix.ini", std::ios::binary)
      << "[Options]\r\nURLImages=http://img.test/sardane\r\nDebug=0\r\n"
         "[Sardane]\r\nServeurFTP=127.0.0.1:" << ClosedPort() << "\r\n"
      << "[PVO]\r\nServeurFTP=127.0.0.1:" << ClosedPort() << "\r\nUser=u\r\nPassWord=p\r\nidClient=FUZZPVO\r\n";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool utf8 = in.ConsumeBool();
  Generated g = Generate(in);
  if (!utf8) {
    // The five bytes the code page leaves unassigned have no character in a
    // file declared windows-1252.
    for (char& c : g.xml)
      if (std::string_view("\x81\x8D\x8F\x90\x9D").find(c) != std::string_view::npos) c = '?';
  }
  WriteWinFile("c:\\projects\\morvane\\data\\Quorlix\\ExpDatasPVO.xml",
               utf8 ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + AnsiToUtf8(g.xml)
                    : "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + g.xml);

  test::RecordingView view;
  quorlix::Run run(view, ExeDir(), {"Quorlix", "pvo"});
  try {
    RunExport(run, "pvo");
  } catch (const Error& e) {
    fuzz::Fail("a valid export runs to its end", e.what(), g.xml);
  }
  fuzz::Expect(run.state.RunFinished, "the run finishes");
  fuzz::Expect(run.state.DeliveryFailed, "an upload to a closed port is reported as failed");
  fuzz::Expect(run.state.NbVO == g.vehicles, "every vehicle is counted");

  // Header, one line per vehicle, nothing after the last CR LF.
  const std::string text = ReadWinFile("C:\\WINDOWS\\TEMP\\FUZZPVO.txt");
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  fuzz::Expect(at == text.size(), "the file ends with CR LF");
  fuzz::Expect(lines.size() == std::size_t(g.vehicles) + 1, "one line per vehicle");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::size_t tabs = 0;
    for (const char c : lines[i]) {
      tabs += c == '\t';
      if (c == '\r' || c == '\n') fuzz::Fail("a line holds no line break", lines[i], g.xml);
    }
    if (tabs != 167) fuzz::Fail("a vehicle line has 167 fields", lines[i], g.xml);
  }
  return 0;
}

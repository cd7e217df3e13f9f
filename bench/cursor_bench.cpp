// The XML cursor and the text rewrites on a synthetic export data file of
// 20,000 vehicles (30 fields each, 10 photo links each, the auxiliary
// datasets), against a plain libxml2 parse and serialisation of the same
// file. Usage: bench_cursor [vehicles] [work folder]
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "data/xml_cursor.h"
#include "fields/text_rewrite.h"
#include "platform/cp1252.h"
#include "platform/win_path.h"

namespace fs = std::filesystem;
using namespace quorlix;

namespace {

const std::vector<std::string> kFields = {
    "idVO", "idNVO", "TypeVO", "Rubrique", "SousRubrique", "ModeleVersion", "RefSite", "RefExpo",
    "RefVille", "id_Track", "InfoVille", "telephone", "email", "nomvendeur", "EqutInterieur", "EqutExterieur",
    "EqutSecurite", "InfoComplement", "NomPhoto1", "NomPhoto2", "NomPhoto3", "NomPhoto4", "NomPhoto5", "NomPhoto6",
    "Marque", "Modele", "Version", "Prix", "Kilometrage", "Couleur"};

std::string FieldValue(const std::string& field, int v) {
  if (field == "idVO") return std::to_string(v);
  if (field == "idNVO") return "N" + std::to_string(100000 + v);
  if (field == "TypeVO") return v % 3 ? "1" : "2";
  if (field.rfind("NomPhoto", 0) == 0) return field.back() <= '2' ? "" : "http://img/" + std::to_string(v);
  if (field.rfind("Equt", 0) == 0 || field == "InfoComplement") return ";ABS;ESP;CLIM;GPS;";
  if (field == "ModeleVersion") return "Berline Mégane 1.5 dCi 110 Expression";
  if (field == "telephone") return "01 02 03 04 0" + std::to_string(v % 10);
  if (field == "email") return "vente" + std::to_string(v % 50) + "@exemple.fr";
  return field + " valeur " + std::to_string(v % 97);
}

// UTF-8, indented one record per line as the stock database writes it.
std::string SyntheticExport(int vehicles) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document>\n";
  x += "  <COORDONNEESS EOF=\"0\" RecordName=\"COORDONNEES\">\n";
  for (int i = 0; i < 20; ++i)
    x += "    <COORDONNEES><CODECLIENT>C" + std::to_string(i) + "</CODECLIENT><TypeVO>0</TypeVO><InfoVille>SITE" +
         std::to_string(i) + "</InfoVille></COORDONNEES>\n";
  x += "  </COORDONNEESS>\n  <DataVOS EOF=\"0\" RecordName=\"DataVO\">\n";
  for (int v = 1; v <= vehicles; ++v) {
    x += "    <DataVO>";
    for (const std::string& f : kFields) {
      const std::string value = FieldValue(f, v);
      x += value.empty() ? "<" + f + "/>" : "<" + f + ">" + value + "</" + f + ">";
    }
    x += "</DataVO>\n";
  }
  x += "  </DataVOS>\n  <LiensImagesS EOF=\"0\" RecordName=\"LiensImages\">\n";
  for (int v = 1; v <= vehicles; ++v)
    for (int p = 1; p <= 10; ++p)
      x += "    <LiensImages><idVO>" + std::to_string(v) + "</idVO><NomImage>" + std::to_string(v % 1000) + "/" +
           std::to_string(p) + "/" + std::to_string(v) + "-" + std::to_string(p) + "</NomImage></LiensImages>\n";
  x += "  </LiensImagesS>\n  <LiensEquipementsS EOF=\"0\" RecordName=\"LiensEquipements\">\n";
  for (int e = 0; e < 300; ++e)
    x += "    <LiensEquipements><AbbrEquip>E" + std::to_string(e) + "</AbbrEquip><LibelleEquipement>Équipement " +
         std::to_string(e) + "</LibelleEquipement></LiensEquipements>\n";
  x += "  </LiensEquipementsS>\n  <InfosSRS EOF=\"0\" RecordName=\"InfosSR\">\n";
  for (int s = 0; s < 50; ++s)
    x += "    <InfosSR><idSite>S" + std::to_string(s) + "</idSite><Telephone>01</Telephone><SRTel>02</SRTel></InfosSR>\n";
  x += "  </InfosSRS>\n  <ListExclusionsS EOF=\"0\" RecordName=\"ListExclusions\"/>\n";
  x += "  <Aliases><Alias>DataVO</Alias></Aliases>\n</document>\n";
  return x;
}

// Wall time and the process's CPU time: on a busy machine the CPU time is
// the steadier figure, and the ratio is taken on it.
struct Figure {
  double wall = 0, cpu = 0;
};

struct Stopwatch {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  std::clock_t cpu = std::clock();
  Figure Lap() {
    const auto nowWall = std::chrono::steady_clock::now();
    const std::clock_t nowCpu = std::clock();
    const Figure f{std::chrono::duration<double>(nowWall - wall).count(), double(nowCpu - cpu) / CLOCKS_PER_SEC};
    wall = nowWall;
    cpu = nowCpu;
    return f;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int vehicles = argc > 1 ? std::atoi(argv[1]) : 20000;
  const fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "quorlix-bench";
  fs::create_directories(dir);
  const fs::path input = dir / "ExpDatasBENCH.xml";
  const fs::path output = dir / "out" / "BrindleDatasVO.xml";
  {
    std::ofstream(input, std::ios::binary) << AnsiToUtf8(SyntheticExport(vehicles));
  }
  std::printf("Synthetic export: %d vehicles, %d photo links, %.1f MB\n", vehicles, vehicles * 10,
              double(fs::file_size(input)) / 1e6);

  // The reference: a plain libxml2 parse and serialisation of the file.
  Stopwatch clock;
  {
    xmlDocPtr doc = xmlReadFile(input.c_str(), nullptr, 0);
    xmlSaveFile((dir / "plain.xml").c_str(), doc);
    xmlFreeDoc(doc);
  }
  const Figure plain = clock.Lap();

  std::vector<std::pair<std::string, Figure>> figures;
  clock.Lap();
  auto document = NewXMLCursor();
  document->Load(AnsiPath(input));
  figures.emplace_back("Load", clock.Lap());

  std::size_t bytes = 0;
  auto records = document->Select("/document/DataVOS/DataVO");
  for (; !records->Eof(); records->Next())
    for (const std::string& f : kFields) bytes += records->GetValue(f).size();
  figures.emplace_back("Walk, 30 GetValue per record", clock.Lap());

  // Not in the sum: selections relative to each record (children, a name,
  // an expression) cost what the record costs, whatever the document holds.
  std::size_t selected = 0;
  for (records->First(); !records->Eof(); records->Next())
    selected += records->Select("*")->Count() + records->Select("NomPhoto3")->Count() +
                records->Select("*[starts-with(name(), 'Equt')]")->Count();
  const Figure relative = clock.Lap();

  std::string text = document->XMLText();
  figures.emplace_back("XMLText", clock.Lap());

  for (const char* field : {"InfosSRS ", "idVO>", "TypeVO>", "InfoVille>", "RefSite>", "RefExpo>", "id_Track>",
                            "RefVille>"}) {
    const std::string name(field);
    const std::string end = "</" + name.substr(0, name.size() - 1) + ">";
    text = ReplaceBetween(text, "<" + name, end, "");
  }
  for (int n = 1; n <= 6; ++n) text = ReplaceText(text, "</NomPhoto" + std::to_string(n) + ">", "</Photo>");
  for (int n = 3; n <= 6; ++n)
    text = ReplaceText(text, "<NomPhoto" + std::to_string(n) + ">", "<Photo Num=\"" + std::to_string(n) + "\">");
  figures.emplace_back("8 ReplaceBetween + 10 replace-all", clock.Lap());

  document->LoadXML(text);
  figures.emplace_back("LoadXML", clock.Lap());

  document->Save(AnsiPath(output));
  figures.emplace_back("Save", clock.Lap());

  std::printf("%-36s %10s %10s\n", "", "wall s", "CPU s");
  Figure total;
  for (const auto& [name, f] : figures) {
    std::printf("%-36s %10.3f %10.3f\n", name.c_str(), f.wall, f.cpu);
    total.wall += f.wall;
    total.cpu += f.cpu;
  }
  std::printf("%-36s %10.3f %10.3f\n", "Sum", total.wall, total.cpu);
  std::printf("%-36s %10.3f %10.3f\n", "Plain libxml2 parse + serialise", plain.wall, plain.cpu);
  std::printf("%-36s %10.2f %10.2f   (target <= 3)\n", "Ratio", total.wall / plain.wall, total.cpu / plain.cpu);
  std::printf("%-36s %10.3f %10.3f   (not in the sum; %zu nodes)\n", "Walk, 3 relative Select per record",
              relative.wall, relative.cpu, selected);
  std::printf("(%zu field bytes read, %zu bytes of rewritten text)\n", bytes, text.size());
  fs::remove_all(dir);
  return 0;
}

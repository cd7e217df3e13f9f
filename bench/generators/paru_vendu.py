"""Synthetic export data for the ParuVendu / AutoReflex feed.

Vehicles carry the fields of a real ParuVendu export (model, prices, site,
contact, equipment codes, six photo slots); every vehicle has its photo links
in a directory of its own, and the directories come from a pool, so that the
local photo store the bench lays out stays small while every vehicle still
costs the image server one change of directory.
"""
import random
from xml.sax.saxutils import escape

FEED = "PARUVENDU"
SETTINGS = ["FlgInfoEquip=1"]  # equipment labels: the heavier record pass
PHOTO_DIRS = 500  # directories of the pool; ten photos each at most

SITES = [("Vannes", "VAN", "02 97 40 12 12"), ("Lorient", "LOR", "02 97 83 30 30"),
         ("Quimper", "QUI", "02 98 64 20 20"), ("Port-Louis", "PLO", "02 97 82 11 50")]
PLACES = ["Auray", "Concarneau", "Quimperlé", "Pontivy"]
MODELS = [("Peugeot", "Berline", "308 1.6 BlueHDi 120 Allure"), ("Renault", "Citadine", "Clio V 1.0 TCe 90 Zen"),
          ("Citroën", "Monospace", "C4 SpaceTourer 1.2 PureTech 130 Shine"),
          ("Dacia", "SUV", "Duster 1.5 Blue dCi 115 Prestige"), ("Skoda", "Break", "Octavia Combi 2.0 TDI 150 Style"),
          ("Renault", "Fourgon", "Trafic L2H1 2.0 dCi 130 Grand Confort")]
EQUIPMENT = [("ABS", "ABS"), ("AIRBAG", "Airbags frontaux et latéraux"), ("CLIM", "Climatisation"),
             ("CLIMA", "Climatisation automatique"), ("ESP", "ESP"), ("GPS", "Navigation GPS"),
             ("JA", "Jantes alliage"), ("RADAR", "Radar de recul"), ("RCD", "Radio CD"), ("VE", "Vitres électriques")]


def photo_name(vehicle: int, k: int) -> str:
    d = vehicle % PHOTO_DIRS
    return f"B{d // 100:02d}/{d % 100:02d}/{k}"


def store_files(photos: int):
    """The photo files (and thumbnails) the local store holds, relative names."""
    for d in range(PHOTO_DIRS):
        for k in range(photos):
            base = photo_name(d, k)
            yield base + ".jpg"
            yield base + "m.jpg"


def _vehicle(rng: random.Random, v: int) -> str:
    brand, body, model = MODELS[v % len(MODELS)]
    site, key, phone = SITES[v % len(SITES)]
    place = site if v % 3 else PLACES[v % len(PLACES)]
    utility = body == "Fourgon"
    codes = lambda n: ";" + "".join(c + ";" for c, _ in rng.sample(EQUIPMENT, n))
    f = [
        ("idVO", str(v)), ("idNVO", str(40000 + v)), ("TypeVO", "2" if utility else "1"),
        ("Rubrique", "Utilitaires" if utility else "Voitures"), ("SousRubrique", body),
        ("Marque", brand), ("ModeleVersion", f"{body} {model}"),
        ("Energie", rng.choice(["Diesel", "Essence", "Hybride"])), ("BoiteVitesse", rng.choice(["Manuelle", "Automatique"])),
        ("Kilometrage", str(rng.randrange(5000, 190000))), ("AnneeMEC", str(rng.randrange(2012, 2025))),
        ("MEC", f"{rng.randrange(1, 29):02d}/{rng.randrange(1, 13):02d}/{rng.randrange(2012, 2025)}"),
        ("Couleur", rng.choice(["Gris Artense", "Blanc Banquise", "Noir Perla", "Rouge Flamme", "Bleu Lave"])),
        ("Prix", str(rng.randrange(4000, 45000, 10))),
        ("RefSite", site), ("RefExpo", place), ("RefVille", "56000"), ("id_Track", key.lower()),
        ("InfoVille", place.upper()), ("telephone", phone),
        ("email", f"vo@morvane-{site.lower()}.fr"), ("nomvendeur", rng.choice(["Yann Le Goff", "Gaëlle Rivoal", "Erwan Guillou"])),
        ("EqutInterieur", codes(3)), ("EqutExterieur", codes(1)), ("EqutSecurite", codes(2)), ("InfoComplement", codes(1)),
    ]
    fields = "".join(f"      <{n}>{escape(t)}</{n}>\n" for n, t in f)
    slots = "".join(f"      <NomPhoto{i}/>\n" for i in range(1, 7))
    return f"    <DataVO>\n{fields}{slots}    </DataVO>\n"


def write_export(path, vehicles: int, photos: int, seed: int = 7):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<document>\n')
        out.write(f'  <DataVOS EOF="False" RecordCount="{vehicles}" RecordName="DataVO">\n')
        for v in range(1, vehicles + 1):
            out.write(_vehicle(rng, v))
        out.write("  </DataVOS>\n")
        out.write(f'  <LiensImagesS EOF="False" RecordCount="{vehicles * photos}" RecordName="LiensImages">\n')
        for v in range(1, vehicles + 1):
            out.write("".join(f"    <LiensImages>\n      <idVO>{v}</idVO>\n      <NomImage>{photo_name(v, k)}</NomImage>\n"
                              "    </LiensImages>\n" for k in range(photos)))
        out.write("  </LiensImagesS>\n")
        out.write(f'  <LiensEquipementsS EOF="False" RecordCount="{len(EQUIPMENT)}" RecordName="LiensEquipements">\n')
        for code, label in EQUIPMENT:
            out.write(f"    <LiensEquipements><AbbrEquip>{code}</AbbrEquip>"
                      f"<LibelleEquipement>{escape(label)}</LibelleEquipement></LiensEquipements>\n")
        out.write("  </LiensEquipementsS>\n")
        out.write(f'  <InfosSRS EOF="False" RecordCount="{len(SITES)}" RecordName="InfosSR">\n')
        for site, key, phone in SITES:
            out.write(f"    <InfosSR><idSite>{key}</idSite><Site>{site.upper()}</Site><Telephone>{phone}</Telephone>"
                      f"<SRTel>{phone[:-2]}99</SRTel><Mail>vo@morvane-{site.lower()}.fr</Mail>"
                      f"<SRMail>annonces@morvane-{site.lower()}.fr</SRMail></InfosSR>\n")
        out.write("  </InfosSRS>\n  <Aliases>\n    <Alias><Nom>DataVO</Nom><Table>VEHICULES_OCCASION</Table></Alias>\n"
                  "  </Aliases>\n</document>\n")

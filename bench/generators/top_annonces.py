"""Synthetic export data for the TopAnnonces feed.

Vehicles carry the fields the portal file and its 50 coded complements read
(model and version, gearbox, doors, warranty, equipment codes of the four
lists, six empty NOMPHOTO slots and the "complements" container); sites have
their contact substitutions; every vehicle has its photo links in a directory
of its own, the directories coming from a pool so that the photo store the
bench lays out stays small.
"""
import random
from xml.sax.saxutils import escape

FEED = "TopAnnonces"
SETTINGS = ["CodeClient=418207"]
PHOTO_DIRS = 500  # directories of the pool; ten photos each at most

SITES = [("Lens", "03 21 44 10 10"), ("Arras", "03 21 71 20 20"), ("Douai", "03 27 00 00 02"),
         ("Béthune", "03 21 57 30 30")]
MODELS = [("Peugeot", "308", "Berline", "308 1.5 BlueHDi 130 Allure"), ("Renault", "Zoé", "Citadine", "Zoé R110 Zen"),
          ("Citroën", "Berlingo", "Ludospace", "Berlingo 1.6 HDi 90 Multispace"),
          ("Dacia", "Duster", "SUV", "Duster 1.5 Blue dCi 115 Prestige"),
          ("Skoda", "Octavia", "Break", "Octavia Combi 2.0 TDI 150 Style")]
INTERIOR = ["Clim", "ClimAuto", "VitreElect", "DirAss", "RadCD", "GPS", "RegVit", "SCuir", "OrdiBord"]
EXTERIOR = ["JantAll", "Radrecul", "PorBag", "AttRem", "PMat"]
SAFETY = ["ABS", "ESP", "AirbagLat", "AntiBrou", "Alarme", "VerCent"]
FURTHER = ["VNF", "GarCons", "StatGar"]
LABELS = {"Clim": "Climatisation", "ClimAuto": "Climatisation automatique", "VitreElect": "Vitres électriques",
          "DirAss": "Direction assistée", "RadCD": "Autoradio CD", "GPS": "Navigation GPS",
          "RegVit": "Régulateur de vitesse", "SCuir": "Sièges cuir", "OrdiBord": "Ordinateur de bord",
          "JantAll": "Jantes alliage", "Radrecul": "Radar de recul", "PorBag": "Barres de toit", "AttRem": "Attelage",
          "PMat": "Peinture métallisée", "ABS": "ABS", "ESP": "ESP", "AirbagLat": "Airbags latéraux",
          "AntiBrou": "Projecteurs antibrouillard", "Alarme": "Alarme", "VerCent": "Verrouillage centralisé",
          "VNF": "Véhicule non fumeur", "GarCons": "Garantie constructeur", "StatGar": "Stationnement en garage",
          "Gar": "Sous Garantie"}


def photo_name(vehicle: int, k: int) -> str:
    d = vehicle % PHOTO_DIRS
    return f"T{d // 100:02d}/{d % 100:02d}/{k}"


def store_files(photos: int):
    """The photo files (and thumbnails) the local store holds, relative names."""
    for d in range(PHOTO_DIRS):
        for k in range(photos):
            base = photo_name(d, k)
            yield base + ".jpg"
            yield base + "m.jpg"


def _vehicle(rng: random.Random, v: int) -> str:
    brand, model, body, version = MODELS[v % len(MODELS)]
    site, phone = SITES[v % len(SITES)]
    codes = lambda pool, n: ";" + "".join(c + ";" for c in rng.sample(pool, n)) if n else ""
    f = [
        ("idVO", str(v)), ("TypeVO", "2" if v % 9 == 0 else "1"), ("reference", str(40000 + v)),
        ("marque", brand), ("modele", model), ("prix", str(rng.randrange(4000, 45000, 10))), ("Carrosserie", body),
        ("MODELEVERSION", f"{body} {version}"), ("Garantie", rng.choice(["6 mois", "12 MOIS", "24 mois", ""])),
        ("BOITE_DE_VITESSE", rng.choice(["Manuelle", "Automatique"])),
        ("NB_PORTES", rng.choice(["5 portes", "3p", "5p avec hayon"])), ("Kilometrage", str(rng.randrange(5000, 190000))),
        ("Couleur", rng.choice(["Gris Artense", "Blanc Banquise", "Noir Perla", "Rouge Flamme"])),
        ("Energie", rng.choice(["Diesel", "Essence", "Électrique", "Hybride"])),
        ("YearMEC", str(rng.randrange(2012, 2025))),
        ("FirstMEC", f"{rng.randrange(1, 29):02d}/{rng.randrange(1, 13):02d}/{rng.randrange(2012, 2025)}"),
        ("EqutInterieur", codes(INTERIOR, rng.randrange(0, 5))), ("EqutExterieur", codes(EXTERIOR, rng.randrange(0, 3))),
        ("EqutSecurite", codes(SAFETY, rng.randrange(1, 4))), ("InfoComplement", codes(FURTHER, rng.randrange(0, 2))),
        ("InfoVille", site), ("RefSite", site), ("RefExpo", site), ("tel_agence", phone),
        ("email", f"vo.{v % len(SITES)}@brindle-auto.example"),
    ]
    fields = "".join(f"      <{n}>{escape(t)}</{n}>\n" if t else f"      <{n}/>\n" for n, t in f)
    slots = "".join(f"      <NOMPHOTO{i}/>\n" for i in range(1, 7))
    return f"    <DataVO>\n{fields}      <accroche_url/>\n      <texte/>\n{slots}      <complements/>\n    </DataVO>\n"


def write_export(path, vehicles: int, photos: int, seed: int = 5):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<document>\n')
        out.write(f'  <InfosSRS EOF="False" RecordCount="{len(SITES)}" RecordName="InfosSR">\n')
        for i, (site, phone) in enumerate(SITES):
            out.write(f"    <InfosSR><Site>{escape(site.upper())}</Site><Telephone>{phone}</Telephone>"
                      f"<SRTel>{phone[:-2]}99</SRTel><Mail>vo.{i}@brindle-auto.example</Mail>"
                      f"<SRMail>topannonces.{i}@brindle-auto.example</SRMail></InfosSR>\n")
        out.write("  </InfosSRS>\n")
        out.write(f'  <DataVOS EOF="False" RecordCount="{vehicles}" RecordName="DataVO">\n')
        for v in range(1, vehicles + 1):
            out.write(_vehicle(rng, v))
        out.write("  </DataVOS>\n")
        out.write(f'  <LiensImagesS EOF="False" RecordCount="{vehicles * photos}" RecordName="LiensImages">\n')
        for v in range(1, vehicles + 1):
            out.write("".join(f"    <LiensImages>\n      <idVO>{v}</idVO>\n      <NomImage>{photo_name(v, k)}</NomImage>\n"
                              "    </LiensImages>\n" for k in range(photos)))
        out.write("  </LiensImagesS>\n")
        out.write(f'  <LiensEquipementsS EOF="False" RecordCount="{len(LABELS)}" RecordName="LiensEquipements">\n')
        for code, label in LABELS.items():
            out.write(f"    <LiensEquipements><AbbrEquip>{code.upper()}</AbbrEquip>"
                      f"<LibelleEquipement>{escape(label)}</LibelleEquipement></LiensEquipements>\n")
        out.write("  </LiensEquipementsS>\n  <Aliases>\n    <Alias><Nom>DataVO</Nom><Table>VEHICULES_OCCASION</Table></Alias>\n"
                  "  </Aliases>\n</document>\n")

"""Synthetic export data for the InfoPress feed (Rad1 reads the same file).

Vehicles carry the fields of the title, the long descriptive text and the
Rad1 block (brand, model and version, body, power, colour, doors and seats,
warranty texts, equipment codes, company, contact, hours and messages);
sites have their contact substitutions. The feed refers to photos by
address only, so the photo store stays empty.
"""
import random
from xml.sax.saxutils import escape

FEED = "InfoPress"

SITES = [("Lens", "LNS", "03.21.44.10.10", "62300"), ("Arras", "ARR", "03.21.71.20.20", "62000"),
         ("Béthune", "BTH", "03.21.57.30.30", "62400"), ("Bruay", "BRY", "03.21.62.40.40", "62700")]
MODELS = [("Renault", "Clio", "Clio V 1.0 TCe 90 Zen", "Citadine"), ("VW", "Golf", "1.4 TSI 125 Confortline", "Berline"),
          ("Peugeot", "308", "308 SW 1.5 BlueHDi 130 Allure", "Break"),
          ("Citroën", "C4", "SpaceTourer 1.2 PureTech 130 Shine", "Monospace"),
          ("Dacia", "Duster", "Duster 1.5 Blue dCi 115 Prestige", "SUV")]
EQUIPMENT = [("Clim", "Climatisation"), ("ClimAuto", "Climatisation automatique"), ("VitreElect", "Vitres électriques"),
             ("GPS", "Navigation GPS"), ("JantAll", "Jantes alliage"), ("Radrecul", "Radar de recul"),
             ("ABS", "ABS"), ("ESP", "ESP"), ("AirbagLat", "Airbags latéraux")]
FURTHER = ["VNF", "StatGar", "GarCons"]


def store_files(photos: int):
    """InfoPress publishes addresses only: the local photo store is not read."""
    return []


def _vehicle(rng: random.Random, v: int) -> str:
    brand, model, version, body = MODELS[v % len(MODELS)]
    site, key, phone, post = SITES[v % len(SITES)]
    codes = lambda pool, n: ";" + "".join(c + ";" for c in rng.sample(pool, n)) if n else ""
    equipment = [c for c, _ in EQUIPMENT]
    f = [
        ("idVO", str(v)), ("idNVO", f"V{40000 + v}"), ("TypeVO", "2" if v % 7 == 0 else "1"),
        ("InfoMarque", brand), ("InfoModele", model), ("ModeleVersion", version), ("Carrosserie", body),
        ("Puissance", str(rng.randrange(4, 12))), ("Couleur", rng.choice(["Gris Platine", "Blanc Glacier", "Bleu"])),
        ("MEC", f"{rng.randrange(1, 29):02d}/{rng.randrange(1, 13):02d}/{rng.randrange(2012, 2025)}"),
        ("Kilometrage", str(rng.randrange(5000, 190000))), ("NbPortes", rng.choice(["5p avec hayon", "3 portes"])),
        ("NbPlaces", "5"), ("PrixDuBien", str(rng.randrange(4000, 45000, 10))),
        ("Garantie", rng.choice(["12 mois", "6 MOIS", ""])),
        ("EqutInterieur", codes(equipment[:4], rng.randrange(0, 3))), ("EqutExterieur", codes(equipment[4:6], rng.randrange(0, 2))),
        ("EqutSecurite", codes(equipment[6:], rng.randrange(1, 3))), ("InfoComplement", codes(FURTHER, rng.randrange(0, 2))),
        ("RefSite", site), ("RefExpo", site if v % 3 else "Liévin"), ("RefVille", site.upper()), ("id_Track", key.lower()),
        ("InfoVille", site), ("contact", rng.choice(["STANDARD", "Julie Vasseur", "Karim Benali"])),
        ("telephone", phone), ("email", f"vo.{key.lower()}@brindle-auto.example"),
        ("LibelleSociete", f"Brindle Automobiles {site}"), ("SIREN", str(412345678 + v % 4)), ("CodePostal", post),
        ("HorairesCommercial", "Du lundi au samedi, 9h-12h et 14h-19h"),
        ("MsgAnnonce", "Révision faite, prix TTC en € ; carnet d'entretien à jour."),
        ("GARANTIE", rng.choice(["12", ""])), ("MsgGarCons", rng.choice(["Garantie constructeur.", ""])),
    ]
    fields = "".join(f"      <{n}>{escape(t)}</{n}>\n" if t else f"      <{n}/>\n" for n, t in f)
    return f"    <DataVO>\n{fields}    </DataVO>\n"


def write_export(path, vehicles: int, photos: int, seed: int = 3):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<document>\n')
        out.write(f'  <InfosSRS EOF="False" RecordCount="{len(SITES)}" RecordName="InfosSR">\n')
        for site, key, phone, _ in SITES:
            out.write(f"    <InfosSR><idSite>{key}</idSite><Site>{escape(site.upper())}</Site><Telephone>{phone}</Telephone>"
                      f"<SRTel>{phone[:-2]}99</SRTel><Mail>vo.{key.lower()}@brindle-auto.example</Mail>"
                      f"<SRMail>infopress.{key.lower()}@brindle-auto.example</SRMail></InfosSR>\n")
        out.write("  </InfosSRS>\n")
        out.write(f'  <DataVOS EOF="False" RecordCount="{vehicles}" RecordName="DataVO">\n')
        for v in range(1, vehicles + 1):
            out.write(_vehicle(rng, v))
        out.write("  </DataVOS>\n")
        out.write(f'  <LiensImagesS EOF="False" RecordCount="{vehicles * photos}" RecordName="LiensImages">\n')
        for v in range(1, vehicles + 1):
            out.write("".join(f"    <LiensImages>\n      <idVO>{v}</idVO>\n      <NomImage>I{v % 500:03d}/{k:02d}/{v}-{k}</NomImage>\n"
                              "    </LiensImages>\n" for k in range(photos)))
        out.write("  </LiensImagesS>\n")
        out.write(f'  <LiensEquipementsS EOF="False" RecordCount="{len(EQUIPMENT)}" RecordName="LiensEquipements">\n')
        for code, label in EQUIPMENT:
            out.write(f"    <LiensEquipements><AbbrEquip>{code.upper()}</AbbrEquip>"
                      f"<LibelleEquipement>{escape(label)}</LibelleEquipement></LiensEquipements>\n")
        out.write("  </LiensEquipementsS>\n  <Aliases>\n    <Alias><Nom>DataVO</Nom><Table>VEHICULES_OCCASION</Table></Alias>\n"
                  "  </Aliases>\n</document>\n")

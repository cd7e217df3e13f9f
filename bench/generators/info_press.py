"""Synthetic export data for the InfoPress feed (Rad1 reads the same file).

Vehicles carry the fields of the title, the long descriptive text and the
Rad1 block (brand, model and version, body, power, colour, doors and seats,
warranty texts, equipment codes, company, contact, hours and messages);
sites have their contact substitutions. The feed refers to photos by
address only, so the photo store stays empty.
"""
import random

from common import (
    DATAVO_ALIAS, codes, date, document, vehicle, write_equipment_labels, write_photo_links,
    write_sites, write_vehicles)

FEEDS = ("INFOPRESS", "RAD1")
DATA_FILES = {"RAD1": "InfoPress"}  # both read the InfoPress export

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
    equipment = [c for c, _ in EQUIPMENT]
    f = [
        ("idVO", str(v)), ("idNVO", f"V{40000 + v}"), ("TypeVO", "2" if v % 7 == 0 else "1"),
        ("InfoMarque", brand), ("InfoModele", model), ("ModeleVersion", version), ("Carrosserie", body),
        ("Puissance", str(rng.randrange(4, 12))), ("Couleur", rng.choice(["Gris Platine", "Blanc Glacier", "Bleu"])),
        ("MEC", date(rng, 2012, 2024)),
        ("Kilometrage", str(rng.randrange(5000, 190000))), ("NbPortes", rng.choice(["5p avec hayon", "3 portes"])),
        ("NbPlaces", "5"), ("PrixDuBien", str(rng.randrange(4000, 45000, 10))),
        ("Garantie", rng.choice(["12 mois", "6 MOIS", ""])),
        ("EqutInterieur", codes(rng, equipment[:4], rng.randrange(0, 3))),
        ("EqutExterieur", codes(rng, equipment[4:6], rng.randrange(0, 2))),
        ("EqutSecurite", codes(rng, equipment[6:], rng.randrange(1, 3))),
        ("InfoComplement", codes(rng, FURTHER, rng.randrange(0, 2))),
        ("RefSite", site), ("RefExpo", site if v % 3 else "Liévin"), ("RefVille", site.upper()), ("id_Track", key.lower()),
        ("InfoVille", site), ("contact", rng.choice(["STANDARD", "Julie Vasseur", "Karim Benali"])),
        ("telephone", phone), ("email", f"vo.{key.lower()}@brindle-auto.example"),
        ("LibelleSociete", f"Brindle Automobiles {site}"), ("SIREN", str(412345678 + v % 4)), ("CodePostal", post),
        ("HorairesCommercial", "Du lundi au samedi, 9h-12h et 14h-19h"),
        ("MsgAnnonce", "Révision faite, prix TTC en € ; carnet d'entretien à jour."),
        ("GARANTIE", rng.choice(["12", ""])), ("MsgGarCons", rng.choice(["Garantie constructeur.", ""])),
    ]
    return vehicle(f, empty_tags=True)


def photo_name(vehicle: int, k: int) -> str:
    return f"I{vehicle % 500:03d}/{k:02d}/{vehicle}-{k}"


def write_export(path, vehicles: int, photos: int, seed: int = 3):
    rng = random.Random(seed)
    with document(path) as out:
        write_sites(out, [(key, site, phone, f"vo.{key.lower()}@brindle-auto.example",
                           f"infopress.{key.lower()}@brindle-auto.example") for site, key, phone, _ in SITES])
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name)
        write_equipment_labels(out, EQUIPMENT, upper=True)
        out.write(DATAVO_ALIAS)

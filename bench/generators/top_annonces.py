"""Synthetic export data for the TopAnnonces feed.

Vehicles carry the fields the portal file and its 50 coded complements read
(model and version, gearbox, doors, warranty, equipment codes of the four
lists, six empty NOMPHOTO slots and the "complements" container); sites have
their contact substitutions; every vehicle has its photo links in a directory
of its own, the directories coming from a pool so that the photo store the
bench lays out stays small.
"""
import random

from common import (
    DATAVO_ALIAS, codes, date, document, pool_photo_name, pool_store_files, vehicle,
    write_equipment_labels, write_photo_links, write_sites, write_vehicles)

FEEDS = ("TOPANNONCES",)
SETTINGS = ["CodeClient=418207"]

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
    return pool_photo_name("T", vehicle, k)


def store_files(photos: int):
    return pool_store_files(photo_name, photos)


def _vehicle(rng: random.Random, v: int) -> str:
    brand, model, body, version = MODELS[v % len(MODELS)]
    site, phone = SITES[v % len(SITES)]
    f = [
        ("idVO", str(v)), ("TypeVO", "2" if v % 9 == 0 else "1"), ("reference", str(40000 + v)),
        ("marque", brand), ("modele", model), ("prix", str(rng.randrange(4000, 45000, 10))), ("Carrosserie", body),
        ("MODELEVERSION", f"{body} {version}"), ("Garantie", rng.choice(["6 mois", "12 MOIS", "24 mois", ""])),
        ("BOITE_DE_VITESSE", rng.choice(["Manuelle", "Automatique"])),
        ("NB_PORTES", rng.choice(["5 portes", "3p", "5p avec hayon"])), ("Kilometrage", str(rng.randrange(5000, 190000))),
        ("Couleur", rng.choice(["Gris Artense", "Blanc Banquise", "Noir Perla", "Rouge Flamme"])),
        ("Energie", rng.choice(["Diesel", "Essence", "Électrique", "Hybride"])),
        ("YearMEC", str(rng.randrange(2012, 2025))),
        ("FirstMEC", date(rng, 2012, 2024)),
        ("EqutInterieur", codes(rng, INTERIOR, rng.randrange(0, 5))),
        ("EqutExterieur", codes(rng, EXTERIOR, rng.randrange(0, 3))),
        ("EqutSecurite", codes(rng, SAFETY, rng.randrange(1, 4))),
        ("InfoComplement", codes(rng, FURTHER, rng.randrange(0, 2))),
        ("InfoVille", site), ("RefSite", site), ("RefExpo", site), ("tel_agence", phone),
        ("email", f"vo.{v % len(SITES)}@brindle-auto.example"),
    ]
    slots = "".join(f"      <NOMPHOTO{i}/>\n" for i in range(1, 7))
    return vehicle(f, f"      <accroche_url/>\n      <texte/>\n{slots}      <complements/>\n", empty_tags=True)


def write_export(path, vehicles: int, photos: int, seed: int = 5):
    rng = random.Random(seed)
    with document(path) as out:
        write_sites(out, [(None, site, phone, f"vo.{i}@brindle-auto.example", f"topannonces.{i}@brindle-auto.example")
                          for i, (site, phone) in enumerate(SITES)])
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name)
        write_equipment_labels(out, list(LABELS.items()), upper=True)
        out.write(DATAVO_ALIAS)

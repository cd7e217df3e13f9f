"""Synthetic export data for the ParuVendu / AutoReflex feed.

Vehicles carry the fields of a real ParuVendu export (model, prices, site,
contact, equipment codes, six photo slots); every vehicle has its photo links
in a directory of its own, and the directories come from a pool, so that the
local photo store the bench lays out stays small while every vehicle still
costs the image server one change of directory.
"""
import random

from common import (
    DATAVO_ALIAS, codes, date, document, pool_photo_name, pool_store_files, vehicle,
    write_equipment_labels, write_photo_links, write_sites, write_vehicles)

FEEDS = ("PARUVENDU", "AUTOREFLEX")  # the run names it serves
SETTINGS = ["FlgInfoEquip=1"]  # equipment labels: the heavier record pass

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
CODES = [c for c, _ in EQUIPMENT]


def photo_name(vehicle: int, k: int) -> str:
    return pool_photo_name("B", vehicle, k)


def store_files(photos: int):
    return pool_store_files(photo_name, photos)


def _vehicle(rng: random.Random, v: int) -> str:
    brand, body, model = MODELS[v % len(MODELS)]
    site, key, phone = SITES[v % len(SITES)]
    place = site if v % 3 else PLACES[v % len(PLACES)]
    utility = body == "Fourgon"
    f = [
        ("idVO", str(v)), ("idNVO", str(40000 + v)), ("TypeVO", "2" if utility else "1"),
        ("Rubrique", "Utilitaires" if utility else "Voitures"), ("SousRubrique", body),
        ("Marque", brand), ("ModeleVersion", f"{body} {model}"),
        ("Energie", rng.choice(["Diesel", "Essence", "Hybride"])), ("BoiteVitesse", rng.choice(["Manuelle", "Automatique"])),
        ("Kilometrage", str(rng.randrange(5000, 190000))), ("AnneeMEC", str(rng.randrange(2012, 2025))),
        ("MEC", date(rng, 2012, 2024)),
        ("Couleur", rng.choice(["Gris Artense", "Blanc Banquise", "Noir Perla", "Rouge Flamme", "Bleu Lave"])),
        ("Prix", str(rng.randrange(4000, 45000, 10))),
        ("RefSite", site), ("RefExpo", place), ("RefVille", "56000"), ("id_Track", key.lower()),
        ("InfoVille", place.upper()), ("telephone", phone),
        ("email", f"vo@morvane-{site.lower()}.fr"), ("nomvendeur", rng.choice(["Yann Le Goff", "Gaëlle Rivoal", "Erwan Guillou"])),
        ("EqutInterieur", codes(rng, CODES, 3)), ("EqutExterieur", codes(rng, CODES, 1)), ("EqutSecurite", codes(rng, CODES, 2)), ("InfoComplement", codes(rng, CODES, 1)),
    ]
    slots = "".join(f"      <NomPhoto{i}/>\n" for i in range(1, 7))
    return vehicle(f, slots)


def write_export(path, vehicles: int, photos: int, seed: int = 7):
    rng = random.Random(seed)
    with document(path) as out:
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name)
        write_equipment_labels(out, EQUIPMENT)
        write_sites(out, [(key, site, phone, f"vo@morvane-{site.lower()}.fr", f"annonces@morvane-{site.lower()}.fr")
                          for site, key, phone in SITES])
        out.write(DATAVO_ALIAS)

"""Synthetic export data for the AutoScout24 / VPN feed.

Vehicles carry the fields of a real AutoScout24 export (brand, model and
version, prices, registration, the three equipment code lists); every
vehicle has its photo links in a directory of its own, and the directories
come from a pool, so that the local photo store the bench lays out stays
small while every photo is still copied into the work folder and archived.
Catalogue prices stay within 8 % of the price, so no first photo is tagged:
the bench measures the feed, not ImageMagick.
"""
import random

from common import (
    NO_ALIASES, PHOTO_DIRS, codes, document, pool_store_files, vehicle, write_photo_links, write_vehicles)

FEEDS = ("AUTOSCOUT24", "VPN")

SITES = [("Vannes", "Auray"), ("Lorient", "Lorient"), ("Quimper", "Concarneau"), ("Port-Louis", "Port-Louis")]
MODELS = [("Peugeot", "308", "308 SW 1.6 BlueHDi 120 Allure", "Break"),
          ("Renault", "Clio", "Clio V 1.0 TCe 90 Zen", "Berline"),
          ("Citroën", "C4", "C4 SpaceTourer 1.2 PureTech 130 Shine", "Monospace"),
          ("Dacia", "Duster", "Duster 1.5 Blue dCi 115 Prestige", "SUV"),
          ("Renault", "Trafic", "Trafic L2H1 2.0 dCi 130 Grand Confort", "Utilitaire")]
INTERIOR = ["Clim", "ClimAuto", "SCuir", "VitreElect", "GPS", "SElect", "ToitOuvr", "SChauf", "RadCD", "OrdiBord",
            "DirAss", "RadCass", "RegVit"]
EXTERIOR = ["PMat", "Tuning", "JantAll", "PorBag", "Radrecul", "AttRem"]
SAFETY = ["ABS", "AirbagCond", "AirbagPass", "AirbagLat", "LXen", "VerCent", "Alarme", "AntiDem", "AntiPat",
          "AntiBrou", "ESP"]


def photo_name(vehicle: int, k: int) -> str:
    d = vehicle % PHOTO_DIRS
    return f"S{d // 100:02d}/{d % 100:02d}/{d}-{k}"


def store_files(photos: int):
    return pool_store_files(photo_name, photos, first=1)


def _vehicle(rng: random.Random, v: int) -> str:
    brand, model, version, body = MODELS[v % len(MODELS)]
    site, place = SITES[v % len(SITES)]
    price = rng.randrange(4000, 45000, 10)
    f = [
        ("idVO", str(v)), ("idNVO", str(40000 + v)), ("TypeVO", "2" if body == "Utilitaire" else "1"),
        ("IMarque", brand), ("IModele", model), ("IVersion", version),
        ("RefSite", site), ("RefExpo", place),
        ("PrixDuBien", str(price)), ("PrixConstructeur", str(int(price * rng.uniform(1.0, 1.08)))),
        ("InfoEquiInterieur", codes(rng, INTERIOR, 5)), ("InfoEquiExterieur", codes(rng, EXTERIOR, 2)),
        ("InfoEquiSecurite", codes(rng, SAFETY, 4)),
        ("TypeBoiteVitesse", rng.choice(["Manuelle", "Automatique"])), ("TypeCarrosserie", body),
        ("Couleur", rng.choice(["Gris Artense", "Blanc Banquise", "Noir Perla", "Rouge Flamme", "Bleu Lave"])),
        ("Energie", rng.choice(["Diesel", "Essence", "Hybride"])),
        ("MoisMEC", str(rng.randrange(1, 13))), ("AnneeMEC", str(rng.randrange(2012, 2025))),
        ("Kilometrage", str(rng.randrange(5000, 190000))), ("NombreDePortes", rng.choice(["3 portes", "5 portes", "5p"])),
        ("NbPlaces", "5"), ("Puissance", str(rng.choice([75, 90, 110, 130, 150]))),
        ("Garantie", rng.choice(["", "6 mois", "12 mois", "24 mois"])), ("CO2", str(rng.choice([0, 95, 118, 142]))),
        ("NChassis", f"VF1{v:014d}"), ("Immatriculation", f"{chr(65 + v % 26)}{chr(65 + v // 26 % 26)}-{v % 1000:03d}-QX"),
        ("InfoVR", rng.choice(["", "", "RES", "VEN"])), ("pPromo", "0"), ("pFlash", "0"),
    ]
    return vehicle(f)


def write_export(path, vehicles: int, photos: int, seed: int = 7):
    rng = random.Random(seed)
    with document(path) as out:
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name, first=1)
        out.write('  <LiensEquipementsS EOF="True" RecordName="LiensEquipements"/>\n')
        out.write('  <InfosSRS EOF="True" RecordName="InfosSR"/>\n' + NO_ALIASES)

"""Synthetic export data for the NeoWebCar feed.

Vehicles carry every field the 29 NeoWebCar columns read (type and status,
model and version, colours, four equipment lists, option codes, catalogue and
selling prices, mileage, registration, site and contact), with the mix a
dealer group's stock shows: new, demonstration and used vehicles, some without
a price or a registration. Photo links follow their vehicles, more of them
than the seven photo columns take. The feed mails the portal its link: the
bench's loopback mail server ({smtp}) takes the mail.
"""
import random

from common import (
    NO_ALIASES, NO_SITES, codes, date, document, vehicle, write_equipment_labels, write_photo_links,
    write_vehicles)

FEEDS = ("NEOWEBCAR",)
SETTINGS = ["idClient=BENCHNWC", "TestSend=1", "[StrInfoLog]", "Host=127.0.0.1", "Port={smtp}",
            "Username=bench@morvane.invalid", "Password=Bench2026", "SendTO=flux@neowebcar.invalid",
            "SendCC=exports@morvane.invalid", "From=exports@morvane.invalid"]

MODELS = [("Renault", "Clio", "Clio V 1.0 TCe 90 Evolution"), ("Peugeot", "3008", "3008 1.5 BlueHDi 130 EAT8 Allure"),
          ("Citroën", "C3", "PureTech 83 S&S Feel"), ("Dacia", "Duster", "Duster 1.5 Blue dCi 115 Prestige"),
          ("Toyota", "Yaris", "Yaris  Hybride 116h  Design"), ("VW", "Golf", "golf VIII 1.5 eTSI 150 Style DSG7")]
EQUIPMENT = [("ABS", "ABS"), ("ESP", "Contrôle de trajectoire"), ("AIRBAGLAT", "Airbags latéraux"),
             ("CLIM", "Climatisation"), ("CLIMAUTO", "Climatisation automatique"), ("GPS", "Navigation GPS"),
             ("RADCD", "Radio CD MP3"), ("BLUTOO", "Kit mains libres Bluetooth"), ("JANTALL", "Jantes alliage"),
             ("RETRELEC", "Rétroviseurs électriques"), ("TOITPANO", "Toit panoramique")]
CODES = [c for c, _ in EQUIPMENT]
OPTIONS = ["PACKCITY", "Jantes 17", "CAMAR", "Hayon mains libres", "DRIVASSIST", "PK HIVER", "Barres de toit"]
SITES = [("Vannes", "Vannes"), ("Vannes", "Auray"), ("Port-Elise", "Port-Elise"), ("Lorient", "Lanester")]
CONTACTS = [("STANDARD", "02 97 40 11 22"), ("Ronan Le Floc'h", "02 97 40 11 23"), ("Maëlle Cariou", "02 97 40 11 24")]


def store_files(photos: int):
    """NeoWebCar publishes addresses only: the local photo store is not read."""
    return []


def _vehicle(rng: random.Random, v: int) -> str:
    brand, model, version = MODELS[v % len(MODELS)]
    site, place = SITES[v % len(SITES)]
    contact, phone = CONTACTS[v % len(CONTACTS)]
    catalogue = rng.randrange(12000, 45000, 10)
    price = "" if v % 17 == 0 else str(catalogue - rng.randrange(0, 9000, 10))
    status = ["", "VN", "VD", "VDZ", "VO"][v % 5]
    f = [
        ("idVO", str(v)), ("TypeVO", "1" if v % 3 == 0 else "2"), ("Marque", brand), ("Modele", model),
        ("Version", version), ("StatutVD", status), ("RefSite", site), ("RefExpo", place), ("idNVO", str(70000 + v)),
        ("NChassis", f"VF1RJA006{v:08d}"), ("Couleur", rng.choice(["Gris Titanium", "Blanc Banquise", "Noir Perla"])),
        ("CouleurInt", rng.choice(["Tissu noir", "Cuir gris", "TEP et tissu"])),
        ("InfoOptions", codes(rng, CODES, 1)), ("InfoEquiInterieur", codes(rng, CODES, 3)),
        ("InfoEquiExterieur", codes(rng, CODES, 2) if v % 4 else ""), ("InfoEquiSecurite", codes(rng, CODES, 2)),
        ("Options3270", ", ".join(rng.sample(OPTIONS, 3))), ("PrixCatalogue", str(catalogue)), ("Prix", price),
        ("MontantAideReprise", str(rng.choice([0, 1000, 1500, 2000]))),
        ("Kilometrage", "0" if status in ("", "VN") else str(rng.randrange(10, 150000))),
        ("MEC", "" if status in ("", "VN") else date(rng, 2015, 2025)),
        ("NbPortes", rng.choice(["3", "5"])),
        ("Immatriculation", "" if status in ("", "VN") else f"{chr(65 + v % 26)}{chr(65 + v // 26 % 26)}-{v % 1000:03d}-KC"),
        ("Contact", contact), ("telephone", phone), ("email", "ventes@morvane-automobiles.invalid"),
    ]
    return vehicle(f, empty_tags=True)


def photo_name(vehicle: int, k: int) -> str:
    return f"NWC/{vehicle // 1000 % 100:02d}/{vehicle}-{k}"


def write_export(path, vehicles: int, photos: int, seed: int = 13):
    rng = random.Random(seed)
    with document(path) as out:
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name)
        write_equipment_labels(out, EQUIPMENT)
        out.write(NO_SITES + NO_ALIASES)

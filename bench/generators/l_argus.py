"""Synthetic export data for the LArgus feed.

Vehicles carry the fields of a real LArgus export (body type, gearbox, the
four equipment lists, seller, site contact, dealer account) and are spread
over a dozen dealer accounts in turn, so every account file grows with the
stock. The feed only writes photo addresses, so the photo links need no
files in the local store or on the image server.
"""
import random

from common import (
    NO_ALIASES, codes, date, document, vehicle, write_equipment_labels, write_photo_links,
    write_sites, write_vehicles)

FEEDS = ("LARGUS",)
ACCOUNTS = [f"LA-{dept:02d}-{n:04d}" for dept, n in
            [(59, 412), (13, 977), (35, 118), (44, 605), (69, 233), (33, 840),
             (31, 377), (67, 154), (6, 921), (76, 502), (29, 66), (56, 710)]]
SITES = [("Villeneuve", "VDA", "03 20 00 11 22"), ("Aubagne", "AUB", "04 42 00 33 44"),
         ("Rennes", "REN", "02 99 00 55 66"), ("Saint-Herblain", "SHB", "02 40 00 77 88")]
PLACES = ["Lesquin", "La Ciotat", "Cesson", "Rezé"]
MODELS = [("Renault", "Citadine", "Clio", "Clio V 1.0 TCe 90 Zen"),
          ("VW", "Break", "Passat", "Passat SW 2.0 TDI 150 DSG7 Carat"),
          ("Peugeot", "Monospace", "5008", "5008 1.5 BlueHDi 130 EAT8 Allure"),
          ("Citroën", "Fourgon", "Jumpy", "Jumpy Fourgon M 2.0 BlueHDi 120 Club"),
          ("Dacia", "4x4", "Duster", "Duster 1.5 Blue dCi 115 4x4 Prestige"),
          ("Peugeot", "Coupé", "RCZ", "RCZ 1.6 THP 156"), ("Toyota", "SUV", "C-HR", "C-HR 1.8 Hybride 122h Design")]
EQUIPMENT = [("ABS", "ABS"), ("ESP", "ESP"), ("AIRBAGCOND", "Airbag conducteur"), ("AIRBAGPASS", "Airbag passager"),
             ("AIRBAGLAT", "Airbags latéraux"), ("CLIM", "Climatisation"), ("CLIMAUTO", "Climatisation automatique"),
             ("RADCD", "Autoradio CD"), ("GPS", "GPS"), ("SCUIR", "Sellerie cuir"), ("SCHAUF", "Sièges chauffants"),
             ("JANTALL", "Jantes alliage"), ("ATTREM", "Attelage"), ("TOITPANO", "Toit panoramique"),
             ("REGVIT", "Régulateur de vitesse"), ("RETRELEC", "Rétroviseurs électriques"), ("BLUTOO", "Bluetooth")]
CODES = [c for c, _ in EQUIPMENT]
SELLERS = ["STANDARD", "Julien Mercier", "Nadia Benali", "Sophie Leroy", "Standard"]


def photo_name(vehicle: int, k: int) -> str:
    return f"LAR/{vehicle % 100:02d}/{vehicle}-{k + 1}"


def store_files(photos: int):
    """The feed reads no photo file: nothing to lay out."""
    return iter(())


def _vehicle(rng: random.Random, v: int) -> str:
    brand, body, model, version = MODELS[v % len(MODELS)]
    site, key, phone = SITES[v % len(SITES)]
    place = site if v % 3 else PLACES[v % len(PLACES)]
    f = [
        ("idVO", str(v)), ("TypeVO", rng.choice(["1", "2"])), ("Marque", brand), ("RefSite", site), ("RefExpo", place),
        ("idNVO", str(60000 + v)), ("id_Track", key.lower()), ("telephone", phone),
        ("email", f"vo@brindle-{key.lower()}.fr"), ("TypeCarrosserie", body),
        ("id-Client", ACCOUNTS[v % len(ACCOUNTS)]), ("Modele", model), ("Version", version),
        ("Energie", rng.choice(["Diesel", "Essence", "Hybride"])), ("Puissance", str(rng.randrange(4, 12))),
        ("Immatriculation", f"F{chr(65 + v % 26)}-{v % 1000:03d}-{chr(65 + v // 26 % 26)}X"),
        ("Chassis", f"VF1ZZZ{v:011d}"),
        ("MEC", date(rng, 2012, 2024)),
        ("Kilometrage", str(rng.randrange(5000, 190000))),
        ("Couleur", rng.choice(["Gris Titanium", "Blanc Nacré", "Noir Intense", "Rouge Flamme", "Bleu Lave"])),
        ("TypeBoiteVitesse", rng.choice(["Manuelle", "Automatique"])), ("EqutInterieur", codes(rng, CODES, 3)),
        ("NombreDePortes", rng.choice(["3p", "5p", "5 portes", "4p"])), ("Garantie", rng.choice(["", "6 mois", "12 mois"])),
        ("EqutExterieur", codes(rng, CODES, 2)), ("EqutSecurite", codes(rng, CODES, 3)), ("InfoComplement", codes(rng, CODES, 1)),
        ("nomvendeur", rng.choice(SELLERS)), ("CodePostal", "59650"), ("Ville", site),
        ("PrixDuBien", str(rng.randrange(4000, 45000, 10))),
    ]
    return vehicle(f)


def write_export(path, vehicles: int, photos: int, seed: int = 13):
    rng = random.Random(seed)
    with document(path) as out:
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name)
        write_equipment_labels(out, EQUIPMENT)
        write_sites(out, [(key, site, phone, f"vo@brindle-{key.lower()}.fr", f"annonces@brindle-{key.lower()}.fr")
                          for site, key, phone in SITES])
        out.write(NO_ALIASES)

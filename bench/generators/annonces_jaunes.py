"""Synthetic export data for the AnnoncesJaunes feed.

Vehicles carry every field the 115 columns read (contact, prices with a
catalogue price, warranty, equipment codes of the four lists), with a mix of
VO and VD, discounted and not; photo links follow their vehicles. The feed
only publishes addresses, so the local photo store stays empty; tagging is
off (the overlays are not beside the bench's executable, and the feed is not
in the default FiligraneListExport), so every first photo offered to the
tagging comes back untouched. The file is written as ExpDatasANNONCESJAUNES.xml,
which the feed's ExpDatasAnnoncesJaunes.xml finds (Windows paths ignore letter
case). The AxeCibles generator writes the same vehicles, which also carry its
own fields.
"""
import random

from common import (
    codes, date, document, vehicle, write_equipment_labels, write_photo_links, write_sites,
    write_vehicles)

FEEDS = ("ANNONCESJAUNES",)
SETTINGS = ["idClient=408215"]

SITES = [("Vannes", "VAN", "02 97 40 12 12"), ("Lorient", "LOR", "02 97 83 30 30"),
         ("Quimper", "QUI", "02 98 64 20 20"), ("Port-Louis", "PLO", "02 97 82 11 50")]
PLACES = ["Auray", "Concarneau", "Quimperlé", "Pontivy"]
MODELS = [("Peugeot", "308", "1.6 BlueHDi 120 Allure"), ("Renault", "Clio", "V 1.0 TCe 90 Zen"),
          ("Citroën", "C4 SpaceTourer", "1.2 PureTech 130 Shine"), ("VW", "Golf", "1.5 eTSI 150 Style DSG7"),
          ("Dacia", "Duster", "1.5 Blue dCi 115 Prestige"), ("Skoda", "Octavia Combi", "2.0 TDI 150 Style")]
INTERIOR = ["RadCD", "RadMP3", "RadCass", "ToitOuvr", "Clim", "ClimAuto", "GPS", "RegVit", "OrdiBord", "DirAss",
            "VitreElect", "SChauf", "SElect", "SCuir", "VitreTeint", "VMFonct", "ChaufAux"]
EXTERIOR = ["RetrElec", "Radrecul", "PMat", "JantAll"]
SAFETY = ["Alarme", "ABS", "AirbagCond", "AirbagPass", "AirbagLat", "VerCent", "AntiDem", "AntiPt", "ESP", "AntiBrou",
          "LXen"]
LABELS = {"RADCD": "Radio CD", "RADMP3": "Radio MP3", "RADCASS": "Radio K7", "TOITOUVR": "Toit ouvrant",
          "CLIM": "Climatisation", "CLIMAUTO": "Climatisation automatique", "AIRBAGCOND": "Airbag conducteur",
          "AIRBAGPASS": "Airbag passager", "AIRBAGLAT": "Airbags latéraux"}


def store_files(photos: int):
    """Only addresses are published: the local photo store is not read."""
    return []


def photo_name(vehicle: int, k: int) -> str:
    return f"AJB/{vehicle % 100:02d}/{vehicle}-{k + 1}"


def _vehicle(rng: random.Random, v: int) -> str:
    brand, model, version = MODELS[v % len(MODELS)]
    site, key, phone = SITES[v % len(SITES)]
    place = site if v % 3 else PLACES[v % len(PLACES)]
    type_vo = "1" if v % 3 else "2"
    catalogue = rng.randrange(12000, 48000, 100)
    price = catalogue - rng.randrange(0, catalogue // 2, 10)
    f = [
        ("idVO", str(v)), ("TypeVO", type_vo), ("refAnnonce", str(80000 + v)), ("Marque", brand),
        ("vMarque", brand + ("Z" if v % 7 == 0 else "")), ("StatutVD", "VDZ" if v % 5 == 0 else "VD"),
        ("Modele", model), ("Version", version), ("TypeVehicule", rng.choice(["Berline", "Break", "Citadine", "SUV"])),
        ("TitreAnnonce", f"{brand} {model} {version}"), ("RefSite", site), ("RefExpo", place),
        ("RefVille", site), ("id_Track", key.lower()),
        ("NomContact", rng.choice(["STANDARD", "Yann Le Goff", "Gaëlle Rivoal"])), ("telephone", phone),
        ("mobile", "06 12 34 56 78"), ("email", f"vo@morvane-{site.lower()}.fr"), ("Anciennete", "2 ans"),
        ("Prix", str(price)), ("PrixCatalogue", str(catalogue)), ("Adresse", "4 rue du Port"),
        ("CodePostal", "56000"), ("LibelleVille", site), ("Pays", "France"),
        ("Couleur", rng.choice(["Gris Artense", "Blanc Banquise", "Noir Perla"])), ("CouleurInt", "Tissu noir"),
        ("Energie", rng.choice(["Diesel", "Essence", "Hybride"])),
        ("MEC", date(rng, 2012, 2024)),
        ("AnneeMEC", str(rng.randrange(2012, 2025))), ("Immatriculation", f"GA-{v % 1000:03d}-KC"),
        ("Kilometrage", str(rng.randrange(5000, 190000))), ("Garantie", rng.choice(["12 mois", "24 mois", ""])),
        ("Puissance", str(rng.randrange(4, 12))), ("NombreDePortes", "5 portes"), ("NbPlaces", "5"),
        ("TypeBoiteVitesse", rng.choice(["Manuelle", "Automatique"])),
        ("DateOrdre", "03/12/2026" if v % 9 == 0 else ""), ("CptReservation", str(v % 4 // 3)),
        ("InfoVA", "VA" if v % 8 == 0 else ""), ("ID_AxeCibles", f"AX-{v % 40}"),
        ("EqutInterieur", codes(rng, INTERIOR, 6)), ("EqutExterieur", codes(rng, EXTERIOR, 2)),
        ("EqutSecurite", codes(rng, SAFETY, 5)), ("InfoComplement", rng.choice([";VNF;", ";GarCons;", ""])),
    ]
    return vehicle(f)


def write_export(path, vehicles: int, photos: int, seed: int = 7):
    rng = random.Random(seed)
    with document(path) as out:
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name)
        write_equipment_labels(out, list(LABELS.items()))
        write_sites(out, [(key, site, phone, f"vo@morvane-{site.lower()}.fr", f"annonces@morvane-{site.lower()}.fr")
                          for site, key, phone in SITES])

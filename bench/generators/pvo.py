"""Synthetic export data for the PVO feed.

Vehicles carry every field the 167 PVO columns read (stock state, prices with
their VAT mode, dates, seller and customer, equipment codes, options), with
the mix of states a dealer group's stock shows: in stock, ordered, delivered,
sale or return. Photo links follow their vehicles.
"""
import random

from common import (
    NO_ALIASES, NO_SITES, codes, date, document, vehicle, write_equipment_labels, write_photo_links,
    write_vehicles)

FEEDS = ("PVO",)
SETTINGS = ["idClient=BENCHVO"]

BRANDS = [("Renault", "Megane IV Estate 1.5 Blue dCi 115 Business"), ("vw", "Golf VIII 1.5 eTSI 150 Style DSG7"),
          ("Citroën", "C3 1.2 PureTech 82 Confort"), ("Peugeot", "Partner Tepee 1.6 BlueHDi 100 Active"),
          ("Toyota", "Yaris Hybride 116h Dynamic"), ("Dacia", "Duster 1.5 Blue dCi 115 Prestige")]
EQUIPMENT = [("ABS", "ABS"), ("AIRBAG", "Airbags frontaux et latéraux"), ("ATT", "Attelage"),
             ("CLIM", "Climatisation"), ("CLIMA", "Climatisation automatique"), ("ESP", "ESP"),
             ("JA", "Jantes alliage"), ("RCD", "Radio CD")]
CODES = [c for c, _ in EQUIPMENT]
OPTIONS = ["GPS", "Pack Hiver", "RADAR AR", "PACK TECH", "Jantes 17\"", "CAMERA AR", "ATTELAGE", "Barres de toit"]
NAMES = [("Le Floc'h", "Ronan"), ("Jaouen", "Hervé"), ("Cariou", "Maëlle"), ("Tanguy", "Loïc"), ("Rivoal", "Gaëlle")]


def store_files(photos: int):
    """PVO publishes addresses only: the local photo store is not read."""
    return []


def _vehicle(rng: random.Random, v: int) -> str:
    brand, version = BRANDS[v % len(BRANDS)]
    state = v % 4  # 0 stock, 1 ordered, 2 delivered, 3 sale or return
    sold = state in (1, 2)
    name, first = NAMES[v % len(NAMES)]
    reprise = rng.randrange(0, 20000, 100)
    vente = reprise + rng.randrange(500, 6000, 10)
    f = [
        ("idVO", str(v)), ("idNVO", str(60000 + v)), ("TypeVO", "2" if v % 11 == 0 else "1"),
        ("Origine", rng.choice(["VO", "VN", "AC", ""])), ("Destination", rng.choice(["Particuliers", "Marchands", "VHU"])),
        ("FlagDepotVente", "True" if state == 3 else "False"),
        ("DateLivraison", date(rng, 2025, 2025) if state == 2 else ""),
        ("DateOrdre", date(rng, 2012, 2025) if sold else ""),
        ("Immatriculation", f"{chr(65 + v % 26)}{chr(65 + v // 26 % 26)}-{v % 1000:03d}-KC"),
        ("DateCarteGrise", date(rng, 2010, 2024)), ("MEC", date(rng, 2010, 2024)),
        ("IMarque", brand), ("IVersion", version), ("NChassis", f"VF1RFB008{v:08d}"), ("NbPlaces", "5"),
        ("Energie", rng.choice(["Diesel", "Essence", "GPL", "Electrique", "Hybride"])), ("CV", str(rng.randrange(3, 12))),
        ("TypeCarrosserie", rng.choice(["Berline", "Break", "Citadine", "Fourgon"])), ("NbPortes", "5 portes"),
        ("CNIT", f"M10RNVVP{v:07d}"), ("Kilometrage", str(rng.randrange(5000, 190000))),
        ("InfoCouleur", rng.choice(["Gris Titanium", "Blanc Banquise", "Noir Perla"])), ("InfoCouleurInt", "Noir"),
        ("TypeSellerie", "Tissu"), ("DateEntree", date(rng, 2012, 2025)), ("KW", str(rng.randrange(50, 150))),
        ("TypeBoiteVitesse", rng.choice(["Manuelle", "Automatique"])), ("NbVitesses", "6"),
        ("PrixReprise", str(reprise)), ("modeTVA", rng.choice(["1", "2"])), ("TPVO", str(vente - 300)),
        ("PrixVente", str(vente)), ("MtComVendeur", str(rng.randrange(0, 300))), ("MtComIntermediaire", "0"),
        ("Garantie", rng.choice(["12 mois", "24 mois", ""])), ("TypeGarantie", " pièces et main-d'œuvre"),
        ("DateControleTechnique", date(rng, 2024, 2025)), ("FlagAccident", "Non"), ("CodeAutoRadio", str(1000 + v % 9000)),
        ("CodeAntiDemarrage", ""), ("SegmentArgus", "M1"), ("PremiereMain", rng.choice(["True", "False"])),
        ("LibSoc", "Morvane Automobiles Vannes"), ("LibSocExpo", "Morvane Automobiles Auray"),
        ("LieuStockage", "Parc Vannes-Est"), ("OrigineVendeur", "REPRISE"), ("OrigineVendeurNom", ""),
        ("Vendeur", rng.choice(["SELECT", "YLEGOFF", "EGUILLOU"])), ("VendeurNom", ""),
        ("CliCivilite", str(rng.randrange(0, 6)) if sold else ""), ("CliNom", name if sold else ""),
        ("Acheteur", f"{name} {first}" if sold else ""), ("CliPrenom", first if sold else ""),
        ("CliAdresse1", "14 rue du Port" if sold else ""), ("CliAdresse2", ""), ("CliCP", "56100" if sold else ""),
        ("CliVille", "Lorient" if sold else ""), ("CliPays", rng.choice(["France", "FRANCE", "Belgique"]) if sold else ""),
        ("CliTelDom", "02 97 21 44 18" if sold else ""), ("CliTelBur", ""), ("CliMobile", "06 71 22 09 48" if sold else ""),
        ("CliFax", ""), ("CliEmail", "client@exemple.fr" if sold else ""), ("CliDateNaissance", date(rng, 1950, 2000) if sold else ""),
        ("FrevoTotal", str(rng.randrange(0, 900))), ("FrevoPrevision", str(rng.randrange(0, 900))), ("Frevo", str(rng.randrange(0, 900))),
        ("InfoEquiInterieur", codes(rng, CODES, 2)), ("InfoEquiExterieur", codes(rng, CODES, 1)), ("InfoEquiSecurite", codes(rng, CODES, 2)),
        ("Options3270", ", ".join(rng.sample(OPTIONS, 3))), ("Cylindree", str(rng.randrange(999, 2200))),
        ("Provenance", "France"), ("CO2", str(rng.randrange(0, 180))),
    ]
    return vehicle(f, empty_tags=True)


def photo_name(vehicle: int, k: int) -> str:
    return f"P{vehicle // 1000 % 100:02d}/{vehicle % 100:02d}/{vehicle}-{k}"


def write_export(path, vehicles: int, photos: int, seed: int = 11):
    rng = random.Random(seed)
    with document(path) as out:
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name)
        write_equipment_labels(out, EQUIPMENT)
        out.write(NO_SITES + NO_ALIASES)

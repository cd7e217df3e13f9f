"""Synthetic export data for the SitAutoPro / LeBonCoin feed (run as LEBONCOIN and as SITAUTOPRO).

Vehicles carry the fields of a real LeBonCoin export (brand, model, version,
body type, prices, site, contact, messages, the four equipment lists, six
NOMPHOTO slots); half are demonstration vehicles, some of them with a
discount, and one in a hundred is excluded. Four portal accounts (two sites,
used and demonstration vehicles) plus a second record of one account, which
the feed skips as done: every account parses the full file once. Photo
links, ten per vehicle by default, name files of a small pool of
directories, as in the ParuVendu generator; the names carry no "-", so no
first photo is sent to ImageMagick.
"""
import random

from common import (
    DATAVO_ALIAS, codes, document, pool_photo_name, pool_store_files, vehicle, write_photo_links,
    write_sites, write_vehicles)

FEEDS = ("LEBONCOIN", "SITAUTOPRO")

SITES = [("Ardel", "ARD", "02 97 40 12 12"), ("Brevin", "BRV", "02 98 64 20 20")]
ACCOUNTS = [("LBC10", "1", "Ardel"), ("LBC11", "2", "Ardel"), ("LBC20", "1", "Brevin"), ("LBC21", "2", "Brevin"),
            ("LBC10", "1", "Brevin")]
SETTINGS = [line for code, _, site in ACCOUNTS[:4] for line in (
    "[{feed}-" + code + "]", "ServeurFTP={portal}", "User={user}", "PassWord={password}", "PathFTP=", f"InfoVille={site}")]

MODELS = [("Peugeot", "308", "308 1.6 BlueHDi 120 Allure", "Berline"), ("Renault", "Clio", "Clio V 1.0 TCe 90 Zen", "Citadine"),
          ("Citroën", "C4", "C4 SpaceTourer 1.2 PureTech 130 Shine", "Monospace"),
          ("Dacia", "Duster", "Duster 1.5 Blue dCi 115 Prestige", "4x4"), ("Skoda", "Octavia", "Octavia Combi 2.0 TDI 150 Style", "Break"),
          ("VW", "Golf", "Golf VII 2.0 TDI 150 Carat Exclusive Edition DSG7", "Berline")]
CODES = {"I": ["Clim", "ClimAuto", "GPS", "RadCD", "RadMP3", "OrdiBord", "RegVit", "SCuir", "SChauf", "VitreElect", "ToitPano"],
         "E": ["JantAll", "RetrElec", "PorBag", "AttRem"],
         "S": ["ABS", "ESP", "VerCent", "AirbagCond", "AirbagLat", "LXen", "CtPress"],
         "C": ["VNF"]}


def photo_name(vehicle: int, k: int) -> str:
    return pool_photo_name("L", vehicle, k)


def store_files(photos: int):
    return pool_store_files(photo_name, photos)


def _vehicle(rng: random.Random, v: int) -> str:
    brand, model, version, body = MODELS[v % len(MODELS)]
    site, key, phone = SITES[(v // 2) % len(SITES)]
    demo = v % 2 == 0
    catalogue = rng.randrange(15000, 45000, 100)
    price = int(catalogue * rng.choice([0.95, 0.85, 0.75])) if demo else rng.randrange(4000, 30000, 10)
    f = [
        ("idVO", str(v)), ("TypeVO", "2" if demo else "1"), ("REFERENCE", f"{'VD' if demo else 'VO'}{v}"),
        ("MARQUE", brand), ("MODELE", model), ("VERSION", version), ("CATEGORIE", body),
        ("RefSite", site), ("RefExpo", site), ("RefVille", site.upper()), ("id_Track", key.lower()), ("InfoVille", site),
        ("TELEPHONE_A_AFFICHER", phone), ("EMAIL_A_AFFICHER", f"vo@brindle-{site.lower()}.fr"),
        ("CONTACT_A_AFFICHER", rng.choice(["STANDARD", "Gaëlle Rivoal", "Erwan Guillou"])),
        ("GARANTIE", rng.choice(["12 mois", "6 mois", ""])), ("NB_PORTES", rng.choice(["5 portes avec hayon", "3p", "5p"])),
        ("PREMIERE_MAIN", rng.choice(["0", "1"])), ("PRIX", str(price)), ("PrixCatalogue", str(catalogue if demo else 0)),
        ("MsgGarCons", "Garantie constructeur" if demo else ""), ("MsgAnnonce", "Révision faite, carnet d'entretien à jour."),
        ("LibelleSociete", f"Brindle Automobiles {site}"), ("HorairesCommercial", "Du lundi au samedi 9h-12h / 14h-19h"),
        ("vMarque", brand + ("Z" if v % 10 == 0 else "")),
    ]
    slots = "".join(f"      <NOMPHOTO{i}/>\n" for i in range(1, 7))
    lists = "".join(f"      <{n}>{codes(rng, CODES[g], k)}</{n}>\n" for n, g, k in
                    [("EQUTINTERIEUR", "I", 4), ("EQUTEXTERIEUR", "E", 2), ("EQUTSECURITE", "S", 3), ("INFOCOMPLEMENT", "C", 1)])
    return vehicle(f, slots + lists, empty_tags=True)


def write_export(path, vehicles: int, photos: int, seed: int = 7):
    rng = random.Random(seed)
    with document(path) as out:
        out.write(f'  <COORDONNEESS EOF="False" RecordCount="{len(ACCOUNTS)}" RecordName="COORDONNEES">\n')
        for code, kind, site in ACCOUNTS:
            out.write(f"    <COORDONNEES><CODECLIENT>{code}</CODECLIENT><TypeVO>{kind}</TypeVO><InfoVille>{site}</InfoVille>"
                      f"<RAISONSOCIALE>Brindle Automobiles {site}</RAISONSOCIALE><LIBELLEVILLE>{site}</LIBELLEVILLE>"
                      "</COORDONNEES>\n")
        out.write("  </COORDONNEESS>\n")
        write_vehicles(out, rng, vehicles, _vehicle)
        write_photo_links(out, vehicles, photos, photo_name)
        out.write('  <LiensEquipementsS EOF="False" RecordCount="0" RecordName="LiensEquipements"/>\n')
        write_sites(out, [(key, site, phone, f"vo@brindle-{site.lower()}.fr", f"annonces@brindle-{site.lower()}.fr")
                          for site, key, phone in SITES])
        excluded = range(100, vehicles + 1, 100)
        out.write(f'  <ListExclusionsS EOF="False" RecordCount="{len(excluded)}" RecordName="ListExclusions">\n')
        out.write("".join(f"    <ListExclusions><idtVO>{v}</idtVO></ListExclusions>\n" for v in excluded))
        out.write("  </ListExclusionsS>\n" + DATAVO_ALIAS)

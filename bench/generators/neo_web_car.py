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
from xml.sax.saxutils import escape

FEED = "NEOWEBCAR"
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
OPTIONS = ["PACKCITY", "Jantes 17", "CAMAR", "Hayon mains libres", "DRIVASSIST", "PK HIVER", "Barres de toit"]
SITES = [("Vannes", "Vannes"), ("Vannes", "Auray"), ("Port-Elise", "Port-Elise"), ("Lorient", "Lanester")]
CONTACTS = [("STANDARD", "02 97 40 11 22"), ("Ronan Le Floc'h", "02 97 40 11 23"), ("Maëlle Cariou", "02 97 40 11 24")]


def store_files(photos: int):
    """NeoWebCar publishes addresses only: the local photo store is not read."""
    return []


def _codes(rng, n):
    return ";" + "".join(c + ";" for c, _ in rng.sample(EQUIPMENT, n))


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
        ("InfoOptions", _codes(rng, 1)), ("InfoEquiInterieur", _codes(rng, 3)),
        ("InfoEquiExterieur", _codes(rng, 2) if v % 4 else ""), ("InfoEquiSecurite", _codes(rng, 2)),
        ("Options3270", ", ".join(rng.sample(OPTIONS, 3))), ("PrixCatalogue", str(catalogue)), ("Prix", price),
        ("MontantAideReprise", str(rng.choice([0, 1000, 1500, 2000]))),
        ("Kilometrage", "0" if status in ("", "VN") else str(rng.randrange(10, 150000))),
        ("MEC", "" if status in ("", "VN") else f"{rng.randrange(1, 29):02d}/{rng.randrange(1, 13):02d}/{rng.randrange(2015, 2026)}"),
        ("NbPortes", rng.choice(["3", "5"])),
        ("Immatriculation", "" if status in ("", "VN") else f"{chr(65 + v % 26)}{chr(65 + v // 26 % 26)}-{v % 1000:03d}-KC"),
        ("Contact", contact), ("telephone", phone), ("email", "ventes@morvane-automobiles.invalid"),
    ]
    fields = "".join(f"      <{n}>{escape(t)}</{n}>\n" if t else f"      <{n}/>\n" for n, t in f)
    return f"    <DataVO>\n{fields}    </DataVO>\n"


def write_export(path, vehicles: int, photos: int, seed: int = 13):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<document>\n')
        out.write(f'  <DataVOS EOF="False" RecordCount="{vehicles}" RecordName="DataVO">\n')
        for v in range(1, vehicles + 1):
            out.write(_vehicle(rng, v))
        out.write("  </DataVOS>\n")
        out.write(f'  <LiensImagesS EOF="False" RecordCount="{vehicles * photos}" RecordName="LiensImages">\n')
        for v in range(1, vehicles + 1):
            out.write("".join(f"    <LiensImages>\n      <idVO>{v}</idVO>\n      <NomImage>NWC/{v // 1000 % 100:02d}/"
                              f"{v}-{k}</NomImage>\n    </LiensImages>\n" for k in range(photos)))
        out.write("  </LiensImagesS>\n")
        out.write(f'  <LiensEquipementsS EOF="False" RecordCount="{len(EQUIPMENT)}" RecordName="LiensEquipements">\n')
        for code, label in EQUIPMENT:
            out.write(f"    <LiensEquipements><AbbrEquip>{code}</AbbrEquip>"
                      f"<LibelleEquipement>{escape(label)}</LibelleEquipement></LiensEquipements>\n")
        out.write("  </LiensEquipementsS>\n")
        out.write('  <InfosSRS EOF="True" RecordCount="0" RecordName="InfosSR"/>\n  <Aliases/>\n</document>\n')

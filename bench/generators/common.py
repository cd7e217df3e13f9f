"""What every generator writes alike: the document frame, the vehicle
records, the photo links and the photo pool, the equipment labels, the sites
and the aliases. A generator keeps only its feed's own fields and tables.
"""
from contextlib import contextmanager
from xml.sax.saxutils import escape

PHOTO_DIRS = 500  # directories of a photo pool; ten photos each at most

NO_SITES = '  <InfosSRS EOF="True" RecordCount="0" RecordName="InfosSR"/>\n'
NO_ALIASES = "  <Aliases/>\n"
DATAVO_ALIAS = "  <Aliases>\n    <Alias><Nom>DataVO</Nom><Table>VEHICULES_OCCASION</Table></Alias>\n  </Aliases>\n"


@contextmanager
def document(path):
    """The export file, open between its declaration and its closing tag."""
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<document>\n')
        yield out
        out.write("</document>\n")


def codes(rng, pool, n: int) -> str:
    """n codes drawn from the pool as an equipment list, ";A;B;"; none is an empty text."""
    return ";" + "".join(c + ";" for c in rng.sample(pool, n)) if n else ""


def date(rng, first: int, last: int) -> str:
    """A dd/mm/yyyy date in the years first to last."""
    return f"{rng.randrange(1, 29):02d}/{rng.randrange(1, 13):02d}/{rng.randrange(first, last + 1)}"


def vehicle(fields, tail: str = "", empty_tags: bool = False) -> str:
    """One DataVO record of (name, text) fields, then the tail's ready-made lines.
    With empty_tags an empty text is written <Name/>."""
    lines = "".join(f"      <{n}/>\n" if empty_tags and not t else f"      <{n}>{escape(t)}</{n}>\n" for n, t in fields)
    return f"    <DataVO>\n{lines}{tail}    </DataVO>\n"


def write_vehicles(out, rng, vehicles: int, record) -> None:
    """The DataVOS table: record(rng, v) for the vehicles 1 to vehicles."""
    out.write(f'  <DataVOS EOF="False" RecordCount="{vehicles}" RecordName="DataVO">\n')
    for v in range(1, vehicles + 1):
        out.write(record(rng, v))
    out.write("  </DataVOS>\n")


def write_photo_links(out, vehicles: int, photos: int, photo_name, first: int = 0) -> None:
    """The LiensImagesS table: photo_name(v, k) for k from first, photos per vehicle."""
    out.write(f'  <LiensImagesS EOF="False" RecordCount="{vehicles * photos}" RecordName="LiensImages">\n')
    for v in range(1, vehicles + 1):
        out.write("".join(f"    <LiensImages>\n      <idVO>{v}</idVO>\n      <NomImage>{photo_name(v, k)}</NomImage>\n"
                          "    </LiensImages>\n" for k in range(first, first + photos)))
    out.write("  </LiensImagesS>\n")


def write_equipment_labels(out, labels, upper: bool = False) -> None:
    """The LiensEquipementsS table of (code, label) pairs; upper writes the codes in capitals."""
    out.write(f'  <LiensEquipementsS EOF="False" RecordCount="{len(labels)}" RecordName="LiensEquipements">\n')
    for code, label in labels:
        out.write(f"    <LiensEquipements><AbbrEquip>{code.upper() if upper else code}</AbbrEquip>"
                  f"<LibelleEquipement>{escape(label)}</LibelleEquipement></LiensEquipements>\n")
    out.write("  </LiensEquipementsS>\n")


def write_sites(out, sites) -> None:
    """The InfosSRS table of (key, site, phone, mail, portal mail) rows; a None key writes no idSite.
    The portal's phone is the site's with 99 for its last two digits."""
    out.write(f'  <InfosSRS EOF="False" RecordCount="{len(sites)}" RecordName="InfosSR">\n')
    for key, site, phone, mail, portal_mail in sites:
        ident = "" if key is None else f"<idSite>{key}</idSite>"
        out.write(f"    <InfosSR>{ident}<Site>{escape(site.upper())}</Site><Telephone>{phone}</Telephone>"
                  f"<SRTel>{phone[:-2]}99</SRTel><Mail>{mail}</Mail><SRMail>{portal_mail}</SRMail></InfosSR>\n")
    out.write("  </InfosSRS>\n")


def pool_photo_name(prefix: str, vehicle: int, k: int) -> str:
    """Photo k of a vehicle whose directory comes from the pool: prefix, hundreds, units."""
    d = vehicle % PHOTO_DIRS
    return f"{prefix}{d // 100:02d}/{d % 100:02d}/{k}"


def pool_store_files(photo_name, photos: int, first: int = 0):
    """The photo files (and thumbnails) a pool's local store holds, relative names."""
    for d in range(PHOTO_DIRS):
        for k in range(first, first + photos):
            base = photo_name(d, k)
            yield base + ".jpg"
            yield base + "m.jpg"

"""Synthetic export data for the AxeCibles feed: the AnnoncesJaunes
generator's vehicles, which carry the AxeCibles fields too (zone brands, VDZ
sales, orders, reservations, business vehicles, the portal's site id), with
their photo links. Tagging is off: the overlays are not beside the bench's
executable, so the sold, reserved, discounted and zone vehicles' first photos
come back untouched.
"""
import annonces_jaunes as _vehicles  # the generators' folder is on the import path

FEEDS = ("AXECIBLES",)
store_files = _vehicles.store_files
write_export = _vehicles.write_export

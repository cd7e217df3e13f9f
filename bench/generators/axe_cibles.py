"""Synthetic export data for the AxeCibles feed: the AnnoncesJaunes
generator's vehicles, which carry the AxeCibles fields too (zone brands, VDZ
sales, orders, reservations, business vehicles, the portal's site id), with
their photo links. Tagging is off: the overlays are not beside the bench's
executable, so the sold, reserved, discounted and zone vehicles' first photos
come back untouched.
"""
import importlib.util
from pathlib import Path

_spec = importlib.util.spec_from_file_location("annonces_jaunes_vehicles", Path(__file__).with_name("annonces_jaunes.py"))
_vehicles = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_vehicles)

FEED = "AXECIBLES"
store_files = _vehicles.store_files
write_export = _vehicles.write_export

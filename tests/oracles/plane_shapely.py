"""Oracle for the plane tests: signed polygon areas and point-to-segment
distances, worked out by shapely.

Reads {"areas": [[[x, y], ...], ...], "distances": [[p, a, b], ...]} on stdin
and writes {"areas": [...], "distances": [...]} (areas positive when the
polygon runs counter-clockwise)."""
import json
import sys

from shapely.geometry import LinearRing, LineString, Point, Polygon


def signed_area(pts):
    poly = Polygon(pts)
    return poly.area if LinearRing(pts).is_ccw else -poly.area


def distance(p, a, b):
    seg = Point(a) if a == b else LineString([a, b])
    return Point(p).distance(seg)


def main():
    job = json.load(sys.stdin)
    out = {
        "areas": [signed_area(pts) for pts in job.get("areas", [])],
        "distances": [distance(*case) for case in job.get("distances", [])],
    }
    json.dump(out, sys.stdout)


main()

#!/usr/bin/env python3
"""Checks a LandXML file exported by Movarin against the edit-mode project it came from, with
the standard library only (and xmllint for the schema when asked).

Usage: check_landxml.py LANDXML PROJECT [--schema XSD] [--setting KEY=VALUE]...
                        [--area SURFACE=AREA,OUTLINE]...

PROJECT is the saved project: its folder ("project.xml" beside the items' files) or its
archive (.emvn). The project gives the cross sections, the reference polylines "1" and "4"
and the two TINs ("readOnlyTin.tin", the base, and "tin.tin", the edited one); the TINs are
the oracle of every elevation: a value is checked against the surface interpolated on the
TIN's own triangles, within 0.0005 for each rounded number it depends on.

Checks:
- with --schema, `xmllint --noout --schema XSD` accepts the file;
- `LandXML`: version "1.2", `date` in xs:date form, `time` in 24-hour xs:time form, the
  schema location the LandXML 1.2 namespace and its "LandXML-1.2.xsd"; its
  children in order Project, Application, CoordinateSystem, Units, the alignments "ldm" and
  "rdm" (when the project has cross sections), "lb" and "rb" (when it has reference polylines
  "1" and "4" of two vertices or more) and Surfaces;
- the header's constants: `Project` holding one `Feature` with the `Property`
  "applicationCriterion" = "QephLandXmlVer.1.2"; `Application` "Movarin"; `CoordinateSystem`
  "CRS1" holding one `Feature` with the `Property` "differTP"; `Units` holding one `Metric`
  with `areaUnit` "squareMeter", `linearUnit` "meter", `volumeUnit` "cubicMeter" and
  `directionUnit` "decimal degrees"; each --setting (keys projectName, horizontalDatum,
  verticalDatum, horizontalCoordinateSystemName, differTp) the text of its attribute;
- every number of a coordinate, station, length or surface finite, fixed with 3 decimals and
  without the sign of a negative zero; every L and H of a profile finite, in general
  notation with at most 6 significant digits (as "%g" writes it), no zero signed, each
  checked within half a unit of its last digit;
- "ldm" and "rdm": length the sum of the plan distances between the sections' start (end)
  points, one `Line` per consecutive pair with the points' "y x" and names "<name> L" ("R");
  on "ldm" a `PVI` "s z" for each section whose start lies on the edited TIN (s the running
  distance, z the TIN's elevation there), and per section the `CrossSect`s "<name> original"
  and "<name> designed" at station s, each with a `PntList2D` exactly when the section
  lengthened by its own length beyond both ends meets that TIN: an even count of numbers,
  L ascending within [-length, 2·length], every (L, H) on the TIN at S + L·u;
- "lb" and "rb": length the polyline's, one `Line` per segment, `PVI` stations strictly
  increasing as written (no station twice) in [0, length], each on the edited TIN at its point along the polyline, and one at every
  vertex that lies on the TIN;
- per surface ("original": base TIN, "designed": edited TIN; each checked, also after the
  other failed): `Definition` exactly when the
  TIN has a triangle of non-zero written plan area; `P` ids 1..n unique; no "y x z" written
  twice, and the texts among those of the TIN's triangle corners as written (corners that write
  alike are one point, corners at one plan position with different heights stay two); every
  point used by a face, the points numbered in order of first use over the faces (each face's
  corners in order);
  every `F` names three `P` and runs counter-clockwise in plan with x the easting (the second
  number of a `P`) and y the northing, its written plan area not zero (computed exactly from
  the written thousandths);
- no two faces overlap: no side (told by the plan positions of its ends) run twice the same
  way, and no face reaching over an outline side (a side no face runs back) beside the face
  that runs it. As every face runs counter-clockwise, the count of faces over a point of the
  plan is the winding number of the outline around it, which changes only across outline
  sides; so these two rules hold exactly when that count is never 2 or more, that is when the
  union of the faces has the sum of their areas as its area (computed exactly with fractions
  of the thousandths, and checked against the outline's own area);
- the written faces' plan area the TIN's (the sum of its triangles' plan areas, or what
  --area gives) within 1e-6 of it plus 0.71 mm times the outline's length (what rounding y and
  x by half a thousandth each moves a side; the outline as written, or what --area gives);
- the faces are the TIN's triangles (of three written plan positions), each by its corners as
  written in the TIN's own orientation (exactly from the project's doubles), except in
  mended neighbourhoods, where rounding folded or flattened a triangle: there the new faces
  run the outline of the triangles they replace side for side, and so cover the same plan; or,
  in a neighbourhood left as written, a triangle that rounding turned over stands
  counter-clockwise over its own corners (no overlap being checked apart) and one whose
  corners stand on one line as written is left out.
Prints what it found and "OK" last, or "FAIL" and what is wrong, exiting 1.
"""
import argparse
import collections
import datetime
import math
from fractions import Fraction
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # no cache beside the sources
from exported_project import Project, fail, fixed  # noqa: E402

NS = "{http://www.landxml.org/schema/LandXML-1.2}"
ROUNDING = 0.0005
LENGTH_TOLERANCE = 1e-3


def numbers(text, where):
    """The numbers of a text of fixed numbers with 3 decimals (no "-0.000", nothing infinite)."""
    values = []
    for token in (text or "").split():
        if not re.fullmatch(r"-?\d+\.\d{3}", token) or token == "-0.000":
            fail("%s: %r is no finite number with 3 decimals" % (where, token))
        values.append(float(token))
    return values


GENERAL = re.compile(r"(-?)(\d+)(?:\.(\d*[1-9]))?(?:e([+-]\d{2,3}))?")


def general_numbers(text, where):
    """The numbers of a text of numbers in "%g" form: at most 6 significant digits, no
    trailing zero after the point, no signed zero, nothing infinite. Each comes with half a
    unit of its last written digit, the most its rounding can have moved it."""
    values = []
    for token in (text or "").split():
        match = GENERAL.fullmatch(token)
        if not match:
            fail("%s: %r is no number in general notation" % (where, token))
        sign, whole, fraction, exponent = match.groups()
        fraction = fraction or ""
        digits = (whole + fraction).lstrip("0")
        if len(digits) > 6 or (exponent and len(whole) != 1) or (sign and not digits):
            fail("%s: %r is not as \"%%g\" writes it" % (where, token))
        value = float(token)
        last = -len(fraction) + (int(exponent) if exponent else 0)
        values.append((value, 0.5 * 10.0 ** last))
    return values


def number(text, where):
    values = numbers(text, where)
    if len(values) != 1:
        fail("%s: %r is not one number" % (where, text))
    return values[0]


def close(a, b, tolerance, where):
    if abs(a - b) > tolerance:
        fail("%s: %.6f, expected %.6f (tolerance %g)" % (where, a, b, tolerance))


# --- the file ---------------------------------------------------------------------------

def children(element, tag):
    return element.findall(NS + tag)


def only(element, tag, where):
    found = children(element, tag)
    if len(found) != 1:
        fail("%s: %d %s elements" % (where, len(found), tag))
    return found[0]


def check_header(root):
    if root.tag != NS + "LandXML":
        fail("root element %s" % root.tag)
    if root.get("version") != "1.2":
        fail("version %r" % root.get("version"))
    date, time = root.get("date", ""), root.get("time", "")
    if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", date):
        fail("date %r" % date)
    datetime.date.fromisoformat(date)
    if not re.fullmatch(r"([01]\d|2[0-3]):[0-5]\d:[0-5]\d", time):
        fail("time %r" % time)
    print("LandXML %s %s" % (date, time))


SETTING_PLACES = {
    "projectName": ("Project", "name"),
    "horizontalDatum": ("CoordinateSystem", "horizontalDatum"),
    "verticalDatum": ("CoordinateSystem", "verticalDatum"),
    "horizontalCoordinateSystemName": ("CoordinateSystem", "horizontalCoordinateSystemName"),
    "differTp": ("CoordinateSystem/Feature/Property", "value"),
}


def check_attributes(element, expected, where):
    for name, value in expected.items():
        if element.get(name) != value:
            fail("%s %s %r, expected %r" % (where, name, element.get(name), value))


def property_of(element, where):
    """The one `Property` of the one `Feature` of an element."""
    return only(only(element, "Feature", where), "Property", where + " Feature")


def check_constants(root, settings):
    xsi = "{http://www.w3.org/2001/XMLSchema-instance}"
    location = NS[1:-1] + " " + NS[1:-1] + "/LandXML-1.2.xsd"
    check_attributes(root, {xsi + "schemaLocation": location}, "LandXML")
    project = only(root, "Project", "LandXML")
    check_attributes(property_of(project, "Project"),
                     {"label": "applicationCriterion", "value": "QephLandXmlVer.1.2"}, "Project")
    check_attributes(only(root, "Application", "LandXML"), {"name": "Movarin"}, "Application")
    system = only(root, "CoordinateSystem", "LandXML")
    check_attributes(system, {"name": "CRS1"}, "CoordinateSystem")
    check_attributes(property_of(system, "CoordinateSystem"), {"label": "differTP"},
                     "CoordinateSystem")
    metric = only(only(root, "Units", "LandXML"), "Metric", "Units")
    check_attributes(metric, {"areaUnit": "squareMeter", "linearUnit": "meter",
                              "volumeUnit": "cubicMeter", "directionUnit": "decimal degrees"},
                     "Metric")
    for key, value in settings.items():
        if key not in SETTING_PLACES:
            fail("unknown setting %r" % key)
        path, attribute = SETTING_PLACES[key]
        element = root
        for tag in path.split("/"):
            element = only(element, tag, key)
        check_attributes(element, {attribute: value}, path)
    print("header: %s; units %s" % (", ".join("%s %r" % item for item in settings.items()),
                                    metric.get("linearUnit")))


def running(points):
    stations = [0.0]
    for a, b in zip(points, points[1:]):
        stations.append(stations[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    return stations


def check_lines(alignment, points, names, where):
    """CoordGeom: a Line from each point to the next, "y x" and the names given."""
    lines = children(only(alignment, "CoordGeom", where), "Line")
    if len(lines) != max(0, len(points) - 1):
        fail("%s: %d lines for %d points" % (where, len(lines), len(points)))
    for i, line in enumerate(lines):
        for tag, k in (("Start", i), ("End", i + 1)):
            end = only(line, tag, where)
            pair = numbers(end.text, "%s line %d %s" % (where, i + 1, tag))
            if len(pair) != 2:
                fail("%s line %d %s: %r" % (where, i + 1, tag, end.text))
            y, x = pair
            close(x, points[k][0], ROUNDING + 1e-9, "%s line %d %s x" % (where, i + 1, tag))
            close(y, points[k][1], ROUNDING + 1e-9, "%s line %d %s y" % (where, i + 1, tag))
            if names and end.get("name") != names[k]:
                fail("%s line %d %s named %r, not %r" % (where, i + 1, tag, end.get("name"), names[k]))


def check_length(alignment, stations, where):
    close(number(alignment.get("length"), where + " length"), stations[-1] if stations else 0.0,
          LENGTH_TOLERANCE, where + " length")
    if alignment.get("staStart") != "0":
        fail("%s: staStart %r" % (where, alignment.get("staStart")))


def pvis(alignment, name, where):
    profile = only(alignment, "Profile", where)
    align = only(profile, "ProfAlign", where)
    if align.get("name") != name:
        fail("%s: ProfAlign %r, not %r" % (where, align.get("name"), name))
    values = []
    for pvi in children(align, "PVI"):
        pair = numbers(pvi.text, where + " PVI")
        if len(pair) != 2:
            fail("%s: PVI %r" % (where, pvi.text))
        values.append(tuple(pair))
    return values


def check_on_tin(tin, x, y, z, where, z_rounding=ROUNDING, xy_rounding=ROUNDING):
    found = tin.elevation(x, y)
    if found is None:
        fail("%s: (%.3f, %.3f) lies off the TIN" % (where, x, y))
    expected, slope = found
    close(z, expected, z_rounding + 2.0 * slope * xy_rounding + 1e-6, where)


def check_profile(text, section, tin, where):
    length = section.length
    values = general_numbers(text, where)
    if not values or len(values) % 2:
        fail("%s: %d numbers" % (where, len(values)))
    pairs = list(zip(values[0::2], values[1::2]))
    ls = [p[0][0] for p in pairs]
    if ls != sorted(ls):
        fail("%s: L not ascending" % where)
    if ls[0] < -length - LENGTH_TOLERANCE or ls[-1] > 2 * length + LENGTH_TOLERANCE:
        fail("%s: L from %.3f to %.3f for a section of %.3f" % (where, ls[0], ls[-1], length))
    for (l, l_rounding), (h, h_rounding) in pairs:
        check_on_tin(tin, *section.at(l), h, "%s at L %.6g" % (where, l), h_rounding, l_rounding)
    return len(pairs)


def check_distance_marks(alignments, sections, tins):
    ldm = only(alignments["ldm"], "Alignment", "ldm")
    if ldm.get("name") != "left_distance_mark":
        fail("ldm: alignment %r" % ldm.get("name"))
    starts = [s.start for s in sections]
    stations = running(starts)
    check_length(ldm, stations, "ldm")
    check_lines(ldm, starts, [s.name + " L" for s in sections], "ldm")

    designed = tins["designed"]
    expected = [(st, p) for st, p in zip(stations, starts) if designed.holds(*p)]
    found = pvis(ldm, "left_distance_mark_profile", "ldm")
    if len(found) != len(expected):
        fail("ldm: %d PVI for %d section starts on the edited TIN" % (len(found), len(expected)))
    for (station, z), (s, p) in zip(found, expected):
        close(station, s, LENGTH_TOLERANCE, "ldm PVI station")
        check_on_tin(designed, p[0], p[1], z, "ldm PVI at %.3f" % s)

    sects = children(only(ldm, "CrossSects", "ldm"), "CrossSect")
    if len(sects) != 2 * len(sections):
        fail("ldm: %d CrossSect for %d sections" % (len(sects), len(sections)))
    rows = 0
    for i, section in enumerate(sections):
        name, (sx, sy), (ex, ey) = section.name, section.start, section.end
        far_start = (2 * sx - ex, 2 * sy - ey)
        far_end = (2 * ex - sx, 2 * ey - sy)
        for k, surface in enumerate(("original", "designed")):
            sect = sects[2 * i + k]
            where = "CrossSect %r" % sect.get("name")
            if sect.get("name") != "%s %s" % (name, surface):
                fail("%s: expected %r" % (where, "%s %s" % (name, surface)))
            close(number(sect.get("sta"), where + " sta"), stations[i], LENGTH_TOLERANCE, where + " sta")
            surfs = children(sect, "CrossSectSurf")
            meets = (far_start != far_end) and tins[surface].meets_segment(far_start, far_end)
            if len(surfs) != (1 if meets else 0):
                fail("%s: %d CrossSectSurf for a section that %s the TIN"
                     % (where, len(surfs), "meets" if meets else "misses"))
            for surf in surfs:
                if surf.get("name") != surface:
                    fail("%s: CrossSectSurf %r" % (where, surf.get("name")))
                rows += check_profile(only(surf, "PntList2D", where).text, section, tins[surface], where)

    rdm = only(alignments["rdm"], "Alignment", "rdm")
    if rdm.get("name") != "right_distance_mark":
        fail("rdm: alignment %r" % rdm.get("name"))
    ends = [s.end for s in sections]
    check_length(rdm, running(ends), "rdm")
    check_lines(rdm, ends, [s.name + " R" for s in sections], "rdm")
    if children(rdm, "Profile") or children(rdm, "CrossSects"):
        fail("rdm: a profile or cross sections")
    print("distance marks: %d sections, %d PVI, %d profile points" % (len(sections), len(found), rows))


def point_at(vertices, stations, station):
    for k in range(len(vertices) - 1):
        if station <= stations[k + 1] + 1e-9 or k == len(vertices) - 2:
            a, b = vertices[k], vertices[k + 1]
            span = stations[k + 1] - stations[k]
            t = 0.0 if span == 0 else (station - stations[k]) / span
            return a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])
    return vertices[0]


def check_bank(alignments, code, name, vertices, tin):
    alignment = only(alignments, "Alignment", code)
    if alignment.get("name") != name:
        fail("%s: alignment %r" % (code, alignment.get("name")))
    stations = running(vertices)
    check_length(alignment, stations, code)
    check_lines(alignment, vertices, None, code)
    found = pvis(alignment, name + "_profile", code)
    marks = [s for s, _ in found]
    for before, after in zip(marks, marks[1:]):
        if round(after * 1000) <= round(before * 1000):
            fail("%s: station %.3f after %.3f: the stations do not strictly increase" % (code, after, before))
    for station, z in found:
        if not -1e-9 <= station <= stations[-1] + LENGTH_TOLERANCE:
            fail("%s: station %.3f outside [0, %.3f]" % (code, station, stations[-1]))
        x, y = point_at(vertices, stations, station)
        check_on_tin(tin, x, y, z, "%s PVI at %.3f" % (code, station))
    for vertex, station in zip(vertices, stations):
        if tin.holds(*vertex) and not any(abs(m - station) <= ROUNDING + 1e-9 for m in marks):
            fail("%s: no PVI at the vertex at station %.3f" % (code, station))
    print("%s: %d vertices, %d PVI" % (code, len(vertices), len(found)))


def thousandths(text):
    """A fixed number with 3 decimals as an exact integer of thousandths."""
    return int(text.replace(".", ""))


def plan_of(point):
    """A written point's ("y x z" texts) plan position in thousandths: easting, northing."""
    return thousandths(point[1]), thousandths(point[0])


def area2(a, b, c):
    """Twice the plan area of three plan positions, exact; positive counter-clockwise."""
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


# Shewchuk's first error bound of the orientation determinant in doubles: (3 + 16 eps) eps.
ORIENTATION_BOUND = 3.3306690738754716e-16


def own_orientation(a, b, c):
    """The sign of the plan orientation of three TIN corners (x, y, z), exactly from the
    doubles: the rounded determinant where its error bound tells, fractions where not."""
    left = (b[0] - a[0]) * (c[1] - a[1])
    right = (b[1] - a[1]) * (c[0] - a[0])
    det = left - right
    if abs(det) > ORIENTATION_BOUND * (abs(left) + abs(right)):
        return 1 if det > 0 else -1
    (ax, ay), (bx, by), (cx, cy) = [(Fraction(p[0]), Fraction(p[1])) for p in (a, b, c)]
    exact = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
    return (exact > 0) - (exact < 0)


def tin_area(tin):
    """The plan area of a TIN's triangles from their coordinates in the project."""
    total = 0.0
    for t in tin.triangles:
        (ax, ay, _), (bx, by, _), (cx, cy, _) = (tin.points[c] for c in t)
        total += abs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax)) / 2.0
    return total


def sides_of(face):
    return ((face[0], face[1]), (face[1], face[2]), (face[2], face[0]))


def reaches_left_of(corners, p, q):
    """Whether the closed triangle `corners` (counter-clockwise plan positions) meets the
    inside of the segment p-q (without its ends) and has a corner strictly left of it."""
    if not any(area2(p, q, v) > 0 for v in corners):
        return False
    # The parameters t in (0, 1) of p + t (q - p) inside the triangle, as fractions
    # num / den with den > 0, open at 0 and 1.
    lo, lo_den, hi, hi_den, lo_open, hi_open = 0, 1, 1, 1, True, True
    for k in range(3):
        u, w = corners[k], corners[(k + 1) % 3]
        f0, f1 = area2(u, w, p), area2(u, w, q)
        if f0 == f1:
            if f0 < 0:
                return False
        elif f1 > f0:
            num, den = -f0, f1 - f0
            if num * lo_den > lo * den:
                lo, lo_den, lo_open = num, den, False
        else:
            num, den = f0, f0 - f1
            if num * hi_den < hi * den:
                hi, hi_den, hi_open = num, den, False
    return lo * hi_den < hi * lo_den or (lo * hi_den == hi * lo_den and not lo_open and not hi_open)


def check_overlap(name, faces, plans):
    """No two faces overlap, so that the union of the faces has exactly the sum of their areas.
    With every face counter-clockwise, the number of faces over a point of the plan is the
    winding number of the outline (the sides that no face runs back) around it, and changes
    only across the outline. Were it 2 or more somewhere, some outline side would have, beside
    a point of it, its own face on its left and another face reaching there too. So: no side is
    run twice the same way, and no face but an outline side's own meets the side's inside and
    has a corner strictly left of it (a face touching a side from the right, a vertex lying on
    a side, is no overlap). Sides are told by the plan positions of their ends, so that the
    two sides of a vertical step are one. Returns the outline sides (pairs of positions)."""
    owner = {}
    for k, face in enumerate(faces):
        for side in sides_of([plans[i] for i in face]):
            if side in owner:
                fail("surface %s: a side is run twice the same way, by F %r and F %r"
                     % (name, " ".join(faces[owner[side]]), " ".join(face)))
            owner[side] = k
    outline = [(side, k) for side, k in owner.items() if (side[1], side[0]) not in owner]
    if not outline:
        return []
    xs = [p[0] for p in plans.values()]
    ys = [p[1] for p in plans.values()]
    x0, y0 = min(xs), min(ys)
    cell = max(1, (max(max(xs) - x0, max(ys) - y0) + 1) // max(1, math.isqrt(len(faces))) + 1)
    grid = collections.defaultdict(list)
    for n, ((p, q), _) in enumerate(outline):
        for i in range((min(p[0], q[0]) - x0) // cell, (max(p[0], q[0]) - x0) // cell + 1):
            for j in range((min(p[1], q[1]) - y0) // cell, (max(p[1], q[1]) - y0) // cell + 1):
                grid[(i, j)].append(n)
    for k, face in enumerate(faces):
        corners = [plans[i] for i in face]
        near = set()
        for i in range((min(c[0] for c in corners) - x0) // cell, (max(c[0] for c in corners) - x0) // cell + 1):
            for j in range((min(c[1] for c in corners) - y0) // cell,
                           (max(c[1] for c in corners) - y0) // cell + 1):
                near.update(grid.get((i, j), ()))
        for n in near:
            (p, q), own = outline[n]
            if own != k and reaches_left_of(corners, p, q):
                fail("surface %s: faces overlap: F %r reaches over the outline side of F %r from %r to %r"
                     " (thousandths)" % (name, " ".join(face), " ".join(faces[own]), p, q))
    return [side for side, _ in outline]


def sides_run_once(faces, plans):
    """The sides that a set of faces (counter-clockwise as the TIN turns them) runs once: a side
    run both ways is inside. A multiset of (from, to) plan positions."""
    count = collections.Counter()
    for face in faces:
        for side in sides_of([plans[i] for i in face]):
            back = (side[1], side[0])
            if count[back] > 0:
                count[back] -= 1
            else:
                count[side] += 1
    return +count


def rotated(face):
    k = face.index(min(face))
    return tuple(face[k:] + face[:k])


def own_faces(tin, ids, plans):
    """The TIN's triangles of three written plan positions as faces of written ids, each in the
    TIN's own orientation (of a triangle whose corners stand on one line, that of a neighbour
    across a side, as the writer takes it)."""
    faces, unoriented = [], []
    for t in tin.triangles:
        face = [ids[c] for c in t]
        if len({plans[i] for i in face}) < 3:
            continue
        sense = own_orientation(*(tin.points[c] for c in t))
        if sense == 0:
            unoriented.append(t)
            continue
        faces.append(face if sense > 0 else [face[0], face[2], face[1]])
    runs = collections.Counter(side for face in faces for side in sides_of(face))
    open_ = [[ids[c] for c in t] for t in unoriented]
    while open_:
        still = []
        for face in open_:
            votes = sum(runs[(v, u)] - runs[(u, v)] for u, v in sides_of(face))
            if votes == 0:
                still.append(face)
                continue
            face = face if votes > 0 else [face[0], face[2], face[1]]
            faces.append(face)
            runs.update(sides_of(face))
        if len(still) == len(open_):
            for face in still:
                faces.append(face if area2(*(plans[i] for i in face)) >= 0 else [face[0], face[2], face[1]])
            break
        open_ = still
    return faces


def check_surface(surface, tin, name, given_area):
    definitions = children(surface, "Definition")
    texts = [tuple(fixed(v) for v in (p[1], p[0], p[2])) for p in tin.points]
    has_area = any(area2(*(plan_of(texts[c]) for c in t)) != 0 for t in tin.triangles)
    if len(definitions) != (1 if has_area else 0):
        fail("surface %s: %d Definition for a TIN %s triangles of written area"
             % (name, len(definitions), "with" if has_area else "without"))
    if not definitions:
        print("surface %s: no triangles of written area" % name)
        return
    definition = definitions[0]
    if definition.get("surfType") != "TIN":
        fail("surface %s: surfType %r" % (name, definition.get("surfType")))

    # The points: numbered 1..n, no "y x z" written twice, the TIN's corners as written.
    points, written = {}, {}
    for p in children(only(definition, "Pnts", name), "P"):
        id_ = p.get("id", "")
        if not re.fullmatch(r"[1-9]\d*", id_) or id_ in points:
            fail("surface %s: P id %r invalid or repeated" % (name, id_))
        numbers(p.text, "surface %s P %s" % (name, id_))
        point = tuple(p.text.split())
        if len(point) != 3:
            fail("surface %s: P %s holds %r" % (name, id_, p.text))
        if point in written:
            fail("surface %s: P %s and P %s are one point written twice: %r"
                 % (name, written[point], id_, " ".join(point)))
        points[id_], written[point] = point, id_
    if set(points) != {str(i) for i in range(1, len(points) + 1)}:
        fail("surface %s: P ids are not 1..%d" % (name, len(points)))
    corners = {texts[c] for t in tin.triangles for c in t}
    if not set(written) <= corners:
        extra = sorted(set(written) - corners)
        fail("surface %s: %d points are not the TIN's corners as written, as %r"
             % (name, len(extra), extra[:1]))
    plans = {id_: plan_of(point) for id_, point in points.items()}

    # The faces: counter-clockwise in plan as written, none of zero written area.
    faces = []
    total2 = 0
    for f in children(only(definition, "Faces", name), "F"):
        ids = (f.text or "").split()
        if len(ids) != 3 or any(i not in points for i in ids):
            fail("surface %s: F %r" % (name, f.text))
        twice = area2(*(plans[i] for i in ids))
        if twice == 0:
            fail("surface %s: F %r has zero written plan area" % (name, f.text))
        if twice < 0:
            fail("surface %s: F %r runs clockwise in plan" % (name, f.text))
        faces.append(ids)
        total2 += twice

    # Only points that faces use, numbered in order of their first use over the faces.
    first_use = list(dict.fromkeys(i for f in faces for i in f))
    if len(first_use) != len(points):
        fail("surface %s: %d of its %d points no face uses" % (name, len(points) - len(first_use), len(points)))
    if first_use != [str(i) for i in range(1, len(points) + 1)]:
        fail("surface %s: the points are not numbered in order of first use by the faces" % name)

    # No overlap: the union's area is then exactly the faces' sum, which the outline's own
    # (shoelace) area must be too.
    outline = check_overlap(name, faces, plans)
    union = Fraction(total2, 2 * 10 ** 6)
    if Fraction(sum(p[0] * q[1] - q[0] * p[1] for p, q in outline), 2 * 10 ** 6) != union:
        fail("surface %s: the outline does not bound the faces' area" % name)
    outline_length = sum(math.hypot(q[0] - p[0], q[1] - p[1]) for p, q in outline) / 1000.0

    # The plan area: the TIN's within 1e-6 of it plus 0.71 mm times the outline's length (the
    # most rounding y and x by half a thousandth each moves a side).
    area = float(union)
    expected, length = given_area if given_area else (tin_area(tin), outline_length)
    tolerance = 1e-6 * expected + 0.00071 * length
    if abs(area - expected) > tolerance:
        fail("surface %s: written plan area %.6f, the TIN's %.6f (tolerance %.6f for an outline"
             " of %.3f)" % (name, area, expected, tolerance, length))

    # The faces are the TIN's triangles, each by its corners as written in the TIN's own
    # orientation, except in mended neighbourhoods: faces new against the triangles they
    # replace (folded or flattened by the rounding, and their neighbours), running their
    # outline side for side, and so covering the same plan.
    # A corner that no face uses has no P: it goes by its text, at its written plan position.
    ids = [written.get(t, "~" + " ".join(t)) for t in texts]
    at = dict(plans)
    at.update((i, plan_of(t)) for i, t in zip(ids, texts) if i.startswith("~"))
    own = collections.Counter(rotated(f) for f in own_faces(tin, ids, at))
    found = collections.Counter(rotated(f) for f in faces)
    replaced, new = own - found, found - own
    # Or, where a neighbourhood was left as written: a triangle that rounding turned over,
    # written counter-clockwise over the same corners, covers the same plan (that it overlaps
    # nothing is checked above), and one whose corners stand on one line as written covers
    # nothing.
    turned = collections.Counter(f for f in new.elements() if replaced[rotated([f[0], f[2], f[1]])] > 0)
    left_replaced = replaced - collections.Counter(rotated([f[0], f[2], f[1]]) for f in turned.elements())
    left_replaced -= collections.Counter(f for f in left_replaced.elements() if area2(*(at[i] for i in f)) == 0)
    if (sides_run_once(replaced.elements(), at) != sides_run_once(new.elements(), at)
            and sides_run_once(left_replaced.elements(), at) != sides_run_once((new - turned).elements(), at)):
        fail("surface %s: %d faces are not the TIN's triangles and do not run the outline of the"
             " %d triangles they replace" % (name, sum(new.values()), sum(replaced.values())))
    print("surface %s: %d points, %d faces (%d new for %d of the TIN's triangles), area %.3f,"
          " outline %.3f" % (name, len(points), len(faces), sum(new.values()),
                             sum(replaced.values()), area, outline_length))


def main():
    parser = argparse.ArgumentParser(description="Checks an exported LandXML file.")
    parser.add_argument("landxml")
    parser.add_argument("project")
    parser.add_argument("--schema")
    parser.add_argument("--setting", action="append", default=[], metavar="KEY=VALUE")
    parser.add_argument("--area", action="append", default=[], metavar="SURFACE=AREA,OUTLINE",
                        help="the plan area of a surface's TIN and its outline's length")
    args = parser.parse_args()
    settings = dict(item.split("=", 1) for item in args.setting)
    areas = {}
    for item in args.area:
        surface, values = item.split("=", 1)
        areas[surface] = tuple(float(v) for v in values.split(","))

    if args.schema:
        run = subprocess.run(["xmllint", "--noout", "--schema", args.schema, args.landxml],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, universal_newlines=True)
        if run.returncode != 0:
            fail("xmllint: " + run.stdout.strip())
        print("schema: valid")

    project = Project(args.project)
    sections, tins = project.sections, project.tins
    banks = {key: project.polyline("referenceinformation", key) for key in ("1", "4")}
    banks = {key: vertices for key, vertices in banks.items() if vertices}
    try:
        root = ElementTree.parse(args.landxml).getroot()
    except ElementTree.ParseError as e:
        fail("%s: %s" % (args.landxml, e))
    check_header(root)
    check_constants(root, settings)

    expected = ["Project", "Application", "CoordinateSystem", "Units"]
    if sections:
        expected += ["Alignments ldm", "Alignments rdm"]
    expected += ["Alignments lb"] if "1" in banks else []
    expected += ["Alignments rb"] if "4" in banks else []
    expected += ["Surfaces"]
    found = [(c.tag[len(NS):] + (" " + c.get("name", "") if c.tag == NS + "Alignments" else ""))
             for c in root]
    if found != expected:
        fail("LandXML children %r, expected %r" % (found, expected))

    alignments = {c.get("name"): c for c in children(root, "Alignments")}
    if sections:
        check_distance_marks(alignments, sections, tins)
    for key, code, name in (("1", "lb", "left bank"), ("4", "rb", "right bank")):
        if key in banks:
            check_bank(alignments[code], code, name, banks[key], tins["designed"])

    surfaces = children(only(root, "Surfaces", "LandXML"), "Surface")
    if [(s.get("name"), s.get("desc")) for s in surfaces] != [("original", "Original"), ("designed", "Designed")]:
        fail("surfaces %r" % [(s.get("name"), s.get("desc")) for s in surfaces])
    # Each surface is checked, also after another has failed, so that the output tells of both.
    failed = False
    for surface in surfaces:
        name = surface.get("name")
        try:
            check_surface(surface, tins[name], name, areas.get(name))
        except SystemExit:
            failed = True
    if failed:
        sys.exit(1)
    print("OK")


main()

"""Reads DXF files with ezdxf, audits them, and prints what they draw.

One line per item, in model space order, polylines exploded into their
segments:
  AUDIT <errors> <fixes>
  LINE x0 y0 x1 y1 colour
  ARC cx cy r start_x start_y end_x end_y colour
  POINT x y colour
  TEXT x y height rotation hex(text as UTF-8)
Colours are the layer's colour for entities drawn BYLAYER. Exit status 3 when
ezdxf is missing, 1 when a file cannot be read.
"""
import math
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)


def colour_of(doc, e):
    c = e.dxf.get("color", 256)
    if c == 256:
        layer = doc.layers.get(e.dxf.layer)
        return layer.color if layer is not None else 7
    return c


def emit(doc, e, colour=None):
    t = e.dxftype()
    c = colour_of(doc, e) if colour is None else colour
    if t == "LINE":
        s, f = e.dxf.start, e.dxf.end
        print(f"LINE {s.x:.6f} {s.y:.6f} {f.x:.6f} {f.y:.6f} {c}")
    elif t == "ARC":
        cen, r = e.dxf.center, e.dxf.radius
        a0, a1 = math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)
        print(f"ARC {cen.x:.6f} {cen.y:.6f} {r:.6f} "
              f"{cen.x + r * math.cos(a0):.6f} {cen.y + r * math.sin(a0):.6f} "
              f"{cen.x + r * math.cos(a1):.6f} {cen.y + r * math.sin(a1):.6f} {c}")
    elif t == "POINT":
        p = e.dxf.location
        print(f"POINT {p.x:.6f} {p.y:.6f} {c}")
    elif t in ("LWPOLYLINE", "POLYLINE"):
        for v in e.virtual_entities():
            emit(doc, v, c)
    elif t == "TEXT":
        p = e.dxf.insert
        print(f"TEXT {p.x:.3f} {p.y:.3f} {e.dxf.height:.3f} {e.dxf.rotation:.3f} {e.dxf.text.encode('utf-8').hex()}")
    else:
        print(f"OTHER {t}")


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except Exception as exc:  # noqa: BLE001 - any failure to read is the finding
        print(f"READ FAILED {type(exc).__name__}: {exc}")
        return 1
    auditor = doc.audit()
    print(f"AUDIT {len(auditor.errors)} {len(auditor.fixes)}")
    for err in auditor.errors:
        print(f"ERROR {err.code} {err.message}")
    for e in doc.modelspace():
        emit(doc, e)
    return 0


if __name__ == "__main__":
    sys.exit(main())

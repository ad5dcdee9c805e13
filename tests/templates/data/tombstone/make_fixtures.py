# Makes the DXF fixture of the tombstone composer tests with ezdxf:
#   /usr/bin/python3 make_fixtures.py
import ezdxf

doc = ezdxf.new("R2000")
msp = doc.modelspace()
# A closed 40 x 20 box whose lower left corner is at (100, 50), and a
# diagonal line inside it: the composer must move the box to the item's box.
msp.add_lwpolyline([(100, 50), (140, 50), (140, 70), (100, 70)], close=True)
msp.add_line((100, 50), (140, 70))
doc.saveas("box_40x20.dxf")

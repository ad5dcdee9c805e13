"""Compares a DXF export with the drawing it was made from (the JSON form of
docs/element-json.md): every segment, arc and point of the drawing must come back
from ezdxf (dxf_writer_read_back.py) within 0.001 mm, with its colour.

usage: /usr/bin/python3 dxf_writer_json_round_trip.py DRAWING.json EXPORT.dxf
"""
import json, math, os, subprocess, sys
def expected(elems):
    items=[]; colour=7; px=py=0; start=None; segs=0
    def close():
        if start is not None and segs==0: items.append(("POINT",[start[0],-start[1]],colour))
    for e in elems:
        k=e["Kind"]; code=k&15
        if k==9 or code>6: continue
        x,y=e["X"],e["Y"]
        if code==0:
            close(); start=(x,y); segs=0; c=e.get("ColorIndex",0); colour=7 if c==0 else c
        elif start is not None:
            segs+=1; b=abs(e["Bulge"])
            dx,dy=x-px,y-py; ch=math.hypot(dx,dy)
            if code in (2,3) and b!=0 and ch>0:
                r=ch/4*(b+1/b); d=r-b*ch/2; ux,uy=dx/ch,dy/ch; mx,my=(px+x)/2,(py+y)/2
                cx,cy=(mx-d*uy,my+d*ux) if code==2 else (mx+d*uy,my-d*ux)
                items.append(("ARC",[cx,-cy,r,px,-py,x,-y],colour))
            else: items.append(("LINE",[px,-py,x,-y],colour))
        else: continue
        px,py=x,y
    close(); return items
def same(a,b):
    if a[0]!=b[0] or a[2]!=b[2]: return False
    n=lambda u,v: abs(u-v)<=0.001
    p=0 if a[0]=="LINE" else 3 if a[0]=="ARC" else None
    if p is None: return all(n(u,v) for u,v in zip(a[1],b[1]))
    if not all(n(a[1][i],b[1][i]) for i in range(p)): return False
    A,B=a[1],b[1]
    return (n(A[p],B[p]) and n(A[p+1],B[p+1]) and n(A[p+2],B[p+2]) and n(A[p+3],B[p+3])) or \
           (n(A[p],B[p+2]) and n(A[p+1],B[p+3]) and n(A[p+2],B[p]) and n(A[p+3],B[p+1]))
js, dxf = sys.argv[1], sys.argv[2]
exp=expected(json.load(open(js)))
out=subprocess.run(["/usr/bin/python3",os.path.join(os.path.dirname(os.path.abspath(__file__)), "dxf_writer_read_back.py"),dxf],capture_output=True,text=True).stdout
got=[]; audit=None
for line in out.splitlines():
    f=line.split()
    if f[0]=="AUDIT": audit=f[1:]; continue
    if f[0] in("LINE","ARC","POINT"): got.append((f[0],[float(v) for v in f[1:-1]],int(f[-1])))
used=[False]*len(got); missing=0
for w in exp:
    for i,g in enumerate(got):
        if not used[i] and same(w,g): used[i]=True; break
    else: missing+=1
print(f"{dxf}: audit errors={audit[0]} expected={len(exp)} read={len(got)} missing={missing} extra={used.count(False)}")
sys.exit(0 if audit and audit[0] == "0" and missing == 0 and used.count(False) == 0 else 1)

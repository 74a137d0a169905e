#!/usr/bin/env python3
"""Times relalg-check's fault and repairs on answers one edit from a
reference (a comparison word or a constant changed, a join condition
dropped, minus's operands swapped) over a small company, and counts the
faults whose range holds the edit and the answers that get a repair. Not a
test: it prints the figures that docs/performance.md quotes.
Usage: hints.py RELALG_CHECK"""

import subprocess,time,json,re,statistics,sys
company="emp(id int, name char, dept int)\n1,'ann',10\n2,'bob',20\n3,'cy',30\n\ndept(no int, title char)\n10,'Sales'\n20,'Research'\n30,'HR'\n"
refs=["project(select(emp,GTE(dept,20)),name)",
 "project(select(product(emp,dept),AND(EQ(dept,no),GT(dept,10))),name,title)",
 "select(emp,OR(LT(dept,20),EQ(id,3)))",
 "minus(project(emp,dept),project(select(dept,EQ(title,'HR')),no))",
 "project(select(product(emp,rename(emp,e(i,n,d))),AND(EQ(dept,d),LT(id,i))),name)"]
words=["EQ(","NEQ(","LT(","LTE(","GT(","GTE("]
def edits(r):
    out=[]
    for w in words:
        for m in re.finditer(re.escape(w),r):
            a=m.start()
            if a>0 and r[a-1].isupper(): continue
            for t in words:
                if t!=w: out.append((r[:a]+t+r[a+len(w):], a+1, a+len(w)))
    for c in ["10","20","30"]:
        for m in re.finditer(c,r):
            for t in ["10","20","30"]:
                if t!=c: out.append((r[:m.start()]+t+r[m.start()+2:], m.start()+1, m.start()+2))
    # a dropped join condition: AND(EQ(x,y),rest) -> rest
    m=re.search(r"AND\((EQ\([a-z]+,[a-z]+\)),",r)
    if m:
        inner=r[m.end():]
        depth=0
        for i,ch in enumerate(inner):
            if ch=='(': depth+=1
            if ch==')':
                if depth==0: rest=inner[:i]; tail=inner[i+1:]; break
                depth-=1
        out.append((r[:m.start()]+rest+tail, m.start()+1, m.start()+1))
    # swapped minus operands
    if r.startswith("minus("):
        body=r[6:-1]; depth=0
        for i,ch in enumerate(body):
            if ch=='(': depth+=1
            elif ch==')': depth-=1
            elif ch==',' and depth==0: a,b=body[:i],body[i+1:]; break
        out.append(("minus(%s,%s)"%(b,a),1,1))
    return out
times=[];n=0;faultok=0;repok=0
for r in refs:
    for ans,lo,hi in edits(r):
        open('/tmp/ans.txt','w').write(ans+"\n\n"+company)
        t=time.perf_counter()
        p=subprocess.run([sys.argv[1],'--json','/tmp/ans.txt','--expect',r],capture_output=True,text=True)
        dt=time.perf_counter()-t
        if p.returncode!=3: continue
        j=json.loads(p.stdout); n+=1; times.append(dt)
        f=j["fault"]
        if f and f["column"]<=lo and hi<=f["column"]+f["length"]: faultok+=1
        if j["repairs"]: repok+=1
print(f"{n} answers; fault range holds the edit: {faultok}; a repair: {repok}; median {statistics.median(times)*1000:.0f} ms, max {max(times)*1000:.0f} ms")

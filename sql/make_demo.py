#!/usr/bin/env python3
"""Writes sql/demo.sql: a realistic demo school for the school year 2026-2027."""
import calendar
import datetime
import random

random.seed(2026)
OD, DO = 2026, 2027
SROK = f"{OD}{DO}"
HOLIDAYS = [(28, 9), (28, 10), (17, 11), (24, 12), (25, 12), (26, 12), (1, 1),
            (26, 3), (29, 3), (1, 5), (8, 5), (5, 7), (6, 7)]
MONTHS = [(m, OD) for m in range(9, 13)] + [(m, DO) for m in range(1, 9)]

def q(s):
    return "'" + str(s).replace("\\", "\\\\").replace("'", "''") + "'"

def serving_days(month, year):
    n = 0
    for d in range(1, calendar.monthrange(year, month)[1] + 1):
        if datetime.date(year, month, d).weekday() < 5 and (d, month) not in HOLIDAYS:
            n += 1
    return 0 if month in (7, 8) else n

CLASSES = [  # trida, popis, sazba, sazba2, skupina, vars
    ("1A", "první A", "28.00", "12.00", "1", "101"),
    ("2A", "druhá A", "28.00", "12.00", "1", "102"),
    ("4B", "čtvrtá B", "30.00", "13.00", "2", "204"),
    ("6A", "šestá A", "32.00", "14.00", "3", "306"),
    ("8C", "osmá C", "32.00", "14.00", "3", "308"),
    ("UC", "učitelé", "45.00", "18.00", "4", "900"),
]
FIRST_M = ["Jan", "Petr", "Tomáš", "Jiří", "Ondřej", "Matěj", "Vojtěch", "Šimon", "Lukáš", "Dominik",
           "Štěpán", "Radek", "Filip", "Adam", "Kryštof"]
FIRST_F = ["Anna", "Tereza", "Eliška", "Kateřina", "Adéla", "Barbora", "Veronika", "Zuzana", "Markéta",
           "Lucie", "Natálie", "Klára", "Denisa", "Šárka", "Ivana"]
LAST = [("Novák", "Nováková"), ("Svoboda", "Svobodová"), ("Dvořák", "Dvořáková"), ("Černý", "Černá"),
        ("Procházka", "Procházková"), ("Kučera", "Kučerová"), ("Veselý", "Veselá"), ("Horák", "Horáková"),
        ("Němec", "Němcová"), ("Pokorný", "Pokorná"), ("Marek", "Marková"), ("Pospíšil", "Pospíšilová"),
        ("Hájek", "Hájková"), ("Jelínek", "Jelínková"), ("Růžička", "Růžičková"), ("Beneš", "Benešová"),
        ("Fiala", "Fialová"), ("Sedláček", "Sedláčková"), ("Doležal", "Doležalová"), ("Zeman", "Zemanová"),
        ("Kolář", "Kolářová"), ("Šťastný", "Šťastná"), ("Řezníček", "Řezníčková"), ("Žák", "Žáková")]
STREETS = ["Husova", "Palackého", "Komenského", "Masarykova", "Tyršova", "Nádražní", "Školní", "Jiráskova",
           "Žižkova", "Riegrova"]

out = ["-- Demo school for the school year 2026-2027 (made by sql/make_demo.py).", ""]
out.append("INSERT INTO banka (nazev, adresa, POSTA, ico, org, sloz_ucet, SLOZ_BANKA, ucet, den_platby, soubor,"
           " soubor_sloze, max_radku, sum_dle_uctu) VALUES ("
           + ",".join([q("Základní škola Vrchlického, Louňovice"), q("Vrchlického 12"), q("257 06 Louňovice"),
                       q("70985103"), "4512", q("19-2000145399/0800"), q("Česká spořitelna"), q(""), "15", "0",
                       q("SLOZ001"), "100", q("A")]) + ");")
m = ",".join(str(serving_days(mo, (OD if mo >= 9 else DO))) for mo in range(1, 13))
out.append("INSERT INTO dni (srok, pocetjidel, vikend, " + ",".join(f"m{i}" for i in range(1, 13))
           + ", cena1, cena2, cena3, jidlo1, jidlo2, vyber1, vyber2, cislojidla, jakdph, barva1, barva2) VALUES ("
           + f"{q(SROK)}, 2, 0, {m}, {q('Mléko')}, {q('Pitný režim')}, {q('Ovoce')}, {q('oběd')}, {q('svačina')},"
           + " 3, 1, 1, 0, 12632256, 8454016);")
for tr, popis, s1, s2, sk, vars_ in CLASSES:
    out.append(f"INSERT INTO ceny (srok, trida, OZNACENI, sazba, sazba2, skupina, vars, dph, cena1, cena2, cena3) VALUES "
               f"({q(SROK)}, {q(tr)}, {q(popis)}, {s1}, {s2}, {q(sk)}, {q(vars_)}, 12, 8.00, 5.00, 10.00);")
for d, mo in HOLIDAYS:
    out.append(f"INSERT INTO svatky (srok, mesic, den) VALUES ({q(SROK)}, {mo}, {d});")

diner_id = 0
for tr, popis, s1, s2, sk, vars_ in CLASSES:
    count = 6 if tr == "UC" else 15
    for cislo in range(1, count + 1):
        diner_id += 1
        female = random.random() < 0.5
        first = random.choice(FIRST_F if female else FIRST_M)
        last = random.choice(LAST)[1 if female else 0]
        name = f"{last} {first}"
        street = f"{random.choice(STREETS)} {random.randint(1, 120)}"
        born = datetime.date(2026 - (6 + int(tr[0]) if tr[0].isdigit() else 40), random.randint(1, 12), random.randint(1, 28))
        pay = random.random()
        if pay < 0.35:
            ucet, kod = f"{random.randint(100000, 9999999999)}", random.choice(["0100", "0300", "0600", "2010"])
        elif pay < 0.5:
            ucet, kod = f"{random.randint(100000, 9999999999)}", "0800"
        elif pay < 0.7:
            ucet, kod = "*", ""
        else:
            ucet, kod = "H", ""
        karta = f"{random.randint(0, 0xFFFFFFFF):08X}" if random.random() < 0.8 else ""
        pzal = "600.00" if random.random() < 0.3 else "0.00"
        out.append("INSERT INTO zaci (id, srok, jmeno, ulice, mesto, psc, datumnaroz, cislo_zaka, trida, skupina, sazba, dph,"
                   " cena1, cena2, cena3, pzal, ucet, kod_banky, karta, heslo) VALUES ("
                   + ",".join([str(diner_id), q(SROK), q(name), q(street), q("Louňovice"), q("25706"),
                               q(born.isoformat()), str(cislo), q(tr), q(sk), s1, "12", "8.00", "5.00", "10.00", pzal,
                               q(ucet), q(kod), q(karta), q(f"{random.randint(0, 9999):04d}")]) + ");")
        second = tr != "UC" and random.random() < 0.5
        rows = []
        for kind, price in ((1, s1), (2, s2)):
            for mo, yr in MONTHS:
                zrusen = "Z" if (kind == 2 and not second) or mo in (7, 8) else ""
                rows.append(f"({diner_id},{q(SROK)},{mo},{yr},{kind},{q(tr)},{price},{q(zrusen)},{pzal if kind == 1 else '0.00'})")
        out.append("INSERT INTO jidlo (id, srok, mesic, rok, jidlo, trida, sazba, zrusen, pzal) VALUES\n  "
                   + ",\n  ".join(rows) + ";")
        pattern = random.random() < 0.15
        for kind in (1, 2):
            flags = ["T" if pattern and kind == 1 and i == 3 else "" for i in range(1, 10)]
            out.append("INSERT INTO neprit (srok, id, jidlo, trida, " + ",".join(f"neprit{i}" for i in range(1, 10))
                       + f") VALUES ({q(SROK)}, {diner_id}, {kind}, {q(tr)}, " + ",".join(q(f) for f in flags) + ");")

# Some cancellations already entered in September and October.
for did in random.sample(range(1, diner_id + 1), 20):
    mo = random.choice([9, 10])
    yr = OD
    for d in random.sample(range(1, 29), 3):
        if datetime.date(yr, mo, d).weekday() < 5 and (d, mo) not in HOLIDAYS:
            out.append(f"UPDATE jidlo SET den{d}='X', jidlo{d}='0' WHERE srok={q(SROK)} AND id={did} AND mesic={mo} AND jidlo=1;")

open(__file__.replace("make_demo.py", "demo.sql"), "w", encoding="utf-8").write("\n".join(out) + "\n")

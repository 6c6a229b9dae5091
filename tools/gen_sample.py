#!/usr/bin/env python3
"""Lays out the sample institution's main timetable and students once, as constant data.

Run by hand from the repository root:

    python3 tools/gen_sample.py > src/sample/sample_lessons_data.cpp

It reads the two workload tables of src/sample/sample_workload_rows.cpp, places every workload row's
lessons over the two-week cycle (twelve days Monday..Saturday, lessons 1..4, no lesson 4 on a Saturday)
and writes the lessons and the students as C++ tables. The output is deterministic (fixed seed).

What the layout keeps:
  * each workload row gets exactly its lessons per cycle: CHSEM * 6 * 2 / 2 / W, rounded half to even,
    W being the working days (Monday..Saturday, no yearly holiday) of the row's period;
  * no teacher, group, subgroup or classroom has two lessons in one slot; a whole-group lesson is alone
    in its group's slot; the two subgroups share a slot only in one subject (partner rows), and partners
    that need the same fixed classroom (groups 13 and 14 in "Информатика") never do;
  * one lesson a day per workload row, and one subject a day per group;
  * a group's day is lessons 1..n without gaps, n = 2..4 (at most 3 on Saturday), every day of the cycle;
  * classrooms by the three steps: fixed classroom; the group's own classroom when of the required type
    and not held by a fixed lesson (subgroup 1 first); otherwise the free classroom of the type with the
    smallest key, lessons taken in ascending teacher order.
"""
import datetime as dt
import random
import re
import sys
from collections import defaultdict

ROOT = __import__("os").path.dirname(__import__("os").path.dirname(__import__("os").path.abspath(__file__)))

# Sample reference data the layout depends on (the same values stand in src/sample/sample_refdata.cpp).
ROOM_TYPE = {}
for r in range(1, 30):
    ROOM_TYPE[r] = 1
for r in (30, 31, 45):
    ROOM_TYPE[r] = 2
for r in (32, 33, 34):
    ROOM_TYPE[r] = 3
for r in (35, 36, 44):
    ROOM_TYPE[r] = 4
for r in range(37, 44):
    ROOM_TYPE[r] = 5
GROUP_ROOM = [18, 9, 45, 34, 32, 3, 15, 25, 14, 21, 16, 24, 13, 12, 11, 8, 26, 23, 17, 33, 2, 7, 4, 20, 1]
HOLIDAYS = {(1, 1), (2, 1), (3, 1), (4, 1), (5, 1), (7, 1), (23, 2), (8, 3), (1, 5), (9, 5), (12, 6), (4, 11)}
SET_SIZES = [84, 111, 97, 96, 108, 123, 109, 109, 81, 72]
PE_SUBJECT = 71
DAYS = 12
SATURDAYS = (5, 11)


def read_workload():
    text = open(ROOT + "/src/sample/sample_workload_rows.cpp", encoding="utf-8").read()
    rows = []
    for name in ("kNagr1", "kNagr2"):
        body = re.search(name + r"\[\] = \{(.*?)\n\};", text, re.S).group(1)
        for teacher, entries in re.findall(r'\{(\d+), "([^"]*)"\}', body):
            for entry in entries.split(";"):
                parts = entry.split()
                g, d, h = map(int, parts[0].split("/"))
                a = s = 0
                for p in parts[1:]:
                    if p[0] == "a":
                        a = int(p[1:])
                    elif p[0] == "s":
                        s = int(p[1:])
                rows.append(dict(idp=int(teacher), idg=g, idd=d, chsem=h, ida=a, idgg=s))
    for n, r in enumerate(rows, 1):
        r["idn"] = n
        r["idt"] = ROOM_TYPE[r["ida"]] if r["ida"] else (4 if r["idd"] == PE_SUBJECT else 1)
    return rows


def period(g):
    if g in (1, 2, 24, 25):
        return dt.date(2020, 9, 1), dt.date(2020, 12, 29)
    if g == 16:
        return dt.date(2020, 10, 28), dt.date(2020, 12, 29)
    return dt.date(2020, 9, 1), dt.date(2020, 12, 22)


def working_days(a, b):
    n = 0
    while a <= b:
        if a.isoweekday() <= 6 and (a.day, a.month) not in HOLIDAYS:
            n += 1
        a += dt.timedelta(1)
    return n


def round_even(x):
    f = int(x // 1)
    r = x - f
    if r > 0.5 or (r == 0.5 and f % 2 == 1):
        return f + 1
    return f


def lessons_per_cycle(r):
    a, b = period(r["idg"])
    return min(round_even(r["chsem"] * 6.0 / working_days(a, b)), r["chsem"])


def build_units(rows):
    """A unit is what occupies one group slot: a whole-group row, a pair of partner subgroup rows or a
    lone subgroup row."""
    units = []
    by_key = defaultdict(list)
    for r in rows:
        if r["idgg"]:
            by_key[(r["idg"], r["idd"])].append(r)
    paired = set()
    for key, rs in by_key.items():
        s1 = [r for r in rs if r["idgg"] == 1]
        s2 = [r for r in rs if r["idgg"] == 2]
        assert len(s1) <= 1 and len(s2) <= 1, key
        # Partners share a slot unless they need the same fixed classroom.
        if s1 and s2 and not (s1[0]["ida"] and s1[0]["ida"] == s2[0]["ida"]):
            assert s1[0]["ch"] == s2[0]["ch"], key
            units.append(dict(group=key[0], subject=key[1], rows=[s1[0], s2[0]], count=s1[0]["ch"]))
            paired.add(s1[0]["idn"])
            paired.add(s2[0]["idn"])
    for r in rows:
        if r["idgg"] == 0 or r["idn"] not in paired:
            units.append(dict(group=r["idg"], subject=r["idd"], rows=[r], count=r["ch"]))
    units.sort(key=lambda u: u["rows"][0]["idn"])
    return units


def day_lengths(total, g):
    lengths = [3] * DAYS
    extra = total - 3 * DAYS
    order = [(g * 5 + k * 7) % DAYS for k in range(DAYS)]
    if extra > 0:
        days = [d for d in order if d not in SATURDAYS][:extra]
        for d in days:
            lengths[d] = 4
    elif extra < 0:
        for d in order[:-extra]:
            lengths[d] = 2
    assert sum(lengths) == total and all(2 <= x <= 4 for x in lengths)
    return lengths


class Layout:
    def __init__(self, units, rng):
        self.rng = rng
        self.items = []  # [unit, slot]
        self.group_items = defaultdict(list)
        self.lengths = {}
        for u in units:
            for _ in range(u["count"]):
                self.group_items[u["group"]].append(len(self.items))
                self.items.append([u, None])
        for g, ids in self.group_items.items():
            lengths = day_lengths(len(ids), g)
            self.lengths[g] = lengths
            slots = [(d, ur) for d in range(DAYS) for ur in range(1, lengths[d] + 1)]
            rng.shuffle(slots)
            for i, s in zip(ids, slots):
                self.items[i][1] = s
        self.counts = defaultdict(int)
        self.at = {}  # (group, slot) -> item
        for i in range(len(self.items)):
            self._apply(i, +1)

    @staticmethod
    def keys(unit, slot):
        d, ur = slot
        out = [("subj", unit["group"], unit["subject"], d)]
        for r in unit["rows"]:
            out.append(("teacher", r["idp"], slot))
            if r["ida"]:
                out.append(("room", r["ida"], slot))
            if r["idt"] == 1:
                out.append(("type1", slot))
            elif r["idt"] == 4:
                out.append(("type4", slot))
        return out

    @staticmethod
    def cap(key):
        if key[0] == "type1":
            return 29
        if key[0] == "type4":
            return 3
        return 1

    def _apply(self, i, sign):
        unit, slot = self.items[i]
        for k in self.keys(unit, slot):
            self.counts[k] += sign
        if sign > 0:
            self.at[(unit["group"], slot)] = i
        elif self.at.get((unit["group"], slot)) == i:
            del self.at[(unit["group"], slot)]

    def conflicts(self, i):
        unit, slot = self.items[i]
        return sum(1 for k in self.keys(unit, slot) if self.counts[k] > self.cap(k))

    def cost(self):
        return sum(max(0, c - self.cap(k)) for k, c in self.counts.items())

    def _set(self, moves):
        """Moves items to new slots; returns the moves that undo it."""
        undo = [(i, self.items[i][1]) for i, _ in moves]
        for i, _ in moves:
            self._apply(i, -1)
        for i, slot in moves:
            self.items[i][1] = slot
        for i, _ in moves:
            self._apply(i, +1)
        return undo

    def delta(self, moves):
        keys = set()
        for i, slot in moves:
            keys.update(self.keys(self.items[i][0], self.items[i][1]))
            keys.update(self.keys(self.items[i][0], slot))
        before = sum(max(0, self.counts[k] - self.cap(k)) for k in keys)
        undo = self._set(moves)
        after = sum(max(0, self.counts[k] - self.cap(k)) for k in keys)
        self._set(undo)
        return after - before

    def candidate_moves(self, i):
        unit, (d0, u0) = self.items[i]
        g = unit["group"]
        lengths = self.lengths[g]
        for j in self.group_items[g]:
            if j != i:
                yield [(i, self.items[j][1]), (j, (d0, u0))], None
        # Move the lesson to the end of another day; the last lesson of its own day fills its place.
        if lengths[d0] > 2:
            last = self.at[(g, (d0, lengths[d0]))]
            for d in range(DAYS):
                limit = 3 if d in SATURDAYS else 4
                if d == d0 or lengths[d] >= limit:
                    continue
                moves = [(i, (d, lengths[d] + 1))]
                if last != i:
                    moves.append((last, (d0, u0)))
                yield moves, (d0, d)

    def solve(self, max_steps):
        cost = self.cost()
        bad = []
        for step in range(max_steps):
            if cost == 0:
                break
            if step % 50 == 0 or not bad:
                bad = [i for i in range(len(self.items)) if self.conflicts(i)]
            i = self.rng.choice(bad)
            if not self.conflicts(i):
                bad.remove(i)
                continue
            best = None
            best_delta = None
            for moves, shape in self.candidate_moves(i):
                delta = self.delta(moves)
                if best_delta is None or delta < best_delta or (delta == best_delta and self.rng.random() < 0.3):
                    best, best_delta = (moves, shape), delta
            if best_delta <= 0 or self.rng.random() < 0.05:
                moves, shape = best
                g = self.items[i][0]["group"]
                self._set(moves)
                if shape:
                    self.lengths[g][shape[0]] -= 1
                    self.lengths[g][shape[1]] += 1
                cost += best_delta
        return cost


def assign_rooms(lessons):
    """lessons: dicts with slot, row; sets 'ida' by the three steps."""
    by_slot = defaultdict(list)
    for l in lessons:
        by_slot[l["slot"]].append(l)
    for slot, ls in by_slot.items():
        held = set()
        for l in ls:
            if l["row"]["ida"]:
                l["ida"] = l["row"]["ida"]
                assert l["ida"] not in held
                held.add(l["ida"])
        # Own classroom, subgroup 1 before subgroup 2 of the same group.
        for l in sorted(ls, key=lambda x: (x["row"]["idg"], x["row"]["idgg"])):
            if "ida" in l:
                continue
            own = GROUP_ROOM[l["row"]["idg"] - 1]
            if ROOM_TYPE[own] == l["row"]["idt"] and own not in held:
                l["ida"] = own
                held.add(own)
        for l in sorted(ls, key=lambda x: x["row"]["idp"]):
            if "ida" in l:
                continue
            free = [r for r in sorted(ROOM_TYPE) if ROOM_TYPE[r] == l["row"]["idt"] and r not in held]
            assert free, ("no free classroom", slot, l["row"])
            l["ida"] = free[0]
            held.add(free[0])


def layout_lessons(rows):
    units = build_units(rows)
    for seed in range(1, 50):
        lay = Layout(units, random.Random(seed))
        left = lay.solve(100_000)
        print("seed", seed, "conflicts left", left, file=sys.stderr)
        if left == 0:
            break
    else:
        raise SystemExit("no layout found")
    lessons = []
    for unit, slot in lay.items:
        for r in unit["rows"]:
            lessons.append(dict(slot=slot, row=r))
    assign_rooms(lessons)
    lessons.sort(key=lambda l: (l["row"]["idp"], l["slot"][0], l["slot"][1]))
    return lessons


# ---- Students ----

# Per group: (birth years first..last, [(position, subgroup, female)]).
STUDENT_GROUPS = {
    1: ((2003, 2004), [(1, 1, 0), (2, 2, 1), (3, 1, 1)]),
    2: ((2003, 2003), [(4, 1, 0), (5, 1, 1)]),
    3: ((2002, 2003), [(7, 2, 0), (8, 2, 0), (9, 2, 0)]),
    4: ((2002, 2003), [(10, 1, 0), (11, 2, 0), (12, 1, 1)]),
    5: ((2001, 2001), [(13, 2, 0), (14, 2, 1), (15, 1, 0)]),
    6: ((2000, 2000), [(16, 1, 0), (17, 1, 1)]),
    7: ((2000, 2000), [(18, 2, 1), (19, 1, 1)]),
    8: ((1997, 2000), [(20, 2, 1), (21, 1, 0), (22, 2, 0), (55, 1, 0)]),
    9: ((1997, 2000), [(23, 2, 0), (24, 1, 0), (56, 2, 1)]),
    10: ((1997, 1998), [(25, 2, 1), (26, 1, 0), (57, 1, 1)]),
    11: ((1998, 1998), [(27, 2, 0), (28, 1, 0)]),
    12: ((1997, 1997), [(29, 2, 0), (30, 1, 0)]),
    13: ((1998, 1998), [(31, 2, 0), (32, 1, 0)]),
    14: ((2001, 2002), [(33, 2, 0), (34, 1, 1)]),
    15: ((1997, 2000), [(35, 1, 1), (58, 2, 0)]),
    16: ((2001, 2001), [(37, 1, 1), (38, 2, 0)]),
    17: ((2000, 2000), [(39, 1, 1), (40, 2, 0)]),
    18: ((2000, 2000), [(41, 2, 0), (42, 1, 1)]),
    19: ((2000, 2002), [(36, 2, 0), (43, 2, 0)]),
    20: ((1999, 2000), [(44, 1, 1), (45, 2, 0)]),
    21: ((1999, 1999), [(46, 1, 1), (47, 2, 1)]),
    22: ((1999, 2003), [(6, 2, 0), (48, 1, 0)]),
    23: ((1998, 1998), [(49, 2, 0), (50, 1, 0)]),
    24: ((1998, 1998), [(51, 2, 0), (52, 1, 1)]),
    25: ((1997, 1997), [(53, 2, 1), (54, 1, 0)]),
}
FIXED_BIRTH = {1: dt.date(2003, 7, 23), 2: dt.date(2003, 3, 6), 3: dt.date(2004, 7, 21), 6: dt.date(2003, 4, 1),
               31: dt.date(1998, 8, 4), 32: dt.date(1998, 8, 4), 55: dt.date(1997, 3, 18),
               56: dt.date(1997, 3, 18), 57: dt.date(1997, 3, 18), 58: dt.date(1997, 3, 18)}
SURNAMES = ["Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов", "Соколов", "Попов", "Лебедев", "Козлов",
            "Новиков", "Морозов", "Волков", "Алексеев", "Зайцев", "Павлов", "Семенов", "Голубев", "Богданов",
            "Воробьев", "Федоров", "Михайлов", "Беляев", "Тарасов", "Белов", "Комаров", "Орлов", "Киселев",
            "Макаров", "Андреев", "Ильин", "Гусев", "Титов", "Кузьмин", "Баранов", "Куликов", "Фомин",
            "Данилов", "Жуков", "Фролов", "Журавлев", "Николаев", "Степанов", "Яковлев", "Сорокин", "Романов",
            "Захаров", "Борисов", "Королев", "Герасимов", "Пономарев", "Григорьев", "Лазарев", "Медведев",
            "Ершов", "Никитин", "Соболев", "Рябов", "Поляков"]
MALE_NAMES = ["Алексей", "Андрей", "Борис", "Вадим", "Виктор", "Дмитрий", "Евгений", "Игорь", "Илья", "Кирилл",
              "Максим", "Михаил", "Никита", "Олег", "Павел", "Роман", "Сергей", "Степан", "Артем", "Денис",
              "Егор", "Иван", "Антон", "Глеб"]
FEMALE_NAMES = ["Анна", "Мария", "Елена", "Ольга", "Татьяна", "Наталья", "Ирина", "Светлана", "Юлия", "Дарья",
                "Ксения", "Полина", "Алина", "Вера", "Софья"]
# The fathers' names with the patronymics formed from them (son's, daughter's).
FATHERS = [("Иван", "Иванович", "Ивановна"), ("Петр", "Петрович", "Петровна"), ("Сергей", "Сергеевич", "Сергеевна"),
           ("Андрей", "Андреевич", "Андреевна"), ("Алексей", "Алексеевич", "Алексеевна"),
           ("Виктор", "Викторович", "Викторовна"), ("Николай", "Николаевич", "Николаевна"),
           ("Дмитрий", "Дмитриевич", "Дмитриевна"), ("Михаил", "Михайлович", "Михайловна"),
           ("Юрий", "Юрьевич", "Юрьевна"), ("Олег", "Олегович", "Олеговна"), ("Павел", "Павлович", "Павловна"),
           ("Роман", "Романович", "Романовна")]
OTHER_DOCS = {55: "Паспорт 1234 567890", 56: "Паспорт 45 07 1234567", 57: "Паспорт 123 456 7890123",
              58: "Паспорт 46 01 12345"}


def patronymic(father, female):
    """The patronymic from a father's name: -ович/-овна after a hard consonant, -евич/-евна after й
    (which gives way to е: Сергей, Сергеевич), with the irregular Михаил, Павел and Юрий."""
    irregular = {"Михаил": "Михайл", "Павел": "Павл", "Юрий": "Юрь"}
    if father in irregular:
        stem, soft = irregular[father], father == "Юрий"
    elif father.endswith("й"):
        stem, soft = father[:-1], True
    else:
        stem, soft = father, False
    if soft:
        return stem + ("евна" if female else "евич")
    return stem + ("овна" if female else "ович")


for _name, _son, _daughter in FATHERS:
    assert patronymic(_name, False) == _son and patronymic(_name, True) == _daughter, _name


def build_students():
    rng = random.Random(7)
    by_pos = {}
    for g, (years, members) in STUDENT_GROUPS.items():
        for k, (pos, sub, female) in enumerate(members):
            by_pos[pos] = dict(idg=g, idgg=sub, pol=female, years=years, k=k)
    assert sorted(by_pos) == list(range(1, 59))
    surnames = SURNAMES[:]
    rng.shuffle(surnames)
    used = set()
    docs = set()
    out = []
    for pos in range(1, 59):
        s = by_pos[pos]
        female = s["pol"] == 1
        if pos == 32:
            fam, otch = out[30]["fam"], out[30]["otch"]
            im = next(n for n in MALE_NAMES if n != out[30]["im"])
        else:
            fam = surnames.pop() + ("а" if female else "")
            im = rng.choice(FEMALE_NAMES if female else MALE_NAMES)
            otch = patronymic(rng.choice(FATHERS)[0], female)
        assert (fam, im, otch) not in used
        used.add((fam, im, otch))
        assert 5 <= len(fam) <= 10 and 4 <= len(im) <= 9 and 7 <= len(otch) <= 13, (fam, im, otch)
        if pos in FIXED_BIRTH:
            birth = FIXED_BIRTH[pos]
        else:
            first, last = s["years"]
            year = first if s["k"] == 0 else (last if s["k"] == 1 else rng.randint(first, last))
            month = rng.randint(4, 12) if year == 1997 else rng.randint(1, 12)
            day = rng.randint(1, 28)
            if year == 2004:
                month = min(month, 6)
            birth = dt.date(year, month, day)
        if pos in OTHER_DOCS:
            doc = OTHER_DOCS[pos]
        else:
            doc = "Паспорт %02d %02d %06d" % (rng.randint(1, 99), rng.randint(0, 20), rng.randint(0, 999999))
        assert doc not in docs
        docs.add(doc)
        out.append(dict(fam=fam, im=im, otch=otch, idg=s["idg"], idgg=s["idgg"], pol=s["pol"], birth=birth, doc=doc))
    return out


def main():
    rows = read_workload()
    assert len(rows) == 351
    for r in rows:
        r["ch"] = lessons_per_cycle(r)
    assert sum(r["ch"] for r in rows) == sum(SET_SIZES) == 990
    lessons = layout_lessons(rows)
    students = build_students()

    w = sys.stdout.write
    w("// Generated by tools/gen_sample.py from the sample workload; do not edit by hand.\n")
    w("// The sample main timetable: every lesson as day of the cycle (0..11: Monday..Saturday of week 1,\n")
    w("// then of week 2), lesson number, workload row and classroom, in teacher, day, lesson order.\n")
    w('#include "sample_data.h"\n\nnamespace sample::detail {\n\n// clang-format off\n')
    w("const LessonRow kLessons[] = {\n")
    for k in range(0, len(lessons), 8):
        chunk = lessons[k:k + 8]
        w("    " + " ".join("{%d, %d, %d, %d}," % (l["slot"][0], l["slot"][1], l["row"]["idn"], l["ida"])
                            for l in chunk) + "\n")
    w("};\n// clang-format on\nconst int kLessonCount = sizeof(kLessons) / sizeof(kLessons[0]);\n\n")
    w("const int kLessonSetSizes[10] = {%s};\n\n" % ", ".join(map(str, SET_SIZES)))
    w("// clang-format off\nconst StudentRow kStudents[] = {\n")
    for s in students:
        w('    {"%s", "%s", "%s", %d, %d, %d, %d, %d, %d, "%s"},\n' % (
            s["fam"], s["im"], s["otch"], s["idg"], s["idgg"], s["pol"], s["birth"].year, s["birth"].month,
            s["birth"].day, s["doc"]))
    w("};\n// clang-format on\nconst int kStudentCount = sizeof(kStudents) / sizeof(kStudents[0]);\n\n")
    w("}  // namespace sample::detail\n")


if __name__ == "__main__":
    main()

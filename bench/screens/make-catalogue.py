#!/usr/bin/env python3
"""Writes a large catalogue for the screens benchmark when the catalogue maker has none: the
tiny catalogue's schema with 2,500 categories in four levels and one product group of 2,000
products (the other groups hold a few products each)."""
import random
import shutil
import sqlite3
import sys

TRANSLIT = [("щ", "shh"), ("ш", "sh"), ("ч", "ch"), ("ц", "cz"), ("ю", "yu"), ("я", "ya"), ("ё", "yo"),
            ("ж", "zh"), ("ъ", "``"), ("ы", "y'"), ("э", "e`"), ("а", "a"), ("б", "b"), ("в", "v"),
            ("г", "g"), ("д", "d"), ("е", "e"), ("з", "z"), ("и", "i"), ("й", "j"), ("к", "k"), ("л", "l"),
            ("м", "m"), ("н", "n"), ("о", "o"), ("п", "p"), ("р", "r"), ("с", "s"), ("т", "t"), ("у", "u"),
            ("ф", "f"), ("х", "x"), ("ь", "`")]

NOUNS = ["Автоматические выключатели", "Устройства защитного отключения", "Розетки", "Выключатели",
         "Светильники", "Прожекторы", "Кабель-каналы", "Щиты распределительные", "Клеммы", "Контакторы",
         "Реле времени", "Счётчики", "Лампы светодиодные", "Удлинители", "Короба", "Трансформаторы"]
WORDS = ["модульные", "накладные", "встраиваемые", "промышленные", "бытовые", "уличные", "настенные",
         "потолочные", "влагозащищённые", "компактные", "силовые", "серии Профи", "серии Мира", "серии Норма"]


def translit(text):
    text = text.lower()
    for cyr, lat in TRANSLIT:
        text = text.replace(cyr, lat)
    return text


def main(base, out):
    shutil.copyfile(base, out)
    db = sqlite3.connect(out)
    for table in ("product_category", "product", "object_has_spec", "spec_values", "product_has_file",
                  "product_category_has_file", "product_category_has_sphere", "product_category_has_func"):
        db.execute("DELETE FROM " + table)
    rnd = random.Random(7)
    rows = [(1, 0, "Каталог", "katalog", 1, 0, 0)]
    next_id = [100]

    def add(parent, level, sort, is_group):
        cid = next_id[0]
        next_id[0] += 1
        title = "%s %s %d" % (rnd.choice(NOUNS), rnd.choice(WORDS), cid)
        rows.append((cid, parent, title, translit(title), rnd.choice([1, 3]), sort, is_group))
        return cid

    groups = []
    for t in range(12):
        top = add(1, 0, t, 0)
        for a in range(8):
            mid = add(top, 1, a, 0)
            for b in range(8):
                low = add(mid, 2, b, 0)
                for c in range(2 if len(rows) < 2500 - 2 else 0):
                    if len(rows) <= 2500:
                        groups.append(add(low, 3, c, 1))
    while len(rows) <= 2500:
        groups.append(add(rows[-1][1], 3, 9, 1))
    db.executemany("INSERT INTO product_category (product_category_id, parent_id, title, name, brand_id, sort_order,"
                   " is_prod_group, nav_path, nav_path_title, description) VALUES (?, ?, ?, ?, ?, ?, ?, 'catalog/x/',"
                   " 'Каталог / x', '')", rows)
    big = groups[0]
    products = []
    pid = 1000000
    for i in range(2000):
        products.append((pid, big, "Выключатель автоматический ВА-%d %dP C%d" % (100 + i % 50, 1 + i % 4, 6 + i % 58),
                         "VA %d" % i, 10000 + i * 37, "шт", 1, 12, 0.1, 0.0002, 18, 90, 75, "4600000%06d" % i, ""))
        pid += 1
    for g in groups[1:]:
        for i in range(rnd.randint(0, 4)):
            products.append((pid, g, "Изделие %d" % pid, "item %d" % pid, 5000 + pid % 1000, "шт", 1, 10, 0.2, 0.001,
                             10, 10, 10, "4600001%06d" % pid, ""))
            pid += 1
    db.executemany("INSERT INTO product VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", products)
    db.execute("INSERT INTO spec_values VALUES (?, 1, 1, 'Номинальный ток, А', 1, ?)",
               (big, "[" + ",".join('"%d"' % (6 + i) for i in range(58)) + "]"))
    db.execute("INSERT INTO spec_values VALUES (?, 2, 1, 'Число полюсов', 1, '[\"1\",\"2\",\"3\",\"4\"]')", (big,))
    db.commit()
    print(big)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

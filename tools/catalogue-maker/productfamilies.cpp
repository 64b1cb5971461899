/*
 * Holds the table of product families from which catalogue content can be generated, and turns a
 * choice of values into a product title. Small helpers convert compact UTF-8 literals into the
 * structures; the table is built once, on first use, and then shared read-only. Its numbers are
 * references by id: an axis names a specification group, and a family names spheres and functions
 * by their one-based position in the lists further down. The vocabulary writer stores those lists
 * under the same ids, so table and lists have to change together.
 */
#include "productfamilies.h"

#include "cataloguewriter.h"

namespace {

// Cuts a bar-separated literal into its parts: "1P|2P|3P|4P" gives four strings with indexes 0 to
// 3. Text without a bar gives a list of one, and an empty part between two bars would be kept as
// an empty value.
QStringList split(const char *text) {
    return QString::fromUtf8(text).split('|');
}

// The default format "%1" puts the value into the title as it is. Passing "" does the opposite and
// keeps the value out of the title, so leaving the argument out is not the same as passing an
// empty string.
ProductAxis axis(const char *spec, int group, bool main, const char *values, const char *format = "%1") {
    return ProductAxis{QString::fromUtf8(spec), group, main, split(values), QString::fromUtf8(format)};
}

// Measure and rate default to single pieces, so an entry names them only when it differs, such as
// cable duct by the metre with a rate of 2.
ProductFamily family(const char *section, const char *subgroup, const char *noun, const char *series,
                     QVector<ProductAxis> axes, int price, int picture, QVector<int> spheres, QVector<int> funcs,
                     const char *measure = "шт", double rate = 1) {
    // The braces fill the members by position, so this order has to follow the declaration of
    // ProductFamily. Swapping price and picture, both int, would still compile.
    return ProductFamily{QString::fromUtf8(section),
                         QString::fromUtf8(subgroup),
                         QString::fromUtf8(noun),
                         split(series),
                         axes,
                         price,
                         picture,
                         QString::fromUtf8(measure),
                         rate,
                         spheres,
                         funcs};
}

// Section titles are shared constants because sections() tells sections apart by comparing text; a
// spelling that differed in one entry would come out as a section of its own.
const char kModular[] = "Модульное оборудование";
const char kWiring[] = "Электроустановочные изделия";
const char kEnclosures[] = "Корпуса и щиты";
const char kDucts[] = "Кабеленесущие системы";
const char kLighting[] = "Светотехника";
const char kInstall[] = "Электромонтажные изделия";

const char kColours[] = "белый|бежевый|слоновая кость|чёрный|алюминий|антрацит";

// The sizes of the axes multiply into the number of combinations per series. For the first entry
// that is 4 pole counts, 3 curves, 10 currents and 3 breaking capacities: 4 x 3 x 10 x 3 = 360, or
// 2880 over its 8 series.
QVector<ProductFamily> makeFamilies() {
    // Several of these named axes, poles and colour among them, serve more than one family, so a
    // change here reaches each of those. A family that needs another range, such as 2P and 4P
    // only, builds its own axis with the same specification title.
    const auto poles = axis("Число полюсов", 1, true, "1P|2P|3P|4P");
    const auto curve = axis("Характеристика срабатывания", 2, false, "B|C|D", "%1");
    // The tilde glues the current to the part before it, so this axis has to follow the curve
    // directly: "C" and 16 become "C16". Placed right after the pole count, it would read "1P16".
    const auto current = axis("Номинальный ток, А", 1, true, "6|10|13|16|20|25|32|40|50|63", "~%1");
    const auto leakage = axis("Ток утечки, мА", 2, true, "10|30|100|300", "%1мА");
    const auto ip = axis("Степень защиты", 4, true, "IP20|IP31|IP41|IP54|IP65");
    const auto colour = axis("Цвет", 3, false, kColours);
    const auto power = axis("Мощность, Вт", 2, true, "10|18|24|30|36|40|50|70|100");
    const auto cct = axis("Цветовая температура, К", 2, false, "3000|4000|6500", "%1К");
    // Axis order inside an entry is the order of the values in the title, and it is also what
    // choice[i] refers to. Articles that differ only on an axis with an empty format get the same
    // title: a horizontal and a vertical frame read alike. Decimal values such as "4,5" are text
    // with a comma, not numbers.
    return {
        family(kModular, "Автоматические выключатели", "Выключатель автоматический",
               "ВА-101|ВА-103|ВА-105|ВА-47-29|ВА-47-63|*ВА-201 \"Профи\"|*ВА-203 \"Профи\"|ВА-63 \"Эконом\"",
               {poles, curve, current, axis("Отключающая способность, кА", 2, false, "4,5|6|10", "%1кА")}, 36700, 0,
               {1, 2, 3}, {1}),
        family(
            kModular, "Устройства защитного отключения", "Выключатель дифференциальный",
            "УЗО-30|УЗО-100|УЗО-300|ВДТ-40|*ВДТ-63 \"Профи\"",
            {axis("Число полюсов", 1, true, "2P|4P"), axis("Номинальный ток, А", 1, true, "16|25|32|40|63|80", "%1А"),
             leakage, axis("Тип по току утечки", 2, false, "AC|A", "тип %1")},
            149000, 5, {1, 2, 3}, {2}),
        family(kModular, "Дифференциальные автоматы", "Автоматический выключатель дифференциального тока",
               "АВДТ-32|АВДТ-34|АД-12|АД-14",
               {axis("Число полюсов", 1, true, "1P+N|3P+N"), curve,
                axis("Номинальный ток, А", 1, true, "6|10|16|20|25|32|40", "~%1"),
                axis("Ток утечки, мА", 2, true, "10|30|100", "%1мА")},
               189000, 5, {1, 3}, {1, 2}),
        family(kModular, "Рубильники и переключатели", "Выключатель нагрузки", "ВН-32|ВН-63|ПК-1",
               {poles, axis("Номинальный ток, А", 1, true, "20|32|40|63|80|100", "%1А"),
                axis("Исполнение", 3, false, "с рукояткой|с ключом|с индикацией", "%1")},
               52000, 0, {1, 2}, {4}),
        family(kModular, "Контакторы модульные", "Контактор модульный", "КМ-20|КМ-25|КМ-63",
               {axis("Контакты", 1, true, "1НО+1НЗ|2НО|4НО|2НО+2НЗ"),
                axis("Номинальный ток, А", 1, true, "20|25|40|63", "%1А"),
                axis("Напряжение катушки", 2, false, "~230 В|~24 В|=24 В", "%1")},
               98000, 0, {2, 3}, {4}),
        family(kModular, "Ограничители перенапряжения", "Ограничитель перенапряжения", "ОПН-1|ОПН-2",
               {axis("Класс испытаний", 1, true, "B|C|B+C", "класс %1"), poles,
                axis("Максимальный ток разряда, кА", 2, false, "20|40|60", "%1кА")},
               215000, 5, {1, 2, 4}, {3}),
        family(kModular, "Реле и таймеры", "Реле модульное", "РН-1|РВ-1|ТЭ-1",
               {axis("Назначение", 1, true, "контроля напряжения|времени|импульсное|приоритетное", "%1"),
                axis("Напряжение питания", 2, false, "~230 В|~24 В|=12 В|=24 В", "%1"),
                axis("Число модулей", 3, false, "1|2", "%1 мод.")},
               124000, 0, {1, 3}, {4}),
        family(kModular, "Шины и аксессуары", "Шина соединительная", "ШС-1|ШС-3",
               {axis("Число полюсов", 1, true, "1P|2P|3P|4P|1P+N|3P+N"),
                axis("Номинальный ток, А", 1, true, "63|80|100", "%1А"),
                axis("Шаг, модулей", 3, false, "12|24|54", "%1 мод.")},
               29000, 2, {1, 2, 3}, {6}),
        family(kWiring, "Розетки", "Розетка", "*Мира|*Лада|*Классика|*Эко|*Вега|*O'Line",
               {axis("Тип", 1, true, "одинарная|двойная|с заземлением|с крышкой|с USB", "%1"), colour,
                axis("Способ монтажа", 3, false, "скрытая установка|открытая установка", "")},
               15900, 1, {1, 3}, {4}),
        family(kWiring, "Выключатели", "Выключатель", "*Мира|*Лада|*Классика|*Эко|*Вега|*O'Line",
               {axis("Тип", 1, true, "одноклавишный|двухклавишный|трёхклавишный|проходной|с подсветкой", "%1"), colour,
                axis("Способ монтажа", 3, false, "скрытая установка|открытая установка", "")},
               13900, 1, {1, 3}, {4}),
        family(kWiring, "Рамки", "Рамка", "*Мира|*Лада|*Классика|*Эко|*Вега|*O'Line",
               {axis("Число постов", 1, true, "1|2|3|4|5", "%1-местная"), colour,
                axis("Ориентация", 3, false, "горизонтальная|вертикальная|универсальная", "")},
               7900, 1, {1, 3}, {8}),
        family(kWiring, "Диммеры и датчики", "Светорегулятор", "*Мира|*Лада|*Вега",
               {axis("Мощность, Вт", 2, true, "300|500|600|1000", "%1 Вт"), colour,
                axis("Управление", 1, false, "поворотный|кнопочный|сенсорный", "%1")},
               89000, 1, {1, 3}, {5}),
        family(kWiring, "Удлинители и колодки", "Удлинитель", "УК-3|УК-4|*УК-6 \"Профи\"",
               {axis("Число гнёзд", 1, true, "2|3|4|5|6", "%1 гн."),
                axis("Длина шнура, м", 3, true, "1,5|3|5|7|10", "%1 м"),
                axis("Заземление", 2, false, "с заземлением|без заземления", "%1")},
               34900, 1, {1, 3}, {4}),
        family(kEnclosures, "Щиты распределительные навесные", "Щит распределительный навесной", "ЩРН-П|ЩРН-М|ЩРН-IP54",
               {axis("Число модулей", 1, true, "4|6|9|12|18|24|36|48|72", "на %1 мод."), ip,
                axis("Дверца", 3, false, "непрозрачная|прозрачная", "")},
               89000, 2, {1, 2, 3}, {6}),
        family(kEnclosures, "Щиты распределительные встраиваемые", "Щит распределительный встраиваемый", "ЩРВ-П|ЩРВ-М",
               {axis("Число модулей", 1, true, "12|18|24|36|48|72", "на %1 мод."),
                axis("Степень защиты", 4, true, "IP31|IP41|IP54"),
                axis("Дверца", 3, false, "непрозрачная|прозрачная|с замком", "")},
               119000, 2, {1, 3}, {6}),
        family(kEnclosures, "Щиты учёта", "Щит учёта", "ЩУ-1|ЩУ-3",
               {axis("Число модулей", 1, true, "4|6|9|12", "на %1 мод."), ip,
                axis("Окно для счётчика", 3, false, "с окном|без окна", "%1")},
               159000, 2, {1, 4, 5}, {6}),
        family(kEnclosures, "Корпуса металлические", "Корпус металлический", "ЩМП-IP31|ЩМП-IP54|ЩМП-IP66",
               {axis("Габариты, мм", 1, true,
                     "250x300x140|400x300x155|500x400x220|650x500x220|800x650x250|1000x650x285", "%1"),
                axis("Монтажная панель", 3, false, "с панелью|без панели", "%1"),
                axis("Цвет", 3, false, "серый RAL 7035|чёрный RAL 9005", "")},
               259000, 2, {2, 4}, {6}),
        family(
            kEnclosures, "Коробки распределительные", "Коробка распределительная", "КР-IP44|КР-IP55|КР-IP67",
            {axis("Габариты, мм", 1, true, "70x70x40|80x80x50|100x100x50|150x110x70|190x140x70", "%1"),
             axis("Число вводов", 3, false, "4|6|8|10", "%1 ввода"), axis("Цвет", 3, false, "серый|белый|чёрный", "")},
            6900, 2, {1, 2, 4, 5}, {8}),
        family(
            kEnclosures, "Боксы пластиковые", "Бокс пластиковый", "КМПн|КМПв",
            {axis("Число модулей", 1, true, "2|4|6|8|12|18|24", "на %1 мод."),
             axis("Степень защиты", 4, true, "IP30|IP40|IP55"), axis("Цвет", 3, false, "белый|серый|прозрачный", "")},
            18900, 2, {1, 3}, {6}),
        family(kDucts, "Кабель-каналы", "Кабель-канал", "КК-Стандарт|КК-Премиум|КК-Эко",
               {axis("Размер, мм", 1, true, "12x12|16x16|20x10|25x16|40x16|40x25|60x40|80x40|100x60", "%1 мм"),
                axis("Цвет", 3, false, "белый|серый|чёрный|коричневый"), axis("Длина, м", 3, false, "2", "%1 м")},
               4900, 3, {1, 3}, {7}, "м", 2),
        family(
            kDucts, "Гофрированные трубы", "Труба гофрированная", "ПВХ|ПНД|ППЛ",
            {axis("Диаметр, мм", 1, true, "16|20|25|32|40|50", "d%1"),
             axis("Зонд", 3, false, "с зондом|без зонда", "%1"), axis("Цвет", 3, false, "серый|чёрный|оранжевый", ""),
             axis("Длина бухты, м", 3, false, "25|50|100", "%1 м")},
            1900, 3, {1, 2, 4}, {7}, "м", 1),
        family(kDucts, "Трубы жёсткие", "Труба жёсткая", "ПВХ-Ж|ПВХ-Ж \"Профи\"",
               {axis("Диаметр, мм", 1, true, "16|20|25|32|40|50|63", "d%1"),
                axis("Цвет", 3, false, "серый|белый|чёрный"), axis("Длина, м", 3, false, "2|3", "%1 м")},
               5900, 3, {2, 4}, {7}, "м", 3),
        family(kDucts, "Лотки металлические", "Лоток металлический", "ЛП|ЛН|ЛЛ",
               {axis("Ширина, мм", 1, true, "50|100|150|200|300|400|500|600", "%1"),
                axis("Высота борта, мм", 1, true, "50|80|100", "x%1"),
                axis("Толщина, мм", 3, false, "0,7|1,0|1,2", "x%1")},
               45000, 3, {2, 4}, {7}, "м", 3),
        family(kDucts, "Аксессуары для кабель-каналов", "Угол внутренний", "КК-Стандарт|КК-Премиум|КК-Эко",
               {axis("Размер, мм", 1, true, "12x12|16x16|20x10|25x16|40x16|40x25|60x40", "для %1 мм"),
                axis("Цвет", 3, false, "белый|серый|чёрный|коричневый")},
               1200, 3, {1, 3}, {7}),
        family(kDucts, "Стяжки и крепёж", "Хомут нейлоновый", "ХС|ДХ",
               {axis("Размер, мм", 1, true, "2,5x100|3,6x150|3,6x200|4,8x250|4,8x300|7,6x400", "%1"),
                axis("Цвет", 3, false, "белый|чёрный"), axis("Упаковка, шт", 3, false, "100|500", "(%1 шт)")},
               14900, 3, {1, 2, 4, 5}, {8}, "уп", 1),
        family(kLighting, "Светильники офисные", "Светильник светодиодный", "ДВО-6565|ДПО-600|Армстронг",
               {axis("Мощность, Вт", 2, true, "18|24|36|40|50", "%1 Вт"), cct,
                axis("Рассеиватель", 3, false, "опал|призма|микропризма", "%1")},
               89000, 4, {3}, {5}),
        family(kLighting, "Светильники промышленные", "Светильник промышленный", "ДСП-IP65|ЛСП-2x36",
               {power, cct, axis("Степень защиты", 4, true, "IP54|IP65|IP67")}, 129000, 4, {2, 4, 5}, {5}),
        family(kLighting, "Прожекторы", "Прожектор светодиодный", "СДО-06|СДО-07|*СДО \"Профи\"",
               {axis("Мощность, Вт", 2, true, "10|20|30|50|70|100|150|200", "%1 Вт"), cct,
                axis("Цвет корпуса", 3, false, "чёрный|серый|белый", "")},
               69000, 4, {2, 4, 5}, {5}),
        family(kLighting, "Лампы светодиодные", "Лампа светодиодная", "A60|A65|C37 \"Свеча\"|G45 \"Шар\"|R63|R50",
               {axis("Мощность, Вт", 2, true, "5|7|9|11|13|15|20", "%1 Вт"), cct, axis("Цоколь", 1, true, "E27|E14")},
               8900, 4, {1, 3}, {5}, "шт", 10),
        family(kLighting, "Уличные светильники", "Светильник уличный", "ДКУ-50|ДКУ-100",
               {axis("Мощность, Вт", 2, true, "30|50|80|100|150", "%1 Вт"), cct,
                axis("Кривая силы света", 2, false, "Ш|Г|К", "КСС %1")},
               459000, 4, {4, 5}, {5}),
        family(kLighting, "Аварийные светильники", "Светильник аварийный", "ССА-1|ССА-2",
               {axis("Время автономной работы, ч", 2, true, "1|3|8", "%1 ч"),
                axis("Режим", 1, false, "постоянный|непостоянный", "%1"), axis("Степень защиты", 4, true, "IP20|IP65")},
               179000, 4, {2, 3, 4}, {5}),
        family(kLighting, "Светодиодные ленты", "Лента светодиодная", "ЛСЛ-12|ЛСЛ-24",
               {axis("Мощность, Вт/м", 2, true, "4,8|9,6|14,4|19,2", "%1 Вт/м"), cct,
                axis("Степень защиты", 4, true, "IP20|IP65|IP68")},
               39000, 4, {1, 3}, {5}, "м", 5),
        family(kInstall, "Клеммы и зажимы", "Зажим соединительный", "СИЗ|КР|ВКЛ",
               {axis("Сечение, мм²", 1, true, "0,5-2,5|1-4|2,5-6|4-10", "%1 мм²"),
                axis("Число проводов", 1, false, "2|3|5", "на %1 пр."),
                axis("Упаковка, шт", 3, false, "50|100", "(%1 шт)")},
               19900, 0, {1, 2, 3}, {8}, "уп", 1),
        family(kInstall, "Наконечники и гильзы", "Наконечник кабельный", "НШВИ|ТМЛ|ГМЛ",
               {axis("Сечение, мм²", 1, true, "0,75|1,5|2,5|4|6|10|16|25|35", "%1 мм²"),
                axis("Упаковка, шт", 3, false, "10|50|100", "(%1 шт)")},
               9900, 0, {2, 4}, {8}, "уп", 1),
        family(kInstall, "Изоляционные материалы", "Изолента ПВХ", "ИЛ|ТУТ",
               {axis("Ширина, мм", 1, true, "15|19|25", "%1 мм"), axis("Длина, м", 3, false, "10|20|25", "%1 м"),
                axis("Цвет", 3, false, "синий|красный|жёлто-зелёный|чёрный|белый")},
               4900, 0, {1, 2, 4, 5}, {8}),
        family(kInstall, "Инструмент", "Инструмент электромонтажный", "ИЭ|*ИЭ \"Профи\"|ИД-1000",
               {axis("Вид", 1, true, "пресс-клещи|стриппер|отвёртка|бокорезы|кабелерез", "%1"),
                axis("Исполнение", 3, false, "стандарт|диэлектрическое 1000 В", "%1"),
                axis("Размер", 3, false, "160 мм|180 мм|200 мм", "%1")},
               59000, 0, {1, 2}, {8}),
    };
}

}  // namespace

// The static local is filled by the first call, and C++ guarantees that this happens once even
// with several threads. The reference stays valid until the program ends, and the order of
// families is the same on each call.
const QVector<ProductFamily> &ProductFamilies::all() {
    static const QVector<ProductFamily> families = makeFamilies();
    return families;
}

// Sections come in the order of their first family, so the result is stable, and the entries of
// one section need not stand together in the table. The linear search is cheap for the six
// sections there are.
QStringList ProductFamilies::sections() {
    QStringList names;
    for (const ProductFamily &f : all()) {
        if (!names.contains(f.section)) {
            names << f.section;
        }
    }
    return names;
}

// The group argument of an axis refers to these ids. Groups 3 and 4 have the same sort value 3, so
// sorting by that alone leaves their order open. Group 5 is unpublished, and no axis in the table
// above uses it.
const QVector<ProductFamilies::SpecGroup> &ProductFamilies::specGroups() {
    static const QVector<SpecGroup> groups = {
        {1, QStringLiteral("Основные характеристики"), 1, true},
        {2, QStringLiteral("Электрические параметры"), 2, true},
        {3, QStringLiteral("Конструкция"), 3, true},
        {4, QStringLiteral("Условия эксплуатации"), 3, true},
        {5, QStringLiteral("Служебные данные"), 9, false},
    };
    return groups;
}

// A position plus one is the id, so {1, 3} in a family means the first and the third title. New
// titles belong at the end: an insertion in the middle would shift the meaning of the numbers in
// the table without any compile error.
QStringList ProductFamilies::spheres() {
    return {QStringLiteral("Жилые здания"), QStringLiteral("Промышленные объекты"), QStringLiteral("Офисы и торговля"),
            QStringLiteral("Инфраструктура"), QStringLiteral("Сельское хозяйство")};
}

// Numbered the same way: {7}, used by the cable ducts, is the seventh title. Ids up to 8 occur in
// the table, so the list must not become shorter.
QStringList ProductFamilies::funcs() {
    return {QStringLiteral("Защита от перегрузки"),
            QStringLiteral("Защита от утечки тока"),
            QStringLiteral("Защита от перенапряжения"),
            QStringLiteral("Коммутация"),
            QStringLiteral("Освещение"),
            QStringLiteral("Распределение электроэнергии"),
            QStringLiteral("Прокладка кабеля"),
            QStringLiteral("Монтаж")};
}

// Joins the noun, the series and one formatted value per axis. With series "ВА-101" and choice {0,
// 1, 3, 0} on the first family the values are 1P, C, 16 and 4,5, and the title is "Выключатель
// автоматический ВА-101 1P C16 4,5кА". The hidden list is appended to, not cleared, so a caller
// that reuses one has to empty it between articles.
QString ProductFamilies::productTitle(const ProductFamily &family, const QString &series, const QVector<int> &choice,
                                      QStringList *hidden) {
    // Two parts exist from the start, so parts.last() below is valid even if the first axis has a
    // tilde format. The series goes in exactly as passed, including any leading "*".
    QStringList parts{family.noun, series};
    // Stops at the shorter of the two lists: a choice with fewer entries than axes gives a title
    // without the remaining values, and surplus entries are ignored.
    for (int i = 0; i < choice.size() && i < family.axes.size(); ++i) {
        const ProductAxis &a = family.axes.at(i);
        // Each choice must lie between 0 and the number of values minus 1; at() asserts this in
        // debug builds and does not correct it.
        const QString value = a.values.at(choice.at(i));
        if (a.format.isEmpty()) {
            if (hidden) {
                *hidden << value;
            }
        } else if (a.format.startsWith('~')) {
            // mid(1) drops the tilde, and the rest is appended to the last part instead of
            // starting a new one, so join() puts no space between them.
            parts.last() += a.format.mid(1).arg(value);
        } else {
            // An ordinary format opens a new part and may carry its own text around the value: "на
            // %1 мод." with 12 gives "на 12 мод.".
            parts << QString(a.format).arg(value);
        }
    }
    return parts.join(' ');
}

// Rows go in by position, so the values must match the column order of each table. Loop index 0
// becomes id 1, which keeps the stored ids in step with the numbers the families use.
void ProductFamilies::writeVocabularies(CatalogueWriter &w) {
    const QStringList sphereTitles = spheres();
    for (int i = 0; i < sphereTitles.size(); ++i) {
        w.insert("product_category_sphere", {i + 1, sphereTitles.at(i)});
    }
    const QStringList funcTitles = funcs();
    for (int i = 0; i < funcTitles.size(); ++i) {
        w.insert("product_category_func", {i + 1, funcTitles.at(i)});
    }
    // Two published categories share a sort order; one is not published.
    w.insert("file_category", {1, QStringLiteral("Инструкции"), 1, 1});
    w.insert("file_category", {2, QStringLiteral("Сертификаты"), 2, 1});
    w.insert("file_category", {3, QStringLiteral("Каталоги"), 3, 1});
    w.insert("file_category", {4, QStringLiteral("Служебные"), 4, 0});
    // Id 5 has sort 3 and so belongs beside id 3, ahead of the unpublished id 4: neither the ids
    // nor the order of insertion equal the sort order here.
    w.insert("file_category", {5, QStringLiteral("Паспорта"), 3, 1});
}

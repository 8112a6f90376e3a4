/*
 * Supplies the goods of a demo repair shop: kinds of device with their faults, repairs and
 * accessories, a catalogue of brands and models, outside services, and random picks of a category
 * and a serial number. The tables are built once, on first use, and handed out by const reference.
 * They refer to each other by list index: a model holds the positions of its brand in brands() and
 * of its category in categories(), while modelsOf and usedModels return positions in models(). The
 * only randomness comes from the DemoRandom the caller passes in.
 */
#include "bench/DemoDevices.h"

#include "bench/DemoRandom.h"

using namespace Qt::StringLiterals;

namespace DemoDevices {

namespace {

// The value of each name is the index of its entry in categories(), and Model::category and the
// services' category lists hold the same numbers. Inserting a name in the middle renumbers those
// after it; a name added at the end must also replace Iron in the size that buildCategories uses.
enum Kind {
    Tv,
    Phone,
    Laptop,
    Tablet,
    Washer,
    Vacuum,
    Coffee,
    Microwave,
    Audio,
    Fridge,
    Camera,
    Tool,
    Console,
    AirCon,
    Iron,
};

// Each pointer must lead to text that ends in a zero character, as a string literal does, because
// fromUtf16 gets no length here and reads up to that character. The text is copied into the
// QString.
QStringList list(std::initializer_list<const char16_t *> items)
{
    QStringList l;
    for (const char16_t *item : items)
        l << QString::fromUtf16(item);
    return l;
}

// Alternating finding, repair: what the bench found and what it did about it.
QList<Fix> fixes(std::initializer_list<const char16_t *> pairs)
{
    QList<Fix> l;
    // Steps two strings at a time and looks one place ahead, so an unpaired string at the end is
    // left out: five strings give two pairs. The test against end() comes first, so an empty list
    // stops before it + 1 is worked out.
    for (auto it = pairs.begin(); it != pairs.end() && it + 1 != pairs.end(); it += 2)
        l.append({ QString::fromUtf16(*it), QString::fromUtf16(*(it + 1)) });
    return l;
}

// Fills the list by index; categories() calls this once and keeps the result. The values of an
// entry are matched to members by position, so two neighbouring numbers or two string lists that
// change places still compile but end up in the wrong members.
QList<Category> buildCategories()
{
    // Iron is the last Kind, with the value 14, so this makes all 15 entries up front. The
    // assignments below need them to exist, as indexing does not grow a QList.
    QList<Category> c(Iron + 1);
    // The number after the name is the weight pickCategory draws by. The weights of all categories
    // add up to 100, so 18 means about 18 draws in 100; pickCategory works out the sum itself, so
    // another total would do as well.
    c[Tv] = { u"Телевизор"_s, 18,
        list({ u"Не включва", u"Няма картина, има звук", u"Няма звук", u"Светва и изгасва", u"Тъмен екран",
            u"Чертички по екрана", u"Не реагира на дистанционното", u"Рестартира се сам", u"Не намира каналите",
            u"Пуква и не пали" }),
        fixes({ u"Дефектен захранващ блок", u"Смяна на захранващ блок", u"Изгорели LED ленти на подсветката",
            u"Смяна на LED ленти на подсветката", u"Подути кондензатори в захранването",
            u"Подмяна на кондензатори в захранването", u"Дефектна T-CON платка", u"Смяна на T-CON платка",
            u"Дефектна основна платка", u"Ремонт на основна платка", u"Дефектен инфрачервен приемник",
            u"Смяна на инфрачервен приемник", u"Дефектен тунер", u"Смяна на тунер и настройка на каналите",
            u"Софтуерен проблем", u"Обновяване на софтуера" }),
        list({ u"Дистанционно", u"Захранващ кабел", u"Стойка", u"Крачета", u"Кашон" }), 40, 260, 80, 600,
        list({ u"С дистанционно", u"Без стойка", u"Леки драскотини по рамката", u"С оригиналния кашон",
            u"Без дистанционно" }),
        SerialKind::Letters };
    // Has the largest weight, 24, and is the one category with SerialKind::Imei, which sends
    // serial() into its own branch before the general number shapes are tried.
    c[Phone] = { u"Мобилен телефон"_s, 24,
        list({ u"Не зарежда", u"Счупен дисплей", u"Не се чува при разговор", u"Бързо се разрежда батерията",
            u"Не включва", u"Намокрен", u"Не работи тъчът", u"Не хваща мрежа", u"Не работи камерата",
            u"Забравена парола" }),
        fixes({ u"Дефектна букса за зареждане", u"Смяна на букса за зареждане", u"Счупен дисплей", u"Смяна на дисплей",
            u"Износена батерия", u"Смяна на батерия", u"Окислена платка след намокряне",
            u"Почистване на платка след намокряне", u"Дефектен микрофон", u"Смяна на микрофон", u"Дефектна слушалка",
            u"Смяна на слушалка", u"Дефектен дигитайзер", u"Смяна на дигитайзер", u"Дефектна антена",
            u"Смяна на антенния кабел", u"Дефектна камера", u"Смяна на камера", u"Софтуерен проблем",
            u"Фабрични настройки и обновяване" }),
        list({ u"Зарядно", u"Кабел USB", u"Калъф", u"Без SIM карта", u"С карта памет", u"Протектор" }), 25, 280, 40,
        900,
        list({ u"Със зарядно", u"Без кутия", u"Пукнат протектор", u"Батерия 85%", u"Отключен за всички мрежи",
            u"С кутия и документи" }),
        SerialKind::Imei };
    // The first list and the finding and repair pairs are not matched by position: here nine
    // strings stand against eight pairs.
    c[Laptop] = { u"Лаптоп"_s, 12,
        list({ u"Не включва", u"Прегрява и изключва", u"Счупена панта", u"Не зарежда", u"Бавно работи",
            u"Не работи клавиатурата", u"Счупен дисплей", u"Не зарежда Windows", u"Разлята течност по клавиатурата" }),
        fixes({ u"Задръстен охладител, изсъхнала термопаста", u"Почистване на охладителя и смяна на термопаста",
            u"Дефектна букса за захранване", u"Смяна на букса за захранване", u"Счупена панта и корпус",
            u"Ремонт на панта и корпус", u"Дефектен твърд диск", u"Смяна на диска с SSD и инсталиране на Windows",
            u"Дефектна клавиатура", u"Смяна на клавиатура", u"Счупена матрица", u"Смяна на дисплей",
            u"Вирусна инфекция", u"Преинсталиране на операционната система", u"Дефектна дънна платка",
            u"Ремонт на дънна платка" }),
        list({ u"Зарядно", u"Чанта", u"Мишка", u"Без зарядно" }), 40, 320, 150, 1400,
        list({ u"Със зарядно", u"Нова батерия", u"SSD 512 GB", u"Леки драскотини по капака", u"Без зарядно",
            u"С чанта" }),
        SerialKind::Letters };
    c[Tablet] = { u"Таблет"_s, 4,
        list({ u"Счупен дисплей", u"Не зарежда", u"Не включва", u"Не работи тъчът", u"Бързо се разрежда" }),
        fixes({ u"Счупен дигитайзер", u"Смяна на дигитайзер", u"Дефектна букса за зареждане",
            u"Смяна на букса за зареждане", u"Износена батерия", u"Смяна на батерия", u"Софтуерен проблем",
            u"Преинсталиране на софтуера" }),
        list({ u"Зарядно", u"Калъф", u"Кабел USB" }), 30, 220, 50, 700,
        list({ u"Със зарядно", u"С калъф", u"Без кутия" }), SerialKind::Letters };
    c[Washer] = { u"Пералня"_s, 8,
        list({ u"Не центрофугира", u"Не източва водата", u"Не загрява водата", u"Тече вода отдолу",
            u"Изписва грешка E21", u"Не се отключва вратата", u"Тропа силно при центрофуга", u"Не тръгва програмата" }),
        fixes({ u"Запушена помпа", u"Почистване на помпата", u"Изгорял нагревател", u"Смяна на нагревател",
            u"Износени лагери", u"Смяна на лагери и семеринг", u"Скъсан маншон", u"Смяна на маншон",
            u"Дефектен ключ на вратата", u"Смяна на ключ на вратата", u"Дефектен модул",
            u"Ремонт на управляващия модул", u"Износени четки на мотора", u"Смяна на четки на мотора",
            u"Износени амортисьори", u"Смяна на амортисьори" }),
        list({ u"Без аксесоари", u"Маркуч" }), 50, 280, 120, 450,
        list({ u"Нови лагери", u"Драскотина отстрани", u"Клас А+++" }), SerialKind::Letters };
    c[Vacuum] = { u"Прахосмукачка"_s, 4,
        list({ u"Не засмуква", u"Изключва след минута", u"Не включва", u"Мирише на изгоряло" }),
        fixes({ u"Изгорял мотор", u"Смяна на мотора", u"Дефектен ключ", u"Смяна на ключа", u"Запушен филтър",
            u"Почистване и смяна на филтрите", u"Прекъснат кабел", u"Смяна на навиващия механизъм" }),
        list({ u"Маркуч", u"Тръба", u"Накрайници", u"Торбичка" }), 25, 120, 30, 200,
        list({ u"С всички накрайници", u"Без торбички", u"С резервен филтър" }), SerialKind::Letters };
    c[Coffee] = { u"Кафеавтомат"_s, 7,
        list({ u"Не прави кафе", u"Тече вода", u"Не мели", u"Кафето е студено", u"Не пуска пара",
            u"Изписва почистване" }),
        fixes({ u"Запушен бойлер от котлен камък", u"Декалциране и профилактика", u"Дефектна помпа", u"Смяна на помпа",
            u"Износени уплътнения", u"Смяна на уплътнения", u"Дефектна кафемелачка", u"Ремонт на кафемелачка",
            u"Дефектен термоблок", u"Смяна на термоблок", u"Задръстена варилна група",
            u"Почистване на варилната група" }),
        list({ u"Кана", u"Кана за мляко", u"Без аксесоари", u"Резервоар за вода" }), 35, 220, 60, 500,
        list({ u"След профилактика", u"Без кана за мляко", u"С кана за мляко" }), SerialKind::Letters };
    c[Microwave] = { u"Микровълнова фурна"_s, 3,
        list({ u"Не затопля", u"Искри отвътре", u"Не върти чинията", u"Не включва" }),
        fixes({ u"Дефектен магнетрон", u"Смяна на магнетрон", u"Изгоряла слюда", u"Смяна на слюда",
            u"Дефектен мотор на чинията", u"Смяна на мотор на чинията", u"Изгорял предпазител", u"Смяна на предпазител",
            u"Дефектен високоволтов кондензатор", u"Смяна на високоволтов диод и кондензатор" }),
        list({ u"Чиния", u"Без аксесоари" }), 20, 120, 30, 150, list({ u"С чиния", u"Без чиния" }),
        SerialKind::Letters };
    c[Audio] = { u"Аудио система"_s, 4,
        list({ u"Не чете дискове", u"Няма звук от единия канал", u"Не включва", u"Бучи", u"Не работи Bluetooth" }),
        fixes({ u"Дефектна лазерна глава", u"Смяна на лазерна глава", u"Дефектен усилвател", u"Ремонт на усилвател",
            u"Дефектно захранване", u"Ремонт на захранването", u"Окислени контакти",
            u"Почистване на контактите и регулиране", u"Дефектен Bluetooth модул", u"Смяна на Bluetooth модул" }),
        list({ u"Дистанционно", u"Тонколони", u"Антена" }), 30, 180, 40, 500,
        list({ u"С тонколони", u"С дистанционно", u"Без дистанционно" }), SerialKind::Letters };
    c[Fridge] = { u"Хладилник"_s, 3, list({ u"Не охлажда", u"Шуми силно", u"Тече вода", u"Замръзва отзад" }),
        fixes({ u"Изтекъл фреон", u"Зареждане с фреон и отстраняване на теча", u"Дефектен термостат",
            u"Смяна на термостат", u"Дефектен компресор", u"Смяна на компресор", u"Запушен дренаж",
            u"Почистване на дренажа", u"Дефектен вентилатор", u"Смяна на вентилатор" }),
        list({ u"Без аксесоари" }), 40, 350, 100, 600, list({ u"Клас А++", u"Вдлъбнатина на вратата" }),
        SerialKind::Letters };
    c[Camera] = { u"Фотоапарат"_s, 2, list({ u"Не включва", u"Не фокусира", u"Заял обектив", u"Счупен дисплей" }),
        fixes({ u"Дефектен обектив", u"Ремонт на обектива", u"Дефектна платка", u"Ремонт на платката",
            u"Счупен дисплей", u"Смяна на дисплей", u"Прах по матрицата", u"Почистване на матрицата" }),
        list({ u"Зарядно", u"Батерия", u"Чанта", u"Карта памет" }), 40, 250, 100, 1200,
        list({ u"С обектив 18-55", u"Две батерии", u"С чанта", u"Под 10 000 кадъра" }), SerialKind::Letters };
    c[Tool] = { u"Електроинструмент"_s, 4, list({ u"Не включва", u"Искри", u"Не държи батерията", u"Прегрява" }),
        fixes({ u"Износени четки", u"Смяна на четки", u"Дефектен бутон", u"Смяна на бутон", u"Дефектна батерия",
            u"Смяна на клетки на батерията", u"Изгоряла котва", u"Смяна на котва" }),
        list({ u"Куфар", u"Батерия", u"Зарядно", u"Без аксесоари" }), 20, 150, 40, 400,
        list({ u"С куфар", u"Две батерии и зарядно", u"Без батерия" }), SerialKind::Letters };
    c[Console] = { u"Игрова конзола"_s, 2,
        list({ u"Не чете дискове", u"Прегрява", u"Не включва", u"Дрифт на джойстика", u"Няма картина" }),
        fixes({ u"Дефектна лазерна глава", u"Смяна на лазерна глава", u"Изсъхнала термопаста",
            u"Почистване и смяна на термопаста", u"Дефектен HDMI порт", u"Смяна на HDMI порт", u"Износен аналогов стик",
            u"Смяна на аналогов стик" }),
        list({ u"Джойстик", u"Кабел HDMI", u"Захранващ кабел" }), 40, 200, 150, 900,
        list({ u"С два джойстика", u"С три игри", u"С кутия" }), SerialKind::Letters };
    // The last two numbers are 0 and the list after them is empty, as for Iron below; the thirteen
    // categories above have values in these places.
    c[AirCon] = { u"Климатик"_s, 3,
        list({ u"Не охлажда", u"Тече вода", u"Не реагира на дистанционното", u"Изписва грешка" }),
        fixes({ u"Липса на фреон", u"Зареждане с фреон", u"Запушен дренаж", u"Почистване на дренажа и профилактика",
            u"Дефектна платка", u"Ремонт на платка", u"Дефектен датчик", u"Смяна на датчик" }),
        list({ u"Дистанционно" }), 50, 300, 0, 0, {}, SerialKind::Letters };
    c[Iron] = { u"Ютия"_s, 2, list({ u"Не загрява", u"Тече вода", u"Не пуска пара" }),
        fixes({ u"Дефектен термостат", u"Смяна на термостат", u"Котлен камък", u"Декалциране", u"Прекъснат кабел",
            u"Смяна на кабел" }),
        list({ u"Без аксесоари" }), 15, 60, 0, 0, {}, SerialKind::Letters };
    return c;
}

// Groups models under their brand, so a brand is written once and its place can serve as an index.
// The brand and model names are bare pointers to string literals, which live as long as the
// program; brands() and models() make QStrings of them.
struct BrandModels {
    const char16_t *brand;
    QList<QPair<Kind, const char16_t *>> models;
};

// The catalogue in the order the shop entered it: brands, then their models.
const QList<BrandModels> &catalogue()
{
    // An entry's place becomes the brand index in Model, and a model's running place across all
    // brands becomes its index in models(). A brand added at the end keeps the existing numbers;
    // one in the middle shifts those after it. Each Kind has at least one model here, so modelsOf
    // has something to offer for whatever category pickCategory returns.
    static const QList<BrandModels> all = {
        { u"САМСУНГ",
            { { Tv, u"UE43TU7172U" }, { Tv, u"UE50AU7172" }, { Tv, u"UE55CU8072" }, { Tv, u"QE55Q60B" },
                { Phone, u"Galaxy A52" }, { Phone, u"Galaxy A14" }, { Phone, u"Galaxy S21" }, { Phone, u"Galaxy S10" },
                { Phone, u"Galaxy J5 2016" }, { Phone, u"Galaxy A34 5G" }, { Tablet, u"Galaxy Tab A8" },
                { Washer, u"WW80T4040CE" }, { Washer, u"WW70J5355MW" }, { Microwave, u"MS23K3513AW" },
                { Fridge, u"RB34T600FSA" }, { Vacuum, u"VC07M25E0WR" }, { AirCon, u"AR12TXHQASI" } } },
        { u"LG",
            { { Tv, u"43UN73003LC" }, { Tv, u"55NANO766QA" }, { Tv, u"OLED55C14LB" }, { Tv, u"32LM6300PLA" },
                { Phone, u"K50S" }, { Phone, u"G6" }, { Phone, u"Q6" }, { Washer, u"F4WV508S0" },
                { Washer, u"F2J5NN3W" }, { Microwave, u"MS2042DB" }, { Fridge, u"GBB61PZJMN" }, { Audio, u"CM4360" },
                { AirCon, u"S12EQ" } } },
        { u"SONY",
            { { Tv, u"KD-55X85J" }, { Tv, u"KDL-40WD650" }, { Tv, u"KD-43X75WL" }, { Phone, u"Xperia 10 III" },
                { Phone, u"Xperia XZ1" }, { Audio, u"MHC-V13" }, { Audio, u"CMT-SBT100" }, { Camera, u"Alpha 6000" },
                { Camera, u"Cyber-shot DSC-W830" }, { Console, u"PlayStation 4 Slim" },
                { Console, u"PlayStation 5" } } },
        { u"PHILIPS",
            { { Tv, u"50PUS8506/12" }, { Tv, u"43PFS5505/12" }, { Tv, u"55OLED707/12" }, { Coffee, u"EP2231/40" },
                { Coffee, u"EP3246/70" }, { Vacuum, u"FC9332/09" }, { Vacuum, u"XB2022/01" }, { Iron, u"GC4567/80" },
                { Iron, u"DST7030/20" }, { Audio, u"TAM3505/12" } } },
        { u"BOSCH",
            { { Washer, u"WAN24262BY" }, { Washer, u"WAJ28061BY" }, { Washer, u"WGG14400BY" }, { Fridge, u"KGN39VLEB" },
                { Vacuum, u"BGS05A220" }, { Vacuum, u"BCH3K2851" }, { Coffee, u"TIS30321RW" }, { Coffee, u"TAS1002" },
                { Tool, u"GSR 12V-15" }, { Tool, u"GBH 2-26 DRE" }, { Tool, u"GWS 750-125" },
                { Microwave, u"HMT75M451" } } },
        { u"ГОРЕНИЕ",
            { { Washer, u"WNEI84APS" }, { Washer, u"WE723" }, { Washer, u"WHE72SFS" }, { Fridge, u"RK4182PW4" },
                { Fridge, u"NRK6192AXL4" }, { Microwave, u"MO20A3W" } } },
        { u"PANASONIC",
            { { Tv, u"TX-50JX800E" }, { Tv, u"TX-32FS500E" }, { Microwave, u"NN-ST34HMEPG" },
                { Microwave, u"NN-E22JMMEPG" }, { Audio, u"SC-PM250EG" }, { Camera, u"Lumix DMC-FZ300" } } },
        { u"TOSHIBA",
            { { Tv, u"43UA2063DG" }, { Tv, u"32LL2A63DG" }, { Laptop, u"Satellite C55-C" },
                { Laptop, u"Satellite L50-B" } } },
        { u"NOKIA",
            { { Phone, u"G21" }, { Phone, u"5.4" }, { Phone, u"3310 (2017)" }, { Phone, u"6300 4G" },
                { Phone, u"105" } } },
        { u"HUAWEI",
            { { Phone, u"P30 Lite" }, { Phone, u"P Smart 2021" }, { Phone, u"Y6 2019" }, { Phone, u"Nova 9" },
                { Tablet, u"MatePad T10" }, { Laptop, u"MateBook D15" } } },
        { u"XIAOMI",
            { { Phone, u"Redmi Note 10" }, { Phone, u"Redmi Note 12" }, { Phone, u"Redmi 9A" },
                { Phone, u"Mi 11 Lite" }, { Phone, u"Poco X3 Pro" }, { Vacuum, u"Robot Vacuum S10" },
                { Tablet, u"Pad 5" }, { Tv, u"Mi TV P1 43" } } },
        { u"APPLE",
            { { Phone, u"iPhone 11" }, { Phone, u"iPhone 12" }, { Phone, u"iPhone 13" }, { Phone, u"iPhone XR" },
                { Phone, u"iPhone SE 2020" }, { Phone, u"iPhone 8" }, { Laptop, u"MacBook Air A2337" },
                { Laptop, u"MacBook Pro A2338" }, { Tablet, u"iPad 9 A2602" } } },
        { u"LENOVO",
            { { Laptop, u"IdeaPad 3 15ITL6" }, { Laptop, u"ThinkPad E15" }, { Laptop, u"IdeaPad 5 14ALC05" },
                { Laptop, u"Legion 5 15ACH6" }, { Tablet, u"Tab M10" } } },
        { u"ACER",
            { { Laptop, u"Aspire 3 A315-56" }, { Laptop, u"Aspire 5 A515-54G" }, { Laptop, u"Nitro 5 AN515-57" },
                { Laptop, u"Extensa 15 EX215" } } },
        { u"ASUS",
            { { Laptop, u"VivoBook 15 X1500EA" }, { Laptop, u"TUF Gaming F15" }, { Laptop, u"ZenBook 14 UX425" },
                { Laptop, u"X540LA" } } },
        { u"HP",
            { { Laptop, u"250 G8" }, { Laptop, u"Pavilion 15-eg0" }, { Laptop, u"ProBook 450 G7" },
                { Laptop, u"15s-fq2" } } },
        { u"DELONGHI",
            { { Coffee, u"Magnifica S ECAM 22.110" }, { Coffee, u"Dedica EC685" },
                { Coffee, u"Magnifica Evo ECAM 290" }, { Coffee, u"Dinamica ECAM 350.15" },
                { AirCon, u"Pinguino PAC N82" } } },
        { u"TEFAL", { { Iron, u"FV1844" }, { Iron, u"Express Steam FV2868" }, { Vacuum, u"TW3953" } } },
        { u"ROWENTA", { { Iron, u"DW5220" }, { Iron, u"Focus DW5135" }, { Vacuum, u"RO3953EA" } } },
        { u"ELECTROLUX",
            { { Washer, u"EW6F428BU" }, { Washer, u"EW7F348W" }, { Fridge, u"LNT7ME34X2" }, { Vacuum, u"PURE C9" } } },
        { u"WHIRLPOOL",
            { { Washer, u"FFB 8248 BV EE" }, { Washer, u"FWSG 61053 W" }, { Microwave, u"MWP 253 W" },
                { Fridge, u"W7 821O W" } } },
        { u"INDESIT", { { Washer, u"IWSC 51051 C ECO" }, { Washer, u"BWSA 61051 W" }, { Fridge, u"LI8 S1E S" } } },
        { u"NEO", { { Tv, u"LED-32161" }, { Tv, u"LED-43595 FHD" } } },
        { u"CROWN", { { Tv, u"32D16AWS" }, { Tv, u"43116" }, { Tool, u"CT21070" } } },
        { u"HYUNDAI", { { Tv, u"HLM 32T311" }, { Tv, u"ULS 43TS300" }, { AirCon, u"HRP-M12ECO" } } },
        { u"GRUNDIG", { { Tv, u"43 GFB 6060" }, { Tv, u"55 GFU 7800B" }, { Washer, u"GWN 48430 CW" } } },
        { u"ZELMER", { { Vacuum, u"ZVC752SP" }, { Vacuum, u"Aquawelt 919.0" } } },
        { u"BRAUN", { { Iron, u"TexStyle 7 SI7062" }, { Iron, u"CareStyle 3" } } },
        { u"SHARP", { { Tv, u"40BL2EA" }, { Tv, u"32BC6E" }, { Microwave, u"R-204W" } } },
        { u"CANON", { { Camera, u"EOS 2000D" }, { Camera, u"EOS 250D" }, { Camera, u"PowerShot SX430 IS" } } },
        { u"NIKON", { { Camera, u"D3500" }, { Camera, u"D5600" }, { Camera, u"Coolpix B500" } } },
        { u"MAKITA", { { Tool, u"DHP482Z" }, { Tool, u"HR2470" }, { Tool, u"GA5030R" }, { Tool, u"DDF453" } } },
        { u"SIEMENS", { { Washer, u"WM14N201BY" }, { Coffee, u"EQ.6 plus s300" }, { Fridge, u"KG39NXLEB" } } },
        { u"BEKO", { { Washer, u"WUE 6511 BS" }, { Washer, u"WTV 8736 XS" }, { Fridge, u"RCNA366K30W" } } },
        { u"PIONEER", { { Audio, u"X-CM56-B" }, { Audio, u"VSX-534" } } },
        { u"JBL", { { Audio, u"Charge 5" }, { Audio, u"Flip 5" }, { Audio, u"PartyBox 110" } } },
        { u"KENWOOD", { { Audio, u"M-822DAB" } } },
        { u"MOTOROLA", { { Phone, u"Moto G31" }, { Phone, u"Moto E20" }, { Phone, u"Edge 20" } } },
        { u"ALCATEL", { { Phone, u"1SE" }, { Phone, u"3X 2019" } } },
        { u"NINTENDO", { { Console, u"Switch HAC-001" }, { Console, u"Switch OLED" } } },
        { u"MICROSOFT", { { Console, u"Xbox One S" }, { Console, u"Xbox Series S" } } },
    };
    return all;
}

// Draws the characters one by one, digits as well as letters in spite of the name; a count of zero
// gives an empty string.
QString randomLetters(DemoRandom &random, int count)
{
    // Ten digits and 23 letters, 33 characters in all; I, O and Q are absent.
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHJKLMNPRSTUVWXYZ");
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s += alphabet.at(random.below(int(alphabet.size())));
    return s;
}

} // namespace

const QList<Category> &categories()
{
    // A static inside a function is built on the first call, so it is ready whenever the
    // initialiser of another table asks for it, whatever order the tables are first used in. Later
    // calls return the same list.
    static const QList<Category> all = buildCategories();
    return all;
}

const QStringList &brands()
{
    // Walks the catalogue in the same order as models() does, so brands().at(model.brand) gives
    // back the brand a model was listed under. Sorting this list would break that link.
    static const QStringList all = [] {
        QStringList l;
        for (const BrandModels &b : catalogue())
            l << QString::fromUtf16(b.brand);
        return l;
    }();
    return all;
}

const QList<Model> &models()
{
    // Flattens the nested catalogue into one list. The cast turns Kind into the plain index of the
    // category. The first brand's 17 models take the places 0 to 16, so the second brand's first
    // model is number 17 and has brand 1.
    static const QList<Model> all = [] {
        QList<Model> l;
        for (int b = 0; b < catalogue().size(); ++b) {
            for (const auto &[kind, name] : catalogue().at(b).models)
                l.append({ b, int(kind), QString::fromUtf16(name) });
        }
        return l;
    }();
    return all;
}

// Returns positions in models(), not the models themselves. The category must be a valid index of
// categories(), since at() accepts nothing outside the list.
const QList<int> &modelsOf(int category)
{
    static const QList<QList<int>> byCategory = [] {
        // One empty list per category has to exist before the loop appends to it. A category
        // without models would simply keep its empty list.
        QList<QList<int>> l(categories().size());
        // Going through models() in order keeps each list ascending: the one for Tv begins 0, 1,
        // 2, 3 with the first brand's models and goes on with 17, from the second brand.
        for (int i = 0; i < models().size(); ++i)
            l[models().at(i).category].append(i);
        return l;
    }();
    return byCategory.at(category);
}

const QList<int> &usedModels()
{
    static const QList<int> all = [] {
        QList<int> l;
        for (int i = 0; i < models().size(); ++i) {
            // The choice rests on the category alone, so its models are in or out together. A
            // usedMax of zero shuts them out of this list, while modelsOf still offers them.
            if (categories().at(models().at(i).category).usedMax > 0)
                l.append(i);
        }
        return l;
    }();
    return all;
}

const QList<ExternalService> &externalServices()
{
    // The last two lists of an entry are the ones servicesFor searches: brand names, then
    // categories as Kind values. Brand names are compared exactly, case and alphabet included, so
    // they must be spelled as in the catalogue or they never match. Either list may be empty. An
    // entry's place is the number servicesFor returns, so reordering the entries changes those
    // numbers.
    static const QList<ExternalService> all = {
        { u"Самсунг Сервиз Пловдив"_s, u"гр. Пловдив, бул. Марица 122, тел. 032 64 31 20"_s, u"Кирил Ангелов"_s,
            u"SAM"_s, u"servis@samsung-pd.bg"_s, { u"САМСУНГ"_s }, {} },
        { u"Би Ел Сервиз ЕООД"_s, u"гр. Пловдив, ул. Брезовска 18, тел. 032 95 11 07"_s, u"Петя Маринова"_s, u"BLS"_s,
            u"office@bl-service.bg"_s, { u"LG"_s }, {} },
        { u"Техносервиз Марица"_s, u"гр. Пловдив, бул. Руски 61, тел. 0888 412 550"_s, u"Стоян Колев"_s, u"TSM"_s,
            u"tehnoservis@abv.bg"_s, {}, { Tv, Audio, Microwave } },
        { u"Бош Сервиз Център"_s, u"гр. Пловдив, Кукленско шосе 17, тел. 032 27 70 15"_s, u"Ивайло Шопов"_s, u"BSH"_s,
            u"plovdiv@bsh-service.bg"_s, { u"BOSCH"_s, u"SIEMENS"_s }, {} },
        { u"Мобилен свят ООД"_s, u"гр. Пловдив, ул. Иван Вазов 9, тел. 0899 300 600"_s, u"Мартин Киров"_s, u"MOB"_s,
            u"service@mobilensvyat.bg"_s, {}, { Phone, Tablet } },
        { u"Кафе Сервиз Тракия"_s, u"гр. Пловдив, Тракия бл. 154, тел. 0878 155 220"_s, u"Радослав Гочев"_s, u"KST"_s,
            u"kafeservis@gmail.com"_s, { u"DELONGHI"_s }, { Coffee } },
        { u"Компютърен сервиз Бит"_s, u"гр. Пловдив, ул. Гладстон 52, тел. 0887 640 064"_s, u"Калоян Делчев"_s,
            u"BIT"_s, u"bit.service@abv.bg"_s, {}, { Laptop, Console } },
        { u"Електрон ООД"_s, u"гр. Пловдив, ул. Пазарджишка 33, тел. 032 62 48 81"_s, u"Тодор Бояджиев"_s, u"ELN"_s,
            u"elektron@elektron-pd.com"_s, { u"ГОРЕНИЕ"_s, u"BEKO"_s }, { Washer, Fridge } },
        { u"Хладилна техника Пълдин"_s, u"гр. Пловдив, ул. Кап. Райчо 4, тел. 0896 71 71 71"_s, u"Ангел Русев"_s,
            u"HTP"_s, u"hladilna@paldin.bg"_s, {}, { Fridge, AirCon } },
        { u"Фото Сервиз Оптика"_s, u"гр. София, бул. Витоша 104, тел. 02 981 44 50"_s, u"Елена Пеева"_s, u"FOTO"_s,
            u"repair@fotooptika.bg"_s, { u"CANON"_s, u"NIKON"_s }, { Camera } },
        { u"Инструменти Сервиз ЕООД"_s, u"гр. Пловдив, бул. В. Априлов 15, тел. 0885 220 330"_s, u"Пламен Вълчев"_s,
            u"INS"_s, u"instrumenti@servis-pd.bg"_s, { u"MAKITA"_s }, { Tool } },
        { u"Ай Сервиз София"_s, u"гр. София, ул. Граф Игнатиев 21, тел. 0898 552 211"_s, u"Боряна Манолова"_s,
            u"ISRV"_s, u"support@iservice.bg"_s, { u"APPLE"_s }, {} },
    };
    return all;
}

// Returns positions in externalServices(): first the services that list the model's brand, then
// those that list only its category, each group in table order. No entry lists Vacuum or Iron, so
// such a model of a brand without a service of its own gets an empty list, and a caller has to
// expect that.
QList<int> servicesFor(const Model &model)
{
    QList<int> own;
    QList<int> general;
    const QString brand = brands().at(model.brand);
    for (int i = 0; i < externalServices().size(); ++i) {
        const ExternalService &s = externalServices().at(i);
        // The else keeps a service that matches both ways from being listed twice. Entry 7 names
        // two brands and also lists Washer and Fridge: for a fridge of either brand it goes to
        // own, entry 8 goes to general, and the result is 7, 8.
        if (s.brands.contains(brand))
            own << i;
        else if (s.categories.contains(model.category))
            general << i;
    }
    return own + general;
}

// Picks a category index with a chance in proportion to its weight, by laying the weights end to
// end and finding the stretch that a random number falls in.
int pickCategory(DemoRandom &random)
{
    static const int total = [] {
        int sum = 0;
        for (const Category &c : categories())
            sum += c.weight;
        return sum;
    }();
    // With r = 45, Tv takes off 18 and leaves 27, Phone takes off 24 and leaves 3, and 3 is below
    // Laptop's 12, so the result is 2.
    int r = random.below(total);
    for (int i = 0; i < categories().size(); ++i) {
        // The comparison has to be strict: r = 18 belongs to the second category, not the first,
        // and a category of weight 0 is never picked.
        if (r < categories().at(i).weight)
            return i;
        r -= categories().at(i).weight;
    }
    // The loop returns for every r from 0 to total - 1, so this is reached only by a number
    // outside that range.
    return 0;
}

// Builds a number whose shape depends on the model's category and brand. The special cases return
// at once, so the weighted choice at the end is left for models that neither the IMEI branch nor
// the brand test took.
QString serial(DemoRandom &random, const Model &model)
{
    const QString brand = brands().at(model.brand);
    if (categories().at(model.category).serial == SerialKind::Imei) {
        // Phones of this brand get 1 + 2 + 2 + 7 = 12 characters in place of an IMEI. The literal
        // must match the catalogue's spelling.
        if (brand == u"APPLE")
            return QStringLiteral("F") + randomLetters(random, 2) + random.digits(2) + randomLetters(random, 7);
        // An even choice between two leading pairs, then 13 digits: 15 in all, the length of an
        // IMEI.
        return (random.chance(0.5) ? QStringLiteral("35") : QStringLiteral("86")) + random.digits(13);
    }
    // Reached by this brand's laptops and tablet, as its phones have already returned: 3 fixed
    // characters and 9 drawn ones make 12.
    if (brand == u"APPLE")
        return QStringLiteral("C02") + randomLetters(random, 9);
    switch (random.weighted({ 45, 35, 20 })) {
    case 0:
        // 2 digits, 4 characters from the mixed alphabet and 6 digits make 12; the middle part may
        // hold digits too.
        return random.digits(2) + randomLetters(random, 4) + random.digits(6);
    case 1:
        return randomLetters(random, random.between(8, 12));
    default:
        // Digits only, with a length drawn between 9 and 14. Being the default, this branch also
        // makes sure that every path returns a value.
        return random.digits(random.between(9, 14));
    }
}

} // namespace DemoDevices

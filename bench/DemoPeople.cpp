/*
 * Makes up Bulgarian persons, addresses, phone numbers, firms and identity numbers by picking from
 * fixed word lists and joining the pieces. The unnamed namespace holds the lists, built once on
 * first use, and the helpers that assemble an address, a feminine name or a check digit; the
 * public functions below combine them. Chance comes only from the caller's DemoRandom, whose
 * position is the one thing that moves on between calls. Entries are picked by index, so adding,
 * removing or moving one can change what a given seed produces, and no list may become empty,
 * because an element is taken without a check.
 */
#include "bench/DemoPeople.h"

#include "bench/DemoRandom.h"

#include <QStringList>

namespace DemoPeople {

namespace {

// Male first names with the stem that makes the father's name of their
// children ("Николай" -> "Николаев", "Николаева").
struct MaleName {
    QString name;
    // Kept in the male form; feminine() adds the ending when a daughter needs it.
    QString patronymic;
};

// The father's name is stored beside each first name because no single ending gives it: "Иван"
// takes "-ов", "Васил" takes "-ев", and "Илия" loses its last letter first. The same list supplies
// first names, fathers' names and the owners in firm names, so a new entry needs both parts.
const QList<MaleName> &maleNames()
{
    static const QList<MaleName> names = {
        { QStringLiteral("Иван"), QStringLiteral("Иванов") },
        { QStringLiteral("Георги"), QStringLiteral("Георгиев") },
        { QStringLiteral("Димитър"), QStringLiteral("Димитров") },
        { QStringLiteral("Николай"), QStringLiteral("Николаев") },
        { QStringLiteral("Петър"), QStringLiteral("Петров") },
        { QStringLiteral("Христо"), QStringLiteral("Христов") },
        { QStringLiteral("Стоян"), QStringLiteral("Стоянов") },
        { QStringLiteral("Тодор"), QStringLiteral("Тодоров") },
        { QStringLiteral("Васил"), QStringLiteral("Василев") },
        { QStringLiteral("Атанас"), QStringLiteral("Атанасов") },
        { QStringLiteral("Стефан"), QStringLiteral("Стефанов") },
        { QStringLiteral("Александър"), QStringLiteral("Александров") },
        { QStringLiteral("Красимир"), QStringLiteral("Красимиров") },
        { QStringLiteral("Илия"), QStringLiteral("Илиев") },
        { QStringLiteral("Костадин"), QStringLiteral("Костадинов") },
        { QStringLiteral("Ангел"), QStringLiteral("Ангелов") },
        { QStringLiteral("Йордан"), QStringLiteral("Йорданов") },
        { QStringLiteral("Борис"), QStringLiteral("Борисов") },
        { QStringLiteral("Владимир"), QStringLiteral("Владимиров") },
        { QStringLiteral("Емил"), QStringLiteral("Емилов") },
        { QStringLiteral("Здравко"), QStringLiteral("Здравков") },
        { QStringLiteral("Любомир"), QStringLiteral("Любомиров") },
        { QStringLiteral("Мартин"), QStringLiteral("Мартинов") },
        { QStringLiteral("Кирил"), QStringLiteral("Кирилов") },
        { QStringLiteral("Пламен"), QStringLiteral("Пламенов") },
        { QStringLiteral("Румен"), QStringLiteral("Руменов") },
        { QStringLiteral("Светослав"), QStringLiteral("Светославов") },
        { QStringLiteral("Валентин"), QStringLiteral("Валентинов") },
        { QStringLiteral("Цветан"), QStringLiteral("Цветанов") },
        { QStringLiteral("Милен"), QStringLiteral("Миленов") },
        { QStringLiteral("Асен"), QStringLiteral("Асенов") },
        { QStringLiteral("Радослав"), QStringLiteral("Радославов") },
        { QStringLiteral("Веселин"), QStringLiteral("Веселинов") },
        { QStringLiteral("Калоян"), QStringLiteral("Калоянов") },
        { QStringLiteral("Симеон"), QStringLiteral("Симеонов") },
        { QStringLiteral("Данаил"), QStringLiteral("Данаилов") },
        { QStringLiteral("Митко"), QStringLiteral("Митков") },
        { QStringLiteral("Явор"), QStringLiteral("Яворов") },
    };
    return names;
}

const QStringList &femaleNames()
{
    static const QStringList names = {
        QStringLiteral("Мария"),
        QStringLiteral("Иванка"),
        QStringLiteral("Елена"),
        QStringLiteral("Йорданка"),
        QStringLiteral("Пенка"),
        QStringLiteral("Даниела"),
        QStringLiteral("Десислава"),
        QStringLiteral("Гергана"),
        QStringLiteral("Петя"),
        QStringLiteral("Николета"),
        QStringLiteral("Силвия"),
        QStringLiteral("Радка"),
        QStringLiteral("Цветелина"),
        QStringLiteral("Виктория"),
        QStringLiteral("Анелия"),
        QStringLiteral("Милена"),
        QStringLiteral("Теодора"),
        QStringLiteral("Габриела"),
        QStringLiteral("Стефка"),
        QStringLiteral("Росица"),
        QStringLiteral("Красимира"),
        QStringLiteral("Снежана"),
        QStringLiteral("Валентина"),
        QStringLiteral("Веселина"),
        QStringLiteral("Галя"),
        QStringLiteral("Надежда"),
        QStringLiteral("Катя"),
        QStringLiteral("Христина"),
        QStringLiteral("Зорница"),
        QStringLiteral("Ива"),
        QStringLiteral("Антоанета"),
        QStringLiteral("Боряна"),
        QStringLiteral("Румяна"),
        QStringLiteral("Лиляна"),
    };
    return names;
}

// Family names in their male form; the female form adds "а" ("-ски" -> "-ска").
const QStringList &familyNames()
{
    // Entries must stay in the male form: feminine() works from it, and men and firm owners get
    // the name unchanged.
    static const QStringList names = {
        QStringLiteral("Иванов"),
        QStringLiteral("Петров"),
        QStringLiteral("Георгиев"),
        QStringLiteral("Димитров"),
        QStringLiteral("Стоянов"),
        QStringLiteral("Николов"),
        QStringLiteral("Христов"),
        QStringLiteral("Тодоров"),
        QStringLiteral("Илиев"),
        QStringLiteral("Ангелов"),
        QStringLiteral("Атанасов"),
        QStringLiteral("Петков"),
        QStringLiteral("Костадинов"),
        QStringLiteral("Маринов"),
        QStringLiteral("Колев"),
        QStringLiteral("Йорданов"),
        QStringLiteral("Попов"),
        QStringLiteral("Стефанов"),
        QStringLiteral("Михайлов"),
        QStringLiteral("Кръстев"),
        QStringLiteral("Василев"),
        QStringLiteral("Янков"),
        QStringLiteral("Русев"),
        QStringLiteral("Добрев"),
        QStringLiteral("Цветков"),
        QStringLiteral("Павлов"),
        QStringLiteral("Киров"),
        QStringLiteral("Стойчев"),
        QStringLiteral("Вълчев"),
        QStringLiteral("Гочев"),
        QStringLiteral("Делчев"),
        QStringLiteral("Ковачев"),
        QStringLiteral("Бояджиев"),
        QStringLiteral("Каракашев"),
        QStringLiteral("Тончев"),
        QStringLiteral("Гайдарджиев"),
        QStringLiteral("Младенов"),
        QStringLiteral("Славов"),
        QStringLiteral("Пеев"),
        QStringLiteral("Шопов"),
        QStringLiteral("Кехайов"),
        QStringLiteral("Чолаков"),
        QStringLiteral("Филипов"),
        QStringLiteral("Дончев"),
        QStringLiteral("Радевски"),
        QStringLiteral("Пловдивски"),
        QStringLiteral("Кутев"),
        QStringLiteral("Манолов"),
        QStringLiteral("Гърков"),
        QStringLiteral("Андонов"),
    };
    return names;
}

// Serves fathers' names as well as family names.
QString feminine(const QString &familyName)
{
    // The final "и" has to go before "а" is added, or "Радевски" would become "Радевскиа" instead
    // of "Радевска".
    if (familyName.endsWith(u"ски"))
        return familyName.chopped(1) + u'а';
    return familyName + u'а';
}

struct Place {
    QString name; // with "гр. " or "с. "
    // Decides the shape of the address in fullAddress(): false gives a plain village street and
    // number, true allows blocks of flats and floors. It is set by hand and has to agree with the
    // prefix in the name.
    bool town = true;
};

// Only the first entry is ever read. place() returns it, fullAddress() compares names with it to
// recognise the home town, and address() builds its fallback from it, so a second entry would have
// no effect.
const QList<Place> &homeTown()
{
    static const QList<Place> places = { { QStringLiteral("гр. Пловдив"), true } };
    return places;
}

// Ten towns and fourteen villages with equal odds. As place() comes here in 26 draws of 100, about
// 15 in 100 places are villages (26 * 14 / 24).
const QList<Place> &nearby()
{
    static const QList<Place> places = {
        { QStringLiteral("гр. Асеновград"), true },
        { QStringLiteral("гр. Стамболийски"), true },
        { QStringLiteral("гр. Раковски"), true },
        { QStringLiteral("гр. Първомай"), true },
        { QStringLiteral("гр. Садово"), true },
        { QStringLiteral("гр. Кричим"), true },
        { QStringLiteral("гр. Перущица"), true },
        { QStringLiteral("гр. Съединение"), true },
        { QStringLiteral("гр. Хисаря"), true },
        { QStringLiteral("гр. Карлово"), true },
        { QStringLiteral("с. Марково"), false },
        { QStringLiteral("с. Белащица"), false },
        { QStringLiteral("с. Труд"), false },
        { QStringLiteral("с. Брестник"), false },
        { QStringLiteral("с. Костиево"), false },
        { QStringLiteral("с. Цалапица"), false },
        { QStringLiteral("с. Войводиново"), false },
        { QStringLiteral("с. Рогош"), false },
        { QStringLiteral("с. Скутаре"), false },
        { QStringLiteral("с. Ягодово"), false },
        { QStringLiteral("с. Браниполе"), false },
        { QStringLiteral("с. Крумово"), false },
        { QStringLiteral("с. Радиново"), false },
        { QStringLiteral("с. Царацово"), false },
    };
    return places;
}

// Every entry is a town, so villages come from nearby() alone.
const QList<Place> &farther()
{
    static const QList<Place> places = {
        { QStringLiteral("гр. София"), true },
        { QStringLiteral("гр. Пазарджик"), true },
        { QStringLiteral("гр. Стара Загора"), true },
        { QStringLiteral("гр. Хасково"), true },
        { QStringLiteral("гр. Кърджали"), true },
        { QStringLiteral("гр. Смолян"), true },
        { QStringLiteral("гр. Варна"), true },
        { QStringLiteral("гр. Бургас"), true },
        { QStringLiteral("гр. Велинград"), true },
        { QStringLiteral("гр. Казанлък"), true },
        { QStringLiteral("гр. Чепеларе"), true },
        { QStringLiteral("гр. Димитровград"), true },
    };
    return places;
}

// Used for the home town only; other towns draw from commonStreets() and villages from
// villageStreets().
const QStringList &plovdivStreets()
{
    static const QStringList streets = {
        QStringLiteral("ул. Шипка"),
        QStringLiteral("ул. Гладстон"),
        QStringLiteral("ул. Иван Вазов"),
        QStringLiteral("ул. Капитан Райчо"),
        QStringLiteral("ул. Отец Паисий"),
        QStringLiteral("ул. Райко Даскалов"),
        QStringLiteral("ул. Христо Ботев"),
        QStringLiteral("ул. Полковник Бонев"),
        QStringLiteral("ул. Брезовска"),
        QStringLiteral("ул. Пазарджишка"),
        QStringLiteral("ул. Асеновградско шосе"),
        QStringLiteral("ул. Димитър Талев"),
        QStringLiteral("ул. Братя Бъкстон"),
        QStringLiteral("ул. Сан Стефано"),
        QStringLiteral("ул. Лейди Странгфорд"),
        QStringLiteral("ул. Мальовица"),
        QStringLiteral("бул. Руски"),
        QStringLiteral("бул. Марица"),
        QStringLiteral("бул. Шести септември"),
        QStringLiteral("бул. Васил Априлов"),
        QStringLiteral("бул. Пещерско шосе"),
        QStringLiteral("бул. Източен"),
        QStringLiteral("бул. Санкт Петербург"),
        QStringLiteral("бул. Кукленско шосе"),
        QStringLiteral("бул. Македония"),
        QStringLiteral("бул. Никола Вапцаров"),
        QStringLiteral("бул. Цар Борис III Обединител"),
    };
    return streets;
}

const QStringList &plovdivQuarters()
{
    static const QStringList quarters = {
        QStringLiteral("ж.к. Тракия"),
        QStringLiteral("ж.к. Кючук Париж"),
        QStringLiteral("ж.к. Смирненски"),
        QStringLiteral("ж.к. Изгрев"),
        QStringLiteral("ж.к. Съдийски"),
        QStringLiteral("ж.к. Христо Ботев"),
        QStringLiteral("ж.к. Младежки хълм"),
    };
    return quarters;
}

// Names plausible in any town, since they are combined with every town except the home one.
const QStringList &commonStreets()
{
    static const QStringList streets = {
        QStringLiteral("ул. Васил Левски"),
        QStringLiteral("ул. Христо Ботев"),
        QStringLiteral("ул. Георги Бенковски"),
        QStringLiteral("ул. Иван Вазов"),
        QStringLiteral("ул. Хаджи Димитър"),
        QStringLiteral("ул. Стефан Караджа"),
        QStringLiteral("ул. Цар Симеон"),
        QStringLiteral("ул. Славянска"),
        QStringLiteral("ул. Гео Милев"),
        QStringLiteral("ул. Любен Каравелов"),
        QStringLiteral("ул. Опълченска"),
        QStringLiteral("ул. Освобождение"),
        QStringLiteral("ул. Шипка"),
        QStringLiteral("ул. Раковски"),
        QStringLiteral("ул. Родопи"),
        QStringLiteral("ул. Средна гора"),
        QStringLiteral("ул. Пирин"),
        QStringLiteral("ул. Тунджа"),
        QStringLiteral("ул. Марица"),
        QStringLiteral("ул. Княз Борис I"),
    };
    return streets;
}

const QStringList &villageStreets()
{
    static const QStringList streets = {
        QStringLiteral("ул. Първа"),
        QStringLiteral("ул. Втора"),
        QStringLiteral("ул. Трета"),
        QStringLiteral("ул. Васил Левски"),
        QStringLiteral("ул. Христо Ботев"),
        QStringLiteral("ул. Тракия"),
        QStringLiteral("ул. Демокрация"),
        QStringLiteral("ул. Иглика"),
        QStringLiteral("ул. Лозарска"),
    };
    return streets;
}

// Used both for the entrance of a block and for the letter after a house number, so a longer list
// widens both.
const QStringList &entrances()
{
    static const QStringList letters
        = { QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В"), QStringLiteral("Г"), QStringLiteral("Д") };
    return letters;
}

// Each prefix has four digits; with the six that mobile() adds, a number always has ten.
const QStringList &mobilePrefixes()
{
    static const QStringList prefixes = {
        QStringLiteral("0876"),
        QStringLiteral("0877"),
        QStringLiteral("0878"),
        QStringLiteral("0879"),
        QStringLiteral("0884"),
        QStringLiteral("0885"),
        QStringLiteral("0886"),
        QStringLiteral("0887"),
        QStringLiteral("0888"),
        QStringLiteral("0889"),
        QStringLiteral("0894"),
        QStringLiteral("0895"),
        QStringLiteral("0896"),
        QStringLiteral("0897"),
        QStringLiteral("0898"),
        QStringLiteral("0899"),
        QStringLiteral("0988"),
        QStringLiteral("0989"),
        QStringLiteral("0999"),
    };
    return prefixes;
}

// The weights add up to 100 and so read as percentages: a draw of 0 to 61 is the home town, 62 to
// 87 a place nearby, 88 to 99 one farther off. The reference stays valid because it points into a
// static list.
const Place &place(DemoRandom &random)
{
    switch (random.weighted({ 62, 26, 12 })) {
    case 0:
        return homeTown().first();
    case 1:
        return random.pick(nearby());
    default:
        return random.pick(farther());
    }
}

// Low numbers are more frequent than high ones. With a mean of 18 the two parts of skewed() stay
// below 36 and 9, so the result is 0 to 44 and the house number 1 to 45; the cap of 180 is not
// reached. About six in a hundred also get a letter, as in "12Б".
QString houseNumber(DemoRandom &random)
{
    QString n = QString::number(random.skewed(18, 180) + 1);
    if (random.chance(0.06))
        n += random.pick(entrances());
    return n;
}

// Builds one address of whatever length comes out; address() is responsible for the limit.
QString fullAddress(DemoRandom &random)
{
    const Place &where = place(random);
    // Villages must leave here, before the draw for flats, or they could be given a town's housing
    // estate.
    if (!where.town)
        return where.name + QStringLiteral(", ") + random.pick(villageStreets()) + u' ' + houseNumber(random);

    // Selects the odds of a flat, the list of quarters and the list of streets below.
    const bool plovdiv = where.name == homeTown().first().name;
    // Blocks of flats: most of the town lives in them.
    if (random.chance(plovdiv ? 0.35 : 0.2)) {
        // The quarters listed belong to the home town, so the other towns share this one name.
        const QString quarter = plovdiv ? random.pick(plovdivQuarters()) : QStringLiteral("ж.к. Младост");
        return where.name + QStringLiteral(", ") + quarter + QStringLiteral(" бл. ")
            + QString::number(random.between(1, 320)) + QStringLiteral(", вх. ") + random.pick(entrances())
            + QStringLiteral(", ап. ") + QString::number(random.between(1, 60));
    }
    // What remains after the flats is a street address. In the home town that is 65 in 100.
    QString a = where.name + QStringLiteral(", ") + random.pick(plovdiv ? plovdivStreets() : commonStreets()) + u' '
        + houseNumber(random);
    // One street address in five is a flat in a building with floors. For the home town this makes
    // 35% blocks, 13% streets with a floor and 52% plain streets.
    if (random.chance(0.2))
        a += QStringLiteral(", ет. ") + QString::number(random.between(1, 8)) + QStringLiteral(", ап. ")
            + QString::number(random.between(1, 30));
    return a;
}

// Needs at least eight characters, all of them digits. The first pass weighs them by 1 to 8 and
// takes the remainder by 11; the second, with weights 3 to 10, is used only when that remainder is
// 10.
int eikCheckDigit(const QString &eight)
{
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += eight.at(i).digitValue() * (i + 1);
    int r = sum % 11;
    // A remainder of 0 to 9 is already the check digit. For "10000000" the sum is 1, and so is the
    // digit.
    if (r != 10)
        return r;
    // The sum has to start again from zero, as the second pass replaces the first. For "10100100"
    // the first sum is 1 + 3 + 6 = 10, so this pass gives 3 + 5 + 8 = 16, and 16 % 11 = 5.
    sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += eight.at(i).digitValue() * (i + 3);
    r = sum % 11;
    // A second 10 has no digit of its own and becomes 0.
    return r == 10 ? 0 : r;
}

const QStringList &firmStems()
{
    static const QStringList stems = {
        QStringLiteral("Тракия"),
        QStringLiteral("Марица"),
        QStringLiteral("Родопи"),
        QStringLiteral("Пълдин"),
        QStringLiteral("Тримонциум"),
        QStringLiteral("Балкан"),
        QStringLiteral("Евро"),
        QStringLiteral("Техно"),
        QStringLiteral("Вега"),
        QStringLiteral("Орион"),
        QStringLiteral("Ника"),
        QStringLiteral("Стил"),
        QStringLiteral("Мега"),
        QStringLiteral("Алфа"),
        QStringLiteral("Делта"),
        QStringLiteral("Сигма"),
        QStringLiteral("Хеброс"),
        QStringLiteral("Филипополис"),
        QStringLiteral("Интер"),
        QStringLiteral("Нео"),
        QStringLiteral("Бест"),
        QStringLiteral("Глобал"),
        QStringLiteral("Елит"),
        QStringLiteral("Санта"),
        QStringLiteral("Арда"),
        QStringLiteral("Витоша"),
        QStringLiteral("Янтра"),
        QStringLiteral("Кристал"),
    };
    return stems;
}

// Written with a capital for use as a separate word; firmName() lowers it when it joins the word
// to a stem.
const QStringList &firmTrades()
{
    static const QStringList trades = {
        QStringLiteral("Трейд"),
        QStringLiteral("Комерс"),
        QStringLiteral("Строй"),
        QStringLiteral("Инвест"),
        QStringLiteral("Консулт"),
        QStringLiteral("Сервиз"),
        QStringLiteral("Груп"),
        QStringLiteral("Тех"),
        QStringLiteral("Логистик"),
        QStringLiteral("Мед"),
        QStringLiteral("Агро"),
        QStringLiteral("Пласт"),
        QStringLiteral("Транс"),
        QStringLiteral("Холд"),
        QStringLiteral("Електрик"),
        QStringLiteral("Софт"),
        QStringLiteral("Дизайн"),
        QStringLiteral("Принт"),
        QStringLiteral("Ауто"),
        QStringLiteral("Фарм"),
        QStringLiteral("Фуудс"),
        QStringLiteral("Хотелс"),
        QStringLiteral("Дент"),
        QStringLiteral("Офис"),
    };
    return trades;
}

} // namespace

// The 30% with three names are left to fullPerson(), which has its own share of men. Together that
// gives 0.3 * 0.6 + 0.7 * 0.55, or about 56.5% men.
Person person(DemoRandom &random)
{
    if (random.chance(0.3))
        return fullPerson(random);
    Person p;
    p.male = random.chance(0.55);
    const QString family = random.pick(familyNames());
    // The sex chosen above decides both the list of first names and the form of the family name;
    // p.male must match the name, since a caller can pass it on to egn().
    p.names
        = p.male ? random.pick(maleNames()).name + u' ' + family : random.pick(femaleNames()) + u' ' + feminine(family);
    return p;
}

Person fullPerson(DemoRandom &random)
{
    Person p;
    p.male = random.chance(0.6);
    // Drawn independently of the person's own first name, so father and son may share one, as in
    // "Иван Иванов Петров".
    const QString father = random.pick(maleNames()).patronymic;
    const QString family = random.pick(familyNames());
    // For a woman both the father's name and the family name take the feminine ending.
    p.names = p.male ? random.pick(maleNames()).name + u' ' + father + u' ' + family
                     : random.pick(femaleNames()) + u' ' + feminine(father) + u' ' + feminine(family);
    return p;
}

// Draws a new address when one is too long, instead of cutting it, so that block and flat numbers
// stay whole. Each rejected attempt uses up random numbers, so another maxLength can also change
// everything drawn afterwards.
QString address(DemoRandom &random, int maxLength)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        const QString a = fullAddress(random);
        if (a.size() <= maxLength)
            return a;
    }
    // After six misses a short form takes over. With its house number it has 24 to 26 characters.
    const QString shortForm = homeTown().first().name + QStringLiteral(", ул. Шипка ") + houseNumber(random);
    // Cuts only when the limit is below that length; the house number is the first part to be
    // lost.
    return shortForm.left(maxLength);
}

// The result has 12 characters, two of them spaces.
QString mobile(DemoRandom &random)
{
    return random.pick(mobilePrefixes()) + u' ' + random.digits(3) + u' ' + random.digits(3);
}

// Of 100 clients about 78 have one number, 12 a second mobile and 10 a fixed line as well. The
// text has 12 characters with one number and 26 with two, whichever kind the second is.
QString phones(DemoRandom &random)
{
    const QString first = mobile(random);
    switch (random.weighted({ 78, 12, 10 })) {
    case 0:
        return first;
    case 1:
        return first + QStringLiteral(", ") + mobile(random);
    default:
        // The fixed line is the area code 032 and six digits in pairs, the first of them 2 to 6,
        // as in "032 64 12 34".
        return first + QStringLiteral(", 032 ") + QString::number(random.between(2, 6)) + random.digits(1) + u' '
            + random.digits(2) + u' ' + random.digits(2);
    }
}

// Builds the ten digits in order: six for the date, two random ones, one for the sex and the check
// digit. The date must be valid, because its parts are used unchecked.
QString egn(DemoRandom &random, const QDate &birth, bool male)
{
    // Only two digits of the year are kept, so the month carries the century: March stays 3 for
    // 1985, becomes 43 for 2004 and 23 for 1899. The largest value, 52, still fits in two places.
    int month = birth.month();
    if (birth.year() >= 2000)
        month += 40;
    else if (birth.year() < 1900)
        month += 20;
    // Padding with zeros keeps every digit in its place for the weights below; 7 March 2004 gives
    // "044307".
    QString s = QStringLiteral("%1%2%3")
                    .arg(birth.year() % 100, 2, 10, QLatin1Char('0'))
                    .arg(month, 2, 10, QLatin1Char('0'))
                    .arg(birth.day(), 2, 10, QLatin1Char('0'));
    s += random.digits(2);
    // The ninth digit is even for men and odd for women.
    s += QChar(u'0' + random.below(5) * 2 + (male ? 0 : 1));
    static const int weights[9] = { 2, 4, 8, 5, 10, 9, 7, 3, 6 };
    // Runs over the nine digits written so far, so the check digit may be appended only after this
    // loop.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += s.at(i).digitValue() * weights[i];
    // The remainder by 11 can be 10, which would not fit in one place, so it is written as 0.
    const int check = sum % 11;
    s += QChar(u'0' + (check == 10 ? 0 : check));
    return s;
}

// The fixed first digit means that the number never starts with a zero.
QString identityCard(DemoRandom &random)
{
    return QChar(u'6') + random.digits(8);
}

// Both forms give exactly eight digits, 1 + 7 or 2 + 6, which is what eikCheckDigit() reads.
QString eik(DemoRandom &random)
{
    // Older registrations start with 1, those of the trade register with 20.
    const QString eight
        = random.chance(0.55) ? QChar(u'1') + random.digits(7) : QStringLiteral("20") + random.digits(6);
    return eight + QChar(u'0' + eikCheckDigit(eight));
}

// Draws whole names until one fits, at most eight times, so that the legal form at the end is not
// cut off. As in address(), rejected names also use up random numbers.
QString firmName(DemoRandom &random, int maxLength)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        QString name;
        switch (random.weighted({ 45, 35, 4, 16 })) {
        case 0:
            name = random.pick(firmStems()) + u' ' + random.pick(firmTrades()) + QStringLiteral(" ЕООД");
            break;
        case 1:
            // Stem and trade become one word here, as in "Евротранс ООД".
            name = random.pick(firmStems()) + random.pick(firmTrades()).toLower() + QStringLiteral(" ООД");
            break;
        case 2:
            name = random.pick(firmStems()) + u' ' + random.pick(firmTrades()) + QStringLiteral(" АД");
            break;
        default: {
            // The owner is taken from the male names, so the family name is used as it is listed.
            const MaleName &owner = random.pick(maleNames());
            const QString family = random.pick(familyNames());
            name
                = QStringLiteral("ЕТ ") + random.pick(firmStems()) + QStringLiteral(" - ") + owner.name + u' ' + family;
            break;
        }
        }
        if (name.size() <= maxLength)
            return name;
    }
    // The shortest pattern, a stem with its legal form. The longest stem, "Филипополис", makes 16
    // characters, so only a smaller limit can cut it.
    return (random.pick(firmStems()) + QStringLiteral(" ЕООД")).left(maxLength);
}

// bankCode must be capital Latin letters or digits, because the conversion below counts letters
// from 'A'. Four characters are needed for the full length of 22.
QString iban(DemoRandom &random, const QString &bankCode)
{
    // 4 + 4 + 2 + 8 makes the 18 characters that follow the country and the check digits.
    const QString bban = bankCode + random.digits(4) + QStringLiteral("10") + random.digits(8);
    // ISO 13616: the country and "00" moved to the end, letters as 10..35,
    // then 98 minus the remainder by 97.
    const QString rearranged = bban + QStringLiteral("BG00");
    // With four letters in the bank code the rearranged text becomes a number of 28 digits, too
    // long for a 64-bit integer. The remainder is therefore carried along character by character.
    int remainder = 0;
    for (const QChar c : rearranged) {
        // 'A' becomes 10, 'B' 11 and 'G' 16.
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - u'A' + 10;
        // A letter adds two decimal places and a digit one, hence the two factors. Since the
        // remainder is below 97 before each step, the value stays under 10000.
        remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
        remainder %= 97;
    }
    // The difference lies between 2 and 98, so it needs the padding: a remainder of 96 gives "02",
    // one of 5 gives "93".
    return QStringLiteral("BG%1").arg(98 - remainder, 2, 10, QLatin1Char('0')) + bban;
}

} // namespace DemoPeople

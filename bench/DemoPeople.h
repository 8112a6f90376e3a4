#pragma once

#include <QDate>
#include <QString>

class DemoRandom;

// People, firms, places and their numbers as a shop in Plovdiv meets them:
// most clients from the town and the villages around it, some from further
// away. Every identity number carries its proper check digit, so the data
// also passes the program's own checks.
namespace DemoPeople {

struct Person {
    QString names; // first and family name, sometimes with the father's name
    bool male = true;
};

// A client at the counter: two names mostly, three sometimes.
Person person(DemoRandom &random);
// All three names, as a contract needs them.
Person fullPerson(DemoRandom &random);

// "гр. Пловдив, ул. Шипка 12", at most `maxLength` characters.
QString address(DemoRandom &random, int maxLength);

// "0888 123 456"; now and then a second one or a fixed line.
QString phones(DemoRandom &random);
QString mobile(DemoRandom &random);

// Personal identification number (ЕГН) of someone born on `birth`, with its
// check digit.
QString egn(DemoRandom &random, const QDate &birth, bool male);
// Number of an identity card: 9 digits.
QString identityCard(DemoRandom &random);
// Company identification number (ЕИК), 9 digits with its check digit.
QString eik(DemoRandom &random);

// "Тракия Трейд ЕООД", "ЕТ Стоян Колев - Стоко", ... at most `maxLength` characters.
QString firmName(DemoRandom &random, int maxLength);

// A Bulgarian IBAN (22 characters) at the bank with the given 4-letter code,
// with correct check digits.
QString iban(DemoRandom &random, const QString &bankCode);

} // namespace DemoPeople

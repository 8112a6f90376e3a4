/*
 * Checks the rules for the shop's and the firm's data as plain functions over settings and
 * records, with no window or database. The tests with data tables start from complete values,
 * spoil what the row names and compare the answer of FirmData with the one expected. No state is
 * shared between tests, since each builds its own settings or record. The names in the tables must
 * match those the test bodies compare with, because an unknown name spoils nothing.
 */
#include "settings/CurrentSettings.h"
#include "settings/FirmData.h"
#include "settings/ShopRecord.h"

#include <QTest>

// Which of the shop's and the firm's data each use of them asks for, what the
// two windows that edit them check, and the VAT number.
class TestFirmData : public QObject {
    Q_OBJECT

    static ShopRecord completeRecord()
    {
        // Passes both windows' checks as it stands, which the "complete" row proves. The VAT
        // number is BG followed by the 9 digits of bulstat, and vatRegistered is on, so that a
        // cleared VAT number counts as lacking.
        ShopRecord r;
        r.shopName = QStringLiteral("Техномаг");
        r.shopAddress = QStringLiteral("Варна, ул. Шипка 4, 052 600 600");
        r.firm = QStringLiteral("Техномаг ООД");
        r.firmAddress = QStringLiteral("Варна, ул. Шипка 4");
        r.mol = QStringLiteral("Иван Петров");
        r.bulstat = QStringLiteral("103456789");
        r.vat = QStringLiteral("BG103456789");
        r.vatRegistered = true;
        return r;
    }

private slots:
    // Starting needs the shop's name and address and the firm's name, address and responsible
    // person. An invoice does without the shop's two but needs the identification number as well.
    void complete_data()
    {
        QTest::addColumn<QString>("empty"); // the one field left empty
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("invoice");
        QTest::newRow("everything there") << QString() << true << true;
        QTest::newRow("shop name") << "eShopName" << false << true;
        QTest::newRow("shop address") << "eShopAdres" << false << true;
        QTest::newRow("firm name") << "eFirm" << false << false;
        QTest::newRow("firm address") << "eAdres" << false << false;
        QTest::newRow("responsible person") << "eMol" << false << false;
        QTest::newRow("identification number: the invoice only") << "eBul" << true << false;
        QTest::newRow("VAT number: neither") << "eVat" << true << true;
    }

    void complete()
    {
        QFETCH(QString, empty);
        QFETCH(bool, start);
        QFETCH(bool, invoice);
        CurrentSettings s;
        // Pairs each name used in the table with a pointer to that field of s, so the loop can
        // fill all of them and leave the named one empty. For the row "eBul" just eBul is empty:
        // start is true and invoice false. The filling is a plain word even for the numbers, so
        // these two functions test for presence and not for form.
        const QList<std::pair<const char *, QString *>> fields
            = { { "eShopName", &s.eShopName }, { "eShopAdres", &s.eShopAdres }, { "eFirm", &s.eFirm },
                  { "eAdres", &s.eAdres }, { "eMol", &s.eMol }, { "eBul", &s.eBul }, { "eVat", &s.eVat } };
        for (const auto &[name, text] : fields)
            *text = empty == QLatin1String(name) ? QString() : QStringLiteral("Техномаг");
        QCOMPARE(FirmData::completeForStart(s), start);
        QCOMPARE(FirmData::completeForInvoice(s), invoice);
    }

    // An empty vat means that no number can be derived. Numbers of 9 and 13 digits give BG and the
    // first 9 digits, so 1034567890012 becomes BG103456789; 8 and 10 digits give nothing.
    void vatFromBulstat_data()
    {
        QTest::addColumn<QString>("bulstat");
        QTest::addColumn<QString>("vat");
        QTest::newRow("9 digits") << "103456789"
                                  << "BG103456789";
        QTest::newRow("13 digits: the first 9") << "1034567890012"
                                                << "BG103456789";
        QTest::newRow("10 digits") << "1034567890"
                                   << "";
        QTest::newRow("8 digits") << "10345678"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void vatFromBulstat()
    {
        QFETCH(QString, bulstat);
        QFETCH(QString, vat);
        QCOMPARE(FirmData::vatFromBulstat(bulstat), vat);
        // Ties the two functions together: a length is valid exactly when a VAT number came out of
        // it.
        QCOMPARE(FirmData::bulstatLengthValid(bulstat), !vat.isEmpty());
    }

    // Printed only for a firm registered for VAT.
    void printedVat()
    {
        CurrentSettings s;
        s.eVat = QStringLiteral("BG103456789");
        s.chkDDS = true;
        QCOMPARE(FirmData::printedVat(s), QStringLiteral("BG103456789"));
        // The number stays in eVat; the flag alone decides whether it is printed.
        s.chkDDS = false;
        QCOMPARE(FirmData::printedVat(s), QString());
    }

    // Each row breaks one field; several broken at once report the first in
    // the window's order (the settings window's starts with the shop, the
    // firm window's with the number).
    void checks_data()
    {
        // Holds names separated by spaces. Most of them empty a field, but "bulstat" puts in a
        // number of the wrong length and "dds" takes away the VAT registration. The other two
        // columns are the messages expected from each window, empty where it has no objection.
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("firm");
        QTest::newRow("complete") << ""
                                  << ""
                                  << "";
        QTest::newRow("shop name") << "shopName"
                                   << "Въведете име на магазина!"
                                   << "";
        QTest::newRow("shop address") << "shopAddress"
                                      << "Въведете адрес на магазина!"
                                      << "";
        QTest::newRow("firm") << "firm"
                              << "Въведете име на фирмата!"
                              << "Въведете име на фирмата!";
        QTest::newRow("firm address") << "firmAddress"
                                      << "Въведете адрес на фирмата!"
                                      << "Въведете адрес на фирмата!";
        QTest::newRow("responsible person") << "mol"
                                            << "Въведете материално отговорно лице на фирмата!"
                                            << "Въведете материално отговорно лице на фирмата!";
        QTest::newRow("number of 10 digits") << "bulstat"
                                             << "Въведете коректно БУЛСТАТ!"
                                             << "Въведете коректно идентификационен номер по БУЛСТАТ!";
        // Only the firm window asks for the VAT number, and only of a registered firm, as the next
        // row shows.
        QTest::newRow("no VAT number, registered") << "vat"
                                                   << ""
                                                   << "Моля, въведете ДДС номера на фирмата!";
        QTest::newRow("no VAT number, not registered") << "vat dds"
                                                       << ""
                                                       << "";
        QTest::newRow("firm and number: the shop window asks for the firm")
            << "firm bulstat"
            << "Въведете име на фирмата!"
            << "Въведете коректно идентификационен номер по БУЛСТАТ!";
    }

    void checks()
    {
        QFETCH(QString, broken);
        QFETCH(QString, settings);
        QFETCH(QString, firm);
        ShopRecord r = completeRecord();
        // Without the empty parts, "" gives no names at all and the record stays complete.
        const QStringList fields = broken.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &f : fields) {
            // The names "bulstat" and "dds" end in a null pointer here and are handled by the
            // conditions below.
            QString *text = f == "shopName" ? &r.shopName
                : f == "shopAddress"        ? &r.shopAddress
                : f == "firm"               ? &r.firm
                : f == "firmAddress"        ? &r.firmAddress
                : f == "mol"                ? &r.mol
                : f == "vat"                ? &r.vat
                                            : nullptr;
            if (text)
                text->clear();
            // Ten digits, neither 9 nor 13, so it is the length that gets refused.
            if (f == "bulstat")
                r.bulstat = QStringLiteral("1034567890");
            if (f == "dds")
                r.vatRegistered = false;
        }
        QCOMPARE(FirmData::checkSettings(r).message, settings);
        // The result converts to true when there is something to report, so it has to agree with
        // whether a message is expected.
        QCOMPARE(bool(FirmData::checkSettings(r)), !settings.isEmpty());
        QCOMPARE(FirmData::checkFirm(r).message, firm);
        QCOMPARE(bool(FirmData::checkFirm(r)), !firm.isEmpty());
    }
};

// Runs with no graphical application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestFirmData)
#include "test_firm_data.moc"

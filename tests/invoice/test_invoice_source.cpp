/*
 * Checks how a typed order or contract number becomes the recipient and line of an invoice, or
 * else a refusal notice. initTestCase fills one database with records in different states, and the
 * tests look them up by number through InvoiceSource::take. The rows are shared, so changing one
 * record can alter what several tests expect. inDocumentCurrency and itemWithinWidth work without
 * the database and check the amount, its note and the item text directly.
 */
#include "Fixtures.h"
#include "common/Clock.h"
#include "common/Currency.h"
#include "invoice/InvoiceSource.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"

#include <QTemporaryDir>
#include <QTest>

using Kind = InvoiceSource::Kind;

class TestInvoiceSource : public QObject {
    Q_OBJECT

private:
    // Has to outlive m_db, whose file lies inside it, and so is declared first.
    QTemporaryDir m_dir;
    Database m_db;

    // Turns an unset date into a null value, so that the column is stored as NULL and a contract
    // without a sale date looks like one that was not filled in.
    static QVariant orNull(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }

    // payed is a QVariant and not a bool because the column has three states to test: true, false
    // and NULL.
    void order(qlonglong idPor, const QVariant &payed, double suma, const QDate &porDate)
    {
        m_db.insert(QStringLiteral("serv_orders"),
            { { QStringLiteral("idPor"), idPor }, { QStringLiteral("ClientNames"), QStringLiteral("Иван Петров") },
                { QStringLiteral("ClientAdres"), QStringLiteral("Русе, ул. Борисова 5") },
                { QStringLiteral("Suma"), suma }, { QStringLiteral("PorDate"), porDate },
                { QStringLiteral("payed"), payed } });
    }

    // The person delivering the item and the client have different names, and the two prices
    // differ as well (50 against salePrice), so a value read from the wrong column shows up in
    // taken(). The default item and serial are the ones expected in the item texts below.
    void contract(qlonglong dogNo, const QVariant &saled, const QVariant &payed, double salePrice, const QDate &dateGet,
        const QDate &dateSale, const QDate &datePay = {}, const QString &art = QStringLiteral("TV 32"),
        const QString &serial = QStringLiteral("AB123"))
    {
        m_db.insert(QStringLiteral("SndHand"),
            { { QStringLiteral("DogNo"), dogNo }, { QStringLiteral("DlvNames"), QStringLiteral("Мария Колева") },
                { QStringLiteral("Art"), art }, { QStringLiteral("Serial"), serial },
                { QStringLiteral("DlvPrice"), 50.0 }, { QStringLiteral("SalePrice"), salePrice },
                { QStringLiteral("DateGet"), dateGet }, { QStringLiteral("DateSale"), orNull(dateSale) },
                { QStringLiteral("DatePay"), orNull(datePay) }, { QStringLiteral("saled"), saled },
                { QStringLiteral("payed"), payed }, { QStringLiteral("ClientNames"), QStringLiteral("Георги Стоянов") },
                { QStringLiteral("ClientAdres"), QStringLiteral("Варна") } });
    }

private slots:
    // The cases only read: one database serves them all.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Fixes the time for the whole run, so that no result can depend on the day the tests are
        // started. cleanupTestCase puts it back.
        Clock::set(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
        const QString folder = Fixtures::freshFolder(m_dir.path(), QStringLiteral("data"));
        m_db.open(Fixtures::makeDatabase(folder, DatabaseKey::builtIn()), DatabaseKey::builtIn());
        // 57 is an order and not a contract, which lets refused() check that a number is looked up
        // among records of the requested kind only.
        order(57, true, 120, QDate(2026, 3, 15));
        order(58, false, 80, QDate(2026, 3, 16));
        order(59, QVariant(), 80, QDate(2026, 3, 16)); // an older program left the flag empty
        order(70, true, 234.70, QDate(2025, 3, 15));
        contract(12, true, false, 120, QDate(2026, 2, 1), QDate(2026, 3, 20));
        contract(13, false, false, 90, QDate(2026, 2, 1), {});
        // Sold and payed are both set. For a contract that counts as no sale, so a valid sale
        // needs the first flag true and the second one not.
        contract(14, true, true, 90, QDate(2026, 2, 1), QDate(2026, 3, 1)); // back with its owner
        contract(15, QVariant(), QVariant(), 90, QDate(2026, 2, 1), {});
        // A contract number given twice by mistake.
        contract(16, true, false, 70, QDate(2026, 2, 1), QDate(2026, 3, 2), {}, QStringLiteral("Радио"));
        // The second record under number 16 is unsold and would be refused, so picking the wrong
        // one of the two cannot go unnoticed.
        contract(16, false, false, 90, QDate(2026, 2, 2), {}, {}, QStringLiteral("Лаптоп"));
        // This contract and the next two share price and intake date and differ only in the sale
        // date: the last day in leva, none, and the first day in euro.
        contract(20, true, false, 100, QDate(2025, 11, 3), QDate(2025, 12, 31));
        contract(21, true, false, 100, QDate(2025, 11, 3), {});
        contract(22, true, false, 100, QDate(2025, 11, 3), QDate(2026, 1, 1));
        // Taken in 2025 and converted by a step in euro since: the amounts are
        // euro already, the leva ones kept beside them.
        order(71, true, 120.0, QDate(2025, 12, 30));
        // order() does not write these columns, so they are set afterwards. Suma stays 120 and is
        // in euro already, although the date lies in 2025.
        m_db.exec(QStringLiteral("UPDATE serv_orders SET currency = 1, SumaLev = 234.7 WHERE idPor = 71"));
        contract(23, true, false, 51.13, QDate(2025, 11, 3), QDate(2025, 12, 31));
        m_db.exec(QStringLiteral("UPDATE SndHand SET currency = 1, SalePriceLev = 100 WHERE DogNo = 23"));
    }

    void cleanupTestCase()
    {
        m_db.close();
        Clock::reset();
    }

    void refused_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("notice");
        // A string literal streamed into a data row is stored as a QString, which is why it fits
        // the QString columns without a wrapper.
        QTest::newRow("letters") << Kind::Order << "12a"
                                 << "Некоректно въведен номер на поръчка";
        QTest::newRow("empty") << Kind::Contract << ""
                               << "Некоректно въведен номер на договор";
        // The input is not trimmed: a blank before an existing, paid order number still makes it
        // malformed.
        QTest::newRow("blanks around") << Kind::Order << " 57"
                                       << "Некоректно въведен номер на поръчка";
        QTest::newRow("sign") << Kind::Contract << "-12"
                              << "Некоректно въведен номер на договор";
        QTest::newRow("no such order") << Kind::Order << "99"
                                       << "Няма поръчка с този номер";
        // 24 digits do not fit into a 64-bit integer. As the text consists of digits alone, the
        // answer is that there is no such order, not that the number is malformed.
        QTest::newRow("beyond any number") << Kind::Order << "123456789012345678901234"
                                           << "Няма поръчка с този номер";
        QTest::newRow("no such contract") << Kind::Contract << "57"
                                          << "Няма договор с този номер";
        QTest::newRow("order not paid") << Kind::Order << "58"
                                        << "Поръчка No58 не е платена, не може да се издаде фактура";
        // The notice repeats the text as typed, zeros included, while the lookup goes by value and
        // finds order 58.
        QTest::newRow("the number as typed") << Kind::Order << "0058"
                                             << "Поръчка No0058 не е платена, не може да се издаде фактура";
        // A NULL flag is treated like false, and row 15 checks the same for the sold flag of a
        // contract.
        QTest::newRow("paid flag empty") << Kind::Order << "59"
                                         << "Поръчка No59 не е платена, не може да се издаде фактура";
        QTest::newRow("not sold") << Kind::Contract << "13"
                                  << "По договор No13 няма продажба, не може да се издаде фактура";
        QTest::newRow("returned to the owner") << Kind::Contract << "14"
                                               << "По договор No14 няма продажба, не може да се издаде фактура";
        QTest::newRow("sold flag empty") << Kind::Contract << "15"
                                         << "По договор No15 няма продажба, не може да се издаде фактура";
    }

    void refused()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, notice);
        const InvoiceSource::Taken taken = InvoiceSource::take(m_db, kind, typed, Currency::euro());
        QVERIFY(taken.refused());
        QCOMPARE(taken.refusal, notice);
        // A refusal must leave the other fields empty, so that no half-filled recipient or line
        // comes along with the notice.
        QCOMPARE(taken.recipient.name, QString());
        QCOMPARE(taken.line.item, QString());
    }

    void noticeTimes()
    {
        QCOMPARE(InvoiceSource::noticeTime(Kind::Order), 1000);
        QCOMPARE(InvoiceSource::noticeTime(Kind::Contract), 3000);
    }

    void taken_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("price");
        QTest::newRow("paid order") << Kind::Order << "57"
                                    << "Иван Петров"
                                    << "Русе, ул. Борисова 5"
                                    << "Сервизна поръчка No 57 / 15.03.2026" << 120.0;
        // Here the item text shows the stored number, 57, and not the typed 057, unlike the
        // refusal notice.
        QTest::newRow("leading zeros name the same order") << Kind::Order << "057"
                                                           << "Иван Петров"
                                                           << "Русе, ул. Борисова 5"
                                                           << "Сервизна поръчка No 57 / 15.03.2026" << 120.0;
        // The recipient is the client of the contract, not the person who delivered the item.
        QTest::newRow("sold contract") << Kind::Contract << "12"
                                       << "Георги Стоянов"
                                       << "Варна"
                                       << "По договор консигнация No 12; TV 32; AB123" << 120.0;
    }

    void taken()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, adres);
        QFETCH(QString, item);
        QFETCH(double, price);
        const InvoiceSource::Taken taken = InvoiceSource::take(m_db, kind, typed, Currency::euro());
        // If this fails, the notice is printed as the message, which tells why the record was
        // refused.
        QVERIFY2(!taken.refused(), qPrintable(taken.refusal));
        QCOMPARE(taken.recipient.name, name);
        QCOMPARE(taken.recipient.adres, adres);
        QCOMPARE(taken.recipient.id, QStringLiteral("0000000000"));
        // Both mol and receivedBy repeat the client's name, since the record holds no other person
        // for them.
        QCOMPARE(taken.recipient.mol, name);
        // A private person has no VAT number.
        QCOMPARE(taken.recipient.vat, QString());
        QCOMPARE(taken.receivedBy, name);
        QCOMPARE(taken.line.item, item);
        QCOMPARE(taken.line.unit, QStringLiteral("бр."));
        QCOMPARE(taken.line.quantity, 1.0);
        QCOMPARE(taken.line.price, price);
    }

    void firstOfTwoContracts()
    {
        // Of the two records under one number, the first answers.
        const InvoiceSource::Taken taken
            = InvoiceSource::take(m_db, Kind::Contract, QStringLiteral("16"), Currency::euro());
        QCOMPARE(taken.line.item, QStringLiteral("По договор консигнация No 16; Радио; AB123"));
        QCOMPARE(taken.line.price, 70.0);
    }

    void takenInLeva_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("price");
        // 234.70 / 1.95583 = 120.0002, rounded to 120.00. The comparison is too fine to let the
        // unrounded value pass.
        QTest::newRow("order of 2025") << Kind::Order << "70"
                                       << "Сервизна поръчка No 70 / 15.03.2025 (234,70 лв.)" << 120.0;
        // The device name is missing because of the 50-character limit: number, serial and note
        // take 48, and the remaining 2 would go on the separator alone.
        QTest::newRow("sold on the last day in leva") << Kind::Contract << "20"
                                                      << "По договор консигнация No 20; AB123 (100,00 лв.)" << 51.13;
        // Without a sale date the intake date decides the currency. It lies in 2025, so 100 leva
        // become 51.13 euro.
        QTest::newRow("no sale date: the intake's") << Kind::Contract << "21"
                                                    << "По договор консигнация No 21; AB123 (100,00 лв.)" << 51.13;
        QTest::newRow("taken in 2025, sold in euro") << Kind::Contract << "22"
                                                     << "По договор консигнация No 22; TV 32; AB123" << 100.0;
        // The amount must not be converted a second time: 120 / 1.95583 would give 61.36. The note
        // comes from the stored leva amount, 234.70.
        QTest::newRow("order converted since") << Kind::Order << "71"
                                               << "Сервизна поръчка No 71 / 30.12.2025 (234,70 лв.)" << 120.0;
        QTest::newRow("contract converted since") << Kind::Contract << "23"
                                                  << "По договор консигнация No 23; AB123 (100,00 лв.)" << 51.13;
    }

    void takenInLeva()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, typed);
        QFETCH(QString, item);
        QFETCH(double, price);
        const InvoiceSource::Taken taken = InvoiceSource::take(m_db, kind, typed, Currency::euro());
        // This catches a refusal too, since a refused record has an empty item.
        QCOMPARE(taken.line.item, item);
        QCOMPARE(taken.line.price, price);
    }

    void inDocumentCurrency_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QVariant>("leva");
        QTest::addColumn<bool>("euroDocument");
        QTest::addColumn<QString>("note");
        QTest::newRow("euro record") << 120.0 << QVariant() << true << "";
        // The value is in euro already and passes through unchanged; the leva amount serves only
        // for the note.
        QTest::newRow("agreed in leva") << 51.13 << QVariant(100.0) << true << " (100,00 лв.)";
        QTest::newRow("thousands grouped") << 1000.0 << QVariant(1955.83) << true << " (1 955,83 лв.)";
        QTest::newRow("a document in leva names nothing") << 100.0 << QVariant(100.0) << false << "";
    }

    void inDocumentCurrency()
    {
        QFETCH(double, value);
        QFETCH(QVariant, leva);
        QFETCH(bool, euroDocument);
        QFETCH(QString, note);
        RecordCurrency::Amount kept;
        kept.isNull = false;
        kept.value = value;
        // An invalid QVariant in the table means that the record has no leva amount, so kept.leva
        // stays unset and no note is expected.
        if (leva.isValid())
            kept.leva = leva.toDouble();
        const InvoiceSource::Amount converted
            = InvoiceSource::inDocumentCurrency(kept, euroDocument ? Currency::euro() : Currency::lev());
        QCOMPARE(converted.value, value);
        QCOMPARE(converted.note, note);
    }

    void itemWithinWidth_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        const QString lev = QStringLiteral(" (1 234,56 лв.)");
        // Exactly at the limit: 37 characters of text and 13 of note make 50.
        QTest::newRow("order with its note") << InvoiceSource::orderItem(1234, QDate(2025, 3, 15),
            QStringLiteral(" (234,70 лв.)")) << "Сервизна поръчка No 1234 / 15.03.2025 (234,70 лв.)";
        // 39 characters and a note of 15 would make 54. The note is dropped whole and not cut, as
        // part of an amount would mislead.
        QTest::newRow("order too long for its note")
            << InvoiceSource::orderItem(123456, QDate(2025, 3, 15), lev) << "Сервизна поръчка No 123456 / 15.03.2025";
        // Number and serial take 44 characters. The separator uses 2 of the 6 left, so 4 letters
        // of the name remain.
        QTest::newRow("the device name gives way") << InvoiceSource::contractItem(
            1234, QStringLiteral("Телевизор Samsung UE55 с поставка"), QStringLiteral("SN-2023-0001"), {})
                                                   << "По договор консигнация No 1234; Теле; SN-2023-0001";
        // The note is kept at the cost of the name: 33 characters with the serial and 13 of note
        // leave 4, enough for the separator and 2 letters.
        QTest::newRow("for the note too") << InvoiceSource::contractItem(
            12, QStringLiteral("Телевизор Samsung"), QStringLiteral("AB1"), QStringLiteral(" (100,00 лв.)"))
                                          << "По договор консигнация No 12; Те; AB1 (100,00 лв.)";
        // Serial and note together would reach 56, so the note goes. That leaves 7 characters at
        // 43, and the name gets 5 of them.
        QTest::newRow("a serial with no room left for the note") << InvoiceSource::contractItem(12,
            QStringLiteral("Телевизор"), QStringLiteral("SN-0123456789"),
            QStringLiteral(" (100,00 лв.)")) << "По договор консигнация No 12; Телев; SN-0123456789";
        // Last in line is the serial: after the number and separator 16 characters remain, so the
        // name is left out and the serial is cut to 16.
        QTest::newRow("only what cannot fit goes") << InvoiceSource::contractItem(
            123456, QStringLiteral("Телевизор"), QStringLiteral("SERIAL-NUMBER-OF-25-CHARS"), {})
                                                   << "По договор консигнация No 123456; SERIAL-NUMBER-OF";
        QTest::newRow("no serial") << InvoiceSource::contractItem(12, QStringLiteral("Прахосмукачка LG"), {}, {})
                                   << "По договор консигнация No 12; Прахосмукачка LG";
        QTest::newRow("neither name nor serial")
            << InvoiceSource::contractItem(12, {}, {}, {}) << "По договор консигнация No 12";
    }

    void itemWithinWidth()
    {
        QFETCH(QString, item);
        QFETCH(QString, expected);
        QCOMPARE(item, expected);
        // Checked apart from the text itself, so that a new row whose expected value is too long
        // fails as well. Cyrillic letters count as one each in size().
        QVERIFY(item.size() <= 50);
    }
};

QTEST_GUILESS_MAIN(TestInvoiceSource)
#include "test_invoice_source.moc"

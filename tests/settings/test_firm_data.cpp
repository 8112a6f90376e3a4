#include "settings/CurrentSettings.h"
#include "settings/FirmData.h"

#include <QTest>

// Which of the shop's and the firm's data each use of them asks for.
class TestFirmData : public QObject {
    Q_OBJECT

private slots:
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
        const QList<std::pair<const char *, QString *>> fields
            = { { "eShopName", &s.eShopName }, { "eShopAdres", &s.eShopAdres }, { "eFirm", &s.eFirm },
                  { "eAdres", &s.eAdres }, { "eMol", &s.eMol }, { "eBul", &s.eBul }, { "eVat", &s.eVat } };
        for (const auto &[name, text] : fields)
            *text = empty == QLatin1String(name) ? QString() : QStringLiteral("Техномаг");
        QCOMPARE(FirmData::completeForStart(s), start);
        QCOMPARE(FirmData::completeForInvoice(s), invoice);
    }
};

QTEST_GUILESS_MAIN(TestFirmData)
#include "test_firm_data.moc"

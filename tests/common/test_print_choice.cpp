// The print dialog of the papers against real print queues (a scheduler of
// the test's own): it offers the printer chosen last time, and the copies
// chosen go with the printer.
#include "support/PrivateCups.h"
#include "widgets/MessageBoxPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

class TestPrintChoice : public QObject {
    Q_OBJECT

private:
    PrivateCups m_cups;

    // Runs `handle` on the print dialog once it is up; rejects it after 10 s.
    void whenDialog(std::function<void(QPrintDialog *)> handle)
    {
        auto *timer = new QTimer(this);
        auto *waited = new int(0);
        connect(timer, &QTimer::timeout, this, [=] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                timer->stop();
                handle(dialog);
            } else if (++*waited > 500) {
                timer->stop();
                if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    other->reject();
            } else {
                return;
            }
            delete waited;
            timer->deleteLater();
        });
        timer->start(20);
    }

private slots:
    void initTestCase()
    {
        const QString problem = m_cups.start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (const QString &queue : { QStringLiteral("Front"), QStringLiteral("Back") }) {
            const QString refused = m_cups.addQueue(queue, m_cups.root() + QStringLiteral("out/") + queue + ".ps");
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
        }
        // Before the first word with the print system: it reads the server once.
        qputenv("CUPS_SERVER", m_cups.socket().toUtf8());
    }

    void lastPrinterOffered_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::newRow("back desk, two sets") << "Back" << 2 << true;
        QTest::newRow("front desk, one") << "Front" << 1 << true;
        QTest::newRow("three copies page by page") << "Back" << 3 << false;
    }

    void lastPrinterOffered()
    {
        QFETCH(QString, remembered);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        MessageBoxPrompt prompt;
        QStringList kept;
        prompt.setPrinterMemory([&] { return remembered; }, [&](const QString &name) { kept << name; });

        QString offered;
        bool driven = false;
        whenDialog([&](QPrintDialog *dialog) {
            if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
                offered = printers->currentText();
            auto *count = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
            auto *sets = dialog->findChild<QCheckBox *>(QStringLiteral("collate"));
            if (count && sets) {
                count->setValue(copies);
                sets->setChecked(collate);
                driven = true;
            }
            dialog->accept();
        });
        const Prompt::PrintChoice choice = prompt.choosePrint(QStringLiteral("Печат"));

        QCOMPARE(offered, remembered);
        QCOMPARE(choice.target, remembered);
        QCOMPARE(kept, QStringList { remembered });
        QVERIFY2(driven, "the print dialog's copies were not found");
        QCOMPARE(choice.copies, copies);
        if (copies > 1)
            QCOMPARE(choice.collate, collate);
    }

    // A printer gone since (or never there) is not offered; the dialog's own
    // default stands, and nothing is kept when the dialog is cancelled.
    void goneOrCancelled()
    {
        MessageBoxPrompt prompt;
        QStringList kept;
        prompt.setPrinterMemory([] { return QStringLiteral("Removed"); }, [&](const QString &name) { kept << name; });
        QString offered;
        whenDialog([&](QPrintDialog *dialog) {
            if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
                offered = printers->currentText();
            dialog->reject();
        });
        QCOMPARE(prompt.choosePrint(QStringLiteral("Печат")).target, QString());
        QVERIFY(offered != QStringLiteral("Removed"));
        QVERIFY(kept.isEmpty());
    }
};

QTEST_MAIN(TestPrintChoice)
#include "test_print_choice.moc"

/*
 * Checks the brand and model catalogue on two levels: Catalogue directly, for spelling and lookup,
 * and CatalogueFields through a small window with real focus changes. In the window a test types a
 * text and moves the focus away, which sets off the lookup and, for an unknown name, the question
 * whether to add it. Answers come from the fixture's scripted prompt and are queued before the
 * field is left. Results are read from the boxes, the recorded prompts and the Marka and Models
 * tables.
 */
#include "Fixtures.h"
#include "service/Catalogue.h"
#include "service/CatalogueFields.h"
#include "settings/DatabaseKey.h"
#include "store/Database.h"
#include "support/ScriptedPrompt.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// An intake window in miniature: the two fields and one more to move to.
struct Window {
    // Owns the boxes, the line edit and the fields object as their Qt parent, so they all go when
    // the Window leaves scope.
    QWidget widget;
    QComboBox *brand;
    QComboBox *model;
    QLineEdit *next;
    CatalogueFields *fields;

    // The tests that need known brands add them to the database before building a Window, so that
    // they are there when reset() runs.
    explicit Window(Database &db)
    {
        auto *layout = new QVBoxLayout(&widget);
        brand = CatalogueFields::makeBrandBox(&widget);
        model = CatalogueFields::makeModelBox(&widget);
        next = new QLineEdit(&widget);
        layout->addWidget(brand);
        layout->addWidget(model);
        layout->addWidget(next);
        fields = new CatalogueFields(Catalogue(db), brand, model, &widget);
        fields->reset();
        widget.show();
        // Keyboard focus belongs to the active window; without this the focus changes in type()
        // and leave(), and the hasFocus() checks, could not be relied on.
        QApplication::setActiveWindow(&widget);
    }

    // Replaces the whole text of a box but does not leave it, so a test can look at the text while
    // it is still being typed. An empty text clears the box, because insert() removes the selected
    // text even when it adds nothing.
    void type(QComboBox *box, const QString &text)
    {
        box->setFocus();
        QApplication::processEvents();
        box->lineEdit()->selectAll();
        // Key events carry Latin-1 only; other text arrives as typed input.
        bool latin = true;
        // One character from 128 up sends the whole text through insert(): "sony" is typed key by
        // key, "Непознат" goes in at once.
        for (QChar c : text)
            latin = latin && c.unicode() < 128;
        if (latin && !text.isEmpty())
            QTest::keyClicks(box->lineEdit(), text);
        else
            box->lineEdit()->insert(text);
    }

    // The move to the third field is what triggers the check of the box just typed in. Events are
    // processed so that queued work has run before the test looks at the result.
    void leave()
    {
        next->setFocus();
        QApplication::processEvents();
    }

    // Keeps the order of the box, so a comparison covers sorting as well as content.
    QStringList items(QComboBox *box) const
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }
};

} // namespace

class TestCatalogue : public QObject {
    Q_OBJECT

private:
    WindowFixture m_fx;
    Database &m_db = m_fx.db();

    // Expects a query that yields a single number; a result that cannot be converted reads as 0.
    qlonglong count(const QString &sql) { return m_db.scalar(sql).toLongLong(); }

private slots:
    void init() { QVERIFY(m_fx.init()); }

    void cleanup() { m_fx.cleanup(); }

    void normalisation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("model");
        // Only the outer blanks go. A brand is capitalised throughout, while a model has just its
        // first letter raised.
        QTest::newRow("outer blanks, first letter") << "  galaxy s3  "
                                                    << "GALAXY S3"
                                                    << "Galaxy s3";
        // The double blank inside the name has to survive, and capitals must work for Cyrillic
        // too.
        QTest::newRow("cyrillic") << " електра  мини"
                                  << "ЕЛЕКТРА  МИНИ"
                                  << "Електра  мини";
        // The rest of a model name keeps its spelling: the P of "iPhone" stays a capital and no
        // other letter is lowered.
        QTest::newRow("already capital") << "iPhone 5"
                                         << "IPHONE 5"
                                         << "IPhone 5";
        QTest::newRow("empty") << "   "
                               << ""
                               << "";
    }

    void normalisation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, brand);
        QFETCH(QString, model);
        QCOMPARE(Catalogue::normaliseBrand(typed), brand);
        QCOMPARE(Catalogue::normaliseModel(typed), model);
    }

    void lookupsIgnoreCaseAndStayUnderTheBrand()
    {
        Catalogue c(m_db);
        const qlonglong samsung = c.addBrand(QStringLiteral("САМСУНГ"));
        const qlonglong lg = c.addBrand(QStringLiteral("LG"));
        c.addModel(lg, QStringLiteral("Flatron"));
        QCOMPARE(c.findBrand(QStringLiteral("самсунг")), samsung);
        QCOMPARE(c.findBrand(QStringLiteral("lg")), lg);
        // -1 is the answer for a name that is not found, for brands and for models alike.
        QCOMPARE(c.findBrand(QStringLiteral("СОНИ")), -1);
        QCOMPARE(c.findModel(lg, QStringLiteral("FLATRON")), c.findModel(lg, QStringLiteral("flatron")));
        // The comparison above would also hold if both lookups gave -1, so a real id is required
        // here.
        QVERIFY(c.findModel(lg, QStringLiteral("flatron")) > 0);
        // The model exists, but under LG; the id of another brand must not find it.
        QCOMPARE(c.findModel(samsung, QStringLiteral("Flatron")), -1);
    }

    void unchangedOrEmptyAsksNothing()
    {
        Window w(m_db);
        w.type(w.brand, QStringLiteral("sony"));
        w.leave();
        QCOMPARE(m_fx.prompt()->calls().size(), 1); // unknown brand: asked once
        // Clears the record of the first question, so that the final check covers only the return
        // to the unchanged brand and the empty model.
        m_fx.prompt()->clear();
        w.brand->setFocus();
        QApplication::processEvents();
        w.leave(); // the same text again
        w.type(w.model, QString());
        w.leave();
        QVERIFY(m_fx.prompt()->calls().isEmpty());
    }

    void addBrandThenModel()
    {
        Window w(m_db);
        // Both answers are queued in advance and used in turn: the first for the brand, the second
        // for the model.
        m_fx.prompt()->answer({ Prompt::Answer::Yes, Prompt::Answer::Yes });
        w.type(w.brand, QStringLiteral("samsung"));
        QCOMPARE(w.brand->currentText(), QStringLiteral("SAMSUNG")); // capitals while typing
        w.leave();
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Добавяне на марка"));
        QCOMPARE(m_fx.prompt()->last().icon, Prompt::Icon::Question);
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("Не е намерена марка \"SAMSUNG\"\r\rЖелаете ли да бъде добавена в базата данни?"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Marka WHERE Marka = 'SAMSUNG'")), 1);
        QCOMPARE(w.brand->currentIndex(), w.brand->findText(QStringLiteral("SAMSUNG")));
        // The index comparison above would also pass with -1 on both sides, so the brand must
        // really be selected in the list.
        QVERIFY(w.brand->currentIndex() >= 0);
        QCOMPARE(w.model->count(), 0);
        // After a Yes the focus stays where the user moved it; only a No brings it back.
        QVERIFY(w.next->hasFocus());

        w.type(w.model, QStringLiteral("  galaxy s3  "));
        w.leave();
        QCOMPARE(m_fx.prompt()->last().caption, QStringLiteral("Добавяне на модел"));
        QCOMPARE(m_fx.prompt()->last().text,
            QStringLiteral("Не е намерен модел \"SAMSUNG Galaxy s3\"\r\rЖелаете ли да бъде добавен в базата данни?"));
        // Counting with the current brand's id shows that the model was stored under the brand
        // added a moment ago.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Models WHERE Model = 'Galaxy s3' AND idMarka = %1")
                           .arg(w.fields->currentBrandId())),
            1);
        QCOMPARE(w.items(w.model), QStringList { "Galaxy s3" });
        QCOMPARE(w.model->currentText(), QStringLiteral("Galaxy s3"));
        // The model has to be an entry chosen from the list, not just text standing in the edit
        // field.
        QVERIFY(w.model->currentIndex() >= 0);
        QCOMPARE(w.fields->model(), QStringLiteral("Galaxy s3"));
    }

    void knownBrandLoadsItsModelsSorted()
    {
        Catalogue c(m_db);
        c.addBrand(QStringLiteral("ГОРЕНИЕ"));
        const qlonglong bosch = c.addBrand(QStringLiteral("BOSCH"));
        c.addBrand(QStringLiteral("АРИСТОН"));
        // Added in reverse alphabetical order, so the sorted list below cannot come from the order
        // of insertion.
        c.addModel(bosch, QStringLiteral("Serie 4"));
        c.addModel(bosch, QStringLiteral("Maxx 6"));
        Window w(m_db);
        // Bulgarian order: Cyrillic before Latin.
        QCOMPARE(w.items(w.brand), (QStringList { "АРИСТОН", "ГОРЕНИЕ", "BOSCH" }));
        // Small letters must find the stored BOSCH without a question and bring in its two models.
        w.type(w.brand, QStringLiteral("bosch"));
        w.leave();
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        QCOMPARE(w.items(w.model), (QStringList { "Maxx 6", "Serie 4" }));
        w.type(w.model, QStringLiteral("maxx 6"));
        w.leave();
        QVERIFY(m_fx.prompt()->calls().isEmpty());
        QCOMPARE(w.brand->maxVisibleItems(), 30);
        QCOMPARE(w.model->lineEdit()->maxLength(), 20);
    }

    // The same model under another brand is new for this brand.
    void modelOfAnotherBrandIsAdded()
    {
        Catalogue c(m_db);
        c.addModel(c.addBrand(QStringLiteral("LG")), QStringLiteral("Flatron"));
        c.addBrand(QStringLiteral("SONY"));
        Window w(m_db);
        w.type(w.brand, QStringLiteral("SONY"));
        w.leave();
        m_fx.prompt()->answer(Prompt::Answer::Yes);
        w.type(w.model, QStringLiteral("flatron"));
        w.leave();
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        // One row belongs to LG and the new one to SONY. The typed "flatron" is counted because it
        // was stored with its first letter raised.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Models WHERE Model = 'Flatron'")), 2);
    }

    void decliningEmptiesAndRefocuses_data()
    {
        QTest::addColumn<bool>("brandField");
        QTest::newRow("brand") << true;
        QTest::newRow("model") << false;
    }

    void decliningEmptiesAndRefocuses()
    {
        QFETCH(bool, brandField);
        Catalogue(m_db).addBrand(QStringLiteral("SONY"));
        Window w(m_db);
        // A model is looked up under a brand, so the model case first settles on SONY, which is
        // known and asks nothing.
        if (!brandField) {
            w.type(w.brand, QStringLiteral("SONY"));
            w.leave();
        }
        QComboBox *box = brandField ? w.brand : w.model;
        m_fx.prompt()->answer(Prompt::Answer::No);
        w.type(box, QStringLiteral("Непознат"));
        w.leave();
        QCOMPARE(m_fx.prompt()->calls().size(), 1);
        QCOMPARE(box->currentText(), QString());
        // Waits for the focus instead of testing it once, since it may come back only after
        // further events have run.
        QTRY_VERIFY(box->hasFocus());
        // The single brand is the SONY added at the start; the declined name must not be in either
        // table.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Marka")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Models")), 0);
    }
};

QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"

#pragma once

#include "ScriptedPrompt.h"
#include "documents/PrintDispatch.h"
#include "store/Database.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <type_traits>
#include <vector>

class QWidget;

// What every window test sets up around the window it drives: its own folders
// (data, work, a program folder with a stand-in printing program), the shop's
// keyed database, the scripted prompt, a print dispatch that records its starts
// instead of running anything, and a way to find controls that fails the case,
// not the whole test program, when a control is missing.
//
// One lives as long as the test object; init() and cleanup() go in the test's
// own init() and cleanup(). The clock and the settings stay the test's business.
class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // Whether a case gets the shop's database: a keyed open costs about 0.09 s,
    // which windows that never touch the store need not pay.
    enum class Store { Database, None };

    // Fresh data and work folders, the database (a copy of a prepared one, so each
    // case has its own file) open in the data folder, a new scripted prompt and
    // an empty start log. Call through QVERIFY: false when a step failed.
    bool init(Store store = Store::Database);
    // The prompt removed, the database closed and its file gone.
    void cleanup();

    // Folders end with a slash.
    QString root() const { return m_root.path() + QLatin1Char('/'); }
    const QString &data() const { return m_data; }
    const QString &work() const { return m_work; }
    // Holds a stand-in printing program, a script that does nothing.
    const QString &program() const { return m_program; }
    const QString &databasePath() const { return m_databasePath; }
    Database &db() { return m_db; }
    ScriptedPrompt *prompt() const { return m_prompt.get(); }

    // A new, empty folder `name` under the root; whatever was there is gone.
    QString fresh(const QString &name);
    // Copies the program's own file `data/<name>` into the data folder (as `as`).
    bool copyTemplate(const QString &name, const QString &as = QString());

    // A dispatch to the stand-in program that records the arguments of every
    // start in starts() instead of starting anything.
    PrintDispatch dispatch();
    // The starter such a dispatch uses, for a dispatch to another program folder.
    PrintDispatch::Starter recordingStarter();
    QList<QStringList> &starts() { return m_starts; }

    // Shows `w` and makes it the active window, as the operator finds it.
    static bool showActive(QWidget &w);

    // The child of `parent` named `name`. A missing control fails the case and
    // hands back a stand-in of the same type, so the case ends at its next
    // check instead of aborting every case after it.
    template <typename T> static T *control(const QObject &parent, const char *name)
    {
        if (T *found = parent.findChild<T *>(QString::fromLatin1(name)))
            return found;
        QTest::qFail(qPrintable(QStringLiteral("no control %1").arg(QString::fromLatin1(name))), __FILE__, __LINE__);
        if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
            return nullptr;
        } else {
            T *standIn = new T;
            keepStandIn(standIn);
            return standIn;
        }
    }

private:
    static void keepStandIn(QObject *standIn);

    QTemporaryDir m_root;
    QString m_data;
    QString m_work;
    QString m_program;
    QString m_databasePath;
    Database m_db;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    QList<QStringList> m_starts;
};
